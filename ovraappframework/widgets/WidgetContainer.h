// A node of the widget tree: a rectangle in its parent's coordinates, children in
// z-order (first = bottom, drawn first), a dirty flag and a flag modifier for its
// subtree. Widgets and the widget manager derive from it. A container never deletes its
// children, except through RemoveAllWidgets when asked to; adding does not transfer
// ownership. Main thread only.
#pragma once

#include "ovraappframework/graphics/Point.h"
#include "ovraappframework/graphics/Rect.h"
#include "ovraappframework/widgets/WidgetFlags.h"

#include <list>

namespace Ovra
{
class Graphics;
class Widget;
class WidgetManager;

typedef std::list<Widget*> WidgetList;

class WidgetContainer
{
public:
    WidgetList mWidgets;           // ascending mZOrder; equal keys in stacking order
    WidgetManager* mWidgetManager; // null while detached; the manager points to itself
    WidgetContainer* mParent;
    // Set when a list change moved mUpdateIterator during a walk.
    bool mUpdateIteratorModified;
    WidgetList::iterator mUpdateIterator; // the child an update walk is visiting
    int mLastManagerUpdateCount;
    int mUpdateCnt;
    bool mDirty;
    int mX;
    int mY;
    int mWidth;
    int mHeight;
    bool mHasAlpha; // partly transparent: a change needs what lies below redrawn
    bool mClip;
    FlagsMod mWidgetFlagsMod;
    int mPriority; // overlays of lower priority are drawn before this container
    int mZOrder;

    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    // Expects the container removed from its parent and emptied.
    virtual ~WidgetContainer();

    virtual TRectangle<int> GetRect();
    virtual bool Intersects(WidgetContainer* theWidget);
    // A widget that is a child of another container must not be added.
    virtual void AddWidget(Widget* theWidget);
    virtual void RemoveWidget(Widget* theWidget);
    virtual bool HasWidget(Widget* theWidget);
    virtual void ForgetWidget(Widget* theWidget);
    virtual void RemoveAllWidgets(bool doDelete = false, bool recursive = false);
    virtual void SetFocus(Widget* theWidget);
    // Whether theWidget1 is drawn before theWidget2 in this subtree; a widget lies below
    // itself, and every widget lies below null.
    virtual bool IsBelow(Widget* theWidget1, Widget* theWidget2);
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* theWidget);
    virtual void BringToBack(Widget* theWidget);
    virtual void PutBehind(Widget* theWidget, Widget* theRefWidget);
    virtual void PutInFront(Widget* theWidget, Widget* theRefWidget);
    virtual TPoint<int> GetAbsPos();
    // Only a container without a parent looks at overlaps between its children.
    virtual void MarkDirty(WidgetContainer* theWidget);
    virtual void MarkDirty();
    // Also redraws what the child covers.
    virtual void MarkDirtyFull(WidgetContainer* theWidget);
    virtual void MarkDirtyFull();
    virtual void AddedToManager(WidgetManager* theWidgetManager);
    virtual void RemovedFromManager(WidgetManager* theWidgetManager);
    virtual void Update();
    virtual void UpdateAll(ModalFlags* theFlags);
    virtual void UpdateF(float theFrac);
    virtual void UpdateAllF(ModalFlags* theFlags, float theFrac);
    virtual void Draw(Graphics* g);
    // g is already translated to this container's origin.
    virtual void DrawAll(ModalFlags* theFlags, Graphics* g);
    virtual void SysColorChangedAll();
    virtual void SysColorChanged();

    // Inserts at theWhere, moved into the range of theWidget's z-order key.
    void InsertWidgetHelper(WidgetList::iterator theWhere, Widget* theWidget);
    // The topmost widget at (x, y) in this container's coordinates that the flags let the
    // mouse reach; theWidgetX and theWidgetY (may be null) get the point in its space.
    Widget* GetWidgetAtHelper(int x, int y, int theFlags, bool* theFound, int* theWidgetX, int* theWidgetY);

private:
    // Steps the update iterator off theWidget before it leaves its place in the list.
    void MoveUpdateIteratorOff(Widget* theWidget);
    void Reinsert(Widget* theWidget, WidgetList::iterator theWhere);
    bool IsBelowHelper(WidgetContainer* theParent, Widget* theWidget1, Widget* theWidget2, bool* theFound);
};
} // namespace Ovra
