// The rasterizer's shared pieces: snapped vertices, a triangle's edge functions and
// interpolant steps, and the span kernels' view of a triangle. D3DRaster.cpp works them out;
// D3DRectangle.cpp draws axis-aligned rectangles with them.
#pragma once

#include "platform/d3d7/D3DRaster.h"
#include "platform/d3d7/D3DSpans.h"

namespace platform::d3d::raster
{
typedef __int128 Wide;

constexpr int ATTRIBUTES = 6; // alpha, red, green, blue, u, v
constexpr int COLOR_ATTRIBUTES = 4;

// One snapped vertex: position in 1/16 pixel, colour channels, u and v in 16.16 texels.
struct Vertex
{
    int64_t mX;
    int64_t mY;
    int64_t mAttribute[ATTRIBUTES];
};

// A triangle ready to scan: three edge functions w = A * x + B * y + C over positions in
// 1/16 pixel, each positive inside, summing to mArea; a pixel on an edge belongs to it
// only on a top or left edge (mBias 0, else -1).
struct Setup
{
    Vertex mVertex[3];
    int64_t mA[3];
    int64_t mB[3];
    int64_t mC[3];
    int64_t mBias[3];
    int64_t mArea;
    int32_t mMinX;
    int32_t mMaxX;
    int32_t mMinY;
    int32_t mMaxY;
};

// floor(N / D) and N mod D for D above 0, in 64 bits.
inline void Divide64(int64_t theNumerator, int64_t theDenominator, int64_t* theQuotient, int64_t* theRest)
{
    int64_t aQuotient = theNumerator / theDenominator;
    int64_t aRest = theNumerator % theDenominator;
    if (aRest < 0)
    {
        aRest += theDenominator;
        --aQuotient;
    }
    *theQuotient = aQuotient;
    *theRest = aRest;
}

// An exact quotient floor(N / D) whose numerator grows by a constant each step.
struct RowQuotient
{
    int64_t mValue = 0;
    int64_t mRest = 0;
    int64_t mStepValue = 0;
    int64_t mStepRest = 0;
    int64_t mDenominator = 1;

    void Start(int64_t theNumerator, int64_t theStep, int64_t theDenominator)
    {
        mDenominator = theDenominator;
        Divide64(theNumerator, theDenominator, &mValue, &mRest);
        Divide64(theStep, theDenominator, &mStepValue, &mStepRest);
    }
    void Advance()
    {
        mValue += mStepValue;
        mRest += mStepRest;
        if (mRest >= mDenominator)
        {
            mRest -= mDenominator;
            ++mValue;
        }
    }
};

// What a triangle's rows share: the edge functions' step a pixel and each interpolant's
// step a pixel, worked out once a triangle.
struct Steps
{
    int mAttributes;
    int64_t mStepX[3];
    RowQuotient mStepper[ATTRIBUTES]; // the steps and denominators; values filled per row
};

bool Snap(const D3DTLVERTEX& theVertex, const TextureView& theTexture, Vertex* theResult);
bool MakeSetup(const TargetView& theTarget, const DrawState& theState, const D3DTLVERTEX& theFirst,
               const D3DTLVERTEX& theSecond, const D3DTLVERTEX& theThird, Setup* theSetup);
Steps MakeSteps(const Setup& theSetup, int theAttributes);
// A triangle in the span kernels' terms, with the kernel that draws it; false where none
// draws it exactly.
bool MakeSpanTriangle(const TargetView& theTarget, const DrawState& theState, const Setup& theSetup,
                      const Steps& theSteps, const SpanKernels& theKernels, SpanTriangle* theTriangle,
                      SpanFunc* theKernel);
bool IsColor(int theAttribute);
bool IsR5G6B5(const SurfaceFormat& theFormat);
// Starts theValue[theFirst..theEnd) at pixel (theColumn, theRow): each attribute's exact
// quotient there, stepping a row at a time.
void StartRowValues(const Setup& theSetup, const Steps& theSteps, const SpanTriangle& theTriangle,
                    int64_t theColumn, int64_t theRow, int theFirst, int theEnd, RowQuotient* theValue);
} // namespace platform::d3d::raster
