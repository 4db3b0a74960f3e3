// Filtered stretch kernels. The vector forms take a pixel's channels as 32-bit lanes and its
// weight through a 16-bit multiply-add, exact for channels up to 255 and weights below 32768;
// a tap of a larger weight takes the plain loop.
#include "ovraappframework/graphics/StretchSpans.h"

#include "ovraappframework/graphics/PixelBlend.h"

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set only on x86 builds; elsewhere only the plain loops and PLAIN_FUNCS are compiled.
#define OVRA_STRETCH_X86 1
#endif

namespace Ovra
{
namespace
{
// One unsigned compare checks both bounds: a negative target such as -1 becomes 4294967295, so
// with theSumWidth 10 only targets 0 to 9 pass.
inline bool IsTarget(int theTarget, int theSumWidth)
{
    return static_cast<unsigned>(theTarget) < static_cast<unsigned>(theSumWidth);
}

// An entry is four 32-bit sums in the pixel's byte order, blue, green, red, alpha; the store reads
// them >> 16, so a channel's weights adding to 65536 give the channel back, e.g. 200 * 65536 >> 16
// = 200.
inline void AddTap(uint32_t* theSums, uint32_t thePixel, uint32_t theWeight)
{
    theSums[0] += (thePixel & 0xFF) * theWeight;
    theSums[1] += ((thePixel >> 8) & 0xFF) * theWeight;
    theSums[2] += ((thePixel >> 16) & 0xFF) * theWeight;
    theSums[3] += (thePixel >> 24) * theWeight;
}

// Adds each tap's pixels into the entries at its targets, so several taps may build one entry; a
// target outside the first theSumWidth entries is skipped and its source pixel is not read.
void AccumulateColumnsPlain(uint32_t* theSums, int theSumWidth, const uint32_t* theRow,
                            const StretchTap* theTaps, int theCount)
{
    for (int i = 0; i < theCount; i++)
    {
        const StretchTap& t = theTaps[i];
        if (IsTarget(t.mTarget0, theSumWidth))
            AddTap(theSums + static_cast<ptrdiff_t>(t.mTarget0) * 4, theRow[t.mSource0], t.mWeight0);
        if (IsTarget(t.mTarget1, theSumWidth))
            AddTap(theSums + static_cast<ptrdiff_t>(t.mTarget1) * 4, theRow[t.mSource1], t.mWeight1);
    }
}

// Unsigned arithmetic wrapping modulo 2^32; the vector forms keep each product's low 32 bits, so
// their results match this loop.
void AddWeightedRowPlain(uint32_t* theTarget, const uint32_t* theSource, int theCount, uint32_t theWeight)
{
    for (int i = 0; i < theCount; i++)
        theTarget[i] += theSource[i] * theWeight;
}

// One pixel from its four sums (blue, green, red, alpha).
inline void StorePixel(uint32_t* theDest, uint32_t theBlue, uint32_t theGreen, uint32_t theRed,
                       uint32_t theAlpha)
{
    // The alpha sum's top half is the source alpha a; with a = 0 the destination pixel is left as
    // it is.
    const uint32_t a = theAlpha >> 16;
    if (a == 0)
        return;
    const uint32_t aDest = *theDest;
    // Each channel moves from the destination towards the value by a / 256: a = 128, destination
    // 100, value 200 gives 50 + 100 = 150; a = 255, destination 0, value 200 gives 199. The mask
    // keeps the channel to 8 bits.
    auto aMix = [a](uint32_t theDestValue, uint32_t theValue)
    { return ((((theDestValue & 0xFF) * (256 - a)) >> 8) + ((theValue * a) >> 8)) & 0xFF; };
    *theDest = (OverAlpha(a, aDest >> 24) << 24) | (aMix(aDest >> 16, theRed >> 16) << 16) |
               (aMix(aDest >> 8, theGreen >> 16) << 8) | aMix(aDest, theBlue >> 16);
}

void StoreSumsPlain(uint32_t* theDest, const uint32_t* theSums, int theCount)
{
    for (int i = 0; i < theCount; i++, theSums += 4)
        StorePixel(theDest + i, theSums[0], theSums[1], theSums[2], theSums[3]);
}

// Overwrites, rather than adds to, entry i from tap i's two pixels, so entries follow the taps in
// order and the tap's targets are not used.
void InterpolateColumnsPlain(uint32_t* theSums, const uint32_t* theRow, const StretchTap* theTaps,
                             int theCount)
{
    for (int i = 0; i < theCount; i++, theSums += 4)
    {
        const StretchTap& t = theTaps[i];
        const uint32_t p0 = theRow[t.mSource0], p1 = theRow[t.mSource1];
        for (int c = 0; c < 4; c++)
            theSums[c] = ((p0 >> (8 * c)) & 0xFF) * t.mWeight0 + ((p1 >> (8 * c)) & 0xFF) * t.mWeight1;
    }
}

// StorePixel takes the top 16 bits, so a channel passes unchanged only when the column and row
// weight totals multiply to 65536, e.g. 128 + 128 by columns and 192 + 64 by rows: 200 * 256 * 256
// >> 16 = 200.
void StoreRowsPlain(uint32_t* theDest, const uint32_t* theFirst, uint32_t theFirstWeight,
                    const uint32_t* theSecond, uint32_t theSecondWeight, int theCount)
{
    for (int i = 0; i < theCount; i++, theFirst += 4, theSecond += 4)
    {
        uint32_t s[4];
        for (int c = 0; c < 4; c++)
            s[c] = theFirst[c] * theFirstWeight + theSecond[c] * theSecondWeight;
        StorePixel(theDest + i, s[0], s[1], s[2], s[3]);
    }
}

// Interpolation into 16-bit entries: theSources holds two offsets per tap and theWeights one word
// per tap, its low half weighing the first pixel and its high half the second. The bias of 32768
// fits sums up to 65535 into int16_t: weights 128 and 128 on a channel of 255 give 65280, stored
// as 32512.
void InterpolateColumns16Plain(int16_t* theSums, const uint32_t* theRow, const int32_t* theSources,
                               const uint32_t* theWeights, int theCount)
{
    for (int i = 0; i < theCount; i++, theSums += 4)
    {
        const uint32_t p0 = theRow[theSources[2 * i]], p1 = theRow[theSources[2 * i + 1]];
        for (int c = 0; c < 4; c++)
            theSums[c] = static_cast<int16_t>(
                static_cast<int32_t>(((p0 >> (8 * c)) & 0xFF) * (theWeights[i] & 0xFFFF) +
                                     ((p1 >> (8 * c)) & 0xFF) * (theWeights[i] >> 16)) -
                32768);
    }
}

// Adding 32768 back undoes the bias: 32512 + 32768 = 65280, and row weights of 128 and 128 make
// 16711680, whose top half is 255.
void StoreRows16Plain(uint32_t* theDest, const int16_t* theFirst, uint32_t theFirstWeight,
                      const int16_t* theSecond, uint32_t theSecondWeight, int theCount)
{
    for (int i = 0; i < theCount; i++, theFirst += 4, theSecond += 4)
    {
        uint32_t s[4];
        for (int c = 0; c < 4; c++)
            s[c] = static_cast<uint32_t>(theFirst[c] + 32768) * theFirstWeight +
                   static_cast<uint32_t>(theSecond[c] + 32768) * theSecondWeight;
        StorePixel(theDest + i, s[0], s[1], s[2], s[3]);
    }
}

// Clearing first makes StorePixel blend onto a zero pixel: pixels of alpha 0 come out as 0, and
// each colour channel of the others as (value * a) >> 8.
void StoreRows16OntoClearPlain(uint32_t* theDest, const int16_t* theFirst, uint32_t theFirstWeight,
                               const int16_t* theSecond, uint32_t theSecondWeight, int theCount)
{
    std::fill_n(theDest, theCount, 0u);
    StoreRows16Plain(theDest, theFirst, theFirstWeight, theSecond, theSecondWeight, theCount);
}

// Positional, like the two tables below, so the functions must stay in the order of
// StretchSpanFuncs' members.
const StretchSpanFuncs PLAIN_FUNCS = {
    AccumulateColumnsPlain, AddWeightedRowPlain,       StoreSumsPlain,   InterpolateColumnsPlain,
    StoreRowsPlain,         InterpolateColumns16Plain, StoreRows16Plain, StoreRows16OntoClearPlain};

#ifdef OVRA_STRETCH_X86
// SSE2 -------------------------------------------------------------------------------

// A pixel's channels as 16-bit lanes (blue, green, red, alpha, then zeros).
inline __m128i Channels16(uint32_t thePixel)
{
    // The pixel goes into the low 32 bits; interleaving its bytes with zeros widens each to a
    // 16-bit lane.
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(thePixel)), _mm_setzero_si128());
}

