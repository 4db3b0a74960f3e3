/*
 * Decodes hand-built GIF files with ImageLib::GetGIFImage and compares every pixel with an
 * expected ARGB vector. Table colours come out opaque, while transparent indices, indices past the
 * colour table and pixels the data never reaches come out as 0. The cases cover transparency
 * flags, local tables, extension blocks before the first image, interlaced row order, LZW streams
 * that fill the code table, cut data, and files that must give null. Each file is written into the
 * test's temporary directory under a set name before it is read back.
 */
#include "ovraappframework/media/ImageLib.h"

#include "ImageTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace imagetest;
using ovratest::TempDirTest;

namespace
{
// RGB entries without alpha; decoded pixels gain 0xFF alpha, as Opaque gives the expectations.
const std::vector<uint32_t> FOUR_COLORS = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

uint32_t Opaque(uint32_t theColor)
{
    return 0xFF000000 | theColor;
}

// The header sized to the frame, any blocks to place before the image, the image, then the ';'
// trailer.
std::string SimpleGif(const char* theSignature, const std::string& theBeforeImage, const GifFrame& theFrame,
                      const std::vector<uint32_t>& theGlobal = FOUR_COLORS)
{
    return GifHeader(theSignature, theFrame.mWidth, theFrame.mHeight, theGlobal) + theBeforeImage +
           GifImage(theFrame) + ";";
}

// One golden case: file bytes, expected size, and expected pixels in row order.
struct GifCase
{
    const char* mName;
    std::string mBytes;
    int mWidth;
    int mHeight;
    std::vector<uint32_t> mExpected;
};

std::vector<GifCase> GifCases()
{
    GifFrame aFrame{2, 2, {0, 1, 2, 3}};
    std::vector<uint32_t> aColors = {Opaque(0x000000), Opaque(0xFF0000), Opaque(0x00FF00), Opaque(0x0000FF)};
    std::vector<GifCase> aCases;
    aCases.push_back({"87a", SimpleGif("GIF87a", "", aFrame), 2, 2, aColors});
    // Control flag 0x01 turns on transparency for index 2, so the third pixel is 0.
    aCases.push_back({"89a, transparency on",
                      SimpleGif("GIF89a", GifControl(0x01, 2), aFrame),
                      2,
                      2,
                      {aColors[0], aColors[1], 0, aColors[3]}});
    // 0x04 leaves the transparency bit clear, so index 2 stays opaque green.
    aCases.push_back(
        {"89a, transparency off", SimpleGif("GIF89a", GifControl(0x04, 2), aFrame), 2, 2, aColors});
    // A later control block without the flag keeps the earlier index.
    aCases.push_back({"flag kept by a later block",
                      SimpleGif("GIF89a", GifControl(0x01, 1) + GifControl(0x00, 3), aFrame),
                      2,
                      2,
                      {aColors[0], 0, aColors[2], aColors[3]}});

    GifFrame aLocal = aFrame;
    aLocal.mLocal = {0x111111, 0x222222, 0x333333, 0x444444};
    aCases.push_back({"local table",
                      SimpleGif("GIF89a", "", aLocal),
                      2,
                      2,
                      {Opaque(0x111111), Opaque(0x222222), Opaque(0x333333), Opaque(0x444444)}});
    // With an empty global table, the local table alone is enough.
    aCases.push_back({"local table, no global",
                      SimpleGif("GIF89a", "", aLocal, {}),
                      2,
                      2,
                      {Opaque(0x111111), Opaque(0x222222), Opaque(0x333333), Opaque(0x444444)}});

    GifFrame aSecond{2, 2, {3, 3, 3, 3}};
    // Blocks to step over before the first image: a NETSCAPE2.0 application extension, a comment,
    // and two stray bytes.
    std::string aNetscape = std::string("!\xFF\x0BNETSCAPE2.0\x03\x01\x05\x00\x00", 19);
    std::string aComment = std::string("!\xFE\x05hello\x00", 9);
    std::string aStray = std::string("\x00\x42", 2);
    // Only the first frame is decoded, so the second frame, all index 3 and transparent, leaves no
    // mark.
    aCases.push_back({"first of two frames",
                      GifHeader("GIF89a", 2, 2, FOUR_COLORS) + aNetscape + aComment + aStray +
                          GifControl(0x00, 0) + GifImage(aFrame) + GifControl(0x01, 3) + GifImage(aSecond) +
                          ";",
                      2, 2, aColors});

    // A table of two colours; indices 2 and 3 are past it.
    GifFrame aWide{4, 1, {0, 1, 2, 3}};
    // The two-colour table covers only indices 0 and 1, so indices 2 and 3 give 0.
    aCases.push_back({"index past the table",
                      SimpleGif("GIF87a", "", aWide, {0xABCDEF, 0x123456}),
                      4,
                      1,
                      {Opaque(0xABCDEF), Opaque(0x123456), 0, 0}});

    // After a clear the first code must be a literal; a table code ends the data at once.
    std::string aBadStart = GifHeader("GIF89a", 2, 1, FOUR_COLORS) +
                            std::string(",\0\0\0\0\x02\0\x01\0\0\x02", 11) +
                            SubBlocks(PackCodes({4, 6, 6, 1, 5}, 2)) + ";";
    // With code size 2, the clear code is 4, the end code 5 and the first free entry 6. Code 6
    // straight after the clear has no entry yet, so nothing is decoded and both pixels are 0.
    aCases.push_back({"table code after a clear", aBadStart, 2, 1, {0, 0}});
    // Codes past the next free entry end the data.
    std::string aBadCode = GifHeader("GIF89a", 3, 1, FOUR_COLORS) +
                           std::string(",\0\0\0\0\x03\0\x01\0\0\x02", 11) +
                           SubBlocks(PackCodes({4, 1, 7, 2, 5}, 2)) + ";";
    // After clear 4 and literal 1, the next free entry is 6, so 7 lies past it: one red pixel is
    // kept and the rest stay 0.
    aCases.push_back({"code past the table", aBadCode, 3, 1, {Opaque(0xFF0000), 0, 0}});
    return aCases;
}

class ImageLibGIFTest : public TempDirTest
{
};

TEST_F(ImageLibGIFTest, GoldenPixels)
{
    for (const GifCase& aCase : GifCases())
    {
        SCOPED_TRACE(aCase.mName);
        mDir.Write("g.gif", aCase.mBytes);
        ImagePtr anImage(ImageLib::GetGIFImage("g.gif"));
        ASSERT_NE(anImage, nullptr);
        EXPECT_EQ(anImage->GetWidth(), aCase.mWidth);
        EXPECT_EQ(anImage->GetHeight(), aCase.mHeight);
        EXPECT_EQ(Pixels(*anImage), aCase.mExpected);
    }
}

TEST_F(ImageLibGIFTest, InterlacedRowsLandInPassOrder)
{
    // The output row for each stream row under GIF interlacing. Passes take every 8th row from 0,
    // every 8th from 4, every 4th from 2, then every 2nd from 1; for height 10 that gives 0, 8, 4,
    // 2, 6, 1, 3, 5, 7, 9.
    const std::vector<std::vector<int>> ORDERS = {
        {0}, {0, 1}, {0, 2, 1}, {0, 2, 1, 3}, {0, 4, 2, 1, 3}, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}};
    std::vector<uint32_t> aPalette;
    // Sixteen distinct greys, so each row's colour names the stream row it came from.
    for (uint32_t i = 0; i < 16; ++i)
        aPalette.push_back(0x010101 * (i + 1));
    for (const std::vector<int>& anOrder : ORDERS)
    {
        int aHeight = static_cast<int>(anOrder.size());
        SCOPED_TRACE(aHeight);
        // Stream row k is filled with index k; it belongs at output row anOrder[k].
        GifFrame aFrame{3, aHeight, {}};
        aFrame.mInterlaced = true;
        for (int k = 0; k < aHeight; ++k)
            aFrame.mIndices.insert(aFrame.mIndices.end(), 3, static_cast<uint8_t>(k));
        mDir.Write("i.gif", SimpleGif("GIF89a", "", aFrame, aPalette));
        ImagePtr anImage(ImageLib::GetGIFImage("i.gif"));
        ASSERT_NE(anImage, nullptr);
        std::vector<uint32_t> anExpected(3 * aHeight);
        // Stream row k's colour goes to output row anOrder[k].
        for (int k = 0; k < aHeight; ++k)
            std::fill_n(anExpected.begin() + anOrder[k] * 3, 3, Opaque(aPalette[k]));
        EXPECT_EQ(Pixels(*anImage), anExpected);
    }
}

