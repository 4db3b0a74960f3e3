/*
 * Tests MemoryImage's rotated, fractional, matrix and textured-triangle blits against results
 * worked out here in the test itself. CalcRotatedDestRect boxes are compared with rectangles
 * traced by hand. Pixel results are recomputed with RotatedSample on taps gathered by TapsAt,
 * either at a few chosen positions or by ReferenceRotate, which walks the whole turned box in row
 * order. Matrix and triangle blits are compared with the same quad or triangles drawn straight
 * through SWTri_DrawTriangleStrip into a second image; this needs the filler table that
 * RasterizedBltTest sets up once. Most cases run both a 32-bit and a palettised source, and
 * palettised sources must stay without 32-bit bits.
 */
#include "BlitTestUtil.h"
#include "RecordingImage.h"

#include "ovraappframework/foundation/OvraMatrix.h"
#include "ovraappframework/swtri/SWTriStrip.inl"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Angles are in radians: PI / 2 is the quarter turn of the cases below.
const double PI = 3.14159265358979323846;
// Larger than every destination and every box it is used with here, so it never cuts anything.
const TRectangle<int> WIDE_CLIP(0, 0, 1000, 1000);

// The taps of source pixel (x, y) and its right and lower neighbours.
void TapsAt(const std::vector<uint32_t>& theBits, int theWidth, int x, int y, uint32_t theTaps[4])
{
    // Row-major index; the caller keeps x + 1 < theWidth and y + 1 inside the rows, because
    // operator[] checks nothing. The order is top-left, top-right, bottom-left, bottom-right, the
    // order RotatedSample takes.
    theTaps[0] = theBits[y * theWidth + x];
    theTaps[1] = theBits[y * theWidth + x + 1];
    theTaps[2] = theBits[(y + 1) * theWidth + x];
    theTaps[3] = theBits[(y + 1) * theWidth + x + 1];
}

// The whole rotated blit, pixel by pixel in row order: the 16.16 steps, the span limits
// that keep every tap inside the W x H rectangle, and the sample formula.
void ReferenceRotate(std::vector<uint32_t>& theDest, int theDestWidth, const std::vector<uint32_t>& theSource,
                     int theSourceWidth, const TRectangle<int>& theSrcRect, float theX, float theY,
                     const TRectangle<int>& theClip, const Color& theColor, int theMode, double theRot,
                     float theCx, float theCy)
{
    TRectangle<double> aBox;
    // A false result (box empty or outside the clip) leaves theDest untouched.
    if (!MemoryImage::CalcRotatedDestRect(theX, theY, theSrcRect, theClip, theRot, aBox, theCx, theCy))
        return;
    // Per-pixel steps of u and v along a destination row in 16.16, truncated toward zero; angle 0
    // gives cu = 65536 and sv = 0.
    const int64_t cu = static_cast<int64_t>(std::cos(theRot) * 65536),
                  sv = static_cast<int64_t>(std::sin(theRot) * 65536);
    // Kept as int64_t so that W * 65536 in the span limits cannot overflow.
    const int64_t W = theSrcRect.mWidth, H = theSrcRect.mHeight;
    // Every row starts at the same truncated left column of the box.
    const int x0 = static_cast<int>(aBox.mX);
    // An int compared with a double: a box 4.5 high walks rows 0 to 4.
    for (int j = 0; j < aBox.mHeight; j++)
    {
        const int y = static_cast<int>(aBox.mY) + j;
        // The destination pixel relative to the turn centre, which sits at (theX + theCx, theY +
        // theCy).
        const float dx = x0 - theCx - theX, dy = y - theCy - theY;
        // The inverse turn plus the centre gives the source position of the row's first pixel. At
        // angle 0 with theX = 6 and theCx = 3, u0 = (x0 - 9 + 3) * 65536, so destination column x0
        // reads source column x0 - 6.
        const int64_t u0 =
            static_cast<int64_t>((dx * std::cos(theRot) - dy * std::sin(theRot) + theCx) * 65536);
        const int64_t v0 =
            static_cast<int64_t>((dy * std::cos(theRot) + dx * std::sin(theRot) + theCy) * 65536);
        // i runs from 0 to floor(width - 1) inclusive.
        for (int64_t i = 0; i <= static_cast<int64_t>(aBox.mWidth - 1.0); i++)
        {
            // u and v are stepped from the row start, not recomputed per pixel, so the rounding is
            // that of a stepped walk.
            const int64_t u = u0 + i * cu, v = v0 + i * sv;
            // Inside the spans of the limits, which are a little narrower than "all taps inside".
            const bool isInsideU =
                cu > 0
                    ? (i >= (0x10000 - u0) / cu && i <= (W * 65536 - 0x17FFF - u0) / cu && (u0 >> 16) < W - 1)
                : cu < 0
                    ? ((u0 >> 16) >= 0 && i >= (W * 65536 - 0x27FFF - u0) / cu && i <= (0x7FFF - u0) / cu)
                    : (u0 >= 0 && u0 < (W - 1) * 65536);
            const bool isInsideV =
                sv > 0
                    ? (i >= (0x10000 - v0) / sv && i <= (H * 65536 - 0x17FFF - v0) / sv && (v0 >> 16) < H - 1)
                : sv < 0 ? ((v0 >> 16) >= 0 && i >= (H * 65536 - 0x27FFF - v0) / sv && i <= -v0 / sv)
                         : (v0 >= 0 && v0 < (H - 1) * 65536);
            // A skipped pixel keeps its destination value.
            if (!isInsideU || !isInsideV)
                continue;
            // The 16.16 position is relative to the source rectangle; adding its origin gives
            // image coordinates.
            const int xi = static_cast<int>(u >> 16) + theSrcRect.mX,
                      yi = static_cast<int>(v >> 16) + theSrcRect.mY;
            uint32_t aTaps[4];
            TapsAt(theSource, theSourceWidth, xi, yi, aTaps);
            // Written in place: when theDest and theSource are one vector, later samples read the
            // values stored by earlier ones.
            uint32_t& aPixel = theDest[static_cast<size_t>(y) * theDestWidth + x0 + i];
            // The sample blends over the current destination pixel, so its value matters.
            aPixel = RotatedSample(aPixel, aTaps, u, v, theColor, theMode);
        }
    }
}

