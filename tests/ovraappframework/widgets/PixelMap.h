// Compares an image with a picture drawn in letters, one letter per pixel.
#pragma once

#include "tests/ovraappframework/graphics/ImageTestUtil.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ovratest
{
// theRows[y][x] names, through theKey, the pixel at (theX + x, theY + y); the first pixel
// that differs is reported.
inline void ExpectPixelMap(Ovra::MemoryImage& theImage, const std::vector<std::string>& theRows,
                           const std::map<char, uint32_t>& theKey, int theX = 0, int theY = 0)
{
    for (int y = 0; y < static_cast<int>(theRows.size()); y++)
        for (int x = 0; x < static_cast<int>(theRows[y].size()); x++)
        {
            const uint32_t anExpected = theKey.at(theRows[y][x]);
            const uint32_t anActual = PixelAt(theImage, theX + x, theY + y);
            if (anActual != anExpected)
            {
                ADD_FAILURE() << "pixel (" << theX + x << ", " << theY + y << ") is " << std::hex << anActual
                              << ", expected " << anExpected << " ('" << theRows[y][x] << "')";
                return;
            }
        }
}
} // namespace ovratest
