/*
 * Tests the manager's base-modal stack, its update frames and its drawing paths: DrawScreen,
 * deferred overlays, DrawWidgetsTo, the quality settings on the Graphics, and the locking of the
 * screen image. A base-modal record saves the focus and the below-modal flag modifier; the tests
 * push and pop records in several orders and check the field values that follow. The drawing tests
 * log each Draw with its translated position, then check which widgets drew, in what order and how
 * their dirty flags end up. CountingScreen overrides the surface lock calls of DDImage so the
 * number and order of locks per frame can be checked.
 */
#include "WidgetTestSupport.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"

#include "tests/ovraappframework/graphics/ImageTestUtil.h"

#include <climits>

using namespace Ovra;
using namespace ovratest;

namespace
{
class WidgetManagerDrawTest : public WidgetTest
{
protected:
    // Only the entries of one kind, in order.
    Log Entries(const std::string& theCallback) const
    {
        Log anEntries;
        for (const std::string& anEntry : mLog)
            if (anEntry.find("." + theCallback) != std::string::npos)
                anEntries.push_back(anEntry);
        return anEntries;
    }

    // Only mRemoveFlags is set; every other field keeps its default.
    static FlagsMod Removing(int theFlags)
    {
        FlagsMod aMod;
        aMod.mRemoveFlags = theFlags;
        return aMod;
    }
};
} // namespace

TEST_F(WidgetManagerDrawTest, NestedBaseModalWidgetsUnwindNewestFirst)
{
    Probe* a = MakeProbe("a", &mManager, 0, 0, 100, 100);
    Probe* b = MakeProbe("b", &mManager, 0, 0, 50, 50);
    const FlagsMod aModA = Removing(WIDGETFLAGS_ALLOW_MOUSE);
    // Each AddBaseModal pushes a record; b, pushed last, becomes the base-modal widget.
    mManager.AddBaseModal(a, aModA);
    mManager.AddBaseModal(b);
    EXPECT_EQ(mManager.mBaseModalWidget, b);

    // Removing a record that is not the newest leaves b in charge and keeps both records.
    mManager.RemoveBaseModal(a);
    EXPECT_EQ(mManager.mBaseModalWidget, b);
    EXPECT_EQ(mManager.mPreModalInfoList.size(), 2u);

    // Removing b unwinds to a and brings back the modifier a was pushed with; removing a then
    // empties the stack and leaves no removed flags.
    mManager.RemoveBaseModal(b);
    EXPECT_EQ(mManager.mBaseModalWidget, a);
    EXPECT_EQ(mManager.mBelowModalFlagsMod.mRemoveFlags, WIDGETFLAGS_ALLOW_MOUSE);
    mManager.RemoveBaseModal(a);
    EXPECT_EQ(mManager.mBaseModalWidget, nullptr);
    EXPECT_EQ(mManager.mBelowModalFlagsMod.mRemoveFlags, 0);
    EXPECT_TRUE(mManager.mPreModalInfoList.empty());

    // One removal more than there are records trips the size assertion, which mAsserts records; it
    // is cleared once checked.
    mManager.RemoveBaseModal(a);
    EXPECT_TRUE(mAsserts.Saw("mPreModalInfoList.size() > 0"));
    mAsserts.Clear();
}

TEST_F(WidgetManagerDrawTest, RemovingTheNewestUnwindsRecordsOfWidgetsThatLeftTheTree)
{
    Probe* a = MakeProbe("a", &mManager, 0, 0, 100, 100);
    Probe* b = MakeProbe("b", &mManager, 0, 0, 50, 50);
    mManager.AddBaseModal(a);
    mManager.AddBaseModal(b);
    // a leaves the tree while its record is still on the stack.
    mManager.RemoveWidget(a);
    EXPECT_EQ(mManager.mPreModalInfoList.size(), 2u);

    // Removing b also drops a's record, whose widget is no longer in the tree, so the stack ends
    // empty with no modifier left.
    mManager.RemoveBaseModal(b);
    EXPECT_TRUE(mManager.mPreModalInfoList.empty());
    EXPECT_EQ(mManager.mBaseModalWidget, nullptr);
    EXPECT_EQ(mManager.mBelowModalFlagsMod.mRemoveFlags, 0);
}

