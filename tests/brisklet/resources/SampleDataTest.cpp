#include "brisklet/resources/Resources.h"
#include "brisklet/shell/GameApp.h"
#include "tests/ovraappframework/app/TestApp.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "ovraappframework/foundation/XMLParser.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/media/ResourceManager.h"
#include "platform/music/MusicBytes.h"
#include "platform/music/MusicSource.h"
#include "tools/PakWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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
    std::string aCommand = std::string("\"") + OVRA_PYTHON + "\" \"" + OVRA_SAMPLE_DATA_GENERATOR +
                           "\" --out \"" + theOut + "\" --pakpack \"" + PAKPACK_PATH + "\" --oggtone \"" +
                           OGGTONE_PATH + "\"";
    return std::system(aCommand.c_str());
}

// The build made the full-size set with these same arguments: that is the first run, this
// test's own the second.
TEST(SampleDataGeneratorTest, TwoRunsWriteIdenticalFiles)
{
    TempDir aDir;
    ASSERT_EQ(RunGenerator(aDir / "two"), 0);
    std::map<std::string, uint64_t> aFirst = Checksums(OVRA_SAMPLE_DATA_FULL);
    EXPECT_EQ(aFirst, Checksums(aDir / "two"));
    // 17 fonts of two files each, 8 images, the manifest, 62 item pictures, the loading
    // lists' 436 distinct images and 44 distinct sounds, the logo sound, 18 distinct music
    // tracks, nine level files, the stages' 31 distinct shop-floor pictures (the tutorial shows
    // England's, Russia's counter is Spain's), the screens' pictures (16 of the main menu, three
    // comic pages, ten digits, the shop floor's 18, 14 of the yes/no, name entry and start-game
    // dialogs, six more of the change-player dialog, five of the score view, 121 more of the
    // options, help, album, pop-up and confirmation; the score background is the album's too;
    // the tutorial's 27 panels), five particle files and their four pictures, and the archive.
    // The stage's pages between days add the summary font's two files, the blog texts, five
    // summary pictures (the score background again), seven of the day's hits, six hint and
    // back-button pictures, nine blog buttons and bars, and 15 blog decorations. The supplies
    // shop adds its page, four row buttons and three hint pages; the store set-up 17 pictures,
    // its effect strip, six hint pages and 62 item labels; the item combination eight pictures and
    // its effect strip. The tutorial selection adds 13 pictures, the stage's comic page three, the
    // world map 25 (its go pictures are the day's hits').
    EXPECT_EQ(aFirst.size(), 17u * 2 + 8 + 1 + 62 + 436 + 44 + 1 + 18 + 9 + 31 + 16 + 3 + 10 + 18 + 14 + 6 +
                                 5 + 121 + 27 + 5 + 4 + 1 + 2 + 1 + 5 + 7 + 6 + 9 + 15 + 8 + 17 + 1 + 6 + 62 +
                                 8 + 1 + 13 + 3 + 25);
    EXPECT_EQ(aFirst.count("fonts/SimsLLHP218Bold.txt"), 1u);
    EXPECT_EQ(aFirst.count("properties/blog_txt.txt"), 1u);
    EXPECT_EQ(aFirst.count("Artwork/tutor/Window4_11_9.png"), 1u);
    EXPECT_EQ(aFirst.count("Artwork/ui/playersetup_over.png"), 1u);
    EXPECT_EQ(aFirst.count("Artwork/score/bg_g.png"), 1u);
    // Kept where the screens ask for them: one frame for both of its names, a button at the root.
    EXPECT_EQ(aFirst.count("Artwork/photo/frame.png"), 1u);
    EXPECT_EQ(aFirst.count("Artwork/fx/FX_ItemSetupStore_combine.png"), 1u);
    EXPECT_EQ(aFirst.count("btn_yes.png"), 1u);
    EXPECT_EQ(aFirst.count("Artwork/Travel Blog UI/text16.png"), 1u);
    EXPECT_EQ(aFirst.count("Artwork/mainpage/btn_story_o.png"), 1u);
    EXPECT_EQ(aFirst.count("Artwork/gamming/7.png"), 1u);
    EXPECT_EQ(aFirst.count("particle/explore2.psi"), 1u);
    EXPECT_EQ(aFirst.count("particle/ball.png"), 1u);
    EXPECT_EQ(aFirst.count("Image/cha/char_0001_wait.png"), 1u);
    EXPECT_EQ(aFirst.count("Sound/quorvin.wav"), 1u);
    EXPECT_EQ(aFirst.count("Music/[Main Menu UI BG Music] Brown_Sugar_120sec.ogg"), 1u);
    EXPECT_EQ(aFirst.count("Artwork/map/bg_map1.png"), 1u);
    EXPECT_EQ(aFirst.count("Artwork/map/fin2.png"), 1u);
    EXPECT_EQ(aFirst.count("main.pak"), 1u);
    EXPECT_EQ(aFirst.count("properties/resources.xml"), 1u);
    EXPECT_EQ(aFirst.count("properties/Finland.xml"), 1u);
    EXPECT_EQ(aFirst.count("Artwork/Travel Blog UI/Russia/blog-bg(Russia).png"), 1u);
    // Folders named in two cases are written once, as first named.
    EXPECT_EQ(aFirst.count("Image/ui/TodaySummary/btn_Sum_next_n.png"), 1u);
    EXPECT_EQ(aFirst.count("Image/ui/TodaySUmmary/btn_Sum_next_n.png"), 0u);
    EXPECT_EQ(aFirst.count("Artwork/tutor/gametut/btn_start.png"), 1u);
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
    } CASES[] = {{IMAGE_LOADING_BG, 800, 600},
                 {IMAGE_LOADING_BAR, 480, 24},
                 {IMAGE_LOGO1, 400, 200},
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
    for (MemoryImage* aCursor :
         {IMAGE_CUSTOM_POINTER, IMAGE_CUSTOM_HAND, IMAGE_CUSTOM_DRAGGING, IMAGE_CUSTOM_TEXT})
    {
        EXPECT_EQ(aCursor->GetWidth(), 64);
        EXPECT_EQ(aCursor->GetHeight(), 64);
    }
    // The display draws a cursor centred on the pointer: the arrow's tip is the picture's
    // centre, nothing of it above or left of the tip.
    const uint32_t* aBits = IMAGE_CUSTOM_POINTER->GetBits();
    auto anAlpha = [aBits](int x, int y) { return aBits[y * 64 + x] >> 24; };
    EXPECT_EQ(anAlpha(32, 32), 0xFFu);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            if (x >= 32 && y >= 32)
                continue;
            ASSERT_EQ(anAlpha(x, y), 0u) << "at (" << x << ", " << y << ")";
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

// The stages' table as the game reads it: level file, default beds and the four pictures.
struct StageRow
{
    int mIndex;
    const char* mLevelFile;
    int mDefaultBeds;
    const char* mPictures[4]; // background, table, station stand, blog background
};

const StageRow STAGES[] = {
#define COUNTRY_STAGE(anIndex, aStage, aView, aFile, aBeds, aBgId, aBg, aTableId, aTable, aStandId, aStand,  \
                      aBlogId, aBlog, ...)                                                                   \
    {anIndex, aFile, aBeds, {aBg, aTable, aStand, aBlog}},
#include "brisklet/stage/CountryStages.def"
};

