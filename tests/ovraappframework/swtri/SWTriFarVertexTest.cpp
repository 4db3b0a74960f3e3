// Triangles reaching far past the clip rectangle, drawn through the strip entry with every
// kernel set: no pixel outside the clip rectangle may change, whatever the vertices, and a
// finite triangle that covers the rectangle still fills it.
#include "ovraappframework/swtri/SWTriFillers.h"
#include "ovraappframework/swtri/SWTriSpans.h"
#include "ovraappframework/swtri/SWTriStrip.inl"

#include "SWTriTestSupport.h"
#include "tests/ovraappframework/graphics/SpanIsaTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace swtritest;
using Ovra::Color;
using Ovra::TexturedVertex;

namespace
{
constexpr int32_t WIDTH = 48;
constexpr int32_t HEIGHT = 40;
// Pixels of the target on every side of it stay outside the clip rectangle.
const Ovra::TRectangle<int> CLIP(9, 7, 28, 22);
constexpr uint32_t FILL = 0x11223344;

// What the strip draws with: the particle's textured, tinted form, vertex colours without
// a texture, and the linear filter.
struct Features
{
    const char* mName;
    bool mTextured;
    bool mVertexColors;
    bool mLinearFilter;
    Color mColor;
};
const Features FEATURES[] = {
    {"textured, tinted", true, false, false, Color(200, 120, 60, 255)},
    {"vertex colours", false, true, false, Color::White},
    {"linear filter", true, false, true, Color::White},
};

TexturedVertex Far(double theX, double theY, float theU, float theV)
{
    return TexturedVertex{static_cast<float>(theX), static_cast<float>(theY), theU, theV, 0xFF40C020};
}

// Triangles that reach theReach past the clip rectangle's centre: every triangle of a set
// of far and near points, and quads turned about the centre as a particle's are.
std::vector<std::array<TexturedVertex, 3>> FarTriangles(double theReach)
{
    const double cx = CLIP.mX + CLIP.mWidth / 2.0, cy = CLIP.mY + CLIP.mHeight / 2.0;
    const double r = theReach;
    const TexturedVertex aPoints[] = {Far(cx - r, cy - r, 0, 0),
                                      Far(cx + r, cy - r, 1, 0),
                                      Far(cx - r, cy + r, 0, 1),
                                      Far(cx + r, cy + r, 1, 1),
                                      Far(cx, cy - r, 0.5f, 0),
                                      Far(cx - r, cy, 0, 0.5f),
                                      Far(cx + r, cy, 1, 0.5f),
                                      Far(cx, cy + r, 0.5f, 1),
                                      Far(cx + 0.3, cy - 0.6, 0.5f, 0.5f),
                                      Far(cx - 7.5, cy + 5.25, 0.2f, 0.7f)};
    const int aCount = static_cast<int>(std::size(aPoints));
    std::vector<std::array<TexturedVertex, 3>> aTriangles;
    for (int a = 0; a < aCount; ++a)
        for (int b = a + 1; b < aCount; ++b)
            for (int c = b + 1; c < aCount; ++c)
                aTriangles.push_back({aPoints[a], aPoints[b], aPoints[c]});
    for (double anAngle : {0.1, 0.7, 1.3, 2.9, 4.4})
    {
        TexturedVertex aCorner[4];
        for (int k = 0; k < 4; ++k)
        {
            const double aX = (k & 1) ? r : -r, aY = (k & 2) ? r : -r;
            aCorner[k] = Far(cx + aX * std::cos(anAngle) - aY * std::sin(anAngle),
                             cy + aX * std::sin(anAngle) + aY * std::cos(anAngle), (k & 1) ? 1.0f : 0.0f,
                             (k & 2) ? 1.0f : 0.0f);
        }
        aTriangles.push_back({aCorner[0], aCorner[1], aCorner[2]});
        aTriangles.push_back({aCorner[1], aCorner[3], aCorner[2]});
    }
    return aTriangles;
}

bool InsideClip(int32_t x, int32_t y)
{
    return x >= CLIP.mX && x < CLIP.mX + CLIP.mWidth && y >= CLIP.mY && y < CLIP.mY + CLIP.mHeight;
}

template <class TARGET>::testing::AssertionResult OnlyClipChanged(const TARGET& theTarget, uint32_t theFill)
{
    if (!theTarget.GuardIntact())
        return theTarget.GuardIntact();
    for (int32_t y = 0; y < HEIGHT; ++y)
        for (int32_t x = 0; x < WIDTH; ++x)
            if (!InsideClip(x, y) && theTarget.At(x, y) != static_cast<decltype(theTarget.At(x, y))>(theFill))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") outside the clip changed";
    return ::testing::AssertionSuccess();
}

class SWTriFarVertexTest : public ::testing::Test
{
protected:
    TestTexture mTexture{4, 4, 0xFF806040};

