/*
 * Keeps a container's children in a list ordered back to front by mZOrder, and runs the operations
 * that walk it. Insertion and re-ordering respect the z-order keys. Dirty marking climbs to the
 * root and spreads to overlapping siblings there. The list also drives the update and draw
 * traversals and front-to-back hit testing. The update traversal shares mUpdateIterator and
 * mUpdateIteratorModified with removal and re-ordering, so a child may change the list while it is
 * being visited. A container must be unparented and emptied before it is destroyed.
 */
#include "ovraappframework/widgets/WidgetContainer.h"

#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace Ovra
{
WidgetContainer::WidgetContainer()
    : mWidgetManager(nullptr), mParent(nullptr), mUpdateIteratorModified(false),
      mUpdateIterator(mWidgets.end()), mLastManagerUpdateCount(0), mUpdateCnt(0), mDirty(false), mX(0), mY(0),
      mWidth(0), mHeight(0), mHasAlpha(false), mClip(true), mPriority(0), mZOrder(0)
{
}

WidgetContainer::~WidgetContainer()
{
    // Both asserts require the owner to take the widget out of its parent and remove its children,
    // for instance with RemoveAllWidgets, before deleting it.
    OVRA_ASSERT_TEXT(mParent == nullptr, "mParent == 0");
    OVRA_ASSERT_TEXT(mWidgets.empty(), "mWidgets.empty()");
}

TRectangle<int> WidgetContainer::GetRect()
{
    return TRectangle<int>(mX, mY, mWidth, mHeight);
}

bool WidgetContainer::Intersects(WidgetContainer* theWidget)
{
    return GetRect().Intersects(theWidget->GetRect());
}

void WidgetContainer::InsertWidgetHelper(WidgetList::iterator theWhere, Widget* theWidget)
{
    // The widget may go anywhere from after the last smaller key to after the last equal one.
    std::ptrdiff_t aLow = 0;
    std::ptrdiff_t aHigh = 0;
    for (Widget* aChild : mWidgets)
    {
        if (aChild->mZOrder < theWidget->mZOrder)
            aLow++;
        if (aChild->mZOrder <= theWidget->mZOrder)
            aHigh++;
    }
    const std::ptrdiff_t aWish = std::distance(mWidgets.begin(), theWhere);
    // With keys 0, 0, 1, 2 and a new key of 1, aLow is 2 and aHigh is 3. A request for the end
    // lands at position 3, after the existing 1. A request for the front lands at 2, before it.
    mWidgets.insert(std::next(mWidgets.begin(), std::clamp(aWish, aLow, aHigh)), theWidget);
}

void WidgetContainer::AddWidget(Widget* theWidget)
{
    // A widget already in the list is ignored, so adding it twice does not duplicate it.
    if (HasWidget(theWidget))
        return;

    InsertWidgetHelper(mWidgets.end(), theWidget);
    // The manager is set before AddedToManager, so that call can pass it down to the widget's own
    // children.
    theWidget->mWidgetManager = mWidgetManager;
    theWidget->mParent = this;

    if (mWidgetManager != nullptr)
    {
        theWidget->AddedToManager(mWidgetManager);
        theWidget->MarkDirtyFull();
        mWidgetManager->RecheckMouseOver();
    }
    MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* theWidget)
{
    auto anIt = std::find(mWidgets.begin(), mWidgets.end(), theWidget);
    if (anIt == mWidgets.end())
        return;

    // The detach calls out (MouseLeave, LostFocus …), which may change the list.
    theWidget->DetachFromManager();
    theWidget->mParent = nullptr;
    // The search is repeated because the earlier iterator may not survive the callbacks made
    // during the detach.
    anIt = std::find(mWidgets.begin(), mWidgets.end(), theWidget);
    if (anIt == mWidgets.end())
        return;
    // If the update traversal stands on this child, it is stepped on and told not to advance
    // again. This keeps it off the erased element.
    if (anIt == mUpdateIterator)
    {
        ++mUpdateIterator;
        mUpdateIteratorModified = true;
    }
    mWidgets.erase(anIt);
}

bool WidgetContainer::HasWidget(Widget* theWidget)
{
    return std::find(mWidgets.begin(), mWidgets.end(), theWidget) != mWidgets.end();
}

void WidgetContainer::ForgetWidget(Widget*) {}

void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive)
{
    // Children are taken from the front until none remain. With recursive set, a child's own
    // children are removed before it may be deleted, as its destructor's asserts require.
    while (!mWidgets.empty())
    {
        Widget* aWidget = mWidgets.front();
        RemoveWidget(aWidget);
        if (recursive)
            aWidget->RemoveAllWidgets(doDelete, recursive);
        if (doDelete)
            delete aWidget;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

bool WidgetContainer::IsBelowHelper(WidgetContainer* theParent, Widget* theWidget1, Widget* theWidget2,
                                    bool* theFound)
{
    // Walks the tree depth-first in drawing order, and whichever of the two widgets is met first
    // decides. Meeting widget1 first means it is drawn earlier, giving true. If neither is found,
    // the result is false.
    for (Widget* aChild : theParent->mWidgets)
    {
        if (aChild == theWidget1)
        {
            *theFound = true;
            return true;
        }
        if (aChild == theWidget2)
        {
            *theFound = true;
            return false;
        }
        bool aResult = IsBelowHelper(aChild, theWidget1, theWidget2, theFound);
        if (*theFound)
            return aResult;
    }
    return false;
}

bool WidgetContainer::IsBelow(Widget* theWidget1, Widget* theWidget2)
{
    bool aFound = false;
    return IsBelowHelper(this, theWidget1, theWidget2, &aFound);
}

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (Widget* aChild : mWidgets)
    {
        // Setting the flag first makes the child's MarkDirty return at once in its parent. This
        // skips overlap spreading, which is not needed when every widget is being marked.
        aChild->mDirty = true;
        aChild->MarkAllDirty();
    }
}

void WidgetContainer::MoveUpdateIteratorOff(Widget* theWidget)
{
    // Called before a child leaves the list, so an update traversal standing on it moves to the
    // next child.
    if (mUpdateIterator != mWidgets.end() && *mUpdateIterator == theWidget)
    {
        ++mUpdateIterator;
        mUpdateIteratorModified = true;
    }
}

void WidgetContainer::Reinsert(Widget* theWidget, WidgetList::iterator theWhere)
{
    InsertWidgetHelper(theWhere, theWidget);
    theWidget->ZOrderChanged();
}

void WidgetContainer::BringToFront(Widget* theWidget)
{
    if (!HasWidget(theWidget))
        return;
    MoveUpdateIteratorOff(theWidget);
    mWidgets.remove(theWidget);
    // Reinsertion still clamps to the z-order keys, so the widget stays behind any sibling with a
    // higher mZOrder.
    Reinsert(theWidget, mWidgets.end());
}

void WidgetContainer::BringToBack(Widget* theWidget)
{
    if (!HasWidget(theWidget))
        return;
    MoveUpdateIteratorOff(theWidget);
    mWidgets.remove(theWidget);
    Reinsert(theWidget, mWidgets.begin());
}

void WidgetContainer::PutBehind(Widget* theWidget, Widget* theRefWidget)
{
    if (!HasWidget(theWidget))
        return;
    MoveUpdateIteratorOff(theWidget);
    mWidgets.remove(theWidget);
    // A reference that is not a child gives end(), which places the widget as far forward as its
    // key allows.
    Reinsert(theWidget, std::find(mWidgets.begin(), mWidgets.end(), theRefWidget));
}

void WidgetContainer::PutInFront(Widget* theWidget, Widget* theRefWidget)
{
    if (!HasWidget(theWidget))
        return;
    MoveUpdateIteratorOff(theWidget);
    mWidgets.remove(theWidget);
    auto aWhere = std::find(mWidgets.begin(), mWidgets.end(), theRefWidget);
    // Stepping past the reference places the widget just above it. An absent reference leaves
    // end() as it is.
    if (aWhere != mWidgets.end())
        ++aWhere;
    Reinsert(theWidget, aWhere);
}

TPoint<int> WidgetContainer::GetAbsPos()
{
    // The root's own position counts, so the result is its coordinates plus every offset down the
    // chain.
    if (mParent == nullptr)
        return TPoint<int>(mX, mY);
    TPoint<int> aPos = mParent->GetAbsPos();
    return TPoint<int>(aPos.mX + mX, aPos.mY + mY);
}

void WidgetContainer::MarkDirty(WidgetContainer* theWidget)
{
    // An already dirty child returns at once, which also ends the recursion between overlapping
    // siblings.
    if (theWidget->mDirty)
        return;

    MarkDirty();
    theWidget->mDirty = true;

    // Overlap spreading happens only in a top-level container; a nested container just climbs to
    // its parent.
    if (mParent != nullptr)
        return;

    // A child with alpha lets what lies beneath it show through, so it takes the full path that
    // also repaints lower siblings.
    if (theWidget->mHasAlpha)
    {
        MarkDirtyFull(theWidget);
        return;
    }

    auto anIt = std::find(mWidgets.begin(), mWidgets.end(), theWidget);
    if (anIt == mWidgets.end())
        return;
    // Later siblings are drawn on top of this one, so each visible one that overlaps it must
    // repaint.
    for (++anIt; anIt != mWidgets.end(); ++anIt)
    {
        Widget* aWidget = *anIt;
        if (aWidget->mVisible && aWidget->Intersects(theWidget))
            MarkDirty(aWidget);
    }
}

void WidgetContainer::MarkDirty()
{
    if (mParent != nullptr)
        mParent->MarkDirty(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyFull(WidgetContainer* theWidget)
{
    MarkDirtyFull();
    theWidget->mDirty = true;

    if (mParent != nullptr)
        return;
    auto aFound = std::find(mWidgets.begin(), mWidgets.end(), theWidget);
    if (aFound == mWidgets.end())
        return;

    // Below, nearest first, down to the first opaque sibling that covers the whole area.
    const TRectangle<int> anArea = theWidget->GetRect().Intersection(TRectangle<int>(0, 0, mWidth, mHeight));
    for (auto anIt = std::make_reverse_iterator(aFound); anIt != mWidgets.rend(); ++anIt)
    {
        Widget* aWidget = *anIt;
        if (!aWidget->mVisible)
            continue;
        // A visible opaque sibling that contains both the top-left and bottom-right corners of the
        // area hides everything further back. It is the last one marked. The area is clipped to
        // this container's bounds.
        if (!aWidget->mHasAlpha && !aWidget->mHasTransparencies && aWidget->Contains(anArea.mX, anArea.mY) &&
            aWidget->Contains(anArea.mX + anArea.mWidth - 1, anArea.mY + anArea.mHeight - 1))
        {
            aWidget->MarkDirty();
            break;
        }
        if (aWidget->Intersects(theWidget))
            MarkDirty(aWidget);
    }

    // Starts at theWidget itself, which is already dirty and so returns at once, then marks each
    // overlapping sibling above it.
    for (auto anIt = aFound; anIt != mWidgets.end(); ++anIt)
    {
        Widget* aWidget = *anIt;
        if (aWidget->mVisible && aWidget->Intersects(theWidget))
            MarkDirty(aWidget);
    }
}

void WidgetContainer::MarkDirtyFull()
{
    if (mParent != nullptr)
        mParent->MarkDirtyFull(this);
    else
        mDirty = true;
}

void WidgetContainer::AddedToManager(WidgetManager* theWidgetManager)
{
    for (Widget* aChild : mWidgets)
    {
        // Each child takes the manager before recursing, so its own children inherit it.
        aChild->mWidgetManager = theWidgetManager;
        aChild->AddedToManager(theWidgetManager);
        MarkDirty();
    }
}

void WidgetContainer::RemovedFromManager(WidgetManager* theWidgetManager)
{
    for (Widget* aChild : mWidgets)
    {
        theWidgetManager->ForgetWidget(aChild);
        aChild->RemovedFromManager(theWidgetManager);
        aChild->mWidgetManager = nullptr;
    }
    // A container that leaves the manager must not stay its popup command widget.
    if (theWidgetManager->mPopupCommandWidget == this)
        theWidgetManager->mPopupCommandWidget = nullptr;
}

void WidgetContainer::Update()
{
    mUpdateCnt++;
}

void WidgetContainer::UpdateAll(ModalFlags* theFlags)
{
    AutoModalFlags anAutoModalFlags(theFlags, mWidgetFlagsMod);

    if (theFlags->GetFlags() & WIDGETFLAGS_MARK_DIRTY)
        MarkDirty();
    if (mWidgetManager == nullptr)
        return;

    // Update runs at most once per manager update count, even if UpdateAll reaches this container
    // again within the same count.
    if ((theFlags->GetFlags() & WIDGETFLAGS_UPDATE) && mLastManagerUpdateCount != mWidgetManager->mUpdateCnt)
    {
        mLastManagerUpdateCount = mWidgetManager->mUpdateCnt;
        Update();
    }

    // A child may remove or re-order itself or its siblings while it is visited; list
    // changes step the iterator on and say so.
    mUpdateIterator = mWidgets.begin();
    while (mUpdateIterator != mWidgets.end())
    {
        mUpdateIteratorModified = false;
        Widget* aWidget = *mUpdateIterator;
        if (aWidget == mWidgetManager->mBaseModalWidget)
            theFlags->mIsOver = true;
        aWidget->UpdateAll(theFlags);
        // When a removal or re-ordering has already stepped the iterator, it is not advanced
        // again, so no child is skipped.
        if (!mUpdateIteratorModified)
            ++mUpdateIterator;
    }
    mUpdateIteratorModified = true;
}

void WidgetContainer::UpdateF(float) {}

void WidgetContainer::UpdateAllF(ModalFlags* theFlags, float theFrac)
{
    AutoModalFlags anAutoModalFlags(theFlags, mWidgetFlagsMod);

    if (theFlags->GetFlags() & WIDGETFLAGS_UPDATE)
        UpdateF(theFrac);
    if (mWidgetManager == nullptr)
        return;

    mUpdateIterator = mWidgets.begin();
    while (mUpdateIterator != mWidgets.end())
    {
        mUpdateIteratorModified = false;
        Widget* aWidget = *mUpdateIterator;
        if (aWidget == mWidgetManager->mBaseModalWidget)
            theFlags->mIsOver = true;
        aWidget->UpdateAllF(theFlags, theFrac);
        if (!mUpdateIteratorModified)
            ++mUpdateIterator;
    }
    mUpdateIteratorModified = true;
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::DrawAll(ModalFlags* theFlags, Graphics* g)
{
    // When a pending deferred overlay has a priority below this container's, the manager flushes
    // overlays up to mPriority before this container draws.
    if (mWidgetManager != nullptr && mPriority > mWidgetManager->mMinDeferredOverlayPriority)
        mWidgetManager->FlushDeferredOverlays(mPriority);

    AutoModalFlags anAutoModalFlags(theFlags, mWidgetFlagsMod);

    // Clipping uses the container's own size because g is already translated to its origin by the
    // parent.
    if (mClip && (theFlags->GetFlags() & WIDGETFLAGS_CLIP))
        g->IntersectClipRect(0, 0, mWidth, mHeight);

    if (mWidgets.empty())
    {
        if (theFlags->GetFlags() & WIDGETFLAGS_DRAW)
            Draw(g);
        return;
    }

    if (theFlags->GetFlags() & WIDGETFLAGS_DRAW)
    {
        // Draw is wrapped in a push and a pop, so any state it changes in g does not carry over to
        // the children.
        g->PushState();
        Draw(g);
        g->PopState();
    }

    Widget* aBaseModalWidget = mWidgetManager != nullptr ? mWidgetManager->mBaseModalWidget : nullptr;
    for (Widget* aWidget : mWidgets)
    {
        if (!aWidget->mVisible)
            continue;
        if (aWidget == aBaseModalWidget)
            theFlags->mIsOver = true;
        // Each child draws into its own copy of g, translated to the child's position, so its
        // changes stay local.
        Graphics aClipG(*g);
        aClipG.Translate(aWidget->mX, aWidget->mY);
        aWidget->DrawAll(theFlags, &aClipG);
        // Only drawn children lose their dirty flag; hidden ones keep it.
        aWidget->mDirty = false;
    }
}

void WidgetContainer::SysColorChangedAll()
{
    SysColorChanged();
    for (Widget* aChild : mWidgets)
        aChild->SysColorChangedAll();
}

void WidgetContainer::SysColorChanged() {}

Widget* WidgetContainer::GetWidgetAtHelper(int x, int y, int theFlags, bool* theFound, int* theWidgetX,
                                           int* theWidgetY)
{
    ModFlags(theFlags, mWidgetFlagsMod);
    bool aBelowModal = false;

    // Siblings are searched front to back, so the topmost hit wins.
    for (auto anIt = mWidgets.rbegin(); anIt != mWidgets.rend(); ++anIt)
    {
        Widget* aWidget = *anIt;
        int aCurFlags = GetModFlags(theFlags, aWidget->mWidgetFlagsMod);
        if (aBelowModal)
            ModFlags(aCurFlags, mWidgetManager->mBelowModalFlagsMod);

        if ((aCurFlags & WIDGETFLAGS_ALLOW_MOUSE) && aWidget->mVisible)
        {
            // A child's children are searched first, inside its rectangle or not.
            Widget* aFound = aWidget->GetWidgetAtHelper(x - aWidget->mX, y - aWidget->mY, aCurFlags, theFound,
                                                        theWidgetX, theWidgetY);
            if (aFound != nullptr)
            {
                *theFound = true;
                return aFound;
            }

            // x and y are in this container's coordinates, the parent space that GetInsetRect
            // uses. IsPointVisible gets the child's own coordinates.
            if (aWidget->mMouseVisible && aWidget->GetInsetRect().Contains(x, y) &&
                aWidget->IsPointVisible(x - aWidget->mX, y - aWidget->mY))
            {
                *theFound = true;
                // The reported position is relative to the widget found. For a deeper hit, the
                // recursive call has already set it.
                if (theWidgetX != nullptr)
                    *theWidgetX = x - aWidget->mX;
                if (theWidgetY != nullptr)
                    *theWidgetY = y - aWidget->mY;
                return aWidget;
            }
        }

        if (mWidgetManager != nullptr && aWidget == mWidgetManager->mBaseModalWidget)
            aBelowModal = true;
    }

    *theFound = false;
    return nullptr;
}
} // namespace Ovra
