// What the span-kernel tests share: the instruction sets to force in turn, their names, and a
// seeded draw.
#pragma once

#include "ovraappframework/graphics/BlitSpans.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace ovratest
{
// Each instruction set the processor runs, the plain one included.
inline std::vector<Ovra::BlitIsa> SupportedIsas()
{
    std::vector<Ovra::BlitIsa> anIsas;
    for (Ovra::BlitIsa anIsa : {Ovra::BLIT_ISA_PLAIN, Ovra::BLIT_ISA_SSE2, Ovra::BLIT_ISA_AVX2})
        if (Ovra::IsBlitIsaSupported(anIsa))
            anIsas.push_back(anIsa);
    return anIsas;
}

inline std::string IsaName(Ovra::BlitIsa theIsa)
{
    return theIsa == Ovra::BLIT_ISA_PLAIN ? "plain" : theIsa == Ovra::BLIT_ISA_SSE2 ? "SSE2" : "AVX2";
}

// A whole number from theLow to theHigh, both included.
inline int Random(std::mt19937& theRandom, int theLow, int theHigh)
{
    return std::uniform_int_distribution<int>(theLow, theHigh)(theRandom);
}

// A place from theLow to theHigh: whole, on the half, a hair below whole, or any fraction.
inline float RandomSubPixel(std::mt19937& theRandom, int theLow, int theHigh)
{
    const float aBase = static_cast<float>(Random(theRandom, theLow, theHigh));
    switch (theRandom() % 4)
    {
    case 0:
        return aBase;
    case 1:
        return aBase + 0.5f;
    case 2:
        return std::nextafter(aBase, -1.0e9f);
    default:
        return aBase + static_cast<float>(theRandom() % 1024) / 1024.0f;
    }
}
} // namespace ovratest
