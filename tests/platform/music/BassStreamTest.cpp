/*
 * Checks stream playback of generated WAV files through the same API. It covers byte lengths and
 * positions, looping, pause and stop, the chain of volumes, rate and width conversion, and the
 * error codes of failures. SetUp initialises the library at 44100 Hz and TearDown frees it.
 * MakeStream writes a file and opens it as a stream, RenderDevice pulls mixed stereo frames, and
 * Slice cuts the expected frames out of the interleaved source. Most checks compare rendered
 * samples with the source exactly, so the gain and conversion steps must reproduce the expected
 * integer arithmetic.
 */
#include "platform/dsound/SoftMixer.h"
#include "platform/music/Bass.h"
#include "tests/support/MusicTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testmusic::MakeWav;
using testmusic::Ramp;
using testmusic::RenderDevice;

namespace
{
class BassStreamTest : public ovratest::TempDirTest
{
protected:
    void SetUp() override { ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)); }
    void TearDown() override { BASS_Free(); }

    // A failed open returns 0 after EXPECT_NE has recorded the error code, and the test goes on.
    HSTREAM MakeStream(const std::vector<uint8_t>& theFile, DWORD theFlags = 0)
    {
        testmusic::WriteFile("song.wav", theFile);
        HSTREAM aStream = BASS_StreamCreateFile(FALSE, "song.wav", 0, 0, theFlags);
        EXPECT_NE(aStream, 0u) << BASS_ErrorGetCode();
        return aStream;
    }

    // Frames are stereo and interleaved, so frame f starts at index 2f. The requested range must
    // lie inside theSamples.
    static std::vector<int16_t> Slice(const std::vector<int16_t>& theSamples, size_t theFrom,
                                      size_t theFrames)
    {
        return std::vector<int16_t>(theSamples.begin() + 2 * theFrom,
                                    theSamples.begin() + 2 * (theFrom + theFrames));
    }

    RenderDevice mDevice;
};

TEST_F(BassStreamTest, AStreamPlaysItsSamplesToTheEndAndLoopsWhenAsked)
{
    const std::vector<int16_t> aSamples = Ramp(5000, 2);
    HSTREAM aStream = MakeStream(MakeWav(2, 44100, 16, aSamples));
    // Length is in bytes: 5000 frames × 2 channels × 2 bytes = 20000.
    EXPECT_EQ(BASS_ChannelGetLength(aStream), 20000u);
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 0u);
    // A stream that has not yet played is in state 0, and the mix is silent.
    EXPECT_TRUE(testmusic::IsSilent(mDevice.Render(100)));

    ASSERT_TRUE(BASS_ChannelPlay(aStream, FALSE));
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 1u);
    EXPECT_EQ(mDevice.Render(3000), Slice(aSamples, 0, 3000));
    // Position is in bytes as well: 3000 × 4 = 12000.
    EXPECT_EQ(BASS_ChannelGetPosition(aStream), 12000u);
    std::vector<int16_t> aTail = mDevice.Render(3000);
    // Only 2000 frames are left, then silence. The stream stops, and its position stays at the
    // end.
    EXPECT_EQ(Slice(aTail, 0, 2000), Slice(aSamples, 3000, 2000));
    EXPECT_TRUE(testmusic::IsSilent(Slice(aTail, 2000, 1000)));
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 0u);
    EXPECT_EQ(BASS_ChannelGetPosition(aStream), 20000u);

    // A stream that ran to its end starts over; with the loop flag it wraps.
    ASSERT_TRUE(BASS_ChannelSetFlags(aStream, BASS_SAMPLE_LOOP));
    ASSERT_TRUE(BASS_ChannelPlay(aStream, FALSE));
    EXPECT_EQ(mDevice.Render(5000), aSamples);
    EXPECT_EQ(mDevice.Render(300), Slice(aSamples, 0, 300));
    // 300 frames after the wrap the position is 1200 bytes, and the stream is still active.
    EXPECT_EQ(BASS_ChannelGetPosition(aStream), 1200u);
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 1u);

    // Turning the loop off while the wrap is decoded ends the song at its end after all.
    ASSERT_TRUE(BASS_ChannelSetPosition(aStream, 4900 * 4));
    // Frame 4900 plus the 50 frames rendered here leaves 50 frames before the end.
    mDevice.Render(50);
    ASSERT_TRUE(BASS_ChannelSetFlags(aStream, 0));
    aTail = mDevice.Render(100);
    EXPECT_EQ(Slice(aTail, 0, 50), Slice(aSamples, 4950, 50));
    EXPECT_TRUE(testmusic::IsSilent(Slice(aTail, 50, 50)));
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 0u);
}

