/*
 * Runs Win32-style windows on SDL's dummy video driver with the null presenter and a fake clock,
 * then checks what the program sees through the usual window calls. RecordingProc logs the window,
 * message id and wParam of every message into gReceived before default processing, and MessagesOf
 * filters that log by window and, optionally, by message id. Pump drains the queue as a normal
 * message loop would, so posted messages, pushed SDL events and due timers reach the log only when
 * it runs. SetUp registers both window classes once per process and clears the log. TearDown
 * uninstalls the clock, the presenter driver and any fake work area, so no test leaks them into
 * the next.
 */
#include "platform/ddraw/DDPresenter.h"
#include "platform/sdl/SdlEventSamples.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/Time.h"
#include "platform/win32/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// One logged message; lParam is left out because no test here checks it.
struct Received
{
    HWND mWindow;
    UINT mMessage;
    WPARAM mWParam;
};
// Shared by every window of both classes, so tests tell windows apart by handle and clear the log
// before each step they count.
std::vector<Received> gReceived;

// Records first, then hands over to DefWindowProcA, so default handling such as Alt+F4 still takes
// place.
LRESULT RecordingProc(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    gReceived.push_back({theWindow, theMessage, theWParam});
    return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
}

// Windows on SDL's dummy video driver with the null presenter and a fake clock.
class SdlWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Overwrite flag 0: a driver already named in the environment is kept, and otherwise the
        // dummy driver avoids the need for a display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        platform::SetPresenterDriver("null");
        platform::SetClock(&mClock);
        // RegisterClassA refuses a name that is already registered, so both classes are registered
        // on the first SetUp only and kept for the rest of the process.
        static bool sRegistered = false;
        if (!sRegistered)
        {
            // Both classes share RecordingProc; only MainWindow asks for double-clicks.
            WNDCLASSA aMain{CS_DBLCLKS, RecordingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "MainWindow"};
            WNDCLASSA anInvis{0, RecordingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "InvisWindow"};
            ASSERT_NE(RegisterClassA(&aMain), 0);
            ASSERT_NE(RegisterClassA(&anInvis), 0);
            sRegistered = true;
        }
        gReceived.clear();
    }
    void TearDown() override
    {
        platform::SetClock(nullptr);
        platform::ClearPresenterDriver();
        // Cleared here as well, so a WorkAreaCanBeFaked that fails before its own reset does not
        // leave the fake in place.
        platform::SetFakeWorkArea(nullptr);
    }

    // Every waiting message, dispatched.
    void Pump()
    {
        MSG aMessage;
        while (PeekMessageA(&aMessage, nullptr, 0, 0, PM_REMOVE))
        {
            // TranslateMessage comes before dispatch, as in a real message loop, so key messages
            // get the same treatment the program's loop would give them.
            TranslateMessage(&aMessage);
            DispatchMessageA(&aMessage);
        }
    }

    // theOnly of 0 means every message, so this filter cannot select WM_NULL, whose id is 0.
    std::vector<UINT> MessagesOf(HWND theWindow, UINT theOnly = 0) const
    {
        std::vector<UINT> aMessages;
        for (const Received& aReceived : gReceived)
        {
            if (aReceived.mWindow == theWindow && (theOnly == 0 || aReceived.mMessage == theOnly))
                aMessages.push_back(aReceived.mMessage);
        }
        return aMessages;
    }

    platform::FakeClock mClock{1000};
};

const DWORD WINDOWED_STYLE = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
} // namespace

