// The tutorial's lessons played through the stage's own input: each step reached in order with
// its panels and pointers, the lessons' rewards and ends, and the steps that must wait when the
// shop is not as the script expects.
#include "tests/brisklet/stage/TutorStageTestSupport.h"

#include <cmath>

using namespace ovratest;
using namespace StageManagement;

namespace
{
// Plays the tutorial's four lessons through the same stage input a player uses, with
// TutorFixture's helpers for starting a lesson, updating, clicking points and cells, walking,
// feeding, caging and selling. Each test checks the step the script reaches, that step's panel and
// pointer positions, and the shop it sets up: pets in beds, customers' wishes, cage items and the
// mission's patience drain. Later tests force steps or empty beds to show that a step whose
// conditions fail waits instead of advancing, and that pointers deleted with their view are made
// anew by the next lesson. The tolerance compares the pointers' turn values as floats.
constexpr float TURN_EPSILON = 1e-4f;

class TutorStageTest : public TutorFixture
{
};

TEST_F(TutorStageTest, LessonOnePlacesFeedsAndSellsItsPet)
{
    // Lesson 1 reaches step 1 on its first update.
    StartLesson(1);
    Update();
    ASSERT_EQ(Step(), 1);
    ExpectPanel(0, "Artwork/tutor/Window1_1_1.png", 900, 120, 400);
    ExpectPointer(mStage->mPointer, 440, 350);
    EXPECT_FALSE(mStage->mPointer->mUseTransform);
    // The pointer is the view's only animation. It loops forever (-1) with a duration of 1000 and
    // stays after it finishes.
    ASSERT_EQ(View().mAnims.mAnims.size(), 1u);
    EXPECT_EQ(mStage->mPointer->mCelWidth, 73);
    EXPECT_EQ(mStage->mPointer->mDuration, 1000);
    EXPECT_EQ(mStage->mPointer->mLoops, -1);
    EXPECT_FALSE(mStage->mPointer->mRemoveWhenDone);

    // The keeper walks to bed 0 and its menu opens.
    ASSERT_TRUE(WalkToBedMenu(0));
    Update();
    ASSERT_EQ(Step(), 2);
    ExpectPanel(0, "Artwork/tutor/Window1_1_2.png", 900, 120, 400);
    EXPECT_EQ(mStage->mPointer->mY, 2500);

    // A click beside the menu's buttons leaves it open.
    ClickAt(20, 580);
    EXPECT_EQ(BedOf(0).mMenuState, 1);
    // The lessons offer kind 3, breed 3.
    ASSERT_TRUE(PlacePetByMenu(0, 3, 2));
    Update();
    ASSERT_EQ(Step(), 3);
    Pet* aPet = BedOf(0).mPet;
    ASSERT_NE(aPet, nullptr);
    ExpectPanel(0, "Artwork/tutor/Window1_2.png", 900, 16, 400);
    ExpectPointer(mStage->mPointer, 577, 483);
    // Placing the pet leaves one food on station 0 and puts the pet in state 3.
    EXPECT_EQ(mStage->mSupplyShelf.GetStation(0).mStock, 1);
    EXPECT_EQ(aPet->mState, 3);
    EXPECT_EQ(mStage->mClicked, 0);

    // Any press moves step 3 on.
    Ticks(3);
    // Ticks alone do not move step 3 on; the press at 700, 20 does.
    EXPECT_EQ(Step(), 3);
    ClickAt(700, 20);
    Update();
    ASSERT_EQ(Step(), 4);
    ExpectPanel(0, "Artwork/tutor/Window1_3.png", 900, 16, 400);

    // Food from station 0, then one feeding grows the pet.
    ASSERT_TRUE(FetchFood());
    // Fetching takes station 0's last food and marks the station taken.
    EXPECT_TRUE(mStage->mStationTaken);
    EXPECT_EQ(mStage->mSupplyShelf.GetStation(0).mStock, 0);
    ClickCell(BedOf(0).mCell);
    // Feeding runs over several updates, so the test waits for step 5 instead of one Update;
    // growth then stands at 100 or more.
    ASSERT_TRUE(UpdateUntil([&] { return Step() == 5; }));
    EXPECT_GE(aPet->mGrowth, 100);
    ExpectPanel(0, "Artwork/tutor/Window1_6.png", 900, 120, 400);
    // Panel 1 is sent to a target x of -400.
    EXPECT_EQ(View().mTutorialWindows[1].mTargetX, -400);
    EXPECT_EQ(mStage->mPointer->mY, 2500);
    // Step 5 spawns a single buyer of type 1 wanting kind 3, breed 3, seated on chair 0's cell.
    ASSERT_EQ(mStage->mSpawner.CustomerCount(), 1);
    const NPC& aBuyer = mStage->mSpawner.GetCustomer(0);
    EXPECT_EQ(std::make_tuple(aBuyer.mType, aBuyer.mWantedPetKind, aBuyer.mWantedBreed),
              std::make_tuple(1, 3, 3));
    EXPECT_EQ(aBuyer.mChairCell, mStage->mCustomerChairList.GetChair(0).mCell);

    // The buyer dropped on the grown pet takes it: sound 8 on the release, 46 for the sale.
    Sounds().clear();
    ASSERT_TRUE(SellTo(0, BedOf(0).mCell));
    EXPECT_EQ(Sounds(), (std::vector<int>{2, 8, 46}));
    EXPECT_EQ(mStage->mMoney, 500 * 4); // the price times a fresh buyer's patience factor
    // The lesson is marked shown only when step 6 is reached, not at the sale.
    EXPECT_EQ(Player().mTutorialShown[5], 0);
    ASSERT_TRUE(UpdateUntil([&] { return Step() == 6; }));
    ExpectPanel(0, "Artwork/tutor/Window1_8.png", 900, 120, 400);
    EXPECT_EQ(Player().mTutorialShown[5], 1);
}
} // namespace

