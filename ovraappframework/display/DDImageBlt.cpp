// The four software blits onto the locked surface. Each call picks its pixel-format class
// and path once and runs the matching loop of DDImageBlt.inl.
#include "ovraappframework/display/DDImageBlt.inl"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/SurfaceBlitSpans.h"
#include "ovraappframework/display/SurfaceRowSpans.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Ovra
{
namespace
{
using surf::ClassOf;
using surf::PixelClass;

// White at full alpha means an untinted blit, which takes the plain copy and blend loops.
bool IsWhite(const Color& theColor)
{
    return theColor.mRed == 255 && theColor.mGreen == 255 && theColor.mBlue == 255 && theColor.mAlpha == 255;
}

// Channels outside 0..255 would index past the saturation tables.
uint32_t Channel(int theValue)
{
    return static_cast<uint32_t>(std::clamp(theValue, 0, 255));
}

blt::Target MakeTarget(const DDSURFACEDESC& theDesc, int theX, int theY, const TRectangle<int>& theSrcRect,
                       int theSrcWidth)
{
    // Bytes per pixel: 2 for a 16-bit surface, 4 for any other.
    const int aBytes = theDesc.ddpfPixelFormat.dwRGBBitCount == 16 ? 2 : 4;
    blt::Target t;
    // Points at destination pixel (theX, theY); the target is as wide and tall as the source
    // rectangle, and nothing here clips.
    t.mBase = static_cast<uint8_t*>(theDesc.lpSurface) + static_cast<std::ptrdiff_t>(theY) * theDesc.lPitch +
              static_cast<std::ptrdiff_t>(theX) * aBytes;
    t.mPitch = theDesc.lPitch;
    t.mWidth = theSrcRect.mWidth;
    t.mHeight = theSrcRect.mHeight;
    // The row-major index of the rectangle's top-left pixel in the source: at (4, 2) in a source
    // 100 wide it is 204.
    t.mSrcStart = theSrcRect.mY * theSrcWidth + theSrcRect.mX;
    t.mR = theDesc.ddpfPixelFormat.dwRBitMask;
    t.mG = theDesc.ddpfPixelFormat.dwGBitMask;
    t.mB = theDesc.ddpfPixelFormat.dwBBitMask;
    return t;
}

// The source's premultiplied words; false when there are none to draw from.
bool MakeSource(MemoryImage* theImage, NativeDisplay* theDisplay, blt::Source* theSource)
{
    // The premultiplied words are in the display's format.
    const uint32_t* aNative = theImage->GetPremultipliedAlphaData(theDisplay);
    if (aNative == nullptr)
        return false;
    theSource->mNative = aNative;
    // Indices are attached only when the premultiplied data is a colour table; a table without
    // indices returns false, with the source partly filled.
    theSource->mIndices = theImage->mNativeAlphaIsTable ? theImage->mColorIndices : nullptr;
    theSource->mWidth = theImage->mWidth;
    return !theImage->mNativeAlphaIsTable || theImage->mColorIndices != nullptr;
}

template <bool Mirror>
void RunLengthBlt(const blt::Target& t, const blt::Source& theSource, const uint8_t* theRuns,
                  PixelClass theClass, const Color& theColor)
{
    using namespace blt;
    // An untinted blit uses the vector run routines when the source is not palettised and the
    // format has them, and otherwise the per-format NormalRuns loop.
    if (IsWhite(theColor))
    {
        if (theSource.mIndices == nullptr && HasSurfaceRuns(theClass))
        {
            const SurfaceBlitSpanFuncs& f = GetSurfaceBlitSpanFuncs();
            for (int y = 0; y < t.mHeight; y++)
            {
                // The same offset indexes both the premultiplied words and the run lengths, which
                // share the source's layout.
                const int aPixel = t.mSrcStart + y * theSource.mWidth;
                DrawSurfaceRuns(f, theClass, Mirror, t.mBase + static_cast<std::ptrdiff_t>(y) * t.mPitch,
                                theSource.mNative + aPixel, theRuns + aPixel, t.mWidth);
            }
            return;
        }
        switch (theClass)
        {
        case PixelClass::R5G6B5:
            NormalRuns<F565, Mirror>(t, theSource, theRuns);
            break;
        case PixelClass::X1R5G5B5:
            NormalRuns<F555, Mirror>(t, theSource, theRuns);
            break;
        case PixelClass::Other16:
            NormalRuns<F16, Mirror>(t, theSource, theRuns);
            break;
        case PixelClass::Bits32:
            NormalRuns<F32, Mirror>(t, theSource, theRuns);
            break;
        case PixelClass::None:
            break;
        }
        return;
    }

    // Tint factors are scaled by the colour's alpha: (255, 128, 0) at alpha 128 gives 128, 64 and
    // 0.
    const uint32_t ca = Channel(theColor.mAlpha);
    const uint32_t kR = Channel(theColor.mRed) * ca / 255;
    const uint32_t kG = Channel(theColor.mGreen) * ca / 255;
    const uint32_t kB = Channel(theColor.mBlue) * ca / 255;
    // An equal tint on all three channels takes a cheaper grey mix; the 16-bit forms get it as a
    // 5-bit factor, so 128 >> 3 gives 16.
    const bool isGrey = kR == kG && kG == kB;
    const MaskMix aMaskMix = {t.mR, t.mG, t.mB, kR, kG, kB};
    switch (theClass)
    {
    case PixelClass::R5G6B5:
        if (isGrey)
            ColorRuns<uint16_t, Mirror>(t, theSource, theRuns, SpreadGreyMix<F565::K>{kR >> 3}, ca);
        else
            ColorRuns<uint16_t, Mirror>(t, theSource, theRuns, aMaskMix, ca);
        break;
    case PixelClass::X1R5G5B5:
        if (isGrey)
            ColorRuns<uint16_t, Mirror>(t, theSource, theRuns, SpreadGreyMix<F555::K>{kR >> 3}, ca);
        else
            ColorRuns<uint16_t, Mirror>(t, theSource, theRuns, aMaskMix, ca);
        break;
    case PixelClass::Other16:
        // Other 16-bit layouts always use the general mask mix.
        ColorRuns<uint16_t, Mirror>(t, theSource, theRuns, aMaskMix, ca);
        break;
    case PixelClass::Bits32:
        if (isGrey)
            ColorRuns<uint32_t, Mirror>(t, theSource, theRuns, PairGreyMix{kR}, ca);
        else
            ColorRuns<uint32_t, Mirror>(t, theSource, theRuns, aMaskMix, ca);
        break;
    case PixelClass::None:
        break;
    }
}

// The additive rows of the vector forms onto a 32-bit surface of low-byte channels or an
// R5G6B5 one, whose shifts match its masks and whose tables saturate; false (nothing drawn)
// otherwise.
bool AdditiveRows(const SurfaceRowSpanFuncs& theFuncs, const blt::Target& t, const blt::Source& theSource,
                  const uint8_t* theRuns, PixelClass theClass, const blt::AddChannels& theAdd)
{
    // A palettised source, or the absence of the vector forms, leaves the blit to the scalar loop.
    if (!theFuncs.mVector || theSource.mIndices != nullptr)
        return false;
    int aBits[3] = {8, 8, 8};
    // R5G6B5 must have exactly the standard masks, 5, 6 and 5 bits wide.
    if (theClass == PixelClass::R5G6B5)
    {
        aBits[1] = 6;
        aBits[0] = aBits[2] = 5;
        const uint32_t aMasks[3] = {0xF800, 0x07E0, 0x001F};
        for (int c = 0; c < 3; c++)
            if (theAdd.mMask[c] != aMasks[c])
                return false;
    }
    else if (theClass != PixelClass::Bits32 || !HasLowByteChannels(t.mR, t.mG, t.mB))
        return false;
    // Each channel's add table must be non-empty and saturate at its width, judged from its last
    // index, for the vector forms to give the table lookups' results.
    for (int c = 0; c < 3; c++)
        if (theAdd.mTableSize[c] < 1 ||
            !surf::IsSaturatingChannel(theAdd.mTable[c], static_cast<uint32_t>(theAdd.mTableSize[c] - 1),
                                       theAdd.mMask[c], theAdd.mShift[c], aBits[c]))
            return false;
    // The factors as bytes of one word: at the channels' shifts for 32-bit, red, green and
    // blue in bytes 2, 1, 0 for R5G6B5.
    uint32_t aK = 0;
    // For R5G6B5, channels 0, 1 and 2 go to shifts 16, 8 and 0, so factors (128, 64, 0) pack to
    // 0x804000.
    for (int c = 0; c < 3; c++)
        aK |= theAdd.mK[c] << (theClass == PixelClass::R5G6B5 ? 16 - 8 * c : theAdd.mShift[c]);
    for (int y = 0; y < t.mHeight; y++)
    {
        uint8_t* aRow = t.mBase + static_cast<std::ptrdiff_t>(y) * t.mPitch;
        const int aPixel = t.mSrcStart + y * theSource.mWidth;
        const uint32_t* aSrc = theSource.mNative + aPixel;
        if (theClass == PixelClass::R5G6B5)
        {
            uint16_t* aDest = reinterpret_cast<uint16_t*>(aRow);
            // An untinted add skips the factors.
            if (theAdd.mWhite)
                theFuncs.mAdd565(aDest, aSrc, theRuns + aPixel, t.mWidth);
            else
                theFuncs.mAddTint565(aDest, aSrc, theRuns + aPixel, t.mWidth, aK);
        }
        else
        {
            uint32_t* aDest = reinterpret_cast<uint32_t*>(aRow);
            if (theAdd.mWhite)
                theFuncs.mAdd32(aDest, aSrc, theRuns + aPixel, t.mWidth);
            else
                theFuncs.mAddTint32(aDest, aSrc, theRuns + aPixel, t.mWidth, aK);
        }
    }
    return true;
}

template <bool Mirror>
void AdditiveRunBlt(const blt::Target& t, const blt::Source& theSource, const uint8_t* theRuns,
                    PixelClass theClass, const blt::AddChannels& theAdd)
{
    // A 32-bit target uses 32-bit words; every other class but None uses 16-bit words.
    if (theClass == PixelClass::Bits32)
        blt::AdditiveRuns<uint32_t, Mirror>(t, theSource, theRuns, theAdd);
    else if (theClass != PixelClass::None)
        blt::AdditiveRuns<uint16_t, Mirror>(t, theSource, theRuns, theAdd);
}
// The volatile pair blend onto a 32-bit surface a row at a time; a palettised source's
// colours looked up into a row first.
void VolatileRows32(const SurfaceRowSpanFuncs& theFuncs, const blt::Target& t, const uint32_t* theBits,
                    const uint8_t* theIndices, int theSrcWidth)
{
    // The scratch row exists only for a palettised source and is empty otherwise.
    std::vector<uint32_t> aColors(theIndices != nullptr ? static_cast<size_t>(t.mWidth) : 0);
    for (int y = 0; y < t.mHeight; y++)
    {
        uint32_t* aDest = reinterpret_cast<uint32_t*>(t.mBase + static_cast<std::ptrdiff_t>(y) * t.mPitch);
        const int aRow = t.mSrcStart + y * theSrcWidth;
        const uint32_t* aSrc = theBits + aRow;
        if (theIndices != nullptr)
        {
            // Each index picks a colour from theBits, which here is the colour table.
            for (int x = 0; x < t.mWidth; x++)
                aColors[static_cast<size_t>(x)] = theBits[theIndices[aRow + x]];
            aSrc = aColors.data();
        }
        theFuncs.mVolatile32(aDest, aSrc, t.mWidth);
    }
}
} // namespace

void DDImage::NormalBlt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                        const Color& theColor)
{
    // The source is marked drawn even when nothing is drawn below.
    theImage->mDrawn = true;
    MemoryImage* aSource = dynamic_cast<MemoryImage*>(theImage);
    if (aSource == nullptr || mDDInterface == nullptr)
        return;
    // The transparency flags read below come from this scan.
    aSource->ScanTransparency();
    DDImage* aDDSource = dynamic_cast<DDImage*>(theImage);
    const bool hasSurface = aDDSource != nullptr && aDDSource->mSurface != nullptr;
    const bool isWhite = IsWhite(theColor);

    // Routes in order: a volatile source with no surface, drawn untinted, blends straight from its
    // colours; alpha or a tint takes the run-length blit; an opaque untinted source with a surface
    // uses SurfaceBlt; anything else is an opaque copy onto the locked surface.
    if (aSource->mIsVolatile && !hasSurface && !mNoLock && isWhite)
    {
        if (!LockSurface())
            return;
        const DDSURFACEDESC& aDesc = mLockedSurfaceDesc;
        const PixelClass aClass = ClassOf(aDesc);
        // A table is used only when both the colour table and the indices exist; otherwise the
        // source's bits are read, and they may be null.
        const bool isTable = aSource->mColorTable != nullptr && aSource->mColorIndices != nullptr;
        const uint32_t* aBits = isTable ? aSource->mColorTable : aSource->GetBits();
        const uint8_t* anIndices = isTable ? aSource->mColorIndices : nullptr;
        if (aDesc.lpSurface != nullptr && aBits != nullptr && aClass != PixelClass::None)
        {
            const blt::Target t = MakeTarget(aDesc, theX, theY, theSrcRect, aSource->mWidth);
            const int aWidth = aSource->mWidth;
            // With gRGBOrder set, 565 and 555 get fixed-layout blends; other 16-bit layouts use
            // their masks; 32-bit takes the vector rows, then the pair blend, and uses masks
            // without gRGBOrder.
            if (aClass == PixelClass::R5G6B5 && gRGBOrder)
                blt::VolatileBlend(t, aBits, anIndices, aWidth, blt::Volatile565{});
            else if (aClass == PixelClass::X1R5G5B5 && gRGBOrder)
                blt::VolatileBlend(t, aBits, anIndices, aWidth, blt::Volatile555{});
            else if (aClass != PixelClass::Bits32)
                blt::VolatileBlend(t, aBits, anIndices, aWidth, blt::VolatileMask16{t.mR, t.mG, t.mB});
            else if (gRGBOrder && GetSurfaceRowSpanFuncs().mVector)
                VolatileRows32(GetSurfaceRowSpanFuncs(), t, aBits, anIndices, aWidth);
            else if (gRGBOrder)
                blt::VolatileBlend(t, aBits, anIndices, aWidth, blt::VolatilePair32{});
            else
                blt::VolatileBlend(t, aBits, anIndices, aWidth, blt::VolatileMask32{t.mR, t.mG, t.mB});
        }
        UnlockSurface();
        return;
    }

    if (aSource->mHasAlpha || !isWhite)
    {
        // mNoLock stops the draw before any lock is tried.
        if (mNoLock || !LockSurface())
            return;
        blt::Source aWords;
        const uint8_t* aRuns = nullptr;
        if (mLockedSurfaceDesc.lpSurface != nullptr && MakeSource(aSource, mDDInterface, &aWords) &&
            (aRuns = aSource->GetAlphaRunLengths()) != nullptr)
            RunLengthBlt<false>(MakeTarget(mLockedSurfaceDesc, theX, theY, theSrcRect, aSource->mWidth),
                                aWords, aRuns, ClassOf(mLockedSurfaceDesc), theColor);
        UnlockSurface();
        return;
    }

    // A video-memory source drawn onto a system-memory destination skips SurfaceBlt and is copied
    // through the lock below.
    if (hasSurface && !(!mVideoMemory && aDDSource->mVideoMemory))
    {
        SurfaceBlt(aDDSource, theX, theY, theSrcRect);
        return;
    }

    if (mNoLock || !LockSurface())
        return;
    blt::Source aWords;
    const PixelClass aClass = ClassOf(mLockedSurfaceDesc);
    if (mLockedSurfaceDesc.lpSurface != nullptr && aClass != PixelClass::None &&
        MakeSource(aSource, mDDInterface, &aWords))
    {
        const blt::Target t = MakeTarget(mLockedSurfaceDesc, theX, theY, theSrcRect, aSource->mWidth);
        // A direct source uses the vector span copies and a palettised one uses OpaqueCopy; each
        // copy form receives the source's mHasTrans.
        if (aWords.mIndices == nullptr)
        {
            const SurfaceBlitSpanFuncs& aSpans = GetSurfaceBlitSpanFuncs();
            for (int y = 0; y < t.mHeight; y++)
            {
                uint8_t* aRow = t.mBase + static_cast<std::ptrdiff_t>(y) * t.mPitch;
                const uint32_t* aSrc = aWords.mNative + t.mSrcStart + y * aWords.mWidth;
                if (aClass == PixelClass::Bits32)
                    aSpans.mCopy32(reinterpret_cast<uint32_t*>(aRow), aSrc, t.mWidth, aSource->mHasTrans);
                else
                    aSpans.mCopy16(reinterpret_cast<uint16_t*>(aRow), aSrc, t.mWidth, aSource->mHasTrans);
            }
        }
        else if (aClass == PixelClass::Bits32)
            blt::OpaqueCopy<uint32_t>(t, aWords, aSource->mHasTrans);
        else
            blt::OpaqueCopy<uint16_t>(t, aWords, aSource->mHasTrans);
    }
    UnlockSurface();
}

