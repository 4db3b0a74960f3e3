/*
 * Turns the six fatal signals into a CrashInfo, hands it to one filter, and then lets the process
 * die by that signal. InstallCrashHandler stores the filter and keeps the previous actions for
 * UninstallCrashHandler, then points each signal at OnCrashSignal on the alternate stack.
 * OnCrashSignal lets only the first faulting thread report; it arms a watchdog alarm, fills in the
 * exception code and registers, and calls the filter. AllowCoreDump works out into fixed buffers
 * where the kernel will put the core file, by reading the core pattern from /proc and expanding it
 * the way the kernel does.
 */
#include "platform/crash/CrashSignals.h"

#include "platform/crash/SignalStack.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

// Defined by every sanitizer's run-time; null without one.
extern "C" __attribute__((weak)) void __sanitizer_print_stack_trace();

namespace platform
{
namespace
{
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};
// gPrevious is sized by this count, so its slots line up index by index with CRASH_SIGNALS.
constexpr int SIGNAL_COUNT = sizeof(CRASH_SIGNALS) / sizeof(CRASH_SIGNALS[0]);
// A handler stuck (a lock held by the faulting code) ends after this long.
constexpr unsigned WATCHDOG_SECONDS = 30;

CrashFilter gFilter = nullptr;
// gPrevious[i] holds the action CRASH_SIGNALS[i] had before installation; UninstallCrashHandler
// puts it back.
struct sigaction gPrevious[SIGNAL_COUNT];
bool gInstalled = false;
// Created once and kept across uninstalls, so a later install reuses it.
std::unique_ptr<SignalStack> gMainStack;
// The id (gettid) of the thread reporting a crash, 0 before the first.
std::atomic<pid_t> gCrashingThread{0};

void DieBySignal(int theSignal)
{
    struct sigaction anAction
    {
    };
    // The default action is set first so that the re-raised signal ends the process instead of
    // entering OnCrashSignal again.
    anAction.sa_handler = SIG_DFL;
    sigemptyset(&anAction.sa_mask);
    sigaction(theSignal, &anAction, nullptr);
    // Pending until the handler returns, then fatal.
    raise(theSignal);
}

// A small text file's first line (a /proc entry), without allocating; empty when unreadable.
void ReadFirstLine(const char* thePath, char* theOut, size_t theSize)
{
    // theSize must be at least 1. At most theSize-1 bytes are read, so a longer line is cut, and a
    // failed open or empty read leaves an empty string.
    theOut[0] = '\0';
    int aFile = open(thePath, O_RDONLY | O_CLOEXEC);
    if (aFile < 0)
        return;
    ssize_t aLength = read(aFile, theOut, theSize - 1);
    close(aFile);
    if (aLength <= 0)
        return;
    theOut[aLength] = '\0';
    if (char* anEnd = std::strchr(theOut, '\n'))
        *anEnd = '\0';
}

// Appends to a bounded text, cutting what does not fit.
struct Text
{
    char* mOut;
    size_t mSize;
    size_t mLength = 0;

