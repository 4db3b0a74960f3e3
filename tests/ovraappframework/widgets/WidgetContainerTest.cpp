/*
 * Tests how a widget container orders, walks, hit-tests, dirties, removes and attaches its
 * children, mostly through the fixture's manager `mManager`. Probes are built with MakeProbe(name,
 * parent, x, y, width, height) or with the local Keyed helper, which adds a parentless probe with
 * a chosen z-order key. Each test then checks the resulting child order through NamesOf or
 * DirtyOf, the callback entries in `mLog`, or fields on the probes. The helpers read names by
 * casting children to Probe, so every child added in these tests is a Probe.
 */
#include "WidgetTestSupport.h"

#include <map>

using namespace Ovra;
using namespace ovratest;

namespace
{
typedef std::vector<std::string> Names;

// Collects the children's names in the container's list order, which these tests treat as drawing
// order from bottom to top; the cast is only valid because every child here is a Probe.
Names NamesOf(WidgetContainer* theContainer)
{
    Names aNames;
    for (Widget* aWidget : theContainer->mWidgets)
        aNames.push_back(static_cast<Probe*>(aWidget)->mName);
    return aNames;
}

class WidgetContainerTest : public WidgetTest
{
protected:
    // The key is set before AddWidget so it is already in place when the manager picks the
    // insertion point for the new child.
    Probe* Keyed(const std::string& theName, int theZOrder)
    {
        Probe* aProbe = MakeProbe(theName, nullptr, 0, 0, 10, 10);
        aProbe->mZOrder = theZOrder;
        mManager.AddWidget(aProbe);
        return aProbe;
    }

    // The names of the dirty widgets among theContainer's children.
    Names DirtyOf(WidgetContainer* theContainer)
    {
        Names aNames;
        for (Widget* aWidget : theContainer->mWidgets)
            if (aWidget->mDirty)
                aNames.push_back(static_cast<Probe*>(aWidget)->mName);
        return aNames;
    }
};
} // namespace

// Equal keys keep the order of adding, and a new child goes after every child whose key is not
// larger: "d" with key 0 lands after "c" but before "high" with key 1.
TEST_F(WidgetContainerTest, InsertionKeepsZOrderAndAddingOrderWithinAKey)
{
    Keyed("a", 0);
    Keyed("b", 0);
    Keyed("c", 0);
    EXPECT_EQ(NamesOf(&mManager), (Names{"a", "b", "c"}));
    Keyed("low", -1);
    EXPECT_EQ(NamesOf(&mManager), (Names{"low", "a", "b", "c"}));
    Keyed("high", 1);
    EXPECT_EQ(NamesOf(&mManager), (Names{"low", "a", "b", "c", "high"}));
    Keyed("d", 0);
    EXPECT_EQ(NamesOf(&mManager), (Names{"low", "a", "b", "c", "d", "high"}));
}

// CleanAll runs first so that any dirty flag seen afterwards can only come from the repeated
// AddWidget, which must leave both the order and the flags alone.
TEST_F(WidgetContainerTest, AddingAChildTwiceChangesNothing)
{
    Probe* a = MakeProbe("a", &mManager, 0, 0, 10, 10);
    MakeProbe("b", &mManager, 0, 0, 10, 10);
    CleanAll();
    mManager.AddWidget(a);
    EXPECT_EQ(NamesOf(&mManager), (Names{"a", "b"}));
    EXPECT_FALSE(mManager.mDirty);
    EXPECT_FALSE(a->mDirty);
}

