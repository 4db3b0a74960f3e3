/*
 * Emulates Win32 windowing over SDL. An HWND points to a heap OvraWindow listed in gWindows,
 * classes are kept by lower-cased name, and posted messages and timers wait in gQueue and gTimers.
 * A window styled WS_POPUP or WS_CAPTION gets an SDL window over its client area and a presenter.
 * Video starts with the first such window, or briefly for a work-area question, and stops with the
 * program's last window. PeekMessageA drives input: it turns SDL events into posted messages, then
 * posts due timers, then returns the first matching message. DispatchMessageA and SendMessageA
 * call the window procedure directly.
 */
#include "platform/sdl/SdlWindow.h"

#include "platform/ddraw/DDPresenter.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Time.h"
#include "platform/win32/VirtualKeys.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

// mWindowRect is the outer rectangle in screen coordinates, emulated frame included; the SDL
// window covers only the client part. mSdlWindow is null for windows styled neither WS_POPUP nor
// WS_CAPTION.
struct OvraWindow
{
    WNDPROC mProc = nullptr;
    std::string mClassName;
    DWORD mStyle = 0;
    DWORD mExStyle = 0;
    SDL_Window* mSdlWindow = nullptr;
    LONG_PTR mUserData = 0;
    RECT mWindowRect = {0, 0, 0, 0};
    std::string mTitle;
    bool mVisible = false;
    bool mMinimized = false;
    bool mMaximized = false;
};

