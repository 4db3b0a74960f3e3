// The main loop: a message pass, then fixed update steps as the clock's budget allows,
// a draw when one is pending, and sleeps for the rest.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/MTRand.h"
#include "ovraappframework/media/MusicInterface.h"
#include "ovraappframework/media/SoundManager.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"

#include <algorithm>
#include <cmath>

namespace Ovra
{
namespace
{
// Upper limit in ms on the time owed to updates. After a long stall, steps of 10 ms catch up at
// most 20 updates.
constexpr double MAX_UPDATE_BACKLOG = 200.0;
} // namespace

void OvraAppBase::MainLoop()
{
    // Each pass clears mExitToTop and runs until one update has happened or an exit is asked for;
    // only mShuttingDown ends the loop.
    while (!mShuttingDown)
    {
        mExitToTop = false;
        RunUntilUpdate();
    }
}

bool OvraAppBase::RunUntilUpdate()
{
    // Returns true after a step that performed an update, and false when mExitToTop was raised.
    for (;;)
    {
        bool anUpdated = false;
        if (!LoopStep(&anUpdated))
            return false;
        if (anUpdated)
            return true;
    }
}

// A state machine. MESSAGES pumps messages and moves to PROCESS_1 once no deferred messages
// remain; step mode runs or sleeps single steps; the other states go through Process. PROCESS_DONE
// returns to MESSAGES on the next step.
bool OvraAppBase::LoopStep(bool* updated)
{
    if (updated)
        *updated = false;
    if (mExitToTop)
        return false;

    if (mUpdateState == UPDATESTATE_PROCESS_DONE)
        mUpdateState = UPDATESTATE_MESSAGES;
    HideIfAsked();

    // Shows where the cursor thread moved the software cursor between frames.
    platform::PresentPendingFrames();

    ++mUpdateAppDepth;
    if (mUpdateState == UPDATESTATE_MESSAGES)
    {
        ProcessMessages();
        ReplayDemoCommands();
        HandleQueuedMessages(true);
        if (mDeferredMessages.empty())
            mUpdateState = UPDATESTATE_PROCESS_1;
    }
    else if (mStepMode != 0)
    {
        // Step mode 1 runs exactly one update, fraction and draw and then moves to 2; in mode 2
        // each step only sleeps for one step length.
        if (mStepMode == 1)
        {
            mStepMode = 2;
            UpdateStep();
            UpdateFraction(1.0f);
            DrawFrame();
        }
        else
        {
            Sleep(mStepMillis);
            mUpdateState = UPDATESTATE_PROCESS_DONE;
        }
    }
    else
    {
        int anUpdateCount = mUpdateCount;
        Process(true);
        // The step counts as an update only when mUpdateCount actually moved.
        if (updated && mUpdateCount != anUpdateCount)
            *updated = true;
    }
    --mUpdateAppDepth;
    return true;
}

// Returns false only when allowSleep is false and a sleep or yield was due, so the caller can come
// back later.
bool OvraAppBase::Process(bool allowSleep)
{
    // A shutdown that another thread asked for is carried out here, on the primary thread.
    if (mShutdownRequested)
        Shutdown();

    // Step length in ms scaled by clock speed: 10 ms at speed 2 gives 5.
    double aStepTime = mStepMillis / mClockSpeed;

    // While seeking in a demo, updates run back to back with a reset clock and sound muted. A
    // frame is drawn once per second of wall time, or when a single step was asked for.
    if (mDemoPlaying && (mUpdateCount < mDemoSeekTarget || mDemoSeekToMarker))
    {
        if (!mDemoFastForwardMuted && !mDemoSingleStep)
        {
            mDemoFastForwardMuted = true;
            Mute(true);
        }
        while (mDemoPlaying && (mUpdateCount < mDemoSeekTarget || mDemoSeekToMarker))
        {
            ResetFrameClock(false);
            int anUpdateCount = mUpdateCount;
            if (UpdateStep())
            {
                ProcessSafeDeleteList();
                UpdateFraction(1.0f);
                ProcessSafeDeleteList();
            }
            // An update that did not advance the count ends the pass instead of spinning.
            if (mUpdateCount == anUpdateCount)
                return true;
            uint32_t aNow = GetTickCount();
            if (!mDemoSeekDrawTickSet)
            {
                mLastDemoSeekDrawTick = aNow;
                mDemoSeekDrawTickSet = true;
            }
            if (aNow - mLastDemoSeekDrawTick >= 1000 || mDemoSingleStep)
            {
                mDemoSingleStep = false;
                mLastDemoSeekDrawTick = aNow;
                DrawFrame();
                return true;
            }
        }
    }
    if (mDemoFastForwardMuted)
    {
        mDemoFastForwardMuted = false;
        if (mSoundManager)
            mSoundManager->StopAllSounds();
        Unmute(true);
    }

    // !(mClockSpeed > 0) also catches NaN, so a bad speed behaves like a pause.
    if (mPaused || !(mClockSpeed > 0))
    {
        ProcessSafeDeleteList();
        return true;
    }

    uint32_t aStart = timeGetTime();
    int aSlept = 0;
    UpdateFrameClock();

    bool anUpdateDue = false;
    if (mUpdateState == UPDATESTATE_PROCESS_1)
    {
        ++mNonDrawCount;
        // After ceil(10*mClockSpeed) passes in a row without a draw (10 at speed 1), once loading
        // is handled, an update is held back so that a draw gets through; mNonDrawCount is reset
        // when it draws or sleeps.
        if (mNonDrawCount >= static_cast<int>(std::ceil(10.0 * mClockSpeed)) && mLoadingCompleteHandled)
            anUpdateDue = false;
        else if (mUpdateFTimeAcc >= aStepTime)
            anUpdateDue = true;
        if (anUpdateDue)
        {
            // When UpdateStep refuses, for example while a demo waits, the state stays PROCESS_1,
            // but a draw is still marked pending.
            if (UpdateStep())
                mUpdateState = UPDATESTATE_PROCESS_2;
            mHasPendingDraw = true;
        }
    }
    else if (mUpdateState == UPDATESTATE_PROCESS_2)
    {
        // Second phase, on the next call: runs the fraction and takes one step's time from the
        // accumulator. While the relax count is positive, any leftover backlog is dropped.
        mUpdateState = UPDATESTATE_PROCESS_DONE;
        ProcessSafeDeleteList();
        UpdateFraction(1.0f);
        ProcessSafeDeleteList();
        mUpdateFTimeAcc -= aStepTime;
        if (mRelaxUpdateBacklogCount > 0)
            mUpdateFTimeAcc = 0.0;
        // Marked due so that this pass neither draws nor sleeps.
        anUpdateDue = true;
    }

    if (!anUpdateDue)
    {
        mUpdateState = UPDATESTATE_PROCESS_DONE;
        mNonDrawCount = 0;
        if (mHasPendingDraw)
        {
            DrawFrame();
        }
        else
        {
            // Sleeps for the time left before the next step: with a step of 10 and 3.6 owed, that
            // is 6 ms.
            int aMillis = static_cast<int>(aStepTime - mUpdateFTimeAcc);
            if (aMillis > 0)
            {
                if (!allowSleep)
                    return false;
                ++mSleepCount;
                Sleep(aMillis);
                aSlept += aMillis;
            }
        }
    }

    if (mYieldMainThread)
    {
        // While the main thread yields, it sleeps twice its busy time less the time already slept,
        // at most 250: busy 10 and slept 0 gives 20 ms.
        int aBusy = static_cast<int>(timeGetTime() - aStart) - aSlept;
        int aYield = std::min(2 * aBusy - aSlept, 250);
        if (aYield >= 0)
        {
            if (!allowSleep)
                return false;
            Sleep(aYield);
        }
    }

    ProcessSafeDeleteList();
    return true;
}

// Returns false without updating when a screen saver is running, or when playback is not at the
// point the recording reached.
bool OvraAppBase::UpdateStep()
{
    if (gScreenSaverRunning)
        return false;

    if (mDemoPlaying)
    {
        // In playback, loading completion is handled only once the recording says it happened
        // (mDemoLoadingDone), so it falls on the same update as in the recording.
        if (mLoadingThreadCompleted && !mLoadingCompleteHandled && mDemoLoadingDone)
            HandleLoadingCompleted();
        if (mLoadingCompleteHandled != mDemoLoadingDone)
            return false;
        if (mUpdateCount == mLastDemoUpdateCnt)
            return false;
    }
    else if (mLoadingThreadCompleted && !mLoadingCompleteHandled)
    {
        HandleLoadingCompleted();
        if (mDemoRecording)
        {
            // Recorded so that playback handles completion at this same update.
            WriteDemoLongHeader(DEMO_LOADING_DONE);
        }
    }

    UpdateFrames();
    return true;
}

void OvraAppBase::UpdateFrames()
{
    ++mUpdateCount;
    if (!mWindowMinimized)
        mWidgetManager->UpdateFrame();
    if (mMusicInterface)
        mMusicInterface->Update();
    // The shared-image sweep runs once per update.
    CleanSharedImages();
}

void OvraAppBase::UpdateFraction(float) {}

// Returns true only when a frame was presented.
bool OvraAppBase::DrawFrame()
{
    AutoNoRand aNoRand;

    // After a failed present, the only thing done is another present attempt.
    if (mLastPresentFailed)
    {
        PresentFrame(nullptr);
        mHasPendingDraw = false;
        return false;
    }

    if (mShowOverlay)
        RenderOverlay();

    uint32_t aNow = timeGetTime();
    if (aNow - mLastScreenSaverCheckTick > 1000)
    {
        mLastScreenSaverCheckTick = aNow;
        CheckScreenSaverTimeout(aNow);
    }
    if (gScreenSaverRunning)
    {
        mHasPendingDraw = false;
        return false;
    }

    mIsDrawing = true;
    bool aDrew = mWidgetManager->DrawScreen();
    mIsDrawing = false;

    // Presents when widgets drew, when a second has passed since the last present, or when the
    // cursor image changed, and never before mNextDrawTick. The signed difference stays right when
    // the 32-bit tick wraps.
    bool aPresentDue = (aDrew || aNow - mLastDrawTick >= 1000 || mCursorImageChanged) &&
                       static_cast<int32_t>(aNow - mNextDrawTick) >= 0;
    if (!aPresentDue)
    {
        mHasPendingDraw = false;
        return false;
    }

    ++mDrawCount;
    uint32_t aTime1 = timeGetTime();
    ++mFPSCount;
    mFPSTime += static_cast<int>(aTime1 - aNow);
    mDrawTime += static_cast<int>(aTime1 - aNow);

    DrawOverlayOnScreen();
    WaitForSoftVSync();

    uint32_t aTime3 = timeGetTime();
    mLastDrawTick = aTime3;
    PresentFrame(nullptr);
    UpdateFrameClock();
    uint32_t aTime4 = timeGetTime();
    mScreenBltTime = static_cast<int>(aTime4 - aTime3);

    if (mLoadingThreadStarted && !mLoadingThreadCompleted)
    {
        // Leave the loading thread most of the processor between presents.
        int aFrameTime = std::max(static_cast<int>(aTime4 - aNow), 15);
        // For example, a 20 ms frame puts the next draw 55 ms after the previous due time, or at
        // once if that time has already passed.
        mNextDrawTick += static_cast<uint32_t>(aFrameTime + 35);
        if (static_cast<int32_t>(mNextDrawTick - aTime4) < 0)
            mNextDrawTick = aTime4;
    }
    else
    {
        mNextDrawTick = aTime4;
    }

    mHasPendingDraw = false;
    mCursorImageChanged = false;
    return true;
}

void OvraAppBase::ResetFrameClock(bool relax)
{
    mLastTimeCheck = timeGetTime();
    mUpdateFTimeAcc = 0.0;
    // relax sets a 1000 ms window in which the backlog is dropped after each update.
    if (relax)
        mRelaxUpdateBacklogCount = 1000;
}

void OvraAppBase::UpdateFrameClock()
{
    uint32_t aNow = timeGetTime();
    // A zero mLastTimeCheck means there is no earlier reading, so the first call only records the
    // time.
    if (mLastTimeCheck != 0)
    {
        int anElapsed = static_cast<int>(aNow - mLastTimeCheck);
        // For example, 195 owed plus 12 elapsed is capped at 200.
        mUpdateFTimeAcc = std::min(mUpdateFTimeAcc + anElapsed, MAX_UPDATE_BACKLOG);
        if (std::isnan(mUpdateFTimeAcc))
            mUpdateFTimeAcc = MAX_UPDATE_BACKLOG;
        if (mRelaxUpdateBacklogCount > 0)
            mRelaxUpdateBacklogCount = std::max(mRelaxUpdateBacklogCount - anElapsed, 0);
    }
    mLastTimeCheck = aNow;
}
} // namespace Ovra
