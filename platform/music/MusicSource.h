// A decoder of the music engine: 16-bit frames of one or two interleaved channels at the
// source's own rate, read front to back, with the repositioning each kind supports.
#pragma once

#include <cstdint>
#include <memory>

namespace platform
{
class MusicBytes;

class MusicSource
{
public:
    virtual ~MusicSource() {}

    // A WAV or Ogg Vorbis stream, told apart by its first bytes; null for anything else.
    static std::unique_ptr<MusicSource> OpenStream(std::unique_ptr<MusicBytes> theBytes);

    virtual uint32_t Rate() const = 0;
    virtual uint32_t Channels() const = 0;
    // Reads up to theFrames frames; fewer only at the end. theLooping tells a sample to
    // stop at its loop end instead of its last frame.
    virtual uint32_t Read(int16_t* theOut, uint32_t theFrames, bool theLooping) = 0;
    // Goes to where a loop starts again and answers that frame.
    virtual bool Rewind(uint64_t* theFrame) = 0;
    // False, leaving the position, when the frame lies past the end or the source cannot seek.
    virtual bool SeekFrame(uint64_t theFrame) = 0;
    // Frames in the whole source; 0 when unknown.
    virtual uint64_t LengthFrames() const = 0;

    // Tracker modules only: the order list, read positions in it and amplification.
    virtual bool IsModule() const { return false; }
    virtual uint32_t OrderCount() const { return 0; }
    virtual bool SetOrderRow(uint32_t, uint32_t) { return false; }
    virtual int32_t CurrentOrder() const { return -1; }
    virtual int32_t CurrentRow() const { return -1; }
    virtual void SetAmplify(uint32_t) {}
    virtual uint32_t Amplify() const { return 0; }
};
} // namespace platform
