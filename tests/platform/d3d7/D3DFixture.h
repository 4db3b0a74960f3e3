// A version-7 DirectDraw object, its Direct3D object and helpers to make targets and
// textures of any format, fill and read their pixels, and build vertices.
#pragma once

#include "platform/d3d7/D3D7.h"
#include "platform/d3d7/D3DStandIn.h"
#include "platform/ddraw/DDrawStandIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace d3dtest
{
// Deleter for Ref that calls Release instead of delete, so a COM object is released once when its
// owner goes.
struct Releaser
{
    void operator()(IUnknown* theObject) const
    {
        if (theObject != nullptr)
            theObject->Release();
    }
};
template <typename T> using Ref = std::unique_ptr<T, Releaser>;

inline DDPIXELFORMAT Rgb(uint32_t theBits, uint32_t theRed, uint32_t theGreen, uint32_t theBlue,
                         uint32_t theAlpha = 0)
{
    DDPIXELFORMAT aFormat = {};
    aFormat.dwSize = sizeof(DDPIXELFORMAT);
    // DDPF_ALPHAPIXELS is set only when an alpha mask is given.
    aFormat.dwFlags = DDPF_RGB | (theAlpha != 0 ? DDPF_ALPHAPIXELS : 0);
    aFormat.dwRGBBitCount = theBits;
    aFormat.dwRBitMask = theRed;
    aFormat.dwGBitMask = theGreen;
    aFormat.dwBBitMask = theBlue;
    aFormat.dwRGBAlphaBitMask = theAlpha;
    return aFormat;
}

inline const DDPIXELFORMAT R5G6B5 = Rgb(16, 0xF800, 0x07E0, 0x001F);
inline const DDPIXELFORMAT X1R5G5B5 = Rgb(16, 0x7C00, 0x03E0, 0x001F);
inline const DDPIXELFORMAT X8R8G8B8 = Rgb(32, 0xFF0000, 0xFF00, 0xFF);
// Red in the low byte, the reverse of X8R8G8B8.
inline const DDPIXELFORMAT X8B8G8R8 = Rgb(32, 0xFF, 0xFF00, 0xFF0000);
inline const DDPIXELFORMAT A8R8G8B8 = Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);

// A format paired with a readable name, for tests that run over several formats.
struct NamedFormat
{
    const char* mName;
    DDPIXELFORMAT mFormat;
};

class D3DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule(true);
        IDirectDraw7* aDraw = nullptr;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&aDraw), IID_IDirectDraw7, nullptr),
                  DD_OK);
        mDraw.reset(aDraw);
        IDirect3D7* aDirect3D = nullptr;
        ASSERT_EQ(aDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&aDirect3D)), DD_OK);
        mDirect3D.reset(aDirect3D);
    }

    void TearDown() override
    {
        mDevice.reset();
        mDirect3D.reset();
        mDraw.reset();
        platform::ResetDDrawStandIn();
    }

    // Width, height, format and caps are all given explicitly; if creation fails the EXPECT
    // reports it and the Ref holds nullptr.
    Ref<IDirectDrawSurface7> MakeSurface(int theWidth, int theHeight, const DDPIXELFORMAT& theFormat,
                                         DWORD theCaps)
    {
        DDSURFACEDESC2 aDesc = {};
        aDesc.dwSize = sizeof(aDesc);
        aDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        aDesc.dwWidth = static_cast<DWORD>(theWidth);
        aDesc.dwHeight = static_cast<DWORD>(theHeight);
        aDesc.ddpfPixelFormat = theFormat;
        aDesc.ddsCaps.dwCaps = theCaps;
        IDirectDrawSurface7* aSurface = nullptr;
        EXPECT_EQ(mDraw->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
        return Ref<IDirectDrawSurface7>(aSurface);
    }

    Ref<IDirectDrawSurface7> MakeTarget(int theWidth, int theHeight, const DDPIXELFORMAT& theFormat)
    {
        return MakeSurface(theWidth, theHeight, theFormat, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
    }

    Ref<IDirectDrawSurface7> MakeTexture(int theWidth, int theHeight, const DDPIXELFORMAT& theFormat)
    {
        return MakeSurface(theWidth, theHeight, theFormat, DDSCAPS_TEXTURE);
    }

    // A device on theTarget with culling off, in a scene.
    void Open(IDirectDrawSurface7* theTarget)
    {
        IDirect3DDevice7* aDevice = nullptr;
        ASSERT_EQ(mDirect3D->CreateDevice(IID_IDirect3DHALDevice, theTarget, &aDevice), D3D_OK);
        mDevice.reset(aDevice);
        ASSERT_EQ(mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
        ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    }

    void SetBlend(DWORD theSource, DWORD theDest)
    {
        ASSERT_EQ(mDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, theSource), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, theDest), D3D_OK);
    }

    // Minification and magnification are set together, so one flag decides both.
    void SetFilter(bool isLinear)
    {
        ASSERT_EQ(mDevice->SetTextureStageState(0, D3DTSS_MINFILTER, isLinear ? D3DTFN_LINEAR : D3DTFN_POINT),
                  D3D_OK);
        ASSERT_EQ(mDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, isLinear ? D3DTFG_LINEAR : D3DTFG_POINT),
                  D3D_OK);
    }

    Ref<IDirectDraw7> mDraw;
    Ref<IDirect3D7> mDirect3D;
    Ref<IDirect3DDevice7> mDevice;
};

