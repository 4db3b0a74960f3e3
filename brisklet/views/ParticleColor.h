// A particle's colour: four float channels, 0 to 1 when in range.
#pragma once

#include <cstdint>

namespace ViewManagement
{
class ParticleColor
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    ParticleColor() = default;
    ParticleColor(float theRed, float theGreen, float theBlue, float theAlpha)
        : r(theRed), g(theGreen), b(theBlue), a(theAlpha)
    {
    }

    ParticleColor operator+(const ParticleColor& theOther) const
    {
        return {r + theOther.r, g + theOther.g, b + theOther.b, a + theOther.a};
    }
    ParticleColor operator-(const ParticleColor& theOther) const
    {
        return {r - theOther.r, g - theOther.g, b - theOther.b, a - theOther.a};
    }
    ParticleColor operator*(float theScale) const
    {
        return {r * theScale, g * theScale, b * theScale, a * theScale};
    }
    ParticleColor& operator+=(const ParticleColor& theOther)
    {
        r += theOther.r;
        g += theOther.g;
        b += theOther.b;
        a += theOther.a;
        return *this;
    }
    float Dot(const ParticleColor& theOther) const
    {
        return r * theOther.r + g * theOther.g + b * theOther.b + a * theOther.a;
    }

    // A channel times 255, truncated. Variation and deltas carry channels past 0..1, and a
    // non-finite one has no integer: those clamp to 0..255 (NaN to 0).
    static int32_t ToByte(float theChannel);
    // 0xAARRGGBB.
    uint32_t GetARGB() const;
};
} // namespace ViewManagement
