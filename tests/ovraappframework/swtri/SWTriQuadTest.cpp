// Axis-aligned quads drawn as one: the quad form of every entry must leave the target, guards
// included, as the entry's filler leaves it drawing the strip's two triangles with the plain
// per-pixel step, with each instruction set forced in turn; and the strip entry must hand it
// exactly the quads it can draw so.
#include "ovraappframework/swtri/SWTriFillers.h"
#include "ovraappframework/swtri/SWTriSpans.h"
#include "ovraappframework/swtri/SWTriStrip.inl"

#include "SWTriTestSupport.h"
#include "tests/ovraappframework/graphics/SpanIsaTestUtil.h"

#include <cmath>
#include <random>
#include <vector>

using namespace swtritest;
using Ovra::BlitIsa;

namespace
{
constexpr int32_t TARGET_WIDTH = 50;
constexpr int32_t TARGET_HEIGHT = 46;
constexpr int32_t FORMATS[] = {SWTRI_FORMAT_A8R8G8B8, SWTRI_FORMAT_X8R8G8B8, SWTRI_FORMAT_R5G6B5,
                               SWTRI_FORMAT_X1R5G5B5};

bool IsWide(int32_t theFormat)
{
    return theFormat == SWTRI_FORMAT_A8R8G8B8 || theFormat == SWTRI_FORMAT_X8R8G8B8;
}

// A word: any, one whose alpha byte sits where the steps change course, or opaque.
uint32_t RandomWord(std::mt19937& theRandom, int theKind)
{
    static const uint32_t ALPHAS[] = {0, 1, 8, 9, 128, 239, 240, 254, 255};
    const uint32_t aWord = static_cast<uint32_t>(theRandom());
    if (theKind == 0)
        return aWord;
    const uint32_t anAlpha = theKind == 2 ? 255 : ALPHAS[theRandom() % std::size(ALPHAS)];
    return (aWord & 0xFFFFFF) | (anAlpha << 24);
}

// A 16.16 place: whole, on the half, a hair either side of whole, or any fraction.
int32_t RandomPlace(std::mt19937& theRandom, int32_t theLow, int32_t theHigh)
{
    const int32_t aWhole = ovratest::Random(theRandom, theLow, theHigh) << 16;
    switch (theRandom() % 5)
    {
    case 0:
        return aWhole;
    case 1:
        return aWhole + 0x8000;
    case 2:
        return aWhole - 1;
    case 3:
        return aWhole + 1;
    default:
        return aWhole + static_cast<int32_t>(theRandom() % 0x10000);
    }
}

struct Quad
{
    SWTriScanVertex mCorners[4]; // top-left, top-right, bottom-left, bottom-right
    std::vector<uint32_t> mTexels;
    SWTriTextureInfo mTexture{};
    std::array<int32_t, 4> mGlobal{};
};

// A quad of 1 to 40 pixels a side (or under one) at a 16.16 place, its texture mapped
// straight, flipped, a texel a pixel or at random per corner, its corners' colours at random.
Quad RandomQuad(std::mt19937& theRandom)
{
    Quad aQuad;
    const int32_t aTexWidth = ovratest::Random(theRandom, 1, 33),
                  aTexHeight = ovratest::Random(theRandom, 1, 33);
    const int aKind = static_cast<int>(theRandom() % 3);
    aQuad.mTexels.resize(static_cast<size_t>(aTexWidth) * aTexHeight + 1);
    for (uint32_t& aTexel : aQuad.mTexels)
        aTexel = RandomWord(theRandom, aKind);
    aQuad.mTexels.back() = GUARD_WORD;
    SWTri_FillTextureInfo(&aQuad.mTexture, aQuad.mTexels.data(), aTexWidth, aTexHeight);
    for (int32_t& aChannel : aQuad.mGlobal)
        aChannel = theRandom() % 4 == 0 ? 255 : static_cast<int32_t>(theRandom() % 256);

    auto aSide = [&]()
    {
        if (theRandom() % 8 == 0)
            return static_cast<int32_t>(1 + theRandom() % 0x10000);
        return RandomPlace(theRandom, 1, 40);
    };
    const int32_t aWidth = std::max(aSide(), 1), aHeight = std::max(aSide(), 1);
    const int32_t aLeft = RandomPlace(theRandom, 0, TARGET_WIDTH - 43);
    const int32_t aTop = RandomPlace(theRandom, 0, TARGET_HEIGHT - 43);
    const int32_t aXs[2] = {aLeft, aLeft + aWidth}, aYs[2] = {aTop, aTop + aHeight};

    const uint32_t aMapping = static_cast<uint32_t>(theRandom() % 4);
    int32_t aUs[2] = {0, aTexWidth << 16}, aVs[2] = {0, aTexHeight << 16};
    if (aMapping == 1)
        std::swap(aUs[0], aUs[1]);
    else if (aMapping == 2)
    {
        aUs[0] = RandomPlace(theRandom, -2, aTexWidth);
        aVs[0] = RandomPlace(theRandom, -2, aTexHeight);
        aUs[1] = aUs[0] + aWidth;
        aVs[1] = aVs[0] + aHeight;
    }
    for (int i = 0; i < 4; ++i)
    {
        SWTriScanVertex& aCorner = aQuad.mCorners[i];
        aCorner.x = aXs[i & 1];
        aCorner.y = aYs[i >> 1];
        aCorner.u = aMapping == 3
                        ? static_cast<int32_t>(theRandom() % (static_cast<uint32_t>(aTexWidth) << 17))
                        : aUs[i & 1];
        aCorner.v = aMapping == 3
                        ? static_cast<int32_t>(theRandom() % (static_cast<uint32_t>(aTexHeight) << 17))
                        : aVs[i >> 1];
        for (int32_t* aChannel : {&aCorner.a, &aCorner.r, &aCorner.g, &aCorner.b})
            *aChannel = theRandom() % 3 == 0 ? 255 << 16 : static_cast<int32_t>(theRandom() % 0x1000000);
    }
    return aQuad;
}

template <class TARGET> TARGET RandomTarget(std::mt19937& theRandom)
{
    TARGET aTarget(TARGET_WIDTH, TARGET_HEIGHT);
    const int aKind = static_cast<int>(theRandom() % 3);
    for (int32_t y = 0; y < TARGET_HEIGHT; ++y)
        for (int32_t x = 0; x < TARGET_WIDTH; ++x)
            aTarget.At(x, y) = static_cast<std::remove_reference_t<decltype(aTarget.At(x, y))>>(
                RandomWord(theRandom, aKind));
    return aTarget;
}

// The strip's two triangles through the entry's filler.
template <class TARGET> void DrawTriangles(int32_t theEntry, const Quad& theQuad, TARGET& theTarget)
{
    const SWTriScanVertex* c = theQuad.mCorners;
    const SWTriScanVertex aFirst[3] = {c[0], c[1], c[2]}, aSecond[3] = {c[1], c[3], c[2]};
    for (const SWTriScanVertex* aTriangle : {aFirst, aSecond})
        SWTri_FamilyTable()[theEntry](aTriangle, theTarget.Bits(), theTarget.Pitch(), &theQuad.mTexture,
                                      theQuad.mGlobal.data());
}

// Whether the quad covers a row at all: its top and bottom rounded up differ.
bool CoversARow(const Quad& theQuad)
{
    return ((theQuad.mCorners[0].y + 0xFFFF) >> 16) != ((theQuad.mCorners[2].y + 0xFFFF) >> 16);
}

bool IsPixelOrMore(const Quad& theQuad)
{
    return theQuad.mCorners[1].x - theQuad.mCorners[0].x >= 0x10000 &&
           theQuad.mCorners[2].y - theQuad.mCorners[0].y >= 0x10000;
}

class SWTriQuadTest : public ::testing::Test
{
protected:
    SWTriQuadTest() { SWTri_AddAllDrawTriFuncs(); }
    ~SWTriQuadTest() override
    {
        SWTri_UseSpanIsa(Ovra::BLIT_ISA_AVX2);
        ClearTable();
    }

