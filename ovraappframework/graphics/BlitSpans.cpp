// Span kernels: plain loops over the per-pixel formulas, and on x86 vector forms that
// work on 16-bit channel lanes (4 per pixel), where every product of the formulas fits:
// d * (256 - w) + s * w stays at or below 65280, c * a below 65536. Rotated samples take
// one 32-bit lane each.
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
    // Keeps theDest's alpha byte and replaces each colour byte by gSaturatingAddTable looked up at
    // that byte plus the amount to add. From AddPlain the index reaches 255 + 255 = 510, and from
    // AddAlphaPlain at most 255 + 254 = 509, so the table needs at least 511 entries. The vector
    // Add forms do this step with saturating byte adds instead.
    return (theDest & 0xFF000000) |
           (static_cast<uint32_t>(gSaturatingAddTable[((theDest >> 16) & 0xFF) + theRed]) << 16) |
           (static_cast<uint32_t>(gSaturatingAddTable[((theDest >> 8) & 0xFF) + theGreen]) << 8) |
           gSaturatingAddTable[(theDest & 0xFF) + theBlue];
}

// Takes a bilinear sample of the source at the 16.16 fixed-point position (u, v) and blends it
// over theDest. The integer parts pick the top-left tap and the fractions weight the four taps
// around it. The 2 x 2 block at (u >> 16, v >> 16) must lie inside the buffer behind theOrigin,
// because the right column and the next row are read without bounds checks.
inline uint32_t RotatedSample(uint32_t theDest, const uint32_t* theOrigin, int theStride, int32_t u,
                              int32_t v)
{
    // Clearing bit 0 and then adding 1 makes each fraction odd, from 1 to 65535, so 65536 - f also
    // fits in 16 bits. The vector forms rely on this for their 16 x 16-bit high products, and they
    // reach the same fractions with (u | 1) & 0xFFFF.
    const uint32_t fx = static_cast<uint32_t>(u & 0xFFFE) + 1;
    const uint32_t fy = static_cast<uint32_t>(v & 0xFFFE) + 1;
    // The weights run top-left, top-right, bottom-left, bottom-right, each a product shifted right
    // 16, so their sum falls a little short of 65536. At a whole-pixel position both fractions are
    // 1: the top-left weight is (65535 * 65535) >> 16 = 65534 and the other three are 0.
    const uint32_t aWeights[4] = {((65536 - fx) * (65536 - fy)) >> 16, ((65536 - fy) * fx) >> 16,
                                  ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
    // v >> 16 and u >> 16 are the integer row and column. The row is widened to ptrdiff_t before
    // the stride multiply.
    const uint32_t* aTap = theOrigin + static_cast<ptrdiff_t>(v >> 16) * theStride + (u >> 16);
    // The taps come in the order the weights use: the pixel, its right neighbour, the one below,
    // and the one below-right.
    const uint32_t aPixels[4] = {aTap[0], aTap[1], aTap[theStride], aTap[theStride + 1]};
    uint32_t anAlpha = 0, aRed = 0, aGreen = 0, aBlue = 0;
    for (int k = 0; k < 4; k++)
    {
        // Each tap's alpha is scaled by its weight. Since the weights sum below 65536, the four
        // values sum to at most 255. Colours are accumulated premultiplied by these values, so
        // each channel sum stays at or below 255 * 255 = 65025.
        const uint32_t a = ((aPixels[k] >> 24) * aWeights[k]) >> 16;
        anAlpha += a;
        aRed += ((aPixels[k] >> 16) & 0xFF) * a;
        aGreen += ((aPixels[k] >> 8) & 0xFF) * a;
        aBlue += (aPixels[k] & 0xFF) * a;
    }
    // No tap carries any weighted alpha here, either because the taps are transparent or because
    // the weights rounded to 0, so the pixel is left unchanged.
    if (anAlpha == 0)
        return theDest;
    // Each channel is passed on divided by 256, which leaves it at most 254, together with the
    // summed alpha.
    return StoreRotatedNormal(theDest, anAlpha, aRed >> 8, aGreen >> 8, aBlue >> 8);
}

// Per-pixel form of the run-length blend. An opaque source is copied and a transparent one leaves
// theDest. Anything in between goes through BlitArithmetic weighted by the source alpha, and the
// result's alpha byte is forced to 255.
inline uint32_t OpaqueOverPixel(uint32_t theDest, uint32_t theSrc)
{
    const uint32_t anAlpha = theSrc >> 24;
    if (anAlpha == 255)
        return theSrc;
    if (anAlpha == 0)
        return theDest;
    return 0xFF000000 | BlitArithmetic(theDest, theSrc, anAlpha);
}

// theRuns holds one byte per pixel: the length of the run that starts at that pixel, clamped here
// to what is left of the span. The walk advances by that byte, so every byte it lands on must be
// at least 1.
void RunLengthRowPlain(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount)
{
    int x = 0;
    while (x < theCount)
    {
        const int aRun = std::min(static_cast<int>(theRuns[x]), theCount - x);
        // The first pixel's alpha decides for the whole run. 255 copies the run, 0 skips it, and
        // any other value blends every pixel of the run with that pixel's own alpha.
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

// White blend of each source pixel over theDest through WhiteOverPixel. The SSE2 form hands this
// loop the last pixels that do not fill a block of 4.
void BlendWhitePlain(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = WhiteOverPixel(theDest[i], theSrc[i]);
}

// The same white blend, with source pixel i taken from theRow[theColumns[i]]. The row width is not
// used here, so every column must already lie inside the row. It stays in the signature shared
// with the vector forms, where the AVX2 form uses it to bound its one-load path.
void BlendWhiteGatherPlain(uint32_t* theDest, const uint32_t* theRow, int, const int32_t* theColumns,
                           int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = WhiteOverPixel(theDest[i], theRow[theColumns[i]]);
}

// Tinted blend per pixel through GreyTintOverPixel. theTint carries the tint colour in its low 24
// bits and the tint alpha in its top byte; the vector forms split it the same way.
void BlendGreyTintPlain(uint32_t* theDest, const uint32_t* theSrc, int theCount, uint32_t theTint)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = GreyTintOverPixel(theDest[i], theSrc[i], theTint);
}

// Coloured-tint counterpart of BlendGreyTintPlain, through ColourTintOverPixel, with the same
// theTint layout.
void BlendColourTintPlain(uint32_t* theDest, const uint32_t* theSrc, int theCount, uint32_t theTint)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = ColourTintOverPixel(theDest[i], theSrc[i], theTint);
}

void AddPlain(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    // Adds the source's red, green and blue to theDest's. The source alpha is dropped and
    // theDest's alpha is kept.
    for (int i = 0; i < theCount; i++)
        theDest[i] =
            AddChannels(theDest[i], (theSrc[i] >> 16) & 0xFF, (theSrc[i] >> 8) & 0xFF, theSrc[i] & 0xFF);
}

void AddAlphaPlain(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    for (int i = 0; i < theCount; i++)
    {
        const uint32_t s = theSrc[i], a = s >> 24;
        // Each colour is first scaled by the source alpha as (c * a) >> 8. Red 200 at alpha 128
        // adds 100, and even 255 at alpha 255 adds only 254.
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

// Aggregate initialisation follows the field order of BlitSpanFuncs. Every table here must
// therefore list its kernels in this order: run-length row, white, white gather, grey tint, colour
// tint, add, add with alpha, rotate.
const BlitSpanFuncs PLAIN_FUNCS = {RunLengthRowPlain,  BlendWhitePlain,      BlendWhiteGatherPlain,
                                   BlendGreyTintPlain, BlendColourTintPlain, AddPlain,
                                   AddAlphaPlain,      RotateWhitePlain};

#ifdef OVRA_BLIT_X86
// SSE2 -------------------------------------------------------------------------------
// Pixels unpack to 16-bit lanes blue, green, red, alpha. The blend of one half:
// red and green (d * (256 - w) + s * w) >> 8; blue the same with each product's low
// byte cleared first, which is (d * (256 - w)) >> 8 plus (s * w) >> 8.

const __m128i BLUE_CUT_128 = _mm_set1_epi64x(static_cast<long long>(0xFFFFFFFFFFFFFF00ull));

// Blends two pixels, eight 16-bit lanes, with a per-lane weight from 0 to 256. BLUE_CUT_128 clears
// the low byte of each 64-bit pixel, which is its blue lane. Example: d = 100, s = 200, w = 128
// gives (12800 + 25600) >> 8 = 150 in every channel. With d = s = 1 and w = 128, red is 1 but blue
// is 0, because each product of 128 loses its low byte.
inline __m128i BlendHalf(__m128i theDest, __m128i theSrc, __m128i theWeight)
{
    const __m128i anInverse = _mm_sub_epi16(_mm_set1_epi16(256), theWeight);
    const __m128i p = _mm_and_si128(_mm_mullo_epi16(theDest, anInverse), BLUE_CUT_128);
    const __m128i q = _mm_and_si128(_mm_mullo_epi16(theSrc, theWeight), BLUE_CUT_128);
    return _mm_srli_epi16(_mm_add_epi16(p, q), 8);
}

// Copies lane 3, the alpha, of each pixel into all four of that pixel's lanes, in both 64-bit
// halves, so a source can be weighted by its own alpha.
inline __m128i BroadcastAlpha(__m128i theHalf)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(theHalf, 0xFF), 0xFF);
}

// Blends 4 source pixels over 4 opaque ones, each channel weighted by the source's alpha. The
// bytes widen to 16-bit lanes, the low two pixels and the high two, and packus narrows them back.
// The alpha lane's blended value is overwritten by the forced 255.
inline __m128i BlendOpaque4(__m128i d, __m128i s)
{
    const __m128i aZero = _mm_setzero_si128();
    const __m128i aLow = _mm_unpacklo_epi8(s, aZero), aHigh = _mm_unpackhi_epi8(s, aZero);
    const __m128i aResult =
        _mm_packus_epi16(BlendHalf(_mm_unpacklo_epi8(d, aZero), aLow, BroadcastAlpha(aLow)),
                         BlendHalf(_mm_unpackhi_epi8(d, aZero), aHigh, BroadcastAlpha(aHigh)));
    return _mm_or_si128(aResult, _mm_set1_epi32(static_cast<int>(0xFF000000)));
}

// Opaque sources blended with w = 255, in bytes: red and green (d + 255 s) >> 8 is s less
// one where d < s, blue d >> 8 + (255 s) >> 8 is s less one unless s is 0.
inline __m128i WhiteFromOpaque4(__m128i d, __m128i s)
{
    // Gives 0xFF in each byte where d >= s, because only then does max(d, s) equal d.
    const __m128i isNotBelow = _mm_cmpeq_epi8(_mm_max_epu8(d, s), d);
    // set1_epi32(1) has a 1 only in each pixel's blue byte. Blue therefore becomes s - 1,
    // saturating at 0, while red, green and alpha stay at s.
    const __m128i aBlue = _mm_subs_epu8(s, _mm_set1_epi32(1));
    // Red and green lose one more where d < s, and the 0x010100 mask limits this to those two
    // bytes. Example: d = 50, s = 100 gives (50 + 25500) >> 8 = 99, and the code yields 100 - 1.
    const __m128i aResult = _mm_sub_epi8(aBlue, _mm_andnot_si128(isNotBelow, _mm_set1_epi32(0x010100)));
    return _mm_or_si128(aResult, _mm_set1_epi32(static_cast<int>(0xFF000000)));
}

// Byte masks of the source alphas: bit 4k + 3 for pixel k.
constexpr int ALPHA_BITS_4 = 0x8888;

// The white blend of 4 pixels. Alpha 0 needs no mask: it gives A = Da and w = 0, which
// leaves the pixel. w = a * 255 / A in float is exact: the quotient is at most 255, so
// its rounding error stays far below the 1/255 by which a fraction misses an integer.
inline __m128i BlendWhite4(__m128i d, __m128i s)
{
    // From opaque pixels, or onto opaque ones, A is 255 and w is a.
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(s, _mm_set1_epi8(-1))) & ALPHA_BITS_4) == ALPHA_BITS_4)
        return WhiteFromOpaque4(d, s);
    // The source test runs first, so a block that is opaque on both sides takes WhiteFromOpaque4.
    // There w is 255 on either path.
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_set1_epi8(-1))) & ALPHA_BITS_4) == ALPHA_BITS_4)
        return BlendOpaque4(d, s);
    const __m128i aZero = _mm_setzero_si128();
    // Source and destination alphas, one per 32-bit lane with the upper half zero, so the 16-bit
    // multiplies below leave the upper halves at 0.
    const __m128i a = _mm_srli_epi32(s, 24), aDestAlpha = _mm_srli_epi32(d, 24);
    // t = (255 - Da) * a is at most 255 * 255 = 65025, so the low 16-bit product is exact.
    const __m128i t = _mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi32(255), aDestAlpha), a);
    // t / 255 for t below 65536 is (t * 0x8081) >> 23.
    const __m128i A =
        _mm_add_epi32(_mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi32(0x8081)), 7), aDestAlpha);
    // A is 0 only where a and Da are both 0. There the divisor becomes 1, so the float division
    // yields w = 0 instead of 0 / 0, and w = 0 leaves that pixel's colour as it was.
    const __m128i aDivisor = _mm_or_si128(A, _mm_and_si128(_mm_cmpeq_epi32(A, aZero), _mm_set1_epi32(1)));
    // w = a * 255 / A, truncated; A >= a keeps it at or below 255. With Da = 0 and a = 128, A is
    // 128 and w is 255, so the source colour takes almost all of the blend.
    const __m128i w = _mm_cvttps_epi32(
        _mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(a, _mm_set1_epi32(255))), _mm_cvtepi32_ps(aDivisor)));
    // Puts w in both 16-bit halves of its lane. Unpacking each lane with itself then gives every
    // pixel's 64 bits four copies of its own w.
    const __m128i ww = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    const __m128i aRgb = _mm_packus_epi16(
        BlendHalf(_mm_unpacklo_epi8(d, aZero), _mm_unpacklo_epi8(s, aZero), _mm_unpacklo_epi32(ww, ww)),
        BlendHalf(_mm_unpackhi_epi8(d, aZero), _mm_unpackhi_epi8(s, aZero), _mm_unpackhi_epi32(ww, ww)));
    // The colour comes from the blend, and the alpha byte is replaced by A.
    return _mm_or_si128(_mm_and_si128(aRgb, _mm_set1_epi32(0xFFFFFF)), _mm_slli_epi32(A, 24));
}

