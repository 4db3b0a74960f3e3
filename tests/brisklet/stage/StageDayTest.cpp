// The shop day on the England stage with its view: the play tick's day clock, warning and day
// end, the result sequence the view's drawing finishes, the freeze at a bed menu with the cage
// timers still running, the next day and the lost mission.
#include "tests/brisklet/stage/StageDayTestSupport.h"

#include "tests/ovraappframework/app/DemoStream.h"

#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/stage/Bed.h"
#include "ovraappframework/widgets/WidgetManager.h"

using namespace ovratest;
using namespace StageManagement;

namespace
{
// A 2000-tick day.
constexpr int DAY_SECONDS = 20;
// With TotalTimeInDay set to 20, the day lasts 2000 ticks, which is 100 ticks to a second.
constexpr int DAY_TICKS = 2000;

class StageDayTest : public StageDayFixture
{
protected:
    void SetUp() override
    {
        StageDayFixture::SetUp();
        // A pass line of 1000 and a bonus line of 5000, unless a test sets its own.
        TheMission().TotalTimeInDay = DAY_SECONDS;
        TheMission().PassLine = 1000;
        TheMission().BonusLine = 5000;
    }

    // Updates until the day ends; the tick it ended on, or -1 within theLimit.
    int RunToDayEnd(int theLimit = DAY_TICKS + 5)
    {
        // Returns the day tick at which mDayOver was first set, or -1 if the day has not ended
        // within theLimit updates (2005 by default).
        for (int i = 0; i < theLimit; ++i)
        {
            mStage->Update();
            if (mStage->mDayOver)
                return mStage->mDayTick;
        }
        return -1;
    }
};

TEST_F(StageDayTest, TheDayEndsByMoneyAndClock)
{
    struct Case
    {
        const char* mName;
        int mMoney;
        int mBonusLine;
        int mEndTick;
        int mSound;
        bool mGoal;
    };
    // Money above both lines ends the day on its first tick, while other amounts run the full 2000
    // ticks and end on tick 2001; the goal needs money above both lines, as the last two cases
    // show when the bonus line sits below the pass line.
    const Case aCases[] = {
        {"above both lines", 6000, 5000, 1, 15, true},
        {"above the pass line only", 1200, 5000, DAY_TICKS + 1, 15, true},
        {"at the pass line: passed, without the goal", 1000, 5000, DAY_TICKS + 1, 15, false},
        {"below the pass line", 999, 5000, DAY_TICKS + 1, 33, false},
        {"bonus line below the pass line, at the pass line", 1000, 200, DAY_TICKS + 1, 15, false},
        {"bonus line below the pass line, above it", 1001, 200, 1, 15, true},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        // Every case restarts the mission with no customers, so the money stays as StartDay set
        // it, and it clears the warning flag of the case before.
        mStage->StartMission(0);
        mStage->mSpawner.mMaxCustomers = 0;
        TheMission().BonusLine = c.mBonusLine;
        mStage->mTimeWarningGiven = 0;
        StartDay(c.mMoney);
        Sounds().clear();
        ASSERT_EQ(RunToDayEnd(), c.mEndTick);
        EXPECT_EQ(mStage->mResultState, 1);
        // The warning sound 34 only plays in a day that ran past its warning point, so a day ended
        // on tick 1 never hears it.
        EXPECT_EQ(Count(34), c.mEndTick > 1 ? 1 : 0);
        EXPECT_EQ(Count(15), c.mSound == 15 ? 1 : 0);
        EXPECT_EQ(Count(33), c.mSound == 33 ? 1 : 0);
        DCapAnimManager& aMiddle = View().mMiddleAnims;
        ASSERT_EQ(aMiddle.mAnims.size(), c.mGoal ? 1u : 0u);
        if (c.mGoal)
        {
            // The goal animation goes in the middle layer at 530, 50.
            EXPECT_EQ(aMiddle.mAnims[0]->mX, 530);
            EXPECT_EQ(aMiddle.mAnims[0]->mY, 50);
            EXPECT_EQ(aMiddle.mAnims[0]->mImage, View().mAnimTemplates[ViewManagement::GOAL_TEMPLATE].mImage);
        }
        // Cleared so that the next case's count of middle animations starts from zero.
        aMiddle.Clear();
        // Stopped until the result is acknowledged.
        const int aTick = mStage->mDayTick;
        mStage->Update();
        EXPECT_EQ(mStage->mDayTick, aTick);
    }
}

TEST_F(StageDayTest, TheWarningSoundsOncePerDayBelowFivePercentLeft)
{
    // Day 1 starts here; each pass of the loop starts the next day at its end.
    StartDay(0);
    for (int aDay = 1; aDay <= 2; ++aDay)
    {
        SCOPED_TRACE(aDay);
        Sounds().clear();
        // After 1900 ticks 100 of 2000 remain, exactly 5 percent, so there is no warning; on tick
        // 1901 only 99 remain, which is below it.
        Ticks(1900);
        EXPECT_EQ(Count(34), 0);
        mStage->Update();
        EXPECT_EQ(mStage->mDayTick, 1901);
        EXPECT_EQ(Count(34), 1);
        // Fifty more ticks do not repeat the warning within the same day.
        Ticks(50);
        EXPECT_EQ(Count(34), 1);
        // With three days in the mission, NextDay moves on to the next day instead of ending the
        // mission.
        TheMission().NumberOfDay = 3;
        mStage->NextDay();
        EXPECT_EQ(mStage->mTimeWarningGiven, 0);
        EXPECT_EQ(mStage->mDay, aDay + 1);
        EXPECT_EQ(mStage->mPhase, 1);
        StartDay(0);
    }
}

TEST_F(StageDayTest, ADayWithoutLengthEndsOnItsFirstTickWithoutWarning)
{
    // A day of zero or negative seconds ends on tick 1; with no money it fails (sound 33), and no
    // warning plays.
    for (int aSeconds : {0, -5})
    {
        mStage->StartMission(0);
        mStage->mSpawner.mMaxCustomers = 0;
        TheMission().TotalTimeInDay = aSeconds;
        TheMission().PassLine = 1000;
        TheMission().BonusLine = 5000;
        StartDay(0);
        Sounds().clear();
        EXPECT_EQ(RunToDayEnd(3), 1) << aSeconds;
        EXPECT_EQ(Sounds(), std::vector<int>{33}) << aSeconds;
    }
}

TEST_F(StageDayTest, DrawsFinishTheResultAndTheNextUpdateClosesTheDay)
{
    for (int aButton : {0, 1})
    {
        SCOPED_TRACE(aButton);
        mStage->StartMission(0);
        mStage->mSpawner.mMaxCustomers = 0;
        // 2000 in money is above the bonus line of 1500, so the day ends on tick 1 with a bonus
        // day earned.
        TheMission().BonusLine = 1500;
        Player().mBonusDays = 4;
        Player().mSupplyStock3 = 1;
        mStage->mSupplyShelf.GetStation(2).mStock = 17;
        StartDay(2000);
        // An effect and a top animation that closing the day must clear.
        View().AddFX(10, 10, 0, 0, 500, 1, 0, false, false, 0, 1);
        View().mTopAnims.AddAnim(&View().mAnimTemplates[ViewManagement::CASH_BAR_TEMPLATE], 700, 35);
        ASSERT_EQ(RunToDayEnd(), 1);
        // The first draw after the day ends starts the banner's clock at 0.
        Draw();
        ASSERT_EQ(View().mDayEndElapsed, 0);

        // 1499 ms of banner: a click does not acknowledge yet.
        for (int i = 0; i < 3; ++i)
        {
            // 500 + 500 + 499 brings the banner to 1499 ms.
            mClock.Advance(i < 2 ? 500 : 499);
            Draw();
        }
        ASSERT_EQ(View().mDayEndElapsed, 1499);
        // Pressing either button before 1500 ms leaves the result where it is, while the update
        // still moves the stage to phase 6.
        mStage->ButtonPress(aButton);
        EXPECT_EQ(mStage->mResultState, 1);
        mStage->Update();
        EXPECT_EQ(mStage->mPhase, 6);

        mClock.Advance(1);
        Draw();
        // At 1500 ms the press is accepted (result 2), but mDayOver stays set until the next draw
        // moves the result on to 3.
        mStage->ButtonPress(aButton);
        EXPECT_EQ(mStage->mResultState, 2);
        EXPECT_EQ(mStage->mDayOver, 1);
        mClock.Advance(10);
        Draw();
        EXPECT_EQ(mStage->mResultState, 3);
        EXPECT_EQ(mStage->mDayOver, 0);
        // The stock has not been copied yet; that waits for the update that closes the day.
        EXPECT_EQ(Player().mSupplyStock3, 1);

        mStage->Update();
        EXPECT_EQ(mStage->mPhase, 7);
        EXPECT_EQ(mStage->mResultState, 0);
        // Closing the day counts the bonus day (4 to 5) and copies shelf station 2's stock of 17
        // into mSupplyStock3.
        EXPECT_EQ(Player().mBonusDays, 5);
        EXPECT_EQ(Player().mSupplyStock3, 17);
        EXPECT_TRUE(View().mFXList.empty());
        EXPECT_TRUE(View().mTopAnims.mAnims.empty());
    }
}

TEST_F(StageDayTest, ClosingTheDayCopiesStockAtThePassLineAndCountsBonusDaysToFiveHundred)
{
    struct Case
    {
        int mMoney;
        int mBonusLine;
        int mBonusDays;
        bool mStockBack;
        int mBonusDaysAfter;
    };
    // Money at the pass line is enough to copy the stock, even though that same amount gives no
    // goal; money above the bonus line adds a bonus day, except at 500.
    const Case aCases[] = {
        {1000, 5000, 3, true, 3}, // at the pass line: not passed by the sound, yet the stock goes back
        {999, 5000, 3, false, 3}, // below
        {1000, 999, 3, true, 4},  // above the bonus line
        {1000, 999, 500, true, 500},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mMoney);
        // Sets the stage up as if the result had just been acknowledged, so a single Update closes
        // the day without playing it.
        mStage->mPhase = 6;
        mStage->mDayOver = 0;
        mStage->mResultState = 3;
        mStage->mDayTick = DAY_TICKS + 1;
        mStage->mMoney = c.mMoney;
        TheMission().BonusLine = c.mBonusLine;
        Player().mBonusDays = c.mBonusDays;
        Player().mSupplyStock6 = 2;
        // Station 5 feeds mSupplyStock6, and its value of -3 is copied as it is.
        mStage->mSupplyShelf.GetStation(5).mStock = -3;
        mStage->Update();
        EXPECT_EQ(mStage->mPhase, 7);
        EXPECT_EQ(Player().mSupplyStock6, c.mStockBack ? -3 : 2);
        EXPECT_EQ(Player().mBonusDays, c.mBonusDaysAfter);
    }
}

