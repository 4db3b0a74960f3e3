/*
 * Tests ImageFont by loading font descriptors through the FontDataTest fixture and drawing onto a
 * RecordingImage that logs each blit. Each check compares measured widths, blit source rectangles
 * and pen positions against numbers traced by hand from the descriptor. Draw clears the log before
 * each draw, so the blits it returns are that draw's alone. The tests cover scaling, point sizes,
 * kerning, tags, point ranges, layer order, stale metrics, the command cap, failed and damaged
 * descriptors, copies, fonts built from a bare image, and drawing from two threads.
 */
#include "FontDataTestApp.h"
#include "RecordingImage.h"

#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/ImageFont.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Ovra;
using ovratest::FontDataTest;
using ovratest::ImageCall;
using ovratest::RecordingImage;

namespace
{
// A Main layer on a 100 x 20 image: A is 10 wide at x 0, V 12 wide at x 10; ascent 16.
const char* const TWO_GLYPHS = "CreateLayer Main; LayerSetImage Main 'strip.png';"
                               "LayerSetImageMap Main ('A' 'V') ((0 0 10 20) (10 0 12 20));"
                               "LayerSetCharWidths Main ('A' 'V') (10 12); LayerSetAscent Main 16;";

// Every test draws with the pen at (5, 50), so with an ascent of 16 a glyph's top lands at y 34.
class ImageFontTest : public FontDataTest
{
protected:
    // 400 x 100 leaves room for the pen at (5, 50) plus the translation of 100 used in the bucket
    // test.
    RecordingImage mDest{400, 100};
    Graphics mGraphics{&mDest};

    void SetUp() override
    {
        FontDataTest::SetUp();
        // The test application reports 100 x 20 for each image name the descriptors below use, so
        // LayerSetImage gets an image of that size.
        for (const char* aName : {"strip.png", "outline.png", "fill.png", "top.png"})
            mApp.mImageSizes[mDir / aName] = {100, 20};
    }

    std::unique_ptr<ImageFont> Load(const std::string& theText)
    {
        // Writes the descriptor to font.txt in the fixture's directory and loads it. The font must
        // initialise, and the fixture's mBoxes must record nothing.
        auto aFont = std::make_unique<ImageFont>(&mApp, mDir.Write("font.txt", theText));
        EXPECT_TRUE(aFont->mFontData->mInitialized) << theText;
        EXPECT_TRUE(mBoxes.Boxes().empty());
        return aFont;
    }

    Image* LayerImage(ImageFont& theFont, const std::string& theUpperName)
    {
        // Layers are looked up by their upper-case name, so callers pass "MAIN" for a layer the
        // descriptor calls Main.
        return ovratest::Layer(*theFont.mFontData, theUpperName)->mImage.GetImage();
    }

    // The blits of one draw, and the width it reports.
    std::vector<ImageCall> Draw(ImageFont& theFont, const std::string& theString, int* theWidth = nullptr,
                                std::list<TRectangle<int>>* theAreas = nullptr)
    {
        // Without this clear, the blits of earlier draws would be returned too.
        mDest.mCalls.clear();
        // The empty rectangle and the given colour go to every glyph. theAreas and theWidth are
        // filled by the draw.
        theFont.DrawStringEx(&mGraphics, 5, 50, theString, Color(200, 100, 50, 255), TRectangle<int>(),
                             theAreas, theWidth);
        return mDest.CallsOf("Blt");
    }
};
} // namespace

