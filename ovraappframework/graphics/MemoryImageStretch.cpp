// Stretched blits into the software image: clipping a stretch with its sub-pixel source
// area, the nearest-sample stretch and the filtered two-pass stretch.
#include "ovraappframework/graphics/MemoryImage.h"

#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/graphics/BlitSpans.h"
#include "ovraappframework/graphics/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Ovra
{
namespace
{
// theValue truncated toward zero and held within [theMin, theMax]; not-a-number gives theMin.
int SafeInt(double theValue, int theMin, int theMax)
{
    if (!(theValue > theMin))
        return theMin;
    if (theValue >= theMax)
        return theMax;
    return static_cast<int>(theValue);
}

// One source column's shares of at most two buffer columns (a target below 0 is none).
struct BoxWeights
{
    int mSource0;
    int mTarget0;
    uint32_t mWeight0;
    int mSource1;
    int mTarget1;
    uint32_t mWeight1;
};

// Zeroed accumulators, four per entry (blue, green, red, alpha), theWidth entries a row.
class StretchBuffer
{
public:
    StretchBuffer(int theWidth, int theHeight)
        : mWidth(theWidth), mSums(static_cast<size_t>(theWidth) * theHeight * 4, 0u)
    {
    }
    uint32_t* Row(int theRow) { return mSums.data() + static_cast<ptrdiff_t>(theRow) * mWidth * 4; }

private:
    int mWidth;
    std::vector<uint32_t> mSums;
};

#define MI_SLOW_STRETCH_NAME SlowStretchPalettized
#define MI_SRC_PIXEL uint8_t
#define MI_READ_PIXEL(thePixels, theOffset) theColorTable[(thePixels)[theOffset]]
#include "ovraappframework/graphics/MI_SlowStretchBlt.inl"
#undef MI_SLOW_STRETCH_NAME
#undef MI_SRC_PIXEL
#undef MI_READ_PIXEL

#define MI_SLOW_STRETCH_NAME SlowStretch32
#define MI_SRC_PIXEL uint32_t
#define MI_READ_PIXEL(thePixels, theOffset) (thePixels)[theOffset]
#include "ovraappframework/graphics/MI_SlowStretchBlt.inl"
#undef MI_SLOW_STRETCH_NAME
#undef MI_SRC_PIXEL
#undef MI_READ_PIXEL

// The source area of the clipped destination; theMirrored takes the x from the right.
bool ClipStretch(const TRectangle<int>& theSrcRect, const TRectangle<int>& theClipRect,
                 const TRectangle<int>& theDestRect, TRectangle<double>& theSrcRectOut,
                 TRectangle<int>& theDestRectOut, bool theMirrored)
{
    theDestRectOut = theDestRect.Intersection(theClipRect);
    const double sx = static_cast<double>(theSrcRect.mWidth) / theDestRect.mWidth;
    const double sy = static_cast<double>(theSrcRect.mHeight) / theDestRect.mHeight;
    const int aLeftCut = theDestRectOut.mX - theDestRect.mX;
    const int aXCut = theMirrored ? (theDestRect.mWidth - theDestRectOut.mWidth) - aLeftCut : aLeftCut;
    theSrcRectOut = TRectangle<double>(
        theSrcRect.mX + aXCut * sx, theSrcRect.mY + (theDestRectOut.mY - theDestRect.mY) * sy,
        theSrcRect.mWidth + (theDestRectOut.mWidth - theDestRect.mWidth) * sx,
        theSrcRect.mHeight + (theDestRectOut.mHeight - theDestRect.mHeight) * sy);
    return theSrcRectOut.mWidth > 0 && theSrcRectOut.mHeight > 0;
}
} // namespace

void MemoryImage::StretchBlt(Image* theImage, const TRectangle<int>& theDestRect,
                             const TRectangle<int>& theSrcRect, const TRectangle<int>& theClipRect,
                             const Color& theColor, int theDrawMode, bool fastStretch)
{
    theImage->mDrawn = true;
    TRectangle<double> aSrcRect;
    TRectangle<int> aDestRect;
    if (!ClipStretchRects(theSrcRect, theClipRect, theDestRect, aSrcRect, aDestRect))
        return;
    if (fastStretch)
        FastStretchBlt(theImage, aDestRect, aSrcRect, theColor, theDrawMode);
    else
        SlowStretchBlt(theImage, aDestRect, aSrcRect, theColor, theDrawMode);
}

bool MemoryImage::ClipStretchRects(const TRectangle<int>& theSrcRect, const TRectangle<int>& theClipRect,
                                   const TRectangle<int>& theDestRect, TRectangle<double>& theSrcRectOut,
                                   TRectangle<int>& theDestRectOut)
{
    return ClipStretch(theSrcRect, theClipRect, theDestRect, theSrcRectOut, theDestRectOut, false);
}

bool MemoryImage::ClipStretchMirrorRects(const TRectangle<int>& theSrcRect,
                                         const TRectangle<int>& theClipRect,
                                         const TRectangle<int>& theDestRect,
                                         TRectangle<double>& theSrcRectOut, TRectangle<int>& theDestRectOut)
{
    return ClipStretch(theSrcRect, theClipRect, theDestRect, theSrcRectOut, theDestRectOut, true);
}

void MemoryImage::FastStretchBlt(Image* theImage, const TRectangle<int>& theDestRect,
                                 const TRectangle<double>& theSrcRect, const Color& theColor, int)
{
    theImage->mDrawn = true;
    MemoryImage* aSrcImage = dynamic_cast<MemoryImage*>(theImage);
    if (aSrcImage == nullptr)
        return;
    uint32_t* aDestBits = GetBits();
    if (ClampedColor(theColor) == Color::White && aSrcImage->mWidth > 0 && aSrcImage->mHeight > 0 &&
        theDestRect.mWidth > 0 && theDestRect.mHeight > 0)
    {
        const uint32_t* aSrcBits = aSrcImage->GetBits();
        const BlitSpanFuncs& aSpans = GetBlitSpanFuncs();
        const double anAddX = theSrcRect.mWidth / theDestRect.mWidth;
        const double anAddY = theSrcRect.mHeight / theDestRect.mHeight;
        // Every sample is held inside the source image.
        std::vector<int32_t> aColumns(theDestRect.mWidth);
        for (int i = 0; i < theDestRect.mWidth; i++)
            aColumns[i] = SafeInt(theSrcRect.mX + i * anAddX, 0, aSrcImage->mWidth - 1);
        for (int j = 0; j < theDestRect.mHeight; j++)
        {
            const int aRow = SafeInt(theSrcRect.mY + j * anAddY, 0, aSrcImage->mHeight - 1);
            const uint32_t* aSrc = aSrcBits + static_cast<ptrdiff_t>(aRow) * aSrcImage->mWidth;
            uint32_t* aDest =
                aDestBits + static_cast<ptrdiff_t>(theDestRect.mY + j) * mWidth + theDestRect.mX;
            aSpans.mBlendWhiteGather(aDest, aSrc, aSrcImage->mWidth, aColumns.data(), theDestRect.mWidth);
        }
    }
    MarkBitsChanged();
}

void MemoryImage::SlowStretchBlt(Image* theImage, const TRectangle<int>& theDestRect,
                                 const TRectangle<double>& theSrcRect, const Color&, int)
{
    theImage->mDrawn = true;
    MemoryImage* aSrcImage = dynamic_cast<MemoryImage*>(theImage);
    if (aSrcImage == nullptr)
        return;
    uint32_t* aDestBits = GetBits();
    if (aSrcImage->mColorTable != nullptr && aSrcImage->mColorIndices != nullptr)
        SlowStretchPalettized(aDestBits, mWidth, theDestRect, aSrcImage->mColorIndices,
                              aSrcImage->mColorTable, aSrcImage->mWidth, aSrcImage->mHeight, theSrcRect);
    else
        SlowStretch32(aDestBits, mWidth, theDestRect, aSrcImage->GetBits(), nullptr, aSrcImage->mWidth,
                      aSrcImage->mHeight, theSrcRect);
    MarkBitsChanged();
}
} // namespace Ovra
