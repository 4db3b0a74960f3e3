// Faults as the crash handler sees them: the six fatal signals turned into an exception code,
// the faulting address and the thread's registers, handed to one filter on an alternate
// stack. The first faulting thread reports; later ones wait; the process then dies by the
// signal with its default action. Under a sanitizer that catches faults itself the handler
// stands aside unless asked for, so that the sanitizer's report (and a fuzzer's saved input)
// is not lost.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform
{
struct CrashRegisters
{
    uint64_t mRax, mRbx, mRcx, mRdx, mRsi, mRdi;
    uint64_t mR8, mR9, mR10, mR11, mR12, mR13, mR14, mR15;
    uint64_t mRip, mRsp, mRbp;
    uint16_t mCs, mGs, mFs;
    uint64_t mFlags;
};

struct CrashInfo
{
    int mSignal;
    uint32_t mCode;
    // The faulting program counter.
    uint64_t mAddress;
    CrashRegisters mRegisters;
    // The thread's machine context (a ucontext_t), for the stack walk.
    void* mContext;
};

// Exception codes of the fault kinds.
constexpr uint32_t CODE_ACCESS_VIOLATION = 0xC0000005;
constexpr uint32_t CODE_IN_PAGE_ERROR = 0xC0000006;
constexpr uint32_t CODE_MISALIGNMENT = 0x80000002;
constexpr uint32_t CODE_BREAKPOINT = 0x80000003;
constexpr uint32_t CODE_SINGLE_STEP = 0x80000004;
constexpr uint32_t CODE_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr uint32_t CODE_PRIVILEGED_INSTRUCTION = 0xC0000096;
constexpr uint32_t CODE_STACK_OVERFLOW = 0xC00000FD;
constexpr uint32_t CODE_ABORT = 0x40000015;

// The code a signal stands for (si_code and the fault address decide between rows).
uint32_t ExceptionCodeOf(int theSignal, int theSiCode, uintptr_t theFaultAddress);
CrashRegisters RegistersOf(const void* theContext);

typedef void (*CrashFilter)(const CrashInfo& theInfo);
// Whether a sanitizer's run-time is in the process and catches one of the six signals (with
// a handler other than this one's).
bool SanitizerCatchesFaults();
// Catches the six signals (previous actions kept) and sets up the calling thread's
// alternate stack.
void InstallCrashHandler(CrashFilter theFilter);
// Puts the previous actions back.
void UninstallCrashHandler();
// After a crash the process ends without a core dump: the core size limit becomes 0.
void ForbidCoreDump();
// Raises the soft core size limit to the hard one and tells, in theOut, where the system
// will put the core dump of theSignal ("Core Dump: " and a path, or the program it is handed
// to) or why none can be written ("Core Dump: none, ..."). No line end.
void AllowCoreDump(int theSignal, char* theOut, size_t theSize);
} // namespace platform
