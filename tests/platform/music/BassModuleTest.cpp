/*
 * Drives module playback through the BASS-style API and checks what the rendered output shows.
 * SetUp gives each test a freshly initialised library and writes a module with three orders to
 * song.mod, then loads it. RenderDevice pulls mixed frames, so order positions, looping, gain and
 * load errors can be checked after each render. TearDown frees the library again.
 */
#include "platform/music/Bass.h"
#include "tests/support/MusicTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using testmusic::ORDER_FRAMES;
using testmusic::RenderDevice;

namespace
{
class BassModuleTest : public ovratest::TempDirTest
{
protected:
    void SetUp() override
    {
        // -1 selects the default device. SetUp asserts, so no test body runs without an
        // initialised library and a loaded module.
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
        testmusic::WriteFile("song.mod", testmusic::MakeModule(3));
        mMusic = BASS_MusicLoad(FALSE, "song.mod", 0, 0, BASS_MUSIC_RAMP, 0);
        ASSERT_NE(mMusic, 0u) << BASS_ErrorGetCode();
    }
    void TearDown() override { BASS_Free(); }

    RenderDevice mDevice;
    HMUSIC mMusic = 0;
};

TEST_F(BassModuleTest, OrderPositionsFollowThePlayAndJumpWhenSet)
{
    EXPECT_EQ(BASS_MusicGetOrders(mMusic), 3u);
    // TRUE restarts at the first order.
    ASSERT_TRUE(BASS_ChannelPlay(mMusic, TRUE));
    EXPECT_EQ(BASS_MusicGetOrderPosition(mMusic), 0u);
    // After 6144 frames the song is still in order 0 and audible.
    EXPECT_GT(testmusic::Rms(mDevice.Render(6 * 1024)), 100.0);
    EXPECT_EQ(BASS_MusicGetOrderPosition(mMusic), 0u);
    mDevice.Render(2 * 1024); // past the first order's 7056 frames
    // 8192 frames have been rendered in all, which is past 7056.
    EXPECT_EQ(BASS_MusicGetOrderPosition(mMusic), 1u);
    mDevice.Render(ORDER_FRAMES);
    EXPECT_EQ(BASS_MusicGetOrderPosition(mMusic), 2u);

    // The position form the framework passes: order | 0x80000000, widened with its sign.
    ASSERT_TRUE(BASS_ChannelSetPosition(mMusic, 0xFFFFFFFF80000001ull));
    EXPECT_EQ(BASS_MusicGetOrderPosition(mMusic), 1u);
    // The position reads back in its 32-bit form, without the widened sign bits.
    EXPECT_EQ(BASS_ChannelGetPosition(mMusic), 0x80000001u);
    struct Refused
    {
        QWORD mPosition;
    } aRefused[] = {{0xFFFFFFFF8000FFFFull}, {0x80000003ull}, {2}};
    for (const Refused& aCase : aRefused)
    {
        EXPECT_FALSE(BASS_ChannelSetPosition(mMusic, aCase.mPosition)) << std::hex << aCase.mPosition;
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
        EXPECT_EQ(BASS_MusicGetOrderPosition(mMusic), 1u);
    }
    // A handle that nothing was loaded to gives -1.
    EXPECT_EQ(BASS_MusicGetOrderPosition(mMusic + 100), static_cast<DWORD>(-1));
}

TEST_F(BassModuleTest, AModuleEndsUnlessLoopedAndThenStartsAgainAtTheFirstOrder)
{
    // Play starts at the last order without a restart, so the set position holds.
    ASSERT_TRUE(BASS_ChannelSetPosition(mMusic, BASS_MUSIC_POSITION | 2));
    ASSERT_TRUE(BASS_ChannelPlay(mMusic, FALSE));
    // Rendering past the last order without the loop flag ends the channel, and the output goes
    // silent.
    mDevice.Render(ORDER_FRAMES + 2048);
    EXPECT_EQ(BASS_ChannelIsActive(mMusic), 0u);
    EXPECT_TRUE(testmusic::IsSilent(mDevice.Render(1000)));

    // With BASS_SAMPLE_LOOP the same run wraps to order 0 and keeps sounding.
    ASSERT_TRUE(BASS_ChannelSetFlags(mMusic, BASS_SAMPLE_LOOP));
    ASSERT_TRUE(BASS_ChannelSetPosition(mMusic, BASS_MUSIC_POSITION | 2));
    ASSERT_TRUE(BASS_ChannelPlay(mMusic, FALSE));
    mDevice.Render(ORDER_FRAMES + 2048);
    EXPECT_EQ(BASS_ChannelIsActive(mMusic), 1u);
    EXPECT_EQ(BASS_MusicGetOrderPosition(mMusic), 0u);
    EXPECT_GT(testmusic::Rms(mDevice.Render(1000)), 100.0);
}

TEST_F(BassModuleTest, AmplificationAndTheModuleVolumeScaleOnlyModules)
{
    // Restarting before each render makes every run start from order 0, so outputs can be compared
    // sample by sample.
    auto aRenderFromStart = [&]
    {
        EXPECT_TRUE(BASS_ChannelPlay(mMusic, TRUE));
        return mDevice.Render(4000);
    };
    // 50 is the default amplification. 100 doubles each sample, within 1 for rounding.
    EXPECT_EQ(BASS_MusicGetAttribute(mMusic, BASS_MUSIC_ATTRIB_AMPLIFY), 50u);
    std::vector<int16_t> aNormal = aRenderFromStart();
    ASSERT_GT(testmusic::Rms(aNormal), 100.0);

    ASSERT_TRUE(BASS_MusicSetAttribute(mMusic, BASS_MUSIC_ATTRIB_AMPLIFY, 100));
    std::vector<int16_t> aDouble = aRenderFromStart();
    for (size_t i = 0; i < aNormal.size(); ++i)
        ASSERT_LE(std::abs(aDouble[i] - 2 * aNormal[i]), 1) << i;
    // 101 is out of range and refused, and the value stays 100.
    EXPECT_FALSE(BASS_MusicSetAttribute(mMusic, BASS_MUSIC_ATTRIB_AMPLIFY, 101));
    EXPECT_EQ(BASS_MusicGetAttribute(mMusic, BASS_MUSIC_ATTRIB_AMPLIFY), 100u);
    ASSERT_TRUE(BASS_MusicSetAttribute(mMusic, BASS_MUSIC_ATTRIB_AMPLIFY, 50));

    // The stream gain leaves the module untouched. A module gain of 50 then halves each sample
    // exactly, truncating toward zero as integer division does.
    ASSERT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 0), 0u);
    EXPECT_EQ(aRenderFromStart(), aNormal);
    ASSERT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 50), 50u);
    std::vector<int16_t> aHalf = aRenderFromStart();
    for (size_t i = 0; i < aNormal.size(); ++i)
        ASSERT_EQ(aHalf[i], aNormal[i] / 2) << i;
    // Both gains go back to 100 before the test ends.
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
    BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 100);
}