TEST_F(StageDayTest, ABedMenuFreezesTheDayWhileCageTimersRun)
{
    // Each caged pet gets 3000 ms before it leaves.
    TheMission().PetPatientDropRateInCage = 3000;
    StartDay(0);
    Pet* aFirst = AddCagedPet(0);
    Pet* aSecond = AddCagedPet(2);
    Player().mPetsLost = 7;
    mStage->mTargetBed = mStage->mBedList.GetBed(0);
    TheKeeper().mState = Keeper::STATE_BED_MENU;
    const int aKeeperX = TheKeeper().mX;

    mStage->Update(); // starts the cage's timer
    const int aTick = mStage->mDayTick;
    const int aSpawnTick = mStage->mSpawnTick;
    mClock.Advance(1500);
    mStage->Update();
    // 1500 ms of 3000 have gone, so half the cage's time is left.
    EXPECT_FLOAT_EQ(mStage->mHoldSlots[0].mPercentLeft, 50.0f);
    // 3001 ms in all is past the limit: the first pet leaves the cage and counts as lost, while
    // the day's clocks and the keeper stay where they were.
    mClock.Advance(1501);
    mStage->Update();
    EXPECT_EQ(aFirst->mState, 16);
    EXPECT_EQ(mStage->mHoldSlots[0].mPets, std::vector<Pet*>{aSecond});
    EXPECT_EQ(Player().mPetsLost, 8);
    EXPECT_EQ(mStage->mDayTick, aTick);
    EXPECT_EQ(mStage->mSpawnTick, aSpawnTick);
    EXPECT_EQ(TheKeeper().mX, aKeeperX);
    EXPECT_EQ(mStage->mPetList.Count(), 2); // nobody is removed while frozen

    // The next pet gets a full time of its own, from the next tick.
    mStage->Update();
    // The second pet's 3000 ms count from the update after the first one left: exactly 3000 ms
    // leaves 0 percent without sending it off, and one more ms does.
    mClock.Advance(3000);
    mStage->Update();
    EXPECT_EQ(aSecond->mState, 0);
    EXPECT_FLOAT_EQ(mStage->mHoldSlots[0].mPercentLeft, 0.0f);
    mClock.Advance(1);
    mStage->Update();
    EXPECT_EQ(aSecond->mState, 16);
    EXPECT_EQ(Player().mPetsLost, 9);

    // Free again: the day goes on and the leaving pets go.
    TheKeeper().mState = Keeper::STATE_IDLE;
    // Once the keeper is idle, the day tick moves on by one and both leaving pets are removed in
    // the same update.
    mStage->Update();
    EXPECT_EQ(mStage->mDayTick, aTick + 1);
    EXPECT_EQ(mStage->mPetList.Count(), 0);
}

