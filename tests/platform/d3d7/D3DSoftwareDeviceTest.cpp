/*
 * Drives the software Direct3D 7 device through its COM interface on small render targets and
 * checks the exact pixels it writes, along with the error codes it returns for calls it refuses.
 * Each test builds a target with MakeTarget and opens the device on it with Open. It then sets
 * states, draws transformed and lit vertices through the local Draw helper, and reads the raw
 * pixels back with ReadPixels. States are set on mDevice only after Open, since that is the device
 * Open makes. Expected values are worked out by hand from the blend, expansion and rasterisation
 * rules, so any change to rounding or edge rules shows up as an exact mismatch.
 */
#include "D3DFixture.h"

#include <cmath>
#include <limits>

using namespace d3dtest;

namespace
{
// Render-target formats the edge test repeats on: two 16-bit layouts and two 32-bit ones with red
// and blue in opposite places.
const NamedFormat TARGET_FORMATS[] = {
    {"R5G6B5", R5G6B5}, {"X1R5G5B5", X1R5G5B5}, {"X8R8G8B8", X8R8G8B8}, {"X8B8G8R8", X8B8G8R8}};

class DeviceTest : public D3DTest
{
protected:
    // Takes the vertices by value so callers can pass a braced list or a Quad result. It always
    // passes D3DFVF_TLVERTEX with no flags. It uses EXPECT, not ASSERT, so a wrong code is
    // reported and the test goes on to check the pixels.
    void Draw(D3DPRIMITIVETYPE theType, std::vector<D3DTLVERTEX> theVertices, HRESULT theExpected = D3D_OK)
    {
        EXPECT_EQ(mDevice->DrawPrimitive(theType, D3DFVF_TLVERTEX, theVertices.data(),
                                         static_cast<DWORD>(theVertices.size()), 0),
                  theExpected);
    }
};

TEST_F(DeviceTest, AStripOnPixelEdgesColoursExactlyTheEnclosedPixelsOnEveryFormat)
{
    for (const NamedFormat& aFormat : TARGET_FORMATS)
    {
        SCOPED_TRACE(aFormat.mName);
        auto aTarget = MakeTarget(24, 24, aFormat.mFormat);
        Open(aTarget.get());
        // Pixel centres lie on whole coordinates, so edges at 9.5 and 14.5 fall halfway between
        // centres and enclose exactly centres 10 to 14 on each axis, a 5 by 5 block.
        Draw(D3DPT_TRIANGLESTRIP, Quad(9.5f, 9.5f, 14.5f, 14.5f, 0xFFFFFFFF));
        const std::vector<uint32_t> aPixels = ReadPixels(aTarget.get());
        // White is written in the target's own bit layout because ReadPixels returns raw format
        // values; every other pixel must keep the target's starting zero.
        const uint32_t aWhite = Native(0xFFFFFF, aFormat.mFormat);
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++)
            {
                const bool isInside = x >= 10 && x <= 14 && y >= 10 && y <= 14;
                ASSERT_EQ(aPixels[y * 24 + x], isInside ? aWhite : 0u) << "pixel " << x << ", " << y;
            }
    }
}

// Pixels on the shared diagonal would show a different colour if both triangles blended them, so a
// single 0x80007F everywhere shows that each such pixel belongs to one triangle only.
TEST_F(DeviceTest, AHalfTransparentQuadSplitOnItsDiagonalBlendsEveryPixelOnce)
{
    auto aTarget = MakeTarget(16, 16, X8R8G8B8);
    // The blue background gives the expected mix: red 0xFF times 0x80/0xFF is 0x80, and the blue
    // 0xFF times 0x7F/0xFF is 0x7F.
    Fill(aTarget.get(), 16, 16, 0x0000FF);
    Open(aTarget.get());
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    // No texture is bound, and the expected 0x80007F shows that with modulate the vertex alpha
    // 0x80 is what reaches the blend.
    ASSERT_EQ(mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), D3D_OK);
    // Two triangles sharing the diagonal from (1.5, 1.5) to (12.5, 12.5), which passes
    // through pixel centres.
    Draw(D3DPT_TRIANGLELIST,
         {Vertex(1.5f, 1.5f, 0x80FF0000), Vertex(12.5f, 1.5f, 0x80FF0000), Vertex(12.5f, 12.5f, 0x80FF0000),
          Vertex(1.5f, 1.5f, 0x80FF0000), Vertex(12.5f, 12.5f, 0x80FF0000), Vertex(1.5f, 12.5f, 0x80FF0000)});
    const std::vector<uint32_t> aPixels = ReadPixels(aTarget.get());
    // Edges at 1.5 and 12.5 enclose centres 2 to 12 on both axes.
    for (int y = 2; y <= 12; y++)
        for (int x = 2; x <= 12; x++)
            ASSERT_EQ(aPixels[y * 16 + x], 0x80007Fu) << "pixel " << x << ", " << y;
    // The corners just outside the quad must keep the blue background.
    EXPECT_EQ(aPixels[1 * 16 + 1], 0x0000FFu);
    EXPECT_EQ(aPixels[13 * 16 + 13], 0x0000FFu);
}

