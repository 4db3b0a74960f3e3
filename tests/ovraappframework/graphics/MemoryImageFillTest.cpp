/*
 * Tests an image's FillRect, ClearRect, DrawLine, DrawLineAA and FillScanLinesWithCoverage by
 * rebuilding each expected pixel from written-out formulas. OverBlend is the weighted over-blend
 * shared by fills, straight lines, anti-aliased plots and coverage. LineBlend and AdditiveBlend
 * model sloped plain lines in normal and additive mode, and both always make the pixel opaque.
 * Cases with a hand-worked mAnchor first check the formula against that number, then check the
 * image against the formula. LINE_0_0_10_3 is the reference Bresenham pixel set, reused transposed
 * and mirrored.
 */
#include "ImageTestUtil.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Each of these extracts one 8-bit channel from an ARGB word; Pack is their inverse.
int A(uint32_t thePixel)
{
    return thePixel >> 24;
}
int R(uint32_t thePixel)
{
    return (thePixel >> 16) & 0xFF;
}
int G(uint32_t thePixel)
{
    return (thePixel >> 8) & 0xFF;
}
int B(uint32_t thePixel)
{
    return thePixel & 0xFF;
}
uint32_t Pack(int theAlpha, int theRed, int theGreen, int theBlue)
{
    // Alpha is cast before shifting so that 255 << 24 does not overflow int; the other channels
    // must already be 0 to 255.
    return (static_cast<uint32_t>(theAlpha) << 24) | (theRed << 16) | (theGreen << 8) | theBlue;
}

// The three blends, written out from their definitions as the expected values.
uint32_t OverBlend(uint32_t theDest, const Color& theColor, int theWeight)
{
    // The weight covers the part the destination leaves uncovered. Destination alpha 0x80 under
    // weight 200 gives 127 * 200 / 255 + 128 = 227.
    const int anAlpha = (255 - A(theDest)) * theWeight / 255 + A(theDest);
    // This happens only when both the destination alpha and the weight are 0. The pixel is then
    // returned as it was, without dividing by zero.
    if (anAlpha == 0)
        return theDest;
    // The colour's share is rescaled by the new alpha. Onto transparent black with weight 128 it
    // is 128 * 255 / 128 = 255, so red 255 becomes 255 * 255 / 256 = 254, matching the 0x80FE7F00
    // anchor.
    const int w = theWeight * 255 / anAlpha;
    return Pack(anAlpha, (theColor.mRed * w + R(theDest) * (256 - w)) / 256,
                (theColor.mGreen * w + G(theDest) * (256 - w)) / 256,
                (theColor.mBlue * w + B(theDest) * (256 - w)) / 256);
}

uint32_t LineBlend(uint32_t theDest, const Color& theColor)
{
    const int a = theColor.mAlpha;
    // Even opaque colours lose a little: white gives (255 * 255 + 127) / 256 = 254, the 0xFFFEFEFE
    // anchor.
    if (a == 255)
        return Pack(255, (theColor.mRed * 255 + 127) / 256, (theColor.mGreen * 255 + 127) / 256,
                    (theColor.mBlue * 255 + 127) / 256);
    // The colour is premultiplied with rounding and then scaled by 255/256. Red 255 at alpha 128
    // gives (255 * 128 + 128) / 256 = 128, then (128 * 255 + 127) / 256 = 127. With alpha 0 each
    // destination channel comes back unchanged.
    auto aChannel = [a](int theDestValue, int theColorValue)
    { return (theDestValue * (256 - a) + 127) / 256 + (((theColorValue * a + 128) / 256) * 255 + 127) / 256; };
    return Pack(255, aChannel(R(theDest), theColor.mRed), aChannel(G(theDest), theColor.mGreen),
                aChannel(B(theDest), theColor.mBlue));
}

uint32_t AdditiveBlend(uint32_t theDest, const Color& theColor)
{
    // Adds the colour premultiplied by alpha / 255 and saturates. Red 0x40 plus 100 * 128 / 255 =
    // 50 gives 0x72, the additive anchor.
    auto aChannel = [&](int theDestValue, int theColorValue)
    { return std::min(255, theDestValue + theColorValue * theColor.mAlpha / 255); };
    return Pack(255, aChannel(R(theDest), theColor.mRed), aChannel(G(theDest), theColor.mGreen),
                aChannel(B(theDest), theColor.mBlue));
}

