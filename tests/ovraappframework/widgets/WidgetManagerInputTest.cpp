/*
 * Tests how the manager routes input: presses, releases, capture and hover, focus on a press, keys
 * and Ctrl+Tab, window focus, the popup command widget, the wheel, leaving the window, re-hovering
 * after tree changes, and RemapMouse. The fixture adds a LoggingListener that writes to the same
 * `mLog` as the widgets, so button events and widget callbacks appear in one sequence. Each test
 * drives the manager with raw screen coordinates and checks the logged callbacks, which carry
 * widget-local coordinates, or the manager's hover, capture, focus and button fields.
 */
#include "WidgetTestSupport.h"

#include "platform/win32/VirtualKeys.h"

using namespace Ovra;
using namespace ovratest;

namespace
{
class WidgetManagerInputTest : public WidgetTest
{
protected:
    // The listener shares mLog with the widgets, so the tests can check the order of listener
    // events against widget callbacks.
    LoggingListener mListener{&mLog};
};
} // namespace

TEST_F(WidgetManagerInputTest, OneLeftClickOnAButton)
{
    // The button sits at (10, 10) and reports id 7 to the listener.
    LoggedButton* b = MakeLogged<LoggedButton>("b", &mManager, 10, 10, 50, 20, 7, &mListener);
    b->mWantsHandCursor = true;
    mLog.clear();

    // A press with no earlier move first hovers the button (enter, cursor, move at local (5, 4))
    // and only then delivers the press with capture.
    mManager.MouseDown(15, 14, 1);
    EXPECT_EQ(mLog, (Log{"b.MouseEnter", "listener.ButtonMouseEnter(7)", "host.SetCursor(1)",
                         "b.MouseMove(5,4)", "listener.ButtonMouseMove(7,5,4)",
                         "b.MouseDown(5,4,0,1) down captured", "listener.ButtonPress(7,1)"}));
    EXPECT_EQ(mManager.mFocusWidget, nullptr);

    mLog.clear();
    // The release at (17, 15), local (7, 5), ends in a click and one more move at the release
    // point, and leaves no capture or held buttons behind.
    mManager.MouseUp(17, 15, 1);
    EXPECT_EQ(mLog, (Log{"b.MouseUp(7,5)", "b.MouseUp(7,5,0,1)", "listener.ButtonClicked(7)",
                         "b.MouseMove(7,5)", "listener.ButtonMouseMove(7,7,5)"}));
    EXPECT_EQ(mManager.mLastDownWidget, nullptr);
    EXPECT_EQ(mManager.mDownButtons, 0);
    EXPECT_EQ(mManager.mActualDownButtons, 0);
}

TEST_F(WidgetManagerInputTest, APressGivesFocusToAWidgetThatWantsIt)
{
    Probe* other = MakeProbe("other", &mManager, 100, 100, 20, 20);
    Probe* w = MakeProbe("w", &mManager, 0, 0, 20, 20);
    w->mWantsFocus = true;
    mManager.SetFocus(other);
    mLog.clear();
    mManager.MouseDown(5, 5, 1);
    // Focus moves after hover but before the press reaches the widget.
    EXPECT_EQ(mLog, (Log{"w.MouseEnter", "w.MouseMove(5,5)", "other.LostFocus", "w.GotFocus",
                         "w.MouseDown(5,5,0,1) down captured"}));
    EXPECT_TRUE(w->mHasFocus);
    EXPECT_FALSE(other->mHasFocus);
}

TEST_F(WidgetManagerInputTest, CaptureLastsUntilEveryButtonPressedOnItIsReleased)
{
    Probe* w = MakeProbe("w", &mManager, 10, 10, 20, 20);
    MakeProbe("v", &mManager, 100, 100, 20, 20);
    mManager.MouseDown(15, 15, 1);
    mManager.MouseMove(105, 105);
    mLog.clear();

    // The press still moves hover to what is under the pointer, but goes to the capture.
    mManager.MouseDown(105, 105, -1);
    EXPECT_EQ(mLog, (Log{"v.MouseEnter", "v.MouseMove(5,5)", "w.MouseDown(95,95,1,1) down captured"}));
    mLog.clear();
    mManager.MouseUp(105, 105, 1);
    EXPECT_EQ(mLog, (Log{"w.MouseUp(95,95) captured", "w.MouseUp(95,95,0,1) captured"}));
    EXPECT_EQ(mManager.mLastDownWidget, w);
    // With only the right button still held, mDownButtons is 2, so the capture lasts.
    EXPECT_EQ(mManager.mDownButtons, 2);
    EXPECT_TRUE(mManager.IsRightButtonDown());
    EXPECT_FALSE(mManager.IsLeftButtonDown());

    mLog.clear();
    mManager.MouseUp(105, 105, -1);
    // Releasing the last held button ends the capture.
    EXPECT_EQ(mLog, (Log{"w.MouseUp(95,95)", "w.MouseUp(95,95,1,1)"}));
    EXPECT_EQ(mManager.mLastDownWidget, nullptr);
}

