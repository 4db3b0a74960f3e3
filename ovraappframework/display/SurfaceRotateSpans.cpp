// Surface rotation kernels. A sample's alpha weights are at most 255 in all and each
// channel's weighted sum at most 255 * 255, so the vector forms run the weights through
// 16-bit high multiplies and the channel sums in 16-bit lanes, exactly; the taps are
// read one by one, as the plain loop reads them.
#include "ovraappframework/display/SurfaceRotateSpans.h"

#include "ovraappframework/display/DDSurfacePixels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set only when building for 32- or 64-bit x86. It gates the intrinsics header, every vector form
// below, and the SSE2 and AVX2 tables handed to the picker.
#define OVRA_SURFACE_ROTATE_X86 1
#endif

namespace Ovra
{
namespace
{
using surf::C555;
using surf::C565;

// The colour sums >> 8 as 0x00RRGGBB, and 256 less the summed alpha weights.
struct Sample
{
    // The four taps' channel sums, each a sum of c * a of at most 255 * 255, shifted down by 8 so
    // that each channel fits its byte. The top byte is 0.
    uint32_t s;
    // At least 1, since the alpha weights add up to at most 255. It is 256 when every tap is
    // clear, which leaves the destination as it was.
    uint32_t inv;
};

// Bilinear sample at 16.16 fixed-point (u, v): p is the tap at (u >> 16, v >> 16) and the others
// lie right, below and diagonal. The caller must keep one more column and one more row readable
// past every sampled position.
inline Sample SampleAt(const SurfaceRotateSpan& t, int64_t u, int64_t v)
{
    const uint32_t* p = t.mOrigin + static_cast<std::ptrdiff_t>(v >> 16) * t.mStride + (u >> 16);
    const uint32_t c00 = p[0], c10 = p[1], c01 = p[t.mStride], c11 = p[t.mStride + 1];
    // The low 16 bits with the lowest bit forced to 1, so fx and 0x10000 - fx both lie in 1 ..
    // 0xFFFF and fit 16 bits. The vector high multiplies rely on this. E.g. a fraction of 0x8000
    // gives 0x8001 and 0x7FFF.
    const uint32_t fx = (static_cast<uint32_t>(u) & 0xFFFE) + 1;
    const uint32_t fy = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
    // Each weight is a product of two 16-bit factors >> 16, and the four add to at most 0x10000,
    // so the alpha weights (alpha * weight) >> 16 add to at most 255. E.g. fx = fy = 0x8001 gives
    // each weight 0x3FFF, and four opaque taps give 63 each, 252 in all, inv 4.
    const uint32_t a00 = ((c00 >> 24) * (((0x10000 - fx) * (0x10000 - fy)) >> 16)) >> 16;
    const uint32_t a10 = ((c10 >> 24) * (((0x10000 - fy) * fx) >> 16)) >> 16;
    const uint32_t a01 = ((c01 >> 24) * (((0x10000 - fx) * fy) >> 16)) >> 16;
    const uint32_t a11 = ((c11 >> 24) * ((fx * fy) >> 16)) >> 16;
    // With mask 0x00FF00FF, red and blue sit in separate 16-bit fields, and each field's sum stays
    // at most 255 * 255, so neither carries into the other. The masks 0xFF00FF00 and 0x00FF0000
    // keep each sum's high byte, and >> 8 places them as 0x00RRGGBB.
    auto Sum = [&](uint32_t L)
    { return (c00 & L) * a00 + (c10 & L) * a10 + (c01 & L) * a01 + (c11 & L) * a11; };
    return {((Sum(0x00FF00FF) & 0xFF00FF00) | (Sum(0x0000FF00) & 0x00FF0000)) >> 8,
            256 - (a00 + a10 + a01 + a11)};
}

// Per channel this is (d * inv + (s << 8)) >> 8, with red and blue worked together in the
// 0x00FF00FF fields and green alone. The result's alpha byte is always 0. With inv 256 and s 0, d
// comes back unchanged.
inline uint32_t Finish32(uint32_t d, Sample x)
{
    return ((((d & 0x00FF00FF) * x.inv) + ((x.s & 0x00FF00FF) << 8)) >> 8 & 0x00FF00FF) |
           ((((d & 0x0000FF00) * x.inv) + ((x.s & 0x0000FF00) << 8)) >> 8 & 0x0000FF00);
}

// t holds the sample's top bits of each channel (5 for red and blue, 6 or 5 for green) at their
// packed places, except green, which sits sixteen bits above its packed place.
template <class Cls> inline uint16_t Finish16(uint16_t d, Sample x)
{
    const uint32_t s = x.s;
    const uint32_t t = Cls::K == C565::K ? ((s & 0xFC00) << 11) + ((s >> 8) & 0xF800) + ((s >> 3) & 0x1F)
                                         : ((s & 0xF800) << 10) + ((s >> 9) & 0x7C00) + ((s >> 3) & 0x1F);
    // The destination is scaled by inv >> 3, which is at most 32, then shifted >> 5. An inv of 256
    // keeps it, and an inv below 8 clears it.
    return static_cast<uint16_t>(surf::Fold((((surf::Spread(d, Cls::K) * (x.inv >> 3)) >> 5) & Cls::K) + t));
}

// u advances by cu and v by sv per destination pixel, so the span walks a straight line through
// the source. Each vector form hands its leftover pixels down until they reach the plain loop of
// its kind.
void Span32Plain(uint32_t* theDest, int theCount, const SurfaceRotateSpan& t)
{
    int64_t u = t.u, v = t.v;
    for (int i = 0; i < theCount; i++, u += t.cu, v += t.sv)
        theDest[i] = Finish32(theDest[i], SampleAt(t, u, v));
}

// The same walk as the 32-bit loop, with the 16-bit finish for Cls.
template <class Cls> void Span16Plain(uint16_t* theDest, int theCount, const SurfaceRotateSpan& t)
{
    int64_t u = t.u, v = t.v;
    for (int i = 0; i < theCount; i++, u += t.cu, v += t.sv)
        theDest[i] = Finish16<Cls>(theDest[i], SampleAt(t, u, v));
}

// The tinted draw, channel by channel as the mask form does it: the alpha weights times the
// tint's alpha >> 8; each channel the destination's bits times 256 less the weights, >> 8,
// plus the colour sum scaled by the tint's channel + 1.
struct TintFormat
{
    // The destination part is scaled in place under these masks.
    uint32_t M[3]; // red, green, blue masks
    // The bit position of each channel's lowest bit, where the colour part is shifted to.
    int S[3];
    int h[3]; // 32, 24, 16 less the channel's bits
};
// h of 24, 16, 8 keeps 8 bits per channel. E.g. red: aSum holds sum_r << 16, >> 8 gives sum_r <<
// 8, and times plus1 then >> 24 gives (sum_r * plus1) >> 16, in 0..255.
constexpr TintFormat TINT_32 = {{0x00FF0000, 0x0000FF00, 0x000000FF}, {16, 8, 0}, {24, 16, 8}};
// Red's h of 27 gives (sum * plus1) >> 19, three bits more than the 32-bit >> 16, leaving 5 bits.
// Green's 18 leaves 6 and blue's 11 leaves 5.
constexpr TintFormat TINT_565 = {{0xF800, 0x07E0, 0x001F}, {11, 5, 0}, {27, 18, 11}};
// Green's h is 19, one more than in 565, for its 5 bits, and red's shift is 10.
constexpr TintFormat TINT_555 = {{0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, {27, 19, 11}};

// Takes the same taps and weights as SampleAt, but each alpha weight is then scaled by mAlpha >>
// 8. So inv grows as the tint's alpha falls, and an mAlpha of 256 leaves the weights unchanged.
template <class P, const TintFormat& F>
void TintPlain(P* theDest, int theCount, const SurfaceRotateSpan& t, const SurfaceRotateTint& theTint)
{
    int64_t u = t.u, v = t.v;
    for (int i = 0; i < theCount; i++, u += t.cu, v += t.sv)
    {
        const uint32_t* p = t.mOrigin + static_cast<std::ptrdiff_t>(v >> 16) * t.mStride + (u >> 16);
        const uint32_t c[4] = {p[0], p[1], p[t.mStride], p[t.mStride + 1]};
        const uint32_t fx = (static_cast<uint32_t>(u) & 0xFFFE) + 1;
        const uint32_t fy = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
        const uint32_t w[4] = {((0x10000 - fx) * (0x10000 - fy)) >> 16, ((0x10000 - fy) * fx) >> 16,
                               ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16};
        uint32_t a[4], anAlphaSum = 0;
        for (int k = 0; k < 4; k++)
        {
            // The shift by 16 comes before the tint's multiply; Sample4 and Sample8 truncate in
            // this same order to match.
            a[k] = ((((c[k] >> 24) * w[k]) >> 16) * theTint.mAlpha) >> 8;
            anAlphaSum += a[k];
        }
        const uint32_t inv = 256 - anAlphaSum;
        // Each channel is taken from the 32-bit source word whatever the destination layout; F
        // shapes only the destination side.
        const uint32_t SUMS_MASKS[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
        const uint32_t d = theDest[i];
        uint32_t r = 0;
        for (int ch = 0; ch < 3; ch++)
        {
            uint32_t aSum = 0;
            for (int k = 0; k < 4; k++)
                aSum += (c[k] & SUMS_MASKS[ch]) * a[k];
            // The destination channel is multiplied by inv, shifted >> 8 and masked back to its
            // own bits, then the colour part is added at S. Each channel is ORed into r.
            r |= ((((d & F.M[ch]) * inv) >> 8) & F.M[ch]) +
                 ((((aSum >> 8) * theTint.mPlus1[ch]) >> F.h[ch]) << F.S[ch]);
        }
        theDest[i] = static_cast<P>(r);
    }
}

// The reference table, passed to the picker on every build; off x86 it is the only table given.
const SurfaceRotateSpanFuncs PLAIN_FUNCS = {Span32Plain,
                                            Span16Plain<C565>,
                                            Span16Plain<C555>,
                                            TintPlain<uint32_t, TINT_32>,
                                            TintPlain<uint16_t, TINT_565>,
                                            TintPlain<uint16_t, TINT_555>};

#ifdef OVRA_SURFACE_ROTATE_X86
// The four taps of N samples from (u, v) on, by tap (top left, top right, bottom left, bottom
// right), with their odd 16-bit fractions; u and v move on past them.
template <int N>
inline void ReadTaps(const SurfaceRotateSpan& t, int64_t& u, int64_t& v, uint32_t (&theTaps)[4][N],
                     uint32_t (&theFx)[N], uint32_t (&theFy)[N])
{
    // The taps of consecutive samples lie along an arbitrary line, so they are gathered one by one
    // and stored by tap, which lets each tap's row load as one vector. u and v end N steps on,
    // ready for the next group or the plain tail.
    for (int j = 0; j < N; j++, u += t.cu, v += t.sv)
    {
        const uint32_t* p = t.mOrigin + static_cast<std::ptrdiff_t>(v >> 16) * t.mStride + (u >> 16);
        theTaps[0][j] = p[0];
        theTaps[1][j] = p[1];
        theTaps[2][j] = p[t.mStride];
        theTaps[3][j] = p[t.mStride + 1];
        theFx[j] = (static_cast<uint32_t>(u) & 0xFFFE) + 1;
        theFy[j] = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
    }
}

// SSE2 ---------------------------------------------------------------------------------
// Four samples: the channel sums of pixels 0, 1 (mLo) and 2, 3 (mHi) in 16-bit lanes,
// 256 less the alpha sum spread the same way, and again in 32-bit lanes.
struct Sums4
{
    // mInv keeps one 32-bit lane per sample for the 16-bit stores. mInvLo and mInvHi are the same
    // values spread to match mLo and mHi.
    __m128i mLo, mHi, mInvLo, mInvHi, mInv;
};

// A 32-bit lane per sample, each spread over the sample's four 16-bit channel lanes.
inline void Spread4(__m128i theValues, __m128i& theLo, __m128i& theHi)
{
    // Values of at most 256 pass the signed saturating pack unchanged. For v0..v3, the pack gives
    // v0 v1 v2 v3 twice, unpacklo_epi16 gives v0 v0 v1 v1 v2 v2 v3 v3, and the 32-bit unpacks give
    // v0 four times then v1 four times (theLo), with v2 and v3 likewise (theHi).
    const __m128i aWords = _mm_packs_epi32(theValues, theValues);
    const __m128i aPairs = _mm_unpacklo_epi16(aWords, aWords);
    theLo = _mm_unpacklo_epi32(aPairs, aPairs);
    theHi = _mm_unpackhi_epi32(aPairs, aPairs);
}

// theAlpha, below 256, scales each alpha weight: (a * theAlpha) >> 8.
inline Sums4 Sample4(const SurfaceRotateSpan& t, int64_t& u, int64_t& v, uint32_t theAlpha = 256)
{
    uint32_t c[4][4], fx[4], fy[4];
    ReadTaps<4>(t, u, v, c, fx, fy);
    // Every factor fits in 16 bits and the upper halves are 0, so the high multiplies are
    // the 32-bit products >> 16.
    const __m128i aOne = _mm_set1_epi32(0x10000);
    const __m128i x = _mm_setr_epi32(fx[0], fx[1], fx[2], fx[3]);
    const __m128i y = _mm_setr_epi32(fy[0], fy[1], fy[2], fy[3]);
    const __m128i ix = _mm_sub_epi32(aOne, x), iy = _mm_sub_epi32(aOne, y);
    // The weights come in SampleAt's a00, a10, a01, a11 order, matching ReadTaps' taps 0..3.
    const __m128i aWeights[4] = {_mm_mulhi_epu16(ix, iy), _mm_mulhi_epu16(iy, x), _mm_mulhi_epu16(ix, y),
                                 _mm_mulhi_epu16(x, y)};
    const __m128i aZero = _mm_setzero_si128();
    Sums4 r;
    r.mLo = r.mHi = aZero;
    __m128i anAlpha = aZero;
    for (int k = 0; k < 4; k++)
    {
        const __m128i p = _mm_setr_epi32(c[k][0], c[k][1], c[k][2], c[k][3]);
        // Alpha times weight, taking the high half, gives (alpha * w) >> 16 in each lane's low 16
        // bits. The upper half stays 0 because both of its factors are 0.
        __m128i a = _mm_mulhi_epu16(_mm_srli_epi32(p, 24), aWeights[k]);
        if (theAlpha != 256)
            a = _mm_srli_epi16(_mm_mullo_epi16(a, _mm_set1_epi32(static_cast<int>(theAlpha))), 8);
        anAlpha = _mm_add_epi32(anAlpha, a);
        __m128i aLo, aHi;
        Spread4(a, aLo, aHi);
        // Each pixel's four bytes, alpha included, are multiplied by the weight in 16-bit lanes.
        // The sums over the taps stay at most 255 * 255, so the adds never wrap. Every store drops
        // the alpha lane.
        r.mLo = _mm_add_epi16(r.mLo, _mm_mullo_epi16(_mm_unpacklo_epi8(p, aZero), aLo));
        r.mHi = _mm_add_epi16(r.mHi, _mm_mullo_epi16(_mm_unpackhi_epi8(p, aZero), aHi));
    }
    // This is SampleAt's inv, at least 1.
    r.mInv = _mm_sub_epi32(_mm_set1_epi32(256), anAlpha);
    Spread4(r.mInv, r.mInvLo, r.mInvHi);
    return r;
}

// (d * inv + (sum & 0xFF00)) >> 8 stays below 2^16 in every colour lane; the top byte is
// cut afterwards.
inline __m128i Blend4(__m128i theDest, const Sums4& x)
{
    const __m128i aZero = _mm_setzero_si128();
    const __m128i aHigh = _mm_set1_epi16(static_cast<short>(0xFF00));
    // sum & 0xFF00 is Finish32's s << 8, the sum with its low byte dropped, so this matches the
    // plain loop bit for bit.
    const __m128i aLo =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(theDest, aZero), x.mInvLo),
                                     _mm_and_si128(x.mLo, aHigh)),
                       8);
    const __m128i aHi =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(theDest, aZero), x.mInvHi),
                                     _mm_and_si128(x.mHi, aHigh)),
                       8);
    // After >> 8 each lane is below 256, so packus is exact. The mask clears the alpha byte as
    // Finish32 does.
    return _mm_and_si128(_mm_packus_epi16(aLo, aHi), _mm_set1_epi32(0x00FFFFFF));
}

