/*
 * Fills a paged grid with the profile's reward items whose mAvailable is false, combinable ones
 * first, and lets the player drop two of them into the first and second boxes. The pair is looked
 * up in a symmetric table built once from COMBINATIONS. The result box then shows the grid entry,
 * or a tinted picture when the result is not in the grid. Clicking the result box appends that
 * item to the grid, clears its mAvailable and plays a cel effect on its cell. While the profile's
 * opening mission state is zero, tutorial pages replace the page, and the go button steps through
 * them before setting the stage to PHASE_BLOG.
 */
#include "brisklet/views/ItemCombinationView.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSounds.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <algorithm>

namespace ViewManagement
{
namespace
{
namespace paths
{
// The image list is read twice: here every entry becomes a path constant, strips included.
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#define SCREEN_STRIP(FIELD, FILE, CEL_WIDTH, CELS, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/ItemCombinationImages.def"
constexpr const char* GO = "Artwork/btn_go.png";
constexpr const char* GO_OVER = "Artwork/btn_goa.png";
constexpr const char* GROW = "Artwork/fx/FX_growthup";
constexpr const char* LABEL_FORMAT = "Artwork/Sc/Sc00%d";
constexpr const char* TUTORIAL_PAGE_FORMAT = "Artwork/tutorial/ItemCombination%02d";
} // namespace paths

namespace cels
{
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT)
// The second reading keeps only each strip's cel count, under the same field name.
#define SCREEN_STRIP(FIELD, FILE, CEL_WIDTH, CELS, HEIGHT) constexpr int FIELD = CELS;
#include "brisklet/views/ItemCombinationImages.def"
} // namespace cels

// Each pair once; the table holds it both ways round.
struct Combination
{
    int mFirst; // table indexes
    int mSecond;
    int mResult; // item number
};
// The first two values are table indexes and the third an item number: for example, indexes 0 and
// 1 give item 38. No pair repeats an index, so an item never combines with itself.
constexpr Combination COMBINATIONS[] = {
    {0, 1, 38},   {0, 2, 50},   {0, 6, 58},   {0, 9, 42},   {0, 11, 54},  {0, 16, 46},  {1, 4, 39},
    {1, 10, 40},  {1, 13, 41},  {2, 4, 51},   {2, 10, 52},  {2, 13, 53},  {3, 18, 26},  {4, 6, 59},
    {4, 9, 43},   {4, 11, 55},  {4, 16, 47},  {5, 26, 32},  {6, 10, 60},  {6, 13, 61},  {7, 20, 27},
    {9, 10, 44},  {9, 13, 45},  {10, 11, 56}, {10, 16, 48}, {11, 13, 57}, {12, 23, 28}, {13, 16, 49},
    {14, 26, 33}, {15, 22, 29}, {19, 26, 34}, {24, 26, 35}, {25, 26, 36},
};
// Items 31 and 37 take table indexes 25 and 26; items 0 to 24 are their own index.
constexpr int ITEM_AT_INDEX_25 = 31;
constexpr int ITEM_AT_INDEX_26 = 37;
constexpr int LAST_PLAIN_INDEX = 24;

// Grid: 20 cells a page, 5 by 4.
constexpr int CELLS_PER_PAGE = 20;
// Cell c of the drawn grid sits at column c % 5 and row c / 5, stepping 86 by 90 from (19, 80);
// cell 7 is at (191, 170).
constexpr int COLUMNS = 5;
constexpr int CELL_WIDTH = 86;
constexpr int CELL_HEIGHT = 90;
constexpr int GRID_X = 19;
constexpr int GRID_Y = 80;
// The hit test's own origin and row pitch, a little off the drawn grid; cell 20 (the next row's,
// or the next page's, first) counts.
constexpr int HIT_LEFT = 19;
constexpr int HIT_RIGHT = 454;
constexpr int HIT_TOP = 80;
constexpr int HIT_BOTTOM = 405;
constexpr int HIT_ORIGIN_X = 20;
constexpr int HIT_ORIGIN_Y = 90;
// For example, a click at (200, 200) gives row (200 - 90) / 81 = 1 and column (200 - 20) / 86 = 2,
// so cell 7. Clicks with y from 80 to 89 truncate toward zero into row 0, and x from 450 reaches
// column 5.
constexpr int HIT_ROW_PITCH = 81;
constexpr int HIT_LAST_CELL = 20;

// A box's hit area runs from (mX, mY) to (mHitRight, BOX_HIT_BOTTOM), all edges inclusive; its
// picture is centred in a grid-cell-sized area from (mX, mY).
struct Box
{
    int mX, mY;
    int mHitRight; // inclusive
};
constexpr Box FIRST_BOX = {170, 480, 257};
constexpr Box SECOND_BOX = {360, 480, 447};
constexpr Box RESULT_BOX = {590, 480, 687};
constexpr int BOX_HIT_BOTTOM = 565;

struct ItemLook
{
    float mScale;
    bool mCombinable;
};
// The scale is 0.9 by default, 0.8 for items 18, 25 and 30, and 0.5 for items 20 to 24 and 26 to
// 29. Only items 0 to 24, other than 8, 17 and 21, can be put in a box.
ItemLook LookOf(int theItem)
{
    float aScale = 0.9f;
    if (theItem == 18 || theItem == 25 || theItem == 30)
        aScale = 0.8f;
    else if ((theItem >= 20 && theItem <= 24) || (theItem >= 26 && theItem <= 29))
        aScale = 0.5f;
    const bool aCombinable = theItem <= LAST_PLAIN_INDEX && theItem != 8 && theItem != 17 && theItem != 21;
    return {aScale, aCombinable};
}

const Ovra::Color TEXT_COLOR(172, 65, 62, 255);
// Light grey at low alpha, laid over items that cannot be combined and over a result not yet in
// the grid.
const Ovra::Color NOT_COMBINABLE_TINT(200, 200, 200, 80);
constexpr int PAGE_NUMBER_X = 68;
constexpr int PAGE_NUMBER_Y = 505;
constexpr int MESSAGE_X = 510;
constexpr int MESSAGE_Y = 100;
constexpr int MESSAGE_PITCH = 20;
constexpr float LABEL_SCALE = 1.2f;
constexpr float LABEL_SCALE_X = 570.0f;
// The picked item's label is drawn 1.2 times larger about (570, 330).
constexpr float LABEL_SCALE_Y = 330.0f;
constexpr int SHOWN_LABEL_X = 550;
constexpr int SHOWN_LABEL_Y = 320;
// The combine effect starts 5 pixels above and to the left of its cell.
constexpr int EFFECT_INSET = 5;

constexpr int RIGHT_BUTTON_X = 90;
constexpr int LEFT_BUTTON_X = 30;
constexpr int PAGE_BUTTON_Y = 460;

// DrawCombineEffect turns this into int(0.0417 * 100) = 4, so the effect advances one cel every
// four application updates.
constexpr float COMBINE_FRAME_TIME = 0.5f / 12;
constexpr int GROW_CEL_WIDTH = 100;
constexpr int GROW_CYCLE_MS = 500;
constexpr int GROW_X = 630;
constexpr int GROW_Y = 50;
constexpr int HOW_TO_USE_X = 600;
constexpr int HOW_TO_USE_Y = 50;

constexpr int SOUND_EMPTY_BOXES = 11;
// The profile's second mission opens the page proper.
constexpr int OPENING_MISSION = 1;

bool InBox(const Box& theBox, int x, int y)
{
    // All four edges are inclusive; the bottom edge is shared by the three boxes.
    return x >= theBox.mX && x <= theBox.mHitRight && y >= theBox.mY && y <= BOX_HIT_BOTTOM;
}

int HeightOf(const Ovra::Image* theImage)
{
    return theImage ? theImage->mHeight : 0;
}

// Centred in a box-sized cell, unscaled.
void DrawCentred(Ovra::Graphics* g, Ovra::Image* theImage, int theCellX, int theCellY)
{
    // A missing picture draws nothing.
    if (theImage == nullptr)
        return;
    g->DrawImage(theImage, theCellX + (CELL_WIDTH - theImage->mWidth) / 2,
                 theCellY + (CELL_HEIGHT - theImage->mHeight) / 2);
}
} // namespace