inline void AddToEntry(uint32_t* theSums, __m128i theProducts)
{
    // Entries need not be 16-byte aligned, hence the unaligned load and store.
    __m128i* anEntry = reinterpret_cast<__m128i*>(theSums);
    _mm_storeu_si128(anEntry, _mm_add_epi32(_mm_loadu_si128(anEntry), theProducts));
}

// One tap: each channel, zero-extended to 32 bits, times the weight in the low half.
inline __m128i TapProducts(uint32_t thePixel, uint32_t theWeight)
{
    // Each 32-bit lane holds the channel and a zero as 16-bit halves, so the multiply-add gives
    // channel times the weight's low half plus zero times its high half. The halves are read as
    // signed, so a weight of 32768 or more would turn negative; callers test for that.
    return _mm_madd_epi16(_mm_unpacklo_epi16(Channels16(thePixel), _mm_setzero_si128()),
                          _mm_set1_epi32(static_cast<int>(theWeight)));
}

// Gives AccumulateColumnsPlain's result tap by tap, handing it any tap with a weight of 32768 or
// more.
void AccumulateColumnsSSE2(uint32_t* theSums, int theSumWidth, const uint32_t* theRow,
                           const StretchTap* theTaps, int theCount)
{
    for (int i = 0; i < theCount; i++)
    {
        const StretchTap& t = theTaps[i];
        // A source area before the image can give weights past 16 bits, even wrapped ones.
        if ((t.mWeight0 | t.mWeight1) >= 0x8000)
        {
            // Only this tap goes the plain way; the loop then resumes in vector form.
            AccumulateColumnsPlain(theSums, theSumWidth, theRow, &t, 1);
            continue;
        }
        const bool isFirst = IsTarget(t.mTarget0, theSumWidth), isSecond = IsTarget(t.mTarget1, theSumWidth);
        // Taps whose two targets coincide are summed in one step; when they differ, or both are
        // out of range, each target in range gets its own TapProducts.
        if (isFirst && isSecond && t.mTarget0 == t.mTarget1)
        {
            // Both taps onto one entry: the two pixels' channels paired, one multiply-add.
            const __m128i aPairs =
                _mm_unpacklo_epi16(Channels16(theRow[t.mSource0]), Channels16(theRow[t.mSource1]));
            // Weight0 in each lane's low half meets the first pixel's channel and weight1 in the
            // high half the second's: blue = b0 * w0 + b1 * w1. The test above keeps w1 << 16
            // within the lane.
            const __m128i aWeights = _mm_set1_epi32(static_cast<int>(t.mWeight0 | (t.mWeight1 << 16)));
            AddToEntry(theSums + static_cast<ptrdiff_t>(t.mTarget0) * 4, _mm_madd_epi16(aPairs, aWeights));
            continue;
        }
        if (isFirst)
            AddToEntry(theSums + static_cast<ptrdiff_t>(t.mTarget0) * 4,
                       TapProducts(theRow[t.mSource0], t.mWeight0));
        if (isSecond)
            AddToEntry(theSums + static_cast<ptrdiff_t>(t.mTarget1) * 4,
                       TapProducts(theRow[t.mSource1], t.mWeight1));
    }
}