// One CalcRotatedDestRect input with its expected result; mBox is only checked when mResult is
// true.
struct BoxCase
{
    const char* mName;
    float mX, mY;
    TRectangle<int> mSrc;
    TRectangle<int> mClip;
    double mRot;
    float mCenterX, mCenterY;
    bool mResult;
    TRectangle<double> mBox;
};
} // namespace

// The turn sends a point (px, py) relative to the centre to (px cos + py sin, py cos - px sin),
// and the box bounds the four turned corners.
TEST(MemoryImageRotateTest, CalcRotatedDestRectBoxesTheTurnedCorners)
{
    // The diagonal of the 10 x 10 square. Turned an eighth about (0, 0), its corners span x 0..r2
    // and y -r2/2..r2/2, and the clip keeps y >= 0, giving width r2 and height r2/2.
    const double r2 = 10 * std::sqrt(2.0);
    // Quarter turn: the centre is (14, 23) and the corners (-4..4, -3..3) go to x -3..3 and y
    // -4..4, hence (11, 19, 6, 8); the source origin (2, 2) does not move the box. Half turn about
    // the middle returns the same box, and x = 200 lies past the 100-wide clip.
    const BoxCase aCases[] = {
        {"angle 0", 10.5f, 20, {0, 0, 8, 6}, WIDE_CLIP, 0, 0, 0, true, {10.5, 20, 8, 6}},
        {"quarter turn about (4, 3)", 10, 20, {2, 2, 8, 6}, WIDE_CLIP, PI / 2, 4, 3, true, {11, 19, 6, 8}},
        {"eighth turn about the corner, cut by the clip",
         0,
         0,
         {0, 0, 10, 10},
         {0, 0, 100, 100},
         PI / 4,
         0,
         0,
         true,
         {0, 0, r2, r2 / 2}},
        {"half turn about the centre", 5, 5, {0, 0, 4, 2}, WIDE_CLIP, PI, 2, 1, true, {5, 5, 4, 2}},
        {"outside the clip", 200, 5, {0, 0, 4, 2}, {0, 0, 100, 100}, 0.3, 0, 0, false, {}},
    };
    for (const BoxCase& aCase : aCases)
    {
        TRectangle<double> aBox;
        EXPECT_EQ(MemoryImage::CalcRotatedDestRect(aCase.mX, aCase.mY, aCase.mSrc, aCase.mClip, aCase.mRot,
                                                   aBox, aCase.mCenterX, aCase.mCenterY),
                  aCase.mResult)
            << aCase.mName;
        // On false the box contents are not specified, so they are not compared.
        if (!aCase.mResult)
            continue;
        // The tolerance absorbs the trig rounding at PI / 2 and PI / 4.
        EXPECT_NEAR(aBox.mX, aCase.mBox.mX, 1e-4) << aCase.mName;
        EXPECT_NEAR(aBox.mY, aCase.mBox.mY, 1e-4) << aCase.mName;
        EXPECT_NEAR(aBox.mWidth, aCase.mBox.mWidth, 1e-4) << aCase.mName;
        EXPECT_NEAR(aBox.mHeight, aCase.mBox.mHeight, 1e-4) << aCase.mName;
    }
}

