// The span kernels' SSE2 lane set, in a file of its own so that it compiles beside the AVX2 one.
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

namespace sse2
{
// Four 32-bit lanes in one SSE2 register, with the operations the span kernels included below
// need; where SSE2 has no single instruction, a helper builds it from several or goes through
// small aligned arrays.
struct Lanes
{
    typedef __m128i T;
    static constexpr int32_t LANES = 4;
    // Partial blocks go through scratch words.
    static constexpr bool MASKED = false;

    static T Set(uint32_t theValue) { return _mm_set1_epi32(static_cast<int>(theValue)); }
    static T Ramp() { return _mm_setr_epi32(0, 1, 2, 3); }
    static T Add(T a, T b) { return _mm_add_epi32(a, b); }
    static T Sub(T a, T b) { return _mm_sub_epi32(a, b); }
    static T And(T a, T b) { return _mm_and_si128(a, b); }
    static T Or(T a, T b) { return _mm_or_si128(a, b); }
    // b without the bits of a.
    static T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }
    template <int N> static T Srl(T a) { return _mm_srli_epi32(a, N); }
    template <int N> static T Sra(T a) { return _mm_srai_epi32(a, N); }
    template <int N> static T Sll(T a) { return _mm_slli_epi32(a, N); }
    template <int N> static T Srl16(T a) { return _mm_srli_epi16(a, N); }
    template <int N> static T Sll16(T a) { return _mm_slli_epi16(a, N); }
    static T AddSat16(T a, T b) { return _mm_adds_epu16(a, b); }
    static T SubSat16(T a, T b) { return _mm_subs_epu16(a, b); }
    static T Mul32(T a, T b)
    {
        // Unsigned 32x32 multiply keeping the low 32 bits: _mm_mul_epu32 multiplies only lanes 0
        // and 2, so lanes 1 and 3 are shifted down and multiplied apart, and shuffle 0x08 with
        // unpacklo packs the four low halves back into lane order.
        const T anEven = _mm_mul_epu32(a, b);
        const T anOdd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(anEven, 0x08), _mm_shuffle_epi32(anOdd, 0x08));
    }
    static T MulHi32(T a, T b)
    {
        // High 32 bits of each unsigned 32x32 product: the even products shifted right by 32 leave
        // their high halves in lanes 0 and 2; the odd products already hold theirs in lanes 1 and
        // 3, which the mask keeps.
        const T anEven = _mm_srli_epi64(_mm_mul_epu32(a, b), 32);
        const T anOdd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_or_si128(
            anEven, _mm_and_si128(anOdd, _mm_set1_epi64x(static_cast<long long>(0xFFFFFFFF00000000ull))));
    }
    static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T MulHi16(T a, T b) { return _mm_mulhi_epu16(a, b); }
    static T MulSmall(T a, T b)
    {
        // The full 32-bit product of the low 16 bits when the high halves multiply to 0, for
        // example 300*400: the low word is 0xD4C0 and the high word is 0x1 shifted up, giving
        // 0x1D4C0 = 120000.
        return _mm_or_si128(_mm_mullo_epi16(a, b), _mm_slli_epi32(_mm_mulhi_epu16(a, b), 16));
    }
    static T CmpEq(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static T CmpGt(T a, T b) { return _mm_cmpgt_epi32(a, b); }
    static T LessU(T a, T b)
    {
        // Flipping the sign bit turns unsigned order into signed order: for 0xFFFFFFFF against 1
        // the biased values are 0x7FFFFFFF and 0x80000001, so the result is false.
        const T aBias = _mm_set1_epi32(static_cast<int>(0x80000000u));
        return _mm_cmplt_epi32(_mm_xor_si128(a, aBias), _mm_xor_si128(b, aBias));
    }
    static T Select(T theMask, T a, T b)
    {
        // Takes each bit from a where theMask is set and from b elsewhere, so masks should be all
        // ones or all zeros per lane.
        return _mm_or_si128(_mm_and_si128(theMask, a), _mm_andnot_si128(theMask, b));
    }
    static T CmpEq16(T a, T b) { return _mm_cmpeq_epi16(a, b); }
    static T CmpGt16(T a, T b) { return _mm_cmpgt_epi16(a, b); }
    // Each lane's high 16 bits in both of its halves.
    static T HighPair(T a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xF5), 0xF5); }
    static bool AllSet(T theWords, T theBits)
    {
        // True only if every lane holds all of theBits; all 16 byte-compare bits must be set.
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(theWords, theBits), theBits)) == 0xFFFF;
    }
    // Reads only the sign bit of each lane, so these expect compare results.
    static bool All(T theMask) { return _mm_movemask_ps(_mm_castsi128_ps(theMask)) == 0xF; }
    static bool Any(T theMask) { return _mm_movemask_ps(_mm_castsi128_ps(theMask)) != 0; }
    static T Load32(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store32(uint32_t* p, T a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a); }
    static T Load16(const uint16_t* p)
    {
        // Reads four 16-bit values (8 bytes) and zero-extends them into the four lanes.
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    }
    // The low 16 bits of each lane, sign-extended first so that the pack does not saturate.
    static void Store16(uint16_t* p, T a)
    {
        // Example: a lane of 0x0001FFFF becomes -1 and packs to 0xFFFF; unextended, 65535 would
        // saturate to 0x7FFF. The pack duplicates the values and storel writes only the low four.
        const T aSigned = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(aSigned, aSigned));
    }
    static T Gather(const uint32_t* theBits, T theIndex, uint32_t theCount)
    {
        alignas(16) uint32_t anIndex[4], aWords[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(anIndex), theIndex);
        for (int i = 0; i < 4; ++i)
            aWords[i] = anIndex[i] < theCount ? theBits[anIndex[i]] : 0;
        return _mm_load_si128(reinterpret_cast<const __m128i*>(aWords));
    }
    // The first theLanes lanes as Gather gives them, 0 in the others, which are not read.
    static T GatherFirst(const uint32_t* theBits, T theIndex, uint32_t theCount, int32_t theLanes)
    {
        alignas(16) uint32_t anIndex[4], aWords[4] = {};
        _mm_store_si128(reinterpret_cast<__m128i*>(anIndex), theIndex);
        // Only the first theLanes indexes are read, so a partial block never reads past what its
        // lanes ask for.
        for (int i = 0; i < theLanes; ++i)
            aWords[i] = anIndex[i] < theCount ? theBits[anIndex[i]] : 0;
        return _mm_load_si128(reinterpret_cast<const __m128i*>(aWords));
    }
    static T Lookup(const uint32_t* theTable, T theIndex)
    {
        alignas(16) uint32_t anIndex[4], aWords[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(anIndex), theIndex);
        // No bounds check here: every index must already lie inside theTable.
        for (int i = 0; i < 4; ++i)
            aWords[i] = theTable[anIndex[i]];
        return _mm_load_si128(reinterpret_cast<const __m128i*>(aWords));
    }
};

#include "ovraappframework/swtri/SWTriRowWalk.inl"
#include "ovraappframework/swtri/SWTriSpanKernel.inl"

// Built at compile time by instantiating the included kernels with these SSE2 lanes over indexes 0
// to SWTRI_NUM_DRAW_TRI_FUNCS-1.
constexpr SWTriSpanFuncs FUNCS = MakeSpanFuncs<Lanes>(std::make_index_sequence<SWTRI_NUM_DRAW_TRI_FUNCS>{});
} // namespace sse2
} // namespace

const SWTriSpanFuncs& SWTri_Sse2SpanFuncs()
{
    // A namespace-scope constant, so the returned reference stays valid for the whole run; this
    // exists only in x86 builds.
    return sse2::FUNCS;
}
#endif
