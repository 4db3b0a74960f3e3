/*
 * Checks ImageLib's TGA, PNG and JPEG readers against files built in the test's temp folder and
 * written through mDir. Decoded pixels are compared as 32-bit words holding alpha, red, green and
 * blue from the top byte down, the form Pixels returns. TGA bytes come from TGAHeader plus
 * TGA_PIXELS, PNGs from EncodePNG over the RawPNG cases of PNGCases, and JPEGs from EncodeJPEG.
 * PNGCases and the TGA constants are shared with the last test, which decodes every kind twice
 * over different buffer fills set by SetUnwrittenPixelFill.
 */
#include "ovraappframework/media/ImageLib.h"

#include "ImageTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>

using namespace imagetest;
using ovratest::TempDirTest;

namespace
{
// Width and height go little-endian into bytes 12 to 15, so 40000 (0x9C40) becomes 0x40, 0x9C; the
// colour-map and origin fields stay zero.
std::string TGAHeader(uint8_t theIdLength, uint8_t theColorMapType, uint8_t theImageType, int theWidth,
                      int theHeight, uint8_t theDepth, uint8_t theDescriptor)
{
    std::string aHeader(18, '\0');
    aHeader[0] = static_cast<char>(theIdLength);
    aHeader[1] = static_cast<char>(theColorMapType);
    aHeader[2] = static_cast<char>(theImageType);
    aHeader[12] = static_cast<char>(theWidth & 0xFF);
    aHeader[13] = static_cast<char>(theWidth >> 8);
    aHeader[14] = static_cast<char>(theHeight & 0xFF);
    aHeader[15] = static_cast<char>(theHeight >> 8);
    aHeader[16] = static_cast<char>(theDepth);
    aHeader[17] = static_cast<char>(theDescriptor);
    return aHeader;
}

// Blue, green, red, alpha per pixel, as the file stores them.
const std::string TGA_PIXELS("\x01\x02\x03\x04"
                             "\x10\x20\x30\x40"
                             "\xAA\xBB\xCC\xDD"
                             "\x00\x00\x00\xFF",
                             16);
// Each group of four file bytes read as a little-endian word, so 01 02 03 04 gives 0x04030201:
// alpha 04, red 03, green 02, blue 01.
const std::vector<uint32_t> TGA_EXPECTED = {0x04030201, 0x40302010, 0xDDCCBBAA, 0xFF000000};

struct TGACase
{
    const char* mName;
    std::string mBytes;
    // Whether the reader must return an image; when it does, the pixels must equal TGA_EXPECTED.
    bool mLoads;
};

class ImageLibTGATest : public TempDirTest
{
};

TEST_F(ImageLibTGATest, OnlyUncompressedTopLeft32BitFilesRead)
{
    // Type 2, 2 × 2, 32 bits, descriptor 0x28; each failing case below changes only the field its
    // name gives, e.g. descriptor 0x08 lacks the 0x20 bit and stands for a bottom-left origin.
    std::string aValid = TGAHeader(0, 0, 2, 2, 2, 32, 0x28);
    // The truncated cases stop one byte short (15 of 16 pixel bytes, 17 of 18 header bytes) or
    // declare a 200-byte id field but supply only 3 bytes.
    const TGACase CASES[] = {
        {"top-left 32-bit", aValid + TGA_PIXELS, true},
        {"id field skipped", TGAHeader(3, 0, 2, 2, 2, 32, 0x28) + "abc" + TGA_PIXELS, true},
        {"extra bytes after the pixels", aValid + TGA_PIXELS + "footer", true},
        {"24-bit", TGAHeader(0, 0, 2, 2, 2, 24, 0x20) + TGA_PIXELS.substr(0, 12), false},
        {"bottom-left origin", TGAHeader(0, 0, 2, 2, 2, 32, 0x08) + TGA_PIXELS, false},
        {"run-length", TGAHeader(0, 0, 10, 2, 2, 32, 0x28) + TGA_PIXELS, false},
        {"colour-mapped", TGAHeader(0, 1, 2, 2, 2, 32, 0x28) + TGA_PIXELS, false},
        {"truncated pixels", aValid + TGA_PIXELS.substr(0, 15), false},
        {"truncated id field", TGAHeader(200, 0, 2, 2, 2, 32, 0x28) + "abc", false},
        {"truncated header", aValid.substr(0, 17), false},
        {"width 0", TGAHeader(0, 0, 2, 0, 2, 32, 0x28) + TGA_PIXELS, false},
        {"height 0", TGAHeader(0, 0, 2, 2, 0, 32, 0x28) + TGA_PIXELS, false},
        {"empty", "", false},
    };
    for (const TGACase& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        // Every case reuses t.tga, each write replacing the last.
        mDir.Write("t.tga", aCase.mBytes);
        ImagePtr anImage(ImageLib::GetTGAImage("t.tga"));
        ASSERT_EQ(anImage != nullptr, aCase.mLoads);
        if (!anImage)
            continue;
        EXPECT_EQ(anImage->GetWidth(), 2);
        EXPECT_EQ(anImage->GetHeight(), 2);
        EXPECT_EQ(Pixels(*anImage), TGA_EXPECTED);
    }
    // A file that was never written also gives null.
    EXPECT_EQ(ImageLib::GetTGAImage("missing.tga"), nullptr);
}

TEST_F(ImageLibTGATest, SidesUpTo65535AreUnsigned)
{
    // 40000 × 1: the width's top bit is set.
    std::string aPixels(40000 * 4, '\x7F');
    // 40000 is above 32767, so a reader taking the 16-bit fields as signed would see a negative
    // width.
    mDir.Write("wide.tga", TGAHeader(0, 0, 2, 40000, 1, 32, 0x28) + aPixels);
    ImagePtr anImage(ImageLib::GetTGAImage("wide.tga"));
    ASSERT_NE(anImage, nullptr);
    EXPECT_EQ(anImage->GetWidth(), 40000);
    // Index 39999 is the last pixel of the single row; bytes of 0x7F throughout pack to
    // 0x7F7F7F7F.
    EXPECT_EQ(anImage->GetBits()[39999], 0x7F7F7F7Fu);
}

struct PNGCase
{
    const char* mName;
    RawPNG mPNG;
    std::vector<uint32_t> mExpected;
};

// Each RawPNG lists width, height, colour type, bit depth, interlacing, rows of raw samples,
// palette as 0xRRGGBB and palette alpha; the expectations are packed alpha, red, green, blue, so
// RGBA 10, 20, 30, 40 gives 0x280A141E.
std::vector<PNGCase> PNGCases()
{
    std::vector<PNGCase> aCases;
    {
        RawPNG aPNG{2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {{10, 20, 30, 40, 50, 60, 70, 255}}, {}, {}};
        aCases.push_back({"RGBA", aPNG, {0x280A141E, 0xFF323C46}});
    }
    {
        RawPNG aPNG{2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3, 250, 251, 252}}, {}, {}};
        aCases.push_back({"RGB", aPNG, {0xFF010203, 0xFFFAFBFC}});
    }
    {
        RawPNG aPNG{3,     1,           PNG_COLOR_TYPE_PALETTE,         8,
                    false, {{0, 1, 2}}, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 128}};
        // The tRNS list has two entries, so palette index 2 keeps full alpha: index 0 gives
        // 0x00FF0000, index 1 gives 0x8000FF00, index 2 gives 0xFF0000FF.
        aCases.push_back({"palette with tRNS", aPNG, {0x00FF0000, 0x8000FF00, 0xFF0000FF}});
    }
    {
        // Four 2-bit indices in one byte: 3, 0, 1, 2.
        RawPNG aPNG{
            4, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {{0xC6}}, {0x102030, 0x405060, 0x708090, 0xA0B0C0}, {}};
        // Width 4 at 2 bits fills exactly one byte, and the leading index 3 maps to 0xA0B0C0.
        aCases.push_back({"2-bit palette", aPNG, {0xFFA0B0C0, 0xFF102030, 0xFF405060, 0xFF708090}});
    }
    {
        RawPNG aPNG{2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0x7F, 0x00}}, {}, {}};
        // Grey is copied into all three colour channels with full alpha.
        aCases.push_back({"grey", aPNG, {0xFF7F7F7F, 0xFF000000}});
    }
    {
        RawPNG aPNG{1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0x40, 0x80}}, {}, {}};
        aCases.push_back({"grey with alpha", aPNG, {0x80404040}});
    }
    {
        RawPNG aPNG{3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0xA0}}, {}, {}};
        // 0xA0 is 1010 0000; the first three bits give white, black, white and the rest is row
        // padding.
        aCases.push_back({"1-bit grey", aPNG, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}});
    }
    {
        RawPNG aPNG{1,
                    2,
                    PNG_COLOR_TYPE_RGB_ALPHA,
                    16,
                    false,
                    {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0},
                     {0xFF, 0xFF, 0x00, 0x01, 0x80, 0x00, 0x7F, 0xFF}},
                    {},
                    {}};
        // Only the high byte of each 16-bit sample is kept: 0x1234, 0x5678, 0x9ABC, 0xDEF0 give
        // 0xDE12569A, and alpha 0x7FFF gives 0x7F rather than rounding up to 0x80.
        aCases.push_back({"16-bit RGBA", aPNG, {0xDE12569A, 0x7FFF0080}});
    }
    {
        RawPNG aPNG{2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {{0xAB, 0xCD, 0x01, 0x02}}, {}, {}};
        // 0xABCD becomes 0xAB and 0x0102 becomes 0x01 in every channel.
        aCases.push_back({"16-bit grey", aPNG, {0xFFABABAB, 0xFF010101}});
    }
    {
        // Every pixel distinct, so a row or column of a pass in the wrong place shows.
        RawPNG aPNG{11, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, {}, {}, {}};
        std::vector<uint32_t> anExpected;
        for (int y = 0; y < 9; ++y)
        {
            std::vector<uint8_t> aRow;
            for (int x = 0; x < 11; ++x)
            {
                uint8_t aRed = static_cast<uint8_t>(x * 20), aGreen = static_cast<uint8_t>(y * 25);
                // Blue is x + y × 11, distinct for each of the 99 pixels; alpha stays between 237
                // and 255.
                uint8_t aBlue = static_cast<uint8_t>(x + y * 11), anAlpha = static_cast<uint8_t>(255 - x - y);
                aRow.insert(aRow.end(), {aRed, aGreen, aBlue, anAlpha});
                anExpected.push_back((uint32_t(anAlpha) << 24) | (aRed << 16) | (aGreen << 8) | aBlue);
            }
            aPNG.mRows.push_back(aRow);
        }
        aCases.push_back({"interlaced", aPNG, anExpected});
    }
    {
        // Rows hold 4-bit indices, two per byte with one padding nibble: 0x01, 0x20 is 0, 1, 2;
        // 0x12, 0x00 is 1, 2, 0; 0x20, 0x10 is 2, 0, 1.
        RawPNG aPNG{3,
                    3,
                    PNG_COLOR_TYPE_PALETTE,
                    4,
                    true,
                    {{0x01, 0x20}, {0x12, 0x00}, {0x20, 0x10}},
                    {0x000000, 0x808080, 0xFFFFFF},
                    {}};
        aCases.push_back({"interlaced 4-bit palette",
                          aPNG,
                          {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF808080, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
                           0xFF000000, 0xFF808080}});
    }
    return aCases;
}

