/*
 * Calls FontData's helpers and loaders directly. Parse takes the single element ParseToList makes
 * from one argument, so DataToColor and GetLayer can be checked outside a command. Other tests
 * load the fixture descriptor field by field and follow reference counts through AddRef and
 * Release. The rest drive LoadLegacy, which builds one unnamed layer from a caller's image strip
 * and a metrics file.
 */
#include "FontDataTestApp.h"

#include "ovraappframework/foundation/DataElement.h"
#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Ovra;
using ovratest::FontDataTest;
using ovratest::Layer;

namespace
{
const std::string FONT_FIXTURES = std::string(OVRA_TEST_FIXTURES) + "/fonts/";

// Parses one argument of the descriptor language, as a command would receive it.
std::unique_ptr<DataElement> Parse(FontData& theData, const std::string& theText)
{
    ListDataElement aList;
    EXPECT_TRUE(theData.ParseToList(theText, &aList, false, nullptr)) << theText;
    EXPECT_EQ(aList.mElements.size(), 1u) << theText;
    // The element moves into the unique_ptr and the list is emptied before aList is destroyed, so
    // the returned pointer is its only holder.
    std::unique_ptr<DataElement> anElement(aList.mElements[0]);
    aList.mElements.clear();
    return anElement;
}

// A glyph strip made in the test.
std::unique_ptr<MemoryImage> MakeStrip(int theWidth, int theHeight)
{
    // The legacy tests depend on the strip's width and height, not its pixels.
    auto anImage = std::make_unique<MemoryImage>();
    anImage->Create(theWidth, theHeight);
    return anImage;
}
} // namespace

TEST_F(FontDataTest, DataToColorReadsIntegersAndFourFractions)
{
    struct ColorCase
    {
        const char* mText;
        bool mOk;
        Color mColor;
    };
    const ColorCase aCases[] = {
        {"0xFF0000", true, Color(255, 0, 0, 255)},
        {"0x80102030", true, Color(16, 32, 48, 128)},
        {"-1", true, Color(255, 255, 255, 255)},
        {"(1 0.5 0 1)", true, Color(255, 127, 0, 255)},
        {"(1 1 1 0)", true, Color(255, 255, 255, 0)},
        {"(2 -1 0 1)", true, Color(510, -255, 0, 255)}, // not clamped
        {"(10000000000 0 0 1)", true, Color(2147483647, 0, 0, 255)},
        {"(Half Half Half 1)", true, Color(127, 127, 127, 255)},
        {"(1 0 0)", false, Color(1, 2, 3, 4)},
        {"(1 0 0 1 1)", false, Color(1, 2, 3, 4)},
        {"(1 x 0 1)", false, Color(1, 2, 3, 4)},
        {"red", false, Color(1, 2, 3, 4)},
        {"Half", false, Color(1, 2, 3, 4)}, // a single value is never a define
        {"'0xFF'", false, Color(1, 2, 3, 4)},
    };
    FontData aData;
    // Defines are looked up by upper-case name, so the key is HALF.
    aData.mDefineMap["HALF"] = new SingleDataElement("0.5");
    for (const ColorCase& aCase : aCases)
    {
        Color aColor(1, 2, 3, 4);
        std::unique_ptr<DataElement> anElement = Parse(aData, aCase.mText);
        EXPECT_EQ(aData.DataToColor(anElement.get(), &aColor), aCase.mOk) << aCase.mText;
        EXPECT_EQ(aColor, aCase.mColor) << aCase.mText;
    }
}

// A word matches the upper-case layer name in any case. A list is refused without a box and still
// sets the output to nullptr, which is why aLayer starts at aMain. A quoted name shows Undefined
// Layer.
TEST_F(FontDataTest, GetLayerMatchesNamesWithoutCase)
{
    FontData aData;
    EXPECT_TRUE(LoadText(aData, "CreateLayer Main;"));
    FontLayer* aMain = Layer(aData, "MAIN");
    ASSERT_NE(aMain, nullptr);

    for (const char* aName : {"main", "MAIN", "Main"})
    {
        FontLayer* aLayer = nullptr;
        std::unique_ptr<DataElement> anElement = Parse(aData, aName);
        EXPECT_TRUE(aData.GetLayer(anElement.get(), &aLayer)) << aName;
        EXPECT_EQ(aLayer, aMain) << aName;
    }

    FontLayer* aLayer = aMain;
    std::unique_ptr<DataElement> aList = Parse(aData, "(Main)");
    EXPECT_FALSE(aData.GetLayer(aList.get(), &aLayer));
    EXPECT_EQ(aLayer, nullptr);
    EXPECT_TRUE(mBoxes.Boxes().empty());

    // Quotes are part of the name.
    std::unique_ptr<DataElement> aQuoted = Parse(aData, "'Main'");
    EXPECT_FALSE(aData.GetLayer(aQuoted.get(), &aLayer));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Undefined Layer"});
}

