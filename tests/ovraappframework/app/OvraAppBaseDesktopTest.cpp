// Clipboard, links, product version and the crash texts of the application.
#include "TestApp.h"

#include "DemoStream.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/dsound/SoftMixer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Shell.h"
#include "platform/win32/VersionInfo.h"

#include <sys/stat.h>

#include <csignal>

#include <cstdlib>
#include <regex>
#include <string>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Puts a fake xdg-open first on PATH that appends each argument, bracketed, to a log file. Link
// opening is checked without a browser, and TearDown restores PATH.
class DesktopTest : public AppTest
{
protected:
    TempDir mBin;
    std::string mOldPath;

    void SetUp() override
    {
        AppTest::SetUp();
        mOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        chmod(mBin.Write("xdg-open", "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >> '" + (mBin / "log") + "'\n")
                  .c_str(),
              0755);
        setenv("PATH", (mBin.Path() + ":" + mOldPath).c_str(), 1);
    }
    void TearDown() override
    {
        // Openers still running are waited for before PATH is restored.
        platform::WaitForOpeners();
        setenv("PATH", mOldPath.c_str(), 1);
        AppTest::TearDown();
    }
    // Waits for openers to finish, then returns the log, or an empty string when no opener wrote
    // one.
    std::string OpenerLog()
    {
        platform::WaitForOpeners();
        struct stat aStat;
        return stat((mBin / "log").c_str(), &aStat) == 0 ? mBin.Read("log") : std::string();
    }
};

TEST_F(DesktopTest, OneLinkPendingStartsTheOpenerOnceAndANewOneReplacesIt)
{
    TestApp anApp;
    EXPECT_TRUE(anApp.OpenURL("http://a/", false));
    mClock.Advance(100);
    // A second request for the same pending link returns true without starting another opener or
    // restarting the timer, and its quit flag is not taken.
    EXPECT_TRUE(anApp.OpenURL("http://a/", true));
    EXPECT_FALSE(anApp.mQuitAfterURLOpen);
    EXPECT_EQ(anApp.mPendingURLTime, START_TICK);
    // One opener at a time keeps the log in order.
    platform::WaitForOpeners();
    // A different link replaces the pending one and restarts its timer at the current tick.
    EXPECT_TRUE(anApp.OpenURL("https://b/", false));
    EXPECT_EQ(anApp.mPendingURL, "https://b/");
    EXPECT_EQ(anApp.mPendingURLTime, START_TICK + 100);
    // Brackets show each link reached the opener as one argument.
    EXPECT_EQ(OpenerLog(), "[http://a/]\n[https://b/]\n");
}

TEST_F(DesktopTest, RefusedOrUnopenableLinksFailAndClearThePending)
{
    TestApp anApp;
    // A file link, a script link and a link with a line break are each refused before any opener
    // starts.
    for (const char* aURL : {"file:notes.txt", "javascript:alert(1)", "http://a/\nb"})
    {
        EXPECT_FALSE(anApp.OpenURL(aURL, true)) << aURL;
        EXPECT_FALSE(anApp.mURLOpenPending) << aURL;
    }
    EXPECT_EQ(OpenerLog(), "");
    // With PATH pointing at a missing directory the opener cannot start, so OpenURL fails and
    // nothing stays pending.
    setenv("PATH", (mBin / "none").c_str(), 1);
    EXPECT_FALSE(anApp.OpenURL("http://a/", false));
    EXPECT_FALSE(anApp.mURLOpenPending);
}

