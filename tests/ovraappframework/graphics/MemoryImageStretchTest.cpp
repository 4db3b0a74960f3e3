/*
 * Tests MemoryImage's stretch drawing: ClipStretchRects and ClipStretchMirrorRects map a clipped
 * destination back onto an exact fractional source area, the fast stretch samples the nearest
 * source pixel with a white blend, and the slow stretch box-filters when shrinking and
 * interpolates when enlarging. ReferenceSlowStretch redoes the slow stretch with whole horizontal
 * and vertical accumulator buffers, and the seeded random and table-reuse tests hold every span
 * kernel set, and the public SlowStretchBlt, to its bytes. SlowOut and AddWeighted rebuild single
 * pixels from double sums for hand-traced cases. Later tests switch geometries between calls and
 * run two threads at once, checking that each call still matches the reference.
 */
#include "BlitTestUtil.h"
#include "RecordingImage.h"
#include "SpanIsaTestUtil.h"

#include "ovraappframework/graphics/StretchSpans.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <latch>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
// One clipping case: the source, clip and destination given, then what the clip call should return
// and write.
struct ClipCase
{
    const char* mName;
    TRectangle<int> mSrc;
    TRectangle<int> mClip;
    TRectangle<int> mDest;
    // Whether any part of the destination survives the clip; when false only mDestOut is compared.
    bool mResult;
    TRectangle<int> mDestOut;
    // The fractional source area covering just the kept destination pixels.
    TRectangle<double> mSrcOut;
};

// Compares all four fields with EXPECT_DOUBLE_EQ, so results from fractional divisions match
// within a few ulps.
void ExpectSame(const TRectangle<double>& theActual, const TRectangle<double>& theExpected,
                const char* theName)
{
    EXPECT_DOUBLE_EQ(theActual.mX, theExpected.mX) << theName;
    EXPECT_DOUBLE_EQ(theActual.mY, theExpected.mY) << theName;
    EXPECT_DOUBLE_EQ(theActual.mWidth, theExpected.mWidth) << theName;
    EXPECT_DOUBLE_EQ(theActual.mHeight, theExpected.mHeight) << theName;
}

// The filtered output of one pixel: sums of c * weight, out of 257 x 256, blended with
// the sample's own alpha.
uint32_t SlowOut(uint32_t theDest, const double theSums[4])
{
    // Weights are out of 257 across and 256 down, so a full-weight channel c sums to c x 65792 and
    // shifting by 16 gives c back (255 x 65792 >> 16 = 255); the cast truncates as the reference's
    // integer sums do.
    const uint32_t b = static_cast<uint32_t>(theSums[0]) >> 16, g = static_cast<uint32_t>(theSums[1]) >> 16,
                   r = static_cast<uint32_t>(theSums[2]) >> 16, a = static_cast<uint32_t>(theSums[3]) >> 16;
    // A sample with no alpha leaves the destination pixel exactly as it was.
    if (a == 0)
        return theDest;
    // Each product is divided on its own, matching the reference's separate shifts by 8.
    auto aMix = [a](uint32_t theDestValue, uint32_t theValue)
    { return theDestValue * (256 - a) / 256 + theValue * a / 256; };
    // Alpha moves from the destination's toward 255 by a / 255 of the gap: an opaque destination
    // stays 255 and a clear one takes a.
    return Argb((255 - ChA(theDest)) * a / 255 + ChA(theDest), aMix(ChR(theDest), r), aMix(ChG(theDest), g),
                aMix(ChB(theDest), b));
}

// Sums are indexed B, G, R, A, the same order SlowOut reads them in.
void AddWeighted(double theSums[4], uint32_t thePixel, double theWeight)
{
    theSums[0] += ChB(thePixel) * theWeight;
    theSums[1] += ChG(thePixel) * theWeight;
    theSums[2] += ChR(thePixel) * theWeight;
    theSums[3] += ChA(thePixel) * theWeight;
}

