// Rectangle fills and coverage-weighted span fills straight into the locked surface, one
// loop per pixel-format class. Each converts the colour to the surface's format once.
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DDSurfacePixels.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <vector>

namespace Ovra
{
namespace
{
using namespace surf;

// Fills rectangles (opaque, alpha-blended or additive) and blends coverage-weighted spans by
// writing into the surface between LockSurface and UnlockSurface. Each public DDImage method
// locks, clamps the colour into an Rgb, picks the pixel-class template through WithPixelClass and
// unlocks again. The templates read the channel masks from the locked surface description. Opaque
// rectangles go through StoreRect and the row stores, while translucent and additive ones go
// through ForEachInRect's read-modify-write. On a 3D target, coverage spans are drawn into a
// MemoryImage and blitted instead.
struct Rgb
{
    // NormalFill treats an mAlpha of 255 as opaque and uses 256 - mAlpha as the destination
    // weight.
    uint32_t mRed, mGreen, mBlue, mAlpha;
};

// Clamps each of the four channels once, so the templates can multiply the unsigned results
// directly.
Rgb ClampedColor(const Color& theColor)
{
    return {ClampChannel(theColor.mRed), ClampChannel(theColor.mGreen), ClampChannel(theColor.mBlue),
            ClampChannel(theColor.mAlpha)};
}

// Walks a rectangle, replacing each pixel d by theOp(d).
template <class Cls, class Op> void ForEachInRect(const DDSURFACEDESC& theDesc, const TRectangle<int>& theRect, Op theOp)
{
    typedef typename Cls::Pixel P;
    // theRect is used as given, with no clipping here, so it must already lie inside the locked
    // surface.
    for (int y = 0; y < theRect.mHeight; y++)
    {
        // Each row is fetched through PixelAt, because the surface pitch can differ from width
        // times pixel size.
        P* aRow = PixelAt<P>(theDesc, theRect.mX, theRect.mY + y);
        for (int x = 0; x < theRect.mWidth; x++)
            aRow[x] = static_cast<P>(theOp(static_cast<uint32_t>(aRow[x])));
    }
}

// theCount pixels from theRow set to theValue by the C library's wide-character fill, which
// stores as fast as memset; a 16-bit row two pixels a word, its odd ends one by one.
inline void StoreRow(uint32_t* theRow, int theCount, uint32_t theValue)
{
    // The build stops where wchar_t is not 32 bits wide, since only then does one wide character
    // cover exactly one 32-bit pixel.
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    std::wmemset(reinterpret_cast<wchar_t*>(theRow), static_cast<wchar_t>(theValue), static_cast<size_t>(theCount));
}

inline void StoreRow(uint16_t* theRow, int theCount, uint32_t theValue)
{
    const uint16_t aValue = static_cast<uint16_t>(theValue);
    // A start that is not on a 4-byte boundary gets its first pixel stored alone, so the paired
    // 32-bit stores fall on aligned words; 7 pixels from an unaligned start become one single
    // store and 3 pairs.
    if (theCount > 0 && reinterpret_cast<uintptr_t>(theRow) % 4 != 0)
    {
        *theRow++ = aValue;
        theCount--;
    }
    // The same 16-bit value goes into both halves of the word, so each 32-bit store writes two
    // identical pixels.
    if (theCount >= 2)
        StoreRow(reinterpret_cast<uint32_t*>(theRow), theCount / 2, aValue | (static_cast<uint32_t>(aValue) << 16));
    // With an odd count the pairs covered indices 0 to theCount - 2, so the last one is written
    // alone; 5 aligned pixels give 2 pairs plus index 4.
    if (theCount % 2 != 0)
        theRow[theCount - 1] = aValue;
}

// Every pixel of the rectangle set to theNative, row by row.
template <class Cls> void StoreRect(const DDSURFACEDESC& theDesc, const TRectangle<int>& theRect, uint32_t theNative)
{
    typedef typename Cls::Pixel P;
    // A zero or negative width returns early, since it would otherwise reach wmemset's size_t
    // count as a huge value; a non-positive height just skips the loop.
    if (theRect.mWidth <= 0)
        return;
    for (int y = 0; y < theRect.mHeight; y++)
        StoreRow(PixelAt<P>(theDesc, theRect.mX, theRect.mY + y), theRect.mWidth, theNative);
}

template <class Cls> void NormalFill(const DDSURFACEDESC& theDesc, const TRectangle<int>& theRect, const Rgb& c)
{
    // The masks come from the locked surface's pixel format, so one template serves any channel
    // layout of its class.
    const uint32_t M[3] = {theDesc.ddpfPixelFormat.dwRBitMask, theDesc.ddpfPixelFormat.dwGBitMask,
                           theDesc.ddpfPixelFormat.dwBBitMask};
    const uint32_t v[3] = {c.mRed, c.mGreen, c.mBlue};
    const uint32_t ca = c.mAlpha;
    uint32_t aNative = 0;
    // For an opaque colour the native value is built once and every pixel is overwritten without
    // reading the destination.
    if (ca == 255)
    {
        for (int i = 0; i < 3; i++)
            aNative |= Cls::IS32 ? ((v[i] * M[i]) >> 8) & M[i] : ((v[i] * M[i] + M[i]) >> 8) & M[i];
        StoreRect<Cls>(theDesc, theRect, aNative);
        return;
    }
    // The destination weight ia runs from 1 to 256 as alpha goes from 255 down to 0, matching the
    // colour's premultiplied share computed next.
    const uint32_t ia = 256 - ca;
    for (int i = 0; i < 3; i++)
    {
        // The colour is premultiplied by alpha with rounding once, leaving only the destination's
        // share to work out per pixel.
        const uint32_t p = (v[i] * ca + (Cls::IS32 ? 127 : 128)) >> 8;
        aNative += ((p * M[i] + M[i]) >> 8) & M[i];
    }
    // Each pixel becomes the premultiplied colour plus every destination channel scaled by ia; the
    // terms are added because each one is already masked to its own bits.
    ForEachInRect<Cls>(theDesc, theRect,
                       [=](uint32_t d)
                       {
                           uint32_t aSum = aNative;
                           for (int i = 0; i < 3; i++)
                               aSum += Cls::IS32 ? (((d & M[i]) * ia) >> 8) & M[i]
                                                 : ((((d & M[i]) * ia) + M[i]) >> 8) & M[i];
                           return aSum;
                       });
}

template <class Cls>
void AdditiveFill(const DDSURFACEDESC& theDesc, const TRectangle<int>& theRect, const Rgb& c,
                  const AddTables& t)
{
    const uint32_t v[3] = {c.mRed, c.mGreen, c.mBlue};
    uint32_t k[3];
    // k is the colour scaled by alpha over 255, then cut down to each destination channel's bit
    // count; red 200 at alpha 255 on a 5-bit channel gives 200 >> 3 = 25.
    for (int i = 0; i < 3; i++)
        k[i] = ((v[i] * c.mAlpha) / 255) >> (8 - t.mBits[i]);
    // Per pixel, each channel is extracted with t's mask and shift, has k added and goes through
    // t.Channel, and the three results are ORed into the new pixel.
    ForEachInRect<Cls>(theDesc, theRect,
                       [&](uint32_t d)
                       {
                           uint32_t aResult = 0;
                           for (int i = 0; i < 3; i++)
                               aResult |= t.Channel(i, ((d & t.mMask[i]) >> t.mShift[i]) + k[i]);
                           return aResult;
                       });
}

template <class Cls>
void CoverageFill(const DDSURFACEDESC& theDesc, const Span* theSpans, int theSpanCount, const Rgb& c,
                  const uint8_t* theCoverage, int theCoverX, int theCoverY, int theCoverWidth, int theCoverHeight)
{
    typedef typename Cls::Pixel P;
    const uint32_t M[3] = {theDesc.ddpfPixelFormat.dwRBitMask, theDesc.ddpfPixelFormat.dwGBitMask,
                           theDesc.ddpfPixelFormat.dwBBitMask};
    const uint32_t v[3] = {c.mRed, c.mGreen, c.mBlue};
    uint32_t aNative[3];
    // The colour's native channels are computed once; per pixel only the weight changes.
    for (int i = 0; i < 3; i++)
        aNative[i] = ((v[i] * M[i]) >> 8) & M[i];
    for (int s = 0; s < theSpanCount; s++)
    {
        const Span& aSpan = theSpans[s];
        const int aRow = aSpan.y - theCoverY;
        // A span whose row falls outside the coverage box is skipped whole. The span itself is not
        // clipped to the surface, so it must lie inside it.
        if (aRow < 0 || aRow >= theCoverHeight)
            continue;
        P* aDest = PixelAt<P>(theDesc, aSpan.x, aSpan.y);
        for (int i = 0; i < aSpan.width; i++)
        {
            const int aColumn = aSpan.x + i - theCoverX;
            // Columns outside the coverage box are left untouched, so only pixels that have a
            // coverage byte are blended.
            if (aColumn < 0 || aColumn >= theCoverWidth)
                continue;
            const uint32_t aCover = theCoverage[static_cast<std::ptrdiff_t>(aRow) * theCoverWidth + aColumn];
            // Coverage and alpha combine into a weight of 0..255: full coverage at alpha 255 gives
            // 256 * 255 >> 8 = 255, and zero coverage gives alpha >> 8 = 0.
            const uint32_t w = ((aCover + 1) * c.mAlpha) >> 8;
            const uint32_t d = aDest[i];
            uint32_t aResult = 0;
            for (int m = 0; m < 3; m++)
                aResult |= ((((d & M[m]) * (256 - w) + aNative[m] * w) >> 8) & M[m]);
            aDest[i] = static_cast<P>(aResult);
        }
    }
}
} // namespace

void DDImage::NormalFillRect(const TRectangle<int>& theRect, const Color& theColor)
{
    // When mNoLock is set or the lock fails, this returns without drawing and without calling
    // UnlockSurface.
    if (mNoLock || !LockSurface())
        return;
    const Rgb c = ClampedColor(theColor);
    // A lock that produced no pixel pointer still reaches UnlockSurface below, so lock and unlock
    // stay paired.
    if (mLockedSurfaceDesc.lpSurface != nullptr)
        WithPixelClass(ClassOf(mLockedSurfaceDesc),
                       [&](auto aClass) { NormalFill<decltype(aClass)>(mLockedSurfaceDesc, theRect, c); });
    UnlockSurface();
}

void DDImage::AdditiveFillRect(const TRectangle<int>& theRect, const Color& theColor)
{
    if (mNoLock || !LockSurface())
        return;
    const Rgb c = ClampedColor(theColor);
    // The additive tables are built from the locked description, so they must come after
    // LockSurface. If they are not valid, nothing is drawn but the surface is still unlocked.
    const AddTables t = MakeAddTables(*mDDInterface, mLockedSurfaceDesc);
    if (mLockedSurfaceDesc.lpSurface != nullptr && t.Valid())
        WithPixelClass(ClassOf(mLockedSurfaceDesc),
                       [&](auto aClass) { AdditiveFill<decltype(aClass)>(mLockedSurfaceDesc, theRect, c, t); });
    UnlockSurface();
}

void DDImage::FillScanLinesWithCoverage(Span* theSpans, int theSpanCount, const Color& theColor,
                                        int theDrawMode, const uint8_t* theCoverage, int theCoverX,
                                        int theCoverY, int theCoverWidth, int theCoverHeight)
{
    // No spans means nothing to draw, and it also keeps aSpans[0] below from reading an empty
    // array.
    if (theSpanCount <= 0)
        return;
    if (Is3DTarget(this))
    {
        // The spans are drawn into a temporary image and blitted; the caller's spans stay as
        // they were, so the shift works on a copy.
        std::vector<Span> aSpans(theSpans, theSpans + theSpanCount);
        // The bounding box starts from the first span and grows over all of them, each span
        // counting as one row. For x 10..14 on row 5 and x 12..20 on row 6, the box is x 10..20, y
        // 5..6, giving an 11 x 2 image.
        int aMinX = aSpans[0].x, aMinY = aSpans[0].y;
        int aMaxX = aSpans[0].x + aSpans[0].width - 1, aMaxY = aSpans[0].y;
        for (const Span& aSpan : aSpans)
        {
            aMinX = std::min(aMinX, aSpan.x);
            aMinY = std::min(aMinY, aSpan.y);
            aMaxX = std::max(aMaxX, aSpan.x + aSpan.width - 1);
            aMaxY = std::max(aMaxY, aSpan.y);
        }
        for (Span& aSpan : aSpans)
        {
            // Shifting each span by the box corner puts the box at the temporary image's origin;
            // the coverage origin is shifted by the same amount below, so the bytes still line up.
            aSpan.x -= aMinX;
            aSpan.y -= aMinY;
        }
        MemoryImage aTempImage(mApp);
        aTempImage.Create(aMaxX - aMinX + 1, aMaxY - aMinY + 1);
        // The qualified call runs MemoryImage's own version on the temporary image rather than any
        // override.
        aTempImage.MemoryImage::FillScanLinesWithCoverage(aSpans.data(), theSpanCount, theColor, theDrawMode,
                                                          theCoverage, theCoverX - aMinX, theCoverY - aMinY,
                                                          theCoverWidth, theCoverHeight);
        // The result is blitted back at the box corner in white, so the blit adds no tint of its
        // own, using the caller's draw mode.
        Blt(&aTempImage, aMinX, aMinY, TRectangle<int>(0, 0, aTempImage.mWidth, aTempImage.mHeight),
            Color(255, 255, 255, 255), theDrawMode);
        return;
    }
    // Without a DirectDraw interface there is no surface to lock, so the image's memory version
    // does the work.
    if (mDDInterface == nullptr)
    {
        MemoryImage::FillScanLinesWithCoverage(theSpans, theSpanCount, theColor, theDrawMode, theCoverage,
                                               theCoverX, theCoverY, theCoverWidth, theCoverHeight);
        return;
    }
    if (!LockSurface())
        return;
    const Rgb c = ClampedColor(theColor);
    // A null coverage pointer draws nothing, though the surface is still locked and unlocked.
    if (mLockedSurfaceDesc.lpSurface != nullptr && theCoverage != nullptr)
        WithPixelClass(ClassOf(mLockedSurfaceDesc),
                       [&](auto aClass)
                       {
                           CoverageFill<decltype(aClass)>(mLockedSurfaceDesc, theSpans, theSpanCount, c,
                                                          theCoverage, theCoverX, theCoverY, theCoverWidth,
                                                          theCoverHeight);
                       });
    UnlockSurface();
    DeleteNonSurfaceData();
}
} // namespace Ovra