TEST_F(BassStreamTest, PauseHoldsThePlaceAndRestartRewinds)
{
    const std::vector<int16_t> aSamples = Ramp(8000, 2);
    HSTREAM aStream = MakeStream(MakeWav(2, 44100, 16, aSamples, true));
    ASSERT_TRUE(BASS_ChannelPlay(aStream, TRUE));
    mDevice.Render(1000);

    ASSERT_TRUE(BASS_ChannelPause(aStream));
    // 3 is the paused state. A paused stream renders silence and keeps its position of 1000 × 4 =
    // 4000 bytes.
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 3u);
    EXPECT_TRUE(testmusic::IsSilent(mDevice.Render(500)));
    EXPECT_EQ(BASS_ChannelGetPosition(aStream), 4000u);
    // Play without restart resumes at frame 1000.
    ASSERT_TRUE(BASS_ChannelPlay(aStream, FALSE));
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 1u);
    EXPECT_EQ(mDevice.Render(1000), Slice(aSamples, 1000, 1000));

    // Stopped: state 0, and playing without restart goes on from there.
    ASSERT_TRUE(BASS_ChannelStop(aStream));
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 0u);
    // Pausing a stopped stream fails with BASS_ERROR_NOPLAY.
    EXPECT_FALSE(BASS_ChannelPause(aStream));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
    // Play without restart goes on at frame 2000, where the stop held it. With restart it goes
    // back to frame 0.
    ASSERT_TRUE(BASS_ChannelPlay(aStream, FALSE));
    EXPECT_EQ(mDevice.Render(10), Slice(aSamples, 2000, 10));
    ASSERT_TRUE(BASS_ChannelPlay(aStream, TRUE));
    EXPECT_EQ(mDevice.Render(10), Slice(aSamples, 0, 10));

    // Byte positions: frames of 4 bytes; beyond the end is refused.
    ASSERT_TRUE(BASS_ChannelSetPosition(aStream, 6000 * 4 + 2));
    EXPECT_EQ(BASS_ChannelGetPosition(aStream), 24000u);
    EXPECT_EQ(mDevice.Render(10), Slice(aSamples, 6000, 10));
    // The ramp has 8000 frames, so 8001 × 4 is past its end. The refusal leaves playback going on
    // at frame 6010.
    EXPECT_FALSE(BASS_ChannelSetPosition(aStream, 8001 * 4));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
    EXPECT_EQ(mDevice.Render(10), Slice(aSamples, 6010, 10));
}

