/*
 * Tests platform::GdiFont, which opens a font by face name, maps faces that cannot be found to a
 * substitute family, measures text in whole pixels and draws coverage-blended text into a
 * GdiBitmap inside a GdiClip rectangle. Also covers MulDiv rounding, how bytes map to characters,
 * synthetic bold, and a font search restricted to chosen folders or to files registered with
 * AddFontResourceA. Canvas gives each drawing test a 32-bit pixel buffer that is compared exactly,
 * so white text on black reads back as the raw coverage.
 */
#include "platform/gdi/GdiFont.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using platform::GdiBitmap;
using platform::GdiClip;
using platform::GdiFont;
using platform::LogFont;

// Fills a LogFont, leaving its other fields at their defaults, and takes ownership of what
// GdiFont::Create returns. A negative height asks for the em and a positive one for the cell
// height.
std::unique_ptr<GdiFont> MakeFont(const std::string& theFace, int32_t theHeight,
                                  int32_t theWeight = FW_NORMAL, bool underline = false)
{
    LogFont aLogFont;
    aLogFont.mFaceName = theFace;
    aLogFont.mHeight = theHeight;
    aLogFont.mWeight = theWeight;
    aLogFont.mUnderline = underline;
    return std::unique_ptr<GdiFont>(GdiFont::Create(aLogFont));
}

// A 32-bit canvas filled with one value.
struct Canvas
{
    int32_t mWidth;
    int32_t mHeight;
    std::vector<uint32_t> mPixels;