// The channel sums >> 8 packed to bytes, one 32-bit lane per sample, equal to SampleAt's s.
inline __m128i Colour4(const Sums4& x)
{
    return _mm_and_si128(_mm_packus_epi16(_mm_srli_epi16(x.mLo, 8), _mm_srli_epi16(x.mHi, 8)),
                         _mm_set1_epi32(0x00FFFFFF));
}

// Four pixels per step with unaligned loads and stores. The last theCount % 4 pixels go to the
// plain loop.
void Span32SSE2(uint32_t* theDest, int theCount, const SurfaceRotateSpan& t)
{
    int64_t u = t.u, v = t.v;
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const Sums4 x = Sample4(t, u, v);
        __m128i* d = reinterpret_cast<__m128i*>(theDest + i);
        _mm_storeu_si128(d, Blend4(_mm_loadu_si128(d), x));
    }
    // Copying the span and moving only u and v starts the tail where the vector loop stopped;
    // origin, stride and steps stay as given.
    SurfaceRotateSpan aRest = t;
    aRest.u = u;
    aRest.v = v;
    Span32Plain(theDest + i, theCount - i, aRest);
}

// The 16-bit store channel by channel in 32-bit lanes: (d * (inv >> 3)) >> 5 plus the colour cut
// to the channel's bits. The two never carry out of the channel, so this is the packed form.
template <class Cls> inline __m128i Store16x4(__m128i theDest, __m128i theColour, __m128i theInv)
{
    // 6 for 565 and 5 otherwise. This fixes red's shift (11 or 10) and where green's top bits are
    // taken from the colour.
    constexpr int GREEN_BITS = Cls::K == C565::K ? 6 : 5;
    const __m128i n = _mm_srli_epi32(theInv, 3);
    const __m128i aFive = _mm_set1_epi32(0x1F), aGreen = _mm_set1_epi32((1 << GREEN_BITS) - 1);
    auto Channel = [&](int theDestShift, __m128i theMask, int theColourShift)
    {
        // E.g. 565 red: the destination >> 11 & 0x1F, and the colour >> 19 & 0x1F, the top 5 bits
        // of the red byte. 565 green takes the colour >> 10 & 0x3F.
        const __m128i d = _mm_and_si128(_mm_srli_epi32(theDest, theDestShift), theMask);
        const __m128i c = _mm_and_si128(_mm_srli_epi32(theColour, theColourShift), theMask);
        // A 16-bit multiply suffices: a channel of at most 63 times an n of at most 32 is 2016,
        // and the upper halves are 0.
        return _mm_slli_epi32(_mm_add_epi32(_mm_srli_epi32(_mm_mullo_epi16(d, n), 5), c), theDestShift);
    };
    return _mm_or_si128(_mm_or_si128(Channel(5 + GREEN_BITS, aFive, 19), Channel(5, aGreen, 16 - GREEN_BITS)),
                        Channel(0, aFive, 3));
}

