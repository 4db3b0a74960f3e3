// Clipping of one triangle against the four bounds, one pass per bound. Crossings are
// interpolated in double precision and stored as floats; the results are pinned, so
// this file is compiled without floating-point contraction.
#include "ovraappframework/swtri/SWTri.h"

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

void Interpolate(TexturedVertex* theNew, const TexturedVertex* theInside, const TexturedVertex* theOutside,
                 float theT)
{
    theNew->x = Lerp(theInside->x, theOutside->x, theT);
    theNew->y = Lerp(theInside->y, theOutside->y, theT);
    theNew->u = Lerp(theInside->u, theOutside->u, theT);
    theNew->v = Lerp(theInside->v, theOutside->v, theT);
    uint32_t aColor = 0;
    for (int aShift = 24; aShift >= 0; aShift -= 8)
    {
        int32_t anOut = static_cast<int32_t>((theOutside->color >> aShift) & 0xFF);
        int32_t anIn = static_cast<int32_t>((theInside->color >> aShift) & 0xFF);
        double aChannel =
            static_cast<double>(anOut) + static_cast<double>(anIn - anOut) * static_cast<double>(theT);
        aColor |= (static_cast<uint32_t>(static_cast<int32_t>(aChannel)) & 0xFF) << aShift;
    }
    theNew->color = aColor;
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
    const TexturedVertex* ptr[4] = {theTriangle[0], theTriangle[1], theTriangle[2], nullptr};
    const TexturedVertex* buf[CLIP_POOL_SIZE];
    if (SWTri_ClipLeft(ptr, buf, theLeft) < 3)
        return 0;
    if (SWTri_ClipRight(buf, theClipped, theRight) < 3)
        return 0;
    if (SWTri_ClipTop(theClipped, buf, theTop) < 3)
        return 0;
    return SWTri_ClipBottom(buf, theClipped, theBottom);
}
