// Device contexts over memory bitmaps, in GDI terms: a rectangle region as the clip, solid
// brushes and rectangle fills. Only device contexts made here (a surface's GetDC) draw;
// every other handle is refused. Nothing drawn leaves the clip or the bitmap.
#pragma once

#include "platform/gdi/GdiFont.h"
#include "platform/win32/WinDefs.h"

typedef struct OvraDC* HDC;
typedef struct OvraRegion* HRGN;
typedef struct OvraBrush* HBRUSH;
typedef void* HGDIOBJ;
typedef uint32_t COLORREF;

#ifndef RGB
#define RGB(r, g, b)                                                                                         \
    ((COLORREF)(((uint8_t)(r)) | (((uint32_t)(uint8_t)(g)) << 8) | (((uint32_t)(uint8_t)(b)) << 16)))
#endif

#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2

HRGN CreateRectRgn(int32_t theLeft, int32_t theTop, int32_t theRight, int32_t theBottom);
HBRUSH CreateSolidBrush(COLORREF theColor);
// Regions and brushes; FALSE for anything else.
BOOL DeleteObject(HGDIOBJ theObject);
// The region (in device pixels) becomes the clip, as a copy; null clears the clip. The
// kind of the new clip, or RGN_ERROR for a handle that is no device context.
int32_t SelectClipRgn(HDC theDC, HRGN theRegion);
// Fills the rectangle (right and bottom exclusive) inside the clip; 0 on failure.
int32_t FillRect(HDC theDC, const RECT* theRect, HBRUSH theBrush);

namespace platform
{
// A device context that draws onto theBitmap (which must outlive it); clipped to the bitmap.
HDC CreateBitmapDC(const GdiBitmap& theBitmap);
void DeleteBitmapDC(HDC theDC);
// False for a handle that is no live device context.
bool GetDCBitmap(HDC theDC, GdiBitmap* theBitmap, GdiClip* theClip);
} // namespace platform
