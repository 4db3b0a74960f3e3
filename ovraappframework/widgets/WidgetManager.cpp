/*
 * Sets up the manager's defaults and does its simple bookkeeping: mapping window mouse coordinates
 * into manager space, hit tests under the current flags, and queries of physically held buttons.
 * It also handles keyboard focus, forgetting a widget that leaves, and the pop-up command widget.
 * SetFocus works with the window-level GotFocus and LostFocus, so a widget gets GotFocus only
 * while the window has the input focus.
 */
#include "ovraappframework/widgets/WidgetManager.h"

#include "ovraappframework/widgets/Widget.h"

#include <climits>
#include <cstdint>

namespace Ovra
{
// The starting flag word holds every flag except WIDGETFLAGS_MARK_DIRTY, which is 61. mKeyDown()
// starts every key as up.
WidgetManager::WidgetManager(WidgetHost* theApp)
    : mDefaultTab(nullptr), mCurrentGraphics(nullptr), mApp(theApp), mImage(nullptr),
      mPopupCommandWidget(nullptr), mMinDeferredOverlayPriority(INT_MAX), mWindowHasFocus(true),
      mFocusWidget(nullptr), mLastDownWidget(nullptr), mOverWidget(nullptr), mBaseModalWidget(nullptr),
      mMouseIn(false), mLastMouseX(0), mLastMouseY(0), mDownButtons(0), mActualDownButtons(0), mKeyDown(),
      mWidgetFlags(WIDGETFLAGS_UPDATE | WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP | WIDGETFLAGS_ALLOW_MOUSE |
                   WIDGETFLAGS_ALLOW_FOCUS)
{
    // Below a base-modal widget added without its own modifier, widgets lose mouse and focus but
    // keep updating and drawing.
    mDefaultBelowModalFlagsMod.mRemoveFlags = WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS;
    // The manager is the root, so its own manager is itself.
    mWidgetManager = this;
    mWidth = 0;
    mHeight = 0;
    mUpdateCnt = 0;
}

WidgetManager::~WidgetManager() = default;

void WidgetManager::Resize(const TRectangle<int>& theMouseDestRect, const TRectangle<int>& theMouseSourceRect)
{
    mMouseDestRect = theMouseDestRect;
    mMouseSourceRect = theMouseSourceRect;
    // Example: destination x 20 and width 600 give a manager 640 wide, with the destination
    // centred and a margin of 20 on each side.
    mWidth = theMouseDestRect.mWidth + 2 * theMouseDestRect.mX;
    mHeight = theMouseDestRect.mHeight + 2 * theMouseDestRect.mY;
}

// Example: source x 0 and width 800, destination x 20 and width 600. Window x 400 becomes 400 *
// 600 / 800 + 20 = 320. Window x -1 becomes 0 + 20 = 20, because -600 / 800 truncates to 0.
void WidgetManager::RemapMouse(int& theX, int& theY)
{
    // The product is formed wide first; the division truncates toward zero.
    if (mMouseSourceRect.mWidth != 0)
        theX = static_cast<int>(int64_t{theX - mMouseSourceRect.mX} * mMouseDestRect.mWidth /
                                    mMouseSourceRect.mWidth +
                                mMouseDestRect.mX);
    if (mMouseSourceRect.mHeight != 0)
        theY = static_cast<int>(int64_t{theY - mMouseSourceRect.mY} * mMouseDestRect.mHeight /
                                    mMouseSourceRect.mHeight +
                                mMouseDestRect.mY);
}

int WidgetManager::GetWidgetFlags()
{
    // While the window lacks the input focus, mLostFocusFlagsMod is applied on top of the base
    // word.
    return mWindowHasFocus ? mWidgetFlags : GetModFlags(mWidgetFlags, mLostFocusFlagsMod);
}

Widget* WidgetManager::GetAnyWidgetAt(int x, int y, int* theWidgetX, int* theWidgetY)
{
    bool aFound;
    // Whether anything was found is discarded; a miss gives null.
    return GetWidgetAtHelper(x, y, GetWidgetFlags(), &aFound, theWidgetX, theWidgetY);
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* theWidgetX, int* theWidgetY)
{
    Widget* aWidget = GetAnyWidgetAt(x, y, theWidgetX, theWidgetY);
    if (aWidget != nullptr && aWidget->mDisabled)
        return nullptr;
    return aWidget;
}

bool WidgetManager::IsLeftButtonDown()
{
    // This is physical state, set by MouseDown and MouseUp and cleared by LostFocus, whatever
    // widget holds the capture.
    return (mActualDownButtons & 1) != 0;
}

bool WidgetManager::IsRightButtonDown()
{
    return (mActualDownButtons & 2) != 0;
}

bool WidgetManager::IsMiddleButtonDown()
{
    return (mActualDownButtons & 4) != 0;
}

void WidgetManager::SetFocus(Widget* theWidget)
{
    // Passing the current focus widget again, null included, does nothing, so no LostFocus and
    // GotFocus pair is sent.
    if (theWidget == mFocusWidget)
        return;

    // The old widget is told even while the window is unfocused.
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();

    // A widget attached to another manager, or a detached one, leaves no focus at all instead of
    // keeping the old one.
    if (theWidget != nullptr && theWidget->mWidgetManager == this)
    {
        mFocusWidget = theWidget;
        // With the window unfocused, GotFocus is held back until the manager's own GotFocus.
        if (mWindowHasFocus)
            mFocusWidget->GotFocus();
    }
    else
        mFocusWidget = nullptr;
}

void WidgetManager::GotFocus()
{
    if (mWindowHasFocus)
        return;
    mWindowHasFocus = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->GotFocus();
}

void WidgetManager::LostFocus()
{
    if (!mWindowHasFocus)
        return;

    // Held buttons are forgotten, though mDownButtons and the capture stay. Each key still marked
    // down gets a KeyUp, delivered to the focus widget before it is told it lost focus.
    mActualDownButtons = 0;
    for (int aKey = 0; aKey < WIDGET_KEY_COUNT; aKey++)
        if (mKeyDown[aKey])
            KeyUp(aKey);

    mWindowHasFocus = false;
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
}

void WidgetManager::ForgetWidget(Widget* theWidget)
{
    // Each pointer is cleared before its callback, so a callback that asks the manager sees the
    // widget already gone. Hover, capture and focus are let go in that order.
    if (theWidget == mOverWidget)
    {
        mOverWidget = nullptr;
        MouseLeave(theWidget);
    }

    if (theWidget == mLastDownWidget)
    {
        mLastDownWidget = nullptr;
        // Sent before mDownButtons is zeroed, because the buttons to release are read from it.
        SendMouseUps(theWidget, mDownButtons);
        mDownButtons = 0;
    }

    if (theWidget == mFocusWidget)
    {
        mFocusWidget = nullptr;
        theWidget->LostFocus();
    }

    // The pre-modal records stay until RemoveBaseModal unwinds them.
    if (theWidget == mBaseModalWidget)
        mBaseModalWidget = nullptr;
}

void WidgetManager::SetPopupCommandWidget(Widget* theWidget)
{
    mPopupCommandWidget = theWidget;
    // The widget also becomes a child of the manager.
    AddWidget(theWidget);
}

void WidgetManager::RemovePopupCommandWidget()
{
    if (mPopupCommandWidget == nullptr)
        return;
    Widget* aWidget = mPopupCommandWidget;
    // Cleared before RemoveWidget, so a nested call through it finds null and returns.
    mPopupCommandWidget = nullptr;
    RemoveWidget(aWidget);
}
} // namespace Ovra
