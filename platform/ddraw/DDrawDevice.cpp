/*
 * Implements the DirectDraw device behind both IDirectDraw and IDirectDraw7. Every public method
 * takes DDrawMutex and first lets TakeDDrawFailure decide, by the method's name, whether to return
 * a preset result. Both surface description versions reduce to one SurfaceRequest and go through
 * MakeSurface. That path sends primary requests to MakePrimary, which needs a cooperative level,
 * takes its size from the virtual mode or the presenter's client area, and records itself until
 * ForgetPrimary. Display modes need the exclusive level and only set the format and size that
 * DisplayFormat and later primaries use.
 */
#include "platform/ddraw/DDrawDevice.h"

#include "platform/d3d7/D3DStandIn.h"
#include "platform/ddraw/DDrawShared.h"
#include "platform/ddraw/MemoryPalette.h"
#include "platform/ddraw/MemorySurface.h"
#include "platform/ddraw/WindowClipper.h"
#include "platform/win32/DebugOutput.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace platform
{
namespace
{
// The largest width or height accepted for plain surfaces and for display modes.
constexpr DWORD MAX_SURFACE_SIDE = 16384;

// Copies the fields both description versions share, so one path serves both. Caps are read only
// under DDSD_CAPS, otherwise 0, which MakeSurface turns into video memory. The pixel format is
// copied regardless and is checked only when DDSD_PIXELFORMAT is set.
template <typename TDesc> SurfaceRequest RequestOf(const TDesc& theDesc)
{
    SurfaceRequest aRequest;
    aRequest.mFlags = theDesc.dwFlags;
    aRequest.mWidth = theDesc.dwWidth;
    aRequest.mHeight = theDesc.dwHeight;
    aRequest.mBackBufferCount = theDesc.dwBackBufferCount;
    aRequest.mCaps = (theDesc.dwFlags & DDSD_CAPS) ? theDesc.ddsCaps.dwCaps : 0;
    aRequest.mPixelFormat = theDesc.ddpfPixelFormat;
    return aRequest;
}
} // namespace

// mHasVersion7 decides whether QueryInterface hands out IID_IDirectDraw7 and IID_IDirect3D7.
DDrawDevice::DDrawDevice(bool theHasVersion7) : mHasVersion7(theHasVersion7) {}

DDrawDevice::~DDrawDevice() = default;

HRESULT DDrawDevice::QueryInterface(REFIID theIid, void** theObject)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("QueryInterface", &aResult))
        return aResult;
    if (theObject == nullptr)
        return DDERR_INVALIDPARAMS;
    *theObject = nullptr;
    // IUnknown and IDirectDraw both yield the IDirectDraw base pointer, and each successful branch
    // except Direct3D adds a reference to this object.
    if (IsEqualGUID(theIid, IID_IUnknown) || IsEqualGUID(theIid, IID_IDirectDraw))
        *theObject = static_cast<IDirectDraw*>(this);
    else if (mHasVersion7 && IsEqualGUID(theIid, IID_IDirectDraw7))
        *theObject = static_cast<IDirectDraw7*>(this);
    else if (mHasVersion7 && IsEqualGUID(theIid, IID_IDirect3D7))
    {
        // A new Direct3D object each time; it holds its own reference to this one.
        *theObject = CreateDirect3D7(this);
        return DD_OK;
    }
    else
        return E_NOINTERFACE;
    AddRef();
    return DD_OK;
}

ULONG DDrawDevice::AddRef()
{
    return ++mRefCount;
}

ULONG DDrawDevice::Release()
{
    // The count is kept in a local before the delete, so the return value does not read the freed
    // object.
    ULONG aCount = --mRefCount;
    if (aCount == 0)
        delete this;
    return aCount;
}

HRESULT DDrawDevice::CreateClipper(DWORD theFlags, LPDIRECTDRAWCLIPPER* theClipper, IUnknown* theOuter)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("CreateClipper", &aResult))
        return aResult;
    // Only flags of 0 are accepted. The out pointer is cleared before the aggregation check, so
    // that failure still leaves null.
    if (theClipper == nullptr || theFlags != 0)
        return DDERR_INVALIDPARAMS;
    *theClipper = nullptr;
    if (theOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    *theClipper = new WindowClipper();
    return DD_OK;
}

