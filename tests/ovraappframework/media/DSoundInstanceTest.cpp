/*
 * Checks how an instance from the manager turns its own and base settings into its DirectSound
 * buffer's volume, pan and frequency, and how Play, Stop and Release work with auto-release. Each
 * test asks the fixture's manager for instances with GetSoundInstance and reads the results back
 * through BufferOf or the rendered mix. Instances without a buffer come from a manager with no
 * window or from a failed duplication, and they must accept every call while playing nothing.
 */
#include "SoundFixture.h"

#include "platform/win32/DebugOutput.h"

using Ovra::DSoundInstance;
using Ovra::SoundInstance;
using ovratest::SoundTest;
using ovratest::TestSound;
using ovratest::TestSoundManager;

namespace
{
// A manager with sound on and one 8-frame sound of value 1000 at 44100 Hz under id 0.
class InstanceTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        ASSERT_TRUE(MakeManager().LoadPcm(0, {1, 44100, std::vector<int16_t>(8, 1000)}));
    }

    // Each call duplicates id 0 into a new instance. A null result is recorded as a failure but is
    // still returned.
    SoundInstance* Make()
    {
        SoundInstance* anInstance = mManager->GetSoundInstance(0);
        EXPECT_NE(anInstance, nullptr);
        return anInstance;
    }
};

TEST_F(InstanceTest, VolumeIsBaseTimesOwnTimesTheManagersAttenuated)
{
    struct Case
    {
        double mBase;
        double mOwn;
        double mEffect;
        LONG mExpected;
    } aCases[] = {
        {1.0, 0.5, 1.0, -605},   {0.5, 0.5, 1.0, -1138}, {1.0, 1.0, 0.5, -605},
        {0.2, 0.2, 1.0, -10000}, {4.0, 0.5, 1.0, 0}, // above full volume: the device's maximum, not a refused
                                                     // level
    };
    for (const Case& aCase : aCases)
    {
        // The effect volume is set before the instance is made, so that factor is already in place
        // when the instance first writes its buffer.
        mManager->SetVolume(aCase.mEffect);
        SoundInstance* anInstance = Make();
        anInstance->SetVolume(0.25); // a level the next calls must replace
        anInstance->SetVolume(aCase.mOwn);
        anInstance->SetBaseVolume(aCase.mBase);
        EXPECT_EQ(BufferOf(anInstance)->Volume(), aCase.mExpected) << aCase.mBase << " x " << aCase.mOwn;
        // GetVolume reports the own factor alone, not the product written to the buffer.
        EXPECT_EQ(anInstance->GetVolume(), aCase.mOwn);
    }
}

// The pan is base plus own, held to -10000..10000, so -9000 + -3000 = -12000 gives -10000. The
// last case sums past the largest int, and expecting 10000 means the sum does not wrap to a
// negative pan.
TEST_F(InstanceTest, PanIsBaseAndOwnHeldToTheDeviceRange)
{
    struct Case
    {
        int mBase;
        int mOwn;
        LONG mExpected;
    } aCases[] = {
        {-2000, 500, -1500}, {0, 10000, 10000},      {-9000, -3000, -10000},
        {8000, 5000, 10000}, {2147483647, 1, 10000},
    };
    for (const Case& aCase : aCases)
    {
        SoundInstance* anInstance = Make();
        // This own pan must be replaced by the later SetPan, not added to it.
        anInstance->SetPan(-100);
        anInstance->SetBasePan(aCase.mBase);
        anInstance->SetPan(aCase.mOwn);
        EXPECT_EQ(BufferOf(anInstance)->Pan(), aCase.mExpected) << aCase.mBase << " + " << aCase.mOwn;
    }
}

