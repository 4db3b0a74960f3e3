// The store set-up: what Activate builds from the profile, the buttons, the clock-paced
// presentation of new rewards, the hint pages, and placing and removing items.
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/shell/User.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/views/FXObject.h"
#include "brisklet/views/ItemSetupView.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace ovratest
{
namespace
{
using ViewManagement::ItemSetupView;

// Fixture for the store set-up view. Each test starts from a profile whose items are all owned and
// whose set-up hint flag is already set, so Activate finds no reward to present and opens no hint
// page unless a test changes that first.
class ItemSetupViewTest : public StageScreenTest
{
protected:
    ItemSetupView* mView = nullptr;

    void SetUp() override
    {
        StageScreenTest::SetUp();
        mView = mStage->mItemSetupView;
        // Marking this hint flag as shown keeps the hint pages from taking over the view; only the
        // hint-page test clears it before calling Show.
        TheUser().mTutorialShown[3] = 1;
        // Clearing every mAvailable flag means PickNextReward finds nothing due, so mNewRewards
        // starts empty and the buttons respond at once.
        OwnAll();
    }

    // Every item owned: nothing new to present.
    void OwnAll()
    {
        for (RewardItem& anItem : TheUser().mRewardItems)
            anItem.mAvailable = false;
    }

    void Show()
    {
        // State 5 activates the item set-up view, which is what runs Activate; the tests read
        // phase 5 as "still in set-up".
        mStage->SetState(5);
        MakeEndless(mView->mSetupParticles);
    }

    void DrawFrame()
    {
        mScreen.mCalls.clear();
        mView->Draw(mGraphics.get());
    }

    // The n-th item (in item order) of a kind.
    int ItemOfKind(int theKind, int n = 0)
    {
        for (const RewardItem& anItem : TheUser().mRewardItems)
            if (anItem.mKind == theKind && n-- == 0)
                return anItem.mId;
        return -1;
    }

    // Finds a floor item (kind 5) by its first parameter, which picks the spot it is placed on; -1
    // when no floor item carries that value.
    int FloorItem(int theParamA)
    {
        for (const RewardItem& anItem : TheUser().mRewardItems)
            if (anItem.mKind == 5 && anItem.mParamA == theParamA)
                return anItem.mId;
        return -1;
    }

    // Presses and releases the list row holding the item in its tab, releasing at (x, y).
    void PlaceItem(int theItem, int x = 0, int y = 0)
    {
        int aCategory = -1, aRow = -1;
        mView->FindItemCategory(theItem, &aCategory, &aRow);
        ASSERT_NE(aCategory, -1) << theItem;
        // Scrolling the item's row to the top lets one fixed press at (590, 140) hit it, since
        // that point falls in the first visible row, which is index 0.
        mView->mCategory = aCategory;
        // The list count must match the chosen tab, or the press would be tested against the
        // previous tab's length.
        mView->mListCount = static_cast<int>(mView->ListOf(aCategory)->size());
        mView->mListScroll = aRow;
        mView->MouseDown(590, 140, 1);
        ASSERT_EQ(mView->mSelectedRow, 0);
        // The release point decides the target: a point far from every cell lets the view pick the
        // slot itself, while a cell centre aims at that cell.
        mView->MouseUp(1, x, y);
    }

    Ovra::TPoint<int> CellCentre(int theCell)
    {
        const Ovra::TPoint<int> p = mView->PreviewPosition(theCell);
        // Adding 10 to both coordinates lands well inside a preview cell, which spans 48 by 39
        // pixels from its corner.
        return {p.mX + 10, p.mY + 10};
    }

    std::vector<std::pair<int, int>> Placed()
    {
        // Reduces the placed equipment to (item id, slot) pairs so whole lists compare in a single
        // expectation.
        std::vector<std::pair<int, int>> aPlaced;
        for (const SetupEquip& anEntry : TheUser().mPlacedEquipment)
            aPlaced.emplace_back(anEntry.mItemId, anEntry.mSlot);
        return aPlaced;
    }
};

// Activate must queue exactly the rewards PickNextReward yields in turn, mark each one
// unavailable, give the large items size 2, and build one list per tab in item order.
TEST_F(ItemSetupViewTest, ActivateSizesItemsQueuesRewardsAndBuildsTheLists)
{
    // The rewards due, worked out on the profile as Activate will find it.
    for (RewardItem& anItem : TheUser().mRewardItems)
        anItem.mAvailable = true;
    TheUser().mMissionStates[1] = 1;
    TheUser().mMissionStates[2] = 1;
    std::vector<int> aDue;
    // PickNextReward only stops returning an item once that item is marked unavailable, so each
    // pick clears its flag before the next call; this gives the expected queue in order.
    for (int k = TheUser().PickNextReward(); k >= 0; k = TheUser().PickNextReward())
    {
        aDue.push_back(k);
        TheUser().mRewardItems[k].mAvailable = false;
    }
    ASSERT_FALSE(aDue.empty());
    // Everything is set available again so Activate meets the same profile the expected queue was
    // worked out from.
    for (RewardItem& anItem : TheUser().mRewardItems)
        anItem.mAvailable = true;

    Show();
    EXPECT_EQ(mView->mNewRewards, aDue);
    for (int k : aDue)
        EXPECT_FALSE(TheUser().mRewardItems[k].mAvailable) << k;
    for (int i = 0; i < User::NUM_REWARD_ITEMS; ++i)
        EXPECT_EQ(TheUser().mRewardItems[i].mSize, i >= 26 && i <= 36 ? 2 : 1) << i;

    // Each tab kind is paired with the list Activate fills for it: kind 3 chairs, kind 1 beds,
    // kind 4 cages, kind 5 floor items.
    const std::pair<int, const std::vector<RewardItem*>*> aLists[] = {
        {3, &mView->mChairList}, {1, &mView->mBedList}, {4, &mView->mCageList}, {5, &mView->mFloorList}};
    for (const auto& [aKind, aList] : aLists)
    {
        std::vector<int> anExpected, anIds;
        for (const RewardItem& anItem : TheUser().mRewardItems)
            if (anItem.mKind == aKind)
                anExpected.push_back(anItem.mId);
        for (const RewardItem* anItem : *aList)
            anIds.push_back(anItem->mId);
        EXPECT_EQ(anIds, anExpected) << aKind;
    }
    // The bed tab (33) opens first, so the list count matches the bed list.
    EXPECT_EQ(mView->mCategory, 33);
    EXPECT_EQ(mView->mListCount, static_cast<int>(mView->mBedList.size()));
    EXPECT_FALSE(mView->mSetupParticles == nullptr);
}

// The tab buttons 32 to 35 and the scroll buttons 36 and 37 carry mNoAutoDraw because the view
// draws them itself; the go button and button 11 draw themselves.
TEST_F(ItemSetupViewTest, ButtonsSitWhereTheyBelongAndTheViewDrawsTabsAndScrolls)
{
    Show();
    EXPECT_FALSE(mView->mSetupParticles->mAdditive);
    using Place = std::tuple<int, int, int, bool>; // id, x, y, drawn by the view
    std::vector<Place> aPlaces;
    for (const Ovra::ButtonWidget* aButton : mView->GetMadeButtons())
        aPlaces.emplace_back(aButton->mId, aButton->mX, aButton->mY, aButton->mNoAutoDraw);
    const int w = mView->mGoImage->mWidth, h = mView->mGoImage->mHeight;
    // The go button (38) is anchored by its image size, so its top-left corner is 790 - width by
    // 590 - height and its far corner sits at (790, 590).
    EXPECT_EQ(aPlaces, (std::vector<Place>{{32, 535, 19, true},
                                           {33, 597, 19, true},
                                           {35, 663, 19, true},
                                           {34, 727, 19, true},
                                           {36, 635, 104, true},
                                           {37, 635, 543, true},
                                           {38, 790 - w, 590 - h, false},
                                           {11, 25, 520, false}}));
}

// Each case sets tab, list length and scroll, presses one button, and checks the click sound, the
// phase, the tab and the scroll.
TEST_F(ItemSetupViewTest, ButtonsSoundSelectScrollAndLeave)
{
    struct Case
    {
        int mCategory, mCount, mScroll; // before
        int mButton;
        int mExpCategory, mExpScroll, mExpPhase;
    };
    // Scrolling moves by six rows. Up (36) clamps at 0, so 3 becomes 0 and 12 becomes 6. Down (37)
    // moves only while scroll + 6 stays below the count: 12 becomes 18, but 14 stays because 20 is
    // not below 20, and a six-row list never moves. Button 38 goes to phase 1 and button 11 to
    // phase 3.
    const Case aCases[] = {
        {33, 20, 0, 36, 33, 0, 5}, {33, 20, 3, 36, 33, 0, 5},   {33, 20, 12, 36, 33, 6, 5},
        {33, 20, 0, 37, 33, 6, 5}, {33, 20, 12, 37, 33, 18, 5}, {33, 20, 14, 37, 33, 14, 5},
        {33, 6, 0, 37, 33, 0, 5},  {33, 20, 6, 32, 32, 0, 5},   {33, 20, 6, 34, 34, 0, 5},
        {33, 20, 6, 35, 35, 0, 5}, {33, 20, 0, 38, 33, 0, 1},   {33, 20, 0, 11, 33, 0, 3},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.mButton) + " from " + std::to_string(c.mScroll));
        Show();
        mView->mCategory = c.mCategory;
        mView->mListCount = c.mCount;
        mView->mListScroll = c.mScroll;
        App().mPlayed.clear();
        mView->ButtonClicked(c.mButton);
        EXPECT_EQ(App().mPlayed, std::vector<int>{12});
        EXPECT_EQ(mStage->mPhase, c.mExpPhase);
        // Once the phase has changed the view has left set-up, so its tab and scroll are no longer
        // checked.
        if (c.mExpPhase != 5)
            continue;
        EXPECT_EQ(mView->mCategory, c.mExpCategory);
        EXPECT_EQ(mView->mListScroll, c.mExpScroll);
        // Tab buttons switch to the list of the same id and reset the scroll to 0, so the count
        // must follow the new list.
        if (c.mButton >= 32 && c.mButton <= 35)
        {
            EXPECT_EQ(mView->mListCount, static_cast<int>(mView->ListOf(c.mButton)->size()));
        }
    }
}

