#include "brisklet/resources/Resources.h"
#include "brisklet/shell/GameApp.h"
#include "tests/ovraappframework/app/TestApp.h"

#include "ovraappframework/foundation/PakInterface.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/media/ResourceManager.h"
#include "platform/music/MusicBytes.h"
#include "platform/music/MusicSource.h"
#include "tools/PakWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
const std::string SAMPLE_DATA = OVRA_SAMPLE_DATA;

std::string ReadBytes(const std::filesystem::path& thePath)
{
    std::ifstream aStream(thePath, std::ios::binary);
    std::stringstream aBytes;
    aBytes << aStream.rdbuf();
    return aBytes.str();
}

// FNV-1a of every file below theFolder, by relative name.
std::map<std::string, uint64_t> Checksums(const std::string& theFolder)
{
    std::map<std::string, uint64_t> aSums;
    for (const auto& anEntry : std::filesystem::recursive_directory_iterator(theFolder))
    {
        if (!anEntry.is_regular_file())
            continue;
        uint64_t aHash = 14695981039346656037ull;
        for (unsigned char aByte : ReadBytes(anEntry.path()))
            aHash = (aHash ^ aByte) * 1099511628211ull;
        aSums[std::filesystem::relative(anEntry.path(), theFolder).string()] = aHash;
    }
    return aSums;
}

int RunGenerator(const std::string& theOut)
{
    std::string aCommand = std::string("\"") + OVRA_PYTHON + "\" \"" + OVRA_SAMPLE_DATA_GENERATOR + "\" --out \"" +
                           theOut + "\" --pakpack \"" + PAKPACK_PATH + "\" --oggtone \"" + OGGTONE_PATH + "\"";
    return std::system(aCommand.c_str());
}

TEST(SampleDataGeneratorTest, TwoRunsWriteIdenticalFiles)
{
    TempDir aDir;
    ASSERT_EQ(RunGenerator(aDir / "one"), 0);
    ASSERT_EQ(RunGenerator(aDir / "two"), 0);
    std::map<std::string, uint64_t> aFirst = Checksums(aDir / "one");
    EXPECT_EQ(aFirst, Checksums(aDir / "two"));
    // 17 fonts of two files each, 8 images, the manifest, 62 item pictures, the loading
    // lists' 436 distinct images and 44 distinct sounds, the logo sound, 18 distinct music
    // tracks and the archive.
    EXPECT_EQ(aFirst.size(), 17u * 2 + 8 + 1 + 62 + 436 + 44 + 1 + 18 + 1);
    EXPECT_EQ(aFirst.count("Image/cha/char_0001_wait.png"), 1u);
    EXPECT_EQ(aFirst.count("Sound/quorvin.wav"), 1u);
    EXPECT_EQ(aFirst.count("Music/[Main Menu UI BG Music] Brown_Sugar_120sec.ogg"), 1u);
    EXPECT_EQ(aFirst.count("main.pak"), 1u);
    EXPECT_EQ(aFirst.count("properties/resources.xml"), 1u);
}

// Every track of the game's table is a file of the set that the music engine's decoder, picking
// it by content, plays as sound which starts and ends near silence, so it loops without a click.
TEST(SampleDataMusicTest, EveryTrackFilePlaysAsALoopableTone)
{
    int aFiles = 0;
    for (int aTrack = 0; aTrack < NUM_MUSIC_TRACKS; ++aTrack)
    {
        const char* aFile = GameApp::TrackFile(aTrack);
        if (aFile == nullptr)
            continue;
        SCOPED_TRACE(aFile);
        ++aFiles;
        std::unique_ptr<platform::MusicSource> aSource =
            platform::MusicSource::OpenStream(platform::MusicBytes::OpenFile(SAMPLE_DATA + "/" + aFile));
        ASSERT_NE(aSource, nullptr);
        const uint32_t aChannels = aSource->Channels();
        ASSERT_TRUE(aChannels == 1 || aChannels == 2);
        std::vector<int16_t> aSamples;
        std::vector<int16_t> aChunk(4096 * aChannels);
        while (uint32_t aRead = aSource->Read(aChunk.data(), 4096, false))
            aSamples.insert(aSamples.end(), aChunk.begin(), aChunk.begin() + aRead * aChannels);
        // At least a second of sound, clearly audible.
        EXPECT_GE(aSamples.size(), aSource->Rate() * aChannels);
        int aPeak = 0;
        for (int16_t aSample : aSamples)
            aPeak = std::max(aPeak, std::abs(static_cast<int>(aSample)));
        EXPECT_GT(aPeak, 3000);
        ASSERT_FALSE(aSamples.empty());
        for (uint32_t aChannel = 0; aChannel < aChannels; ++aChannel)
        {
            EXPECT_LT(std::abs(aSamples[aChannel]), 300);
            EXPECT_LT(std::abs(aSamples[aSamples.size() - aChannels + aChannel]), 300);
        }
    }
    EXPECT_EQ(aFiles, NUM_MUSIC_TRACKS - 1);
}

// Loads the generated manifest and both start-up groups through the real manager, from the
// loose files or (parameter true) from the generated archive alone.
class SampleDataLoadTest : public AppTest, public ::testing::WithParamInterface<bool>
{
protected:
    TempDir mDir{true};
    TestApp mApp;
    ResourceManager* mMgr = mApp.mResourceManager;

