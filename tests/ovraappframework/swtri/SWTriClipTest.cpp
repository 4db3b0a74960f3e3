#include "ovraappframework/swtri/SWTri.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Ovra::TexturedVertex;

namespace
{
constexpr float FAR_AWAY = 1.0e6f;

struct Clipped
{
    int32_t mCount;
    std::vector<const TexturedVertex*> mVertices;
};

Clipped Clip(const TexturedVertex& theA, const TexturedVertex& theB, const TexturedVertex& theC,
             float theLeft, float theRight, float theTop, float theBottom)
{
    const TexturedVertex* aTriangle[4] = {&theA, &theB, &theC, nullptr};
    const TexturedVertex* aList[64];
    Clipped aResult;
    aResult.mCount = SWTri_ClipTriangle(aList, aTriangle, theLeft, theRight, theTop, theBottom);
    if (aResult.mCount >= 3)
    {
        EXPECT_EQ(aList[aResult.mCount], nullptr) << "list not terminated";
        aResult.mVertices.assign(aList, aList + aResult.mCount);
    }
    return aResult;
}

TexturedVertex V(float theX, float theY, float theU = 0, float theV = 0, uint32_t theColor = 0)
{
    return TexturedVertex{theX, theY, theU, theV, theColor};
}
} // namespace

TEST(SWTriClipTest, InsideOrOnABoundComesBackAsItsOwnReferences)
{
    const TexturedVertex aCases[][3] = {
        {V(10, 10), V(20, 12), V(15, 30)}, // wholly inside
        {V(0, 10), V(0, 40), V(20, 20)},   // an edge on the left bound
        {V(5, 0), V(30, 0), V(20, 47)},    // edges touching top and bottom
        {V(63, 5), V(10, 47), V(63, 47)},  // right and bottom bounds
    };
    for (const auto& aCase : aCases)
    {
        Clipped aResult = Clip(aCase[0], aCase[1], aCase[2], 0, 63, 0, 47);
        ASSERT_EQ(aResult.mCount, 3);
        // The same references in the same order: no vertex was copied into the pool.
        EXPECT_EQ(aResult.mVertices[0], &aCase[0]);
        EXPECT_EQ(aResult.mVertices[1], &aCase[1]);
        EXPECT_EQ(aResult.mVertices[2], &aCase[2]);
    }
}

TEST(SWTriClipTest, TriangleBeyondOneBoundGivesNothing)
{
    EXPECT_EQ(Clip(V(-5, 0), V(-1, 10), V(-3, 20), 0, 63, 0, 47).mCount, 0);
    EXPECT_EQ(Clip(V(64, 0), V(70, 10), V(65, 20), 0, 63, 0, 47).mCount, 0);
    EXPECT_EQ(Clip(V(0, -1), V(10, -0.5f), V(20, -9), 0, 63, 0, 47).mCount, 0);
    EXPECT_EQ(Clip(V(0, 48), V(10, 50), V(20, 47.01f), 0, 63, 0, 47).mCount, 0);
}

TEST(SWTriClipTest, CrossingsInterpolateEveryField)
{
    // Left bound 0: A and C inside, B outside; both crossings at t = 0.5.
    const TexturedVertex aA = V(10, 10, 1.0f, 0.25f, 0xFF000000);
    const TexturedVertex aB = V(-10, 10, 0.0f, 0.75f, 0x00FF0000);
    const TexturedVertex aC = V(10, 30, 0.5f, 1.0f, 0xFF000000);
    Clipped aResult = Clip(aA, aB, aC, 0, FAR_AWAY, -FAR_AWAY, FAR_AWAY);
    ASSERT_EQ(aResult.mCount, 4);
    EXPECT_EQ(aResult.mVertices[0], &aA);
    EXPECT_EQ(aResult.mVertices[3], &aC);

    const TexturedVertex& aFirst = *aResult.mVertices[1];
    EXPECT_EQ(aFirst.x, 0.0f);
    EXPECT_EQ(aFirst.y, 10.0f);
    EXPECT_EQ(aFirst.u, 0.5f);
    EXPECT_EQ(aFirst.v, 0.5f);
    // Alpha 0 -> 255 and red 255 -> 0 at t = 0.5 both give 127 (127.5 truncated).
    EXPECT_EQ(aFirst.color, 0x7F7F0000u);

    const TexturedVertex& aSecond = *aResult.mVertices[2];
    EXPECT_EQ(aSecond.x, 0.0f);
    EXPECT_EQ(aSecond.y, 20.0f);
    EXPECT_EQ(aSecond.u, 0.25f);
    EXPECT_EQ(aSecond.v, 0.875f);
    EXPECT_EQ(aSecond.color, 0x7F7F0000u);
}