TEST_F(ItemSetupViewTest, ButtonsAreIgnoredWhileARewardOrAHintPageIsUp)
{
    // Step 1 is a reward being presented; steps 2 and 7 are the first and last hint pages. While
    // any of these is up, every button is silent and changes nothing.
    for (int aStep : {1, 2, 7})
    {
        SCOPED_TRACE(aStep);
        Show();
        mView->mSetupStep = aStep;
        App().mPlayed.clear();
        for (int anId : {11, 32, 36, 37, 38})
            mView->ButtonClicked(anId);
        EXPECT_TRUE(App().mPlayed.empty());
        EXPECT_EQ(mStage->mPhase, 5);
        EXPECT_EQ(mView->mCategory, 33);
    }
}

// Three queued rewards are each given 3001 ms of presentation. During each one the view keeps the
// reward's tab and row on top and pulses the item between owned and locked.
TEST_F(ItemSetupViewTest, NewRewardsArePresentedInTurnOnTheirOwnTabAndRow)
{
    Show();
    // The rewards come from three different tabs, so each one must switch the tab and scroll on
    // its own.
    const int aRewards[] = {ItemOfKind(1, 3), ItemOfKind(4, 1), ItemOfKind(3, 0)};
    mView->mNewRewards.assign(std::begin(aRewards), std::end(aRewards));
    const uint32_t aStart = mClock.TickCount();
    for (int r = 0; r < 3; ++r)
    {
        SCOPED_TRACE(r);
        const int k = aRewards[r];
        int aCategory = -1, aRow = -1;
        mView->FindItemCategory(k, &aCategory, &aRow);
        struct Moment
        {
            uint32_t mMs; // into this reward
            bool mSound;
            bool mGrey;
        };
        // In each 3001 ms window sound 46 plays on any Draw in the first 250 ms. The item is shown
        // locked from 750 to 999 ms and again at 2800, and owned at 1000 and 3000; the particle
        // burst follows the same pattern.
        for (const Moment& m :
             {Moment{0, true, false}, Moment{249, true, false}, Moment{250, false, false},
              Moment{749, false, false}, Moment{750, false, true}, Moment{999, false, true},
              Moment{1000, false, false}, Moment{2800, false, true}, Moment{3000, false, false}})
        {
            SCOPED_TRACE(m.mMs);
            // Reward r's window starts 3001 * r ms after the first, because the queue moves on
            // only once a full window has passed.
            mClock.SetTick(aStart + 3001 * r + m.mMs);
            App().mPlayed.clear();
            Mark(mView->mSetupParticles);
            DrawFrame();
            EXPECT_EQ(mView->mSetupStep, 1);
            EXPECT_EQ(mView->mCategory, aCategory);
            EXPECT_EQ(mView->mListScroll, aRow);
            EXPECT_EQ(App().mPlayed, m.mSound ? std::vector<int>{46} : std::vector<int>{});
            EXPECT_EQ(TheUser().mRewardItems[k].mAvailable, m.mGrey);
            const Burst anExpected = m.mGrey ? Burst{'s', 0, 0} : Burst{'f', 590, 160};
            EXPECT_EQ(Seen(mView->mSetupParticles), anExpected);
        }
        // At 3001 ms the reward is finished: the step returns to 0, the item stays owned, and the
        // queue shrinks by one.
        mClock.SetTick(aStart + 3001 * r + 3001);
        DrawFrame();
        EXPECT_EQ(mView->mSetupStep, 0);
        EXPECT_FALSE(TheUser().mRewardItems[k].mAvailable);
        EXPECT_EQ(mView->mNewRewards.size(), static_cast<size_t>(2 - r));
        App().mPlayed.clear();
        // Between rewards the step is 0, so a scroll button works again and plays its click.
        mView->ButtonClicked(36);
        EXPECT_EQ(App().mPlayed, std::vector<int>{12}) << "buttons work between rewards";
    }
}

