// Reads a sample held in memory. Played once it runs to its last frame; looping it runs to
// the loop end and starts again at the loop start.
#pragma once

#include "platform/music/MusicSample.h"

namespace platform
{
class SampleSource final : public MusicSource
{
public:
    explicit SampleSource(std::shared_ptr<const MusicSample> theSample);

    uint32_t Rate() const override { return mSample->mRate; }
    uint32_t Channels() const override { return mSample->mChannels; }
    uint32_t Read(int16_t* theOut, uint32_t theFrames, bool theLooping) override;
    bool Rewind(uint64_t* theFrame) override;
    bool SeekFrame(uint64_t theFrame) override;
    uint64_t LengthFrames() const override { return mSample->FrameCount(); }

    const MusicSample* Sample() const { return mSample.get(); }

private:
    std::shared_ptr<const MusicSample> mSample;
    uint64_t mFrame = 0;
};
} // namespace platform
