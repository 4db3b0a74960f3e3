// The shop floor's input on the England stage: picking up pet buyers and pets, selling a pet by
// dropping its buyer on it, moving a grown pet into a cage, fetch orders at the supply shelf,
// sending the keeper, and the bed menus that place a pet.
#include "tests/brisklet/stage/StageDayTestSupport.h"

#include "brisklet/stage/NPC.h"

using namespace ovratest;
using namespace StageManagement;

namespace
{
// Each test starts a play-phase day with no money, with customers only as the test adds them and a
// mission pet price of 500. That price is the base of the sale amounts checked below.
class StageInputTest : public StageDayFixture
{
protected:
    void SetUp() override
    {
        StageDayFixture::SetUp();
        // Money starts at 0, so any money after a drop is exactly what that sale earned.
        StartDay(0);
        // AddBuyer returns a reference into this vector. Reserving room for 8 keeps those
        // references valid while later buyers are pushed, because the vector does not reallocate
        // until it passes its capacity.
        mStage->mSpawner.mCustomers.reserve(8);
        TheMission().PetPrice = 500;
    }

    // A pet buyer waiting on the next chair for kind and breed.
    NPC& AddBuyer(int theKind, int theBreed, int thePatience = 10000, int theType = 1)
    {
        NPCSpawner& aSpawner = mStage->mSpawner;
        // The chair comes from the current customer count, so the first buyer added takes chair 0
        // and the second takes chair 1.
        int aChair = mStage->mCustomerChairList.GetChair(aSpawner.CustomerCount()).mCell;
        NPC aCustomer(-40, 185, 130, 182, 3, theType, 1, theKind, theBreed, aChair, Grid(), 0);
        // State 0 is the waiting state these tests expect a buyer to return to after a failed
        // drop.
        aCustomer.mState = 0;
        aCustomer.mPatience = thePatience;
        aSpawner.mCustomers.push_back(aCustomer);
        return aSpawner.mCustomers.back();
    }
    // The buyer dragged and released over theCell.
    void DropBuyerOn(NPC& theBuyer, int theCell, int theButton = 0)
    {
        // Hover 2 is the dragged mark that a press sets on a picked buyer, so the release below is
        // handled as the end of a drag.
        theBuyer.mHover = 2;
        mStage->mCustomerDragged = true;
        // The +5 offset puts the point just inside the cell's rectangle from its top-left corner.
        View().TrackMouse(Cell(theCell).mX + 5, Cell(theCell).mY + 5);
        mStage->ButtonPress(theButton);
    }
    // A cage for kind 1 holding up to theCapacity + 1 pets.
    PetHoldSlot& SetUpCage(int theCapacity, int theKind = 1)
    {
        constexpr int ITEM = 40;
        // The cage's kind is read from the reward item the slot names, so the item's mParamA
        // decides which pets it accepts.
        Player().mRewardItems[ITEM].mParamA = theKind;
        PetHoldSlot& aSlot = mStage->mHoldSlots[0];
        aSlot.mItemId = ITEM;
        aSlot.mCapacity = theCapacity;
        return aSlot;
    }
    void DropPetOnCage(Pet* thePet, int theButton = 0)
    {
        thePet->mHover = 2;
        mStage->mPetDragged = true;
        const RectangleCell& aCage = Cell(mStage->mHoldSlots[0].mCell);
        // MoveMouse moves twice so the hover sees this point. x + 40 lies inside the cage; the
        // capacity test shows x + 81 is already outside.
        MoveMouse(aCage.mX + 40, aCage.mY + 60);
        mStage->ButtonPress(theButton);
    }
    // Hover from the mouse over the station, by a play tick.
    void HoverStation(int theIndex)
    {
        const SupplyStation& aStation = mStage->mSupplyShelf.GetStation(theIndex);
        MoveMouse(aStation.mCenterX, aStation.mCenterY);
        // The keeper's previous state is restored next, so the click that follows meets a walking
        // keeper while the station keeps the hover set by this tick.
        TheKeeper().mState = Keeper::STATE_BED_MENU; // nothing but the hovers moves
        mStage->Update();
        TheKeeper().mState = Keeper::STATE_WALKING;
    }
};

TEST_F(StageInputTest, PressPicksAWaitingPetBuyerOrAGrownPetUnderTheMouse)
{
    // A type 0 buyer is skipped by the press even while hovered; only the type 1 buyer turns from
    // 1 to 2.
    NPC& aSupplyBuyer = AddBuyer(1, 1, 10000, 0);
    NPC& aBuyer = AddBuyer(1, 1);
    aSupplyBuyer.mHover = 1;
    aBuyer.mHover = 1;
    Pet* aPet = AddBedPet(0, 1, 1, 100);
    aPet->mHover = 1;
    mStage->MouseDown(10, 10, 1);
    EXPECT_EQ(aSupplyBuyer.mHover, 1);
    EXPECT_EQ(aBuyer.mHover, 2);
    EXPECT_TRUE(mStage->mCustomerDragged);
    // Sound 2 is the pick sound, played once for the single drag.
    EXPECT_EQ(Sounds(), std::vector<int>{2});
    EXPECT_EQ(aPet->mHover, 1); // one drag at a time
    EXPECT_FALSE(mStage->mPetDragged);

    struct Case
    {
        int mGrowth;
        bool mToilet;
        bool mChosenOnBed;
        bool mPicked;
    };
    // Only a fully grown pet with no toilet pending is picked. A supply buyer whose chosen cell is
    // bed 3's also blocks picking the pet on bed 0, while -1 means no choice.
    for (const Case& c : {Case{100, false, false, true}, Case{99, false, false, false},
                          Case{100, true, false, false}, Case{100, false, true, false}})
    {
        SCOPED_TRACE(testing::Message() << c.mGrowth << c.mToilet << c.mChosenOnBed);
        // Both drag flags are cleared each round so an earlier pick does not block this one.
        mStage->mCustomerDragged = false;
        mStage->mPetDragged = false;
        aBuyer.mHover = 0;
        aPet->mHover = 1;
        aPet->mGrowth = c.mGrowth;
        aPet->mToiletPending = c.mToilet;
        aSupplyBuyer.mChosenPetCell = c.mChosenOnBed ? mStage->mBedList.GetBed(3)->mCell : -1;
        mStage->MouseDown(10, 10, 1);
        EXPECT_EQ(aPet->mHover, c.mPicked ? 2 : 1);
        EXPECT_EQ(mStage->mPetDragged, c.mPicked);
    }
}

TEST_F(StageInputTest, ASaleIsPricedByPatienceAndMark)
{
    struct Case
    {
        int mPatience;
        bool mMarked;
        int mEarned;
    };
    // Traced from the cases: patience below 3000 pays 400 and 3000 through 24000 pays the price of
    // 500, so both bounds are inclusive, while 24001 pays 2000. The mark raises 400 to 1399 and
    // 500 to 1500.
    const Case aCases[] = {{2999, false, 400},   {3000, false, 500}, {24000, false, 500},
                           {24001, false, 2000}, {2999, true, 1399}, {10000, true, 1500}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.mPatience << " " << c.mMarked);
        // Pets, buyers, animations, effects and sounds are cleared so each case counts only its
        // own sale.
        mStage->mPetList.DeleteAll();
        mStage->mSpawner.ClearCustomers();
        View().mTopAnims.Clear();
        View().mFXList.clear();
        Sounds().clear();
        mStage->mMoney = 100;
        mStage->mDayIncome = 7;
        mStage->mDayPetsSold = 0;
        // A kind 3 pet is counted at index 2, which the sale raises from 4 to 5.
        Player().mPetsSold[2] = 4;
        Pet* aPet = AddBedPet(0, 3, 2, 100);
        if (c.mMarked)
            aPet->mMarkAnim = View().mTopAnims.AddAnim(&View().mBlessAnimTemplate, 0, 0);
        NPC& aBuyer = AddBuyer(3, 2, c.mPatience);
        DropBuyerOn(aBuyer, aPet->mCell);

        EXPECT_EQ(mStage->mMoney, 100 + c.mEarned);
        EXPECT_EQ(mStage->mDayIncome, 7 + c.mEarned);
        EXPECT_EQ(mStage->mDayPetsSold, 1);
        EXPECT_EQ(Player().mPetsSold[2], 5);
        // After a sale the buyer is in state 4 with its drag cleared, and the pet is in state 16.
        EXPECT_EQ(aBuyer.mState, 4);
        EXPECT_EQ(aBuyer.mHover, 0);
        EXPECT_EQ(aPet->mState, 16);
        EXPECT_FALSE(mStage->mCustomerDragged);
        EXPECT_EQ(Sounds(), std::vector<int>{32});
        ASSERT_EQ(View().mFXList.size(), 1u);
        const FX& anFX = View().mFXList[0];
        // Each sale adds one 128 by 160 effect of kind 6 at the pet's center, lasting 80 with 40
        // frames.
        EXPECT_EQ(std::tie(anFX.mWidth, anFX.mHeight, anFX.mCenterX, anFX.mCenterY, anFX.mDuration,
                           anFX.mFrameCount, anFX.mKind),
                  std::make_tuple(128, 160, aPet->mCenterX, aPet->mCenterY, 80, 40, 6));
        std::vector<int> aBars;
        // Cash bars are told apart from other top animations by their image and the row y = 35.
        // Three are expected, at x 700, 600 and 800, in that order.
        for (const DCapAnim* anAnim : View().mTopAnims.mAnims)
            if (anAnim->mImage == View().mAnimTemplates[ViewManagement::CASH_BAR_TEMPLATE].mImage &&
                anAnim->mY == 35)
                aBars.push_back(anAnim->mX);
        EXPECT_EQ(aBars, (std::vector<int>{700, 600, 800}));
    }
}