TEST_F(BassStreamTest, ChannelGlobalAndOutputVolumesScaleTheMix)
{
    const std::vector<int16_t> aSamples = Ramp(2000, 2, 20000);
    HSTREAM aStream = MakeStream(MakeWav(2, 44100, 16, aSamples));
    // Each case gives the expected factor per channel: channel volume × stream gain × output
    // volume, for example 80% × 50% × 50% = 20%. The module gain has no effect on a stream. Pan 25
    // takes 25% off the left, and pan -100 silences the right.
    struct Case
    {
        int mVolume;
        int mPan;
        DWORD mStreamGain;
        DWORD mModuleGain;
        DWORD mOutput;
        int64_t mLeftTimes; // per 10^8 of the sample
        int64_t mRightTimes;
    } aCases[] = {
        {100, 0, 100, 100, 100, 100000000, 100000000}, {50, 0, 100, 100, 100, 50000000, 50000000},
        {100, 0, 40, 100, 100, 40000000, 40000000},    {100, 0, 100, 0, 100, 100000000, 100000000},
        {80, 0, 50, 100, 50, 20000000, 20000000},      {100, 25, 100, 100, 100, 75000000, 100000000},
        {100, -100, 100, 100, 100, 100000000, 0},      {0, 0, 100, 100, 100, 0, 0},
    };
    for (const Case& aCase : aCases)
    {
        ASSERT_TRUE(BASS_ChannelSetAttributes(aStream, -1, aCase.mVolume, aCase.mPan));
        ASSERT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, aCase.mStreamGain), aCase.mStreamGain);
        ASSERT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, aCase.mModuleGain), aCase.mModuleGain);
        ASSERT_TRUE(BASS_SetVolume(aCase.mOutput));
        ASSERT_TRUE(BASS_ChannelPlay(aStream, TRUE));
        std::vector<int16_t> aMix = mDevice.Render(2000);
        for (size_t i = 0; i < aMix.size(); i += 2)
        {
            // The expected value is truncated toward zero by int64 division, and the check is
            // exact.
            ASSERT_EQ(aMix[i], aSamples[i] * aCase.mLeftTimes / 100000000)
                << aCase.mVolume << " frame " << i / 2;
            ASSERT_EQ(aMix[i + 1], aSamples[i + 1] * aCase.mRightTimes / 100000000) << aCase.mPan;
        }
    }
    // -1 and -101 leave volume and pan; values out of range change nothing.
    ASSERT_TRUE(BASS_ChannelSetAttributes(aStream, 0, 30, 10));
    ASSERT_TRUE(BASS_ChannelSetAttributes(aStream, -1, -1, -101));
    EXPECT_FALSE(BASS_ChannelSetAttributes(aStream, -1, 101, -101));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_FALSE(BASS_ChannelSetAttributes(aStream, 50, -1, -101));
    DWORD aFrequency = 0, aVolume = 0;
    int aPan = 0;
    // Only the first of these calls changed anything: volume is 30 and pan is 10. Frequency 0 was
    // accepted there, yet the rate still reads back as 44100, while 50 was refused.
    ASSERT_TRUE(BASS_ChannelGetAttributes(aStream, &aFrequency, &aVolume, &aPan));
    EXPECT_EQ(aFrequency, 44100u);
    EXPECT_EQ(aVolume, 30u);
    EXPECT_EQ(aPan, 10);
    // An out-of-range global gain returns -1 and keeps the 100 that the last case set.
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 101), static_cast<DWORD>(-1));
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM), 100u);

    // The master gain, the system's wave-out volume, scales the music too.
    ASSERT_TRUE(BASS_ChannelSetAttributes(aStream, -1, 100, 0));
    ASSERT_TRUE(BASS_ChannelPlay(aStream, TRUE));
    // 65535 / 5 = 13107, so the expected sample is scaled by 13107 / 65535 and truncated.
    platform::SetMasterGain(65535 / 5);
    std::vector<int16_t> aMix = mDevice.Render(10);
    EXPECT_EQ(aMix[0], aSamples[0] * int64_t(65535 / 5) / 65535);
}

TEST_F(BassStreamTest, EightBitMonoAtHalfRateIsWidenedAndInterpolated)
{
    std::vector<int16_t> aBytes;
    // The values step by 7 and wrap within 0 to 255, and they are written as 8-bit samples.
    for (int i = 0; i < 1000; ++i)
        aBytes.push_back(static_cast<int16_t>((i * 7) % 256));
    HSTREAM aStream = MakeStream(MakeWav(1, 22050, 8, aBytes, true));
    EXPECT_EQ(BASS_ChannelGetLength(aStream), 2000u); // decoded to 16 bits
    ASSERT_TRUE(BASS_ChannelPlay(aStream, TRUE));
    std::vector<int16_t> aMix = mDevice.Render(2100);
    // At half rate each source sample fills two output frames. The even frame repeats it on both
    // channels, and the left value of the odd frame lies halfway to the next sample. For i = 0,
    // -32768 and -30976 give -32768 + (1792 × 0x8000 >> 16) = -31872. The last sample has no next
    // one, so the loop stops at 998.
    for (int i = 0; i < 999; ++i)
    {
        int32_t aThis = (aBytes[i] - 128) * 256;
        int32_t aNext = (aBytes[i + 1] - 128) * 256;
        ASSERT_EQ(aMix[4 * i], aThis) << i;
        ASSERT_EQ(aMix[4 * i + 1], aThis);
        ASSERT_EQ(aMix[4 * i + 2], aThis + (((aNext - aThis) * 0x8000) >> 16)) << i;
    }
    // 1000 samples become 2000 output frames, or 4000 values, and the 100 frames after them are
    // silent.
    EXPECT_TRUE(testmusic::IsSilent(std::vector<int16_t>(aMix.begin() + 4000, aMix.end())));
    EXPECT_EQ(BASS_ChannelGetPosition(aStream), 2000u);
}