// True when all four source alphas are 0. Callers then skip the block without loading or storing
// theDest.
inline bool AllTransparent(__m128i s)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128())) == 0xFFFF;
}

// Copy where the source is opaque, keep where it is transparent, else the blend.
inline __m128i OpaqueOver4(__m128i d, __m128i s)
{
    // Selects per pixel by the alpha byte alone. Opaque lanes take s, clear lanes keep d, and the
    // rest take BlendOpaque4, whose alpha is 255. The blend is computed for all four lanes and
    // then masked away where it is not wanted.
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
        // Same clamp as in the plain loop. Each branch below consumes the whole run, a block of 4,
        // or a single pixel.
        const int aRun = std::min(static_cast<int>(theRuns[x]), theCount - x);
        const uint32_t anAlpha = theSrc[x] >> 24;
        // A transparent first pixel skips its whole run, whatever its length.
        if (anAlpha == 0)
            x += aRun;
        else if (anAlpha == 255 && aRun >= 4)
        {
            // The last vector may overlap the one before; copying twice does no harm.
            int i = 0;
            // Copies full blocks of 4 from the run's start. A run of 10 copies pixels 0 to 7 here,
            // then 6 to 9 in the overlapping last block.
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
            // Short opaque runs and runs that start partly transparent come here. OpaqueOver4
            // decides each of the 4 pixels by its own alpha, so the block may reach past the
            // current run, and the next step reads the run byte of whatever pixel it lands on.
            __m128i* aDest = reinterpret_cast<__m128i*>(theDest + x);
            _mm_storeu_si128(aDest,
                             OpaqueOver4(_mm_loadu_si128(aDest),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + x))));
            x += 4;
        }
        else
        {
            // Fewer than 4 pixels remain and the run is neither skipped nor copied in blocks, so
            // the pixels go one at a time.
            theDest[x] = OpaqueOverPixel(theDest[x], theSrc[x]);
            x++;
        }
    }
}

