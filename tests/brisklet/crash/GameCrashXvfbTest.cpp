// The real game full screen on a virtual X server (run under xvfb-run by CTest) takes a
// SIGSEGV on its main thread: the report window must be seen. The game's loop never comes
// back to hide its window, so the reporter withdraws it; the X screen is read back through
// Xlib, and "Close Now" is clicked through the X server.
#include "tests/support/TempDir.h"
#include "tests/support/XScreen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr int GUARD_SECONDS = 240;

constexpr int CLOSE_NOW_X = 204 + 188 / 2;
constexpr int CLOSE_NOW_Y = 268 + 24 / 2;
} // namespace

TEST(GameCrashXvfbTest, FullScreenGameFaultsAndTheReportIsSeen)
{
    if (std::getenv("OVRA_SMOKE_NO_XVFB") != nullptr)
        GTEST_SKIP() << "xvfb-run was not found; install xvfb and xauth (scripts/install-deps.sh) to run the "
                        "game crash window test";
    ovratest::XScreen aScreen;
    ASSERT_TRUE(aScreen.IsOpen());
    ovratest::TempDir aDir;
    // A copy of the sample data to run in, where the crash file is written.
    std::filesystem::copy(OVRA_SAMPLE_DATA, aDir / "work", std::filesystem::copy_options::recursive);
    aDir.Write("ovra/.keep", "");
    const std::string anOvraHome = aDir / "ovra";
    const std::string aChangeDir = "-changedir=" + (aDir / "work");
    pid_t aChild = fork();
    if (aChild == 0)
    {
        if (chdir((aDir / "work").c_str()) != 0)
            _exit(97);
        // A fresh home: the game starts full screen.
        setenv("OVRA_HOME", anOvraHome.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("OVRA_CRASH_HANDLER", "1", 1);
        int aNull = open("/dev/null", O_WRONLY);
        dup2(aNull, STDOUT_FILENO);
        execl(WOMBLY_PROGRAM, WOMBLY_PROGRAM, aChangeDir.c_str(), static_cast<char*>(nullptr));
        _exit(98);
    }
    ASSERT_GT(aChild, 0);
    int aStatus = 0;
    bool hasEnded = false;
    auto Ended = [&] { return hasEnded = hasEnded || waitpid(aChild, &aStatus, WNOHANG) == aChild; };

    ovratest::XScreen::Window aGame = 0;
    EXPECT_TRUE(aScreen.WaitUntil(
        [&]
        {
            aGame = aScreen.FindViewable([&](ovratest::XScreen::Window theWindow)
                                         { return aScreen.Pid(theWindow) == aChild; });
            return aGame != 0 || Ended();
        },
        GUARD_SECONDS));
    ASSERT_NE(aGame, 0u) << "the game showed no window; it ended: " << hasEnded;
    // The report's place lies inside the game's window: left there, it would be in the way.
    EXPECT_TRUE(aScreen.Rect(aGame).Overlaps({64, 64, 400, 300}));

    // The main thread's id is the process id.
    ASSERT_EQ(syscall(SYS_tgkill, aChild, aChild, SIGSEGV), 0);
    ovratest::XScreen::Window aReport = 0;
    EXPECT_TRUE(aScreen.WaitUntil(
        [&]
        {
            aReport = aScreen.FindViewable([&](ovratest::XScreen::Window theWindow)
                                           { return aScreen.Title(theWindow) == "Fatal Error!"; });
            return (aReport != 0 && !aScreen.IsShown(aGame)) || Ended();
        },
        GUARD_SECONDS));
    ASSERT_NE(aReport, 0u) << "no report window; the game ended: " << hasEnded;
    EXPECT_FALSE(aScreen.IsShown(aGame));
    EXPECT_FALSE(aScreen.IsCovered(aReport));

    const ovratest::XRect aRect = aScreen.Rect(aReport);
    EXPECT_TRUE(aScreen.ClickUntil(aReport, CLOSE_NOW_X, CLOSE_NOW_Y, Ended, GUARD_SECONDS));
    // The report window was made once: one replaced after it showed would vanish and come back
    // (and clicks aimed at the first would miss).
    EXPECT_EQ(std::count_if(aScreen.Made().begin(), aScreen.Made().end(),
                            [&](const ovratest::XRect& theMade)
                            { return theMade.mWidth == aRect.mWidth && theMade.mHeight == aRect.mHeight; }),
              1);
    if (!hasEnded)
    {
        kill(aChild, SIGKILL);
        waitpid(aChild, &aStatus, 0);
    }
    ASSERT_TRUE(WIFSIGNALED(aStatus)) << aStatus;
    EXPECT_EQ(WTERMSIG(aStatus), SIGSEGV);
    const std::string aCrash = aDir.Read("work/crash.txt");
    EXPECT_EQ(aCrash.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << aCrash;
    EXPECT_NE(aCrash.find("\r\nFullscreen: Yes\r\n"), std::string::npos) << aCrash;
}