TEST_F(StageDayTest, AtTheCounterOnlyTheAttendedCustomerMoves)
{
    StartDay(0);
    NPCSpawner& aSpawner = mStage->mSpawner;
    // Two type 2 customers on chairs 0 and 1; the second is in state 5, the one being attended.
    for (int i = 0; i < 2; ++i)
        aSpawner.mCustomers.emplace_back(-40, 185, 130, 182, 3, 2, 1, 1, 1,
                                         mStage->mCustomerChairList.GetChair(i).mCell, Grid(), 0);
    aSpawner.mCustomers[1].mState = 5;
    struct Case
    {
        int mKeeperState;
        int mAttendedTicks;
    };
    // While the keeper attends, only the attended customer's clock runs (3 ticks in 3 updates); at
    // a bed menu nothing moves; the day clock is stopped in both.
    for (const Case& c : {Case{Keeper::STATE_ATTENDING, 3}, Case{Keeper::STATE_BED_MENU, 0}})
    {
        SCOPED_TRACE(c.mKeeperState);
        TheKeeper().mState = c.mKeeperState;
        // A copy of the walking customer taken before the ticks, so its tick and position can be
        // compared afterwards.
        const NPC aWalker = aSpawner.mCustomers[0];
        const int anAttendedTick = aSpawner.mCustomers[1].mTick;
        const int aDayTick = mStage->mDayTick;
        Ticks(3);
        EXPECT_EQ(aSpawner.mCustomers[0].mTick, aWalker.mTick);
        EXPECT_EQ(std::tie(aSpawner.mCustomers[0].mX, aSpawner.mCustomers[0].mY),
                  std::tie(aWalker.mX, aWalker.mY));
        EXPECT_EQ(aSpawner.mCustomers[1].mTick, anAttendedTick + c.mAttendedTicks);
        EXPECT_EQ(mStage->mDayTick, aDayTick);
    }
    // Free again, everybody walks on.
    TheKeeper().mState = Keeper::STATE_IDLE;
    const int aWalkerTick = aSpawner.mCustomers[0].mTick;
    mStage->Update();
    EXPECT_EQ(aSpawner.mCustomers[0].mTick, aWalkerTick + 1);
}

