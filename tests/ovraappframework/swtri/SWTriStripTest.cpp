/*
 * Tests SWTri_DrawTriangleStrip: how it splits a strip into triangles, clips each one to a
 * rectangle and fans the clipped polygon, which table entry it picks from texture, colour, filter
 * and target format, and how it turns float vertices and texture sizes into 16.16 fixed point.
 * StripTest installs spy fillers, so each dispatch records its entry, scan vertices, texture info
 * and global colour instead of drawing. ExpectedFan rebuilds the expected dispatches by calling
 * the clip and convert helpers directly. The SWTriStripDrawTest cases install the real fillers
 * instead, check pixels in guarded targets, and empty the table themselves at the end.
 */
#include "ovraappframework/swtri/SWTriStrip.inl"

#include "SWTriTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace swtritest;
using Ovra::Color;
using Ovra::TexturedVertex;

namespace
{
// Clip rectangle far wider than any test triangle, so the unclipped cases reach the filler as
// exactly one dispatch each.
const Ovra::TRectangle<int> WIDE_CLIP(-100, -100, 1000, 1000);

// The packed colour reads as 0xAARRGGBB, as the conversion test below splits it; the default is
// opaque white with u and v at 0.
TexturedVertex V(float theX, float theY, float theU = 0, float theV = 0, uint32_t theColor = 0xFFFFFFFF)
{
    return TexturedVertex{theX, theY, theU, theV, theColor};
}

// The strip entry over spy fillers: every dispatch is recorded with its entry.
class StripTest : public ::testing::Test
{
protected:
    // 16 x 16 guarded target; Draw checks after every call that nothing outside it was written.
    TestTarget mTarget{16, 16};

    // Spies are registered on construction and the table is emptied on destruction, so every test
    // starts and ends with the same table state.
    StripTest() { RegisterSpies(); }
    ~StripTest() override { ClearTable(); }

    void Draw(const TexturedVertex* theVertices, int32_t theCount, TestTexture* theTexture,
              const Color& theColor = Color::White, bool theLinearFilter = false,
              bool theVertexColors = false, const Ovra::TRectangle<int>& theClip = WIDE_CLIP,
              int32_t theFormat = SWTRI_FORMAT_A8R8G8B8)
    {
        // Cleared first so each test reads only the dispatches of its latest draw.
        SpyCalls().clear();
        SWTri_DrawTriangleStrip(theVertices, theCount, theTexture, theColor, 0, theClip, mTarget.Bits(),
                                mTarget.Pitch(), theFormat, theLinearFilter, theVertexColors);
        EXPECT_TRUE(mTarget.GuardIntact());
    }

