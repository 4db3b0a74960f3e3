/*
 * Keeps the presenters in one registry of (window, presenter) pairs, kept in the order they were
 * opened and guarded by DDrawMutex. The driver name comes from SetPresenterDriver's setting, else
 * the OVRA_PRESENTER variable, else "sdl", and is looked up in the driver table when a presenter
 * opens. OpenPresenter replaces any entry the window already has. Lookups that must answer even
 * for an unknown window fall back to the newest entry. The letterbox and client-to-picture
 * arithmetic that DDPresenter uses for virtual modes lives here too.
 */
#include "platform/ddraw/DDPresenter.h"

#include "platform/ddraw/DDrawShared.h"
#include "platform/ddraw/NullPresenter.h"
#include "platform/sdl/SdlPresenter.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

namespace platform
{
namespace
{
// The size GetDesktopSize reports when no presenter answers with a usable desktop.
constexpr int32_t DEFAULT_DESKTOP_WIDTH = 1024;
constexpr int32_t DEFAULT_DESKTOP_HEIGHT = 768;

// The null driver never fails to open and ignores both the SDL window and the error string.
std::unique_ptr<DDPresenter> OpenNull(SDL_Window*, std::string*)
{
    return std::make_unique<NullPresenter>();
}

struct PresenterDriver
{
    const char* mName;
    std::unique_ptr<DDPresenter> (*mOpen)(SDL_Window* theSdlWindow, std::string* theError);
};

// FindDriver matches names exactly against this table, so SetPresenterDriver accepts only these
// names.
const PresenterDriver DRIVERS[] = {
    {"sdl", &OpenSdlPresenter},
    {"null", &OpenNull},
};

const PresenterDriver* FindDriver(const std::string& theName)
{
    for (const PresenterDriver& aDriver : DRIVERS)
        if (theName == aDriver.mName)
            return &aDriver;
    return nullptr;
}

// The explicit driver choice, guarded by DDrawMutex; empty means no choice, so GetPresenterDriver
// falls back.
std::string gDriverSetting;

// In the order they were opened: the last is the most recent.
std::vector<std::pair<HWND, std::unique_ptr<DDPresenter>>>& Presenters()
{
    // A function-local static, so the vector is built on the first call.
    static std::vector<std::pair<HWND, std::unique_ptr<DDPresenter>>> sPresenters;
    return sPresenters;
}

// A linear search that yields Presenters().end() when the window has no entry; OpenPresenter keeps
// it to at most one entry per window.
auto FindEntry(HWND theWindow)
{
    auto& aPresenters = Presenters();
    return std::find_if(aPresenters.begin(), aPresenters.end(),
                        [theWindow](const auto& theEntry) { return theEntry.first == theWindow; });
}
} // namespace

RECT Letterbox(int32_t theWidth, int32_t theHeight, int32_t theClientWidth, int32_t theClientHeight)
{
    if (theWidth <= 0 || theHeight <= 0)
        return {0, 0, theClientWidth, theClientHeight};
    int64_t aWidth = theClientWidth;
    int64_t aHeight = theClientHeight;
    // Comparing aspect ratios by cross-multiplying in 64 bits avoids both division and overflow.
    // For 640 x 480 in 1280 x 800, 614400 > 512000, so the height is kept and aWidth = 640 * 800 /
    // 480 = 1066, giving left 107 and the rect 107, 0, 1173, 800.
    if (int64_t(theClientWidth) * theHeight > int64_t(theClientHeight) * theWidth)
        aWidth = int64_t(theWidth) * theClientHeight / theHeight;
    else
        aHeight = int64_t(theHeight) * theClientWidth / theWidth;
    RECT aRect;
    aRect.left = static_cast<LONG>((theClientWidth - aWidth) / 2);
    aRect.top = static_cast<LONG>((theClientHeight - aHeight) / 2);
    aRect.right = static_cast<LONG>(aRect.left + aWidth);
    aRect.bottom = static_cast<LONG>(aRect.top + aHeight);
    return aRect;
}

void DDPresenter::SetPictureSize(int32_t theWidth, int32_t theHeight)
{
    // A non-positive side clears both sides, so HasPicture turns false.
    const bool aValid = theWidth > 0 && theHeight > 0;
    mPictureWidth = aValid ? theWidth : 0;
    mPictureHeight = aValid ? theHeight : 0;
}

RECT DDPresenter::PictureRect()
{
    int32_t aClientWidth = 0;
    int32_t aClientHeight = 0;
    GetClientSize(&aClientWidth, &aClientHeight);
    if (!HasPicture())
        return {0, 0, aClientWidth, aClientHeight};
    return Letterbox(mPictureWidth, mPictureHeight, aClientWidth, aClientHeight);
}

void DDPresenter::ClientToPicture(int32_t* theX, int32_t* theY)
{
    if (!HasPicture())
        return;
    const RECT aRect = PictureRect();
    const int64_t aWidth = aRect.right - aRect.left;
    const int64_t aHeight = aRect.bottom - aRect.top;
    // An empty client area leaves the point unchanged rather than dividing by zero.
    if (aWidth <= 0 || aHeight <= 0)
        return;
    // The picture pixel whose shown square holds the point.
    int64_t x = (int64_t{*theX} - aRect.left) * mPictureWidth / aWidth;
    // With the 107..1173 rect above and a 640-wide picture, client x 640 gives 533 * 640 / 1066 =
    // 320. The clamps below send points on the right or bottom bar to the last pixel.
    int64_t y = (int64_t{*theY} - aRect.top) * mPictureHeight / aHeight;
    if (*theX < aRect.left)
        x = 0;
    if (*theY < aRect.top)
        y = 0;
    *theX = static_cast<int32_t>(std::clamp<int64_t>(x, 0, mPictureWidth - 1));
    *theY = static_cast<int32_t>(std::clamp<int64_t>(y, 0, mPictureHeight - 1));
}

bool SetPresenterDriver(const std::string& theName)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (FindDriver(theName) == nullptr)
    {
        OutputDebugStringA(("SetPresenterDriver: no presenter driver \"" + theName + "\"\n").c_str());
        // The earlier choice stays in force on failure.
        return false;
    }
    gDriverSetting = theName;
    return true;
}

