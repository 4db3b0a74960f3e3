// An application with its real windows on SDL's dummy video driver, the null presenter and
// a fake 1024 x 768 work area, a widget that logs what the widget manager hands it, and a
// log of the messages that reached the default window processing.
#pragma once

#include "TestApp.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/Files.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ovratest
{
// Formats a call for the logs. For example, Call("Down", {30, 40, 1}) gives "Down(30,40,1)", and
// an empty list gives "Down()".
inline std::string Call(const std::string& theName, std::initializer_list<int> theArgs)
{
    std::string aText = theName + "(";
    bool isFirst = true;
    for (int anArg : theArgs)
    {
        aText += (isFirst ? "" : ",") + std::to_string(anArg);
        isFirst = false;
    }
    return aText + ")";
}

// Covers the whole screen and keeps the focus.
class LoggingWidget : public Ovra::Widget
{
public:
    // Each input the widget manager delivers, formatted by Call, in arrival order.
    std::vector<std::string> mLog;

    using Ovra::Widget::MouseDown;
    using Ovra::Widget::MouseUp;

    // The using-declarations above keep the base class's other MouseDown and MouseUp overloads
    // visible, which these overrides would otherwise hide.
    void MouseDown(int x, int y, int theClickCount) override { mLog.push_back(Call("Down", {x, y, theClickCount})); }
    void MouseUp(int x, int y, int theClickCount) override { mLog.push_back(Call("Up", {x, y, theClickCount})); }
    void MouseWheel(int theDelta) override { mLog.push_back(Call("Wheel", {theDelta})); }
    void MouseLeave() override { mLog.push_back("Leave"); }
    void KeyDown(int theKey) override { mLog.push_back(Call("KeyDown", {theKey})); }
    void KeyUp(int theKey) override { mLog.push_back(Call("KeyUp", {theKey})); }
    // The cast makes characters above 127 log as 128 to 255 rather than as negative numbers.
    void KeyChar(char theChar) override { mLog.push_back(Call("Char", {static_cast<unsigned char>(theChar)})); }
    void GotFocus() override { mLog.push_back("GotFocus"); }
    void LostFocus() override { mLog.push_back("LostFocus"); }
};

// Keeps TestApp's logging but restores the real window creation and screen-mode switch, so
// messages pass through a real window procedure.
class WindowApp : public TestApp
{
public:
    // The value DebugKeyDown returns, which lets a test decide whether a debug key is taken.
    bool mDebugKeyTakes = false;
    // Automatic mutes count 1 and other mutes count 100. So one manual and two automatic mutes
    // read 102, and balanced Mute and Unmute calls bring it back to 0.
    int mMuteDepthSeen = 0;
    int mApplyCursorCalls = 0;

    using OvraAppBase::SwitchScreenMode;
    // TestApp's MakeWindow only logs; this calls the base instead, so a real window exists.
    void MakeWindow() override { OvraAppBase::MakeWindow(); }
    void SwitchScreenMode(bool wantWindowed) override
    {
        mCalls.push_back(wantWindowed ? "SwitchScreenMode(true)" : "SwitchScreenMode(false)");
        OvraAppBase::SwitchScreenMode(wantWindowed);
    }
    bool DebugKeyDown(int theKey) override
    {
        mCalls.push_back(Call("DebugKeyDown", {theKey}));
        return mDebugKeyTakes;
    }
    void DemoPlaybackKey(int theChar) override { mCalls.push_back(Call("DemoPlaybackKey", {theChar})); }
    void WindowCloseHook() override { mCalls.push_back("WindowCloseHook"); }
    void Mute(bool autoMute) override { mMuteDepthSeen += autoMute ? 1 : 100; }
    void Unmute(bool autoMute) override { mMuteDepthSeen -= autoMute ? 1 : 100; }
    void ApplyCursor() override { ++mApplyCursorCalls; }
    void GotFocus() override { mCalls.push_back("GotFocus"); }
    void LostFocus() override { mCalls.push_back("LostFocus"); }
    void URLOpenSucceeded(const std::string& theURL) override { mCalls.push_back("URLOpenSucceeded " + theURL); }
    void URLOpenFailed(const std::string& theURL) override { mCalls.push_back("URLOpenFailed " + theURL); }
};

// This function-local static is shared by every test, so the fixtures clear it in SetUp and again
// in StartApp.
inline std::vector<UINT>& DefaultProcessed()
{
    static std::vector<UINT> sMessages;
    return sMessages;
}

// Observer on the default window processing. It records only the message id.
inline void RecordDefault(HWND, UINT theMessage, WPARAM, LPARAM)
{
    DefaultProcessed().push_back(theMessage);
}

// The headless window environment alone, for tests that make their own application.
class WindowEnvTest : public AppTest
{
protected:
    TempDir mWork{true};

    // AppTest::SetUp runs first. The DDraw state is then reset, and the module is registered again
    // after the reset. Passing 0 to setenv keeps any SDL_VIDEODRIVER already set in the
    // environment. If selecting the presenter fails, SetUp ends, and gtest then skips the test
    // body.
    void SetUp() override
    {
        AppTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        ASSERT_TRUE(platform::SetPresenterDriver("null"));
        RECT anArea = {0, 0, 1024, 768};
        platform::SetFakeWorkArea(&anArea);
        platform::SetDefWindowProcObserver(&RecordDefault);
        DefaultProcessed().clear();
    }

    // Removes the observer, fake cursor position and fake work area that SetUp or a test may have
    // installed. AppTest then restores the clock, exit handler and OVRA_HOME.
    void TearDown() override
    {
        platform::SetDefWindowProcObserver(nullptr);
        platform::SetFakeCursorPos(nullptr);
        platform::SetFakeWorkArea(nullptr);
        platform::ResetDDrawStandIn();
        AppTest::TearDown();
    }
};

class WindowTest : public WindowEnvTest
{
protected:
    std::unique_ptr<WindowApp> mApp;
    // The widget is a fixture member that outlives each application, so DropApp detaches it before
    // the application that holds it is destroyed.
    LoggingWidget mWidget;

    void SetUp() override
    {
        WindowEnvTest::SetUp();
        NewApp();
    }

    void TearDown() override
    {
        DropApp();
        WindowEnvTest::TearDown();
    }

    // A windowed 800 x 600 application, not yet initialised.
    void NewApp()
    {
        // Dropping first lets a test call NewApp again to get a fresh application.
        DropApp();
        mApp = std::make_unique<WindowApp>();
        mApp->mKeepWorkingDir = true;
        mApp->mTitle = "Window Test";
        mApp->mWidth = 800;
        mApp->mHeight = 600;
        mApp->mWindowed = true;
    }

    void DropApp()
    {
        // The widget is removed only while it is attached, that is, while its manager pointer is
        // set.
        if (mApp && mWidget.mWidgetManager != nullptr)
            mApp->mWidgetManager->RemoveWidget(&mWidget);
        mApp.reset();
    }

    // Init, the logging widget on screen with the focus, the window shown and active.
    void StartApp()
    {
        mApp->Init();
        ASSERT_NE(mApp->mHWnd, nullptr);
        mWidget.Resize(0, 0, 800, 600);
        mApp->mWidgetManager->AddWidget(&mWidget);
        mApp->mWidgetManager->SetFocus(&mWidget);
        mApp->ShowMainWindow();
        // Handles the start-up messages, then clears every log so that a test sees only what it
        // causes itself.
        Drain();
        mWidget.mLog.clear();
        mApp->mCalls.clear();
        DefaultProcessed().clear();
    }

    LRESULT Send(UINT theMessage, WPARAM theWParam = 0, LPARAM theLParam = 0)
    {
        // SendMessageA is synchronous and returns the window procedure's result.
        return SendMessageA(mApp->mHWnd, theMessage, theWParam, theLParam);
    }

    // The window's messages dispatched, then every queued message handled.
    void Drain()
    {
        // Dispatching first means anything deferred during dispatch is handled by the second call
        // in the same Drain.
        mApp->ProcessMessages();
        mApp->HandleQueuedMessages(false);
    }

    std::vector<UINT> Queued() const
    {
        std::vector<UINT> aMessages;
        // Message ids only, in the order mDeferredMessages holds them, without their parameters.
        for (const Ovra::DeferredMessage& aMessage : mApp->mDeferredMessages)
            aMessages.push_back(aMessage.mMessage);
        return aMessages;
    }

    bool ReachedDefault(UINT theMessage) const
    {
        const std::vector<UINT>& aSeen = DefaultProcessed();
        // True if the message reached default processing at least once since the log was last
        // cleared.
        return std::find(aSeen.begin(), aSeen.end(), theMessage) != aSeen.end();
    }

    // Runs theCall, which must end the process through ExitNow; returns the code.
    template <class Call> int ExitCodeOf(Call theCall)
    {
        // Only ExitCalled is caught; other exceptions reach gtest. If theCall returns normally, a
        // non-fatal failure is recorded and -1 is returned.
        try
        {
            theCall();
        }
        catch (const ExitCalled& anExit)
        {
            return anExit.mCode;
        }
        ADD_FAILURE() << "no exit";
        return -1;
    }
};
} // namespace ovratest
