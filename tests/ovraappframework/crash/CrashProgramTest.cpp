#include "ovraappframework/app/DemoCommands.h"
#include "ovraappframework/crash/CrashHandOver.h"
#include "ovraappframework/foundation/Buffer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

namespace
{
struct CrashRun
{
    int mStatus = 0;
    std::string mReport;
    std::string mThread;
    std::string mStderr;
    std::string mHandOver; // the test reporter's copy
    std::string mDemo;     // "recorded.dmo"
};

enum class Reporter
{
    NONE,
    // Keeps a copy of the hand-over and answers "closed".
    TEST,
    REAL,
};

// Runs the fault program in a fresh folder and waits for it to end; theExtra are further
// arguments. SDL gets its dummy driver.
CrashRun RunFault(const std::string& theFault, bool withImageHelp,
                  const std::vector<std::string>& theExtra = {}, Reporter theReporter = Reporter::NONE)
{
    ovratest::TempDir aDir;
    std::vector<std::string> anArgs = {CRASH_FAULT_PROGRAM, theFault, withImageHelp ? "imagehelp" : "plain"};
    anArgs.insert(anArgs.end(), theExtra.begin(), theExtra.end());
    if (theReporter == Reporter::TEST)
    {
        std::string aScript =
            aDir.Write("reporter.sh", "#!/bin/sh\ncp \"$1\" '" + aDir.Path() + "/copy'\nexit 0\n");
        chmod(aScript.c_str(), 0700);
        anArgs.push_back("reporter=" + aScript);
    }
    else if (theReporter == Reporter::REAL)
        anArgs.push_back(std::string("reporter=") + CRASH_REPORTER_PROGRAM);
    std::vector<char*> anArgv;
    for (std::string& anArg : anArgs)
        anArgv.push_back(anArg.data());
    anArgv.push_back(nullptr);
    const std::string anErrPath = aDir / "stderr.txt";
    pid_t aChild = fork();
    if (aChild == 0)
    {
        if (chdir(aDir.Path().c_str()) != 0)
            _exit(97);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        int aNull = open("/dev/null", O_WRONLY);
        int anErr = open(anErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(aNull, STDOUT_FILENO);
        dup2(anErr, STDERR_FILENO);
        execv(CRASH_FAULT_PROGRAM, anArgv.data());
        _exit(98);
    }
    CrashRun aRun;
    EXPECT_EQ(waitpid(aChild, &aRun.mStatus, 0), aChild);
    aRun.mReport = aDir.Read("crash.txt");
    aRun.mThread = aDir.Read("thread.txt");
    aRun.mStderr = aDir.Read("stderr.txt");
    aRun.mHandOver = aDir.Read("copy");
    aRun.mDemo = aDir.Read("recorded.dmo");
    return aRun;
}

bool Matches(const std::string& theText, const std::string& thePattern)
{
    return std::regex_search(theText, std::regex(thePattern));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif
} // namespace

TEST(CrashProgramTest, FaultsReportAndDieByTheirSignal)
{
    struct Case
    {
        const char* mFault;
        int mSignal;
        const char* mFirstLine;
        const char* mModule;
        const char* mFunction;
    };
    const Case CASES[] = {
        {"null-write", SIGSEGV, "Exception: Access Violation \\(code 0xc0000005\\)", "crash_fault_program",
         "FaultByNullWrite\\(unsigned long\\)"},
        {"divide", SIGFPE, "Exception: Integer Divide by Zero \\(code 0xc0000094\\)", "crash_fault_program",
         "FaultByDivide\\(int\\)"},
        {"trap", SIGILL, "Exception: Illegal Instruction \\(code 0xc000001d\\)", "crash_fault_program",
         "FaultByTrap\\(\\)"},
        {"breakpoint", SIGTRAP, "Exception: Breakpoint \\(code 0x80000003\\)", "crash_fault_program",
         "FaultByBreakpoint\\(\\)"},
        {"abort", SIGABRT, "Unknown exception: \\(code 0x40000015\\)", "libc\\.so\\.6", "FaultByAbort\\(\\)"},
        {"recursion", SIGSEGV, "Exception: Stack Overflow \\(code 0xc00000fd\\)", "crash_fault_program",
         "FaultByRecursion\\(int\\)"},
        // A second thread's fault names that thread.
        {"thread", SIGSEGV, "Exception: Access Violation \\(code 0xc0000005\\)", "crash_fault_program",
         "FaultByNullWrite\\(unsigned long\\)"},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mFault);
        if (ADDRESS_SANITIZER && std::string(aCase.mFault) == "recursion")
        {
            // The sanitizer's larger frames and its own stack checks change where and how
            // the overflow faults.
            continue;
        }
        CrashRun aRun = RunFault(aCase.mFault, true);
        ASSERT_TRUE(WIFSIGNALED(aRun.mStatus)) << aRun.mStatus;
        EXPECT_EQ(WTERMSIG(aRun.mStatus), aCase.mSignal);
        ASSERT_FALSE(aRun.mThread.empty());
        const std::string& r = aRun.mReport;
        EXPECT_TRUE(Matches(r, std::string("^") + aCase.mFirstLine + " at address [0-9A-F]{8,} in thread " +
                                   aRun.mThread + "\r\n"))
            << r;
        EXPECT_TRUE(Matches(r, std::string("\r\nModule: ") + aCase.mModule + "\r\n")) << r;
        EXPECT_TRUE(Matches(r, "\r\nLogical Address: [0-9A-F]{4}:[0-9A-F]{8,}\r\n\r\n")) << r;
        // The walk names the faulting function: frame, counter, name+displacement, then its words.
        EXPECT_TRUE(Matches(r, std::string("\r\n[0-9A-F]{8,} [0-9A-F]{8,} ") + aCase.mFunction +
                                   "\\+[0-9A-F]+\r\nParams: ([0-9A-F]{16} ){3}[0-9A-F]{16}\r\n\r\n"))
            << r;
        EXPECT_TRUE(Matches(r, "\r\nRIP:[0-9A-F]{16} RSP:[0-9A-F]{16}  RBP:[0-9A-F]{16}\r\n")) << r;
        EXPECT_TRUE(Matches(r, "\r\nCS:[0-9A-F]{4} GS:[0-9A-F]{4} FS:[0-9A-F]{4}\r\nFlags:[0-9A-F]{16}\r\n"))
            << r;
        // No application: the report ends with the system line.
        EXPECT_TRUE(Matches(r, "\r\n\r\nOS Ver: Linux [^\r\n]+\r\n\r\n$")) << r;
    }
}

TEST(CrashProgramTest, WithoutTheSymbolHelperTheFramePointerChain)
{
    CrashRun aRun = RunFault("null-write", false);
    ASSERT_TRUE(WIFSIGNALED(aRun.mStatus));
    EXPECT_EQ(WTERMSIG(aRun.mStatus), SIGSEGV);
    const std::string& r = aRun.mReport;
    EXPECT_TRUE(Matches(r, "^Exception: Access Violation \\(code 0xc0000005\\) at address ")) << r;
    // Two frames of ours at least (the faulting function and main), each on one line.
    EXPECT_TRUE(Matches(
        r, "\r\n\r\n([0-9A-F]{8,}  [0-9A-F]{8,}  [0-9A-F]{4}:[0-9A-F]{8,} crash_fault_program\r\n){2}"))
        << r;
    EXPECT_EQ(r.find("Params: "), std::string::npos) << r;
    EXPECT_EQ(r.find("FaultByNullWrite"), std::string::npos) << r;
}

TEST(CrashProgramTest, RecordedDemoIsHandedToTheReporter)
{
    CrashRun aRun = RunFault("null-write", false, {"demo"}, Reporter::TEST);
    ASSERT_TRUE(WIFSIGNALED(aRun.mStatus)) << aRun.mStatus;
    EXPECT_EQ(WTERMSIG(aRun.mStatus), SIGSEGV);
    Ovra::CrashHandOver aHandOver;
    ASSERT_TRUE(Ovra::ParseCrashHandOver(aRun.mHandOver, &aHandOver)) << aRun.mHandOver;
    EXPECT_TRUE(aHandOver.mHasApp);
    EXPECT_TRUE(aHandOver.mHasAttachment);
    EXPECT_EQ(aHandOver.mAttachmentPath, "recorded.dmo");
    EXPECT_EQ(aHandOver.mReport + "\r\n", aRun.mReport);
    // The reporter answered: nothing on stderr.
    EXPECT_EQ(aRun.mStderr.find("Access Violation"), std::string::npos) << aRun.mStderr;

    // The demo file reads back: its header, then a stream holding only the no-action
    // command the crash added (update delta 0, long form, command 31).
    Ovra::Buffer aDemo;
    aDemo.SetData(reinterpret_cast<const uint8_t*>(aRun.mDemo.data()), static_cast<int>(aRun.mDemo.size()));
    ASSERT_EQ(static_cast<uint32_t>(aDemo.ReadLong()), Ovra::DEMO_FILE_ID);
    EXPECT_EQ(static_cast<uint32_t>(aDemo.ReadLong()), Ovra::DEMO_FILE_VERSION);
    aDemo.ReadLong(); // the random seed
    aDemo.ReadString();
    int32_t aMarkersLength = aDemo.ReadLong();
    aDemo.mReadBitPos += aMarkersLength * 8;
    EXPECT_EQ(aDemo.ReadLong(), 0); // updates
    EXPECT_EQ(aDemo.ReadNumBits(4, false), 0);
    EXPECT_EQ(aDemo.ReadNumBits(1, false), 0);
    EXPECT_EQ(aDemo.ReadNumBits(5, false), Ovra::DEMO_NOOP);
    EXPECT_EQ(aDemo.GetDataLen() * 8 - aDemo.mReadBitPos, 6);
}

TEST(CrashProgramTest, WithoutADisplayTheRealReporterPrintsTheReport)
{
    CrashRun aRun = RunFault("null-write", false, {}, Reporter::REAL);
    ASSERT_TRUE(WIFSIGNALED(aRun.mStatus)) << aRun.mStatus;
    EXPECT_EQ(WTERMSIG(aRun.mStatus), SIGSEGV);
    ASSERT_FALSE(aRun.mReport.empty());
    // Printed once, by the reporter (the crashed process prints only when no reporter answers).
    const std::string aFirstLine = aRun.mReport.substr(0, aRun.mReport.find("\r\n"));
    size_t anAt = aRun.mStderr.find(aFirstLine);
    EXPECT_NE(anAt, std::string::npos) << aRun.mStderr;
    EXPECT_EQ(aRun.mStderr.find(aFirstLine, anAt + 1), std::string::npos) << aRun.mStderr;
}
