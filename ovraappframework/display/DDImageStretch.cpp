// Stretched and mirrored-stretched blits onto the surface: the DirectDraw copy for plain
// opaque sources, the sixteen nearest-sample loops (mode x source kind x colourising x
// pixel size), chosen once per call, and the filtered path through a temporary image.
#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DDSurfacePixels.h"
#include "ovraappframework/display/SurfaceBlitSpans.h"
#include "ovraappframework/display/SurfaceRowSpans.h"
#include "ovraappframework/graphics/StretchSpans.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Ovra
{
namespace
{
using namespace surf;

// True only for opaque white, the case that needs no colourising.
bool IsWhite(const Color& theColor)
{
    return theColor.mRed == 255 && theColor.mGreen == 255 && theColor.mBlue == 255 && theColor.mAlpha == 255;
}

// State for one nearest-sample stretch. It holds the source pixels, the 16.16 fixed-point source
// start and step per destination pixel, and the destination start, pitch and size.
struct StretchWalk
{
    // Premultiplied native source words; when mIndices is set, a table indexed by the colour
    // indices.
    const uint32_t* mNative;
    const uint8_t* mIndices; // palettised source
    int mSrcWidth;
    int mSrcHeight;
    int mSrcX; // 16.16
    int mSrcY; // 16.16
    // 16.16 step per destination pixel. For example, 0x8000 samples each source column twice,
    // doubling the width.
    int mXInc;
    int mYInc;
    uint8_t* mDest; // first pixel of the first row (the last column for a mirror)
    int mPitch;
    int mWidth;
    int mHeight;
};

// Each combination of normal or additive drawing with white (uncolourised) or coloured output.
enum class StretchMode
{
    NormalWhite,
    NormalColor,
    AddWhite,
    AddColor,
};

// Per-channel destination masks M and shifts S. k holds the colour channels premultiplied by the
// colour alpha ca. mAdd holds the tables the additive modes read.
struct StretchColor
{
    uint32_t M[3];
    int S[3];
    uint32_t k[3];
    uint32_t ca;
    AddTables mAdd;
};

// One instance per pixel class, mode, source kind and mirror flag, so none of these is tested per
// pixel. A mirror writes leftward from mDest.
template <class Cls, StretchMode Mode, bool Palettised, bool Mirror>
void StretchLoop(const StretchWalk& w, const StretchColor& c)
{
    typedef typename Cls::Pixel P;
    constexpr int STEP = Mirror ? -1 : 1;
    int aSrcY = w.mSrcY;
    for (int y = 0; y < w.mHeight; y++, aSrcY += w.mYInc)
    {
        // Rows and columns sampled outside the source image are held at its edge.
        const int aRow = std::clamp(aSrcY >> 16, 0, w.mSrcHeight - 1);
        P* d = reinterpret_cast<P*>(w.mDest + static_cast<std::ptrdiff_t>(y) * w.mPitch);
        int aSrcX = w.mSrcX;
        for (int x = 0; x < w.mWidth; x++, aSrcX += w.mXInc, d += STEP)
        {
            const int aColumn = std::clamp(aSrcX >> 16, 0, w.mSrcWidth - 1);
            const std::ptrdiff_t anIndex = static_cast<std::ptrdiff_t>(aRow) * w.mSrcWidth + aColumn;
            // A palettised source stores one index per pixel, which selects a word from mNative.
            const uint32_t s = Palettised ? w.mNative[w.mIndices[anIndex]] : w.mNative[anIndex];
            const uint32_t dv = *d;
            const uint32_t a = s >> 24;
            uint32_t aResult = 0;
            if constexpr (Mode == StretchMode::NormalWhite)
            {
                // A fully transparent source pixel leaves the destination untouched. Otherwise
                // each destination channel is scaled by (256 - a) / 256 and the premultiplied
                // source is added.
                if (a == 0)
                    continue;
                for (int i = 0; i < 3; i++)
                    aResult += (((dv & c.M[i]) * (256 - a)) >> 8) & c.M[i];
                aResult += s;
            }
            else if constexpr (Mode == StretchMode::NormalColor)
            {
                // Source alpha is scaled by the colour alpha. For example, a 255 and ca 128 give
                // a2 128. Each source channel is weighted by k instead of being added whole.
                const uint32_t a2 = a * c.ca / 255;
                if (a2 == 0)
                    continue;
                for (int i = 0; i < 3; i++)
                    aResult += ((((dv & c.M[i]) * (256 - a2)) + ((s & c.M[i]) * c.k[i])) >> 8) & c.M[i];
            }
            else
            {
                // A zero source pixel adds nothing and is skipped.
                if (s == 0)
                    continue;
                for (int i = 0; i < 3; i++)
                {
                    // AddWhite sums the destination and source channel bits, then shifts the sum
                    // down into a table index. AddColor first scales the source channel by k /
                    // 256. The table maps the index back to the channel's bits in place.
                    const uint32_t anAddIndex =
                        Mode == StretchMode::AddWhite
                            ? ((dv & c.M[i]) + (s & c.M[i])) >> c.S[i]
                            : ((dv & c.M[i]) >> c.S[i]) + ((((s & c.M[i]) >> c.S[i]) * c.k[i]) >> 8);
                    aResult |= c.mAdd.Channel(i, anAddIndex);
                }
            }
            *d = static_cast<P>(aResult);
        }
    }
}

// Turns the runtime mode and palettised flag into one of eight StretchLoop instances for this
// pixel class and mirror flag. The choice is made once per call.
template <class Cls, bool Mirror>
void RunStretch(StretchMode theMode, bool isPalettised, const StretchWalk& w, const StretchColor& c)
{
    auto aRun = [&](auto aPalettised)
    {
        // The std::true_type or std::false_type argument carries the flag as a compile-time
        // constant.
        constexpr bool PAL = decltype(aPalettised)::value;
        switch (theMode)
        {
        case StretchMode::NormalWhite:
            StretchLoop<Cls, StretchMode::NormalWhite, PAL, Mirror>(w, c);
            break;
        case StretchMode::NormalColor:
            StretchLoop<Cls, StretchMode::NormalColor, PAL, Mirror>(w, c);
            break;
        case StretchMode::AddWhite:
            StretchLoop<Cls, StretchMode::AddWhite, PAL, Mirror>(w, c);
            break;
        case StretchMode::AddColor:
            StretchLoop<Cls, StretchMode::AddColor, PAL, Mirror>(w, c);
            break;
        }
    };
    if (isPalettised)
        aRun(std::true_type{});
    else
        aRun(std::false_type{});
}

// The white normal and the additive loops onto a 32-bit surface of low-byte channels (and
// the white normal one onto a 16-bit surface), a row at a time: the columns the loop steps through worked out
// once, in the order the row is written, and each row drawn by theRow(pixels, source row, columns, count).
template <class P, class RowFunc> void GatherStretch(const StretchWalk& w, bool mirror, const RowFunc& theRow)
{
    // Most stretches are narrow (sprites, particles): their columns stay on the stack.
    constexpr int ON_STACK = 1024;
    // Columns up to ON_STACK fit the stack array. The vector stays empty unless the width is
    // larger.
    int32_t aStackColumns[ON_STACK];
    std::vector<int32_t> aHeapColumns(w.mWidth > ON_STACK ? static_cast<size_t>(w.mWidth) : 0);
    int32_t* aColumns = w.mWidth > ON_STACK ? aHeapColumns.data() : aStackColumns;
    // The accumulator runs unsigned so that wrapping is defined. Each value is cast back to signed
    // before the shift, so negative positions clamp to column 0.
    uint32_t aSrcX = static_cast<uint32_t>(w.mSrcX);
    for (int x = 0; x < w.mWidth; x++, aSrcX += static_cast<uint32_t>(w.mXInc))
        aColumns[mirror ? w.mWidth - 1 - x : x] =
            std::clamp(static_cast<int32_t>(aSrcX) >> 16, 0, w.mSrcWidth - 1);
    uint32_t aSrcY = static_cast<uint32_t>(w.mSrcY);
    for (int y = 0; y < w.mHeight; y++, aSrcY += static_cast<uint32_t>(w.mYInc))
    {
        const int aRow = std::clamp(static_cast<int32_t>(aSrcY) >> 16, 0, w.mSrcHeight - 1);
        // For a mirror, mDest is the rightmost pixel, so the row starts mWidth - 1 pixels to its
        // left. For example, mDest at x 49 and width 10 start the row at x 40.
        P* d = reinterpret_cast<P*>(w.mDest + static_cast<std::ptrdiff_t>(y) * w.mPitch) -
               (mirror ? w.mWidth - 1 : 0);
        theRow(d, w.mNative + static_cast<std::ptrdiff_t>(aRow) * w.mSrcWidth, aColumns, w.mWidth);
    }
}

// Draws through the row kernels where theMode has one on this surface; false (nothing
// drawn) otherwise. The additive kernels take tables that saturate at 255.
bool VectorStretch32(const SurfaceRowSpanFuncs& theFuncs, StretchMode theMode, const StretchWalk& w,
                     const StretchColor& c, bool mirror)
{
    // The row kernels are used only when HasLowByteChannels accepts the surface's three masks.
    if (!HasLowByteChannels(c.M[0], c.M[1], c.M[2]))
        return false;
    if (theMode == StretchMode::NormalWhite)
    {
        GatherStretch<uint32_t>(w, mirror, theFuncs.mBlendGather32);
        return true;
    }
    // Coloured normal drawing has no kernel here and always takes the scalar loops.
    if (theMode == StretchMode::NormalColor)
        return false;
    // The additive kernels need tables that saturate at 8 bits and use the same masks and shifts
    // as the surface, channel by channel.
    for (int i = 0; i < 3; i++)
        if (!c.mAdd.Saturates(i, 8) || c.mAdd.mMask[i] != c.M[i] || c.mAdd.mShift[i] != c.S[i])
            return false;
    if (theMode == StretchMode::AddWhite)
    {
        GatherStretch<uint32_t>(w, mirror, theFuncs.mAddGather32);
        return true;
    }
    // Packs each channel's colour factor into that channel's position. For example, shifts 16, 8,
    // 0 with k 255, 128, 0 give 0x00FF8000.
    uint32_t aK = 0;
    for (int i = 0; i < 3; i++)
        aK |= c.k[i] << c.S[i];
    GatherStretch<uint32_t>(w, mirror,
                            [&](uint32_t* d, const uint32_t* theRow, const int32_t* theColumns, int theCount)
                            { theFuncs.mAddTintGather32(d, theRow, theColumns, theCount, aK); });
    return true;
}

// The white normal loop onto a 16-bit surface through the row kernel.
bool VectorStretch16(const SurfaceRowSpanFuncs& theFuncs, StretchMode theMode, const StretchWalk& w,
                     const StretchColor& c, bool mirror)
{
    // On 16-bit surfaces only the white normal mode has a kernel.
    if (theMode != StretchMode::NormalWhite)
        return false;
    GatherStretch<uint16_t>(w, mirror,
                            [&](uint16_t* d, const uint32_t* theRow, const int32_t* theColumns, int theCount)
                            { theFuncs.mBlendGather16(d, theRow, theColumns, theCount, c.M); });
    return true;
}

// Truncates toward zero and clamps to the int range, so very large positions or steps cannot
// overflow the conversion. For example, 2.75 * 65536 gives exactly 180224.
int Fixed(double theValue)
{
    return static_cast<int>(std::clamp(std::trunc(theValue), -2147483648.0, 2147483647.0));
}
} // namespace

// Returns false only when the surface cannot be locked. Missing source data or surface address
// still returns true, with nothing drawn.
bool DDImage::NearestStretch(MemoryImage* theSource, const TRectangle<int>& theDestRect,
                             const TRectangle<double>& theSrcRect, const Color& theColor, int theDrawMode,
                             bool mirror)
{
    // The source is scanned and its premultiplied native words are fetched before the lock is
    // taken.
    theSource->ScanTransparency();
    const uint32_t* aNative = theSource->GetPremultipliedAlphaData(mDDInterface);
    if (!LockSurface())
        return false;
    const DDSURFACEDESC& aDesc = mLockedSurfaceDesc;
    const bool isPalettised = theSource->mNativeAlphaIsTable;
    const PixelClass aClass = ClassOf(aDesc);
    if (aDesc.lpSurface == nullptr || aNative == nullptr ||
        (isPalettised && theSource->mColorIndices == nullptr) || theSource->mWidth <= 0 ||
        theSource->mHeight <= 0)
    {
        UnlockSurface();
        return true;
    }
    // Every class other than 32-bit is stepped as 2 bytes per pixel.
    const int aBytes = aClass == PixelClass::Bits32 ? 4 : 2;
    StretchWalk w;
    w.mNative = aNative;
    w.mIndices = isPalettised ? theSource->mColorIndices : nullptr;
    w.mSrcWidth = theSource->mWidth;
    w.mSrcHeight = theSource->mHeight;
    w.mSrcX = Fixed(theSrcRect.mX * 65536);
    w.mSrcY = Fixed(theSrcRect.mY * 65536);
    // Step is the source extent per destination pixel. For example, source width 16 over
    // destination width 32 gives 32768, half a source pixel.
    w.mXInc = Fixed(theSrcRect.mWidth * 65536 / theDestRect.mWidth);
    w.mYInc = Fixed(theSrcRect.mHeight * 65536 / theDestRect.mHeight);
    w.mDest = static_cast<uint8_t*>(aDesc.lpSurface) +
              static_cast<std::ptrdiff_t>(theDestRect.mY) * aDesc.lPitch +
              static_cast<std::ptrdiff_t>(theDestRect.mX) * aBytes;
    w.mPitch = aDesc.lPitch;
    w.mWidth = theDestRect.mWidth;
    w.mHeight = theDestRect.mHeight;

    StretchColor c;
    c.M[0] = aDesc.ddpfPixelFormat.dwRBitMask;
    c.M[1] = aDesc.ddpfPixelFormat.dwGBitMask;
    c.M[2] = aDesc.ddpfPixelFormat.dwBBitMask;
    c.S[0] = mDDInterface->mRedShift;
    c.S[1] = mDDInterface->mGreenShift;
    c.S[2] = mDDInterface->mBlueShift;
    // Colour channels are premultiplied by the colour alpha. For example, red 200 with alpha 128
    // gives 200 * 128 / 255 = 100.
    c.ca = ClampChannel(theColor.mAlpha);
    c.k[0] = ClampChannel(theColor.mRed) * c.ca / 255;
    c.k[1] = ClampChannel(theColor.mGreen) * c.ca / 255;
    c.k[2] = ClampChannel(theColor.mBlue) * c.ca / 255;
    c.mAdd = MakeAddTables(*mDDInterface, aDesc);
    const bool isWhite = IsWhite(theColor);
    const StretchMode aMode = theDrawMode == DrawMode_Normal
                                  ? (isWhite ? StretchMode::NormalWhite : StretchMode::NormalColor)
                                  : (isWhite ? StretchMode::AddWhite : StretchMode::AddColor);
    const SurfaceRowSpanFuncs& aRowFuncs = GetSurfaceRowSpanFuncs();
    // The row kernels are tried first, only for unpalettised sources. 32-bit surfaces use
    // VectorStretch32; any other class except None uses VectorStretch16.
    const bool isDrawn = aRowFuncs.mVector && !isPalettised &&
                         (aClass == PixelClass::Bits32 ? VectorStretch32(aRowFuncs, aMode, w, c, mirror)
                                                       : aClass != PixelClass::None &&
                                                             VectorStretch16(aRowFuncs, aMode, w, c, mirror));
    // The scalar loops are the fallback. The additive modes use them only when the add tables are
    // valid, otherwise nothing is drawn.
    if (!isDrawn &&
        (aMode == StretchMode::NormalWhite || aMode == StretchMode::NormalColor || c.mAdd.Valid()))
        WithPixelClass(aClass,
                       [&](auto aTag)
                       {
                           if (mirror)
                               RunStretch<decltype(aTag), true>(aMode, isPalettised, w, c);
                           else
                               RunStretch<decltype(aTag), false>(aMode, isPalettised, w, c);
                       });
    UnlockSurface();
    return true;
}

bool DDImage::ScratchBlt(MemoryImage* theScratch, int theX, int theY, TRectangle<int> theRect)
{
    // What Blt and NormalBlt do for an unscanned software image on a plain surface, without
    // building the image's premultiplied words and run lengths whole: every pixel is left,
    // stored or blended by its own alpha however the runs are cut.
    theScratch->mDrawn = true;
    // Nothing visible after clipping, or no lock (including mNoLock), still counts as handled, so
    // the result is true.
    if (!ClipBltToImages(*theScratch, *this, theX, theY, theRect))
        return true;
    if (mNoLock || !LockSurface())
        return true;
    const DDSURFACEDESC& aDesc = mLockedSurfaceDesc;
    const PixelClass aClass = ClassOf(aDesc);
    if (!HasSurfaceRuns(aClass))
    {
        UnlockSurface();
        // False only when a locked surface has an address but no run routines for its class, which
        // sends StretchBlt to Blt.
        return aDesc.lpSurface == nullptr;
    }
    const uint32_t* aBits = theScratch->GetBits();
    const SurfaceRowSpanFuncs& aRowFuncs = GetSurfaceRowSpanFuncs();
    const DDInterface& d = *mDDInterface;
    // The single-pass kernel is used only for 32-bit pixels with red, green and blue as 8-bit
    // channels at shifts 16, 8 and 0.
    if (aDesc.lpSurface != nullptr && aBits != nullptr && theRect.mWidth > 0 && aRowFuncs.mVector &&
        aClass == PixelClass::Bits32 && d.mRedMask == 0xFF0000 && d.mRedBits == 8 && d.mRedShift == 16 &&
        d.mGreenMask == 0xFF00 && d.mGreenBits == 8 && d.mGreenShift == 8 && d.mBlueMask == 0xFF &&
        d.mBlueBits == 8 && d.mBlueShift == 0)
    {
        // Premultiplied and blended in one pass, each pixel by its own alpha.
        for (int y = 0; y < theRect.mHeight; y++)
            aRowFuncs.mPremultiplyBlend32(
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(aDesc.lpSurface) +
                                            static_cast<std::ptrdiff_t>(theY + y) * aDesc.lPitch) +
                    theX,
                aBits + static_cast<std::ptrdiff_t>(theRect.mY + y) * theScratch->mWidth + theRect.mX,
                theRect.mWidth);
    }
    else if (aDesc.lpSurface != nullptr && aBits != nullptr && theRect.mWidth > 0)
    {
        const SurfaceBlitSpanFuncs& f = GetSurfaceBlitSpanFuncs();
        const int aWidth = theRect.mWidth;
        // Row-sized buffers are allocated once and reused for every row.
        std::vector<uint32_t> aWords(static_cast<size_t>(aWidth));
        std::vector<uint8_t> aRuns(static_cast<size_t>(aWidth));
        const int aBytes = aClass == PixelClass::Bits32 ? 4 : 2;
        for (int y = 0; y < theRect.mHeight; y++)
        {
            const uint32_t* aSrc =
                aBits + static_cast<std::ptrdiff_t>(theRect.mY + y) * theScratch->mWidth + theRect.mX;
            // Each row is converted to native words and their alpha run lengths, then drawn
            // through the surface run routines.
            MemoryImage::PixelsToNative(aSrc, aWords.data(), aWidth, *mDDInterface);
            MemoryImage::AlphaRunLengthsOfRow(aWords.data(), aRuns.data(), aWidth);
            uint8_t* aRow = static_cast<uint8_t*>(aDesc.lpSurface) +
                            static_cast<std::ptrdiff_t>(theY + y) * aDesc.lPitch +
                            static_cast<std::ptrdiff_t>(theX) * aBytes;
            DrawSurfaceRuns(f, aClass, false, aRow, aWords.data(), aRuns.data(), aWidth);
        }
    }
    UnlockSurface();
    return true;
}