// Four 32-bit lanes below 2^16 to four 16-bit pixels in the low half.
inline __m128i Narrow4(__m128i theValues)
{
    // The signed pack would saturate any lane from 0x8000 up: a 565 pixel of 0xF800 would become
    // 0x7FFF. Sign-extending the low 16 bits first makes it -2048, which the pack stores as the
    // bits 0xF800.
    const __m128i aSigned = _mm_srai_epi32(_mm_slli_epi32(theValues, 16), 16);
    return _mm_packs_epi32(aSigned, aSigned);
}

template <class Cls> void Span16SSE2(uint16_t* theDest, int theCount, const SurfaceRotateSpan& t)
{
    int64_t u = t.u, v = t.v;
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const Sums4 x = Sample4(t, u, v);
        __m128i* d = reinterpret_cast<__m128i*>(theDest + i);
        // Four pixels, each zero-extended to a 32-bit lane, lined up with the lanes of Colour4 and
        // mInv.
        const __m128i aDest = _mm_unpacklo_epi16(_mm_loadl_epi64(d), _mm_setzero_si128());
        // Only 8 bytes are loaded and stored per step, so no pixel past the four is touched.
        _mm_storel_epi64(d, Narrow4(Store16x4<Cls>(aDest, Colour4(x), x.mInv)));
    }
    SurfaceRotateSpan aRest = t;
    aRest.u = u;
    aRest.v = v;
    Span16Plain<Cls>(theDest + i, theCount - i, aRest);
}

