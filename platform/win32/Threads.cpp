/*
 * Gives each thread a small sequential id on its first request and keeps per-id priorities in a
 * map. Handles are ids cast to pointers, except the pseudo handle -2, which ThreadIdOf turns into
 * the caller's id. StartThread wraps each entry so it runs with a SignalStack.
 */
#include "platform/win32/Threads.h"

#include "platform/crash/SignalStack.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
// Counting starts at 1 so that 0 can mean "no id yet" in tThreadId and "no thread" in
// SetThreadPriority.
std::atomic<DWORD> gNextThreadId{1};
thread_local DWORD tThreadId = 0;

// Static initialisation runs on the thread that starts the program.
const std::thread::id gMainThreadId = std::this_thread::get_id();

std::mutex gPriorityMutex;
std::map<DWORD, int> gPriorities;

// The pseudo handle of the current thread, as Windows has it.
HANDLE const CURRENT_THREAD_PSEUDO_HANDLE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

DWORD ThreadIdOf(HANDLE theThread)
{
    if (theThread == CURRENT_THREAD_PSEUDO_HANDLE)
        return GetCurrentThreadId();
    // A handle from ThreadHandleFromId gives its id back; a null handle gives 0.
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(theThread));
}
} // namespace

DWORD GetCurrentThreadId()
{
    if (tThreadId == 0)
        tThreadId = gNextThreadId.fetch_add(1);
    return tThreadId;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

HANDLE GetCurrentThread()
{
    return CURRENT_THREAD_PSEUDO_HANDLE;
}

HANDLE ThreadHandleFromId(DWORD theThreadId)
{
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(theThreadId));
}

BOOL SetThreadPriority(HANDLE theThread, int thePriority)
{
    DWORD anId = ThreadIdOf(theThread);
    if (anId == 0)
        return FALSE;
    std::lock_guard<std::mutex> aLock(gPriorityMutex);
    gPriorities[anId] = thePriority;
    return TRUE;
}

int GetThreadPriority(HANDLE theThread)
{
    DWORD anId = ThreadIdOf(theThread);
    std::lock_guard<std::mutex> aLock(gPriorityMutex);
    auto anItr = gPriorities.find(anId);
    // Ids never set read as THREAD_PRIORITY_NORMAL. Entries are never removed.
    return anItr == gPriorities.end() ? THREAD_PRIORITY_NORMAL : anItr->second;
}

namespace platform
{
bool IsMainThread()
{
    return std::this_thread::get_id() == gMainThreadId;
}

std::thread StartThread(std::function<void()> theEntry)
{
    return std::thread(
        [anEntry = std::move(theEntry)]
        {
            // The SignalStack is constructed before anEntry runs and destroyed after it returns,
            // so it spans the whole thread body.
            SignalStack aStack;
            anEntry();
        });
}
} // namespace platform