// At angle 0 and an integral position the taps need a right and a lower neighbour and
// the rising span starts at 1.0: columns 1 to W - 2 and rows 0 to H - 2 are drawn, each
// pixel its own source pixel with the weight (65535 x 65535) / 65536.
TEST(MemoryImageRotateTest, AngleZeroAtIntegralPositionLeavesOutEdgeColumnsAndLastRow)
{
    const int W = 7, H = 5;
    const std::vector<uint32_t> aSource = RandomPixels(1, W * H, 255);
    // At angle 0 with centre (3, 2), BltF and BltRotated must give the same pixels from either
    // kind of source.
    for (bool isPalettised : {false, true})
        for (bool isRotated : {false, true})
        {
            auto aSrc = isPalettised ? MakePalettised(W, H, aSource) : MakeImage(W, H, aSource);
            // A transparent black destination makes every drawn pixel differ from 0.
            auto aDest = MakeImage(20, 20, 0x00000000);
            if (isRotated)
                aDest->BltRotated(aSrc.get(), 6, 9, TRectangle<int>(0, 0, W, H), WIDE_CLIP, Color::White, 0,
                                  0.0, 3.0f, 2.0f);
            else
                aDest->BltF(aSrc.get(), 6, 9, TRectangle<int>(0, 0, W, H), WIDE_CLIP, Color::White, 0);
            // Source columns 1..W - 2 and rows 0..H - 2 land at x 7..11 and y 9..12.
            EXPECT_EQ(PixelsNot(*aDest, 0), RectPixels(7, 9, W - 2, H - 1));
            for (int y = 0; y < H - 1; y++)
                for (int x = 1; x < W - 1; x++)
                {
                    uint32_t aTaps[4];
                    TapsAt(aSource, W, x, y, aTaps);
                    // An integral position has fraction 0 in both axes.
                    EXPECT_EQ(PixelAt(*aDest, 6 + x, 9 + y),
                              RotatedSample(0, aTaps, x * 65536, y * 65536, Color::White, 0));
                    // A = 254 > 250: stored opaque over a transparent destination.
                    EXPECT_EQ(ChA(PixelAt(*aDest, 6 + x, 9 + y)), 255u);
                }
            // The source must carry the mDrawn mark after either blit.
            EXPECT_TRUE(aSrc->mDrawn);
            // The palettised source gains no 32-bit bits, so the blit must read through its
            // palette.
            EXPECT_EQ(isPalettised, aSrc->mBits == nullptr);
        }
}

