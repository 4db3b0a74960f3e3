/*
 * Lists the profile's reward items under four tabs next to a scaled preview of the country view's
 * stage, plays a timed presentation for each newly picked reward, and runs a click-through
 * tutorial until its flag is set. Activate builds the buttons and the per-kind lists from the
 * profile, queues the new rewards and makes fresh effect and particle objects. Deactivate removes
 * the widgets and frees those objects, so the two calls pair. Each Draw frame draws the still part
 * through DrawStill, then the list, the effects, the current presentation, the tutorial, and the
 * selected tab on top. mSetupStep is shared by all of these, and any value but STEP_IDLE makes
 * ButtonClicked ignore clicks.
 */
#include "brisklet/views/ItemSetupView.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/views/FXObject.h"
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "platform/win32/Time.h"

#include <algorithm>
#include <cstdio>

namespace ViewManagement
{
namespace
{
namespace paths
{
// Each entry of the image list becomes a path constant named by its field, and the sizes are
// dropped; maybe_unused because not every constant from this list is read here.
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) [[maybe_unused]] constexpr const char* FIELD = FILE;
#define SCREEN_STRIP(FIELD, FILE, CEL_WIDTH, CELS, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/ItemSetupImages.def"
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/HintImages.def"
constexpr const char* GO = "Artwork/btn_go.png";
constexpr const char* GO_OVER = "Artwork/btn_goa.png";
constexpr const char* SPARKLE = "particle/starsold.png";
constexpr const char* TUTORIAL_ARROW = "Artwork/tutor/tut_click_a";
constexpr const char* SPARKLE_FILE = "particle/explore3.psi";
} // namespace paths

// Item i loads label number i + 1, so item 0 reads "Artwork/Sc/Sc001" and item 11 reads
// "Artwork/Sc/Sc0012".
constexpr const char* LABEL_FORMAT = "Artwork/Sc/Sc00%d";

// One list tab: its button id, its normal, hover and selected pictures, the button's x and the
// selected picture's x, both drawn at TAB_Y.
struct Tab
{
    int mId;
    const char* mImage;
    const char* mOverImage;
    const char* mSelectedImage;
    int mX;
    int mSelectedX;
    // Activate puts a reward item into this tab's list when the item's mKind equals this value; an
    // item whose kind matches no tab is listed nowhere.
    int mKind; // of the reward items listed
};

// In the order the buttons are made and drawn; mTabImages and mTabButtons are by id.
constexpr Tab TABS[ItemSetupView::NUM_TABS] = {
    {ItemSetupView::CHAIRS_TAB, paths::TAB_CHAIRS, paths::TAB_CHAIRS_OVER, paths::TAB_CHAIRS_SELECTED, 535,
     533, 3},
    {ItemSetupView::BEDS_TAB, paths::TAB_BEDS, paths::TAB_BEDS_OVER, paths::TAB_BEDS_SELECTED, 597, 595, 1},
    {ItemSetupView::CAGES_TAB, paths::TAB_CAGES, paths::TAB_CAGES_OVER, paths::TAB_CAGES_SELECTED, 663, 661,
     4},
    {ItemSetupView::FLOOR_TAB, paths::TAB_FLOOR, paths::TAB_FLOOR_OVER, paths::TAB_FLOOR_SELECTED, 727, 725,
     5},
};
constexpr int TAB_Y = 19;

// The slot into mTabImages, mTabButtons and mTabSelectedImages, so the tab ids must run
// consecutively from CHAIRS_TAB for slots 0 to 3.
int TabSlot(int theId)
{
    return theId - ItemSetupView::CHAIRS_TAB;
}

// Null for any id that is not a tab, such as the -1 category FindItemCategory gives for an
// unlisted item.
const Tab* FindTab(int theId)
{
    for (const Tab& aTab : TABS)
        if (aTab.mId == theId)
            return &aTab;
    return nullptr;
}

// Items 26 through 36 inclusive, eleven in all, get size 2 in Activate; every other item gets size
// 1.
constexpr int FIRST_LARGE_ITEM = 26;
constexpr int LAST_LARGE_ITEM = 36;
constexpr int SCROLL_X = 635;
constexpr int SCROLL_UP_Y = 104;
constexpr int SCROLL_DOWN_Y = 543;
constexpr int STORE_X = 37;
constexpr int STORE_Y = 25;
constexpr int ROW_SIZE = 60;
constexpr int LABEL_X = 620;
constexpr int LABEL_Y = 145;
constexpr int USED_X = 490;
// Used markers run leftward from USED_X, so the first is at x 490 and the second at 446.
constexpr int USED_PITCH = 44;
constexpr int USED_Y = 99;
const Ovra::Color LOCKED_COLOR(80, 80, 80, 255);
const Ovra::Color LOCKED_BED_COLOR(80, 100, 80, 255);
constexpr int SOUND_BUTTON = 12;
constexpr int SOUND_NEW_REWARD = 46;
// Presentation timing in milliseconds from the reward's start tick: the sound plays on every frame
// before 250, each 1000 ms cycle is grey from 750 on, and the reward ends after 3000.
constexpr int PRESENT_SOUND_MS = 250;
constexpr int PRESENT_BLINK_MS = 1000;
constexpr int PRESENT_GREY_FROM_MS = 750;
constexpr int PRESENT_MS = 3000;
constexpr float SPARKLE_X = 590.0f;
constexpr float SPARKLE_Y = 160.0f;
constexpr int SETUP_TUTORIAL_FLAG = 3;
constexpr float FX_STEP = 0.02f;

struct TutorialRow
{
    const char* mImage; // null keeps the page
    int mX;             // of the page; ignored when kept
    int mY;
    int mArrowX; // -1: the arrow stays where it is
    int mArrowY;
    bool mTurned;
};

// The page each arrived click brings, from step 2 (page 1) on; the last takes the page away.
constexpr TutorialRow TUTORIAL_ROWS[] = {
    {paths::TUTORIAL_PAGE_2, -420, 250, 590, 80, false}, {paths::TUTORIAL_PAGE_3, -400, 50, 260, 270, false},
    {paths::TUTORIAL_PAGE_4, -400, 250, 423, 51, false}, {paths::TUTORIAL_PAGE_5, -400, 250, 480, 60, true},
    {paths::TUTORIAL_PAGE_6, -400, 250, 627, 567, true}, {nullptr, 0, -900, -1, -527, false},
};
constexpr int ARROW_CEL_WIDTH = 73;
constexpr int ARROW_CYCLE_MS = 1000;
constexpr int ARROW_START_X = 1000;
constexpr float ARROW_TURN = 1.57f;
} // namespace