TEST_F(WidgetContainerTest, ReorderingStaysInsideTheKeyGroup)
{
    // Children a, b with key 0 and c, d with key 1; "x" is no child.
    struct Case
    {
        const char* mOp;
        const char* mWidget;
        const char* mRef;
        // The child order expected after the single operation of this case.
        Names mExpected;
    };
    // Each row moves one widget only within its own key group: BringToBack "d" puts it below "c"
    // but still above "b"; when the reference lies in another group, or is "x", which is no child,
    // the widget ends up at the edge of its own group, as the row comments say.
    const Case aCases[] = {
        {"BringToBack", "d", "", {"a", "b", "d", "c"}},  {"BringToBack", "b", "", {"b", "a", "c", "d"}},
        {"BringToFront", "a", "", {"b", "a", "c", "d"}}, {"BringToFront", "c", "", {"a", "b", "d", "c"}},
        {"PutBehind", "a", "d", {"b", "a", "c", "d"}}, // larger key: top of its own group
        {"PutBehind", "d", "c", {"a", "b", "d", "c"}},   {"PutInFront", "a", "b", {"b", "a", "c", "d"}},
        {"PutInFront", "d", "a", {"a", "b", "d", "c"}}, // smaller key: bottom of its own group
        {"PutBehind", "a", "x", {"b", "a", "c", "d"}},  // no such reference: the end
        {"BringToFront", "x", "", {"a", "b", "c", "d"}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(std::string(aCase.mOp) + " " + aCase.mWidget + " " + aCase.mRef);
        // Each case starts again from the same four children, so the rows do not affect one
        // another.
        mManager.RemoveAllWidgets();
        // Braced initializer lists are evaluated left to right, so a, b, c and d are added in that
        // order; "x" stays outside the tree, and the empty name gives the null reference used by
        // the operations that take none.
        std::map<std::string, Probe*> aByName = {{"a", Keyed("a", 0)},
                                                 {"b", Keyed("b", 0)},
                                                 {"c", Keyed("c", 1)},
                                                 {"d", Keyed("d", 1)},
                                                 {"x", MakeProbe("x", nullptr, 0, 0, 10, 10)},
                                                 {"", nullptr}};
        // Clearing the log here leaves only the entries that the reorder itself produces.
        mLog.clear();
        Widget* aWidget = aByName[aCase.mWidget];
        Widget* aRef = aByName[aCase.mRef];
        const std::string anOp = aCase.mOp;
        if (anOp == "BringToBack")
            mManager.BringToBack(aWidget);
        else if (anOp == "BringToFront")
            mManager.BringToFront(aWidget);
        else if (anOp == "PutBehind")
            mManager.PutBehind(aWidget, aRef);
        else
            mManager.PutInFront(aWidget, aRef);
        EXPECT_EQ(NamesOf(&mManager), aCase.mExpected);
        // A real move logs exactly one ZOrderChanged, for the moved widget; an operation on a
        // widget that is not a child logs nothing.
        if (std::string(aCase.mWidget) == "x")
            EXPECT_EQ(mLog, Log{});
        else
            EXPECT_EQ(mLog, Log{std::string(aCase.mWidget) + ".ZOrderChanged"});
    }
}

// The Update callbacks change the child list during the walk: "self" removes itself, "next"
// removes "victim" before that widget's turn comes, and "front" moves itself to the end, where it
// is met again.
TEST_F(WidgetContainerTest, UpdateWalkSurvivesChildrenChangingTheList)
{
    Probe* a = MakeProbe("a", &mManager, 0, 0, 10, 10);
    Probe* self = MakeProbe("self", &mManager, 0, 0, 10, 10);
    Probe* b = MakeProbe("b", &mManager, 0, 0, 10, 10);
    Probe* next = MakeProbe("next", &mManager, 0, 0, 10, 10);
    Probe* victim = MakeProbe("victim", &mManager, 0, 0, 10, 10);
    Probe* c = MakeProbe("c", &mManager, 0, 0, 10, 10);
    Probe* front = MakeProbe("front", &mManager, 0, 0, 10, 10);
    Probe* d = MakeProbe("d", &mManager, 0, 0, 10, 10);
    Probe* frontChild = MakeProbe("frontChild", front, 0, 0, 5, 5);
    // The lambdas capture the local pointers by reference; they stay valid because they only run
    // inside UpdateFrame calls made within this test.
    self->mOnUpdate = [&] { mManager.RemoveWidget(self); };
    next->mOnUpdate = [&] { mManager.RemoveWidget(victim); };
    front->mOnUpdate = [&] { mManager.BringToFront(front); };

    mLog.clear();
    mManager.UpdateFrame();
    std::vector<std::string> anUpdates;
    // Only the ".Update" entries are kept, because the removals and the reorder add other
    // callbacks to the log.
    for (const std::string& anEntry : mLog)
        if (anEntry.ends_with(".Update"))
            anUpdates.push_back(anEntry);
    // The front widget is visited again at the end but does not update twice.
    EXPECT_EQ(anUpdates, (Log{"a.Update", "self.Update", "b.Update", "next.Update", "c.Update",
                              "front.Update", "frontChild.Update", "d.Update"}));
    // "self" and "victim" are gone and "front" now sits last, after "d".
    EXPECT_EQ(NamesOf(&mManager), (Names{"a", "b", "next", "c", "d", "front"}));

    // With the callbacks cleared, the second frame leaves the list unchanged, so every survivor
    // reaches 2 updates, "self" keeps the single update it had before it left, and "victim" never
    // updated.
    self->mOnUpdate = nullptr;
    next->mOnUpdate = nullptr;
    front->mOnUpdate = nullptr;
    mManager.UpdateFrame();
    for (Probe* aProbe : {a, b, next, c, front, d, frontChild})
        EXPECT_EQ(aProbe->mUpdates, 2) << aProbe->mName;
    EXPECT_EQ(self->mUpdates, 1);
    EXPECT_EQ(victim->mUpdates, 0);
}

// A widget counts as below another when it is drawn no later: a parent is below its own child, a
// widget is below itself, all of a's subtree is below b's, a widget is below null, and a widget
// outside the tree is below nothing, while every widget in the tree is below it.
TEST_F(WidgetContainerTest, IsBelowFollowsTheDrawingOrder)
{
    Probe* a = MakeProbe("a", &mManager, 0, 0, 10, 10);
    Probe* a1 = MakeProbe("a1", a, 0, 0, 10, 10);
    Probe* b = MakeProbe("b", &mManager, 0, 0, 10, 10);
    Probe* b1 = MakeProbe("b1", b, 0, 0, 10, 10);
    Probe* stranger = MakeProbe("stranger", nullptr, 0, 0, 10, 10);
    struct Case
    {
        Widget* mWidget1;
        Widget* mWidget2;
        bool mBelow;
    };
    const Case aCases[] = {
        {a, a1, true}, {a1, a, false}, {a, a, true},        {a1, b1, true},       {b1, a1, false},
        {a1, b, true}, {b, a1, false}, {b1, nullptr, true}, {stranger, a, false}, {a, stranger, true},
    };
    for (const Case& aCase : aCases)
    {
        // mWidget1 is non-null in every row, so only mWidget2 needs the null check.
        SCOPED_TRACE(static_cast<Probe*>(aCase.mWidget1)->mName + " / " +
                     (aCase.mWidget2 ? static_cast<Probe*>(aCase.mWidget2)->mName : "null"));
        EXPECT_EQ(mManager.IsBelow(aCase.mWidget1, aCase.mWidget2), aCase.mBelow);
    }
}

// Hit testing goes from the top down: "hidden" and its child are skipped entirely, "refusing" is
// hit only where its mPointVisible test passes, and otherwise the search falls through to
// "bottom".
TEST_F(WidgetContainerTest, HitTestSkipsHiddenSubtreesAndRefusedPoints)
{
    Probe* bottom = MakeProbe("bottom", &mManager, 0, 0, 100, 100);
    Probe* refusing = MakeProbe("refusing", &mManager, 10, 10, 50, 50);
    Probe* hidden = MakeProbe("hidden", &mManager, 0, 0, 100, 100);
    MakeProbe("hiddenChild", hidden, 0, 0, 100, 100);
    hidden->SetVisible(false);
    refusing->mPointVisible = [](int x, int) { return x >= 20; };

    int x = -1;
    int y = -1;
    // Point (35, 40) lands inside "refusing" at local (25, 30), since that widget sits at (10,
    // 10), and the point test accepts it.
    EXPECT_EQ(mManager.GetWidgetAt(35, 40, &x, &y), refusing);
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, 30);
    // At (15, 40) "refusing" turns the point down, so "bottom" is returned and the local
    // coordinates equal the screen ones, because "bottom" sits at the origin.
    EXPECT_EQ(mManager.GetWidgetAt(15, 40, &x, &y), bottom);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 40);

    // Insets shrink where the widget itself is hit.
    refusing->mMouseInsets = Insets(0, 0, 10, 0);
    // With this inset, local x 45 (screen 55) no longer hits "refusing" and the point goes to
    // "bottom", while local x 35 (screen 45) still hits it.
    EXPECT_EQ(mManager.GetWidgetAt(55, 40, nullptr, nullptr), bottom);
    EXPECT_EQ(mManager.GetWidgetAt(45, 40, nullptr, nullptr), refusing);

    // Once "bottom" is hidden, nothing is left at (15, 40): "refusing" turns the point down and
    // "hidden" is invisible.
    bottom->SetVisible(false);
    EXPECT_EQ(mManager.GetWidgetAt(15, 40, nullptr, nullptr), nullptr);
}

