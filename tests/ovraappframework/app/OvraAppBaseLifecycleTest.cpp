/*
 * Tests of the application's life from construction to shutdown, run through TestApp, whose hooks
 * record their names in mCalls so that order can be checked. Each test builds an application on
 * the fixture's fake clock and message-box recorder. Many also work inside a TempDir that becomes
 * the working directory, with mKeepWorkingDir set so Init's directory change leaves it there. Init
 * is the usual entry point; Start runs the main loop until TestApp's update limit shuts it down;
 * Shutdown, Process and PresentFrame are called directly to reach their side paths. An exit shows
 * up as the ExitCalled exception, which carries the exit code.
 */
#include "TestApp.h"

#include "ovraappframework/crash/CrashReporter.h"
#include "ovraappframework/foundation/Common.h"
#include "platform/ddraw/NullPresenter.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <thread>

using namespace Ovra;
using namespace ovratest;

using AppLifecycleTest = AppTest;

// The inner scope lets the destructor run before the last two checks, which show the application
// removing itself as the global instance and as the image host.
TEST_F(AppLifecycleTest, ConstructorDefaults)
{
    {
        TestApp anApp;
        EXPECT_EQ(anApp.mStepMillis, 10);
        EXPECT_EQ(anApp.mMusicVolume, 0.85);
        EXPECT_EQ(anApp.mSfxVolume, 0.85);
        EXPECT_EQ(anApp.mWidth, 640);
        EXPECT_EQ(anApp.mHeight, 480);
        EXPECT_EQ(anApp.mTitle, "OvraApp");
        EXPECT_EQ(anApp.mProductName, "Product");
        EXPECT_EQ(anApp.mDemoFilePath, "ovraapp.dmo");
        EXPECT_EQ(anApp.mRefreshRate, 100);
        EXPECT_EQ(anApp.mMinVidMemory3D, 6);
        EXPECT_EQ(anApp.mRecommendedVidMemory3D, 14);
        EXPECT_TRUE(anApp.mHasPendingDraw);
        EXPECT_TRUE(anApp.mAutoStartLoadingThread);
        EXPECT_EQ(anApp.mStartTick, START_TICK);
        EXPECT_EQ(anApp.mLastDrawTick, START_TICK);
        EXPECT_EQ(anApp.mNextDrawTick, START_TICK);
        EXPECT_EQ(anApp.mProductVersion, "1.0.0");
        EXPECT_EQ(anApp.mChangeDirTo, GetFileDir(platform::GetProgramPath()));
        // The saturating-add table has 512 entries, so any sum of two bytes (at most 510) indexes
        // it directly. Entries 0 to 255 are the identity and every higher entry is 255; for
        // example, index 300 gives 255.
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(anApp.mSaturatingAddTable[i], i < 256 ? i : 255) << i;
        EXPECT_EQ(anApp.GetString("DIALOG_BUTTON_OK", ""), "OK");
        EXPECT_EQ(anApp.GetString("NEW_VERSION_TITLE", ""), "New Version");
        // Eight string properties exist before any file is read; two of them are checked above by
        // key.
        EXPECT_EQ(anApp.mStringProperties.size(), 8u);
        EXPECT_NE(anApp.mWidgetManager, nullptr);
        EXPECT_NE(anApp.mResourceManager, nullptr);
        EXPECT_NE(anApp.mDDrawDLL, nullptr);
        EXPECT_NE(anApp.mDSoundDLL, nullptr);
        // Construction alone registers the application in all three globals.
        EXPECT_EQ(gOvraAppBase, &anApp);
        EXPECT_EQ(gCrashReportApp, &anApp);
        EXPECT_EQ(GetImageHost(), static_cast<ImageHost*>(&anApp));
    }
    EXPECT_EQ(gOvraAppBase, nullptr);
    EXPECT_EQ(GetImageHost(), nullptr);
}

