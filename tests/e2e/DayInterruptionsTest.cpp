// England's shop day interrupted as a player interrupts it, through the real game on the sample
// data: left by the pause menu for the main menu with a customer at the counter, paused while the
// day's end banner shows, and ended with the keeper on the way to a clicked bed.
#include "tests/e2e/FirstRunSteps.h"

#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/YesNoDlg.h"
#include "brisklet/stage/CustomerChair.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/swtri/SWTri.h"

#include <algorithm>

using namespace ovratest;
using namespace ovratest::firstrun;

namespace
{
constexpr int CLICK_COUNT_CUSTOMER = 4;
constexpr int SOUND_COUNTER_DONE = 53;

class DayInterruptionsTest : public GameDriverTest
{
protected:
    // Base set-up runs first, then the drawing functions are registered and the player "abc" is
    // made, all before Play builds any game.
    void SetUp() override
    {
        GameDriverTest::SetUp();
        SWTri_AddAllDrawTriFuncs();
        MakePlayer("abc");
    }

    // Runs theSteps one an update from the title screen on; each must be done in turn.
    void Play(FirstRun& theRun, std::vector<FirstRunStep> theSteps)
    {
        // The prepended title-link step acts on its first update and answers true at once, so the
        // caller's own steps begin once the title screen has been clicked past.
        theSteps.insert(theSteps.begin(), {"title link", [](FirstRun& r)
                                           {
                                               r.mGame->ClickTitleLink();
                                               return true;
                                           }});
        // The runner lives on Play's stack and the script captures it by reference. The script
        // quits the game once every row is done, and a stuck runner quits it too, so by the time
        // Start returns the runner has stopped.
        FirstRunner aRunner(theRun, std::move(theSteps));
        mGame = std::make_unique<StartedGame>();
        mGame->mScript = [&](StartedGame& g)
        {
            aRunner.Update(g);
            if (aRunner.Done())
                g.Quit();
        };
        // Set before Init so steps can reach the game even before the runner's first update
        // refreshes the pointer.
        theRun.mGame = mGame.get();
        mGame->Init();
        mGame->Start();
        // On failure, NextName reports the first row that never answered true.
        EXPECT_TRUE(aRunner.Done()) << "stopped at: " << aRunner.NextName();
        // The recorded sample ids are copied out at the end of the run, so test bodies can read
        // them from the fixture.
        mSamples = mGame->mSamples;
    }

    void TearDown() override
    {
        // The game is destroyed before the base fixture tears down, the reverse of SetUp's order.
        mGame.reset();
        GameDriverTest::TearDown();
    }