// Pictures come from the image cache, except the sparkle picture, which the destructor deletes.
ItemSetupView::ItemSetupView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard)
    : StageView(theStage, theApp, theBoard)
{
    ImageCache& aCache = theApp->mImageCache;
    mBackgroundImage = aCache.GetImageByPath(paths::BACKGROUND);
    mStoreImage = aCache.GetImageByPath(paths::STORE);
    for (const Tab& aTab : TABS)
    {
        const int i = TabSlot(aTab.mId);
        mTabImages[i][0] = aCache.GetImageByPath(aTab.mImage);
        mTabImages[i][1] = aCache.GetImageByPath(aTab.mOverImage);
        mTabSelectedImages[i] = aCache.GetImageByPath(aTab.mSelectedImage);
    }
    mScrollUpImage = aCache.GetImageByPath(paths::SCROLL_UP);
    mScrollDownImage = aCache.GetImageByPath(paths::SCROLL_DOWN);
    mUsedImage = aCache.GetImageByPath(paths::USED);
    mGoImage = aCache.GetImageByPath(paths::GO);
    mGoOverImage = aCache.GetImageByPath(paths::GO_OVER);
    mBackButtonImage = aCache.GetImageByPath(paths::BACK_BUTTON);
    mBackButtonOverImage = aCache.GetImageByPath(paths::BACK_BUTTON_OVER);
    mSetupFXImage = aCache.GetImageByPath(paths::SETUP_FX);
    mSparkleImage = theApp->GetImage(paths::SPARKLE, true);
    mSelectedRow = -1;
    mListCount = 0;
    mListScroll = 0;
    mCategory = 0;
    mSetupStep = STEP_IDLE;
    mOpenedFromBlog = 0;
}

