/*
 * Runs the title screen's three stages. Update steps the logo fade each frame. Draw paints either
 * the tinted logo or the loading background with a bar sized by the loading thread's progress.
 * LoadingComplete, once loading has ended, builds the board and enables the continue link.
 * Clicking that link takes the screen out of the widget manager and passes the board to the
 * application; the destructor deletes the board only when that hand-over never happened.
 */
#include "brisklet/shell/TitleScreen.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
// The link stays hidden and disabled until LoadingComplete. With an 800-wide window and a
// 200-pixel label it sits at x = 400 - 100 = 300, 20 pixels above the bottom; without the default
// font it is 0 wide and 4 high.
TitleScreen::TitleScreen(GameApp* theApp)
    : mApp(theApp), mContinueLink(nullptr), mAlpha(0), mFadingIn(true), mLogoPhase(2), mBoard(nullptr)
{
    mContinueLink = new HyperlinkWidget(CONTINUE_LINK_ID, this);
    mContinueLink->SetFont(FONT_DEFAULT);
    mContinueLink->mLabel = "CLICK TO CONTINUE";
    mContinueLink->mColor = Color(0, 0, 0);
    mContinueLink->mOverColor = Color(0, 255, 0);
    mContinueLink->mUnderlineSize = 1;
    mContinueLink->SetVisible(false);
    mContinueLink->SetDisabled(true);

    int aWidth = FONT_DEFAULT != nullptr ? FONT_DEFAULT->StringWidth(mContinueLink->mLabel) : 0;
    int aHeight = FONT_DEFAULT != nullptr ? FONT_DEFAULT->GetHeight() : 0;
    mContinueLink->Resize(mApp->mWidth / 2 - aWidth / 2, mApp->mHeight - aHeight - 20, aWidth, aHeight + 4);
    mContinueLink->ShowHandCursor(true);
    AddWidget(mContinueLink);
}

TitleScreen::~TitleScreen()
{
    // The screen owns the link and deletes it here; the board is deleted only if the application
    // never received it.
    RemoveAllWidgets(false, false);
    delete mContinueLink;
    if (!mBoardHandedOver)
        delete mBoard;
}

void TitleScreen::Update()
{
    Widget::Update();
    // Phase 0 is the static loading screen, so nothing here marks it dirty; LoadingComplete does
    // that once.
    if (mLogoPhase == 0)
        return;

    // Every step of the logos changes the picture: the fade, and at its end the next phase.
    MarkDirty();
    if (mFadingIn)
    {
        // The fade in gains 1 per update, so it takes 255 updates; the fade out loses 2, so from
        // 255 it falls to -1 on the 128th update and is clamped to 0.
        if (++mAlpha >= 255)
        {
            mAlpha = 255;
            mFadingIn = false;
        }
        return;
    }

    mAlpha -= 2;
    if (mAlpha <= 0)
    {
        mAlpha = 0;
        mFadingIn = true;
        // The logo sound starts the second logo.
        if (mLogoPhase-- == 2)
            mApp->PlaySample(LOGO_SOUND_ID);
    }
}

int TitleScreen::LoadingBarWidth()
{
    if (IMAGE_LOADING_BAR == nullptr)
        return 0;
    // The cast truncates: a progress of 0.5 with a 400-pixel bar gives 200.
    return static_cast<int>(mApp->GetLoadingThreadProgress() * IMAGE_LOADING_BAR->GetWidth());
}

void TitleScreen::Draw(Graphics* g)
{
    g->SetColor(Color(0, 0, 0));
    g->FillRect(0, 0, mWidth, mHeight);

    // The phase is read once, so both tests and the choice of logo see the same value.
    int aPhase = mLogoPhase;
    if (aPhase == 2 || aPhase == 1)
    {
        MemoryImage* aLogo = aPhase == 2 ? IMAGE_LOGO1 : IMAGE_LOGO2;
        if (aLogo != nullptr)
        {
            // mAlpha becomes the tint's alpha, which fades the logo against the black fill.
            g->SetColor(Color(255, 255, 255, mAlpha));
            g->SetTintImages(true);
            g->DrawImage(aLogo, 0, 0);
            g->SetTintImages(false);
        }
        return;
    }

    if (IMAGE_LOADING_BG != nullptr)
        g->DrawImage(IMAGE_LOADING_BG, 0, 0);
    // No bar at all at 0: a zero-width source rectangle is never drawn.
    int aBarWidth = LoadingBarWidth();
    if (aBarWidth > 0)
        g->DrawImage(IMAGE_LOADING_BAR, LOADING_BAR_X, LOADING_BAR_Y,
                     TRectangle<int>(0, 0, aBarWidth, IMAGE_LOADING_BAR->GetHeight()));
}

void TitleScreen::LoadingComplete()
{
    mApp->mNumLoadingThreadTasks = COMPLETED_LOADING_TASKS;
    BuildBoard();
    mContinueLink->SetVisible(true);
    mContinueLink->SetDisabled(false);
    // The full bar and the link show even when loading ends while a logo is still up.
    MarkDirty();
}

void TitleScreen::ButtonClicked(int theId)
{
    if (theId == CONTINUE_LINK_ID)
        HandOverToBoard();
}

void TitleScreen::BuildBoard()
{
    // Building is done only once; a second LoadingComplete keeps the first board.
    if (mBoard != nullptr)
        return;
    mBoard = new Board(mApp);
    mBoard->Resize(0, 0, mWidth, mHeight);
}

void TitleScreen::HandOverToBoard()
{
    if (mBoard == nullptr || mBoardHandedOver)
        return;
    // The screen is removed only while it still has a parent.
    if (mParent != nullptr)
        mApp->mWidgetManager->RemoveWidget(this);
    // The flag is set before the call, so the destructor leaves the board alone even if it runs
    // during TitleScreenDone.
    mBoardHandedOver = true;
    mApp->TitleScreenDone(mBoard);
}
} // namespace Ovra