void AddWeightedRowSSE2(uint32_t* theTarget, const uint32_t* theSource, int theCount, uint32_t theWeight)
{
    const __m128i aWeight = _mm_set1_epi32(static_cast<int>(theWeight));
    int i = 0;
    // Four sums a step; the zero to three left over take the plain loop.
    for (; i + 4 <= theCount; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSource + i));
        // The low 32 bits of the even and the odd lanes' 64-bit products, back in order.
        const __m128i anEven = _mm_shuffle_epi32(_mm_mul_epu32(s, aWeight), 0x08);
        const __m128i anOdd = _mm_shuffle_epi32(_mm_mul_epu32(_mm_srli_epi64(s, 32), aWeight), 0x08);
        __m128i* aTarget = reinterpret_cast<__m128i*>(theTarget + i);
        _mm_storeu_si128(aTarget, _mm_add_epi32(_mm_loadu_si128(aTarget), _mm_unpacklo_epi32(anEven, anOdd)));
    }
    AddWeightedRowPlain(theTarget + i, theSource + i, theCount - i, theWeight);
}

// Two taps a step: each pair of source pixels interleaved channel by channel, one
// multiply-add by the pair of weights.
void InterpolateColumnsSSE2(uint32_t* theSums, const uint32_t* theRow, const StretchTap* theTaps,
                            int theCount)
{
    const __m128i aZero = _mm_setzero_si128();
    int i = 0;
    for (; i + 2 <= theCount; i += 2)
    {
        const StretchTap& t = theTaps[i];
        const StretchTap& u = theTaps[i + 1];
        // A weight of 32768 or more in either tap sends both through the plain loop.
        if ((t.mWeight0 | t.mWeight1 | u.mWeight0 | u.mWeight1) >= 0x8000)
        {
            InterpolateColumnsPlain(theSums + static_cast<ptrdiff_t>(i) * 4, theRow, theTaps + i, 2);
            continue;
        }
        // Lane 0 of aFirsts and aSeconds holds tap t's pixels and lane 1 tap u's; interleaving
        // their bytes puts t's blue, green, red and alpha pairs in bytes 0 to 7 and u's in bytes 8
        // to 15.
        const __m128i aFirsts = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(theRow[t.mSource0])),
                                                   _mm_cvtsi32_si128(static_cast<int>(theRow[u.mSource0])));
        const __m128i aSeconds = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(theRow[t.mSource1])),
                                                    _mm_cvtsi32_si128(static_cast<int>(theRow[u.mSource1])));
        const __m128i aPairs = _mm_unpacklo_epi8(aFirsts, aSeconds);
        __m128i* anEntry = reinterpret_cast<__m128i*>(theSums + static_cast<ptrdiff_t>(i) * 4);
        // The low bytes widened give tap t's four sums, stored at entry i; the high bytes give tap
        // u's, at entry i + 1, the next 16 bytes.
        _mm_storeu_si128(anEntry,
                         _mm_madd_epi16(_mm_unpacklo_epi8(aPairs, aZero),
                                        _mm_set1_epi32(static_cast<int>(t.mWeight0 | (t.mWeight1 << 16)))));
        _mm_storeu_si128(anEntry + 1,
                         _mm_madd_epi16(_mm_unpackhi_epi8(aPairs, aZero),
                                        _mm_set1_epi32(static_cast<int>(u.mWeight0 | (u.mWeight1 << 16)))));
    }
    InterpolateColumnsPlain(theSums + static_cast<ptrdiff_t>(i) * 4, theRow, theTaps + i, theCount - i);
}

// The low 32 bits of each lane's product: SSE2 multiplies the even lanes only, to 64 bits.
inline __m128i MulLo32(__m128i theA, __m128i theB)
{
    const __m128i anEven = _mm_shuffle_epi32(_mm_mul_epu32(theA, theB), 0x08);
    const __m128i anOdd =
        _mm_shuffle_epi32(_mm_mul_epu32(_mm_srli_epi64(theA, 32), _mm_srli_epi64(theB, 32)), 0x08);
    return _mm_unpacklo_epi32(anEven, anOdd);
}

// One pixel's blended channels as 32-bit lanes, from its sums shifted down (v) and the
// destination's channels (d); each lane still to be cut to 8 bits.
inline __m128i BlendLanesSSE2(__m128i v, __m128i d)
{
    // Lane 3 of v, the alpha, copied to all four lanes.
    const __m128i a = _mm_shuffle_epi32(v, 0xFF);
    // StorePixel's per-channel mix, before the 8-bit cut; lane 3 is replaced below.
    const __m128i aMix = _mm_add_epi32(_mm_srli_epi32(MulLo32(d, _mm_sub_epi32(_mm_set1_epi32(256), a)), 8),
                                       _mm_srli_epi32(MulLo32(v, a), 8));
    // x / 255 for any 32-bit x is the product by 0x80808081 shifted right by 39; only lane 3
    // (the alpha) is wanted, moved to an even lane for the 64-bit product and back.
    const __m128i x = MulLo32(_mm_sub_epi32(_mm_set1_epi32(255), d), a);
    const __m128i aQuotient = _mm_slli_epi64(
        _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(x, 32), _mm_set1_epi32(static_cast<int>(0x80808081u))),
                       39),
        32);
    // Only lane 3 takes the alpha; lanes 0 to 2 keep the mixed colour.
    const __m128i anAlphaLane = _mm_set_epi32(-1, 0, 0, 0);
    return _mm_or_si128(_mm_andnot_si128(anAlphaLane, aMix),
                        _mm_and_si128(anAlphaLane, _mm_add_epi32(aQuotient, d)));
}