// The filtered stretch as first written: both accumulator buffers whole, plain sums
// modulo 2^32, every pixel blended out on its own.
void ReferenceSlowStretch(std::vector<uint32_t>& theDest, int theDestImageWidth,
                          const TRectangle<int>& theDestRect, const std::vector<uint32_t>& theSrc,
                          int theSrcImageWidth, int theSrcImageHeight, const TRectangle<double>& theSrcRect)
{
    // Turns a double into an int held in [theMin, theMax]: anything not above theMin, NaN
    // included, gives theMin, anything at or past theMax gives theMax, and the rest truncate
    // toward zero.
    auto aSafeInt = [](double theValue, int theMin, int theMax) {
        return !(theValue > theMin) ? theMin : theValue >= theMax ? theMax : static_cast<int>(theValue);
    };
    const int W = theDestRect.mWidth, H = theDestRect.mHeight;
    const double sx = theSrcRect.mX, sy = theSrcRect.mY, sw = theSrcRect.mWidth, sh = theSrcRect.mHeight;
    if (W <= 0 || H <= 0)
        return;
    // The first source column and row read: the floor of the area's start, held inside the image,
    // so an area starting before the image reads from 0.
    const int x0 = aSafeInt(std::floor(sx), 0, theSrcImageWidth),
              y0 = aSafeInt(std::floor(sy), 0, theSrcImageHeight);
    // How many source columns the area touches, counting its fractional start: sx 1.25 and sw 6.5
    // give ceil(0.25 + 6.5) = 7, cut so the span ends inside the image.
    const int aSpanWidth =
        std::min(aSafeInt(std::ceil(sx - std::floor(sx) + sw), 0, theSrcImageWidth), theSrcImageWidth - x0);
    const int aSpanHeight =
        std::min(aSafeInt(std::ceil(sy - std::floor(sy) + sh), 0, theSrcImageHeight), theSrcImageHeight - y0);
    // An area wholly past the image, or one held to no columns or rows, draws nothing.
    if (aSpanWidth < 1 || aSpanHeight < 1)
        return;
    // Buffer column and row 1 hold destination column and row 0, so shares landing just before or
    // after the destination have slack cells (0, W + 1 and beyond) that are never blended out.
    const int aBufferWidth = W + 4, aBufferHeight = H + 4;
    // aHorz has one row per source row of the span, aVert one per buffer row; each pixel is four
    // uint32 channel sums, lowest byte first, starting at zero and wrapping modulo 2^32.
    std::vector<uint32_t> aHorz(size_t(aBufferWidth) * aSpanHeight * 4),
        aVert(size_t(aBufferWidth) * aBufferHeight * 4);
    for (int r = 0; r < aSpanHeight; r++)
    {
        const uint32_t* aRow = &theSrc[size_t(y0 + r) * theSrcImageWidth + x0];
        // Adds theWeight of source column theSource of this row into buffer column theTarget;
        // targets outside the buffer are dropped.
        auto aTap = [&](int theTarget, int theSource, uint32_t theWeight)
        {
            if (theTarget < 0 || theTarget >= aBufferWidth)
                return;
            for (int c = 0; c < 4; c++)
                aHorz[(size_t(r) * aBufferWidth + theTarget) * 4 + c] +=
                    ((aRow[theSource] >> (8 * c)) & 0xFF) * theWeight;
        };
        // Shrinking or scale 1: every source column is spread onto the destination. aScale is
        // destination pixels per source pixel and d0..d1 is the column's extent in buffer
        // coordinates, with sx landing at 1.
        if (W <= sw)
        {
            const double aScale = W / sw, aBase = (x0 - sx) * aScale + 1.0;
            for (int i = 0; i < aSpanWidth; i++)
            {
                const double d0 = i * aScale + aBase, d1 = d0 + aScale;
                const int c0 = aSafeInt(d0, -1, aBufferWidth), c1 = aSafeInt(d1, -1, aBufferWidth);
                // Since aScale is at most 1, a column crosses at most one boundary. Inside one
                // buffer column it gives 257 x aScale; crossing, c0 gets the part before c1 and
                // the next column the rest. At scale 1, d0 = i + 1 and d1 = i + 2, giving 257 to
                // column i + 1 and 0 beyond.
                if (c0 == c1)
                    aTap(c0, i, static_cast<uint32_t>(257 * aScale));
                else
                {
                    aTap(c0, i, static_cast<uint32_t>((c1 - d0) * 257));
                    aTap(c0 + 1, i, static_cast<uint32_t>((d1 - c1) * 257));
                }
            }
        }
        else
        {
            // Enlarging: destination column c samples x = sx + (c - 1) x aStep, so the first and
            // last columns land on sx and sx + sw - 1; a single column (sw below 1) uses sw as its
            // step.
            const double aStep = W == 1 ? sw : (sw - 1.0) / (W - 1);
            for (int c = 1; c <= W; c++)
            {
                const double x = (c - 1) * aStep + sx, aWhole = std::trunc(x);
                // The left neighbour takes (1 - fraction) x 257, truncated, and the right the
                // remainder, so the pair sums to 257: x = 2.5 gives 128 and 129.
                const uint32_t aWeight = static_cast<uint32_t>((1.0 - (x - aWhole)) * 257);
                // The left neighbour's index within the span; the right one is held at the span's
                // last column, so an area touching the image's right edge repeats that column
                // instead of reading past it.
                const int aFirst = std::clamp(aSafeInt(aWhole, -1, theSrcImageWidth) - x0, 0, aSpanWidth - 1);
                aTap(c, aFirst, aWeight);
                aTap(c, std::min(aFirst + 1, aSpanWidth - 1), 257 - aWeight);
            }
        }
    }
    // Carries one aHorz row into one aVert row over buffer columns 1 to W only (indices 4 to 4 +
    // 4W); slack columns never reach aVert.
    auto anAddRow = [&](int theTarget, int theSource, uint32_t theWeight)
    {
        for (int i = 4; i < 4 + W * 4; i++)
            aVert[size_t(theTarget) * aBufferWidth * 4 + i] +=
                aHorz[size_t(theSource) * aBufferWidth * 4 + i] * theWeight;
    };
    // Shrinking vertically mirrors the horizontal pass with weights out of 256 and floor instead
    // of truncation.
    if (H <= sh)
    {
        const double aScale = H / sh, aBase = (y0 - sy) * aScale + 1.0;
        for (int j = 0; j < aSpanHeight; j++)
        {
            const double d0 = j * aScale + aBase, d1 = d0 + aScale;
            const int r0 = aSafeInt(std::floor(d0), -1, aBufferHeight),
                      r1 = aSafeInt(std::floor(d1), -1, aBufferHeight);
            // A source row whose first buffer row is before or past the buffer is skipped whole,
            // including any share it would give r1.
            if (r0 < 0 || r0 >= aBufferHeight)
                continue;
            if (r0 == r1)
            {
                anAddRow(r0, j, static_cast<uint32_t>(256 * aScale));
                continue;
            }
            anAddRow(r0, j, static_cast<uint32_t>((r1 - d0) * 256));
            // The second share is dropped when it falls past the buffer's last row.
            if (r1 < aBufferHeight)
                anAddRow(r1, j, static_cast<uint32_t>((d1 - r1) * 256));
        }
    }
    else
    {
        // y is measured from the span's first row y0, so only sy's fraction is added; for a
        // non-negative sy, trunc and floor agree.
        const double aStep = H == 1 ? sh : (sh - 1.0) / (H - 1), aFraction = sy - std::trunc(sy);
        for (int r = 1; r <= H; r++)
        {
            const double y = (r - 1) * aStep + aFraction, aWhole = std::trunc(y);
            const uint32_t aWeight = static_cast<uint32_t>((1.0 - (y - aWhole)) * 256);
            // Rows are indexed within the span, held to it, and the lower neighbour is held at its
            // last row, as across.
            const int aFirst = std::clamp(aSafeInt(aWhole, -1, aSpanHeight), 0, aSpanHeight - 1);
            anAddRow(r, aFirst, aWeight);
            anAddRow(r, std::min(aFirst + 1, aSpanHeight - 1), 256 - aWeight);
        }
    }
    // Buffer rows and columns 1..H and 1..W are blended into the destination rectangle.
    for (int r = 0; r < H; r++)
        for (int c = 0; c < W; c++)
        {
            const uint32_t* s = &aVert[(size_t(r + 1) * aBufferWidth + c + 1) * 4];
            // The alpha sum shifted by 16 is the sample's alpha; zero leaves the pixel untouched.
            const uint32_t a = s[3] >> 16;
            uint32_t& d = theDest[size_t(theDestRect.mY + r) * theDestImageWidth + theDestRect.mX + c];
            if (a == 0)
                continue;
            // Alpha grows by a / 255 of its gap to 255; each colour channel keeps (256 - a) / 256
            // of itself and adds a / 256 of the sample, each product shifted down on its own and
            // masked to a byte.
            uint32_t aPixel = (((255 - ChA(d)) * a / 255 + ChA(d)) & 0xFF) << 24;
            for (int k = 0; k < 3; k++)
                aPixel |= ((((((d >> (8 * k)) & 0xFF) * (256 - a)) >> 8) + (((s[k] >> 16) * a) >> 8)) & 0xFF)
                          << (8 * k);
            d = aPixel;
        }
}
} // namespace

