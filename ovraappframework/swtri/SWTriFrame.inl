// The scan-conversion frame shared by every filler: sorts the three vertices by y,
// walks rows and spans by the top-left rule in 16.16 fixed point and carries the
// pixel step's interpolants to each covered pixel.
//
// PIXEL is the target's pixel word (uint32_t or uint16_t). STEP is the pixel-step
// policy: INTERPOLANTS, a constructor from the texture record and the global colour,
// Load(vertex, values) giving one vertex's interpolants (a step that tints the vertex
// colours does it there, on the frame's own copies), and operator()(pixel, values);
// optionally Rows(rows, count, short x, short slope), drawing whole parts of the
// triangle where it can, and Span(pixel, values, gradients, count), drawing the first
// pixels of a span.
#pragma once

#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/swtri/SWTriSpans.h"

#include <algorithm>
#include <array>
#include <utility>

namespace swtri
{
constexpr int64_t RECIPROCAL_ONE = int64_t(1) << 48;

constexpr int32_t Diff(int32_t theA, int32_t theB)
{
    return static_cast<int32_t>(static_cast<uint32_t>(theA) - static_cast<uint32_t>(theB));
}

constexpr int32_t Add(int32_t theA, int32_t theB)
{
    return static_cast<int32_t>(static_cast<uint32_t>(theA) + static_cast<uint32_t>(theB));
}

// The low 32 bits of (theA x theB) >> theShift with sign; the product wraps instead
// of overflowing (an edge beyond the slope limit).
constexpr int32_t MulShift(int64_t theA, int64_t theB, int theShift)
{
    int64_t aProduct = static_cast<int64_t>(static_cast<uint64_t>(theA) * static_cast<uint64_t>(theB));
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(aProduct >> theShift)));
}

// Ceiling of a 16.16 value as a whole row number.
constexpr int32_t CeilRow(int32_t theValue)
{
    return Add(theValue, 0xFFFF) >> 16;
}

// Ceiling of a 16.16 value kept as a 16.16 value.
constexpr int32_t CeilFixed(int32_t theValue)
{
    return static_cast<int32_t>((static_cast<uint32_t>(theValue) + 0xFFFFu) & 0xFFFF0000u);
}

constexpr int32_t Min3(int32_t theA, int32_t theB, int32_t theC)
{
    return std::min(theA, std::min(theB, theC));
}

constexpr int32_t Max3(int32_t theA, int32_t theB, int32_t theC)
{
    return std::max(theA, std::max(theB, theC));
}

// RECIPROCAL_ONE / theLength as the 64-bit division gives it (toward zero), by a cheaper
// division in double. The true quotient 2^48 / d lies at least 1 / |d| from any other whole
// number, and the double one within half its step, 2^-4 / |d|, of it: truncated, both agree.
inline int64_t Reciprocal(int32_t theLength)
{
    return static_cast<int64_t>(static_cast<double>(RECIPROCAL_ONE) / theLength);
}

#include "ovraappframework/swtri/SWTriRowWalk.inl"
} // namespace swtri

// A triangle's walk as the frame sets it up: the rows of its part above the middle
// vertex and of the part below, each with its short edge's x at the first row and slope.
struct SWTriWalk
{
    SWTriRows mRows;
    int32_t mUpperRows;
    int32_t mUpperShortX;
    int32_t mUpperSlope;
    int32_t mLowerRows;
    int32_t mLowerShortX;
    int32_t mLowerSlope;
};

// 2^48 over a 16.16 length, as each set-up divides it.
struct SWTriDivide
{
    int64_t operator()(int32_t theLength) const { return swtri::Reciprocal(theLength); }
};

// The same quotients, each length divided once: a quad's two triangles share their height
// and, mostly, their width.
class SWTriDivideOnce
{
public:
    int64_t operator()(int32_t theLength)
    {
        for (int i = 0; i < mCount; ++i)
            if (mLengths[i] == theLength)
                return mQuotients[i];
        const int64_t aQuotient = swtri::Reciprocal(theLength);
        if (mCount < SIZE)
        {
            mLengths[mCount] = theLength;
            mQuotients[mCount++] = aQuotient;
        }
        return aQuotient;
    }

private:
    static constexpr int SIZE = 3;
    int32_t mLengths[SIZE];
    int64_t mQuotients[SIZE];
    int mCount = 0;
};

