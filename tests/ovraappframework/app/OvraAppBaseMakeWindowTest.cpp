// Making the main window: Init's windows, placement on the work area, the display's
// fall-backs, screen-mode switches, the single-instance handshake and the destructor's
// acceleration questions.
#include "WindowFixture.h"

#include "platform/d3d7/D3DStandIn.h"
#include "platform/ddraw/DDraw.h"
#include "platform/win32/ClipboardFormats.h"
#include "platform/win32/Mutex.h"
#include "platform/win32/Registry.h"

using namespace Ovra;
using namespace ovratest;

namespace
{
// The windowed frame around an 800 x 600 client area.
constexpr int WINDOW_WIDTH = 800 + 2 * OVRA_FRAME_BORDER;
// The height adds the caption to the two borders; both sizes feed the expected positions below.
constexpr int WINDOW_HEIGHT = 600 + 2 * OVRA_FRAME_BORDER + OVRA_FRAME_CAPTION;

// Starts from all zeros so that a window whose rectangle can't be read gives zeros and fails the
// position checks.
RECT WindowRect(HWND theWindow)
{
    RECT aRect = {0, 0, 0, 0};
    GetWindowRect(theWindow, &aRect);
    return aRect;
}
} // namespace

TEST_F(WindowTest, InitMakesBothWindowsAndTheDisplay)
{
    mApp->Init();
    HWND aMain = mApp->mHWnd;
    HWND anInvis = mApp->mInvisHWnd;
    ASSERT_NE(aMain, nullptr);
    ASSERT_NE(anInvis, nullptr);
    // Both windows hold the application in GWLP_USERDATA; only the main one has an SDL window
    // behind it.
    EXPECT_EQ(GetWindowLongPtrA(aMain, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(mApp.get()));
    EXPECT_EQ(GetWindowLongPtrA(anInvis, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(mApp.get()));
    EXPECT_NE(platform::GetSdlWindow(aMain), nullptr);
    EXPECT_EQ(platform::GetSdlWindow(anInvis), nullptr);
    char aTitle[64];
    GetWindowTextA(aMain, aTitle, sizeof(aTitle));
    EXPECT_STREQ(aTitle, "Window Test");
    RECT aClient;
    GetClientRect(aMain, &aClient);
    EXPECT_EQ(aClient.right, 800);
    EXPECT_EQ(aClient.bottom, 600);
    EXPECT_TRUE(mApp->mCurrentlyWindowed);
    ASSERT_NE(mApp->mDDInterface, nullptr);
    EXPECT_TRUE(mApp->mDDInterface->mInitialized);
    // The widget manager draws into the display's screen image.
    EXPECT_EQ(mApp->mWidgetManager->mImage, mApp->mDDInterface->GetScreenImage());
    EXPECT_EQ(mApp->mNotifyGameMessage, RegisterWindowMessageA("ProductNotify"));

    // The step timer runs on the main window every mStepMillis of the clock.
    mApp->mStepMillis = 10;
    // Nine milliseconds is one short of the step, so no timer fires. The tenth queues one WM_TIMER
    // with id 100 for the main window.
    mClock.Advance(9);
    mApp->ProcessMessages();
    EXPECT_TRUE(mApp->mDeferredMessages.empty());
    mClock.Advance(1);
    mApp->ProcessMessages();
    ASSERT_EQ(mApp->mDeferredMessages.size(), 1u);
    EXPECT_EQ(mApp->mDeferredMessages.front().mMessage, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(mApp->mDeferredMessages.front().mWParam, 100u);
    EXPECT_EQ(mApp->mDeferredMessages.front().mWindow, aMain);

    // Start shows the window and Shutdown hides it; the destructor destroys both windows,
    // and the next application of the process makes its own.
    mApp->ShowMainWindow();
    EXPECT_EQ(GetActiveWindow(), aMain);
    EXPECT_EQ(GetFocus(), aMain);
    mApp->Shutdown();
    DropApp();
    EXPECT_FALSE(IsWindow(aMain));
    EXPECT_FALSE(IsWindow(anInvis));
    NewApp();
    mApp->Init();
    EXPECT_TRUE(IsWindow(mApp->mHWnd));
    EXPECT_TRUE(IsWindow(mApp->mInvisHWnd));
}

TEST_F(WindowTest, WindowPlacementOnTheWorkArea)
{
    struct Case
    {
        int mPreferredX;
        int mPreferredY;
        int mLeft;
        int mTop;
    };
    // The cases assume a 1024 x 768 work area with a 4-pixel margin. X = -1 centres horizontally
    // and puts the top at 0.382 of the free height. Negative or oversized positions are pulled to
    // 4 inside the edge. A window ending 5 inside the right edge is kept; one ending 3 inside is
    // moved to 4 inside.
    const Case aCases[] = {
        {-1, 300, (1024 - WINDOW_WIDTH) / 2, static_cast<int>((768 - WINDOW_HEIGHT) * 0.382)},
        {-50, 100, 4, 100},
        {100, -3, 100, 4},
        {1020 - WINDOW_WIDTH - 1, 100, 1020 - WINDOW_WIDTH - 1, 100}, // ends 5 inside: kept
        {1020 - WINDOW_WIDTH + 1, 100, 1024 - WINDOW_WIDTH - 4, 100}, // past 4 inside: moved
        {300, 100, 1024 - WINDOW_WIDTH - 4, 100},
        {100, 500, 100, 768 - WINDOW_HEIGHT - 4},
    };
    mApp->Init();
    EXPECT_EQ(WindowRect(mApp->mHWnd).left, 109);
    EXPECT_EQ(WindowRect(mApp->mHWnd).top, 53);
    for (const Case& aCase : aCases)
    {
        mApp->mPreferredX = aCase.mPreferredX;
        mApp->mPreferredY = aCase.mPreferredY;
        DefaultProcessed().clear();
        // Each MakeWindow destroys the old window before making the new one, as shown by
        // WM_DESTROY reaching the default procedure.
        mApp->MakeWindow();
        EXPECT_TRUE(ReachedDefault(WM_DESTROY)) << "the old window is gone";
        RECT aRect = WindowRect(mApp->mHWnd);
        EXPECT_EQ(aRect.left, aCase.mLeft) << aCase.mPreferredX << "," << aCase.mPreferredY;
        EXPECT_EQ(aRect.top, aCase.mTop) << aCase.mPreferredX << "," << aCase.mPreferredY;
        EXPECT_EQ(aRect.right - aRect.left, WINDOW_WIDTH);
        EXPECT_EQ(aRect.bottom - aRect.top, WINDOW_HEIGHT);
        EXPECT_TRUE(mApp->mCurrentlyWindowed);
    }

    // Full screen: the whole logical screen at the origin.
    mApp->mWindowed = false;
    mApp->MakeWindow();
    RECT aRect = WindowRect(mApp->mHWnd);
    EXPECT_EQ(aRect.left, 0);
    EXPECT_EQ(aRect.top, 0);
    EXPECT_EQ(aRect.right, 800);
    EXPECT_EQ(aRect.bottom, 600);
    EXPECT_FALSE(mApp->mCurrentlyWindowed);
    EXPECT_TRUE(mApp->mDDInterface->mInitialized);

    // A played demo always runs in a window.
    mApp->mDemoPlaying = true;
    mApp->MakeWindow();
    EXPECT_TRUE(mApp->mCurrentlyWindowed);
    mApp->mDemoPlaying = false;
}

TEST_F(WindowTest, DisplayFallBacks)
{
    struct Case
    {
        const char* mName;
        bool mWindowed;
        bool mForceWindowed;
        bool mStored3D;
        platform::DesktopFormat mDesktop;
        const char* mFailure; // injected into the first call of this operation
        int mExitCode;        // -1: no exit
        const char* mPopup;   // the start of the fatal text
        bool mEndWindowed;
        bool mEndForceFullscreen;
        bool mEndForceWindowed;
        bool mDeviceFails = false;
    };
    // An 8-bit desktop in a window forces full screen, unless windowed was already forced, in
    // which case the depth box ends the run. A refused exclusive mode or mode change falls back to
    // a forced window. A 3-D failure falls back to 2-D in the same mode. A surface failure in 2-D
    // is fatal.
    const Case aCases[] = {
        {"depth in a window", true, false, false, platform::DesktopFormat::P8, nullptr, -1, nullptr, false,
         true, false},
        {"depth after full screen failed", true, true, false, platform::DesktopFormat::P8, nullptr, 1,
         "Please set your desktop color depth to 16 bit.", true, false, true},
        {"exclusive mode refused", false, false, false, platform::DesktopFormat::X8R8G8B8,
         "SetCooperativeLevel", -1, nullptr, true, false, true},
        {"mode change refused", false, false, false, platform::DesktopFormat::X8R8G8B8, "SetDisplayMode", -1,
         nullptr, true, false, true},
        {"3-D does not start", true, false, true, platform::DesktopFormat::X8R8G8B8, nullptr, -1, nullptr,
         true, false, false, true},
        {"another failure in 3-D", true, false, true, platform::DesktopFormat::X8R8G8B8, "CreateSurface", -1,
         nullptr, true, false, false},
        {"another failure in 2-D", true, false, false, platform::DesktopFormat::X8R8G8B8, "CreateSurface", 1,
         "Failed to initialize DirectDraw: RESULT_SURFACE_FAIL ", true, false, false},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        NewApp();
        // Each case starts from fresh DirectDraw state and presenter, so an injected failure can't
        // carry into the next case.
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        ASSERT_TRUE(platform::SetPresenterDriver("null"));
        platform::ForceDesktopFormat(aCase.mDesktop);
        mBoxes.Clear();
        if (aCase.mPopup)
            mBoxes.Answer(IDOK);
        // The key is set before the value is erased, so each case starts with no stored 3-D choice
        // unless it writes one.
        mApp->mRegistryKey = "Ostrel\\WindowTest";
        mApp->RegistryEraseValue("Is3D");
        if (aCase.mStored3D)
            mApp->RegistryWriteBoolean("Is3D", true);
        mApp->mWindowed = aCase.mWindowed;
        mApp->mForceWindowed = aCase.mForceWindowed;
        // A stored 3-D choice runs the 3-D test first (a surface, two textures and a device);
        // the failures are meant for the display after it.
        RegDeleteKeyA(HKEY_CURRENT_USER, "SOFTWARE\\Ostrel\\WindowTest\\Test3D");
        if (aCase.mFailure)
        {
            ASSERT_TRUE(platform::InjectDDrawFailure(aCase.mFailure, DDERR_GENERIC, aCase.mStored3D ? 3 : 0));
        }
        if (aCase.mDeviceFails)
        {
            ASSERT_TRUE(
                platform::InjectD3DFailure("CreateDevice", DDERR_OUTOFMEMORY, aCase.mStored3D ? 1 : 0));
        }

        // A fatal case ends Init through exit. Its single box has the FATAL ERROR caption and text
        // starting with the expected message.
        if (aCase.mExitCode >= 0)
        {
            EXPECT_EQ(ExitCodeOf([&] { mApp->Init(); }), aCase.mExitCode);
            ASSERT_EQ(mBoxes.Boxes().size(), 1u);
            EXPECT_EQ(mBoxes.Boxes()[0].mText.rfind(aCase.mPopup, 0), 0u) << mBoxes.Boxes()[0].mText;
            EXPECT_EQ(mBoxes.Boxes()[0].mCaption, "FATAL ERROR");
            continue;
        }
        mApp->Init();
        EXPECT_TRUE(mBoxes.Boxes().empty());
        EXPECT_TRUE(mApp->mDDInterface->mInitialized);
        EXPECT_EQ(mApp->mWindowed, aCase.mEndWindowed);
        EXPECT_EQ(mApp->mCurrentlyWindowed, aCase.mEndWindowed);
        EXPECT_EQ(mApp->mForceFullscreen, aCase.mEndForceFullscreen);
        EXPECT_EQ(mApp->mForceWindowed, aCase.mEndForceWindowed);
        // After every fall-back the display runs without 3-D. A stored choice still sets mTest3D
        // and marks the setting as changed by the user.
        EXPECT_FALSE(mApp->Is3DAccelerated());
        EXPECT_EQ(mApp->mTest3D, aCase.mStored3D);
        EXPECT_EQ(mApp->mUserChanged3DSetting, aCase.mStored3D);
        EXPECT_EQ(mApp->mWidgetManager->mImage, mApp->mDDInterface->GetScreenImage());
        // The step timer runs after every fall-back.
        mClock.Advance(static_cast<uint32_t>(mApp->mStepMillis));
        mApp->ProcessMessages();
        std::vector<UINT> aQueued = Queued();
        EXPECT_NE(std::find(aQueued.begin(), aQueued.end(), static_cast<UINT>(WM_TIMER)), aQueued.end());
    }
}

TEST_F(WindowTest, SwitchScreenModeRecreatesTheWindowOnlyWhenNeeded)
{
    StartApp();
    // Switching to the windowed mode already in use destroys nothing. The call with default
    // arguments recreates the window and activates it.
    mApp->SwitchScreenMode(true);
    EXPECT_FALSE(ReachedDefault(WM_DESTROY));
    mApp->SwitchScreenMode();
    EXPECT_TRUE(ReachedDefault(WM_DESTROY)) << "forced: a new window";
    EXPECT_TRUE(mApp->mCurrentlyWindowed);
    EXPECT_EQ(GetActiveWindow(), mApp->mHWnd);

    // While a web page opens the new window does not take the foreground.
    mApp->mURLOpenPending = true;
    mApp->SwitchScreenMode();
    EXPECT_TRUE(IsWindow(mApp->mHWnd));
    EXPECT_NE(GetActiveWindow(), mApp->mHWnd);
    EXPECT_FALSE(mApp->mAppActive);
    mApp->mURLOpenPending = false;

    // With full screen forced, a request for a window still ends in full screen.
    mApp->mForceFullscreen = true;
    mApp->SwitchScreenMode(true);
    EXPECT_FALSE(mApp->mWindowed) << "full screen was forced";
    EXPECT_FALSE(mApp->mCurrentlyWindowed);
}

TEST_F(WindowTest, DrawingToVideoMemoryRedrawsEverything)
{
    StartApp();
    mWidget.mDirty = false;
    // Setting the flag to its current value changes nothing. Turning it on puts the display into
    // video-only drawing, marks widgets dirty for a full redraw and points the widget manager at
    // the display's screen image.
    mApp->SetDrawToVideoMemory(false);
    EXPECT_FALSE(mWidget.mDirty) << "no change";
    mApp->SetDrawToVideoMemory(true);
    EXPECT_TRUE(mApp->mDrawToVideoMemory);
    EXPECT_TRUE(mApp->mDDInterface->mVideoOnlyDraw);
    EXPECT_TRUE(mWidget.mDirty);
    EXPECT_EQ(mApp->mWidgetManager->mImage, mApp->mDDInterface->GetScreenImage());
}

TEST_F(WindowTest, ASecondCopyBringsTheFirstForward)
{
    StartApp();
    ShowWindow(mApp->mHWnd, SW_MINIMIZE);
    SetForegroundWindow(mApp->mInvisHWnd);
    ASSERT_TRUE(IsIconic(mApp->mHWnd));

    // What a second copy does: it finds the name taken, tells the others and ends.
    HANDLE aSecond = CreateMutexA(nullptr, TRUE, "ProductMutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(aSecond);
    // With mOnlyAllowOneCopyToRun off, HandleAlreadyRunning returns and the minimised window stays
    // as it is. With it on, the call exits with 0, and the notice it leaves, once processed,
    // restores and activates the first window.
    mApp->HandleAlreadyRunning();
    mApp->ProcessMessages();
    EXPECT_TRUE(IsIconic(mApp->mHWnd)) << "by default a second copy runs on and tells nobody";
    mApp->mOnlyAllowOneCopyToRun = true;
    EXPECT_EQ(ExitCodeOf([&] { mApp->HandleAlreadyRunning(); }), 0);

    mApp->ProcessMessages();
    EXPECT_FALSE(IsIconic(mApp->mHWnd));
    EXPECT_EQ(GetActiveWindow(), mApp->mHWnd);

    // A notice with another wParam is not for us.
    ShowWindow(mApp->mHWnd, SW_MINIMIZE);
    Send(mApp->mNotifyGameMessage, 1);
    EXPECT_TRUE(IsIconic(mApp->mHWnd));
}

TEST_F(WindowTest, InitEndsASecondCopyOnlyWhenOneCopyIsAllowed)
{
    // Holding the named mutex makes the application look like a second copy. By default Init still
    // completes; with one copy allowed it exits with 0 before initialising.
    HANDLE aFirst = CreateMutexA(nullptr, TRUE, "ProductMutex");
    ASSERT_NE(aFirst, nullptr);
    mApp->Init();
    EXPECT_TRUE(mApp->mInitialized);

    NewApp();
    mApp->mOnlyAllowOneCopyToRun = true;
    EXPECT_EQ(ExitCodeOf([&] { mApp->Init(); }), 0);
    EXPECT_FALSE(mApp->mInitialized);
    CloseHandle(aFirst);
}

TEST_F(WindowTest, TheDestructorsAccelerationQuestion)
{
    const std::string QUESTION = "Hardware Acceleration was switched on during this session.";
    struct Case
    {
        const char* mName;
        int mStored;    // -1: no "Is3D" value
        bool mSwitchOn; // 3-D switched on during the run
        int mAnswer;
        bool mAsked;
        int mStoredAfter; // -1: none
    };
    // With no stored value and 3-D switched on during the run, the destructor asks and writes 1
    // only on yes. With a stored value it writes the current flag without asking. Without a switch
    // it neither asks nor writes.
    const Case aCases[] = {
        {"no value, answered no", -1, true, IDNO, true, -1},
        {"no value, answered yes", -1, true, IDYES, true, 1},
        {"a value: the current flag is written", 0, true, IDNO, false, 1},
        {"no switch during the run", -1, false, IDYES, false, -1},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        NewApp();
        mApp->mRegistryKey = "Ostrel\\WindowTest";
        mApp->mFullCompanyName = "Ostrel";
        mApp->RegistryEraseValue("Is3D");
        if (aCase.mStored >= 0)
            mApp->RegistryWriteBoolean("Is3D", aCase.mStored != 0);
        mApp->Init();
        if (aCase.mSwitchOn)
            mApp->Set3DAcceleration(true, false);
        mBoxes.Clear();
        if (aCase.mAsked)
            mBoxes.Answer(aCase.mAnswer);
        // Dropping the application runs its destructor, which is where the question is asked and
        // the value written.
        DropApp();

        std::vector<MessageBoxRecord> aBoxes = mBoxes.Boxes();
        ASSERT_EQ(aBoxes.size(), aCase.mAsked ? 1u : 0u);
        if (aCase.mAsked)
        {
            EXPECT_EQ(aBoxes[0].mText.rfind(QUESTION, 0), 0u);
            EXPECT_EQ(aBoxes[0].mCaption, "Ostrel Hardware Acceleration Confirmation");
            EXPECT_EQ(aBoxes[0].mType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        }
        // A separate application reads back what the destructor left in the registry; -1 stays
        // when there is no value.
        TestApp aReader;
        aReader.mRegistryKey = "Ostrel\\WindowTest";
        int aStored = -1;
        aReader.RegistryReadInteger("Is3D", &aStored);
        EXPECT_EQ(aStored, aCase.mStoredAfter);
    }
}

TEST_F(WindowTest, TheThreeDTestReplacesTheStoredChoice)
{
    NewApp();
    EXPECT_FALSE(mApp->Is3DSupported()); // no display, no test
    EXPECT_FALSE(mApp->Is3DRecommended());

    struct Case
    {
        const char* mName;
        uint32_t mVideoMegabytes;
        bool mRecommended;
        bool mAsked; // switching 3-D on during the run asks at exit
    };
    const Case aCases[] = {
        {"recommended", 256, true, false},
        {"low video memory", 10, false, true},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        NewApp();
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        ASSERT_TRUE(platform::SetPresenterDriver("null"));
        platform::ForceDesktopFormat(platform::DesktopFormat::X8R8G8B8);
        // Available video memory, given in bytes, decides the verdict: 256 MB recommends 3-D and
        // 10 MB does not.
        platform::SetAvailableVideoMemory(aCase.mVideoMegabytes << 20, aCase.mVideoMegabytes << 20);
        mApp->mRegistryKey = "Ostrel\\WindowTest";
        mApp->mFullCompanyName = "Ostrel";
        RegDeleteKeyA(HKEY_CURRENT_USER, "SOFTWARE\\Ostrel\\WindowTest\\Test3D");
        mApp->RegistryWriteBoolean("Is3D", true);
        mBoxes.Clear();
        mApp->Init();
        ASSERT_NE(mApp->mDDInterface->mD3DTester, nullptr);
        EXPECT_TRUE(mApp->Is3DSupported());
        EXPECT_EQ(mApp->Is3DRecommended(), aCase.mRecommended);
        EXPECT_EQ(mApp->Is3DAccelerated(), aCase.mRecommended);
        bool aStored = false;
        EXPECT_FALSE(mApp->RegistryReadBoolean("Is3D", &aStored)); // a new verdict erased it

        // Toggling and then switching on turns 3-D on during the run in both cases. The exit asks
        // only where 3-D was not recommended, and either way 1 is stored.
        mApp->Set3DAcceleration(!mApp->Is3DAccelerated(), false);
        mApp->Set3DAcceleration(true, false);
        mBoxes.Clear();
        if (aCase.mAsked)
            mBoxes.Answer(IDYES);
        DropApp();
        EXPECT_EQ(mBoxes.Boxes().size(), aCase.mAsked ? 1u : 0u);
        TestApp aReader;
        aReader.mRegistryKey = "Ostrel\\WindowTest";
        int aStoredAfter = -1;
        aReader.RegistryReadInteger("Is3D", &aStoredAfter);
        EXPECT_EQ(aStoredAfter, 1);
    }
}
