/*
 * Drives the software DirectSound mixer through its COM interfaces with no audio output, pulling
 * mixed frames by hand and checking them sample by sample. The MixerTest fixture selects the
 * render driver, creates the device and sets the normal cooperative level. Every buffer made
 * through MakeBuffer is kept in mBuffers so TearDown releases it before the device. Render asks
 * the device for interleaved stereo 16-bit frames, and the tests compare them with values traced
 * from the volume, pan, rate, looping and clamping rules. Other tests check parameter limits, Lock
 * wrapping, duplicated buffers, injected failures and QueryInterface reference counts.
 */
#include "platform/dsound/DSound.h"
#include "platform/dsound/MixerBuffer.h"
#include "platform/dsound/MixerDevice.h"
#include "platform/dsound/SoftMixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using platform::MixerBuffer;
using platform::MixerDevice;

namespace
{
// Only a non-null window handle value is needed, since SetCooperativeLevel refuses nullptr, as the
// QueryInterface test checks.
const HWND WINDOW = reinterpret_cast<HWND>(0x1234);
// A static software buffer with frequency, pan and volume controls. Buffers made without the CTRL
// flags refuse those setters with DSERR_CONTROLUNAVAIL.
const DWORD SOUND_FLAGS = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                          DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;

// Builds a PCM format whose block align and byte rate agree: stereo 16-bit at 44100 Hz gives an
// align of 4 and 176400 bytes per second. The last field, cbSize, is 0.
WAVEFORMATEX PcmFormat(WORD theChannels, DWORD theRate, WORD theBits)
{
    WORD anAlign = static_cast<WORD>(theChannels * theBits / 8);
    return {WAVE_FORMAT_PCM, theChannels, theRate, theRate * anAlign, anAlign, theBits, 0};
}

// A render-only device with a fresh master gain and no pending failures.
class MixerTest : public ::testing::Test
{
protected:
    // Each step is asserted, so a test never runs against a device with real output or a failure
    // left pending by an earlier test. The render driver leaves HasOutput false, so playback
    // advances only through explicit Render calls.
    void SetUp() override
    {
        ASSERT_TRUE(platform::SetAudioOutputDriver("render"));
        platform::ClearDSoundFailures();
        platform::SetMasterGain(65535);
        ASSERT_EQ(DirectSoundCreate(nullptr, &mDirectSound, nullptr), DS_OK);
        // The cast reaches the mixer's own methods, Render, HasOutput and CooperativeLevel, behind
        // the COM pointer.
        mDevice = dynamic_cast<MixerDevice*>(mDirectSound);
        ASSERT_NE(mDevice, nullptr);
        ASSERT_FALSE(mDevice->HasOutput());
        ASSERT_EQ(mDirectSound->SetCooperativeLevel(WINDOW, DSSCL_NORMAL), DS_OK);
    }

    // Buffers are released before the device. Then the injected failures, the master gain and the
    // driver are reset for the other tests in the process, with the driver set back to sdl.
    void TearDown() override
    {
        for (IDirectSoundBuffer* aBuffer : mBuffers)
            aBuffer->Release();
        if (mDirectSound != nullptr)
            mDirectSound->Release();
        platform::ClearDSoundFailures();
        platform::SetMasterGain(65535);
        platform::SetAudioOutputDriver("sdl");
    }