TEST_F(StageInputTest, SalesInARowFeedTheStreakAndTheEleventhRaisesTheComboCount)
{
    Pet* aPet = AddBedPet(0, 1, 1, 100);
    NPC& aBuyer = AddBuyer(1, 1);
    // Starting from another action kind with a streak of 6, the first sale resets the streak to 0
    // instead of extending it.
    mStage->mLastActionKind = 3;
    mStage->mStreakCount = 6;
    Player().mComboCount = 0;
    for (int aSale = 1; aSale <= 12; ++aSale)
    {
        // A sale leaves the buyer in state 4. Resetting it to waiting lets the same buyer buy
        // again.
        aBuyer.mState = 0;
        DropBuyerOn(aBuyer, aPet->mCell);
        EXPECT_EQ(mStage->mStreakCount, aSale - 1) << aSale;
        // Sale 11 leaves the streak at 10 and the combo count at 1; sale 12 gives 11 and 2.
        EXPECT_EQ(Player().mComboCount, std::max(0, aSale - 10)) << aSale;
    }
    EXPECT_EQ(mStage->mLastActionKind, 1);
}

TEST_F(StageInputTest, ABuyerDroppedOnNoMatchingPetWaitsAgain)
{
    NPC& aBuyer = AddBuyer(1, 2);
    // A hovered station is left in place to show that a failed drop does not fall through to a
    // fetch order.
    HoverStation(0);
    // No pets at all.
    Sounds().clear();
    DropBuyerOn(aBuyer, mStage->mBedList.GetBed(0)->mCell);
    // Sound 8 is the failed-drop sound, played here because there is no pet at all.
    EXPECT_EQ(Sounds(), std::vector<int>{8});
    EXPECT_EQ(aBuyer.mHover, 0);

    struct Case
    {
        int mBreed;
        int mGrowth;
        int mBed; // where the buyer is dropped
    };
    // Cell -1: the top-left floor cell, away from every bed.
    for (const Case& c : {Case{1, 100, 0}, Case{2, 99, 0}, Case{2, 100, -1}})
    {
        SCOPED_TRACE(testing::Message() << c.mBreed << " " << c.mGrowth << " " << c.mBed);
        mStage->mPetList.DeleteAll();
        Pet* aPet = AddBedPet(0, 1, c.mBreed, c.mGrowth);
        Sounds().clear();
        DropBuyerOn(aBuyer, c.mBed < 0 ? 0 : mStage->mBedList.GetBed(c.mBed)->mCell);
        EXPECT_EQ(Sounds(), std::vector<int>{8});
        EXPECT_EQ(aBuyer.mState, 0);
        EXPECT_EQ(aBuyer.mHover, 0);
        EXPECT_EQ(aPet->mState, 0);
        EXPECT_EQ(mStage->mMoney, 0);
        // The release ends there: the hovered station gives no order.
        EXPECT_EQ(TheKeeper().mOrder1, 0);
    }
}