    SWTriFarVertexTest()
    {
        SWTri_AddAllDrawTriFuncs();
        mTexture.mHasAlpha = true;
    }
    ~SWTriFarVertexTest() override
    {
        SWTri_UseSpanIsa(Ovra::BLIT_ISA_AVX2);
        ClearTable();
    }

    template <class TARGET>
    void Draw(TARGET& theTarget, const TexturedVertex* theVertices, int32_t theCount,
              const Features& theFeatures, int32_t theFormat)
    {
        SWTri_DrawTriangleStrip(theVertices, theCount, theFeatures.mTextured ? &mTexture : nullptr,
                                theFeatures.mColor, 0, CLIP, theTarget.Bits(), theTarget.Pitch(), theFormat,
                                theFeatures.mLinearFilter, theFeatures.mVertexColors);
    }
};

TEST_F(SWTriFarVertexTest, NothingOutsideTheClipRectangleChanges)
{
    const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
    const double INF_VALUE = std::numeric_limits<double>::infinity();
    const double REACHES[] = {1e4,  -1e4, 1e7,       -1e7,      1e12,      -1e12,
                              1e30, 3e38, NAN_VALUE, INF_VALUE, -INF_VALUE};
    for (Ovra::BlitIsa anIsa : ovratest::SupportedIsas())
    {
        SWTri_UseSpanIsa(anIsa);
        for (const Features& aFeatures : FEATURES)
            for (double aReach : REACHES)
            {
                const std::vector<std::array<TexturedVertex, 3>> aTriangles = FarTriangles(aReach);
                for (size_t t = 0; t < aTriangles.size(); ++t)
                {
                    SCOPED_TRACE(::testing::Message() << ovratest::IsaName(anIsa) << ", " << aFeatures.mName
                                                      << ", reach " << aReach << ", triangle " << t);
                    TestTarget aTarget(WIDTH, HEIGHT, FILL);
                    Draw(aTarget, aTriangles[t].data(), 3, aFeatures, SWTRI_FORMAT_A8R8G8B8);
                    ASSERT_TRUE(OnlyClipChanged(aTarget, FILL));
                    TestTarget16 aTarget16(WIDTH, HEIGHT, static_cast<uint16_t>(FILL));
                    Draw(aTarget16, aTriangles[t].data(), 3, aFeatures, SWTRI_FORMAT_R5G6B5);
                    ASSERT_TRUE(OnlyClipChanged(aTarget16, static_cast<uint16_t>(FILL)));
                }
            }
    }
}

// A finite triangle far larger than the clip rectangle is clipped, not refused: it covers
// every pixel of the rectangle but its last column and row. Crossings of a triangle within
// 16.16 range come from float parameters and may fall a hair to either side of a bound, so
// there the rectangle's outer columns and rows are not looked at.
TEST_F(SWTriFarVertexTest, CoveringTriangleFillsTheClipRectangle)
{
    for (Ovra::BlitIsa anIsa : ovratest::SupportedIsas())
    {
        SWTri_UseSpanIsa(anIsa);
        for (double aReach : {1e4, 1e7, 1e12})
        {
            SCOPED_TRACE(::testing::Message() << ovratest::IsaName(anIsa) << ", reach " << aReach);
            const TexturedVertex aCover[] = {Far(-aReach, -aReach, 0, 0), Far(3 * aReach, -aReach, 1, 0),
                                             Far(-aReach, 3 * aReach, 0, 1)};
            TestTarget aTarget(WIDTH, HEIGHT, FILL);
            Draw(aTarget, aCover, 3, FEATURES[1], SWTRI_FORMAT_A8R8G8B8);
            ASSERT_TRUE(OnlyClipChanged(aTarget, FILL));
            for (int32_t y = CLIP.mY; y < CLIP.mY + CLIP.mHeight; ++y)
                for (int32_t x = CLIP.mX; x < CLIP.mX + CLIP.mWidth; ++x)
                {
                    const bool aDrawn = x < CLIP.mX + CLIP.mWidth - 1 && y < CLIP.mY + CLIP.mHeight - 1;
                    const bool anEdge = x == CLIP.mX || y == CLIP.mY || x == CLIP.mX + CLIP.mWidth - 1 ||
                                        y == CLIP.mY + CLIP.mHeight - 1;
                    if (aReach < 32768 && anEdge)
                        continue;
                    ASSERT_EQ(aTarget.At(x, y), aDrawn ? 0xFF40C020u : FILL) << x << "," << y;
                }
        }
    }
}
} // namespace