// Two pixels from their sums shifted down; a pixel of a = 0 comes out as it was, so both
// are stored unless both are left.
inline void StoreTwoSSE2(uint32_t* theDest, __m128i theFirst, __m128i theSecond)
{
    const __m128i aZero = _mm_setzero_si128();
    // Unpacking the high halves and shifting by 8 bytes leaves the two alphas in lanes 0 and 1 and
    // zeros above, so the compare yields 0xFFFF only when both are 0.
    const __m128i anAlphas = _mm_srli_si128(_mm_unpackhi_epi32(theFirst, theSecond), 8);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(anAlphas, aZero)) == 0xFFFF)
        return;
    __m128i* aDest = reinterpret_cast<__m128i*>(theDest);
    // Both destination pixels as eight 16-bit channels; the two unpacks below give each pixel's
    // four as 32-bit lanes, matching theFirst and theSecond.
    const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(aDest), aZero);
    const __m128i aByte = _mm_set1_epi32(0xFF);
    const __m128i aFirst = _mm_and_si128(BlendLanesSSE2(theFirst, _mm_unpacklo_epi16(d, aZero)), aByte);
    const __m128i aSecond = _mm_and_si128(BlendLanesSSE2(theSecond, _mm_unpackhi_epi16(d, aZero)), aByte);
    // Masked to 0 to 255, each lane passes the signed pack to 16 bits and the unsigned pack to
    // bytes unchanged; only the low 8 bytes, the two pixels, are stored.
    const __m128i aWords = _mm_packs_epi32(aFirst, aSecond);
    _mm_storel_epi64(aDest, _mm_packus_epi16(aWords, aWords));
}

void StoreSumsSSE2(uint32_t* theDest, const uint32_t* theSums, int theCount)
{
    int i = 0;
    for (; i + 2 <= theCount; i += 2)
    {
        // Two 4-sum entries a step, shifted by the same 16 as StorePixel; a last odd pixel goes to
        // the plain loop.
        const __m128i* aSums = reinterpret_cast<const __m128i*>(theSums + static_cast<ptrdiff_t>(i) * 4);
        StoreTwoSSE2(theDest + i, _mm_srli_epi32(_mm_loadu_si128(aSums), 16),
                     _mm_srli_epi32(_mm_loadu_si128(aSums + 1), 16));
    }
    StoreSumsPlain(theDest + i, theSums + static_cast<ptrdiff_t>(i) * 4, theCount - i);
}

void StoreRowsSSE2(uint32_t* theDest, const uint32_t* theFirst, uint32_t theFirstWeight,
                   const uint32_t* theSecond, uint32_t theSecondWeight, int theCount)
{
    const __m128i aFirstWeight = _mm_set1_epi32(static_cast<int>(theFirstWeight));
    const __m128i aSecondWeight = _mm_set1_epi32(static_cast<int>(theSecondWeight));
    // A pixel's four mixed sums shifted down, wrapping modulo 2^32 as in StoreRowsPlain.
    auto aSums = [&](int thePixel)
    {
        const ptrdiff_t anAt = static_cast<ptrdiff_t>(thePixel) * 4;
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theFirst + anAt));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSecond + anAt));
        return _mm_srli_epi32(_mm_add_epi32(MulLo32(f, aFirstWeight), MulLo32(s, aSecondWeight)), 16);
    };
    int i = 0;
    for (; i + 2 <= theCount; i += 2)
        StoreTwoSSE2(theDest + i, aSums(i), aSums(i + 1));
    StoreRowsPlain(theDest + i, theFirst + static_cast<ptrdiff_t>(i) * 4, theFirstWeight,
                   theSecond + static_cast<ptrdiff_t>(i) * 4, theSecondWeight, theCount - i);
}

// Two taps' sums a step, biased into signed 16 bits (they fit, so no saturation).
void InterpolateColumns16SSE2(int16_t* theSums, const uint32_t* theRow, const int32_t* theSources,
                              const uint32_t* theWeights, int theCount)
{
    const __m128i aZero = _mm_setzero_si128(), aBias = _mm_set1_epi32(32768);
    int i = 0;
    for (; i + 2 <= theCount; i += 2)
    {
        const int32_t* s = theSources + static_cast<ptrdiff_t>(i) * 2;
        const __m128i aFirsts = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(theRow[s[0]])),
                                                   _mm_cvtsi32_si128(static_cast<int>(theRow[s[2]])));
        const __m128i aSeconds = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(theRow[s[1]])),
                                                    _mm_cvtsi32_si128(static_cast<int>(theRow[s[3]])));
        const __m128i aPairs = _mm_unpacklo_epi8(aFirsts, aSeconds);
        // Tap i's packed weight in lane 0 and tap i + 1's in lane 1; shuffle 0x00 broadcasts the
        // first and 0x55 the second, so each tap's channel pairs meet its own weights.
        const __m128i aWeights = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(theWeights + i));
        const __m128i aFirst =
            _mm_madd_epi16(_mm_unpacklo_epi8(aPairs, aZero), _mm_shuffle_epi32(aWeights, 0x00));
        const __m128i aSecond =
            _mm_madd_epi16(_mm_unpackhi_epi8(aPairs, aZero), _mm_shuffle_epi32(aWeights, 0x55));
        // After the bias each sum is within int16_t, so the saturating pack keeps it as is, tap
        // i's four words then tap i + 1's.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(theSums + static_cast<ptrdiff_t>(i) * 4),
                         _mm_packs_epi32(_mm_sub_epi32(aFirst, aBias), _mm_sub_epi32(aSecond, aBias)));
    }
    InterpolateColumns16Plain(theSums + static_cast<ptrdiff_t>(i) * 4, theRow,
                              theSources + static_cast<ptrdiff_t>(i) * 2, theWeights + i, theCount - i);
}

