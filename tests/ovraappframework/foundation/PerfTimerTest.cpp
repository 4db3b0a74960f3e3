/*
 * Tests a section profiler and a stopwatch against a fake clock installed through
 * platform::SetClock, so every duration comes only from Advance calls and the expected reports can
 * be compared as exact text. SetUp installs the fixture's clock and clears the stored CPU speed.
 * TearDown stops any collection still running, removes the clock and clears the speed again, so no
 * state passes from one test to the next. The collection tests start collecting, open and close
 * named sections, stop, and check PerfGetResults. The CPU-speed tests swap in a clock that records
 * the thread priority each time the counter frequency is read.
 */
#include "ovraappframework/foundation/PerfTimer.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ovra;

namespace
{
// The fake clock's cycle counter runs at 1 GHz: one millisecond is 1000000 cycles.
class PerfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetClock(&mClock);
        // GetCPUSpeed keeps its first result, so a speed measured with another test's clock would
        // otherwise be reused here.
        ResetCPUSpeed();
    }
    void TearDown() override
    {
        // A test that fails partway through collection would otherwise leave collection on for the
        // next test.
        if (PerfIsCollecting())
            PerfStopCollection();
        // The fake clock is a fixture member, so the global pointer is cleared before the clock is
        // destroyed with the fixture.
        platform::SetClock(nullptr);
        ResetCPUSpeed();
    }

    // One section of theMilliseconds on the fake clock.
    void Section(const char* theName, uint32_t theMilliseconds)
    {
        // Begin, advance, end in that order, so the recorded section lasts exactly
        // theMilliseconds.
        PerfBeginSection(theName);
        mClock.Advance(theMilliseconds);
        PerfEndSection(theName);
    }

    platform::FakeClock mClock;
};

// Notes the thread priority whenever the measurement asks for the counter frequency.
class PriorityWatchingClock : public platform::FakeClock
{
public:
    // Records the priority at the moment of the read, then defers to FakeClock so the frequency
    // given to SetFrequency is still returned.
    int64_t PerformanceFrequency() override
    {
        mPriorities.push_back(GetThreadPriority(GetCurrentThread()));
        return FakeClock::PerformanceFrequency();
    }
    // One entry per frequency read, in call order.
    std::vector<int> mPriorities;
};
} // namespace

TEST_F(PerfTest, StopwatchReportsTimeSoFarWhileRunningAndHoldsItAfterStop)
{
    PerfTimer aTimer;
    // A timer that was never started reports 0, and Stop on it changes nothing.
    EXPECT_EQ(aTimer.GetDuration(), 0.0);
    aTimer.Stop(); // not running: nothing to do
    EXPECT_EQ(aTimer.GetDuration(), 0.0);

    // These 100 ms come before Start and must not be counted.
    mClock.Advance(100);
    aTimer.Start();
    mClock.Advance(3);
    // While running, GetDuration reports the time since Start.
    EXPECT_DOUBLE_EQ(aTimer.GetDuration(), 3.0);
    mClock.Advance(2);
    aTimer.Stop();
    mClock.Advance(50);
    // The 50 ms after Stop are excluded: 3 + 2 = 5, and a second Stop keeps 5.
    EXPECT_DOUBLE_EQ(aTimer.GetDuration(), 5.0);
    aTimer.Stop();
    EXPECT_DOUBLE_EQ(aTimer.GetDuration(), 5.0);
}

TEST_F(PerfTest, StopwatchWithoutCounterReportsZero)
{
    // With a counter frequency of 0 the timer reports 0, even though 7 ms pass on the fake clock.
    mClock.SetFrequency(0);
    PerfTimer aTimer;
    aTimer.Start();
    mClock.Advance(7);
    aTimer.Stop();
    EXPECT_EQ(aTimer.GetDuration(), 0.0);
}

TEST_F(PerfTest, NestedSectionsAreTimedAtTheOutermostLevelAndRepeatAcrossCollections)
{
    // Worked numbers: the total runs from start to stop of collection, 1 + 2 + 4 + 1 inside A plus
    // 2 after it = 10. A takes 8 ms, 80%. B and b make 2 calls of 2 and 4 ms: 6 ms, 60%, average
    // 3, longest 4. The nested time counts for both A and B.
    const char* aExpected = "Total Time: 10.00\n"
                            "A (1 calls, %80.00 time): 8.00 (8.00 avg, 8.00 longest)\n"
                            "B (2 calls, %60.00 time): 6.00 (3.00 avg, 4.00 longest)\n";
    // The second run reuses the record buffer and must start from empty statistics.
    for (int aRun = 0; aRun < 2; ++aRun)
    {
        PerfStartCollection();
        EXPECT_TRUE(PerfIsCollecting());
        PerfBeginSection("A");
        mClock.Advance(1);
        Section("B", 2);
        Section("b", 4); // the same entry as "B"
        mClock.Advance(1);
        PerfEndSection("A");
        mClock.Advance(2);
        PerfStopCollection();
        EXPECT_FALSE(PerfIsCollecting());
        // The run index tells which pass failed.
        EXPECT_EQ(PerfGetResults(), aExpected) << "run " << aRun;
    }
}

