// Opening a document with the user's preferred program. Only web and mail links are opened:
// http, https and mailto (the scheme in any case) without control characters, handed to
// "xdg-open" as its one argument, never through a shell.
#pragma once

#include "platform/win32/WinDefs.h"

#define SE_ERR_FNF 2
#define SE_ERR_OOM 8
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

// theFile is Windows-1252; the opener gets it in UTF-8. The verb must be null or "open".
// Above 32 means the opener was started; SE_ERR_NOASSOC for anything that is not an allowed
// link, SE_ERR_FNF when no opener is found. The opener is reaped on a thread of its own.
HINSTANCE ShellExecuteA(HWND theWindow, LPCSTR theVerb, LPCSTR theFile, LPCSTR theParameters,
                        LPCSTR theDirectory, INT theShowCommand);

namespace platform
{
// Whether ShellExecuteA would hand theFile (Windows-1252) to the opener.
bool IsOpenableLink(const char* theFile);
// Waits until every opener started so far has exited and been reaped (tests).
void WaitForOpeners();
} // namespace platform
