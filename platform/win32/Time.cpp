/*
 * Routes every Windows time call through one replaceable Clock. GetClock returns the clock given
 * to SetClock, or else a process-wide MonotonicClock. MonotonicClock reads CLOCK_MONOTONIC and
 * sleeps for real. FakeClock keeps its times in atomics that only Advance, Sleep and the setters
 * change, under mMutex. Worker sleeps on both clocks wait on a condition variable, notified by
 * WakeWorkers and, on FakeClock, by an Advance that reaches a wake time. A worker still sleeping
 * on a replaced clock is not reached by WakeWorkers, which goes to the current clock only.
 */
#include "platform/win32/Time.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform
{
namespace
{
int64_t MonotonicNanoseconds()
{
    timespec aTime;
    clock_gettime(CLOCK_MONOTONIC, &aTime);
    // For example, 2 s and 5 ns give 2000000005.
    return static_cast<int64_t>(aTime.tv_sec) * 1000000000LL + aTime.tv_nsec;
}

MonotonicClock gMonotonicClock;
std::atomic<Clock*> gClock{nullptr};
} // namespace

uint32_t MonotonicClock::TickCount()
{
    // Nanoseconds become whole milliseconds, then are truncated to 32 bits, so the tick wraps
    // every 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(MonotonicNanoseconds() / 1000000));
}

int64_t MonotonicClock::PerformanceCounter()
{
    return MonotonicNanoseconds();
}

int64_t MonotonicClock::PerformanceFrequency()
{
    return 1000000000LL;
}

uint64_t MonotonicClock::CycleCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    // On x86 this is the raw time-stamp counter; on other processors monotonic nanoseconds are
    // returned.
    return __rdtsc();
#else
    return static_cast<uint64_t>(MonotonicNanoseconds());
#endif
}

int64_t MonotonicClock::CalendarSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

void MonotonicClock::Sleep(uint32_t theMilliseconds)
{
    // A zero sleep only yields the thread.
    if (theMilliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(theMilliseconds));
}

void MonotonicClock::WorkerSleep(uint32_t theMilliseconds, const std::atomic<bool>* theCancel)
{
    // Without a cancel flag nothing could end the wait early, so a plain Sleep is used.
    // WORKER_WAIT_FOREVER then sleeps 0xFFFFFFFF ms.
    if (theCancel == nullptr)
    {
        Sleep(theMilliseconds);
        return;
    }
    std::unique_lock<std::mutex> aLock(mMutex);
    // The predicate is checked before waiting, so a flag already set returns at once. Spurious
    // wakeups check it again.
    if (theMilliseconds == WORKER_WAIT_FOREVER)
        mWoken.wait(aLock, [theCancel] { return theCancel->load(); });
    else
        mWoken.wait_for(aLock, std::chrono::milliseconds(theMilliseconds),
                        [theCancel] { return theCancel->load(); });
}

void MonotonicClock::WakeWorkers()
{
    // Taking the lock orders the caller's cancel flag before a sleeper's next look at it.
    std::lock_guard<std::mutex> aLock(mMutex);
    mWoken.notify_all();
}

FakeClock::FakeClock(uint32_t theStartTick, int64_t theFrequency)
    : mTick(theStartTick), mFrequency(theFrequency)
{
}

uint32_t FakeClock::TickCount()
{
    return mTick.load();
}

int64_t FakeClock::PerformanceCounter()
{
    const int64_t aFrequency = mFrequency.load();
    if (aFrequency == 0)
        return 0;
    // Elapsed milliseconds are scaled to counts, multiplying before dividing so that no precision
    // is lost. With frequency 1000000, 5 ms gives 5000; with frequency 1500, 3 ms gives 4500 /
    // 1000 = 4.
    return static_cast<int64_t>(mElapsedMs.load()) * aFrequency / 1000;
}

int64_t FakeClock::PerformanceFrequency()
{
    return mFrequency.load();
}

uint64_t FakeClock::CycleCounter()
{
    // A nominal 1 GHz processor.
    return mElapsedMs.load() * 1000000ULL;
}

int64_t FakeClock::CalendarSeconds()
{
    return mCalendarMs.load() / 1000;
}

void FakeClock::SetCalendarSeconds(int64_t theSeconds)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    // Milliseconds are kept so that Advance moves the calendar in step with mElapsedMs.
    mCalendarMs = theSeconds * 1000;
}

void FakeClock::Sleep(uint32_t theMilliseconds)
{
    {
        std::lock_guard<std::mutex> aLock(mMutex);
        // mSlept counts only Sleep, not Advance or WorkerSleep, so a test can read how long the
        // caller itself slept.
        mSlept += theMilliseconds;
    }
    // Advance takes mMutex itself, so it runs only after the lock above is released.
    Advance(theMilliseconds);
}

