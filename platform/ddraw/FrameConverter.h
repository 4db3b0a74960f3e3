// Widens the rows of a 16-bit frame to X8R8G8B8 through a table of every 16-bit value, made
// once per set of masks. Channels widen by repeating their bits (as Blt does), so the
// darkest and brightest values stay black and white.
#pragma once

#include <cstdint>
#include <vector>

namespace platform
{
class FrameConverter
{
public:
    // theDest rows are theDestPitch bytes apart.
    void Convert16(const uint8_t* theSource, int32_t theSourcePitch, uint8_t* theDest, int32_t theDestPitch,
                   int32_t theWidth, int32_t theHeight, uint32_t theRedMask, uint32_t theGreenMask,
                   uint32_t theBlueMask);

private:
    void BuildTable(uint32_t theRedMask, uint32_t theGreenMask, uint32_t theBlueMask);

    std::vector<uint32_t> mTable;
    uint32_t mMasks[3] = {0, 0, 0};
};
} // namespace platform