TEST_F(WidgetManagerInputTest, DuringADragOnlyTheCapturedWidgetIsHovered)
{
    Probe* w = MakeProbe("w", &mManager, 10, 10, 20, 20);
    MakeProbe("v", &mManager, 100, 100, 20, 20);
    mManager.MouseMove(15, 15);
    mManager.MouseDown(15, 15, 1);
    mLog.clear();

    // While captured, w gets MouseDrag in its own coordinates, and leaving its rectangle ends
    // hover without "v" being entered.
    mManager.MouseMove(105, 106);
    EXPECT_EQ(mLog, (Log{"w.MouseDrag(95,96)", "w.MouseLeave"}));
    EXPECT_EQ(mManager.mOverWidget, nullptr);
    EXPECT_FALSE(w->mIsOver);
    mLog.clear();
    mManager.MouseMove(110, 110);
    EXPECT_EQ(mLog, (Log{"w.MouseDrag(100,100)"}));
    mLog.clear();
    mManager.MouseMove(12, 13);
    // Coming back over w during the drag hovers it again.
    EXPECT_EQ(mLog, (Log{"w.MouseDrag(2,3)", "w.MouseEnter"}));
    EXPECT_EQ(mManager.mOverWidget, w);
    EXPECT_EQ(mManager.mLastMouseX, 12);
    EXPECT_EQ(mManager.mLastMouseY, 13);
}

TEST_F(WidgetManagerInputTest, AReleaseWithoutCaptureStillUpdatesHover)
{
    MakeProbe("w", &mManager, 10, 10, 20, 20);
    mLog.clear();
    // A release with no press before it still hovers what lies under the pointer, but no MouseUp
    // is logged.
    mManager.MouseUp(12, 12, 1);
    EXPECT_EQ(mLog, (Log{"w.MouseEnter", "w.MouseMove(2,2)"}));
    EXPECT_EQ(mManager.mDownButtons, 0);
}

TEST_F(WidgetManagerInputTest, APressOnADisabledTopWidgetReachesNothingBelow)
{
    MakeProbe("below", &mManager, 0, 0, 100, 100);
    Probe* top = MakeProbe("top", &mManager, 10, 10, 20, 20);
    top->SetDisabled(true);
    mLog.clear();

    // The disabled widget on top takes the press without passing it down, so nothing is logged and
    // nothing captured.
    mManager.MouseDown(15, 15, 1);
    EXPECT_EQ(mLog, Log{});
    EXPECT_EQ(mManager.mLastDownWidget, nullptr);
    // GetAnyWidgetAt still finds the disabled widget.
    EXPECT_EQ(mManager.GetAnyWidgetAt(15, 15, nullptr, nullptr), top);
    mManager.MouseUp(15, 15, 1);
    EXPECT_EQ(mManager.mDownButtons, 0);
}

// Kept as the toolkit always had it: the release point only loses the widget's own
// position, not its ancestors'.
TEST_F(WidgetManagerInputTest, ReleaseCoordinatesSubtractOnlyTheWidgetsOwnPosition)
{
    Probe* parent = MakeProbe("parent", &mManager, 20, 20, 50, 50);
    MakeProbe("child", parent, 5, 5, 10, 10);
    mLog.clear();
    mManager.MouseDown(27, 28, 1);
    mManager.MouseUp(27, 28, 1);
    // The child sits at screen (25, 25); the press is logged at local (2, 3), but the release at
    // (27 - 5, 28 - 5) = (22, 23).
    EXPECT_EQ(mLog, (Log{"child.MouseEnter", "child.MouseMove(2,3)", "child.MouseDown(2,3,0,1) down captured",
                         "child.MouseUp(22,23)", "child.MouseUp(22,23,0,1)"}));
}

