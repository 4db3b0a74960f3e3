/*
 * Tests MusicEngine, which mixes MusicChannel objects into the render device's output. The first
 * test plays the same looping stream and module with and without a decode thread, and requires
 * identical mixes. The second checks that an engine's channel is heard only on the first device
 * created, and that removing its handle or destroying the engine silences it.
 */
#include "platform/music/MusicEngine.h"
#include "platform/music/ModuleSource.h"
#include "platform/music/MusicBytes.h"
#include "tests/support/MusicTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using platform::MusicChannel;
using platform::MusicEngine;

namespace
{
class MusicEngineTest : public ovratest::TempDirTest
{
protected:
    // Two looping songs, a stream and a module, mixed in blocks; with a decode thread each
    // block waits until the thread has decoded ahead, so the mix only reads decoded chunks.
    std::vector<int16_t> PlayBoth(bool withThread)
    {
        // The flag chooses whether a decode thread runs.
        MusicEngine anEngine(withThread);
        auto aStream = std::make_unique<MusicChannel>(
            platform::MusicSource::OpenStream(platform::MusicBytes::OpenFile("long.wav")));
        auto aBytes = platform::MusicBytes::OpenFile("song.mod");
        auto aModule = std::make_unique<MusicChannel>(platform::ModuleSource::Open(*aBytes));
        aStream->SetLooping(true);
        aModule->SetLooping(true);
        aStream->Play(true);
        aModule->Play(true);
        anEngine.Add(std::move(aStream));
        anEngine.Add(std::move(aModule));
        std::vector<int16_t> aMix;
        for (int i = 0; i < 30; ++i)
        {
            anEngine.WaitUntilDecoded();
            // Block sizes grow by 37 frames each pass, so block edges fall at shifting points in
            // the decoded data.
            std::vector<int16_t> aBlock = mDevice.Render(1500 + 37 * i);
            aMix.insert(aMix.end(), aBlock.begin(), aBlock.end());
        }
        return aMix;
    }

    testmusic::RenderDevice mDevice;
};

TEST_F(MusicEngineTest, ADecodeThreadRunningAheadChangesNothingInTheMix)
{
    testmusic::WriteFile("long.wav", testmusic::MakeWav(2, 32000, 16, testmusic::Ramp(30000, 2)));
    testmusic::WriteFile("song.mod", testmusic::MakeModule(3));
    std::vector<int16_t> anInline = PlayBoth(false);
    std::vector<int16_t> aThreaded = PlayBoth(true);
    ASSERT_EQ(anInline.size(), aThreaded.size());
    EXPECT_GT(testmusic::Rms(anInline), 100.0);
    // Equality over the whole vector means thread timing may not change a single sample.
    EXPECT_TRUE(anInline == aThreaded);
}

TEST_F(MusicEngineTest, EnginesJoinTheOldestMixerAndLeaveWhenGone)
{
    testmusic::WriteFile("short.wav", testmusic::MakeWav(2, 44100, 16, testmusic::Ramp(100, 2)));
    std::vector<int16_t> aMix;
    {
        MusicEngine anEngine(false);
        auto aChannel = std::make_unique<MusicChannel>(
            platform::MusicSource::OpenStream(platform::MusicBytes::OpenFile("short.wav")));
        aChannel->Play(true);
        uint32_t aHandle = anEngine.Add(std::move(aChannel));
        EXPECT_NE(aHandle, 0u);
        EXPECT_EQ(anEngine.ChannelCount(), 1u);

        // A second device hears nothing: the music advances once per frame, on the first.
        testmusic::RenderDevice aSecond;
        // mDevice was created first, so the engine mixes into it only and aSecond renders silence.
        EXPECT_TRUE(testmusic::IsSilent(aSecond.Render(50)));
        aMix = mDevice.Render(50);
        EXPECT_TRUE(anEngine.Remove(aHandle));
        // A handle can be removed only once.
        EXPECT_FALSE(anEngine.Remove(aHandle));
        EXPECT_EQ(anEngine.ChannelCount(), 0u);
    }
    // The 50 frames rendered match the ramp's first 50 stereo frames.
    EXPECT_EQ(aMix, std::vector<int16_t>(testmusic::Ramp(50, 2)));
    // With the engine gone, mDevice renders silence again.
    EXPECT_TRUE(testmusic::IsSilent(mDevice.Render(50)));
}
} // namespace