    // The quad form on each instruction set against the two triangles with the plain step.
    template <class TARGET>
    void ExpectAsTriangles(int32_t theEntry, const Quad& theQuad, const TARGET& theTarget)
    {
        SWTri_UseSpanIsa(Ovra::BLIT_ISA_PLAIN);
        TARGET anExpected = theTarget;
        DrawTriangles(theEntry, theQuad, anExpected);
        for (BlitIsa anIsa : ovratest::SupportedIsas())
        {
            SWTri_UseSpanIsa(anIsa);
            TARGET aDrawn = theTarget;
            const bool aTaken = SWTri_QuadFamilyTable()[theEntry](
                theQuad.mCorners, aDrawn.Bits(), aDrawn.Pitch(), &theQuad.mTexture, theQuad.mGlobal.data());
            // A quad that covers no row is left to the triangles, which draw nothing of it; so
            // may one whose diagonal is past the slope limit, never one a pixel wide and high.
            if (!CoversARow(theQuad) || IsPixelOrMore(theQuad))
            {
                ASSERT_EQ(aTaken, CoversARow(theQuad)) << ovratest::IsaName(anIsa);
            }
            if (!aTaken)
                DrawTriangles(theEntry, theQuad, aDrawn);
            ASSERT_TRUE(aDrawn == anExpected) << ovratest::IsaName(anIsa) << ", entry " << theEntry;
            ASSERT_TRUE(aDrawn.GuardIntact()) << ovratest::IsaName(anIsa);
        }
    }

