/*
 * Builds an in-memory sample from any source by reading it to the end in blocks of 4096 frames.
 * Each 16-bit value is stored as two little-endian bytes.
 */
#include "platform/music/MusicSample.h"

namespace platform
{
std::shared_ptr<MusicSample> MusicSample::Decode(MusicSource& theSource)
{
    auto aSample = std::make_shared<MusicSample>();
    aSample->mRate = theSource.Rate();
    aSample->mChannels = theSource.Channels();
    aSample->mBits = 16;
    // Holds 4096 frames of up to two channels, which is the most one Read below can fill.
    std::vector<int16_t> aBlock(4096 * 2);
    for (;;)
    {
        uint32_t aFrames = theSource.Read(aBlock.data(), 4096, false);
        if (aFrames == 0)
            break;
        for (uint32_t i = 0; i < aFrames * aSample->mChannels; ++i)
        {
            aSample->mData.push_back(static_cast<uint8_t>(aBlock[i] & 0xFF));
            aSample->mData.push_back(static_cast<uint8_t>((aBlock[i] >> 8) & 0xFF));
        }
    }
    if (aSample->mData.empty())
        return nullptr;
    // The loop end is set to the last frame, so a looping read of a fresh sample plays all of it.
    aSample->mLoopEnd = aSample->FrameCount() - 1;
    return aSample;
}
} // namespace platform