// Sets up theWalk for the triangle, as the frame draws it, theDivide giving 2^48 over a
// length; false when it covers no pixel.
template <class PIXEL, class STEP, class DIVIDE = SWTriDivide>
bool SWTri_SetUpWalk(const SWTriScanVertex* theVertices, void* theDest, int32_t thePitch, const STEP& theStep,
                     SWTriWalk& theWalk, DIVIDE&& theDivide = DIVIDE())
{
    using namespace swtri;
    constexpr int N = STEP::INTERPOLANTS;
    typedef std::array<uint32_t, N> Values;

    const uint32_t aPixelsPerRow = static_cast<uint32_t>(thePitch) / sizeof(PIXEL);

    const SWTriScanVertex* aTop = &theVertices[0];
    const SWTriScanVertex* aMid = &theVertices[1];
    const SWTriScanVertex* aBottom = &theVertices[2];
    if (aTop->y > aMid->y)
        std::swap(aTop, aMid);
    if (aMid->y > aBottom->y)
        std::swap(aMid, aBottom);
    if (aTop->y > aMid->y)
        std::swap(aTop, aMid);

    const int32_t aFirstRow = CeilRow(aTop->y);
    const int32_t anEndRow = CeilRow(aBottom->y);
    if (aFirstRow == anEndRow)
        return false;
    const int32_t aMidRow = CeilRow(aMid->y);

    const int64_t aLongRecip = theDivide(Diff(aBottom->y, aTop->y));
    const int32_t aLongSlope = MulShift(Diff(aBottom->x, aTop->x), aLongRecip, 32);
    const int32_t aMidDY = Diff(aMid->y, aTop->y);
    const int32_t aLongXAtMid = Add(aTop->x, MulShift(aMidDY, aLongSlope, 16));
    if (aMid->x == aLongXAtMid)
        return false;

    Values aTopValues{}, aMidValues{}, aBottomValues{};
    if constexpr (N > 0)
    {
        theStep.Load(*aTop, aTopValues.data());
        theStep.Load(*aMid, aMidValues.data());
        theStep.Load(*aBottom, aBottomValues.data());
    }

    const int32_t aPrestep = Diff(static_cast<int32_t>(static_cast<uint32_t>(aFirstRow) << 16), aTop->y);
    // Filled field by field: the interpolant words past N are never read, and clearing the
    // whole record costs more than a small triangle's other set-up.
    SWTriRows& aRows = theWalk.mRows;
    aRows.mLongX = Add(aTop->x, MulShift(aLongSlope, aPrestep, 16));
    aRows.mLongSlope = aLongSlope;

    if constexpr (N > 0)
    {
        const int64_t aWidthRecip = theDivide(Diff(aMid->x, aLongXAtMid));
        for (int i = 0; i < N; ++i)
        {
            const int32_t aTopValue = static_cast<int32_t>(aTopValues[i]);
            const int32_t aLongStep =
                MulShift(Diff(static_cast<int32_t>(aBottomValues[i]), aTopValue), aLongRecip, 32);
            aRows.mLongSteps[i] = static_cast<uint32_t>(aLongStep);
            aRows.mLongValues[i] = static_cast<uint32_t>(Add(aTopValue, MulShift(aLongStep, aPrestep, 16)));
            const int64_t aLongAtMid =
                static_cast<int64_t>(aTopValue) + ((static_cast<int64_t>(aMidDY) * aLongStep) >> 16);
            const int64_t aWidthDiff = static_cast<int64_t>(static_cast<int32_t>(aMidValues[i])) - aLongAtMid;
            aRows.mGradients[i] = static_cast<uint32_t>(MulShift(aWidthDiff, aWidthRecip, 32));
        }
    }

    // Spans stay within the triangle's own columns, so even an edge beyond the slope
    // limit cannot write outside them; ordinary spans already lie there.
    aRows.mColumnLow = std::max<int32_t>(0, SWTri_FixedFloor(Min3(aTop->x, aMid->x, aBottom->x)));
    aRows.mColumnHigh = CeilFixed(Max3(aTop->x, aMid->x, aBottom->x));

    aRows.mPixelsPerRow = aPixelsPerRow;
    aRows.mRow =
        static_cast<PIXEL*>(theDest) + static_cast<int32_t>(static_cast<uint32_t>(aFirstRow) * aPixelsPerRow);
    aRows.mLongOnLeft = aLongXAtMid < aMid->x;

    // The slopes' divisions only for parts that have rows, whose heights are not 0.
    theWalk.mUpperRows = aMidRow - aFirstRow;
    theWalk.mUpperShortX = 0;
    theWalk.mUpperSlope = 0;
    if (theWalk.mUpperRows != 0)
    {
        theWalk.mUpperSlope = MulShift(Diff(aMid->x, aTop->x), theDivide(aMidDY), 32);
        theWalk.mUpperShortX = Add(aTop->x, MulShift(theWalk.mUpperSlope, aPrestep, 16));
    }
    theWalk.mLowerRows = anEndRow - aMidRow;
    theWalk.mLowerShortX = 0;
    theWalk.mLowerSlope = 0;
    if (theWalk.mLowerRows != 0)
    {
        theWalk.mLowerSlope = MulShift(Diff(aBottom->x, aMid->x), theDivide(Diff(aBottom->y, aMid->y)), 32);
        const int32_t aMidPrestep = Diff(static_cast<int32_t>(static_cast<uint32_t>(aMidRow) << 16), aMid->y);
        theWalk.mLowerShortX = Add(aMid->x, MulShift(theWalk.mLowerSlope, aMidPrestep, 16));
    }
    return true;
}