TEST_F(BassStreamTest, FailuresGiveHandleZeroAndSayWhy)
{
    // The offsets follow the plain 44-byte WAV header: 22 is the channel count, 32 the block
    // alignment, 36 the data chunk id and 40 its size.
    std::vector<uint8_t> aGood = MakeWav(2, 44100, 16, Ramp(100, 2));
    std::vector<uint8_t> aNoChannels = aGood;
    aNoChannels[22] = 0;
    std::vector<uint8_t> aNoAlign = aGood;
    aNoAlign[32] = 0;
    std::vector<uint8_t> aNoData(aGood.begin(), aGood.begin() + 36);
    std::vector<uint8_t> aLongData = aGood; // "data" claims more than the file has: cut
    // Raising the low bytes of the size makes the chunk claim more than the file holds. The open
    // still succeeds, with the 400 bytes that are there.
    aLongData[40] = 0xFF;
    aLongData[41] = 0xFF;
    struct Case
    {
        const char* mName;
        std::vector<uint8_t> mBytes;
        int mError;
    } aCases[] = {
        {"zero channels", aNoChannels, BASS_ERROR_FILEFORM},
        {"zero alignment", aNoAlign, BASS_ERROR_FILEFORM},
        {"no data chunk", aNoData, BASS_ERROR_FILEFORM},
        {"not audio", std::vector<uint8_t>(64, 'x'), BASS_ERROR_FILEFORM},
        {"empty", {}, BASS_ERROR_FILEFORM},
        {"data past the end", aLongData, BASS_OK},
    };
    for (const Case& aCase : aCases)
    {
        testmusic::WriteFile("case.wav", aCase.mBytes);
        HSTREAM aStream = BASS_StreamCreateFile(FALSE, "case.wav", 0, 0, 0);
        // A successful open also sets the error code, to BASS_OK, so every case checks it.
        EXPECT_EQ(BASS_ErrorGetCode(), aCase.mError) << aCase.mName;
        EXPECT_EQ(aStream != 0, aCase.mError == BASS_OK) << aCase.mName;
        if (aStream != 0)
        {
            // 100 frames × 4 bytes = 400.
            EXPECT_EQ(BASS_ChannelGetLength(aStream), 400u);
            EXPECT_TRUE(BASS_StreamFree(aStream));
        }
    }
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, "missing.wav", 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);

    // From memory, and handles that name nothing.
    HSTREAM aStream = BASS_StreamCreateFile(TRUE, aGood.data(), 0, static_cast<DWORD>(aGood.size()), 0);
    ASSERT_NE(aStream, 0u);
    // BASS_MusicFree refuses a stream handle with BASS_ERROR_HANDLE.
    EXPECT_FALSE(BASS_MusicFree(aStream));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_TRUE(BASS_StreamFree(aStream));
    // Once freed, the handle names nothing. It is inactive with BASS_ERROR_HANDLE, it cannot play,
    // and its position is -1. BASS_ChannelSetFX gives 0 with BASS_ERROR_NOTAVAIL.
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(BASS_ChannelPlay(aStream, TRUE));
    EXPECT_EQ(BASS_ChannelGetPosition(aStream), static_cast<QWORD>(-1));
    EXPECT_EQ(BASS_ChannelSetFX(aStream, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);

    // The library's own life.
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    ASSERT_TRUE(BASS_Free());
    // After BASS_Free no stream can be created, and the error is BASS_ERROR_INIT.
    EXPECT_EQ(BASS_StreamCreateFile(TRUE, aGood.data(), 0, static_cast<DWORD>(aGood.size()), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    // Device 5 fails with BASS_ERROR_DEVICE. Device 1 succeeds and leaves the library initialised
    // for TearDown.
    EXPECT_FALSE(BASS_Init(5, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
}

TEST_F(BassStreamTest, AStoppedOutputHoldsEveryChannel)
{
    const std::vector<int16_t> aSamples = Ramp(3000, 2);
    HSTREAM aStream = MakeStream(MakeWav(2, 44100, 16, aSamples));
    ASSERT_TRUE(BASS_ChannelPlay(aStream, TRUE));
    mDevice.Render(100);
    // BASS_Stop silences the output but leaves the channel active. BASS_Start resumes at frame
    // 100, so no frames are used up while the output is stopped.
    ASSERT_TRUE(BASS_Stop());
    EXPECT_TRUE(testmusic::IsSilent(mDevice.Render(100)));
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 1u);
    ASSERT_TRUE(BASS_Start());
    EXPECT_EQ(mDevice.Render(100), Slice(aSamples, 100, 100));
}
} // namespace