TEST_F(SdlWindowTest, MainWindowIsAnSdlWindowWithItsClientSizeAndPresenter)
{
    // Grows the 800x600 client rectangle to the frame size, so the window created with that size
    // must report a client area of exactly 800x600.
    RECT aRect = {0, 0, 800, 600};
    ASSERT_TRUE(AdjustWindowRect(&aRect, WINDOWED_STYLE, FALSE));
    EXPECT_GT(aRect.right - aRect.left, 800);
    HWND aMain = CreateWindowExA(0, "MainWindow", "Title", WINDOWED_STYLE, 64, 64, aRect.right - aRect.left,
                                 aRect.bottom - aRect.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(aMain, nullptr);
    HWND anInvis = CreateWindowExA(0, "InvisWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(anInvis, nullptr);
    EXPECT_NE(platform::GetSdlWindow(aMain), nullptr);
    EXPECT_EQ(platform::GetSdlWindow(anInvis), nullptr);
    EXPECT_NE(platform::FindPresenter(aMain), nullptr);
    EXPECT_EQ(platform::FindPresenter(anInvis), nullptr);

    RECT aClient;
    ASSERT_TRUE(GetClientRect(aMain, &aClient));
    EXPECT_EQ(aClient.right, 800);
    EXPECT_EQ(aClient.bottom, 600);

    int aUser = 0;
    // SetWindowLongPtrA returns the previous value, which is 0 for a new window; the other
    // window's slot stays 0.
    EXPECT_EQ(SetWindowLongPtrA(aMain, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&aUser)), 0);
    EXPECT_EQ(GetWindowLongPtrA(aMain, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&aUser));
    EXPECT_EQ(GetWindowLongPtrA(anInvis, GWLP_USERDATA), 0);

    ShowWindow(aMain, SW_SHOWNORMAL);
    EXPECT_EQ(GetActiveWindow(), aMain);
    // SetCapture returns the previous capture window, which is none here.
    EXPECT_EQ(SetCapture(aMain), nullptr);
    EXPECT_EQ(GetCapture(), aMain);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);

    // Alt+F4 left to the default processing closes; other messages pass through untouched.
    PostMessageA(aMain, WM_SYSKEYDOWN, VK_F4, 0);
    PostMessageA(anInvis, WM_CLOSE, 0, 0);
    Pump();
    std::vector<UINT> aMainMessages = MessagesOf(aMain);
    EXPECT_NE(std::find(aMainMessages.begin(), aMainMessages.end(), WM_CLOSE), aMainMessages.end());
    EXPECT_EQ(MessagesOf(anInvis), (std::vector<UINT>{WM_CREATE, WM_CLOSE}));
    // A system key other than F4 just returns 0 from default processing.
    EXPECT_EQ(DefWindowProcA(aMain, WM_SYSKEYDOWN, 'X', 0), 0);

    // A pushed SDL quit reaches the main window as WM_CLOSE.
    gReceived.clear();
    // The main window is still alive after the earlier WM_CLOSE (DestroyWindow below succeeds), so
    // the quit must reach it exactly once more.
    ASSERT_TRUE(platform::PushSdlQuit());
    Pump();
    EXPECT_EQ(MessagesOf(aMain, WM_CLOSE).size(), 1u);

    EXPECT_TRUE(DestroyWindow(aMain));
    // After destruction the presenter is gone, the handle is no longer a window, and posting to it
    // fails.
    EXPECT_EQ(platform::FindPresenter(aMain), nullptr);
    EXPECT_FALSE(IsWindow(aMain));
    EXPECT_FALSE(PostMessageA(aMain, WM_CLOSE, 0, 0));
    DestroyWindow(anInvis);
}

TEST_F(SdlWindowTest, TimerFollowsTheClockWithoutCatchingUp)
{
    HWND aWindow = CreateWindowExA(0, "InvisWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // With a window given, SetTimer returns the id that was passed in.
    ASSERT_EQ(SetTimer(aWindow, 100, 10, nullptr), 100u);
    Pump();
    EXPECT_TRUE(MessagesOf(aWindow, WM_TIMER).empty());
    // At 9 ms of the 10 ms period nothing is due yet; one more millisecond makes exactly one tick.
    mClock.Advance(9);
    Pump();
    EXPECT_TRUE(MessagesOf(aWindow, WM_TIMER).empty());
    mClock.Advance(1);
    Pump();
    EXPECT_EQ(MessagesOf(aWindow, WM_TIMER).size(), 1u);
    EXPECT_EQ(gReceived.back().mWParam, 100u);
    // 35 ms later, 3.5 periods have passed, yet only one more WM_TIMER arrives: missed ticks are
    // not queued up.
    mClock.Advance(35);
    Pump();
    EXPECT_EQ(MessagesOf(aWindow, WM_TIMER).size(), 2u);
    // After KillTimer, another 50 ms brings no tick.
    EXPECT_TRUE(KillTimer(aWindow, 100));
    mClock.Advance(50);
    Pump();
    EXPECT_EQ(MessagesOf(aWindow, WM_TIMER).size(), 2u);
    DestroyWindow(aWindow);
}

TEST_F(SdlWindowTest, WorkAreaCanBeFaked)
{
    RECT aFake = {0, 0, 1024, 768};
    platform::SetFakeWorkArea(&aFake);
    RECT anArea = {};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &anArea, 0));
    EXPECT_EQ(anArea.right, 1024);
    EXPECT_EQ(anArea.bottom, 768);
    platform::SetFakeWorkArea(nullptr);
    // Without the fake, the real work area must still have some width; an unknown action is
    // refused.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &anArea, 0));
    EXPECT_GT(anArea.right - anArea.left, 0);
    EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &anArea, 0));
}

namespace
{
// Returning -1 from WM_CREATE refuses the creation, so CreateWindowExA has to return nullptr.
LRESULT RefusingProc(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    if (theMessage == WM_CREATE)
        return -1;
    return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
}
} // namespace