    // The x of each dispatched triangle's vertices, whole pixels.
    static std::vector<std::array<int32_t, 3>> DispatchedXs()
    {
        std::vector<std::array<int32_t, 3>> aResult;
        for (const SpyCall& aCall : SpyCalls())
            aResult.push_back(
                {aCall.mVertices[0].x >> 16, aCall.mVertices[1].x >> 16, aCall.mVertices[2].x >> 16});
        return aResult;
    }
};

typedef std::vector<std::array<int32_t, 3>> Triangles;

// The dispatches the strip entry should make for one triangle: its clipped polygon,
// converted, as the fan (0, 1, 2), (0, 2, 3), ...
std::vector<std::array<SWTriScanVertex, 3>> ExpectedFan(const TexturedVertex& theA,
                                                        const TexturedVertex& theB,
                                                        const TexturedVertex& theC,
                                                        const Ovra::TRectangle<int>& theClip)
{
    // The clip helper takes a null-terminated list of vertex pointers, writes pointers to the
    // clipped polygon's vertices into aList and returns their count; a count of 0 or below leaves
    // no vertices.
    const TexturedVertex* aTriangle[4] = {&theA, &theB, &theC, nullptr};
    const TexturedVertex* aList[64];
    const SWTriClipBounds aBounds =
        SWTri_MakeClipBounds(theClip.mX, theClip.mY, theClip.mWidth, theClip.mHeight);
    const int32_t aCount =
        SWTri_ClipTriangle(aList, aTriangle, aBounds.mLeft, aBounds.mRight, aBounds.mTop, aBounds.mBottom);
    std::vector<SWTriScanVertex> aConverted(std::max(aCount, 0));
    for (int32_t k = 0; k < aCount; ++k)
        SWTri_ConvertVertex(*aList[k], &aConverted[k], false, 0, 0, true);
    std::vector<std::array<SWTriScanVertex, 3>> aFan;
    // A polygon of n vertices gives n - 2 triangles that all share vertex 0; fewer than 3 give
    // none, which is how a fully clipped triangle shows up as an empty vector.
    for (int32_t j = 1; j + 1 < aCount; ++j)
        aFan.push_back({aConverted[0], aConverted[j], aConverted[j + 1]});
    return aFan;
}

// Compares dispatches in order, vertex by vertex, on x and y and, when asked, on the four colour
// channels; u and v are not compared.
void ExpectDispatches(const std::vector<std::array<SWTriScanVertex, 3>>& theExpected, bool theColors)
{
    // ASSERT stops on a count mismatch so the indexed reads below stay in range.
    ASSERT_EQ(SpyCalls().size(), theExpected.size());
    for (size_t i = 0; i < theExpected.size(); ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(::testing::Message() << "dispatch " << i << " vertex " << k);
            const SWTriScanVertex& aSeen = SpyCalls()[i].mVertices[k];
            const SWTriScanVertex& anExpected = theExpected[i][k];
            EXPECT_EQ(aSeen.x, anExpected.x);
            EXPECT_EQ(aSeen.y, anExpected.y);
            if (theColors)
            {
                EXPECT_EQ(aSeen.a, anExpected.a);
                EXPECT_EQ(aSeen.r, anExpected.r);
                EXPECT_EQ(aSeen.g, anExpected.g);
                EXPECT_EQ(aSeen.b, anExpected.b);
            }
        }
    }
}

template <class T> void Append(std::vector<T>& theTo, const std::vector<T>& theFrom)
{
    theTo.insert(theTo.end(), theFrom.begin(), theFrom.end());
}
} // namespace

TEST_F(StripTest, TrianglesKeepTheWindingOfTheFirst)
{
    // Vertex i sits at x = i, so the dispatched x name the vertices.
    const TexturedVertex aFour[] = {V(0, 0), V(1, 5), V(2, 0), V(3, 5)};
    Draw(aFour, 4, nullptr);
    // Odd-numbered triangles swap their last two vertices, so triangle 1 is (1, 3, 2) rather than
    // (1, 2, 3) and keeps the first triangle's winding.
    EXPECT_EQ(DispatchedXs(), (Triangles{{0, 1, 2}, {1, 3, 2}}));

    // Triangle 1, (1, 3, 2), lies left of the clip rectangle; the parity still counts
    // it, so triangle 2 goes as (2, 3, 4) and triangle 3 as (3, 5, 4).
    const Ovra::TRectangle<int> aClip(0, 0, 100, 100);
    const TexturedVertex aSix[] = {V(10, 10), V(-20, 10), V(-10, 30), V(-20, 50), V(20, 40), V(30, 60)};
    // Confirms the premise that triangle 1 clips to nothing, so the test shows a vanished triangle
    // still advances the odd/even order.
    ASSERT_TRUE(ExpectedFan(aSix[1], aSix[3], aSix[2], aClip).empty());
    std::vector<std::array<SWTriScanVertex, 3>> anExpected = ExpectedFan(aSix[0], aSix[1], aSix[2], aClip);
    Append(anExpected, ExpectedFan(aSix[2], aSix[3], aSix[4], aClip));
    Append(anExpected, ExpectedFan(aSix[3], aSix[5], aSix[4], aClip));
    // The odd orders would give other polygons.
    ASSERT_NE(ExpectedFan(aSix[2], aSix[4], aSix[3], aClip)[0][0].y, anExpected[1][0].y);
    Draw(aSix, 6, nullptr, Color::White, false, false, aClip);
    ExpectDispatches(anExpected, false);
}

