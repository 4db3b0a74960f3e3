// The C runtime's own generator for game code: a linear congruential sequence with one
// state per thread, so a seed on one thread never disturbs another's sequence.
#pragma once

#include <cstdint>

namespace platform
{
// Seeds the calling thread's state; a thread that never seeds starts from 1.
void CrtSRand(uint32_t theSeed);
// 0 to 0x7FFF: state = state * 214013 + 2531011 (mod 2^32), result (state >> 16) & 0x7FFF.
int CrtRand();
// The calling thread's state, read without drawing.
uint32_t CrtRandState();
} // namespace platform
