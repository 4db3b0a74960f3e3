// The window procedure and the routing of queued messages, on the application's own
// windows: what is answered at once, what is queued, and what reaches the widgets.
#include "WindowFixture.h"

#include "platform/win32/VirtualKeys.h"

using namespace Ovra;
using namespace ovratest;

namespace
{
// Packs x into the low word and y into the high word of the LPARAM, as mouse messages carry them.
LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

// Puts the delta as a 16-bit two's-complement value in the high word of WPARAM; -240 becomes
// 0xFF10 << 16. The widgets receive it in units of 120, so -240 arrives as Wheel(-2).
WPARAM Wheel(int theDelta)
{
    return static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(theDelta))) << 16;
}
} // namespace

// Each row lists the messages sent and what is queued after them. A timer is dropped only when a
// timer is last in the queue. A repeated display change collapses, and a colour change is dropped
// while a display change is anywhere in the queue. After a close nothing more is queued, not even
// a second close. A middle double click is never queued.
TEST_F(WindowTest, QueueingRules)
{
    struct Case
    {
        const char* mName;
        std::vector<UINT> mSent;
        std::vector<UINT> mQueued;
    };
    const Case aCases[] = {
        {"timer after timer", {WM_TIMER, WM_TIMER}, {WM_TIMER}},
        {"timer after other", {WM_TIMER, WM_MOUSEMOVE, WM_TIMER}, {WM_TIMER, WM_MOUSEMOVE, WM_TIMER}},
        {"display change twice", {WM_DISPLAYCHANGE, WM_DISPLAYCHANGE}, {WM_DISPLAYCHANGE}},
        {"colour change while display change queued",
         {WM_DISPLAYCHANGE, WM_MOUSEMOVE, WM_SYSCOLORCHANGE},
         {WM_DISPLAYCHANGE, WM_MOUSEMOVE}},
        {"after close", {WM_CLOSE, WM_MOUSEMOVE, WM_KEYDOWN, WM_TIMER, WM_CLOSE}, {WM_CLOSE}},
        {"middle double click", {WM_MBUTTONDBLCLK, WM_MBUTTONDOWN}, {WM_MBUTTONDOWN}},
    };
    StartApp();
    for (const Case& aCase : aCases)
    {
        // Emptied before each case so the collapsing rules see only that case's messages.
        mApp->mDeferredMessages.clear();
        for (UINT aMessage : aCase.mSent)
            Send(aMessage, aMessage == WM_KEYDOWN ? 'A' : 0);
        EXPECT_EQ(Queued(), aCase.mQueued) << aCase.mName;
    }

    // While a message box is up over the full-screen display nothing is queued.
    mApp->mDeferredMessages.clear();
    // With mInPopup set, nothing is queued and the button press goes to default processing.
    mApp->mInPopup = true;
    Send(WM_LBUTTONDOWN, 0, At(5, 5));
    Send(WM_KEYDOWN, 'A');
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(ReachedDefault(WM_LBUTTONDOWN));
}

