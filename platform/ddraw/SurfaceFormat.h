// The pixel layout of a stand-in surface: bit count and channel masks, with the shift and
// width of each channel for conversions.
#pragma once

#include "platform/ddraw/DDPresenter.h"
#include "platform/ddraw/DDraw.h"

#include <cstdint>

namespace platform
{
struct ChannelLayout
{
    uint32_t mMask = 0;
    uint32_t mShift = 0;
    uint32_t mBits = 0;
};

class SurfaceFormat
{
public:
    static SurfaceFormat FromDesktop(DesktopFormat theFormat);
    // RGB formats of 16, 24 or 32 bits with contiguous, non-overlapping masks of at most 16
    // bits each (alpha with DDPF_ALPHAPIXELS), and DDPF_PALETTEINDEXED8; false otherwise.
    static bool FromPixelFormat(const DDPIXELFORMAT& thePixelFormat, SurfaceFormat* theFormat);

    void ToPixelFormat(DDPIXELFORMAT* thePixelFormat) const;
    uint32_t BitCount() const { return mBitCount; }
    uint32_t BytesPerPixel() const { return mBitCount / 8; }
    bool IsPalettized() const { return mPalettized; }
    const ChannelLayout& Red() const { return mRed; }
    const ChannelLayout& Green() const { return mGreen; }
    const ChannelLayout& Blue() const { return mBlue; }
    const ChannelLayout& Alpha() const { return mAlpha; }
    // Every bit that belongs to a channel (all 8 bits of a palettised pixel).
    uint32_t UsedBits() const;
    bool operator==(const SurfaceFormat& theOther) const;

    // The shift and width of a contiguous mask.
    static ChannelLayout Channel(uint32_t theMask);

private:
    uint32_t mBitCount = 0;
    bool mPalettized = false;
    ChannelLayout mRed;
    ChannelLayout mGreen;
    ChannelLayout mBlue;
    ChannelLayout mAlpha;
};
} // namespace platform
