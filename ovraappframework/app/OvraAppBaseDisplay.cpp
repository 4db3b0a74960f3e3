// The display's (re)initialisation as the window and the loop use it, and the present
// with its recovery chain. The display object itself is not part of the build yet: until
// it is, there is no display, every present fails and recovery finds nothing to start.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/Screen.h"
#include "platform/win32/Time.h"

namespace Ovra
{
void OvraAppBase::PresentFrame(TRectangle<int>* theClipRect)
{
    if (mIsDrawing || mShuttingDown || gScreenSaverRunning)
        return;

    if (RedrawDisplay(theClipRect))
    {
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

    bool aTry = mAppActive || (aNow - mLastRecoveryAttemptTick > 1000 && mCurrentlyWindowed);
    if (!aTry || mWindowIconic || mWindowMinimized)
        return;

    mLastRecoveryAttemptTick = aNow;
    mWidgetManager->mImage = nullptr;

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