TEST(MemoryImageStretchTest, ClipStretchRectsKeepsTheExactSourceArea)
{
    // First case: an 8-wide source on a 16-wide destination at x 10, clipped from x 14, loses 4
    // destination pixels, which are 4 x 8 / 16 = 2 source columns, leaving x 2, width 6.
    const ClipCase aCases[] = {
        {"left quarter off a destination twice as wide",
         {0, 0, 8, 6},
         {14, 0, 100, 100},
         {10, 0, 16, 12},
         true,
         {14, 0, 12, 12},
         {2, 0, 6, 6}},
        {"fraction kept",
         {3, 1, 5, 4},
         {14, 2, 100, 100},
         {10, 0, 16, 12},
         true,
         {14, 2, 12, 10},
         {3 + 4 * 5.0 / 16, 1 + 2 * 4.0 / 12, 5 - 4 * 5.0 / 16, 4 - 2 * 4.0 / 12}},
        {"right side off",
         {0, 0, 8, 6},
         {0, 0, 22, 100},
         {10, 0, 16, 12},
         true,
         {10, 0, 12, 12},
         {0, 0, 6, 6}},
        {"inside", {1, 1, 4, 4}, {0, 0, 100, 100}, {5, 5, 8, 8}, true, {5, 5, 8, 8}, {1, 1, 4, 4}},
        {"outside", {0, 0, 8, 6}, {0, 0, 10, 10}, {20, 20, 16, 12}, false, {0, 0, 0, 0}, {}},
    };
    // Each case runs alone; a failure is labelled with its name.
    for (const ClipCase& aCase : aCases)
    {
        TRectangle<double> aSrcOut;
        TRectangle<int> aDestOut;
        EXPECT_EQ(MemoryImage::ClipStretchRects(aCase.mSrc, aCase.mClip, aCase.mDest, aSrcOut, aDestOut),
                  aCase.mResult)
            << aCase.mName;
        EXPECT_EQ(aDestOut, aCase.mDestOut) << aCase.mName;
        if (aCase.mResult)
            ExpectSame(aSrcOut, aCase.mSrcOut, aCase.mName);
    }
}

// The mirrored source runs from right to left: its x moves by what is cut on the right.
TEST(MemoryImageStretchTest, ClipStretchMirrorRectsMovesByTheRightCut)
{
    // Both sides off: the scale is 8 / 16 = 0.5 source per destination pixel; the right cut of 6
    // moves x by 3, and the 8 kept pixels cover 4 source columns.
    const ClipCase aCases[] = {
        {"right quarter off",
         {0, 0, 8, 6},
         {0, 0, 22, 100},
         {10, 0, 16, 12},
         true,
         {10, 0, 12, 12},
         {2, 0, 6, 6}},
        {"left quarter off",
         {0, 0, 8, 6},
         {14, 0, 100, 100},
         {10, 0, 16, 12},
         true,
         {14, 0, 12, 12},
         {0, 0, 6, 6}},
        {"both sides off",
         {2, 0, 8, 6},
         {12, 0, 8, 100},
         {10, 0, 16, 12},
         true,
         {12, 0, 8, 12},
         {2 + 3, 0, 4, 6}},
    };
    for (const ClipCase& aCase : aCases)
    {
        TRectangle<double> aSrcOut;
        TRectangle<int> aDestOut;
        EXPECT_EQ(
            MemoryImage::ClipStretchMirrorRects(aCase.mSrc, aCase.mClip, aCase.mDest, aSrcOut, aDestOut),
            aCase.mResult)
            << aCase.mName;
        EXPECT_EQ(aDestOut, aCase.mDestOut) << aCase.mName;
        // Every mirror case keeps some area, so the source is checked without looking at mResult.
        ExpectSame(aSrcOut, aCase.mSrcOut, aCase.mName);
    }
}

TEST(MemoryImageStretchTest, DestinationOutsideTheClipDrawsNothingAndMarksNothing)
{
    auto aSrc = MakeImage(4, 4, 0xFFFFFFFF);
    RecordingImage aForeign(4, 4);
    // Both the fast and the slow stretch are held to the same outcome.
    for (bool isFast : {false, true})
    {
        auto aDest = MakeImage(10, 10, 0xFF000000);
        const int aCount = aDest->mBitsChangedCount;
        // The destination (12, 0, 8, 8) lies wholly right of the 10 x 10 clip, so the change count
        // must not move.
        aDest->StretchBlt(aSrc.get(), TRectangle<int>(12, 0, 8, 8), TRectangle<int>(0, 0, 4, 4),
                          TRectangle<int>(0, 0, 10, 10), Color::White, 0, isFast);
        EXPECT_EQ(aDest->mBitsChangedCount, aCount);
        // A RecordingImage source inside the clip: the test expects it to record a draw while this
        // destination's pixels and change count stay as they were.
        aDest->StretchBlt(&aForeign, TRectangle<int>(0, 0, 8, 8), TRectangle<int>(0, 0, 4, 4),
                          TRectangle<int>(0, 0, 10, 10), Color::White, 0, isFast);
        EXPECT_EQ(aDest->mBitsChangedCount, aCount) << "foreign source";
        EXPECT_TRUE(aForeign.mDrawn);
        EXPECT_TRUE(PixelsNot(*aDest, 0xFF000000).empty());
    }
}

