/*
 * Implements the millisecond stopwatch on the performance counter and the cached processor speed.
 * PerfTimer keeps the counter value taken at Start; CalcDuration turns the ticks since then into
 * milliseconds, Stop freezes that value, and GetDuration recomputes it only while the timer runs.
 * The cycle helpers put a stamp in a slot and later overwrite it with the difference. CalcCPUSpeed
 * compares cycles against the performance counter over about a hundredth of a second, and
 * GetCPUSpeed caches the result until ResetCPUSpeed clears it.
 */
#include "ovraappframework/foundation/PerfTimer.h"

#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"

#include <algorithm>
#include <cmath>

namespace Ovra
{
namespace
{
// 0 means not measured yet; after GetCPUSpeed runs it is at least 1.
int64_t gCPUSpeed = 0;
} // namespace

PerfTimer::PerfTimer() : mStart(0), mDuration(0.0), mRunning(false) {}

void PerfTimer::CalcDuration()
{
    LARGE_INTEGER aNow;
    LARGE_INTEGER aFrequency;
    // Without a counter there is nothing to measure; a division by 0 would give NaN.
    if (!QueryPerformanceFrequency(&aFrequency) || !QueryPerformanceCounter(&aNow))
    {
        mDuration = 0.0;
        return;
    }
    // The product with 1000 is formed in 64-bit integers before dividing, e.g. 25,000 ticks at
    // 10,000,000 per second give 25,000,000 / 10,000,000 = 2.5 ms.
    mDuration =
        static_cast<double>((aNow.QuadPart - mStart) * 1000) / static_cast<double>(aFrequency.QuadPart);
}

void PerfTimer::Start()
{
    mRunning = true;
    LARGE_INTEGER aNow;
    mStart = QueryPerformanceCounter(&aNow) ? aNow.QuadPart : 0;
}

void PerfTimer::Stop()
{
    // A Stop without a Start changes nothing, so mDuration keeps its earlier value.
    if (!mRunning)
        return;
    CalcDuration();
    mRunning = false;
}

double PerfTimer::GetDuration()
{
    if (mRunning)
        CalcDuration();
    return mDuration;
}

void PerfStampCycles(uint64_t& theSlot)
{
    theSlot = ReadCycleCounter();
}

void PerfElapsedCycles(uint64_t& theSlot)
{
    theSlot = ReadCycleCounter() - theSlot;
}

int64_t CalcCPUSpeed()
{
    HANDLE aThread = GetCurrentThread();
    int anOldPriority = GetThreadPriority(aThread);
    SetThreadPriority(aThread, THREAD_PRIORITY_HIGHEST);

    int64_t aSpeed = 0;
    LARGE_INTEGER aFrequency;
    LARGE_INTEGER aStart;
    if (QueryPerformanceFrequency(&aFrequency) && QueryPerformanceCounter(&aStart))
    {
        // A hundredth of the frequency, at least one tick, e.g. 100,000 ticks at 10,000,000 per
        // second.
        const int64_t aTarget = aStart.QuadPart + std::max<int64_t>(aFrequency.QuadPart / 100, 1);
        uint64_t aCycles;
        PerfStampCycles(aCycles);
        LARGE_INTEGER aNow = aStart;
        while (aNow.QuadPart < aTarget)
        {
            // Sleeping rather than spinning lets an injected clock move; the speed is taken
            // over the interval actually measured, so oversleeping does not skew it.
            int64_t aRemaining = aTarget - aNow.QuadPart;
            // Rounds the remaining ticks up to whole milliseconds, e.g. 25,000 ticks at 10,000,000
            // per second give (25,000,000 + 9,999,999) / 10,000,000 = 3 ms.
            Sleep(static_cast<DWORD>((aRemaining * 1000 + aFrequency.QuadPart - 1) / aFrequency.QuadPart));
            QueryPerformanceCounter(&aNow);
        }
        PerfElapsedCycles(aCycles);
        // Cycles times ticks per second over ticks elapsed, e.g. 30,000,000 cycles over 100,000
        // ticks at 10,000,000 per second give 3,000,000,000.
        aSpeed = std::llround(static_cast<double>(aCycles) * static_cast<double>(aFrequency.QuadPart) /
                              static_cast<double>(aNow.QuadPart - aStart.QuadPart));
    }

    // Outside the counter check, so the old priority comes back even when nothing was measured.
    SetThreadPriority(aThread, anOldPriority);
    return aSpeed;
}

int64_t GetCPUSpeed()
{
    if (gCPUSpeed <= 0)
    {
        gCPUSpeed = CalcCPUSpeed();
        // Storing 1 stops repeated measuring and keeps later divisions by the speed away from 0.
        if (gCPUSpeed <= 0)
            gCPUSpeed = 1;
    }
    return gCPUSpeed;
}

uint32_t GetCPUSpeedMHz()
{
    return static_cast<uint32_t>(gCPUSpeed / 1000000);
}

void ResetCPUSpeed()
{
    gCPUSpeed = 0;
}
} // namespace Ovra
