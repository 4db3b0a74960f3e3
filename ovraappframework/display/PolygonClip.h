// Polygon clipping for the Direct3D renderer: one pass per clipping line (Sutherland-
// Hodgman) over vertex lists, cutting position, texture coordinates and colour alike.
// A vertex exactly on a lower line is inside, one exactly on an upper line outside.
#pragma once

#include "ovraappframework/display/VertexList.h"
#include "ovraappframework/graphics/Rect.h"

namespace Ovra
{
// The axes of a vertex: 0 sx, 1 sy, 2 sz, 3 tu, 4 tv; any other reads as 0.
float GetTLVertexCoord(const D3DTLVERTEX& theVertex, int theAxis);

// Position and texture coordinates interpolated in float; sz, rhw and specular of theStart;
// each colour channel theStart + (theEnd - theStart) * t truncated toward zero, unless the
// two colours are equal.
D3DTLVERTEX LerpTLVertex(const D3DTLVERTEX& theStart, const D3DTLVERTEX& theEnd, float t);

struct KeepAtOrAbove
{
    static bool IsOutside(float theCoord, float theValue) { return theCoord < theValue; }
};

struct KeepBelow
{
    static bool IsOutside(float theCoord, float theValue) { return theCoord >= theValue; }
};

template <typename TSide> class PolygonClipper
{
public:
    // Appends to theOut (not cleared) the polygon theIn clipped at theValue on theAxis; a
    // polygon of fewer than 2 vertices gives nothing. The closing edge comes first.
    static void ClipPolygon(int theAxis, float theValue, const VertexList& theIn, VertexList& theOut)
    {
        const int aSize = theIn.size();
        if (aSize < 2)
            return;
        ClipEdge(theAxis, theValue, theIn[aSize - 1], theIn[0], theOut);
        for (int i = 0; i < aSize - 1; i++)
            ClipEdge(theAxis, theValue, theIn[i], theIn[i + 1], theOut);
    }

    static void ClipEdge(int theAxis, float theValue, const D3DTLVERTEX& theStart, const D3DTLVERTEX& theEnd,
                         VertexList& theOut)
    {
        const float aStart = GetTLVertexCoord(theStart, theAxis);
        const float anEnd = GetTLVertexCoord(theEnd, theAxis);
        const bool isStartOutside = TSide::IsOutside(aStart, theValue);
        const bool isEndOutside = TSide::IsOutside(anEnd, theValue);
        if (isStartOutside && isEndOutside)
            return;
        if (isStartOutside != isEndOutside)
        {
            const double t = (static_cast<double>(theValue) - aStart) / (static_cast<double>(anEnd) - aStart);
            theOut.push_back(LerpTLVertex(theStart, theEnd, static_cast<float>(t)));
        }
        if (!isEndOutside)
            theOut.push_back(theEnd);
    }
};

// Keeps coordinate >= theValue.
typedef PolygonClipper<KeepAtOrAbove> LessClipper;
// Keeps coordinate < theValue.
typedef PolygonClipper<KeepBelow> GreaterClipper;

// Clips a copy of thePoly to theClipRect and draws what is left (3 vertices or more) as a
// fan, with whatever texture is set.
void DrawClippedPolygon(IDirect3DDevice7* theDevice, const TRectangle<int>& theClipRect,
                        const VertexList& thePoly);

// Clips thePoly in place to 0 <= tu <= 1 and 0 <= tv <= 1 (an upper line of exactly 1 is
// outside).
void ClipToUnitTexCoords(VertexList& thePoly);
} // namespace Ovra
