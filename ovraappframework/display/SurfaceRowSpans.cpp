// Row kernels of the 32-bit surface's stretches, additive and volatile blits. A channel
// times a weight of at most 256 fits a 16-bit lane (255 * 256 = 65280), so the blends work
// on channels widened to 16 bits; the volatile blend repeats the plain form's 32-bit
// arithmetic lane by lane, borrows and carries between its pair's channels included.
#include "ovraappframework/display/SurfaceRowSpans.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OVRA_SURFACE_SPANS_X86 1
#endif

namespace Ovra
{
namespace
{
#include "ovraappframework/display/SurfaceSpanSteps.inl"

// The red, green and blue bytes of an X8R8G8B8 word. The additive steps treat a word whose three
// low bytes are all 0 as empty, whatever its top byte holds.
constexpr uint32_t LOW_BYTES = 0x00FFFFFF;

// Plain ----------------------------------------------------------------------------------

inline uint32_t Blend32(uint32_t d, uint32_t s)
{
    // A source alpha of 0 returns the destination word whole, its top byte included. Any other
    // alpha goes through BlendWord32.
    return (s >> 24) == 0 ? d : BlendWord32(d, s);
}

// Scales each colour channel by alpha + 1 and shifts right by 8, so alpha 255 keeps a channel
// exactly (c * 256 >> 8 = c) and alpha 0 makes it 0. For example, alpha 128 and channel 200 give
// 200 * 129 = 25800, and 25800 >> 8 = 100.
inline uint32_t Premultiply(uint32_t p)
{
    const uint32_t a = p >> 24;
    uint32_t s = a << 24;
    // The shifts 0, 8 and 16 reach blue, green and red. The alpha byte is set once, above, and is
    // never scaled.
    for (int aShift = 0; aShift < 24; aShift += 8)
        s |= ((((p >> aShift) & 0xFF) * (a + 1)) >> 8) << aShift;
    return s;
}

// The sums of the additive steps, the top byte 0.
inline uint32_t AddSum32(uint32_t d, uint32_t s)
{
    // The result starts at 0, so the destination's top byte is dropped whenever a sum is written.
    // For example, channels 200 + 100 = 300 are held to 255.
    uint32_t r = 0;
    for (int aShift = 0; aShift < 24; aShift += 8)
        r |= std::min(((d >> aShift) & 0xFF) + ((s >> aShift) & 0xFF), 255u) << aShift;
    return r;
}

inline uint32_t AddTintSum32(uint32_t d, uint32_t s, uint32_t k)
{
    // Each source channel is scaled by its byte of k before the add: source 200 with factor 128
    // gives 25600 >> 8 = 100, and destination 180 plus 100 = 280, held to 255. The top byte of k
    // is never read.
    uint32_t r = 0;
    for (int aShift = 0; aShift < 24; aShift += 8)
        r |= std::min(((d >> aShift) & 0xFF) + ((((s >> aShift) & 0xFF) * ((k >> aShift) & 0xFF)) >> 8), 255u)
             << aShift;
    return r;
}

inline uint32_t Add32(uint32_t d, uint32_t s)
{
    // An empty word returns d unchanged, its top byte kept. Any other word writes the clamped sums
    // with the top byte 0. The vector forms keep this same split through AddSelect4 and
    // AddSelect8.
    return (s & LOW_BYTES) == 0 ? d : AddSum32(d, s);
}

inline uint32_t AddTint32(uint32_t d, uint32_t s, uint32_t k)
{
    return (s & LOW_BYTES) == 0 ? d : AddTintSum32(d, s, k);
}

// R5G6B5 fields: red 11, green 5, blue 0, with their largest values.
inline uint32_t Field565(uint32_t theWord, int theShift)
{
    // Only shift 5 takes a 6-bit mask. Every other shift takes a 5-bit one.
    return (theWord >> theShift) & (theShift == 5 ? 0x3Fu : 0x1Fu);
}

inline uint16_t Add565(uint16_t d, uint32_t s)
{
    // The emptiness test looks at the same three low bytes as the 32-bit steps, although only the
    // word's low 16 bits are read as R5G6B5 fields below.
    if ((s & LOW_BYTES) == 0)
        return d;
    uint32_t r = 0;
    // Each field sum is held to 63 for green and 31 for red and blue, then put back at its own
    // shift.
    for (int aShift : {0, 5, 11})
        r |= std::min(Field565(d, aShift) + Field565(s, aShift), aShift == 5 ? 63u : 31u) << aShift;
    return static_cast<uint16_t>(r);
}

// theK's red, green and blue bytes (16, 8, 0) scale the word's fields 11, 5 and 0.
inline uint16_t AddTint565(uint16_t d, uint32_t s, uint32_t k)
{
    if ((s & LOW_BYTES) == 0)
        return d;
    uint32_t r = 0;
    for (int aShift : {0, 5, 11})
    {
        // Maps field shift 0 to k's byte 0, shift 5 to byte 8 and shift 11 to byte 16. For
        // example, a green field of 40 with factor 128 adds 40 * 128 >> 8 = 20.
        const uint32_t aFactor = (k >> (aShift == 0 ? 0 : aShift == 5 ? 8 : 16)) & 0xFF;
        r |= std::min(Field565(d, aShift) + ((Field565(s, aShift) * aFactor) >> 8), aShift == 5 ? 63u : 31u)
             << aShift;
    }
    return static_cast<uint16_t>(r);
}

inline uint32_t Volatile32(uint32_t d, uint32_t c)
{
    // Red and blue are worked as one 32-bit pair and green alone. In the unsigned subtraction, a
    // channel of c below d's borrows from the bits above it, and the masks keep only the channel
    // bytes. For green, c = 0x8000, d = 0x4000 and a = 128 give 0x4000 * 128 >> 8 = 0x2000, plus
    // 0x4000 = 0x6000. The result's top byte is always 0.
    const uint32_t a = c >> 24;
    const uint32_t rb = (((((c & 0x00FF00FF) - (d & 0x00FF00FF)) * a) >> 8) + (d & 0x00FF00FF)) & 0x00FF00FF;
    const uint32_t g = (((((c & 0x0000FF00) - (d & 0x0000FF00)) * a) >> 8) + (d & 0x0000FF00)) & 0x0000FF00;
    return rb | g;
}

void Blend32Plain(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = Blend32(theDest[i], theSrc[i]);
}

void PremultiplyBlend32Plain(uint32_t* theDest, const uint32_t* thePixels, int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = Blend32(theDest[i], Premultiply(thePixels[i]));
}

// theColumns holds, for each destination pixel, the index of its source word in theRow.
void BlendGather32Plain(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns, int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = Blend32(theDest[i], theRow[theColumns[i]]);
}

void BlendGather16Plain(uint16_t* theDest, const uint32_t* theRow, const int32_t* theColumns, int theCount,
                        const uint32_t theMasks[3])
{
    for (int i = 0; i < theCount; i++)
    {
        // The source word's low 16 bits act as a colour already in the destination's 16-bit
        // layout. aResult starts from the whole word, and the cast below keeps only those 16 bits.
        const uint32_t s = theRow[theColumns[i]];
        const uint32_t a = s >> 24;
        if (a == 0)
            continue;
        const uint32_t d = theDest[i];
        uint32_t aResult = s;
        for (int c = 0; c < 3; c++)
            aResult += (((d & theMasks[c]) * (256 - a)) >> 8) & theMasks[c];
        theDest[i] = static_cast<uint16_t>(aResult);
    }
}

// The run bytes are not read here. Each pixel's own word decides whether it is changed.
void Add32Plain(uint32_t* theDest, const uint32_t* theSrc, const uint8_t*, int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = Add32(theDest[i], theSrc[i]);
}

void AddTint32Plain(uint32_t* theDest, const uint32_t* theSrc, const uint8_t*, int theCount, uint32_t theK)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = AddTint32(theDest[i], theSrc[i], theK);
}

void Volatile32Plain(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = Volatile32(theDest[i], theSrc[i]);
}

void AddGather32Plain(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns, int theCount)
{
    for (int i = 0; i < theCount; i++)
    {
        const uint32_t s = theRow[theColumns[i]];
        // Unlike the run forms, only a word of exactly 0 is passed over. A word with alpha alone
        // set rewrites the pixel's channels unchanged, with its top byte cleared.
        if (s != 0)
            theDest[i] = AddSum32(theDest[i], s);
    }
}

void AddTintGather32Plain(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns, int theCount,
                          uint32_t theK)
{
    for (int i = 0; i < theCount; i++)
    {
        const uint32_t s = theRow[theColumns[i]];
        if (s != 0)
            theDest[i] = AddTintSum32(theDest[i], s, theK);
    }
}

void Add565Plain(uint16_t* theDest, const uint32_t* theSrc, const uint8_t*, int theCount)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = Add565(theDest[i], theSrc[i]);
}

