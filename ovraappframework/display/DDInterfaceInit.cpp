// Init: DirectDraw, the windowed or full-screen surfaces, refresh rate, cursor areas and
// the pixel format the blitters read.
#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/D3DTester.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DisplayHost.h"
#include "ovraappframework/foundation/Debug.h"
#include "platform/win32/Screen.h"

#include <cstring>

namespace Ovra
{
// The code below treats a null result from either function as that DirectDraw entry point being
// unavailable.
LPDIRECTDRAWCREATE GetDirectDrawCreate();
LPDIRECTDRAWCREATEEX GetDirectDrawCreateEx();

namespace
{
// Returns a zeroed surface description with dwSize set, as DirectDraw requires.
DDSURFACEDESC2 NewDesc2()
{
    DDSURFACEDESC2 aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(DDSURFACEDESC2);
    return aDesc;
}

// Index of the lowest set bit and the span from it to the highest.
void MaskShape(uint32_t theMask, int* theShift, int* theBits)
{
    // Scanning downward leaves aShift at the lowest set bit; 0x07E0 gives 5, and a zero mask gives
    // 0.
    int aShift = 0;
    for (int i = 31; i >= 0; i--)
        if ((theMask >> i) & 1)
            aShift = i;
    // aBits becomes one more than the highest offset at which the shifted mask is still non-zero.
    // This spans the lowest to the highest set bit, so 0x07E0 (bits 5 to 10) gives 6.
    int aBits = 0;
    for (int i = 0; aShift + i < 32; i++)
        if ((theMask >> (aShift + i)) != 0)
            aBits = i + 1;
    *theShift = aShift;
    *theBits = aBits;
}

// Builds a saturating-add table indexed by the sum of two channel values: entries 0 to 2·max, each
// equal to min(i, max). For 5 bits, max is 31, the table has 63 entries, and entry 40 holds 31.
std::vector<int> MakeAddTable(int theBits)
{
    const int aMax = (1 << theBits) - 1;
    std::vector<int> aTable(2 * aMax + 1);
    for (int i = 0; i < static_cast<int>(aTable.size()); i++)
        aTable[i] = i < aMax ? i : aMax;
    return aTable;
}
} // namespace

// Rebuilds the display from scratch under the lock. mInitialized stays false until every step
// succeeds, so any failure return leaves it false. The order is: DirectDraw object, 3D test,
// sizes, mode surfaces, refresh rate, cursor areas, pixel format, draw memory, then 3D.
int DDInterface::Init(HWND theWindow, bool isWindowed)
{
    AutoCrit aLock(mCritSect);
    mInitialized = false;
    Cleanup();

    HRESULT aCreateResult = DD_OK;
    LPDIRECTDRAWCREATEEX aCreateEx = GetDirectDrawCreateEx();
    // Prefers IDirectDraw7 and takes the older IDirectDraw interface from it. Without the Ex entry
    // point, the plain create is used, and if that is absent too the result is
    // DDERR_NODIRECTDRAWSUPPORT.
    if (aCreateEx != nullptr)
    {
        aCreateResult = aCreateEx(nullptr, reinterpret_cast<LPVOID*>(&mDD7), IID_IDirectDraw7, nullptr);
        if (CheckDXError(aCreateResult, "DirectDrawCreateEx"))
            return RESULT_DD_CREATE_FAIL;
        aCreateResult = mDD7->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&mDD));
        if (CheckDXError(aCreateResult, "QueryrInterface IID_IDirectDraw"))
            return RESULT_DD_CREATE_FAIL;
    }
    else
    {
        LPDIRECTDRAWCREATE aCreate = GetDirectDrawCreate();
        aCreateResult = aCreate != nullptr ? aCreate(nullptr, &mDD, nullptr) : DDERR_NODIRECTDRAWSUPPORT;
    }

    // A failure of the plain create is only checked after this block, so the 3D test and the size
    // and flag fields are set even in that case.
    if (RunD3DTest(theWindow) && mD3DTester->HasNewResults())
        mApp->D3DTestFinished();

    mHWnd = theWindow;
    mWidth = mApp->GetWidth();
    mHeight = mApp->GetHeight();
    mAspect.Set(mWidth, mHeight);
    mDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
    mDesktopHeight = GetSystemMetrics(SM_CYSCREEN);
    mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
    mDisplayWidth = mWidth;
    mDisplayHeight = mHeight;
    mDisplayAspect = mAspect;
    mAspectCorrected = false;
    // The presentation rectangle starts as the whole draw buffer; full-screen set-up may narrow
    // and centre it.
    mPresentationRect = TRectangle<int>(0, 0, mWidth, mHeight);
    mApp->SetPresentationRect(mPresentationRect);
    mFullscreenBits = mApp->GetFullScreenBits();
    mIsWindowed = isWindowed;
    mHasOldCursorArea = false;

    OutputDebug("Application requests %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mWidth),
                static_cast<unsigned long>(mHeight), mAspect.mNumerator, mAspect.mDenominator);

    if (CheckDXError(aCreateResult, "DirectDrawCreate"))
        return RESULT_DD_CREATE_FAIL;

    // Each mode creates mPrimarySurface and mDrawSurface; the steps after this need both.
    const int aResult = isWindowed ? InitWindowed(theWindow) : InitFullScreen(theWindow);
    if (aResult != RESULT_OK)
        return aResult;

    OutputDebug("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mWidth),
                static_cast<unsigned long>(mHeight), mAspect.mNumerator, mAspect.mDenominator);

    InitRefreshRate();

    int aStepResult = InitCursorAreas();
    if (aStepResult != RESULT_OK)
        return aStepResult;
    aStepResult = InitPixelFormat();
    if (aStepResult != RESULT_OK)
        return aStepResult;

    // mVideoOnlyDraw is applied only after the surfaces and pixel format exist.
    SetDrawToVideoMemory(mVideoOnlyDraw);

    // The 3D interface is set up last, once all surfaces are in place; its failure text goes into
    // mErrorString.
    if (mIs3D && !mD3DInterface->Init(this))
    {
        mErrorString = "3D init error: " + gD3DGlobals.mErrorText;
        return RESULT_3D_FAIL;
    }

    mInitialized = true;
    return RESULT_OK;
}

