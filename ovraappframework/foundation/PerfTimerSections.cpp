/*
 * Gathers per-name timings of code sections in processor cycles. Begins and ends append stamped
 * records to a reused buffer while a depth is counted; when the outermost section ends,
 * PerfCalcRecords folds the buffer into a case-insensitive map of PerfInfo and adds its own cost
 * to an overhead total. PerfStartCollection clears everything and stamps the start.
 * PerfStopCollection folds what is left, takes the overhead from the elapsed cycles and turns
 * every count into milliseconds with GetCPUSpeed, which PerfGetResults then formats.
 */
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/PerfTimer.h"
#include "platform/win32/Time.h"

#include <map>
#include <vector>

namespace Ovra
{
namespace
{
// One buffered begin (mStart true) or end, with its cycle stamp.
struct PerfRecord
{
    const char* mName;
    uint64_t mTime;
    bool mStart;
};

struct PerfInfo
{
    const char* mPerfName;
    uint64_t mStartTime = 0; // cycle stamp of the outermost open begin
    int64_t mDuration = 0;   // cycles of the outermost calls
    double mMillisecondDuration = 0.0;
    double mLongestCall = 0.0; // cycles while collecting, milliseconds after the stop
    int mStartCount = 0;
    int mCallCount = 0;
};

// Compares the text of the names and ignores case, so different pointers spelling the same name
// share one map entry.
struct NameLessNoCase
{
    bool operator()(const char* theName1, const char* theName2) const
    {
        return StrCompareNoCase(theName1, theName2) < 0;
    }
};

bool gCollecting = false;
int gNestingDepth = 0;
// Reused between collections: only the first gRecordCount entries are valid.
std::vector<PerfRecord> gRecords;
size_t gRecordCount = 0;
std::map<const char*, PerfInfo, NameLessNoCase> gPerfInfoSet;
uint64_t gStartTime = 0;
uint64_t gOverhead = 0;
double gTotalTime = 0.0;

// Overwrites slots left from an earlier fold before it grows, so the vector only grows to the
// largest burst between folds.
void PerfInsertRecord(const PerfRecord& theRecord)
{
    if (gRecordCount < gRecords.size())
        gRecords[gRecordCount] = theRecord;
    else
        gRecords.push_back(theRecord);
    ++gRecordCount;
}

void PerfApplyRecord(const PerfRecord& theRecord)
{
    if (theRecord.mStart)
    {
        // The entry keeps the pointer of the first spelling seen; later names equal to it when
        // case is ignored reuse it.
        PerfInfo& anInfo = gPerfInfoSet.try_emplace(theRecord.mName, PerfInfo{theRecord.mName}).first->second;
        ++anInfo.mCallCount;
        // Only the outermost of nested begins of one name stamps, e.g. begins at 100 and 150 and
        // ends at 200 and 300 give one duration of 200 cycles and a call count of 2.
        if (++anInfo.mStartCount == 1)
            anInfo.mStartTime = theRecord.mTime;
        return;
    }

    auto anItr = gPerfInfoSet.find(theRecord.mName);
    // An end with no open begin of its name would leave the count negative and spoil the
    // name's later timings.
    if (anItr == gPerfInfoSet.end() || anItr->second.mStartCount <= 0)
        return;
    PerfInfo& anInfo = anItr->second;
    if (--anInfo.mStartCount == 0)
    {
        int64_t aCycles = static_cast<int64_t>(theRecord.mTime - anInfo.mStartTime);
        anInfo.mDuration += aCycles;
        // Still in cycles; PerfStopCollection converts it to milliseconds.
        if (static_cast<double>(aCycles) > anInfo.mLongestCall)
            anInfo.mLongestCall = static_cast<double>(aCycles);
    }
}

void PerfCalcRecords()
{
    uint64_t aFoldCycles;
    // The fold times itself and adds that to gOverhead, so the total excludes the bookkeeping.
    PerfStampCycles(aFoldCycles);
    for (size_t i = 0; i < gRecordCount; ++i)
        PerfApplyRecord(gRecords[i]);
    gRecordCount = 0;
    PerfElapsedCycles(aFoldCycles);
    gOverhead += aFoldCycles;
}
} // namespace

void PerfStartCollection(bool theStartPaused)
{
    gPerfInfoSet.clear();
    // Only the count is reset; gRecords keeps its entries for reuse.
    gRecordCount = 0;
    gNestingDepth = 0;
    gOverhead = 0;
    if (!theStartPaused)
        gCollecting = true;
    // The start is stamped after the clearing, so clearing is not counted.
    PerfStampCycles(gStartTime);
}

bool PerfIsCollecting()
{
    return gCollecting;
}

void PerfBeginSection(const char* theName)
{
    if (!gCollecting)
        return;
    ++gNestingDepth;
    PerfInsertRecord({theName, ReadCycleCounter(), true});
}

void PerfEndSection(const char* theName)
{
    // An end with no section open would drive the depth below 0, after which no
    // outermost end would ever fold again.
    if (!gCollecting || gNestingDepth <= 0)
        return;
    PerfInsertRecord({theName, ReadCycleCounter(), false});
    // Folding waits until the depth is back to 0, so its cost never falls inside an open section.
    if (--gNestingDepth == 0)
        PerfCalcRecords();
}

void PerfStopCollection()
{
    uint64_t aNow;
    // Taken before the remaining records are folded.
    PerfStampCycles(aNow);
    // Sections still open at the stop add no duration, since only an end closes one.
    PerfCalcRecords();
    gCollecting = false;

    const double aSpeed = static_cast<double>(GetCPUSpeed());
    // Elapsed cycles minus overhead, to milliseconds, e.g. 2,000,000,000 cycles at 1,000,000,000
    // per second give 2000 ms.
    gTotalTime = static_cast<double>(static_cast<int64_t>(aNow - gStartTime - gOverhead)) * 1000.0 / aSpeed;
    for (auto& anEntry : gPerfInfoSet)
    {
        PerfInfo& anInfo = anEntry.second;
        anInfo.mMillisecondDuration = static_cast<double>(anInfo.mDuration) * 1000.0 / aSpeed;
        anInfo.mLongestCall = anInfo.mLongestCall * 1000.0 / aSpeed;
    }
}

std::string PerfGetResults()
{
    // "%%%.2f" prints a literal percent sign before the share, e.g. 500 ms of a 2000 ms total
    // prints %25.00.
    std::string aResult = StrFormat("Total Time: %.2f\n", gTotalTime);
    for (const auto& anEntry : gPerfInfoSet)
    {
        const PerfInfo& anInfo = anEntry.second;
        // The average divides by mCallCount, which counts every begin, so nested begins of one
        // name lower it.
        aResult += StrFormat("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", anInfo.mPerfName,
                             anInfo.mCallCount, anInfo.mMillisecondDuration / gTotalTime * 100.0,
                             anInfo.mMillisecondDuration, anInfo.mMillisecondDuration / anInfo.mCallCount,
                             anInfo.mLongestCall);
    }
    return aResult;
}
} // namespace Ovra
