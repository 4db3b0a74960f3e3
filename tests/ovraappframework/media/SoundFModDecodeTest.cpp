// MP3 sounds decoded through a stand-in "fmod.dll" whose samples the test defines.
#include "SoundFileFixture.h"

#include "ovraappframework/media/FModLoader.h"
#include "platform/win32/Modules.h"

#include <map>

using namespace soundtest;

namespace
{
// Fixed data the fake functions serve for one file name: mode, default frequency, length in
// samples, the bytes a lock hands out, and whether locking fails.
struct FakeSample
{
    unsigned int mMode;
    int mFrequency;
    unsigned int mLength; // in samples
    std::string mBytes;
    bool mLockFails = false;
};

// Samples keyed by the name passed to load, and a log of load, lock, unlock and free calls with
// their arguments. TearDown clears both.
std::map<std::string, FakeSample> gSamples;
std::vector<std::string> gCalls;

FakeSample* SampleOf(FSOUND_SAMPLE* theSample)
{
    // A sample handle is the address of a FakeSample inside gSamples. Map nodes keep their address
    // when other keys are added, but a handle stops being valid once the map is cleared.
    return reinterpret_cast<FakeSample*>(theSample);
}

FSOUND_SAMPLE* FakeLoad(int theIndex, const char* theName, unsigned int theMode, int theMemLength)
{
    gCalls.push_back("Load " + std::string(theName) + " " + std::to_string(theIndex) + " " +
                     std::to_string(theMode) + " " + std::to_string(theMemLength));
    auto anIt = gSamples.find(theName);
    // An absent name gives a null handle; the no sample case relies on this.
    return anIt == gSamples.end() ? nullptr : reinterpret_cast<FSOUND_SAMPLE*>(&anIt->second);
}

unsigned int FakeGetMode(FSOUND_SAMPLE* theSample)
{
    return SampleOf(theSample)->mMode;
}

// Only the frequency is filled in; the other out-parameters are left untouched.
BOOL FakeGetDefaults(FSOUND_SAMPLE* theSample, int* theFrequency, int*, int*, int*)
{
    *theFrequency = SampleOf(theSample)->mFrequency;
    return TRUE;
}

unsigned int FakeGetLength(FSOUND_SAMPLE* theSample)
{
    return SampleOf(theSample)->mLength;
}

BOOL FakeLock(FSOUND_SAMPLE* theSample, int theOffset, int theLength, void** thePart1, void** thePart2,
              unsigned int* theLength1, unsigned int* theLength2)
{
    gCalls.push_back("Lock " + std::to_string(theOffset) + " " + std::to_string(theLength));
    FakeSample* aSample = SampleOf(theSample);
    // A failing lock is logged before it fails, so the log shows it was attempted.
    if (aSample->mLockFails)
        return FALSE;
    *thePart1 = aSample->mBytes.data();
    *thePart2 = nullptr;
    // All the bytes, even when that is more than asked for.
    *theLength1 = static_cast<unsigned int>(aSample->mBytes.size());
    *theLength2 = 0;
    return TRUE;
}

BOOL FakeUnlock(FSOUND_SAMPLE*, void*, void*, unsigned int theLength1, unsigned int theLength2)
{
    gCalls.push_back("Unlock " + std::to_string(theLength1) + " " + std::to_string(theLength2));
    return TRUE;
}

void FakeFree(FSOUND_SAMPLE*)
{
    gCalls.push_back("Free");
}

BOOL FakeTrue()
{
    return TRUE;
}

// Registers a fmod.dll module whose decode entries are the recording functions above. Every other
// listed name maps to FakeTrue, which does nothing and returns TRUE.
void RegisterFakeFMod()
{
    const char* const OTHERS[] = {
        "_FSOUND_SetBufferSize@4",
        "_FSOUND_SetHWND@4",
        "_FSOUND_Init@12",
        "_FSOUND_Close@0",
        "_FSOUND_Sample_Alloc@28",
        "_FSOUND_Sample_SetLoopPoints@12",
        "_FSOUND_PlaySound@8",
        "_FSOUND_StopSound@4",
        "_FSOUND_SetVolume@8",
        "_FSOUND_SetPaused@8",
        "_FSOUND_SetLoopMode@8",
        "_FSOUND_IsPlaying@4",
        "_FSOUND_Stream_OpenFile@12",
        "_FSOUND_Stream_Close@4",
        "_FSOUND_Stream_Play@8",
        "_FMUSIC_LoadSong@4",
        "_FMUSIC_PlaySong@4",
        "_FMUSIC_StopSong@4",
        "_FMUSIC_SetLooping@8",
        "_FMUSIC_SetOrder@8",
        "_FMUSIC_SetPaused@8",
        "_FMUSIC_SetMasterVolume@8",
        "_FMUSIC_IsPlaying@4",
    };
    platform::ModuleEntries anEntries;
    for (const char* aName : OTHERS)
        anEntries[aName] = reinterpret_cast<FARPROC>(&FakeTrue);
    anEntries["_FSOUND_Sample_Load@16"] = reinterpret_cast<FARPROC>(&FakeLoad);
    anEntries["_FSOUND_Sample_GetMode@4"] = reinterpret_cast<FARPROC>(&FakeGetMode);
    anEntries["_FSOUND_Sample_GetDefaults@20"] = reinterpret_cast<FARPROC>(&FakeGetDefaults);
    anEntries["_FSOUND_Sample_GetLength@4"] = reinterpret_cast<FARPROC>(&FakeGetLength);
    anEntries["_FSOUND_Sample_Lock@28"] = reinterpret_cast<FARPROC>(&FakeLock);
    anEntries["_FSOUND_Sample_Unlock@20"] = reinterpret_cast<FARPROC>(&FakeUnlock);
    anEntries["_FSOUND_Sample_Free@4"] = reinterpret_cast<FARPROC>(&FakeFree);
    platform::RegisterModule("fmod.dll", anEntries);
}

class SoundFModDecodeTest : public SoundFileTest
{
protected:
    void SetUp() override
    {
        SoundFileTest::SetUp();
        RegisterFakeFMod();
    }