void BlendWhiteSSE2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    int i = 0;
    // Blocks of 4 go through BlendWhite4, and the remaining 0 to 3 pixels through the plain loop.
    // An all-transparent source block leaves theDest unread and unwritten.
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
        // Fetches the four sampled pixels with scalar loads. _mm_set_epi32 takes the highest lane
        // first, so lane k holds theRow[theColumns[i + k]].
        const __m128i s = _mm_set_epi32(static_cast<int>(theRow[c[3]]), static_cast<int>(theRow[c[2]]),
                                        static_cast<int>(theRow[c[1]]), static_cast<int>(theRow[c[0]]));
        if (AllTransparent(s))
            continue;
        __m128i* aDest = reinterpret_cast<__m128i*>(theDest + i);
        _mm_storeu_si128(aDest, BlendWhite4(_mm_loadu_si128(aDest), s));
    }
    // The tail advances the columns by the same i, so pixel i + k still samples theColumns[i + k].
    BlendWhiteGatherPlain(theDest + i, theRow, theRowWidth, theColumns + i, theCount - i);
}

// The tinted blends of 4 pixels, in 16-bit lanes with theTint's channels as (B, G, R, 0).
// With w <= 255 (A >= a) and P = s * C, red and green (d * (256 - w) * 256 + P * w) / 65536
// is (d * (256 - w) + hi(P, w * 256)) >> 8, and blue the two terms each shifted; the grey
// form takes red and blue as (P >> 8) * w instead. Products stay below 65536.
template <bool IS_GREY> inline __m128i TintHalf(__m128i d, __m128i s, __m128i w, __m128i theTint)
{
    // x = d * (256 - w) is at most 255 * 256 = 65280, which fits an unsigned 16-bit lane.
    const __m128i x = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), w));
    // P = s * C per channel, at most 65025. theTint's alpha lane is 0, so P is 0 there.
    const __m128i p = _mm_mullo_epi16(s, theTint);
    // hi(P, w << 8) is P * w >> 8, and w << 8 is at most 65280, so it fits the unsigned multiply.
    // Example: P = 200 * 128 = 25600 and w = 255 give 25500; with d's term at 0 the channel
    // becomes 25500 >> 8 = 99.
    __m128i y = _mm_mulhi_epu16(p, _mm_slli_epi16(w, 8));
    if constexpr (IS_GREY)
    {
        // 0xFFFF0000 in each 64-bit pixel selects lane 1, which is green. Green keeps the high
        // product, and blue, red and the zero alpha lane take (P >> 8) * w.
        const __m128i aGreenLanes = _mm_set1_epi64x(0xFFFF0000ll);
        y = _mm_or_si128(_mm_and_si128(aGreenLanes, y),
                         _mm_andnot_si128(aGreenLanes, _mm_mullo_epi16(_mm_srli_epi16(p, 8), w)));
    }
    // Both terms lose the blue lane's low byte before the sum, as in BlendHalf, and the sum is
    // then shifted back down to a byte.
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
    // The fast path applies only when every destination in the block is opaque, or when every a is
    // 255. A single pixel outside both cases sends the whole block through the division.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, anOpaque), anOpaque)) == 0xFFFF ||
        _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF)
    {
        A = _mm_set1_epi32(255);
        w = a;
    }
    else
    {
        // Same alpha and weight arithmetic as in BlendWhite4, applied to the tint-scaled a.
        const __m128i aDestAlpha = _mm_srli_epi32(d, 24);
        const __m128i t = _mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi32(255), aDestAlpha), a);
        A = _mm_add_epi32(_mm_srli_epi16(_mm_mulhi_epu16(t, aDiv255), 7), aDestAlpha);
        const __m128i aDivisor = _mm_or_si128(A, _mm_and_si128(_mm_cmpeq_epi32(A, aZero), _mm_set1_epi32(1)));
        w = _mm_cvttps_epi32(
            _mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(a, _mm_set1_epi32(255))), _mm_cvtepi32_ps(aDivisor)));
    }
    // Copies w into every lane of its pixel, as in BlendWhite4.
    const __m128i ww = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    const __m128i aRgb =
        _mm_packus_epi16(TintHalf<IS_GREY>(_mm_unpacklo_epi8(d, aZero), _mm_unpacklo_epi8(s, aZero),
                                           _mm_unpacklo_epi32(ww, ww), theTint),
                         TintHalf<IS_GREY>(_mm_unpackhi_epi8(d, aZero), _mm_unpackhi_epi8(s, aZero),
                                           _mm_unpackhi_epi32(ww, ww), theTint));
    // A replaces the tinted result's alpha byte.
    return _mm_or_si128(_mm_and_si128(aRgb, _mm_set1_epi32(0xFFFFFF)), _mm_slli_epi32(A, 24));
}

