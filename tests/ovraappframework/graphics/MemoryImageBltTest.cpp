/*
 * Checks an image's Blt pixel by pixel against written-out blend formulas. Each test builds a
 * destination and a source from known pixel vectors and blits. It then replays the same source
 * rectangle through Expected, or a path-specific helper, on a copy of the background, and compares
 * whole pixel arrays. Expected chooses its formula by the tint and mode: mode 1 goes to Additive,
 * and otherwise white, grey and other colours each have their own over-blend, with white splitting
 * again on whether the destination is opaque. Further tests cover clipping at extreme coordinates,
 * an image blitted onto itself, foreign sources, unsupported modes and out-of-range channels.
 */
#include "BlitTestUtil.h"
#include "RecordingImage.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Adds each colour amount to the destination's channel and caps it at 255, while the destination
// alpha is passed through unchanged. For example, red 0xF0 plus 0x40 gives 255 rather than 0x130.
uint32_t AddClamped(uint32_t theDest, uint32_t theRed, uint32_t theGreen, uint32_t theBlue)
{
    return Argb(ChA(theDest), std::min(255u, ChR(theDest) + theRed), std::min(255u, ChG(theDest) + theGreen),
                std::min(255u, ChB(theDest) + theBlue));
}

// Expectation for mode 1. With partial alpha the source colour is first scaled by a/256, so a =
// 0x80 roughly halves it. Without partial alpha the colour is added whatever its alpha, even 0.
uint32_t Additive(uint32_t theDest, uint32_t theSrc, const Color& theColor, bool hasPartialAlpha)
{
    const uint32_t a = ChA(theSrc);
    if (theColor == Color::White)
    {
        if (!hasPartialAlpha)
            return AddClamped(theDest, ChR(theSrc), ChG(theSrc), ChB(theSrc));
        return AddClamped(theDest, ChR(theSrc) * a / 256, ChG(theSrc) * a / 256, ChB(theSrc) * a / 256);
    }
    // The tint is premultiplied by its own alpha over 255, so a tint of alpha 0 adds nothing. Tint
    // (200, 100, 255, 255) gives kg = 100, and source green 255 then adds 255 * 100 / 256 = 99.
    const uint32_t kr = theColor.mRed * theColor.mAlpha / 255, kg = theColor.mGreen * theColor.mAlpha / 255,
                   kb = theColor.mBlue * theColor.mAlpha / 255;
    if (!hasPartialAlpha)
        return AddClamped(theDest, ChR(theSrc) * kr / 256, ChG(theSrc) * kg / 256, ChB(theSrc) * kb / 256);
    // With partial alpha, the tint and the source alpha both scale the channel, hence the divisor
    // 65536 = 256 * 256.
    return AddClamped(theDest, ChR(theSrc) * kr * a / 65536, ChG(theSrc) * kg * a / 65536,
                      ChB(theSrc) * kb / 256 * a / 256);
}

// What one source pixel does to one destination pixel, by path.
uint32_t Expected(uint32_t theDest, uint32_t theSrc, const Color& theColor, int theMode, bool destIsOpaque,
                  bool srcHasPartialAlpha)
{
    // Any mode other than 1 is modelled as an over-blend; the tests that call this only pass 0 or
    // 1.
    if (theMode == 1)
        return Additive(theDest, theSrc, theColor, srcHasPartialAlpha);
    // Only white depends on the destination being opaque. Grey (equal red, green and blue) and all
    // other colours use one formula for every destination.
    if (theColor == Color::White)
        return destIsOpaque ? OpaqueOver(theDest, theSrc) : WhiteOver(theDest, theSrc);
    if (theColor.mRed == theColor.mGreen && theColor.mGreen == theColor.mBlue)
        return GreyOver(theDest, theSrc, theColor);
    return ColourOver(theDest, theSrc, theColor);
}

constexpr int SPRITE_WIDTH = 300;
constexpr int SPRITE_HEIGHT = 10;

// A destination background. mAlpha is handed to RandomPixels as the pixels' alpha, and only 255
// must make the image report neither transparency nor partial alpha.
struct DestKind
{
    const char* mName;
    int mAlpha; // -1: random alphas
};