TEST_F(DesktopTest, TheOutcomeComesFromDeactivationOrTheTimer)
{
    struct Case
    {
        const char* mName;
        bool mActive;
        uint32_t mAfter;
        bool mPending;
        bool mShuttingDown;
    } kCases[] = {
        {"inactive after 8 s: opened, quits", false, 8100, false, true},
        {"inactive, too early", false, 7900, true, false},
        {"active after 12 s: failed, stays", true, 12100, false, false},
        {"active after 10 s: still waiting", true, 10000, true, false},
    };
    // Inactive at 8.1 s means opened, and shutdown starts because the link was opened with quit
    // set. Inactive at 7.9 s and active at 10 s keep it pending. Active at 12.1 s gives up without
    // quitting.
    for (const Case& aCase : kCases)
    {
        TestApp anApp;
        // The step timer is started at now, so the 100 ms steps below count from the link's
        // opening.
        anApp.mLastTimerTick = anApp.mTimerRunStartTick = GetTickCount();
        ASSERT_TRUE(anApp.OpenURL("http://a/", true));
        for (uint32_t aTime = 0; aTime < aCase.mAfter; aTime += 100)
        {
            mClock.Advance(100);
            anApp.HandleStepTimer();
        }
        anApp.mAppActive = aCase.mActive;
        // This last step sees the activity state set just before it.
        anApp.HandleStepTimer();
        EXPECT_EQ(anApp.mURLOpenPending, aCase.mPending) << aCase.mName;
        EXPECT_EQ(anApp.mShuttingDown, aCase.mShuttingDown) << aCase.mName;
        // Cleared at the end of each case, before the app goes away.
        anApp.mShuttingDown = false;
    }
}

TEST_F(DesktopTest, ClipboardRoundTripsAndPlaybackGivesTheRecordedText)
{
    TestApp anApp;
    StartRecording(anApp);
    // Recording keeps what GetClipboard returns, here a two-byte non-ASCII string.
    anApp.CopyToClipboard("\xE9\x80");
    EXPECT_EQ(platform::GetClipboardText(), std::optional<std::string>("\xE9\x80"));
    EXPECT_EQ(anApp.GetClipboard(), "\xE9\x80");

    PlayRecording(anApp);
    // In playback CopyToClipboard leaves the system clipboard alone, and GetClipboard returns the
    // recorded text whatever the live clipboard holds.
    platform::SetClipboardText("live");
    anApp.CopyToClipboard("ignored");
    EXPECT_EQ(platform::GetClipboardText(), std::optional<std::string>("live"));
    EXPECT_EQ(anApp.GetClipboard(), "\xE9\x80");
    anApp.mDemoPlaying = false;
}

TEST_F(DesktopTest, ProductVersionByTheVersionTable)
{
    // Fake version resources keyed by file path and string-table path.
    platform::SetVersionResource("/x/e4.exe", {{"\\StringFileInfo\\040904E4\\ProductVersion", "4.4"}});
    platform::SetVersionResource("/x/both.exe", {{"\\StringFileInfo\\040904E4\\ProductVersion", "4.4"},
                                                 {"\\StringFileInfo\\040904B0\\ProductVersion", "0.B"}});
    platform::SetVersionResource("/x/other.exe", {{"\\StringFileInfo\\040704B0\\ProductVersion", "7"}});
    TestApp anApp;
    struct Case
    {
        std::string mPath;
        std::string mVersion;
    } kCases[] = {
        {platform::GetProgramPath().substr(0, 255), "1.0.0"},
        {"ddraw.dll", "7.0.0"},
        {"/x/e4.exe", "4.4"},
        {"/x/both.exe", "0.B"},
        {"/x/other.exe", ""},
        {"/x/unknown.exe", ""},
    };
    // When both tables exist the 040904B0 one wins. A file with only another table, or with no
    // resource, gives an empty version.
    for (const Case& aCase : kCases)
        EXPECT_EQ(anApp.GetProductVersion(aCase.mPath), aCase.mVersion) << aCase.mPath;
}

TEST_F(DesktopTest, WithoutTheVersionModuleTheVersionIsEmpty)
{
    // With version.dll unregistered the lookup at startup fails and mProductVersion stays empty.
    platform::UnregisterModule("version.dll");
    TestApp anApp;
    EXPECT_EQ(anApp.mProductVersion, "");
}

