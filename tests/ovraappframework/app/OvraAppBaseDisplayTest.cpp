// The application's display over the DirectDraw stand-in and the null presenter: start-up
// of the display, the present recovery chain with injected faults, the 3-D switch, the
// popup bracket, the full-screen restore at shutdown and the destructor's questions.
#include "TestApp.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/d3d7/D3DStandIn.h"
#include "platform/ddraw/DDrawDevice.h"
#include "platform/ddraw/NullPresenter.h"

#include <memory>

using namespace Ovra;
using namespace ovratest;

namespace
{
HWND Window()
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300));
}

// An application that records the display's hooks instead of reloading real images.
class DisplayApp : public TestApp
{
public:
    int mReInitImagesCalls = 0;
    int mPostInitHookCalls = 0;
    // A one-shot request, cleared by the hook, so only the next start of the display asks for 3-D.
    bool mAsk3DOnNextInit = false;

    void ReInitImages() override { ++mReInitImagesCalls; }
    void PreDDInterfaceInitHook() override
    {
        // A game that asks for 3-D on the next start of the display.
        if (mAsk3DOnNextInit)
        {
            mAsk3DOnNextInit = false;
            SetDisplay3D(true);
        }
    }
    void PostDDInterfaceInitHook() override { ++mPostInitHookCalls; }
};

class AppDisplayTest : public AppTest
{
protected:
    platform::NullPresenter* mPresenter = nullptr;
    std::unique_ptr<DisplayApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        Restart();
    }

    // A fresh stand-in, presenter and application.
    void Restart()
    {
        mApp.reset();
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        ASSERT_TRUE(platform::SetPresenterDriver("null"));
        mPresenter = dynamic_cast<platform::NullPresenter*>(platform::OpenPresenter(Window(), nullptr));
        ASSERT_NE(mPresenter, nullptr);
        mPresenter->SetDesktopSize(1024, 768);
        mPresenter->SetMonitorFrequency(75);
        // A 16-bit desktop; this is the colour depth the display reports below.
        platform::ForceDesktopFormat(platform::DesktopFormat::R5G6B5);
        mApp = std::make_unique<DisplayApp>();
        // The window code makes the window and its presenter; here the test does.
        mApp->mHWnd = Window();
        mApp->mWidth = 800;
        mApp->mHeight = 600;
        mApp->mWindowed = true;
        mApp->mInterceptPresent = false;
    }

    void TearDown() override
    {
        mApp.reset();
        platform::ResetDDrawStandIn();
        AppTest::TearDown();
    }

    // A windowed display that presents, with the widget manager drawing into it.
    void StartDisplay()
    {
        ASSERT_EQ(mApp->InitDDInterface(), DDInterface::RESULT_OK) << mApp->mDDInterface->mErrorString;
        mApp->AttachScreenImage();
        // Zeroed after the start, so each test counts only the reloads and calls that recovery
        // causes.
        mApp->mReInitImagesCalls = 0;
        mApp->mCalls.clear();
    }

    bool Presents()
    {
        // True only when exactly one present reached the presenter and the application recorded no
        // failure.
        int aBefore = mPresenter->GetPresentCount();
        mApp->PresentFrame(nullptr);
        return mPresenter->GetPresentCount() == aBefore + 1 && !mApp->mLastPresentFailed;
    }
};
} // namespace

