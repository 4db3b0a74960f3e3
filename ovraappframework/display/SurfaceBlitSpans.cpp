// Surface blit kernels. Each channel's product with the blend weight fits a 16-bit lane:
// 32-bit c * (256 - a) <= 65280; 16-bit, with the channel kept at or below bit 5 of its
// lane before the multiply, c * ((256 - a) >> 3) << 6 <= 63488. The vector forms blend a
// pixel from its own alpha, which a run of the run's class gives as well: alpha 255 leaves
// the word, alpha 0 is selected back to the destination.
#include "ovraappframework/display/SurfaceBlitSpans.h"

#include "ovraappframework/display/DDSurfacePixels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set only on x86 builds; it gates the SSE2 and AVX2 kernels and their tables, leaving only the
// plain table elsewhere.
#define OVRA_SURFACE_SPANS_X86 1
#endif

namespace Ovra
{
namespace
{
#include "ovraappframework/display/SurfaceSpanSteps.inl"

// Plain ----------------------------------------------------------------------------------

template <uint32_t K> inline uint16_t Blend16(uint16_t d, uint32_t s)
{
    // The weight runs from 0 to 32: alpha 0 gives 256 >> 3 = 32, alpha 255 gives 1 >> 3 = 0, and
    // alpha 128 gives 16, which halves the destination.
    const uint32_t m = (256 - (s >> 24)) >> 3;
    // The destination, spread by K, is scaled by m / 32, masked by K and folded back, and then the
    // source word is added; the cast keeps only its low 16 bits.
    return static_cast<uint16_t>(surf::Fold((surf::Spread(d, K) * m) >> 5 & K) + s);
}

// Adapters that give RunsPlain, SelectPixel and the vector walk one pixel type and one blend for
// each destination format.
struct Blend32Op
{
    typedef uint32_t Pixel;
    static uint32_t Do(uint32_t d, uint32_t s) { return BlendWord32(d, s); }
};
// K selects the 565 or 555 layout, as the tables below instantiate it.
template <uint32_t K> struct Blend16Op
{
    typedef uint16_t Pixel;
    static uint16_t Do(uint16_t d, uint32_t s) { return Blend16<K>(d, s); }
};

// The run's first pixel decides for the whole run. Mirrored, theDest is the pixel of the
// row's first source pixel and the row is written leftwards.
template <class Op, bool Mirror>
void RunsPlain(typename Op::Pixel* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount)
{
    typedef typename Op::Pixel P;
    // Mirrored, source pixel i goes to theDest[-i].
    constexpr int STEP = Mirror ? -1 : 1;
    int x = 0;
    while (x < theCount)
    {
        // A run length of 0 still moves one pixel, and a run never passes the row's end: 0 gives
        // 1, and 200 with 50 pixels left gives 50.
        const int aRun = std::min(std::max(static_cast<int>(theRuns[x]), 1), theCount - x);
        const uint32_t aFirst = theSrc[x] >> 24;
        // Opaque runs are copied narrowed to P, partly transparent ones are blended pixel by
        // pixel, and runs whose first alpha is 0 leave the destination untouched.
        if (aFirst == 255)
            for (int i = x; i < x + aRun; i++)
                theDest[i * STEP] = static_cast<P>(theSrc[i]);
        else if (aFirst != 0)
            for (int i = x; i < x + aRun; i++)
                theDest[i * STEP] = Op::Do(theDest[i * STEP], theSrc[i]);
        x += aRun;
    }
}

// Each source word is narrowed to P; with skipClear, pixels of alpha 0 keep the destination. The
// vector copies finish their rows' tails with it.
template <class P> void CopyPlain(P* theDest, const uint32_t* theSrc, int theCount, bool skipClear)
{
    for (int i = 0; i < theCount; i++)
        if (!skipClear || (theSrc[i] >> 24) != 0)
            theDest[i] = static_cast<P>(theSrc[i]);
}

// One pixel by its own alpha, as the vector forms take it.
template <class Op> inline typename Op::Pixel SelectPixel(typename Op::Pixel d, uint32_t s)
{
    // Alpha 0 keeps d, 255 takes s, and anything else blends; WalkRow uses it for the last pixels
    // of a row that no whole vector covers.
    const uint32_t a = s >> 24;
    return a == 0 ? d : a == 255 ? static_cast<typename Op::Pixel>(s) : Op::Do(d, s);
}

// All three tables list the same eight entries in one order: forward 32-bit, 565 and 555 rows, the
// same three mirrored, then the 32-bit and 16-bit copies.
const SurfaceBlitSpanFuncs PLAIN_FUNCS = {RunsPlain<Blend32Op, false>,
                                          RunsPlain<Blend16Op<surf::C565::K>, false>,
                                          RunsPlain<Blend16Op<surf::C555::K>, false>,
                                          RunsPlain<Blend32Op, true>,
                                          RunsPlain<Blend16Op<surf::C565::K>, true>,
                                          RunsPlain<Blend16Op<surf::C555::K>, true>,
                                          CopyPlain<uint32_t>,
                                          CopyPlain<uint16_t>};

#ifdef OVRA_SURFACE_SPANS_X86
// WalkRow is always inlined into its callers, the AVX2 ones built for AVX2, so no 256-bit
// value crosses a call without it.

// The row walk of the vector forms: transparent runs skipped, opaque runs of a vector or
// more stored whole, anything else a vector of V::W pixels at a time by each pixel's alpha,
// the row's last few one by one. V loads W source words, reversed for a mirrored row, and
// stores or blends them into the W destination pixels from a block's left end.
template <class V, bool Mirror>
[[gnu::always_inline]] inline void WalkRow(typename V::Pixel* theDest, const uint32_t* theSrc,
                                           const uint8_t* theRuns, int theCount)
{
    typedef typename V::Pixel P;
    constexpr int W = V::W;
    // The left end of the block of W pixels from source pixel x on.
    auto Block = [theDest](int x) { return Mirror ? theDest - x - (W - 1) : theDest + x; };
    // Mirrored, with W 4 and x 0 the block starts at theDest - 3, and the reversed load puts
    // source pixels 3, 2, 1, 0 into theDest[-3] through theDest[0].
    int x = 0;
    while (x < theCount)
    {
        // Clamped as in RunsPlain, so a zero run still advances.
        const int aRun = std::min(std::max(static_cast<int>(theRuns[x]), 1), theCount - x);
        const uint32_t anAlpha = theSrc[x] >> 24;
        if (anAlpha == 0)
            x += aRun;
        else if (anAlpha == 255 && aRun >= W)
        {
            // Forward 32-bit source words already are destination pixels, so the run is copied as
            // bytes.
            if constexpr (!Mirror && sizeof(P) == 4)
                std::memcpy(theDest + x, theSrc + x, static_cast<size_t>(aRun) * sizeof(P));
            else
            {
                // The last block may overlap the one before; storing twice does no harm.
                int i = 0;
                for (; i + W <= aRun; i += W)
                    V::Store(Block(x + i), V::template Load<Mirror>(theSrc + x + i));
                // For example, aRun 10 with W 4 stores blocks at 0 and 4, then one at 6 covering 6
                // to 9; aRun >= W keeps that block inside the run.
                if (i < aRun)
                    V::Store(Block(x + aRun - W), V::template Load<Mirror>(theSrc + x + aRun - W));
            }
            x += aRun;
        }
        else if (x + W <= theCount)
        {
            // Reached for a partly transparent first pixel or for an opaque run shorter than W. W
            // pixels are blended by their own alphas whatever runs they span, and x may land
            // inside a run, whose entry in theRuns the next step then reads.
            V::Blend(Block(x), V::template Load<Mirror>(theSrc + x));
            x += W;
        }
        else
        {
            // Fewer than W pixels are left, so they go one at a time.
            P* d = Mirror ? theDest - x : theDest + x;
            *d = SelectPixel<typename V::Op>(*d, theSrc[x]);
            x++;
        }
    }
}

// 16-bit channel masks of the two spread classes.
template <uint32_t K> struct Masks16;
template <> struct Masks16<surf::C565::K>
{
    // 565 holds red in bits 11 to 15 and green in bits 5 to 10; 555 holds red in bits 10 to 14 and
    // green in bits 5 to 9; blue is bits 0 to 4 in both.
    static constexpr int RED = 0xF800, GREEN = 0x07E0;
};
template <> struct Masks16<surf::C555::K>
{
    static constexpr int RED = 0x7C00, GREEN = 0x03E0;
};

// SSE2 -----------------------------------------------------------------------------------

template <uint32_t K> inline __m128i Blend16x8(__m128i d, __m128i s, __m128i a)
{
    typedef Masks16<K> M;
    // Per lane, the same 0 to 32 weight as Blend16, taken from the alpha in a.
    const __m128i m = _mm_srli_epi16(_mm_sub_epi16(_mm_set1_epi16(256), a), 3);
    const __m128i aRedMask = _mm_set1_epi16(static_cast<short>(M::RED));
    const __m128i aGreenMask = _mm_set1_epi16(M::GREEN);
    // Red is shifted down 5 before the multiply so the product stays within 16 bits, then masked
    // in place; the result equals what (red * m) >> 5 would give.
    const __m128i r =
        _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(_mm_and_si128(d, aRedMask), 5), m), aRedMask);
    // Green and blue fit before the shift: 0x07E0 * 32 = 0xFC00 and 0x1F * 32 = 0x3E0.
    const __m128i g =
        _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, aGreenMask), m), 5), aGreenMask);
    const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, _mm_set1_epi16(0x1F)), m), 5);
    const __m128i aBlend = _mm_add_epi16(_mm_or_si128(_mm_or_si128(r, g), b), s);
    // Alpha 0 gives weight 32, which returns d but still adds s; the select puts d back in those
    // lanes whatever s holds.
    return Select128(_mm_cmpeq_epi16(a, _mm_setzero_si128()), d, aBlend);
}