// The FontData lives on the heap with one reference, dropped at the end. A second Load returns
// false and adds no layers.
TEST_F(FontDataTest, LoadsTheFixtureDescriptor)
{
    const std::string aFile = FONT_FIXTURES + "TestFont.txt";
    mApp.mImageSizes[FONT_FIXTURES + "images/fill.png"] = {42, 16};
    mApp.mImageSizes[FONT_FIXTURES + "images/bold.png"] = {12, 20};

    FontData* aData = new FontData();
    aData->AddRef();
    EXPECT_TRUE(aData->Load(&mApp, aFile));
    EXPECT_TRUE(aData->mInitialized);
    EXPECT_TRUE(mBoxes.Boxes().empty());
    EXPECT_EQ(aData->mSourceFile, aFile);
    EXPECT_EQ(aData->mFontErrorHeader, "Font Descriptor Error in " + aFile + "\r\n");
    EXPECT_EQ(aData->mDefaultPointSize, 12);
    EXPECT_EQ(aData->mCharMap['b'], 'a');
    EXPECT_EQ(aData->mCharMap['B'], 'A');
    EXPECT_EQ(aData->mCharMap['c'], 'c');

    ASSERT_EQ(aData->mFontLayerList.size(), 3u);
    FontLayer* aFill = Layer(*aData, "FILL");
    FontLayer* anOutline = Layer(*aData, "OUTLINE");
    FontLayer* aBold = Layer(*aData, "BOLD");
    ASSERT_TRUE(aFill && anOutline && aBold);
    // The list keeps creation order, fill first and bold last.
    EXPECT_EQ(&aData->mFontLayerList.front(), aFill);
    EXPECT_EQ(&aData->mFontLayerList.back(), aBold);

    const FontCharData* aChars = aFill->mCharData;
    EXPECT_EQ(aChars['A'].mImageRect, TRectangle<int>(0, 0, 10, 16));
    EXPECT_EQ(aChars['V'].mImageRect, TRectangle<int>(10, 0, 12, 16));
    EXPECT_EQ(aChars['1'].mImageRect, TRectangle<int>(36, 0, 6, 16));
    EXPECT_EQ(aChars['V'].mWidth, 12);
    EXPECT_EQ(aChars['a'].mOffset.mY, 3);
    EXPECT_EQ(aChars['A'].mKerningOffsets['V'], -2);
    EXPECT_EQ(aChars['V'].mKerningOffsets['A'], -1);
    EXPECT_EQ(aChars['V'].mOrder, 1);
    EXPECT_EQ(aFill->mDefaultHeight, 16);
    EXPECT_EQ(aFill->mAscent, 13);
    EXPECT_EQ(aFill->mAscentPadding, 1);
    EXPECT_EQ(aFill->mLineSpacingOffset, 2);
    EXPECT_EQ(aFill->mSpacing, 1);
    EXPECT_EQ(aFill->mDrawMode, 0);
    EXPECT_EQ(aFill->mColorMult, Color::White);
    ASSERT_NE(aFill->mImage.GetImage(), nullptr);
    EXPECT_EQ(aFill->mImage.GetImage()->mWidth, 42);

    // The outline copies the fill as it stood, then changes its own fields.
    EXPECT_EQ(anOutline->mCharData['V'].mImageRect, aChars['V'].mImageRect);
    EXPECT_EQ(anOutline->mImage.GetImage(), aFill->mImage.GetImage());
    EXPECT_EQ(anOutline->mBaseOrder, -1);
    EXPECT_EQ(anOutline->mOffset.mX, -1);
    EXPECT_EQ(anOutline->mColorMult, Color(0, 0, 0, 255));
    EXPECT_EQ(anOutline->mColorAdd, Color(63, 0, 0, 0));
    EXPECT_EQ(aFill->mBaseOrder, 0);

    EXPECT_EQ(aBold->mRequiredTags, std::vector<std::string>{"BOLD"});
    EXPECT_EQ(aBold->mExcludedTags, std::vector<std::string>{"SMALL"});
    EXPECT_EQ(aBold->mMinPointSize, 10);
    EXPECT_EQ(aBold->mMaxPointSize, -1);
    EXPECT_EQ(aBold->mPointSize, 16);
    EXPECT_EQ(aBold->mHeight, 20);
    EXPECT_EQ(aBold->mCharData['A'].mImageRect, TRectangle<int>(0, 0, 12, 20));
    EXPECT_EQ(aBold->mDrawMode, -1);

    // Loaded once: a second load does nothing.
    EXPECT_FALSE(aData->Load(&mApp, aFile));
    EXPECT_EQ(aData->mFontLayerList.size(), 3u);
    aData->Release();
}

