// Image-font text onto a 32-bit image against its peers, in one run: the font's DrawString
// (tinted glyphs from a strip, through the drawing context), pixman compositing the tint as
// a solid source OVER through the same glyph rectangles of an 8-bit coverage strip, and
// memcpy of the same bytes row by
// row. Lines of text fill an 800 x 600 image at three glyph sizes; the rate is megapixels
// of glyph rectangles drawn per second.
//
//   build/release/bin/FontBench --benchmark_counters_tabular=true
#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/ImageFont.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int DEST_WIDTH = 800;
constexpr int DEST_HEIGHT = 600;
constexpr int FIRST_CHAR = 32;
constexpr int CHAR_COUNT = 95;
constexpr uint32_t BACKGROUND = 0xFF304050;
const Ovra::Color TINT(255, 200, 100, 255);
const char* const SAMPLE = "The quick brown fox jumps over the lazy dog, 0123456789 times! ";

// Glyph cells side by side: white with an anti-aliased ring whose size depends on the
// character, so every cell differs and has opaque, partial and empty pixels.
std::vector<uint32_t> MakeGlyphStrip(int theCellWidth, int theHeight)
{
    // The strip is CHAR_COUNT cells wide with no padding, so at 8 x 12 it is 760 pixels wide and
    // cell c starts at x = 8 * c.
    const int aWidth = theCellWidth * CHAR_COUNT;
    std::vector<uint32_t> aBits(static_cast<size_t>(aWidth) * theHeight);
    for (int c = 0; c < CHAR_COUNT; ++c)
        for (int y = 0; y < theHeight; ++y)
            for (int x = 0; x < theCellWidth; ++x)
            {
                // dx and dy are the pixel centre's offset from the cell centre in cell units, each
                // in -0.5 to 0.5.
                const double dx = (x + 0.5) / theCellWidth - 0.5, dy = (y + 0.5) / theHeight - 0.5;
                // Seven ring radii repeat across the characters, from 0.25 for c % 7 == 0 up to
                // 0.43 for c % 7 == 6.
                const double aRadius = 0.25 + (c % 7) * 0.03;
                // Distance from the ring is scaled by the cell height, so it is measured roughly
                // in pixels of the cell.
                const double aDistance = std::abs(std::sqrt(dx * dx + dy * dy) - aRadius) * theHeight;
                // Coverage is full within 0.5 of the ring and falls to zero at 1.5; a distance of
                // 1.0 gives 0.5, stored as alpha 127.
                const double aCover = std::clamp(1.5 - aDistance, 0.0, 1.0);
                // Alpha goes in the top byte over white RGB, which is what lets the pixman run use
                // the alpha alone as its mask.
                aBits[static_cast<size_t>(y) * aWidth + c * theCellWidth + x] =
                    (static_cast<uint32_t>(aCover * 255) << 24) | 0x00FFFFFF;
            }
    return aBits;
}

// The text laid out once: one line per row of cells, each as many characters as fit.
struct Layout
{
    // Cell size of the glyphs this layout was made for, used to place every character.
    int mCellWidth, mHeight;
    std::vector<std::string> mLines;
    // Accumulated by MakeLayout as characters per line times cell area for each line.
    double mPixels = 0; // glyph rectangle pixels of one draw
};

// Characters per line and line count come from integer division: 32 x 48 gives 25 characters on
// each of 12 lines, leaving 200 x 24... no, leaving the bottom 24 rows unused, while 8 x 12 and 16
// x 24 each cover 480000 pixels, the whole image.
Layout MakeLayout(int theCellWidth, int theHeight)
{
    Layout aLayout{theCellWidth, theHeight, {}};
    const int aPerLine = DEST_WIDTH / theCellWidth;
    std::string aText;
    // SAMPLE is repeated until the text holds at least lines times characters per line, so every
    // substr below returns a full line.
    while (static_cast<int>(aText.size()) < aPerLine * (DEST_HEIGHT / theHeight))
        aText += SAMPLE;
    for (int aLine = 0; aLine < DEST_HEIGHT / theHeight; ++aLine)
    {
        // Lines are consecutive slices of the repeated text, so words break across lines; all
        // characters stay in 32..126, inside the strip.
        aLayout.mLines.push_back(aText.substr(static_cast<size_t>(aLine) * aPerLine, aPerLine));
        // Only full cells are counted, so 32 x 48 reports 25 * 32 * 48 * 12 = 460800 pixels per
        // draw.
        aLayout.mPixels += static_cast<double>(aPerLine) * theCellWidth * theHeight;
    }
    return aLayout;
}