// Pairs the label shown by SCOPED_TRACE with the tint passed to Blt.
struct ColourKind
{
    const char* mName;
    Color mColor;
};
} // namespace

// Every destination kind, colour, source storage and mode, against the formulas. The
// source sub-rectangle is drawn at an offset, so rows advance by each image's own width.
TEST(MemoryImageBltTest, BlendsEveryPathByItsFormula)
{
    const std::vector<uint32_t> aSprite = MakeSprite(17, SPRITE_WIDTH, SPRITE_HEIGHT);
    const DestKind aDests[] = {{"opaque", 255}, {"with alpha", -1}, {"transparent", 0}};
    // The labels name the Expected branch each tint is meant to reach; the last one has alpha 0,
    // so it adds nothing in mode 1.
    const ColourKind aColours[] = {{"white", Color::White},
                                   {"grey", Color(160, 160, 160, 255)},
                                   {"translucent grey", Color(255, 255, 255, 128)},
                                   {"colour", Color(250, 120, 30, 200)},
                                   {"colour of alpha 0", Color(255, 0, 0, 0)}};
    // Starts at (3, 2) and is 295 x 7. Because its left and top are inside the sprite, the index
    // arithmetic below must add mX and mY.
    const TRectangle<int> aSrcRect(3, 2, SPRITE_WIDTH - 5, SPRITE_HEIGHT - 3);
    // Drawn at (5, 3), the 295 x 7 rectangle ends at x = 300 and y = 10, inside the 307 x 14
    // destination, so nothing is clipped. Destination rows step by 307 and source rows by 300.
    const int aDestWidth = SPRITE_WIDTH + 7, aDestHeight = SPRITE_HEIGHT + 4, aX = 5, aY = 3;

    for (const DestKind& aDestKind : aDests)
        for (const ColourKind& aColour : aColours)
            for (bool isPalettised : {false, true})
                for (int aMode : {0, 1})
                {
                    SCOPED_TRACE(std::string(aDestKind.mName) + ", " + aColour.mName +
                                 (isPalettised ? ", palettised" : ", 32-bit") + ", mode " +
                                 std::to_string(aMode));
                    const std::vector<uint32_t> aBackground =
                        RandomPixels(5, static_cast<size_t>(aDestWidth) * aDestHeight, aDestKind.mAlpha);
                    auto aDest = MakeImage(aDestWidth, aDestHeight, aBackground);
                    auto aSrc = isPalettised ? MakePalettised(SPRITE_WIDTH, SPRITE_HEIGHT, aSprite)
                                             : MakeImage(SPRITE_WIDTH, SPRITE_HEIGHT, aSprite);
                    // The sprite must carry both partial and zero alphas, which is why Expected
                    // always gets srcHasPartialAlpha true here.
                    ASSERT_TRUE(aSrc->mHasAlpha && aSrc->mHasTrans);
                    // An image counts as opaque only when it reports neither transparent nor
                    // partial-alpha pixels, and that has to agree with an all-255 background.
                    const bool isOpaque = !aDest->mHasTrans && !aDest->mHasAlpha;
                    ASSERT_EQ(isOpaque, aDestKind.mAlpha == 255);

                    aDest->Blt(aSrc.get(), aX, aY, aSrcRect, aColour.mColor, aMode);

                    // The expectation is the background with only the rectangle at (aX, aY)
                    // replaced, each pixel by the formula of this path.
                    std::vector<uint32_t> anExpected = aBackground;
                    for (int y = 0; y < aSrcRect.mHeight; y++)
                        for (int x = 0; x < aSrcRect.mWidth; x++)
                        {
                            uint32_t& aPixel = anExpected[(aY + y) * aDestWidth + aX + x];
                            aPixel =
                                Expected(aPixel, aSprite[(aSrcRect.mY + y) * SPRITE_WIDTH + aSrcRect.mX + x],
                                         aColour.mColor, aMode, isOpaque, true);
                        }
                    EXPECT_EQ(PixelsOf(*aDest), anExpected);
                    // A palettised source has no 32-bit bits, so mBits being null shows the blit
                    // read the palette without converting the source.
                    EXPECT_EQ(isPalettised, aSrc->mBits == nullptr) << "a palettised source stays palettised";
                    EXPECT_TRUE(aSrc->mDrawn);
                }
}

