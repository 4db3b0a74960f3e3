// Emission, motion, the shared generator, the clip polygon and the three ways a particle is drawn.
#include "brisklet/views/ParticleSystem.h"
#include "brisklet/views/ParticleColor.h"
#include "brisklet/views/ParticleRandom.h"
#include "brisklet/views/ParticleVector.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/swtri/SWTriFillers.h"
#include "platform/win32/CrtRand.h"
#include "tests/brisklet/particles/ParticleTestSupport.h"
#include "tests/ovraappframework/graphics/RecordingImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace ovratest
{
namespace
{
using ViewManagement::Particle;
using ViewManagement::ParticleColor;
using ViewManagement::ParticleParams;
using ViewManagement::ParticleRandomFloat;
using ViewManagement::ParticleRandomSeed;
using ViewManagement::ParticleSystem;
using ViewManagement::ParticleVector;

constexpr float PI = 3.14159265358979f;

// An endless emitter whose particles outlive every test.
ParticleParams LongLived(int theEmission)
{
    // An endless emitter has a negative lifetime, and EndlessSystemKeepsAgeMinusOne expects GetAge
    // to stay at -1 for it.
    ParticleParams p;
    p.mEmission = theEmission;
    p.mLifetime = -1.0f;
    // Equal minimum and maximum give every particle exactly 100 seconds. That is far past the
    // longest run here, which is 50 steps of 0.01.
    p.mParticleLifeMin = p.mParticleLifeMax = 100.0f;
    // Equal start and end values keep size and colour fixed over a particle's life, so only the
    // fields a test sets will change.
    p.mSizeStart = p.mSizeEnd = 1.0f;
    p.mColorStart = p.mColorEnd = ParticleColor(1, 1, 1, 1);
    return p;
}

TEST(ParticleRandomTest, SeededValues)
{
    ParticleRandomSeed(1);
    // Seed 1 makes the first draw over 0..65535 come out as 41, which pins the generator's
    // sequence.
    EXPECT_EQ(ParticleRandomFloat(0.0f, 65535.0f), 41.0f);
    // A range of zero width returns its bound exactly.
    EXPECT_EQ(ParticleRandomFloat(5.0f, 5.0f), 5.0f);
    // Both ends are reachable: the top 16 bits of the state run to 65535.
    for (int i = 0; i < 1000; i++)
    {
        const float aValue = ParticleRandomFloat(-2.0f, 2.0f);
        ASSERT_GE(aValue, -2.0f);
        ASSERT_LE(aValue, 2.0f);
    }
}

TEST(ParticleRandomTest, SeedZeroTakesTheRuntimeGenerator)
{
    platform::CrtSRand(7);
    const int aRuntimeValue = platform::CrtRand();
    // The expected values come from seeding directly with the runtime generator's first value
    // after CrtSRand(7).
    ParticleRandomSeed(static_cast<unsigned>(aRuntimeValue));
    const float anExpected[3] = {ParticleRandomFloat(0, 1), ParticleRandomFloat(0, 1),
                                 ParticleRandomFloat(0, 1)};

    platform::CrtSRand(7);
    // Seed 0 makes ParticleRandomSeed take the runtime generator's next value. After CrtSRand(7)
    // again that value is aRuntimeValue, so the same three draws follow.
    ParticleRandomSeed(0);
    for (float aValue : anExpected)
        EXPECT_EQ(ParticleRandomFloat(0, 1), aValue);
}

// Seeded once a run: a second call leaves the sequence alone until a new run starts.
TEST(ParticleRandomTest, SeedOnceWaitsForANewRun)
{
    auto aFirstValues = [](unsigned theCrtSeed)
    {
        platform::CrtSRand(theCrtSeed);
        ViewManagement::ParticleSeedRandomOnce();
        return std::array<float, 2>{ParticleRandomFloat(0, 1), ParticleRandomFloat(0, 1)};
    };
    ViewManagement::ParticleRandomNewRun();
    const std::array<float, 2> aRun = aFirstValues(7);
    // No new run has started, so the second ParticleSeedRandomOnce does nothing. The sequence
    // carries on past the first two draws and gives different values.
    EXPECT_NE(aFirstValues(7), aRun);
    ViewManagement::ParticleRandomNewRun();
    // After ParticleRandomNewRun the next seeding call takes effect again, and with the runtime
    // reset to 7 it repeats the first pair.
    EXPECT_EQ(aFirstValues(7), aRun);
}

TEST(ParticleMathTest, VectorsAndColours)
{
    ParticleVector aZero;
    // Normalizing the zero vector leaves it at zero instead of producing NaN from a zero length.
    aZero.Normalize();
    EXPECT_EQ(aZero.x, 0.0f);
    EXPECT_EQ(aZero.y, 0.0f);

    ParticleVector aVector(3, 4);
    aVector.Normalize();
    // (3, 4) has length 5, so the exact result is (0.6, 0.8). The 2e-3 tolerance allows for
    // ParticleInvSqrt being approximate, as its own check below shows.
    EXPECT_NEAR(aVector.x, 0.6f, 2e-3f);
    EXPECT_NEAR(aVector.y, 0.8f, 2e-3f);
    EXPECT_NEAR(ViewManagement::ParticleInvSqrt(4.0f), 0.5f, 2e-3f);

    ParticleVector aTurned(1, 0);
    // Rotate takes radians, so a quarter turn sends (1, 0) to (0, 1).
    aTurned.Rotate(PI / 2);
    EXPECT_NEAR(aTurned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(aTurned.y, 1.0f, 1e-6f);
    EXPECT_NEAR(ParticleVector(0, 1).Angle(), PI / 2, 1e-6f);
    // The form with an argument gives the angle between two vectors whatever their lengths. (2, 0)
    // and (0, -3) are perpendicular, and the looser tolerance again comes from the approximate
    // lengths.
    EXPECT_NEAR(ParticleVector(2, 0).Angle(ParticleVector(0, -3)), PI / 2, 2e-3f);
    // The approximate lengths leave parallel vectors a little apart.
    EXPECT_LT(ParticleVector(1, 1).Angle(ParticleVector(2, 2)), 0.05f);

    const float aNaN = std::numeric_limits<float>::quiet_NaN();
    // GetARGB puts alpha in the top byte and scales each channel by 255, truncating: 0.5 gives
    // 0x7F, 0.999 gives 0xFE and 0.3 gives 76 (0x4C). Out-of-range values are clamped, with NaN
    // giving 0 and infinity giving 255.
    const struct
    {
        ParticleColor mColor;
        uint32_t mARGB;
    } aColours[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF7F00},
        {{0.999f, 0.1f, 0.2f, 0.3f}, 0x4CFE1933},
        {{2.0f, -1.0f, aNaN, std::numeric_limits<float>::infinity()}, 0xFFFF0000},
    };
    for (const auto& aCase : aColours)
        EXPECT_EQ(aCase.mColor.GetARGB(), aCase.mARGB);
}

TEST(ParticleSystemTest, EmissionCarriesTheResidue)
{
    const struct
    {
        int mEmission;
        int mAlive[4];
    } aCases[] = {{100, {1, 2, 3, 4}}, {50, {0, 1, 1, 2}}, {250, {2, 5, 7, 10}}, {0, {0, 0, 0, 0}}};
    for (const auto& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mEmission);
        ParticleParams aParams = LongLived(aCase.mEmission);
        // A step rate of 0 lets each Update advance by exactly its elapsed time, unlike the
        // fixed-step test below.
        ParticleSystem aSystem(&aParams, 0.0f);
        aSystem.FireAt(10, 10);
        for (int aStep = 0; aStep < 4; aStep++)
        {
            aSystem.Update(0.01f);
            EXPECT_EQ(aSystem.GetParticlesAlive(), aCase.mAlive[aStep]) << "step " << aStep;
        }
    }
}

TEST(ParticleSystemTest, FullPoolEmitsNothingButTheResidueMovesOn)
{
    // 60000 per second wants 600 particles in one 0.01 step. The assertion shows that this fills
    // the pool to MAX_PARTICLES.
    ParticleParams aParams = LongLived(60000);
    ParticleSystem aSystem(&aParams, 0.0f);
    aSystem.FireAt(0, 0);
    aSystem.Update(0.01f);
    ASSERT_EQ(aSystem.GetParticlesAlive(), ParticleSystem::MAX_PARTICLES);
    // mParams is a member object of the system, so the new rate has to be set there; changing
    // aParams would have no effect now.
    aSystem.mParams.mEmission = 150;
    aSystem.Update(0.01f);
    EXPECT_EQ(aSystem.GetParticlesAlive(), ParticleSystem::MAX_PARTICLES);
    // This step wants 1.5 particles. None fit, yet the whole particle is still used up and only
    // 0.5 stays as residue.
    EXPECT_FLOAT_EQ(aSystem.mEmissionResidue, 0.5f);
    aSystem.Update(0.01f);
    // The next step's 1.5 brings the residue to 2.0. Both particles are dropped for lack of room,
    // which leaves about zero.
    EXPECT_NEAR(aSystem.mEmissionResidue, 0.0f, 1e-5f);
    EXPECT_EQ(aSystem.GetParticlesAlive(), ParticleSystem::MAX_PARTICLES);
}

TEST(ParticleSystemTest, ParticlesDieAndTheLastTakesTheirPlace)
{
    ParticleParams aParams = LongLived(100);
    ParticleSystem aSystem(&aParams, 0.0f);
    aSystem.FireAt(0, 0);
    aSystem.Update(0.01f);
    aSystem.Update(0.01f);
    aSystem.Update(0.01f);
    ASSERT_EQ(aSystem.GetParticlesAlive(), 3);
    // Stop(false) ends emission but keeps the living particles, so only the death below changes
    // the count.
    aSystem.Stop(false);
    aSystem.mParticles[0].mLifetime = 0.0f;
    // Particle 0 expires in this update. Its slot is filled by the last living particle, index 2,
    // so the marker 42 turns up at index 0.
    aSystem.mParticles[2].mLifetime = 42.0f;
    aSystem.Update(0.01f);
    EXPECT_EQ(aSystem.GetParticlesAlive(), 2);
    EXPECT_EQ(aSystem.mParticles[0].mLifetime, 42.0f);
    // Stop(true) also discards every living particle at once.
    aSystem.Stop(true);
    EXPECT_EQ(aSystem.GetParticlesAlive(), 0);
}

TEST(ParticleSystemTest, LocationGrowsByVelocityOncePerStep)
{
    ParticleParams aParams = LongLived(0);
    ParticleSystem aSystem(&aParams, 0.0f);
    aSystem.mParticlesAlive = 1;
    Particle& aParticle = aSystem.mParticles[0];
    aParticle.mLifetime = 10.0f;
    aParticle.mLocation = ParticleVector(5, 5);
    aParticle.mVelocity = ParticleVector(2, -1);
    aParticle.mGravity = 100.0f;
    aParticle.mSizeDelta = 3.0f;
    // With dt 0.5, velocity.y first gains gravity × dt = 50, going from -1 to 49. Location then
    // adds the whole velocity once, not scaled by dt, giving x 5+2=7 and y 5+49=54. Size gains
    // sizeDelta × dt = 1.5.
    aSystem.Update(0.5f);
    EXPECT_EQ(aParticle.mVelocity.y, 49.0f);
    EXPECT_EQ(aParticle.mLocation.x, 7.0f);
    EXPECT_EQ(aParticle.mLocation.y, 54.0f);
    EXPECT_EQ(aParticle.mSize, 1.5f);
}

TEST(ParticleSystemTest, FiniteSystemStopsAtItsLifetime)
{
    ParticleParams aParams = LongLived(100);
    // With steps of 0.01, the fifth step passes 0.045, and GetAge then reports -2 for the stopped
    // system.
    aParams.mLifetime = 0.045f;
    ParticleSystem aSystem(&aParams, 0.0f);
    aSystem.FireAt(0, 0);
    int aSteps = 0;
    while (aSystem.GetAge() != -2.0f && aSteps < 100)
    {
        aSystem.Update(0.01f);
        aSteps++;
    }
    // Steps one to four each emit one particle at 100 per second, and the fifth is the one that
    // stops the system.
    EXPECT_EQ(aSteps, 5);
    const int anAlive = aSystem.GetParticlesAlive();
    EXPECT_EQ(anAlive, 4) << "the step that stops it emits nothing";
    // Once the system has stopped, further updates add nothing.
    aSystem.Update(0.01f);
    EXPECT_EQ(aSystem.GetParticlesAlive(), anAlive);
}

TEST(ParticleSystemTest, EndlessSystemKeepsAgeMinusOne)
{
    ParticleParams aParams = LongLived(100);
    ParticleSystem aSystem(&aParams, 0.0f);
    aSystem.FireAt(3, 4);
    for (int i = 0; i < 50; i++)
        aSystem.Update(0.01f);
    // However long an endless system runs, its age stays at -1 while it keeps emitting one
    // particle per 0.01 step.
    EXPECT_EQ(aSystem.GetAge(), -1.0f);
    EXPECT_EQ(aSystem.GetParticlesAlive(), 50);
}

TEST(ParticleSystemTest, MoveTo)
{
    ParticleParams aParams = LongLived(0);
    ParticleSystem aSystem(&aParams, 0.0f);
    aSystem.MoveTo(10, 20, false);
    EXPECT_EQ(aSystem.mPrevLocation.x, 10.0f) << "a stopped system jumps";
    EXPECT_EQ(aSystem.mPrevLocation.y, 20.0f);

    aSystem.Fire();
    // Fire starts the system, so from here a move keeps the old place as the previous location.
    aSystem.MoveTo(30, 40, false);
    EXPECT_EQ(aSystem.mPrevLocation.x, 10.0f) << "a running one sweeps from its old place";
    EXPECT_EQ(aSystem.mLocation.x, 30.0f);

    aSystem.mParticlesAlive = 1;
    aSystem.mParticles[0].mLocation = ParticleVector(31, 41);
    // The true argument carries the living particles along by the move's delta, (35-30, 50-40) =
    // (5, 10). Particle (31, 41) becomes (36, 51), and the previous location shifts by the same
    // amount, from (10, 20) to (15, 30).
    aSystem.MoveTo(35, 50, true);
    EXPECT_EQ(aSystem.mParticles[0].mLocation.x, 36.0f);
    EXPECT_EQ(aSystem.mParticles[0].mLocation.y, 51.0f);
    EXPECT_EQ(aSystem.mPrevLocation.x, 15.0f);
    EXPECT_EQ(aSystem.mPrevLocation.y, 30.0f);
}

TEST(ParticleSystemTest, FirstParticlesStartAtTheFiringPlace)
{
    ParticleParams aParams = LongLived(100);
    ParticleSystem aSystem(&aParams, 0.0f);
    aSystem.MoveTo(-500, -500, false);
    // FireAt must not sweep from the earlier spot at (-500, -500); the first particle appears near
    // the firing place.
    aSystem.FireAt(200, 100);
    aSystem.Update(0.01f);
    ASSERT_EQ(aSystem.GetParticlesAlive(), 1);
    // The spread of two pixels each way, plus one step of its speed (0 here).
    EXPECT_NEAR(aSystem.mParticles[0].mLocation.x, 200.0f, 2.0f);
    EXPECT_NEAR(aSystem.mParticles[0].mLocation.y, 100.0f, 2.0f);
}

TEST(ParticleSystemTest, DirectionZeroPointsUp)
{
    ParticleParams aParams = LongLived(100);
    aParams.mSpeedMin = aParams.mSpeedMax = 2.0f;
    ParticleSystem aSystem(&aParams, 0.0f);
    aSystem.FireAt(0, 0);
    aSystem.Update(0.01f);
    ASSERT_EQ(aSystem.GetParticlesAlive(), 1);
    EXPECT_NEAR(aSystem.mParticles[0].mVelocity.x, 0.0f, 1e-5f);
    // Direction 0 at speed 2 gives velocity (0, -2), pointing toward negative y.
    EXPECT_NEAR(aSystem.mParticles[0].mVelocity.y, -2.0f, 1e-5f);
}

TEST(ParticleSystemTest, FixedStepRunsAtMostOneStepPerUpdate)
{
    ParticleParams aParams = LongLived(100);
    ParticleSystem aSystem(&aParams, 50.0f); // steps of 0.02: two particles each
    aSystem.FireAt(0, 0);
    aSystem.Update(0.01f);
    // 0.01 is less than one 0.02 step, so no step runs and the time waits in mStepResidue.
    EXPECT_EQ(aSystem.GetParticlesAlive(), 0);
    aSystem.Update(0.01f);
    // The two updates add up to one step of 0.02, which at 100 per second emits two particles.
    EXPECT_EQ(aSystem.GetParticlesAlive(), 2);
    // 0.1 would cover five steps, but only one runs and emits two more.
    aSystem.Update(0.1f);
    EXPECT_EQ(aSystem.GetParticlesAlive(), 4) << "whole steps beyond the first are dropped";
    // Only the part of a step left over is kept, not the skipped whole steps.
    EXPECT_LT(aSystem.mStepResidue, 0.02f);
}

TEST(ParticleSystemTest, PathMovesTheEmitter)
{
    // Four points, a path time of 4: segments of 1 (the time divides by the points).
    const struct
    {
        int mMode;
        float mElapsed;
        float mX;
        bool mActive;
    } aCases[] = {
        {0, 0.5f, 50, true},  {0, 1.5f, 150, true},  {0, 4.5f, 0, false}, // ends without moving
        {1, 3.5f, 50, true},  {1, 2.25f, 225, true},                      // loops over three segments
        {2, 2.5f, 250, true}, {2, 5.5f, 250, true},  {2, 4.5f, 0, true},  // at the end: nothing to move to
    };
    for (const auto& aCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << aCase.mMode << " after " << aCase.mElapsed);
        ParticleParams aParams = LongLived(0);
        ParticleSystem aSystem(&aParams, 0.0f);
        // The points are 100 apart along x, so x reads directly as 100 per one-second segment.
        aSystem.mPath = {{0, 0}, {100, 0}, {200, 0}, {300, 0}};
        aSystem.mPathTime = 4.0f;
        aSystem.StartPath(aCase.mMode);
        ASSERT_TRUE(aSystem.mPathActive);
        EXPECT_EQ(aSystem.mSegmentTime, 1.0f);
        // One Update can cover several segments. Mode 1 wraps 3.5 into three segments as 0.5,
        // giving x 50, and 2.25 gives 225.
        aSystem.Update(aCase.mElapsed);
        EXPECT_EQ(aSystem.mPathActive, aCase.mActive);
        EXPECT_EQ(aSystem.mLocation.x, aCase.mX);
    }
}