void AddTint565Plain(uint16_t* theDest, const uint32_t* theSrc, const uint8_t*, int theCount, uint32_t theK)
{
    for (int i = 0; i < theCount; i++)
        theDest[i] = AddTint565(theDest[i], theSrc[i], theK);
}

// The initialiser order must follow SurfaceRowSpanFuncs's members. The leading flag is false here
// and true in the vector tables.
const SurfaceRowSpanFuncs PLAIN_FUNCS = {
    false,           Blend32Plain,   PremultiplyBlend32Plain, BlendGather32Plain,   BlendGather16Plain,
    Add32Plain,      AddTint32Plain, AddGather32Plain,        AddTintGather32Plain, Add565Plain,
    AddTint565Plain, Volatile32Plain};

// The additive walk shared by the vector forms: an empty run of a block or more passed
// over whole, otherwise a block of W pixels by each pixel's own word, the last few one by
// one. An additive run holds words of one kind (empty or not), so each pixel's own word
// decides as its run's first does.
template <int W, class P, class Block, class One>
[[gnu::always_inline]] inline void WalkAdd(P* theDest, const uint32_t* theSrc, const uint8_t* theRuns,
                                           int theCount, const Block& theBlock, const One& theOne)
{
    // theRuns[x] is read as the length of the run starting at x, at most 255. A run shorter than W
    // is not skipped, but its empty pixels still come out unchanged through the block's select or
    // through theOne.
    int x = 0;
    while (x < theCount)
    {
        if ((theSrc[x] & LOW_BYTES) == 0 && theRuns[x] >= W)
        {
            // The min keeps a skip inside the row. For example, with W = 4 and theCount = 10, an
            // empty run of 12 at x = 0 advances x to 10 and ends the walk.
            x += std::min(static_cast<int>(theRuns[x]), theCount - x);
            continue;
        }
        // A block is taken whenever W pixels remain, without looking at the runs, so it may cover
        // both empty and filled pixels. The block step must therefore decide lane by lane.
        if (x + W <= theCount)
        {
            theBlock(theDest + x, theSrc + x);
            x += W;
            continue;
        }
        // Only the last fewer-than-W pixels, or a run that cannot be skipped at the row's end,
        // reach the one-pixel step.
        theDest[x] = theOne(theDest[x], theSrc[x]);
        x++;
    }
}

