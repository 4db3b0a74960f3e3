/*
 * Checks ImageLib's PNG, JPEG, TGA and BMP writers, each taken from the WRITERS table of file name
 * and function. PNG and TGA must round-trip exactly through GetImage, and TGA and BMP files must
 * match byte layouts spelled out here. JPEG must keep the colour of fully transparent pixels.
 * Every failure must return false and leave no file behind, whether from a missing folder, an
 * empty or null image, a TGA side over 65535 or a device that refuses writes.
 */
#include "ovraappframework/media/ImageLib.h"

#include "ImageTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace imagetest;
using ovratest::TempDirTest;

namespace
{
typedef bool (*Writer)(const std::string&, ImageLib::Image*);

struct WriterCase
{
    const char* mName;
    Writer mWrite;
};

// Order matters: PNG and TGA are picked out by index in the round-trip test.
const WriterCase WRITERS[] = {
    {"x.png", ImageLib::WritePNGImage},
    {"x.jpg", ImageLib::WriteJPEGImage},
    {"x.tga", ImageLib::WriteTGAImage},
    {"x.bmp", ImageLib::WriteBMPImage},
};

// Every alpha from 0 to 255 and colours that differ in each channel.
ImagePtr NoiseImage(int theWidth, int theHeight)
{
    // A fixed seed gives the same image on every run; alpha is i & 0xFF, so the 37 × 9 = 333
    // pixels of the round-trip test cover all 256 alphas.
    std::mt19937 aRandom(11);
    std::vector<uint32_t> aPixels;
    for (int i = 0; i < theWidth * theHeight; ++i)
        aPixels.push_back((static_cast<uint32_t>(i & 0xFF) << 24) | (aRandom() & 0xFFFFFF));
    return NewImage(theWidth, theHeight, aPixels);
}

bool Exists(const std::string& theName)
{
    std::error_code anError;
    // symlink_status looks at a link itself, so a link left pointing at /dev/full still counts;
    // the error_code overload turns a failure into false instead of throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(theName, anError));
}

class ImageLibWritersTest : public TempDirTest
{
};

TEST_F(ImageLibWritersTest, PNGAndTGARoundTripExactly)
{
    ImagePtr anImage = NoiseImage(37, 9);
    // JPEG is lossy and BMP is not read back here, so only PNG and TGA are compared exactly.
    for (const WriterCase& aCase : {WRITERS[0], WRITERS[2]})
    {
        SCOPED_TRACE(aCase.mName);
        ASSERT_TRUE(aCase.mWrite(aCase.mName, anImage.get()));
        ImagePtr aRead(ImageLib::GetImage(aCase.mName, false));
        ASSERT_NE(aRead, nullptr);
        EXPECT_EQ(aRead->GetWidth(), 37);
        EXPECT_EQ(aRead->GetHeight(), 9);
        EXPECT_EQ(Pixels(*aRead), Pixels(*anImage));
    }
}

TEST_F(ImageLibWritersTest, TGAHeaderAndPixelsAsInMemory)
{
    ImagePtr anImage = NewImage(2, 1, {0x44332211, 0x88776655});
    ASSERT_TRUE(ImageLib::WriteTGAImage("h.tga", anImage.get()));
    // Type 2, width 2, height 1, 32 bits, descriptor 0x28, then each pixel as its little-endian
    // bytes: 0x44332211 is stored 11 22 33 44.
    const std::string EXPECTED("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x01\0\x20\x28"
                               "\x11\x22\x33\x44\x55\x66\x77\x88",
                               26);
    EXPECT_EQ(mDir.Read("h.tga"), EXPECTED);
}

TEST_F(ImageLibWritersTest, BMPStoresRowsBottomUp)
{
    ImagePtr anImage =
        NewImage(2, 3, {0x01010101, 0x02020202, 0x03030303, 0x04040404, 0x05050505, 0x06060606});
    ASSERT_TRUE(ImageLib::WriteBMPImage("b.bmp", anImage.get()));
    std::string aBytes = mDir.Read("b.bmp");
    // 54 header bytes plus 2 × 3 × 4 pixel bytes make 78, the 0x4E in the size field.
    ASSERT_EQ(aBytes.size(), 78u);
    // Pixels start at offset 0x36 (54); the 40-byte info header gives width 2, a positive height
    // 3, one plane, 32 bits and no compression.
    const std::string HEADER("BM\x4E\0\0\0\0\0\0\0\x36\0\0\0"
                             "\x28\0\0\0\x02\0\0\0\x03\0\0\0\x01\0\x20\0\0\0\0\0"
                             "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
                             54);
    EXPECT_EQ(aBytes.substr(0, 54), HEADER);
    // A positive height means rows are stored last first: the third row (5, 6), then (3, 4), then
    // (1, 2).
    const std::string PIXELS("\x05\x05\x05\x05\x06\x06\x06\x06\x03\x03\x03\x03\x04\x04\x04\x04"
                             "\x01\x01\x01\x01\x02\x02\x02\x02",
                             24);
    EXPECT_EQ(aBytes.substr(54), PIXELS);
}

TEST_F(ImageLibWritersTest, JPEGKeepsTheColourOfTransparentPixels)
{
    // One colour throughout: the encoder's colour subsampling would blur an edge.
    std::vector<uint32_t> aPixels(16 * 16, 0x00C08040);
    ImagePtr anImage = NewImage(16, 16, aPixels);
    ASSERT_TRUE(ImageLib::WriteJPEGImage("t.jpg", anImage.get()));
    ImagePtr aRead(ImageLib::GetJPEGImage("t.jpg"));
    ASSERT_NE(aRead, nullptr);
    ASSERT_EQ(aRead->GetWidth(), 16);
    ASSERT_EQ(aRead->GetHeight(), 16);
    for (int i = 0; i < 16 * 16; ++i)
    {
        SCOPED_TRACE(i);
        uint32_t aWant = aPixels[i];
        uint32_t aGot = aRead->GetBits()[i];
        ASSERT_EQ(aGot >> 24, 0xFFu);
        for (int aShift : {16, 8, 0})
            ASSERT_NEAR(static_cast<int>((aGot >> aShift) & 0xFF), static_cast<int>((aWant >> aShift) & 0xFF),
                        4);
    }
}

TEST_F(ImageLibWritersTest, FailuresGiveFalseAndLeaveNoFile)
{
    ImagePtr anImage = NoiseImage(4, 4);
    ImageLib::Image anEmpty;
    for (const WriterCase& aCase : WRITERS)
    {
        SCOPED_TRACE(aCase.mName);
        std::string aMissingFolder = std::string("no/such/folder/") + aCase.mName;
        EXPECT_FALSE(aCase.mWrite(aMissingFolder, anImage.get()));
        // A failed write must not create the missing folders either.
        EXPECT_FALSE(Exists("no"));
        // A default-constructed image and a null pointer both give false without creating the
        // file.
        EXPECT_FALSE(aCase.mWrite(aCase.mName, &anEmpty));
        EXPECT_FALSE(aCase.mWrite(aCase.mName, nullptr));
        EXPECT_FALSE(Exists(aCase.mName));
    }

    // One 65536-pixel row serves as both a 65536 × 1 and a 1 × 65536 image; 65535 is the largest
    // side TGA's 16-bit fields hold, so only that size is written.
    std::vector<uint32_t> aRow(65536, 0xFFFFFFFF);
    EXPECT_FALSE(ImageLib::WriteTGAImage("wide.tga", NewImage(65536, 1, aRow).get()));
    EXPECT_FALSE(Exists("wide.tga"));
    EXPECT_FALSE(ImageLib::WriteTGAImage("tall.tga", NewImage(1, 65536, aRow).get()));
    EXPECT_FALSE(Exists("tall.tga"));
    EXPECT_TRUE(ImageLib::WriteTGAImage("edge.tga", NewImage(65535, 1, aRow).get()));
}

TEST_F(ImageLibWritersTest, WriteErrorsRemoveThePartialFile)
{
    // Writes through a link to the full device fail with "no space"; the link goes.
    if (!Exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ImagePtr anImage = NoiseImage(64, 64);
    for (const WriterCase& aCase : WRITERS)
    {
        SCOPED_TRACE(aCase.mName);
        // Each name is a link to /dev/full, so the write fails; the writer must remove the link
        // while the device itself remains.
        std::filesystem::create_symlink("/dev/full", aCase.mName);
        EXPECT_FALSE(aCase.mWrite(aCase.mName, anImage.get()));
        EXPECT_FALSE(Exists(aCase.mName));
    }
    EXPECT_TRUE(Exists("/dev/full"));
}
} // namespace
