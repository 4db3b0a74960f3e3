// Unscaled blits into the software image: the run-length path for sprites onto opaque
// images, the white, grey-tint and colour-tint blends, and the additive blit.
#include "ovraappframework/graphics/MemoryImage.h"

#include "ovraappframework/graphics/BlitSpans.h"
#include "ovraappframework/graphics/PixelBlend.h"
#include "ovraappframework/graphics/SaturatingAddTable.h"
#include "ovraappframework/graphics/SourcePixels.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Ovra
{
namespace
{
// One call of theBlend(dest, source) per pixel of theSrcRect, drawn at (theX, theY).
template <class PIXELS, class BLEND>
void BlendRows(uint32_t* theDestBits, int theDestWidth, int theX, int theY, const PIXELS& thePixels,
               int theSrcWidth, const TRectangle<int>& theSrcRect, BLEND theBlend)
{
    // No bounds checks here: the caller has already cut theSrcRect and (theX, theY) to both images
    // with ClipBltToImages. Each row offset is widened to ptrdiff_t before the multiply, so row *
    // width cannot overflow int on large images.
    for (int y = 0; y < theSrcRect.mHeight; y++)
    {
        uint32_t* aDest = theDestBits + static_cast<ptrdiff_t>(theY + y) * theDestWidth + theX;
        // thePixels is indexed by the flat pixel index, so the same loop serves a raw 32-bit
        // reader and one that looks each index up in a colour table.
        const ptrdiff_t aSrc = static_cast<ptrdiff_t>(theSrcRect.mY + y) * theSrcWidth + theSrcRect.mX;
        for (int x = 0; x < theSrcRect.mWidth; x++)
            aDest[x] = theBlend(aDest[x], thePixels[aSrc + x]);
    }
}

// Opaque runs are copied, transparent runs skipped and partial pixels blended with their
// own alpha as weight; the destination stays opaque. This form serves palettised sources
// and an image drawn onto itself, which must be walked pixel by pixel.
template <class PIXELS>
void RunLengthRows(uint32_t* theDestBits, int theDestWidth, int theX, int theY, const PIXELS& thePixels,
                   const uint8_t* theRuns, int theSrcWidth, const TRectangle<int>& theSrcRect)
{
    for (int y = 0; y < theSrcRect.mHeight; y++)
    {
        uint32_t* aDest = theDestBits + static_cast<ptrdiff_t>(theY + y) * theDestWidth + theX;
        const ptrdiff_t aSrc = static_cast<ptrdiff_t>(theSrcRect.mY + y) * theSrcWidth + theSrcRect.mX;
        int x = 0;
        while (x < theSrcRect.mWidth)
        {
            // A run can reach past the right edge of the source rectangle, so it is cut to what is
            // left of the row. For example, a run of 200 starting at x = 90 in a 100-wide
            // rectangle becomes 10.
            const int aRun = std::min(static_cast<int>(theRuns[aSrc + x]), theSrcRect.mWidth - x);
            // Every pixel of a run shares the first pixel's alpha class (0, 255 or in between), so
            // the first pixel alone chooses the case. A run of alpha 0 matches neither branch and
            // is skipped.
            const uint32_t anAlpha = thePixels[aSrc + x] >> 24;
            if (anAlpha == 255)
            {
                for (int i = x; i < x + aRun; i++)
                    aDest[i] = thePixels[aSrc + i];
            }
            else if (anAlpha != 0)
            {
                for (int i = x; i < x + aRun; i++)
                {
                    const uint32_t aPixel = thePixels[aSrc + i];
                    // Setting the top byte keeps the destination fully opaque. This path is only
                    // taken for destinations without transparency or partial alpha.
                    aDest[i] = 0xFF000000 | BlitArithmetic(aDest[i], aPixel, aPixel >> 24);
                }
            }
            x += aRun;
        }
    }
}

// theSpan(dest, source, count) once per row, for sources read straight from their pixels.
template <class SPAN>
void SpanRows(uint32_t* theDestBits, int theDestWidth, int theX, int theY, const uint32_t* theSrcBits,
              int theSrcWidth, const TRectangle<int>& theSrcRect, SPAN theSpan)
{
    // The span kernels take raw row pointers, so this is only used when the source exposes its
    // 32-bit bits directly.
    for (int y = 0; y < theSrcRect.mHeight; y++)
        theSpan(theDestBits + static_cast<ptrdiff_t>(theY + y) * theDestWidth + theX,
                theSrcBits + static_cast<ptrdiff_t>(theSrcRect.mY + y) * theSrcWidth + theSrcRect.mX,
                theSrcRect.mWidth);
}

// The run-length path row by row through the span kernel.
void SpanRuns(uint32_t* theDestBits, int theDestWidth, int theX, int theY, const uint32_t* theSrcBits,
              const uint8_t* theRuns, int theSrcWidth, const TRectangle<int>& theSrcRect)
{
    const BlitSpanFuncs& aSpans = GetBlitSpanFuncs();
    for (int y = 0; y < theSrcRect.mHeight; y++)
    {
        // The run-length array has one byte per source pixel in the same layout as the bits, so
        // the same offset indexes both.
        const ptrdiff_t aSrc = static_cast<ptrdiff_t>(theSrcRect.mY + y) * theSrcWidth + theSrcRect.mX;
        aSpans.mRunLengthRow(theDestBits + static_cast<ptrdiff_t>(theY + y) * theDestWidth + theX,
                             theSrcBits + aSrc, theRuns + aSrc, theSrcRect.mWidth);
    }
}

// decltype of the generic lambda's parameter is a const reference, so it is decayed before the
// comparison. Only DirectPixels offers mBits for the span kernels; every other reader goes through
// the per-pixel paths.
template <class PIXELS> constexpr bool IS_DIRECT = std::is_same_v<std::decay_t<PIXELS>, DirectPixels>;

inline uint32_t SaturatingAdd(uint32_t theDest, uint32_t theRed, uint32_t theGreen, uint32_t theBlue)
{
    // The destination alpha is kept. Each channel's sum, at most 255 + 255 = 510 when the addends
    // are bytes, is looked up in gSaturatingAddTable.
    return (theDest & 0xFF000000) |
           (static_cast<uint32_t>(gSaturatingAddTable[((theDest >> 16) & 0xFF) + theRed]) << 16) |
           (static_cast<uint32_t>(gSaturatingAddTable[((theDest >> 8) & 0xFF) + theGreen]) << 8) |
           gSaturatingAddTable[(theDest & 0xFF) + theBlue];
}
// One axis of ClipBltToImages: theSrcPos/theSize within [0, theSrcSize) and the placed
// span from theDestPos within [0, theDestSize). All sums are 64-bit.
bool ClipAxis(int64_t& theSrcPos, int64_t& theSize, int64_t& theDestPos, int64_t theSrcSize,
              int64_t theDestSize, bool theMirror)
{
    // Source first: a cut on one source side moves the dest start only when columns run forwards.
    const int64_t aSrcLeftCut = std::max<int64_t>(0, -theSrcPos);
    // Example: a 100-wide source with position -10 and size 30 loses 10 on the left and none on
    // the right. It becomes position 0, size 20, and the destination start moves right by 10.
    const int64_t aSrcRightCut = std::max<int64_t>(0, theSrcPos + theSize - theSrcSize);
    theSrcPos += aSrcLeftCut;
    theSize -= aSrcLeftCut + aSrcRightCut;
    // When mirrored, the source's rightmost columns land first in the destination. A cut on the
    // source's right side therefore moves the destination start, while a cut on its left side only
    // shortens the span.
    theDestPos += theMirror ? aSrcRightCut : aSrcLeftCut;
    // Nothing is left of the source, so the destination pass is skipped.
    if (theSize <= 0)
        return false;

    const int64_t aDestLeftCut = std::max<int64_t>(0, -theDestPos);
    const int64_t aDestRightCut = std::max<int64_t>(0, theDestPos + theSize - theDestSize);
    theDestPos += aDestLeftCut;
    theSize -= aDestLeftCut + aDestRightCut;
    // When mirrored, the destination's right end shows the source's left columns. A right-hand
    // destination cut therefore advances the source position, while a left-hand cut only shortens
    // the span.
    theSrcPos += theMirror ? aDestRightCut : aDestLeftCut;
    return theSize > 0;
}
} // namespace

bool MemoryImage::ClipBltToImages(const Image& theSrc, const Image& theDest, int& theX, int& theY,
                                  TRectangle<int>& theSrcRect, bool theMirror)
{
    // Everything is widened to 64 bits, so sums such as position + size cannot overflow for any
    // int inputs.
    int64_t aSrcX = theSrcRect.mX, aSrcY = theSrcRect.mY;
    int64_t aWidth = theSrcRect.mWidth, aHeight = theSrcRect.mHeight;
    int64_t aDestX = theX, aDestY = theY;
    // Only the horizontal axis can be mirrored. If either axis fails, theX, theY and theSrcRect
    // keep their old values, because they are written only after both axes succeed.
    if (!ClipAxis(aSrcX, aWidth, aDestX, theSrc.mWidth, theDest.mWidth, theMirror) ||
        !ClipAxis(aSrcY, aHeight, aDestY, theSrc.mHeight, theDest.mHeight, false))
        return false;
    // Everything now lies within the two images, so it fits an int.
    theX = static_cast<int>(aDestX);
    theY = static_cast<int>(aDestY);
    theSrcRect = TRectangle<int>(static_cast<int>(aSrcX), static_cast<int>(aSrcY), static_cast<int>(aWidth),
                                 static_cast<int>(aHeight));
    return true;
}

void MemoryImage::Blt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                      const Color& theColor, int theDrawMode)
{
    // mDrawn is set on the source even when the mode is neither normal nor additive and nothing is
    // drawn.
    theImage->mDrawn = true;
    const Color aColor = CheckedColor(theColor);
    if (theDrawMode == DrawMode_Normal)
        NormalBlt(theImage, theX, theY, theSrcRect, aColor);
    else if (theDrawMode == DrawMode_Additive)
        AdditiveBlt(theImage, theX, theY, theSrcRect, aColor);
}

