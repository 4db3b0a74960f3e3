/*
 * Plays music through the FMOD table: tracker modules through its music calls, and sample songs on
 * the channel numbered by the song id. mSongMap holds one FModMusicInfo per id, and every per-song
 * call looks it up, returning quietly for an unknown id. Sample files are decoded once and kept as
 * WAV copies, and two parts can be joined into one looping sample. Fades only set state; Update
 * must be called regularly to step them and push the resulting volumes to the library.
 */
#include "ovraappframework/media/FModMusicInterface.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/media/FModLoader.h"
#include "platform/music/FMod.h"
#include "platform/win32/Files.h"

#include <cstdio>
#include <cstring>

namespace Ovra
{
namespace
{
// Writes theValue least significant byte first, so 0x12345678 becomes 78 56 34 12.
void PutLe32(uint8_t* theOut, uint32_t theValue)
{
    for (int i = 0; i < 4; ++i)
        theOut[i] = static_cast<uint8_t>(theValue >> (8 * i));
}

void PutLe16(uint8_t* theOut, uint32_t theValue)
{
    theOut[0] = static_cast<uint8_t>(theValue);
    theOut[1] = static_cast<uint8_t>(theValue >> 8);
}

// Bytes per frame from the mode flags: channels × bytes per sample. For example, stereo 16-bit
// gives 2 × 2 = 4, and mono 8-bit gives 1.
uint32_t FrameBytes(unsigned int theMode)
{
    return ((theMode & FSOUND_MONO) != 0 ? 1 : 2) * ((theMode & FSOUND_8BITS) != 0 ? 1 : 2);
}
} // namespace

// The window handle is not used. Both scales of 100 make full volume reach the library as 100.
FModMusicInterface::FModMusicInterface(HWND)
    : mMasterVolume(1.0), mModuleVolumeScale(100), mSampleVolumeScale(100)
{
    // Ends the program if fmod.dll cannot be loaded, so later calls through gFModLibrary always
    // find a table.
    AcquireFModLibrary();
}

FModMusicInterface::~FModMusicInterface()
{
    ReleaseFModLibrary();
}

// Returns a pointer into the map; it stays valid until that entry is erased by UnloadMusic or
// UnloadAllMusic.
FModMusicInfo* FModMusicInterface::Find(int theSongId)
{
    auto anItr = mSongMap.find(theSongId);
    return anItr == mSongMap.end() ? nullptr : &anItr->second;
}

// Modules take their own master volume, while samples are set on the channel whose number is the
// song id. The product is truncated: for example, master 0.5 × song 0.8 × 100 gives 40.
void FModMusicInterface::ApplyVolume(int theSongId, const FModMusicInfo& theInfo)
{
    if (theInfo.mSong != nullptr)
        gFModLibrary->FMUSIC_SetMasterVolume(
            theInfo.mSong, static_cast<int>(mMasterVolume * theInfo.mVolume * mModuleVolumeScale));
    else
        gFModLibrary->FSOUND_SetVolume(
            theSongId, static_cast<int>(mMasterVolume * theInfo.mVolume * mSampleVolumeScale));
}

void FModMusicInterface::StopSong(int theSongId, const FModMusicInfo& theInfo)
{
    if (theInfo.mSong != nullptr)
        gFModLibrary->FMUSIC_StopSong(theInfo.mSong);
    else
        gFModLibrary->FSOUND_StopSound(theSongId);
}

// Returns true even when the id was already taken and the new module was dropped.
bool FModMusicInterface::LoadMusic(int theSongId, const std::string& theFileName)
{
    FMUSIC_MODULE* aSong = gFModLibrary->FMUSIC_LoadSong(theFileName.c_str());
    if (aSong == nullptr)
        return false;
    FModMusicInfo anInfo;
    anInfo.mSong = aSong;
    // An id already loaded keeps its song; the library offers no way to free the new one.
    mSongMap.emplace(theSongId, anInfo);
    return true;
}

// Always returns true. Ownership of theSample passes to the map, or the sample is freed here.
bool FModMusicInterface::InsertSample(int theSongId, FSOUND_SAMPLE* theSample, bool loopSample)
{
    FModMusicInfo anInfo;
    anInfo.mSample = theSample;
    anInfo.mLoopSample = loopSample;
    if (!mSongMap.emplace(theSongId, anInfo).second)
        gFModLibrary->FSOUND_Sample_Free(theSample);
    return true;
}

// A file that neither the cache nor the ".ogg" decode can supply makes this return false without
// touching the map.
bool FModMusicInterface::LoadSampleMusic(int theSongId, const std::string& theFileName, bool loopSample)
{
    FSOUND_SAMPLE* aSample = LoadSampleCached(theFileName);
    if (aSample == nullptr)
        return false;
    return InsertSample(theSongId, aSample, loopSample);
}

// The cache folder is created before the first load so WriteCache can write into it. Index -1,
// mode 0 and length 0 are passed to both loads.
FSOUND_SAMPLE* FModMusicInterface::LoadSampleCached(const std::string& theFileName)
{
    std::string aCacheName = GetAppDataFolder() + "cached\\" + GetFileName(theFileName, true) + ".wav";
    CreateDirectories(GetFileDir(aCacheName, false));
    FSOUND_SAMPLE* aSample = gFModLibrary->FSOUND_Sample_Load(-1, aCacheName.c_str(), 0, 0);
    if (aSample != nullptr)
        return aSample;
    aSample = gFModLibrary->FSOUND_Sample_Load(-1, (theFileName + ".ogg").c_str(), 0, 0);
    if (aSample == nullptr)
        return nullptr;
    // A failed cache write is ignored; the decoded sample is still returned and the next load
    // decodes the ".ogg" again.
    WriteCache(aCacheName, aSample);
    return aSample;
}

// Writes the locked PCM data behind a 44-byte WAV header built from the sample's mode and default
// rate. It returns false when the lock fails, and in that case nothing is written.
bool FModMusicInterface::WriteCache(const std::string& theCacheName, FSOUND_SAMPLE* theSample)
{
    unsigned int aMode = gFModLibrary->FSOUND_Sample_GetMode(theSample);
    int aRate = 0;
    gFModLibrary->FSOUND_Sample_GetDefaults(theSample, &aRate, nullptr, nullptr, nullptr);
    uint32_t aChannels = (aMode & FSOUND_MONO) != 0 ? 1 : 2;
    uint32_t aBits = (aMode & FSOUND_8BITS) != 0 ? 8 : 16;
    uint32_t anAlign = aChannels * aBits / 8;
    // The length is counted in frames, so the byte size is frames × frame bytes; for example, 1000
    // stereo 16-bit frames give 4000 bytes.
    uint32_t aDataSize = gFModLibrary->FSOUND_Sample_GetLength(theSample) * anAlign;

    void* aPtr1 = nullptr;
    void* aPtr2 = nullptr;
    unsigned int aLength1 = 0;
    unsigned int aLength2 = 0;
    if (!gFModLibrary->FSOUND_Sample_Lock(theSample, 0, static_cast<int>(aDataSize), &aPtr1, &aPtr2,
                                          &aLength1, &aLength2))
        return false;
    uint8_t aHeader[44];
    memcpy(aHeader, "RIFF", 4);
    // The RIFF size counts everything after this field: 36 header bytes plus the data.
    PutLe32(aHeader + 4, aDataSize + 36);
    memcpy(aHeader + 8, "WAVEfmt ", 8);
    // A format chunk of 16 bytes with format 1 (PCM); the byte rate is rate × frame bytes, for
    // example 44100 × 4 = 176400.
    PutLe32(aHeader + 16, 16);
    PutLe16(aHeader + 20, 1);
    PutLe16(aHeader + 22, aChannels);
    PutLe32(aHeader + 24, static_cast<uint32_t>(aRate));
    PutLe32(aHeader + 28, anAlign * static_cast<uint32_t>(aRate));
    PutLe16(aHeader + 32, anAlign);
    PutLe16(aHeader + 34, aBits);
    memcpy(aHeader + 36, "data", 4);
    PutLe32(aHeader + 40, aDataSize);

    // Written aside and renamed, so a cut-off write never passes for a cached song.
    std::string aTempName = theCacheName + ".tmp";
    bool aWritten = false;
    if (FILE* aFile = platform::OpenFile(aTempName, "wb"))
    {
        // The data write runs only if the header was written in full.
        aWritten = fwrite(aHeader, 1, sizeof(aHeader), aFile) == sizeof(aHeader) &&
                   fwrite(aPtr1, 1, aLength1, aFile) == aLength1;
        // The fclose result is counted too, so a buffered write that fails at close also leaves
        // the temporary file unrenamed.
        aWritten = fclose(aFile) == 0 && aWritten;
        if (aWritten)
            aWritten = std::rename(platform::ResolvePath(aTempName).c_str(),
                                   platform::ResolvePath(theCacheName).c_str()) == 0;
        if (!aWritten)
            std::remove(platform::ResolvePath(aTempName).c_str());
    }
    // Unlocked on every path after a successful lock, including when the file could not be opened.
    gFModLibrary->FSOUND_Sample_Unlock(theSample, aPtr1, aPtr2, aLength1, aLength2);
    return aWritten;
}

// Both parts are loaded before any check so the shared lambda can free whichever of them loaded.
// The parts are always freed, and only the joined sample can reach the map.
bool FModMusicInterface::LoadJoinedSampleMusic(int theSongId, const std::string& theIntroFileName,
                                               const std::string& theLoopFileName, bool loopSample)
{
    FSOUND_SAMPLE* anIntro = LoadSampleCached(theIntroFileName);
    FSOUND_SAMPLE* aLoop = LoadSampleCached(theLoopFileName);
    auto aFreeParts = [&]
    {
        if (anIntro != nullptr)
            gFModLibrary->FSOUND_Sample_Free(anIntro);
        if (aLoop != nullptr)
            gFModLibrary->FSOUND_Sample_Free(aLoop);
    };
    if (anIntro == nullptr || aLoop == nullptr)
    {
        aFreeParts();
        return false;
    }
    int anIntroRate = 0;
    int aLoopRate = 0;
    gFModLibrary->FSOUND_Sample_GetDefaults(anIntro, &anIntroRate, nullptr, nullptr, nullptr);
    gFModLibrary->FSOUND_Sample_GetDefaults(aLoop, &aLoopRate, nullptr, nullptr, nullptr);
    unsigned int aMode = gFModLibrary->FSOUND_Sample_GetMode(anIntro);
    uint32_t anIntroLength = gFModLibrary->FSOUND_Sample_GetLength(anIntro);
    uint32_t aLoopLength = gFModLibrary->FSOUND_Sample_GetLength(aLoop);
    // The parts can be copied byte for byte only if their rate and mode match; the length may
    // differ.
    if (anIntroRate != aLoopRate || aMode != gFModLibrary->FSOUND_Sample_GetMode(aLoop))
    {
        aFreeParts();
        return false;
    }
    // Allocated with looping already set, volume 255, pan 128 and priority 0, at the intro's rate
    // and mode.
    FSOUND_SAMPLE* aJoined =
        gFModLibrary->FSOUND_Sample_Alloc(-1, static_cast<int>(anIntroLength + aLoopLength),
                                          aMode | FSOUND_LOOP_NORMAL, anIntroRate, 255, 128, 0);
    if (aJoined == nullptr)
    {
        aFreeParts();
        return false;
    }
    const uint32_t aFrameBytes = FrameBytes(aMode);
    void* aJoinedPtr1 = nullptr;
    void* aJoinedPtr2 = nullptr;
    unsigned int aJoinedLength1 = 0;
    unsigned int aJoinedLength2 = 0;
    // For example, a 1000-frame intro and a 500-frame loop at 4 bytes per frame lock 6000 bytes.
    if (gFModLibrary->FSOUND_Sample_Lock(aJoined, 0,
                                         static_cast<int>((anIntroLength + aLoopLength) * aFrameBytes),
                                         &aJoinedPtr1, &aJoinedPtr2, &aJoinedLength1, &aJoinedLength2))
    {
        uint8_t* aDest = static_cast<uint8_t*>(aJoinedPtr1);
        // Copies one part's first locked region to byte offset theAt, clamped to the joined
        // sample's first region; a part whose lock fails is skipped.
        auto aCopyPart = [&](FSOUND_SAMPLE* thePart, uint32_t theFrames, uint32_t theAt)
        {
            void* aPtr1 = nullptr;
            void* aPtr2 = nullptr;
            unsigned int aLength1 = 0;
            unsigned int aLength2 = 0;
            if (!gFModLibrary->FSOUND_Sample_Lock(thePart, 0, static_cast<int>(theFrames * aFrameBytes),
                                                  &aPtr1, &aPtr2, &aLength1, &aLength2))
                return;
            // Never past the joined data, whatever the lock gave.
            if (theAt <= aJoinedLength1)
                memcpy(aDest + theAt, aPtr1, std::min<size_t>(aLength1, aJoinedLength1 - theAt));
            gFModLibrary->FSOUND_Sample_Unlock(thePart, aPtr1, aPtr2, aLength1, aLength2);
        };
        aCopyPart(anIntro, anIntroLength, 0);
        // The loop part starts right after the intro's bytes, at 1000 × 4 = 4000 in the example.
        aCopyPart(aLoop, aLoopLength, anIntroLength * aFrameBytes);
        gFModLibrary->FSOUND_Sample_Unlock(aJoined, aJoinedPtr1, aJoinedPtr2, aJoinedLength1, aJoinedLength2);
    }
    aFreeParts();
    // The loop runs from the first loop frame to the last joined frame, which is 1000 to 1499 in
    // the example, so the intro is heard once.
    gFModLibrary->FSOUND_Sample_SetLoopPoints(aJoined, static_cast<int>(anIntroLength),
                                              static_cast<int>(anIntroLength + aLoopLength - 1));
    return InsertSample(theSongId, aJoined, loopSample);
}

// For a sample, theOffset and noLoop play no part; looping comes from mLoopSample. A module is
// started first and then moved to order theOffset.
void FModMusicInterface::PlayMusic(int theSongId, int theOffset, bool noLoop)
{
    FModMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    // Runs before any ApplyVolume, so the volume sent reflects the state this call sets.
    anInfo->PlayAtMaximum();
    if (anInfo->mSong != nullptr)
    {
        ApplyVolume(theSongId, *anInfo);
        gFModLibrary->FMUSIC_SetLooping(anInfo->mSong, noLoop ? FSOUND_LOOP_OFF : FSOUND_LOOP_NORMAL);
        gFModLibrary->FMUSIC_PlaySong(anInfo->mSong);
        gFModLibrary->FMUSIC_SetOrder(anInfo->mSong, theOffset);
    }
    else
    {
        gFModLibrary->FSOUND_PlaySound(theSongId, anInfo->mSample);
        gFModLibrary->FSOUND_SetLoopMode(theSongId,
                                         anInfo->mLoopSample ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
        ApplyVolume(theSongId, *anInfo);
    }
}

void FModMusicInterface::StopMusic(int theSongId)
{
    FModMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    // The volume is zeroed so that a later ApplyVolume, for example from SetVolume, sends 0 for
    // this song.
    anInfo->mVolume = 0.0;
    StopSong(theSongId, *anInfo);
}

void FModMusicInterface::PauseMusic(int theSongId)
{
    FModMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    if (anInfo->mSong != nullptr)
        gFModLibrary->FMUSIC_SetPaused(anInfo->mSong, 1);
    else
        gFModLibrary->FSOUND_SetPaused(theSongId, 1);
}

void FModMusicInterface::ResumeMusic(int theSongId)
{
    FModMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    if (anInfo->mSong != nullptr)
        gFModLibrary->FMUSIC_SetPaused(anInfo->mSong, 0);
    else
        gFModLibrary->FSOUND_SetPaused(theSongId, 0);
}

void FModMusicInterface::StopAllMusic()
{
    for (auto& anEntry : mSongMap)
        StopMusic(anEntry.first);
}

// StopMusic does nothing for an unknown id, so the lookup below also covers that case.
void FModMusicInterface::UnloadMusic(int theSongId)
{
    StopMusic(theSongId);
    auto anItr = mSongMap.find(theSongId);
    if (anItr == mSongMap.end())
        return;
    if (anItr->second.mSample != nullptr)
        gFModLibrary->FSOUND_Sample_Free(anItr->second.mSample);
    mSongMap.erase(anItr);
}

// Stops every song before freeing, then clears the map; any module records are dropped without
// being freed.
void FModMusicInterface::UnloadAllMusic()
{
    StopAllMusic();
    for (auto& anEntry : mSongMap)
        if (anEntry.second.mSample != nullptr)
            gFModLibrary->FSOUND_Sample_Free(anEntry.second.mSample);
    mSongMap.clear();
}

// Unlike PlayMusic, it starts a song only if it is not already playing. A theOffset of -1 keeps a
// module's current position.
void FModMusicInterface::FadeIn(int theSongId, int theOffset, double theSpeed, bool noLoop)
{
    FModMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    anInfo->StartFadeIn(theSpeed);
    if (anInfo->mSong != nullptr)
    {
        ApplyVolume(theSongId, *anInfo);
        gFModLibrary->FMUSIC_SetLooping(anInfo->mSong, noLoop ? FSOUND_LOOP_OFF : FSOUND_LOOP_NORMAL);
        if (!gFModLibrary->FMUSIC_IsPlaying(anInfo->mSong))
            gFModLibrary->FMUSIC_PlaySong(anInfo->mSong);
        if (theOffset != -1)
            gFModLibrary->FMUSIC_SetOrder(anInfo->mSong, theOffset);
    }
    else
    {
        if (!gFModLibrary->FSOUND_IsPlaying(theSongId))
        {
            gFModLibrary->FSOUND_PlaySound(theSongId, anInfo->mSample);
            gFModLibrary->FSOUND_SetLoopMode(theSongId,
                                             anInfo->mLoopSample ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
        }
        ApplyVolume(theSongId, *anInfo);
    }
}

// Only the fade state changes here; the stop and the volume changes happen in later Update calls.
void FModMusicInterface::FadeOut(int theSongId, bool stopSong, double theSpeed)
{
    if (FModMusicInfo* anInfo = Find(theSongId))
        anInfo->StartFadeOut(stopSong, theSpeed);
}

void FModMusicInterface::FadeOutAll(bool stopSong, double theSpeed)
{
    for (auto& anEntry : mSongMap)
        anEntry.second.StartFadeOut(stopSong, theSpeed);
}

void FModMusicInterface::SetSongVolume(int theSongId, double theVolume)
{
    FModMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    anInfo->mVolume = theVolume;
    ApplyVolume(theSongId, *anInfo);
}

bool FModMusicInterface::IsPlaying(int theSongId)
{
    FModMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return false;
    if (anInfo->mSong != nullptr)
        return gFModLibrary->FMUSIC_IsPlaying(anInfo->mSong) != 0;
    return gFModLibrary->FSOUND_IsPlaying(theSongId) != 0;
}

// Reapplies every song's volume so the new master volume takes effect at once.
void FModMusicInterface::SetVolume(double theVolume)
{
    mMasterVolume = theVolume;
    for (auto& anEntry : mSongMap)
        ApplyVolume(anEntry.first, anEntry.second);
}

// Steps each song's fade. A result other than none always pushes the new volume, and the
// stop-and-apply result also stops the song first.
void FModMusicInterface::Update()
{
    for (auto& anEntry : mSongMap)
    {
        MusicSongState::FadeResult aResult = anEntry.second.Fade();
        if (aResult == MusicSongState::FADE_NONE)
            continue;
        if (aResult == MusicSongState::FADE_STOP_AND_APPLY)
            StopSong(anEntry.first, anEntry.second);
        ApplyVolume(anEntry.first, anEntry.second);
    }
}
} // namespace Ovra
