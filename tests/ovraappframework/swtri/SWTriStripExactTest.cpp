// The strip entry's per-triangle work (clipping, conversion, dispatch) against a plain
// reference of it kept here: the clip done as four full passes, every vertex converted
// on its own and each triangle dispatched through the table by its flags. Both draw
// through the real fillers onto equal targets, which must come out equal to the byte.
#include "ovraappframework/swtri/SWTriStrip.inl"

#include "SWTriTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace swtritest;
using Ovra::Color;
using Ovra::TexturedVertex;

namespace
{
// The four passes, each over the whole list, with crossings from a pool of its own.
class ReferenceClipper
{
public:
    // Runs the left, right, top and bottom passes in that order, alternating between a local
    // buffer and theClipped so the bottom pass leaves its result in theClipped. A middle pass that
    // leaves fewer than three vertices returns 0, but the bottom pass's count is returned as it
    // is, so callers must check for a count below three themselves.
    int32_t Clip(const TexturedVertex** theClipped, const TexturedVertex* const* theTriangle,
                 const SWTriClipBounds& theBounds)
    {
        // Crossings from the previous call are overwritten, so pointers into the pool from an
        // earlier Clip stop holding their old values once Clip is called again.
        mPoolCount = 0;
        // Pass walks each list up to its null entry, so the input triangle carries one too.
        const TexturedVertex* aList[4] = {theTriangle[0], theTriangle[1], theTriangle[2], nullptr};
        const TexturedVertex* aBuffer[64];
        if (Pass(
                aList, aBuffer, [&](const TexturedVertex* theV) { return theV->x < theBounds.mLeft; },
                theBounds.mLeft, true) < 3)
            return 0;
        if (Pass(
                aBuffer, theClipped, [&](const TexturedVertex* theV) { return theV->x > theBounds.mRight; },
                theBounds.mRight, true) < 3)
            return 0;
        if (Pass(
                theClipped, aBuffer, [&](const TexturedVertex* theV) { return theV->y < theBounds.mTop; },
                theBounds.mTop, false) < 3)
            return 0;
        return Pass(
            aBuffer, theClipped, [&](const TexturedVertex* theV) { return theV->y > theBounds.mBottom; },
            theBounds.mBottom, false);
    }

private:
    TexturedVertex mPool[64];
    int32_t mPoolCount = 0;

