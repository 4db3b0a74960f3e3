// The allocation tracker: live allocations recorded with their source position, and a
// leak report in "mem_leaks.txt" (working folder) and on the debugger output. At exit the
// report is written when anything was ever recorded. Safe to call from any thread, and
// harmless before the tracker is built or after it is gone.
#pragma once

#include "ovraappframework/foundation/CritSect.h"

#include <map>

namespace Ovra
{
struct OVRA_ALLOC_INFO
{
    int mSize;
    char mFile[260]; // cut to fit
    int mLine;
};

class AllocMap
{
public:
    AllocMap();
    ~AllocMap();
    AllocMap(const AllocMap&) = delete;
    AllocMap& operator=(const AllocMap&) = delete;

    // True from the end of the construction of gAllocMap to the start of its destruction.
    static bool IsValid();

    CritSect mCritSect;
    std::map<void*, OVRA_ALLOC_INFO> mMap;
    bool mRecorded; // set by the first recording, never cleared
};

extern AllocMap gAllocMap;

// Records an allocation, replacing an entry of the same address.
void AllocTrackerAdd(void* theAddress, int theSize, const char* theFile, int theLine);
void AllocTrackerRemove(void* theAddress);
// Writes the report of every recorded allocation, in address order.
void DumpMemoryLeaks();
} // namespace Ovra