TEST_F(StageInputTest, AGrownPetDroppedOnACageTakesTheLowestFreeSpot)
{
    struct Case
    {
        std::vector<int> mHeld; // spots of the pets already in the cage
        int mOwnSpot;
        int mSpot;
    };
    // The pet's own spot counts: an empty cage puts it in spot 1.
    const Case aCases[] = {{{}, 0, 1}, {{0, 2}, 0, 1}, {{1}, 0, 2}, {{0, 2}, 1, 3}, {{1, 2}, 3, 0}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.mHeld.size() << " own " << c.mOwnSpot);
        mStage->mPetList.DeleteAll();
        mStage->mHoldSlots[0].mPets.clear();
        PetHoldSlot& aSlot = SetUpCage(2);
        for (int aSpot : c.mHeld)
            AddCagedPet(aSpot);
        // These values are set only so the checks below can see that the move resets them to 0 and
        // 100.
        aSlot.mStartTime = 1234;
        aSlot.mPercentLeft = 20.0f;
        Bed* aBed = mStage->mBedList.GetBed(2);
        Pet* aPet = AddBedPet(2, 1, 1, 100);
        aPet->mCageSpot = c.mOwnSpot;
        aPet->mState = 5;
        // The grown animation is expected to follow the pet to its new center.
        aPet->mGrownAnim = View().mTopAnims.AddAnim(&View().mAnimTemplates[0], 1, 1);
        DropPetOnCage(aPet);

        const RectangleCell& aCage = Cell(aSlot.mCell);
        EXPECT_EQ(aSlot.mPets.back(), aPet);
        EXPECT_EQ(aPet->mCageSpot, c.mSpot);
        EXPECT_EQ(aPet->mCell, aSlot.mCell);
        EXPECT_FALSE(aPet->mOnBed);
        EXPECT_EQ(aPet->mState, 0);
        EXPECT_EQ(aPet->mHover, 0);
        EXPECT_EQ(aPet->mCenterX, aCage.mX + 40);
        // Spot 1 sits at mY + 33 and each higher spot is 40 above it. Spot 3 gives mY - 47 and
        // spot 0 gives mY + 73.
        EXPECT_EQ(aPet->mCenterY, aCage.mY + 33 - (c.mSpot - 1) * 40);
        EXPECT_EQ(std::tie(aPet->mGrownAnim->mX, aPet->mGrownAnim->mY),
                  std::tie(aPet->mCenterX, aPet->mCenterY));
        EXPECT_EQ(aSlot.mStartTime, 0u);
        EXPECT_FLOAT_EQ(aSlot.mPercentLeft, 100.0f);
        EXPECT_EQ(aBed->mPet, nullptr);
        EXPECT_EQ(aBed->mMenuState, 0);
        EXPECT_FALSE(mStage->mPetDragged);
    }
}