// Built on first use and kept. Each listed pair is written both ways round, and every other cell
// stays 0, which LookUpCombination reads as no result.
const ItemCombinationView::CombinationTable& ItemCombinationView::GetCombinationTable()
{
    static const CombinationTable aTable = []
    {
        CombinationTable aCells{};
        for (const Combination& aPair : COMBINATIONS)
        {
            aCells[aPair.mFirst][aPair.mSecond] = aPair.mResult;
            aCells[aPair.mSecond][aPair.mFirst] = aPair.mResult;
        }
        return aCells;
    }();
    return aTable;
}

int ItemCombinationView::TableIndexOf(int theItem)
{
    // For example, 31 gives 25 and 12 gives 12, while 30 or a negative number gives -1.
    if (theItem == ITEM_AT_INDEX_25)
        return 25;
    if (theItem == ITEM_AT_INDEX_26)
        return 26;
    return theItem >= 0 && theItem <= LAST_PLAIN_INDEX ? theItem : -1;
}

ItemCombinationView::ItemCombinationView(StageManagement::Stage* theStage, Ovra::GameApp* theApp,
                                         Ovra::Board* theBoard)
    : StageView(theStage, theApp, theBoard), mCombineEffect(COMBINE_FRAME_TIME, nullptr)
{
    ImageCache& aCache = theApp->mImageCache;
    mBackgroundImage = aCache.GetImageByPath(paths::BACKGROUND);
    mPageBackground = aCache.GetImageByPath(paths::PAGE_BACKGROUND);
    mPageFont = Ovra::FONT_SHOW24;
    mGoImage = aCache.GetImageByPath(paths::GO);
    mGoOverImage = aCache.GetImageByPath(paths::GO_OVER);
    mSelectMarkImage = aCache.GetImageByPath(paths::SELECT_MARK);
    mRightImage = aCache.GetImageByPath(paths::RIGHT);
    mRightOverImage = aCache.GetImageByPath(paths::RIGHT_OVER);
    mLeftImage = aCache.GetImageByPath(paths::LEFT);
    mLeftOverImage = aCache.GetImageByPath(paths::LEFT_OVER);
    for (int i = 0; i < ::User::NUM_REWARD_ITEMS; ++i)
        mItemLabels[i] = aCache.GetImageByPath(Ovra::StrFormat(paths::LABEL_FORMAT, i + 1));
    for (int i = 0; i < NUM_TUTORIAL_PAGES; ++i)
        mTutorialPages[i] = aCache.GetImageByPath(Ovra::StrFormat(paths::TUTORIAL_PAGE_FORMAT, i + 1));
    mHowToUseImage = aCache.GetImageByPath(paths::HOW_TO_USE);

    // The profile may be missing here; entries then hold no item until Activate points them into
    // the profile.
    User* aUser = theApp->mUser;
    for (int i = 0; i < ::User::NUM_REWARD_ITEMS; ++i)
    {
        const ItemLook aLook = LookOf(i);
        mShopItems[i].mItem = aUser ? &aUser->mRewardItems[i] : nullptr;
        mShopItems[i].mScale = aLook.mScale;
        mShopItems[i].mCombinable = aLook.mCombinable;
    }

    mCombineEffect.mImage = aCache.GetImageByPath(paths::COMBINE_FX);
    if (mCombineEffect.mImage)
    {
        // The effect's picture is split into one row with as many cels as the image list gives it,
        // and DrawCombineEffect counts through them.
        mCombineEffect.mImage->mNumRows = 1;
        mCombineEffect.mImage->mNumCols = cels::COMBINE_FX;
    }
    // The template that Activate adds to mCombAnims in tutorial mode, with 100-pixel cels and a
    // 500 ms cycle.
    mGrowAnimTemplate.Init(aCache.GetImageByPath(paths::GROW), GROW_CEL_WIDTH, HeightOf(mMenuButtonImage),
                           GROW_CYCLE_MS, 1, true);
}

