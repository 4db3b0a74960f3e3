/*
 * A DirectDraw surface whose pixels sit in one heap block, served through both the
 * IDirectDrawSurface and IDirectDrawSurface7 methods. The interface methods other than AddRef and
 * Release take the shared recursive DDraw mutex and let a failure injected for their operation win
 * first. The paired methods of both versions then pass to one shared helper: BltFrom, FlipWith,
 * AttachedAs, DescribeChecked, LockInto or DoUnlock. Lock and GetDC set mLocked, and Blt, Flip,
 * Lock and GetDC refuse the surface until Unlock or ReleaseDC clears it, while mLost makes most of
 * them fail with DDERR_SURFACELOST. A primary's Blt or Flip ends in Shown, which hands the pixels
 * on to the window's presenter.
 */
#include "platform/ddraw/MemorySurface.h"

#include "platform/gdi/Gdi.h"

#include "platform/ddraw/DDrawDevice.h"
#include "platform/ddraw/DDrawShared.h"
#include "platform/ddraw/MemoryPalette.h"
#include "platform/ddraw/WindowClipper.h"
#include "platform/win32/Screen.h"
#include "platform/win32/Threads.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace platform
{
namespace
{
constexpr uint8_t PADDING_BYTE = 0xA5;

// Rectangles reach this far beyond a surface at most, so their sizes never overflow.
constexpr LONG MAX_COORDINATE = 1 << 24;

// Right and bottom are exclusive, so a rectangle whose left equals its right is empty.
bool IsEmpty(const RECT& theRect)
{
    return theRect.right <= theRect.left || theRect.bottom <= theRect.top;
}

bool IsReasonable(const RECT& theRect)
{
    for (LONG aCoordinate : {theRect.left, theRect.top, theRect.right, theRect.bottom})
        if (aCoordinate < -MAX_COORDINATE || aCoordinate > MAX_COORDINATE)
            return false;
    return true;
}

// Right and bottom may equal the size because they are exclusive: {0, 0, 40, 30} fits a 40 by 30
// surface.
bool Inside(const RECT& theRect, int32_t theWidth, int32_t theHeight)
{
    return theRect.left >= 0 && theRect.top >= 0 && theRect.right <= theWidth && theRect.bottom <= theHeight;
}

RECT Moved(const RECT& theRect, const POINT& theBy)
{
    return {theRect.left + theBy.x, theRect.top + theBy.y, theRect.right + theBy.x, theRect.bottom + theBy.y};
}

// The result may be empty; callers test it with IsEmpty.
RECT Intersect(const RECT& theFirst, const RECT& theSecond)
{
    RECT aResult = {std::max(theFirst.left, theSecond.left), std::max(theFirst.top, theSecond.top),
                    std::min(theFirst.right, theSecond.right), std::min(theFirst.bottom, theSecond.bottom)};
    return aResult;
}

} // namespace

MemorySurface* MemorySurface::Create(DDrawDevice* theDevice, int32_t theWidth, int32_t theHeight,
                                     const SurfaceFormat& theFormat, DWORD theCaps)
{
    // Each row is rounded up to a multiple of 4 bytes before the padding is added. Example: 3
    // pixels of 2 bytes give 6 + 3 = 9, which the mask cuts to 8, and a padding of 4 makes the
    // pitch 12.
    const int32_t aRowBytes = (theWidth * static_cast<int32_t>(theFormat.BytesPerPixel()) + 3) & ~3;
    const int32_t aPitch = aRowBytes + static_cast<int32_t>(GetSurfacePitchPadding());
    const size_t aSize = static_cast<size_t>(aPitch) * static_cast<size_t>(theHeight);
    // With nothrow, a failed allocation makes Create return nullptr instead of throwing.
    std::unique_ptr<uint8_t[]> aMemory(new (std::nothrow) uint8_t[aSize]);
    if (!aMemory)
        return nullptr;
    for (int32_t y = 0; y < theHeight; ++y)
    {
        uint8_t* aRow = aMemory.get() + static_cast<size_t>(y) * aPitch;
        std::memset(aRow, 0, aRowBytes);
        // The pixels start at zero; only the bytes past aRowBytes get the padding byte.
        std::memset(aRow + aRowBytes, PADDING_BYTE, aPitch - aRowBytes);
    }
    return new MemorySurface(theDevice, theWidth, theHeight, theFormat, theCaps, aPitch, std::move(aMemory));
}

MemorySurface::MemorySurface(DDrawDevice* theDevice, int32_t theWidth, int32_t theHeight,
                             const SurfaceFormat& theFormat, DWORD theCaps, int32_t thePitch,
                             std::unique_ptr<uint8_t[]> theMemory)
    : mDevice(theDevice), mWidth(theWidth), mHeight(theHeight), mFormat(theFormat), mCaps(theCaps),
      mPitch(thePitch), mMemory(std::move(theMemory))
{
    // The device reference lasts as long as the surface. The destructor releases it last, after
    // ForgetPrimary has used the device.
    static_cast<IDirectDraw*>(mDevice)->AddRef();
    AddLiveSurface(this);
}

MemorySurface::~MemorySurface()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    // Runs before the unique_ptr frees the block, which gives a presenter still reading these
    // pixels the same chance to keep a copy that a Blt gives it.
    PixelsChanging(mMemory.get());
    RemoveLiveSurface(this);
    // A DC that GetDC handed out and ReleaseDC never took back is deleted here.
    if (mDC != nullptr)
        DeleteBitmapDC(mDC);
    if (IsPrimary())
        mDevice->ForgetPrimary(this);
    if (mBackBuffer != nullptr)
        static_cast<IDirectDrawSurface*>(mBackBuffer)->Release();
    if (mClipper != nullptr)
        mClipper->Release();
    if (mPalette != nullptr)
        mPalette->Release();
    static_cast<IDirectDraw*>(mDevice)->Release();
}

