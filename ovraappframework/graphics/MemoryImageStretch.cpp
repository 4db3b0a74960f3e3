// Stretched blits into the software image: clipping a stretch with its sub-pixel source
// area, the nearest-sample stretch and the filtered two-pass stretch.
#include "ovraappframework/graphics/MemoryImage.h"

#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/graphics/BlitSpans.h"
#include "ovraappframework/graphics/PixelBlend.h"
#include "ovraappframework/graphics/StretchSpans.h"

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

// One horizontal row's share of a vertical-pass row.
struct StretchShare
{
    int mRow;
    int mSource;
    uint32_t mWeight;
};

// A source row's first theCount pixels as 0xAARRGGBB: the 32-bit row itself, a palettised
// one looked up into theBuffer.
const uint32_t* RowPixels(const uint32_t* theRow, const uint32_t*, int, std::vector<uint32_t>&)
{
    return theRow;
}

const uint32_t* RowPixels(const uint8_t* theRow, const uint32_t* theColorTable, int theCount,
                          std::vector<uint32_t>& theBuffer)
{
    theBuffer.resize(theCount);
    for (int i = 0; i < theCount; i++)
        theBuffer[i] = theColorTable[theRow[i]];
    return theBuffer.data();
}

#define MI_SLOW_STRETCH_NAME SlowStretchPalettized
#define MI_SRC_PIXEL uint8_t
#include "ovraappframework/graphics/MI_SlowStretchBlt.inl"
#undef MI_SLOW_STRETCH_NAME
#undef MI_SRC_PIXEL

#define MI_SLOW_STRETCH_NAME SlowStretch32
#define MI_SRC_PIXEL uint32_t
#include "ovraappframework/graphics/MI_SlowStretchBlt.inl"
#undef MI_SLOW_STRETCH_NAME
#undef MI_SRC_PIXEL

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
    SlowStretchWith(*this, theImage, theDestRect, theSrcRect, GetStretchSpanFuncs(), false);
}

void SlowStretchWith(MemoryImage& theDest, Image* theImage, const TRectangle<int>& theDestRect,
                     const TRectangle<double>& theSrcRect, const StretchSpanFuncs& theSpans, bool isOntoClear)
{
    theImage->mDrawn = true;
    MemoryImage* aSrcImage = dynamic_cast<MemoryImage*>(theImage);
    if (aSrcImage == nullptr)
    {
        // Nothing to filter, but a scratch area still comes out clear.
        if (isOntoClear && theDestRect.mWidth > 0)
        {
            uint32_t* aDestBits = theDest.GetBits();
            for (int r = 0; r < theDestRect.mHeight; r++)
                std::fill_n(aDestBits + static_cast<ptrdiff_t>(theDestRect.mY + r) * theDest.mWidth +
                                theDestRect.mX,
                            theDestRect.mWidth, 0u);
            theDest.MarkBitsChanged();
        }
        return;
    }
    uint32_t* aDestBits = theDest.GetBits();
    if (aSrcImage->mColorTable != nullptr && aSrcImage->mColorIndices != nullptr)
        SlowStretchPalettized(aDestBits, theDest.mWidth, theDestRect, aSrcImage->mColorIndices,
                              aSrcImage->mColorTable, aSrcImage->mWidth, aSrcImage->mHeight, theSrcRect,
                              theSpans, isOntoClear);
    else
        SlowStretch32(aDestBits, theDest.mWidth, theDestRect, aSrcImage->GetBits(), nullptr,
                      aSrcImage->mWidth, aSrcImage->mHeight, theSrcRect, theSpans, isOntoClear);
    theDest.MarkBitsChanged();
}
} // namespace Ovra
