/*
 * A slider whose value from 0 to 1 places the thumb at (track length less thumb length) times the
 * value. Pressing on the thumb starts a drag and records where the pointer sits on it; each drag
 * step turns the pointer less that offset back into a value and reports it when it changed.
 * Pressing the track jumps the value without reporting it. Releasing ends the drag and reports the
 * value, so a track click reaches the listener only then.
 */
#include "ovraappframework/widgets/Slider.h"

#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/SliderListener.h"
#include "ovraappframework/widgets/WidgetHost.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <cmath>

namespace Ovra
{
Slider::Slider(Image* theTrackImage, Image* theThumbImage, int theId, SliderListener* theListener)
    : mListener(theListener), mVal(0), mId(theId), mTrackImage(theTrackImage), mThumbImage(theThumbImage),
      mDragging(false), mRelX(0), mRelY(0), mHorizontal(true)
{
}

Slider::~Slider() = default;

int Slider::Length() const
{
    return mHorizontal ? mWidth : mHeight;
}

int Slider::ThumbLength() const
{
    return mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
}

int Slider::ThumbPos() const
{
    // A slider 200 long with a 20-long thumb at 0.5 puts the thumb's near edge at 90.
    return static_cast<int>((Length() - ThumbLength()) * mVal);
}

int Slider::AxisCoord(int x, int y) const
{
    return mHorizontal ? x : y;
}

bool Slider::IsOnThumb(int x, int y) const
{
    const int aPos = ThumbPos();
    const int aCoord = AxisCoord(x, y);
    // The thumb covers its near edge up to, but not including, its far edge.
    return aCoord >= aPos && aCoord < aPos + ThumbLength();
}

// The cursor only changes while the slider sits under a manager that has an application.
void Slider::SetAppCursor(int theCursorNum)
{
    if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr)
        mWidgetManager->mApp->SetCursor(theCursorNum);
}

void Slider::Notify()
{
    if (mListener != nullptr)
        mListener->SliderValueChanged(mId, mVal);
}

void Slider::SetValue(double theValue)
{
    // A NaN would pass both clamps and reach the int conversion of the thumb position.
    if (!std::isfinite(theValue))
        theValue = 0;
    if (theValue < 0)
        theValue = 0;
    else if (theValue > 1)
        theValue = 1;
    mVal = theValue;
    // Only redraws; whoever needs the listener told must do it, as the release does after a track
    // click.
    MarkDirtyFull();
}

bool Slider::AlwaysTrue()
{
    return true;
}

