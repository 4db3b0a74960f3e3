// The span loops against the plain per-pixel evaluator of the same rules.
#include "D3DFixture.h"

#include "platform/d3d7/D3DSoftwareDevice.h"

#include <random>

using namespace d3dtest;

namespace
{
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

struct TextureCase
{
    const char* mName;
    bool mHasTexture;
    DDPIXELFORMAT mFormat;
};

class SpanLoopTest : public D3DTest
{
protected:
    Ref<IDirect3DDevice7> OpenDevice(IDirectDrawSurface7* theTarget, bool useReference)
    {
        IDirect3DDevice7* aDevice = nullptr;
        EXPECT_EQ(mDirect3D->CreateDevice(IID_IDirect3DHALDevice, theTarget, &aDevice), D3D_OK);
        platform::D3DSoftwareDevice* aSoftware = dynamic_cast<platform::D3DSoftwareDevice*>(aDevice);
        EXPECT_NE(aSoftware, nullptr);
        if (aSoftware != nullptr)
            aSoftware->SetUseReference(useReference);
        aDevice->BeginScene();
        return Ref<IDirect3DDevice7>(aDevice);
    }
};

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
    std::mt19937 aRandom(20261213);
    auto aNext = [&]() { return static_cast<uint32_t>(aRandom()); };
    auto aUniform = [&](float theLow, float theHigh)
    { return std::uniform_real_distribution<float>(theLow, theHigh)(aRandom); };

    for (const NamedFormat& aTargetFormat : TARGETS)
        for (const TextureCase& aTextureCase : TEXTURES)
        {
            SCOPED_TRACE(std::string(aTargetFormat.mName) + " with texture " + aTextureCase.mName);
            constexpr int SIZE = 32;
            auto aFast = MakeTarget(SIZE, SIZE, aTargetFormat.mFormat);
            auto aReference = MakeTarget(SIZE, SIZE, aTargetFormat.mFormat);
            std::vector<uint32_t> aStart(SIZE * SIZE);
            for (uint32_t& aPixel : aStart)
                aPixel = aNext();
            WritePixels(aFast.get(), aStart);
            WritePixels(aReference.get(), aStart);

            Ref<IDirectDrawSurface7> aTexture;
            if (aTextureCase.mHasTexture)
            {
                const int aWidth = 1 + static_cast<int>(aNext() % 9);
                const int aHeight = 1 + static_cast<int>(aNext() % 9);
                aTexture = MakeTexture(aWidth, aHeight, aTextureCase.mFormat);
                std::vector<uint32_t> aTexels(static_cast<size_t>(aWidth) * aHeight);
                for (uint32_t& aTexel : aTexels)
                    aTexel = aNext();
                WritePixels(aTexture.get(), aTexels);
                if (aTextureCase.mFormat.dwFlags & DDPF_PALETTEINDEXED8)
                {
                    PALETTEENTRY anEntries[256];
                    for (PALETTEENTRY& anEntry : anEntries)
                    {
                        const uint32_t aValue = aNext();
                        anEntry = {static_cast<BYTE>(aValue), static_cast<BYTE>(aValue >> 8),
                                   static_cast<BYTE>(aValue >> 16), static_cast<BYTE>(aValue >> 24)};
                    }
                    IDirectDrawPalette* aPalette = nullptr;
                    ASSERT_EQ(mDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, anEntries,
                                                   &aPalette, nullptr),
                              DD_OK);
                    ASSERT_EQ(aTexture->SetPalette(aPalette), DD_OK);
                    aPalette->Release();
                }
            }

            Ref<IDirect3DDevice7> aDevices[2] = {OpenDevice(aFast.get(), false),
                                                 OpenDevice(aReference.get(), true)};
            for (int aTriangle = 0; aTriangle < 40; aTriangle++)
            {
                const DWORD* aBlend = BLENDS[aNext() % 4];
                const bool isLinear = aNext() % 2 == 0;
                const DWORD anAddress = aNext() % 2 == 0 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
                const DWORD aColorOp = OPS[aNext() % 3];
                const DWORD anAlphaOp = OPS[aNext() % 3];
                const DWORD aCull = D3DCULL_NONE + aNext() % 3;
                D3DVIEWPORT7 aViewport = {aNext() % 8,       aNext() % 8, 16 + aNext() % 24,
                                          16 + aNext() % 24, 0.0f,        1.0f};
                D3DTLVERTEX aVertices[3];
                for (D3DTLVERTEX& aVertex : aVertices)
                    aVertex = Vertex(aUniform(-20.0f, 52.0f), aUniform(-20.0f, 52.0f), aNext(),
                                     aUniform(-2.0f, 3.0f), aUniform(-2.0f, 3.0f));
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
                    aDevice->SetTextureStageState(0, D3DTSS_COLOROP, aColorOp);
                    aDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, anAlphaOp);
                    aDevice->SetViewport(&aViewport);
                    aDevice->SetTexture(0, aTexture.get());
                    ASSERT_EQ(aDevice->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, aVertices, 3, 0),
                              D3D_OK);
                }
            }
            const std::vector<uint32_t> aFastPixels = ReadPixels(aFast.get());
            const std::vector<uint32_t> aReferencePixels = ReadPixels(aReference.get());
            for (size_t i = 0; i < aFastPixels.size(); i++)
                ASSERT_EQ(aFastPixels[i], aReferencePixels[i])
                    << "first difference at " << i % SIZE << ", " << i / SIZE;
            // The triangles must have drawn something, or the comparison proves nothing.
            size_t aDrawn = 0;
            std::vector<uint32_t> aStored = aStart;
            {
                Ref<IDirectDrawSurface7> aFresh = MakeTarget(SIZE, SIZE, aTargetFormat.mFormat);
                WritePixels(aFresh.get(), aStart);
                aStored = ReadPixels(aFresh.get());
            }
            for (size_t i = 0; i < aFastPixels.size(); i++)
                aDrawn += aFastPixels[i] != aStored[i] ? 1 : 0;
            EXPECT_GT(aDrawn, SIZE * SIZE / 4u);
        }
}
} // namespace
