// The DirectDraw stand-in: the display and surface interfaces in COM shape, the description
// records and the flags with their Windows values. Surfaces are plain memory; the primary
// surface is the client area of the cooperative window and reaches the screen through that
// window's presenter (DDPresenter.h). Tests steer the stand-in through DDrawStandIn.h.
//
// Limits: only what the display needs. Blt copies, converts between RGB formats, scales by
// the nearest sample and honours a source colour key; no raster operations, fills or
// effects. 8-bit surfaces blit only onto 8-bit surfaces. The record sizes are our own.
#pragma once

#include "platform/ddraw/DDrawErrors.h"
#include "platform/win32/Com.h"

typedef struct OvraDC* HDC;

// Surface description flags
#define DDSD_CAPS 0x00000001
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
#define DDSD_PITCH 0x00000008
#define DDSD_BACKBUFFERCOUNT 0x00000020
#define DDSD_LPSURFACE 0x00000800
#define DDSD_PIXELFORMAT 0x00001000
#define DDSD_CKSRCBLT 0x00010000

// Surface capabilities
#define DDSCAPS_BACKBUFFER 0x00000004
#define DDSCAPS_COMPLEX 0x00000008
#define DDSCAPS_FLIP 0x00000010
#define DDSCAPS_FRONTBUFFER 0x00000020
#define DDSCAPS_OFFSCREENPLAIN 0x00000040
#define DDSCAPS_PALETTE 0x00000100
#define DDSCAPS_PRIMARYSURFACE 0x00000200
#define DDSCAPS_SYSTEMMEMORY 0x00000800
#define DDSCAPS_TEXTURE 0x00001000
#define DDSCAPS_3DDEVICE 0x00002000
#define DDSCAPS_VIDEOMEMORY 0x00004000
#define DDSCAPS_VISIBLE 0x00008000

// Second capability word: textures the driver keeps (memory surfaces here either way)
#define DDSCAPS2_TEXTUREMANAGE 0x00000010
#define DDSCAPS2_D3DTEXTUREMANAGE 0x00020000

// Palette capabilities
#define DDPCAPS_8BIT 0x00000004
#define DDPCAPS_ALLOW256 0x00000040
#define DDPCAPS_ALPHA 0x00000400

// Pixel format flags
#define DDPF_ALPHAPIXELS 0x00000001
#define DDPF_PALETTEINDEXED8 0x00000020
#define DDPF_RGB 0x00000040

// Lock flags
#define DDLOCK_WAIT 0x00000001
#define DDLOCK_READONLY 0x00000010
#define DDLOCK_WRITEONLY 0x00000020

// Blt flags and effects
#define DDBLT_DDFX 0x00000800
#define DDBLT_KEYSRC 0x00008000
#define DDBLT_WAIT 0x01000000
#define DDBLTFX_ARITHSTRETCHY 0x00000001

#define DDFLIP_WAIT 0x00000001

// Colour keys
#define DDCKEY_COLORSPACE 0x00000001
#define DDCKEY_SRCBLT 0x00000008

// Cooperative levels
#define DDSCL_FULLSCREEN 0x00000001
#define DDSCL_NORMAL 0x00000008
#define DDSCL_EXCLUSIVE 0x00000010