// Pixels whose sums >> 16 (v) and alpha (a) are at most 255 blended in 16-bit lanes: every
// product fits 16 bits, and x / 255 for x below 65536 is (x * 0x8081) >> 23.
// Two pixels' channels from the two rows' biased sums: each channel's pair in one multiply-add,
// the bias times the weights added back.
inline __m128i MixRows16SSE2(const int16_t* theFirst, const int16_t* theSecond, __m128i theWeights,
                             __m128i theBias)
{
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theFirst));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSecond));
    // Unpacking the low words pairs pixel 0's first- and second-row channels; the multiply-add
    // gives f * fw + s * sw, and theBias, 32768 * (fw + sw), adds back what the bias took: 32512 *
    // 128 * 2 + 8388608 = 16711680, and >> 16 gives 255.
    const __m128i v0 =
        _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(f, s), theWeights), theBias), 16);
    const __m128i v1 =
        _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(f, s), theWeights), theBias), 16);
    // Words 0 to 3 hold pixel 0's channels and words 4 to 7 pixel 1's; a value above 32767 would
    // saturate.
    return _mm_packs_epi32(v0, v1);
}

inline __m128i BlendWordsSSE2(__m128i v, __m128i d)
{
    // Word 3 copied over words 0 to 3 and word 7 over 4 to 7, so each pixel's alpha sits beside
    // its own channels.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
    // With channels and a up to 255 each product fits 16 bits, at most 255 * 256 = 65280, and the
    // shifts are logical, so the mix equals the 32-bit form's.
    const __m128i aMix =
        _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), a)), 8),
                      _mm_srli_epi16(_mm_mullo_epi16(v, a), 8));
    const __m128i x = _mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), d), a);
    // mulhi keeps the top 16 bits of x * 0x8081 and the >> 7 makes it >> 23, the division by 255;
    // the destination alpha is then added.
    const __m128i anAlpha =
        _mm_add_epi16(_mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7), d);
    const __m128i anAlphaWords = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    return _mm_and_si128(
        _mm_or_si128(_mm_andnot_si128(anAlphaWords, aMix), _mm_and_si128(anAlphaWords, anAlpha)),
        _mm_set1_epi16(0xFF));
}

// Two pixels a step: each channel's two biased sums paired for one multiply-add, the bias
// times the weights added back.
void StoreRows16SSE2(uint32_t* theDest, const int16_t* theFirst, uint32_t theFirstWeight,
                     const int16_t* theSecond, uint32_t theSecondWeight, int theCount)
{
    // Low half first row, high half second, in the order MixRows16SSE2's unpack pairs the rows.
    const __m128i aWeights = _mm_set1_epi32(static_cast<int>(theFirstWeight | (theSecondWeight << 16)));
    // 32768 times the weights' total, e.g. 8388608 for 128 and 128, made once for the loop.
    const __m128i aBias = _mm_set1_epi32(static_cast<int>(32768 * (theFirstWeight + theSecondWeight)));
    const __m128i aZero = _mm_setzero_si128();
    int i = 0;
    for (; i + 2 <= theCount; i += 2)
    {
        const __m128i v = MixRows16SSE2(theFirst + static_cast<ptrdiff_t>(i) * 4,
                                        theSecond + static_cast<ptrdiff_t>(i) * 4, aWeights, aBias);
        // Shifting each 64-bit half by 48 leaves only the two alphas, in words 0 and 4, so the
        // compare gives 0xFFFF only when both are 0.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi64(v, 48), aZero)) == 0xFFFF)
            continue; // both alphas 0: both pixels left
        __m128i* aDest = reinterpret_cast<__m128i*>(theDest + i);
        const __m128i aLanes = BlendWordsSSE2(v, _mm_unpacklo_epi8(_mm_loadl_epi64(aDest), aZero));
        // The unsigned pack turns the eight masked words into bytes; the low 8 bytes are the two
        // pixels.
        _mm_storel_epi64(aDest, _mm_packus_epi16(aLanes, aLanes));
    }
    StoreRows16Plain(theDest + i, theFirst + static_cast<ptrdiff_t>(i) * 4, theFirstWeight,
                     theSecond + static_cast<ptrdiff_t>(i) * 4, theSecondWeight, theCount - i);
}

