/*
 * Tests the system font's measuring and drawing paths in software. ScopedLogPixels sets the screen
 * resolution for one test and puts the old value back. MakeImage, Pixels and Draw paint a string
 * onto a new MemoryImage through a Graphics context and return its pixels in rows, so tests
 * compare whole images as vectors. Tests check heights derived from point size and resolution,
 * widths, colour and alpha on opaque and clear grounds, CombineRenderings, shadow, simulated bold,
 * Duplicate, translation and clip, the glyph strip and the ImageFont built from it, and a face
 * that cannot be found.
 */
#include "ovraappframework/graphics/SysFont.h"

#include "RecordingImage.h"
#include "RecordingImageHost.h"
#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/ImageFont.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "platform/gdi/GdiFont.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using Ovra::Color;
using Ovra::Graphics;
using Ovra::MemoryImage;
using Ovra::SysFont;

// The screen resolution for one test.
class ScopedLogPixels
{
public:
    // The screen value is read before it is replaced, so the destructor can restore it and later
    // tests keep their resolution.
    explicit ScopedLogPixels(int32_t theDpi) : mPrevious(platform::GetScreenLogPixelsY())
    {
        platform::SetScreenLogPixelsY(theDpi);
    }
    ~ScopedLogPixels() { platform::SetScreenLogPixelsY(mPrevious); }

private:
    int32_t mPrevious;
};

std::unique_ptr<MemoryImage> MakeImage(int theWidth, int theHeight, uint32_t theFill)
{
    auto anImage = std::make_unique<MemoryImage>(nullptr);
    std::vector<uint32_t> aPixels(static_cast<size_t>(theWidth) * theHeight, theFill);
    anImage->SetBits(aPixels.data(), theWidth, theHeight, true);
    return anImage;
}

std::vector<uint32_t> Pixels(MemoryImage& theImage)
{
    const uint32_t* aBits = theImage.GetBits();
    // The pixels are width times height in rows, counted as size_t so the product cannot overflow
    // int.
    return std::vector<uint32_t>(aBits, aBits + static_cast<size_t>(theImage.mWidth) * theImage.mHeight);
}

// theString drawn by theFont onto a fresh theWidth x theHeight image filled with theFill.
std::vector<uint32_t> Draw(SysFont& theFont, const std::string& theString, int theX, int theY,
                           const Color& theColor, uint32_t theFill, int theWidth = 80, int theHeight = 40)
{
    // The string goes through Graphics::DrawString, so the context's font and colour choose the
    // path.
    auto anImage = MakeImage(theWidth, theHeight, theFill);
    Graphics g(anImage.get());
    g.SetFont(&theFont);
    g.SetColor(theColor);
    g.DrawString(theString, theX, theY);
    return Pixels(*anImage);
}

TEST(SysFontTest, PointSizesAskTheCharacterHeightAtTheirResolution)
{
    ScopedLogPixels aScreen(120);
    // The first constructor keeps to 96 dots per inch whatever the screen says.
    SysFont aFixed("Tahoma", 12);
    // 12 points at 96 dots per inch is 12 * 96 / 72 = 16. A negative height asks for that
    // character height rather than a cell height.
    EXPECT_EQ(aFixed.mHFont->GetLogFont().mHeight, -16);
    SysFont aScreenFont(nullptr, "Tahoma", 12, 0);
    // This constructor uses the screen value: 12 * 120 / 72 = 20.
    EXPECT_EQ(aScreenFont.mHFont->GetLogFont().mHeight, -20);
    // The screen is set to 96 directly, and ScopedLogPixels still restores the value it saved when
    // the test ends.
    platform::SetScreenLogPixelsY(96);
    // The three trailing flags come out as bold, italic and underline in the log font, as the
    // checks below show.
    SysFont aScreen96(nullptr, "Tahoma", 12, 0, true, true, true);
    const platform::LogFont& aLogFont = aScreen96.mHFont->GetLogFont();
    EXPECT_EQ(aLogFont.mHeight, -16);
    EXPECT_EQ(aLogFont.mWeight, FW_BOLD);
    EXPECT_TRUE(aLogFont.mItalic);
    EXPECT_TRUE(aLogFont.mUnderline);
    EXPECT_EQ(aLogFont.mFaceName, "Tahoma");

    // Height and ascent come from the renderer's metrics; the rest stays 0.
    EXPECT_EQ(aFixed.mHeight, aFixed.mHFont->GetHeight());
    EXPECT_EQ(aFixed.mAscent, aFixed.mHFont->GetAscent());
    EXPECT_GT(aFixed.mHeight, aFixed.mAscent);
    EXPECT_EQ(aFixed.mAscentPadding, 0);
    EXPECT_EQ(aFixed.mLineSpacingOffset, 0);
    EXPECT_FALSE(aFixed.mDrawShadow);
    EXPECT_FALSE(aFixed.mSimulateBold);
}