    // The globals are cleared so samples and logged calls do not carry into the next test.
    void TearDown() override
    {
        SoundFileTest::TearDown();
        platform::UnregisterModule("fmod.dll");
        gSamples.clear();
        gCalls.clear();
    }
};

TEST_F(SoundFModDecodeTest, Mp3ComesBeforeOggAndFailsOverWhenNothingIsCopied)
{
    const std::string MONO16 = Samples16({100, -100, 5});
    const std::string STEREO8 = Bytes({0x90, 0x70, 0x80, 0xFF});
    // The expected log line for the load: the name, index -1, mode 0 and length 0.
    const std::string LOAD = "Load snd/boom.mp3 -1 0 0";
    struct Case
    {
        const char* mName;
        bool mUseFMod;
        std::optional<FakeSample> mSample;
        bool mDeviceLockFails;
        std::vector<std::string> mCalls;
        // With a sample: its format and the device's bytes; without, the Ogg file was read.
        int mChannels, mBits, mRate;
        std::string mBytes;
    };
    // Lock lengths are the sample length times bytes per frame: 3 mono 16-bit samples are 6 bytes
    // and 2 stereo 8-bit samples are 4. When 6 bytes come back for a 4-byte request, only the 4
    // asked for reach the buffer. A failing device lock stops the load before the sample is
    // locked. An empty sample is freed without a lock, and a null sample needs no free. Every case
    // with empty mBytes expects the Ogg file to be decoded instead.
    const Case CASES[] = {
        {"mono 16-bit",
         true,
         FakeSample{0x20, 44100, 3, MONO16},
         false,
         {LOAD, "Lock 0 6", "Unlock 6 0", "Free"},
         1,
         16,
         44100,
         MONO16},
        {"stereo 8-bit",
         true,
         FakeSample{0x08, 22050, 2, STEREO8},
         false,
         {LOAD, "Lock 0 4", "Unlock 4 0", "Free"},
         2,
         8,
         22050,
         STEREO8},
        {"more reported than asked for",
         true,
         FakeSample{0x20, 44100, 2, MONO16},
         false,
         {LOAD, "Lock 0 4", "Unlock 6 0", "Free"},
         1,
         16,
         44100,
         MONO16.substr(0, 4)},
        {"sample lock fails",
         true,
         FakeSample{0x20, 44100, 3, MONO16, true},
         false,
         {LOAD, "Lock 0 6", "Free"},
         0,
         0,
         0,
         ""},
        {"device lock fails", true, FakeSample{0x20, 44100, 3, MONO16}, true, {LOAD, "Free"}, 0, 0, 0, ""},
        {"empty sample", true, FakeSample{0x20, 44100, 0, ""}, false, {LOAD, "Free"}, 0, 0, 0, ""},
        {"no sample", true, std::nullopt, false, {LOAD}, 0, 0, 0, ""},
        {"FMOD off", false, FakeSample{0x20, 44100, 3, MONO16}, false, {}, 0, 0, 0, ""},
    };
    WriteFile(mDir / "snd/boom.ogg", TonesOgg());
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        // Removing the cache makes each case decode again instead of reading the previous case's
        // file.
        std::filesystem::remove_all(mDir / "cached");
        gSamples.clear();
        if (aCase.mSample)
            gSamples["snd/boom.mp3"] = *aCase.mSample;
        Ovra::DSoundManager& aManager = MakeManager(aCase.mUseFMod);
        // The log is cleared after the manager is made, so only the load's calls are compared.
        gCalls.clear();
        if (aCase.mDeviceLockFails)
        {
            // The next device buffer lock fails with DSERR_INVALIDCALL.
            ASSERT_TRUE(platform::InjectDSoundFailure("Lock", DSERR_INVALIDCALL));
        }

        ASSERT_TRUE(aManager.LoadSoundIntoId(7, "snd/boom"));
        EXPECT_EQ(gCalls, aCase.mCalls);
        // Both paths write a cache file, and its recorded source shows which decoder produced the
        // sound.
        CachedWave aCached = ParseCachedWave(ReadFile(mDir / "cached/snd/boom.wav"));
        if (aCase.mBytes.empty())
        {
            // Decoded from the Ogg file, and cached from it.
            EXPECT_EQ(FormatOf(7).nChannels, 2);
            EXPECT_EQ(aManager.mSoundDataSizes[7], 4410u * 4);
            EXPECT_EQ(aCached.mSource, "snd/boom.ogg");
            continue;
        }
        WAVEFORMATEX aFormat = FormatOf(7);
        EXPECT_EQ(aFormat.nChannels, aCase.mChannels);
        EXPECT_EQ(aFormat.wBitsPerSample, aCase.mBits);
        EXPECT_EQ(aFormat.nSamplesPerSec, static_cast<DWORD>(aCase.mRate));
        EXPECT_EQ(BufferBytes(7), aCase.mBytes);
        EXPECT_EQ(aCached.mSource, "snd/boom.mp3");
        EXPECT_EQ(aCached.mTime, 0u); // no loose MP3 file
        EXPECT_EQ(aCached.mSamples, aCase.mBytes);
    }
    // Destroying the manager is expected to release the loaded library and leave gFModLibrary
    // null.
    mManager.reset();
    EXPECT_EQ(Ovra::gFModLibrary, nullptr);
}

} // namespace
