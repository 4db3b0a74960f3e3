#include "BlitTestUtil.h"
#include "RecordingImage.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ovra;
using namespace ovratest;

namespace
{
struct ClipCase
{
    const char* mName;
    TRectangle<int> mSrc;
    TRectangle<int> mClip;
    TRectangle<int> mDest;
    bool mResult;
    TRectangle<int> mDestOut;
    TRectangle<double> mSrcOut;
};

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
    const uint32_t b = static_cast<uint32_t>(theSums[0]) >> 16, g = static_cast<uint32_t>(theSums[1]) >> 16,
                   r = static_cast<uint32_t>(theSums[2]) >> 16, a = static_cast<uint32_t>(theSums[3]) >> 16;
    if (a == 0)
        return theDest;
    auto aMix = [a](uint32_t theDestValue, uint32_t theValue)
    { return theDestValue * (256 - a) / 256 + theValue * a / 256; };
    return Argb((255 - ChA(theDest)) * a / 255 + ChA(theDest), aMix(ChR(theDest), r), aMix(ChG(theDest), g),
                aMix(ChB(theDest), b));
}

void AddWeighted(double theSums[4], uint32_t thePixel, double theWeight)
{
    theSums[0] += ChB(thePixel) * theWeight;
    theSums[1] += ChG(thePixel) * theWeight;
    theSums[2] += ChR(thePixel) * theWeight;
    theSums[3] += ChA(thePixel) * theWeight;
}
} // namespace

TEST(MemoryImageStretchTest, ClipStretchRectsKeepsTheExactSourceArea)
{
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
        ExpectSame(aSrcOut, aCase.mSrcOut, aCase.mName);
    }
}

TEST(MemoryImageStretchTest, DestinationOutsideTheClipDrawsNothingAndMarksNothing)
{
    auto aSrc = MakeImage(4, 4, 0xFFFFFFFF);
    RecordingImage aForeign(4, 4);
    for (bool isFast : {false, true})
    {
        auto aDest = MakeImage(10, 10, 0xFF000000);
        const int aCount = aDest->mBitsChangedCount;
        aDest->StretchBlt(aSrc.get(), TRectangle<int>(12, 0, 8, 8), TRectangle<int>(0, 0, 4, 4),
                          TRectangle<int>(0, 0, 10, 10), Color::White, 0, isFast);
        EXPECT_EQ(aDest->mBitsChangedCount, aCount);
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
    for (int i = 0; i < 12 * 5; i++)
        EXPECT_EQ(PixelsOf(*aCopy)[i], WhiteOver(aBackground[i], aSprite[i])) << i;

    // A red colour draws nothing, yet the bits count as changed.
    auto aRed = MakeImage(12, 5, aBackground);
    const int aCount = aRed->mBitsChangedCount;
    aRed->StretchBlt(aSrc.get(), TRectangle<int>(0, 0, 12, 5), TRectangle<int>(0, 0, 12, 5),
                     TRectangle<int>(0, 0, 12, 5), Color(255, 0, 0), 0, true);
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
        aDest->StretchBlt(aSrc.get(), TRectangle<int>(0, 0, 8, 2), TRectangle<int>(2, 1, 4, 1),
                          TRectangle<int>(0, 0, 8, 2), Color::White, 0, true);
        // Columns 2, 2, 3, 3, then 4 and 5 held at 3; both rows sample row 1.
        const uint32_t aRow[8] = {7, 7, 8, 8, 8, 8, 8, 8};
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 8; x++)
                EXPECT_EQ(PixelAt(*aDest, x, y), WhiteOver(0xFF000000, 0xFF000000 | aRow[x]))
                    << x << ", " << y;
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
            aDest->StretchBlt(aSrc.get(), TRectangle<int>(0, 0, 3, 2), TRectangle<int>(0, 0, 3, 2),
                              TRectangle<int>(0, 0, 3, 2), aColor, 1, false);
            for (int i = 0; i < 6; i++)
            {
                auto aMinusOne = [](uint32_t c) { return c == 0 ? 0 : c - 1; };
                EXPECT_EQ(PixelsOf(*aDest)[i], Argb(255, aMinusOne(ChR(aBits[i])), aMinusOne(ChG(aBits[i])),
                                                    aMinusOne(ChB(aBits[i]))))
                    << i;
            }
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
        const double d0 = i * 0.1 + 1.0, d1 = d0 + 0.1;
        const double aWeight = std::trunc(d0) == std::trunc(d1) ? std::trunc(257 * 0.1)
                                                                : std::trunc((std::trunc(d1) - d0) * 257);
        AddWeighted(aSums, aRow[i], aWeight * 256);
    }
    EXPECT_EQ(PixelAt(*aDest, 0, 0), SlowOut(0xFF000000, aSums));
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
        const double aStepX = 2.0 / 6, aStepY = 1.0 / 3;
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 7; c++)
            {
                const double sx = c * aStepX + 2, sy = r * aStepY;
                const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
                const double wx = std::trunc((1.0 - (sx - x0)) * 257),
                             wy = std::trunc((1.0 - (sy - y0)) * 256);
                const int x1 = std::min(x0 + 1, 4), y1 = std::min(y0 + 1, 1);
                double aSums[4] = {};
                for (auto [aRowIndex, aRowWeight] : {std::pair{y0, wy}, std::pair{y1, 256 - wy}})
                {
                    AddWeighted(aSums, aBits[(1 + aRowIndex) * 5 + x0], wx * aRowWeight);
                    AddWeighted(aSums, aBits[(1 + aRowIndex) * 5 + x1], (257 - wx) * aRowWeight);
                }
                const int i = (1 + r) * 8 + 1 + c;
                EXPECT_EQ(PixelsOf(*aDest)[i], SlowOut(aBackground[i], aSums)) << c << ", " << r;
            }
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
        for (MemoryImage* aDest : {aFromFull.get(), aFromPalette.get()})
            aDest->StretchBlt(aDest == aFromFull.get() ? aFull.get() : aPalettised.get(), aDestRect,
                              TRectangle<int>(3, 1, 35, 27), TRectangle<int>(1, 1, 26, 27), Color::White, 0,
                              false);
        EXPECT_EQ(PixelsOf(*aFromFull), PixelsOf(*aFromPalette));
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
    aDest->SlowStretchBlt(aSrc.get(), TRectangle<int>(1, 1, 3, 3), TRectangle<double>(-10, 0, 5, 5),
                          Color::White, 0);
    EXPECT_TRUE(aCatcher.Saw("d <= aNewHorzPixelsEnd"));
    aCatcher.Clear();
    aDest->SlowStretchBlt(aSrc.get(), TRectangle<int>(1, 1, 3, 3), TRectangle<double>(0, -10, 5, 5),
                          Color::White, 0);
    EXPECT_TRUE(aCatcher.Saw("d1 <= aNewPixelsEnd") || aCatcher.Saw("d2 <= aNewPixelsEnd"));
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
    EXPECT_NE(PixelsOf(*aDest), std::vector<uint32_t>(144, 0x80102030));
}
