// The span kernels against the per-pixel step: seeded random triangles and spans drawn
// with each instruction set forced in turn must leave every byte of the target as the
// plain fillers leave it, on all four formats.
#include "ovraappframework/swtri/SWTriFillers.h"
#include "ovraappframework/swtri/SWTriPixel16.inl"
#include "ovraappframework/swtri/SWTriPixel32.inl"
#include "ovraappframework/swtri/SWTriSpans.h"
#include "ovraappframework/swtri/SWTriStrip.inl"

#include "SWTriTestSupport.h"
#include "tests/ovraappframework/graphics/SpanIsaTestUtil.h"

#include <cmath>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

using namespace swtritest;
using Ovra::BlitIsa;

namespace
{
constexpr int32_t TARGET_WIDTH = 61;
constexpr int32_t TARGET_HEIGHT = 37;

// Alpha bytes where the steps change course, and some between.
constexpr uint32_t EDGE_ALPHAS[] = {0, 1, 8, 9, 128, 238, 239, 240, 241, 254, 255};

enum WordKind
{
    ANY_WORD,
    EDGE_ALPHA_WORD,
    OPAQUE_WORD,
};

uint32_t RandomWord(std::mt19937& theRandom, WordKind theKind)
{
    const uint32_t aWord = static_cast<uint32_t>(theRandom());
    if (theKind == ANY_WORD)
        return aWord;
    const uint32_t anAlpha = theKind == OPAQUE_WORD ? 255 : EDGE_ALPHAS[theRandom() % std::size(EDGE_ALPHAS)];
    return (aWord & 0xFFFFFF) | (anAlpha << 24);
}

WordKind RandomKind(std::mt19937& theRandom)
{
    return static_cast<WordKind>(theRandom() % 3);
}

// A global colour: mostly bytes, sometimes values past a byte or below 0, which the
// modulation takes as they come.
std::array<int32_t, 4> RandomGlobal(std::mt19937& theRandom)
{
    std::array<int32_t, 4> aGlobal;
    for (int32_t& aChannel : aGlobal)
    {
        switch (theRandom() % 6)
        {
        case 0:
            aChannel = 255;
            break;
        case 1:
            aChannel = 0;
            break;
        case 2:
            aChannel = static_cast<int32_t>(theRandom());
            break;
        default:
            aChannel = static_cast<int32_t>(theRandom() % 256);
        }
    }
    return aGlobal;
}

// A 16.16 colour interpolant: within 0 .. 0x00FFFFFF, on a value where the steps change
// course, or past either end of the range that the steps clamp to.
int32_t RandomColour(std::mt19937& theRandom)
{
    static const int32_t EDGES[] = {0, 0x7FFFF, 0x80000, 0x80001, 0xEFFFFF, 0xF00000, 0xF00001, 0xFFFFFF};
    switch (theRandom() % 3)
    {
    case 0:
        return static_cast<int32_t>(theRandom() % 0x1000000);
    case 1:
        return EDGES[theRandom() % std::size(EDGES)];
    default:
        return static_cast<int32_t>(theRandom() % 0x1100000) - 0x80000;
    }
}

struct Scene
{
    std::vector<uint32_t> mTexels;
    SWTriTextureInfo mTexture{};
    std::array<int32_t, 4> mGlobal{};
    SWTriScanVertex mVertices[3]{};
};

// A triangle inside the target at sub-pixel positions, its u and v spread over the
// texture, past its edges, or anywhere in the 32-bit range so that they wrap.
Scene RandomScene(std::mt19937& theRandom)
{
    Scene aScene;
    const int32_t aWidth = 1 + static_cast<int32_t>(theRandom() % 40);
    const int32_t aHeight = 1 + static_cast<int32_t>(theRandom() % 40);
    const WordKind aKind = RandomKind(theRandom);
    aScene.mTexels.resize(static_cast<size_t>(aWidth) * aHeight + 1);
    for (uint32_t& aTexel : aScene.mTexels)
        aTexel = RandomWord(theRandom, aKind);
    aScene.mTexels.back() = GUARD_WORD;
    SWTri_FillTextureInfo(&aScene.mTexture, aScene.mTexels.data(), aWidth, aHeight);
    aScene.mGlobal = RandomGlobal(theRandom);

    const int aSpread = static_cast<int>(theRandom() % 3);
    for (SWTriScanVertex& aVertex : aScene.mVertices)
    {
        aVertex.x = static_cast<int32_t>(theRandom() % (static_cast<uint32_t>(TARGET_WIDTH) << 16));
        aVertex.y = static_cast<int32_t>(theRandom() % (static_cast<uint32_t>(TARGET_HEIGHT) << 16));
        if (aSpread == 0)
        {
            aVertex.u = static_cast<int32_t>(theRandom() % (static_cast<uint32_t>(aWidth) << 16));
            aVertex.v = static_cast<int32_t>(theRandom() % (static_cast<uint32_t>(aHeight) << 16));
        }
        else if (aSpread == 1)
        {
            aVertex.u = static_cast<int32_t>(theRandom() % (static_cast<uint32_t>(aWidth + 4) << 17)) -
                        ((aWidth + 4) << 16);
            aVertex.v = static_cast<int32_t>(theRandom() % (static_cast<uint32_t>(aHeight + 4) << 17)) -
                        ((aHeight + 4) << 16);
        }
        else
        {
            aVertex.u = static_cast<int32_t>(theRandom());
            aVertex.v = static_cast<int32_t>(theRandom());
        }
        aVertex.a = RandomColour(theRandom);
        aVertex.r = RandomColour(theRandom);
        aVertex.g = RandomColour(theRandom);
        aVertex.b = RandomColour(theRandom);
    }
    return aScene;
}

template <class TARGET> TARGET RandomTarget(std::mt19937& theRandom)
{
    TARGET aTarget(TARGET_WIDTH, TARGET_HEIGHT);
    // Opaque targets take the blends' shortcut for a combined alpha of 256.
    const WordKind aKind = RandomKind(theRandom);
    for (int32_t y = 0; y < TARGET_HEIGHT; ++y)
        for (int32_t x = 0; x < TARGET_WIDTH; ++x)
            aTarget.At(x, y) = static_cast<std::remove_reference_t<decltype(aTarget.At(x, y))>>(
                RandomWord(theRandom, aKind));
    return aTarget;
}

class SWTriSpanTest : public ::testing::Test
{
protected:
    SWTriSpanTest() { SWTri_AddAllDrawTriFuncs(); }
    ~SWTriSpanTest() override
    {
        SWTri_UseSpanIsa(Ovra::BLIT_ISA_AVX2);
        ClearTable();
    }

