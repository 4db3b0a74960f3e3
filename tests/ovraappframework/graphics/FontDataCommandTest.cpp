/*
 * Runs descriptor commands end to end. Each test writes descriptor text into the fixture's folder
 * and loads it with LoadText, which returns mInitialized. It then checks the box messages and the
 * layers, defines and character tables left behind. Commands run in order and the first fatal
 * error ends the load, so what earlier commands set remains. Image sizes must be entered in
 * mApp.mImageSizes before loading, because the test application returns nullptr for any path not
 * registered.
 */
#include "FontDataTestApp.h"

#include "ovraappframework/foundation/DescParser.h"
#include "ovraappframework/graphics/FontData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ovra;
using ovratest::FontDataTest;
using ovratest::Layer;

namespace
{
// One row of the parameterised suite. mName names the instance, mText follows PROLOGUE, mMessages
// lists the box messages in order, and mLoads is the expected mInitialized.
struct ErrorCase
{
    const char* mName;
    const char* mText;
    std::vector<std::string> mMessages;
    // Only LayerExistsLoadsOn expects true: a duplicate layer name still shows a box, yet the load
    // ends initialised.
    bool mLoads;
};

// Every command runs on a layer M over a 100 x 20 image, made by the first two lines.
const char* const PROLOGUE = "CreateLayer M;\nLayerSetImage M 'strip.png';\n";

// Two-message rows are errors that come in pairs. A word that is not a layer shows Undefined Layer
// and then the type error, and an unknown word in a list shows the dereference message first. A
// list given as the layer shows only the type error. RectangleOutside fails because 95 + 10 = 105
// passes the strip's width of 100.
const ErrorCase ERROR_CASES[] = {
    {"UnknownCommand", "Frobnicate 1;", {"Unknown Command"}, false},
    {"TooFewArguments", "LayerSetHeight M;", {"Invalid Number of Parameters"}, false},
    {"TooManyArguments", "SetDefaultPointSize 1 2;", {"Invalid Number of Parameters"}, false},
    // The count is tested before the layer is looked up.
    {"CountBeforeLookup", "LayerSetHeight Nope;", {"Invalid Number of Parameters"}, false},
    {"WordForInt", "LayerSetAscent M x;", {"Invalid Paramater Type"}, false},
    {"ListForInt", "LayerSetSpacing M (1);", {"Invalid Paramater Type"}, false},
    {"ParallelListsDiffer", "SetCharMap ('a' 'b') ('c');", {"List Size Mismatch"}, false},
    {"WidthsDiffer", "LayerSetCharWidths M ('a') (1 2);", {"List Size Mismatch"}, false},
    {"UndefinedLayer", "LayerSetHeight Nope 5;", {"Undefined Layer", "Invalid Paramater Type"}, false},
    {"LayerAsList", "LayerSetHeight (M) 5;", {"Invalid Paramater Type"}, false},
    {"LayerExistsLoadsOn", "CreateLayer m;\nSetDefaultPointSize 9;", {"Layer Already Exists"}, true},
    {"ImageMissing", "LayerSetImage M 'missing.png';", {"Failed to Load Image"}, false},
    {"ImageNotSet",
     "CreateLayer Bare;\nLayerSetImageMap Bare ('a') ((0 0 1 1));",
     {"Layer image not set"},
     false},
    {"RectangleOutside",
     "LayerSetImageMap M ('a') ((95 0 10 20));",
     {"Image rectangle out of bounds"},
     false},
    {"ParserMessageFirst",
     "LayerSetCharWidths M (a) (5);",
     {"Unable to Dereference \"a\"", "Invalid Paramater Type"},
     false},
};

class FontDataErrorTest : public FontDataTest, public ::testing::WithParamInterface<ErrorCase>
{
};
} // namespace