TEST(SysFontTest, WidthsCountTheAmpersandAsACharacter)
{
    SysFont aFont("Tahoma", 12);
    EXPECT_GT(aFont.CharWidth('&'), 0);
    // '&' is measured as an ordinary character and not taken as a prefix. Kerning is ignored, so
    // the V and A pair gives the width of V alone.
    EXPECT_EQ(aFont.StringWidth("A&B"), aFont.CharWidth('A') + aFont.CharWidth('&') + aFont.CharWidth('B'));
    EXPECT_EQ(aFont.CharWidthKern('V', 'A'), aFont.CharWidth('V'));
    EXPECT_EQ(aFont.StringWidth(""), 0);
}

TEST(SysFontTest, OpaqueRedTextIsExactlyRedInsideTheGlyphsAndPartialOnTheEdges)
{
    SysFont aFont("Tahoma", 12);
    const int x = 5;
    const int aBaseline = 25;
    const int aWidth = aFont.StringWidth("Red Wag");
    const int aTop = aBaseline - aFont.mAscent;
    // The box spans the string's width from x and mHeight rows from the top (baseline minus
    // ascent); nothing outside it may change.
    auto anInBox = [&](int i, int y)
    { return i >= x && i < x + aWidth && y >= aTop && y < aTop + aFont.mHeight; };

    // On an opaque ground the glyphs' insides land exactly red, the edges as mixes.
    const std::vector<uint32_t> anOnBlack =
        Draw(aFont, "Red Wag", x, aBaseline, Color(255, 0, 0), 0xFF000000);
    int anInside = 0;
    int anEdge = 0;
    for (int y = 0; y < 40; y++)
        for (int i = 0; i < 80; i++)
        {
            const uint32_t p = anOnBlack[static_cast<size_t>(y) * 80 + i];
            if (!anInBox(i, y))
            {
                ASSERT_EQ(p, 0xFF000000u) << i << "," << y;
                continue;
            }
            // Alpha, green and blue must stay FF, 00, 00, so only the red channel varies: full
            // inside a glyph, a mix on its edges.
            ASSERT_EQ(p & 0xFF00FFFF, 0xFF000000u) << std::hex << p;
            anInside += p == 0xFFFF0000;
            anEdge += p != 0xFFFF0000 && p != 0xFF000000;
        }
    EXPECT_GT(anInside, 20);
    EXPECT_GT(anEdge, 20);

    // On a transparent ground the text brings its alpha: red, partial on the edges.
    const std::vector<uint32_t> anOnClear = Draw(aFont, "Red Wag", x, aBaseline, Color(255, 0, 0), 0);
    int aPartial = 0;
    int anOpaque = 0;
    for (int y = 0; y < 40; y++)
        for (int i = 0; i < 80; i++)
        {
            const uint32_t p = anOnClear[static_cast<size_t>(y) * 80 + i];
            // On a clear ground, pixels the glyphs do not reach stay 0 even inside the box.
            if (!anInBox(i, y) || p == 0)
            {
                ASSERT_EQ(p, 0u) << i << "," << y;
                continue;
            }
            // Red within the blit's rounding.
            ASSERT_EQ(p & 0x0000FFFF, 0u) << std::hex << p;
            ASSERT_GT(p >> 24, 0u);
            // Red may fall one step short of 0xFF from the blit's rounding.
            ASSERT_GE((p >> 16) & 0xFF, 0xFEu) << std::hex << p;
            aPartial += (p >> 24) < 255;
            anOpaque += (p >> 24) == 255;
        }
    // Every pixel that was exact red on black should be opaque here, so the opaque count is at
    // least as large.
    EXPECT_GE(anOpaque, anInside);
    EXPECT_GT(aPartial, 20);
}