TEST_F(StageDayTest, ACageWithoutTimeLimitKeepsItsShareUntilThePetLeavesAtTheNextCheck)
{
    // A drop rate of 0 means the cage has no time limit: the share stays at 100 percent.
    TheMission().PetPatientDropRateInCage = 0;
    StartDay(0);
    Pet* aPet = AddCagedPet(0);
    Player().mPetsLost = 500;
    mStage->Update();
    EXPECT_EQ(aPet->mState, 0);
    EXPECT_FLOAT_EQ(mStage->mHoldSlots[0].mPercentLeft, 100.0f);
    // One ms later the pet leaves at the cage's next check, and the same update removes it from
    // the stage; the lost count, already at 500, stays there.
    mClock.Advance(1);
    mStage->Update();
    // Taken out of the cage, then gone from the stage in the same tick.
    EXPECT_TRUE(mStage->mHoldSlots[0].mPets.empty());
    EXPECT_EQ(mStage->mPetList.Count(), 0);
    EXPECT_EQ(Player().mPetsLost, 500);
}

TEST_F(StageDayTest, RemovingALeavingPetClearsItsBedAnimationsAndEffects)
{
    StartDay(0);
    Pet* aPet = AddBedPet(0, 1, 1, 100);
    Pet* aStaying = AddBedPet(1, 1, 1, 100);
    Bed* aBed = mStage->mBedList.GetBed(0);
    aPet->mGrownAnim = View().mTopAnims.AddAnim(&View().mAnimTemplates[0], 1, 1);
    aPet->mMarkAnim = View().mTopAnims.AddAnim(&View().mBlessAnimTemplate, 1, 1);
    View().AddPetFX(aPet, 10, 10, 0, 0, 500, 1, 0, 0, false);
    View().AddPetFX(aStaying, 10, 10, 0, 0, 500, 1, 0, 0, false);

    // An unhappy pet waits for its leave tick.
    aPet->mState = 16;
    // Its tick of 5 is short of its leave tick of 6, so the first call keeps it; once its tick
    // reaches 6 it goes.
    aPet->mTick = 5;
    aPet->mLeaveTick = 6;
    mStage->RemoveLeavingPets();
    ASSERT_EQ(mStage->mPetList.Count(), 2);
    aPet->mTick = 6;
    mStage->RemoveLeavingPets();
    EXPECT_EQ(mStage->mPetList.mPets, std::vector<Pet*>{aStaying});
    // Removing the pet empties its bed, closes the bed's menu, takes both of its top animations
    // away and drops only its own pet effect, which leaves the other pet's effect in place.
    EXPECT_EQ(aBed->mPet, nullptr);
    EXPECT_FALSE(aBed->mOccupied);
    EXPECT_EQ(aBed->mMenuState, 0);
    EXPECT_EQ(mStage->mBedList.GetBed(1)->mPet, aStaying);
    EXPECT_TRUE(View().mTopAnims.mAnims.empty());
    ASSERT_EQ(View().mPetFXList.size(), 1u);
    EXPECT_EQ(View().mPetFXList[0].mOwner, aStaying);
}