// An image with alpha drawn onto itself a little to the right and below: each pixel
// blends the source as the pixels before it in row order left it.
TEST(MemoryImageBltTest, ImageDrawnOntoItselfSeesItsOwnEarlierPixels)
{
    const int W = 40, H = 12;
    const ColourKind aColours[] = {
        {"white", Color::White}, {"grey", Color(160, 160, 160, 200)}, {"colour", Color(250, 120, 30, 200)}};
    const int anOffsets[][2] = {{1, 0}, {3, 1}};
    for (const ColourKind& aColour : aColours)
        for (const auto& anOffset : anOffsets)
        {
            SCOPED_TRACE(std::string(aColour.mName) + " at " + std::to_string(anOffset[0]));
            // anExpected starts as the image's pixels and is rewritten in place in row order
            // below. Reading anExpected[y * W + x] therefore sees earlier rows and columns already
            // blended, as a forward overlapping blit does.
            std::vector<uint32_t> anExpected = RandomPixels(8, W * H, -1);
            auto anImage = MakeImage(W, H, anExpected);
            // The rectangle shrinks by the offset so the shifted copy ends exactly at the right
            // and bottom edges; for offset (3, 1) it is 37 x 11.
            const TRectangle<int> aSrcRect(0, 0, W - anOffset[0], H - anOffset[1]);
            anImage->Blt(anImage.get(), anOffset[0], anOffset[1], aSrcRect, aColour.mColor, 0);
            for (int y = 0; y < aSrcRect.mHeight; y++)
                for (int x = 0; x < aSrcRect.mWidth; x++)
                {
                    uint32_t& aPixel = anExpected[(y + anOffset[1]) * W + x + anOffset[0]];
                    // The destination is passed as not opaque because RandomPixels with -1 gives
                    // random alphas.
                    aPixel = Expected(aPixel, anExpected[y * W + x], aColour.mColor, 0, false, true);
                }
            EXPECT_EQ(PixelsOf(*anImage), anExpected);
        }
}

