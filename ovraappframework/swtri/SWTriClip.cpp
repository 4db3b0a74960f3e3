// Clipping of one triangle against the four bounds, one pass per bound. Crossings are
// interpolated in double precision and stored as floats; the results are pinned, so
// this file is compiled without floating-point contraction.
//
// A crossing's parameter is kept as a float, whose rounding moves the crossing by up to
// about 3e-8 times the edge's length: a pixel and more once a vertex lies some 10^7
// pixels away, enough for a clipped polygon to reach a row or column past the bounds.
// A triangle with a vertex beyond what 16.16 fixed point holds is therefore clipped
// wholly in double precision instead, and no clipped polygon that still reaches half a
// pixel past a bound is handed on.
#include "ovraappframework/swtri/SWTri.h"

#include <cmath>

using Ovra::TexturedVertex;

namespace
{
constexpr int32_t CLIP_POOL_SIZE = 64;

// A pass makes at most one crossing per input vertex, so one triangle takes at most
// about twenty records; the pool serves one triangle at a time.
TexturedVertex gSWTriClipPool[CLIP_POOL_SIZE];
int32_t gSWTriClipPoolCount = 0;

TexturedVertex* NextPoolRecord()
{
    return &gSWTriClipPool[gSWTriClipPoolCount++];
}

float Lerp(float theInside, float theOutside, float theT)
{
    return static_cast<float>((static_cast<double>(theInside) - static_cast<double>(theOutside)) *
                                  static_cast<double>(theT) +
                              static_cast<double>(theOutside));
}

// Each 8-bit channel from the outside one toward the inside one, truncated.
uint32_t InterpolateColor(uint32_t theInside, uint32_t theOutside, double theT)
{
    uint32_t aColor = 0;
    for (int aShift = 24; aShift >= 0; aShift -= 8)
    {
        int32_t anOut = static_cast<int32_t>((theOutside >> aShift) & 0xFF);
        int32_t anIn = static_cast<int32_t>((theInside >> aShift) & 0xFF);
        double aChannel = static_cast<double>(anOut) + static_cast<double>(anIn - anOut) * theT;
        aColor |= (static_cast<uint32_t>(static_cast<int32_t>(aChannel)) & 0xFF) << aShift;
    }
    return aColor;
}

void Interpolate(TexturedVertex* theNew, const TexturedVertex* theInside, const TexturedVertex* theOutside,
                 float theT)
{
    theNew->x = Lerp(theInside->x, theOutside->x, theT);
    theNew->y = Lerp(theInside->y, theOutside->y, theT);
    theNew->u = Lerp(theInside->u, theOutside->u, theT);
    theNew->v = Lerp(theInside->v, theOutside->v, theT);
    theNew->color = InterpolateColor(theInside->color, theOutside->color, static_cast<double>(theT));
}

float ParameterAt(float theBound, float theInside, float theOutside)
{
    return static_cast<float>((static_cast<double>(theBound) - static_cast<double>(theOutside)) /
                              (static_cast<double>(theInside) - static_cast<double>(theOutside)));
}

// One pass; IsOutside tests a vertex against the bound, Cross makes a crossing.
template <class IS_OUTSIDE, class CROSS>
int32_t ClipPass(const TexturedVertex* const* theIn, const TexturedVertex** theOut, IS_OUTSIDE theIsOutside,
                 CROSS theCross)
{
    int32_t aCount = 0;
    for (int32_t i = 0; theIn[i] != nullptr; ++i)
    {
        const TexturedVertex* aCurrent = theIn[i];
        const TexturedVertex* aNext = theIn[i + 1] != nullptr ? theIn[i + 1] : theIn[0];
        bool aCurrentOut = theIsOutside(aCurrent);
        bool aNextOut = theIsOutside(aNext);
        if (!aCurrentOut)
            theOut[aCount++] = aCurrent;
        if (aCurrentOut != aNextOut)
        {
            TexturedVertex* aNew = NextPoolRecord();
            if (aCurrentOut)
                theCross(aNew, aNext, aCurrent);
            else
                theCross(aNew, aCurrent, aNext);
            theOut[aCount++] = aNew;
        }
    }
    theOut[aCount] = nullptr;
    return aCount;
}

// Past this a coordinate has no 16.16 value, and a float crossing parameter may err by a
// thousandth of a pixel or more.
constexpr float FAR_COORDINATE = 32768.0f;

// A vertex of the double-precision clipping; c[0] is x, c[1] is y.
struct PreciseVertex
{
    double c[2];
    double u;
    double v;
    uint32_t color;
};

// One pass of the double-precision clipping: a vertex is outside when theSide times
// (its coordinate theAxis - theBound) is above 0. A crossing lies on the bound exactly.
int32_t PrecisePass(const PreciseVertex* theIn, int32_t theCount, PreciseVertex* theOut, int theAxis,
                    double theBound, double theSide)
{
    int32_t aCount = 0;
    for (int32_t i = 0; i < theCount; ++i)
    {
        const PreciseVertex& aCurrent = theIn[i];
        const PreciseVertex& aNext = theIn[i + 1 < theCount ? i + 1 : 0];
        const bool aCurrentOut = theSide * (aCurrent.c[theAxis] - theBound) > 0.0;
        const bool aNextOut = theSide * (aNext.c[theAxis] - theBound) > 0.0;
        if (!aCurrentOut)
            theOut[aCount++] = aCurrent;
        if (aCurrentOut != aNextOut)
        {
            const PreciseVertex& anIn = aCurrentOut ? aNext : aCurrent;
            const PreciseVertex& anOut = aCurrentOut ? aCurrent : aNext;
            const double aT = (theBound - anOut.c[theAxis]) / (anIn.c[theAxis] - anOut.c[theAxis]);
            PreciseVertex& aNew = theOut[aCount++];
            for (int k = 0; k < 2; ++k)
                aNew.c[k] = (anIn.c[k] - anOut.c[k]) * aT + anOut.c[k];
            aNew.c[theAxis] = theBound;
            aNew.u = (anIn.u - anOut.u) * aT + anOut.u;
            aNew.v = (anIn.v - anOut.v) * aT + anOut.v;
            aNew.color = InterpolateColor(anIn.color, anOut.color, aT);
        }
    }
    return aCount;
}

// The whole clipping in double precision, the polygon written to the pool. A triangle with
// a coordinate that is not finite gives nothing.
int32_t ClipPrecisely(const TexturedVertex** theClipped, const TexturedVertex* const* theTriangle,
                      float theLeft, float theRight, float theTop, float theBottom)
{
    // Each pass adds at most one vertex to a convex polygon.
    PreciseVertex aPolygon[8];
    PreciseVertex aScratch[8];
    for (int i = 0; i < 3; ++i)
    {
        const TexturedVertex& aVertex = *theTriangle[i];
        if (!std::isfinite(aVertex.x) || !std::isfinite(aVertex.y))
            return 0;
        aPolygon[i] = PreciseVertex{{aVertex.x, aVertex.y}, aVertex.u, aVertex.v, aVertex.color};
    }
    int32_t aCount = PrecisePass(aPolygon, 3, aScratch, 0, theLeft, -1.0);
    aCount = PrecisePass(aScratch, aCount, aPolygon, 0, theRight, 1.0);
    aCount = PrecisePass(aPolygon, aCount, aScratch, 1, theTop, -1.0);
    aCount = PrecisePass(aScratch, aCount, aPolygon, 1, theBottom, 1.0);
    if (aCount < 3)
        return 0;
    for (int32_t k = 0; k < aCount; ++k)
    {
        TexturedVertex* aNew = NextPoolRecord();
        const PreciseVertex& aVertex = aPolygon[k];
        *aNew = TexturedVertex{static_cast<float>(aVertex.c[0]), static_cast<float>(aVertex.c[1]),
                               static_cast<float>(aVertex.u), static_cast<float>(aVertex.v), aVertex.color};
        theClipped[k] = aNew;
    }
    theClipped[aCount] = nullptr;
    return aCount;
}

// Whether a clipped vertex reaches half a pixel or more past a bound; the fillers would draw
// a row or column outside the bounds from it. A NaN counts as inside, as in the passes.
bool ReachesPast(const TexturedVertex* const* theList, int32_t theCount, float theLeft, float theRight,
                 float theTop, float theBottom)
{
    for (int32_t k = 0; k < theCount; ++k)
    {
        const TexturedVertex* aVertex = theList[k];
        if (aVertex->x < theLeft - 0.5f || aVertex->x > theRight + 0.5f || aVertex->y < theTop - 0.5f ||
            aVertex->y > theBottom + 0.5f)
            return true;
    }
    return false;
}
} // namespace