inline constexpr IID IID_IDirectDraw = {
    0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr IID IID_IDirectDrawSurface = {
    0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr IID IID_IDirectDrawClipper = {
    0x6C14DB85, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr IID IID_IDirectDraw7 = {
    0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr IID IID_IDirectDrawPalette = {
    0x6C14DB84, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr IID IID_IDirectDrawSurface7 = {
    0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

struct DDCOLORKEY
{
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};
typedef DDCOLORKEY* LPDDCOLORKEY;

struct DDSCAPS
{
    DWORD dwCaps;
};
typedef DDSCAPS* LPDDSCAPS;

struct DDSCAPS2
{
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};
typedef DDSCAPS2* LPDDSCAPS2;

struct DDPIXELFORMAT
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};
typedef DDPIXELFORMAT* LPDDPIXELFORMAT;

// The first-version description; dwSize must be sizeof(DDSURFACEDESC).
struct DDSURFACEDESC
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};
typedef DDSURFACEDESC* LPDDSURFACEDESC;

// The version-7 description; dwSize must be sizeof(DDSURFACEDESC2).
struct DDSURFACEDESC2
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};
typedef DDSURFACEDESC2* LPDDSURFACEDESC2;

static_assert(sizeof(DDSURFACEDESC) != sizeof(DDSURFACEDESC2), "the size field tells the descriptions apart");

// Blt effects; dwSize must be sizeof(DDBLTFX). DDBLTFX_ARITHSTRETCHY is the one effect, and
// it scales by the nearest sample like every other stretch here.
struct DDBLTFX
{
    DWORD dwSize;
    DWORD dwDDFX;
};
typedef DDBLTFX* LPDDBLTFX;

class IDirectDrawClipper : public IUnknown
{
public:
    virtual HRESULT GetHWnd(HWND* theWindow) = 0;
    virtual HRESULT SetHWnd(DWORD theFlags, HWND theWindow) = 0;
};
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

struct PALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags; // with DDPCAPS_ALPHA: the entry's alpha
};
typedef PALETTEENTRY* LPPALETTEENTRY;

// 256 entries of 8 bits (DDPCAPS_8BIT, which needs DDPCAPS_ALLOW256 here).
class IDirectDrawPalette : public IUnknown
{
public:
    virtual HRESULT GetCaps(DWORD* theCaps) = 0;
    virtual HRESULT GetEntries(DWORD theFlags, DWORD theBase, DWORD theCount, LPPALETTEENTRY theEntries) = 0;
    virtual HRESULT SetEntries(DWORD theFlags, DWORD theBase, DWORD theCount, LPPALETTEENTRY theEntries) = 0;
};
typedef IDirectDrawPalette* LPDIRECTDRAWPALETTE;

class IDirectDrawSurface : public IUnknown
{
public:
    virtual HRESULT Blt(RECT* theDestRect, IDirectDrawSurface* theSource, RECT* theSrcRect, DWORD theFlags,
                        LPDDBLTFX theEffects) = 0;
    virtual HRESULT Flip(IDirectDrawSurface* theOverride, DWORD theFlags) = 0;
    virtual HRESULT GetAttachedSurface(LPDDSCAPS theCaps, IDirectDrawSurface** theSurface) = 0;
    virtual HRESULT GetColorKey(DWORD theFlags, LPDDCOLORKEY theKey) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC theDesc) = 0;
    virtual HRESULT Lock(RECT* theRect, LPDDSURFACEDESC theDesc, DWORD theFlags, HANDLE theEvent) = 0;
    virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER theClipper) = 0;
    virtual HRESULT SetColorKey(DWORD theFlags, LPDDCOLORKEY theKey) = 0;
    virtual HRESULT Unlock(LPVOID theSurfaceData) = 0;
    // A device context over the surface's memory; the surface stays locked until ReleaseDC.
    virtual HRESULT GetDC(HDC* theDC) = 0;
    virtual HRESULT ReleaseDC(HDC theDC) = 0;
};
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

class IDirectDrawSurface7 : public IUnknown
{
public:
    virtual HRESULT Blt(RECT* theDestRect, IDirectDrawSurface7* theSource, RECT* theSrcRect, DWORD theFlags,
                        LPDDBLTFX theEffects) = 0;
    virtual HRESULT Flip(IDirectDrawSurface7* theOverride, DWORD theFlags) = 0;
    virtual HRESULT GetAttachedSurface(LPDDSCAPS2 theCaps, IDirectDrawSurface7** theSurface) = 0;
    virtual HRESULT GetColorKey(DWORD theFlags, LPDDCOLORKEY theKey) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 theDesc) = 0;
    virtual HRESULT Lock(RECT* theRect, LPDDSURFACEDESC2 theDesc, DWORD theFlags, HANDLE theEvent) = 0;
    virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER theClipper) = 0;
    virtual HRESULT SetColorKey(DWORD theFlags, LPDDCOLORKEY theKey) = 0;
    virtual HRESULT Unlock(RECT* theRect) = 0;
    // Only palettised surfaces take a palette; null detaches it.
    virtual HRESULT SetPalette(LPDIRECTDRAWPALETTE thePalette) = 0;
    virtual HRESULT GetPalette(LPDIRECTDRAWPALETTE* thePalette) = 0;
    virtual HRESULT GetDC(HDC* theDC) = 0;
    virtual HRESULT ReleaseDC(HDC theDC) = 0;
};
typedef IDirectDrawSurface7* LPDIRECTDRAWSURFACE7;

