// The manager's hundred slots: spawning, sweeping stopped systems, killing, offsets.
#include "brisklet/views/ParticleManager.h"
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/graphics/Graphics.h"
#include "tests/ovraappframework/graphics/RecordingImage.h"

#include <gtest/gtest.h>

namespace ovratest
{
namespace
{
using ViewManagement::ParticleManager;
using ViewManagement::ParticleParams;
using ViewManagement::ParticleSystem;

// The burst stops itself after 0.015 s, and its particles last 0.035 s. No image is set.
ParticleParams Burst()
{
    ParticleParams p;
    p.mEmission = 100;
    p.mLifetime = 0.015f;
    p.mParticleLifeMin = p.mParticleLifeMax = 0.035f;
    p.mSizeStart = p.mSizeEnd = 1.0f;
    return p;
}

// An offset set before spawning is applied to the new system. Once all MAX_SYSTEMS slots are
// taken, both spawning from params and spawning from a file return nullptr.
TEST(ParticleManagerTest, HoldsAHundredAndSweepsFinishedSystems)
{
    ParticleManager aManager(0.0f);
    aManager.Transpose(7, 8);
    const ParticleParams aParams = Burst();
    ParticleSystem* aFirst = aManager.SpawnFromParams(&aParams, 30, 40);
    ASSERT_NE(aFirst, nullptr);
    EXPECT_EQ(aFirst->mLocation.x, 30.0f);
    EXPECT_EQ(aFirst->GetAge(), 0.0f) << "fired";
    EXPECT_EQ(aFirst->mOffset.x, 7.0f);
    for (int i = 1; i < ParticleManager::MAX_SYSTEMS; i++)
        ASSERT_NE(aManager.SpawnFromParams(&aParams, 0, 0), nullptr);
    EXPECT_EQ(aManager.SpawnFromParams(&aParams, 0, 0), nullptr);
    EXPECT_EQ(aManager.SpawnFromFile("no-such.psi", nullptr, 0, 0), nullptr);

    // One step emits, the second stops the system, its particle (0.035 s) dies in the fifth.
    int aSteps = 0;
    // The limit of 10 steps turns a system that never ends into a failed count rather than an
    // endless loop. The system must stay alive before every step until the manager sweeps it.
    while (aManager.mCount > 0 && aSteps < 10)
    {
        EXPECT_TRUE(aManager.IsAlive(aFirst));
        aManager.Update(0.01f);
        aSteps++;
    }
    EXPECT_EQ(aSteps, 5);
    EXPECT_EQ(aManager.mCount, 0);
    EXPECT_FALSE(aManager.IsAlive(aFirst));
}

// Killing slot 0 of three fills the gap with the last system, so slot 0 then holds the third
// system and the count drops to 2.
TEST(ParticleManagerTest, KillMovesTheLastIntoThePlace)
{
    ParticleManager aManager(0.0f);
    const ParticleParams aParams = Burst();
    ParticleSystem* aSystems[3];
    for (ParticleSystem*& aSystem : aSystems)
        aSystem = aManager.SpawnFromParams(&aParams, 0, 0);
    aManager.Kill(aSystems[0]);
    EXPECT_EQ(aManager.mCount, 2);
    EXPECT_EQ(aManager.mSystems[0], aSystems[2]);
    EXPECT_FALSE(aManager.IsAlive(aSystems[0]));
    aManager.Kill(aSystems[0]); // no longer held: nothing happens
    EXPECT_EQ(aManager.mCount, 2);

    // Both calls reach each system that is still held, including the one moved into slot 0.
    aManager.SetEmissionAll(7);
    aManager.Transpose(3, 4);
    for (int i = 0; i < aManager.mCount; i++)
    {
        EXPECT_EQ(aManager.mSystems[i]->mParams.mEmission, 7);
        EXPECT_EQ(aManager.mSystems[i]->mOffset.y, 4.0f);
    }
    aManager.KillAll();
    EXPECT_EQ(aManager.mCount, 0);
}

// Both systems get a sprite and opaque white colours. After one step, the test expects exactly two
// draw calls on the screen in total.
TEST(ParticleManagerTest, RendersEverySystem)
{
    RecordingImage aScreen(800, 600);
    RecordingImage aSprite(8, 8);
    ParticleParams aParams = Burst();
    aParams.mImage = &aSprite;
    aParams.mColorStart = aParams.mColorEnd = ViewManagement::ParticleColor(1, 1, 1, 1);
    ParticleManager aManager(0.0f);
    aManager.SpawnFromParams(&aParams, 10, 10);
    aManager.SpawnFromParams(&aParams, 50, 50);
    aManager.Update(0.01f);
    Ovra::Graphics g(&aScreen);
    aManager.Render(&g);
    EXPECT_EQ(aScreen.mCalls.size(), 2u);
}
} // namespace
} // namespace ovratest