TEST(ParticleSystemTest, PathNeedsTwoPoints)
{
    ParticleParams aParams = LongLived(0);
    ParticleSystem aSystem(&aParams, 0.0f);
    aSystem.mPath = {{5, 5}};
    aSystem.StartPath(1);
    // With a single point StartPath leaves the path inactive, and the system reports the stopped
    // age of -2.
    EXPECT_FALSE(aSystem.mPathActive);
    EXPECT_EQ(aSystem.GetAge(), -2.0f);
}

TEST(ParticleSystemTest, TinySegmentTimeDoesNotStallTheStep)
{
    ParticleParams aParams = LongLived(0);
    ParticleSystem aSystem(&aParams, 0.0f);
    aSystem.mPath = {{0, 0}, {100, 0}, {200, 0}};
    // Three points make each segment 1e-30 / 3 long, so 0.01 spans an enormous number of segments.
    // The update must still return with the emitter somewhere on the path.
    aSystem.mPathTime = 1e-30f;
    aSystem.StartPath(1);
    aSystem.Update(0.01f);
    EXPECT_TRUE(aSystem.mPathActive);
    EXPECT_GE(aSystem.mLocation.x, 0.0f);
    EXPECT_LE(aSystem.mLocation.x, 200.0f);
}

// A probe point and whether it should count as inside the clip polygon.
struct WindingCase
{
    int x, y;
    bool mInside;
};