TEST_F(ImageLibGIFTest, FullTableWithoutClearKeepsDecoding)
{
    // Noise fills the 4096-entry table long before the end.
    const int SIZE = 100;
    // Constant seed: the noise, and so the code count, is the same on every run.
    std::mt19937 aRandom(7);
    std::vector<uint32_t> aPalette(256);
    for (uint32_t i = 0; i < 256; ++i)
        aPalette[i] = i * 0x010203u & 0xFFFFFF;
    GifFrame aFrame{SIZE, SIZE, {}};
    // With 8-bit indices, clear is 256, end 257 and the first free entry 258, so 4096 - 258 codes
    // fill the table.
    aFrame.mMinCodeSize = 8;
    aFrame.mClearWhenFull = false;
    std::vector<uint32_t> anExpected;
    for (int i = 0; i < SIZE * SIZE; ++i)
    {
        uint8_t anIndex = static_cast<uint8_t>(aRandom() & 0xFF);
        aFrame.mIndices.push_back(anIndex);
        anExpected.push_back(Opaque(aPalette[anIndex]));
    }
    std::vector<int> aCodes = LzwCodes(aFrame.mIndices, 8, false);
    // More than twice the codes needed to fill the table, so much of the image is coded while the
    // table is full and frozen.
    ASSERT_GT(aCodes.size(), 2 * (4096 - 258u)) << "the table must fill well before the end";

    mDir.Write("full.gif", SimpleGif("GIF89a", "", aFrame, aPalette));
    ImagePtr anImage(ImageLib::GetGIFImage("full.gif"));
    ASSERT_NE(anImage, nullptr);
    EXPECT_EQ(Pixels(*anImage), anExpected);

    // The same image from an encoder that clears a full table.
    aFrame.mClearWhenFull = true;
    // The same pixels, now with a clear code emitted whenever the table fills; both streams must
    // decode alike.
    mDir.Write("cleared.gif", SimpleGif("GIF89a", "", aFrame, aPalette));
    ImagePtr aCleared(ImageLib::GetGIFImage("cleared.gif"));
    ASSERT_NE(aCleared, nullptr);
    EXPECT_EQ(Pixels(*aCleared), anExpected);
}