void Slider::Draw(Graphics* g)
{
    if (mTrackImage != nullptr)
    {
        const int aTrackWidth = mTrackImage->GetWidth();
        const int aTrackHeight = mTrackImage->GetHeight();
        // A track under three pixels along the axis has empty slices: nothing to repeat.
        if (mHorizontal && aTrackWidth >= 3)
        {
            // Each slice is a third of the image, remainder dropped: a 31-wide track gives 10-wide
            // slices. The strip is centred across the slider's height.
            const int sw = aTrackWidth / 3;
            const int sh = aTrackHeight;
            const int y = (mHeight - sh) / 2;
            g->DrawImage(mTrackImage, 0, y, TRectangle<int>(0, 0, sw, sh));
            {
                Graphics aMiddle(*g);
                aMiddle.IntersectClipRect(sw, y, mWidth - 2 * sw, sh);
                // Rounds up so tiles cover the whole middle: a 105-wide slider with 10-wide slices
                // has an 85-pixel middle and gets 9 tiles. The clip cuts the last tile so it never
                // covers the far end.
                const int aCount = (mWidth - 2 * sw + sw - 1) / sw;
                for (int i = 0; i < aCount; i++)
                    aMiddle.DrawImage(mTrackImage, sw + i * sw, y, TRectangle<int>(sw, 0, sw, sh));
            }
            g->DrawImage(mTrackImage, mWidth - sw, y, TRectangle<int>(2 * sw, 0, sw, sh));
        }
        else if (!mHorizontal && aTrackHeight >= 3)
        {
            const int sw = aTrackWidth;
            const int sh = aTrackHeight / 3;
            g->DrawImage(mTrackImage, 0, 0, TRectangle<int>(0, 0, sw, sh));
            {
                Graphics aMiddle(*g);
                aMiddle.IntersectClipRect(0, sh, sw, mHeight - 2 * sh);
                const int aCount = (mHeight - 2 * sh + sh - 1) / sh;
                for (int i = 0; i < aCount; i++)
                    aMiddle.DrawImage(mTrackImage, 0, sh + i * sh, TRectangle<int>(0, sh, sw, sh));
            }
            g->DrawImage(mTrackImage, 0, mHeight - sh, TRectangle<int>(0, 2 * sh, sw, sh));
        }
    }

    if (mThumbImage != nullptr)
    {
        const int aThumbWidth = mThumbImage->GetWidth();
        const int aThumbHeight = mThumbImage->GetHeight();
        // Uses the same travel times value as the thumb position, so drawing and hit tests agree.
        if (mHorizontal)
            g->DrawImage(mThumbImage, static_cast<int>((mWidth - aThumbWidth) * mVal),
                         (mHeight - aThumbHeight) / 2);
        else
            g->DrawImage(mThumbImage, (mWidth - aThumbWidth) / 2,
                         static_cast<int>((mHeight - aThumbHeight) * mVal));
    }
}

void Slider::MouseDown(int x, int y, int)
{
    if (mThumbImage == nullptr || Length() <= ThumbLength())
        return;
    if (IsOnThumb(x, y))
    {
        SetAppCursor(CURSOR_DRAGGING);
        mDragging = true;
        if (mHorizontal)
            mRelX = x - ThumbPos();
        else
            mRelY = y - ThumbPos();
    }
    else
        SetValue(static_cast<double>(AxisCoord(x, y)) / Length());
}

void Slider::MouseDown(int x, int y, int theBtnNum, int theClickCount)
{
    Widget::MouseDown(x, y, theBtnNum, theClickCount);
}

void Slider::MouseDrag(int x, int y)
{
    // The thumb or the size may have changed since the press.
    if (!mDragging || mThumbImage == nullptr || Length() <= ThumbLength())
        return;
    const double anOldVal = mVal;
    // Pointer x 120, offset 10, width 200 and thumb 20 give 110 / 180, about 0.61. The guard above
    // keeps the divisor above zero.
    double aVal = mHorizontal ? static_cast<double>(x - mRelX) / (mWidth - mThumbImage->GetWidth())
                              : static_cast<double>(y - mRelY) / (mHeight - mThumbImage->GetHeight());
    if (aVal < 0)
        aVal = 0;
    if (aVal > 1)
        aVal = 1;
    mVal = aVal;
    if (mVal != anOldVal)
    {
        Notify();
        MarkDirtyFull();
    }
}

// Reports the value on every release, even when nothing moved.
void Slider::MouseUp(int, int)
{
    if (mThumbImage == nullptr)
        return;
    mDragging = false;
    SetAppCursor(CURSOR_POINTER);
    Notify();
}

void Slider::MouseUp(int x, int y, int theBtnNum, int theClickCount)
{
    Widget::MouseUp(x, y, theBtnNum, theClickCount);
}

void Slider::MouseUp(int x, int y, int theClickCount)
{
    Widget::MouseUp(x, y, theClickCount);
}

void Slider::MouseMove(int x, int y)
{
    if (mThumbImage == nullptr)
        return;
    SetAppCursor(IsOnThumb(x, y) ? CURSOR_DRAGGING : CURSOR_POINTER);
}

// During a drag the pointer may leave, and the dragging cursor stays until the release.
void Slider::MouseLeave()
{
    if (!mDragging)
        SetAppCursor(CURSOR_POINTER);
}
} // namespace Ovra