TEST_P(FontDataErrorTest, ShowsTheMessagesInFatalErrorBoxes)
{
    // Without this entry the prologue's own LayerSetImage would fail and add a message ahead of
    // the case's.
    mApp.mImageSizes[mDir / "strip.png"] = {100, 20};
    FontData aData;
    bool aLoaded = LoadText(aData, std::string(PROLOGUE) + GetParam().mText);

    EXPECT_EQ(aLoaded, GetParam().mLoads);
    // Messages() keeps only the message of each box, so order and count must both match.
    EXPECT_EQ(Messages(), GetParam().mMessages);
    for (const ovratest::MessageBoxRecord& aBox : mBoxes.Boxes())
        EXPECT_EQ(aBox.mCaption, "FATAL ERROR");
    // The commands before the failing one stay in effect.
    ASSERT_NE(Layer(aData, "M"), nullptr);
    // The image is still set, so the prologue's LayerSetImage kept its effect even when the
    // failing command named M.
    EXPECT_NE(Layer(aData, "M")->mImage.GetImage(), nullptr);
}

// Each instance is named after mName, as in
// Cases/FontDataErrorTest.ShowsTheMessagesInFatalErrorBoxes/UnknownCommand.
INSTANTIATE_TEST_SUITE_P(Cases, FontDataErrorTest, ::testing::ValuesIn(ERROR_CASES),
                         [](const auto& theInfo) { return std::string(theInfo.param.mName); });

TEST_F(FontDataTest, ErrorTextNamesFileLineAndCommand)
{
    FontData aData;
    std::string aText = "# comment\n\nCreateLayer Main;\n"
                        "\n"
                        "SetDefaultPointSize 11; # trailing comment\n"
                        "\n"
                        "LayerSetHeight\n"
                        "   Main x; CreateLayer Never;\n";
    EXPECT_FALSE(LoadText(aData, aText));

    // One box only: the failing command ends the load, so CreateLayer Never on the same line never
    // runs.
    ASSERT_EQ(Texts().size(), 1u);
    // The command text is kept up to its semicolon, with its newline but without the indentation
    // of the next line.
    EXPECT_EQ(Texts()[0], "Font Descriptor Error in " + mDir / "font.txt" +
                              "\r\nInvalid Paramater Type on Line 7:\r\n\r\n"
                              "LayerSetHeight\nMain x");
    EXPECT_EQ(aData.mDefaultPointSize, 11);
    EXPECT_NE(Layer(aData, "MAIN"), nullptr);
    EXPECT_EQ(Layer(aData, "NEVER"), nullptr);
}

// Command words and layer names match in any case, and 0x0A is read as the integer 10.
TEST_F(FontDataTest, CommandWordsInAnyCase)
{
    FontData aData;
    EXPECT_TRUE(LoadText(aData, "createlayer Main; LAYERSETHEIGHT main 12; LaYeRsEtAsCeNt MAIN 0x0A;"));
    EXPECT_TRUE(mBoxes.Boxes().empty());
    EXPECT_EQ(Layer(aData, "MAIN")->mHeight, 12);
    EXPECT_EQ(Layer(aData, "MAIN")->mAscent, 10);
}

