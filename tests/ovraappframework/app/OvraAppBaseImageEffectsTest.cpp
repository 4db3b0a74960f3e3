/*
 * Tests TestApp's image effects on small MemoryImages built from literal pixel vectors:
 * cross-fades, tints, mirroring and flipping, conversions between RGB and a packed HSL word, and
 * hue shifts. MakeCrossfadeImage and MakeTintedImage return a new DDImage owned by the caller and
 * leave the source as it was, while TintImage, MirrorImage, FlipImage and ShiftImageHue change the
 * image in place. Results are compared as raw 32-bit ARGB words.
 */
#include "TestApp.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <memory>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
class ImageEffectsTest : public AppTest
{
protected:
    std::unique_ptr<TestApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        mApp = std::make_unique<TestApp>();
    }
    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }

    // Pixels are row-major 32-bit ARGB words, and theBits must hold theWidth × theHeight of them.
    static std::unique_ptr<MemoryImage> Make(int theWidth, int theHeight, std::vector<uint32_t> theBits)
    {
        auto anImage = std::make_unique<MemoryImage>();
        anImage->SetBits(theBits.data(), theWidth, theHeight, true);
        return anImage;
    }
    // Copies the pixels into a vector so whole results can be compared at once.
    static std::vector<uint32_t> Bits(MemoryImage& theImage)
    {
        uint32_t* aBits = theImage.GetBits();
        return std::vector<uint32_t>(aBits, aBits + theImage.mWidth * theImage.mHeight);
    }
};

TEST_F(ImageEffectsTest, CrossFadeBlendsEachChannelAndClampsTheFactor)
{
    // With factor 0.5, A's 0x10203040 and B's 0xFFFFFFFF give (16 + 255) / 2 = 135.5, truncated to
    // 0x87 in the top byte; every channel, alpha included, mixes the same way.
    auto anA = Make(3, 2, {0x00000000, 0x10203040, 0xFFFFFFFF, 0x80808080, 0x01020304, 0xFF000000});
    auto aB = Make(
        4, 2,
        {0xAAAAAAAA, 0xFFFFFFFF, 0x00000000, 0x40404040, 0x00FF00FF, 0x11111111, 0x01010101, 0x00000000});
    TRectangle<int> aRect1(1, 0, 2, 2);
    TRectangle<int> aRect2(1, 0, 2, 2); // the other image's columns 1 and 2
    // Factor 0 yields the first image's rectangle and 1 the second's; -3.0 and 1.5 are clamped to
    // those ends.
    struct Case
    {
        double mFactor;
        std::vector<uint32_t> mExpected;
    } kCases[] = {
        {0.0, {0x10203040, 0xFFFFFFFF, 0x01020304, 0xFF000000}},
        {-3.0, {0x10203040, 0xFFFFFFFF, 0x01020304, 0xFF000000}},
        {1.0, {0xFFFFFFFF, 0x00000000, 0x11111111, 0x01010101}},
        {1.5, {0xFFFFFFFF, 0x00000000, 0x11111111, 0x01010101}},
        {0.5, {0x878F979F, 0x7F7F7F7F, 0x09090A0A, 0x80000000}},
    };
    for (const Case& aCase : kCases)
    {
        std::unique_ptr<DDImage> aResult(
            mApp->MakeCrossfadeImage(anA.get(), aRect1, aB.get(), aRect2, aCase.mFactor));
        ASSERT_NE(aResult, nullptr) << aCase.mFactor;
        // The result takes rect1's size, 2 × 2.
        EXPECT_EQ(aResult->mWidth, 2);
        EXPECT_EQ(aResult->mHeight, 2);
        EXPECT_EQ(Bits(*aResult), aCase.mExpected) << aCase.mFactor;
    }
}

