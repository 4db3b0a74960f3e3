// Input in the demo stream: queued messages recorded as commands, and the due commands
// replayed into the widget manager during playback.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/Messages.h"

#include <algorithm>
#include <cstdlib>

namespace Ovra
{
namespace
{
// Coordinates are written as 12 bits, from 0 to 4095.
constexpr int DEMO_COORD_BITS = 12;
constexpr int DEMO_MAX_COORD = (1 << DEMO_COORD_BITS) - 1;
// Deltas are signed 6-bit values, -32 to 31; the short-move limit keeps them within -31 to 31.
constexpr int DEMO_DELTA_COORD_BITS = 6;
// A step below this in both axes is written as a short relative move.
constexpr int DEMO_SHORT_MOVE_LIMIT = 32;

// The widget manager's click code of a button message; 0 for other messages.
int ButtonCode(UINT theMessage, bool* isDown)
{
    // The codes are 1 for left, 2 for a left double click, -1 for right, -2 for a right double
    // click and 3 for middle; the 3-bit signed field holds -4 to 3, enough for all of them.
    switch (theMessage)
    {
    case WM_LBUTTONDOWN:
        *isDown = true;
        return 1;
    case WM_LBUTTONUP:
        *isDown = false;
        return 1;
    case WM_LBUTTONDBLCLK:
        *isDown = true;
        return 2;
    case WM_RBUTTONDOWN:
        *isDown = true;
        return -1;
    case WM_RBUTTONUP:
        *isDown = false;
        return -1;
    case WM_RBUTTONDBLCLK:
        *isDown = true;
        return -2;
    case WM_MBUTTONDOWN:
        *isDown = true;
        return 3;
    case WM_MBUTTONUP:
        *isDown = false;
        return 3;
    default:
        return 0;
    }
}
} // namespace

void OvraAppBase::DemoMousePosition(LPARAM theLParam, int* x, int* y)
{
    // Kept within what 12 bits hold, so an absolute move replays where it was.
    *x = std::clamp(GET_X_LPARAM(theLParam), 0, DEMO_MAX_COORD);
    *y = std::clamp(GET_Y_LPARAM(theLParam), 0, DEMO_MAX_COORD);
}

// A mouse message writes a move if the position changed, then a short button command if it is a
// button message. Keyboard, wheel, window size, close and activation messages become long commands
// with their payloads; other messages are not recorded.
void OvraAppBase::DemoRecordMessage(const DeferredMessage& theMsg)
{
    if (!mDemoRecording || mShuttingDown)
        return;

    switch (theMsg.mMessage)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    {
        int aX = 0;
        int aY = 0;
        DemoMousePosition(theMsg.mLParam, &aX, &aY);
        // Deltas are taken from the last recorded position, which playback tracks the same way, so
        // both sides add up to the same coordinates.
        int aDeltaX = aX - mDemoMouseX;
        int aDeltaY = aY - mDemoMouseY;
        if (aDeltaX != 0 || aDeltaY != 0)
        {
            // Example: from (100,100) to (120,90), the deltas 20 and -10 make a short move; to
            // (140,100), the delta 40 needs an absolute move.
            if (std::abs(aDeltaX) < DEMO_SHORT_MOVE_LIMIT && std::abs(aDeltaY) < DEMO_SHORT_MOVE_LIMIT)
            {
                WriteDemoUpdateDelta();
                mDemoBuffer.WriteNumBits(1, 1);
                mDemoBuffer.WriteNumBits(DEMO_SHORT_MOUSE_DELTA, 1);
                mDemoBuffer.WriteNumBits(aDeltaX, DEMO_DELTA_COORD_BITS);
                mDemoBuffer.WriteNumBits(aDeltaY, DEMO_DELTA_COORD_BITS);
            }
            else
            {
                WriteDemoLongHeader(DEMO_MOUSE_MOVE_ABS);
                mDemoBuffer.WriteNumBits(aX, DEMO_COORD_BITS);
                mDemoBuffer.WriteNumBits(aY, DEMO_COORD_BITS);
            }
            mDemoMouseX = aX;
            mDemoMouseY = aY;
        }
        bool isDown = false;
        int aCode = ButtonCode(theMsg.mMessage, &isDown);
        if (aCode != 0)
        {
            WriteDemoUpdateDelta();
            mDemoBuffer.WriteNumBits(1, 1);
            mDemoBuffer.WriteNumBits(DEMO_SHORT_BUTTON, 1);
            // Pressed flag and 3-bit code: the 4 bits that playback checks for.
            mDemoBuffer.WriteNumBits(isDown ? 1 : 0, 1);
            mDemoBuffer.WriteNumBits(aCode, 3);
        }
        break;
    }
    case WM_MOUSEWHEEL:
        WriteDemoLongHeader(DEMO_WHEEL);
        // Whole notches in a signed 8-bit field.
        mDemoBuffer.WriteNumBits(GET_WHEEL_DELTA_WPARAM(theMsg.mWParam) / WHEEL_DELTA, 8);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        WriteDemoLongHeader(DEMO_KEY_PRESSED);
        // Only the low 8 bits of the key code are kept.
        mDemoBuffer.WriteNumBits(static_cast<int>(theMsg.mWParam), 8);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        WriteDemoLongHeader(DEMO_KEY_RELEASED);
        mDemoBuffer.WriteNumBits(static_cast<int>(theMsg.mWParam), 8);
        break;
    case WM_CHAR:
        WriteDemoLongHeader(DEMO_CHAR_TYPED);
        // The wide flag is always 0 here, so each character is written as 8 bits; playback also
        // accepts 16.
        mDemoBuffer.WriteNumBits(0, 1);
        mDemoBuffer.WriteNumBits(static_cast<int>(theMsg.mWParam), 8);
        break;
    case WM_SIZE:
        // Only the main window's size changes reach the game.
        if (theMsg.mWindow == mHWnd)
        {
            WriteDemoLongHeader(DEMO_MINIMIZED);
            // Playback checks for 8 bits before reading this flag with ReadBoolean.
            mDemoBuffer.WriteBoolean(theMsg.mWParam == SIZE_MINIMIZED);
        }
        break;
    case WM_CLOSE:
        // A close of either the main window or the invisible window is recorded.
        if (theMsg.mWindow == mHWnd || theMsg.mWindow == mInvisHWnd)
            WriteDemoLongHeader(DEMO_WINDOW_CLOSED);
        break;
    case WM_ACTIVATEAPP:
        if (theMsg.mWindow == mHWnd)
        {
            WriteDemoLongHeader(DEMO_APP_ACTIVATED);
            mDemoBuffer.WriteNumBits(theMsg.mWParam != 0 ? 1 : 0, 1);
        }
        break;
    default:
        break;
    }
}

