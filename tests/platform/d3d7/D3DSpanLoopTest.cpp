// The span loops and their vector kernels, each instruction set forced in turn, against the
// plain per-pixel evaluator of the same rules.
#include "D3DFixture.h"

#include "platform/d3d7/D3DSoftwareDevice.h"
#include "platform/d3d7/D3DSpans.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace d3dtest;

namespace
{
// Beyond the fixture's formats, this adds a 24-bit layout, a 16-bit one with red and blue swapped,
// and one with 10 bits per channel and a 2-bit alpha mask, each built from a bit count and channel
// masks, so the span code is compared on irregular layouts too.
const NamedFormat TARGETS[] = {
    {"R5G6B5", R5G6B5},
    {"X1R5G5B5", X1R5G5B5},
    {"X8R8G8B8", X8R8G8B8},
    {"X8B8G8R8", X8B8G8R8},
    {"A8R8G8B8", A8R8G8B8},
    {"R8G8B8", Rgb(24, 0xFF0000, 0xFF00, 0xFF)},
    {"B5G6R5", Rgb(16, 0x001F, 0x07E0, 0xF800)},
    {"A2R10G10B10", Rgb(32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000)},
};

// Pairs an instruction set with its trace name; Force also uses the enum's value as an index into
// its lane table.
struct IsaCase
{
    const char* mName;
    platform::d3d::SpanIsa mIsa;
};

// Listed in enum order. Force returns true for PLAIN and SSE2 unconditionally, so only AVX2 can be
// skipped.
const IsaCase ISAS[] = {
    {"plain", platform::d3d::SpanIsa::PLAIN},
    {"SSE2", platform::d3d::SpanIsa::SSE2},
    {"AVX2", platform::d3d::SpanIsa::AVX2},
};

// mFormat is read only when mHasTexture is true.
struct TextureCase
{
    const char* mName;
    bool mHasTexture;
    DDPIXELFORMAT mFormat;
};

class SpanLoopTest : public D3DTest
{
protected:
    // Creates a HAL device on theTarget and switches the software device between its span loops
    // and the per-pixel reference evaluator. If the cast fails, the failure is recorded and the
    // device keeps its default path.
    Ref<IDirect3DDevice7> OpenDevice(IDirectDrawSurface7* theTarget, bool useReference)
    {
        IDirect3DDevice7* aDevice = nullptr;
        EXPECT_EQ(mDirect3D->CreateDevice(IID_IDirect3DHALDevice, theTarget, &aDevice), D3D_OK);
        platform::D3DSoftwareDevice* aSoftware = dynamic_cast<platform::D3DSoftwareDevice*>(aDevice);
        EXPECT_NE(aSoftware, nullptr);
        if (aSoftware != nullptr)
            aSoftware->SetUseReference(useReference);
        // The scene is begun here because every later DrawPrimitive in these tests needs one.
        aDevice->BeginScene();
        return Ref<IDirect3DDevice7>(aDevice);
    }

    // Forces theIsa's kernels (and undoes it at the end of the test); false where this
    // processor lacks the set.
    bool Force(const IsaCase& theIsa)
    {
        if (theIsa.mIsa == platform::d3d::SpanIsa::AVX2 && !platform::d3d::HasAvx2())
            return false;
        platform::d3d::UseSpanIsa(theIsa.mIsa);
        const int32_t LANES[] = {0, 4, 8};
        // The lane counts are indexed by the enum's value (plain 0, SSE2 4, AVX2 8), which
        // confirms the forced set is the active one.
        EXPECT_EQ(platform::d3d::ActiveSpanKernels().mLanes, LANES[static_cast<int>(theIsa.mIsa)]);
        return true;
    }