TEST_F(WidgetManagerDrawTest, FocusTakenByABaseModalWidgetComesBackUnlessTakenMeanwhile)
{
    for (bool isTaken : {false, true})
    {
        SCOPED_TRACE(isTaken);
        mManager.RemoveAllWidgets();
        // "field" sits at screen 10..60 by 10..30, and "button" at screen 60..90 by 60..80 inside
        // the dialog.
        Probe* screen = MakeProbe("screen", &mManager, 0, 0, 200, 200);
        Probe* field = MakeProbe("field", screen, 10, 10, 50, 20);
        Probe* dialog = MakeProbe("dialog", &mManager, 50, 50, 100, 100);
        Probe* button = MakeProbe("button", dialog, 10, 10, 30, 20);
        mManager.SetFocus(field);
        mLog.clear();

        // The one-argument AddBaseModal takes focus from the widget below the dialog and hides
        // everything below it from the mouse.
        mManager.AddBaseModal(dialog);
        EXPECT_EQ(mLog, (Log{"field.LostFocus"}));
        // Below the dialog the mouse reaches nothing; the dialog's own widgets it does.
        EXPECT_EQ(mManager.GetWidgetAt(15, 15, nullptr, nullptr), nullptr);
        EXPECT_EQ(mManager.GetWidgetAt(65, 65, nullptr, nullptr), button);
        if (isTaken)
            mManager.SetFocus(button);

        mLog.clear();
        // Focus goes back to "field" only if nothing took it while the dialog was up; otherwise
        // "button" keeps it and nothing is logged.
        mManager.RemoveBaseModal(dialog);
        if (isTaken)
        {
            EXPECT_EQ(mLog, Log{});
            EXPECT_EQ(mManager.mFocusWidget, button);
        }
        else
        {
            EXPECT_EQ(mLog, (Log{"field.GotFocus"}));
            EXPECT_EQ(mManager.mFocusWidget, field);
        }
        EXPECT_EQ(mManager.GetWidgetAt(15, 15, nullptr, nullptr), field);
    }
}

TEST_F(WidgetManagerDrawTest, BaseModalDropsHoverCaptureAndFocusBelowItOnlyAsItsModifierSays)
{
    for (bool isRemoving : {false, true})
    {
        SCOPED_TRACE(isRemoving);
        mManager.RemoveAllWidgets();
        Probe* w = MakeProbe("w", &mManager, 0, 0, 50, 50);
        Probe* dialog = MakeProbe("dialog", &mManager, 100, 100, 50, 50);
        w->mWantsFocus = true;
        mManager.MouseMove(10, 10);
        mManager.MouseDown(10, 10, 1);
        mLog.clear();

        // The same hovered, captured and focused state meets either the manager's default
        // below-modal modifier or an empty FlagsMod.
        mManager.AddBaseModal(dialog, isRemoving ? mManager.mDefaultBelowModalFlagsMod : FlagsMod());
        if (isRemoving)
        {
            // The default modifier ends hover, releases the held button with both MouseUp forms,
            // and removes focus, in that order.
            EXPECT_EQ(mLog, (Log{"w.MouseLeave", "w.MouseUp(10,10)", "w.MouseUp(10,10,0,1)", "w.LostFocus"}));
            EXPECT_EQ(mManager.mOverWidget, nullptr);
            EXPECT_EQ(mManager.mLastDownWidget, nullptr);
            EXPECT_EQ(mManager.mFocusWidget, nullptr);
        }
        else
        {
            EXPECT_EQ(mLog, Log{});
            EXPECT_EQ(mManager.mOverWidget, w);
            EXPECT_EQ(mManager.mLastDownWidget, w);
            EXPECT_EQ(mManager.mFocusWidget, w);
        }
        // Releasing the button and popping the modal leaves no capture or record for the next
        // pass.
        mManager.MouseUp(10, 10, 1);
        mManager.RemoveBaseModal(dialog);
    }
}