void MemoryImage::NormalBlt(Image* theImage, int theX, int theY, const TRectangle<int>& theRect,
                            const Color& theColor)
{
    // Set again here because this worker is public and can be called without Blt.
    theImage->mDrawn = true;
    MemoryImage* aSrcImage = dynamic_cast<MemoryImage*>(theImage);
    TRectangle<int> aSrcRect = theRect;
    // theX and theY are by-value copies, so clipping can move them without touching the caller's
    // values.
    if (aSrcImage == nullptr || !ClipBltToImages(*aSrcImage, *this, theX, theY, aSrcRect))
        return;
    const Color aColor = ClampedColor(theColor);
    // The bits are fetched only after clipping, so a blit that draws nothing never forces a
    // bitless or palettised destination into 32-bit pixels.
    uint32_t* aDestBits = GetBits();
    const int aSrcWidth = aSrcImage->mWidth;
    const bool isWhite = aColor == Color::White;

    // An untinted blit onto a destination whose flags say it has neither transparency nor partial
    // alpha takes the run-length path, which leaves it opaque.
    if (isWhite && !mHasTrans && !mHasAlpha)
    {
        // The source's run lengths are built on first use and serve palettised sources as well.
        const uint8_t* aRuns = aSrcImage->GetAlphaRunLengths();
        const bool isSelf = aSrcImage == this;
        WithSourcePixels(
            aSrcImage,
            [&](const auto& thePixels)
            {
                if constexpr (IS_DIRECT<decltype(thePixels)>)
                {
                    if (!isSelf)
                    {
                        SpanRuns(aDestBits, mWidth, theX, theY, thePixels.mBits, aRuns, aSrcWidth, aSrcRect);
                        return;
                    }
                }
                // Reached for a palettised source, or for an image drawn onto itself.
                RunLengthRows(aDestBits, mWidth, theX, theY, thePixels, aRuns, aSrcWidth, aSrcRect);
            });
    }
    else if (isWhite)
    {
        // An image drawn onto itself is walked pixel by pixel, as the kernel reads ahead.
        const bool isSelf = aSrcImage == this;
        // WithSourcePixels calls the lambda with a reader that fits the source's storage. The `if
        // constexpr` compiles the kernel branch only for the direct reader.
        WithSourcePixels(aSrcImage,
                         [&](const auto& thePixels)
                         {
                             if constexpr (IS_DIRECT<decltype(thePixels)>)
                             {
                                 if (!isSelf)
                                 {
                                     SpanRows(aDestBits, mWidth, theX, theY, thePixels.mBits, aSrcWidth,
                                              aSrcRect, GetBlitSpanFuncs().mBlendWhite);
                                     return;
                                 }
                             }
                             BlendRows(aDestBits, mWidth, theX, theY, thePixels, aSrcWidth, aSrcRect,
                                       WhiteOverPixel);
                         });
    }
    else
    {
        // A grey tint scales red and blue in another order than a colour tint does.
        const bool isGrey = aColor.mRed == aColor.mGreen && aColor.mGreen == aColor.mBlue;
        // The clamped tint is packed once into a word and handed to both the span kernel and the
        // per-pixel blend. The kernel and blend are also chosen once, so the row loops only
        // forward them.
        const uint32_t aTint = PackPixel(aColor.mAlpha, aColor.mRed, aColor.mGreen, aColor.mBlue);
        const BlitSpanFuncs& aSpans = GetBlitSpanFuncs();
        const auto aKernel = isGrey ? aSpans.mBlendGreyTint : aSpans.mBlendColourTint;
        const auto aPixelBlend = isGrey ? GreyTintOverPixel : ColourTintOverPixel;
        // An image drawn onto itself is walked pixel by pixel, as the kernels read ahead.
        const bool isSelf = aSrcImage == this;
        WithSourcePixels(aSrcImage,
                         [&](const auto& thePixels)
                         {
                             if constexpr (IS_DIRECT<decltype(thePixels)>)
                             {
                                 if (!isSelf)
                                 {
                                     SpanRows(aDestBits, mWidth, theX, theY, thePixels.mBits, aSrcWidth,
                                              aSrcRect,
                                              [&](uint32_t* theDest, const uint32_t* theSrc, int theCount)
                                              { aKernel(theDest, theSrc, theCount, aTint); });
                                     return;
                                 }
                             }
                             BlendRows(aDestBits, mWidth, theX, theY, thePixels, aSrcWidth, aSrcRect,
                                       [&](uint32_t theDest, uint32_t theSrc)
                                       { return aPixelBlend(theDest, theSrc, aTint); });
                         });
    }
    // Every blit that got past clipping ends here, so derived buffers built from the old pixels
    // are dropped.
    MarkBitsChanged();
}