namespace
{
TEST_F(TutorStageTest, LessonTwoLeavesCustomersAloneThenServesThemAtTheCounter)
{
    StartLesson(2);
    Update();
    ASSERT_EQ(Step(), 7);
    ExpectPanel(0, "Artwork/tutor/Window2_1.png", 900, 10, 400);
    ExpectPointer(mStage->mPointer, 365, 2000);
    // Lesson 2 starts with a patience drain of 6000, customers of type 4 and of type 1 (wanting
    // kind 3, breed 3), and three beds of grown kind 3, breed 4 pets with menu state 7.
    EXPECT_EQ(mStage->mMission->ClientPatientDropRate, 6000);
    ASSERT_EQ(mStage->mSpawner.CustomerCount(), 2);
    EXPECT_EQ(mStage->mSpawner.GetCustomer(0).mType, 4);
    EXPECT_EQ(std::make_tuple(mStage->mSpawner.GetCustomer(1).mType,
                              mStage->mSpawner.GetCustomer(1).mWantedPetKind,
                              mStage->mSpawner.GetCustomer(1).mWantedBreed),
              std::make_tuple(1, 3, 3));
    for (int b = 0; b < 3; ++b)
    {
        const Pet* aPet = BedOf(b).mPet;
        ASSERT_NE(aPet, nullptr);
        EXPECT_EQ(std::make_tuple(aPet->mKind, aPet->mBreed, aPet->mGrowth, BedOf(b).mMenuState),
                  std::make_tuple(3, 4, 100, 7));
    }

    // The second customer is held at 24000 before each day tick while both wait; the first drains.
    ASSERT_TRUE(UpdateUntil([&] { return mStage->mSpawner.GetCustomer(0).mState == 0; }));
    // The first customer's patience when it starts waiting, so that a drain of more than one step
    // can be shown below.
    const int aFirstStart = mStage->mSpawner.GetCustomer(0).mPatience;
    int aHeld = -1;
    // A drain step (a second of the clock) takes 6000 off, and the next update puts it back.
    for (int i = 0; i < 250; ++i)
    {
        Update();
        ASSERT_EQ(mStage->mSpawner.CustomerCount(), 2);
        const int aPatience = mStage->mSpawner.GetCustomer(1).mPatience;
        EXPECT_TRUE(aPatience == 24000 || aPatience == 24000 - 6000) << aPatience;
        // aHeld keeps the lowest patience seen, with -1 meaning none yet.
        aHeld = std::min(aHeld < 0 ? aPatience : aHeld, aPatience);
    }
    // Over 250 updates at least one drain step was seen, and none went below 18000, so the hold
    // restores the patience each time.
    EXPECT_EQ(aHeld, 24000 - 6000);
    EXPECT_LT(mStage->mSpawner.GetCustomer(0).mPatience, aFirstStart - 6000);

    // Left alone, both go.
    ASSERT_TRUE(UpdateUntil([&] { return Step() == 8; }, 20000));
    // Step 8 turns the drain off, and the one customer left is of type 4.
    EXPECT_EQ(mStage->mMission->ClientPatientDropRate, 0);
    ExpectPanel(0, "Artwork/tutor/Window2_2.png", 900, 10, 400);
    EXPECT_EQ(mStage->mPointer->mY, 20);
    ASSERT_EQ(mStage->mSpawner.CustomerCount(), 1);
    EXPECT_EQ(mStage->mSpawner.GetCustomer(0).mType, 4);

    // The keeper at the counter brings the counter panels in.
    ASSERT_TRUE(UpdateUntil([&] { return mStage->mSpawner.GetCustomer(0).mState == 0; }));
    // Clicking chair 0's cell sends the keeper to the counter; the panels are checked one update
    // after it starts attending.
    ClickCell(mStage->mCustomerChairList.GetChair(0).mCell);
    ASSERT_TRUE(UpdateUntil([&] { return TheKeeper().mState == ::Keeper::STATE_ATTENDING; }));
    Update();
    ExpectPanel(1, "Artwork/tutor/Window2_3.png", 1500, -1800, 400);
    ExpectPanel(0, "Artwork/tutor/Window2_3.png", 400, 10, 400);
    NPC& aCounted = mStage->mSpawner.GetCustomer(0);
    // Each press moves the counter service on, and the cap of 100 presses ends the loop if state 5
    // never changes.
    for (int i = 0; i < 100 && aCounted.mState == 5; ++i)
        mStage->ButtonPress(0);
    ASSERT_EQ(aCounted.mState, 7);
    // Paid after the customer's own delay, not the fixed 100 ticks.
    EXPECT_EQ(aCounted.mPayTime, aCounted.mTick + aCounted.mX / 4);

    ASSERT_TRUE(UpdateUntil([&] { return Step() == 9; }, 20000));
    ExpectPanel(0, "Artwork/tutor/Window2_4.png", 900, 10, 400);
    ExpectPanel(1, "Artwork/tutor/Window2_4.png", 1500, 180, 1500);
    EXPECT_EQ(mStage->mPointer->mY, 2000);
    // Step 9 turns the drain back on and brings a type 3 customer.
    EXPECT_EQ(mStage->mMission->ClientPatientDropRate, 6000);
    EXPECT_EQ(mStage->mSpawner.GetCustomer(0).mType, 3);

    // Steps 9 and 11 wait for the customer to give up; 10 and 12 for it to be served.
    struct Served
    {
        // For each step: the panel's expected second value, the pointer's y, the mission's drop
        // rate and the lone customer's type.
        int mStep;
        const char* mPanel;
        int mY;
        int mPointerY;
        int mDrain;
        int mType;
    };
    const Served aSteps[] = {{10, "Artwork/tutor/Window2_5.png", 10, 20, 0, 3},
                             {11, "Artwork/tutor/Window2_5_2.png", 30, 2000, 6000, 2},
                             {12, "Artwork/tutor/Window2_6.png", 10, 20, 0, 2}};
    for (const Served& s : aSteps)
    {
        SCOPED_TRACE(s.mStep);
        // Step 10 waits to be served, so the customer is served before the wait for 11; steps 10
        // and 12 come from a customer giving up.
        if (s.mStep == 11)
        {
            ASSERT_TRUE(ServeAtCounter(0));
        }
        ASSERT_TRUE(UpdateUntil([&] { return Step() == s.mStep; }, 30000));
        ExpectPanel(0, s.mPanel, 900, s.mY, 400);
        EXPECT_EQ(mStage->mPointer->mY, s.mPointerY);
        EXPECT_EQ(mStage->mMission->ClientPatientDropRate, s.mDrain);
        ASSERT_EQ(mStage->mSpawner.CustomerCount(), 1);
        EXPECT_EQ(mStage->mSpawner.GetCustomer(0).mType, s.mType);
        // With the drain off, every bed's menu stays at state 7.
        for (int b = 0; b < 3 && s.mDrain == 0; ++b)
            EXPECT_EQ(BedOf(b).mMenuState, 7);
    }
    EXPECT_EQ(Player().mTutorialShown[6], 0);
    // Serving at step 12 ends the lesson at 50000 money, sends the panel to y -1000 and marks
    // lesson 2 shown.
    ASSERT_TRUE(ServeAtCounter(0));
    ASSERT_TRUE(UpdateUntil([&] { return mStage->mMoney == 50000; }, 20000));
    EXPECT_EQ(Step(), 12);
    ExpectPanel(0, "Artwork/tutor/Window2_6.png", 900, -1000, 400);
    EXPECT_EQ(Player().mTutorialShown[6], 1);
    ExpectQuietDayEnd();

    // The last step keeps the money at 50000 in every phase while nobody is in the shop.
    mStage->SetState(7);
    // Any balance is put back to 50000 on the next Update, here in the summary phase 7.
    mStage->mMoney = 10;
    mStage->Update();
    EXPECT_EQ(mStage->mMoney, 50000);
}

TEST_F(TutorStageTest, LessonThreeFeedsGrowsAndCleansUp)
{
    StartLesson(3);
    Update();
    ASSERT_EQ(Step(), 13);
    ExpectPanel(0, "Artwork/tutor/Window3_1.png", 900, 300, 400);
    ExpectPointer(mStage->mPointer, 135, 150);
    // The turn is -2.3 here and 3.14 at step 14, each within TURN_EPSILON.
    EXPECT_NEAR(TurnOf(mStage->mPointer), -2.3f, TURN_EPSILON);

    ClickAt(700, 20);
    Update();
    ASSERT_EQ(Step(), 14);
    ExpectPanel(0, "Artwork/tutor/Window3_2.png", 900, 300, 400);
    ExpectPointer(mStage->mPointer, 400, 100);
    EXPECT_NEAR(TurnOf(mStage->mPointer), 3.14f, TURN_EPSILON);

    ClickAt(700, 20);
    Update();
    ASSERT_EQ(Step(), 15);
    ExpectPanel(0, "Artwork/tutor/Window3_3_1.png", 900, 30, 400);
    // Step 15 puts the pointer at x 3805. Each bed b holds a not-yet-grown pet of kind and breed b
    // + 1, and the two customers want kind 2, breed 2 and kind 1, breed 1.
    EXPECT_EQ(mStage->mPointer->mX, 3805);
    for (int b = 0; b < 3; ++b)
    {
        const Pet* aPet = BedOf(b).mPet;
        ASSERT_NE(aPet, nullptr);
        EXPECT_EQ(std::make_tuple(aPet->mKind, aPet->mBreed, BedOf(b).mMenuState),
                  std::make_tuple(b + 1, b + 1, 7));
        EXPECT_LT(aPet->mGrowth, 100);
    }
    ASSERT_EQ(mStage->mSpawner.CustomerCount(), 2);
    EXPECT_EQ(std::make_pair(mStage->mSpawner.GetCustomer(0).mWantedPetKind,
                             mStage->mSpawner.GetCustomer(0).mWantedBreed),
              std::make_pair(2, 2));
    EXPECT_EQ(std::make_pair(mStage->mSpawner.GetCustomer(1).mWantedPetKind,
                             mStage->mSpawner.GetCustomer(1).mWantedBreed),
              std::make_pair(1, 1));

    ClickAt(700, 20);
    Update();
    ASSERT_EQ(Step(), 16);
    ExpectPanel(0, "Artwork/tutor/Window3_4_1.png", 900, 30, 400);
    // Step 16 puts the pets of beds 0 and 1 in state 3 and stocks station 0 with two foods.
    EXPECT_EQ(BedOf(0).mPet->mState, 3);
    EXPECT_EQ(BedOf(1).mPet->mState, 3);
    EXPECT_EQ(mStage->mSupplyShelf.GetStation(0).mStock, 2);

    // Before step 18 the bin takes nothing.
    PutKeeperAtTrash();
    // Hand value 7 is what the mess becomes once picked up below. At the bin it stays in the hand,
    // and Count(6) stays 0.
    TheKeeper().mHand1 = 7;
    Ticks(3);
    EXPECT_EQ(TheKeeper().mHand1, 7);
    EXPECT_EQ(Count(6), 0);
    // The hand is emptied again so the food fetch below starts with both hands free.
    TheKeeper().mHand1 = 0;

    // Station 0 pressed while the keeper is free, once per hand.
    ASSERT_TRUE(FetchFood());
    EXPECT_EQ(Step(), 16);
    const SupplyStation& aStation = mStage->mSupplyShelf.GetStation(0);
    // A second press on station 0 fills the other hand, giving food 1 in both, and moves the
    // lesson to step 17.
    ClickAt(aStation.mCenterX, aStation.mCenterY);
    ASSERT_TRUE(UpdateUntil([&] { return Step() == 17; }));
    EXPECT_EQ(std::make_pair(TheKeeper().mHand1, TheKeeper().mHand2), std::make_pair(1, 1));
    ExpectPanel(0, "Artwork/tutor/Window3_4_1.png", 9000, 30, 4000);
    ExpectPointer(mStage->mPointer, 287, 300);
    EXPECT_NEAR(TurnOf(mStage->mPointer), 0.0f, TURN_EPSILON);
    // From step 17 the pointer is drawn with its transform, and the second pointer stands at 440,
    // 300.
    EXPECT_TRUE(mStage->mPointer->mUseTransform);
    ExpectPointer(mStage->mPointer2, 440, 300);

    // Each pet fed once grows.
    for (int b : {0, 1})
    {
        // Each feed waits for an idle keeper with no targets, so each click starts from a keeper
        // at rest.
        ASSERT_TRUE(UpdateUntil(
            [&] { return TheKeeper().mState == ::Keeper::STATE_IDLE && TheKeeper().mTargets.empty(); }));
        ClickCell(BedOf(b).mCell);
        // Feeding the second bed may already bring step 18, hence the second condition.
        ASSERT_TRUE(UpdateUntil([&] { return BedOf(b).mPet->mGrowth >= 100 || Step() == 18; }));
    }
    ASSERT_TRUE(UpdateUntil([&] { return Step() == 18; }));
    ExpectPanel(0, "Artwork/tutor/Window5_1_1.png", -400, 170, 0);
    EXPECT_EQ(mStage->mPointer->mX, 3000);
    ExpectPointer(mStage->mPointer2, 450, 100);
    // At step 18 bed 0's pet has a mess pending. The panel is at x -400 and the main pointer at x
    // 3000.
    Pet* aMessy = BedOf(0).mPet;
    EXPECT_TRUE(aMessy->mToiletPending);

    // The mess cleaned up, then thrown away at the bin.
    ASSERT_TRUE(UpdateUntil([&] { return aMessy->mState == 9; }));
    ASSERT_TRUE(UpdateUntil(
        [&] { return TheKeeper().mState == ::Keeper::STATE_IDLE && TheKeeper().mTargets.empty(); }));
    ClickCell(BedOf(0).mCell);
    ASSERT_TRUE(UpdateUntil([&] { return TheKeeper().mHand1 == 7 || TheKeeper().mHand2 == 7; }));
    EXPECT_FALSE(aMessy->mToiletPending);
    EXPECT_EQ(Step(), 18);
    ASSERT_TRUE(UpdateUntil(
        [&] { return TheKeeper().mState == ::Keeper::STATE_IDLE && TheKeeper().mTargets.empty(); }));
    Sounds().clear();
    // Throwing the mess in the bin moves the lesson to step 19 and Count(6) to 1.
    ClickCell(mStage->mTrashCell.mCell);
    ASSERT_TRUE(UpdateUntil([&] { return Step() == 19; }));
    EXPECT_EQ(Count(6), 1);
    ExpectPanel(0, "Artwork/tutor/Window5_1_2.png", 900, 30, 400);
    EXPECT_EQ(mStage->mPointer->mX, 3000);
    EXPECT_EQ(mStage->mPointer2->mY, 3000);

    // The grown pets go to their buyers.
    EXPECT_EQ(Player().mTutorialShown[7], 0);
    // Bed 1 is sold before bed 0. The lesson ends at 50000 money and is marked shown at index 7.
    ASSERT_TRUE(SellPetAt(BedOf(1).mCell));
    ASSERT_TRUE(SellPetAt(BedOf(0).mCell));
    ASSERT_TRUE(UpdateUntil([&] { return mStage->mMoney == 50000; }, 20000));
    EXPECT_EQ(Step(), 19);
    EXPECT_EQ(Player().mTutorialShown[7], 1);
    ExpectQuietDayEnd();
}
} // namespace