TEST_F(WindowTest, WindowProcedureAnswersAtOnce)
{
    StartApp();
    struct Case
    {
        const char* mName;
        UINT mMessage;
        WPARAM mWParam;
        LRESULT mResult;
        bool mDefault; // reached the default processing
        bool mQueued;
    };
    // Each row gives the return value, whether default processing was reached and whether one
    // message was queued. Alt+X and Alt alone are queued but kept from default processing, while
    // Alt+F4 gets both. Enter and R as Alt characters are swallowed, x is not, and the
    // monitor-power command is swallowed before loading completes.
    const Case aCases[] = {
        {"Alt+X stops", WM_SYSKEYDOWN, 'X', 0, false, true},
        {"Alt alone stops", WM_SYSKEYDOWN, VK_MENU, 0, false, true},
        {"Alt+F4 goes on", WM_SYSKEYDOWN, VK_F4, 0, true, true},
        {"Alt+Enter character", WM_SYSCHAR, '\r', 0, false, false},
        {"Alt+R character", WM_SYSCHAR, 'R', 0, false, false},
        {"Alt+X character", WM_SYSCHAR, 'x', 0, true, false},
        {"close", WM_CLOSE, 0, 0, false, true},
        {"erase", WM_ERASEBKGND, 0, 1, false, false},
        {"cursor", WM_SETCURSOR, 0, TRUE, false, false},
        {"minimise", WM_SIZE, SIZE_MINIMIZED, 0, true, true},
        {"key", WM_KEYDOWN, 'A', 0, true, true},
        {"monitor power before loading", WM_SYSCOMMAND, SC_MONITORPOWER, 0, false, false},
        {"other system command", WM_SYSCOMMAND, SC_CLOSE, 0, true, false},
    };
    int aCursorCalls = mApp->mApplyCursorCalls;
    for (const Case& aCase : aCases)
    {
        DefaultProcessed().clear();
        mApp->mDeferredMessages.clear();
        EXPECT_EQ(Send(aCase.mMessage, aCase.mWParam), aCase.mResult) << aCase.mName;
        EXPECT_EQ(ReachedDefault(aCase.mMessage), aCase.mDefault) << aCase.mName;
        EXPECT_EQ(Queued().size(), aCase.mQueued ? 1u : 0u) << aCase.mName;
    }
    // Across the whole table the close hook runs once and the cursor is applied once, from
    // WM_SETCURSOR. The minimise row already set mWindowIconic in the window procedure itself.
    EXPECT_EQ(std::count(mApp->mCalls.begin(), mApp->mCalls.end(), "WindowCloseHook"), 1);
    EXPECT_EQ(mApp->mApplyCursorCalls, aCursorCalls + 1);
    EXPECT_TRUE(mApp->mWindowIconic);
    EXPECT_FALSE(mApp->mShuttingDown) << "the window procedure only queues the close";

    // A disabled window refuses to be restored; the screen saver waits for the loading.
    Send(WM_ENABLE, 0);
    EXPECT_EQ(Send(WM_QUERYOPEN), 0);
    EXPECT_FALSE(ReachedDefault(WM_QUERYOPEN));
    Send(WM_ENABLE, 1);
    Send(WM_QUERYOPEN);
    EXPECT_TRUE(ReachedDefault(WM_QUERYOPEN));
    DefaultProcessed().clear();
    Send(WM_SYSCOMMAND, SC_SCREENSAVE);
    EXPECT_FALSE(ReachedDefault(WM_SYSCOMMAND));
    mApp->mLoadingCompleteHandled = true;
    Send(WM_SYSCOMMAND, SC_SCREENSAVE);
    Send(WM_SYSCOMMAND, SC_MONITORPOWER);
    EXPECT_EQ(std::count(DefaultProcessed().begin(), DefaultProcessed().end(), WM_SYSCOMMAND), 2);
    DefaultProcessed().clear();
    mApp->mAllowMonitorPowersave = false;
    Send(WM_SYSCOMMAND, SC_MONITORPOWER);
    EXPECT_FALSE(ReachedDefault(WM_SYSCOMMAND));

    // Painting presents only while running.
    size_t aPresents = mApp->mPresentTicks.size();
    EXPECT_EQ(Send(WM_PAINT), 0);
    EXPECT_EQ(mApp->mPresentTicks.size(), aPresents);
    mApp->mRunning = true;
    Send(WM_PAINT);
    EXPECT_EQ(mApp->mPresentTicks.size(), aPresents + 1);
    EXPECT_FALSE(ReachedDefault(WM_PAINT));
    mApp->mWindowHidden = true;
    Send(WM_PAINT);
    EXPECT_TRUE(ReachedDefault(WM_PAINT));
    mApp->mRunning = false;
}