TEST_F(StripTest, ShortStripsDrawNothingButStillScanTheTexture)
{
    const TexturedVertex aVertices[] = {V(0, 0), V(4, 0), V(0, 4)};
    // Counts below 3 form no triangle, including negative counts and the most negative int.
    for (int32_t aCount : {2, 1, 0, -3, INT32_MIN})
    {
        TestTexture aTexture(4, 4);
        Draw(aVertices, aCount, &aTexture);
        EXPECT_TRUE(SpyCalls().empty()) << aCount;
        // Even with no triangle the texture is scanned once per call, but its bits are never asked
        // for.
        EXPECT_EQ(aTexture.mScanCalls, 1) << aCount;
        EXPECT_EQ(aTexture.mGetBitsCalls, 0) << aCount;
    }
}

TEST_F(StripTest, FeatureBitsFollowTextureColourAndSwitches)
{
    struct Case
    {
        const char* mName;
        bool mTexture;
        bool mHasAlpha;
        bool mHasTrans;
        bool mLinear;
        bool mVertexColors;
        Color mColor;
        int32_t mFormat;
        int32_t mEntry;
    };
    // clang-format off
    const Case aCases[] = {
        {"opaque texture", true, false, false, false, false, Color::White, 0x8888, 16},
        {"texture with alpha", true, true, false, false, false, Color::White, 0x8888, 24},
        {"texture with transparency", true, false, true, false, false, Color::White, 0x8888, 24},
        {"linear filter on an opaque texture", true, false, false, true, false, Color::White, 0x8888, 25},
        {"alpha 254 sets the global colour", true, false, false, false, false, Color(255, 255, 255, 254), 0x888, 50},
        {"red 254 sets the global colour", true, false, false, false, false, Color(254, 255, 255, 255), 0x888, 50},
        {"vertex colours", true, false, false, false, true, Color::White, 0x8888, 20},
        {"no texture: no texture bits", false, true, true, true, true, Color(1, 2, 3, 4), 0x8888, 7},
        {"no texture, nothing else", false, false, false, false, false, Color::White, 0x555, 96},
    };
    // clang-format on
    const TexturedVertex aVertices[] = {V(0, 0), V(4, 0), V(0, 4)};
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        TestTexture aTexture(4, 4);
        aTexture.mHasAlpha = aCase.mHasAlpha;
        aTexture.mHasTrans = aCase.mHasTrans;
        // The texture is passed only when mTexture is set, so its alpha and transparency flags
        // matter only in textured cases.
        Draw(aVertices, 3, aCase.mTexture ? &aTexture : nullptr, aCase.mColor, aCase.mLinear,
             aCase.mVertexColors, WIDE_CLIP, aCase.mFormat);
        ASSERT_EQ(SpyCalls().size(), 1u);
        EXPECT_EQ(SpyCalls()[0].mEntry, aCase.mEntry);
        // The global colour travels as alpha, red, green, blue, whether its bit is set or not.
        EXPECT_EQ(SpyCalls()[0].mGlobalDiffuse,
                  (std::array<int32_t, 4>{aCase.mColor.mAlpha, aCase.mColor.mRed, aCase.mColor.mGreen,
                                          aCase.mColor.mBlue}));
    }
}

