/*
 * Holds one process-wide linear congruential state that every particle system draws from.
 * ParticleSeedRandomOnce seeds it once per run, and ParticleRandomNewRun allows a new seed.
 */
#include "brisklet/views/ParticleRandom.h"

#include "platform/win32/CrtRand.h"

#include <cstdint>

namespace ViewManagement
{
namespace
{
uint32_t gParticleRandomState = 0;
bool gParticleRandomSeeded = false;
} // namespace

void ParticleRandomSeed(unsigned int theSeed)
{
    gParticleRandomState = theSeed != 0 ? theSeed : static_cast<uint32_t>(platform::CrtRand());
}

float ParticleRandomFloat(float theMin, float theMax)
{
    // Wraps modulo 2^32 through unsigned overflow. Only the upper 16 bits are used below.
    gParticleRandomState = gParticleRandomState * 214013u + 2531011u;
    // The upper bits range from 0 to 65535, so dividing by 65535 reaches both ends. When theMax is
    // below theMin, the result lies between them in reverse.
    return theMin + static_cast<float>(gParticleRandomState >> 16) * (1.0f / 65535.0f) * (theMax - theMin);
}

void ParticleSeedRandomOnce()
{
    if (gParticleRandomSeeded)
        return;
    gParticleRandomSeeded = true;
    ParticleRandomSeed(0);
}

void ParticleRandomNewRun()
{
    gParticleRandomSeeded = false;
}
} // namespace ViewManagement