TEST_F(DeviceTest, BlendsFollowTheirFormulasAndKeepBitsOutsideTheMasks)
{
    struct Case
    {
        const char* mName;
        DWORD mSource;
        DWORD mDest;
        uint32_t mColor;
        uint32_t mBefore;
        uint32_t mAfter;
    };
    // Worked cases: 0xC0 + 0x80 is 0x140, which saturates to 0xFF. For "add with alpha", 0x80
    // scaled by 0x80/0xFF is about 0x40, and adding 0x40 gives 0x80. ONE/ZERO replaces the colour,
    // but the 0xAB byte outside the X8R8G8B8 masks must survive.
    const Case CASES[] = {
        {"over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF0000, 0x000000FF, 0x0080007F},
        {"add", D3DBLEND_ONE, D3DBLEND_ONE, 0xFF404040, 0x00404040, 0x00808080},
        {"add saturates", D3DBLEND_ONE, D3DBLEND_ONE, 0xFFC0C0C0, 0x00808080, 0x00FFFFFF},
        {"add with alpha", D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x80808080, 0x00404040, 0x00808080},
        {"unmasked byte kept", D3DBLEND_ONE, D3DBLEND_ZERO, 0xFF123456, 0xAB000000, 0xAB123456},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        auto aTarget = MakeTarget(4, 4, X8R8G8B8);
        Fill(aTarget.get(), 4, 4, aCase.mBefore);
        Open(aTarget.get());
        SetBlend(aCase.mSource, aCase.mDest);
        ASSERT_EQ(mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), D3D_OK);
        // The quad covers the whole 4 by 4 target, so every pixel read back must equal the case's
        // result.
        Draw(D3DPT_TRIANGLESTRIP, Quad(-0.5f, -0.5f, 3.5f, 3.5f, aCase.mColor));
        for (uint32_t aPixel : ReadPixels(aTarget.get()))
            ASSERT_EQ(aPixel, aCase.mAfter);
    }
}

// Checks that a 5-bit channel widens by repeating its top bits below itself before blending and
// narrows by dropping its low bits afterwards, and that the X1R5G5B5 spare bit, which is not a
// channel, is kept.
TEST_F(DeviceTest, SixteenBitTargetsExpandByReplicationTruncateAndKeepTheirSpareBit)
{
    // X1R5G5B5 red 16 (0x10), green 31, blue 0, spare bit set: ONE/ONE with 0x10 per channel.
    auto aTarget = MakeTarget(2, 2, X1R5G5B5);
    Fill(aTarget.get(), 2, 2, 0x8000 | (16 << 10) | (31 << 5));
    Open(aTarget.get());
    SetBlend(D3DBLEND_ONE, D3DBLEND_ONE);
    Draw(D3DPT_TRIANGLESTRIP, Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFF101010));
    // red 16 -> 132 (10000 100), + 16 = 148 -> 18; green 255 saturates; blue 0 + 16 -> 2.
    for (uint32_t aPixel : ReadPixels(aTarget.get()))
        ASSERT_EQ(aPixel, 0x8000u | (18u << 10) | (31u << 5) | 2u);
}