    // Draws theScene on a copy of theTarget with each instruction set and compares every
    // word, guards included, with the plain fillers' picture.
    template <class TARGET>
    void ExpectSameOnEveryIsa(int32_t theEntry, const Scene& theScene, const TARGET& theTarget)
    {
        SWTri_UseSpanIsa(Ovra::BLIT_ISA_PLAIN);
        TARGET anExpected = theTarget;
        DrawEntry(theEntry, theScene.mVertices, anExpected, &theScene.mTexture, theScene.mGlobal.data());
        for (BlitIsa anIsa : ovratest::SupportedIsas())
        {
            SWTri_UseSpanIsa(anIsa);
            TARGET aDrawn = theTarget;
            DrawEntry(theEntry, theScene.mVertices, aDrawn, &theScene.mTexture, theScene.mGlobal.data());
            ASSERT_TRUE(aDrawn == anExpected) << ovratest::IsaName(anIsa) << ", entry " << theEntry;
        }
    }
};

// Every entry that has a kernel, on a target's format.
std::vector<int32_t> KernelEntries(int32_t theFormatBase)
{
    std::vector<int32_t> anEntries;
    for (int32_t aFlags = 0; aFlags < 32; ++aFlags)
        if ((aFlags & (SWTRI_TEXTURED | SWTRI_VERTEX_COLORS)) != 0)
            anEntries.push_back(theFormatBase + aFlags);
    return anEntries;
}
} // namespace

TEST_F(SWTriSpanTest, VectorSetsHaveAKernelForEveryEntryThatDraws)
{
    for (BlitIsa anIsa : ovratest::SupportedIsas())
        for (int32_t anEntry = 0; anEntry < SWTRI_NUM_DRAW_TRI_FUNCS; ++anEntry)
        {
            const int32_t aFlags = anEntry & 31;
            const bool aServed =
                anIsa != Ovra::BLIT_ISA_PLAIN && (aFlags & (SWTRI_TEXTURED | SWTRI_VERTEX_COLORS)) != 0;
            EXPECT_EQ(SWTri_GetSpanFuncs(anIsa).mFuncs[anEntry] != nullptr, aServed)
                << ovratest::IsaName(anIsa) << ", entry " << anEntry;
            // Whole triangles on the 32-bit formats only.
            EXPECT_EQ(SWTri_GetSpanFuncs(anIsa).mRows[anEntry] != nullptr, aServed && anEntry < 64)
                << ovratest::IsaName(anIsa) << ", entry " << anEntry;
        }
}

