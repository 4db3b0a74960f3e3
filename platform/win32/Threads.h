// Thread ids and remembered priorities; priorities have no effect here.
#pragma once

#include "platform/win32/WinDefs.h"

#include <functional>
#include <thread>

// A small id, stable for the life of the thread, unique within the process.
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// The pseudo handle of the calling thread.
HANDLE GetCurrentThread();
// Handles name threads by id through ThreadHandleFromId; the pseudo handle means the caller.
HANDLE ThreadHandleFromId(DWORD theThreadId);
BOOL SetThreadPriority(HANDLE theThread, int thePriority);
int GetThreadPriority(HANDLE theThread);

namespace platform
{
// True on the thread that started the program.
bool IsMainThread();
// Every thread of ours starts here: it gets an alternate signal stack, so that the crash
// handler also runs when the thread has overflowed its own stack.
std::thread StartThread(std::function<void()> theEntry);
} // namespace platform
