// The pixel work of Blt: copy, conversion between formats, nearest-sample scaling and the
// source colour key, over plain memory.
#pragma once

#include "platform/ddraw/SurfaceFormat.h"

namespace platform
{
struct PixelView
{
    uint8_t* mPixels = nullptr;
    int32_t mPitch = 0;
    SurfaceFormat mFormat;
};

// False when the two formats cannot convert: a palettised format only blits onto the same.
bool CanBlitPixels(const SurfaceFormat& theSource, const SurfaceFormat& theDest);

// Maps theSrcRect of theSource onto theDestRect of theDest and writes the destination pixels
// inside theClip (a part of theDestRect). Destination pixel i of a row samples source column
// left + (2i + 1) * source width / (2 * destination width), rows likewise. With theKey,
// source pixels whose channel bits lie within the key's range are skipped. Pixels of the same
// format copy as they are; others convert channel by channel: narrower by dropping low bits,
// wider by repeating the bits, a missing source alpha reads as opaque, and bits outside the
// destination's channels become 0. The
// rectangles must lie inside their views and must not overlap in memory.
void BlitPixels(const PixelView& theDest, const RECT& theDestRect, const RECT& theClip,
                const PixelView& theSource, const RECT& theSrcRect, const DDCOLORKEY* theKey);

// theValue of theFrom bits widened or narrowed to theTo bits.
uint32_t RescaleChannel(uint32_t theValue, uint32_t theFrom, uint32_t theTo);
} // namespace platform
