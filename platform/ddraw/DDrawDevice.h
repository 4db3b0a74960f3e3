// The DirectDraw stand-in's display object: IDirectDraw and IDirectDraw7 on one object. It
// keeps the cooperative window and level and the virtual full-screen mode, and makes the
// surfaces and clippers.
#pragma once

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/SurfaceFormat.h"

#include <atomic>

namespace platform
{
class MemorySurface;

// What a surface is made from, whichever description the caller used.
struct SurfaceRequest
{
    DWORD mFlags = 0;
    DWORD mWidth = 0;
    DWORD mHeight = 0;
    DWORD mBackBufferCount = 0;
    DWORD mCaps = 0;
    DDPIXELFORMAT mPixelFormat = {};
};

class DDrawDevice final : public IDirectDraw, public IDirectDraw7
{
public:
    // theHasVersion7: the object answers queries for IDirectDraw7 and IDirect3D7, and its
    // surfaces for IDirectDrawSurface7.
    explicit DDrawDevice(bool theHasVersion7);

    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT CreateClipper(DWORD theFlags, LPDIRECTDRAWCLIPPER* theClipper, IUnknown* theOuter) override;
    HRESULT CreateSurface(LPDDSURFACEDESC theDesc, LPDIRECTDRAWSURFACE* theSurface,
                          IUnknown* theOuter) override;
    HRESULT CreateSurface(LPDDSURFACEDESC2 theDesc, LPDIRECTDRAWSURFACE7* theSurface,
                          IUnknown* theOuter) override;
    // DDPCAPS_8BIT with DDPCAPS_ALLOW256, optionally DDPCAPS_ALPHA; 256 entries.
    HRESULT CreatePalette(DWORD theFlags, LPPALETTEENTRY theEntries, LPDIRECTDRAWPALETTE* thePalette,
                          IUnknown* theOuter) override;
    HRESULT FlipToGDISurface() override;
    HRESULT GetAvailableVidMem(LPDDSCAPS2 theCaps, DWORD* theTotal, DWORD* theFree) override;
    HRESULT GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 theIdentifier, DWORD theFlags) override;
    HRESULT GetMonitorFrequency(DWORD* theFrequency) override;
    // DDSCL_NORMAL, or DDSCL_FULLSCREEN with DDSCL_EXCLUSIVE and a window. Leaving the
    // exclusive level ends the virtual mode.
    HRESULT SetCooperativeLevel(HWND theWindow, DWORD theFlags) override;
    // A virtual mode of 16 or 32 bits, scaled into the window; needs the exclusive level.
    HRESULT SetDisplayMode(DWORD theWidth, DWORD theHeight, DWORD theBitCount) override;
    HRESULT SetDisplayMode(DWORD theWidth, DWORD theHeight, DWORD theBitCount, DWORD theRefreshRate,
                           DWORD theFlags) override;
    // Ends the virtual mode: the desktop's size and format hold again for the next primary.
    HRESULT RestoreDisplayMode() override;

    bool HasVersion7() const { return mHasVersion7; }
    HWND GetWindow() const { return mWindow; }
    bool HasDisplayMode() const { return mHasMode; }
    // The format new surfaces take: the virtual mode's, else the desktop's.
    SurfaceFormat DisplayFormat();
    // A primary going away frees the place for the next.
    void ForgetPrimary(MemorySurface* theSurface);

private:
    ~DDrawDevice() override;
    HRESULT MakeSurface(const SurfaceRequest& theRequest, MemorySurface** theSurface);
    HRESULT MakePrimary(const SurfaceRequest& theRequest, MemorySurface** theSurface);
    HRESULT ChangeDisplayMode(DWORD theWidth, DWORD theHeight, DWORD theBitCount);

    std::atomic<ULONG> mRefCount{1};
    const bool mHasVersion7;
    HWND mWindow = nullptr;
    DWORD mLevel = 0;
    bool mHasMode = false;
    int32_t mModeWidth = 0;
    int32_t mModeHeight = 0;
    SurfaceFormat mModeFormat;
    MemorySurface* mPrimary = nullptr;
    HWND mPrimaryWindow = nullptr;
};
} // namespace platform
