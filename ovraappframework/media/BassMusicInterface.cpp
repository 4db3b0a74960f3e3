/*
 * Plays songs through the BASS library, keyed by song id in mSongMap. Each record keeps a module
 * handle or a stream handle plus fade state from MusicSongState, and GetHandle picks whichever is
 * set. LoadMusic chooses stream or module by file extension and drops a new handle whose id is
 * already taken. Play, fade and volume calls look the record up, change its volume and push it to
 * the channel through ApplyVolume. Fades advance only in Update, which also stops a channel when
 * its fade says so. The constructor acquires the shared library table and the destructor releases
 * it.
 */
#include "ovraappframework/media/BassMusicInterface.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "ovraappframework/media/BassLoader.h"
#include "platform/win32/WaveOut.h"

namespace Ovra
{
namespace
{
// Multiplies by 100 and truncates toward zero: 0.257 gives 25, 1.5 gives 150, and -0.005 gives 0.
int Trunc100(double theVolume)
{
    return static_cast<int>(theVolume * 100);
}
} // namespace

BassMusicInterface::BassMusicInterface(HWND theWindow) : mGlobalVolumeScale(40)
{
    // Must come first, because every later line calls through gBassLibrary.
    AcquireBassLibrary();
    // Starting the library may change the wave-out volume; put back what the user had,
    // when there was something to read.
    DWORD aWaveOutVolume = 0;
    bool aHaveVolume = waveOutGetVolume(nullptr, &aWaveOutVolume) == MMSYSERR_NOERROR;
    // Both paths open at 44100 Hz with no flags; only the second generation also sets
    // BASS_CONFIG_BUFFER.
    if (gBassLibrary->mHasConfigInterface)
    {
        gBassLibrary->BASS_Init2(1, 44100, 0, theWindow, nullptr);
        gBassLibrary->BASS_SetConfig(BASS_CONFIG_BUFFER, 2000);
    }
    else
        gBassLibrary->BASS_Init(-1, 44100, 0, theWindow);
    if (aHaveVolume)
        waveOutSetVolume(nullptr, aWaveOutVolume);
    // Started only after the wave-out volume has been restored.
    gBassLibrary->BASS_Start();
}

BassMusicInterface::~BassMusicInterface()
{
    // Stop and free must precede ReleaseBassLibrary, which may drop the table these calls go
    // through.
    gBassLibrary->BASS_Stop();
    gBassLibrary->BASS_Free();
    ReleaseBassLibrary();
}

// The returned pointer stays valid until that id is erased, since std::map does not move its
// elements. It is null for an unknown id.
BassMusicInfo* BassMusicInterface::Find(int theSongId)
{
    auto anItr = mSongMap.find(theSongId);
    return anItr == mSongMap.end() ? nullptr : &anItr->second;
}

// Only the volume follows the song; frequency and pan are passed as the same fixed values on every
// call. A song volume of 0.8 reaches the channel as 80.
void BassMusicInterface::ApplyVolume(const BassMusicInfo& theInfo)
{
    gBassLibrary->BASS_ChannelSetAttributes(theInfo.GetHandle(), -1, Trunc100(theInfo.mVolume), -101);
}

// A stream is freed as a stream and a module as music. A record holding neither handle is left
// alone.
void BassMusicInterface::FreeHandle(const BassMusicInfo& theInfo)
{
    if (theInfo.mStreamHandle != 0)
        gBassLibrary->BASS_StreamFree(theInfo.mStreamHandle);
    else if (theInfo.mMusicHandle != 0)
        gBassLibrary->BASS_MusicFree(theInfo.mMusicHandle);
}

bool BassMusicInterface::LoadMusic(int theSongId, const std::string& theFileName)
{
    // The extension is whatever follows the last dot, lowercased. "Song.OGG" becomes a stream,
    // while "songs.v2/intro" yields "v2/intro" and, like a name with no dot, loads as a module.
    size_t aDot = theFileName.rfind('.');
    std::string anExt =
        aDot == std::string::npos ? std::string() : StringToLower(theFileName.substr(aDot + 1));
    BassMusicInfo anInfo;
    if (anExt == "wav" || anExt == "ogg" || anExt == "mp3")
        anInfo.mStreamHandle = gBassLibrary->BASS_StreamCreateFile(FALSE, theFileName.c_str(), 0, 0, 0);
    else
    {
        // The pak layer is used only to check that the file exists; the library then opens the
        // file by name itself.
        PakFile* aFile = PakFOpen(theFileName.c_str(), "rb");
        if (aFile == nullptr)
            return false;
        PakFClose(aFile);
        // The ramp flag goes only to the second generation's loader.
        const DWORD aFlags = BASS_MUSIC_RAMP | BASS_SAMPLE_LOOP;
        anInfo.mMusicHandle =
            gBassLibrary->mHasConfigInterface
                ? gBassLibrary->BASS_MusicLoad2(FALSE, theFileName.c_str(), 0, 0, aFlags, 0)
                : gBassLibrary->BASS_MusicLoad(FALSE, theFileName.c_str(), 0, 0, BASS_SAMPLE_LOOP);
    }
    // If either loader returns 0, no record is made, so later calls for this id do nothing.
    if (anInfo.GetHandle() == 0)
        return false;
    // An id already loaded keeps its song; the new one is not needed.
    if (!mSongMap.emplace(theSongId, anInfo).second)
        FreeHandle(anInfo);
    return true;
}

// PlayStream restarts for 0 and for any byte offset. A positive offset then moves the position, so
// 4096 plays from byte 4096 while 0 plays from the start.
void BassMusicInterface::StartStream(const BassMusicInfo& theInfo, int theOffset, bool noLoop)
{
    gBassLibrary->PlayStream(theInfo.mStreamHandle, theOffset != -1, noLoop ? 0 : BASS_SAMPLE_LOOP);
    if (theOffset > 0)
        gBassLibrary->BASS_ChannelSetPosition(theInfo.mStreamHandle, static_cast<QWORD>(theOffset));
}

void BassMusicInterface::PlayMusic(int theSongId, int theOffset, bool noLoop)
{
    BassMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    // The volume is set before the channel is stopped and restarted, so playback begins at the new
    // level.
    anInfo->PlayAtMaximum();
    anInfo->mStopWhenSilent = noLoop;
    ApplyVolume(*anInfo);
    gBassLibrary->BASS_ChannelStop(anInfo->GetHandle());
    if (anInfo->mMusicHandle != 0)
    {
        // Looping modules get BASS_SAMPLE_LOOP; on the second generation, position reset and ramp
        // are added as well.
        DWORD aFlags = (noLoop ? 0 : BASS_SAMPLE_LOOP) |
                       (gBassLibrary->mHasConfigInterface ? BASS_MUSIC_POSRESET | BASS_MUSIC_RAMP : 0);
        gBassLibrary->PlayModuleAt(anInfo->mMusicHandle, theOffset, aFlags);
    }
    else
        StartStream(*anInfo, theOffset, noLoop);
}

void BassMusicInterface::RestartPlayingSongs()
{
    // Only channels playing now are restarted; paused and stopped ones are left as they are.
    for (auto& anEntry : mSongMap)
        if (gBassLibrary->BASS_ChannelIsActive(anEntry.second.GetHandle()) == BASS_ACTIVE_PLAYING)
            gBassLibrary->PlayFromStart(anEntry.second.GetHandle());
}

void BassMusicInterface::StopMusic(int theSongId)
{
    BassMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    // Zero volume marks the song silent, so a later FadeOut leaves its fade step alone. The
    // channel's own level is not changed here.
    anInfo->mVolume = 0.0;
    gBassLibrary->BASS_ChannelStop(anInfo->GetHandle());
}

void BassMusicInterface::PauseMusic(int theSongId)
{
    if (BassMusicInfo* anInfo = Find(theSongId))
        gBassLibrary->BASS_ChannelPause(anInfo->GetHandle());
}

void BassMusicInterface::ResumeMusic(int theSongId)
{
    if (BassMusicInfo* anInfo = Find(theSongId))
        gBassLibrary->Resume(anInfo->GetHandle());
}

void BassMusicInterface::StopAllMusic()
{
    for (auto& anEntry : mSongMap)
    {
        anEntry.second.mVolume = 0.0;
        gBassLibrary->BASS_ChannelStop(anEntry.second.GetHandle());
    }
}

void BassMusicInterface::UnloadMusic(int theSongId)
{
    // Stopping first also zeroes the volume. An unknown id does nothing in either step.
    StopMusic(theSongId);
    auto anItr = mSongMap.find(theSongId);
    if (anItr == mSongMap.end())
        return;
    FreeHandle(anItr->second);
    mSongMap.erase(anItr);
}

void BassMusicInterface::UnloadAllMusic()
{
    // Every channel is stopped before any handle is freed, and then the map is emptied in one
    // step.
    StopAllMusic();
    for (auto& anEntry : mSongMap)
        FreeHandle(anEntry.second);
    mSongMap.clear();
}

void BassMusicInterface::PauseAllMusic()
{
    // Only playing channels are paused, and ResumeAllMusic resumes only paused ones, so a song
    // that was stopped stays stopped.
    for (auto& anEntry : mSongMap)
        if (gBassLibrary->BASS_ChannelIsActive(anEntry.second.GetHandle()) == BASS_ACTIVE_PLAYING)
            gBassLibrary->BASS_ChannelPause(anEntry.second.GetHandle());
}

void BassMusicInterface::ResumeAllMusic()
{
    for (auto& anEntry : mSongMap)
        if (gBassLibrary->BASS_ChannelIsActive(anEntry.second.GetHandle()) == BASS_ACTIVE_PAUSED)
            gBassLibrary->Resume(anEntry.second.GetHandle());
}

void BassMusicInterface::FadeIn(int theSongId, int theOffset, double theSpeed, bool noLoop)
{
    BassMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    // Unlike PlayMusic, the channel is stopped before the starting volume is applied.
    anInfo->StartFadeIn(theSpeed);
    anInfo->mStopWhenSilent = noLoop;
    gBassLibrary->BASS_ChannelStop(anInfo->GetHandle());
    ApplyVolume(*anInfo);
    if (anInfo->mMusicHandle != 0)
    {
        // For modules, -1 means play from the start. Any other value is an order, played with loop
        // and ramp flags but without the position reset that PlayMusic adds.
        if (theOffset == -1)
            gBassLibrary->PlayFromStart(anInfo->mMusicHandle);
        else
            gBassLibrary->PlayModuleAt(anInfo->mMusicHandle, theOffset,
                                       (noLoop ? 0 : BASS_SAMPLE_LOOP) |
                                           (gBassLibrary->mHasConfigInterface ? BASS_MUSIC_RAMP : 0));
    }
    else
        StartStream(*anInfo, theOffset, noLoop);
}

void BassMusicInterface::FadeOut(int theSongId, bool stopSong, double theSpeed)
{
    BassMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    // A silent song gets no fade step, but stopSong is still recorded for it.
    if (anInfo->mVolume != 0.0)
        anInfo->mFadeStep = -theSpeed;
    anInfo->mStopWhenSilent = stopSong;
}

void BassMusicInterface::FadeOutAll(bool stopSong, double theSpeed)
{
    // Goes through MusicSongState::StartFadeOut for every song, whatever its volume.
    for (auto& anEntry : mSongMap)
        anEntry.second.StartFadeOut(stopSong, theSpeed);
}

void BassMusicInterface::SetSongVolume(int theSongId, double theVolume)
{
    BassMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    anInfo->mVolume = theVolume;
    ApplyVolume(*anInfo);
}

void BassMusicInterface::SetSongMaxVolume(int theSongId, double theMaxVolume)
{
    BassMusicInfo* anInfo = Find(theSongId);
    if (anInfo == nullptr)
        return;
    anInfo->mMaxVolume = theMaxVolume;
    // Lowers the current volume to the new ceiling but never raises it: a maximum of 0.5 turns 0.8
    // into 0.5 and leaves 0.3 alone.
    anInfo->mVolume = anInfo->mVolume < theMaxVolume ? anInfo->mVolume : theMaxVolume;
    ApplyVolume(*anInfo);
}

bool BassMusicInterface::IsPlaying(int theSongId)
{
    BassMusicInfo* anInfo = Find(theSongId);
    // Returns false for an unknown id and for a paused or stopped channel.
    return anInfo != nullptr &&
           gBassLibrary->BASS_ChannelIsActive(anInfo->GetHandle()) == BASS_ACTIVE_PLAYING;
}

void BassMusicInterface::SetVolume(double theVolume)
{
    // On the second generation, the music and stream global volumes are set through Trunc100, so
    // 0.5 gives 50. On the first generation, the value is mGlobalVolumeScale times the volume, so
    // 0.5 gives 20 with the constructor's 40. If that entry is missing, nothing changes.
    if (gBassLibrary->mHasConfigInterface)
    {
        gBassLibrary->BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, static_cast<DWORD>(Trunc100(theVolume)));
        gBassLibrary->BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, static_cast<DWORD>(Trunc100(theVolume)));
    }
    else if (gBassLibrary->BASS_SetGlobalVolumes != nullptr)
    {
        int aVolume = static_cast<int>(mGlobalVolumeScale * theVolume);
        gBassLibrary->BASS_SetGlobalVolumes(aVolume, aVolume, aVolume);
    }
}