inline D3DTLVERTEX Vertex(float theX, float theY, uint32_t theColor, float theU = 0.0f, float theV = 0.0f)
{
    // z of 0, rhw of 1, no specular colour.
    return D3DTLVERTEX{theX, theY, 0.0f, 1.0f, theColor, 0, theU, theV};
}

// The four corners of an axis-aligned quad in strip order.
inline std::vector<D3DTLVERTEX> Quad(float theLeft, float theTop, float theRight, float theBottom,
                                     uint32_t theColor, float theU1 = 0.0f, float theV1 = 0.0f,
                                     float theU2 = 1.0f, float theV2 = 1.0f)
{
    return {Vertex(theLeft, theTop, theColor, theU1, theV1),
            Vertex(theLeft, theBottom, theColor, theU1, theV2),
            Vertex(theRight, theTop, theColor, theU2, theV1),
            Vertex(theRight, theBottom, theColor, theU2, theV2)};
}

// Every pixel as stored, row by row; theBytes per pixel.
inline std::vector<uint32_t> ReadPixels(IDirectDrawSurface7* theSurface)
{
    std::vector<uint32_t> aPixels;
    DDSURFACEDESC2 aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    if (theSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr) != DD_OK)
        return aPixels;
    const uint32_t aBytes = aDesc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (DWORD y = 0; y < aDesc.dwHeight; y++)
        for (DWORD x = 0; x < aDesc.dwWidth; x++)
        {
            uint32_t aValue = 0;
            std::memcpy(&aValue, static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch + x * aBytes,
                        aBytes);
            aPixels.push_back(aValue);
        }
    theSurface->Unlock(nullptr);
    return aPixels;
}

// thePixels has to hold at least width * height values, in row-major order; only the first bytes
// of each value, as many as a pixel holds, are written.
inline void WritePixels(IDirectDrawSurface7* theSurface, const std::vector<uint32_t>& thePixels)
{
    DDSURFACEDESC2 aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    ASSERT_EQ(theSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
    const uint32_t aBytes = aDesc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (DWORD y = 0; y < aDesc.dwHeight; y++)
        for (DWORD x = 0; x < aDesc.dwWidth; x++)
            std::memcpy(static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch + x * aBytes,
                        &thePixels[y * aDesc.dwWidth + x], aBytes);
    theSurface->Unlock(nullptr);
}

inline void Fill(IDirectDrawSurface7* theSurface, int theWidth, int theHeight, uint32_t theValue)
{
    WritePixels(theSurface, std::vector<uint32_t>(static_cast<size_t>(theWidth) * theHeight, theValue));
}

// An 0xRRGGBB colour stored in theFormat (8-bit channels narrowed by dropping low bits).
inline uint32_t Native(uint32_t theColor, const DDPIXELFORMAT& theFormat)
{
    auto aChannel = [](uint32_t theValue, uint32_t theMask) -> uint32_t
    {
        // A format without this channel contributes nothing.
        if (theMask == 0)
            return 0;
        int aShift = 0;
        // The shift is the position of the mask's lowest set bit, and the bit count is the run of
        // set bits above it.
        while (((theMask >> aShift) & 1) == 0)
            aShift++;
        int aBits = 0;
        while (aShift + aBits < 32 && ((theMask >> (aShift + aBits)) & 1))
            aBits++;
        return (theValue >> (8 - aBits)) << aShift;
    };
    return aChannel((theColor >> 16) & 0xFF, theFormat.dwRBitMask) |
           aChannel((theColor >> 8) & 0xFF, theFormat.dwGBitMask) |
           aChannel(theColor & 0xFF, theFormat.dwBBitMask);
}
} // namespace d3dtest