void DDImage::StretchBlt(Image* theImage, const TRectangle<int>& theDestRectOrig,
                         const TRectangle<int>& theSrcRectOrig, const TRectangle<int>& theClipRect,
                         const Color& theColor, int theDrawMode, bool fastStretch)
{
    theImage->mDrawn = true;
    DDImage* aDDSource = dynamic_cast<DDImage*>(theImage);
    MemoryImage* aSource = dynamic_cast<MemoryImage*>(theImage);
    // Scanned here because the surface test below reads mHasAlpha and mHasTrans.
    ScanTransparency();
    if (Is3DTarget(this))
    {
        mDDInterface->mD3DInterface->StretchBlt(theImage, theDestRectOrig, theSrcRectOrig, &theClipRect,
                                                theColor, theDrawMode, fastStretch, false);
        return;
    }
    // A filtered stretch onto an image with alpha or transparency, or on a 3-D display, goes
    // through the bits. A fast stretch continues to the surface paths even then.
    if (mDDInterface == nullptr || (!fastStretch && (mHasAlpha || mHasTrans || mDDInterface->mIs3D)))
    {
        DrawThroughBits(
            [&]
            {
                MemoryImage::StretchBlt(theImage, theDestRectOrig, theSrcRectOrig, theClipRect, theColor,
                                        theDrawMode, fastStretch);
            });
        return;
    }
    TRectangle<int> theDestRect;
    TRectangle<double> theSrcRect;
    // ClipStretchRects yields the clipped integer destination and the matching fractional source
    // rectangle; false means nothing is visible.
    if (!ClipStretchRects(theSrcRectOrig, theClipRect, theDestRectOrig, theSrcRect, theDestRect))
        return;
    if (!fastStretch)
    {
        // Filter into the display's scratch image, then let this image's own blit apply
        // colour and mode once.
        MemoryImage* aTempImage = mDDInterface->StretchScratch(theDestRect.mWidth, theDestRect.mHeight);
        const TRectangle<int> aTempRect(0, 0, theDestRect.mWidth, theDestRect.mHeight);
        SlowStretchWith(*aTempImage, theImage, aTempRect, theSrcRect, GetStretchSpanFuncs(), true);
        // ScratchBlt is tried only for white normal drawing. Any other case, or a false result
        // from ScratchBlt, falls back to this image's Blt, which applies colour and mode.
        if (!IsWhite(theColor) || theDrawMode != DrawMode_Normal ||
            !ScratchBlt(aTempImage, theDestRect.mX, theDestRect.mY, aTempRect))
            Blt(aTempImage, theDestRect.mX, theDestRect.mY, aTempRect, theColor, theDrawMode);
        DeleteNonSurfaceData();
        return;
    }
    // An opaque surface source drawn in white normal mode is stretched by DirectDraw itself.
    if (aDDSource != nullptr && IsWhite(theColor) && theDrawMode == DrawMode_Normal &&
        !aDDSource->mHasAlpha && aDDSource->GetSurface() != nullptr)
    {
        IDirectDrawSurface* aDest = GetSurface();
        if (aDest == nullptr)
            return;
        DDBLTFX aFX;
        std::memset(&aFX, 0, sizeof(aFX));
        aFX.dwSize = sizeof(DDBLTFX);
        RECT aDestRect = {theDestRect.mX, theDestRect.mY, theDestRect.mX + theDestRect.mWidth,
                          theDestRect.mY + theDestRect.mHeight};
        // The fractional source rectangle is truncated to whole pixels for the RECT.
        RECT aSrcRect = {static_cast<int>(theSrcRect.mX), static_cast<int>(theSrcRect.mY),
                         static_cast<int>(theSrcRect.mX + theSrcRect.mWidth),
                         static_cast<int>(theSrcRect.mY + theSrcRect.mHeight)};
        if (mLockCount > 0)
            aDest->Unlock(nullptr);
        aDest->Blt(&aDestRect, aDDSource->mSurface, &aSrcRect,
                   DDBLT_WAIT | (aDDSource->mHasTrans ? DDBLT_KEYSRC : 0), &aFX);
        // If relocking fails, the lock keeps no address and DeleteNonSurfaceData is skipped.
        if (mLockCount > 0 && aDest->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr) != DD_OK)
        {
            mLockedSurfaceDesc.lpSurface = nullptr;
            return;
        }
    }
    else if (aSource != nullptr)
    {
        // A false result means the surface could not be locked, so the non-surface data is kept.
        if (!NearestStretch(aSource, theDestRect, theSrcRect, theColor, theDrawMode, false))
            return;
    }
    DeleteNonSurfaceData();
}

