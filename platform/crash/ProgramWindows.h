// The crashed program's windows, seen from the reporter: a full-screen game window would
// cover the report, and the crashed program's own loop will never hide it. Uses the X
// server directly; without an X display it does nothing.
#pragma once

namespace platform
{
// Withdraws every top-level X window of the process thePid (found by the _NET_WM_PID the
// window layer sets on its windows). The withdrawal is announced to a window manager as the
// conventions ask, so a managed window goes with its frame; without a window manager the
// window is simply unmapped. Either way a grab the window held ends with it. Returns how
// many windows were withdrawn.
int HideWindowsOfProcess(long thePid);
// The same for the process that started this one: the crashed program, for the reporter.
int HideWindowsOfParent();
} // namespace platform