TEST_F(ImageLibGIFTest, TruncatedDataGivesThePixelsDecodedAndZeros)
{
    const int SIZE = 32;
    std::mt19937 aRandom(3);
    std::vector<uint32_t> aPalette(16);
    for (uint32_t i = 0; i < 16; ++i)
        aPalette[i] = 0x101010 * i + 0x050505;
    GifFrame aFrame{SIZE, SIZE, {}};
    for (int i = 0; i < SIZE * SIZE; ++i)
        aFrame.mIndices.push_back(static_cast<uint8_t>(aRandom() % 16));
    std::string aBytes = SimpleGif("GIF89a", "", aFrame, aPalette);
    // Half the file: the LZW data breaks off in the middle of the image.
    mDir.Write("cut.gif", aBytes.substr(0, aBytes.size() / 2));

    ImagePtr anImage(ImageLib::GetGIFImage("cut.gif"));
    ASSERT_NE(anImage, nullptr);
    std::vector<uint32_t> aPixels = Pixels(*anImage);
    size_t aDecoded = 0;
    // Counts the leading pixels that match the source indices.
    while (aDecoded < aPixels.size() && aPixels[aDecoded] == Opaque(aPalette[aFrame.mIndices[aDecoded]]))
        ++aDecoded;
    // A cut at half the file must still give more than a quarter of the pixels but not all of
    // them, and every pixel after the first mismatch must be 0.
    EXPECT_GT(aDecoded, aPixels.size() / 4);
    EXPECT_LT(aDecoded, aPixels.size());
    for (size_t i = aDecoded; i < aPixels.size(); ++i)
        ASSERT_EQ(aPixels[i], 0u) << i;
}

TEST_F(ImageLibGIFTest, FilesWithoutAUsableImageGiveNull)
{
    GifFrame aFrame{2, 2, {0, 1, 2, 3}};
    std::string aGood = SimpleGif("GIF89a", "", aFrame);
    std::string aHeader = GifHeader("GIF89a", 2, 2, FOUR_COLORS);
    // A 12-bit minimum code size would overrun the tables.
    std::string aCodeSize12 = aHeader + std::string(",\0\0\0\0\x02\0\x02\0\0\x0C", 11) +
                              SubBlocks(std::string("\x00\x10", 2)) + ";";
    // A frame of width 0 has no pixels and must be refused.
    GifFrame aZeroWidth{0, 2, {}};
    struct NullCase
    {
        const char* mName;
        std::string mBytes;
    };
    // Each must give null rather than a partly filled image. The global-table cut stops at 16
    // bytes: the 13 bytes of signature and screen descriptor plus 3 table bytes.
    const NullCase CASES[] = {
        {"header and trailer only", aHeader + ";"},
        {"wrong signature", "GIF88a" + aGood.substr(6)},
        {"other file", "\x89PNG\r\n\x1A\n" + aGood.substr(8)},
        {"code size 12", aCodeSize12},
        {"width 0", aHeader + GifImage(aZeroWidth) + ";"},
        {"no colour table", SimpleGif("GIF89a", "", aFrame, {})},
        {"end of file before the image", aHeader + GifControl(0x01, 1)},
        {"cut in the image descriptor", aGood.substr(0, aHeader.size() + 5)},
        {"cut in the global table", aGood.substr(0, 16)},
        {"empty", ""},
    };
    for (const NullCase& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        mDir.Write("n.gif", aCase.mBytes);
        EXPECT_EQ(ImagePtr(ImageLib::GetGIFImage("n.gif")), nullptr);
    }
    // A file that was never written gives null.
    EXPECT_EQ(ImageLib::GetGIFImage("missing.gif"), nullptr);
}
} // namespace
