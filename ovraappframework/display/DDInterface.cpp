// The display's life outside Init: construction, surfaces, presenting, clean-up and the
// small conversions the application asks for.
#include "ovraappframework/display/DDInterface.h"

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/D3DTester.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DisplayHost.h"
#include "ovraappframework/foundation/DirectXErrors.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Screen.h"

#include <cstddef>
#include <cstring>

namespace Ovra
{
// Starts true and is rewritten by each CreateSurface call from the primary's masks, so blitters
// that read it see the order of the latest primary.
bool gRGBOrder = true;

namespace
{
// Filled by each constructor from the host's DirectDraw library, so a display constructed later
// overwrites the entries of an earlier one.
LPDIRECTDRAWCREATE gDirectDrawCreate = nullptr;
LPDIRECTDRAWCREATEEX gDirectDrawCreateEx = nullptr;
// Read and written atomically because other threads may ask for the current display; the
// destructor clears it only while it still points at the dying display.
std::atomic<DDInterface*> gCurrentDisplay{nullptr};

// Drops one reference and nulls the pointer, so a second Cleanup finds null and releases nothing
// twice.
template <class T> void ReleaseRef(T*& theObject)
{
    if (theObject != nullptr)
        theObject->Release();
    theObject = nullptr;
}

// Plain function adapter, so the drawing context's hook can forward to DDImage's static test.
bool Is3DTargetImage(Image* theImage)
{
    return DDImage::Is3DTarget(theImage);
}
} // namespace

LPDIRECTDRAWCREATE GetDirectDrawCreate();
LPDIRECTDRAWCREATEEX GetDirectDrawCreateEx();

LPDIRECTDRAWCREATE GetDirectDrawCreate()
{
    return gDirectDrawCreate;
}

LPDIRECTDRAWCREATEEX GetDirectDrawCreateEx()
{
    return gDirectDrawCreateEx;
}

DDInterface::DDInterface(DisplayHost* theApp)
    : mApp(theApp), mD3DInterface(new D3DInterface()), mD3DTester(nullptr), mIs3D(false), mInRedraw(false),
      mDD(nullptr), mDD7(nullptr), mPrimarySurface(nullptr), mSecondarySurface(nullptr),
      mDrawSurface(nullptr), mWidth(0), mHeight(0), mAspect(1, 1), mDesktopWidth(0), mDesktopHeight(0),
      mDesktopAspect(1, 1), mAspectCorrected(false), mDisplayWidth(0), mDisplayHeight(0),
      mDisplayAspect(1, 1), mFullscreenBits(0), mRefreshRate(60), mMillisecondsPerFrame(16),
      mInitialized(false), mHWnd(nullptr), mIsWindowed(false), mScreenImage(nullptr), mVideoOnlyDraw(false),
      mCursorAreaWidth(64), mCursorAreaHeight(64), mNextCursorX(0), mNextCursorY(0), mCursorX(0), mCursorY(0),
      mCursorImage(nullptr), mHasOldCursorArea(false), mOldCursorArea(nullptr), mNewCursorArea(nullptr),
      mOldCursorAreaImage(nullptr), mNewCursorAreaImage(nullptr)
{
    // With no host, the lookups below are given a null module.
    HMODULE aModule = theApp != nullptr ? theApp->GetDDrawModule() : nullptr;
    gDirectDrawCreate = reinterpret_cast<LPDIRECTDRAWCREATE>(GetProcAddress(aModule, "DirectDrawCreate"));
    gDirectDrawCreateEx =
        reinterpret_cast<LPDIRECTDRAWCREATEEX>(GetProcAddress(aModule, "DirectDrawCreateEx"));
    // Installed on every construction; the last display built decides the hook.
    SetIs3DTargetHook(&Is3DTargetImage);
}

// Reuses the kept image when the size matches and it owns plain bits without a color table; for
// example, a second 100x50 request returns the same pixels, while 100x60 calls Create again.
MemoryImage* DDInterface::StretchScratch(int theWidth, int theHeight)
{
    // Outside the application's image list: nothing but this display draws with it.
    if (mStretchScratch == nullptr)
        mStretchScratch = std::make_unique<MemoryImage>(nullptr);
    MemoryImage& anImage = *mStretchScratch;
    if (anImage.mWidth != theWidth || anImage.mHeight != theHeight || anImage.mBits == nullptr ||
        anImage.mColorTable != nullptr)
        anImage.Create(theWidth, theHeight);
    else
    {
        // The flags of a fresh image, not yet scanned; the pixels are the caller's to write.
        anImage.mHasTrans = true;
        anImage.mHasAlpha = true;
    }
    return &anImage;
}

// Cleanup runs first because it calls mD3DInterface->Cleanup; deleting the interface before it
// would leave that call on a freed object.
DDInterface::~DDInterface()
{
    Cleanup();
    delete mD3DInterface;
    delete mD3DTester;
    mD3DTester = nullptr;
    mD3DInterface = nullptr;
    // Checked so that destroying a display that is no longer current leaves the current one in
    // place.
    if (gCurrentDisplay.load() == this)
        gCurrentDisplay.store(nullptr);
}

DDInterface* DDInterface::GetCurrent()
{
    return gCurrentDisplay.load();
}

void DDInterface::SetCurrent(DDInterface* theDisplay)
{
    gCurrentDisplay.store(theDisplay);
}

// Indexes follow the Result values; a negative value or one past the table gives RESULT_UNKNOWN.
std::string DDInterface::ResultToString(int theResult)
{
    static const char* const NAMES[] = {"RESULT_OK",
                                        "RESULT_FAIL",
                                        "RESULT_DD_CREATE_FAIL",
                                        "RESULT_SURFACE_FAIL",
                                        "RESULT_EXCLUSIVE_FAIL",
                                        "RESULT_DISPCHANGE_FAIL",
                                        "RESULT_INVALID_COLORDEPTH"};
    if (theResult >= 0 && theResult < static_cast<int>(sizeof(NAMES) / sizeof(NAMES[0])))
        return NAMES[theResult];
    return "RESULT_UNKNOWN";
}

// True means failure, with mErrorString set to "step: text"; a success leaves any earlier message
// untouched.
bool DDInterface::CheckDXError(HRESULT theResult, const char* theStep)
{
    if (SUCCEEDED(theResult))
        return false;
    mErrorString = std::string(theStep) + ": " + GetDirectXErrorString(theResult);
    return true;
}

HRESULT DDInterface::CreateSurface(DDSURFACEDESC2* theDesc, IDirectDrawSurface** theSurface,
                                   IUnknown* theOuter)
{
    // Runs under the display lock, so surfaces are not made while Redraw or Cleanup hold the
    // DirectDraw objects.
    AutoCrit aLock(mCritSect);
    *theSurface = nullptr;
    HRESULT aResult;
    // Prefers the IDirectDraw7 path, then asks the new surface for the older interface; the
    // temporary IDirectDrawSurface7 reference is released, so the caller holds only the queried
    // one.
    if (mDD7 != nullptr)
    {
        IDirectDrawSurface7* aSurface7 = nullptr;
        aResult = mDD7->CreateSurface(theDesc, &aSurface7, theOuter);
        if (FAILED(aResult))
            return aResult;
        aResult = aSurface7->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(theSurface));
        aSurface7->Release();
        if (FAILED(aResult))
        {
            *theSurface = nullptr;
            return aResult;
        }
    }
    else if (mDD != nullptr)
    {
        // The older interface takes the smaller DDSURFACEDESC, so the shared fields are copied
        // over one by one from the extended description.
        DDSURFACEDESC aDesc;
        std::memset(&aDesc, 0, sizeof(aDesc));
        aDesc.dwSize = sizeof(DDSURFACEDESC);
        aDesc.dwFlags = theDesc->dwFlags;
        aDesc.dwHeight = theDesc->dwHeight;
        aDesc.dwWidth = theDesc->dwWidth;
        aDesc.lPitch = theDesc->lPitch;
        aDesc.dwBackBufferCount = theDesc->dwBackBufferCount;
        aDesc.dwRefreshRate = theDesc->dwRefreshRate;
        aDesc.dwAlphaBitDepth = theDesc->dwAlphaBitDepth;
        aDesc.lpSurface = theDesc->lpSurface;
        aDesc.ddpfPixelFormat = theDesc->ddpfPixelFormat;
        aDesc.ddsCaps.dwCaps = theDesc->ddsCaps.dwCaps;
        aResult = mDD->CreateSurface(&aDesc, theSurface, theOuter);
        if (FAILED(aResult))
        {
            *theSurface = nullptr;
            return aResult;
        }
    }
    else
        return DDERR_NOTINITIALIZED;