// Windowed mode uses the normal cooperative level and a primary surface without a back buffer.
// Drawing goes to the off-screen draw surface.
int DDInterface::InitWindowed(HWND theWindow)
{
    const Ratio anAlt = mApp->GetAltAspect();
    OutputDebug("Hack aspect is                   [%2d:%2d]\n", anAlt.mNumerator, anAlt.mDenominator);
    OutputDebug("Window is            %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mDisplayWidth),
                static_cast<unsigned long>(mDisplayHeight), mDisplayAspect.mNumerator,
                mDisplayAspect.mDenominator);

    mDD->SetCooperativeLevel(theWindow, DDSCL_NORMAL);

    DDSURFACEDESC2 aDesc = NewDesc2();
    aDesc.dwFlags = DDSD_CAPS;
    aDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | (mIs3D ? DDSCAPS_3DDEVICE : 0);
    const HRESULT aResult = CreateSurface(&aDesc, &mPrimarySurface, nullptr);
    // A desktop format DirectDraw cannot use is reported as an invalid colour depth, separate from
    // other surface failures.
    if (aResult == DDERR_INVALIDPIXELFORMAT)
        return RESULT_INVALID_COLORDEPTH;
    if (CheckDXError(aResult, "CreateSurface Windowed Primary"))
        return RESULT_SURFACE_FAIL;

    return InitDrawSurfaceAndClipper(theWindow, "CreateSurface Windowed DrawSurface",
                                     "CreateClipper Windowed");
}