// A reward that no tab lists is taken at once and leaves no list nor selected tab behind.
TEST_F(ItemSetupViewTest, RewardWithoutAListSkipsAtOnceAndSelectsNothing)
{
    Show();
    // Kind 0 has no tab list, so FindItemCategory finds no tab for it; the queued reward is then
    // dropped on the first Draw without a presentation step.
    const int k = ItemOfKind(0);
    ASSERT_GE(k, 0);
    mView->mNewRewards = {k};
    DrawFrame();
    EXPECT_TRUE(mView->mNewRewards.empty());
    EXPECT_EQ(mView->mSetupStep, 0);
    // Category -1 means no tab is selected, so no selected-tab image may appear in the frame and a
    // press on the list picks no row.
    EXPECT_EQ(mView->mCategory, -1);
    for (const ImageCall& aCall : mScreen.mCalls)
        for (const Ovra::Image* aTab : mView->mTabSelectedImages)
            EXPECT_NE(aCall.mSrcImage, aTab);
    mView->MouseDown(590, 140, 1);
    EXPECT_EQ(mView->mSelectedRow, -1);
    // A tab button brings back a normal list after the empty selection.
    mView->ButtonClicked(32);
    EXPECT_EQ(mView->mCategory, 32);
}

// Rows are 70 pixels apart from y = 130, with a 60 by 60 icon at x 560 and a label at x 620, 15
// pixels below the row top.
TEST_F(ItemSetupViewTest, RowsShowItemsGreyWhileLockedWithLabelsAndUsedMarks)
{
    Show();
    const std::vector<RewardItem*>& aBeds = mView->mBedList;
    ASSERT_GE(aBeds.size(), 2u);
    // Setting mAvailable marks an item not yet owned; the second bed must be drawn tinted.
    aBeds[1]->mAvailable = true;
    // Three placed entries give three used marks on the top line, drawn from x 490 leftward in
    // steps of 44.
    TheUser().mPlacedEquipment = {{1, 10001}, {2, 20000}, {3, 30000}};
    DrawFrame();
    auto aDrawsOf = [&](const Ovra::Image* theImage)
    {
        std::vector<ImageCall> aCalls;
        for (const ImageCall& aCall : mScreen.mCalls)
            if (aCall.mSrcImage == theImage)
                aCalls.push_back(aCall);
        return aCalls;
    };
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        std::vector<ImageCall> aCalls = aDrawsOf(aBeds[i]->mImage);
        ASSERT_FALSE(aCalls.empty());
        EXPECT_EQ(aCalls.back().mRect, Ovra::TRectangle<int>(560, 130 + 70 * i, 60, 60));
        // Locked beds get a green-grey tint of (80, 100, 80), while owned items draw in plain
        // white.
        EXPECT_EQ(aCalls.back().mColor, i == 1 ? Ovra::Color(80, 100, 80, 255) : Ovra::Color::White);
        std::vector<ImageCall> aLabels = aDrawsOf(mView->mItemLabels[aBeds[i]->mId]);
        ASSERT_EQ(aLabels.size(), 1u);
        EXPECT_EQ(aLabels[0].mX, 620);
        EXPECT_EQ(aLabels[0].mY, 145 + 70 * i);
    }
    std::vector<std::pair<int, int>> aMarks;
    for (const ImageCall& aCall : aDrawsOf(mView->mUsedImage))
        aMarks.emplace_back(static_cast<int>(aCall.mX), static_cast<int>(aCall.mY));
    EXPECT_EQ(aMarks, (std::vector<std::pair<int, int>>{{490, 99}, {446, 99}, {402, 99}}));
    // Drawing with a tint must not leave image tinting switched on for later drawing.
    EXPECT_FALSE(mGraphics->GetTintImages());

    // Another list: locked items are plain grey.
    mView->ButtonClicked(32);
    mView->mChairList[0]->mAvailable = true;
    DrawFrame();
    EXPECT_EQ(aDrawsOf(mView->mChairList[0]->mImage).back().mColor, Ovra::Color(80, 80, 80, 255));
}