    // Keeps each inside vertex and inserts a crossing on every edge whose two ends lie on
    // different sides. For example, with A left of the bound and B and C inside, the list A, B, C
    // becomes crossing(A,B), B, C, crossing(C,A), which is four vertices.
    template <class IS_OUTSIDE>
    int32_t Pass(const TexturedVertex* const* theIn, const TexturedVertex** theOut, IS_OUTSIDE theIsOutside,
                 float theBound, bool theAtX)
    {
        int32_t aCount = 0;
        for (int32_t i = 0; theIn[i] != nullptr; ++i)
        {
            const TexturedVertex* aCurrent = theIn[i];
            // Pairing the last vertex with the first closes the polygon.
            const TexturedVertex* aNext = theIn[i + 1] != nullptr ? theIn[i + 1] : theIn[0];
            // The outside tests are strict comparisons, so a vertex exactly on a bound counts as
            // inside, and so does one with a NaN coordinate.
            const bool aCurrentOut = theIsOutside(aCurrent);
            if (!aCurrentOut)
                theOut[aCount++] = aCurrent;
            if (aCurrentOut != theIsOutside(aNext))
            {
                TexturedVertex* aNew = &mPool[mPoolCount++];
                // The interpolation gets its arguments inside first whichever end the walk reaches
                // first.
                const TexturedVertex* anInside = aCurrentOut ? aNext : aCurrent;
                const TexturedVertex* anOutside = aCurrentOut ? aCurrent : aNext;
                if (theAtX)
                    SWTri_InterpolateAtX(aNew, anInside, anOutside, theBound);
                else
                    SWTri_InterpolateAtY(aNew, anInside, anOutside, theBound);
                theOut[aCount++] = aNew;
            }
        }
        // This terminator is what the next pass stops at; the clipping test checks that the real
        // clipper leaves one too.
        theOut[aCount] = nullptr;
        return aCount;
    }
};

// Walks the strip's triangles one at a time, skipping non-finite ones. It clips each triangle,
// converts every clipped vertex and fans the resulting polygon into triangles drawn through
// SWTri_DrawTriangle.
void ReferenceStrip(const TexturedVertex* theVertices, int32_t theNumVertices, TestTexture* theTexture,
                    const Color& theColor, const Ovra::TRectangle<int>& theClipRect, void* theDestBits,
                    int32_t thePitch, int32_t thePixelFormat, bool theLinearFilter, bool theVertexColors)
{
    const SWTriClipBounds aBounds =
        SWTri_MakeClipBounds(theClipRect.mX, theClipRect.mY, theClipRect.mWidth, theClipRect.mHeight);
    const int32_t aGlobal[4] = {theColor.mAlpha, theColor.mRed, theColor.mGreen, theColor.mBlue};
    // The global colour is only switched on when it differs from white.
    const bool aGlobalColor = theColor != Color::White;
    const bool aTextured = theTexture != nullptr;
    // The texture-alpha path is taken when the texture has alpha or transparency, or when linear
    // filtering is asked for.
    const bool aTextureAlpha =
        aTextured && (theTexture->mHasAlpha || theTexture->mHasTrans || theLinearFilter);
    const int32_t aTexWidth = aTextured ? theTexture->mWidth : 0;
    const int32_t aTexHeight = aTextured ? theTexture->mHeight : 0;
    ReferenceClipper aClipper;
    // n vertices give n - 2 triangles, and none when n is below three.
    for (int32_t i = 0; i + 3 <= theNumVertices; ++i)
    {
        // On odd triangles the second and third vertices are swapped to keep the winding. For i =
        // 1 the triangle is vertices 1, 3, 2.
        const int32_t anOdd = i & 1;
        const TexturedVertex* aTriangle[4] = {&theVertices[i], &theVertices[i + 1 + anOdd],
                                              &theVertices[i + 2 - anOdd], nullptr};
        if (!SWTri_IsFiniteTriangle(aTriangle))
            continue;
        const TexturedVertex* aClipped[64];
        const int32_t aCount = aClipper.Clip(aClipped, aTriangle, aBounds);
        if (aCount < 3)
            continue;
        // The texture info is filled once per triangle that survives clipping, so GetBits is
        // called once for each, the count RunCases checks. Untextured triangles get a zeroed info.
        SWTriTextureInfo anInfo{};
        if (aTextured)
            SWTri_FillTextureInfo(&anInfo, theTexture->GetBits(), aTexWidth, aTexHeight);
        std::vector<SWTriScanVertex> aConverted(aCount);
        for (int32_t k = 0; k < aCount; ++k)
            SWTri_ConvertVertex(*aClipped[k], &aConverted[k], aTextured, aTexWidth, aTexHeight,
                                theVertexColors);
        // Fans from vertex 0, so a polygon of k vertices gives k - 2 triangles. Four vertices give
        // (0,1,2) and (0,2,3).
        for (int32_t j = 1; j + 1 < aCount; ++j)
        {
            const SWTriScanVertex aFan[3] = {aConverted[0], aConverted[j], aConverted[j + 1]};
            SWTri_DrawTriangle(aTextured, aTextureAlpha, theVertexColors, aGlobalColor, aFan, theDestBits,
                               thePitch, &anInfo, aGlobal, thePixelFormat, theLinearFilter);
        }
    }
}

// Positions that matter to the fill rule: whole pixels, pixel centres, just either side
// of them, and any fraction.
float RandomCoordinate(std::mt19937& theRandom, float theLow, float theHigh)
{
    std::uniform_real_distribution<float> aRange(theLow, theHigh);
    // The base is a whole number drawn from the range. Cases 0 to 3 put the result on it, on its
    // half, just below it or just above the half; the last case draws a fresh, unfloored value.
    const float aBase = std::floor(aRange(theRandom));
    switch (theRandom() % 5)
    {
    case 0:
        return aBase;
    case 1:
        return aBase + 0.5f;
    case 2:
        // nextafter toward a large negative value gives the largest float below aBase.
        return std::nextafter(aBase, -1.0e9f);
    case 3:
        return std::nextafter(aBase + 0.5f, 1.0e9f);
    default:
        return aRange(theRandom);
    }
}

uint32_t RandomWord(std::mt19937& theRandom)
{
    // Alphas at the blends' thresholds come up often.
    static const uint32_t ALPHAS[] = {0, 8, 9, 128, 239, 240, 255};
    const uint32_t aWord = static_cast<uint32_t>(theRandom());
    // Half the words keep random colour bytes under an alpha from the table, which has seven
    // entries to match the modulus. The other half are raw words.
    return theRandom() % 2 == 0 ? (aWord & 0xFFFFFF) | (ALPHAS[theRandom() % 7] << 24) : aWord;
}

// A strip of two to six vertices: a particle-sized quad, maybe turned, or small
// triangles, placed anywhere from wholly inside the clip rectangle to across its edges.
std::vector<TexturedVertex> RandomStrip(std::mt19937& theRandom, const Ovra::TRectangle<int>& theClip)
{
    const float aSize = static_cast<float>(1 + theRandom() % 40);
    // The range reaches a full size plus four pixels beyond each side of the clip rectangle, so a
    // strip can lie wholly outside it, straddle an edge, or sit wholly inside.
    const float aLeft = RandomCoordinate(theRandom, static_cast<float>(theClip.mX) - aSize - 4,
                                         static_cast<float>(theClip.mX + theClip.mWidth) + 4);
    const float aTop = RandomCoordinate(theRandom, static_cast<float>(theClip.mY) - aSize - 4,
                                        static_cast<float>(theClip.mY + theClip.mHeight) + 4);
    std::vector<TexturedVertex> aStrip;
    // In this corner order, the strip's odd-triangle swap yields triangles (0,1,2) and (1,3,2).
    // Because u and v equal the corner, the quad maps the texture once.
    if (theRandom() % 2 == 0)
    {
        // A quad in strip order, its corners moved by up to a pixel.
        const float aCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        std::uniform_real_distribution<float> aJitter(-1.0f, 1.0f);
        const bool aTurned = theRandom() % 3 == 0;
        for (const auto& aCorner : aCorners)
            aStrip.push_back({aLeft + aCorner[0] * aSize + (aTurned ? aJitter(theRandom) : 0.0f),
                              aTop + aCorner[1] * aSize + (aTurned ? aJitter(theRandom) : 0.0f), aCorner[0],
                              aCorner[1], RandomWord(theRandom)});
    }
    else
    {
        const int32_t aCount = 3 + static_cast<int32_t>(theRandom() % 4);
        // u and v reach a quarter beyond either end of 0..1, so texels past the texture's edges
        // are asked for.
        std::uniform_real_distribution<float> aUnit(-0.25f, 1.25f);
        for (int32_t i = 0; i < aCount; ++i)
            aStrip.push_back({RandomCoordinate(theRandom, aLeft, aLeft + aSize + 1),
                              RandomCoordinate(theRandom, aTop, aTop + aSize + 1), aUnit(theRandom),
                              aUnit(theRandom), RandomWord(theRandom)});
    }
    return aStrip;
}

template <class PIXEL> void RunCases(int32_t theFormat, uint32_t theSeed)
{
    std::mt19937 aRandom(theSeed);
    // The clip rectangle lies inside the 60 by 44 target, so comparing whole targets also checks
    // that pixels outside the clip are left alone by both.
    const Ovra::TRectangle<int> aClip(3, 2, 50, 37);
    for (int aCase = 0; aCase < 1500; ++aCase)
    {
        const std::vector<TexturedVertex> aStrip = RandomStrip(aRandom, aClip);
        const bool aTextured = aRandom() % 4 != 0;
        const bool aLinear = aRandom() % 3 == 0;
        const bool aVertexColors = aRandom() % 2 == 0;
        const Color aColor =
            aRandom() % 3 == 0 ? Color::White
                               : Color(static_cast<int>(aRandom() % 256), static_cast<int>(aRandom() % 256),
                                       static_cast<int>(aRandom() % 256), static_cast<int>(aRandom() % 256));
        TestTexture aTexture(1 + static_cast<int32_t>(aRandom() % 33),
                             1 + static_cast<int32_t>(aRandom() % 33));
        aTexture.mHasAlpha = aRandom() % 2 == 0;
        // The loop stops before the last word, leaving TestTexture's value there untouched.
        for (size_t i = 0; i + 1 < aTexture.mBits.size(); ++i)
            aTexture.mBits[i] = RandomWord(aRandom);

        BasicTestTarget<PIXEL> aTarget(60, 44), aReference(60, 44);
        for (int32_t y = 0; y < aTarget.Height(); ++y)
            for (int32_t x = 0; x < aTarget.Width(); ++x)
                aTarget.At(x, y) = aReference.At(x, y) = static_cast<PIXEL>(RandomWord(aRandom));

        TestTexture* aTexturePointer = aTextured ? &aTexture : nullptr;
        const int32_t aCount = static_cast<int32_t>(aStrip.size());
        SWTri_DrawTriangleStrip(aStrip.data(), aCount, aTexturePointer, aColor, 0, aClip, aTarget.Bits(),
                                aTarget.Pitch(), theFormat, aLinear, aVertexColors);
        // The count is read after the real draw only. Requiring the total to double means the
        // reference made exactly as many GetBits calls.
        const int aGetBits = aTexture.mGetBitsCalls;
        ReferenceStrip(aStrip.data(), aCount, aTexturePointer, aColor, aClip, aReference.Bits(),
                       aReference.Pitch(), theFormat, aLinear, aVertexColors);
        ASSERT_TRUE(aTarget == aReference)
            << "format 0x" << std::hex << theFormat << std::dec << " case " << aCase;
        ASSERT_TRUE(aTarget.GuardIntact()) << "case " << aCase;
        // Both ask for the bits once per triangle that survives clipping.
        ASSERT_EQ(aTexture.mGetBitsCalls, 2 * aGetBits) << "case " << aCase;
    }
}
} // namespace