TEST_F(ImageEffectsTest, CrossFadeRefusesRectanglesOutsideTheirImages)
{
    auto anA = Make(3, 2, std::vector<uint32_t>(6, 0));
    auto aB = Make(4, 2, std::vector<uint32_t>(8, 0));
    MemoryImage* aNone = nullptr;
    // The result takes rect1's size, and that region at rect2's origin must fit inside the second
    // image. In the first case, origin 1 plus width 3 reaches column 4, exactly the width of the
    // second image.
    struct Case
    {
        TRectangle<int> mRect1;
        TRectangle<int> mRect2;
        bool mMade;
    } kCases[] = {
        {{0, 0, 3, 2}, {1, 0, 3, 2}, true},
        {{1, 0, 3, 2}, {0, 0, 3, 2}, false},  // one past the first image's right edge
        {{0, 0, 3, 2}, {2, 0, 3, 2}, false},  // the first's size at the second's origin leaves it
        {{0, 0, 3, 2}, {1, 0, 1, 1}, true},   // only the second's origin counts
        {{0, 0, 2, 2}, {0, 1, 2, 2}, false},  // one row below
        {{-1, 0, 2, 2}, {0, 0, 2, 2}, false}, // left of the first
        {{0, 0, 2, 2}, {0, -1, 2, 2}, false},
    };
    for (const Case& aCase : kCases)
    {
        std::unique_ptr<DDImage> aResult(
            mApp->MakeCrossfadeImage(anA.get(), aCase.mRect1, aB.get(), aCase.mRect2, 0.5));
        EXPECT_EQ(aResult != nullptr, aCase.mMade)
            << aCase.mRect1.mX << "," << aCase.mRect2.mX << "," << aCase.mRect2.mY;
    }
    // A null second image gives no result.
    EXPECT_EQ(mApp->MakeCrossfadeImage(anA.get(), {0, 0, 1, 1}, aNone, {0, 0, 1, 1}, 0.5), nullptr);
}

TEST_F(ImageEffectsTest, TintScalesByColourAndBrightensAbove255)
{
    // Each channel is scaled by component / 256 and truncated: 255 × 255 / 256 gives 0xFE, and
    // 0x40 × 300 / 256 = 75 gives 0x4B. When one component is above 255, channels whose component
    // is 255 keep their bytes, as the 0xFF green and 0x10 blue in the third case show, while 0x90
    // × 510 / 256 clamps to 0xFF.
    struct Case
    {
        Color mColor;
        uint32_t mSource;
        uint32_t mExpected;
    } kCases[] = {
        {Color(255, 255, 255, 255), 0xFFFFFFFF, 0xFEFEFEFE},
        {Color(128, 64, 0, 255), 0x80FF8040, 0x7F7F2000},
        {Color(510, 255, 255, 255), 0xFF90FF10, 0xFFFFFF10},
        {Color(300, 255, 255, 255), 0xFF400000, 0xFF4B0000},
    };
    for (const Case& aCase : kCases)
    {
        auto anImage = Make(1, 1, {aCase.mSource});
        std::unique_ptr<DDImage> aTinted(mApp->MakeTintedImage(anImage.get(), aCase.mColor));
        ASSERT_NE(aTinted, nullptr);
        EXPECT_EQ(Bits(*aTinted)[0], aCase.mExpected) << std::hex << aCase.mSource;
        // MakeTintedImage left the source pixel alone; TintImage then gives the same result in
        // place.
        EXPECT_EQ(Bits(*anImage)[0], aCase.mSource);
        mApp->TintImage(anImage.get(), aCase.mColor);
        EXPECT_EQ(Bits(*anImage)[0], aCase.mExpected) << std::hex << aCase.mSource;
    }
}

TEST_F(ImageEffectsTest, TintingAPalettisedImageChangesOnlyItsTable)
{
    auto anImage = Make(2, 1, {0xFF102030, 0x80FFFFFF});
    ASSERT_TRUE(anImage->ConvertToPalette());
    std::vector<uint8_t> anIndices(anImage->mColorIndices, anImage->mColorIndices + 2);
    // Components 0, 256 and 512 scale red to 0, green by 1 and blue by 2 with clamping, so 0x30
    // becomes 0x60 and 0xFF stays 0xFF.
    std::unique_ptr<DDImage> aTinted(mApp->MakeTintedImage(anImage.get(), Color(0, 256, 512, 256)));
    ASSERT_NE(aTinted, nullptr);
    ASSERT_NE(aTinted->mColorTable, nullptr);
    // The index bytes stay the same, and only the colour table is tinted.
    EXPECT_EQ(std::vector<uint8_t>(aTinted->mColorIndices, aTinted->mColorIndices + 2), anIndices);
    EXPECT_EQ(Bits(*aTinted), (std::vector<uint32_t>{0xFF002060, 0x8000FFFF}));

    mApp->TintImage(anImage.get(), Color(0, 256, 512, 256));
    ASSERT_NE(anImage->mColorTable, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(anImage->mColorIndices, anImage->mColorIndices + 2), anIndices);
    EXPECT_EQ(anImage->mColorTable[anIndices[0]], 0xFF002060u);
}