TEST_F(ImageFontTest, UnscaledLayersDrawFromTheirImagesAndScaleTwoBuildsDoubleStrips)
{
    auto aFont = Load(TWO_GLYPHS);
    // A white, V red: few enough colours after stretching for a palette.
    MemoryImage* aLayerImage = ovratest::Layer(*aFont->mFontData, "MAIN")->mImage.GetImage();
    // Columns 0..9 (glyph A's cell) become white and the rest red, so the scaled strip holds only
    // two colours.
    for (int i = 0; i < 100 * 20; ++i)
        aLayerImage->GetBits()[i] = i % 100 < 10 ? 0xFFFFFFFF : 0xFFFF0000;
    aLayerImage->MarkBitsChanged();
    // At scale 1 the only active layer owns no image and draws straight from the layer's image.
    ASSERT_EQ(aFont->mActiveLayerList.size(), 1u);
    EXPECT_FALSE(aFont->mActiveLayerList.front().mOwnsImage);
    EXPECT_EQ(aFont->mActiveLayerList.front().mScaledImage, LayerImage(*aFont, "MAIN"));
    // Two advances, 10 + 12, with no kerning or spacing in TWO_GLYPHS.
    EXPECT_EQ(aFont->StringWidth("AV"), 22);
    EXPECT_EQ(aFont->GetHeight(), 20);

    int aWidth = 0;
    std::vector<ImageCall> aCalls = Draw(*aFont, "AV", &aWidth);
    EXPECT_EQ(aWidth, 22);
    ASSERT_EQ(aCalls.size(), 2u);
    EXPECT_EQ(aCalls[0].mSrcImage, LayerImage(*aFont, "MAIN"));
    EXPECT_EQ(aCalls[0].mSrcRect, TRectangle<int>(0, 0, 10, 20));
    EXPECT_EQ(aCalls[0].mX, 5);
    // Glyph top = baseline 50 - ascent 16 = 34.
    EXPECT_EQ(aCalls[0].mY, 50 - 16);
    EXPECT_EQ(aCalls[1].mSrcRect, TRectangle<int>(10, 0, 12, 20));
    // V follows A's advance: 5 + 10 = 15.
    EXPECT_EQ(aCalls[1].mX, 15);

    // At scale 2 the layer gets its own strip of (10 + 12) x 2 = 44 by 20 x 2 = 40 pixels.
    aFont->SetScale(2.0);
    EXPECT_EQ(aFont->StringWidth("AV"), 44);
    const ActiveFontLayer& anActive = aFont->mActiveLayerList.front();
    ASSERT_TRUE(anActive.mOwnsImage);
    auto* aStrip = dynamic_cast<MemoryImage*>(anActive.mScaledImage);
    ASSERT_NE(aStrip, nullptr);
    EXPECT_EQ(aStrip->mWidth, 44);
    EXPECT_EQ(aStrip->mHeight, 40);
    EXPECT_NE(aStrip->mColorTable, nullptr); // reduced to a palette
    // The glyphs were stretched into their cells.
    auto aPixel = [&](int x, int y) { return Color(static_cast<int>(aStrip->GetBits()[y * 44 + x])); };
    // (10, 20) lies in A's doubled cell, columns 0..19, so it is white. (32, 20) lies in V's cell,
    // columns 20..43, so it is red.
    EXPECT_GT(aPixel(10, 20).mGreen, 200);
    EXPECT_GT(aPixel(32, 20).mRed, 200);
    EXPECT_LT(aPixel(32, 20).mGreen, 50);
    EXPECT_EQ(aFont->GetHeight(), 40);
    // The ascent doubles too, 16 x 2 = 32, so blits below start at 50 - 32 = 18.
    EXPECT_EQ(aFont->GetAscent(), 32);

    aCalls = Draw(*aFont, "AV", &aWidth);
    EXPECT_EQ(aWidth, 44);
    ASSERT_EQ(aCalls.size(), 2u);
    EXPECT_EQ(aCalls[0].mSrcImage, aStrip);
    EXPECT_EQ(aCalls[0].mSrcRect, TRectangle<int>(0, 0, 20, 40));
    EXPECT_EQ(aCalls[0].mY, 50 - 32);
    // V's cell starts where A's doubled width ends, 20, and is 12 x 2 = 24 wide.
    EXPECT_EQ(aCalls[1].mSrcRect, TRectangle<int>(20, 0, 24, 40));
    EXPECT_EQ(aCalls[1].mX, 25);
    // The strip is made once per change, not per draw, nor when the same scale is set again.
    EXPECT_EQ(aFont->mActiveLayerList.front().mScaledImage, aStrip);
    // A marked pixel survives only if the strip is not made again.
    aStrip->GetBits()[0] = 0x12345678;
    // Setting the same scale again must leave the strip untouched. If the strip were rebuilt, the
    // marked pixel at index 0 would be lost.
    aFont->SetScale(2.0);
    aCalls = Draw(*aFont, "AV", &aWidth);
    ASSERT_EQ(aCalls.size(), 2u);
    auto* aKept = dynamic_cast<MemoryImage*>(aFont->mActiveLayerList.front().mScaledImage);
    ASSERT_NE(aKept, nullptr);
    EXPECT_EQ(aKept->GetBits()[0], 0x12345678u);
}