#ifdef OVRA_SURFACE_SPANS_X86
// SSE2 -----------------------------------------------------------------------------------

// Stores the blend of s onto the 4 pixels at theDest; all clear leaves them, all opaque
// stores s.
inline void BlendStore4(uint32_t* theDest, __m128i s)
{
    const __m128i a = _mm_srli_epi32(s, 24);
    // The movemask gives four bits per 32-bit lane, so 0xFFFF means all four alphas are 0 and 0
    // means none is.
    const int aClear = _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128()));
    if (aClear == 0xFFFF)
        return;
    __m128i* p = reinterpret_cast<__m128i*>(theDest);
    // The aClear == 0 test comes first and is cheap. The opaque test then needs all four alphas at
    // 255 before s is stored without reading the destination.
    if (aClear == 0 && _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF)
        _mm_storeu_si128(p, s);
    else
        _mm_storeu_si128(p, Blend32x4(_mm_loadu_si128(p), s));
}

void Blend32SSE2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
        BlendStore4(theDest + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + i)));
    // Hands the 0 to 3 leftover pixels to the plain loop.
    Blend32Plain(theDest + i, theSrc + i, theCount - i);
}

// Each channel times a + 1, >> 8, the alpha kept.
inline __m128i Premultiply4(__m128i p)
{
    const __m128i aZero = _mm_setzero_si128();
    // a2 holds alpha + 1 in both 16-bit halves of each lane. Unpacking a2 with itself gives each
    // widened pixel four copies of its factor, lining up with the four channels that unpack_epi8
    // widened.
    const __m128i a1 = _mm_add_epi32(_mm_srli_epi32(p, 24), _mm_set1_epi32(1));
    const __m128i a2 = _mm_or_si128(a1, _mm_slli_epi32(a1, 16));
    // Each product is at most 255 * 256 = 65280, which fits the 16-bit lane exactly. After >> 8 it
    // is at most 255, so the pack does not saturate.
    const __m128i aLo =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, aZero), _mm_unpacklo_epi32(a2, a2)), 8);
    const __m128i aHi =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, aZero), _mm_unpackhi_epi32(a2, a2)), 8);
    const __m128i aTop = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // The alpha lane was scaled along with the channels, so its byte is replaced by the original
    // top byte.
    return _mm_or_si128(_mm_andnot_si128(aTop, _mm_packus_epi16(aLo, aHi)), _mm_and_si128(p, aTop));
}

void PremultiplyBlend32SSE2(uint32_t* theDest, const uint32_t* thePixels, int theCount)
{
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
        BlendStore4(theDest + i,
                    Premultiply4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(thePixels + i))));
    PremultiplyBlend32Plain(theDest + i, thePixels + i, theCount - i);
}

void BlendGather32SSE2(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns, int theCount)
{
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const int32_t* c = theColumns + i;
        // SSE2 has no gather, so the four source words are loaded one by one and set in order.
        BlendStore4(theDest + i,
                    _mm_setr_epi32(static_cast<int>(theRow[c[0]]), static_cast<int>(theRow[c[1]]),
                                   static_cast<int>(theRow[c[2]]), static_cast<int>(theRow[c[3]])));
    }
    BlendGather32Plain(theDest + i, theRow, theColumns + i, theCount - i);
}

// Eight 16-bit pixels at a time, each channel's product (d & m) * (256 - a) >> 8 taken from
// its low and high 16-bit halves.
void BlendGather16SSE2(uint16_t* theDest, const uint32_t* theRow, const int32_t* theColumns, int theCount,
                       const uint32_t theMasks[3])
{
    const __m128i aMasks[3] = {_mm_set1_epi16(static_cast<int16_t>(theMasks[0])),
                               _mm_set1_epi16(static_cast<int16_t>(theMasks[1])),
                               _mm_set1_epi16(static_cast<int16_t>(theMasks[2]))};
    const __m128i aZero = _mm_setzero_si128();
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        // The gathered words are split into their low 16 bits and their alphas and staged in
        // aligned arrays, so each can be loaded as 8 lanes at once.
        alignas(16) uint16_t aWords[8];
        alignas(16) uint16_t anAlphas[8];
        for (int j = 0; j < 8; j++)
        {
            const uint32_t s = theRow[theColumns[i + j]];
            aWords[j] = static_cast<uint16_t>(s);
            anAlphas[j] = static_cast<uint16_t>(s >> 24);
        }
        const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(anAlphas));
        const __m128i aSkip = _mm_cmpeq_epi16(a, aZero);
        // A block whose eight alphas are all 0 is left without a load or a store.
        if (_mm_movemask_epi8(aSkip) == 0xFFFF)
            continue;
        __m128i* p = reinterpret_cast<__m128i*>(theDest + i);
        const __m128i d = _mm_loadu_si128(p);
        // A lane with alpha 0 gets weight 256, but aSkip puts the destination back in that lane at
        // the store.
        const __m128i aWeight = _mm_sub_epi16(_mm_set1_epi16(256), a);
        __m128i aSum = _mm_load_si128(reinterpret_cast<const __m128i*>(aWords));
        for (const __m128i& m : aMasks)
        {
            const __m128i x = _mm_and_si128(d, m);
            // A masked field times a weight of up to 256 can overflow 16 bits. The low product >>
            // 8 and the high product << 8 together give the full product >> 8, which stays below
            // 65536.
            const __m128i aLow = _mm_srli_epi16(_mm_mullo_epi16(x, aWeight), 8);
            const __m128i aHigh = _mm_slli_epi16(_mm_mulhi_epu16(x, aWeight), 8);
            aSum = _mm_add_epi16(aSum, _mm_and_si128(_mm_or_si128(aLow, aHigh), m));
        }
        // Lanes whose alpha is 0 keep the destination's word, and the rest take the blended sum.
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(aSkip, d), _mm_andnot_si128(aSkip, aSum)));
    }
    BlendGather16Plain(theDest + i, theRow, theColumns + i, theCount - i, theMasks);
}

