#include "platform/crash/SignalStack.h"

#include <signal.h>

#include <cstdlib>

namespace platform
{
namespace
{
// Room for the report's walk and formatting, well above the system's minimum.
constexpr size_t SIGNAL_STACK_SIZE = 256 * 1024;
} // namespace

SignalStack::SignalStack()
{
    stack_t aCurrent{};
    if (sigaltstack(nullptr, &aCurrent) == 0 && !(aCurrent.ss_flags & SS_DISABLE))
        return; // one is set already (the main thread's, or a sanitizer's)
    mMemory = std::malloc(SIGNAL_STACK_SIZE);
    if (!mMemory)
        return;
    stack_t aStack{};
    aStack.ss_sp = mMemory;
    aStack.ss_size = SIGNAL_STACK_SIZE;
    if (sigaltstack(&aStack, nullptr) != 0)
    {
        std::free(mMemory);
        mMemory = nullptr;
    }
}

SignalStack::~SignalStack()
{
    if (!mMemory)
        return;
    stack_t aStack{};
    aStack.ss_flags = SS_DISABLE;
    sigaltstack(&aStack, nullptr);
    std::free(mMemory);
}
} // namespace platform
