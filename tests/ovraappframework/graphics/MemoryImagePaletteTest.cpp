/*
 * Tests the conversion of 32-bit images to a 256-entry palette and back. ConvertToPalette must
 * number colours by first appearance, leave the unused table entries as UNUSED, drop the 32-bit
 * bits, and refuse images with more than 256 distinct ARGB values. Reading the pixels through
 * PixelsOf expands the image to 32-bit again, after which the table is gone. QuantizeToPalette is
 * also called directly on raw buffers.
 */
#include "ImageTestUtil.h"
#include "RecordingImageHost.h"

#include <gtest/gtest.h>

#include <map>

using namespace Ovra;
using namespace ovratest;

namespace
{
// The value every table entry past the used colours is expected to hold.
const uint32_t UNUSED = 0xFF000000;

// theCount pixels drawn from theColours distinct values in a scrambled order.
std::vector<uint32_t> Scrambled(int theCount, int theColours)
{
    std::vector<uint32_t> aPixels;
    uint32_t aState = 12345;
    // The first theColours pixels are colours 0 to theColours - 1, so every colour appears at
    // least once; the rest pick a colour from a linear congruential state.
    for (int i = 0; i < theCount; i++)
    {
        aState = aState * 1103515245 + 12345;
        const uint32_t aColour = (i < theColours ? i : (aState >> 8) % theColours);
        // The multiplier is odd, so distinct colour numbers stay distinct 32-bit words.
        aPixels.push_back(aColour * 0x9E3779B1u); // spread the values over the whole word
    }
    return aPixels;
}
} // namespace