TEST_F(AppLifecycleTest, InitRunsItsStepsInOrder)
{
    TempDir aWork(true);
    TestApp anApp;
    anApp.mKeepWorkingDir = true;
    anApp.Init();
    // The recorded order shows the stored settings being read before the command line is parsed,
    // and the window being made only after the directory change and the window set-up hook.
    EXPECT_EQ(anApp.mCalls, (std::vector<std::string>{
                                "BeforeSettingsHook", "ReadFromRegistry", "ParseCommandLine", "ChangeDirHook",
                                "BeforeWindowSetupHook", "MakeWindow", "PostInitHook"}));
    EXPECT_TRUE(anApp.mInitialized);
    EXPECT_EQ(anApp.mPrimaryThreadId, GetCurrentThreadId());
    // The working directory stays where ChangeDirHook said to keep it.
    EXPECT_EQ(RemoveTrailingSlash(GetCurrentDir()), aWork.Path());
    // Seeded after the directory change, before the window set-up; the game-side generator too.
    EXPECT_EQ(anApp.mSeedAtChangeDir, 0u);
    EXPECT_EQ(anApp.mSeedAtWindowSetup, START_TICK);
    // The next CrtRand value follows the C runtime's linear step from seed START_TICK: state times
    // 214013 plus 2531011, then bits 16 to 30. A match proves the process-wide generator was
    // seeded with that tick.
    uint32_t aState = START_TICK * 214013u + 2531011u;
    EXPECT_EQ(platform::CrtRand(), static_cast<int>((aState >> 16) & 0x7FFF));
    EXPECT_NE(anApp.mNotifyGameMessage, 0u);
    EXPECT_NE(anApp.mMutex, nullptr);
    EXPECT_NE(anApp.mSoundManager, nullptr);
    EXPECT_NE(anApp.mMusicInterface, nullptr);
}

TEST_F(AppLifecycleTest, ParsedCommandLineIsNotParsedAgainAndTheDirectoryChanges)
{
    TempDir aWork(true);
    TestApp anApp;
    anApp.mCmdLineParsed = true;
    // With mKeepWorkingDir left off, Init moves to mChangeDirTo, which is set here to the
    // fixture's home directory.
    anApp.mChangeDirTo = mHome.Path();
    anApp.Init();
    // A command line already marked as parsed is not parsed a second time.
    EXPECT_EQ(std::count(anApp.mCalls.begin(), anApp.mCalls.end(), "ParseCommandLine"), 0);
    EXPECT_EQ(RemoveTrailingSlash(GetCurrentDir()), mHome.Path());
}

TEST_F(AppLifecycleTest, AppDataFolderKeepsAnEmptyCompanySegmentAndPrefixesRelativeDemoPaths)
{
    struct Case
    {
        std::string mDemoPath;
        bool mPrefixed;
    };
    // A bare name, with or without an extension, gets the data folder put in front. A drive path,
    // a parent-relative path and a slash-rooted path stay as given.
    const Case aCases[] = {
        {"ovraapp.dmo", true}, {"C:\\demos\\a.dmo", false}, {"..\\a.dmo", false}, {"/tmp/a.dmo", false},
        {"a", true},
    };
    for (const Case& aCase : aCases)
    {
        TempDir aWork(true);
        TestApp anApp;
        anApp.mKeepWorkingDir = true;
        anApp.mDemoFilePath = aCase.mDemoPath;
        anApp.Init();
        // The doubled slash is the empty company segment; it is kept in the path rather than
        // collapsed.
        std::string aFolder = mHome.Path() + "/data//Product/";
        EXPECT_EQ(GetAppDataFolder(), aFolder);
        EXPECT_EQ(anApp.mDemoFilePath, aCase.mPrefixed ? aFolder + aCase.mDemoPath : aCase.mDemoPath);
    }
}

TEST_F(AppLifecycleTest, MissingDirectXShowsTheBoxAndExitsWithFailure)
{
    for (const char* aModule : {"dsound.dll", "ddraw.dll"})
    {
        // With either module gone, Init stops before any hook runs: one error box, then exit code
        // 1.
        platform::UnregisterModule(aModule);
        TestApp anApp;
        // Boxes from the previous pass are cleared, so the count covers only this module.
        mBoxes.Clear();
        mBoxes.Answer(IDOK);
        try
        {
            anApp.Init();
            ADD_FAILURE() << "Init went on without " << aModule;
        }
        catch (const ExitCalled& anExit)
        {
            EXPECT_EQ(anExit.mCode, 1);
        }
        ASSERT_EQ(mBoxes.Boxes().size(), 1u);
        EXPECT_EQ(mBoxes.Boxes()[0].mCaption, "You need DirectX");
        EXPECT_EQ(mBoxes.Boxes()[0].mType, static_cast<UINT>(MB_ICONERROR));
        EXPECT_TRUE(anApp.mCalls.empty());
        // Both modules are registered again, so the next pass is missing only its own module.
        platform::RegisterDDrawModule();
        platform::RegisterDSoundModule();
    }
}