    void SetUp() override
    {
        AppTest::SetUp();
        if (GetParam())
            ASSERT_TRUE(gPakInterface->AddPakFile(SAMPLE_DATA + "/main.pak"));
        else
            std::filesystem::copy(SAMPLE_DATA, mDir.Path(), std::filesystem::copy_options::recursive);
        std::filesystem::remove(mDir / "main.pak");
    }
};

TEST_P(SampleDataLoadTest, TitleScreenImagesHaveTheirSizes)
{
    ASSERT_TRUE(mMgr->ParseResourcesFile("properties/resources.xml")) << mMgr->GetErrorText();
    ASSERT_TRUE(mMgr->LoadResources("TitleScreen")) << mMgr->GetErrorText();
    ASSERT_TRUE(ExtractTitleScreenResources(mMgr));
    struct
    {
        MemoryImage* mImage;
        int mWidth;
        int mHeight;
    } CASES[] = {{IMAGE_LOADING_BG, 800, 600}, {IMAGE_LOADING_BAR, 480, 24}, {IMAGE_LOGO1, 400, 200},
                 {IMAGE_LOGO2, 320, 160}};
    for (const auto& aCase : CASES)
    {
        ASSERT_NE(aCase.mImage, nullptr);
        EXPECT_EQ(aCase.mImage->GetWidth(), aCase.mWidth);
        EXPECT_EQ(aCase.mImage->GetHeight(), aCase.mHeight);
    }
}

TEST_P(SampleDataLoadTest, InitAndTitleScreenLoadAndFillEveryVariable)
{
    ASSERT_TRUE(mMgr->ParseResourcesFile("properties/resources.xml")) << mMgr->GetErrorText();
    EXPECT_EQ(mMgr->GetNumFonts("Init"), 17);
    EXPECT_EQ(mMgr->GetNumImages("Init"), 4);
    EXPECT_EQ(mMgr->GetNumImages("TitleScreen"), 4);
    ASSERT_TRUE(mMgr->LoadResources("Init")) << mMgr->GetErrorText();
    ASSERT_TRUE(ExtractInitResources(mMgr));
    ASSERT_TRUE(mMgr->LoadResources("TitleScreen")) << mMgr->GetErrorText();
    ASSERT_TRUE(ExtractTitleScreenResources(mMgr));
    for (int anId = 0; anId <= IMAGE_LOGO2_ID; ++anId)
        EXPECT_NE(*static_cast<void**>(gResourceVariables[anId]), nullptr) << ResourceNameFromId(anId);
    // The default font's cells are 12 by 16 pixels.
    EXPECT_EQ(FONT_DEFAULT->StringWidth("Title"), 5 * 12);
    EXPECT_EQ(FONT_DEFAULT->GetHeight(), 16);
    for (MemoryImage* aCursor : {IMAGE_CUSTOM_POINTER, IMAGE_CUSTOM_HAND, IMAGE_CUSTOM_DRAGGING, IMAGE_CUSTOM_TEXT})
    {
        EXPECT_EQ(aCursor->GetWidth(), 32);
        EXPECT_EQ(aCursor->GetHeight(), 32);
    }
}

TEST_P(SampleDataLoadTest, EveryFontDescriptorMapsThePrintableRange)
{
    ASSERT_TRUE(mMgr->ParseResourcesFile("properties/resources.xml")) << mMgr->GetErrorText();
    int aFonts = 0;
    for (const auto& anEntry : mMgr->mFontMap)
    {
        SCOPED_TRACE(anEntry.first);
        ++aFonts;
        FontData aData;
        EXPECT_TRUE(aData.Load(&mApp, anEntry.second->mPath));
        ASSERT_TRUE(aData.mInitialized);
        ASSERT_EQ(aData.mFontLayerList.size(), 1u);
        const FontLayer& aLayer = aData.mFontLayerList.front();
        ASSERT_NE(aLayer.mImage.GetImage(), nullptr);
        int aCellWidth = aLayer.mCharData['A'].mWidth;
        EXPECT_GT(aCellWidth, 0);
        EXPECT_EQ(aLayer.mImage.GetImage()->GetWidth(), 95 * aCellWidth);
        for (int aChar = 32; aChar <= 126; ++aChar)
        {
            const FontCharData& aCharData = aLayer.mCharData[aChar];
            EXPECT_EQ(aCharData.mImageRect.mX, (aChar - 32) * aCellWidth) << char(aChar);
            EXPECT_EQ(aCharData.mImageRect.mWidth, aCellWidth) << char(aChar);
            EXPECT_EQ(aCharData.mImageRect.mHeight, aLayer.mImage.GetImage()->GetHeight()) << char(aChar);
            EXPECT_EQ(aCharData.mWidth, aCellWidth) << char(aChar);
        }
    }
    EXPECT_EQ(aFonts, 17);
}

INSTANTIATE_TEST_SUITE_P(LooseAndPak, SampleDataLoadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& theInfo)
                         { return theInfo.param ? "Pak" : "Loose"; });
} // namespace
