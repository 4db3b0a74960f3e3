// Demo playback controls: the keys that change speed, pause, step, silence and seek while a
// demo plays. Seeking only moves forward; the main loop carries it out.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/app/DevDialog.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/widgets/EditWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Time.h"
#include "platform/win32/VirtualKeys.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>

namespace Ovra
{
namespace
{
// Seconds are kept far below where × 1000 leaves 64 bits.
constexpr int64_t MAX_JUMP_SECONDS = INT64_C(1) << 40;

// The number at the start of theText as atoi reads it, held within int.
int SaturatingAtoi(const std::string& theText)
{
    size_t i = 0;
    while (i < theText.size() && std::isspace(static_cast<unsigned char>(theText[i])))
        ++i;
    bool isNegative = false;
    if (i < theText.size() && (theText[i] == '+' || theText[i] == '-'))
        isNegative = theText[i++] == '-';
    int64_t aValue = 0;
    for (; i < theText.size() && std::isdigit(static_cast<unsigned char>(theText[i])); ++i)
        aValue = std::min<int64_t>(aValue * 10 + (theText[i] - '0'), INT64_C(1) + INT_MAX);
    if (isNegative)
        return static_cast<int>(std::max<int64_t>(-aValue, INT_MIN));
    return static_cast<int>(std::min<int64_t>(aValue, INT_MAX));
}

// "h:m:s", "m:s" or "s" in seconds, each piece read as atoi does.
int64_t JumpSeconds(const std::string& theText)
{
    // Each piece is added to the running total times 60. Example: "1:02:03" gives 1, then 62, then
    // 3723; "1::5" gives 3605, because an empty piece reads as 0.
    int64_t aSeconds = 0;
    size_t aStart = 0;
    for (;;)
    {
        size_t aColon = theText.find(':', aStart);
        std::string aPiece =
            theText.substr(aStart, aColon == std::string::npos ? std::string::npos : aColon - aStart);
        // Clamping to ±2^40 on every step keeps the later × 1000 well inside 64 bits.
        aSeconds =
            std::clamp<int64_t>(aSeconds * 60 + SaturatingAtoi(aPiece), -MAX_JUMP_SECONDS, MAX_JUMP_SECONDS);
        if (aColon == std::string::npos)
            return aSeconds;
        aStart = aColon + 1;
    }
}

// Updates times milliseconds per update, in seconds. Example: 7446 updates at 500 ms is 3723 s,
// giving "01:02:03".
std::string DemoTimeText(int theUpdates, int theStepMillis)
{
    int aSeconds = static_cast<int>(static_cast<int64_t>(theUpdates) * theStepMillis / 1000);
    return StrFormat("%02d:%02d:%02d", aSeconds / 3600, (aSeconds / 60) % 60, aSeconds % 60);
}
} // namespace

// Seek keys only set mDemoSeekTarget, an update count; the seek itself happens outside this
// method.
void OvraAppBase::DemoPlaybackKey(int theChar)
{
    // Seconds before the end for the keys 4 to 9.
    static const int SEEK_MILLIS[] = {120000, 90000, 60000, 30000, 10000, 5000};
    switch (theChar)
    {
    case '+':
        // Each press multiplies or divides the speed by 1.5; '=' restores normal speed.
        mClockSpeed *= 1.5;
        break;
    case '-':
        mClockSpeed /= 1.5;
        break;
    case '=':
        mClockSpeed = 1.0;
        break;
    case '0':
        mDemoSeekTarget = mDemoEndUpdate;
        break;
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        // Example: with mStepMillis 10, key '7' selects 30000 ms, which is 3000 updates before
        // mDemoEndUpdate.
        mDemoSeekTarget = mDemoEndUpdate - SEEK_MILLIS[theChar - '4'] / mStepMillis;
        break;
    case 'J':
    case 'j':
        DemoJumpToTimeDialog();
        break;
    case 'L':
    case 'l':
        DemoMarkerListDialog();
        break;
    case 'M':
    case 'm':
        mDemoSeekToMarker = true;
        break;
    case 'N':
    case 'n':
        // Seeks one update ahead and flags a single step.
        mDemoSeekTarget = mUpdateCount + 1;
        mDemoSingleStep = true;
        break;
    case 'P':
    case 'p':
        mPaused = !mPaused;
        // The timing base is restarted and the accumulated time dropped, so the paused time is not
        // later run as updates.
        mLastTimeCheck = timeGetTime();
        mUpdateFTimeAcc = 0.0;
        break;
    case 'S':
    case 's':
        ToggleDemoSound();
        break;
    default:
        break;
    }
}

// Music and sound effects toggle separately: a zero volume is restored from its saved value, and a
// nonzero one is saved and then zeroed. If only one was already zero, a press unmutes that one and
// mutes the other.
void OvraAppBase::ToggleDemoSound()
{
    if (GetMusicVolume() == 0.0)
        SetMusicVolume(mDemoSavedMusicVolume);
    else
    {
        mDemoSavedMusicVolume = GetMusicVolume();
        SetMusicVolume(0.0);
    }
    if (GetSfxVolume() == 0.0)
        SetSfxVolume(mDemoSavedSfxVolume);
    else
    {
        mDemoSavedSfxVolume = GetSfxVolume();
        SetSfxVolume(0.0);
    }
}

// The value is read and written directly: it is no part of a demo stream.
int OvraAppBase::DemoJumpToTimeDialog()
{
    if (mHWnd == nullptr || mDDInterface == nullptr)
        return -1;
    std::string aKeyPath;
    std::string aName;
    // Without a registry path, the dialog starts empty and the entered text is not stored.
    bool hasKeyPath = RegistryValuePath("DemoJumpTime", &aKeyPath, &aName);

    JumpToTimeDialog aDialog;
    HKEY aKey = nullptr;
    if (hasKeyPath &&
        RegOpenKeyExA(HKEY_CURRENT_USER, aKeyPath.c_str(), 0, KEY_READ | KEY_WRITE, &aKey) == ERROR_SUCCESS)
    {
        char aText[1001] = {};
        DWORD aType = 0;
        // Reading at most 1000 bytes into a 1001-byte zeroed array keeps a terminator; strnlen is
        // also limited to the returned size, since a REG_SZ value need not end in one.
        DWORD aSize = 1000;
        if (RegQueryValueExA(aKey, aName.c_str(), nullptr, &aType, reinterpret_cast<BYTE*>(aText), &aSize) ==
                ERROR_SUCCESS &&
            aType == REG_SZ)
            aDialog.SetInitialText(std::string(aText, strnlen(aText, aSize)));
        RegCloseKey(aKey);
    }

    int aResult = RunDevDialog(&aDialog);
    // A cancelled dialog changes no seek target.
    if (!aDialog.mAccepted)
        return aResult;

    const std::string& aText = aDialog.mText;
    if (hasKeyPath &&
        RegOpenKeyExA(HKEY_CURRENT_USER, aKeyPath.c_str(), 0, KEY_READ | KEY_WRITE, &aKey) == ERROR_SUCCESS)
    {
        RegSetValueExA(aKey, aName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(aText.c_str()),
                       static_cast<DWORD>(aText.size() + 1));
        RegCloseKey(aKey);
    }
    // The text is time left before the end, plus one second. Example: end update 10000, step 10
    // ms, "1:00" gives 61 s, 6100 updates, target 3900.
    int64_t aSeconds = JumpSeconds(aText) + 1;
    int64_t aTarget = mDemoEndUpdate - aSeconds * 1000 / mStepMillis;
    // The 64-bit target is clamped into int range before it is stored.
    mDemoSeekTarget = static_cast<int>(std::clamp<int64_t>(aTarget, INT_MIN, INT_MAX));
    return aResult;
}

// Only markers after the current update are listed, because a seek only moves forward.
int OvraAppBase::DemoMarkerListDialog()
{
    if (mHWnd == nullptr || mDDInterface == nullptr)
        return -1;
    MarkerListDialog aDialog;
    for (const std::pair<std::string, int>& aMarker : mDemoMarkers)
    {
        if (aMarker.second <= mUpdateCount)
            continue;
        aDialog.AddItem(aMarker.first + " (" + DemoTimeText(aMarker.second, mStepMillis) + ")",
                        aMarker.second);
    }
    int aResult = RunDevDialog(&aDialog);
    if (aDialog.mPicked > mUpdateCount)
        mDemoSeekTarget = aDialog.mPicked;
    return aResult;
}

// Runs a modal loop with its own widget manager drawing into the main image. Window messages reach
// the dialog through FeedDevDialog while mDevDialog is set. Returns -1 without a window or image,
// and 0 if shutdown ends the loop first.
int OvraAppBase::RunDevDialog(DevDialog* theDialog)
{
    if (mHWnd == nullptr || mDDInterface == nullptr || mWidgetManager->mImage == nullptr)
        return -1;

    WidgetManager aManager(this);
    aManager.mImage = mWidgetManager->mImage;
    TRectangle<int> aScreen(0, 0, mWidth, mHeight);
    aManager.Resize(aScreen, aScreen);
    aManager.AddWidget(theDialog);
    if (Widget* aFocus = theDialog->GetFirstFocus())
        aManager.SetFocus(aFocus);

    // Nothing reaches the game meanwhile, and the demo stands still.
    bool wasInPopup = mInPopup;
    mInPopup = true;
    mDevDialogManager = &aManager;
    mDevDialog = theDialog;
    while (!theDialog->IsDone() && !mShuttingDown)
    {
        aManager.UpdateFrame();
        aManager.MarkAllDirty();
        aManager.DrawScreen();
        PresentFrame(nullptr);
        // Each pass waits one update step, then pumps messages, which may end the dialog.
        Sleep(mStepMillis);
        ProcessMessages();
    }
    // The routing pointers are cleared before the widget is removed, so FeedDevDialog stops
    // sending input to it.
    mDevDialogManager = nullptr;
    mDevDialog = nullptr;
    aManager.RemoveWidget(theDialog);
    mInPopup = wasInPopup;

    // Restarts the frame clock so the time spent in the dialog is not run as updates afterwards.
    ResetFrameClock(false);
    mWidgetManager->MarkAllDirty();
    return theDialog->IsDone() ? theDialog->mResult : 0;
}

// Returns true when the message was given to the dialog. Enter accepts and Escape cancels; their
// WM_CHAR echoes are dropped so they never reach an edit field.
bool OvraAppBase::FeedDevDialog(HWND, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    DevDialog* aDialog = mDevDialog;
    WidgetManager* aManager = mDevDialogManager;
    if (aDialog == nullptr || aDialog->IsDone())
        return false;
    int x = GET_X_LPARAM(theLParam);
    int y = GET_Y_LPARAM(theLParam);
    int aKey = static_cast<int>(theWParam);
    switch (theMessage)
    {
    case WM_CLOSE:
        aDialog->End(0);
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (aKey == VK_RETURN)
            aDialog->Ok();
        else if (aKey == VK_ESCAPE)
            aDialog->End(0);
        else
            aManager->KeyDown(aKey);
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        aManager->KeyUp(aKey);
        return true;
    case WM_CHAR:
        if (aKey != '\r' && aKey != 27)
            aManager->KeyChar(static_cast<char>(aKey));
        return true;
    case WM_MOUSEMOVE:
        aManager->MouseMove(x, y);
        return true;
    case WM_LBUTTONDOWN:
        aManager->MouseDown(x, y, 1);
        return true;
    case WM_LBUTTONDBLCLK:
        aManager->MouseDown(x, y, 2);
        return true;
    case WM_RBUTTONDOWN:
        aManager->MouseDown(x, y, -1);
        return true;
    case WM_LBUTTONUP:
        aManager->MouseUp(x, y, 1);
        return true;
    case WM_RBUTTONUP:
        aManager->MouseUp(x, y, -1);
        return true;
    case WM_MOUSEWHEEL:
        // Passes whole wheel notches, with the sign giving the direction.
        aManager->MouseWheel(GET_WHEEL_DELTA_WPARAM(theWParam) / WHEEL_DELTA);
        return true;
    default:
        return false;
    }
}
} // namespace Ovra