// With the half-pixel offset, each pixel centre lands on a texel centre, so both point sampling
// and bilinear filtering must return the texel unchanged; any stray bilinear weight would mix in a
// neighbour and fail.
TEST_F(DeviceTest, AnOpaqueTextureDrawnWithTheHalfPixelOffsetReproducesItsTexels)
{
    for (bool isLinear : {false, true})
    {
        SCOPED_TRACE(isLinear ? "bilinear" : "point");
        auto aTexture = MakeTexture(64, 64, A8R8G8B8);
        std::vector<uint32_t> aTexels(64 * 64);
        for (size_t i = 0; i < aTexels.size(); i++)
            aTexels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFF);
        WritePixels(aTexture.get(), aTexels);
        auto aTarget = MakeTarget(64, 64, X8R8G8B8);
        Open(aTarget.get());
        SetFilter(isLinear);
        ASSERT_EQ(mDevice->SetTexture(0, aTexture.get()), D3D_OK);
        Draw(D3DPT_TRIANGLESTRIP, Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF));
        const std::vector<uint32_t> aPixels = ReadPixels(aTarget.get());
        for (size_t i = 0; i < aTexels.size(); i++)
            ASSERT_EQ(aPixels[i], aTexels[i] & 0xFFFFFF) << "pixel " << i % 64 << ", " << i / 64;
    }
}

// Fills a 2 by 2 texture with one texel and draws it white onto an A8R8G8B8 target. A4R4G4B4
// 0x8F40 has nibbles 8, F, 4 and 0, each doubled to give 0x88FF4400. In R5G6B5, red 0x11 becomes
// 0x8C, green 0x21 becomes 0x86 and blue 3 becomes 0x18, each by repeating its top bits.
TEST_F(DeviceTest, TexelsOfEveryTextureFormatExpandToEightBits)
{
    struct Case
    {
        const char* mName;
        DDPIXELFORMAT mFormat;
        uint32_t mTexel;
        uint32_t mExpected;
    };
    DDPIXELFORMAT aPalettised = platform::D3DTextureFormat(platform::D3D_TEXTURE_PALETTE8);
    const Case CASES[] = {
        {"A4R4G4B4", platform::D3DTextureFormat(platform::D3D_TEXTURE_A4R4G4B4), 0x8F40, 0x88FF4400},
        {"R5G6B5", platform::D3DTextureFormat(platform::D3D_TEXTURE_R5G6B5),
         (0x11u << 11) | (0x21u << 5) | 0x03, 0xFF8C8618},
        {"palettised", aPalettised, 7, 0x40112233},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        auto aTexture = MakeTexture(2, 2, aCase.mFormat);
        Fill(aTexture.get(), 2, 2, aCase.mTexel);
        // Palettised texels are indexes. Entry 7 holds red 0x11, green 0x22, blue 0x33 and flags
        // 0x40, and DDPCAPS_ALPHA makes the flags the alpha, which gives 0x40112233.
        if (aCase.mFormat.dwFlags & DDPF_PALETTEINDEXED8)
        {
            PALETTEENTRY anEntries[256] = {};
            anEntries[7] = {0x11, 0x22, 0x33, 0x40};
            IDirectDrawPalette* aPalette = nullptr;
            ASSERT_EQ(mDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, anEntries,
                                           &aPalette, nullptr),
                      DD_OK);
            ASSERT_EQ(aTexture->SetPalette(aPalette), DD_OK);
            aPalette->Release(); // the texture keeps it
        }
        // An A8R8G8B8 target, so the texel's alpha is stored and compared as well.
        auto aTarget = MakeTarget(2, 2, A8R8G8B8);
        Open(aTarget.get());
        ASSERT_EQ(mDevice->SetTexture(0, aTexture.get()), D3D_OK);
        Draw(D3DPT_TRIANGLESTRIP, Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF));
        for (uint32_t aPixel : ReadPixels(aTarget.get()))
            ASSERT_EQ(aPixel, aCase.mExpected);
    }
}