// theTint's colour as 16-bit lanes (B, G, R, 0) for two pixels.
inline __m128i TintLanes(uint32_t theTint)
{
    // The 24-bit tint colour is repeated in all four 32-bit lanes. Widening the low 8 bytes gives
    // two copies, one for each pixel of a half.
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(theTint & 0xFFFFFF)), _mm_setzero_si128());
}

template <bool IS_GREY>
void BlendTintSSE2(uint32_t* theDest, const uint32_t* theSrc, int theCount, uint32_t theTint)
{
    // The tint colour lanes and the tint alpha, one per 32-bit lane, are built once for the whole
    // span.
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
    // The tail uses the plain loop of the same kind, chosen at compile time by IS_GREY.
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
        // The source alpha byte is masked to 0, so the saturating byte add leaves theDest's alpha
        // unchanged and clamps each colour at 255.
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
        // Multiplies each channel by its own pixel's alpha and shifts right 8, as AddAlphaPlain
        // does. The alpha lane's a * a >> 8 is masked out before the add.
        const __m128i anAdded =
            _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(aLow, BroadcastAlpha(aLow)), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(aHigh, BroadcastAlpha(aHigh)), 8));
        _mm_storeu_si128(aDest, _mm_adds_epu8(_mm_loadu_si128(aDest), _mm_and_si128(anAdded, aColour)));
    }
    AddAlphaPlain(theDest + i, theSrc + i, theCount - i);
}

// Rotated samples, 4 at a time, one per 32-bit lane. With odd fractions f the weights
// (65536 - f) * g >> 16 are 16 x 16-bit high products; each tap's alpha times its weight
// sums to at most 255, so every channel sum stays below 65536 and two channels share a
// lane's halves. Taps are read as the pairs (P00, P10) and (P01, P11) the plain loop reads.

// The first pixels of 4 pairs, and the second ones; theIndex[k] is pair k's offset.
inline void LoadTapPairs4(const uint32_t* theBase, const int32_t* theIndex, __m128i& theLeft,
                          __m128i& theRight)
{
    // Loads the 8 bytes at theBase + theIndex[k]: the tap at that offset and its right neighbour.
    auto aPair = [&](int k)
    { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(theBase + theIndex[k])); };
    // a holds pairs 0 and 1, and b holds pairs 2 and 3, each pair as two 32-bit elements.
    const __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(aPair(0), aPair(1)));
    const __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(aPair(2), aPair(3)));
    // The even elements are the left pixels of pairs 0 to 3 and the odd ones are the right pixels,
    // so lane k of each output belongs to sample k.
    theLeft = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    theRight = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The summed tap alpha and the sample's colour (R, G, B >> 8 each) of 4 samples.
struct Samples4
{
    // Per 32-bit lane, the summed weighted alpha of the 4 taps, from 0 to 255.
    __m128i mAlpha;
    // Per lane, the weighted colour sums shifted right 8 and packed as red in bits 16 to 23, green
    // in 8 to 15 and blue in 0 to 7; the top byte is 0.
    __m128i mColour;
};

inline Samples4 SampleTaps4(const __m128i theTaps[4], __m128i u, __m128i v)
{
    const __m128i aLow = _mm_set1_epi32(0xFFFF), anOne = _mm_set1_epi32(1), aFull = _mm_set1_epi32(65536);
    // (u | 1) & 0xFFFF equals the plain loop's (u & 0xFFFE) + 1: the fraction with bit 0 set.
    const __m128i fx = _mm_and_si128(_mm_or_si128(u, anOne), aLow);
    const __m128i fy = _mm_and_si128(_mm_or_si128(v, anOne), aLow);
    // g = 65536 - f runs from 1 to 65535. Since f and g sit in the low 16 bits with zero upper
    // halves, each _mm_mulhi_epu16 gives (g * f) >> 16 in the low half and 0 above it. These are
    // the plain loop's weights, in the plain loop's order.
    const __m128i gx = _mm_sub_epi32(aFull, fx), gy = _mm_sub_epi32(aFull, fy);
    const __m128i aWeights[4] = {_mm_mulhi_epu16(gx, gy), _mm_mulhi_epu16(gy, fx), _mm_mulhi_epu16(gx, fy),
                                 _mm_mulhi_epu16(fx, fy)};
    const __m128i aByte = _mm_set1_epi32(0xFF), aRedBlue = _mm_set1_epi32(0xFF00FF);
    __m128i anAlpha = _mm_setzero_si128(), aSumRB = _mm_setzero_si128(), aSumG = _mm_setzero_si128();
    for (int k = 0; k < 4; k++)
    {
        // Tap alpha times weight, shifted right 16, as in the plain loop.
        const __m128i a = _mm_mulhi_epu16(_mm_srli_epi32(theTaps[k], 24), aWeights[k]);
        anAlpha = _mm_add_epi32(anAlpha, a);
        // Red and blue share a lane. The mask keeps red in the upper half and blue in the lower,
        // and a is copied into both halves, so one 16-bit multiply weights both. Each sum stays at
        // or below 65025, so the halves never carry into each other.
        aSumRB = _mm_add_epi16(aSumRB, _mm_mullo_epi16(_mm_and_si128(theTaps[k], aRedBlue),
                                                       _mm_or_si128(a, _mm_slli_epi32(a, 16))));
        // Green is weighted on its own, in the lower half.
        aSumG = _mm_add_epi16(aSumG, _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(theTaps[k], 8), aByte), a));
    }
    // Shifting each half right 8 drops the red and blue sums to bytes in place. The green sum
    // masked to 0xFF00 is already its byte at bits 8 to 15.
    return {anAlpha, _mm_or_si128(_mm_srli_epi16(aSumRB, 8), _mm_and_si128(aSumG, _mm_set1_epi32(0xFF00)))};
}

