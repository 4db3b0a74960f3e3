// The game as the program runs it: the real application with its own command line, window,
// sound and music, started on a copy of the generated sample data. It closes itself through
// SDL's quit event, as a user closing the window does, once a frame has been shown after
// loading completed. A run that never gets there is ended by the test's time-out: the fake
// clock runs far ahead of the loading thread, so no number of updates is a safe limit.
#pragma once

#include "brisklet/shell/GameApp.h"
#include "platform/j2k/J2KCodec.h"
#include "platform/music/FMod.h"
#include "platform/sdl/SdlEventSamples.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Registry.h"
#include "tests/ovraappframework/app/TestApp.h"

#include <filesystem>
#include <functional>
#include <string>

namespace ovratest
{
class StartedGame : public Ovra::GameApp
{
public:
    int mCompletions = 0;
    int mPresentsAfterCompletion = 0;
    bool mQuitPushed = false;
    // Runs after the first frame presented once loading completed, before the quit.
    std::function<void(StartedGame&)> mOnShownAfterLoading;

    void LoadingThreadCompleted() override
    {
        GameApp::LoadingThreadCompleted();
        ++mCompletions;
    }

    void PresentFrame(Ovra::TRectangle<int>* theClipRect) override
    {
        GameApp::PresentFrame(theClipRect);
        if (mCompletions == 0 || mQuitPushed)
            return;
        if (++mPresentsAfterCompletion == 1 && mOnShownAfterLoading)
            mOnShownAfterLoading(*this);
        mQuitPushed = true;
        platform::PushSdlQuit();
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
        std::string aChangeDir = "-changedir=" + mData.Path();
        const char* const anArgs[] = {"Wombly", aChangeDir.c_str()};
        platform::SetCommandLineArgs(2, anArgs);
    }

    void TearDown() override
    {
        std::filesystem::current_path(mPreviousDir);
        AppTest::TearDown();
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
};
} // namespace ovratest