ItemSetupView::~ItemSetupView()
{
    // The buttons still held (none after Deactivate) leave the Board with the base part.
    delete mFXObjects;
    delete mSetupParticles; // before the image it draws
    // Deleted here, unlike the cache's pictures, so it must outlive mSetupParticles.
    delete mSparkleImage;
}

// The view's own list for a tab id, or null for any other id, which ButtonClicked relies on to
// tell tab clicks apart.
std::vector<RewardItem*>* ItemSetupView::ListOf(int theCategory)
{
    switch (theCategory)
    {
    case CHAIRS_TAB:
        return &mChairList;
    case BEDS_TAB:
        return &mBedList;
    case CAGES_TAB:
        return &mCageList;
    case FLOOR_TAB:
        return &mFloorList;
    default:
        return nullptr;
    }
}

// Searches the lists in tab order and takes the first match; the row is the item's index in that
// list. With no match both outputs become -1.
void ItemSetupView::FindItemCategory(int theItem, int* theCategory, int* theRow) const
{
    const std::pair<int, const std::vector<RewardItem*>*> aLists[] = {
        {CHAIRS_TAB, &mChairList}, {BEDS_TAB, &mBedList}, {CAGES_TAB, &mCageList}, {FLOOR_TAB, &mFloorList}};
    for (const auto& [aCategory, aList] : aLists)
        for (size_t i = 0; i < aList->size(); ++i)
            if ((*aList)[i]->mId == theItem)
            {
                *theCategory = aCategory;
                *theRow = static_cast<int>(i);
                return;
            }
    *theCategory = -1;
    *theRow = -1;
}