void SetRate(benchmark::State& theState, double thePixels)
{
    // kIsRate divides the total by elapsed time, so pixels of one draw times iterations over a
    // million becomes megapixels per second.
    theState.counters["MP/s"] = benchmark::Counter(
        thePixels * static_cast<double>(theState.iterations()) / 1.0e6, benchmark::Counter::kIsRate);
}

void RunOurs(benchmark::State& theState, int theCellWidth, int theHeight)
{
    const Layout aLayout = MakeLayout(theCellWidth, theHeight);
    std::vector<uint32_t> aStripBits = MakeGlyphStrip(theCellWidth, theHeight);
    Ovra::MemoryImage aStrip(nullptr);
    aStrip.SetBits(aStripBits.data(), theCellWidth * CHAR_COUNT, theHeight, true);

    // The font's first layer is then filled by hand: each printable character gets its own strip
    // cell as its image and the cell width as its width.
    Ovra::ImageFont aFont(&aStrip);
    Ovra::FontLayer& aLayer = aFont.mFontData->mFontLayerList.front();
    for (int c = 0; c < CHAR_COUNT; ++c)
    {
        aLayer.mCharData[FIRST_CHAR + c].mImageRect =
            Ovra::TRectangle<int>(c * theCellWidth, 0, theCellWidth, theHeight);
        aLayer.mCharData[FIRST_CHAR + c].mWidth = theCellWidth;
    }

    // The destination is filled with BACKGROUND once only; every iteration draws over the previous
    // iteration's text.
    std::vector<uint32_t> aDestBits(static_cast<size_t>(DEST_WIDTH) * DEST_HEIGHT, BACKGROUND);
    Ovra::MemoryImage aDest(nullptr);
    aDest.SetBits(aDestBits.data(), DEST_WIDTH, DEST_HEIGHT, true);
    Ovra::Graphics aGraphics(&aDest);
    aGraphics.SetColor(TINT);
    for (auto _ : theState)
    {
        // DrawString is given y = (aLine + 1) * theHeight, while the pixman and memcpy runs place
        // line aLine's cells from y = aLine * theHeight.
        for (size_t aLine = 0; aLine < aLayout.mLines.size(); ++aLine)
            aFont.DrawString(&aGraphics, 0, static_cast<int>(aLine + 1) * theHeight, aLayout.mLines[aLine],
                             TINT, Ovra::TRectangle<int>());
        // Keeps the compiler from treating the destination writes as dead.
        benchmark::ClobberMemory();
    }
    SetRate(theState, aLayout.mPixels);
}

void RunPixman(benchmark::State& theState, int theCellWidth, int theHeight)
{
    const Layout aLayout = MakeLayout(theCellWidth, theHeight);
    // The glyphs are white, so the tinted glyph is the tint through the glyph's coverage:
    // pixman's solid source through an 8-bit mask, its fastest form for text.
    const std::vector<uint32_t> aGlyphs = MakeGlyphStrip(theCellWidth, theHeight);
    const int aStripWidth = theCellWidth * CHAR_COUNT;
    // The a8 mask's row stride is rounded up to a multiple of 4 bytes; 760, 1520 and 3040 are
    // already multiples, so rounding changes nothing at the sizes used.
    const int aMaskStride = (aStripWidth + 3) / 4 * 4;
    // The mask is held in uint32_t words so its rows are 4-byte aligned, stride / 4 words per row.
    std::vector<uint32_t> aMaskBits(static_cast<size_t>(aMaskStride / 4) * theHeight);
    // Each mask byte is the alpha byte of the matching strip pixel.
    for (int y = 0; y < theHeight; ++y)
        for (int x = 0; x < aStripWidth; ++x)
            reinterpret_cast<uint8_t*>(aMaskBits.data())[static_cast<size_t>(y) * aMaskStride + x] =
                static_cast<uint8_t>(aGlyphs[static_cast<size_t>(y) * aStripWidth + x] >> 24);
    std::vector<uint32_t> aDestBits(static_cast<size_t>(DEST_WIDTH) * DEST_HEIGHT, BACKGROUND);
    pixman_image_t* aStrip =
        pixman_image_create_bits(PIXMAN_a8, aStripWidth, theHeight, aMaskBits.data(), aMaskStride);
    pixman_image_t* aDest =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, DEST_WIDTH, DEST_HEIGHT, aDestBits.data(), DEST_WIDTH * 4);
    // Scaling by 257 widens 8-bit channels to pixman's 16-bit ones: 255 becomes 65535 and 200
    // becomes 51400.
    pixman_color_t aColor = {uint16_t(TINT.mRed * 257), uint16_t(TINT.mGreen * 257),
                             uint16_t(TINT.mBlue * 257), uint16_t(TINT.mAlpha * 257)};
    pixman_image_t* aTint = pixman_image_create_solid_fill(&aColor);

    for (auto _ : theState)
    {
        for (size_t aLine = 0; aLine < aLayout.mLines.size(); ++aLine)
        {
            const std::string& aText = aLayout.mLines[aLine];
            for (size_t i = 0; i < aText.size(); ++i)
            {
                // The character's cell in the mask: 'T' (84) at 8 pixels wide starts at (84 - 32)
                // * 8 = 416.
                const int aSrcX = (static_cast<unsigned char>(aText[i]) - FIRST_CHAR) * theCellWidth;
                // Arguments run source, mask, destination origins, then size: the solid tint is
                // read at 0, 0, the mask at the glyph's cell, and the destination at column i, row
                // aLine.
                pixman_image_composite32(PIXMAN_OP_OVER, aTint, aStrip, aDest, 0, 0, aSrcX, 0,
                                         static_cast<int>(i) * theCellWidth,
                                         static_cast<int>(aLine) * theHeight, theCellWidth, theHeight);
            }
        }
        benchmark::ClobberMemory();
    }
    SetRate(theState, aLayout.mPixels);
    // The images are released only after the timing loop and rate are done.
    pixman_image_unref(aTint);
    pixman_image_unref(aDest);
    pixman_image_unref(aStrip);
}

