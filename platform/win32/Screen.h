// Screen geometry as Windows reports it. The desktop is the presenter's (DDPresenter.h), and
// a window's client area starts at the screen's origin, so client and screen coordinates
// are the same.
#pragma once

#include "platform/win32/WinDefs.h"

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// SM_CXSCREEN and SM_CYSCREEN: the desktop's width and height; 0 for any other index.
int GetSystemMetrics(int theIndex);
// Leaves the point as it is; FALSE for a null point.
BOOL ClientToScreen(HWND theWindow, POINT* thePoint);