void ItemSetupView::Activate()
{
    // Rebuilt on each activation, so effects from an earlier visit are gone.
    delete mFXObjects;
    mFXObjects = new Ovra::FXObjectList();
    mFXFrameCount = 0;
    mStill.Drop();

    User* aUser = mApp->mUser;
    ImageCache& aCache = mApp->mImageCache;
    for (int i = 0; i < ::User::NUM_REWARD_ITEMS; ++i)
    {
        char aPath[64];
        snprintf(aPath, sizeof(aPath), LABEL_FORMAT, i + 1);
        mItemLabels[i] = aCache.GetImageByPath(aPath);
        // Size is reset here on every activation, whatever the profile held before.
        aUser->mRewardItems[i].mSize = i >= FIRST_LARGE_ITEM && i <= LAST_LARGE_ITEM ? 2 : 1;
    }

    for (const Tab& aTab : TABS)
    {
        const int i = TabSlot(aTab.mId);
        mTabButtons[i] =
            AddImageButton(aTab.mId, mTabImages[i][0], mTabImages[i][1], mTabImages[i][1], aTab.mX, TAB_Y);
    }
    mUpButton =
        AddImageButton(SCROLL_UP_ID, mScrollUpImage, mScrollUpImage, mScrollUpImage, SCROLL_X, SCROLL_UP_Y);
    mDownButton = AddImageButton(SCROLL_DOWN_ID, mScrollDownImage, mScrollDownImage, mScrollDownImage,
                                 SCROLL_X, SCROLL_DOWN_Y);
    // The go button is placed so that its right and bottom edges land on GO_RIGHT and GO_BOTTOM;
    // without a picture it has zero size.
    const int aGoWidth = mGoImage ? mGoImage->mWidth : 0;
    const int aGoHeight = mGoImage ? mGoImage->mHeight : 0;
    mGoButton = AddButton(GO_BUTTON_ID, mGoImage, mGoOverImage, mGoOverImage, GO_RIGHT - aGoWidth,
                          GO_BOTTOM - aGoHeight, aGoWidth, aGoHeight);
    mBackButton = AddImageButton(BACK_BUTTON_ID, mBackButtonImage, mBackButtonOverImage, mBackButtonOverImage,
                                 BACK_X, BACK_Y);
    // DrawStill draws these six buttons itself, and the selected tab is replaced by its selected
    // picture, so the Board must not draw them as well.
    for (Ovra::ButtonWidget* aButton :
         {mTabButtons[0], mTabButtons[1], mTabButtons[2], mTabButtons[3], mUpButton, mDownButton})
        if (aButton)
            aButton->mNoAutoDraw = true;

    mListScroll = 0;
    mSelectedRow = -1;

    mNewRewards.clear();
    // Drains the profile's pending rewards in order and stops at the first index that is negative
    // or past the item count. Each queued reward starts untinted.
    for (int k = aUser->PickNextReward(); k >= 0 && k < ::User::NUM_REWARD_ITEMS; k = aUser->PickNextReward())
    {
        mNewRewards.push_back(k);
        aUser->mRewardItems[k].mAvailable = false;
    }

    mChairList.clear();
    mBedList.clear();
    mCageList.clear();
    mFloorList.clear();
    // An item lands in every tab list whose kind matches, so the lists hold pointers into the
    // profile and must be cleared before the profile's items change.
    for (int i = 0; i < ::User::NUM_REWARD_ITEMS; ++i)
    {
        RewardItem* anItem = &aUser->mRewardItems[i];
        for (const Tab& aTab : TABS)
            if (anItem->mKind == aTab.mKind)
                ListOf(aTab.mId)->push_back(anItem);
    }

    mCategory = BEDS_TAB;
    mListCount = static_cast<int>(mBedList.size());
    // Zero makes the first PresentNewReward call take that frame's tick as the start.
    mPresentStartTick = 0;
    mSetupStep = STEP_IDLE;

    delete mSetupParticles;
    mSetupParticles = new ParticleSystem(paths::SPARKLE_FILE, mSparkleImage, 0.0f, true);
    mSetupParticles->mAdditive = false;
}

void ItemSetupView::Deactivate()
{
    // Nulled: the Board may deactivate a view twice.
    delete mFXObjects;
    mFXObjects = nullptr;
    mStill.Release();
    RemoveBoardWidgets();
    mGoButton = mBackButton = mUpButton = mDownButton = nullptr;
    for (Ovra::ButtonWidget*& aButton : mTabButtons)
        aButton = nullptr;
    delete mSetupParticles;
    mSetupParticles = nullptr;
    mChairList.clear();
    mBedList.clear();
    mCageList.clear();
    mFloorList.clear();
    mNewRewards.clear();
}

void ItemSetupView::Draw(Ovra::Graphics* g)
{
    // Opened from the blog, the back button moves to BACK_HIDDEN_X; its y is kept.
    if (mBackButton)
        mBackButton->Move(mOpenedFromBlog ? BACK_HIDDEN_X : BACK_X, mBackButton->mY);
    // The still part spans the background picture's size at the current translation.
    const Ovra::TRectangle<int> aPage(static_cast<int>(g->mTransX), static_cast<int>(g->mTransY),
                                      mBackgroundImage ? mBackgroundImage->mWidth : 0,
                                      mBackgroundImage ? mBackgroundImage->mHeight : 0);
    mStill.Draw(g, aPage, [this](Ovra::Graphics* theG) { DrawStill(theG); });

    if (mSetupParticles)
    {
        // The particles advance by a fixed step per frame, not by elapsed time.
        mSetupParticles->Update(PARTICLE_STEP);
        mSetupParticles->Render(g);
    }
    DrawList(g);

    ++mFXFrameCount;
    if (mFXObjects)
    {
        // Effects advance only on every second frame but are drawn on each frame.
        if (mFXFrameCount % 2 == 0)
            mFXObjects->UpdateAll(FX_STEP);
        mFXObjects->DrawAll(g);
    }

    PresentNewReward(GetTickCount());
    if (mApp->mUser->mTutorialShown[SETUP_TUTORIAL_FLAG] == 0)
        UpdateTutorial(g);
    mSetupAnims.UpdateAndDraw(g, ANIM_ELAPSED);

    const int aUsed = static_cast<int>(mApp->mUser->mPlacedEquipment.size());
    // One marker per placed piece of equipment, right to left.
    for (int k = 0; k < aUsed; ++k)
        g->DrawImage(mUsedImage, USED_X - USED_PITCH * k, USED_Y);

    // No tab is selected after a reward that has no list.
    if (const Tab* aTab = FindTab(mCategory))
        g->DrawImage(mTabSelectedImages[TabSlot(aTab->mId)], aTab->mSelectedX, TAB_Y);
}

