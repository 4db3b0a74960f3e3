/*
 * Implements a software Direct3D 7 device that keeps render states, texture stage states, a
 * viewport, a render target and one texture, and rasterizes pre-transformed vertices straight into
 * a MemorySurface's memory. Setters check values against the small set the rasterizer supports and
 * store them in maps seeded from fixed defaults. DrawPrimitive turns the stored states into a
 * d3d::DrawState and d3d::TargetView at draw time, then sends line strips to DrawLine and
 * triangles to DrawRectangle (in pairs), DrawTriangle or DrawTriangleReference. Most methods hold
 * the recursive DDrawMutex, so device state and surface memory change under one lock. The device
 * holds references to the Direct3D object, the target and the current texture until its
 * destructor.
 */
#include "platform/d3d7/D3DSoftwareDevice.h"

#include "platform/d3d7/D3DRaster.h"
#include "platform/ddraw/DDrawShared.h"
#include "platform/ddraw/MemoryPalette.h"
#include "platform/ddraw/MemorySurface.h"

#include <algorithm>

namespace platform
{
namespace
{
// Bits of the render depths GetCaps reports; they match the 16, 24 and 32 bit targets
// CheckRenderTarget accepts.
constexpr DWORD DDBD_16 = 0x00000400;
constexpr DWORD DDBD_24 = 0x00000200;
constexpr DWORD DDBD_32 = 0x00000100;
// Upper bound on each viewport field, so TargetOf's dwX + dwWidth stays at most 2^25 and cannot
// wrap a DWORD.
constexpr DWORD MAX_VIEWPORT = 1u << 24;

// Seeds every device's render state map. Its keys are exactly the twelve states CheckRenderState
// accepts, so GetRenderState answers each settable state and DrawPrimitive's operator[] lookups
// find existing entries.
const std::map<DWORD, DWORD>& DefaultRenderStates()
{
    static const std::map<DWORD, DWORD> sStates = {
        {D3DRENDERSTATE_ZENABLE, D3DZB_FALSE},        {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
        {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD}, {D3DRENDERSTATE_ZWRITEENABLE, TRUE},
        {D3DRENDERSTATE_ALPHATESTENABLE, FALSE},      {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
        {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},    {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
        {D3DRENDERSTATE_DITHERENABLE, FALSE},         {D3DRENDERSTATE_ALPHABLENDENABLE, FALSE},
        {D3DRENDERSTATE_SPECULARENABLE, FALSE},       {D3DRENDERSTATE_LIGHTING, TRUE},
    };
    return sStates;
}

// Seeds the stage state map; its keys are exactly the twelve states CheckStageState accepts, and
// each default passes that check.
const std::map<DWORD, DWORD>& DefaultStageStates()
{
    static const std::map<DWORD, DWORD> sStates = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE},   {D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_CURRENT},   {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},   {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {D3DTSS_ADDRESS, D3DTADDRESS_WRAP},  {D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},
        {D3DTSS_ADDRESSV, D3DTADDRESS_WRAP}, {D3DTSS_MAGFILTER, D3DTFG_POINT},
        {D3DTSS_MINFILTER, D3DTFN_POINT},    {D3DTSS_MIPFILTER, D3DTFP_NONE},
    };
    return sStates;
}

// Accepts only the values the rasterizer implements; a rejected value is never stored. Blend
// factors pass on any value in the enum's range, but BlendOf later turns unsupported pairs into
// D3DERR_CONFLICTINGRENDERSTATE at draw time.
HRESULT CheckRenderState(DWORD theState, DWORD theValue)
{
    switch (theState)
    {
    case D3DRENDERSTATE_ZENABLE:
        return theValue == D3DZB_FALSE ? D3D_OK : D3DERR_ZBUFFER_NOTPRESENT;
    case D3DRENDERSTATE_FILLMODE:
        return theValue == D3DFILL_SOLID ? D3D_OK : DDERR_UNSUPPORTED;
    case D3DRENDERSTATE_SHADEMODE:
        return theValue == D3DSHADE_GOURAUD ? D3D_OK : DDERR_UNSUPPORTED;
    case D3DRENDERSTATE_ALPHATESTENABLE:
    case D3DRENDERSTATE_DITHERENABLE:
    case D3DRENDERSTATE_SPECULARENABLE:
        return theValue == FALSE ? D3D_OK : DDERR_UNSUPPORTED;
    case D3DRENDERSTATE_SRCBLEND:
    case D3DRENDERSTATE_DESTBLEND:
        return theValue >= D3DBLEND_ZERO && theValue <= D3DBLEND_INVDESTCOLOR ? D3D_OK : DDERR_INVALIDPARAMS;
    case D3DRENDERSTATE_CULLMODE:
        return theValue >= D3DCULL_NONE && theValue <= D3DCULL_CCW ? D3D_OK : DDERR_INVALIDPARAMS;
    case D3DRENDERSTATE_ZWRITEENABLE: // no depth buffer: nothing to write
    case D3DRENDERSTATE_ALPHABLENDENABLE:
    case D3DRENDERSTATE_LIGHTING: // pre-transformed vertices are never lit
        return D3D_OK;
    default:
        return DDERR_INVALIDPARAMS;
    }
}

// Colour and alpha ops are limited to SELECTARG1, SELECTARG2 and MODULATE, the three StageOpOf
// maps. Argument 1 must be the texture and argument 2 diffuse or current, which with a single
// stage both mean the vertex colour.
HRESULT CheckStageState(DWORD theState, DWORD theValue)
{
    switch (theState)
    {
    case D3DTSS_COLOROP:
        return theValue >= D3DTOP_SELECTARG1 && theValue <= D3DTOP_MODULATE
                   ? D3D_OK
                   : D3DERR_UNSUPPORTEDCOLOROPERATION;
    case D3DTSS_ALPHAOP:
        return theValue >= D3DTOP_SELECTARG1 && theValue <= D3DTOP_MODULATE
                   ? D3D_OK
                   : D3DERR_UNSUPPORTEDALPHAOPERATION;
    case D3DTSS_COLORARG1:
        return theValue == D3DTA_TEXTURE ? D3D_OK : D3DERR_UNSUPPORTEDCOLORARG;
    case D3DTSS_COLORARG2:
        return theValue == D3DTA_DIFFUSE || theValue == D3DTA_CURRENT ? D3D_OK : D3DERR_UNSUPPORTEDCOLORARG;
    case D3DTSS_ALPHAARG1:
        return theValue == D3DTA_TEXTURE ? D3D_OK : D3DERR_UNSUPPORTEDALPHAARG;
    case D3DTSS_ALPHAARG2:
        return theValue == D3DTA_DIFFUSE || theValue == D3DTA_CURRENT ? D3D_OK : D3DERR_UNSUPPORTEDALPHAARG;
    case D3DTSS_ADDRESS:
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
        return theValue == D3DTADDRESS_WRAP || theValue == D3DTADDRESS_CLAMP ? D3D_OK : DDERR_UNSUPPORTED;
    case D3DTSS_MAGFILTER:
        return theValue == D3DTFG_POINT || theValue == D3DTFG_LINEAR ? D3D_OK : DDERR_UNSUPPORTED;
    case D3DTSS_MINFILTER:
        return theValue == D3DTFN_POINT || theValue == D3DTFN_LINEAR ? D3D_OK : DDERR_UNSUPPORTED;
    case D3DTSS_MIPFILTER: // no texture has mip levels
        // Accepted and stored, but DrawPrimitive never reads it.
        return theValue >= D3DTFP_NONE && theValue <= D3DTFP_LINEAR ? D3D_OK : DDERR_INVALIDPARAMS;
    default:
        return DDERR_INVALIDPARAMS;
    }
}

// The stored argument states are not consulted: validation has fixed argument 1 to the texture and
// argument 2 to the vertex colour, so the op alone decides. Any other value can only be MODULATE
// here.
d3d::StageOp StageOpOf(DWORD theOp)
{
    if (theOp == D3DTOP_SELECTARG1)
        return d3d::StageOp::TEXTURE;
    if (theOp == D3DTOP_SELECTARG2)
        return d3d::StageOp::DIFFUSE;
    return d3d::StageOp::MODULATE;
}

// Validation leaves only WRAP and CLAMP, so anything but CLAMP is WRAP.
d3d::Address AddressOf(DWORD theAddress)
{
    return theAddress == D3DTADDRESS_CLAMP ? d3d::Address::CLAMP : d3d::Address::WRAP;
}

// Disabled blending, or ONE/ZERO, replaces whatever the factors say; three further pairs have
// their own modes. Example: enabled with SRCALPHA/INVSRCALPHA gives OVER, while SRCALPHA/ZERO
// returns false.
bool BlendOf(DWORD isEnabled, DWORD theSource, DWORD theDest, d3d::BlendMode* theMode)
{
    if (isEnabled == FALSE || (theSource == D3DBLEND_ONE && theDest == D3DBLEND_ZERO))
        *theMode = d3d::BlendMode::REPLACE;
    else if (theSource == D3DBLEND_SRCALPHA && theDest == D3DBLEND_INVSRCALPHA)
        *theMode = d3d::BlendMode::OVER;
    else if (theSource == D3DBLEND_SRCALPHA && theDest == D3DBLEND_ONE)
        *theMode = d3d::BlendMode::ADD_ALPHA;
    else if (theSource == D3DBLEND_ONE && theDest == D3DBLEND_ONE)
        *theMode = d3d::BlendMode::ADD;
    else
        return false;
    return true;
}

// The same caps serve lines and triangles; the blend bits list only the factors BlendOf uses, and
// texture caps come from the configuration.
D3DPRIMCAPS PrimitiveCaps(const D3DCapabilities& theCapabilities)
{
    D3DPRIMCAPS aCaps = {};
    aCaps.dwSize = sizeof(D3DPRIMCAPS);
    aCaps.dwSrcBlendCaps = D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA;
    aCaps.dwDestBlendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_INVSRCALPHA;
    aCaps.dwTextureCaps = theCapabilities.mTextureCaps;
    aCaps.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR | D3DPTFILTERCAPS_MINFPOINT |
                                D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                                D3DPTFILTERCAPS_MAGFLINEAR;
    aCaps.dwTextureAddressCaps = D3DPTADDRESSCAPS_CLAMP | 0x1; // and wrap
    return aCaps;
}

// Lost is checked before locked. A locked surface counts as busy because the device writes into
// its memory directly.
HRESULT CheckUsable(const MemorySurface* theSurface)
{
    if (theSurface->IsLost())
        return DDERR_SURFACELOST;
    if (theSurface->IsLocked())
        return DDERR_SURFACEBUSY;
    return D3D_OK;
}
} // namespace

// Only MemorySurface objects qualify, found by dynamic_cast, so any other IDirectDrawSurface7
// gives DDERR_INVALIDOBJECT. On success *theTarget is set without a new reference; callers add
// their own.
HRESULT CheckRenderTarget(IDirectDrawSurface7* theSurface, MemorySurface** theTarget)
{
    MemorySurface* aSurface = dynamic_cast<MemorySurface*>(theSurface);
    if (aSurface == nullptr)
        return DDERR_INVALIDOBJECT;
    if (!(aSurface->Caps() & DDSCAPS_3DDEVICE))
        return DDERR_INVALIDCAPS;
    const uint32_t aBits = aSurface->Format().BitCount();
    if (aSurface->Format().IsPalettized() || (aBits != 16 && aBits != 24 && aBits != 32))
        return DDERR_INVALIDPIXELFORMAT;
    *theTarget = aSurface;
    return D3D_OK;
}

// *theDevice is null on every failure path; the constructor takes the references the device keeps.
HRESULT D3DSoftwareDevice::Create(IUnknown* theDirect3D, IDirectDrawSurface7* theTarget,
                                  const D3DCapabilities& theCapabilities, D3DSoftwareDevice** theDevice)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    *theDevice = nullptr;
    MemorySurface* aTarget = nullptr;
    HRESULT aResult = CheckRenderTarget(theTarget, &aTarget);
    if (FAILED(aResult))
        return aResult;
    *theDevice = new D3DSoftwareDevice(theDirect3D, aTarget, theCapabilities);
    return D3D_OK;
}

D3DSoftwareDevice::D3DSoftwareDevice(IUnknown* theDirect3D, MemorySurface* theTarget,
                                     const D3DCapabilities& theCapabilities)
    : mDirect3D(theDirect3D), mTarget(theTarget), mCapabilities(theCapabilities),
      mRenderStates(DefaultRenderStates()), mStageStates(DefaultStageStates())
{
    mDirect3D->AddRef();
    static_cast<IDirectDrawSurface7*>(mTarget)->AddRef();
    // The viewport starts as the whole target with depth range 0 to 1.
    mViewport = {0,    0,   static_cast<DWORD>(mTarget->Width()), static_cast<DWORD>(mTarget->Height()),
                 0.0f, 1.0f};
}

// Releases the references taken in the constructor and in SetTexture/SetRenderTarget; mTexture may
// be null when no texture was set.
D3DSoftwareDevice::~D3DSoftwareDevice()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (mTexture != nullptr)
        static_cast<IDirectDrawSurface7*>(mTexture)->Release();
    static_cast<IDirectDrawSurface7*>(mTarget)->Release();
    mDirect3D->Release();
}

// Only IUnknown is served; any other IID, including the device interface itself, gives
// E_NOINTERFACE with *theObject left null.
HRESULT D3DSoftwareDevice::QueryInterface(REFIID theIid, void** theObject)
{
    if (theObject == nullptr)
        return DDERR_INVALIDPARAMS;
    *theObject = nullptr;
    if (!IsEqualGUID(theIid, IID_IUnknown))
        return E_NOINTERFACE;
    AddRef();
    *theObject = static_cast<IUnknown*>(this);
    return D3D_OK;
}

ULONG D3DSoftwareDevice::AddRef()
{
    return ++mRefCount;
}

// The count is kept in a local because after delete no member may be read.
ULONG D3DSoftwareDevice::Release()
{
    ULONG aCount = --mRefCount;
    if (aCount == 0)
        delete this;
    return aCount;
}

// Zero-fills the whole description first, so every field not set below reads as zero; one texture
// stage is reported.
HRESULT D3DSoftwareDevice::GetCaps(LPD3DDEVICEDESC7 theDesc)
{
    if (theDesc == nullptr)
        return DDERR_INVALIDPARAMS;
    *theDesc = {};
    theDesc->dwDevCaps =
        D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWRASTERIZATION;
    theDesc->dpcLineCaps = PrimitiveCaps(mCapabilities);
    theDesc->dpcTriCaps = PrimitiveCaps(mCapabilities);
    theDesc->dwDeviceRenderBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
    theDesc->dwMinTextureWidth = mCapabilities.mMinTextureWidth;
    theDesc->dwMinTextureHeight = mCapabilities.mMinTextureHeight;
    theDesc->dwMaxTextureWidth = mCapabilities.mMaxTextureWidth;
    theDesc->dwMaxTextureHeight = mCapabilities.mMaxTextureHeight;
    theDesc->dwMaxTextureAspectRatio = mCapabilities.mMaxTextureAspectRatio;
    theDesc->wMaxTextureBlendStages = 1;
    theDesc->wMaxSimultaneousTextures = 1;
    theDesc->deviceGUID = IID_IDirect3DHALDevice;
    return D3D_OK;
}

// Formats are offered in a fixed order, filtered by the configured bits. Cancelling from the
// callback stops early, and the result is D3D_OK even then or when no format is enabled.
HRESULT D3DSoftwareDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK theCallback, LPVOID theContext)
{
    if (theCallback == nullptr)
        return DDERR_INVALIDPARAMS;
    for (D3DTextureFormatBits aFormat :
         {D3D_TEXTURE_A8R8G8B8, D3D_TEXTURE_A4R4G4B4, D3D_TEXTURE_R5G6B5, D3D_TEXTURE_PALETTE8})
    {
        if (!(mCapabilities.mTextureFormats & aFormat))
            continue;
        DDPIXELFORMAT aPixelFormat = D3DTextureFormat(aFormat);
        if (theCallback(&aPixelFormat, theContext) == D3DENUMRET_CANCEL)
            break;
    }
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::BeginScene()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    // Scenes do not nest; only DrawPrimitive requires being inside one, Clear does not.
    if (mInScene)
        return D3DERR_SCENE_IN_SCENE;
    mInScene = true;
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::EndScene()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (!mInScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    mInScene = false;
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::SetRenderTarget(LPDIRECTDRAWSURFACE7 theSurface, DWORD theFlags)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    // Non-zero flags are rejected before the surface is examined.
    if (theFlags != 0)
        return DDERR_INVALIDPARAMS;
    MemorySurface* aTarget = nullptr;
    HRESULT aResult = CheckRenderTarget(theSurface, &aTarget);
    if (FAILED(aResult))
        return aResult;
    // The new target is referenced before the old one is released, so passing the current target
    // again never drops its last reference.
    static_cast<IDirectDrawSurface7*>(aTarget)->AddRef();
    static_cast<IDirectDrawSurface7*>(mTarget)->Release();
    mTarget = aTarget;
    // Switching targets resets the viewport to the new surface's size, discarding any SetViewport
    // value.
    mViewport = {0,    0,   static_cast<DWORD>(mTarget->Width()), static_cast<DWORD>(mTarget->Height()),
                 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::GetRenderTarget(LPDIRECTDRAWSURFACE7* theSurface)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (theSurface == nullptr)
        return DDERR_INVALIDPARAMS;
    // The caller receives a reference of its own and must release it.
    static_cast<IDirectDrawSurface7*>(mTarget)->AddRef();
    *theSurface = mTarget;
    return D3D_OK;
}

namespace
{
// The clip rectangle is the viewport intersected with the target. Example: a 640 wide target with
// dwX 600 and dwWidth 100 gives left 600, right 640; dwX 700 gives left and right 640, an empty
// clip.
d3d::TargetView TargetOf(MemorySurface* theTarget, const D3DVIEWPORT7& theViewport)
{
    d3d::TargetView aView;
    const PixelView aPixels = theTarget->View();
    // The device draws straight into the target's memory.
    PixelsChanging(aPixels.mPixels);
    aView.mPixels = aPixels.mPixels;
    aView.mPitch = aPixels.mPitch;
    aView.mFormat = aPixels.mFormat;
    aView.mClip.left = static_cast<LONG>(std::min<DWORD>(theViewport.dwX, theTarget->Width()));
    aView.mClip.top = static_cast<LONG>(std::min<DWORD>(theViewport.dwY, theTarget->Height()));
    aView.mClip.right =
        static_cast<LONG>(std::min<DWORD>(theViewport.dwX + theViewport.dwWidth, theTarget->Width()));
    aView.mClip.bottom =
        static_cast<LONG>(std::min<DWORD>(theViewport.dwY + theViewport.dwHeight, theTarget->Height()));
    return aView;
}
} // namespace

// Only the colour target can be cleared; depth and stencil requests report their buffers absent.
HRESULT D3DSoftwareDevice::Clear(DWORD theCount, LPD3DRECT theRects, DWORD theFlags, D3DCOLOR theColor,
                                 D3DVALUE theZ, DWORD theStencil)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    (void)theZ;
    (void)theStencil;
    if (theFlags & D3DCLEAR_ZBUFFER)
        return D3DERR_ZBUFFER_NOTPRESENT;
    if (theFlags & D3DCLEAR_STENCIL)
        return D3DERR_STENCILBUFFER_NOTPRESENT;
    // theFlags must equal D3DCLEAR_TARGET exactly, so zero flags are invalid too.
    if (theFlags != D3DCLEAR_TARGET || (theCount > 0 && theRects == nullptr))
        return DDERR_INVALIDPARAMS;
    HRESULT aResult = CheckUsable(mTarget);
    if (FAILED(aResult))
        return aResult;
    const d3d::TargetView aTarget = TargetOf(mTarget, mViewport);
    // Each rectangle is clipped to the viewport; a rectangle left empty is skipped. Right and
    // bottom are exclusive, taken from x2 and y2.
    auto aFill = [&](RECT theRect)
    {
        theRect.left = std::max(theRect.left, aTarget.mClip.left);
        theRect.top = std::max(theRect.top, aTarget.mClip.top);
        theRect.right = std::min(theRect.right, aTarget.mClip.right);
        theRect.bottom = std::min(theRect.bottom, aTarget.mClip.bottom);
        if (theRect.left < theRect.right && theRect.top < theRect.bottom)
            d3d::FillRect(aTarget, theRect, theColor);
    };
    // A count of zero clears the whole viewport.
    if (theCount == 0)
        aFill(aTarget.mClip);
    for (DWORD i = 0; i < theCount; ++i)
        aFill(RECT{theRects[i].x1, theRects[i].y1, theRects[i].x2, theRects[i].y2});
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::SetViewport(LPD3DVIEWPORT7 theViewport)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    // Fields are bounded but not checked against the target; TargetOf clips at draw time. The
    // depth range is stored unchecked.
    if (theViewport == nullptr || theViewport->dwX > MAX_VIEWPORT || theViewport->dwY > MAX_VIEWPORT ||
        theViewport->dwWidth > MAX_VIEWPORT || theViewport->dwHeight > MAX_VIEWPORT)
        return DDERR_INVALIDPARAMS;
    mViewport = *theViewport;
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::GetViewport(LPD3DVIEWPORT7 theViewport)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (theViewport == nullptr)
        return DDERR_INVALIDPARAMS;
    *theViewport = mViewport;
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::SetRenderState(D3DRENDERSTATETYPE theState, DWORD theValue)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    HRESULT aResult = CheckRenderState(theState, theValue);
    // A rejected value leaves the previous one in place.
    if (SUCCEEDED(aResult))
        mRenderStates[theState] = theValue;
    return aResult;
}

HRESULT D3DSoftwareDevice::GetRenderState(D3DRENDERSTATETYPE theState, DWORD* theValue)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    auto anItr = mRenderStates.find(theState);
    // States never seeded or set give DDERR_INVALIDPARAMS.
    if (theValue == nullptr || anItr == mRenderStates.end())
        return DDERR_INVALIDPARAMS;
    *theValue = anItr->second;
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::SetTexture(DWORD theStage, LPDIRECTDRAWSURFACE7 theTexture)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (theStage != 0)
        return DDERR_INVALIDPARAMS;
    MemorySurface* aTexture = dynamic_cast<MemorySurface*>(theTexture);
    // A null texture is allowed and unbinds; a non-null one must be a MemorySurface with the
    // texture cap.
    if (theTexture != nullptr && aTexture == nullptr)
        return DDERR_INVALIDOBJECT;
    if (aTexture != nullptr && !(aTexture->Caps() & DDSCAPS_TEXTURE))
        return DDERR_INVALIDCAPS;
    // As with the target, the new texture is referenced before the old is released, so rebinding
    // the same surface is harmless.
    if (aTexture != nullptr)
        static_cast<IDirectDrawSurface7*>(aTexture)->AddRef();
    if (mTexture != nullptr)
        static_cast<IDirectDrawSurface7*>(mTexture)->Release();
    mTexture = aTexture;
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::GetTexture(DWORD theStage, LPDIRECTDRAWSURFACE7* theTexture)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (theStage != 0 || theTexture == nullptr)
        return DDERR_INVALIDPARAMS;
    *theTexture = mTexture;
    if (mTexture != nullptr)
        static_cast<IDirectDrawSurface7*>(mTexture)->AddRef();
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::SetTextureStageState(DWORD theStage, D3DTEXTURESTAGESTATETYPE theState,
                                                DWORD theValue)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (theStage != 0)
        return DDERR_INVALIDPARAMS;
    HRESULT aResult = CheckStageState(theState, theValue);
    if (FAILED(aResult))
        return aResult;
    mStageStates[theState] = theValue;
    // ADDRESS sets U and V together; setting ADDRESSU or ADDRESSV later does not change what
    // ADDRESS reads back.
    if (theState == D3DTSS_ADDRESS)
        mStageStates[D3DTSS_ADDRESSU] = mStageStates[D3DTSS_ADDRESSV] = theValue;
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::GetTextureStageState(DWORD theStage, D3DTEXTURESTAGESTATETYPE theState,
                                                DWORD* theValue)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    auto anItr = mStageStates.find(theState);
    if (theStage != 0 || theValue == nullptr || anItr == mStageStates.end())
        return DDERR_INVALIDPARAMS;
    *theValue = anItr->second;
    return D3D_OK;
}

