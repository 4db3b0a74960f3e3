// What every pixel step shares, whatever the target format: the feature switches of
// its entry, the interpolants it asks the frame to carry (u, v, then a, r, g, b), the
// global colour applied to the vertex colours, the texel sample and the modulation
// factors. A pixel step derives from it and adds its operator()(pixel, values) and the
// packing of its format.
//
// With both colours on, the global colour goes once per triangle into the frame's
// copies of the vertex colours, or, with TINT_PER_PIXEL, into each pixel's factors as
// (global x interpolant) >> 24, as the textured 16-bit fillers do.
#pragma once

#include "ovraappframework/swtri/SWTriSample.inl"
#include "ovraappframework/swtri/SWTriSpans.h"

#include <algorithm>
#include <cstdint>

template <int32_t FLAGS, bool TINT_PER_PIXEL = false> class SWTriFeatures
{
public:
    static constexpr bool TEXTURED = (FLAGS & SWTRI_TEXTURED) != 0;
    // Texture alpha and linear filter mean nothing without a texture.
    static constexpr bool TEXTURE_ALPHA = TEXTURED && (FLAGS & SWTRI_TEXTURE_ALPHA) != 0;
    static constexpr bool LINEAR = TEXTURED && (FLAGS & SWTRI_LINEAR_FILTER) != 0;
    static constexpr bool VERTEX_COLORS = (FLAGS & SWTRI_VERTEX_COLORS) != 0;
    static constexpr bool GLOBAL_COLOR = (FLAGS & SWTRI_GLOBAL_COLOR) != 0;
    static constexpr bool MODULATES = TEXTURED && (VERTEX_COLORS || GLOBAL_COLOR);
    static constexpr int INTERPOLANTS = (TEXTURED ? 2 : 0) + (VERTEX_COLORS ? 4 : 0);
    static constexpr bool TINTS_COPIES = VERTEX_COLORS && GLOBAL_COLOR && !TINT_PER_PIXEL;

    SWTriFeatures(const SWTriTextureInfo* theTexture, const int32_t* theGlobalDiffuse)
        : mTexels(TEXTURED ? swtri::Texels(theTexture) : swtri::Texels()), mGlobalDiffuse(theGlobalDiffuse)
    {
        // Both copies of the global colour are made from the caller's words: read back from
        // mGlobal at once, the words just stored one by one would stall the load.
        uint32_t aGlobal[4] = {};
        if constexpr (GLOBAL_COLOR && !TINTS_COPIES)
        {
            for (int i = 0; i < 4; ++i)
                aGlobal[i] = static_cast<uint32_t>(theGlobalDiffuse[i]);
        }
        std::copy_n(aGlobal, 4, mGlobal);
        if constexpr (HAS_SPAN_KERNEL)
        {
            mSpanFuncs = &SWTri_ActiveSpanFuncs();
            mSpanTexels = {mTexels.mBits,
                           mTexels.mWidth,
                           mTexels.mCount,
                           {aGlobal[0], aGlobal[1], aGlobal[2], aGlobal[3]}};
        }
    }

    void Load(const SWTriScanVertex& theVertex, uint32_t* theValues) const
    {
        if constexpr (TEXTURED)
        {
            theValues[U] = static_cast<uint32_t>(theVertex.u);
            theValues[V] = static_cast<uint32_t>(theVertex.v);
        }
        if constexpr (VERTEX_COLORS)
        {
            uint32_t* aColor = theValues + COLOR;
            aColor[0] = static_cast<uint32_t>(theVertex.a);
            aColor[1] = static_cast<uint32_t>(theVertex.r);
            aColor[2] = static_cast<uint32_t>(theVertex.g);
            aColor[3] = static_cast<uint32_t>(theVertex.b);
            if constexpr (TINTS_COPIES)
                swtri::TintVertexColor(aColor, mGlobalDiffuse);
        }
    }

    // Whether theCount rows from theRows' next one, up to the column theColumnHigh (16.16),
    // share memory with the texels; never without a texture.
    bool RowsOverlapTexels(const SWTriRows& theRows, int32_t theCount, int32_t theColumnHigh,
                           size_t thePixelBytes) const
    {
        if constexpr (TEXTURED)
        {
            const uintptr_t aFirst = reinterpret_cast<uintptr_t>(theRows.mRow);
            const uintptr_t aLastRowPixels = std::max<uintptr_t>(
                theRows.mPixelsPerRow, static_cast<uint32_t>(std::max(theColumnHigh, 0)) >> 16);
            return OverlapsTexels(
                aFirst,
                aFirst + (uintptr_t(theCount - 1) * theRows.mPixelsPerRow + aLastRowPixels) * thePixelBytes);
        }
        (void)theRows, (void)theCount, (void)theColumnHigh, (void)thePixelBytes;
        return false;
    }

protected:
    // Every entry that draws has a kernel for whole vector blocks of a span.
    static constexpr bool HAS_SPAN_KERNEL = TEXTURED || VERTEX_COLORS;

    // Whether pixels from theFirst up to theEnd (addresses) share memory with the texels.
    // Such pixels are left to the per-pixel step, which reads each texel after the pixels
    // before it are written.
    bool OverlapsTexels(uintptr_t theFirst, uintptr_t theEnd) const
    {
        const uintptr_t aTexels = reinterpret_cast<uintptr_t>(mSpanTexels.mBits);
        return theFirst < aTexels + uintptr_t(mSpanTexels.mCount) * sizeof(uint32_t) && aTexels < theEnd;
    }

    // Draws the first pixels of a span through theEntry's kernel, if the set active when
    // the step was made has one, and returns how many; theValues comes back advanced past
    // them.
    template <class PIXEL>
    int32_t RunSpanKernel(int32_t theEntry, PIXEL* theDest, uint32_t* theValues, const uint32_t* theGradients,
                          int32_t theCount) const
    {
        if constexpr (HAS_SPAN_KERNEL)
        {
            const SWTriSpanFunc aKernel = mSpanFuncs->mFuncs[theEntry];
            if (aKernel == nullptr)
                return 0;
            const uintptr_t aPixels = reinterpret_cast<uintptr_t>(theDest);
            if (TEXTURED && OverlapsTexels(aPixels, aPixels + uintptr_t(theCount) * sizeof(PIXEL)))
                return 0;
            return aKernel(theDest, theCount, theValues, theGradients, mSpanTexels);
        }
        (void)theEntry, (void)theDest, (void)theValues, (void)theGradients, (void)theCount;
        return 0;
    }

    // Draws theCount rows of the triangle at once, if the set active when the step was made
    // has a whole-triangle kernel for theEntry and no row of them overlaps the texels;
    // returns whether it did.
    template <class PIXEL>
    bool RunRowsKernel(int32_t theEntry, SWTriRows& theRows, int32_t theCount, int32_t theShortX,
                       int32_t theShortSlope) const
    {
        if constexpr (HAS_SPAN_KERNEL)
        {
            const SWTriRowsFunc aKernel = mSpanFuncs->mRows[theEntry];
            if (aKernel == nullptr)
                return false;
            if (RowsOverlapTexels(theRows, theCount, theRows.mColumnHigh, sizeof(PIXEL)))
                return false;
            aKernel(theRows, theCount, theShortX, theShortSlope, mSpanTexels);
            return true;
        }
        (void)theEntry, (void)theRows, (void)theCount, (void)theShortX, (void)theShortSlope;
        return false;
    }

    // Draws theCount rows of a quad's two triangles at once, if the set active when the step
    // was made has a quad kernel for theEntry; returns whether it did. The caller has seen
    // that no row of them overlaps the texels.
    bool RunQuadKernel(int32_t theEntry, SWTriRows& theLeft, SWTriRows& theRight, bool theSameGradients,
                       int32_t theCount, int32_t theLeftShortX, int32_t theLeftShortSlope,
                       int32_t theRightShortX, int32_t theRightShortSlope) const
    {
        if constexpr (HAS_SPAN_KERNEL)
        {
            const SWTriQuadFunc aKernel = mSpanFuncs->mQuads[theEntry];
            if (aKernel == nullptr)
                return false;
            aKernel(theLeft, theRight, theSameGradients, theCount, theLeftShortX, theLeftShortSlope,
                    theRightShortX, theRightShortSlope, mSpanTexels);
            return true;
        }
        (void)theEntry, (void)theLeft, (void)theRight, (void)theSameGradients, (void)theCount;
        (void)theLeftShortX, (void)theLeftShortSlope, (void)theRightShortX, (void)theRightShortSlope;
        return false;
    }

    static constexpr int U = 0;
    static constexpr int V = 1;
    static constexpr int COLOR = TEXTURED ? 2 : 0;

    // The point-sampled or the filtered texel at the pixel's u and v.
    uint32_t Sample(const uint32_t* theValues) const
    {
        return LINEAR ? swtri::BilinearSample(mTexels, theValues[U], theValues[V])
                      : swtri::PointSample(mTexels, theValues[U], theValues[V]);
    }

    // Alpha, red, green and blue factors: the global colour alone, the whole parts of
    // the vertex-colour interpolants (which may carry the global colour already), or
    // global x interpolant / 2^24.
    void Factors(const uint32_t* theValues, uint32_t* theFactors) const
    {
        for (int i = 0; i < 4; ++i)
        {
            if constexpr (!VERTEX_COLORS)
                theFactors[i] = mGlobal[i];
            else if constexpr (GLOBAL_COLOR && TINT_PER_PIXEL)
                theFactors[i] = (mGlobal[i] * swtri::ClampColor(theValues[COLOR + i])) >> 24;
            else
                theFactors[i] = swtri::ClampColor(theValues[COLOR + i]) >> 16;
        }
    }

    swtri::Texels mTexels;
    const int32_t* mGlobalDiffuse;
    uint32_t mGlobal[4] = {};
    SWTriSpanTexels mSpanTexels{};
    // Looked up once per triangle rather than per span.
    const SWTriSpanFuncs* mSpanFuncs = nullptr;
};