namespace
{
TEST_F(TutorStageTest, LessonFourCagesPetsAndSellsFromBedsAndCages)
{
    StartLesson(4);
    Update();
    ASSERT_EQ(Step(), 20);
    ExpectPanel(0, "Artwork/tutor/Window4_2_1.png", -400, 170, 0);
    ExpectPointer(mStage->mPointer, 4035, 370);
    // Lesson 4 puts cage items 3 and 23 in the two hold slots, each with the item's mParamB less 8
    // as capacity. The player's own cage items read 3 and 0 until step 22 gives cage 1 its 23.
    EXPECT_EQ(std::make_pair(mStage->mHoldSlots[0].mItemId, mStage->mHoldSlots[1].mItemId),
              std::make_pair(3, 23));
    EXPECT_EQ(mStage->mHoldSlots[0].mCapacity, Player().mRewardItems[3].mParamB - 8);
    EXPECT_EQ(mStage->mHoldSlots[1].mCapacity, Player().mRewardItems[23].mParamB - 8);
    EXPECT_EQ(std::make_pair(Player().mCageItems[0], Player().mCageItems[1]), std::make_pair(3, 0));
    // The beds hold grown pets: kind 1, breed 1 in bed 0 and kind 3, breed 2 in beds 1 and 2.
    const std::pair<int, int> aBedPets[3] = {{1, 1}, {3, 2}, {3, 2}};
    for (int b = 0; b < 3; ++b)
    {
        const Pet* aPet = BedOf(b).mPet;
        ASSERT_NE(aPet, nullptr);
        EXPECT_EQ(std::make_pair(aPet->mKind, aPet->mBreed), aBedPets[b]);
        EXPECT_EQ(aPet->mGrowth, 100);
    }

    ClickAt(700, 20);
    Update();
    ASSERT_EQ(Step(), 21);
    ExpectPointer(mStage->mPointer2, 600, 80);
    ExpectPointer(mStage->mPointer, 445, 340);
    ExpectPanel(0, "Artwork/tutor/Window4_3_1.png", -400, 170, 0);
    ASSERT_EQ(mStage->mSpawner.CustomerCount(), 3);
    const std::pair<int, int> aWishes[3] = {{2, 3}, {4, 4}, {2, 3}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::make_pair(mStage->mSpawner.GetCustomer(i).mWantedPetKind,
                                 mStage->mSpawner.GetCustomer(i).mWantedBreed),
                  aWishes[i]);

    // Bed 0's pet into cage 0, then the two of kind 3 into cage 1; no cage timer runs.
    Pet* aCaged[3] = {BedOf(0).mPet, BedOf(1).mPet, BedOf(2).mPet};
    // Caging bed 0's pet in cage 0 moves the lesson to step 22.
    ASSERT_TRUE(CagePet(aCaged[0], 0));
    Update();
    ASSERT_EQ(Step(), 22);
    ExpectPointer(mStage->mPointer2, 750, 240);
    EXPECT_NEAR(TurnOf(mStage->mPointer2), -2.3f, TURN_EPSILON);
    EXPECT_EQ(mStage->mPointer->mX, 4445);
    EXPECT_EQ(Player().mCageItems[1], 23);
    ExpectPanel(0, "Artwork/tutor/Window4_6_1.png", -400, 170, 0);
    // One kind-3 pet in cage 1 is not enough: step 23 waits for the second.
    ASSERT_TRUE(CagePet(aCaged[1], 1));
    Update();
    EXPECT_EQ(Step(), 22);
    ASSERT_TRUE(CagePet(aCaged[2], 1));
    Update();
    ASSERT_EQ(Step(), 23);
    EXPECT_EQ(mStage->mPointer2->mY, 4444);
    ExpectPanel(0, "Artwork/tutor/Window4_11_1.png", -400, 170, 0);
    // A start time of 0 on both slots shows that no cage timer began for the caged pets.
    EXPECT_EQ(mStage->mHoldSlots[0].mStartTime, 0u);
    EXPECT_EQ(mStage->mHoldSlots[1].mStartTime, 0u);

    // More than 300 day ticks.
    while (mStage->mDayTick - mStage->mStepTick <= 300)
    {
        ASSERT_EQ(Step(), 23);
        Update();
    }
    // The loop ends once the day has run more than 300 ticks past the step's start tick, and this
    // update moves the lesson to step 24.
    Update();
    ASSERT_EQ(Step(), 24);
    ExpectPanel(0, "Artwork/tutor/Window4_11_2.png", -400, 170, 0);

    // A pet placed by the menu (the last lesson offers kind 4, breed 4); the other beds get
    // grown pets of kind 2, breed 3.
    ASSERT_TRUE(WalkToBedMenu(0));
    ASSERT_TRUE(PlacePetByMenu(0, 4, 3));
    Update();
    ASSERT_EQ(Step(), 25);
    ExpectPanel(0, "Artwork/tutor/Window4_11_5.png", -400, 170, 0);
    for (int b = 0; b < 3; ++b)
    {
        const Pet* aPet = BedOf(b).mPet;
        ASSERT_NE(aPet, nullptr);
        EXPECT_EQ(std::make_tuple(aPet->mKind, aPet->mBreed, aPet->mGrowth),
                  b == 0 ? std::make_tuple(4, 4, 100) : std::make_tuple(2, 3, 100));
    }

    // The bed pets are sold in the order 1, 0, 2, after which step 26 points at both cages.
    for (int b : {1, 0, 2})
        ASSERT_TRUE(SellPetAt(BedOf(b).mCell)) << b;
    ASSERT_TRUE(UpdateUntil([&] { return Step() == 26; }));
    Update();
    ExpectPanel(0, "Artwork/tutor/Window4_11_9.png", 900, 400, 400); // the cages hold three
    ExpectPointer(mStage->mPointer2, 750, 240);
    ExpectPointer(mStage->mPointer, 600, 80);

    // The pointers hide as their cages empty.
    ASSERT_TRUE(SellPetAt(mStage->mHoldSlots[0].mCell));
    // Selling from cage 0 empties it. Its pointer goes to x 4445, while the second pointer still
    // marks cage 1 at x 750.
    ASSERT_TRUE(UpdateUntil([&] { return mStage->mHoldSlots[0].mPets.empty(); }));
    Update();
    EXPECT_EQ(mStage->mPointer->mX, 4445);
    EXPECT_EQ(mStage->mPointer2->mX, 750);
    ASSERT_TRUE(SellPetAt(mStage->mHoldSlots[1].mCell));
    ASSERT_TRUE(SellPetAt(mStage->mHoldSlots[1].mCell));
    // Two sales empty cage 1 and end the lesson at step 27 with 50000 money, the second pointer
    // moved to x 4445.
    ASSERT_TRUE(UpdateUntil([&] { return Step() == 27; }, 20000));
    EXPECT_EQ(mStage->mPointer2->mX, 4445);
    EXPECT_EQ(mStage->mMoney, 50000);
    ExpectQuietDayEnd();
}

TEST_F(TutorStageTest, TheTimeWarningPlaysFifteenAndTheResultKeepsThePlayersStock)
{
    StartLesson(1);
    Update();
    const int aLength = mStage->GetDayLength();
    mStage->mDayTick = aLength - aLength / 25; // 4 % left
    Sounds().clear();
    // The update at 4 % left plays sound 15 and nothing else.
    Update();
    EXPECT_EQ(Sounds(), std::vector<int>{15});
    // Reaching the full length ends the day quietly.
    mStage->mDayTick = aLength;
    Update();
    ExpectQuietDayEnd();

    // The result processed above the pass line: the shelf's stock is not the player's.
    Player().mSupplyStock1 = 7;
    mStage->mSupplyShelf.GetStation(0).mStock = 2;
    mStage->mMoney = 35000;
    mStage->mDayOver = 0;
    // Result state 3, with 35000 money and the day not over, sends the stage to summary phase 7
    // and clears the state. The player's stock stays at 7 instead of taking the shelf's 2.
    mStage->mResultState = 3;
    mStage->Update();
    EXPECT_EQ(Player().mSupplyStock1, 7);
    EXPECT_EQ(mStage->mPhase, 7);
    EXPECT_EQ(mStage->mResultState, 0);
}

TEST_F(TutorStageTest, AScriptedSpawnWithEveryChairTakenIsSkipped)
{
    StartLesson(4);
    Update();
    ASSERT_EQ(Step(), 20);
    // Three extra customers take chairs 0 to 2 before step 21's scripted spawns.
    for (int i = 0; i < 3; ++i)
    {
        const int aChair = mStage->mCustomerChairList.GetChair(i).mCell;
        mStage->mSpawner.mCustomers.emplace_back(-40, 185, 130, 182, 3, 0, 1, 1, 1, aChair, Grid(), 0);
    }
    ClickAt(700, 20);
    Update();
    ASSERT_EQ(Step(), 21);
    // Five customers, not six: only two of the three scripted spawns found a chair, 3 and 4, and
    // the third was skipped.
    ASSERT_EQ(mStage->mSpawner.CustomerCount(), 5);
    for (int i = 3; i < 5; ++i)
        EXPECT_EQ(mStage->mSpawner.GetCustomer(i).mChairCell, mStage->mCustomerChairList.GetChair(i).mCell);
    // Further ticks with every chair taken run without failing.
    Ticks(20);
}

TEST_F(TutorStageTest, AStepWhoseBedLostItsPetWaits)
{
    // Lesson 1, step 4: bed 0's pet has left.
    StartLesson(1);
    Update();
    // Step 4 is forced at the start of lesson 1, while bed 0 still has no pet, so the step waits.
    mStage->mTutorialStep = 4;
    Ticks(20);
    EXPECT_EQ(Step(), 4);

    // Lesson 3, step 15 (needs beds 0 and 1), and 17 and 18.
    StartLesson(3);
    Update();
    ClickAt(700, 20);
    Update();
    ClickAt(700, 20);
    Update();
    ASSERT_EQ(Step(), 15);
    Pet* aFirst = BedOf(0).mPet;
    // With bed 1 emptied, the press at step 15 does not advance, and bed 0's pet is not put in
    // state 3 as it is at step 16.
    BedOf(1).Clear();
    ClickAt(700, 20);
    Ticks(5);
    EXPECT_EQ(Step(), 15);
    EXPECT_NE(aFirst->mState, 3);
    // With bed 0 emptied too, steps 17 and 18, set directly, wait as well.
    BedOf(0).Clear();
    for (int aStep : {17, 18})
    {
        mStage->mTutorialStep = aStep;
        Ticks(5);
        EXPECT_EQ(Step(), aStep);
    }
}

TEST_F(TutorStageTest, LessonThreeOnFiveBedsGivesPetsToTheFirstFourOnly)
{
    // The second argument gives the lesson five beds. Step 15 then fills only beds 0 to 3 and
    // leaves bed 4 unoccupied.
    StartLesson(3, 5);
    Update();
    ClickAt(700, 20);
    Update();
    ClickAt(700, 20);
    Update();
    ASSERT_EQ(Step(), 15);
    EXPECT_EQ(mStage->mPetList.Count(), 4);
    for (int b = 0; b < 4; ++b)
        ASSERT_NE(BedOf(b).mPet, nullptr);
    EXPECT_FALSE(BedOf(4).mOccupied);
    Ticks(20);
}

TEST_F(TutorStageTest, LessonFourOnTwoBedsWaitsAtItsFirstStep)
{
    // On two beds lesson 4 never leaves step 0: whatever the ticks and presses, no pets are placed
    // and no pointer is made.
    StartLesson(4, 2);
    Ticks(10);
    ClickAt(700, 20);
    Ticks(10);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(mStage->mPetList.Count(), 0);
    EXPECT_EQ(mStage->mPointer, nullptr);
}

TEST_F(TutorStageTest, PointersDeletedWithTheViewAreSkippedAndTheNextLessonMakesNewOnes)
{
    StartLesson(3);
    Update();
    ASSERT_NE(mStage->mPointer, nullptr);
    // The view stops being current (the menu or the summary) while the lesson goes on.
    View().Deactivate();
    // Deactivating empties the view's animations, and the stage's pointer is nulled along with
    // them.
    EXPECT_TRUE(View().mAnims.mAnims.empty());
    EXPECT_EQ(mStage->mPointer, nullptr);
    // In phase 7 the lesson still advances, with three press-and-update rounds taking it from 13
    // to 16.
    mStage->SetState(7);
    for (int i = 0; i < 3; ++i)
    {
        mStage->ButtonPress(0);
        mStage->Update();
    }
    EXPECT_EQ(Step(), 16); // steps 14 and 15 moved and turned no pointer

    // A new lesson 3 makes a fresh pointer, the view's only animation, back at 135, 150.
    StartLesson(3);
    Update();
    ASSERT_NE(mStage->mPointer, nullptr);
    ASSERT_EQ(View().mAnims.mAnims.size(), 1u);
    EXPECT_EQ(View().mAnims.mAnims[0], mStage->mPointer);
    ExpectPointer(mStage->mPointer, 135, 150);
}
} // namespace