// Half-pixel positions blend four taps with the weights of fractions 0x8001; the colour,
// mode and destination alpha pick the formula.
TEST(MemoryImageRotateTest, FractionalPositionSamplesFourTapsByFormula)
{
    const int W = 8, H = 6;
    const std::vector<uint32_t> aSource = MakeSprite(11, W, H);
    struct Case
    {
        const char* mName;
        Color mColor;
        int mMode;
        // Passed to RandomPixels for the background, so the formula can be checked with the
        // destination alpha varying.
        int mDestAlpha;
    };
    const Case aCases[] = {
        {"white over alpha", Color::White, 0, -1},
        {"white over opaque", Color::White, 0, 255},
        {"tinted", Color(200, 90, 250, 160), 0, -1},
        {"additive white", Color::White, 1, -1},
        {"additive tinted", Color(200, 90, 250, 160), 1, -1},
        {"mode 2 adds", Color::White, 2, -1},
    };
    for (const Case& aCase : aCases)
    {
        auto aSrc = MakeImage(W, H, aSource);
        const std::vector<uint32_t> aBackground = RandomPixels(4, 20 * 20, aCase.mDestAlpha);
        auto aDest = MakeImage(20, 20, aBackground);
        // At 3.5, 4.5 every sample lies halfway between source pixels, i.e. at fraction 32768.
        aDest->BltF(aSrc.get(), 3.5f, 4.5f, TRectangle<int>(0, 0, W, H), WIDE_CLIP, aCase.mColor,
                    aCase.mMode);
        // Destination pixel 3 + i samples at i - 0.5: taps from column i - 1.
        int aDrawn = 0;
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 20; x++)
            {
                const int i = x - 3, j = y - 4;
                // i from 1 to W - 1 keeps the taps at columns i - 1 and i, both inside; e.g. x = 4
                // gives i = 1 and taps from columns 0 and 1.
                const bool isInside = i >= 1 && i <= W - 1 && j >= 1 && j <= H - 1;
                uint32_t anExpected = aBackground[y * 20 + x];
                if (isInside)
                {
                    uint32_t aTaps[4];
                    TapsAt(aSource, W, i - 1, j - 1, aTaps);
                    anExpected = RotatedSample(anExpected, aTaps, (i - 1) * 65536 + 32768,
                                               (j - 1) * 65536 + 32768, aCase.mColor, aCase.mMode);
                    // Counts the pixels the formula really changes.
                    aDrawn += anExpected != aBackground[y * 20 + x];
                }
                EXPECT_EQ(PixelAt(*aDest, x, y), anExpected) << aCase.mName << " at " << x << ", " << y;
            }
        // More than 10 changes keeps a case from passing by drawing nothing over a background it
        // matches.
        EXPECT_GT(aDrawn, 10) << aCase.mName;
    }
}

// Large turned blits, drawn tile by tile, against the whole blit done pixel by pixel in
// row order: every mode and colour, 32-bit and palettised sources, partial alpha over a
// destination with alpha so that a pixel drawn twice or missed would show.
TEST(MemoryImageRotateTest, TurnedBlitsMatchThePixelByPixelReference)
{
    const int W = 150, H = 110;
    const std::vector<uint32_t> aSource = MakeSprite(13, W, H);
    struct Case
    {
        double mRot;
        float mX, mY, mCx, mCy;
        Color mColor;
        int mMode;
    };
    const Case aCases[] = {
        {0.3, 40.25f, 30.5f, 60, 50, Color::White, 0},
        {2.5, 70.75f, 60.125f, 10, 90, Color::White, 0},
        {-0.7, 50, 80, 70.5f, 40.5f, Color(200, 120, 255, 180), 0},
        {PI / 2, 90, 20, 0, 0, Color::White, 1},
        {PI, 200, 160, 0, 0, Color(90, 255, 30, 250), 1},
        {1.1, 60.5f, 40, 75, 55, Color(128, 128, 128, 255), 0},
    };
    // The source rectangle starts at (7, 5), so the origin shift in the taps is exercised, and the
    // clip cuts the 260 x 240 destination.
    const TRectangle<int> aSrcRect(7, 5, W - 12, H - 9), aClip(3, 4, 250, 230);
    for (const Case& aCase : aCases)
        for (bool isPalettised : {false, true})
        {
            auto aSrc = isPalettised ? MakePalettised(W, H, aSource) : MakeImage(W, H, aSource);
            const std::vector<uint32_t> aBackground = RandomPixels(9, 260 * 240, -1);
            // The reference starts from the same background and is updated by ReferenceRotate in
            // place.
            std::vector<uint32_t> anExpected = aBackground;
            auto aDest = MakeImage(260, 240, aBackground);
            aDest->BltRotated(aSrc.get(), aCase.mX, aCase.mY, aSrcRect, aClip, aCase.mColor, aCase.mMode,
                              aCase.mRot, aCase.mCx, aCase.mCy);
            ReferenceRotate(anExpected, 260, aSource, W, aSrcRect, aCase.mX, aCase.mY, aClip, aCase.mColor,
                            aCase.mMode, aCase.mRot, aCase.mCx, aCase.mCy);
            // Any pixel drawn twice, drawn out of order or missed breaks this whole-image
            // equality.
            EXPECT_EQ(PixelsOf(*aDest), anExpected)
                << "angle " << aCase.mRot << (isPalettised ? " palettised" : "");
            size_t aChanged = 0;
            for (size_t i = 0; i < aBackground.size(); i++)
                aChanged += anExpected[i] != aBackground[i];
            // More than 500 changed pixels shows that the turned box really met the destination.
            EXPECT_GT(aChanged, 500u);
        }
}

