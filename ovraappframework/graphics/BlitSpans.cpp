// Span kernels: plain loops over the per-pixel formulas, and on x86 vector forms that
// work on 16-bit channel lanes (4 per pixel), where every product of the formulas fits:
// d * (256 - w) + s * w stays at or below 65280, c * a below 65536.
#include "ovraappframework/graphics/BlitSpans.h"

#include "ovraappframework/graphics/PixelBlend.h"
#include "ovraappframework/graphics/SaturatingAddTable.h"

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OVRA_BLIT_X86 1
#endif

namespace Ovra
{
namespace
{
// Plain ------------------------------------------------------------------------------

inline uint32_t AddChannels(uint32_t theDest, uint32_t theRed, uint32_t theGreen, uint32_t theBlue)
{
    return (theDest & 0xFF000000) |
           (static_cast<uint32_t>(gSaturatingAddTable[((theDest >> 16) & 0xFF) + theRed]) << 16) |
           (static_cast<uint32_t>(gSaturatingAddTable[((theDest >> 8) & 0xFF) + theGreen]) << 8) |
           gSaturatingAddTable[(theDest & 0xFF) + theBlue];
}

inline uint32_t RotatedSample(uint32_t theDest, const uint32_t* theOrigin, int theStride, int32_t u,
                              int32_t v)
{
    const uint32_t fx = static_cast<uint32_t>(u & 0xFFFE) + 1;
    const uint32_t fy = static_cast<uint32_t>(v & 0xFFFE) + 1;
    const uint32_t aWeights[4] = {((65536 - fx) * (65536 - fy)) >> 16, ((65536 - fy) * fx) >> 16,
                                  ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
    const uint32_t* aTap = theOrigin + static_cast<ptrdiff_t>(v >> 16) * theStride + (u >> 16);
    const uint32_t aPixels[4] = {aTap[0], aTap[1], aTap[theStride], aTap[theStride + 1]};
    uint32_t anAlpha = 0, aRed = 0, aGreen = 0, aBlue = 0;
    for (int k = 0; k < 4; k++)
    {
        const uint32_t a = ((aPixels[k] >> 24) * aWeights[k]) >> 16;
        anAlpha += a;
        aRed += ((aPixels[k] >> 16) & 0xFF) * a;
        aGreen += ((aPixels[k] >> 8) & 0xFF) * a;
        aBlue += (aPixels[k] & 0xFF) * a;
    }
    if (anAlpha == 0)
        return theDest;
    return StoreRotatedNormal(theDest, anAlpha, aRed >> 8, aGreen >> 8, aBlue >> 8);
}

inline uint32_t OpaqueOverPixel(uint32_t theDest, uint32_t theSrc)
{
    const uint32_t anAlpha = theSrc >> 24;
    if (anAlpha == 255)
        return theSrc;
    if (anAlpha == 0)
        return theDest;
    return 0xFF000000 | BlitArithmetic(theDest, theSrc, anAlpha);
}

void RunLengthRowPlain(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount)
{
    int x = 0;
    while (x < theCount)
    {
        const int aRun = std::min(static_cast<int>(theRuns[x]), theCount - x);
        const uint32_t anAlpha = theSrc[x] >> 24;
        if (anAlpha == 255)
            std::copy(theSrc + x, theSrc + x + aRun, theDest + x);
        else if (anAlpha != 0)
        {
            for (int i = x; i < x + aRun; i++)
                theDest[i] = 0xFF000000 | BlitArithmetic(theDest[i], theSrc[i], theSrc[i] >> 24);
        }
        x += aRun;
    }
}

void BlendWhitePlain(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = WhiteOverPixel(theDest[i], theSrc[i]);
}

void BlendWhiteGatherPlain(uint32_t* theDest, const uint32_t* theRow, int, const int32_t* theColumns,
                           int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = WhiteOverPixel(theDest[i], theRow[theColumns[i]]);
}

void BlendGreyTintPlain(uint32_t* theDest, const uint32_t* theSrc, int theCount, uint32_t theTint)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = GreyTintOverPixel(theDest[i], theSrc[i], theTint);
}

void BlendColourTintPlain(uint32_t* theDest, const uint32_t* theSrc, int theCount, uint32_t theTint)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = ColourTintOverPixel(theDest[i], theSrc[i], theTint);
}

void AddPlain(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] =
            AddChannels(theDest[i], (theSrc[i] >> 16) & 0xFF, (theSrc[i] >> 8) & 0xFF, theSrc[i] & 0xFF);
}

void AddAlphaPlain(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    for (int i = 0; i < theCount; i++)
    {
        const uint32_t s = theSrc[i], a = s >> 24;
        theDest[i] = AddChannels(theDest[i], (((s >> 16) & 0xFF) * a) >> 8, (((s >> 8) & 0xFF) * a) >> 8,
                                 ((s & 0xFF) * a) >> 8);
    }
}

