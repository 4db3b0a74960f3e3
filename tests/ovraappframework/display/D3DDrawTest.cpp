/*
 * Checks what the 3-D renderer sends to a recording device for blits, stretches, transformed
 * quads, lines, polygons and textured triangles: primitive types, vertex positions, texture
 * coordinates and filter state. The fixture opens a windowed 3-D display over the recording driver
 * and sets the shared texture limits. MakeImage builds an image with its textures and clears the
 * call log, so each test reads only the calls of its own draws. Draws keeps just the DrawPrimitive
 * calls from that log, and ExpectPositions compares their screen coordinates. Tests that draw more
 * than once clear the log between draws for the same reason.
 */
#include "DisplayFixture.h"

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/TextureData.h"
#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "platform/d3d7/D3DRecordingDevice.h"
#include "platform/d3d7/D3DStandIn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace displaytest;
using Ovra::gD3DGlobals;

namespace
{
const Ovra::Color WHITE(255, 255, 255, 255);

struct Point
{
    float x, y;
};

// A windowed 3-D display over the recording device.
class D3DDrawTest : public DisplayTest
{
protected:
    // Order matters here. The recording driver must be chosen and the display made current before
    // InitWindowed builds the renderer, because the recorder is read back as the last device made
    // and must not be null.
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(platform::SetD3DDriver("recording"));
        Ovra::DDInterface::SetCurrent(mDisplay.get());
        mDisplay->mIs3D = true;
        InitWindowed(platform::DesktopFormat::X8R8G8B8);
        mRenderer = mDisplay->mD3DInterface;
        mRecorder = platform::GetLastRecordingDevice();
        ASSERT_NE(mRecorder, nullptr);
        // With limits of 1 to 1024 texels and a very loose aspect ratio, a 20x20 image fits in one
        // piece. Tests that need two pieces lower the maximum to 16 before they make the image.
        SetMaxTexture(1024);
    }

    void TearDown() override
    {
        // The images are freed while the display is still current, before the base teardown runs.
        mImages.clear();
        Ovra::DDInterface::SetCurrent(nullptr);
        // The error text lives in shared globals, so it is cleared to keep one test's failure out
        // of the next.
        gD3DGlobals.mErrorText.clear();
        DisplayTest::TearDown();
    }

    static void SetMaxTexture(int theMax)
    {
        gD3DGlobals.mMinTextureWidth = gD3DGlobals.mMinTextureHeight = 1;
        gD3DGlobals.mMaxTextureWidth = gD3DGlobals.mMaxTextureHeight = theMax;
        gD3DGlobals.mMaxTextureAspectRatio = 65536;
    }

    // An opaque image with its textures made; the log starts empty.
    Ovra::MemoryImage* MakeImage(int theWidth, int theHeight)
    {
        // The fixture owns each image, so the image outlives the test's draws and is dropped in
        // TearDown.
        mImages.push_back(std::make_unique<Ovra::MemoryImage>(&mHost));
        Ovra::MemoryImage* anImage = mImages.back().get();
        anImage->Create(theWidth, theHeight);
        std::fill(anImage->GetBits(), anImage->GetBits() + theWidth * theHeight, 0xFF336699u);
        anImage->MarkBitsChanged();
        EXPECT_TRUE(mRenderer->CreateImageTexture(anImage));
        // Making the texture logs calls of its own; clearing here leaves the log for the test's
        // draws.
        mRecorder->ClearCalls();
        return anImage;
    }

    std::vector<platform::D3DRecordingDevice::Call> Draws() const
    {
        std::vector<platform::D3DRecordingDevice::Call> aDraws;
        // Only calls whose text starts with "DrawPrimitive" are kept; state and texture calls are
        // dropped.
        for (const auto& aCall : mRecorder->Calls())
            if (aCall.mText.rfind("DrawPrimitive", 0) == 0)
                aDraws.push_back(aCall);
        return aDraws;
    }

    static std::vector<Point> Positions(const platform::D3DRecordingDevice::Call& theCall)
    {
        std::vector<Point> aPoints;
        for (const D3DTLVERTEX& aVertex : theCall.mVertices)
            aPoints.push_back({aVertex.sx, aVertex.sy});
        return aPoints;
    }

    static void ExpectPositions(const platform::D3DRecordingDevice::Call& theCall,
                                const std::vector<Point>& thePoints)
    {
        // ASSERT stops at a size mismatch, so the loop never indexes past the recorded vertices.
        ASSERT_EQ(theCall.mVertices.size(), thePoints.size());
        for (size_t i = 0; i < thePoints.size(); i++)
        {
            EXPECT_FLOAT_EQ(theCall.mVertices[i].sx, thePoints[i].x) << i;
            EXPECT_FLOAT_EQ(theCall.mVertices[i].sy, thePoints[i].y) << i;
        }
    }

