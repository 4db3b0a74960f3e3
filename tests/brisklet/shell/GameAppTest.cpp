// The game application's identity and its music tracks over a recording music interface.
#include "tests/brisklet/shell/GameAppTestApp.h"

#include "ovraappframework/graphics/SysFont.h"

using namespace ovratest;
using Ovra::GameApp;

namespace
{
// Each test gets a new application whose music back end records into mMedia. The log is shared, so
// it can still be read after TearDown deletes the application and its back end.
class GameAppTest : public AppTest
{
protected:
    std::shared_ptr<MediaLog> mMedia = std::make_shared<MediaLog>();
    std::unique_ptr<TestGameApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        mApp = std::make_unique<TestGameApp>();
        mApp->mMusicInterface = new RecordingMusic(mMedia);
    }

    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }

    // The music calls of one request.
    std::vector<std::string> Play(int theTrack)
    {
        // The log is cleared first, so the result holds only this request's calls. An empty result
        // means the request changed nothing.
        mMedia->mCalls.clear();
        mApp->PlayTrack(theTrack);
        return mMedia->mCalls;
    }

    static std::vector<std::string> Plays(const std::string& theFile)
    {
        // A track that plays gives three calls: everything is unloaded, the file is loaded into
        // song id 0, and it fades in from offset 0 at speed 0.002 with looping on (noLoop 0).
        return {"unload all", "load 0 " + theFile, "fade in 0 0 0.002 0"};
    }
};

TEST_F(GameAppTest, ConstructionGivesTheGamesIdentityAndItsScriptFont)
{
    EXPECT_EQ(mApp->mProductName, "Wombly");
    EXPECT_EQ(mApp->mProductVersion, "1.25");
    EXPECT_EQ(mApp->mTitle, "Wombly - 1.25");
    EXPECT_EQ(mApp->mRegistryKey, "Ostrel\\OvraAppFramework\\Brisklet");
    EXPECT_EQ(mApp->mWidth, 800);
    EXPECT_EQ(mApp->mHeight, 600);
    // The count is 400, but the list holds 391 images, so the in-memory loading run ends at a
    // progress of 391/400.
    EXPECT_EQ(mApp->mNumLoadingThreadTasks, 400);
    EXPECT_EQ(GameApp::GetApp(), mApp.get());
    for (const std::string& aName : mApp->mPlayerNames)
        EXPECT_TRUE(aName.empty());
    for (Ovra::Image* anImage : mApp->mImages)
        EXPECT_EQ(anImage, nullptr);
    // Without the named face a substitute draws the text.
    ASSERT_NE(mApp->mScriptFont, nullptr);
    EXPECT_GT(mApp->mScriptFont->StringWidth("Wombly"), 0);
}

TEST_F(GameAppTest, ATrackPlaysOnlyWhenItChangesAndNumbersWithoutAFileStopTheMusic)
{
    // The first request always plays.
    EXPECT_EQ(Play(9), Plays("Music/[Main Menu UI BG Music] Brown_Sugar_120sec.ogg"));
    // Asking again for the current track makes no calls.
    EXPECT_TRUE(Play(9).empty());
    EXPECT_EQ(mApp->mCurTrack, 9);

    // Three numbers share one file; switching among them restarts it.
    EXPECT_EQ(Play(17), Plays("Music/smooth_steel_loop_02.ogg"));
    EXPECT_EQ(Play(19), Plays("Music/smooth_steel_loop_02.ogg"));

    const std::vector<std::string> STOPS = {"unload all"};
    // Track 16 has no file (TrackFile gives null below), so it only unloads. Asking for 16 a
    // second time does nothing because 16 is already current.
    EXPECT_EQ(Play(16), STOPS);
    EXPECT_TRUE(Play(16).empty());
    EXPECT_EQ(Play(0), Plays("Music/Opening.ogg"));
    EXPECT_EQ(Play(21), STOPS);
    EXPECT_EQ(mApp->mCurTrack, 21);
    // The number -1 has no file either, yet it still becomes mCurTrack. So asking for -1 again is
    // silent, and 20 afterwards plays.
    EXPECT_EQ(Play(-1), STOPS);
    EXPECT_EQ(mApp->mCurTrack, -1);
    EXPECT_TRUE(Play(-1).empty());
    EXPECT_EQ(Play(20), Plays("Music/card.ogg"));
}

TEST_F(GameAppTest, TheTrackTableNamesTheCountryTracksInCountryOrder)
{
    const char* const COUNTRIES[] = {"English", "Spanish", "French",  "Italian",
                                     "German",  "Finland", "Russian", "Greek"};
    for (int c = 0; c < 8; ++c)
    {
        // The track numbers are offset by one because track 0 is Opening.ogg. So track 1 is the
        // English file and track 8 the Greek one.
        ASSERT_NE(GameApp::TrackFile(c + 1), nullptr);
        EXPECT_EQ(std::string(GameApp::TrackFile(c + 1)).rfind(std::string("Music/") + COUNTRIES[c], 0), 0u)
            << c;
    }
    EXPECT_STREQ(GameApp::TrackFile(14), "Music/laydee_d.ogg");
    // These are the numbers that only stop the music in the test above.
    EXPECT_EQ(GameApp::TrackFile(16), nullptr);
    EXPECT_EQ(GameApp::TrackFile(21), nullptr);
    EXPECT_EQ(GameApp::TrackFile(-1), nullptr);
}
} // namespace