TEST_F(StageDayTest, NextDayGoesOnUntilTheLastDayThenOpensTheBankruptDialog)
{
    // A two-day mission: the first NextDay moves to day 2 and resets the day's tick and warning
    // flag.
    TheMission().NumberOfDay = 2;
    StartDay(0);
    mStage->mTimeWarningGiven = 1;
    mStage->mDayTick = 700;
    mStage->NextDay();
    EXPECT_EQ(mStage->mDay, 2);
    EXPECT_EQ(mStage->mTimeWarningGiven, 0);
    EXPECT_EQ(mStage->mDayTick, 0);
    EXPECT_EQ(mStage->mPhase, 1);
    EXPECT_TRUE(App().mDialogs.empty());

    Player().mCageItems[1] = 40;
    Player().mBedItems[9] = 12;
    Player().mDecorationItem = 17;
    Player().mDecorationBonusItem = 5;
    Player().mPetCareItem = 34;
    Player().mKeeperItem = 8;
    // NextDay on the last day does not advance the day: it ends it, asks for dialog 2 and clears
    // the player's items.
    mStage->NextDay();
    EXPECT_EQ(mStage->mDay, 2);
    EXPECT_EQ(mStage->mDayOver, 1);
    EXPECT_EQ(App().mDialogs, (std::vector<std::pair<void*, int>>{{nullptr, 2}}));
    EXPECT_EQ(Player().mCageItems[1], 0);
    EXPECT_EQ(Player().mBedItems[9], 0);
    EXPECT_EQ(Player().mDecorationItem, 0);
    EXPECT_EQ(Player().mDecorationBonusItem, 0);
    EXPECT_EQ(Player().mPetCareItem, 0);
    EXPECT_EQ(Player().mKeeperItem, 0);
    // Frozen behind the dialog.
    mStage->SetState(6);
    mStage->Update();
    EXPECT_EQ(mStage->mDayTick, 0);

    // The dialog itself: the bankrupt box in front, a held one taken out first.
    App().mOpenDialogs = true;
    for (int i = 0; i < 2; ++i)
    {
        mStage->NextDay();
        Ovra::StartGameDialog* aDialog = mApp->mStartGameDialog;
        ASSERT_NE(aDialog, nullptr);
        EXPECT_EQ(aDialog->mMode, Ovra::StartGameDialog::MODE_BANKRUPT);
        ASSERT_FALSE(mApp->mWidgetManager->mWidgets.empty());
        EXPECT_EQ(mApp->mWidgetManager->mWidgets.back(), aDialog);
        EXPECT_EQ(std::count_if(mApp->mWidgetManager->mWidgets.begin(), mApp->mWidgetManager->mWidgets.end(),
                                [](const Ovra::Widget* w)
                                { return dynamic_cast<const Ovra::StartGameDialog*>(w); }),
                  1);
    }
}

