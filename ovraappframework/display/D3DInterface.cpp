/*
 * Drives a Direct3D 7 hardware device on the DirectDraw 7 object and draw surface of a
 * DDInterface. Init takes the display's window, size and objects, then InitDevice creates the
 * device and stores its texture limits and formats in the shared gD3DGlobals. Drawing happens
 * between BeginDraw, which opens a scene with fixed 2D render states, and Flush, which ends it.
 * Each MemoryImage gets TextureData on first use and is listed in mImageSet, which Remove3DData
 * and Cleanup use to free it. DirectX failures become text through CheckDXError.
 */
#include "ovraappframework/display/D3DInterface.h"

#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/DisplayHost.h"
#include "ovraappframework/foundation/DirectXErrors.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "platform/sdl/SdlWindow.h"

namespace Ovra
{
// Holds the process-wide texture limits, supported formats, filter state and last error text,
// written by InitDevice, BeginDraw, SetLinearFilter and CheckDXError.
D3DGlobals gD3DGlobals;

namespace
{
template <class T> void ReleaseRef(T*& theObject)
{
    if (theObject != nullptr)
        theObject->Release();
    // Nulls the pointer after release, so a second Cleanup, such as the destructor's after an
    // explicit call, releases nothing twice.
    theObject = nullptr;
}

CritSect* DisplayLockOf(DDInterface* theDisplay)
{
    // Falls back to the current display; with neither, the result is null and callers run
    // unlocked.
    DDInterface* aDisplay = theDisplay != nullptr ? theDisplay : DDInterface::GetCurrent();
    return aDisplay != nullptr ? &aDisplay->mCritSect : nullptr;
}

// The display's lock when there is a display.
class OptionalLock
{
public:
    explicit OptionalLock(CritSect* theLock) : mLock(theLock)
    {
        if (mLock != nullptr)
            mLock->mCriticalSection.lock();
    }
    ~OptionalLock()
    {
        if (mLock != nullptr)
            mLock->mCriticalSection.unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    CritSect* mLock;
};
} // namespace

D3DInterface::D3DInterface()
    : mHWnd(nullptr), mWidth(640), mHeight(480), mDD(nullptr), mDrawSurface(nullptr), mD3D(nullptr),
      mD3DDevice(nullptr), mD3DViewport{0, 0, 0, 0, 0.0f, 0.0f}, mSceneBegun(false), mIsWindowed(true),
      mDisplay(nullptr)
{
    // These 64x64 limits with ratio 1 stand until InitDevice reads the device's caps.
    gD3DGlobals.mMinTextureWidth = 64;
    gD3DGlobals.mMinTextureHeight = 64;
    gD3DGlobals.mMaxTextureWidth = 64;
    gD3DGlobals.mMaxTextureHeight = 64;
    gD3DGlobals.mMaxTextureAspectRatio = 1;
}

D3DInterface::~D3DInterface()
{
    Cleanup();
}

bool D3DInterface::Init(DDInterface* theDisplay)
{
    gD3DGlobals.mErrorText.clear();
    mDisplay = theDisplay;
    // theDisplay must be non-null; its window, size and DirectDraw pointer are taken over as they
    // are.
    mHWnd = theDisplay->mHWnd;
    mWidth = theDisplay->mWidth;
    mHeight = theDisplay->mHeight;
    mDD = theDisplay->mDD7;
    // A display without a draw surface fails as E_NOINTERFACE, recorded under "Query DrawSurface".
    HRESULT aResult = theDisplay->mDrawSurface != nullptr
                          ? theDisplay->mDrawSurface->QueryInterface(IID_IDirectDrawSurface7,
                                                                     reinterpret_cast<void**>(&mDrawSurface))
                          : E_NOINTERFACE;
    if (CheckDXError(aResult, "Query DrawSurface"))
        return false;
    mIsWindowed = theDisplay->mIsWindowed;
    return InitDevice();
}

bool D3DInterface::InitDevice()
{
    // Without a version-7 DirectDraw object there is no Direct3D to ask for.
    HRESULT aResult =
        mDD != nullptr ? mDD->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&mD3D)) : E_NOINTERFACE;
    if (CheckDXError(aResult, "QueryInterface IID_IDirect3D7"))
        return false;
    // The hardware device renders into the display's draw surface.
    aResult = mD3D->CreateDevice(IID_IDirect3DHALDevice, mDrawSurface, &mD3DDevice);
    if (CheckDXError(aResult, "CreateDevice IID_IDirect3DHALDevice"))
        return false;
    D3DDEVICEDESC7 aDesc = {};
    if (CheckDXError(mD3DDevice->GetCaps(&aDesc), ""))
        return false;