// Inside a list a define name is replaced, giving the offset 10, -3. As a lone integer argument,
// Ten is not looked up, so LayerSetAscent fails and the ascent stays 0.
TEST_F(FontDataTest, SingleIntegersAreNeverDefines)
{
    FontData aData;
    EXPECT_FALSE(
        LoadText(aData, "Define Ten 10; CreateLayer M; LayerSetOffset M (Ten -3); LayerSetAscent M Ten;"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid Paramater Type"});
    EXPECT_EQ(Layer(aData, "M")->mOffset.mX, 10);
    EXPECT_EQ(Layer(aData, "M")->mOffset.mY, -3);
    EXPECT_EQ(Layer(aData, "M")->mAscent, 0);
}

// 2 and -1 are refused. -1 is also the value a new layer starts with, so the unchanged field shows
// nothing was written.
TEST_F(FontDataTest, DrawModeTakesOnlyNormalOrAdditive)
{
    for (const char* aMode : {"2", "-1"})
    {
        FontData aData;
        EXPECT_FALSE(LoadText(aData, std::string("CreateLayer M; LayerSetDrawMode M ") + aMode + ";"))
            << aMode;
        EXPECT_EQ(Layer(aData, "M")->mDrawMode, -1);
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid Paramater Type", "Invalid Paramater Type"}));

    FontData aData;
    EXPECT_TRUE(LoadText(aData, "CreateLayer M; LayerSetDrawMode M 1;"));
    EXPECT_EQ(Layer(aData, "M")->mDrawMode, 1);
}

// Each rectangle takes y and height from the first list and its width from the second. x starts at
// 0 and grows by each width, so widths 5, 7, 6 give x = 0, 5, 12. The lower-case name rects
// replaces the earlier define Rects.
TEST_F(FontDataTest, HorizontalSpanListLaysRectanglesSideBySide)
{
    FontData aData;
    EXPECT_TRUE(LoadText(aData, "Define Rects 1; CreateHorzSpanRectList rects (0 2 0 16) (5 7 6);"
                                "CreateHorzSpanRectList None (1 2 3 4) ();"));
    DataElement* aRects = aData.FindDefine("RECTS");
    ASSERT_NE(aRects, nullptr);
    EXPECT_EQ(DescParser::DataElementToString(aRects), "((0, 2, 5, 16), (5, 2, 7, 16), (12, 2, 6, 16))");
    EXPECT_EQ(DescParser::DataElementToString(aData.FindDefine("none")), "()");

    FontData aBad;
    EXPECT_FALSE(LoadText(aBad, "CreateHorzSpanRectList R (0 2 16) (5);"));
    EXPECT_EQ(aBad.FindDefine("R"), nullptr);
}

// A lone word naming a define copies its value, so Alias holds 12. Inside a list, names are
// replaced at every depth, and quoted items print without quotes.
TEST_F(FontDataTest, DefineStoresValuesAndRefusesLiteralNames)
{
    FontData aData;
    EXPECT_TRUE(LoadText(aData, "Define Size 12; Define Alias size; Define Quoted 'a b';"
                                "Define Pair (Size 'x' (Alias 3));"));
    EXPECT_EQ(DescParser::DataElementToString(aData.FindDefine("ALIAS")), "12");
    EXPECT_EQ(DescParser::DataElementToString(aData.FindDefine("QUOTED")), "'a b'");
    EXPECT_EQ(DescParser::DataElementToString(aData.FindDefine("PAIR")), "(12, x, (12, 3))");

    // Names starting with a digit or a minus, or given as a list, are refused and nothing enters
    // mDefineMap.
    for (const char* aText : {"Define 1abc 5;", "Define -x 5;", "Define (A) 5;"})
    {
        FontData aBad;
        EXPECT_FALSE(LoadText(aBad, aText)) << aText;
        EXPECT_TRUE(aBad.mDefineMap.empty()) << aText;
    }
    EXPECT_EQ(Messages(), std::vector<std::string>(3, "Invalid Paramater Type"));
}

// A redefinition that names itself fails to dereference, and the earlier (1 2) does not survive.
TEST_F(FontDataTest, DefineNamingItselfFailsAndIsGone)
{
    FontData aData;
    EXPECT_FALSE(LoadText(aData, "Define L (1 2); Define L (0 L);"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to Dereference \"L\""});
    EXPECT_EQ(aData.FindDefine("L"), nullptr);
}

// Against the 100 x 20 strip, a rectangle passes only when it is non-negative and x + w and y + h
// stay within 100 and 20. (90 0 10 20) ends exactly at the edge, and (100 20 0 0) is empty at the
// far corner. The cases near 2147483647 would wrap past the int range if summed, yet are still
// refused.
TEST_F(FontDataTest, ImageMapChecksEveryRectangleAgainstTheImage)
{
    struct RectCase
    {
        const char* mRect;
        bool mPasses;
    };
    const RectCase aCases[] = {
        {"(90 0 10 20)", true},        {"(95 0 10 20)", false},       {"(0 1 10 20)", false},
        {"(-1 0 1 1)", false},         {"(0 -1 1 1)", false},         {"(10 0 -5 20)", false},
        {"(10 0 5 -1)", false},        {"(2147483647 0 1 1)", false}, {"(1 0 2147483647 1)", false},
        {"(0 1 1 2147483647)", false}, {"(100 20 0 0)", true},
    };
    for (const RectCase& aCase : aCases)
    {
        mBoxes.Clear();
        mBoxes.Answer(IDOK);
        mApp.mImageSizes[mDir / "strip.png"] = {100, 20};
        FontData aData;
        bool aLoaded =
            LoadText(aData, std::string(PROLOGUE) + "LayerSetImageMap M ('a') (" + aCase.mRect + ");");
        EXPECT_EQ(aLoaded, aCase.mPasses) << aCase.mRect;
        if (!aCase.mPasses)
        {
            EXPECT_EQ(Messages(), std::vector<std::string>{"Image rectangle out of bounds"}) << aCase.mRect;
            EXPECT_EQ(Layer(aData, "M")->mCharData['a'].mImageRect, TRectangle<int>()) << aCase.mRect;
        }
    }
}

// Items of the wrong type are skipped with one message while the loop goes on. 'abcd' is not one
// character and (3 0 4) has three numbers, so only b and d are set. mDefaultHeight takes the
// tallest, max(20, 5) = 20.
TEST_F(FontDataTest, ImageMapAppliesTheGoodItemsAroundABadOne)
{
    mApp.mImageSizes[mDir / "strip.png"] = {100, 20};
    FontData aData;
    EXPECT_FALSE(LoadText(
        aData, std::string(PROLOGUE) +
                   "LayerSetImageMap M ('abcd' 'b' 'c' 'd') ((0 0 1 1) (1 0 2 20) (3 0 4) (7 0 1 5));"
                   "CreateLayer After;"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid Paramater Type"});
    FontLayer* aLayer = Layer(aData, "M");
    EXPECT_EQ(aLayer->mCharData['a'].mImageRect, TRectangle<int>());
    EXPECT_EQ(aLayer->mCharData['b'].mImageRect, TRectangle<int>(1, 0, 2, 20));
    EXPECT_EQ(aLayer->mCharData['c'].mImageRect, TRectangle<int>());
    EXPECT_EQ(aLayer->mCharData['d'].mImageRect, TRectangle<int>(7, 0, 1, 5));
    EXPECT_EQ(aLayer->mDefaultHeight, 20);
    EXPECT_EQ(Layer(aData, "AFTER"), nullptr);

    // A rectangle out of bounds stops at once: the ones before stay, the height is not redone.
    FontData aStopped;
    EXPECT_FALSE(
        LoadText(aStopped, std::string(PROLOGUE) +
                               "LayerSetImageMap M ('x' 'y' 'z') ((0 0 1 7) (0 0 200 1) (0 0 1 1));"));
    EXPECT_EQ(Layer(aStopped, "M")->mCharData['x'].mImageRect, TRectangle<int>(0, 0, 1, 7));
    EXPECT_EQ(Layer(aStopped, "M")->mCharData['z'].mImageRect, TRectangle<int>());
    EXPECT_EQ(Layer(aStopped, "M")->mDefaultHeight, 0);
}

// The height is worked out when the map runs, from each glyph's height plus its current y offset.
// With a's offset set first it is max(16 + 3, 17) = 19; with the offset set afterwards it is
// max(16, 17) = 17.
TEST_F(FontDataTest, DefaultHeightCountsOffsetsSetBeforeTheMap)
{
    mApp.mImageSizes[mDir / "strip.png"] = {100, 20};
    FontData aBefore;
    EXPECT_TRUE(LoadText(aBefore, std::string(PROLOGUE) +
                                      "LayerSetCharOffsets M ('a') ((0 3));"
                                      "LayerSetImageMap M ('a' 'b') ((0 0 5 16) (5 0 5 17));"));
    EXPECT_EQ(Layer(aBefore, "M")->mDefaultHeight, 19);

    FontData anAfter;
    EXPECT_TRUE(LoadText(anAfter, std::string(PROLOGUE) +
                                      "LayerSetImageMap M ('a' 'b') ((0 0 5 16) (5 0 5 17));"
                                      "LayerSetCharOffsets M ('a') ((0 3));"));
    EXPECT_EQ(Layer(anAfter, "M")->mDefaultHeight, 17);
    EXPECT_EQ(Layer(anAfter, "M")->mCharData['a'].mOffset.mY, 3);
}

// Only the low byte is kept, read signed. 200 is 0xC8, giving 200 - 256 = -56, and -129 leaves
// 0x7F, which is 127. Only the first character's table holds the pair.
TEST_F(FontDataTest, KerningPairsStoreTheLowByteSigned)
{
    FontData aData;
    EXPECT_TRUE(
        LoadText(aData, "CreateLayer M; LayerSetKerningPairs M ('AV' 'To' '\xE9\xFF') (-2 200 -129);"));
    const FontCharData* aChars = Layer(aData, "M")->mCharData;
    EXPECT_EQ(aChars['A'].mKerningOffsets['V'], -2);
    EXPECT_EQ(aChars['V'].mKerningOffsets['A'], 0);
    EXPECT_EQ(aChars['T'].mKerningOffsets['o'], -56);
    EXPECT_EQ(aChars[0xE9].mKerningOffsets[0xFF], 127);

    FontData aBad;
    EXPECT_FALSE(LoadText(aBad, "CreateLayer M; LayerSetKerningPairs M ('A' 'AV' 'AVX') (1 2 3);"));
    EXPECT_EQ(Layer(aBad, "M")->mCharData['A'].mKerningOffsets['V'], 2);
}

// An unreadable second bound fails before either bound is written, while -1 is accepted as the
// upper bound.
TEST_F(FontDataTest, PointRangeNeedsBothBounds)
{
    FontData aData;
    EXPECT_FALSE(LoadText(aData, "CreateLayer M; LayerPointRange M 10 x;"));
    EXPECT_EQ(Layer(aData, "M")->mMinPointSize, -1);
    EXPECT_EQ(Layer(aData, "M")->mMaxPointSize, -1);

    FontData aGood;
    EXPECT_TRUE(LoadText(aGood, "CreateLayer M; LayerPointRange M 10 -1;"));
    EXPECT_EQ(Layer(aGood, "M")->mMinPointSize, 10);
    EXPECT_EQ(Layer(aGood, "M")->mMaxPointSize, -1);
}

// A character item is one quoted character or a single digit standing for its digit character, so
// 0 sets '0'. Bytes above 127 index the tables unsigned.
TEST_F(FontDataTest, CharacterItemsAreOneByteTakenUnsigned)
{
    FontData aData;
    EXPECT_TRUE(LoadText(aData, "CreateLayer M; LayerSetCharWidths M ('a' 0 9 '\xE9') (5 6 7 8);"
                                "LayerSetCharOrders M ('\xFF') (-3); SetCharMap ('\xE9' 'x') ('e' '\xC9');"));
    const FontCharData* aChars = Layer(aData, "M")->mCharData;
    EXPECT_EQ(aChars['a'].mWidth, 5);
    EXPECT_EQ(aChars['0'].mWidth, 6);
    EXPECT_EQ(aChars['9'].mWidth, 7);
    EXPECT_EQ(aChars[0xE9].mWidth, 8);
    EXPECT_EQ(aChars[0xFF].mOrder, -3);
    EXPECT_EQ(aData.mCharMap[0xE9], 'e');
    EXPECT_EQ(aData.mCharMap['x'], 0xC9);

    // Bad items flag the type but the good ones apply; two quotes make the quote character.
    FontData aWidths;
    EXPECT_FALSE(LoadText(aWidths, "CreateLayer M; LayerSetCharWidths M ('ab' 'c' '') (1 2 3);"));
    EXPECT_EQ(Layer(aWidths, "M")->mCharData['c'].mWidth, 2);
    EXPECT_EQ(Layer(aWidths, "M")->mCharData['\''].mWidth, 3);
    FontData aMap;
    EXPECT_FALSE(LoadText(aMap, "SetCharMap ('d' 'ef' 'g') ('D' 'E' 'GH');"));
    EXPECT_EQ(aMap.mCharMap['d'], 'D');
    EXPECT_EQ(aMap.mCharMap['g'], 'g');
    EXPECT_EQ(Messages(), std::vector<std::string>(2, "Invalid Paramater Type"));
}

// Each offset must be exactly two numbers, so b and c stay 0. P is replaced by its list, giving d
// the offset 4, 5.
TEST_F(FontDataTest, CharOffsetsNeedTwoNumbers)
{
    FontData aData;
    EXPECT_FALSE(LoadText(aData, "Define P (4 5); CreateLayer M;"
                                 "LayerSetCharOffsets M ('a' 'b' 'c' 'd') ((1 2) (1 2 3) ('x' 1) P);"));
    const FontCharData* aChars = Layer(aData, "M")->mCharData;
    EXPECT_EQ(aChars['a'].mOffset.mX, 1);
    EXPECT_EQ(aChars['a'].mOffset.mY, 2);
    EXPECT_EQ(aChars['b'].mOffset.mX, 0);
    EXPECT_EQ(aChars['c'].mOffset.mX, 0);
    EXPECT_EQ(aChars['d'].mOffset.mX, 4);
    EXPECT_EQ(aChars['d'].mOffset.mY, 5);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Unable to Dereference \"x\"", "Invalid Paramater Type"}));
}

// CreateLayerFrom Z A fails only because Z exists, and the load goes on. A copies M's spacing, its
// upper-cased tags and its image pointer.
TEST_F(FontDataTest, LayersCopyAndKeepTheirOrder)
{
    mApp.mImageSizes[mDir / "strip.png"] = {100, 20};
    FontData aData;
    EXPECT_TRUE(LoadText(
        aData, std::string(PROLOGUE) +
                   "LayerSetSpacing M 3; Define Tags ('bold' 'Italic'); LayerRequireTags M Tags;"
                   "LayerExcludeTags M ('Small'); CreateLayer Z; CreateLayerFrom A m; CreateLayerFrom Z A;"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Layer Already Exists"});

    std::vector<std::string> aNames;
    for (const FontLayer& aLayer : aData.mFontLayerList)
        for (const auto& anEntry : aData.mFontLayerMap)
            if (anEntry.second == &aLayer)
                aNames.push_back(anEntry.first);
    EXPECT_EQ(aNames, (std::vector<std::string>{"M", "Z", "A"}));

    FontLayer* aCopy = Layer(aData, "A");
    EXPECT_EQ(aCopy->mSpacing, 3);
    EXPECT_EQ(aCopy->mRequiredTags, (std::vector<std::string>{"BOLD", "ITALIC"}));
    EXPECT_EQ(aCopy->mExcludedTags, std::vector<std::string>{"SMALL"});
    EXPECT_EQ(aCopy->mImage.GetImage(), Layer(aData, "M")->mImage.GetImage());
    EXPECT_EQ(Layer(aData, "Z")->mSpacing, 0);
}

// fonts/sub/../img/strip.png is requested as the single path fonts/img/strip.png, relative to the
// descriptor's folder.
TEST_F(FontDataTest, ImagesResolveAgainstTheDescriptorFolder)
{
    std::string anImagePath = mDir / "fonts/img/strip.png";
    mApp.mImageSizes[anImagePath] = {100, 20};
    mDir.Write("fonts/sub/font.txt", "CreateLayer M; LayerSetImage M '../img/strip.png';");

    FontData aData;
    EXPECT_TRUE(aData.Load(&mApp, mDir / "fonts/sub/font.txt"));
    EXPECT_TRUE(aData.mInitialized);
    EXPECT_EQ(mApp.mImageRequests, std::vector<std::string>{anImagePath});
    // Loaded by the command: reduced to a palette.
    EXPECT_NE(Layer(aData, "M")->mImage.GetImage()->mColorTable, nullptr);
}

// An image already in the shared cache is reused as is: the layer gets the same pointer and no
// palette is made.
TEST_F(FontDataTest, AnImageSharedAlreadyIsLeftAsItIs)
{
    mApp.mImageSizes[mDir / "strip.png"] = {100, 20};
    bool isNew = false;
    SharedImageHandle aHeld = mApp.GetSharedImage(mDir / "strip.png", "", &isNew);
    ASSERT_TRUE(isNew);

    FontData aData;
    EXPECT_TRUE(LoadText(aData, PROLOGUE));
    EXPECT_EQ(Layer(aData, "M")->mImage.GetImage(), aHeld.GetImage());
    EXPECT_EQ(aHeld.GetImage()->mColorTable, nullptr);
}