TEST_F(AppLifecycleTest, AnUnreadableDemoEndsWithTheFatalBoxAndFailure)
{
    TempDir aWork(true);
    TestApp anApp;
    anApp.mKeepWorkingDir = true;
    anApp.mDemoPlaying = true;
    mBoxes.Answer(IDOK);
    // The inner catch checks the code and rethrows, so EXPECT_THROW still sees the exit.
    EXPECT_THROW(
        {
            try
            {
                anApp.Init();
            }
            catch (const ExitCalled& anExit)
            {
                EXPECT_EQ(anExit.mCode, 1);
                throw;
            }
        },
        ExitCalled);
    // Demo play is off after the failure. The box names the demo path as it stands after Init has
    // run.
    EXPECT_FALSE(anApp.mDemoPlaying);
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(mBoxes.Boxes()[0].mCaption, "FATAL ERROR");
    EXPECT_EQ(mBoxes.Boxes()[0].mText, "Demo file not found: " + anApp.mDemoFilePath);
}

TEST_F(AppLifecycleTest, AScreenAsLargeAsTheDesktopGoesFullScreen)
{
    // The null presenter lets the test set the desktop size that Init compares the requested
    // screen with.
    platform::SetPresenterDriver("null");
    HWND aWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
    auto* aPresenter = static_cast<platform::NullPresenter*>(platform::OpenPresenter(aWindow, nullptr));
    ASSERT_NE(aPresenter, nullptr);
    aPresenter->SetDesktopSize(800, 600);
    {
        TempDir aWork(true);
        TestApp anApp;
        anApp.mKeepWorkingDir = true;
        // A screen exactly as large as the desktop turns a windowed request into forced full
        // screen; one pixel smaller in each direction stays in a window.
        anApp.mWidth = 800;
        anApp.mHeight = 600;
        anApp.mWindowed = true;
        anApp.Init();
        EXPECT_FALSE(anApp.mWindowed);
        EXPECT_TRUE(anApp.mForceFullscreen);
    }
    {
        TempDir aWork(true);
        TestApp anApp;
        anApp.mKeepWorkingDir = true;
        anApp.mWidth = 799;
        anApp.mHeight = 599;
        anApp.mWindowed = true;
        anApp.Init();
        EXPECT_TRUE(anApp.mWindowed);
        EXPECT_FALSE(anApp.mForceFullscreen);
    }
    // The presenter and its driver are released, so later code sees the desktop size used without
    // a presenter.
    platform::ClosePresenter(aWindow);
    platform::ClearPresenterDriver();
}

TEST_F(AppLifecycleTest, AfterShutdownInitAndStartReturnAtOnceAndShutdownRunsOnce)
{
    TestApp anApp;
    anApp.Shutdown();
    // The second Shutdown adds no hook call, and Init and Start afterwards return without hooks,
    // initialisation or a loading thread.
    anApp.Shutdown();
    EXPECT_EQ(anApp.mCalls, std::vector<std::string>{"ShutdownHook"});
    EXPECT_TRUE(anApp.mShuttingDown);
    EXPECT_TRUE(anApp.mExitToTop);
    anApp.Init();
    anApp.Start();
    EXPECT_EQ(anApp.mCalls, std::vector<std::string>{"ShutdownHook"});
    EXPECT_FALSE(anApp.mInitialized);
    EXPECT_FALSE(anApp.mLoadingThreadStarted);
}

TEST_F(AppLifecycleTest, ShutdownFromAnotherThreadIsCarriedOutByTheNextProcess)
{
    TempDir aWork(true);
    TestApp anApp;
    anApp.mKeepWorkingDir = true;
    anApp.Init();
    anApp.mCalls.clear();
    // Called off the primary thread, Shutdown only sets mShutdownRequested. The real shutdown,
    // with its hook, waits for the next Process on the thread that ran Init.
    std::thread([&anApp] { anApp.Shutdown(); }).join();
    EXPECT_TRUE(anApp.mShutdownRequested);
    EXPECT_FALSE(anApp.mShuttingDown);
    EXPECT_TRUE(anApp.mCalls.empty());
    anApp.Process(true);
    EXPECT_TRUE(anApp.mShuttingDown);
    EXPECT_EQ(anApp.mCalls, std::vector<std::string>{"ShutdownHook"});
}