// Load returns true even here, so success is read from mInitialized rather than from the return
// value.
TEST_F(FontDataTest, MissingDescriptorStaysUninitialisedWithoutMessage)
{
    FontData aData;
    EXPECT_TRUE(aData.Load(&mApp, mDir / "absent.txt"));
    EXPECT_FALSE(aData.mInitialized);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// M and its copy N hold one SharedImage, so its count is 2. The first Release leaves everything
// alive. The second deletes the data, drops the count to 0 and sets mCleanSharedImages, which was
// cleared beforehand so the change shows.
TEST_F(FontDataTest, LastReleaseDeletesTheDataAndLetsGoOfItsImages)
{
    mApp.mImageSizes[mDir / "strip.png"] = {10, 10};
    FontData* aData = new FontData();
    aData->AddRef();
    aData->AddRef();
    EXPECT_TRUE(LoadText(*aData, "CreateLayer M; LayerSetImage M 'strip.png'; CreateLayerFrom N M;"
                                 "Define D (1 2);"));
    SharedImage* anEntry = Layer(*aData, "M")->mImage.mSharedImage;
    ASSERT_NE(anEntry, nullptr);
    EXPECT_EQ(anEntry->mRefCount.load(), 2);

    aData->Release();
    EXPECT_EQ(aData->mRefCount, 1);
    EXPECT_EQ(anEntry->mRefCount.load(), 2);
    mApp.mCleanSharedImages = false;
    aData->Release();
    EXPECT_EQ(anEntry->mRefCount.load(), 0);
    EXPECT_TRUE(mApp.mCleanSharedImages);
}

// Copying a layer adds one reference to its shared image, and destroying the copy removes it
// again.
TEST_F(FontDataTest, CopiedLayerSharesItsImage)
{
    mApp.mImageSizes[mDir / "strip.png"] = {10, 10};
    FontData aData;
    EXPECT_TRUE(LoadText(aData, "CreateLayer M; LayerSetImage M 'strip.png';"));
    FontLayer* aLayer = Layer(aData, "M");
    {
        FontLayer aCopy(*aLayer);
        EXPECT_EQ(aCopy.mImage.GetImage(), aLayer->mImage.GetImage());
        EXPECT_EQ(aLayer->mImage.mSharedImage->mRefCount.load(), 2);
    }
    EXPECT_EQ(aLayer->mImage.mSharedImage->mRefCount.load(), 1);
    EXPECT_NE(aLayer->mImage.GetImage(), nullptr);
}

// The single layer is keyed by the empty name and does not own the strip, so the unique_ptr still
// deletes it. Glyphs sit side by side from x = 0 at the strip's height of 24: A spans 0 to 10 and
// B starts at 10. The space has an advance of 5 but an empty rectangle.
TEST_F(FontDataTest, LegacyMetricsLayGlyphsSideBySide)
{
    std::unique_ptr<MemoryImage> aStrip = MakeStrip(22, 24);
    FontData aData;
    EXPECT_TRUE(aData.LoadLegacy(aStrip.get(), FONT_FIXTURES + "legacy.txt"));
    EXPECT_TRUE(aData.mInitialized);
    EXPECT_EQ(aData.mSourceFile, FONT_FIXTURES + "legacy.txt");

    ASSERT_EQ(aData.mFontLayerList.size(), 1u);
    FontLayer* aLayer = Layer(aData, "");
    ASSERT_NE(aLayer, nullptr);
    EXPECT_EQ(aLayer->mImage.GetImage(), aStrip.get());
    EXPECT_FALSE(aLayer->mImage.mOwnsUnshared);
    EXPECT_EQ(aLayer->mAscent, 20);
    EXPECT_EQ(aLayer->mDefaultHeight, 24);
    EXPECT_EQ(aLayer->mCharData['A'].mImageRect, TRectangle<int>(0, 0, 10, 24));
    EXPECT_EQ(aLayer->mCharData['B'].mImageRect, TRectangle<int>(10, 0, 12, 24));
    EXPECT_EQ(aLayer->mCharData['B'].mWidth, 12);
    EXPECT_EQ(aLayer->mCharData[' '].mWidth, 5);
    EXPECT_EQ(aLayer->mCharData[' '].mImageRect, TRectangle<int>());
    EXPECT_EQ(aData.mCharMap['a'], 'A');
    EXPECT_EQ(aData.mCharMap['b'], 'B');
    EXPECT_EQ(aData.mCharMap['c'], 'c');
    EXPECT_EQ(aData.mCharMap['A'], 'A');

    EXPECT_FALSE(aData.LoadLegacy(aStrip.get(), FONT_FIXTURES + "legacy.txt"));
    EXPECT_EQ(aData.mFontLayerList.size(), 1u);
    // Without an application nothing is ever shown.
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Every strip is 20 x 10. In PastTheEdge, B starts at 16 and is cut to 20 - 16 = 4, and C starts
// at 20 rather than 24. Over-large widths are held at MAX_FONT_EXTENT. A character listed twice
// takes its second width, placed after the first one's 3.
TEST_F(FontDataTest, LegacyMetricsKeepGlyphsInsideTheStrip)
{
    struct LegacyCase
    {
        const char* mName;
        const char* mText;
        std::vector<std::pair<char, TRectangle<int>>> mRects;
        std::vector<std::pair<char, int>> mWidths;
    };
    const LegacyCase aCases[] = {
        // Negative widths count as 0 and do not move the glyphs after them back.
        {"NegativeWidth",
         "3 9\nA -5 B 4\n",
         {{'A', {0, 0, 0, 10}}, {'B', {0, 0, 4, 10}}},
         {{'A', 0}, {'B', 4}}},
        // Past the right edge the rectangle is cut; the advance stays as written.
        {"PastTheEdge",
         "3 9\nA 16 B 8 C 2\n",
         {{'A', {0, 0, 16, 10}}, {'B', {16, 0, 4, 10}}, {'C', {20, 0, 0, 10}}},
         {{'B', 8}, {'C', 2}}},
        {"HugeWidths",
         "3 9 A 2147483647 B 2147483647 C 99999999999\n",
         {{'A', {0, 0, 20, 10}}, {'B', {20, 0, 0, 10}}, {'C', {20, 0, 0, 10}}},
         {{'A', MAX_FONT_EXTENT}, {'C', MAX_FONT_EXTENT}}},
        // A width that cannot be read counts as 0; the header keeps what it could not read.
        {"Unreadable",
         "x\nA 3 B\n",
         {{'A', {0, 0, 3, 10}}, {'B', {3, 0, 0, 10}}},
         {{'A', 3}, {'B', 0}, {' ', 0}}},
        {"TwiceListed", "1 2 A 3 A 4", {{'A', {3, 0, 4, 10}}}, {{'A', 4}}},
        {"HighBytes", "1 2 \xE9 3 \xFF 4", {{'\xE9', {0, 0, 3, 10}}, {'\xFF', {3, 0, 4, 10}}}, {}},
    };
    for (const LegacyCase& aCase : aCases)
    {
        std::unique_ptr<MemoryImage> aStrip = MakeStrip(20, 10);
        FontData aData;
        EXPECT_TRUE(aData.LoadLegacy(aStrip.get(), mDir.Write("legacy.txt", aCase.mText))) << aCase.mName;
        const FontCharData* aChars = aData.mFontLayerList.front().mCharData;
        // The cast to uint8_t makes bytes above 127 index the table unsigned.
        for (const auto& aRect : aCase.mRects)
            EXPECT_EQ(aChars[static_cast<uint8_t>(aRect.first)].mImageRect, aRect.second)
                << aCase.mName << " " << aRect.first;
        for (const auto& aWidth : aCase.mWidths)
            EXPECT_EQ(aChars[static_cast<uint8_t>(aWidth.first)].mWidth, aWidth.second)
                << aCase.mName << " " << aWidth.first;
    }
}

// The layer is made with the strip before the file is read. So a missing file still leaves it,
// with an ascent of 10, the strip's height.
TEST_F(FontDataTest, MissingLegacyFileLeavesTheLayerUninitialised)
{
    std::unique_ptr<MemoryImage> aStrip = MakeStrip(20, 10);
    FontData aData;
    EXPECT_FALSE(aData.LoadLegacy(aStrip.get(), mDir / "absent.txt"));
    EXPECT_FALSE(aData.mInitialized);
    ASSERT_NE(Layer(aData, ""), nullptr);
    EXPECT_EQ(Layer(aData, "")->mImage.GetImage(), aStrip.get());
    EXPECT_EQ(Layer(aData, "")->mAscent, 10);
}