// Whatever rectangle and position reach it, a blit draws only the part of the source
// rectangle that lies inside both images, each pixel where the whole rectangle would have
// put it, and touches no memory outside either image.
TEST(MemoryImageBltTest, DrawsOnlyWhatLiesInsideBothImages)
{
    constexpr int SRC_WIDTH = 12, SRC_HEIGHT = 6, DEST_WIDTH = 20, DEST_HEIGHT = 10;
    // The cases below push start and end coordinates to the int extremes, so the blit's clipping
    // arithmetic is exercised where plain int sums would wrap.
    const int MAX = INT32_MAX, MIN = INT32_MIN;
    struct ClipCase
    {
        const char* mName;
        int mX, mY;
        TRectangle<int> mSrcRect;
    };
    // Negative size and a position exactly at x = 20 (one past the last column) both leave the
    // destination untouched.
    const ClipCase aCases[] = {
        {"inside", 2, 3, {1, 1, 5, 4}},
        {"over the right and bottom edges", 15, 7, {0, 0, SRC_WIDTH, SRC_HEIGHT}},
        {"over the left and top edges", -4, -3, {0, 0, SRC_WIDTH, SRC_HEIGHT}},
        {"source rectangle past its image", 1, 1, {-3, -2, SRC_WIDTH + 8, SRC_HEIGHT + 8}},
        {"at the far right", MAX, 0, {0, 0, SRC_WIDTH, SRC_HEIGHT}},
        {"at the far bottom", 0, MAX, {0, 0, SRC_WIDTH, SRC_HEIGHT}},
        {"at the far left and top", MIN, MIN, {0, 0, SRC_WIDTH, SRC_HEIGHT}},
        {"huge source rectangle", 0, 0, {0, 0, MAX, MAX}},
        {"huge source rectangle from far off", MIN, MIN, {MIN, MIN, MAX, MAX}},
        {"huge rectangle far left of its image", 3, 2, {-MAX, 0, MAX, 4}},
        {"negative size", 2, 2, {0, 0, -5, 3}},
        {"past the right edge by one", DEST_WIDTH, 0, {0, 0, SRC_WIDTH, SRC_HEIGHT}},
    };
    const std::vector<uint32_t> aSprite = MakeSprite(23, SRC_WIDTH, SRC_HEIGHT);
    for (const ClipCase& aCase : aCases)
        for (int aMode : {0, 1})
            for (int aDestAlpha : {255, -1})
            {
                SCOPED_TRACE(std::string(aCase.mName) + ", mode " + std::to_string(aMode) + ", dest alpha " +
                             std::to_string(aDestAlpha));
                const std::vector<uint32_t> aBackground =
                    RandomPixels(9, static_cast<size_t>(DEST_WIDTH) * DEST_HEIGHT, aDestAlpha);
                auto aDest = MakeImage(DEST_WIDTH, DEST_HEIGHT, aBackground);
                auto aSrc = MakeImage(SRC_WIDTH, SRC_HEIGHT, aSprite);
                aDest->Blt(aSrc.get(), aCase.mX, aCase.mY, aCase.mSrcRect, Color::White, aMode);

                std::vector<uint32_t> anExpected = aBackground;
                const TRectangle<int>& r = aCase.mSrcRect;
                // Rather than clipping, the expectation maps every destination pixel back to its
                // source coordinate. It keeps only those inside both the source rectangle and the
                // source image.
                for (int y = 0; y < DEST_HEIGHT; y++)
                    for (int x = 0; x < DEST_WIDTH; x++)
                    {
                        // int64 keeps the sum exact. With mX = INT32_MIN and x = 19, x - mX alone
                        // is 2^31 + 19, past int. For the case at (-4, -3), destination (0, 0)
                        // maps to source (4, 3), so four columns and three rows are clipped.
                        const int64_t sx = int64_t{x} - aCase.mX + r.mX, sy = int64_t{y} - aCase.mY + r.mY;
                        // mX + mWidth is also taken in int64, since the huge rectangles put it
                        // near 2^32.
                        if (sx < r.mX || sx >= int64_t{r.mX} + r.mWidth || sy < r.mY ||
                            sy >= int64_t{r.mY} + r.mHeight || sx < 0 || sx >= SRC_WIDTH || sy < 0 ||
                            sy >= SRC_HEIGHT)
                            continue;
                        uint32_t& aPixel = anExpected[y * DEST_WIDTH + x];
                        aPixel = Expected(aPixel, aSprite[sy * SRC_WIDTH + sx], Color::White, aMode,
                                          aDestAlpha == 255, true);
                    }
                EXPECT_EQ(PixelsOf(*aDest), anExpected);
            }
}

// Without partial alpha the additive blit adds every pixel's colour, transparent or not.
TEST(MemoryImageBltTest, AdditiveAddsTransparentColoursOnlyWithoutPartialAlpha)
{
    // Alphas are only 0 or 255, so this source reports no partial alpha. The partial variant
    // differs only in the last pixel's alpha, 0x80.
    const std::vector<uint32_t> aSource = {0x00406080, 0xFF102030, 0x00FFFFFF};
    const std::vector<uint32_t> aPartialSource = {0x00406080, 0xFF102030, 0x80FFFFFF};
    const Color aTint(200, 100, 255, 255);
    for (const Color& aColor : {Color::White, aTint})
        for (const std::vector<uint32_t>* aBits : {&aSource, &aPartialSource})
        {
            auto aSrc = MakeImage(3, 1, *aBits);
            const bool isPartial = aBits == &aPartialSource;
            ASSERT_EQ(aSrc->mHasAlpha, isPartial);
            // The destination alpha 0x7F must come through every blit unchanged.
            auto aDest = MakeImage(3, 1, 0x7FF01010);
            aDest->Blt(aSrc.get(), 0, 0, TRectangle<int>(0, 0, 3, 1), aColor, 1);
            for (int x = 0; x < 3; x++)
                EXPECT_EQ(PixelAt(*aDest, x, 0), Additive(0x7FF01010, (*aBits)[x], aColor, isPartial))
                    << "pixel " << x << (isPartial ? " partial" : "");
            // The alpha never changes; red clamps at 255.
            EXPECT_EQ(ChA(PixelAt(*aDest, 0, 0)), 0x7Fu);
            if (!isPartial)
            {
                // Tinted, the white pixel's green adds 255 * 100 / 256 = 99 to 0x10, giving 0x73,
                // while red and blue saturate at 0xFF.
                EXPECT_EQ(PixelAt(*aDest, 2, 0), aColor == Color::White ? 0x7FFFFFFFu : 0x7FFF73FFu);
            }
        }
}