// Runs every command due at the current update. It stops when the next command is for a later
// update, the stream runs out, playback diverges or shutdown starts.
void OvraAppBase::ReplayDemoCommands()
{
    if (!mDemoPlaying)
        return;

    while (mDemoPlaying && !mShuttingDown && mUpdateCount == mLastDemoUpdateCnt)
    {
        // The next command lies ahead, or the stream is out of commands and updates stop.
        if (!ReadNextDemoCommand(false))
            break;
        // Set before the payload is read, so each command is used once even if its payload turns
        // out to be short.
        mDemoNeedsHeader = true;

        if (mDemoIsShortCmd)
        {
            if (mDemoCmdNum == DEMO_SHORT_MOUSE_DELTA)
            {
                // A short payload ends playback; the early return leaves the loop.
                if (!DemoHasBits(2 * DEMO_DELTA_COORD_BITS, "mouse delta"))
                    return;
                // Signed reads give the negative deltas back.
                mDemoMouseX += mDemoBuffer.ReadNumBits(DEMO_DELTA_COORD_BITS, true);
                mDemoMouseY += mDemoBuffer.ReadNumBits(DEMO_DELTA_COORD_BITS, true);
                WakeCursorThread();
                int aX = mDemoMouseX;
                int aY = mDemoMouseY;
                mWidgetManager->RemapMouse(aX, aY);
                mWidgetManager->MouseMove(aX, aY);
            }
            else
            {
                if (!DemoHasBits(4, "mouse button"))
                    return;
                bool isDown = mDemoBuffer.ReadNumBits(1, false) != 0;
                // A signed read restores -1 and -2 for right-button clicks.
                int aCode = mDemoBuffer.ReadNumBits(3, true);
                int aX = mDemoMouseX;
                int aY = mDemoMouseY;
                mWidgetManager->RemapMouse(aX, aY);
                // Routed as the window code routes a live button message: a move to its
                // position first, which drags the captured widget while a button is held.
                // The stream writes no move when the position is unchanged.
                mWidgetManager->MouseMove(aX, aY);
                if (isDown)
                    mWidgetManager->MouseDown(aX, aY, aCode);
                else
                    mWidgetManager->MouseUp(aX, aY, aCode);
            }
            continue;
        }

        switch (mDemoCmdNum)
        {
        case DEMO_MOUSE_MOVE_ABS:
        {
            if (!DemoHasBits(2 * DEMO_COORD_BITS, "mouse position"))
                return;
            mDemoMouseX = mDemoBuffer.ReadNumBits(DEMO_COORD_BITS, false);
            mDemoMouseY = mDemoBuffer.ReadNumBits(DEMO_COORD_BITS, false);
            WakeCursorThread();
            int aX = mDemoMouseX;
            int aY = mDemoMouseY;
            mWidgetManager->RemapMouse(aX, aY);
            mWidgetManager->MouseMove(aX, aY);
            break;
        }
        case DEMO_APP_ACTIVATED:
            if (!DemoHasBits(1, "active flag"))
                return;
            // A single bit gives the activation state recorded for the main window.
            mAppActive = mDemoBuffer.ReadNumBits(1, false) != 0;
            UpdateFocusState();
            if (mAppActive && !mWindowed)
                mWidgetManager->MarkAllDirty();
            if (!mAppActive && mURLOpenPending)
                URLOpenSucceeded(mPendingURL);
            break;
        case DEMO_MINIMIZED:
        {
            if (!DemoHasBits(8, "minimised flag"))
                return;
            bool isMinimized = mDemoBuffer.ReadBoolean();
            if (!mShuttingDown && isMinimized != mWindowMinimized)
            {
                mWindowMinimized = isMinimized;
                if (isMinimized)
                {
                    Mute(true);
                }
                else
                {
                    Unmute(true);
                    mWidgetManager->MarkAllDirty();
                }
                UpdateFocusState();
            }
            break;
        }
        case DEMO_KEY_PRESSED:
            if (!DemoHasBits(8, "key code"))
                return;
            mWidgetManager->KeyDown(mDemoBuffer.ReadNumBits(8, false));
            break;
        case DEMO_KEY_RELEASED:
            if (!DemoHasBits(8, "key code"))
                return;
            mWidgetManager->KeyUp(mDemoBuffer.ReadNumBits(8, false));
            break;
        case DEMO_CHAR_TYPED:
        {
            if (!DemoHasBits(1, "wide flag"))
                return;
            // The wide flag picks 8 or 16 bits; only the low byte is passed on.
            int aBits = mDemoBuffer.ReadNumBits(1, false) != 0 ? 16 : 8;
            if (!DemoHasBits(aBits, "character"))
                return;
            int aChar = mDemoBuffer.ReadNumBits(aBits, false);
            mWidgetManager->KeyChar(static_cast<char>(aChar & 0xFF));
            break;
        }
        case DEMO_WINDOW_CLOSED:
            // A recorded close shuts down as a live close would.
            Shutdown();
            break;
        case DEMO_CURSOR_ENTERED:
            mCursorInWindow = true;
            ApplyCursor();
            break;
        case DEMO_CURSOR_LEFT:
        {
            int aX = mDemoMouseX;
            int aY = mDemoMouseY;
            mWidgetManager->RemapMouse(aX, aY);
            mWidgetManager->MouseExit(aX, aY);
            mCursorInWindow = false;
            ApplyCursor();
            break;
        }
        case DEMO_LOADING_DONE:
            mDemoLoadingDone = true;
            break;
        case DEMO_WHEEL:
            if (!DemoHasBits(8, "wheel notches"))
                return;
            mWidgetManager->MouseWheel(mDemoBuffer.ReadNumBits(8, true));
            break;
        case DEMO_VIDEO_DATA:
            // 16 bits: the windowed flag and the refresh rate, 8 bits each.
            if (!DemoHasBits(16, "video data"))
                return;
            mWindowed = mDemoBuffer.ReadBoolean();
            mRefreshRate = mDemoBuffer.ReadByte();
            break;
        case DEMO_NOOP:
            break;
        default:
            // An operation's outcome met here, or a number no command has.
            DemoDiverged("\"Invalid Demo Command\" == 0");
            return;
        }
    }
}
} // namespace Ovra
