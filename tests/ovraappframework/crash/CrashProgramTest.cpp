#include "ovraappframework/app/DemoCommands.h"
#include "ovraappframework/crash/CrashHandOver.h"
#include "ovraappframework/foundation/Buffer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <regex>

namespace
{
struct CrashRun
{
    int mStatus = 0;
    std::string mFolder; // where it ran, gone by now
    std::string mReport;
    std::string mThread;
    std::string mStderr;
    std::string mHandOver; // the test reporter's copy
    std::string mDemo;     // "recorded.dmo"
    off_t mCoreSize = -1;  // "core", -1 when there is none
};

enum class Reporter
{
    NONE,
    // Keeps a copy of the hand-over and answers "Close Now".
    TEST,
    // Keeps a copy of the hand-over and answers "Debug".
    DEBUG,
    REAL,
};

struct FaultOptions
{
    bool mImageHelp = false;
    std::vector<std::string> mExtra; // further arguments
    Reporter mReporter = Reporter::NONE;
    // OVRA_CRASH_HANDLER=1: the crash handler even where a sanitizer catches faults.
    bool mAskForHandler = true;
    // The core size limits (soft, hard) the program starts with; as they are when unset.
    std::optional<std::pair<rlim_t, rlim_t>> mCoreLimits;
};

// Runs the fault program in a fresh folder and waits for it to end. SDL gets its dummy
// driver.
CrashRun RunFault(const std::string& theFault, const FaultOptions& theOptions = {})
{
    ovratest::TempDir aDir;
    std::vector<std::string> anArgs = {CRASH_FAULT_PROGRAM, theFault,
                                       theOptions.mImageHelp ? "imagehelp" : "plain"};
    anArgs.insert(anArgs.end(), theOptions.mExtra.begin(), theOptions.mExtra.end());
    if (theOptions.mReporter == Reporter::TEST || theOptions.mReporter == Reporter::DEBUG)
    {
        std::string aScript =
            aDir.Write("reporter.sh", "#!/bin/sh\ncp \"$1\" '" + aDir.Path() + "/copy'\nexit " +
                                          (theOptions.mReporter == Reporter::DEBUG ? "2" : "0") + "\n");
        chmod(aScript.c_str(), 0700);
        anArgs.push_back("reporter=" + aScript);
    }
    else if (theOptions.mReporter == Reporter::REAL)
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
        if (theOptions.mAskForHandler)
            setenv("OVRA_CRASH_HANDLER", "1", 1);
        else
            unsetenv("OVRA_CRASH_HANDLER");
        if (theOptions.mCoreLimits)
        {
            rlimit aLimit{theOptions.mCoreLimits->first, theOptions.mCoreLimits->second};
            if (setrlimit(RLIMIT_CORE, &aLimit) != 0)
                _exit(96);
        }
        int aNull = open("/dev/null", O_WRONLY);
        int anErr = open(anErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(aNull, STDOUT_FILENO);
        dup2(anErr, STDERR_FILENO);
        execv(CRASH_FAULT_PROGRAM, anArgv.data());
        _exit(98);
    }
    CrashRun aRun;
    EXPECT_EQ(waitpid(aChild, &aRun.mStatus, 0), aChild);
    aRun.mFolder = aDir.Path();
    aRun.mReport = aDir.Read("crash.txt");
    aRun.mThread = aDir.Read("thread.txt");
    aRun.mStderr = aDir.Read("stderr.txt");
    aRun.mHandOver = aDir.Read("copy");
    aRun.mDemo = aDir.Read("recorded.dmo");
    struct stat aCore;
    if (stat((aDir / "core").c_str(), &aCore) == 0)
        aRun.mCoreSize = aCore.st_size;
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
        // Inside the C library, RBP 0: the unwinder's steps still find the caller.
        {"libc", SIGSEGV, "Exception: Access Violation \\(code 0xc0000005\\)", "libc\\.so\\.6",
         "FaultInLibc\\(unsigned long\\)"},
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
        FaultOptions anOptions;
        anOptions.mImageHelp = true;
        CrashRun aRun = RunFault(aCase.mFault, anOptions);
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

TEST(CrashProgramTest, WithoutTheSymbolHelperOneLinePerFrame)
{
    struct Case
    {
        const char* mFault;
        const char* mModule; // of the first frame
    };
    const Case CASES[] = {
        {"null-write", "crash_fault_program"},
        // RBP 0 in the C library ends a frame-pointer chain at once: the unwinder goes on.
        {"libc", "libc\\.so\\.6"},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mFault);
        CrashRun aRun = RunFault(aCase.mFault);
        ASSERT_TRUE(WIFSIGNALED(aRun.mStatus));
        EXPECT_EQ(WTERMSIG(aRun.mStatus), SIGSEGV);
        const std::string& r = aRun.mReport;
        EXPECT_TRUE(Matches(r, "^Exception: Access Violation \\(code 0xc0000005\\) at address ")) << r;
        EXPECT_TRUE(Matches(r, std::string("\r\n\r\n[0-9A-F]{8,}  [0-9A-F]{8,}  [0-9A-F]{4}:[0-9A-F]{8,} ") +
                                   aCase.mModule + "\r\n"))
            << r;
        // Two frames of ours at least (the faulting function or the library's caller, and
        // main), each on one line.
        EXPECT_TRUE(Matches(
            r, "\r\n([0-9A-F]{8,}  [0-9A-F]{8,}  [0-9A-F]{4}:[0-9A-F]{8,} crash_fault_program\r\n){2}"))
            << r;
        EXPECT_EQ(r.find("Params: "), std::string::npos) << r;
        EXPECT_EQ(r.find("FaultByNullWrite"), std::string::npos) << r;
    }
}

TEST(CrashProgramTest, RecordedDemoIsHandedToTheReporter)
{
    FaultOptions anOptions;
    anOptions.mExtra = {"demo"};
    anOptions.mReporter = Reporter::TEST;
    CrashRun aRun = RunFault("null-write", anOptions);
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
    FaultOptions anOptions;
    anOptions.mReporter = Reporter::REAL;
    CrashRun aRun = RunFault("null-write", anOptions);
    ASSERT_TRUE(WIFSIGNALED(aRun.mStatus)) << aRun.mStatus;
    EXPECT_EQ(WTERMSIG(aRun.mStatus), SIGSEGV);
    ASSERT_FALSE(aRun.mReport.empty());
    // Printed once, by the reporter (the crashed process prints only when no reporter answers).
    const std::string aFirstLine = aRun.mReport.substr(0, aRun.mReport.find("\r\n"));
    size_t anAt = aRun.mStderr.find(aFirstLine);
    EXPECT_NE(anAt, std::string::npos) << aRun.mStderr;
    EXPECT_EQ(aRun.mStderr.find(aFirstLine, anAt + 1), std::string::npos) << aRun.mStderr;
}

TEST(CrashProgramTest, UnderASanitizerTheSanitizerReportsAWildWrite)
{
    // Not asked for, the crash handler stands aside where a sanitizer catches faults, so its
    // report (and a fuzzer's saved input) comes out; elsewhere the handler reports.
    FaultOptions anOptions;
    anOptions.mAskForHandler = false;
    CrashRun aRun = RunFault("null-write", anOptions);
    if (ADDRESS_SANITIZER)
    {
        EXPECT_TRUE(aRun.mReport.empty()) << aRun.mReport;
        EXPECT_TRUE(Matches(aRun.mStderr, "AddressSanitizer: SEGV on unknown address (0x)?0*10 "))
            << aRun.mStderr;
        EXPECT_NE(aRun.mStderr.find("WRITE memory access"), std::string::npos) << aRun.mStderr;
    }
    else
    {
        ASSERT_TRUE(WIFSIGNALED(aRun.mStatus)) << aRun.mStatus;
        EXPECT_EQ(WTERMSIG(aRun.mStatus), SIGSEGV);
        EXPECT_TRUE(Matches(aRun.mReport, "^Exception: Access Violation \\(code 0xc0000005\\)"))
            << aRun.mReport;
        EXPECT_EQ(aRun.mStderr.find("Sanitizer"), std::string::npos) << aRun.mStderr;
    }
}

TEST(CrashProgramTest, DebugEndsWithACoreDumpAndTheReportSaysWhere)
{
    rlimit aLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &aLimit), 0);
    if (aLimit.rlim_max == 0)
        GTEST_SKIP() << "the hard core size limit here is 0: no core dump can be had";
    struct Case
    {
        const char* mName;
        Reporter mReporter;
        rlim_t mSoft;
        rlim_t mHard;
        bool mCore;
        const char* mLine; // the report's last line, or none
    };
    const Case CASES[] = {
        // The usual soft limit 0 is raised to the hard one.
        {"debug, soft limit 0", Reporter::DEBUG, 0, aLimit.rlim_max, true, "Core Dump: (?!none)[^\r\n]+"},
        {"debug, hard limit 0", Reporter::DEBUG, 0, 0, false,
         "Core Dump: none, the core file size limit is 0"},
        // "Close Now": no core, whatever the limits.
        {"close now", Reporter::TEST, aLimit.rlim_max, aLimit.rlim_max, false, nullptr},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        FaultOptions anOptions;
        anOptions.mExtra = {"demo"};
        anOptions.mReporter = aCase.mReporter;
        anOptions.mCoreLimits = {{aCase.mSoft, aCase.mHard}};
        CrashRun aRun = RunFault("null-write", anOptions);
        ASSERT_TRUE(WIFSIGNALED(aRun.mStatus)) << aRun.mStatus;
        EXPECT_EQ(WTERMSIG(aRun.mStatus), SIGSEGV);
        EXPECT_EQ(WCOREDUMP(aRun.mStatus) != 0, aCase.mCore) << aRun.mReport;
        // The report as handed over, then the core's line.
        Ovra::CrashHandOver aHandOver;
        ASSERT_TRUE(Ovra::ParseCrashHandOver(aRun.mHandOver, &aHandOver));
        if (aCase.mLine == nullptr)
        {
            EXPECT_EQ(aRun.mReport, aHandOver.mReport + "\r\n");
            EXPECT_EQ(aRun.mCoreSize, -1);
            continue;
        }
        ASSERT_EQ(aRun.mReport.compare(0, aHandOver.mReport.size(), aHandOver.mReport), 0) << aRun.mReport;
        const std::string aTail = aRun.mReport.substr(aHandOver.mReport.size());
        EXPECT_TRUE(Matches(aTail, std::string("^") + aCase.mLine + "\r\n\r\n$")) << aTail;
        EXPECT_NE(aRun.mStderr.find(aTail.substr(0, aTail.find('\r')) + "\n"), std::string::npos)
            << aRun.mStderr;
        // Where the system's pattern names a file in the current folder, it is there.
        if (aTail.rfind("Core Dump: " + aRun.mFolder + "/core\r\n", 0) == 0)
        {
            EXPECT_GT(aRun.mCoreSize, 0);
        }
    }
}