// The pixels of the line from (0, 0) to (10, 3).
const std::vector<std::pair<int, int>> LINE_0_0_10_3 = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1},
                                                       {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}};
} // namespace

// Normal and additive modes must fill alike. Only column 1 of a 3 x 2 image is filled, and its
// neighbours must keep the background.
TEST(MemoryImageFillTest, FillRectBlendsOver)
{
    struct Case
    {
        const char* mName;
        uint32_t mDest;
        Color mColor;
        uint32_t mAnchor; // worked out by hand where given
    };
    const Case aCases[] = {
        {"opaque onto transparent is exact", 0x00000000, Color(12, 34, 56), 0xFF0C2238},
        {"opaque replaces a translucent pixel", 0x80FF00FF, Color(1, 2, 3), 0xFF010203},
        {"half onto transparent black", 0x00000000, Color(255, 128, 0, 128), 0x80FE7F00},
        {"nothing onto a transparent pixel", 0x00123456, Color(255, 255, 255, 0), 0x00123456},
        {"nothing onto an opaque pixel", 0xFF123456, Color(255, 255, 255, 0), 0xFF123456},
        {"translucent onto opaque", 0xFF204060, Color(200, 100, 50, 100), 0},
        {"translucent onto translucent", 0x80FF00FF, Color(0, 255, 0, 200), 0},
        {"nearly transparent onto nearly transparent", 0x01FFFFFF, Color(0, 0, 0, 1), 0},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        // Opaque colours are stored as they are.
        const uint32_t anExpected =
            aCase.mColor.mAlpha == 255 ? static_cast<uint32_t>(aCase.mColor.ToInt())
                                       : OverBlend(aCase.mDest, aCase.mColor, aCase.mColor.mAlpha);
        // 0 marks a case without a hand-worked value, so only the image is compared with the
        // formula.
        if (aCase.mAnchor != 0)
        {
            EXPECT_EQ(anExpected, aCase.mAnchor);
        }
        for (int aMode : {DrawMode_Normal, DrawMode_Additive})
        {
            auto anImage = MakeImage(3, 2, aCase.mDest);
            anImage->FillRect(TRectangle<int>(1, 0, 1, 2), aCase.mColor, aMode);
            EXPECT_EQ(PixelAt(*anImage, 1, 0), anExpected) << "mode " << aMode;
            EXPECT_EQ(PixelAt(*anImage, 1, 1), anExpected);
            EXPECT_EQ(PixelAt(*anImage, 0, 0), aCase.mDest);
            EXPECT_EQ(PixelAt(*anImage, 2, 1), aCase.mDest);
        }
    }
}

// ClearRect writes 0 over the 2 x 1 rectangle at (1, 1) and counts one change for the whole call.
TEST(MemoryImageFillTest, ClearRectMakesTransparentBlack)
{
    auto anImage = MakeImage(3, 3, 0xFF808080);
    const int aCount = anImage->mBitsChangedCount;
    anImage->ClearRect(TRectangle<int>(1, 1, 2, 1));
    EXPECT_EQ(PixelsNot(*anImage, 0xFF808080), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}}));
    EXPECT_EQ(PixelAt(*anImage, 1, 1), 0u);
    EXPECT_EQ(anImage->mBitsChangedCount, aCount + 1);
}

