/*
 * Wraps libunwind's local cursor in an opaque byte buffer. Start builds it from a signal's
 * context, and Step moves one frame outward; each success copies the instruction, stack and x86-64
 * frame-pointer registers into plain fields for the getters.
 */
#include "platform/crash/UnwindCursor.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

namespace platform
{
// The header keeps unw_cursor_t opaque, so this checks that it fits mCursor's bytes and 16-byte
// alignment.
static_assert(sizeof(unw_cursor_t) <= UnwindCursor::CURSOR_BYTES && alignof(unw_cursor_t) <= 16,
              "the unwinder's cursor fits its room");

bool UnwindCursor::Start(void* theContext)
{
    // Cleared first, so after a failed start Step returns -1 rather than walking a stale cursor.
    mStarted = false;
    if (theContext == nullptr)
        return false;
    unw_cursor_t* aCursor = reinterpret_cast<unw_cursor_t*>(mCursor);
    if (unw_init_local2(aCursor, static_cast<unw_context_t*>(theContext), UNW_INIT_SIGNAL_FRAME) < 0)
        return false;
    mStarted = true;
    ReadRegisters();
    return true;
}

int UnwindCursor::Step()
{
    if (!mStarted)
        return -1;
    int aStep = unw_step(reinterpret_cast<unw_cursor_t*>(mCursor));
    if (aStep > 0)
        ReadRegisters();
    return aStep > 0 ? 1 : aStep;
}

void UnwindCursor::ReadRegisters()
{
    unw_cursor_t* aCursor = reinterpret_cast<unw_cursor_t*>(mCursor);
    unw_word_t aPC = 0;
    unw_word_t aStack = 0;
    unw_word_t aFrame = 0;
    unw_get_reg(aCursor, UNW_REG_IP, &aPC);
    unw_get_reg(aCursor, UNW_REG_SP, &aStack);
    unw_get_reg(aCursor, UNW_X86_64_RBP, &aFrame);
    mPC = aPC;
    mStack = aStack;
    mFrame = aFrame;
}
} // namespace platform
