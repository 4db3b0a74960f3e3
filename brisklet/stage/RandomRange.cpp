#include "brisklet/stage/RandomRange.h"

#include "brisklet/stage/GameRandom.h"
#include "platform/win32/CrtRand.h"

#include <cstdint>

int RandomRange::Next()
{
    StageManagement::ReseedFromCalendar();
    int64_t aCount = static_cast<int64_t>(mMax) - mMin + 1;
    // 64 bits: a level file's wide range must not overflow the product.
    int64_t aProduct = static_cast<int64_t>(platform::CrtRand()) * aCount;
    return static_cast<int>(mMin + static_cast<int64_t>(static_cast<double>(aProduct) / 32768.0));
}
