// The device's span kernels per instruction set and the pick among them. The kernel
// template is included once per set; every function of the AVX2 copy carries the avx2
// target attribute (so that both compilers build it, and nothing shared with the rest of
// the program is built for AVX2).
#include "platform/d3d7/D3DSpans.h"

#include <algorithm>
#include <atomic>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined only on x86 builds; everything in the sse2 and avx2 namespaces depends on it, so other
// processors build NO_KERNELS alone.
#define OVRA_D3D_X86 1
#endif

namespace platform::d3d
{
namespace
{
// All members keep their defaults: mLanes is 0 and every function pointer is null, which is what
// the plain set and non-x86 builds return.
const SpanKernels NO_KERNELS{};

#ifdef OVRA_D3D_X86
#define D3D_TARGET
namespace sse2
{
// These are the operations the kernel template is written against, here over four 32-bit lanes;
// the template is included once per Lanes type, so one source serves both sets.
struct Lanes
{
    typedef __m128i T;
    static constexpr int32_t LANES = 4;

    static T Set(uint32_t theValue) { return _mm_set1_epi32(static_cast<int>(theValue)); }
    static T Add(T a, T b) { return _mm_add_epi32(a, b); }
    static T Sub(T a, T b) { return _mm_sub_epi32(a, b); }
    static T And(T a, T b) { return _mm_and_si128(a, b); }
    static T Or(T a, T b) { return _mm_or_si128(a, b); }
    static T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }
    template <int N> static T Srl(T a) { return _mm_srli_epi32(a, N); }
    template <int N> static T Sra(T a) { return _mm_srai_epi32(a, N); }
    template <int N> static T Sll(T a) { return _mm_slli_epi32(a, N); }
    // Srl16, Mul16, MulHi16 and Min16 work on 16-bit halves rather than 32-bit lanes; MulHi16
    // keeps the high half of the unsigned product, and Min16 compares signed.
    template <int N> static T Srl16(T a) { return _mm_srli_epi16(a, N); }
    static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T MulHi16(T a, T b) { return _mm_mulhi_epu16(a, b); }
    static T Min16(T a, T b) { return _mm_min_epi16(a, b); }
    static T AddSat8(T a, T b) { return _mm_adds_epu8(a, b); }
    static T Mul32(T a, T b)
    {
        // SSE2 has no low 32-bit multiply, so lanes 0 and 2 and then 1 and 3 (shifted down) give
        // 64-bit products, and the shuffles and unpack put each low half back in lane order.
        const T anEven = _mm_mul_epu32(a, b);
        const T anOdd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(anEven, 0x08), _mm_shuffle_epi32(anOdd, 0x08));
    }
    static T CmpEq(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static T CmpGt(T a, T b) { return _mm_cmpgt_epi32(a, b); }
    // Each lane comes from a where theMask is all ones and from b where it is all zeros, as CmpEq
    // and CmpGt produce.
    static T Select(T theMask, T a, T b)
    {
        return _mm_or_si128(_mm_and_si128(theMask, a), _mm_andnot_si128(theMask, b));
    }
    static bool All(T theMask) { return _mm_movemask_ps(_mm_castsi128_ps(theMask)) == 0xF; }
    static T Load32(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store32(uint32_t* p, T a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a); }
    static T Load16(const uint16_t* p)
    {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    }
    // The low 16 bits of each lane, sign-extended first so that the pack does not saturate.
    static void Store16(uint16_t* p, T a)
    {
        // For example, a lane of 0x0000F800 becomes -2048, which the saturating pack leaves intact
        // as 0xF800.
        const T aSigned = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(aSigned, aSigned));
    }
    // SSE2 has no gather, so the indices go through memory and each texel is read singly, taken as
    // a signed 32-bit offset.
    static T Gather32(const uint32_t* theBits, T theIndex)
    {
        alignas(16) int32_t anIndex[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(anIndex), theIndex);
        return _mm_setr_epi32(static_cast<int>(theBits[anIndex[0]]), static_cast<int>(theBits[anIndex[1]]),
                              static_cast<int>(theBits[anIndex[2]]), static_cast<int>(theBits[anIndex[3]]));
    }
    static T Gather16(const uint16_t* theBits, T theIndex)
    {
        alignas(16) int32_t anIndex[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(anIndex), theIndex);
        return _mm_setr_epi32(theBits[anIndex[0]], theBits[anIndex[1]], theBits[anIndex[2]],
                              theBits[anIndex[3]]);
    }
};

#include "platform/d3d7/D3DSpanKernel.inl"

// MakeSpanKernels comes from the template just included and fills the table at compile time; the
// namespace keeps this copy apart from the AVX2 one.
constexpr SpanKernels KERNELS = MakeSpanKernels<Lanes>();
} // namespace sse2
#undef D3D_TARGET

#define D3D_TARGET __attribute__((target("avx2")))
namespace avx2
{
// Same operations over eight lanes, with native 32-bit multiply and gather.
struct Lanes
{
    typedef __m256i T;
    static constexpr int32_t LANES = 8;

