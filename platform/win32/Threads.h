// Thread ids and remembered priorities; priorities have no effect here.
#pragma once

#include "platform/win32/WinDefs.h"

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
} // namespace platform