void ClearPresenterDriver()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    gDriverSetting.clear();
}

std::string GetPresenterDriver()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (!gDriverSetting.empty())
        return gDriverSetting;
    // The variable is read on every call, and an empty value counts as unset. It is not checked
    // against the table here, so an unknown name only fails in OpenPresenter.
    const char* anEnvironment = std::getenv("OVRA_PRESENTER");
    if (anEnvironment != nullptr && anEnvironment[0] != '\0')
        return anEnvironment;
    return "sdl";
}

DDPresenter* OpenPresenter(HWND theWindow, SDL_Window* theSdlWindow, std::string* theError)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    const std::string aName = GetPresenterDriver();
    const PresenterDriver* aDriver = FindDriver(aName);
    std::string anError;
    std::unique_ptr<DDPresenter> aPresenter;
    if (aDriver == nullptr)
        anError = "no presenter driver \"" + aName + "\"";
    else
        aPresenter = aDriver->mOpen(theSdlWindow, &anError);
    if (!aPresenter)
    {
        OutputDebugStringA(("OpenPresenter: " + anError + "\n").c_str());
        if (theError != nullptr)
            *theError = anError;
        return nullptr;
    }
    // The old presenter is removed only after the new one has opened, so a failed open leaves the
    // window's presenter in place. Appending afterwards makes the new one the most recent.
    ClosePresenter(theWindow);
    Presenters().emplace_back(theWindow, std::move(aPresenter));
    // The registry keeps ownership. The pointer lasts until this window is closed, reopened, or
    // CloseAllPresenters runs.
    return Presenters().back().second.get();
}

void ClosePresenter(HWND theWindow)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    auto anEntry = FindEntry(theWindow);
    if (anEntry != Presenters().end())
        Presenters().erase(anEntry);
}

void CloseAllPresenters()
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    Presenters().clear();
}

DDPresenter* FindPresenter(HWND theWindow)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    auto anEntry = FindEntry(theWindow);
    return anEntry != Presenters().end() ? anEntry->second.get() : nullptr;
}

void PixelsChanging(const uint8_t* thePixels, DDPresenter* theExcept)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    for (auto& anEntry : Presenters())
        if (anEntry.second.get() != theExcept)
            anEntry.second->PixelsChanging(thePixels);
}

DDPresenter* DisplayPresenter(HWND theWindow)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    DDPresenter* aPresenter = FindPresenter(theWindow);
    if (aPresenter == nullptr && !Presenters().empty())
        aPresenter = Presenters().back().second.get();
    return aPresenter;
}

bool GetDesktopSize(int32_t* theWidth, int32_t* theHeight)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    *theWidth = DEFAULT_DESKTOP_WIDTH;
    *theHeight = DEFAULT_DESKTOP_HEIGHT;
    if (Presenters().empty())
        return false;
    int32_t aWidth = 0;
    int32_t aHeight = 0;
    // A presenter that answers false or gives a non-positive side leaves the defaults in place.
    if (!Presenters().back().second->GetDesktopSize(&aWidth, &aHeight) || aWidth <= 0 || aHeight <= 0)
        return false;
    *theWidth = aWidth;
    *theHeight = aHeight;
    return true;
}
} // namespace platform
