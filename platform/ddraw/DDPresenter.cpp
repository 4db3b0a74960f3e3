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
constexpr int32_t DEFAULT_DESKTOP_WIDTH = 1024;
constexpr int32_t DEFAULT_DESKTOP_HEIGHT = 768;

std::unique_ptr<DDPresenter> OpenNull(SDL_Window*, std::string*)
{
    return std::make_unique<NullPresenter>();
}

struct PresenterDriver
{
    const char* mName;
    std::unique_ptr<DDPresenter> (*mOpen)(SDL_Window* theSdlWindow, std::string* theError);
};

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

std::string gDriverSetting;

// In the order they were opened: the last is the most recent.
std::vector<std::pair<HWND, std::unique_ptr<DDPresenter>>>& Presenters()
{
    static std::vector<std::pair<HWND, std::unique_ptr<DDPresenter>>> sPresenters;
    return sPresenters;
}

auto FindEntry(HWND theWindow)
{
    auto& aPresenters = Presenters();
    return std::find_if(aPresenters.begin(), aPresenters.end(),
                        [theWindow](const auto& theEntry) { return theEntry.first == theWindow; });
}
} // namespace

bool SetPresenterDriver(const std::string& theName)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    if (FindDriver(theName) == nullptr)
    {
        OutputDebugStringA(("SetPresenterDriver: no presenter driver \"" + theName + "\"\n").c_str());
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
    ClosePresenter(theWindow);
    Presenters().emplace_back(theWindow, std::move(aPresenter));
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

DDPresenter* DisplayPresenter(HWND theWindow)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    DDPresenter* aPresenter = FindPresenter(theWindow);
    if (aPresenter == nullptr && !Presenters().empty())
        aPresenter = Presenters().back().second.get();
    return aPresenter;
}

void GetDesktopSize(int32_t* theWidth, int32_t* theHeight)
{
    std::lock_guard<std::recursive_mutex> aLock(DDrawMutex());
    *theWidth = DEFAULT_DESKTOP_WIDTH;
    *theHeight = DEFAULT_DESKTOP_HEIGHT;
    if (Presenters().empty())
        return;
    int32_t aWidth = 0;
    int32_t aHeight = 0;
    if (Presenters().back().second->GetDesktopSize(&aWidth, &aHeight) && aWidth > 0 && aHeight > 0)
    {
        *theWidth = aWidth;
        *theHeight = aHeight;
    }
}
} // namespace platform
