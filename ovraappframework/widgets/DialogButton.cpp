/*
 * Draws a dialog button from a single component image. If mButtonRect has no width, the whole
 * image is drawn as a box; otherwise the source rectangle for the current state is drawn, chosen
 * in this order: disabled, pressed, fading over, over, normal. While the button is pressed the
 * drawing is shifted by mTranslateX and mTranslateY and shifted back at the end. The label is
 * centred horizontally and placed on a baseline computed from the font metrics.
 */
#include "ovraappframework/widgets/DialogButton.h"

#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/WidgetHost.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
namespace
{
// Six colour rows. Draw itself reads only rows 0 and 1, for the label when the mouse is away and
// when it is over the button.
const int DEFAULT_COLORS[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                  {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
constexpr int DEFAULT_CHARSET = 1;
} // namespace

DialogButton::DialogButton(Image* theComponentImage, int theId, ButtonListener* theListener)
    : ButtonWidget(theId, theListener), mComponentImage(theComponentImage), mTranslateX(1), mTranslateY(1),
      mTextOffsetX(0), mTextOffsetY(0)
{
    mWantsHandCursor = true;
    SetColors(DEFAULT_COLORS, 6);
}

DialogButton::~DialogButton() = default;

void DialogButton::Draw(Graphics* g)
{
    // mNoAutoDraw suppresses all drawing, including the label.
    if (mNoAutoDraw)
        return;

    if (mComponentImage == nullptr)
    {
        ButtonWidget::Draw(g);
        return;
    }

    // The label font is created on the first draw, through the manager's application, and only if
    // there is a label. While the button is detached the font stays null and no label is drawn.
    if (mFont == nullptr && !mLabel.empty() && mWidgetManager != nullptr && mWidgetManager->mApp != nullptr)
        mFont = mWidgetManager->mApp->CreateSysFont("Arial Unicode MS", 12, DEFAULT_CHARSET, false, false, false);

    const bool isPressed = IsButtonDown();
    const TRectangle<int> aDest(0, 0, mWidth, mHeight);

    // A zero-width mButtonRect means there are no state rectangles, so the whole image is drawn
    // for every state and shifts too when pressed.
    if (mButtonRect.mWidth == 0)
    {
        if (isPressed)
            g->Translate(mTranslateX, mTranslateY);
        g->DrawImageTiledBox(aDest, mComponentImage);
    }
    else
    {
        // The disabled look needs a non-empty mDisabledRect; otherwise a disabled button falls
        // through to the other looks.
        if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0)
            g->DrawImageTiledBox(mDisabledRect, aDest, mComponentImage);
        else if (isPressed)
            g->DrawImageTiledBox(mDownRect, aDest, mComponentImage);
        else if (mOverFade > 0)
        {
            // While the fade is in progress the normal look is drawn underneath and the over look
            // is tinted with alpha mOverFade × 255, so 0.5 gives 127. At a full fade only the over
            // look is drawn.
            if (mOverFade < 1)
                g->DrawImageTiledBox(mButtonRect, aDest, mComponentImage);
            g->SetTintImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(mOverFade * 255.0)));
            g->DrawImageTiledBox(mOverRect, aDest, mComponentImage);
            g->SetTintImages(false);
        }
        else if (mIsOver)
            g->DrawImageTiledBox(mOverRect, aDest, mComponentImage);
        else
            g->DrawImageTiledBox(mButtonRect, aDest, mComponentImage);

        // Here the shift comes after the background, so only the label moves.
        if (isPressed)
            g->Translate(mTranslateX, mTranslateY);
    }

    if (mFont != nullptr)
    {
        g->SetFont(mFont);
        g->SetColor(GetColor(mIsOver ? 1 : 0));
        const int anAscent = mFont->GetAscent();
        const int x = (mWidth - mFont->StringWidth(mLabel)) / 2 + mTextOffsetX;
        // The baseline is centred from the metrics. Example: height 24, ascent 12 and padding 0
        // give (24 + 12 − 0 − 2 − 1) / 2 = 16.
        const int y = (mHeight + anAscent - mFont->GetAscentPadding() - anAscent / 6 - 1) / 2 + mTextOffsetY;
        g->DrawString(mLabel, x, y);
    }

    // This undoes the single shift applied in either branch.
    if (isPressed)
        g->Translate(-mTranslateX, -mTranslateY);
}
} // namespace Ovra
