/*
 * Tests of the main loop's timing on the fixture's fake clock: fixed update steps of mStepMillis,
 * the time budget in mUpdateFTimeAcc and its cap, idle sleeps, catch-up after a stall, throttled
 * presents while loading, loading completion and deferred widget deletion. LoopStep, Process,
 * UpdateStep, UpdateFrameClock and DrawFrame are called one at a time. Each test first sets the
 * state it needs, such as the budget, the reference tick in mLastTimeCheck or mUpdateState. It
 * then reads back counters kept by TestApp (mUpdateCount, mDrawAtUpdate, mPresentTicks) and the
 * clock's total sleep.
 */
#include "TestApp.h"

#include "ovraappframework/widgets/Widget.h"

#include <cmath>
#include <limits>
#include <thread>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Counts its own destruction through the shared int, so a test can see when a deferred deletion
// has actually run.
class CountedWidget : public Widget
{
public:
    explicit CountedWidget(int* theDeleted) : mDeleted(theDeleted) {}
    ~CountedWidget() override { ++*mDeleted; }

private:
    int* mDeleted;
};

// Steps the loop into its steady rhythm, leaving it just after an idle sleep.
void Settle(TestApp& theApp, platform::FakeClock& theClock)
{
    // Two hundred steps get past start-up. Stepping then continues until a step adds to the
    // clock's slept total, so the caller starts with no backlog.
    for (int i = 0; i < 200; ++i)
        theApp.LoopStep(nullptr);
    uint64_t aSlept = theClock.SleptMilliseconds();
    while (theClock.SleptMilliseconds() == aSlept)
        theApp.LoopStep(nullptr);
}
} // namespace

using AppLoopTest = AppTest;

TEST_F(AppLoopTest, TenSecondsGiveOneThousandUpdates)
{
    TestApp anApp;
    // At 10 ms a step, 10 000 ms of clock give 1000 updates, give or take one at the ends, and the
    // loop sleeps between them.
    int anUpdates = RunUntil(anApp, START_TICK + 10000);
    EXPECT_NEAR(anUpdates, 1000, 1);
    EXPECT_GT(anApp.mSleepCount, 0);
}

TEST_F(AppLoopTest, ClockSpeedScalesTheStepTime)
{
    TestApp anApp;
    // Speed 2 runs updates twice as often: 1000 ms give about 200 updates instead of 100.
    anApp.mClockSpeed = 2.0;
    EXPECT_NEAR(RunUntil(anApp, START_TICK + 1000), 200, 1);
}

TEST_F(AppLoopTest, AStallCatchesUpTwentyUpdatesWithoutSleepingAndDrawsEveryTen)
{
    TestApp anApp;
    anApp.mLoadingCompleteHandled = true;
    Settle(anApp, mClock);

    // A 5000 ms stall is far above the 200 ms budget cap, so only 20 updates (200 / 10) are caught
    // up. Each LoopStep runs at most one of them, and no sleep comes until they are done.
    mClock.Advance(5000);
    int aBefore = anApp.mUpdateCount;
    anApp.mDrawAtUpdate.clear();
    uint64_t aSlept = mClock.SleptMilliseconds();
    int aSteps = 0;
    // The step limit keeps a loop that never sleeps from hanging the test.
    while (mClock.SleptMilliseconds() == aSlept && aSteps < 1000)
    {
        int aCount = anApp.mUpdateCount;
        anApp.LoopStep(nullptr);
        EXPECT_LE(anApp.mUpdateCount - aCount, 1);
        ++aSteps;
    }
    EXPECT_EQ(anApp.mUpdateCount - aBefore, 20);

    // Draws come at least after every ten updates.
    int aLast = aBefore;
    for (int anAt : anApp.mDrawAtUpdate)
    {
        EXPECT_LE(anAt - aLast, 10);
        aLast = anAt;
    }
    EXPECT_GE(anApp.mDrawAtUpdate.size(), 2u);
}

TEST_F(AppLoopTest, ResetFrameClockDropsTheBacklog)
{
    TestApp anApp;
    Settle(anApp, mClock);
    mClock.Advance(3000);
    // Resetting after the 3000 ms gap discards it, so the loop goes back to idle sleeping without
    // a single update.
    anApp.ResetFrameClock(false);
    int aBefore = anApp.mUpdateCount;
    uint64_t aSlept = mClock.SleptMilliseconds();
    while (mClock.SleptMilliseconds() == aSlept)
        anApp.LoopStep(nullptr);
    EXPECT_EQ(anApp.mUpdateCount, aBefore);
}

