/*
 * Carries out BlitPixels over raw memory in one of three paths, chosen once per call. An unscaled,
 * unconverted, unkeyed blit copies whole rows. Otherwise the source column for each destination
 * column of the clip is worked out once by SampleRun and shared by every row. Same-format 2- or
 * 4-byte pixels on aligned memory then go through ScaleSameFormat with typed reads. Everything
 * else goes pixel by pixel through ReadPixel, a Converter built for the call and WritePixel.
 */
#include "platform/ddraw/PixelBlit.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform
{
namespace
{
// Any byte count other than 1, 2 or 3 is read as 4 bytes; memcpy lets the 2- and 4-byte reads
// start at any address.
uint32_t ReadPixel(const uint8_t* thePixel, uint32_t theBytes)
{
    switch (theBytes)
    {
    case 1:
        return thePixel[0];
    case 2:
    {
        uint16_t aValue;
        std::memcpy(&aValue, thePixel, 2);
        return aValue;
    }
    case 3:
        return thePixel[0] | (thePixel[1] << 8) | (static_cast<uint32_t>(thePixel[2]) << 16);
    default:
    {
        uint32_t aValue;
        std::memcpy(&aValue, thePixel, 4);
        return aValue;
    }
    }
}

// Mirrors ReadPixel; bits of theValue above the pixel's width are dropped.
void WritePixel(uint8_t* thePixel, uint32_t theBytes, uint32_t theValue)
{
    switch (theBytes)
    {
    case 1:
        thePixel[0] = static_cast<uint8_t>(theValue);
        break;
    case 2:
    {
        uint16_t aValue = static_cast<uint16_t>(theValue);
        std::memcpy(thePixel, &aValue, 2);
        break;
    }
    case 3:
        thePixel[0] = static_cast<uint8_t>(theValue);
        thePixel[1] = static_cast<uint8_t>(theValue >> 8);
        thePixel[2] = static_cast<uint8_t>(theValue >> 16);
        break;
    default:
        std::memcpy(thePixel, &theValue, 4);
        break;
    }
}

// One channel's conversion as a table indexed by the source channel's value.
std::vector<uint32_t> ChannelTable(const ChannelLayout& theFrom, const ChannelLayout& theTo)
{
    // A channel missing on either side yields an empty table, which Convert skips, so that
    // destination channel stays 0 apart from the opaque alpha of mOpaque.
    if (theTo.mBits == 0 || theFrom.mBits == 0)
        return {};
    // The table has an entry for every source channel value. For example a 5-bit channel gives 32
    // entries, and Convert's masked, shifted index always falls inside.
    std::vector<uint32_t> aTable(size_t(1) << theFrom.mBits);
    for (uint32_t v = 0; v < aTable.size(); ++v)
        aTable[v] = (RescaleChannel(v, theFrom.mBits, theTo.mBits) << theTo.mShift) & theTo.mMask;
    return aTable;
}

class Converter
{
public:
    Converter(const SurfaceFormat& theFrom, const SurfaceFormat& theTo)
        : mIdentity(theFrom == theTo), mFrom(theFrom)
    {
        // Palettised sources get no tables; CanBlitPixels only lets them onto an identical format,
        // which takes the identity path.
        if (mIdentity || theFrom.IsPalettized())
            return;
        mTables[0] = ChannelTable(theFrom.Red(), theTo.Red());
        mTables[1] = ChannelTable(theFrom.Green(), theTo.Green());
        mTables[2] = ChannelTable(theFrom.Blue(), theTo.Blue());
        mTables[3] = ChannelTable(theFrom.Alpha(), theTo.Alpha());
        // Without source alpha, every converted pixel starts with the destination's whole alpha
        // mask set. With source alpha, mOpaque stays 0 and the alpha table fills those bits.
        if (theFrom.Alpha().mBits == 0)
            mOpaque = theTo.Alpha().mMask;
    }

    uint32_t Convert(uint32_t thePixel) const
    {
        if (mIdentity)
            return thePixel;
        const ChannelLayout* aChannels[4] = {&mFrom.Red(), &mFrom.Green(), &mFrom.Blue(), &mFrom.Alpha()};
        uint32_t aResult = mOpaque;
        for (int c = 0; c < 4; ++c)
            if (!mTables[c].empty())
                aResult |= mTables[c][(thePixel & aChannels[c]->mMask) >> aChannels[c]->mShift];
        return aResult;
    }

private:
    bool mIdentity;
    uint32_t mOpaque = 0;
    // Refers to the caller's format, so a Converter must not outlive the SurfaceFormat it was
    // built from.
    const SurfaceFormat& mFrom;
    std::vector<uint32_t> mTables[4];
};

// Maps the centre of destination pixel i into the source, in 64 bits so the products cannot
// overflow. Stretching 2 source pixels to 4 gives columns 0, 0, 1, 1.
int32_t Sample(int32_t theIndex, int32_t theSrcStart, int32_t theSrcSize, int32_t theDestSize)
{
    return theSrcStart + static_cast<int32_t>((2 * static_cast<int64_t>(theIndex) + 1) * theSrcSize /
                                              (2 * static_cast<int64_t>(theDestSize)));
}

// Sample for theCount indexes from theFirst on, into theSamples: the quotient and remainder
// carried from one index to the next instead of a division each.
void SampleRun(int32_t theFirst, int32_t theCount, int32_t theSrcStart, int32_t theSrcSize,
               int32_t theDestSize, int32_t* theSamples)
{
    if (theCount <= 0)
        return;
    // Sizes of zero or below keep Sample's own arithmetic, one index at a time, instead of the
    // carried remainder.
    if (theSrcSize <= 0 || theDestSize <= 0)
    {
        for (int32_t i = 0; i < theCount; ++i)
            theSamples[i] = Sample(theFirst + i, theSrcStart, theSrcSize, theDestSize);
        return;
    }
    const int64_t aDivisor = 2 * static_cast<int64_t>(theDestSize);
    const int64_t aStep = 2 * static_cast<int64_t>(theSrcSize);
    // Each next index adds 2 * source size to the numerator, so the quotient grows by aWhole and
    // the remainder by aPart. With a source of 2 and a destination of 4, the divisor is 8, aWhole
    // is 0 and aPart is 4.
    const int64_t aWhole = aStep / aDivisor, aPart = aStep % aDivisor;
    const int64_t aNumerator = (2 * static_cast<int64_t>(theFirst) + 1) * theSrcSize;
    int64_t aQuotient = aNumerator / aDivisor, aRemainder = aNumerator % aDivisor;
    // C++ division truncates toward zero, so a negative numerator leaves a negative remainder.
    // Moving it into [0, divisor) gives the floor, which the carry test below relies on.
    if (aRemainder < 0)
    {
        aRemainder += aDivisor;
        --aQuotient;
    }
    for (int32_t i = 0; i < theCount; ++i)
    {
        // Sample truncates toward zero; below zero the carried floor differs from it.
        theSamples[i] = aQuotient >= 0 || aRemainder == 0 ? theSrcStart + static_cast<int32_t>(aQuotient)
                                                          : theSrcStart + static_cast<int32_t>(aQuotient + 1);
        aQuotient += aWhole;
        aRemainder += aPart;
        // The remainder carries into the quotient once it reaches the divisor. In the 2-to-4
        // example, remainders 2, 6, 10 → 2 yield 0, 0, 1, 1.
        if (aRemainder >= aDivisor)
        {
            aRemainder -= aDivisor;
            ++aQuotient;
        }
    }
}

// The scaled copy between surfaces of one format whose pixels are 2 or 4 bytes: each row's
// pixels taken by the columns, as they are, those within the key's range left out.
template <class P>
void ScaleSameFormat(const PixelView& theDest, const RECT& theClip, const PixelView& theSource,
                     const int32_t* theColumns, const int32_t* theRows, const DDCOLORKEY* theKey,
                     uint32_t theKeyBits)
{
    // Key values are masked with the source format's used bits, so bits outside every channel,
    // such as the X byte of X8R8G8B8, never affect the match.
    const uint32_t aKeyLow = theKey != nullptr ? theKey->dwColorSpaceLowValue & theKeyBits : 0;
    const uint32_t aKeyHigh = theKey != nullptr ? theKey->dwColorSpaceHighValue & theKeyBits : 0;
    const int32_t aWidth = theClip.right - theClip.left;
    for (int32_t y = theClip.top; y < theClip.bottom; ++y)
    {
        const P* aSrcRow = reinterpret_cast<const P*>(
            theSource.mPixels + static_cast<ptrdiff_t>(theRows[y - theClip.top]) * theSource.mPitch);
        P* aDest =
            reinterpret_cast<P*>(theDest.mPixels + static_cast<ptrdiff_t>(y) * theDest.mPitch) + theClip.left;
        if (theKey == nullptr)
            for (int32_t i = 0; i < aWidth; ++i)
                aDest[i] = aSrcRow[theColumns[i]];
        else
            for (int32_t i = 0; i < aWidth; ++i)
            {
                const uint32_t aKeyed = aSrcRow[theColumns[i]] & theKeyBits;
                // The key range is inclusive: a pixel whose masked value lies between low and high
                // leaves the destination pixel untouched.
                if (aKeyed < aKeyLow || aKeyed > aKeyHigh)
                    aDest[i] = aSrcRow[theColumns[i]];
            }
    }
}
} // namespace

uint32_t RescaleChannel(uint32_t theValue, uint32_t theFrom, uint32_t theTo)
{
    // A source channel of 0 bits has nothing to widen, so it gives 0.
    if (theFrom == 0)
        return 0;
    if (theTo <= theFrom)
        return theValue >> (theFrom - theTo);
    uint64_t aResult = 0;
    uint32_t aFilled = 0;
    // The source bits are repeated until at least theTo bits are filled, then the surplus low bits
    // are dropped. For example 5-bit 0x10 becomes 10 bits 0x210, shifted right by 2 to 0x84; 0x1F
    // becomes 0xFF.
    while (aFilled < theTo)
    {
        aResult = (aResult << theFrom) | theValue;
        aFilled += theFrom;
    }
    return static_cast<uint32_t>(aResult >> (aFilled - theTo));
}

bool CanBlitPixels(const SurfaceFormat& theSource, const SurfaceFormat& theDest)
{
    // Palette indices have no channels to convert, so a palettised side needs an identical format;
    // any two RGB formats can convert.
    if (theSource.IsPalettized() || theDest.IsPalettized())
        return theSource == theDest;
    return true;
}

void BlitPixels(const PixelView& theDest, const RECT& theDestRect, const RECT& theClip,
                const PixelView& theSource, const RECT& theSrcRect, const DDCOLORKEY* theKey)
{
    const int32_t aDestWidth = theDestRect.right - theDestRect.left;
    const int32_t aDestHeight = theDestRect.bottom - theDestRect.top;
    const int32_t aSrcWidth = theSrcRect.right - theSrcRect.left;
    const int32_t aSrcHeight = theSrcRect.bottom - theSrcRect.top;
    const uint32_t aSrcBytes = theSource.mFormat.BytesPerPixel();
    const uint32_t aDestBytes = theDest.mFormat.BytesPerPixel();
    const bool aScaled = aDestWidth != aSrcWidth || aDestHeight != aSrcHeight;
    const bool aSameFormat = theSource.mFormat == theDest.mFormat;

    // The source start is offset by where the clip sits in the destination rectangle. For example,
    // a clip starting 3 columns into theDestRect copies from theSrcRect.left + 3.
    if (!aScaled && aSameFormat && theKey == nullptr)
    {
        const size_t aRowBytes = static_cast<size_t>(theClip.right - theClip.left) * aDestBytes;
        for (int32_t y = theClip.top; y < theClip.bottom; ++y)
        {
            const int32_t aSrcY = theSrcRect.top + (y - theDestRect.top);
            const int32_t aSrcX = theSrcRect.left + (theClip.left - theDestRect.left);
            std::memcpy(
                theDest.mPixels + static_cast<ptrdiff_t>(y) * theDest.mPitch + theClip.left * aDestBytes,
                theSource.mPixels + static_cast<ptrdiff_t>(aSrcY) * theSource.mPitch + aSrcX * aSrcBytes,
                aRowBytes);
        }
        return;
    }

    const Converter aConverter(theSource.mFormat, theDest.mFormat);
    // The key is tested on the source pixel before conversion, using the source format's channel
    // bits.
    const uint32_t aKeyBits = theSource.mFormat.UsedBits();
    const uint32_t aKeyLow = theKey != nullptr ? theKey->dwColorSpaceLowValue & aKeyBits : 0;
    const uint32_t aKeyHigh = theKey != nullptr ? theKey->dwColorSpaceHighValue & aKeyBits : 0;
    std::vector<int32_t> aColumns(static_cast<size_t>(theClip.right - theClip.left));
    SampleRun(theClip.left - theDestRect.left, theClip.right - theClip.left, theSrcRect.left, aSrcWidth,
              aDestWidth, aColumns.data());

    // Pixels that copy as they are, read and written whole where both views are aligned to them.
    auto IsAligned = [aSrcBytes](const PixelView& theView) {
        return reinterpret_cast<uintptr_t>(theView.mPixels) % aSrcBytes == 0 &&
               theView.mPitch % aSrcBytes == 0;
    };
    // A non-empty clip is required here so that aRows is never sized from a zero or negative row
    // count.
    if (aSameFormat && aSrcBytes == aDestBytes && (aSrcBytes == 2 || aSrcBytes == 4) &&
        theClip.bottom > theClip.top && IsAligned(theSource) && IsAligned(theDest))
    {
        std::vector<int32_t> aRows(static_cast<size_t>(theClip.bottom - theClip.top));
        SampleRun(theClip.top - theDestRect.top, theClip.bottom - theClip.top, theSrcRect.top, aSrcHeight,
                  aDestHeight, aRows.data());
        if (aSrcBytes == 2)
            ScaleSameFormat<uint16_t>(theDest, theClip, theSource, aColumns.data(), aRows.data(), theKey,
                                      aKeyBits);
        else
            ScaleSameFormat<uint32_t>(theDest, theClip, theSource, aColumns.data(), aRows.data(), theKey,
                                      aKeyBits);
        return;
    }

    // The general path works out each row's source with Sample, then reads, key-tests, converts
    // and writes every pixel of the clip at its own byte size.
    for (int32_t y = theClip.top; y < theClip.bottom; ++y)
    {
        const int32_t aSrcY = Sample(y - theDestRect.top, theSrcRect.top, aSrcHeight, aDestHeight);
        const uint8_t* aSrcRow = theSource.mPixels + static_cast<ptrdiff_t>(aSrcY) * theSource.mPitch;
        uint8_t* aDestPixel =
            theDest.mPixels + static_cast<ptrdiff_t>(y) * theDest.mPitch + theClip.left * aDestBytes;
        for (int32_t aSrcX : aColumns)
        {
            const uint32_t aPixel = ReadPixel(aSrcRow + aSrcX * aSrcBytes, aSrcBytes);
            const uint32_t aKeyed = aPixel & aKeyBits;
            // A keyed-out pixel still advances the destination pointer, so the following pixels
            // stay in their columns.
            if (theKey == nullptr || aKeyed < aKeyLow || aKeyed > aKeyHigh)
                WritePixel(aDestPixel, aDestBytes, aConverter.Convert(aPixel));
            aDestPixel += aDestBytes;
        }
    }
}
} // namespace platform