void RotateWhitePlain(uint32_t* theDest, int theCount, const uint32_t* theOrigin, int theStride, int32_t u,
                      int32_t v, int32_t cu, int32_t sv)
{
    for (int i = 0; i < theCount; i++, u += cu, v += sv)
        theDest[i] = RotatedSample(theDest[i], theOrigin, theStride, u, v);
}

const BlitSpanFuncs PLAIN_FUNCS = {RunLengthRowPlain,  BlendWhitePlain,      BlendWhiteGatherPlain,
                                   BlendGreyTintPlain, BlendColourTintPlain, AddPlain,
                                   AddAlphaPlain,      RotateWhitePlain};

#ifdef OVRA_BLIT_X86
// SSE2 -------------------------------------------------------------------------------
// Pixels unpack to 16-bit lanes blue, green, red, alpha. The blend of one half:
// red and green (d * (256 - w) + s * w) >> 8; blue the same with each product's low
// byte cleared first, which is (d * (256 - w)) >> 8 plus (s * w) >> 8.

const __m128i BLUE_CUT_128 = _mm_set1_epi64x(static_cast<long long>(0xFFFFFFFFFFFFFF00ull));

inline __m128i BlendHalf(__m128i theDest, __m128i theSrc, __m128i theWeight)
{
    const __m128i anInverse = _mm_sub_epi16(_mm_set1_epi16(256), theWeight);
    const __m128i p = _mm_and_si128(_mm_mullo_epi16(theDest, anInverse), BLUE_CUT_128);
    const __m128i q = _mm_and_si128(_mm_mullo_epi16(theSrc, theWeight), BLUE_CUT_128);
    return _mm_srli_epi16(_mm_add_epi16(p, q), 8);
}

inline __m128i BroadcastAlpha(__m128i theHalf)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(theHalf, 0xFF), 0xFF);
}

inline __m128i BlendOpaque4(__m128i d, __m128i s)
{
    const __m128i aZero = _mm_setzero_si128();
    const __m128i aLow = _mm_unpacklo_epi8(s, aZero), aHigh = _mm_unpackhi_epi8(s, aZero);
    const __m128i aResult =
        _mm_packus_epi16(BlendHalf(_mm_unpacklo_epi8(d, aZero), aLow, BroadcastAlpha(aLow)),
                         BlendHalf(_mm_unpackhi_epi8(d, aZero), aHigh, BroadcastAlpha(aHigh)));
    return _mm_or_si128(aResult, _mm_set1_epi32(static_cast<int>(0xFF000000)));
}

// The white blend of 4 pixels. Alpha 0 needs no mask: it gives A = Da and w = 0, which
// leaves the pixel. w = a * 255 / A in float is exact: the quotient is at most 255, so
// its rounding error stays far below the 1/255 by which a fraction misses an integer.
inline __m128i BlendWhite4(__m128i d, __m128i s)
{
    // Onto opaque pixels, or from opaque ones, A is 255 and w is a.
    const __m128i anOpaque = _mm_set1_epi32(static_cast<int>(0xFF000000));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, anOpaque), anOpaque)) == 0xFFFF ||
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, anOpaque), anOpaque)) == 0xFFFF)
        return BlendOpaque4(d, s);
    const __m128i aZero = _mm_setzero_si128();
    const __m128i a = _mm_srli_epi32(s, 24), aDestAlpha = _mm_srli_epi32(d, 24);
    const __m128i t = _mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi32(255), aDestAlpha), a);
    // t / 255 for t below 65536 is (t * 0x8081) >> 23.
    const __m128i A =
        _mm_add_epi32(_mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi32(0x8081)), 7), aDestAlpha);
    const __m128i aDivisor = _mm_or_si128(A, _mm_and_si128(_mm_cmpeq_epi32(A, aZero), _mm_set1_epi32(1)));
    const __m128i w = _mm_cvttps_epi32(
        _mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(a, _mm_set1_epi32(255))), _mm_cvtepi32_ps(aDivisor)));
    const __m128i ww = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    const __m128i aRgb = _mm_packus_epi16(
        BlendHalf(_mm_unpacklo_epi8(d, aZero), _mm_unpacklo_epi8(s, aZero), _mm_unpacklo_epi32(ww, ww)),
        BlendHalf(_mm_unpackhi_epi8(d, aZero), _mm_unpackhi_epi8(s, aZero), _mm_unpackhi_epi32(ww, ww)));
    return _mm_or_si128(_mm_and_si128(aRgb, _mm_set1_epi32(0xFFFFFF)), _mm_slli_epi32(A, 24));
}

inline bool AllTransparent(__m128i s)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128())) == 0xFFFF;
}