TEST_F(ImageFontTest, LayerPointSizeScalesAgainstTheFontsPointSize)
{
    // Font size 12 against the layer's design size 16 gives a factor of 0.75. Width 20 becomes 15
    // and ascent 16 becomes 12.
    auto aFont = Load("SetDefaultPointSize 12; CreateLayer Main; LayerSetImage Main 'strip.png';"
                      "LayerSetPointSize Main 16; LayerSetImageMap Main ('W') ((0 0 20 20));"
                      "LayerSetCharWidths Main ('W') (20); LayerSetAscent Main 16;");
    EXPECT_EQ(aFont->GetPointSize(), 12);
    EXPECT_EQ(aFont->CharWidth('W'), 15);
    int aWidth = 0;
    std::vector<ImageCall> aCalls = Draw(*aFont, "W", &aWidth);
    EXPECT_EQ(aWidth, 15);
    ASSERT_EQ(aCalls.size(), 1u);
    // The 20 x 20 glyph cell shrinks by 0.75 to 15 x 15 in the scaled strip.
    EXPECT_EQ(aCalls[0].mSrcRect, TRectangle<int>(0, 0, 15, 15));
    EXPECT_EQ(aCalls[0].mY, 50 - 12);

    // At its design size the layer draws from its own image.
    aFont->SetPointSize(16);
    // At 16 the factor is 1, so the layer drops its own strip and uses the loaded image again.
    EXPECT_EQ(aFont->CharWidth('W'), 20);
    EXPECT_FALSE(aFont->mActiveLayerList.front().mOwnsImage);
}

TEST_F(ImageFontTest, KerningAndSpacingApplyBetweenCharacters)
{
    // The pair AV kerns by -2 and every character adds 1 of spacing.
    auto aFont =
        Load(std::string(TWO_GLYPHS) + "LayerSetKerningPairs Main ('AV') (-2); LayerSetSpacing Main 1;");
    // V after A: 12 - 2 kerning + 1 spacing = 11.
    EXPECT_EQ(aFont->CharWidthKern('V', 'A'), 12 - 1);
    EXPECT_EQ(aFont->CharWidth('V'), 12);
    EXPECT_EQ(aFont->StringWidth("AV"), 10 + 12 - 1);
    // "VA" has no pair, so only the spacing applies: 12 + 10 + 1 = 23.
    EXPECT_EQ(aFont->StringWidth("VA"), 12 + 10 + 1);
    EXPECT_EQ(aFont->StringWidth(""), 0);

    int aWidth = -1;
    std::list<TRectangle<int>> anAreas;
    std::vector<ImageCall> aCalls = Draw(*aFont, "AV", &aWidth, &anAreas);
    ASSERT_EQ(aCalls.size(), 2u);
    // V's pen: 5 + 10 (A) - 2 + 1 = 14.
    EXPECT_EQ(aCalls[1].mX, 5 + 10 - 1);
    EXPECT_EQ(aWidth, 10 + 12 - 1);

    // An empty string draws nothing, reports width 0 and leaves the area list empty even though it
    // held areas before.
    EXPECT_TRUE(Draw(*aFont, "", &aWidth, &anAreas).empty());
    EXPECT_EQ(aWidth, 0);
    EXPECT_TRUE(anAreas.empty());

    // A character without a glyph draws nothing and advances by the spacing alone.
    aCalls = Draw(*aFont, "AxV", &aWidth, &anAreas);
    ASSERT_EQ(aCalls.size(), 2u);
    EXPECT_EQ(aCalls[1].mX, 5 + 11 + 1);
    ASSERT_EQ(anAreas.size(), 3u);
    // x's area sits at its pen (16, 34) with no size. 34 is 50 - 16.
    EXPECT_EQ(*std::next(anAreas.begin()), TRectangle<int>(16, 34, 0, 0));
}