TEST_F(WindowTest, MouseReachesTheWidgetsWithClickCodesAndCapture)
{
    StartApp();
    struct Step
    {
        UINT mMessage;
        WPARAM mWParam;
        std::vector<std::string> mLog;
        bool mCaptured; // after the step
    };
    // Click codes are 1 left, -1 right and 3 middle, with 2 and -2 for left and right double
    // clicks; a middle double click reaches no widget. Capture lasts while any button is down, so
    // after the left release the right button still holds it.
    const Step aSteps[] = {
        {WM_LBUTTONDOWN, 0, {"Down(10,20,1)"}, true},
        {WM_RBUTTONDOWN, 0, {"Down(10,20,-1)"}, true},
        {WM_LBUTTONUP, 0, {"Up(10,20,1)"}, true}, // the right button still holds it
        {WM_RBUTTONUP, 0, {"Up(10,20,-1)"}, false},
        {WM_LBUTTONDBLCLK, 0, {"Down(10,20,2)"}, true},
        {WM_LBUTTONUP, 0, {"Up(10,20,1)"}, false},
        {WM_RBUTTONDBLCLK, 0, {"Down(10,20,-2)"}, true},
        {WM_RBUTTONUP, 0, {"Up(10,20,-1)"}, false},
        {WM_MBUTTONDOWN, 0, {"Down(10,20,3)"}, true},
        {WM_MBUTTONDBLCLK, 0, {}, true},
        {WM_MBUTTONUP, 0, {"Up(10,20,3)"}, false},
        {WM_MOUSEWHEEL, Wheel(-240), {"Wheel(-2)"}, false},
        {WM_MOUSEWHEEL, Wheel(120), {"Wheel(1)"}, false},
    };
    for (const Step& aStep : aSteps)
    {
        mWidget.mLog.clear();
        Send(aStep.mMessage, aStep.mWParam, At(10, 20));
        Drain();
        EXPECT_EQ(mWidget.mLog, aStep.mLog) << aStep.mMessage;
        EXPECT_EQ(GetCapture() == mApp->mHWnd, aStep.mCaptured) << aStep.mMessage;
    }
    EXPECT_TRUE(mApp->mCursorInWindow);

    // Keys and characters, with the time of the last input.
    mWidget.mLog.clear();
    // The input time is taken from mLastTimerTick, so the keys record 1234 rather than the real
    // clock.
    mApp->mLastTimerTick = 1234;
    Send(WM_KEYDOWN, 'A');
    Send(WM_CHAR, 'a');
    Send(WM_KEYUP, 'A');
    Drain();
    EXPECT_EQ(mWidget.mLog, (std::vector<std::string>{"KeyDown(65)", "Char(97)", "KeyUp(65)"}));
    EXPECT_EQ(mApp->mLastUserInputTick, 1234u);
}

TEST_F(WindowTest, AltEnterSwitchesModeUnlessAModeWasForced)
{
    StartApp();
    // Set by hand so the test can see the switch clear it.
    mApp->mWidgetManager->mKeyDown[VK_MENU] = true;
    Send(WM_SYSKEYDOWN, VK_RETURN);
    Drain();
    ASSERT_FALSE(mApp->mCalls.empty());
    // The first Alt+Enter switches to full screen and the Enter never reaches the widget. The
    // second goes back to windowed.
    EXPECT_EQ(mApp->mCalls.front(), "SwitchScreenMode(false)");
    EXPECT_FALSE(mApp->mWindowed);
    EXPECT_FALSE(mApp->mCurrentlyWindowed);
    EXPECT_TRUE(mApp->mHasFocus) << "the new window is active";
    EXPECT_FALSE(mApp->mWidgetManager->mKeyDown[VK_MENU]) << "held keys are cleared";
    EXPECT_EQ(std::count(mWidget.mLog.begin(), mWidget.mLog.end(), "KeyDown(13)"), 0);

    Send(WM_SYSKEYDOWN, VK_RETURN);
    Drain();
    EXPECT_TRUE(mApp->mWindowed);
    EXPECT_TRUE(mApp->mCurrentlyWindowed);

    // With either mode forced, no switch is made and the Enter reaches the widget as KeyDown(13).
    for (bool aForceWindowed : {true, false})
    {
        mApp->mForceWindowed = aForceWindowed;
        mApp->mForceFullscreen = !aForceWindowed;
        mApp->mCalls.clear();
        mWidget.mLog.clear();
        Send(WM_SYSKEYDOWN, VK_RETURN);
        Drain();
        EXPECT_TRUE(mApp->mCalls.empty());
        EXPECT_EQ(mWidget.mLog, std::vector<std::string>{"KeyDown(13)"});
    }
}