// TryPlace admits a new slot only while the entries in use plus the item's size stay within five;
// filling a slot that already has an entry is accepted even with five in use, and item -1 is
// always refused.
TEST_F(ItemSetupViewTest, TryPlaceKeepsAtMostFiveSlotsCountingSizes)
{
    Show();
    struct Case
    {
        int mInUse;
        int mItem;
        int mSlot;
        bool mAccepted;
        size_t mEntriesAfter;
    };
    // Worked cases: four entries plus size-2 item 26 makes six, so it is refused; four plus a
    // size-1 item makes five and is taken. Slot 20001 is already used in the base list, so item 26
    // replaces that entry and the entry count stays the same.
    const Case aCases[] = {
        {4, 26, 30002, false, 4}, {4, 0, 30002, true, 5},  {3, 26, 30002, true, 4}, {3, 0, 30002, true, 4},
        {4, 26, 20001, true, 4},  {5, 26, 20001, true, 5}, {5, 0, 30002, false, 5}, {0, -1, 30002, false, 0},
    };
    // Every base entry holds a size-1 item in a different slot, so the first mInUse entries take
    // exactly mInUse units.
    const SetupEquip aBase[] = {{5, 20000}, {6, 20001}, {7, 10001}, {8, 40001}, {9, 50001}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.mInUse) + " " + std::to_string(c.mItem) + " " +
                     std::to_string(c.mSlot));
        TheUser().mPlacedEquipment.assign(aBase, aBase + c.mInUse);
        EXPECT_EQ(mView->TryPlace(c.mItem, c.mSlot), c.mAccepted);
        EXPECT_EQ(TheUser().mPlacedEquipment.size(), c.mEntriesAfter);
        if (c.mAccepted)
        {
            const auto it = std::find_if(TheUser().mPlacedEquipment.begin(), TheUser().mPlacedEquipment.end(),
                                         [&](const SetupEquip& e) { return e.mSlot == c.mSlot; });
            ASSERT_NE(it, TheUser().mPlacedEquipment.end());
            EXPECT_EQ(it->mItemId, c.mItem);
        }
    }
}