// An image turned onto itself, white and in normal mode: each sample reads the pixels
// as the samples stored before it left them, as the pixel-by-pixel blit does.
TEST(MemoryImageRotateTest, ImageTurnedOntoItselfSeesItsOwnEarlierSamples)
{
    const int W = 90, H = 70;
    std::vector<uint32_t> anExpected = MakeSprite(21, W, H);
    auto anImage = MakeImage(W, H, anExpected);
    const TRectangle<int> aSrcRect(0, 0, W, H), aClip(0, 0, W, H);
    const std::vector<uint32_t> aBefore = anExpected;
    // Source and destination are the same image.
    anImage->BltRotated(anImage.get(), 6.5f, 3.25f, aSrcRect, aClip, Color::White, 0, 0.4, 30, 25);
    // The same vector as source and destination reproduces reading back earlier samples.
    ReferenceRotate(anExpected, W, anExpected, W, aSrcRect, 6.5f, 3.25f, aClip, Color::White, 0, 0.4, 30, 25);
    EXPECT_EQ(PixelsOf(*anImage), anExpected);
    // The blit must have changed something, or the equality would prove nothing.
    EXPECT_NE(anExpected, aBefore);
}

// Channels out of 0..255 are drawn as if clamped, in both modes; none overruns the
// saturation table.
TEST(MemoryImageRotateTest, OutOfRangeChannelsAreClamped)
{
    const std::vector<uint32_t> aSource = MakeSprite(6, 12, 10);
    auto aSrc = MakeImage(12, 10, aSource);
    for (int aMode : {0, 1})
    {
        const std::vector<uint32_t> aBackground = RandomPixels(2, 20 * 20, -1);
        auto aDest = MakeImage(20, 20, aBackground);
        auto aReference = MakeImage(20, 20, aBackground);
        // Channels 400 and 300 must act as 255 and -20 as 0; the reference passes the clamped
        // colour.
        aDest->BltRotated(aSrc.get(), 4.5f, 3.25f, TRectangle<int>(0, 0, 12, 10), WIDE_CLIP,
                          Color(400, -20, 90, 300), aMode, 0.4, 6, 5);
        aReference->BltRotated(aSrc.get(), 4.5f, 3.25f, TRectangle<int>(0, 0, 12, 10), WIDE_CLIP,
                               Color(255, 0, 90, 255), aMode, 0.4, 6, 5);
        EXPECT_EQ(PixelsOf(*aDest), PixelsOf(*aReference)) << "mode " << aMode;
        // The result must differ from the background, so the clamped draw is not empty.
        EXPECT_NE(PixelsOf(*aDest), aBackground);
    }
}

// A sample over transparent pixels changes nothing; an additive one never the alpha.
TEST(MemoryImageRotateTest, TransparentSamplesLeaveTheDestination)
{
    // White with alpha 0 everywhere.
    auto aSrc = MakeImage(6, 6, 0x00FFFFFF);
    for (int aMode : {0, 1})
    {
        const std::vector<uint32_t> aBackground = RandomPixels(8, 16 * 16, -1);
        auto aDest = MakeImage(16, 16, aBackground);
        aDest->BltRotated(aSrc.get(), 5.25f, 4.75f, TRectangle<int>(0, 0, 6, 6), WIDE_CLIP, Color::White,
                          aMode, 0.7, 3, 3);
        // In both modes every background pixel must survive exactly, its alpha included.
        EXPECT_EQ(PixelsOf(*aDest), aBackground) << "mode " << aMode;
    }
}