// Copy where the source is opaque, keep where it is transparent, else the blend.
inline __m128i OpaqueOver4(__m128i d, __m128i s)
{
    const __m128i anAlphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000));
    const __m128i anAlpha = _mm_and_si128(s, anAlphaMask);
    const __m128i isOpaque = _mm_cmpeq_epi32(anAlpha, anAlphaMask);
    const __m128i isClear = _mm_cmpeq_epi32(anAlpha, _mm_setzero_si128());
    const __m128i aKept =
        _mm_or_si128(_mm_and_si128(isClear, d), _mm_andnot_si128(isClear, BlendOpaque4(d, s)));
    return _mm_or_si128(_mm_and_si128(isOpaque, s), _mm_andnot_si128(isOpaque, aKept));
}

// Long opaque runs are copied and transparent runs skipped whole; whatever lies between,
// short runs and partial pixels, goes a vector at a time. A run's byte read mid-run
// counts from that pixel on, so the walk may resume anywhere.
void RunLengthRowSSE2(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount)
{
    int x = 0;
    while (x < theCount)
    {
        const int aRun = std::min(static_cast<int>(theRuns[x]), theCount - x);
        const uint32_t anAlpha = theSrc[x] >> 24;
        if (anAlpha == 0)
            x += aRun;
        else if (anAlpha == 255 && aRun >= 4)
        {
            // The last vector may overlap the one before; copying twice does no harm.
            int i = 0;
            for (; i + 4 <= aRun; i += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(theDest + x + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + x + i)));
            if (i < aRun)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(theDest + x + aRun - 4),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + x + aRun - 4)));
            x += aRun;
        }
        else if (x + 4 <= theCount)
        {
            __m128i* aDest = reinterpret_cast<__m128i*>(theDest + x);
            _mm_storeu_si128(aDest,
                             OpaqueOver4(_mm_loadu_si128(aDest),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + x))));
            x += 4;
        }
        else
        {
            theDest[x] = OpaqueOverPixel(theDest[x], theSrc[x]);
            x++;
        }
    }
}

void BlendWhiteSSE2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + i));
        if (AllTransparent(s))
            continue;
        __m128i* aDest = reinterpret_cast<__m128i*>(theDest + i);
        _mm_storeu_si128(aDest, BlendWhite4(_mm_loadu_si128(aDest), s));
    }
    BlendWhitePlain(theDest + i, theSrc + i, theCount - i);
}

void BlendWhiteGatherSSE2(uint32_t* theDest, const uint32_t* theRow, int theRowWidth,
                          const int32_t* theColumns, int theCount)
{
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const int32_t* c = theColumns + i;
        const __m128i s = _mm_set_epi32(static_cast<int>(theRow[c[3]]), static_cast<int>(theRow[c[2]]),
                                        static_cast<int>(theRow[c[1]]), static_cast<int>(theRow[c[0]]));
        if (AllTransparent(s))
            continue;
        __m128i* aDest = reinterpret_cast<__m128i*>(theDest + i);
        _mm_storeu_si128(aDest, BlendWhite4(_mm_loadu_si128(aDest), s));
    }
    BlendWhiteGatherPlain(theDest + i, theRow, theRowWidth, theColumns + i, theCount - i);
}

// The tinted blends of 4 pixels, in 16-bit lanes with theTint's channels as (B, G, R, 0).
// With w <= 255 (A >= a) and P = s * C, red and green (d * (256 - w) * 256 + P * w) / 65536
// is (d * (256 - w) + hi(P, w * 256)) >> 8, and blue the two terms each shifted; the grey
// form takes red and blue as (P >> 8) * w instead. Products stay below 65536.
template <bool IS_GREY> inline __m128i TintHalf(__m128i d, __m128i s, __m128i w, __m128i theTint)
{
    const __m128i x = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), w));
    const __m128i p = _mm_mullo_epi16(s, theTint);
    __m128i y = _mm_mulhi_epu16(p, _mm_slli_epi16(w, 8));
    if constexpr (IS_GREY)
    {
        const __m128i aGreenLanes = _mm_set1_epi64x(0xFFFF0000ll);
        y = _mm_or_si128(_mm_and_si128(aGreenLanes, y),
                         _mm_andnot_si128(aGreenLanes, _mm_mullo_epi16(_mm_srli_epi16(p, 8), w)));
    }
    return _mm_srli_epi16(_mm_add_epi16(_mm_and_si128(x, BLUE_CUT_128), _mm_and_si128(y, BLUE_CUT_128)), 8);
}