TEST_F(SWTriSpanTest, RandomTrianglesMatchThePlainStepOnEveryFormat)
{
    for (int32_t aFormatBase : {0, 32, 64, 96})
    {
        std::mt19937 aRandom(static_cast<uint32_t>(5300 + aFormatBase));
        for (int32_t anEntry : KernelEntries(aFormatBase))
            for (int aTrial = 0; aTrial < 60; ++aTrial)
            {
                SCOPED_TRACE(::testing::Message() << "trial " << aTrial);
                const Scene aScene = RandomScene(aRandom);
                if (aFormatBase < 64)
                    ExpectSameOnEveryIsa(anEntry, aScene, RandomTarget<TestTarget>(aRandom));
                else
                    ExpectSameOnEveryIsa(anEntry, aScene, RandomTarget<TestTarget16>(aRandom));
                if (HasFatalFailure())
                    return;
            }
    }
}

// A target drawn from its own pixels, each pixel from the one left of it: the per-pixel
// step reads that texel after it has drawn it, so such spans stay with the step.
TEST_F(SWTriSpanTest, ATriangleTexturedWithItsOwnTargetMatchesThePlainStep)
{
    std::mt19937 aRandom(531);
    for (int32_t anEntry : {16, 24, 25, 26, 27, 56, 57})
        for (int aTrial = 0; aTrial < 20; ++aTrial)
        {
            const TestTarget aTarget = RandomTarget<TestTarget>(aRandom);
            SWTriScanVertex aVertices[3]{};
            for (SWTriScanVertex& aVertex : aVertices)
            {
                aVertex.x = static_cast<int32_t>(aRandom() % (static_cast<uint32_t>(TARGET_WIDTH) << 16));
                aVertex.y = static_cast<int32_t>(aRandom() % (static_cast<uint32_t>(TARGET_HEIGHT) << 16));
                aVertex.u = aVertex.x - 0x10000;
                aVertex.v = aVertex.y;
            }
            const std::array<int32_t, 4> aGlobal = RandomGlobal(aRandom);
            auto aDraw = [&](BlitIsa theIsa)
            {
                SWTri_UseSpanIsa(theIsa);
                TestTarget aDrawn = aTarget;
                SWTriTextureInfo aTexture;
                SWTri_FillTextureInfo(&aTexture, static_cast<uint32_t*>(aDrawn.Bits()), aDrawn.Pitch() / 4,
                                      TARGET_HEIGHT);
                DrawEntry(anEntry, aVertices, aDrawn, &aTexture, aGlobal.data());
                return aDrawn;
            };
            const TestTarget anExpected = aDraw(Ovra::BLIT_ISA_PLAIN);
            for (BlitIsa anIsa : ovratest::SupportedIsas())
                ASSERT_TRUE(aDraw(anIsa) == anExpected)
                    << ovratest::IsaName(anIsa) << ", entry " << anEntry << ", trial " << aTrial;
        }
}