    Ovra::D3DInterface* mRenderer = nullptr;
    platform::D3DRecordingDevice* mRecorder = nullptr;
    std::vector<std::unique_ptr<Ovra::MemoryImage>> mImages;
};
} // namespace

TEST_F(D3DDrawTest, BltSendsHalfPixelShiftedStrips)
{
    Ovra::MemoryImage* anImage = MakeImage(20, 20);
    // A 10x10 source drawn at (100,50) gives one four-vertex strip. Its corners sit half a pixel
    // up and left: 99.5 to 109.5 across and 49.5 to 59.5 down.
    mRenderer->Blt(anImage, 100.0f, 50.0f, Ovra::TRectangle<int>(0, 0, 10, 10), WHITE, 0, false);
    auto aDraws = Draws();
    ASSERT_EQ(aDraws.size(), 1u);
    EXPECT_EQ(aDraws[0].mType, D3DPT_TRIANGLESTRIP);
    ExpectPositions(aDraws[0], {{99.5f, 49.5f}, {99.5f, 59.5f}, {109.5f, 49.5f}, {109.5f, 59.5f}});
    // The right edge's tu is 10 texels out of the piece's 32, not out of the image's 20.
    EXPECT_FLOAT_EQ(aDraws[0].mVertices[3].tu, 10.0f / 32.0f); // a 32-texel piece

    // A source reaching out of the image is cut to it first: no piece outside the grid is read.
    mRecorder->ClearCalls();
    // A source at (-5,-5) sized 10x40, cut to the 20x20 image, becomes (0,0) sized 5x20. The 5
    // pixels it lost on each side move the destination to (105,55), so the corners sit at
    // 104.5..109.5 and 54.5..74.5.
    mRenderer->Blt(anImage, 100.0f, 50.0f, Ovra::TRectangle<int>(-5, -5, 10, 40), WHITE, 0, false);
    aDraws = Draws();
    ASSERT_EQ(aDraws.size(), 1u);
    ExpectPositions(aDraws[0], {{104.5f, 54.5f}, {104.5f, 74.5f}, {109.5f, 54.5f}, {109.5f, 74.5f}});
    EXPECT_FLOAT_EQ(aDraws[0].mVertices[0].tu, 0.0f);
}

TEST_F(D3DDrawTest, BltAcrossTwoPiecesMeetsAtOneX)
{
    // With a 16-texel maximum, the 32x16 image splits into two 16-wide pieces.
    SetMaxTexture(16);
    Ovra::MemoryImage* anImage = MakeImage(32, 16);
    ASSERT_EQ(anImage->mTextureData->mPieces.size(), 2u);
    // Source x 10 to 22 crosses the seam at 16. Six pixels come from the first piece (screen
    // -0.5..5.5) and six from the second (5.5..11.5). Both strips share x 5.5; the first ends at
    // tu 1 and the second starts at tu 0.
    mRenderer->Blt(anImage, 0.0f, 0.0f, Ovra::TRectangle<int>(10, 0, 12, 5), WHITE, 0, false);
    const auto aDraws = Draws();
    ASSERT_EQ(aDraws.size(), 2u);
    ExpectPositions(aDraws[0], {{-0.5f, -0.5f}, {-0.5f, 4.5f}, {5.5f, -0.5f}, {5.5f, 4.5f}});
    ExpectPositions(aDraws[1], {{5.5f, -0.5f}, {5.5f, 4.5f}, {11.5f, -0.5f}, {11.5f, 4.5f}});
    EXPECT_FLOAT_EQ(aDraws[0].mVertices[2].tu, 1.0f);
    EXPECT_FLOAT_EQ(aDraws[1].mVertices[0].tu, 0.0f);
}

