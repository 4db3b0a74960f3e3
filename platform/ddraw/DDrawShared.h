// State of the DirectDraw stand-in shared by its objects. One re-entrant lock guards all of
// it and every call of the objects, so a second thread's Blt never meets a half-made change.
#pragma once

#include "platform/ddraw/DDPresenter.h"

#include <mutex>
#include <string>

namespace platform
{
class MemorySurface;

std::recursive_mutex& DDrawMutex();

// True when a failure was injected for the operation's call; it is consumed and its result
// given.
bool TakeDDrawFailure(const char* theOperation, HRESULT* theResult);

// False after RegisterDDrawModule(false).
bool HasDirectDraw7();
bool GetForcedDesktopFormat(DesktopFormat* theFormat);
uint32_t GetSurfacePitchPadding();
void GetAvailableVideoMemory(uint32_t* theTotal, uint32_t* theFree);
void GetDeviceIdentity(std::string* theDescription, std::string* theDriver);

// The live surfaces, for LoseDDrawSurfaces and the pending presents.
void AddLiveSurface(MemorySurface* theSurface);
void RemoveLiveSurface(MemorySurface* theSurface);
void MarkPresentPending(MemorySurface* theSurface);

// The window's presenter, else the most recently opened one; null when there is none.
DDPresenter* DisplayPresenter(HWND theWindow);
} // namespace platform
