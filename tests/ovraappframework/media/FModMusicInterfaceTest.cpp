/*
 * Drives the music interface against the registered FMod module: each test writes WAV, Ogg or
 * module files into its temporary directory, loads them under integer song ids, plays or fades
 * them, and checks the interleaved stereo frames that mDevice renders. SetUp brings the library up
 * before the interface exists, and TearDown takes them down in the reverse order. Sample and
 * channel counts from the platform layer show whether loads, refused loads and unloads leave
 * samples behind. A last test plays a stream through a sound instance whose four open operations
 * are filled with stubs.
 */
#include "ovraappframework/media/FModMusicInterface.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/media/FModLoader.h"
#include "ovraappframework/media/FModSoundInstance.h"
#include "platform/music/FMod.h"
#include "platform/win32/Modules.h"
#include "tests/support/MusicTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using Ovra::FMOD_INSTANCE;
using Ovra::FModMusicInterface;
using testmusic::Ramp;

namespace
{
// The stand-in's entries have the types the loader casts them to.
static_assert(std::is_same_v<FMOD_INSTANCE::SampleLoadFunc, decltype(&::FSOUND_Sample_Load)>);
static_assert(std::is_same_v<FMOD_INSTANCE::SampleAllocFunc, decltype(&::FSOUND_Sample_Alloc)>);
static_assert(std::is_same_v<FMOD_INSTANCE::SampleLockFunc, decltype(&::FSOUND_Sample_Lock)>);
static_assert(std::is_same_v<FMOD_INSTANCE::SampleUnlockFunc, decltype(&::FSOUND_Sample_Unlock)>);
static_assert(std::is_same_v<FMOD_INSTANCE::SampleGetDefaultsFunc, decltype(&::FSOUND_Sample_GetDefaults)>);
static_assert(
    std::is_same_v<FMOD_INSTANCE::SampleSetLoopPointsFunc, decltype(&::FSOUND_Sample_SetLoopPoints)>);
static_assert(std::is_same_v<FMOD_INSTANCE::PlaySoundFunc, decltype(&::FSOUND_PlaySound)>);
static_assert(std::is_same_v<FMOD_INSTANCE::SetLoopModeFunc, decltype(&::FSOUND_SetLoopMode)>);
static_assert(std::is_same_v<FMOD_INSTANCE::StreamOpenFileFunc, decltype(&::FSOUND_Stream_OpenFile)>);
static_assert(std::is_same_v<FMOD_INSTANCE::MusicLoadSongFunc, decltype(&::FMUSIC_LoadSong)>);
static_assert(std::is_same_v<FMOD_INSTANCE::MusicSongIntFunc, decltype(&::FMUSIC_SetOrder)>);
static_assert(std::is_same_v<FMOD_INSTANCE::InitFunc, decltype(&::FSOUND_Init)>);

// Path without an extension; after loading, the decoded cache is expected as cached/tone.wav.
const std::string TONE = std::string(OVRA_TEST_FIXTURES) + "/music/tone";

// Reads the whole file byte by byte. A file that cannot be opened gives an empty vector, which the
// cache test uses to show that no .tmp file is left.
std::vector<uint8_t> ReadAll(const std::string& thePath)
{
    std::vector<uint8_t> aBytes;
    FILE* aFile = fopen(thePath.c_str(), "rb");
    if (aFile == nullptr)
        return aBytes;
    int aChar;
    while ((aChar = fgetc(aFile)) != EOF)
        aBytes.push_back(static_cast<uint8_t>(aChar));
    fclose(aFile);
    return aBytes;
}

// Copies four bytes from theAt as they lie in memory, with no bounds check, so theAt + 4 must not
// pass the end of theBytes; the WAV fields it reads are little-endian.
uint32_t Le32(const std::vector<uint8_t>& theBytes, size_t theAt)
{
    uint32_t aValue;
    memcpy(&aValue, &theBytes[theAt], 4);
    return aValue;
}

// The sound manager's part: load and initialise the library, then the music interface.
class FModMusicTest : public ovratest::TempDirTest
{
protected:
    // The steps run in dependency order: the module is registered, the library acquired,
    // FSOUND_Init called at 44100, and only then is the interface built.
    void SetUp() override
    {
        Ovra::SetAppDataFolder("");
        platform::RegisterFModModule();
        Ovra::AcquireFModLibrary();
        ASSERT_TRUE(Ovra::gFModLibrary->FSOUND_Init(44100, 64, 2));
        mMusic = std::make_unique<FModMusicInterface>(nullptr);
    }
    void TearDown() override
    {
        // Reverse of SetUp: the interface is destroyed while the library is still initialised and
        // loaded.
        mMusic.reset();
        Ovra::gFModLibrary->FSOUND_Close();
        Ovra::ReleaseFModLibrary();
        platform::UnregisterModule("fmod.dll");
    }

