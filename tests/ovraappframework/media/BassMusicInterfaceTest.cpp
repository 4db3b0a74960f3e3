/*
 * Tests the music interface against a recording copy of the audio library. The library's entry
 * points are registered as a module under "bass.dll" and ".\\bass.dll". The recorder logs each
 * call the interface makes as one text line in bassrec::gCalls, and a render device mixes whatever
 * plays so the output can be compared sample by sample with the WAV that was written.
 * BassMusicTest checks call sequences, fades, volumes and unloading; it must call Start before
 * touching mMusic, and its TearDown frees the interface before it unregisters the modules.
 * BassLoaderTest checks how the shared library instance is acquired and released, and which
 * missing entries end the program.
 */
#include "ovraappframework/media/BassMusicInterface.h"
#include "ovraappframework/media/BassLoader.h"
#include "platform/dsound/SoftMixer.h"
#include "platform/win32/Modules.h"
#include "tests/ovraappframework/media/BassRecorder.h"
#include "tests/support/MusicTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Ovra::BassMusicInterface;
using testmusic::Ramp;

namespace
{
// The handle is only passed through to the interface's constructor; neither Init wrapper logs it.
const HWND WINDOW = reinterpret_cast<HWND>(0x1234);

// Each assertion ties a pointer type the loader casts entries to with the declaration of the
// matching library function, so entries registered from those functions are called through the
// right signature; Init2Func and MusicLoad2Func match the current five- and six-argument forms.
static_assert(std::is_same_v<Ovra::BASS_INSTANCE::Init2Func, decltype(&::BASS_Init)>);
static_assert(std::is_same_v<Ovra::BASS_INSTANCE::MusicLoad2Func, decltype(&::BASS_MusicLoad)>);
static_assert(
    std::is_same_v<Ovra::BASS_INSTANCE::ChannelSetPositionFunc, decltype(&::BASS_ChannelSetPosition)>);
static_assert(std::is_same_v<Ovra::BASS_INSTANCE::StreamCreateFileFunc, decltype(&::BASS_StreamCreateFile)>);
static_assert(
    std::is_same_v<Ovra::BASS_INSTANCE::ChannelSetAttributesFunc, decltype(&::BASS_ChannelSetAttributes)>);
static_assert(std::is_same_v<Ovra::BASS_INSTANCE::SetConfigFunc, decltype(&::BASS_SetConfig)>);

// The handle a logged creation answered ("... -> 7").
DWORD Created(const std::string& theCall)
{
    // The last arrow is used, so for "MusicLoad 0 0x204 0 -> 7" the answer is 7; a line without an
    // arrow gives 0, and a non-numeric tail would make std::stoul throw.
    size_t anArrow = theCall.rfind("-> ");
    return anArrow == std::string::npos ? 0 : static_cast<DWORD>(std::stoul(theCall.substr(anArrow + 3)));
}

// Writes song.wav (mSamples as 16-bit stereo at 44100 Hz) and song.mod into the temporary
// directory, and owns the render device and the interface under test.
class BassMusicTest : public ovratest::TempDirTest
{
protected:
    void SetUp() override
    {
        // The library's settings outlive its start and end, as the real one's do.
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 100);
        // The device exists before Start so the library starts with a sound device; the wave-out
        // test resets it to start once without one.
        mDevice = std::make_unique<testmusic::RenderDevice>();
        testmusic::WriteFile("song.wav", testmusic::MakeWav(2, 44100, 16, mSamples));
        testmusic::WriteFile("song.mod", testmusic::MakeModule(3));
    }
    void TearDown() override
    {
        // The interface goes first, while the recorded entries are still registered, so its
        // shutdown calls still reach them; then the gain override is switched off and both module
        // names and the master gain are put back for the next test.
        mMusic.reset();
        bassrec::SetInitGain(-1);
        platform::UnregisterModule("bass.dll");
        platform::UnregisterModule(".\\bass.dll");
        platform::SetMasterGain(65535);
    }

    void Start(bool theSecondGeneration = true)
    {
        // Register clears gCalls, so after Start the log holds only the start-up calls;
        // theSecondGeneration picks which table of entry points the library offers.
        bassrec::Register(theSecondGeneration);
        mMusic = std::make_unique<BassMusicInterface>(WINDOW);
    }