TEST_F(AppDisplayTest, InitDDInterfaceMakesTheCurrentDisplayAndTakesItsVideoData)
{
    // With demo recording on, starting the display also writes a command into the demo buffer.
    mApp->mDemoRecording = true;
    mApp->mDemoFilePath = mHome / "display.dmo";
    mApp->mPrimaryThreadId = GetCurrentThreadId();
    EXPECT_EQ(mApp->InitDDInterface(), DDInterface::RESULT_OK);
    ASSERT_NE(mApp->mDDInterface, nullptr);
    // The started display becomes the process's current one and the application's native display.
    EXPECT_EQ(DDInterface::GetCurrent(), mApp->mDDInterface);
    EXPECT_EQ(mApp->GetNativeDisplay(), mApp->mDDInterface);
    EXPECT_EQ(mApp->mDDInterface->mBitCount, 16);
    EXPECT_EQ(mApp->mRefreshRate, 75);
    // The screen bounds and the presentation rectangle both cover the 800 x 600 window.
    EXPECT_EQ(mApp->mScreenBounds, TRectangle<int>(0, 0, 800, 600));
    EXPECT_EQ(mApp->mPresentationRect, TRectangle<int>(0, 0, 800, 600));
    EXPECT_EQ(mApp->mPostInitHookCalls, 1);

    // The demo gets a long video-data command: windowed, 75 Hz.
    mApp->mDemoBuffer.SeekFront();
    EXPECT_EQ(mApp->mDemoBuffer.ReadNumBits(4, false), 0);
    EXPECT_EQ(mApp->mDemoBuffer.ReadNumBits(1, false), 0);
    EXPECT_EQ(mApp->mDemoBuffer.ReadNumBits(5, false), 23);
    EXPECT_TRUE(mApp->mDemoBuffer.ReadBoolean());
    EXPECT_EQ(mApp->mDemoBuffer.ReadByte(), 75);

    // A failed start returns the display's code and skips the after-hook.
    platform::ForceDesktopFormat(platform::DesktopFormat::P8);
    EXPECT_EQ(mApp->InitDDInterface(), DDInterface::RESULT_INVALID_COLORDEPTH);
    EXPECT_EQ(mApp->mPostInitHookCalls, 1);

    DDInterface* aDisplay = mApp->mDDInterface;
    // Destroying the application also clears the current display.
    mApp.reset();
    EXPECT_NE(DDInterface::GetCurrent(), aDisplay);
    EXPECT_EQ(DDInterface::GetCurrent(), nullptr);
}

TEST_F(AppDisplayTest, LostSurfacesAreRecoveredWithANewScreenImageAndEverythingDirty)
{
    StartDisplay();
    ASSERT_TRUE(Presents());
    Widget aWidget;
    mApp->mWidgetManager->AddWidget(&aWidget);
    // Cleared so the recovery's marking of widgets dirty can be seen.
    aWidget.mDirty = false;

    // All surfaces are lost, so this frame's present fails and starts recovery.
    platform::LoseDDrawSurfaces();
    mApp->PresentFrame(nullptr);
    EXPECT_TRUE(mApp->mLastPresentFailed);
    EXPECT_EQ(mApp->mReInitImagesCalls, 1);
    // After recovery every widget is marked dirty, so the whole screen is drawn again into the new
    // image.
    EXPECT_TRUE(aWidget.mDirty);
    ASSERT_NE(mApp->mDDInterface->GetScreenImage(), nullptr);
    EXPECT_EQ(mApp->mWidgetManager->mImage, mApp->mDDInterface->GetScreenImage());
    EXPECT_EQ(mApp->mDDInterface->GetScreenImage()->mSurface, mApp->mDDInterface->mDrawSurface);

    // The next present goes through the new surfaces and clears the failure.
    EXPECT_TRUE(Presents());
    // A successful present clears the tick of the last recovery attempt.
    EXPECT_EQ(mApp->mLastRecoveryAttemptTick, 0u);
    mApp->mWidgetManager->RemoveWidget(&aWidget);
}

TEST_F(AppDisplayTest, AnUnsupportedDesktopDepthInAWindowGoesFullScreenOnlyWhileActive)
{
    struct Case
    {
        bool mActive;
        bool mWindowed;
        bool mSwitches;
    };
    // Only an active window switches; an inactive window and an active full-screen display stay as
    // they are.
    for (const Case& aCase : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}})
    {
        Restart();
        StartDisplay();
        mApp->mAppActive = aCase.mActive;
        mApp->mWindowed = aCase.mWindowed;
        // An 8-bit desktop makes a windowed recovery impossible.
        platform::ForceDesktopFormat(platform::DesktopFormat::P8);
        // The injected fault fails the next blit as a lost surface, which starts recovery.
        ASSERT_TRUE(platform::InjectDDrawFailure("Blt", DDERR_SURFACELOST));
        mApp->PresentFrame(nullptr);
        EXPECT_TRUE(mApp->mLastPresentFailed);
        EXPECT_EQ(mApp->mLastRecoveryAttemptTick, START_TICK) << "a recovery was attempted";
        EXPECT_EQ(mApp->mForceFullscreen, aCase.mSwitches) << aCase.mActive << aCase.mWindowed;
        EXPECT_EQ(mApp->mCalls, aCase.mSwitches ? std::vector<std::string>{"SwitchScreenMode(false)"}
                                                : std::vector<std::string>{});
        // The failed recovery reloads no images.
        EXPECT_EQ(mApp->mReInitImagesCalls, 0);
    }
}

