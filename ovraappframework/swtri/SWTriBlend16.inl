// Packing and blending on 16-bit targets. The two formats differ only in the constants
// of their format table; every operation is one template over it. Channels keep their
// top 5 or 6 bits, nothing is rounded, and a destination is never unpacked: its fields
// are scaled in place and the weighted source is added to them.
#pragma once

#include "ovraappframework/swtri/SWTri.h"

#include <cstdint>

namespace swtri
{
struct Format16
{
    uint32_t mRedShift;   // from bits 16-23 of a colour word to the red field
    uint32_t mGreenShift; // from bits 8-15 to the green field
    uint32_t mRedMask;
    uint32_t mGreenMask;
};

// Blue is bits 0-4 in both; X1R5G5B5 has no bit 15 in any mask, so it is written 0.
constexpr Format16 FORMAT16_R5G6B5 = {8, 5, 0xF800, 0x07E0};
constexpr Format16 FORMAT16_X1R5G5B5 = {9, 6, 0x7C00, 0x03E0};
constexpr uint32_t BLUE_SHIFT16 = 3;
constexpr uint32_t BLUE_MASK16 = 0x001F;

constexpr Format16 Format16Of(int32_t theFormat)
{
    return theFormat == SWTRI_FORMAT_X1R5G5B5 ? FORMAT16_X1R5G5B5 : FORMAT16_R5G6B5;
}

template <int32_t FORMAT> struct Pack16
{
    static constexpr Format16 TABLE = Format16Of(FORMAT);
    static constexpr uint32_t RED_BLUE_MASK = TABLE.mRedMask | BLUE_MASK16;

    // A colour word 0x..RRGGBB; the top byte is ignored.
    static uint32_t Color(uint32_t theColor)
    {
        return ((theColor >> TABLE.mRedShift) & TABLE.mRedMask) |
               ((theColor >> TABLE.mGreenShift) & TABLE.mGreenMask) |
               ((theColor >> BLUE_SHIFT16) & BLUE_MASK16);
    }

    // Three 8.16 channels, each 0 .. 0x00FFFFFF.
    static uint32_t Channels(uint32_t theRed, uint32_t theGreen, uint32_t theBlue)
    {
        return ((theRed >> TABLE.mRedShift) & TABLE.mRedMask) |
               ((theGreen >> (TABLE.mGreenShift + 8)) & TABLE.mGreenMask) |
               ((theBlue >> (BLUE_SHIFT16 + 16)) & BLUE_MASK16);
    }

    // The colour word's channels times theAlpha / 256, red with blue in one product.
    static uint32_t Weighted(uint32_t theColor, uint32_t theAlpha)
    {
        return ((((theColor & 0xFF00FF) * theAlpha) >> 8) & 0xFF00FF) |
               ((((theColor & 0xFF00) * theAlpha) >> 8) & 0xFF00);
    }

    // The destination's fields times theWeight thirty-seconds, red with blue.
    static uint32_t Scaled(uint32_t theDest, uint32_t theWeight)
    {
        return ((((theDest & RED_BLUE_MASK) * theWeight) >> 5) & RED_BLUE_MASK) |
               ((((theDest & TABLE.mGreenMask) * theWeight) >> 5) & TABLE.mGreenMask);
    }

    // A packed source weighted by at most theAlpha / 256 added to the destination
    // weighted by (255 - theAlpha) >> 3 thirty-seconds. The weights stay below one, so
    // no field passes its width and the sum never carries into the next field.
    static uint16_t Blend(uint16_t theDest, uint32_t thePackedSource, uint32_t theAlpha)
    {
        return static_cast<uint16_t>(thePackedSource + Scaled(theDest, (255 - theAlpha) >> 3));
    }
};
} // namespace swtri