// Kept as the toolkit always had it: enabling compares the manager's last position with
// the widget's rectangle in its parent's coordinates.
TEST_F(WidgetManagerInputTest, EnablingReHoversWithTheUnconvertedLastPosition)
{
    Probe* top = MakeProbe("top", &mManager, 10, 10, 20, 20);
    top->SetDisabled(true);
    mManager.MouseMove(15, 15);
    mLog.clear();
    top->SetDisabled(false);
    // Enabling the widget under the still pointer at (15, 15) hovers it at local (5, 5).
    EXPECT_EQ(mLog, (Log{"top.MouseEnter", "top.MouseMove(5,5)"}));

    Probe* parent = MakeProbe("parent", &mManager, 100, 100, 50, 50);
    parent->mMouseVisible = false;
    Probe* child = MakeProbe("child", parent, 5, 5, 20, 20);
    child->SetDisabled(true);
    mManager.MouseMove(110, 110);
    mLog.clear();
    // The pointer at (110, 110) is compared with the child's rectangle in parent coordinates,
    // 5..25, and misses it, so nothing is hovered.
    child->SetDisabled(false);
    EXPECT_EQ(mLog, (Log{}));
    EXPECT_EQ(mManager.mOverWidget, nullptr);
}

TEST_F(WidgetManagerInputTest, CtrlTabGoesToTheDefaultTabWidget)
{
    Probe* f = MakeProbe("f", &mManager, 0, 0, 10, 10);
    Probe* d = MakeProbe("d", &mManager, 20, 0, 10, 10);
    mManager.SetFocus(f);
    mManager.mDefaultTab = d;
    mLog.clear();

    mManager.KeyDown(VK_CONTROL);
    mManager.KeyDown(VK_TAB);
    mManager.KeyChar('\t');
    mManager.KeyUp(VK_TAB);
    mManager.KeyUp(VK_CONTROL);
    mManager.KeyChar('\t');
    // While Control is held, the tab character goes to mDefaultTab; key downs and characters
    // without Control go to the focus widget.
    EXPECT_EQ(mLog, (Log{"f.KeyDown(17)", "f.KeyDown(9)", "d.KeyChar(9)", "f.KeyUp(17)", "f.KeyChar(9)"}));

    // Without a default tab widget the character goes nowhere.
    mManager.mDefaultTab = nullptr;
    mLog.clear();
    mManager.KeyDown(VK_CONTROL);
    mManager.KeyChar('\t');
    // With Control held and no default tab widget, the character is dropped.
    EXPECT_EQ(mLog, (Log{"f.KeyDown(17)"}));
}

TEST_F(WidgetManagerInputTest, LosingWindowFocusReleasesHeldKeysInCodeOrder)
{
    Probe* f = MakeProbe("f", &mManager, 0, 0, 10, 10);
    mManager.SetFocus(f);
    mManager.KeyDown('A');
    mManager.KeyDown(VK_SHIFT);
    // Code 300 still reaches the focus widget but is not tracked, so it is not released later.
    mManager.KeyDown(300); // not tracked, still passed on
    mManager.MouseDown(50, 50, 1);
    mLog.clear();

    mManager.LostFocus();
    // Held keys are released in ascending code order, Shift (16) before 'A' (65), before the focus
    // widget is told of the loss; held mouse buttons are cleared too.
    EXPECT_EQ(mLog, (Log{"f.KeyUp(16)", "f.KeyUp(65)", "f.LostFocus"}));
    EXPECT_FALSE(mManager.mKeyDown[VK_SHIFT]);
    EXPECT_FALSE(mManager.mKeyDown['A']);
    EXPECT_EQ(mManager.mActualDownButtons, 0);
    EXPECT_FALSE(mManager.mWindowHasFocus);

    mLog.clear();
    // A second LostFocus and a second GotFocus change nothing; only the first GotFocus reaches
    // "f".
    mManager.LostFocus();
    mManager.GotFocus();
    mManager.GotFocus();
    EXPECT_EQ(mLog, (Log{"f.GotFocus"}));
}

