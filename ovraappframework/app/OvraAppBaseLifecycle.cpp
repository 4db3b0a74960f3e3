// Start-up, run and shut-down of the application object, and the resource-loading thread.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/app/DemoCommands.h"

#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/MTRand.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "ovraappframework/media/BassMusicInterface.h"
#include "ovraappframework/media/DSoundManager.h"
#include "ovraappframework/media/FModMusicInterface.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/media/MusicInterface.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/ClipboardFormats.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Mutex.h"
#include "platform/win32/Screen.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"
#include "platform/win32/UserFolders.h"

#include <cstdio>
#include <cstdlib>

namespace Ovra
{
namespace
{

const char* const APP_REQUIRES_DIRECTX_TEXT =
    "This application requires DirectX to run.  You can get DirectX at http://www.microsoft.com/directx";

// The default exit handler ends the process through the C runtime's exit, which runs static
// destructors.
void CrtExit(int theExitCode)
{
    std::exit(theExitCode);
}

// Atomic, so SetExitHandler and ExitNow may run on different threads.
std::atomic<OvraAppBase::ExitHandler> gExitHandler{&CrtExit};
} // namespace

void OvraAppBase::ExitNow(int theExitCode)
{
    // No thread of ours may run while the process ends and static objects go away.
    StopCursorThread();
    // If a handler set through SetExitHandler returns, ExitNow returns too and its caller carries
    // on.
    gExitHandler.load()(theExitCode);
}

OvraAppBase::ExitHandler OvraAppBase::SetExitHandler(ExitHandler theHandler)
{
    // A null handler puts back the default. The previous handler is returned so that the caller
    // can restore it later.
    return gExitHandler.exchange(theHandler ? theHandler : &CrtExit);
}

// The primary thread is recorded before the shut-down check, so even after an early return a
// Shutdown from another thread is only flagged.
void OvraAppBase::Init()
{
    mPrimaryThreadId = GetCurrentThreadId();
    if (mShuttingDown)
        return;

    // If either module handle is missing, the user is told and the run ends with code 1.
    if (!mDDrawDLL || !mDSoundDLL)
    {
        MessageBoxA(nullptr, GetString("APP_REQUIRES_DIRECTX", APP_REQUIRES_DIRECTX_TEXT).c_str(),
                    GetString("YOU_NEED_DIRECTX", "You need DirectX").c_str(), MB_ICONERROR);
        // A failed start reports failure.
        ExitNow(1);
    }

    BeforeSettingsHook();
    // Sets mSettingsRead and, except for a screen saver, marks the run as in progress. This
    // happens before ParseCommandLine, which is why the demo correction below is needed.
    ReadFromRegistry();

    if (IsWindowsVistaOrLater())
    {
        // On Vista or later, app data lives under the user data folder in company/product/, and
        // the demo path is moved there as well.
        SetAppDataFolder(platform::GetUserDataFolder() + "/" + mCompanyName + "/" + mProductName + "/");
        mDemoFilePath = DemoPathInAppData(mDemoFilePath);
    }

    if (!mCmdLineParsed)
        ParseCommandLine();
    // The settings were read before the mode was known: a played demo leaves the
    // run-in-progress mark as the last real run left it.
    if (mDemoPlaying && mSettingsRead)
    {
        // mDemoPlaying is cleared for this one write so that it reaches the store instead of being
        // answered from the demo stream; it is then set again.
        mDemoPlaying = false;
        RegistryWriteInteger("InProgress", mPreviousRunEndedCleanly ? 0 : 1);
        mDemoPlaying = true;
    }
    // A screen saver is allowed to run beside another copy.
    if (IsScreenSaver())
        mOnlyAllowOneCopyToRun = false;
    if (!gHInstance)
        gHInstance = GetModuleHandleA(nullptr);

    // The hook returns true when it has already changed the directory itself; the default returns
    // false.
    if (!ChangeDirHook(mChangeDirTo.c_str()))
        SetCurrentDirectoryA(mChangeDirTo.c_str());

    if (gPakInterface)
        gPakInterface->AddPakFile("main.pak");

    // Both names are built from the product name, so copies of one product find each other. The
    // mutex is created already owned, and ERROR_ALREADY_EXISTS right afterwards means another copy
    // created it first.
    mNotifyGameMessage = RegisterClipboardFormatA((mProductName + "Notify").c_str());
    mMutex = CreateMutexA(nullptr, TRUE, (mProductName + "Mutex").c_str());
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        HandleAlreadyRunning();

    // CrtSRand below is seeded only after the demo file has been read, with whatever mRandomSeed
    // holds by then.
    mRandomSeed = GetTickCount();
    SRand(mRandomSeed);

    if (mDemoPlaying)
    {
        std::string anError;
        if (!ReadDemoFile(anError))
        {
            mDemoPlaying = false;
            Popup(anError);
            // A demo file that cannot be read is reported, and the run ends with code 1.
            ExitNow(1);
        }
    }

    // The game-side generator follows the run's seed, so a replayed demo draws the same.
    platform::CrtSRand(mRandomSeed);

    CreateWindowClasses();
    CreateCursors();

    BeforeWindowSetupHook();
    // The widget manager is sized to the full client area before the window is made.
    mWidgetManager->Resize(TRectangle<int>(0, 0, mWidth, mHeight), TRectangle<int>(0, 0, mWidth, mHeight));

    // A windowed size as wide or as tall as the screen switches to full screen and records that
    // the switch was forced.
    if (mWindowed && (mWidth >= GetSystemMetrics(SM_CXSCREEN) || mHeight >= GetSystemMetrics(SM_CYSCREEN)))
    {
        mWindowed = false;
        mForceFullscreen = true;
    }

    MakeWindow();

    // In a played demo the recorded video record overrides the windowed flag and the refresh rate,
    // but only after DemoHasBits confirms that 16 bits remain.
    if (mDemoPlaying && ReadDemoLongCommand(DEMO_VIDEO_DATA, "mDemoCmdNum == DEMO_VIDEO_DATA") &&
        DemoHasBits(16, "video data"))
    {
        mWindowed = mDemoBuffer.ReadBoolean();
        mRefreshRate = mDemoBuffer.ReadByte();
    }

    if (!mSoundManager)
        mSoundManager = new DSoundManager(mNoSoundNeeded ? nullptr : mHWnd, mWantFMod);

    SetSfxVolume(mSfxVolume);
    // CreateMusicInterface ignores its argument and uses mInvisHWnd itself.
    mMusicInterface = CreateMusicInterface(mInvisHWnd);
    SetMusicVolume(mMusicVolume);

    if (IsScreenSaver())
        SetCursor(11);

    PostInitHook();
    // Set last, so it is true only when every step above has run.
    mInitialized = true;
}

// Runs the whole session: it starts the threads and shows the window, loops until shutdown, stops
// the loading thread, prints timing statistics and saves the settings.
void OvraAppBase::Start()
{
    if (mShuttingDown)
        return;

    StartCursorThread();
    if (mAutoStartLoadingThread)
        StartLoadingThread();

    ShowMainWindow();
    // The window's first activation came before the loop, by a path no message records: the
    // recording states the state it starts in, and a playback takes it from there.
    if (mDemoRecording)
    {
        WriteDemoLongHeader(DEMO_APP_ACTIVATED);
        mDemoBuffer.WriteNumBits(mAppActive ? 1 : 0, 1);
    }
    // Asks for 1 ms timer resolution so that Sleep and timeGetTime in the loop are fine-grained;
    // timeEndPeriod below undoes it.
    timeBeginPeriod(1);

    uint32_t aStart = timeGetTime();
    mRunning = true;
    mLastUserInputTick = aStart;
    mLastTimerTick = aStart;

    MainLoop();
    ProcessSafeDeleteList();
    mRunning = false;

    // The loading thread is told to stop and is joined before the hooks run and the settings are
    // written.
    WaitForLoadingThread();

    char aLine[128];
    snprintf(aLine, sizeof(aLine), "Seconds       = %g\r\n", (timeGetTime() - aStart) / 1000.0);
    OutputDebugStringA(aLine);
    snprintf(aLine, sizeof(aLine), "Sleep Count   = %d\r\n", mSleepCount);
    OutputDebugStringA(aLine);
    snprintf(aLine, sizeof(aLine), "Update Count  = %d\r\n", mUpdateCount);
    OutputDebugStringA(aLine);
    snprintf(aLine, sizeof(aLine), "Draw Count    = %d\r\n", mDrawCount.load());
    OutputDebugStringA(aLine);
    snprintf(aLine, sizeof(aLine), "Draw Time     = %d\r\n", mDrawTime);
    OutputDebugStringA(aLine);
    snprintf(aLine, sizeof(aLine), "Screen Blt    = %d\r\n", mScreenBltTime);
    OutputDebugStringA(aLine);
    // Guards against dividing by zero. For example, 300 draws over 5000 ms of draw and blit time
    // gives 60.
    if (mDrawTime + mScreenBltTime > 0)
    {
        snprintf(aLine, sizeof(aLine), "Avg FPS       = %d\r\n",
                 mDrawCount * 1000 / (mDrawTime + mScreenBltTime));
        OutputDebugStringA(aLine);
    }

    timeEndPeriod(1);
    AfterMainLoopHook();
    WriteToRegistry();
}

// When called from a thread other than the primary one, this only sets mShutdownRequested, which
// Process carries out on the primary thread. A repeated call on the primary thread returns at
// once.
void OvraAppBase::Shutdown()
{
    if (mPrimaryThreadId != 0 && GetCurrentThreadId() != mPrimaryThreadId)
    {
        mShutdownRequested = true;
        return;
    }
    if (mShuttingDown)
        return;

    // mExitToTop makes LoopStep return false so RunUntilUpdate unwinds, and mShuttingDown then
    // ends MainLoop.
    mExitToTop = true;
    mShuttingDown = true;
    ShutdownHook();

    if (mDemoPlaying)
    {
        // Puts back the volumes that were saved for demo playback, so those are the volumes
        // written out below.
        SetMusicVolume(mDemoSavedMusicVolume);
        SetSfxVolume(mDemoSavedSfxVolume);
    }

    StopCursorThread();

    if (mMusicInterface)
        mMusicInterface->StopAllMusic();

    RestoreDisplayMode();
    HideMainWindow();

    // Settings are written only when they were read this run, so a run that stopped before
    // ReadFromRegistry does not overwrite them.
    if (mSettingsRead)
        WriteToRegistry();

    ImageLib::FreeJPEG2000Codec();
}

MusicInterface* OvraAppBase::CreateMusicInterface(HWND)
{
    // No sound gives the plain MusicInterface; otherwise mWantFMod picks between the two
    // libraries.
    if (mNoSoundNeeded)
        return new MusicInterface();
    if (mWantFMod)
        return new FModMusicInterface(mInvisHWnd);
    return new BassMusicInterface(mInvisHWnd);
}

void OvraAppBase::StartLoadingThread()
{
    // Runs only once. The main thread is raised in priority and made to yield while loading runs,
    // and HandleLoadingCompleted undoes both.
    if (mLoadingThreadStarted)
        return;
    mYieldMainThread = true;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    mLoadingThreadStarted = true;
    mLoadingThread = platform::StartThread([this] { LoadingThreadEntry(this); });
}

void OvraAppBase::LoadingThreadEntry(OvraAppBase* theApp)
{
    theApp->LoadingThreadProc();
    char aLine[64];
    snprintf(aLine, sizeof(aLine), "Resource Loading Time: %d\r\n",
             static_cast<int>(GetTickCount() - theApp->mStartTick));
    OutputDebugStringA(aLine);
    // Set last, after the timing line, so anyone polling sees completion only once
    // LoadingThreadProc has returned.
    theApp->mLoadingThreadCompleted = true;
}

void OvraAppBase::WaitForLoadingThread()
{
    // Raises the stop request for LoadingThreadProc to poll, polls every 20 ms until the thread
    // reports that it has finished, and then joins it.
    mLoadingStopAsked = true;
    while (mLoadingThreadStarted && !mLoadingThreadCompleted)
        Sleep(20);
    if (mLoadingThread.joinable())
        mLoadingThread.join();
}

double OvraAppBase::GetLoadingThreadProgress()
{
    // With 0 tasks the result is 1.0, with 3 of 4 done it is 0.75, and a completed count above the
    // total is capped at 1.0.
    int aTotal = mNumLoadingThreadTasks;
    if (aTotal <= 0)
        return 1.0;
    double aProgress = static_cast<double>(mCompletedLoadingThreadTasks) / aTotal;
    return aProgress > 1.0 ? 1.0 : aProgress;
}

void OvraAppBase::HandleLoadingCompleted()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    mLoadingCompleteHandled = true;
    mYieldMainThread = false;
    // Loading ends at another point of the clock in each run (a played demo waits for its
    // loading thread without sleeping), so the loop's frame clock starts over here: the
    // updates and draws that follow fall alike in a recording and its playback.
    ResetFrameClock(false);
    // Draw pacing also starts over, so the next draw is due at once.
    mNonDrawCount = 0;
    mLastDrawTick = timeGetTime();
    mNextDrawTick = mLastDrawTick;
    LoadingThreadCompleted();
}

// Default hooks do nothing; LoadingThreadProc returning at once means the loading thread finishes
// immediately.
void OvraAppBase::LoadingThreadProc() {}
void OvraAppBase::LoadingThreadCompleted() {}
void OvraAppBase::BeforeSettingsHook() {}
void OvraAppBase::BeforeWindowSetupHook() {}
void OvraAppBase::PostInitHook() {}
void OvraAppBase::ShutdownHook() {}
void OvraAppBase::AfterMainLoopHook() {}
void OvraAppBase::PreDDInterfaceInitHook() {}
void OvraAppBase::PostDDInterfaceInitHook() {}
void OvraAppBase::D3DTestFinished() {}

bool OvraAppBase::ChangeDirHook(const char*)
{
    // The default leaves the directory change to Init.
    return false;
}
} // namespace Ovra