inline __m128i Reverse4(__m128i s)
{
    // 0x1B orders the words 3, 2, 1, 0.
    return _mm_shuffle_epi32(s, 0x1B);
}

struct Sse2Px32
{
    typedef uint32_t Pixel;
    typedef Blend32Op Op;
    // Four 32-bit pixels per 128-bit vector, loaded and stored unaligned.
    static constexpr int W = 4;
    template <bool Mirror> static __m128i Load(const uint32_t* s)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        return Mirror ? Reverse4(v) : v;
    }
    static void Store(uint32_t* d, __m128i s) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), s); }
    static void Blend(uint32_t* d, __m128i s)
    {
        __m128i* p = reinterpret_cast<__m128i*>(d);
        _mm_storeu_si128(p, Blend32x4(_mm_loadu_si128(p), s));
    }
};

struct Words8
{
    // Eight source words, the first four in mLo; mirrored, the halves are swapped and each is
    // reversed, which reverses all eight.
    __m128i mLo, mHi;
};

template <uint32_t K> struct Sse2Px16
{
    typedef uint16_t Pixel;
    typedef Blend16Op<K> Op;
    // Eight 16-bit pixels per store, read from 32 bytes of source words in two loads.
    static constexpr int W = 8;
    template <bool Mirror> static Words8 Load(const uint32_t* s)
    {
        const __m128i* p = reinterpret_cast<const __m128i*>(s);
        const __m128i lo = _mm_loadu_si128(p), hi = _mm_loadu_si128(p + 1);
        return Mirror ? Words8{Reverse4(hi), Reverse4(lo)} : Words8{lo, hi};
    }
    static void Store(uint16_t* d, Words8 s)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Low16x8(s.mLo, s.mHi));
    }
    static void Blend(uint16_t* d, Words8 s)
    {
        __m128i* p = reinterpret_cast<__m128i*>(d);
        // The eight words are packed to 16 bits for the add, and their alphas are packed beside
        // them for the weights and the select.
        _mm_storeu_si128(p, Blend16x8<K>(_mm_loadu_si128(p), Low16x8(s.mLo, s.mHi), Alpha16x8(s.mLo, s.mHi)));
    }
};