// Worked by hand: the run-length path copies an opaque pixel; the per-pixel path onto a
// destination with alpha gives it w = 255, keeping 1/256 of the destination.
TEST(MemoryImageBltTest, OpaqueAndAlphaDestinationsTakeTheirOwnPaths)
{
    struct Case
    {
        const char* mName;
        uint32_t mDest;
        uint32_t mSrc;
        uint32_t mResult;
    };
    // Worked: partial red (255 * 128 + 0x10 * 128) / 256 = 135 = 0x87, and green (128 * 128 + 32 *
    // 128) / 256 = 80 = 0x50. Opaque white onto a destination with alpha gives 255 * 255 / 256 =
    // 254 per channel and alpha 0xFF.
    const Case aCases[] = {
        {"opaque pixel onto opaque image is copied", 0xFF102030, 0xFFFFFFFF, 0xFFFFFFFF},
        {"partial pixel onto opaque image uses w = a", 0xFF102030, 0x80FF8040, 0xFF875038},
        {"transparent pixel onto opaque image is skipped", 0xFF102030, 0x00FF8040, 0xFF102030},
        {"opaque pixel onto alpha keeps 1/256", 0x80000000, 0xFFFFFFFF, 0xFFFEFEFE},
        {"alpha 128 onto alpha 0 gives alpha 128 with w = 255", 0x00000000, 0x80FFFFFF, 0x80FEFEFE},
    };
    for (const Case& aCase : aCases)
    {
        auto aDest = MakeImage(1, 1, aCase.mDest);
        auto aSrc = MakeImage(1, 1, aCase.mSrc);
        aDest->Blt(aSrc.get(), 0, 0, TRectangle<int>(0, 0, 1, 1), Color::White, 0);
        EXPECT_EQ(PixelAt(*aDest, 0, 0), aCase.mResult) << aCase.mName;
    }
}

// The run-length walk against its per-pixel formula over many random sprites, source
// rectangles and positions, 32-bit and palettised.
TEST(MemoryImageBltTest, RunLengthWalkMatchesPerPixelFormula)
{
    // A fixed seed makes the 3000 cases the same on every run, so a failing case number can be
    // replayed.
    std::mt19937 aRandom(99);
    std::uniform_int_distribution<int> aSize(1, 40), aHeight(1, 4), aLong(0, 30);
    for (int aCase = 0; aCase < 3000; aCase++)
    {
        // Every hundredth case uses a 600-wide sprite, so rows run far longer than the random
        // widths of 1 to 40.
        const int aWidth = aCase % 100 == 0 ? 600 : aSize(aRandom);
        const int aHeightPixels = aHeight(aRandom);
        const std::vector<uint32_t> aSprite = MakeSprite(aCase, aWidth, aHeightPixels, aLong(aRandom));
        // Left and top are drawn inside the sprite, then width and height run from 1 up to what
        // remains. The rectangle therefore never leaves the source and is never empty.
        std::uniform_int_distribution<int> aLeft(0, aWidth - 1), aTop(0, aHeightPixels - 1);
        TRectangle<int> aSrcRect(aLeft(aRandom), aTop(aRandom), 0, 0);
        aSrcRect.mWidth = std::uniform_int_distribution<int>(1, aWidth - aSrcRect.mX)(aRandom);
        aSrcRect.mHeight = std::uniform_int_distribution<int>(1, aHeightPixels - aSrcRect.mY)(aRandom);
        // aX is 0 to 4 and aY is 0 to 2; the destination's 6 extra columns and 3 extra rows keep
        // the drawn rectangle fully inside it.
        const int aX = aSize(aRandom) % 5, aY = aSize(aRandom) % 3;
        const int aDestWidth = aSrcRect.mWidth + 6, aDestHeight = aSrcRect.mHeight + 3;
        // The background is opaque, so white in mode 0 reduces to OpaqueOver for every pixel.
        const std::vector<uint32_t> aBackground =
            RandomPixels(aCase, static_cast<size_t>(aDestWidth) * aDestHeight, 255);
        auto aDest = MakeImage(aDestWidth, aDestHeight, aBackground);
        // Even cases use a 32-bit source and odd cases a palettised one.
        auto aSrc = aCase % 2 == 0 ? MakeImage(aWidth, aHeightPixels, aSprite)
                                   : MakePalettised(aWidth, aHeightPixels, aSprite);
        aDest->Blt(aSrc.get(), aX, aY, aSrcRect, Color::White, 0);

        std::vector<uint32_t> anExpected = aBackground;
        for (int y = 0; y < aSrcRect.mHeight; y++)
            for (int x = 0; x < aSrcRect.mWidth; x++)
            {
                uint32_t& aPixel = anExpected[(aY + y) * aDestWidth + aX + x];
                aPixel = OpaqueOver(aPixel, aSprite[(aSrcRect.mY + y) * aWidth + aSrcRect.mX + x]);
            }
        // ASSERT stops at the first mismatching case instead of reporting thousands.
        ASSERT_EQ(PixelsOf(*aDest), anExpected) << "case " << aCase;
    }
}

