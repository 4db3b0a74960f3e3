#include "platform/ddraw/DDrawStandIn.h"

#include "platform/d3d7/D3DStandIn.h"

#include "platform/ddraw/DDrawDevice.h"
#include "platform/ddraw/DDrawShared.h"
#include "platform/ddraw/MemorySurface.h"
#include "platform/win32/Modules.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace platform
{
namespace
{
// The only names InjectDDrawFailure accepts. A name outside this list is refused, so a misspelt
// operation cannot plant a failure that no call would ever take.
const char* const OPERATIONS[] = {
    "DirectDrawCreate",
    "GetDC",
    "ReleaseDC",
    "DirectDrawCreateEx",
    "QueryInterface",
    "CreateClipper",
    "CreateSurface",
    "FlipToGDISurface",
    "GetAvailableVidMem",
    "GetDeviceIdentifier",
    "GetMonitorFrequency",
    "SetCooperativeLevel",
    "SetDisplayMode",
    "RestoreDisplayMode",
    "Blt",
    "Flip",
    "GetAttachedSurface",
    "GetColorKey",
    "GetSurfaceDesc",
    "Lock",
    "SetClipper",
    "SetColorKey",
    "Unlock",
    "GetHWnd",
    "SetHWnd",
    "CreatePalette",
    "GetEntries",
    "SetEntries",
    "SetPalette",
    "GetPalette",
};

// 256 shifted left by 20 is 268435456 bytes. It is both the total and the free figure until
// SetAvailableVideoMemory changes them, and ResetDDrawStandIn restores it.
constexpr uint32_t DEFAULT_VIDEO_MEMORY = 256u << 20;

// One planted failure: the operation's next mSkip calls pass through, and the call after them
// returns mResult.
struct InjectedFailure
{
    HRESULT mResult;
    uint32_t mSkip;
};

// Keyed by operation name, so each operation holds at most one planted failure, and injecting
// again replaces it.
std::map<std::string, InjectedFailure> gFailures;
bool gHasDirectDraw7 = true;
bool gHasForcedFormat = false;
DesktopFormat gForcedFormat = DesktopFormat::X8R8G8B8;
const char* const DEFAULT_DEVICE_DESCRIPTION = "Software Adapter";
std::string gDeviceDescription = DEFAULT_DEVICE_DESCRIPTION;
std::string gDeviceDriver; // empty: the running program's file

// Resolves the /proc/self/exe link to the running program's path. If the link cannot be read, the
// error code is set and an empty string is returned instead of throwing.
std::string OwnProgramFile()
{
    std::error_code anError;
    const std::filesystem::path aPath = std::filesystem::read_symlink("/proc/self/exe", anError);
    return anError ? std::string() : aPath.string();
}
uint32_t gPitchPadding = 0;
uint32_t gVideoMemoryTotal = DEFAULT_VIDEO_MEMORY;
uint32_t gVideoMemoryFree = DEFAULT_VIDEO_MEMORY;

// Function-local statics are built on first use, so these sets exist before any surface registers
// itself.
std::set<MemorySurface*>& LiveSurfaces()
{
    static std::set<MemorySurface*> sSurfaces;
    return sSurfaces;
}

// Surfaces waiting for PresentPendingFrames. RemoveLiveSurface erases from here too, so a
// destroyed surface is never presented.
std::set<MemorySurface*>& PendingSurfaces()
{
    static std::set<MemorySurface*> sSurfaces;
    return sSurfaces;
}
} // namespace

std::recursive_mutex& DDrawMutex()
{
    static std::recursive_mutex sMutex;
    return sMutex;
}

// For example, with mSkip 2 the first two calls only decrement the count and return false. The
// third call writes mResult and erases the entry, and the fourth call runs normally again. An
// operation with no entry never touches theResult.
bool TakeDDrawFailure(const char* theOperation, HRESULT* theResult)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    auto anItr = gFailures.find(theOperation);
    if (anItr == gFailures.end())
        return false;
    if (anItr->second.mSkip > 0)
    {
        --anItr->second.mSkip;
        return false;
    }
    *theResult = anItr->second.mResult;
    gFailures.erase(anItr);
    return true;
}

bool HasDirectDraw7()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    return gHasDirectDraw7;
}

// theFormat is written only when a format is forced; otherwise it is left as the caller set it.
bool GetForcedDesktopFormat(DesktopFormat* theFormat)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (gHasForcedFormat)
        *theFormat = gForcedFormat;
    return gHasForcedFormat;
}

uint32_t GetSurfacePitchPadding()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    return gPitchPadding;
}

void GetAvailableVideoMemory(uint32_t* theTotal, uint32_t* theFree)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    *theTotal = gVideoMemoryTotal;
    *theFree = gVideoMemoryFree;
}

void AddLiveSurface(MemorySurface* theSurface)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    LiveSurfaces().insert(theSurface);
}

void RemoveLiveSurface(MemorySurface* theSurface)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    LiveSurfaces().erase(theSurface);
    PendingSurfaces().erase(theSurface);
}

void MarkPresentPending(MemorySurface* theSurface)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    PendingSurfaces().insert(theSurface);
}

