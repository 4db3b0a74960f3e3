// Stretched blits into the software image: clipping a stretch with its sub-pixel source
// area, the nearest-sample stretch and the filtered two-pass stretch.
#include "ovraappframework/graphics/MemoryImage.h"

#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/graphics/BlitSpans.h"
#include "ovraappframework/graphics/PixelBlend.h"
#include "ovraappframework/graphics/StretchSpans.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

// What the filtered stretch's tables hang on: the source area to the bit, the source
// image's size (the area is held inside it) and the destination's size.
struct StretchGeometry
{
    double mSrcX;
    double mSrcY;
    double mSrcWidth;
    double mSrcHeight;
    int mSrcImageWidth;
    int mSrcImageHeight;
    int mDestWidth;
    int mDestHeight;

    bool operator==(const StretchGeometry& theOther) const
    {
        auto aBits = [](double theValue) { return std::bit_cast<uint64_t>(theValue); };
        return aBits(mSrcX) == aBits(theOther.mSrcX) && aBits(mSrcY) == aBits(theOther.mSrcY) &&
               aBits(mSrcWidth) == aBits(theOther.mSrcWidth) &&
               aBits(mSrcHeight) == aBits(theOther.mSrcHeight) && mSrcImageWidth == theOther.mSrcImageWidth &&
               mSrcImageHeight == theOther.mSrcImageHeight && mDestWidth == theOther.mDestWidth &&
               mDestHeight == theOther.mDestHeight;
    }
};

// The filtered stretch's column and row tables of one geometry, with the buffers its
// passes fill, kept for the next call of the same geometry on this thread.
struct StretchTables
{
    StretchGeometry mGeometry = {};
    bool mIsBuilt = false;
    // The source pixels the area touches, kept inside the image.
    int mX0 = 0;
    int mY0 = 0;
    int mSpanWidth = 0;
    int mSpanHeight = 0;
    bool mIsInterpolating = false;
    bool mIsNarrow = false;
    // Horizontal pass: each source column's share of the buffer columns.
    std::vector<StretchTap> mColumns;
    // Vertical pass: each buffer row's shares of the horizontal rows, in row order.
    std::vector<StretchShare> mShares;
    // The narrow column kernel's packed taps.
    std::vector<int32_t> mNarrowSources;
    std::vector<uint32_t> mNarrowWeights;
    // The texts of the assertions the geometry fails, in the order raised.
    std::vector<const char*> mReports;
    // Scratch rows.
    std::vector<uint32_t> mHorzRows;
    std::vector<int16_t> mNarrowRows;
    std::vector<uint32_t> mRowPixels;
    std::vector<uint32_t> mVertRow;
};

void BuildColumns(StretchTables& t, const StretchGeometry& g, int theBufferWidth)
{
    const int aDestWidth = g.mDestWidth;
    std::vector<StretchTap>& aColumns = t.mColumns;
    aColumns.clear();
    if (!t.mIsInterpolating)
    {
        const double aScale = aDestWidth / g.mSrcWidth;
        const double aBase = (t.mX0 - g.mSrcX) * aScale + 1.0;
        for (int i = 0; i < t.mSpanWidth; i++)
        {
            const double d0 = i * aScale + aBase;
            const double d1 = d0 + aScale;
            const int c0 = SafeInt(d0, -1, theBufferWidth);
            const int c1 = SafeInt(d1, -1, theBufferWidth);
            if (c0 == c1)
                aColumns.push_back({i, c0, static_cast<uint32_t>(257 * aScale), i, -1, 0});
            else
                aColumns.push_back({i, c0, static_cast<uint32_t>((c1 - d0) * 257), i, c0 + 1,
                                    static_cast<uint32_t>((d1 - c1) * 257)});
        }
    }
    else
    {
        const double aStep = aDestWidth == 1 ? g.mSrcWidth : (g.mSrcWidth - 1.0) / (aDestWidth - 1);
        for (int c = 1; c <= aDestWidth; c++)
        {
            const double sx = (c - 1) * aStep + g.mSrcX;
            const double aWhole = std::trunc(sx);
            const uint32_t aWeight = static_cast<uint32_t>((1.0 - (sx - aWhole)) * 257);
            const int aFirst = std::clamp(SafeInt(aWhole, -1, g.mSrcImageWidth) - t.mX0, 0, t.mSpanWidth - 1);
            const int aSecond = std::min(aFirst + 1, t.mSpanWidth - 1);
            aColumns.push_back({aFirst, c, aWeight, aSecond, c, 257 - aWeight});
        }
    }
    // Only a source area reaching far before the image has shares past the buffer; they are
    // dropped.
    for (const StretchTap& aColumn : aColumns)
        if (!(aColumn.mTarget0 < theBufferWidth && aColumn.mTarget1 < theBufferWidth))
            t.mReports.push_back("d <= aNewHorzPixelsEnd");
}