TEST_F(WidgetContainerTest, ChildrenOfAWidgetTheMouseDoesNotSeeAreStillFound)
{
    // The parent covers screen 20..70 on each axis; its child covers 25..35, and "outside" covers
    // x 80..90 and y 20..30, which lies beyond the parent.
    Probe* parent = MakeProbe("parent", &mManager, 20, 20, 50, 50);
    Probe* child = MakeProbe("child", parent, 5, 5, 10, 10);
    // Children are searched outside their parent's rectangle too.
    Probe* outside = MakeProbe("outside", parent, 60, 0, 10, 10);
    parent->mMouseVisible = false;

    int x = -1;
    int y = -1;
    // Point (27, 28) minus the child's screen position (25, 25) gives the local point (2, 3).
    EXPECT_EQ(mManager.GetWidgetAt(27, 28, &x, &y), child);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    // A point inside the parent but on none of its children finds nothing, because the parent
    // itself is not mouse-visible.
    EXPECT_EQ(mManager.GetWidgetAt(40, 40, nullptr, nullptr), nullptr);
    EXPECT_EQ(mManager.GetWidgetAt(85, 25, nullptr, nullptr), outside);

    // A modifier that takes the mouse away hides the whole subtree from the hit test.
    parent->mWidgetFlagsMod.mRemoveFlags = WIDGETFLAGS_ALLOW_MOUSE;
    EXPECT_EQ(mManager.GetWidgetAt(27, 28, nullptr, nullptr), nullptr);
}