TEST(MemoryImageFillTest, LinesFollowBresenham)
{
    struct Case
    {
        const char* mName;
        double x1, y1, x2, y2;
        std::vector<std::pair<int, int>> mPixels;
    };
    // Swapping x and y gives the steep line and flipping y gives the falling one, so all three
    // cases share one pixel pattern.
    std::vector<std::pair<int, int>> aSteep, aFalling;
    for (auto [x, y] : LINE_0_0_10_3)
    {
        aSteep.push_back({y, x});
        aFalling.push_back({x, 3 - y});
    }
    // The fractional cases' pixels match dropping each fraction: 5.7 to 2.2 at 3.9 covers x 2 to 5
    // on row 3, drawn in either direction.
    const Case aCases[] = {
        {"shallow", 0, 0, 10, 3, LINE_0_0_10_3},
        {"shallow, drawn backwards", 10, 3, 0, 0, LINE_0_0_10_3},
        {"steep", 0, 0, 3, 10, aSteep},
        {"falling", 0, 3, 10, 0, aFalling},
        {"horizontal, backwards, fractional", 5.7, 3.9, 2.2, 3.9, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"vertical, fractional", 4.6, 7.9, 4.6, 1.2, {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        for (int aMode : {DrawMode_Normal, DrawMode_Additive})
        {
            // The background is opaque black, so any pixel that differs is one the line drew.
            auto anImage = MakeImage(12, 12, 0xFF000000);
            anImage->DrawLine(aCase.x1, aCase.y1, aCase.x2, aCase.y2, Color(255, 255, 255), aMode);
            const std::set<std::pair<int, int>> anExpected(aCase.mPixels.begin(), aCase.mPixels.end());
            EXPECT_EQ(PixelsNot(*anImage, 0xFF000000), anExpected) << "mode " << aMode;
        }
    }
}

TEST(MemoryImageFillTest, LineBlends)
{
    struct Case
    {
        const char* mName;
        uint32_t mDest;
        Color mColor;
        int mMode;
        uint32_t mAnchor;
    };
    const Case aCases[] = {
        {"opaque white writes 254", 0x00000000, Color(255, 255, 255), DrawMode_Normal, 0xFFFEFEFE},
        {"opaque colour", 0x80102030, Color(10, 128, 200), DrawMode_Normal, 0},
        {"translucent onto transparent becomes opaque", 0x00000000, Color(255, 0, 0, 128), DrawMode_Normal,
         0xFF7F0000},
        {"translucent onto colour", 0x40FF8040, Color(20, 200, 90, 77), DrawMode_Normal, 0},
        {"alpha 0 still makes opaque", 0x00204060, Color(255, 255, 255, 0), DrawMode_Normal, 0xFF204060},
        {"additive", 0x10405060, Color(100, 200, 40, 128), DrawMode_Additive, 0xFF72B474},
        {"additive saturates", 0xFFF0F0F0, Color(255, 255, 255), DrawMode_Additive, 0xFFFFFFFF},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        const uint32_t anExpected = aCase.mMode == DrawMode_Additive ? AdditiveBlend(aCase.mDest, aCase.mColor)
                                                                      : LineBlend(aCase.mDest, aCase.mColor);
        if (aCase.mAnchor != 0)
        {
            EXPECT_EQ(anExpected, aCase.mAnchor);
        }
        // A 12 x 4 image holds the whole reference line, and (11, 0) lies off it, so it must keep
        // the background.
        auto anImage = MakeImage(12, 4, aCase.mDest);
        anImage->DrawLine(0, 0, 10, 3, aCase.mColor, aCase.mMode);
        for (auto [x, y] : LINE_0_0_10_3)
            EXPECT_EQ(PixelAt(*anImage, x, y), anExpected) << x << ", " << y;
        EXPECT_EQ(PixelAt(*anImage, 11, 0), aCase.mDest);
    }
}

TEST(MemoryImageFillTest, StraightLinesAreNormalFillsInEveryMode)
{
    const Color aColor(200, 100, 0, 100);
    // Horizontal and vertical lines, plain or anti-aliased, take the fill path in modes 0, 1 and
    // even 7. Each pixel is over-blended with the colour's alpha of 100, and the 6 + 3 pixels of
    // the two lines are the only ones that change.
    for (int aMode : {0, 1, 7})
    {
        auto anImage = MakeImage(8, 8, 0xFF204060);
        anImage->DrawLine(1, 2, 6, 2, aColor, aMode);
        anImage->DrawLineAA(3, 4, 3, 6, aColor, aMode);
        EXPECT_EQ(PixelAt(*anImage, 1, 2), OverBlend(0xFF204060, aColor, 100)) << "mode " << aMode;
        EXPECT_EQ(PixelAt(*anImage, 3, 6), OverBlend(0xFF204060, aColor, 100));
        EXPECT_EQ(PixelsNot(*anImage, 0xFF204060).size(), 6u + 3u);
    }
}

TEST(MemoryImageFillTest, LinesOfOtherModesDrawNothingButCountAChange)
{
    struct Case
    {
        bool mAntiAliased;
        int mMode;
    };
    // An anti-aliased additive line and any line in mode 5 draw nothing, but still raise
    // mBitsChangedCount by exactly one.
    for (Case aCase : {Case{true, DrawMode_Additive}, Case{true, 5}, Case{false, 5}})
    {
        auto anImage = MakeImage(8, 8, 0xFF204060);
        const int aCount = anImage->mBitsChangedCount;
        if (aCase.mAntiAliased)
            anImage->DrawLineAA(0, 0, 7, 3, Color(255, 255, 255), aCase.mMode);
        else
            anImage->DrawLine(0, 0, 7, 3, Color(255, 255, 255), aCase.mMode);
        EXPECT_TRUE(PixelsNot(*anImage, 0xFF204060).empty());
        EXPECT_EQ(anImage->mBitsChangedCount, aCount + 1);
    }
}

TEST(MemoryImageFillTest, AntiAliasedLineWeights)
{
    struct Plot
    {
        int x, y, mWeight;
    };
    struct Case
    {
        const char* mName;
        int mWidth, mHeight;
        double x1, y1, x2, y2;
        Color mColor;
        std::vector<Plot> mPlots; // in drawing order, weights before the colour's alpha
    };
    // From (0, 0) to (4, 2) each inner step plots the pixel on the line and the one below it, with
    // weights summing to 255 (127 and 128 at x = 1). The ends are plotted alone.
    const std::vector<Plot> aShallow = {{0, 0, 255}, {1, 0, 127}, {1, 1, 128}, {2, 1, 255},
                                        {2, 2, 0},   {3, 1, 127}, {3, 2, 128}, {4, 2, 127}};
    const Case aCases[] = {
        {"integer end points", 6, 4, 0, 0, 4, 2, Color(255, 255, 255), aShallow},
        {"drawn upwards", 6, 4, 4, 2, 0, 0, Color(255, 255, 255), aShallow},
        {"translucent", 6, 4, 0, 0, 4, 2, Color(255, 0, 0, 127), aShallow},
        {"steep",
         4,
         6,
         0,
         0,
         2,
         4,
         Color(255, 255, 255),
         {{0, 0, 255}, {0, 1, 127}, {1, 1, 128}, {1, 2, 255}, {2, 2, 0}, {1, 3, 127}, {2, 3, 128}, {2, 4, 127}}},
        {"leftwards",
         6,
         4,
         4,
         0,
         0,
         2,
         Color(0, 255, 0),
         {{4, 0, 255}, {3, 0, 127}, {3, 1, 128}, {2, 1, 255}, {2, 2, 0}, {1, 1, 127}, {1, 2, 128}, {0, 2, 127}}},
        {"fractional start",
         6,
         4,
         0.5,
         0.5,
         4.5,
         2.5,
         Color(255, 255, 255),
         {{0, 0, 191}, {1, 0, 63}, {1, 1, 192}, {2, 1, 191}, {2, 2, 64}, {3, 1, 63}, {3, 2, 192}, {4, 2, 63}}},
        {"both ends in one pixel", 3, 3, 1.2, 1.3, 1.7, 1.8, Color(255, 255, 255), {{1, 1, 240}, {1, 1, 240}}},
        {"neighbours below the image are skipped",
         5,
         1,
         0,
         0.2,
         4,
         0.9,
         Color(255, 255, 255),
         {{0, 0, 255}, {1, 0, 211}, {2, 0, 166}, {3, 0, 121}, {4, 0, 121}}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        std::vector<uint32_t> anExpected(aCase.mWidth * aCase.mHeight, 0);
        for (const Plot& aPlot : aCase.mPlots)
        {
            int aWeight = aPlot.mWeight;
            // The colour's alpha scales every weight by (alpha + 1) / 256, so alpha 127 turns 255
            // into 127; opaque colours use the weights as listed.
            if (aCase.mColor.mAlpha < 255)
                aWeight = aWeight * (aCase.mColor.mAlpha + 1) / 256;
            uint32_t& aPixel = anExpected[aPlot.y * aCase.mWidth + aPlot.x];
            // Plots are applied in order onto the running value, so a pixel plotted twice, as in
            // the one-pixel line, blends twice. A weight of 0 onto a transparent pixel leaves it
            // as it was.
            aPixel = OverBlend(aPixel, aCase.mColor, aWeight);
        }

        AssertCatcher aCatcher;
        auto anImage = MakeImage(aCase.mWidth, aCase.mHeight, 0);
        anImage->DrawLineAA(aCase.x1, aCase.y1, aCase.x2, aCase.y2, aCase.mColor, DrawMode_Normal);
        EXPECT_EQ(PixelsOf(*anImage), anExpected);
        // Plots that would land outside the image, like the row below in the one-row case, must be
        // skipped without being written or raising a report.
        EXPECT_TRUE(aCatcher.Records().empty()) << "nothing written past the pixels";
    }
}

TEST(MemoryImageFillTest, CoverageWeightsTheColour)
{
    // A 3 x 2 map placed at (1, 1); the spans reach past it on both sides.
    const uint8_t aCoverage[] = {0, 255, 128, 63, 0, 255};
    for (const Color& aColor : {Color(255, 255, 255), Color(10, 200, 30, 128)})
    {
        SCOPED_TRACE(aColor.mAlpha);
        auto anImage = MakeImage(6, 4, 0xFF404040);
        Span aSpans[] = {{1, 0, 6}, {2, 1, 3}, {3, 0, 6}};
        // The expectation is an over-blend even though DrawMode_Additive is passed, and only the 3
        // x 2 map area may change although the spans reach beyond it.
        anImage->FillScanLinesWithCoverage(aSpans, 3, aColor, DrawMode_Additive, aCoverage, 1, 1, 3, 2);

        std::vector<uint32_t> anExpected(24, 0xFF404040);
        for (int aRow = 0; aRow < 2; aRow++)
            for (int aCol = 0; aCol < 3; aCol++)
            {
                // Coverage 255 at alpha 255 gives weight 255. Coverage 128 at alpha 128 gives 129
                // * 128 / 256 = 64. Coverage 0 gives 0 at either alpha, and that pixel is skipped.
                const int aWeight = (aCoverage[aRow * 3 + aCol] + 1) * aColor.mAlpha / 256;
                uint32_t& aPixel = anExpected[(aRow + 1) * 6 + aCol + 1];
                if (aWeight > 0)
                    aPixel = OverBlend(aPixel, aColor, aWeight);
            }
        EXPECT_EQ(PixelsOf(*anImage), anExpected);
        // Coverage 0 under full alpha weighs (1 x 255) / 256 = 0: the pixel stays.
        EXPECT_EQ(PixelAt(*anImage, 1, 1), 0xFF404040u);
        if (aColor.mAlpha == 255)
        {
            EXPECT_EQ(PixelAt(*anImage, 2, 1), OverBlend(0xFF404040, aColor, 255));
        }
    }
}

TEST(MemoryImageFillTest, ChannelsOutsideTheirRangeAreReportedAndClamped)
{
    AssertCatcher aCatcher;
    auto anImage = MakeImage(4, 4, 0xFF101010);
    anImage->FillRect(TRectangle<int>(0, 0, 1, 1), Color(300, -5, 128, 999), DrawMode_Normal);
    // The channels clamp to (255, 0, 128, 255), which is opaque and so stored directly as
    // 0xFFFF0080.
    EXPECT_EQ(PixelAt(*anImage, 0, 0), 0xFFFF0080u);
    EXPECT_TRUE(aCatcher.Saw("(theColor.mRed >= 0) && (theColor.mRed <= 255)"));
    EXPECT_TRUE(aCatcher.Saw("(theColor.mGreen >= 0) && (theColor.mGreen <= 255)"));
    EXPECT_TRUE(aCatcher.Saw("(theColor.mAlpha >= 0) && (theColor.mAlpha <= 255)"));
    EXPECT_FALSE(aCatcher.Saw("(theColor.mBlue >= 0) && (theColor.mBlue <= 255)"));

    aCatcher.Clear();
    anImage->DrawLine(0, 1, 3, 3, Color(400, 400, -400, 400), DrawMode_Additive);
    // Clamped to (255, 255, 0, 255) and added to 0x10 channels, red and green saturate while blue
    // adds 0. All four channels are reported.
    EXPECT_EQ(PixelAt(*anImage, 0, 1), 0xFFFFFF10u);
    EXPECT_EQ(aCatcher.Records().size(), 4u);

    aCatcher.Clear();
    anImage->DrawLineAA(0, 1, 3, 3, Color(0, 0, 0, -1), DrawMode_Normal);
    // The channel check reports even for null spans and a zero count, so the two calls give one
    // record each.
    anImage->FillScanLinesWithCoverage(nullptr, 0, Color(0, 0, 256, 0), DrawMode_Normal, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(aCatcher.Records().size(), 2u);
}