TEST(MemoryImageStretchTest, FastStretchSamplesNearestWithTheWhiteBlend)
{
    // 1 x 1 onto 4 x 4 repeats the pixel.
    auto aDot = MakeImage(1, 1, 0xC08040F0);
    auto aDest = MakeImage(6, 6, 0x40102030);
    // Destination area (1, 1, 4, 4) from the one-pixel source; only those 16 pixels may change.
    aDest->StretchBlt(aDot.get(), TRectangle<int>(1, 1, 4, 4), TRectangle<int>(0, 0, 1, 1),
                      TRectangle<int>(0, 0, 6, 6), Color::White, 1, true);
    EXPECT_EQ(PixelsNot(*aDest, 0x40102030), RectPixels(1, 1, 4, 4));
    EXPECT_EQ(PixelAt(*aDest, 4, 4), WhiteOver(0x40102030, 0xC08040F0)) << "normal blend whatever the mode";

    // Scale 1 is a blended copy, pixel for pixel.
    const std::vector<uint32_t> aSprite = MakeSprite(4, 12, 5);
    const std::vector<uint32_t> aBackground = RandomPixels(6, 12 * 5, -1);
    auto aSrc = MakeImage(12, 5, aSprite);
    auto aCopy = MakeImage(12, 5, aBackground);
    aCopy->StretchBlt(aSrc.get(), TRectangle<int>(0, 0, 12, 5), TRectangle<int>(0, 0, 12, 5),
                      TRectangle<int>(0, 0, 12, 5), Color::White, 0, true);
    // At scale 1 each destination pixel samples the sprite pixel at the same index.
    for (int i = 0; i < 12 * 5; i++)
        EXPECT_EQ(PixelsOf(*aCopy)[i], WhiteOver(aBackground[i], aSprite[i])) << i;

    // A red colour draws nothing, yet the bits count as changed.
    auto aRed = MakeImage(12, 5, aBackground);
    const int aCount = aRed->mBitsChangedCount;
    aRed->StretchBlt(aSrc.get(), TRectangle<int>(0, 0, 12, 5), TRectangle<int>(0, 0, 12, 5),
                     TRectangle<int>(0, 0, 12, 5), Color(255, 0, 0), 0, true);
    // The red draw leaves every pixel as the background.
    EXPECT_EQ(PixelsOf(*aRed), aBackground);
    EXPECT_EQ(aRed->mBitsChangedCount, aCount + 1);
}

// Samples are the truncations of x + i * addX and y + j * addY, held inside the image:
// a source rectangle past the right edge repeats the last column instead of reading on.
TEST(MemoryImageStretchTest, FastStretchHoldsSamplesInsideTheSource)
{
    const std::vector<uint32_t> aBits = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,
                                         0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008};
    for (bool isPalettised : {false, true})
    {
        auto aSrc = isPalettised ? MakePalettised(4, 2, aBits) : MakeImage(4, 2, aBits);
        auto aDest = MakeImage(8, 2, 0xFF000000);
        // addX is 4 / 8 and addY 1 / 2, both 0.5: x runs 2, 2.5, ... 5.5 and y 1, 1.5, so every
        // sample lies in row 1, whose pixels end in 5 to 8.
        aDest->StretchBlt(aSrc.get(), TRectangle<int>(0, 0, 8, 2), TRectangle<int>(2, 1, 4, 1),
                          TRectangle<int>(0, 0, 8, 2), Color::White, 0, true);
        // Columns 2, 2, 3, 3, then 4 and 5 held at 3; both rows sample row 1.
        const uint32_t aRow[8] = {7, 7, 8, 8, 8, 8, 8, 8};
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 8; x++)
                EXPECT_EQ(PixelAt(*aDest, x, y), WhiteOver(0xFF000000, 0xFF000000 | aRow[x]))
                    << x << ", " << y;
        // The palettised source too has 32-bit pixels after the fast stretch, unlike after the
        // slow stretch below.
        EXPECT_NE(aSrc->mBits, nullptr) << "the fast stretch reads 32-bit pixels";
    }
}

// At scale 1 each pixel is sampled exactly and blended with its own alpha 255: c - 1.
TEST(MemoryImageStretchTest, SlowStretchAtScaleOneWritesChannelMinusOne)
{
    const std::vector<uint32_t> aBits = {0xFF00FF80, 0xFF0102FE, 0xFFFFFFFF,
                                         0xFF000000, 0xFF7F8081, 0xFF10E020};
    for (const Color& aColor : {Color::White, Color(255, 0, 0)})
        for (bool isPalettised : {false, true})
        {
            auto aSrc = isPalettised ? MakePalettised(3, 2, aBits) : MakeImage(3, 2, aBits);
            auto aDest = MakeImage(3, 2, 0x00000000);
            // At scale 1 a channel c sums to c x 257 x 256, which shifts back to c; blending with
            // alpha 255 onto zero gives c x 255 >> 8 = c - 1, and the clear destination's alpha
            // becomes 255. Both colours give the same result here.
            aDest->StretchBlt(aSrc.get(), TRectangle<int>(0, 0, 3, 2), TRectangle<int>(0, 0, 3, 2),
                              TRectangle<int>(0, 0, 3, 2), aColor, 1, false);
            for (int i = 0; i < 6; i++)
            {
                auto aMinusOne = [](uint32_t c) { return c == 0 ? 0 : c - 1; };
                EXPECT_EQ(PixelsOf(*aDest)[i], Argb(255, aMinusOne(ChR(aBits[i])), aMinusOne(ChG(aBits[i])),
                                                    aMinusOne(ChB(aBits[i]))))
                    << i;
            }
            // The slow stretch reads a palettised source without creating 32-bit pixels for it.
            EXPECT_EQ(isPalettised, aSrc->mBits == nullptr);
        }
}

