// The generated filler family behind SWTri_AddAllDrawTriFuncs.
#pragma once

#include "ovraappframework/swtri/SWTri.h"

#include <array>

typedef std::array<SWTriDrawTriFunc, SWTRI_NUM_DRAW_TRI_FUNCS> SWTriFuncTable;

// The entry whose filler draws theEntry: bits that mean nothing without a texture are
// dropped, every untextured entry without vertex colours is the one no-op (entry 0) on
// all four formats, and the two fillers that store the sampled texel opaque serve both
// 32-bit formats.
constexpr int32_t SWTri_CanonicalEntry(int32_t theEntry)
{
    const int32_t aFormatBase = theEntry & 96;
    int32_t aFlags = theEntry & 31;
    if ((aFlags & SWTRI_TEXTURED) == 0)
    {
        aFlags &= ~(SWTRI_TEXTURE_ALPHA | SWTRI_LINEAR_FILTER);
        if ((aFlags & SWTRI_VERTEX_COLORS) == 0)
            return 0;
    }
    if (aFormatBase == 32 && (aFlags == SWTRI_TEXTURED || aFlags == (SWTRI_TEXTURED | SWTRI_LINEAR_FILTER)))
        return aFlags;
    return aFormatBase + aFlags;
}

// What SWTri_AddAllDrawTriFuncs stores, entry by entry.
const SWTriFuncTable& SWTri_FamilyTable();

// Draws an axis-aligned quad (corners top-left, top-right, bottom-left, bottom-right) as
// the entry's filler draws the strip's two triangles, or returns false having drawn nothing.
typedef bool (*SWTriDrawQuadFunc)(const SWTriScanVertex* theCorners, void* theDest, int32_t thePitch,
                                  const SWTriTextureInfo* theTexture, const int32_t* theGlobalDiffuse);
typedef std::array<SWTriDrawQuadFunc, SWTRI_NUM_DRAW_TRI_FUNCS> SWTriQuadTable;

// The quad form of each entry of the family table.
const SWTriQuadTable& SWTri_QuadFamilyTable();