TEST(PaletteTest, ConvertsAndExpandsExactly)
{
    struct Case
    {
        const char* mName;
        int mWidth, mHeight;
        std::vector<uint32_t> mPixels;
        std::vector<uint32_t> mTable; // the used entries
        std::vector<uint8_t> mIndices;
    };
    const Case aCases[] = {
        {"one colour", 3, 2, std::vector<uint32_t>(6, 0x80123456), {0x80123456}, std::vector<uint8_t>(6, 0)},
        {"order of first appearance", 4, 1, {30, 10, 20, 10}, {30, 10, 20}, {0, 1, 2, 1}},
        {"alpha alone makes a colour", 3, 1, {0xFF112233, 0x80112233, 0xFF112233}, {0xFF112233, 0x80112233}, {0, 1, 0}},
        {"values inserted below, between and above", 6, 1, {50, 10, 90, 30, 70, 10}, {50, 10, 90, 30, 70},
         {0, 1, 2, 3, 4, 1}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        auto anImage = MakeImage(aCase.mWidth, aCase.mHeight, aCase.mPixels);
        // Alpha alone separates two table entries, so the colours are compared as whole ARGB
        // words.
        ASSERT_TRUE(anImage->ConvertToPalette());
        EXPECT_TRUE(anImage->mWantsPalette);
        EXPECT_EQ(anImage->mBits, nullptr);
        std::vector<uint32_t> aTable(anImage->mColorTable, anImage->mColorTable + 256);
        std::vector<uint32_t> anExpectedTable = aCase.mTable;
        anExpectedTable.resize(256, UNUSED);
        EXPECT_EQ(aTable, anExpectedTable);
        EXPECT_EQ(std::vector<uint8_t>(anImage->mColorIndices, anImage->mColorIndices + aCase.mPixels.size()),
                  aCase.mIndices);
        EXPECT_EQ(PixelsOf(*anImage), aCase.mPixels);
        EXPECT_EQ(anImage->mColorTable, nullptr) << "GetBits made it a 32-bit image again";
    }
}

TEST(PaletteTest, AtMost256Colours)
{
    const std::vector<uint32_t> aFull = Scrambled(64 * 64, 256);
    auto anImage = MakeImage(64, 64, aFull);
    ASSERT_TRUE(anImage->ConvertToPalette());
    std::map<uint32_t, int> aFirstSeen;
    // emplace leaves an existing key alone, so each colour keeps the index of its first
    // appearance, matching the palette's numbering.
    for (uint32_t aPixel : aFull)
        aFirstSeen.emplace(aPixel, static_cast<int>(aFirstSeen.size()));
    for (size_t i = 0; i < aFull.size(); i++)
        ASSERT_EQ(anImage->mColorIndices[i], aFirstSeen[aFull[i]]) << "pixel " << i;
    EXPECT_EQ(PixelsOf(*anImage), aFull);

    // One more distinct value: no conversion, the pixels stay as they are.
    std::vector<uint32_t> aTooMany = Scrambled(64 * 64, 256);
    aTooMany.back() = 0x12345678;
    auto aRefused = MakeImage(64, 64, aTooMany);
    // Set beforehand to show that a refused conversion clears it while leaving the 32-bit bits in
    // place.
    aRefused->mWantsPalette = true;
    uint32_t* aBits = aRefused->mBits;
    EXPECT_FALSE(aRefused->ConvertToPalette());
    EXPECT_FALSE(aRefused->mWantsPalette);
    EXPECT_EQ(aRefused->mColorTable, nullptr);
    EXPECT_EQ(aRefused->mColorIndices, nullptr);
    EXPECT_EQ(aRefused->mBits, aBits);
    EXPECT_EQ(PixelsOf(*aRefused), aTooMany);
}

TEST(PaletteTest, ConversionKeepsRunLengthsAndTheChangeCount)
{
    auto anImage = MakeImage(4, 1, std::vector<uint32_t>{0xFF000000, 0xFF000000, 0x00000000, 0x80FFFFFF});
    NativeDisplay aDisplay = MakeDisplay32();
    uint8_t* aRuns = anImage->GetAlphaRunLengths();
    anImage->GetPremultipliedAlphaData(&aDisplay);
    const int aCount = anImage->mBitsChangedCount;
    ASSERT_TRUE(anImage->ConvertToPalette());
    // The alpha run lengths survive as the same buffer, the per-pixel premultiplied data is reset
    // to null, and the conversion is not counted as a change.
    EXPECT_EQ(anImage->mRLAlphaData, aRuns);
    EXPECT_EQ(anImage->mNativeAlphaData, nullptr) << "per-pixel native data no longer fits";
    EXPECT_EQ(anImage->mBitsChangedCount, aCount);

    // Converting again changes nothing.
    uint32_t* aTable = anImage->mColorTable;
    uint8_t* anIndices = anImage->mColorIndices;
    // Cleared by hand: a second ConvertToPalette on a palettised image returns true without
    // setting it again or rebuilding the table.
    anImage->mWantsPalette = false;
    EXPECT_TRUE(anImage->ConvertToPalette());
    EXPECT_EQ(anImage->mColorTable, aTable);
    EXPECT_EQ(anImage->mColorIndices, anIndices);
    EXPECT_FALSE(anImage->mWantsPalette);
}

TEST(PaletteTest, QuantizeDirectly)
{
    uint8_t anIndices[4] = {9, 9, 9, 9};
    uint32_t aTable[4] = {7, 7, 7, 7};
    // An empty 0 x 0 input succeeds and leaves both output buffers untouched.
    EXPECT_TRUE(QuantizeToPalette(nullptr, 0, 0, anIndices, aTable));
    EXPECT_EQ(aTable[0], 7u) << "nothing written without pixels";

    const uint32_t aPixels[] = {5, 5, 3, 5};
    // Pixels 5, 5, 3, 5 give two table entries, with 5 first because it appears first.
    EXPECT_TRUE(QuantizeToPalette(aPixels, 2, 2, anIndices, aTable));
    EXPECT_EQ(std::vector<uint8_t>(anIndices, anIndices + 4), (std::vector<uint8_t>{0, 0, 1, 0}));
    EXPECT_EQ(aTable[0], 5u);
    EXPECT_EQ(aTable[1], 3u);
    EXPECT_EQ(aTable[2], 7u) << "entries past the last colour are not written";
}