TEST(SWTriClipTest, ChannelsStayBetweenTheirEnds)
{
    // A crossing at t = 0.25: each channel o + (i - o) x t, truncated.
    const TexturedVertex anInside = V(30, 10, 0, 0, 0x10FF8000);
    const TexturedVertex anOutside = V(-10, 10, 0, 0, 0xF000807F);
    TexturedVertex aNew;
    SWTri_InterpolateAtX(&aNew, &anInside, &anOutside, 0.0f);
    EXPECT_EQ(aNew.x, 0.0f);
    const uint32_t anExpected = (0xB8u << 24) | (0x3Fu << 16) | (0x80u << 8) | 0x5Fu;
    EXPECT_EQ(aNew.color, anExpected);
}

TEST(SWTriClipTest, TouchingPointGivesThreeVerticesThere)
{
    // Only P lies on the left bound; the crossings are made with t = 1.
    const TexturedVertex aP = V(0, 10, 0.5f, 0.5f, 0x80808080);
    const TexturedVertex aQ = V(-5, 0);
    const TexturedVertex aR = V(-5, 20);
    Clipped aResult = Clip(aP, aQ, aR, 0, FAR_AWAY, -FAR_AWAY, FAR_AWAY);
    ASSERT_EQ(aResult.mCount, 3);
    EXPECT_EQ(aResult.mVertices[0], &aP);
    for (const TexturedVertex* aVertex : aResult.mVertices)
    {
        EXPECT_EQ(aVertex->x, 0.0f);
        EXPECT_EQ(aVertex->y, 10.0f);
        EXPECT_EQ(aVertex->u, 0.5f);
        EXPECT_EQ(aVertex->color, 0x80808080u);
    }
}

TEST(SWTriClipTest, ContainingTriangleGivesTheCorners)
{
    Clipped aResult = Clip(V(-10, -10), V(300, -10), V(-10, 300), 0, 63, 0, 47);
    ASSERT_EQ(aResult.mCount, 4);
    const float aCorners[4][2] = {{63, 0}, {63, 47}, {0, 47}, {0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(aResult.mVertices[i]->x, aCorners[i][0], 0.0001) << i;
        EXPECT_NEAR(aResult.mVertices[i]->y, aCorners[i][1], 0.0001) << i;
    }
}

TEST(SWTriClipTest, PassesKeepOrderAndWinding)
{
    // A square straddling the right bound: the pass keeps the inside vertices in order
    // and puts each crossing where the edge leaves or enters.
    const TexturedVertex aSquare[4] = {V(0, 0), V(20, 0), V(20, 10), V(0, 10)};
    const TexturedVertex* anIn[5] = {&aSquare[0], &aSquare[1], &aSquare[2], &aSquare[3], nullptr};
    const TexturedVertex* anOut[64];
    ASSERT_EQ(SWTri_ClipRight(anIn, anOut, 10.0f), 4);
    EXPECT_EQ(anOut[0], &aSquare[0]);
    EXPECT_EQ(anOut[1]->x, 10.0f);
    EXPECT_EQ(anOut[1]->y, 0.0f);
    EXPECT_EQ(anOut[2]->x, 10.0f);
    EXPECT_EQ(anOut[2]->y, 10.0f);
    EXPECT_EQ(anOut[3], &aSquare[3]);
    EXPECT_EQ(anOut[4], nullptr);

    // The same square against top and bottom bounds.
    ASSERT_EQ(SWTri_ClipBottom(anIn, anOut, 5.0f), 4);
    EXPECT_EQ(anOut[0], &aSquare[0]);
    EXPECT_EQ(anOut[1], &aSquare[1]);
    EXPECT_EQ(anOut[2]->y, 5.0f);
    EXPECT_EQ(anOut[2]->x, 20.0f);
    EXPECT_EQ(anOut[3]->y, 5.0f);
    EXPECT_EQ(anOut[3]->x, 0.0f);
    ASSERT_EQ(SWTri_ClipTop(anIn, anOut, 5.0f), 4);
    EXPECT_EQ(anOut[0]->y, 5.0f); // the first vertex is outside: the list starts at a crossing
    EXPECT_EQ(anOut[0]->x, 20.0f);
    EXPECT_EQ(anOut[1], &aSquare[2]);
    EXPECT_EQ(anOut[2], &aSquare[3]);
    EXPECT_EQ(anOut[3]->x, 0.0f);
}