    // The primary's format decides the blitters' order flag; while the primary itself is
    // being made, it is the new surface.
    IDirectDrawSurface* aPrimary = mPrimarySurface != nullptr ? mPrimarySurface : *theSurface;
    DDSURFACEDESC aPrimaryDesc;
    std::memset(&aPrimaryDesc, 0, sizeof(aPrimaryDesc));
    aPrimaryDesc.dwSize = sizeof(DDSURFACEDESC);
    aPrimaryDesc.dwFlags = DDSD_PIXELFORMAT;
    // The return value is not checked; the description was zeroed, so a failed query leaves all
    // masks and the bit count at 0.
    aPrimary->GetSurfaceDesc(&aPrimaryDesc);
    const DDPIXELFORMAT& aFormat = aPrimaryDesc.ddpfPixelFormat;
    // For masks B=0xFF, G=0xFF00 and R=0xFF0000 this gives true; with red in the low byte it gives
    // false.
    gRGBOrder = aFormat.dwBBitMask < aFormat.dwGBitMask && aFormat.dwGBitMask < aFormat.dwRBitMask;
    // The test reads the primary's format, so while the primary is 8 or 24 bits every surface
    // request is refused and the new surface is released.
    if (aFormat.dwRGBBitCount != 16 && aFormat.dwRGBBitCount != 32)
    {
        (*theSurface)->Release();
        *theSurface = nullptr;
        return DDERR_INVALIDPIXELFORMAT;
    }
    return aResult;
}

