// Blends of the alpha step on 32-bit targets. X8R8G8B8 weights the packed word in
// place; A8R8G8B8 divides each channel by the combined alpha through a reciprocal.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace swtri
{
constexpr std::array<uint64_t, 257> MakeReciprocals()
{
    std::array<uint64_t, 257> aTable{};
    for (uint64_t aDivisor = 1; aDivisor <= 256; ++aDivisor)
        aTable[aDivisor] = (uint64_t(1) << 32) / aDivisor + 1;
    return aTable;
}

// 2^32 / d rounded up: (n x it) >> 32 is n / d exactly for every n below 2^16 and d
// from 1 to 256, which is all the blend needs.
inline constexpr std::array<uint64_t, 257> BLEND_RECIPROCALS = MakeReciprocals();

inline uint32_t DivideSmall(uint32_t theNumerator, uint32_t theDivisor)
{
    return static_cast<uint32_t>((theNumerator * BLEND_RECIPROCALS[theDivisor]) >> 32);
}

// A8R8G8B8: theRed, theGreen and theBlue are the source channels weighted by their
// alpha (or already premultiplied); theSa is the source alpha. The stored alpha is the
// combined alpha less one. A combined alpha of 0 (nothing over a transparent pixel)
// keeps the destination word, and a premultiplied source over a transparent pixel can
// make a channel's quotient 256, which is held to 255.
inline uint32_t BlendARGB(uint32_t theDest, uint32_t theSa, uint32_t theRed, uint32_t theGreen,
                          uint32_t theBlue)
{
    const uint32_t aDa = theDest >> 24;
    const uint32_t aWeight = 256 - theSa;
    const uint32_t aCa = 256 - ((aWeight * (256 - aDa)) >> 8);
    if (aCa == 0)
        return theDest;
    auto aChannel = [&](uint32_t theShift, uint32_t theSource)
    {
        const uint32_t aDestChannel = (((theDest >> theShift) & 0xFF) * aDa) >> 8;
        return std::min(DivideSmall(aWeight * aDestChannel + (theSource << 8), aCa), 255u) << theShift;
    };
    return ((aCa - 1) << 24) | aChannel(16, theRed) | aChannel(8, theGreen) | aChannel(0, theBlue);
}

// A8R8G8B8 with the source colour weighted here: channel x alpha >> 8.
inline uint32_t BlendARGBColor(uint32_t theDest, uint32_t theColor, uint32_t theSa)
{
    return BlendARGB(theDest, theSa, (((theColor >> 16) & 0xFF) * theSa) >> 8,
                     (((theColor >> 8) & 0xFF) * theSa) >> 8, ((theColor & 0xFF) * theSa) >> 8);
}

// A8R8G8B8 with a colour already multiplied by its alpha.
inline uint32_t BlendARGBPremultiplied(uint32_t theDest, uint32_t theColor, uint32_t theSa)
{
    return BlendARGB(theDest, theSa, (theColor >> 16) & 0xFF, (theColor >> 8) & 0xFF, theColor & 0xFF);
}

// X8R8G8B8: the weighted source plus the destination weighted by theDestWeight
// (255 - alpha); no channel sum passes 254, so the add never carries.
inline uint32_t BlendXRGB(uint32_t theDest, uint32_t theWeightedSource, uint32_t theDestWeight)
{
    const uint32_t aDest = ((((theDest & 0xFF00FF) * theDestWeight) >> 8) & 0xFF00FF) |
                           ((((theDest & 0xFF00) * theDestWeight) >> 8) & 0xFF00);
    return 0xFF000000 | (theWeightedSource + aDest);
}

inline uint32_t BlendXRGBColor(uint32_t theDest, uint32_t theColor, uint32_t theSa)
{
    const uint32_t aSource =
        ((((theColor & 0xFF00FF) * theSa) >> 8) & 0xFF00FF) | ((((theColor & 0xFF00) * theSa) >> 8) & 0xFF00);
    return BlendXRGB(theDest, aSource, 255 - theSa);
}

inline uint32_t BlendXRGBPremultiplied(uint32_t theDest, uint32_t theColor, uint32_t theSa)
{
    return BlendXRGB(theDest, theColor & 0xFFFFFF, 255 - theSa);
}
} // namespace swtri