// "_x" sorting before "A" shows that names are compared in lower case: '_' comes before 'a' but
// after 'Z'. "a" joins the entry first seen as "A", and that first spelling is kept.
TEST_F(PerfTest, ReportListsNamesInCaseInsensitiveOrder)
{
    PerfStartCollection();
    Section("b", 1);
    Section("A", 1);
    Section("_x", 1);
    Section("C", 1);
    Section("a", 1);
    PerfStopCollection();
    EXPECT_EQ(PerfGetResults(), "Total Time: 5.00\n"
                                "_x (1 calls, %20.00 time): 1.00 (1.00 avg, 1.00 longest)\n"
                                "A (2 calls, %40.00 time): 2.00 (1.00 avg, 1.00 longest)\n"
                                "b (1 calls, %20.00 time): 1.00 (1.00 avg, 1.00 longest)\n"
                                "C (1 calls, %20.00 time): 1.00 (1.00 avg, 1.00 longest)\n");
}

TEST_F(PerfTest, ReportWithoutSectionsHasTheTotalLineAlone)
{
    PerfStartCollection(true); // paused: sections are not recorded
    EXPECT_FALSE(PerfIsCollecting());
    Section("ignored", 2);
    // Total 3 = 2 + 1: the clock counts toward the total even while collection is paused.
    mClock.Advance(1);
    PerfStopCollection();
    EXPECT_EQ(PerfGetResults(), "Total Time: 3.00\n");
}

TEST_F(PerfTest, UnmatchedEndsAreIgnored)
{
    PerfStartCollection();
    PerfEndSection("A"); // nothing open
    PerfBeginSection("Outer");
    Section("A", 2);
    PerfEndSection("A"); // A is closed; this also closes the outermost level
    mClock.Advance(1);
    Section("A", 3);         // still timed
    PerfEndSection("Outer"); // nothing open any more
    PerfStopCollection();
    // Worked: the total is 2 + 1 + 3 = 6. A has 2 calls, 5 ms, and 5 / 6 = 83.33%. Outer is
    // counted once with 0 ms, because the stray end of A closed it.
    EXPECT_EQ(PerfGetResults(), "Total Time: 6.00\n"
                                "A (2 calls, %83.33 time): 5.00 (2.50 avg, 3.00 longest)\n"
                                "Outer (1 calls, %0.00 time): 0.00 (0.00 avg, 0.00 longest)\n");
}

TEST_F(PerfTest, LongNamesAreReportedWhole)
{
    // The 700-character name must appear in full in the report line.
    const std::string aName(700, 'n');
    PerfStartCollection();
    Section(aName.c_str(), 4);
    PerfStopCollection();
    EXPECT_EQ(PerfGetResults(),
              "Total Time: 4.00\n" + aName + " (1 calls, %100.00 time): 4.00 (4.00 avg, 4.00 longest)\n");
}

TEST_F(PerfTest, CPUSpeedIsMeasuredOnceAtRaisedPriority)
{
    // Whatever the counter frequency, from 1 GHz down to 1 Hz, the measured speed must equal the 1
    // GHz cycle rate of the fake clock.
    for (int64_t aFrequency : {1000000000LL, 1000000LL, 1000LL, 1LL})
    {
        PriorityWatchingClock aClock;
        aClock.SetFrequency(aFrequency);
        platform::SetClock(&aClock);
        ResetCPUSpeed();
        // Priority is lowered first, so the checks below can show that the measurement raised it
        // to HIGHEST and then restored it.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);

        // Before anything has been measured, the MHz value is 0.
        EXPECT_EQ(GetCPUSpeedMHz(), 0u);
        EXPECT_EQ(GetCPUSpeed(), 1000000000) << aFrequency;
        // 1000000000 / 1000000 = 1000 MHz.
        EXPECT_EQ(GetCPUSpeedMHz(), 1000u);
        uint64_t aSlept = aClock.SleptMilliseconds();
        // The measurement sleeps at least 10 ms on the fake clock.
        EXPECT_GE(aSlept, 10u);
        EXPECT_EQ(GetCPUSpeed(), 1000000000); // stored: no second measurement
        EXPECT_EQ(aClock.SleptMilliseconds(), aSlept);

        ASSERT_FALSE(aClock.mPriorities.empty());
        for (int aPriority : aClock.mPriorities)
            EXPECT_EQ(aPriority, THREAD_PRIORITY_HIGHEST);
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_BELOW_NORMAL);
        // The fixture clock is restored before aClock goes out of scope at the end of this
        // iteration.
        platform::SetClock(&mClock);
    }
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
}

// With no counter, CalcCPUSpeed returns 0 but GetCPUSpeed reports 1, and 1 Hz is 0 MHz once
// truncated. The priority is still restored, and only the first read is checked for HIGHEST.
TEST_F(PerfTest, CPUSpeedWithoutCounterIsOneAndRestoresPriority)
{
    PriorityWatchingClock aClock;
    aClock.SetFrequency(0);
    platform::SetClock(&aClock);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);

    EXPECT_EQ(CalcCPUSpeed(), 0);
    EXPECT_EQ(GetCPUSpeed(), 1);
    EXPECT_EQ(GetCPUSpeedMHz(), 0u);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_LOWEST);
    ASSERT_FALSE(aClock.mPriorities.empty());
    EXPECT_EQ(aClock.mPriorities.front(), THREAD_PRIORITY_HIGHEST);

    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    platform::SetClock(&mClock);
}