HRESULT DDrawDevice::CreateSurface(LPDDSURFACEDESC theDesc, LPDIRECTDRAWSURFACE* theSurface,
                                   IUnknown* theOuter)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("CreateSurface", &aResult))
        return aResult;
    // dwSize is what tells the two description versions apart. A wrong size is refused before the
    // out pointer is touched.
    if (theSurface == nullptr || theDesc == nullptr || theDesc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    *theSurface = nullptr;
    if (theOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    MemorySurface* aSurface = nullptr;
    aResult = MakeSurface(RequestOf(*theDesc), &aSurface);
    *theSurface = aSurface;
    return aResult;
}

HRESULT DDrawDevice::CreateSurface(LPDDSURFACEDESC2 theDesc, LPDIRECTDRAWSURFACE7* theSurface,
                                   IUnknown* theOuter)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("CreateSurface", &aResult))
        return aResult;
    if (theSurface == nullptr || theDesc == nullptr || theDesc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    *theSurface = nullptr;
    if (theOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    MemorySurface* aSurface = nullptr;
    aResult = MakeSurface(RequestOf(*theDesc), &aSurface);
    *theSurface = aSurface;
    return aResult;
}

HRESULT DDrawDevice::MakeSurface(const SurfaceRequest& theRequest, MemorySurface** theSurface)
{
    DWORD aCaps = theRequest.mCaps;
    // Asking for both memory kinds is refused. Asking for neither means video memory, and the
    // primary branch gets these adjusted caps.
    if ((aCaps & DDSCAPS_SYSTEMMEMORY) && (aCaps & DDSCAPS_VIDEOMEMORY))
        return DDERR_INVALIDCAPS;
    if (!(aCaps & DDSCAPS_SYSTEMMEMORY))
        aCaps |= DDSCAPS_VIDEOMEMORY;
    if (aCaps & DDSCAPS_PRIMARYSURFACE)
    {
        SurfaceRequest aRequest = theRequest;
        aRequest.mCaps = aCaps;
        return MakePrimary(aRequest, theSurface);
    }
    // Flip-chain caps are accepted only on a primary.
    if (aCaps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER))
        return DDERR_INVALIDCAPS;
    // Plain surfaces need an explicit, non-zero width and height, each at most MAX_SURFACE_SIDE.
    if (!(theRequest.mFlags & DDSD_WIDTH) || !(theRequest.mFlags & DDSD_HEIGHT) || theRequest.mWidth == 0 ||
        theRequest.mHeight == 0)
        return DDERR_INVALIDPARAMS;
    if (theRequest.mWidth > MAX_SURFACE_SIDE || theRequest.mHeight > MAX_SURFACE_SIDE)
        return DDERR_TOOBIGSIZE;
    // Without DDSD_PIXELFORMAT a surface takes the display's format: the mode's, or else the
    // desktop's.
    SurfaceFormat aFormat = DisplayFormat();
    if (theRequest.mFlags & DDSD_PIXELFORMAT)
    {
        if (theRequest.mPixelFormat.dwSize != sizeof(DDPIXELFORMAT))
            return DDERR_INVALIDPARAMS;
        if (!SurfaceFormat::FromPixelFormat(theRequest.mPixelFormat, &aFormat))
            return DDERR_INVALIDPIXELFORMAT;
    }
    *theSurface = MemorySurface::Create(this, static_cast<int32_t>(theRequest.mWidth),
                                        static_cast<int32_t>(theRequest.mHeight), aFormat, aCaps);
    return *theSurface != nullptr ? DD_OK : DDERR_OUTOFMEMORY;
}