inline __m128i AddSelect4(__m128i d, __m128i s, __m128i theSum)
{
    const __m128i aLow = _mm_set1_epi32(LOW_BYTES);
    // Lanes whose source has all three low bytes 0 keep d whole. The others take the sum with its
    // top byte cleared, as Add32 does.
    const __m128i anEmpty = _mm_cmpeq_epi32(_mm_and_si128(s, aLow), _mm_setzero_si128());
    return Select128(anEmpty, d, _mm_and_si128(theSum, aLow));
}

void Add32SSE2(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount)
{
    WalkAdd<4>(
        theDest, theSrc, theRuns, theCount,
        [](uint32_t* d, const uint32_t* s)
        {
            __m128i* p = reinterpret_cast<__m128i*>(d);
            const __m128i dv = _mm_loadu_si128(p), sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            // The saturating byte add holds each channel at 255, matching the plain min. The
            // summed alpha byte is then cleared in AddSelect4.
            _mm_storeu_si128(p, AddSelect4(dv, sv, _mm_adds_epu8(dv, sv)));
        },
        Add32);
}

// Each byte of s times its byte of theK (widened to 16-bit lanes in k), >> 8.
inline __m128i Tinted4(__m128i s, __m128i k)
{
    const __m128i aZero = _mm_setzero_si128();
    // Each half holds two pixels, so k's two copies of the factors serve both halves. The alpha
    // lane's factor is 0, and 255 * 255 fits a 16-bit lane.
    const __m128i aLo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, aZero), k), 8);
    const __m128i aHi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, aZero), k), 8);
    return _mm_packus_epi16(aLo, aHi);
}

inline __m128i TintFactors4(uint32_t theK)
{
    // Widens the low three bytes of theK into 16-bit lanes twice over, as blue, green, red and 0,
    // and then the same again.
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(theK & LOW_BYTES)), _mm_setzero_si128());
}

void AddTint32SSE2(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount,
                   uint32_t theK)
{
    // The widened factors are built once per call and captured by reference in the block step.
    const __m128i k = TintFactors4(theK);
    WalkAdd<4>(
        theDest, theSrc, theRuns, theCount,
        [&](uint32_t* d, const uint32_t* s)
        {
            __m128i* p = reinterpret_cast<__m128i*>(d);
            const __m128i dv = _mm_loadu_si128(p), sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            _mm_storeu_si128(p, AddSelect4(dv, sv, _mm_adds_epu8(dv, Tinted4(sv, k))));
        },
        [theK](uint32_t d, uint32_t s) { return AddTint32(d, s, theK); });
}

// The gathered additive steps: blocks of 4 with no word but 0 are passed over, the rest
// summed and each word of 0 selected back to its pixel.
template <bool Tint>
[[gnu::always_inline]] inline void AddGatherSSE2(uint32_t* theDest, const uint32_t* theRow,
                                                 const int32_t* theColumns, int theCount, uint32_t theK)
{
    const __m128i k = TintFactors4(theK);
    const __m128i aLow = _mm_set1_epi32(LOW_BYTES);
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const int32_t* c = theColumns + i;
        const __m128i sv = _mm_setr_epi32(static_cast<int>(theRow[c[0]]), static_cast<int>(theRow[c[1]]),
                                          static_cast<int>(theRow[c[2]]), static_cast<int>(theRow[c[3]]));
        // As in the plain gather, the test is on the whole word, so a word with alpha alone set is
        // summed and has its top byte cleared.
        const __m128i isZero = _mm_cmpeq_epi32(sv, _mm_setzero_si128());
        if (_mm_movemask_epi8(isZero) == 0xFFFF)
            continue;
        __m128i* p = reinterpret_cast<__m128i*>(theDest + i);
        const __m128i dv = _mm_loadu_si128(p);
        const __m128i aSum = _mm_and_si128(_mm_adds_epu8(dv, Tint ? Tinted4(sv, k) : sv), aLow);
        _mm_storeu_si128(p, Select128(isZero, dv, aSum));
    }
    // Tint is fixed at compile time, so each instantiation keeps one tail. The untinted form
    // passes 0 for theK and never uses it.
    if (Tint)
        AddTintGather32Plain(theDest + i, theRow, theColumns + i, theCount - i, theK);
    else
        AddGather32Plain(theDest + i, theRow, theColumns + i, theCount - i);
}

void AddGather32SSE2(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns, int theCount)
{
    AddGatherSSE2<false>(theDest, theRow, theColumns, theCount, 0);
}

void AddTintGather32SSE2(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns, int theCount,
                         uint32_t theK)
{
    AddGatherSSE2<true>(theDest, theRow, theColumns, theCount, theK);
}