class ImageLibPNGTest : public TempDirTest
{
};

TEST_F(ImageLibPNGTest, EveryKindArrivesAsEightBitBGRA)
{
    for (const PNGCase& aCase : PNGCases())
    {
        SCOPED_TRACE(aCase.mName);
        // An empty result means libpng rejected the RawPNG itself, so the case stops before the
        // reader is tried.
        std::string aBytes = EncodePNG(aCase.mPNG);
        ASSERT_FALSE(aBytes.empty());
        mDir.Write("p.png", aBytes);
        ImagePtr anImage(ImageLib::GetPNGImage("p.png"));
        ASSERT_NE(anImage, nullptr);
        EXPECT_EQ(anImage->GetWidth(), aCase.mPNG.mWidth);
        EXPECT_EQ(anImage->GetHeight(), aCase.mPNG.mHeight);
        EXPECT_EQ(Pixels(*anImage), aCase.mExpected);
    }
}

TEST_F(ImageLibPNGTest, BrokenFilesGiveNull)
{
    RawPNG aPNG{8,  8,     PNG_COLOR_TYPE_RGB,
                8,  false, std::vector<std::vector<uint8_t>>(8, std::vector<uint8_t>(24, 9)),
                {}, {}};
    std::string aBytes = EncodePNG(aPNG);
    std::string aBadCrc = aBytes;
    // After the 8-byte signature, the 4-byte length, the 4-byte type and 13 data bytes, byte 29 is
    // the first of IHDR's CRC.
    aBadCrc[29] ^= 0x55; // the IHDR chunk's CRC
    // Half the file, a cut inside IHDR, no bytes, plain text and a bad CRC; the size is printed to
    // tell failures apart.
    for (const std::string& aBroken : {aBytes.substr(0, aBytes.size() / 2), aBytes.substr(0, 20),
                                       std::string(), std::string("not a png at all"), aBadCrc})
    {
        mDir.Write("b.png", aBroken);
        EXPECT_EQ(ImagePtr(ImageLib::GetPNGImage("b.png")), nullptr) << aBroken.size();
    }
    EXPECT_EQ(ImageLib::GetPNGImage("missing.png"), nullptr);
}

