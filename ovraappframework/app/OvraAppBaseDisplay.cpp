// The application's display: making, (re)initialising and deleting it, switching 3-D,
// the questions put to it, the present with its recovery chain and the popup bracket.
// The window code makes the main window; the display works on whatever mHWnd holds.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/display/D3DTester.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/Screen.h"
#include "platform/win32/Time.h"

namespace Ovra
{
namespace
{
} // namespace

// Makes the display only once; later calls keep the existing one. The new display also becomes the
// current one.
void OvraAppBase::CreateDDInterface()
{
    if (mDDInterface != nullptr)
        return;
    mDDInterface = new DDInterface(this);
    DDInterface::SetCurrent(mDDInterface);
}

void OvraAppBase::DeleteDisplay()
{
    delete mDDInterface; // it stops being the current display itself
    mDDInterface = nullptr;
}

int OvraAppBase::InitDDInterface()
{
    // The display must exist before the hook and Init run. Native image data is dropped before
    // Init.
    CreateDDInterface();
    PreDDInterfaceInitHook();
    DeleteNativeImageData();
    int aResult = mDDInterface->Init(mHWnd, mCurrentlyWindowed);
    // Runs whatever Init returned, so every attempt updates the refresh rate and, while recording,
    // the demo stream.
    RecordVideoData();
    if (aResult == DDInterface::RESULT_OK)
    {
        // The display area is centred in the application size: with mWidth 800 and a display width
        // of 640, mX is (800 - 640) / 2 = 80.
        mScreenBounds.mX = (mWidth - mDDInterface->mWidth) / 2;
        mScreenBounds.mY = (mHeight - mDDInterface->mHeight) / 2;
        mScreenBounds.mWidth = mDDInterface->mWidth;
        mScreenBounds.mHeight = mDDInterface->mHeight;
        mWidgetManager->Resize(mScreenBounds, mDDInterface->mPresentationRect);
        PostDDInterfaceInitHook();
    }
    return aResult;
}

void OvraAppBase::Set3DAcceleration(bool is3D, bool reinit)
{
    // Nothing happens without a display or when the mode already matches, so only a real change
    // sets mUserChanged3DSetting.
    if (mDDInterface == nullptr || mDDInterface->mIs3D == is3D)
        return;

    mUserChanged3DSetting = true;
    mDDInterface->mIs3D = is3D;
    // Without reinit only the flag changes; nothing is reinitialised here.
    if (!reinit)
        return;

    int aResult = InitDDInterface();
    // A failed 3-D start retries itself with false. mIs3D is already true by then, so the early
    // return does not stop that call and the 2-D attempt runs. Only a 2-D failure ends the
    // application.
    if (is3D && aResult != DDInterface::RESULT_OK)
    {
        Set3DAcceleration(false, reinit);
        return;
    }
    if (aResult != DDInterface::RESULT_OK)
    {
        Popup(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
              DDInterface::ResultToString(aResult) + " " + mDDInterface->mErrorString);
        ExitNow(1);
        return;
    }

    // After a successful reinit the images are rebuilt, the widget manager gets the new screen
    // image and every widget is redrawn.
    ReInitImages();
    AttachScreenImage();
    mWidgetManager->MarkAllDirty();
}

void OvraAppBase::RecordVideoData()
{
    if (mDDInterface != nullptr)
        mRefreshRate = static_cast<int>(mDDInterface->mRefreshRate);
    if (mDemoRecording)
    {
        // While recording, the video-data header is followed by the windowed flag and then the
        // refresh rate as one byte, in that order.
        WriteDemoLongHeader(DEMO_VIDEO_DATA);
        mDemoBuffer.WriteBoolean(mWindowed);
        mDemoBuffer.WriteByte(static_cast<uint8_t>(mRefreshRate));
    }
}

// The 3-D test's verdicts; false when the display ran no test.
bool OvraAppBase::Is3DSupported()
{
    return mDDInterface != nullptr && mDDInterface->mD3DTester != nullptr &&
           mDDInterface->mD3DTester->Is3DSupported();
}

bool OvraAppBase::Is3DRecommended()
{
    return mDDInterface != nullptr && mDDInterface->mD3DTester != nullptr &&
           mDDInterface->mD3DTester->Is3DRecommended();
}

bool OvraAppBase::Is3DAccelerated()
{
    return mDDInterface != nullptr && mDDInterface->mIs3D;
}

// Unlike Set3DAcceleration, this neither marks the setting as user-changed nor reinitialises.
void OvraAppBase::SetDisplay3D(bool is3D)
{
    if (mDDInterface != nullptr)
        mDDInterface->mIs3D = is3D;
}

NativeDisplay* OvraAppBase::GetNativeDisplay()
{
    return mDDInterface;
}

void OvraAppBase::Remove3DData(MemoryImage* theImage)
{
    if (mDDInterface != nullptr)
        mDDInterface->Remove3DData(theImage);
}

bool OvraAppBase::RedrawDisplay(TRectangle<int>* theClipRect)
{
    // False without a display, which PresentFrame treats as a failed present.
    return mDDInterface != nullptr && mDDInterface->Redraw(theClipRect);
}

void OvraAppBase::AttachScreenImage()
{
    mWidgetManager->mImage = mDDInterface != nullptr ? mDDInterface->GetScreenImage() : nullptr;
}

void OvraAppBase::WaitForSoftVSync()
{
    if (!mWaitForVSync || !mCurrentlyWindowed || !mSoftVSyncWait || mDDInterface == nullptr)
        return;
    // Unsigned subtraction keeps the elapsed time right across a tick wrap. With 16 ms per frame
    // and 10 ms since the last draw it sleeps 6 ms; once a whole frame has passed it does not
    // sleep.
    uint32_t aSince = timeGetTime() - mLastDrawTick;
    if (aSince < mDDInterface->mMillisecondsPerFrame)
        Sleep(mDDInterface->mMillisecondsPerFrame - aSince);
}

void OvraAppBase::RestoreDisplayMode()
{
    if (!mCurrentlyWindowed && mDDInterface != nullptr && mDDInterface->mDD != nullptr)
        mDDInterface->mDD->RestoreDisplayMode();
}

void OvraAppBase::BeginPopup()
{
    // Only in fullscreen; windowed, mInPopup is left as it was.
    if (!mCurrentlyWindowed && mDDInterface != nullptr && mDDInterface->mDD != nullptr)
    {
        mDDInterface->mDD->FlipToGDISurface();
        mInPopup = true;
    }
}

void OvraAppBase::PresentFrame(TRectangle<int>* theClipRect)
{
    if (mIsDrawing || mShuttingDown || gScreenSaverRunning)
        return;

    if (RedrawDisplay(theClipRect))
    {
        // A success after failures resets the failure flag and the retry timer.
        if (mLastPresentFailed)
        {
            mLastPresentFailed = false;
            mLastRecoveryAttemptTick = 0;
        }
        return;
    }

    gD3DRenderTargetFailed = false;
    mLastPresentFailed = true;
    uint32_t aNow = GetTickCount();

    // An active application retries on every failed present. An inactive one retries only when
    // windowed and more than 1000 ms after the last attempt. An iconic or minimised window never
    // retries.
    bool aTry = mAppActive || (aNow - mLastRecoveryAttemptTick > 1000 && mCurrentlyWindowed);
    if (!aTry || mWindowIconic || mWindowMinimized)
        return;

    mLastRecoveryAttemptTick = aNow;
    // The widget manager has no screen image from here until AttachScreenImage runs after a
    // successful reinit.
    mWidgetManager->mImage = nullptr;

    // A window at least as wide or tall as the screen is not reinitialised. It either switches to
    // fullscreen or, when windowed mode is forced, shows a message and shuts down.
    if ((mWidth >= GetSystemMetrics(SM_CXSCREEN) || mHeight >= GetSystemMetrics(SM_CYSCREEN)) && mWindowed)
    {
        if (mForceWindowed)
        {
            Popup(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
            Shutdown();
        }
        else
        {
            mForceFullscreen = true;
            SwitchScreenMode(false);
        }
        return;
    }

    int aResult = InitDDInterface();
    // Result 6 while windowed switches to fullscreen, but only when active. Result 7 retries with
    // 3-D off, and result 0 rebuilds as Set3DAcceleration does. Any other result waits for the
    // next failed present.
    if (mWindowed && aResult == 6)
    {
        if (mAppActive)
        {
            SwitchScreenMode(false);
            mForceFullscreen = true;
        }
    }
    else if (aResult == 7)
    {
        Set3DAcceleration(false, true);
    }
    else if (aResult == 0)
    {
        ReInitImages();
        AttachScreenImage();
        mWidgetManager->MarkAllDirty();
    }
}
} // namespace Ovra