TEST_F(AppLoopTest, SpeedZeroStopsUpdatesAndDrawsButNotDeferredDeletions)
{
    TestApp anApp;
    anApp.mClockSpeed = 0.0;
    int aDeleted = 0;
    // Queued as an update of the main loop would, at depth 1.
    anApp.mUpdateAppDepth = 1;
    anApp.SafeDeleteWidget(new CountedWidget(&aDeleted));
    anApp.mUpdateAppDepth = 0;
    // At speed zero no time accrues, so there are no updates or draws. The deletion queued at
    // depth 1 still runs and empties the list.
    for (int i = 0; i < 50; ++i)
    {
        mClock.Advance(10);
        anApp.LoopStep(nullptr);
    }
    EXPECT_EQ(anApp.mUpdateCount, 0);
    EXPECT_TRUE(anApp.mDrawAtUpdate.empty());
    EXPECT_EQ(aDeleted, 1);
    EXPECT_TRUE(anApp.mSafeDeleteList.empty());
}

TEST_F(AppLoopTest, AnIdleStepSleepsTheRestOfTheStep)
{
    struct Case
    {
        double mBudget;
        bool mAllowSleep;
        bool mResult;
        uint64_t mSlept;
    };
    const Case aCases[] = {
        {3.7, true, true, 6}, // 10 - 3.7, truncated
        {0.0, true, true, 10},
        {9.5, true, true, 0}, // less than a millisecond left
        {10.0, true, true, 0},
        {3.7, false, false, 0},
    };
    // With nothing to draw and updates done, Process sleeps 10 ms minus the budget, cut to whole
    // milliseconds: 3.7 gives 6. With less than a millisecond left it does not sleep. With sleep
    // disallowed it returns false. Each real sleep adds one to mSleepCount.
    for (const Case& aCase : aCases)
    {
        TestApp anApp;
        anApp.mHasPendingDraw = false;
        anApp.mUpdateState = UPDATESTATE_PROCESS_DONE;
        anApp.mLastTimeCheck = timeGetTime();
        anApp.mUpdateFTimeAcc = aCase.mBudget;
        uint64_t aSlept = mClock.SleptMilliseconds();
        int aSleepCount = anApp.mSleepCount;
        EXPECT_EQ(anApp.Process(aCase.mAllowSleep), aCase.mResult) << aCase.mBudget;
        EXPECT_EQ(mClock.SleptMilliseconds() - aSlept, aCase.mSlept) << aCase.mBudget;
        EXPECT_EQ(anApp.mSleepCount - aSleepCount, aCase.mSlept > 0 ? 1 : 0) << aCase.mBudget;
        EXPECT_EQ(anApp.mUpdateCount, 0);
    }
}

TEST_F(AppLoopTest, TheBudgetIsCappedAndANaNBecomesTheCap)
{
    TestApp anApp;
    anApp.mLastTimeCheck = timeGetTime();
    // 5000 ms elapsed would add 5000 to the budget, but it is capped at 200, twenty steps. A NaN
    // budget is also replaced by the cap.
    mClock.Advance(5000);
    anApp.UpdateFrameClock();
    EXPECT_EQ(anApp.mUpdateFTimeAcc, 200.0);

    anApp.mUpdateFTimeAcc = std::numeric_limits<double>::quiet_NaN();
    anApp.UpdateFrameClock();
    EXPECT_EQ(anApp.mUpdateFTimeAcc, 200.0);

    // The first reading only sets the reference.
    TestApp aFresh;
    aFresh.mLastTimeCheck = 0;
    aFresh.UpdateFrameClock();
    EXPECT_EQ(aFresh.mUpdateFTimeAcc, 0.0);
    EXPECT_EQ(aFresh.mLastTimeCheck, timeGetTime());
}

TEST_F(AppLoopTest, LoadingCompletesOnceOnTheMainThreadInTheNextUpdateStep)
{
    TestApp anApp;
    anApp.StartLoadingThread();
    // While the loading thread runs, the main thread yields and has above-normal priority. Both
    // are undone in the update step that handles completion.
    EXPECT_TRUE(anApp.mYieldMainThread);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
    while (!anApp.mLoadingThreadCompleted)
        std::this_thread::yield();
    EXPECT_NE(anApp.mLoadingProcThread, 0u);
    EXPECT_NE(anApp.mLoadingProcThread, GetCurrentThreadId());
    EXPECT_EQ(anApp.mLoadingCompletedCalls, 0);

    // Across two update steps the completion handler runs once, on the main thread rather than on
    // the loading thread that finished.
    EXPECT_TRUE(anApp.UpdateStep());
    EXPECT_TRUE(anApp.UpdateStep());
    EXPECT_EQ(anApp.mLoadingCompletedCalls, 1);
    EXPECT_EQ(anApp.mLoadingCompletedThread, GetCurrentThreadId());
    EXPECT_TRUE(anApp.mLoadingCompleteHandled);
    EXPECT_FALSE(anApp.mYieldMainThread);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    anApp.WaitForLoadingThread();
}