// Each case gives a pixel rendered on white and on black. In the third case red is 0xFF on white
// and 0x7F on black, so coverage is 255 - (0xFF - 0x7F) = 0x7F and red is 0x7F * 255 / 0x7F =
// 0xFF. The top bytes of the inputs have no effect, as the second case shows.
TEST(SysFontTest, CombiningTheRenderingsDerivesAlphaAndColour)
{
    struct Case
    {
        uint32_t mOnWhite;
        uint32_t mOnBlack;
        uint32_t mResult;
    };
    const Case aCases[] = {
        {0x00FF0000, 0x00FF0000, 0xFFFF0000}, // the same on both: opaque
        {0xAAFFFFFF, 0xBB000000, 0x00000000}, // only the backgrounds: transparent
        {0x00FF8080, 0x007F0000, 0x7FFF0000}, // red at half coverage
        {0x00FFC0C0, 0x00004040, 0x00008080}, // red's alpha works out to 0: red is 0, no division
        {0x00FF8080, 0x00000000, 0x00000000},
        {0x00C0FFFF, 0x00000000, 0x00000000}, // green and blue at alpha 0
    };
    // In the last two cases the expected alpha is 0 even where red alone would give some coverage,
    // so no single channel decides it.
    for (const Case& c : aCases)
        EXPECT_EQ(SysFont::CombineRenderings(c.mOnWhite, c.mOnBlack), c.mResult)
            << std::hex << c.mOnWhite << " " << c.mOnBlack;
}

TEST(SysFontTest, TheShadowFallsOnePixelRightAndDownAndIsCutAtTheBitmap)
{
    // The underline runs the whole width, so its shadow meets the bitmap's right edge.
    SysFont aFont("Tahoma", 12, false, false, true);
    const int x = 10;
    const int aBaseline = 20;
    const uint32_t GREY = 0xFF808080;
    const std::vector<uint32_t> aPlain = Draw(aFont, "Hi", x, aBaseline, Color(255, 255, 255), GREY);
    aFont.mDrawShadow = true;
    const std::vector<uint32_t> aShadowed = Draw(aFont, "Hi", x, aBaseline, Color(255, 255, 255), GREY);
    const int aWidth = aFont.StringWidth("Hi");
    const int aTop = aBaseline - aFont.mAscent;

    int aShadowPixels = 0;
    for (int y = 0; y < 40; y++)
        for (int i = 0; i < 80; i++)
        {
            const uint32_t p = aShadowed[static_cast<size_t>(y) * 80 + i];
            // Outside the string's box the ground stays grey: the shadow is cut at the bitmap's
            // edge.
            const bool aInBox = i >= x && i < x + aWidth && y >= aTop && y < aTop + aFont.mHeight;
            if (!aInBox)
            {
                ASSERT_EQ(p, GREY) << i << "," << y;
            }
            // A pixel darker than the grey ground is shadow, so the plain drawing must have ink
            // one pixel up and one pixel left of it.
            if ((p & 0xFF) < 0x80)
            {
                // Darker than the ground: the shadow of text ink one pixel up and left.
                ASSERT_GT(i, 0);
                ASSERT_GT(y, 0);
                ASSERT_NE(aPlain[static_cast<size_t>(y - 1) * 80 + i - 1], GREY) << i << "," << y;
                aShadowPixels++;
            }
        }
    EXPECT_GT(aShadowPixels, 10);
    // The underline's shadow reaches the last column of the bitmap and no further.
    int aRightEdgeShadow = 0;
    // The last column of the box is x + aWidth - 1, where the underline's shadow should reach and
    // stop.
    for (int y = aTop; y < aTop + aFont.mHeight; y++)
        aRightEdgeShadow += (aShadowed[static_cast<size_t>(y) * 80 + x + aWidth - 1] & 0xFF) < 0x80;
    EXPECT_GT(aRightEdgeShadow, 0);
}

