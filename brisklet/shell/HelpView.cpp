/*
 * Shows the help screen as a Board view whose pictures come from the application's image cache.
 * Activate fetches those pictures, adds the previous, close and next buttons, and resets the page.
 * mPage runs from FirstPage to LastPage, a range that SetMode sets through mHelpSet and
 * mPageCount. Draw picks the pictures by set and page, and the buttons and page marks move mPage.
 * Close either returns the current stage to the set's phase or sends the Board to its main menu.
 */
#include "brisklet/shell/HelpView.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSet.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"

namespace ViewManagement
{
namespace
{
// Fixed cache ids keep the background and overlay on the id side of the image cache, while every
// other help picture is found by path.
constexpr int BACKGROUND_ID = 4;
constexpr int OVERLAY_ID = 5;
constexpr int PAGE_X = 50;
constexpr int PAGE_Y = 120;

// The page marks on the background, edges included.
struct PageMark
{
    int mPage;
    int mLeft, mRight, mTop, mBottom;
};
// For example, a release at (70, 410) lies inside page 1's mark (x 61 to 91, y 401 to 431), so
// page 1 becomes current.
const PageMark PAGE_MARKS[] = {
    {1, 61, 91, 401, 431},   {2, 101, 131, 436, 466}, {3, 142, 172, 459, 489}, {4, 177, 207, 473, 503},
    {5, 227, 257, 485, 515}, {6, 267, 297, 495, 525}, {7, 313, 343, 500, 530},
};
} // namespace

void HelpView::FetchImages()
{
    ImageCache& aCache = mApp->mImageCache;
// The field's address picks the cache side: the background and overlay go by their fixed ids, and
// each other SCREEN_IMAGE line of the list goes by path.
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT)                                                             \
    FIELD = &FIELD == &mBackgroundImage ? aCache.GetImage(BACKGROUND_ID, PATH)                               \
            : &FIELD == &mOverlayImage  ? aCache.GetImage(OVERLAY_ID, PATH)                                  \
                                        : aCache.GetImageByPath(PATH);
#include "brisklet/shell/HelpImages.def"
}

void HelpView::Activate()
{
    // The pictures are fetched before the buttons are built, because AddImageButton takes them as
    // arguments.
    FetchImages();
    mNextButton = AddImageButton(BUTTON_NEXT, mNextImage, mNextOverImage, mNextOverImage, 660, 480);
    mPrevButton = AddImageButton(BUTTON_PREV, mPrevImage, mPrevOverImage, mPrevOverImage, 455, 480);
    mCloseButton = AddImageButton(BUTTON_CLOSE, mCloseImage, mCloseOverImage, mCloseOverImage, 560, 480);
    // Each activation starts again at the set's first page.
    mPage = FirstPage();
    ShowArrowsForPage();
}

void HelpView::Deactivate()
{
    // The buttons are nulled so that ShowArrowsForPage and MouseUp skip them while the view is
    // inactive.
    RemoveBoardWidgets();
    mNextButton = mPrevButton = mCloseButton = nullptr;
}

void HelpView::SetMode(int theSet)
{
    mHelpSet = theSet;
    // The page count fixes LastPage: the main set spans pages 1 to 7 and the other sets span 0 to
    // 3.
    mPageCount = theSet == SET_MAIN ? NUM_PAGES : NUM_SET_PAGES;
    mPage = FirstPage();
    ShowArrowsForPage();
}

void HelpView::ShowArrowsForPage()
{
    if (mPrevButton != nullptr)
        mPrevButton->SetVisible(mPage > FirstPage());
    if (mNextButton != nullptr)
        mNextButton->SetVisible(mPage < LastPage());
}

void HelpView::Draw(Ovra::Graphics* g)
{
    g->DrawImage(mBackgroundImage, 0, 0);
    for (int i = 0; i < NUM_PAGES; ++i)
        g->DrawImage(mPageImages[i], PAGE_X, PAGE_Y);
    if (mOverlayImage != nullptr)
        g->DrawImage(mOverlayImage, (800 - mOverlayImage->GetWidth()) / 20,
                     (600 - mOverlayImage->GetHeight()) / 2);
    if (mHelpSet == SET_MAIN)
    {
        // Main pages are numbered from 1, so page 3 is drawn from mPageImages[2]; set pages index
        // from 0.
        if (mPage >= 1 && mPage <= NUM_PAGES)
            g->DrawImage(mPageImages[mPage - 1], PAGE_X, PAGE_Y);
    }
    else if (mPage >= 0 && mPage < NUM_SET_PAGES)
        g->DrawImage(mHelpSet == SET_COMBINATION ? mCombinationPageImages[mPage] : mSetupPageImages[mPage], 0,
                     0);
}

void HelpView::MouseUp(int, int x, int y)
{
    // The page marks exist only on the main background.
    if (mHelpSet != SET_MAIN)
        return;
    for (const PageMark& aMark : PAGE_MARKS)
        if (x >= aMark.mLeft && x <= aMark.mRight && y >= aMark.mTop && y <= aMark.mBottom)
            mPage = aMark.mPage;
    // The marks only ever hide an arrow.
    if (mPage == 1 && mPrevButton != nullptr)
        mPrevButton->SetVisible(false);
    if (mPage == NUM_PAGES && mNextButton != nullptr)
        mNextButton->SetVisible(false);
}

void HelpView::ButtonClicked(int theId)
{
    switch (theId)
    {
    case BUTTON_CLOSE:
    {
        // Closing a set with a current stage returns that stage to the matching phase; any other
        // close goes to the Board's main menu.
        StageManagement::Stage* aStage =
            mBoard->mStageSet != nullptr ? mBoard->mStageSet->GetCurrentStage() : nullptr;
        if (mHelpSet != SET_MAIN && aStage != nullptr)
            aStage->SetState(mHelpSet == SET_COMBINATION ? PHASE_ITEM_COMBINATION : PHASE_ITEM_SETUP);
        else
            mBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
        break;
    }
    case BUTTON_PREV:
        // Previous and next stay within FirstPage and LastPage, then update the arrows'
        // visibility.
        if (mPage > FirstPage())
        {
            --mPage;
            ShowArrowsForPage();
        }
        break;
    case BUTTON_NEXT:
        if (mPage < LastPage())
        {
            ++mPage;
            ShowArrowsForPage();
        }
        break;
    }
}
} // namespace ViewManagement