// The sound lasts 8 frames. After 7 it still plays and the eighth ends it, and auto-release then
// marks it released without another call.
TEST_F(InstanceTest, AnAutoReleasePlayReleasesOnceFinished)
{
    SoundInstance* anInstance = Make();
    EXPECT_FALSE(anInstance->IsPlaying());
    ASSERT_TRUE(anInstance->Play(false, true));
    Render(7);
    EXPECT_TRUE(anInstance->IsPlaying());
    EXPECT_FALSE(anInstance->IsReleased());
    Render(1);
    EXPECT_FALSE(anInstance->IsPlaying());
    EXPECT_TRUE(anInstance->IsReleased());
    EXPECT_TRUE(anInstance->IsReleased());

    // Without auto-release a finished play stays with its holder.
    SoundInstance* aKept = Make();
    ASSERT_TRUE(aKept->Play(false, false));
    Render(8);
    EXPECT_FALSE(aKept->IsReleased());
    aKept->Release();
    EXPECT_TRUE(aKept->IsReleased());
}

TEST_F(InstanceTest, ALoopingPlayNeverReleasesItselfAndStopCancelsAutoRelease)
{
    SoundInstance* anInstance = Make();
    ASSERT_TRUE(anInstance->Play(true, true));
    Render(100);
    EXPECT_TRUE(anInstance->IsPlaying());
    EXPECT_FALSE(anInstance->IsReleased());
    // Stop rewinds the buffer to byte 0 and clears auto-release, so the instance stays with its
    // holder until Release.
    anInstance->Stop();
    EXPECT_FALSE(anInstance->IsPlaying());
    EXPECT_EQ(BufferOf(anInstance)->PositionBytes(), 0u);
    EXPECT_FALSE(anInstance->IsReleased());
    EXPECT_FALSE(static_cast<DSoundInstance*>(anInstance)->mAutoRelease);
    anInstance->Release();
    EXPECT_TRUE(anInstance->IsReleased());
}

TEST_F(InstanceTest, PlayRestartsFromTheBeginning)
{
    ASSERT_TRUE(mManager->LoadPcm(1, {1, 44100, {1, 2, 3, 4, 5}}));
    SoundInstance* anInstance = mManager->GetSoundInstance(1);
    ASSERT_TRUE(anInstance->Play(false, false));
    // The mix is interleaved stereo from a mono sound, so index 4 is the third frame's left
    // sample.
    EXPECT_EQ(Render(3)[4], 3);
    // The second Play starts again at frame one rather than frame four, and looping then wraps
    // back to 1 after frame five.
    ASSERT_TRUE(anInstance->Play(true, false));
    std::vector<int16_t> aMix = Render(6);
    EXPECT_EQ((std::vector<int16_t>{aMix[0], aMix[2], aMix[4], aMix[6], aMix[8], aMix[10]}),
              (std::vector<int16_t>{1, 2, 3, 4, 5, 1}));
}

// Each shift is taken from mDefaultFrequency, not from the last value. For example, 12 steps
// doubles 44100 to 88200, and -100 gives 44100 / 2^(100/12) ≈ 136.7, read as 136. The cases -120
// and 24 fall outside the span and are held at 100 and 100000.
TEST_F(InstanceTest, PitchShiftsFromTheSoundsOwnFrequency)
{
    struct Case
    {
        double mSteps;
        DWORD mExpected;
    } aCases[] = {
        {12, 88200},  {-100, 136}, {-120, 100},
        {24, 100000}, {0, 44100},  {-12, 22049}, // 22049.99... truncated
    };
    SoundInstance* anInstance = Make();
    EXPECT_EQ(static_cast<DSoundInstance*>(anInstance)->mDefaultFrequency, 44100u);
    for (const Case& aCase : aCases)
    {
        anInstance->AdjustPitch(aCase.mSteps);
        EXPECT_EQ(BufferOf(anInstance)->Frequency(), aCase.mExpected) << aCase.mSteps;
    }

    // The reference is the duplicate's frequency, whatever the loaded sound's rate.
    ASSERT_TRUE(mManager->LoadPcm(2, {1, 22050, {1, 2}}));
    SoundInstance* aLow = mManager->GetSoundInstance(2);
    // A sound loaded at 22050 Hz and shifted up 12 steps doubles to 44100.
    aLow->AdjustPitch(12);
    EXPECT_EQ(BufferOf(aLow)->Frequency(), 44100u);
}

