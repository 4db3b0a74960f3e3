// The span kernels' AVX2 lane set, in a file of its own so that it compiles beside the SSE2 one.
// It is compiled under a target pragma after every header, in an unnamed namespace, so that no
// function shared with the rest of the program is built for AVX2. g++ takes the GCC pragma; clang
// ignores it and needs the attribute on every function of the copy, which its attribute pragma gives.
#include "ovraappframework/swtri/SWTriSpanIsa.h"

#ifdef OVRA_SWTRI_X86
#include "ovraappframework/swtri/SWTriBlend16.inl"
#include "ovraappframework/swtri/SWTriBlend32.inl"
#include "ovraappframework/swtri/SWTriFrame.inl"

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include <immintrin.h>

namespace
{
#include "ovraappframework/swtri/SWTriSpanTables.inl"

#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2
{
struct Lanes
{
    typedef __m256i T;
    static constexpr int32_t LANES = 8;
    // Partial blocks of 32-bit pixels load and store only their own lanes.
    static constexpr bool MASKED = true;

    static T Set(uint32_t theValue) { return _mm256_set1_epi32(static_cast<int>(theValue)); }
    static T Ramp() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static T Add(T a, T b) { return _mm256_add_epi32(a, b); }
    static T Sub(T a, T b) { return _mm256_sub_epi32(a, b); }
    static T And(T a, T b) { return _mm256_and_si256(a, b); }
    static T Or(T a, T b) { return _mm256_or_si256(a, b); }
    static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
    template <int N> static T Srl(T a) { return _mm256_srli_epi32(a, N); }
    template <int N> static T Sra(T a) { return _mm256_srai_epi32(a, N); }
    template <int N> static T Sll(T a) { return _mm256_slli_epi32(a, N); }
    template <int N> static T Srl16(T a) { return _mm256_srli_epi16(a, N); }
    template <int N> static T Sll16(T a) { return _mm256_slli_epi16(a, N); }
    static T AddSat16(T a, T b) { return _mm256_adds_epu16(a, b); }
    static T SubSat16(T a, T b) { return _mm256_subs_epu16(a, b); }
    static T Mul32(T a, T b) { return _mm256_mullo_epi32(a, b); }
    static T MulHi32(T a, T b)
    {
        const T anEven = _mm256_srli_epi64(_mm256_mul_epu32(a, b), 32);
        const T anOdd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
        return _mm256_blend_epi32(anEven, anOdd, 0xAA);
    }
    static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    static T MulHi16(T a, T b) { return _mm256_mulhi_epu16(a, b); }
    static T MulSmall(T a, T b) { return _mm256_mullo_epi32(a, b); }
    static T CmpEq(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    static T CmpGt(T a, T b) { return _mm256_cmpgt_epi32(a, b); }
    static T LessU(T a, T b)
    {
        const T aBias = _mm256_set1_epi32(static_cast<int>(0x80000000u));
        return _mm256_cmpgt_epi32(_mm256_xor_si256(b, aBias), _mm256_xor_si256(a, aBias));
    }
    static T Select(T theMask, T a, T b) { return _mm256_blendv_epi8(b, a, theMask); }
    static T CmpEq16(T a, T b) { return _mm256_cmpeq_epi16(a, b); }
    static T CmpGt16(T a, T b) { return _mm256_cmpgt_epi16(a, b); }
    static T HighPair(T a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xF5), 0xF5); }
    static bool AllSet(T theWords, T theBits) { return _mm256_testc_si256(theWords, theBits) != 0; }
    static bool All(T theMask) { return _mm256_movemask_ps(_mm256_castsi256_ps(theMask)) == 0xFF; }
    static bool Any(T theMask) { return _mm256_movemask_ps(_mm256_castsi256_ps(theMask)) != 0; }
    static T Load32(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store32(uint32_t* p, T a) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a); }
    // The first theCount words (below 8) from p, theFill in the other lanes; nothing past
    // them is read or written.
    static T FirstLanes(int32_t theCount)
    {
        return _mm256_cmpgt_epi32(Set(static_cast<uint32_t>(theCount)), Ramp());
    }
    // Up to four words go through the low half by plain loads and stores, cheaper than the
    // masked ones.
    static T LoadFirst32(const uint32_t* p, int32_t theCount, uint32_t theFill)
    {
        const T aMask = FirstLanes(theCount);
        if (theCount <= 4)
        {
            __m128i aWords;
            if (theCount == 4)
                aWords = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            else if (theCount >= 2)
            {
                aWords = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
                if (theCount == 3)
                    aWords = _mm_insert_epi32(aWords, static_cast<int>(p[2]), 2);
            }
            else
                aWords = _mm_loadu_si32(p);
            return _mm256_or_si256(_mm256_zextsi128_si256(aWords), _mm256_andnot_si256(aMask, Set(theFill)));
        }
        return _mm256_or_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(p), aMask),
                               _mm256_andnot_si256(aMask, Set(theFill)));
    }
    static void StoreFirst32(uint32_t* p, T a, int32_t theCount)
    {
        if (theCount <= 4)
        {
            const __m128i aWords = _mm256_castsi256_si128(a);
            if (theCount == 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), aWords);
            else if (theCount >= 2)
            {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(p), aWords);
                if (theCount == 3)
                    p[2] = static_cast<uint32_t>(_mm_extract_epi32(aWords, 2));
            }
            else
                _mm_storeu_si32(p, aWords);
            return;
        }
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), FirstLanes(theCount), a);
    }
    static T Load16(const uint16_t* p)
    {
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void Store16(uint16_t* p, T a)
    {
        const T aSigned = _mm256_srai_epi32(_mm256_slli_epi32(a, 16), 16);
        const T aPacked = _mm256_permute4x64_epi64(_mm256_packs_epi32(aSigned, aSigned), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(aPacked));
    }
    // Lanes at or past the count are not read; the count of a texture fits an int.
    static T Gather(const uint32_t* theBits, T theIndex, uint32_t theCount)
    {
        const T aMask = LessU(theIndex, Set(theCount));
        return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(theBits),
                                           theIndex, aMask, 4);
    }
    // Up to four lanes are read one by one, cheaper than a gather of so few.
    static T GatherFirst(const uint32_t* theBits, T theIndex, uint32_t theCount, int32_t theLanes)
    {
        if (theLanes <= 4)
        {
            const __m128i anIndex = _mm256_castsi256_si128(theIndex);
            auto aTexel = [&](uint32_t theAt)
            { return static_cast<int>(theAt < theCount ? theBits[theAt] : 0); };
            __m128i aWords = _mm_cvtsi32_si128(aTexel(static_cast<uint32_t>(_mm_cvtsi128_si32(anIndex))));
            if (theLanes > 1)
                aWords =
                    _mm_insert_epi32(aWords, aTexel(static_cast<uint32_t>(_mm_extract_epi32(anIndex, 1))), 1);
            if (theLanes > 2)
                aWords =
                    _mm_insert_epi32(aWords, aTexel(static_cast<uint32_t>(_mm_extract_epi32(anIndex, 2))), 2);
            if (theLanes > 3)
                aWords =
                    _mm_insert_epi32(aWords, aTexel(static_cast<uint32_t>(_mm_extract_epi32(anIndex, 3))), 3);
            return _mm256_zextsi128_si256(aWords);
        }
        const T aMask = And(LessU(theIndex, Set(theCount)), FirstLanes(theLanes));
        return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(theBits),
                                           theIndex, aMask, 4);
    }
    static T Lookup(const uint32_t* theTable, T theIndex)
    {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(theTable), theIndex, 4);
    }
};

#include "ovraappframework/swtri/SWTriRowWalk.inl"
#include "ovraappframework/swtri/SWTriSpanKernel.inl"

constexpr SWTriSpanFuncs FUNCS = MakeSpanFuncs<Lanes>(std::make_index_sequence<SWTRI_NUM_DRAW_TRI_FUNCS>{});
} // namespace avx2
#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
} // namespace

const SWTriSpanFuncs& SWTri_Avx2SpanFuncs()
{
    return avx2::FUNCS;
}
#endif
