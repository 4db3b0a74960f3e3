#include "platform/music/FMod.h"
#include "tests/support/MusicTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class FModStandInTest : public ::testing::Test
{
protected:
    void TearDown() override { FSOUND_Close(); }

    testmusic::RenderDevice mDevice;
};

TEST_F(FModStandInTest, ASampleWithLoopPointsPlaysToItsEndThenRepeatsItsLoop)
{
    // Before FSOUND_Init, any allocation fails.
    EXPECT_EQ(FSOUND_Sample_Alloc(-1, 8, FSOUND_MONO | FSOUND_8BITS, 44100, 255, 128, 0), nullptr); // no Init
    ASSERT_TRUE(FSOUND_Init(44100, 4, 0));
    FSOUND_SAMPLE* aSample =
        FSOUND_Sample_Alloc(-1, 8, FSOUND_MONO | FSOUND_8BITS | FSOUND_LOOP_NORMAL, 44100, 255, 128, 0);
    ASSERT_NE(aSample, nullptr);
    EXPECT_EQ(FSOUND_Sample_GetLength(aSample), 8u);
    void* aPtr1 = nullptr;
    void* aPtr2 = nullptr;
    unsigned int aLength1 = 0, aLength2 = 0;
    // Offset 4 plus length 5 runs past the 8 bytes, so the lock is refused. A whole-buffer lock
    // comes back as one piece with no second pointer.
    EXPECT_FALSE(FSOUND_Sample_Lock(aSample, 4, 5, &aPtr1, &aPtr2, &aLength1, &aLength2));
    ASSERT_TRUE(FSOUND_Sample_Lock(aSample, 0, 8, &aPtr1, &aPtr2, &aLength1, &aLength2));
    ASSERT_EQ(aLength1, 8u);
    EXPECT_EQ(aPtr2, nullptr);
    // Unsigned 8-bit samples are centred on 128. At volume 100 and centre pan, the left output is
    // (byte - 128) * 256, so 129 gives 256.
    const uint8_t BYTES[8] = {128 + 1, 128 + 2, 128 + 3, 128 + 4, 128 + 5, 128 + 6, 128 + 7, 128 + 8};
    memcpy(aPtr1, BYTES, 8);
    ASSERT_TRUE(FSOUND_Sample_Unlock(aSample, aPtr1, aPtr2, aLength1, aLength2));
    // An end of 8 is past the last index, 7, and is refused. With 5 to 6 the end is inclusive:
    // EXPECTED plays indices 0 to 6 (values 1 to 7), then jumps back to index 5, so value 8 is
    // never heard.
    EXPECT_FALSE(FSOUND_Sample_SetLoopPoints(aSample, 5, 8));
    ASSERT_TRUE(FSOUND_Sample_SetLoopPoints(aSample, 5, 6));

    ASSERT_EQ(FSOUND_PlaySound(2, aSample), 2);
    ASSERT_TRUE(FSOUND_SetVolume(2, 100));
    // Volume runs from 0 to 100 here.
    EXPECT_FALSE(FSOUND_SetVolume(2, 101));
    std::vector<int16_t> aLeft = testmusic::Left(mDevice.Render(11));
    const int EXPECTED[11] = {1, 2, 3, 4, 5, 6, 7, 6, 7, 6, 7};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(aLeft[i], EXPECTED[i] * 256) << i;

    // Paused still counts as playing; the loop turned off ends it at its last frame.
    ASSERT_TRUE(FSOUND_SetPaused(2, 1));
    EXPECT_TRUE(FSOUND_IsPlaying(2));
    EXPECT_TRUE(testmusic::IsSilent(mDevice.Render(5)));
    ASSERT_TRUE(FSOUND_SetPaused(2, 0));
    ASSERT_TRUE(FSOUND_SetLoopMode(2, FSOUND_LOOP_OFF));
    // With the loop off, the channel runs on to index 7 and stops well within 20 frames.
    mDevice.Render(20);
    EXPECT_FALSE(FSOUND_IsPlaying(2));

    // Free channels are found; freeing a sample stops what plays it.
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, aSample), 0);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, aSample), 1);
    // Init gave four channels, 0 to 3, so 4 is out of range. The count of 3 is channels 0, 1 and
    // 2; channel 2 ended but still holds its slot.
    EXPECT_EQ(FSOUND_PlaySound(4, aSample), -1);
    EXPECT_EQ(platform::FModChannelCount(), 3u);
    FSOUND_Sample_Free(aSample);
    EXPECT_EQ(platform::FModChannelCount(), 0u);
    EXPECT_EQ(platform::FModSampleCount(), 0u);
    EXPECT_FALSE(FSOUND_IsPlaying(0));
    // A freed sample pointer is refused.
    EXPECT_EQ(FSOUND_PlaySound(0, aSample), -1);
}

