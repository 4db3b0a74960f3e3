// Row kernels of the surface's nearest stretch, filtered stretch, additive blit and volatile
// blit onto 32-bit surfaces whose three colour channels are the low three bytes, and of the
// additive blit onto R5G6B5, in a plain form and, on x86, SSE2 and AVX2 forms picked once at
// run time (a test may force one). Every form gives exactly the pixels of the per-pixel loops
// the callers keep for the plain set and for every other surface.
#pragma once

#include "ovraappframework/graphics/BlitSpans.h"

#include <cstdint>

namespace Ovra
{
struct SurfaceRowSpanFuncs
{
    // False for the plain set: the callers then run their own per-pixel loops.
    bool mVector;
    // Each premultiplied word by its own alpha: 0 leaves the pixel, anything else gives
    // channel * (256 - a) >> 8 of the destination's three low bytes plus the whole word
    // (a 32-bit sum, so alpha 255 stores the word).
    void (*mBlend32)(uint32_t* theDest, const uint32_t* theSrc, int theCount);
    // The same with each straight ARGB pixel first made the display's premultiplied word,
    // for a display whose channels are the three low bytes in ARGB order: each channel
    // (c * (a + 1)) >> 8, the alpha kept.
    void (*mPremultiplyBlend32)(uint32_t* theDest, const uint32_t* thePixels, int theCount);
    // The same with the word theRow[theColumns[i]] for pixel i.
    void (*mBlendGather32)(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns,
                           int theCount);
    // The same onto a 16-bit surface whose channels are theMasks: a word of alpha 0 leaves
    // its pixel; any other gives each channel ((d & m) * (256 - a) >> 8) & m, summed with the
    // word, the low 16 bits kept.
    void (*mBlendGather16)(uint16_t* theDest, const uint32_t* theRow, const int32_t* theColumns, int theCount,
                           const uint32_t theMasks[3]);
    // Additive: a word whose low three bytes are 0 leaves its pixel; otherwise each low byte
    // is the saturated sum of the destination's and the word's (white) or of the
    // destination's and the word's times the byte of theK >> 8 (tinted), the top byte 0.
    // theRuns are the source's additive run lengths, used only to pass over empty runs.
    void (*mAdd32)(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount);
    void (*mAddTint32)(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount,
                       uint32_t theK);
    // The additive steps of the nearest stretch, word i being theRow[theColumns[i]]: a word of
    // 0 (alpha included) leaves its pixel; any other gives the sums as above, the top byte 0.
    void (*mAddGather32)(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns, int theCount);
    void (*mAddTintGather32)(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns,
                             int theCount, uint32_t theK);
    // The same onto R5G6B5, each field of the word's low 16 bits the saturated sum of the
    // destination's and the word's, or of the destination's and the word's times its byte of
    // theK >> 8 (red, green, blue in bytes 2, 1, 0).
    void (*mAdd565)(uint16_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount);
    void (*mAddTint565)(uint16_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount,
                        uint32_t theK);
    // The volatile blend of raw ARGB words: red and blue as one pair, green alone, each
    // (((c - d) * a) >> 8) + d in 32-bit arithmetic, masked; the top byte 0.
    void (*mVolatile32)(uint32_t* theDest, const uint32_t* theSrc, int theCount);
};

// The forms of one instruction set; the plain ones where it is not supported.
const SurfaceRowSpanFuncs& GetSurfaceRowSpanFuncs(BlitIsa theIsa);
// The forms a test forced, else the fastest this processor runs.
const SurfaceRowSpanFuncs& GetSurfaceRowSpanFuncs();
// Forces theIsa's forms on every later draw (tests only; not thread-safe).
void UseSurfaceRowSpanIsa(BlitIsa theIsa);

// Whether a 32-bit surface's masks are the three low bytes in some order.
inline bool HasLowByteChannels(uint32_t theR, uint32_t theG, uint32_t theB)
{
    auto IsByte = [](uint32_t m) { return m == 0xFFu || m == 0xFF00u || m == 0xFF0000u; };
    return IsByte(theR) && IsByte(theG) && IsByte(theB) && (theR | theG | theB) == 0xFFFFFFu;
}
} // namespace Ovra
