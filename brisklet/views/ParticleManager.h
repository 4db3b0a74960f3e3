// Up to 100 particle systems fired, advanced, drawn and deleted together.
#pragma once

namespace Ovra
{
class Graphics;
class Image;
} // namespace Ovra

namespace ViewManagement
{
class ParticleSystem;
struct ParticleParams;

class ParticleManager
{
public:
    static constexpr int MAX_SYSTEMS = 100;

    float mFps;
    int mCount = 0;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    ParticleSystem* mSystems[MAX_SYSTEMS] = {};

    explicit ParticleManager(float theFps);
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Null when the manager is full; else the new system, fired at (x, y).
    ParticleSystem* SpawnFromFile(const char* thePsiFile, Ovra::Image* theImage, float x, float y);
    ParticleSystem* SpawnFromParams(const ParticleParams* theParams, float x, float y);
    // A stopped system without live particles is deleted; the last one takes its place.
    void Update(float theDelta);
    void Render(Ovra::Graphics* g);
    bool IsAlive(ParticleSystem* theSystem) const;
    void Transpose(float x, float y);
    void SetEmissionAll(int theEmission);
    void Kill(ParticleSystem* theSystem);
    void KillAll();

private:
    ParticleSystem* Add(ParticleSystem* theSystem, float x, float y);
    void RemoveAt(int theIndex);
};
} // namespace ViewManagement
