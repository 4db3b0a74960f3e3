// Registered clipboard formats, which Windows also hands out as message ids unique per name.
#pragma once

#include "platform/win32/WinDefs.h"

// One id per name, from 0xC000 up, the same for every call with that name in this process
// (names compare without case, as on Windows); 0 for a null or empty name.
UINT RegisterClipboardFormatA(LPCSTR theFormat);
// Message ids come from the same table, as on Windows: a name gives the same id either way.
UINT RegisterWindowMessageA(LPCSTR theName);