TEST_F(ImageEffectsTest, MirrorAndFlipReverseAndRestore)
{
    // Mirroring reverses each row and flipping reverses the row order; doing either twice restores
    // the image.
    auto anImage = Make(3, 2, {1, 2, 3, 4, 5, 6});
    mApp->MirrorImage(anImage.get());
    EXPECT_EQ(Bits(*anImage), (std::vector<uint32_t>{3, 2, 1, 6, 5, 4}));
    mApp->MirrorImage(anImage.get());
    mApp->FlipImage(anImage.get());
    EXPECT_EQ(Bits(*anImage), (std::vector<uint32_t>{4, 5, 6, 1, 2, 3}));
    mApp->FlipImage(anImage.get());
    EXPECT_EQ(Bits(*anImage), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    auto anOdd = Make(1, 3, {7, 8, 9});
    // With an odd height the middle row stays put.
    mApp->FlipImage(anOdd.get());
    EXPECT_EQ(Bits(*anOdd), (std::vector<uint32_t>{9, 8, 7}));
}

TEST_F(ImageEffectsTest, SingleColourConversions)
{
    // The packed word holds alpha 0xFF on top, then lightness, then saturation, with hue in the
    // low byte and a full turn over 256. Pure red has lightness (255 + 0) / 2 = 127 (0x7F),
    // saturation 0xFF and hue 0; green's hue is 0x55 = 85, a third of the turn.
    struct Case
    {
        int r, g, b;
        uint32_t mHSL;
    } kCases[] = {
        {0, 0, 0, 0xFF000000},      {255, 255, 255, 0xFFFF0000}, {128, 128, 128, 0xFF800000},
        {255, 0, 0, 0xFF7FFF00},    {255, 255, 0, 0xFF7FFF2A},   {0, 255, 0, 0xFF7FFF55},
        {0, 255, 255, 0xFF7FFF80},  {0, 0, 255, 0xFF7FFFAA},     {255, 0, 255, 0xFF7FFFD5},
        {200, 100, 50, 0xFF7D990E},
    };
    for (const Case& aCase : kCases)
        EXPECT_EQ(mApp->RGBToHSL(aCase.r, aCase.g, aCase.b), aCase.mHSL)
            << aCase.r << "," << aCase.g << "," << aCase.b;
    // HSLToRGB takes hue, saturation and lightness; lightness 127 gives 254 in the full channel,
    // so pure green comes back as 0xFE rather than 0xFF.
    EXPECT_EQ(mApp->HSLToRGB(0, 0, 255), 0xFFFFFFFFu);
    EXPECT_EQ(mApp->HSLToRGB(0, 0, 0), 0xFF000000u);
    EXPECT_EQ(mApp->HSLToRGB(85, 255, 127), 0xFF00FE00u);
    EXPECT_EQ(mApp->HSLToRGB(170, 255, 127), 0xFF0002FEu);
}

TEST_F(ImageEffectsTest, ArrayFormsWorkInPlaceAndKeepAlpha)
{
    std::vector<uint32_t> aWords = {0x12FF0000, 0x340000FF, 0x00808080};
    // Source and destination may be the same array, and the top byte of each word passes through
    // untouched in both directions.
    mApp->RGBToHSL(aWords.data(), aWords.data(), 3);
    EXPECT_EQ(aWords, (std::vector<uint32_t>{0x127FFF00, 0x347FFFAA, 0x00800000}));
    mApp->HSLToRGB(aWords.data(), aWords.data(), 3);
    EXPECT_EQ(aWords, (std::vector<uint32_t>{0x12FE0000, 0x340002FE, 0x00808080}));
}

TEST_F(ImageEffectsTest, HueShiftTakesWholeTurnsAsNothing)
{
    const std::vector<uint32_t> kSource = {0x80FF0000, 0xFF00FF00, 0x11808080, 0xFFC86432};
    auto Shifted = [&](int theDelta)
    {
        auto anImage = Make(4, 1, kSource);
        mApp->ShiftImageHue(anImage.get(), theDelta);
        return Bits(*anImage);
    };
    // Shifts wrap modulo 256: 300 and -212 both equal 44, and ±256 is no shift.
    EXPECT_EQ(Shifted(300), Shifted(44));
    EXPECT_EQ(Shifted(-256), Shifted(0));
    EXPECT_EQ(Shifted(256), Shifted(0));
    EXPECT_EQ(Shifted(-212), Shifted(44));
    // 85 is a third of a turn; grey has no saturation, so the shift leaves it exactly as it was.
    std::vector<uint32_t> aThird = Shifted(85);
    // Red turns green, green blue; grey and alpha stay.
    EXPECT_EQ(aThird[0] & 0xFF000000u, 0x80000000u);
    EXPECT_GT(aThird[0] & 0x0000FF00u, 0x0000F000u);
    EXPECT_LT(aThird[0] & 0x00FF0000u, 0x00100000u);
    EXPECT_GT(aThird[1] & 0x000000FFu, 0x000000F0u);
    EXPECT_EQ(aThird[2], 0x11808080u);
}
} // namespace
