// A whole sound held in memory, as the sample calls of the music libraries keep it: 8-bit
// unsigned or 16-bit signed little-endian frames of one or two channels, with loop points
// (frames, the end included).
#pragma once

#include "platform/music/MusicSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
struct MusicSample
{
    uint32_t mRate = 44100;
    uint32_t mChannels = 2;
    uint32_t mBits = 16;
    std::vector<uint8_t> mData;
    uint32_t mLoopStart = 0;
    uint32_t mLoopEnd = 0;

    uint32_t FrameBytes() const { return mChannels * mBits / 8; }
    uint32_t FrameCount() const { return static_cast<uint32_t>(mData.size() / FrameBytes()); }
    // Reads a whole source into a sample; null when it holds no frame.
    static std::shared_ptr<MusicSample> Decode(MusicSource& theSource);
};
} // namespace platform
