/*
 * Wraps an inner IDirect3DDevice7, forwarding each supported call to it and logging that call as
 * text with its arguments, so a test can read back the order of calls and make one chosen call
 * fail. Each method first calls Record, which appends the call and consumes any failure queued by
 * FailNext for that operation name. If a failure was queued, the method returns its result without
 * reaching the inner device; otherwise Finish stores the inner device's result on the call just
 * appended. Surfaces are logged by name in the order they are first seen, and DrawPrimitive also
 * keeps the primitive type and, for transformed-and-lit vertices, a copy of them.
 */
#include "platform/d3d7/D3DRecordingDevice.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace platform
{
namespace
{
// Points at the most recently constructed recording device; the destructor clears it only while it
// still points at that instance.
D3DRecordingDevice* gLastRecordingDevice = nullptr;

// The only names FailNext accepts; each matches the operation name its method passes to Record.
const char* const OPERATIONS[] = {"GetCaps",        "EnumTextureFormats",   "BeginScene",
                                  "EndScene",       "SetRenderTarget",      "GetRenderTarget",
                                  "Clear",          "SetViewport",          "GetViewport",
                                  "SetRenderState", "GetRenderState",       "SetTexture",
                                  "GetTexture",     "SetTextureStageState", "GetTextureStageState",
                                  "DrawPrimitive"};

std::string Number(uint64_t theValue)
{
    return std::to_string(theValue);
}

std::string Hex(uint32_t theValue)
{
    char aText[16];
    // "%08x" pads to eight lowercase digits, so 0xFF is logged as "000000ff"; eight digits and the
    // terminator fit in aText.
    std::snprintf(aText, sizeof(aText), "%08x", theValue);
    return aText;
}

std::string RenderStateName(DWORD theState)
{
    switch (theState)
    {
    case D3DRENDERSTATE_ZENABLE:
        return "ZENABLE";
    case D3DRENDERSTATE_FILLMODE:
        return "FILLMODE";
    case D3DRENDERSTATE_SHADEMODE:
        return "SHADEMODE";
    case D3DRENDERSTATE_ZWRITEENABLE:
        return "ZWRITEENABLE";
    case D3DRENDERSTATE_ALPHATESTENABLE:
        return "ALPHATESTENABLE";
    case D3DRENDERSTATE_SRCBLEND:
        return "SRCBLEND";
    case D3DRENDERSTATE_DESTBLEND:
        return "DESTBLEND";
    case D3DRENDERSTATE_CULLMODE:
        return "CULLMODE";
    case D3DRENDERSTATE_DITHERENABLE:
        return "DITHERENABLE";
    case D3DRENDERSTATE_ALPHABLENDENABLE:
        return "ALPHABLENDENABLE";
    case D3DRENDERSTATE_SPECULARENABLE:
        return "SPECULARENABLE";
    case D3DRENDERSTATE_LIGHTING:
        return "LIGHTING";
    default:
        // States without a case here are logged as their decimal value.
        return Number(theState);
    }
}

std::string StageStateName(DWORD theState)
{
    switch (theState)
    {
    case D3DTSS_COLOROP:
        return "COLOROP";
    case D3DTSS_COLORARG1:
        return "COLORARG1";
    case D3DTSS_COLORARG2:
        return "COLORARG2";
    case D3DTSS_ALPHAOP:
        return "ALPHAOP";
    case D3DTSS_ALPHAARG1:
        return "ALPHAARG1";
    case D3DTSS_ALPHAARG2:
        return "ALPHAARG2";
    case D3DTSS_ADDRESS:
        return "ADDRESS";
    case D3DTSS_ADDRESSU:
        return "ADDRESSU";
    case D3DTSS_ADDRESSV:
        return "ADDRESSV";
    case D3DTSS_MAGFILTER:
        return "MAGFILTER";
    case D3DTSS_MINFILTER:
        return "MINFILTER";
    case D3DTSS_MIPFILTER:
        return "MIPFILTER";
    default:
        return Number(theState);
    }
}

std::string PrimitiveName(D3DPRIMITIVETYPE theType)
{
    switch (theType)
    {
    case D3DPT_POINTLIST:
        return "POINTLIST";
    case D3DPT_LINELIST:
        return "LINELIST";
    case D3DPT_LINESTRIP:
        return "LINESTRIP";
    case D3DPT_TRIANGLELIST:
        return "TRIANGLELIST";
    case D3DPT_TRIANGLESTRIP:
        return "TRIANGLESTRIP";
    case D3DPT_TRIANGLEFAN:
        return "TRIANGLEFAN";
    }
    // Types outside the switch fall through to their decimal value, as in the other name helpers.
    return Number(theType);
}
} // namespace

D3DRecordingDevice* GetLastRecordingDevice()
{
    return gLastRecordingDevice;
}

// No reference is added to theInner, so the device takes over the caller's reference, which the
// destructor releases.
D3DRecordingDevice::D3DRecordingDevice(IDirect3DDevice7* theInner) : mInner(theInner)
{
    gLastRecordingDevice = this;
}

D3DRecordingDevice::~D3DRecordingDevice()
{
    // Destroying an older device leaves a newer one registered.
    if (gLastRecordingDevice == this)
        gLastRecordingDevice = nullptr;
    mInner->Release();
}

HRESULT D3DRecordingDevice::QueryInterface(REFIID theIid, void** theObject)
{
    if (theObject == nullptr)
        return DDERR_INVALIDPARAMS;
    *theObject = nullptr;
    // Only IUnknown is answered; every other IID, the device's own included, gets E_NOINTERFACE.
    if (!IsEqualGUID(theIid, IID_IUnknown))
        return E_NOINTERFACE;
    AddRef();
    *theObject = static_cast<IUnknown*>(this);
    return D3D_OK;
}

ULONG D3DRecordingDevice::AddRef()
{
    return ++mRefCount;
}

ULONG D3DRecordingDevice::Release()
{
    ULONG aCount = --mRefCount;
    // Deletes itself when the last reference goes, which also releases the inner device through
    // the destructor.
    if (aCount == 0)
        delete this;
    return aCount;
}

// Gives only the logged text of each call, in call order, without results, types or vertices.
std::vector<std::string> D3DRecordingDevice::Texts() const
{
    std::vector<std::string> aTexts;
    for (const Call& aCall : mCalls)
        aTexts.push_back(aCall.mText);
    return aTexts;
}

// An unknown name is refused and queues nothing. A second FailNext for the same name before that
// call happens replaces the first result, since only one result is kept per name.
bool D3DRecordingDevice::FailNext(const std::string& theOperation, HRESULT theResult)
{
    if (std::find(std::begin(OPERATIONS), std::end(OPERATIONS), theOperation) == std::end(OPERATIONS))
        return false;
    mFailures[theOperation] = theResult;
    return true;
}

// Numbers start at 1 and follow first sighting, so the first distinct pointer is "surface#1" and
// the next "surface#2". A pointer seen again keeps its name, and null is "null" without taking a
// number.
std::string D3DRecordingDevice::SurfaceName(const void* theSurface)
{
    if (theSurface == nullptr)
        return "null";
    auto anItr = mSurfaceNames.find(theSurface);
    if (anItr == mSurfaceNames.end())
        anItr = mSurfaceNames.emplace(theSurface, static_cast<int>(mSurfaceNames.size()) + 1).first;
    return "surface#" + std::to_string(anItr->second);
}

bool D3DRecordingDevice::Record(const std::string& theOperation, const std::string& theArguments,
                                HRESULT* theResult)
{
    Call aCall;
    // The call is logged before the failure check, so an injected failure still appears in the
    // log.
    aCall.mText = theOperation + "(" + theArguments + ")";
    mCalls.push_back(aCall);
    auto anItr = mFailures.find(theOperation);
    if (anItr == mFailures.end())
        return false;
    *theResult = anItr->second;
    // A queued failure is used once: the next call of that operation reaches the inner device
    // again.
    mFailures.erase(anItr);
    mCalls.back().mResult = *theResult;
    return true;
}

HRESULT D3DRecordingDevice::Finish(HRESULT theResult)
{
    // Relies on mCalls.back() being the call Record has just appended, so it must follow Record
    // with no other call logged in between.
    mCalls.back().mResult = theResult;
    return theResult;
}

HRESULT D3DRecordingDevice::GetCaps(LPD3DDEVICEDESC7 theDesc)
{
    HRESULT aResult;
    if (Record("GetCaps", "", &aResult))
        return aResult;
    return Finish(mInner->GetCaps(theDesc));
}

HRESULT D3DRecordingDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK theCallback, LPVOID theContext)
{
    HRESULT aResult;
    if (Record("EnumTextureFormats", "", &aResult))
        return aResult;
    return Finish(mInner->EnumTextureFormats(theCallback, theContext));
}