// Each field of two 8-pixel rows of R5G6B5 added with saturation: every field moved to the
// top of its lane, where the saturating add stops at all ones, and back.
inline __m128i Add565x8(__m128i d, __m128i s)
{
    const __m128i aRed = _mm_set1_epi16(static_cast<short>(0xF800)), aGreen = _mm_set1_epi16(0x07E0);
    // Red already sits at the top of its lane. A saturated sum becomes 0xFFFF, which the mask
    // turns into 0xF800, that is 31. For example, 20 + 20 gives 0x14000, which saturates and then
    // reads as 31.
    const __m128i r = _mm_and_si128(_mm_adds_epu16(_mm_and_si128(d, aRed), _mm_and_si128(s, aRed)), aRed);
    // Shifting left by 5 moves green from 0x07E0 to 0xFC00, where the add saturates, and the shift
    // right then puts it back.
    const __m128i g =
        _mm_and_si128(_mm_srli_epi16(_mm_adds_epu16(_mm_slli_epi16(_mm_and_si128(d, aGreen), 5),
                                                    _mm_slli_epi16(_mm_and_si128(s, aGreen), 5)),
                                     5),
                      aGreen);
    // Shifting left by 11 leaves only blue, at the top of the lane. The logical shift right
    // returns it with zeros above.
    const __m128i b = _mm_srli_epi16(_mm_adds_epu16(_mm_slli_epi16(d, 11), _mm_slli_epi16(s, 11)), 11);
    return _mm_or_si128(_mm_or_si128(r, g), b);
}

// The same with the word's fields scaled first: field * factor >> 8 (at most 63 * 255)
// plus the destination's, held to the field's largest value.
inline __m128i AddTint565x8(__m128i d, __m128i s, __m128i theRed, __m128i theGreen, __m128i theBlue)
{
    auto aField = [](__m128i dF, __m128i sF, __m128i theFactor, int theMax)
    {
        // The scaled field is at most 63 * 255 >> 8 = 62, so the values stay small and positive,
        // and the signed min acts as an unsigned one.
        return _mm_min_epi16(_mm_add_epi16(dF, _mm_srli_epi16(_mm_mullo_epi16(sF, theFactor), 8)),
                             _mm_set1_epi16(static_cast<short>(theMax)));
    };
    const __m128i aSix = _mm_set1_epi16(0x3F), aFive = _mm_set1_epi16(0x1F);
    const __m128i r = aField(_mm_srli_epi16(d, 11), _mm_srli_epi16(s, 11), theRed, 31);
    const __m128i g = aField(_mm_and_si128(_mm_srli_epi16(d, 5), aSix),
                             _mm_and_si128(_mm_srli_epi16(s, 5), aSix), theGreen, 63);
    const __m128i b = aField(_mm_and_si128(d, aFive), _mm_and_si128(s, aFive), theBlue, 31);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
}

// The 8 words at s narrowed to their low 16 bits.
inline __m128i Words565x8(const uint32_t* s)
{
    const __m128i* p = reinterpret_cast<const __m128i*>(s);
    // Reads 8 source words, 32 bytes.
    return Low16x8(_mm_loadu_si128(p), _mm_loadu_si128(p + 1));
}

// An additive word whose low three bytes are 0 has every R5G6B5 field 0, and adding 0
// leaves a pixel as it is; so the blocks need no select.
void Add565SSE2(uint16_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount)
{
    WalkAdd<8>(
        theDest, theSrc, theRuns, theCount,
        [](uint16_t* d, const uint32_t* s)
        {
            __m128i* p = reinterpret_cast<__m128i*>(d);
            _mm_storeu_si128(p, Add565x8(_mm_loadu_si128(p), Words565x8(s)));
        },
        Add565);
}

void AddTint565SSE2(uint16_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount,
                    uint32_t theK)
{
    // Each factor is one byte of theK, broadcast to every lane: red from byte 2, green from byte 1
    // and blue from byte 0. A source field of 0 scales to 0, so these blocks need no select
    // either.
    const __m128i aRed = _mm_set1_epi16(static_cast<short>((theK >> 16) & 0xFF));
    const __m128i aGreen = _mm_set1_epi16(static_cast<short>((theK >> 8) & 0xFF));
    const __m128i aBlue = _mm_set1_epi16(static_cast<short>(theK & 0xFF));
    WalkAdd<8>(
        theDest, theSrc, theRuns, theCount,
        [&](uint16_t* d, const uint32_t* s)
        {
            __m128i* p = reinterpret_cast<__m128i*>(d);
            _mm_storeu_si128(p, AddTint565x8(_mm_loadu_si128(p), Words565x8(s), aRed, aGreen, aBlue));
        },
        [theK](uint16_t d, uint32_t s) { return AddTint565(d, s, theK); });
}

// x * a modulo 2^32 for a below 2^16 in both halves of each lane: the low half's full
// product plus the high half's low product moved up.
inline __m128i MulLow32(__m128i x, __m128i a2)
{
    // SSE2 has no 32-bit low multiply. The high half's product overflowing past 16 bits falls
    // outside 2^32 anyway.
    return _mm_add_epi32(_mm_mullo_epi16(x, a2), _mm_slli_epi32(_mm_mulhi_epu16(x, a2), 16));
}

inline __m128i Volatile4(__m128i d, __m128i c)
{
    const __m128i a = _mm_srli_epi32(c, 24);
    // Puts alpha in both 16-bit halves, as MulLow32 requires. Alpha is at most 255, well below
    // 2^16.
    const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i aPairMask = _mm_set1_epi32(0x00FF00FF), aGreenMask = _mm_set1_epi32(0x0000FF00);
    const __m128i dPair = _mm_and_si128(d, aPairMask), dGreen = _mm_and_si128(d, aGreenMask);
    // Follows Volatile32 step by step. The 32-bit subtraction wraps as the unsigned one does, and
    // the logical shift right matches >> on uint32_t, so the borrows and carries between red and
    // blue come out the same.
    const __m128i aPair = _mm_and_si128(
        _mm_add_epi32(_mm_srli_epi32(MulLow32(_mm_sub_epi32(_mm_and_si128(c, aPairMask), dPair), a2), 8),
                      dPair),
        aPairMask);
    const __m128i aGreen = _mm_and_si128(
        _mm_add_epi32(_mm_srli_epi32(MulLow32(_mm_sub_epi32(_mm_and_si128(c, aGreenMask), dGreen), a2), 8),
                      dGreen),
        aGreenMask);
    return _mm_or_si128(aPair, aGreen);
}