    void TearDown() override
    {
        // Restores AVX2 before the fixture tears down, so a forced plain or SSE2 set does not
        // carry into later tests.
        platform::d3d::UseSpanIsa(platform::d3d::SpanIsa::AVX2);
        D3DTest::TearDown();
    }
};

// Two twin targets start from the same random bits. The fast device and the reference device then
// draw the same 40 random triangles under the same states, and the two targets must match bit for
// bit.
TEST_F(SpanLoopTest, SpanLoopsEqualThePerPixelEvaluatorOnRandomTrianglesAndTextures)
{
    const TextureCase TEXTURES[] = {
        {"none", false, {}},
        {"A8R8G8B8", true, A8R8G8B8},
        {"X8R8G8B8", true, X8R8G8B8},
        {"A4R4G4B4", true, platform::D3DTextureFormat(platform::D3D_TEXTURE_A4R4G4B4)},
        {"R5G6B5", true, platform::D3DTextureFormat(platform::D3D_TEXTURE_R5G6B5)},
        {"palettised", true, platform::D3DTextureFormat(platform::D3D_TEXTURE_PALETTE8)},
    };
    const DWORD BLENDS[][2] = {{D3DBLEND_ONE, D3DBLEND_ZERO},
                               {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                               {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                               {D3DBLEND_ONE, D3DBLEND_ONE}};
    const DWORD OPS[] = {D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2};
    for (const IsaCase& anIsa : ISAS)
    {
        if (!Force(anIsa))
            continue;
        // Reseeded for each instruction set, so every set draws exactly the same triangles under
        // the same states, and a failure reproduces.
        std::mt19937 aRandom(20261213);
        auto aNext = [&]() { return static_cast<uint32_t>(aRandom()); };
        auto aUniform = [&](float theLow, float theHigh)
        { return std::uniform_real_distribution<float>(theLow, theHigh)(aRandom); };

        for (const NamedFormat& aTargetFormat : TARGETS)
            for (const TextureCase& aTextureCase : TEXTURES)
            {
                // The trace names the instruction set, target and texture, because a mismatch only
                // reports a pixel position.
                SCOPED_TRACE(std::string(anIsa.mName) + ": " + aTargetFormat.mName + " with texture " +
                             aTextureCase.mName);
                constexpr int SIZE = 32;
                auto aFast = MakeTarget(SIZE, SIZE, aTargetFormat.mFormat);
                auto aReference = MakeTarget(SIZE, SIZE, aTargetFormat.mFormat);
                // The random start bits include bits outside the channel masks, so the comparison
                // also requires the span loops to treat those bits exactly as the evaluator does.
                std::vector<uint32_t> aStart(SIZE * SIZE);
                for (uint32_t& aPixel : aStart)
                    aPixel = aNext();
                WritePixels(aFast.get(), aStart);
                WritePixels(aReference.get(), aStart);

                Ref<IDirectDrawSurface7> aTexture;
                if (aTextureCase.mHasTexture)
                {
                    // Sizes are 1 to 9 texels, mostly not powers of two, and with texture
                    // coordinates from -2 to 3, wrapping and clamping cross the texture's edges.
                    const int aWidth = 1 + static_cast<int>(aNext() % 9);
                    const int aHeight = 1 + static_cast<int>(aNext() % 9);
                    aTexture = MakeTexture(aWidth, aHeight, aTextureCase.mFormat);
                    std::vector<uint32_t> aTexels(static_cast<size_t>(aWidth) * aHeight);
                    for (uint32_t& aTexel : aTexels)
                        aTexel = aNext();
                    WritePixels(aTexture.get(), aTexels);
                    if (aTextureCase.mFormat.dwFlags & DDPF_PALETTEINDEXED8)
                    {
                        // Every palette entry gets random colour and flag bytes, and the flags
                        // serve as alpha under DDPCAPS_ALPHA.
                        PALETTEENTRY anEntries[256];
                        for (PALETTEENTRY& anEntry : anEntries)
                        {
                            const uint32_t aValue = aNext();
                            anEntry = {static_cast<BYTE>(aValue), static_cast<BYTE>(aValue >> 8),
                                       static_cast<BYTE>(aValue >> 16), static_cast<BYTE>(aValue >> 24)};
                        }
                        IDirectDrawPalette* aPalette = nullptr;
                        ASSERT_EQ(mDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA,
                                                       anEntries, &aPalette, nullptr),
                                  DD_OK);
                        ASSERT_EQ(aTexture->SetPalette(aPalette), DD_OK);
                        // Released after SetPalette, so the texture's own reference keeps the
                        // palette.
                        aPalette->Release();
                    }
                }

                // Index 0 runs the span loops and index 1 the reference evaluator; both draw on
                // targets with identical contents.
                Ref<IDirect3DDevice7> aDevices[2] = {OpenDevice(aFast.get(), false),
                                                     OpenDevice(aReference.get(), true)};
                for (int aTriangle = 0; aTriangle < 40; aTriangle++)
                {
                    // The random choices are drawn once per triangle, in a fixed order, before the
                    // device loop, so both devices get identical inputs.
                    const DWORD* aBlend = BLENDS[aNext() % 4];
                    const bool isLinear = aNext() % 2 == 0;
                    const DWORD anAddress = aNext() % 2 == 0 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
                    const DWORD aColorOp = OPS[aNext() % 3];
                    const DWORD anAlphaOp = OPS[aNext() % 3];
                    // Adds 0 to 2 to D3DCULL_NONE, giving no culling, clockwise culling or
                    // counter-clockwise culling.
                    const DWORD aCull = D3DCULL_NONE + aNext() % 3;
                    // With origins of 0 to 7 and sizes of 16 to 39, the viewport can run past the
                    // 32-pixel target, up to 7 + 39 = 46, so both the viewport and the target's
                    // edge clip spans.
                    D3DVIEWPORT7 aViewport = {aNext() % 8,       aNext() % 8, 16 + aNext() % 24,
                                              16 + aNext() % 24, 0.0f,        1.0f};
                    D3DTLVERTEX aVertices[3];
                    // Positions from -20 to 52 leave many triangles partly off the 32-pixel
                    // target, and texture coordinates from -2 to 3 cross the texture's edges.
                    for (D3DTLVERTEX& aVertex : aVertices)
                        aVertex = Vertex(aUniform(-20.0f, 52.0f), aUniform(-20.0f, 52.0f), aNext(),
                                         aUniform(-2.0f, 3.0f), aUniform(-2.0f, 3.0f));
                    // Every state is set afresh on both devices before each draw, so neither keeps
                    // a setting from the previous triangle that the other lacks.
                    for (Ref<IDirect3DDevice7>& aDevice : aDevices)
                    {
                        aDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
                        aDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, aBlend[0]);
                        aDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, aBlend[1]);
                        aDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, aCull);
                        aDevice->SetTextureStageState(0, D3DTSS_MINFILTER,
                                                      isLinear ? D3DTFN_LINEAR : D3DTFN_POINT);
                        aDevice->SetTextureStageState(0, D3DTSS_MAGFILTER,
                                                      isLinear ? D3DTFG_LINEAR : D3DTFG_POINT);
                        aDevice->SetTextureStageState(0, D3DTSS_ADDRESS, anAddress);
                        aDevice->SetTextureStageState(0, D3DTSS_MINFILTER,
                                                      isLinear ? D3DTFN_LINEAR : D3DTFN_POINT);
                        aDevice->SetTextureStageState(0, D3DTSS_MAGFILTER,
                                                      isLinear ? D3DTFG_LINEAR : D3DTFG_POINT);
                        aDevice->SetTextureStageState(0, D3DTSS_COLOROP, aColorOp);
                        aDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, anAlphaOp);
                        aDevice->SetViewport(&aViewport);
                        aDevice->SetTexture(0, aTexture.get());
                        // Both devices must accept the draw; if either refused it, that device
                        // would draw nothing and the comparison would mean nothing.
                        ASSERT_EQ(
                            aDevice->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, aVertices, 3, 0),
                            D3D_OK);
                    }
                }
                const std::vector<uint32_t> aFastPixels = ReadPixels(aFast.get());
                const std::vector<uint32_t> aReferencePixels = ReadPixels(aReference.get());
                // Compares raw values exactly and stops at the first differing pixel.
                for (size_t i = 0; i < aFastPixels.size(); i++)
                    ASSERT_EQ(aFastPixels[i], aReferencePixels[i])
                        << "first difference at " << i % SIZE << ", " << i / SIZE;
                // The triangles must have drawn something, or the comparison proves nothing.
                size_t aDrawn = 0;
                // Writing and reading back drops whatever the format cannot store, so the start
                // image is round-tripped through a fresh target; comparing against aStart itself
                // would count unchanged pixels as drawn.
                std::vector<uint32_t> aStored = aStart;
                {
                    Ref<IDirectDrawSurface7> aFresh = MakeTarget(SIZE, SIZE, aTargetFormat.mFormat);
                    WritePixels(aFresh.get(), aStart);
                    aStored = ReadPixels(aFresh.get());
                }
                for (size_t i = 0; i < aFastPixels.size(); i++)
                    aDrawn += aFastPixels[i] != aStored[i] ? 1 : 0;
                // More than a quarter of the 1024 pixels, that is more than 256, must have
                // changed.
                EXPECT_GT(aDrawn, SIZE * SIZE / 4u);
            }
    }
}
} // namespace