TEST_F(ImageFontTest, TagsSelectLayersAtTheNextMeasure)
{
    // Bold copies Main, requires tag Bold and widens A to 14. Main drops out when bold is set, so
    // exactly one layer is active either way.
    auto aFont = Load(std::string(TWO_GLYPHS) + "CreateLayerFrom Bold Main; LayerRequireTags Bold ('Bold');"
                                                "LayerSetCharWidths Bold ('A') (14);"
                                                "LayerExcludeTags Main ('bold');");
    EXPECT_EQ(aFont->CharWidth('A'), 10);
    // Tags compare without case: the second add differs only in case, so it is a duplicate and
    // returns false.
    EXPECT_TRUE(aFont->AddTag("bold"));
    EXPECT_FALSE(aFont->AddTag("Bold"));
    EXPECT_TRUE(aFont->HasTag("bOLD"));
    // The stored tag is the upper-case form.
    EXPECT_EQ(aFont->mTagVector, std::vector<std::string>{"BOLD"});
    EXPECT_EQ(aFont->CharWidth('A'), 14);
    ASSERT_EQ(aFont->mActiveLayerList.size(), 1u);
    EXPECT_EQ(aFont->mActiveLayerList.front().mBaseFontLayer, ovratest::Layer(*aFont->mFontData, "BOLD"));

    EXPECT_TRUE(aFont->RemoveTag("BOLD"));
    EXPECT_FALSE(aFont->RemoveTag("bold"));
    // Removing a tag does not rebuild the active list. The next measure does that, which is what
    // the next two checks show.
    EXPECT_EQ(aFont->mActiveLayerList.front().mBaseFontLayer, ovratest::Layer(*aFont->mFontData, "BOLD"));
    EXPECT_EQ(aFont->CharWidth('A'), 10);
    EXPECT_EQ(aFont->mActiveLayerList.front().mBaseFontLayer, ovratest::Layer(*aFont->mFontData, "MAIN"));
}

TEST_F(ImageFontTest, PointRangeWithoutUpperBound)
{
    // An upper bound of -1 leaves the range open above, so the layer is active for every size from
    // 10 up.
    auto aFont = Load(std::string(TWO_GLYPHS) + "LayerPointRange Main 10 -1;");
    const std::pair<int, int> aCases[] = {{0, 0}, {9, 0}, {10, 1}, {11, 1}, {500, 1}};
    for (auto [aPointSize, anActive] : aCases)
    {
        aFont->SetPointSize(aPointSize);
        // With no active layer a character measures 0.
        EXPECT_EQ(aFont->CharWidth('A'), anActive ? 10 : 0) << aPointSize;
        EXPECT_EQ(aFont->mActiveLayerList.size(), static_cast<size_t>(anActive)) << aPointSize;
    }
}