// The tinted colour part in 16-bit lanes (blue, green, red, alpha) of two samples: red and
// green (sum * (channel + 1)) >> 16 and then >> k by a high multiply with theExtra's 2^(16 - k),
// blue ((sum >> 8) * (channel + 1)) >> 8 >> theBlueShift. With the destination part it stays
// within the channel, the destination's and the colour's weights adding up to 256.
inline __m128i TintColour(__m128i theSums, __m128i thePlus1, __m128i theExtra, int theBlueShift)
{
    // All ones in lane 0 of each 64-bit half, which is each pixel's blue lane.
    const __m128i aBlueLanes = _mm_set1_epi64x(0xFFFF);
    // The first high multiply gives (sum * plus1) >> 16, and the second, by 2^(16 - k), gives >>
    // k. E.g. 565 red has k 3 and an extra of 2^13. The alpha lane's plus1 is 0, so it yields 0.
    const __m128i aHigh = _mm_mulhi_epu16(_mm_mulhi_epu16(theSums, thePlus1), theExtra);
    // As in TintPlain, blue drops its sum's low byte before the multiply. The sum >> 8 is at most
    // 254, and times a plus1 of at most 256 it fits 16 bits.
    const __m128i aBlue = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(theSums, 8), thePlus1), 8);
    const __m128i aBlueShifted = _mm_srl_epi16(aBlue, _mm_cvtsi32_si128(theBlueShift));
    return _mm_or_si128(_mm_and_si128(aBlueLanes, aBlueShifted), _mm_andnot_si128(aBlueLanes, aHigh));
}