TEST_F(WidgetManagerDrawTest, UpdateFrameRunsEachUpdateOncePerCall)
{
    Probe* a = MakeProbe("a", &mManager, 0, 0, 10, 10);
    Probe* child = MakeProbe("child", a, 0, 0, 10, 10);
    Probe* stopped = MakeProbe("stopped", &mManager, 0, 0, 10, 10);
    Probe* stoppedChild = MakeProbe("stoppedChild", stopped, 0, 0, 10, 10);
    // Removing WIDGETFLAGS_UPDATE stops Update for this widget and, as the counts show, for its
    // child too.
    stopped->mWidgetFlagsMod.mRemoveFlags = WIDGETFLAGS_UPDATE;
    // The starting count is read first because earlier activity may already have raised it.
    const int aCount = mManager.mUpdateCnt;

    mManager.UpdateFrame();
    mManager.UpdateFrame();
    // mUpdateCnt rises by one for each UpdateFrame call.
    EXPECT_EQ(mManager.mUpdateCnt, aCount + 2);
    EXPECT_EQ(a->mUpdates, 2);
    EXPECT_EQ(child->mUpdates, 2);
    EXPECT_EQ(stopped->mUpdates, 0);
    EXPECT_EQ(stoppedChild->mUpdates, 0);
    EXPECT_EQ(mManager.mUpdateCnt, aCount + 2); // the manager's own Update did not run

    // A fractional update does not count.
    mManager.UpdateFrameF(0.5f);
    // UpdateFrameF with 0.5 changes neither the frame count nor any widget's update count.
    EXPECT_EQ(mManager.mUpdateCnt, aCount + 2);
    EXPECT_EQ(a->mUpdates, 2);
}

TEST_F(WidgetManagerDrawTest, UpdateFrameReportsTheManagersDirtyFlag)
{
    Probe* a = MakeProbe("a", &mManager, 0, 0, 10, 10);
    CleanAll();
    // With everything clean, UpdateFrame returns false, the manager's dirty flag.
    EXPECT_FALSE(mManager.UpdateFrame());
    // Adding WIDGETFLAGS_MARK_DIRTY makes the widget dirty during the frame, and the frame then
    // returns true.
    a->mWidgetFlagsMod.mAddFlags = WIDGETFLAGS_MARK_DIRTY;
    EXPECT_TRUE(mManager.UpdateFrame());
    EXPECT_TRUE(a->mDirty);
}

TEST_F(WidgetManagerDrawTest, DrawScreenDrawsOnlyDirtyVisibleTopLevelWidgets)
{
    Probe* clean = MakeProbe("clean", &mManager, 0, 0, 10, 10);
    Probe* dirty = MakeProbe("dirty", &mManager, 20, 30, 10, 10);
    MakeProbe("dirtyChild", dirty, 1, 2, 5, 5);
    Probe* hidden = MakeProbe("hidden", &mManager, 40, 0, 10, 10);
    hidden->SetVisible(false);
    CleanAll();
    dirty->mDirty = true;
    hidden->mDirty = true;
    mLog.clear();

    EXPECT_TRUE(mManager.DrawScreen());
    // Only the dirty visible widget draws, together with its child at its screen position: (20 +
    // 1, 30 + 2) = (21, 32).
    EXPECT_EQ(mLog, (Log{"dirty.Draw(20,30)", "dirtyChild.Draw(21,32)"}));
    // Drawing clears the dirty flag, the hidden widget stays dirty, and the Graphics used for the
    // frame is released afterwards.
    EXPECT_FALSE(dirty->mDirty);
    EXPECT_TRUE(hidden->mDirty);
    EXPECT_FALSE(clean->mDirty);
    EXPECT_EQ(mManager.mCurrentGraphics, nullptr);

    // Nothing dirty and visible: nothing drawn, and overlays left from before are dropped.
    mManager.DeferOverlay(clean, 3);
    mLog.clear();
    EXPECT_FALSE(mManager.DrawScreen());
    EXPECT_EQ(mLog, Log{});
    EXPECT_TRUE(mManager.mDeferredOverlayWidgets.empty());
    EXPECT_EQ(mManager.mMinDeferredOverlayPriority, INT_MAX);
}