TEST_F(WidgetContainerTest, MarkingATopLevelWidgetDirtyMarksTheOverlappingOnesAbove)
{
    // Top to bottom the order is hiddenAbove, touching, overlapping, w, below; only "overlapping"
    // shares area with w's rectangle (20..60), while "touching" meets it only along edges at x 20
    // and y 60.
    Probe* below = MakeProbe("below", &mManager, 0, 0, 100, 100);
    Probe* w = MakeProbe("w", &mManager, 20, 20, 40, 40);
    MakeProbe("overlapping", &mManager, 50, 50, 40, 40);
    MakeProbe("touching", &mManager, 0, 60, 20, 20);
    Probe* hiddenAbove = MakeProbe("hiddenAbove", &mManager, 20, 20, 40, 40);
    hiddenAbove->SetVisible(false);
    Probe* child = MakeProbe("child", w, 0, 0, 5, 5);
    Probe* grandchild = MakeProbe("grandchild", child, 0, 0, 5, 5);
    (void)below;

    CleanAll();
    // Marking the grandchild dirty marks every ancestor up to the manager, and at the top level it
    // also marks the visible widgets above w that overlap it, but neither the hidden one nor the
    // one below.
    grandchild->MarkDirty();
    EXPECT_EQ(DirtyOf(&mManager), (Names{"w", "overlapping"}));
    EXPECT_TRUE(child->mDirty);
    EXPECT_TRUE(grandchild->mDirty);
    EXPECT_TRUE(mManager.mDirty);

    // Deeper down there is no overlap propagation.
    Probe* sibling = MakeProbe("sibling", w, 0, 0, 5, 5);
    CleanAll();
    child->MarkDirty();
    EXPECT_FALSE(sibling->mDirty);
}

