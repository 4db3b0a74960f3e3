// Services that tie the game to the desktop: the clipboard, web links, the program's version
// and the texts handed to the crash reporter.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/dsound/SoftMixer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Time.h"
#include "platform/win32/VersionInfo.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace Ovra
{
namespace
{
// The screen-saver filter's state, kept for the process.
struct ScreenSaverFilter
{
    POINT mLastCursor = {0, 0};
    int mMouseMoves = 0;
    bool mCreateHandled = false;
    bool mClosing = false;
};

ScreenSaverFilter& Filter()
{
    static ScreenSaverFilter sFilter;
    return sFilter;
}
} // namespace

// There is no password library here: a closing request closes the saver.
bool OvraAppBase::VerifyScreenSaverPassword(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM,
                                            LRESULT* theResult)
{
    // Returns true with *theResult set to 0 to swallow a message, and false to let normal handling
    // run.
    ScreenSaverFilter& aFilter = Filter();
    if (aFilter.mClosing)
        return false;

    switch (theMessage)
    {
    case WM_CREATE:
        if (!aFilter.mCreateHandled)
        {
            aFilter.mCreateHandled = true;
            // Only the first WM_CREATE takes the cursor baseline, so a later one does not move it.
            GetCursorPos(&aFilter.mLastCursor);
        }
        return false;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a WM_SYSCOMMAND wParam, so they are masked before
        // matching.
        switch (theWParam & 0xFFF0)
        {
        // These four commands are swallowed, so the system menu or window switching can neither
        // restart, close nor leave the saver through them.
        case SC_SCREENSAVE:
        case SC_CLOSE:
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
            *theResult = 0;
            return true;
        default:
            return false;
        }
    case WM_MOUSEMOVE:
    {
        POINT aCursor = {0, 0};
        GetCursorPos(&aCursor);
        if (aCursor.x != aFilter.mLastCursor.x || aCursor.y != aFilter.mLastCursor.y)
        {
            aFilter.mLastCursor = aCursor;
            ++aFilter.mMouseMoves;
        }
        // Example: from the baseline, moves to three new points bring the count to 3 and are
        // swallowed. The fourth new point makes it 4 and falls through to closing. From then on,
        // every WM_MOUSEMOVE closes, even one at the same point.
        if (aFilter.mMouseMoves < 4)
        {
            *theResult = 0;
            return true;
        }
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CLOSE:
        break;
    // A nonzero wParam means the window is becoming active, and that passes; a deactivation falls
    // through to closing.
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        if (theWParam != 0)
            return false;
        break;
    default:
        return false;
    }

    // A closing request.
    OvraAppBase* anApp = gOvraAppBase;
    // Messages for any window other than the app's main one never close it. With no app object,
    // this check is skipped.
    if (anApp != nullptr && theWindow != anApp->mHWnd)
        return false;
    // The tick difference is unsigned, so the one-second window still works when GetTickCount
    // wraps.
    if (anApp != nullptr && anApp->mMonitorPowerSeen && GetTickCount() - anApp->mMonitorPowerTick < 1000)
    {
        // Waking the monitor moves and activates; only a deliberate input closes meanwhile.
        switch (theMessage)
        {
        case WM_NCACTIVATE:
        case WM_MOUSEMOVE:
        case WM_ACTIVATEAPP:
        case WM_ACTIVATE:
        case WM_CLOSE:
            return false;
        default:
            break;
        }
    }
    // Once mClosing is set, the top of this method lets every message through, so the posted
    // WM_CLOSE reaches normal handling.
    aFilter.mClosing = true;
    PostMessageA(theWindow, WM_CLOSE, 0, 0);
    return false;
}

void OvraAppBase::ResetScreenSaverFilter()
{
    Filter() = ScreenSaverFilter();
}

std::string OvraAppBase::GetProductVersion(const std::string& thePath)
{
    typedef DWORD (*SizeFunc)(LPCSTR, DWORD*);
    typedef BOOL (*InfoFunc)(LPCSTR, DWORD, DWORD, LPVOID);
    typedef BOOL (*QueryFunc)(const void*, LPCSTR, LPVOID*, UINT*);
    // The three functions are looked up by name on each call. Without mVersionDLL, or if any
    // export is missing, the result is empty.
    if (!mVersionDLL)
        return std::string();
    auto aSize = reinterpret_cast<SizeFunc>(GetProcAddress(mVersionDLL, "GetFileVersionInfoSizeA"));
    auto anInfo = reinterpret_cast<InfoFunc>(GetProcAddress(mVersionDLL, "GetFileVersionInfoA"));
    auto aQuery = reinterpret_cast<QueryFunc>(GetProcAddress(mVersionDLL, "VerQueryValueA"));
    if (!aSize || !anInfo || !aQuery)
        return std::string();
    DWORD aHandle = 0;
    // This is a two-step query: first the block size, then the block itself into a buffer of
    // exactly that size. A zero size ends the call with an empty result.
    DWORD aLength = aSize(thePath.c_str(), &aHandle);
    if (aLength == 0)
        return std::string();
    std::vector<char> aBlock(aLength);
    if (!anInfo(thePath.c_str(), aHandle, aLength, aBlock.data()))
        return std::string();
    // The two keys are tried in order and the first that yields text wins. If neither does, the
    // result is an empty string.
    for (const char* aKey :
         {"\\StringFileInfo\\040904B0\\ProductVersion", "\\StringFileInfo\\040904E4\\ProductVersion"})
    {
        LPVOID aText = nullptr;
        UINT aTextLength = 0;
        // The returned text points into aBlock, so it is copied into the string before the vector
        // is freed.
        if (aQuery(aBlock.data(), aKey, &aText, &aTextLength) && aText)
            return std::string(static_cast<const char*>(aText));
    }
    return std::string();
}

void OvraAppBase::CopyToClipboard(const std::string& theText)
{
    // While a demo plays, nothing is written to the real clipboard.
    if (mDemoPlaying)
        return;
    platform::SetClipboardText(theText);
}

std::string OvraAppBase::GetClipboard()
{
    std::string aText;
    // During playback the live clipboard is not read, so aText reaches DemoSyncString empty. Live
    // runs and playback both pass through that call before returning.
    if (!mDemoPlaying)
        aText = platform::GetClipboardText().value_or(std::string());
    DemoSyncString(aText);
    return aText;
}

bool OvraAppBase::OpenURL(const std::string& theURL, bool shutdownAfter)
{
    // A repeated request for the URL already pending returns true without launching it again. A
    // different URL replaces the pending one.
    if (mURLOpenPending && mPendingURL == theURL)
        return true;
    mQuitAfterURLOpen = shutdownAfter;
    mURLOpenPending = true;
    mPendingURL = theURL;
    mPendingURLTime = GetTickCount();
    // ShellExecuteA reports success with a value above 32. On success the request stays pending
    // until URLOpenSucceeded clears it.
    HINSTANCE aResult = ShellExecuteA(nullptr, "open", theURL.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<intptr_t>(aResult) > 32)
        return true;
    URLOpenFailed(theURL);
    return false;
}

void OvraAppBase::URLOpenFailed(const std::string&)
{
    mURLOpenPending = false;
}

void OvraAppBase::URLOpenSucceeded(const std::string&)
{
    mURLOpenPending = false;
    // The program quits only if the opening call passed shutdownAfter as true.
    if (mQuitAfterURLOpen)
        Shutdown();
}

void OvraAppBase::CheckScreenSaverTimeout(uint32_t theNow)
{
    // Only a windowed run that is not itself a saver watches the system saver.
    if (mIsScreenSaver || !mCurrentlyWindowed)
        return;
    // System settings are re-read at most once every 10 seconds; the unsigned difference survives
    // a tick wrap.
    if (theNow - mScreenSaverSettingsTick > 10000)
    {
        mScreenSaverSettingsTick = theNow;
        int32_t aSeconds = 0;
        // The stored timeout is two seconds shorter than the system's, with a floor of one second.
        // A 60-second system timeout is stored as 58000 ms, and 2 seconds or less gives 1000 ms.
        if (SystemParametersInfoA(SPI_GETSCREENSAVETIMEOUT, 0, &aSeconds, 0))
            mScreenSaverTimeout = static_cast<uint32_t>(std::max(aSeconds - 2, 1)) * 1000;
        BOOL isEnabled = FALSE;
        mScreenSaverEnabled = SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &isEnabled, 0) && isEnabled;
        if (!mScreenSaverEnabled)
            gScreenSaverRunning = false;
    }
    if (mGetLastInputInfo)
    {
        LASTINPUTINFO anInfo{sizeof(LASTINPUTINFO), 0};
        // An input time later than theNow (a signed difference above zero) is clamped to theNow,
        // so the idle time below never wraps to a huge value.
        if (mGetLastInputInfo(&anInfo))
            mLastUserInputTick = static_cast<int32_t>(anInfo.dwTime - theNow) > 0 ? theNow : anInfo.dwTime;
    }
    if (!mScreenSaverEnabled)
        return;
    uint32_t anIdle = theNow - mLastUserInputTick;
    // The flag is raised from idle time alone once that passes the timeout.
    if (!gScreenSaverRunning && anIdle > mScreenSaverTimeout)
        gScreenSaverRunning = true;
    if (gScreenSaverRunning)
    {
        // The flag is cleared only when the system no longer reports a running saver (or the query
        // fails) and idle time is back under the timeout. The whole screen is then repainted.
        BOOL isRunning = FALSE;
        if ((!SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &isRunning, 0) || !isRunning) &&
            anIdle < mScreenSaverTimeout)
        {
            gScreenSaverRunning = false;
            mWidgetManager->MarkAllDirty();
        }
    }
}

