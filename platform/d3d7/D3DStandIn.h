// Controls of the Direct3D 7 stand-in: the capabilities the next devices report, the
// named device driver ("software", the default, or "recording", only when named) and the
// Direct3D object that a version-7 DirectDraw object hands out for IID_IDirect3D7.
#pragma once

#include "platform/d3d7/D3D7.h"

#include <string>

namespace platform
{
// Texture formats a device offers through EnumTextureFormats.
enum D3DTextureFormatBits : uint32_t
{
    D3D_TEXTURE_A8R8G8B8 = 1,
    D3D_TEXTURE_A4R4G4B4 = 2,
    D3D_TEXTURE_R5G6B5 = 4,
    D3D_TEXTURE_PALETTE8 = 8,
};

// What GetCaps and EnumTextureFormats of devices made from now on report. The device
// draws any texture it is given whatever it reports.
struct D3DCapabilities
{
    DWORD mMinTextureWidth = 1;
    DWORD mMinTextureHeight = 1;
    DWORD mMaxTextureWidth = 1024;
    DWORD mMaxTextureHeight = 1024;
    DWORD mMaxTextureAspectRatio = 0;
    DWORD mTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_ALPHAPALETTE;
    uint32_t mTextureFormats =
        D3D_TEXTURE_A8R8G8B8 | D3D_TEXTURE_A4R4G4B4 | D3D_TEXTURE_R5G6B5 | D3D_TEXTURE_PALETTE8;
};

void SetD3DCapabilities(const D3DCapabilities& theCapabilities);
D3DCapabilities GetD3DCapabilities();

// "software" or "recording"; false (and a debug line naming it) for any other name, which
// leaves the choice as it was.
bool SetD3DDriver(const std::string& theName);
std::string GetD3DDriver();

// The DDPIXELFORMAT of one of the D3D_TEXTURE_ formats.
DDPIXELFORMAT D3DTextureFormat(D3DTextureFormatBits theFormat);

// A new Direct3D object over theDraw (it keeps a reference), with one reference for the caller.
IDirect3D7* CreateDirect3D7(IDirectDraw7* theDraw);

// The call after theSkip further calls of the Direct3D objects' operation ("CreateDevice")
// fails with theResult and does nothing else. False for a name that is no operation.
bool InjectD3DFailure(const std::string& theOperation, HRESULT theResult, uint32_t theSkip = 0);

// Default capabilities, the software driver and no injected failure.
void ResetD3DStandIn();
} // namespace platform