void DDImage::StretchBltMirror(Image* theImage, const TRectangle<int>& theDestRectOrig,
                               const TRectangle<int>& theSrcRectOrig, const TRectangle<int>& theClipRect,
                               const Color& theColor, int theDrawMode, bool fastStretch)
{
    theImage->mDrawn = true;
    MemoryImage* aSource = dynamic_cast<MemoryImage*>(theImage);
    ScanTransparency();
    if (Is3DTarget(this))
    {
        mDDInterface->mD3DInterface->StretchBlt(theImage, theDestRectOrig, theSrcRectOrig, &theClipRect,
                                                theColor, theDrawMode, fastStretch, true);
        return;
    }
    // Without a display the software mirror stretch runs through the bits. Otherwise the
    // nearest-sample path is always used, whatever fastStretch says.
    if (mDDInterface == nullptr)
    {
        DrawThroughBits(
            [&]
            {
                MemoryImage::StretchBltMirror(theImage, theDestRectOrig, theSrcRectOrig, theClipRect,
                                              theColor, theDrawMode, false);
            });
        return;
    }
    TRectangle<int> theDestRect;
    TRectangle<double> theSrcRect;
    if (!ClipStretchMirrorRects(theSrcRectOrig, theClipRect, theDestRectOrig, theSrcRect, theDestRect))
        return;
    // Moves the destination X to the rightmost column, where the mirrored StretchWalk starts. For
    // example, x 40 with width 10 becomes 49.
    theDestRect.mX += theDestRect.mWidth - 1;
    if (aSource != nullptr && !NearestStretch(aSource, theDestRect, theSrcRect, theColor, theDrawMode, true))
        return;
    DeleteNonSurfaceData();
}
} // namespace Ovra
