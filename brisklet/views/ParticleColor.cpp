/*
 * Turns a particle colour's float channels into clamped bytes and packs them into one 32-bit word
 * with alpha highest.
 */
#include "brisklet/views/ParticleColor.h"

namespace ViewManagement
{
int32_t ParticleColor::ToByte(float theChannel)
{
    const float aValue = theChannel * 255.0f;
    // Written as a negated test so that NaN, zero and negatives all give 0. Example: 0.5 gives
    // 127.5, which truncates to 127.
    if (!(aValue > 0.0f))
        return 0;
    if (aValue >= 255.0f)
        return 255;
    return static_cast<int32_t>(aValue);
}

uint32_t ParticleColor::GetARGB() const
{
    return (static_cast<uint32_t>(ToByte(a)) << 24) | (static_cast<uint32_t>(ToByte(r)) << 16) |
           (static_cast<uint32_t>(ToByte(g)) << 8) | static_cast<uint32_t>(ToByte(b));
}
} // namespace ViewManagement