// The normal store of samples with alpha 1 to 250 over d, in float: the numerators stay
// below 2^17 and, as the sums are below the alpha and the premultiplied channels below
// Da, each quotient is below 256, where a float's error (2^-16 at most) cannot carry a
// quotient across an integer that it misses by 1/256 or more. So the truncation is exact.
inline __m128i BlendRotated4(__m128i d, __m128i theAlpha, __m128i theColour)
{
    const __m128i aByte = _mm_set1_epi32(0xFF), aFull = _mm_set1_epi32(256);
    // In the lanes that are kept, theAlpha runs from 1 to 250, so 256 - theAlpha runs from 6 to
    // 255.
    const __m128i aDestAlpha = _mm_srli_epi32(d, 24), anInverse = _mm_sub_epi32(aFull, theAlpha);
    // Alpha 0 lanes are dropped later; their 16-bit product wraps but the divisor stays above 0.
    const __m128i anOutAlpha =
        _mm_sub_epi32(aFull, _mm_srli_epi32(_mm_mullo_epi16(anInverse, _mm_sub_epi32(aFull, aDestAlpha)), 8));
    const __m128 aDivisor = _mm_cvtepi32_ps(anOutAlpha);
    // The stored alpha is out alpha minus 1, so 256 becomes 255 and every value fits the top byte.
    __m128i aResult = _mm_slli_epi32(_mm_sub_epi32(anOutAlpha, _mm_set1_epi32(1)), 24);
    // Handles blue, green and red in turn, at shifts 0, 8 and 16. The shift count passes through a
    // register for the variable shift.
    for (int aShift = 0; aShift < 24; aShift += 8)
    {
        const __m128i aShiftCount = _mm_cvtsi32_si128(aShift);
        // The destination channel premultiplied by its alpha, (c * Da) >> 8, which is at most 254.
        const __m128i aPremultiplied = _mm_srli_epi32(
            _mm_mullo_epi16(_mm_and_si128(_mm_srl_epi32(d, aShiftCount), aByte), aDestAlpha), 8);
        // (256 - a) times the premultiplied channel, plus the sample's colour byte shifted left 8.
        // Example: opaque white d, a = 128 and a sample red byte of 100 give 128 * 254 + 25600 =
        // 58112; over out alpha 256 that is 227.
        const __m128i aNumerator =
            _mm_add_epi32(_mm_mullo_epi16(anInverse, aPremultiplied),
                          _mm_slli_epi32(_mm_and_si128(_mm_srl_epi32(theColour, aShiftCount), aByte), 8));
        const __m128i aQuotient = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(aNumerator), aDivisor));
        // & 0xFF keeps each quotient from spilling into the next channel's byte.
        aResult = _mm_or_si128(aResult, _mm_sll_epi32(_mm_and_si128(aQuotient, aByte), aShiftCount));
    }
    return aResult;
}

// Samples over 250 are stored opaque, those of 0 leave the pixel, the rest blend.
inline void StoreSamples4(uint32_t* theDest, const Samples4& theSamples)
{
    // Sums above 250 count as opaque and are stored as the colour with alpha 255, without a blend.
    const __m128i isOpaque = _mm_cmpgt_epi32(theSamples.mAlpha, _mm_set1_epi32(250));
    const __m128i isClear = _mm_cmpeq_epi32(theSamples.mAlpha, _mm_setzero_si128());
    const __m128i anOpaque = _mm_or_si128(theSamples.mColour, _mm_set1_epi32(static_cast<int>(0xFF000000)));
    const int anOpaqueMask = _mm_movemask_ps(_mm_castsi128_ps(isOpaque));
    const int aClearMask = _mm_movemask_ps(_mm_castsi128_ps(isClear));
    __m128i* aDest = reinterpret_cast<__m128i*>(theDest);
    // All four samples are opaque, so theDest is written without being read.
    if (anOpaqueMask == 0xF)
    {
        _mm_storeu_si128(aDest, anOpaque);
        return;
    }
    // All four samples are clear, so theDest is neither read nor written.
    if (aClearMask == 0xF)
        return;
    const __m128i d = _mm_loadu_si128(aDest);
    __m128i aResult = anOpaque;
    // BlendRotated4 is computed only when some lane lies between 1 and 250. If every lane is
    // opaque or clear, the opaque colour is kept and the clear lanes take d below.
    if ((anOpaqueMask | aClearMask) != 0xF)
        aResult =
            _mm_or_si128(_mm_and_si128(isOpaque, anOpaque),
                         _mm_andnot_si128(isOpaque, BlendRotated4(d, theSamples.mAlpha, theSamples.mColour)));
    // Clear lanes get their old pixel back, and the whole block is stored once.
    _mm_storeu_si128(aDest, _mm_or_si128(_mm_and_si128(isClear, d), _mm_andnot_si128(isClear, aResult)));
}

// Tap offsets fit 32 bits: callers keep sources below 32000 pixels a side.
void RotateWhiteSSE2(uint32_t* theDest, int theCount, const uint32_t* theOrigin, int theStride, int32_t u,
                     int32_t v, int32_t cu, int32_t sv)
{
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        // Positions for 4 samples. u and v advance here, so the tail call receives the position of
        // the first pixel it handles. The offset is row times stride plus column, as in
        // RotatedSample, but in 32 bits.
        alignas(16) int32_t anIndex[4], aU[4], aV[4];
        for (int k = 0; k < 4; k++, u += cu, v += sv)
        {
            aU[k] = u;
            aV[k] = v;
            anIndex[k] = (v >> 16) * theStride + (u >> 16);
        }
        __m128i aTaps[4];
        // The second call starts one stride further on. Rows v >> 16 and the one below fill aTaps
        // in the plain order: P00, P10, P01, P11.
        LoadTapPairs4(theOrigin, anIndex, aTaps[0], aTaps[1]);
        LoadTapPairs4(theOrigin + theStride, anIndex, aTaps[2], aTaps[3]);
        StoreSamples4(theDest + i, SampleTaps4(aTaps, _mm_load_si128(reinterpret_cast<const __m128i*>(aU)),
                                               _mm_load_si128(reinterpret_cast<const __m128i*>(aV))));
    }
    // The last 0 to 3 samples use the plain loop, starting from the advanced u and v.
    RotateWhitePlain(theDest + i, theCount - i, theOrigin, theStride, u, v, cu, sv);
}