// Zeroes only the visible bytes of each row and steps by lPitch, which can exceed the row width;
// for example, 640 pixels at 16 bits clear 1280 bytes per row. A failed lock returns without
// clearing.
void DDInterface::ClearSurface(IDirectDrawSurface* theSurface)
{
    if (theSurface == nullptr)
        return;
    DDSURFACEDESC aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(DDSURFACEDESC);
    if (theSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK)
        return;
    if (aDesc.lpSurface != nullptr)
    {
        const size_t aRowBytes =
            static_cast<size_t>(aDesc.dwWidth) * (aDesc.ddpfPixelFormat.dwRGBBitCount / 8);
        for (DWORD y = 0; y < aDesc.dwHeight; y++)
            std::memset(static_cast<uint8_t*>(aDesc.lpSurface) +
                            static_cast<std::ptrdiff_t>(y) * aDesc.lPitch,
                        0, aRowBytes);
    }
    theSurface->Unlock(nullptr);
}

// Changes the draw target under the lock; the screen image is rebuilt on every call and the old
// one is deleted.
void DDInterface::SetDrawToVideoMemory(bool useVideo)
{
    AutoCrit aLock(mCritSect);
    mVideoOnlyDraw = useVideo;
    if (mSecondarySurface == nullptr)
    {
        HRESULT aResult = DD_OK;
        // The secondary surface is made only on first need; if video memory cannot hold it,
        // drawing stays on mDrawSurface.
        mSecondarySurface = MakePlainSurface(mWidth, mHeight, DDSCAPS_VIDEOMEMORY, &aResult);
        if (mSecondarySurface == nullptr)
            mVideoOnlyDraw = false;
    }

    delete mScreenImage;
    mScreenImage = new DDImage(this);
    mScreenImage->SetSurface(mVideoOnlyDraw ? mSecondarySurface : mDrawSurface);
    // The image's flags follow whichever surface it was given.
    mScreenImage->mNoLock = mVideoOnlyDraw;
    mScreenImage->mVideoMemory = mVideoOnlyDraw;
    mScreenImage->ForceTransparencyMode(false, false);
}

// *theResult is always written; the returned surface is null whenever it holds a failure.
IDirectDrawSurface* DDInterface::MakePlainSurface(int theWidth, int theHeight, DWORD theCaps,
                                                  HRESULT* theResult)
{
    DDSURFACEDESC2 aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(DDSURFACEDESC2);
    aDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    aDesc.dwWidth = static_cast<DWORD>(theWidth);
    aDesc.dwHeight = static_cast<DWORD>(theHeight);
    aDesc.ddsCaps.dwCaps = theCaps;
    IDirectDrawSurface* aSurface = nullptr;
    *theResult = CreateSurface(&aDesc, &aSurface, nullptr);
    return FAILED(*theResult) ? nullptr : aSurface;
}