// Unplace matches on the slot alone: it erases the first entry for the slot even when the item id
// differs, and leaves later entries for the same slot alone.
TEST_F(ItemSetupViewTest, UnplaceErasesTheSlotsFirstEntryWhateverItsItem)
{
    Show();
    TheUser().mPlacedEquipment = {{4, 20000}, {5, 30000}, {6, 20000}};
    // An item id of -1 is refused, and nothing is erased.
    EXPECT_FALSE(mView->Unplace(-1, 20000));
    EXPECT_EQ(TheUser().mPlacedEquipment.size(), 3u);
    mView->Unplace(99, 20000);
    EXPECT_EQ(Placed(), (std::vector<std::pair<int, int>>{{5, 30000}, {6, 20000}}));
}

// Presses pick a visible row index, not a list index. Rows are 70-pixel bands from y 130 between x
// 560 and 620 inclusive; a press outside the six bands or the column keeps the previous choice.
TEST_F(ItemSetupViewTest, PressesSelectRowsOfTheShownList)
{
    Show();
    struct Case
    {
        int x, y, mCount, mScroll, mBefore, mSelected;
    };
    // With eight items scrolled by six, only two rows exist, so a press on the sixth band clears
    // the choice to -1 while the first band still selects 0.
    const Case aCases[] = {
        {590, 549, 20, 0, -1, 5}, {590, 550, 20, 0, 3, 3}, {560, 130, 20, 0, -1, 0}, {620, 199, 20, 0, -1, 0},
        {621, 200, 20, 0, 2, 2},  {559, 200, 20, 0, 2, 2}, {590, 480, 8, 6, 2, -1},  {590, 140, 8, 6, 2, 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        mView->mListCount = c.mCount;
        mView->mListScroll = c.mScroll;
        mView->mSelectedRow = c.mBefore;
        mView->MouseDown(c.x, c.y, 1);
        EXPECT_EQ(mView->mSelectedRow, c.mSelected);
    }
    mView->mSelectedRow = -1;
    // Step 1 blocks row picking while a reward is shown; step 3 is a hint page, which still allows
    // it.
    mView->mSetupStep = 1;
    mView->MouseDown(590, 140, 1);
    EXPECT_EQ(mView->mSelectedRow, -1) << "not while a reward is shown";
    mView->mSetupStep = 3;
    mView->MouseDown(590, 140, 1);
    EXPECT_EQ(mView->mSelectedRow, 0) << "a hint page still lets a row be picked";
}

// Placing a chair fills the chair spot held in mDecorationItem, plays sound 35 and starts five
// effects. The first effect is set 23 pixels left of and 35 pixels above the preview corner of the
// first chair slot.
TEST_F(ItemSetupViewTest, PlacingFillsTheSlotWithEffectsAndSound)
{
    Show();
    const int aChair = ItemOfKind(3, 0), aChair2 = ItemOfKind(3, 1);
    App().mPlayed.clear();
    PlaceItem(aChair);
    EXPECT_EQ(TheUser().mDecorationItem, aChair);
    EXPECT_EQ(App().mPlayed, std::vector<int>{35});
    ASSERT_EQ(mView->mFXObjects->mObjects.size(), 5u);
    const Ovra::FXObject* anEffect = mView->mFXObjects->mObjects[0];
    const Ovra::TPoint<int> p = mView->PreviewPosition(mStage->mChairSlots[0].mCell);
    EXPECT_EQ(anEffect->mX, p.mX - 23);
    EXPECT_EQ(anEffect->mY, p.mY - 35);
    // The effect image is a strip of 25 frames, so each frame is a twenty-fifth of its width.
    EXPECT_EQ(anEffect->mCelWidth, mView->mSetupFXImage->mWidth / 25);
    EXPECT_EQ(anEffect->mFrameCount, 25);
    PlaceItem(aChair2);
    EXPECT_EQ(TheUser().mDecorationItem, aChair2);
    // The second chair takes the same slot 10001, so the entry is replaced rather than a second
    // one added.
    EXPECT_EQ(Placed(), (std::vector<std::pair<int, int>>{{aChair2, 10001}})) << "replaced, no new entry";

    // Floor items go to the spot their first parameter names.
    const std::tuple<int, int32_t User::*, int> aSpots[] = {{5, &User::mDecorationBonusItem, 40001},
                                                            {6, &User::mPetCareItem, 50001},
                                                            {7, &User::mKeeperItem, 60001}};
    for (const auto& [aParam, aField, aSlot] : aSpots)
    {
        const int anItem = FloorItem(aParam);
        // Floor items whose first parameter has no match in this item set are skipped.
        if (anItem < 0)
            continue;
        PlaceItem(anItem);
        EXPECT_EQ(TheUser().*aField, anItem) << aParam;
        EXPECT_EQ(Placed().back(), std::make_pair(anItem, aSlot));
    }
    // The effects play their 25 frames once in about 100 Draws.
    for (int i = 0; i < 98; ++i)
        DrawFrame();
    EXPECT_FALSE(mView->mFXObjects->mObjects.empty());
    for (int i = 0; i < 4; ++i)
        DrawFrame();
    EXPECT_TRUE(mView->mFXObjects->mObjects.empty());
}

// A locked item (mAvailable set) is refused by the release: no slot changes, no entry is added and
// no sound plays.
TEST_F(ItemSetupViewTest, LockedItemsAreNeverPlaced)
{
    Show();
    const int aChair = ItemOfKind(3), aBed = ItemOfKind(1);
    TheUser().mRewardItems[aChair].mAvailable = true;
    TheUser().mRewardItems[aBed].mAvailable = true;
    App().mPlayed.clear();
    PlaceItem(aChair);
    PlaceItem(aBed);
    EXPECT_EQ(TheUser().mDecorationItem, 0);
    EXPECT_EQ(TheUser().mBedItems[0], 0);
    EXPECT_TRUE(TheUser().mPlacedEquipment.empty());
    EXPECT_TRUE(App().mPlayed.empty());
}

// A bed item released away from every bed goes into the first empty bed. Bed 0 is taken by item
// 40, so bed 1 receives it.
TEST_F(ItemSetupViewTest, BedItemsTakeTheFirstFreeBedThenAReleaseOnABedRemovesIt)
{
    Show();
    const int aBeds = mView->BedCount();
    ASSERT_GE(aBeds, 2);
    TheUser().mBedItems[0] = 40;
    TheUser().mPlacedEquipment = {{40, 20000}};
    const int anItem = ItemOfKind(1, 2);
    App().mPlayed.clear();
    PlaceItem(anItem, 700, 20); // released far from every bed
    EXPECT_EQ(TheUser().mBedItems[1], anItem);
    EXPECT_EQ(App().mPlayed, std::vector<int>{35});

    for (int b = 2; b < aBeds; ++b)
        TheUser().mBedItems[b] = 41;
    const Ovra::TPoint<int> aBedOne = CellCentre(mStage->mBedSlots[1].mCell);
    App().mPlayed.clear();
    PlaceItem(anItem, aBedOne.mX, aBedOne.mY);
    EXPECT_EQ(TheUser().mBedItems[1], 0) << "every bed full: the bed released on is cleared";
    EXPECT_EQ(App().mPlayed, std::vector<int>{11});
    // Clearing bed 1 also drops its entry, leaving only item 40's entry, and the row choice is
    // reset to -1.
    EXPECT_EQ(Placed(), (std::vector<std::pair<int, int>>{{40, 20000}}));
    EXPECT_EQ(mView->mSelectedRow, -1);
}

// A release with no row chosen empties the item under the point and plays sound 11; a second
// release on the now-empty cell plays nothing.
TEST_F(ItemSetupViewTest, ReleasesWithNothingPickedRemoveWhatTheCellHolds)
{
    Show();
    const Ovra::TPoint<int> aChair = CellCentre(mStage->mChairSlots[2].mCell);
    const Ovra::TPoint<int> aSpotC = CellCentre(mStage->mKeeperItemSlot.mCell);
    const Ovra::TPoint<int> aCage = CellCentre(mStage->mCageSlots[1].mCell);
    TheUser().mDecorationItem = 12;
    TheUser().mKeeperItem = 13;
    TheUser().mCageItems[1] = 14;
    TheUser().mPlacedEquipment = {{12, 10001}, {13, 60001}, {14, 30001}};

    App().mPlayed.clear();
    mView->MouseUp(1, aChair.mX, aChair.mY);
    EXPECT_EQ(TheUser().mDecorationItem, 0);
    mView->MouseUp(1, aChair.mX, aChair.mY);
    EXPECT_EQ(App().mPlayed, std::vector<int>{11}) << "a free cell is silent";
    mView->MouseUp(1, aCage.mX, aCage.mY);
    EXPECT_EQ(TheUser().mCageItems[1], 0);

    // Spot C keeps its item while a bed item that found no bed is released on it.
    for (int32_t& aBed : TheUser().mBedItems)
        aBed = 41;
    const int aBedItem = ItemOfKind(1);
    PlaceItem(aBedItem, aSpotC.mX, aSpotC.mY);
    EXPECT_EQ(TheUser().mKeeperItem, 13);
    // A plain release afterwards removes the keeper item, and with it the last placed entry.
    mView->MouseUp(1, aSpotC.mX, aSpotC.mY);
    EXPECT_EQ(TheUser().mKeeperItem, 0);
    EXPECT_TRUE(TheUser().mPlacedEquipment.empty());
}

// The preview shows the floor grid scaled from 800 by 600 down to 480 by 360 and moved to (45,
// 150). A cell is hit from its corner up to width and height inclusive, so 48 pixels right still
// hits while 49 does not.
TEST_F(ItemSetupViewTest, PreviewCellsAreTheFloorReduced)
{
    Show();
    const FloorGrid* aGrid = mView->GetFloorGrid();
    ASSERT_EQ(aGrid->mCellWidth * 480 / 800, 48);
    ASSERT_EQ(aGrid->mCellHeight * 360 / 600, 39);
    const int aCell = mStage->mBedSlots[0].mCell;
    const RectangleCell& r = aGrid->mCells[aCell];
    const Ovra::TPoint<int> p = mView->PreviewPosition(aCell);
    EXPECT_EQ(p.mX, r.mX * 480 / 800 + 45);
    EXPECT_EQ(p.mY, r.mY * 360 / 600 + 150);
    EXPECT_TRUE(mView->PreviewHit(aCell, p.mX, p.mY));
    EXPECT_TRUE(mView->PreviewHit(aCell, p.mX + 48, p.mY + 39));
    EXPECT_FALSE(mView->PreviewHit(aCell, p.mX + 49, p.mY));
    EXPECT_FALSE(mView->PreviewHit(aCell, p.mX, p.mY - 1));
}

TEST_F(ItemSetupViewTest, BedsStopAtTheTenTheProfileHolds)
{
    Show();
    // The mission may ask for more beds than the profile holds, but BedCount is capped at the
    // profile's ten.
    mStage->mMission->NumberOfBed = 12;
    EXPECT_EQ(mView->BedCount(), 10);
    for (int32_t& aBed : TheUser().mBedItems)
        aBed = 41;
    const int anItem = ItemOfKind(1);
    // With all ten beds full and beds 10 and 11 not counted, the item finds no bed and nothing is
    // placed.
    PlaceItem(anItem, 700, 20);
    for (int32_t aBed : TheUser().mBedItems)
        EXPECT_EQ(aBed, 41);
    EXPECT_TRUE(TheUser().mPlacedEquipment.empty());
}

TEST_F(ItemSetupViewTest, HintPagesTurnOnlyWhenArrivedAndMarkThemselvesAfterTheSixth)
{
    // Clearing the flag makes Activate start the six hint pages, as steps 2 to 7.
    TheUser().mTutorialShown[3] = 0;
    Show();
    struct Page
    {
        const char* mImage;
        int mX, mY;
        int mArrowX, mArrowY;
        bool mTurned;
    };
    // Each page sets its image, start position and arrow; the last two pages show the arrow
    // transformed.
    const Page aPages[] = {
        {"Artwork/tutor/tut_setup1.png", -400, 250, 1000, 0, false},
        {"Artwork/tutor/tut_setup2.png", -420, 250, 590, 80, false},
        {"Artwork/tutor/tut_setup3.png", -400, 50, 260, 270, false},
        {"Artwork/tutor/tut_setup4.png", -400, 250, 423, 51, false},
        {"Artwork/tutor/tut_setup5.png", -400, 250, 480, 60, true},
        {"Artwork/tutor/tut_setup6.png", -400, 250, 627, 567, true},
    };
    ViewManagement::TutorialWindow& aWindow = mView->mTutorialWindows[0];
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const Page& p = aPages[i];
        DrawFrame();
        EXPECT_EQ(mView->mSetupStep, 2 + i);
        EXPECT_EQ(aWindow.mImage, mApp->mImageCache.GetImageByPath(p.mImage));
        // One Draw after a page opens, the window sits 4 pixels right of its listed start.
        EXPECT_EQ(aWindow.mX, p.mX + 4);
        EXPECT_EQ(aWindow.mY, p.mY);
        ASSERT_NE(mView->mTutorialArrow, nullptr);
        EXPECT_EQ(mView->mTutorialArrow->mX, p.mArrowX);
        EXPECT_EQ(mView->mTutorialArrow->mY, p.mArrowY);
        EXPECT_EQ(mView->mTutorialArrow->mUseTransform, p.mTurned);
        // A release or the go button before the window reaches x 0 neither turns the page nor
        // leaves set-up.
        mView->MouseUp(1, 300, 300); // too early
        mView->ButtonClicked(38);
        EXPECT_EQ(mStage->mPhase, 5);
        // The window slides over successive Draws and counts as arrived only once x reaches 0.
        while (aWindow.mX != 0)
            DrawFrame();
        EXPECT_EQ(mView->mSetupStep, 2 + i);
        // A press still picks a row; the release only turns the page.
        mView->MouseDown(590, 140, 1);
        EXPECT_EQ(mView->mSelectedRow, 0);
        // Once the window has arrived, this release turns the page instead of placing the chosen
        // row's item, so bed 0 stays empty.
        mView->MouseUp(1, 300, 300);
        EXPECT_EQ(TheUser().mBedItems[0], 0);
        EXPECT_EQ(TheUser().mTutorialShown[3], 0);
        // The choice is cleared so the next page starts without a row chosen.
        mView->mSelectedRow = -1;
    }
    DrawFrame();
    // The Draw after the sixth page sets the hint flag, returns the step to 0 and moves the window
    // and arrow off screen.
    EXPECT_EQ(TheUser().mTutorialShown[3], 1);
    EXPECT_EQ(mView->mSetupStep, 0);
    EXPECT_EQ(aWindow.mY, -900);
    EXPECT_EQ(mView->mTutorialArrow->mY, -527);
    ASSERT_EQ(mView->mSetupAnims.mAnims.size(), 1u) << "the arrow stays, off screen";
}

// A second Deactivate must find everything already released and do nothing, and the view must be
// able to open and draw again afterwards.
TEST_F(ItemSetupViewTest, DeactivatingTwiceReleasesEverythingOnce)
{
    Show();
    PlaceItem(ItemOfKind(3));
    mView->Deactivate();
    mView->Deactivate();
    EXPECT_EQ(mView->mFXObjects, nullptr);
    EXPECT_EQ(mView->mSetupParticles, nullptr);
    EXPECT_EQ(mView->mGoButton, nullptr);
    EXPECT_TRUE(mView->mBedList.empty());
    Show();
    DrawFrame();
}
} // namespace
} // namespace ovratest
