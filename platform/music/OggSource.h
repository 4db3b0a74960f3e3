// Ogg Vorbis streams through Tremor, the integer decoder: 16-bit output, one or two
// channels. A chained stream ends where a link changes the rate or the channel count.
#pragma once

#include "platform/music/MusicBytes.h"
#include "platform/music/MusicSource.h"

namespace platform
{
class OggSource final : public MusicSource
{
public:
    static std::unique_ptr<OggSource> Open(std::unique_ptr<MusicBytes> theBytes);
    static bool Sniff(const uint8_t* theHead, size_t theSize);
    ~OggSource() override;

    uint32_t Rate() const override { return mRate; }
    uint32_t Channels() const override { return mChannels; }
    uint32_t Read(int16_t* theOut, uint32_t theFrames, bool theLooping) override;
    bool Rewind(uint64_t* theFrame) override;
    bool SeekFrame(uint64_t theFrame) override;
    uint64_t LengthFrames() const override { return mFrames; }

private:
    OggSource();

    struct Decoder;
    std::unique_ptr<MusicBytes> mBytes;
    std::unique_ptr<Decoder> mDecoder;
    uint32_t mRate = 0;
    uint32_t mChannels = 0;
    uint64_t mFrames = 0;
    bool mEnded = false;
};
} // namespace platform