namespace
{
// Quads as the display's 3-D route draws them (a texel a pixel, one colour, placed half a
// pixel off), scaled and turned ones with texture coordinates past the edges, point-sampled
// and filtered, and long spans cut by the viewport: whole vector blocks, last partial blocks
// and texel runs. The quads come as strips in either corner order, fans and lists, at whole
// and fractional positions, with one colour, a gradient or four unrelated colours, and under
// each cull mode: axis-aligned ones are drawn as one rectangle where they can be, and must
// give the pixels of their two triangles.
TEST_F(SpanLoopTest, KernelsEqualThePerPixelEvaluatorOnQuads)
{
    // A smaller set of target formats than TARGETS, run against every texture case below.
    const NamedFormat KERNEL_TARGETS[] = {
        {"X8R8G8B8", X8R8G8B8}, {"A8R8G8B8", A8R8G8B8}, {"R5G6B5", R5G6B5}, {"X1R5G5B5", X1R5G5B5}};
    struct QuadTexture
    {
        const char* mName;
        bool mHasTexture;
        DDPIXELFORMAT mFormat;
        int mWidth;
        int mHeight;
    };
    // The sizes include powers of two and uneven ones such as 13 by 11 and 7 by 5, so texel runs
    // and wrapping meet uneven edges.
    const QuadTexture TEXTURES[] = {
        {"none", false, {}, 0, 0},
        {"A8R8G8B8 32 x 16", true, A8R8G8B8, 32, 16},
        {"A8R8G8B8 13 x 11", true, A8R8G8B8, 13, 11},
        {"X8R8G8B8 16 x 16", true, X8R8G8B8, 16, 16},
        {"R5G6B5 64 x 8", true, R5G6B5, 64, 8},
        {"R5G6B5 7 x 5", true, R5G6B5, 7, 5},
    };
    const DWORD BLENDS[][2] = {{D3DBLEND_ONE, D3DBLEND_ZERO},
                               {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                               {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                               {D3DBLEND_ONE, D3DBLEND_ONE}};
    const DWORD OPS[] = {D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2};
    // 48 is a multiple of both 4 and 8 lanes, while viewports and quad edges cut spans at other
    // lengths, so both whole and partial vector blocks occur.
    constexpr int WIDTH = 48;
    constexpr int HEIGHT = 40;

    for (const IsaCase& anIsa : ISAS)
    {
        if (!Force(anIsa))
            continue;
        // Reseeded for each instruction set, so every set sees the same quads, states and texels.
        std::mt19937 aRandom(1214);
        auto aNext = [&]() { return static_cast<uint32_t>(aRandom()); };
        auto aUniform = [&](float theLow, float theHigh)
        { return std::uniform_real_distribution<float>(theLow, theHigh)(aRandom); };
        for (const NamedFormat& aTargetFormat : KERNEL_TARGETS)
            for (const QuadTexture& aTextureCase : TEXTURES)
            {
                SCOPED_TRACE(std::string(anIsa.mName) + ": " + aTargetFormat.mName + " with texture " +
                             aTextureCase.mName);
                auto aFast = MakeTarget(WIDTH, HEIGHT, aTargetFormat.mFormat);
                auto aReference = MakeTarget(WIDTH, HEIGHT, aTargetFormat.mFormat);
                std::vector<uint32_t> aStart(WIDTH * HEIGHT);
                for (uint32_t& aPixel : aStart)
                    aPixel = aNext();
                WritePixels(aFast.get(), aStart);
                WritePixels(aReference.get(), aStart);
                // Read back before any drawing, so aStored holds the start image as the format
                // stores it; this is the baseline for counting changed pixels.
                const std::vector<uint32_t> aStored = ReadPixels(aFast.get());
                Ref<IDirectDrawSurface7> aTexture;
                if (aTextureCase.mHasTexture)
                {
                    aTexture = MakeTexture(aTextureCase.mWidth, aTextureCase.mHeight, aTextureCase.mFormat);
                    std::vector<uint32_t> aTexels(static_cast<size_t>(aTextureCase.mWidth) *
                                                  aTextureCase.mHeight);
                    // Whole runs of transparent and of opaque texels as well as partial ones.
                    for (uint32_t& aTexel : aTexels)
                    {
                        // Kind 0 gives alpha 0, kind 1 gives 0xFF, and kinds 2 and 3 give a random
                        // alpha, so roughly a quarter of the texels are fully transparent and a
                        // quarter fully opaque.
                        const uint32_t aKind = aNext() % 4;
                        aTexel = (aNext() & 0x00FFFFFF) | (aKind == 0   ? 0
                                                           : aKind == 1 ? 0xFF000000u
                                                                        : aNext() << 24);
                    }
                    WritePixels(aTexture.get(), aTexels);
                }

                Ref<IDirect3DDevice7> aDevices[2] = {OpenDevice(aFast.get(), false),
                                                     OpenDevice(aReference.get(), true)};
                for (int aQuad = 0; aQuad < 30; aQuad++)
                {
                    const DWORD* aBlend = BLENDS[aNext() % 4];
                    const DWORD anAddress = aNext() % 2 == 0 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
                    const DWORD aColorOp = OPS[aNext() % 3];
                    const DWORD anAlphaOp = OPS[aNext() % 3];
                    // One quad in three is pure white; the rest get a random colour, including a
                    // random alpha. The second random number is drawn only in that case.
                    const uint32_t aColor = aNext() % 3 == 0 ? 0xFFFFFFFFu : aNext();
                    const bool isLinear = aNext() % 3 == 0;
                    // Viewport origins of 0 to 5 with sizes of 42 to 48 by 34 to 40 put the right
                    // and bottom edges inside the target or past it, up to 5 + 48 = 53.
                    D3DVIEWPORT7 aViewport = {
                        aNext() % 6, aNext() % 6, WIDTH - 6 + aNext() % 7, HEIGHT - 6 + aNext() % 7,
                        0.0f,        1.0f};
                    // Whole pixels less 0.5 put the edges halfway between centres, as the display
                    // places its quads. Left runs from -8.5 to 46.5 and top from -8.5 to 38.5, so
                    // quads may start off the target.
                    float aLeft = static_cast<float>(static_cast<int>(aNext() % 56) - 8) - 0.5f;
                    float aTop = static_cast<float>(static_cast<int>(aNext() % 48) - 8) - 0.5f;
                    float aWidth = static_cast<float>(1 + aNext() % 40);
                    float aHeight = static_cast<float>(1 + aNext() % 20);
                    // One quad in three shifts its corners by 0 to 15 sixteenths and changes its
                    // size by -0.5 to +0.4375.
                    if (aNext() % 3 == 0)
                    {
                        // Corners between pixel centres, in sixteenths.
                        aLeft += static_cast<float>(aNext() % 16) / 16.0f;
                        aTop += static_cast<float>(aNext() % 16) / 16.0f;
                        aWidth += static_cast<float>(aNext() % 16) / 16.0f - 0.5f;
                        aHeight += static_cast<float>(aNext() % 16) / 16.0f - 0.5f;
                    }
                    std::vector<D3DTLVERTEX> aVertices;
                    const int aShape = static_cast<int>(aNext() % 3);
                    // Shape 0 needs a texture; without one it falls through to the turned shape in
                    // the last branch.
                    if (aShape == 0 && aTextureCase.mHasTexture)
                    {
                        // A texel a pixel from a texel of the texture on.
                        const float aU = static_cast<float>(aNext() % aTextureCase.mWidth);
                        const float aV = static_cast<float>(aNext() % aTextureCase.mHeight);
                        // u starts at texel aU and advances one texel per pixel; for example, a
                        // 13-wide texture with aU 5 and width 4 gives u from 5/13 to 9/13.
                        aVertices =
                            Quad(aLeft, aTop, aLeft + aWidth, aTop + aHeight, aColor,
                                 aU / aTextureCase.mWidth, aV / aTextureCase.mHeight,
                                 (aU + aWidth) / aTextureCase.mWidth, (aV + aHeight) / aTextureCase.mHeight);
                    }
                    else if (aShape == 1)
                        aVertices =
                            Quad(aLeft, aTop, aLeft + aWidth, aTop + aHeight, aColor, aUniform(-1.0f, 1.0f),
                                 aUniform(-1.0f, 1.0f), aUniform(-1.0f, 3.0f), aUniform(-1.0f, 3.0f));
                    else
                    {
                        // The turned shape is a unit quad centred by subtracting 0.5, scaled to
                        // the chosen size, rotated by up to about one full turn and moved to a
                        // random centre. Rotation keeps the corner winding, so culling treats it
                        // like the other shapes.
                        const float anAngle = aUniform(0.0f, 6.3f);
                        const float aCx = aUniform(0.0f, WIDTH), aCy = aUniform(0.0f, HEIGHT);
                        aVertices = Quad(0, 0, 1, 1, aColor, aUniform(-1.0f, 0.5f), aUniform(-1.0f, 0.5f),
                                         aUniform(0.5f, 3.0f), aUniform(0.5f, 3.0f));
                        for (D3DTLVERTEX& aVertex : aVertices)
                        {
                            const float aX = (aVertex.sx - 0.5f) * aWidth, aY = (aVertex.sy - 0.5f) * aHeight;
                            aVertex.sx = aCx + aX * std::cos(anAngle) - aY * std::sin(anAngle);
                            aVertex.sy = aCy + aX * std::sin(anAngle) + aY * std::cos(anAngle);
                        }
                    }
                    // Corners top-left, bottom-left, top-right, bottom-right: one colour, a
                    // gradient across the quad (each channel's fourth corner the sum of its
                    // neighbours less the first, where that stays a channel), or four colours.
                    const uint32_t aColorMode = aNext() % 3;
                    if (aColorMode != 0)
                        for (D3DTLVERTEX& aVertex : aVertices)
                            aVertex.color = aNext();
                    if (aColorMode == 1)
                    {
                        // Builds the bottom-right colour channel by channel. Corners of 0x10, 0x30
                        // and 0x50 give 0x30 + 0x50 - 0x10 = 0x70. A sum below 0 or above 255 is
                        // clamped, and that corner is then no longer a true gradient.
                        uint32_t aLast = 0;
                        for (int aShift = 0; aShift < 32; aShift += 8)
                        {
                            auto aChannel = [&](int theCorner)
                            { return static_cast<int>((aVertices[theCorner].color >> aShift) & 0xFF); };
                            const int aSum = aChannel(1) + aChannel(2) - aChannel(0);
                            aLast |= static_cast<uint32_t>(std::clamp(aSum, 0, 255)) << aShift;
                        }
                        aVertices[3].color = aLast;
                    }
                    // Copies of the corners, taken before aVertices is rebuilt in another order.
                    const D3DTLVERTEX aTopLeft = aVertices[0], aBottomLeft = aVertices[1],
                                      aTopRight = aVertices[2], aBottomRight = aVertices[3];
                    D3DPRIMITIVETYPE aType = D3DPT_TRIANGLESTRIP;
                    // Orders 1 and 2 wind the opposite way on the screen from the default strip
                    // and the list, so each cull mode drops quads of some orders and keeps others.
                    // The fan also splits the quad along the top-left to bottom-right diagonal,
                    // while the others split it along the other diagonal.
                    switch (aNext() % 4)
                    {
                    case 1: // a strip along the top edge first
                        aVertices = {aTopLeft, aTopRight, aBottomLeft, aBottomRight};
                        break;
                    case 2: // a fan about the top-left corner
                        aType = D3DPT_TRIANGLEFAN;
                        aVertices = {aTopLeft, aTopRight, aBottomRight, aBottomLeft};
                        break;
                    case 3: // a list of the two triangles
                        aType = D3DPT_TRIANGLELIST;
                        aVertices = {aTopLeft, aBottomLeft, aTopRight, aTopRight, aBottomLeft, aBottomRight};
                        break;
                    default: // the display's own strip
                        break;
                    }
                    const DWORD aCull = D3DCULL_NONE + aNext() % 3;
                    // Both devices get the same states in the same order before each draw; the
                    // texture may be null, which draws untextured.
                    for (Ref<IDirect3DDevice7>& aDevice : aDevices)
                    {
                        aDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, aCull);
                        aDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
                        aDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, aBlend[0]);
                        aDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, aBlend[1]);
                        aDevice->SetTextureStageState(0, D3DTSS_ADDRESS, anAddress);
                        aDevice->SetTextureStageState(0, D3DTSS_MINFILTER,
                                                      isLinear ? D3DTFN_LINEAR : D3DTFN_POINT);
                        aDevice->SetTextureStageState(0, D3DTSS_MAGFILTER,
                                                      isLinear ? D3DTFG_LINEAR : D3DTFG_POINT);
                        aDevice->SetTextureStageState(0, D3DTSS_COLOROP, aColorOp);
                        aDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, anAlphaOp);
                        aDevice->SetViewport(&aViewport);
                        aDevice->SetTexture(0, aTexture.get());
                        ASSERT_EQ(aDevice->DrawPrimitive(aType, D3DFVF_TLVERTEX, aVertices.data(),
                                                         static_cast<DWORD>(aVertices.size()), 0),
                                  D3D_OK);
                    }
                }
                const std::vector<uint32_t> aFastPixels = ReadPixels(aFast.get());
                const std::vector<uint32_t> aReferencePixels = ReadPixels(aReference.get());
                // Checks every pixel against the reference while counting those changed from the
                // stored start; more than a quarter of the 1920 pixels, that is 480, must differ,
                // or the match proves little.
                size_t aDrawn = 0;
                for (size_t i = 0; i < aFastPixels.size(); i++)
                {
                    ASSERT_EQ(aFastPixels[i], aReferencePixels[i])
                        << "first difference at " << i % WIDTH << ", " << i / WIDTH;
                    aDrawn += aFastPixels[i] != aStored[i] ? 1 : 0;
                }
                EXPECT_GT(aDrawn, WIDTH * HEIGHT / 4u);
            }
    }
}
} // namespace
