// Span kernels of the fillers: whole runs of pixels sampled, modulated and blended at once, in SSE2 and AVX2
// forms picked once at run time. The plain form has no kernels: its fillers run the per-pixel step, which is
// the reference every kernel matches byte for byte.
#pragma once

#include "ovraappframework/graphics/BlitSpans.h"
#include "ovraappframework/swtri/SWTri.h"

#include <array>
#include <cstdint>

struct SWTriSpanTexels
{
    const uint32_t* mBits;
    uint32_t mWidth;
    uint32_t mCount;
    // The global colour (alpha, red, green, blue) of the modulating entries.
    uint32_t mGlobal[4];
};

// Draws theCount pixels from theDest in vector blocks, a last partial block of at least
// 5/8 of the lanes through scratch words, and returns how many it drew; theValues (the entry's interpolants:
// u, v, then a, r, g, b) comes back advanced by that many theGradients. The caller draws any rest, and keeps
// to itself any span whose pixels overlap the texels.
typedef int32_t (*SWTriSpanFunc)(void* theDest, int32_t theCount, uint32_t* theValues,
                                 const uint32_t* theGradients, const SWTriSpanTexels& theTexels);

// A walk down a triangle's rows, carried from its upper part to its lower one: where the
// next row starts, the long edge's x and interpolants there, and what each row and pixel
// adds to them (16.16 values). Spans keep within the columns low to high.
struct SWTriRows
{
    void* mRow;
    uint32_t mPixelsPerRow;
    int32_t mLongX;
    int32_t mLongSlope;
    int32_t mColumnLow;
    int32_t mColumnHigh;
    bool mLongOnLeft;
    uint32_t mLongValues[6];
    uint32_t mLongSteps[6];
    uint32_t mGradients[6];
};

// Draws every span of theCount rows from theRows, the short edge at theShortX moving by
// theShortSlope a row, and leaves theRows at the row after them. The caller keeps to
// itself any triangle whose rows overlap the texels.
typedef void (*SWTriRowsFunc)(SWTriRows& theRows, int32_t theCount, int32_t theShortX, int32_t theShortSlope,
                              const SWTriSpanTexels& theTexels);

// Draws theCount rows of a quad's two triangles together: theLeft's span and theRight's on
// each row, as one where they join (see WalkQuadRows), each short edge at its x moving by
// its slope a row. The caller keeps to itself any quad whose rows overlap the texels.
typedef void (*SWTriQuadFunc)(SWTriRows& theLeft, SWTriRows& theRight, bool theSameGradients,
                              int32_t theCount, int32_t theLeftShortX, int32_t theLeftShortSlope,
                              int32_t theRightShortX, int32_t theRightShortSlope,
                              const SWTriSpanTexels& theTexels);

// One kernel per table entry, null where the entry has none; whole-triangle and quad
// kernels for the entries whose every span they draw.
struct SWTriSpanFuncs
{
    std::array<SWTriSpanFunc, SWTRI_NUM_DRAW_TRI_FUNCS> mFuncs;
    std::array<SWTriRowsFunc, SWTRI_NUM_DRAW_TRI_FUNCS> mRows;
    std::array<SWTriQuadFunc, SWTRI_NUM_DRAW_TRI_FUNCS> mQuads;
};

// The kernels of theIsa: the AVX2 ones where asked and supported, the SSE2 ones for any
// other vector set, none for the plain one.
const SWTriSpanFuncs& SWTri_GetSpanFuncs(Ovra::BlitIsa theIsa);
// The kernels the fillers use: the fastest ones this processor runs, unless a test forced
// another set.
const SWTriSpanFuncs& SWTri_ActiveSpanFuncs();
void SWTri_UseSpanIsa(Ovra::BlitIsa theIsa);
