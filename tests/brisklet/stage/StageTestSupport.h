// A test game application (in-memory pictures unless asked otherwise) with a current player,
// music that also logs restarts, and a Board that logs the views it is given.
#pragma once

#include "brisklet/shell/Board.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/GameView.h"
#include "tests/brisklet/shell/GameAppTestApp.h"

#include <memory>
#include <string>
#include <vector>

namespace ovratest
{
class RestartLoggingMusic : public RecordingMusic
{
public:
    explicit RestartLoggingMusic(std::shared_ptr<MediaLog> theLog) : RecordingMusic(theLog), mLog(theLog) {}
    void RestartPlayingSongs() override { mLog->mCalls.push_back("restart"); }

private:
    std::shared_ptr<MediaLog> mLog;
};

class RecordingBoard : public Ovra::Board
{
public:
    std::vector<ViewManagement::GameView*> mShown;
    // No stage set and no screens: the test builds what it needs.
    explicit RecordingBoard(Ovra::GameApp* theApp) : Ovra::Board(theApp, Bare{}) {}
    void SetCurrentView(ViewManagement::GameView* theView) override
    {
        mShown.push_back(theView);
        Ovra::Board::SetCurrentView(theView);
    }
};

class StageTest : public AppTest
{
protected:
    std::shared_ptr<MediaLog> mMusic = std::make_shared<MediaLog>();
    std::unique_ptr<TestGameApp> mApp;
    std::unique_ptr<RecordingBoard> mBoard;

    void SetUp() override
    {
        AppTest::SetUp();
        mApp = MakeApp();
        mApp->mMusicInterface = new RestartLoggingMusic(mMusic);
        mApp->mImageCache.Init(mApp.get());
        mApp->mUser = new User(mApp.get(), &mApp->mImageCache);
        mBoard = std::make_unique<RecordingBoard>(mApp.get());
    }

    // A fixture may give the application a subclass.
    virtual std::unique_ptr<TestGameApp> MakeApp() { return std::make_unique<TestGameApp>(); }

    void TearDown() override
    {
        // Views of a stage set the Board owns are still alive: their buttons leave the Board
        // before it goes. Other views went with their stages.
        if (mBoard->mStageSet && mBoard->mCurrentView)
            mBoard->SetCurrentView(nullptr);
        mBoard->mCurrentView = nullptr;
        mBoard.reset();
        mApp.reset();
        AppTest::TearDown();
    }

    // The file of a track, as the music log names it.
    static std::string Loaded(int theTrack)
    {
        return std::string("load 0 ") + Ovra::GameApp::TrackFile(theTrack);
    }
};
} // namespace ovratest