HRESULT DDrawDevice::MakePrimary(const SurfaceRequest& theRequest, MemorySurface** theSurface)
{
    // The checks run in this order: a cooperative level must be set, only one primary may exist,
    // and size or format fields are refused because the mode or window sets them.
    if (mLevel == 0)
        return DDERR_NOCOOPERATIVELEVELSET;
    if (mPrimary != nullptr)
        return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if (theRequest.mFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT))
        return DDERR_INVALIDPARAMS;
    const bool aFlipping = (theRequest.mCaps & DDSCAPS_FLIP) != 0;
    // A flipping primary needs DDSCAPS_COMPLEX, a back-buffer count of exactly one and the
    // exclusive level; two or more back buffers give DDERR_UNSUPPORTED.
    if (aFlipping)
    {
        if (!(theRequest.mCaps & DDSCAPS_COMPLEX) || !(theRequest.mFlags & DDSD_BACKBUFFERCOUNT) ||
            theRequest.mBackBufferCount == 0)
            return DDERR_INVALIDPARAMS;
        if (theRequest.mBackBufferCount > 1)
            return DDERR_UNSUPPORTED;
        if (!(mLevel & DDSCL_EXCLUSIVE))
            return DDERR_NOEXCLUSIVEMODE;
    }

    int32_t aWidth = mModeWidth;
    int32_t aHeight = mModeHeight;
    // The presenter is looked up even under a mode so that its picture size can be set below.
    // Without a mode it must exist and supply the size.
    DDPresenter* aPresenter = FindPresenter(mWindow);
    if (!mHasMode)
    {
        if (aPresenter == nullptr)
        {
            OutputDebugStringA("CreateSurface: the primary surface needs a window with a presenter\n");
            return DDERR_NOHWND;
        }
        aPresenter->GetClientSize(&aWidth, &aHeight);
        if (aWidth <= 0 || aHeight <= 0)
            return DDERR_NOHWND;
    }
    const SurfaceFormat aFormat = DisplayFormat();
    // DDSCAPS_FRONTBUFFER is added only when there is a back buffer.
    const DWORD aCaps = theRequest.mCaps | DDSCAPS_VISIBLE | (aFlipping ? DDSCAPS_FRONTBUFFER : 0);
    MemorySurface* aPrimary = MemorySurface::Create(this, aWidth, aHeight, aFormat, aCaps);
    if (aPrimary == nullptr)
        return DDERR_OUTOFMEMORY;
    if (aFlipping)
    {
        // The back buffer drops the primary and visible caps and adds DDSCAPS_BACKBUFFER, keeping
        // the memory, flip and complex caps.
        const DWORD aBackCaps =
            (theRequest.mCaps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE)) | DDSCAPS_BACKBUFFER;
        MemorySurface* aBack = MemorySurface::Create(this, aWidth, aHeight, aFormat, aBackCaps);
        if (aBack == nullptr)
        {
            // The primary is released before mPrimary records it, so a failed back buffer leaves
            // no primary behind.
            aPrimary->Release();
            return DDERR_OUTOFMEMORY;
        }
        aPrimary->AttachBackBuffer(aBack);
    }
    // A primary is letterboxed only under a virtual mode. Without one the picture size is 0 x 0,
    // so the client area is shown one to one.
    aPrimary->SetLetterboxed(mHasMode);
    // The window's mouse positions and client size follow the mode's picture from now on.
    if (aPresenter != nullptr)
        aPresenter->SetPictureSize(mHasMode ? aWidth : 0, mHasMode ? aHeight : 0);
    mPrimary = aPrimary;
    // The window is kept so ForgetPrimary clears the picture on the same window, even if
    // SetCooperativeLevel changes mWindow later.
    mPrimaryWindow = mWindow;
    *theSurface = aPrimary;
    return DD_OK;
}

void DDrawDevice::ForgetPrimary(MemorySurface* theSurface)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    // Only the recorded primary clears the record; any other surface is ignored.
    if (mPrimary != theSurface)
        return;
    mPrimary = nullptr;
    if (DDPresenter* aPresenter = FindPresenter(mPrimaryWindow))
        aPresenter->SetPictureSize(0, 0);
    mPrimaryWindow = nullptr;
}