TEST_F(StageInputTest, ACageTakesCapacityPlusOnePetsOfItsKindOnly)
{
    // Capacity 0 takes one pet: after the first pet, the second same-kind pet is turned away.
    PetHoldSlot& aSlot = SetUpCage(0);
    Pet* aFirst = AddBedPet(0, 1, 1, 100);
    Pet* aSecond = AddBedPet(1, 1, 1, 100);
    Pet* aWrongKind = AddBedPet(2, 2, 1, 100);
    // A release with another button still completes the drag.
    DropPetOnCage(aFirst, 1);
    DropPetOnCage(aSecond);
    // A kind 2 pet does not match the cage's kind 1 and stays on its bed.
    DropPetOnCage(aWrongKind);
    EXPECT_EQ(aSlot.mPets, std::vector<Pet*>{aFirst});
    for (int i : {1, 2})
    {
        Pet* aPet = mStage->mBedList.GetBed(i)->mPet;
        ASSERT_NE(aPet, nullptr) << i;
        EXPECT_TRUE(aPet->mOnBed) << i;
        EXPECT_EQ(aPet->mHover, 0) << i;
    }

    // Outside the cage's rectangle nothing moves.
    aSlot.mCapacity = 2;
    aSecond->mHover = 2;
    mStage->mPetDragged = true;
    const RectangleCell& aCage = Cell(aSlot.mCell);
    // One pixel past x + 80 misses the cage, but (x + 80, y - 66) is still inside it, so the
    // rectangle reaches above the cell's top.
    MoveMouse(aCage.mX + 81, aCage.mY + 10);
    mStage->ButtonPress(0);
    EXPECT_TRUE(aSecond->mOnBed);
    MoveMouse(aCage.mX + 80, aCage.mY - 66);
    aSecond->mHover = 2;
    mStage->mPetDragged = true;
    mStage->ButtonPress(0);
    EXPECT_FALSE(aSecond->mOnBed);
}