HRESULT D3DSoftwareDevice::DrawPrimitive(D3DPRIMITIVETYPE theType, DWORD theVertexFormat, LPVOID theVertices,
                                         DWORD theCount, DWORD theFlags)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    // Point lists and line lists are rejected; only the listed triangle types and line strips are
    // drawn.
    if (theType != D3DPT_TRIANGLELIST && theType != D3DPT_TRIANGLESTRIP && theType != D3DPT_TRIANGLEFAN &&
        theType != D3DPT_LINESTRIP)
        return D3DERR_INVALIDPRIMITIVETYPE;
    if (theVertexFormat != D3DFVF_TLVERTEX)
        return D3DERR_INVALIDVERTEXTYPE;
    // D3DDP_WAIT is the only flag allowed.
    if (theVertices == nullptr || (theFlags & ~static_cast<DWORD>(D3DDP_WAIT)) != 0)
        return DDERR_INVALIDPARAMS;
    if (!mInScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    HRESULT aResult = CheckUsable(mTarget);
    if (FAILED(aResult))
        return aResult;

    d3d::DrawState aState;
    // States are read at draw time, so a blend pair that passed SetRenderState can still fail
    // here.
    if (!BlendOf(mRenderStates[D3DRENDERSTATE_ALPHABLENDENABLE], mRenderStates[D3DRENDERSTATE_SRCBLEND],
                 mRenderStates[D3DRENDERSTATE_DESTBLEND], &aState.mBlend))
        return D3DERR_CONFLICTINGRENDERSTATE;
    const DWORD aCull = mRenderStates[D3DRENDERSTATE_CULLMODE];
    // Any other cull value, which validation limits to NONE, disables culling.
    aState.mCull = aCull == D3DCULL_CW
                       ? d3d::Cull::CLOCKWISE
                       : (aCull == D3DCULL_CCW ? d3d::Cull::COUNTERCLOCKWISE : d3d::Cull::NONE);
    aState.mColorOp = StageOpOf(mStageStates[D3DTSS_COLOROP]);
    aState.mAlphaOp = StageOpOf(mStageStates[D3DTSS_ALPHAOP]);
    if (mTexture != nullptr)
    {
        aResult = CheckUsable(mTexture);
        if (FAILED(aResult))
            return aResult;
        // The texture view has one linear flag, so magnification and minification must agree.
        // Example: MAGFILTER LINEAR with MINFILTER POINT gives D3DERR_CONFLICTINGTEXTUREFILTER.
        const bool isLinear = mStageStates[D3DTSS_MAGFILTER] == D3DTFG_LINEAR;
        if (isLinear != (mStageStates[D3DTSS_MINFILTER] == D3DTFN_LINEAR))
            return D3DERR_CONFLICTINGTEXTUREFILTER;
        d3d::TextureView& aTexture = aState.mTexture;
        // The texture's pixel pointer and size are taken fresh on each draw.
        const PixelView aPixels = mTexture->View();
        aTexture.mPixels = aPixels.mPixels;
        aTexture.mPitch = aPixels.mPitch;
        aTexture.mFormat = aPixels.mFormat;
        aTexture.mWidth = mTexture->Width();
        aTexture.mHeight = mTexture->Height();
        aTexture.mLinear = isLinear;
        aTexture.mAddressU = AddressOf(mStageStates[D3DTSS_ADDRESSU]);
        aTexture.mAddressV = AddressOf(mStageStates[D3DTSS_ADDRESSV]);
        if (aTexture.mFormat.IsPalettized())
        {
            // A palettized texture needs an attached palette, whose colours the rasterizer reads.
            if (mTexture->Palette() == nullptr)
                return DDERR_NOPALETTEATTACHED;
            aTexture.mPalette = mTexture->Palette()->Colors();
        }
    }

    const d3d::TargetView aTarget = TargetOf(mTarget, mViewport);
    const D3DTLVERTEX* aVertex = static_cast<const D3DTLVERTEX*>(theVertices);
    if (theType == D3DPT_LINESTRIP)
    {
        // n vertices give n - 1 segments; writing i + 1 < theCount avoids theCount - 1 wrapping
        // when the count is zero.
        for (DWORD i = 0; i + 1 < theCount; ++i)
            d3d::DrawLine(aTarget, aState, aVertex[i], aVertex[i + 1]);
        return D3D_OK;
    }
    // The primitive's triangles in order; every second triangle of a strip is wound the
    // other way round.
    const DWORD aTriangles =
        theType == D3DPT_TRIANGLELIST ? theCount / 3 : (theCount >= 3 ? theCount - 2 : 0);
    // Example: a list of 7 vertices gives 2 triangles and ignores the seventh; a strip or fan of 5
    // gives 3; fewer than 3 give none, which also keeps theCount - 2 from wrapping.
    auto aCorners = [&](DWORD theIndex, const D3DTLVERTEX* theCorners[3])
    {
        if (theType == D3DPT_TRIANGLELIST)
        {
            theCorners[0] = &aVertex[3 * theIndex];
            theCorners[1] = &aVertex[3 * theIndex + 1];
            theCorners[2] = &aVertex[3 * theIndex + 2];
        }
        else if (theType == D3DPT_TRIANGLESTRIP)
        {
            // Odd strip triangles swap their first two corners to keep the winding consistent:
            // triangle 1 uses vertices 2, 1, 3.
            theCorners[0] = &aVertex[theIndex + theIndex % 2];
            theCorners[1] = &aVertex[theIndex + 1 - theIndex % 2];
            theCorners[2] = &aVertex[theIndex + 2];
        }
        else
        {
            // Fan triangles all share vertex 0: triangle 1 uses 0, 2, 3.
            theCorners[0] = &aVertex[0];
            theCorners[1] = &aVertex[theIndex + 1];
            theCorners[2] = &aVertex[theIndex + 2];
        }
    };
    for (DWORD i = 0; i < aTriangles;)
    {
        const D3DTLVERTEX* aFirst[3];
        aCorners(i, aFirst);
        // The reference path draws each triangle alone and never pairs them.
        if (mUseReference)
        {
            d3d::DrawTriangleReference(aTarget, aState, *aFirst[0], *aFirst[1], *aFirst[2]);
            ++i;
            continue;
        }
        // A pair of triangles making a rectangle is drawn as one.
        if (i + 1 < aTriangles)
        {
            const D3DTLVERTEX* aSecond[3];
            aCorners(i + 1, aSecond);
            // DrawRectangle checks everything before drawing, so a false result means nothing was
            // drawn and the first triangle is drawn alone. The second is then retried as the start
            // of the next pair. Example: a four-vertex strip forming an axis-aligned quad draws
            // once and advances i by 2.
            if (d3d::DrawRectangle(aTarget, aState, aFirst, aSecond))
            {
                i += 2;
                continue;
            }
        }
        d3d::DrawTriangle(aTarget, aState, *aFirst[0], *aFirst[1], *aFirst[2]);
        ++i;
    }
    return D3D_OK;
}
} // namespace platform