HRESULT D3DRecordingDevice::BeginScene()
{
    HRESULT aResult;
    if (Record("BeginScene", "", &aResult))
        return aResult;
    return Finish(mInner->BeginScene());
}

HRESULT D3DRecordingDevice::EndScene()
{
    HRESULT aResult;
    if (Record("EndScene", "", &aResult))
        return aResult;
    return Finish(mInner->EndScene());
}

HRESULT D3DRecordingDevice::SetRenderTarget(LPDIRECTDRAWSURFACE7 theSurface, DWORD theFlags)
{
    HRESULT aResult;
    if (Record("SetRenderTarget", SurfaceName(theSurface) + ", " + Number(theFlags), &aResult))
        return aResult;
    return Finish(mInner->SetRenderTarget(theSurface, theFlags));
}

HRESULT D3DRecordingDevice::GetRenderTarget(LPDIRECTDRAWSURFACE7* theSurface)
{
    HRESULT aResult;
    if (Record("GetRenderTarget", "", &aResult))
        return aResult;
    return Finish(mInner->GetRenderTarget(theSurface));
}

HRESULT D3DRecordingDevice::Clear(DWORD theCount, LPD3DRECT theRects, DWORD theFlags, D3DCOLOR theColor,
                                  D3DVALUE theZ, DWORD theStencil)
{
    // Logs the count, then one "[x1 y1 x2 y2] " per rectangle when theRects is given. For one
    // rectangle 0,0,640,480 with flags 1 and color 0xFF000000 this reads "1, [0 0 640 480] 1,
    // ff000000, ...". The depth is logged through std::to_string, so 1.0 appears as "1.000000".
    std::string anArguments = Number(theCount) + ", ";
    for (DWORD i = 0; theRects != nullptr && i < theCount; ++i)
        anArguments += "[" + std::to_string(theRects[i].x1) + " " + std::to_string(theRects[i].y1) + " " +
                       std::to_string(theRects[i].x2) + " " + std::to_string(theRects[i].y2) + "] ";
    anArguments +=
        Number(theFlags) + ", " + Hex(theColor) + ", " + std::to_string(theZ) + ", " + Number(theStencil);
    HRESULT aResult;
    if (Record("Clear", anArguments, &aResult))
        return aResult;
    return Finish(mInner->Clear(theCount, theRects, theFlags, theColor, theZ, theStencil));
}