SurfaceFormat DDrawDevice::DisplayFormat()
{
    // The order is the mode's format, then a forced desktop format, then the presenter's desktop
    // (the newest presenter if mWindow has none), then X8R8G8B8.
    if (mHasMode)
        return mModeFormat;
    DesktopFormat aFormat = DesktopFormat::X8R8G8B8;
    if (!GetForcedDesktopFormat(&aFormat))
    {
        DDPresenter* aPresenter = DisplayPresenter(mWindow);
        if (aPresenter != nullptr)
            aFormat = aPresenter->GetDesktopFormat();
    }
    return SurfaceFormat::FromDesktop(aFormat);
}

HRESULT DDrawDevice::CreatePalette(DWORD theFlags, LPPALETTEENTRY theEntries, LPDIRECTDRAWPALETTE* thePalette,
                                   IUnknown* theOuter)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("CreatePalette", &aResult))
        return aResult;
    if (thePalette == nullptr || theEntries == nullptr)
        return DDERR_INVALIDPARAMS;
    *thePalette = nullptr;
    if (theOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    const DWORD aRequired = DDPCAPS_8BIT | DDPCAPS_ALLOW256;
    // Both DDPCAPS_8BIT and DDPCAPS_ALLOW256 are required, and DDPCAPS_ALPHA is the only other
    // flag allowed; DDPCAPS_8BIT alone gives DDERR_UNSUPPORTED.
    if ((theFlags & aRequired) != aRequired || (theFlags & ~(aRequired | DDPCAPS_ALPHA)) != 0)
        return DDERR_UNSUPPORTED;
    *thePalette = new MemoryPalette(theFlags, theEntries);
    return DD_OK;
}

HRESULT DDrawDevice::FlipToGDISurface()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("FlipToGDISurface", &aResult))
        return aResult;
    // The front buffer is always the one the presenter shows.
    return DD_OK;
}

HRESULT DDrawDevice::GetAvailableVidMem(LPDDSCAPS2 theCaps, DWORD* theTotal, DWORD* theFree)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("GetAvailableVidMem", &aResult))
        return aResult;
    // At least one of the two outputs must be given; a null one is skipped.
    if (theCaps == nullptr || (theTotal == nullptr && theFree == nullptr))
        return DDERR_INVALIDPARAMS;
    uint32_t aTotal = 0;
    uint32_t aFree = 0;
    GetAvailableVideoMemory(&aTotal, &aFree);
    if (theTotal != nullptr)
        *theTotal = aTotal;
    if (theFree != nullptr)
        *theFree = aFree;
    return DD_OK;
}

HRESULT DDrawDevice::GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 theIdentifier, DWORD)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("GetDeviceIdentifier", &aResult))
        return aResult;
    if (theIdentifier == nullptr)
        return DDERR_INVALIDPARAMS;
    // Zeroing first leaves the version, vendor, device and WHQL fields at 0. snprintf cuts longer
    // names to 511 characters plus the terminator.
    std::memset(theIdentifier, 0, sizeof(*theIdentifier));
    std::string aDescription;
    std::string aDriver;
    GetDeviceIdentity(&aDescription, &aDriver);
    std::snprintf(theIdentifier->szDriver, sizeof(theIdentifier->szDriver), "%s", aDriver.c_str());
    std::snprintf(theIdentifier->szDescription, sizeof(theIdentifier->szDescription), "%s",
                  aDescription.c_str());
    // The same description always gives the same identifier (FNV-1a over it, spread out).
    uint64_t aHash = 0xcbf29ce484222325ull;
    for (unsigned char c : aDescription)
        aHash = (aHash ^ c) * 0x100000001b3ull;
    uint8_t aBytes[16];
    for (int i = 0; i < 16; i++)
    {
        // Each identifier byte is the hash's top byte after mixing in its index, so all 16 bytes
        // differ even for an empty description.
        aHash = (aHash ^ static_cast<uint64_t>(i)) * 0x100000001b3ull;
        aBytes[i] = static_cast<uint8_t>(aHash >> 56);
    }
    std::memcpy(&theIdentifier->guidDeviceIdentifier, aBytes, sizeof(aBytes));
    return DD_OK;
}