inline __m128i TintPlus1(const SurfaceRotateTint& theTint)
{
    // The lanes follow the pixel's byte order (blue, green, red, alpha) for two pixels. mPlus1
    // holds red first, so it is reversed, and alpha's lane is 0.
    return _mm_setr_epi16(static_cast<short>(theTint.mPlus1[2]), static_cast<short>(theTint.mPlus1[1]),
                          static_cast<short>(theTint.mPlus1[0]), 0, static_cast<short>(theTint.mPlus1[2]),
                          static_cast<short>(theTint.mPlus1[1]), static_cast<short>(theTint.mPlus1[0]), 0);
}

void Tint32SSE2(uint32_t* theDest, int theCount, const SurfaceRotateSpan& t, const SurfaceRotateTint& theTint)
{
    int64_t u = t.u, v = t.v;
    int i = 0;
    const __m128i aZero = _mm_setzero_si128();
    const __m128i aPlus1 = TintPlus1(theTint);
    const __m128i aBlueLanes = _mm_set1_epi64x(0xFFFF);
    auto Channels = [&](__m128i theDest, __m128i theSums, __m128i theInv)
    {
        // Each destination byte is multiplied by its pixel's inv, at most 255 * 256, then shifted
        // >> 8. In the 32-bit format k is 0 for every channel, so red and green need only one high
        // multiply.
        const __m128i aKept = _mm_srli_epi16(_mm_mullo_epi16(theDest, theInv), 8);
        const __m128i aRedGreen = _mm_mulhi_epu16(theSums, aPlus1);
        const __m128i aBlue = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(theSums, 8), aPlus1), 8);
        return _mm_add_epi16(
            aKept, _mm_or_si128(_mm_and_si128(aBlueLanes, aBlue), _mm_andnot_si128(aBlueLanes, aRedGreen)));
    };
    // Four samples per step with the tint's alpha folded into the weights. The tail goes to
    // TintPlain.
    for (; i + 4 <= theCount; i += 4)
    {
        const Sums4 x = Sample4(t, u, v, theTint.mAlpha);
        __m128i* d = reinterpret_cast<__m128i*>(theDest + i);
        const __m128i aDest = _mm_loadu_si128(d);
        const __m128i aLo = Channels(_mm_unpacklo_epi8(aDest, aZero), x.mLo, x.mInvLo);
        const __m128i aHi = Channels(_mm_unpackhi_epi8(aDest, aZero), x.mHi, x.mInvHi);
        _mm_storeu_si128(d, _mm_and_si128(_mm_packus_epi16(aLo, aHi), _mm_set1_epi32(0x00FFFFFF)));
    }
    SurfaceRotateSpan aRest = t;
    aRest.u = u;
    aRest.v = v;
    TintPlain<uint32_t, TINT_32>(theDest + i, theCount - i, aRest, theTint);
}