TEST_F(StageInputTest, StationClicksWriteFetchOrdersByTheHandsTable)
{
    struct Case
    {
        int mHand1, mHand2, mOrder1, mOrder2;
        int mWant1, mWant2;
    };
    // Station 1 is kind 2.
    const Case aCases[] = {
        {0, 0, 0, 0, 2, 0}, {0, 0, 5, 0, 5, 2}, {0, 0, 0, 5, 2, 5}, {0, 0, 5, 6, 5, 6},
        {1, 0, 5, 6, 5, 2}, {0, 1, 5, 6, 2, 6}, {1, 1, 5, 6, 5, 6}, {1, 0, 0, 0, 0, 2},
    };
    // A station click queues the keeper toward item table 1's access cell.
    const int aTableCell = mStage->mItemTableList.GetTable(1).mAccessCell;
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.mHand1 << c.mHand2 << c.mOrder1 << c.mOrder2);
        HoverStation(1);
        ::Keeper& k = TheKeeper();
        std::tie(k.mHand1, k.mHand2, k.mOrder1, k.mOrder2) =
            std::tie(c.mHand1, c.mHand2, c.mOrder1, c.mOrder2);
        k.mTargets.clear();
        Sounds().clear();
        mStage->ButtonPress(0);
        EXPECT_EQ(std::tie(k.mOrder1, k.mOrder2), std::tie(c.mWant1, c.mWant2));
        // The second press plays only the pick sound and does not queue the table again.
        EXPECT_EQ(Sounds(), (std::vector<int>{2, 24})); // the pick, then the keeper's step
        mStage->ButtonPress(0);
        EXPECT_EQ(Sounds(), (std::vector<int>{2, 24, 2}));
        EXPECT_EQ(k.mTargets, std::vector<int>{aTableCell}); // queued once
    }

    // With the first hand full the last station clicked wins.
    TheKeeper().mHand1 = 3;
    TheKeeper().mHand2 = 0;
    for (int aStation : {0, 2})
    {
        HoverStation(aStation);
        mStage->ButtonPress(0);
    }
    EXPECT_EQ(TheKeeper().mOrder2, 3);
}

