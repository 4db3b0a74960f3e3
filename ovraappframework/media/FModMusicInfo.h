// One song of the FMOD back end: a module, or a sample played on the channel numbered by
// the song id, with its fade state.
#pragma once

#include "ovraappframework/media/MusicSongState.h"

struct FSOUND_SAMPLE;
struct FMUSIC_MODULE;

namespace Ovra
{
struct FModMusicInfo : MusicSongState
{
    FSOUND_SAMPLE* mSample = nullptr; // a sample song; null for a module
    FMUSIC_MODULE* mSong = nullptr;   // a module song; null for a sample
    bool mLoopSample = false;
};
} // namespace Ovra
