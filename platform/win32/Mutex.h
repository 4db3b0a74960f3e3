// Named mutexes between processes, as lock files in the per-user config folder held
// with flock; the last error of the calling thread.
#pragma once

#include "platform/win32/WinDefs.h"

#define ERROR_ALREADY_EXISTS 183
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_PARAMETER 87

DWORD GetLastError();
void SetLastError(DWORD theError);

// A handle on the lock file "<config folder>/<theName>.lock", created with its folders.
// When another process (or another handle of this one) holds the name, the handle is still
// returned and GetLastError gives ERROR_ALREADY_EXISTS; otherwise it is 0 and, with
// theInitialOwner, the lock is held until CloseHandle. Null when the file cannot be made.
// Names may not hold '/'. The security attributes are ignored.
HANDLE CreateMutexA(void* theSecurity, BOOL theInitialOwner, LPCSTR theName);

namespace platform
{
// CloseHandle's path for mutex handles; false for any other value.
bool CloseMutexHandle(HANDLE theHandle);
} // namespace platform
