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
std::string OvraAppBase::GetProductVersion(const std::string& thePath)
{
    typedef DWORD (*SizeFunc)(LPCSTR, DWORD*);
    typedef BOOL (*InfoFunc)(LPCSTR, DWORD, DWORD, LPVOID);
    typedef BOOL (*QueryFunc)(const void*, LPCSTR, LPVOID*, UINT*);
    if (!mVersionDLL)
        return std::string();
    auto aSize = reinterpret_cast<SizeFunc>(GetProcAddress(mVersionDLL, "GetFileVersionInfoSizeA"));
    auto anInfo = reinterpret_cast<InfoFunc>(GetProcAddress(mVersionDLL, "GetFileVersionInfoA"));
    auto aQuery = reinterpret_cast<QueryFunc>(GetProcAddress(mVersionDLL, "VerQueryValueA"));
    if (!aSize || !anInfo || !aQuery)
        return std::string();
    DWORD aHandle = 0;
    DWORD aLength = aSize(thePath.c_str(), &aHandle);
    if (aLength == 0)
        return std::string();
    std::vector<char> aBlock(aLength);
    if (!anInfo(thePath.c_str(), aHandle, aLength, aBlock.data()))
        return std::string();
    for (const char* aKey :
         {"\\StringFileInfo\\040904B0\\ProductVersion", "\\StringFileInfo\\040904E4\\ProductVersion"})
    {
        LPVOID aText = nullptr;
        UINT aTextLength = 0;
        if (aQuery(aBlock.data(), aKey, &aText, &aTextLength) && aText)
            return std::string(static_cast<const char*>(aText));
    }
    return std::string();
}

void OvraAppBase::CopyToClipboard(const std::string& theText)
{
    if (mDemoPlaying)
        return;
    platform::SetClipboardText(theText);
}

std::string OvraAppBase::GetClipboard()
{
    std::string aText;
    if (!mDemoPlaying)
        aText = platform::GetClipboardText().value_or(std::string());
    DemoSyncString(aText);
    return aText;
}

bool OvraAppBase::OpenURL(const std::string& theURL, bool shutdownAfter)
{
    if (mURLOpenPending && mPendingURL == theURL)
        return true;
    mQuitAfterURLOpen = shutdownAfter;
    mURLOpenPending = true;
    mPendingURL = theURL;
    mPendingURLTime = GetTickCount();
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
    if (mQuitAfterURLOpen)
        Shutdown();
}

void OvraAppBase::CheckScreenSaverTimeout(uint32_t theNow)
{
    if (mIsScreenSaver || !mCurrentlyWindowed)
        return;
    if (theNow - mScreenSaverSettingsTick > 10000)
    {
        mScreenSaverSettingsTick = theNow;
        int32_t aSeconds = 0;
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
        if (mGetLastInputInfo(&anInfo))
            mLastUserInputTick = static_cast<int32_t>(anInfo.dwTime - theNow) > 0 ? theNow : anInfo.dwTime;
    }
    if (!mScreenSaverEnabled)
        return;
    uint32_t anIdle = theNow - mLastUserInputTick;
    if (!gScreenSaverRunning && anIdle > mScreenSaverTimeout)
        gScreenSaverRunning = true;
    if (gScreenSaverRunning)
    {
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
// music follow on the main loop's next pass (HideIfAsked).
void OvraAppBase::HideAndMute()
{
    platform::SetMixersSilenced(true);
    mHideRequested.store(true);
}

void OvraAppBase::HideIfAsked()
{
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
    uint32_t aSeconds = (GetTickCount() - mStartTick) / 1000;
    std::string anInfo = "Product: " + mProductName + "\r\n";
    anInfo += "Version: " + mProductVersion + "\r\n";
    anInfo += StrFormat("Time Loaded: %02d:%02d:%02d\r\n", static_cast<int>(aSeconds / 3600),
                        static_cast<int>((aSeconds / 60) % 60), static_cast<int>(aSeconds % 60));
    anInfo += std::string("Fullscreen: ") + (mWindowed ? "No" : "Yes") + "\r\n";
    anInfo += StrFormat("Primary ThreadId: %X\r\n", static_cast<unsigned>(mPrimaryThreadId));
    return anInfo;
}

void OvraAppBase::LogScreenSaverError(const std::string& theError)
{
    static bool sStarted = false;
    FILE* aFile = std::fopen("ScrError.txt", sStarted ? "a+" : "w");
    sStarted = true;
    if (!aFile)
        return;
    std::time_t aNow = std::time(nullptr);
    char aTime[16] = "00:00:00";
    if (const std::tm* aLocal = std::localtime(&aNow))
        std::strftime(aTime, sizeof(aTime), "%H:%M:%S", aLocal);
    std::fprintf(aFile, "%s %s %u\n", theError.c_str(), aTime, static_cast<unsigned>(GetTickCount()));
    std::fclose(aFile);
}
} // namespace Ovra
