/*
 * Implements GDI-style handles as heap objects recorded in a map from pointer to kind, guarded by
 * one mutex. Every entry point checks a handle's kind there before using it, so unknown or deleted
 * handles fail. Device contexts come only from CreateBitmapDC; each holds a copy of the bitmap
 * description and a clip that starts as the whole bitmap. SelectClipRgn narrows that clip to a
 * region's rectangle, and FillRect writes one packed pixel value over the rectangle intersected
 * with the clip.
 */
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

struct OvraDC
{
    platform::GdiBitmap mBitmap;
    platform::GdiClip mClip;
};

struct OvraRegion
{
    RECT mRect;
};

struct OvraBrush
{
    COLORREF mColor;
};

namespace
{
enum class Kind
{
    DC,
    Region,
    Brush
};

std::mutex gGdiMutex;
// Function-local static, built on first use; callers hold gGdiMutex.
std::map<void*, Kind>& Objects()
{
    static std::map<void*, Kind> sObjects;
    return sObjects;
}

bool IsA(void* theObject, Kind theKind)
{
    auto anItr = Objects().find(theObject);
    // Null is refused outright, and a handle registered as another kind also fails.
    return theObject != nullptr && anItr != Objects().end() && anItr->second == theKind;
}

// An 8-bit channel value into the bits of a mask.
uint32_t Place(uint32_t theValue8, uint32_t theMask)
{
    if (theMask == 0)
        return 0;
    uint32_t aShift = 0;
    while (((theMask >> aShift) & 1) == 0)
        aShift++;
    uint32_t aBits = 0;
    while (aShift + aBits < 32 && ((theMask >> (aShift + aBits)) & 1) != 0)
        aBits++;
    // Scales the 8-bit value to the field width by shifting. For example, mask 0xF800 has shift 11
    // and 5 bits, so 0xFF becomes 0xFF >> 3 = 31, placed as 0xF800.
    const uint32_t aValue = aBits >= 8 ? theValue8 << (aBits - 8) : theValue8 >> (8 - aBits);
    return (aValue << aShift) & theMask;
}

platform::GdiClip WholeBitmap(const platform::GdiBitmap& theBitmap)
{
    return {0, 0, theBitmap.mWidth, theBitmap.mHeight};
}
} // namespace

HRGN CreateRectRgn(int32_t theLeft, int32_t theTop, int32_t theRight, int32_t theBottom)
{
    // The corners are ordered, so (10, 5, 2, 8) gives the rectangle from 2,5 to 10,8.
    auto* aRegion = new OvraRegion{{std::min(theLeft, theRight), std::min(theTop, theBottom),
                                    std::max(theLeft, theRight), std::max(theTop, theBottom)}};
    std::lock_guard<std::mutex> aLock(gGdiMutex);
    Objects()[aRegion] = Kind::Region;
    return aRegion;
}

HBRUSH CreateSolidBrush(COLORREF theColor)
{
    // The top byte is dropped, leaving red in bits 0-7, green in 8-15 and blue in 16-23.
    auto* aBrush = new OvraBrush{theColor & 0x00FFFFFF};
    std::lock_guard<std::mutex> aLock(gGdiMutex);
    Objects()[aBrush] = Kind::Brush;
    return aBrush;
}

BOOL DeleteObject(HGDIOBJ theObject)
{
    std::lock_guard<std::mutex> aLock(gGdiMutex);
    if (IsA(theObject, Kind::Region))
        delete static_cast<OvraRegion*>(theObject);
    else if (IsA(theObject, Kind::Brush))
        delete static_cast<OvraBrush*>(theObject);
    else
        return FALSE;
    // The map entry is removed after the delete, so the freed handle then fails IsA.
    Objects().erase(theObject);
    return TRUE;
}