TEST_F(ImageFontTest, BucketsDecideWhatLiesOnTop)
{
    // An outline under everything, a fill whose A has order 200, and a top layer at 127.
    auto aFont =
        Load("CreateLayer Outline; LayerSetImage Outline 'outline.png'; LayerSetBaseOrder Outline -1;"
             "LayerSetImageMap Outline ('A' 'B') ((0 0 10 20) (10 0 10 20));"
             "LayerSetCharWidths Outline ('A' 'B') (10 10); LayerSetColorAdd Outline (-1 0 1 0);"
             "CreateLayerFrom Fill Outline; LayerSetImage Fill 'fill.png'; LayerSetBaseOrder Fill 0;"
             "LayerSetColorAdd Fill 0; LayerSetDrawMode Fill 0; LayerSetCharOrders Fill ('A') (200);"
             "LayerSetColorMult Fill (0.5 1 1 1);"
             "CreateLayerFrom Top Fill; LayerSetImage Top 'top.png'; LayerSetBaseOrder Top 127;"
             "LayerSetCharOrders Top ('A') (0);");
    Image* anOutline = LayerImage(*aFont, "OUTLINE");
    Image* aFill = LayerImage(*aFont, "FILL");
    Image* aTop = LayerImage(*aFont, "TOP");
    // Draw mode, translation and colour are set on the context so the test can check that glyph
    // blits use them where needed and that the draw restores them.
    mGraphics.SetDrawMode(1);
    mGraphics.Translate(100, 0);
    mGraphics.SetColor(Color(1, 2, 3, 4));

    std::vector<ImageCall> aCalls = Draw(*aFont, "AB");
    struct Expected
    {
        Image* mImage;
        int mSrcX;
    };
    // Outline glyphs come first. The fill's B (order 0) comes before its A (order 200). Both top
    // glyphs come last: base 127 keeps them above the fill's A even though that glyph's own order
    // is higher.
    const Expected anOrder[] = {{anOutline, 0}, {anOutline, 10}, {aFill, 10},
                                {aFill, 0},     {aTop, 0},       {aTop, 10}};
    ASSERT_EQ(aCalls.size(), std::size(anOrder));
    for (size_t i = 0; i < aCalls.size(); ++i)
    {
        EXPECT_EQ(aCalls[i].mSrcImage, anOrder[i].mImage) << i;
        EXPECT_EQ(aCalls[i].mSrcRect.mX, anOrder[i].mSrcX) << i;
        EXPECT_EQ(aCalls[i].mX, 100 + 5 + anOrder[i].mSrcX) << i; // translated by the context
    }
    // Colour channels through multiply and add, held to 0..255; the outline keeps the
    // context's additive mode, the fill sets normal.
    EXPECT_EQ(aCalls[0].mColor, Color(0, 100, 255, 255));
    EXPECT_EQ(aCalls[0].mDrawMode, 1);
    // The fill's red multiplier of 0.5 brings 200 down to 99, and the fill's add of 0 leaves the
    // other channels alone.
    EXPECT_EQ(aCalls[2].mColor, Color(99, 100, 50, 255));
    EXPECT_EQ(aCalls[2].mDrawMode, 0);

    // The context's state comes back.
    EXPECT_EQ(mGraphics.GetColor(), Color(1, 2, 3, 4));
    EXPECT_EQ(mGraphics.GetDrawMode(), 1);
    EXPECT_FALSE(mGraphics.GetTintImages());
}

TEST_F(ImageFontTest, MetricsAreStaleUntilPrepare)
{
    // Design size 16 at default size 16: height 20, ascent 16, ascent padding 2.
    auto aFont = Load("SetDefaultPointSize 16; CreateLayer Main; LayerSetPointSize Main 16;"
                      "LayerSetHeight Main 20; LayerSetAscent Main 16; LayerSetAscentPadding Main 2;");
    EXPECT_EQ(aFont->GetHeight(), 20);
    aFont->SetPointSize(8);
    // SetPointSize alone leaves the metrics at their old values until Prepare runs.
    EXPECT_EQ(aFont->GetHeight(), 20);
    EXPECT_EQ(aFont->GetAscent(), 16);
    aFont->Prepare();
    // After Prepare, 8 / 16 halves each value: 20 to 10, 16 to 8, 2 to 1.
    EXPECT_EQ(aFont->GetHeight(), 10);
    EXPECT_EQ(aFont->GetAscent(), 8);
    EXPECT_EQ(aFont->GetAscentPadding(), 1);
}

TEST_F(ImageFontTest, PoolOf4096CommandsCutsLongStrings)
{
    // Three layers without images: they measure and queue but draw nothing.
    auto aFont = Load("CreateLayer One; LayerSetCharWidths One ('a') (5);"
                      "CreateLayer Two; LayerSetCharWidths Two ('a') (7);"
                      "CreateLayer Three; LayerSetCharWidths Three ('a') (7);");
    const std::string aText(1400, 'a');
    // The string width follows the widest layer, 7 per character.
    EXPECT_EQ(aFont->StringWidth(aText), 1400 * 7);

    int aWidth = 0;
    std::list<TRectangle<int>> anAreas;
    EXPECT_TRUE(Draw(*aFont, aText, &aWidth, &anAreas).empty());
    // 1400 characters over three layers would need 4200 commands, and the count stops at 4096 = 3
    // x 1365 + 1. The last command is the first layer's glyph of character 1366, at pen 5 + 1365 x
    // 7.
    ASSERT_EQ(anAreas.size(), 4096u);
    EXPECT_EQ(anAreas.back().mX, 5 + 1365 * 7);
    // The reported width ends at that same cut point, not at the full 1400 characters.
    EXPECT_EQ(aWidth, 1365 * 7 + 5);
}