    template <class TARGET>
    void ExpectAsTriangles(int32_t theEntry, const Quad& theQuad, std::mt19937& theRandom)
    {
        ExpectAsTriangles(theEntry, theQuad, RandomTarget<TARGET>(theRandom));
    }
};
} // namespace

// Every entry that draws, on every format: quads of 1 to 40 pixels (and thinner than one) at
// whole, half and any 16.16 places, their textures and colours at random.
TEST_F(SWTriQuadTest, RandomQuadsMatchTheirTwoTrianglesOnEveryFormat)
{
    std::mt19937 aRandom(7727);
    for (int32_t aFormatBase : {0, 32, 64, 96})
        for (int32_t aFlags = 0; aFlags < 32; ++aFlags)
        {
            if ((aFlags & (SWTRI_TEXTURED | SWTRI_VERTEX_COLORS)) == 0)
                continue;
            const int32_t anEntry = aFormatBase + aFlags;
            for (int aCase = 0; aCase < 30; ++aCase)
            {
                const Quad aQuad = RandomQuad(aRandom);
                SCOPED_TRACE(::testing::Message() << "entry " << anEntry << ", case " << aCase);
                if (aFormatBase < 64)
                    ExpectAsTriangles<TestTarget>(anEntry, aQuad, aRandom);
                else
                    ExpectAsTriangles<TestTarget16>(anEntry, aQuad, aRandom);
                if (HasFatalFailure())
                    return;
            }
        }
}

