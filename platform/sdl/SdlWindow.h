// Windows over SDL2, in Windows terms: classes with a window procedure, windows with user
// data, a per-thread message queue fed by the event translator, timers on the injectable
// clock. A window with WS_POPUP or WS_CAPTION is an SDL window with a display presenter;
// any other (the hidden window) has no SDL window and only takes posted messages.
#pragma once

#include "platform/sdl/EventTranslator.h"
#include "platform/sdl/SdlCursor.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Screen.h"

#include <cstdint>
#include <string>

struct SDL_Window;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef uint16_t ATOM;
typedef intptr_t LONG_PTR;
typedef struct OvraIcon* HICON;
typedef struct OvraBrush* HBRUSH;
typedef struct OvraMenu* HMENU;
typedef uintptr_t UINT_PTR;
typedef struct OvraDC* HDC;

struct WNDCLASSA
{
    UINT style;
    WNDPROC lpfnWndProc;
    int32_t cbClsExtra;
    int32_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct WINDOWPLACEMENT
{
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    uint8_t rgbReserved[32];
};

struct LASTINPUTINFO
{
    UINT cbSize;
    DWORD dwTime;
};

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

#define CS_DBLCLKS 0x0008
#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_EX_TOPMOST 0x00000008u
#define GWLP_USERDATA (-21)
#define GWL_USERDATA (-21)
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define SPI_GETWORKAREA 0x0030
#define SPI_GETSCREENSAVETIMEOUT 0x000E
#define SPI_GETSCREENSAVEACTIVE 0x0010
#define SPI_SCREENSAVERRUNNING 0x0061
#define SPI_GETSCREENSAVERRUNNING 0x0072
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF)))
#define CW_USEDEFAULT (static_cast<int32_t>(0x80000000u))

// The frame around the client area of a captioned window.
#define OVRA_FRAME_BORDER 3
#define OVRA_FRAME_CAPTION 22

ATOM RegisterClassA(const WNDCLASSA* theClass);
BOOL UnregisterClassA(LPCSTR theClassName, HINSTANCE theInstance);
// Sends WM_CREATE before returning; a window procedure that answers it with -1 makes the
// creation fail. Windowed: theWidth x theHeight is the window rectangle (frame included). Null when the
// class is unknown or SDL or the presenter cannot open the window.
HWND CreateWindowExA(DWORD theExStyle, LPCSTR theClassName, LPCSTR theTitle, DWORD theStyle, int32_t theX,
                     int32_t theY, int32_t theWidth, int32_t theHeight, HWND theParent, HMENU theMenu,
                     HINSTANCE theInstance, LPVOID theParam);
BOOL DestroyWindow(HWND theWindow);
BOOL IsWindow(HWND theWindow);
LONG_PTR SetWindowLongPtrA(HWND theWindow, int32_t theIndex, LONG_PTR theValue);
LONG_PTR GetWindowLongPtrA(HWND theWindow, int32_t theIndex);
// Alt+F4 (WM_SYSKEYDOWN VK_F4) posts WM_CLOSE; everything else answers 0.
LRESULT DefWindowProcA(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam);
BOOL AdjustWindowRect(RECT* theRect, DWORD theStyle, BOOL theMenu);
// The work area, and the screen saver's settings from a store of our own (see
// SetScreenSaverSettings): the time-out in seconds (an int), enabled, running.
BOOL SystemParametersInfoA(UINT theAction, UINT theParam, LPVOID theData, UINT theWinIni);
// The tick of the last key, mouse or wheel input the window pump took; offered as
// "user32.dll"'s entry (RegisterUser32Module), as older systems lack it.
BOOL GetLastInputInfo(LASTINPUTINFO* theInfo);
// Showing or bringing forward a window while none of this program's windows was active sends
// it WM_ACTIVATEAPP (TRUE), as Windows does when the program becomes the active one.
BOOL ShowWindow(HWND theWindow, int32_t theCommand);
BOOL IsIconic(HWND theWindow);
// showCmd: SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL; rcNormalPosition is the
// window rectangle (frame included) in its restored state.
BOOL GetWindowPlacement(HWND theWindow, WINDOWPLACEMENT* thePlacement);
BOOL SetWindowTextA(HWND theWindow, LPCSTR theText);
// The title; returns its length, cut to theMax - 1 characters.
int32_t GetWindowTextA(HWND theWindow, LPSTR theText, int32_t theMax);
// Painting needs no device context here: the display presents on its own.
HDC BeginPaint(HWND theWindow, PAINTSTRUCT* thePaint);
BOOL EndPaint(HWND theWindow, const PAINTSTRUCT* thePaint);
BOOL SetWindowPos(HWND theWindow, HWND theAfter, int32_t theX, int32_t theY, int32_t theWidth, int32_t theHeight,
                  UINT theFlags);
BOOL GetClientRect(HWND theWindow, RECT* theRect);
BOOL GetWindowRect(HWND theWindow, RECT* theRect);
BOOL ScreenToClient(HWND theWindow, POINT* thePoint);
BOOL GetCursorPos(POINT* thePoint);
HWND WindowFromPoint(POINT thePoint);
UINT_PTR SetTimer(HWND theWindow, UINT_PTR theId, UINT theMillis, void* theCallback);
BOOL KillTimer(HWND theWindow, UINT_PTR theId);
// Takes the SDL events waiting, translated to messages, then due timers, then the queue.
BOOL PeekMessageA(MSG* theMessage, HWND theWindow, UINT theMin, UINT theMax, UINT theRemove);
BOOL TranslateMessage(const MSG* theMessage);
LRESULT DispatchMessageA(const MSG* theMessage);
// HWND_BROADCAST reaches every window of this program; other programs' windows are out of
// reach here.
BOOL PostMessageA(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam);
LRESULT SendMessageA(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam);
HWND SetCapture(HWND theWindow);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND theWindow);
HWND GetFocus();
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND theWindow);

namespace platform
{
// What the desktop tells of its screen saver; by default it is not enabled.
struct ScreenSaverSettings
{
    bool mEnabled = false;
    UINT mTimeoutSeconds = 600;
    bool mRunning = false;
    // False makes the "is it running" query fail.
    bool mRunningQueryWorks = true;
};
void SetScreenSaverSettings(const ScreenSaverSettings& theSettings);
ScreenSaverSettings GetScreenSaverSettings();
// Replaces the tick of the last input (tests).
void SetLastInputTick(DWORD theTick);
void RegisterUser32Module();
// Replaces the desktop's work area (tests); null restores the real one.
void SetFakeWorkArea(const RECT* theArea);
// The SDL window behind a window; null for the hidden window.
SDL_Window* GetSdlWindow(HWND theWindow);
// Replaces the pointer's screen position (tests); null goes back to the real pointer. While
// set, WindowFromPoint finds the newest visible window whose rectangle holds the point.
void SetFakeCursorPos(const POINT* thePoint);
// Called with every message DefWindowProcA gets (tests); null stops it.
typedef void (*DefWindowProcObserver)(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam);
void SetDefWindowProcObserver(DefWindowProcObserver theObserver);
// SDL's video driver while windows are open ("x11", "dummy" ...); empty otherwise.
std::string GetVideoDriverName();
} // namespace platform