template <bool IS_GREY>
inline __m128i BlendTint4(__m128i d, __m128i s, __m128i theTint, __m128i theColorAlpha)
{
    const __m128i aZero = _mm_setzero_si128();
    const __m128i aDiv255 = _mm_set1_epi32(0x8081);
    // a = Sa * Ca / 255 and, as in the white blend, A and w = a * 255 / A; onto opaque
    // pixels, or with a = 255, A is 255 and w is a.
    const __m128i a =
        _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_srli_epi32(s, 24), theColorAlpha), aDiv255), 7);
    const __m128i anOpaque = _mm_set1_epi32(static_cast<int>(0xFF000000));
    __m128i A, w;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, anOpaque), anOpaque)) == 0xFFFF ||
        _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF)
    {
        A = _mm_set1_epi32(255);
        w = a;
    }
    else
    {
        const __m128i aDestAlpha = _mm_srli_epi32(d, 24);
        const __m128i t = _mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi32(255), aDestAlpha), a);
        A = _mm_add_epi32(_mm_srli_epi16(_mm_mulhi_epu16(t, aDiv255), 7), aDestAlpha);
        const __m128i aDivisor = _mm_or_si128(A, _mm_and_si128(_mm_cmpeq_epi32(A, aZero), _mm_set1_epi32(1)));
        w = _mm_cvttps_epi32(
            _mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(a, _mm_set1_epi32(255))), _mm_cvtepi32_ps(aDivisor)));
    }
    const __m128i ww = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    const __m128i aRgb =
        _mm_packus_epi16(TintHalf<IS_GREY>(_mm_unpacklo_epi8(d, aZero), _mm_unpacklo_epi8(s, aZero),
                                           _mm_unpacklo_epi32(ww, ww), theTint),
                         TintHalf<IS_GREY>(_mm_unpackhi_epi8(d, aZero), _mm_unpackhi_epi8(s, aZero),
                                           _mm_unpackhi_epi32(ww, ww), theTint));
    return _mm_or_si128(_mm_and_si128(aRgb, _mm_set1_epi32(0xFFFFFF)), _mm_slli_epi32(A, 24));
}

// theTint's colour as 16-bit lanes (B, G, R, 0) for two pixels.
inline __m128i TintLanes(uint32_t theTint)
{
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(theTint & 0xFFFFFF)), _mm_setzero_si128());
}

template <bool IS_GREY>
void BlendTintSSE2(uint32_t* theDest, const uint32_t* theSrc, int theCount, uint32_t theTint)
{
    const __m128i aTint = TintLanes(theTint), aColorAlpha = _mm_set1_epi32(static_cast<int>(theTint >> 24));
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + i));
        if (AllTransparent(s))
            continue;
        __m128i* aDest = reinterpret_cast<__m128i*>(theDest + i);
        _mm_storeu_si128(aDest, BlendTint4<IS_GREY>(_mm_loadu_si128(aDest), s, aTint, aColorAlpha));
    }
    if constexpr (IS_GREY)
        BlendGreyTintPlain(theDest + i, theSrc + i, theCount - i, theTint);
    else
        BlendColourTintPlain(theDest + i, theSrc + i, theCount - i, theTint);
}

void AddSSE2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    const __m128i aColour = _mm_set1_epi32(0xFFFFFF);
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        __m128i* aDest = reinterpret_cast<__m128i*>(theDest + i);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + i));
        _mm_storeu_si128(aDest, _mm_adds_epu8(_mm_loadu_si128(aDest), _mm_and_si128(s, aColour)));
    }
    AddPlain(theDest + i, theSrc + i, theCount - i);
}

void AddAlphaSSE2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    const __m128i aZero = _mm_setzero_si128(), aColour = _mm_set1_epi32(0xFFFFFF);
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        __m128i* aDest = reinterpret_cast<__m128i*>(theDest + i);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + i));
        const __m128i aLow = _mm_unpacklo_epi8(s, aZero), aHigh = _mm_unpackhi_epi8(s, aZero);
        const __m128i anAdded =
            _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(aLow, BroadcastAlpha(aLow)), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(aHigh, BroadcastAlpha(aHigh)), 8));
        _mm_storeu_si128(aDest, _mm_adds_epu8(_mm_loadu_si128(aDest), _mm_and_si128(anAdded, aColour)));
    }
    AddAlphaPlain(theDest + i, theSrc + i, theCount - i);
}

// One rotated sample per step. The tap weights are 16 x 16-bit high products: with odd
// fractions f, 65536 - f fits 16 bits, and only the low 16 bits of u and v matter, so
// they step as wrapping 16-bit lanes. Lanes hold [P00, P10] and [P01, P11] side by side.
inline void StoreSample(uint32_t& theDest, uint32_t thePixel, uint32_t theAlpha)
{
    if (theAlpha == 0)
        return;
    if (theAlpha > 250)
        theDest = thePixel | 0xFF000000;
    else
        theDest = StoreRotatedNormal(theDest, theAlpha, (thePixel >> 16) & 0xFF, (thePixel >> 8) & 0xFF,
                                     thePixel & 0xFF);
}