// Stretches a red-blue texture of two texels so that u runs past both ends; under clamping, the
// outer pixels must take the edge texel unmixed with either filter.
TEST_F(DeviceTest, ClampedAddressingRepeatsTheEdgeTexels)
{
    auto aTexture = MakeTexture(2, 1, A8R8G8B8);
    WritePixels(aTexture.get(), {0xFFFF0000, 0xFF0000FF});
    for (bool isLinear : {false, true})
    {
        SCOPED_TRACE(isLinear ? "bilinear" : "point");
        auto aTarget = MakeTarget(8, 1, X8R8G8B8);
        Open(aTarget.get());
        SetFilter(isLinear);
        ASSERT_EQ(mDevice->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP), D3D_OK);
        ASSERT_EQ(mDevice->SetTexture(0, aTexture.get()), D3D_OK);
        // u runs from -1.5 to 2.5 over eight pixels: half a texel per pixel.
        Draw(D3DPT_TRIANGLESTRIP, Quad(-0.5f, -0.5f, 7.5f, 0.5f, 0xFFFFFFFF, -1.5f, 0.0f, 2.5f, 1.0f));
        const std::vector<uint32_t> aPixels = ReadPixels(aTarget.get());
        // Pixel centres 0, 1, 6 and 7 get u of -1.25, -0.75, 1.75 and 2.25, all outside the span
        // between the two texel centres, so the result is pure red on the left and pure blue on
        // the right; the middle pixels may mix and are not checked.
        EXPECT_EQ(aPixels[0], 0xFF0000u);
        EXPECT_EQ(aPixels[1], 0xFF0000u);
        EXPECT_EQ(aPixels[6], 0x0000FFu);
        EXPECT_EQ(aPixels[7], 0x0000FFu);
    }
}

TEST_F(DeviceTest, ClearWritesOnlyInsideTheViewport)
{
    auto aTarget = MakeTarget(8, 8, X8R8G8B8);
    // The bits outside the channels stay as they were.
    WritePixels(aTarget.get(), std::vector<uint32_t>(64, 0xAB000000u));
    Open(aTarget.get());
    D3DVIEWPORT7 aViewport = {2, 3, 4, 10, 0.0f, 1.0f}; // reaches below the target
    ASSERT_EQ(mDevice->SetViewport(&aViewport), D3D_OK);
    // Clearing with no rectangles fills the viewport clipped to the target, which here is x 2 to 5
    // and y 3 to 7.
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
    D3DRECT aRect = {0, 0, 3, 4};
    // The rectangle covers x 0 to 2 and y 0 to 3 with its far edges excluded; clipped to the
    // viewport, only pixel (2, 3) turns white.
    ASSERT_EQ(mDevice->Clear(1, &aRect, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    const std::vector<uint32_t> aPixels = ReadPixels(aTarget.get());
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
        {
            uint32_t anExpected = 0xAB000000u;
            if (x >= 2 && x < 6 && y >= 3)
                anExpected |= (x == 2 && y == 3) ? 0xFFFFFF : 0x102030;
            ASSERT_EQ(aPixels[y * 8 + x], anExpected) << "pixel " << x << ", " << y;
        }
    // No depth buffer is attached to the target, so a clear that includes the depth buffer fails.
    EXPECT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0),
              D3DERR_ZBUFFER_NOTPRESENT);
}

TEST_F(DeviceTest, TrianglesStayInsideTheViewport)
{
    auto aTarget = MakeTarget(16, 16, X8R8G8B8);
    Open(aTarget.get());
    D3DVIEWPORT7 aViewport = {4, 4, 8, 8, 0.0f, 1.0f};
    ASSERT_EQ(mDevice->SetViewport(&aViewport), D3D_OK);
    // A quad reaching a hundred pixels past every edge must be clipped to the viewport's x 4 to 11
    // and y 4 to 11, with nothing written outside.
    Draw(D3DPT_TRIANGLESTRIP, Quad(-100.0f, -100.0f, 100.0f, 100.0f, 0xFFFFFFFF));
    const std::vector<uint32_t> aPixels = ReadPixels(aTarget.get());
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(aPixels[y * 16 + x], (x >= 4 && x < 12 && y >= 4 && y < 12) ? 0xFFFFFFu : 0u)
                << "pixel " << x << ", " << y;
}

