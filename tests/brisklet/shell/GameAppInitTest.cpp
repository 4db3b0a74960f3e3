// Start-up on the sample data's "Init" and "TitleScreen" groups, without a window, and its
// failure when a group cannot load.
#include "tests/brisklet/shell/FakeItemImages.h"
#include "tests/brisklet/shell/GameAppTestApp.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

using namespace ovratest;

namespace
{
// Each test copies this generated data into its own folder, so the test can delete files there
// without touching the shared set.
const std::string SAMPLE_DATA = OVRA_SAMPLE_DATA;

// Lets Init run headless: the registry, command line, directory change and window steps are
// emptied, and music goes to a recorder instead of a device.
class InitGameApp : public TestGameApp
{
public:
    std::shared_ptr<MediaLog> mMusicLog;

    InitGameApp() { mInMemoryImages = false; }

    void ReadFromRegistry() override {}
    void ParseCommandLine() override {}
    bool ChangeDirHook(const char*) override { return true; }
    void MakeWindow() override {}
    // The recorder writes into mMusicLog, so that pointer must be set before Init asks for the
    // music interface, as SetUp does.
    Ovra::MusicInterface* CreateMusicInterface(HWND) override { return new RecordingMusic(mMusicLog); }
};

class GameAppInitTest : public AppTest
{
protected:
    TempDir mDir{true};
    // The sound and music recorders share these logs with the fixture, so a test reads every call
    // after Init without reaching into the app.
    std::shared_ptr<MediaLog> mSounds = std::make_shared<MediaLog>();
    std::shared_ptr<MediaLog> mMusic = std::make_shared<MediaLog>();
    std::unique_ptr<InitGameApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        std::filesystem::copy(SAMPLE_DATA, mDir.Path(), std::filesystem::copy_options::recursive);
        // Removing the archive means every load comes from the copied loose files, so a file a
        // test deletes cannot be found again inside main.pak.
        std::filesystem::remove(mDir / "main.pak");
        mApp = std::make_unique<InitGameApp>();
        mApp->mMusicLog = mMusic;
        // The sound manager is swapped for a recorder before Init, so the logo sound's load shows
        // up in mSounds.
        mApp->mSoundManager = new RecordingSoundManager(mSounds);
    }

    void TearDown() override
    {
        // The app goes before AppTest's teardown, so its resources are released while the test
        // environment still exists.
        mApp.reset();
        AppTest::TearDown();
    }
};

TEST_F(GameAppInitTest, BringsUpTheFirstGroupsTheLogoSoundTheOpeningTrackAndTheCursors)
{
    mApp->Init();

    EXPECT_FALSE(mApp->mShutdownRequested);
    // Init unloads all music, loads the opening track as track 0 and fades it in; nothing else
    // reaches the music interface.
    const std::vector<std::string> OPENING = {"unload all", "load 0 Music/Opening.ogg",
                                              "fade in 0 0 0.002 0"};
    EXPECT_EQ(mMusic->mCalls, OPENING);
    EXPECT_EQ(mApp->mCurTrack, 0);
    // The logo sound, id 55, is the only sound Init loads; the rest come later from the loading
    // thread.
    const std::vector<std::string> LOGO = {"load 55 Sound/quorvin"};
    EXPECT_EQ(mSounds->mCalls, LOGO);

    for (Ovra::MemoryImage* anImage :
         {Ovra::IMAGE_LOGO1, Ovra::IMAGE_LOGO2, Ovra::IMAGE_LOADING_BG, Ovra::IMAGE_LOADING_BAR})
        EXPECT_NE(anImage, nullptr);
    ASSERT_NE(Ovra::FONT_DEFAULT, nullptr);
    EXPECT_EQ(mApp->mCursorImages[0], Ovra::IMAGE_CUSTOM_POINTER);
    EXPECT_EQ(mApp->mCursorImages[1], Ovra::IMAGE_CUSTOM_HAND);
    EXPECT_EQ(mApp->mCursorImages[2], Ovra::IMAGE_CUSTOM_DRAGGING);
    EXPECT_EQ(mApp->mCursorImages[3], Ovra::IMAGE_CUSTOM_TEXT);
    EXPECT_NE(mApp->mCursorImages[0], nullptr);
    EXPECT_TRUE(mApp->mCustomCursors);
    EXPECT_EQ(mApp->mImageCache.mApp, mApp.get());

    // Its resources go with it: a later application finds none of them.
    mApp.reset();
    EXPECT_EQ(Ovra::FONT_DEFAULT, nullptr);
    EXPECT_EQ(Ovra::IMAGE_LOGO1, nullptr);
}

