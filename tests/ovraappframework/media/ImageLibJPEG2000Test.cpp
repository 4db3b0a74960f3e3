// The codec module's entries are looked up once per process; every test here runs in a
// process of its own (see tests/CMakeLists.txt), so each can set up its own module.
#include "ovraappframework/media/ImageLib.h"

#include "ImageTestFiles.h"
#include "platform/j2k/J2KCodec.h"
#include "tests/support/J2KTestEncoder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace imagetest;
using ovratest::TempDirTest;

namespace
{
// WriteFixture stores each fixture through mDir and Load reads it back by the same name, so every
// test pairs the two on one name.
class ImageLibJPEG2000Test : public TempDirTest
{
protected:
    // A 5 × 3 image of distinct samples; returns the pixels the decoder must give.
    std::vector<uint32_t> WriteFixture(const std::string& theName, int theComponents, bool theJP2)
    {
        // Samples are interleaved pixel by pixel, theComponents bytes each, in the order EncodeJ2K
        // receives them.
        std::vector<uint8_t> aSamples;
        std::vector<uint32_t> aPixels;
        for (int i = 0; i < 15; ++i)
        {
            // Four candidate samples per pixel, of which only the first theComponents are written;
            // for i = 2 they are 34, 249, 4 and 39.
            uint8_t aValues[4] = {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 3),
                                  static_cast<uint8_t>(i * i), static_cast<uint8_t>(i * 16 + 7)};
            aSamples.insert(aSamples.end(), aValues, aValues + theComponents);
            uint32_t aRed = aValues[0];
            // With fewer than three components the one grey sample is expected in all three colour
            // channels, and without a fourth the pixel is expected opaque.
            uint32_t aGreen = theComponents >= 3 ? aValues[1] : aRed;
            uint32_t aBlue = theComponents >= 3 ? aValues[2] : aRed;
            uint32_t anAlpha = theComponents >= 4 ? aValues[3] : 255;
            // Packed alpha, red, green, blue from the top byte down; for i = 1 with three
            // components the samples 17, 252, 1 give 0xFF11FC01.
            aPixels.push_back(anAlpha << 24 | aRed << 16 | aGreen << 8 | aBlue);
        }
        std::string aBytes = ovratest::EncodeJ2K(5, 3, theComponents, aSamples, theJP2);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_FALSE(aBytes.empty());
        mDir.Write(theName, aBytes);
        return aPixels;
    }

    // GetImage's raw result goes straight into ImagePtr, so a failed load compares equal to
    // nullptr.
    static ImagePtr Load(const std::string& theName) { return ImagePtr(ImageLib::GetImage(theName, false)); }
};

TEST_F(ImageLibJPEG2000Test, LosslessFilesDecodeToTheExactPixels)
{
    // Registering the module is not enough on its own: LoadJPEG2000Codec must follow before any
    // load decodes.
    platform::RegisterJ2KCodecModule();
    ImageLib::LoadJPEG2000Codec();
    for (bool aJP2 : {false, true})
    {
        for (int aComponents : {1, 3, 4})
        {
            // For example "x3.jp2" for three components in the .jp2 form.
            std::string aName = std::string("x") + std::to_string(aComponents) + (aJP2 ? ".jp2" : ".j2k");
            SCOPED_TRACE(aName);
            std::vector<uint32_t> anExpected = WriteFixture(aName, aComponents, aJP2);

            ImageLib::gIgnoreJPEG2000Alpha = false;
            ImagePtr anImage = Load(aName);
            ASSERT_NE(anImage, nullptr);
            EXPECT_EQ(anImage->GetWidth(), 5);
            EXPECT_EQ(anImage->GetHeight(), 3);
            EXPECT_EQ(Pixels(*anImage), anExpected);

            // With the flag set the same file must decode with alpha forced to 255, so the
            // expectations are made opaque before reloading.
            ImageLib::gIgnoreJPEG2000Alpha = true;
            for (uint32_t& aPixel : anExpected)
                aPixel |= 0xFF000000;
            ImagePtr anOpaque = Load(aName);
            ASSERT_NE(anOpaque, nullptr);
            EXPECT_EQ(Pixels(*anOpaque), anExpected);
        }
    }
}

