// The loops of the surface blits, one instantiation per pixel-format class and direction.
// Included by DDImageBlt.cpp only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Ovra
{
namespace blt
{
// Where the pixels come from: premultiplied native words, per pixel or through a
// palettised image's indices.
struct Source
{
    const uint32_t* mNative;
    const uint8_t* mIndices; // non-null for a palettised source
    int mWidth;

    uint32_t Word(int thePixel) const
    {
        return mIndices != nullptr ? mNative[mIndices[thePixel]] : mNative[thePixel];
    }
};

// The locked destination and the rectangle.
struct Target
{
    uint8_t* mBase; // top-left pixel of the destination rectangle
    int mPitch;
    int mWidth;
    int mHeight;
    int mSrcStart; // first source pixel index
    uint32_t mR;
    uint32_t mG;
    uint32_t mB;
};

inline uint32_t Spread(uint32_t p, uint32_t K)
{
    p &= 0xFFFF;
    return (p | (p << 16)) & K;
}

inline uint32_t Fold(uint32_t q)
{
    return (q >> 16) | q;
}

// The pixel classes: the stored type and the constant of the spread form.
struct F565
{
    typedef uint16_t Pixel;
    static constexpr uint32_t K = 0x07E0F81F;
};
struct F555
{
    typedef uint16_t Pixel;
    static constexpr uint32_t K = 0x03E07C1F;
};
struct F16
{
    typedef uint16_t Pixel;
};
struct F32
{
    typedef uint32_t Pixel;
};

// Partial pixel without colour: the destination weighted by 256 - a, plus s.
template <class F> struct PlainBlend;
template <> struct PlainBlend<F565>
{
    static uint32_t Do(uint32_t d, uint32_t s, uint32_t a, const Target&)
    {
        return Fold((Spread(d, F565::K) * ((256 - a) >> 3)) >> 5 & F565::K) + s;
    }
};
template <> struct PlainBlend<F555>
{
    static uint32_t Do(uint32_t d, uint32_t s, uint32_t a, const Target&)
    {
        return Fold((Spread(d, F555::K) * ((256 - a) >> 3)) >> 5 & F555::K) + s;
    }
};
template <> struct PlainBlend<F16>
{
    static uint32_t Do(uint32_t d, uint32_t s, uint32_t a, const Target& t)
    {
        return ((((d & t.mR) * (256 - a)) >> 8) & t.mR) + ((((d & t.mG) * (256 - a)) >> 8) & t.mG) +
               ((((d & t.mB) * (256 - a)) >> 8) & t.mB) + s;
    }
};
template <> struct PlainBlend<F32>
{
    static uint32_t Do(uint32_t d, uint32_t s, uint32_t a, const Target&)
    {
        return ((((d & 0x00FF00FF) * (256 - a)) >> 8) & 0x00FF00FF) + s +
               ((((d & 0x0000FF00) * (256 - a)) >> 8) & 0x0000FF00);
    }
};

// Colourised mixers: Opaque scales a source word, Blend mixes it with d by ia.
template <uint32_t K> struct SpreadGreyMix
{
    uint32_t mK5;
    uint32_t Opaque(uint32_t s) const { return Fold((Spread(s, K) * mK5) >> 5 & K); }
    uint32_t Blend(uint32_t d, uint32_t s, uint32_t ia) const
    {
        return Fold((Spread(d, K) * (ia >> 3) + Spread(s, K) * mK5) >> 5 & K);
    }
};
struct PairGreyMix
{
    uint32_t mK;
    uint32_t Opaque(uint32_t s) const
    {
        return (((s & 0x00FF00FF) * mK >> 8) & 0x00FF00FF) + (((s & 0x0000FF00) * mK >> 8) & 0x0000FF00);
    }
    uint32_t Blend(uint32_t d, uint32_t s, uint32_t ia) const
    {
        return ((((d & 0x00FF00FF) * ia + (s & 0x00FF00FF) * mK) >> 8) & 0x00FF00FF) +
               ((((d & 0x0000FF00) * ia + (s & 0x0000FF00) * mK) >> 8) & 0x0000FF00);
    }
};
struct MaskMix
{
    uint32_t mR, mG, mB, mKR, mKG, mKB;
    uint32_t Opaque(uint32_t s) const
    {
        return (((s & mR) * mKR >> 8) & mR) + (((s & mG) * mKG >> 8) & mG) + (((s & mB) * mKB >> 8) & mB);
    }
    uint32_t Blend(uint32_t d, uint32_t s, uint32_t ia) const
    {
        return ((((d & mR) * ia + (s & mR) * mKR) >> 8) & mR) +
               ((((d & mG) * ia + (s & mG) * mKG) >> 8) & mG) +
               ((((d & mB) * ia + (s & mB) * mKB) >> 8) & mB);
    }
};

// Walks each row run by run; theRun(dest, step, firstPixel, count) draws one run.
template <class P, bool Mirror, class RunFunc>
void WalkRuns(const Target& t, const Source& theSource, const uint8_t* theRuns, RunFunc theRun)
{
    constexpr int STEP = Mirror ? -1 : 1;
    for (int y = 0; y < t.mHeight; y++)
    {
        P* aDest = reinterpret_cast<P*>(t.mBase + static_cast<std::ptrdiff_t>(y) * t.mPitch) +
                   (Mirror ? t.mWidth - 1 : 0);
        int aPixel = t.mSrcStart + y * theSource.mWidth;
        int aRemaining = t.mWidth;
        while (aRemaining > 0)
        {
            const int aRun = std::min(std::max(static_cast<int>(theRuns[aPixel]), 1), aRemaining);
            theRun(aDest, STEP, aPixel, aRun);
            aPixel += aRun;
            aDest += STEP * aRun;
            aRemaining -= aRun;
        }
    }
}

template <class F, bool Mirror>
void NormalRuns(const Target& t, const Source& theSource, const uint8_t* theRuns)
{
    typedef typename F::Pixel P;
    WalkRuns<P, Mirror>(t, theSource, theRuns,
                        [&](P* theDest, int theStep, int thePixel, int theCount)
                        {
                            const uint32_t aFirst = theSource.Word(thePixel) >> 24;
                            if (aFirst == 0)
                                return;
                            for (int i = 0; i < theCount; i++)
                            {
                                const uint32_t s = theSource.Word(thePixel + i);
                                P* d = theDest + i * theStep;
                                if (aFirst == 255)
                                    *d = static_cast<P>(s);
                                else
                                    *d = static_cast<P>(PlainBlend<F>::Do(*d, s, s >> 24, t));
                            }
                        });
}

template <class P, bool Mirror, class Mix>
void ColorRuns(const Target& t, const Source& theSource, const uint8_t* theRuns, const Mix& theMix,
               uint32_t theCA)
{
    WalkRuns<P, Mirror>(t, theSource, theRuns,
                        [&](P* theDest, int theStep, int thePixel, int theCount)
                        {
                            const uint32_t aFirst = theSource.Word(thePixel) >> 24;
                            if (aFirst == 0)
                                return;
                            const bool isOpaque = aFirst == 255 && theCA == 255;
                            for (int i = 0; i < theCount; i++)
                            {
                                const uint32_t s = theSource.Word(thePixel + i);
                                P* d = theDest + i * theStep;
                                if (isOpaque)
                                    *d = static_cast<P>(theMix.Opaque(s));
                                else
                                {
                                    const uint32_t anAlpha = (s >> 24) * theCA / 255;
                                    *d = static_cast<P>(theMix.Blend(*d, s, 256 - anAlpha));
                                }
                            }
                        });
}

// Additive: per channel, the saturating table indexed by the channel sum.
struct AddChannels
{
    uint32_t mMask[3];
    int mShift[3];
    const int* mTable[3];
    int mTableSize[3];
    uint32_t mK[3];
    bool mWhite;

    uint32_t Do(uint32_t d, uint32_t s) const
    {
        uint32_t aResult = 0;
        for (int c = 0; c < 3; c++)
        {
            const uint32_t M = mMask[c];
            const int S = mShift[c];
            uint32_t anIndex;
            if (mWhite)
                anIndex = ((d & M) + (s & M)) >> S;
            else
                anIndex = ((d & M) >> S) + ((((s & M) >> S) * mK[c]) >> 8);
            // A surface whose masks outrun the display's tables saturates at the top entry.
            anIndex = std::min<uint32_t>(anIndex, static_cast<uint32_t>(mTableSize[c] - 1));
            aResult |= static_cast<uint32_t>(mTable[c][anIndex]) << S;
        }
        return aResult;
    }
};

template <class P, bool Mirror>
void AdditiveRuns(const Target& t, const Source& theSource, const uint8_t* theRuns, const AddChannels& theAdd)
{
    WalkRuns<P, Mirror>(t, theSource, theRuns,
                        [&](P* theDest, int theStep, int thePixel, int theCount)
                        {
                            if ((theSource.Word(thePixel) & 0xFFFFFF) == 0)
                                return;
                            for (int i = 0; i < theCount; i++)
                            {
                                P* d = theDest + i * theStep;
                                *d = static_cast<P>(theAdd.Do(*d, theSource.Word(thePixel + i)));
                            }
                        });
}

template <class P> void OpaqueCopy(const Target& t, const Source& theSource, bool hasTrans)
{
    for (int y = 0; y < t.mHeight; y++)
    {
        P* aDest = reinterpret_cast<P*>(t.mBase + static_cast<std::ptrdiff_t>(y) * t.mPitch);
        const int aRow = t.mSrcStart + y * theSource.mWidth;
        for (int x = 0; x < t.mWidth; x++)
        {
            const uint32_t s = theSource.Word(aRow + x);
            if (!hasTrans || (s >> 24) != 0)
                aDest[x] = static_cast<P>(s);
        }
    }
}

// The volatile path's per-pixel blends of a raw ARGB value c.
struct Volatile565
{
    typedef uint16_t Pixel;
    uint32_t Do(uint32_t d, uint32_t c) const
    {
        const uint32_t a5 = c >> 27;
        const uint32_t t = ((c & 0xFC00) << 11) + ((c >> 8) & 0xF800) + ((c >> 3) & 0x1F);
        const uint32_t u = Spread(d, 0x07E0F81F);
        return Fold(((((t - u) * a5) >> 5) + u) & 0x07E0F81F);
    }
};
struct Volatile555
{
    typedef uint16_t Pixel;
    uint32_t Do(uint32_t d, uint32_t c) const
    {
        const uint32_t a5 = c >> 27;
        const uint32_t t = ((c & 0xF800) << 10) + ((c >> 9) & 0x7C00) + ((c >> 3) & 0x1F);
        const uint32_t u = Spread(d, 0x03E07C1F);
        return Fold(((((t - u) * a5) >> 5) + u) & 0x03E07C1F);
    }
};
struct VolatileMask16
{
    typedef uint16_t Pixel;
    uint32_t mR, mG, mB;
    static uint32_t Channel(uint32_t cM, uint32_t a, uint32_t M, uint32_t d)
    {
        return (((((cM * a * M) >> 8) + (d & M) * (256 - a) + (M >> 1)) >> 8) & M);
    }
    uint32_t Do(uint32_t d, uint32_t c) const
    {
        const uint32_t a = c >> 24;
        return Channel((c >> 16) & 0xFF, a, mR, d) + Channel((c >> 8) & 0xFF, a, mG, d) +
               Channel(c & 0xFF, a, mB, d);
    }
};
struct VolatilePair32
{
    typedef uint32_t Pixel;
    uint32_t Do(uint32_t d, uint32_t c) const
    {
        const uint32_t a = c >> 24;
        const uint32_t rb =
            (((((c & 0x00FF00FF) - (d & 0x00FF00FF)) * a) >> 8) + (d & 0x00FF00FF)) & 0x00FF00FF;
        const uint32_t g =
            (((((c & 0x0000FF00) - (d & 0x0000FF00)) * a) >> 8) + (d & 0x0000FF00)) & 0x0000FF00;
        return rb | g;
    }
};
struct VolatileMask32
{
    typedef uint32_t Pixel;
    uint32_t mR, mG, mB;
    static uint32_t Channel(uint32_t cM, uint32_t a, uint32_t M, uint32_t d)
    {
        return ((((((cM * a) >> 8) * M) + (d & M) * (256 - a) + (M >> 1)) >> 8) & M);
    }
    uint32_t Do(uint32_t d, uint32_t c) const
    {
        const uint32_t a = c >> 24;
        return Channel((c >> 16) & 0xFF, a, mR, d) + Channel((c >> 8) & 0xFF, a, mG, d) +
               Channel(c & 0xFF, a, mB, d);
    }
};

// theBits: ARGB per pixel, or the colour table read through theIndices.
template <class V>
void VolatileBlend(const Target& t, const uint32_t* theBits, const uint8_t* theIndices, int theSrcWidth,
                   const V& theOp)
{
    typedef typename V::Pixel P;
    for (int y = 0; y < t.mHeight; y++)
    {
        P* aDest = reinterpret_cast<P*>(t.mBase + static_cast<std::ptrdiff_t>(y) * t.mPitch);
        const int aRow = t.mSrcStart + y * theSrcWidth;
        for (int x = 0; x < t.mWidth; x++)
        {
            const uint32_t c = theIndices != nullptr ? theBits[theIndices[aRow + x]] : theBits[aRow + x];
            aDest[x] = static_cast<P>(theOp.Do(aDest[x], c));
        }
    }
}
} // namespace blt
} // namespace Ovra
