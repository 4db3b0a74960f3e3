/*
 * Support code for a software triangle rasterizer. It keeps a table of draw functions, one per
 * combination of texturing, texture alpha, vertex colors, global color, pixel format and
 * filtering. SWTri_AddDrawTriFunc fills the table, and SWTri_DrawTriangle computes the same index
 * and calls the entry, so the table must be filled before drawing. Vertices go from floating point
 * to 16.16 fixed point through SWTri_ToFixed or its SSE2 counterpart, with texture coordinates
 * scaled to texels. The clip-bound, finiteness, inside-strip and left-column helpers screen or
 * adjust vertices before they reach a draw function.
 */
#include "ovraappframework/swtri/SWTri.h"

#include "ovraappframework/foundation/Assert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Global storage, so every slot starts null until it is registered.
SWTriDrawTriFunc gSWTriDrawTriFuncs[SWTRI_NUM_DRAW_TRI_FUNCS];

// Registering the same combination again replaces the earlier function.
void SWTri_AddDrawTriFunc(bool theTextured, bool theTextureAlpha, bool theVertexColors, bool theGlobalColor,
                          int32_t thePixelFormat, bool theLinearFilter, SWTriDrawTriFunc theFunc)
{
    gSWTriDrawTriFuncs[SWTri_TableIndex(theTextured, theTextureAlpha, theVertexColors, theGlobalColor,
                                        thePixelFormat, theLinearFilter)] = theFunc;
}

void SWTri_DrawTriangle(bool theTextured, bool theTextureAlpha, bool theVertexColors, bool theGlobalColor,
                        const SWTriScanVertex* theVertices, void* theDest, int32_t thePitch,
                        const SWTriTextureInfo* theTexture, const int32_t* theGlobalDiffuse,
                        int32_t thePixelFormat, bool theLinearFilter)
{
    SWTriDrawTriFunc aFunc = gSWTriDrawTriFuncs[SWTri_TableIndex(
        theTextured, theTextureAlpha, theVertexColors, theGlobalColor, thePixelFormat, theLinearFilter)];
    // Whatever the assert does in a given build, the return keeps a missing entry from being
    // called, and nothing is drawn.
    if (aFunc == nullptr)
    {
        OVRA_ASSERT_TEXT(false, "You need to call SWTri_AddDrawTriFunc or SWTri_AddAllDrawTriFuncs");
        return;
    }
    aFunc(theVertices, theDest, thePitch, theTexture, theGlobalDiffuse);
}

// Example: x 10 and width 100 give left 10 and right 109, while a width of 0 gives right 9, below
// left. The sum is formed in 64 bits, so x plus width cannot overflow int32.
SWTriClipBounds SWTri_MakeClipBounds(int32_t theX, int32_t theY, int32_t theWidth, int32_t theHeight)
{
    // The far bounds are the last column and row inside the rectangle.
    SWTriClipBounds aBounds;
    aBounds.mLeft = static_cast<float>(theX);
    aBounds.mRight = static_cast<float>(static_cast<int64_t>(theX) + theWidth - 1);
    aBounds.mTop = static_cast<float>(theY);
    aBounds.mBottom = static_cast<float>(static_cast<int64_t>(theY) + theHeight - 1);
    return aBounds;
}

// Only position and texture coordinates of the three pointed-to vertices are checked; color is
// not.
bool SWTri_IsFiniteTriangle(const Ovra::TexturedVertex* const* theTriangle)
{
    for (int i = 0; i < 3; ++i)
    {
        const Ovra::TexturedVertex& aVertex = *theTriangle[i];
        if (!std::isfinite(aVertex.x) || !std::isfinite(aVertex.y) || !std::isfinite(aVertex.u) ||
            !std::isfinite(aVertex.v))
            return false;
    }
    return true;
}

// Converts to 16.16 fixed point, truncating toward zero: 1.5 gives 98304, -0.25 gives -16384 and
// 0.00001 gives 0. NaN fails both range comparisons, so the self-inequality test below is what
// catches it.
int32_t SWTri_ToFixed(double theValue)
{
    double aFixed = theValue * 65536.0;
    // An out-of-range float-to-int conversion is undefined; saturate instead.
    if (aFixed >= 2147483647.0)
        return INT32_MAX;
    if (aFixed <= -2147483648.0)
        return INT32_MIN;
    if (aFixed != aFixed)
        return 0;
    return static_cast<int32_t>(aFixed);
}