// The draw table is filled first because both the real strip and SWTri_DrawTriangle dispatch
// through it. Each format gets its own seed, with 32-bit pixels for the two 8-bit-channel formats
// and 16-bit pixels for the others.
TEST(SWTriStripExactTest, SmallQuadsAndTrianglesMatchThePlainSetUp)
{
    SWTri_AddAllDrawTriFuncs();
    RunCases<uint32_t>(SWTRI_FORMAT_A8R8G8B8, 26);
    RunCases<uint32_t>(SWTRI_FORMAT_X8R8G8B8, 27);
    RunCases<uint16_t>(SWTRI_FORMAT_R5G6B5, 90);
    RunCases<uint16_t>(SWTRI_FORMAT_X1R5G5B5, 122);
}

TEST(SWTriStripExactTest, ClippingMatchesFourFullPasses)
{
    // Vertices on, inside and outside every bound: the same count, the same references
    // where the vertex is an input, and the same values where it is a crossing.
    const SWTriClipBounds aBounds = SWTri_MakeClipBounds(3, 2, 50, 37);
    // Whole values, values a hair outside them, one value well inside and two far out, so every
    // pass sees vertices on, inside and outside its bound.
    const float aXs[] = {3, 52, 2.999f, 52.001f, 20.5f, -10, 70};
    const float aYs[] = {2, 38, 1.999f, 38.001f, 17.25f, -10, 60};
    std::mt19937 aRandom(53);
    ReferenceClipper aReference;
    for (int aCase = 0; aCase < 20000; ++aCase)
    {
        TexturedVertex aVertices[3];
        for (TexturedVertex& aVertex : aVertices)
            aVertex = {aXs[aRandom() % 7], aYs[aRandom() % 7], static_cast<float>(aRandom() % 7),
                       static_cast<float>(aRandom() % 5), static_cast<uint32_t>(aRandom())};
        const TexturedVertex* aTriangle[4] = {&aVertices[0], &aVertices[1], &aVertices[2], nullptr};
        const TexturedVertex* aList[64];
        const TexturedVertex* anExpected[64];
        // The real clipper takes the four bounds one by one, where the reference takes the struct.
        const int32_t aCount = SWTri_ClipTriangle(aList, aTriangle, aBounds.mLeft, aBounds.mRight,
                                                  aBounds.mTop, aBounds.mBottom);
        const int32_t anExpectedCount = aReference.Clip(anExpected, aTriangle, aBounds);
        // Counts must match even below three, where a middle pass gives 0 and the last pass its
        // raw count.
        ASSERT_EQ(aCount, anExpectedCount) << "case " << aCase;
        if (aCount < 3)
            continue;
        ASSERT_EQ(aList[aCount], nullptr);
        for (int32_t k = 0; k < aCount; ++k)
        {
            // Input vertices must come back as the same pointers. Crossings live in different
            // pools, so they are compared byte for byte instead.
            const bool anInput = anExpected[k] == &aVertices[0] || anExpected[k] == &aVertices[1] ||
                                 anExpected[k] == &aVertices[2];
            if (anInput)
                ASSERT_EQ(aList[k], anExpected[k]) << "case " << aCase << " vertex " << k;
            else
                ASSERT_EQ(std::memcmp(aList[k], anExpected[k], sizeof(TexturedVertex)), 0)
                    << "case " << aCase << " vertex " << k;
        }
    }
}

