/*
 * Checks the DirectSound manager: its volume-to-attenuation curve and its fallback to buffer-less
 * instances when the window, dsound.dll, its entry or the device is missing. It also covers the
 * cooperative level and primary format, and the id table filled by LoadSound, LoadSoundIntoId and
 * LoadPcm. The channel tests show GetSoundInstance reusing finished auto-release channels at once,
 * and clearing released ones in a sweep that runs at most once a second by the fixture's clock.
 * Later tests cover effect and master volume, counting during a load on another thread, and the
 * fmod.dll library held over a manager's life.
 */
#include "SoundFixture.h"

#include "ovraappframework/media/FModLoader.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using Ovra::DSoundInstance;
using Ovra::DSoundManager;
using Ovra::SoundInstance;
using ovratest::SoundTest;
using ovratest::TEST_WINDOW;
using ovratest::TestSound;
using ovratest::TestSoundManager;

namespace
{
// Four frames of 16-bit mono, so its data is 8 bytes.
const TestSound SHORT_SOUND = {1, 44100, {1000, 1000, 1000, 1000}};
const TestSound LONG_SOUND = {1, 44100, std::vector<int16_t>(1000, 500)};

// Attenuation falls along a curve from 0 at full volume to -2000 near 0.0432. Anything quieter,
// including 0, negatives and NaN, gives DirectSound's minimum of -10000, and any volume above 1 is
// held at 0.
TEST(VolumeToAttenuationTest, FollowsTheCurveAndStaysInTheDeviceRange)
{
    struct Case
    {
        double mVolume;
        int mExpected;
    } aCases[] = {
        {1.0, 0},
        {0.85, -146},
        {0.5, -605},
        {0.25, -1138},
        {0.1, -1682},
        {0.05, -1956},
        {0.044, -1994},
        {0.0432, -2000},
        {0.04, -10000},
        {0.0, -10000},
        // Beyond the curve's ends: above full volume the device's maximum, below 0 silence.
        {1.5, 0},
        {4.0, 0},
        {-0.5, -10000},
        {-3.0, -10000},
        {std::numeric_limits<double>::quiet_NaN(), -10000},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(DSoundManager::VolumeToAttenuation(aCase.mVolume), aCase.mExpected) << aCase.mVolume;
}

// In every case the manager stays uninitialized with no device. LoadSoundIntoId still reports
// success without reading the file or recording the name, so the count stays 0, while
// MakeSoundBuffer fails.
TEST_F(SoundTest, SoundIsOffWithoutWindowModuleEntryOrDevice)
{
    struct Case
    {
        const char* mName;
        HWND mWindow;
        bool mRegister;
        bool mWithEntry;
        bool mFailCreate;
    } aCases[] = {
        {"no window", nullptr, true, true, false},
        {"no module", TEST_WINDOW, false, true, false},
        {"no entry", TEST_WINDOW, true, false, false},
        {"create fails", TEST_WINDOW, true, true, true},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        // Each case starts from no dsound.dll, so only its own registration decides what the
        // manager finds.
        platform::UnregisterModule("dsound.dll");
        if (aCase.mRegister && aCase.mWithEntry)
            platform::RegisterDSoundModule();
        else if (aCase.mRegister)
            platform::RegisterModule("dsound.dll", {{"DirectSoundCreateX", nullptr}});
        if (aCase.mFailCreate)
            platform::InjectDSoundFailure("DirectSoundCreate", DSERR_NODRIVER);

        TestSoundManager& aManager = MakeManager(aCase.mWindow);
        aManager.mFiles["boom"] = SHORT_SOUND;
        EXPECT_FALSE(aManager.Initialized());
        EXPECT_EQ(aManager.mDirectSound, nullptr);
        EXPECT_TRUE(aManager.LoadSoundIntoId(3, "boom"));
        EXPECT_TRUE(aManager.mReads.empty());
        EXPECT_EQ(aManager.GetNumSounds(), 0);
        EXPECT_EQ(aManager.mSoundFileNames[3], "");
        EXPECT_FALSE(aManager.MakeSoundBuffer(3, 1, 44100, 16, 8));

        // Silent instances come for any id and are reclaimed like any other.
        for (int i = 0; i < 40; ++i)
        {
            SoundInstance* anInstance = aManager.GetSoundInstance(i % 3);
            ASSERT_NE(anInstance, nullptr) << i;
            EXPECT_FALSE(anInstance->Play(false, true));
            EXPECT_FALSE(anInstance->IsPlaying());
        }
        // Each of the 40 instances failed a Play with auto-release and was released, so every
        // request reclaimed the previous channel and only the last one remains.
        EXPECT_EQ(OccupiedChannels(), 1);
        // Clears the injected DirectSoundCreate failure so it cannot reach the next case.
        platform::ClearDSoundFailures();
    }
}

// The primary buffer is 16-bit stereo at 44100 Hz, so a block is 2 × 2 = 4 bytes and a second is
// 44100 × 4 = 176400 bytes.
TEST_F(SoundTest, TheDeviceRunsAtThePriorityLevelWithAStereoPrimaryFormat)
{
    TestSoundManager& aManager = MakeManager();
    ASSERT_TRUE(aManager.Initialized());
    EXPECT_EQ(Device()->CooperativeLevel(), static_cast<DWORD>(DSSCL_PRIORITY));
    EXPECT_EQ(Device()->CooperativeWindow(), TEST_WINDOW);
    ASSERT_NE(aManager.mPrimaryBuffer, nullptr);
    WAVEFORMATEX aFormat{};
    ASSERT_EQ(aManager.mPrimaryBuffer->GetFormat(&aFormat, sizeof(aFormat), nullptr), DS_OK);
    EXPECT_EQ(aFormat.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(aFormat.nChannels, 2);
    EXPECT_EQ(aFormat.nSamplesPerSec, 44100u);
    EXPECT_EQ(aFormat.wBitsPerSample, 16);
    EXPECT_EQ(aFormat.nBlockAlign, 4);
    EXPECT_EQ(aFormat.nAvgBytesPerSec, 176400u);

    // Re-binding the window always asks for the normal level.
    HWND aNewWindow = reinterpret_cast<HWND>(0x6000);
    // Either value of the second argument gives DSSCL_NORMAL, as the two calls show.
    aManager.SetCooperativeWindow(aNewWindow, false);
    EXPECT_EQ(Device()->CooperativeLevel(), static_cast<DWORD>(DSSCL_NORMAL));
    EXPECT_EQ(Device()->CooperativeWindow(), aNewWindow);
    aManager.SetCooperativeWindow(TEST_WINDOW, true);
    EXPECT_EQ(Device()->CooperativeLevel(), static_cast<DWORD>(DSSCL_NORMAL));
}

// A refused cooperative level leaves the device at DSSCL_NORMAL, and a refused primary buffer
// leaves it at priority with no primary. Either way the manager counts as initialized and still
// loads and duplicates sounds.
TEST_F(SoundTest, RefusedPriorityOrPrimaryLeavesSoundOn)
{
    struct Case
    {
        const char* mOperation;
        DWORD mLevel;
    } aCases[] = {
        {"SetCooperativeLevel", DSSCL_NORMAL},
        {"CreateSoundBuffer", DSSCL_PRIORITY},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mOperation);
        ASSERT_TRUE(platform::InjectDSoundFailure(aCase.mOperation, DSERR_ALLOCATED));
        TestSoundManager& aManager = MakeManager();
        EXPECT_TRUE(aManager.Initialized());
        EXPECT_EQ(aManager.mPrimaryBuffer, nullptr);
        EXPECT_EQ(Device()->CooperativeLevel(), aCase.mLevel);
        EXPECT_TRUE(aManager.LoadPcm(7, SHORT_SOUND));
        EXPECT_NE(aManager.GetSoundInstance(7), nullptr);
    }
    // A refused primary format is ignored too.
    ASSERT_TRUE(platform::InjectDSoundFailure("SetFormat", DSERR_BADFORMAT));
    TestSoundManager& aManager = MakeManager();
    EXPECT_TRUE(aManager.Initialized());
    EXPECT_NE(aManager.mPrimaryBuffer, nullptr);
}

// LoadSound hands out ids from 255 downward and records each name and byte size. A name already
// recorded returns its id without a read, as mReads shows. Matching is exact, so "A" is read and
// fails because no such file exists.
TEST_F(SoundTest, LoadSoundCountsDownAndReusesRecordedNames)
{
    TestSoundManager& aManager = MakeManager();
    aManager.mFiles["a"] = SHORT_SOUND;
    aManager.mFiles["b"] = SHORT_SOUND;
    EXPECT_EQ(aManager.LoadSound("a"), 255);
    EXPECT_EQ(aManager.LoadSound("b"), 254);
    EXPECT_EQ(aManager.mSoundFileNames[255], "a");
    EXPECT_EQ(aManager.mSoundDataSizes[255], 8u);
    EXPECT_EQ(aManager.LoadSound("a"), 255);
    EXPECT_EQ(aManager.LoadSound("A"), -1); // names compare exactly
    EXPECT_EQ(aManager.mReads, (std::vector<std::string>{"a", "b", "A"}));
    EXPECT_EQ(aManager.GetNumSounds(), 2);

    // A failed load leaves the id free and is not mistaken for a loaded sound later.
    EXPECT_EQ(aManager.LoadSound("missing"), -1);
    EXPECT_EQ(aManager.mSoundBuffers[253], nullptr);
    EXPECT_EQ(aManager.LoadSound("missing"), -1);
    // Five reads: a, b, A and both tries at "missing", since a failed load records no name to
    // match later.
    EXPECT_EQ(aManager.mReads.size(), 5u);
    EXPECT_EQ(aManager.GetSoundInstance(253), nullptr);

    // Ids 0 to 253, plus 254 and 255 from LoadSound, fill all 256, so no free id is left and a new
    // name cannot load.
    for (unsigned int anId = 0; anId < 254; ++anId)
        ASSERT_TRUE(aManager.LoadPcm(anId, SHORT_SOUND));
    EXPECT_EQ(aManager.GetFreeSoundId(), -1);
    EXPECT_EQ(aManager.LoadSound("c"), -1);
    EXPECT_EQ(aManager.GetNumSounds(), 256);
}

// GetFreeSoundId reports the lowest free id, first 0 and then 2. Id 256 is out of range and
// refused.
TEST_F(SoundTest, IdsAreFreeUntilLoadedAndFreeAgainWhenReleased)
{
    TestSoundManager& aManager = MakeManager();
    aManager.mFiles["a"] = SHORT_SOUND;
    EXPECT_EQ(aManager.GetFreeSoundId(), 0);
    ASSERT_TRUE(aManager.LoadSoundIntoId(0, "a"));
    ASSERT_TRUE(aManager.LoadSoundIntoId(1, "a"));
    EXPECT_EQ(aManager.GetFreeSoundId(), 2);
    EXPECT_EQ(aManager.GetNumSounds(), 2);
    EXPECT_FALSE(aManager.LoadSoundIntoId(256, "a"));

    // A new load of an id passes through free: a failure leaves it free.
    EXPECT_FALSE(aManager.LoadSoundIntoId(1, "missing"));
    EXPECT_EQ(aManager.mSoundBuffers[1], nullptr);
    EXPECT_EQ(aManager.GetFreeSoundId(), 1);

    // Only id 0 was still loaded, because the failed reload freed id 1, so the count drops to 0.
    aManager.ReleaseSound(0);
    EXPECT_EQ(aManager.mSoundFileNames[0], "");
    EXPECT_EQ(aManager.GetNumSounds(), 0);
    aManager.ReleaseSound(256); // ignored
    aManager.ReleaseSound(0xFFFFFFFF);

    ASSERT_TRUE(aManager.LoadPcm(5, SHORT_SOUND));
    ASSERT_TRUE(aManager.LoadPcm(9, SHORT_SOUND));
    aManager.ReleaseSounds();
    EXPECT_EQ(aManager.GetNumSounds(), 0);
}

// Base volume and pan belong to the id and are copied into instances when they are made. The
// instance made before keeps 0 and 0, while the one made after gets -605 for base 0.5 and pan
// -2000; its own volume stays 1.0. Id 256 is refused.
TEST_F(SoundTest, BaseValuesApplyToInstancesMadeAfterwards)
{
    TestSoundManager& aManager = MakeManager();
    ASSERT_TRUE(aManager.LoadPcm(255, LONG_SOUND));
    EXPECT_FALSE(aManager.SetBaseVolume(256, 0.5));
    EXPECT_FALSE(aManager.SetBasePan(256, 100));
    SoundInstance* aBefore = aManager.GetSoundInstance(255);
    EXPECT_TRUE(aManager.SetBaseVolume(255, 0.5));
    EXPECT_TRUE(aManager.SetBasePan(255, -2000));
    SoundInstance* anAfter = aManager.GetSoundInstance(255);
    EXPECT_EQ(BufferOf(aBefore)->Volume(), 0);
    EXPECT_EQ(BufferOf(aBefore)->Pan(), 0);
    EXPECT_EQ(BufferOf(anAfter)->Volume(), -605);
    EXPECT_EQ(BufferOf(anAfter)->Pan(), -2000);
    EXPECT_EQ(anAfter->GetVolume(), 1.0);

    // The base values outlive a release and a new load.
    aManager.ReleaseSound(255);
    ASSERT_TRUE(aManager.LoadPcm(255, LONG_SOUND));
    EXPECT_EQ(BufferOf(aManager.GetSoundInstance(255))->Pan(), -2000);
    EXPECT_EQ(aManager.GetSoundInstance(256), nullptr);
}

// All 32 instances play the 1000-frame sound, so after 5000 ms, past any sweep interval, none is
// finished or released. The 33rd request finds no channel, and the mix is 32 × 500 = 16000.
TEST_F(SoundTest, ABusyChannelIsNeverTaken)
{
    TestSoundManager& aManager = MakeManager();
    ASSERT_TRUE(aManager.LoadPcm(0, LONG_SOUND));
    std::vector<SoundInstance*> anInstances;
    for (int i = 0; i < 32; ++i)
    {
        anInstances.push_back(aManager.GetSoundInstance(0));
        ASSERT_NE(anInstances.back(), nullptr);
        ASSERT_TRUE(anInstances.back()->Play(false, true));
    }
    mClock.Advance(5000);
    EXPECT_EQ(aManager.GetSoundInstance(0), nullptr);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(aManager.mChannels[i], anInstances[i]);
        EXPECT_TRUE(anInstances[i]->IsPlaying());
    }
    // All 32 still sound.
    EXPECT_EQ(Render(1)[0], 16000);
}

TEST_F(SoundTest, AFinishedAutoReleaseInstanceFreesItsChannelAtTheNextRequest)
{
    TestSoundManager& aManager = MakeManager();
    ASSERT_TRUE(aManager.LoadPcm(0, SHORT_SOUND));
    SoundInstance* aFirst = aManager.GetSoundInstance(0);
    SoundInstance* aKept = aManager.GetSoundInstance(0);
    ASSERT_TRUE(aFirst->Play(false, true));
    ASSERT_TRUE(aKept->Play(false, false));
    // Four frames take both plays to their end, but only the auto-release one can be reclaimed.
    Render(4);

    // Same tick, so no sweep: the scan reuses the first channel, the kept one stays.
    SoundInstance* aNext = aManager.GetSoundInstance(0);
    ASSERT_NE(aNext, nullptr);
    EXPECT_EQ(aManager.mChannels[0], aNext);
    EXPECT_EQ(aManager.mChannels[1], aKept);
    EXPECT_EQ(OccupiedChannels(), 2);
    EXPECT_FALSE(aKept->IsReleased());
}

// The sweep runs only when more than 1000 ms have passed since mLastReclaimTick, counted in
// unsigned 32-bit ticks. After the sweep at 1001, 2001 is only 1000 ms on and 2002 is 1001. From
// 0xFFFFFF00 the count wraps: 0x100 = 256 ms to zero plus 0x2E8 = 744 ms makes 1000, so no sweep,
// while 0x2E9 makes 1001.
TEST_F(SoundTest, TheSweepRunsOnlyAfterMoreThanASecondAlsoAcrossAWrap)
{
    TestSoundManager& aManager = MakeManager();
    ASSERT_TRUE(aManager.LoadPcm(0, LONG_SOUND));
    // Released instances in channels 1 and 2 behind a free channel 0: only a sweep takes them.
    auto aFill = [&]()
    {
        for (int i = 0; i < 3; ++i)
            if (aManager.mChannels[i] == nullptr)
                aManager.mChannels[i] = new DSoundInstance(&aManager, aManager.mSoundBuffers[0]);
        aManager.mChannels[1]->Release();
        aManager.mChannels[2]->Release();
        delete aManager.mChannels[0];
        aManager.mChannels[0] = nullptr;
    };
    struct Step
    {
        uint32_t mTick;
        bool mSweeps;
    } aSteps[] = {
        {1000, false},                                                        // 1000 ms after tick 0
        {1001, true},        {2001, false}, {2002, true}, {0xFFFFFF00, true}, // far on
        {0x000002E8, false}, // 1000 ms later, across the wrap
        {0x000002E9, true},
    };
    for (const Step& aStep : aSteps)
    {
        aFill();
        mClock.SetTick(aStep.mTick);
        ASSERT_NE(aManager.GetSoundInstance(0), nullptr);
        EXPECT_EQ(aManager.mChannels[1] == nullptr, aStep.mSweeps) << std::hex << aStep.mTick;
        EXPECT_EQ(aManager.mChannels[2] == nullptr, aStep.mSweeps) << std::hex << aStep.mTick;
        if (aStep.mSweeps)
        {
            // A sweep moves the reference tick to the current one, and a skipped sweep leaves it,
            // which is why 2002 sweeps after 2001 did not.
            EXPECT_EQ(aManager.mLastReclaimTick, aStep.mTick);
        }
    }
}

// The effect volume is written at once into every playing instance's buffer. A value of 0.5 gives
// -605, and 0.04, below the curve, gives -10000 and a silent mix. The instances' own volume stays
// 1.0.
TEST_F(SoundTest, SetVolumeReachesEveryPlayingInstanceAtOnce)
{
    TestSoundManager& aManager = MakeManager();
    ASSERT_TRUE(aManager.LoadPcm(0, LONG_SOUND));
    std::vector<SoundInstance*> anInstances;
    for (int i = 0; i < 3; ++i)
    {
        anInstances.push_back(aManager.GetSoundInstance(0));
        ASSERT_TRUE(anInstances.back()->Play(true, false));
    }
    aManager.SetVolume(0.5);
    for (SoundInstance* anInstance : anInstances)
        EXPECT_EQ(BufferOf(anInstance)->Volume(), -605);
    // 3 x (500 * 32657 >> 16)
    EXPECT_EQ(Render(1)[0], 747);
    aManager.SetVolume(0.04);
    for (SoundInstance* anInstance : anInstances)
        EXPECT_EQ(BufferOf(anInstance)->Volume(), -10000);
    EXPECT_EQ(Render(1)[1], 0);
    EXPECT_EQ(aManager.mEffectVolume, 0.04);
    EXPECT_EQ(anInstances[0]->GetVolume(), 1.0);
}

// StopAllSounds stops and rewinds every instance but keeps auto-release. So the next request takes
// the auto-release instance's channel 1, while the kept instance stays in channel 0.
TEST_F(SoundTest, StopAllSoundsKeepsAutoReleaseSoTheyAreReclaimed)
{
    TestSoundManager& aManager = MakeManager();
    ASSERT_TRUE(aManager.LoadPcm(0, LONG_SOUND));
    SoundInstance* aKept = aManager.GetSoundInstance(0);
    SoundInstance* anAuto = aManager.GetSoundInstance(0);
    ASSERT_TRUE(aKept->Play(true, false));
    ASSERT_TRUE(anAuto->Play(true, true));
    Render(10);
    aManager.StopAllSounds();
    EXPECT_FALSE(aKept->IsPlaying());
    EXPECT_FALSE(anAuto->IsPlaying());
    EXPECT_EQ(BufferOf(anAuto)->PositionBytes(), 0u);
    EXPECT_EQ(Render(1)[0], 0);

    SoundInstance* aNext = aManager.GetSoundInstance(0);
    EXPECT_EQ(aManager.mChannels[0], aKept);
    EXPECT_EQ(aManager.mChannels[1], aNext);
}

// Master volume becomes the mixer's 16-bit gain with truncation, so 0.5 × 65535 = 32767.5 gives
// 32767, read back as 32767 / 65535. A sample of 16384 then mixes to 16384 × 32767 >> 16 = 8191.
// Values above 1 or below 0 are held to 65535 and 0, and the effect volume is untouched.
TEST_F(SoundTest, MasterVolumeIsTheMixersMasterGain)
{
    TestSoundManager& aManager = MakeManager();
    EXPECT_EQ(aManager.GetMasterVolume(), 1.0);
    aManager.SetMasterVolume(0.5);
    EXPECT_EQ(platform::GetMasterGain(), 32767u);
    EXPECT_EQ(aManager.GetMasterVolume(), 32767 / 65535.0);
    EXPECT_EQ(aManager.mEffectVolume, 1.0);

    ASSERT_TRUE(aManager.LoadPcm(0, {1, 44100, {16384}}));
    ASSERT_TRUE(aManager.GetSoundInstance(0)->Play(false, true));
    EXPECT_EQ(Render(1)[0], 8191);

    aManager.SetMasterVolume(1.7);
    EXPECT_EQ(platform::GetMasterGain(), 65535u);
    aManager.SetMasterVolume(-0.2);
    EXPECT_EQ(platform::GetMasterGain(), 0u);
}

// The count read while another thread loads 200 sounds must never drop, and it must reach 200 once
// the loader has joined.
TEST_F(SoundTest, CountingWhileAnotherThreadLoadsSeesOnlyWholeLoads)
{
    TestSoundManager& aManager = MakeManager();
    std::atomic<bool> aDone{false};
    std::thread aLoader(
        [&]()
        {
            for (unsigned int anId = 0; anId < 200; ++anId)
                aManager.LoadPcm(anId, SHORT_SOUND);
            aDone = true;
        });
    int aLast = 0;
    while (!aDone)
    {
        int aCount = aManager.GetNumSounds();
        EXPECT_GE(aCount, aLast);
        aLast = aCount;
    }
    aLoader.join();
    EXPECT_EQ(aManager.GetNumSounds(), 200);
}

// A stand-in "fmod.dll" that records the calls the manager makes.
std::vector<std::string> gFModCalls;

// Each recording entry appends its call as text to gFModCalls and reports success.
BOOL FakeSetBufferSize(int theLength)
{
    gFModCalls.push_back("SetBufferSize " + std::to_string(theLength));
    return TRUE;
}
BOOL FakeSetHWND(void* theWindow)
{
    gFModCalls.push_back(std::string("SetHWND ") + (theWindow == TEST_WINDOW ? "window" : "other"));
    return TRUE;
}
BOOL FakeInit(int theRate, int theChannels, unsigned int theFlags)
{
    gFModCalls.push_back("Init " + std::to_string(theRate) + " " + std::to_string(theChannels) + " " +
                         std::to_string(theFlags));
    return TRUE;
}
void FakeClose()
{
    gFModCalls.push_back("Close");
}
void FakeOther() {}

// Every one of the 30 names the loader looks up is present. The 26 whose calls are not checked
// share FakeOther, and the four setup and close entries record their calls.
void RegisterFakeFMod()
{
    const char* const NAMES[] = {
        "_FSOUND_Sample_Load@16",     "_FSOUND_Sample_Alloc@28",
        "_FSOUND_Sample_Free@4",      "_FSOUND_Sample_Lock@28",
        "_FSOUND_Sample_Unlock@20",   "_FSOUND_Sample_SetLoopPoints@12",
        "_FSOUND_Sample_GetLength@4", "_FSOUND_Sample_GetDefaults@20",
        "_FSOUND_Sample_GetMode@4",   "_FSOUND_PlaySound@8",
        "_FSOUND_StopSound@4",        "_FSOUND_SetVolume@8",
        "_FSOUND_SetPaused@8",        "_FSOUND_SetLoopMode@8",
        "_FSOUND_IsPlaying@4",        "_FSOUND_Stream_OpenFile@12",
        "_FSOUND_Stream_Close@4",     "_FSOUND_Stream_Play@8",
        "_FMUSIC_LoadSong@4",         "_FMUSIC_PlaySong@4",
        "_FMUSIC_StopSong@4",         "_FMUSIC_SetLooping@8",
        "_FMUSIC_SetOrder@8",         "_FMUSIC_SetPaused@8",
        "_FMUSIC_SetMasterVolume@8",  "_FMUSIC_IsPlaying@4",
    };
    platform::ModuleEntries anEntries;
    for (const char* aName : NAMES)
        anEntries[aName] = &FakeOther;
    anEntries["_FSOUND_SetBufferSize@4"] = reinterpret_cast<FARPROC>(&FakeSetBufferSize);
    anEntries["_FSOUND_SetHWND@4"] = reinterpret_cast<FARPROC>(&FakeSetHWND);
    anEntries["_FSOUND_Init@12"] = reinterpret_cast<FARPROC>(&FakeInit);
    anEntries["_FSOUND_Close@0"] = reinterpret_cast<FARPROC>(&FakeClose);
    platform::RegisterModule("fmod.dll", anEntries);
}

// A manager without a window does not take the library even with the flag set, and it calls
// nothing. With a window it takes one use and makes three calls in order: window, buffer size,
// then Init. Its destruction ends with Close and gives the library back, leaving no users.
TEST_F(SoundTest, TheFModFlagSharesTheLibraryForTheManagersLife)
{
    RegisterFakeFMod();
    gFModCalls.clear();
    {
        TestSoundManager aSilent(nullptr, true);
        EXPECT_EQ(Ovra::gFModLibrary, nullptr);
    }
    EXPECT_TRUE(gFModCalls.empty());
    {
        TestSoundManager aManager(TEST_WINDOW, true);
        EXPECT_TRUE(aManager.mUseFMod);
        EXPECT_NE(Ovra::gFModLibrary, nullptr);
        EXPECT_EQ(Ovra::gFModLibraryUsers, 1);
        EXPECT_EQ(gFModCalls,
                  (std::vector<std::string>{"SetHWND window", "SetBufferSize 200", "Init 44100 64 2"}));
    }
    EXPECT_EQ(gFModCalls.back(), "Close");
    EXPECT_EQ(Ovra::gFModLibrary, nullptr);
    EXPECT_EQ(Ovra::gFModLibraryUsers, 0);
    platform::UnregisterModule("fmod.dll");
}
} // namespace