    // Loads and answers the handle the library gave.
    DWORD Load(int theSongId, const std::string& theFile)
    {
        // Clearing first makes the log's front the creation call of this load; when LoadMusic
        // makes no library call the answer is 0.
        bassrec::gCalls.clear();
        EXPECT_TRUE(mMusic->LoadMusic(theSongId, theFile)) << theFile;
        return bassrec::gCalls.empty() ? 0 : Created(bassrec::gCalls.front());
    }

    std::vector<int16_t> Frames(size_t theFrom, size_t theCount, int theVolume = 100)
    {
        std::vector<int16_t> aFrames;
        // Samples are interleaved stereo, two per frame, so Frames(100, 100) takes indices 200 to
        // 399; each is scaled with integer division, so a sample of 1001 at volume 25 becomes 250.
        for (size_t i = 2 * theFrom; i < 2 * (theFrom + theCount); ++i)
            aFrames.push_back(static_cast<int16_t>(mSamples[i] * theVolume / 100));
        return aFrames;
    }

    DWORD VolumeOf(DWORD theHandle)
    {
        DWORD aVolume = 0;
        // The global function is called directly rather than through the registered module, so
        // reading the volume adds nothing to gCalls.
        EXPECT_TRUE(BASS_ChannelGetAttributes(theHandle, nullptr, &aVolume, nullptr));
        return aVolume;
    }

    // Holds at least the 3000 stereo frames that the stream test renders in full before song.wav
    // loops.
    std::vector<int16_t> mSamples = Ramp(3000, 2);
    std::unique_ptr<testmusic::RenderDevice> mDevice;
    std::unique_ptr<BassMusicInterface> mMusic;
};

