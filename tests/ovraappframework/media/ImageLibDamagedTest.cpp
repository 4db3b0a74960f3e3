// Damaged files of every format: cut at every length and with bytes changed at random.
// The loaders must give null or a whole image; the sanitizer build checks every access.
#include "ovraappframework/media/ImageLib.h"

#include "ImageTestFiles.h"
#include "platform/j2k/J2KCodec.h"
#include "tests/support/J2KTestEncoder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <random>

using namespace imagetest;
using ovratest::TempDirTest;

namespace
{
// One format's valid file and the number of random-change rounds it gets.
struct DamageCase
{
    const char* mName;
    std::string mBytes;
    int mCorruptions;
};

// Builds a small valid 12 × 10 file of each format in memory. Only the TGA goes through the disk,
// because its writer takes a path. The names double as the test parameters.
std::vector<DamageCase> DamageCases(const ovratest::TempDir& theDir)
{
    std::vector<DamageCase> aCases;
    std::vector<uint8_t> aSamples;
    // 480 bytes, enough for four channels of 12 × 10; the three-channel cases take the first 360.
    for (int i = 0; i < 12 * 10 * 4; ++i)
        aSamples.push_back(static_cast<uint8_t>(i * 7));

    ImagePtr anImage = NewImage(12, 10, std::vector<uint32_t>(120, 0x80402010));
    EXPECT_TRUE(ImageLib::WriteTGAImage(theDir / "d.tga", anImage.get()));
    aCases.push_back({"d.tga", theDir.Read("d.tga"), 200});

    // A paletted PNG at 4 bits per index: each row of 12 pixels packs into 6 bytes.
    RawPNG aPNG{12, 10, PNG_COLOR_TYPE_PALETTE, 4, true, {}, {0x102030, 0x405060, 0x708090}, {0, 128}};
    // Row y repeats y % 3 * 0x11, so both nibbles name the same palette entry. Row 5, for example,
    // is 0x22, index 2 twice, which lies within the three colours.
    for (int y = 0; y < 10; ++y)
        aPNG.mRows.push_back(std::vector<uint8_t>(6, static_cast<uint8_t>(y % 3 * 0x11)));
    aCases.push_back({"d.png", EncodePNG(aPNG), 400});

    aCases.push_back(
        {"d.jpg",
         EncodeJPEG(12, 10, 3, JCS_RGB, std::vector<uint8_t>(aSamples.begin(), aSamples.begin() + 360), 75),
         400});

    GifFrame aFrame{12, 10, {}};
    aFrame.mInterlaced = true;
    // i * 5 % 7 stays in 0..6, inside the eight-entry global table.
    for (int i = 0; i < 120; ++i)
        aFrame.mIndices.push_back(static_cast<uint8_t>(i * 5 % 7));
    aCases.push_back(
        {"d.gif",
         GifHeader("GIF89a", 12, 10, {1, 2, 3, 4, 5, 6, 7, 8}) + GifControl(0x01, 3) + GifImage(aFrame) + ";",
         1000});

    // The last argument true gives the .jp2 container form, and false gives the bare codestream.
    aCases.push_back({"d.j2k", ovratest::EncodeJ2K(12, 10, 4, aSamples, false), 150});
    aCases.push_back(
        {"d.jp2",
         ovratest::EncodeJ2K(12, 10, 3, std::vector<uint8_t>(aSamples.begin(), aSamples.begin() + 360), true),
         150});
    return aCases;
}

// A null result passes. A decoded image must have positive sides within the pixel limit and bits
// covering every pixel. Its ASSERTs return only from this helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void ExpectNullOrWhole(const std::string& theName)
{
    ImagePtr anImage(ImageLib::GetImage(theName, false));
    if (!anImage)
        return;
    ASSERT_GT(anImage->GetWidth(), 0);
    ASSERT_GT(anImage->GetHeight(), 0);
    ASSERT_LE(static_cast<size_t>(anImage->GetWidth()) * anImage->GetHeight(), ImageLib::MAX_IMAGE_PIXELS);
    ASSERT_NE(anImage->GetBits(), nullptr);
    // Touch every pixel, so a short array shows under the sanitizer.
    uint32_t aSum = 0;
    for (uint32_t aPixel : Pixels(*anImage))
        aSum += aPixel;
    (void)aSum;
}

class ImageLibDamagedTest : public TempDirTest
{
};

// One format per test, so the formats run side by side.
class ImageLibDamagedFormatTest : public TempDirTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(ImageLibDamagedFormatTest, CutAndChangedFilesGiveNullOrAWholeImage)
{
    // The codec module is registered first and then loaded, so the .j2k and .jp2 cases can decode.
    platform::RegisterJ2KCodecModule();
    ImageLib::LoadJPEG2000Codec();
    // Constant seed: the same byte changes are made on every run, so a failure can be repeated.
    std::mt19937 aRandom(1234);
    bool aFound = false;
    // All six cases are built each time, but only the one named by the parameter runs; aFound
    // catches a parameter with no matching case.
    for (const DamageCase& aCase : DamageCases(mDir))
    {
        if (aCase.mName != GetParam())
            continue;
        aFound = true;
        SCOPED_TRACE(aCase.mName);
        const std::string& aBytes = aCase.mBytes;
        ASSERT_GT(aBytes.size(), 20u);
        mDir.Write(aCase.mName, aBytes);
        // The undamaged file must decode at 12 × 10 first, so any failure below comes from the
        // damage.
        ImagePtr anIntact(ImageLib::GetImage(aCase.mName, false));
        ASSERT_NE(anIntact, nullptr);
        EXPECT_EQ(anIntact->GetWidth(), 12);
        EXPECT_EQ(anIntact->GetHeight(), 10);

        // Every prefix, from empty to one byte short of the whole file.
        for (size_t aLength = 0; aLength < aBytes.size(); ++aLength)
        {
            mDir.Write(aCase.mName, aBytes.substr(0, aLength));
            ASSERT_NO_FATAL_FAILURE(ExpectNullOrWhole(aCase.mName)) << "cut at " << aLength;
        }
        for (int i = 0; i < aCase.mCorruptions; ++i)
        {
            std::string aChanged = aBytes;
            // One to four bytes take random values; positions may repeat.
            int aCount = 1 + static_cast<int>(aRandom() % 4);
            for (int c = 0; c < aCount; ++c)
                aChanged[aRandom() % aChanged.size()] = static_cast<char>(aRandom());
            mDir.Write(aCase.mName, aChanged);
            ASSERT_NO_FATAL_FAILURE(ExpectNullOrWhole(aCase.mName)) << "change " << i;
        }
    }
    EXPECT_TRUE(aFound) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageLibDamagedFormatTest,
                         ::testing::Values("d.tga", "d.png", "d.jpg", "d.gif", "d.j2k", "d.jp2"),
                         [](const ::testing::TestParamInfo<std::string>& theInfo) {
                             // Drops the "d." prefix, so each instance is named by its extension.
                             return theInfo.param.substr(2);
                         });

TEST_F(ImageLibDamagedTest, HugeSidesGiveNullWithoutDecoding)
{
    // Headers that ask for more than the pixel limit: 65535 × 65535.
    std::string aTGA(18, '\0');
    // In the TGA header, image type 2 is uncompressed true-colour.
    aTGA[2] = 2;
    // Width and height, little-endian at offsets 12 and 14, both become 0xFFFF.
    aTGA[12] = aTGA[13] = aTGA[14] = aTGA[15] = '\xFF';
    aTGA[16] = 32;
    // 32 bits per pixel; the descriptor sets top-left origin and 8 alpha bits.
    aTGA[17] = 0x28;
    // Only 64 bytes of pixel data follow, so the null result must come from the header's sides.
    mDir.Write("huge.tga", aTGA + std::string(64, '\0'));
    // The image descriptor gives width and height 0xFFFF with a 2-bit minimum code size.
    std::string aGif = GifHeader("GIF89a", 1, 1, {0, 0xFFFFFF}) +
                       std::string(",\0\0\0\0\xFF\xFF\xFF\xFF\0\x02", 11) +
                       SubBlocks(PackCodes({4, 1, 5}, 2)) + ";";
    mDir.Write("huge.gif", aGif);
    RawPNG aPNG{1, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0}}, {}, {}};
    std::string aPNGBytes = EncodePNG(aPNG);
    // Width and height in IHDR become 1000000 × 1000000 (the CRC is fixed up after).
    std::string aIHDR = aPNGBytes.substr(12, 17);
    // The slice starts at the chunk type, after the 8-byte signature and the 4-byte length. Its
    // bytes 4..7 and 8..11 are the big-endian width and height.
    aIHDR[4] = aIHDR[8] = '\0';
    aIHDR[5] = aIHDR[9] = '\x0F';
    aIHDR[6] = aIHDR[10] = '\x42';
    aIHDR[7] = aIHDR[11] = '\x40';
    // The chunk CRC covers type and data, the 17 bytes taken at offset 12; it is appended
    // big-endian.
    uint32_t aCrc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(aIHDR.data()), 17));
    std::string aHugePNG = aPNGBytes.substr(0, 12) + aIHDR;
    for (int aShift : {24, 16, 8, 0})
        aHugePNG += static_cast<char>(aCrc >> aShift);
    // Offset 33 lies past the old CRC (12 + 17 + 4), so the rest of the file follows unchanged.
    aHugePNG += aPNGBytes.substr(33);
    mDir.Write("huge.png", aHugePNG);
    // The start-of-frame marker's height and width become 65500 each.
    std::string aJPEG = EncodeJPEG(8, 8, 1, JCS_GRAYSCALE, std::vector<uint8_t>(64, 7), 90);
    // After the SOF0 marker come a 2-byte length and a 1-byte precision, so offset 5 starts the
    // big-endian height and then the width.
    size_t aFrame = aJPEG.find("\xFF\xC0");
    ASSERT_NE(aFrame, std::string::npos);
    aJPEG.replace(aFrame + 5, 4, "\xFF\xDC\xFF\xDC");
    mDir.Write("huge.jpg", aJPEG);
    for (const char* aName : {"huge.tga", "huge.gif", "huge.png", "huge.jpg"})
        EXPECT_EQ(ImagePtr(ImageLib::GetImage(aName, false)), nullptr) << aName;
}
} // namespace