TEST_F(DeviceTest, ALineStripLightsCentresFromEachStartUpToItsEnd)
{
    auto aTarget = MakeTarget(24, 16, X8R8G8B8);
    Open(aTarget.get());
    Draw(D3DPT_LINESTRIP, {Vertex(10.0f, 10.0f, 0xFFFFFFFF), Vertex(20.0f, 10.0f, 0xFFFFFFFF),
                           Vertex(20.5f, 10.5f, 0xFFFFFFFF)});
    // A steep segment going up: y-major, centres in (2, 6], x rounded from 3 + t.
    Draw(D3DPT_LINESTRIP, {Vertex(3.0f, 6.0f, 0xFF00FF00), Vertex(4.0f, 2.0f, 0xFF00FF00)});
    const std::vector<uint32_t> aPixels = ReadPixels(aTarget.get());
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 24; x++)
        {
            uint32_t anExpected = 0;
            // Row 10 is lit from x 10 through 20; x 20 is also the start of the short last
            // segment.
            if (y == 10 && x >= 10 && x <= 20)
                anExpected = 0xFFFFFF;
            // y 6 -> x 3, y 5 -> 3.25 -> 3, y 4 -> 3.5 -> 4 (half up), y 3 -> 3.75 -> 4.
            if ((y == 6 && x == 3) || (y == 5 && x == 3) || (y == 4 && x == 4) || (y == 3 && x == 4))
                anExpected = 0x00FF00;
            ASSERT_EQ(aPixels[y * 24 + x], anExpected) << "pixel " << x << ", " << y;
        }
}

// Each case spoils one vertex of an otherwise visible triangle. The draw must still return D3D_OK,
// but nothing may be written.
TEST_F(DeviceTest, PrimitivesOutsideTheArithmeticRangeAreSkipped)
{
    const float aNaN = std::numeric_limits<float>::quiet_NaN();
    const float anInfinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* mName;
        D3DTLVERTEX mVertex;
    };
    const Case CASES[] = {
        {"not a number", Vertex(aNaN, 2.0f, 0xFFFFFFFF)},
        {"infinite", Vertex(2.0f, anInfinity, 0xFFFFFFFF)},
        {"far away", Vertex(9000.0f, 2.0f, 0xFFFFFFFF)},
        {"texture coordinate far away", Vertex(2.0f, 2.0f, 0xFFFFFFFF, 1.0e6f, 0.0f)},
    };
    // A texture is bound so that the huge texture coordinate in the last case is actually used.
    auto aTexture = MakeTexture(4, 4, A8R8G8B8);
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        auto aTarget = MakeTarget(8, 8, X8R8G8B8);
        Open(aTarget.get());
        ASSERT_EQ(mDevice->SetTexture(0, aTexture.get()), D3D_OK);
        Draw(D3DPT_TRIANGLELIST,
             {Vertex(0.0f, 0.0f, 0xFFFFFFFF), aCase.mVertex, Vertex(0.0f, 7.0f, 0xFFFFFFFF)});
        for (uint32_t aPixel : ReadPixels(aTarget.get()))
            ASSERT_EQ(aPixel, 0u);
    }
}

