// Developer timing: a millisecond stopwatch on the performance counter, and statistics of
// named code sections in processor cycles. Both read the platform clock, so tests drive
// them with a fake one. Single-threaded: nothing here is locked.
#pragma once

#include <cstdint>
#include <string>

namespace Ovra
{
class PerfTimer
{
public:
    PerfTimer();

    void Start();
    void Stop();
    // While running, the time since Start; after Stop, the time between Start and Stop.
    double GetDuration();

private:
    void CalcDuration();

    int64_t mStart;
    double mDuration;
    bool mRunning;
};

// Cycles per second, measured on first need; 1 when there is no performance counter.
int64_t GetCPUSpeed();
// Measures the cycles per second over a hundredth of a second at raised thread priority;
// 0 without a performance counter.
int64_t CalcCPUSpeed();
// The stored speed in MHz, without measuring (0 before the first measurement).
uint32_t GetCPUSpeedMHz();
// Forgets the stored speed so that the next GetCPUSpeed measures again (a new clock).
void ResetCPUSpeed();

// Stores the cycle counter in theSlot; then replaces it by the cycles elapsed since.
void PerfStampCycles(uint64_t& theSlot);
void PerfElapsedCycles(uint64_t& theSlot);

// Section statistics. Names are kept by pointer, not copied: they must outlive the report
// (string literals). Names differing only in case share one entry. Begins and ends are
// buffered and folded when the outermost section ends.
void PerfStartCollection(bool theStartPaused = false);
void PerfStopCollection();
bool PerfIsCollecting();
void PerfBeginSection(const char* theName);
// An end with no section open, or for a name with no open begin, is ignored.
void PerfEndSection(const char* theName);
// "Total Time: …" and one line per name in case-insensitive order; read after a stop.
std::string PerfGetResults();
} // namespace Ovra
