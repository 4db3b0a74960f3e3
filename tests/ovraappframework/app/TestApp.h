// An application that records its hooks and presents, on a fake clock started at a
// non-zero tick (0 means "no reading yet"), with ExitNow throwing and message boxes scripted.
#pragma once

#include "ovraappframework/app/OvraAppBase.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/dsound/DSound.h"
#include "platform/music/Bass.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"
#include "platform/win32/VersionInfo.h"
#include "tests/support/MessageBoxScript.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ovratest
{
// AppTest builds its FakeClock at this tick, so it is the first reading a test sees through
// timeGetTime().
constexpr uint32_t START_TICK = 500000;

// ThrowingExit throws this so that an exit request unwinds back into the test with its code
// instead of ending the test process. ExitCodeOf catches it.
struct ExitCalled
{
    int mCode;
};

// AppTest::SetUp installs this as the exit handler. It never returns normally.
inline void ThrowingExit(int theCode)
{
    throw ExitCalled{theCode};
}

// Each hook override appends its name to mCalls, so tests can compare the order of startup and
// shutdown steps. The loop overrides below also move the fake clock.
class TestApp : public Ovra::OvraAppBase
{
public:
    std::vector<std::string> mCalls;
    // Holds one timeGetTime() reading per intercepted PresentFrame, taken before mPresentMillis is
    // added.
    std::vector<uint32_t> mPresentTicks;
    // Holds mUpdateCount at each DrawFrame. For example, {1, 1, 3} would mean two draws after the
    // first update and none after the second.
    std::vector<int> mDrawAtUpdate;
    // Milliseconds added to the fake clock at the start of each UpdateStep, to model the cost of
    // an update. 0 adds nothing.
    uint32_t mUpdateWorkMillis = 0;
    uint32_t mPresentMillis = 0;
    // A negative value disables this. Otherwise Shutdown is called after every successful update
    // once mUpdateCount has reached the value, so 0 stops after the first update.
    int mShutdownAfterUpdates = -1;
    bool mKeepWorkingDir = false;
    int mLoadingCompletedCalls = 0;
    // Thread ids, so tests can check which thread ran the loading procedure and which one reported
    // its completion.
    DWORD mLoadingProcThread = 0;
    DWORD mLoadingCompletedThread = 0;
    // Defaults to true, which means presents are only timed. The base PresentFrame runs only when
    // this is false.
    bool mInterceptPresent = true;
    // Snapshots of mRandomSeed taken when those hooks run. They keep these initial values if the
    // hook never runs.
    uint32_t mSeedAtChangeDir = 1;
    uint32_t mSeedAtWindowSetup = 0;

    void BeforeSettingsHook() override { mCalls.push_back("BeforeSettingsHook"); }
    void ReadFromRegistry() override { mCalls.push_back("ReadFromRegistry"); }
    void ParseCommandLine() override { mCalls.push_back("ParseCommandLine"); }
    bool ChangeDirHook(const char*) override
    {
        mCalls.push_back("ChangeDirHook");
        mSeedAtChangeDir = mRandomSeed;
        return mKeepWorkingDir;
    }
    void BeforeWindowSetupHook() override
    {
        mCalls.push_back("BeforeWindowSetupHook");
        mSeedAtWindowSetup = mRandomSeed;
    }
    void MakeWindow() override { mCalls.push_back("MakeWindow"); }
    void PostInitHook() override { mCalls.push_back("PostInitHook"); }
    void ShutdownHook() override { mCalls.push_back("ShutdownHook"); }
    void AfterMainLoopHook() override { mCalls.push_back("AfterMainLoopHook"); }
    void SwitchScreenMode(bool wantWindowed) override
    {
        mCalls.push_back(wantWindowed ? "SwitchScreenMode(true)" : "SwitchScreenMode(false)");
    }

    void LoadingThreadProc() override { mLoadingProcThread = GetCurrentThreadId(); }
    void LoadingThreadCompleted() override
    {
        ++mLoadingCompletedCalls;
        mLoadingCompletedThread = GetCurrentThreadId();
    }

    // Advances the clock before the base step so that the base sees the simulated work. This
    // assumes the installed clock is a platform::FakeClock, as AppTest installs. The shutdown
    // check counts only steps that the base reports as having run an update.
    bool UpdateStep() override
    {
        if (mUpdateWorkMillis)
            static_cast<platform::FakeClock&>(platform::GetClock()).Advance(mUpdateWorkMillis);
        bool anUpdated = OvraAppBase::UpdateStep();
        if (anUpdated && mShutdownAfterUpdates >= 0 && mUpdateCount >= mShutdownAfterUpdates)
            Shutdown();
        return anUpdated;
    }
    bool DrawFrame() override
    {
        mDrawAtUpdate.push_back(mUpdateCount);
        return OvraAppBase::DrawFrame();
    }
    void PresentFrame(Ovra::TRectangle<int>* theClipRect) override
    {
        if (!mInterceptPresent)
        {
            OvraAppBase::PresentFrame(theClipRect);
            return;
        }
        // The tick is read before mPresentMillis is added, so it marks the start of the present.
        mPresentTicks.push_back(timeGetTime());
        if (mPresentMillis)
            static_cast<platform::FakeClock&>(platform::GetClock()).Advance(mPresentMillis);
    }
};

// Clock, modules, exit handler, message boxes and OVRA_HOME for one test.
class AppTest : public ::testing::Test
{
protected:
    platform::FakeClock mClock{START_TICK};
    TempDir mHome;
    MessageBoxScript mBoxes;
    Ovra::OvraAppBase::ExitHandler mPreviousExit = nullptr;
    std::string mPreviousHome;
    bool mHadHome = false;

    // Saves the previous exit handler and OVRA_HOME so that TearDown can restore them. OVRA_HOME
    // is then pointed at this test's own temporary directory.
    void SetUp() override
    {
        platform::SetClock(&mClock);
        platform::RegisterDDrawModule();
        platform::RegisterDSoundModule();
        platform::RegisterBassModule();
        platform::RegisterVersionModule("1.0.0");
        platform::RegisterUser32Module();
        mPreviousExit = Ovra::OvraAppBase::SetExitHandler(&ThrowingExit);
        if (const char* aHome = std::getenv("OVRA_HOME"))
        {
            mHadHome = true;
            mPreviousHome = aHome;
        }
        setenv("OVRA_HOME", mHome.Path().c_str(), 1);
    }

    // Undoes SetUp. OVRA_HOME is unset if it did not exist before, and the clock is detached last.
    void TearDown() override
    {
        Ovra::OvraAppBase::SetExitHandler(mPreviousExit);
        if (mHadHome)
            setenv("OVRA_HOME", mPreviousHome.c_str(), 1);
        else
            unsetenv("OVRA_HOME");
        platform::SetClock(nullptr);
    }

    // Runs loop steps until the clock reaches theEnd; returns the updates run.
    static int RunUntil(Ovra::OvraAppBase& theApp, uint32_t theEnd)
    {
        int aStart = theApp.mUpdateCount;
        // Comparing the wrapped difference as a signed value keeps the loop correct across a
        // 32-bit tick wrap. For example, now 0xFFFFFFF0 and end 0x10 give 0xFFFFFFE0, which is
        // -32, so stepping goes on. The loop ends only once something advances the fake clock,
        // such as mUpdateWorkMillis or mPresentMillis.
        while (static_cast<int32_t>(timeGetTime() - theEnd) < 0)
            theApp.LoopStep(nullptr);
        // Counts only the updates run here, even if the app had run some before.
        return theApp.mUpdateCount - aStart;
    }
};
} // namespace ovratest
