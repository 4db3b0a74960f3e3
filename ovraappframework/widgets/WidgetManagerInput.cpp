/*
 * Routes mouse and keyboard input. Mouse events update the hover widget (mOverWidget) through
 * MousePosition, and the capture (mLastDownWidget with mDownButtons). The pressed widget keeps
 * every press, drag and release until its last captured button goes up, and hover follows it only
 * while the pointer is over it. Keys go to the focus widget, except Ctrl+Tab, which goes as a
 * character to mDefaultTab. Where hover or capture is let go, the member is cleared before the old
 * widget's callback runs.
 */
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/VirtualKeys.h"

namespace Ovra
{
namespace
{
// The signed click count of a synthetic release, by mask bit 1, 2, 4.
const int RELEASE_CLICK_COUNTS[3] = {1, -1, 3};
} // namespace

int WidgetManager::ButtonMask(int theClickCount)
{
    // Any negative count is the right button and 3 is the middle. Every other count, including 0
    // and 4 and up, counts as left.
    if (theClickCount < 0)
        return 2;
    if (theClickCount == 3)
        return 4;
    return 1;
}

void WidgetManager::MouseEnter(Widget* theWidget)
{
    // The flag is set before the callback, so MouseEnter sees the widget as hovered.
    theWidget->mIsOver = true;
    theWidget->MouseEnter();
    // Only widgets that want it have the hand cursor turned on and off.
    if (theWidget->mWantsHandCursor)
        theWidget->ShowHandCursor(true);
}

void WidgetManager::MouseLeave(Widget* theWidget)
{
    theWidget->mIsOver = false;
    theWidget->MouseLeave();
    if (theWidget->mWantsHandCursor)
        theWidget->ShowHandCursor(false);
}

void WidgetManager::MousePosition(int x, int y)
{
    const int aLastX = mLastMouseX;
    const int aLastY = mLastMouseY;
    // Recorded before the hit test, so callbacks see the new position.
    mLastMouseX = x;
    mLastMouseY = y;

    int aWidgetX = 0;
    int aWidgetY = 0;
    // Disabled widgets come back as null, so they never get hover.
    Widget* aWidget = GetWidgetAt(x, y, &aWidgetX, &aWidgetY);

    if (aWidget == mOverWidget)
    {
        // Same widget at the same spot sends nothing; same widget moved sends only MouseMove.
        if (x == aLastX && y == aLastY)
            return;
        if (aWidget != nullptr)
            aWidget->MouseMove(aWidgetX, aWidgetY);
        return;
    }

    Widget* anOldWidget = mOverWidget;
    mOverWidget = nullptr;
    if (anOldWidget != nullptr)
        MouseLeave(anOldWidget);

    mOverWidget = aWidget;
    // The new widget gets MouseEnter and then a MouseMove straight away.
    if (aWidget != nullptr)
    {
        MouseEnter(aWidget);
        aWidget->MouseMove(aWidgetX, aWidgetY);
    }
}

void WidgetManager::RecheckMouseOver()
{
    // With no capture, hover is redone at the last position, but only while the mouse is in the
    // window.
    if (mLastDownWidget == nullptr)
    {
        if (mMouseIn)
            MousePosition(mLastMouseX, mLastMouseY);
        return;
    }

    // During a capture, hover can only be taken away here, when the point no longer hits the
    // captured widget. MouseDrag gives it back.
    if (mOverWidget != nullptr && GetWidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mLastDownWidget)
    {
        Widget* anOldWidget = mOverWidget;
        mOverWidget = nullptr;
        MouseLeave(anOldWidget);
    }
}

bool WidgetManager::MouseMove(int x, int y)
{
    // With any button held for the capture, motion is a drag, even when the press hit nothing.
    if (mDownButtons == 0)
    {
        mMouseIn = true;
        MousePosition(x, y);
    }
    else
        MouseDrag(x, y);
    return true;
}

bool WidgetManager::MouseDown(int x, int y, int theClickCount)
{
    const int aMask = ButtonMask(theClickCount);
    // The physical bit is set first, so widgets see the button held in the callbacks below.
    mActualDownButtons |= aMask;
    MousePosition(x, y);

    // A press outside the pop-up dismisses it before the hit test, so the removed pop-up is not
    // found.
    if (mPopupCommandWidget != nullptr && !mPopupCommandWidget->Contains(x, y))
        RemovePopupCommandWidget();

    int aWidgetX = 0;
    int aWidgetY = 0;
    Widget* aWidget = GetWidgetAt(x, y, &aWidgetX, &aWidgetY);
    if (mLastDownWidget != nullptr)
    {
        // A press during a capture goes to the captured widget, in its own coordinates.
        aWidget = mLastDownWidget;
        TPoint<int> anAbsPos = aWidget->GetAbsPos();
        aWidgetX = x - anAbsPos.mX;
        aWidgetY = y - anAbsPos.mY;
    }

    // A press on nothing still records its button with no captured widget. Later motion then goes
    // to MouseDrag, and the release clears the bit in MouseUp's else branch.
    mDownButtons |= aMask;
    mLastDownWidget = aWidget;
    if (aWidget == nullptr)
        return true;

    // A widget that does not want focus leaves the focus where it was.
    if (aWidget->WantsFocus())
        SetFocus(aWidget);

    aWidget->mIsDown = true;
    aWidget->MouseDown(aWidgetX, aWidgetY, theClickCount);
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int theClickCount)
{
    const int aMask = ButtonMask(theClickCount);
    mActualDownButtons &= ~aMask;

    // Only a button the capture holds is delivered. Example: left then right held gives
    // mDownButtons 3; releasing left leaves 2, and the capture stays until right goes up.
    if (mLastDownWidget != nullptr && (mDownButtons & aMask) != 0)
    {
        Widget* aWidget = mLastDownWidget;
        mDownButtons &= ~aMask;
        if (mDownButtons == 0)
            mLastDownWidget = nullptr;
        aWidget->mIsDown = false;
        // Only the widget's own position is taken off, not its ancestors'.
        aWidget->MouseUp(x - aWidget->mX, y - aWidget->mY, theClickCount);
    }
    else
        mDownButtons &= ~aMask;

    // Hover is then recomputed where the pointer is now, which may send MouseEnter or MouseMove.
    MousePosition(x, y);
    return true;
}

bool WidgetManager::MouseDrag(int x, int y)
{
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;

    // Hover of any widget other than the captured one ends as soon as a drag event arrives.
    if (mOverWidget != nullptr && mOverWidget != mLastDownWidget)
    {
        Widget* anOldWidget = mOverWidget;
        mOverWidget = nullptr;
        MouseLeave(anOldWidget);
    }

    if (mLastDownWidget == nullptr)
        return true;

    // Drag coordinates are relative to the captured widget's absolute position.
    TPoint<int> anAbsPos = mLastDownWidget->GetAbsPos();
    mLastDownWidget->MouseDrag(x - anAbsPos.mX, y - anAbsPos.mY);

    // The drag callback may have ended the capture.
    if (mLastDownWidget == nullptr)
        return true;
    // Hover comes back to the captured widget only while the pointer is over it.
    if (GetWidgetAt(x, y, nullptr, nullptr) == mLastDownWidget)
    {
        if (mOverWidget == nullptr)
        {
            mOverWidget = mLastDownWidget;
            MouseEnter(mLastDownWidget);
        }
    }
    else if (mOverWidget != nullptr)
    {
        Widget* anOldWidget = mOverWidget;
        mOverWidget = nullptr;
        MouseLeave(anOldWidget);
    }
    return true;
}

bool WidgetManager::MouseExit(int, int)
{
    // The position is ignored; only hover is ended.
    mMouseIn = false;
    if (mOverWidget != nullptr)
    {
        Widget* anOldWidget = mOverWidget;
        mOverWidget = nullptr;
        MouseLeave(anOldWidget);
    }
    return true;
}

void WidgetManager::MouseWheel(int theDelta)
{
    // Wheel input goes to the focus widget, not to the one under the pointer.
    if (mFocusWidget != nullptr)
        mFocusWidget->MouseWheel(theDelta);
}

void WidgetManager::ReleaseMouseCapture()
{
    // Nothing happens unless a capture is holding buttons.
    if (mLastDownWidget == nullptr || mDownButtons == 0)
        return;
    Widget* aWidget = mLastDownWidget;
    const int aDownButtons = mDownButtons;
    mDownButtons = 0;
    // Cleared before the releases, so the widget's MouseUp sees no capture.
    mLastDownWidget = nullptr;
    SendMouseUps(aWidget, aDownButtons);
}

void WidgetManager::SendMouseUps(Widget* theWidget, int theDownCode)
{
    for (int i = 0; i < 3; i++)
    {
        // Releases go left, right, middle in that order. Example: code 5 gives a release with
        // count 1, then one with count 3.
        if ((theDownCode & (1 << i)) == 0)
            continue;
        theWidget->mIsDown = false;
        theWidget->MouseUp(mLastMouseX - theWidget->mX, mLastMouseY - theWidget->mY, RELEASE_CLICK_COUNTS[i]);
    }
}

bool WidgetManager::KeyChar(char theChar)
{
    // Ctrl+Tab goes only to mDefaultTab and is consumed even when there is none.
    if (theChar == VK_TAB && mKeyDown[VK_CONTROL])
    {
        if (mDefaultTab != nullptr)
            mDefaultTab->KeyChar(theChar);
        return true;
    }
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyChar(theChar);
    return true;
}

bool WidgetManager::KeyDown(int theKey)
{
    // Codes outside 0 to 254 are not recorded but are still forwarded.
    if (theKey >= 0 && theKey < WIDGET_KEY_COUNT)
        mKeyDown[theKey] = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyDown(theKey);
    return true;
}

bool WidgetManager::KeyUp(int theKey)
{
    if (theKey >= 0 && theKey < WIDGET_KEY_COUNT)
        mKeyDown[theKey] = false;
    // The Tab of Ctrl+Tab went to mDefaultTab as a character.
    if (theKey == VK_TAB && mKeyDown[VK_CONTROL])
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyUp(theKey);
    return true;
}
} // namespace Ovra
