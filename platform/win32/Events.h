// Event objects within the process: manual- or auto-reset, waited for with a time-out.
#pragma once

#include "platform/win32/WinDefs.h"

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000
#define WAIT_TIMEOUT 0x00000102
#define WAIT_FAILED 0xFFFFFFFF

// Names are ignored: every event is private to the process. The security attributes too.
HANDLE CreateEventA(void* theSecurity, BOOL theManualReset, BOOL theInitialState, LPCSTR theName);
BOOL SetEvent(HANDLE theEvent);
BOOL ResetEvent(HANDLE theEvent);
// WAIT_OBJECT_0 when signalled (an auto-reset event is then reset), WAIT_TIMEOUT after
// theMilliseconds of real time (0 polls, INFINITE waits for ever), WAIT_FAILED for a handle
// that is no event.
DWORD WaitForSingleObject(HANDLE theHandle, DWORD theMilliseconds);

namespace platform
{
// CloseHandle's path for event handles; false for any other value.
bool CloseEventHandle(HANDLE theHandle);
} // namespace platform
