// The Direct3D 7 stand-in: IDirect3D7 (asked of a version-7 DirectDraw object) and
// IDirect3DDevice7 in COM shape, the records and the constants the renderer uses, with
// their Windows values. The device is our own software rasterizer (D3DSoftwareDevice.h,
// where its rules are written down); a recording device for tests wraps it
// (D3DRecordingDevice.h). Tests steer both through D3DStandIn.h.
//
// Limits: pre-transformed vertices (D3DFVF_TLVERTEX) only; one texture stage; no depth,
// stencil, fog, lighting or mipmaps. A call the device cannot honour fails; it never
// reports success for work it did not do.
#pragma once

#include "platform/d3d7/D3DErrors.h"
#include "platform/ddraw/DDraw.h"

// Identifiers with their Windows values; the RGB device type is declared, though CreateDevice
// below takes only the HAL one.
inline constexpr IID IID_IDirect3D7 = {
    0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
inline constexpr IID IID_IDirect3DHALDevice = {
    0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};
inline constexpr IID IID_IDirect3DRGBDevice = {
    0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

typedef float D3DVALUE;
typedef DWORD D3DCOLOR;

// Sets how DrawPrimitive groups its theCount vertices: with 6, a triangle list gives 2 triangles,
// a strip or fan 4, a line list 3 lines and a line strip 5.
enum D3DPRIMITIVETYPE
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// Vertex format flags
#define D3DFVF_XYZRHW 0x004
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_SPECULAR 0x080
#define D3DFVF_TEX1 0x100
// ORs to 0x1C4: a position with rhw, diffuse and specular colours and one texture coordinate pair,
// the fields of D3DTLVERTEX in that order.
#define D3DFVF_TLVERTEX (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1)

#define D3DDP_WAIT 0x00000001

// Only the states the renderer sets, with their sparse Windows numbers.
enum D3DRENDERSTATETYPE
{
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_FILLMODE = 8,
    D3DRENDERSTATE_SHADEMODE = 9,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_ALPHATESTENABLE = 15,
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_LIGHTING = 137,
};

// Factors for out = source × SRCBLEND + destination × DESTBLEND. With SRCALPHA, INVSRCALPHA and a
// source alpha of 0.25, a pixel becomes 0.25 of the source plus 0.75 of what was there.
enum D3DBLEND
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

// Which screen-space winding of a triangle's vertices is dropped; NONE draws both.
enum D3DCULL
{
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

enum D3DZBUFFERTYPE
{
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
};

enum D3DFILLMODE
{
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
};

enum D3DSHADEMODE
{
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
};

enum D3DTEXTURESTAGESTATETYPE
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_ADDRESS = 12,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
};

// MODULATE multiplies its two arguments, such as texture colour by diffuse colour.
enum D3DTEXTUREOP
{
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
};

// Argument sources for the COLORARG and ALPHAARG states; DIFFUSE is 0, so an argument set to zero
// reads the vertex colour.
#define D3DTA_DIFFUSE 0x00000000
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002

// How texture coordinates outside 0 to 1 are mapped: repeated, mirrored, or held at the edge
// texel.
enum D3DTEXTUREADDRESS
{
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
};

enum D3DTEXTUREMAGFILTER
{
    D3DTFG_POINT = 1,
    D3DTFG_LINEAR = 2,
};

enum D3DTEXTUREMINFILTER
{
    D3DTFN_POINT = 1,
    D3DTFN_LINEAR = 2,
};

enum D3DTEXTUREMIPFILTER
{
    D3DTFP_NONE = 1,
    D3DTFP_POINT = 2,
    D3DTFP_LINEAR = 3,
};

#define D3DCLEAR_TARGET 0x00000001
#define D3DCLEAR_ZBUFFER 0x00000002
#define D3DCLEAR_STENCIL 0x00000004

// An enumeration callback returns OK to be given the next format, or CANCEL to stop.
#define D3DENUMRET_CANCEL 0
#define D3DENUMRET_OK 1

// Texture capabilities
#define D3DPTEXTURECAPS_PERSPECTIVE 0x00000001
#define D3DPTEXTURECAPS_POW2 0x00000002
#define D3DPTEXTURECAPS_ALPHA 0x00000004
#define D3DPTEXTURECAPS_SQUAREONLY 0x00000020
#define D3DPTEXTURECAPS_ALPHAPALETTE 0x00000080

// Texture filter capabilities
#define D3DPTFILTERCAPS_NEAREST 0x00000001
// Bits of dwTextureFilterCaps; the MINF and MAGF pairs report point and linear filtering for
// minification and magnification separately.
#define D3DPTFILTERCAPS_LINEAR 0x00000002
#define D3DPTFILTERCAPS_MINFPOINT 0x00000100
#define D3DPTFILTERCAPS_MINFLINEAR 0x00000200
#define D3DPTFILTERCAPS_MAGFPOINT 0x01000000
#define D3DPTFILTERCAPS_MAGFLINEAR 0x02000000

// Blend capabilities
#define D3DPBLENDCAPS_ZERO 0x00000001
#define D3DPBLENDCAPS_ONE 0x00000002
#define D3DPBLENDCAPS_SRCALPHA 0x00000010
#define D3DPBLENDCAPS_INVSRCALPHA 0x00000020

// Texture address capabilities
#define D3DPTADDRESSCAPS_CLAMP 0x00000004

// Device capabilities
#define D3DDEVCAPS_TLVERTEXSYSTEMMEMORY 0x00000040
#define D3DDEVCAPS_DRAWPRIMTLVERTEX 0x00000400
#define D3DDEVCAPS_HWRASTERIZATION 0x00080000

// One pre-transformed vertex. sx and sy are screen pixels and sz the depth; rhw is the reciprocal
// of the homogeneous w, used for perspective-correct texturing.
struct D3DTLVERTEX
{
    D3DVALUE sx;
    D3DVALUE sy;
    D3DVALUE sz;
    D3DVALUE rhw;
    D3DCOLOR color;
    D3DCOLOR specular;
    D3DVALUE tu;
    D3DVALUE tv;
};
typedef D3DTLVERTEX* LPD3DTLVERTEX;
// Eight 4-byte fields with no padding make 32 bytes, the size one D3DFVF_TLVERTEX vertex takes in
// the array given to DrawPrimitive.
static_assert(sizeof(D3DTLVERTEX) == 32, "the vertex layout of D3DFVF_TLVERTEX");

// A rectangle of the render target in pixels, with dwX and dwY at its top-left, and the depth
// range it maps to.
struct D3DVIEWPORT7
{
    DWORD dwX;
    DWORD dwY;
    DWORD dwWidth;
    DWORD dwHeight;
    D3DVALUE dvMinZ;
    D3DVALUE dvMaxZ;
};
typedef D3DVIEWPORT7* LPD3DVIEWPORT7;

// A rectangle given by two corners, x1, y1 and x2, y2; Clear takes theCount of them in theRects.
struct D3DRECT
{
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};
typedef D3DRECT* LPD3DRECT;

// The capabilities of one primitive kind; only the fields the renderer reads.
struct D3DPRIMCAPS
{
    DWORD dwSize;
    DWORD dwMiscCaps;
    DWORD dwRasterCaps;
    DWORD dwZCmpCaps;
    DWORD dwSrcBlendCaps;
    DWORD dwDestBlendCaps;
    DWORD dwAlphaCmpCaps;
    DWORD dwShadeCaps;
    DWORD dwTextureCaps;
    DWORD dwTextureFilterCaps;
    DWORD dwTextureBlendCaps;
    DWORD dwTextureAddressCaps;
};

// Our own description of a device: the fields the renderer and the 3-D test read.
struct D3DDEVICEDESC7
{
    DWORD dwDevCaps;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    DWORD dwDeviceRenderBitDepth;
    DWORD dwMinTextureWidth;
    DWORD dwMinTextureHeight;
    DWORD dwMaxTextureWidth;
    DWORD dwMaxTextureHeight;
    // The aspect ratio bounds a texture's longer side over its shorter one;
    // wMaxSimultaneousTextures counts the textures one pass can sample.
    DWORD dwMaxTextureAspectRatio;
    WORD wMaxTextureBlendStages;
    WORD wMaxSimultaneousTextures;
    GUID deviceGUID;
};
typedef D3DDEVICEDESC7* LPD3DDEVICEDESC7;

typedef HRESULT (*LPD3DENUMPIXELFORMATSCALLBACK)(LPDDPIXELFORMAT theFormat, LPVOID theContext);

class IDirect3DDevice7 : public IUnknown
{
public:
    // In Direct3D, DrawPrimitive calls fall between BeginScene and EndScene, and the Get methods
    // write through their pointer argument.
    virtual HRESULT GetCaps(LPD3DDEVICEDESC7 theDesc) = 0;
    virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK theCallback, LPVOID theContext) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 theSurface, DWORD theFlags) = 0;
    virtual HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* theSurface) = 0;
    virtual HRESULT Clear(DWORD theCount, LPD3DRECT theRects, DWORD theFlags, D3DCOLOR theColor,
                          D3DVALUE theZ, DWORD theStencil) = 0;
    virtual HRESULT SetViewport(LPD3DVIEWPORT7 theViewport) = 0;
    virtual HRESULT GetViewport(LPD3DVIEWPORT7 theViewport) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE theState, DWORD theValue) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE theState, DWORD* theValue) = 0;
    virtual HRESULT SetTexture(DWORD theStage, LPDIRECTDRAWSURFACE7 theTexture) = 0;
    virtual HRESULT GetTexture(DWORD theStage, LPDIRECTDRAWSURFACE7* theTexture) = 0;
    virtual HRESULT SetTextureStageState(DWORD theStage, D3DTEXTURESTAGESTATETYPE theState,
                                         DWORD theValue) = 0;
    virtual HRESULT GetTextureStageState(DWORD theStage, D3DTEXTURESTAGESTATETYPE theState,
                                         DWORD* theValue) = 0;
    // theVertexFormat names the layout of theVertices, and theCount counts vertices, not
    // primitives.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE theType, DWORD theVertexFormat, LPVOID theVertices,
                                  DWORD theCount, DWORD theFlags) = 0;
};
typedef IDirect3DDevice7* LPDIRECT3DDEVICE7;

// CreateDevice writes the new device, bound to theSurface as its render target, through theDevice.
class IDirect3D7 : public IUnknown
{
public:
    // Only IID_IDirect3DHALDevice, onto a surface made with DDSCAPS_3DDEVICE.
    virtual HRESULT CreateDevice(REFIID theDeviceType, LPDIRECTDRAWSURFACE7 theSurface,
                                 LPDIRECT3DDEVICE7* theDevice) = 0;
};
typedef IDirect3D7* LPDIRECT3D7;