void DDImage::NormalBltMirror(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                              const Color& theColor)
{
    theImage->mDrawn = true;
    MemoryImage* aSource = dynamic_cast<MemoryImage*>(theImage);
    if (aSource == nullptr || mDDInterface == nullptr)
        return;
    aSource->ScanTransparency();
    // Every mirrored normal blit takes the run-length path, tinted or not, opaque or not.
    if (mNoLock || !LockSurface())
        return;
    blt::Source aWords;
    const uint8_t* aRuns = nullptr;
    if (mLockedSurfaceDesc.lpSurface != nullptr && MakeSource(aSource, mDDInterface, &aWords) &&
        (aRuns = aSource->GetAlphaRunLengths()) != nullptr)
        RunLengthBlt<true>(MakeTarget(mLockedSurfaceDesc, theX, theY, theSrcRect, aSource->mWidth), aWords,
                           aRuns, ClassOf(mLockedSurfaceDesc), theColor);
    UnlockSurface();
}

namespace
{
template <bool Mirror>
void AdditiveBltOn(DDImage* theDest, Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                   const Color& theColor)
{
    theImage->mDrawn = true;
    // The destination's mNoLock or a missing display ends the call before the source is even
    // examined.
    if (theDest->mNoLock || theDest->mDDInterface == nullptr)
        return;
    MemoryImage* aSource = dynamic_cast<MemoryImage*>(theImage);
    if (aSource == nullptr || !theDest->LockSurface())
        return;
    DDInterface* aDisplay = theDest->mDDInterface;
    const DDSURFACEDESC& aDesc = theDest->mLockedSurfaceDesc;
    blt::Source aWords;
    const bool hasWords = MakeSource(aSource, aDisplay, &aWords);
    aSource->ScanTransparency();
    // Additive run lengths are requested only when the premultiplied words exist.
    const uint8_t* aRuns = hasWords ? aSource->GetAdditiveRunLengths(aDisplay) : nullptr;
    const PixelClass aClass = ClassOf(aDesc);
    // An empty red add table stops the draw.
    if (aDesc.lpSurface != nullptr && aRuns != nullptr && aClass != PixelClass::None &&
        !aDisplay->mRedAddTable.empty())
    {
        const uint32_t ca = Channel(theColor.mAlpha);
        blt::AddChannels anAdd;
        anAdd.mWhite = IsWhite(theColor);
        anAdd.mMask[0] = aDesc.ddpfPixelFormat.dwRBitMask;
        anAdd.mMask[1] = aDesc.ddpfPixelFormat.dwGBitMask;
        anAdd.mMask[2] = aDesc.ddpfPixelFormat.dwBBitMask;
        anAdd.mShift[0] = aDisplay->mRedShift;
        anAdd.mShift[1] = aDisplay->mGreenShift;
        anAdd.mShift[2] = aDisplay->mBlueShift;
        // Each table goes with its size, which AdditiveRows uses to check saturation at the last
        // entry.
        const std::vector<int>* aTables[3] = {&aDisplay->mRedAddTable, &aDisplay->mGreenAddTable,
                                              &aDisplay->mBlueAddTable};
        for (int c = 0; c < 3; c++)
        {
            anAdd.mTable[c] = aTables[c]->data();
            anAdd.mTableSize[c] = static_cast<int>(aTables[c]->size());
        }
        anAdd.mK[0] = Channel(theColor.mRed) * ca / 255;
        anAdd.mK[1] = Channel(theColor.mGreen) * ca / 255;
        anAdd.mK[2] = Channel(theColor.mBlue) * ca / 255;
        const blt::Target t = MakeTarget(aDesc, theX, theY, theSrcRect, aSource->mWidth);
        // Mirrored blits always take the per-pixel loop; others try the vector rows first and fall
        // back when those refuse the format.
        if (Mirror || !AdditiveRows(GetSurfaceRowSpanFuncs(), t, aWords, aRuns, aClass, anAdd))
            AdditiveRunBlt<Mirror>(t, aWords, aRuns, aClass, anAdd);
    }
    // The surface is unlocked whether or not anything was drawn.
    theDest->UnlockSurface();
}
} // namespace

void DDImage::AdditiveBlt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                          const Color& theColor)
{
    // Shares its routine with the mirrored form, with Mirror false.
    AdditiveBltOn<false>(this, theImage, theX, theY, theSrcRect, theColor);
}

void DDImage::AdditiveBltMirror(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                                const Color& theColor)
{
    AdditiveBltOn<true>(this, theImage, theX, theY, theSrcRect, theColor);
}
} // namespace Ovra