const char* const MISSION_KEYS[] = {
#define MISSION_KEY(aName, aDefault) #aName,
#include "brisklet/stage/MissionKeys.def"
};

constexpr int TUTORIAL = 8;
constexpr int FINLAND = 5;

// Top-level element names in file order, and each one's child elements with every value given.
struct LevelFile
{
    std::vector<std::string> mSections;
    std::map<std::string, std::map<std::string, std::vector<std::string>>> mKeys;
    bool mFailed = false;
};

LevelFile ReadLevelFile(const std::string& thePath)
{
    LevelFile aFile;
    XMLParser aParser;
    if (!aParser.OpenFile(thePath))
    {
        aFile.mFailed = true;
        return aFile;
    }
    XMLElement anElement;
    while (aParser.NextElement(&anElement))
    {
        if (anElement.mType != TYPE_START)
            continue;
        if (anElement.mSection.empty())
            aFile.mSections.push_back(anElement.mValue);
        else
        {
            auto aText = anElement.mAttributes.find("text");
            aFile.mKeys[anElement.mSection][anElement.mValue].push_back(
                aText == anElement.mAttributes.end() ? "(none)" : aText->second);
        }
    }
    aFile.mFailed = aParser.HasFailed();
    return aFile;
}

// The value of theKey in section theSection (1-based), or INT_MIN when it is not one integer.
int KeyValue(const LevelFile& theFile, int theSection, const std::string& theKey)
{
    auto aSection = theFile.mKeys.find("Section" + std::to_string(theSection));
    if (aSection == theFile.mKeys.end())
        return INT_MIN;
    auto aValues = aSection->second.find(theKey);
    int aValue = 0;
    if (aValues == aSection->second.end() || aValues->second.size() != 1 ||
        !StringToInt(aValues->second.front(), &aValue))
        return INT_MIN;
    return aValue;
}