HRESULT MemorySurface::QueryInterface(REFIID theIid, void** theObject)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("QueryInterface", &aResult))
        return aResult;
    if (theObject == nullptr)
        return DDERR_INVALIDPARAMS;
    *theObject = nullptr;
    // IDirectDrawSurface7 is offered only when the device reports version 7; any other interface
    // gets E_NOINTERFACE.
    if (IsEqualGUID(theIid, IID_IUnknown) || IsEqualGUID(theIid, IID_IDirectDrawSurface))
        *theObject = static_cast<IDirectDrawSurface*>(this);
    else if (mDevice->HasVersion7() && IsEqualGUID(theIid, IID_IDirectDrawSurface7))
        *theObject = static_cast<IDirectDrawSurface7*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return DD_OK;
}

ULONG MemorySurface::AddRef()
{
    return ++mRefCount;
}

ULONG MemorySurface::Release()
{
    // Reaching zero deletes the surface, and its destructor releases the back buffer, clipper,
    // palette and device it holds.
    ULONG aCount = --mRefCount;
    if (aCount == 0)
        delete this;
    return aCount;
}

// Stores the pointer without an AddRef. The destructor releases it, so the caller's reference
// passes to this surface.
void MemorySurface::AttachBackBuffer(MemorySurface* theBackBuffer)
{
    mBackBuffer = theBackBuffer;
}

PixelView MemorySurface::View() const
{
    PixelView aView;
    aView.mPixels = mMemory.get();
    aView.mPitch = mPitch;
    aView.mFormat = mFormat;
    return aView;
}

HRESULT MemorySurface::Blt(RECT* theDestRect, IDirectDrawSurface* theSource, RECT* theSrcRect, DWORD theFlags,
                           LPDDBLTFX theEffects)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("Blt", &aResult))
        return aResult;
    // Passing theSource != nullptr lets BltFrom tell a null source apart from an object of another
    // type whose cast came back null.
    return BltFrom(theDestRect, dynamic_cast<MemorySurface*>(theSource), theSource != nullptr, theSrcRect,
                   theFlags, theEffects);
}