// The pictures stay with the image cache; the buttons and animations go with the members.
ItemCombinationView::~ItemCombinationView() = default;

bool ItemCombinationView::IsTutorialMode() const
{
    // Requires mApp->mUser. Each Activate restarts at page 0, so the tutorial replays on every
    // visit until the mission state changes.
    return mApp->mUser->mMissionStates[OPENING_MISSION] == 0 && mTutorialPage < NUM_TUTORIAL_PAGES;
}

void ItemCombinationView::Activate()
{
    // An Activate without a Deactivate since leaves no buttons behind.
    ReleaseButtons();
    const int aGoWidth = mGoImage ? mGoImage->mWidth : 0;
    const int aGoHeight = mGoImage ? mGoImage->mHeight : 0;
    // Placed by its bottom-right corner at (GO_RIGHT, GO_BOTTOM).
    mGoButton = AddButton(GO_BUTTON_ID, mGoImage, mGoOverImage, mGoOverImage, GO_RIGHT - aGoWidth,
                          GO_BOTTOM - aGoHeight, aGoWidth, aGoHeight);
    mRightButton = AddImageButton(RIGHT_BUTTON_ID, mRightImage, mRightOverImage, mRightOverImage, RIGHT_BUTTON_X,
                                  PAGE_BUTTON_Y);
    mLeftButton =
        AddImageButton(LEFT_BUTTON_ID, mLeftImage, mLeftOverImage, mLeftOverImage, LEFT_BUTTON_X, PAGE_BUTTON_Y);
    // Draw paints the arrows itself, last, and not at all on tutorial pages.
    mRightButton->mNoAutoDraw = true;
    mLeftButton->mNoAutoDraw = true;

    mPage = 0;
    mTutorialPage = 0;
    // -1 marks an empty box and no selection.
    mSelectedIndex = mFirstBox = mSecondBox = mResultBox = -1;
    // Nothing of an earlier visit shows on this one.
    mShownLabel = -1;
    mCombineEffect.mActive = false;
    if (mPageFont == nullptr)
        mPageFont = Ovra::FONT_SHOW24;

    // The profile may have been replaced (a new game, a deleted player) since the last visit.
    User* aUser = mApp->mUser;
    for (int i = 0; i < ::User::NUM_REWARD_ITEMS; ++i)
        mShopItems[i].mItem = &aUser->mRewardItems[i];
    mGrid.clear();
    // Two passes put every combinable entry before the others, each in profile order, so a grid
    // index is not an item number. Only entries with mAvailable false are listed.
    for (bool aCombinable : {true, false})
        for (Shop_Item& anEntry : mShopItems)
            if (anEntry.mCombinable == aCombinable && anEntry.mItem && !anEntry.mItem->mAvailable)
                mGrid.push_back(&anEntry);

    mCombAnims.Clear();
    // Clearing first keeps the list at a single grow animation however many times the page is
    // entered.
    if (IsTutorialMode())
        mCombAnims.AddAnim(&mGrowAnimTemplate, GROW_X, GROW_Y);
}