TEST_F(WindowTest, CtrlAltDTogglesTheDeveloperKeys)
{
    StartApp();
    // Ctrl and Alt are tracked from their own key-down messages. D alone toggles nothing, and the
    // toggle needs all three.
    Send(WM_KEYDOWN, 'D');
    Drain();
    EXPECT_FALSE(mApp->mDevKeysEnabled) << "D alone";

    Send(WM_KEYDOWN, VK_CONTROL);
    Send(WM_SYSKEYDOWN, VK_MENU);
    Send(WM_SYSKEYDOWN, 'D');
    Drain();
    EXPECT_TRUE(mApp->mDevKeysEnabled);
    EXPECT_TRUE(mApp->mCtrlDown);
    EXPECT_TRUE(mApp->mAltDown);
    // With the keys on, the developer keys see a key first; one they take stops there.
    EXPECT_EQ(mApp->mCalls, std::vector<std::string>{"DebugKeyDown(68)"});
    EXPECT_EQ(mWidget.mLog.back(), "KeyDown(68)");

    mWidget.mLog.clear();
    // The developer keys now take what they see. The next Ctrl+Alt+D turns them off, so that D is
    // not offered and reaches the widget.
    mApp->mDebugKeyTakes = true;
    Send(WM_SYSKEYDOWN, 'D');
    Drain();
    EXPECT_FALSE(mApp->mDevKeysEnabled);
    EXPECT_EQ(mWidget.mLog, std::vector<std::string>{"KeyDown(68)"}) << "off again: the key goes on";

    // This D turns the keys on and X follows; the developer keys take both, so the widget sees
    // neither.
    Send(WM_SYSKEYDOWN, 'D');
    Send(WM_SYSKEYDOWN, 'X');
    mWidget.mLog.clear();
    Drain();
    EXPECT_TRUE(mApp->mDevKeysEnabled);
    EXPECT_TRUE(mWidget.mLog.empty());

    // No Drain here: the window procedure itself clears mCtrlDown and mAltDown on the key
    // releases.
    Send(WM_SYSKEYUP, VK_MENU);
    Send(WM_KEYUP, VK_CONTROL);
    EXPECT_FALSE(mApp->mCtrlDown);
    EXPECT_FALSE(mApp->mAltDown);
}

TEST_F(WindowTest, AltF4ClosesTheApplication)
{
    StartApp();
    // The window procedure only queues Alt+F4. Shutdown, marked as closed by the user and with one
    // ShutdownHook, happens when the queue is drained.
    Send(WM_SYSKEYDOWN, VK_F4);
    EXPECT_FALSE(mApp->mShuttingDown);
    Drain();
    EXPECT_TRUE(mApp->mShuttingDown);
    EXPECT_TRUE(mApp->mClosedByUser);
    EXPECT_EQ(std::count(mApp->mCalls.begin(), mApp->mCalls.end(), "ShutdownHook"), 1);
}

TEST_F(WindowTest, AClosedHiddenWindowClosesTooButAnotherWindowDoesNot)
{
    StartApp();
    // A queued close for a handle that is not one of the application's windows is ignored. A close
    // sent to mInvisHWnd is queued and shuts the app down.
    mApp->mDeferredMessages.push_back(DeferredMessage{reinterpret_cast<HWND>(0x77), WM_CLOSE, 0, 0});
    mApp->HandleQueuedMessages(false);
    EXPECT_FALSE(mApp->mShuttingDown);
    SendMessageA(mApp->mInvisHWnd, WM_CLOSE, 0, 0);
    mApp->HandleQueuedMessages(false);
    EXPECT_TRUE(mApp->mShuttingDown);
}

TEST_F(WindowTest, HandlesOneQueuedMessagePerCallWhenAskedTo)
{
    StartApp();
    Send(WM_KEYDOWN, 'A');
    Send(WM_KEYDOWN, 'B');
    // With true, each call handles one message. It returns true when more remain (B is still
    // queued) and false once the queue is empty.
    EXPECT_TRUE(mApp->HandleQueuedMessages(true));
    EXPECT_EQ(mWidget.mLog, std::vector<std::string>{"KeyDown(65)"});
    EXPECT_FALSE(mApp->HandleQueuedMessages(true));
    EXPECT_EQ(mWidget.mLog.size(), 2u);
}