TEST(ParticleClipTest, WindingOverAConcavePolygon)
{
    ParticleParams aParams = LongLived(0);
    ParticleSystem aSystem(&aParams, 0.0f);
    // A U open at the top: the notch between the arms is outside. Closed, as Render closes it.
    aSystem.mClipPolygon = {{0, 0},   {30, 0},    {30, 100}, {70, 100}, {70, 0},
                            {100, 0}, {100, 130}, {0, 130},  {0, 0}};
    // (50, 50) sits in the notch and (50, 99) just below the crossbar, which starts at y 100, so
    // both are outside. (50, 115) is in the crossbar, and the remaining points lie beyond the
    // outer edges.
    const WindingCase aCases[] = {{15, 50, true},   {85, 50, true},   {50, 50, false},
                                  {50, 115, true},  {50, 99, false},  {-1, 50, false},
                                  {101, 50, false}, {15, 131, false}, {50, -5, false}};
    for (const WindingCase& aCase : aCases)
    {
        EXPECT_EQ(aSystem.IsInsideClipPolygon(aCase.x, aCase.y), aCase.mInside) << aCase.x << ", " << aCase.y;
        // For an outline that never crosses itself, the winding rule and the even-odd rule give
        // the same answer.
        EXPECT_EQ(aSystem.IsInsideClipPolygonEvenOdd(aCase.x, aCase.y), aCase.mInside)
            << aCase.x << ", " << aCase.y;
    }
}