// Two 16-bit pixels' channels in (blue, green, red, 0) lanes: each pixel in all four lanes,
// its channel moved to the lane's top by a multiply, then down by a high multiply.
template <const TintFormat& F> inline __m128i Channels16(__m128i thePixels)
{
    // 11 - 5 = 6 for 565 and 10 - 5 = 5 for 555.
    constexpr int GREEN_BITS = F.S[0] - F.S[1];
    // Multipliers that lift each channel's top bit to bit 15, and the 16-bit product drops the
    // bits above it. E.g. 565 green (bits 5..10) is multiplied by 2^5, and 555 red (bits 10..14)
    // by 2.
    const __m128i aUp = _mm_setr_epi16(1 << 11, static_cast<short>(1 << (11 - F.S[1] + 5 - GREEN_BITS)),
                                       static_cast<short>(1 << (16 - F.S[0] - 5)), 0, 1 << 11,
                                       static_cast<short>(1 << (11 - F.S[1] + 5 - GREEN_BITS)),
                                       static_cast<short>(1 << (16 - F.S[0] - 5)), 0);
    // A high multiply by 2^n is >> (16 - n), leaving 5 or GREEN_BITS bits. E.g. for 565 pixel
    // 0xF800, the red lane 0xF800 * 32 >> 16 is 31, and the green lane's lifted product has zero
    // low 16 bits, so green is 0.
    const __m128i aDown = _mm_setr_epi16(1 << 5, static_cast<short>(1 << GREEN_BITS), 1 << 5, 0, 1 << 5,
                                         static_cast<short>(1 << GREEN_BITS), 1 << 5, 0);
    return _mm_mulhi_epu16(_mm_mullo_epi16(thePixels, aUp), aDown);
}

template <const TintFormat& F>
void Tint16SSE2(uint16_t* theDest, int theCount, const SurfaceRotateSpan& t, const SurfaceRotateTint& theTint)
{
    int64_t u = t.u, v = t.v;
    int i = 0;
    const __m128i aPlus1 = TintPlus1(theTint);
    // Red and green: k = h - 24 and h - 16 more bits, by a high multiply with 2^(16 - k).
    const __m128i anExtra = _mm_setr_epi16(
        0, static_cast<short>(1 << (16 - (F.h[1] - 16))), static_cast<short>(1 << (16 - (F.h[0] - 24))), 0, 0,
        static_cast<short>(1 << (16 - (F.h[1] - 16))), static_cast<short>(1 << (16 - (F.h[0] - 24))), 0);
    // madd gives blue + (green << S1) and red << S0 per pixel. The channels are small and the
    // factors positive, so the signed multiply-add is exact. For 565 the factors are 1, 32 and
    // 2048.
    const __m128i aPack = _mm_setr_epi16(1, 1 << F.S[1], static_cast<short>(1 << F.S[0]), 0, 1, 1 << F.S[1],
                                         static_cast<short>(1 << F.S[0]), 0);
    for (; i + 4 <= theCount; i += 4)
    {
        const Sums4 x = Sample4(t, u, v, theTint.mAlpha);
        __m128i* d = reinterpret_cast<__m128i*>(theDest + i);
        // Each pixel is duplicated into two lanes, and the 32-bit unpacks below then copy it to
        // all four lanes of its 64-bit half.
        const __m128i aPixels = _mm_unpacklo_epi16(_mm_loadl_epi64(d), _mm_loadl_epi64(d));
        auto Half = [&](__m128i theTwo, __m128i theSums, __m128i theInv)
        {
            const __m128i aKept = _mm_srli_epi16(_mm_mullo_epi16(Channels16<F>(theTwo), theInv), 8);
            // The blue shift h[2] - 8 is 3 for both 16-bit formats, leaving blue's 5 bits.
            const __m128i aChannels = _mm_add_epi16(aKept, TintColour(theSums, aPlus1, anExtra, F.h[2] - 8));
            // (blue + green << S) and (red << S) per pixel, then their sum in lanes 0 and 2.
            const __m128i aPairs = _mm_madd_epi16(aChannels, aPack);
            const __m128i aSums = _mm_add_epi32(aPairs, _mm_srli_epi64(aPairs, 32));
            // 0x08 moves lanes 0 and 2 to lanes 0 and 1, so each half yields two finished pixels.
            return _mm_shuffle_epi32(aSums, 0x08);
        };
        const __m128i aLow = Half(_mm_unpacklo_epi32(aPixels, aPixels), x.mLo, x.mInvLo);
        const __m128i aHigh = Half(_mm_unpackhi_epi32(aPixels, aPixels), x.mHi, x.mInvHi);
        // The two halves' pixel pairs make four 32-bit lanes, which are narrowed and stored as
        // four 16-bit pixels.
        _mm_storel_epi64(d, Narrow4(_mm_unpacklo_epi64(aLow, aHigh)));
    }
    SurfaceRotateSpan aRest = t;
    aRest.u = u;
    aRest.v = v;
    TintPlain<uint16_t, F>(theDest + i, theCount - i, aRest, theTint);
}