HRESULT MemorySurface::Blt(RECT* theDestRect, IDirectDrawSurface7* theSource, RECT* theSrcRect,
                           DWORD theFlags, LPDDBLTFX theEffects)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("Blt", &aResult))
        return aResult;
    return BltFrom(theDestRect, dynamic_cast<MemorySurface*>(theSource), theSource != nullptr, theSrcRect,
                   theFlags, theEffects);
}

HRESULT MemorySurface::BltFrom(RECT* theDestRect, MemorySurface* theSource, bool theSourceGiven,
                               RECT* theSrcRect, DWORD theFlags, LPDDBLTFX theEffects)
{
    // The checks run in a fixed order that decides which error wins: arguments, then flags and
    // effects, then lost surfaces, then locks, then the colour key and the format. A null source
    // gives DDERR_INVALIDPARAMS; a source of another type gives DDERR_INVALIDOBJECT.
    if (!theSourceGiven)
        return DDERR_INVALIDPARAMS;
    if (theSource == nullptr)
        return DDERR_INVALIDOBJECT;
    if ((theFlags & ~(DDBLT_WAIT | DDBLT_KEYSRC | DDBLT_DDFX)) != 0)
        return DDERR_UNSUPPORTED;
    if (theEffects != nullptr && theEffects->dwSize != sizeof(DDBLTFX))
        return DDERR_INVALIDPARAMS;
    // DDBLT_DDFX is accepted only with no effect other than DDBLTFX_ARITHSTRETCHY. A missing
    // DDBLTFX counts as a bad argument, and any other effect is unsupported.
    if ((theFlags & DDBLT_DDFX) &&
        (theEffects == nullptr || (theEffects->dwDDFX & ~static_cast<DWORD>(DDBLTFX_ARITHSTRETCHY)) != 0))
        return theEffects == nullptr ? DDERR_INVALIDPARAMS : DDERR_UNSUPPORTED;
    if (mLost || theSource->mLost)
        return DDERR_SURFACELOST;
    if (mLocked || theSource->mLocked)
        return DDERR_SURFACEBUSY;
    if ((theFlags & DDBLT_KEYSRC) && !theSource->mHasKey)
        return DDERR_NOCOLORKEY;
    if (!CanBlitPixels(theSource->mFormat, mFormat))
        return DDERR_UNSUPPORTEDFORMAT;

    const RECT aWhole = {0, 0, mWidth, mHeight};
    // Both rectangles are moved out of screen coordinates for a windowed primary (see FromScreen),
    // and a null rectangle means the whole surface.
    const RECT aDestRect = theDestRect != nullptr ? Moved(*theDestRect, FromScreen()) : aWhole;
    const RECT aSrcRect = theSrcRect != nullptr ? Moved(*theSrcRect, theSource->FromScreen())
                                                : RECT{0, 0, theSource->mWidth, theSource->mHeight};
    // The source rectangle must lie wholly inside its surface. At this point the destination only
    // has to be non-empty and within the coordinate limit, because the clipper case below may cut
    // it.
    if (IsEmpty(aDestRect) || IsEmpty(aSrcRect) || !IsReasonable(aDestRect) ||
        !Inside(aSrcRect, theSource->mWidth, theSource->mHeight))
        return DDERR_INVALIDRECT;
    RECT aClip = aDestRect;
    // With a clipper, the destination is cut to the surface: {-10, 0, 50, 20} on a 40 by 30
    // surface draws into {0, 0, 40, 20}, and a rectangle wholly outside succeeds with nothing
    // drawn. Without a clipper, the destination must fit inside the surface or the Blt fails.
    if (mClipper != nullptr)
    {
        if (!mClipper->HasWindow())
            return DDERR_NOCLIPLIST;
        aClip = Intersect(aDestRect, aWhole);
        if (IsEmpty(aClip))
            return DD_OK;
    }
    else if (!Inside(aDestRect, mWidth, mHeight))
        return DDERR_INVALIDRECT;

    PixelView aSource = theSource->View();
    std::vector<uint8_t> aCopy;
    if (theSource == this)
    {
        // A blit within one surface reads from a copy, so overlapping rectangles come out whole.
        aCopy.assign(mMemory.get(), mMemory.get() + static_cast<size_t>(mPitch) * mHeight);
        aSource.mPixels = aCopy.data();
    }
    // The main thread shows a primary's change at once to its window's presenter; any other
    // presenter still reading these pixels keeps its copy first.
    PixelsChanging(mMemory.get(), IsPrimary() && IsMainThread() ? FindPresenter(mDevice->GetWindow()) : nullptr);
    // BlitPixels receives the whole destination rectangle and the clip rectangle separately.
    BlitPixels(View(), aDestRect, aClip, aSource, aSrcRect,
               (theFlags & DDBLT_KEYSRC) ? &theSource->mKey : nullptr);
    // Called only after the pixels have changed, so a primary presents the new frame.
    Shown();
    return DD_OK;
}

