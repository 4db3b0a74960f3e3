#include "platform/ddraw/FrameConverter.h"

#include "platform/ddraw/PixelBlit.h"
#include "platform/ddraw/SurfaceFormat.h"

#include <cstring>

namespace platform
{
void FrameConverter::BuildTable(uint32_t theRedMask, uint32_t theGreenMask, uint32_t theBlueMask)
{
    mTable.resize(65536);
    mMasks[0] = theRedMask;
    mMasks[1] = theGreenMask;
    mMasks[2] = theBlueMask;
    const ChannelLayout aChannels[3] = {SurfaceFormat::Channel(theRedMask),
                                        SurfaceFormat::Channel(theGreenMask),
                                        SurfaceFormat::Channel(theBlueMask)};
    for (uint32_t v = 0; v < 65536; ++v)
    {
        uint32_t aPixel = 0;
        for (int c = 0; c < 3; ++c)
            aPixel |= RescaleChannel((v & aChannels[c].mMask) >> aChannels[c].mShift, aChannels[c].mBits, 8)
                      << (16 - 8 * c);
        mTable[v] = aPixel;
    }
}

void FrameConverter::Convert16(const uint8_t* theSource, int32_t theSourcePitch, uint8_t* theDest,
                               int32_t theDestPitch, int32_t theWidth, int32_t theHeight, uint32_t theRedMask,
                               uint32_t theGreenMask, uint32_t theBlueMask)
{
    if (mTable.empty() || mMasks[0] != theRedMask || mMasks[1] != theGreenMask || mMasks[2] != theBlueMask)
        BuildTable(theRedMask, theGreenMask, theBlueMask);
    const uint32_t* aTable = mTable.data();
    for (int32_t y = 0; y < theHeight; ++y)
    {
        const uint8_t* aSource = theSource + static_cast<ptrdiff_t>(y) * theSourcePitch;
        uint8_t* aDest = theDest + static_cast<ptrdiff_t>(y) * theDestPitch;
        for (int32_t x = 0; x < theWidth; ++x)
        {
            uint16_t aValue;
            std::memcpy(&aValue, aSource + 2 * x, 2);
            std::memcpy(aDest + 4 * x, &aTable[aValue], 4);
        }
    }
}
} // namespace platform