    void Add(const char* theText, size_t theLength)
    {
        // One byte is always kept for the terminator: with mSize 4, at most three characters are
        // stored and the rest are dropped. mSize must be at least 1.
        for (size_t i = 0; i < theLength && mLength + 1 < mSize; ++i)
            mOut[mLength++] = theText[i];
        mOut[mLength] = '\0';
    }
    void Add(const char* theText) { Add(theText, std::strlen(theText)); }
    void AddNumber(unsigned long long theValue)
    {
        char aDigits[24];
        // 24 bytes hold the 20 digits of the largest unsigned long long plus the terminator.
        int aLength = snprintf(aDigits, sizeof(aDigits), "%llu", theValue);
        Add(aDigits, static_cast<size_t>(aLength));
    }
};

// The kernel's core file name: the pattern's % specifiers filled in as it will fill them.
void ExpandCorePattern(const char* thePattern, int theSignal, Text& theText)
{
    bool hasPid = false;
    // Records whether %p or %P appeared, which decides the core_uses_pid suffix after the loop.
    for (const char* p = thePattern; *p != '\0'; ++p)
    {
        if (*p != '%')
        {
            theText.Add(p, 1);
            continue;
        }
        char aSpecifier = *++p;
        // A lone % at the end of the pattern is dropped.
        if (aSpecifier == '\0')
            break;
        char aValue[256];
        switch (aSpecifier)
        {
        case '%':
            theText.Add("%");
            break;
        case 'p':
        case 'P':
            hasPid = true;
            theText.AddNumber(static_cast<unsigned long long>(getpid()));
            break;
        case 'i':
        case 'I':
            theText.AddNumber(static_cast<unsigned long long>(gettid()));
            break;
        case 'u':
            theText.AddNumber(getuid());
            break;
        case 'g':
            theText.AddNumber(getgid());
            break;
        case 's':
            theText.AddNumber(static_cast<unsigned long long>(theSignal));
            break;
        case 't':
            theText.AddNumber(static_cast<unsigned long long>(time(nullptr)));
            break;
        case 'h':
        {
            utsname aName{};
            if (uname(&aName) == 0)
                theText.Add(aName.nodename);
            break;
        }
        case 'e':
            ReadFirstLine("/proc/self/comm", aValue, sizeof(aValue));
            theText.Add(aValue);
            break;
        case 'E':
        {
            ssize_t aLength = readlink("/proc/self/exe", aValue, sizeof(aValue) - 1);
            for (ssize_t i = 0; i < aLength; ++i)
                theText.Add(aValue[i] == '/' ? "!" : aValue + i, 1);
            break;
        }
        case 'c':
        {
            rlimit aLimit{};
            getrlimit(RLIMIT_CORE, &aLimit);
            theText.AddNumber(aLimit.rlim_cur);
            break;
        }
        default:
            // The kernel drops what it does not know.
            break;
        }
    }
    char aUsesPid[8];
    ReadFirstLine("/proc/sys/kernel/core_uses_pid", aUsesPid, sizeof(aUsesPid));
    // When core_uses_pid holds a non-zero value and the pattern named no pid, ".pid" is appended:
    // "core" for process 1234 becomes "core.1234".
    if (!hasPid && aUsesPid[0] != '\0' && aUsesPid[0] != '0')
    {
        theText.Add(".");
        theText.AddNumber(static_cast<unsigned long long>(getpid()));
    }
}

void OnCrashSignal(int theSignal, siginfo_t* theInfo, void* theContext)
{
    pid_t aSelf = gettid();
    pid_t anOwner = 0;
    // The exchange claims the report for this thread only when no thread holds it yet. On failure
    // anOwner holds the current owner, which tells a fault inside this handler apart from a fault
    // in another thread.
    if (!gCrashingThread.compare_exchange_strong(anOwner, aSelf))
    {
        if (anOwner == aSelf)
        {
            // A fault inside the handler: no second report.
            DieBySignal(theSignal);
            return;
        }
        // Another thread reports; it ends the process.
        for (;;)
            pause();
    }
    // If the filter hangs, SIGALRM arrives after WATCHDOG_SECONDS; under its default action that
    // ends the process.
    alarm(WATCHDOG_SECONDS);

    CrashInfo anInfo{};
    anInfo.mSignal = theSignal;
    // si_code and si_addr are read only when the kernel passed siginfo; otherwise both are taken
    // as 0.
    anInfo.mCode = ExceptionCodeOf(theSignal, theInfo ? theInfo->si_code : 0,
                                   theInfo ? reinterpret_cast<uintptr_t>(theInfo->si_addr) : 0);
    anInfo.mRegisters = RegistersOf(theContext);
    // The program counter comes from the saved RIP and not from si_addr, which for SIGSEGV is the
    // data address touched.
    anInfo.mAddress = anInfo.mRegisters.mRip;
    anInfo.mContext = theContext;
    // With no filter, the handler only re-raises the signal.
    if (gFilter)
        gFilter(anInfo);
    DieBySignal(theSignal);
}
} // namespace