TEST_F(GameAppInitTest, AGroupThatCannotLoadShowsTheResourceErrorAndEndsTheRun)
{
    // The title group needs logo2, so its load fails; the message box is answered in advance so
    // Init's error dialog returns at once.
    std::filesystem::remove(mDir / "images/title/logo2.png");
    mBoxes.Answer(IDOK);
    try
    {
        mApp->Init();
        // Reached only if Init returns normally instead of ending the run through the exit hook.
        ADD_FAILURE() << "Init went on";
    }
    catch (const ExitCalled& theExit)
    {
        EXPECT_EQ(theExit.mCode, 1);
    }
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_NE(mBoxes.Boxes()[0].mText.find("logo2"), std::string::npos) << mBoxes.Boxes()[0].mText;
    // Loading completion is then ignored, and nothing after the failed group ran.
    EXPECT_TRUE(mApp->mShutdownRequested);
    // Each of these is set or loaded after the title group, so none happened once that group
    // failed.
    EXPECT_TRUE(mSounds->mCalls.empty());
    EXPECT_EQ(mApp->mCursorImages[0], nullptr);
    EXPECT_FALSE(mApp->mCustomCursors);
}

TEST_F(GameAppInitTest, TheTitleScreenCoversTheWindowInTheWidgetManagerAndWaitsOnItsLogos)
{
    mApp->Init();

    Ovra::TitleScreen* aTitle = mApp->mTitleScreen;
    ASSERT_NE(aTitle, nullptr);
    EXPECT_EQ(aTitle->mParent, mApp->mWidgetManager);
    EXPECT_EQ(aTitle->mX, 0);
    EXPECT_EQ(aTitle->mY, 0);
    EXPECT_EQ(aTitle->mWidth, 800);
    EXPECT_EQ(aTitle->mHeight, 600);
    // Logo phase 2 with the link hidden means the title screen is still showing its logos and has
    // not started loading.
    EXPECT_EQ(aTitle->mLogoPhase.load(), 2);
    EXPECT_FALSE(aTitle->mContinueLink->mVisible);
}

TEST_F(GameAppInitTest, LoadingCompletionShowsTheLinkUnlessTheRunIsEnding)
{
    mApp->Init();
    Ovra::TitleScreen* aTitle = mApp->mTitleScreen;
    ASSERT_NE(aTitle, nullptr);

    // With shutdown requested, LoadingThreadCompleted leaves the link hidden; the second call,
    // with the flag clear, shows and enables it.
    mApp->mShutdownRequested = true;
    mApp->LoadingThreadCompleted();
    EXPECT_FALSE(aTitle->mContinueLink->mVisible);

    mApp->mShutdownRequested = false;
    mApp->LoadingThreadCompleted();
    EXPECT_TRUE(aTitle->mContinueLink->mVisible);
    EXPECT_FALSE(aTitle->mContinueLink->mDisabled);
    EXPECT_EQ(mApp->mNumLoadingThreadTasks, Ovra::TitleScreen::COMPLETED_LOADING_TASKS);
}

TEST_F(GameAppInitTest, WithoutProfilesANewPlayerStartsInSlotZero)
{
    mApp->Init();

    EXPECT_EQ(mApp->mCurPlayer, 0);
    for (const std::string& aName : mApp->mPlayerNames)
        EXPECT_EQ(aName, "");
    ASSERT_NE(mApp->mUser, nullptr);
    EXPECT_EQ(mApp->mUser->mIsNewUser, 1);
    EXPECT_EQ(mApp->mUser->mScore, 0);
}