void FakeClock::WorkerSleep(uint32_t theMilliseconds, const std::atomic<bool>* theCancel)
{
    std::unique_lock<std::mutex> aLock(mMutex);
    // The count goes up under the lock before the wait, and the wait releases that lock
    // atomically. Once SleepingWorkers reports this worker, an Advance cannot slip past it.
    ++mSleepingWorkers;
    if (theMilliseconds == WORKER_WAIT_FOREVER)
    {
        // Only the flag ends this wait; with a null theCancel it never ends, and no advance ends
        // it.
        mAdvanced.wait(aLock, [&] { return theCancel != nullptr && theCancel->load(); });
        --mSleepingWorkers;
        return;
    }
    // The deadline is measured in mElapsedMs, not mTick, so SetTick leaves it alone. For example,
    // at elapsed 100 a 30 ms sleep ends when elapsed reaches 130.
    const uint64_t anEnd = mElapsedMs + theMilliseconds;
    // A multiset is used because workers can share a deadline; erasing by iterator removes only
    // this worker's entry.
    auto aWake = mWakeTimes.insert(anEnd);
    mAdvanced.wait(aLock, [&] { return mElapsedMs >= anEnd || (theCancel != nullptr && theCancel->load()); });
    --mSleepingWorkers;
    mWakeTimes.erase(aWake);
}

int FakeClock::SleepingWorkers() const
{
    std::lock_guard<std::mutex> aLock(mMutex);
    return mSleepingWorkers;
}

int FakeClock::TimedSleepingWorkers() const
{
    std::lock_guard<std::mutex> aLock(mMutex);
    return static_cast<int>(mWakeTimes.size());
}

void FakeClock::WakeWorkers()
{
    // Taking the lock orders the caller's cancel flag before a sleeper's next look at it.
    std::lock_guard<std::mutex> aLock(mMutex);
    mAdvanced.notify_all();
}

void FakeClock::Advance(uint32_t theMilliseconds)
{
    bool isWakeDue = false;
    {
        std::lock_guard<std::mutex> aLock(mMutex);
        mTick += theMilliseconds; // wraps at 2^32 like the real tick
        mElapsedMs += theMilliseconds;
        mCalendarMs += theMilliseconds;
        // The multiset is ordered, so checking its first, earliest deadline tells whether any
        // sleeper is due.
        isWakeDue = !mWakeTimes.empty() && *mWakeTimes.begin() <= mElapsedMs;
    }
    // Waking sleepers whose time is not up costs each a futex round trip for nothing.
    if (isWakeDue)
        mAdvanced.notify_all();
}

void FakeClock::SetTick(uint32_t theTick)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    // Only the tick changes; elapsed time, calendar time and the deadlines stay as they were.
    mTick = theTick;
}

void FakeClock::SetFrequency(int64_t theFrequency)
{
    std::lock_guard<std::mutex> aLock(mMutex);
    mFrequency = theFrequency;
}

uint64_t FakeClock::SleptMilliseconds() const
{
    std::lock_guard<std::mutex> aLock(mMutex);
    return mSlept;
}

Clock& GetClock()
{
    Clock* aClock = gClock.load();
    // SetClock only stores the pointer. The caller keeps ownership, and the clock must outlive
    // every reference that GetClock hands out.
    return aClock ? *aClock : gMonotonicClock;
}

void SetClock(Clock* theClock)
{
    gClock.store(theClock);
}

void WorkerSleep(uint32_t theMilliseconds, const std::atomic<bool>* theCancel)
{
    GetClock().WorkerSleep(theMilliseconds, theCancel);
}

void WakeWorkers()
{
    GetClock().WakeWorkers();
}
} // namespace platform

DWORD GetTickCount()
{
    return platform::GetClock().TickCount();
}

UINT timeBeginPeriod(UINT)
{
    return 0;
}

UINT timeEndPeriod(UINT)
{
    return 0;
}

DWORD timeGetTime()
{
    return platform::GetClock().TickCount();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* theCount)
{
    platform::Clock& aClock = platform::GetClock();
    // A frequency of 0 means there is no counter, so the call fails without writing theCount.
    if (!theCount || aClock.PerformanceFrequency() == 0)
        return FALSE;
    theCount->QuadPart = aClock.PerformanceCounter();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* theFrequency)
{
    if (!theFrequency)
        return FALSE;
    theFrequency->QuadPart = platform::GetClock().PerformanceFrequency();
    // The value is written even when it is 0, and the call then reports failure.
    return theFrequency->QuadPart != 0 ? TRUE : FALSE;
}

void Sleep(DWORD theMilliseconds)
{
    platform::GetClock().Sleep(theMilliseconds);
}

uint64_t ReadCycleCounter()
{
    return platform::GetClock().CycleCounter();
}