TEST_F(WindowTest, ThePointerLeavingIsNoticedByTheNextStepTimer)
{
    StartApp();
    mApp->mRunning = true;
    POINT anOrigin = {0, 0};
    ClientToScreen(mApp->mHWnd, &anOrigin);
    auto aPointerAt = [&](int x, int y) {
        POINT aPoint = {anOrigin.x + x, anOrigin.y + y};
        platform::SetFakeCursorPos(&aPoint);
    };
    // Advances the fake clock by one step period and drains, so the step timer's pointer check
    // runs once.
    auto aStep = [&] {
        mClock.Advance(static_cast<uint32_t>(mApp->mStepMillis));
        Drain();
    };

    aPointerAt(100, 100);
    Send(WM_MOUSEMOVE, 0, At(100, 100));
    Drain();
    ASSERT_TRUE(mApp->mCursorInWindow);
    int aCursorCalls = mApp->mApplyCursorCalls;

    // On the caption the window is under the pointer, but not its client area.
    aPointerAt(100, -5);
    Drain();
    // Moving the pointer sends no message here, so only the next step notices it. The widget then
    // gets Leave and the cursor is applied once more.
    EXPECT_TRUE(mApp->mCursorInWindow) << "nothing before the timer";
    aStep();
    EXPECT_FALSE(mApp->mCursorInWindow);
    EXPECT_EQ(mWidget.mLog, std::vector<std::string>{"Leave"});
    EXPECT_EQ(mApp->mApplyCursorCalls, aCursorCalls + 1);

    struct Case
    {
        int mX;
        int mY;
        bool mInside;
    };
    // The client area runs from 0 to 799 across and 0 to 599 down: 799,599 and 0,0 are inside;
    // 800, 600 and -1 are outside.
    for (const Case& aCase : {Case{799, 599, true}, Case{800, 10, false}, Case{10, 600, false}, Case{0, 0, true},
                              Case{-1, 10, false}, Case{5000, 5000, false}})
    {
        aPointerAt(aCase.mX, aCase.mY);
        aStep();
        EXPECT_EQ(mApp->mCursorInWindow, aCase.mInside) << aCase.mX << "," << aCase.mY;
    }

    // While recording, entering and leaving become demo commands: delta, long, 7 or 8.
    mApp->mDemoRecording = true;
    int64_t aStart = mApp->mDemoBuffer.GetDataLenBits();
    aPointerAt(10, 10);
    aStep();
    aPointerAt(900, 10);
    // Entering at 10,10 and leaving at 900,10 each write 10 bits. The third step finds no change
    // and writes nothing, hence exactly 20 bits, read back from aStart.
    aStep();
    aStep();
    ASSERT_EQ(mApp->mDemoBuffer.GetDataLenBits() - aStart, 20);
    mApp->mDemoBuffer.mReadBitPos = static_cast<int32_t>(aStart);
    for (int aCommand : {DEMO_CURSOR_ENTERED, DEMO_CURSOR_LEFT})
    {
        EXPECT_EQ(mApp->mDemoBuffer.ReadNumBits(4, false), 0);
        EXPECT_EQ(mApp->mDemoBuffer.ReadNumBits(1, false), 0);
        EXPECT_EQ(mApp->mDemoBuffer.ReadNumBits(5, false), aCommand);
    }
    mApp->mDemoRecording = false;
    mApp->mRunning = false;
}

// During playback, live clicks, keys, characters, wheel and activation reach no widget and leave
// mAppActive as it was. The key still goes to DebugKeyDown and the '+' character to
// DemoPlaybackKey(43).
TEST_F(WindowTest, InPlaybackLiveInputNeverReachesTheWidgetsButCloseStillShutsDown)
{
    StartApp();
    mApp->mDemoPlaying = true;
    bool wasActive = mApp->mAppActive;
    Send(WM_LBUTTONDOWN, 0, At(5, 5));
    Send(WM_LBUTTONUP, 0, At(5, 5));
    Send(WM_KEYDOWN, 'A');
    Send(WM_CHAR, '+');
    Send(WM_MOUSEWHEEL, Wheel(120));
    Send(WM_ACTIVATEAPP, wasActive ? 0 : 1);
    Drain();
    EXPECT_TRUE(mWidget.mLog.empty());
    EXPECT_EQ(mApp->mAppActive, wasActive);
    EXPECT_EQ(mApp->mCalls, (std::vector<std::string>{"DebugKeyDown(65)", "DemoPlaybackKey(43)"}));
    EXPECT_FALSE(mApp->mShuttingDown);

    Send(WM_CLOSE);
    Drain();
    EXPECT_TRUE(mApp->mShuttingDown);
    EXPECT_TRUE(mApp->mClosedByUser);
    mApp->mDemoPlaying = false;
}