    // Puts a 16-bit, two-channel WAV at cached/<name>.wav. The interface finds songs there by the
    // last part of their name, so "Music/intro" and "intro" both reach cached/intro.wav.
    void WriteCached(const std::string& theName, uint32_t theRate, const std::vector<int16_t>& theSamples)
    {
        Ovra::CreateDirectories("cached");
        testmusic::WriteFile("cached/" + theName + ".wav", testmusic::MakeWav(2, theRate, 16, theSamples));
    }

    testmusic::RenderDevice mDevice;
    std::unique_ptr<FModMusicInterface> mMusic;
};

TEST_F(FModMusicTest, AJoinedSampleSongPlaysItsIntroOnceThenRepeatsItsLoop)
{
    const std::vector<int16_t> anIntro = Ramp(1000, 2, 100);
    const std::vector<int16_t> aLoop = Ramp(500, 2, 5000);
    WriteCached("intro", 44100, anIntro);
    WriteCached("loop", 44100, aLoop);
    // Joins intro and loop into one sample under id 3; the parts are named by path only and come
    // from the cached WAVs.
    ASSERT_TRUE(mMusic->LoadJoinedSampleMusic(3, "Music/intro", "Music/loop", true));
    EXPECT_EQ(platform::FModSampleCount(), 1u); // the two parts are freed

    mMusic->PlayMusic(3, 0, false);
    EXPECT_TRUE(mMusic->IsPlaying(3));
    // 2600 frames cover the 1000-frame intro, three whole 500-frame loops and 100 frames of a
    // fourth. The expectation therefore appends four loops and is cut to the rendered length.
    std::vector<int16_t> aMix = mDevice.Render(2600);
    std::vector<int16_t> anExpected = anIntro;
    for (int i = 0; i < 4; ++i)
        anExpected.insert(anExpected.end(), aLoop.begin(), aLoop.end());
    anExpected.resize(aMix.size());
    EXPECT_TRUE(aMix == anExpected);

    // A fade-in of a song that plays only sets its volume: it goes on where it was.
    mMusic->FadeIn(3, 0, 0.5, false);
    // The render above stopped 1600 frames after the intro, which is three loops plus 100 frames.
    // The next left sample is therefore loop frame 100, at interleaved index 2 * 100.
    aMix = mDevice.Render(10);
    EXPECT_EQ(aMix[0], aLoop[2 * 100]);

    // Parts of different rates are refused and nothing stays behind.
    WriteCached("other", 22050, aLoop);
    EXPECT_FALSE(mMusic->LoadJoinedSampleMusic(4, "intro", "other", true));
    // A missing part is refused as well. The sample count stays 1 and id 4 stays empty, so playing
    // it starts nothing.
    EXPECT_FALSE(mMusic->LoadJoinedSampleMusic(4, "intro", "absent", true));
    EXPECT_EQ(platform::FModSampleCount(), 1u);
    mMusic->PlayMusic(4, 0, false);
    EXPECT_FALSE(mMusic->IsPlaying(4));
}

TEST_F(FModMusicTest, AnOggSampleSongIsDecodedOnceAndCachedAsWav)
{
    // Decodes the fixture and writes the cache. 11025 mono 16-bit samples give a 44-byte header
    // plus 22050 data bytes.
    ASSERT_TRUE(mMusic->LoadSampleMusic(5, TONE, false));
    std::vector<uint8_t> aCache = ReadAll("cached/tone.wav");
    ASSERT_EQ(aCache.size(), 44u + 11025 * 2);
    EXPECT_EQ(memcmp(aCache.data(), "RIFF", 4), 0);
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus 22050 data
    // bytes.
    EXPECT_EQ(Le32(aCache, 4), 11025u * 2 + 36);
    EXPECT_EQ(memcmp(aCache.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(aCache[22], 1);                // mono
    EXPECT_EQ(Le32(aCache, 24), 22050u);     // rate
    // Rate times one channel times two bytes: 22050 * 2 = 44100 bytes per second.
    EXPECT_EQ(Le32(aCache, 28), 22050u * 2); // bytes per second
    EXPECT_EQ(aCache[32], 2);                // block align
    EXPECT_EQ(aCache[34], 16);               // bits
    EXPECT_EQ(Le32(aCache, 40), 11025u * 2); // data size
    // ReadAll gives 0 bytes for an absent file, so this shows that no temporary file is left
    // beside the cache.
    EXPECT_EQ(ReadAll("cached/tone.wav.tmp").size(), 0u);

    // Once cached, the name alone is enough: the Ogg file is not needed.
    ASSERT_TRUE(mMusic->LoadSampleMusic(6, "elsewhere/tone", false));
    mMusic->PlayMusic(6, 0, false);
    // If the mix runs at the 44100 given to FSOUND_Init, 11025 frames at 22050 Hz last 22050
    // output frames, so the tone ends within this render.
    std::vector<int16_t> aLeft = testmusic::Left(mDevice.Render(22050));
    EXPECT_NEAR(testmusic::Rms(std::vector<int16_t>(aLeft.begin() + 2000, aLeft.end())), 11585.0, 600.0);
    // 100 more frames pass the end; a looping song would still be playing.
    mDevice.Render(100);
    EXPECT_FALSE(mMusic->IsPlaying(6)); // played once
}

TEST_F(FModMusicTest, UnloadingStopsTheSongAndFreesItsSample)
{
    // Ramps rising one step per frame from 100 and from 9000, so the first rendered sample tells
    // which songs sound and how far each has run.
    WriteCached("a", 44100, Ramp(3000, 2, 100));
    WriteCached("b", 44100, Ramp(3000, 2, 9000));
    ASSERT_TRUE(mMusic->LoadSampleMusic(1, "a", true));
    ASSERT_TRUE(mMusic->LoadSampleMusic(1, "b", true)); // id taken: the first song stays
    // Only a's sample exists: the refused load of b under id 1 keeps none.
    EXPECT_EQ(platform::FModSampleCount(), 1u);
    ASSERT_TRUE(mMusic->LoadSampleMusic(2, "b", true));
    mMusic->PlayMusic(1, 0, false);
    mMusic->PlayMusic(2, 0, false);
    // Both songs add in the first frame: 100 + 9000.
    EXPECT_EQ(mDevice.Render(1)[0], 100 + 9000);

    mMusic->UnloadMusic(1);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    // Only id 2's sample of b remains, and b is one frame further on, hence 9001.
    EXPECT_EQ(platform::FModSampleCount(), 1u);
    EXPECT_EQ(mDevice.Render(1)[0], 9001);
    ASSERT_TRUE(mMusic->LoadSampleMusic(1, "b", false)); // a later load under the id takes
    mMusic->PlayMusic(1, 0, false);
    // The new song starts at 9000 while id 2 has reached 9002.
    EXPECT_EQ(mDevice.Render(1)[0], 9002 + 9000);

    // Unloading everything frees every sample and channel, and the mix falls silent.
    mMusic->UnloadAllMusic();
    EXPECT_EQ(platform::FModSampleCount(), 0u);
    EXPECT_EQ(platform::FModChannelCount(), 0u);
    EXPECT_TRUE(testmusic::IsSilent(mDevice.Render(100)));
}

TEST_F(FModMusicTest, VolumesAreMasterTimesSongOnAScaleOfOneHundred)
{
    WriteCached("a", 44100, Ramp(3000, 2, 1000));
    ASSERT_TRUE(mMusic->LoadSampleMusic(1, "a", true));
    mMusic->PlayMusic(1, 0, false);
    mMusic->SetSongVolume(1, 0.8);
    mMusic->SetVolume(0.5);
    // Master 0.5 times song 0.8 is 0.4, or 40 on a scale of 100, so the ramp's 1000 becomes 1000 *
    // 40 / 100 = 400.
    EXPECT_EQ(mDevice.Render(1)[0], 1000 * 40 / 100);

    // A fade-out with stop-when-silent stops the sample's channel.
    mMusic->SetVolume(1.0);
    // With the master back at 1.0, one Update takes the song from 0.8 to 0.4, so frame 1001
    // renders as 1001 * 40 / 100 = 400. The second Update reaches 0.0 and the third stops the
    // channel.
    mMusic->FadeOut(1, true, 0.4);
    mMusic->Update();
    EXPECT_EQ(mDevice.Render(1)[0], 1001 * 40 / 100);
    mMusic->Update(); // 0.0 exactly: still playing
    EXPECT_TRUE(mMusic->IsPlaying(1));
    mMusic->Update();
    EXPECT_FALSE(mMusic->IsPlaying(1));
    mMusic->PauseMusic(1);
    mMusic->ResumeMusic(1);
}

TEST_F(FModMusicTest, ModuleSongsLoopOrPlayOnceFromTheirOrder)
{
    testmusic::WriteFile("song.mod", testmusic::MakeModule(3));
    // Loading a missing module file fails and leaves id 0 free for the real one.
    EXPECT_FALSE(mMusic->LoadMusic(0, "absent.mod"));
    ASSERT_TRUE(mMusic->LoadMusic(0, "song.mod"));
    // Starts at order 2. With true as the last argument the song ends after that order instead of
    // looping, as the check below shows.
    mMusic->PlayMusic(0, 2, true);
    EXPECT_TRUE(mMusic->IsPlaying(0));
    mDevice.Render(testmusic::ORDER_FRAMES + 1024);
    EXPECT_FALSE(mMusic->IsPlaying(0)); // once, from the last order

    // A FadeIn from the same order with false loops: after the same render the song has wrapped to
    // the first order and still plays.
    mMusic->FadeIn(0, 2, 0.5, false);
    mMusic->Update();
    mDevice.Render(testmusic::ORDER_FRAMES + 1024);
    EXPECT_TRUE(mMusic->IsPlaying(0)); // looped back to the first order
    mMusic->PauseMusic(0);
    EXPECT_TRUE(mMusic->IsPlaying(0)); // paused counts as playing here
    EXPECT_TRUE(testmusic::IsSilent(mDevice.Render(100)));
    mMusic->ResumeMusic(0);
    EXPECT_GT(testmusic::Rms(mDevice.Render(1000)), 50.0);
    // StopAllMusic alone ends it, and unloading after a stop leaves it stopped.
    mMusic->StopAllMusic();
    EXPECT_FALSE(mMusic->IsPlaying(0));
    mMusic->UnloadAllMusic();
    EXPECT_FALSE(mMusic->IsPlaying(0));
}
// The instance leaves four operations open; a test subclass fills them in.
class StreamInstance : public Ovra::FModSoundInstance
{
public:
    // No-op stubs: only Play, Stop and the state queries of the base class are under test.
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(double) override {}
    double GetVolume() override { return 1.0; }
};

TEST_F(FModMusicTest, ASoundInstancePlaysItsStreamOnAFreeChannel)
{
    testmusic::WriteFile("fx.wav", testmusic::MakeWav(2, 44100, 16, Ramp(200, 2, 700)));
    StreamInstance anInstance;
    // Without a stream, Play has nothing to start and fails.
    EXPECT_FALSE(anInstance.Play(false, false));
    // The stream is opened through the library directly and handed to the instance through its
    // public field.
    anInstance.mStream = Ovra::gFModLibrary->FSOUND_Stream_OpenFile("fx.wav", 0, 0);
    ASSERT_NE(anInstance.mStream, nullptr);
    // Opening alone makes no sound; only Play puts the stream on a channel.
    EXPECT_TRUE(testmusic::IsSilent(mDevice.Render(10)));
    EXPECT_TRUE(anInstance.Play(false, false));
    // Channel 0, the first free one, is expected to carry the stream.
    EXPECT_TRUE(Ovra::gFModLibrary->FSOUND_IsPlaying(0));
    // The ramp starts at 700, so the first rendered sample is the stream's first frame at full
    // volume.
    EXPECT_EQ(mDevice.Render(1)[0], 700);
    anInstance.Stop();
    EXPECT_TRUE(anInstance.IsPlaying());
    EXPECT_FALSE(anInstance.IsReleased());
}
} // namespace