TEST(ParticleClipTest, WindingOverHugeCoordinates)
{
    ParticleParams aParams = LongLived(0);
    ParticleSystem aSystem(&aParams, 0.0f);
    // Corners near ±2e9 make the edge cross products far exceed 32-bit range. The expected answers
    // hold only if those products are formed without overflow.
    aSystem.mClipPolygon = {
        {-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}, {-2000000000, -2000000000}};
    // (1999999000, 1999999000) lies far right of the edge from (2e9, -2e9) to (0, 2e9), where x is
    // only about 500 at that height. (-5, -1999999999) is one unit inside the bottom edge.
    const WindingCase aCases[] = {{0, 0, true}, {1999999000, 1999999000, false}, {-5, -1999999999, true}};
    for (const WindingCase& aCase : aCases)
        EXPECT_EQ(aSystem.IsInsideClipPolygon(aCase.x, aCase.y), aCase.mInside) << aCase.x << ", " << aCase.y;
}

// Draws into an 800×600 recording screen with a 32×16 sprite, through an app whose 3-D
// acceleration each case can set.
class ParticleRenderTest : public AppTest
{
protected:
    std::unique_ptr<ParticleTestApp> mApp;
    RecordingImage mScreen{800, 600};
    RecordingImage mSprite{32, 16};
    ParticleParams mParams = LongLived(0);