TEST_F(WindowTest, FocusFollowsActivationAndMinimising)
{
    StartApp();
    ASSERT_TRUE(mApp->mHasFocus);
    ASSERT_EQ(mApp->mMuteDepthSeen, 0);

    // The left press takes capture first, so losing activation is seen to release both the window
    // capture and the widget manager's held buttons.
    Send(WM_LBUTTONDOWN, 0, At(5, 5));
    Send(WM_ACTIVATEAPP, 0);
    Drain();
    EXPECT_FALSE(mApp->mAppActive);
    EXPECT_FALSE(mApp->mHasFocus);
    EXPECT_GT(mApp->mMuteDepthSeen, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(mApp->mWidgetManager->mDownButtons, 0) << "the widget's capture ended too";
    EXPECT_EQ(mApp->mCalls, std::vector<std::string>{"LostFocus"});
    EXPECT_NE(std::find(mWidget.mLog.begin(), mWidget.mLog.end(), "LostFocus"), mWidget.mLog.end());

    Send(WM_ACTIVATEAPP, 1);
    Drain();
    EXPECT_TRUE(mApp->mHasFocus);
    EXPECT_EQ(mApp->mMuteDepthSeen, 0);
    EXPECT_EQ(mApp->mCalls.back(), "GotFocus");

    // Minimised: no focus and muted until restored, with everything redrawn.
    Send(WM_SIZE, SIZE_MINIMIZED);
    Drain();
    EXPECT_TRUE(mApp->mWindowMinimized);
    EXPECT_TRUE(mApp->mWindowIconic);
    EXPECT_FALSE(mApp->mHasFocus);
    EXPECT_GT(mApp->mMuteDepthSeen, 0);
    mWidget.mDirty = false;
    Send(WM_SIZE, SIZE_RESTORED);
    Drain();
    EXPECT_FALSE(mApp->mWindowMinimized);
    EXPECT_TRUE(mApp->mHasFocus);
    EXPECT_EQ(mApp->mMuteDepthSeen, 0);
    EXPECT_TRUE(mWidget.mDirty);

    // Without muting on focus loss nothing is muted.
    mApp->mMuteOnLostFocus = false;
    Send(WM_ACTIVATEAPP, 0);
    Send(WM_SIZE, SIZE_MINIMIZED);
    Drain();
    EXPECT_FALSE(mApp->mHasFocus);
    EXPECT_EQ(mApp->mMuteDepthSeen, 0);

    // Maximising asks for full screen.
    mApp->mCalls.clear();
    // Maximising is handled as a request for full screen: SwitchScreenMode(false) is called and
    // the window is no longer current windowed.
    Send(WM_SIZE, SIZE_MAXIMIZED);
    Drain();
    EXPECT_EQ(mApp->mCalls.front(), "SwitchScreenMode(false)");
    EXPECT_FALSE(mApp->mCurrentlyWindowed);
}

TEST_F(WindowTest, MovingTheWindowRemembersItsPositionUnlessMinimised)
{
    StartApp();
    SetWindowPos(mApp->mHWnd, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Send(WM_MOVE);
    Drain();
    EXPECT_EQ(mApp->mPreferredX, 40);
    EXPECT_EQ(mApp->mPreferredY, 30);

    // While minimised the move is ignored, and the preferred position stays at 40,30.
    ShowWindow(mApp->mHWnd, SW_MINIMIZE);
    SetWindowPos(mApp->mHWnd, nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Send(WM_MOVE);
    Drain();
    EXPECT_EQ(mApp->mPreferredX, 40);
}

TEST_F(WindowTest, UrlOpeningIsJudgedByTheStepTimer)
{
    StartApp();
    mApp->mRunning = true;
    mApp->mURLOpenPending = true;
    mApp->mPendingURL = "http://example.com/";
    mApp->mPendingURLTime = timeGetTime();
    mApp->mLastTimerTick = timeGetTime();
    auto aRunFor = [&](uint32_t theMillis) {
        for (uint32_t t = 0; t < theMillis; t += 10)
        {
            mClock.Advance(10);
            Drain();
        }
    };
    // Stepping 10 ms at a time, nothing is reported after 11990 ms. Failure is reported within the
    // next 20 ms, while the app stays active.
    aRunFor(11990);
    EXPECT_TRUE(mApp->mCalls.empty());
    aRunFor(20);
    EXPECT_EQ(mApp->mCalls, std::vector<std::string>{"URLOpenFailed http://example.com/"});

    // Inactive after 8 s of timer messages without a gap: the browser has it.
    mApp->mCalls.clear();
    mClock.Advance(1000); // a gap restarts the run
    Send(WM_ACTIVATEAPP, 0);
    Drain();
    EXPECT_EQ(mApp->mCalls.back(), "URLOpenSucceeded http://example.com/") << "losing activation tells at once";
    mApp->mCalls.clear();
    mApp->mPendingURLTime = timeGetTime();
    // Inactive now, success is reported between 7990 and 8010 ms of unbroken steps after
    // mPendingURLTime.
    aRunFor(7990);
    EXPECT_TRUE(mApp->mCalls.empty());
    aRunFor(20);
    EXPECT_EQ(mApp->mCalls, std::vector<std::string>{"URLOpenSucceeded http://example.com/"});
    mApp->mURLOpenPending = false;
    mApp->mRunning = false;
}