// Same kernel order as PLAIN_FUNCS, with BlendTintSSE2<true> as the grey tint.
const BlitSpanFuncs SSE2_FUNCS = {RunLengthRowSSE2,    BlendWhiteSSE2,       BlendWhiteGatherSSE2,
                                  BlendTintSSE2<true>, BlendTintSSE2<false>, AddSSE2,
                                  AddAlphaSSE2,        RotateWhiteSSE2};

// AVX2: the same on 8 pixels, or 2 rotated samples, one per 128-bit lane. Each clears
// the upper register halves before it hands the rest to SSE2 (the compiler leaves that
// out before a tail call), lest every later SSE instruction in the process pay for it.

#define OVRA_AVX2 __attribute__((target("avx2")))

// BlendHalf on sixteen 16-bit lanes, four pixels. The cut constant is built here because
// BLUE_CUT_128 holds only 128 bits.
OVRA_AVX2 inline __m256i BlendHalf8(__m256i theDest, __m256i theSrc, __m256i theWeight)
{
    const __m256i aCut = _mm256_set1_epi64x(static_cast<long long>(0xFFFFFFFFFFFFFF00ull));
    const __m256i anInverse = _mm256_sub_epi16(_mm256_set1_epi16(256), theWeight);
    const __m256i p = _mm256_and_si256(_mm256_mullo_epi16(theDest, anInverse), aCut);
    const __m256i q = _mm256_and_si256(_mm256_mullo_epi16(theSrc, theWeight), aCut);
    return _mm256_srli_epi16(_mm256_add_epi16(p, q), 8);
}

// BroadcastAlpha on both 128-bit lanes; the shuffles act on each lane's two halves separately.
OVRA_AVX2 inline __m256i BroadcastAlpha8(__m256i theHalf)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(theHalf, 0xFF), 0xFF);
}

// BlendOpaque4 on 8 pixels. The 256-bit unpacks and packus work within each 128-bit lane, so
// pixels 0, 1, 4 and 5 form the low half and 2, 3, 6 and 7 the high half, and packus returns each
// pixel to its own place.
OVRA_AVX2 inline __m256i BlendOpaque8(__m256i d, __m256i s)
{
    const __m256i aZero = _mm256_setzero_si256();
    const __m256i aLow = _mm256_unpacklo_epi8(s, aZero), aHigh = _mm256_unpackhi_epi8(s, aZero);
    const __m256i aResult =
        _mm256_packus_epi16(BlendHalf8(_mm256_unpacklo_epi8(d, aZero), aLow, BroadcastAlpha8(aLow)),
                            BlendHalf8(_mm256_unpackhi_epi8(d, aZero), aHigh, BroadcastAlpha8(aHigh)));
    return _mm256_or_si256(aResult, _mm256_set1_epi32(static_cast<int>(0xFF000000)));
}

// WhiteFromOpaque4 on 8 pixels, with the same byte masks and the same results per pixel.
OVRA_AVX2 inline __m256i WhiteFromOpaque8(__m256i d, __m256i s)
{
    const __m256i isNotBelow = _mm256_cmpeq_epi8(_mm256_max_epu8(d, s), d);
    const __m256i aBlue = _mm256_subs_epu8(s, _mm256_set1_epi32(1));
    const __m256i aResult =
        _mm256_sub_epi8(aBlue, _mm256_andnot_si256(isNotBelow, _mm256_set1_epi32(0x010100)));
    return _mm256_or_si256(aResult, _mm256_set1_epi32(static_cast<int>(0xFF000000)));
}

// Alpha bytes 3, 7, and so on up to 31 of the 32-bit movemask. The constant is unsigned because
// bit 31 is set.
constexpr uint32_t ALPHA_BITS_8 = 0x88888888u;

// True when all 8 alpha bytes are 0xFF.
OVRA_AVX2 inline bool AllOpaque8(__m256i thePixels)
{
    const uint32_t aBits =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(thePixels, _mm256_set1_epi8(-1))));
    return (aBits & ALPHA_BITS_8) == ALPHA_BITS_8;
}

OVRA_AVX2 inline __m256i BlendWhite8(__m256i d, __m256i s)
{
    // As BlendWhite4: from or onto opaque pixels A is 255 and w is a.
    if (AllOpaque8(s))
        return WhiteFromOpaque8(d, s);
    if (AllOpaque8(d))
        return BlendOpaque8(d, s);
    const __m256i aZero = _mm256_setzero_si256();
    const __m256i a = _mm256_srli_epi32(s, 24), aDestAlpha = _mm256_srli_epi32(d, 24);
    const __m256i t = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi32(255), aDestAlpha), a);
    const __m256i A =
        _mm256_add_epi32(_mm256_srli_epi16(_mm256_mulhi_epu16(t, _mm256_set1_epi32(0x8081)), 7), aDestAlpha);
    // max(A, 1) gives the same divisor as the SSE2 form: A is never negative, so only 0 changes.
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
    // -1 means all 32 mask bits are set, so every alpha is 0.
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), _mm256_setzero_si256())) == -1;
}

// _mm256_blendv_epi8 takes its second operand where the mask is set. Clear lanes take d, then
// opaque lanes take s, the same selection as OpaqueOver4.
OVRA_AVX2 inline __m256i OpaqueOver8(__m256i d, __m256i s)
{
    const __m256i anAlphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    const __m256i anAlpha = _mm256_and_si256(s, anAlphaMask);
    const __m256i aKept =
        _mm256_blendv_epi8(BlendOpaque8(d, s), d, _mm256_cmpeq_epi32(anAlpha, _mm256_setzero_si256()));
    return _mm256_blendv_epi8(aKept, s, _mm256_cmpeq_epi32(anAlpha, anAlphaMask));
}

// RunLengthRowSSE2 with blocks of 8. Pixels that cannot fill a block of 8 go one at a time, not in
// blocks of 4.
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
            // Copies in blocks of 8 with an overlapping last block, as the SSE2 form does with 4.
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
    // Clears the upper register halves before returning, as the AVX2 section comment requires.
    _mm256_zeroupper();
}

