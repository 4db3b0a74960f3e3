// Mouse cursors in Windows terms over SDL2: the system cursors by their IDC numbers,
// monochrome cursors made from AND and XOR masks, the current cursor (null hides the
// pointer) and the show count. Cursors are plain objects that make their SDL cursor the
// first time they are shown while SDL video runs, so they work without a display too.
// Also the pointer's last known client position, kept by the window's event pump for
// threads that may not call SDL.
#pragma once

#include "platform/win32/WinDefs.h"

#include <cstdint>
#include <functional>
#include <vector>

#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#endif
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)

// The shared system cursor for an IDC number (theInstance must be null); null for others.
HCURSOR LoadCursorA(HINSTANCE theInstance, LPCSTR theCursorName);
// A monochrome cursor: rows of the planes are padded to 16 bits, the leftmost pixel in the
// top bit. AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 transparent, AND 1 XOR 1
// inverted. Null when the width is not a multiple of 8 or a size or plane is missing.
HCURSOR CreateCursor(HINSTANCE theInstance, int32_t theHotX, int32_t theHotY, int32_t theWidth, int32_t theHeight,
                     const void* theAndPlane, const void* theXorPlane);
// FALSE for null and for the shared system cursors.
BOOL DestroyCursor(HCURSOR theCursor);
// Returns the previous cursor; null hides the pointer.
HCURSOR SetCursor(HCURSOR theCursor);
HCURSOR GetCursor();
// The pointer shows while the count is 0 or more; returns the new count.
int32_t ShowCursor(BOOL theShow);

namespace platform
{
// What a cursor looks like; system shapes carry SDL's system cursor numbers.
enum class CursorShape : int32_t
{
    Arrow = 0,
    IBeam = 1,
    Wait = 2,
    SizeNWSE = 5,
    SizeNESW = 6,
    SizeWE = 7,
    SizeNS = 8,
    SizeAll = 9,
    No = 10,
    Masks = 100,
};

struct CursorBits
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mHotX = 0;
    int32_t mHotY = 0;
    // As SDL_CreateCursor takes them: rows of width / 8 bytes, data 1 mask 1 black,
    // data 0 mask 1 white, data 0 mask 0 transparent, data 1 mask 0 inverted.
    std::vector<uint8_t> mData;
    std::vector<uint8_t> mMask;
};

// False for null.
bool GetCursorShape(HCURSOR theCursor, CursorShape* theShape);
// False unless the cursor was made from masks.
bool GetCursorBits(HCURSOR theCursor, CursorBits* theBits);
// The current cursor shows: one is set and the show count is not negative.
bool IsPointerShown();

// Frees every SDL cursor made so far; the window code calls it before SDL video stops.
void ReleaseSdlCursors();

// The pointer's last position in client coordinates, as the event pump last saw it. Any
// thread; false before the first mouse event.
bool GetLastPointerPos(POINT* thePoint);
void SetLastPointerPos(int32_t theX, int32_t theY);
// Called by SetLastPointerPos, on its thread, when the position is new; empty for none.
// Once this returns, the listener it replaced is not running and is never called again.
void SetPointerMoveListener(std::function<void()> theListener);
} // namespace platform