uint32_t ExceptionCodeOf(int theSignal, int theSiCode, uintptr_t theFaultAddress)
{
    switch (theSignal)
    {
    case SIGSEGV:
        // A positive si_code means the kernel raised the fault, while one sent by kill or raise
        // has si_code 0 or less. Only a kernel fault whose address InStackGuardArea accepts counts
        // as a stack overflow.
        if (theSiCode > 0 && InStackGuardArea(theFaultAddress))
            return CODE_STACK_OVERFLOW;
        return CODE_ACCESS_VIOLATION;
    case SIGBUS:
        return theSiCode == BUS_ADRALN ? CODE_MISALIGNMENT : CODE_IN_PAGE_ERROR;
    case SIGILL:
        return (theSiCode == ILL_PRVOPC || theSiCode == ILL_PRVREG) ? CODE_PRIVILEGED_INSTRUCTION
                                                                    : CODE_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        // Each arithmetic si_code has its own code, and unlisted ones share the default value.
        switch (theSiCode)
        {
        case FPE_INTDIV:
            return 0xC0000094;
        case FPE_INTOVF:
            return 0xC0000095;
        case FPE_FLTDIV:
            return 0xC000008E;
        case FPE_FLTOVF:
            return 0xC0000091;
        case FPE_FLTUND:
            return 0xC0000093;
        case FPE_FLTRES:
            return 0xC000008F;
        case FPE_FLTSUB:
            return 0xC000008C;
        default:
            return 0xC0000090;
        }
    case SIGTRAP:
        return theSiCode == TRAP_TRACE ? CODE_SINGLE_STEP : CODE_BREAKPOINT;
    default:
        // Of the six signals, only SIGABRT reaches here from the handler, and it maps to
        // CODE_ABORT.
        return CODE_ABORT;
    }
}

CrashRegisters RegistersOf(const void* theContext)
{
    CrashRegisters aRegs{};
    // Without a context, every register stays 0.
    if (!theContext)
        return aRegs;
    // Reads the x86-64 general registers saved in the ucontext's machine context.
    const greg_t* g = static_cast<const ucontext_t*>(theContext)->uc_mcontext.gregs;
    auto R = [g](int i) { return static_cast<uint64_t>(g[i]); };
    aRegs.mRax = R(REG_RAX);
    aRegs.mRbx = R(REG_RBX);
    aRegs.mRcx = R(REG_RCX);
    aRegs.mRdx = R(REG_RDX);
    aRegs.mRsi = R(REG_RSI);
    aRegs.mRdi = R(REG_RDI);
    aRegs.mR8 = R(REG_R8);
    aRegs.mR9 = R(REG_R9);
    aRegs.mR10 = R(REG_R10);
    aRegs.mR11 = R(REG_R11);
    aRegs.mR12 = R(REG_R12);
    aRegs.mR13 = R(REG_R13);
    aRegs.mR14 = R(REG_R14);
    aRegs.mR15 = R(REG_R15);
    aRegs.mRip = R(REG_RIP);
    aRegs.mRsp = R(REG_RSP);
    aRegs.mRbp = R(REG_RBP);
    // CS, GS and FS share one register word, 16 bits each.
    uint64_t aSegments = R(REG_CSGSFS);
    aRegs.mCs = static_cast<uint16_t>(aSegments);
    aRegs.mGs = static_cast<uint16_t>(aSegments >> 16);
    aRegs.mFs = static_cast<uint16_t>(aSegments >> 32);
    aRegs.mFlags = R(REG_EFL);
    return aRegs;
}

bool SanitizerCatchesFaults()
{
    // The weak declaration makes this address null when no sanitizer run-time is linked in.
    if (&__sanitizer_print_stack_trace == nullptr)
        return false;
    for (int aSignal : CRASH_SIGNALS)
    {
        struct sigaction anAction
        {
        };
        if (sigaction(aSignal, nullptr, &anAction) != 0)
            continue;
        // A signal counts as caught when it has a real handler in whichever of the two handler
        // fields SA_SIGINFO selects; SIG_DFL and SIG_IGN don't count.
        bool isCaught = (anAction.sa_flags & SA_SIGINFO)
                            ? anAction.sa_sigaction != nullptr
                            : (anAction.sa_handler != SIG_DFL && anAction.sa_handler != SIG_IGN);
        // This file's own handler is skipped, so after InstallCrashHandler the answer still
        // reflects only other handlers.
        if (isCaught && !((anAction.sa_flags & SA_SIGINFO) && anAction.sa_sigaction == &OnCrashSignal))
            return true;
    }
    return false;
}

