// Finding the sample data's pictures in a shot of the X screen by their pixels: each shop-floor
// picture a player clicks is filled with one colour of its own around a dark label (the menus'
// and the shelf's 32 x 32 discs and tiles, the beds' mats). A picture is found as the connected
// patches of pixels near its colour that together have the size its fill has (a wide label
// cuts a disc's fill in two).
#pragma once

#include "tests/support/XScreen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace ovratest
{
namespace pictures
{
// Per channel: a 16-bit frame shows a colour a few steps off.
constexpr int COLOUR_TOLERANCE = 10;
// The menus' and the shelf's pictures; a disc's or a framed tile's fill is a little smaller.
constexpr int ICON_SIZE = 32;
constexpr int ICON_FILL_MIN = 24;
// The fill less its label: under half of the 32 x 32 square, well over the rim's bits.
constexpr int ICON_FILL_PIXELS = 250;
// Smaller bits of a colour are no part of an icon's fill.
constexpr int ICON_PIECE_PIXELS = 20;
// A bed's mat is far larger than an icon.
constexpr int MAT_MIN = 40;

// Pet kinds 1..4 (dog, fish, bird, wild): the species buttons' fill.
constexpr uint32_t KIND_COLOURS[4] = {0xC08040, 0x3080D0, 0xD0C030, 0x50A040};
// Breeds 1..4 shade their kind's colour: the animal cards' and the pets' fill.
constexpr double BREED_SHADES[4] = {0.7, 0.9, 1.1, 1.3};
// Supply kinds 1..6 (food, loo, toy, cure, meds, wash): the supply icons' fill.
constexpr uint32_t SUPPLY_COLOURS[6] = {0xD07030, 0x8060A0, 0xE0B020, 0xD04040, 0x40A0A0, 0x4080E0};
// A bed's mat inside its rim.
constexpr uint32_t MAT_COLOUR = 0xD0A070;
// A disabled species button is drawn tinted with this grey.
constexpr int DISABLED_GREY = 102;

inline uint32_t Scaled(uint32_t theColour, double theFactor)
{
    uint32_t aColour = 0;
    for (int aShift : {0, 8, 16})
        aColour |=
            static_cast<uint32_t>(std::min(255, static_cast<int>(((theColour >> aShift) & 0xFF) * theFactor)))
            << aShift;
    return aColour;
}

inline uint32_t BreedColour(int theKind, int theBreed)
{
    return Scaled(KIND_COLOURS[theKind - 1], BREED_SHADES[theBreed - 1]);
}

inline uint32_t DisabledKindColour(int theKind)
{
    return Scaled(KIND_COLOURS[theKind - 1], DISABLED_GREY / 255.0);
}

inline bool IsNear(uint32_t thePixel, uint32_t theColour)
{
    for (int aShift : {0, 8, 16})
        if (std::abs(static_cast<int>((thePixel >> aShift) & 0xFF) -
                     static_cast<int>((theColour >> aShift) & 0xFF)) > COLOUR_TOLERANCE)
            return false;
    return true;
}

// A connected patch of one colour: its bounds (edges included) and its size.
struct Patch
{
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;
    int mPixels = 0;

    int Width() const { return mRight - mLeft + 1; }
    int Height() const { return mBottom - mTop + 1; }
    // The middle pixel; of an even size, the one right of and below the middle.
    int MiddleX() const { return (mLeft + mRight + 1) / 2; }
    int MiddleY() const { return (mTop + mBottom + 1) / 2; }
};

// The patches of pixels near theColour, joined through their four neighbours.
inline std::vector<Patch> FindPatches(const ScreenShot& theShot, uint32_t theColour)
{
    std::vector<Patch> aPatches;
    const int w = theShot.mWidth;
    const int h = theShot.mHeight;
    std::vector<uint8_t> aSeen(static_cast<size_t>(w) * h, 0);
    std::vector<int> aStack;
    for (int aStart = 0; aStart < w * h; ++aStart)
    {
        if (aSeen[aStart] || !IsNear(theShot.mPixels[aStart], theColour))
            continue;
        Patch aPatch{aStart % w, aStart / w, aStart % w, aStart / w, 0};
        aSeen[aStart] = 1;
        aStack.assign(1, aStart);
        while (!aStack.empty())
        {
            const int i = aStack.back();
            aStack.pop_back();
            const int x = i % w;
            const int y = i / w;
            ++aPatch.mPixels;
            aPatch.mLeft = std::min(aPatch.mLeft, x);
            aPatch.mRight = std::max(aPatch.mRight, x);
            aPatch.mTop = std::min(aPatch.mTop, y);
            aPatch.mBottom = std::max(aPatch.mBottom, y);
            const int aNeighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : aNeighbours)
            {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h)
                    continue;
                const int j = n[1] * w + n[0];
                if (!aSeen[j] && IsNear(theShot.mPixels[j], theColour))
                {
                    aSeen[j] = 1;
                    aStack.push_back(j);
                }
            }
        }
        aPatches.push_back(aPatch);
    }
    return aPatches;
}

