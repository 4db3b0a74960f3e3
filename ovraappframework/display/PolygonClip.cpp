/*
 * Clips Direct3D vertex polygons against axis-aligned lines, reading a vertex's coordinate by axis
 * number and giving a crossing edge a vertex interpolated between its ends. A four-pass driver
 * runs two passes that keep values at or above a lower bound, then two that keep values below an
 * upper bound, as both callers use it. DrawClippedPolygon clips positions to a rectangle and draws
 * the rest as a fan; ClipToUnitTexCoords clips texture coordinates in place.
 */
#include "ovraappframework/display/PolygonClip.h"

#include "ovraappframework/display/D3DInterface.h"

#include <utility>

namespace Ovra
{
float GetTLVertexCoord(const D3DTLVERTEX& theVertex, int theAxis)
{
    switch (theAxis)
    {
    case 0:
        return theVertex.sx;
    case 1:
        return theVertex.sy;
    case 2:
        return theVertex.sz;
    case 3:
        return theVertex.tu;
    case 4:
        return theVertex.tv;
    // Any other axis reads 0, so a clipper given such an axis compares 0 against its value for
    // every vertex.
    default:
        return 0.0f;
    }
}

D3DTLVERTEX LerpTLVertex(const D3DTLVERTEX& theStart, const D3DTLVERTEX& theEnd, float t)
{
    D3DTLVERTEX aVertex = theStart;
    aVertex.sx = theStart.sx + (theEnd.sx - theStart.sx) * t;
    aVertex.sy = theStart.sy + (theEnd.sy - theStart.sy) * t;
    aVertex.tu = theStart.tu + (theEnd.tu - theStart.tu) * t;
    aVertex.tv = theStart.tv + (theEnd.tv - theStart.tv) * t;
    // Equal colours keep theStart's word exactly; otherwise each of the four bytes is interpolated
    // on its own, from the top byte down.
    if (theStart.color != theEnd.color)
    {
        uint32_t aColor = 0;
        for (int aShift = 24; aShift >= 0; aShift -= 8)
        {
            const int aFrom = static_cast<int>((theStart.color >> aShift) & 0xFF);
            const int aTo = static_cast<int>((theEnd.color >> aShift) & 0xFF);
            // For example, a byte going from 0x10 to 0x20 at t = 0.5 gives 16 + 16 * 0.5 = 24, or
            // 0x18.
            const int aChannel =
                static_cast<int>(static_cast<float>(aFrom) + static_cast<float>(aTo - aFrom) * t);
            aColor |= (static_cast<uint32_t>(aChannel) & 0xFF) << aShift;
        }
        aVertex.color = aColor;
    }
    return aVertex;
}

namespace
{
// Four passes through two lists, exchanged after each of the first three: the result ends
// in theIn, the list the passes started from.
template <typename TFirst, typename TSecond, typename TThird, typename TFourth>
void ClipFourWays(const int theAxes[4], const float theValues[4], VertexList& theIn, VertexList& theOut)
{
    VertexList* anIn = &theIn;
    VertexList* anOut = &theOut;
    // ClipPolygon appends, so each output list is emptied first; from the second pass on, that
    // list holds a polygon that has already been read.
    anOut->clear();
    TFirst::ClipPolygon(theAxes[0], theValues[0], *anIn, *anOut);
    std::swap(anIn, anOut);
    anOut->clear();
    TSecond::ClipPolygon(theAxes[1], theValues[1], *anIn, *anOut);
    std::swap(anIn, anOut);
    anOut->clear();
    TThird::ClipPolygon(theAxes[2], theValues[2], *anIn, *anOut);
    std::swap(anIn, anOut);
    anOut->clear();
    TFourth::ClipPolygon(theAxes[3], theValues[3], *anIn, *anOut);
}
} // namespace

void DrawClippedPolygon(IDirect3DDevice7* theDevice, const TRectangle<int>& theClipRect,
                        const VertexList& thePoly)
{
    // Axes x, y, x, y against left, top, right, bottom: with mX 10 and mWidth 20 the passes keep
    // 10 <= sx < 30.
    const int AXES[4] = {0, 1, 0, 1};
    const float aValues[4] = {static_cast<float>(theClipRect.mX), static_cast<float>(theClipRect.mY),
                              static_cast<float>(theClipRect.mX + theClipRect.mWidth),
                              static_cast<float>(theClipRect.mY + theClipRect.mHeight)};
    // A copy, since the passes overwrite both lists and thePoly must stay unchanged.
    VertexList aFirst(thePoly);
    VertexList aSecond;
    ClipFourWays<LessClipper, LessClipper, GreaterClipper, GreaterClipper>(AXES, aValues, aFirst, aSecond);
    // Four passes end in the list they started from.
    if (aFirst.size() >= 3)
        D3DInterface::CheckDXError(theDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, aFirst.data(),
                                                            static_cast<DWORD>(aFirst.size()), 0),
                                   "DrawPrimitive (Tri) 2");
}

void ClipToUnitTexCoords(VertexList& thePoly)
{
    const int AXES[4] = {3, 4, 3, 4};
    const float VALUES[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Scratch list for the alternate passes; the fourth pass writes the result back into thePoly.
    VertexList anOther;
    ClipFourWays<LessClipper, LessClipper, GreaterClipper, GreaterClipper>(AXES, VALUES, thePoly, anOther);
}
} // namespace Ovra