TEST_F(BassMusicTest, TheSecondGenerationGetsItsCallForms)
{
    // The second generation starts with Init on device 1, one SetConfig and Start; the loader
    // marks the config interface present, leaves the first-generation BASS_Init null and finds the
    // optional BASS_ChannelPreBuf.
    Start(true);
    EXPECT_EQ(bassrec::gCalls,
              (std::vector<std::string>{"Init 1 44100 0 null", "SetConfig 0 2000", "Start"}));
    EXPECT_TRUE(Ovra::gBassLibrary->mHasConfigInterface);
    EXPECT_EQ(Ovra::gBassLibrary->BASS_Init, nullptr);
    EXPECT_NE(Ovra::gBassLibrary->BASS_ChannelPreBuf, nullptr);

    // An upper-case stream extension still goes to StreamCreateFile, the module extension goes to
    // MusicLoad, and a name with no dot is loaded as a module too.
    testmusic::WriteFile("capital.OGG", testmusic::MakeWav(2, 44100, 16, mSamples));
    const std::string h = std::to_string(Load(0, "capital.OGG"));
    EXPECT_EQ(bassrec::gCalls, (std::vector<std::string>{"StreamCreateFile 0 capital.OGG 0 0 0 -> " + h}));
    testmusic::WriteFile("tune.xm", testmusic::MakeModule(3));
    const std::string m = std::to_string(Load(1, "tune.xm"));
    EXPECT_EQ(bassrec::gCalls, (std::vector<std::string>{"MusicLoad 0 0x204 0 -> " + m}));
    testmusic::WriteFile("nodot", testmusic::MakeModule(1));
    Load(2, "nodot");
    EXPECT_EQ(bassrec::gCalls[0].substr(0, 9), "MusicLoad");
    bassrec::gCalls.clear();
    // A file that does not exist makes LoadMusic fail before any library call.
    EXPECT_FALSE(mMusic->LoadMusic(3, "missing.it"));
    EXPECT_TRUE(bassrec::gCalls.empty());

    const std::string aStreamStart = "ChannelSetAttributes " + h + " -1 100 -101";
    const std::string aModuleStart = "ChannelSetAttributes " + m + " -1 100 -101";
    // Each case clears the log, runs its call and compares the whole sequence in order, so an
    // extra, missing or reordered library call fails that case by name.
    struct Case
    {
        const char* mName;
        std::function<void()> mCall;
        std::vector<std::string> mCalls;
    } aCases[] = {
        {"stream, offset -1",
         [&] { mMusic->PlayMusic(0, -1, false); },
         {aStreamStart, "ChannelStop " + h, "ChannelSetFlags " + h + " 0x4", "ChannelPlay " + h + " 0"}},
        {"stream, offset 0, once",
         [&] { mMusic->PlayMusic(0, 0, true); },
         {aStreamStart, "ChannelStop " + h, "ChannelSetFlags " + h + " 0x0", "ChannelPlay " + h + " 1"}},
        {"stream, offset 1000",
         [&] { mMusic->PlayMusic(0, 1000, false); },
         {aStreamStart, "ChannelStop " + h, "ChannelSetFlags " + h + " 0x4", "ChannelPlay " + h + " 1",
          "ChannelSetPosition " + h + " 0x3e8"}},
        {"module, offset -1",
         [&] { mMusic->PlayMusic(1, -1, false); },
         {aModuleStart, "ChannelStop " + m, "ChannelStop " + m,
          "ChannelSetPosition " + m + " 0xffffffff8000ffff", "ChannelSetFlags " + m + " 0x8204",
          "ChannelPlay " + m + " 0"}},
        {"module, order 2, once",
         [&] { mMusic->PlayMusic(1, 2, true); },
         {aModuleStart, "ChannelStop " + m, "ChannelStop " + m,
          "ChannelSetPosition " + m + " 0xffffffff80000002", "ChannelSetFlags " + m + " 0x8200",
          "ChannelPlay " + m + " 0"}},
        {"module fade-in, offset -1",
         [&] { mMusic->FadeIn(1, -1, 0.1, false); },
         {"ChannelStop " + m, aModuleStart, "ChannelPlay " + m + " 1"}},
        {"module fade-in, order 1, once",
         [&] { mMusic->FadeIn(1, 1, 0.1, true); },
         {"ChannelStop " + m, aModuleStart, "ChannelStop " + m,
          "ChannelSetPosition " + m + " 0xffffffff80000001", "ChannelSetFlags " + m + " 0x200",
          "ChannelPlay " + m + " 0"}},
        {"module fade-in, order 0",
         [&] { mMusic->FadeIn(1, 0, 0.1, false); },
         {"ChannelStop " + m, aModuleStart, "ChannelStop " + m,
          "ChannelSetPosition " + m + " 0xffffffff80000000", "ChannelSetFlags " + m + " 0x204",
          "ChannelPlay " + m + " 0"}},
        {"volume of all music", [&] { mMusic->SetVolume(0.85); }, {"SetConfig 6 85", "SetConfig 5 85"}},
        {"amplify", [&] { mMusic->SetMusicAmplify(1, 0.5); }, {"MusicSetAttribute " + m + " 0 50"}},
        {"song volume",
         [&] { mMusic->SetSongVolume(0, 0.8); },
         {"ChannelSetAttributes " + h + " -1 80 -101"}},
        {"maximum below the volume",
         [&] { mMusic->SetSongMaxVolume(0, 0.5); },
         {"ChannelSetAttributes " + h + " -1 50 -101"}},
        {"maximum above the volume",
         [&]
         {
             // A maximum above the current volume keeps 30, so both calls write 30.
             mMusic->SetSongVolume(0, 0.3);
             mMusic->SetSongMaxVolume(0, 0.5);
         },
         {"ChannelSetAttributes " + h + " -1 30 -101", "ChannelSetAttributes " + h + " -1 30 -101"}},
        {"ids without a record",
         [&]
         {
             // Ids with no loaded song make no library call at all.
             mMusic->PlayMusic(9, 0, false);
             mMusic->FadeIn(9, 0, 0.1, false);
             mMusic->UnloadMusic(9);
             mMusic->SetSongVolume(9, 1.0);
         },
         {}},
    };
    // The cases share the loaded songs and run in array order, so "maximum below the volume" caps
    // the 80 set just before it to 50.
    for (const Case& aCase : aCases)
    {
        bassrec::gCalls.clear();
        aCase.mCall();
        EXPECT_EQ(bassrec::gCalls, aCase.mCalls) << aCase.mName;
    }
    EXPECT_EQ(mMusic->GetMusicOrder(9), -1);

    bassrec::gCalls.clear();
    // Destroying the interface stops and frees the library and releases the shared instance.
    mMusic.reset();
    EXPECT_EQ(bassrec::gCalls, (std::vector<std::string>{"Stop", "Free"}));
    EXPECT_EQ(Ovra::gBassLibrary, nullptr);
}