TEST_F(WidgetContainerTest, APartlyTransparentWidgetMarksBelowDownToTheFirstOpaqueCover)
{
    // From the bottom the order is under, cover, seeThrough, partial, apart, w, above; "cover" and
    // "seeThrough" both contain w's rectangle (20..60), but only "cover" is opaque.
    Probe* under = MakeProbe("under", &mManager, 0, 0, 200, 200);
    MakeProbe("cover", &mManager, 10, 10, 80, 80);
    Probe* seeThrough = MakeProbe("seeThrough", &mManager, 10, 10, 80, 80);
    MakeProbe("partial", &mManager, 0, 0, 30, 30);
    MakeProbe("apart", &mManager, 150, 150, 10, 10);
    Probe* w = MakeProbe("w", &mManager, 20, 20, 40, 40);
    MakeProbe("above", &mManager, 30, 30, 5, 5);
    seeThrough->mHasTransparencies = true;
    (void)under;

    CleanAll();
    // An opaque w marks only itself and the overlapping widget above it.
    w->MarkDirty();
    EXPECT_EQ(DirtyOf(&mManager), (Names{"w", "above"}));

    w->mHasAlpha = true;
    CleanAll();
    w->MarkDirty();
    // With alpha, the walk below w marks overlapping widgets: it passes "apart", which does not
    // overlap, and "partial", which is opaque but does not cover w, and goes through the
    // see-through widget, then stops at "cover", so "under" stays clean.
    EXPECT_EQ(DirtyOf(&mManager), (Names{"cover", "seeThrough", "partial", "w", "above"}));
}

TEST_F(WidgetContainerTest, RemoveAllWidgetsDeletesEveryChildWhenAsked)
{
    int aDestroyed = 0;
    for (int i = 0; i < 2; i++)
    {
        // These are made with new instead of MakeProbe because the deleting removal below destroys
        // them; each one adds to aDestroyed when it is destroyed.
        Probe* aChild = new Probe();
        aChild->mDestroyCount = &aDestroyed;
        Probe* aGrandchild = new Probe();
        aGrandchild->mDestroyCount = &aDestroyed;
        aChild->AddWidget(aGrandchild);
        mManager.AddWidget(aChild);
    }
    // "kept" is never added to the manager, so the manager's removal below cannot reach it;
    // "keptChild" has no destroy counter.
    Probe* aKept = MakeProbe("kept", nullptr, 0, 0, 1, 1);
    aKept->mDestroyCount = &aDestroyed;
    aKept->AddWidget(MakeProbe("keptChild", nullptr, 0, 0, 1, 1));

    mManager.RemoveAllWidgets(true, true);
    // Two children plus two grandchildren make 4 destructions, so the removal reached the whole
    // subtree.
    EXPECT_EQ(aDestroyed, 4);
    EXPECT_TRUE(mManager.mWidgets.empty());

    // Without the delete flag nothing is destroyed, and the children only leave.
    aKept->RemoveAllWidgets(false, true);
    EXPECT_EQ(aDestroyed, 4);
    EXPECT_TRUE(aKept->mWidgets.empty());
}

TEST_F(WidgetContainerTest, AttachingAndDetachingReachesTheWholeSubtree)
{
    Probe* parent = MakeProbe("parent", nullptr, 0, 0, 50, 50);
    Probe* child = MakeProbe("child", parent, 0, 0, 10, 10);
    Probe* grandchild = MakeProbe("grandchild", child, 0, 0, 10, 10);
    // Before being attached, no widget in the subtree has a manager.
    EXPECT_EQ(grandchild->mWidgetManager, nullptr);

    // Adding the parent passes the manager down to every descendant, not just to the direct child.
    mManager.AddWidget(parent);
    EXPECT_EQ(parent->mWidgetManager, &mManager);
    EXPECT_EQ(grandchild->mWidgetManager, &mManager);

    // Removal clears the manager on the whole subtree and the parent link of the removed widget,
    // but keeps the parent links inside the subtree.
    mManager.RemoveWidget(parent);
    EXPECT_EQ(parent->mParent, nullptr);
    EXPECT_EQ(child->mWidgetManager, nullptr);
    EXPECT_EQ(grandchild->mWidgetManager, nullptr);
    EXPECT_EQ(grandchild->mParent, child);
}
