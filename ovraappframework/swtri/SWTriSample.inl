// Texel sampling and colour modulation shared by the textured fillers of every target
// format: the point sample, the bilinear sample and the per-channel modulation. All
// arithmetic is unsigned 32-bit with logical shifts.
#pragma once

#include "ovraappframework/swtri/SWTri.h"

namespace swtri
{
// The three fields of the texture record that sampling reads, held by value so that
// stores to the target cannot make the compiler reload them at every pixel.
struct Texels
{
    const uint32_t* mBits;
    uint32_t mWidth;
    uint32_t mCount;

    Texels() : mBits(nullptr), mWidth(0), mCount(0) {}
    explicit Texels(const SWTriTextureInfo* theTexture)
        : mBits(theTexture->bits), mWidth(static_cast<uint32_t>(theTexture->width)),
          mCount(static_cast<uint32_t>(theTexture->texelCount))
    {
    }

    // The texel at theIndex, or 0 when the index is not below the texel count.
    uint32_t At(uint32_t theIndex) const { return theIndex < mCount ? mBits[theIndex] : 0; }
};

// The texel under (u, v). Only the total bound guards the read: a column past the
// row's end reads on into the next row.
inline uint32_t PointSample(const Texels& theTexels, uint32_t theU, uint32_t theV)
{
    return theTexels.At((theV >> 16) * theTexels.mWidth + (theU >> 16));
}

// Four taps around (u, v) less half a texel, each weighted by its bilinear weight and
// its own alpha. The colour comes out premultiplied; the alpha byte is the sum of the
// alpha weights, 0 to 254.
inline uint32_t BilinearSample(const Texels& theTexels, uint32_t theU, uint32_t theV)
{
    const int32_t aSampleU = static_cast<int32_t>(theU - 0x8000u);
    const int32_t aSampleV = static_cast<int32_t>(theV - 0x8000u);
    const int32_t aFloorU = SWTri_FixedFloor(aSampleU);
    const int32_t aFloorV = SWTri_FixedFloor(aSampleV);
    const uint32_t aWidth = theTexels.mWidth;
    const uint32_t aBase =
        static_cast<uint32_t>(aFloorV >> 16) * aWidth + static_cast<uint32_t>(aFloorU >> 16);

    const uint32_t aT00 = theTexels.At(aBase);
    const uint32_t aT10 = theTexels.At(aBase + 1);
    const uint32_t aT01 = theTexels.At(aBase + aWidth);
    const uint32_t aT11 = theTexels.At(aBase + aWidth + 1);

    // Odd fractions 1 to 0xFFFF, so the corner weights always add up to 0xFFFE.
    const uint32_t aWu = ((static_cast<uint32_t>(aSampleU) - static_cast<uint32_t>(aFloorU)) & 0xFFFE) + 1;
    const uint32_t aWv = ((static_cast<uint32_t>(aSampleV) - static_cast<uint32_t>(aFloorV)) & 0xFFFE) + 1;
    const uint32_t aK00 = ((0x10000 - aWu) * (0x10000 - aWv)) >> 16;
    const uint32_t aK10 = ((0x10000 - aWv) * aWu) >> 16;
    const uint32_t aK01 = ((0x10000 - aWu) * aWv) >> 16;
    const uint32_t aK11 = (aWu * aWv) >> 16;

    const uint32_t aW00 = ((aT00 >> 24) * aK00) >> 16;
    const uint32_t aW10 = ((aT10 >> 24) * aK10) >> 16;
    const uint32_t aW01 = ((aT01 >> 24) * aK01) >> 16;
    const uint32_t aW11 = ((aT11 >> 24) * aK11) >> 16;

    auto aChannel = [&](uint32_t theMask)
    {
        return (((aT00 & theMask) * aW00 + (aT10 & theMask) * aW10 + (aT01 & theMask) * aW01 +
                 (aT11 & theMask) * aW11) >>
                8) &
               theMask;
    };
    return ((aW00 + aW10 + aW01 + aW11) << 24) | aChannel(0xFF0000) | aChannel(0xFF00) | aChannel(0xFF);
}

// Each colour channel times its factor, shifted right by 8; the alpha byte is dropped.
inline uint32_t Modulate(uint32_t theColor, uint32_t theRed, uint32_t theGreen, uint32_t theBlue)
{
    return ((((theColor & 0xFF0000) * theRed) >> 8) & 0xFF0000) |
           ((((theColor & 0xFF00) * theGreen) >> 8) & 0xFF00) | ((((theColor & 0xFF) * theBlue) >> 8) & 0xFF);
}

// Rounding in the fixed-point steps can carry a colour interpolant just below 0 or past
// 255.99; it is held to 0 .. 0x00FFFFFF where a pixel step reads it.
inline uint32_t ClampColor(uint32_t theValue)
{
    const int32_t aValue = static_cast<int32_t>(theValue);
    return aValue < 0 ? 0 : (aValue > 0x00FFFFFF ? 0x00FFFFFFu : theValue);
}

// The global colour multiplied into one vertex's colour copies, once per triangle.
inline void TintVertexColor(uint32_t* theValues, const int32_t* theGlobalDiffuse)
{
    for (int i = 0; i < 4; ++i)
        theValues[i] = (theValues[i] * static_cast<uint32_t>(theGlobalDiffuse[i])) >> 8;
}
} // namespace swtri