// The places that decide which pixels a quad covers and which triangle draws them: edges
// on whole pixels, on halves, a hair either side, quads of one pixel, under one and of
// no area, and the diagonal crossing pixel centres.
TEST_F(SWTriQuadTest, EdgeCasesOfCoverageMatchTheirTwoTriangles)
{
    struct Case
    {
        double mLeft, mTop, mWidth, mHeight;
    };
    constexpr double HAIR = 1.0 / 65536;
    // clang-format off
    const Case aCases[] = {
        {3, 4, 1, 1},           {3.5, 4.5, 1, 1},       {3 - HAIR, 4 - HAIR, 1, 1}, {3 + HAIR, 4 + HAIR, 1, 1},
        {3, 4, 1 - HAIR, 1},    {3, 4, 1, 1 - HAIR},    {3.25, 4.25, 0.5, 0.5},     {3, 4, HAIR, 5},
        {3, 4, 5, HAIR},        {3, 4, 0, 5},           {3, 4, 5, 0},               {3, 4, 0, 0},
        {3.5, 4.5, 2, 2},       {3, 4, 2, 2},           {3, 4, 7, 3},               {3, 4, 3, 7},
        {3.5, 4, 7, 3},         {3, 4.5, 3, 7},         {2.5, 1.5, 40, 40},         {1, 2, 40, 1},
        {1, 2, 1, 40},          {0, 0, 32, 32},         {0.5, 0.5, 4, 4},           {5 - HAIR, 6, 4 + 2 * HAIR, 4},
    };
    // clang-format on
    std::mt19937 aRandom(7741);
    for (int32_t aFormat : FORMATS)
        for (const Case& aCase : aCases)
            for (int32_t aFlags : {16, 18, 24, 26, 25, 4, 22, 31})
            {
                Quad aQuad = RandomQuad(aRandom);
                const int32_t aLeft = Fixed(aCase.mLeft), aTop = Fixed(aCase.mTop);
                const int32_t aRight = aLeft + Fixed(aCase.mWidth), aBottom = aTop + Fixed(aCase.mHeight);
                for (int i = 0; i < 4; ++i)
                {
                    aQuad.mCorners[i].x = (i & 1) ? aRight : aLeft;
                    aQuad.mCorners[i].y = (i >> 1) ? aBottom : aTop;
                }
                const int32_t anEntry = SWTri_TableIndex(false, false, false, false, aFormat, false) + aFlags;
                SCOPED_TRACE(::testing::Message()
                             << "entry " << anEntry << ", " << aCase.mWidth << " x " << aCase.mHeight
                             << " at " << aCase.mLeft << ", " << aCase.mTop);
                const bool aNoArea = aRight == aLeft || aBottom == aTop;
                auto aCheck = [&](auto theTarget)
                {
                    if (!aNoArea)
                    {
                        ExpectAsTriangles(anEntry, aQuad, theTarget);
                        return;
                    }
                    // No area: the quad form declines and the triangles draw nothing.
                    const auto aBefore = theTarget;
                    EXPECT_FALSE(SWTri_QuadFamilyTable()[anEntry](aQuad.mCorners, theTarget.Bits(),
                                                                  theTarget.Pitch(), &aQuad.mTexture,
                                                                  aQuad.mGlobal.data()));
                    DrawTriangles(anEntry, aQuad, theTarget);
                    EXPECT_TRUE(theTarget == aBefore);
                };
                if (IsWide(aFormat))
                    aCheck(RandomTarget<TestTarget>(aRandom));
                else
                    aCheck(RandomTarget<TestTarget16>(aRandom));
                if (HasFatalFailure())
                    return;
            }
}

