// The music interface over the FMOD library: tracker modules through its music calls, and
// sample songs, whole files decoded into one library sample played on the channel numbered
// by the song id. Sample songs name their file without extension: a decoded WAV copy in the
// "cached\" folder under the application-data folder is used when present, else the ".ogg"
// file is decoded and the copy written. The library is initialised by the sound manager.
// Volumes reach the library as trunc(master × volume × 100), 100 being full.
#pragma once

#include "ovraappframework/media/FModMusicInfo.h"
#include "ovraappframework/media/MusicInterface.h"
#include "platform/win32/WinDefs.h"

#include <map>

namespace Ovra
{
class FModMusicInterface : public MusicInterface
{
public:
    explicit FModMusicInterface(HWND theWindow);
    ~FModMusicInterface() override;

    bool LoadMusic(int theSongId, const std::string& theFileName) override;
    void PlayMusic(int theSongId, int theOffset, bool noLoop) override;
    void StopMusic(int theSongId) override;
    void PauseMusic(int theSongId) override;
    void ResumeMusic(int theSongId) override;
    void StopAllMusic() override;
    // Stop the song, free its sample and drop the record; a module stays in the library,
    // which has no call to free one.
    void UnloadMusic(int theSongId) override;
    void UnloadAllMusic() override;
    void FadeIn(int theSongId, int theOffset, double theSpeed, bool noLoop) override;
    void FadeOut(int theSongId, bool stopSong, double theSpeed) override;
    void FadeOutAll(bool stopSong, double theSpeed) override;
    void SetSongVolume(int theSongId, double theVolume) override;
    bool IsPlaying(int theSongId) override;
    void SetVolume(double theVolume) override;
    void Update() override;

    // One sample that plays the intro once and then repeats the loop part; false when
    // either is missing or their formats differ.
    virtual bool LoadJoinedSampleMusic(int theSongId, const std::string& theIntroFileName,
                                       const std::string& theLoopFileName, bool loopSample);
    virtual bool LoadSampleMusic(int theSongId, const std::string& theFileName, bool loopSample);

    // theFileName without extension: the cached WAV, or the decoded ".ogg" (cached on the way).
    FSOUND_SAMPLE* LoadSampleCached(const std::string& theFileName);

protected:
    FModMusicInfo* Find(int theSongId);
    void ApplyVolume(int theSongId, const FModMusicInfo& theInfo);
    void StopSong(int theSongId, const FModMusicInfo& theInfo);
    // Records a sample song; an id already loaded keeps its song and the sample is freed.
    bool InsertSample(int theSongId, FSOUND_SAMPLE* theSample, bool loopSample);
    bool WriteCache(const std::string& theCacheName, FSOUND_SAMPLE* theSample);

    std::map<int, FModMusicInfo> mSongMap;
    double mMasterVolume;
    int mModuleVolumeScale;
    int mSampleVolumeScale;
};
} // namespace Ovra
