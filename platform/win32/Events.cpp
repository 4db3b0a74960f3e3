/*
 * Keeps events as heap objects whose address is the handle. A global set of live events checks
 * every handle before use, and CloseEventHandle takes an event out of the set before deleting it.
 * Each event has its own mutex and condition variable. SetEvent raises the flag and wakes all
 * waiters. A woken waiter that sees the flag clears it again unless the event is manual-reset, so
 * one set of an auto-reset event lets exactly one waiter through.
 */
#include "platform/win32/Events.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace
{
// mSet is read and written only under mMutex; mManualReset is fixed at creation.
struct Event
{
    std::mutex mMutex;
    std::condition_variable mSignalled;
    bool mManualReset = false;
    bool mSet = false;
};

// Live events; a handle is checked here before it is used, so a stale one fails.
std::mutex gEventsMutex;
std::set<Event*> gEvents;

// Null for any value not in the set, including a closed event's handle.
Event* FindEvent(HANDLE theHandle)
{
    std::lock_guard<std::mutex> aLock(gEventsMutex);
    auto anItr = gEvents.find(static_cast<Event*>(theHandle));
    return anItr != gEvents.end() ? *anItr : nullptr;
}
} // namespace

HANDLE CreateEventA(void*, BOOL theManualReset, BOOL theInitialState, LPCSTR)
{
    Event* anEvent = new Event();
    anEvent->mManualReset = theManualReset != FALSE;
    anEvent->mSet = theInitialState != FALSE;
    std::lock_guard<std::mutex> aLock(gEventsMutex);
    gEvents.insert(anEvent);
    return anEvent;
}

BOOL SetEvent(HANDLE theEvent)
{
    Event* anEvent = FindEvent(theEvent);
    if (anEvent == nullptr)
        return FALSE;
    {
        std::lock_guard<std::mutex> aLock(anEvent->mMutex);
        anEvent->mSet = true;
    }
    // Notified after the lock is released, so woken waiters need not block on it again at once.
    anEvent->mSignalled.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE theEvent)
{
    Event* anEvent = FindEvent(theEvent);
    if (anEvent == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> aLock(anEvent->mMutex);
    anEvent->mSet = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE theHandle, DWORD theMilliseconds)
{
    Event* anEvent = FindEvent(theHandle);
    if (anEvent == nullptr)
        return WAIT_FAILED;
    std::unique_lock<std::mutex> aLock(anEvent->mMutex);
    // The predicate is rechecked on each wake, so spurious wakeups and waiters that lost the race
    // keep waiting.
    auto aIsSet = [anEvent] { return anEvent->mSet; };
    if (theMilliseconds == INFINITE)
        anEvent->mSignalled.wait(aLock, aIsSet);
    else if (!anEvent->mSignalled.wait_for(aLock, std::chrono::milliseconds(theMilliseconds), aIsSet))
        return WAIT_TIMEOUT;
    // Still under the mutex, so only the first of several woken waiters finds the flag set.
    if (!anEvent->mManualReset)
        anEvent->mSet = false;
    return WAIT_OBJECT_0;
}

namespace platform
{
bool CloseEventHandle(HANDLE theHandle)
{
    Event* anEvent = static_cast<Event*>(theHandle);
    {
        std::lock_guard<std::mutex> aLock(gEventsMutex);
        // An erase count of 0 means the value is not a live event, and nothing is deleted.
        if (gEvents.erase(anEvent) == 0)
            return false;
    }
    delete anEvent;
    return true;
}
} // namespace platform