int32_t SelectClipRgn(HDC theDC, HRGN theRegion)
{
    std::lock_guard<std::mutex> aLock(gGdiMutex);
    if (!IsA(theDC, Kind::DC) || (theRegion != nullptr && !IsA(theRegion, Kind::Region)))
        return RGN_ERROR;
    // Starting from the whole bitmap keeps the clip inside it, whatever the region is.
    platform::GdiClip aClip = WholeBitmap(theDC->mBitmap);
    if (theRegion != nullptr)
    {
        aClip.mLeft = std::max(aClip.mLeft, theRegion->mRect.left);
        aClip.mTop = std::max(aClip.mTop, theRegion->mRect.top);
        aClip.mRight = std::min(aClip.mRight, theRegion->mRect.right);
        aClip.mBottom = std::min(aClip.mBottom, theRegion->mRect.bottom);
    }
    theDC->mClip = aClip;
    // A region wholly outside the bitmap leaves an empty clip and returns NULLREGION; later fills
    // then draw nothing.
    return aClip.mLeft < aClip.mRight && aClip.mTop < aClip.mBottom ? SIMPLEREGION : NULLREGION;
}

int32_t FillRect(HDC theDC, const RECT* theRect, HBRUSH theBrush)
{
    std::lock_guard<std::mutex> aLock(gGdiMutex);
    if (!IsA(theDC, Kind::DC) || !IsA(theBrush, Kind::Brush) || theRect == nullptr)
        return 0;
    const platform::GdiBitmap& aBitmap = theDC->mBitmap;
    const platform::GdiClip& aClip = theDC->mClip;
    // The rectangle is cut to the DC's clip, which already lies within the bitmap. An empty result
    // skips both loops and still returns 1.
    const int32_t aLeft = std::max<int32_t>(theRect->left, aClip.mLeft);
    const int32_t aTop = std::max<int32_t>(theRect->top, aClip.mTop);
    const int32_t aRight = std::min<int32_t>(theRect->right, aClip.mRight);
    const int32_t aBottom = std::min<int32_t>(theRect->bottom, aClip.mBottom);
    const COLORREF aColor = theBrush->mColor;
    const uint32_t aMasks = aBitmap.mRedMask | aBitmap.mGreenMask | aBitmap.mBlueMask;
    const uint32_t aPixel = Place(aColor & 0xFF, aBitmap.mRedMask) |
                            Place((aColor >> 8) & 0xFF, aBitmap.mGreenMask) |
                            Place((aColor >> 16) & 0xFF, aBitmap.mBlueMask);
    const int32_t aBytes = static_cast<int32_t>(aBitmap.mBitCount / 8);
    for (int32_t y = aTop; y < aBottom; y++)
        for (int32_t x = aLeft; x < aRight; x++)
        {
            uint8_t* aDest =
                aBitmap.mPixels + static_cast<size_t>(y) * aBitmap.mPitch + static_cast<size_t>(x) * aBytes;
            uint32_t aValue = 0;
            std::memcpy(&aValue, aDest, aBytes);
            // Bits outside the three channel masks, such as an alpha byte, are kept from the old
            // pixel.
            aValue = (aValue & ~aMasks) | aPixel;
            std::memcpy(aDest, &aValue, aBytes);
        }
    return 1;
}

namespace platform
{
HDC CreateBitmapDC(const GdiBitmap& theBitmap)
{
    // The DC copies theBitmap's description; the pixels it points at stay owned by the caller.
    auto* aDC = new OvraDC{theBitmap, WholeBitmap(theBitmap)};
    std::lock_guard<std::mutex> aLock(gGdiMutex);
    Objects()[aDC] = Kind::DC;
    return aDC;
}

void DeleteBitmapDC(HDC theDC)
{
    std::lock_guard<std::mutex> aLock(gGdiMutex);
    // Only device contexts are deleted here; DeleteObject refuses them.
    if (!IsA(theDC, Kind::DC))
        return;
    Objects().erase(theDC);
    delete theDC;
}

bool GetDCBitmap(HDC theDC, GdiBitmap* theBitmap, GdiClip* theClip)
{
    std::lock_guard<std::mutex> aLock(gGdiMutex);
    if (!IsA(theDC, Kind::DC))
        return false;
    if (theBitmap != nullptr)
        *theBitmap = theDC->mBitmap;
    if (theClip != nullptr)
        *theClip = theDC->mClip;
    return true;
}
} // namespace platform