TEST_F(StripTest, SixteenBitCodesReachEntries64To127)
{
    struct Case
    {
        const char* mName;
        bool mTexture;
        bool mHasAlpha;
        bool mLinear;
        bool mVertexColors;
        Color mColor;
        int32_t mFlags;
    };
    // clang-format off
    const Case aCases[] = {
        {"opaque texture", true, false, false, false, Color::White, 16},
        {"tinted texture", true, false, false, false, Color(255, 255, 255, 128), 18},
        {"texture and vertex colours", true, false, false, true, Color(1, 2, 3, 4), 22},
        {"texture with alpha", true, true, false, false, Color::White, 24},
        {"particle", true, true, false, false, Color(255, 200, 120, 180), 26},
        {"linear filter", true, false, true, false, Color::White, 25},
        {"linear filter, everything", true, false, true, true, Color(9, 9, 9, 9), 31},
        {"vertex colours only", false, false, false, true, Color::White, 4},
        {"vertex colours under a colour", false, false, true, true, Color(0, 0, 0, 0), 7},
        {"nothing", false, false, false, false, Color::White, 0},
    };
    // clang-format on
    const TexturedVertex aVertices[] = {V(0, 0), V(4, 0), V(0, 4)};
    for (int32_t aFormat : {SWTRI_FORMAT_R5G6B5, SWTRI_FORMAT_X1R5G5B5})
        for (const Case& aCase : aCases)
        {
            SCOPED_TRACE(::testing::Message() << aCase.mName << ", format 0x" << std::hex << aFormat);
            TestTexture aTexture(4, 4);
            aTexture.mHasAlpha = aCase.mHasAlpha;
            // A 16-bit target replaces the fixture's 32-bit one, so the strip entry is called
            // directly here rather than through Draw.
            TestTarget16 aTarget(8, 8);
            SpyCalls().clear();
            SWTri_DrawTriangleStrip(aVertices, 3, aCase.mTexture ? &aTexture : nullptr, aCase.mColor, 0,
                                    WIDE_CLIP, aTarget.Bits(), aTarget.Pitch(), aFormat, aCase.mLinear,
                                    aCase.mVertexColors);
            ASSERT_EQ(SpyCalls().size(), 1u);
            EXPECT_EQ(SpyCalls()[0].mEntry, (aFormat == SWTRI_FORMAT_R5G6B5 ? 64 : 96) + aCase.mFlags);
            EXPECT_TRUE(aTarget.GuardIntact());
        }
}

TEST_F(StripTest, VerticesAndTextureConvertToFixedPoint)
{
    TestTexture aTexture(256, 2);
    // Vertex 0's colour 0x80FF4020 splits into alpha 0x80 = 128, red 0xFF, green 0x40 = 64 and
    // blue 0x20 = 32.
    const TexturedVertex aVertices[] = {V(0.00001f, 3.0f, 1.0f, 0.5f, 0x80FF4020),
                                        V(-0.00001f, -1.5f, 0.0f, 1.0f), V(-1.5f, 10.25f, -0.5f, 0.0f)};
    Draw(aVertices, 3, &aTexture, Color::White, false, true);
    ASSERT_EQ(SpyCalls().size(), 1u);
    const SpyCall& aCall = SpyCalls()[0];
    // 20 = textured 16 + vertex colours 4.
    EXPECT_EQ(aCall.mEntry, 20);
    // Toward zero, not down: -0.00001 gives 0.
    EXPECT_EQ(aCall.mVertices[0].x, 0);
    EXPECT_EQ(aCall.mVertices[1].x, 0);
    // Positions are 16.16: -1.5 x 65536 = -98304 and 10.25 x 65536 = 671744.
    EXPECT_EQ(aCall.mVertices[2].x, -98304);
    EXPECT_EQ(aCall.mVertices[1].y, -98304);
    EXPECT_EQ(aCall.mVertices[2].y, 671744);
    // u in texels: 256 x 1.0 and 256 x -0.5; v by the height.
    EXPECT_EQ(aCall.mVertices[0].u, 16777216);
    EXPECT_EQ(aCall.mVertices[2].u, -8388608);
    // With a height of 2: 0.5 x 2 x 65536 = 65536 and 1.0 x 2 x 65536 = 131072.
    EXPECT_EQ(aCall.mVertices[0].v, 65536);
    EXPECT_EQ(aCall.mVertices[1].v, 131072);
    // Each colour channel times 65536.
    EXPECT_EQ(aCall.mVertices[0].a, 128 << 16);
    EXPECT_EQ(aCall.mVertices[0].r, 255 << 16);
    EXPECT_EQ(aCall.mVertices[0].g, 64 << 16);
    EXPECT_EQ(aCall.mVertices[0].b, 32 << 16);
    // The texture info carries the texture's own buffer, its size, 256 x 2 = 512 texels, and the
    // last texel index in 16.16 as the largest u and v: (256 - 1) << 16 and (2 - 1) << 16.
    EXPECT_EQ(aCall.mTexture.bits, aTexture.mBits.data());
    EXPECT_EQ(aCall.mTexture.width, 256);
    EXPECT_EQ(aCall.mTexture.height, 2);
    EXPECT_EQ(aCall.mTexture.texelCount, 512);
    EXPECT_EQ(aCall.mTexture.maxU, 255 << 16);
    EXPECT_EQ(aCall.mTexture.maxV, 1 << 16);

    TestTexture aNarrow(2, 2);
    Draw(aVertices, 3, &aNarrow);
    ASSERT_EQ(SpyCalls().size(), 1u);
    // The same u of -0.5 on a 2-wide texture is -0.5 x 2 x 65536 = -65536, so u scales by the
    // width of the texture in use.
    EXPECT_EQ(SpyCalls()[0].mVertices[2].u, -65536);
}

