/*
 * Keeps a lock-guarded map from address to size and source position. AllocTrackerAdd and
 * AllocTrackerRemove keep the map current, and DumpMemoryLeaks reports whatever entries remain. A
 * flag that is set by the constructor and cleared in the destructor makes every entry point return
 * at once outside the tracker's lifetime.
 */
#include "ovraappframework/foundation/AllocMap.h"

#include "ovraappframework/foundation/Common.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Files.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Ovra
{
namespace
{
// Kept outside the tracker and constant-initialised, so that it can still be read before
// the tracker is built and after it is destroyed.
std::atomic<bool> gAllocMapValid{false};

// Sends each report line to both the file and the debugger output.
void WriteReportText(FILE* theFile, const std::string& theText)
{
    fputs(theText.c_str(), theFile);
    OutputDebugStringA(theText.c_str());
}
} // namespace

AllocMap gAllocMap;

AllocMap::AllocMap() : mRecorded(false)
{
    // Set only after the members exist, so no call can reach the map before it is built.
    gAllocMapValid = true;
}

AllocMap::~AllocMap()
{
    // The report must come before the flag is cleared, because DumpMemoryLeaks returns at once
    // when the flag is false.
    if (mRecorded)
        DumpMemoryLeaks();
    // Waits for any add, remove or report that holds the lock before the flag is cleared.
    AutoCrit aLock(mCritSect);
    gAllocMapValid = false;
}

bool AllocMap::IsValid()
{
    return gAllocMapValid;
}

void AllocTrackerAdd(void* theAddress, int theSize, const char* theFile, int theLine)
{
    if (!AllocMap::IsValid())
        return;
    AutoCrit aLock(gAllocMap.mCritSect);
    gAllocMap.mRecorded = true;
    // operator[] creates the entry or reuses the one for the same address, so a repeated add
    // overwrites it.
    OVRA_ALLOC_INFO& anInfo = gAllocMap.mMap[theAddress];
    anInfo.mSize = theSize;
    // snprintf always terminates the name, cutting a long path to 259 characters.
    snprintf(anInfo.mFile, sizeof(anInfo.mFile), "%s", theFile);
    anInfo.mLine = theLine;
}

void AllocTrackerRemove(void* theAddress)
{
    if (!AllocMap::IsValid())
        return;
    AutoCrit aLock(gAllocMap.mCritSect);
    // Erasing an address that was never recorded does nothing.
    gAllocMap.mMap.erase(theAddress);
}

void DumpMemoryLeaks()
{
    if (!AllocMap::IsValid())
        return;
    AutoCrit aLock(gAllocMap.mCritSect);
    // Mode "w" replaces any earlier report; if the file cannot be opened, nothing is reported, not
    // even to the debugger.
    FILE* aFile = platform::OpenFile("mem_leaks.txt", "w");
    if (aFile == nullptr)
        return;

    time_t aNow = time(nullptr);
    // asctime's text ends in its own line feed.
    std::string aHeader = StrFormat("Memory Leak Report for %s\n", asctime(localtime(&aNow)));
    fputs(aHeader.c_str(), aFile);
    OutputDebugStringA("\n");
    OutputDebugStringA(aHeader.c_str());

    int64_t aTotal = 0;
    for (const auto& anEntry : gAllocMap.mMap)
    {
        const OVRA_ALLOC_INFO& anInfo = anEntry.second;
        // For example "Foo.cpp(12) : Leak 1 byte"; only sizes of 1 or less use the singular.
        WriteReportText(aFile, StrFormat("%s(%d) : Leak %d byte%s\n", anInfo.mFile, anInfo.mLine,
                                         anInfo.mSize, anInfo.mSize > 1 ? "s" : ""));
        aTotal += anInfo.mSize;
    }
    WriteReportText(aFile, "-----------------------------------------------------------\n");
    // The KB figure rounds down: 1536 bytes shows as 1KB.
    WriteReportText(aFile, StrFormat("Total Unfreed: %lld bytes (%lldKB)\n\n", static_cast<long long>(aTotal),
                                     static_cast<long long>(aTotal / 1024)));
    fclose(aFile);
}
} // namespace Ovra