// Out-of-line instantiations that the table points at; WalkRow is inlined into each.
template <class V, bool Mirror>
void RowSSE2(typename V::Pixel* theDest, const uint32_t* theSrc, const uint8_t* theRuns, int theCount)
{
    WalkRow<V, Mirror>(theDest, theSrc, theRuns, theCount);
}

void Copy32SSE2(uint32_t* theDest, const uint32_t* theSrc, int theCount, bool skipClear)
{
    // Without skipClear, the row is a straight copy of the words.
    if (!skipClear)
    {
        std::memcpy(theDest, theSrc, static_cast<size_t>(theCount) * sizeof(uint32_t));
        return;
    }
    int i = 0;
    for (; i + 4 <= theCount; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theSrc + i));
        // Lanes of alpha 0 keep the destination read back; the rest take the source word.
        const __m128i isClear = _mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128());
        __m128i* d = reinterpret_cast<__m128i*>(theDest + i);
        _mm_storeu_si128(d, Select128(isClear, _mm_loadu_si128(d), s));
    }
    CopyPlain(theDest + i, theSrc + i, theCount - i, skipClear);
}

void Copy16SSE2(uint16_t* theDest, const uint32_t* theSrc, int theCount, bool skipClear)
{
    // No memcpy here even without skipClear, because the words must be narrowed to 16 bits.
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        const __m128i* s = reinterpret_cast<const __m128i*>(theSrc + i);
        const __m128i lo = _mm_loadu_si128(s), hi = _mm_loadu_si128(s + 1);
        __m128i* d = reinterpret_cast<__m128i*>(theDest + i);
        __m128i aWords = Low16x8(lo, hi);
        if (skipClear)
        {
            const __m128i isClear = _mm_cmpeq_epi16(Alpha16x8(lo, hi), _mm_setzero_si128());
            aWords = Select128(isClear, _mm_loadu_si128(d), aWords);
        }
        _mm_storeu_si128(d, aWords);
    }
    CopyPlain(theDest + i, theSrc + i, theCount - i, skipClear);
}

