#include "platform/music/Bass.h"
#include "tests/support/MusicTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The fixture is a 441 Hz sine at half scale, mono, 22050 Hz, 11025 frames.
const std::string TONE = std::string(OVRA_TEST_FIXTURES) + "/music/tone.ogg";

class OggStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)); }
    void TearDown() override { BASS_Free(); }

    testmusic::RenderDevice mDevice;
};

TEST_F(OggStreamTest, AVorbisStreamDecodesToItsToneAndSeeksExactly)
{
    HSTREAM aStream = BASS_StreamCreateFile(FALSE, TONE.c_str(), 0, 0, 0);
    ASSERT_NE(aStream, 0u) << BASS_ErrorGetCode();
    // Length is in bytes: 11025 mono 16-bit frames make 22050.
    EXPECT_EQ(BASS_ChannelGetLength(aStream), 11025u * 2);
    ASSERT_TRUE(BASS_ChannelPlay(aStream, TRUE));
    // At 44100 Hz output, the 22050 Hz source doubles to 22050 frames, and the extra 500 must be
    // silent once the stream ends.
    std::vector<int16_t> aLeft = testmusic::Left(mDevice.Render(22050 + 500));
    EXPECT_EQ(BASS_ChannelIsActive(aStream), 0u);

    // Lossy, so the tone is checked by its level and its rising zero crossings.
    std::vector<int16_t> aBody(aLeft.begin() + 2000, aLeft.begin() + 20000);
    // A half-scale sine has an RMS of 0.5 * 32767 / sqrt(2), about 11585.
    EXPECT_NEAR(testmusic::Rms(aBody), 0.5 * 32767 / std::sqrt(2.0), 600.0);
    int aCrossings = 0;
    for (size_t i = 1; i < aBody.size(); ++i)
        aCrossings += aBody[i - 1] < 0 && aBody[i] >= 0;
    // 441 cycles per second over 18000 frames at 44100 Hz give 180 rising crossings.
    EXPECT_NEAR(aCrossings, 441 * 18000 / 44100, 2);
    EXPECT_TRUE(testmusic::IsSilent(std::vector<int16_t>(aLeft.begin() + 22050, aLeft.end())));

    // A byte position lands on the same samples the whole decode gave.
    ASSERT_TRUE(BASS_ChannelSetPosition(aStream, 2 * 5000));
    ASSERT_TRUE(BASS_ChannelPlay(aStream, FALSE));
    std::vector<int16_t> aSought = testmusic::Left(mDevice.Render(4000));
    for (int i = 0; i < 4000; i += 2)
        ASSERT_EQ(aSought[i], aLeft[10000 + i]) << i;
}

TEST_F(OggStreamTest, ACutOffVorbisFileIsRefusedOrEndsEarlyButNeverOverruns)
{
    std::vector<uint8_t> aWhole;
    FILE* aFile = fopen(TONE.c_str(), "rb");
    ASSERT_NE(aFile, nullptr);
    int aChar;
    while ((aChar = fgetc(aFile)) != EOF)
        aWhole.push_back(static_cast<uint8_t>(aChar));
    fclose(aFile);
    // The cuts fall inside the headers, just past them, and mid-file.
    for (size_t aCut : {size_t(10), size_t(200), aWhole.size() / 2})
    {
        HSTREAM aStream = BASS_StreamCreateFile(TRUE, aWhole.data(), 0, static_cast<DWORD>(aCut), 0);
        if (aStream == 0)
        {
            // A refused file must report a bad format, not another error.
            EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM) << aCut;
            continue;
        }
        ASSERT_TRUE(BASS_ChannelPlay(aStream, TRUE));
        mDevice.Render(30000);
        // A stream that was accepted has stopped within 30000 frames.
        EXPECT_EQ(BASS_ChannelIsActive(aStream), 0u) << aCut;
        EXPECT_TRUE(BASS_StreamFree(aStream));
    }
}
} // namespace