TEST_F(BassMusicTest, TheFirstGenerationGetsItsCallForms)
{
    // The first generation starts on device -1 without a class id and gets no SetConfig; the
    // loader leaves BASS_Init2 and BASS_ChannelPreBuf null.
    Start(false);
    EXPECT_EQ(bassrec::gCalls, (std::vector<std::string>{"Init -1 44100 0", "Start"}));
    EXPECT_FALSE(Ovra::gBassLibrary->mHasConfigInterface);
    EXPECT_EQ(Ovra::gBassLibrary->BASS_Init2, nullptr);
    EXPECT_EQ(Ovra::gBassLibrary->BASS_ChannelPreBuf, nullptr);
    const std::string m = std::to_string(Load(1, "song.mod"));
    EXPECT_EQ(bassrec::gCalls, (std::vector<std::string>{"MusicLoad 0 0x4 -> " + m}));
    bassrec::gCalls.clear();
    // Without the config interface, the volume of all music goes through SetGlobalVolumes, and the
    // module gets different flags than in the second generation.
    mMusic->SetVolume(0.85);
    mMusic->PlayMusic(1, 0, false);
    EXPECT_EQ(bassrec::gCalls,
              (std::vector<std::string>{"SetGlobalVolumes 34 34 34",
                                        "ChannelSetAttributes " + m + " -1 100 -101", "ChannelStop " + m,
                                        "ChannelStop " + m, "ChannelSetPosition " + m + " 0xffffffff80000000",
                                        "ChannelSetFlags " + m + " 0x4", "ChannelPlay " + m + " 0"}));
}

TEST_F(BassMusicTest, AStreamPlaysLoopsPausesResumesAndFadesByItsSteps)
{
    Start();
    DWORD h = Load(0, "song.wav");
    mMusic->PlayMusic(0, 0, false);
    // The 3000 frames play the whole ramp; the next 100 repeat its start because PlayMusic was
    // called with false and the song loops.
    EXPECT_EQ(mDevice->Render(3000), Frames(0, 3000));
    EXPECT_EQ(mDevice->Render(100), Frames(0, 100)); // looped
    EXPECT_TRUE(mMusic->IsPlaying(0));

    // The 50 frames rendered while paused are silent and do not move the position.
    mMusic->PauseMusic(0);
    EXPECT_FALSE(mMusic->IsPlaying(0));
    EXPECT_EQ(BASS_ChannelIsActive(h), 3u);
    EXPECT_TRUE(testmusic::IsSilent(mDevice->Render(50)));
    mMusic->ResumeMusic(0);
    EXPECT_EQ(mDevice->Render(100), Frames(100, 100));
    mMusic->PauseAllMusic();
    EXPECT_EQ(BASS_ChannelIsActive(h), 3u);
    mMusic->ResumeAllMusic();
    EXPECT_EQ(BASS_ChannelIsActive(h), 1u);
    // After the loop, 100 frames into the song, resuming played 100 more, so 200 frames of two
    // 16-bit samples give 800 bytes.
    EXPECT_EQ(BASS_ChannelGetPosition(h), 800u);

    // From silence by 0.25 a step: the exact landing on 1.0 keeps its step one update more.
    mMusic->StopMusic(0);
    mMusic->FadeIn(0, 0, 0.25, false);
    EXPECT_TRUE(testmusic::IsSilent(mDevice->Render(10)));
    const DWORD STEPS[] = {25, 50, 75, 100, 100};
    // Each Update sets the volume one step before 10 frames are rendered, so the expected frames
    // move on by 10; at step 50, frames 20 to 29 are the ramp halved.
    size_t aFrame = 10;
    for (DWORD aVolume : STEPS)
    {
        mMusic->Update();
        EXPECT_EQ(VolumeOf(h), aVolume);
        EXPECT_EQ(mDevice->Render(10), Frames(aFrame, 10, static_cast<int>(aVolume)));
        aFrame += 10;
    }
    bassrec::gCalls.clear();
    mMusic->Update();
    EXPECT_TRUE(bassrec::gCalls.empty()); // the fade is over: no library call

    // FadeOut by 0.5 goes from 100 to 50 to 0 in two updates; the song keeps playing at 0 until
    // the third update stops it, since true was passed.
    mMusic->FadeOut(0, true, 0.5);
    mMusic->Update();
    EXPECT_EQ(VolumeOf(h), 50u);
    mMusic->Update();
    EXPECT_EQ(VolumeOf(h), 0u);
    EXPECT_TRUE(mMusic->IsPlaying(0));
    mMusic->Update();
    EXPECT_FALSE(mMusic->IsPlaying(0));

    // A byte offset, and a restart of what plays.
    mMusic->PlayMusic(0, 4000, false);
    // The offset counts bytes: 4000 bytes at 4 bytes per frame is frame 1000.
    EXPECT_EQ(mDevice->Render(10), Frames(1000, 10));
    // The restart puts the playing stream back at its start, so after 10 frames the position is 40
    // bytes.
    mMusic->RestartPlayingSongs();
    EXPECT_EQ(mDevice->Render(10), Frames(0, 10));
    EXPECT_EQ(BASS_ChannelGetPosition(h), 40u);
}

