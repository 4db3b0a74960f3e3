// An alternate stack for signal handlers on the calling thread, while the object lives.
#pragma once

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
};
} // namespace platform