// The sums of two pixels a step as StoreRows16SSE2 makes them, each channel times the
// pixel's alpha, the alpha itself kept.
void StoreRows16OntoClearSSE2(uint32_t* theDest, const int16_t* theFirst, uint32_t theFirstWeight,
                              const int16_t* theSecond, uint32_t theSecondWeight, int theCount)
{
    const __m128i aWeights = _mm_set1_epi32(static_cast<int>(theFirstWeight | (theSecondWeight << 16)));
    const __m128i aBias = _mm_set1_epi32(static_cast<int>(32768 * (theFirstWeight + theSecondWeight)));
    const __m128i anAlphaWords = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    int i = 0;
    for (; i + 2 <= theCount; i += 2)
    {
        const __m128i v = MixRows16SSE2(theFirst + static_cast<ptrdiff_t>(i) * 4,
                                        theSecond + static_cast<ptrdiff_t>(i) * 4, aWeights, aBias);
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
        // The destination is not read: with v = 200 and a = 128 a colour word becomes 25600 >> 8 =
        // 100, and words 3 and 7 take a itself.
        const __m128i aLanes =
            _mm_or_si128(_mm_andnot_si128(anAlphaWords, _mm_srli_epi16(_mm_mullo_epi16(v, a), 8)),
                         _mm_and_si128(anAlphaWords, a));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(theDest + i), _mm_packus_epi16(aLanes, aLanes));
    }
    // A last odd pixel goes through the plain form, which clears the destination before storing.
    StoreRows16OntoClearPlain(theDest + i, theFirst + static_cast<ptrdiff_t>(i) * 4, theFirstWeight,
                              theSecond + static_cast<ptrdiff_t>(i) * 4, theSecondWeight, theCount - i);
}

const StretchSpanFuncs SSE2_FUNCS = {
    AccumulateColumnsSSE2, AddWeightedRowSSE2,       StoreSumsSSE2,   InterpolateColumnsSSE2,
    StoreRowsSSE2,         InterpolateColumns16SSE2, StoreRows16SSE2, StoreRows16OntoClearSSE2};

// AVX2 -------------------------------------------------------------------------------
#define OVRA_AVX2 __attribute__((target("avx2")))

// The attribute compiles these functions for AVX2 alone; mullo_epi32 gives each lane's low 32 bits
// directly, eight sums a step.
OVRA_AVX2 void AddWeightedRowAVX2(uint32_t* theTarget, const uint32_t* theSource, int theCount,
                                  uint32_t theWeight)
{
    const __m256i aWeight = _mm256_set1_epi32(static_cast<int>(theWeight));
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSource + i));
        __m256i* aTarget = reinterpret_cast<__m256i*>(theTarget + i);
        _mm256_storeu_si256(aTarget,
                            _mm256_add_epi32(_mm256_loadu_si256(aTarget), _mm256_mullo_epi32(s, aWeight)));
    }
    // Clearing the upper halves before the SSE2 code avoids the slowdown some processors show when
    // legacy SSE instructions follow 256-bit ones; each AVX2 loop below ends the same way. Up to
    // seven sums remain: the SSE2 loop takes four, the plain loop the rest.
    _mm256_zeroupper();
    AddWeightedRowSSE2(theTarget + i, theSource + i, theCount - i, theWeight);
}

// Two pixels from their sums shifted down, a pixel in each 128-bit half; a pixel of a = 0
// comes out as it was, so both are stored unless both are left.
OVRA_AVX2 inline void StoreTwoAVX2(uint32_t* theDest, __m256i v)
{
    // The shuffle works within each 128-bit half, so each pixel's alpha fills its own half; testz
    // is true only when both alphas are 0.
    const __m256i a = _mm256_shuffle_epi32(v, 0xFF);
    if (_mm256_testz_si256(a, a))
        return;
    const __m256i aByte = _mm256_set1_epi32(0xFF);
    // x / 255 for any 32-bit x: the product's bits 39 and up.
    const __m256i aDiv255 = _mm256_set1_epi32(static_cast<int>(0x80808081u));
    __m128i* aDest = reinterpret_cast<__m128i*>(theDest);
    // Eight destination bytes widened to 32-bit lanes: the first pixel in the low half, the second
    // in the high, matching v.
    const __m256i d = _mm256_cvtepu8_epi32(_mm_loadl_epi64(aDest));
    const __m256i aMix = _mm256_add_epi32(
        _mm256_srli_epi32(_mm256_mullo_epi32(d, _mm256_sub_epi32(_mm256_set1_epi32(256), a)), 8),
        _mm256_srli_epi32(_mm256_mullo_epi32(v, a), 8));
    // The alpha lanes (3 of each half) moved to even lanes for the 64-bit products.
    const __m256i x = _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_set1_epi32(255), d), a);
    const __m256i aQuotient =
        _mm256_slli_epi64(_mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), aDiv255), 39), 32);
    // Blend mask 0x88 takes lanes 3 and 7, the two alphas, from the alpha sum and the rest from
    // the mix.
    const __m256i aLanes =
        _mm256_and_si256(_mm256_blend_epi32(aMix, _mm256_add_epi32(aQuotient, d), 0x88), aByte);
    // The packs work within each half, leaving the first pixel's four bytes at the bottom of the
    // low half and the second's at the bottom of the high half; the unpack joins them into the 8
    // bytes stored.
    const __m256i aPacked = _mm256_packus_epi16(_mm256_packus_epi32(aLanes, aLanes), aLanes);
    _mm_storel_epi64(
        aDest, _mm_unpacklo_epi32(_mm256_castsi256_si128(aPacked), _mm256_extracti128_si256(aPacked, 1)));
}

OVRA_AVX2 void StoreSumsAVX2(uint32_t* theDest, const uint32_t* theSums, int theCount)
{
    int i = 0;
    // One 256-bit load covers two 4-sum entries, starting at offset i * 4.
    for (; i + 2 <= theCount; i += 2)
        StoreTwoAVX2(
            theDest + i,
            _mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSums + i * 4)), 16));
    _mm256_zeroupper();
    StoreSumsPlain(theDest + i, theSums + i * 4, theCount - i);
}