void ItemCombinationView::Deactivate()
{
    RemoveBoardWidgets();
    mGoButton = mRightButton = mLeftButton = nullptr;
}

RewardItem* ItemCombinationView::GridItem(int theIndex) const
{
    // So -1, the empty-box mark, reads as no item.
    if (theIndex < 0 || theIndex >= static_cast<int>(mGrid.size()))
        return nullptr;
    return mGrid[theIndex]->mItem;
}

void ItemCombinationView::Draw(Ovra::Graphics* g)
{
    if (IsTutorialMode())
    {
        // Tutorial pages show nothing of the grid, the boxes or the message.
        DrawTutorial(g);
        return;
    }
    g->DrawImage(mPageBackground, 0, 0);
    // The page background goes down at its own size, then mBackgroundImage is stretched to 800 by
    // 600 over it.
    g->DrawImageStretched(mBackgroundImage, 0, 0, 800, 600);
    DrawGrid(g);
    DrawBoxes(g);
    DrawMessage(g);
    if (mShownLabel >= 0 && mShownLabel < ::User::NUM_REWARD_ITEMS)
    {
        g->SetScale(LABEL_SCALE, LABEL_SCALE, LABEL_SCALE_X, LABEL_SCALE_Y);
        g->DrawImage(mItemLabels[mShownLabel], SHOWN_LABEL_X, SHOWN_LABEL_Y);
        // The scale is put back so that later drawing is unscaled.
        g->SetScale(1.0f, 1.0f, 0.0f, 0.0f);
    }
    DrawCombineEffect(g);
    // The arrows come last, over the effect.
    for (Ovra::ButtonWidget* aButton : {mRightButton, mLeftButton})
        if (aButton)
            aButton->DrawAtOwnPosition(g);
}