// How many pixels of theShot inside thePatch's bounds are near theColour.
inline int CountNear(const ScreenShot& theShot, const Patch& thePatch, uint32_t theColour)
{
    int aCount = 0;
    for (int y = thePatch.mTop; y <= thePatch.mBottom; ++y)
        for (int x = thePatch.mLeft; x <= thePatch.mRight; ++x)
            aCount += IsNear(theShot.At(x, y), theColour) ? 1 : 0;
    return aCount;
}

inline bool IsIconFill(const Patch& thePatch)
{
    return thePatch.Width() >= ICON_FILL_MIN && thePatch.Width() <= ICON_SIZE &&
           thePatch.Height() >= ICON_FILL_MIN && thePatch.Height() <= ICON_SIZE &&
           thePatch.mPixels >= ICON_FILL_PIXELS;
}

// The patches of theColour joined where together they fit in an icon.
inline std::vector<Patch> JoinIconPieces(const std::vector<Patch>& thePatches)
{
    std::vector<Patch> aJoined;
    for (const Patch& aPiece : thePatches)
    {
        if (aPiece.mPixels < ICON_PIECE_PIXELS || aPiece.Width() > ICON_SIZE || aPiece.Height() > ICON_SIZE)
            continue;
        bool isJoined = false;
        for (Patch& anIcon : aJoined)
        {
            Patch aBoth{std::min(anIcon.mLeft, aPiece.mLeft), std::min(anIcon.mTop, aPiece.mTop),
                        std::max(anIcon.mRight, aPiece.mRight), std::max(anIcon.mBottom, aPiece.mBottom),
                        anIcon.mPixels + aPiece.mPixels};
            if (aBoth.Width() <= ICON_SIZE && aBoth.Height() <= ICON_SIZE)
            {
                anIcon = aBoth;
                isJoined = true;
                break;
            }
        }
        if (!isJoined)
            aJoined.push_back(aPiece);
    }
    return aJoined;
}

// The icons filled with theColour in theShot; with theBefore, only those it did not show yet
// (less than half of their pixels had the colour there).
inline std::vector<Patch> FindIcons(const ScreenShot& theShot, uint32_t theColour,
                                    const ScreenShot* theBefore = nullptr)
{
    std::vector<Patch> anIcons;
    for (const Patch& anIcon : JoinIconPieces(FindPatches(theShot, theColour)))
        if (IsIconFill(anIcon) &&
            (theBefore == nullptr || 2 * CountNear(*theBefore, anIcon, theColour) < anIcon.mPixels))
            anIcons.push_back(anIcon);
    return anIcons;
}

// The beds' mats in theShot, top row first, left first within a row.
inline std::vector<Patch> FindMats(const ScreenShot& theShot)
{
    std::vector<Patch> aMats;
    for (const Patch& aPatch : FindPatches(theShot, MAT_COLOUR))
        if (aPatch.Width() >= MAT_MIN && aPatch.Height() >= MAT_MIN / 2 &&
            2 * aPatch.mPixels >= aPatch.Width() * aPatch.Height())
            aMats.push_back(aPatch);
    std::sort(aMats.begin(), aMats.end(),
              [](const Patch& a, const Patch& b)
              { return a.mTop != b.mTop ? a.mTop < b.mTop : a.mLeft < b.mLeft; });
    return aMats;
}
} // namespace pictures
} // namespace ovratest