// Ten pixels into one: each adds trunc(257 x 0.1) of itself; the last one's share is
// split at the buffer column's edge.
TEST(MemoryImageStretchTest, SlowStretchBoxFiltersARowIntoOnePixel)
{
    const std::vector<uint32_t> aRow = RandomPixels(12, 10, 255);
    auto aSrc = MakeImage(10, 1, aRow);
    auto aDest = MakeImage(1, 1, 0xFF000000);
    aDest->StretchBlt(aSrc.get(), TRectangle<int>(0, 0, 1, 1), TRectangle<int>(0, 0, 10, 1),
                      TRectangle<int>(0, 0, 1, 1), Color::White, 0, false);
    double aSums[4] = {};
    for (int i = 0; i < 10; i++)
    {
        // The reference's shrinking pass at aScale 0.1: source pixel i spans d0 = 1 + 0.1 i to d0
        // + 0.1 in buffer columns, and the single row's vertical weight is 256.
        const double d0 = i * 0.1 + 1.0, d1 = d0 + 0.1;
        const double aWeight = std::trunc(d0) == std::trunc(d1) ? std::trunc(257 * 0.1)
                                                                : std::trunc((std::trunc(d1) - d0) * 257);
        AddWeighted(aSums, aRow[i], aWeight * 256);
    }
    EXPECT_EQ(PixelAt(*aDest, 0, 0), SlowOut(0xFF000000, aSums));
    // An opaque destination keeps alpha 255 whatever the sample's alpha.
    EXPECT_EQ(ChA(PixelAt(*aDest, 0, 0)), 255u);
}

// Enlarging interpolates between neighbours with weights out of 257 (across) and 256
// (down); the last column and row sample only themselves, so a source touching the
// image's right and bottom edges reads nothing beyond them.
TEST(MemoryImageStretchTest, SlowStretchInterpolatesWhenEnlarging)
{
    const std::vector<uint32_t> aBits = MakeSprite(21, 5, 3);
    for (bool isPalettised : {false, true})
    {
        auto aSrc = isPalettised ? MakePalettised(5, 3, aBits) : MakeImage(5, 3, aBits);
        const std::vector<uint32_t> aBackground = RandomPixels(7, 8 * 5, -1);
        auto aDest = MakeImage(8, 5, aBackground);
        // Columns 2 to 4 into 7 pixels, rows 1 to 2 into 4.
        aDest->StretchBlt(aSrc.get(), TRectangle<int>(1, 1, 7, 4), TRectangle<int>(2, 1, 3, 2),
                          TRectangle<int>(0, 0, 8, 5), Color::White, 0, false);
        // Steps are (sw - 1) / (W - 1): 2 / 6 across and 1 / 3 down.
        const double aStepX = 2.0 / 6, aStepY = 1.0 / 3;
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 7; c++)
            {
                // sx counts from image column 0 and starts at the area's column 2; sy counts from
                // the area's top, image row 1.
                const double sx = c * aStepX + 2, sy = r * aStepY;
                const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
                const double wx = std::trunc((1.0 - (sx - x0)) * 257),
                             wy = std::trunc((1.0 - (sy - y0)) * 256);
                // The right and lower neighbours are held at image column 4 and area row 1 (image
                // row 2), the image's last ones.
                const int x1 = std::min(x0 + 1, 4), y1 = std::min(y0 + 1, 1);
                double aSums[4] = {};
                for (auto [aRowIndex, aRowWeight] : {std::pair{y0, wy}, std::pair{y1, 256 - wy}})
                {
                    AddWeighted(aSums, aBits[(1 + aRowIndex) * 5 + x0], wx * aRowWeight);
                    AddWeighted(aSums, aBits[(1 + aRowIndex) * 5 + x1], (257 - wx) * aRowWeight);
                }
                // The destination area starts at (1, 1) in an 8-wide image.
                const int i = (1 + r) * 8 + 1 + c;
                EXPECT_EQ(PixelsOf(*aDest)[i], SlowOut(aBackground[i], aSums)) << c << ", " << r;
            }
        // Pixels outside the destination area keep the background.
        EXPECT_EQ(PixelAt(*aDest, 0, 0), aBackground[0]);
    }
}

// Shrinking both ways: the palettised and 32-bit bodies agree pixel for pixel.
TEST(MemoryImageStretchTest, SlowStretchBodiesAgreeForBothSourceKinds)
{
    const std::vector<uint32_t> aBits = MakeSprite(31, 40, 30);
    auto aFull = MakeImage(40, 30, aBits);
    auto aPalettised = MakePalettised(40, 30, aBits);
    const std::vector<uint32_t> aBackground = RandomPixels(3, 30 * 30, -1);
    for (const TRectangle<int>& aDestRect : {TRectangle<int>(2, 3, 17, 11), TRectangle<int>(0, 0, 30, 30)})
    {
        auto aFromFull = MakeImage(30, 30, aBackground);
        auto aFromPalette = MakeImage(30, 30, aBackground);
        // Both destinations get the same call, one from the 32-bit source and one from its
        // palettised copy.
        for (MemoryImage* aDest : {aFromFull.get(), aFromPalette.get()})
            aDest->StretchBlt(aDest == aFromFull.get() ? aFull.get() : aPalettised.get(), aDestRect,
                              TRectangle<int>(3, 1, 35, 27), TRectangle<int>(1, 1, 26, 27), Color::White, 0,
                              false);
        EXPECT_EQ(PixelsOf(*aFromFull), PixelsOf(*aFromPalette));
        // The draw must change something, so agreement is not met by two untouched backgrounds.
        EXPECT_NE(PixelsOf(*aFromFull), aBackground);
    }
    EXPECT_EQ(aPalettised->mBits, nullptr);
}

