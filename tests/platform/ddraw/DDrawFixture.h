// A DirectDraw object on a window with a null presenter, and helpers to make surfaces and to
// write and read their pixels through Lock.
#pragma once

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/ddraw/NullPresenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace ddrawtest
{
// Makes an HWND from a plain number; nothing here creates a window, so the handle is only passed
// along and compared.
inline HWND Window(uintptr_t theId = 0x100)
{
    return reinterpret_cast<HWND>(theId);
}

// Deleter for Ref: gives up one COM reference through Release instead of deleting.
struct Releaser
{
    void operator()(IUnknown* theObject) const
    {
        if (theObject != nullptr)
            theObject->Release();
    }
};
// A Ref owns one reference and releases it when reset or destroyed. T must convert to IUnknown*
// for the deleter call.
template <typename T> using Ref = std::unique_ptr<T, Releaser>;
typedef Ref<IDirectDrawSurface> SurfaceRef;

// DDPF_ALPHAPIXELS is set only when theAlpha is non-zero, so the formats below are opaque except
// ARGB8888.
inline DDPIXELFORMAT Rgb(uint32_t theBits, uint32_t theRed, uint32_t theGreen, uint32_t theBlue,
                         uint32_t theAlpha = 0)
{
    DDPIXELFORMAT aFormat = {};
    aFormat.dwSize = sizeof(DDPIXELFORMAT);
    aFormat.dwFlags = DDPF_RGB | (theAlpha != 0 ? DDPF_ALPHAPIXELS : 0);
    aFormat.dwRGBBitCount = theBits;
    aFormat.dwRBitMask = theRed;
    aFormat.dwGBitMask = theGreen;
    aFormat.dwBBitMask = theBlue;
    aFormat.dwRGBAlphaBitMask = theAlpha;
    return aFormat;
}

inline const DDPIXELFORMAT RGB565 = Rgb(16, 0xF800, 0x07E0, 0x001F);
inline const DDPIXELFORMAT RGB555 = Rgb(16, 0x7C00, 0x03E0, 0x001F);
inline const DDPIXELFORMAT XRGB8888 = Rgb(32, 0xFF0000, 0xFF00, 0xFF);
// XBGR8888 has the red and blue masks of XRGB8888 swapped, which is what the swap conversion case
// relies on.
inline const DDPIXELFORMAT XBGR8888 = Rgb(32, 0xFF, 0xFF00, 0xFF0000);
inline const DDPIXELFORMAT ARGB8888 = Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
inline const DDPIXELFORMAT RGB888 = Rgb(24, 0xFF0000, 0xFF00, 0xFF);

// An indexed format has no channel masks, just the flag and 8 bits per pixel.
inline DDPIXELFORMAT Palette8()
{
    DDPIXELFORMAT aFormat = {};
    aFormat.dwSize = sizeof(DDPIXELFORMAT);
    aFormat.dwFlags = DDPF_PALETTEINDEXED8;
    aFormat.dwRGBBitCount = 8;
    return aFormat;
}

// Zeroed with dwSize set, as DirectDraw expects of every structure passed to it. SurfaceDesc2 does
// the same for the larger structure.
inline DDSURFACEDESC SurfaceDesc()
{
    DDSURFACEDESC aDesc = {};
    aDesc.dwSize = sizeof(DDSURFACEDESC);
    return aDesc;
}

inline DDSURFACEDESC2 SurfaceDesc2()
{
    DDSURFACEDESC2 aDesc = {};
    aDesc.dwSize = sizeof(DDSURFACEDESC2);
    return aDesc;
}

inline DDSURFACEDESC Describe(IDirectDrawSurface* theSurface)
{
    DDSURFACEDESC aDesc = SurfaceDesc();
    EXPECT_EQ(theSurface->GetSurfaceDesc(&aDesc), DD_OK);
    return aDesc;
}

// Writes every pixel with theValue(x, y) through a lock of the whole surface.
inline void Fill(IDirectDrawSurface* theSurface, const std::function<uint32_t(int, int)>& theValue)
{
    DDSURFACEDESC aDesc = SurfaceDesc();
    ASSERT_EQ(theSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
    // Bytes per pixel: 1 for Palette8, 2, 3 or 4 for the RGB formats. memcpy stores the first
    // aBytes bytes of aValue in memory.
    const uint32_t aBytes = aDesc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (int y = 0; y < static_cast<int>(aDesc.dwHeight); ++y)
        for (int x = 0; x < static_cast<int>(aDesc.dwWidth); ++x)
        {
            uint32_t aValue = theValue(x, y);
            // Rows start lPitch bytes apart, not width * aBytes, because rows may be padded.
            std::memcpy(static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch + x * aBytes, &aValue,
                        aBytes);
        }
    // ASSERT in a helper returns only from the helper, so the calling test goes on after a failed
    // Lock or Unlock.
    ASSERT_EQ(theSurface->Unlock(nullptr), DD_OK);
}

// Every pixel, row by row, as stored.
inline std::vector<uint32_t> Read(IDirectDrawSurface* theSurface)
{
    std::vector<uint32_t> aPixels;
    DDSURFACEDESC aDesc = SurfaceDesc();
    EXPECT_EQ(theSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    // aDesc starts zeroed, so a failed Lock leaves lpSurface null; the EXPECT above has already
    // recorded the failure, and an empty vector is returned.
    if (aDesc.lpSurface == nullptr)
        return aPixels;
    const uint32_t aBytes = aDesc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (int y = 0; y < static_cast<int>(aDesc.dwHeight); ++y)
        for (int x = 0; x < static_cast<int>(aDesc.dwWidth); ++x)
        {
            // Starting at zero makes the bytes above a narrow pixel read as 0.
            uint32_t aValue = 0;
            std::memcpy(&aValue, static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch + x * aBytes,
                        aBytes);
            aPixels.push_back(aValue);
        }
    EXPECT_EQ(theSurface->Unlock(nullptr), DD_OK);
    return aPixels;
}

class DDrawTest : public ::testing::Test
{
protected:
    // Order matters: the reset comes first, then module registration, then the "null" presenter on
    // Window(), before DirectDrawCreate and the normal cooperative level on the same window.
    void SetUp() override
    {
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        ASSERT_TRUE(platform::SetPresenterDriver("null"));
        mPresenter = dynamic_cast<platform::NullPresenter*>(platform::OpenPresenter(Window(), nullptr));
        ASSERT_NE(mPresenter, nullptr);
        IDirectDraw* aDirectDraw = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &aDirectDraw, nullptr), DD_OK);
        mDD.reset(aDirectDraw);
        ASSERT_EQ(mDD->SetCooperativeLevel(Window(), DDSCL_NORMAL), DD_OK);
    }

    void TearDown() override
    {
        // The test's DirectDraw reference is released before ResetDDrawStandIn runs.
        mDD.reset();
        platform::ResetDDrawStandIn();
    }

    // An off-screen surface in the display's format, or in theFormat.
    SurfaceRef MakeSurface(int theWidth, int theHeight, const DDPIXELFORMAT* theFormat = nullptr,
                           DWORD theCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY)
    {
        DDSURFACEDESC aDesc = SurfaceDesc();
        aDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (theFormat != nullptr ? DDSD_PIXELFORMAT : 0);
        aDesc.dwWidth = static_cast<DWORD>(theWidth);
        aDesc.dwHeight = static_cast<DWORD>(theHeight);
        aDesc.ddsCaps.dwCaps = theCaps;
        if (theFormat != nullptr)
            aDesc.ddpfPixelFormat = *theFormat;
        IDirectDrawSurface* aSurface = nullptr;
        EXPECT_EQ(mDD->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
        return SurfaceRef(aSurface);
    }

    // Only DDSD_CAPS is set, so no size or format is asked for. theDD lets a test make the primary
    // on another DirectDraw object.
    SurfaceRef MakePrimary(IDirectDraw* theDD = nullptr, DWORD theExtraCaps = 0)
    {
        DDSURFACEDESC aDesc = SurfaceDesc();
        aDesc.dwFlags = DDSD_CAPS;
        aDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | theExtraCaps;
        IDirectDrawSurface* aSurface = nullptr;
        EXPECT_EQ((theDD != nullptr ? theDD : mDD.get())->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
        return SurfaceRef(aSurface);
    }

    Ref<IDirectDraw> mDD;
    platform::NullPresenter* mPresenter = nullptr;
};
} // namespace ddrawtest
