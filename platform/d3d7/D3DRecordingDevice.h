// The recording device of the Direct3D stand-in (driver "recording"): logs every call with
// its arguments, surfaces by identity ("surface#1", "surface#2" … in order of first
// appearance, "null"), forwards it to a software device, and can fail the next call of a
// named operation with a chosen result instead of forwarding it.
#pragma once

#include "platform/d3d7/D3D7.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace platform
{
class D3DRecordingDevice final : public IDirect3DDevice7
{
public:
    struct Call
    {
        std::string mText;                  // "SetRenderState(ALPHABLENDENABLE, 1)"
        std::vector<D3DTLVERTEX> mVertices; // what a DrawPrimitive sent
        D3DPRIMITIVETYPE mType = D3DPT_POINTLIST;
        HRESULT mResult = D3D_OK;
    };

    // Takes theInner's reference.
    explicit D3DRecordingDevice(IDirect3DDevice7* theInner);

    HRESULT QueryInterface(REFIID theIid, void** theObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetCaps(LPD3DDEVICEDESC7 theDesc) override;
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK theCallback, LPVOID theContext) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 theSurface, DWORD theFlags) override;
    HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* theSurface) override;
    HRESULT Clear(DWORD theCount, LPD3DRECT theRects, DWORD theFlags, D3DCOLOR theColor, D3DVALUE theZ,
                  DWORD theStencil) override;
    HRESULT SetViewport(LPD3DVIEWPORT7 theViewport) override;
    HRESULT GetViewport(LPD3DVIEWPORT7 theViewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE theState, DWORD theValue) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE theState, DWORD* theValue) override;
    HRESULT SetTexture(DWORD theStage, LPDIRECTDRAWSURFACE7 theTexture) override;
    HRESULT GetTexture(DWORD theStage, LPDIRECTDRAWSURFACE7* theTexture) override;
    HRESULT SetTextureStageState(DWORD theStage, D3DTEXTURESTAGESTATETYPE theState, DWORD theValue) override;
    HRESULT GetTextureStageState(DWORD theStage, D3DTEXTURESTAGESTATETYPE theState, DWORD* theValue) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE theType, DWORD theVertexFormat, LPVOID theVertices, DWORD theCount,
                          DWORD theFlags) override;

    const std::vector<Call>& Calls() const { return mCalls; }
    // The texts of the calls, in order.
    std::vector<std::string> Texts() const;
    void ClearCalls() { mCalls.clear(); }
    // The next call of theOperation ("SetRenderTarget", "DrawPrimitive" …) is logged and
    // returns theResult without reaching the software device. False for no such operation.
    bool FailNext(const std::string& theOperation, HRESULT theResult);
    // The name the log gives theSurface.
    std::string SurfaceName(const void* theSurface);
    IDirect3DDevice7* Inner() const { return mInner; }

private:
    ~D3DRecordingDevice() override;
    // Logs the call; true with the injected result when the call is to fail.
    bool Record(const std::string& theOperation, const std::string& theArguments, HRESULT* theResult);
    HRESULT Finish(HRESULT theResult);

    std::atomic<ULONG> mRefCount{1};
    IDirect3DDevice7* mInner;
    std::vector<Call> mCalls;
    std::map<std::string, HRESULT> mFailures;
    std::map<const void*, int> mSurfaceNames;
};

// The recording device made last, while it lives; null otherwise.
D3DRecordingDevice* GetLastRecordingDevice();
} // namespace platform