// One span through the step: the kernel's blocks, a last partial one included, must
// give the per-pixel loop's words, leave the guard pixels on either side alone and
// leave the interpolants where that loop leaves them.
template <class STEP, class PIXEL> void ExpectSpanMatches(std::mt19937& theRandom, int32_t theEntry)
{
    constexpr int N = STEP::INTERPOLANTS;
    constexpr bool TEXTURED = STEP::TEXTURED;
    for (int aTrial = 0; aTrial < 200; ++aTrial)
    {
        Scene aScene = RandomScene(theRandom);
        // A step takes the kernels active when it is made.
        SWTri_UseSpanIsa(Ovra::BLIT_ISA_PLAIN);
        const STEP aPlainStep(&aScene.mTexture, aScene.mGlobal.data());
        const int32_t aCount = static_cast<int32_t>(theRandom() % 70);
        std::vector<PIXEL> aDest(static_cast<size_t>(aCount) + 2);
        const WordKind aKind = RandomKind(theRandom);
        for (PIXEL& aPixel : aDest)
            aPixel = static_cast<PIXEL>(RandomWord(theRandom, aKind));

        // u and v from a fraction of a texel to whole rows per pixel, or any word; colours
        // still, creeping, or crossing their range within the span; either sign.
        std::array<uint32_t, N> aStart{}, aGradients{};
        // Some spans step one texel a pixel along a row, as unscaled sprites do.
        const bool aUnitRun = TEXTURED && theRandom() % 4 == 0;
        for (int k = 0; k < N; ++k)
        {
            const bool aTexelValue = TEXTURED && k < 2;
            aStart[k] =
                static_cast<uint32_t>(aTexelValue ? (k == 0 ? aScene.mVertices[0].u : aScene.mVertices[0].v)
                                                  : RandomColour(theRandom));
            const uint32_t aReach = aTexelValue ? 0x30000 : (theRandom() % 2 == 0 ? 0x100 : 0x30000);
            const uint32_t aPick = static_cast<uint32_t>(theRandom() % 5);
            aGradients[k] = aPick == 0 ? static_cast<uint32_t>(theRandom())
                            : aPick == 1
                                ? 0
                                : static_cast<uint32_t>(static_cast<int32_t>(theRandom() % (2 * aReach)) -
                                                        static_cast<int32_t>(aReach));
            // ... or step one texel across while v moves too.
            if (aUnitRun && k < 2)
                aGradients[k] = k == 0 ? 0x10000 : theRandom() % 3 == 0 ? 1 + theRandom() % 0x20000 : 0;
        }

        std::vector<PIXEL> anExpected = aDest;
        std::array<uint32_t, N> anExpectedValues = aStart;
        for (int32_t i = 0; i < aCount; ++i)
        {
            aPlainStep(&anExpected[1 + i], anExpectedValues.data());
            for (int k = 0; k < N; ++k)
                anExpectedValues[k] += aGradients[k];
        }

        for (BlitIsa anIsa : ovratest::SupportedIsas())
        {
            SWTri_UseSpanIsa(anIsa);
            const STEP aStep(&aScene.mTexture, aScene.mGlobal.data());
            std::vector<PIXEL> aDrawn = aDest;
            std::array<uint32_t, N> aValues = aStart;
            const int32_t aDone = aStep.Span(&aDrawn[1], aValues.data(), aGradients.data(), aCount);
            ASSERT_GE(aDone, 0);
            ASSERT_LE(aDone, aCount);
            if (anIsa != Ovra::BLIT_ISA_PLAIN)
            {
                const int32_t aLanes = anIsa == Ovra::BLIT_ISA_AVX2 ? 8 : 4;
                const int32_t aRest = aCount % aLanes;
                EXPECT_EQ(aDone, aRest * 8 >= aLanes * 5 ? aCount : aCount - aRest);
            }
            for (int32_t i = aDone; i < aCount; ++i)
            {
                aStep(&aDrawn[1 + i], aValues.data());
                for (int k = 0; k < N; ++k)
                    aValues[k] += aGradients[k];
            }
            ASSERT_EQ(aDrawn, anExpected) << ovratest::IsaName(anIsa) << ", entry " << theEntry << ", trial "
                                          << aTrial << ", " << aCount << " pixels";
            ASSERT_EQ(aValues, anExpectedValues) << ovratest::IsaName(anIsa) << ", entry " << theEntry;
        }
    }
}

template <int32_t FLAGS> void ExpectSpansOfFlags(std::mt19937& theRandom)
{
    ExpectSpanMatches<SWTriPixelStep32<FLAGS, SWTRI_FORMAT_A8R8G8B8>, uint32_t>(theRandom, FLAGS);
    ExpectSpanMatches<SWTriPixelStep32<FLAGS, SWTRI_FORMAT_X8R8G8B8>, uint32_t>(theRandom, 32 + FLAGS);
    ExpectSpanMatches<SWTriPixelStep16<FLAGS, SWTRI_FORMAT_R5G6B5>, uint16_t>(theRandom, 64 + FLAGS);
    ExpectSpanMatches<SWTriPixelStep16<FLAGS, SWTRI_FORMAT_X1R5G5B5>, uint16_t>(theRandom, 96 + FLAGS);
}

template <int32_t... FLAGS>
void ExpectSpansOfAll(std::mt19937& theRandom, std::integer_sequence<int32_t, FLAGS...>)
{
    (ExpectSpansOfFlags<FLAGS>(theRandom), ...);
}

