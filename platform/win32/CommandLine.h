// The process command line as one string, rebuilt from the program's arguments.
#pragma once

#include "platform/win32/WinDefs.h"

// The arguments joined by blanks; an argument holding a blank (or an empty one) stands in
// double quotes. Before the program hands its arguments over, the program path alone.
LPSTR GetCommandLineA();

namespace platform
{
// Called by the program entry with main's arguments; tests call it with their own.
void SetCommandLineArgs(int theArgc, const char* const* theArgv);
} // namespace platform
