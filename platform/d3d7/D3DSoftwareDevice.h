// The software Direct3D 7 device: draws at once into the memory of its render target.
//
// Rules (bit-exact: one result per input on every machine, set by these rules alone):
// - Pixel centres lie at integer coordinates. Positions snap to 1/16 pixel,
//   floor(x * 16 + 0.5). Coverage comes from 64-bit integer edge functions with the
//   top-left rule: a pixel centre on an edge belongs to the triangle only on its top or
//   left edge, so a shared edge covers each pixel once.
// - Colour, u and v interpolate from the exact integer barycentric weights (rhw is taken
//   as 1): colour channels rounded to nearest, u and v as 16.16 texel coordinates
//   (u * width * 65536 rounded at set-up) and floored. No floating point after set-up.
// - Point sampling reads texel floor(u * width); bilinear samples at u * width - 0.5 with
//   8-bit weights, rounded once. Addressing clamps (D3DTADDRESS_CLAMP) or wraps
//   (D3DTADDRESS_WRAP). Without a texture every texel reads opaque white.
// - Stage 0 as published: colour MODULATE (or SELECTARG1, SELECTARG2), alpha SELECTARG1
//   unless set otherwise; MODULATE is (t * c + 127) / 255.
// - Blends: SRCALPHA/INVSRCALPHA (s * a + d * (255 - a) + 127) / 255; SRCALPHA/ONE
//   min(255, d + (s * a + 127) / 255); ONE/ONE min(255, s + d); ONE/ZERO or blending off
//   writes s. Any other pair fails the draw with D3DERR_CONFLICTINGRENDERSTATE.
// - Target channels narrower than 8 bits expand by bit replication and results truncate
//   to the field; bits outside the format's masks stay as they were. Texels expand the
//   same way (A4R4G4B4 x 17, R5G6B5 with alpha 255); palettised texels read the attached
//   palette, alpha from its flags byte.
// - A line strip lights, along each segment's major axis (x on a tie), the pixels whose
//   centres lie in [start, end) in the direction of travel, the minor coordinate rounded
//   (half up); colour, u and v interpolate along the major axis.
// - Nothing is written outside the viewport and the target. A primitive with a
//   non-finite position or texture coordinate, a position beyond 8192 pixels from the
//   origin or a texture coordinate beyond 32768 texels is skipped.
// - Culling as published (D3DCULL_CCW by default; clockwise is clockwise on the screen).
//
// The span loops keep a plain per-pixel evaluator of the same rules beside them
// (SetUseReference); tests hold the two equal. Where the formats allow, the spans go through
// vector kernels of the same rules (D3DSpans.h), the device's own: the framework's triangle
// fillers follow other rules and lie in a layer above this one.
//
// What it lacks fails: depth and stencil, dithering, flat shading, alpha test, specular,
// mirror addressing, stages other than 0, other arguments than texture and diffuse,
// primitive types other than triangle lists, strips, fans and line strips, vertex formats
// other than D3DFVF_TLVERTEX, and drawing outside BeginScene/EndScene.
#pragma once

#include "platform/d3d7/D3DStandIn.h"

#include <atomic>
#include <map>

namespace platform
{
class MemorySurface;

class D3DSoftwareDevice final : public IDirect3DDevice7
{
public:
    // A device on theTarget (a surface made with DDSCAPS_3DDEVICE of 16, 24 or 32 bits);
    // it keeps a reference to theDirect3D and to theTarget.
    static HRESULT Create(IUnknown* theDirect3D, IDirectDrawSurface7* theTarget,
                          const D3DCapabilities& theCapabilities, D3DSoftwareDevice** theDevice);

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

    // Triangles through the per-pixel evaluator instead of the span loops.
    void SetUseReference(bool useReference) { mUseReference = useReference; }

private:
    D3DSoftwareDevice(IUnknown* theDirect3D, MemorySurface* theTarget,
                      const D3DCapabilities& theCapabilities);
    ~D3DSoftwareDevice() override;

    std::atomic<ULONG> mRefCount{1};
    IUnknown* mDirect3D;
    MemorySurface* mTarget;
    MemorySurface* mTexture = nullptr;
    const D3DCapabilities mCapabilities;
    D3DVIEWPORT7 mViewport;
    bool mInScene = false;
    bool mUseReference = false;
    std::map<DWORD, DWORD> mRenderStates;
    std::map<DWORD, DWORD> mStageStates;
};

// Checks a would-be render target: DDSCAPS_3DDEVICE and an RGB format of 16, 24 or 32 bits.
HRESULT CheckRenderTarget(IDirectDrawSurface7* theSurface, MemorySurface** theTarget);
} // namespace platform
