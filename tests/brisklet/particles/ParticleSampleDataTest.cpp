// The generated particle files and pictures, read back as the game reads them.
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/media/ImageLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace ovratest
{
namespace
{
using ViewManagement::ParticleSystem;

// SAMPLE is the folder of generated sample data; paths below are built from it.
const std::string SAMPLE = OVRA_SAMPLE_DATA;

// No caller image is passed. The additive flag can only come from a record in the file, so this
// test also checks that records were read.
TEST(ParticleSampleDataTest, DayEndBurstHasItsValues)
{
    ParticleSystem aSystem((SAMPLE + "/particle/explore2.psi").c_str(), nullptr, 0.0f, true);
    const ViewManagement::ParticleParams& p = aSystem.mParams;
    EXPECT_EQ(p.mEmission, 200);
    EXPECT_FLOAT_EQ(p.mLifetime, 0.5f);
    EXPECT_FLOAT_EQ(p.mParticleLifeMin, 0.3f);
    EXPECT_FLOAT_EQ(p.mParticleLifeMax, 0.6f);
    EXPECT_FLOAT_EQ(p.mSpread, 2.0f * 3.14159265f);
    EXPECT_FLOAT_EQ(p.mSpeedMin, 1.0f);
    EXPECT_FLOAT_EQ(p.mSpeedMax, 3.0f);
    EXPECT_TRUE(aSystem.mAdditive);
}

// The file is opened with fopen first because a missing file would still build a system, with a
// zeroed block, and this check fails first with a clear message.
TEST(ParticleSampleDataTest, EveryFileIsAShortBurst)
{
    for (const char* aName : {"explore", "explore2", "explore3", "stageunlock", "textout"})
    {
        SCOPED_TRACE(aName);
        const std::string aPath = SAMPLE + "/particle/" + aName + ".psi";
        FILE* aFile = fopen(aPath.c_str(), "rb");
        ASSERT_NE(aFile, nullptr);
        fclose(aFile);
        ParticleSystem aSystem(aPath.c_str(), nullptr, 0.0f, true);
        EXPECT_GT(aSystem.mParams.mEmission, 0);
        EXPECT_GT(aSystem.mParams.mLifetime, 0.0f);
        EXPECT_GT(aSystem.mParams.mParticleLifeMin, 0.0f);
        EXPECT_GT(aSystem.mParams.mColorStart.a, 0.0f);

        aSystem.FireAt(400, 300);
        int aPeak = 0;
        int aSteps = 0;
        // An age of -2 marks a stopped system. The burst counts as over once it is stopped and no
        // particles are left. At 0.01 s per step, 300 steps are three seconds, and the cap of 1000
        // keeps a burst that never ends from looping forever.
        while ((aSystem.GetAge() != -2.0f || aSystem.GetParticlesAlive() > 0) && aSteps < 1000)
        {
            aSystem.Update(0.01f);
            aPeak = std::max(aPeak, aSystem.GetParticlesAlive());
            aSteps++;
        }
        EXPECT_GT(aPeak, 10);
        EXPECT_LT(aSteps, 300) << "over within three seconds";
    }
}

// Alpha is the top byte of each pixel. The corner is fully transparent, the centre is above 200,
// and the point halfway between them, (16, 8), lies above 0 but below the centre.
TEST(ParticleSampleDataTest, PicturesAreSoftDiscs)
{
    for (const char* aName : {"star", "starsold", "stageunlock", "ball"})
    {
        SCOPED_TRACE(aName);
        std::unique_ptr<ImageLib::Image> anImage(
            ImageLib::GetImage(SAMPLE + "/particle/" + aName + ".png", false));
        ASSERT_NE(anImage, nullptr);
        ASSERT_EQ(anImage->GetWidth(), 32);
        ASSERT_EQ(anImage->GetHeight(), 32);
        const uint32_t* aBits = anImage->GetBits();
        auto anAlpha = [aBits](int x, int y) { return aBits[y * 32 + x] >> 24; };
        EXPECT_EQ(anAlpha(0, 0), 0u);
        EXPECT_GT(anAlpha(16, 16), 200u);
        EXPECT_GT(anAlpha(16, 8), 0u);
        EXPECT_LT(anAlpha(16, 8), anAlpha(16, 16));
    }
}
} // namespace
} // namespace ovratest