void Volatile32SSE2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        __m128i* p = reinterpret_cast<__m128i*>(theDest + i);
        _mm_storeu_si128(
            p, Volatile4(_mm_loadu_si128(p), _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + i))));
    }
    // Hands the 0 to 3 leftover pixels to the plain loop.
    Volatile32Plain(theDest + i, theSrc + i, theCount - i);
}

const SurfaceRowSpanFuncs SSE2_FUNCS = {
    true,           Blend32SSE2,   PremultiplyBlend32SSE2, BlendGather32SSE2,   BlendGather16SSE2,
    Add32SSE2,      AddTint32SSE2, AddGather32SSE2,        AddTintGather32SSE2, Add565SSE2,
    AddTint565SSE2, Volatile32SSE2};

// AVX2 -----------------------------------------------------------------------------------
// The SSE2 steps on 8 pixels; the unpacks and packs work within 128-bit halves alike, so
// the pixels come back in their order.
// No 256-bit value crosses a call: every helper is inlined into an AVX2 function.

OVRA_AVX2 inline __m256i Select256(__m256i theMask, __m256i theIfSet, __m256i theElse)
{
    // Takes the bytes of theIfSet where the mask byte's top bit is set, and of theElse elsewhere.
    // The compare masks are all ones or all zeros per lane.
    return _mm256_blendv_epi8(theElse, theIfSet, theMask);
}

OVRA_AVX2 inline void BlendStore8(uint32_t* theDest, __m256i s)
{
    const __m256i a = _mm256_srli_epi32(s, 24);
    // The 256-bit movemask gives 32 bits, so all lanes clear reads as -1.
    const int aClear = _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_setzero_si256()));
    if (aClear == -1)
        return;
    __m256i* p = reinterpret_cast<__m256i*>(theDest);
    if (aClear == 0 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255))) == -1)
        _mm256_storeu_si256(p, s);
    else
        _mm256_storeu_si256(p, Blend32x8(_mm256_loadu_si256(p), s));
}

OVRA_AVX2 void Blend32AVX2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
        BlendStore8(theDest + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSrc + i)));
    // The 0 to 7 leftover pixels go to the SSE2 form, which takes 4 at a time and leaves 0 to 3
    // for the plain loop.
    Blend32SSE2(theDest + i, theSrc + i, theCount - i);
}

OVRA_AVX2 inline __m256i Premultiply8(__m256i p)
{
    const __m256i aZero = _mm256_setzero_si256();
    // Each 128-bit half repeats the SSE2 steps on its own four pixels. The factor unpacks and the
    // pack stay within the halves too, so every factor meets its own pixel.
    const __m256i a1 = _mm256_add_epi32(_mm256_srli_epi32(p, 24), _mm256_set1_epi32(1));
    const __m256i a2 = _mm256_or_si256(a1, _mm256_slli_epi32(a1, 16));
    const __m256i aLo = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, aZero), _mm256_unpacklo_epi32(a2, a2)), 8);
    const __m256i aHi = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(p, aZero), _mm256_unpackhi_epi32(a2, a2)), 8);
    const __m256i aTop = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm256_or_si256(_mm256_andnot_si256(aTop, _mm256_packus_epi16(aLo, aHi)),
                           _mm256_and_si256(p, aTop));
}

OVRA_AVX2 void PremultiplyBlend32AVX2(uint32_t* theDest, const uint32_t* thePixels, int theCount)
{
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
        BlendStore8(theDest + i,
                    Premultiply8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(thePixels + i))));
    PremultiplyBlend32SSE2(theDest + i, thePixels + i, theCount - i);
}

OVRA_AVX2 void BlendGather32AVX2(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns,
                                 int theCount)
{
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
        BlendStore8(
            theDest + i,
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(theRow),
                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theColumns + i)), 4));
    BlendGather32SSE2(theDest + i, theRow, theColumns + i, theCount - i);
}

OVRA_AVX2 inline __m256i AddSelect8(__m256i d, __m256i s, __m256i theSum)
{
    const __m256i aLow = _mm256_set1_epi32(LOW_BYTES);
    const __m256i anEmpty = _mm256_cmpeq_epi32(_mm256_and_si256(s, aLow), _mm256_setzero_si256());
    return Select256(anEmpty, d, _mm256_and_si256(theSum, aLow));
}

struct Add8
{
    // WalkAdd<8> calls this block step on each 8 pixels that are not skipped.
    OVRA_AVX2 void operator()(uint32_t* d, const uint32_t* s) const
    {
        __m256i* p = reinterpret_cast<__m256i*>(d);
        const __m256i dv = _mm256_loadu_si256(p),
                      sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        _mm256_storeu_si256(p, AddSelect8(dv, sv, _mm256_adds_epu8(dv, sv)));
    }
};

OVRA_AVX2 void Add32AVX2(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount)
{
    // Plain Add32 serves for the leftover pixels, one by one.
    WalkAdd<8>(theDest, theSrc, theRuns, theCount, Add8{}, Add32);
}

