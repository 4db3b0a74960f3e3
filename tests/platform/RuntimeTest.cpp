/*
 * Tests the Win32 runtime layer. A FakeClock installed with platform::SetClock drives
 * GetTickCount, Sleep, the performance counter, worker sleeps and the calendar date, and each test
 * that installs one puts the real clock back with SetClock(nullptr). Worker tests start a thread,
 * spin until the clock counts it as sleeping, then advance time in steps to show the exact tick it
 * wakes on. The rest check thread ids and priorities, the module table behind LoadLibraryA and
 * GetProcAddress, and debug output with assertion reporting.
 */
#include "ovraappframework/foundation/Assert.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>

TEST(FakeClockTest, DrivesTicksCountersAndSleep)
{
    // Starts 16 ms before the 32-bit tick wraps, with a 1,000,000 per second counter, so the 40 ms
    // sleep carries the tick past zero.
    platform::FakeClock aClock(0xFFFFFFF0u, 1000000);
    platform::SetClock(&aClock);
    DWORD aStart = GetTickCount();
    Sleep(40);
    DWORD anEnd = GetTickCount();
    EXPECT_LT(anEnd, aStart);       // wrapped
    EXPECT_EQ(anEnd - aStart, 40u); // the difference is still right
    EXPECT_EQ(aClock.SleptMilliseconds(), 40u);

    LARGE_INTEGER aFrequency, aCount;
    EXPECT_TRUE(QueryPerformanceFrequency(&aFrequency));
    EXPECT_EQ(aFrequency.QuadPart, 1000000);
    EXPECT_TRUE(QueryPerformanceCounter(&aCount));
    // The counter counts from the clock's own start, not from the tick value: 40 ms at 1,000,000
    // per second gives 40000.
    EXPECT_EQ(aCount.QuadPart, 40000);

    aClock.SetFrequency(0); // no high-resolution counter
    EXPECT_FALSE(QueryPerformanceFrequency(&aFrequency));
    EXPECT_FALSE(QueryPerformanceCounter(&aCount));
    platform::SetClock(nullptr);
}

// A worker wakes once the clock has moved its time on, and is counted while it waits.
TEST(FakeClockTest, WorkersSleepUntilTheClockHasMovedOn)
{
    platform::FakeClock aClock(1000);
    platform::SetClock(&aClock);
    std::atomic<bool> aWoke{false};
    std::thread aWorker(
        [&]
        {
            platform::WorkerSleep(20);
            aWoke = true;
        });
    // The worker must be counted as sleeping before time moves, so that its 20 ms count from tick
    // 1000 and end exactly at 1020.
    while (aClock.SleepingWorkers() == 0)
        std::this_thread::yield();
    // Tick 1019 is one short of the deadline, so the worker stays asleep.
    aClock.Advance(19);
    EXPECT_EQ(aClock.SleepingWorkers(), 1);
    EXPECT_FALSE(aWoke);
    aClock.Advance(1);
    aWorker.join();
    EXPECT_TRUE(aWoke);
    EXPECT_EQ(aClock.SleepingWorkers(), 0);
    platform::SetClock(nullptr);
}

// Sleepers with different times each wake when their own time is up, and a cancelled one
// wakes at once on WakeWorkers.
TEST(FakeClockTest, EachWorkerWakesAtItsOwnTime)
{
    platform::FakeClock aClock(0);
    platform::SetClock(&aClock);
    std::atomic<bool> aShortWoke{false}, aLongWoke{false}, aCancel{false};
    std::thread aShort(
        [&]
        {
            platform::WorkerSleep(10);
            aShortWoke = true;
        });
    std::thread aLong(
        [&]
        {
            platform::WorkerSleep(30);
            aLongWoke = true;
        });
    // Its deadline lies far beyond every advance below, so only the flag with WakeWorkers ends
    // this sleep.
    std::thread aCancelled([&] { platform::WorkerSleep(1000000, &aCancel); });
    // All three must be waiting before any advance, so each deadline counts from tick 0: 10 for
    // the short sleeper and 30 for the long one.
    while (aClock.SleepingWorkers() < 3)
        std::this_thread::yield();
    aClock.Advance(9);
    EXPECT_FALSE(aShortWoke);
    aClock.Advance(1);
    aShort.join();
    EXPECT_TRUE(aShortWoke);
    EXPECT_FALSE(aLongWoke);
    EXPECT_EQ(aClock.SleepingWorkers(), 2);
    // The tick is now 29, one short of the long sleeper's 30.
    aClock.Advance(19);
    EXPECT_FALSE(aLongWoke);
    aClock.Advance(1);
    aLong.join();
    EXPECT_TRUE(aLongWoke);
    // The flag is set before WakeWorkers so the woken sleeper finds it set. WakeWorkers alone does
    // not end a sleep, as the next test shows.
    aCancel = true;
    aClock.WakeWorkers();
    aCancelled.join();
    EXPECT_EQ(aClock.SleepingWorkers(), 0);
    platform::SetClock(nullptr);
}