// A duplicate gets its own renderer handle and the same metrics, but neither shadow nor bold, so
// it draws the same as the plain font.
TEST(SysFontTest, ADuplicateDrawsWithoutShadowAndBold)
{
    SysFont aFont("Tahoma", 12);
    const std::vector<uint32_t> aPlain = Draw(aFont, "Bold", 4, 20, Color(255, 255, 255), 0xFF000080);
    aFont.mDrawShadow = true;
    aFont.mSimulateBold = true;
    const std::vector<uint32_t> aDecorated = Draw(aFont, "Bold", 4, 20, Color(255, 255, 255), 0xFF000080);
    EXPECT_NE(aDecorated, aPlain);

    std::unique_ptr<Ovra::Font> aCopy(aFont.Duplicate());
    SysFont* aSysCopy = dynamic_cast<SysFont*>(aCopy.get());
    ASSERT_NE(aSysCopy, nullptr);
    EXPECT_FALSE(aSysCopy->mDrawShadow);
    EXPECT_FALSE(aSysCopy->mSimulateBold);
    EXPECT_NE(aSysCopy->mHFont, aFont.mHFont);
    EXPECT_EQ(aSysCopy->mHeight, aFont.mHeight);
    EXPECT_EQ(aSysCopy->mAscent, aFont.mAscent);
    EXPECT_EQ(aSysCopy->StringWidth("Bold"), aFont.StringWidth("Bold"));
    EXPECT_EQ(Draw(*aSysCopy, "Bold", 4, 20, Color(255, 255, 255), 0xFF000080), aPlain);
}

TEST(SysFontTest, SimulatedBoldDrawsEveryPassAgainOnePixelRight)
{
    SysFont aFont("Tahoma", 12);
    const std::vector<uint32_t> aPlain = Draw(aFont, "l", 4, 20, Color(255, 255, 255), 0xFF000000);
    aFont.mSimulateBold = true;
    const std::vector<uint32_t> aBold = Draw(aFont, "l", 4, 20, Color(255, 255, 255), 0xFF000000);
    // On black the blue channel shows the ink: every pixel of the plain text is at least
    // as inked in the bold text, and so is its right neighbour.
    int aPlainInk = 0;
    int aBoldInk = 0;
    for (size_t i = 0; i + 1 < aPlain.size(); i++)
    {
        const int aPlainBlue = static_cast<int>(aPlain[i] & 0xFF);
        // The + 1 allows for rounding. A pixel and its right neighbour must both be at least as
        // inked as in the plain drawing.
        EXPECT_GE(static_cast<int>(aBold[i] & 0xFF) + 1, aPlainBlue) << i;
        EXPECT_GE(static_cast<int>(aBold[i + 1] & 0xFF) + 1, aPlainBlue) << i;
        aPlainInk += aPlainBlue;
        aBoldInk += static_cast<int>(aBold[i] & 0xFF);
    }
    // 255 * 5 means at least five fully inked pixels: the plain text must show, and bold must add
    // at least that much.
    EXPECT_GT(aPlainInk, 255 * 5);
    EXPECT_GT(aBoldInk, aPlainInk + 255 * 5);
}

TEST(SysFontTest, NothingIsDrawnIntoANullImageNorForAnEmptyString)
{
    ovratest::RecordingImageHost aHost;
    ovratest::ScopedImageHost aScope(&aHost);
    SysFont aFont("Tahoma", 12);

    Graphics aNull(nullptr);
    aFont.DrawString(&aNull, 0, 10, "text", Color(255, 255, 255), aNull.mClipRect);
    // A null image must stop the drawing before any scratch image is asked of the host.
    EXPECT_TRUE(aHost.mCalls.empty()) << "no scratch image is made";

    auto anImage = MakeImage(20, 20, 0xFF000000);
    // MakeImage runs under the recording host, so its calls are cleared and only DrawString's
    // calls are counted.
    aHost.mCalls.clear();
    Graphics g(anImage.get());
    aFont.DrawString(&g, 0, 10, "", Color(255, 255, 255), g.mClipRect);
    EXPECT_TRUE(aHost.mCalls.empty());
    EXPECT_EQ(Pixels(*anImage), std::vector<uint32_t>(400, 0xFF000000));

    // A real string does make (and drop) its scratch image.
    aFont.DrawString(&g, 0, 10, "x", Color(255, 255, 255), g.mClipRect);
    EXPECT_FALSE(aHost.mCalls.empty());
}