OVRA_AVX2 inline __m256i Tinted8(__m256i s, __m256i k)
{
    const __m256i aZero = _mm256_setzero_si256();
    const __m256i aLo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, aZero), k), 8);
    const __m256i aHi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, aZero), k), 8);
    return _mm256_packus_epi16(aLo, aHi);
}

// set1 fills both 128-bit halves alike, so the in-lane unpack gives each half the same widened
// factors.
OVRA_AVX2 inline __m256i TintFactors8(uint32_t theK)
{
    return _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(theK & LOW_BYTES)),
                                _mm256_setzero_si256());
}

struct AddTint8
{
    // Holds theK's widened factors from TintFactors8, built once per call.
    __m256i mK;
    OVRA_AVX2 void operator()(uint32_t* d, const uint32_t* s) const
    {
        __m256i* p = reinterpret_cast<__m256i*>(d);
        const __m256i dv = _mm256_loadu_si256(p),
                      sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        _mm256_storeu_si256(p, AddSelect8(dv, sv, _mm256_adds_epu8(dv, Tinted8(sv, mK))));
    }
};

OVRA_AVX2 void AddTint32AVX2(uint32_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount,
                             uint32_t theK)
{
    const AddTint8 aBlock = {TintFactors8(theK)};
    WalkAdd<8>(theDest, theSrc, theRuns, theCount, aBlock,
               [theK](uint32_t d, uint32_t s) { return AddTint32(d, s, theK); });
}

template <bool Tint>
OVRA_AVX2 inline void AddGatherAVX2(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns,
                                    int theCount, uint32_t theK)
{
    const __m256i k = TintFactors8(theK);
    const __m256i aLow = _mm256_set1_epi32(LOW_BYTES);
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        const __m256i sv =
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(theRow),
                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theColumns + i)), 4);
        const __m256i isZero = _mm256_cmpeq_epi32(sv, _mm256_setzero_si256());
        if (_mm256_movemask_epi8(isZero) == -1)
            continue;
        __m256i* p = reinterpret_cast<__m256i*>(theDest + i);
        const __m256i dv = _mm256_loadu_si256(p);
        const __m256i aSum = _mm256_and_si256(_mm256_adds_epu8(dv, Tint ? Tinted8(sv, k) : sv), aLow);
        _mm256_storeu_si256(p, Select256(isZero, dv, aSum));
    }
    // The tail goes to the SSE2 gather, which takes 4 at a time before its own plain tail.
    if (Tint)
        AddTintGather32SSE2(theDest + i, theRow, theColumns + i, theCount - i, theK);
    else
        AddGather32SSE2(theDest + i, theRow, theColumns + i, theCount - i);
}

OVRA_AVX2 void AddGather32AVX2(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns,
                               int theCount)
{
    AddGatherAVX2<false>(theDest, theRow, theColumns, theCount, 0);
}

OVRA_AVX2 void AddTintGather32AVX2(uint32_t* theDest, const uint32_t* theRow, const int32_t* theColumns,
                                   int theCount, uint32_t theK)
{
    AddGatherAVX2<true>(theDest, theRow, theColumns, theCount, theK);
}

OVRA_AVX2 inline __m256i Add565x16(__m256i d, __m256i s)
{
    const __m256i aRed = _mm256_set1_epi16(static_cast<short>(0xF800)), aGreen = _mm256_set1_epi16(0x07E0);
    // The same steps as Add565x8, on 16 pixels.
    const __m256i r =
        _mm256_and_si256(_mm256_adds_epu16(_mm256_and_si256(d, aRed), _mm256_and_si256(s, aRed)), aRed);
    const __m256i g = _mm256_and_si256(
        _mm256_srli_epi16(_mm256_adds_epu16(_mm256_slli_epi16(_mm256_and_si256(d, aGreen), 5),
                                            _mm256_slli_epi16(_mm256_and_si256(s, aGreen), 5)),
                          5),
        aGreen);
    const __m256i b =
        _mm256_srli_epi16(_mm256_adds_epu16(_mm256_slli_epi16(d, 11), _mm256_slli_epi16(s, 11)), 11);
    return _mm256_or_si256(_mm256_or_si256(r, g), b);
}

OVRA_AVX2 inline __m256i TintField16(__m256i dF, __m256i sF, __m256i theFactor, int theMax)
{
    // One field's tinted add: field * factor >> 8 plus the destination's field, held to theMax.
    return _mm256_min_epi16(_mm256_add_epi16(dF, _mm256_srli_epi16(_mm256_mullo_epi16(sF, theFactor), 8)),
                            _mm256_set1_epi16(static_cast<short>(theMax)));
}

OVRA_AVX2 inline __m256i AddTint565x16(__m256i d, __m256i s, __m256i theRed, __m256i theGreen,
                                       __m256i theBlue)
{
    const __m256i aSix = _mm256_set1_epi16(0x3F), aFive = _mm256_set1_epi16(0x1F);
    const __m256i r = TintField16(_mm256_srli_epi16(d, 11), _mm256_srli_epi16(s, 11), theRed, 31);
    const __m256i g = TintField16(_mm256_and_si256(_mm256_srli_epi16(d, 5), aSix),
                                  _mm256_and_si256(_mm256_srli_epi16(s, 5), aSix), theGreen, 63);
    const __m256i b = TintField16(_mm256_and_si256(d, aFive), _mm256_and_si256(s, aFive), theBlue, 31);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 5)), b);
}

OVRA_AVX2 inline __m256i Words565x16(const uint32_t* s)
{
    const __m256i* p = reinterpret_cast<const __m256i*>(s);
    // Reads 16 source words, 64 bytes.
    return Low16x16(_mm256_loadu_si256(p), _mm256_loadu_si256(p + 1));
}