// Returns false when a tester already exists or the application does not ask for the test.
bool DDInterface::RunD3DTest(HWND theWindow)
{
    if (mD3DTester != nullptr || !mApp->GetTest3D())
        return false;
    mD3DTester = new D3DTester(mApp);
    mD3DTester->SetVidMemoryConstraints(mApp->GetMinVidMemory3D(), mApp->GetRecommendedVidMemory3D());
    mD3DTester->Run(theWindow, mDD7);
    // The verdict can only turn 3-D off; a supported and recommended result leaves mIs3D as it
    // was.
    if (!mD3DTester->Is3DSupported())
        mIs3D = false;
    else if (mD3DTester->HasNewResults() && !mD3DTester->Is3DRecommended())
        mIs3D = false;
    return true;
}

void DDInterface::Remove3DData(MemoryImage* theImage)
{
    mD3DInterface->Remove3DData(theImage);
}

// Example: presentation at x 80, width 640, buffer width 320; client x 400 gives (400-80)*320/640
// = 160. The division truncates toward zero.
void DDInterface::RemapMouse(int& theX, int& theY)
{
    if (!mInitialized || mPresentationRect.mWidth == 0 || mPresentationRect.mHeight == 0)
        return;
    theX = (theX - mPresentationRect.mX) * mWidth / mPresentationRect.mWidth;
    theY = (theY - mPresentationRect.mY) * mHeight / mPresentationRect.mHeight;
}

// Returns 0 when no primary exists or its format cannot be read.
uint32_t DDInterface::GetNativeColor(uint32_t theRGB)
{
    if (mPrimarySurface == nullptr)
        return 0;
    DDSURFACEDESC aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(DDSURFACEDESC);
    aDesc.dwFlags = DDSD_PIXELFORMAT;
    if (mPrimarySurface->GetSurfaceDesc(&aDesc) != DD_OK)
        return 0;
    // Scales an 8-bit channel across its mask and keeps only the mask's bits. For the 565 red mask
    // 0xF800, 255 gives 0xF800, and 128 gives 31868 (0x7C7C) masked to 0x7800. The 64-bit product
    // keeps 255*0xFF000000 from overflowing.
    auto aChannel = [](uint32_t theValue, uint32_t theMask)
    { return static_cast<uint32_t>(static_cast<uint64_t>(theValue) * theMask / 255) & theMask; };
    const DDPIXELFORMAT& aFormat = aDesc.ddpfPixelFormat;
    return aChannel((theRGB >> 16) & 0xFF, aFormat.dwRBitMask) |
           aChannel((theRGB >> 8) & 0xFF, aFormat.dwGBitMask) | aChannel(theRGB & 0xFF, aFormat.dwBBitMask);
}

