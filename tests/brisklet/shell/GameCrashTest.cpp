// The game program started with "-record -crash": it faults at once, reports and dies by the
// fault's signal, leaving "crash.txt" and a demo that reads back.
#include "brisklet/shell/GameApp.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(GameCrashTest, RecordAndCrashLeaveAReportAndADemo)
{
    ovratest::TempDir aWork;
    ovratest::TempDir aHome;
    pid_t aChild = fork();
    if (aChild == 0)
    {
        if (chdir(aWork.Path().c_str()) != 0)
            _exit(97);
        setenv("OVRA_HOME", aHome.Path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The crash handler, also where a sanitizer would catch the fault itself.
        setenv("OVRA_CRASH_HANDLER", "1", 1);
        int aNull = open("/dev/null", O_WRONLY);
        dup2(aNull, STDOUT_FILENO);
        dup2(aNull, STDERR_FILENO);
        execl(WOMBLY_PROGRAM, WOMBLY_PROGRAM, "-record", "-crash", static_cast<char*>(nullptr));
        _exit(98);
    }
    int aStatus = 0;
    ASSERT_EQ(waitpid(aChild, &aStatus, 0), aChild);
    ASSERT_TRUE(WIFSIGNALED(aStatus)) << aStatus;
    EXPECT_EQ(WTERMSIG(aStatus), SIGSEGV);

    std::string aReport = aWork.Read("crash.txt");
    EXPECT_EQ(aReport.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << aReport;
    EXPECT_NE(aReport.find("\r\nModule: " + fs::path(WOMBLY_PROGRAM).filename().string() + "\r\n"),
              std::string::npos)
        << aReport;
    EXPECT_NE(aReport.find("\r\nDDraw Ver: "), std::string::npos) << aReport;
    EXPECT_NE(aReport.find("\r\nProduct: Wombly\r\n"), std::string::npos) << aReport;

    std::vector<fs::path> aDemos;
    for (const auto& anEntry : fs::recursive_directory_iterator(aHome.Path()))
        if (anEntry.path().extension() == ".dmo")
            aDemos.push_back(anEntry.path());
    ASSERT_EQ(aDemos.size(), 1u);
    // Read as the game reads its demos, with its own version.
    Ovra::GameApp aReader;
    aReader.mDemoFilePath = aDemos[0].string();
    std::string anError;
    EXPECT_TRUE(aReader.ReadDemoFile(anError)) << anError;
    // Nothing happened between the two options but the crash's no-action command.
    Ovra::Buffer& aStream = aReader.mDemoBuffer;
    aStream.mReadBitPos = 0;
    ASSERT_GE(aStream.GetDataLenBits(), 10);
    EXPECT_EQ(aStream.ReadNumBits(4, false), 0);
    EXPECT_EQ(aStream.ReadNumBits(1, false), 0);
    EXPECT_EQ(aStream.ReadNumBits(5, false), Ovra::DEMO_NOOP);
}