TEST_F(AppLifecycleTest, StartRunsTheLoopAndWritesTheStatistics)
{
    // With no present time the FPS line is left out. With 4 ms it is draw count times 1000 over
    // draw time plus blit time; for example, 3 draws with 0 draw time and 4 blit time give 750.
    for (uint32_t aPresentMillis : {0u, 4u})
    {
        std::string anOutput;
        // The sink collects everything Start writes so the statistics lines can be searched. The
        // previous sink goes back once the application is gone.
        platform::DebugSink aPrevious =
            platform::SetDebugOutputSink([&](const char* theText) { anOutput += theText; });
        {
            TempDir aWork(true);
            TestApp anApp;
            anApp.mKeepWorkingDir = true;
            anApp.mPresentMillis = aPresentMillis;
            anApp.mShutdownAfterUpdates = 250; // 2.5 s: an undirty screen still presents once a second
            anApp.Init();
            anApp.mCalls.clear();
            anApp.Start();
            EXPECT_EQ(anApp.mUpdateCount, 250);
            EXPECT_TRUE(anApp.mLoadingThreadStarted);
            EXPECT_TRUE(anApp.mLoadingThreadCompleted); // Start waited for it
            EXPECT_FALSE(anApp.mRunning);
            // Shutdown's hook runs inside the loop, before the after-loop hook.
            EXPECT_EQ(anApp.mCalls, (std::vector<std::string>{"ShutdownHook", "AfterMainLoopHook"}));
            EXPECT_NE(anOutput.find("Update Count  = 250\r\n"), std::string::npos) << anOutput;
            EXPECT_NE(anOutput.find("Seconds       = "), std::string::npos);
            EXPECT_NE(anOutput.find("Sleep Count   = "), std::string::npos);
            EXPECT_NE(anOutput.find("Draw Count    = "), std::string::npos);
            EXPECT_NE(anOutput.find("Draw Time     = 0\r\n"), std::string::npos);
            EXPECT_NE(anOutput.find("Resource Loading Time: "), std::string::npos);
            if (aPresentMillis == 0)
            {
                EXPECT_EQ(anOutput.find("Avg FPS"), std::string::npos);
            }
            else
            {
                ASSERT_EQ(anApp.mScreenBltTime, 4);
                char anExpected[64];
                snprintf(anExpected, sizeof(anExpected), "Avg FPS       = %d\r\n",
                         anApp.mDrawCount * 1000 / (anApp.mDrawTime + anApp.mScreenBltTime));
                EXPECT_NE(anOutput.find(anExpected), std::string::npos) << anOutput;
            }
        }
        platform::SetDebugOutputSink(aPrevious);
    }
}

TEST_F(AppLifecycleTest, FailedPresentOfAWindowLargerThanTheDesktop)
{
    for (bool aForceWindowed : {true, false})
    {
        TestApp anApp;
        anApp.mInterceptPresent = false;
        anApp.mWindowed = true;
        anApp.mWidth = 1024; // the desktop without a presenter is 1024 x 768
        anApp.mForceWindowed = aForceWindowed;
        mBoxes.Clear();
        // With mForceWindowed set the application has no full-screen fall-back, so it shows the
        // colour-depth box and shuts down. Without it, it forces full screen and switches mode
        // once, showing no box.
        if (aForceWindowed)
            mBoxes.Answer(IDOK);
        anApp.PresentFrame(nullptr);
        EXPECT_TRUE(anApp.mLastPresentFailed);
        if (aForceWindowed)
        {
            ASSERT_EQ(mBoxes.Boxes().size(), 1u);
            EXPECT_EQ(mBoxes.Boxes()[0].mText, "Please set your desktop color depth to 16 bit.");
            EXPECT_TRUE(anApp.mShuttingDown);
        }
        else
        {
            EXPECT_TRUE(mBoxes.Boxes().empty());
            EXPECT_TRUE(anApp.mForceFullscreen);
            EXPECT_EQ(anApp.mCalls, std::vector<std::string>{"SwitchScreenMode(false)"});
        }
    }
}

TEST_F(AppLifecycleTest, RecoveryOfAnInactiveWindowAtMostOnceASecondAndNeverMinimised)
{
    TestApp anApp;
    anApp.mInterceptPresent = false;
    anApp.mAppActive = false;
    anApp.PresentFrame(nullptr);
    // The first inactive present records an attempt at the start tick. Exactly 1000 ms later is
    // still too soon; at 1001 ms a new attempt is recorded, so the gap must exceed a full second.
    uint32_t aFirst = anApp.mLastRecoveryAttemptTick;
    EXPECT_EQ(aFirst, START_TICK);
    mClock.Advance(1000);
    anApp.PresentFrame(nullptr);
    EXPECT_EQ(anApp.mLastRecoveryAttemptTick, aFirst);
    mClock.Advance(1);
    anApp.PresentFrame(nullptr);
    EXPECT_EQ(anApp.mLastRecoveryAttemptTick, START_TICK + 1001);

    // An active window that is minimised makes no recovery attempt, however long it waits.
    anApp.mAppActive = true;
    anApp.mWindowMinimized = true;
    mClock.Advance(5000);
    anApp.PresentFrame(nullptr);
    EXPECT_EQ(anApp.mLastRecoveryAttemptTick, START_TICK + 1001);
}
