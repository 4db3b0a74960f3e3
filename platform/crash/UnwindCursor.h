// The unwinder's walk up a faulting thread's stack, one frame at a time. Each step reads the
// frame's unwind tables, so it goes on through code built without frame pointers (the C
// library's, SDL's) where following the frame-pointer chain ends or skips callers.
#pragma once

#include <cstdint>

namespace platform
{
class UnwindCursor
{
public:
    static constexpr unsigned CURSOR_BYTES = 1024;

    // Starts at the frame of theContext (a signal's ucontext_t); false when the unwinder
    // cannot.
    bool Start(void* theContext);
    // Moves to the calling frame: 1 when it did, 0 when the frame was the outermost one,
    // below 0 when the unwinder cannot find the caller.
    int Step();

    uint64_t GetPC() const { return mPC; }
    uint64_t GetStack() const { return mStack; }
    uint64_t GetFrame() const { return mFrame; }

private:
    void ReadRegisters();

    // The unwinder's own cursor, kept opaque here.
    alignas(16) unsigned char mCursor[CURSOR_BYTES];
    bool mStarted = false;
    uint64_t mPC = 0;
    uint64_t mStack = 0;
    uint64_t mFrame = 0;
};
} // namespace platform