TEST_F(BassMusicTest, ModuleOrdersJumpAndTheVolumeOfAllMusicScalesTheMix)
{
    Start();
    DWORD h = Load(0, "song.wav");
    Load(1, "song.mod");
    // The order given to PlayMusic is where the module starts, and rendering 1024 frames leaves it
    // on order 2; an order of -1 in FadeIn starts at order 0.
    mMusic->PlayMusic(1, 2, false);
    EXPECT_EQ(mMusic->GetMusicOrder(1), 2);
    mDevice->Render(1024);
    EXPECT_EQ(mMusic->GetMusicOrder(1), 2);
    mMusic->PlayMusic(1, 1, true);
    EXPECT_EQ(mMusic->GetMusicOrder(1), 1);
    mMusic->FadeIn(1, -1, 0.5, false);
    EXPECT_EQ(mMusic->GetMusicOrder(1), 0);

    // The stream and then the module are checked: at volume 0.5 the same 2000 frames must equal
    // each full-volume sample halved with integer division.
    for (int aSong : {0, 1})
    {
        mMusic->StopAllMusic();
        mMusic->SetVolume(1.0);
        mMusic->PlayMusic(aSong, 0, false);
        std::vector<int16_t> aFull = mDevice->Render(2000);
        // Without this, an all-zero render would pass the halving check.
        ASSERT_GT(testmusic::Rms(aFull), 100.0) << aSong;
        mMusic->SetVolume(0.5);
        mMusic->PlayMusic(aSong, 0, false);
        std::vector<int16_t> aHalf = mDevice->Render(2000);
        for (size_t i = 0; i < aFull.size(); ++i)
            ASSERT_EQ(aHalf[i], aFull[i] / 2) << aSong << " sample " << i;
        mMusic->SetVolume(0.0); // muted
        EXPECT_TRUE(testmusic::IsSilent(mDevice->Render(100)));
    }
    // StopAllMusic at the start of the module's round stopped the stream.
    EXPECT_EQ(BASS_ChannelIsActive(h), 0u);
}