// Draws everything that Draw does not redraw per frame: backdrop, store, the unselected tabs, the
// scroll buttons and the preview.
void ItemSetupView::DrawStill(Ovra::Graphics* g)
{
    g->DrawImage(mBackgroundImage, 0, 0);
    g->DrawImage(mStoreImage, STORE_X, STORE_Y);
    for (const Tab& aTab : TABS)
        if (aTab.mId != mCategory && mTabButtons[TabSlot(aTab.mId)])
            mTabButtons[TabSlot(aTab.mId)]->DrawAtOwnPosition(g);
    if (mUpButton)
        mUpButton->DrawAtOwnPosition(g);
    if (mDownButton)
        mDownButton->DrawAtOwnPosition(g);
    DrawPreview(g);
}

void ItemSetupView::DrawList(Ovra::Graphics* g)
{
    std::vector<RewardItem*>* aList = ListOf(mCategory);
    if (aList == nullptr)
        return;
    g->SetTintImages(true);
    // Shows NUM_ROWS consecutive items from mListScroll, skipping any index outside the list, such
    // as the -1 scroll after an unlisted reward.
    for (int i = 0; i < NUM_ROWS; ++i)
    {
        const int n = mListScroll + i;
        if (n < 0 || n >= static_cast<int>(aList->size()))
            continue;
        const RewardItem* anItem = (*aList)[n];
        // An item with mAvailable set is drawn tinted, with a greener tint on the beds tab; the
        // presentation toggles this flag to make the new reward blink.
        if (anItem->mAvailable)
            g->SetColor(mCategory == BEDS_TAB ? LOCKED_BED_COLOR : LOCKED_COLOR);
        else
            g->SetColor(Ovra::Color::White);
        g->DrawImageStretched(anItem->mImage, ROW_X, ROW_Y + ROW_PITCH * i, ROW_SIZE, ROW_SIZE);
        if (anItem->mId >= 0 && anItem->mId < ::User::NUM_REWARD_ITEMS)
            g->DrawImage(mItemLabels[anItem->mId], LABEL_X, LABEL_Y + ROW_PITCH * i);
    }
    g->SetColor(Ovra::Color::White);
    g->SetTintImages(false);
}

