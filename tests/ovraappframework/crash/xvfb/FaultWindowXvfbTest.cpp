// A fault in the fault program on a virtual X server (run under xvfb-run by CTest), as on a
// new account: HOME an empty folder (no ~/.local), or one nothing can be made in, no
// OVRA_HOME, no XDG data folder. The hand-over reaches the real reporter, whose "Fatal
// Error!" window is mapped on top; "Close Now", clicked through the X server, ends it.
#include "tests/support/TempDir.h"
#include "tests/support/XScreen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
constexpr int GUARD_SECONDS = 90;

// "Close Now" in the middle, in the window's client area.
constexpr int CLOSE_NOW_X = 204 + 188 / 2;
constexpr int CLOSE_NOW_Y = 268 + 24 / 2;

class FaultWindowXvfbTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("OVRA_SMOKE_NO_XVFB") != nullptr)
            GTEST_SKIP()
                << "xvfb-run was not found; install xvfb and xauth (scripts/install-deps.sh) to run the "
                   "crash report window tests";
    }
};

bool IsPrivateFolder(const std::string& thePath)
{
    struct stat aStat;
    return lstat(thePath.c_str(), &aStat) == 0 && S_ISDIR(aStat.st_mode) && (aStat.st_mode & 077) == 0;
}
} // namespace

TEST_F(FaultWindowXvfbTest, TheReportWindowComesUpWithAFreshHome)
{
    struct Case
    {
        const char* mName;
        bool mHomeIsAFile;
        std::string mHandOverFolder; // below the test's folder
    };
    const Case CASES[] = {
        {"empty home", false, "home/.local/share"},
        {"home nothing can be made in", true, "runtime/ovra-crash-" + std::to_string(geteuid())},
    };
    // One connection for all cases, so the server never sees its last client leave between them.
    ovratest::XScreen aScreen;
    ASSERT_TRUE(aScreen.IsOpen());
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        const size_t aMadeBefore = aScreen.Made().size();
        ovratest::TempDir aDir;
        aDir.Write("work/.keep", "");
        aDir.Write("runtime/.keep", "");
        if (aCase.mHomeIsAFile)
            aDir.Write("home", "");
        else
            mkdir((aDir / "home").c_str(), 0700);
        const std::string aHome = aDir / "home";
        const std::string aRuntime = aDir / "runtime";
        pid_t aChild = fork();
        if (aChild == 0)
        {
            if (chdir((aDir / "work").c_str()) != 0)
                _exit(97);
            setenv("HOME", aHome.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", aRuntime.c_str(), 1);
            for (const char* aName : {"OVRA_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
                unsetenv(aName);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("OVRA_CRASH_HANDLER", "1", 1);
            int aNull = open("/dev/null", O_WRONLY);
            dup2(aNull, STDOUT_FILENO);
            execl(CRASH_FAULT_PROGRAM, CRASH_FAULT_PROGRAM, "null-write", "imagehelp",
                  "reporter=" CRASH_REPORTER_PROGRAM, static_cast<char*>(nullptr));
            _exit(98);
        }
        ASSERT_GT(aChild, 0);
        int aStatus = 0;
        bool hasEnded = false;
        ovratest::XScreen::Window aReport = 0;
        EXPECT_TRUE(aScreen.WaitUntil(
            [&]
            {
                aReport = aScreen.FindViewable([&](ovratest::XScreen::Window theWindow)
                                               { return aScreen.Title(theWindow) == "Fatal Error!"; });
                hasEnded = hasEnded || waitpid(aChild, &aStatus, WNOHANG) == aChild;
                return aReport != 0 || hasEnded;
            },
            GUARD_SECONDS));
        ASSERT_NE(aReport, 0u) << "no report window; the program ended: " << hasEnded;
        EXPECT_FALSE(aScreen.IsCovered(aReport));
        // The hand-over went where it could.
        EXPECT_TRUE(IsPrivateFolder(aDir / aCase.mHandOverFolder));

        const ovratest::XRect aRect = aScreen.Rect(aReport);
        EXPECT_TRUE(aScreen.ClickUntil(
            aReport, CLOSE_NOW_X, CLOSE_NOW_Y,
            [&] { return hasEnded = hasEnded || waitpid(aChild, &aStatus, WNOHANG) == aChild; },
            GUARD_SECONDS));
        // The report window was made once, not replaced after it showed.
        EXPECT_EQ(std::count_if(aScreen.Made().begin() + static_cast<std::ptrdiff_t>(aMadeBefore),
                                aScreen.Made().end(),
                                [&](const ovratest::XRect& theMade) {
                                    return theMade.mWidth == aRect.mWidth && theMade.mHeight == aRect.mHeight;
                                }),
                  1);
        if (!hasEnded)
        {
            kill(aChild, SIGKILL);
            waitpid(aChild, &aStatus, 0);
        }
        ASSERT_TRUE(WIFSIGNALED(aStatus)) << aStatus;
        EXPECT_EQ(WTERMSIG(aStatus), SIGSEGV);
        EXPECT_EQ(aDir.Read("work/crash.txt").rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u);
    }
}