// A click's mark is for its own day: a bed, a chair and a cage clicked as the day or the mission
// ended serve nothing later.
TEST_F(StageDayTest, ANewDayAndANewMissionStartWithoutVisitMarks)
{
    struct Case
    {
        const char* mName;
        // Non-capturing lambdas convert to this plain function pointer.
        void (*mStart)(StageManagement::Stage&);
    };
    const Case aCases[] = {
        {"next day", [](StageManagement::Stage& s) { s.NextDay(); }},
        {"next mission", [](StageManagement::Stage& s) { s.StartMission(0); }},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        TheMission().NumberOfDay = 3;
        StartDay(0);
        // A bed, a chair and a cage cell whose marks must be cleared by either way of starting
        // over.
        const int aCells[] = {mStage->mBedList.GetBed(3)->mCell, mStage->mCustomerChairList.GetChair(0).mCell,
                              mStage->mHoldSlots[0].mCell};
        for (int aCell : aCells)
            Cell(aCell).mVisitMark = true;
        c.mStart(*mStage);
        for (int aCell : aCells)
            EXPECT_FALSE(Cell(aCell).mVisitMark) << aCell;
        // The keeper reaching the bed finds nothing asked of it.
        StartDay(0);
        Bed* aBed = mStage->mBedList.GetBed(3);
        // Once the marks are gone, a keeper standing at the bed's access cell opens no menu.
        PutKeeperAt(aBed->mAccessCell);
        mStage->Update();
        EXPECT_EQ(TheKeeper().mState, ::Keeper::STATE_IDLE);
        EXPECT_EQ(aBed->mMenuState, 0);
    }
}

