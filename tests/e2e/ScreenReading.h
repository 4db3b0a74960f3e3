// Reading the game's screen as a person does: words in the sample data's one 5 x 7 glyph set
// (its pictures' labels and its image fonts both draw it, at any whole scale, six glyph columns a
// character), and how a picture on screen looks (its colour and contrast).
#pragma once

#include "tests/e2e/FramedGame.h"

#include "ovraappframework/media/ImageLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ovratest
{
// A copy of the screen's pixels, 0xRRGGBB.
struct FrameCopy
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mPixels;

    explicit FrameCopy(FramedGame& theGame)
    {
        Ovra::DDImage* aScreen = theGame.mDDInterface->GetScreenImage();
        mWidth = aScreen->GetWidth();
        mHeight = aScreen->GetHeight();
        const uint32_t* aBits = aScreen->GetBits();
        mPixels.reserve(static_cast<size_t>(mWidth) * mHeight);
        for (int i = 0; i < mWidth * mHeight; ++i)
            mPixels.push_back(aBits[i] & 0xFFFFFF);
    }

    uint32_t At(int x, int y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }

    // The screen keeps fewer bits per channel than the colours drawn.
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int aShift = 0; aShift < 24; aShift += 8)
            if (std::abs(static_cast<int>((a >> aShift) & 0xFF) - static_cast<int>((b >> aShift) & 0xFF)) >
                16)
                return false;
        return true;
    }

    // Kept for a look at it: written only when OVRA_KEEP_SCREENS names a folder.
    void Keep(const std::string& theName) const
    {
        const char* aDir = std::getenv("OVRA_KEEP_SCREENS");
        if (aDir == nullptr)
            return;
        ImageLib::Image anImage;
        anImage.mWidth = mWidth;
        anImage.mHeight = mHeight;
        anImage.mBits = new uint32_t[mPixels.size()];
        for (size_t i = 0; i < mPixels.size(); ++i)
            anImage.mBits[i] = mPixels[i] | 0xFF000000u;
        ImageLib::WritePNGImage(std::string(aDir) + "/" + theName + ".png", &anImage);
    }
};

struct Box
{
    int mX, mY, mWidth, mHeight;
};

struct FoundText
{
    int mX, mY, mScale;
    size_t mLength;
    int Right() const { return mX + static_cast<int>(mLength * 6 - 1) * mScale; }
    int Bottom() const { return mY + 7 * mScale; }
};

// Finds words drawn in the sample data's glyph set, whatever their scale and colour.
class ScreenText
{
public:
    // The glyphs from the default font's strip, which draws them at scale 2 in 12-pixel cells.
    ScreenText()
    {
        std::unique_ptr<ImageLib::Image> aStrip(
            ImageLib::GetPNGImage(std::string(OVRA_SAMPLE_DATA) + "/fonts/default.png"));
        if (aStrip == nullptr || aStrip->mWidth != 95 * 12)
        {
            ADD_FAILURE() << "the default font's strip is missing or not 95 cells of 12 pixels";
            return;
        }
        for (int aChar = 0; aChar < 95; ++aChar)
            for (int aCol = 0; aCol < 5; ++aCol)
                for (int aRow = 0; aRow < 7; ++aRow)
                    mGlyphs[aChar][aCol][aRow] =
                        (aStrip->mBits[aRow * 2 * aStrip->mWidth + aChar * 12 + aCol * 2] >> 24) != 0;
    }

    // Every place theText shows at scales 1 to theMaxScale inside theArea: each glyph's set
    // cells one colour, its clear cells another.
    std::vector<FoundText> Find(const FrameCopy& theShot, const std::string& theText, Box theArea,
                                int theMaxScale = 10) const
    {
        const std::vector<Cell> aCells = Cells(theText);
        std::vector<FoundText> aFound;
        const int aColumns = static_cast<int>(theText.size()) * 6 - 1;
        for (int s = 1; s <= theMaxScale; ++s)
            for (int y = theArea.mY; y + 7 * s <= theArea.mY + theArea.mHeight; ++y)
                for (int x = theArea.mX; x + aColumns * s <= theArea.mX + theArea.mWidth; ++x)
                    if (Matches(theShot, aCells, x, y, s))
                        aFound.push_back({x, y, s, theText.size()});
        return aFound;
    }

    std::vector<FoundText> Find(const FrameCopy& theShot, const std::string& theText) const
    {
        return Find(theShot, theText, {0, 0, theShot.mWidth, theShot.mHeight});
    }

private:
    struct Cell
    {
        int mColumn, mRow; // from the text's top left, in glyph cells
        bool mSet;
    };

    bool mGlyphs[95][5][7] = {};

