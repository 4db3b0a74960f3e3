// The loading lists as data, the pet image names, and the loading procedure on in-memory
// images: every member filled with its cel grid, the progress count, the sounds in their ids,
// the pet images in the image cache, and the release on destruction.
#include "tests/brisklet/shell/GameAppTestApp.h"

#include "brisklet/shell/TitleScreen.h"

#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <regex>
#include <set>
#include <thread>

using namespace ovratest;
using Ovra::GameApp;
using Ovra::gLoadingCached;
using Ovra::gLoadingCachedCount;
using Ovra::gLoadingImages;
using Ovra::gLoadingSoundCount;
using Ovra::gLoadingSounds;
using Ovra::LOADING_IMAGE_COUNT;

namespace
{
std::string PetName(int theGroup, int theIndex, int theAction, int theSize)
{
    char aBuffer[100];
    GameApp::BuildPetImageName(aBuffer, theGroup, theIndex, theAction, theSize);
    return aBuffer;
}

TEST(BuildPetImageNameTest, NumberActionAndSizeWithTheSecondGroupsIndexesReordered)
{
    struct Case
    {
        int mGroup, mIndex, mAction, mSize;
        const char* mName;
    };
    const Case CASES[] = {
        {1, 1, 0, 0, "Image/cha/char_0013_wait_S"},
        {1, 4, 1, 1, "Image/cha/char_0016_stand_M"},
        {1, 2, 2, 2, "Image/cha/char_0014_bark_L"},
        {2, 1, 10, 2, "Image/cha/char_0018_eat_L"},
        {2, 2, 12, 0, "Image/cha/char_0020_play_S"},
        {2, 3, 0, 1, "Image/cha/char_0017_wait_M"},
        {2, 4, 0, 0, "Image/cha/char_0019_wait_S"},
        {3, 1, 1, 0, "Image/cha/char_0021_stand_S"},
        {3, 4, 12, 2, "Image/cha/char_0024_play_L"},
        {4, 1, 0, 0, "Image/cha/char_0025_wait_S"},
        {4, 4, 10, 1, "Image/cha/char_0028_eat_M"},
        // Unknown actions and sizes add nothing for their part.
        {1, 1, 3, 0, "Image/cha/char_0013S"},
        {1, 1, 0, 3, "Image/cha/char_0013_wait_"},
        {2, 1, 11, -1, "Image/cha/char_0018"},
    };
    for (const Case& c : CASES)
        EXPECT_EQ(PetName(c.mGroup, c.mIndex, c.mAction, c.mSize), c.mName)
            << c.mGroup << " " << c.mIndex << " " << c.mAction << " " << c.mSize;
}

TEST(LoadingListTest, PartsHoldTheirCountsAndPetEntriesAreTheNamesBuildPetImageNameForms)
{
    std::map<char, int> aCounts;
    for (int i = 0; i < LOADING_IMAGE_COUNT; ++i)
        ++aCounts[gLoadingImages[i].mPart];
    EXPECT_EQ(aCounts['A'], 149);
    EXPECT_EQ(aCounts['B'], 168);
    EXPECT_EQ(aCounts['C'], 74);
    EXPECT_EQ(LOADING_IMAGE_COUNT, 391);

    // Parts in order A, B, C; the keeper's 35 lead.
    for (int i = 1; i < LOADING_IMAGE_COUNT; ++i)
        EXPECT_LE(gLoadingImages[i - 1].mPart, gLoadingImages[i].mPart) << i;
    for (int i = 0; i < Ovra::KEEPER_IMAGE_COUNT; ++i)
        EXPECT_EQ(std::string(gLoadingImages[i].mPath).rfind("Image/cha/char_0001", 0), 0u) << i;
    EXPECT_STRNE(gLoadingImages[Ovra::KEEPER_IMAGE_COUNT].mPath, "Image/cha/char_0001");

    std::set<std::string> aPetNames;
    for (int i = 0; i < LOADING_IMAGE_COUNT; ++i)
    {
        const Ovra::LoadingImageEntry& e = gLoadingImages[i];
        if (e.mPart != 'B')
            continue;
        EXPECT_EQ(PetName(e.mGroup, e.mIndex, e.mAction, e.mSize), e.mPath);
        EXPECT_GT(e.mColumns, 0) << e.mPath;
        aPetNames.insert(e.mPath);
    }
    EXPECT_EQ(aPetNames.size(), 168u);
    EXPECT_STREQ(gLoadingImages[Ovra::IMG_CHAR_0018_EAT_L].mPath, "Image/cha/char_0018_eat_L");
    EXPECT_STREQ(gLoadingImages[Ovra::IMG_ITEM_0100].mPath, "Image/Item_0100");

    // Item and character numbers are always four digits.
    const std::regex NUMBERED("(Item|char)_([0-9]+)");
    for (int i = 0; i < LOADING_IMAGE_COUNT; ++i)
    {
        std::cmatch aMatch;
        if (std::regex_search(gLoadingImages[i].mPath, aMatch, NUMBERED))
        {
            EXPECT_EQ(aMatch[2].length(), 4) << gLoadingImages[i].mPath;
        }
    }
    EXPECT_EQ(gLoadingImages[Ovra::IMG_CHAR_0018_EAT_L].mColumns, 10);

    // Part D: the blessing strip, then twelve rows of four customer strips.
    ASSERT_EQ(gLoadingCachedCount, 1 + 48);
    EXPECT_STREQ(gLoadingCached[0].mPath, "Artwork/fx/FX_bless");
    EXPECT_EQ(gLoadingCached[0].mColumns, 20);
    EXPECT_STREQ(gLoadingCached[1].mPath, "Artwork/NPC/0003/char_0003_stand");
    EXPECT_STREQ(gLoadingCached[4 * 4 + 1].mPath, "Artwork/NPC/0032/char_0032_stand");
    EXPECT_STREQ(gLoadingCached[11 * 4 + 4].mPath, "Artwork/NPC/0036/char_0036_angry");
    for (int i = 1; i < gLoadingCachedCount; ++i)
    {
        EXPECT_EQ(gLoadingCached[i].mRow, (i - 1) / 4) << i;
        EXPECT_EQ(gLoadingCached[i].mColumn, (i - 1) % 4) << i;
    }

    // 52 sounds filling ids 0..54 except 16, 17 and 38, each once.
    ASSERT_EQ(gLoadingSoundCount, 52);
    std::set<int> anIds;
    for (int i = 0; i < gLoadingSoundCount; ++i)
        EXPECT_TRUE(anIds.insert(gLoadingSounds[i].mId).second) << gLoadingSounds[i].mId;
    for (int anId = 0; anId <= 55; ++anId)
        EXPECT_EQ(anIds.count(anId), anId == 16 || anId == 17 || anId == 38 || anId == 55 ? 0u : 1u) << anId;
    EXPECT_EQ(gLoadingSounds[0].mId, 22);
    EXPECT_STREQ(gLoadingSounds[51].mPath, "Sound/[ProducePet_clickButton] short_flourish_09");
}

class GameAppLoadingTest : public AppTest
{
protected:
    std::shared_ptr<MediaLog> mMedia = std::make_shared<MediaLog>();
    std::unique_ptr<TestGameApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        mApp = std::make_unique<TestGameApp>();
        mApp->mSoundManager = new RecordingSoundManager(mMedia);
        mApp->mMusicInterface = new RecordingMusic(mMedia);
        mApp->mImageCache.Init(mApp.get());
    }

    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }

    size_t LoadsOf(const std::string& thePath)
    {
        return static_cast<size_t>(std::count(mApp->mLoads.begin(), mApp->mLoads.end(), thePath));
    }
};