class IDirectDraw : public IUnknown
{
public:
    virtual HRESULT CreateClipper(DWORD theFlags, LPDIRECTDRAWCLIPPER* theClipper, IUnknown* theOuter) = 0;
    virtual HRESULT CreateSurface(LPDDSURFACEDESC theDesc, LPDIRECTDRAWSURFACE* theSurface,
                                  IUnknown* theOuter) = 0;
    virtual HRESULT FlipToGDISurface() = 0;
    virtual HRESULT GetMonitorFrequency(DWORD* theFrequency) = 0;
    virtual HRESULT SetCooperativeLevel(HWND theWindow, DWORD theFlags) = 0;
    virtual HRESULT SetDisplayMode(DWORD theWidth, DWORD theHeight, DWORD theBitCount) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
};
typedef IDirectDraw* LPDIRECTDRAW;

// What GetDeviceIdentifier reports of the adapter.
struct DDDEVICEIDENTIFIER2
{
    char szDriver[512];
    char szDescription[512];
    LARGE_INTEGER liDriverVersion;
    DWORD dwVendorId;
    DWORD dwDeviceId;
    DWORD dwSubSysId;
    DWORD dwRevision;
    GUID guidDeviceIdentifier;
    DWORD dwWHQLLevel;
};
typedef DDDEVICEIDENTIFIER2* LPDDDEVICEIDENTIFIER2;

class IDirectDraw7 : public IUnknown
{
public:
    virtual HRESULT CreateClipper(DWORD theFlags, LPDIRECTDRAWCLIPPER* theClipper, IUnknown* theOuter) = 0;
    virtual HRESULT CreateSurface(LPDDSURFACEDESC2 theDesc, LPDIRECTDRAWSURFACE7* theSurface,
                                  IUnknown* theOuter) = 0;
    virtual HRESULT CreatePalette(DWORD theFlags, LPPALETTEENTRY theEntries, LPDIRECTDRAWPALETTE* thePalette,
                                  IUnknown* theOuter) = 0;
    virtual HRESULT FlipToGDISurface() = 0;
    virtual HRESULT GetAvailableVidMem(LPDDSCAPS2 theCaps, DWORD* theTotal, DWORD* theFree) = 0;
    // The stand-in's adapter (SetDeviceIdentity); flags are ignored.
    virtual HRESULT GetDeviceIdentifier(LPDDDEVICEIDENTIFIER2 theIdentifier, DWORD theFlags) = 0;
    virtual HRESULT GetMonitorFrequency(DWORD* theFrequency) = 0;
    virtual HRESULT SetCooperativeLevel(HWND theWindow, DWORD theFlags) = 0;
    virtual HRESULT SetDisplayMode(DWORD theWidth, DWORD theHeight, DWORD theBitCount, DWORD theRefreshRate,
                                   DWORD theFlags) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
};
typedef IDirectDraw7* LPDIRECTDRAW7;

// The entries "DirectDrawCreate" and "DirectDrawCreateEx" of the module "ddraw.dll". Only the
// default device (null guid) exists; aggregation is refused; DirectDrawCreateEx makes only
// IID_IDirectDraw7.
typedef HRESULT (*LPDIRECTDRAWCREATE)(GUID* theDevice, LPDIRECTDRAW* theDirectDraw, IUnknown* theOuter);
typedef HRESULT (*LPDIRECTDRAWCREATEEX)(GUID* theDevice, LPVOID* theDirectDraw, REFIID theIid,
                                        IUnknown* theOuter);
HRESULT DirectDrawCreate(GUID* theDevice, LPDIRECTDRAW* theDirectDraw, IUnknown* theOuter);
HRESULT DirectDrawCreateEx(GUID* theDevice, LPVOID* theDirectDraw, REFIID theIid, IUnknown* theOuter);
