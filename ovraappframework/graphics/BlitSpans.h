// The inner loops of the software image's busiest blits, one span of pixels at a time,
// in a plain form and, on x86, SSE2 and AVX2 forms picked once at run time. Every form
// gives exactly the pixels of the plain integer formulas.
#pragma once

#include <cstdint>

namespace Ovra
{
enum BlitIsa
{
    BLIT_ISA_PLAIN,
    BLIT_ISA_SSE2,
    BLIT_ISA_AVX2,
};

struct BlitSpanFuncs
{
    // One row of the run-length path onto an opaque image, theRuns being the source's
    // alpha run lengths from the row's first pixel: alpha 255 copied, alpha 0 left, any
    // other blended with w = a into alpha 255. theDest must not overlap theSrc.
    void (*mRunLengthRow)(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount);
    // The white blend: alpha 0 leaves the pixel; else A = (255 - Da) * a / 255 + Da and
    // w = a * 255 / A. theDest must not overlap theSrc.
    void (*mBlendWhite)(uint32_t* theDest, const uint32_t* theSrc, int theCount);
    // The white blend of theRow[theColumns[i]] onto theDest[i]; every column lies in
    // 0 .. theRowWidth - 1, and nothing outside the row is read.
    void (*mBlendWhiteGather)(uint32_t* theDest, const uint32_t* theRow, int theRowWidth,
                              const int32_t* theColumns, int theCount);
    // The tinted blends: the source's alpha times theTint's alpha / 255 as the white blend's
    // a, the colour scaled by theTint (0xAARRGGBB). The grey form reads the grey from red
    // and rounds red and blue as a grey tint does.
    void (*mBlendGreyTint)(uint32_t* theDest, const uint32_t* theSrc, int theCount, uint32_t theTint);
    void (*mBlendColourTint)(uint32_t* theDest, const uint32_t* theSrc, int theCount, uint32_t theTint);
    // Saturating addition of the source's colour, the alpha kept.
    void (*mAdd)(uint32_t* theDest, const uint32_t* theSrc, int theCount);
    // Saturating addition of each channel times the source alpha / 256, the alpha kept.
    void (*mAddAlpha)(uint32_t* theDest, const uint32_t* theSrc, int theCount);
    // theCount bilinear samples, white and in normal mode, at the 16.16 positions
    // (u + i * cu, v + i * sv) relative to theOrigin, rows theStride pixels apart. Every
    // sample's four taps must lie inside the source, their offsets within 32 bits, and
    // theDest outside it.
    void (*mRotateWhite)(uint32_t* theDest, int theCount, const uint32_t* theOrigin, int theStride, int32_t u,
                         int32_t v, int32_t cu, int32_t sv);
};

bool IsBlitIsaSupported(BlitIsa theIsa);

// One family's forms for theIsa: the AVX2 ones where asked and supported, the SSE2 ones for
// any other vector set, the plain ones otherwise or where the family has no vector forms.
template <typename Funcs>
const Funcs& PickSpanFuncs(BlitIsa theIsa, const Funcs& thePlain, const Funcs* theSse2, const Funcs* theAvx2)
{
    if (theIsa == BLIT_ISA_AVX2 && theAvx2 != nullptr && IsBlitIsaSupported(BLIT_ISA_AVX2))
        return *theAvx2;
    if (theIsa != BLIT_ISA_PLAIN && theSse2 != nullptr)
        return *theSse2;
    return thePlain;
}
// The forms of one instruction set; the plain ones where it is not supported.
const BlitSpanFuncs& GetBlitSpanFuncs(BlitIsa theIsa);
// The fastest forms this processor runs.
const BlitSpanFuncs& GetBlitSpanFuncs();
} // namespace Ovra