// The entries are in the same order as PLAIN_FUNCS.
const SurfaceRotateSpanFuncs SSE2_FUNCS = {Span32SSE2, Span16SSE2<C565>,     Span16SSE2<C555>,
                                           Tint32SSE2, Tint16SSE2<TINT_565>, Tint16SSE2<TINT_555>};

// AVX2 ---------------------------------------------------------------------------------
// The SSE2 steps on eight samples; every shuffle stays within its 128-bit half, so the
// low half holds samples 0 .. 3 and the high half 4 .. 7 throughout.
#define OVRA_AVX2 __attribute__((target("avx2")))

// Each 128-bit half is laid out as a Sums4 for its four samples.
struct Sums8
{
    __m256i mLo, mHi, mInvLo, mInvHi, mInv;
};

OVRA_AVX2 inline void Spread8(__m256i theValues, __m256i& theLo, __m256i& theHi)
{
    const __m256i aWords = _mm256_packs_epi32(theValues, theValues);
    const __m256i aPairs = _mm256_unpacklo_epi16(aWords, aWords);
    theLo = _mm256_unpacklo_epi32(aPairs, aPairs);
    theHi = _mm256_unpackhi_epi32(aPairs, aPairs);
}

OVRA_AVX2 inline Sums8 Sample8(const SurfaceRotateSpan& t, int64_t& u, int64_t& v, uint32_t theAlpha = 256)
{
    // The arrays are read with aligned 256-bit loads, which fault on a misaligned address.
    alignas(32) uint32_t c[4][8], fx[8], fy[8];
    ReadTaps<8>(t, u, v, c, fx, fy);
    const __m256i aOne = _mm256_set1_epi32(0x10000);
    // ReadTaps wrote the fractions in sample order, so they load directly. As in Sample4, every
    // factor fits 16 bits.
    const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(fx));
    const __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(fy));
    const __m256i ix = _mm256_sub_epi32(aOne, x), iy = _mm256_sub_epi32(aOne, y);
    const __m256i aWeights[4] = {_mm256_mulhi_epu16(ix, iy), _mm256_mulhi_epu16(iy, x),
                                 _mm256_mulhi_epu16(ix, y), _mm256_mulhi_epu16(x, y)};
    const __m256i aZero = _mm256_setzero_si256();
    Sums8 r;
    r.mLo = r.mHi = aZero;
    __m256i anAlpha = aZero;
    for (int k = 0; k < 4; k++)
    {
        const __m256i p = _mm256_load_si256(reinterpret_cast<const __m256i*>(c[k]));
        __m256i a = _mm256_mulhi_epu16(_mm256_srli_epi32(p, 24), aWeights[k]);
        if (theAlpha != 256)
            a = _mm256_srli_epi16(_mm256_mullo_epi16(a, _mm256_set1_epi32(static_cast<int>(theAlpha))), 8);
        anAlpha = _mm256_add_epi32(anAlpha, a);
        __m256i aLo, aHi;
        Spread8(a, aLo, aHi);
        r.mLo = _mm256_add_epi16(r.mLo, _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, aZero), aLo));
        r.mHi = _mm256_add_epi16(r.mHi, _mm256_mullo_epi16(_mm256_unpackhi_epi8(p, aZero), aHi));
    }
    r.mInv = _mm256_sub_epi32(_mm256_set1_epi32(256), anAlpha);
    Spread8(r.mInv, r.mInvLo, r.mInvHi);
    return r;
}

// Blend4's steps on 256-bit registers, eight pixels per step. Up to seven tail pixels go to
// Span32SSE2, which takes four and leaves the rest to the plain loop.
OVRA_AVX2 void Span32AVX2(uint32_t* theDest, int theCount, const SurfaceRotateSpan& t)
{
    int64_t u = t.u, v = t.v;
    int i = 0;
    const __m256i aZero = _mm256_setzero_si256();
    const __m256i aHigh = _mm256_set1_epi16(static_cast<short>(0xFF00));
    for (; i + 8 <= theCount; i += 8)
    {
        const Sums8 x = Sample8(t, u, v);
        __m256i* d = reinterpret_cast<__m256i*>(theDest + i);
        const __m256i aDest = _mm256_loadu_si256(d);
        const __m256i aLo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(aDest, aZero), x.mInvLo),
                             _mm256_and_si256(x.mLo, aHigh)),
            8);
        const __m256i aHi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(aDest, aZero), x.mInvHi),
                             _mm256_and_si256(x.mHi, aHigh)),
            8);
        _mm256_storeu_si256(d,
                            _mm256_and_si256(_mm256_packus_epi16(aLo, aHi), _mm256_set1_epi32(0x00FFFFFF)));
    }
    SurfaceRotateSpan aRest = t;
    aRest.u = u;
    aRest.v = v;
    Span32SSE2(theDest + i, theCount - i, aRest);
}