void MemoryImage::AdditiveBlt(Image* theImage, int theX, int theY, const TRectangle<int>& theRect,
                              const Color& theColor)
{
    theImage->mDrawn = true;
    MemoryImage* aSrcImage = dynamic_cast<MemoryImage*>(theImage);
    TRectangle<int> aSrcRect = theRect;
    if (aSrcImage == nullptr || !ClipBltToImages(*aSrcImage, *this, theX, theY, aSrcRect))
        return;
    const Color aColor = ClampedColor(theColor);
    uint32_t* aDestBits = GetBits();
    const int aSrcWidth = aSrcImage->mWidth;
    // Without partial alpha the source adds its colour wherever it is, transparent or not.
    const bool hasPartialAlpha = aSrcImage->mHasAlpha;

    // With partial alpha each channel is weighted by a/256. For example, red 200 with alpha 128
    // adds 200 * 128 >> 8 = 100.
    if (aColor == Color::White)
    {
        auto aBlend = [hasPartialAlpha](uint32_t theDest, uint32_t theSrc) -> uint32_t
        {
            const uint32_t r = (theSrc >> 16) & 0xFF, g = (theSrc >> 8) & 0xFF, b = theSrc & 0xFF;
            if (!hasPartialAlpha)
                return SaturatingAdd(theDest, r, g, b);
            const uint32_t a = theSrc >> 24;
            return SaturatingAdd(theDest, r * a >> 8, g * a >> 8, b * a >> 8);
        };
        WithSourcePixels(
            aSrcImage,
            [&](const auto& thePixels)
            {
                // Direct sources use the additive kernel, or the alpha-weighted one when the
                // source has partial alpha. Other readers use the per-pixel lambda, which makes
                // the same choice.
                if constexpr (IS_DIRECT<decltype(thePixels)>)
                    SpanRows(aDestBits, mWidth, theX, theY, thePixels.mBits, aSrcWidth, aSrcRect,
                             hasPartialAlpha ? GetBlitSpanFuncs().mAddAlpha : GetBlitSpanFuncs().mAdd);
                else
                    BlendRows(aDestBits, mWidth, theX, theY, thePixels, aSrcWidth, aSrcRect, aBlend);
            });
    }
    else
    {
        const uint32_t aColorAlpha = static_cast<uint32_t>(aColor.mAlpha);
        // The tint is first scaled by its own alpha into 0..255. For example, red 255 at alpha 128
        // gives k = 255 * 128 / 255 = 128.
        const uint32_t kr = static_cast<uint32_t>(aColor.mRed) * aColorAlpha / 255;
        const uint32_t kg = static_cast<uint32_t>(aColor.mGreen) * aColorAlpha / 255;
        const uint32_t kb = static_cast<uint32_t>(aColor.mBlue) * aColorAlpha / 255;
        auto aBlend = [=](uint32_t theDest, uint32_t theSrc) -> uint32_t
        {
            const uint32_t r = (theSrc >> 16) & 0xFF, g = (theSrc >> 8) & 0xFF, b = theSrc & 0xFF;
            if (!hasPartialAlpha)
                return SaturatingAdd(theDest, r * kr >> 8, g * kg >> 8, b * kb >> 8);
            const uint32_t a = theSrc >> 24;
            // Each channel is weighted by both the tint and the source alpha, and every product
            // stays at or below 255³, well within 32 bits. For example, 200 * 128 * 128 >> 16 adds
            // 50.
            return SaturatingAdd(theDest, r * kr * a >> 16, g * kg * a >> 16, (b * kb >> 8) * a >> 8);
        };
        WithSourcePixels(aSrcImage,
                         [&](const auto& thePixels) {
                             // Tinted additive blits always go pixel by pixel, with no span kernel
                             // even for direct sources.
                             BlendRows(aDestBits, mWidth, theX, theY, thePixels, aSrcWidth, aSrcRect, aBlend);
                         });
    }
    MarkBitsChanged();
}
} // namespace Ovra