TEST_F(D3DDrawTest, FilterPerOperation)
{
    Ovra::MemoryImage* anImage = MakeImage(20, 20);
    const Ovra::TRectangle<int> aSrc(0, 0, 10, 10);
    struct Case
    {
        const char* mName;
        std::function<void()> mDraw;
        bool mLinear;
    };
    // Each case names the filter its draw should leave. BltF and the slow stretch leave it linear,
    // Blt leaves what its last argument asks, and the fast stretch leaves it at point.
    const Case CASES[] = {
        {"BltF", [&] { mRenderer->BltF(anImage, 3.0f, 4.0f, aSrc, nullptr, WHITE, 0); }, true},
        {"Blt point", [&] { mRenderer->Blt(anImage, 3.0f, 4.0f, aSrc, WHITE, 0, false); }, false},
        {"Blt linear", [&] { mRenderer->Blt(anImage, 3.0f, 4.0f, aSrc, WHITE, 0, true); }, true},
        {"fast stretch",
         [&] {
             mRenderer->StretchBlt(anImage, {0, 0, 30, 30}, aSrc, nullptr, WHITE, 0, true, false);
         },
         false},
        {"slow stretch",
         [&] {
             mRenderer->StretchBlt(anImage, {0, 0, 30, 30}, aSrc, nullptr, WHITE, 0, false, false);
         },
         true},
    };
    ASSERT_TRUE(mRenderer->BeginDraw());
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.mName);
        // The filter is first set to the opposite value, so a pass shows that the draw itself
        // chose it.
        Ovra::D3DInterface::SetLinearFilter(mRenderer->mD3DDevice, !c.mLinear);
        mRecorder->ClearCalls();
        c.mDraw();
        // mLinearFilter is the cached filter value that SetLinearFilter keeps.
        EXPECT_EQ(gD3DGlobals.mLinearFilter, c.mLinear);
        EXPECT_EQ(Draws().size(), 1u);
    }
}

TEST_F(D3DDrawTest, TransformedQuadsClipOnlyWhenACornerLeaves)
{
    Ovra::MemoryImage* anImage = MakeImage(20, 20);
    const Ovra::TRectangle<int> aSrc(0, 0, 10, 10);
    // Corners at x 10 and 20 (BltF's half pixel): 20 lies on the right edge of the first clip.
    struct Case
    {
        Ovra::TRectangle<int> mClip;
        D3DPRIMITIVETYPE mType;
    };
    // BltF at (10.5,0.5) puts the 10x10 source's corners at x 10..20 and y 0..10. A clip whose
    // right or bottom edge equals 20 or 10 counts as a corner leaving, so the quad is clipped and
    // drawn as a fan. Larger clips keep the plain strip.
    const Case CASES[] = {{{0, 0, 21, 100}, D3DPT_TRIANGLESTRIP},
                          {{0, 0, 20, 100}, D3DPT_TRIANGLEFAN},
                          {{0, 0, 100, 20}, D3DPT_TRIANGLESTRIP},
                          {{0, 0, 100, 10}, D3DPT_TRIANGLEFAN}};
    for (const Case& c : CASES)
    {
        mRecorder->ClearCalls();
        mRenderer->BltF(anImage, 10.5f, 0.5f, aSrc, &c.mClip, WHITE, 0);
        const auto aDraws = Draws();
        ASSERT_EQ(aDraws.size(), 1u);
        EXPECT_EQ(aDraws[0].mType, c.mType) << c.mClip.mWidth << " x " << c.mClip.mHeight;
    }

    // Centred: the source's centre on the transform's origin, no half pixel.
    mRecorder->ClearCalls();
    Ovra::Transform2D anIdentity;
    // With the final argument true, the 10x6 source is centred on the identity transform's origin.
    // That gives corners at plus or minus 5 and 3, with no half-pixel shift.
    mRenderer->BltTransformed(anImage, nullptr, WHITE, 0, Ovra::TRectangle<int>(0, 0, 10, 6), anIdentity,
                              false, 0.0f, 0.0f, true);
    const auto aDraws = Draws();
    ASSERT_EQ(aDraws.size(), 1u);
    ExpectPositions(aDraws[0], {{-5.0f, -3.0f}, {-5.0f, 3.0f}, {5.0f, -3.0f}, {5.0f, 3.0f}});
}

