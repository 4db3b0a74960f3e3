// The music player's interface: songs under integer ids, played, paused, faded and stopped,
// with a volume per song and one for all music (0 to 1). This base is the silent player:
// loading fails, no song ever plays, every other call does nothing. The back ends derive
// from it.
#pragma once

#include <string>

namespace Ovra
{
class MusicInterface
{
public:
    MusicInterface();
    virtual ~MusicInterface();

    virtual bool LoadMusic(int theSongId, const std::string& theFileName);
    virtual void PlayMusic(int theSongId, int theOffset, bool noLoop);
    virtual void RestartPlayingSongs();
    virtual void StopMusic(int theSongId);
    virtual void PauseMusic(int theSongId);
    virtual void ResumeMusic(int theSongId);
    virtual void StopAllMusic();
    virtual void UnloadMusic(int theSongId);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    // Speeds are volume units per Update, always positive.
    virtual void FadeIn(int theSongId, int theOffset, double theSpeed, bool noLoop);
    virtual void FadeOut(int theSongId, bool stopSong, double theSpeed);
    virtual void FadeOutAll(bool stopSong, double theSpeed);
    virtual void SetSongVolume(int theSongId, double theVolume);
    virtual void SetSongMaxVolume(int theSongId, double theMaxVolume);
    virtual bool IsPlaying(int theSongId);
    virtual void SetVolume(double theVolume);
    virtual void SetMusicAmplify(int theSongId, double theAmp);
    // Advances fades; called once per logic update.
    virtual void Update();
};
} // namespace Ovra