    // Kept until the test ends: its stage is what the test looks at afterwards.
    std::unique_ptr<StartedGame> mGame;
    // Sound sample ids the game recorded during Play, in the order they were played.
    std::vector<int> mSamples;
};

// England's first mission in play: no customers of its own, a long day unless theSeconds.
StageManagement::Stage* EnglandInPlay(FirstRun& r, int theSeconds = 600)
{
    StartedGame& g = *r.mGame;
    // The mission number is set before PutStageInPlay so the stage is built for England's first
    // mission.
    g.mUser->mMissionNumber = 0;
    r.mStage = g.PutStageInPlay(0, 1, 6);
    // The day's length is overridden after the stage is built, so the mission's own length is
    // replaced.
    r.mStage->mMission->TotalTimeInDay = theSeconds;
    r.mStage->mMission->BonusLine = 1000000;
    r.mStage->mMission->ClientPatientDropRate = 0;
    // With the spawner's maximum at zero, the only customers are the ones a test spawns by hand.
    r.mStage->mSpawner.mMaxCustomers = 0;
    return r.mStage;
}

// The pause menu's menu answer, then yes to the question: the main menu.
std::vector<FirstRunStep> LeaveByThePauseMenu()
{
    return {
        {"pause menu",
         [](FirstRun& r)
         {
             // The view's menu button may still be null while the view is being built, so the step
             // waits for it.
             Ovra::ButtonWidget* aButton = r.mStage->GetCurrentView()->mMenuButton;
             if (aButton == nullptr)
                 return false;
             ClickCentre(r, aButton);
             return true;
         }},
        {"pause menu: menu, once grown",
         [](FirstRun& r)
         {
             Ovra::StartGameDialog* d = r.mGame->mStartGameDialog;
             // The dialog must be attached to the board and fully grown (mScale at 1) before its
             // buttons are clicked. While it is still growing, a click at the centre of a button
             // would miss it.
             if (d == nullptr || d->mParent == nullptr || d->mScale < 1.0f)
                 return false;
             // Checked while the dialog is up: the stage's mDayOver must read 1 as long as the
             // pause menu is open.
             EXPECT_EQ(r.mStage->mDayOver, 1) << "the pause menu halts the day";
             // The dialog's buttons are placed relative to the dialog, so the dialog's mX and mY
             // are passed as offsets.
             ClickCentre(r, d->mMenuButton, d->mX, d->mY);
             return true;
         }},
        {"return to the menu: yes, once grown",
         [](FirstRun& r)
         {
             Ovra::YesNoDlg* d = r.mGame->mYesNoDlg;
             if (d == nullptr || d->mParent == nullptr || d->mScale < 1.0f)
                 return false;
             ClickCentre(r, d->mOkButton, d->mX, d->mY);
             return true;
         }},
        {"main menu",
         [](FirstRun& r)
         {
             Ovra::Board* b = r.mGame->mBoard;
             // The main menu counts as reached only when three things hold: the board is in its
             // main-menu state, the current view really is a MainMenuView, and the yes/no dialog
             // has left the board.
             return b->mState == Ovra::Board::STATE_MAIN_MENU &&
                    dynamic_cast<ViewManagement::MainMenuView*>(b->mCurrentView) != nullptr &&
                    r.mGame->mYesNoDlg->mParent == nullptr;
         }},
    };
}

TEST_F(DayInterruptionsTest, ClicksOnTheMainMenuDoNotReachTheDayLeftBehindIt)
{
    // The run's shared state; it stays alive after Play, so the test body can read its stage.
    FirstRun aRun;
    // Customer 0 while it is there: a served customer leaves the spawner's list.
    NPC aGone;
    aGone.mState = -1;
    // When the spawner's list is empty, the lambda returns aGone with state -1. The checks then
    // compare against a departed customer instead of indexing an empty list.
    auto Customer = [&]() -> const NPC&
    { return aRun.mStage->mSpawner.CustomerCount() > 0 ? aRun.mStage->mSpawner.GetCustomer(0) : aGone; };
    // A snapshot of the day taken on the first update after the main menu is up; the checks at the
    // end compare against it.
    struct Held
    {
        int mState;
        int mClicks;
        int mKeeperState;
        int mKeeperX;
        int mKeeperY;
        size_t mTargets;
        size_t mSamples;
    } aHeld = {};
    // Counts the clicks made on the main menu; the click step stops once it reaches the customer's
    // mClicksNeeded plus two.
    int aMenuClicks = 0;
    std::vector<FirstRunStep> aSteps = {
        {"England in play, a click-count customer on chair 0",
         [&](FirstRun& r)
         {
             if (r.mGame->mBoard == nullptr)
                 return false;
             StageManagement::Stage* s = EnglandInPlay(r);
             const int aTypes[6] = {0, 0, 0, 0, 100, 0};
             const int aSupplies[6] = {100, 0, 0, 0, 0, 0};
             // The customer is spawned by hand onto chair 0's cell, because EnglandInPlay leaves
             // the spawner with no customers of its own.
             s->mSpawner.SpawnCustomer(-40, 185, s->mCustomerChairList.GetChair(0).mCell, aTypes, aSupplies,
                                       s->ComputeSpeciesWeights().mSpeciesPercent, 0);
             // Guards the test's premise: the spawned customer must be the click-count type.
             EXPECT_EQ(Customer().mType, CLICK_COUNT_CUSTOMER);
             return true;
         }},
        {"the customer seated", [&](FirstRun&) { return Customer().mState == 0; }},
        {"the chair clicked",
         [&](FirstRun& r)
         {
             int x = 0;
             int y = 0;
             CellCentre(r, r.mStage->mCustomerChairList.GetChair(0).mCell, &x, &y);
             // The hover test always answers yes, so this takes three updates: a move one pixel
             // short, the move onto the chair, then the click.
             return HoverAndClick(r, x, y, [] { return true; });
         }},
        {"the keeper attends the customer at the counter", [&](FirstRun& r)
         { return r.mStage->mKeeper->mState == Keeper::STATE_ATTENDING && Customer().mState == 5; }},
    };
    // The leave steps are appended here, so the snapshot below is taken only after the main menu
    // has been reached.
    for (const FirstRunStep& aStep : LeaveByThePauseMenu())
        aSteps.push_back(aStep);
    aSteps.push_back({"the day as the menu opened", [&](FirstRun& r)
                      {
                          const Keeper& k = *r.mStage->mKeeper;
                          aHeld = {Customer().mState, Customer().mClicks,      k.mState, k.mX, k.mY,
                                   k.mTargets.size(), r.mGame->mSamples.size()};
                          return true;
                      }});
    // More releases than the customer needs, on the menu's empty left half.
    aSteps.push_back({"clicks on the menu", [&](FirstRun& r)
                      {
                          EXPECT_EQ(r.mGame->mBoard->mState, Ovra::Board::STATE_MAIN_MENU);
                          // The click budget is checked before each click, so exactly
                          // mClicksNeeded + 2 clicks are made. With mClicksNeeded at 3, for
                          // example, five clicks are made.
                          if (aMenuClicks == Customer().mClicksNeeded + 2)
                              return true;
                          // x cycles from 60 to 440 in steps of 20 every 20 clicks, and y from 250
                          // to 340 every 10 clicks. Click 12, for example, lands at (300, 270).
                          r.mGame->Click(60 + 20 * (aMenuClicks % 20), 250 + 10 * (aMenuClicks % 10));
                          ++aMenuClicks;
                          return false;
                      }});
    int aWhile = 0;
    // Stays 100 updates on the menu, so that anything the clicks set off in the day has time to
    // show.
    aSteps.push_back({"a while on the menu", [&](FirstRun&) { return ++aWhile >= 100; }});
    Play(aRun, aSteps);

    // Stops here if no stage was ever put in play, since everything below dereferences it.
    ASSERT_NE(aRun.mStage, nullptr);
    const Keeper& k = *aRun.mStage->mKeeper;
    EXPECT_EQ(Customer().mState, aHeld.mState);
    EXPECT_EQ(Customer().mClicks, aHeld.mClicks);
    EXPECT_EQ(k.mState, Keeper::STATE_ATTENDING);
    EXPECT_EQ(std::make_tuple(k.mState, k.mX, k.mY, k.mTargets.size()),
              std::make_tuple(aHeld.mKeeperState, aHeld.mKeeperX, aHeld.mKeeperY, aHeld.mTargets));
    // Only the samples after the snapshot are compared, against an empty vector, so a failure
    // prints the ids that were played.
    EXPECT_EQ(
        std::vector<int>(mSamples.begin() + static_cast<std::ptrdiff_t>(aHeld.mSamples), mSamples.end()),
        std::vector<int>{})
        << "no sound of the day over the menu";
    // Unlike the check above, this scans the whole run: the counter-done sample must not appear at
    // all.
    EXPECT_EQ(std::count(mSamples.begin(), mSamples.end(), SOUND_COUNTER_DONE), 0);
    int aMarks = 0;
    // The visit marks of all floor cells are summed; any marked cell makes the sum nonzero.
    for (const RectangleCell& aCell : aRun.mStage->GetFloorGrid()->mCells)
        aMarks += aCell.mVisitMark;
    EXPECT_EQ(aMarks, 0);
}

TEST_F(DayInterruptionsTest, ResumingWhileTheDayEndBannerShowsMovesNothing)
{
    FirstRun aRun;
    // Stays -1 until the day-end step records the tick at which the result appeared.
    int aDayEndTick = -1;
    int aKeeperX = 0;
    int aKeeperY = 0;
    bool aResumed = false;
    std::vector<FirstRunStep> aSteps = {
        {"England in play, a three-second day",
         [](FirstRun& r)
         {
             if (r.mGame->mBoard == nullptr)
                 return false;
             EnglandInPlay(r, 3);
             return true;
         }},
        {"late in the day, the keeper sent to the far bed",
         [](FirstRun& r)
         {
             // Waits until mDayTick reaches 200 in the three-second day before sending the keeper
             // off.
             if (r.mStage->mDayTick < 200)
                 return false;
             int x = 0;
             int y = 0;
             CellCentre(r, r.mStage->mBedList.GetBed(3)->mCell, &x, &y);
             return HoverAndClick(r, x, y, [] { return true; });
         }},
        {"the day ends with the keeper on the way",
         [&](FirstRun& r)
         {
             // The step waits for mResultState to become 1. It then records the tick and the
             // keeper's position for the checks that follow.
             if (r.mStage->mResultState != 1)
                 return false;
             EXPECT_EQ(r.mStage->mKeeper->mState, Keeper::STATE_WALKING);
             aDayEndTick = r.mStage->mDayTick;
             aKeeperX = r.mStage->mKeeper->mX;
             aKeeperY = r.mStage->mKeeper->mY;
             return true;
         }},
    };
    // The pause menu's question up; then, as a slow frame lets several updates run before the
    // next drawing, the banner acknowledged beside the question and the question answered no.
    std::vector<FirstRunStep> aLeave = LeaveByThePauseMenu();
    // Only the first two leave steps are taken, the pause button and the menu answer. The yes/no
    // question is left open.
    aSteps.insert(aSteps.end(), aLeave.begin(), aLeave.begin() + 2);
    aSteps.push_back({"banner shown: acknowledged beside the question, then no", [&](FirstRun& r)
                      {
                          Ovra::YesNoDlg* d = r.mGame->mYesNoDlg;
                          // Waits for the question to be fully grown and for the banner to have
                          // shown for 1500, the same threshold the first-run banner step uses.
                          if (d == nullptr || d->mParent == nullptr || d->mScale < 1.0f ||
                              r.mStage->GetCurrentView()->mDayEndElapsed < 1500)
                              return false;
                          // Within one update, the banner is clicked and then the question is
                          // cancelled. The fixture clock is then advanced by 50, so several
                          // updates can run before the next drawing.
                          r.mGame->Click(400, 20);
                          ClickCentre(r, d->mCancelButton, d->mX, d->mY);
                          mClock.Advance(50);
                          aResumed = true;
                          return true;
                      }});
    aSteps.push_back({"the summary", [&](FirstRun& r)
                      {
                          StageManagement::Stage& s = *r.mStage;
                          // Reaching phase 7 ends the step; every earlier update only checks.
                          if (s.mPhase == 7)
                              return true;
                          // Until the result is processed nothing of the day moves.
                          if (s.mResultState == 1 || s.mResultState == 2)
                          {
                              // While the result is pending (state 1 or 2), the tick, the keeper's
                              // position and mDayOver must all match what was recorded at the
                              // day's end.
                              EXPECT_EQ(s.mDayTick, aDayEndTick);
                              EXPECT_EQ(std::make_pair(s.mKeeper->mX, s.mKeeper->mY),
                                        std::make_pair(aKeeperX, aKeeperY));
                              EXPECT_EQ(s.mDayOver, 1);
                          }
                          return false;
                      }});
    Play(aRun, aSteps);
    // Confirms that the combined banner-and-cancel step actually ran before the summary appeared.
    EXPECT_TRUE(aResumed);
    ASSERT_NE(aRun.mStage, nullptr);
    EXPECT_EQ(aRun.mStage->mPhase, 7);
}

TEST_F(DayInterruptionsTest, ABedClickedAsTheDayEndsOpensNothingTheNextDay)
{
    FirstRun aRun;
    // Kept as a pointer across both days, because the same stage object carries on into day 2.
    Bed* aBed = nullptr;
    int aNextDayTick = 0;
    std::vector<FirstRunStep> aSteps = {
        {"England in play, a three-second day below the pass line",
         [&](FirstRun& r)
         {
             if (r.mGame->mBoard == nullptr)
                 return false;
             StageManagement::Stage* s = EnglandInPlay(r, 3);
             // The mission must have a second day, or the day-2 rows could never be reached.
             EXPECT_GE(s->mMission->NumberOfDay, 2);
             // Money is set one below the pass line, so the day ends short of it.
             s->mMoney = s->GetPassLine() - 1;
             aBed = s->mBedList.GetBed(3);
             return true;
         }},
        {"late in the day, the keeper sent to the far bed",
         [&](FirstRun& r)
         {
             if (r.mStage->mDayTick < 200)
                 return false;
             int x = 0;
             int y = 0;
             CellCentre(r, aBed->mCell, &x, &y);
             return HoverAndClick(r, x, y, [] { return true; });
         }},
        {"the day ends with the keeper on the way",
         [&](FirstRun& r)
         {
             if (r.mStage->mResultState != 1)
                 return false;
             EXPECT_EQ(r.mStage->mKeeper->mState, Keeper::STATE_WALKING);
             // The bed's cell must carry a visit mark from the click while the keeper is still on
             // the way.
             EXPECT_TRUE(r.mStage->GetFloorGrid()->mCells[aBed->mCell].mVisitMark);
             return true;
         }},
        {"banner: a click once shown",
         [](FirstRun& r)
         {
             // Waits until the banner has shown for 1500 before clicking it away.
             if (r.mStage->GetCurrentView()->mDayEndElapsed < 1500)
                 return false;
             r.mGame->Click(400, 20);
             return true;
         }},
        {"summary: next",
         [](FirstRun& r)
         {
             return InPhase(r, 7) && ClickBoardButton(r, r.mStage->mTodaySummaryView,
                                                      ViewManagement::TodaySummaryView::NEXT_BUTTON_ID);
         }},
        {"travel blog of day 2: go",
         [](FirstRun& r)
         {
             // Waits until the blog has typed at least two characters before pressing go, as the
             // first-run blog step does.
             if (!InPhase(r, 1) || ViewManagement::gBlogTypedChars < 2)
                 return false;
             EXPECT_EQ(r.mStage->mDay, 2);
             return ClickBoardButton(r, r.mStage->mBlogView,
                                     ViewManagement::StageBlogView::GO_BUTTON_ID);
         }},
        {"day 2: the keeper goes on to the bed's access cell",
         [&](FirstRun& r)
         {
             if (!InPhase(r, 6))
                 return false;
             const Keeper& k = *r.mStage->mKeeper;
             // The keeper must have stopped walking and be standing on the bed's access cell,
             // having finished the walk that began on day 1.
             return k.mState != Keeper::STATE_WALKING && k.CurrentCell() == aBed->mAccessCell;
         }},
        {"day 2 runs on, no bed menu opened",
         [&](FirstRun& r)
         {
             // The first tick of this step is recorded. The step then checks on every update for
             // the next 100 ticks that no bed menu opened.
             if (aNextDayTick == 0)
                 aNextDayTick = r.mStage->mDayTick;
             EXPECT_NE(r.mStage->mKeeper->mState, Keeper::STATE_BED_MENU);
             EXPECT_EQ(aBed->mMenuState, 0);
             return r.mStage->mDayTick >= aNextDayTick + 100;
         }},
    };
    Play(aRun, aSteps);
    ASSERT_NE(aBed, nullptr);
    // The bed cell's visit mark must be gone by the end.
    EXPECT_FALSE(aRun.mStage->GetFloorGrid()->mCells[aBed->mCell].mVisitMark);
}
} // namespace
