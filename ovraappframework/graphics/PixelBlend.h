// Per-pixel arithmetic shared by the software image's primitives. Pixels are 0xAARRGGBB,
// not premultiplied; weights run 0-255 and every division truncates.
#pragma once

#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/graphics/Color.h"

#include <algorithm>
#include <cstdint>

namespace Ovra
{
// Channels outside 0-255 are a caller's fault, reported and then clamped so that no
// table or packed word is overrun.
inline Color CheckedColor(const Color& theColor)
{
    OVRA_ASSERT_TEXT((theColor.mRed >= 0) && (theColor.mRed <= 255),
                     "(theColor.mRed >= 0) && (theColor.mRed <= 255)");
    OVRA_ASSERT_TEXT((theColor.mGreen >= 0) && (theColor.mGreen <= 255),
                     "(theColor.mGreen >= 0) && (theColor.mGreen <= 255)");
    OVRA_ASSERT_TEXT((theColor.mBlue >= 0) && (theColor.mBlue <= 255),
                     "(theColor.mBlue >= 0) && (theColor.mBlue <= 255)");
    OVRA_ASSERT_TEXT((theColor.mAlpha >= 0) && (theColor.mAlpha <= 255),
                     "(theColor.mAlpha >= 0) && (theColor.mAlpha <= 255)");
    return Color(std::clamp(theColor.mRed, 0, 255), std::clamp(theColor.mGreen, 0, 255),
                 std::clamp(theColor.mBlue, 0, 255), std::clamp(theColor.mAlpha, 0, 255));
}

// The same clamp without the report, for entries whose channels are not asserted.
inline Color ClampedColor(const Color& theColor)
{
    return Color(std::clamp(theColor.mRed, 0, 255), std::clamp(theColor.mGreen, 0, 255),
                 std::clamp(theColor.mBlue, 0, 255), std::clamp(theColor.mAlpha, 0, 255));
}

inline uint32_t PackPixel(int theAlpha, int theRed, int theGreen, int theBlue)
{
    return (static_cast<uint32_t>(theAlpha) << 24) | (static_cast<uint32_t>(theRed) << 16) |
           (static_cast<uint32_t>(theGreen) << 8) | static_cast<uint32_t>(theBlue);
}

// The colour drawn "over" the pixel with weight theWeight: the result's alpha is the
// usual over alpha, so drawing onto a transparent image builds correct alpha.
inline uint32_t AlphaOverBlend(uint32_t theDest, const Color& theColor, int theWeight)
{
    const int aDestAlpha = static_cast<int>(theDest >> 24);
    const int anAlpha = (255 - aDestAlpha) * theWeight / 255 + aDestAlpha;
    if (anAlpha == 0)
        return theDest;
    const int aMix = theWeight * 255 / anAlpha;
    auto aChannel = [aMix](int theColorValue, uint32_t theDestValue)
    { return (theColorValue * aMix + static_cast<int>(theDestValue & 0xFF) * (256 - aMix)) / 256; };
    return PackPixel(anAlpha, aChannel(theColor.mRed, theDest >> 16), aChannel(theColor.mGreen, theDest >> 8),
                     aChannel(theColor.mBlue, theDest));
}

// The over alpha of a weight theAlpha onto a destination alpha: (255 - Da) * a / 255 + Da.
inline uint32_t OverAlpha(uint32_t theAlpha, uint32_t theDestAlpha)
{
    return (255 - theDestAlpha) * theAlpha / 255 + theDestAlpha;
}

// The blit form of the over blend with weight theWeight (0-256): red and green come out
// as (Dc * (256 - w) + Sc * w) / 256, blue as Db * (256 - w) / 256 + Sb * w / 256. The
// alpha bits are 0, for the caller to fill.
inline uint32_t BlitArithmetic(uint32_t theDest, uint32_t theSrc, uint32_t theWeight)
{
    const uint32_t anInverse = 256 - theWeight;
    const uint32_t aPair =
        ((((theDest & 0xFF00FF) * anInverse) >> 8) + (((theSrc & 0xFF00FF) * theWeight) >> 8)) & 0xFF00FF;
    const uint32_t aGreen =
        ((((theDest & 0xFF00) * anInverse) >> 8) + (((theSrc & 0xFF00) * theWeight) >> 8)) & 0xFF00;
    return aPair | aGreen;
}

// A white source pixel over a destination pixel: alpha 0 leaves it; otherwise the over
// alpha A and the weight a * 255 / A.
inline uint32_t WhiteOverPixel(uint32_t theDest, uint32_t theSrc)
{
    const uint32_t anAlpha = theSrc >> 24;
    if (anAlpha == 0)
        return theDest;
    const uint32_t aResultAlpha = OverAlpha(anAlpha, theDest >> 24);
    return (aResultAlpha << 24) | BlitArithmetic(theDest, theSrc, anAlpha * 255 / aResultAlpha);
}

// The source's weight a = Sa * Ca / 255 over the destination: its alpha A and weight w.
struct OverWeights
{
    uint32_t mAlpha;
    uint32_t mWeight;
};

inline OverWeights TintedOver(uint32_t theDest, uint32_t theSrc, uint32_t theColorAlpha)
{
    const uint32_t anAlpha = (theSrc >> 24) * theColorAlpha / 255;
    if (anAlpha == 0)
        return {0, 0};
    const uint32_t aResultAlpha = OverAlpha(anAlpha, theDest >> 24);
    return {aResultAlpha, anAlpha * 255 / aResultAlpha};
}

// A source pixel tinted by the grey level and alpha of theTint (0xAARRGGBB, red = green =
// blue) over a destination pixel. Red and blue scale the source by the grey first.
inline uint32_t GreyTintOverPixel(uint32_t theDest, uint32_t theSrc, uint32_t theTint)
{
    const uint32_t aGrey = (theTint >> 16) & 0xFF;
    const OverWeights anOver = TintedOver(theDest, theSrc, theTint >> 24);
    if (anOver.mAlpha == 0)
        return theDest;
    const uint32_t w = anOver.mWeight;
    const uint32_t aTintedPair = (((theSrc & 0xFF00FF) * aGrey) >> 8) & 0xFF00FF;
    const uint32_t aPair = ((((theDest & 0xFF00FF) * (256 - w)) >> 8) + ((aTintedPair * w) >> 8)) & 0xFF00FF;
    const uint32_t aGreen =
        ((((theDest & 0xFF00) * (256 - w)) >> 8) + (((theSrc & 0xFF00) * aGrey * w) >> 16)) & 0xFF00;
    return (anOver.mAlpha << 24) | aPair | aGreen;
}

// A source pixel tinted channel by channel by theTint (0xAARRGGBB) over a destination pixel.
inline uint32_t ColourTintOverPixel(uint32_t theDest, uint32_t theSrc, uint32_t theTint)
{
    const uint32_t aRed = (theTint >> 16) & 0xFF, aGreen = (theTint >> 8) & 0xFF, aBlue = theTint & 0xFF;
    const OverWeights anOver = TintedOver(theDest, theSrc, theTint >> 24);
    if (anOver.mAlpha == 0)
        return theDest;
    const uint32_t w = anOver.mWeight;
    const uint32_t anInverse = 256 - w;
    const uint32_t aBlueOut =
        ((((theDest & 0xFF) * anInverse) >> 8) + (((theSrc & 0xFF) * w * aBlue) >> 16)) & 0xFF;
    const uint32_t aGreenOut =
        ((((theDest & 0xFF00) * anInverse) >> 8) + (((theSrc & 0xFF00) * w * aGreen) >> 16)) & 0xFF00;
    const uint32_t aRedOut =
        ((((theDest & 0xFF0000) * anInverse) >> 8) + ((((theSrc & 0xFF0000) * w) >> 8) * aRed >> 8)) &
        0xFF0000;
    return (anOver.mAlpha << 24) | aRedOut | aGreenOut | aBlueOut;
}

// A rotated sample of summed tap alpha theAlpha (1-255) and colour sums drawn in normal
// mode: above 250 it is stored opaque without reading the destination; otherwise it is
// blended over the premultiplied destination into alpha outA - 1.
inline uint32_t StoreRotatedNormal(uint32_t theDest, uint32_t theAlpha, uint32_t theRed, uint32_t theGreen,
                                   uint32_t theBlue)
{
    if (theAlpha > 250)
        return 0xFF000000 | (theRed << 16) | (theGreen << 8) | theBlue;
    const uint32_t aDestAlpha = theDest >> 24;
    const uint32_t anInverse = 256 - theAlpha;
    const uint32_t anOutAlpha = 256 - ((anInverse * (256 - aDestAlpha)) >> 8);
    auto aMix = [&](int theShift, uint32_t theSum)
    {
        const uint32_t aPremultiplied = (((theDest >> theShift) & 0xFF) * aDestAlpha) >> 8;
        return ((anInverse * aPremultiplied + 256 * theSum) / anOutAlpha) & 0xFF;
    };
    return ((anOutAlpha - 1) << 24) | (aMix(16, theRed) << 16) | (aMix(8, theGreen) << 8) | aMix(0, theBlue);
}
} // namespace Ovra