void BuildRows(StretchTables& t, const StretchGeometry& g)
{
    const int aDestHeight = g.mDestHeight;
    const int aBufferHeight = aDestHeight + 4;
    std::vector<StretchShare>& aShares = t.mShares;
    aShares.clear();
    // Only rows 1 to the destination height are read out.
    auto anAddRow = [&](int theRow, int theSource, uint32_t theWeight)
    {
        if (theRow >= 1 && theRow <= aDestHeight)
            aShares.push_back({theRow, theSource, theWeight});
    };
    if (aDestHeight <= g.mSrcHeight)
    {
        const double aScale = aDestHeight / g.mSrcHeight;
        const double aBase = (t.mY0 - g.mSrcY) * aScale + 1.0;
        for (int j = 0; j < t.mSpanHeight; j++)
        {
            const double d0 = j * aScale + aBase;
            const double d1 = d0 + aScale;
            const int r0 = SafeInt(std::floor(d0), -1, aBufferHeight);
            const int r1 = SafeInt(std::floor(d1), -1, aBufferHeight);
            if (r0 < 0 || r0 >= aBufferHeight)
            {
                t.mReports.push_back("d1 <= aNewPixelsEnd");
                continue;
            }
            if (r0 == r1)
            {
                anAddRow(r0, j, static_cast<uint32_t>(256 * aScale));
                continue;
            }
            anAddRow(r0, j, static_cast<uint32_t>((r1 - d0) * 256));
            if (r1 >= aBufferHeight)
            {
                t.mReports.push_back("d2 <= aNewPixelsEnd");
                continue;
            }
            anAddRow(r1, j, static_cast<uint32_t>((d1 - r1) * 256));
        }
    }
    else
    {
        const double aStep = aDestHeight == 1 ? g.mSrcHeight : (g.mSrcHeight - 1.0) / (aDestHeight - 1);
        const double aFraction = g.mSrcY - std::trunc(g.mSrcY);
        for (int r = 1; r <= aDestHeight; r++)
        {
            const double sy = (r - 1) * aStep + aFraction;
            const double aWhole = std::trunc(sy);
            const uint32_t aWeight = static_cast<uint32_t>((1.0 - (sy - aWhole)) * 256);
            const int aFirst = std::clamp(SafeInt(aWhole, -1, t.mSpanHeight), 0, t.mSpanHeight - 1);
            const int aSecond = std::min(aFirst + 1, t.mSpanHeight - 1);
            anAddRow(r, aFirst, aWeight);
            anAddRow(r, aSecond, 256 - aWeight);
        }
    }
    // Rounding can put a row's share before the previous row's last one; the shares are
    // all but in order, and a share keeps its place among those of its row.
    for (size_t i = 1; i < aShares.size(); i++)
    {
        const StretchShare aShare = aShares[i];
        size_t j = i;
        for (; j > 0 && aShares[j - 1].mRow > aShare.mRow; j--)
            aShares[j] = aShares[j - 1];
        aShares[j] = aShare;
    }
}

// This thread's tables for theGeometry, built unless they are the last ones made; the
// assertions the geometry fails are raised on every call.
StretchTables& StretchTablesFor(const StretchGeometry& theGeometry)
{
    thread_local StretchTables sTables;
    StretchTables& t = sTables;
    if (!t.mIsBuilt || !(t.mGeometry == theGeometry))
    {
        const StretchGeometry& g = theGeometry;
        t.mIsBuilt = false;
        t.mGeometry = g;
        t.mReports.clear();
        const double aFloorX = std::floor(g.mSrcX);
        const double aFloorY = std::floor(g.mSrcY);
        t.mX0 = SafeInt(aFloorX, 0, g.mSrcImageWidth);
        t.mY0 = SafeInt(aFloorY, 0, g.mSrcImageHeight);
        t.mSpanWidth = std::min(SafeInt(std::ceil(g.mSrcX - aFloorX + g.mSrcWidth), 0, g.mSrcImageWidth),
                                g.mSrcImageWidth - t.mX0);
        t.mSpanHeight = std::min(SafeInt(std::ceil(g.mSrcY - aFloorY + g.mSrcHeight), 0, g.mSrcImageHeight),
                                 g.mSrcImageHeight - t.mY0);
        t.mIsInterpolating = !(g.mDestWidth <= g.mSrcWidth);
        t.mIsNarrow = false;
        if (t.mSpanWidth >= 1 && t.mSpanHeight >= 1)
        {
            BuildColumns(t, g, g.mDestWidth + 4);
            BuildRows(t, g);
            // Enlarging both ways with the usual weights (no source area before the image),
            // the sums fit the kernels' 16-bit forms; each row's two shares then stand side
            // by side.
            bool isNarrow = t.mIsInterpolating && g.mDestHeight > g.mSrcHeight;
            for (size_t i = 0; isNarrow && i < t.mColumns.size(); i++)
                isNarrow =
                    t.mColumns[i].mWeight0 <= 257 && t.mColumns[i].mWeight1 <= 257 - t.mColumns[i].mWeight0;
            for (size_t i = 0; isNarrow && i < t.mShares.size(); i++)
                isNarrow = t.mShares[i].mWeight <= 256 &&
                           (i % 2 == 0 || t.mShares[i].mWeight <= 256 - t.mShares[i - 1].mWeight);
            t.mIsNarrow = isNarrow;
            t.mNarrowSources.clear();
            t.mNarrowWeights.clear();
            for (size_t i = 0; isNarrow && i < t.mColumns.size(); i++)
            {
                t.mNarrowSources.push_back(t.mColumns[i].mSource0);
                t.mNarrowSources.push_back(t.mColumns[i].mSource1);
                t.mNarrowWeights.push_back(t.mColumns[i].mWeight0 | (t.mColumns[i].mWeight1 << 16));
            }
            // Two horizontal rows of sums, in the narrow or the wide form.
            const size_t aRowSize = static_cast<size_t>(g.mDestWidth + 4) * 4;
            if (isNarrow)
                t.mNarrowRows.resize(2 * aRowSize);
            else
                t.mHorzRows.resize(2 * aRowSize);
        }
        t.mIsBuilt = true;
    }
    for (const char* aReport : t.mReports)
        AssertFailed(__FILE__, __LINE__, aReport);
    return t;
}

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