namespace platform
{
namespace
{
// mLastTick is when the timer was set or last fired; due checks subtract unsigned ticks, so a
// GetTickCount wrap still works. For example, last 0xFFFFFF00 and now 0x100 differ by 0x200.
struct Timer
{
    UINT_PTR mId;
    UINT mPeriod;
    DWORD mLastTick;
};

// Keys are folded class names, so lookups ignore case.
std::map<std::string, WNDCLASSA> gClasses;
// Kept in creation order; the cursor searches walk it from the back, so later windows count as
// above earlier ones.
std::vector<OvraWindow*> gWindows;
std::deque<MSG> gQueue;
std::map<HWND, std::vector<Timer>> gTimers;
// The key state that TranslateEvent carries from one event to the next; it is cleared when video
// stops.
HeldKeys gHeld;
HWND gCapture = nullptr;
HWND gFocus = nullptr;
HWND gActive = nullptr;
bool gVideoStarted = false;
std::optional<RECT> gFakeWorkArea;
std::optional<POINT> gFakeCursor;
DefWindowProcObserver gDefObserver = nullptr;
ScreenSaverSettings gScreenSaver;
// Empty until the first input event, SetLastInputTick or GetLastInputInfo.
std::optional<DWORD> gLastInputTick;

// A null name folds to the empty string; the unsigned cast keeps std::tolower defined for bytes
// above 127.
std::string Folded(const char* theText)
{
    std::string aText = theText ? theText : "";
    for (char& aChar : aText)
        aChar = static_cast<char>(std::tolower(static_cast<unsigned char>(aChar)));
    return aText;
}

// Every entry point that takes an HWND checks this before dereferencing it, so a destroyed
// window's handle is refused, not followed.
bool IsLive(HWND theWindow)
{
    return std::find(gWindows.begin(), gWindows.end(), theWindow) != gWindows.end();
}

bool HasFrame(DWORD theStyle)
{
    return (theStyle & WS_CAPTION) == WS_CAPTION;
}

// An event whose id matches no window, including id 0 from EventWindowId, goes to the first window
// that has an SDL window. The result is null only when none has one.
HWND WindowOfSdl(uint32_t theWindowId)
{
    for (OvraWindow* aWindow : gWindows)
    {
        if (aWindow->mSdlWindow && SDL_GetWindowID(aWindow->mSdlWindow) == theWindowId)
            return aWindow;
    }
    for (OvraWindow* aWindow : gWindows)
    {
        if (aWindow->mSdlWindow)
            return aWindow;
    }
    return nullptr;
}

uint32_t EventWindowId(const SDL_Event& theEvent)
{
    switch (theEvent.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return theEvent.key.windowID;
    case SDL_TEXTINPUT: return theEvent.text.windowID;
    case SDL_MOUSEMOTION: return theEvent.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return theEvent.button.windowID;
    case SDL_MOUSEWHEEL: return theEvent.wheel.windowID;
    case SDL_WINDOWEVENT: return theEvent.window.windowID;
    default: return 0;
    }
}

void Post(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    // Queued messages carry the tick of posting and a zero point.
    MSG aMessage{theWindow, theMessage, theWParam, theLParam, GetTickCount(), {0, 0}};
    gQueue.push_back(aMessage);
}

// The program becomes active when one of its windows does while none was.
void Activate(HWND theWindow)
{
    bool wasActive = gActive != nullptr;
    // Focus always follows activation here.
    gActive = gFocus = theWindow;
    if (!wasActive)
        theWindow->mProc(theWindow, WM_ACTIVATEAPP, TRUE, 0);
}

int32_t FrameLeft(const OvraWindow& theWindow)
{
    return HasFrame(theWindow.mStyle) ? OVRA_FRAME_BORDER : 0;
}

int32_t FrameTop(const OvraWindow& theWindow)
{
    return HasFrame(theWindow.mStyle) ? OVRA_FRAME_BORDER + OVRA_FRAME_CAPTION : 0;
}

// The window's presenter when it shows a virtual mode's picture scaled; null otherwise.
DDPresenter* PictureOf(HWND theWindow)
{
    if (theWindow == nullptr || theWindow->mSdlWindow == nullptr)
        return nullptr;
    DDPresenter* aPresenter = FindPresenter(theWindow);
    return aPresenter != nullptr && aPresenter->HasPicture() ? aPresenter : nullptr;
}

// Keeps the window state that SDL changed on its own (the user or the window manager).
void FollowSdlState(HWND theWindow, const InputEvent& theInput)
{
    switch (theInput.mKind)
    {
    case InputEvent::Kind::Minimized: theWindow->mMinimized = true; break;
    case InputEvent::Kind::Restored:
        theWindow->mMinimized = false;
        theWindow->mMaximized = false;
        break;
    case InputEvent::Kind::Maximized:
        theWindow->mMinimized = false;
        theWindow->mMaximized = true;
        break;
    case InputEvent::Kind::Moved:
    {
        RECT& aRect = theWindow->mWindowRect;
        // For Moved, mX and mY are the SDL window's position, the client's top-left. The outer
        // rectangle is shifted by the frame offsets and keeps its size: an SDL window at (100, 50)
        // under a caption gives a left of 100 minus OVRA_FRAME_BORDER.
        int32_t aLeft = theInput.mX - FrameLeft(*theWindow);
        int32_t aTop = theInput.mY - FrameTop(*theWindow);
        aRect = {aLeft, aTop, aLeft + (aRect.right - aRect.left), aTop + (aRect.bottom - aRect.top)};
        break;
    }
    default: break;
    }
}

// Does nothing before video starts. Each event is mapped to picture coordinates before the pointer
// position is stored and before translation, so messages and SetLastPointerPos agree. Key state
// and focus are updated even for events with no window.
void PumpSdl()
{
    if (!gVideoStarted)
        return;
    SDL_Event anEvent;
    while (SDL_PollEvent(&anEvent))
    {
        InputEvent anInput;
        if (!InputEventFromSdl(anEvent, &anInput))
            continue;
        HWND aWindow = WindowOfSdl(EventWindowId(anEvent));
        // Every kind from KeyDown to Wheel in the enum's order counts as user input for
        // GetLastInputInfo.
        if (anInput.mKind >= InputEvent::Kind::KeyDown && anInput.mKind <= InputEvent::Kind::Wheel)
            gLastInputTick = GetTickCount();
        const bool isPointer = anInput.mKind == InputEvent::Kind::MouseMove ||
                               anInput.mKind == InputEvent::Kind::ButtonDown ||
                               anInput.mKind == InputEvent::Kind::ButtonUp || anInput.mKind == InputEvent::Kind::Wheel;
        if (isPointer)
            if (DDPresenter* aPicture = PictureOf(aWindow))
                aPicture->ClientToPicture(&anInput.mX, &anInput.mY);
        if (anInput.mKind == InputEvent::Kind::MouseMove || anInput.mKind == InputEvent::Kind::ButtonDown ||
            anInput.mKind == InputEvent::Kind::ButtonUp)
            SetLastPointerPos(anInput.mX, anInput.mY);
        Translation aTranslation = TranslateEvent(anInput, gHeld);
        gHeld = aTranslation.mHeld;
        if (anInput.mKind == InputEvent::Kind::FocusGained)
            gActive = gFocus = aWindow;
        else if (anInput.mKind == InputEvent::Kind::FocusLost && gActive == aWindow)
            gActive = gFocus = nullptr;
        // Events with no window update state but post nothing.
        if (!aWindow)
            continue;
        FollowSdlState(aWindow, anInput);
        for (const WindowMessage& aMessage : aTranslation.mMessages)
            Post(aWindow, aMessage.mMessage, aMessage.mWParam, aMessage.mLParam);
    }
}

// One WM_TIMER per due timer; a late timer does not catch up.
void PostDueTimers()
{
    DWORD aNow = GetTickCount();
    for (auto& [aWindow, aTimers] : gTimers)
    {
        for (Timer& aTimer : aTimers)
        {
            // The unsigned difference keeps a timer due across a tick wrap.
            if (aNow - aTimer.mLastTick >= aTimer.mPeriod)
            {
                aTimer.mLastTick = aNow;
                Post(aWindow, WM_TIMER, aTimer.mId, 0);
            }
        }
    }
}

// A null window matches every window, and a range of 0 to 0 matches every message.
bool Matches(const MSG& theMessage, HWND theWindow, UINT theMin, UINT theMax)
{
    if (theWindow && theMessage.hwnd != theWindow)
        return false;
    return (theMin == 0 && theMax == 0) || (theMessage.message >= theMin && theMessage.message <= theMax);
}

// The inverse of AdjustWindowRect for the same style.
RECT ClientRectOnScreen(const OvraWindow& theWindow)
{
    RECT aRect = theWindow.mWindowRect;
    if (HasFrame(theWindow.mStyle))
    {
        aRect.left += OVRA_FRAME_BORDER;
        aRect.right -= OVRA_FRAME_BORDER;
        aRect.top += OVRA_FRAME_BORDER + OVRA_FRAME_CAPTION;
        aRect.bottom -= OVRA_FRAME_BORDER;
    }
    return aRect;
}
} // namespace

void SetFakeWorkArea(const RECT* theArea)
{
    // A null area removes the fake one; otherwise it is copied.
    gFakeWorkArea = theArea ? std::optional<RECT>(*theArea) : std::nullopt;
}

void SetScreenSaverSettings(const ScreenSaverSettings& theSettings)
{
    gScreenSaver = theSettings;
}

ScreenSaverSettings GetScreenSaverSettings()
{
    return gScreenSaver;
}

void SetLastInputTick(DWORD theTick)
{
    gLastInputTick = theTick;
}

void RegisterUser32Module()
{
    // Offers this file's GetLastInputInfo to lookups of user32.dll.
    RegisterModule("user32.dll", {{"GetLastInputInfo", reinterpret_cast<FARPROC>(&GetLastInputInfo)}});
}

void SetFakeCursorPos(const POINT* thePoint)
{
    gFakeCursor = thePoint ? std::optional<POINT>(*thePoint) : std::nullopt;
}

void SetDefWindowProcObserver(DefWindowProcObserver theObserver)
{
    gDefObserver = theObserver;
}

std::string GetVideoDriverName()
{
    // Empty while video is down or when SDL names no driver.
    const char* aName = gVideoStarted ? SDL_GetCurrentVideoDriver() : nullptr;
    return aName ? aName : "";
}

SDL_Window* GetSdlWindow(HWND theWindow)
{
    return IsLive(theWindow) ? theWindow->mSdlWindow : nullptr;
}
} // namespace platform