template <class Cls> OVRA_AVX2 void Span16AVX2(uint16_t* theDest, int theCount, const SurfaceRotateSpan& t)
{
    int64_t u = t.u, v = t.v;
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        const Sums8 x = Sample8(t, u, v);
        // Colour4 over eight samples, with samples 0..3 in the low half.
        const __m256i aColour =
            _mm256_and_si256(_mm256_packus_epi16(_mm256_srli_epi16(x.mLo, 8), _mm256_srli_epi16(x.mHi, 8)),
                             _mm256_set1_epi32(0x00FFFFFF));
        __m128i* d = reinterpret_cast<__m128i*>(theDest + i);
        // Eight pixels fill one 128-bit load, and the unpacks below split them into 0..3 and 4..7,
        // matching the colour halves.
        const __m128i aDest = _mm_loadu_si128(d);
        const __m128i aLow = Store16x4<Cls>(_mm_unpacklo_epi16(aDest, _mm_setzero_si128()),
                                            _mm256_castsi256_si128(aColour), _mm256_castsi256_si128(x.mInv));
        const __m128i aHigh =
            Store16x4<Cls>(_mm_unpackhi_epi16(aDest, _mm_setzero_si128()),
                           _mm256_extracti128_si256(aColour, 1), _mm256_extracti128_si256(x.mInv, 1));
        // Each half narrows to 64 bits and the two are joined, so one 16-byte store writes all
        // eight pixels.
        _mm_storeu_si128(d, _mm_unpacklo_epi64(Narrow4(aLow), Narrow4(aHigh)));
    }
    SurfaceRotateSpan aRest = t;
    aRest.u = u;
    aRest.v = v;
    Span16SSE2<Cls>(theDest + i, theCount - i, aRest);
}

OVRA_AVX2 void Tint32AVX2(uint32_t* theDest, int theCount, const SurfaceRotateSpan& t,
                          const SurfaceRotateTint& theTint)
{
    int64_t u = t.u, v = t.v;
    int i = 0;
    const __m256i aZero = _mm256_setzero_si256();
    // TintPlus1's lanes repeated in both halves, two pixels per half.
    const __m256i aPlus1 = _mm256_broadcastsi128_si256(TintPlus1(theTint));
    const __m256i aBlueLanes = _mm256_set1_epi64x(0xFFFF);
    // The same steps as in Tint32SSE2. blendv takes aBlue wherever a mask byte's top bit is set,
    // which is the blue lanes.
    auto Channels = [&](__m256i theDest, __m256i theSums, __m256i theInv) OVRA_AVX2
    {
        const __m256i aKept = _mm256_srli_epi16(_mm256_mullo_epi16(theDest, theInv), 8);
        const __m256i aRedGreen = _mm256_mulhi_epu16(theSums, aPlus1);
        const __m256i aBlue = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(theSums, 8), aPlus1), 8);
        return _mm256_add_epi16(aKept, _mm256_blendv_epi8(aRedGreen, aBlue, aBlueLanes));
    };
    for (; i + 8 <= theCount; i += 8)
    {
        const Sums8 x = Sample8(t, u, v, theTint.mAlpha);
        __m256i* d = reinterpret_cast<__m256i*>(theDest + i);
        const __m256i aDest = _mm256_loadu_si256(d);
        const __m256i aLo = Channels(_mm256_unpacklo_epi8(aDest, aZero), x.mLo, x.mInvLo);
        const __m256i aHi = Channels(_mm256_unpackhi_epi8(aDest, aZero), x.mHi, x.mInvHi);
        _mm256_storeu_si256(d,
                            _mm256_and_si256(_mm256_packus_epi16(aLo, aHi), _mm256_set1_epi32(0x00FFFFFF)));
    }
    SurfaceRotateSpan aRest = t;
    aRest.u = u;
    aRest.v = v;
    // The tail passes through Tint32SSE2 and then TintPlain.
    Tint32SSE2(theDest + i, theCount - i, aRest, theTint);
}

// The 16-bit tinted draws keep their SSE2 forms.
const SurfaceRotateSpanFuncs AVX2_FUNCS = {Span32AVX2, Span16AVX2<C565>,     Span16AVX2<C555>,
                                           Tint32AVX2, Tint16SSE2<TINT_565>, Tint16SSE2<TINT_555>};
#endif
} // namespace

// Hands PickSpanFuncs the plain table and, on x86, the SSE2 and AVX2 tables.
const SurfaceRotateSpanFuncs& GetSurfaceRotateSpanFuncs(BlitIsa theIsa)
{
#ifdef OVRA_SURFACE_ROTATE_X86
    return PickSpanFuncs(theIsa, PLAIN_FUNCS, &SSE2_FUNCS, &AVX2_FUNCS);
#else
    // The table type is named explicitly, since the nullptr arguments carry no type to deduce it
    // from.
    return PickSpanFuncs<SurfaceRotateSpanFuncs>(theIsa, PLAIN_FUNCS, nullptr, nullptr);
#endif
}

const SurfaceRotateSpanFuncs& GetSurfaceRotateSpanFuncs()
{
    // Asks for BLIT_ISA_AVX2 once, on the first call. The language initializes this local static
    // once even with concurrent first callers, and later calls return the same reference.
    static const SurfaceRotateSpanFuncs& sBest = GetSurfaceRotateSpanFuncs(BLIT_ISA_AVX2);
    return sBest;
}
} // namespace Ovra