// A source that is not a memory image is, in any mode, only asked to draw itself, and the
// destination's change count stays the same. Mode 2 with a memory source also changes no pixel and
// no count.
TEST(MemoryImageBltTest, DrawsNothingForOtherSourcesAndModes)
{
    RecordingImage aForeign(4, 4);
    auto aSrc = MakeImage(4, 4, 0xFF808080);
    for (int aMode : {0, 1, 2})
    {
        auto aDest = MakeImage(4, 4, 0xFF000000);
        const int aCount = aDest->mBitsChangedCount;
        // Reset each round, so the flag proves that this blit set it.
        aForeign.mDrawn = false;
        aDest->Blt(&aForeign, 0, 0, TRectangle<int>(0, 0, 4, 4), Color::White, aMode);
        EXPECT_TRUE(aForeign.mDrawn);
        EXPECT_EQ(aDest->mBitsChangedCount, aCount) << "foreign source, mode " << aMode;
        if (aMode == 2)
        {
            aDest->Blt(aSrc.get(), 0, 0, TRectangle<int>(0, 0, 4, 4), Color::White, aMode);
            EXPECT_TRUE(aSrc->mDrawn);
            EXPECT_EQ(aDest->mBitsChangedCount, aCount);
            EXPECT_EQ(PixelsNot(*aDest, 0xFF000000).size(), 0u);
        }
    }
}

// Channels out of 0..255 are reported, then drawn as if clamped.
TEST(MemoryImageBltTest, OutOfRangeChannelsAreReportedAndClamped)
{
    const std::vector<uint32_t> aSprite = MakeSprite(3, 20, 2);
    for (int aMode : {0, 1})
    {
        auto aSrc = MakeImage(20, 2, aSprite);
        auto aDest = MakeImage(20, 2, 0x80404040);
        auto aReference = MakeImage(20, 2, 0x80404040);
        AssertCatcher aCatcher;
        // Red 300, green -5 and alpha 999 are out of range and reported; blue 128 is not. The
        // reference draws the clamped colour (255, 0, 128, 255) and must match pixel for pixel.
        aDest->Blt(aSrc.get(), 0, 0, TRectangle<int>(0, 0, 20, 2), Color(300, -5, 128, 999), aMode);
        EXPECT_TRUE(aCatcher.Saw("(theColor.mRed >= 0) && (theColor.mRed <= 255)"));
        EXPECT_TRUE(aCatcher.Saw("(theColor.mGreen >= 0) && (theColor.mGreen <= 255)"));
        EXPECT_FALSE(aCatcher.Saw("(theColor.mBlue >= 0) && (theColor.mBlue <= 255)"));
        EXPECT_TRUE(aCatcher.Saw("(theColor.mAlpha >= 0) && (theColor.mAlpha <= 255)"));
        aReference->Blt(aSrc.get(), 0, 0, TRectangle<int>(0, 0, 20, 2), Color(255, 0, 128, 255), aMode);
        EXPECT_EQ(PixelsOf(*aDest), PixelsOf(*aReference)) << "mode " << aMode;
    }
}