TEST_F(ImageFontTest, FailedDescriptorMeasuresAndDrawsNothing)
{
    // The unknown command Frobnicate makes loading fail.
    ImageFont aFont(&mApp, mDir.Write("font.txt", std::string(TWO_GLYPHS) + "Frobnicate;"));
    EXPECT_FALSE(aFont.mFontData->mInitialized);
    // A font whose data failed to load measures 0, blits nothing and still reports width 0.
    EXPECT_EQ(aFont.StringWidth("AV"), 0);
    int aWidth = -1;
    EXPECT_TRUE(Draw(aFont, "AV", &aWidth).empty());
    EXPECT_EQ(aWidth, 0);
}

// Damaged metrics put glyphs at the ends of the int range: the first glyph still lands
// where it belongs, the rest fall outside the destination and draw nothing.
TEST_F(ImageFontTest, DamagedMetricsDrawOnlyInsideTheDestination)
{
    // Each case loads a font with one metric pushed to an end of the int range, draws "AAAA", and
    // lists the pixels allowed to change.
    struct DamagedCase
    {
        const char* mName;
        const char* mLegacyText; // null: a descriptor over TWO_GLYPHS
        const char* mCommands;
        TRectangle<int> mFirstGlyph; // at a pen of (5, 40); empty when nothing lands
    };
    // In the three cases that keep a first glyph, it lands at the pen with its normal box. The
    // offset and ascent cases move even the first glyph out of the destination, so no pixel may
    // change.
    const DamagedCase aCases[] = {
        {"legacy width", "A9999999999", nullptr, {5, 30, 20, 10}},
        {"char width", nullptr, "LayerSetCharWidths Main ('A') (2147483647);", {5, 24, 10, 20}},
        {"spacing", nullptr, "LayerSetSpacing Main 2147483647;", {5, 24, 10, 20}},
        {"layer offset", nullptr, "LayerSetOffset Main (2147483647 0);", {}},
        {"char offset down", nullptr, "LayerSetCharOffsets Main ('A') ((0 2147483647));", {}},
        {"char offset up", nullptr, "LayerSetCharOffsets Main ('A') ((0 -2147483647));", {}},
        {"ascent", nullptr, "LayerSetAscent Main -2147483647;", {}},
    };
    for (const DamagedCase& aCase : aCases)
        for (const TPoint<int>& aTrans : {TPoint<int>(0, 0), TPoint<int>(30, 5)})
        {
            SCOPED_TRACE(std::string(aCase.mName) + ", translated by " + std::to_string(aTrans.mX));
            // A 20 x 10 all-white strip is the glyph image for the legacy case, whose expected box
            // is that same size.
            MemoryImage aStrip;
            aStrip.Create(20, 10);
            std::fill(aStrip.GetBits(), aStrip.GetBits() + 20 * 10, 0xFFFFFFFFu);
            aStrip.MarkBitsChanged();
            std::unique_ptr<ImageFont> aFont =
                aCase.mLegacyText != nullptr
                    ? std::make_unique<ImageFont>(&aStrip, mDir.Write("legacy.txt", aCase.mLegacyText))
                    : Load(std::string(TWO_GLYPHS) + aCase.mCommands);
            ASSERT_TRUE(aFont->mFontData->mInitialized);

            MemoryImage aDest;
            aDest.Create(200, 60);
            Graphics aGraphics(&aDest);
            // The translated pass shifts the expected box by the same amount, so the translation
            // must be applied before glyphs are placed and clipped.
            aGraphics.Translate(aTrans.mX, aTrans.mY);
            aFont->DrawString(&aGraphics, 5, 40, "AAAA", Color::White, TRectangle<int>());

            TRectangle<int> aBox = aCase.mFirstGlyph;
            aBox.Offset(aTrans.mX, aTrans.mY);
            int aDrawn = 0;
            const uint32_t* aBits = aDest.GetBits();
            // Each nonzero pixel must lie in the box, and their count must equal the box area.
            // Together these show the glyph was drawn whole and nothing else was drawn.
            for (int y = 0; y < aDest.mHeight; ++y)
                for (int x = 0; x < aDest.mWidth; ++x)
                    if (aBits[y * aDest.mWidth + x] != 0)
                    {
                        ++aDrawn;
                        EXPECT_TRUE(aBox.Contains(x, y)) << x << ", " << y;
                    }
            EXPECT_EQ(aDrawn, aBox.mWidth * aBox.mHeight);
        }
}

