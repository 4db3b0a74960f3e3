// The inner loops of the filtered stretch's two passes through its accumulators, in a plain
// form and, on x86, SSE2 and AVX2 forms picked once at run time as the blit spans are. Every
// form gives exactly the sums of the plain loops.
#pragma once

#include "ovraappframework/graphics/BlitSpans.h"
#include "ovraappframework/graphics/Rect.h"

#include <cstdint>

namespace Ovra
{
class Image;
class MemoryImage;

// One source column's shares of at most two accumulator entries: a target outside
// 0 .. the row's width - 1 takes nothing, and its source is not read.
struct StretchTap
{
    int mSource0;
    int mTarget0;
    uint32_t mWeight0;
    int mSource1;
    int mTarget1;
    uint32_t mWeight1;
};

struct StretchSpanFuncs
{
    // For each tap of theTaps: theSums[4 * target + c] += channel c (blue, green, red, alpha)
    // of theRow[source] * weight, modulo 2^32, the sums a row of theSumWidth entries.
    void (*mAccumulateColumns)(uint32_t* theSums, int theSumWidth, const uint32_t* theRow,
                               const StretchTap* theTaps, int theCount);
    // theTarget[i] += theSource[i] * theWeight, modulo 2^32, for i below theCount.
    void (*mAddWeightedRow)(uint32_t* theTarget, const uint32_t* theSource, int theCount, uint32_t theWeight);
    // Each of theCount pixels from its four sums (theSums, four a pixel): with a = the alpha
    // sum >> 16 and each channel v = its sum >> 16, a = 0 leaves the pixel; else a channel
    // is (d * (256 - a)) >> 8 plus (v * a) >> 8 and the alpha (255 - Da) * a / 255 + Da, each
    // in 32-bit arithmetic and cut to 8 bits.
    void (*mStoreSums)(uint32_t* theDest, const uint32_t* theSums, int theCount);
    // Entry i of theSums (four a pixel) set to theRow[source 0] * weight 0 + theRow[source 1]
    // * weight 1 channel by channel, modulo 2^32, for each tap i below theCount; the targets
    // are not looked at. The enlarging pass, whose taps each fill one entry of their own.
    void (*mInterpolateColumns)(uint32_t* theSums, const uint32_t* theRow, const StretchTap* theTaps,
                                int theCount);
    // mStoreSums of the sums theFirst * theFirstWeight + theSecond * theSecondWeight, each
    // modulo 2^32, without writing them out.
    void (*mStoreRows)(uint32_t* theDest, const uint32_t* theFirst, uint32_t theFirstWeight,
                       const uint32_t* theSecond, uint32_t theSecondWeight, int theCount);
    // The narrow forms of the two above, for the common weights: taps whose two weights
    // come to at most 257, so that each sum fits 16 bits, kept as the sum minus 32768;
    // rows whose two weights come to at most 256, so that every sum >> 16 is at most 255.
    // The column form takes its taps packed: sources theSources[2 * i] and [2 * i + 1], and
    // weights theWeights[i] = weight 0 | weight 1 << 16.
    void (*mInterpolateColumns16)(int16_t* theSums, const uint32_t* theRow, const int32_t* theSources,
                                  const uint32_t* theWeights, int theCount);
    void (*mStoreRows16)(uint32_t* theDest, const int16_t* theFirst, uint32_t theFirstWeight,
                         const int16_t* theSecond, uint32_t theSecondWeight, int theCount);
    // mStoreRows16 onto pixels of 0, written whole without being read: a channel is
    // (v * a) >> 8 and the alpha a.
    void (*mStoreRows16OntoClear)(uint32_t* theDest, const int16_t* theFirst, uint32_t theFirstWeight,
                                  const int16_t* theSecond, uint32_t theSecondWeight, int theCount);
};

// The forms of one instruction set; the plain ones where it is not supported.
const StretchSpanFuncs& GetStretchSpanFuncs(BlitIsa theIsa);
// The fastest forms this processor runs.
const StretchSpanFuncs& GetStretchSpanFuncs();

// theDest's filtered stretch (MemoryImage::SlowStretchBlt) drawn with theSpans. isOntoClear
// takes theDestRect's pixels as all 0 and writes every one of them, so that a scratch image
// needs no clearing first.
void SlowStretchWith(MemoryImage& theDest, Image* theImage, const TRectangle<int>& theDestRect,
                     const TRectangle<double>& theSrcRect, const StretchSpanFuncs& theSpans,
                     bool isOntoClear);
} // namespace Ovra