// The spans of a walk's rows through the step: its span kernel for a span's first pixels
// where it has one, the per-pixel step for the rest.
template <class PIXEL, class STEP> struct SWTriStepSpans
{
    const STEP& mStep;
    const uint32_t* mGradients;

    void operator()(PIXEL* thePixel, int32_t theCount, uint32_t* theValues) const
    {
        constexpr int N = STEP::INTERPOLANTS;
        // A step may draw the span's first pixels at once, advancing the values.
        if constexpr (requires { mStep.Span(thePixel, theValues, mGradients, theCount); })
        {
            const int32_t aDone = mStep.Span(thePixel, theValues, mGradients, theCount);
            thePixel += aDone;
            theCount -= aDone;
        }
        for (; theCount > 0; --theCount)
        {
            mStep(thePixel, theValues);
            ++thePixel;
            for (int i = 0; i < N; ++i)
                theValues[i] += mGradients[i];
        }
    }
};

template <class PIXEL, class STEP>
void SWTri_Frame(const SWTriScanVertex* theVertices, void* theDest, int32_t thePitch,
                 const SWTriTextureInfo* theTexture, const int32_t* theGlobalDiffuse)
{
    using namespace swtri;
    constexpr int N = STEP::INTERPOLANTS;

    STEP aStep(theTexture, theGlobalDiffuse);
    SWTriWalk aWalk;
    if (!SWTri_SetUpWalk<PIXEL>(theVertices, theDest, thePitch, aStep, aWalk))
        return;
    SWTriRows& aRows = aWalk.mRows;

    // Kept apart from the pixels, which the per-pixel step stores to.
    std::array<uint32_t, N> aGradients{};
    std::copy_n(aRows.mGradients, N, aGradients.begin());

    auto aDrawRows = [&](int32_t theRows, int32_t theShortX, int32_t theShortSlope)
    {
        // A step may draw whole triangles at once.
        if constexpr (requires { aStep.Rows(aRows, theRows, theShortX, theShortSlope); })
        {
            if (aStep.Rows(aRows, theRows, theShortX, theShortSlope))
                return;
        }
        WalkRows<PIXEL, N>(aRows, theRows, theShortX, theShortSlope,
                           SWTriStepSpans<PIXEL, STEP>{aStep, aGradients.data()});
    };

    if (aWalk.mUpperRows != 0)
        aDrawRows(aWalk.mUpperRows, aWalk.mUpperShortX, aWalk.mUpperSlope);
    if (aWalk.mLowerRows != 0)
        aDrawRows(aWalk.mLowerRows, aWalk.mLowerShortX, aWalk.mLowerSlope);
}