// The flag is set before the module is registered, and devices made afterwards by DirectDrawCreate
// take it. Without CreateEx the module table has no DirectDrawCreateEx entry at all.
void RegisterDDrawModule(bool theWithCreateEx)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gHasDirectDraw7 = theWithCreateEx;
    ModuleEntries anEntries = {{"DirectDrawCreate", reinterpret_cast<FARPROC>(&DirectDrawCreate)}};
    if (theWithCreateEx)
        anEntries["DirectDrawCreateEx"] = reinterpret_cast<FARPROC>(&DirectDrawCreateEx);
    RegisterModule("ddraw.dll", anEntries);
}

// Swapping empties the shared set before any Present runs. A surface marked again during a Present
// therefore lands in the fresh set for the next round, and the loop walks only the local copy. The
// count is the number of Present calls that returned true.
int PresentPendingFrames()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    std::set<MemorySurface*> aPending;
    aPending.swap(PendingSurfaces());
    int aCount = 0;
    for (MemorySurface* aSurface : aPending)
        aCount += aSurface->Present() ? 1 : 0;
    return aCount;
}

void ForceDesktopFormat(DesktopFormat theFormat)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gHasForcedFormat = true;
    gForcedFormat = theFormat;
}

void ClearForcedDesktopFormat()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gHasForcedFormat = false;
}

void SetSurfacePitchPadding(uint32_t theBytes)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gPitchPadding = theBytes;
}

void SetAvailableVideoMemory(uint32_t theTotal, uint32_t theFree)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gVideoMemoryTotal = theTotal;
    gVideoMemoryFree = theFree;
}

// OPERATIONS is constant, so the name is checked before the lock is taken. theSkip counts the
// calls let through before the failure fires.
bool InjectDDrawFailure(const std::string& theOperation, HRESULT theResult, uint32_t theSkip)
{
    if (std::find(std::begin(OPERATIONS), std::end(OPERATIONS), theOperation) == std::end(OPERATIONS))
        return false;
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gFailures[theOperation] = {theResult, theSkip};
    return true;
}

void ClearDDrawFailures()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gFailures.clear();
}

// Surfaces are only marked lost; they stay in the live set.
void LoseDDrawSurfaces()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    for (MemorySurface* aSurface : LiveSurfaces())
        aSurface->MarkLost();
}

void SetDeviceIdentity(const std::string& theDescription, const std::string& theDriver)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gDeviceDescription = theDescription;
    gDeviceDriver = theDriver;
}

// An empty driver name is resolved to the program's own file at each call, not at
// SetDeviceIdentity.
void GetDeviceIdentity(std::string* theDescription, std::string* theDriver)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    *theDescription = gDeviceDescription;
    *theDriver = gDeviceDriver.empty() ? OwnProgramFile() : gDeviceDriver;
}

// Only the pending set is cleared; live surfaces stay registered. gHasDirectDraw7 and the
// registered module table are left as they are.
void ResetDDrawStandIn()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gFailures.clear();
    gDeviceDescription = DEFAULT_DEVICE_DESCRIPTION;
    gDeviceDriver.clear();
    gHasForcedFormat = false;
    gPitchPadding = 0;
    gVideoMemoryTotal = DEFAULT_VIDEO_MEMORY;
    gVideoMemoryFree = DEFAULT_VIDEO_MEMORY;
    PendingSurfaces().clear();
    CloseAllPresenters();
    ClearPresenterDriver();
    ResetD3DStandIn();
}
} // namespace platform

// The injected failure is checked first, so it fires even for calls with bad arguments. The output
// is nulled before the remaining checks, so every later failure leaves it null. The new device
// starts with a reference count of 1, which belongs to the caller. It offers version 7 only if the
// module was registered with CreateEx.
HRESULT DirectDrawCreate(GUID* theDevice, LPDIRECTDRAW* theDirectDraw, IUnknown* theOuter)
{
    std::lock_guard<std::recursive_mutex> aLock(platform::DDrawMutex());
    HRESULT aResult;
    if (platform::TakeDDrawFailure("DirectDrawCreate", &aResult))
        return aResult;
    if (theDirectDraw == nullptr)
        return DDERR_INVALIDPARAMS;
    *theDirectDraw = nullptr;
    if (theDevice != nullptr)
        return DDERR_INVALIDDIRECTDRAWGUID;
    if (theOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    *theDirectDraw = new platform::DDrawDevice(platform::HasDirectDraw7());
    return DD_OK;
}

// Only IID_IDirectDraw7 is accepted, and the device is always made with version 7 whatever
// HasDirectDraw7 reports. The static_cast hands back the IDirectDraw7 base rather than the
// IDirectDraw one, because the two bases sit at different addresses within the object.
HRESULT DirectDrawCreateEx(GUID* theDevice, LPVOID* theDirectDraw, REFIID theIid, IUnknown* theOuter)
{
    std::lock_guard<std::recursive_mutex> aLock(platform::DDrawMutex());
    HRESULT aResult;
    if (platform::TakeDDrawFailure("DirectDrawCreateEx", &aResult))
        return aResult;
    if (theDirectDraw == nullptr)
        return DDERR_INVALIDPARAMS;
    *theDirectDraw = nullptr;
    if (!IsEqualGUID(theIid, IID_IDirectDraw7))
        return DDERR_INVALIDPARAMS;
    if (theDevice != nullptr)
        return DDERR_INVALIDDIRECTDRAWGUID;
    if (theOuter != nullptr)
        return CLASS_E_NOAGGREGATION;
    *theDirectDraw = static_cast<IDirectDraw7*>(new platform::DDrawDevice(true));
    return DD_OK;
}