TEST_F(GameAppInitTest, SavedProfilesBringBackTheCurrentSlotAndItsPlayer)
{
    // Saved from the application's own members, which are then cleared.
    const std::string NAMES[Ovra::NUM_PLAYER_SLOTS] = {"Ann", "", "Bo", "", ""};
    // The User keeps this source for its item pictures, so it must outlive the User, which is
    // deleted further down in this test.
    FakeItemImages anItemImages;
    mApp->mCurPlayer = 2;
    std::copy(std::begin(NAMES), std::end(NAMES), mApp->mPlayerNames);
    mApp->mUser = new User(mApp.get(), &anItemImages);
    mApp->mUser->mIsNewUser = 0;
    mApp->mUser->mScore = 4321;
    ASSERT_TRUE(mApp->SavePlayerList());
    ASSERT_TRUE(mApp->SaveUser(2));
    delete mApp->mUser;
    mApp->mUser = nullptr;
    mApp->mCurPlayer = 0;
    for (std::string& aName : mApp->mPlayerNames)
        aName.clear();
    // With the slot's name cleared, saving fails, which shows that whatever Init restores must
    // come from the saved files and not from leftover members.
    EXPECT_FALSE(mApp->SaveUser(2)) << "no profile to save";

    mApp->Init();

    EXPECT_EQ(mApp->mCurPlayer, 2);
    EXPECT_EQ(mApp->mPlayerNames[0], "Ann");
    EXPECT_EQ(mApp->mPlayerNames[2], "Bo");
    ASSERT_NE(mApp->mUser, nullptr);
    EXPECT_EQ(mApp->mUser->mName, "Bo");
    EXPECT_EQ(mApp->mUser->mScore, 4321);
    EXPECT_EQ(mApp->mUser->mIsNewUser, 0);
}

// The start-up and the whole loading procedure on the generated sample data: every listed
// file is there with its cel columns as the width's multiple.
TEST_F(GameAppInitTest, LoadsEveryListedFileOfTheSampleDataAndThenShowsTheLink)
{
    mApp->Init();
    ASSERT_FALSE(mApp->mShutdownRequested);
    ASSERT_NE(mApp->mTitleScreen, nullptr);
    // The logos are over: the loading thread starts at once.
    mApp->mTitleScreen->mLogoPhase = 0;
    mSounds->mCalls.clear();

    // Runs the loading thread's body on the test thread, then its completion handler, so every
    // task finishes before the checks below.
    mApp->LoadingThreadProc();
    mApp->LoadingThreadCompleted();

    EXPECT_EQ(mApp->mCompletedLoadingThreadTasks, 391);
    for (int i = 0; i < Ovra::LOADING_IMAGE_COUNT; ++i)
    {
        const Ovra::LoadingImageEntry& e = Ovra::gLoadingImages[i];
        Ovra::Image* anImage = mApp->mImages[i];
        ASSERT_NE(anImage, nullptr) << e.mPath;
        // An entry with no column count loads as one column; with 4 columns, a 200-pixel-wide
        // picture gives 4 cels of 50 pixels.
        int aColumns = e.mColumns > 0 ? e.mColumns : 1;
        EXPECT_EQ(anImage->mNumCols, aColumns) << e.mPath;
        EXPECT_GT(anImage->mWidth, 0) << e.mPath;
        EXPECT_EQ(anImage->mWidth % aColumns, 0) << e.mPath;
    }
    ASSERT_NE(mApp->mBlessImage, nullptr);
    for (const auto& aRow : mApp->mCustomerImages)
        for (Ovra::Image* anImage : aRow)
            ASSERT_NE(anImage, nullptr);

    std::set<int> anIds;
    for (const std::string& aCall : mSounds->mCalls)
    {
        int anId = -1;
        char aPath[256] = {};
        // Each call reads "load <id> <path>", where the path has no extension; "load 55
        // Sound/quorvin", for example, is found as Sound/quorvin.wav.
        ASSERT_EQ(sscanf(aCall.c_str(), "load %d %255[^\n]", &anId, aPath), 2) << aCall;
        // Each sound id is loaded only once during the loading procedure.
        EXPECT_TRUE(anIds.insert(anId).second) << aCall;
        EXPECT_TRUE(std::filesystem::exists(mDir / (std::string(aPath) + ".wav"))) << aPath;
    }
    EXPECT_EQ(anIds.size(), 52u);
    // Ids 16, 17 and 38 are never loaded; 55 is missing only because the calls were cleared after
    // Init loaded the logo sound, and its file is still checked below.
    for (int anId : {16, 17, 38, 55})
        EXPECT_EQ(anIds.count(anId), 0u) << anId;
    EXPECT_TRUE(std::filesystem::exists(mDir / "Sound/quorvin.wav"));

    EXPECT_TRUE(mApp->mTitleScreen->mContinueLink->mVisible);
}
} // namespace
