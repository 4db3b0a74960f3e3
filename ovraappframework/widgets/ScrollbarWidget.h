// The scroll bar: an arrow button at each end, a track and a thumb whose length shows the
// visible part of the content and whose place shows the position. The value stays within
// 0 and maximum less page; arrows step by one, the track pages, the thumb drags, and held
// presses repeat. Every position set is reported to one ScrollListener under the bar's id.
// The bar disables (and, when asked, hides) itself and its buttons while the content fits.
//
// Offsets count in pixels from the bar's top edge (left edge when horizontal); the track
// is the part between the two buttons, which are square and as thick as the bar.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/Widget.h"

namespace Ovra
{
class ScrollbuttonWidget;
class ScrollListener;

class ScrollbarWidget : public Widget, public ButtonListener
{
public:
    ScrollbuttonWidget* mUpButton;   // owned; id 0, at the top or left
    ScrollbuttonWidget* mDownButton; // owned; id 1, at the bottom or right
    bool mHideWhenNoScroll;
    int mId;
    double mValue;
    double mMaxValue; // the content's size, in the owner's units
    double mPageSize; // the visible part, same units
    bool mHorizontal;
    bool mDragging;
    int mDragThumbOffset;
    int mDragStartX;
    int mDragStartY;
    int mTrackPress; // 0 none, 1 held before the thumb, 2 held after it
    int mTrackRepeat;
    int mButtonRepeat;
    int mLastMouseX;
    int mLastMouseY;
    ScrollListener* mListener; // not owned; may be null (then nothing is reported)

    ScrollbarWidget(int theId, ScrollListener* theListener);
    // Deletes every child, and the two buttons even when the owner took them out first.
    ~ScrollbarWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseDown(int x, int y, int theClickCount) override;
    void MouseUp(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseUp(int x, int y, int theClickCount) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;

    using ButtonListener::ButtonPress;
    void ButtonPress(int theId) override;
    void ButtonClicked(int theId) override;
    void ButtonDownTick(int theId) override;

    // True hides the bar and both buttons at once; the next limits check shows them again
    // when there is something to scroll.
    virtual void SetHideWhenNoScroll(bool hideWhenNoScroll);
    virtual void SetMaxValue(double theMaxValue);
    virtual void SetPageSize(double thePageSize);
    // Reports the (clamped) value even when it did not change.
    virtual void SetValue(double theValue);
    // Call before LayoutBar, which places the buttons.
    virtual void SetHorizontal(bool isHorizontal);
    virtual void LayoutBar(int x, int y, int theWidth, int theHeight);
    virtual bool IsAtEnd();
    virtual void ScrollToEnd();
    virtual void DrawThumbBox(Graphics* g, int x, int y, int theWidth, int theHeight);
    virtual int GetTrackLength();
    // 0 when the page exceeds the content, else at least 8.
    virtual int GetThumbLength();
    virtual int GetThumbOffset();
    // Clamps the value, enables or disables (and maybe hides) bar and buttons; reports
    // the value only when the clamp changed it.
    virtual void EnforceLimits();
    // Sets the value that puts the thumb at theOffset; nothing when the thumb fills the
    // track.
    virtual void SetThumbOffset(int theOffset);
    // -1 before the thumb, 0 on it, 1 after it.
    virtual int CompareToThumb(int x, int y);

private:
    void Report();
};
} // namespace Ovra