TEST_F(StageInputTest, FloorClicksSendTheKeeperToObjectsButNotToBuyersChairsOrTables)
{
    TheKeeper().mState = Keeper::STATE_WALKING;
    Bed* aBed = mStage->mBedList.GetBed(0);
    auto ClickCell = [&](int theCell)
    {
        MoveMouse(Cell(theCell).mCenterX, Cell(theCell).mCenterY);
        mStage->ButtonPress(0);
    };
    ClickCell(aBed->mCell);
    // The bed is clicked twice but is queued once, at its access cell, not its own cell.
    ClickCell(aBed->mCell);
    EXPECT_EQ(TheKeeper().mTargets, std::vector<int>{aBed->mAccessCell});
    EXPECT_TRUE(Cell(aBed->mCell).mVisitMark);

    AddBuyer(1, 1);
    const CustomerChair& aBuyersChair = mStage->mCustomerChairList.GetChair(0);
    // A chair with a buyer, an item table and bare floor each add no target, and the buyer's chair
    // gets no visit mark.
    ClickCell(aBuyersChair.mCell);
    ClickCell(mStage->mItemTableList.GetTable(0).mCell);
    ClickCell(0); // bare floor
    EXPECT_EQ(TheKeeper().mTargets, std::vector<int>{aBed->mAccessCell});
    EXPECT_FALSE(Cell(aBuyersChair.mCell).mVisitMark);

    // The trash and an empty chair are appended in click order after the bed.
    ClickCell(mStage->mTrashCell.mCell);
    ClickCell(mStage->mCustomerChairList.GetChair(1).mCell);
    EXPECT_EQ(TheKeeper().mTargets, (std::vector<int>{aBed->mAccessCell, mStage->mTrashCell.mAccessCell,
                                                      mStage->mCustomerChairList.GetChair(1).mAccessCell}));
}

// Each test opens bed 1's species menu with the keeper in the bed-menu state and both menu flags
// set.
class BedMenuTest : public StageInputTest
{
protected:
    Bed* mBed = nullptr;

    void SetUp() override
    {
        StageInputTest::SetUp();
        mBed = mStage->mBedList.GetBed(1);
        mStage->mTargetBed = mBed;
        TheKeeper().mState = Keeper::STATE_BED_MENU;
        mBed->mMenuState = 1;
        mStage->mSpeciesMenuShown = true;
        mStage->mAnimalMenuShown = true;
    }
    // theSpeciesHover needs at least one entry per species button.
    void Hover(std::vector<int> theSpeciesHover)
    {
        for (size_t i = 0; i < mBed->mSpeciesButtons.size(); ++i)
            mBed->mSpeciesButtons[i].mHover = theSpeciesHover[i];
    }
    void HoverAnimal(int theSpecies, int theBreedIndex)
    {
        // A breed index that no button has, such as -1, leaves every animal unhovered.
        for (SelectAnimalButton& anAnimal : mBed->mSpeciesButtons[theSpecies].mAnimalButtons)
            anAnimal.mHover = anAnimal.mBreedIndex == theBreedIndex ? 1 : 0;
    }
};

TEST_F(BedMenuTest, SpeciesThenAnimalPlacesAPetOfThatKind)
{
    Player().mMissionNumber = 12;
    TheMission().GrowRate = 9;
    // The default mission offers kind 1 only: species button 0, breeds 1 and 3.
    Hover({1, 0, 0, 0});
    mStage->ButtonPress(0);
    // Menu state 2 plus the species index is that species' animal menu; species 0 gives state 2.
    EXPECT_EQ(mBed->mMenuState, 2);
    EXPECT_EQ(Sounds(), std::vector<int>{54});

    HoverAnimal(0, 2);
    mStage->ButtonPress(0);
    ASSERT_EQ(mStage->mPetList.Count(), 1);
    Pet* aPet = mStage->mPetList.GetPet(0);
    // Breed index 2 yields a pet of breed 3, placed at the bed's cell, position and facing.
    EXPECT_EQ(
        std::make_tuple(aPet->mKind, aPet->mBreed, aPet->mCell, aPet->mCenterX, aPet->mCenterY, aPet->mSide),
        std::make_tuple(1, 3, mBed->mCell, mBed->mX, mBed->mY, mBed->mFacing));
    EXPECT_EQ(std::tie(aPet->mWidth, aPet->mHeight), std::make_tuple(80, 75));
    // The growth step is copied from the mission's GrowRate.
    EXPECT_EQ(aPet->mGrowthStep, 9);
    EXPECT_EQ(mBed->mPet, aPet);
    EXPECT_TRUE(mBed->mOccupied);
    EXPECT_EQ(mBed->mMenuState, 7);
    EXPECT_EQ(TheKeeper().mState, Keeper::STATE_IDLE);
    EXPECT_FALSE(mStage->mSpeciesMenuShown);
    EXPECT_FALSE(mStage->mAnimalMenuShown);
    EXPECT_EQ(Sounds(), (std::vector<int>{54, 54}));
}

