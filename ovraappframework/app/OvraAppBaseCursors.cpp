// The cursor: numbered system cursors, the application's two hand cursors, image cursors
// drawn by the display's software cursor, and the cursor thread that moves the software
// cursor between frames. The thread only moves the cursor on the display's primary surface;
// the main loop presents what it drew. It sleeps until the pointer moves (live or in a played
// demo), and polls only while a move it saw is not yet on the screen.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/display/DDInterface.h"
#include "platform/sdl/SdlCursor.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"

#include <array>

namespace Ovra
{
namespace
{
// These monochrome cursors are 32 by 32 pixels at one bit each, so each row takes 4 bytes in each
// mask.
constexpr int CURSOR_SIZE = 32;
constexpr int CURSOR_ROW_BYTES = CURSOR_SIZE / 8;
// The 22 picture rows fill cursor rows 4 to 25. Hotspot Y counts from cursor row 0, so the hand's
// hotspot Y of 4 falls on the picture's first row.
constexpr int PICTURE_FIRST_ROW = 4;
constexpr int PICTURE_ROWS = 22;
// While frames come faster than this past the display's frame period, the next frame puts
// the cursor where the thread saw the mouse.
constexpr uint32_t CURSOR_MOVE_SLACK = 5;
// Poll interval used while a move the thread saw has not yet reached the screen.
constexpr uint32_t CURSOR_POLL_MILLIS = 10;

// X black, o white, . transparent; the rows above and below are transparent.
using CursorPicture = std::array<const char*, PICTURE_ROWS>;

const CursorPicture HAND_PICTURE = {
    "...........XX...................", "..........XooX..................",
    "..........XooX..................", "..........XooX..................",
    "..........XooX..................", "..........XooXXX................",
    "..........XooXooXXX.............", "..........XooXooXooXX...........",
    "..........XooXooXooXoX..........", "......XXX.XooXooXooXooX.........",
    "......XooXXooooooooXooX.........", "......XoooXoooooooooooX.........",
    "......XXooXoooooooooooX.........", "........XoXoooooooooooX.........",
    "........XoooooooooooooX.........", ".........XooooooooooooX.........",
    ".........XoooooooooooX..........", "..........XooooooooooX..........",
    "..........XooooooooooX..........", "...........XooooooooX...........",
    "...........XooooooooX...........", "...........XXXXXXXXXX...........",
};

const CursorPicture DRAGGING_PICTURE = {
    "...............XX...............", "..............XooXXX............",
    "............XXXooXooX...........", "...........XooXooXooXXX.........",
    "...........XooXooXooXooX........", "...........XooXooXooXooX........",
    "...........XooXooXooXooX........", "...........XooXooXooXooX........",
    ".......XX..XooXooXooXooX........", "......XooX.XooXooXooXooX........",
    "......XoooXXoooooooooooX........", ".......XoooXoooooooooooX........",
    ".......XoooooooooooooooX........", "........XooooooooooooooX........",
    ".........XoooooooooooooX........", ".........XooooooooooooX.........",
    "..........XoooooooooooX.........", "...........XooooooooooX.........",
    "............XooooooooX..........", ".............XoooooooX..........",
    ".............XoooooooX..........", ".............XXXXXXXXX..........",
};

// Both masks start so the screen shows through (AND bits set, XOR bits clear). A '.' leaves that
// alone. Any other character clears the AND bit, which gives black, and 'o' also sets the XOR bit,
// which gives white. Bits run leftmost-high: column 11 of picture row 0 is byte 4*4+1 = 17, bit
// 0x80>>3 = 0x10.
HCURSOR MakeCursor(const CursorPicture& thePicture, int theHotX, int theHotY)
{
    std::array<uint8_t, CURSOR_SIZE * CURSOR_ROW_BYTES> anAnd;
    std::array<uint8_t, CURSOR_SIZE * CURSOR_ROW_BYTES> aXor;
    anAnd.fill(0xFF);
    aXor.fill(0x00);
    for (int aRow = 0; aRow < PICTURE_ROWS; ++aRow)
    {
        for (int aCol = 0; aCol < CURSOR_SIZE; ++aCol)
        {
            const char aPixel = thePicture[static_cast<size_t>(aRow)][aCol];
            const size_t anIndex =
                static_cast<size_t>((PICTURE_FIRST_ROW + aRow) * CURSOR_ROW_BYTES + aCol / 8);
            const uint8_t aBit = static_cast<uint8_t>(0x80 >> (aCol % 8));
            if (aPixel == '.')
                continue;
            anAnd[anIndex] = static_cast<uint8_t>(anAnd[anIndex] & ~aBit);
            if (aPixel == 'o')
                aXor[anIndex] = static_cast<uint8_t>(aXor[anIndex] | aBit);
        }
    }
    return CreateCursor(gHInstance, theHotX, theHotY, CURSOR_SIZE, CURSOR_SIZE, anAnd.data(), aXor.data());
}
} // namespace

// Each cursor is built once, and later calls keep the existing handles.
void OvraAppBase::CreateCursors()
{
    if (mHandCursor == nullptr)
        mHandCursor = MakeCursor(HAND_PICTURE, 11, 4);
    if (mDraggingCursor == nullptr)
        mDraggingCursor = MakeCursor(DRAGGING_PICTURE, 15, 10);
}

// The handles are cleared after destruction so that CreateCursors builds them again.
void OvraAppBase::DestroyCursors()
{
    if (mHandCursor != nullptr)
        DestroyCursor(mHandCursor);
    if (mDraggingCursor != nullptr)
        DestroyCursor(mDraggingCursor);
    mHandCursor = nullptr;
    mDraggingCursor = nullptr;
}

// The number is stored even when out of range. ApplyCursor then gives it the override cursor or
// the arrow.
void OvraAppBase::SetCursor(int theCursorNum)
{
    mCursorNum = theCursorNum;
    ApplyCursor();
}

void OvraAppBase::SetCursorImage(int theCursorNum, Image* theImage)
{
    // Out-of-range numbers are ignored rather than written past the end of mCursorImages.
    if (theCursorNum < 0 || theCursorNum >= NUM_CURSORS)
        return;
    mCursorImages[theCursorNum] = theImage;
    ApplyCursor();
}

void OvraAppBase::EnableCustomCursors(bool enabled)
{
    mCustomCursors = enabled;
    ApplyCursor();
}

// With no display, only the stored state changes. It takes effect on a later call once
// mDDInterface is set.
void OvraAppBase::ApplyCursor()
{
    if (mDDInterface == nullptr)
        return;

    // While the window is hidden or the pointer is outside it, the system arrow shows and the
    // software image is cleared.
    if (mWindowHidden || !mCursorInWindow)
    {
        ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        // mCursorImageChanged is set only when the display call returns true.
        if (mDDInterface->SetCursorImage(nullptr))
            mCursorImageChanged = true;
        return;
    }

    const bool isNumbered = mCursorNum >= 0 && mCursorNum < NUM_CURSORS;
    Image* anImage = isNumbered ? mCursorImages[mCursorNum] : nullptr;
    // The software image is used when the numbered slot holds one and a demo is playing, custom
    // cursors are enabled, or the number is CURSOR_CUSTOM.
    if (anImage != nullptr && (mDemoPlaying || mCustomCursors || mCursorNum == CURSOR_CUSTOM))
    {
        if (mDDInterface->SetCursorImage(anImage))
            mCursorImageChanged = true;
        // Outside playback the system cursor is hidden so that only the drawn image shows.
        if (!mDemoPlaying)
        {
            ::SetCursor(nullptr);
            return;
        }
        // The real mouse stays visible while the image follows the replayed one.
        POINT aTopLeft = {0, 0};
        POINT aBottomRight = {mWidth, mHeight};
        ClientToScreen(mHWnd, &aTopLeft);
        ClientToScreen(mHWnd, &aBottomRight);
        POINT aMouse = {0, 0};
        GetCursorPos(&aMouse);
        // The client corners are converted to screen coordinates and compared half-open, so the
        // right and bottom edges count as outside. Over the window, the real mouse shows the
        // no-entry cursor.
        const bool isOver = aMouse.x >= aTopLeft.x && aMouse.x < aBottomRight.x && aMouse.y >= aTopLeft.y &&
                            aMouse.y < aBottomRight.y;
        ::SetCursor(LoadCursorA(nullptr, isOver ? IDC_NO : IDC_ARROW));
        return;
    }

    HCURSOR aCursor = nullptr;
    // An override cursor takes precedence over every numbered cursor.
    if (mOverrideCursor != nullptr)
    {
        aCursor = mOverrideCursor;
    }
    else
    {
        switch (mCursorNum)
        {
        case CURSOR_HAND:
            aCursor = mHandCursor;
            break;
        case CURSOR_DRAG:
            aCursor = mDraggingCursor;
            break;
        case CURSOR_IBEAM:
            aCursor = LoadCursorA(nullptr, IDC_IBEAM);
            break;
        case CURSOR_NO:
            aCursor = LoadCursorA(nullptr, IDC_NO);
            break;
        case CURSOR_SIZE_ALL:
            aCursor = LoadCursorA(nullptr, IDC_SIZEALL);
            break;
        case CURSOR_SIZE_NESW:
            aCursor = LoadCursorA(nullptr, IDC_SIZENESW);
            break;
        case CURSOR_SIZE_NS:
            aCursor = LoadCursorA(nullptr, IDC_SIZENS);
            break;
        case CURSOR_SIZE_NWSE:
            aCursor = LoadCursorA(nullptr, IDC_SIZENWSE);
            break;
        case CURSOR_SIZE_WE:
            aCursor = LoadCursorA(nullptr, IDC_SIZEWE);
            break;
        case CURSOR_WAIT:
            aCursor = LoadCursorA(nullptr, IDC_WAIT);
            break;
        case CURSOR_HIDDEN:
        // Both cases leave no system cursor, so CURSOR_CUSTOM without an image shows nothing.
        case CURSOR_CUSTOM:
            aCursor = nullptr;
            break;
        // Unknown and out-of-range numbers get the arrow.
        default:
            aCursor = LoadCursorA(nullptr, IDC_ARROW);
            break;
        }
    }
    ::SetCursor(aCursor);
    // Whenever a system cursor is chosen, the software image is cleared so the two are not both
    // shown.
    if (mDDInterface->SetCursorImage(nullptr))
        mCursorImageChanged = true;
}

// Returns while a thread is still running, and joins a thread that has already ended before
// starting a new one. The display pointer is captured here, so the thread keeps using that display
// even if mDDInterface changes later.
void OvraAppBase::StartCursorThread()
{
    if (mCursorThreadRunning)
        return;
    if (mCursorThread.joinable())
        mCursorThread.join();
    mCursorThreadRunning = true;
    mCursorThreadStop = false;
    // This raises the priority of the calling thread; the new thread raises its own on entry.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    mCursorThread =
        platform::StartThread([this, aDisplay = mDDInterface] { CursorThreadEntry(this, aDisplay); });
    // Every pointer move wakes the thread out of its sleep.
    platform::SetPointerMoveListener([this] { WakeCursorThread(); });
}

void OvraAppBase::StopCursorThread()
{
    // A call from the cursor thread itself returns at once, since a thread cannot join itself.
    if (!mCursorThread.joinable() || mCursorThread.get_id() == std::this_thread::get_id())
        return;
    // The listener is removed first so that no wake arrives after the stop request. The explicit
    // wake then ends a forever sleep so that join can return.
    platform::SetPointerMoveListener({});
    mCursorThreadStop = true;
    WakeCursorThread();
    mCursorThread.join();
}

void OvraAppBase::WakeCursorThread()
{
    // This is the flag CursorThreadProc hands to WorkerSleep. It is set before the wake so it is
    // already true when the sleep ends.
    mCursorThreadWake = true;
    platform::WakeWorkers();
}

void OvraAppBase::CursorThreadEntry(OvraAppBase* theApp, DDInterface* theDisplay)
{
    theApp->CursorThreadProc(theDisplay);
}

void OvraAppBase::CursorThreadProc(DDInterface* theDisplay)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    POINT aLastPos = {0, 0};
    while (!mCursorThreadStop)
    {
        // Cleared before the look, so a move from now on ends the next sleep.
        mCursorThreadWake = false;
        bool isMoving = false;
        POINT aPos = {0, 0};
        bool isKnown = true;
        // During playback the position comes from the demo's replayed mouse, read from atomics.
        // Otherwise it comes from the platform, and when no position is known the pass skips the
        // display.
        if (mDemoPlaying)
            aPos = {mDemoMouseX.load(), mDemoMouseY.load()};
        else
            isKnown = platform::GetLastPointerPos(&aPos);

        if (theDisplay != nullptr && isKnown)
        {
            uint32_t aFramePeriod = 0;
            {
                // The lock gives a matching position pair and frame period.
                AutoCrit aLock(theDisplay->mCritSect);
                // Once something has been drawn, the display's own cursor position is the
                // baseline. Before that, the thread compares against its own last position, which
                // starts at 0,0.
                if (mDrawCount != 0)
                    aLastPos = {theDisplay->mCursorX, theDisplay->mCursorY};
                aFramePeriod = theDisplay->mMillisecondsPerFrame;
            }
            if (aPos.x != aLastPos.x || aPos.y != aLastPos.y)
            {
                isMoving = true;
                // A last present in the future wraps to a large age and counts as overdue.
                if (timeGetTime() - mNextDrawTick > aFramePeriod + CURSOR_MOVE_SLACK)
                {
                    theDisplay->SetCursorPos(aPos.x, aPos.y);
                    aLastPos = aPos;
                }
                else
                {
                    theDisplay->mNextCursorX = aPos.x;
                    theDisplay->mNextCursorY = aPos.y;
                }
            }
        }
        // Counts every pass, whether idle or moving.
        ++mCursorThreadPasses;
        // A move left to the next frame, or drawn while a present was under way, is looked at
        // again until the display shows it.
        platform::WorkerSleep(isMoving ? CURSOR_POLL_MILLIS : platform::WORKER_WAIT_FOREVER,
                              &mCursorThreadWake);
    }
    // Cleared on exit so that a later StartCursorThread can join this thread and start another.
    mCursorThreadRunning = false;
}
} // namespace Ovra