using namespace platform;

// Registering a name again, in any case, fails with 0. The atom is the number of classes held
// after insertion, so the third class gets 3.
ATOM RegisterClassA(const WNDCLASSA* theClass)
{
    if (!theClass || !theClass->lpszClassName || !theClass->lpfnWndProc)
        return 0;
    std::string aName = Folded(theClass->lpszClassName);
    if (gClasses.count(aName))
        return 0;
    gClasses[aName] = *theClass;
    return static_cast<ATOM>(gClasses.size());
}

BOOL UnregisterClassA(LPCSTR theClassName, HINSTANCE)
{
    // A null name folds to the empty string, and the result tells whether anything was removed.
    return gClasses.erase(Folded(theClassName)) > 0 ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD theExStyle, LPCSTR theClassName, LPCSTR theTitle, DWORD theStyle, int32_t theX,
                     int32_t theY, int32_t theWidth, int32_t theHeight, HWND, HMENU, HINSTANCE, LPVOID)
{
    auto aClass = gClasses.find(Folded(theClassName));
    if (aClass == gClasses.end())
        return nullptr;
    auto aWindow = new OvraWindow;
    aWindow->mProc = aClass->second.lpfnWndProc;
    aWindow->mClassName = theClassName;
    aWindow->mStyle = theStyle;
    aWindow->mExStyle = theExStyle;
    aWindow->mTitle = theTitle ? theTitle : "";
    // CW_USEDEFAULT in x puts the window at (0, 0) whatever theY was; the width and height are
    // used as given.
    if (theX == CW_USEDEFAULT)
        theX = theY = 0;
    aWindow->mWindowRect = {theX, theY, theX + theWidth, theY + theHeight};
    if (theStyle & (WS_POPUP | WS_CAPTION))
    {
        if (!gVideoStarted)
        {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            {
                OutputDebugStringA((std::string("SDL video: ") + SDL_GetError() + "\n").c_str());
                delete aWindow;
                return nullptr;
            }
            gVideoStarted = true;
        }
        RECT aClient = ClientRectOnScreen(*aWindow);
        Uint32 aFlags = SDL_WINDOW_HIDDEN;
        // A frameless topmost window covers the desktop, for example a WS_POPUP window with
        // WS_EX_TOPMOST. A frameless window without WS_EX_TOPMOST is borderless, and a captioned
        // one gets SDL's own decorations.
        const bool isFullScreen = !HasFrame(theStyle) && (theExStyle & WS_EX_TOPMOST);
        if (!HasFrame(theStyle))
            aFlags |= isFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_BORDERLESS;
        SDL_Rect aScreen;
        if (isFullScreen && SDL_GetDisplayBounds(0, &aScreen) == 0 && aScreen.w > 0 && aScreen.h > 0)
        {
            // Without a window manager nobody makes the window cover the screen but us.
            aClient = {aScreen.x, aScreen.y, aScreen.x + aScreen.w, aScreen.y + aScreen.h};
        }
        aWindow->mSdlWindow = SDL_CreateWindow(theTitle ? theTitle : "", aClient.left, aClient.top,
                                               aClient.right - aClient.left, aClient.bottom - aClient.top, aFlags);
        std::string anError;
        // When the presenter cannot open, the SDL window is destroyed too and no handle is
        // returned.
        if (!aWindow->mSdlWindow || !OpenPresenter(aWindow, aWindow->mSdlWindow, &anError))
        {
            OutputDebugStringA(("Window not made: " + (aWindow->mSdlWindow ? anError : SDL_GetError()) + "\n").c_str());
            if (aWindow->mSdlWindow)
                SDL_DestroyWindow(aWindow->mSdlWindow);
            delete aWindow;
            return nullptr;
        }
    }
    // The window is listed before WM_CREATE, so calls the procedure makes with the handle during
    // WM_CREATE find it live. A -1 answer destroys it, which also sends WM_DESTROY.
    gWindows.push_back(aWindow);
    if (aWindow->mProc(aWindow, WM_CREATE, 0, 0) == -1)
    {
        DestroyWindow(aWindow);
        return nullptr;
    }
    if (theStyle & WS_VISIBLE)
        ShowWindow(aWindow, SW_SHOW);
    return aWindow;
}