    Canvas(int32_t theWidth, int32_t theHeight, uint32_t theFill)
        : mWidth(theWidth), mHeight(theHeight), mPixels(static_cast<size_t>(theWidth) * theHeight, theFill)
    {
    }
    // Wraps mPixels without copying, so the bitmap is only valid while the canvas lives and is not
    // resized. Pitch is width * 4 since rows have no padding; bit count and masks stay at
    // GdiBitmap's defaults, which these tests use as the 32-bit layout.
    GdiBitmap Bitmap()
    {
        GdiBitmap aBitmap;
        aBitmap.mPixels = reinterpret_cast<uint8_t*>(mPixels.data());
        aBitmap.mWidth = mWidth;
        aBitmap.mHeight = mHeight;
        aBitmap.mPitch = mWidth * 4;
        return aBitmap;
    }
    GdiClip All() const { return GdiClip{0, 0, mWidth, mHeight}; }
    // Row-major, y * width + x, with no bounds check.
    uint32_t At(int32_t x, int32_t y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
};

TEST(GdiFontTest, MulDivRoundsHalfAwayFromZero)
{
    struct Case
    {
        int32_t mNumber, mNumerator, mDenominator, mResult;
    };
    // 12 * 96 / 72 = 16 exactly; 10 * 96 / 72 = 13.33 gives 13; -7 * 3 / 2 = -10.5 rounds away
    // from zero to -11, as does 7 * 3 / -2. A zero denominator and INT32_MAX * 2, whose result
    // overflows 32 bits, both give -1.
    const Case aCases[] = {
        {12, 96, 72, 16}, {12, 120, 72, 20}, {10, 96, 72, 13}, {9, 120, 72, 15},
        {-7, 3, 2, -11},  {7, 3, -2, -11},   {1, 1, 0, -1},    {INT32_MAX, 2, 1, -1},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(MulDiv(c.mNumber, c.mNumerator, c.mDenominator), c.mResult)
            << c.mNumber << " * " << c.mNumerator << " / " << c.mDenominator;
}

TEST(GdiFontTest, MissingFacesTakeTheirSubstitutesAndPresentFacesThemselves)
{
    struct Case
    {
        const char* mFace;
        int32_t mWeight;
        const char* mFamily;
    };
    // Faces match without regard to case and the weight does not change the family; a face that is
    // installed, such as DejaVu Serif, opens as itself. GetLogFont still reports the face as
    // asked, not the family found.
    const Case aCases[] = {
        {"Tahoma", FW_NORMAL, "DejaVu Sans"},
        {"tahoma", FW_BOLD, "DejaVu Sans"},
        {"Arial Unicode MS", FW_NORMAL, "DejaVu Sans"},
        {"Arial", FW_BOLD, "DejaVu Sans"},
        {"Courier New", FW_NORMAL, "DejaVu Sans Mono"},
        {"Brush Script Std", FW_NORMAL, "DejaVu Serif Condensed"},
        {"DejaVu Serif", FW_NORMAL, "DejaVu Serif"},
        {"DejaVu Sans Mono", FW_BOLD, "DejaVu Sans Mono"},
    };
    for (const Case& c : aCases)
    {
        auto aFont = MakeFont(c.mFace, -16, c.mWeight);
        ASSERT_TRUE(aFont->IsOpen()) << c.mFace;
        EXPECT_EQ(aFont->GetFamilyName(), c.mFamily) << c.mFace;
        EXPECT_EQ(aFont->GetLogFont().mFaceName, c.mFace);
    }
}

// The script face's stand-in is set at 62 % of the size asked, as narrow as the script: the
// game's 24-pixel text is a 15-pixel em, in both ways of asking for the size.
TEST(GdiFontTest, TheScriptFacesStandInIsSetSmallerThanAsked)
{
    const std::string aText = "Are you sure you want to delete this player ?";
    auto aSmaller = MakeFont("DejaVu Serif Condensed", -15);
    auto aScript = MakeFont("Brush Script Std", -24);
    ASSERT_TRUE(aScript->IsOpen());
    // Brush Script Std at -24 opens as DejaVu Serif Condensed at 62 % of 24, that is 14.88, so a
    // 15-pixel em: height, ascent and extent match the condensed face asked at -15.
    EXPECT_EQ(aScript->GetHeight(), aSmaller->GetHeight());
    EXPECT_EQ(aScript->GetAscent(), aSmaller->GetAscent());
    EXPECT_EQ(aScript->GetTextExtent(aText), aSmaller->GetTextExtent(aText));
    // 62 % is below two thirds, so the extent must fall under two thirds of the full 24-pixel
    // condensed extent.
    EXPECT_LT(aScript->GetTextExtent(aText),
              MakeFont("DejaVu Serif Condensed", -24)->GetTextExtent(aText) * 2 / 3);
    // A cell height: the em the cell gives, then 62 % of it.
    auto aCell = MakeFont("Brush Script Std", MakeFont("DejaVu Serif Condensed", -24)->GetHeight());
    EXPECT_EQ(aCell->GetHeight(), aSmaller->GetHeight());
    // Other faces keep their size.
    EXPECT_EQ(MakeFont("Tahoma", -24)->GetTextExtent(aText),
              MakeFont("DejaVu Sans", -24)->GetTextExtent(aText));
}

TEST(GdiFontTest, MetricsAreWholePixelsOfTheFacesWindowsAscentAndDescent)
{
    // DejaVu Sans: 2048 units to the em, ascent 1901 and descent 483, so 14.85 and 3.77 at 16.
    auto aCharHeight = MakeFont("DejaVu Sans", -16);
    // Each metric is rounded to the nearest pixel, and the height is ascent plus descent, 15 + 4 =
    // 19, not the em of 16.
    EXPECT_EQ(aCharHeight->GetAscent(), 15);
    EXPECT_EQ(aCharHeight->GetDescent(), 4);
    EXPECT_EQ(aCharHeight->GetHeight(), 19);
    // A positive height asks for the cell: 19 pixels of cell is the same 16-pixel em.
    auto aCellHeight = MakeFont("DejaVu Sans", 19);
    EXPECT_EQ(aCellHeight->GetHeight(), 19);
    EXPECT_EQ(aCellHeight->GetTextExtent("Sample"), aCharHeight->GetTextExtent("Sample"));
    // Twice the em, twice the metrics within rounding.
    auto aLarger = MakeFont("DejaVu Sans", -32);
    // 1901 * 32 / 2048 = 29.70 gives 30 and 483 * 32 / 2048 = 7.55 gives 8.
    EXPECT_EQ(aLarger->GetAscent(), 30);
    EXPECT_EQ(aLarger->GetDescent(), 8);
}

TEST(GdiFontTest, ExtentIsTheSumOfAdvancesWithoutKerningOrPrefixes)
{
    auto aFont = MakeFont("Tahoma", -16);
    const int32_t a = aFont->GetCharAdvance('A');
    const int32_t anAmpersand = aFont->GetCharAdvance('&');
    const int32_t b = aFont->GetCharAdvance('B');
    const int32_t v = aFont->GetCharAdvance('V');
    ASSERT_GT(anAmpersand, 0);
    // '&' is measured as an ordinary character, not taken as a prefix marker: "A&B" is the plain
    // sum and "&&" counts both.
    EXPECT_EQ(aFont->GetTextExtent("A&B"), a + anAmpersand + b);
    EXPECT_EQ(aFont->GetTextExtent("&&"), 2 * anAmpersand);
    // The face kerns A and V; the extent does not.
    EXPECT_EQ(aFont->GetTextExtent("AVAV"), 2 * (a + v));
    EXPECT_EQ(aFont->GetTextExtent(""), 0);
}

TEST(GdiFontTest, TextBlendsItsColourByCoverageRoundedAndKeepsTheTopByte)
{
    auto aFont = MakeFont("Tahoma", -16);
    // Four spare pixels so ink past the last advance is not cut off by the canvas edge.
    const int32_t aWidth = aFont->GetTextExtent("Wag") + 4;
    const int32_t aHeight = aFont->GetHeight();

    // On black, white text writes the coverage itself into every channel.
    Canvas aCoverage(aWidth, aHeight, 0xAA000000);
    aFont->TextOut(aCoverage.Bitmap(), 0, 0, "Wag", 0xFFFFFF, aCoverage.All());
    // On grey, red text: channel = (colour * c + grey * (255 - c) + 127) / 255.
    Canvas aGrey(aWidth, aHeight, 0xAA808080);
    aFont->TextOut(aGrey.Bitmap(), 0, 0, "Wag", 0xFF0000, aGrey.All());

    int aFull = 0;
    int aPartial = 0;
    for (int32_t y = 0; y < aHeight; y++)
        for (int32_t x = 0; x < aWidth; x++)
        {
            const uint32_t aCover = aCoverage.At(x, y) & 0xFF;
            // Over black, each channel is (255 * c + 127) / 255 = c, so all three channels hold
            // the coverage.
            ASSERT_EQ(aCoverage.At(x, y), 0xAA000000 | aCover * 0x010101) << x << "," << y;
            // At c = 128 over grey 128: red is (255 * 128 + 128 * 127 + 127) / 255 = 192 and green
            // and blue are (128 * 127 + 127) / 255 = 64, by integer division.
            const uint32_t aRed = (255 * aCover + 128 * (255 - aCover) + 127) / 255;
            const uint32_t anOther = (128 * (255 - aCover) + 127) / 255;
            ASSERT_EQ(aGrey.At(x, y), 0xAA000000 | aRed << 16 | anOther << 8 | anOther) << x << "," << y;
            aFull += aCover == 255;
            aPartial += aCover > 0 && aCover < 255;
        }
    // Both counts above 10 make sure the text has solid and antialiased pixels, so the formula is
    // checked on both kinds.
    EXPECT_GT(aFull, 10);
    EXPECT_GT(aPartial, 10);
}

TEST(GdiFontTest, TextStaysInsideTheClipAndTheBitmap)
{
    auto aFont = MakeFont("Tahoma", -16);
    const int32_t aWidth = aFont->GetTextExtent("MMMM");
    Canvas aWhole(aWidth, aFont->GetHeight(), 0);
    aFont->TextOut(aWhole.Bitmap(), 0, 0, "MMMM", 0xFFFFFF, aWhole.All());

    // Clipped to the middle, and drawn partly off the bitmap's left and top edges.
    Canvas aClipped(aWidth, aFont->GetHeight(), 0);
    // The clip drops 5 columns on each side, 3 rows at the top and 2 at the bottom.
    const GdiClip aClip{5, 3, aWidth - 5, aFont->GetHeight() - 2};
    aFont->TextOut(aClipped.Bitmap(), 0, 0, "MMMM", 0xFFFFFF, aClip);
    Canvas aShifted(aWidth, aFont->GetHeight(), 0);
    // Drawn at (-7, -5) with a clip far wider than the bitmap, so only the bitmap's edges cut:
    // each pixel equals the unclipped pixel 7 right and 5 down, or 0 where that lies outside it.
    aFont->TextOut(aShifted.Bitmap(), -7, -5, "MMMM", 0xFFFFFF, GdiClip{-100, -100, 1000, 1000});
    for (int32_t y = 0; y < aWhole.mHeight; y++)
        for (int32_t x = 0; x < aWidth; x++)
        {
            const bool anInside =
                x >= aClip.mLeft && x < aClip.mRight && y >= aClip.mTop && y < aClip.mBottom;
            ASSERT_EQ(aClipped.At(x, y), anInside ? aWhole.At(x, y) : 0u) << x << "," << y;
            const uint32_t aSource = x + 7 < aWidth && y + 5 < aWhole.mHeight ? aWhole.At(x + 7, y + 5) : 0;
            ASSERT_EQ(aShifted.At(x, y), aSource) << x << "," << y;
        }
}

TEST(GdiFontTest, TextIsItsCharactersAtTheirPensKeepingTheLargerCoverage)
{
    // White on black writes the coverage; each character drawn alone at its pen position,
    // the largest value kept, gives the whole text's pixels. Glyphs of "AVAV" and "jj" overlap.
    auto aFont = MakeFont("Tahoma", -16);
    for (const std::string aText : {"MMMM", "AVAV", "jjaW"})
    {
        SCOPED_TRACE(aText);
        // Margins of 30 and 20 keep every glyph's ink on the canvas, including any that reaches
        // before the pen.
        const int32_t x0 = 30, y0 = 20;
        Canvas aWhole(aFont->GetTextExtent(aText) + 2 * x0, aFont->GetHeight() + 2 * y0, 0);
        aFont->TextOut(aWhole.Bitmap(), x0, y0, aText, 0xFFFFFF, aWhole.All());
        std::vector<uint32_t> aMax(aWhole.mPixels.size(), 0);
        for (size_t i = 0; i < aText.size(); i++)
        {
            Canvas aOne(aWhole.mWidth, aWhole.mHeight, 0);
            // The pen for character i is the extent of the text before it, so the whole text must
            // draw each glyph exactly where drawing it alone there would.
            const int32_t aPen = x0 + aFont->GetTextExtent(aText.substr(0, i));
            aFont->TextOut(aOne.Bitmap(), aPen, y0, aText.substr(i, 1), 0xFFFFFF, aOne.All());
            for (size_t p = 0; p < aMax.size(); p++)
                aMax[p] = std::max(aMax[p], aOne.mPixels[p]);
        }
        int aDrawn = 0;
        for (size_t p = 0; p < aMax.size(); p++)
        {
            ASSERT_EQ(aWhole.mPixels[p], aMax[p]) << p % aWhole.mWidth << "," << p / aWhole.mWidth;
            aDrawn += aMax[p] != 0;
        }
        // More than 40 inked pixels, so an empty drawing cannot pass the comparison.
        EXPECT_GT(aDrawn, 40);
    }
}

TEST(GdiFontTest, AGlyphDrawnAgainGivesThePixelsOfItsFirstDrawing)
{
    // Glyphs are rendered once per font: a second drawing, and a new font's first one, match
    // the first drawing, also with synthetic bold and italic.
    struct Case
    {
        int32_t mWeight;
        bool mItalic;
    };
    for (const Case c : {Case{FW_NORMAL, false}, Case{FW_BOLD, false}, Case{FW_NORMAL, true}})
    {
        SCOPED_TRACE(testing::Message() << c.mWeight << (c.mItalic ? " italic" : ""));
        LogFont aLogFont;
        aLogFont.mFaceName = "Tahoma";
        aLogFont.mHeight = -15;
        aLogFont.mWeight = c.mWeight;
        aLogFont.mItalic = c.mItalic;
        // Upper and lower case, a byte above 0x7F, digits, punctuation and descenders, so many
        // different glyphs go through the cache.
        const std::string aText = "Shelf \xF6 42% gj";
        std::vector<std::vector<uint32_t>> aDrawings;
        std::unique_ptr<GdiFont> aFirst(GdiFont::Create(aLogFont));
        std::unique_ptr<GdiFont> aSecond(GdiFont::Create(aLogFont));
        // The first font twice, then a second font built from the same LogFont.
        for (const GdiFont* aFont : {aFirst.get(), aFirst.get(), aSecond.get()})
        {
            Canvas aCanvas(aFont->GetTextExtent(aText) + 20, aFont->GetHeight() + 10, 0xFF102030);
            aFont->TextOut(aCanvas.Bitmap(), 10, 5, aText, 0xF0E0D0, aCanvas.All());
            aDrawings.push_back(aCanvas.mPixels);
        }
        // The first drawing must change some pixel of the fill, or equal drawings would prove
        // nothing.
        EXPECT_NE(std::count(aDrawings[0].begin(), aDrawings[0].end(), 0xFF102030u),
                  static_cast<ptrdiff_t>(aDrawings[0].size()));
        EXPECT_EQ(aDrawings[1], aDrawings[0]);
        EXPECT_EQ(aDrawings[2], aDrawings[0]);
    }
}

TEST(GdiFontTest, SixteenBitTargetsConvertThroughTheirMasks)
{
    auto aFont = MakeFont("Tahoma", -16);
    const int32_t aWidth = aFont->GetTextExtent("H");
    const int32_t aHeight = aFont->GetHeight();
    Canvas aReference(aWidth, aHeight, 0);
    // The 32-bit reference in the same colour; each 16-bit pixel must equal it cut down to the
    // masks.
    aFont->TextOut(aReference.Bitmap(), 0, 0, "H", 0xFF8000, aReference.All());

    std::vector<uint16_t> aPixels(static_cast<size_t>(aWidth) * aHeight, 0);
    GdiBitmap aBitmap;
    aBitmap.mPixels = reinterpret_cast<uint8_t*>(aPixels.data());
    aBitmap.mWidth = aWidth;
    aBitmap.mHeight = aHeight;
    aBitmap.mPitch = aWidth * 2;
    aBitmap.mBitCount = 16;
    aBitmap.mRedMask = 0xF800;
    aBitmap.mGreenMask = 0x07E0;
    aBitmap.mBlueMask = 0x001F;
    aFont->TextOut(aBitmap, 0, 0, "H", 0xFF8000, GdiClip{0, 0, aWidth, aHeight});
    for (size_t i = 0; i < aPixels.size(); i++)
    {
        const uint32_t p = aReference.mPixels[i];
        // Keeps the top 5, 6 and 5 bits of red, green and blue: full-coverage 0xFF8000 gives
        // 0xF800 | 0x0400 = 0xFC00.
        const uint32_t anExpected = ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F);
        ASSERT_EQ(aPixels[i], anExpected) << i;
    }
}

TEST(GdiFontTest, UnderlineRunsTheWholeExtentBelowTheBaseline)
{
    auto aPlain = MakeFont("Tahoma", -16, FW_NORMAL, false);
    auto anUnderlined = MakeFont("Tahoma", -16, FW_NORMAL, true);
    const int32_t anExtent = aPlain->GetTextExtent("ooo");
    Canvas aPlainCanvas(anExtent + 4, aPlain->GetHeight(), 0);
    aPlain->TextOut(aPlainCanvas.Bitmap(), 0, 0, "ooo", 0xFFFFFF, aPlainCanvas.All());
    Canvas anUnderCanvas(anExtent + 4, aPlain->GetHeight(), 0);
    anUnderlined->TextOut(anUnderCanvas.Bitmap(), 0, 0, "ooo", 0xFFFFFF, anUnderCanvas.All());

    int aLines = 0;
    // Searches the rows from the ascent down for one fully white across the extent in the
    // underlined drawing and empty in the plain one, so glyph ink cannot be taken for the line.
    for (int32_t y = aPlain->GetAscent(); y < aPlain->GetHeight(); y++)
    {
        bool aFullRow = true;
        for (int32_t x = 0; x < anExtent; x++)
            aFullRow = aFullRow && anUnderCanvas.At(x, y) == 0xFFFFFF && aPlainCanvas.At(x, y) == 0;
        if (!aFullRow)
            continue;
        aLines++;
        // The pixel just past the extent must be untouched: the line is exactly as long as the
        // extent.
        EXPECT_EQ(anUnderCanvas.At(anExtent, y), 0u) << "the line ends with the extent";
    }
    EXPECT_GE(aLines, 1);
}

TEST(GdiFontTest, BytesAreWindows1252Characters)
{
    // 0x93 is a left double quotation mark in Windows-1252 (a control character in Latin-1):
    // its ink lies high above the baseline, where a missing-glyph box would reach down to it.
    auto aFont = MakeFont("Tahoma", -32);
    const int32_t aWidth = aFont->GetTextExtent("\x93") + 4;
    Canvas aCanvas(aWidth, aFont->GetHeight(), 0);
    aFont->TextOut(aCanvas.Bitmap(), 0, 0, "\x93", 0xFFFFFF, aCanvas.All());
    // Row of the lowest inked pixel; -1 if nothing was drawn.
    int aLowest = -1;
    for (int32_t y = 0; y < aCanvas.mHeight; y++)
        for (int32_t x = 0; x < aWidth; x++)
            if (aCanvas.At(x, y) != 0)
                aLowest = y;
    ASSERT_GE(aLowest, 0);
    EXPECT_LT(aLowest, aFont->GetAscent() / 2);
    // The euro sign at 0x80 has a glyph of its own, as wide as the face's digits.
    EXPECT_EQ(aFont->GetCharAdvance(0x80), aFont->GetCharAdvance('0'));
}

class RestrictedFontsTest : public ::testing::Test
{
protected:
    // Puts back the system font folders after each test so a restriction cannot leak into later
    // tests; mDir is a fresh temporary folder for each test.
    void TearDown() override { platform::UseSystemFonts(); }
    ovratest::TempDir mDir;
};

TEST_F(RestrictedFontsTest, AFaceThatCannotBeOpenedMeasuresNothingDrawsNothingAndSaysSoOnce)
{
    // Only the empty temporary folder may supply fonts, so neither Tahoma nor its substitute can
    // be found.
    platform::RestrictFontsToDirectories({mDir.Path()});
    testing::internal::CaptureStderr();
    auto aFont = MakeFont("Tahoma", -16);
    // The same face in capitals and at another size; the log must still report the failure only
    // once.
    auto aSecond = MakeFont("TAHOMA", -20);
    const std::string aLog = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(aFont->IsOpen());
    EXPECT_EQ(aFont->GetHeight(), 0);
    EXPECT_EQ(aFont->GetAscent(), 0);
    EXPECT_EQ(aFont->GetTextExtent("abc"), 0);
    Canvas aCanvas(20, 20, 0x12345678);
    aFont->TextOut(aCanvas.Bitmap(), 0, 0, "abc", 0xFFFFFF, aCanvas.All());
    // All 20 * 20 = 400 pixels still hold the fill: nothing was drawn.
    EXPECT_EQ(aCanvas.mPixels, std::vector<uint32_t>(400, 0x12345678));

    const size_t aFirst = aLog.find("\"Tahoma\"");
    ASSERT_NE(aFirst, std::string::npos) << aLog;
    // Looks for a second "GdiFont:" after the first; npos means the log holds only one.
    EXPECT_EQ(aLog.find("GdiFont:", aLog.find("GdiFont:") + 1), std::string::npos) << aLog;

    // With the fonts back the same face opens again.
    platform::UseSystemFonts();
    EXPECT_TRUE(MakeFont("Tahoma", -16)->IsOpen());
}

TEST_F(RestrictedFontsTest, BoldIsSimulatedOnAFaceWithoutABoldStyleOnePixelWider)
{
    const std::filesystem::path aSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(std::filesystem::exists(aSource));
    // Only the regular DejaVu Sans is copied, so FW_BOLD has to be simulated.
    std::filesystem::copy_file(aSource, std::filesystem::path(mDir.Path()) / "DejaVuSans.ttf");
    platform::RestrictFontsToDirectories({mDir.Path()});
    auto aRegular = MakeFont("Tahoma", -16, FW_NORMAL);
    auto aBold = MakeFont("Tahoma", -16, FW_BOLD);
    ASSERT_TRUE(aBold->IsOpen());
    EXPECT_EQ(aBold->GetFamilyName(), "DejaVu Sans");
    // Every character, the space included, advances exactly one pixel more than in the regular
    // font.
    for (const char c : std::string("AW&i "))
        EXPECT_EQ(aBold->GetCharAdvance(static_cast<uint8_t>(c)),
                  aRegular->GetCharAdvance(static_cast<uint8_t>(c)) + 1)
            << c;

    // The smeared stems cover more pixels fully.
    auto aCount = [](GdiFont& theFont)
    {
        Canvas aCanvas(theFont.GetTextExtent("Hill") + 4, theFont.GetHeight(), 0);
        theFont.TextOut(aCanvas.Bitmap(), 0, 0, "Hill", 0xFFFFFF, aCanvas.All());
        int aFull = 0;
        for (uint32_t p : aCanvas.mPixels)
            aFull += p == 0xFFFFFF;
        return aFull;
    };
    EXPECT_GT(aCount(*aBold), aCount(*aRegular) + 10);
}
// Without the condensed face the script face's second stand-in is the plain serif, smaller still.
TEST_F(RestrictedFontsTest, WithoutTheCondensedSerifTheScriptFaceIsThePlainSerifSmaller)
{
    const std::filesystem::path aSource = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    ASSERT_TRUE(std::filesystem::exists(aSource));
    std::filesystem::copy_file(aSource, std::filesystem::path(mDir.Path()) / "DejaVuSerif.ttf");
    platform::RestrictFontsToDirectories({mDir.Path()});
    // With only DejaVuSerif.ttf available, the script face opens as the plain serif with the
    // metrics of DejaVu Serif asked at -13, two pixels below the 15 of the condensed case.
    auto aScript = MakeFont("Brush Script Std", -24);
    ASSERT_TRUE(aScript->IsOpen());
    EXPECT_EQ(aScript->GetFamilyName(), "DejaVu Serif");
    auto aSerif = MakeFont("DejaVu Serif", -13);
    EXPECT_EQ(aScript->GetHeight(), aSerif->GetHeight());
    EXPECT_EQ(aScript->GetTextExtent("Do you want to return to menu ?"),
              aSerif->GetTextExtent("Do you want to return to menu ?"));
}

TEST_F(RestrictedFontsTest, AFontFileRegisteredForTheProcessIsFoundByItsFamilyUntilRemoved)
{
    const std::filesystem::path aSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(std::filesystem::exists(aSource));
    std::filesystem::create_directories(std::filesystem::path(mDir.Path()) / "fonts");
    std::filesystem::copy_file(aSource, std::filesystem::path(mDir.Path()) / "fonts" / "Script.ttf");
    // A file with a font extension that holds plain text, for the refusal below.
    std::ofstream(std::filesystem::path(mDir.Path()) / "fonts" / "notafont.otf") << "plain text";
    // No folder of fonts: only registered files can give the face.
    platform::RestrictFontsToDirectories({});
    // Failed opens write to stderr; capturing keeps that out of the test output, and the final
    // GetCapturedStderr ends the capture.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(MakeFont("DejaVu Sans", -16)->IsOpen());

    // Registered under a name spelled in another case, as the data names files.
    const std::string aName = mDir.Path() + "/FONTS/script.TTF";
    // The path matches with another case in both folder and file name; AddFontResourceA returns 1
    // for the added file and 0 for one that is not a font or does not exist.
    EXPECT_EQ(AddFontResourceA(aName.c_str()), 1);
    EXPECT_EQ(AddFontResourceA((mDir.Path() + "/fonts/notafont.otf").c_str()), 0);
    EXPECT_EQ(AddFontResourceA((mDir.Path() + "/fonts/absent.otf").c_str()), 0);
    // The family name is found without regard to case, and GetFamilyName reports the font's own
    // spelling.
    auto aFont = MakeFont("dejavu sans", -16);
    ASSERT_TRUE(aFont->IsOpen());
    EXPECT_EQ(aFont->GetFamilyName(), "DejaVu Sans");
    EXPECT_GT(aFont->GetTextExtent("abc"), 0);

    // Two registrations need two removals.
    EXPECT_EQ(AddFontResourceA(aName.c_str()), 1);
    EXPECT_EQ(RemoveFontResourceA(aName.c_str()), 1);
    EXPECT_TRUE(MakeFont("DejaVu Sans", -16)->IsOpen());
    EXPECT_EQ(RemoveFontResourceA(aName.c_str()), 1);
    EXPECT_FALSE(MakeFont("DejaVu Sans", -16)->IsOpen());
    // A third removal finds no registration left and returns 0.
    EXPECT_EQ(RemoveFontResourceA(aName.c_str()), 0);
    testing::internal::GetCapturedStderr();
}
} // namespace