TEST_F(StripTest, WidthShiftCountsTheHalvingsOfTheWidth)
{
    const TexturedVertex aVertices[] = {V(0, 0), V(4, 0), V(0, 4)};
    // widthShift is 16 less the number of halvings that bring the width down to 1: 300 halves 8
    // times (150, 75, 37, 18, 9, 4, 2, 1), giving 8; 512 halves 9 times, giving 7; a width of 0
    // gets 16, as 1 does.
    const int32_t aCases[][2] = {{1, 16}, {2, 15}, {3, 15}, {256, 8}, {300, 8}, {511, 8}, {512, 7}, {0, 16}};
    for (const auto& aCase : aCases)
    {
        TestTexture aTexture(aCase[0], 1);
        Draw(aVertices, 3, &aTexture);
        ASSERT_EQ(SpyCalls().size(), 1u) << aCase[0];
        EXPECT_EQ(SpyCalls()[0].mTexture.widthShift, aCase[1]) << "width " << aCase[0];
    }
}

TEST_F(StripTest, OutOfRangeTextureCoordinatesSaturate)
{
    TestTexture aTexture(256, 256);
    // Coordinates whose texel-scaled fixed value leaves the int32 range clamp to INT32_MAX or
    // INT32_MIN instead of wrapping.
    const TexturedVertex aVertices[] = {V(0, 0, 1.0e9f, -1.0e9f), V(4, 0, 3.0e38f, -3.0e38f),
                                        V(0, 4, 128.5f, 0)};
    Draw(aVertices, 3, &aTexture);
    ASSERT_EQ(SpyCalls().size(), 1u);
    EXPECT_EQ(SpyCalls()[0].mVertices[0].u, INT32_MAX);
    EXPECT_EQ(SpyCalls()[0].mVertices[0].v, INT32_MIN);
    EXPECT_EQ(SpyCalls()[0].mVertices[1].u, INT32_MAX);
    EXPECT_EQ(SpyCalls()[0].mVertices[1].v, INT32_MIN);
    // 128.5 x 256 = 32896 texels, and 32896 x 65536 = 2155872256 is past INT32_MAX = 2147483647,
    // so even this modest coordinate saturates.
    EXPECT_EQ(SpyCalls()[0].mVertices[2].u, INT32_MAX); // 32896 texels
}

TEST_F(StripTest, ClippedPolygonIsFannedAroundItsFirstVertex)
{
    // Left and top cut two corners: a pentagon, drawn as three triangles that all get
    // vertex 0 as converted, colours untouched by the global colour.
    const Ovra::TRectangle<int> aClip(0, 0, 100, 100);
    const TexturedVertex aVertices[] = {V(-10, 40, 0, 0, 0xFF0000FF), V(40, -10, 0, 0, 0x8000FF00),
                                        V(60, 60, 0, 0, 0x40FF0000)};
    const std::vector<std::array<SWTriScanVertex, 3>> anExpected =
        ExpectedFan(aVertices[0], aVertices[1], aVertices[2], aClip);
    // Premise: the clip really yields a pentagon, that is, three fan triangles.
    ASSERT_EQ(anExpected.size(), 3u);
    TestTexture aTexture(8, 8);
    // Colour (200, 100, 50, 128) is not white, so the global colour bit joins textured and vertex
    // colours: 16 + 4 + 2 = 22. The expected colours come from a conversion without the global
    // colour, so vertex colours must reach the filler unmodulated.
    Draw(aVertices, 3, &aTexture, Color(200, 100, 50, 128), false, true, aClip);
    ExpectDispatches(anExpected, true);
    EXPECT_EQ(SpyCalls()[0].mEntry, 22);
    // One strip triangle, so one bits request even though it is dispatched as three.
    EXPECT_EQ(aTexture.mGetBitsCalls, 1);
}

