#include "platform/crash/CrashSignals.h"

#include "platform/crash/SignalStack.h"

#include <signal.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <memory>

namespace platform
{
namespace
{
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};
constexpr int SIGNAL_COUNT = sizeof(CRASH_SIGNALS) / sizeof(CRASH_SIGNALS[0]);
// A handler stuck (a lock held by the faulting code) ends after this long.
constexpr unsigned WATCHDOG_SECONDS = 30;

CrashFilter gFilter = nullptr;
struct sigaction gPrevious[SIGNAL_COUNT];
bool gInstalled = false;
std::unique_ptr<SignalStack> gMainStack;
// The id (gettid) of the thread reporting a crash, 0 before the first.
std::atomic<pid_t> gCrashingThread{0};

void DieBySignal(int theSignal)
{
    struct sigaction anAction
    {
    };
    anAction.sa_handler = SIG_DFL;
    sigemptyset(&anAction.sa_mask);
    sigaction(theSignal, &anAction, nullptr);
    // Pending until the handler returns, then fatal.
    raise(theSignal);
}

void OnCrashSignal(int theSignal, siginfo_t* theInfo, void* theContext)
{
    pid_t aSelf = gettid();
    pid_t anOwner = 0;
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
    alarm(WATCHDOG_SECONDS);

    CrashInfo anInfo{};
    anInfo.mSignal = theSignal;
    anInfo.mCode = ExceptionCodeOf(theSignal, theInfo ? theInfo->si_code : 0,
                                   theInfo ? reinterpret_cast<uintptr_t>(theInfo->si_addr) : 0);
    anInfo.mRegisters = RegistersOf(theContext);
    anInfo.mAddress = anInfo.mRegisters.mRip;
    anInfo.mContext = theContext;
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
        if (theSiCode > 0 && InStackGuardArea(theFaultAddress))
            return CODE_STACK_OVERFLOW;
        return CODE_ACCESS_VIOLATION;
    case SIGBUS:
        return theSiCode == BUS_ADRALN ? CODE_MISALIGNMENT : CODE_IN_PAGE_ERROR;
    case SIGILL:
        return (theSiCode == ILL_PRVOPC || theSiCode == ILL_PRVREG) ? CODE_PRIVILEGED_INSTRUCTION
                                                                    : CODE_ILLEGAL_INSTRUCTION;
    case SIGFPE:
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
        return CODE_ABORT;
    }
}

CrashRegisters RegistersOf(const void* theContext)
{
    CrashRegisters aRegs{};
    if (!theContext)
        return aRegs;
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

void InstallCrashHandler(CrashFilter theFilter)
{
    gFilter = theFilter;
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

void AllowCoreDump(bool isAllowed)
{
    if (isAllowed)
        return;
    rlimit aLimit{0, 0};
    setrlimit(RLIMIT_CORE, &aLimit);
}
} // namespace platform