void RotateWhiteSSE2(uint32_t* theDest, int theCount, const uint32_t* theOrigin, int theStride, int32_t u,
                     int32_t v, int32_t cu, int32_t sv)
{
    const __m128i aZero = _mm_setzero_si128(), anOne = _mm_set1_epi16(1);
    __m128i aU = _mm_set1_epi16(static_cast<short>(u)), aV = _mm_set1_epi16(static_cast<short>(v));
    const __m128i aStepU = _mm_set1_epi16(static_cast<short>(cu)),
                  aStepV = _mm_set1_epi16(static_cast<short>(sv));
    for (int i = 0; i < theCount; i++, u += cu, v += sv)
    {
        const __m128i fx = _mm_or_si128(aU, anOne), fy = _mm_or_si128(aV, anOne);
        const __m128i aColumnWeights = _mm_unpacklo_epi64(_mm_sub_epi16(aZero, fx), fx);
        const __m128i aTopWeights = _mm_mulhi_epu16(aColumnWeights, _mm_sub_epi16(aZero, fy));
        const __m128i aBottomWeights = _mm_mulhi_epu16(aColumnWeights, fy);
        aU = _mm_add_epi16(aU, aStepU);
        aV = _mm_add_epi16(aV, aStepV);

        const uint32_t* aTap = theOrigin + static_cast<ptrdiff_t>(v >> 16) * theStride + (u >> 16);
        const __m128i aTop =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(aTap)), aZero);
        const __m128i aBottom =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(aTap + theStride)), aZero);
        const __m128i aTopAlpha = BroadcastAlpha(_mm_mulhi_epu16(aTop, aTopWeights));
        const __m128i aBottomAlpha = BroadcastAlpha(_mm_mulhi_epu16(aBottom, aBottomWeights));
        __m128i aSums =
            _mm_add_epi16(_mm_mullo_epi16(aTop, aTopAlpha), _mm_mullo_epi16(aBottom, aBottomAlpha));
        aSums = _mm_add_epi16(aSums, _mm_srli_si128(aSums, 8));
        __m128i anAlpha = _mm_add_epi16(aTopAlpha, aBottomAlpha);
        anAlpha = _mm_add_epi16(anAlpha, _mm_srli_si128(anAlpha, 8));
        const uint32_t aPixel =
            static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_srli_epi16(aSums, 8), aZero))) &
            0xFFFFFF;
        StoreSample(theDest[i], aPixel, static_cast<uint32_t>(_mm_extract_epi16(anAlpha, 0)));
    }
}

const BlitSpanFuncs SSE2_FUNCS = {RunLengthRowSSE2,    BlendWhiteSSE2,       BlendWhiteGatherSSE2,
                                  BlendTintSSE2<true>, BlendTintSSE2<false>, AddSSE2,
                                  AddAlphaSSE2,        RotateWhiteSSE2};

// AVX2: the same on 8 pixels, or 2 rotated samples, one per 128-bit lane. Each clears
// the upper register halves before it hands the rest to SSE2 (the compiler leaves that
// out before a tail call), lest every later SSE instruction in the process pay for it.

#define OVRA_AVX2 __attribute__((target("avx2")))

OVRA_AVX2 inline __m256i BlendHalf8(__m256i theDest, __m256i theSrc, __m256i theWeight)
{
    const __m256i aCut = _mm256_set1_epi64x(static_cast<long long>(0xFFFFFFFFFFFFFF00ull));
    const __m256i anInverse = _mm256_sub_epi16(_mm256_set1_epi16(256), theWeight);
    const __m256i p = _mm256_and_si256(_mm256_mullo_epi16(theDest, anInverse), aCut);
    const __m256i q = _mm256_and_si256(_mm256_mullo_epi16(theSrc, theWeight), aCut);
    return _mm256_srli_epi16(_mm256_add_epi16(p, q), 8);
}

OVRA_AVX2 inline __m256i BroadcastAlpha8(__m256i theHalf)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(theHalf, 0xFF), 0xFF);
}

OVRA_AVX2 inline __m256i BlendOpaque8(__m256i d, __m256i s)
{
    const __m256i aZero = _mm256_setzero_si256();
    const __m256i aLow = _mm256_unpacklo_epi8(s, aZero), aHigh = _mm256_unpackhi_epi8(s, aZero);
    const __m256i aResult =
        _mm256_packus_epi16(BlendHalf8(_mm256_unpacklo_epi8(d, aZero), aLow, BroadcastAlpha8(aLow)),
                            BlendHalf8(_mm256_unpackhi_epi8(d, aZero), aHigh, BroadcastAlpha8(aHigh)));
    return _mm256_or_si256(aResult, _mm256_set1_epi32(static_cast<int>(0xFF000000)));
}