TEST_F(WidgetManagerDrawTest, DrawScreenPaintsTranslatedAndClippedIntoTheScreenImage)
{
    auto aScreen = MakeImage(40, 30, 0xFF000000);
    mManager.mImage = aScreen.get();
    // The destination rectangle starts at (4, 2), so the widget at (10, 8) paints at screen (6, 6)
    // and its child at (7, 7).
    mManager.Resize(Rect(4, 2, 32, 26), Rect(0, 0, 32, 26));
    Probe* w = MakeProbe("w", &mManager, 10, 8, 6, 4);
    w->mOnDraw = [](Graphics* g)
    {
        g->SetColor(Color(255, 0, 0));
        g->FillRect(-5, -5, 100, 100); // clipped to the widget
    };
    Probe* child = MakeProbe("child", w, 1, 1, 2, 2);
    child->mOnDraw = [](Graphics* g)
    {
        g->SetColor(Color(0, 0, 255));
        g->FillRect(0, 0, 10, 10);
    };

    EXPECT_TRUE(mManager.DrawScreen());
    // The expected red pixels are the widget's rectangle without the 2 by 2 square the child
    // covers in blue.
    std::set<std::pair<int, int>> aRed = RectPixels(6, 6, 6, 4);
    std::set<std::pair<int, int>> aBlue = RectPixels(7, 7, 2, 2);
    for (const auto& aPixel : aBlue)
        aRed.erase(aPixel);
    // No pixel outside the widget changes, so both fills were clipped to the widget's rectangle,
    // the child's fill inside its parent as well.
    EXPECT_EQ(PixelsNot(*aScreen, 0xFF000000), RectPixels(6, 6, 6, 4));
    for (const auto& [x, y] : aRed)
        EXPECT_EQ(PixelAt(*aScreen, x, y), 0xFFFF0000u) << x << "," << y;
    for (const auto& [x, y] : aBlue)
        EXPECT_EQ(PixelAt(*aScreen, x, y), 0xFF0000FFu) << x << "," << y;
}

TEST_F(WidgetManagerDrawTest, WidgetsFromTheBaseModalOnDrawWithTheOverFlags)
{
    Probe* below = MakeProbe("below", &mManager, 0, 0, 10, 10);
    Probe* modal = MakeProbe("modal", &mManager, 0, 0, 10, 10);
    Probe* after = MakeProbe("after", &mManager, 20, 0, 10, 10);
    // Below the base-modal widget, the modifier removes WIDGETFLAGS_DRAW.
    mManager.AddBaseModal(modal, Removing(WIDGETFLAGS_DRAW));
    CleanAll();
    below->mDirty = true;
    after->mDirty = true;
    mLog.clear();

    // The clean base-modal widget still switches to the over flags.
    EXPECT_TRUE(mManager.DrawScreen());
    // "below" does not draw, yet the frame clears its dirty flag.
    EXPECT_EQ(mLog, (Log{"after.Draw(20,0)"}));
    EXPECT_FALSE(below->mDirty);

    // Hidden, it switches them as well.
    modal->SetVisible(false);
    CleanAll();
    below->mDirty = true;
    after->mDirty = true;
    mLog.clear();
    mManager.DrawScreen();
    EXPECT_EQ(mLog, (Log{"after.Draw(20,0)"}));
    // The record is popped so no modifier stays in place after the test.
    mManager.RemoveBaseModal(modal);
}

