// One injectable clock behind every tick, counter and sleep of the program.
#pragma once

#include "platform/win32/WinDefs.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

namespace platform
{
// A worker's sleep with no time limit: only its cancel flag ends it.
constexpr uint32_t WORKER_WAIT_FOREVER = 0xFFFFFFFF;

class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds, wrapping at 2^32.
    virtual uint32_t TickCount() = 0;
    // A high-resolution counter; a frequency of 0 means there is none.
    virtual int64_t PerformanceCounter() = 0;
    virtual int64_t PerformanceFrequency() = 0;
    virtual uint64_t CycleCounter() = 0;
    // The calendar time in whole seconds since 1970 (UTC).
    virtual int64_t CalendarSeconds() = 0;
    virtual void Sleep(uint32_t theMilliseconds) = 0;
    // The sleep of a background thread: it must not move a fake clock itself. It also ends
    // when theCancel is set and WakeWorkers is called; WORKER_WAIT_FOREVER needs theCancel.
    virtual void WorkerSleep(uint32_t theMilliseconds, const std::atomic<bool>* theCancel) = 0;
    virtual void WakeWorkers() = 0;
};

// Real time on CLOCK_MONOTONIC.
class MonotonicClock : public Clock
{
public:
    uint32_t TickCount() override;
    int64_t PerformanceCounter() override;
    int64_t PerformanceFrequency() override;
    uint64_t CycleCounter() override;
    int64_t CalendarSeconds() override;
    void Sleep(uint32_t theMilliseconds) override;
    void WorkerSleep(uint32_t theMilliseconds, const std::atomic<bool>* theCancel) override;
    void WakeWorkers() override;

private:
    std::mutex mMutex;
    std::condition_variable mWoken;
};

// For tests: time moves only when told to, or by Sleep. WorkerSleep waits until the time
// has been moved on by that much. Safe to read from any thread.
class FakeClock : public Clock
{
public:
    explicit FakeClock(uint32_t theStartTick = 0, int64_t theFrequency = 1000000);
    uint32_t TickCount() override;
    int64_t PerformanceCounter() override;
    int64_t PerformanceFrequency() override;
    uint64_t CycleCounter() override;
    // A fixed date that moves on with the clock's time.
    int64_t CalendarSeconds() override;
    void Sleep(uint32_t theMilliseconds) override;
    void WorkerSleep(uint32_t theMilliseconds, const std::atomic<bool>* theCancel) override;
    void WakeWorkers() override;

    void Advance(uint32_t theMilliseconds);
    void SetTick(uint32_t theTick);
    void SetFrequency(int64_t theFrequency);
    void SetCalendarSeconds(int64_t theSeconds);
    uint64_t SleptMilliseconds() const;
    // Threads now waiting in WorkerSleep. A test that advances the clock for a worker waits
    // for it to be asleep first, so the advance counts toward that sleep.
    int SleepingWorkers() const;
    // Of those, the ones whose sleep has a time limit (an advance can end it).
    int TimedSleepingWorkers() const;

private:
    // Changes take the mutex, so a sleeper sees them in order; the times are atomic so that
    // the many reads of a frame need no lock.
    mutable std::mutex mMutex;
    std::condition_variable mAdvanced;
    std::atomic<uint32_t> mTick;
    std::atomic<int64_t> mFrequency;
    std::atomic<int64_t> mCalendarMs = 1767225600LL * 1000; // 2026-01-01 00:00 UTC
    std::atomic<uint64_t> mElapsedMs = 0;
    uint64_t mSlept = 0;
    // When each sleeping worker's time is up; an advance wakes the workers only once the
    // first of these has come.
    std::multiset<uint64_t> mWakeTimes;
    int mSleepingWorkers = 0;
};

// The clock in use; a MonotonicClock unless replaced. Passing null restores it.
Clock& GetClock();
void SetClock(Clock* theClock);
// The clock's WorkerSleep and WakeWorkers.
void WorkerSleep(uint32_t theMilliseconds, const std::atomic<bool>* theCancel = nullptr);
void WakeWorkers();
} // namespace platform

DWORD GetTickCount();
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* theCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* theFrequency);
void Sleep(DWORD theMilliseconds);
// The timer resolution is always fine enough here: both do nothing and succeed (0).
UINT timeBeginPeriod(UINT thePeriod);
UINT timeEndPeriod(UINT thePeriod);
uint64_t ReadCycleCounter();