TEST_F(AppDisplayTest, A3DFailureFallsBackTo2D)
{
    StartDisplay();
    // The recovery's restart of the display will ask for 3-D through the pre-init hook.
    mApp->mAsk3DOnNextInit = true;
    ASSERT_TRUE(platform::InjectDDrawFailure("Blt", DDERR_SURFACELOST));
    // Device creation then fails, so the 3-D start fails inside the recovery.
    ASSERT_TRUE(platform::InjectD3DFailure("CreateDevice", DDERR_OUTOFMEMORY));
    mApp->PresentFrame(nullptr);
    EXPECT_FALSE(mApp->Is3DAccelerated());
    // The fallback is recorded as a change of the 3-D setting, the display comes back in 2-D and
    // the images are reloaded once.
    EXPECT_TRUE(mApp->mUserChanged3DSetting);
    EXPECT_EQ(mApp->mReInitImagesCalls, 1);
    EXPECT_EQ(mApp->mWidgetManager->mImage, mApp->mDDInterface->GetScreenImage());
    EXPECT_TRUE(Presents());
}

TEST_F(AppDisplayTest, OtherFailuresAreRetriedAtTheNextPresent)
{
    StartDisplay();
    ASSERT_TRUE(platform::InjectDDrawFailure("Blt", DDERR_SURFACELOST));
    // Recovery fails to make its surfaces, which leaves the display down with no screen image.
    ASSERT_TRUE(platform::InjectDDrawFailure("CreateSurface", DDERR_OUTOFMEMORY));
    mApp->PresentFrame(nullptr);
    EXPECT_TRUE(mApp->mLastPresentFailed);
    EXPECT_EQ(mApp->mReInitImagesCalls, 0);
    EXPECT_TRUE(mApp->mCalls.empty());
    EXPECT_FALSE(mApp->mForceFullscreen);
    // No screen image is attached until a recovery succeeds.
    EXPECT_EQ(mApp->mWidgetManager->mImage, nullptr);

    // The next present, 10 ms later, retries the recovery and records its new tick.
    mClock.Advance(10);
    mApp->PresentFrame(nullptr); // the display is down: recovery again, now successful
    EXPECT_EQ(mApp->mLastRecoveryAttemptTick, START_TICK + 10);
    EXPECT_EQ(mApp->mReInitImagesCalls, 1);
    EXPECT_TRUE(Presents());
}

TEST_F(AppDisplayTest, Set3DAccelerationFallsBackTo2DAndEndsWhen2DFailsToo)
{
    StartDisplay();
    mApp->Set3DAcceleration(false, true);
    EXPECT_FALSE(mApp->mUserChanged3DSetting) << "no change, nothing done";

    ASSERT_TRUE(platform::InjectD3DFailure("CreateDevice", DDERR_OUTOFMEMORY));
    mApp->Set3DAcceleration(true, true); // no device: 3-D cannot start
    EXPECT_FALSE(mApp->Is3DAccelerated());
    EXPECT_TRUE(mApp->mUserChanged3DSetting);
    EXPECT_EQ(mApp->mReInitImagesCalls, 1);
    EXPECT_TRUE(Presents());

    mApp->Set3DAcceleration(true, false); // only the flag; the caller re-creates the display
    EXPECT_TRUE(mApp->Is3DAccelerated());
    EXPECT_EQ(mApp->mReInitImagesCalls, 1);

    // An 8-bit desktop makes the 2-D start fail too, which ends in a fatal box and an exit.
    platform::ForceDesktopFormat(platform::DesktopFormat::P8);
    mBoxes.Answer(IDOK);
    // The test application reports the exit by throwing ExitCalled with the code.
    try
    {
        mApp->Set3DAcceleration(false, true);
        FAIL() << "expected the exit";
    }
    catch (const ExitCalled& anExit)
    {
        EXPECT_EQ(anExit.mCode, 1);
    }
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(mBoxes.Boxes()[0].mCaption, "FATAL ERROR");
    EXPECT_EQ(mBoxes.Boxes()[0].mText.rfind("Failed to initialize DirectDraw: RESULT_INVALID_COLORDEPTH ", 0), 0u)
        << mBoxes.Boxes()[0].mText;
}

