// The one small generator that every particle system draws from, so that a seed replays
// every emitter's particles.
#pragma once

namespace ViewManagement
{
// theSeed 0 takes the C runtime generator's next value, so a replayed demo seeds alike.
void ParticleRandomSeed(unsigned int theSeed);
// In [theMin, theMax], both ends included.
float ParticleRandomFloat(float theMin, float theMax);
// Seeds with ParticleRandomSeed (0) on the first call of the run only.
void ParticleSeedRandomOnce();
// Starts a new run: the next ParticleSeedRandomOnce seeds again (a process that runs games
// one after another, such as a test program).
void ParticleRandomNewRun();
} // namespace ViewManagement