HRESULT D3DRecordingDevice::SetViewport(LPD3DVIEWPORT7 theViewport)
{
    // Only position and size are logged. A null viewport is logged as "null" and still forwarded
    // unless a failure is queued.
    std::string anArguments = "null";
    if (theViewport != nullptr)
        anArguments = Number(theViewport->dwX) + ", " + Number(theViewport->dwY) + ", " +
                      Number(theViewport->dwWidth) + ", " + Number(theViewport->dwHeight);
    HRESULT aResult;
    if (Record("SetViewport", anArguments, &aResult))
        return aResult;
    return Finish(mInner->SetViewport(theViewport));
}

HRESULT D3DRecordingDevice::GetViewport(LPD3DVIEWPORT7 theViewport)
{
    HRESULT aResult;
    if (Record("GetViewport", "", &aResult))
        return aResult;
    return Finish(mInner->GetViewport(theViewport));
}

HRESULT D3DRecordingDevice::SetRenderState(D3DRENDERSTATETYPE theState, DWORD theValue)
{
    HRESULT aResult;
    if (Record("SetRenderState", RenderStateName(theState) + ", " + Number(theValue), &aResult))
        return aResult;
    return Finish(mInner->SetRenderState(theState, theValue));
}

HRESULT D3DRecordingDevice::GetRenderState(D3DRENDERSTATETYPE theState, DWORD* theValue)
{
    HRESULT aResult;
    if (Record("GetRenderState", RenderStateName(theState), &aResult))
        return aResult;
    return Finish(mInner->GetRenderState(theState, theValue));
}