TEST_F(StripTest, TextureIsAskedForItsBitsOncePerSurvivingTriangle)
{
    const Ovra::TRectangle<int> aClip(0, 0, 100, 100);
    const TexturedVertex aSix[] = {V(10, 10), V(-20, 10), V(-10, 30), V(-20, 50), V(20, 40), V(30, 60)};
    TestTexture aTexture(4, 4);
    Draw(aSix, 6, &aTexture, Color::White, false, false, aClip);
    EXPECT_EQ(aTexture.mScanCalls, 1);
    // Four strip triangles, of which the second clips away; bits are requested only for the three
    // that survive, while the scan still happens once. More than three dispatches may follow,
    // because clipped polygons fan into several.
    EXPECT_EQ(aTexture.mGetBitsCalls, 3);
    EXPECT_GE(SpyCalls().size(), 3u);
}

TEST_F(StripTest, TextureWithoutBitsDrawsNothing)
{
    const TexturedVertex aFour[] = {V(0, 0), V(4, 0), V(0, 4), V(4, 4)};
    TestTexture aTexture(4, 4);
    aTexture.mNoBits = true;
    Draw(aFour, 4, &aTexture, Color(1, 2, 3, 4), true, true);
    EXPECT_TRUE(SpyCalls().empty());
    // Bits are requested for both triangles, and a texture reporting none stops each triangle
    // before dispatch.
    EXPECT_EQ(aTexture.mGetBitsCalls, 2);
}

TEST_F(StripTest, NonFiniteCoordinateDropsItsTriangles)
{
    const float NAN_VALUE = std::numeric_limits<float>::quiet_NaN();
    const float INF_VALUE = std::numeric_limits<float>::infinity();
    for (int aField = 0; aField < 4; ++aField)
    {
        for (float aBad : {NAN_VALUE, INF_VALUE, -INF_VALUE})
        {
            SCOPED_TRACE(::testing::Message() << "field " << aField << " value " << aBad);
            // Vertex 4 is bad: of the triangles (0,1,2), (1,3,2), (2,3,4) only the first two remain.
            TexturedVertex aFive[] = {V(0, 0, 0, 0), V(1, 5, 0, 0), V(2, 0, 0, 0), V(3, 5, 0, 0),
                                      V(4, 0, 0, 0)};
            // Poisons one field of vertex 4 at a time with NaN, +infinity or -infinity.
            float* aFields[4] = {&aFive[4].x, &aFive[4].y, &aFive[4].u, &aFive[4].v};
            *aFields[aField] = aBad;
            TestTexture aTexture(4, 4);
            Draw(aFive, 5, &aTexture);
            EXPECT_EQ(DispatchedXs(), (Triangles{{0, 1, 2}, {1, 3, 2}}));
            // Only two requests: the triangle holding the bad vertex is dropped before it asks for
            // bits.
            EXPECT_EQ(aTexture.mGetBitsCalls, 2);
        }
    }
}

TEST(SWTriStripDrawTest, ClipRectangleBoundsEveryWrite)
{
    // Installs the real fillers instead of spies; as a plain TEST it must empty the table itself
    // at the end.
    SWTri_AddAllDrawTriFuncs();
    TestTarget aTarget(128, 80);
    const Ovra::TRectangle<int> aClip(10, 20, 100, 50);
    const TexturedVertex aCover[] = {V(-50, -50, 0, 0, 0xFFFF0000), V(400, -50, 0, 0, 0xFFFF0000),
                                     V(-50, 400, 0, 0, 0xFFFF0000)};
    // The explicit template argument is needed because nullptr gives nothing to deduce the texture
    // type from. Untextured with vertex colours and a white global colour selects entry 4.
    SWTri_DrawTriangleStrip<TestTexture>(aCover, 3, nullptr, Color::White, 0, aClip, aTarget.Bits(),
                                         aTarget.Pitch(), SWTRI_FORMAT_A8R8G8B8, false, true);
    EXPECT_TRUE(aTarget.GuardIntact());
    // The last column and row of the clip rectangle stay untouched: spans and rows end
    // before a bound.
    for (int32_t y = 0; y < aTarget.Height(); ++y)
        for (int32_t x = 0; x < aTarget.Width(); ++x)
        {
            // Clip (10, 20, 100, 50) spans x 10..109 and y 20..69; the written area is x 10..108
            // and y 20..68, and everything else keeps the target's initial 0.
            const bool anInside = x >= 10 && x <= 108 && y >= 20 && y <= 68;
            ASSERT_EQ(aTarget.At(x, y), anInside ? 0xFFFF0000u : 0u) << x << "," << y;
        }
    ClearTable();
}

