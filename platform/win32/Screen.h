// Screen geometry as Windows reports it. The desktop is the presenter's (DDPresenter.h).
#pragma once

#include "platform/win32/WinDefs.h"

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12

// A device context. Only the desktop's exists here (GetDC of no window); contexts on
// other targets extend it.
struct OvraDC
{
    bool mIsDesktop = false;
};
typedef struct OvraDC* HDC;

// SM_CXSCREEN and SM_CYSCREEN: the desktop's width and height; 0 for any other index.
int GetSystemMetrics(int theIndex);
// Adds the client origin of a window made by SdlWindow; leaves the point as it is for any
// other window. FALSE for a null point.
BOOL ClientToScreen(HWND theWindow, POINT* thePoint);
// The desktop's context for a null window; null for any window.
HDC GetDC(HWND theWindow);
// 1 for the desktop's context, 0 otherwise.
int ReleaseDC(HWND theWindow, HDC theDC);
// Of the desktop's context: BITSPIXEL the desktop depth (the forced format's, else the
// presenter's), HORZRES and VERTRES its size; 0 for anything else.
int GetDeviceCaps(HDC theDC, int theIndex);