HRESULT MemorySurface::Flip(IDirectDrawSurface* theOverride, DWORD theFlags)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("Flip", &aResult))
        return aResult;
    (void)theFlags;
    return FlipWith(dynamic_cast<MemorySurface*>(theOverride), theOverride != nullptr);
}

HRESULT MemorySurface::Flip(IDirectDrawSurface7* theOverride, DWORD theFlags)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("Flip", &aResult))
        return aResult;
    (void)theFlags;
    return FlipWith(dynamic_cast<MemorySurface*>(theOverride), theOverride != nullptr);
}

HRESULT MemorySurface::FlipWith(MemorySurface* theOverride, bool theOverrideGiven)
{
    if (mLost)
        return DDERR_SURFACELOST;
    if (mBackBuffer == nullptr)
        return DDERR_NOTFLIPPABLE;
    // Only the attached back buffer may be named as the override.
    if (theOverrideGiven && theOverride != mBackBuffer)
        return DDERR_INVALIDPARAMS;
    if (mBackBuffer->mLost)
        return DDERR_SURFACELOST;
    if (mLocked || mBackBuffer->mLocked)
        return DDERR_SURFACEBUSY;
    // Swaps the pixel blocks, not the objects: the front surface now holds what was drawn into the
    // back buffer, and the back buffer holds the old front pixels. Each object keeps its own pitch
    // and format.
    std::swap(mMemory, mBackBuffer->mMemory);
    Shown();
    return DD_OK;
}

HRESULT MemorySurface::GetAttachedSurface(LPDDSCAPS theCaps, IDirectDrawSurface** theSurface)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("GetAttachedSurface", &aResult))
        return aResult;
    if (theCaps == nullptr)
        return DDERR_INVALIDPARAMS;
    return AttachedAs(theCaps->dwCaps, theSurface);
}

HRESULT MemorySurface::GetAttachedSurface(LPDDSCAPS2 theCaps, IDirectDrawSurface7** theSurface)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("GetAttachedSurface", &aResult))
        return aResult;
    if (theCaps == nullptr)
        return DDERR_INVALIDPARAMS;
    return AttachedAs(theCaps->dwCaps, theSurface);
}

template <typename TInterface> HRESULT MemorySurface::AttachedAs(DWORD theCaps, TInterface** theSurface)
{
    if (theSurface == nullptr || theCaps == 0)
        return DDERR_INVALIDPARAMS;
    *theSurface = nullptr;
    // Every requested caps bit must be set on the back buffer, which is the only attached surface
    // searched. The surface handed back carries a new reference that the caller must release.
    if (mBackBuffer == nullptr || (mBackBuffer->mCaps & theCaps) != theCaps)
        return DDERR_NOTFOUND;
    mBackBuffer->AddRef();
    *theSurface = mBackBuffer;
    return DD_OK;
}