// A sleep with no time limit waits on its flag alone: on the fake clock no advance ends it
// and it counts as sleeping but not timed; on the real clock WakeWorkers ends it too.
TEST(FakeClockTest, AWorkerWaitingForeverWakesOnlyOnItsFlag)
{
    platform::FakeClock aClock(0);
    platform::SetClock(&aClock);
    std::atomic<bool> aFlag{false}, aWoke{false};
    std::thread aWorker(
        [&]
        {
            platform::WorkerSleep(platform::WORKER_WAIT_FOREVER, &aFlag);
            aWoke = true;
        });
    while (aClock.SleepingWorkers() < 1)
        std::this_thread::yield();
    // A sleep with no deadline is not among the timed sleepers that advancing the clock can end.
    EXPECT_EQ(aClock.TimedSleepingWorkers(), 0);
    aClock.Advance(0xFFFFFFF0u);
    aClock.WakeWorkers(); // without the flag, nothing
    EXPECT_EQ(aClock.SleepingWorkers(), 1);
    EXPECT_FALSE(aWoke);
    aFlag = true;
    aClock.WakeWorkers();
    aWorker.join();
    EXPECT_TRUE(aWoke);
    EXPECT_EQ(aClock.SleepingWorkers(), 0);
    platform::SetClock(nullptr);

    platform::MonotonicClock aRealClock;
    // Repeated so that the flag and WakeWorkers fall sometimes before and sometimes after the
    // worker starts waiting. In either order, the join must return.
    for (int i = 0; i < 20; ++i)
    {
        std::atomic<bool> aRealFlag{false};
        std::thread aRealWorker([&] { aRealClock.WorkerSleep(platform::WORKER_WAIT_FOREVER, &aRealFlag); });
        aRealFlag = true;
        aRealClock.WakeWorkers();
        aRealWorker.join();
    }
}

TEST(FakeClockTest, CalendarDateMovesWithTheClockInWholeSeconds)
{
    // The date counts whole seconds of total elapsed milliseconds, kept apart from the tick value.
    platform::FakeClock aClock(0xFFFFFC00u);
    aClock.SetCalendarSeconds(1800000000);
    aClock.Advance(999);
    EXPECT_EQ(aClock.CalendarSeconds(), 1800000000); // the tick wrapped, the date did not
    aClock.Advance(1);
    EXPECT_EQ(aClock.CalendarSeconds(), 1800000001);
    aClock.Sleep(2500);
    // 999 ms added nothing and one more made a second. After 2500 more, the total of 3500 ms gives
    // three seconds past the start.
    EXPECT_EQ(aClock.CalendarSeconds(), 1800000003);
    aClock.SetTick(5); // the tick alone is not the date
    EXPECT_EQ(aClock.CalendarSeconds(), 1800000003);
    aClock.SetCalendarSeconds(86400);
    EXPECT_EQ(aClock.CalendarSeconds(), 86400);
}

TEST(RealClock, CalendarSecondsAreTheSystemDate)
{
    platform::MonotonicClock aClock;
    int64_t aBefore = static_cast<int64_t>(std::time(nullptr));
    int64_t aSeconds = aClock.CalendarSeconds();
    // The date must lie between two reads of std::time taken around it.
    EXPECT_GE(aSeconds, aBefore);
    EXPECT_LE(aSeconds, static_cast<int64_t>(std::time(nullptr)));
}