Ovra::Image* ItemCombinationView::GetBackdrop() const
{
    // Matches the first picture that Draw puts down in each mode.
    return IsTutorialMode() ? mTutorialPages[mTutorialPage] : mPageBackground;
}

void ItemCombinationView::DrawTutorial(Ovra::Graphics* g)
{
    g->DrawImage(mTutorialPages[mTutorialPage], 0, 0);
    // The how-to-use picture shows only while mCombAnims holds no animation.
    if (mCombAnims.mAnims.empty())
        g->DrawImage(mHowToUseImage, HOW_TO_USE_X, HOW_TO_USE_Y);
    mCombAnims.UpdateAndDraw(g, ANIM_ELAPSED);
}

void ItemCombinationView::DrawGrid(Ovra::Graphics* g)
{
    for (int c = 0; c < CELLS_PER_PAGE; ++c)
    {
        const int aCellX = GRID_X + CELL_WIDTH * (c % COLUMNS);
        const int aCellY = GRID_Y + CELL_HEIGHT * (c / COLUMNS);
        // Compared within the page, so the mark shows on the same cell of every page; in C++, -1 %
        // 20 is -1, so no selection draws no mark.
        if (mSelectedIndex % CELLS_PER_PAGE == c)
            g->DrawImage(mSelectMarkImage, aCellX, aCellY);
        const int n = mPage * CELLS_PER_PAGE + c;
        if (n >= static_cast<int>(mGrid.size()))
            continue;
        const Shop_Item& anEntry = *mGrid[n];
        Ovra::Image* anImage = anEntry.mItem ? anEntry.mItem->mImage : nullptr;
        if (anImage == nullptr)
            continue;
        const int aWidth = anImage->mWidth;
        const int aHeight = anImage->mHeight;
        const int x = aCellX + (CELL_WIDTH - aWidth) / 2;
        const int y = aCellY + (CELL_HEIGHT - aHeight) / 2;
        const float s = anEntry.mScale;
        if (!anEntry.mCombinable)
        {
            g->SetTintImages(true);
            g->SetColor(NOT_COMBINABLE_TINT);
        }
        // Centred in its cell, then shrunk about its centre: an 80 by 60 image at scale 0.5 moves
        // 20 right and 15 down and is drawn 40 by 30.
        g->DrawImageStretched(anImage, static_cast<int>(x + (1.0f - s) * aWidth * 0.5f),
                              static_cast<int>(y + (1.0f - s) * aHeight * 0.5f), static_cast<int>(s * aWidth),
                              static_cast<int>(s * aHeight));
        if (!anEntry.mCombinable)
        {
            // Tinting is switched off and the colour reset so that later images draw plain.
            g->SetTintImages(false);
            g->SetColor(Ovra::Color::White);
        }
    }
}

void ItemCombinationView::DrawBoxes(Ovra::Graphics* g)
{
    if (RewardItem* anItem = GridItem(mFirstBox))
        DrawCentred(g, anItem->mImage, FIRST_BOX.mX, FIRST_BOX.mY);
    if (RewardItem* anItem = GridItem(mSecondBox))
        DrawCentred(g, anItem->mImage, SECOND_BOX.mX, SECOND_BOX.mY);
    // mResultBox holds a grid index up to NOT_OWNED_RESULT. Above that, it holds NOT_OWNED_RESULT
    // plus an item number for a result not in the grid, drawn tinted from the profile's entry.
    if (mResultBox >= 0 && mResultBox <= NOT_OWNED_RESULT)
    {
        if (RewardItem* anItem = GridItem(mResultBox))
            DrawCentred(g, anItem->mImage, RESULT_BOX.mX, RESULT_BOX.mY);
    }
    else if (mResultBox > NOT_OWNED_RESULT && mResultBox < NOT_OWNED_RESULT + ::User::NUM_REWARD_ITEMS)
    {
        g->SetTintImages(true);
        g->SetColor(NOT_COMBINABLE_TINT);
        DrawCentred(g, mApp->mUser->mRewardItems[mResultBox - NOT_OWNED_RESULT].mImage, RESULT_BOX.mX,
                    RESULT_BOX.mY);
        g->SetTintImages(false);
        g->SetColor(Ovra::Color::White);
    }
}

