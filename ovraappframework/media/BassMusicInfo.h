// One song of the BASS back end: its library handle and its fade state.
#pragma once

#include "ovraappframework/media/MusicSongState.h"

#include <cstdint>

namespace Ovra
{
struct BassMusicInfo : MusicSongState
{
    uint32_t mMusicHandle = 0;  // a tracker module, 0 for a stream
    uint32_t mStreamHandle = 0; // a stream, 0 for a module

    uint32_t GetHandle() const { return mMusicHandle != 0 ? mMusicHandle : mStreamHandle; }
};
} // namespace Ovra
