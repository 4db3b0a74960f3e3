// An emitter's parameter block: the 128-byte block of a ".psi" file (ParticleSystemFile.cpp
// gives the layout), field by field, with the system's image in place of the file's word 0.
#pragma once

#include "brisklet/views/ParticleColor.h"

#include <cstdint>

namespace Ovra
{
class Image;
}

namespace ViewManagement
{
struct ParticleParams
{
    Ovra::Image* mImage = nullptr;
    int32_t mEmission = 0;  // particles per time unit
    float mLifetime = 0.0f; // of the system; -1 endless
    float mParticleLifeMin = 0.0f;
    float mParticleLifeMax = 0.0f;
    float mDirection = 0.0f; // radians, 0 up
    float mSpread = 0.0f;    // radians
    bool mRelative = false;  // direction relative to the emitter's motion
    float mSpeedMin = 0.0f;
    float mSpeedMax = 0.0f;
    float mGravityMin = 0.0f;
    float mGravityMax = 0.0f;
    float mRadialAccelMin = 0.0f;
    float mRadialAccelMax = 0.0f;
    float mTangentialAccelMin = 0.0f;
    float mTangentialAccelMax = 0.0f;
    float mSizeStart = 0.0f;
    float mSizeEnd = 0.0f;
    float mSizeVar = 0.0f;
    float mSpinStart = 0.0f;
    float mSpinEnd = 0.0f;
    float mSpinVar = 0.0f;
    ParticleColor mColorStart;
    ParticleColor mColorEnd;
    float mColorVar = 0.0f;
    float mAlphaVar = 0.0f;
};
} // namespace ViewManagement
