// The slider: a three-slice track image and a thumb image, a value from 0 to 1 (0 puts the
// thumb at the left or top end, 1 its far edge at the other). The thumb can be dragged or
// the track clicked; the value is reported to an optional SliderListener while a drag
// changes it and on every release. It sets the application's cursor itself.
//
// A slider without a thumb image ignores input and draws no thumb; one no longer than its
// thumb has no travel, and presses and drags leave its value.
#pragma once

#include "ovraappframework/widgets/Widget.h"

namespace Ovra
{
class Image;
class SliderListener;

class Slider : public Widget
{
public:
    SliderListener* mListener; // not owned; may be null
    double mVal;
    int mId;
    // The track holds three equal slices across (horizontal) or down (vertical): the near
    // end, the middle repeated, the far end. Both images not owned; either may be null.
    Image* mTrackImage;
    Image* mThumbImage;
    bool mDragging;
    int mRelX; // from the thumb's near edge to the pointer when the drag began
    int mRelY;
    bool mHorizontal;

    Slider(Image* theTrackImage, Image* theThumbImage, int theId, SliderListener* theListener);
    ~Slider() override;

    void Draw(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseDown(int x, int y, int theClickCount) override;
    void MouseUp(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseUp(int x, int y, int theClickCount) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;

    // Clamped to 0 to 1 (a value that is not finite stores 0); tells no one.
    virtual void SetValue(double theValue);
    virtual bool AlwaysTrue();

private:
    int Length() const;
    int ThumbLength() const;
    int ThumbPos() const;
    int AxisCoord(int x, int y) const;
    bool IsOnThumb(int x, int y) const;
    void SetAppCursor(int theCursorNum);
    void Notify();
};
} // namespace Ovra