// The fill rule itself on a half-transparent quad of one colour: pixel (x, y) is drawn when
// x lies in [ceil(left), ceil(right)) and y in [ceil(top), ceil(bottom)), each exactly once
// (a pixel drawn twice would blend twice), and nothing else is.
TEST_F(SWTriQuadTest, CoversThePixelsOfItsRoundedUpEdgesOnce)
{
    constexpr double HAIR = 1.0 / 65536;
    // The diagonal's rounded slope can end it a hair left of the left edge, so that a left
    // edge a hair past a whole column would get the column's pixel on the last row.
    const double aColumns[] = {3, 3.5, 3 - HAIR, 3.75};
    const double aRows[] = {3, 3.5, 3 - HAIR, 3 + HAIR, 3.75};
    const double aSizes[] = {1, 2, 0.5, 1 - HAIR, 4, 7.5, 33};
    constexpr int32_t ENTRY = SWTRI_VERTEX_COLORS;
    const int32_t aGlobal[4] = {255, 255, 255, 255};
    auto aCorner = [](int32_t theX, int32_t theY)
    {
        SWTriScanVertex aVertex{};
        aVertex.x = theX;
        aVertex.y = theY;
        aVertex.a = 128 << 16;
        aVertex.r = 255 << 16;
        aVertex.g = 128 << 16;
        aVertex.b = 64 << 16;
        return aVertex;
    };
    auto aCeil = [](int32_t theFixed) { return (theFixed + 0xFFFF) >> 16; };
    // The colour over black, once: a one-pixel triangle's.
    TestTarget aPixel(1, 1, 0xFF000000);
    const SWTriScanVertex aOne[3] = {aCorner(0, 0), aCorner(1 << 16, 0), aCorner(0, 1 << 16)};
    SWTri_FamilyTable()[ENTRY](aOne, aPixel.Bits(), aPixel.Pitch(), nullptr, aGlobal);
    const uint32_t anOnce = aPixel.At(0, 0);
    ASSERT_NE(anOnce, 0xFF000000u);

    for (BlitIsa anIsa : ovratest::SupportedIsas())
        for (double aLeft : aColumns)
            for (double aTop : aRows)
                for (double aWidth : aSizes)
                    for (double aHeight : aSizes)
                    {
                        SWTri_UseSpanIsa(anIsa);
                        const int32_t aFixedLeft = Fixed(aLeft), aFixedTop = Fixed(aTop);
                        const int32_t aFixedRight = aFixedLeft + Fixed(aWidth);
                        const int32_t aFixedBottom = aFixedTop + Fixed(aHeight);
                        const SWTriScanVertex aCorners[4] = {
                            aCorner(aFixedLeft, aFixedTop), aCorner(aFixedRight, aFixedTop),
                            aCorner(aFixedLeft, aFixedBottom), aCorner(aFixedRight, aFixedBottom)};
                        TestTarget aTarget(TARGET_WIDTH, TARGET_HEIGHT, 0xFF000000);
                        // Declined only where no row is covered.
                        ASSERT_EQ(SWTri_QuadFamilyTable()[ENTRY](aCorners, aTarget.Bits(), aTarget.Pitch(),
                                                                 nullptr, aGlobal),
                                  aCeil(aFixedTop) != aCeil(aFixedBottom));
                        for (int32_t y = 0; y < TARGET_HEIGHT; ++y)
                            for (int32_t x = 0; x < TARGET_WIDTH; ++x)
                            {
                                const bool anInside = x >= aCeil(aFixedLeft) && x < aCeil(aFixedRight) &&
                                                      y >= aCeil(aFixedTop) && y < aCeil(aFixedBottom);
                                ASSERT_EQ(aTarget.At(x, y), anInside ? anOnce : 0xFF000000u)
                                    << ovratest::IsaName(anIsa) << ": pixel " << x << ", " << y << " of "
                                    << aWidth << " x " << aHeight << " at " << aLeft << ", " << aTop;
                            }
                        ASSERT_TRUE(aTarget.GuardIntact());
                    }
}

