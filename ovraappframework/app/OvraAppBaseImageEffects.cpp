// Pixel effects on software images: cross-fade, tint, mirror, flip and hue shift, with the
// integer HSL conversions behind the hue shift.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>

namespace Ovra
{
namespace
{
// Integer hue, saturation and lightness; ToHSL gives their ranges.
struct HSL
{
    int h;
    int s;
    int l;
};

// h and s come out in 0..256, l in 0..255.
HSL ToHSL(int r, int g, int b)
{
    int aMax = std::max(r, std::max(g, b));
    int aMin = std::min(r, std::min(g, b));
    // Lightness is the mean of the largest and smallest channel. A grey pixel returns with hue and
    // saturation 0.
    HSL aResult{0, 0, (aMax + aMin) / 2};
    if (aMax == aMin)
        return aResult;
    int d = aMax - aMin;
    // Below mid lightness the spread is divided by the channel sum, above it by 512 minus that
    // sum. Pure red (255, 0, 0) has l 127 and s 255 * 256 / 255 = 256.
    aResult.s = aResult.l <= 128 ? (d * 256) / (aMax + aMin) : (d * 256) / (512 - aMax - aMin);
    int aHue;
    // The hue is built on a 0..1536 scale, 256 per sextant, then divided by 6. Pure red gives 1280
    // + 256 = 1536, so h is 256, which Pack turns into 0.
    if (r == aMax && g == aMin)
        aHue = 1280 + ((aMax - b) * 256) / d;
    else if (r == aMax)
        aHue = 256 - ((aMax - g) * 256) / d;
    else if (g == aMax && b == aMin)
        aHue = 256 + ((aMax - r) * 256) / d;
    else if (g == aMax)
        aHue = 768 - ((aMax - b) * 256) / d;
    else if (r == aMin)
        aHue = 768 + ((aMax - g) * 256) / d;
    else
        aHue = 1280 - ((aMax - r) * 256) / d;
    aResult.h = aHue / 6;
    return aResult;
}

uint32_t ToRGB(int h, int s, int l)
{
    // v is the largest channel and m the smallest, both derived from lightness and saturation.
    // With l 128 and s 255, v is 128 + 255 - 128 = 255 and m is 1.
    int v = l < 128 ? (l * (255 + s)) / 255 : l + s - (l * s) / 255;
    int m = 2 * l - v;
    // The sextant is h * 6 / 256, and aFract is the offset into it times 6. With h 50 the sextant
    // is 1 and aFract is (50 - 42) * 6 = 48. An h of 256 gives sextant 6, which the default case
    // treats like 0.
    int aSextant = (h * 6) / 256;
    int aFract = (h - (aSextant * 256) / 6) * 6;
    double aStep = (v - m) * aFract / 255.0;
    // aRise climbs from m toward v and aFall drops from v toward m across the sextant, both kept
    // within 0..255.
    int aRise = std::min(static_cast<int>(m + aStep), 255);
    int aFall = std::max(static_cast<int>(v - aStep), 0);
    int r, g, b;
    switch (aSextant)
    {
    case 1:
        r = aFall, g = v, b = m;
        break;
    case 2:
        r = m, g = v, b = aRise;
        break;
    case 3:
        r = m, g = aFall, b = v;
        break;
    case 4:
        r = aRise, g = m, b = v;
        break;
    case 5:
        r = v, g = m, b = aFall;
        break;
    default:
        r = v, g = aRise, b = m;
        break;
    }
    // The result is always opaque; each channel is masked to a byte.
    return 0xFF000000u | (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
           static_cast<uint32_t>(b & 0xFF);
}

// A full turn (256) is hue 0 again; a saturation of 256 does not fit its field and is capped.
uint32_t Pack(const HSL& theHSL)
{
    uint32_t h = theHSL.h >= 256 ? 0u : static_cast<uint32_t>(theHSL.h);
    uint32_t s = static_cast<uint32_t>(std::min(theHSL.s, 255));
    return (static_cast<uint32_t>(theHSL.l) << 16) | (s << 8) | h;
}

uint32_t TintPixel(uint32_t thePixel, const Color& theColor, bool isBrightening)
{
    // Ordered from the lowest byte up, so bits 0-7 meet blue and bits 24-31 alpha.
    const int aComponents[4] = {theColor.mBlue, theColor.mGreen, theColor.mRed, theColor.mAlpha};
    uint32_t aResult = 0;
    for (int i = 0; i < 4; ++i)
    {
        int aChannel = static_cast<int>((thePixel >> (8 * i)) & 0xFF);
        // Components up to 255 darken with >> 8: channel 200 times 128 gives 100. When any
        // component exceeds 255, every channel is scaled by /255 and capped, so 200 times 510
        // gives 255.
        int aValue =
            isBrightening ? std::min(aChannel * aComponents[i] / 255, 255) : (aChannel * aComponents[i]) >> 8;
        aResult |= static_cast<uint32_t>(aValue & 0xFF) << (8 * i);
    }
    return aResult;
}

bool IsBrightening(const Color& theColor)
{
    return theColor.mRed > 255 || theColor.mGreen > 255 || theColor.mBlue > 255 || theColor.mAlpha > 255;
}

bool Inside(const TRectangle<int>& theRect, int theWidth, int theHeight, const MemoryImage* theImage)
{
    // Offsets and sizes must be non-negative, and the sums are taken in 64 bits so a large offset
    // cannot wrap past the check.
    return theRect.mX >= 0 && theRect.mY >= 0 && theWidth >= 0 && theHeight >= 0 &&
           static_cast<int64_t>(theRect.mX) + theWidth <= theImage->mWidth &&
           static_cast<int64_t>(theRect.mY) + theHeight <= theImage->mHeight;
}
} // namespace

DDImage* OvraAppBase::MakeCrossfadeImage(Image* theImage1, const TRectangle<int>& theRect1, Image* theImage2,
                                         const TRectangle<int>& theRect2, double theFadeFactor)
{
    auto* anImage1 = dynamic_cast<MemoryImage*>(theImage1);
    auto* anImage2 = dynamic_cast<MemoryImage*>(theImage2);
    if (!anImage1 || !anImage2)
        return nullptr;
    int aWidth = theRect1.mWidth;
    int aHeight = theRect1.mHeight;
    // The second image is read over the first rectangle's size, so that size must fit there.
    if (!Inside(theRect1, aWidth, aHeight, anImage1) || !Inside(theRect2, aWidth, aHeight, anImage2))
        return nullptr;
    // The factor is the second image's weight, clamped to 0..1 and scaled to 256ths. 0.25 gives
    // weights 192 and 64, so channels 200 and 100 blend to (200 * 192 + 100 * 64) >> 8 = 175. All
    // four channels, alpha too, are blended.
    double aFactor = std::clamp(theFadeFactor, 0.0, 1.0);
    int aMult2 = static_cast<int>(aFactor * 256.0);
    int aMult1 = 256 - aMult2;
    // The caller gets a new image the size of the first rectangle.
    DDImage* aResult = new DDImage(mDDInterface);
    aResult->Create(aWidth, aHeight);
    uint32_t* aDest = aResult->GetBits();
    const uint32_t* aBits1 = anImage1->GetBits();
    const uint32_t* aBits2 = anImage2->GetBits();
    for (int y = 0; y < aHeight; ++y)
    {
        for (int x = 0; x < aWidth; ++x)
        {
            uint32_t p1 = aBits1[static_cast<size_t>(theRect1.mY + y) * anImage1->mWidth + theRect1.mX + x];
            uint32_t p2 = aBits2[static_cast<size_t>(theRect2.mY + y) * anImage2->mWidth + theRect2.mX + x];
            uint32_t aPixel = 0;
            for (int i = 0; i < 32; i += 8)
            {
                uint32_t aValue = (((p1 >> i) & 0xFF) * aMult1 + ((p2 >> i) & 0xFF) * aMult2) >> 8;
                aPixel |= (aValue & 0xFF) << i;
            }
            aDest[static_cast<size_t>(y) * aWidth + x] = aPixel;
        }
    }
    aResult->MarkBitsChanged();
    return aResult;
}

void OvraAppBase::TintImage(Image* theImage, const Color& theColor)
{
    auto* anImage = dynamic_cast<MemoryImage*>(theImage);
    if (!anImage)
        return;
    bool isBrightening = IsBrightening(theColor);
    uint32_t* aPixels;
    size_t aCount;
    // A palettized image is tinted through its 256 table entries, leaving indices as they are;
    // otherwise every pixel is tinted in place.
    if (anImage->mColorTable)
    {
        aPixels = anImage->mColorTable;
        aCount = 256;
    }
    else
    {
        aPixels = anImage->GetBits();
        aCount = static_cast<size_t>(anImage->mWidth) * anImage->mHeight;
    }
    for (size_t i = 0; aPixels && i < aCount; ++i)
        aPixels[i] = TintPixel(aPixels[i], theColor, isBrightening);
    anImage->MarkBitsChanged();
}

DDImage* OvraAppBase::MakeTintedImage(Image* theImage, const Color& theColor)
{
    auto* anImage = dynamic_cast<MemoryImage*>(theImage);
    if (!anImage)
        return nullptr;
    bool isBrightening = IsBrightening(theColor);
    DDImage* aResult = new DDImage(mDDInterface);
    aResult->Create(anImage->mWidth, anImage->mHeight);
    size_t aCount = static_cast<size_t>(anImage->mWidth) * anImage->mHeight;
    // A palettized source gets a tinted copy of its table and a copy of its indices. Any other
    // source is tinted pixel by pixel into the new bits.
    if (anImage->mColorTable && anImage->mColorIndices)
    {
        aResult->mColorTable = new uint32_t[256];
        for (int i = 0; i < 256; ++i)
            aResult->mColorTable[i] = TintPixel(anImage->mColorTable[i], theColor, isBrightening);
        aResult->mColorIndices = new uint8_t[aCount];
        std::memcpy(aResult->mColorIndices, anImage->mColorIndices, aCount);
    }
    else
    {
        const uint32_t* aSource = anImage->GetBits();
        uint32_t* aDest = aResult->GetBits();
        for (size_t i = 0; aSource && aDest && i < aCount; ++i)
            aDest[i] = TintPixel(aSource[i], theColor, isBrightening);
    }
    aResult->MarkBitsChanged();
    return aResult;
}

void OvraAppBase::MirrorImage(Image* theImage)
{
    auto* anImage = dynamic_cast<MemoryImage*>(theImage);
    if (!anImage)
        return;
    uint32_t* aBits = anImage->GetBits();
    if (!aBits)
        return;
    for (int y = 0; y < anImage->mHeight; ++y)
    {
        uint32_t* aRow = aBits + static_cast<size_t>(y) * anImage->mWidth;
        // Each row is reversed in place, mirroring the image left to right.
        std::reverse(aRow, aRow + anImage->mWidth);
    }
    anImage->MarkBitsChanged();
}

void OvraAppBase::FlipImage(Image* theImage)
{
    auto* anImage = dynamic_cast<MemoryImage*>(theImage);
    if (!anImage)
        return;
    uint32_t* aBits = anImage->GetBits();
    if (!aBits)
        return;
    int aWidth = anImage->mWidth;
    // Row y swaps with its mirror row for the top half only. With height 5, rows 0 and 4 and rows
    // 1 and 3 swap, and row 2 stays.
    for (int y = 0; y < anImage->mHeight / 2; ++y)
        std::swap_ranges(aBits + static_cast<size_t>(y) * aWidth, aBits + static_cast<size_t>(y + 1) * aWidth,
                         aBits + static_cast<size_t>(anImage->mHeight - 1 - y) * aWidth);
    anImage->MarkBitsChanged();
}

void OvraAppBase::ShiftImageHue(MemoryImage* theImage, int theDelta)
{
    if (!theImage)
        return;
    uint32_t* aBits = theImage->GetBits();
    if (!aBits)
        return;
    // Whole turns change nothing; only the rest is added.
    int aDelta = ((theDelta % 256) + 256) % 256;
    size_t aCount = static_cast<size_t>(theImage->mWidth) * theImage->mHeight;
    for (size_t i = 0; i < aCount; ++i)
    {
        uint32_t aPixel = aBits[i];
        HSL aHSL = ToHSL((aPixel >> 16) & 0xFF, (aPixel >> 8) & 0xFF, aPixel & 0xFF);
        // aDelta is below 256 and h at most 256, so one subtraction brings the sum back into
        // range. A theDelta of -10 becomes 246, so hue 20 goes to 266 and then 10.
        aHSL.h += aDelta;
        if (aHSL.h >= 256)
            aHSL.h -= 256;
        // The pixel's own alpha is kept; only the colour channels are replaced.
        aBits[i] = (aPixel & 0xFF000000u) | (ToRGB(aHSL.h, aHSL.s, aHSL.l) & 0x00FFFFFFu);
    }
    theImage->MarkBitsChanged();
}

uint32_t OvraAppBase::HSLToRGB(int h, int s, int l)
{
    return ToRGB(h, s, l);
}

uint32_t OvraAppBase::RGBToHSL(int r, int g, int b)
{
    // Lightness goes to bits 16-23, saturation to 8-15 and hue to 0-7, under opaque alpha.
    return 0xFF000000u | Pack(ToHSL(r, g, b));
}

void OvraAppBase::HSLToRGB(const uint32_t* theSource, uint32_t* theDest, int theSize)
{
    for (int i = 0; i < theSize; ++i)
    {
        uint32_t aWord = theSource[i];
        // Words are read in Pack's layout: hue from the low byte, saturation from the next,
        // lightness from bits 16-23. Each word's alpha is kept.
        uint32_t aColor = ToRGB(aWord & 0xFF, (aWord >> 8) & 0xFF, (aWord >> 16) & 0xFF);
        theDest[i] = (aWord & 0xFF000000u) | (aColor & 0x00FFFFFFu);
    }
}

void OvraAppBase::RGBToHSL(const uint32_t* theSource, uint32_t* theDest, int theSize)
{
    for (int i = 0; i < theSize; ++i)
    {
        uint32_t aWord = theSource[i];
        // Each result keeps its source word's alpha above the packed HSL.
        uint32_t aHSL = Pack(ToHSL((aWord >> 16) & 0xFF, (aWord >> 8) & 0xFF, aWord & 0xFF));
        theDest[i] = (aWord & 0xFF000000u) | aHSL;
    }
}
} // namespace Ovra
