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

#include "ovraappframework/swtri/SWTriRowWalk.inl"
} // namespace swtri

template <class PIXEL, class STEP>
void SWTri_Frame(const SWTriScanVertex* theVertices, void* theDest, int32_t thePitch,
                 const SWTriTextureInfo* theTexture, const int32_t* theGlobalDiffuse)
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
        return;
    const int32_t aMidRow = CeilRow(aMid->y);

    const int64_t aLongRecip = RECIPROCAL_ONE / Diff(aBottom->y, aTop->y);
    const int32_t aLongSlope = MulShift(Diff(aBottom->x, aTop->x), aLongRecip, 32);
    const int32_t aMidDY = Diff(aMid->y, aTop->y);
    const int32_t aLongXAtMid = Add(aTop->x, MulShift(aMidDY, aLongSlope, 16));
    if (aMid->x == aLongXAtMid)
        return;

    STEP aStep(theTexture, theGlobalDiffuse);
    Values aTopValues{}, aMidValues{}, aBottomValues{};
    if constexpr (N > 0)
    {
        aStep.Load(*aTop, aTopValues.data());
        aStep.Load(*aMid, aMidValues.data());
        aStep.Load(*aBottom, aBottomValues.data());
    }

    const int32_t aPrestep = Diff(static_cast<int32_t>(static_cast<uint32_t>(aFirstRow) << 16), aTop->y);
    SWTriRows aRows{};
    aRows.mLongX = Add(aTop->x, MulShift(aLongSlope, aPrestep, 16));
    aRows.mLongSlope = aLongSlope;

    if constexpr (N > 0)
    {
        const int64_t aWidthRecip = RECIPROCAL_ONE / Diff(aMid->x, aLongXAtMid);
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

    // Kept apart from the pixels, which the per-pixel step stores to.
    Values aGradients{};
    std::copy_n(aRows.mGradients, N, aGradients.begin());

    auto aDrawRows = [&](int32_t theRows, int32_t theShortX, int32_t theShortSlope)
    {
        // A step may draw whole triangles at once.
        if constexpr (requires { aStep.Rows(aRows, theRows, theShortX, theShortSlope); })
        {
            if (aStep.Rows(aRows, theRows, theShortX, theShortSlope))
                return;
        }
        WalkRows<PIXEL, N>(
            aRows, theRows, theShortX, theShortSlope,
            [&](PIXEL* thePixel, int32_t theCount, uint32_t* theValues)
            {
                // A step may draw the span's first pixels at once, advancing the values.
                if constexpr (requires { aStep.Span(thePixel, theValues, aGradients.data(), theCount); })
                {
                    const int32_t aDone = aStep.Span(thePixel, theValues, aGradients.data(), theCount);
                    thePixel += aDone;
                    theCount -= aDone;
                }
                for (; theCount > 0; --theCount)
                {
                    aStep(thePixel, theValues);
                    ++thePixel;
                    for (int i = 0; i < N; ++i)
                        theValues[i] += aGradients[i];
                }
            });
    };

    const int32_t anUpperRows = aMidRow - aFirstRow;
    if (anUpperRows != 0)
    {
        const int32_t aSlope = MulShift(Diff(aMid->x, aTop->x), RECIPROCAL_ONE / aMidDY, 32);
        aDrawRows(anUpperRows, Add(aTop->x, MulShift(aSlope, aPrestep, 16)), aSlope);
    }

    const int32_t aLowerRows = anEndRow - aMidRow;
    if (aLowerRows == 0)
        return;
    const int32_t aSlope =
        MulShift(Diff(aBottom->x, aMid->x), RECIPROCAL_ONE / Diff(aBottom->y, aMid->y), 32);
    const int32_t aMidPrestep = Diff(static_cast<int32_t>(static_cast<uint32_t>(aMidRow) << 16), aMid->y);
    aDrawRows(aLowerRows, Add(aMid->x, MulShift(aSlope, aMidPrestep, 16)), aSlope);
}