// Turned by a quarter, an opaque source fills the turned box but for its rim.
TEST(MemoryImageRotateTest, QuarterTurnMapsColumnsToRows)
{
    const int W = 6, H = 4;
    const std::vector<uint32_t> aSource = RandomPixels(2, W * H, 255);
    auto aSrc = MakeImage(W, H, aSource);
    auto aDest = MakeImage(20, 20, 0x00000000);
    // The centre (0, 0) sits at (5, 5).
    aDest->BltRotated(aSrc.get(), 5, 5, TRectangle<int>(0, 0, W, H), WIDE_CLIP, Color::White, 0, PI / 2, 0,
                      0);
    // A quarter turn sends (px, py) to (py, -px): the box spans x 5..9, y -1..5.
    const std::set<std::pair<int, int>> aDrawn = PixelsNot(*aDest, 0);
    ASSERT_FALSE(aDrawn.empty());
    for (const auto& [x, y] : aDrawn)
    {
        // The rim of the box is left out: x 5..8 and y 0..4 stay inside it.
        EXPECT_TRUE(x >= 5 && x < 5 + H && y >= 0 && y < 5) << x << ", " << y;
        // Destination (x, y) samples source column 5 - y and row x - 5.
        uint32_t aTaps[4];
        // Inverting (px, py) -> (py, -px) for the offset (x - 5, y - 5) gives px = 5 - y and py =
        // x - 5.
        const int u = 5 - y, v = x - 5;
        // Each drawn pixel must have all four taps inside the 6 x 4 source.
        ASSERT_TRUE(u >= 0 && u < W - 1 && v >= 0 && v < H - 1) << x << ", " << y;
        TapsAt(aSource, W, u, v, aTaps);
        EXPECT_EQ(PixelAt(*aDest, x, y),
                  RotatedSample(0, aTaps, int64_t(u) << 16, int64_t(v) << 16, Color::White, 0));
    }
}

TEST(MemoryImageRotateTest, BoxOutsideTheClipDrawsNothingAndMarksNothing)
{
    auto aSrc = MakeImage(6, 6, 0xFFFFFFFF);
    auto aDest = MakeImage(16, 16, 0xFF000000);
    // The change count before the blits, to show that neither counts a change.
    const int aCount = aDest->mBitsChangedCount;
    // The box around (43, 43) lies wholly past the 16 x 16 clip.
    aDest->BltRotated(aSrc.get(), 40, 40, TRectangle<int>(0, 0, 6, 6), TRectangle<int>(0, 0, 16, 16),
                      Color::White, 0, 0.5, 3, 3);
    // Six pixels wide at x = -10, the source ends left of the clip.
    aDest->BltF(aSrc.get(), -10, 2, TRectangle<int>(0, 0, 6, 6), TRectangle<int>(0, 0, 16, 16), Color::White,
                1);
    EXPECT_EQ(aDest->mBitsChangedCount, aCount);
    EXPECT_TRUE(PixelsNot(*aDest, 0xFF000000).empty());
    // The source is still marked drawn even though nothing reached the destination.
    EXPECT_TRUE(aSrc->mDrawn);
}

// A source rectangle reaching past the image's right and bottom is cut to it; one with
// a negative origin draws nothing.
TEST(MemoryImageRotateTest, SourceRectangleIsCutToTheImage)
{
    const std::vector<uint32_t> aSource = MakeSprite(5, 6, 5);
    for (bool isPalettised : {false, true})
    {
        auto aSrc = isPalettised ? MakePalettised(6, 5, aSource) : MakeImage(6, 5, aSource);
        auto aDest = MakeImage(24, 24, 0xFF102030);
        auto aReference = MakeImage(24, 24, 0xFF102030);
        // The 40 x 30 rectangle at (2, 1) on a 6 x 5 image is cut to 4 x 4 (6 - 2 and 5 - 1),
        // which the reference passes directly.
        aDest->BltRotated(aSrc.get(), 9.5f, 8.25f, TRectangle<int>(2, 1, 40, 30), WIDE_CLIP, Color::White, 0,
                          0.4, 2, 2);
        aReference->BltRotated(aSrc.get(), 9.5f, 8.25f, TRectangle<int>(2, 1, 4, 4), WIDE_CLIP, Color::White,
                               0, 0.4, 2, 2);
        EXPECT_EQ(PixelsOf(*aDest), PixelsOf(*aReference));
        EXPECT_FALSE(PixelsNot(*aDest, 0xFF102030).empty());

        const int aCount = aDest->mBitsChangedCount;
        // A negative x origin draws nothing and counts no change, as does a negative y origin
        // next.
        aDest->BltF(aSrc.get(), 3, 3, TRectangle<int>(-1, 0, 4, 4), WIDE_CLIP, Color::White, 0);
        aDest->BltF(aSrc.get(), 3, 3, TRectangle<int>(0, -2, 4, 4), WIDE_CLIP, Color::White, 0);
        EXPECT_EQ(aDest->mBitsChangedCount, aCount);
        EXPECT_EQ(PixelsOf(*aDest), PixelsOf(*aReference));
    }
}

