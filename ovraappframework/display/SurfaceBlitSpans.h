// The inner loops of the surface's white run-length blit and opaque copy from 32-bit
// premultiplied words, one row at a time, in a plain form and, on x86, SSE2 and AVX2 forms
// picked once at run time as the blit spans are. Every form gives exactly the pixels of the
// plain loop.
#pragma once

#include "ovraappframework/graphics/BlitSpans.h"

#include <cstdint>

namespace Ovra
{
struct SurfaceBlitSpanFuncs
{
    // One row of the white run-length blit. theRuns are the source's alpha run lengths from
    // the row's first pixel, each run of one class (alpha 0, 255 or between), as an image's
    // own run lengths are. A run of alpha 0 is left, one of 255 stored as the words' low
    // bits, any other blended pixel by pixel: each channel times 256 - a, plus the word.
    // 32-bit: c * (256 - a) >> 8; 16-bit: c * ((256 - a) >> 3) >> 5.
    void (*mRuns32)(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount);
    void (*mRuns565)(uint16_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount);
    void (*mRuns555)(uint16_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount);
    // The same, mirrored: theDest is the pixel of the row's first source pixel, and the row
    // goes leftwards from it.
    void (*mRunsMirror32)(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount);
    void (*mRunsMirror565)(uint16_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount);
    void (*mRunsMirror555)(uint16_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount);
    // The opaque copy of the words' low bits; where skipClear, words of alpha 0 are left out.
    void (*mCopy32)(uint32_t* theDest, const uint32_t* theSrc, int theCount, bool skipClear);
    void (*mCopy16)(uint16_t* theDest, const uint32_t* theSrc, int theCount, bool skipClear);
};

// The forms of one instruction set; the plain ones where it is not supported.
const SurfaceBlitSpanFuncs& GetSurfaceBlitSpanFuncs(BlitIsa theIsa);
// The fastest forms this processor runs.
const SurfaceBlitSpanFuncs& GetSurfaceBlitSpanFuncs();
} // namespace Ovra