// Through the strip entry: quads wholly inside the clip rectangle, axis-aligned (at float
// places, the texture straight or flipped), mirrored, upside down, turned or cut by the clip,
// must come out as the two triangles drawn as strips of their own, the bits asked for once a
// triangle.
TEST_F(SWTriQuadTest, StripOfFourMatchesItsTrianglesDrawnAlone)
{
    std::mt19937 aRandom(7753);
    const Ovra::TRectangle<int> aClip(1, 2, 45, 40);
    auto aPlace = [&](int32_t theLow, int32_t theHigh)
    { return ovratest::RandomSubPixel(aRandom, theLow, theHigh); };
    for (int32_t aFormat : FORMATS)
        for (int aCase = 0; aCase < 400; ++aCase)
        {
            const float aWidth = static_cast<float>(ovratest::Random(aRandom, 1, 40));
            const float aHeight = static_cast<float>(ovratest::Random(aRandom, 1, 36));
            const float aLeft = aPlace(aClip.mX, aClip.mX + aClip.mWidth - 1 - static_cast<int32_t>(aWidth));
            const float aTop = aPlace(aClip.mY, aClip.mY + aClip.mHeight - 1 - static_cast<int32_t>(aHeight));
            TestTexture aTexture(ovratest::Random(aRandom, 1, 33), ovratest::Random(aRandom, 1, 33));
            aTexture.mHasAlpha = aRandom() % 4 != 0;
            const int aKind = static_cast<int>(aRandom() % 3);
            for (size_t i = 0; i + 1 < aTexture.mBits.size(); ++i)
                aTexture.mBits[i] = RandomWord(aRandom, aKind);
            const bool aFlipU = aRandom() % 4 == 0;
            float aCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            const uint32_t aShape = static_cast<uint32_t>(aRandom() % 8);
            Ovra::TexturedVertex aQuad[4];
            for (int i = 0; i < 4; ++i)
            {
                float aX = aCorners[i][0], aY = aCorners[i][1];
                if (aShape == 1)
                    aX = 1 - aX; // mirrored
                else if (aShape == 2)
                    aY = 1 - aY; // upside down
                aQuad[i] = {aLeft + aX * aWidth, aTop + aY * aHeight,
                            aFlipU ? 1 - aCorners[i][0] : aCorners[i][0], aCorners[i][1],
                            RandomWord(aRandom, 0)};
                if (aShape == 3)
                    aQuad[i].x += aCorners[i][1] * 0.75f; // leaning
                else if (aShape == 4)
                    aQuad[i].x -= 3.0f; // across the left bound now and then
            }
            const bool aTextured = aRandom() % 6 != 0;
            const bool aLinear = aRandom() % 3 == 0;
            const bool aVertexColors = aRandom() % 3 == 0;
            const Ovra::Color aColor =
                aRandom() % 3 == 0
                    ? Ovra::Color::White
                    : Ovra::Color(static_cast<int>(aRandom() % 256), static_cast<int>(aRandom() % 256),
                                  static_cast<int>(aRandom() % 256), static_cast<int>(aRandom() % 256));
            SCOPED_TRACE(::testing::Message() << "format 0x" << std::hex << aFormat << std::dec << ", case "
                                              << aCase << ", shape " << aShape);
            auto aCheck = [&](auto theTarget)
            {
                TestTexture* aTexturePointer = aTextured ? &aTexture : nullptr;
                SWTri_UseSpanIsa(Ovra::BLIT_ISA_PLAIN);
                auto anExpected = theTarget;
                const Ovra::TexturedVertex aFirst[3] = {aQuad[0], aQuad[1], aQuad[2]};
                const Ovra::TexturedVertex aSecond[3] = {aQuad[1], aQuad[3], aQuad[2]};
                for (const Ovra::TexturedVertex* aTriangle : {aFirst, aSecond})
                    SWTri_DrawTriangleStrip(aTriangle, 3, aTexturePointer, aColor, 0, aClip,
                                            anExpected.Bits(), anExpected.Pitch(), aFormat, aLinear,
                                            aVertexColors);
                for (BlitIsa anIsa : ovratest::SupportedIsas())
                {
                    SWTri_UseSpanIsa(anIsa);
                    auto aDrawn = theTarget;
                    aTexture.mGetBitsCalls = 0;
                    SWTri_DrawTriangleStrip(aQuad, 4, aTexturePointer, aColor, 0, aClip, aDrawn.Bits(),
                                            aDrawn.Pitch(), aFormat, aLinear, aVertexColors);
                    ASSERT_TRUE(aDrawn == anExpected) << ovratest::IsaName(anIsa);
                    ASSERT_TRUE(aDrawn.GuardIntact()) << ovratest::IsaName(anIsa);
                    if (aTextured && aShape != 4)
                    {
                        ASSERT_EQ(aTexture.mGetBitsCalls, 2);
                    }
                }
            };
            if (IsWide(aFormat))
                aCheck(RandomTarget<TestTarget>(aRandom));
            else
                aCheck(RandomTarget<TestTarget16>(aRandom));
            if (HasFatalFailure())
                return;
        }
}