TEST_F(AppLoopTest, WhileLoadingTheMainThreadYieldsTwiceItsWork)
{
    struct Case
    {
        uint32_t mWork;
        uint64_t mYield;
    };
    // While yielding, an update sleeps twice its work time: 20 ms of work gives 40 ms. For 150 ms
    // of work the sleep is 250 rather than 300.
    for (Case aCase : {Case{20, 40}, Case{150, 250}})
    {
        TestApp anApp;
        anApp.mYieldMainThread = true;
        anApp.mUpdateWorkMillis = aCase.mWork;
        anApp.mUpdateState = UPDATESTATE_PROCESS_1;
        anApp.mLastTimeCheck = timeGetTime();
        anApp.mUpdateFTimeAcc = 10.0;
        uint64_t aSlept = mClock.SleptMilliseconds();
        EXPECT_TRUE(anApp.Process(true));
        EXPECT_EQ(anApp.mUpdateCount, 1);
        EXPECT_EQ(mClock.SleptMilliseconds() - aSlept, aCase.mYield) << aCase.mWork;
    }
}

TEST_F(AppLoopTest, PresentsWhileLoadingAreThrottled)
{
    for (uint32_t aPresentMillis : {5u, 30u})
    {
        TestApp anApp;
        anApp.mLoadingThreadStarted = true; // running: started, not completed
        anApp.mPresentMillis = aPresentMillis;
        for (int i = 0; i < 400; ++i)
        {
            anApp.mCursorImageChanged = true;
            anApp.DrawFrame();
            mClock.Advance(1);
        }
        // During loading, consecutive presents are at least 35 ms plus the larger of the present
        // time and 15 ms apart: 50 ms for a 5 ms present, 65 ms for a 30 ms one. The
        // second-to-third gap shows the spacing is no more than one tick longer than that.
        uint32_t aGap = std::max(aPresentMillis, 15u) + 35;
        ASSERT_GE(anApp.mPresentTicks.size(), 3u);
        for (size_t i = 1; i < anApp.mPresentTicks.size(); ++i)
            EXPECT_GE(anApp.mPresentTicks[i] - anApp.mPresentTicks[i - 1], aGap) << aPresentMillis;
        EXPECT_LE(anApp.mPresentTicks[2] - anApp.mPresentTicks[1], aGap + 1) << aPresentMillis;
        anApp.mLoadingThreadStarted = false; // no thread to wait for
    }
}

TEST_F(AppLoopTest, NothingDirtyStillPresentsOnceASecond)
{
    TestApp anApp;
    anApp.mLastDrawTick = timeGetTime();
    // With nothing dirty, nothing is presented 999 ms after the last draw. At 1000 ms a frame is
    // presented anyway and the pending-draw flag clears.
    mClock.Advance(999);
    EXPECT_FALSE(anApp.DrawFrame());
    EXPECT_TRUE(anApp.mPresentTicks.empty());
    mClock.Advance(1);
    EXPECT_TRUE(anApp.DrawFrame());
    EXPECT_EQ(anApp.mPresentTicks.size(), 1u);
    EXPECT_FALSE(anApp.mHasPendingDraw);
}

TEST_F(AppLoopTest, LoadingProgress)
{
    struct Case
    {
        int mDone;
        int mTotal;
        double mProgress;
    };
    // Progress is done over total, with no tasks counting as finished and overshoot clamped:
    // 200/400 gives 0.5, 500/400 gives 1, and 0/0 gives 1.
    for (Case aCase : {Case{0, 0, 1.0}, Case{200, 400, 0.5}, Case{500, 400, 1.0}, Case{0, 400, 0.0}})
    {
        TestApp anApp;
        anApp.mCompletedLoadingThreadTasks = aCase.mDone;
        anApp.mNumLoadingThreadTasks = aCase.mTotal;
        EXPECT_EQ(anApp.GetLoadingThreadProgress(), aCase.mProgress) << aCase.mDone << "/" << aCase.mTotal;
    }
}

TEST_F(AppLoopTest, SafeDeletionWaitsForTheDepthThatQueuedIt)
{
    TestApp anApp;
    int aDeleted = 0;
    // A widget queued at depth 1 survives processing at the deeper depth 2 and is deleted only
    // once the depth is back to 1.
    anApp.mUpdateAppDepth = 1;
    anApp.SafeDeleteWidget(new CountedWidget(&aDeleted));
    anApp.mUpdateAppDepth = 2;
    anApp.ProcessSafeDeleteList();
    EXPECT_EQ(aDeleted, 0);
    anApp.mUpdateAppDepth = 1;
    anApp.ProcessSafeDeleteList();
    EXPECT_EQ(aDeleted, 1);
}