void BassMusicInterface::SetMusicAmplify(int theSongId, double theAmp)
{
    if (BassMusicInfo* anInfo = Find(theSongId))
        gBassLibrary->SetAmplify(anInfo->GetHandle(), static_cast<DWORD>(Trunc100(theAmp)));
}

void BassMusicInterface::Update()
{
    for (auto& anEntry : mSongMap)
    {
        BassMusicInfo& anInfo = anEntry.second;
        // FADE_NONE means nothing changed, so the channel is left untouched. FADE_STOP_AND_APPLY
        // stops the channel before its last volume is applied.
        MusicSongState::FadeResult aResult = anInfo.Fade();
        if (aResult == MusicSongState::FADE_NONE)
            continue;
        if (aResult == MusicSongState::FADE_STOP_AND_APPLY)
            gBassLibrary->BASS_ChannelStop(anInfo.GetHandle());
        ApplyVolume(anInfo);
    }
}

int BassMusicInterface::GetMusicOrder(int theSongId)
{
    BassMusicInfo* anInfo = Find(theSongId);
    // The library's DWORD answer is cast to int for whatever handle the record holds.
    return anInfo == nullptr
               ? -1
               : static_cast<int>(gBassLibrary->BASS_MusicGetOrderPosition(anInfo->GetHandle()));
}
} // namespace Ovra