BOOL DestroyWindow(HWND theWindow)
{
    if (!IsLive(theWindow))
        return FALSE;
    // WM_DESTROY is sent while the window is still live, so its procedure can still use the
    // handle.
    SendMessageA(theWindow, WM_DESTROY, 0, 0);
    std::erase(gWindows, theWindow);
    gTimers.erase(theWindow);
    // Queued messages for the window are dropped, so none is dispatched to a freed handle.
    std::erase_if(gQueue, [&](const MSG& theMessage) { return theMessage.hwnd == theWindow; });
    if (gCapture == theWindow)
        ReleaseCapture();
    if (gFocus == theWindow)
        gFocus = nullptr;
    if (gActive == theWindow)
        gActive = nullptr;
    if (theWindow->mSdlWindow)
    {
        // The presenter is closed while its SDL window still exists.
        ClosePresenter(theWindow);
        SDL_DestroyWindow(theWindow->mSdlWindow);
    }
    delete theWindow;
    // Video stops with the program's last window, not with its last visible one: a screen-mode
    // switch replaces the main window while the hidden one stays.
    if (gVideoStarted && gWindows.empty())
    {
        ReleaseSdlCursors();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        gVideoStarted = false;
        // Held keys are cleared so that no key stays down into the next video session.
        gHeld = HeldKeys{};
    }
    return TRUE;
}

BOOL IsWindow(HWND theWindow)
{
    return IsLive(theWindow) ? TRUE : FALSE;
}

LONG_PTR SetWindowLongPtrA(HWND theWindow, int32_t theIndex, LONG_PTR theValue)
{
    // Only GWLP_USERDATA is kept; any other index returns 0 and stores nothing.
    if (!IsLive(theWindow) || theIndex != GWLP_USERDATA)
        return 0;
    LONG_PTR anOld = theWindow->mUserData;
    theWindow->mUserData = theValue;
    return anOld;
}

LONG_PTR GetWindowLongPtrA(HWND theWindow, int32_t theIndex)
{
    return IsLive(theWindow) && theIndex == GWLP_USERDATA ? theWindow->mUserData : 0;
}

