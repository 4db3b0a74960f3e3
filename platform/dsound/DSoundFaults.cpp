#include "platform/dsound/DSoundFaults.h"

#include "platform/dsound/DSound.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <mutex>

namespace platform
{
namespace
{
// These are the only names InjectDSoundFailure accepts. Each must match the string its method
// passes to TakeDSoundFailure.
const char* const OPERATIONS[] = {
    "DirectSoundCreate",
    "CreateSoundBuffer",
    "DuplicateSoundBuffer",
    "SetCooperativeLevel",
    "GetFormat",
    "GetFrequency",
    "GetStatus",
    "Lock",
    "Play",
    "SetCurrentPosition",
    "SetFormat",
    "SetVolume",
    "SetPan",
    "SetFrequency",
    "Stop",
    "Unlock",
};

std::mutex gFaultMutex;
std::map<std::string, HRESULT> gFaults;
// Lets the calls skip the lock while nothing is injected.
std::atomic<bool> gAnyFault{false};
} // namespace

bool InjectDSoundFailure(const std::string& theOperation, HRESULT theResult)
{
    if (std::find(std::begin(OPERATIONS), std::end(OPERATIONS), theOperation) == std::end(OPERATIONS))
        return false;
    std::lock_guard<std::mutex> aLock(gFaultMutex);
    gFaults[theOperation] = theResult;
    gAnyFault = true;
    return true;
}

void ClearDSoundFailures()
{
    std::lock_guard<std::mutex> aLock(gFaultMutex);
    gFaults.clear();
    gAnyFault = false;
}

bool TakeDSoundFailure(const char* theOperation, HRESULT* theResult)
{
    // This flag is read without the mutex. A stale false only misses an injection made at that
    // same moment.
    if (!gAnyFault)
        return false;
    std::lock_guard<std::mutex> aLock(gFaultMutex);
    auto anItr = gFaults.find(theOperation);
    if (anItr == gFaults.end())
        return false;
    *theResult = anItr->second;
    gFaults.erase(anItr);
    // Recomputed so that the lock-free early return works again once the last pending failure is
    // taken.
    gAnyFault = !gFaults.empty();
    return true;
}
} // namespace platform