int DDInterface::InitFullScreen(HWND theWindow)
{
    OutputDebug("Desktop is           %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mDesktopWidth),
                static_cast<unsigned long>(mDesktopHeight), mDesktopAspect.mNumerator,
                mDesktopAspect.mDenominator);

    // For 3D with an aspect narrower than the desktop, the mode is set to the desktop size and the
    // picture is centred with bars. For example, 800x600 on 1920x1080 gives aWidth = 800·1080/600
    // = 1440 and a rectangle of (240, 0, 1440, 1080).
    if (mIs3D && mAspect < mDesktopAspect)
    {
        mAspectCorrected = true;
        mDisplayWidth = mDesktopWidth;
        mDisplayHeight = mDesktopHeight;
        mDisplayAspect = mDesktopAspect;
        const int aWidth = mWidth * mDisplayHeight / mHeight;
        mPresentationRect = TRectangle<int>((mDisplayWidth - aWidth) / 2, 0, aWidth, mDisplayHeight);
    }
    OutputDebug("Display is           %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mDisplayWidth),
                static_cast<unsigned long>(mDisplayHeight), mDisplayAspect.mNumerator,
                mDisplayAspect.mDenominator);

    // Exclusive full-screen access is taken before the display mode is changed.
    if (CheckDXError(mDD->SetCooperativeLevel(theWindow, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
                     "SetCooperativeLevel FullScreen"))
        return RESULT_EXCLUSIVE_FAIL;
    if (CheckDXError(mDD->SetDisplayMode(static_cast<DWORD>(mDisplayWidth),
                                         static_cast<DWORD>(mDisplayHeight),
                                         static_cast<DWORD>(mFullscreenBits)),
                     "SetDisplayMode FullScreen"))
        return RESULT_DISPCHANGE_FAIL;

    // A flipping chain of the primary plus one attached back buffer, fetched next as
    // mSecondarySurface.
    DDSURFACEDESC2 aDesc = NewDesc2();
    aDesc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    aDesc.dwBackBufferCount = 1;
    aDesc.ddsCaps.dwCaps =
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | (mIs3D ? DDSCAPS_3DDEVICE : 0);
    if (CheckDXError(CreateSurface(&aDesc, &mPrimarySurface, nullptr), "CreateSurface FullScreen Primary"))
        return RESULT_SURFACE_FAIL;

    DDSCAPS aCaps = {DDSCAPS_BACKBUFFER};
    if (CheckDXError(mPrimarySurface->GetAttachedSurface(&aCaps, &mSecondarySurface), "GetAttachedSurface"))
        return RESULT_SURFACE_FAIL;

    // Both buffers of the chain are cleared so the bars outside the presentation rectangle start
    // out blank.
    if (mAspectCorrected)
    {
        ClearSurface(mPrimarySurface);
        ClearSurface(mSecondarySurface);
    }

    const int aResult = InitDrawSurfaceAndClipper(theWindow, "CreateSurface FullScreen DrawSurface",
                                                  "CreateClipper FullScreen");
    if (aResult != RESULT_OK)
        return aResult;

    // Without page flipping, the GDI surface is made the visible one.
    if (!mApp->GetFullScreenPageFlip())
        mDD->FlipToGDISurface();
    return RESULT_OK;
}

// Shared by both modes: creates a draw surface of draw-buffer size, in video memory for 3D and
// system memory otherwise. It also creates a clipper for the window on the primary surface. The
// step names label any DirectX error.
int DDInterface::InitDrawSurfaceAndClipper(HWND theWindow, const char* theSurfaceStep,
                                           const char* theClipperStep)
{
    DDSURFACEDESC2 aDesc = NewDesc2();
    aDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    aDesc.dwWidth = static_cast<DWORD>(mWidth);
    aDesc.dwHeight = static_cast<DWORD>(mHeight);
    aDesc.ddsCaps.dwCaps = mIs3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE
                                 : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (CheckDXError(CreateSurface(&aDesc, &mDrawSurface, nullptr), theSurfaceStep))
        return RESULT_SURFACE_FAIL;

    IDirectDrawClipper* aClipper = nullptr;
    if (CheckDXError(mDD->CreateClipper(0, &aClipper, nullptr), theClipperStep))
        return RESULT_FAIL;
    // The clipper is attached only if it could be bound to the window. The local reference is
    // released either way.
    if (aClipper->SetHWnd(0, theWindow) == DD_OK)
        mPrimarySurface->SetClipper(aClipper);
    aClipper->Release();
    return RESULT_OK;
}

// Clamps the monitor rate to 60 through 100 Hz. A failed query or an out-of-range rate tells the
// host that vertical sync is unusable. Integer division gives 16 ms per frame at 60 Hz and 11 ms
// at 85 Hz.
void DDInterface::InitRefreshRate()
{
    DWORD aFrequency = 0;
    const HRESULT aResult = mDD->GetMonitorFrequency(&aFrequency);
    mRefreshRate = aFrequency;
    if (FAILED(aResult) || aFrequency < 60)
    {
        mRefreshRate = 60;
        mApp->SetVSyncBroken();
    }
    else if (aFrequency > 100)
    {
        mRefreshRate = 100;
        mApp->SetVSyncBroken();
    }
    mMillisecondsPerFrame = 1000 / mRefreshRate;
}

// Creates two system-memory surfaces of cursor-area size, each wrapped in a DDImage so Graphics
// can draw the cursor into it. Transparency is forced off so whole areas copy as they are. If the
// second surface fails, the first remains stored in its member.
int DDInterface::InitCursorAreas()
{
    HRESULT aResult = DD_OK;
    mOldCursorArea = MakePlainSurface(mCursorAreaWidth, mCursorAreaHeight,
                                      DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, &aResult);
    if (CheckDXError(aResult, "CreateSurface OldCursorArea"))
        return RESULT_SURFACE_FAIL;
    mNewCursorArea = MakePlainSurface(mCursorAreaWidth, mCursorAreaHeight,
                                      DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, &aResult);
    if (CheckDXError(aResult, "CreateSurface NewCursorArea"))
        return RESULT_SURFACE_FAIL;

    mOldCursorAreaImage = new DDImage(this);
    mOldCursorAreaImage->SetSurface(mOldCursorArea);
    mOldCursorAreaImage->ForceTransparencyMode(false, false);
    mNewCursorAreaImage = new DDImage(this);
    mNewCursorAreaImage->SetSurface(mNewCursorArea);
    mNewCursorAreaImage->ForceTransparencyMode(false, false);
    return RESULT_OK;
}

// Reads the primary surface's format, accepting only 16 or 32 bits. With no primary surface it
// returns OK and leaves the fields unchanged.
int DDInterface::InitPixelFormat()
{
    if (mPrimarySurface == nullptr)
        return RESULT_OK;
    DDSURFACEDESC aDesc;
    std::memset(&aDesc, 0, sizeof(aDesc));
    aDesc.dwSize = sizeof(DDSURFACEDESC);
    aDesc.dwFlags = DDSD_PIXELFORMAT | DDSD_HEIGHT | DDSD_WIDTH;
    mPrimarySurface->GetSurfaceDesc(&aDesc);
    const DDPIXELFORMAT& aFormat = aDesc.ddpfPixelFormat;
    if (aFormat.dwRGBBitCount != 16 && aFormat.dwRGBBitCount != 32)
        return RESULT_INVALID_COLORDEPTH;

    mBitCount = static_cast<int>(aFormat.dwRGBBitCount);
    mRedMask = static_cast<int>(aFormat.dwRBitMask);
    mGreenMask = static_cast<int>(aFormat.dwGBitMask);
    mBlueMask = static_cast<int>(aFormat.dwBBitMask);
    // For R5G6B5, red 0xF800 gives shift 11 and 5 bits, green 0x07E0 gives shift 5 and 6 bits, and
    // blue 0x001F gives shift 0 and 5 bits.
    MaskShape(aFormat.dwRBitMask, &mRedShift, &mRedBits);
    MaskShape(aFormat.dwGBitMask, &mGreenShift, &mGreenBits);
    MaskShape(aFormat.dwBBitMask, &mBlueShift, &mBlueBits);
    mRedAddTable = MakeAddTable(mRedBits);
    mGreenAddTable = MakeAddTable(mGreenBits);
    mBlueAddTable = MakeAddTable(mBlueBits);
    return RESULT_OK;
}
} // namespace Ovra