    void SetUp() override
    {
        AppTest::SetUp();
        mApp = std::make_unique<ParticleTestApp>();
        // Every particle draws this sprite; NoImageDrawsNothing clears it.
        mParams.mImage = &mSprite;
    }
    void TearDown() override
    {
        // The app is destroyed before the base teardown runs, reversing the order in SetUp.
        mApp.reset();
        AppTest::TearDown();
    }

    static void AddParticle(ParticleSystem& theSystem, float x, float y)
    {
        // Takes the next pool slot and raises the live count without going through emission. Size
        // 2, spin 0.5 and age 1 give a scale of 2 and a turn of 0.5 radians, and the colour maps
        // to (127, 255, 63, 127).
        Particle& aParticle = theSystem.mParticles[theSystem.mParticlesAlive++];
        aParticle.mLocation = ParticleVector(x, y);
        aParticle.mSize = 2.0f;
        aParticle.mSpin = 0.5f;
        aParticle.mAge = 1.0f;
        aParticle.mLifetime = 10.0f;
        aParticle.mColor = ParticleColor(0.5f, 1.0f, 0.25f, 0.5f);
    }
};

TEST_F(ParticleRenderTest, BranchesRestoreTheContext)
{
    const struct
    {
        bool m3D;
        bool mAdditive;
        int mStartMode;
        const char* mOp;
    } aCases[] = {
        {false, true, 0, "StretchBlt"}, {false, true, 1, "StretchBlt"}, {false, false, 1, "BltMatrix"},
        {false, false, 0, "BltMatrix"}, {true, true, 0, "BltMatrix"},   {true, false, 1, "BltMatrix"},
    };
    for (const auto& aCase : aCases)
    {
        SCOPED_TRACE(std::string(aCase.mOp) + (aCase.m3D ? " 3-D" : " 2-D") +
                     (aCase.mAdditive ? " additive" : ""));
        mApp->mAccelerated = aCase.m3D;
        mScreen.mCalls.clear();
        ParticleSystem aSystem(&mParams, 0.0f);
        aSystem.mAdditive = aCase.mAdditive;
        // The offset shifts drawing by 10 in x, so the particle at 100.5 is drawn at 110.5.
        aSystem.SetOffset(10, 0);
        AddParticle(aSystem, 100.5f, 50.5f);

        Ovra::Graphics g(&mScreen);
        g.SetDrawMode(aCase.mStartMode);
        g.SetColor(Ovra::Color(1, 2, 3, 4));
        g.SetTintImages(false);
        aSystem.Render(&g);

        ASSERT_EQ(mScreen.mCalls.size(), 1u);
        const ImageCall& aCall = mScreen.mCalls[0];
        EXPECT_EQ(aCall.mOp, aCase.mOp);
        EXPECT_EQ(aCall.mSrcImage, &mSprite);
        // The call's mode is 1 for additive and 0 otherwise, whatever mode the Graphics started
        // in.
        EXPECT_EQ(aCall.mDrawMode, aCase.mAdditive ? 1 : 0);
        EXPECT_EQ(aCall.mColor, Ovra::Color(127, 255, 63, 127));
        // StretchBlt scales the 32×16 sprite by 2 to 64×32, centred on (110.5, 50.5). Its corner
        // is 110.5-32 = 78.5 and 50.5-16 = 34.5, truncated to (78, 34).
        if (aCall.mOp == "StretchBlt")
            EXPECT_EQ(aCall.mRect, Ovra::TRectangle<int>(78, 34, 64, 32)) << "about the centre, unrotated";
        else
        {
            EXPECT_FLOAT_EQ(aCall.mX, 110.5f);
            EXPECT_FLOAT_EQ(aCall.mY, 50.5f);
            // Turned by spin x age, scaled by size.
            EXPECT_NEAR(aCall.mMatrix.m[0][0], 2.0f * std::cos(0.5f), 1e-5f);
            EXPECT_NEAR(std::fabs(aCall.mMatrix.m[0][1]), 2.0f * std::sin(0.5f), 1e-5f);
        }
        // Each case starts in a different mode, which shows that Render puts back the caller's
        // mode rather than resetting it.
        EXPECT_EQ(g.GetDrawMode(), aCase.mStartMode);
        EXPECT_EQ(g.GetColor(), Ovra::Color(1, 2, 3, 4));
        EXPECT_FALSE(g.GetTintImages());
    }
}