TEST_F(StageDayTest, TheKeeperEmptiesItsHandsAtTheTrashBin)
{
    StartDay(0);
    ASSERT_FALSE(View().mFixedAnims.empty());
    // The first fixed animation is the trash bin's, which the keeper's emptying plays.
    DCapAnim* aTrashAnim = View().mFixedAnims[0];
    // Hand 0 means the hand is empty: the bin only sounds and plays its animation once (loops 1,
    // cycles 0) when the keeper holds something, and the hand is empty afterwards either way.
    for (int aHand : {0, 7})
    {
        SCOPED_TRACE(aHand);
        aTrashAnim->mCycles = 3;
        aTrashAnim->mLoops = 0;
        PutKeeperAt(mStage->mTrashCell.mAccessCell);
        TheKeeper().mHand1 = 0;
        TheKeeper().mHand2 = aHand;
        Sounds().clear();
        mStage->Update();
        EXPECT_EQ(Count(6), aHand ? 1 : 0);
        EXPECT_EQ(aTrashAnim->mCycles, aHand ? 0 : 3);
        EXPECT_EQ(aTrashAnim->mLoops, aHand ? 1 : 0);
        EXPECT_EQ(TheKeeper().mHand2, 0);
    }
}

TEST_F(StageDayTest, BedMenusOpenWithTheirEffectAndWaitFortyTicks)
{
    StartDay(0);
    Bed* aBed = mStage->mBedList.GetBed(0);
    mStage->mTargetBed = aBed;
    TheKeeper().mState = Keeper::STATE_BED_MENU;
    aBed->mMenuState = 1;
    const SelectSpeciesButton& aButton = aBed->mSpeciesButtons[2];
    // The mouse is put on species button 2 so that the bed's menu marks it as hovered.
    MoveMouse(aButton.mX, aButton.mY);
    mStage->Update();
    ASSERT_EQ(View().mFXList.size(), 1u);
    const FX& anFX = View().mFXList[0];
    // Opening the menu adds a 95 by 95 effect on the bed, of 8 frames over 40 ticks.
    EXPECT_EQ(std::tie(anFX.mWidth, anFX.mHeight, anFX.mCenterX, anFX.mCenterY, anFX.mDuration,
                       anFX.mFrameCount, anFX.mKind, anFX.mRepeats),
              std::make_tuple(95, 95, aBed->mX, aBed->mY, 40, 8, 0, 1));
    EXPECT_EQ(aBed->mSpeciesButtons[2].mHover, 1);
    EXPECT_EQ(aBed->mSpeciesButtons[1].mHover, 0);
    // The update has already moved the frame tick on by one, so the menu's next service is due 40
    // ticks after the tick it was serviced on.
    EXPECT_EQ(mStage->mBedMenuDueTick, mStage->mFrameTick - 1 + 40);

    // Not serviced again for 40 ticks.
    MoveMouse(0, 0);
    // Moving the mouse away changes nothing for 39 ticks; the 40th update services the menu again
    // and clears the hover.
    Ticks(39);
    EXPECT_EQ(aBed->mSpeciesButtons[2].mHover, 1);
    mStage->Update();
    EXPECT_EQ(aBed->mSpeciesButtons[2].mHover, 0);

    // A fixed kind opens its animal menu at once: kind 2 is species button 2.
    View().mFXList.clear();
    aBed->mFixedKind = 2;
    aBed->mMenuState = 0;
    // A bed with a fixed kind opens its animal menu (menu state 4) at once, with a 15-frame effect
    // of kind 3.
    mStage->mAnimalMenuShown = false;
    mStage->Update();
    EXPECT_EQ(aBed->mMenuState, 4);
    ASSERT_EQ(View().mFXList.size(), 1u);
    EXPECT_EQ(std::tie(View().mFXList[0].mFrameCount, View().mFXList[0].mKind), std::make_tuple(15, 3));
    // With the menu shown, a second update adds no second effect.
    mStage->Update();
    EXPECT_EQ(View().mFXList.size(), 1u);
}