TEST_F(WidgetManagerInputTest, RemovingTheHoveredCapturedFocusedWidgetReleasesEverything)
{
    Probe* w = MakeProbe("w", &mManager, 10, 10, 50, 50);
    w->mWantsFocus = true;
    mManager.MouseMove(20, 20);
    mManager.MouseDown(20, 20, 1);
    mManager.MouseDown(20, 20, -1);
    mManager.MouseDown(20, 20, 3);
    mManager.MouseMove(25, 30);
    mLog.clear();

    mManager.RemoveWidget(w);
    // Removal ends hover, releases each held button in order 0, 1, 2 at the last point in w's
    // coordinates, (25 - 10, 30 - 10) = (15, 20), and then removes focus.
    EXPECT_EQ(mLog, (Log{"w.MouseLeave", "w.MouseUp(15,20)", "w.MouseUp(15,20,0,1)", "w.MouseUp(15,20)",
                         "w.MouseUp(15,20,1,1)", "w.MouseUp(15,20)", "w.MouseUp(15,20,2,1)", "w.LostFocus"}));
    EXPECT_EQ(mManager.mOverWidget, nullptr);
    EXPECT_EQ(mManager.mLastDownWidget, nullptr);
    EXPECT_EQ(mManager.mFocusWidget, nullptr);
    EXPECT_EQ(mManager.mDownButtons, 0);
    EXPECT_FALSE(w->mIsDown);
}

TEST_F(WidgetManagerInputTest, ReleaseMouseCaptureSendsTheHeldReleases)
{
    Probe* w = MakeProbe("w", &mManager, 10, 10, 50, 50);
    mManager.MouseDown(20, 20, 3);
    mLog.clear();
    mManager.ReleaseMouseCapture();
    // The held press with count 3, logged as button 2, is released at local (20 - 10, 20 - 10) =
    // (10, 10).
    EXPECT_EQ(mLog, (Log{"w.MouseUp(10,10)", "w.MouseUp(10,10,2,1)"}));
    EXPECT_EQ(mManager.mLastDownWidget, nullptr);
    EXPECT_FALSE(w->mIsDown);
    mLog.clear();
    // With no capture left, a second call sends nothing.
    mManager.ReleaseMouseCapture();
    EXPECT_EQ(mLog, Log{});
}

TEST_F(WidgetManagerInputTest, APressOutsideThePopupRemovesItBeforeDelivery)
{
    Probe* w = MakeProbe("w", &mManager, 0, 0, 50, 50);
    Probe* popup = MakeProbe("popup", nullptr, 100, 100, 50, 50);
    // The manager takes the parentless popup into its tree, as the HasWidget check after the first
    // click shows.
    mManager.SetPopupCommandWidget(popup);
    bool aPopupGone = false;
    // The callback records whether the popup was already gone when the press reached w.
    w->mOnMouseDown = [&]
    { aPopupGone = !mManager.HasWidget(popup) && mManager.mPopupCommandWidget == nullptr; };

    // A press inside the popup leaves it in place.
    mManager.MouseDown(120, 120, 1);
    mManager.MouseUp(120, 120, 1);
    EXPECT_TRUE(mManager.HasWidget(popup));

    // A press outside the popup removes it and clears mPopupCommandWidget before the press is
    // delivered to w.
    mManager.MouseDown(10, 10, 1);
    EXPECT_TRUE(aPopupGone);
    EXPECT_EQ(popup->mParent, nullptr);
}

TEST_F(WidgetManagerInputTest, SetFocusToAWidgetOutsideTheTreeClearsFocus)
{
    Probe* f = MakeProbe("f", &mManager, 0, 0, 10, 10);
    Probe* stranger = MakeProbe("stranger", nullptr, 0, 0, 10, 10);
    mManager.SetFocus(f);
    mLog.clear();
    // Focusing a widget outside the tree still takes focus from "f" and leaves no focus widget.
    mManager.SetFocus(stranger);
    EXPECT_EQ(mLog, (Log{"f.LostFocus"}));
    EXPECT_EQ(mManager.mFocusWidget, nullptr);
}

TEST_F(WidgetManagerInputTest, TheWheelGoesToTheFocusWidget)
{
    Probe* f = MakeProbe("f", &mManager, 0, 0, 10, 10);
    MakeProbe("under", &mManager, 50, 50, 10, 10);
    mManager.MouseMove(55, 55);
    mManager.MouseWheel(-2);
    mManager.SetFocus(f);
    mLog.clear();
    // The wheel goes to the focus widget even though the pointer is over "under".
    mManager.MouseWheel(3);
    EXPECT_EQ(mLog, (Log{"f.MouseWheel(3)"}));
}