TEST(SysFontTest, TheSoftwarePathUsesTheContextsTranslationClipAndTint)
{
    SysFont aFont("Tahoma", 12);
    const std::vector<uint32_t> aPlain = Draw(aFont, "Ab", 10, 20, Color(0, 255, 0), 0);

    auto anImage = MakeImage(80, 40, 0);
    Graphics g(anImage.get());
    g.Translate(3, 2);
    g.SetColor(Color(0, 255, 0));
    g.SetFont(&aFont);
    g.DrawString("Ab", 7, 18);
    // A translation of (3, 2) plus a position of (7, 18) gives (10, 20), so the result must match
    // the untranslated drawing.
    EXPECT_EQ(Pixels(*anImage), aPlain);

    // A clip in the middle of the text: only the clipped part lands.
    auto aClipped = MakeImage(80, 40, 0);
    Graphics c(aClipped.get());
    c.SetClipRect(14, 0, 5, 40);
    c.SetColor(Color(0, 255, 0));
    c.SetFont(&aFont);
    c.DrawString("Ab", 10, 20);
    const std::vector<uint32_t> aPart = Pixels(*aClipped);
    for (int y = 0; y < 40; y++)
        for (int i = 0; i < 80; i++)
        {
            const size_t n = static_cast<size_t>(y) * 80 + i;
            // The clip covers columns 14 to 18 (x 14, width 5). Those columns match the full
            // drawing and every other pixel stays clear.
            ASSERT_EQ(aPart[n], i >= 14 && i < 19 ? aPlain[n] : 0u) << i << "," << y;
        }
}

TEST(SysFontTest, TheGlyphStripHoldsEveryCharacterInItsCellAsAlpha)
{
    SysFont aFont("Tahoma", 12);
    std::unique_ptr<MemoryImage> aStrip(aFont.CreateGlyphStrip());
    ASSERT_NE(aStrip, nullptr);
    // Each cell is twice the width of 'W'. There are 257 cells, one per byte value and an empty
    // one after the last.
    const int aCell = 2 * aFont.CharWidth('W');
    EXPECT_EQ(aStrip->mWidth, 257 * aCell);
    EXPECT_EQ(aStrip->mHeight, 2 * aFont.mHeight);
    const std::vector<uint32_t> aPixels = Pixels(*aStrip);
    for (uint32_t p : aPixels)
        ASSERT_EQ(p & 0x00FFFFFF, 0x00FFFFFFu);

    // Cell c shows character c drawn at (cell / 4, height / 2): the same alpha as the text
    // drawn on its own with its top there.
    for (const char c : std::string("AWg&"))
    {
        auto aSingle = MakeImage(aCell, aStrip->mHeight, 0);
        Graphics g(aSingle.get());
        g.SetFont(&aFont);
        g.SetColor(Color(255, 255, 255));
        // A baseline of mHeight / 2 + mAscent puts the top of the text at mHeight / 2, where the
        // strip draws each character.
        g.DrawString(std::string(1, c), aCell / 4, aFont.mHeight / 2 + aFont.mAscent);
        const std::vector<uint32_t> aExpected = Pixels(*aSingle);
        // The cast to uint8_t keeps characters above 127 from giving a negative cell index.
        const int aLeft = static_cast<uint8_t>(c) * aCell;
        int anInk = 0;
        for (int y = 0; y < aStrip->mHeight; y++)
            for (int i = 0; i < aCell; i++)
            {
                const uint32_t anAlpha = aPixels[static_cast<size_t>(y) * aStrip->mWidth + aLeft + i] >> 24;
                ASSERT_EQ(anAlpha, aExpected[static_cast<size_t>(y) * aCell + i] >> 24)
                    << c << " " << i << "," << y;
                anInk += anAlpha != 0;
            }
        EXPECT_GT(anInk, 0) << c;
    }
    // A space and the cell past the last character stay empty.
    for (int y = 0; y < aStrip->mHeight; y++)
        for (int i = 0; i < aCell; i++)
        {
            ASSERT_EQ(aPixels[static_cast<size_t>(y) * aStrip->mWidth + ' ' * aCell + i] >> 24, 0u);
            ASSERT_EQ(aPixels[static_cast<size_t>(y) * aStrip->mWidth + 256 * aCell + i] >> 24, 0u);
        }
}

