// The headless game driver: the real game as the program runs it (its own command line,
// window, sound and music stand-ins, the null presenter) on a copy of the generated sample data,
// on the fake clock with OVRA_HOME in a temporary folder. A test either lets it close once a
// frame was shown after loading (as a user closing the window) or gives it a script, run once per
// update step, that posts input to the window as window messages and acts on the game's state,
// and closes it when done. It logs what the game asked for: images (and misses), sounds and the
// music it loaded.
#pragma once

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSet.h"
#include "brisklet/views/ParticleRandom.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "platform/j2k/J2KCodec.h"
#include "platform/music/FMod.h"
#include "platform/sdl/SdlEventSamples.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Screen.h"
#include "tests/brisklet/shell/GameAppTestApp.h"
#include "tests/ovraappframework/app/TestApp.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovratest
{
class StartedGame : public Ovra::GameApp
{
public:
    int mCompletions = 0;
    int mPresentsAfterCompletion = 0;
    int mPresents = 0;
    int mUpdates = 0;
    bool mQuitPushed = false;
    // Runs after the first frame presented once loading completed, before the quit (when no
    // script runs).
    std::function<void(StartedGame&)> mOnShownAfterLoading;
    // Run once per update step once loading completed; it ends the run with Quit.
    std::function<void(StartedGame&)> mScript;
    // A run that goes on past this many updates fails and is closed.
    int mMaxUpdates = 100000;
    // What the game asked for.
    std::vector<std::string> mImageRequests;
    std::vector<std::string> mImageMisses;
    std::vector<int> mSamples;
    std::shared_ptr<MediaLog> mMusic = std::make_shared<MediaLog>();
    // Music through the recording interface (loads logged, nothing heard) instead of the
    // stand-in engines.
    bool mRecordMusic = false;

    // Each game starts as in a process of its own: no archive an earlier game mounted (the
    // mounts last for the process) answers for its data folder, and the particles seed
    // their generator anew.
    StartedGame()
    {
        if (gPakInterface != nullptr)
        {
            gPakInterface->mPakRecordMap.clear();
            gPakInterface->mPakCollectionList.clear();
        }
        ViewManagement::ParticleRandomNewRun();
    }

    void LoadingThreadCompleted() override
    {
        GameApp::LoadingThreadCompleted();
        ++mCompletions;
    }

    bool UpdateStep() override
    {
        bool anUpdated = GameApp::UpdateStep();
        if (!anUpdated || mCompletions == 0 || !mScript || mQuitPushed)
            return anUpdated;
        ++mUpdates;
        if (mUpdates > mMaxUpdates)
        {
            ADD_FAILURE() << "the script did not end the run";
            Quit();
            return anUpdated;
        }
        mScript(*this);
        return anUpdated;
    }

    void PresentFrame(Ovra::TRectangle<int>* theClipRect) override
    {
        GameApp::PresentFrame(theClipRect);
        ++mPresents;
        if (mCompletions == 0 || mQuitPushed || mScript)
            return;
        if (++mPresentsAfterCompletion == 1 && mOnShownAfterLoading)
            mOnShownAfterLoading(*this);
        Quit();
    }

    Ovra::DDImage* GetImage(const std::string& theFileName, bool commitBits) override
    {
        mImageRequests.push_back(theFileName);
        Ovra::DDImage* anImage = GameApp::GetImage(theFileName, commitBits);
        if (anImage == nullptr)
            mImageMisses.push_back(theFileName);
        return anImage;
    }

    void PlaySample(int theSoundId) override
    {
        mSamples.push_back(theSoundId);
        GameApp::PlaySample(theSoundId);
    }

    Ovra::MusicInterface* CreateMusicInterface(HWND theWindow) override
    {
        if (mRecordMusic)
            return new RecordingMusic(mMusic);
        return GameApp::CreateMusicInterface(theWindow);
    }

    // Closes the game as a user closing its window does.
    void Quit()
    {
        if (mQuitPushed)
            return;
        mQuitPushed = true;
        platform::PushSdlQuit();
    }

    // Input, handled before the next update as the window procedure gets it from SDL: a move
    // goes to the pointer's position first.
    void Post(UINT theMessage, WPARAM theWParam, LPARAM theLParam = 0)
    {
        PostMessageA(mHWnd, theMessage, theWParam, theLParam);
    }
    void MoveTo(int x, int y)
    {
        POINT aPoint = {x, y};
        ClientToScreen(mHWnd, &aPoint);
        platform::SetFakeCursorPos(&aPoint);
        Post(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }
    void Click(int x, int y)
    {
        MoveTo(x, y);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Post(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // The title screen's link, at its centre.
    void ClickTitleLink()
    {
        const Ovra::HyperlinkWidget* aLink = mTitleScreen->mContinueLink;
        Click(aLink->mX + aLink->mWidth / 2, aLink->mY + aLink->mHeight / 2);
    }
    void Type(const std::string& theText)
    {
        for (char c : theText)
            Post(WM_CHAR, static_cast<unsigned char>(c));
    }

    // A stage in play: the country's mission selected, the player's money on the stage, and
    // the stage in theState.
    StageManagement::Stage* PutStageInPlay(int theCountry, int theMission, int theState)
    {
        mBoard->SelectCountry(theCountry, theMission);
        StageManagement::Stage* aStage = mBoard->mStageSet->GetCurrentStage();
        aStage->mMoney = mUser->mMoney;
        aStage->SetState(theState);
        return aStage;
    }
};

// The fake clock, OVRA_HOME and message boxes of AppTest, the stand-ins the program entry
// registers, a copy of the sample data and the program's command line pointing at it.
class GameStartTest : public AppTest
{
protected:
    TempDir mData;
    std::filesystem::path mPreviousDir;

    void SetUp() override
    {
        AppTest::SetUp();
        mPreviousDir = std::filesystem::current_path();
        platform::RegisterFModModule();
        platform::RegisterJ2KCodecModule();
        std::filesystem::copy(OVRA_SAMPLE_DATA, mData.Path(), std::filesystem::copy_options::recursive);
        KeepFolderTimes(OVRA_SAMPLE_DATA, mData.Path());
        SetOptions({});
    }

    void TearDown() override
    {
        std::filesystem::current_path(mPreviousDir);
        AppTest::TearDown();
    }

    // The copy's folders keep the sample data's times, as an installed data folder has them:
    // the path resolver keeps listings only of folders not changed in the last second.
    static void KeepFolderTimes(const std::filesystem::path& theFrom, const std::filesystem::path& theTo)
    {
        for (const auto& anEntry : std::filesystem::recursive_directory_iterator(theFrom))
            if (anEntry.is_directory())
                std::filesystem::last_write_time(theTo / std::filesystem::relative(anEntry.path(), theFrom),
                                                 anEntry.last_write_time());
        std::filesystem::last_write_time(theTo, std::filesystem::last_write_time(theFrom));
    }

    // The program's command line: the data folder and theOptions ("-record", "-play",
    // "-demofile=..." and the like).
    void SetOptions(const std::vector<std::string>& theOptions)
    {
        mArgs = {"Wombly", "-changedir=" + mData.Path()};
        mArgs.insert(mArgs.end(), theOptions.begin(), theOptions.end());
        std::vector<const char*> anArgs;
        for (const std::string& anArg : mArgs)
            anArgs.push_back(anArg.c_str());
        platform::SetCommandLineArgs(static_cast<int>(anArgs.size()), anArgs.data());
    }

    // A DWORD value of the game's registry key; -1 when it is not there.
    static int RegistryDword(const char* theName)
    {
        HKEY aKey = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Ostrel\\OvraAppFramework\\Brisklet", 0, KEY_READ,
                          &aKey) != ERROR_SUCCESS)
            return -1;
        DWORD aType = 0;
        uint32_t aValue = 0;
        DWORD aSize = sizeof(aValue);
        LSTATUS aStatus =
            RegQueryValueExA(aKey, theName, nullptr, &aType, reinterpret_cast<BYTE*>(&aValue), &aSize);
        RegCloseKey(aKey);
        return aStatus == ERROR_SUCCESS && aType == REG_DWORD ? static_cast<int>(aValue) : -1;
    }

private:
    std::vector<std::string> mArgs;
};

// Headless: SDL's dummy drivers and the null presenter.
class GameDriverTest : public GameStartTest
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("OVRA_PRESENTER", "null", 1);
        GameStartTest::SetUp();
    }
    void TearDown() override
    {
        unsetenv("OVRA_PRESENTER");
        GameStartTest::TearDown();
    }

    // A player named theName in slot 0, written by the game itself in a run of its own;
    // theEdit changes the profile before it is saved.
    void MakePlayer(const std::string& theName, const std::function<void(::User&)>& theEdit = {})
    {
        auto aGame = std::make_unique<StartedGame>();
        aGame->mScript = [&](StartedGame& theGame)
        {
            theGame.mUser->mName = theName;
            if (theEdit)
                theEdit(*theGame.mUser);
            theGame.mPlayerNames[0] = theName;
            theGame.mCurPlayer = 0;
            EXPECT_TRUE(theGame.SaveUser(0));
            EXPECT_TRUE(theGame.SavePlayerList());
            theGame.Quit();
        };
        aGame->Init();
        aGame->Start();
    }
};
} // namespace ovratest
