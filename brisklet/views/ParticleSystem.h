// One 2-D particle emitter: a parameter block from a ".psi" file (or a copy of another's),
// optional tagged records, and a fixed pool of particles that it emits, moves and draws.
// Depends on: the drawing context and the application (images named by the file, whether
// drawing is 3-D accelerated). Limits: one thread; the shared generator is a global.
// Reading and writing the file is in ParticleSystemFile.cpp.
#pragma once

#include "brisklet/views/Particle.h"
#include "brisklet/views/ParticleParams.h"
#include "brisklet/views/ParticleRect.h"
#include "brisklet/views/ParticleVector.h"
#include "ovraappframework/graphics/Point.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Ovra
{
class Graphics;
class Image;
} // namespace Ovra

namespace ViewManagement
{
class ParticleSystem
{
public:
    static constexpr int MAX_PARTICLES = 500;
    // Stands in the file for the block's word 0, and bounds a tag-2 name.
    static constexpr int PARAMS_FILE_SIZE = 128;
    static constexpr int MAX_IMAGE_NAME = 259;

    ParticleParams mParams;
    std::vector<Ovra::TPoint<int>> mClipPolygon; // particles outside it are not drawn
    std::vector<Ovra::TPoint<int>> mPath;        // the emitter's motion path
    bool mAdditive = false;
    std::string mImageFile;
    int mPathMode = 0; // 0 once, 1 loop, 2 ping-pong
    float mPathTime = 0.0f;
    float mPathElapsed = 0.0f; // into the current segment
    float mSegmentTime = 0.0f;
    bool mPathActive = false;
    int mPathIndex = 0;
    int mPathBackward = 0;
    float mFixedStep = 0.0f; // 0: one step per Update of whatever length
    float mStepResidue = 0.0f;
    float mAge = -2.0f; // -2 stopped, -1 endless and running, else time since Fire
    float mEmissionResidue = 0.0f;
    ParticleVector mPrevLocation;
    ParticleVector mLocation;
    ParticleVector mOffset; // added to every particle where it is drawn
    int mParticlesAlive = 0;
    ParticleRect mBounds;
    bool mTrackBounds = false;
    Particle mParticles[MAX_PARTICLES];
    // The image the file named and the system loaded; it is the system's to delete.
    Ovra::Image* mOwnedImage = nullptr;

    // A file that cannot be opened or holds less than the block leaves a zeroed block with
    // theImage. The tagged records after the block are read only when theReadMetaTags.
    ParticleSystem(const char* thePsiFile, Ovra::Image* theImage, float theFps, bool theReadMetaTags);
    // A copy of theParams, image included (not the system's); no records, path mode -1.
    ParticleSystem(const ParticleParams* theParams, float theFps);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // The block and every record, in the order 0 to 5; false when the file cannot be written.
    bool SaveToFile(const char* thePath);

    void Fire();
    void FireAt(float x, float y);
    void Stop(bool theKillParticles);
    void MoveTo(float x, float y, bool theMoveParticles);
    // theMode 3 keeps the file's mode.
    void StartPath(int theMode);
    // At most one step per call: with a fixed step, whole steps beyond it are dropped.
    void Update(float theDelta);
    void Render(Ovra::Graphics* g);

    void SetOffset(float x, float y) { mOffset = ParticleVector(x, y); }
    int GetParticlesAlive() const { return mParticlesAlive; }
    float GetAge() const { return mAge; }

    // Winding number over mClipPolygon as it stands (Render closes it first).
    bool IsInsideClipPolygon(int x, int y) const;
    // Crossing number over mClipPolygon as it stands.
    bool IsInsideClipPolygonEvenOdd(int x, int y) const;

private:
    void InitState(float theFps);
    void Step(float theDelta);
    void UpdatePath(float theDelta);
    void EmitParticle(Particle& theParticle);
    void DrawParticle(Ovra::Graphics* g, const Particle& theParticle, bool is3D, bool testClip);

    void ReadFile(FILE* theFile, Ovra::Image* theImage, bool theReadMetaTags);
    bool ReadParams(FILE* theFile);
    void ReadMetaTags(FILE* theFile);
    void ReadImageRecord(FILE* theFile);
    static void ReadPoints(FILE* theFile, std::vector<Ovra::TPoint<int>>& thePoints);
};
} // namespace ViewManagement
