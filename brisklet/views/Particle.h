// One particle of a system's pool.
#pragma once

#include "brisklet/views/ParticleColor.h"
#include "brisklet/views/ParticleVector.h"

namespace ViewManagement
{
// ParticleSystem::Step advances every field: the deltas are per time unit. EmitParticle swaps a
// particle out once mAge reaches mLifetime.
struct Particle
{
    ParticleVector mLocation;
    ParticleVector mVelocity;
    float mGravity = 0.0f;
    float mRadialAccel = 0.0f;
    float mTangentialAccel = 0.0f;
    float mSpin = 0.0f;
    float mSpinDelta = 0.0f;
    float mSize = 0.0f;
    float mSizeDelta = 0.0f;
    ParticleColor mColor;
    ParticleColor mColorDelta;
    float mAge = 0.0f;
    float mLifetime = 0.0f;
};
} // namespace ViewManagement