void SWTri_InterpolateAtX(TexturedVertex* theNew, const TexturedVertex* theInside,
                          const TexturedVertex* theOutside, float theBound)
{
    Interpolate(theNew, theInside, theOutside, ParameterAt(theBound, theInside->x, theOutside->x));
}

void SWTri_InterpolateAtY(TexturedVertex* theNew, const TexturedVertex* theInside,
                          const TexturedVertex* theOutside, float theBound)
{
    Interpolate(theNew, theInside, theOutside, ParameterAt(theBound, theInside->y, theOutside->y));
}

int32_t SWTri_ClipLeft(const TexturedVertex* const* theIn, const TexturedVertex** theOut, float theBound)
{
    return ClipPass(
        theIn, theOut, [theBound](const TexturedVertex* theV) { return theV->x < theBound; },
        [theBound](TexturedVertex* theNew, const TexturedVertex* theInside, const TexturedVertex* theOutside)
        { SWTri_InterpolateAtX(theNew, theInside, theOutside, theBound); });
}

int32_t SWTri_ClipRight(const TexturedVertex* const* theIn, const TexturedVertex** theOut, float theBound)
{
    return ClipPass(
        theIn, theOut, [theBound](const TexturedVertex* theV) { return theV->x > theBound; },
        [theBound](TexturedVertex* theNew, const TexturedVertex* theInside, const TexturedVertex* theOutside)
        { SWTri_InterpolateAtX(theNew, theInside, theOutside, theBound); });
}

