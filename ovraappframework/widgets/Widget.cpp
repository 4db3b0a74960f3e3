/*
 * Implements the base widget's default behaviour. Most input and drawing callbacks do nothing. The
 * state setters mark the widget dirty through its container and ask the manager to recheck the
 * hover. The three-argument mouse calls decode the manager's signed click count and pass it on to
 * the four-argument forms. Detaching walks the subtree and clears the manager's references to it.
 */
#include "ovraappframework/widgets/Widget.h"

#include "ovraappframework/widgets/WidgetHost.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/VirtualKeys.h"

namespace Ovra
{
namespace
{
// Returned by reference from GetColor(int) for an index outside the table, so it must outlive
// every call.
const Color gDefaultColor;

// The manager's signed click count as (button number, click count).
void MapClickCount(int theClickCount, int& theBtnNum, int& theCount)
{
    // The value 3 is tested first, so it always means the middle button with count 1. A negative
    // count maps to the right button with its magnitude: -2 gives button 1, count 2. Anything
    // else, 0 included, is the left button unchanged.
    if (theClickCount == 3)
    {
        theBtnNum = 2;
        theCount = 1;
    }
    else if (theClickCount < 0)
    {
        theBtnNum = 1;
        theCount = -theClickCount;
    }
    else
    {
        theBtnNum = 0;
        theCount = theClickCount;
    }
}
} // namespace

Widget::Widget()
    : mVisible(true), mMouseVisible(true), mDisabled(false), mHasFocus(false), mIsDown(false), mIsOver(false),
      mHasTransparencies(false), mWantsHandCursor(false), mWantsFocus(false), mTabPrev(nullptr),
      mTabNext(nullptr)
{
}

Widget::~Widget() = default;

void Widget::Update()
{
    WidgetContainer::Update();
}

void Widget::UpdateF(float) {}

void Widget::Draw(Graphics*) {}

void Widget::ZOrderChanged() {}

void Widget::SetVisible(bool isVisible)
{
    // Returning early on no change avoids a redundant repaint and mouse recheck.
    if (mVisible == isVisible)
        return;
    mVisible = isVisible;
    // Showing only needs this widget repainted. Hiding goes through MarkDirtyFull so that the
    // widgets beneath the vacated area repaint too.
    if (mVisible)
        MarkDirty();
    else
        MarkDirtyFull();
    // The widget under the cursor may change when this one appears or disappears.
    if (mWidgetManager != nullptr)
        mWidgetManager->RecheckMouseOver();
}

void Widget::SetColors(const int theColors[][4], int theNumColors)
{
    // The table is rebuilt from scratch, so old entries beyond theNumColors are dropped.
    mColors.clear();
    for (int i = 0; i < theNumColors; i++)
        SetColor(i, Color(theColors[i][0], theColors[i][1], theColors[i][2], theColors[i][3]));
    MarkDirty();
}

void Widget::SetColors(const int theColors[][3], int theNumColors)
{
    mColors.clear();
    for (int i = 0; i < theNumColors; i++)
        SetColor(i, Color(theColors[i][0], theColors[i][1], theColors[i][2]));
    MarkDirty();
}

void Widget::SetColor(int theIdx, const Color& theColor)
{
    if (theIdx < 0)
        return;
    // Growing pads any skipped slots with default-constructed colours: setting index 3 on an empty
    // table leaves indices 0 to 2 at Color().
    if (static_cast<size_t>(theIdx) >= mColors.size())
        mColors.resize(static_cast<size_t>(theIdx) + 1);
    mColors[theIdx] = theColor;
    MarkDirty();
}

Color Widget::GetColor(int theIdx, const Color& theDefaultColor)
{
    if (theIdx >= 0 && static_cast<size_t>(theIdx) < mColors.size())
        return mColors[theIdx];
    return theDefaultColor;
}

const Color& Widget::GetColor(int theIdx)
{
    if (theIdx >= 0 && static_cast<size_t>(theIdx) < mColors.size())
        return mColors[theIdx];
    return gDefaultColor;
}

void Widget::SetDisabled(bool isDisabled)
{
    if (mDisabled == isDisabled)
        return;
    mDisabled = isDisabled;

    if (isDisabled && mWidgetManager != nullptr)
        mWidgetManager->ForgetWidget(this);
    MarkDirty();

    // The manager's position is compared unconverted: right for a top-level widget only.
    if (!isDisabled && mWidgetManager != nullptr &&
        Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY))
        mWidgetManager->MousePosition(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

void Widget::ShowHandCursor(bool show)
{
    if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr)
        mWidgetManager->mApp->SetCursor(show ? CURSOR_HAND : CURSOR_POINTER);
}

void Widget::Resize(const TRectangle<int>& theRect)
{
    Resize(theRect.mX, theRect.mY, theRect.mWidth, theRect.mHeight);
}

void Widget::Resize(int theX, int theY, int theWidth, int theHeight)
{
    // An unchanged rectangle returns at once, without repainting or rechecking the mouse.
    if (mX == theX && mY == theY && mWidth == theWidth && mHeight == theHeight)
        return;

    // Marking fully dirty before the move repaints the old area and what lies beneath it. The
    // MarkDirty after the move covers the new area.
    MarkDirtyFull();
    mX = theX;
    mY = theY;
    mWidth = theWidth;
    mHeight = theHeight;
    MarkDirty();

    if (mWidgetManager != nullptr)
        mWidgetManager->RecheckMouseOver();
}

void Widget::Move(int theNewX, int theNewY)
{
    Resize(theNewX, theNewY, mWidth, mHeight);
}

bool Widget::WantsFocus()
{
    return mWantsFocus;
}

void Widget::DrawOverlay(Graphics* g, int)
{
    DrawOverlay(g);
}

void Widget::DrawOverlay(Graphics*) {}

void Widget::GotFocus()
{
    mHasFocus = true;
}

void Widget::LostFocus()
{
    mHasFocus = false;
}

void Widget::KeyChar(char) {}

void Widget::KeyDown(int theKey)
{
    if (theKey != VK_TAB || mWidgetManager == nullptr)
        return;
    // Shift-Tab moves the focus backward and Tab moves it forward. A null link leaves the focus
    // where it is.
    if (mWidgetManager->mKeyDown[VK_SHIFT])
    {
        if (mTabPrev != nullptr)
            mWidgetManager->SetFocus(mTabPrev);
    }
    else if (mTabNext != nullptr)
        mWidgetManager->SetFocus(mTabNext);
}

void Widget::KeyUp(int) {}

void Widget::MouseEnter() {}

void Widget::MouseLeave() {}

void Widget::MouseMove(int, int) {}

void Widget::MouseDown(int, int, int, int) {}

void Widget::MouseDown(int x, int y, int theClickCount)
{
    int aBtnNum;
    int aCount;
    MapClickCount(theClickCount, aBtnNum, aCount);
    MouseDown(x, y, aBtnNum, aCount);
}

void Widget::MouseUp(int, int, int, int) {}

void Widget::MouseUp(int x, int y, int theClickCount)
{
    // The two-argument form runs first, then the decoded four-argument form, so a subclass may
    // override either.
    MouseUp(x, y);
    int aBtnNum;
    int aCount;
    MapClickCount(theClickCount, aBtnNum, aCount);
    MouseUp(x, y, aBtnNum, aCount);
}

void Widget::MouseUp(int, int) {}

void Widget::MouseDrag(int, int) {}

void Widget::MouseWheel(int) {}

bool Widget::IsPointVisible(int, int)
{
    return true;
}

bool Widget::Contains(int theX, int theY)
{
    return theX >= mX && theX < mX + mWidth && theY >= mY && theY < mY + mHeight;
}

TRectangle<int> Widget::GetInsetRect()
{
    return TRectangle<int>(mX + mMouseInsets.mLeft, mY + mMouseInsets.mTop,
                           mWidth - mMouseInsets.mLeft - mMouseInsets.mRight,
                           mHeight - mMouseInsets.mTop - mMouseInsets.mBottom);
}

void Widget::DetachFromManager()
{
    WidgetManager* aManager = mWidgetManager;
    // A widget with no manager returns at once, so a second detach does nothing.
    if (aManager == nullptr)
        return;

    // The children are detached before this widget, so the deepest go first.
    for (Widget* aChild : mWidgets)
        aChild->DetachFromManager();

    aManager->ForgetWidget(this);
    // The saved modal state must not keep pointing at this widget once it leaves the manager.
    for (PreModalInfo& anInfo : aManager->mPreModalInfoList)
    {
        if (anInfo.mPrevBaseModalWidget == this)
            anInfo.mPrevBaseModalWidget = nullptr;
        if (anInfo.mPrevFocusWidget == this)
            anInfo.mPrevFocusWidget = nullptr;
    }
    RemovedFromManager(aManager);
    // The parent repaints the area this widget covered and what lies below it.
    if (mParent != nullptr)
        mParent->MarkDirtyFull(this);
    mWidgetManager = nullptr;
}

void Widget::DeferOverlay(int thePriority)
{
    mWidgetManager->DeferOverlay(this, thePriority);
}
} // namespace Ovra