TEST_F(BedMenuTest, PetCareItemsLowerThePatienceDrop)
{
    Player().mMissionNumber = 12; // L / 5 = 2
    struct Case
    {
        int mItem;
        int mSpecies;
        int mLess;
    };
    // Traced from the cases: item 34 lowers the drop by 6 for species 0 to 2 and by 3 for species
    // 3, and item 19 lowers it by 3 for both species tried.
    const Case aCases[] = {{0, 0, 0}, {34, 0, 6}, {34, 1, 6}, {34, 2, 6}, {34, 3, 3}, {19, 0, 3}, {19, 3, 3}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.mItem << " " << c.mSpecies);
        Player().mPetCareItem = c.mItem;
        mStage->mPetList.DeleteAll();
        TheKeeper().mState = Keeper::STATE_BED_MENU;
        // Each case reopens the animal menu for its species, since placing a pet closes the menu.
        mBed->mMenuState = 2 + c.mSpecies;
        HoverAnimal(c.mSpecies, 0);
        mStage->ButtonPress(0);
        ASSERT_EQ(mStage->mPetList.Count(), 1);
        // Species buttons 0 to 3 map to pet kinds 1, 4, 2 and 3.
        const int KINDS[4] = {1, 4, 2, 3};
        // The difference against a pet built directly with the same kind isolates the care item's
        // effect.
        Pet aPlain(0, KINDS[c.mSpecies], 0, 0, 0, 0, 80, 75, 12, 0);
        EXPECT_EQ(aPlain.mPatienceDrop - mStage->mPetList.GetPet(0)->mPatienceDrop, c.mLess);
    }
}

TEST_F(BedMenuTest, AClickOutsideClosesOrReturnsToTheSpeciesMenu)
{
    // Species menu: closed, the keeper free.
    Hover({0, 0, 0, 0});
    mStage->ButtonPress(0);
    EXPECT_EQ(mBed->mMenuState, 0);
    EXPECT_EQ(TheKeeper().mState, Keeper::STATE_IDLE);
    EXPECT_FALSE(mStage->mSpeciesMenuShown);
    // Closing the species menu plays no sound.
    EXPECT_TRUE(Sounds().empty());

    // A disabled button under the mouse opens nothing, but is still a click outside.
    TheKeeper().mState = Keeper::STATE_BED_MENU;
    mBed->mMenuState = 1;
    mBed->mSpeciesButtons[2].mDisabled = true;
    Hover({0, 0, 1, 0});
    mStage->ButtonPress(0);
    EXPECT_EQ(mBed->mMenuState, 0);

    struct Case
    {
        int mFixedKind;
        int mMenuState;
        int mKeeperState;
    };
    // From an animal menu, a click outside returns to the species menu only when the bed has no
    // fixed kind. With fixed kind 3 it closes and frees the keeper. Either way no pet is placed.
    for (const Case& c : {Case{0, 1, Keeper::STATE_BED_MENU}, Case{3, 0, Keeper::STATE_IDLE}})
    {
        SCOPED_TRACE(c.mFixedKind);
        TheKeeper().mState = Keeper::STATE_BED_MENU;
        mBed->mFixedKind = c.mFixedKind;
        mBed->mMenuState = 5;
        mStage->mAnimalMenuShown = true;
        HoverAnimal(3, -1);
        mStage->ButtonPress(0);
        EXPECT_EQ(mBed->mMenuState, c.mMenuState);
        EXPECT_EQ(TheKeeper().mState, c.mKeeperState);
        EXPECT_FALSE(mStage->mAnimalMenuShown);
        EXPECT_EQ(mStage->mPetList.Count(), 0);
    }
}
} // namespace