namespace
{
TEST_F(TutorStageTest, ABuyerDroppedOnAnotherPetClearsClickAllowedAndWaitsAgain)
{
    StartLesson(1);
    Update();
    // Step 5 is forced with a grown pet put by hand into bed 0, next to a buyer on chair 0 set
    // waiting (state 0), hovering and being dragged.
    mStage->mTutorialStep = 5;
    Bed& aBed = BedOf(0);
    Pet* aPet = mStage->mPetList.AddPet(aBed.mCell, aBed.mFacing, 2, 0, aBed.mX, aBed.mY, 80, 75, 0, 100);
    aPet->mGrowth = 100;
    aBed.mPet = aPet;
    aBed.mOccupied = true;
    aBed.mMenuState = 7;
    const int aChair = mStage->mCustomerChairList.GetChair(0).mCell;
    mStage->mSpawner.mCustomers.emplace_back(-40, 185, 130, 182, 3, 1, 1, 3, 3, aChair, Grid(), 0);
    NPC& aBuyer = mStage->mSpawner.GetCustomer(0);
    aBuyer.mState = 0;
    aBuyer.mHover = 2;
    mStage->mCustomerDragged = true;
    Sounds().clear();
    // The mouse is 5 pixels inside the bed's cell when the press drops the buyer there.
    MoveMouse(Cell(aBed.mCell).mX + 5, Cell(aBed.mCell).mY + 5);
    mStage->ButtonPress(0);
    // The drop plays only the release sound 8, with no sale. Clicks are blocked, hover and drag
    // are cleared, the buyer is back to waiting, and the press is counted in mClicked.
    EXPECT_EQ(Sounds(), std::vector<int>{8});
    EXPECT_FALSE(mStage->mClickAllowed);
    EXPECT_EQ(aBuyer.mHover, 0);
    EXPECT_EQ(aBuyer.mState, 0);
    EXPECT_FALSE(mStage->mCustomerDragged);
    EXPECT_EQ(mStage->mClicked, 1);

    // The next press allows clicks again; a shown result is acknowledged.
    mStage->mResultState = 1;
    // With result state 1 and 1500 elapsed since the day ended, the press moves the result to 2
    // and plays no further sound.
    View().mDayEndElapsed = 1500;
    mStage->ButtonPress(0);
    EXPECT_TRUE(mStage->mClickAllowed);
    EXPECT_EQ(mStage->mResultState, 2);
    EXPECT_EQ(Sounds(), std::vector<int>{8});
}
} // namespace
