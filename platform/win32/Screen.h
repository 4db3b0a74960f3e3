// Screen geometry as Windows reports it. The desktop is the presenter's (DDPresenter.h).
#pragma once

#include "platform/win32/WinDefs.h"

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// SM_CXSCREEN and SM_CYSCREEN: the desktop's width and height; 0 for any other index.
int GetSystemMetrics(int theIndex);
// Adds the client origin of a window made by SdlWindow; leaves the point as it is for any
// other window. FALSE for a null point.
BOOL ClientToScreen(HWND theWindow, POINT* thePoint);