// Sets the system's saver settings per case. TearDown restores the defaults and clears the global
// rest flag so later tests start from a known state.
class ScreenSaverWatchTest : public DesktopTest
{
protected:
    void SetSaver(bool isEnabled, UINT theSeconds, bool isRunning)
    {
        platform::ScreenSaverSettings aSettings;
        aSettings.mEnabled = isEnabled;
        aSettings.mTimeoutSeconds = theSeconds;
        aSettings.mRunning = isRunning;
        platform::SetScreenSaverSettings(aSettings);
    }
    void TearDown() override
    {
        platform::SetScreenSaverSettings(platform::ScreenSaverSettings());
        gScreenSaverRunning = false;
        DesktopTest::TearDown();
    }
};

TEST_F(ScreenSaverWatchTest, TheGameRestsOnceIdleForTheTimeOutLessTwoSecondsAtLeastOne)
{
    struct Case
    {
        bool mEnabled;
        UINT mSeconds;
        uint32_t mRestsAfter; // 0: never
    } kCases[] = {{true, 60, 58000}, {true, 3, 1000}, {true, 2, 1000}, {true, 1, 1000}, {false, 60, 0}};
    // The limit is the timeout less two seconds, raised to at least one second. So 60 s gives
    // 58,000 ms, 3 s gives 1,000 ms, and 2 s and 1 s, which would give 0 or less, also give 1,000
    // ms. A disabled saver does not rest even at 600,000 ms.
    for (const Case& aCase : kCases)
    {
        SetSaver(aCase.mEnabled, aCase.mSeconds, false);
        TestApp anApp;
        gScreenSaverRunning = false;
        platform::SetLastInputTick(START_TICK);
        uint32_t aLimit = aCase.mRestsAfter ? aCase.mRestsAfter : 600000;
        // Idle time runs from the last input tick, and the rest starts only once it exceeds the
        // limit: at exactly the limit nothing happens, and one tick later it rests.
        anApp.CheckScreenSaverTimeout(START_TICK + aLimit);
        EXPECT_FALSE(gScreenSaverRunning) << aCase.mSeconds;
        anApp.CheckScreenSaverTimeout(START_TICK + aLimit + 1);
        EXPECT_EQ(gScreenSaverRunning, aCase.mRestsAfter != 0) << aCase.mSeconds;
    }
}

TEST_F(ScreenSaverWatchTest, InputAfterTheSaverHasGoneRepaintsEverything)
{
    SetSaver(true, 60, false);
    TestApp anApp;
    Widget aWidget;
    anApp.mWidgetManager->AddWidget(&aWidget);
    platform::SetLastInputTick(START_TICK);
    // 58,001 ms idle passes the 58,000 ms limit for a 60 s timeout.
    anApp.CheckScreenSaverTimeout(START_TICK + 58001);
    ASSERT_TRUE(gScreenSaverRunning);

    // The system's saver runs: new input alone does not end the rest.
    SetSaver(true, 60, true);
    platform::SetLastInputTick(START_TICK + 70000);
    aWidget.mDirty = false;
    anApp.CheckScreenSaverTimeout(START_TICK + 70500);
    EXPECT_TRUE(gScreenSaverRunning);
    // Input dated after now counts as now.
    SetSaver(true, 60, false);
    platform::SetLastInputTick(START_TICK + 90000);
    // The input tick of 90,000 is later than now at 71,000, so it is taken as 71,000. The rest
    // ends and every widget is marked dirty.
    anApp.CheckScreenSaverTimeout(START_TICK + 71000);
    EXPECT_FALSE(gScreenSaverRunning);
    EXPECT_EQ(anApp.mLastUserInputTick, START_TICK + 71000);
    EXPECT_TRUE(aWidget.mDirty);
    anApp.mWidgetManager->RemoveWidget(&aWidget);
}

