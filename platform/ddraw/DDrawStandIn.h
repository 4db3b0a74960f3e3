// Controls of the DirectDraw stand-in: module registration, the main loop's present of
// frames drawn from other threads, and the levers tests pull (desktop format, pitch
// padding, video memory, injected failures, lost surfaces).
#pragma once

#include "platform/ddraw/DDPresenter.h"

#include <string>

namespace platform
{
// Registers "ddraw.dll" with "DirectDrawCreate" and, unless theWithCreateEx is false,
// "DirectDrawCreateEx". Without it the stand-in acts as a system before version 7: its
// objects answer no query for IDirectDraw7 or IDirectDrawSurface7.
void RegisterDDrawModule(bool theWithCreateEx = true);

// A Blt or Flip onto a primary surface from a thread other than the main one only marks the
// primary; the main loop calls this to present the marked ones. Main thread only; returns
// how many it presented.
int PresentPendingFrames();

// The desktop format (and so the windowed primary's and every off-screen surface's) in
// place of the presenter's. A full-screen mode of the same bit count takes it too; other
// modes are R5G6B5 or X8R8G8B8.
void ForceDesktopFormat(DesktopFormat theFormat);
void ClearForcedDesktopFormat();

// Extra bytes at the end of every row of surfaces made from now on (0 by default). They
// hold 0xA5 and no operation of the stand-in writes them.
void SetSurfacePitchPadding(uint32_t theBytes);

// What IDirectDraw7::GetAvailableVidMem reports (256 MB each by default).
void SetAvailableVideoMemory(uint32_t theTotal, uint32_t theFree);

// What IDirectDraw7::GetDeviceIdentifier reports: the adapter's description (its device
// identifier is made from it) and driver file. By default "Software Adapter" and the
// running program's own file.
void SetDeviceIdentity(const std::string& theDescription, const std::string& theDriver);

// The call after theSkip further calls of the named operation ("DirectDrawCreate",
// "DirectDrawCreateEx", "QueryInterface", "CreateClipper", "CreateSurface",
// "FlipToGDISurface", "GetAvailableVidMem", "GetDeviceIdentifier", "GetMonitorFrequency",
// "SetCooperativeLevel", "SetDisplayMode", "RestoreDisplayMode", "Blt", "Flip", "GetAttachedSurface",
// "GetColorKey", "GetSurfaceDesc", "Lock", "SetClipper", "SetColorKey", "Unlock", "GetHWnd", "SetHWnd",
// "CreatePalette", "GetEntries", "SetEntries", "SetPalette", "GetPalette", "GetDC", "ReleaseDC") on
// any object fails with theResult and does nothing else. False for a name that is no operation.
bool InjectDDrawFailure(const std::string& theOperation, HRESULT theResult, uint32_t theSkip = 0);
void ClearDDrawFailures();

// Every surface that exists now fails Lock, Blt (as source or destination) and Flip with
// DDERR_SURFACELOST from now on; surfaces made later are sound.
void LoseDDrawSurfaces();

// Back to the defaults: no forced format, no padding, default video memory, no injected
// failures, no pending presents, no presenter and no driver choice; the Direct3D stand-in's
// defaults too (ResetD3DStandIn).
void ResetDDrawStandIn();
} // namespace platform
