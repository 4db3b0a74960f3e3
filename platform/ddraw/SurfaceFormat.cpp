/*
 * Builds SurfaceFormat values from the fixed masks of the desktop formats or from a DirectDraw
 * pixel format, writes them back out as a DDPIXELFORMAT, and compares them. Channel turns one bit
 * mask into its mask, shift and width, which every constructor uses. FromPixelFormat admits only
 * 8-bit palettised formats, or 16-, 24- and 32-bit RGB whose masks are contiguous, disjoint,
 * inside the pixel and at most 16 bits wide. Those limits bound the per-channel tables built in
 * PixelBlit. Equality compares only bit count, the palettised flag and the four masks, since
 * shifts and widths follow from the masks.
 */
#include "platform/ddraw/SurfaceFormat.h"

namespace platform
{
namespace
{
struct Masks
{
    uint32_t mBitCount;
    uint32_t mRed;
    uint32_t mGreen;
    uint32_t mBlue;
};

// P8 has no channel masks; a value outside the listed formats falls back to the X8R8G8B8 masks.
Masks MasksOf(DesktopFormat theFormat)
{
    switch (theFormat)
    {
    case DesktopFormat::R5G6B5:
        return {16, 0xF800, 0x07E0, 0x001F};
    case DesktopFormat::X1R5G5B5:
        return {16, 0x7C00, 0x03E0, 0x001F};
    case DesktopFormat::B5G6R5:
        return {16, 0x001F, 0x07E0, 0xF800};
    case DesktopFormat::X8R8G8B8:
        return {32, 0x00FF0000, 0x0000FF00, 0x000000FF};
    case DesktopFormat::X8B8G8R8:
        return {32, 0x000000FF, 0x0000FF00, 0x00FF0000};
    case DesktopFormat::R8G8B8:
        return {24, 0xFF0000, 0x00FF00, 0x0000FF};
    case DesktopFormat::P8:
        return {8, 0, 0, 0};
    }
    return {32, 0x00FF0000, 0x0000FF00, 0x000000FF};
}

bool IsContiguous(uint32_t theMask)
{
    if (theMask == 0)
        return true;
    // Two's complement isolates the lowest set bit; adding it carries through the run of ones. A
    // contiguous mask then shares no bit with the sum, for example 0x07E0 + 0x20 = 0x0800, while
    // 0x0505 + 1 = 0x0506 still overlaps.
    uint32_t aLow = theMask & (~theMask + 1);
    return ((theMask + aLow) & theMask) == 0;
}
} // namespace

ChannelLayout SurfaceFormat::Channel(uint32_t theMask)
{
    ChannelLayout aChannel;
    aChannel.mMask = theMask;
    if (theMask == 0)
        return aChannel;
    // Shift is the index of the lowest set bit, and bits count the run upward from it, stopping at
    // bit 31; 0x07E0 gives shift 5 and 6 bits.
    while (((theMask >> aChannel.mShift) & 1) == 0)
        ++aChannel.mShift;
    while (aChannel.mShift + aChannel.mBits < 32 &&
           ((theMask >> (aChannel.mShift + aChannel.mBits)) & 1) != 0)
        ++aChannel.mBits;
    return aChannel;
}

SurfaceFormat SurfaceFormat::FromDesktop(DesktopFormat theFormat)
{
    Masks aMasks = MasksOf(theFormat);
    SurfaceFormat aFormat;
    aFormat.mBitCount = aMasks.mBitCount;
    aFormat.mPalettized = theFormat == DesktopFormat::P8;
    aFormat.mRed = Channel(aMasks.mRed);
    aFormat.mGreen = Channel(aMasks.mGreen);
    aFormat.mBlue = Channel(aMasks.mBlue);
    return aFormat;
}

bool SurfaceFormat::FromPixelFormat(const DDPIXELFORMAT& thePixelFormat, SurfaceFormat* theFormat)
{
    SurfaceFormat aFormat;
    // A palettised format is accepted with or without DDPF_RGB, but only at 8 bits.
    if ((thePixelFormat.dwFlags & ~DDPF_RGB) == DDPF_PALETTEINDEXED8 && thePixelFormat.dwRGBBitCount == 8)
    {
        aFormat.mBitCount = 8;
        aFormat.mPalettized = true;
        *theFormat = aFormat;
        return true;
    }
    // DDPF_RGB is required and DDPF_ALPHAPIXELS optional; any other flag rejects the format.
    if ((thePixelFormat.dwFlags & ~DDPF_ALPHAPIXELS) != DDPF_RGB)
        return false;
    uint32_t aBitCount = thePixelFormat.dwRGBBitCount;
    if (aBitCount != 16 && aBitCount != 24 && aBitCount != 32)
        return false;
    uint32_t aMasks[4] = {thePixelFormat.dwRBitMask, thePixelFormat.dwGBitMask, thePixelFormat.dwBBitMask,
                          (thePixelFormat.dwFlags & DDPF_ALPHAPIXELS) ? thePixelFormat.dwRGBAlphaBitMask
                                                                      : 0u};
    uint32_t aSeen = 0;
    // 32 bits is handled apart because shifting 1u by 32 is undefined; for 16 bits the limit is
    // 0xFFFF.
    uint32_t aLimit = aBitCount == 32 ? 0xFFFFFFFFu : (1u << aBitCount) - 1;
    for (uint32_t aMask : aMasks)
    {
        // A zero mask passes the contiguity and overlap tests, so a missing red, green or blue
        // mask is caught by the check after the loop; a zero alpha mask is allowed.
        if (!IsContiguous(aMask) || (aMask & aSeen) != 0 || (aMask & ~aLimit) != 0 ||
            Channel(aMask).mBits > 16)
            return false;
        aSeen |= aMask;
    }
    if (aMasks[0] == 0 || aMasks[1] == 0 || aMasks[2] == 0)
        return false;
    aFormat.mBitCount = aBitCount;
    aFormat.mRed = Channel(aMasks[0]);
    aFormat.mGreen = Channel(aMasks[1]);
    aFormat.mBlue = Channel(aMasks[2]);
    aFormat.mAlpha = Channel(aMasks[3]);
    *theFormat = aFormat;
    return true;
}

void SurfaceFormat::ToPixelFormat(DDPIXELFORMAT* thePixelFormat) const
{
    *thePixelFormat = {};
    thePixelFormat->dwSize = sizeof(DDPIXELFORMAT);
    thePixelFormat->dwRGBBitCount = mBitCount;
    if (mPalettized)
    {
        thePixelFormat->dwFlags = DDPF_PALETTEINDEXED8;
        return;
    }
    // DDPF_ALPHAPIXELS is set only when the format has an alpha mask.
    thePixelFormat->dwFlags = DDPF_RGB | (mAlpha.mMask != 0 ? DDPF_ALPHAPIXELS : 0);
    thePixelFormat->dwRBitMask = mRed.mMask;
    thePixelFormat->dwGBitMask = mGreen.mMask;
    thePixelFormat->dwBBitMask = mBlue.mMask;
    thePixelFormat->dwRGBAlphaBitMask = mAlpha.mMask;
}

uint32_t SurfaceFormat::UsedBits() const
{
    // A palettised format keys on all 8 bits of the index.
    if (mPalettized)
        return 0xFF;
    return mRed.mMask | mGreen.mMask | mBlue.mMask | mAlpha.mMask;
}

bool SurfaceFormat::operator==(const SurfaceFormat& theOther) const
{
    return mBitCount == theOther.mBitCount && mPalettized == theOther.mPalettized &&
           mRed.mMask == theOther.mRed.mMask && mGreen.mMask == theOther.mGreen.mMask &&
           mBlue.mMask == theOther.mBlue.mMask && mAlpha.mMask == theOther.mAlpha.mMask;
}
} // namespace platform