// The rasterizer's filler table is filled once for the matrix and triangle tests.
class RasterizedBltTest : public ::testing::Test
{
protected:
    // gtest runs this once before the first test of the suite.
    static void SetUpTestSuite() { SWTri_AddAllDrawTriFuncs(); }
};

// The identity draws the source centred on (x, y): the quad's corners are x +- w/2 - 0.5
// and y +- h/2 - 0.5, handed to the real rasterizer.
TEST_F(RasterizedBltTest, MatrixIdentityDrawsTheSourceCentred)
{
    const int W = 6, H = 4;
    const std::vector<uint32_t> aSource = RandomPixels(3, W * 8 * H, 255);
    auto aSrc = MakeImage(W * 8, H, aSource);
    OvraMatrix3 anIdentity;
    anIdentity.LoadIdentity();
    // The second of eight 6-pixel blocks of the 48-wide source.
    const TRectangle<int> aSrcRect(W, 0, W, H);
    const TRectangle<int> aClip(0, 0, 30, 30);
    for (bool isLinear : {false, true})
    {
        auto aDest = MakeImage(30, 30, 0xFF000000);
        aDest->BltMatrix(aSrc.get(), 12, 10, anIdentity, aClip, Color::White, 0, aSrcRect, isLinear);
        EXPECT_TRUE(aSrc->mDrawn);

        auto aReference = MakeImage(30, 30, 0xFF000000);
        // Texture coordinates are fractions of the image width: 6 / 48 = 1/8 and 12 / 48 = 2/8.
        const float l = 1.0f / 8, r = 2.0f / 8;
        // 12 - 3 - 0.5 = 8.5 and 12 + 3 - 0.5 = 14.5; 10 - 2 - 0.5 = 7.5 and 10 + 2 - 0.5 = 11.5.
        const TexturedVertex aQuad[4] = {{8.5f, 7.5f, l, 0, 0xFFFFFFFF},
                                         {14.5f, 7.5f, r, 0, 0xFFFFFFFF},
                                         {8.5f, 11.5f, l, 1, 0xFFFFFFFF},
                                         {14.5f, 11.5f, r, 1, 0xFFFFFFFF}};
        // The pitch is in bytes, 30 pixels of 4, and the last flag is off, so the vertex colours
        // are not applied.
        SWTri_DrawTriangleStrip(aQuad, 4, aSrc.get(), Color::White, 0, aClip, aReference->GetBits(), 30 * 4,
                                SWTRI_FORMAT_A8R8G8B8, isLinear, false);
        EXPECT_EQ(PixelsOf(*aDest), PixelsOf(*aReference));
        if (!isLinear)
        {
            // Pixel centres inside the quad: the w x h pixels around (12, 10).
            EXPECT_EQ(PixelsNot(*aDest, 0xFF000000), RectPixels(9, 8, W, H));
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                    EXPECT_EQ(PixelAt(*aDest, 9 + x, 8 + y), aSource[y * W * 8 + W + x]) << x << ", " << y;
        }
    }
}

TEST_F(RasterizedBltTest, MatrixBlitDrawsNothingWithoutASoftwareSourceOrOutsideTheImage)
{
    // An image that is no MemoryImage: BltMatrix only marks it drawn.
    RecordingImage aForeign(8, 8);
    auto aSrc = MakeImage(8, 8, 0xFFFFFFFF);
    OvraMatrix3 anIdentity;
    anIdentity.LoadIdentity();
    auto aDest = MakeImage(20, 20, 0xFF000000);
    aDest->BltMatrix(&aForeign, 10, 10, anIdentity, TRectangle<int>(0, 0, 20, 20), Color::White, 0,
                     TRectangle<int>(0, 0, 8, 8), false);
    // A negative source origin draws nothing at all.
    aDest->BltMatrix(aSrc.get(), 10, 10, anIdentity, TRectangle<int>(0, 0, 20, 20), Color::White, 0,
                     TRectangle<int>(-2, 0, 8, 8), false);
    EXPECT_TRUE(aForeign.mDrawn);
    EXPECT_TRUE(PixelsNot(*aDest, 0xFF000000).empty());

    // Past the right and bottom: only what lies inside is drawn, centred as the cut rectangle.
    aDest->BltMatrix(aSrc.get(), 10, 10, anIdentity, TRectangle<int>(0, 0, 20, 20), Color::White, 0,
                     TRectangle<int>(4, 6, 10, 10), false);
    // Cut to 4 x 2 at (4, 6), the quad spans x 7.5..11.5 and y 8.5..10.5, which by the rule of the
    // identity test gives columns 8..11 and rows 9..10.
    EXPECT_EQ(PixelsNot(*aDest, 0xFF000000), RectPixels(8, 9, 4, 2));
}