TEST_F(FModStandInTest, SamplesAndSongsLoadFromFilesAndCloseFreesThem)
{
    ASSERT_TRUE(FSOUND_Init(44100, 8, 0));
    std::vector<uint8_t> aWav = testmusic::MakeWav(1, 22050, 16, testmusic::Ramp(300, 1));
    FSOUND_SAMPLE* aSample = FSOUND_Sample_Load(-1, reinterpret_cast<const char*>(aWav.data()),
                                                FSOUND_LOADMEMORY, static_cast<int>(aWav.size()));
    ASSERT_NE(aSample, nullptr);
    int aRate = 0;
    ASSERT_TRUE(FSOUND_Sample_GetDefaults(aSample, &aRate, nullptr, nullptr, nullptr));
    EXPECT_EQ(aRate, 22050);
    // The 16-bit mono WAV reports mono without the 8-bit flag, and keeps its own rate and its 300
    // frames.
    EXPECT_EQ(FSOUND_Sample_GetMode(aSample) & (FSOUND_MONO | FSOUND_8BITS), unsigned(FSOUND_MONO));
    EXPECT_EQ(FSOUND_Sample_GetLength(aSample), 300u);
    EXPECT_EQ(FSOUND_Sample_Load(-1, "no such file.ogg", 0, 0), nullptr);

    std::vector<uint8_t> aModule = testmusic::MakeModule(3);
    std::string aPath = ::testing::TempDir() + "fmodsong.mod";
    testmusic::WriteFile(aPath, aModule);
    FMUSIC_MODULE* aSong = FMUSIC_LoadSong(aPath.c_str());
    ASSERT_NE(aSong, nullptr);
    ASSERT_TRUE(FMUSIC_PlaySong(aSong));
    // The module has three orders, so only 0 to 2 are valid. SetLooping refuses 0 but takes
    // FSOUND_LOOP_OFF.
    EXPECT_TRUE(FMUSIC_SetOrder(aSong, 2));
    EXPECT_FALSE(FMUSIC_SetOrder(aSong, -1));
    EXPECT_FALSE(FMUSIC_SetOrder(aSong, 3));
    EXPECT_FALSE(FMUSIC_SetLooping(aSong, 0));
    ASSERT_TRUE(FMUSIC_SetLooping(aSong, FSOUND_LOOP_OFF));
    ASSERT_TRUE(FMUSIC_SetMasterVolume(aSong, 100));
    EXPECT_GT(testmusic::Rms(mDevice.Render(2000)), 100.0);
    // Starting from the last order with looping off, one more order's worth of frames runs the
    // song to its end.
    mDevice.Render(testmusic::ORDER_FRAMES);
    EXPECT_FALSE(FMUSIC_IsPlaying(aSong));
    remove(aPath.c_str());

    // Close frees every sample, song and channel, and later calls on those handles give false and
    // zero.
    FSOUND_Close();
    EXPECT_EQ(platform::FModSampleCount(), 0u);
    EXPECT_EQ(platform::FModChannelCount(), 0u);
    EXPECT_FALSE(FMUSIC_PlaySong(aSong));
    EXPECT_EQ(FSOUND_Sample_GetLength(aSample), 0u);
}
} // namespace