// Called on every frame. Each call scrolls the list so the front reward's row is the first row
// shown, and switches to that reward's tab.
void ItemSetupView::PresentNewReward(uint32_t theNow)
{
    if (mPresentStartTick == 0)
        mPresentStartTick = theNow;
    if (mNewRewards.empty())
        return;
    const int k = mNewRewards.front();
    User* aUser = mApp->mUser;
    FindItemCategory(k, &mCategory, &mListScroll);
    const std::vector<RewardItem*>* aList = ListOf(mCategory);
    mListCount = aList ? static_cast<int>(aList->size()) : 0;
    // Ends the front reward: untints it, restarts the clock for the next one, stops the sparkles
    // and frees the buttons again.
    auto aFinish = [&]()
    {
        aUser->mRewardItems[k].mAvailable = false;
        mPresentStartTick = theNow;
        mNewRewards.erase(mNewRewards.begin());
        if (mSetupParticles)
            mSetupParticles->Stop(false);
        mSetupStep = STEP_IDLE;
    };
    // A reward in no list cannot be shown, so it is dropped on its first frame.
    if (aList == nullptr)
    {
        aFinish();
        return;
    }

    mSetupStep = STEP_PRESENTING;
    // Unsigned subtraction, so the elapsed time stays right across a wrap of the tick count.
    const uint32_t e = theNow - mPresentStartTick;
    if (e < PRESENT_SOUND_MS)
        mApp->PlaySample(SOUND_NEW_REWARD);
    // Within each second the reward shows untinted with sparkles fired for 0 to 749 ms, then
    // tinted with the sparkles stopped; for example, at e = 1800, 1800 % 1000 = 800 gives the
    // tinted half.
    if (e % PRESENT_BLINK_MS >= PRESENT_GREY_FROM_MS)
    {
        aUser->mRewardItems[k].mAvailable = true;
        if (mSetupParticles)
            mSetupParticles->Stop(false);
    }
    else
    {
        aUser->mRewardItems[k].mAvailable = false;
        if (mSetupParticles)
            mSetupParticles->FireAt(SPARKLE_X, SPARKLE_Y);
    }
    if (e > PRESENT_MS)
        aFinish();
}

void ItemSetupView::DrawPreview(Ovra::Graphics* g)
{
    // With no country view there is no preview; the background, tabs and list still draw.
    StageView* aCountryView = mStage->GetCountryView();
    if (aCountryView == nullptr)
        return;
    g->DrawImageStretched(aCountryView->mBackgroundImage, PREVIEW_X, PREVIEW_Y, PREVIEW_WIDTH,
                          PREVIEW_HEIGHT);
    // Everything from here to the scale reset draws at preview scale, clipped to the preview
    // rectangle; the scale and clip are restored at the end.
    g->SetScale(PREVIEW_SCALE, PREVIEW_SCALE, PREVIEW_ORIGIN_X, PREVIEW_ORIGIN_Y);
    g->SetClipRect(PREVIEW_X, PREVIEW_Y, PREVIEW_WIDTH, PREVIEW_HEIGHT);
    aCountryView->DrawSupplyShelf(g, false);
    aCountryView->DrawCages(g, true, false);
    aCountryView->DrawFloorSpotB(g, true, false);
    aCountryView->DrawFloorSpotA(g, true, false);
    const User* aUser = mApp->mUser;
    const int aSpotC = aUser->mKeeperItem;
    const int aCell = mStage->mKeeperItemSlot.mCell;
    // The keeper item is drawn only for an index from 1 to the item count minus one and a cell
    // inside the floor grid, so item 0 never shows.
    if (aSpotC > 0 && aSpotC < ::User::NUM_REWARD_ITEMS && aCell >= 0 &&
        aCell < static_cast<int>(mFloorGrid->mCells.size()))
        g->DrawImage(aUser->mRewardItems[aSpotC].mImage, mFloorGrid->mCells[aCell].mX,
                     mFloorGrid->mCells[aCell].mY);
    aCountryView->DrawWaitingArea(g, false);
    aCountryView->DrawBedMenus(g);
    aCountryView->DrawBedEquipmentPreview(g, PREVIEW_X, PREVIEW_Y, PREVIEW_WIDTH, PREVIEW_HEIGHT, false);
    g->ClearClipRect();
    g->SetScale(1.0f, 1.0f, 0.0f, 0.0f);
}