HRESULT MemorySurface::GetColorKey(DWORD theFlags, LPDDCOLORKEY theKey)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("GetColorKey", &aResult))
        return aResult;
    if (theKey == nullptr || theFlags != DDCKEY_SRCBLT)
        return DDERR_INVALIDPARAMS;
    if (!mHasKey)
        return DDERR_NOCOLORKEY;
    *theKey = mKey;
    return DD_OK;
}

HRESULT MemorySurface::SetColorKey(DWORD theFlags, LPDDCOLORKEY theKey)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("SetColorKey", &aResult))
        return aResult;
    // Only DDCKEY_SRCBLT is accepted, optionally together with DDCKEY_COLORSPACE. A null key
    // removes the surface's key.
    if ((theFlags & ~static_cast<DWORD>(DDCKEY_COLORSPACE)) != DDCKEY_SRCBLT)
        return DDERR_UNSUPPORTED;
    if (theKey == nullptr)
    {
        mHasKey = false;
        return DD_OK;
    }
    mKey = *theKey;
    // Without DDCKEY_COLORSPACE, the key is a single colour: its high value is copied from its low
    // value.
    if (!(theFlags & DDCKEY_COLORSPACE))
        mKey.dwColorSpaceHighValue = mKey.dwColorSpaceLowValue;
    mHasKey = true;
    return DD_OK;
}

HRESULT MemorySurface::GetSurfaceDesc(LPDDSURFACEDESC theDesc)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    return DescribeChecked(theDesc);
}

HRESULT MemorySurface::GetSurfaceDesc(LPDDSURFACEDESC2 theDesc)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    return DescribeChecked(theDesc);
}

template <typename TDesc> HRESULT MemorySurface::DescribeChecked(TDesc* theDesc)
{
    HRESULT aResult;
    if (TakeDDrawFailure("GetSurfaceDesc", &aResult))
        return aResult;
    // dwSize must match the structure of the caller's interface version, so a DDSURFACEDESC size
    // passed to the version-7 call is refused.
    if (theDesc == nullptr || theDesc->dwSize != sizeof(TDesc))
        return DDERR_INVALIDPARAMS;
    Describe(theDesc);
    return DD_OK;
}

template <typename TDesc> void MemorySurface::Describe(TDesc* theDesc) const
{
    *theDesc = {};
    theDesc->dwSize = sizeof(TDesc);
    theDesc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    theDesc->dwWidth = static_cast<DWORD>(mWidth);
    theDesc->dwHeight = static_cast<DWORD>(mHeight);
    theDesc->lPitch = mPitch;
    theDesc->ddsCaps.dwCaps = mCaps;
    mFormat.ToPixelFormat(&theDesc->ddpfPixelFormat);
    // A surface with a back buffer reports exactly one.
    if (mBackBuffer != nullptr)
    {
        theDesc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        theDesc->dwBackBufferCount = 1;
    }
    if (mHasKey)
    {
        theDesc->dwFlags |= DDSD_CKSRCBLT;
        theDesc->ddckCKSrcBlt = mKey;
    }
}

// The lock flags and the event are ignored; both Lock versions share LockInto.
HRESULT MemorySurface::Lock(RECT* theRect, LPDDSURFACEDESC theDesc, DWORD theFlags, HANDLE theEvent)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    (void)theFlags;
    (void)theEvent;
    return LockInto(theRect, theDesc);
}

HRESULT MemorySurface::Lock(RECT* theRect, LPDDSURFACEDESC2 theDesc, DWORD theFlags, HANDLE theEvent)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    (void)theFlags;
    (void)theEvent;
    return LockInto(theRect, theDesc);
}