const SurfaceBlitSpanFuncs SSE2_FUNCS = {RowSSE2<Sse2Px32, false>,
                                         RowSSE2<Sse2Px16<surf::C565::K>, false>,
                                         RowSSE2<Sse2Px16<surf::C555::K>, false>,
                                         RowSSE2<Sse2Px32, true>,
                                         RowSSE2<Sse2Px16<surf::C565::K>, true>,
                                         RowSSE2<Sse2Px16<surf::C555::K>, true>,
                                         Copy32SSE2,
                                         Copy16SSE2};

// AVX2 -----------------------------------------------------------------------------------
// The SSE2 steps on twice the pixels.

template <uint32_t K> OVRA_AVX2 inline __m256i Blend16x16(__m256i d, __m256i s, __m256i a)
{
    typedef Masks16<K> M;
    const __m256i m = _mm256_srli_epi16(_mm256_sub_epi16(_mm256_set1_epi16(256), a), 3);
    const __m256i aRedMask = _mm256_set1_epi16(static_cast<short>(M::RED));
    const __m256i aGreenMask = _mm256_set1_epi16(M::GREEN);
    const __m256i r = _mm256_and_si256(
        _mm256_mullo_epi16(_mm256_srli_epi16(_mm256_and_si256(d, aRedMask), 5), m), aRedMask);
    const __m256i g = _mm256_and_si256(
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, aGreenMask), m), 5), aGreenMask);
    const __m256i b =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, _mm256_set1_epi16(0x1F)), m), 5);
    const __m256i aBlend = _mm256_add_epi16(_mm256_or_si256(_mm256_or_si256(r, g), b), s);
    // _mm256_cmpeq_epi16 sets both bytes of a lane, so the bytewise blend picks d for whole lanes
    // of alpha 0.
    return _mm256_blendv_epi8(aBlend, d, _mm256_cmpeq_epi16(a, _mm256_setzero_si256()));
}

OVRA_AVX2 inline __m256i Reverse8(__m256i s)
{
    // A cross-lane permute: the index 7 down to 0 reverses all eight words across both 128-bit
    // halves, which in-lane shuffles would not.
    return _mm256_permutevar8x32_epi32(s, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

// WalkRow is built without AVX2, and clang refuses a 256-bit vector passed by value between
// it and an AVX2 function; so Load only notes the source words, and Store and Blend load them.
template <bool Mirror> struct Source8
{
    // The first of eight source words; the reversal for a mirrored row happens when Load8 reads
    // them.
    const uint32_t* mWords;
};

template <bool Mirror> OVRA_AVX2 inline __m256i Load8(Source8<Mirror> s)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.mWords));
    return Mirror ? Reverse8(v) : v;
}

struct Avx2Px32
{
    typedef uint32_t Pixel;
    typedef Blend32Op Op;
    static constexpr int W = 8;
    // Only the pointer is taken here; Store and Blend do the 256-bit load inside AVX2 code.
    template <bool Mirror> static Source8<Mirror> Load(const uint32_t* s) { return {s}; }
    template <bool Mirror> OVRA_AVX2 static void Store(uint32_t* d, Source8<Mirror> s)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), Load8(s));
    }
    template <bool Mirror> OVRA_AVX2 static void Blend(uint32_t* d, Source8<Mirror> s)
    {
        __m256i* p = reinterpret_cast<__m256i*>(d);
        _mm256_storeu_si256(p, Blend32x8(_mm256_loadu_si256(p), Load8(s)));
    }
};

struct Words16
{
    // Sixteen source words, the first eight in mLo, reversed as a whole for a mirrored row as in
    // Words8.
    __m256i mLo, mHi;
};