// While a reward is presented or the tutorial runs, mSetupStep is not STEP_IDLE, so every click,
// including back, is ignored and plays no sound.
void ItemSetupView::ButtonClicked(int theId)
{
    if (mSetupStep != STEP_IDLE)
        return;
    mApp->PlaySample(SOUND_BUTTON);
    if (theId == BACK_BUTTON_ID)
        mStage->SetState(PHASE_PET_SHOP);
    else if (std::vector<RewardItem*>* aList = ListOf(theId))
    {
        mCategory = theId;
        mListCount = static_cast<int>(aList->size());
        mListScroll = 0;
    }
    else if (theId == SCROLL_UP_ID)
    {
        // Moves up one page but never below 0, so a scroll of 3 with a page of 5 rows returns to
        // 0.
        if (mListScroll > 0)
            mListScroll = std::max(0, mListScroll - NUM_ROWS);
    }
    else if (theId == SCROLL_DOWN_ID)
    {
        // Moves down one page only while a row exists past the current page; with a page of 5 rows
        // and 12 items the scroll goes 0, 5, 10 and stops there.
        if (mListScroll + NUM_ROWS < mListCount)
            mListScroll += NUM_ROWS;
    }
    else if (theId == GO_BUTTON_ID)
        mStage->SetState(PHASE_BLOG);
}

// Runs only while the tutorial flag is 0. On STEP_IDLE it shows page 1 sliding in from x -400 and
// creates the arrow off screen at x 1000.
void ItemSetupView::UpdateTutorial(Ovra::Graphics* g)
{
    TutorialWindow& aWindow = mTutorialWindows[0];
    if (mSetupStep == STEP_IDLE)
    {
        aWindow.mImage = mApp->mImageCache.GetImageByPath(paths::TUTORIAL_PAGE_1);
        aWindow.mX = -400;
        aWindow.mY = 250;
        aWindow.mTargetX = 0;
        DCapAnim aTemplate;
        Ovra::Image* anArrow = mApp->mImageCache.GetImageByPath(paths::TUTORIAL_ARROW);
        aTemplate.Init(anArrow, ARROW_CEL_WIDTH, anArrow ? anArrow->mHeight : 0, ARROW_CYCLE_MS, -1, false);
        mTutorialArrow = mSetupAnims.AddAnim(&aTemplate, ARROW_START_X, 0);
        mSetupStep = STEP_FIRST_PAGE;
    }
    else if (mSetupStep >= STEP_FIRST_PAGE && mSetupStep <= STEP_LAST_PAGE && aWindow.mX == 0 &&
             mTutorialAdvance == 1)
    {
        // The row is chosen by the step offset, so the steps from STEP_FIRST_PAGE to
        // STEP_LAST_PAGE must not outnumber the rows.
        const TutorialRow& aRow = TUTORIAL_ROWS[mSetupStep - STEP_FIRST_PAGE];
        if (aRow.mImage != nullptr)
        {
            aWindow.mImage = mApp->mImageCache.GetImageByPath(aRow.mImage);
            aWindow.mX = aRow.mX;
            aWindow.mTargetX = 0;
        }
        // The y is always applied, which is how the last row, having no picture, moves the kept
        // page out to y -900.
        aWindow.mY = aRow.mY;
        if (mTutorialArrow)
        {
            if (aRow.mArrowX >= 0)
                mTutorialArrow->mX = aRow.mArrowX;
            mTutorialArrow->mY = aRow.mArrowY;
            // About a quarter turn. A row without mTurned sets no transform, so after a turned row
            // the arrow stays turned.
            if (aRow.mTurned)
            {
                Ovra::Transform2D aTurn(true);
                aTurn.RotateRad(ARROW_TURN);
                mTutorialArrow->SetTransform(&aTurn.m[0][0]);
            }
        }
        mTutorialAdvance = 0;
        if (mSetupStep == STEP_LAST_PAGE)
        {
            // With the flag set, Draw stops calling this method, so the tutorial never runs again
            // for this profile.
            mApp->mUser->mTutorialShown[SETUP_TUTORIAL_FLAG] = 1;
            mSetupStep = STEP_IDLE;
        }
        else
            ++mSetupStep;
    }
    // Slides and draws the window on every call, including the frames that start or advance a
    // page.
    DrawSlidingWindows(g, mTutorialWindows, TUTORIAL_STEP, true);
}
} // namespace ViewManagement
