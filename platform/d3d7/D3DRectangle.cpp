#include "platform/d3d7/D3DTriangleSetup.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform::d3d
{
namespace
{
using namespace raster;

bool SameVertex(const Vertex& theFirst, const Vertex& theSecond)
{
    if (theFirst.mX != theSecond.mX || theFirst.mY != theSecond.mY)
        return false;
    for (int k = 0; k < ATTRIBUTES; ++k)
        if (theFirst.mAttribute[k] != theSecond.mAttribute[k])
            return false;
    return true;
}

int64_t Cross(const Vertex theVertex[3])
{
    return (theVertex[1].mX - theVertex[0].mX) * (theVertex[2].mY - theVertex[0].mY) -
           (theVertex[1].mY - theVertex[0].mY) * (theVertex[2].mX - theVertex[0].mX);
}

// The first column (or row) whose pixel centre lies at or past theEdge, in 1/16 pixel.
int64_t FirstCentre(int64_t theEdge)
{
    return theEdge >= 0 ? (theEdge + 15) / 16 : -((-theEdge) / 16);
}

// Texel row theRow of the triangle's texture at its columns, into theOut.
void GatherRow(const SpanTriangle& theTriangle, int32_t theRow, uint32_t theTexelBytes, int32_t theCount,
               uint32_t* theOut)
{
    const uint8_t* aRow =
        theTriangle.mTexels + static_cast<intptr_t>(theRow) * theTriangle.mTexelPitch * theTexelBytes;
    if (theTexelBytes == 4)
    {
        const uint32_t* aTexels = reinterpret_cast<const uint32_t*>(aRow);
        for (int32_t i = 0; i < theCount; ++i)
            theOut[i] = aTexels[theTriangle.mColumns[i]];
        return;
    }
    const uint16_t* aTexels = reinterpret_cast<const uint16_t*>(aRow);
    uint16_t* anOut = reinterpret_cast<uint16_t*>(theOut);
    for (int32_t i = 0; i < theCount; ++i)
        anOut[i] = aTexels[theTriangle.mColumns[i]];
}

// Mixed texel rows kept while the rows that read them are drawn.
class MixedRows
{
public:
    struct Slot
    {
        int32_t mRow = -1;
        std::vector<uint32_t> mLow;
        std::vector<uint32_t> mHigh;
    };

    void Start(int32_t theCount)
    {
        for (Slot& aSlot : mSlots)
        {
            aSlot.mRow = -1;
            aSlot.mLow.resize(static_cast<size_t>(theCount));
            aSlot.mHigh.resize(static_cast<size_t>(theCount));
        }
    }

    // theRow mixed, made unless kept; theOther is a row the caller still needs.
    const Slot* Find(const SpanTriangle& theTriangle, int32_t theRow, int32_t theOther, MixRowFunc theMix)
    {
        for (const Slot& aSlot : mSlots)
            if (aSlot.mRow == theRow)
                return &aSlot;
        Slot& aFree = mSlots[0].mRow != theOther ? mSlots[0] : mSlots[1];
        theMix(theTriangle, theRow, static_cast<int32_t>(aFree.mLow.size()), aFree.mLow.data(),
               aFree.mHigh.data());
        aFree.mRow = theRow;
        return &aFree;
    }

private:
    Slot mSlots[2];
};

// The rectangle's rows through theKernel, one span a row. Every interpolant is the first
// triangle's own exact quotient, stepped a row at a time from the top-left pixel.
void ScanRectangle(const TargetView& theTarget, const DrawState& theState, const Setup& theSetup,
                   const Steps& theSteps, SpanTriangle& theTriangle, SpanFunc theKernel, MixRowFunc theMix,
                   int64_t theLeft, int64_t theTop, int64_t theRight, int64_t theBottom)
{
    const uint32_t aBytes = theTarget.mFormat.BytesPerPixel();
    const int aFirst = theTriangle.mFlatDiffuse ? COLOR_ATTRIBUTES : 0;
    const int anEnd = std::min(theSteps.mAttributes, ATTRIBUTES);
    RowQuotient aValue[ATTRIBUTES];
    StartRowValues(theSetup, theSteps, theTriangle, theLeft, theTop, aFirst, anEnd, aValue);
    const int32_t aCount = static_cast<int32_t>(theRight - theLeft + 1);
    // Where u follows the column alone and v the row alone, each column's texel columns
    // (addressed) and, filtered, the right one's weight are worked out once for all rows.
    thread_local std::vector<int32_t> tColumns[3];
    const bool isLinear = theState.mTexture.mLinear;
    const bool isColumnar = theState.mTexture.mPixels != nullptr && (isLinear || !theTriangle.mUnitRun) &&
                            aValue[SPAN_U].mStepValue == 0 && aValue[SPAN_U].mStepRest == 0 &&
                            theTriangle.mStepValue[SPAN_V] == 0 && theTriangle.mStepRest[SPAN_V] == 0;
    if (isColumnar)
    {
        for (std::vector<int32_t>& aTable : tColumns)
            aTable.resize(static_cast<size_t>(aCount));
        RowQuotient aU = aValue[SPAN_U];
        aU.mStepValue = theTriangle.mStepValue[SPAN_U];
        aU.mStepRest = theTriangle.mStepRest[SPAN_U];
        auto anAddress = [&](int64_t theTexel)
        { return AddressTexel(theTexel, theTriangle.mTexelWidth, theState.mTexture.mAddressU); };
        for (int32_t i = 0; i < aCount; ++i)
        {
            // Filtered samples at u - 0.5.
            const int64_t aSample = isLinear ? aU.mValue - 0x8000 : aU.mValue;
            tColumns[0][i] = anAddress(aSample >> 16);
            tColumns[1][i] = anAddress((aSample >> 16) + 1);
            tColumns[2][i] = static_cast<int32_t>((aSample >> 8) & 0xFF);
            aU.Advance();
        }
        theTriangle.mColumns = tColumns[0].data();
        if (isLinear)
        {
            theTriangle.mRightColumns = tColumns[1].data();
            theTriangle.mColumnWeights = tColumns[2].data();
        }
    }
    // Stretched downwards, several rows read one texel row: point sampled, its texels at the
    // columns are read once into a row of their own, which the kernel reads in order;
    // filtered, its columns are mixed once for every row that mixes it.
    thread_local std::vector<uint32_t> tRowTexels;
    thread_local MixedRows tMixedRows;
    const bool isShared = isColumnar && std::llabs(aValue[SPAN_V].mStepValue) < 0x10000;
    const bool isGathered = isShared && !isLinear;
    const bool isMixed = isShared && isLinear && theMix != nullptr;
    const uint32_t aTexelBytes = theState.mTexture.mFormat.BytesPerPixel();
    int32_t aGatheredRow = -1;
    if (isGathered)
        tRowTexels.resize((static_cast<size_t>(aCount) * aTexelBytes + 3) / 4);
    if (isMixed)
        tMixedRows.Start(aCount);
    // A texel row addressed as the kernels address it (wrapping only power-of-two sizes).
    auto aTexelRow = [&](int32_t theRow)
    { return AddressTexel(theRow, theTriangle.mTexelHeight, theState.mTexture.mAddressV); };
    uint8_t* aRow = theTarget.mPixels + static_cast<intptr_t>(theTop) * theTarget.mPitch + theLeft * aBytes;
    for (int64_t y = theTop; y <= theBottom; ++y, aRow += theTarget.mPitch)
    {
        SpanStart aStart = {};
        for (int k = aFirst; k < anEnd; ++k)
        {
            aStart.mValue[k] = static_cast<int32_t>(aValue[k].mValue);
            aStart.mRest[k] = static_cast<int32_t>(aValue[k].mRest);
            aValue[k].Advance();
        }
        if (isGathered)
        {
            const int32_t aRowNow = aTexelRow(aStart.mValue[SPAN_V] >> 16);
            if (aRowNow != aGatheredRow)
            {
                GatherRow(theTriangle, aRowNow, aTexelBytes, aCount, tRowTexels.data());
                aGatheredRow = aRowNow;
            }
            theTriangle.mRowTexels = reinterpret_cast<const uint8_t*>(tRowTexels.data());
        }
        if (isMixed)
        {
            // The two rows about v - 0.5, as the kernel addresses them.
            const int32_t aV = (aStart.mValue[SPAN_V] - 0x8000) >> 16;
            const int32_t aTexelRows[2] = {aTexelRow(aV), aTexelRow(aV + 1)};
            const MixedRows::Slot* aSlots[2];
            aSlots[0] = tMixedRows.Find(theTriangle, aTexelRows[0], aTexelRows[1], theMix);
            aSlots[1] = tMixedRows.Find(theTriangle, aTexelRows[1], aTexelRows[0], theMix);
            for (int r = 0; r < 2; ++r)
            {
                theTriangle.mMixedRows[r][0] = aSlots[r]->mLow.data();
                theTriangle.mMixedRows[r][1] = aSlots[r]->mHigh.data();
            }
        }
        theKernel(aRow, aCount, aStart, theTriangle);
    }
    theTriangle.mRowTexels = nullptr;
    theTriangle.mMixedRows[0][0] = theTriangle.mMixedRows[0][1] = nullptr;
    theTriangle.mMixedRows[1][0] = theTriangle.mMixedRows[1][1] = nullptr;
}
} // namespace

bool DrawRectangle(const TargetView& theTarget, const DrawState& theState,
                   const D3DTLVERTEX* const theFirst[3], const D3DTLVERTEX* const theSecond[3])
{
    Vertex aFirst[3];
    Vertex aSecond[3];
    for (int i = 0; i < 3; ++i)
        if (!Snap(*theFirst[i], theState.mTexture, &aFirst[i]) ||
            !Snap(*theSecond[i], theState.mTexture, &aSecond[i]))
            return false;
    // The triangles share two corners, the diagonal; the other two lie opposite each other.
    int aShared = 0;
    bool isSharedFirst[3] = {false, false, false};
    bool isSharedSecond[3] = {false, false, false};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!isSharedSecond[j] && SameVertex(aFirst[i], aSecond[j]))
            {
                isSharedFirst[i] = isSharedSecond[j] = true;
                ++aShared;
                break;
            }
    if (aShared != 2)
        return false;
    const Vertex* aCorner = nullptr;
    const Vertex* anOpposite = nullptr;
    const Vertex* aDiagonal[2] = {nullptr, nullptr};
    for (int i = 0, d = 0; i < 3; ++i)
    {
        if (isSharedFirst[i])
            aDiagonal[d++] = &aFirst[i];
        else
            aCorner = &aFirst[i];
        if (!isSharedSecond[i])
            anOpposite = &aSecond[i];
    }
    // An axis-aligned rectangle with the diagonal's ends at two opposite corners.
    const Vertex& aStart = *aDiagonal[0];
    const Vertex& anEnd = *aDiagonal[1];
    if (aStart.mX == anEnd.mX || aStart.mY == anEnd.mY)
        return false;
    const bool isCornerBelowStart = aCorner->mX == aStart.mX && aCorner->mY == anEnd.mY;
    const bool isCornerBesideStart = aCorner->mX == anEnd.mX && aCorner->mY == aStart.mY;
    if (!isCornerBelowStart && !isCornerBesideStart)
        return false;
    if (anOpposite->mX != aStart.mX + anEnd.mX - aCorner->mX ||
        anOpposite->mY != aStart.mY + anEnd.mY - aCorner->mY)
        return false;
    // One affine function of the position for every interpolant: the second triangle's
    // values, exact quotients of the same rational numbers, are the first one's.
    for (int k = 0; k < ATTRIBUTES; ++k)
        if (anOpposite->mAttribute[k] != aStart.mAttribute[k] + anEnd.mAttribute[k] - aCorner->mAttribute[k])
            return false;
    // Both wound alike, so that culling keeps both or neither.
    if ((Cross(aFirst) > 0) != (Cross(aSecond) > 0))
        return false;

    Setup aSetup;
    if (!MakeSetup(theTarget, theState, *theFirst[0], *theFirst[1], *theFirst[2], &aSetup))
        return false;
    const Steps aSteps =
        MakeSteps(aSetup, theState.mTexture.mPixels != nullptr ? ATTRIBUTES : COLOR_ATTRIBUTES);
    SpanTriangle aTriangle;
    SpanFunc aKernel = nullptr;
    const SpanKernels& aKernels = ActiveSpanKernels();
    if (!MakeSpanTriangle(theTarget, theState, aSetup, aSteps, aKernels, &aTriangle, &aKernel))
        return false;
    // The kernels' lanes hold the values at the fourth corner as well.
    constexpr int64_t LIMIT = int64_t(1) << 30;
    for (int k = 0; k < aSteps.mAttributes; ++k)
        if (std::llabs(anOpposite->mAttribute[k]) >= LIMIT)
            return false;
    // The top-left rule: the left and top edges are in, the right and bottom ones out, and
    // the diagonal gives each of its pixels to one triangle.
    const int64_t aLeft = std::max<int64_t>(FirstCentre(std::min(aStart.mX, anEnd.mX)), theTarget.mClip.left);
    const int64_t aRight =
        std::min<int64_t>(FirstCentre(std::max(aStart.mX, anEnd.mX)) - 1, theTarget.mClip.right - 1);
    const int64_t aTop = std::max<int64_t>(FirstCentre(std::min(aStart.mY, anEnd.mY)), theTarget.mClip.top);
    const int64_t aBottom =
        std::min<int64_t>(FirstCentre(std::max(aStart.mY, anEnd.mY)) - 1, theTarget.mClip.bottom - 1);
    if (aLeft <= aRight && aTop <= aBottom)
    {
        const int aTexture = IsR5G6B5(theState.mTexture.mFormat) ? SPAN_TEXTURE_R5G6B5 : SPAN_TEXTURE_32;
        ScanRectangle(theTarget, theState, aSetup, aSteps, aTriangle, aKernel, aKernels.mMixRow[aTexture],
                      aLeft, aTop, aRight, aBottom);
    }
    return true;
}
} // namespace platform::d3d