// An axis-aligned quad, its corners top-left, top-right, bottom-left and bottom-right in
// 16.16, drawn pixel for pixel as its strip's two triangles (0, 1, 2) and (1, 3, 2) are,
// with the set-up of both once and a row's two spans as one where they join. Returns
// false, having drawn nothing, for any other quad, one whose triangles the frame would
// not set up so, and one whose rows share memory with the texels.
template <class PIXEL, class STEP>
bool SWTri_Quad(const SWTriScanVertex* theCorners, void* theDest, int32_t thePitch,
                const SWTriTextureInfo* theTexture, const int32_t* theGlobalDiffuse)
{
    using namespace swtri;
    constexpr int N = STEP::INTERPOLANTS;
    const SWTriScanVertex& aTopLeft = theCorners[0];
    const SWTriScanVertex& aTopRight = theCorners[1];
    const SWTriScanVertex& aBottomLeft = theCorners[2];
    const SWTriScanVertex& aBottomRight = theCorners[3];
    if (aTopLeft.x != aBottomLeft.x || aTopRight.x != aBottomRight.x || aTopLeft.y != aTopRight.y ||
        aBottomLeft.y != aBottomRight.y || aTopLeft.x >= aTopRight.x || aTopLeft.y >= aBottomLeft.y)
        return false;

    const STEP aStep(theTexture, theGlobalDiffuse);
    const SWTriScanVertex aFirst[3] = {aTopLeft, aTopRight, aBottomLeft};
    const SWTriScanVertex aSecond[3] = {aTopRight, aBottomRight, aBottomLeft};
    SWTriWalk aLeft, aRight;
    SWTriDivideOnce aDivide;
    if (!SWTri_SetUpWalk<PIXEL>(aFirst, theDest, thePitch, aStep, aLeft, aDivide) ||
        !SWTri_SetUpWalk<PIXEL>(aSecond, theDest, thePitch, aStep, aRight, aDivide))
        return false;
    // The first triangle lies wholly below its middle vertex and the second wholly above
    // its own, over the same rows, both with their long edges on the left.
    const int32_t aCount = aLeft.mLowerRows;
    if (aLeft.mUpperRows != 0 || aRight.mLowerRows != 0 || aRight.mUpperRows != aCount ||
        !aLeft.mRows.mLongOnLeft || !aRight.mRows.mLongOnLeft)
        return false;
    SWTriRows& aLeftRows = aLeft.mRows;
    SWTriRows& aRightRows = aRight.mRows;
    // Texels under the pixels are read after the pixels before them are written, which
    // the rows walked together would not keep.
    if (aStep.RowsOverlapTexels(aLeftRows, aCount, std::max(aLeftRows.mColumnHigh, aRightRows.mColumnHigh),
                                sizeof(PIXEL)))
        return false;

    std::array<uint32_t, N> aLeftGradients{}, aRightGradients{};
    std::copy_n(aLeftRows.mGradients, N, aLeftGradients.begin());
    std::copy_n(aRightRows.mGradients, N, aRightGradients.begin());
    const bool aSame = aLeftGradients == aRightGradients;

    if constexpr (requires {
                      aStep.Quad(aLeftRows, aRightRows, aSame, aCount, aLeft.mLowerShortX, aLeft.mLowerSlope,
                                 aRight.mUpperShortX, aRight.mUpperSlope);
                  })
    {
        if (aStep.Quad(aLeftRows, aRightRows, aSame, aCount, aLeft.mLowerShortX, aLeft.mLowerSlope,
                       aRight.mUpperShortX, aRight.mUpperSlope))
            return true;
    }
    const SWTriStepSpans<PIXEL, STEP> aLeftSpans{aStep, aLeftGradients.data()};
    const SWTriStepSpans<PIXEL, STEP> aRightSpans{aStep, aRightGradients.data()};
    WalkQuadRows<PIXEL, N>(aLeftRows, aRightRows, aSame, aCount, aLeft.mLowerShortX, aLeft.mLowerSlope,
                           aRight.mUpperShortX, aRight.mUpperSlope,
                           [&](PIXEL* thePixels, int32_t theSpan, uint32_t* theValues, bool theRight)
                           { (theRight ? aRightSpans : aLeftSpans)(thePixels, theSpan, theValues); });
    return true;
}
