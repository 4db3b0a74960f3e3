/*
 * Gives every view empty input and drawing handlers and keeps the mouse position. It makes Board
 * buttons and records each one in mMadeButtons until it is released, kept, or deleted with the
 * view. It draws numbers either as digit pictures or as price text.
 */
#include "brisklet/views/GameView.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <algorithm>
#include <cstdio>

namespace ViewManagement
{
namespace
{
constexpr double DIGIT_PITCH = 27.0;
constexpr int SINGLE_DIGIT_INSET = 14;
const Ovra::Color PRICE_COLOR(172, 65, 62, 255);
} // namespace

GameView::~GameView()
{
    // Nothing can be inside these buttons' clicks while their view goes away.
    for (Ovra::ButtonWidget* aButton : mMadeButtons)
    {
        // Taken off its parent first so that no widget keeps a pointer to the deleted button.
        if (aButton->mParent != nullptr)
            aButton->mParent->RemoveWidget(aButton);
        delete aButton;
    }
}

void GameView::MouseUp(int, int, int) {}
void GameView::Draw(Ovra::Graphics*) {}
void GameView::ButtonClicked(int) {}
void GameView::ButtonMouseEnter(int) {}
void GameView::MouseDown(int, int, int) {}
void GameView::MouseDrag(int, int) {}

void GameView::DispatchMouseDrag(int x, int y)
{
    // Tracked before MouseDrag runs, so the handler sees the new point in mMouseX and mMouseY and
    // the last one in mPrevMouseX and mPrevMouseY.
    TrackMouse(x, y);
    MouseDrag(x, y);
}

void GameView::TrackMouse(int x, int y)
{
    mPrevMouseX = mMouseX;
    mPrevMouseY = mMouseY;
    // A point off the screen, or no application, keeps the old current position, so previous and
    // current then match.
    if (mApp && x >= 0 && x < mApp->mWidth && y >= 0 && y < mApp->mHeight)
    {
        mMouseX = x;
        mMouseY = y;
    }
}

Ovra::ButtonWidget* GameView::CreateButton(int theId)
{
    return new Ovra::ButtonWidget(theId, mBoard);
}

Ovra::ButtonWidget* GameView::AddButton(int theId, Ovra::Image* theImage, Ovra::Image* theOverImage,
                                        Ovra::Image* theDownImage, int x, int y, int theWidth, int theHeight)
{
    Ovra::ButtonWidget* aButton = CreateButton(theId);
    aButton->mButtonImage = theImage;
    aButton->mOverImage = theOverImage;
    aButton->mDownImage = theDownImage;
    aButton->mWantsHandCursor = true;
    aButton->Resize(x, y, theWidth, theHeight);
    // Recorded even when there is no Board, so the view still releases it.
    mMadeButtons.push_back(aButton);
    if (mBoard)
        mBoard->AddWidget(aButton);
    return aButton;
}

Ovra::ButtonWidget* GameView::AddImageButton(int theId, Ovra::Image* theImage, Ovra::Image* theOverImage,
                                             Ovra::Image* theDownImage, int x, int y)
{
    // A missing picture gives zero size.
    const int aWidth = theImage ? theImage->GetWidth() : 0;
    const int aHeight = theImage ? theImage->GetHeight() : 0;
    return AddButton(theId, theImage, theOverImage, theDownImage, x, y, aWidth, aHeight);
}

void GameView::RemoveBoardWidgets()
{
    if (mBoard)
        mBoard->RemoveAllWidgets(false, false);
    ReleaseButtons();
}

void GameView::ReleaseButtons()
{
    std::vector<Ovra::ButtonWidget*> aButtons;
    // The list is emptied before any removal, so a call made while this loop runs finds nothing to
    // release.
    aButtons.swap(mMadeButtons);
    for (Ovra::ButtonWidget* aButton : aButtons)
    {
        // A button released while still on the Board must not stay there once deleted.
        if (aButton->mParent != nullptr)
            aButton->mParent->RemoveWidget(aButton);
        if (mApp)
            mApp->SafeDeleteWidget(aButton);
        else
            delete aButton;
    }
}

void GameView::KeepButton(Ovra::ButtonWidget* theButton)
{
    // Removes every copy of theButton; a button not in the list leaves it unchanged.
    mMadeButtons.erase(std::remove(mMadeButtons.begin(), mMadeButtons.end(), theButton), mMadeButtons.end());
}

void GameView::DrawNumber(Ovra::Graphics* g, int theValue, int x, int y, float theScale)
{
    // Unsigned, so that the most negative value keeps all its digits.
    const unsigned aMagnitude =
        theValue < 0 ? 0u - static_cast<unsigned>(theValue) : static_cast<unsigned>(theValue);
    char aText[64];
    // Only digits are printed, with no sign: -42 draws as 42.
    snprintf(aText, sizeof(aText), "%u", aMagnitude);
    for (int i = 0; aText[i] != '\0'; ++i)
    {
        // aText holds only '0' to '9', so the index stays within the ten digit pictures.
        Ovra::Image* aDigit = mBoard ? mBoard->mDigitImages[aText[i] - '0'] : nullptr;
        if (aDigit == nullptr)
            continue;
        const int aX =
            aMagnitude < 10 ? x + SINGLE_DIGIT_INSET : static_cast<int>(x + i * theScale * DIGIT_PITCH);
        // The width comes from one cel and the height from the whole picture.
        const int aWidth = static_cast<int>(aDigit->GetCelWidth() * theScale);
        const int aHeight = static_cast<int>(aDigit->GetHeight() * theScale);
        g->DrawImageStretched(aDigit, aX, y, aWidth, aHeight);
    }
}

void GameView::DrawPriceText(Ovra::Graphics* g, const char* theText, int x, int y)
{
    g->SetColor(PRICE_COLOR);
    // With no application the font is null.
    g->SetFont(mApp ? mApp->mScriptFont : nullptr);
    g->DrawString(theText, x, y);
}

void GameView::DrawPriceNumber(Ovra::Graphics* g, int theValue, int x, int y)
{
    char aText[32];
    // Unlike DrawNumber, this keeps the sign.
    snprintf(aText, sizeof(aText), "%d", theValue);
    DrawPriceText(g, aText, x, y);
}

void GameView::DrawPriceMoney(Ovra::Graphics* g, int theValue, int x, int y)
{
    char aText[32];
    snprintf(aText, sizeof(aText), "$%d", theValue);
    DrawPriceText(g, aText, x, y);
}
} // namespace ViewManagement