    // Creates a controlled buffer of theSize bytes and fills it in one locked write. The format is
    // copied because DSBUFFERDESC takes a non-const pointer. If creation fails, the EXPECT records
    // the error and nullptr is returned.
    IDirectSoundBuffer* MakeBuffer(const WAVEFORMATEX& theFormat, const void* theBytes, DWORD theSize)
    {
        WAVEFORMATEX aFormat = theFormat;
        DSBUFFERDESC aDesc = {sizeof(DSBUFFERDESC), SOUND_FLAGS, theSize, 0, &aFormat};
        IDirectSoundBuffer* aBuffer = nullptr;
        EXPECT_EQ(mDirectSound->CreateSoundBuffer(&aDesc, &aBuffer, nullptr), DS_OK);
        if (aBuffer == nullptr)
            return nullptr;
        // The buffer is registered before it is filled, so TearDown releases it even when Lock
        // fails.
        mBuffers.push_back(aBuffer);
        void* aPtr1 = nullptr;
        DWORD aBytes1 = 0;
        // DSBLOCK_ENTIREBUFFER locks the whole buffer in one part, so no second pointer pair is
        // needed.
        EXPECT_EQ(aBuffer->Lock(0, theSize, &aPtr1, &aBytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        EXPECT_EQ(aBytes1, theSize);
        memcpy(aPtr1, theBytes, theSize);
        EXPECT_EQ(aBuffer->Unlock(aPtr1, aBytes1, nullptr, 0), DS_OK);
        return aBuffer;
    }

    IDirectSoundBuffer* Make16(WORD theChannels, DWORD theRate, const std::vector<int16_t>& theSamples)
    {
        // Each sample takes two bytes, so three mono samples make a 6-byte buffer.
        return MakeBuffer(PcmFormat(theChannels, theRate, 16), theSamples.data(),
                          static_cast<DWORD>(theSamples.size() * 2));
    }

    IDirectSoundBuffer* Make8(WORD theChannels, DWORD theRate, const std::vector<uint8_t>& theSamples)
    {
        // Each sample takes one byte; 8-bit samples are unsigned and centred on 128.
        return MakeBuffer(PcmFormat(theChannels, theRate, 8), theSamples.data(),
                          static_cast<DWORD>(theSamples.size()));
    }

    // Interleaved left, right.
    std::vector<int16_t> Render(uint32_t theFrames)
    {
        // The vector is prefilled with 0x5555 so any frame the mixer leaves unwritten shows up;
        // silence must come back as 0.
        std::vector<int16_t> aMix(theFrames * 2, 0x5555);
        mDevice->Render(aMix.data(), theFrames);
        return aMix;
    }

    // Picks one channel from interleaved frames: theSide 0 is left and 1 is right.
    static std::vector<int16_t> Side(const std::vector<int16_t>& theMix, int theSide)
    {
        std::vector<int16_t> aSide;
        for (size_t i = theSide; i < theMix.size(); i += 2)
            aSide.push_back(theMix[i]);
        return aSide;
    }

    static DWORD Status(IDirectSoundBuffer* theBuffer)
    {
        // The status is preset so that a GetStatus that writes nothing cannot match 0 or the
        // playing flags the tests expect.
        DWORD aStatus = 0xFFFF;
        EXPECT_EQ(theBuffer->GetStatus(&aStatus), DS_OK);
        return aStatus;
    }

    IDirectSound* mDirectSound = nullptr;
    MixerDevice* mDevice = nullptr;
    // TearDown releases each of these once. A test that releases a buffer itself must take it out
    // of the list, as the duplicate test does by clearing it.
    std::vector<IDirectSoundBuffer*> mBuffers;
};

// At 44100 Hz, with volume 0 and centre pan, the output equals the input. Six frames from a
// four-frame one-shot leave two frames of silence.
TEST_F(MixerTest, EqualRatesAtFullVolumeCopyTheInput)
{
    std::vector<int16_t> aStereo = {16384, -16384, 32767, -32768, 1, -1, 12345, 0};
    IDirectSoundBuffer* aBuffer = Make16(2, 44100, aStereo);
    ASSERT_EQ(aBuffer->Play(0, 0, 0), DS_OK);
    std::vector<int16_t> aMix = Render(6);
    std::vector<int16_t> anExpected = aStereo;
    anExpected.resize(12, 0); // silence after the end
    EXPECT_EQ(aMix, anExpected);

    // Mono feeds both sides.
    IDirectSoundBuffer* aMono = Make16(1, 44100, {16384, 16384, -7});
    // The first buffer has already ended, so only the mono buffer is heard.
    ASSERT_EQ(aMono->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Render(3), (std::vector<int16_t>{16384, 16384, 16384, 16384, -7, -7}));
}

// Volume is in hundredths of a decibel. At -600 the gain is about 0.501, so 16384 gives 8211.7,
// kept as 8211, while -16384 gives -8212 because the scaling rounds down. At -2000 the gain is
// 0.1, so 16384 gives 1638. At -9999 and -10000 every input goes to 0.
TEST_F(MixerTest, VolumeScalesBothSides)
{
    struct Case
    {
        LONG mVolume;
        int16_t mInput;
        int16_t mExpected;
    } aCases[] = {
        {0, 16384, 16384},    {-600, 16384, 8211}, {-600, -16384, -8212}, // arithmetic shift
        {-2000, 16384, 1638}, {-9999, 32767, 0},   {-10000, 32767, 0},    {-10000, -32768, 0},
    };
    for (const Case& aCase : aCases)
    {
        // Each case gets a new buffer; the earlier buffers end after their two frames, so they add
        // nothing.
        IDirectSoundBuffer* aBuffer = Make16(1, 44100, {aCase.mInput, aCase.mInput});
        ASSERT_EQ(aBuffer->SetVolume(aCase.mVolume), DS_OK);
        ASSERT_EQ(aBuffer->Play(0, 0, 0), DS_OK);
        std::vector<int16_t> aMix = Render(2);
        EXPECT_EQ(aMix, std::vector<int16_t>(4, aCase.mExpected)) << aCase.mVolume << " " << aCase.mInput;
    }
}

// Pan lowers only the far side, by its amount in hundredths of a decibel, and volume lowers both
// sides. With pan -600 and volume -600 the left is at -6 dB (8211) and the right at -12 dB: 16384
// × 0.251 = 4115. A pan of ±10000 silences the far side.
TEST_F(MixerTest, PanAttenuatesOnlyTheOtherSide)
{
    struct Case
    {
        LONG mPan;
        LONG mVolume;
        int16_t mLeft;
        int16_t mRight;
    } aCases[] = {
        {-2000, 0, 16384, 1638}, {2000, 0, 1638, 16384},   {-10000, 0, 16384, 0},
        {10000, 0, 0, 16384},    {-600, -600, 8211, 4115}, {0, -600, 8211, 8211},
    };
    for (const Case& aCase : aCases)
    {
        IDirectSoundBuffer* aBuffer = Make16(1, 44100, {16384});
        ASSERT_EQ(aBuffer->SetPan(aCase.mPan), DS_OK);
        ASSERT_EQ(aBuffer->SetVolume(aCase.mVolume), DS_OK);
        ASSERT_EQ(aBuffer->Play(0, 0, 0), DS_OK);
        std::vector<int16_t> aMix = Render(1);
        EXPECT_EQ(aMix[0], aCase.mLeft) << "pan " << aCase.mPan;
        EXPECT_EQ(aMix[1], aCase.mRight) << "pan " << aCase.mPan;
    }
}

// Each byte b becomes (b − 128) × 256: 0 gives -32768, 255 gives 32512 and 64 gives -16384, while
// 129 and 127 give 256 and -256.
TEST_F(MixerTest, EightBitSamplesAreUnsignedAndScaledBy256)
{
    IDirectSoundBuffer* aMono = Make8(1, 44100, {0, 128, 255, 64});
    ASSERT_EQ(aMono->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Side(Render(4), 0), (std::vector<int16_t>{-32768, 0, 32512, -16384}));

    IDirectSoundBuffer* aStereo = Make8(2, 44100, {0, 255, 129, 127});
    ASSERT_EQ(aStereo->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Render(2), (std::vector<int16_t>{-32768, 32512, 256, -256}));
}

// A 22050 Hz buffer on the 44100 Hz output yields two output frames per source frame, the second
// halfway to the next one: between 1000 and 3000 comes 2000.
TEST_F(MixerTest, HalfTheOutputRateGivesMidpoints)
{
    // At a one-shot end the last frame is held; when looping it leads back to frame 0.
    IDirectSoundBuffer* aOnce = Make16(1, 22050, {0, 1000, 3000, -1000});
    ASSERT_EQ(aOnce->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Side(Render(10), 0),
              (std::vector<int16_t>{0, 500, 1000, 2000, 3000, 1000, -1000, -1000, 0, 0}));
    // A one-shot that has run out reports no status flags.
    EXPECT_EQ(Status(aOnce), 0u);

    IDirectSoundBuffer* aLoop = Make16(1, 22050, {0, 1000, 3000, -1000});
    ASSERT_EQ(aLoop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Side 1 shows that mono also feeds the right channel through the looping wrap.
    EXPECT_EQ(Side(Render(10), 1),
              (std::vector<int16_t>{0, 500, 1000, 2000, 3000, 1000, -1000, -500, 0, 500}));
}

// At 88200 Hz each output frame steps over two source frames: 10, 20 and 30 come out while 11, 21
// and 31 are skipped. After three frames, 40 and 41 remain, so the buffer still plays. The next
// frame plays 40, and the one after is silence because the buffer has ended.
TEST_F(MixerTest, DoubleRateEndsInHalfTheFrames)
{
    IDirectSoundBuffer* aBuffer = Make16(1, 88200, {10, 11, 20, 21, 30, 31, 40, 41});
    ASSERT_EQ(aBuffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Side(Render(3), 0), (std::vector<int16_t>{10, 20, 30}));
    EXPECT_EQ(Status(aBuffer), static_cast<DWORD>(DSBSTATUS_PLAYING));
    EXPECT_EQ(Side(Render(2), 0), (std::vector<int16_t>{40, 0}));
    EXPECT_EQ(Status(aBuffer), 0u);
}

// Seven frames of a three-frame loop end one frame into the third pass, so the position is frame 1
// when Stop is called.
TEST_F(MixerTest, LoopsWrapAndOneShotsStop)
{
    IDirectSoundBuffer* aLoop = Make16(1, 44100, {1, 2, 3});
    ASSERT_EQ(aLoop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Side(Render(7), 0), (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(Status(aLoop), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));

    // Stop keeps the position; the next Play goes on from it.
    ASSERT_EQ(aLoop->Stop(), DS_OK);
    EXPECT_EQ(Status(aLoop), 0u);
    // A stopped buffer adds nothing to the mix.
    EXPECT_EQ(Side(Render(1), 0), (std::vector<int16_t>{0}));
    ASSERT_EQ(aLoop->Play(0, 0, 0), DS_OK);
    // Play without DSBPLAY_LOOPING turns the loop into a one-shot from frame 1: it plays 2 and 3,
    // then silence.
    EXPECT_EQ(Side(Render(3), 0), (std::vector<int16_t>{2, 3, 0}));
    EXPECT_EQ(Status(aLoop), 0u);

    // A finished one-shot plays again from the start; SetCurrentPosition(0) rewinds.
    ASSERT_EQ(aLoop->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Side(Render(2), 0), (std::vector<int16_t>{1, 2}));
    ASSERT_EQ(aLoop->SetCurrentPosition(0), DS_OK);
    EXPECT_EQ(Side(Render(4), 0), (std::vector<int16_t>{1, 2, 3, 0}));
}

// The two full-scale buffers sum to 60000 and -60000, which are clamped to 32767 and -32768. Small
// values add plainly: 100 + 100 = 200.
TEST_F(MixerTest, SumsClampAndTheMasterGainScales)
{
    IDirectSoundBuffer* aFirst = Make16(2, 44100, {30000, -30000, 100, -100});
    IDirectSoundBuffer* aSecond = Make16(2, 44100, {30000, -30000, 100, -100});
    ASSERT_EQ(aFirst->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(aSecond->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Render(2), (std::vector<int16_t>{32767, -32768, 200, -200}));

    // The gain is about half: 16384 × 32767 / 65535 is 8191.9. The expected -8191, not -8192,
    // shows this step drops the fraction toward zero. The first two buffers have ended by now, so
    // only the third is heard.
    platform::SetMasterGain(32767);
    IDirectSoundBuffer* aThird = Make16(2, 44100, {16384, -16384});
    ASSERT_EQ(aThird->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Render(1), (std::vector<int16_t>{8191, -8191}));

    platform::SetMasterGain(70000); // held at 65535
    EXPECT_EQ(platform::GetMasterGain(), 65535u);
}

// The copy takes the source's volume, pan, frequency and format, but it starts stopped at position
// 0. Its frequency stays 22050 while its format keeps the 44100 Hz the source was made with.
TEST_F(MixerTest, DuplicatesShareTheSamplesAndOutliveTheSource)
{
    IDirectSoundBuffer* aSource = Make16(1, 44100, {5, 6, 7, 8});
    ASSERT_EQ(aSource->SetVolume(-600), DS_OK);
    ASSERT_EQ(aSource->SetPan(300), DS_OK);
    ASSERT_EQ(aSource->SetFrequency(22050), DS_OK);
    ASSERT_EQ(aSource->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Rendering one frame moves the source off position 0, so the copy's zero position is shown to
    // be its own.
    Render(1);

    IDirectSoundBuffer* aCopy = nullptr;
    ASSERT_EQ(mDirectSound->DuplicateSoundBuffer(aSource, &aCopy), DS_OK);
    MixerBuffer* aMixerCopy = dynamic_cast<MixerBuffer*>(aCopy);
    ASSERT_NE(aMixerCopy, nullptr);
    EXPECT_EQ(Status(aCopy), 0u);
    EXPECT_EQ(aMixerCopy->PositionBytes(), 0u);
    EXPECT_EQ(aMixerCopy->Volume(), -600);
    EXPECT_EQ(aMixerCopy->Pan(), 300);
    DWORD aFrequency = 0;
    ASSERT_EQ(aCopy->GetFrequency(&aFrequency), DS_OK);
    EXPECT_EQ(aFrequency, 22050u);
    WAVEFORMATEX aFormat{};
    ASSERT_EQ(aCopy->GetFormat(&aFormat, sizeof(aFormat), nullptr), DS_OK);
    EXPECT_EQ(aFormat.nSamplesPerSec, 44100u);
    EXPECT_EQ(aFormat.nChannels, 1);

    // One block of samples: what is written through the source plays in the copy.
    void* aSourceBytes = nullptr;
    void* aCopyBytes = nullptr;
    DWORD aSize = 0;
    // Both locks return the same address, so the two buffers read one block of samples.
    ASSERT_EQ(aSource->Lock(0, 0, &aSourceBytes, &aSize, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(aCopy->Lock(0, 0, &aCopyBytes, &aSize, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(aSourceBytes, aCopyBytes);
    const int16_t aNew[4] = {1000, 1000, 1000, 1000};
    memcpy(aSourceBytes, aNew, sizeof(aNew));

    // The source's reference count reaches 0 here. It is taken out of mBuffers so TearDown does
    // not release it again; the copy was never registered and is released at the end.
    ASSERT_EQ(aSource->Release(), 0u);
    mBuffers.clear();
    ASSERT_EQ(aCopy->SetVolume(0), DS_OK);
    ASSERT_EQ(aCopy->SetPan(0), DS_OK);
    ASSERT_EQ(aCopy->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Every sample is 1000 and volume and pan are back at 0, so each output frame is 1000 on both
    // sides, whatever the 22050 Hz stepping interpolates.
    EXPECT_EQ(Render(3), std::vector<int16_t>(6, 1000));
    aCopy->Release();
}

// The test expects volume from -10000 to 0, pan from -10000 to 10000 and frequency from 100 to
// 100000. Each refused call returns DSERR_INVALIDPARAM and keeps the last accepted value.
TEST_F(MixerTest, InvalidValuesAreRefusedAndTheOldValueStays)
{
    IDirectSoundBuffer* aBuffer = Make16(1, 44100, {1});
    ASSERT_EQ(aBuffer->SetVolume(-100), DS_OK);
    ASSERT_EQ(aBuffer->SetPan(100), DS_OK);
    ASSERT_EQ(aBuffer->SetFrequency(1000), DS_OK);
    MixerBuffer* aMixerBuffer = dynamic_cast<MixerBuffer*>(aBuffer);
    for (LONG aVolume : {1, -10001, 605})
        EXPECT_EQ(aBuffer->SetVolume(aVolume), DSERR_INVALIDPARAM) << aVolume;
    for (LONG aPan : {10001, -10001, -11500})
        EXPECT_EQ(aBuffer->SetPan(aPan), DSERR_INVALIDPARAM) << aPan;
    for (DWORD aFrequency : {0u, 99u, 100001u})
        EXPECT_EQ(aBuffer->SetFrequency(aFrequency), DSERR_INVALIDPARAM) << aFrequency;
    EXPECT_EQ(aMixerBuffer->Volume(), -100);
    EXPECT_EQ(aMixerBuffer->Pan(), 100);
    EXPECT_EQ(aMixerBuffer->Frequency(), 1000u);
    // The buffer holds one 16-bit sample, 2 bytes, so position 2 is at the end and is refused.
    EXPECT_EQ(aBuffer->SetCurrentPosition(2), DSERR_INVALIDPARAM);

    // Buffers without the controls refuse them.
    WAVEFORMATEX aFormat = PcmFormat(1, 44100, 16);
    // A two-byte buffer with DSBCAPS_STATIC only, so it has no volume, pan or frequency control.
    DSBUFFERDESC aPlain = {sizeof(DSBUFFERDESC), DSBCAPS_STATIC, 2, 0, &aFormat};
    IDirectSoundBuffer* aFixed = nullptr;
    ASSERT_EQ(mDirectSound->CreateSoundBuffer(&aPlain, &aFixed, nullptr), DS_OK);
    mBuffers.push_back(aFixed);
    EXPECT_EQ(aFixed->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(aFixed->SetPan(100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(aFixed->SetFrequency(1000), DSERR_CONTROLUNAVAIL);
}

// Create accepts only PCM (format tag 1) with 1 or 2 channels, 8 or 16 bits, 100 to 100000 Hz and
// a block align equal to channels × bits / 8. The size may be neither 0 nor 0x10000000. The
// wrong-alignment case gives stereo 16-bit an align of 2 instead of 4.
TEST_F(MixerTest, BufferDescriptionsOutsideTheLimitsAreRefused)
{
    struct Case
    {
        const char* mName;
        WAVEFORMATEX mFormat;
        DWORD mBytes;
        HRESULT mExpected;
    } aCases[] = {
        {"mono 8-bit 100 Hz", PcmFormat(1, 100, 8), 1, DS_OK},
        {"stereo 16-bit 100000 Hz", PcmFormat(2, 100000, 16), 4, DS_OK},
        {"format tag 3", {3, 1, 44100, 88200, 2, 16, 0}, 4, DSERR_INVALIDPARAM},
        {"three channels", PcmFormat(3, 44100, 16), 6, DSERR_INVALIDPARAM},
        {"no channels", {1, 0, 44100, 0, 0, 16, 0}, 4, DSERR_INVALIDPARAM},
        {"24 bits", PcmFormat(1, 44100, 24), 6, DSERR_INVALIDPARAM},
        {"99 Hz", PcmFormat(1, 99, 16), 4, DSERR_INVALIDPARAM},
        {"100001 Hz", PcmFormat(1, 100001, 16), 4, DSERR_INVALIDPARAM},
        {"wrong alignment", {1, 2, 44100, 176400, 2, 16, 0}, 4, DSERR_INVALIDPARAM},
        {"no bytes", PcmFormat(1, 44100, 16), 0, DSERR_INVALIDPARAM},
        {"too many bytes", PcmFormat(1, 44100, 16), 0x10000000, DSERR_INVALIDPARAM},
    };
    for (Case& aCase : aCases)
    {
        DSBUFFERDESC aDesc = {sizeof(DSBUFFERDESC), SOUND_FLAGS, aCase.mBytes, 0, &aCase.mFormat};
        IDirectSoundBuffer* aBuffer = nullptr;
        EXPECT_EQ(mDirectSound->CreateSoundBuffer(&aDesc, &aBuffer, nullptr), aCase.mExpected) << aCase.mName;
        // A refused create must leave the out pointer null. An accepted buffer is released at
        // once, because it is not in mBuffers.
        EXPECT_EQ(aBuffer != nullptr, aCase.mExpected == DS_OK) << aCase.mName;
        if (aBuffer != nullptr)
            aBuffer->Release();
    }
    // A secondary buffer with no format is refused.
    DSBUFFERDESC aNoFormat = {sizeof(DSBUFFERDESC), SOUND_FLAGS, 4, 0, nullptr};
    IDirectSoundBuffer* aBuffer = nullptr;
    EXPECT_EQ(mDirectSound->CreateSoundBuffer(&aNoFormat, &aBuffer, nullptr), DSERR_INVALIDPARAM);
}

// A primary buffer is refused with DSBCAPS_CTRLVOLUME or with a size and a format, and is accepted
// with neither. Its format changes only at DSSCL_PRIORITY, and it can be neither locked nor
// duplicated.
TEST_F(MixerTest, ThePrimaryBufferTakesAFormatOnlyAtThePriorityLevel)
{
    WAVEFORMATEX aFormat = PcmFormat(2, 44100, 16);
    DSBUFFERDESC aBadPrimary = {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0,
                                nullptr};
    IDirectSoundBuffer* aPrimary = nullptr;
    EXPECT_EQ(mDirectSound->CreateSoundBuffer(&aBadPrimary, &aPrimary, nullptr), DSERR_INVALIDPARAM);
    DSBUFFERDESC aSizedPrimary = {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 4, 0, &aFormat};
    EXPECT_EQ(mDirectSound->CreateSoundBuffer(&aSizedPrimary, &aPrimary, nullptr), DSERR_INVALIDPARAM);

    DSBUFFERDESC aDesc = {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    ASSERT_EQ(mDirectSound->CreateSoundBuffer(&aDesc, &aPrimary, nullptr), DS_OK);
    mBuffers.push_back(aPrimary);
    WAVEFORMATEX aLow = PcmFormat(1, 22050, 8);
    EXPECT_EQ(aPrimary->SetFormat(&aLow), DSERR_PRIOLEVELNEEDED);
    // Raising the cooperative level is what lets SetFormat through.
    ASSERT_EQ(mDirectSound->SetCooperativeLevel(WINDOW, DSSCL_PRIORITY), DS_OK);
    ASSERT_EQ(aPrimary->SetFormat(&aLow), DS_OK);
    WAVEFORMATEX aRead{};
    ASSERT_EQ(aPrimary->GetFormat(&aRead, sizeof(aRead), nullptr), DS_OK);
    EXPECT_EQ(aRead.nChannels, 1);
    EXPECT_EQ(aRead.nSamplesPerSec, 22050u);
    EXPECT_EQ(aPrimary->Lock(0, 4, nullptr, nullptr, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    IDirectSoundBuffer* aCopy = nullptr;
    EXPECT_EQ(mDirectSound->DuplicateSoundBuffer(aPrimary, &aCopy), DSERR_INVALIDCALL);

    // The output stays 44100 Hz stereo: a 44100 Hz buffer still plays frame for frame.
    IDirectSoundBuffer* aBuffer = Make16(2, 44100, {1, 2, 3, 4});
    ASSERT_EQ(aBuffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Render(2), (std::vector<int16_t>{1, 2, 3, 4}));
}

// The buffer is 8 bytes. A 4-byte lock at offset 6 splits into 2 bytes at offset 6 and 2 bytes at
// offset 0, so the first pointer lies 6 bytes past the second. A lock that wraps needs the second
// pointer pair; offset 8 and length 9 each exceed the buffer.
TEST_F(MixerTest, LockPastTheEndWrapsIntoASecondPart)
{
    IDirectSoundBuffer* aBuffer = Make16(1, 44100, {1, 2, 3, 4});
    void* aPtr1 = nullptr;
    void* aPtr2 = nullptr;
    DWORD aBytes1 = 0;
    DWORD aBytes2 = 0;
    ASSERT_EQ(aBuffer->Lock(6, 4, &aPtr1, &aBytes1, &aPtr2, &aBytes2, 0), DS_OK);
    EXPECT_EQ(aBytes1, 2u);
    EXPECT_EQ(aBytes2, 2u);
    EXPECT_EQ(static_cast<uint8_t*>(aPtr1) - static_cast<uint8_t*>(aPtr2), 6);
    EXPECT_EQ(aBuffer->Lock(6, 4, &aPtr1, &aBytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(aBuffer->Lock(8, 1, &aPtr1, &aBytes1, &aPtr2, &aBytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(aBuffer->Lock(0, 9, &aPtr1, &aBytes1, &aPtr2, &aBytes2, 0), DSERR_INVALIDPARAM);
}

// A failure injected by call name makes only the next such call return that code, and that call
// has no effect. Unknown names are refused.
TEST_F(MixerTest, AnInjectedFailureHitsTheNextCallOnly)
{
    EXPECT_FALSE(platform::InjectDSoundFailure("NoSuchCall", DSERR_GENERIC));

    IDirectSoundBuffer* aBuffer = Make16(1, 44100, {100, 100});
    ASSERT_TRUE(platform::InjectDSoundFailure("Play", DSERR_BUFFERLOST));
    EXPECT_EQ(aBuffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(Status(aBuffer), 0u);
    // The failed Play left the buffer stopped, so its frame is silence.
    EXPECT_EQ(Side(Render(1), 0), (std::vector<int16_t>{0}));
    EXPECT_EQ(aBuffer->Play(0, 0, 0), DS_OK);

    ASSERT_TRUE(platform::InjectDSoundFailure("SetVolume", DSERR_GENERIC));
    EXPECT_EQ(aBuffer->SetVolume(-600), DSERR_GENERIC);
    EXPECT_EQ(dynamic_cast<MixerBuffer*>(aBuffer)->Volume(), 0);

    ASSERT_TRUE(platform::InjectDSoundFailure("DuplicateSoundBuffer", DSERR_ALLOCATED));
    IDirectSoundBuffer* aCopy = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(mDirectSound->DuplicateSoundBuffer(aBuffer, &aCopy), DSERR_ALLOCATED);
    ASSERT_EQ(mDirectSound->DuplicateSoundBuffer(aBuffer, &aCopy), DS_OK);
    aCopy->Release();

    ASSERT_TRUE(platform::InjectDSoundFailure("DirectSoundCreate", DSERR_NODRIVER));
    IDirectSound* aDevice = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &aDevice, nullptr), DSERR_NODRIVER);
    // A failed create leaves no device.
    EXPECT_EQ(aDevice, nullptr);

    // Cleared failures no longer fire.
    ASSERT_TRUE(platform::InjectDSoundFailure("Stop", DSERR_GENERIC));
    platform::ClearDSoundFailures();
    EXPECT_EQ(aBuffer->Stop(), DS_OK);
}

// QueryInterface adds a reference, so the following Release returns 1, the reference that
// MakeBuffer or SetUp still holds. An unknown interface gives E_NOINTERFACE and a null pointer.
// SetCooperativeLevel refuses a null window or an unknown level and keeps DSSCL_NORMAL.
TEST_F(MixerTest, DeviceAndBuffersAnswerQueryInterface)
{
    IDirectSoundBuffer* aBuffer = Make16(1, 44100, {1});
    void* anObject = nullptr;
    ASSERT_EQ(aBuffer->QueryInterface(IID_IDirectSoundBuffer, &anObject), S_OK);
    EXPECT_EQ(anObject, aBuffer);
    EXPECT_EQ(aBuffer->Release(), 1u);
    EXPECT_EQ(aBuffer->QueryInterface(IID_IDirectSound, &anObject), E_NOINTERFACE);
    EXPECT_EQ(anObject, nullptr);
    ASSERT_EQ(mDirectSound->QueryInterface(IID_IUnknown, &anObject), S_OK);
    EXPECT_EQ(mDirectSound->Release(), 1u);
    EXPECT_EQ(mDirectSound->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
    EXPECT_EQ(mDirectSound->SetCooperativeLevel(WINDOW, 5), DSERR_INVALIDPARAM);
    EXPECT_EQ(mDevice->CooperativeLevel(), static_cast<DWORD>(DSSCL_NORMAL));
}
} // namespace
