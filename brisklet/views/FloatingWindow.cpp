/*
 * Moves the window along x by mSpeed on each update through its three states, clamping at the
 * target and at the start so it never overshoots either.
 */
#include "brisklet/views/FloatingWindow.h"

// mCloseTick starts equal to theDuration and mTick at zero, so auto-close counts from
// construction, with the slide-in included.
FloatingWindow::FloatingWindow(int x, int y, int theTargetX, int theTargetY, int theWidth, int theHeight,
                               int theSpeed, bool theAutoClose, int theDuration, int theKind)
    : mKind(theKind), mState(0), mHover(0), mWidth(theWidth), mHeight(theHeight), mX(x), mY(y),
      mCenterX(theWidth / 2 + x), mCenterY(theHeight / 2 + y), mTargetX(theTargetX), mTargetY(theTargetY),
      mStartX(x), mStartY(y), mSpeed(theSpeed), mAutoClose(theAutoClose), mTick(0), mDuration(theDuration),
      mCloseTick(theDuration)
{
}

// A window that arrives, or whose time is up, goes on to the next state's step in the same update.
void FloatingWindow::Update(int theMouseX, int theMouseY)
{
    // The centre uses the position from before this update's move, so it trails mX by one step
    // while sliding.
    mCenterX = mWidth / 2 + mX;
    mCenterY = mHeight / 2 + mY;
    if (mState == 0)
    {
        if (mX > mTargetX)
        {
            mX -= mSpeed;
            // For example, mX 100, target 95 and speed 10 give 90, which is clamped to 95, and the
            // window is shown in this same update.
            if (mX <= mTargetX)
            {
                mX = mTargetX;
                mState = 1;
            }
        }
        else if (mX < mTargetX)
        {
            mX += mSpeed;
            if (mX >= mTargetX)
            {
                mX = mTargetX;
                mState = 1;
            }
        }
    }
    if (mState == 1)
    {
        mHover = Contains(theMouseX, theMouseY) ? 1 : 0;
        if (mAutoClose && mTick >= mCloseTick)
            mState = 2;
    }
    if (mState == 2)
    {
        // Sliding out ends at mStartX, but the state stays 2.
        if (mX > mStartX)
        {
            mX -= mSpeed;
            if (mX < mStartX)
                mX = mStartX;
        }
        else if (mX < mStartX)
        {
            mX += mSpeed;
            if (mX > mStartX)
                mX = mStartX;
        }
    }
    ++mTick;
}

bool FloatingWindow::Contains(int x, int y) const
{
    return x > mX && x < mX + mWidth && y > mY && y < mY + mHeight;
}
