/*
 * Holds each thread's generator state; from the unseeded 1, the first CrtRand makes it 2745024 and
 * returns 2745024 >> 16 = 41.
 */
#include "platform/win32/CrtRand.h"

namespace platform
{
namespace
{
thread_local uint32_t tCrtRandState = 1;
}

void CrtSRand(uint32_t theSeed)
{
    tCrtRandState = theSeed;
}

int CrtRand()
{
    tCrtRandState = tCrtRandState * 214013u + 2531011u;
    return static_cast<int>((tCrtRandState >> 16) & 0x7FFF);
}

uint32_t CrtRandState()
{
    return tCrtRandState;
}
} // namespace platform
