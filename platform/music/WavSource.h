// WAV streams: RIFF "WAVE" with a PCM "fmt " chunk (1 or 2 channels, 8 or 16 bits, block
// alignment channels * bits / 8) before the "data" chunk; other chunks are skipped (odd
// sizes padded to even). A "data" size beyond the file is cut to the bytes present.
// 8-bit samples are unsigned and become (s - 128) * 256.
#pragma once

#include "platform/music/MusicBytes.h"
#include "platform/music/MusicSource.h"

namespace platform
{
class WavSource final : public MusicSource
{
public:
    // Null when the bytes are no WAV file of that kind.
    static std::unique_ptr<WavSource> Open(std::unique_ptr<MusicBytes> theBytes);
    // Whether the bytes start like a WAV file.
    static bool Sniff(const uint8_t* theHead, size_t theSize);

    uint32_t Rate() const override { return mRate; }
    uint32_t Channels() const override { return mChannels; }
    uint32_t Read(int16_t* theOut, uint32_t theFrames, bool theLooping) override;
    bool Rewind(uint64_t* theFrame) override;
    bool SeekFrame(uint64_t theFrame) override;
    uint64_t LengthFrames() const override { return mFrames; }

private:
    WavSource() = default;

    std::unique_ptr<MusicBytes> mBytes;
    uint32_t mRate = 0;
    uint32_t mChannels = 0;
    uint32_t mBits = 0;
    uint64_t mDataStart = 0;
    uint64_t mFrames = 0;
    uint64_t mFrame = 0;
};
} // namespace platform
