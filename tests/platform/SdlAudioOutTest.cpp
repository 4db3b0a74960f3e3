/*
 * Tests SDL audio output behind the DirectSound layer. With the sdl output driver chosen,
 * DirectSoundCreate opens an SDL device that Release closes, and a driver SDL can't open gives
 * DSERR_NODRIVER. SdlAudioOut::Fill pulls mixed frames from a SoftMixer. OpenCount tracks how many
 * devices are open.
 */
#include "platform/sdl/SdlAudioOut.h"
#include "platform/dsound/DSound.h"
#include "platform/dsound/MixerBuffer.h"
#include "platform/dsound/MixerDevice.h"
#include "platform/dsound/SoftMixer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Runs against SDL's dummy audio driver unless the environment chose one.
class SdlAudioOutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 leaves an SDL_AUDIODRIVER already in the environment in place.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(platform::SetAudioOutputDriver("sdl"));
        platform::ClearDSoundFailures();
    }
};

TEST_F(SdlAudioOutTest, DirectSoundCreateOpensTheDeviceAndReleaseClosesIt)
{
    int aBefore = platform::SdlAudioOut::OpenCount();
    IDirectSound* aDirectSound = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &aDirectSound, nullptr), DS_OK);
    ASSERT_NE(aDirectSound, nullptr);
    EXPECT_TRUE(dynamic_cast<platform::MixerDevice*>(aDirectSound)->HasOutput());
    EXPECT_EQ(platform::SdlAudioOut::OpenCount(), aBefore + 1);
    EXPECT_EQ(aDirectSound->Release(), 0u);
    EXPECT_EQ(platform::SdlAudioOut::OpenCount(), aBefore);
}

TEST_F(SdlAudioOutTest, NoDeviceMeansNoDriver)
{
    // SetUp has set the variable, so getenv is not null here. The copy is kept because setenv may
    // replace the string getenv pointed to.
    std::string aPrevious = getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // A non-null starting value shows that the failing call writes nullptr back.
    IDirectSound* aDirectSound = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &aDirectSound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(aDirectSound, nullptr);
    EXPECT_EQ(platform::SdlAudioOut::OpenCount(), 0);
    setenv("SDL_AUDIODRIVER", aPrevious.c_str(), 1);
}

TEST_F(SdlAudioOutTest, TheCallbackFillsWholeFramesFromTheMixer)
{
    auto aMixer = std::make_shared<platform::SoftMixer>();
    WAVEFORMATEX aFormat = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    // A 4-byte static buffer holds exactly one frame: two 16-bit channels, block align 4.
    DSBUFFERDESC aDesc = {sizeof(DSBUFFERDESC), DSBCAPS_STATIC, 4, 0, &aFormat};
    platform::MixerBuffer* aBuffer = nullptr;
    ASSERT_EQ(platform::MixerBuffer::Create(aMixer, &aDesc, &aBuffer), DS_OK);
    const int16_t aFrame[2] = {1234, -4321};
    void* aBytes = nullptr;
    DWORD aSize = 0;
    ASSERT_EQ(aBuffer->Lock(0, 4, &aBytes, &aSize, nullptr, nullptr, 0), DS_OK);
    memcpy(aBytes, aFrame, sizeof(aFrame));
    ASSERT_EQ(aBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // Never opened: only the fill is exercised, with a stream that ends in half a frame.
    platform::SdlAudioOut anOut(aMixer);
    std::vector<int16_t> aStream(9, 0x7777);
    // 18 bytes are four whole frames and 2 bytes over. The looping one-frame buffer repeats four
    // times, and the half frame is zeroed in place of the 0x7777 fill.
    anOut.Fill(reinterpret_cast<uint8_t*>(aStream.data()), 18);
    EXPECT_EQ(aStream, (std::vector<int16_t>{1234, -4321, 1234, -4321, 1234, -4321, 1234, -4321, 0}));
    aBuffer->Release();
}
} // namespace