TEST_F(SWTriSpanTest, LongSpansMatchThePerPixelLoopAndAdvanceTheInterpolants)
{
    std::mt19937 aRandom(53);
    // The untextured vertex-colour entries, then every textured one.
    ExpectSpansOfAll(aRandom, std::integer_sequence<int32_t, 4, 6, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                                    27, 28, 29, 30, 31>{});
}

// Unscaled, unrotated quads of the sizes sprites have (their gradients come out at exactly
// one texel a pixel), over texels placed anywhere: inside the texture, running past its
// end, or with u near the top of its range.
TEST_F(SWTriSpanTest, UnscaledQuadsMatchThePlainStep)
{
    std::mt19937 aRandom(5377);
    for (int32_t aFormatBase : {0, 32, 64, 96})
        for (int32_t aFlags : {16, 18, 24, 26, 20, 22, 28, 30})
            for (int aTrial = 0; aTrial < 40; ++aTrial)
            {
                Scene aScene = RandomScene(aRandom);
                const int32_t aSize = 1 << (aRandom() % 6);
                const int32_t aLeft = static_cast<int32_t>(aRandom() % (TARGET_WIDTH - aSize + 1));
                const int32_t aTop = static_cast<int32_t>(aRandom() % (TARGET_HEIGHT - aSize + 1));
                const uint32_t aPlace = static_cast<uint32_t>(aRandom() % 3);
                const int32_t aU = aPlace == 0   ? static_cast<int32_t>(aRandom() % 8) << 16
                                   : aPlace == 1 ? static_cast<int32_t>(aRandom() % 48) << 16
                                                 : static_cast<int32_t>(0xFFFF0000u - (aRandom() % 40 << 16));
                const int32_t aV = static_cast<int32_t>(aRandom() % 48) << 16;
                SWTriScanVertex aCorners[4];
                for (int i = 0; i < 4; ++i)
                {
                    const int32_t aX = (i & 1) * aSize, aY = (i >> 1) * aSize;
                    aCorners[i] = aScene.mVertices[0];
                    aCorners[i].x = (aLeft + aX) << 16;
                    aCorners[i].y = (aTop + aY) << 16;
                    aCorners[i].u =
                        static_cast<int32_t>(static_cast<uint32_t>(aU) + (static_cast<uint32_t>(aX) << 16));
                    aCorners[i].v = aV + (aY << 16);
                }
                for (const std::array<int, 3> aTriangle :
                     {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{1, 3, 2}})
                {
                    for (int i = 0; i < 3; ++i)
                        aScene.mVertices[i] = aCorners[aTriangle[i]];
                    SCOPED_TRACE(::testing::Message() << "trial " << aTrial << ", size " << aSize);
                    if (aFormatBase < 64)
                        ExpectSameOnEveryIsa(aFormatBase + aFlags, aScene, RandomTarget<TestTarget>(aRandom));
                    else
                        ExpectSameOnEveryIsa(aFormatBase + aFlags, aScene,
                                             RandomTarget<TestTarget16>(aRandom));
                    if (HasFatalFailure())
                        return;
                }
            }
}

