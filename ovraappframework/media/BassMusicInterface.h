// The music interface over the BASS library: streams (files ending in "wav", "ogg" or
// "mp3", opened by the library from the disk) and tracker modules (any other name). Song
// volumes reach the library as channel volumes trunc(volume × 100); the volume of all
// music as the library's global volumes.
#pragma once

#include "ovraappframework/media/BassMusicInfo.h"
#include "ovraappframework/media/MusicInterface.h"
#include "platform/win32/WinDefs.h"

#include <map>

namespace Ovra
{
class BassMusicInterface : public MusicInterface
{
public:
    // Loads and starts the library, keeping the system's wave-out volume as it was.
    explicit BassMusicInterface(HWND theWindow);
    ~BassMusicInterface() override;

    bool LoadMusic(int theSongId, const std::string& theFileName) override;
    void PlayMusic(int theSongId, int theOffset, bool noLoop) override;
    void RestartPlayingSongs() override;
    void StopMusic(int theSongId) override;
    void PauseMusic(int theSongId) override;
    void ResumeMusic(int theSongId) override;
    void StopAllMusic() override;
    void UnloadMusic(int theSongId) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int theSongId, int theOffset, double theSpeed, bool noLoop) override;
    void FadeOut(int theSongId, bool stopSong, double theSpeed) override;
    void FadeOutAll(bool stopSong, double theSpeed) override;
    void SetSongVolume(int theSongId, double theVolume) override;
    void SetSongMaxVolume(int theSongId, double theMaxVolume) override;
    bool IsPlaying(int theSongId) override;
    void SetVolume(double theVolume) override;
    void SetMusicAmplify(int theSongId, double theAmp) override;
    void Update() override;

    // The order a module plays; -1 for an id without a record.
    int GetMusicOrder(int theSongId);

protected:
    BassMusicInfo* Find(int theSongId);
    void ApplyVolume(const BassMusicInfo& theInfo);
    void FreeHandle(const BassMusicInfo& theInfo);
    // Plays a stream from theOffset: 0 from the start, -1 where it is, else that byte.
    void StartStream(const BassMusicInfo& theInfo, int theOffset, bool noLoop);

    std::map<int, BassMusicInfo> mSongMap;
    int mGlobalVolumeScale;
};
} // namespace Ovra