TEST_F(GameAppLoadingTest, FillsEveryImageWithItsCelsCountsTheListsAndLoadsTheSoundsInOrder)
{
    EXPECT_EQ(mApp->mNumLoadingThreadTasks, 400);
    mApp->LoadingThreadProc();

    EXPECT_EQ(mApp->mCompletedLoadingThreadTasks, 391);
    EXPECT_DOUBLE_EQ(mApp->GetLoadingThreadProgress(), 391.0 / 400.0);
    for (int i = 0; i < LOADING_IMAGE_COUNT; ++i)
    {
        const Ovra::LoadingImageEntry& e = gLoadingImages[i];
        Ovra::Image* anImage = mApp->mImages[i];
        ASSERT_NE(anImage, nullptr) << e.mPath;
        EXPECT_EQ(anImage->mFilePath, e.mPath);
        EXPECT_EQ(anImage->mNumCols, e.mColumns > 0 ? e.mColumns : 1) << e.mPath;
        EXPECT_EQ(anImage->mNumRows, 1) << e.mPath;
    }
    EXPECT_EQ(mApp->mKeeperImages[34]->mFilePath, "Image/cha/char_0001_walk_LR_45");
    EXPECT_EQ(mApp->mKeeperImages[1]->mNumCols, 20);

    // A path listed twice fills two members with images of their own.
    EXPECT_NE(mApp->mImages[Ovra::IMG_CHAR_0007], mApp->mImages[Ovra::IMG_CHAR_0007_2]);
    EXPECT_EQ(LoadsOf("Image/cha/char_0007"), 2u);
    EXPECT_EQ(LoadsOf("Artwork/fx/Item_0087"), 3u);

    ASSERT_NE(mApp->mBlessImage, nullptr);
    EXPECT_EQ(mApp->mBlessImage->mNumCols, 20);
    const int STAND_COLUMNS[12] = {23, 40, 33, 25, 20, 33, 40, 38, 35, 35, 33, 30};
    for (int aRow = 0; aRow < Ovra::CUSTOMER_ROWS; ++aRow)
    {
        ASSERT_NE(mApp->mCustomerImages[aRow][0], nullptr) << aRow;
        EXPECT_EQ(mApp->mCustomerImages[aRow][0]->mNumCols, STAND_COLUMNS[aRow]) << aRow;
        EXPECT_EQ(mApp->mCustomerImages[aRow][1]->mNumCols, 15) << aRow;
        for (Ovra::Image* anImage : mApp->mCustomerImages[aRow])
            EXPECT_EQ(anImage->mNumRows, 1);
    }
    EXPECT_EQ(mApp->mCustomerImages[4][3]->mFilePath, "Artwork/NPC/0032/char_0032_angry");
    EXPECT_EQ(mApp->mCustomerImages[10][2]->mFilePath, "Artwork/NPC/0030/char_0030_happy");

    // 52 sounds, in list order, after the images of parts A to C and before part D.
    std::vector<std::string> aSounds;
    for (const std::string& aCall : mMedia->mCalls)
        if (aCall.rfind("load ", 0) == 0 && aCall.find(" Sound/") != std::string::npos)
            aSounds.push_back(aCall);
    ASSERT_EQ(aSounds.size(), 52u);
    EXPECT_EQ(aSounds.front(), "load 22 Sound/gm_petfood");
    EXPECT_EQ(aSounds[36], "load 0 Sound/[Click_button] smoothrollover");
    EXPECT_EQ(aSounds.back(), "load 54 Sound/[ProducePet_clickButton] short_flourish_09");
    EXPECT_EQ(mApp->mLoads.size(), 391u + 49u);
}