// Particle-sized quads through the strip entry: 1 to 8 pixels a side at sub-pixel places,
// inside the clip rectangle, touching its bounds or cut by them, their texture scaled,
// unscaled or shrunk, on every format and combination of switches. Their spans are the
// short partial blocks of one to seven pixels, and each instruction set must leave the
// target, guards included, as the plain step does.
TEST_F(SWTriSpanTest, SmallQuadsThroughTheStripMatchThePlainStep)
{
    std::mt19937 aRandom(5381);
    const Ovra::TRectangle<int> aClip(2, 1, 33, 25);
    auto aCoordinate = [&](int32_t theLow, int32_t theHigh)
    { return ovratest::RandomSubPixel(aRandom, theLow, theHigh); };
    for (int32_t aFormat :
         {SWTRI_FORMAT_A8R8G8B8, SWTRI_FORMAT_X8R8G8B8, SWTRI_FORMAT_R5G6B5, SWTRI_FORMAT_X1R5G5B5})
        for (int aCase = 0; aCase < 600; ++aCase)
        {
            const int32_t aWidth = ovratest::Random(aRandom, 1, 8), aHeight = ovratest::Random(aRandom, 1, 8);
            // Mostly wholly inside; now and then across a bound.
            const bool anInside = aRandom() % 4 != 0;
            const float aLeft = anInside ? aCoordinate(aClip.mX, aClip.mX + aClip.mWidth - 1 - aWidth)
                                         : aCoordinate(aClip.mX - aWidth, aClip.mX + aClip.mWidth);
            const float aTop = anInside ? aCoordinate(aClip.mY, aClip.mY + aClip.mHeight - 1 - aHeight)
                                        : aCoordinate(aClip.mY - aHeight, aClip.mY + aClip.mHeight);

            TestTexture aTexture(ovratest::Random(aRandom, 1, 33), ovratest::Random(aRandom, 1, 33));
            aTexture.mHasAlpha = aRandom() % 4 != 0;
            const WordKind aKind = RandomKind(aRandom);
            for (size_t i = 0; i + 1 < aTexture.mBits.size(); ++i)
                aTexture.mBits[i] = RandomWord(aRandom, aKind);
            // The whole texture, a texel a pixel, or a stretch of texels from anywhere.
            const uint32_t aMapping = static_cast<uint32_t>(aRandom() % 3);
            const float aU0 = aMapping == 2 ? static_cast<float>(aRandom() % 64) / 32.0f : 0.0f;
            const float aV0 = aMapping == 2 ? static_cast<float>(aRandom() % 64) / 32.0f : 0.0f;
            const float aUSpan = aMapping == 0   ? 1.0f
                                 : aMapping == 1 ? static_cast<float>(aWidth) / aTexture.mWidth
                                                 : static_cast<float>(aRandom() % 64) / 16.0f;
            const float aVSpan = aMapping == 0   ? 1.0f
                                 : aMapping == 1 ? static_cast<float>(aHeight) / aTexture.mHeight
                                                 : static_cast<float>(aRandom() % 64) / 16.0f;
            Ovra::TexturedVertex aQuad[4];
            const float aCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (int i = 0; i < 4; ++i)
                aQuad[i] = {aLeft + aCorners[i][0] * aWidth, aTop + aCorners[i][1] * aHeight,
                            aU0 + aCorners[i][0] * aUSpan, aV0 + aCorners[i][1] * aVSpan,
                            RandomWord(aRandom, RandomKind(aRandom))};

            const bool aTextured = aRandom() % 6 != 0;
            const bool aLinear = aRandom() % 3 == 0;
            const bool aVertexColors = aRandom() % 3 == 0;
            const Ovra::Color aColor =
                aRandom() % 3 == 0
                    ? Ovra::Color::White
                    : Ovra::Color(static_cast<int>(aRandom() % 256), static_cast<int>(aRandom() % 256),
                                  static_cast<int>(aRandom() % 256), static_cast<int>(aRandom() % 256));
            SCOPED_TRACE(::testing::Message()
                         << "format 0x" << std::hex << aFormat << std::dec << ", case " << aCase << ", "
                         << aWidth << " x " << aHeight << " at " << aLeft << ", " << aTop);
            auto aDraw = [&](auto theTarget)
            {
                const std::vector<uint32_t> aTexels = aTexture.mBits;
                SWTri_UseSpanIsa(Ovra::BLIT_ISA_PLAIN);
                auto anExpected = theTarget;
                SWTri_DrawTriangleStrip(aQuad, 4, aTextured ? &aTexture : nullptr, aColor, 0, aClip,
                                        anExpected.Bits(), anExpected.Pitch(), aFormat, aLinear,
                                        aVertexColors);
                for (BlitIsa anIsa : ovratest::SupportedIsas())
                {
                    SWTri_UseSpanIsa(anIsa);
                    auto aDrawn = theTarget;
                    SWTri_DrawTriangleStrip(aQuad, 4, aTextured ? &aTexture : nullptr, aColor, 0, aClip,
                                            aDrawn.Bits(), aDrawn.Pitch(), aFormat, aLinear, aVertexColors);
                    ASSERT_TRUE(aDrawn == anExpected) << ovratest::IsaName(anIsa);
                    ASSERT_TRUE(aDrawn.GuardIntact()) << ovratest::IsaName(anIsa);
                }
                ASSERT_EQ(aTexture.mBits, aTexels);
            };
            if (aFormat == SWTRI_FORMAT_A8R8G8B8 || aFormat == SWTRI_FORMAT_X8R8G8B8)
                aDraw(RandomTarget<TestTarget>(aRandom));
            else
                aDraw(RandomTarget<TestTarget16>(aRandom));
            if (HasFatalFailure())
                return;
        }
}
