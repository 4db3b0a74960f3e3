// Small software images made inside a test, and ways to look at their pixels.
#pragma once

#include "ovraappframework/graphics/MemoryImage.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace ovratest
{
// An image of theWidth x theHeight pixels of one value, registered with no host.
inline std::unique_ptr<Ovra::MemoryImage> MakeImage(int theWidth, int theHeight, uint32_t theFill = 0)
{
    auto anImage = std::make_unique<Ovra::MemoryImage>(nullptr);
    std::vector<uint32_t> aBits(static_cast<size_t>(theWidth) * theHeight, theFill);
    anImage->SetBits(aBits.data(), theWidth, theHeight, true);
    return anImage;
}

inline std::unique_ptr<Ovra::MemoryImage> MakeImage(int theWidth, int theHeight, const std::vector<uint32_t>& theBits)
{
    auto anImage = std::make_unique<Ovra::MemoryImage>(nullptr);
    std::vector<uint32_t> aBits(theBits);
    anImage->SetBits(aBits.data(), theWidth, theHeight, true);
    return anImage;
}

inline uint32_t PixelAt(Ovra::MemoryImage& theImage, int theX, int theY)
{
    return theImage.GetBits()[theY * theImage.mWidth + theX];
}

inline std::vector<uint32_t> PixelsOf(Ovra::MemoryImage& theImage)
{
    const uint32_t* aBits = theImage.GetBits();
    return std::vector<uint32_t>(aBits, aBits + theImage.mWidth * theImage.mHeight);
}

// The (x, y) of every pixel that differs from theBackground.
inline std::set<std::pair<int, int>> PixelsNot(Ovra::MemoryImage& theImage, uint32_t theBackground)
{
    std::set<std::pair<int, int>> aSet;
    for (int y = 0; y < theImage.mHeight; y++)
        for (int x = 0; x < theImage.mWidth; x++)
            if (PixelAt(theImage, x, y) != theBackground)
                aSet.insert({x, y});
    return aSet;
}

inline std::set<std::pair<int, int>> RectPixels(int theX, int theY, int theWidth, int theHeight)
{
    std::set<std::pair<int, int>> aSet;
    for (int y = theY; y < theY + theHeight; y++)
        for (int x = theX; x < theX + theWidth; x++)
            aSet.insert({x, y});
    return aSet;
}
} // namespace ovratest