class ImageLibJPEGTest : public TempDirTest
{
};

TEST_F(ImageLibJPEGTest, GreyGivesOpaqueGrey)
{
    // Flat 8 × 8 blocks at the best quality come back exactly.
    std::vector<uint8_t> aSamples;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            aSamples.push_back(x < 8 ? 50 : 200);
    mDir.Write("g.jpg", EncodeJPEG(16, 8, 1, JCS_GRAYSCALE, aSamples, 100));
    ImagePtr anImage(ImageLib::GetJPEGImage("g.jpg"));
    ASSERT_NE(anImage, nullptr);
    ASSERT_EQ(anImage->GetWidth(), 16);
    ASSERT_EQ(anImage->GetHeight(), 8);
    // A grey sample g must read back as opaque g in every channel, e.g. 50 as 0xFF323232.
    for (int i = 0; i < 16 * 8; ++i)
        ASSERT_EQ(anImage->GetBits()[i], 0xFF000000 | (aSamples[i] * 0x010101u)) << i;
}

TEST_F(ImageLibJPEGTest, ColourGivesOpaqueRGB)
{
    std::vector<uint8_t> aSamples;
    // A solid colour; the trip through JPEG is lossy, so each channel is allowed 3 either way.
    for (int i = 0; i < 16 * 16; ++i)
        aSamples.insert(aSamples.end(), {200, 100, 30});
    mDir.Write("c.jpg", EncodeJPEG(16, 16, 3, JCS_RGB, aSamples, 95));
    ImagePtr anImage(ImageLib::GetJPEGImage("c.jpg"));
    ASSERT_NE(anImage, nullptr);
    for (uint32_t aPixel : Pixels(*anImage))
    {
        ASSERT_EQ(aPixel >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>((aPixel >> 16) & 0xFF), 200, 3);
        EXPECT_NEAR(static_cast<int>((aPixel >> 8) & 0xFF), 100, 3);
        EXPECT_NEAR(static_cast<int>(aPixel & 0xFF), 30, 3);
    }
}

