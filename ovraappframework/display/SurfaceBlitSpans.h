// The inner loops of the surface's white run-length blit and opaque copy from 32-bit
// premultiplied words, one row at a time, in a plain form and, on x86, SSE2 and AVX2 forms
// picked once at run time as the blit spans are. Every form gives exactly the pixels of the
// plain loop.
#pragma once

#include "ovraappframework/display/DDSurfacePixels.h"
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

// Whether the run-length rows serve a surface of theClass.
inline bool HasSurfaceRuns(surf::PixelClass theClass)
{
    return theClass == surf::PixelClass::Bits32 || theClass == surf::PixelClass::R5G6B5 ||
           theClass == surf::PixelClass::X1R5G5B5;
}

// One row of the white run-length blit onto a surface of theClass (one HasSurfaceRuns
// takes), theRow its leftmost pixel; mirrored, the row is drawn from its right end.
inline void DrawSurfaceRuns(const SurfaceBlitSpanFuncs& theFuncs, surf::PixelClass theClass, bool isMirror,
                            uint8_t* theRow, const uint32_t* theSrc, const uint8_t* theRuns, int theCount)
{
    const int aFirst = isMirror ? theCount - 1 : 0;
    if (theClass == surf::PixelClass::Bits32)
        (isMirror ? theFuncs.mRunsMirror32 : theFuncs.mRuns32)(reinterpret_cast<uint32_t*>(theRow) + aFirst,
                                                               theSrc, theRuns, theCount);
    else if (theClass == surf::PixelClass::R5G6B5)
        (isMirror ? theFuncs.mRunsMirror565 : theFuncs.mRuns565)(reinterpret_cast<uint16_t*>(theRow) + aFirst,
                                                                 theSrc, theRuns, theCount);
    else
        (isMirror ? theFuncs.mRunsMirror555 : theFuncs.mRuns555)(reinterpret_cast<uint16_t*>(theRow) + aFirst,
                                                                 theSrc, theRuns, theCount);
}
} // namespace Ovra