TEST_F(BassMusicTest, UnloadingFreesTheHandlesAndASecondLoadKeepsTheFirstSong)
{
    Start();
    // other.wav holds a different, shorter ramp, so its frames cannot be mistaken for song.wav's.
    testmusic::WriteFile("other.wav", testmusic::MakeWav(2, 44100, 16, Ramp(500, 2, 9000)));
    DWORD aFirst = Load(0, "song.wav");
    // Loading under an id that already has a song creates the new stream and frees it at once, so
    // the log has exactly two lines and id 0 still plays song.wav's frames.
    DWORD aSecond = Load(0, "other.wav");
    EXPECT_NE(aSecond, 0u);
    EXPECT_EQ(bassrec::gCalls.size(), 2u);
    EXPECT_EQ(bassrec::gCalls.back(), "StreamFree " + std::to_string(aSecond));
    EXPECT_EQ(BASS_ChannelIsActive(aSecond), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    mMusic->PlayMusic(0, 0, false);
    EXPECT_EQ(mDevice->Render(100), Frames(0, 100));

    DWORD aModule = Load(1, "song.mod");
    mMusic->PlayMusic(1, 0, false);
    // Unloading one id frees only its handle; the module on id 1 keeps playing.
    mMusic->UnloadMusic(0);
    BASS_ChannelIsActive(aFirst);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(mMusic->IsPlaying(0));
    EXPECT_TRUE(mMusic->IsPlaying(1));
    // After UnloadAllMusic the module handle is invalid and nothing is heard, but the id can still
    // be loaded again.
    mMusic->UnloadAllMusic();
    BASS_ChannelIsActive(aModule);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_TRUE(testmusic::IsSilent(mDevice->Render(500)));
    EXPECT_TRUE(mMusic->LoadMusic(0, "other.wav"));
}

TEST_F(BassMusicTest, StartingTheLibraryLeavesTheWaveOutVolumeAsItWas)
{
    // The recorder's Init sets the master gain to 1234 while the library starts; the interface
    // reads 40000 beforehand and writes it back afterwards.
    bassrec::SetInitGain(1234);
    platform::SetMasterGain(40000);
    Start();
    EXPECT_EQ(platform::GetMasterGain(), 40000u);
    mMusic.reset();

    // Without a sound device there is no wave-out volume to read, so none is written back.
    mDevice.reset();
    Start();
    EXPECT_EQ(platform::GetMasterGain(), 1234u);
}

class BassLoaderTest : public ::testing::Test
{
protected:
    // Threadsafe style re-runs the test binary for each EXPECT_EXIT instead of forking the current
    // process.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override
    {
        // Releases repeat until the shared instance is gone, whatever count the test left, and the
        // user count is then forced to 0.
        while (Ovra::gBassLibrary != nullptr)
            Ovra::ReleaseBassLibrary();
        Ovra::gBassLibraryUsers = 0;
        platform::UnregisterModule("bass.dll");
        platform::UnregisterModule(".\\bass.dll");
    }
};

TEST_F(BassLoaderTest, TheStandInIsFoundUnderBothNamesAndSharedByItsUsers)
{
    // The library's own functions are registered rather than the logging wrappers, so the loader's
    // pointers equal their addresses.
    platform::RegisterBassModule();
    EXPECT_NE(LoadLibraryA("bass.dll"), nullptr);
    Ovra::AcquireBassLibrary();
    Ovra::BASS_INSTANCE* aLibrary = Ovra::gBassLibrary;
    ASSERT_NE(aLibrary, nullptr);
    EXPECT_TRUE(aLibrary->mHasConfigInterface);
    EXPECT_EQ(reinterpret_cast<FARPROC>(aLibrary->BASS_Init2), reinterpret_cast<FARPROC>(&::BASS_Init));
    EXPECT_EQ(reinterpret_cast<FARPROC>(aLibrary->BASS_ChannelIsActive),
              reinterpret_cast<FARPROC>(&::BASS_ChannelIsActive));
    // A second acquire shares the instance, which is freed only when the last user releases it; an
    // extra release leaves the count at 0 rather than below it.
    Ovra::AcquireBassLibrary();
    Ovra::ReleaseBassLibrary();
    EXPECT_EQ(Ovra::gBassLibrary, aLibrary);
    Ovra::ReleaseBassLibrary();
    EXPECT_EQ(Ovra::gBassLibrary, nullptr);
    Ovra::ReleaseBassLibrary();
    EXPECT_EQ(Ovra::gBassLibraryUsers, 0);
}

TEST_F(BassLoaderTest, AMissingLibraryOrEntryEndsTheProgramWithAFailureDeathTest)
{
    // With no module registered, acquiring prints the error and exits with code 1.
    EXPECT_EXIT(Ovra::AcquireBassLibrary(), ::testing::ExitedWithCode(1),
                "\\[Error\\] Can't find bass\\.dll\\.");
    // Each case registers the second-generation table minus the named entries; the first case
    // shows BASS_ChannelPlay is reported before BASS_ErrorGetCode, and the SetVolume case fails
    // because that table has no BASS_SetGlobalVolumes either.
    struct Case
    {
        std::vector<std::string> mMissing;
        const char* mMessage;
    } aCases[] = {
        {{"BASS_ErrorGetCode", "BASS_ChannelPlay"}, "BASS_ChannelPlay function not found in bass\\.dll"},
        {{"BASS_ErrorGetCode"}, "BASS_ErrorGetCode function not found in bass\\.dll"},
        {{"BASS_SetVolume"}, "Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass\\.dll"},
    };
    for (const Case& aCase : aCases)
    {
        bassrec::RegisterWithout(aCase.mMissing);
        EXPECT_EXIT(Ovra::AcquireBassLibrary(), ::testing::ExitedWithCode(1), aCase.mMessage);
    }
    // Optional entries may be missing.
    bassrec::RegisterWithout({"BASS_ChannelPreBuf", "BASS_PluginLoad", "BASS_GetConfig"});
    // The acquire succeeds and leaves the missing optional pointer null.
    Ovra::AcquireBassLibrary();
    EXPECT_EQ(Ovra::gBassLibrary->BASS_ChannelPreBuf, nullptr);
}
} // namespace