TEST_F(GameAppLoadingTest, PetImagesComeFromTheImageCacheAndAreFoundThereAgain)
{
    mApp->LoadingThreadProc();
    const size_t aLoads = mApp->mLoads.size();
    Ovra::Image* aPet = mApp->mImageCache.GetImageByPath("Image/cha/char_0018_eat_L");
    EXPECT_EQ(aPet, mApp->mImages[Ovra::IMG_CHAR_0018_EAT_L]);
    EXPECT_EQ(mApp->mImageCache.GetImageByPath("Artwork/NPC/0006/char_0006_walk"),
              mApp->mCustomerImages[3][1]);
    EXPECT_EQ(mApp->mImageCache.GetImageByPath("Artwork/fx/FX_bless"), mApp->mBlessImage);
    EXPECT_EQ(mApp->mLoads.size(), aLoads);
    // Part B and D are the cache's: 168 pet strips, the blessing and 48 customer strips.
    EXPECT_EQ(mApp->mImageCache.mPathMap.size(), 168u + 1u + 48u);
}

TEST_F(GameAppLoadingTest, AMissingImageIsReportedLeftEmptyAndStillCounted)
{
    std::vector<std::string> aLines;
    auto aPrevious =
        platform::SetDebugOutputSink([&aLines](const char* theText) { aLines.push_back(theText); });
    mApp->mFailingPath = "Image/fx/FX_PetType";
    mApp->LoadingThreadProc();
    platform::SetDebugOutputSink(aPrevious);

    EXPECT_EQ(mApp->mImages[Ovra::IMG_FX_PETTYPE], nullptr);
    EXPECT_NE(mApp->mImages[Ovra::IMG_FX_PETKIND_DOG], nullptr);
    EXPECT_EQ(mApp->mCompletedLoadingThreadTasks, 391);
    EXPECT_EQ(std::count(aLines.begin(), aLines.end(), std::string("Image missing: Image/fx/FX_PetType\r\n")),
              1);
}

TEST_F(GameAppLoadingTest, DestructionReleasesTheSoundsAndTheMusicAndFreesEveryImageOnce)
{
    mApp->LoadingThreadProc();
    mApp->PlayTrack(3);
    mMedia->mCalls.clear();
    // The sanitizer build finds an image deleted twice or never.
    mApp.reset();
    const std::vector<std::string> EXPECTED = {"release sounds", "unload all"};
    EXPECT_EQ(mMedia->mCalls, EXPECTED);
}
} // namespace

// Logos that never end hold the loading back for seven seconds of the clock, no longer.
// The clock moves only while the loader sleeps between looks at the logos; each load
// records its own tick, so nothing depends on when this thread looks.
TEST_F(GameAppLoadingTest, LogosThatNeverEndHoldTheLoadingBackForSevenSeconds)
{
    mApp->mTitleScreen = new Ovra::TitleScreen(mApp.get()); // never updated: its first logo stays
    const uint32_t aStart = timeGetTime();
    std::atomic<bool> aDone{false};
    std::thread aLoader(
        [&]
        {
            mApp->LoadingThreadProc();
            aDone = true;
        });
    while (!aDone)
    {
        if (mClock.SleepingWorkers() > 0)
            mClock.Advance(10);
        std::this_thread::yield();
    }
    aLoader.join();

    EXPECT_EQ(mApp->mTitleScreen->mLogoPhase.load(), 2);
    EXPECT_EQ(mApp->mCompletedLoadingThreadTasks, 391);
    ASSERT_EQ(mApp->mLoadTicks.size(), mApp->mLoads.size());
    ASSERT_FALSE(mApp->mLoadTicks.empty());
    EXPECT_GE(mApp->mLoadTicks.front() - aStart, 7000u);
    // Once loading starts the loader never sleeps again, so the clock stands still.
    EXPECT_EQ(mApp->mLoadTicks.back(), mApp->mLoadTicks.front());
}
