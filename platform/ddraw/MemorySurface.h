// A stand-in surface: IDirectDrawSurface and IDirectDrawSurface7 on one object over plain
// memory. Lock hands out that memory (it moves only when Flip swaps a primary with its back
// buffer); Blt into or out of a locked surface is refused. A primary surface is shown by its
// window's presenter after every Blt or Flip onto it: at once on the main thread, else at
// the main loop's PresentPendingFrames. A windowed primary holds exactly the window's client
// area but takes rectangles (Blt, Lock) in screen coordinates, moved by the client origin as
// it stands at each call; a primary of a virtual mode is the mode's picture, letterboxed
// into the window.
#pragma once

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/PixelBlit.h"

#include <atomic>
#include <memory>

namespace platform
{
class DDrawDevice;
class MemoryPalette;
class WindowClipper;

class MemorySurface final : public IDirectDrawSurface, public IDirectDrawSurface7
{
public:
    // A surface of theWidth x theHeight in theFormat on theDevice (which it keeps a reference
    // to); null when the memory cannot be had.
    static MemorySurface* Create(DDrawDevice* theDevice, int32_t theWidth, int32_t theHeight,
                                 const SurfaceFormat& theFormat, DWORD theCaps);

    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Blt(RECT* theDestRect, IDirectDrawSurface* theSource, RECT* theSrcRect, DWORD theFlags,
                LPDDBLTFX theEffects) override;
    HRESULT Blt(RECT* theDestRect, IDirectDrawSurface7* theSource, RECT* theSrcRect, DWORD theFlags,
                LPDDBLTFX theEffects) override;
    HRESULT Flip(IDirectDrawSurface* theOverride, DWORD theFlags) override;
    HRESULT Flip(IDirectDrawSurface7* theOverride, DWORD theFlags) override;
    HRESULT GetAttachedSurface(LPDDSCAPS theCaps, IDirectDrawSurface** theSurface) override;
    HRESULT GetAttachedSurface(LPDDSCAPS2 theCaps, IDirectDrawSurface7** theSurface) override;
    HRESULT GetColorKey(DWORD theFlags, LPDDCOLORKEY theKey) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC theDesc) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 theDesc) override;
    HRESULT Lock(RECT* theRect, LPDDSURFACEDESC theDesc, DWORD theFlags, HANDLE theEvent) override;
    HRESULT Lock(RECT* theRect, LPDDSURFACEDESC2 theDesc, DWORD theFlags, HANDLE theEvent) override;
    HRESULT SetClipper(LPDIRECTDRAWCLIPPER theClipper) override;
    HRESULT SetColorKey(DWORD theFlags, LPDDCOLORKEY theKey) override;
    HRESULT Unlock(LPVOID theSurfaceData) override;
    HRESULT Unlock(RECT* theRect) override;
    HRESULT SetPalette(LPDIRECTDRAWPALETTE thePalette) override;
    HRESULT GetPalette(LPDIRECTDRAWPALETTE* thePalette) override;
    // RGB surfaces of 16 or 32 bits only; one device context at a time.
    HRESULT GetDC(HDC* theDC) override;
    HRESULT ReleaseDC(HDC theDC) override;

    // Takes theBackBuffer's reference: the flipping chain of a primary.
    void AttachBackBuffer(MemorySurface* theBackBuffer);
    // A primary made in a virtual mode is scaled into the window's client area.
    void SetLetterboxed(bool theLetterboxed) { mLetterboxed = theLetterboxed; }
    void MarkLost() { mLost = true; }
    bool IsPrimary() const { return (mCaps & DDSCAPS_PRIMARYSURFACE) != 0; }
    // Shows a primary through its window's presenter; main thread only. False when the
    // window has none.
    bool Present();
    PixelView View() const;
    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    DWORD Caps() const { return mCaps; }
    const SurfaceFormat& Format() const { return mFormat; }
    bool IsLocked() const { return mLocked; }
    bool IsLost() const { return mLost; }
    // The attached palette; null when none.
    MemoryPalette* Palette() const { return mPalette; }

private:
    MemorySurface(DDrawDevice* theDevice, int32_t theWidth, int32_t theHeight, const SurfaceFormat& theFormat,
                  DWORD theCaps, int32_t thePitch, std::unique_ptr<uint8_t[]> theMemory);
    ~MemorySurface() override;

    template <typename TDesc> HRESULT DescribeChecked(TDesc* theDesc);
    template <typename TDesc> void Describe(TDesc* theDesc) const;
    template <typename TDesc> HRESULT LockInto(RECT* theRect, TDesc* theDesc);
    template <typename TInterface> HRESULT AttachedAs(DWORD theCaps, TInterface** theSurface);
    HRESULT BltFrom(RECT* theDestRect, MemorySurface* theSource, bool theSourceGiven, RECT* theSrcRect,
                    DWORD theFlags, LPDDBLTFX theEffects);
    HRESULT FlipWith(MemorySurface* theOverride, bool theOverrideGiven);
    HRESULT DoUnlock();
    void Shown();
    // What turns a screen position into one of this surface's: minus the client origin for a
    // windowed primary, nothing for any other.
    POINT FromScreen() const;

    std::atomic<ULONG> mRefCount{1};
    DDrawDevice* mDevice;
    const int32_t mWidth;
    const int32_t mHeight;
    const SurfaceFormat mFormat;
    const DWORD mCaps;
    const int32_t mPitch;
    std::unique_ptr<uint8_t[]> mMemory;
    bool mLocked = false;
    bool mLost = false;
    bool mLetterboxed = false;
    bool mHasKey = false;
    DDCOLORKEY mKey = {0, 0};
    WindowClipper* mClipper = nullptr;
    MemorySurface* mBackBuffer = nullptr;
    MemoryPalette* mPalette = nullptr;
    HDC mDC = nullptr;
};
} // namespace platform