TEST_F(ParticleRenderTest, ClipPolygonNeedsThreePoints)
{
    const struct
    {
        std::vector<Ovra::TPoint<int>> mPolygon;
        size_t mDrawn;
    } aCases[] = {
        {{}, 2},
        {{{0, 0}, {1, 1}}, 2},               // two points test nothing
        {{{0, 0}, {200, 0}, {200, 100}}, 1}, // only the particle at (120, 20) is inside
        {{{0, 0}, {200, 0}, {200, 100}, {150, 100}}, 1},
    };
    for (const auto& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mPolygon.size());
        mScreen.mCalls.clear();
        ParticleSystem aSystem(&mParams, 0.0f);
        aSystem.mClipPolygon = aCase.mPolygon;
        // The offset puts the particles at (120, 20) and (25, 80). The triangle lies under the
        // line y = x/2, so (25, 80) is above its 12.5 limit and outside.
        aSystem.SetOffset(20, 0);
        AddParticle(aSystem, 100, 20);
        AddParticle(aSystem, 5, 80);
        Ovra::Graphics g(&mScreen);
        aSystem.Render(&g);
        EXPECT_EQ(mScreen.mCalls.size(), aCase.mDrawn);
        // Render closes the polygon while drawing, and every case, including the empty and
        // two-point ones, ends with its original size.
        EXPECT_EQ(aSystem.mClipPolygon.size(), aCase.mPolygon.size()) << "the closing point is removed";
    }
}