TEST_F(ImageLibJPEG2000Test, BrokenFilesGiveNull)
{
    platform::RegisterJ2KCodecModule();
    ImageLib::LoadJPEG2000Codec();
    std::vector<uint8_t> aSamples(8 * 8 * 3, 0x55);
    std::string aBytes = ovratest::EncodeJ2K(8, 8, 3, aSamples, false);
    // Only the first 40 bytes of a valid codestream are kept.
    mDir.Write("cut.j2k", aBytes.substr(0, 40));
    mDir.Write("text.j2k", "plain text, no image");
    mDir.Write("empty.jp2", "");
    // missing.j2k is never written, so the not-found path is covered too.
    for (const char* aName : {"cut.j2k", "text.j2k", "empty.jp2", "missing.j2k"})
        EXPECT_EQ(Load(aName), nullptr) << aName;
    // The module stays usable after broken files.
    WriteFixture("good.j2k", 3, false);
    EXPECT_NE(Load("good.j2k"), nullptr);
}

TEST_F(ImageLibJPEG2000Test, NoModuleGivesNull)
{
    WriteFixture("x.j2k", 3, false);
    WriteFixture("x.jp2", 3, true);
    platform::RegisterJ2KCodecModule();
    // The module is registered, but LoadJPEG2000Codec has not yet run in this process.
    EXPECT_EQ(Load("x.j2k"), nullptr) << "the module is there but was never loaded";

    // With the module gone, loading the codec finds nothing and both container forms give null.
    platform::UnregisterModule("j2k-codec.dll");
    ImageLib::LoadJPEG2000Codec();
    EXPECT_EQ(Load("x.j2k"), nullptr);
    EXPECT_EQ(Load("x.jp2"), nullptr);

    platform::RegisterJ2KCodecModule();
    ImageLib::LoadJPEG2000Codec();
    EXPECT_NE(Load("x.j2k"), nullptr);
    // Freeing the codec makes later loads fail again though the module is still registered.
    ImageLib::FreeJPEG2000Codec();
    EXPECT_EQ(Load("x.j2k"), nullptr);
}

// Installed below in place of the module's version entry for the Version11FFFF case.
int OldVersion()
{
    return 0x11FFFF;
}

// One broken module: mName names the test instance and mBreak edits a copy of the working entry
// table before registration.
struct BrokenModuleCase
{
    const char* mName;
    void (*mBreak)(platform::ModuleEntries& theEntries);
};

class ImageLibJPEG2000BrokenModuleTest : public ImageLibJPEG2000Test,
                                         public ::testing::WithParamInterface<BrokenModuleCase>
{
};

TEST_P(ImageLibJPEG2000BrokenModuleTest, IsFreedAndNeverUsedAgain)
{
    WriteFixture("x.j2k", 3, false);
    // The entries start from the working codec's table, so each case differs from a good module
    // only in what mBreak changes.
    platform::ModuleEntries anEntries = platform::J2KCodecEntries();
    GetParam().mBreak(anEntries);
    platform::RegisterModule("j2k-codec.dll", anEntries);
    ImageLib::LoadJPEG2000Codec();
    // Loading twice shows the failure lasts rather than being retried on the next call.
    EXPECT_EQ(Load("x.j2k"), nullptr);
    EXPECT_EQ(Load("x.j2k"), nullptr);

    // Not even a working module loaded later is looked at again.
    platform::RegisterJ2KCodecModule();
    ImageLib::LoadJPEG2000Codec();
    EXPECT_EQ(Load("x.j2k"), nullptr);
}

// Three variants: the decode entry removed, the error-string entry removed, and the version entry
// replaced by OldVersion; the last lambda turns mName into the instance's name.
INSTANTIATE_TEST_SUITE_P(
    Variants, ImageLibJPEG2000BrokenModuleTest,
    ::testing::Values(BrokenModuleCase{"MissingDecode", [](platform::ModuleEntries& theEntries)
                                       { theEntries.erase("_J2K_Decode@20"); }},
                      BrokenModuleCase{"MissingErrorStr", [](platform::ModuleEntries& theEntries)
                                       { theEntries.erase("_J2K_getErrorStr@4"); }},
                      BrokenModuleCase{
                          "Version11FFFF", [](platform::ModuleEntries& theEntries)
                          { theEntries["_J2K_getVersion@0"] = reinterpret_cast<FARPROC>(&OldVersion); }}),
    [](const ::testing::TestParamInfo<BrokenModuleCase>& theInfo) { return theInfo.param.mName; });
} // namespace