void ItemCombinationView::DrawMessage(Ovra::Graphics* g)
{
    g->SetColor(TEXT_COLOR);
    g->SetFont(mPageFont);
    g->DrawString(Ovra::StrFormat("%d", mPage + 1), PAGE_NUMBER_X, PAGE_NUMBER_Y);

    static const std::vector<const char*> BOTH_EMPTY = {"Try to put a Item into", "the left blank Box."};
    static const std::vector<const char*> SECOND_EMPTY = {"Try to put a Item into ", "the other blank Box."};
    static const std::vector<const char*> NO_RESULT = {"Sorry, that is not the", "correct item!"};
    static const std::vector<const char*> NEW_RESULT = {"Left click on the ", "answer box, you can",
                                                        "unlock the new reward", "item."};
    static const std::vector<const char*> OWNED_RESULT = {"You already have made", "this item."};
    const std::vector<const char*>* aLines = &OWNED_RESULT;
    // Checked in order; with both boxes full and the result a grid index, the owned message stays.
    if (mFirstBox == -1 && mSecondBox == -1)
        aLines = &BOTH_EMPTY;
    else if (mFirstBox != -1 && mSecondBox == -1)
        aLines = &SECOND_EMPTY;
    else if (mFirstBox != -1 && mResultBox == -1)
        aLines = &NO_RESULT;
    else if (mFirstBox != -1 && mResultBox > NOT_OWNED_RESULT)
        aLines = &NEW_RESULT;
    // The page number used mPageFont; the message lines use the result font.
    g->SetFont(Ovra::FONT_RESULT_16);
    for (size_t k = 0; k < aLines->size(); ++k)
        g->DrawString((*aLines)[k], MESSAGE_X, MESSAGE_Y + MESSAGE_PITCH * static_cast<int>(k));
    g->SetColor(Ovra::Color::White);
}

void ItemCombinationView::DrawCombineEffect(Ovra::Graphics* g)
{
    CombineEffect& anEffect = mCombineEffect;
    if (!anEffect.mActive)
        return;
    // An update count divisible by the step advances one cel; a step below 1 is raised to 1, so
    // then every update advances.
    const int aStep = std::max(1, static_cast<int>(anEffect.mFrameTime * 100));
    if (mApp->mUpdateCount % aStep == 0)
        ++anEffect.mFrame;
    const int aCels =
        anEffect.mImage ? std::max(1, anEffect.mImage->mNumCols) * std::max(1, anEffect.mImage->mNumRows) : 0;
    // Past the last cel, or at once when there is no picture, the effect stops, yet this call
    // still draws cel 0 once.
    if (anEffect.mFrame >= aCels)
    {
        anEffect.mFrame = 0;
        anEffect.mActive = false;
    }
    g->DrawImageCel(anEffect.mImage, anEffect.mX, anEffect.mY, anEffect.mFrame);
}

void ItemCombinationView::MouseUp(int, int x, int y)
{
    // Every mouse-up hides the label; a grid pick shows it again.
    mShownLabel = -1;
    // The grid area is tested first; the boxes lie below it.
    if (x >= HIT_LEFT && x <= HIT_RIGHT && y >= HIT_TOP && y <= HIT_BOTTOM)
    {
        PickGridItem(x, y);
        return;
    }
    if (InBox(FIRST_BOX, x, y) || InBox(SECOND_BOX, x, y))
    {
        // A click on either source box empties all three boxes.
        mFirstBox = mSecondBox = mResultBox = -1;
        mApp->PlaySample(SOUND_EMPTY_BOXES);
    }
    else if (InBox(RESULT_BOX, x, y))
    {
        // The pair is looked up again; with theUnlock true, a result not yet in the grid is added
        // to it.
        const int aResult = LookUpCombination();
        mResultBox = aResult;
        if (aResult != -1)
            TakeResult(aResult, true);
    }
}