template <uint32_t K> struct Avx2Px16
{
    typedef uint16_t Pixel;
    typedef Blend16Op<K> Op;
    // Sixteen 16-bit pixels per store, read from 64 bytes of source words.
    static constexpr int W = 16;
    template <bool Mirror> OVRA_AVX2 static Words16 Load(const uint32_t* s)
    {
        const __m256i* p = reinterpret_cast<const __m256i*>(s);
        const __m256i lo = _mm256_loadu_si256(p), hi = _mm256_loadu_si256(p + 1);
        return Mirror ? Words16{Reverse8(hi), Reverse8(lo)} : Words16{lo, hi};
    }
    OVRA_AVX2 static void Store(uint16_t* d, Words16 s)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), Low16x16(s.mLo, s.mHi));
    }
    OVRA_AVX2 static void Blend(uint16_t* d, Words16 s)
    {
        __m256i* p = reinterpret_cast<__m256i*>(d);
        _mm256_storeu_si256(
            p, Blend16x16<K>(_mm256_loadu_si256(p), Low16x16(s.mLo, s.mHi), Alpha16x16(s.mLo, s.mHi)));
    }
};

template <class V, bool Mirror>
OVRA_AVX2 void RowAVX2(typename V::Pixel* theDest, const uint32_t* theSrc, const uint8_t* theRuns,
                       int theCount)
{
    WalkRow<V, Mirror>(theDest, theSrc, theRuns, theCount);
}

OVRA_AVX2 void Copy32AVX2(uint32_t* theDest, const uint32_t* theSrc, int theCount, bool skipClear)
{
    if (!skipClear)
    {
        std::memcpy(theDest, theSrc, static_cast<size_t>(theCount) * sizeof(uint32_t));
        return;
    }
    int i = 0;
    for (; i + 8 <= theCount; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(theSrc + i));
        __m256i* d = reinterpret_cast<__m256i*>(theDest + i);
        _mm256_storeu_si256(
            d, _mm256_blendv_epi8(s, _mm256_loadu_si256(d),
                                  _mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), _mm256_setzero_si256())));
    }
    // Here skipClear is set, so the up to 7 pixels left over go four at a time, then one by one.
    Copy32SSE2(theDest + i, theSrc + i, theCount - i, skipClear);
}

OVRA_AVX2 void Copy16AVX2(uint16_t* theDest, const uint32_t* theSrc, int theCount, bool skipClear)
{
    int i = 0;
    for (; i + 16 <= theCount; i += 16)
    {
        const __m256i* s = reinterpret_cast<const __m256i*>(theSrc + i);
        const __m256i lo = _mm256_loadu_si256(s), hi = _mm256_loadu_si256(s + 1);
        __m256i* d = reinterpret_cast<__m256i*>(theDest + i);
        __m256i aWords = Low16x16(lo, hi);
        if (skipClear)
            aWords = _mm256_blendv_epi8(aWords, _mm256_loadu_si256(d),
                                        _mm256_cmpeq_epi16(Alpha16x16(lo, hi), _mm256_setzero_si256()));
        _mm256_storeu_si256(d, aWords);
    }
    // The tail of up to 15 goes to the SSE2 copy: a count of 45 takes two blocks of 16 here, one
    // of 8 there and 5 plain.
    Copy16SSE2(theDest + i, theSrc + i, theCount - i, skipClear);
}

const SurfaceBlitSpanFuncs AVX2_FUNCS = {RowAVX2<Avx2Px32, false>,
                                         RowAVX2<Avx2Px16<surf::C565::K>, false>,
                                         RowAVX2<Avx2Px16<surf::C555::K>, false>,
                                         RowAVX2<Avx2Px32, true>,
                                         RowAVX2<Avx2Px16<surf::C565::K>, true>,
                                         RowAVX2<Avx2Px16<surf::C555::K>, true>,
                                         Copy32AVX2,
                                         Copy16AVX2};
#endif
} // namespace

const SurfaceBlitSpanFuncs& GetSurfaceBlitSpanFuncs(BlitIsa theIsa)
{
#ifdef OVRA_SURFACE_SPANS_X86
    // The plain table goes by reference and the vector tables by pointer; PickSpanFuncs decides
    // from theIsa which one comes back.
    return PickSpanFuncs(theIsa, PLAIN_FUNCS, &SSE2_FUNCS, &AVX2_FUNCS);
#else
    // Off x86 no vector table exists, so both pointers are null.
    return PickSpanFuncs<SurfaceBlitSpanFuncs>(theIsa, PLAIN_FUNCS, nullptr, nullptr);
#endif
}

const SurfaceBlitSpanFuncs& GetSurfaceBlitSpanFuncs()
{
    // Asks for AVX2 once, on the first call, in a function-local static; every later call returns
    // the same table, whatever PickSpanFuncs settled on.
    static const SurfaceBlitSpanFuncs& sBest = GetSurfaceBlitSpanFuncs(BLIT_ISA_AVX2);
    return sBest;
}
} // namespace Ovra