TEST_F(ImageLibJPEGTest, TruncatedFileDecodesUpToTheEnd)
{
    const int SIZE = 64;
    std::vector<uint8_t> aSamples;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            aSamples.insert(aSamples.end(), {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4),
                                             static_cast<uint8_t>((x * y) & 0xFF)});
    std::string aBytes = EncodeJPEG(SIZE, SIZE, 3, JCS_RGB, aSamples, 90);
    mDir.Write("full.jpg", aBytes);
    // Half the bytes of a 64 × 64 gradient.
    mDir.Write("cut.jpg", aBytes.substr(0, aBytes.size() / 2));
    ImagePtr aFull(ImageLib::GetJPEGImage("full.jpg"));
    ImagePtr aCut(ImageLib::GetJPEGImage("cut.jpg"));
    ASSERT_NE(aFull, nullptr);
    // A cut JPEG still loads, at the full size given in its header.
    ASSERT_NE(aCut, nullptr);
    ASSERT_EQ(aCut->GetWidth(), SIZE);
    ASSERT_EQ(aCut->GetHeight(), SIZE);
    // The first row of blocks arrived whole; the last row is past the end: flat.
    for (int i = 0; i < SIZE * 8; ++i)
        ASSERT_EQ(aCut->GetBits()[i], aFull->GetBits()[i]) << i;
    // The last row lies past the cut; the check on the full image after this loop shows its last
    // row is not flat, so flatness here comes from the cut.
    const uint32_t* aLastRow = aCut->GetBits() + (SIZE - 1) * SIZE;
    for (int x = 1; x < SIZE; ++x)
        ASSERT_EQ(aLastRow[x], aLastRow[0]) << x;
    EXPECT_NE(aFull->GetBits()[(SIZE - 1) * SIZE], aFull->GetBits()[SIZE * SIZE - 1]);
}

