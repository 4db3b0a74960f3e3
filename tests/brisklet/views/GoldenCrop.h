// A crop of a 32-bit software screen compared with a checked-in picture: a mismatch names the
// first differing pixel and writes both pictures; OVRA_UPDATE_GOLDEN=1 rewrites the picture.
#pragma once

#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/media/ImageLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ovratest
{
// Copies the pixels in the order given into the image's bit buffer and writes a PNG. theWidth x
// theHeight is meant to equal thePixels.size(), and the return value is ImageLib's success flag.
inline bool WriteGoldenCrop(const std::string& thePath, const std::vector<uint32_t>& thePixels, int theWidth,
                            int theHeight)
{
    ImageLib::Image anImage;
    anImage.mWidth = theWidth;
    anImage.mHeight = theHeight;
    anImage.mBits = new uint32_t[thePixels.size()];
    std::copy(thePixels.begin(), thePixels.end(), anImage.mBits);
    return ImageLib::WritePNGImage(thePath, &anImage);
}

// An opaque black 800 x 600 screen.
inline std::unique_ptr<Ovra::MemoryImage> BlackScreen()
{
    auto aScreen = std::make_unique<Ovra::MemoryImage>();
    aScreen->Create(800, 600);
    // 0xFF000000 is opaque black. MarkBitsChanged follows because the bits were written directly
    // rather than through drawing calls.
    std::fill(aScreen->GetBits(), aScreen->GetBits() + 800 * 600, 0xFF000000u);
    aScreen->MarkBitsChanged();
    return aScreen;
}

// Reads the crop row by row, and the rectangle must lie inside the screen. Every pixel is made
// opaque, so alpha never causes a mismatch.
inline ::testing::AssertionResult MatchesGoldenCrop(Ovra::MemoryImage& theScreen, int theX, int theY,
                                                    int theWidth, int theHeight, const std::string& theName)
{
    std::vector<uint32_t> aCrop;
    const uint32_t* aBits = theScreen.GetBits();
    for (int y = theY; y < theY + theHeight; ++y)
        for (int x = theX; x < theX + theWidth; ++x)
            aCrop.push_back(aBits[y * theScreen.mWidth + x] | 0xFF000000u);
    const std::string aGolden = std::string(OVRA_TEST_FIXTURES) + "/views/" + theName + ".png";
    // With OVRA_UPDATE_GOLDEN set, the crop is written first and then read back, so the comparison
    // that follows passes unless the write failed.
    if (std::getenv("OVRA_UPDATE_GOLDEN") != nullptr && !WriteGoldenCrop(aGolden, aCrop, theWidth, theHeight))
        return ::testing::AssertionFailure() << "cannot write " << aGolden;
    std::unique_ptr<ImageLib::Image> anExpected(ImageLib::GetPNGImage(aGolden));
    // A missing picture, or one whose size differs from the crop, fails before any pixel is
    // compared.
    if (anExpected == nullptr || anExpected->mWidth != theWidth || anExpected->mHeight != theHeight)
        return ::testing::AssertionFailure()
               << aGolden << " missing or of another size (OVRA_UPDATE_GOLDEN=1 writes it)";
    // Stops at the first differing pixel and writes both the crop and the expected picture to
    // gtest's temporary directory.
    for (int i = 0; i < theWidth * theHeight; ++i)
    {
        if (anExpected->mBits[i] == aCrop[i])
            continue;
        const std::string aDir = ::testing::TempDir();
        const std::string aGot = aDir + theName + "-got.png";
        const std::string aWanted = aDir + theName + "-expected.png";
        WriteGoldenCrop(aGot, aCrop, theWidth, theHeight);
        WriteGoldenCrop(aWanted,
                        std::vector<uint32_t>(anExpected->mBits, anExpected->mBits + theWidth * theHeight),
                        theWidth, theHeight);
        std::ostringstream aText;
        // The index is turned back into screen coordinates. For a crop at (5, 5) that is 10 wide,
        // index 23 is reported as (8, 7).
        aText << "first difference at (" << theX + i % theWidth << ", " << theY + i / theWidth << "): got "
              << std::hex << aCrop[i] << ", expected " << anExpected->mBits[i] << "; written: " << aGot
              << " and " << aWanted;
        return ::testing::AssertionFailure() << aText.str();
    }
    return ::testing::AssertionSuccess();
}
} // namespace ovratest