TEST_F(SdlWindowTest, PlacementTitleActivationAndBroadcast)
{
    HWND aMain = CreateWindowExA(0, "MainWindow", "First", WINDOWED_STYLE, 100, 50, 806, 628, nullptr, nullptr, nullptr,
                                 nullptr);
    HWND anInvis = CreateWindowExA(0, "InvisWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(aMain, nullptr);
    // Creating a window that is not yet shown logs WM_CREATE and nothing else.
    EXPECT_EQ(MessagesOf(aMain), std::vector<UINT>{WM_CREATE});

    char aTitle[8];
    // The count excludes the terminator; with an 8-byte buffer, "A longer title" comes back as its
    // first 7 characters.
    EXPECT_EQ(GetWindowTextA(aMain, aTitle, sizeof(aTitle)), 5);
    EXPECT_STREQ(aTitle, "First");
    SetWindowTextA(aMain, "A longer title");
    EXPECT_EQ(GetWindowTextA(aMain, aTitle, sizeof(aTitle)), 7) << "cut to the buffer";
    EXPECT_STREQ(aTitle, "A longe");

    WINDOWPLACEMENT aPlacement;
    // The normal position is the window rectangle at its creation coordinates, frame included.
    ASSERT_TRUE(GetWindowPlacement(aMain, &aPlacement));
    EXPECT_EQ(aPlacement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(aPlacement.rcNormalPosition.left, 100);
    EXPECT_EQ(aPlacement.rcNormalPosition.top, 50);

    // Becoming active from nothing tells the window; moving between own windows does not.
    gReceived.clear();
    ShowWindow(aMain, SW_SHOWNORMAL);
    EXPECT_EQ(MessagesOf(aMain, WM_ACTIVATEAPP).size(), 1u);
    EXPECT_EQ(gReceived.back().mWParam, static_cast<WPARAM>(TRUE));
    // Passing the foreground between the program's own windows sends no further WM_ACTIVATEAPP.
    SetForegroundWindow(anInvis);
    SetForegroundWindow(aMain);
    EXPECT_EQ(MessagesOf(aMain, WM_ACTIVATEAPP).size(), 1u);

    ShowWindow(aMain, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(aMain));
    GetWindowPlacement(aMain, &aPlacement);
    EXPECT_EQ(aPlacement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    ShowWindow(aMain, SW_RESTORE);
    EXPECT_FALSE(IsIconic(aMain));

    // A broadcast reaches every window of the program.
    gReceived.clear();
    // HWND_BROADCAST posts one copy to each window; both windows of this test receive it.
    EXPECT_TRUE(PostMessageA(HWND_BROADCAST, WM_USER + 5, 0, 0));
    Pump();
    EXPECT_EQ(MessagesOf(aMain, WM_USER + 5).size(), 1u);
    EXPECT_EQ(MessagesOf(anInvis, WM_USER + 5).size(), 1u);

    // With a fake pointer the window under it is found by its rectangle, frame included.
    POINT aPoint = {101, 51};
    platform::SetFakeCursorPos(&aPoint);
    POINT aCursor = {0, 0};
    GetCursorPos(&aCursor);
    EXPECT_EQ(aCursor.x, 101);
    EXPECT_EQ(WindowFromPoint(aCursor), aMain);
    EXPECT_EQ(WindowFromPoint(POINT{99, 51}), nullptr);
    EXPECT_EQ(WindowFromPoint(POINT{905, 677}), aMain);
    EXPECT_EQ(WindowFromPoint(POINT{906, 677}), nullptr);
    platform::SetFakeCursorPos(nullptr);

    PAINTSTRUCT aPaint;
    // The paint rectangle covers the client area, 800 wide, not the 806 of the frame.
    EXPECT_NE(BeginPaint(aMain, &aPaint), nullptr);
    EXPECT_EQ(aPaint.rcPaint.right, 800);
    EXPECT_TRUE(EndPaint(aMain, &aPaint));

    DestroyWindow(aMain);
    DestroyWindow(anInvis);
}

TEST_F(SdlWindowTest, ARefusedCreationMakesNoWindowAndClassesCanBeRegisteredAgain)
{
    WNDCLASSA aClass{0, RefusingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "Refusing"};
    ASSERT_NE(RegisterClassA(&aClass), 0);
    // A second registration under the same name fails.
    EXPECT_EQ(RegisterClassA(&aClass), 0) << "registered twice";
    EXPECT_EQ(CreateWindowExA(0, "Refusing", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
    // Unregistration matches the class name regardless of case; the second attempt fails because
    // the class is already gone, and creation from the missing class returns nullptr.
    EXPECT_TRUE(UnregisterClassA("REFUSING", nullptr));
    EXPECT_FALSE(UnregisterClassA("Refusing", nullptr));
    EXPECT_EQ(CreateWindowExA(0, "Refusing", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
    // The name can be registered again after being removed; the last unregister leaves no class
    // behind for later runs.
    EXPECT_NE(RegisterClassA(&aClass), 0);
    EXPECT_TRUE(UnregisterClassA("Refusing", nullptr));
}