    gD3DGlobals.mMinTextureWidth = static_cast<int>(aDesc.dwMinTextureWidth);
    gD3DGlobals.mMinTextureHeight = static_cast<int>(aDesc.dwMinTextureHeight);
    gD3DGlobals.mMaxTextureWidth = static_cast<int>(aDesc.dwMaxTextureWidth);
    gD3DGlobals.mMaxTextureHeight = static_cast<int>(aDesc.dwMaxTextureHeight);
    gD3DGlobals.mMaxTextureAspectRatio = static_cast<int>(aDesc.dwMaxTextureAspectRatio);
    gD3DGlobals.mLinearFilter = false;
    // A max width of 0 is taken as no usable caps, and all limits return to 64x64 with ratio 1.
    if (gD3DGlobals.mMaxTextureWidth == 0)
    {
        gD3DGlobals.mMinTextureWidth = gD3DGlobals.mMinTextureHeight = 64;
        gD3DGlobals.mMaxTextureWidth = gD3DGlobals.mMaxTextureHeight = 64;
        gD3DGlobals.mMaxTextureAspectRatio = 1;
    }
    // A device reporting 2048x4096 is held to 1024x1024; minimums below 1 become 1, and a ratio of
    // 0 becomes 65536.
    if (gD3DGlobals.mMaxTextureWidth > 1024)
        gD3DGlobals.mMaxTextureWidth = 1024;
    if (gD3DGlobals.mMaxTextureHeight > 1024)
        gD3DGlobals.mMaxTextureHeight = 1024;
    if (gD3DGlobals.mMinTextureWidth < 1)
        gD3DGlobals.mMinTextureWidth = 1;
    if (gD3DGlobals.mMinTextureHeight < 1)
        gD3DGlobals.mMinTextureHeight = 1;
    if (gD3DGlobals.mMaxTextureAspectRatio == 0)
        gD3DGlobals.mMaxTextureAspectRatio = 65536;

    // Cleared before enumeration; afterwards the Palette8 bit stays only when the device can
    // texture with an alpha palette.
    gD3DGlobals.mSupportedPixelFormats = 0;
    mD3DDevice->EnumTextureFormats(&EnumTextureFormatsCallback, nullptr);
    if (!(aDesc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE))
        gD3DGlobals.mSupportedPixelFormats &= ~PixelFormat_Palette8;

    UpdateViewport();
    // The target starts as opaque black.
    mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    return true;
}

HRESULT D3DInterface::UpdateViewport()
{
    RECT aClient = {0, 0, 0, 0};
    if (!GetClientRect(mHWnd, &aClient))
        aClient = {0, 0, mWidth, mHeight}; // a window we cannot read: the draw size
    mD3DViewport.dwX = 0;
    mD3DViewport.dwY = 0;
    // The viewport covers the whole client area from its corner, with depth 0 to 1.
    mD3DViewport.dwWidth = static_cast<DWORD>(aClient.right - aClient.left);
    mD3DViewport.dwHeight = static_cast<DWORD>(aClient.bottom - aClient.top);
    mD3DViewport.dvMinZ = 0.0f;
    mD3DViewport.dvMaxZ = 1.0f;
    return mD3DDevice->SetViewport(&mD3DViewport);
}

bool D3DInterface::BeginDraw()
{
    if (mD3DDevice == nullptr)
        return false;
    // Nothing is drawn while the app's window is minimized.
    if (mDisplay != nullptr && mDisplay->mApp != nullptr && mDisplay->mApp->GetWindowIconic())
        return false;
    // Calls between BeginDraw and Flush reuse the open scene and its states.
    if (mSceneBegun)
        return true;
    if (FAILED(mD3DDevice->SetRenderTarget(mDrawSurface, 0)))
    {
        // A failed SetRenderTarget is published in gD3DRenderTargetFailed and opens no scene.
        gD3DRenderTargetFailed = true;
        return false;
    }
    gD3DRenderTargetFailed = false;
    mD3DDevice->BeginScene();
    // These states give alpha blending, no lighting, point sampling with clamped coordinates, no
    // depth test or writes, and no culling, so 2D quads draw in submission order whatever their
    // winding.
    mD3DDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    mD3DDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    mD3DDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    mD3DDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
    mD3DDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_DITHERENABLE, FALSE);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    mSceneBegun = true;
    // Matches the point filters just set, so SetLinearFilter's cached state agrees with the
    // device.
    gD3DGlobals.mLinearFilter = false;
    return true;
}

void D3DInterface::Flush()
{
    if (!mSceneBegun)
        return;
    // The scene ends once; a second Flush does nothing.
    mD3DDevice->EndScene();
    mSceneBegun = false;
    gD3DGlobals.mErrorText.clear();
}

void D3DInterface::SetDrawMode(int theDrawMode, const Color&, Image*)
{
    mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    // Mode 0 blends by source alpha; any other mode adds the alpha-weighted source onto the
    // target.
    mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND,
                               theDrawMode == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
}