TEST_F(ParticleRenderTest, ParticlesOffTheNumbersAreNotDrawn)
{
    const float aNaN = std::numeric_limits<float>::quiet_NaN();
    const float anInf = std::numeric_limits<float>::infinity();
    for (bool anAdditive : {false, true})
    {
        mScreen.mCalls.clear();
        ParticleSystem aSystem(&mParams, 0.0f);
        aSystem.mAdditive = anAdditive;
        // The first five particles are bad in turn: NaN x, infinite y, NaN size, an x of 3e9
        // beyond int range, and a size of 1e30. The sixth is sound but has an out-of-range colour.
        AddParticle(aSystem, aNaN, 5);
        AddParticle(aSystem, 5, anInf);
        AddParticle(aSystem, 5, 5);
        aSystem.mParticles[2].mSize = aNaN;
        AddParticle(aSystem, 3e9f, 5);
        AddParticle(aSystem, 5, 5);
        aSystem.mParticles[4].mSize = 1e30f;
        AddParticle(aSystem, 40, 40);
        aSystem.mParticles[5].mColor = ParticleColor(aNaN, 7.0f, -3.0f, anInf);
        Ovra::Graphics g(&mScreen);
        aSystem.Render(&g);
        ASSERT_EQ(mScreen.mCalls.size(), 1u) << (anAdditive ? "additive" : "normal");
        // Only the sixth is drawn, with its colour clamped channel by channel: NaN to 0, 7 to 255,
        // -3 to 0 and infinity to 255.
        EXPECT_EQ(mScreen.mCalls[0].mColor, Ovra::Color(0, 255, 0, 255));
    }
}