TEST(SysFontTest, TheImageFontOwnsTheStripAndPlacesEachGlyphInItsCell)
{
    // 'W' is 10 wide in this face; the height is set to 16 for round numbers.
    SysFont aFont("DejaVu Sans Mono", 12);
    ASSERT_EQ(aFont.CharWidth('W'), 10);
    // These numbers give a 20-wide cell, a strip 257 * 20 = 5140 wide and 2 * 16 = 32 high. The
    // offsets -5 and -8 are a quarter cell and half the height.
    aFont.mHeight = 16;
    std::unique_ptr<Ovra::ImageFont> anImageFont(aFont.CreateImageFont());
    ASSERT_NE(anImageFont, nullptr);

    Ovra::FontLayer& aLayer = anImageFont->mFontData->mFontLayerList.back();
    MemoryImage* aStrip = aLayer.mImage.GetImage();
    ASSERT_NE(aStrip, nullptr);
    // The layer's handle owns the strip, so the strip is freed with the ImageFont.
    EXPECT_TRUE(aLayer.mImage.mOwnsUnshared);
    EXPECT_EQ(aStrip->mWidth, 5140);
    EXPECT_EQ(aStrip->mHeight, 32);
    for (int c : std::vector<int>{0, 'A', 'g', 255})
    {
        EXPECT_EQ(aLayer.mCharData[c].mImageRect, Ovra::TRectangle<int>(20 * c, 0, 20, 32)) << c;
        EXPECT_EQ(aLayer.mCharData[c].mOffset.mX, -5) << c;
        EXPECT_EQ(aLayer.mCharData[c].mOffset.mY, -8) << c;
        EXPECT_EQ(aLayer.mCharData[c].mWidth, aFont.CharWidth(static_cast<char>(c))) << c;
    }
    // White everywhere, the coverage in the alpha.
    const std::vector<uint32_t> aPixels = Pixels(*aStrip);
    EXPECT_TRUE(
        std::all_of(aPixels.begin(), aPixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; }));
    int anInk = 0;
    for (int y = 0; y < 32; y++)
        for (int i = 0; i < 20; i++)
            anInk += (aPixels[static_cast<size_t>(y) * 5140 + 20 * 'A' + i] >> 24) != 0;
    EXPECT_GT(anInk, 0);

    // Measured like the system font; the glyph's corner lands where the system font puts it.
    EXPECT_TRUE(anImageFont->mActiveListValid);
    EXPECT_EQ(anImageFont->StringWidth("Wag&"), aFont.StringWidth("Wag&"));
    EXPECT_EQ(anImageFont->GetHeight(), 16);
    EXPECT_EQ(anImageFont->GetAscent(), aFont.mAscent);
    ovratest::RecordingImage aDest(100, 60);
    Graphics g(&aDest);
    anImageFont->DrawString(&g, 30, 40, "A", Color(255, 255, 255), Ovra::TRectangle<int>());
    ASSERT_EQ(aDest.CallsOf("Blt").size(), 1u);
    const ovratest::ImageCall aCall = aDest.CallsOf("Blt")[0];
    EXPECT_EQ(aCall.mSrcImage, aStrip);
    EXPECT_EQ(aCall.mSrcRect, Ovra::TRectangle<int>(20 * 'A', 0, 20, 32));
    // The blit lands at the draw position shifted by the glyph offset: x by -5, y at the top
    // (baseline minus ascent) by -8.
    EXPECT_EQ(aCall.mX, 30 - 5);
    EXPECT_EQ(aCall.mY, 40 - aFont.mAscent - 8);
}

TEST(SysFontTest, AFontWithoutAFaceMeasuresAndDrawsNothing)
{
    ovratest::TempDir anEmpty;
    // With fonts limited to an empty directory, the face cannot be found. System fonts are
    // restored right after construction, before any check, so later tests are not affected.
    platform::RestrictFontsToDirectories({anEmpty.Path()});
    testing::internal::CaptureStderr();
    SysFont aFont("Sysfont Missing Face", 12);
    const std::string aLog = testing::internal::GetCapturedStderr();
    platform::UseSystemFonts();
    EXPECT_NE(aLog.find("Sysfont Missing Face"), std::string::npos);
    EXPECT_EQ(aFont.mHeight, 0);
    EXPECT_EQ(aFont.StringWidth("abc"), 0);
    // 3200 is 80 * 40: the whole default image must keep its fill.
    EXPECT_EQ(Draw(aFont, "abc", 0, 10, Color(255, 255, 255), 0xFF000000),
              std::vector<uint32_t>(3200, 0xFF000000));
    EXPECT_EQ(aFont.CreateGlyphStrip(), nullptr);
    std::unique_ptr<Ovra::ImageFont> anImageFont(aFont.CreateImageFont());
    EXPECT_EQ(anImageFont->StringWidth("abc"), 0);
    EXPECT_EQ(anImageFont->mFontData->mFontLayerList.back().mImage.GetImage(), nullptr);
}
} // namespace