void ItemCombinationView::PickGridItem(int x, int y)
{
    const int c = ((y - HIT_ORIGIN_Y) / HIT_ROW_PITCH) * COLUMNS + (x - HIT_ORIGIN_X) / CELL_WIDTH;
    const int n = mPage * CELLS_PER_PAGE + c;
    // The hit area's bounds keep c from going negative; a cell past the last grid entry is
    // ignored.
    if (c > HIT_LAST_CELL || n >= static_cast<int>(mGrid.size()))
        return;
    const Shop_Item& anEntry = *mGrid[n];
    if (anEntry.mItem == nullptr)
        return;
    // The label shows for any entry, even one that cannot be put in a box.
    mShownLabel = anEntry.mItem->mId;
    if (!anEntry.mCombinable || anEntry.mItem->mAvailable)
        return;
    // Picking the same entry for both boxes is allowed but finds no result, as the table pairs no
    // index with itself.
    mSelectedIndex = n;
    if (mFirstBox == -1)
        mFirstBox = n;
    else
    {
        // An empty second box fills; a full one is replaced.
        mSecondBox = n;
        mResultBox = LookUpCombination();
        // Without unlock, the result only points at its grid entry or is marked as not owned.
        if (mResultBox != -1)
            TakeResult(mResultBox, false);
    }
    // The pick sound plays only when an entry went into a box.
    mApp->PlaySample(StageManagement::SOUND_PICK);
}

int ItemCombinationView::LookUpCombination() const
{
    const RewardItem* aFirst = GridItem(mFirstBox);
    const RewardItem* aSecond = GridItem(mSecondBox);
    // Returns -1 for an empty box, an item outside the table, or a pair with no entry.
    if (aFirst == nullptr || aSecond == nullptr)
        return -1;
    const int a = TableIndexOf(aFirst->mId);
    const int b = TableIndexOf(aSecond->mId);
    if (a < 0 || b < 0)
        return -1;
    const int aResult = GetCombinationTable()[a][b];
    return aResult == 0 ? -1 : aResult;
}

void ItemCombinationView::TakeResult(int theItem, bool theUnlock)
{
    // A result already in the grid only becomes the result box, so nothing is added twice.
    for (size_t i = 0; i < mGrid.size(); ++i)
        if (mGrid[i]->mItem && mGrid[i]->mItem->mId == theItem)
        {
            mResultBox = static_cast<int>(i);
            return;
        }
    if (!theUnlock)
    {
        // The encoding that DrawBoxes draws tinted, as a result not in the grid.
        mResultBox = theItem + NOT_OWNED_RESULT;
        return;
    }
    if (theItem < 0 || theItem >= ::User::NUM_REWARD_ITEMS)
        return;
    const int n = static_cast<int>(mGrid.size());
    mGrid.push_back(&mShopItems[theItem]);
    mResultBox = n;
    mApp->mUser->mRewardItems[theItem].mAvailable = false;
    // The page jumps to the new entry: with 23 entries before it, n is 23, the page is 1 and the
    // cell is 3, so the effect starts at (19 + 86 * 3 - 5, 80 - 5) = (272, 75).
    mPage = n / CELLS_PER_PAGE;
    const int aCell = n - CELLS_PER_PAGE * mPage;
    mCombineEffect.mActive = true;
    mCombineEffect.mFrame = 0;
    mCombineEffect.mX = GRID_X + CELL_WIDTH * (aCell % COLUMNS) - EFFECT_INSET;
    mCombineEffect.mY = GRID_Y + CELL_HEIGHT * (aCell / COLUMNS) - EFFECT_INSET;
}

void ItemCombinationView::ButtonClicked(int theId)
{
    switch (theId)
    {
    case RIGHT_BUTTON_ID:
        // Pages are clamped to 0 through NUM_PAGES - 1 whatever the grid holds, and the selection
        // mark is cleared.
        if (mPage < NUM_PAGES - 1)
            ++mPage;
        mSelectedIndex = -1;
        break;
    case LEFT_BUTTON_ID:
        if (mPage > 0)
            --mPage;
        mSelectedIndex = -1;
        break;
    case GO_BUTTON_ID:
        if (IsTutorialMode())
        {
            // On the last tutorial page the increment leaves tutorial mode, and the same click
            // falls through to PHASE_BLOG.
            if (++mTutorialPage < NUM_TUTORIAL_PAGES)
                break;
        }
        mStage->SetState(PHASE_BLOG);
        break;
    default:
        break;
    }
}
} // namespace ViewManagement
