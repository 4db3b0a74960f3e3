// Finds where a picture was drawn on a captured screen by its own pixels: every top-left corner
// at which nearly all of its opaque pixels show, the best of any overlapping matches kept.
// Drawing that tints, stretches or blends the picture is not found; a few covered pixels (a
// cursor, a figure passing over it) are allowed for.
#pragma once

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Rect.h"
#include "ovraappframework/media/ImageLib.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace ovratest
{
struct ScreenCapture
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mPixels; // 0x00RRGGBB

    void Take(Ovra::DDImage* theScreen)
    {
        mWidth = theScreen->GetWidth();
        mHeight = theScreen->GetHeight();
        const uint32_t* aBits = theScreen->GetBits();
        mPixels.assign(aBits, aBits + mWidth * mHeight);
        for (uint32_t& aPixel : mPixels)
            aPixel &= 0xFFFFFF;
    }
    bool Empty() const { return mPixels.empty(); }
    // For a look at what a failing test saw.
    bool WritePng(const std::string& thePath) const
    {
        ImageLib::Image anImage;
        anImage.mWidth = mWidth;
        anImage.mHeight = mHeight;
        anImage.mBits = new uint32_t[mPixels.size()];
        for (size_t i = 0; i < mPixels.size(); ++i)
            anImage.mBits[i] = mPixels[i] | 0xFF000000u;
        return ImageLib::WritePNGImage(thePath, &anImage);
    }
};

struct FoundPicture
{
    Ovra::TRectangle<int> mRect;
    double mShare = 0; // of the opaque pixels that show
    int mCel = 0;
    bool mMirrored = false;
};

namespace screenpictures
{
// The screen may keep fewer bits per channel than the picture.
inline bool Near(uint32_t a, uint32_t b)
{
    for (int aShift = 0; aShift < 24; aShift += 8)
        if (std::abs(static_cast<int>((a >> aShift) & 0xFF) - static_cast<int>((b >> aShift) & 0xFF)) > 12)
            return false;
    return true;
}

struct Dot
{
    int mX, mY;
    uint32_t mRgb;
};
} // namespace screenpictures

// Where theImage's cels (all when theCel is -1), plain and, when asked, mirrored, show in
// theArea of the screen, best first. A picture drawn stretched is sought at its drawn size
// (theDrawnWidth, theDrawnHeight), its pixels sampled as the nearest ones.
inline std::vector<FoundPicture> FindPicture(const ScreenCapture& theScreen, Ovra::Image* theImage,
                                             const Ovra::TRectangle<int>& theArea, int theCel = -1,
                                             bool theMirroredToo = false, int theDrawnWidth = 0,
                                             int theDrawnHeight = 0, double theShare = 0.85)
{
    using namespace screenpictures;
    std::vector<FoundPicture> aFound;
    auto* anImage = dynamic_cast<Ovra::DDImage*>(theImage);
    if (anImage == nullptr || theScreen.Empty())
        return aFound;
    const uint32_t* aBits = anImage->GetBits();
    if (aBits == nullptr)
        return aFound;
    const int aCels = std::max(1, theImage->mNumCols) * std::max(1, theImage->mNumRows);
    for (int aCel = 0; aCel < aCels; ++aCel)
    {
        if (theCel >= 0 && aCel != theCel)
            continue;
        const Ovra::TRectangle<int> aSrc = theImage->GetCelRect(aCel);
        for (bool aMirrored : {false, true})
        {
            if (aMirrored && !theMirroredToo)
                continue;
            const int aWidth = theDrawnWidth > 0 ? theDrawnWidth : aSrc.mWidth;
            const int aHeight = theDrawnHeight > 0 ? theDrawnHeight : aSrc.mHeight;
            std::vector<Dot> aDots;
            for (int y = 0; y < aHeight; ++y)
                for (int x = 0; x < aWidth; ++x)
                {
                    const int aSrcX = aSrc.mX + x * aSrc.mWidth / aWidth;
                    const int aSrcY = aSrc.mY + y * aSrc.mHeight / aHeight;
                    const uint32_t aPixel = aBits[aSrcY * anImage->GetWidth() + aSrcX];
                    if ((aPixel >> 24) == 0xFF)
                        aDots.push_back({aMirrored ? aWidth - 1 - x : x, y, aPixel & 0xFFFFFF});
                }
            if (aDots.empty())
                continue;
            // A spread sample of the dots first: most places are told apart by a few of them.
            std::vector<Dot> aSample;
            const size_t aStride = std::max<size_t>(1, aDots.size() / 96);
            for (size_t i = 0; i < aDots.size(); i += aStride)
                aSample.push_back(aDots[i]);
            const int aSampleAllowed = static_cast<int>(aSample.size() * (1.0 - theShare)) + 2;
            const int anAllowed = static_cast<int>(aDots.size() * (1.0 - theShare));
            // A picture may run a little past the screen's edges; its dots out there count as misses.
            const int aLeft = std::max(-aWidth / 10, theArea.mX);
            const int aTop = std::max(-aHeight / 10, theArea.mY);
            const int aRight = std::min(theScreen.mWidth + aWidth / 10, theArea.mX + theArea.mWidth) - aWidth;
            const int aBottom = std::min(theScreen.mHeight + aHeight / 10, theArea.mY + theArea.mHeight) - aHeight;
            auto aMissesAt = [&](const std::vector<Dot>& theDots, int x, int y, int theAllowed)
            {
                int aMisses = 0;
                for (const Dot& d : theDots)
                {
                    const int aX = x + d.mX;
                    const int aY = y + d.mY;
                    const bool aShown = aX >= 0 && aY >= 0 && aX < theScreen.mWidth && aY < theScreen.mHeight &&
                                        Near(theScreen.mPixels[aY * theScreen.mWidth + aX], d.mRgb);
                    if (!aShown && ++aMisses > theAllowed)
                        break;
                }
                return aMisses;
            };
            for (int y = aTop; y <= aBottom; ++y)
                for (int x = aLeft; x <= aRight; ++x)
                {
                    if (aMissesAt(aSample, x, y, aSampleAllowed) > aSampleAllowed)
                        continue;
                    const int aMisses = aMissesAt(aDots, x, y, anAllowed);
                    if (aMisses <= anAllowed)
                        aFound.push_back({Ovra::TRectangle<int>(x, y, aWidth, aHeight),
                                          1.0 - static_cast<double>(aMisses) / aDots.size(), aCel, aMirrored});
                }
        }
    }
    // A picture also nearly matches a pixel or two beside itself: of overlapping matches the best
    // stands for them all.
    std::stable_sort(aFound.begin(), aFound.end(),
                     [](const FoundPicture& a, const FoundPicture& b) { return a.mShare > b.mShare; });
    std::vector<FoundPicture> aKept;
    for (const FoundPicture& aMatch : aFound)
    {
        bool aCovered = false;
        for (const FoundPicture& aBetter : aKept)
        {
            const Ovra::TRectangle<int> aCommon = aBetter.mRect.Intersection(aMatch.mRect);
            aCovered = aCovered || aCommon.mWidth * aCommon.mHeight * 2 > aMatch.mRect.mWidth * aMatch.mRect.mHeight;
        }
        if (!aCovered)
            aKept.push_back(aMatch);
    }
    return aKept;
}
} // namespace ovratest