template <typename TDesc> HRESULT MemorySurface::LockInto(RECT* theRect, TDesc* theDesc)
{
    HRESULT aResult;
    if (TakeDDrawFailure("Lock", &aResult))
        return aResult;
    if (theDesc == nullptr || theDesc->dwSize != sizeof(TDesc))
        return DDERR_INVALIDPARAMS;
    if (mLost)
        return DDERR_SURFACELOST;
    if (mLocked)
        return DDERR_SURFACEBUSY;
    // The rectangle is in screen coordinates for a windowed primary and must lie wholly inside the
    // surface.
    const RECT aRect = theRect != nullptr ? Moved(*theRect, FromScreen()) : RECT{0, 0, mWidth, mHeight};
    if (IsEmpty(aRect) || !Inside(aRect, mWidth, mHeight))
        return DDERR_INVALIDRECT;
    Describe(theDesc);
    theDesc->dwFlags |= DDSD_LPSURFACE;
    // Pixels may be written through the pointer handed out below, so presenters reading these
    // pixels are told before the pointer is given.
    PixelsChanging(mMemory.get());
    // lpSurface points at the rectangle's top-left corner while lPitch stays the whole surface's
    // pitch. Example: left 2 and top 1 on a 16-bit surface of pitch 12 give an offset of 12 + 4 =
    // 16.
    theDesc->lpSurface = mMemory.get() + static_cast<size_t>(aRect.top) * mPitch +
                         static_cast<size_t>(aRect.left) * mFormat.BytesPerPixel();
    // Only one lock is held at a time: a second Lock fails with DDERR_SURFACEBUSY until Unlock.
    mLocked = true;
    return DD_OK;
}

HRESULT MemorySurface::SetClipper(LPDIRECTDRAWCLIPPER theClipper)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("SetClipper", &aResult))
        return aResult;
    WindowClipper* aClipper = dynamic_cast<WindowClipper*>(theClipper);
    if (theClipper != nullptr && aClipper == nullptr)
        return DDERR_INVALIDOBJECT;
    // AddRef comes before Release, so setting the clipper this surface already holds never drops
    // its count to zero on the way. Passing null detaches the clipper.
    if (aClipper != nullptr)
        aClipper->AddRef();
    if (mClipper != nullptr)
        mClipper->Release();
    mClipper = aClipper;
    return DD_OK;
}

HRESULT MemorySurface::Unlock(LPVOID theSurfaceData)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    (void)theSurfaceData;
    return DoUnlock();
}

HRESULT MemorySurface::Unlock(RECT* theRect)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    (void)theRect;
    return DoUnlock();
}

HRESULT MemorySurface::SetPalette(LPDIRECTDRAWPALETTE thePalette)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("SetPalette", &aResult))
        return aResult;
    MemoryPalette* aPalette = dynamic_cast<MemoryPalette*>(thePalette);
    if (thePalette != nullptr && aPalette == nullptr)
        return DDERR_INVALIDOBJECT;
    // The type check comes first, so a palette of another type gives DDERR_INVALIDOBJECT even on a
    // surface whose format has no palette. On such a surface, detaching with null is refused as
    // well.
    if (!mFormat.IsPalettized())
        return DDERR_NOTPALETTIZED;
    if (aPalette != nullptr)
        aPalette->AddRef();
    if (mPalette != nullptr)
        mPalette->Release();
    mPalette = aPalette;
    return DD_OK;
}

HRESULT MemorySurface::GetPalette(LPDIRECTDRAWPALETTE* thePalette)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("GetPalette", &aResult))
        return aResult;
    if (thePalette == nullptr)
        return DDERR_INVALIDPARAMS;
    *thePalette = mPalette;
    // The out pointer has already been set, so when no palette is attached it reads null alongside
    // DDERR_NOPALETTEATTACHED.
    if (mPalette == nullptr)
        return DDERR_NOPALETTEATTACHED;
    mPalette->AddRef();
    return DD_OK;
}

