/*
 * Plays a shared in-memory sample by keeping a frame position and converting the stored bytes to
 * 16-bit frames on each read.
 */
#include "platform/music/SampleSource.h"

#include <algorithm>

namespace platform
{
SampleSource::SampleSource(std::shared_ptr<const MusicSample> theSample) : mSample(std::move(theSample)) {}

uint32_t SampleSource::Read(int16_t* theOut, uint32_t theFrames, bool theLooping)
{
    const uint64_t aCount = mSample->FrameCount();
    // A looping read stops after the loop end, which counts as played, clamped to the data; with a
    // loop end of 99 in 200 frames it stops at frame 100.
    uint64_t anEnd = theLooping ? std::min<uint64_t>(mSample->mLoopEnd + 1ull, aCount) : aCount;
    uint32_t aFrames =
        static_cast<uint32_t>(std::min<uint64_t>(theFrames, anEnd > mFrame ? anEnd - mFrame : 0));
    const uint8_t* aData = mSample->mData.data() + mFrame * mSample->FrameBytes();
    const uint32_t aSamples = aFrames * mSample->mChannels;
    for (uint32_t i = 0; i < aSamples; ++i)
        theOut[i] = mSample->mBits == 8 ? static_cast<int16_t>((aData[i] - 128) * 256)
                                        : static_cast<int16_t>(aData[2 * i] | (aData[2 * i + 1] << 8));
    mFrame += aFrames;
    return aFrames;
}

bool SampleSource::Rewind(uint64_t* theFrame)
{
    // The loop start is clamped to the frame count so the position never leaves the data.
    mFrame = std::min(mSample->mLoopStart, mSample->FrameCount());
    *theFrame = mFrame;
    return true;
}

bool SampleSource::SeekFrame(uint64_t theFrame)
{
    if (theFrame > mSample->FrameCount())
        return false;
    mFrame = theFrame;
    return true;
}
} // namespace platform