    // The text's cells, set and clear in turn while both last: a place that is not the text is
    // mostly told after a few.
    std::vector<Cell> Cells(const std::string& theText) const
    {
        std::vector<Cell> aSet, aClear;
        for (size_t i = 0; i < theText.size(); ++i)
            for (int aCol = 0; aCol < 5; ++aCol)
                for (int aRow = 0; aRow < 7; ++aRow)
                {
                    const int anIndex = static_cast<unsigned char>(theText[i]) - 32;
                    const bool isSet = anIndex >= 0 && anIndex < 95 && mGlyphs[anIndex][aCol][aRow];
                    (isSet ? aSet : aClear).push_back({static_cast<int>(i) * 6 + aCol, aRow, isSet});
                }
        std::vector<Cell> aCells;
        for (size_t i = 0; i < std::max(aSet.size(), aClear.size()); ++i)
        {
            if (i < aSet.size())
                aCells.push_back(aSet[i]);
            if (i < aClear.size())
                aCells.push_back(aClear[i]);
        }
        return aCells;
    }

    // Every set cell (its middle and two corners) the first one's colour, no clear cell's middle.
    static bool Matches(const FrameCopy& theShot, const std::vector<Cell>& theCells, int x, int y, int s)
    {
        if (theCells.empty() || !theCells.front().mSet)
            return false;
        const uint32_t anInk =
            theShot.At(x + theCells.front().mColumn * s + s / 2, y + theCells.front().mRow * s + s / 2);
        for (const Cell& aCell : theCells)
        {
            const int aLeft = x + aCell.mColumn * s;
            const int aTop = y + aCell.mRow * s;
            const bool isInk = FrameCopy::Near(anInk, theShot.At(aLeft + s / 2, aTop + s / 2));
            if (isInk != aCell.mSet)
                return false;
            // The corners too: a larger scale's cell is not one of a smaller one.
            if (aCell.mSet && (!FrameCopy::Near(anInk, theShot.At(aLeft, aTop)) ||
                               !FrameCopy::Near(anInk, theShot.At(aLeft + s - 1, aTop + s - 1))))
                return false;
        }
        return true;
    }
};

// How a picture on screen looks: how far its pixels are from grey, and the spread of their
// brightness.
struct Look
{
    int mColourfulness = 0; // the largest channel spread of any pixel
    int mContrast = 0;      // brightest minus darkest, in luma 0..255
    // The share of pixels within reach of the commonest colour, 0..1.
    double mOneColour = 0;

    Look(const FrameCopy& theShot, Box theBox)
    {
        int aDarkest = 255;
        int aBrightest = 0;
        std::vector<uint32_t> aPixels;
        for (int y = theBox.mY; y < theBox.mY + theBox.mHeight; ++y)
            for (int x = theBox.mX; x < theBox.mX + theBox.mWidth; ++x)
            {
                const uint32_t p = theShot.At(x, y);
                aPixels.push_back(p);
                const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                mColourfulness = std::max(mColourfulness, std::max({r, g, b}) - std::min({r, g, b}));
                const int aLuma = (r * 30 + g * 59 + b * 11) / 100;
                aDarkest = std::min(aDarkest, aLuma);
                aBrightest = std::max(aBrightest, aLuma);
            }
        mContrast = aBrightest - aDarkest;
        std::vector<uint32_t> aSorted = aPixels;
        std::sort(aSorted.begin(), aSorted.end());
        uint32_t aCommonest = 0;
        size_t aBest = 0;
        for (size_t i = 0; i < aSorted.size();)
        {
            size_t j = i;
            while (j < aSorted.size() && aSorted[j] == aSorted[i])
                ++j;
            if (j - i > aBest)
            {
                aBest = j - i;
                aCommonest = aSorted[i];
            }
            i = j;
        }
        const auto aNear = std::count_if(aPixels.begin(), aPixels.end(),
                                         [&](uint32_t p) { return FrameCopy::Near(p, aCommonest); });
        mOneColour = aPixels.empty() ? 0 : static_cast<double>(aNear) / aPixels.size();
    }
};

// A disabled button as a person tells it from the enabled one: grey, and faded to half or less
// of the enabled look's contrast.
inline ::testing::AssertionResult LooksDisabledBeside(const Look& theDisabled, const Look& theEnabled)
{
    if (theDisabled.mColourfulness > 24)
        return ::testing::AssertionFailure()
               << "the disabled look is coloured: channel spread " << theDisabled.mColourfulness;
    if (theDisabled.mContrast * 2 > theEnabled.mContrast)
        return ::testing::AssertionFailure() << "the disabled look's contrast " << theDisabled.mContrast
                                             << " is over half the enabled look's " << theEnabled.mContrast;
    return ::testing::AssertionSuccess();
}
} // namespace ovratest