void InstallCrashHandler(CrashFilter theFilter)
{
    gFilter = theFilter;
    // A second call only replaces the filter. The saved previous actions stay those from before
    // the first install and are never overwritten with OnCrashSignal.
    if (gInstalled)
        return;
    if (!gMainStack)
        gMainStack = std::make_unique<SignalStack>();
    for (int i = 0; i < SIGNAL_COUNT; ++i)
    {
        struct sigaction anAction
        {
        };
        anAction.sa_sigaction = &OnCrashSignal;
        // SA_ONSTACK runs the handler on the alternate stack, which lets a stack overflow still be
        // reported. Without SA_NODEFER, the signal stays blocked while the handler runs.
        anAction.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&anAction.sa_mask);
        sigaction(CRASH_SIGNALS[i], &anAction, &gPrevious[i]);
    }
    gInstalled = true;
}

void UninstallCrashHandler()
{
    if (!gInstalled)
        return;
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        sigaction(CRASH_SIGNALS[i], &gPrevious[i], nullptr);
    gInstalled = false;
    gFilter = nullptr;
}

void ForbidCoreDump()
{
    // Both the soft and hard limits go to 0. An unprivileged process cannot raise a hard limit
    // again, so a later AllowCoreDump reports a limit of 0.
    rlimit aLimit{0, 0};
    setrlimit(RLIMIT_CORE, &aLimit);
}

void AllowCoreDump(int theSignal, char* theOut, size_t theSize)
{
    // A null or empty buffer gets nothing, not even the prefix.
    if (theOut == nullptr || theSize == 0)
        return;
    Text aText{theOut, theSize};
    aText.Add("Core Dump: ");
    rlimit aLimit{};
    getrlimit(RLIMIT_CORE, &aLimit);
    // An unprivileged process may raise its soft limit up to the hard one; the checks below then
    // tell why a dump might still not appear.
    aLimit.rlim_cur = aLimit.rlim_max;
    setrlimit(RLIMIT_CORE, &aLimit);
    if (aLimit.rlim_max == 0)
    {
        aText.Add("none, the core file size limit is 0");
        return;
    }
    // PR_GET_DUMPABLE returns 0 when the process may not be dumped and -1 on error; both end the
    // report.
    if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) <= 0)
    {
        aText.Add("none, the process may not be dumped");
        return;
    }
    char aPattern[512];
    ReadFirstLine("/proc/sys/kernel/core_pattern", aPattern, sizeof(aPattern));
    if (aPattern[0] == '\0')
    {
        aText.Add("none, the system's core pattern is empty");
        return;
    }
    // A leading '|' sends the core to a program; only that program's path, up to its first space,
    // is reported.
    if (aPattern[0] == '|')
    {
        // Piped to a program of the system, which keeps it where it keeps cores.
        const char* aProgram = aPattern + 1;
        aText.Add("handed to ");
        aText.Add(aProgram, std::strcspn(aProgram, " "));
        return;
    }
    char aPath[4096];
    Text aCore{aPath, sizeof(aPath)};
    // A relative pattern is resolved against the working directory, as the kernel does; if getcwd
    // fails, the pattern stays relative.
    if (aPattern[0] != '/')
    {
        char aFolder[4096];
        if (getcwd(aFolder, sizeof(aFolder)) != nullptr)
        {
            aCore.Add(aFolder);
            aCore.Add("/");
        }
    }
    ExpandCorePattern(aPattern, theSignal, aCore);
    // The kernel writes only into a folder the process may write in.
    char* aSlash = std::strrchr(aPath, '/');
    if (aSlash != nullptr)
    {
        // The character after the last slash is saved and replaced by a terminator so that access
        // checks the folder alone; the character is then put back.
        char aKeep = aSlash[1];
        aSlash[1] = '\0';
        bool isWritable = access(aPath, W_OK) == 0;
        aSlash[1] = aKeep;
        if (!isWritable)
        {
            // On failure the path is cut back to its folder for the message, e.g.
            // "/var/crash/core.1234" is reported as "/var/crash/".
            aSlash[1] = '\0';
            aText.Add("none, cannot write in ");
            aText.Add(aPath);
            return;
        }
    }
    aText.Add(aPath);
}
} // namespace platform