// What a day with customers gave: the money, and each customer as it came in.
struct DayLog
{
    int mMoney = 0;
    // One tuple for each customer as it came in: spawn tick, type, wanted supply, wanted pet kind
    // and wanted breed.
    std::vector<std::tuple<int, int, int, int, int>> mCustomers; // tick, type, supply, kind, breed

    // Two logs are equal only if the money and every customer tuple match, in order.
    bool operator==(const DayLog&) const = default;
};

class StageReplayTest : public StageDayTest
{
protected:
    // Replays one full day from fixed inputs: seed 42, the given calendar time, a 2000-tick day,
    // customers every 2 to 4, and lines high enough that the day cannot end early.
    DayLog PlayDay(int64_t theCalendarSeconds)
    {
        // A fresh stage: the keeper's idle animation also draws from the generator.
        mBoard->SetCurrentView(nullptr);
        mStage = std::make_unique<EnglandStage>();
        mStage->Init(mApp.get(), mBoard.get());
        mStage->mMission = mStage->mMissionList.GetDefault();
        mClock.SetCalendarSeconds(theCalendarSeconds);
        platform::CrtSRand(42);
        TheMission().TotalTimeInDay = DAY_SECONDS;
        TheMission().MinClientInterval = 2;
        TheMission().MaxClientInterval = 4;
        TheMission().ClientPatientDropRate = 20;
        TheMission().PassLine = 50000;
        TheMission().BonusLine = 60000;
        mStage->StartMission(0); // the featured species come from the calendar
        mStage->mSpawner.mMaxCustomers = 5;
        StartDay(1000);
        DayLog aLog;
        int aSeen = 0;
        // Stops on the first update that shows a result, or after 2005 updates; each update is
        // followed by 10 ms of clock and a draw, as in play.
        for (int i = 0; i < DAY_TICKS + 5 && mStage->mResultState == 0; ++i)
        {
            mStage->Update();
            // A rise in the spawned count means a new customer, which is the last one in the list.
            if (mStage->mSpawner.mSpawnedCount > aSeen)
            {
                aSeen = mStage->mSpawner.mSpawnedCount;
                const NPC& aNew = mStage->mSpawner.mCustomers.back();
                aLog.mCustomers.emplace_back(mStage->mSpawnTick, aNew.mType, aNew.mWantedSupply,
                                             aNew.mWantedPetKind, aNew.mWantedBreed);
            }
            mClock.Advance(10);
            Draw();
        }
        EXPECT_EQ(mStage->mResultState, 1);
        aLog.mMoney = mStage->mMoney;

        return aLog;
    }
};

TEST_F(StageReplayTest, ADayWithCustomersReplaysFromItsSeedAndItsRecording)
{
    constexpr int64_t CALENDAR = 1700000000;
    constexpr int64_t OTHER_CALENDAR = 1700012345;
    const DayLog aFirst = PlayDay(CALENDAR);
    EXPECT_GE(aFirst.mCustomers.size(), 5u);
    // The same calendar and seed give the same day; another calendar has to give a different one,
    // or the recording check below would prove nothing.
    EXPECT_EQ(PlayDay(CALENDAR), aFirst);
    const DayLog anOther = PlayDay(OTHER_CALENDAR);
    ASSERT_NE(anOther, aFirst) << "the calendar must matter for the recording to show";

    // A day recorded under the first calendar, when played back, reproduces that day even though
    // the clock is set to the other calendar.
    StartRecording(*mApp);
    EXPECT_EQ(PlayDay(CALENDAR), aFirst);
    PlayRecording(*mApp);
    EXPECT_EQ(PlayDay(OTHER_CALENDAR), aFirst);
    EXPECT_TRUE(mApp->mDemoPlaying);
}
} // namespace
