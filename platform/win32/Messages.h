// Window messages and their parameters, with the Windows values (demos store them).
#pragma once

#include "platform/win32/WinDefs.h"

// Pointer-sized and signed, like the value a window procedure returns.
typedef intptr_t LRESULT;

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCACTIVATE 0x0086
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
// Message numbers from WM_USER upward, and from WM_APP upward, are left free for private messages.
#define WM_USER 0x0400
#define WM_APP 0x8000

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

#define SC_CLOSE 0xF060
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_SCREENSAVE 0xF140
#define SC_MONITORPOWER 0xF170

// Held buttons and keys in the wParam of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// The delta of one wheel notch.
#define WHEEL_DELTA 120

// Going through uintptr_t lets these take signed or pointer-sized values and split only the low 32
// bits.
#define LOWORD(l) (static_cast<WORD>(static_cast<uintptr_t>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<uintptr_t>(l) >> 16) & 0xFFFF))
// Each half is masked to 16 bits before packing, so MAKELPARAM(-1, 2) is 0x0002FFFF, not a
// sign-extended value.
#define MAKELPARAM(l, h) (static_cast<LPARAM>((static_cast<uint32_t>(h) & 0xFFFF) << 16 | (static_cast<uint32_t>(l) & 0xFFFF)))
#define GET_WHEEL_DELTA_WPARAM(w) (static_cast<int16_t>(HIWORD(w)))
// The 16-bit halves are read as signed, so a low word of 0xFFFB gives x = -5, not 65531.
#define GET_X_LPARAM(l) (static_cast<int32_t>(static_cast<int16_t>(LOWORD(l))))
#define GET_Y_LPARAM(l) (static_cast<int32_t>(static_cast<int16_t>(HIWORD(l))))