// Called by the crash handler inside its signal handler: atomics only, the window and the
// music follow on the main loop's next pass (HideIfAsked). When the main thread itself
// crashed that pass never comes; the crash reporter then withdraws the window.
void OvraAppBase::HideAndMute()
{
    platform::SetMixersSilenced(true);
    mHideRequested.store(true);
}

void OvraAppBase::HideIfAsked()
{
    // exchange(false) consumes the request, so each HideAndMute call is acted on once.
    if (!mHideRequested.exchange(false))
        return;
    SetMusicVolume(0.0);
    if (mHWnd)
        ShowWindow(mHWnd, SW_HIDE);
    mWindowHidden = true;
    ApplyCursor();
}

std::string OvraAppBase::GetCrashReportInfo()
{
    // Uptime is counted from mStartTick. For example, 3725 seconds print as 01:02:05.
    uint32_t aSeconds = (GetTickCount() - mStartTick) / 1000;
    std::string anInfo = "Product: " + mProductName + "\r\n";
    anInfo += "Version: " + mProductVersion + "\r\n";
    anInfo += StrFormat("Time Loaded: %02d:%02d:%02d\r\n", static_cast<int>(aSeconds / 3600),
                        static_cast<int>((aSeconds / 60) % 60), static_cast<int>(aSeconds % 60));
    // The Fullscreen line is the inverse of mWindowed.
    anInfo += std::string("Fullscreen: ") + (mWindowed ? "No" : "Yes") + "\r\n";
    anInfo += StrFormat("Primary ThreadId: %X\r\n", static_cast<unsigned>(mPrimaryThreadId));
    return anInfo;
}

void OvraAppBase::LogScreenSaverError(const std::string& theError)
{
    // The first call in the process truncates ScrError.txt and later calls append to it. sStarted
    // is set even if the open fails.
    static bool sStarted = false;
    FILE* aFile = std::fopen("ScrError.txt", sStarted ? "a+" : "w");
    sStarted = true;
    if (!aFile)
        return;
    std::time_t aNow = std::time(nullptr);
    // If localtime fails, the line keeps this zero time.
    char aTime[16] = "00:00:00";
    if (const std::tm* aLocal = std::localtime(&aNow))
        std::strftime(aTime, sizeof(aTime), "%H:%M:%S", aLocal);
    // Each line holds the message, the local time and the tick count.
    std::fprintf(aFile, "%s %s %u\n", theError.c_str(), aTime, static_cast<unsigned>(GetTickCount()));
    std::fclose(aFile);
}
} // namespace Ovra
