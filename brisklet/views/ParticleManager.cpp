/*
 * Keeps a fixed array of up to MAX_SYSTEMS systems and owns and deletes each one. Spawning fires a
 * new system and gives it the manager's offset. Update advances each system and swap-removes any
 * that has stopped and has no live particles. Kill and KillAll delete at once. A pointer kept by a
 * caller should be checked with IsAlive before use.
 */
#include "brisklet/views/ParticleManager.h"

#include "brisklet/views/ParticleSystem.h"

namespace ViewManagement
{
ParticleManager::ParticleManager(float theFps) : mFps(theFps) {}

ParticleManager::~ParticleManager()
{
    KillAll();
}

ParticleSystem* ParticleManager::SpawnFromFile(const char* thePsiFile, Ovra::Image* theImage, float x,
                                               float y)
{
    // The capacity check comes before allocation, so Add never writes past the array.
    if (mCount >= MAX_SYSTEMS)
        return nullptr;
    return Add(new ParticleSystem(thePsiFile, theImage, mFps, true), x, y);
}

ParticleSystem* ParticleManager::SpawnFromParams(const ParticleParams* theParams, float x, float y)
{
    if (mCount >= MAX_SYSTEMS)
        return nullptr;
    return Add(new ParticleSystem(theParams, mFps), x, y);
}

ParticleSystem* ParticleManager::Add(ParticleSystem* theSystem, float x, float y)
{
    theSystem->FireAt(x, y);
    // Keeps new systems in line with an earlier Transpose.
    theSystem->SetOffset(mOffsetX, mOffsetY);
    mSystems[mCount++] = theSystem;
    return theSystem;
}

void ParticleManager::RemoveAt(int theIndex)
{
    delete mSystems[theIndex];
    // The last system fills the hole, so the order of systems changes after a removal.
    mSystems[theIndex] = mSystems[mCount - 1];
    mSystems[--mCount] = nullptr;
}

void ParticleManager::Update(float theDelta)
{
    int i = 0;
    while (i < mCount)
    {
        ParticleSystem* aSystem = mSystems[i];
        aSystem->Update(theDelta);
        // A stopped system has age -2 (ParticleSystem::Stop). Endless systems (-1) are never
        // removed here.
        if (aSystem->GetAge() == -2.0f && aSystem->GetParticlesAlive() == 0)
            RemoveAt(i);
        else
            i++;
    }
}

void ParticleManager::Render(Ovra::Graphics* g)
{
    for (int i = 0; i < mCount; i++)
        mSystems[i]->Render(g);
}

bool ParticleManager::IsAlive(ParticleSystem* theSystem) const
{
    for (int i = 0; i < mCount; i++)
        if (mSystems[i] == theSystem)
            return true;
    return false;
}

void ParticleManager::Transpose(float x, float y)
{
    mOffsetX = x;
    mOffsetY = y;
    for (int i = 0; i < mCount; i++)
        mSystems[i]->SetOffset(x, y);
}

void ParticleManager::SetEmissionAll(int theEmission)
{
    // Writes straight into each system's parameters. It takes effect from the next emission step.
    for (int i = 0; i < mCount; i++)
        mSystems[i]->mParams.mEmission = theEmission;
}

void ParticleManager::Kill(ParticleSystem* theSystem)
{
    for (int i = 0; i < mCount; i++)
        if (mSystems[i] == theSystem)
        {
            RemoveAt(i);
            return;
        }
}

void ParticleManager::KillAll()
{
    for (int i = 0; i < mCount; i++)
    {
        delete mSystems[i];
        mSystems[i] = nullptr;
    }
    mCount = 0;
}
} // namespace ViewManagement