TEST_F(BassModuleTest, ModulesLoadFromMemoryAndRefuseWhatIsNoModule)
{
    // From memory, the length argument is the byte count. This module has 2 orders.
    std::vector<uint8_t> aBytes = testmusic::MakeModule(2);
    HMUSIC aMusic = BASS_MusicLoad(TRUE, aBytes.data(), 0, static_cast<DWORD>(aBytes.size()), 0, 0);
    ASSERT_NE(aMusic, 0u);
    EXPECT_EQ(BASS_MusicGetOrders(aMusic), 2u);
    // A module handle is no stream, so BASS_StreamFree refuses it. After BASS_MusicFree the handle
    // gives -1.
    EXPECT_FALSE(BASS_StreamFree(aMusic));
    EXPECT_TRUE(BASS_MusicFree(aMusic));
    EXPECT_EQ(BASS_MusicGetOrders(aMusic), static_cast<DWORD>(-1));

    // 300 identical bytes are no module and give BASS_ERROR_FILEFORM. A missing file gives
    // BASS_ERROR_FILEOPEN instead.
    testmusic::WriteFile("junk.mod", std::vector<uint8_t>(300, 0x7A));
    EXPECT_EQ(BASS_MusicLoad(FALSE, "junk.mod", 0, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(BASS_MusicLoad(FALSE, "none.mod", 0, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    // A module reports no byte length, only -1.
    EXPECT_EQ(BASS_ChannelGetLength(mMusic), static_cast<QWORD>(-1));
}
} // namespace