OVRA_AVX2 void BlendWhiteAVX2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    int i = 0;
    // Works in blocks of 8. Up to 7 leftover pixels go to the SSE2 form, which takes one block of
    // 4 if it can and leaves the rest to the plain loop.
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
        // Each column's offset from the first. Read as unsigned, a column to the left of the first
        // becomes a huge offset.
        const __m256i anOffsets = _mm256_sub_epi32(aColumns, _mm256_set1_epi32(aFirst));
        // min_epu32 with 7 equals the offset only when the offset is 0 to 7, so isNear means all 8
        // columns lie within the 8 pixels starting at aFirst. Example: columns 10, 10, 11, 11, 12,
        // 12, 13, 13 give offsets 0, 0, 1, 1, 2, 2, 3, 3.
        const bool isNear = _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                                _mm256_min_epu32(anOffsets, _mm256_set1_epi32(7)), anOffsets)) == -1;
        __m256i s;
        // aFirst <= theRowWidth - 8 keeps the 8-pixel load inside the row, and the offsets then
        // pick lanes of that load. Otherwise each column is gathered at a scale of 4 bytes.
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
    // The upper halves are cleared before the SSE2 form takes the 0 to 7 remaining pixels.
    _mm256_zeroupper();
    BlendWhiteGatherSSE2(theDest + i, theRow, theRowWidth, theColumns + i, theCount - i);
}

// Same lane arithmetic as TintHalf, in each 128-bit lane.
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
    // Computes a = Sa * Ca / 255 as in BlendTint4.
    const __m256i a = _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), theColorAlpha), aDiv255), 7);
    const __m256i anOpaque = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    __m256i A, w;
    // Same whole-block test as BlendTint4, over 8 pixels.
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
        // max(A, 1) as in BlendWhite8.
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
    // The tint colour as (B, G, R, 0) twice in each 128-bit lane, matching the per-lane unpacks of
    // the pixels.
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
    // The SSE2 form takes the last 0 to 7 pixels and builds its own tint lanes from theTint.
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
        // Same masked saturating add as AddSSE2, 8 pixels at a time.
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
        // As in AddAlphaSSE2: each channel times its alpha, shifted right 8, with the alpha lane
        // masked out.
        const __m256i anAdded =
            _mm256_packus_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(aLow, BroadcastAlpha8(aLow)), 8),
                                _mm256_srli_epi16(_mm256_mullo_epi16(aHigh, BroadcastAlpha8(aHigh)), 8));
        _mm256_storeu_si256(aDest,
                            _mm256_adds_epu8(_mm256_loadu_si256(aDest), _mm256_and_si256(anAdded, aColour)));
    }
    _mm256_zeroupper();
    AddAlphaSSE2(theDest + i, theSrc + i, theCount - i);
}

// As the SSE2 forms, on 8 samples.
OVRA_AVX2 inline void LoadTapPairs8(const uint32_t* theBase, const int32_t* theIndex, __m256i& theLeft,
                                    __m256i& theRight)
{
    auto aPairs = [&](int k, int l)
    {
        // Loads pair k and pair l, 8 bytes each, into one 128-bit value.
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(theBase + theIndex[k])),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(theBase + theIndex[l])));
    };
    // Pairs 0, 1, 4 and 5 form a, and pairs 2, 3, 6 and 7 form b. Since _mm256_shuffle_ps works
    // within each 128-bit lane, the low lane yields samples 0 to 3 and the high lane samples 4 to
    // 7, in order.
    const __m256 a = _mm256_castsi256_ps(_mm256_setr_m128i(aPairs(0, 1), aPairs(4, 5)));
    const __m256 b = _mm256_castsi256_ps(_mm256_setr_m128i(aPairs(2, 3), aPairs(6, 7)));
    theLeft = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    theRight = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

struct Samples8
{
    // Alpha and colour for 8 samples, laid out per 32-bit lane as in Samples4.
    __m256i mAlpha;
    __m256i mColour;
};

// SampleTaps4 on 8 samples. The fractions, weights and sums follow the same per-lane steps.
OVRA_AVX2 inline Samples8 SampleTaps8(const __m256i theTaps[4], __m256i u, __m256i v)
{
    const __m256i aLow = _mm256_set1_epi32(0xFFFF), anOne = _mm256_set1_epi32(1);
    const __m256i aFull = _mm256_set1_epi32(65536);
    const __m256i fx = _mm256_and_si256(_mm256_or_si256(u, anOne), aLow);
    const __m256i fy = _mm256_and_si256(_mm256_or_si256(v, anOne), aLow);
    const __m256i gx = _mm256_sub_epi32(aFull, fx), gy = _mm256_sub_epi32(aFull, fy);
    const __m256i aWeights[4] = {_mm256_mulhi_epu16(gx, gy), _mm256_mulhi_epu16(gy, fx),
                                 _mm256_mulhi_epu16(gx, fy), _mm256_mulhi_epu16(fx, fy)};
    const __m256i aByte = _mm256_set1_epi32(0xFF), aRedBlue = _mm256_set1_epi32(0xFF00FF);
    __m256i anAlpha = _mm256_setzero_si256(), aSumRB = _mm256_setzero_si256(), aSumG = _mm256_setzero_si256();
    for (int k = 0; k < 4; k++)
    {
        const __m256i a = _mm256_mulhi_epu16(_mm256_srli_epi32(theTaps[k], 24), aWeights[k]);
        anAlpha = _mm256_add_epi32(anAlpha, a);
        aSumRB = _mm256_add_epi16(aSumRB, _mm256_mullo_epi16(_mm256_and_si256(theTaps[k], aRedBlue),
                                                             _mm256_or_si256(a, _mm256_slli_epi32(a, 16))));
        aSumG = _mm256_add_epi16(
            aSumG, _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(theTaps[k], 8), aByte), a));
    }
    return {anAlpha, _mm256_or_si256(_mm256_srli_epi16(aSumRB, 8),
                                     _mm256_and_si256(aSumG, _mm256_set1_epi32(0xFF00)))};
}