bool DDInterface::Redraw(TRectangle<int>* theClipRect)
{
    AutoCrit aLock(mCritSect);
    if (!mInitialized)
        return false;

    DDBLTFX aFX;
    std::memset(&aFX, 0, sizeof(aFX));
    aFX.dwSize = sizeof(DDBLTFX);
    // Set for the whole present so the cursor thread can see a frame is in progress; each return
    // below clears it.
    mInRedraw = true;

    if (mIs3D)
    {
        // A failed Direct3D call this frame: the application starts again in 2-D.
        if (!gD3DGlobals.mErrorText.empty())
        {
            mInRedraw = false;
            mIs3D = false;
            return false;
        }
        mD3DInterface->Flush();
    }

    RECT aSrc;
    RECT aDest;
    // An aspect-corrected display or a missing clip rectangle stretches the whole buffer into the
    // presentation rectangle; otherwise the clip rectangle is copied 1:1 at the same coordinates.
    if (theClipRect == nullptr || mAspectCorrected)
    {
        aDest = {mPresentationRect.mX, mPresentationRect.mY, mPresentationRect.mX + mPresentationRect.mWidth,
                 mPresentationRect.mY + mPresentationRect.mHeight};
        aSrc = {0, 0, mWidth, mHeight};
    }
    else
    {
        aDest = {theClipRect->mX, theClipRect->mY, theClipRect->mX + theClipRect->mWidth,
                 theClipRect->mY + theClipRect->mHeight};
        aSrc = aDest;
    }
    DWORD aFlags = DDBLT_WAIT;
    if (mAspectCorrected)
    {
        aFX.dwDDFX = DDBLTFX_ARITHSTRETCHY;
        aFlags |= DDBLT_DDFX;
    }
    // The primary covers the whole screen, so the destination moves from client to screen
    // coordinates.
    POINT anOrigin = {0, 0};
    ClientToScreen(mHWnd, &anOrigin);
    aDest.left += anOrigin.x;
    aDest.right += anOrigin.x;
    aDest.top += anOrigin.y;
    aDest.bottom += anOrigin.y;

    // Waits until drawing into the draw surface has finished.
    DDSURFACEDESC aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(DDSURFACEDESC);
    // The read-only lock is taken and released at once; its only effect is the wait.
    if (mDrawSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) == DD_OK)
        mDrawSurface->Unlock(nullptr);

    HRESULT aResult;
    const char* aStep;
    if (mIsWindowed)
    {
        // The position is taken once here, so a cursor move arriving during the blit waits for the
        // next frame.
        mCursorX = mNextCursorX;
        mCursorY = mNextCursorY;
        if (mVideoOnlyDraw)
        {
            // As with the draw surface: drawn into the frame before it is presented.
            DrawCursor(mSecondarySurface, false);
            aResult = mPrimarySurface->Blt(&aDest, mSecondarySurface, &aSrc, aFlags, &aFX);
            // The flag is saved before the restore and set back after it, so the restore does not
            // change what the next DrawCursor sees.
            const bool hasArea = mHasOldCursorArea;
            RestoreCursorArea(mSecondarySurface, false);
            mHasOldCursorArea = hasArea;
        }
        else
        {
            // The cursor rides along in the frame; the draw surface gets its pixels back, and
            // the saved area still describes what lies under the cursor on the screen.
            DrawCursor(mDrawSurface, false);
            aResult = mPrimarySurface->Blt(&aDest, mDrawSurface, &aSrc, aFlags, &aFX);
            const bool hasArea = mHasOldCursorArea;
            RestoreCursorArea(mDrawSurface, false);
            mHasOldCursorArea = hasArea;
        }
        aStep = "Redraw Windowed";
    }
    else if (mApp->GetFullScreenPageFlip() && !mApp->GetInPopup())
    {
        // With video-only drawing the frame is already in the secondary surface; otherwise the
        // draw surface is copied in first. The cursor is drawn as screen content, then the
        // surfaces are flipped.
        if (!mVideoOnlyDraw)
            mSecondarySurface->Blt(&aDest, mDrawSurface, &aSrc, aFlags, &aFX);
        mCursorX = mNextCursorX;
        mCursorY = mNextCursorY;
        DrawCursor(mSecondarySurface, true);
        aResult = mPrimarySurface->Flip(nullptr, DDFLIP_WAIT);
        aStep = "Redraw FullScreen Flip";
    }
    else
    {
        // The fallback full-screen path blits the frame without drawing the cursor.
        aResult = mPrimarySurface->Blt(&aDest, mDrawSurface, &aSrc, aFlags, &aFX);
        aStep = "Redraw FullScreen Blt";
    }

    mInRedraw = false;
    // True on success; on failure the step name and DirectX text land in mErrorString.
    return !CheckDXError(aResult, aStep);
}

void DDInterface::Cleanup()
{
    AutoCrit aLock(mCritSect);
    // Cleared first, so Redraw and RemapMouse do nothing while the objects are torn down.
    mInitialized = false;
    mD3DInterface->Cleanup();
    // Images go before the surfaces they wrap, and surfaces before the DirectDraw objects that
    // made them.
    delete mOldCursorAreaImage;
    mOldCursorAreaImage = nullptr;
    delete mNewCursorAreaImage;
    mNewCursorAreaImage = nullptr;
    ReleaseRef(mOldCursorArea);
    ReleaseRef(mNewCursorArea);
    delete mScreenImage;
    mScreenImage = nullptr;
    ReleaseRef(mDrawSurface);
    ReleaseRef(mSecondarySurface);
    ReleaseRef(mPrimarySurface);
    // The cooperative level is set back to normal before the last reference to mDD is dropped.
    if (mDD != nullptr)
        mDD->SetCooperativeLevel(mHWnd, DDSCL_NORMAL);
    ReleaseRef(mDD);
    ReleaseRef(mDD7);
}
} // namespace Ovra
