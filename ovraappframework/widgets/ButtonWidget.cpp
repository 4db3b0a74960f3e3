/*
 * Draws a push button and turns its mouse events into listener calls. The look comes from the up,
 * down and press flags that Widget keeps. Without an up or down image, DrawButton paints a
 * bevelled face from the six-entry colour table. Otherwise it picks a state image by priority and
 * can blend in the over image by mOverFade. MouseEnter and MouseLeave set up the fade. Update then
 * moves it a step each tick and sends down-ticks while the button is held.
 */
#include "ovraappframework/widgets/ButtonWidget.h"

#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/WidgetHost.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
namespace
{
enum ButtonColors
{
    COLOR_LABEL = 0,
    COLOR_LABEL_HILITE = 1,
    COLOR_DARK_OUTLINE = 2,
    COLOR_LIGHT_OUTLINE = 3,
    COLOR_MEDIUM_OUTLINE = 4,
    COLOR_BKG = 5,
};

// One row per ButtonColors entry, in the same order, handed to SetColors by the constructor.
const int DEFAULT_COLORS[6][3] = {{0, 0, 0},       {0, 0, 0},       {0, 0, 0},
                                  {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
} // namespace

ButtonWidget::ButtonWidget(int theId, ButtonListener* theButtonListener)
    : mId(theId), mLabelAlign(0), mFont(nullptr), mButtonImage(nullptr), mOverImage(nullptr),
      mDownImage(nullptr), mDisabledImage(nullptr), mInvertDown(false), mNoAutoDraw(false), mNoFrame(false),
      mButtonListener(theButtonListener), mOverFade(0), mFadeOutStep(0), mFadeInStep(0)
{
    mHasAlpha = true;
    SetColors(DEFAULT_COLORS, 6);
}

ButtonWidget::~ButtonWidget()
{
    // Only the font is owned; the state images and the listener are left alone.
    delete mFont;
}

Font* ButtonWidget::CreateDefaultFont()
{
    // Without a manager or app there is nothing to make a system font with, so the label is drawn
    // with no font and DrawButton tries again on the next draw.
    if (mWidgetManager == nullptr || mWidgetManager->mApp == nullptr)
        return nullptr;
    return mWidgetManager->mApp->CreateSysFont("Arial Unicode MS", 10, 0, false, false, false);
}

void ButtonWidget::SetFont(Font* theFont)
{
    // Copied before the old font goes: theFont may be mFont itself.
    Font* aFont = theFont != nullptr ? theFont->Duplicate() : nullptr;
    delete mFont;
    mFont = aFont;
}

bool ButtonWidget::IsButtonDown()
{
    // Down only while pressed with the pointer still over the button, so dragging off shows it up
    // again; DrawButton uses the same test before applying mInvertDown.
    return mIsDown && mIsOver && !mDisabled;
}

void ButtonWidget::DrawButtonImage(Graphics* g, Image* theImage, const TRectangle<int>& theRect, int x, int y)
{
    if (theImage == nullptr)
        return;
    // A zero-width rectangle means the image is drawn at its own size.
    if (theRect.mWidth != 0)
        g->DrawImageStretched(theImage, x, y, theRect.mWidth, theRect.mHeight);
    else
        g->DrawImage(theImage, x, y);
}

bool ButtonWidget::HaveButtonImage(Image* theImage, const TRectangle<int>& theRect)
{
    // A stretch rectangle alone counts as an image, so DrawButtonImage may then be called with
    // null and draw nothing.
    return theImage != nullptr || theRect.mWidth != 0;
}

void ButtonWidget::SetStateRects(int theX, int theY, int theWidth, int theHeight)
{
    mButtonRect = TRectangle<int>(theX, theY, theWidth, theHeight);
    mOverRect = mButtonRect;
    mDownRect = mButtonRect;
}

void ButtonWidget::Draw(Graphics* g)
{
    DrawButton(g, mNoAutoDraw);
}

void ButtonWidget::DrawAtOwnPosition(Graphics* g)
{
    // Translating a copy keeps the offset out of the caller's Graphics.
    Graphics aCopy(*g);
    aCopy.Translate(mX, mY);
    DrawButton(&aCopy, false);
}

void ButtonWidget::DrawButton(Graphics* g, bool dontDraw)
{
    if (dontDraw)
        return;

    if (mFont == nullptr && !mLabel.empty())
        mFont = CreateDefaultFont();

    bool isDown = mIsDown && mIsOver && !mDisabled;
    // mInvertDown flips the result: a button that is not pressed but has it set draws sunken.
    isDown ^= mInvertDown;

    int aLabelX = 0;
    int aLabelY = 0;
    if (mFont != nullptr)
    {
        const int aWidth = mFont->StringWidth(mLabel);
        // Centred example: width 100 and a label 40 wide give x 30; flush right gives 60; other
        // values leave x at 0.
        if (mLabelAlign == 0)
            aLabelX = (mWidth - aWidth) / 2;
        else if (mLabelAlign == 1)
            aLabelX = mWidth - aWidth;
        const int anAscent = mFont->GetAscent();
        // Integer math: height 20 and ascent 12 give (20 + 12 - 2 - 1) / 2 = 14.
        aLabelY = (mHeight + anAscent - anAscent / 6 - 1) / 2;
    }

    g->SetFont(mFont);

    // Colours are read through GetColor: a short table gives black, not a bad read.
    if (mButtonImage == nullptr && mDownImage == nullptr)
    {
        const int w = mWidth;
        const int h = mHeight;
        if (!mNoFrame)
        {
            g->SetColor(GetColor(COLOR_BKG));
            g->FillRect(0, 0, w, h);

            g->SetColor(GetColor(isDown ? COLOR_DARK_OUTLINE : COLOR_LIGHT_OUTLINE));
            g->FillRect(0, 0, w - 1, 1);
            g->FillRect(0, 0, 1, h - 1);

            g->SetColor(GetColor(isDown ? COLOR_LIGHT_OUTLINE : COLOR_DARK_OUTLINE));
            g->FillRect(0, h - 1, w, 1);
            g->FillRect(w - 1, 0, 1, h);

            g->SetColor(GetColor(COLOR_MEDIUM_OUTLINE));
            if (isDown)
            {
                g->FillRect(1, 1, w - 3, 1);
                g->FillRect(1, 1, 1, h - 3);
            }
            else
            {
                g->FillRect(1, h - 2, w - 2, 1);
                g->FillRect(w - 2, 1, 1, h - 2);
            }
        }

        g->SetColor(GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
        // A pressed label moves one pixel down-right to match the sunken face.
        if (isDown)
            g->DrawString(mLabel, aLabelX + 1, aLabelY + 1);
        else
            g->DrawString(mLabel, aLabelX, aLabelY);
        return;
    }

    if (!isDown)
    {
        // Up-state image priority: disabled, then a fading over image, then the over image while
        // hovered or pressed, then the up image.
        if (mDisabled && HaveButtonImage(mDisabledImage, mDisabledRect))
            DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
        else if (mOverFade > 0 && HaveButtonImage(mOverImage, mOverRect))
        {
            // Below full strength the up image goes underneath, so the tinted over image blends
            // into it; mOverFade 0.5 gives alpha 127.
            if (HaveButtonImage(mButtonImage, mButtonRect) && mOverFade < 1)
                DrawButtonImage(g, mButtonImage, mButtonRect, 0, 0);
            g->SetTintImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(mOverFade * 255.0)));
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
            g->SetTintImages(false);
        }
        else if ((mIsOver || mIsDown) && HaveButtonImage(mOverImage, mOverRect))
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
        else if (HaveButtonImage(mButtonImage, mButtonRect))
            DrawButtonImage(g, mButtonImage, mButtonRect, 0, 0);

        g->SetColor(GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
        g->DrawString(mLabel, aLabelX, aLabelY);
    }
    else
    {
        // The down image sits 2 pixels in; the fallbacks sit 1 pixel in so they still look
        // pressed.
        if (HaveButtonImage(mDownImage, mDownRect))
            DrawButtonImage(g, mDownImage, mDownRect, 2, 2);
        else if (HaveButtonImage(mOverImage, mOverRect))
            DrawButtonImage(g, mOverImage, mOverRect, 1, 1);
        else
            DrawButtonImage(g, mButtonImage, mButtonRect, 1, 1);

        g->SetColor(GetColor(COLOR_LABEL_HILITE));
        g->DrawString(mLabel, aLabelX + 1, aLabelY + 1);
    }
}

void ButtonWidget::Update()
{
    Widget::Update();

    // Sent on every update while held over the button, for example to repeat an action.
    if (mIsDown && mIsOver && mButtonListener != nullptr)
        mButtonListener->ButtonDownTick(mId);

    if (!mIsDown && !mIsOver && mOverFade > 0)
    {
        // Fade-out with step 0.25 from 1 goes 0.75, 0.5, 0.25, 0 over four updates; a zero step
        // clears it at once.
        if (mFadeOutStep > 0)
        {
            mOverFade -= mFadeOutStep;
            if (mOverFade < 0)
                mOverFade = 0;
        }
        else
            mOverFade = 0;
        MarkDirty();
    }
    else if (mIsOver && mFadeInStep > 0 && mOverFade < 1)
    {
        mOverFade += mFadeInStep;
        if (mOverFade > 1)
            mOverFade = 1;
        MarkDirty();
    }
}

void ButtonWidget::SetDisabled(bool isDisabled)
{
    Widget::SetDisabled(isDisabled);
    // Repaints only when a disabled image would change the look.
    if (HaveButtonImage(mDisabledImage, mDisabledRect))
        MarkDirty();
}

void ButtonWidget::MouseEnter()
{
    Widget::MouseEnter();

    // Without a fade-in, any fade left from a fade-out is dropped, so hovering shows the plain
    // over image at once.
    if (mFadeInStep == 0 && mOverFade > 0)
        mOverFade = 0;

    if (mIsDown || HaveButtonImage(mOverImage, mOverRect) ||
        GetColor(COLOR_LABEL_HILITE) != GetColor(COLOR_LABEL))
        MarkDirty();

    if (mButtonListener != nullptr)
        mButtonListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave()
{
    Widget::MouseLeave();

    // With a fade-out set and the fade at 0 (no fade-in ran), it starts at 1 so Update can count
    // the over image down.
    if (mFadeOutStep == 0 && mOverFade > 0)
        mOverFade = 0;
    else if (mFadeOutStep > 0 && mOverFade == 0)
        mOverFade = 1;

    // Repaints only when leaving changes the look: pressed, an over image, or a distinct hover
    // colour.
    if (mIsDown || HaveButtonImage(mOverImage, mOverRect) ||
        GetColor(COLOR_LABEL_HILITE) != GetColor(COLOR_LABEL))
        MarkDirty();

    if (mButtonListener != nullptr)
        mButtonListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int theX, int theY)
{
    Widget::MouseMove(theX, theY);
    if (mButtonListener != nullptr)
        mButtonListener->ButtonMouseMove(mId, theX, theY);
}

void ButtonWidget::MouseDown(int theX, int theY, int theBtnNum, int theClickCount)
{
    Widget::MouseDown(theX, theY, theBtnNum, theClickCount);
    // The listener's default two-argument ButtonPress forwards to the one-argument form.
    if (mButtonListener != nullptr)
        mButtonListener->ButtonPress(mId, theClickCount);
    MarkDirty();
}

void ButtonWidget::MouseDown(int theX, int theY, int theClickCount)
{
    Widget::MouseDown(theX, theY, theClickCount);
}

void ButtonWidget::MouseUp(int theX, int theY, int theBtnNum, int theClickCount)
{
    Widget::MouseUp(theX, theY, theBtnNum, theClickCount);

    // A click counts only if the button is released over it while the window has focus.
    if (mIsOver && mWidgetManager != nullptr && mWidgetManager->mWindowHasFocus && mButtonListener != nullptr)
        mButtonListener->ButtonClicked(mId);
    // The click may have detached the listener.
    if (mButtonListener != nullptr)
        MarkDirty();
}

void ButtonWidget::MouseUp(int theX, int theY, int theClickCount)
{
    Widget::MouseUp(theX, theY, theClickCount);
}

void ButtonWidget::MouseUp(int theX, int theY)
{
    Widget::MouseUp(theX, theY);
}
} // namespace Ovra