TEST_F(WidgetManagerDrawTest, OverlaysDrawByPriorityThenQueueOrder)
{
    Probe* a = MakeProbe("a", &mManager, 0, 0, 10, 10);
    Probe* b = MakeProbe("b", &mManager, 20, 0, 10, 10);
    Probe* c = MakeProbe("c", &mManager, 40, 0, 10, 10);
    // Each widget queues its overlay while it draws, so every overlay is queued during this one
    // DrawScreen.
    a->mOnDraw = [&](Graphics*) { a->DeferOverlay(5); };
    b->mOnDraw = [&](Graphics*) { b->DeferOverlay(2); };
    c->mOnDraw = [&](Graphics*) { c->DeferOverlay(5); };
    mManager.MarkAllDirty();
    mLog.clear();

    mManager.DrawScreen();
    // Lower priority draws first, and equal priorities keep queue order, so "a" comes before "c";
    // each overlay is logged with the widget's position.
    EXPECT_EQ(Entries("DrawOverlay"),
              (Log{"b.DrawOverlay(2,20,0)", "a.DrawOverlay(5,0,0)", "c.DrawOverlay(5,40,0)"}));
    EXPECT_TRUE(mManager.mDeferredOverlayWidgets.empty());
}

TEST_F(WidgetManagerDrawTest, AContainerOfHigherPriorityDrawsAboveLowerOverlays)
{
    Probe* a = MakeProbe("a", &mManager, 0, 0, 10, 10);
    Probe* dialog = MakeProbe("dialog", &mManager, 0, 0, 10, 10);
    // The dialog's priority decides which of a's overlays draw before the dialog itself.
    dialog->mPriority = 1;
    a->mOnDraw = [&](Graphics*)
    {
        a->DeferOverlay(0);
        a->DeferOverlay(1);
    };
    mManager.MarkAllDirty();
    mLog.clear();

    mManager.DrawScreen();
    // The overlay with priority 0 is flushed before the dialog, whose priority is 1, draws; the
    // overlay with priority 1 waits until after it.
    EXPECT_EQ(mLog, (Log{"a.Draw(0,0)", "a.DrawOverlay(0,0,0)", "dialog.Draw(0,0)", "a.DrawOverlay(1,0,0)"}));
}

// Kept as the toolkit always had it: an overlay is placed by the widget's own position,
// not its absolute one, less the screen's origin.
TEST_F(WidgetManagerDrawTest, OverlaysAreTranslatedByTheWidgetsOwnPosition)
{
    mManager.Resize(Rect(3, 4, 190, 190), Rect(0, 0, 190, 190));
    Probe* parent = MakeProbe("parent", &mManager, 20, 30, 100, 100);
    Probe* child = MakeProbe("child", parent, 5, 6, 10, 10);
    child->mOnDraw = [&](Graphics*) { child->DeferOverlay(0); };
    mManager.MarkAllDirty();
    mLog.clear();

    mManager.DrawScreen();
    // With the origin at (3, 4), the parent draws at (17, 26) and the child at (25 - 3, 36 - 4) =
    // (22, 32), but the overlay gets only (5 - 3, 6 - 4) = (2, 2).
    EXPECT_EQ(mLog, (Log{"parent.Draw(17,26)", "child.Draw(22,32)", "child.DrawOverlay(0,2,2)"}));
}

TEST_F(WidgetManagerDrawTest, DrawWidgetsToDrawsEveryVisibleWidgetAndLeavesTheFlags)
{
    MakeProbe("a", &mManager, 0, 0, 10, 10);
    Probe* b = MakeProbe("b", &mManager, 5, 5, 10, 10);
    MakeProbe("hidden", &mManager, 0, 0, 10, 10)->SetVisible(false);
    CleanAll();
    b->mDirty = true;
    mLog.clear();

    // This Graphics has no image behind it; the probes only log their calls.
    Graphics g(nullptr);
    mManager.DrawWidgetsTo(&g);
    // Every visible widget draws whatever its dirty flag, the hidden one does not, and "b" stays
    // dirty afterwards.
    EXPECT_EQ(mLog, (Log{"a.Draw(0,0)", "b.Draw(5,5)"}));
    EXPECT_TRUE(b->mDirty);
    EXPECT_EQ(mManager.mCurrentGraphics, nullptr);
}