void RunMemcpy(benchmark::State& theState, int theCellWidth, int theHeight)
{
    const Layout aLayout = MakeLayout(theCellWidth, theHeight);
    const std::vector<uint32_t> aStripBits = MakeGlyphStrip(theCellWidth, theHeight);
    std::vector<uint32_t> aDestBits(static_cast<size_t>(DEST_WIDTH) * DEST_HEIGHT, BACKGROUND);
    // Strip width in pixels, as size_t so the row offset y * aStripWidth is computed without int
    // overflow.
    const size_t aStripWidth = static_cast<size_t>(theCellWidth) * CHAR_COUNT;

    for (auto _ : theState)
    {
        for (size_t aLine = 0; aLine < aLayout.mLines.size(); ++aLine)
        {
            const std::string& aText = aLayout.mLines[aLine];
            for (size_t i = 0; i < aText.size(); ++i)
            {
                const size_t aSrcX =
                    static_cast<size_t>(static_cast<unsigned char>(aText[i]) - FIRST_CHAR) * theCellWidth;
                // Each of the cell's rows is copied as theCellWidth * 4 bytes, with no tint and no
                // blending, so glyph alpha lands in the destination unchanged.
                for (int y = 0; y < theHeight; ++y)
                    std::memcpy(&aDestBits[(aLine * theHeight + y) * DEST_WIDTH + i * theCellWidth],
                                &aStripBits[y * aStripWidth + aSrcX], static_cast<size_t>(theCellWidth) * 4);
            }
        }
        benchmark::ClobberMemory();
    }
    SetRate(theState, aLayout.mPixels);
}
} // namespace

int main(int argc, char** argv)
{
    // Plain functions are stored as std::function so all three runners share one type in the
    // table.
    typedef std::function<void(benchmark::State&, int, int)> Runner;
    const std::pair<const char*, Runner> aRunners[] = {
        {"Ours", RunOurs}, {"Pixman", RunPixman}, {"Memcpy", RunMemcpy}};
    // Cell width by height for each size, each registered for all three runners, in the order size
    // first and runner second.
    const int aSizes[3][2] = {{8, 12}, {16, 24}, {32, 48}};
    for (const auto& aSize : aSizes)
        for (const auto& aRunner : aRunners)
        {
            const int w = aSize[0], h = aSize[1];
            // Names read like "Pixman/glyphs_16x24".
            const std::string aName =
                std::string(aRunner.first) + "/glyphs_" + std::to_string(w) + "x" + std::to_string(h);
            // The runner, width and height are copied into the lambda by value, so it does not
            // refer to the loop variables after the loops end.
            Runner aRun = aRunner.second;
            benchmark::RegisterBenchmark(aName.c_str(),
                                         [=](benchmark::State& theState) { aRun(theState, w, h); });
        }
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows; anything left over is reported and ends the program
    // with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