// The observer sees every message that reaches here. Alt+F4, which arrives as WM_SYSKEYDOWN with
// VK_F4, posts WM_CLOSE; every message returns 0.
LRESULT DefWindowProcA(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    if (gDefObserver)
        gDefObserver(theWindow, theMessage, theWParam, theLParam);
    if (theMessage == WM_SYSKEYDOWN && theWParam == VK_F4)
        PostMessageA(theWindow, WM_CLOSE, 0, 0);
    return 0;
}

// A captioned client rectangle {0,0,640,480} becomes {-B, -(B+C), 640+B, 480+B}, with B for
// OVRA_FRAME_BORDER and C for OVRA_FRAME_CAPTION; frameless styles are left unchanged.
BOOL AdjustWindowRect(RECT* theRect, DWORD theStyle, BOOL)
{
    if (!theRect)
        return FALSE;
    if (HasFrame(theStyle))
    {
        theRect->left -= OVRA_FRAME_BORDER;
        theRect->right += OVRA_FRAME_BORDER;
        theRect->top -= OVRA_FRAME_BORDER + OVRA_FRAME_CAPTION;
        theRect->bottom += OVRA_FRAME_BORDER;
    }
    return TRUE;
}

BOOL SystemParametersInfoA(UINT theAction, UINT theParam, LPVOID theData, UINT)
{
    platform::ScreenSaverSettings& aSaver = platform::gScreenSaver;
    switch (theAction)
    {
    case SPI_GETSCREENSAVETIMEOUT:
        if (!theData)
            return FALSE;
        *static_cast<int32_t*>(theData) = static_cast<int32_t>(aSaver.mTimeoutSeconds);
        return TRUE;
    case SPI_GETSCREENSAVEACTIVE:
        if (!theData)
            return FALSE;
        *static_cast<BOOL*>(theData) = aSaver.mEnabled ? TRUE : FALSE;
        return TRUE;
    case SPI_GETSCREENSAVERRUNNING:
        if (!theData || !aSaver.mRunningQueryWorks)
            return FALSE;
        *static_cast<BOOL*>(theData) = aSaver.mRunning ? TRUE : FALSE;
        return TRUE;
    // Stores the previous running state in theData when given, then takes theParam as the new one.
    case SPI_SCREENSAVERRUNNING:
        if (theData)
            *static_cast<BOOL*>(theData) = aSaver.mRunning ? TRUE : FALSE;
        aSaver.mRunning = theParam != 0;
        return TRUE;
    default: break;
    }
    // The work area comes, in order, from the fake area, SDL's usable bounds, the presenter's
    // desktop size and a brief video start. When none answers, the rectangle holds the width and
    // height as they stand and the call still returns TRUE.
    if (theAction != SPI_GETWORKAREA || !theData)
        return FALSE;
    RECT& anArea = *static_cast<RECT*>(theData);
    if (gFakeWorkArea)
    {
        anArea = *gFakeWorkArea;
        return TRUE;
    }
    SDL_Rect aBounds;
    if (gVideoStarted && SDL_GetDisplayUsableBounds(0, &aBounds) == 0)
    {
        anArea = {aBounds.x, aBounds.y, aBounds.x + aBounds.w, aBounds.y + aBounds.h};
        return TRUE;
    }
    int32_t aWidth = 0;
    int32_t aHeight = 0;
    if (GetDesktopSize(&aWidth, &aHeight))
    {
        anArea = {0, 0, aWidth, aHeight};
        return TRUE;
    }
    // Before the first window neither video nor a presenter knows the screen; video is started
    // for the question alone, so that a window is placed on the real screen, not an assumed one.
    if (!gVideoStarted && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
        const bool isKnown = SDL_GetDisplayUsableBounds(0, &aBounds) == 0 && aBounds.w > 0 && aBounds.h > 0;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (isKnown)
        {
            anArea = {aBounds.x, aBounds.y, aBounds.x + aBounds.w, aBounds.y + aBounds.h};
            return TRUE;
        }
    }
    anArea = {0, 0, aWidth, aHeight};
    return TRUE;
}

BOOL GetLastInputInfo(LASTINPUTINFO* theInfo)
{
    // cbSize must equal the structure's size, as in Win32.
    if (!theInfo || theInfo->cbSize != sizeof(LASTINPUTINFO))
        return FALSE;
    // Before any input, the first time anyone asked stands in.
    if (!platform::gLastInputTick)
        platform::gLastInputTick = GetTickCount();
    theInfo->dwTime = *platform::gLastInputTick;
    return TRUE;
}