// Each triangle is moved by (tx, ty) and drawn on its own; vertex colours are on when
// any colour is not 0; a source that is no software image gives untextured triangles.
TEST_F(RasterizedBltTest, TexturedTrianglesGoThroughTheRasterizer)
{
    const std::vector<uint32_t> aSource = MakeSprite(9, 8, 8);
    auto aSrc = MakeImage(8, 8, aSource);
    RecordingImage aForeign(8, 8);
    // Only the second triangle has a non-zero vertex colour.
    const TexturedVertex aTriangles[2][3] = {
        {{1, 1, 0, 0, 0}, {12, 2, 1, 0, 0}, {2, 11, 0, 1, 0}},
        {{3, 14, 0, 1, 0xFF00FF00}, {15, 4, 1, 0, 0}, {14, 15, 1, 1, 0}},
    };
    const TRectangle<int> aClip(0, 0, 24, 24);
    const Color aColor(255, 200, 100, 220);
    struct Case
    {
        const char* mName;
        Image* mSource;
        MemoryImage* mTexture;
    };
    // A foreign source must give the same pixels as a strip with no texture.
    const Case aCases[] = {{"textured", aSrc.get(), aSrc.get()}, {"foreign source", &aForeign, nullptr}};
    for (const Case& aCase : aCases)
        for (bool isLinear : {false, true})
        {
            auto aDest = MakeImage(24, 24, 0x80202020);
            aDest->BltTexturedTriangles(aCase.mSource, aTriangles, 2, aClip, aColor, 1, 2.5f, 3.0f, isLinear);
            EXPECT_TRUE(aCase.mSource->mDrawn);

            auto aReference = MakeImage(24, 24, 0x80202020);
            // Each triangle is drawn on its own as a three-vertex strip.
            for (int t = 0; t < 2; t++)
            {
                TexturedVertex aMoved[3];
                for (int k = 0; k < 3; k++)
                {
                    aMoved[k] = aTriangles[t][k];
                    aMoved[k].x += 2.5f;
                    aMoved[k].y += 3.0f;
                }
                // t == 1 turns the vertex colours on just for the triangle that has a non-zero
                // one.
                SWTri_DrawTriangleStrip(aMoved, 3, aCase.mTexture, aColor, 0, aClip, aReference->GetBits(),
                                        24 * 4, SWTRI_FORMAT_A8R8G8B8, isLinear, t == 1);
            }
            EXPECT_EQ(PixelsOf(*aDest), PixelsOf(*aReference)) << aCase.mName << (isLinear ? " linear" : "");
            // More than 50 changed pixels shows that both triangles drew.
            EXPECT_GT(PixelsNot(*aDest, 0x80202020).size(), 50u) << aCase.mName;
        }
}

// Only a mode forced to neither transparency nor alpha gives X8R8G8B8; opaque pixels alone are not
// enough.
TEST(MemoryImageRotateTest, RasterizerFormatIsOpaqueOnlyWhenForcedSo)
{
    auto anImage = MakeImage(2, 2, 0xFF000000);
    EXPECT_EQ(anImage->GetRasterizerFormat(), SWTRI_FORMAT_A8R8G8B8) << "opaque by scan, not forced";
    anImage->ForceTransparencyMode(false, false);
    EXPECT_EQ(anImage->GetRasterizerFormat(), SWTRI_FORMAT_X8R8G8B8);
    anImage->ForceTransparencyMode(true, false);
    EXPECT_EQ(anImage->GetRasterizerFormat(), SWTRI_FORMAT_A8R8G8B8);
    anImage->ForceTransparencyMode(false, true);
    EXPECT_EQ(anImage->GetRasterizerFormat(), SWTRI_FORMAT_A8R8G8B8);
}