struct Add565Block
{
    OVRA_AVX2 void operator()(uint16_t* d, const uint32_t* s) const
    {
        __m256i* p = reinterpret_cast<__m256i*>(d);
        _mm256_storeu_si256(p, Add565x16(_mm256_loadu_si256(p), Words565x16(s)));
    }
};

OVRA_AVX2 void Add565AVX2(uint16_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount)
{
    // With blocks of 16, only empty runs of 16 or more are skipped whole.
    WalkAdd<16>(theDest, theSrc, theRuns, theCount, Add565Block{}, Add565);
}

struct AddTint565Block
{
    // Each member is one of theK's red, green and blue bytes, broadcast to every 16-bit lane.
    __m256i mRed, mGreen, mBlue;
    OVRA_AVX2 void operator()(uint16_t* d, const uint32_t* s) const
    {
        __m256i* p = reinterpret_cast<__m256i*>(d);
        _mm256_storeu_si256(p, AddTint565x16(_mm256_loadu_si256(p), Words565x16(s), mRed, mGreen, mBlue));
    }
};

OVRA_AVX2 void AddTint565AVX2(uint16_t* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount,
                              uint32_t theK)
{
    const AddTint565Block aBlock = {_mm256_set1_epi16(static_cast<short>((theK >> 16) & 0xFF)),
                                    _mm256_set1_epi16(static_cast<short>((theK >> 8) & 0xFF)),
                                    _mm256_set1_epi16(static_cast<short>(theK & 0xFF))};
    WalkAdd<16>(theDest, theSrc, theRuns, theCount, aBlock,
                [theK](uint16_t d, uint32_t s) { return AddTint565(d, s, theK); });
}

OVRA_AVX2 inline __m256i MulLow32x8(__m256i x, __m256i a2)
{
    // The same 32-bit low product as MulLow32, on 8 lanes.
    return _mm256_add_epi32(_mm256_mullo_epi16(x, a2), _mm256_slli_epi32(_mm256_mulhi_epu16(x, a2), 16));
}

OVRA_AVX2 inline __m256i Volatile8(__m256i d, __m256i c)
{
    // Follows Volatile4 on 8 lanes.
    const __m256i a = _mm256_srli_epi32(c, 24);
    const __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i aPairMask = _mm256_set1_epi32(0x00FF00FF), aGreenMask = _mm256_set1_epi32(0x0000FF00);
    const __m256i dPair = _mm256_and_si256(d, aPairMask), dGreen = _mm256_and_si256(d, aGreenMask);
    const __m256i aPair = _mm256_and_si256(
        _mm256_add_epi32(
            _mm256_srli_epi32(MulLow32x8(_mm256_sub_epi32(_mm256_and_si256(c, aPairMask), dPair), a2), 8),
            dPair),
        aPairMask);
    const __m256i aGreen = _mm256_and_si256(
        _mm256_add_epi32(
            _mm256_srli_epi32(MulLow32x8(_mm256_sub_epi32(_mm256_and_si256(c, aGreenMask), dGreen), a2), 8),
            dGreen),
        aGreenMask);
    return _mm256_or_si256(aPair, aGreen);
}

OVRA_AVX2 void Volatile32AVX2(uint32_t* theDest, const uint32_t* theSrc, int theCount)
{
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        __m256i* p = reinterpret_cast<__m256i*>(theDest + i);
        _mm256_storeu_si256(p, Volatile8(_mm256_loadu_si256(p),
                                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSrc + i))));
    }
    // The 0 to 7 leftover pixels go to the SSE2 form.
    Volatile32SSE2(theDest + i, theSrc + i, theCount - i);
}

// The 16-bit gather is bound by its loads: the SSE2 form serves.
const SurfaceRowSpanFuncs AVX2_FUNCS = {
    true,           Blend32AVX2,   PremultiplyBlend32AVX2, BlendGather32AVX2,   BlendGather16SSE2,
    Add32AVX2,      AddTint32AVX2, AddGather32AVX2,        AddTintGather32AVX2, Add565AVX2,
    AddTint565AVX2, Volatile32AVX2};
#endif

// The set a test forced, if any.
const SurfaceRowSpanFuncs* gForced = nullptr;
} // namespace

const SurfaceRowSpanFuncs& GetSurfaceRowSpanFuncs(BlitIsa theIsa)
{
#ifdef OVRA_SURFACE_SPANS_X86
    // PickSpanFuncs chooses among the plain set and the two vector sets for theIsa.
    return PickSpanFuncs(theIsa, PLAIN_FUNCS, &SSE2_FUNCS, &AVX2_FUNCS);
#else
    // Off x86 no vector sets are passed.
    return PickSpanFuncs<SurfaceRowSpanFuncs>(theIsa, PLAIN_FUNCS, nullptr, nullptr);
#endif
}

const SurfaceRowSpanFuncs& GetSurfaceRowSpanFuncs()
{
    // Asks for the widest set. The choice is made on the first call and then kept for every later
    // call.
    static const SurfaceRowSpanFuncs& sBest = GetSurfaceRowSpanFuncs(BLIT_ISA_AVX2);
    // gForced is read on every call, so a set forced later still takes the place of the kept one.
    return gForced != nullptr ? *gForced : sBest;
}

void UseSurfaceRowSpanIsa(BlitIsa theIsa)
{
    // The address taken is of a table with static lifetime, so it stays valid after the call.
    gForced = &GetSurfaceRowSpanFuncs(theIsa);
}
} // namespace Ovra