OVRA_AVX2 inline __m256i BlendWhite8(__m256i d, __m256i s)
{
    // As BlendWhite4: onto or from opaque pixels A is 255 and w is a.
    const __m256i anOpaque = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(d, anOpaque), anOpaque)) == -1 ||
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, anOpaque), anOpaque)) == -1)
        return BlendOpaque8(d, s);
    const __m256i aZero = _mm256_setzero_si256();
    const __m256i a = _mm256_srli_epi32(s, 24), aDestAlpha = _mm256_srli_epi32(d, 24);
    const __m256i t = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi32(255), aDestAlpha), a);
    const __m256i A =
        _mm256_add_epi32(_mm256_srli_epi16(_mm256_mulhi_epu16(t, _mm256_set1_epi32(0x8081)), 7), aDestAlpha);
    const __m256i aDivisor = _mm256_max_epi32(A, _mm256_set1_epi32(1));
    const __m256i w = _mm256_cvttps_epi32(_mm256_div_ps(
        _mm256_cvtepi32_ps(_mm256_mullo_epi16(a, _mm256_set1_epi32(255))), _mm256_cvtepi32_ps(aDivisor)));
    const __m256i ww = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i aRgb =
        _mm256_packus_epi16(BlendHalf8(_mm256_unpacklo_epi8(d, aZero), _mm256_unpacklo_epi8(s, aZero),
                                       _mm256_unpacklo_epi32(ww, ww)),
                            BlendHalf8(_mm256_unpackhi_epi8(d, aZero), _mm256_unpackhi_epi8(s, aZero),
                                       _mm256_unpackhi_epi32(ww, ww)));
    return _mm256_or_si256(_mm256_and_si256(aRgb, _mm256_set1_epi32(0xFFFFFF)), _mm256_slli_epi32(A, 24));
}

OVRA_AVX2 inline bool AllTransparent8(__m256i s)
{
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), _mm256_setzero_si256())) == -1;
}

OVRA_AVX2 inline __m256i OpaqueOver8(__m256i d, __m256i s)
{
    const __m256i anAlphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    const __m256i anAlpha = _mm256_and_si256(s, anAlphaMask);
    const __m256i aKept =
        _mm256_blendv_epi8(BlendOpaque8(d, s), d, _mm256_cmpeq_epi32(anAlpha, _mm256_setzero_si256()));
    return _mm256_blendv_epi8(aKept, s, _mm256_cmpeq_epi32(anAlpha, anAlphaMask));
}

OVRA_AVX2 void RunLengthRowAVX2(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns,
                                int theCount)
{
    int x = 0;
    while (x < theCount)
    {
        const int aRun = std::min(static_cast<int>(theRuns[x]), theCount - x);
        const uint32_t anAlpha = theSrc[x] >> 24;
        if (anAlpha == 0)
            x += aRun;
        else if (anAlpha == 255 && aRun >= 8)
        {
            int i = 0;
            for (; i + 8 <= aRun; i += 8)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(theDest + x + i),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSrc + x + i)));
            if (i < aRun)
                _mm256_storeu_si256(
                    reinterpret_cast<__m256i*>(theDest + x + aRun - 8),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSrc + x + aRun - 8)));
            x += aRun;
        }
        else if (x + 8 <= theCount)
        {
            __m256i* aDest = reinterpret_cast<__m256i*>(theDest + x);
            _mm256_storeu_si256(
                aDest, OpaqueOver8(_mm256_loadu_si256(aDest),
                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSrc + x))));
            x += 8;
        }
        else
        {
            theDest[x] = OpaqueOverPixel(theDest[x], theSrc[x]);
            x++;
        }
    }
    _mm256_zeroupper();
}

OVRA_AVX2 void BlendWhiteAVX2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSrc + i));
        if (AllTransparent8(s))
            continue;
        __m256i* aDest = reinterpret_cast<__m256i*>(theDest + i);
        _mm256_storeu_si256(aDest, BlendWhite8(_mm256_loadu_si256(aDest), s));
    }
    _mm256_zeroupper();
    BlendWhiteSSE2(theDest + i, theSrc + i, theCount - i);
}

// Eight samples within eight neighbouring pixels of the row, as an enlarging stretch
// gives, come from one load and a permutation; others from a gather.
OVRA_AVX2 void BlendWhiteGatherAVX2(uint32_t* theDest, const uint32_t* theRow, int theRowWidth,
                                    const int32_t* theColumns, int theCount)
{
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        const __m256i aColumns = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theColumns + i));
        const int32_t aFirst = theColumns[i];
        const __m256i anOffsets = _mm256_sub_epi32(aColumns, _mm256_set1_epi32(aFirst));
        const bool isNear = _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                                _mm256_min_epu32(anOffsets, _mm256_set1_epi32(7)), anOffsets)) == -1;
        __m256i s;
        if (isNear && aFirst <= theRowWidth - 8)
            s = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theRow + aFirst)), anOffsets);
        else
            s = _mm256_i32gather_epi32(reinterpret_cast<const int*>(theRow), aColumns, 4);
        if (AllTransparent8(s))
            continue;
        __m256i* aDest = reinterpret_cast<__m256i*>(theDest + i);
        _mm256_storeu_si256(aDest, BlendWhite8(_mm256_loadu_si256(aDest), s));
    }
    _mm256_zeroupper();
    BlendWhiteGatherSSE2(theDest + i, theRow, theRowWidth, theColumns + i, theCount - i);
}