// Each refused call must leave the target untouched, which the all-zero read at the end checks.
TEST_F(DeviceTest, CallsItCannotHonourFailAndDrawNothing)
{
    auto aTarget = MakeTarget(8, 8, X8R8G8B8);
    auto aPalettised = MakeTexture(2, 2, platform::D3DTextureFormat(platform::D3D_TEXTURE_PALETTE8));
    Open(aTarget.get());
    const std::vector<D3DTLVERTEX> aQuad = Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFFFF);
    std::vector<D3DTLVERTEX> aVertices = aQuad;

    // A vertex layout other than D3DFVF_TLVERTEX is refused, and so is a point list.
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW, aVertices.data(), 4, 0),
              D3DERR_INVALIDVERTEXTYPE);
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_TLVERTEX, aVertices.data(), 4, 0),
              D3DERR_INVALIDPRIMITIVETYPE);
    // SRCALPHA with ZERO is a blend pair the device refuses at draw time; ONE/ZERO then restores a
    // state it can draw.
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_ZERO);
    Draw(D3DPT_TRIANGLESTRIP, aQuad, D3DERR_CONFLICTINGRENDERSTATE);
    SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
    // Linear filtering on a palettised texture conflicts; going back to point filtering then
    // exposes the missing palette.
    ASSERT_EQ(mDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR), D3D_OK);
    ASSERT_EQ(mDevice->SetTexture(0, aPalettised.get()), D3D_OK);
    Draw(D3DPT_TRIANGLESTRIP, aQuad, D3DERR_CONFLICTINGTEXTUREFILTER);
    ASSERT_EQ(mDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT), D3D_OK);
    Draw(D3DPT_TRIANGLESTRIP, aQuad, DDERR_NOPALETTEATTACHED);
    ASSERT_EQ(mDevice->SetTexture(0, nullptr), D3D_OK);
    DDSURFACEDESC2 aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    // While the target is locked, drawing to it reports the surface as busy.
    ASSERT_EQ(aTarget->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
    Draw(D3DPT_TRIANGLESTRIP, aQuad, DDERR_SURFACEBUSY);
    ASSERT_EQ(aTarget->Unlock(nullptr), DD_OK);
    // Open left a scene begun, so this EndScene succeeds; after it, both drawing and a second
    // EndScene fail.
    ASSERT_EQ(mDevice->EndScene(), D3D_OK);
    Draw(D3DPT_TRIANGLESTRIP, aQuad, D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(mDevice->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);

    // These states are refused when set: depth testing without a depth buffer, dithering,
    // disabling stage 0 colour, mirror addressing, and a colour op on stage 1.
    EXPECT_EQ(mDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE), D3DERR_ZBUFFER_NOTPRESENT);
    EXPECT_EQ(mDevice->SetRenderState(D3DRENDERSTATE_DITHERENABLE, TRUE), DDERR_UNSUPPORTED);
    EXPECT_EQ(mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE),
              D3DERR_UNSUPPORTEDCOLOROPERATION);
    EXPECT_EQ(mDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_MIRROR), DDERR_UNSUPPORTED);
    EXPECT_EQ(mDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE), DDERR_INVALIDPARAMS);
    for (uint32_t aPixel : ReadPixels(aTarget.get()))
        ASSERT_EQ(aPixel, 0u);
}

// Screen y grows downward, so right-then-down is clockwise and down-then-right is
// counter-clockwise; D3DCULL_CW removes the first triangle and D3DCULL_CCW the second.
TEST_F(DeviceTest, CullingFollowsTheWindingOnTheScreen)
{
    struct Case
    {
        DWORD mCull;
        bool mClockwiseDrawn;
        bool mCounterClockwiseDrawn;
    };
    const Case CASES[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mCull);
        auto aTarget = MakeTarget(8, 8, X8R8G8B8);
        Open(aTarget.get());
        ASSERT_EQ(mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, aCase.mCull), D3D_OK);
        // Clockwise on the screen: right, then down.
        Draw(D3DPT_TRIANGLELIST, {Vertex(0.5f, 0.5f, 0xFFFF0000), Vertex(3.5f, 0.5f, 0xFFFF0000),
                                  Vertex(0.5f, 3.5f, 0xFFFF0000)});
        Draw(D3DPT_TRIANGLELIST, {Vertex(4.5f, 4.5f, 0xFF0000FF), Vertex(4.5f, 7.5f, 0xFF0000FF),
                                  Vertex(7.5f, 4.5f, 0xFF0000FF)});
        const std::vector<uint32_t> aPixels = ReadPixels(aTarget.get());
        // Pixel (1, 1) lies inside the first triangle and (5, 5) inside the second.
        EXPECT_EQ(aPixels[1 * 8 + 1], aCase.mClockwiseDrawn ? 0xFF0000u : 0u);
        EXPECT_EQ(aPixels[5 * 8 + 5], aCase.mCounterClockwiseDrawn ? 0x0000FFu : 0u);
    }
}