TEST(RealClock, MovesForward)
{
    LARGE_INTEGER aFrequency, aFirst, aSecond;
    ASSERT_TRUE(QueryPerformanceFrequency(&aFrequency));
    EXPECT_GT(aFrequency.QuadPart, 0);
    QueryPerformanceCounter(&aFirst);
    // A 1 ms sleep between the reads gives the counter time to move.
    Sleep(1);
    QueryPerformanceCounter(&aSecond);
    EXPECT_GT(aSecond.QuadPart, aFirst.QuadPart);
}

TEST(ThreadsTest, IdsAreStableAndDistinctAndPrioritiesRemembered)
{
    DWORD aMain = GetCurrentThreadId();
    EXPECT_NE(aMain, 0u);
    EXPECT_EQ(GetCurrentThreadId(), aMain);
    DWORD anOther = 0;
    int anOtherPriority = 99;
    // Only the main thread is raised. The new thread below still starts at normal priority, so
    // priority is kept per thread.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
    std::thread(
        [&]
        {
            anOther = GetCurrentThreadId();
            anOtherPriority = GetThreadPriority(GetCurrentThread());
        })
        .join();
    EXPECT_NE(anOther, 0u);
    EXPECT_NE(anOther, aMain);
    EXPECT_EQ(anOtherPriority, THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
    // Looking the thread up by id finds the same remembered priority as the current-thread handle.
    EXPECT_EQ(GetThreadPriority(ThreadHandleFromId(aMain)), THREAD_PRIORITY_HIGHEST);
}

// A plain function to register as a module entry, so a call through the looked-up pointer can be
// checked by its return value.
static int FortyTwo()
{
    return 42;
}

TEST(ModulesTest, LookupByNameWithoutCase)
{
    EXPECT_EQ(LoadLibraryA("ddraw.dll"), nullptr); // the table starts empty

    // Registered in mixed case and loaded in lower case. Only module names ignore case.
    platform::RegisterModule("Test.DLL", {{"FortyTwo", reinterpret_cast<FARPROC>(&FortyTwo)}});
    HMODULE aModule = LoadLibraryA("test.dll");
    ASSERT_NE(aModule, nullptr);
    FARPROC anEntry = GetProcAddress(aModule, "FortyTwo");
    ASSERT_NE(anEntry, nullptr);
    EXPECT_EQ(reinterpret_cast<int (*)()>(anEntry)(), 42);
    EXPECT_EQ(GetProcAddress(aModule, "Missing"), nullptr);
    EXPECT_EQ(GetProcAddress(aModule, "fortytwo"), nullptr); // entry names keep their case
    EXPECT_TRUE(FreeLibrary(aModule));

    // Unregistering matches the name without case as well.
    platform::UnregisterModule("TEST.dll");
    EXPECT_EQ(LoadLibraryA("test.dll"), nullptr);
}

TEST(DebugOutputTest, GoesToTheSinkAndAssertionsReportFileLineExpression)
{
    std::string aCaptured;
    // Collects everything OutputDebugStringA writes, in order.
    platform::SetDebugOutputSink([&](const char* theText) { aCaptured += theText; });
    OutputDebugStringA("hello\n");
    EXPECT_EQ(aCaptured, "hello\n");

    // The default handler reports through the debugger output and goes on.
    int aValue = 1;
    // With the default handler, a failed assertion is written to debug output with its file and
    // expression, and execution carries on to the checks below.
    OVRA_ASSERT(aValue == 2);
    EXPECT_NE(aCaptured.find("RuntimeTest.cpp"), std::string::npos);
    EXPECT_NE(aCaptured.find("aValue == 2"), std::string::npos);
    platform::SetDebugOutputSink(nullptr);

    // The catcher records failed assertions with expression, line and file, in place of reporting
    // them.
    ovratest::AssertCatcher aCatcher;
    // Taken on the line before the assertion, so +1 is the assertion's own line.
    int aLine = __LINE__ + 1;
    OVRA_ASSERT(aValue > 5);
    OVRA_ASSERT(aValue == 1); // holds: not reported
    ASSERT_EQ(aCatcher.Records().size(), 1u);
    EXPECT_EQ(aCatcher.Records()[0].mExpression, "aValue > 5");
    EXPECT_EQ(aCatcher.Records()[0].mLine, aLine);
    EXPECT_NE(aCatcher.Records()[0].mFile.find("RuntimeTest.cpp"), std::string::npos);
}