template <bool IS_GREY> OVRA_AVX2 inline __m256i TintHalf8(__m256i d, __m256i s, __m256i w, __m256i theTint)
{
    const __m256i aCut = _mm256_set1_epi64x(static_cast<long long>(0xFFFFFFFFFFFFFF00ull));
    const __m256i x = _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(256), w));
    const __m256i p = _mm256_mullo_epi16(s, theTint);
    __m256i y = _mm256_mulhi_epu16(p, _mm256_slli_epi16(w, 8));
    if constexpr (IS_GREY)
        y = _mm256_blend_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(p, 8), w), y, 0x22);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_and_si256(x, aCut), _mm256_and_si256(y, aCut)), 8);
}

template <bool IS_GREY>
OVRA_AVX2 inline __m256i BlendTint8(__m256i d, __m256i s, __m256i theTint, __m256i theColorAlpha)
{
    const __m256i aZero = _mm256_setzero_si256();
    const __m256i aDiv255 = _mm256_set1_epi32(0x8081);
    const __m256i a = _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), theColorAlpha), aDiv255), 7);
    const __m256i anOpaque = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    __m256i A, w;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(d, anOpaque), anOpaque)) == -1 ||
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255))) == -1)
    {
        A = _mm256_set1_epi32(255);
        w = a;
    }
    else
    {
        const __m256i aDestAlpha = _mm256_srli_epi32(d, 24);
        const __m256i t = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi32(255), aDestAlpha), a);
        A = _mm256_add_epi32(_mm256_srli_epi16(_mm256_mulhi_epu16(t, aDiv255), 7), aDestAlpha);
        const __m256i aDivisor = _mm256_max_epi32(A, _mm256_set1_epi32(1));
        w = _mm256_cvttps_epi32(_mm256_div_ps(
            _mm256_cvtepi32_ps(_mm256_mullo_epi16(a, _mm256_set1_epi32(255))), _mm256_cvtepi32_ps(aDivisor)));
    }
    const __m256i ww = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i aRgb =
        _mm256_packus_epi16(TintHalf8<IS_GREY>(_mm256_unpacklo_epi8(d, aZero), _mm256_unpacklo_epi8(s, aZero),
                                               _mm256_unpacklo_epi32(ww, ww), theTint),
                            TintHalf8<IS_GREY>(_mm256_unpackhi_epi8(d, aZero), _mm256_unpackhi_epi8(s, aZero),
                                               _mm256_unpackhi_epi32(ww, ww), theTint));
    return _mm256_or_si256(_mm256_and_si256(aRgb, _mm256_set1_epi32(0xFFFFFF)), _mm256_slli_epi32(A, 24));
}

template <bool IS_GREY>
OVRA_AVX2 void BlendTintAVX2(uint32_t* theDest, const uint32_t* theSrc, int theCount, uint32_t theTint)
{
    const __m256i aTint =
        _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(theTint & 0xFFFFFF)), _mm256_setzero_si256());
    const __m256i aColorAlpha = _mm256_set1_epi32(static_cast<int>(theTint >> 24));
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSrc + i));
        if (AllTransparent8(s))
            continue;
        __m256i* aDest = reinterpret_cast<__m256i*>(theDest + i);
        _mm256_storeu_si256(aDest, BlendTint8<IS_GREY>(_mm256_loadu_si256(aDest), s, aTint, aColorAlpha));
    }
    _mm256_zeroupper();
    BlendTintSSE2<IS_GREY>(theDest + i, theSrc + i, theCount - i, theTint);
}

OVRA_AVX2 void AddAVX2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    const __m256i aColour = _mm256_set1_epi32(0xFFFFFF);
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        __m256i* aDest = reinterpret_cast<__m256i*>(theDest + i);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSrc + i));
        _mm256_storeu_si256(aDest, _mm256_adds_epu8(_mm256_loadu_si256(aDest), _mm256_and_si256(s, aColour)));
    }
    _mm256_zeroupper();
    AddSSE2(theDest + i, theSrc + i, theCount - i);
}

OVRA_AVX2 void AddAlphaAVX2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    const __m256i aZero = _mm256_setzero_si256(), aColour = _mm256_set1_epi32(0xFFFFFF);
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        __m256i* aDest = reinterpret_cast<__m256i*>(theDest + i);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSrc + i));
        const __m256i aLow = _mm256_unpacklo_epi8(s, aZero), aHigh = _mm256_unpackhi_epi8(s, aZero);
        const __m256i anAdded =
            _mm256_packus_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(aLow, BroadcastAlpha8(aLow)), 8),
                                _mm256_srli_epi16(_mm256_mullo_epi16(aHigh, BroadcastAlpha8(aHigh)), 8));
        _mm256_storeu_si256(aDest,
                            _mm256_adds_epu8(_mm256_loadu_si256(aDest), _mm256_and_si256(anAdded, aColour)));
    }
    _mm256_zeroupper();
    AddAlphaSSE2(theDest + i, theSrc + i, theCount - i);
}

OVRA_AVX2 inline __m256i LoadTwo(const uint32_t* theFirst, const uint32_t* theSecond)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(theFirst))),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(theSecond)), 1);
}