TEST_F(AppDisplayTest, PopupsAndShutdownInFullScreen)
{
    StartDisplay();
    mApp->BeginPopup();
    EXPECT_FALSE(mApp->mInPopup) << "a window needs nothing";

    // A full-screen start sets a display mode on the device.
    mApp->mCurrentlyWindowed = false;
    ASSERT_EQ(mApp->InitDDInterface(), DDInterface::RESULT_OK) << mApp->mDDInterface->mErrorString;
    auto* aDevice = dynamic_cast<platform::DDrawDevice*>(mApp->mDDInterface->mDD);
    ASSERT_NE(aDevice, nullptr);
    EXPECT_TRUE(aDevice->HasDisplayMode());

    // In full screen the popup bracket sets and clears mInPopup.
    mApp->BeginPopup();
    EXPECT_TRUE(mApp->mInPopup);
    mApp->EndPopup();
    EXPECT_FALSE(mApp->mInPopup);

    // Shutdown gives the desktop its own mode back.
    mApp->Shutdown();
    EXPECT_FALSE(aDevice->HasDisplayMode()) << "the desktop's mode is back";
}

TEST_F(AppDisplayTest, TheSoftVSyncWaitSleepsTheRestOfTheFrame)
{
    StartDisplay(); // 75 Hz: 13 ms a frame
    struct Case
    {
        bool mWait;
        bool mSoft;
        bool mWindowed;
        uint32_t mSince;
        uint32_t mSleep;
    };
    // 5 ms since the last draw leaves 13 - 5 = 8 ms to sleep; at 13 ms the frame is used up; with
    // no wait, a hard wait or full screen there is no sleep.
    for (const Case& aCase : {Case{true, true, true, 5, 8}, Case{true, true, true, 13, 0},
                              Case{false, true, true, 5, 0}, Case{true, false, true, 5, 0},
                              Case{true, true, false, 5, 0}})
    {
        mApp->mWaitForVSync = aCase.mWait;
        mApp->mSoftVSyncWait = aCase.mSoft;
        mApp->mCurrentlyWindowed = aCase.mWindowed;
        // The last draw is placed mSince milliseconds in the past.
        mApp->mLastDrawTick = timeGetTime() - aCase.mSince;
        uint32_t aBefore = timeGetTime();
        mApp->WaitForSoftVSync();
        EXPECT_EQ(timeGetTime() - aBefore, aCase.mSleep) << aCase.mWait << aCase.mSoft << aCase.mWindowed;
    }
}

TEST_F(AppDisplayTest, TheDestructorAsksAboutAccelerationOnce)
{
    const std::string SWITCHED_ON = "Hardware Acceleration was switched on during this session.";
    const std::string NOT_WORKING = "Hardware Acceleration may not have been working correctly";
    struct Case
    {
        bool mSwitchOn;    // 3-D switched on during the run without re-creating the display
        bool mTargetFailed;
        bool mScreenSaver;
        const std::string* mAsked; // null: no box
    };
    // A switch during the session is asked about even when the render target failed too; a failure
    // alone asks whether acceleration worked; a screen saver, or neither, asks nothing.
    for (const Case& aCase : {Case{true, false, false, &SWITCHED_ON}, Case{true, true, false, &SWITCHED_ON},
                              Case{false, true, false, &NOT_WORKING}, Case{false, true, true, nullptr},
                              Case{false, false, false, nullptr}})
    {
        Restart();
        StartDisplay();
        mApp->mFullCompanyName = "Acme Games";
        mApp->mIsScreenSaver = aCase.mScreenSaver;
        if (aCase.mSwitchOn)
            mApp->Set3DAcceleration(true, false);
        // The global flag stands for a failed Direct3D render target and is read when the
        // application is destroyed.
        gD3DRenderTargetFailed = aCase.mTargetFailed;
        mBoxes.Clear();
        // The answer is no, the one the question is asked for.
        mBoxes.Answer(IDNO);
        // The destructor asks its question here; the caption is built from the company name.
        mApp.reset();
        // Reset at once so the flag does not leak into the next case or test.
        gD3DRenderTargetFailed = false;
        std::vector<MessageBoxRecord> aBoxes = mBoxes.Boxes();
        if (aCase.mAsked == nullptr)
        {
            EXPECT_TRUE(aBoxes.empty()) << aCase.mSwitchOn << aCase.mTargetFailed << aCase.mScreenSaver;
        }
        else
        {
            ASSERT_EQ(aBoxes.size(), 1u) << aCase.mSwitchOn << aCase.mTargetFailed;
            EXPECT_EQ(aBoxes[0].mText.rfind(*aCase.mAsked, 0), 0u) << aBoxes[0].mText;
            EXPECT_EQ(aBoxes[0].mCaption, "Acme Games Hardware Acceleration Confirmation");
            EXPECT_EQ(aBoxes[0].mType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        }
    }
}