// widthShift is 16 minus the floor of log2(width). Width 256 halves 8 times and gives 8, and width
// 300 also halves 8 times (300, 150, 75, 37, 18, 9, 4, 2) and gives 8. maxU and maxV are the last
// texel in 16.16, which is 255 << 16 for width 256. The shift and product are done unsigned so
// they wrap, and a width of 0 gives maxU -65536.
void SWTri_FillTextureInfo(SWTriTextureInfo* theInfo, const uint32_t* theBits, int32_t theWidth,
                           int32_t theHeight)
{
    // Halving stops at 1, so widths of 1 or less (0 included) give 16.
    int32_t aShift = 16;
    for (int32_t aWidth = theWidth; aWidth > 1; aWidth /= 2)
        --aShift;
    theInfo->bits = theBits;
    theInfo->widthShift = aShift;
    theInfo->maxU = static_cast<int32_t>(static_cast<uint32_t>(theWidth - 1) << 16);
    theInfo->maxV = static_cast<int32_t>(static_cast<uint32_t>(theHeight - 1) << 16);
    theInfo->width = theWidth;
    theInfo->texelCount =
        static_cast<int32_t>(static_cast<uint32_t>(theWidth) * static_cast<uint32_t>(theHeight));
    theInfo->height = theHeight;
}

// Works on 16.16 scan vertices, with theLeft in the same units. If some vertex lies left of
// theLeft and some edge is nearly horizontal, it writes a copy of the triangle into theGuarded
// with every x raised to at least theLeft, and returns true. Otherwise theGuarded is untouched and
// false comes back, so theGuarded should be read only after true.
bool SWTri_GuardLeftColumn(const SWTriScanVertex* theVertices, int32_t theLeft, SWTriScanVertex* theGuarded)
{
    if (theVertices[0].x >= theLeft && theVertices[1].x >= theLeft && theVertices[2].x >= theLeft)
        return false;
    // Half the slope limit (a width 32768 times the height), for a margin.
    constexpr int64_t STEEP = 16384;
    bool aSteep = false;
    for (int i = 0; i < 3; ++i)
    {
        const SWTriScanVertex& a = theVertices[i];
        const SWTriScanVertex& b = theVertices[(i + 1) % 3];
        // Rounding each y up to a whole row tells whether the edge crosses a row boundary. For
        // example, y 1.5 (0x18000) and y 2.5 (0x28000) round to rows 2 and 3, so that edge does. A
        // flat edge within one row never counts as steep.
        const bool aCrossesRow =
            ((static_cast<int64_t>(a.y) + 0xFFFF) >> 16) != ((static_cast<int64_t>(b.y) + 0xFFFF) >> 16);
        const int64_t aWidth = std::llabs(static_cast<int64_t>(b.x) - a.x);
        const int64_t aHeight = std::llabs(static_cast<int64_t>(b.y) - a.y);
        // With a height of one row (65536), the edge counts once its width reaches 65536 * 16384,
        // which is 16384 pixels.
        aSteep |= aCrossesRow && aWidth >= aHeight * STEEP;
    }
    if (!aSteep)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        theGuarded[i] = theVertices[i];
        // Only x moves; y, texture and color values are copied unchanged.
        theGuarded[i].x = std::max(theGuarded[i].x, theLeft);
    }
    return true;
}

namespace
{
#ifdef __SSE2__
// Two values to 16.16 at once, as SWTri_ToFixed does each: x 65536, truncated toward zero,
// saturating, NaN giving 0. The conversion itself gives INT32_MIN past either end and for NaN.
void ToFixedPair(__m128d theValues, int32_t* theFirst, int32_t* theSecond)
{
    const __m128d aFixed = _mm_mul_pd(theValues, _mm_set1_pd(65536.0));
    const __m128i aWords = _mm_cvttpd_epi32(aFixed);
    // Each compare mask is 64 bits per value. The shuffle with 0x08 moves 32-bit words 0 and 2
    // into lanes 0 and 1, lining one mask up with each converted value.
    const __m128i aHigh =
        _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(aFixed, _mm_set1_pd(2147483647.0))), 0x08);
    const __m128i aNaN = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpunord_pd(aFixed, aFixed)), 0x08);
    // Values at or past the top take INT32_MAX. Values at or past the bottom already hold
    // INT32_MIN from the conversion, matching SWTri_ToFixed.
    const __m128i aHeld =
        _mm_or_si128(_mm_andnot_si128(aHigh, aWords), _mm_and_si128(aHigh, _mm_set1_epi32(INT32_MAX)));
    // A NaN fails the top test, so aHeld holds INT32_MIN for it; clearing its lane gives 0.
    const __m128i aResult = _mm_andnot_si128(aNaN, aHeld);
    *theFirst = _mm_cvtsi128_si32(aResult);
    *theSecond = _mm_cvtsi128_si32(_mm_srli_si128(aResult, 4));
}
#endif

