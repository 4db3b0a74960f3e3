#include "platform/crash/SignalStack.h"

#include <pthread.h>

#include <cstdlib>

namespace platform
{
namespace
{
// Room for the report's walk and formatting, well above the system's minimum.
constexpr size_t SIGNAL_STACK_SIZE = 512 * 1024;
// The kernel keeps a gap of this much below a growing stack; faults there are overflows.
constexpr uintptr_t GUARD_AREA_SIZE = 1024 * 1024;

thread_local uintptr_t tStackLow = 0;

void NoteStackBounds()
{
    pthread_attr_t anAttr;
    if (pthread_getattr_np(pthread_self(), &anAttr) != 0)
        return;
    void* aLow = nullptr;
    size_t aSize = 0;
    if (pthread_attr_getstack(&anAttr, &aLow, &aSize) == 0)
        tStackLow = reinterpret_cast<uintptr_t>(aLow);
    pthread_attr_destroy(&anAttr);
}
} // namespace

SignalStack::SignalStack()
{
    NoteStackBounds();
    mMemory = std::malloc(SIGNAL_STACK_SIZE);
    if (!mMemory)
        return;
    stack_t aStack{};
    aStack.ss_sp = mMemory;
    aStack.ss_size = SIGNAL_STACK_SIZE;
    // A sanitizer may have set one of its own; it gets it back at the end.
    if (sigaltstack(&aStack, &mPrevious) != 0)
    {
        std::free(mMemory);
        mMemory = nullptr;
        return;
    }
    mHavePrevious = true;
}

SignalStack::~SignalStack()
{
    if (!mMemory)
        return;
    if (mHavePrevious && !(mPrevious.ss_flags & SS_DISABLE))
    {
        mPrevious.ss_flags = 0;
        sigaltstack(&mPrevious, nullptr);
    }
    else
    {
        stack_t aStack{};
        aStack.ss_flags = SS_DISABLE;
        sigaltstack(&aStack, nullptr);
    }
    std::free(mMemory);
}

bool InStackGuardArea(uintptr_t theAddress)
{
    uintptr_t aLow = tStackLow;
    if (aLow == 0)
        return false;
    constexpr uintptr_t PAGE = 4096;
    return theAddress < aLow + PAGE && theAddress + GUARD_AREA_SIZE >= aLow;
}
} // namespace platform
