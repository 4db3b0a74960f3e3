// Span kernels of the software device: a row's covered pixels drawn in vector blocks, in
// SSE2 and AVX2 forms picked once at run time. Each lane computes the per-pixel rules of
// D3DSoftwareDevice.h exactly (the exact quotients of the interpolants, the stage, the
// blend); the span loop of D3DRaster.cpp is the reference they match byte for byte.
// The rasterizer works out a triangle's constants once (SpanTriangle) and calls the kernel
// for each row's span.
#pragma once

#include "platform/d3d7/D3DPixels.h"

#include <array>
#include <cstdint>

namespace platform::d3d
{
enum class SpanIsa
{
    PLAIN, // no kernels: every span through the per-pixel loop
    SSE2,
    AVX2,
};

// Interpolants in the order the rasterizer keeps them: alpha, red, green, blue, u, v.
inline constexpr int SPAN_ATTRIBUTES = 6;
inline constexpr int SPAN_U = 4;
inline constexpr int SPAN_V = 5;

// A triangle's constants for its spans. Each interpolant is an exact quotient
// floor(N / D) with N stepping by a constant each pixel: per pixel the quotient grows by
// mStepValue and the rest by mStepRest (carrying at mDenominator); mBlockValue and
// mBlockRest are the same for a block of 4 ([0]) or 8 ([1]) pixels. Denominators stay
// below 2^30 and every value a covered pixel takes fits 31 bits.
struct SpanTriangle
{
    int32_t mStepValue[SPAN_ATTRIBUTES];
    int32_t mStepRest[SPAN_ATTRIBUTES];
    int32_t mBlockValue[2][SPAN_ATTRIBUTES];
    int32_t mBlockRest[2][SPAN_ATTRIBUTES];
    int32_t mDenominator[SPAN_ATTRIBUTES];
    // Every vertex has the same colour: each pixel's diffuse colour is mDiffuse.
    bool mFlatDiffuse;
    uint32_t mDiffuse;
    StageOp mColorOp;
    StageOp mAlphaOp;
    // The texture: mTexelPitch in texels; wrapping only on power-of-two sizes.
    const uint8_t* mTexels;
    int32_t mTexelPitch;
    int32_t mTexelWidth;
    int32_t mTexelHeight;
    bool mWrapU;
    bool mWrapV;
    // Ored into 32-bit texels: 0xFF000000 for a texture without alpha.
    uint32_t mTexelAlpha;
    // u steps one texel a pixel and v not at all.
    bool mUnitRun;
    // When not null, every span's texel column at each pixel from its first (addressed), and
    // v the same along a span: point sampling reads one row at these columns.
    const int32_t* mColumns;
    // Filtered, beside mColumns (the left columns): the right ones and their weights.
    const int32_t* mRightColumns;
    const int32_t* mColumnWeights;
    // Point sampled, when not null: the span's texels in order, one a pixel (its texel row
    // read at mColumns once for all the spans that read that row).
    const uint8_t* mRowTexels;
    // Filtered, when not null: the span's two texel rows with their columns mixed, one word
    // a pixel for blue and red and one for green and alpha, a channel a 16-bit half.
    const uint32_t* mMixedRows[2][2];
    // 32-bit targets: the bits the channels own and the alpha read where there is none.
    uint32_t mUsedBits;
    uint32_t mMissingAlpha;
};

// A span's first pixel: each interpolant's quotient and rest there.
struct SpanStart
{
    int32_t mValue[SPAN_ATTRIBUTES];
    int32_t mRest[SPAN_ATTRIBUTES];
};

typedef void (*SpanFunc)(uint8_t* thePixels, int32_t theCount, const SpanStart& theStart,
                         const SpanTriangle& theTriangle);

// Targets: 32 bits with red, green and blue at bits 16, 8 and 0 (alpha at 24 or none), and
// R5G6B5. Textures: none, 32 bits laid out the same, R5G6B5.
enum SpanTarget
{
    SPAN_TARGET_32,
    SPAN_TARGET_R5G6B5,
    SPAN_TARGET_COUNT,
};

enum SpanTexture
{
    SPAN_TEXTURE_NONE,
    SPAN_TEXTURE_32,
    SPAN_TEXTURE_R5G6B5,
    SPAN_TEXTURE_COUNT,
};

inline constexpr int SPAN_BLEND_COUNT = 4;

// Texel row theRow of theTriangle's texture at its columns (mColumns, mRightColumns and
// mColumnWeights), theCount of them, mixed as the filtered kernels mix a row: per pixel
// left * (256 - weight) + right * weight, blue and red in the halves of theLow's words, green
// and alpha in theHigh's (the form mMixedRows takes).
typedef void (*MixRowFunc)(const SpanTriangle& theTriangle, int32_t theRow, int32_t theCount,
                           uint32_t* theLow, uint32_t* theHigh);

struct SpanKernels
{
    // Lanes of the set: 4 or 8; 0 for the plain set, which has no kernels.
    int32_t mLanes = 0;
    // Point-sampled, and bilinear.
    SpanFunc mFuncs[SPAN_TARGET_COUNT][SPAN_TEXTURE_COUNT][SPAN_BLEND_COUNT] = {};
    SpanFunc mLinear[SPAN_TARGET_COUNT][SPAN_TEXTURE_COUNT][SPAN_BLEND_COUNT] = {};
    MixRowFunc mMixRow[SPAN_TEXTURE_COUNT] = {};
};

// The kernels of theIsa: the AVX2 ones where asked and supported, the SSE2 ones for any other
// vector set, none for the plain one.
const SpanKernels& GetSpanKernels(SpanIsa theIsa);
// The kernels the device uses: the fastest ones this processor runs, unless a test forced
// another set.
const SpanKernels& ActiveSpanKernels();
void UseSpanIsa(SpanIsa theIsa);
// Whether this processor runs AVX2 code.
bool HasAvx2();
} // namespace platform::d3d