TEST_F(ParticleRenderTest, NoImageDrawsNothing)
{
    mParams.mImage = nullptr;
    ParticleSystem aSystem(&mParams, 0.0f);
    AddParticle(aSystem, 5, 5);
    Ovra::Graphics g(&mScreen);
    g.SetDrawMode(1);
    // With no image, Render issues no call and the draw mode set to 1 stays.
    aSystem.Render(&g);
    EXPECT_TRUE(mScreen.mCalls.empty());
    EXPECT_EQ(g.GetDrawMode(), 1);
}

TEST(ParticleFillerTest, FileSystemsRegisterTheirFourFillers)
{
    const int anEntries[] = {26, 58, 90, 122};
    for (int anEntry : anEntries)
        gSWTriDrawTriFuncs[anEntry] = nullptr;
    gSWTriDrawTriFuncs[27] = nullptr;
    ParticleParams aParams;
    ParticleSystem aCopy(&aParams, 0.0f);
    for (int anEntry : anEntries)
        EXPECT_EQ(gSWTriDrawTriFuncs[anEntry], nullptr) << "a copied block registers nothing";

    // Before the file is opened: a missing file registers them too.
    ParticleSystem aSystem("no-such-file.psi", nullptr, 0.0f, true);
    for (int anEntry : anEntries)
    {
        EXPECT_NE(gSWTriDrawTriFuncs[anEntry], nullptr) << anEntry;
        // Each entry matches the family table's entry at the same index.
        EXPECT_EQ(gSWTriDrawTriFuncs[anEntry], SWTri_FamilyTable()[anEntry]) << anEntry;
    }
    EXPECT_EQ(gSWTriDrawTriFuncs[27], nullptr) << "the linear-filtered neighbour stays empty";
}
} // namespace
} // namespace ovratest
