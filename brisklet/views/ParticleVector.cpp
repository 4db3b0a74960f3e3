/*
 * Gives the vector its length-based operations: Normalize scales both parts by ParticleInvSqrt of
 * the squared length, the two-argument Angle compares normalized copies through the arccosine of
 * their dot product, and Rotate turns the vector in place.
 */
#include "brisklet/views/ParticleVector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ViewManagement
{
float ParticleInvSqrt(float theValue)
{
    uint32_t aBits;
    std::memcpy(&aBits, &theValue, sizeof(aBits));
    aBits = 0x5F3759DFu - (aBits >> 1);
    float aGuess;
    std::memcpy(&aGuess, &aBits, sizeof(aGuess));
    return aGuess * (1.5f - 0.4999f * theValue * aGuess * aGuess);
}

ParticleVector& ParticleVector::Normalize()
{
    const float aLengthSquared = Dot(*this);
    if (aLengthSquared == 0.0f)
        return *this;
    const float anInverse = ParticleInvSqrt(aLengthSquared);
    x *= anInverse;
    y *= anInverse;
    return *this;
}

float ParticleVector::Angle() const
{
    return std::atan2(y, x);
}

float ParticleVector::Angle(const ParticleVector& theOther) const
{
    ParticleVector aFirst = *this;
    ParticleVector aSecond = theOther;
    // The approximate lengths can put the cosine a hair outside [-1, 1].
    return std::acos(std::clamp(aFirst.Normalize().Dot(aSecond.Normalize()), -1.0f, 1.0f));
}

ParticleVector& ParticleVector::Rotate(float theAngle)
{
    const float aCos = std::cos(theAngle);
    const float aSin = std::sin(theAngle);
    // The new x waits in a local so that y is computed from the old x; (1, 0) rotated by pi/2
    // becomes about (0, 1).
    const float aX = x * aCos - y * aSin;
    y = x * aSin + y * aCos;
    x = aX;
    return *this;
}
} // namespace ViewManagement
