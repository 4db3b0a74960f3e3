// The inner loops of the surface's bilinear rotated blit for a white or tinted normal-mode
// draw from a 32-bit source, in a plain form and, on x86, SSE2 and AVX2 forms picked once at
// run time as the blit spans are. Every form gives exactly the pixels of the plain loop.
#pragma once

#include "ovraappframework/graphics/BlitSpans.h"

#include <cstddef>
#include <cstdint>

namespace Ovra
{
// One span: theCount samples at the 16.16 positions (u + i * cu, v + i * sv) relative to
// theOrigin, rows theStride pixels apart; every sample's 2 x 2 taps lie inside the source.
struct SurfaceRotateSpan
{
    const uint32_t* mOrigin;
    std::ptrdiff_t mStride;
    int64_t u;
    int64_t v;
    int64_t cu;
    int64_t sv;
};

// A tinted draw's colour: its alpha and each of red, green and blue plus 1.
struct SurfaceRotateTint
{
    uint32_t mAlpha;
    uint32_t mPlus1[3];
};

struct SurfaceRotateSpanFuncs
{
    // Onto X8R8G8B8 pixels, the top byte written as 0.
    void (*mSpan32)(uint32_t* theDest, int theCount, const SurfaceRotateSpan& theSpan);
    void (*mSpan565)(uint16_t* theDest, int theCount, const SurfaceRotateSpan& theSpan);
    void (*mSpan555)(uint16_t* theDest, int theCount, const SurfaceRotateSpan& theSpan);
    // The tinted draw in normal mode, onto the same formats: each alpha weight times the
    // tint's alpha >> 8, each channel's sum scaled by the tint's channel + 1.
    void (*mTint32)(uint32_t* theDest, int theCount, const SurfaceRotateSpan& theSpan,
                    const SurfaceRotateTint& theTint);
    void (*mTint565)(uint16_t* theDest, int theCount, const SurfaceRotateSpan& theSpan,
                     const SurfaceRotateTint& theTint);
    void (*mTint555)(uint16_t* theDest, int theCount, const SurfaceRotateSpan& theSpan,
                     const SurfaceRotateTint& theTint);
};

// The forms of one instruction set; the plain ones where it is not supported.
const SurfaceRotateSpanFuncs& GetSurfaceRotateSpanFuncs(BlitIsa theIsa);
// The fastest forms this processor runs.
const SurfaceRotateSpanFuncs& GetSurfaceRotateSpanFuncs();
} // namespace Ovra
