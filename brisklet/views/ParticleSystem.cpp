/*
 * Runs one emitter: Fire and Stop set an age, where -1 means endless and -2 means stopped. Update
 * turns frame time into at most one fixed Step. Step moves the emitter along an optional path,
 * ages and moves the live particles in a pool, and emits new ones while not stopped. Render sets
 * the draw mode and tint, closes the clip polygon for the length of the draw, and draws each
 * particle rotated and scaled, or stretched in software additive mode. Every random value comes
 * from the shared particle generator.
 */
#include "brisklet/views/ParticleSystem.h"

#include "brisklet/views/ParticleRandom.h"
#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/DrawMode.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/swtri/SWTriFillers.h"
#include "platform/win32/Files.h"

#include <cmath>
#include <cstdint>

namespace ViewManagement
{
namespace
{
constexpr float HALF_PI = 1.57079632679489661923f;
// Beyond this a coordinate or a drawn size has no pixel and no int to truncate to.
constexpr float DRAW_LIMIT = 1.0e7f;

bool Drawable(float theValue)
{
    return std::isfinite(theValue) && std::fabs(theValue) < DRAW_LIMIT;
}

// A path position between two int points, truncated; float rounding may step past the ends.
int TruncateToInt(float theValue)
{
    // NaN fails the first test and gives INT32_MIN. Out-of-range values clamp, so the cast never
    // sees a value it cannot hold.
    if (!(theValue > -2147483648.0f))
        return INT32_MIN;
    if (theValue >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int>(theValue);
}

// The textured, texture-alpha, global-colour fillers without linear filtering, one per
// target format: the software form of a particle's rotated, tinted drawing.
void RegisterParticleFillers()
{
    const int32_t aFormats[] = {SWTRI_FORMAT_A8R8G8B8, SWTRI_FORMAT_X8R8G8B8, SWTRI_FORMAT_R5G6B5,
                                SWTRI_FORMAT_X1R5G5B5};
    // Runs on every construction from a file, once for each of the four target formats.
    for (int32_t aFormat : aFormats)
        SWTri_AddDrawTriFunc(true, true, false, true, aFormat, false,
                             SWTri_FamilyTable()[SWTri_TableIndex(true, true, false, true, aFormat, false)]);
}
} // namespace

ParticleSystem::ParticleSystem(const char* thePsiFile, Ovra::Image* theImage, float theFps,
                               bool theReadMetaTags)
{
    InitState(theFps);
    RegisterParticleFillers();
    ParticleSeedRandomOnce();
    mParams.mImage = theImage;
    // A missing or unopenable file leaves the default, all-zero parameters with the image set.
    FILE* aFile = thePsiFile != nullptr ? platform::OpenFile(thePsiFile, "rb") : nullptr;
    if (aFile == nullptr)
        return;
    ReadFile(aFile, theImage, theReadMetaTags);
    fclose(aFile);
}

ParticleSystem::ParticleSystem(const ParticleParams* theParams, float theFps)
{
    InitState(theFps);
    // A system built from parameters starts with no path mode.
    mPathMode = -1;
    ParticleSeedRandomOnce();
    if (theParams != nullptr)
        mParams = *theParams;
}

ParticleSystem::~ParticleSystem()
{
    delete mOwnedImage;
}

void ParticleSystem::InitState(float theFps)
{
    // An fps of 0 selects variable steps in Update.
    mFixedStep = theFps != 0.0f ? 1.0f / theFps : 0.0f;
    mBounds.Clear();
}

void ParticleSystem::Fire()
{
    // An endless lifetime keeps the age at -1, which Step never advances, so the system never
    // stops by itself.
    mAge = mParams.mLifetime == -1.0f ? -1.0f : 0.0f;
    mStepResidue = 0.0f;
}

void ParticleSystem::FireAt(float x, float y)
{
    // Stopping first sets the age to -2, so MoveTo sets the previous location to the target. The
    // first emissions then do not spread along the jump from the old position.
    Stop(false);
    MoveTo(x, y, false);
    Fire();
}

void ParticleSystem::Stop(bool theKillParticles)
{
    mAge = -2.0f;
    if (theKillParticles)
    {
        mParticlesAlive = 0;
        mBounds.Clear();
    }
}

void ParticleSystem::MoveTo(float x, float y, bool theMoveParticles)
{
    const ParticleVector aTarget(x, y);
    if (theMoveParticles)
    {
        const ParticleVector aShift = aTarget - mLocation;
        for (int i = 0; i < mParticlesAlive; i++)
            mParticles[i].mLocation += aShift;
        mPrevLocation += aShift;
    }
    else
        mPrevLocation = mAge == -2.0f ? aTarget : mLocation;
    mLocation = aTarget;
}

void ParticleSystem::StartPath(int theMode)
{
    // Mode 3 restarts the path in the current mode.
    if (theMode != 3)
        mPathMode = theMode;
    if (mPath.size() < 2)
    {
        mPathActive = false;
        return;
    }
    FireAt(static_cast<float>(mPath[0].mX), static_cast<float>(mPath[0].mY));
    mPathActive = true;
    mPathIndex = 0;
    mPathBackward = 0;
    // Divided by the points, not the segments: the emitters were tuned to it.
    const float aSegmentTime = mPathTime / static_cast<float>(mPath.size());
    mSegmentTime = aSegmentTime > 0.0f ? aSegmentTime : 0.05f;
    mPathElapsed = 0.0f;
}

void ParticleSystem::Update(float theDelta)
{
    if (mFixedStep == 0.0f)
    {
        Step(theDelta);
        return;
    }
    mStepResidue += theDelta;
    // At most one fixed step per call, and every whole step's worth is then dropped. Example: a
    // step of 0.02 with a delta of 0.05 runs one Step and leaves 0.01. A slow frame is not caught
    // up.
    if (mFixedStep <= mStepResidue)
    {
        Step(mFixedStep);
        while (mFixedStep <= mStepResidue)
            mStepResidue -= mFixedStep;
    }
}

void ParticleSystem::UpdatePath(float theDelta)
{
    const int aPoints = static_cast<int>(mPath.size());
    mPathElapsed += theDelta;
    // A step over many segments (a file's tiny path time) keeps only what lies past whole
    // cycles, which end where they began, so the walk below stays short.
    const int aCycle = mPathMode == 1 ? aPoints - 1 : mPathMode == 2 ? 2 * aPoints : 0;
    if (aCycle > 0 && mPathElapsed > mSegmentTime * 4.0f * static_cast<float>(aCycle))
        mPathElapsed = std::fmod(mPathElapsed, mSegmentTime * static_cast<float>(aCycle));
    while (mPathActive && mSegmentTime < mPathElapsed)
    {
        mPathElapsed -= mSegmentTime;
        switch (mPathMode)
        {
        case 0:
            // Mode 0 runs once and stops on reaching the last segment.
            if (++mPathIndex >= aPoints - 1)
                mPathActive = false;
            break;
        case 1:
            mPathIndex = aPoints >= 2 ? (mPathIndex + 1) % (aPoints - 1) : 0;
            break;
        case 2:
            // Mode 2 goes back and forth, turning at each end.
            if (mPathBackward == 0)
            {
                if (++mPathIndex >= aPoints)
                {
                    mPathIndex = aPoints - 1;
                    mPathBackward = 1;
                }
            }
            else if (--mPathIndex < 0)
            {
                mPathIndex = 0;
                mPathBackward = 0;
            }
            break;
        default:
            mPathActive = false;
            break;
        }
    }
    // At an index with no following point (the end of a mode 2 turn), the emitter stays where it
    // is for this step.
    if (!mPathActive || mPathIndex < 0 || mPathIndex >= aPoints - 1)
        return;
    const ParticleVector aFrom(static_cast<float>(mPath[mPathIndex].mX),
                               static_cast<float>(mPath[mPathIndex].mY));
    const ParticleVector aTo(static_cast<float>(mPath[mPathIndex + 1].mX),
                             static_cast<float>(mPath[mPathIndex + 1].mY));
    ParticleVector aSpan = aTo - aFrom;
    if (mSegmentTime != 0.0f)
        aSpan = aSpan * (mPathElapsed / mSegmentTime);
    const ParticleVector aPosition = aFrom + aSpan;
    MoveTo(static_cast<float>(TruncateToInt(aPosition.x)), static_cast<float>(TruncateToInt(aPosition.y)),
           false);
}

void ParticleSystem::Step(float theDelta)
{
    if (mAge >= 0.0f)
    {
        mAge += theDelta;
        // The system stops once its age reaches the lifetime. Live particles keep going until they
        // expire.
        if (mParams.mLifetime <= mAge)
            mAge = -2.0f;
    }
    if (mPathActive)
        UpdatePath(theDelta);
    if (mTrackBounds)
        mBounds.Clear();

    int i = 0;
    while (i < mParticlesAlive)
    {
        Particle& aParticle = mParticles[i];
        aParticle.mAge += theDelta;
        if (aParticle.mLifetime <= aParticle.mAge)
        {
            // The last live particle takes the dead one's place, and i stays put, so the moved
            // particle is still processed this step.
            aParticle = mParticles[mParticlesAlive - 1];
            mParticlesAlive--;
            continue;
        }
        // Radial acceleration acts along the line from the emitter to the particle. Tangential
        // acceleration acts at right angles to it, as (-y, x).
        ParticleVector aRadial = aParticle.mLocation - mLocation;
        aRadial.Normalize();
        const ParticleVector aTangential = ParticleVector(-aRadial.y, aRadial.x) * aParticle.mTangentialAccel;
        aRadial = aRadial * aParticle.mRadialAccel;
        aParticle.mVelocity += (aRadial + aTangential) * theDelta;
        aParticle.mVelocity.y += aParticle.mGravity * theDelta;
        // Once per step, not scaled by the step: the emitters were tuned to it.
        aParticle.mLocation += aParticle.mVelocity;
        aParticle.mSpin += aParticle.mSpinDelta * theDelta;
        aParticle.mSize += aParticle.mSizeDelta * theDelta;
        aParticle.mColor += aParticle.mColorDelta * theDelta;
        if (mTrackBounds)
            mBounds.Encapsulate(aParticle.mLocation.x, aParticle.mLocation.y);
        i++;
    }

    if (mAge != -2.0f)
    {
        const float aNeeded = static_cast<float>(mParams.mEmission) * theDelta + mEmissionResidue;
        const float aWhole = std::trunc(aNeeded);
        // Fractions carry over between steps. Example: an emission of 100 with a delta of 0.016
        // needs 1.6, so 1 particle is emitted and 0.6 is kept. The next step needs 2.2, so 2 are
        // emitted and 0.2 is kept.
        mEmissionResidue = aNeeded - aWhole;
        // No more than the pool holds: the whole count may lie beyond any int.
        const int aCount = aWhole >= MAX_PARTICLES ? MAX_PARTICLES
                           : aWhole > 0.0f         ? static_cast<int>(aWhole)
                                                   : 0;
        for (int n = 0; n < aCount && mParticlesAlive < MAX_PARTICLES; n++)
        {
            Particle& aParticle = mParticles[mParticlesAlive];
            EmitParticle(aParticle);
            if (mTrackBounds)
                mBounds.Encapsulate(aParticle.mLocation.x, aParticle.mLocation.y);
            mParticlesAlive++;
        }
    }
    // The next step's emissions then spread only over that step's motion.
    mPrevLocation = mLocation;
}

void ParticleSystem::EmitParticle(Particle& theParticle)
{
    const ParticleParams& p = mParams;
    theParticle.mAge = 0.0f;
    theParticle.mLifetime = ParticleRandomFloat(p.mParticleLifeMin, p.mParticleLifeMax);
    // Placed at a random point between the previous and current emitter positions, then shifted up
    // to 2 pixels on each axis.
    theParticle.mLocation = mPrevLocation + (mLocation - mPrevLocation) * ParticleRandomFloat(0.0f, 1.0f);
    theParticle.mLocation.x += ParticleRandomFloat(-2.0f, 2.0f);
    theParticle.mLocation.y += ParticleRandomFloat(-2.0f, 2.0f);

    // Subtracting a quarter turn makes direction 0 point up on a screen whose y grows downward.
    // The spread is centred on the direction.
    float anAngle = p.mDirection - HALF_PI + ParticleRandomFloat(0.0f, p.mSpread) - p.mSpread / 2.0f;
    if (p.mRelative)
        anAngle += (mPrevLocation - mLocation).Angle() + HALF_PI;
    theParticle.mVelocity =
        ParticleVector(std::cos(anAngle), std::sin(anAngle)) * ParticleRandomFloat(p.mSpeedMin, p.mSpeedMax);

    theParticle.mGravity = ParticleRandomFloat(p.mGravityMin, p.mGravityMax);
    theParticle.mRadialAccel = ParticleRandomFloat(p.mRadialAccelMin, p.mRadialAccelMax);
    theParticle.mTangentialAccel = ParticleRandomFloat(p.mTangentialAccelMin, p.mTangentialAccelMax);

    const float aLife = theParticle.mLifetime;
    theParticle.mSize =
        ParticleRandomFloat(p.mSizeStart, p.mSizeStart + (p.mSizeEnd - p.mSizeStart) * p.mSizeVar);
    theParticle.mSizeDelta = (p.mSizeEnd - theParticle.mSize) / aLife;
    theParticle.mSpin =
        ParticleRandomFloat(p.mSpinStart, p.mSpinStart + (p.mSpinEnd - p.mSpinStart) * p.mSpinVar);
    theParticle.mSpinDelta = (p.mSpinEnd - theParticle.mSpin) / aLife;

    const ParticleColor& aStart = p.mColorStart;
    const ParticleColor& anEnd = p.mColorEnd;
    ParticleColor& aColor = theParticle.mColor;
    aColor.r = ParticleRandomFloat(aStart.r, aStart.r + (anEnd.r - aStart.r) * p.mColorVar);
    aColor.g = ParticleRandomFloat(aStart.g, aStart.g + (anEnd.g - aStart.g) * p.mColorVar);
    aColor.b = ParticleRandomFloat(aStart.b, aStart.b + (anEnd.b - aStart.b) * p.mColorVar);
    aColor.a = ParticleRandomFloat(aStart.a, aStart.a + (anEnd.a - aStart.a) * p.mAlphaVar);
    theParticle.mColorDelta = ParticleColor((anEnd.r - aColor.r) / aLife, (anEnd.g - aColor.g) / aLife,
                                            (anEnd.b - aColor.b) / aLife, (anEnd.a - aColor.a) / aLife);
}

void ParticleSystem::Render(Ovra::Graphics* g)
{
    if (mParams.mImage == nullptr)
        return;
    const int anOldMode = g->GetDrawMode();
    // Only a Normal or Additive mode is switched. The old mode is restored at the end either way.
    if (mAdditive && anOldMode == Ovra::DrawMode_Normal)
        g->SetDrawMode(Ovra::DrawMode_Additive);
    else if (!mAdditive && anOldMode == Ovra::DrawMode_Additive)
        g->SetDrawMode(Ovra::DrawMode_Normal);
    const bool anOldTint = g->GetTintImages();
    g->SetTintImages(true);
    const Ovra::Color anOldColor = g->GetColor();

    const bool aClosed = mClipPolygon.size() > 2;
    // The first point is appended so the tests see a closed ring. It is removed again after
    // drawing.
    if (aClosed)
        mClipPolygon.push_back(mClipPolygon.front());
    // A polygon of three points closes to four: given fewer than three, nothing is tested.
    const bool aTestClip = mClipPolygon.size() > 3;
    const bool is3D = Ovra::gOvraAppBase != nullptr && Ovra::gOvraAppBase->Is3DAccelerated();
    for (int i = 0; i < mParticlesAlive; i++)
        DrawParticle(g, mParticles[i], is3D, aTestClip);
    if (aClosed)
        mClipPolygon.pop_back();

    g->SetColor(anOldColor);
    g->SetTintImages(anOldTint);
    g->SetDrawMode(anOldMode);
}

void ParticleSystem::DrawParticle(Ovra::Graphics* g, const Particle& theParticle, bool is3D, bool testClip)
{
    const float aX = theParticle.mLocation.x + mOffset.x;
    const float aY = theParticle.mLocation.y + mOffset.y;
    const float aSize = theParticle.mSize;
    // A particle whose position or size has no pixel is skipped before any int cast.
    if (!Drawable(aX) || !Drawable(aY) || !Drawable(aSize))
        return;
    if (testClip && !IsInsideClipPolygon(static_cast<int>(aX), static_cast<int>(aY)))
        return;
    const ParticleColor& aColor = theParticle.mColor;
    g->SetColor(Ovra::Color(ParticleColor::ToByte(aColor.r), ParticleColor::ToByte(aColor.g),
                            ParticleColor::ToByte(aColor.b), ParticleColor::ToByte(aColor.a)));

    Ovra::Image* anImage = mParams.mImage;
    // Additive particles without 3D acceleration are drawn stretched and centred, with no
    // rotation.
    const bool aStretch = !is3D && mAdditive;
    if (aStretch)
    {
        const float aWidth = static_cast<float>(anImage->GetWidth()) * aSize;
        const float aHeight = static_cast<float>(anImage->GetHeight()) * aSize;
        const float aLeft = aX - aWidth / 2.0f;
        const float aTop = aY - aHeight / 2.0f;
        if (!Drawable(aWidth) || !Drawable(aHeight) || !Drawable(aLeft) || !Drawable(aTop))
            return;
        g->DrawImageStretched(anImage, static_cast<int>(aLeft), static_cast<int>(aTop),
                              static_cast<int>(aWidth), static_cast<int>(aHeight));
        return;
    }
    Ovra::LazyTransform2D aTransform;
    // The angle is the particle's current spin times its age.
    aTransform.RotateRad(theParticle.mSpin * theParticle.mAge);
    aTransform.Scale(aSize, aSize);
    if (is3D)
        g->DrawImageTransformF(anImage, aTransform, aX, aY);
    else
        g->DrawImageTransform(anImage, aTransform, aX, aY);
}

// Nonzero winding rule over the ring's edges: an upward edge with the point to its left adds one,
// and a downward edge with the point to its right subtracts one. The ring has to be closed, as
// Render makes it.
bool ParticleSystem::IsInsideClipPolygon(int x, int y) const
{
    // In 64 bits: the products of two int32 differences overflow 32.
    auto anIsLeft = [x, y](const Ovra::TPoint<int>& a, const Ovra::TPoint<int>& b)
    {
        return (static_cast<int64_t>(b.mX) - a.mX) * (static_cast<int64_t>(y) - a.mY) -
               (static_cast<int64_t>(x) - a.mX) * (static_cast<int64_t>(b.mY) - a.mY);
    };
    int aWinding = 0;
    for (size_t i = 0; i + 1 < mClipPolygon.size(); i++)
    {
        const Ovra::TPoint<int>& a = mClipPolygon[i];
        const Ovra::TPoint<int>& b = mClipPolygon[i + 1];
        if (a.mY <= y)
        {
            if (b.mY > y && anIsLeft(a, b) > 0)
                aWinding++;
        }
        else if (b.mY <= y && anIsLeft(a, b) < 0)
            aWinding--;
    }
    return aWinding != 0;
}

bool ParticleSystem::IsInsideClipPolygonEvenOdd(int x, int y) const
{
    // Even-odd rule: counts the edges crossing the point's row to the right of x. An odd count
    // means inside. Edges that include the lower end keep a vertex from being counted twice.
    int aCrossings = 0;
    for (size_t i = 0; i + 1 < mClipPolygon.size(); i++)
    {
        const Ovra::TPoint<int>& a = mClipPolygon[i];
        const Ovra::TPoint<int>& b = mClipPolygon[i + 1];
        if ((a.mY <= y && b.mY > y) || (a.mY > y && b.mY <= y))
        {
            const double aCrossX = a.mX + static_cast<double>(y - static_cast<int64_t>(a.mY)) /
                                              (static_cast<double>(b.mY) - a.mY) *
                                              (static_cast<double>(b.mX) - a.mX);
            if (aCrossX > x)
                aCrossings++;
        }
    }
    return (aCrossings & 1) != 0;
}
} // namespace ViewManagement