TEST_F(ImageFontTest, CopiesShareDataAndOwnTheirStrips)
{
    // Define names are looked up without case. A quoted value keeps its quotes, and an unknown
    // name gives an empty string.
    auto aFont = Load(std::string(TWO_GLYPHS) + "Define Size 12; Define Quoted 'a b';");
    EXPECT_EQ(aFont->GetDefine("size"), "12");
    EXPECT_EQ(aFont->GetDefine("QUOTED"), "'a b'");
    EXPECT_EQ(aFont->GetDefine("missing"), "");

    aFont->AddTag("x");
    aFont->SetScale(2.0);
    aFont->Prepare();
    // The copy shares the font data and raises its count to 2. It also takes the tags and its own
    // scaled strip.
    std::unique_ptr<Font> aCopy(aFont->Duplicate());
    auto* anImageCopy = dynamic_cast<ImageFont*>(aCopy.get());
    ASSERT_NE(anImageCopy, nullptr);
    EXPECT_EQ(anImageCopy->mFontData, aFont->mFontData);
    EXPECT_EQ(aFont->mFontData->mRefCount, 2);
    EXPECT_TRUE(anImageCopy->HasTag("X"));
    ASSERT_EQ(anImageCopy->mActiveLayerList.size(), 1u);
    EXPECT_TRUE(anImageCopy->mActiveLayerList.front().mOwnsImage);
    EXPECT_NE(anImageCopy->mActiveLayerList.front().mScaledImage,
              aFont->mActiveLayerList.front().mScaledImage);

    // Destroying the original drops the shared count to 1. The copy still measures (10 + 12) x 2 =
    // 44 and draws from its own strip.
    aFont.reset();
    EXPECT_EQ(anImageCopy->mFontData->mRefCount, 1);
    EXPECT_EQ(anImageCopy->StringWidth("AV"), 44);
    std::vector<ImageCall> aCalls = Draw(*anImageCopy, "A");
    ASSERT_EQ(aCalls.size(), 1u);
    EXPECT_EQ(aCalls[0].mSrcImage, anImageCopy->mActiveLayerList.front().mScaledImage);
    EXPECT_EQ(aCalls[0].mSrcRect, TRectangle<int>(0, 0, 20, 40));
}

namespace
{
std::unique_ptr<MemoryImage> MakeGlyphStrip()
{
    // The image is created with no host; its 40 x 16 size is what the layer ascent and height are
    // checked against below.
    auto anImage = std::make_unique<MemoryImage>(nullptr);
    anImage->Create(40, 16);
    return anImage;
}

void FillGlyph(ImageFont& theFont)
{
    // Writes A's 10 x 16 cell and width straight into the first layer, bypassing any descriptor.
    FontLayer& aLayer = theFont.mFontData->mFontLayerList.front();
    aLayer.mCharData['A'].mImageRect = TRectangle<int>(0, 0, 10, 16);
    aLayer.mCharData['A'].mWidth = 10;
}
} // namespace

// A font made from an image has no application: without one at all it draws unscaled.
TEST(ImageFontFromImage, DrawsUnscaledWithoutAnApplication)
{
    // The check only holds when no global application exists.
    ASSERT_EQ(gOvraAppBase, nullptr);
    auto aStrip = MakeGlyphStrip();
    ImageFont aFont(aStrip.get());
    EXPECT_FALSE(aFont.mActiveListValid);
    FillGlyph(aFont);
    // Without an application SetScale has no effect: width, image and height stay at their
    // unscaled 10, the strip, and 16.
    aFont.SetScale(2.0);
    EXPECT_EQ(aFont.CharWidth('A'), 10);
    EXPECT_FALSE(aFont.mActiveLayerList.front().mOwnsImage);
    EXPECT_EQ(aFont.GetHeight(), 16);

    RecordingImage aDest(100, 100);
    Graphics aGraphics(&aDest);
    aFont.DrawString(&aGraphics, 0, 20, "A", Color::White, TRectangle<int>());
    ASSERT_EQ(aDest.CallsOf("Blt").size(), 1u);
    EXPECT_EQ(aDest.CallsOf("Blt")[0].mSrcImage, aStrip.get());
    // The glyph top is 20 - 16.
    EXPECT_EQ(aDest.CallsOf("Blt")[0].mY, 20 - 16);
}