// Every level file reads with the game's parser into its sections, unwrapped, each giving every
// mission key once as an integer, and numbers its levels so that a level maps back to its stage
// (level / 5) and section (level % 5); the tutorial's four lessons are 100..103.
TEST_P(SampleDataLoadTest, EveryLevelFileGivesEverySectionItsKeysAndLevelNumber)
{
    for (const StageRow& aStage : STAGES)
    {
        SCOPED_TRACE(aStage.mLevelFile);
        LevelFile aFile = ReadLevelFile(aStage.mLevelFile);
        ASSERT_FALSE(aFile.mFailed);
        const int aSections = aStage.mIndex == TUTORIAL ? 4 : 5;
        std::vector<std::string> anExpected;
        for (int aSection = 1; aSection <= aSections; ++aSection)
            anExpected.push_back("Section" + std::to_string(aSection));
        EXPECT_EQ(aFile.mSections, anExpected);
        for (int aSection = 1; aSection <= aSections; ++aSection)
        {
            SCOPED_TRACE(aSection);
            EXPECT_EQ(aFile.mKeys["Section" + std::to_string(aSection)].size(), std::size(MISSION_KEYS));
            for (const char* aKey : MISSION_KEYS)
                EXPECT_NE(KeyValue(aFile, aSection, aKey), INT_MIN) << aKey;
            const int aLevel = KeyValue(aFile, aSection, "GlobalMissionNumber");
            if (aStage.mIndex == TUTORIAL)
                EXPECT_EQ(aLevel, 99 + aSection);
            else
            {
                EXPECT_EQ(aLevel / 5, aStage.mIndex);
                EXPECT_EQ(aLevel % 5 + 1, aSection);
            }
            const int aBeds = KeyValue(aFile, aSection, "NumberOfBed");
            EXPECT_EQ(aBeds, aStage.mIndex == TUTORIAL ? 3 : aStage.mDefaultBeds);
            EXPECT_GT(KeyValue(aFile, aSection, "NumberOfDay"), 0);
            EXPECT_GT(KeyValue(aFile, aSection, "TotalTimeInDay"), 0);
            EXPECT_LT(KeyValue(aFile, aSection, "PassLine"), KeyValue(aFile, aSection, "BonusLine"));
            EXPECT_LE(KeyValue(aFile, aSection, "MinClientInterval"),
                      KeyValue(aFile, aSection, "MaxClientInterval"));
        }
    }
}

TEST_P(SampleDataLoadTest, LevelFilesHoldThePlayedValues)
{
    struct
    {
        int mStage;
        int mSection;
        const char* mKey;
        int mValue;
    } CASES[] = {
        // A country's first mission passes on its budget.
        {0, 1, "Budget", 2150},
        {0, 1, "PassLine", 2150},
        {0, 1, "BonusLine", 3150},
        {FINLAND, 2, "GlobalMissionNumber", 26},
        {FINLAND, 2, "NumberOfDay", 2},
        {FINLAND, 3, "NumberOfDay", 3},
        {7, 5, "GlobalMissionNumber", 39},
        {7, 5, "PassLine", 3750},
        {7, 5, "MaxSpecialClientCount", 3},
        {2, 1, "NumberOfBed", 5},
        {1, 4, "PetPatientDropRateInCage", 60000},
        {1, 4, "ItemCount", 6},
        // The lessons: one feeding grows a pet, nothing runs out, no special customers.
        {TUTORIAL, 1, "GrowRate", 100},
        {TUTORIAL, 3, "GrowRate", 100},
        {TUTORIAL, 2, "ClientPatientDropRate", 0},
        {TUTORIAL, 2, "PetPatientDropRate", 0},
        {TUTORIAL, 4, "PetPatientDropRateInCage", 0},
        {TUTORIAL, 4, "MaxSpecialClientCount", 0},
        {TUTORIAL, 4, "TotalTimeInDay", 600},
    };
    std::map<int, LevelFile> aFiles;
    for (const auto& aCase : CASES)
    {
        if (!aFiles.count(aCase.mStage))
            aFiles[aCase.mStage] = ReadLevelFile(STAGES[aCase.mStage].mLevelFile);
        EXPECT_EQ(KeyValue(aFiles[aCase.mStage], aCase.mSection, aCase.mKey), aCase.mValue)
            << STAGES[aCase.mStage].mLevelFile << " section " << aCase.mSection << " " << aCase.mKey;
    }
}

