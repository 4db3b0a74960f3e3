// The particle system's 2-D vector, and its fast inverse square root.
#pragma once

namespace ViewManagement
{
// One Newton step from the bit-trick guess, with 0.4999 in place of 0.5: the emitters' look
// depends on these exact values.
float ParticleInvSqrt(float theValue);

class ParticleVector
{
public:
    float x = 0.0f;
    float y = 0.0f;

    ParticleVector() = default;
    ParticleVector(float theX, float theY) : x(theX), y(theY) {}

    ParticleVector operator+(const ParticleVector& theOther) const
    {
        return {x + theOther.x, y + theOther.y};
    }
    ParticleVector operator-(const ParticleVector& theOther) const
    {
        return {x - theOther.x, y - theOther.y};
    }
    ParticleVector operator*(float theScale) const { return {x * theScale, y * theScale}; }
    ParticleVector& operator+=(const ParticleVector& theOther)
    {
        x += theOther.x;
        y += theOther.y;
        return *this;
    }
    float Dot(const ParticleVector& theOther) const { return x * theOther.x + y * theOther.y; }
    // The zero vector stays zero.
    ParticleVector& Normalize();
    // atan2 of the vector.
    float Angle() const;
    // The angle between the two directions.
    float Angle(const ParticleVector& theOther) const;
    ParticleVector& Rotate(float theAngle);
};
} // namespace ViewManagement