void D3DInterface::SetLinearFilter(IDirect3DDevice7* theDevice, bool isLinear)
{
    // Skips when the cached state already matches, which holds only while every filter change goes
    // through here or BeginDraw.
    if (isLinear == gD3DGlobals.mLinearFilter)
        return;
    const char* aStep = isLinear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    CheckDXError(
        theDevice->SetTextureStageState(0, D3DTSS_MINFILTER, isLinear ? D3DTFN_LINEAR : D3DTFN_POINT), aStep);
    CheckDXError(
        theDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, isLinear ? D3DTFG_LINEAR : D3DTFG_POINT), aStep);
    // Linear also turns on point mipmap selection, while point turns mipmapping off.
    CheckDXError(theDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, isLinear ? D3DTFP_POINT : D3DTFP_NONE),
                 aStep);
    gD3DGlobals.mLinearFilter = isLinear;
}

void D3DInterface::PushTransform(const OvraMatrix3& theTransform, bool concatenate)
{
    // With concatenate the new matrix is multiplied by the current top, as theTransform * top; a
    // first push or a non-concatenated push stores the matrix unchanged.
    if (mTransformStack.empty() || !concatenate)
        mTransformStack.push_back(theTransform);
    else
        mTransformStack.push_back(theTransform * mTransformStack.back());
}

void D3DInterface::PopTransform()
{
    if (!mTransformStack.empty())
        mTransformStack.pop_back();
}

bool D3DInterface::CreateImageTexture(MemoryImage* theImage)
{
    // An empty image gets no TextureData and reports failure.
    if (theImage->mWidth < 1 || theImage->mHeight < 1)
        return false;
    bool isNew = false;
    bool wantsNoBits = false;
    if (theImage->mTextureData == nullptr)
    {
        // On first use the image is listed in mImageSet, under the display's lock, so Cleanup can
        // free its textures.
        theImage->mTextureData = new TextureData();
        // Read only on first creation, so the image's own bits are discarded once, after its first
        // textures are built.
        wantsNoBits = theImage->mWantsNoBits;
        OptionalLock aLock(DisplayLockOf(mDisplay));
        mImageSet.insert(theImage);
        isNew = true;
    }
    TextureData* aData = theImage->mTextureData;
    aData->CheckCreateTextures(theImage, mD3DDevice, mDD);
    if (isNew && wantsNoBits)
        theImage->DiscardBits();
    // Succeeds when CheckCreateTextures left a known pixel format.
    return aData->mPixelFormat != PixelFormat_Unknown;
}

HRESULT D3DInterface::SelectImageTexture(MemoryImage* theImage)
{
    if (theImage == nullptr)
        return mD3DDevice->SetTexture(0, nullptr);
    // An image that cannot become a texture returns D3D_OK and leaves the previously bound texture
    // in place.
    if (!CreateImageTexture(theImage))
        return D3D_OK;
    // Only the first piece's texture is bound to stage 0.
    return mD3DDevice->SetTexture(0, theImage->mTextureData->mPieces[0].mTexture);
}

void D3DInterface::Remove3DData(MemoryImage* theImage)
{
    if (theImage->mTextureData == nullptr)
        return;
    // The data is freed before the set entry goes, and only the set update takes the lock.
    delete theImage->mTextureData;
    theImage->mTextureData = nullptr;
    OptionalLock aLock(DisplayLockOf(mDisplay));
    mImageSet.erase(theImage);
}

void D3DInterface::Cleanup()
{
    // An open scene is ended before the device goes.
    Flush();
    for (MemoryImage* anImage : mImageSet)
    {
        delete anImage->mTextureData;
        anImage->mTextureData = nullptr;
    }
    mImageSet.clear();
    // The device is released before the Direct3D object and the surface it was created from.
    ReleaseRef(mD3DDevice);
    ReleaseRef(mD3D);
    ReleaseRef(mDrawSurface);
}

bool D3DInterface::CheckDXError(HRESULT theError, const char* theStep)
{
    // Returns true on failure, so callers write if (CheckDXError(...)) return false.
    if (SUCCEEDED(theError))
        return false;
    // An empty step, as the GetCaps call passes, gives a message that starts with ": ".
    const std::string aMessage = std::string(theStep) + ": " + GetDirectXErrorString(theError);
    gD3DGlobals.mErrorText = aMessage;
    DDInterface* aDisplay = DDInterface::GetCurrent();
    // The message also goes to the app's registry value Test3D\\RuntimeError when a current
    // display has an app.
    if (aDisplay != nullptr && aDisplay->mApp != nullptr)
        aDisplay->mApp->RegistryWriteString("Test3D\\RuntimeError", aMessage);
    return true;
}
} // namespace Ovra