// Every comparison with NaN is false, so no vertex tests outside, no crossing is made, and each
// pass copies the three references through.
TEST(SWTriStripExactTest, NaNAmongInsideVerticesPassesAsTheClipPassesLetIt)
{
    // The passes' own tests count a NaN coordinate as inside, so with no vertex outside
    // the triangle comes back as its own references.
    const float NAN_VALUE = std::numeric_limits<float>::quiet_NaN();
    const SWTriClipBounds aBounds = SWTri_MakeClipBounds(0, 0, 10, 10);
    const TexturedVertex aCases[][3] = {
        {{NAN_VALUE, 1, 0, 0, 0}, {5, 5, 0, 0, 0}, {2, 8, 0, 0, 0}},
        {{1, NAN_VALUE, 0, 0, 0}, {9, 9, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {{NAN_VALUE, NAN_VALUE, 0, 0, 0}, {NAN_VALUE, 3, 0, 0, 0}, {4, NAN_VALUE, 0, 0, 0}},
    };
    ReferenceClipper aReference;
    for (const auto& aCase : aCases)
    {
        const TexturedVertex* aTriangle[4] = {&aCase[0], &aCase[1], &aCase[2], nullptr};
        const TexturedVertex* aList[64];
        const TexturedVertex* anExpected[64];
        ASSERT_EQ(aReference.Clip(anExpected, aTriangle, aBounds), 3);
        ASSERT_EQ(SWTri_ClipTriangle(aList, aTriangle, aBounds.mLeft, aBounds.mRight, aBounds.mTop,
                                     aBounds.mBottom),
                  3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(aList[k], anExpected[k]);
        // With nothing clipped, the terminator sits right after the three vertices.
        EXPECT_EQ(aList[3], nullptr);
    }
}