TEST_F(WidgetManagerInputTest, LeavingTheWindowEndsHover)
{
    Probe* w = MakeProbe("w", &mManager, 0, 0, 10, 10);
    mManager.MouseMove(5, 5);
    mLog.clear();
    // Leaving the window ends hover on w and marks the pointer as outside.
    mManager.MouseExit(5, 5);
    EXPECT_EQ(mLog, (Log{"w.MouseLeave"}));
    EXPECT_FALSE(mManager.mMouseIn);
    EXPECT_FALSE(w->mIsOver);

    // Without the pointer in the window, a tree change does not hover anything.
    mLog.clear();
    MakeProbe("v", &mManager, 0, 0, 10, 10);
    EXPECT_EQ(mLog, Log{});
}

TEST_F(WidgetManagerInputTest, TreeChangesReHoverUnderTheStillPointer)
{
    MakeProbe("w", &mManager, 0, 0, 50, 50);
    mManager.MouseMove(10, 10);
    mLog.clear();
    // Adding a widget under the still pointer moves hover to it at once, with a move at local (10,
    // 10).
    Probe* cover = MakeProbe("cover", &mManager, 0, 0, 20, 20);
    EXPECT_EQ(mLog, (Log{"w.MouseLeave", "cover.MouseEnter", "cover.MouseMove(10,10)"}));
    mLog.clear();
    // Hiding it hands hover back to the widget below.
    cover->SetVisible(false);
    EXPECT_EQ(mLog, (Log{"cover.MouseLeave", "w.MouseEnter", "w.MouseMove(10,10)"}));

    // While a capture is held, only leaving the captured widget is noticed.
    cover->SetVisible(true);
    mManager.MouseDown(10, 10, 1);
    mLog.clear();
    // While "cover" holds the capture, moving it away from the pointer ends hover but keeps the
    // capture.
    cover->Move(100, 100);
    EXPECT_EQ(mLog, (Log{"cover.Resize(100,100,20,20)", "cover.MouseLeave"}));
    EXPECT_EQ(mManager.mOverWidget, nullptr);
    EXPECT_EQ(mManager.mLastDownWidget, cover);
}

TEST_F(WidgetManagerInputTest, RemapMouseTruncatesTowardZero)
{
    struct Case
    {
        Rect mDest;
        Rect mSource;
        int mX, mY;
        int mExpectedX, mExpectedY;
    };
    // Each row maps a point from the source rectangle into the destination with truncation toward
    // zero: 1000 * 800 / 1024 = 781.25 gives 781, -5 * 800 / 1024 = -3.9 gives -3, and (21 - 20) *
    // 800 / 400 + 10 = 12; a source width or height of zero leaves that coordinate as given in
    // these rows, whose origins are zero.
    const Case aCases[] = {
        {Rect(0, 0, 800, 600), Rect(0, 0, 1024, 768), 1000, 700, 781, 546},
        {Rect(0, 0, 800, 600), Rect(0, 0, 1024, 768), -5, -5, -3, -3},
        {Rect(10, 5, 800, 600), Rect(20, 10, 400, 300), 21, 9, 12, 3},
        {Rect(0, 0, 800, 600), Rect(0, 0, 0, 0), 123, -45, 123, -45},
        {Rect(0, 0, 800, 600), Rect(0, 0, 400, 0), 100, 77, 200, 77},
    };
    for (const Case& aCase : aCases)
    {
        mManager.Resize(aCase.mDest, aCase.mSource);
        int x = aCase.mX;
        int y = aCase.mY;
        mManager.RemapMouse(x, y);
        EXPECT_EQ(x, aCase.mExpectedX) << aCase.mX;
        EXPECT_EQ(y, aCase.mExpectedY) << aCase.mY;
    }
    // Here the manager's size is 820 by 610, which is 800 plus twice the x offset of 10, and 600
    // plus twice the y offset of 5.
    mManager.Resize(Rect(10, 5, 800, 600), Rect(0, 0, 800, 600));
    EXPECT_EQ(mManager.mWidth, 820);
    EXPECT_EQ(mManager.mHeight, 610);
}
