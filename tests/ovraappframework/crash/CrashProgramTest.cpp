#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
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
};

// Runs the fault program in a fresh folder and waits for it to end.
CrashRun RunFault(const std::string& theFault, bool withImageHelp)
{
    ovratest::TempDir aDir;
    pid_t aChild = fork();
    if (aChild == 0)
    {
        if (chdir(aDir.Path().c_str()) != 0)
            _exit(97);
        int aNull = open("/dev/null", O_WRONLY);
        dup2(aNull, STDOUT_FILENO);
        dup2(aNull, STDERR_FILENO);
        execl(CRASH_FAULT_PROGRAM, CRASH_FAULT_PROGRAM, theFault.c_str(),
              withImageHelp ? "imagehelp" : "plain", static_cast<char*>(nullptr));
        _exit(98);
    }
    CrashRun aRun;
    EXPECT_EQ(waitpid(aChild, &aRun.mStatus, 0), aChild);
    aRun.mReport = aDir.Read("crash.txt");
    aRun.mThread = aDir.Read("thread.txt");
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