    D3D_TARGET static T Set(uint32_t theValue) { return _mm256_set1_epi32(static_cast<int>(theValue)); }
    D3D_TARGET static T Add(T a, T b) { return _mm256_add_epi32(a, b); }
    D3D_TARGET static T Sub(T a, T b) { return _mm256_sub_epi32(a, b); }
    D3D_TARGET static T And(T a, T b) { return _mm256_and_si256(a, b); }
    D3D_TARGET static T Or(T a, T b) { return _mm256_or_si256(a, b); }
    D3D_TARGET static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
    template <int N> D3D_TARGET static T Srl(T a) { return _mm256_srli_epi32(a, N); }
    template <int N> D3D_TARGET static T Sra(T a) { return _mm256_srai_epi32(a, N); }
    template <int N> D3D_TARGET static T Sll(T a) { return _mm256_slli_epi32(a, N); }
    template <int N> D3D_TARGET static T Srl16(T a) { return _mm256_srli_epi16(a, N); }
    D3D_TARGET static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    D3D_TARGET static T MulHi16(T a, T b) { return _mm256_mulhi_epu16(a, b); }
    D3D_TARGET static T Min16(T a, T b) { return _mm256_min_epi16(a, b); }
    D3D_TARGET static T AddSat8(T a, T b) { return _mm256_adds_epu8(a, b); }
    D3D_TARGET static T Mul32(T a, T b) { return _mm256_mullo_epi32(a, b); }
    D3D_TARGET static T CmpEq(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    D3D_TARGET static T CmpGt(T a, T b) { return _mm256_cmpgt_epi32(a, b); }
    // blendv picks each byte by its top bit, which matches the SSE2 Select for masks whose lanes
    // are all ones or all zeros.
    D3D_TARGET static T Select(T theMask, T a, T b) { return _mm256_blendv_epi8(b, a, theMask); }
    D3D_TARGET static bool All(T theMask) { return _mm256_movemask_ps(_mm256_castsi256_ps(theMask)) == 0xFF; }
    D3D_TARGET static T Load32(const uint32_t* p)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    D3D_TARGET static void Store32(uint32_t* p, T a)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a);
    }
    D3D_TARGET static T Load16(const uint16_t* p)
    {
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    D3D_TARGET static void Store16(uint16_t* p, T a)
    {
        const T aSigned = _mm256_srai_epi32(_mm256_slli_epi32(a, 16), 16);
        // The pack works within each 128-bit half, so the permute brings both halves' packed 64
        // bits into the low 128 bits before the store.
        const T aPacked = _mm256_permute4x64_epi64(_mm256_packs_epi32(aSigned, aSigned), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(aPacked));
    }
    // Every index lies within the texture.
    D3D_TARGET static T Gather32(const uint32_t* theBits, T theIndex)
    {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(theBits), theIndex, 4);
    }
    // 16-bit texels one by one: a 32-bit gather could read past the texture's last texel.
    D3D_TARGET static T Gather16(const uint16_t* theBits, T theIndex)
    {
        alignas(32) int32_t anIndex[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(anIndex), theIndex);
        return _mm256_setr_epi32(theBits[anIndex[0]], theBits[anIndex[1]], theBits[anIndex[2]],
                                 theBits[anIndex[3]], theBits[anIndex[4]], theBits[anIndex[5]],
                                 theBits[anIndex[6]], theBits[anIndex[7]]);
    }
};

#include "platform/d3d7/D3DSpanKernel.inl"

// These functions may run only where HasAvx2 holds, which GetSpanKernels checks before returning
// them.
constexpr SpanKernels KERNELS = MakeSpanKernels<Lanes>();
} // namespace avx2
#undef D3D_TARGET
#endif

// The set a test forced, if any.
std::atomic<const SpanKernels*> gForced{nullptr};
} // namespace

bool HasAvx2()
{
#ifdef OVRA_D3D_X86
    // The processor is asked once, on the first call, and the static keeps the answer.
    static const bool sHasAvx2 = __builtin_cpu_supports("avx2");
    return sHasAvx2;
#else
    return false;
#endif
}

const SpanKernels& GetSpanKernels(SpanIsa theIsa)
{
#ifdef OVRA_D3D_X86
    // AVX2 on a processor that runs it gives the AVX2 set; AVX2 without support, or SSE2, gives
    // the SSE2 set; PLAIN falls through to none.
    if (theIsa == SpanIsa::AVX2 && HasAvx2())
        return avx2::KERNELS;
    if (theIsa != SpanIsa::PLAIN)
        return sse2::KERNELS;
#endif
    (void)theIsa;
    // This is reached for PLAIN, and for every request on other processors.
    return NO_KERNELS;
}

const SpanKernels& ActiveSpanKernels()
{
    // The best set is fixed on the first call; UseSpanIsa changes only the forced pointer, and a
    // forced set wins even when it is the empty plain one.
    static const SpanKernels& sBest = GetSpanKernels(SpanIsa::AVX2);
    const SpanKernels* aForced = gForced.load(std::memory_order_relaxed);
    return aForced != nullptr ? *aForced : sBest;
}

void UseSpanIsa(SpanIsa theIsa)
{
    // Forcing AVX2 gives what the default picks; PLAIN stores the empty set, so every span goes
    // through the per-pixel loop.
    gForced.store(&GetSpanKernels(theIsa), std::memory_order_relaxed);
}
} // namespace platform::d3d