// The result is the visibility before the call. Minimizing marks the window visible and does not
// activate it. Restore and the other show commands activate it, except SW_SHOWNOACTIVATE.
BOOL ShowWindow(HWND theWindow, int32_t theCommand)
{
    if (!IsLive(theWindow))
        return FALSE;
    BOOL aWasVisible = theWindow->mVisible ? TRUE : FALSE;
    SDL_Window* aSdl = theWindow->mSdlWindow;
    switch (theCommand)
    {
    case SW_HIDE:
        theWindow->mVisible = false;
        if (aSdl)
            SDL_HideWindow(aSdl);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        theWindow->mVisible = true;
        theWindow->mMinimized = true;
        if (aSdl)
            SDL_MinimizeWindow(aSdl);
        break;
    case SW_RESTORE:
        theWindow->mVisible = true;
        theWindow->mMinimized = false;
        theWindow->mMaximized = false;
        if (aSdl)
            SDL_RestoreWindow(aSdl);
        Activate(theWindow);
        break;
    default:
        theWindow->mVisible = true;
        if (aSdl)
            SDL_ShowWindow(aSdl);
        if (theCommand == SW_SHOWMAXIMIZED)
        {
            theWindow->mMaximized = true;
            if (aSdl)
                SDL_MaximizeWindow(aSdl);
        }
        if (theCommand != SW_SHOWNOACTIVATE)
            Activate(theWindow);
        break;
    }
    return aWasVisible;
}

BOOL IsIconic(HWND theWindow)
{
    return IsLive(theWindow) && theWindow->mMinimized ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND theWindow, WINDOWPLACEMENT* thePlacement)
{
    if (!IsLive(theWindow) || !thePlacement)
        return FALSE;
    thePlacement->flags = 0;
    if (theWindow->mMinimized)
        thePlacement->showCmd = SW_SHOWMINIMIZED;
    else if (theWindow->mMaximized)
        thePlacement->showCmd = SW_SHOWMAXIMIZED;
    else
        thePlacement->showCmd = SW_SHOWNORMAL;
    // -1 marks the minimized and maximized positions as unset, and the normal position is always
    // the current outer rectangle.
    thePlacement->ptMinPosition = {-1, -1};
    thePlacement->ptMaxPosition = {-1, -1};
    thePlacement->rcNormalPosition = theWindow->mWindowRect;
    return TRUE;
}

BOOL SetWindowTextA(HWND theWindow, LPCSTR theText)
{
    if (!IsLive(theWindow))
        return FALSE;
    theWindow->mTitle = theText ? theText : "";
    if (theWindow->mSdlWindow)
        SDL_SetWindowTitle(theWindow->mSdlWindow, theWindow->mTitle.c_str());
    return TRUE;
}

int32_t GetWindowTextA(HWND theWindow, LPSTR theText, int32_t theMax)
{
    if (!IsLive(theWindow) || !theText || theMax <= 0)
        return 0;
    std::string aTitle = theWindow->mTitle;
    // The SDL window's title is preferred when there is one.
    if (theWindow->mSdlWindow)
        aTitle = SDL_GetWindowTitle(theWindow->mSdlWindow);
    // The title is cut to fit theMax with its terminating NUL: with theMax 4, "Hello" gives "Hel"
    // and returns 3.
    size_t aLength = std::min(aTitle.size(), static_cast<size_t>(theMax - 1));
    aTitle.copy(theText, aLength);
    theText[aLength] = '\0';
    return static_cast<int32_t>(aLength);
}

HDC BeginPaint(HWND theWindow, PAINTSTRUCT* thePaint)
{
    if (!IsLive(theWindow) || !thePaint)
        return nullptr;
    *thePaint = PAINTSTRUCT{};
    // A token that no call takes as a real device context.
    thePaint->hdc = reinterpret_cast<HDC>(theWindow);
    // The whole client area is always reported as needing paint.
    GetClientRect(theWindow, &thePaint->rcPaint);
    return thePaint->hdc;
}

BOOL EndPaint(HWND theWindow, const PAINTSTRUCT* thePaint)
{
    return IsLive(theWindow) && thePaint ? TRUE : FALSE;
}

// The z-order handle is ignored. A move keeps the size, a resize keeps the top-left, and the SDL
// window always follows the new client rectangle. For example, with SWP_NOSIZE, moving to (10, 20)
// shifts both corners and leaves the SDL size unchanged.
BOOL SetWindowPos(HWND theWindow, HWND, int32_t theX, int32_t theY, int32_t theWidth, int32_t theHeight,
                  UINT theFlags)
{
    if (!IsLive(theWindow))
        return FALSE;
    RECT& aRect = theWindow->mWindowRect;
    if (!(theFlags & SWP_NOMOVE))
    {
        aRect = {theX, theY, theX + (aRect.right - aRect.left), theY + (aRect.bottom - aRect.top)};
    }
    if (!(theFlags & SWP_NOSIZE))
    {
        aRect.right = aRect.left + theWidth;
        aRect.bottom = aRect.top + theHeight;
    }
    if (theWindow->mSdlWindow)
    {
        RECT aClient = ClientRectOnScreen(*theWindow);
        SDL_SetWindowPosition(theWindow->mSdlWindow, aClient.left, aClient.top);
        if (!(theFlags & SWP_NOSIZE))
            SDL_SetWindowSize(theWindow->mSdlWindow, aClient.right - aClient.left, aClient.bottom - aClient.top);
    }
    return TRUE;
}