TEST_F(WidgetManagerDrawTest, DrawingQualityFollowsTheHostsAcceleration)
{
    Probe* w = MakeProbe("w", &mManager, 0, 0, 10, 10);
    std::vector<std::pair<bool, bool>> aQuality;
    // Each draw records the Graphics's fast-stretch and linear-filter settings.
    w->mOnDraw = [&](Graphics* g) { aQuality.push_back({g->GetFastStretch(), g->GetLinearFilter()}); };

    w->mDirty = true;
    mManager.DrawScreen();
    mHost.mIs3D = true;
    w->mDirty = true;
    mManager.DrawScreen();
    // Without 3D the frame uses fast stretch and no filtering; with mIs3D set it is the other way
    // round.
    EXPECT_EQ(aQuality, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

namespace
{
// A surface screen image whose locks are counted and can be refused.
class CountingScreen : public DDImage
{
public:
    // The base class gets a null DDInterface; mLog has to be set before any lock, because both
    // overrides write to it unchecked.
    CountingScreen() : DDImage(static_cast<DDInterface*>(nullptr)) {}
    bool mRefuse = false;
    int mLocks = 0;
    int mUnlocks = 0;
    Log* mLog = nullptr;
    bool LockSurface() override
    {
        mLog->push_back("screen.Lock");
        // A refused lock is logged but not counted.
        if (mRefuse)
            return false;
        mLocks++;
        return true;
    }
    bool UnlockSurface() override
    {
        mLog->push_back("screen.Unlock");
        mUnlocks++;
        return true;
    }
};
} // namespace

TEST_F(WidgetManagerDrawTest, SurfaceScreenImageIsLockedOncePerFrame)
{
    CountingScreen aScreen;
    aScreen.mLog = &mLog;
    // The surface is sized 200 by 200 so both probes lie inside it.
    aScreen.Create(200, 200);
    mManager.mImage = &aScreen;
    MakeProbe("a", &mManager, 0, 0, 50, 50);
    MakeProbe("b", &mManager, 60, 0, 50, 50);

    // mLocks and mUnlocks both equal the frame number, so each DrawScreen locks and unlocks
    // exactly once, however many widgets draw.
    for (int aFrame = 1; aFrame <= 3; aFrame++)
    {
        mManager.MarkAllDirty();
        mLog.clear();
        EXPECT_TRUE(mManager.DrawScreen());
        EXPECT_EQ(aScreen.mLocks, aFrame);
        EXPECT_EQ(aScreen.mUnlocks, aFrame);
        // The lock wraps the widgets' drawing.
        ASSERT_GE(mLog.size(), 2u);
        EXPECT_EQ(mLog.front(), "screen.Lock");
        EXPECT_EQ(mLog.back(), "screen.Unlock");
    }

    // A frame with nothing dirty still locks and unlocks once.
    CleanAll();
    EXPECT_FALSE(mManager.DrawScreen());
    EXPECT_EQ(aScreen.mLocks, 4);
    EXPECT_EQ(aScreen.mUnlocks, 4);

    // A refused lock is not unlocked.
    aScreen.mRefuse = true;
    mManager.MarkAllDirty();
    // The frame still reports drawing, but neither counter moves, so no unlock follows the refused
    // lock.
    EXPECT_TRUE(mManager.DrawScreen());
    EXPECT_EQ(aScreen.mLocks, 4);
    EXPECT_EQ(aScreen.mUnlocks, 4);
    // The pointer is cleared before aScreen goes out of scope, so the manager keeps no pointer to
    // it.
    mManager.mImage = nullptr;
}
