// Software triangle rasterizer: strips of textured vertices are clipped to the clip
// rectangle, converted to 16.16 fixed point and fanned through one table of 128
// generated fillers, chosen by five feature bits and the target's pixel format.
// Depends on: the colour, rectangle and textured-vertex types. Limits: not re-entrant
// (the table and the clip-vertex pool are statics without a lock); positions must fit
// 16.16, so targets up to 32767 pixels wide and high.
#pragma once

#include "ovraappframework/graphics/TexturedVertex.h"

#include <cstdint>

// Pixel-format codes of the rasterizer's own; any other code counts as 0x8888.
constexpr int32_t SWTRI_FORMAT_A8R8G8B8 = 0x8888;
constexpr int32_t SWTRI_FORMAT_X8R8G8B8 = 0x888;
constexpr int32_t SWTRI_FORMAT_R5G6B5 = 0x565;
constexpr int32_t SWTRI_FORMAT_X1R5G5B5 = 0x555;

// Feature bits, as they sit in the table index.
constexpr int32_t SWTRI_TEXTURED = 16;
constexpr int32_t SWTRI_TEXTURE_ALPHA = 8;
constexpr int32_t SWTRI_VERTEX_COLORS = 4;
constexpr int32_t SWTRI_GLOBAL_COLOR = 2;
constexpr int32_t SWTRI_LINEAR_FILTER = 1;

constexpr int32_t SWTRI_NUM_DRAW_TRI_FUNCS = 128;

// One corner as a filler receives it, all 16.16. a, r, g, b hold channel x 65536 and are
// filled only with vertex colours; u, v are texel positions, filled only when textured.
struct SWTriScanVertex
{
    int32_t x;
    int32_t y;
    int32_t a;
    int32_t r;
    int32_t g;
    int32_t b;
    int32_t u;
    int32_t v;
};

// The fillers read only bits, width and texelCount; a texel index at or above
// texelCount (compared unsigned) reads as 0.
struct SWTriTextureInfo
{
    const uint32_t* bits;
    int32_t widthShift;
    int32_t maxU;
    int32_t maxV;
    int32_t width;
    int32_t texelCount;
    int32_t height;
};

// theGlobalDiffuse points at four int32: alpha, red, green, blue. The pitch is in bytes.
typedef void (*SWTriDrawTriFunc)(const SWTriScanVertex* theVertices, void* theDest, int32_t thePitch,
                                 const SWTriTextureInfo* theTexture, const int32_t* theGlobalDiffuse);

extern SWTriDrawTriFunc gSWTriDrawTriFuncs[SWTRI_NUM_DRAW_TRI_FUNCS];

constexpr int32_t SWTri_TableIndex(bool theTextured, bool theTextureAlpha, bool theVertexColors,
                                   bool theGlobalColor, int32_t thePixelFormat, bool theLinearFilter)
{
    int32_t anIndex = 0;
    if (theTextured)
        anIndex += SWTRI_TEXTURED;
    if (theTextureAlpha)
        anIndex += SWTRI_TEXTURE_ALPHA;
    if (theVertexColors)
        anIndex += SWTRI_VERTEX_COLORS;
    if (theGlobalColor)
        anIndex += SWTRI_GLOBAL_COLOR;
    if (theLinearFilter)
        anIndex += SWTRI_LINEAR_FILTER;
    if (thePixelFormat == SWTRI_FORMAT_X8R8G8B8)
        anIndex += 32;
    else if (thePixelFormat == SWTRI_FORMAT_R5G6B5)
        anIndex += 64;
    else if (thePixelFormat == SWTRI_FORMAT_X1R5G5B5)
        anIndex += 96;
    return anIndex;
}

// Stores theFunc in its entry, replacing what was there; a null filler empties it.
void SWTri_AddDrawTriFunc(bool theTextured, bool theTextureAlpha, bool theVertexColors, bool theGlobalColor,
                          int32_t thePixelFormat, bool theLinearFilter, SWTriDrawTriFunc theFunc);
// Fills every entry, 0 to 127, from the generated family table.
void SWTri_AddAllDrawTriFuncs();
// Calls the entry's filler; an empty entry raises a debug assertion and draws nothing.
void SWTri_DrawTriangle(bool theTextured, bool theTextureAlpha, bool theVertexColors, bool theGlobalColor,
                        const SWTriScanVertex* theVertices, void* theDest, int32_t thePitch,
                        const SWTriTextureInfo* theTexture, const int32_t* theGlobalDiffuse,
                        int32_t thePixelFormat, bool theLinearFilter);