TEST_F(DeviceTest, OnlySurfacesMadeForThreeDTakeADevice)
{
    auto aPlain = MakeSurface(8, 8, X8R8G8B8, DDSCAPS_OFFSCREENPLAIN);
    IDirect3DDevice7* aDevice = nullptr;
    // A plain off-screen surface lacks the 3-D capability, and a failed creation leaves the out
    // pointer null.
    EXPECT_EQ(mDirect3D->CreateDevice(IID_IDirect3DHALDevice, aPlain.get(), &aDevice), DDERR_INVALIDCAPS);
    EXPECT_EQ(aDevice, nullptr);
    auto aTarget = MakeTarget(8, 8, X8R8G8B8);
    // Only the HAL device id is accepted on a proper target.
    EXPECT_EQ(mDirect3D->CreateDevice(IID_IDirect3DRGBDevice, aTarget.get(), &aDevice),
              D3DERR_INVALID_DEVICE);
    Open(aTarget.get());
    // The refused SetRenderTarget must leave the original target current.
    EXPECT_EQ(mDevice->SetRenderTarget(aPlain.get(), 0), DDERR_INVALIDCAPS);
    LPDIRECTDRAWSURFACE7 aCurrent = nullptr;
    ASSERT_EQ(mDevice->GetRenderTarget(&aCurrent), D3D_OK);
    EXPECT_EQ(aCurrent, aTarget.get());
    // GetRenderTarget hands back a counted reference, which is released here.
    aCurrent->Release();
}

// The device must hold its own references to its target, its texture and the objects that made it,
// so a draw after the test drops them still works, and the final releases may come in any order.
TEST_F(DeviceTest, ObjectsMayBeReleasedInAnyOrder)
{
    auto aTarget = MakeTarget(4, 4, X8R8G8B8);
    auto aTexture = MakeTexture(2, 2, A8R8G8B8);
    Fill(aTexture.get(), 2, 2, 0xFF00FF00);
    Open(aTarget.get());
    ASSERT_EQ(mDevice->SetTexture(0, aTexture.get()), D3D_OK);
    // Everything but the device goes first; the device still holds what it draws with.
    aTexture.reset();
    mDirect3D.reset();
    mDraw.reset();
    Draw(D3DPT_TRIANGLESTRIP, Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF));
    aTarget.reset();
    mDevice.reset();
}

// Capabilities are taken when the device is created, so SetD3DCapabilities has to come before
// Open.
TEST_F(DeviceTest, CapabilitiesAreThoseSetBeforeTheDeviceWasMade)
{
    platform::D3DCapabilities aCapabilities;
    aCapabilities.mMaxTextureWidth = 2048;
    aCapabilities.mMaxTextureAspectRatio = 8;
    aCapabilities.mTextureCaps = 0;
    aCapabilities.mTextureFormats = platform::D3D_TEXTURE_R5G6B5 | platform::D3D_TEXTURE_PALETTE8;
    platform::SetD3DCapabilities(aCapabilities);
    auto aTarget = MakeTarget(4, 4, X8R8G8B8);
    Open(aTarget.get());
    D3DDEVICEDESC7 aDesc;
    ASSERT_EQ(mDevice->GetCaps(&aDesc), D3D_OK);
    EXPECT_EQ(aDesc.dwMaxTextureWidth, 2048u);
    EXPECT_EQ(aDesc.dwMaxTextureHeight, 1024u);
    EXPECT_EQ(aDesc.dwMinTextureWidth, 1u);
    EXPECT_EQ(aDesc.dwMaxTextureAspectRatio, 8u);
    // Setting mTextureCaps to 0 leaves the alpha-palette capability cleared.
    EXPECT_EQ(aDesc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE, 0u);
    std::vector<DDPIXELFORMAT> aFormats;
    auto aCallback = [](LPDDPIXELFORMAT theFormat, LPVOID theContext) -> HRESULT
    {
        static_cast<std::vector<DDPIXELFORMAT>*>(theContext)->push_back(*theFormat);
        return D3DENUMRET_OK;
    };
    ASSERT_EQ(mDevice->EnumTextureFormats(aCallback, &aFormats), D3D_OK);
    // Two format bits set give two enumerated formats, R5G6B5 first and then the palettised one.
    ASSERT_EQ(aFormats.size(), 2u);
    EXPECT_EQ(aFormats[0].dwFlags, static_cast<DWORD>(DDPF_RGB));
    EXPECT_EQ(aFormats[0].dwGBitMask, 0x07E0u);
    EXPECT_EQ(aFormats[1].dwFlags, static_cast<DWORD>(DDPF_RGB | DDPF_PALETTEINDEXED8));
}
} // namespace