// A source area starting before the image (no caller checks it) is reported and its
// shares that fall past the accumulators are dropped; nothing is written out of bounds.
TEST(MemoryImageStretchTest, SlowStretchOfAnAreaBeforeTheImageStaysInItsBuffers)
{
    auto aSrc = MakeImage(6, 6, 0xFF8040C0);
    auto aDest = MakeImage(8, 8, 0xFF000000);
    AssertCatcher aCatcher;
    // SlowStretchBlt takes the destination and fractional area directly, with no clipping. Column
    // 0 lies 10 units after the area's start, which at 3 / 5 destination pixels per unit is 6
    // pixels into a 3-pixel destination.
    aDest->SlowStretchBlt(aSrc.get(), TRectangle<int>(1, 1, 3, 3), TRectangle<double>(-10, 0, 5, 5),
                          Color::White, 0);
    EXPECT_TRUE(aCatcher.Saw("d <= aNewHorzPixelsEnd"));
    // Cleared so the second area's report is not confused with the first's.
    aCatcher.Clear();
    aDest->SlowStretchBlt(aSrc.get(), TRectangle<int>(1, 1, 3, 3), TRectangle<double>(0, -10, 5, 5),
                          Color::White, 0);
    EXPECT_TRUE(aCatcher.Saw("d1 <= aNewPixelsEnd") || aCatcher.Saw("d2 <= aNewPixelsEnd"));
    // Corners outside the destination area must keep their colour.
    EXPECT_EQ(PixelAt(*aDest, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(*aDest, 7, 7), 0xFF000000u);
}

// Channels out of 0..255 are drawn as if clamped: a white beyond range still draws.
TEST(MemoryImageStretchTest, OutOfRangeChannelsAreClamped)
{
    const std::vector<uint32_t> aBits = MakeSprite(2, 8, 8);
    auto aSrc = MakeImage(8, 8, aBits);
    auto aDest = MakeImage(12, 12, 0x80102030);
    auto aReference = MakeImage(12, 12, 0x80102030);
    aDest->StretchBlt(aSrc.get(), TRectangle<int>(0, 0, 12, 12), TRectangle<int>(0, 0, 8, 8),
                      TRectangle<int>(0, 0, 12, 12), Color(300, 256, 1000, 400), 0, true);
    aReference->StretchBlt(aSrc.get(), TRectangle<int>(0, 0, 12, 12), TRectangle<int>(0, 0, 8, 8),
                           TRectangle<int>(0, 0, 12, 12), Color::White, 0, true);
    EXPECT_EQ(PixelsOf(*aDest), PixelsOf(*aReference));
    // The white draw must itself change the background, so equality is not met by two blank draws.
    EXPECT_NE(PixelsOf(*aDest), std::vector<uint32_t>(144, 0x80102030));
}

// Seeded random stretches, shrinking and enlarging on each axis, clipped to fractional
// source areas (a few starting before the image), from 32-bit and palettised sources onto
// random pixels: each set of kernels gives the reference's bytes, and drawing onto a
// scratch area taken as clear gives the reference drawn onto zeros, nothing outside it.
TEST(MemoryImageStretchTest, SlowStretchMatchesTheWholeBufferReferenceWithEveryKernelSet)
{
    AssertCatcher aCatcher; // areas before the image report their dropped shares
    // A fixed seed makes each trial repeat exactly; the trace names the failing one.
    std::mt19937 aRandom(116);
    auto aPick = [&aRandom](int theLow, int theHigh)
    { return std::uniform_int_distribution<int>(theLow, theHigh)(aRandom); };
    for (int aTrial = 0; aTrial < 600; aTrial++)
    {
        const int aSrcWidth = aPick(1, 24), aSrcHeight = aPick(1, 24);
        // Trials cycle through palettised sprites, 32-bit sprites and 32-bit random pixels.
        const bool isPalettised = aTrial % 3 == 0;
        const std::vector<uint32_t> aBits = isPalettised || aTrial % 3 == 1
                                                ? MakeSprite(aTrial, aSrcWidth, aSrcHeight)
                                                : RandomPixels(aTrial, size_t(aSrcWidth) * aSrcHeight, -1);
        auto aSrc = isPalettised ? MakePalettised(aSrcWidth, aSrcHeight, aBits)
                                 : MakeImage(aSrcWidth, aSrcHeight, aBits);
        const int aDestImageWidth = aPick(1, 40), aDestImageHeight = aPick(1, 40);
        const std::vector<uint32_t> aBackground =
            RandomPixels(aTrial + 1000, size_t(aDestImageWidth) * aDestImageHeight, -1);
        TRectangle<int> aDestRect;
        TRectangle<double> aSrcRect;
        // Every eighth trial skips clipping and uses a fractional area inside a random destination
        // area.
        if (aTrial % 8 == 7)
        {
            aDestRect = TRectangle<int>(aPick(0, aDestImageWidth - 1), aPick(0, aDestImageHeight - 1), 0, 0);
            aDestRect.mWidth = aPick(1, aDestImageWidth - aDestRect.mX);
            aDestRect.mHeight = aPick(1, aDestImageHeight - aDestRect.mY);
            // Areas are in sevenths, starting up to 60 / 7 before the image and up to 200 / 7 wide
            // or tall, so some reach past it.
            aSrcRect = TRectangle<double>(aPick(-60, 10) / 7.0, aPick(-60, 10) / 7.0, aPick(1, 200) / 7.0,
                                          aPick(1, 200) / 7.0);
        }
        else
        {
            const int x = aPick(0, aSrcWidth - 1), y = aPick(0, aSrcHeight - 1);
            const TRectangle<int> aWhole(x, y, aPick(1, aSrcWidth - x), aPick(1, aSrcHeight - y));
            // The destination may start before the image or run past it; clipping to the image
            // cuts both rectangles.
            const TRectangle<int> anUnclipped(aPick(-10, aDestImageWidth), aPick(-10, aDestImageHeight),
                                              aPick(1, 50), aPick(1, 50));
            const TRectangle<int> aClip(0, 0, aDestImageWidth, aDestImageHeight);
            // A destination cut away entirely leaves nothing to draw, so the trial is skipped.
            if (!MemoryImage::ClipStretchRects(aWhole, aClip, anUnclipped, aSrcRect, aDestRect))
                continue;
        }
        std::vector<uint32_t> anExpected = aBackground;
        ReferenceSlowStretch(anExpected, aDestImageWidth, aDestRect, aBits, aSrcWidth, aSrcHeight, aSrcRect);
        // The expected result of the scratch draw: the area zeroed, then drawn by the reference,
        // with everything outside it left as the background.
        std::vector<uint32_t> aCleared = aBackground;
        for (int r = 0; r < aDestRect.mHeight; r++)
            std::fill_n(aCleared.begin() + (aDestRect.mY + r) * aDestImageWidth + aDestRect.mX,
                        aDestRect.mWidth, 0u);
        ReferenceSlowStretch(aCleared, aDestImageWidth, aDestRect, aBits, aSrcWidth, aSrcHeight, aSrcRect);
        // Each instruction set the machine supports is checked separately.
        for (BlitIsa anIsa : SupportedIsas())
        {
            SCOPED_TRACE(IsaName(anIsa) + ", trial " + std::to_string(aTrial));
            auto aDest = MakeImage(aDestImageWidth, aDestImageHeight, aBackground);
            SlowStretchWith(*aDest, aSrc.get(), aDestRect, aSrcRect, GetStretchSpanFuncs(anIsa), false);
            ASSERT_EQ(PixelsOf(*aDest), anExpected);
            auto aScratch = MakeImage(aDestImageWidth, aDestImageHeight, aBackground);
            SlowStretchWith(*aScratch, aSrc.get(), aDestRect, aSrcRect, GetStretchSpanFuncs(anIsa), true);
            ASSERT_EQ(PixelsOf(*aScratch), aCleared);
        }
        // The public entry must match the reference too.
        auto aDest = MakeImage(aDestImageWidth, aDestImageHeight, aBackground);
        aDest->SlowStretchBlt(aSrc.get(), aDestRect, aSrcRect, Color::White, 0);
        ASSERT_EQ(PixelsOf(*aDest), anExpected) << "trial " << aTrial;
    }
}

namespace
{
// One filtered stretch onto a 24 x 20 image: the source's size, kind and seed, the
// destination area and the source area.
struct StretchCall
{
    int mSrcWidth;
    int mSrcHeight;
    bool mPalettised;
    uint32_t mSeed;
    TRectangle<int> mDest;
    TRectangle<double> mSrc;
};

// Every call draws onto a 24 x 20 destination.
constexpr int CALL_DEST_WIDTH = 24, CALL_DEST_HEIGHT = 20;

// Seeded by mSeed, so a call gets the same bits every time it is drawn.
std::vector<uint32_t> CallSourceBits(const StretchCall& theCall)
{
    return theCall.mPalettised
               ? MakeSprite(theCall.mSeed, theCall.mSrcWidth, theCall.mSrcHeight)
               : RandomPixels(theCall.mSeed, size_t(theCall.mSrcWidth) * theCall.mSrcHeight, -1);
}

// theCall drawn onto theBackground, and what the whole-buffer reference draws.
std::pair<std::vector<uint32_t>, std::vector<uint32_t>> DrawCall(const StretchCall& theCall,
                                                                 const std::vector<uint32_t>& theBackground)
{
    const std::vector<uint32_t> aBits = CallSourceBits(theCall);
    auto aSrc = theCall.mPalettised ? MakePalettised(theCall.mSrcWidth, theCall.mSrcHeight, aBits)
                                    : MakeImage(theCall.mSrcWidth, theCall.mSrcHeight, aBits);
    auto aDest = MakeImage(CALL_DEST_WIDTH, CALL_DEST_HEIGHT, theBackground);
    // Uses the default kernel set and draws onto the background, not onto a scratch area.
    SlowStretchWith(*aDest, aSrc.get(), theCall.mDest, theCall.mSrc, GetStretchSpanFuncs(), false);
    std::vector<uint32_t> anExpected = theBackground;
    ReferenceSlowStretch(anExpected, CALL_DEST_WIDTH, theCall.mDest, aBits, theCall.mSrcWidth,
                         theCall.mSrcHeight, theCall.mSrc);
    return {PixelsOf(*aDest), anExpected};
}

// The source area and destination of an integer stretch cut by theClip.
StretchCall Clipped(StretchCall theCall, const TRectangle<int>& theSrc, const TRectangle<int>& theClip)
{
    // theCall.mDest is both the unclipped destination passed in and where the clipped one is
    // written; EXPECT_TRUE flags a case the clip removes entirely.
    EXPECT_TRUE(MemoryImage::ClipStretchRects(theSrc, theClip, theCall.mDest, theCall.mSrc, theCall.mDest));
    return theCall;
}
} // namespace

// The tables kept from the last call serve the next one only when its geometry is the same:
// each pair of calls differs in one thing (or only in what the tables do not hang on), and
// drawn turn about, every call gives the reference's pixels.
TEST(MemoryImageStretchTest, SlowStretchReusesItsTablesOnlyForTheSameGeometry)
{
    // Enlarging and shrinking both ways, at fractional source areas.
    const StretchCall anUp = {12, 10, false, 1, {2, 3, 17, 13}, {1.25, 2.5, 6.5, 5.25}};
    const StretchCall aDown = {12, 10, false, 1, {1, 1, 7, 5}, {0.5, 1.25, 10.5, 8.5}};
    // Copies a call and applies one change, so each pair differs only where the lambda writes.
    auto aWith = [](StretchCall theCall, auto theChange)
    {
        theChange(theCall);
        return theCall;
    };
    // mSrc is left empty here; Clipped fills it in.
    const StretchCall anUnclipped = {12, 10, false, 1, {0, 0, 20, 16}, {}};
    const StretchCall aSmall = {12, 10, false, 1, {0, 0, 8, 6}, {}};
    const struct
    {
        const char* mName;
        StretchCall mFirst;
        StretchCall mSecond;
    } aCases[] = {
        {"destination width", anUp, aWith(anUp, [](StretchCall& c) { c.mDest.mWidth = 18; })},
        {"destination height", anUp, aWith(anUp, [](StretchCall& c) { c.mDest.mHeight = 12; })},
        {"shrunk destination width", aDown, aWith(aDown, [](StretchCall& c) { c.mDest.mWidth = 6; })},
        {"shrunk destination height", aDown, aWith(aDown, [](StretchCall& c) { c.mDest.mHeight = 4; })},
        {"source x", anUp, aWith(anUp, [](StretchCall& c) { c.mSrc.mX = 1.75; })},
        {"source y", anUp, aWith(anUp, [](StretchCall& c) { c.mSrc.mY = 2.0; })},
        {"source width", anUp, aWith(anUp, [](StretchCall& c) { c.mSrc.mWidth = 6.0; })},
        {"source height", anUp, aWith(anUp, [](StretchCall& c) { c.mSrc.mHeight = 5.75; })},
        {"shrunk source x", aDown, aWith(aDown, [](StretchCall& c) { c.mSrc.mX = 0.75; })},
        {"shrunk source height", aDown, aWith(aDown, [](StretchCall& c) { c.mSrc.mHeight = 8.0; })},
        // The area reaches past a narrower or shorter image, which holds it inside.
        {"source image width", anUp, aWith(anUp, [](StretchCall& c) { c.mSrcWidth = 7; })},
        {"source image height", anUp, aWith(anUp, [](StretchCall& c) { c.mSrcHeight = 7; })},
        {"shrunk source image width", aDown, aWith(aDown, [](StretchCall& c) { c.mSrcWidth = 10; })},
        // The same destination size from another part of the source.
        {"clip", Clipped(anUnclipped, {1, 1, 8, 6}, {0, 0, 17, 16}),
         Clipped(anUnclipped, {1, 1, 8, 6}, {3, 0, 17, 16})},
        {"shrunk clip", Clipped(aSmall, {0, 0, 12, 10}, {0, 0, 5, 6}),
         Clipped(aSmall, {0, 0, 12, 10}, {3, 0, 5, 6})},
        {"enlarging and shrinking", anUp, aDown},
        // The tables hang on none of these.
        {"source pixels", anUp, aWith(anUp, [](StretchCall& c) { c.mSeed = 2; })},
        {"source kind", anUp, aWith(anUp, [](StretchCall& c) { c.mPalettised = true; })},
        {"destination place", anUp, aWith(anUp, [](StretchCall& c) { c.mDest.mX = 6, c.mDest.mY = 5; })},
    };
    const std::vector<uint32_t> aBackground = RandomPixels(5, size_t(CALL_DEST_WIDTH) * CALL_DEST_HEIGHT, -1);
    // Turns alternate first, second, first, second, so each turn after the first follows a call
    // with the other geometry.
    for (const auto& aCase : aCases)
        for (int aTurn = 0; aTurn < 4; aTurn++)
        {
            const auto [aDrawn, anExpected] =
                DrawCall(aTurn % 2 == 0 ? aCase.mFirst : aCase.mSecond, aBackground);
            ASSERT_EQ(aDrawn, anExpected) << aCase.mName << ", turn " << aTurn;
            // Each call must draw something, so a match cannot come from an untouched background.
            ASSERT_NE(aDrawn, aBackground) << aCase.mName << ", turn " << aTurn;
        }
}

// A geometry whose shares fall past the accumulators reports them on every call, its
// tables built or kept.
TEST(MemoryImageStretchTest, SlowStretchReportsDroppedSharesOnEveryCall)
{
    auto aSrc = MakeImage(6, 6, 0xFF8040C0);
    auto aDest = MakeImage(8, 8, 0xFF000000);
    for (const TRectangle<double>& anArea :
         {TRectangle<double>(-10, 0, 5, 5), TRectangle<double>(0, -10, 5, 5)})
    {
        std::vector<size_t> aCounts;
        for (int aCall = 0; aCall < 3; aCall++)
        {
            // A fresh catcher for each call, so each count covers that call alone.
            AssertCatcher aCatcher;
            aDest->SlowStretchBlt(aSrc.get(), TRectangle<int>(1, 1, 3, 3), anArea, Color::White, 0);
            aCounts.push_back(aCatcher.Records().size());
        }
        EXPECT_GT(aCounts[0], 0u) << anArea.mX;
        // Equal counts on every call show the reports do not depend on whether the tables were
        // built or kept.
        EXPECT_EQ(aCounts, std::vector<size_t>(3, aCounts[0])) << anArea.mX;
    }
}

// Two threads stretching their own geometries at once keep their own tables.
TEST(MemoryImageStretchTest, SlowStretchTablesArePerThread)
{
    // The two calls differ in geometry and seed, so neither thread's tables would fit the other's
    // call.
    const StretchCall aCalls[2] = {{12, 10, false, 1, {2, 3, 17, 13}, {1.25, 2.5, 6.5, 5.25}},
                                   {12, 10, false, 3, {1, 1, 7, 5}, {0.5, 1.25, 10.5, 8.5}}};
    const std::vector<uint32_t> aBackground = RandomPixels(5, size_t(CALL_DEST_WIDTH) * CALL_DEST_HEIGHT, -1);
    // Both threads wait here so their calls overlap from the start.
    std::latch aStart(2);
    // Each thread writes only its own element; the counts are read after both joins.
    int aMismatches[2] = {0, 0};
    auto aRun = [&](int theIndex)
    {
        aStart.arrive_and_wait();
        for (int i = 0; i < 1000; i++)
        {
            const auto [aDrawn, anExpected] = DrawCall(aCalls[theIndex], aBackground);
            // A mismatch is counted rather than asserted, so an assertion is never raised on a
            // worker thread.
            aMismatches[theIndex] += aDrawn != anExpected;
        }
    };
    std::thread aFirst(aRun, 0), aSecond(aRun, 1);
    aFirst.join();
    aSecond.join();
    EXPECT_EQ(aMismatches[0], 0);
    EXPECT_EQ(aMismatches[1], 0);
}
