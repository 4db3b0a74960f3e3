// Rectangle and scan-line fills into the software image's pixels.
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/graphics/PixelBlend.h"

#include <algorithm>

namespace Ovra
{
// The rectangle is not clipped here, so it must already lie inside the image. An opaque colour is
// written straight in; a translucent one is blended into each pixel with its alpha as the weight.
// The draw-mode argument is ignored.
void MemoryImage::FillRect(const TRectangle<int>& theRect, const Color& theColor, int)
{
    // Additive fills blend normally, as every caller of the software image expects.
    const Color aColor = CheckedColor(theColor);
    uint32_t* aBits = GetBits();
    const uint32_t aPacked = PackPixel(aColor.mAlpha, aColor.mRed, aColor.mGreen, aColor.mBlue);
    for (int y = theRect.mY; y < theRect.mY + theRect.mHeight; y++)
    {
        uint32_t* aRow = aBits + y * mWidth;
        if (aColor.mAlpha == 255)
        {
            // The max keeps std::fill from getting a reversed range when the width is negative;
            // the blend loop below simply does not run in that case.
            std::fill(aRow + theRect.mX, aRow + theRect.mX + std::max(theRect.mWidth, 0), aPacked);
            continue;
        }
        for (int x = theRect.mX; x < theRect.mX + theRect.mWidth; x++)
            aRow[x] = AlphaOverBlend(aRow[x], aColor, aColor.mAlpha);
    }
    MarkBitsChanged();
}

// Writes zero to all four bytes of each pixel. As with FillRect, the rectangle is not clipped.
void MemoryImage::ClearRect(const TRectangle<int>& theRect)
{
    uint32_t* aBits = GetBits();
    for (int y = theRect.mY; y < theRect.mY + theRect.mHeight; y++)
    {
        uint32_t* aRow = aBits + y * mWidth;
        for (int x = theRect.mX; x < theRect.mX + theRect.mWidth; x++)
            aRow[x] = 0;
    }
    MarkBitsChanged();
}

// Spans are clipped only against the coverage rectangle, not against the image. Coverage is read
// row-major, with theCoverWidth bytes per row. The draw-mode argument is ignored.
void MemoryImage::FillScanLinesWithCoverage(Span* theSpans, int theSpanCount, const Color& theColor, int,
                                            const uint8_t* theCoverage, int theCoverX, int theCoverY,
                                            int theCoverWidth, int theCoverHeight)
{
    const Color aColor = CheckedColor(theColor);
    uint32_t* aBits = GetBits();
    for (int s = 0; s < theSpanCount; s++)
    {
        const Span& aSpan = theSpans[s];
        const int aCoverRow = aSpan.y - theCoverY;
        if (aCoverRow < 0 || aCoverRow >= theCoverHeight)
            continue;
        uint32_t* aRow = aBits + aSpan.y * mWidth;
        for (int x = aSpan.x; x < aSpan.x + aSpan.width; x++)
        {
            const int aCoverCol = x - theCoverX;
            if (aCoverCol < 0 || aCoverCol >= theCoverWidth)
                continue;
            const int aCoverage = theCoverage[static_cast<size_t>(aCoverRow) * theCoverWidth + aCoverCol];
            // The coverage is scaled by the colour's alpha: coverage 255 at alpha 255 gives 256 *
            // 255 / 256 = 255, coverage 127 at alpha 200 gives 100, and coverage 0 at alpha 200
            // gives 0, so that pixel is skipped.
            const int aWeight = (aCoverage + 1) * aColor.mAlpha / 256;
            if (aWeight > 0)
                aRow[x] = AlphaOverBlend(aRow[x], aColor, aWeight);
        }
    }
    MarkBitsChanged();
}
} // namespace Ovra