BOOL GetClientRect(HWND theWindow, RECT* theRect)
{
    if (!IsLive(theWindow) || !theRect)
        return FALSE;
    int32_t aWidth = 0;
    int32_t aHeight = 0;
    // A scaled virtual mode reports its picture size, so the program sees its mode's resolution
    // rather than the window's size.
    if (DDPresenter* aPicture = PictureOf(theWindow))
    {
        aWidth = aPicture->GetPictureWidth();
        aHeight = aPicture->GetPictureHeight();
    }
    else if (theWindow->mSdlWindow)
        SDL_GetWindowSize(theWindow->mSdlWindow, &aWidth, &aHeight);
    else
    {
        RECT aClient = ClientRectOnScreen(*theWindow);
        aWidth = aClient.right - aClient.left;
        aHeight = aClient.bottom - aClient.top;
    }
    *theRect = {0, 0, aWidth, aHeight};
    return TRUE;
}

BOOL GetWindowRect(HWND theWindow, RECT* theRect)
{
    if (!IsLive(theWindow) || !theRect)
        return FALSE;
    *theRect = theWindow->mWindowRect;
    return TRUE;
}

BOOL ClientToScreen(HWND theWindow, POINT* thePoint)
{
    if (!thePoint)
        return FALSE;
    // A dead handle leaves the point unchanged and still returns TRUE.
    if (!IsLive(theWindow))
        return TRUE;
    // A virtual mode's picture is the whole screen as the program sees it.
    if (PictureOf(theWindow) != nullptr)
        return TRUE;
    RECT aClient = ClientRectOnScreen(*theWindow);
    // The SDL position replaces the computed client origin, since the user or the window manager
    // may have moved the window.
    if (theWindow->mSdlWindow)
        SDL_GetWindowPosition(theWindow->mSdlWindow, &aClient.left, &aClient.top);
    thePoint->x += aClient.left;
    thePoint->y += aClient.top;
    return TRUE;
}

BOOL ScreenToClient(HWND theWindow, POINT* thePoint)
{
    POINT anOrigin = {0, 0};
    // The client origin on screen is found by mapping (0, 0), then subtracted.
    if (!thePoint || !IsLive(theWindow) || !ClientToScreen(theWindow, &anOrigin))
        return FALSE;
    thePoint->x -= anOrigin.x;
    thePoint->y -= anOrigin.y;
    return TRUE;
}

BOOL GetCursorPos(POINT* thePoint)
{
    if (!thePoint)
        return FALSE;
    if (gFakeCursor)
    {
        *thePoint = *gFakeCursor;
        return TRUE;
    }
    int32_t aX = 0;
    int32_t aY = 0;
    // With video down and no fake cursor, the position is (0, 0).
    if (gVideoStarted)
        SDL_GetGlobalMouseState(&aX, &aY);
    // While a window shows a virtual mode, the screen is that mode's picture.
    for (auto anItr = gWindows.rbegin(); anItr != gWindows.rend(); ++anItr)
    {
        if (DDPresenter* aPicture = PictureOf(*anItr))
        {
            int32_t aLeft = 0;
            int32_t aTop = 0;
            SDL_GetWindowPosition((*anItr)->mSdlWindow, &aLeft, &aTop);
            aX -= aLeft;
            aY -= aTop;
            aPicture->ClientToPicture(&aX, &aY);
            break;
        }
    }
    *thePoint = {aX, aY};
    return TRUE;
}

HWND WindowFromPoint(POINT thePoint)
{
    if (gFakeCursor)
    {
        // With a fake cursor, the point is hit-tested against the outer rectangles of visible
        // windows, latest first, with right and bottom edges excluded.
        for (auto anItr = gWindows.rbegin(); anItr != gWindows.rend(); ++anItr)
        {
            const RECT& aRect = (*anItr)->mWindowRect;
            if ((*anItr)->mVisible && thePoint.x >= aRect.left && thePoint.x < aRect.right &&
                thePoint.y >= aRect.top && thePoint.y < aRect.bottom)
                return *anItr;
        }
        return nullptr;
    }
    if (!gVideoStarted)
        return nullptr;
    // Otherwise only the window holding SDL's mouse focus can be found, and only when the point
    // falls inside its client area.
    SDL_Window* aFocus = SDL_GetMouseFocus();
    for (OvraWindow* aWindow : gWindows)
    {
        if (aWindow->mSdlWindow && aWindow->mSdlWindow == aFocus)
        {
            POINT aPoint = thePoint;
            RECT aClient{};
            ScreenToClient(aWindow, &aPoint);
            GetClientRect(aWindow, &aClient);
            if (aPoint.x >= 0 && aPoint.y >= 0 && aPoint.x < aClient.right && aPoint.y < aClient.bottom)
                return aWindow;
        }
    }
    return nullptr;
}