// BlendRotated4 on 8 samples; the variable shifts still take their count from a 128-bit value.
OVRA_AVX2 inline __m256i BlendRotated8(__m256i d, __m256i theAlpha, __m256i theColour)
{
    const __m256i aByte = _mm256_set1_epi32(0xFF), aFull = _mm256_set1_epi32(256);
    const __m256i aDestAlpha = _mm256_srli_epi32(d, 24), anInverse = _mm256_sub_epi32(aFull, theAlpha);
    const __m256i anOutAlpha = _mm256_sub_epi32(
        aFull, _mm256_srli_epi32(_mm256_mullo_epi16(anInverse, _mm256_sub_epi32(aFull, aDestAlpha)), 8));
    const __m256 aDivisor = _mm256_cvtepi32_ps(anOutAlpha);
    __m256i aResult = _mm256_slli_epi32(_mm256_sub_epi32(anOutAlpha, _mm256_set1_epi32(1)), 24);
    for (int aShift = 0; aShift < 24; aShift += 8)
    {
        const __m128i aShiftCount = _mm_cvtsi32_si128(aShift);
        const __m256i aPremultiplied = _mm256_srli_epi32(
            _mm256_mullo_epi16(_mm256_and_si256(_mm256_srl_epi32(d, aShiftCount), aByte), aDestAlpha), 8);
        const __m256i aNumerator = _mm256_add_epi32(
            _mm256_mullo_epi16(anInverse, aPremultiplied),
            _mm256_slli_epi32(_mm256_and_si256(_mm256_srl_epi32(theColour, aShiftCount), aByte), 8));
        const __m256i aQuotient =
            _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(aNumerator), aDivisor));
        aResult = _mm256_or_si256(aResult, _mm256_sll_epi32(_mm256_and_si256(aQuotient, aByte), aShiftCount));
    }
    return aResult;
}

OVRA_AVX2 inline void StoreSamples8(uint32_t* theDest, const Samples8& theSamples)
{
    // Same 250 threshold and the same three cases as StoreSamples4, with 8-bit masks.
    const __m256i isOpaque = _mm256_cmpgt_epi32(theSamples.mAlpha, _mm256_set1_epi32(250));
    const __m256i isClear = _mm256_cmpeq_epi32(theSamples.mAlpha, _mm256_setzero_si256());
    const __m256i anOpaque =
        _mm256_or_si256(theSamples.mColour, _mm256_set1_epi32(static_cast<int>(0xFF000000)));
    const int anOpaqueMask = _mm256_movemask_ps(_mm256_castsi256_ps(isOpaque));
    const int aClearMask = _mm256_movemask_ps(_mm256_castsi256_ps(isClear));
    __m256i* aDest = reinterpret_cast<__m256i*>(theDest);
    if (anOpaqueMask == 0xFF)
    {
        _mm256_storeu_si256(aDest, anOpaque);
        return;
    }
    if (aClearMask == 0xFF)
        return;
    const __m256i d = _mm256_loadu_si256(aDest);
    __m256i aResult = anOpaque;
    // blendv picks anOpaque where isOpaque is set and the blend elsewhere.
    if ((anOpaqueMask | aClearMask) != 0xFF)
        aResult =
            _mm256_blendv_epi8(BlendRotated8(d, theSamples.mAlpha, theSamples.mColour), anOpaque, isOpaque);
    // Clear lanes take d.
    _mm256_storeu_si256(aDest, _mm256_blendv_epi8(aResult, d, isClear));
}

OVRA_AVX2 void RotateWhiteAVX2(uint32_t* theDest, int theCount, const uint32_t* theOrigin, int theStride,
                               int32_t u, int32_t v, int32_t cu, int32_t sv)
{
    // Lane k starts at u + k * cu and v + k * sv, and each iteration steps every lane by 8 * cu
    // and 8 * sv.
    const __m256i aLanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Positions wrap as the plain loop's 32-bit ones would; only those inside the span are used.
    __m256i aU = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(aLanes, _mm256_set1_epi32(cu)));
    __m256i aV = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(aLanes, _mm256_set1_epi32(sv)));
    const __m256i aStepU = _mm256_set1_epi32(8 * cu), aStepV = _mm256_set1_epi32(8 * sv);
    const __m256i aStride = _mm256_set1_epi32(theStride);
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        alignas(32) int32_t anIndex[8];
        // Tap offsets as in RotateWhiteSSE2: arithmetic shifts give the integer row and column,
        // and the offset is row times stride plus column in 32 bits. anIndex is aligned to 32
        // bytes for this aligned store.
        _mm256_store_si256(reinterpret_cast<__m256i*>(anIndex),
                           _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(aV, 16), aStride),
                                            _mm256_srai_epi32(aU, 16)));
        __m256i aTaps[4];
        // Two pair loads per row, the second one stride further on, which gives aTaps in the order
        // P00, P10, P01, P11.
        LoadTapPairs8(theOrigin, anIndex, aTaps[0], aTaps[1]);
        LoadTapPairs8(theOrigin + theStride, anIndex, aTaps[2], aTaps[3]);
        StoreSamples8(theDest + i, SampleTaps8(aTaps, aU, aV));
        aU = _mm256_add_epi32(aU, aStepU);
        aV = _mm256_add_epi32(aV, aStepV);
    }
    _mm256_zeroupper();
    // The tail starts at u + i * cu, computed in unsigned 32-bit arithmetic so it wraps as the
    // lane positions do. Example: with i = 16 and cu = 65536, u moves 16 whole columns on.
    const uint32_t aDone = static_cast<uint32_t>(i);
    RotateWhiteSSE2(theDest + i, theCount - i, theOrigin, theStride,
                    static_cast<int32_t>(static_cast<uint32_t>(u) + aDone * static_cast<uint32_t>(cu)),
                    static_cast<int32_t>(static_cast<uint32_t>(v) + aDone * static_cast<uint32_t>(sv)), cu,
                    sv);
}

// Same kernel order as the other two tables.
const BlitSpanFuncs AVX2_FUNCS = {RunLengthRowAVX2,    BlendWhiteAVX2,       BlendWhiteGatherAVX2,
                                  BlendTintAVX2<true>, BlendTintAVX2<false>, AddAVX2,
                                  AddAlphaAVX2,        RotateWhiteAVX2};
#endif
} // namespace

// On x86 only AVX2 is checked, at run time through __builtin_cpu_supports, and every other value
// reports true. On other targets only BLIT_ISA_PLAIN is supported.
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
    // Hands all three tables to PickSpanFuncs. Elsewhere the vector tables are null, and the
    // template argument is spelled out because two nullptrs give nothing to deduce it from.
    return PickSpanFuncs(theIsa, PLAIN_FUNCS, &SSE2_FUNCS, &AVX2_FUNCS);
#else
    return PickSpanFuncs<BlitSpanFuncs>(theIsa, PLAIN_FUNCS, nullptr, nullptr);
#endif
}

const BlitSpanFuncs& GetBlitSpanFuncs()
{
    // Bound once, on the first call, to the table that GetBlitSpanFuncs returns for BLIT_ISA_AVX2,
    // and every later call returns that same table. C++ runs this local's initialisation once,
    // even when first calls happen concurrently.
    static const BlitSpanFuncs& sBest = GetBlitSpanFuncs(BLIT_ISA_AVX2);
    return sBest;
}
} // namespace Ovra