OVRA_AVX2 void StoreRowsAVX2(uint32_t* theDest, const uint32_t* theFirst, uint32_t theFirstWeight,
                             const uint32_t* theSecond, uint32_t theSecondWeight, int theCount)
{
    const __m256i aFirstWeight = _mm256_set1_epi32(static_cast<int>(theFirstWeight));
    const __m256i aSecondWeight = _mm256_set1_epi32(static_cast<int>(theSecondWeight));
    int i = 0;
    for (; i + 2 <= theCount; i += 2)
    {
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theFirst + i * 4));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSecond + i * 4));
        // The two rows mixed per lane modulo 2^32 as in StoreRowsPlain, then shifted down.
        StoreTwoAVX2(theDest + i, _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(f, aFirstWeight),
                                                                     _mm256_mullo_epi32(s, aSecondWeight)),
                                                    16));
    }
    _mm256_zeroupper();
    StoreRowsPlain(theDest + i, theFirst + i * 4, theFirstWeight, theSecond + i * 4, theSecondWeight,
                   theCount - i);
}

// Two taps a step, as the SSE2 form, with one 256-bit multiply-add.
OVRA_AVX2 void InterpolateColumnsAVX2(uint32_t* theSums, const uint32_t* theRow, const StretchTap* theTaps,
                                      int theCount)
{
    int i = 0;
    for (; i + 2 <= theCount; i += 2)
    {
        const StretchTap& t = theTaps[i];
        const StretchTap& u = theTaps[i + 1];
        if ((t.mWeight0 | t.mWeight1 | u.mWeight0 | u.mWeight1) >= 0x8000)
        {
            InterpolateColumnsPlain(theSums + i * 4, theRow, theTaps + i, 2);
            continue;
        }
        const __m128i aFirsts = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(theRow[t.mSource0])),
                                                   _mm_cvtsi32_si128(static_cast<int>(theRow[u.mSource0])));
        const __m128i aSeconds = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(theRow[t.mSource1])),
                                                    _mm_cvtsi32_si128(static_cast<int>(theRow[u.mSource1])));
        // Widening the 16 interleaved bytes puts tap t's channel pairs in the low half and tap u's
        // in the high half, matching the weights below, so one multiply-add fills entries i and i
        // + 1.
        const __m256i aPairs = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(aFirsts, aSeconds));
        const __m256i aWeights = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_set1_epi32(static_cast<int>(t.mWeight0 | (t.mWeight1 << 16)))),
            _mm_set1_epi32(static_cast<int>(u.mWeight0 | (u.mWeight1 << 16))), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(theSums + i * 4), _mm256_madd_epi16(aPairs, aWeights));
    }
    _mm256_zeroupper();
    InterpolateColumnsPlain(theSums + i * 4, theRow, theTaps + i, theCount - i);
}

// Four taps a step: taps 0 and 2 in one register, 1 and 3 in the other (a half each), so
// that the pack puts the four in order.
OVRA_AVX2 void InterpolateColumns16AVX2(int16_t* theSums, const uint32_t* theRow, const int32_t* theSources,
                                        const uint32_t* theWeights, int theCount)
{
    const __m256i aBias = _mm256_set1_epi32(32768);
    const __m256i aZero = _mm256_setzero_si256();
    // Permute indices: the even set spreads tap 0's packed weight over the low half and tap 2's
    // over the high, the odd set taps 1 and 3.
    const __m256i anEvenTaps = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i anOddTaps = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    auto aPixel = [theRow](int32_t theSource)
    { return _mm_cvtsi32_si128(static_cast<int>(theRow[theSource])); };
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const int32_t* s = theSources + i * 2;
        // Each half: a tap's two pixels, then the next tap's, as pixel pairs per channel.
        const __m128i aLow = _mm_unpacklo_epi8(_mm_unpacklo_epi32(aPixel(s[0]), aPixel(s[2])),
                                               _mm_unpacklo_epi32(aPixel(s[1]), aPixel(s[3])));
        const __m128i aHigh = _mm_unpacklo_epi8(_mm_unpacklo_epi32(aPixel(s[4]), aPixel(s[6])),
                                                _mm_unpacklo_epi32(aPixel(s[5]), aPixel(s[7])));
        const __m256i aPairs = _mm256_inserti128_si256(_mm256_castsi128_si256(aLow), aHigh, 1);
        const __m256i aWeights =
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(theWeights + i)));
        // Within each half the low 8 bytes are that half's first tap, so the low unpack with the
        // even weights gives taps 0 and 2, the high unpack with the odd weights taps 1 and 3.
        const __m256i anEven =
            _mm256_sub_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(aPairs, aZero),
                                               _mm256_permutevar8x32_epi32(aWeights, anEvenTaps)),
                             aBias);
        const __m256i anOdd =
            _mm256_sub_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(aPairs, aZero),
                                               _mm256_permutevar8x32_epi32(aWeights, anOddTaps)),
                             aBias);
        // The pack interleaves by half: the low half gets taps 0 then 1, the high half taps 2 then
        // 3, so the 16 words land in tap order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(theSums + i * 4), _mm256_packs_epi32(anEven, anOdd));
    }
    _mm256_zeroupper();
    // Up to three taps left: the SSE2 form takes two and the plain form the last.
    InterpolateColumns16SSE2(theSums + i * 4, theRow, theSources + i * 2, theWeights + i, theCount - i);
}