TEST(SWTriStripDrawTest, WidthZeroTextureDrawsAsNoTexels)
{
    SWTri_AddAllDrawTriFuncs();
    // Prefilled with 0x11223344 so untouched pixels stand apart from drawn ones.
    TestTarget aTarget(8, 8, 0x11223344);
    TestTexture aTexture(0, 5);
    const TexturedVertex aQuad[] = {V(0, 0, 0, 0), V(8, 0, 1, 0), V(0, 8, 0, 1), V(8, 8, 1, 1)};
    SWTri_DrawTriangleStrip(aQuad, 4, &aTexture, Color::White, 0, Ovra::TRectangle<int>(0, 0, 8, 8),
                            aTarget.Bits(), aTarget.Pitch(), SWTRI_FORMAT_X8R8G8B8, false, false);
    EXPECT_TRUE(aTarget.GuardIntact());
    // Every texel index is beyond a texel count of 0: opaque black wherever it draws.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(aTarget.At(x, y), x < 7 && y < 7 ? 0xFF000000u : 0x11223344u) << x << "," << y;
    ClearTable();
}

TEST(SWTriStripDrawTest, SixteenBitTargetsDrawThroughTheFamily)
{
    SWTri_AddAllDrawTriFuncs();
    TestTexture aTexture(4, 4);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            aTexture.Texel(c, r) = ARGB(255, 64 * c, 255 - 64 * r, 8 * (c + r));
    // Two pixels to a texel, pixel centres a quarter texel inside.
    const float aLow = 0.5f / 8, aHigh = 8.5f / 8;
    const TexturedVertex aQuad[] = {V(0, 0, aLow, aLow), V(8, 0, aHigh, aLow), V(0, 8, aLow, aHigh),
                                    V(8, 8, aHigh, aHigh)};
    for (int32_t aFormat : {SWTRI_FORMAT_R5G6B5, SWTRI_FORMAT_X1R5G5B5})
    {
        // Prefilled with 0x8421 so pixels outside the drawn area can be checked.
        TestTarget16 aTarget(8, 8, 0x8421);
        SWTri_DrawTriangleStrip(aQuad, 4, &aTexture, Color::White, 0, Ovra::TRectangle<int>(0, 0, 8, 8),
                                aTarget.Bits(), aTarget.Pitch(), aFormat, false, false);
        EXPECT_TRUE(aTarget.GuardIntact());
        // Texel (x / 2, y / 2) everywhere but the clip rectangle's last column and row.
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
            {
                const uint32_t aTexel = aTexture.Texel(x / 2, y / 2);
                const uint32_t aRed = (aTexel >> 16) & 0xFF, aGreen = (aTexel >> 8) & 0xFF,
                               aBlue = aTexel & 0xFF;
                // Channels truncate into the target's fields: e.g. texel (1, 0) has red 64, green
                // 255 and blue 8, so R5G6B5 gives (8 << 11) | (63 << 5) | 1 = 0x47E1.
                const uint16_t anExpected =
                    aFormat == SWTRI_FORMAT_R5G6B5
                        ? static_cast<uint16_t>(((aRed >> 3) << 11) | ((aGreen >> 2) << 5) | (aBlue >> 3))
                        : static_cast<uint16_t>(((aRed >> 3) << 10) | ((aGreen >> 3) << 5) | (aBlue >> 3));
                ASSERT_EQ(aTarget.At(x, y), x < 7 && y < 7 ? anExpected : 0x8421)
                    << "format 0x" << std::hex << aFormat << std::dec << " pixel " << x << "," << y;
            }
    }
    ClearTable();
}
