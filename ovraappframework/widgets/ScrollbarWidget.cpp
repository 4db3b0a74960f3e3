/*
 * A scroll bar with two step buttons as children. Its value ranges from 0 to the maximum less the
 * page size. The thumb's length is the page's share of the maximum, and its offset is the value's
 * share of the free track. A press on the track pages once and then repeats from Update while
 * held. Dragging turns pixel movement back into a value. Each change runs through EnforceLimits,
 * which clamps the value, enables or hides the bar and buttons, and reports to the listener.
 */
#include "ovraappframework/widgets/ScrollbarWidget.h"

#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/ScrollListener.h"
#include "ovraappframework/widgets/ScrollbuttonWidget.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ovra
{
namespace
{
// Colours for the thumb's face and inner edge, the idle track, and the part of the track being
// paged.
const Color FACE_COLOR(212, 212, 212);
const Color INNER_EDGE_COLOR(132, 132, 132);
const Color TRACK_COLOR(232, 232, 232);
const Color PAGING_COLOR(48, 48, 48);

constexpr int MIN_THUMB_LENGTH = 8;
constexpr int REPEAT_DELAY = 25; // updates before a held press repeats
// After a repeat the counter restarts at 20, so later repeats come every 5 updates.
constexpr int TRACK_REPEAT_RESTART = 20;

// Adds 0.5 and truncates toward zero; a non-finite number gives 0 and the result is held
// within int.
int Round(double theValue)
{
    if (!std::isfinite(theValue))
        return 0;
    // Truncation goes toward zero, so 2.5 gives 3 but -1.7 gives -1.
    const double aValue =
        std::clamp(theValue + 0.5, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    return static_cast<int>(aValue);
}
} // namespace

ScrollbarWidget::ScrollbarWidget(int theId, ScrollListener* theListener)
    : mUpButton(nullptr), mDownButton(nullptr), mHideWhenNoScroll(false), mId(theId), mValue(0), mMaxValue(0),
      mPageSize(0), mHorizontal(false), mDragging(false), mDragThumbOffset(0), mDragStartX(0), mDragStartY(0),
      mTrackPress(0), mTrackRepeat(0), mButtonRepeat(0), mLastMouseX(0), mLastMouseY(0),
      mListener(theListener)
{
    // The bar starts with maximum and page both 0 and stays disabled until EnforceLimits sees a
    // maximum above the page. Button ids are 0 for up and 1 for down, with this bar as their
    // listener.
    Widget::SetDisabled(true);
    mUpButton = new ScrollbuttonWidget(0, this, 0);
    mUpButton->SetDisabled(true);
    mDownButton = new ScrollbuttonWidget(1, this, 0);
    mDownButton->SetDisabled(true);
    AddWidget(mUpButton);
    AddWidget(mDownButton);
}

ScrollbarWidget::~ScrollbarWidget()
{
    // Parentage is read before RemoveAllWidgets runs. A button that is no longer this bar's child
    // is detached from its current parent, if any, and deleted here.
    const bool isUpChild = mUpButton->mParent == this;
    const bool isDownChild = mDownButton->mParent == this;
    RemoveAllWidgets(true, false);
    for (ScrollbuttonWidget* aButton : {isUpChild ? nullptr : mUpButton, isDownChild ? nullptr : mDownButton})
    {
        if (aButton == nullptr)
            continue;
        if (aButton->mParent != nullptr)
            aButton->mParent->RemoveWidget(aButton);
        delete aButton;
    }
}

void ScrollbarWidget::Report()
{
    if (mListener != nullptr)
        mListener->ScrollPositionChanged(mId, mValue);
}

void ScrollbarWidget::SetHideWhenNoScroll(bool hideWhenNoScroll)
{
    mHideWhenNoScroll = hideWhenNoScroll;
    if (!hideWhenNoScroll)
        return;
    // Only hides. EnforceLimits shows the bar again once it can scroll, and turning the option off
    // shows nothing.
    SetVisible(false);
    mDownButton->SetVisible(false);
    mUpButton->SetVisible(false);
}

void ScrollbarWidget::SetMaxValue(double theMaxValue)
{
    mMaxValue = theMaxValue;
    EnforceLimits();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double thePageSize)
{
    mPageSize = thePageSize;
    EnforceLimits();
    MarkDirty();
}

void ScrollbarWidget::SetValue(double theValue)
{
    // The listener may hear twice: once from EnforceLimits if clamping moved the value, then again
    // from Report. It is told even when the value is unchanged.
    mValue = theValue;
    EnforceLimits();
    Report();
    MarkDirty();
}

void ScrollbarWidget::SetHorizontal(bool isHorizontal)
{
    mHorizontal = isHorizontal;
    mUpButton->mHorizontal = isHorizontal;
    mDownButton->mHorizontal = isHorizontal;
}

void ScrollbarWidget::LayoutBar(int x, int y, int theWidth, int theHeight)
{
    // The buttons are squares as thick as the bar, one at each end. For example, a vertical bar 16
    // wide and 200 high puts the down button at y 184.
    Resize(x, y, theWidth, theHeight);
    if (mHorizontal)
    {
        mUpButton->Resize(0, 0, theHeight, theHeight);
        mDownButton->Resize(theWidth - theHeight, 0, theHeight, theHeight);
    }
    else
    {
        mUpButton->Resize(0, 0, theWidth, theWidth);
        mDownButton->Resize(0, theHeight - theWidth, theWidth, theWidth);
    }
}

bool ScrollbarWidget::IsAtEnd()
{
    // The check allows one unit of slack: maximum 100, page 20 and value 79.5 count as at the end.
    return mMaxValue - mPageSize - mValue <= 1.0;
}

void ScrollbarWidget::ScrollToEnd()
{
    mValue = mMaxValue - mPageSize;
    EnforceLimits();
    SetValue(mValue);
}

void ScrollbarWidget::EnforceLimits()
{
    const double anOldValue = mValue;
    // The upper bound is applied before the lower one, so a page larger than the maximum leaves
    // the value at 0. For example, maximum 10 and page 20 give -10, then 0.
    if (mValue > mMaxValue - mPageSize)
        mValue = mMaxValue - mPageSize;
    if (mValue < 0)
        mValue = 0;

    const bool canScroll = mMaxValue > mPageSize;
    SetDisabled(!canScroll);
    mUpButton->SetDisabled(!canScroll);
    mDownButton->SetDisabled(!canScroll);

    if (mHideWhenNoScroll)
    {
        SetVisible(canScroll);
        mDownButton->SetVisible(canScroll);
        mUpButton->SetVisible(canScroll);
    }

    if (mValue != anOldValue)
        Report();
}

int ScrollbarWidget::GetTrackLength()
{
    // The up button's width stands for both buttons' length along the bar, which holds because
    // LayoutBar makes them squares. For example, height 200 less 2 × 16 gives 168.
    return (mHorizontal ? mWidth : mHeight) - 2 * mUpButton->mWidth;
}

int ScrollbarWidget::GetThumbLength()
{
    if (mMaxValue < mPageSize)
        return 0;
    // A maximum of 0 (the page 0 too) gives the minimum rather than 0 / 0.
    const double aLength = mMaxValue != 0 ? GetTrackLength() * mPageSize / mMaxValue : 0;
    // For example, track 168, page 20 and maximum 100 give 33.6, which becomes 34. When the
    // maximum is below the page the length is 0 and Draw leaves out the thumb.
    return std::max(Round(aLength), MIN_THUMB_LENGTH);
}

int ScrollbarWidget::GetThumbOffset()
{
    if (mMaxValue <= mPageSize)
        return mUpButton->mWidth;
    const double aRoom = GetTrackLength() - GetThumbLength();
    // For example, free track 168 - 34 = 134, value 40 and range 80 give 67, plus 16 for the
    // button, so 83.
    return Round(aRoom * mValue / (mMaxValue - mPageSize)) + mUpButton->mWidth;
}

void ScrollbarWidget::SetThumbOffset(int theOffset)
{
    const int aRoom = GetTrackLength() - GetThumbLength();
    // A thumb that fills the track cannot move: the value stays and nothing is reported.
    if (aRoom <= 0)
        return;
    // The inverse of GetThumbOffset: offset 83 gives 67 × 80 / 134 = 40.
    SetValue(static_cast<double>(theOffset - mUpButton->mWidth) * (mMaxValue - mPageSize) / aRoom);
}

int ScrollbarWidget::CompareToThumb(int x, int y)
{
    // Only the coordinate along the bar counts. The result is -1 before the thumb, 0 on it and 1
    // after it.
    const int aPos = mHorizontal ? x : y;
    const int anOffset = GetThumbOffset();
    if (aPos < anOffset)
        return -1;
    if (aPos >= anOffset + GetThumbLength())
        return 1;
    return 0;
}

void ScrollbarWidget::Update()
{
    Widget::Update();

    if (mTrackPress == 0)
        return;
    const int aHeldSide = mTrackPress == 1 ? -1 : 1;
    // Paging stops once the thumb has reached the pointer, or when the pointer has moved to the
    // thumb's other side.
    if (CompareToThumb(mLastMouseX, mLastMouseY) != aHeldSide)
    {
        mTrackPress = 0;
        MarkDirty();
        return;
    }
    // The first repeat comes after 25 updates of holding.
    if (++mTrackRepeat >= REPEAT_DELAY)
    {
        SetValue(mValue + aHeldSide * mPageSize);
        mTrackRepeat = TRACK_REPEAT_RESTART;
    }
}

void ScrollbarWidget::Draw(Graphics* g)
{
    const int aLength = GetThumbLength();
    const int anOffset = GetThumbOffset();
    // The side being paged is drawn dark until the button is released or the thumb reaches the
    // pointer.
    const Color& aBeforeColor = mTrackPress == 1 ? PAGING_COLOR : TRACK_COLOR;
    const Color& anAfterColor = mTrackPress == 2 ? PAGING_COLOR : TRACK_COLOR;

    if (mHorizontal)
    {
        g->SetColor(aBeforeColor);
        g->FillRect(0, 0, anOffset, mHeight);
        if (aLength > 0)
            DrawThumbBox(g, anOffset, 0, aLength, mHeight);
        g->SetColor(anAfterColor);
        g->FillRect(anOffset + aLength, 0, mWidth - anOffset - aLength, mHeight);
    }
    else
    {
        g->SetColor(aBeforeColor);
        g->FillRect(0, 0, mWidth, anOffset);
        if (aLength > 0)
            DrawThumbBox(g, 0, anOffset, mWidth, aLength);
        g->SetColor(anAfterColor);
        g->FillRect(0, anOffset + aLength, mWidth, mHeight - anOffset - aLength);
    }
}

void ScrollbarWidget::DrawThumbBox(Graphics* g, int x, int y, int theWidth, int theHeight)
{
    const int w = theWidth;
    const int h = theHeight;
    // A bevel: face fill, white inner top and left, black outer bottom and right, grey inner
    // bottom and right.
    g->SetColor(FACE_COLOR);
    g->FillRect(x, y, w, h);
    g->SetColor(Color::White);
    g->FillRect(x + 1, y + 1, w - 2, 1);
    g->FillRect(x + 1, y + 1, 1, h - 2);
    g->SetColor(Color::Black);
    g->FillRect(x, y + h - 1, w, 1);
    g->FillRect(x + w - 1, y, 1, h);
    g->SetColor(INNER_EDGE_COLOR);
    g->FillRect(x + 1, y + h - 2, w - 2, 1);
    g->FillRect(x + w - 2, y + 1, 1, h - 2);
}

void ScrollbarWidget::MouseDown(int x, int y, int theBtnNum, int theClickCount)
{
    Widget::MouseDown(x, y, theBtnNum, theClickCount);
    // A disabled bar only records the pointer. Any mouse button pages or drags.
    if (!mDisabled)
    {
        switch (CompareToThumb(x, y))
        {
        case -1:
            SetValue(mValue - mPageSize);
            mTrackPress = 1;
            mTrackRepeat = 0;
            break;
        case 0:
            // Dragging moves the thumb from where it stood at the press by the pointer's travel
            // since then.
            mDragging = true;
            mDragThumbOffset = GetThumbOffset();
            mDragStartX = x;
            mDragStartY = y;
            break;
        default:
            SetValue(mValue + mPageSize);
            mTrackPress = 2;
            mTrackRepeat = 0;
            break;
        }
    }
    // Update compares this stored position with the thumb.
    mLastMouseX = x;
    mLastMouseY = y;
}

// Only forwards to Widget, so that the four-argument MouseDown declared here does not hide this
// overload.
void ScrollbarWidget::MouseDown(int x, int y, int theClickCount)
{
    Widget::MouseDown(x, y, theClickCount);
}

void ScrollbarWidget::MouseUp(int x, int y, int theBtnNum, int theClickCount)
{
    Widget::MouseUp(x, y, theBtnNum, theClickCount);
    // Any button going up ends both paging and dragging. The repaint restores the track colour.
    mTrackPress = 0;
    mDragging = false;
    MarkDirty();
}

void ScrollbarWidget::MouseUp(int x, int y, int theClickCount)
{
    Widget::MouseUp(x, y, theClickCount);
}

void ScrollbarWidget::MouseUp(int x, int y)
{
    Widget::MouseUp(x, y);
}

void ScrollbarWidget::MouseDrag(int x, int y)
{
    Widget::MouseDrag(x, y);
    // For example, a thumb at 83 dragged 10 pixels down asks SetThumbOffset for 93.
    if (mDragging)
        SetThumbOffset(mDragThumbOffset + (mHorizontal ? x - mDragStartX : y - mDragStartY));
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::ButtonPress(int theId)
{
    mButtonRepeat = 0;
    // Each button steps the value by one unit: id 0 goes down in value, any other id goes up.
    SetValue(theId == 0 ? mValue - 1 : mValue + 1);
}

// Stepping happens on press and on held ticks, so clicks add nothing.
void ScrollbarWidget::ButtonClicked(int) {}

void ScrollbarWidget::ButtonDownTick(int theId)
{
    if (++mButtonRepeat >= REPEAT_DELAY)
    {
        SetValue(theId == 0 ? mValue - 1 : mValue + 1);
        // Holding the counter at 24 makes every tick after the first 25 step once more.
        mButtonRepeat = REPEAT_DELAY - 1;
    }
}
} // namespace Ovra
