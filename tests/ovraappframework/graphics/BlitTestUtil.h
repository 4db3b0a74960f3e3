// What the blit tests share: channel access, seeded sprites with their palettised
// twins, and the integer formulas of the blends written out channel by channel.
#pragma once

#include "ImageTestUtil.h"

#include "ovraappframework/graphics/Color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace ovratest
{
inline uint32_t ChA(uint32_t thePixel)
{
    return thePixel >> 24;
}
inline uint32_t ChR(uint32_t thePixel)
{
    return (thePixel >> 16) & 0xFF;
}
inline uint32_t ChG(uint32_t thePixel)
{
    return (thePixel >> 8) & 0xFF;
}
inline uint32_t ChB(uint32_t thePixel)
{
    return thePixel & 0xFF;
}
inline uint32_t Argb(uint32_t theAlpha, uint32_t theRed, uint32_t theGreen, uint32_t theBlue)
{
    return (theAlpha << 24) | (theRed << 16) | (theGreen << 8) | theBlue;
}

// Red and green (Dc * (256 - w) + Sc * w) / 256; blue Db * (256 - w) / 256 + Sb * w / 256.
inline uint32_t Mix(uint32_t theDest, uint32_t theSrc, uint32_t w, uint32_t theAlpha)
{
    return Argb(theAlpha, (ChR(theDest) * (256 - w) + ChR(theSrc) * w) / 256,
                (ChG(theDest) * (256 - w) + ChG(theSrc) * w) / 256,
                ChB(theDest) * (256 - w) / 256 + ChB(theSrc) * w / 256);
}

// The white blend of one pixel: A = (255 - Da) * a / 255 + Da, w = a * 255 / A.
inline uint32_t WhiteOver(uint32_t theDest, uint32_t theSrc)
{
    const uint32_t a = ChA(theSrc);
    if (a == 0)
        return theDest;
    const uint32_t A = (255 - ChA(theDest)) * a / 255 + ChA(theDest);
    return Mix(theDest, theSrc, a * 255 / A, A);
}

// Grey tint k: the source's red and blue scaled to S * k / 256 first, its green entering
// as G * k * w / 256 inside the green sum.
inline uint32_t GreyOver(uint32_t theDest, uint32_t theSrc, const Ovra::Color& theColor)
{
    const uint32_t a = ChA(theSrc) * theColor.mAlpha / 255;
    if (a == 0)
        return theDest;
    const uint32_t A = (255 - ChA(theDest)) * a / 255 + ChA(theDest);
    const uint32_t w = a * 255 / A;
    const uint32_t k = theColor.mRed;
    const uint32_t aRed = ChR(theSrc) * k / 256, aBlue = ChB(theSrc) * k / 256;
    return Argb(A, (ChR(theDest) * (256 - w) + aRed * w) / 256,
                (ChG(theDest) * (256 - w) + ChG(theSrc) * k * w / 256) / 256,
                ChB(theDest) * (256 - w) / 256 + aBlue * w / 256);
}

// Any other colour: blue Sb * w * Cb / 65536, green through (G << 8) * w * Cg / 65536,
// red through ((R << 16) * w / 256) * Cr / 256, each beside the destination's share.
inline uint32_t ColourOver(uint32_t theDest, uint32_t theSrc, const Ovra::Color& theColor)
{
    const uint32_t a = ChA(theSrc) * theColor.mAlpha / 255;
    if (a == 0)
        return theDest;
    const uint32_t A = (255 - ChA(theDest)) * a / 255 + ChA(theDest);
    const uint32_t w = a * 255 / A;
    return Argb(A, (ChR(theDest) * (256 - w) * 256 + ChR(theSrc) * w * theColor.mRed) / 65536,
                (ChG(theDest) * (256 - w) + ChG(theSrc) * w * theColor.mGreen / 256) / 256,
                ChB(theDest) * (256 - w) / 256 + ChB(theSrc) * w * theColor.mBlue / 65536);
}

// The run-length path onto an opaque image: copy, skip, or blend with w = a into alpha 255.
inline uint32_t OpaqueOver(uint32_t theDest, uint32_t theSrc)
{
    const uint32_t a = ChA(theSrc);
    if (a == 255)
        return theSrc;
    if (a == 0)
        return theDest;
    return Mix(theDest, theSrc, a, 255);
}

// One rotated sample by the integer formulas: taps P00, P10, P01, P11 at the 16.16
// position (u, v) with odd fractions, drawn with theColor in theMode onto theDest.
inline uint32_t RotatedSample(uint32_t theDest, const uint32_t theTaps[4], int64_t u, int64_t v,
                              const Ovra::Color& theColor, int theMode)
{
    const uint32_t fx = static_cast<uint32_t>(u & 0xFFFE) + 1, fy = static_cast<uint32_t>(v & 0xFFFE) + 1;
    const uint32_t aWeights[4] = {((65536 - fx) * (65536 - fy)) / 65536, ((65536 - fy) * fx) / 65536,
                                  ((65536 - fx) * fy) / 65536, (fx * fy) / 65536};
    const bool isWhite = theColor == Ovra::Color::White;
    uint32_t ak[4], A = 0;
    for (int k = 0; k < 4; k++)
    {
        ak[k] = ChA(theTaps[k]) * aWeights[k] / 65536;
        if (!isWhite && theMode == 0)
            ak[k] = ak[k] * theColor.mAlpha / 256;
        A += ak[k];
    }
    if (A == 0)
        return theDest;
    auto aSum = [&](uint32_t (*theChannel)(uint32_t))
    {
        uint32_t aTotal = 0;
        for (int k = 0; k < 4; k++)
            aTotal += theChannel(theTaps[k]) * ak[k];
        return aTotal;
    };
    const uint32_t aRed = aSum(ChR), aGreen = aSum(ChG), aBlue = aSum(ChB);
    if (theMode != 0)
    {
        if (isWhite)
            return Argb(ChA(theDest), std::min(255u, ChR(theDest) + aRed / 256),
                        std::min(255u, ChG(theDest) + aGreen / 256),
                        std::min(255u, ChB(theDest) + aBlue / 256));
        const uint32_t kr = theColor.mRed * theColor.mAlpha / 255,
                       kg = theColor.mGreen * theColor.mAlpha / 255,
                       kb = theColor.mBlue * theColor.mAlpha / 255;
        return Argb(ChA(theDest), std::min(255u, ChR(theDest) + aRed / 256 * kr / 256),
                    std::min(255u, ChG(theDest) + aGreen * kg / 65536),
                    std::min(255u, ChB(theDest) + aBlue * kb / 65536));
    }
    uint32_t Sr = aRed / 256, Sg = aGreen / 256, Sb = aBlue / 256;
    if (!isWhite)
    {
        Sr = aRed * (theColor.mRed + 1) / 65536;
        Sg = aGreen / 256 * (theColor.mGreen + 1) / 256;
        Sb = aBlue / 256 * (theColor.mBlue + 1) / 256;
    }
    if (A > 250)
        return Argb(255, Sr, Sg, Sb);
    const uint32_t Da = ChA(theDest), i = 256 - A, outA = 256 - i * (256 - Da) / 256;
    auto aChannel = [&](uint32_t theDestValue, uint32_t theSum)
    { return (i * (theDestValue * Da / 256) + 256 * theSum) / outA % 256; };
    return Argb(outA - 1, aChannel(ChR(theDest), Sr), aChannel(ChG(theDest), Sg), aChannel(ChB(theDest), Sb));
}

// Pixel classes of generated sprites.
enum PixelClass
{
    CLASS_TRANSPARENT,
    CLASS_OPAQUE,
    CLASS_PARTIAL
};

// A pool of at most theCount colours per class, so that a sprite drawn from it converts
// to a palette. Transparent entries carry colours too.
inline std::vector<uint32_t> ColourPool(std::mt19937& theRandom, PixelClass theClass, int theCount)
{
    std::uniform_int_distribution<uint32_t> aByte(0, 255), aPartial(1, 254);
    std::vector<uint32_t> aPool;
    for (int i = 0; i < theCount; i++)
    {
        const uint32_t anAlpha = theClass == CLASS_TRANSPARENT ? 0
                                 : theClass == CLASS_OPAQUE    ? 255
                                                               : aPartial(theRandom);
        aPool.push_back(Argb(anAlpha, aByte(theRandom), aByte(theRandom), aByte(theRandom)));
    }
    return aPool;
}

// theWidth x theHeight pixels in runs of one class: mostly short runs, some longer than
// 255 pixels when the row allows, at most 240 distinct colours.
inline std::vector<uint32_t> MakeSprite(uint32_t theSeed, int theWidth, int theHeight,
                                        int theLongRunPercent = 10)
{
    std::mt19937 aRandom(theSeed);
    const std::vector<uint32_t> aPools[3] = {ColourPool(aRandom, CLASS_TRANSPARENT, 40),
                                             ColourPool(aRandom, CLASS_OPAQUE, 100),
                                             ColourPool(aRandom, CLASS_PARTIAL, 100)};
    std::uniform_int_distribution<int> aClass(0, 2), aShort(1, 12), aLong(256, 300), aPercent(0, 99);
    std::vector<uint32_t> aBits;
    for (int y = 0; y < theHeight; y++)
    {
        int x = 0;
        while (x < theWidth)
        {
            const std::vector<uint32_t>& aPool = aPools[aClass(aRandom)];
            const int aLength = std::min(
                theWidth - x, aPercent(aRandom) < theLongRunPercent ? aLong(aRandom) : aShort(aRandom));
            std::uniform_int_distribution<size_t> anEntry(0, aPool.size() - 1);
            for (int i = 0; i < aLength; i++)
                aBits.push_back(aPool[anEntry(aRandom)]);
            x += aLength;
        }
    }
    return aBits;
}

// The same pixels in a palettised image.
inline std::unique_ptr<Ovra::MemoryImage> MakePalettised(int theWidth, int theHeight,
                                                         const std::vector<uint32_t>& theBits)
{
    auto anImage = MakeImage(theWidth, theHeight, theBits);
    EXPECT_TRUE(anImage->ConvertToPalette());
    return anImage;
}

// Random pixels whose alpha is theAlpha, or random when theAlpha is negative.
inline std::vector<uint32_t> RandomPixels(uint32_t theSeed, size_t theCount, int theAlpha)
{
    std::mt19937 aRandom(theSeed);
    std::uniform_int_distribution<uint32_t> aWord;
    std::vector<uint32_t> aBits(theCount);
    for (uint32_t& aPixel : aBits)
    {
        aPixel = aWord(aRandom);
        if (theAlpha >= 0)
            aPixel = (aPixel & 0xFFFFFF) | (static_cast<uint32_t>(theAlpha) << 24);
    }
    return aBits;
}
} // namespace ovratest