// 16.16 floor: the fraction bits cleared, also for negative values.
constexpr int32_t SWTri_FixedFloor(int32_t theValue)
{
    return static_cast<int32_t>(static_cast<uint32_t>(theValue) & 0xFFFF0000u);
}

// Clipping against inclusive bounds. Lists are null-terminated arrays of vertex
// references with room for 64; crossings come from a static pool that each
// SWTri_ClipTriangle call reuses from its start. Returns 0 or a count of 3 or more.
int32_t SWTri_ClipTriangle(const Ovra::TexturedVertex** theClipped,
                           const Ovra::TexturedVertex* const* theTriangle, float theLeft, float theRight,
                           float theTop, float theBottom);
int32_t SWTri_ClipLeft(const Ovra::TexturedVertex* const* theIn, const Ovra::TexturedVertex** theOut,
                       float theBound);
int32_t SWTri_ClipRight(const Ovra::TexturedVertex* const* theIn, const Ovra::TexturedVertex** theOut,
                        float theBound);
int32_t SWTri_ClipTop(const Ovra::TexturedVertex* const* theIn, const Ovra::TexturedVertex** theOut,
                      float theBound);
int32_t SWTri_ClipBottom(const Ovra::TexturedVertex* const* theIn, const Ovra::TexturedVertex** theOut,
                         float theBound);
void SWTri_InterpolateAtX(Ovra::TexturedVertex* theNew, const Ovra::TexturedVertex* theInside,
                          const Ovra::TexturedVertex* theOutside, float theBound);
void SWTri_InterpolateAtY(Ovra::TexturedVertex* theNew, const Ovra::TexturedVertex* theInside,
                          const Ovra::TexturedVertex* theOutside, float theBound);

// Helpers of the strip entry (SWTriStrip.inl), kept out of the template so that all
// floating-point work is compiled in one place with the same flags.
struct SWTriClipBounds
{
    float mLeft;
    float mRight;
    float mTop;
    float mBottom;
};
SWTriClipBounds SWTri_MakeClipBounds(int32_t theX, int32_t theY, int32_t theWidth, int32_t theHeight);
// False when any x, y, u or v of the three vertices is not a finite number.
bool SWTri_IsFiniteTriangle(const Ovra::TexturedVertex* const* theTriangle);
// float -> 16.16 by x 65536 in double and truncation toward zero, saturating.
int32_t SWTri_ToFixed(double theValue);
void SWTri_FillTextureInfo(SWTriTextureInfo* theInfo, const uint32_t* theBits, int32_t theWidth,
                           int32_t theHeight);
void SWTri_ConvertVertex(const Ovra::TexturedVertex& theVertex, SWTriScanVertex* theScan, bool theTextured,
                         int32_t theTexWidth, int32_t theTexHeight, bool theVertexColors);
// A row that an edge past the slope limit crosses may be drawn over the triangle's whole
// columns, from the column of its leftmost x; a clipped vertex may lie a hair left of the
// left bound (16.16 theLeft), and that column outside it. For such a triangle only, this
// gives a copy with every x raised to theLeft in theGuarded and returns true.
bool SWTri_GuardLeftColumn(const SWTriScanVertex* theVertices, int32_t theLeft, SWTriScanVertex* theGuarded);
// The longest strip that SWTri_ConvertInsideStrip takes.
constexpr int32_t SWTRI_INSIDE_STRIP_VERTICES = 8;
// For a strip of at most SWTRI_INSIDE_STRIP_VERTICES vertices, every x, y, u and v finite
// and every vertex within theBounds (as SWTri_ClipTriangle tests them): converts each
// vertex into theScan and returns true. Returns false, converting nothing, otherwise.
bool SWTri_ConvertInsideStrip(const Ovra::TexturedVertex* theVertices, int32_t theCount,
                              const SWTriClipBounds& theBounds, SWTriScanVertex* theScan, bool theTextured,
                              int32_t theTexWidth, int32_t theTexHeight, bool theVertexColors);
// SWTri_ConvertVertex over a clipped list of theCount vertices.
void SWTri_ConvertVertices(const Ovra::TexturedVertex* const* theList, int32_t theCount,
                           SWTriScanVertex* theScan, bool theTextured, int32_t theTexWidth,
                           int32_t theTexHeight, bool theVertexColors);