// Four pixels' channels, as the SSE2 form: pixels 0 and 2, then 1 and 3; the pack puts them
// back in order.
OVRA_AVX2 inline __m256i MixRows16AVX2(const int16_t* theFirst, const int16_t* theSecond, __m256i theWeights,
                                       __m256i theBias)
{
    const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theFirst));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSecond));
    // Per 128-bit half, unpacklo pairs the half's first pixel (0 or 2) and unpackhi its second (1
    // or 3); weights and bias work as in MixRows16SSE2.
    const __m256i v02 = _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(f, s), theWeights), theBias), 16);
    const __m256i v13 = _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(f, s), theWeights), theBias), 16);
    return _mm256_packs_epi32(v02, v13);
}

// Four pixels a step, as the SSE2 form.
OVRA_AVX2 void StoreRows16AVX2(uint32_t* theDest, const int16_t* theFirst, uint32_t theFirstWeight,
                               const int16_t* theSecond, uint32_t theSecondWeight, int theCount)
{
    const __m256i aWeights = _mm256_set1_epi32(static_cast<int>(theFirstWeight | (theSecondWeight << 16)));
    const __m256i aBias = _mm256_set1_epi32(static_cast<int>(32768 * (theFirstWeight + theSecondWeight)));
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const __m256i v = MixRows16AVX2(theFirst + i * 4, theSecond + i * 4, aWeights, aBias);
        // Each pixel's alpha, word 3 of its group of four, copied over the group; testz skips the
        // four pixels only when every alpha is 0.
        const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
        if (_mm256_testz_si256(a, a))
            continue; // every alpha 0: the pixels are left
        __m128i* aDest = reinterpret_cast<__m128i*>(theDest + i);
        // Four destination pixels as 16 words, in the same order as v.
        const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(aDest));
        const __m256i aMix = _mm256_add_epi16(
            _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(256), a)), 8),
            _mm256_srli_epi16(_mm256_mullo_epi16(v, a), 8));
        const __m256i x = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi16(255), d), a);
        const __m256i anAlpha = _mm256_add_epi16(
            _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7), d);
        // Blend mask 0x88 picks words 3 and 7 of each half, the four alphas.
        const __m256i aLanes =
            _mm256_and_si256(_mm256_blend_epi16(aMix, anAlpha, 0x88), _mm256_set1_epi16(0xFF));
        // Packing leaves pixels 0 and 1 in the low 64 bits of the low half and 2 and 3 in the low
        // 64 bits of the high half; permute 0x08 brings 64-bit pieces 0 and 2 together, so the low
        // 128 bits hold the four pixels in order.
        const __m256i aPacked = _mm256_permute4x64_epi64(_mm256_packus_epi16(aLanes, aLanes), 0x08);
        _mm_storeu_si128(aDest, _mm256_castsi256_si128(aPacked));
    }
    _mm256_zeroupper();
    StoreRows16Plain(theDest + i, theFirst + i * 4, theFirstWeight, theSecond + i * 4, theSecondWeight,
                     theCount - i);
}

// Four pixels a step, as the SSE2 form.
OVRA_AVX2 void StoreRows16OntoClearAVX2(uint32_t* theDest, const int16_t* theFirst, uint32_t theFirstWeight,
                                        const int16_t* theSecond, uint32_t theSecondWeight, int theCount)
{
    const __m256i aWeights = _mm256_set1_epi32(static_cast<int>(theFirstWeight | (theSecondWeight << 16)));
    const __m256i aBias = _mm256_set1_epi32(static_cast<int>(32768 * (theFirstWeight + theSecondWeight)));
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const __m256i v = MixRows16AVX2(theFirst + i * 4, theSecond + i * 4, aWeights, aBias);
        const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
        // No destination read, as in the SSE2 form: colour words become (v * a) >> 8, and words 3
        // and 7 of each half take a itself.
        const __m256i aLanes = _mm256_blend_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(v, a), 8), a, 0x88);
        const __m256i aPacked = _mm256_permute4x64_epi64(_mm256_packus_epi16(aLanes, aLanes), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(theDest + i), _mm256_castsi256_si128(aPacked));
    }
    _mm256_zeroupper();
    // The SSE2 form stores two more pixels and leaves any last one to the plain form.
    StoreRows16OntoClearSSE2(theDest + i, theFirst + i * 4, theFirstWeight, theSecond + i * 4,
                             theSecondWeight, theCount - i);
}

// The accumulating column pass gains nothing from wider registers: a tap touches one
// 4-lane entry, and two taps may share it.
const StretchSpanFuncs AVX2_FUNCS = {
    AccumulateColumnsSSE2, AddWeightedRowAVX2,       StoreSumsAVX2,   InterpolateColumnsAVX2,
    StoreRowsAVX2,         InterpolateColumns16AVX2, StoreRows16AVX2, StoreRows16OntoClearAVX2};
#endif
} // namespace

const StretchSpanFuncs& GetStretchSpanFuncs(BlitIsa theIsa)
{
#ifdef OVRA_STRETCH_X86
    // PickSpanFuncs chooses among the plain, SSE2 and AVX2 tables for theIsa.
    return PickSpanFuncs(theIsa, PLAIN_FUNCS, &SSE2_FUNCS, &AVX2_FUNCS);
#else
    // Off x86 only the plain table exists; the null pointers give no type to deduce, so
    // StretchSpanFuncs is named.
    return PickSpanFuncs<StretchSpanFuncs>(theIsa, PLAIN_FUNCS, nullptr, nullptr);
#endif
}

const StretchSpanFuncs& GetStretchSpanFuncs()
{
    // A function-local static, so the table for BLIT_ISA_AVX2 is chosen once, on the first call,
    // and reused after.
    static const StretchSpanFuncs& sBest = GetStretchSpanFuncs(BLIT_ISA_AVX2);
    return sBest;
}
} // namespace Ovra