HRESULT D3DRecordingDevice::SetTexture(DWORD theStage, LPDIRECTDRAWSURFACE7 theTexture)
{
    HRESULT aResult;
    if (Record("SetTexture", Number(theStage) + ", " + SurfaceName(theTexture), &aResult))
        return aResult;
    return Finish(mInner->SetTexture(theStage, theTexture));
}

HRESULT D3DRecordingDevice::GetTexture(DWORD theStage, LPDIRECTDRAWSURFACE7* theTexture)
{
    HRESULT aResult;
    if (Record("GetTexture", Number(theStage), &aResult))
        return aResult;
    return Finish(mInner->GetTexture(theStage, theTexture));
}

HRESULT D3DRecordingDevice::SetTextureStageState(DWORD theStage, D3DTEXTURESTAGESTATETYPE theState,
                                                 DWORD theValue)
{
    HRESULT aResult;
    if (Record("SetTextureStageState",
               Number(theStage) + ", " + StageStateName(theState) + ", " + Number(theValue), &aResult))
        return aResult;
    return Finish(mInner->SetTextureStageState(theStage, theState, theValue));
}

HRESULT D3DRecordingDevice::GetTextureStageState(DWORD theStage, D3DTEXTURESTAGESTATETYPE theState,
                                                 DWORD* theValue)
{
    HRESULT aResult;
    if (Record("GetTextureStageState", Number(theStage) + ", " + StageStateName(theState), &aResult))
        return aResult;
    return Finish(mInner->GetTextureStageState(theStage, theState, theValue));
}

HRESULT D3DRecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE theType, DWORD theVertexFormat, LPVOID theVertices,
                                          DWORD theCount, DWORD theFlags)
{
    HRESULT aResult;
    // The failure result is held back until the type and vertices are stored, so a draw failed on
    // purpose still keeps its vertices.
    const bool isFailing = Record("DrawPrimitive",
                                  PrimitiveName(theType) + ", " + Hex(theVertexFormat) + ", " +
                                      Number(theCount) + ", " + Number(theFlags),
                                  &aResult);
    mCalls.back().mType = theType;
    // Vertices are copied only when the format is exactly D3DFVF_TLVERTEX, reading theCount of
    // them whatever the primitive type. Any other format leaves mVertices empty.
    if (theVertices != nullptr && theVertexFormat == D3DFVF_TLVERTEX)
    {
        const D3DTLVERTEX* aVertices = static_cast<const D3DTLVERTEX*>(theVertices);
        mCalls.back().mVertices.assign(aVertices, aVertices + theCount);
    }
    if (isFailing)
        return aResult;
    return Finish(mInner->DrawPrimitive(theType, theVertexFormat, theVertices, theCount, theFlags));
}
} // namespace platform
