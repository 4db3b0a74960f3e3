// The per-pixel arithmetic of the software device, shared by its span loops and by its
// plain per-pixel evaluator: reading and writing target pixels, reading texels, the
// texture stage and the blends. Channels travel as 8-bit values packed 0xAARRGGBB.
#pragma once

#include "platform/ddraw/PixelBlit.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace platform::d3d
{
enum class BlendMode
{
    REPLACE,   // blending off, or ONE/ZERO
    OVER,      // SRCALPHA/INVSRCALPHA
    ADD_ALPHA, // SRCALPHA/ONE
    ADD,       // ONE/ONE
};

enum class StageOp
{
    MODULATE,
    TEXTURE, // SELECTARG1 with the texture as argument 1
    DIFFUSE, // SELECTARG2 with the diffuse colour as argument 2
};

enum class Address
{
    CLAMP,
    WRAP,
};

inline uint32_t Div255(uint32_t theValue)
{
    return theValue / 255;
}

inline uint32_t LoadPixel(const uint8_t* thePixel, uint32_t theBytes)
{
    uint32_t aValue = 0;
    std::memcpy(&aValue, thePixel, theBytes);
    return aValue;
}

inline void StorePixel(uint8_t* thePixel, uint32_t theBytes, uint32_t theValue)
{
    std::memcpy(thePixel, &theValue, theBytes);
}

// A channel of a stored value widened or narrowed to 8 bits; a missing channel reads as
// theMissing.
inline uint32_t ChannelTo8(uint32_t theValue, const ChannelLayout& theChannel, uint32_t theMissing)
{
    if (theChannel.mMask == 0)
        return theMissing;
    return RescaleChannel((theValue & theChannel.mMask) >> theChannel.mShift, theChannel.mBits, 8);
}

inline uint32_t ChannelFrom8(uint32_t theValue, const ChannelLayout& theChannel)
{
    if (theChannel.mMask == 0)
        return 0;
    return (RescaleChannel(theValue, 8, theChannel.mBits) << theChannel.mShift) & theChannel.mMask;
}

// Any RGB format as 0xAARRGGBB (alpha 255 when the format has none).
inline uint32_t DecodeColor(uint32_t theValue, const SurfaceFormat& theFormat)
{
    return (ChannelTo8(theValue, theFormat.Alpha(), 255) << 24) |
           (ChannelTo8(theValue, theFormat.Red(), 0) << 16) |
           (ChannelTo8(theValue, theFormat.Green(), 0) << 8) | ChannelTo8(theValue, theFormat.Blue(), 0);
}

// 0xAARRGGBB into theOld's channels; the bits outside the format's channels keep theOld's.
inline uint32_t EncodeColor(uint32_t theColor, uint32_t theOld, const SurfaceFormat& theFormat)
{
    return (theOld & ~theFormat.UsedBits()) | ChannelFrom8(theColor >> 24, theFormat.Alpha()) |
           ChannelFrom8((theColor >> 16) & 0xFF, theFormat.Red()) |
           ChannelFrom8((theColor >> 8) & 0xFF, theFormat.Green()) |
           ChannelFrom8(theColor & 0xFF, theFormat.Blue());
}

// The texture of stage 0 as the rasterizer reads it.
struct TextureView
{
    const uint8_t* mPixels = nullptr; // null: no texture, every texel opaque white
    int32_t mPitch = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    SurfaceFormat mFormat;
    std::array<uint32_t, 256> mPalette = {};
    bool mLinear = false;
    Address mAddressU = Address::CLAMP;
    Address mAddressV = Address::CLAMP;
};

inline int32_t AddressTexel(int64_t theIndex, int32_t theSize, Address theAddress)
{
    if (theAddress == Address::WRAP)
    {
        int64_t aWrapped = theIndex % theSize;
        return static_cast<int32_t>(aWrapped < 0 ? aWrapped + theSize : aWrapped);
    }
    return static_cast<int32_t>(theIndex < 0 ? 0 : (theIndex >= theSize ? theSize - 1 : theIndex));
}

inline uint32_t FetchTexel(const TextureView& theTexture, int32_t theX, int32_t theY)
{
    const uint8_t* aPixel = theTexture.mPixels + static_cast<intptr_t>(theY) * theTexture.mPitch +
                            static_cast<intptr_t>(theX) * theTexture.mFormat.BytesPerPixel();
    if (theTexture.mFormat.IsPalettized())
        return theTexture.mPalette[*aPixel];
    return DecodeColor(LoadPixel(aPixel, theTexture.mFormat.BytesPerPixel()), theTexture.mFormat);
}

// theU, theV: texel coordinates in 16.16. Point: texel floor(u); bilinear: around u - 0.5
// with 8-bit weights, rounded once.
template <typename TFetch>
inline uint32_t SampleWith(const TextureView& theTexture, int64_t theU, int64_t theV, TFetch theFetch)
{
    if (!theTexture.mLinear)
        return theFetch(theTexture, AddressTexel(theU >> 16, theTexture.mWidth, theTexture.mAddressU),
                        AddressTexel(theV >> 16, theTexture.mHeight, theTexture.mAddressV));
    const int64_t aU = theU - 0x8000;
    const int64_t aV = theV - 0x8000;
    const uint32_t aFracU = static_cast<uint32_t>((aU >> 8) & 0xFF);
    const uint32_t aFracV = static_cast<uint32_t>((aV >> 8) & 0xFF);
    const int32_t aX0 = AddressTexel(aU >> 16, theTexture.mWidth, theTexture.mAddressU);
    const int32_t aX1 = AddressTexel((aU >> 16) + 1, theTexture.mWidth, theTexture.mAddressU);
    const int32_t aY0 = AddressTexel(aV >> 16, theTexture.mHeight, theTexture.mAddressV);
    const int32_t aY1 = AddressTexel((aV >> 16) + 1, theTexture.mHeight, theTexture.mAddressV);
    const uint32_t aTexels[4] = {theFetch(theTexture, aX0, aY0), theFetch(theTexture, aX1, aY0),
                                 theFetch(theTexture, aX0, aY1), theFetch(theTexture, aX1, aY1)};
    const uint32_t aWeights[4] = {(256 - aFracU) * (256 - aFracV), aFracU * (256 - aFracV),
                                  (256 - aFracU) * aFracV, aFracU * aFracV};
    uint32_t aResult = 0;
    for (int aShift = 0; aShift < 32; aShift += 8)
    {
        uint32_t aSum = 0x8000;
        for (int i = 0; i < 4; ++i)
            aSum += ((aTexels[i] >> aShift) & 0xFF) * aWeights[i];
        aResult |= (aSum >> 16) << aShift;
    }
    return aResult;
}

inline uint32_t SampleTexture(const TextureView& theTexture, int64_t theU, int64_t theV)
{
    if (theTexture.mPixels == nullptr)
        return 0xFFFFFFFFu;
    return SampleWith(theTexture, theU, theV, &FetchTexel);
}

inline uint32_t Modulate(uint32_t theFirst, uint32_t theSecond)
{
    return Div255(theFirst * theSecond + 127);
}

// Stage 0: the colour and alpha operations on the texel and the diffuse colour.
inline uint32_t ApplyStage(uint32_t theTexel, uint32_t theDiffuse, StageOp theColorOp, StageOp theAlphaOp)
{
    uint32_t aResult = 0;
    for (int aShift = 0; aShift < 24; aShift += 8)
    {
        const uint32_t aTexel = (theTexel >> aShift) & 0xFF;
        const uint32_t aDiffuse = (theDiffuse >> aShift) & 0xFF;
        const uint32_t aValue = theColorOp == StageOp::MODULATE
                                    ? Modulate(aTexel, aDiffuse)
                                    : (theColorOp == StageOp::TEXTURE ? aTexel : aDiffuse);
        aResult |= aValue << aShift;
    }
    const uint32_t aTexelAlpha = theTexel >> 24;
    const uint32_t aDiffuseAlpha = theDiffuse >> 24;
    const uint32_t anAlpha = theAlphaOp == StageOp::MODULATE
                                 ? Modulate(aTexelAlpha, aDiffuseAlpha)
                                 : (theAlphaOp == StageOp::TEXTURE ? aTexelAlpha : aDiffuseAlpha);
    return aResult | (anAlpha << 24);
}

inline uint32_t BlendChannel(uint32_t theSource, uint32_t theDest, uint32_t theAlpha, BlendMode theMode)
{
    switch (theMode)
    {
    case BlendMode::REPLACE:
        return theSource;
    case BlendMode::OVER:
        return Div255(theSource * theAlpha + theDest * (255 - theAlpha) + 127);
    case BlendMode::ADD_ALPHA:
    {
        const uint32_t aSum = theDest + Div255(theSource * theAlpha + 127);
        return aSum > 255 ? 255 : aSum;
    }
    case BlendMode::ADD:
    {
        const uint32_t aSum = theSource + theDest;
        return aSum > 255 ? 255 : aSum;
    }
    }
    return theSource;
}

// Every channel, alpha included, through the blend; the source's alpha is the factor.
inline uint32_t Blend(uint32_t theSource, uint32_t theDest, BlendMode theMode)
{
    if (theMode == BlendMode::REPLACE)
        return theSource;
    const uint32_t anAlpha = theSource >> 24;
    uint32_t aResult = 0;
    for (int aShift = 0; aShift < 32; aShift += 8)
        aResult |= BlendChannel((theSource >> aShift) & 0xFF, (theDest >> aShift) & 0xFF, anAlpha, theMode)
                   << aShift;
    return aResult;
}
} // namespace platform::d3d