int32_t SWTri_ClipTop(const TexturedVertex* const* theIn, const TexturedVertex** theOut, float theBound)
{
    return ClipPass(
        theIn, theOut, [theBound](const TexturedVertex* theV) { return theV->y < theBound; },
        [theBound](TexturedVertex* theNew, const TexturedVertex* theInside, const TexturedVertex* theOutside)
        { SWTri_InterpolateAtY(theNew, theInside, theOutside, theBound); });
}

int32_t SWTri_ClipBottom(const TexturedVertex* const* theIn, const TexturedVertex** theOut, float theBound)
{
    return ClipPass(
        theIn, theOut, [theBound](const TexturedVertex* theV) { return theV->y > theBound; },
        [theBound](TexturedVertex* theNew, const TexturedVertex* theInside, const TexturedVertex* theOutside)
        { SWTri_InterpolateAtY(theNew, theInside, theOutside, theBound); });
}

int32_t SWTri_ClipTriangle(const TexturedVertex** theClipped, const TexturedVertex* const* theTriangle,
                           float theLeft, float theRight, float theTop, float theBottom)
{
    gSWTriClipPoolCount = 0;
    // With no vertex outside any bound every pass hands the list back as it is. The tests
    // are the passes' own, so a NaN counts as inside here too.
    bool anInside = true;
    for (int i = 0; i < 3; ++i)
    {
        const TexturedVertex* aVertex = theTriangle[i];
        anInside &= !(aVertex->x < theLeft) & !(aVertex->x > theRight) & !(aVertex->y < theTop) &
                    !(aVertex->y > theBottom);
    }
    if (anInside)
    {
        theClipped[0] = theTriangle[0];
        theClipped[1] = theTriangle[1];
        theClipped[2] = theTriangle[2];
        theClipped[3] = nullptr;
        return 3;
    }
    bool aFar = false;
    for (int i = 0; i < 3; ++i)
        aFar |= (std::fabs(theTriangle[i]->x) >= FAR_COORDINATE) |
                (std::fabs(theTriangle[i]->y) >= FAR_COORDINATE);
    int32_t aCount = 0;
    if (aFar)
        aCount = ClipPrecisely(theClipped, theTriangle, theLeft, theRight, theTop, theBottom);
    else
    {
        const TexturedVertex* ptr[4] = {theTriangle[0], theTriangle[1], theTriangle[2], nullptr};
        const TexturedVertex* buf[CLIP_POOL_SIZE];
        if (SWTri_ClipLeft(ptr, buf, theLeft) < 3)
            return 0;
        if (SWTri_ClipRight(buf, theClipped, theRight) < 3)
            return 0;
        if (SWTri_ClipTop(theClipped, buf, theTop) < 3)
            return 0;
        aCount = SWTri_ClipBottom(buf, theClipped, theBottom);
    }
    if (ReachesPast(theClipped, aCount, theLeft, theRight, theTop, theBottom))
        return 0;
    return aCount;
}