// The whole-game set is the normal set but for the eight countries' level files (and so the
// archive): each mission one 20-second day, the other keys the default mission's.
TEST(SampleDataE2ETest, OnlyTheCountriesMissionsDifferAndEachIsOneShortDay)
{
    const std::string E2E_DATA = OVRA_SAMPLE_DATA_E2E;
    const std::map<std::string, uint64_t> aNormal = Checksums(SAMPLE_DATA);
    const std::map<std::string, uint64_t> anE2E = Checksums(E2E_DATA);
    std::vector<std::string> aDiffering;
    for (const auto& [aName, aSum] : aNormal)
        if (!anE2E.count(aName) || anE2E.at(aName) != aSum)
            aDiffering.push_back(aName);
    std::vector<std::string> anExpected = {"main.pak"};
    for (const StageRow& aStage : STAGES)
        if (aStage.mIndex != TUTORIAL)
            anExpected.push_back(aStage.mLevelFile);
    std::sort(anExpected.begin(), anExpected.end());
    EXPECT_EQ(aDiffering, anExpected);
    EXPECT_EQ(anE2E.size(), aNormal.size());

    const std::map<std::string, int> ONE_DAY = {
        {"NumberOfDay", 1},
        {"TotalTimeInDay", 20},
        {"Budget", 2150},
        {"PassLine", 1000},
        {"BonusLine", 9000},
        {"PetPrice", 500},
        {"GrowRate", 34},
        {"PetPatientDropRate", 0},
        {"PetPatientIncreaseFactor", 19},
        {"PetPatientDropRateInCage", 60000},
        {"MinClientInterval", 2},
        {"MaxClientInterval", 3},
        {"ClientPatientDropRate", 0},
        {"MaxSpecialClientCount", 1},
    };
    const std::pair<const char*, int> DEFAULTS[] = {
#define MISSION_KEY(aName, aDefault) {#aName, aDefault},
#include "brisklet/stage/MissionKeys.def"
    };
    for (const StageRow& aStage : STAGES)
    {
        if (aStage.mIndex == TUTORIAL)
            continue;
        LevelFile aFile = ReadLevelFile(E2E_DATA + "/" + aStage.mLevelFile);
        ASSERT_FALSE(aFile.mFailed) << aStage.mLevelFile;
        EXPECT_EQ(aFile.mSections.size(), 5u) << aStage.mLevelFile;
        for (int aSection = 1; aSection <= 5; ++aSection)
        {
            EXPECT_EQ(aFile.mKeys["Section" + std::to_string(aSection)].size(), std::size(DEFAULTS));
            for (const auto& [aKey, aDefault] : DEFAULTS)
            {
                int anExpectedValue = ONE_DAY.count(aKey) ? ONE_DAY.at(aKey) : aDefault;
                if (std::string(aKey) == "NumberOfBed")
                    anExpectedValue = aStage.mDefaultBeds;
                else if (std::string(aKey) == "GlobalMissionNumber")
                    anExpectedValue = 5 * aStage.mIndex + aSection - 1;
                EXPECT_EQ(KeyValue(aFile, aSection, aKey), anExpectedValue)
                    << aStage.mLevelFile << " section " << aSection << " " << aKey;
            }
        }
    }
}

// Every picture a shop-floor view fetches is found the way the game's loader finds it (a path
// without extension by the loader's extensions); floors and blog pages fill the screen.
TEST_P(SampleDataLoadTest, EveryShopFloorPictureLoads)
{
    for (const StageRow& aStage : STAGES)
    {
        for (int aPicture = 0; aPicture < 4; ++aPicture)
        {
            SCOPED_TRACE(aStage.mPictures[aPicture]);
            std::unique_ptr<ImageLib::Image> anImage(ImageLib::GetImage(aStage.mPictures[aPicture]));
            ASSERT_NE(anImage, nullptr);
            if (aPicture == 0 || aPicture == 3)
            {
                EXPECT_EQ(anImage->GetWidth(), 800);
                EXPECT_EQ(anImage->GetHeight(), 600);
            }
            else
            {
                EXPECT_GT(anImage->GetWidth(), 0);
                EXPECT_GT(anImage->GetHeight(), 0);
            }
        }
    }
}

// The comic page names its buttons' folder in another case than its background's: the one
// folder written serves both spellings.
TEST_P(SampleDataLoadTest, TheComicPagesPicturesLoadInEitherSpellingOfTheirFolder)
{
    for (const char* aPath :
         {"Image/ui/TodaySummary/TodaySum_bg.png", "Image/ui/TodaySUmmary/btn_Sum_next_n.png",
          "Image/ui/TodaySUmmary/btn_Sum_next_o.png", "Image/ui/TodaySummary/btn_Sum_next_o.png"})
    {
        SCOPED_TRACE(aPath);
        std::unique_ptr<ImageLib::Image> anImage(ImageLib::GetImage(aPath));
        ASSERT_NE(anImage, nullptr);
        EXPECT_GT(anImage->GetWidth(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(LooseAndPak, SampleDataLoadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& theInfo)
                         { return theInfo.param ? "Pak" : "Loose"; });
} // namespace
