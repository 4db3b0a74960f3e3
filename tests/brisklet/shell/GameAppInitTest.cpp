// Start-up on the sample data's "Init" and "TitleScreen" groups, without a window, and its
// failure when a group cannot load.
#include "tests/brisklet/shell/GameAppTestApp.h"
#include "tests/brisklet/shell/FakeItemImages.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <filesystem>

using namespace ovratest;

namespace
{
const std::string SAMPLE_DATA = OVRA_SAMPLE_DATA;

class InitGameApp : public TestGameApp
{
public:
    std::shared_ptr<MediaLog> mMusicLog;

    InitGameApp() { mInMemoryImages = false; }

    void ReadFromRegistry() override {}
    void ParseCommandLine() override {}
    bool ChangeDirHook(const char*) override { return true; }
    void MakeWindow() override {}
    Ovra::MusicInterface* CreateMusicInterface(HWND) override { return new RecordingMusic(mMusicLog); }
};

class GameAppInitTest : public AppTest
{
protected:
    TempDir mDir{true};
    std::shared_ptr<MediaLog> mSounds = std::make_shared<MediaLog>();
    std::shared_ptr<MediaLog> mMusic = std::make_shared<MediaLog>();
    std::unique_ptr<InitGameApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        std::filesystem::copy(SAMPLE_DATA, mDir.Path(), std::filesystem::copy_options::recursive);
        std::filesystem::remove(mDir / "main.pak");
        mApp = std::make_unique<InitGameApp>();
        mApp->mMusicLog = mMusic;
        mApp->mSoundManager = new RecordingSoundManager(mSounds);
    }

    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }
};

TEST_F(GameAppInitTest, BringsUpTheFirstGroupsTheLogoSoundTheOpeningTrackAndTheCursors)
{
    mApp->Init();

    EXPECT_FALSE(mApp->mShutdownRequested);
    const std::vector<std::string> OPENING = {"unload all", "load 0 Music/Opening.ogg",
                                              "fade in 0 0 0.002 0"};
    EXPECT_EQ(mMusic->mCalls, OPENING);
    EXPECT_EQ(mApp->mCurTrack, 0);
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
}

TEST_F(GameAppInitTest, AGroupThatCannotLoadShowsTheResourceErrorAndEndsTheRun)
{
    std::filesystem::remove(mDir / "images/title/logo2.png");
    mBoxes.Answer(IDOK);
    try
    {
        mApp->Init();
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
    EXPECT_EQ(aTitle->mLogoPhase.load(), 2);
    EXPECT_FALSE(aTitle->mContinueLink->mVisible);
}

TEST_F(GameAppInitTest, LoadingCompletionShowsTheLinkUnlessTheRunIsEnding)
{
    mApp->Init();
    Ovra::TitleScreen* aTitle = mApp->mTitleScreen;
    ASSERT_NE(aTitle, nullptr);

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
    const std::string NAMES[Ovra::NUM_PLAYER_SLOTS] = {"Ann", "", "Bo", "", ""};
    ASSERT_TRUE(mApp->SavePlayerList(2, NAMES));
    {
        FakeItemImages anItemImages;
        User aUser(mApp.get(), &anItemImages);
        aUser.mIsNewUser = 0;
        aUser.mScore = 4321;
        ASSERT_TRUE(mApp->SaveUser(2, aUser));
    }

    mApp->Init();

    EXPECT_EQ(mApp->mCurPlayer, 2);
    EXPECT_EQ(mApp->mPlayerNames[0], "Ann");
    EXPECT_EQ(mApp->mPlayerNames[2], "Bo");
    ASSERT_NE(mApp->mUser, nullptr);
    EXPECT_EQ(mApp->mUser->mName, "Bo");
    EXPECT_EQ(mApp->mUser->mScore, 4321);
    EXPECT_EQ(mApp->mUser->mIsNewUser, 0);
}
} // namespace
