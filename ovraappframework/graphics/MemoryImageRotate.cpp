// Transformed blits into the software image: the bilinear rotated blit in 16.16 fixed
// point with its bounding box, and the matrix and triangle blits through the triangle
// rasterizer. Compiled without floating-point contraction, as the rasterizer is.
#include "ovraappframework/graphics/MemoryImage.h"

#include "ovraappframework/foundation/OvraMatrix.h"
#include "ovraappframework/graphics/BlitSpans.h"
#include "ovraappframework/graphics/PixelBlend.h"
#include "ovraappframework/graphics/SaturatingAddTable.h"
#include "ovraappframework/graphics/SourcePixels.h"
#include "ovraappframework/swtri/SWTriStrip.inl"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Ovra
{
namespace
{
// x * 65536 truncated, held within 32 bits.
int64_t ToFixed(double theValue)
{
    // Scaling in double before any narrowing lets the range checks below see values beyond 32
    // bits; e.g. 1.5 gives 98304.
    const double aFixed = theValue * 65536.0;
    // The test is written negated so that NaN also falls to INT32_MIN, as does anything at or
    // below -32768.0.
    if (!(aFixed > -2147483648.0))
        return INT32_MIN;
    if (aFixed >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int64_t>(aFixed);
}

// Narrows the span [theFirst, theLast] so that both taps of every sample along one axis
// lie inside theSize pixels; false when the row is skipped. The far-side bound of a
// falling position differs between the axes.
bool LimitSpan(int64_t thePos, int64_t theStep, int64_t theSize, bool isVertical, int64_t& theFirst,
               int64_t& theLast)
{
    // A falling position (negative step) must start low enough for both taps and must end before
    // the first tap leaves column or row 0. Integer division truncates toward zero, and theFirst
    // and theLast are only ever tightened, never widened.
    if (theStep < 0)
    {
        if ((thePos >> 16) < 0)
            return false;
        // With theSize 10, step -65536 and thePos 20.0 (1310720): theFirst becomes 12, where the
        // position is 8.0 and the taps are 8 and 9. theLast is 20 vertically (position 0.0) but 19
        // horizontally (position 1.0).
        theFirst = std::max(theFirst, (theSize * 65536 - 0x27FFF - thePos) / theStep);
        theLast = std::min(theLast, isVertical ? -thePos / theStep : (0x7FFF - thePos) / theStep);
    }
    else if (theStep == 0)
    {
        // A constant position keeps or drops the whole row. It needs a whole second tap, so the
        // position must lie in [0, (theSize-1)*65536).
        if (thePos < 0 || thePos >= (theSize - 1) * 65536)
            return false;
    }
    else
    {
        // A rising position that already starts at or beyond the last full tap pair never enters
        // the source; e.g. theSize 10 with thePos 9.0 is skipped.
        if ((thePos >> 16) >= theSize - 1)
            return false;
        // With theSize 10, thePos -3.0 and step 1.0: theFirst becomes 4 (position 1.0), and
        // theLast becomes (655360-98303+196608)/65536 = 11 (position 8.0, taps 8 and 9).
        theFirst = std::max(theFirst, (0x10000 - thePos) / theStep);
        theLast = std::min(theLast, (theSize * 65536 - 0x17FFF - thePos) / theStep);
    }
    return true;
}

// The four taps of one sample, P00, P10, P01, P11, and their alpha weights.
struct Taps
{
    // These are raw 32-bit source words: the top byte is read as alpha, and the bytes at shifts
    // 16, 8 and 0 as the colour channels.
    uint32_t mPixel[4];
    // Each tap's alpha is scaled by its bilinear weight, so the four together sum to at most 255.
    uint32_t mAlpha[4];
};

// Extracts the 8-bit field at theShift: 16, 8 and 0 for the three colour channels, 24 for alpha.
inline uint32_t Channel(uint32_t thePixel, int theShift)
{
    return (thePixel >> theShift) & 0xFF;
}

// Sum of channel times alpha weight over the taps.
inline uint32_t TapSum(const Taps& theTaps, int theShift)
{
    // The alpha weights sum to at most 255, so this stays at most 255*255 = 65025. Callers shift
    // it right by 8 to get a premultiplied channel.
    uint32_t aSum = 0;
    for (int k = 0; k < 4; k++)
        aSum += Channel(theTaps.mPixel[k], theShift) * theTaps.mAlpha[k];
    return aSum;
}

// Adds the three amounts to the destination channels through gSaturatingAddTable, indexed by
// destination channel plus amount. The destination's alpha byte is kept unchanged.
inline uint32_t StoreAdditive(uint32_t theDest, uint32_t theRed, uint32_t theGreen, uint32_t theBlue)
{
    return (theDest & 0xFF000000) |
           (static_cast<uint32_t>(gSaturatingAddTable[Channel(theDest, 16) + theRed]) << 16) |
           (static_cast<uint32_t>(gSaturatingAddTable[Channel(theDest, 8) + theGreen]) << 8) |
           gSaturatingAddTable[Channel(theDest, 0) + theBlue];
}

// Walks the destination box row by row, each row's span cut so that no tap leaves the
// W x H source rectangle, and hands theSpan(dest, count, u, v, cu, sv) every span to draw.
// Tiled, the spans of 32 rows are handed out 32 columns at a time, so that the source
// rows a tile reads stay few (a turned source is read across many pages); each pixel is
// sampled at the same position either way.
template <class SPAN>
void RotateSpans(uint32_t* theDestBits, int theDestWidth, int W, int H, const TRectangle<double>& theDestRect,
                 float theX, float theY, double theRot, float theRotCenterX, float theRotCenterY,
                 bool isTiled, SPAN theSpan)
{
    // Rows per band and columns per block when tiled. It is also the size of the aRows buffer,
    // which holds one band.
    constexpr int TILE = 32;
    const double aCos = std::cos(theRot);
    const double aSin = std::sin(theRot);
    // cu and sv are the 16.16 steps of u and v per destination column, truncated toward zero; e.g.
    // a rotation of 0 gives cu 65536 and sv 0.
    const int64_t cu = static_cast<int64_t>(aCos * 65536);
    const int64_t sv = static_cast<int64_t>(aSin * 65536);
    // The box origin and last column are truncated to whole pixels; span columns are counted from
    // aLeft.
    const int aLeft = static_cast<int>(theDestRect.mX);
    const int aTop = static_cast<int>(theDestRect.mY);
    const int64_t aLastColumn = static_cast<int64_t>(theDestRect.mWidth - 1.0);
    // Untiled, a band is one row and a block starts at that row's first column and spans the whole
    // box width, so each row becomes at most one span.
    const int aBand = isTiled ? TILE : 1;
    const int64_t aBlock = isTiled ? TILE : aLastColumn + 1;

    // One kept row of the current band: its narrowed column span and the source position at column
    // 0. Any later column is reached by adding multiples of cu and sv.
    struct RowSpan
    {
        uint32_t* mRow; // the destination pixel of column 0
        int64_t mFirst;
        int64_t mLast;
        int64_t mU;
        int64_t mV;
    };
    RowSpan aRows[TILE];
    for (int j0 = 0; j0 < theDestRect.mHeight; j0 += aBand)
    {
        int aCount = 0;
        // These start inverted so that the band's union of spans comes only from kept rows. With
        // no row kept, aCount stays 0 and the column loop below does nothing.
        int64_t aFirstOfBand = aLastColumn, aLastOfBand = 0;
        for (int j = j0; j < j0 + aBand && j < theDestRect.mHeight; j++)
        {
            const int y = aTop + j;
            // Offset of the box's column 0 from the rotation centre, in destination space.
            const float dx = aLeft - theRotCenterX - theX;
            const float dy = y - theRotCenterY - theY;
            // This is the inverse of the rotation CalcRotatedDestRect applies: the destination
            // offset is turned back by theRot and re-centred, giving the source position in 16.16.
            const int64_t u = ToFixed(dx * aCos - dy * aSin + theRotCenterX);
            const int64_t v = ToFixed(dy * aCos + dx * aSin + theRotCenterY);
            int64_t aFirst = 0;
            int64_t aLast = aLastColumn;
            // Both axes narrow the same [aFirst, aLast]. A row is dropped if either axis skips it
            // or the two limits together leave nothing.
            if (!LimitSpan(u, cu, W, false, aFirst, aLast) || !LimitSpan(v, sv, H, true, aFirst, aLast) ||
                aFirst > aLast)
                continue;
            // Points at the box's column 0 in this row, so adding a span column gives the
            // destination pixel.
            aRows[aCount++] = {theDestBits + static_cast<ptrdiff_t>(y) * theDestWidth + aLeft, aFirst, aLast,
                               u, v};
            aFirstOfBand = std::min(aFirstOfBand, aFirst);
            aLastOfBand = std::max(aLastOfBand, aLast);
        }
        // Columns advance in blocks from the band's leftmost kept column. Each block visits every
        // kept row before the next block starts, which is what makes the pass tiled.
        for (int64_t c0 = aFirstOfBand; aCount > 0 && c0 <= aLastOfBand; c0 += aBlock)
            for (int r = 0; r < aCount; r++)
            {
                const RowSpan& aRow = aRows[r];
                // Each row is clipped to both its own span and the current block; rows that miss
                // the block are skipped.
                const int64_t aFrom = std::max(aRow.mFirst, c0);
                const int64_t aTo = std::min(aRow.mLast, c0 + aBlock - 1);
                if (aFrom <= aTo)
                    theSpan(aRow.mRow + aFrom, aTo - aFrom + 1, aRow.mU + aFrom * cu, aRow.mV + aFrom * sv,
                            cu, sv);
            }
    }
}

// The per-pixel sampler of one span: theDraw returns the new destination pixel from the
// taps and their summed alpha; a sum of 0 leaves the pixel.
template <class PIXELS, class DRAW> struct SampleSpan
{
    // Pixel accessor indexed by a flat offset into the source image.
    const PIXELS& mPixels;
    // Flat offset of the source rectangle's top-left pixel; mStride is the source image width.
    ptrdiff_t mOrigin;
    int mStride;
    // When set, every tap's alpha is also scaled by mColorAlpha/256.
    bool mColourScalesAlpha;
    uint32_t mColorAlpha;
    DRAW mDraw;

    void operator()(uint32_t* theDest, int64_t theCount, int64_t u, int64_t v, int64_t cu, int64_t sv) const
    {
        for (int64_t i = 0; i < theCount; i++, theDest++, u += cu, v += sv)
        {
            // The low bit of the fraction is cleared and 1 added, so fx and fy lie in [1, 65535],
            // and so does each 65536-fx. Every weight product therefore stays below 2^32 (at most
            // 65535*65535).
            const uint32_t fx = static_cast<uint32_t>(u & 0xFFFE) + 1;
            const uint32_t fy = static_cast<uint32_t>(v & 0xFFFE) + 1;
            // Bilinear weights for P00, P10, P01 and P11 in 16.16, summing to about 65536 after
            // truncation. E.g. a fraction of 0x8000 on both axes gives fx = fy = 32769 and weights
            // 16383, 16383, 16383 and 16385.
            const uint32_t aWeights[4] = {((65536 - fx) * (65536 - fy)) >> 16, ((65536 - fy) * fx) >> 16,
                                          ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
            // Top-left tap: the whole source column and row, added to the rectangle origin. The
            // other three taps are its neighbours to the right, below and diagonally.
            const ptrdiff_t aTap = mOrigin + (v >> 16) * mStride + (u >> 16);
            Taps aTaps;
            aTaps.mPixel[0] = mPixels[aTap];
            aTaps.mPixel[1] = mPixels[aTap + 1];
            aTaps.mPixel[2] = mPixels[aTap + mStride];
            aTaps.mPixel[3] = mPixels[aTap + mStride + 1];
            uint32_t anAlpha = 0;
            for (int k = 0; k < 4; k++)
            {
                // Tap alpha times its weight. Continuing the example, an opaque tap gives
                // 255*16383 >> 16 = 63 and 255*16385 >> 16 = 63, so four opaque taps sum to 252,
                // not 255.
                aTaps.mAlpha[k] = ((aTaps.mPixel[k] >> 24) * aWeights[k]) >> 16;
                if (mColourScalesAlpha)
                    aTaps.mAlpha[k] = (aTaps.mAlpha[k] * mColorAlpha) >> 8;
                anAlpha += aTaps.mAlpha[k];
            }
            if (anAlpha != 0)
                *theDest = mDraw(*theDest, aTaps, anAlpha);
        }
    }
};

// Positions of the widest source the 32-bit span kernels step through.
constexpr int MAX_KERNEL_SIZE = 32000;
} // namespace

// Only the far edges are cut. A negative origin rejects the whole request instead of being
// clipped, and a rectangle left with no width or height returns false.
bool MemoryImage::CutSourceToImage(const Image& theImage, TRectangle<int>& theRect)
{
    if (theRect.mX < 0 || theRect.mY < 0)
        return false;
    theRect.mWidth = std::min(theRect.mWidth, theImage.mWidth - theRect.mX);
    theRect.mHeight = std::min(theRect.mHeight, theImage.mHeight - theRect.mY);
    return theRect.mWidth > 0 && theRect.mHeight > 0;
}

// Maps the four corners of the source rectangle, in its own coordinates, through the rotation
// about the centre, then offsets them by theX, theY. The bounding box of the results, intersected
// with the clip, is the area RotateSpans walks.
bool MemoryImage::CalcRotatedDestRect(float theX, float theY, const TRectangle<int>& theSrcRect,
                                      const TRectangle<int>& theClipRect, double theRot,
                                      TRectangle<double>& theDestRect, float theRotCenterX,
                                      float theRotCenterY)
{
    const float c = static_cast<float>(std::cos(theRot));
    const float s = static_cast<float>(std::sin(theRot));
    const float aWidth = static_cast<float>(theSrcRect.mWidth);
    const float aHeight = static_cast<float>(theSrcRect.mHeight);
    const float aCorners[4][2] = {{0, 0}, {aWidth, 0}, {aWidth, aHeight}, {0, aHeight}};
    // Starting extremes that every real corner replaces.
    float aMinX = 10000000.0f, aMinY = 10000000.0f, aMaxX = -10000000.0f, aMaxY = -10000000.0f;
    for (const auto& aCorner : aCorners)
    {
        const float dx = aCorner[0] - theRotCenterX;
        const float dy = aCorner[1] - theRotCenterY;
        const float x = dx * c + theRotCenterX + dy * s + theX;
        const float y = dy * c + theRotCenterY - dx * s + theY;
        aMinX = std::min(aMinX, x);
        aMinY = std::min(aMinY, y);
        aMaxX = std::max(aMaxX, x);
        aMaxY = std::max(aMaxY, y);
    }
    // The box is not rounded here; RotateSpans truncates its origin and width later.
    const TRectangle<double> aBox(aMinX, aMinY, aMaxX - aMinX, aMaxY - aMinY);
    const TRectangle<double> aClip(theClipRect.mX, theClipRect.mY, theClipRect.mWidth, theClipRect.mHeight);
    theDestRect = aBox.Intersection(aClip);
    return theDestRect.mWidth > 0 && theDestRect.mHeight > 0;
}

// An unrotated blit goes through the rotated path with a rotation of 0 about the origin.
void MemoryImage::BltF(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                       const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode)
{
    theImage->mDrawn = true;
    BltRotated(theImage, theX, theY, theSrcRect, theClipRect, theColor, theDrawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BltRotated(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                             const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                             double theRot, float theRotCenterX, float theRotCenterY)
{
    theImage->mDrawn = true;
    TRectangle<int> aSrcRect = theSrcRect;
    // The source is cut first so the destination box is computed only from the part that exists.
    // Either step can end the call with nothing drawn.
    if (!CutSourceToImage(*theImage, aSrcRect))
        return;
    TRectangle<double> aDestRect;
    if (!CalcRotatedDestRect(theX, theY, aSrcRect, theClipRect, theRot, aDestRect, theRotCenterX,
                             theRotCenterY))
        return;
    // Only a MemoryImage source can be sampled here; any other image ends the call after being
    // marked drawn.
    MemoryImage* aSrcImage = dynamic_cast<MemoryImage*>(theImage);
    if (aSrcImage == nullptr)
        return;

    const Color aColor = ClampedColor(theColor);
    uint32_t* aDestBits = GetBits();
    const bool isWhite = aColor == Color::White;
    const bool isNormal = theDrawMode == DrawMode_Normal;
    // Used only when a tint scales tap alpha or premultiplies the additive colour.
    const uint32_t aColorAlpha = static_cast<uint32_t>(aColor.mAlpha);
    // Drawn onto itself, the image is sampled in the order of its rows.
    const bool isTiled = aSrcImage != this;
    // Flat index of the source rectangle's top-left pixel, counted in source image rows.
    const ptrdiff_t anOrigin = static_cast<ptrdiff_t>(aSrcRect.mY) * aSrcImage->mWidth + aSrcRect.mX;

    // Runs the generic sampler over the box with the given pixel accessor, alpha-scaling choice
    // and per-pixel store.
    auto aRun = [&](const auto& thePixels, bool colourScalesAlpha, auto theDraw)
    {
        const SampleSpan<std::decay_t<decltype(thePixels)>, decltype(theDraw)> aSampler{
            thePixels, anOrigin, aSrcImage->mWidth, colourScalesAlpha, aColorAlpha, theDraw};
        RotateSpans(aDestBits, mWidth, aSrcRect.mWidth, aSrcRect.mHeight, aDestRect, theX, theY, theRot,
                    theRotCenterX, theRotCenterY, isTiled, aSampler);
    };

    // A source with both a colour table and indices is not direct, so it takes the sampler paths
    // below rather than the span kernels.
    const bool isDirect = aSrcImage->mColorTable == nullptr || aSrcImage->mColorIndices == nullptr;
    // The kernels take 16.16 positions as int32; keeping the source sizes under MAX_KERNEL_SIZE
    // keeps these below 2^31, since 32000*65536 is just under it.
    if (isNormal && isWhite && isDirect && aSrcImage->mWidth < MAX_KERNEL_SIZE &&
        aSrcRect.mHeight < MAX_KERNEL_SIZE)
    {
        // GetBits rebuilds the source pixels if the source currently holds none.
        const uint32_t* anOriginPixel = aSrcImage->GetBits() + anOrigin;
        const int aStride = aSrcImage->mWidth;
        // Drawn onto itself, each sample must see the ones stored before it, as the
        // vector forms read their taps ahead.
        const BlitSpanFuncs& aSpans = isTiled ? GetBlitSpanFuncs() : GetBlitSpanFuncs(BLIT_ISA_PLAIN);
        RotateSpans(aDestBits, mWidth, aSrcRect.mWidth, aSrcRect.mHeight, aDestRect, theX, theY, theRot,
                    theRotCenterX, theRotCenterY, isTiled,
                    [&](uint32_t* theDest, int64_t theCount, int64_t u, int64_t v, int64_t cu, int64_t sv)
                    {
                        // The span length and the 16.16 values are narrowed to the kernel's 32-bit
                        // arguments.
                        aSpans.mRotateWhite(theDest, static_cast<int>(theCount), anOriginPixel, aStride,
                                            static_cast<int32_t>(u), static_cast<int32_t>(v),
                                            static_cast<int32_t>(cu), static_cast<int32_t>(sv));
                    });
        // Counts the change and drops the native alpha and run-length data derived from the old
        // pixels.
        MarkBitsChanged();
        return;
    }

    // Every remaining combination samples through the accessor that WithSourcePixels supplies for
    // this source.
    WithSourcePixels(
        aSrcImage,
        [&](const auto& thePixels)
        {
            if (isNormal && isWhite)
                aRun(thePixels, false,
                     [](uint32_t theDest, const Taps& theTaps, uint32_t theAlpha)
                     {
                         // Untinted normal blend: each tap sum shifted right by 8 gives the
                         // premultiplied channel, which is stored with the summed alpha.
                         return StoreRotatedNormal(theDest, theAlpha, TapSum(theTaps, 16) >> 8,
                                                   TapSum(theTaps, 8) >> 8, TapSum(theTaps, 0) >> 8);
                     });
            else if (isNormal)
            {
                // Colour channels plus one, so 255 scales by 256/256 and leaves the channel
                // unchanged. With colourScalesAlpha set, the tint's alpha also scales every tap
                // weight.
                const uint32_t aRed = static_cast<uint32_t>(aColor.mRed) + 1;
                const uint32_t aGreen = static_cast<uint32_t>(aColor.mGreen) + 1;
                const uint32_t aBlue = static_cast<uint32_t>(aColor.mBlue) + 1;
                aRun(thePixels, true,
                     [=](uint32_t theDest, const Taps& theTaps, uint32_t theAlpha)
                     {
                         // Red multiplies the full tap sum and shifts by 16, while green and blue
                         // shift first and multiply after. E.g. a sum of 65025 with channel 255
                         // gives 254 either way.
                         return StoreRotatedNormal(theDest, theAlpha, (TapSum(theTaps, 16) * aRed) >> 16,
                                                   ((TapSum(theTaps, 8) >> 8) * aGreen) >> 8,
                                                   ((TapSum(theTaps, 0) >> 8) * aBlue) >> 8);
                     });
            }
            else if (isWhite)
                aRun(thePixels, false,
                     [](uint32_t theDest, const Taps& theTaps, uint32_t)
                     {
                         // Additive: the premultiplied sums are added to the destination, and the
                         // summed alpha is not used.
                         return StoreAdditive(theDest, TapSum(theTaps, 16) >> 8, TapSum(theTaps, 8) >> 8,
                                              TapSum(theTaps, 0) >> 8);
                     });
            else
            {
                // The tint is premultiplied by its own alpha here, since tap alpha is not scaled
                // on this path; e.g. red 255 at alpha 128 gives kr 128.
                const uint32_t kr = static_cast<uint32_t>(aColor.mRed) * aColorAlpha / 255;
                const uint32_t kg = static_cast<uint32_t>(aColor.mGreen) * aColorAlpha / 255;
                const uint32_t kb = static_cast<uint32_t>(aColor.mBlue) * aColorAlpha / 255;
                aRun(thePixels, false,
                     [=](uint32_t theDest, const Taps& theTaps, uint32_t)
                     {
                         return StoreAdditive(theDest, ((TapSum(theTaps, 16) >> 8) * kr) >> 8,
                                              (TapSum(theTaps, 8) * kg) >> 16,
                                              (TapSum(theTaps, 0) * kb) >> 16);
                     });
            }
        });
    MarkBitsChanged();
}

// The opaque format is chosen only when transparency was forced and both flags are off; an
// unforced image always gets A8R8G8B8.
int MemoryImage::GetRasterizerFormat() const
{
    return mForcedMode && !mHasAlpha && !mHasTrans ? SWTRI_FORMAT_X8R8G8B8 : SWTRI_FORMAT_A8R8G8B8;
}

void MemoryImage::BltMatrix(Image* theImage, float theX, float theY, const OvraMatrix3& theMatrix,
                            const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                            const TRectangle<int>& theSrcRect, bool linearFilter)
{
    theImage->mDrawn = true;
    uint32_t* aDestBits = GetBits();
    // The pitch is in bytes: four per pixel of this image's width.
    RasterizeMatrixBlt(theImage, theX, theY, theMatrix, theClipRect, theColor, theDrawMode, theSrcRect,
                       linearFilter, aDestBits, mWidth * 4, GetRasterizerFormat());
    MarkBitsChanged();
}

void MemoryImage::RasterizeMatrixBlt(Image* theImage, float theX, float theY, const OvraMatrix3& theMatrix,
                                     const TRectangle<int>& theClipRect, const Color& theColor,
                                     int theDrawMode, const TRectangle<int>& theSrcRect, bool linearFilter,
                                     uint32_t* theDestBits, int thePitch, int thePixelFormat)
{
    MemoryImage* aSrcImage = dynamic_cast<MemoryImage*>(theImage);
    if (aSrcImage == nullptr)
        return;
    TRectangle<int> aSrcRect = theSrcRect;
    if (!CutSourceToImage(*aSrcImage, aSrcRect))
        return;

    // The quad is built around its own centre, so theMatrix turns and scales about the middle of
    // the source rectangle before theX, theY place it.
    const float w2 = aSrcRect.mWidth / 2.0f;
    const float h2 = aSrcRect.mHeight / 2.0f;
    const float anImageWidth = static_cast<float>(aSrcImage->mWidth);
    const float anImageHeight = static_cast<float>(aSrcImage->mHeight);
    // Texture coordinates are fractions of the whole source image, covering only the cut
    // rectangle. E.g. x 32 and width 32 in a 128-wide image give 0.25 to 0.5.
    const float aLeft = aSrcRect.mX / anImageWidth;
    const float aRight = (aSrcRect.mX + aSrcRect.mWidth) / anImageWidth;
    const float aTop = aSrcRect.mY / anImageHeight;
    const float aBottom = (aSrcRect.mY + aSrcRect.mHeight) / anImageHeight;
    // The vertex order top-left, top-right, bottom-left, bottom-right forms two triangles as a
    // strip. The white vertex colours go unused, because vertex colours are switched off in the
    // draw call.
    TexturedVertex aVertices[4] = {{-w2, -h2, aLeft, aTop, 0xFFFFFFFF},
                                   {w2, -h2, aRight, aTop, 0xFFFFFFFF},
                                   {-w2, h2, aLeft, aBottom, 0xFFFFFFFF},
                                   {w2, h2, aRight, aBottom, 0xFFFFFFFF}};
    for (TexturedVertex& aVertex : aVertices)
    {
        // Affine use: w is 1, and the result's third component is never divided by.
        const OvraVector3 aResult = theMatrix * OvraVector3(aVertex.x, aVertex.y, 1.0f);
        // Every vertex moves half a pixel up and left after translation.
        aVertex.x = aResult.x + theX - 0.5f;
        aVertex.y = aResult.y + theY - 0.5f;
    }
    // The tint is clamped here, and the last argument disables vertex colours.
    SWTri_DrawTriangleStrip(aVertices, 4, aSrcImage, ClampedColor(theColor), theDrawMode, theClipRect,
                            theDestBits, thePitch, thePixelFormat, linearFilter, false);
}

void MemoryImage::BltTexturedTriangles(Image* theImage, const TexturedVertex theVertices[][3],
                                       int theNumTriangles, const TRectangle<int>& theClipRect,
                                       const Color& theColor, int theDrawMode, float theTX, float theTY,
                                       bool linearFilter)
{
    if (theImage != nullptr)
        theImage->mDrawn = true;
    uint32_t* aDestBits = GetBits();
    RasterizeTexturedTriangles(theImage, theVertices, theNumTriangles, theClipRect, theColor, theDrawMode,
                               theTX, theTY, linearFilter, aDestBits, mWidth * 4, GetRasterizerFormat());
    MarkBitsChanged();
}

void MemoryImage::RasterizeTexturedTriangles(Image* theImage, const TexturedVertex theVertices[][3],
                                             int theNumTriangles, const TRectangle<int>& theClipRect,
                                             const Color& theColor, int theDrawMode, float theTX, float theTY,
                                             bool linearFilter, uint32_t* theDestBits, int thePitch,
                                             int thePixelFormat)
{
    // The texture may be null, either because null was passed or because the image is not a
    // MemoryImage; it is handed to the rasterizer as is.
    MemoryImage* aTexture = dynamic_cast<MemoryImage*>(theImage);
    const Color aColor = ClampedColor(theColor);
    // Each triangle is copied and translated, so theVertices is left unchanged, and is then drawn
    // as a strip of three.
    for (int t = 0; t < theNumTriangles; t++)
    {
        TexturedVertex aTriangle[3];
        bool hasVertexColors = false;
        for (int k = 0; k < 3; k++)
        {
            aTriangle[k] = theVertices[t][k];
            aTriangle[k].x += theTX;
            aTriangle[k].y += theTY;
            // Vertex colours are switched on only if some vertex has a non-zero colour.
            hasVertexColors = hasVertexColors || aTriangle[k].color != 0;
        }
        SWTri_DrawTriangleStrip(aTriangle, 3, aTexture, aColor, theDrawMode, theClipRect, theDestBits,
                                thePitch, thePixelFormat, linearFilter, hasVertexColors);
    }
}
} // namespace Ovra