TEST_F(D3DDrawTest, UntexturedPrimitives)
{
    mRecorder->ClearCalls();
    // A line is one three-vertex strip: both ends, then the end again moved by half a pixel.
    mRenderer->DrawLine(10.0, 10.0, 20.0, 10.0, WHITE, 0);
    auto aDraws = Draws();
    ASSERT_EQ(aDraws.size(), 1u);
    EXPECT_EQ(aDraws[0].mType, D3DPT_LINESTRIP);
    ExpectPositions(aDraws[0], {{10.0f, 10.0f}, {20.0f, 10.0f}, {20.5f, 10.5f}});

    std::vector<Ovra::TPoint<int>> aPoints;
    // 150 steps of 0.0419 radians come to about 6.285, just past a full turn. The points therefore
    // trace a ring of radius 50 around (100,100).
    for (int i = 0; i < 150; i++)
        aPoints.emplace_back(static_cast<int>(100 + 50 * std::cos(i * 0.0419)),
                             static_cast<int>(100 + 50 * std::sin(i * 0.0419)));
    mRecorder->ClearCalls();
    // Two points make no polygon, so nothing is drawn.
    mRenderer->FillPolygon(aPoints.data(), 2, nullptr, WHITE, 0, 0, 0);
    EXPECT_TRUE(Draws().empty());
    // With the sixth argument set to 5, every vertex moves 5 to the right, as the first vertex's x
    // shows. The whole polygon goes out as one fan of 150 vertices.
    mRenderer->FillPolygon(aPoints.data(), 150, nullptr, WHITE, 0, 5, 0);
    aDraws = Draws();
    ASSERT_EQ(aDraws.size(), 1u);
    EXPECT_EQ(aDraws[0].mType, D3DPT_TRIANGLEFAN);
    ASSERT_EQ(aDraws[0].mVertices.size(), 150u);
    EXPECT_FLOAT_EQ(aDraws[0].mVertices[0].sx, static_cast<float>(aPoints[0].mX + 5));
}

TEST_F(D3DDrawTest, TexturedTrianglesBatchAndPickPieces)
{
    Ovra::MemoryImage* anImage = MakeImage(20, 20);
    // All 250 triangles are the same, and the third vertex of each carries colour 1.
    std::vector<std::array<Ovra::TexturedVertex, 3>> aTriangles(
        250, {{{0, 0, 0, 0, 0}, {10, 0, 0.5f, 0, 0}, {0, 10, 0, 0.5f, 0x00000001}}});
    mRenderer->DrawTexturedTriangles(reinterpret_cast<const Ovra::TexturedVertex(*)[3]>(aTriangles.data()),
                                     250, Ovra::Color(10, 20, 30, 40), 0, anImage, 0.0f, 0.0f, false);
    auto aDraws = Draws();
    // The 750 vertices go out in lists of at most 300 (100 triangles): 300, 300 and 150.
    ASSERT_EQ(aDraws.size(), 3u);
    const size_t COUNTS[] = {300, 300, 150};
    for (size_t i = 0; i < 3; i++)
    {
        EXPECT_EQ(aDraws[i].mType, D3DPT_TRIANGLELIST);
        EXPECT_EQ(aDraws[i].mVertices.size(), COUNTS[i]);
    }
    // Color(10,20,30,40) packs as alpha 0x28, red 0x0A, green 0x14 and blue 0x1E.
    EXPECT_EQ(aDraws[0].mVertices[0].color, 0x280A141Eu); // 0 takes the draw colour
    EXPECT_EQ(aDraws[0].mVertices[2].color, 0x00000001u);

    // Two pieces; a NaN triangle is skipped, one inside the second piece draws there only.
    SetMaxTexture(16);
    Ovra::MemoryImage* aWide = MakeImage(32, 16);
    ASSERT_EQ(aWide->mTextureData->mPieces.size(), 2u);
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // The second triangle's u runs from 0.55 to 0.9 of the 32-texel image, which is texels 17.6 to
    // 28.8. That lies wholly inside the second piece.
    const Ovra::TexturedVertex TRIANGLES[2][3] = {
        {{0, 0, NaN, 0, 0}, {1, 0, 0.1f, 0, 0}, {0, 1, 0, 0.1f, 0}},
        {{0, 0, 0.55f, 0.1f, 0}, {8, 0, 0.9f, 0.1f, 0}, {0, 8, 0.55f, 0.6f, 0}}};
    mRecorder->ClearCalls();
    mRenderer->DrawTexturedTriangles(TRIANGLES, 2, WHITE, 0, aWide, 0.0f, 0.0f, false);
    aDraws = Draws();
    ASSERT_EQ(aDraws.size(), 1u);
    EXPECT_EQ(aDraws[0].mType, D3DPT_TRIANGLEFAN);
    const std::string aSecond = mRecorder->SurfaceName(aWide->mTextureData->mPieces[1].mTexture);
    const std::vector<std::string> aTexts = mRecorder->Texts();
    // Drawing that triangle must have bound the second piece's texture.
    EXPECT_NE(std::find(aTexts.begin(), aTexts.end(), "SetTexture(0, " + aSecond + ")"), aTexts.end());
    // u 0.55 is texel 17.6, which is 1.6 texels into the second 16-texel piece, so its tu there is
    // 1.6/16 = 0.1.
    EXPECT_NEAR(aDraws[0].mVertices[0].tu, 0.1f, 1e-5f);
}