OVRA_AVX2 void RotateWhiteAVX2(uint32_t* theDest, int theCount, const uint32_t* theOrigin, int theStride,
                               int32_t u, int32_t v, int32_t cu, int32_t sv)
{
    const __m256i aZero = _mm256_setzero_si256(), anOne = _mm256_set1_epi16(1);
    __m256i aU =
        _mm256_setr_m128i(_mm_set1_epi16(static_cast<short>(u)), _mm_set1_epi16(static_cast<short>(u + cu)));
    __m256i aV =
        _mm256_setr_m128i(_mm_set1_epi16(static_cast<short>(v)), _mm_set1_epi16(static_cast<short>(v + sv)));
    const __m256i aStepU = _mm256_set1_epi16(static_cast<short>(2 * cu));
    const __m256i aStepV = _mm256_set1_epi16(static_cast<short>(2 * sv));
    int i = 0;
    for (; i + 2 <= theCount; i += 2, u += 2 * cu, v += 2 * sv)
    {
        const __m256i fx = _mm256_or_si256(aU, anOne), fy = _mm256_or_si256(aV, anOne);
        const __m256i aColumnWeights = _mm256_unpacklo_epi64(_mm256_sub_epi16(aZero, fx), fx);
        const __m256i aTopWeights = _mm256_mulhi_epu16(aColumnWeights, _mm256_sub_epi16(aZero, fy));
        const __m256i aBottomWeights = _mm256_mulhi_epu16(aColumnWeights, fy);
        aU = _mm256_add_epi16(aU, aStepU);
        aV = _mm256_add_epi16(aV, aStepV);

        const uint32_t* aFirst = theOrigin + static_cast<ptrdiff_t>(v >> 16) * theStride + (u >> 16);
        const uint32_t* aSecond =
            theOrigin + static_cast<ptrdiff_t>((v + sv) >> 16) * theStride + ((u + cu) >> 16);
        const __m256i aTop = _mm256_unpacklo_epi8(LoadTwo(aFirst, aSecond), aZero);
        const __m256i aBottom = _mm256_unpacklo_epi8(LoadTwo(aFirst + theStride, aSecond + theStride), aZero);
        const __m256i aTopAlpha = BroadcastAlpha8(_mm256_mulhi_epu16(aTop, aTopWeights));
        const __m256i aBottomAlpha = BroadcastAlpha8(_mm256_mulhi_epu16(aBottom, aBottomWeights));
        __m256i aSums =
            _mm256_add_epi16(_mm256_mullo_epi16(aTop, aTopAlpha), _mm256_mullo_epi16(aBottom, aBottomAlpha));
        aSums = _mm256_add_epi16(aSums, _mm256_srli_si256(aSums, 8));
        __m256i anAlpha = _mm256_add_epi16(aTopAlpha, aBottomAlpha);
        anAlpha = _mm256_add_epi16(anAlpha, _mm256_srli_si256(anAlpha, 8));
        const __m256i aPixels = _mm256_packus_epi16(_mm256_srli_epi16(aSums, 8), aZero);
        StoreSample(theDest[i], static_cast<uint32_t>(_mm256_extract_epi32(aPixels, 0)) & 0xFFFFFF,
                    static_cast<uint32_t>(_mm256_extract_epi16(anAlpha, 0)));
        StoreSample(theDest[i + 1], static_cast<uint32_t>(_mm256_extract_epi32(aPixels, 4)) & 0xFFFFFF,
                    static_cast<uint32_t>(_mm256_extract_epi16(anAlpha, 8)));
    }
    _mm256_zeroupper();
    RotateWhiteSSE2(theDest + i, theCount - i, theOrigin, theStride, u, v, cu, sv);
}

const BlitSpanFuncs AVX2_FUNCS = {RunLengthRowAVX2,    BlendWhiteAVX2,       BlendWhiteGatherAVX2,
                                  BlendTintAVX2<true>, BlendTintAVX2<false>, AddAVX2,
                                  AddAlphaAVX2,        RotateWhiteAVX2};
#endif
} // namespace

bool IsBlitIsaSupported(BlitIsa theIsa)
{
#ifdef OVRA_BLIT_X86
    if (theIsa == BLIT_ISA_AVX2)
        return __builtin_cpu_supports("avx2");
    return true;
#else
    return theIsa == BLIT_ISA_PLAIN;
#endif
}

const BlitSpanFuncs& GetBlitSpanFuncs(BlitIsa theIsa)
{
#ifdef OVRA_BLIT_X86
    return PickSpanFuncs(theIsa, PLAIN_FUNCS, &SSE2_FUNCS, &AVX2_FUNCS);
#else
    return PickSpanFuncs<BlitSpanFuncs>(theIsa, PLAIN_FUNCS, nullptr, nullptr);
#endif
}

const BlitSpanFuncs& GetBlitSpanFuncs()
{
    static const BlitSpanFuncs& sBest = GetBlitSpanFuncs(BLIT_ISA_AVX2);
    return sBest;
}
} // namespace Ovra