HRESULT DDrawDevice::GetMonitorFrequency(DWORD* theFrequency)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("GetMonitorFrequency", &aResult))
        return aResult;
    if (theFrequency == nullptr)
        return DDERR_INVALIDPARAMS;
    DDPresenter* aPresenter = DisplayPresenter(mWindow);
    uint32_t aFrequency = aPresenter != nullptr ? aPresenter->GetMonitorFrequency() : 0;
    // With no presenter, or one reporting 0, the call fails and leaves the output untouched.
    if (aFrequency == 0)
        return DDERR_UNSUPPORTED;
    *theFrequency = aFrequency;
    return DD_OK;
}

HRESULT DDrawDevice::SetCooperativeLevel(HWND theWindow, DWORD theFlags)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("SetCooperativeLevel", &aResult))
        return aResult;
    const bool aNormal = theFlags == DDSCL_NORMAL;
    const bool anExclusive = theFlags == (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    // Only DDSCL_NORMAL alone or DDSCL_FULLSCREEN with DDSCL_EXCLUSIVE is accepted, so
    // DDSCL_EXCLUSIVE alone is refused. Only the exclusive level needs a window.
    if ((!aNormal && !anExclusive) || (anExclusive && theWindow == nullptr))
        return DDERR_INVALIDPARAMS;
    // Going back to normal drops the virtual mode, while an exclusive level keeps any mode already
    // set. An existing primary is not touched.
    if (aNormal)
        mHasMode = false;
    mWindow = theWindow;
    mLevel = theFlags;
    return DD_OK;
}

HRESULT DDrawDevice::SetDisplayMode(DWORD theWidth, DWORD theHeight, DWORD theBitCount)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("SetDisplayMode", &aResult))
        return aResult;
    return ChangeDisplayMode(theWidth, theHeight, theBitCount);
}

HRESULT DDrawDevice::SetDisplayMode(DWORD theWidth, DWORD theHeight, DWORD theBitCount, DWORD theRefreshRate,
                                    DWORD theFlags)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("SetDisplayMode", &aResult))
        return aResult;
    // The virtual mode runs at whatever rate the window's display has.
    (void)theRefreshRate;
    // Any non-zero flag is refused.
    if (theFlags != 0)
        return DDERR_INVALIDPARAMS;
    return ChangeDisplayMode(theWidth, theHeight, theBitCount);
}

HRESULT DDrawDevice::RestoreDisplayMode()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult;
    if (TakeDDrawFailure("RestoreDisplayMode", &aResult))
        return aResult;
    // Only primaries made from now on see the change, because nothing here touches an existing
    // primary.
    mHasMode = false;
    return DD_OK;
}

HRESULT DDrawDevice::ChangeDisplayMode(DWORD theWidth, DWORD theHeight, DWORD theBitCount)
{
    if (!(mLevel & DDSCL_EXCLUSIVE))
        return DDERR_NOEXCLUSIVEMODE;
    // Only 16 and 32 bits are accepted, with each side from 1 to MAX_SURFACE_SIDE.
    if ((theBitCount != 16 && theBitCount != 32) || theWidth == 0 || theHeight == 0 ||
        theWidth > MAX_SURFACE_SIDE || theHeight > MAX_SURFACE_SIDE)
        return DDERR_INVALIDMODE;
    DesktopFormat aForced;
    // A forced desktop format is used only when its bit count matches the request; otherwise 16
    // bits gives R5G6B5 and 32 bits gives X8R8G8B8.
    if (GetForcedDesktopFormat(&aForced) && SurfaceFormat::FromDesktop(aForced).BitCount() == theBitCount)
        mModeFormat = SurfaceFormat::FromDesktop(aForced);
    else
        mModeFormat =
            SurfaceFormat::FromDesktop(theBitCount == 16 ? DesktopFormat::R5G6B5 : DesktopFormat::X8R8G8B8);
    mModeWidth = static_cast<int32_t>(theWidth);
    mModeHeight = static_cast<int32_t>(theHeight);
    mHasMode = true;
    return DD_OK;
}
} // namespace platform
