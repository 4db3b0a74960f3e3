// Pixel steps the surface row kernels share: the blend of a premultiplied word onto a 32-bit
// pixel and the narrowing of words to their low 16 bits, plain and in SSE2 and AVX2 forms.
// Included inside each kernel source's own unnamed namespace, after <immintrin.h> where the
// vector forms are built (OVRA_SURFACE_SPANS_X86). The AVX2 forms are always inlined into
// AVX2 functions, so no 256-bit value crosses a call.
#pragma once

// Each of the three low bytes times 256 - a, >> 8, plus the whole word in 32 bits.
inline uint32_t BlendWord32(uint32_t d, uint32_t s)
{
    const uint32_t ia = 256 - (s >> 24);
    return ((((d & 0x00FF00FF) * ia) >> 8) & 0x00FF00FF) + s + ((((d & 0x0000FF00) * ia) >> 8) & 0x0000FF00);
}

#ifdef OVRA_SURFACE_SPANS_X86
inline __m128i Select128(__m128i theMask, __m128i theIfSet, __m128i theElse)
{
    return _mm_or_si128(_mm_and_si128(theMask, theIfSet), _mm_andnot_si128(theMask, theElse));
}

// BlendWord32 on 4 pixels; a word of alpha 0 leaves its pixel.
inline __m128i Blend32x4(__m128i d, __m128i s)
{
    const __m128i aZero = _mm_setzero_si128();
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i ia = _mm_sub_epi32(_mm_set1_epi32(256), a);
    const __m128i ia2 = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));
    const __m128i aLo =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, aZero), _mm_unpacklo_epi32(ia2, ia2)), 8);
    const __m128i aHi =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, aZero), _mm_unpackhi_epi32(ia2, ia2)), 8);
    const __m128i aBlend =
        _mm_add_epi32(_mm_and_si128(_mm_packus_epi16(aLo, aHi), _mm_set1_epi32(0x00FFFFFF)), s);
    return Select128(_mm_cmpeq_epi32(a, aZero), d, aBlend);
}

// Eight words' low 16 bits, and their alphas, in 16-bit lanes; sign-extended first so that
// the pack does not saturate.
inline __m128i Low16x8(__m128i theLo, __m128i theHi)
{
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(theLo, 16), 16),
                           _mm_srai_epi32(_mm_slli_epi32(theHi, 16), 16));
}

inline __m128i Alpha16x8(__m128i theLo, __m128i theHi)
{
    return _mm_packs_epi32(_mm_srli_epi32(theLo, 24), _mm_srli_epi32(theHi, 24));
}

#pragma GCC diagnostic ignored "-Wpsabi"
#define OVRA_AVX2 __attribute__((target("avx2")))

OVRA_AVX2 inline __m256i Blend32x8(__m256i d, __m256i s)
{
    const __m256i aZero = _mm256_setzero_si256();
    const __m256i a = _mm256_srli_epi32(s, 24);
    const __m256i ia = _mm256_sub_epi32(_mm256_set1_epi32(256), a);
    const __m256i ia2 = _mm256_or_si256(ia, _mm256_slli_epi32(ia, 16));
    const __m256i aLo = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, aZero), _mm256_unpacklo_epi32(ia2, ia2)), 8);
    const __m256i aHi = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, aZero), _mm256_unpackhi_epi32(ia2, ia2)), 8);
    const __m256i aBlend =
        _mm256_add_epi32(_mm256_and_si256(_mm256_packus_epi16(aLo, aHi), _mm256_set1_epi32(0x00FFFFFF)), s);
    return _mm256_blendv_epi8(aBlend, d, _mm256_cmpeq_epi32(a, aZero));
}

// The packs work within 128-bit halves; a 64-bit permute puts the narrowed words back in order.
OVRA_AVX2 inline __m256i Low16x16(__m256i theLo, __m256i theHi)
{
    const __m256i aLow = _mm256_set1_epi32(0xFFFF);
    return _mm256_permute4x64_epi64(
        _mm256_packus_epi32(_mm256_and_si256(theLo, aLow), _mm256_and_si256(theHi, aLow)), 0xD8);
}

OVRA_AVX2 inline __m256i Alpha16x16(__m256i theLo, __m256i theHi)
{
    return _mm256_permute4x64_epi64(
        _mm256_packs_epi32(_mm256_srli_epi32(theLo, 24), _mm256_srli_epi32(theHi, 24)), 0xD8);
}
#endif