TEST_F(ImageFontTest, FontFromImageScalesThroughTheApplication)
{
    auto aStrip = MakeGlyphStrip();
    ImageFont aFont(aStrip.get());
    // Here the font data has no app of its own, yet inside the fixture a scale of 2 does take
    // effect: 10 becomes 20 and 16 becomes 32.
    EXPECT_EQ(aFont.mFontData->mApp, nullptr);
    FillGlyph(aFont);
    aFont.SetScale(2.0);
    EXPECT_EQ(aFont.CharWidth('A'), 20);
    EXPECT_TRUE(aFont.mActiveLayerList.front().mOwnsImage);
    EXPECT_EQ(aFont.GetHeight(), 32);
}

namespace
{
// Holds the first blit until the test lets it go.
class BlockingImage : public RecordingImage
{
public:
    // The mutex and condition variable guard mInside and mRelease. The draw thread sets mInside,
    // and the test sets mRelease.
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mInside = false;
    bool mRelease = false;

    BlockingImage() : RecordingImage(400, 100) {}

    void Blt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect, const Color& theColor,
             int theDrawMode) override
    {
        // The call is logged before blocking, so it is recorded even while held.
        RecordingImage::Blt(theImage, theX, theY, theSrcRect, theColor, theDrawMode);
        std::unique_lock<std::mutex> aLock(mMutex);
        mInside = true;
        mChanged.notify_all();
        // Every blit waits here until mRelease. Once it is set it stays true, so later blits pass
        // straight through.
        mChanged.wait(aLock, [this] { return mRelease; });
    }
};
} // namespace

TEST_F(ImageFontTest, DrawsFromTwoThreadsAreSerialised)
{
    auto aFont = Load(TWO_GLYPHS);
    BlockingImage aFirstDest;
    RecordingImage aSecondDest(400, 100);

    std::thread aFirst(
        [&]
        {
            Graphics aGraphics(&aFirstDest);
            aFont->DrawString(&aGraphics, 0, 20, "AVA", Color::White, TRectangle<int>());
        });
    {
        std::unique_lock<std::mutex> aLock(aFirstDest.mMutex);
        // Waits until the first thread is inside its first glyph blit.
        aFirstDest.mChanged.wait(aLock, [&] { return aFirstDest.mInside; });
    }
    // The first draw is inside its glyphs: the lock is held by it.
    bool aTaken = gFontDrawCritSect.mCriticalSection.try_lock();
    EXPECT_FALSE(aTaken);
    if (aTaken)
        gFontDrawCritSect.mCriticalSection.unlock();

    // The second draw starts while the first is held, so it has to wait for the lock.
    std::thread aSecond(
        [&]
        {
            Graphics aGraphics(&aSecondDest);
            aFont->DrawString(&aGraphics, 0, 20, "VV", Color::White, TRectangle<int>());
        });
    {
        std::lock_guard<std::mutex> aLock(aFirstDest.mMutex);
        aFirstDest.mRelease = true;
        aFirstDest.mChanged.notify_all();
    }
    aFirst.join();
    aSecond.join();

    std::vector<int> aFirstX, aSecondX;
    for (const ImageCall& aCall : aFirstDest.CallsOf("Blt"))
        aFirstX.push_back(static_cast<int>(aCall.mX));
    for (const ImageCall& aCall : aSecondDest.CallsOf("Blt"))
        aSecondX.push_back(static_cast<int>(aCall.mX));
    // Pens of 0, 10, 22 for "AVA" and 0, 12 for "VV" show that each draw kept its own pen. Neither
    // draw's advances leaked into the other's.
    EXPECT_EQ(aFirstX, (std::vector<int>{0, 10, 22}));
    EXPECT_EQ(aSecondX, (std::vector<int>{0, 12}));
}