// Always fills x and y. It fills u and v only when textured, scaling them to texels first, so u
// 0.5 on a 256-wide texture becomes 128.0, or 0x800000. The a, r, g and b channels are filled only
// with vertex colors, and fields not filled keep their old contents. Each channel is its byte in
// 16.16, so color 0x80FF4000 gives a 128 << 16, r 255 << 16, g 64 << 16 and b 0.
inline void ConvertOne(const Ovra::TexturedVertex& theVertex, SWTriScanVertex* theScan, bool theTextured,
                       int32_t theTexWidth, int32_t theTexHeight, bool theVertexColors)
{
#ifdef __SSE2__
    ToFixedPair(_mm_setr_pd(theVertex.x, theVertex.y), &theScan->x, &theScan->y);
    if (theTextured)
        ToFixedPair(_mm_mul_pd(_mm_setr_pd(theTexWidth, theTexHeight), _mm_setr_pd(theVertex.u, theVertex.v)),
                    &theScan->u, &theScan->v);
#else
    theScan->x = SWTri_ToFixed(theVertex.x);
    theScan->y = SWTri_ToFixed(theVertex.y);
    if (theTextured)
    {
        theScan->u = SWTri_ToFixed(static_cast<double>(theTexWidth) * static_cast<double>(theVertex.u));
        theScan->v = SWTri_ToFixed(static_cast<double>(theTexHeight) * static_cast<double>(theVertex.v));
    }
#endif
    if (theVertexColors)
    {
        uint32_t aColor = theVertex.color;
        theScan->a = static_cast<int32_t>(((aColor >> 24) & 0xFF) << 16);
        theScan->r = static_cast<int32_t>(((aColor >> 16) & 0xFF) << 16);
        theScan->g = static_cast<int32_t>(((aColor >> 8) & 0xFF) << 16);
        theScan->b = static_cast<int32_t>((aColor & 0xFF) << 16);
    }
}
} // namespace

void SWTri_ConvertVertex(const Ovra::TexturedVertex& theVertex, SWTriScanVertex* theScan, bool theTextured,
                         int32_t theTexWidth, int32_t theTexHeight, bool theVertexColors)
{
    ConvertOne(theVertex, theScan, theTextured, theTexWidth, theTexHeight, theVertexColors);
}

// theList holds theCount vertex pointers, and theScan must have room for theCount entries.
void SWTri_ConvertVertices(const Ovra::TexturedVertex* const* theList, int32_t theCount,
                           SWTriScanVertex* theScan, bool theTextured, int32_t theTexWidth,
                           int32_t theTexHeight, bool theVertexColors)
{
    for (int32_t k = 0; k < theCount; ++k)
        ConvertOne(*theList[k], &theScan[k], theTextured, theTexWidth, theTexHeight, theVertexColors);
}

// All or nothing: it converts only when theCount fits in SWTRI_INSIDE_STRIP_VERTICES and every
// vertex is finite and within theBounds, edges included. Otherwise nothing is written and false
// comes back. A count of 0 or less converts nothing and returns true.
bool SWTri_ConvertInsideStrip(const Ovra::TexturedVertex* theVertices, int32_t theCount,
                              const SWTriClipBounds& theBounds, SWTriScanVertex* theScan, bool theTextured,
                              int32_t theTexWidth, int32_t theTexHeight, bool theVertexColors)
{
    if (theCount > SWTRI_INSIDE_STRIP_VERTICES)
        return false;
    bool anInside = true;
    for (int32_t k = 0; k < theCount; ++k)
    {
        const Ovra::TexturedVertex& aVertex = theVertices[k];
        anInside &= std::isfinite(aVertex.x) & std::isfinite(aVertex.y) & std::isfinite(aVertex.u) &
                    std::isfinite(aVertex.v);
        // A NaN coordinate passes these negated comparisons, so only the finiteness test above
        // excludes it.
        anInside &= !(aVertex.x < theBounds.mLeft) & !(aVertex.x > theBounds.mRight) &
                    !(aVertex.y < theBounds.mTop) & !(aVertex.y > theBounds.mBottom);
    }
    if (!anInside)
        return false;
    for (int32_t k = 0; k < theCount; ++k)
        ConvertOne(theVertices[k], &theScan[k], theTextured, theTexWidth, theTexHeight, theVertexColors);
    return true;
}