TEST_F(InstanceTest, IsPlayingIsFalseBeforeAnyPlay)
{
    SoundInstance* anInstance = Make();
    DSoundInstance* aDSoundInstance = static_cast<DSoundInstance*>(anInstance);
    // Starting the buffer directly does not count: only the instance's own Play makes IsPlaying
    // true.
    ASSERT_EQ(aDSoundInstance->mBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_FALSE(anInstance->IsPlaying());
    ASSERT_TRUE(anInstance->Play(true, false));
    EXPECT_TRUE(anInstance->IsPlaying());
    // A failing status query counts as not playing.
    ASSERT_TRUE(platform::InjectDSoundFailure("GetStatus", DSERR_GENERIC));
    EXPECT_FALSE(anInstance->IsPlaying());
    // So does a refused start, which still counts as played for auto-release.
    ASSERT_TRUE(platform::InjectDSoundFailure("Play", DSERR_BUFFERLOST));
    EXPECT_FALSE(anInstance->Play(false, true));
    EXPECT_TRUE(anInstance->IsReleased());
}

// A manager without a window gives instances with no buffer. Setters are accepted and the own
// volume is kept, but Play fails, and it releases the instance only when auto-release was asked
// for.
TEST_F(SoundTest, ASilentInstancePlaysNothingAndReleasesAtOnce)
{
    MakeManager(nullptr);
    SoundInstance* anInstance = mManager->GetSoundInstance(0);
    ASSERT_NE(anInstance, nullptr);
    EXPECT_EQ(static_cast<DSoundInstance*>(anInstance)->mBuffer, nullptr);
    anInstance->SetVolume(0.3);
    anInstance->SetPan(200);
    anInstance->AdjustPitch(3);
    EXPECT_EQ(anInstance->GetVolume(), 0.3);
    EXPECT_FALSE(anInstance->IsReleased());
    EXPECT_FALSE(anInstance->Play(false, false));
    EXPECT_FALSE(anInstance->IsPlaying());
    EXPECT_FALSE(anInstance->IsReleased());
    EXPECT_FALSE(anInstance->Play(false, true));
    EXPECT_TRUE(anInstance->IsReleased());
}

// Each code is injected into one DuplicateSoundBuffer call, and the debug text must name it. A
// code without a name here is expected in hexadecimal.
TEST_F(SoundTest, AFailedDuplicationGivesASilentInstanceAndNamesTheCode)
{
    struct Case
    {
        HRESULT mResult;
        const char* mText;
    } aCases[] = {
        {DSERR_ALLOCATED, "DSERR_ALLOCATED"},         {DSERR_INVALIDCALL, "DSERR_INVALIDCALL"},
        {DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM"},   {DSERR_OUTOFMEMORY, "DSERR_OUTOFMEMORY"},
        {DSERR_UNINITIALIZED, "DSERR_UNINITIALIZED"}, {DSERR_BUFFERLOST, "0x88780096"},
    };
    std::string anOutput;
    platform::DebugSink aPrevious =
        platform::SetDebugOutputSink([&](const char* theText) { anOutput += theText; });
    TestSoundManager& aManager = MakeManager();
    ASSERT_TRUE(aManager.LoadPcm(0, {1, 44100, {1, 2}}));
    for (const Case& aCase : aCases)
    {
        anOutput.clear();
        ASSERT_TRUE(platform::InjectDSoundFailure("DuplicateSoundBuffer", aCase.mResult));
        SoundInstance* anInstance = aManager.GetSoundInstance(0);
        ASSERT_NE(anInstance, nullptr);
        EXPECT_EQ(static_cast<DSoundInstance*>(anInstance)->mBuffer, nullptr);
        EXPECT_NE(anOutput.find(aCase.mText), std::string::npos) << anOutput;
        EXPECT_FALSE(anInstance->Play(false, true));
        EXPECT_FALSE(anInstance->IsPlaying());
    }
    // Each was reclaimed by the next request, like a sound-off instance.
    EXPECT_EQ(OccupiedChannels(), 1);
    // Restores the previous sink so later tests write where they did before.
    platform::SetDebugOutputSink(aPrevious);
}
} // namespace