HRESULT MemorySurface::DoUnlock()
{
    HRESULT aResult;
    if (TakeDDrawFailure("Unlock", &aResult))
        return aResult;
    // Either Unlock clears the flag that Lock or GetDC set, and neither checks its argument.
    if (!mLocked)
        return DDERR_NOTLOCKED;
    mLocked = false;
    return DD_OK;
}

HRESULT MemorySurface::GetDC(HDC* theDC)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("GetDC", &aResult))
        return aResult;
    if (theDC == nullptr)
        return DDERR_INVALIDPARAMS;
    *theDC = nullptr;
    if (mLost)
        return DDERR_SURFACELOST;
    if (mLocked)
        return DDERR_SURFACEBUSY;
    // Only 16-bit and 32-bit formats without a palette get a DC, which draws straight onto this
    // surface's pixel block using its masks.
    if (mFormat.IsPalettized() || (mFormat.BitCount() != 16 && mFormat.BitCount() != 32))
        return DDERR_CANTCREATEDC;
    GdiBitmap aBitmap;
    aBitmap.mPixels = mMemory.get();
    aBitmap.mWidth = mWidth;
    aBitmap.mHeight = mHeight;
    aBitmap.mPitch = mPitch;
    aBitmap.mBitCount = mFormat.BitCount();
    aBitmap.mRedMask = mFormat.Red().mMask;
    aBitmap.mGreenMask = mFormat.Green().mMask;
    aBitmap.mBlueMask = mFormat.Blue().mMask;
    mDC = CreateBitmapDC(aBitmap);
    PixelsChanging(mMemory.get());
    // The DC keeps the surface locked, so Lock, Blt and Flip refuse it until ReleaseDC is called
    // with the same DC.
    mLocked = true;
    *theDC = mDC;
    return DD_OK;
}

HRESULT MemorySurface::ReleaseDC(HDC theDC)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("ReleaseDC", &aResult))
        return aResult;
    if (mDC == nullptr || theDC != mDC)
        return DDERR_NODC;
    DeleteBitmapDC(mDC);
    mDC = nullptr;
    mLocked = false;
    return DD_OK;
}

void MemorySurface::Shown()
{
    // Only primaries are presented. Off the main thread the surface is only marked, and the main
    // loop presents it later through PresentPendingFrames.
    if (!IsPrimary())
        return;
    if (IsMainThread())
        Present();
    else
        MarkPresentPending(this);
}

POINT MemorySurface::FromScreen() const
{
    // A windowed primary holds the client area only; its callers speak screen coordinates.
    POINT anOrigin = {0, 0};
    // Example: if the client area's top-left corner is at screen point (100, 50), the result is
    // (-100, -50), so a screen rectangle starting at x 110 maps to column 10. A letterboxed
    // primary, and any surface that is not a primary, keeps coordinates unchanged.
    if (!IsPrimary() || mLetterboxed)
        return anOrigin;
    ClientToScreen(mDevice->GetWindow(), &anOrigin);
    return {-anOrigin.x, -anOrigin.y};
}

// Returns false when the window has no presenter. The frame is given this surface's own pixel
// block. A letterboxed primary is drawn into the presenter's picture rectangle; any other surface
// goes to a target of its own size.
bool MemorySurface::Present()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    DDPresenter* aPresenter = FindPresenter(mDevice->GetWindow());
    if (aPresenter == nullptr)
        return false;
    DDFrame aFrame;
    aFrame.mPixels = mMemory.get();
    aFrame.mWidth = mWidth;
    aFrame.mHeight = mHeight;
    aFrame.mPitch = mPitch;
    aFrame.mBitCount = mFormat.BitCount();
    aFrame.mRedMask = mFormat.Red().mMask;
    aFrame.mGreenMask = mFormat.Green().mMask;
    aFrame.mBlueMask = mFormat.Blue().mMask;
    aFrame.mTarget = {0, 0, mWidth, mHeight};
    if (mLetterboxed)
        aFrame.mTarget = aPresenter->PictureRect();
    aPresenter->Present(aFrame);
    return true;
}
} // namespace platform