TEST_F(ImageLibJPEGTest, EmptyCMYKAndForeignFilesGiveNull)
{
    // A four-component CMYK file is refused, as are no bytes, text, and just the first two bytes
    // of a valid grey file.
    std::vector<uint8_t> aCMYK(8 * 8 * 4, 0x40);
    mDir.Write("cmyk.jpg", EncodeJPEG(8, 8, 4, JCS_CMYK, aCMYK, 90));
    mDir.Write("empty.jpg", "");
    mDir.Write("text.jpg", "this is not a JPEG file");
    std::vector<uint8_t> aGrey(8 * 8, 1);
    mDir.Write("header.jpg", EncodeJPEG(8, 8, 1, JCS_GRAYSCALE, aGrey, 90).substr(0, 2));
    for (const char* aName : {"cmyk.jpg", "empty.jpg", "text.jpg", "header.jpg", "missing.jpg"})
        EXPECT_EQ(ImagePtr(ImageLib::GetJPEGImage(aName)), nullptr) << aName;
}
// The PNG, JPEG and TGA decoders do not clear their buffer first, so each must write every
// pixel whatever the memory held: decoded over two different fills, a file gives the same
// pixels.
class ImageLibUnclearedBufferTest : public TempDirTest
{
};

TEST_F(ImageLibUnclearedBufferTest, EveryPixelIsWrittenWhateverTheBufferHeld)
{
    // Each file with the reader that decodes it, so one loop covers all three formats.
    struct File
    {
        std::string mName;
        std::string mBytes;
        ImageLib::Image* (*mLoad)(const std::string&);
    };
    std::vector<File> aFiles;
    std::vector<PNGCase> aPNGs = PNGCases();
    for (size_t i = 0; i < aPNGs.size(); ++i)
        aFiles.push_back({"p" + std::to_string(i) + ".png", EncodePNG(aPNGs[i].mPNG), ImageLib::GetPNGImage});
    const int SIZE = 64;
    std::vector<uint8_t> aGrey, aColour;
    for (int i = 0; i < SIZE * SIZE; ++i)
    {
        aGrey.push_back(static_cast<uint8_t>(i * 7));
        aColour.insert(aColour.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 200});
    }
    const std::string aColourJPEG = EncodeJPEG(SIZE, SIZE, 3, JCS_RGB, aColour, 90);
    aFiles.push_back({"g.jpg", EncodeJPEG(SIZE, SIZE, 1, JCS_GRAYSCALE, aGrey, 90), ImageLib::GetJPEGImage});
    aFiles.push_back({"c.jpg", aColourJPEG, ImageLib::GetJPEGImage});
    // A cut colour JPEG too: the rows past the cut must also be written, not left as fill.
    aFiles.push_back({"cut.jpg", aColourJPEG.substr(0, aColourJPEG.size() / 2), ImageLib::GetJPEGImage});
    aFiles.push_back({"t.tga", TGAHeader(0, 0, 2, 2, 2, 32, 0x28) + TGA_PIXELS, ImageLib::GetTGAImage});

    // The fill in force before the test is kept and handed back at the end for later tests.
    const int64_t aBefore = ImageLib::SetUnwrittenPixelFill(0);
    for (const File& aFile : aFiles)
    {
        SCOPED_TRACE(aFile.mName);
        mDir.Write(aFile.mName, aFile.mBytes);
        // Decoded once over a zero fill and once over all ones; a pixel the decoder never wrote
        // would differ between the two.
        ImageLib::SetUnwrittenPixelFill(0);
        ImagePtr aZeroed(aFile.mLoad(aFile.mName));
        ImageLib::SetUnwrittenPixelFill(0xFFFFFFFF);
        ImagePtr aFilled(aFile.mLoad(aFile.mName));
        ASSERT_NE(aZeroed, nullptr);
        ASSERT_NE(aFilled, nullptr);
        EXPECT_EQ(Pixels(*aZeroed), Pixels(*aFilled));
    }
    ImageLib::SetUnwrittenPixelFill(aBefore);
}
} // namespace
