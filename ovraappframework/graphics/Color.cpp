/*
 * Gives indexed access to a colour's channels and packs them into the 0xAARRGGBB word or its byte
 * struct.
 */
#include "ovraappframework/graphics/Color.h"

namespace Ovra
{
namespace
{
// One int shared by every colour; an out-of-range write through the mutable operator lands here
// and is what the next such access sees.
int gSpareChannel = 0;
} // namespace

int Color::operator[](int theIdx) const
{
    switch (theIdx)
    {
    case 0:
        return mRed;
    case 1:
        return mGreen;
    case 2:
        return mBlue;
    case 3:
        return mAlpha;
    default:
        return 0;
    }
}

int& Color::operator[](int theIdx)
{
    switch (theIdx)
    {
    case 0:
        return mRed;
    case 1:
        return mGreen;
    case 2:
        return mBlue;
    case 3:
        return mAlpha;
    default:
        return gSpareChannel;
    }
}

int Color::ToInt() const
{
    // A channel outside 0-255 spills into its neighbours: red 256 sets bit 24, the low bit of
    // alpha.
    uint32_t aPacked = (static_cast<uint32_t>(mAlpha) << 24) | (static_cast<uint32_t>(mRed) << 16) |
                       (static_cast<uint32_t>(mGreen) << 8) | static_cast<uint32_t>(mBlue);
    return static_cast<int>(aPacked);
}

PackedRGBA Color::ToPackedRGBA() const
{
    PackedRGBA aPacked;
    // Each cast keeps only the low 8 bits of its channel, so, unlike ToInt, no channel disturbs
    // another.
    aPacked.mBlue = static_cast<uint8_t>(mBlue);
    aPacked.mGreen = static_cast<uint8_t>(mGreen);
    aPacked.mRed = static_cast<uint8_t>(mRed);
    aPacked.mAlpha = static_cast<uint8_t>(mAlpha);
    return aPacked;
}
} // namespace Ovra