UINT_PTR SetTimer(HWND theWindow, UINT_PTR theId, UINT theMillis, void*)
{
    // A zero period or a dead window sets nothing and returns 0.
    if (!IsLive(theWindow) || theMillis == 0)
        return 0;
    std::vector<Timer>& aTimers = gTimers[theWindow];
    // Setting an existing id replaces that timer, and the new one first fires a full period after
    // now.
    std::erase_if(aTimers, [&](const Timer& theTimer) { return theTimer.mId == theId; });
    aTimers.push_back(Timer{theId, theMillis, GetTickCount()});
    return theId;
}

BOOL KillTimer(HWND theWindow, UINT_PTR theId)
{
    auto aTimers = gTimers.find(theWindow);
    if (aTimers == gTimers.end())
        return FALSE;
    // The window's entry stays in gTimers even when its last timer goes.
    size_t aRemoved = std::erase_if(aTimers->second, [&](const Timer& theTimer) { return theTimer.mId == theId; });
    return aRemoved > 0 ? TRUE : FALSE;
}

// Never waits. Each call first turns pending SDL events and due timers into queued messages, then
// returns the earliest matching one. Without PM_REMOVE the message stays queued.
BOOL PeekMessageA(MSG* theMessage, HWND theWindow, UINT theMin, UINT theMax, UINT theRemove)
{
    if (!theMessage)
        return FALSE;
    PumpSdl();
    PostDueTimers();
    for (auto anItr = gQueue.begin(); anItr != gQueue.end(); ++anItr)
    {
        if (!Matches(*anItr, theWindow, theMin, theMax))
            continue;
        *theMessage = *anItr;
        if (theRemove & PM_REMOVE)
            gQueue.erase(anItr);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*)
{
    // Characters already come from the event translator.
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* theMessage)
{
    if (!theMessage)
        return 0;
    return SendMessageA(theMessage->hwnd, theMessage->message, theMessage->wParam, theMessage->lParam);
}

BOOL PostMessageA(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    // A broadcast is queued to every live window.
    if (theWindow == HWND_BROADCAST)
    {
        for (OvraWindow* aWindow : gWindows)
            Post(aWindow, theMessage, theWParam, theLParam);
        return TRUE;
    }
    if (!IsLive(theWindow))
        return FALSE;
    Post(theWindow, theMessage, theWParam, theLParam);
    return TRUE;
}

LRESULT SendMessageA(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    // Runs the procedure at once; a dead handle gets 0 with no call.
    if (!IsLive(theWindow))
        return 0;
    return theWindow->mProc(theWindow, theMessage, theWParam, theLParam);
}

HWND SetCapture(HWND theWindow)
{
    HWND anOld = gCapture;
    // A dead handle clears the capture. SDL captures the mouse only for a window that has an SDL
    // window.
    gCapture = IsLive(theWindow) ? theWindow : nullptr;
    if (gVideoStarted && gCapture && gCapture->mSdlWindow)
        SDL_CaptureMouse(SDL_TRUE);
    return anOld;
}

BOOL ReleaseCapture()
{
    // SDL is released whenever a capture was held, even one made for a window without an SDL
    // window.
    if (gVideoStarted && gCapture)
        SDL_CaptureMouse(SDL_FALSE);
    gCapture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    return gCapture;
}

HWND SetFocus(HWND theWindow)
{
    HWND anOld = gFocus;
    // Focus changes leave the active window as it was.
    gFocus = IsLive(theWindow) ? theWindow : nullptr;
    return anOld;
}

HWND GetFocus()
{
    return gFocus;
}

HWND GetActiveWindow()
{
    return gActive;
}

BOOL SetForegroundWindow(HWND theWindow)
{
    if (!IsLive(theWindow))
        return FALSE;
    // The SDL window is raised before Activate, which sends WM_ACTIVATEAPP only when no window was
    // active.
    if (theWindow->mSdlWindow)
        SDL_RaiseWindow(theWindow->mSdlWindow);
    Activate(theWindow);
    return TRUE;
}
