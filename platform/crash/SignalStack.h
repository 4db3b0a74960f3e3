// An alternate stack for signal handlers on the calling thread, while the object lives; it
// also notes the thread's stack bounds so that a fault in the guard area below them reads
// as a stack overflow.
#pragma once

#include <signal.h>

#include <cstdint>

namespace platform
{
class SignalStack
{
public:
    SignalStack();
    ~SignalStack();
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

private:
    void* mMemory = nullptr;
    stack_t mPrevious{};
    bool mHavePrevious = false;
};

// Whether an address lies in the guard area below the calling thread's stack (false when
// the thread's bounds are unknown). Safe in a signal handler.
bool InStackGuardArea(uintptr_t theAddress);
} // namespace platform