TEST_F(ScreenSaverWatchTest, NotWatchedAsAScreenSaverOrInFullScreen)
{
    SetSaver(true, 60, false);
    for (int aCase = 0; aCase < 2; ++aCase)
    {
        TestApp anApp;
        // Case 0 runs as a screen saver in a window, case 1 as a normal app in full screen;
        // neither starts the rest.
        anApp.mIsScreenSaver = aCase == 0;
        anApp.mCurrentlyWindowed = aCase != 0 ? false : true;
        platform::SetLastInputTick(START_TICK);
        anApp.CheckScreenSaverTimeout(START_TICK + 100000);
        EXPECT_FALSE(gScreenSaverRunning) << aCase;
    }
}

// Reaches the app through the global pointer from inside a signal handler.
void HideAndMuteOnSignal(int)
{
    gOvraAppBase->HideAndMute();
}

TEST_F(DesktopTest, HideAndMuteInASignalHandlerMutesAtOnceAndTheLoopHides)
{
    TestApp anApp;
    anApp.mMusicVolume = 0.5;
    struct sigaction anAction = {};
    struct sigaction anOld = {};
    anAction.sa_handler = &HideAndMuteOnSignal;
    // The old handler is saved and put back right after raise.
    sigaction(SIGUSR1, &anAction, &anOld);
    raise(SIGUSR1);
    sigaction(SIGUSR1, &anOld, nullptr);
    // Muting happens in the handler itself. Hiding waits for the next LoopStep, which also sets
    // the music volume to zero.
    EXPECT_TRUE(platform::AreMixersSilenced());
    EXPECT_FALSE(anApp.mWindowHidden);
    anApp.LoopStep(nullptr);
    EXPECT_TRUE(anApp.mWindowHidden);
    EXPECT_EQ(anApp.mMusicVolume, 0.0);
    // Mixer silence lives in the platform layer, not the app, so it is lifted here.
    platform::SetMixersSilenced(false);
}

TEST_F(DesktopTest, CrashReportInfoIsFiveLines)
{
    TestApp anApp;
    anApp.mProductName = "Shop";
    anApp.mWindowed = true;
    anApp.mPrimaryThreadId = 0x1a2b;
    // 3,725 s and 999 ms make 1 h 2 min 5 s, with the milliseconds dropped. The thread id prints
    // as uppercase hex with no prefix.
    mClock.Advance(3725 * 1000 + 999);
    EXPECT_EQ(anApp.GetCrashReportInfo(), "Product: Shop\r\nVersion: 1.0.0\r\nTime Loaded: 01:02:05\r\n"
                                          "Fullscreen: No\r\nPrimary ThreadId: 1A2B\r\n");
    anApp.mWindowed = false;
    // Hours are not wrapped at 24: another 100 h gives 101:02:05.
    mClock.Advance(100u * 3600 * 1000);
    EXPECT_NE(anApp.GetCrashReportInfo().find("Time Loaded: 101:02:05\r\nFullscreen: Yes\r\n"),
              std::string::npos);
}

TEST_F(DesktopTest, ScreenSaverErrorsStartTheLogAfreshThenAppend)
{
    TempDir aDir(true);
    aDir.Write("ScrError.txt", "from an earlier run\n");
    TestApp anApp;
    // The first error replaces what an earlier run left, and the second is appended. Each line is
    // the message, a clock time and the tick count.
    anApp.LogScreenSaverError("first");
    anApp.LogScreenSaverError("second");
    std::string aTick = std::to_string(START_TICK);
    EXPECT_TRUE(std::regex_match(aDir.Read("ScrError.txt"),
                                 std::regex("first [0-2][0-9]:[0-5][0-9]:[0-6][0-9] " + aTick +
                                            "\nsecond [0-2][0-9]:[0-5][0-9]:[0-6][0-9] " + aTick + "\n")))
        << aDir.Read("ScrError.txt");
}
} // namespace
