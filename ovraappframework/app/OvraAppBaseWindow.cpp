// The main and the hidden window: the window procedure, which answers a few messages at
// once and queues input for the main loop; the queued messages' routing to the widget
// manager; making the main window with the display's fall-backs; screen-mode switches,
// focus, and the single-instance handshake.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/display/D3DTester.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/media/SoundManager.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Time.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WaveOut.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace Ovra
{
// While this is set, WM_PAINT is left to default processing, and queued mouse input and step-timer
// messages are treated as paused in HandleQueuedMessages and RouteOtherMessage.
bool gInAssertion = false;

namespace
{
// Both classes are registered in CreateWindowClasses and unregistered in DestroyMainWindow; only
// the main class gets CS_DBLCLKS, so only it receives double-click messages.
const char* const MAIN_WINDOW_CLASS = "MainWindow";
const char* const INVIS_WINDOW_CLASS = "InvisWindow";
// MakeWindow uses the same style in AdjustWindowRect and in CreateWindowExA, so the outer size it
// computes gives a client area of exactly mWidth by mHeight.
constexpr DWORD WINDOWED_STYLE = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD FULLSCREEN_STYLE = WS_POPUP | WS_VISIBLE;
// MakeWindow starts this timer on each new main window at mStepMillis; its WM_TIMER messages are
// queued and drive HandleStepTimer.
constexpr UINT_PTR STEP_TIMER_ID = 100;
// A remembered window position stays this far inside the work area.
constexpr int WORK_AREA_MARGIN = 4;

// WindowProc copies these messages into mDeferredMessages for HandleQueuedMessages; every other
// message is answered at once or left to default processing.
bool IsQueuedMessage(UINT theMessage)
{
    switch (theMessage)
    {
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_SYSCOLORCHANGE:
    case WM_ACTIVATEAPP:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// The system variant arrives when Alt is held or F10 is pressed, so both count as a key press.
bool IsKeyDownMessage(UINT theMessage)
{
    return theMessage == WM_KEYDOWN || theMessage == WM_SYSKEYDOWN;
}

bool IsKeyUpMessage(UINT theMessage)
{
    return theMessage == WM_KEYUP || theMessage == WM_SYSKEYUP;
}

// At most one of these two notices is ever waiting in the queue, since both lead to the same
// redraw.
bool IsDisplayNotice(UINT theMessage)
{
    return theMessage == WM_SYSCOLORCHANGE || theMessage == WM_DISPLAYCHANGE;
}
} // namespace

// The application is found through GWLP_USERDATA, which is set only after CreateWindowExA returns.
// Messages sent during creation therefore go to default processing. Order of handling:
// screen-saver filter, developer dialog, messages answered at once, the single-instance notice,
// then queueing.
LRESULT OvraAppBase::WindowProc(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    // The screen-saver filter sees every message first, WM_CREATE included (which comes before
    // the window knows its application).
    if (gOvraAppBase != nullptr && gOvraAppBase->mIsScreenSaver)
    {
        LRESULT aResult = 0;
        if (VerifyScreenSaverPassword(theWindow, theMessage, theWParam, theLParam, &aResult))
            return aResult;
    }
    // This is null before the pointer is stored and after it is cleared, which happens just before
    // each DestroyWindow this class makes.
    auto* anApp = reinterpret_cast<OvraAppBase*>(GetWindowLongPtrA(theWindow, GWLP_USERDATA));
    if (anApp == nullptr)
        return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
    // The developer dialog gets the first look; a true answer means it consumed the message.
    if (anApp->mDevDialogManager != nullptr &&
        anApp->FeedDevDialog(theWindow, theMessage, theWParam, theLParam))
        return 0;

    switch (theMessage)
    {
    // Only the main window updates mAppActive, and never during demo playback. The break lets the
    // message be queued as well.
    case WM_ACTIVATEAPP:
        if (theWindow == anApp->mHWnd && !anApp->mDemoPlaying)
            anApp->mAppActive = theWParam != 0;
        break;
    // The stored state is what CanRestoreWindow checks when WM_QUERYOPEN arrives.
    case WM_ENABLE:
        anApp->mWindowDisabled = theWParam == 0;
        return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
    case WM_QUERYOPEN:
        if (!anApp->CanRestoreWindow())
            return 0;
        return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
    // A true answer from IsSysCharHandled (Alt+Enter and Alt+R by default) returns 0, which keeps
    // those characters from default processing.
    case WM_SYSCHAR:
        if (anApp->IsSysCharHandled(static_cast<int>(theWParam)))
            return 0;
        return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
    case WM_NCLBUTTONDOWN:
    {
        // The default processing runs a window drag; the time it took is not caught up.
        LRESULT aResult = DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
        anApp->ResetFrameClock(false);
        return aResult;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command value internally, so they are masked off
        // before comparing.
        switch (theWParam & 0xFFF0)
        {
        // The tick and the flag are recorded even when the request is refused. Returning 0 blocks
        // the monitor power-off unless power-saving is allowed and loading has finished.
        case SC_MONITORPOWER:
            anApp->mMonitorPowerTick = GetTickCount();
            anApp->mMonitorPowerSeen = true;
            if (!anApp->mAllowMonitorPowersave || !anApp->mLoadingCompleteHandled)
                return 0;
            break;
        // The screen saver may start only after loading has finished and only in windowed mode.
        case SC_SCREENSAVE:
            if (!anApp->mLoadingCompleteHandled || !anApp->mCurrentlyWindowed)
                return 0;
            break;
        default:
            break;
        }
        return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
    case WM_DESTROY:
    {
        // snprintf truncates anything longer than the 64-byte buffer.
        char aLine[64];
        snprintf(aLine, sizeof(aLine), "DESTROYED HWND: %d\r\n",
                 static_cast<int>(reinterpret_cast<intptr_t>(theWindow)));
        OutputDebugStringA(aLine);
        return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
    }
    // Returning TRUE keeps default processing from setting a cursor. The class has none, because
    // CreateWindowClasses zeroes it. While the window is hidden, the cursor is left as it is.
    case WM_SETCURSOR:
        if (!anApp->mWindowHidden)
            anApp->ApplyCursor();
        return TRUE;
    // Reporting the background as erased stops Windows from filling it before the frame is
    // presented.
    case WM_ERASEBKGND:
        return 1;
    case WM_ENDSESSION:
        anApp->Shutdown();
        return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
    // BeginPaint and EndPaint validate the dirty region even when nothing is presented. Otherwise
    // WM_PAINT would keep arriving.
    case WM_PAINT:
        if (anApp->mInitialized && !gInAssertion && !anApp->mWindowHidden)
        {
            PAINTSTRUCT aPaint;
            BeginPaint(theWindow, &aPaint);
            if (anApp->mRunning)
                anApp->PresentFrame(nullptr);
            EndPaint(theWindow, &aPaint);
            return 0;
        }
        return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
    default:
        break;
    }

    // The zero check keeps WM_NULL from matching while no notify message is set. This is the
    // broadcast that another copy sends from HandleAlreadyRunning.
    if (theMessage == anApp->mNotifyGameMessage && theMessage != 0 && theWindow == anApp->mHWnd)
    {
        anApp->HandleNotifyMessage(theWParam, theLParam);
        return 0;
    }
    // While a popup is up, nothing is queued and the message goes straight to default processing.
    if (!IsQueuedMessage(theMessage) || anApp->mInPopup)
        return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);

    // Modifier state is updated before the hook runs, so pressing Ctrl itself reaches
    // WindowKeyDownHook with the Ctrl flag already true.
    bool isKeyDown = IsKeyDownMessage(theMessage);
    if (isKeyDown || IsKeyUpMessage(theMessage))
    {
        if (theWParam == VK_CONTROL)
            anApp->mCtrlDown = isKeyDown;
        else if (theWParam == VK_MENU)
            anApp->mAltDown = isKeyDown;
        else if (theWParam == VK_SHIFT)
            anApp->mShiftDown = isKeyDown;
    }
    // A true answer from the hook swallows the key: it is neither queued nor given default
    // processing.
    if (isKeyDown && anApp->WindowKeyDownHook(static_cast<int>(theWParam), anApp->mCtrlDown, anApp->mAltDown))
        return 0;

    // During demo playback, live keys go straight to the playback and debug handlers. They are
    // still queued, but HandleQueuedMessages does not route them.
    if (anApp->mDemoPlaying)
    {
        if (theMessage == WM_CHAR)
            anApp->DemoPlaybackKey(static_cast<int>(theWParam));
        else if (theMessage == WM_KEYDOWN)
            anApp->DebugKeyDown(static_cast<int>(theWParam));
    }

    // Filtering: after a WM_CLOSE nothing more is queued, back-to-back timers collapse into one,
    // and only one display notice waits at a time. For example, with [WM_MOUSEMOVE, WM_TIMER]
    // queued, a new WM_TIMER is dropped; with [WM_TIMER, WM_MOUSEMOVE] it is added.
    std::list<DeferredMessage>& aQueue = anApp->mDeferredMessages;
    bool aQueueIt = true;
    if (!aQueue.empty() && aQueue.back().mMessage == WM_CLOSE)
        aQueueIt = false;
    else if (theMessage == WM_TIMER && !aQueue.empty() && aQueue.back().mMessage == WM_TIMER)
        aQueueIt = false;
    else if (IsDisplayNotice(theMessage))
    {
        for (const DeferredMessage& aQueued : aQueue)
        {
            if (IsDisplayNotice(aQueued.mMessage))
                aQueueIt = false;
        }
    }
    if (aQueueIt)
        aQueue.push_back(DeferredMessage{theWindow, theMessage, theWParam, theLParam});

    // These effects apply at once, whether or not the message was queued.
    switch (theMessage)
    {
    case WM_SIZE:
        // The iconic flag is set immediately; the queued copy later drives mWindowMinimized and
        // the muting.
        anApp->mWindowIconic = theWParam == SIZE_MINIMIZED;
        break;
    case WM_SYSKEYDOWN:
        // Only Alt+F4 goes on, for the default processing to turn it into WM_CLOSE.
        if (theWParam != VK_F4)
            return 0;
        break;
    case WM_CLOSE:
        // The queued WM_CLOSE shuts the application down; the window stays until then.
        anApp->WindowCloseHook();
        return 0;
    default:
        break;
    }
    return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
}

// TranslateMessage turns key presses into WM_CHAR, which WindowProc queues as well. The pump stops
// as soon as shutdown begins, leaving the remaining messages in the thread queue.
void OvraAppBase::ProcessMessages()
{
    MSG aMessage;
    while (!mShuttingDown && PeekMessageA(&aMessage, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&aMessage);
        DispatchMessageA(&aMessage);
    }
}

// Each message is popped before it is handled, so anything queued during handling (for example by
// a screen-mode switch) lands behind the existing messages. The return value says whether more
// messages wait, which lets a caller pass justOne and handle one message at a time.
bool OvraAppBase::HandleQueuedMessages(bool justOne)
{
    while (!mDeferredMessages.empty())
    {
        DeferredMessage aMsg = mDeferredMessages.front();
        mDeferredMessages.pop_front();
        UINT aMessage = aMsg.mMessage;

        // Recording captures every message, including input that is ignored below because it is
        // paused.
        if (mDemoRecording && !mShuttingDown)
            DemoRecordMessage(aMsg);

        if (!mDemoPlaying)
        {
            bool isInputPaused = gInAssertion || mWindowHidden;
            // This range covers the mouse move and the left, right and middle button messages.
            // WM_MOUSEWHEEL lies above it, so it goes to RouteOtherMessage.
            if (aMessage >= WM_MOUSEMOVE && aMessage <= WM_MBUTTONUP)
            {
                if (!isInputPaused)
                {
                    // These macros sign-extend, so while the mouse is captured, positions left of
                    // or above the client area come out negative.
                    int x = GET_X_LPARAM(aMsg.mLParam);
                    int y = GET_Y_LPARAM(aMsg.mLParam);
                    // A drag held past the window's top or left edge is recorded at the edge.
                    if (mDemoRecording)
                        DemoMousePosition(aMsg.mLParam, &x, &y);
                    mWidgetManager->RemapMouse(x, y);
                    // Input is stamped with the last step-timer tick rather than a fresh clock
                    // read.
                    mLastUserInputTick = mLastTimerTick;
                    mWidgetManager->MouseMove(x, y);
                    // Entering is noticed here on the first mouse message; leaving is noticed in
                    // HandleStepTimer.
                    if (!mCursorInWindow)
                    {
                        mCursorInWindow = true;
                        DemoRecordCursorInWindow(true);
                        ApplyCursor();
                    }
                    // Button messages reach this point after the MouseMove above, so widgets
                    // always see the position before the press or release.
                    RouteMouseButton(aMsg, x, y);
                }
            }
            else
            {
                RouteOtherMessage(aMsg);
            }
        }

        // WM_CLOSE shuts down even during demo playback, but only when it was sent to one of this
        // application's own two windows.
        if (aMessage == WM_CLOSE && (aMsg.mWindow == mHWnd || aMsg.mWindow == mInvisHWnd))
        {
            mClosedByUser = true;
            Shutdown();
        }

        if (justOne)
            break;
    }
    return !mDeferredMessages.empty();
}

// Down codes: 1 and 2 are a left click and double click, -1 and -2 the right ones, and 3 is
// middle. Any press takes the mouse capture. A release frees it only if no other button is down.
// For example, with left and right held (mDownButtons 3), releasing right gives 3 & ~2 = 1, so the
// capture stays.
void OvraAppBase::RouteMouseButton(const DeferredMessage& theMsg, int x, int y)
{
    // Each button's mask bit in the widget manager's down-buttons: 1 left, 2 right, 4 middle.
    int aDownCode = 0;
    int anUpCode = 0;
    int aMask = 0;
    switch (theMsg.mMessage)
    {
    case WM_LBUTTONDOWN:
        aDownCode = 1;
        break;
    case WM_LBUTTONDBLCLK:
        aDownCode = 2;
        break;
    case WM_RBUTTONDOWN:
        aDownCode = -1;
        break;
    case WM_RBUTTONDBLCLK:
        aDownCode = -2;
        break;
    case WM_MBUTTONDOWN:
        aDownCode = 3;
        break;
    case WM_LBUTTONUP:
        anUpCode = 1;
        aMask = 1;
        break;
    case WM_RBUTTONUP:
        anUpCode = -1;
        aMask = 2;
        break;
    case WM_MBUTTONUP:
        anUpCode = 3;
        aMask = 4;
        break;
    default:
        return;
    }
    // Only press messages set a non-zero down code, so a release always reaches the capture test
    // below.
    if (aDownCode != 0)
    {
        SetCapture(theMsg.mWindow);
        mWidgetManager->MouseDown(x, y, aDownCode);
        return;
    }
    if ((mWidgetManager->mDownButtons & ~aMask) == 0)
        ReleaseCapture();
    mWidgetManager->MouseUp(x, y, anUpCode);
}

void OvraAppBase::RouteOtherMessage(const DeferredMessage& theMsg)
{
    bool isInputPaused = gInAssertion || mWindowHidden;
    WPARAM aWParam = theMsg.mWParam;
    switch (theMsg.mMessage)
    {
    case WM_MOUSEWHEEL:
        // The division is on integers. A delta of 240 gives 2, while a delta under 120, as some
        // fine-grained wheels send, gives 0.
        mWidgetManager->MouseWheel(GET_WHEEL_DELTA_WPARAM(aWParam) / WHEEL_DELTA);
        break;
    case WM_TIMER:
        // The game steps only while it is running and input is not paused; the other message kinds
        // here are routed regardless.
        if (!isInputPaused && mRunning)
            HandleStepTimer();
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        mLastUserInputTick = mLastTimerTick;
        mWidgetManager->KeyUp(static_cast<int>(aWParam));
        break;
    case WM_CHAR:
        mLastUserInputTick = mLastTimerTick;
        // Only the low byte of the character code reaches the widgets.
        mWidgetManager->KeyChar(static_cast<char>(aWParam));
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        mLastUserInputTick = mLastTimerTick;
        // Alt+Enter toggles the screen mode unless a mode is forced. The keys held for the
        // shortcut are then forgotten, so none stays marked down across the window change.
        if (theMsg.mMessage == WM_SYSKEYDOWN && aWParam == VK_RETURN && !mForceFullscreen && !mForceWindowed)
        {
            SwitchScreenMode(!mWindowed);
            ClearKeysDown();
            break;
        }
        // Ctrl+Alt+D toggles the developer keys. It reads the widget manager's key state, and the
        // D key itself still goes on to the handlers below.
        if (aWParam == 'D' && mWidgetManager->mKeyDown[VK_CONTROL] && mWidgetManager->mKeyDown[VK_MENU])
        {
            PlaySoundA(DEV_CLICK_SOUND, nullptr, SND_ASYNC);
            mDevKeysEnabled = !mDevKeysEnabled;
        }
        // When developer keys are on, a key consumed by DebugKeyDown never reaches the widgets.
        if (mDevKeysEnabled && DebugKeyDown(static_cast<int>(aWParam)))
            break;
        mWidgetManager->KeyDown(static_cast<int>(aWParam));
        break;
    case WM_MOVE:
        // A position is remembered only while the window is shown normally, not minimized or
        // maximized. MakeWindow reopens the window there.
        if (theMsg.mWindow == mHWnd && mWindowed)
        {
            WINDOWPLACEMENT aPlacement;
            aPlacement.length = sizeof(aPlacement);
            if (GetWindowPlacement(mHWnd, &aPlacement) &&
                (aPlacement.showCmd == SW_SHOW || aPlacement.showCmd == SW_SHOWNORMAL))
            {
                mPreferredX = aPlacement.rcNormalPosition.left;
                mPreferredY = aPlacement.rcNormalPosition.top;
            }
        }
        break;
    case WM_SIZE:
    {
        // Minimizing mutes and restoring unmutes, and UpdateFocusState adds its own pair. For
        // example, minimizing a focused window gives two automatic mutes (depth 2), and restoring
        // it while active lifts both.
        bool isMinimized = aWParam == SIZE_MINIMIZED;
        if (theMsg.mWindow == mHWnd && !mShuttingDown)
        {
            if (isMinimized != mWindowMinimized)
            {
                mWindowMinimized = isMinimized;
                if (!isMinimized)
                {
                    if (mMuteOnLostFocus)
                        Unmute(true);
                    mWidgetManager->MarkAllDirty();
                }
                else if (mMuteOnLostFocus)
                {
                    Mute(true);
                }
            }
            UpdateFocusState();
        }
        // Maximizing the window switches to full screen instead.
        if (aWParam == SIZE_MAXIMIZED)
            SwitchScreenMode(false);
        break;
    }
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
        mWidgetManager->SysColorChangedAll();
        mWidgetManager->MarkAllDirty();
        break;
    case WM_ACTIVATEAPP:
        // Lost activation while a page is being opened counts as the browser having taken over;
        // regaining it in full screen forces a full redraw.
        if (theMsg.mWindow == mHWnd && !isInputPaused && !mShuttingDown)
        {
            UpdateFocusState();
            if (mAppActive && !mWindowed)
                mWidgetManager->MarkAllDirty();
            if (mURLOpenPending && !mAppActive)
                URLOpenSucceeded(mPendingURL);
        }
        break;
    default:
        break;
    }
}

// A gap of more than 500 ms between timer messages restarts the run. The URL check runs only after
// 5000 ms of steady steps. Traced with the URL asked for at 0 and steady steps: at 8001 with the
// app inactive it counts as opened; still active at 12001, it counts as failed.
void OvraAppBase::HandleStepTimer()
{
    uint32_t aNow = GetTickCount();
    if (aNow - mLastTimerTick > 500)
        mTimerRunStartTick = aNow;
    mLastTimerTick = aNow;

    // A browser that took the focus for long enough means the page opened.
    if (mURLOpenPending && aNow - mTimerRunStartTick > 5000)
    {
        if (aNow - mPendingURLTime > 8000 && !mAppActive)
            URLOpenSucceeded(mPendingURL);
        else if (aNow - mPendingURLTime > 12000 && mAppActive)
            URLOpenFailed(mPendingURL);
    }

    // The pointer leaving is noticed here, once a step, rather than by a leave message.
    POINT aTopLeft = {0, 0};
    POINT aBottomRight = {0, 0};
    // The test area is the display size when DirectDraw is set up, else the client rectangle; both
    // corners are then turned into screen coordinates.
    if (mDDInterface != nullptr)
    {
        aBottomRight = {mDDInterface->mDisplayWidth, mDDInterface->mDisplayHeight};
    }
    else
    {
        RECT aClient = {0, 0, 0, 0};
        GetClientRect(mHWnd, &aClient);
        aBottomRight = {aClient.right, aClient.bottom};
    }
    ClientToScreen(mHWnd, &aTopLeft);
    ClientToScreen(mHWnd, &aBottomRight);
    POINT aCursor = {0, 0};
    GetCursorPos(&aCursor);
    // WindowFromPoint must return the main window, so the pointer over another window that covers
    // ours counts as outside.
    bool isInside = WindowFromPoint(aCursor) == mHWnd && aCursor.x >= aTopLeft.x && aCursor.y >= aTopLeft.y &&
                    aCursor.x < aBottomRight.x && aCursor.y < aBottomRight.y;
    // Nothing is done unless the inside/outside state changed since the last step.
    if (isInside == mCursorInWindow)
        return;

    DemoRecordCursorInWindow(isInside);
    // On leaving, the widgets get the pointer's client position, which lies outside the window.
    if (!isInside)
    {
        POINT aPoint = aCursor;
        ScreenToClient(mHWnd, &aPoint);
        int x = aPoint.x;
        int y = aPoint.y;
        mWidgetManager->RemapMouse(x, y);
        mWidgetManager->MouseExit(x, y);
    }
    mCursorInWindow = isInside;
    ApplyCursor();
}

// Both classes share WindowProc. The hidden window created here therefore reaches the same
// handler, and its WM_CLOSE also shuts the application down.
void OvraAppBase::CreateWindowClasses()
{
    WNDCLASSA aClass;
    std::memset(&aClass, 0, sizeof(aClass));
    aClass.style = CS_DBLCLKS;
    aClass.lpfnWndProc = &OvraAppBase::WindowProc;
    aClass.hInstance = gHInstance;
    // The icon resource "IDI_MAIN_ICON" has no counterpart here.
    aClass.lpszClassName = MAIN_WINDOW_CLASS;
    bool aRegistered = RegisterClassA(&aClass) != 0;
    OVRA_ASSERT(aRegistered);

    aClass.style = 0;
    aClass.lpszClassName = INVIS_WINDOW_CLASS;
    // The second assertion also fails if the first registration did.
    aRegistered = RegisterClassA(&aClass) != 0 && aRegistered;
    OVRA_ASSERT(aRegistered);
    mWindowClassesRegistered = true;

    // The hidden window has zero size and is never shown; its pointer is stored only after
    // creation, as with the main window.
    mInvisHWnd = CreateWindowExA(0, INVIS_WINDOW_CLASS, mTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                                 gHInstance, nullptr);
    SetWindowLongPtrA(mInvisHWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// MakeWindow rebuilds the main window and DirectDraw for the current mode, then restores focus
// state, images and the step timer. Several failures call SwitchScreenMode, which calls MakeWindow
// again.
void OvraAppBase::MakeWindow()
{
    // The new window is made before the old one goes, so a window that cannot be made leaves
    // the old one and its mode in place.
    HWND anOld = mHWnd;
    const bool wasWindowed = mCurrentlyWindowed;
    mHWnd = nullptr;

    if (mDemoPlaying || mWindowed)
    {
        // The desired client size is grown by the frame to give the outer size passed to
        // CreateWindowExA.
        RECT aRect = {0, 0, mWidth, mHeight};
        AdjustWindowRect(&aRect, WINDOWED_STYLE, FALSE);
        int aWidth = aRect.right - aRect.left;
        int aHeight = aRect.bottom - aRect.top;
        RECT anArea = {0, 0, 0, 0};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &anArea, 0);
        // An mPreferredX of -1 means no position is remembered. The clamp keeps the window inside
        // the work area's margin. For example, with a 1920-wide area, a window 810 wide and x
        // 1500: 2310 >= 1916, so x becomes 1920 - 810 - 4 = 1106.
        if (mPreferredX != -1)
        {
            int x = mPreferredX;
            int y = mPreferredY;
            if (x < anArea.left + WORK_AREA_MARGIN)
                x = anArea.left + WORK_AREA_MARGIN;
            if (y < anArea.top + WORK_AREA_MARGIN)
                y = anArea.top + WORK_AREA_MARGIN;
            if (x + aWidth >= anArea.right - WORK_AREA_MARGIN)
                x = anArea.right - aWidth - WORK_AREA_MARGIN;
            if (y + aHeight >= anArea.bottom - WORK_AREA_MARGIN)
                y = anArea.bottom - aHeight - WORK_AREA_MARGIN;
            mHWnd = CreateWindowExA(0, MAIN_WINDOW_CLASS, mTitle.c_str(), WINDOWED_STYLE, x, y, aWidth,
                                    aHeight, nullptr, nullptr, gHInstance, nullptr);
        }
        else
        {
            // The window is centred horizontally, and 38.2% of the spare height is placed above
            // it. For example, a 1080-high area with a 600-high window gives y = 0 + 480 * 0.382 =
            // 183.
            mHWnd = CreateWindowExA(0, MAIN_WINDOW_CLASS, mTitle.c_str(), WINDOWED_STYLE, 64, 64, aWidth,
                                    aHeight, nullptr, nullptr, gHInstance, nullptr);
            int x = anArea.left + (anArea.right - anArea.left - aWidth) / 2;
            int y = anArea.top + static_cast<int>((anArea.bottom - anArea.top - aHeight) * 0.382);
            SetWindowPos(mHWnd, nullptr, x, y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        }
        mCurrentlyWindowed = true;
    }
    else
    {
        // Full screen uses a topmost popup at the origin, exactly mWidth by mHeight.
        mHWnd = CreateWindowExA(WS_EX_TOPMOST, MAIN_WINDOW_CLASS, mTitle.c_str(), FULLSCREEN_STYLE, 0, 0,
                                mWidth, mHeight, nullptr, nullptr, gHInstance, nullptr);
        mCurrentlyWindowed = false;
    }
    if (mHWnd == nullptr)
    {
        const char* aMode = mCurrentlyWindowed ? "windowed" : "full screen";
        OutputDebugStringA((std::string("The ") + aMode + " window could not be made\n").c_str());
        if (anOld != nullptr)
        {
            mHWnd = anOld;
            mCurrentlyWindowed = wasWindowed;
            mWindowed = wasWindowed;
            Popup(GetString("FAILED_SWITCH_SCREEN_MODE",
                            "The screen mode could not be changed; the game stays in the mode it had."));
            return;
        }
        Popup(GetString("FAILED_CREATE_WINDOW", "The game's window could not be made."));
        ExitNow(1);
        return;
    }
    // The old window's pointer is cleared before DestroyWindow, so its last messages go to default
    // processing instead of the application.
    if (anOld != nullptr)
    {
        SetWindowLongPtrA(anOld, GWLP_USERDATA, 0);
        DestroyWindow(anOld);
        mWidgetManager->mImage = nullptr;
    }
    SetWindowLongPtrA(mHWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    // DirectDraw is created only once. The stored "Is3D" choice is applied only when it can be
    // read, and a true value also sets mTest3D.
    if (mDDInterface == nullptr)
    {
        CreateDDInterface();
        bool is3D = false;
        if (RegistryReadBoolean("Is3D", &is3D))
        {
            if (is3D)
                mTest3D = true;
            SetDisplay3D(is3D);
        }
    }

    int aResult = InitDDInterface();
    // A new verdict replaces the stored choice.
    if (mDDInterface->mD3DTester != nullptr && mDDInterface->mD3DTester->HasNewResults())
        RegistryEraseValue("Is3D");

    // If the colour depth is wrong in windowed mode, the game exits when the window mode is
    // forced; otherwise it forces full screen. The nested switch builds the window itself, so this
    // call returns.
    if (mWindowed && aResult == DDInterface::RESULT_INVALID_COLORDEPTH)
    {
        if (mForceWindowed)
        {
            Popup(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
            ExitNow(1);
            return;
        }
        mForceFullscreen = true;
        SwitchScreenMode(false);
        return;
    }
    if (!mWindowed &&
        (aResult == DDInterface::RESULT_EXCLUSIVE_FAIL || aResult == DDInterface::RESULT_DISPCHANGE_FAIL))
    {
        mForceWindowed = true;
        SwitchScreenMode(true);
    }
    else if (aResult == DDInterface::RESULT_3D_FAIL ||
             (aResult != DDInterface::RESULT_OK && Is3DAccelerated()))
    {
        // Back to 2-D; the finish below still runs, or the window would have no step timer.
        Set3DAcceleration(false, true);
    }
    else if (aResult != DDInterface::RESULT_OK)
    {
        Popup(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
              DDInterface::ResultToString(aResult) + " " + mDDInterface->mErrorString);
        ExitNow(1);
        return;
    }

    // The activation state is read from the new window. Clearing a left-over minimized state first
    // lifts its automatic mute, so the focus comparison starts from the right state.
    bool wasActive = mAppActive;
    mAppActive = GetActiveWindow() == mHWnd;
    mWindowIconic = false;
    if (mWindowMinimized)
    {
        if (mMuteOnLostFocus)
            Unmute(true);
        mWindowMinimized = false;
        UpdateFocusState();
        wasActive = mAppActive;
    }
    if (mAppActive != wasActive)
        UpdateFocusState();

    ReInitImages();
    AttachScreenImage();
    mWidgetManager->MarkAllDirty();
    // The timer is attached to the new window because the old window, and its timer with it, has
    // been destroyed.
    SetTimer(mHWnd, STEP_TIMER_ID, static_cast<UINT>(mStepMillis), nullptr);
}

// mForceFullscreen overrides the request. With the same mode and no force, only the 3D setting is
// applied, with its second argument true. Otherwise the setting is passed with false, and the
// window is rebuilt.
void OvraAppBase::SwitchScreenMode(bool wantWindowed, bool is3D, bool force)
{
    if (mForceFullscreen)
        wantWindowed = false;
    if (wantWindowed == mWindowed && !force)
    {
        Set3DAcceleration(is3D, true);
        return;
    }

    Set3DAcceleration(is3D, false);
    mWindowed = wantWindowed;
    MakeWindow();
    if (mURLOpenPending)
    {
        // The browser keeps the foreground while a page opens.
        ShowWindow(mHWnd, SW_SHOWNOACTIVATE);
    }
    else
    {
        ShowWindow(mHWnd, SW_SHOWNORMAL);
        SetForegroundWindow(mHWnd);
    }
    // The sound manager is given the new window and mode after each rebuild.
    if (mSoundManager != nullptr)
        mSoundManager->SetCooperativeWindow(mHWnd, mWindowed);
}

// Keeps the current 3D setting and rebuilds only when the mode changes.
void OvraAppBase::SwitchScreenMode(bool wantWindowed)
{
    SwitchScreenMode(wantWindowed, Is3DAccelerated(), false);
}

// Rebuilds the current mode unconditionally.
void OvraAppBase::SwitchScreenMode()
{
    SwitchScreenMode(mWindowed, Is3DAccelerated(), true);
}

// Nothing is done when the value is unchanged; otherwise the screen image is attached again and
// everything is redrawn.
void OvraAppBase::SetDrawToVideoMemory(bool drawToVideoMemory)
{
    if (drawToVideoMemory == mDrawToVideoMemory)
        return;
    mDrawToVideoMemory = drawToVideoMemory;
    if (mDDInterface != nullptr)
        mDDInterface->SetDrawToVideoMemory(drawToVideoMemory);
    AttachScreenImage();
    mWidgetManager->MarkAllDirty();
}

// Focus means active and not minimized. Acting only on transitions keeps the automatic Mute and
// Unmute calls paired. Losing focus also releases both the Windows mouse capture and the widget
// capture.
void OvraAppBase::UpdateFocusState()
{
    bool hasFocus = mAppActive && !mWindowMinimized;
    if (hasFocus == mHasFocus)
        return;
    mHasFocus = hasFocus;
    if (hasFocus)
    {
        if (mMuteOnLostFocus)
            Unmute(true);
        mWidgetManager->GotFocus();
        GotFocus();
    }
    else
    {
        if (mMuteOnLostFocus)
            Mute(true);
        mWidgetManager->LostFocus();
        LostFocus();
        ReleaseCapture();
        mWidgetManager->ReleaseMouseCapture();
    }
}

// Resets every key in the widget manager's table along with the three modifier flags kept here.
void OvraAppBase::ClearKeysDown()
{
    for (bool& aKey : mWidgetManager->mKeyDown)
        aKey = false;
    mCtrlDown = false;
    mAltDown = false;
    mShiftDown = false;
}

void OvraAppBase::ShowMainWindow()
{
    ShowWindow(mHWnd, SW_SHOW);
    SetFocus(mHWnd);
}

void OvraAppBase::HideMainWindow()
{
    if (mHWnd != nullptr)
        ShowWindow(mHWnd, SW_HIDE);
}

// The pointer is cleared before destruction so the window's last messages go to default
// processing.
void OvraAppBase::DestroyHiddenWindow()
{
    if (mInvisHWnd == nullptr)
        return;
    SetWindowLongPtrA(mInvisHWnd, GWLP_USERDATA, 0);
    DestroyWindow(mInvisHWnd);
    mInvisHWnd = nullptr;
}

void OvraAppBase::DestroyMainWindow()
{
    if (mHWnd != nullptr)
    {
        SetWindowLongPtrA(mHWnd, GWLP_USERDATA, 0);
        DestroyWindow(mHWnd);
        mHWnd = nullptr;
    }
    // Windows drops a program's classes when it ends; here the next application of the same
    // process registers them again.
    if (mWindowClassesRegistered)
    {
        UnregisterClassA(MAIN_WINDOW_CLASS, gHInstance);
        UnregisterClassA(INVIS_WINDOW_CLASS, gHInstance);
        mWindowClassesRegistered = false;
    }
}

// Only a notice with wParam 0 is acted on: the window is restored if minimized and brought to the
// front.
void OvraAppBase::HandleNotifyMessage(WPARAM theWParam, LPARAM)
{
    if (theWParam != 0)
        return;
    WINDOWPLACEMENT aPlacement;
    aPlacement.length = sizeof(aPlacement);
    if (GetWindowPlacement(mHWnd, &aPlacement) && aPlacement.showCmd == SW_SHOWMINIMIZED)
        ShowWindow(mHWnd, SW_RESTORE);
    SetForegroundWindow(mHWnd);
}

// The broadcast reaches every top-level window, but WindowProc acts on it only in the main window
// of the copy already running. This copy then exits with code 0.
void OvraAppBase::HandleAlreadyRunning()
{
    if (!mOnlyAllowOneCopyToRun)
        return;
    if (mNotifyGameMessage != 0)
        PostMessageA(HWND_BROADCAST, mNotifyGameMessage, 0, 0);
    ExitNow(0);
}

bool OvraAppBase::IsSysCharHandled(int theChar)
{
    // Only the low byte is kept before lower-casing; '\r' is the code that Alt+Enter produces.
    int aChar = std::tolower(theChar & 0xFF);
    return aChar == '\r' || aChar == 'r';
}

// By default no key is swallowed before queueing.
bool OvraAppBase::WindowKeyDownHook(int, bool, bool)
{
    return false;
}

// By default WM_CLOSE is only queued; the shutdown happens when HandleQueuedMessages reaches it.
void OvraAppBase::WindowCloseHook() {}

// Restoring from the minimized state is refused while the window is disabled.
bool OvraAppBase::CanRestoreWindow()
{
    return !mWindowDisabled;
}

// Called from UpdateFocusState after the widget manager has heard of the change; the base versions
// do nothing.
void OvraAppBase::GotFocus() {}
void OvraAppBase::LostFocus() {}
} // namespace Ovra
