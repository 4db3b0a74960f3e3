/*
 * Steps a frame effect one tick at a time, counting its own ticks and choosing which frame to
 * show. The constructor spreads the duration over the frames. Update moves to the next frame when
 * its tick comes due, and restarts the strip for each further repeat or when looping.
 */
#include "brisklet/views/FX.h"

FX::FX(int theWidth, int theHeight, int theCenterX, int theCenterY, int theDuration, int theFrameCount,
       int theKind, bool theLoop, bool theFlag, int theValue, int theRepeats)
    : mKind(theKind), mWidth(theWidth), mHeight(theHeight), mFrame(0),
      mFrameCount(theFrameCount < 1 ? 1 : theFrameCount), mLeft(theCenterX - theWidth / 2),
      mTop(theCenterY - theHeight / 2), mCenterX(theCenterX), mCenterY(theCenterY), mTick(0),
      mDuration(theDuration), mLoop(theLoop), mFlag(theFlag), mValue(theValue), mRepeatIndex(0),
      mRepeats(theRepeats < 1 ? 1 : theRepeats)
{
    // Duration 40 with 4 frames gives 10 ticks per frame.
    mTicksPerFrame = static_cast<double>(theDuration) / mFrameCount;
    mNextFrameTick = static_cast<int>(mTicksPerFrame);
}

void FX::Update()
{
    if (mTick >= mNextFrameTick)
    {
        ++mFrame;
        // With duration 40, 4 frames and 2 repeats, frames advance at ticks 10, 15, 20 and 25. At
        // tick 25 the frame reaches 4, which restarts the strip as repeat 1, and it then advances
        // at ticks 30, 35 and 40.
        mNextFrameTick = static_cast<int>(mTicksPerFrame / mRepeats) + mTick;
    }
    if (mFrame >= mFrameCount && mRepeatIndex < mRepeats - 1)
    {
        mFrame = 0;
        ++mRepeatIndex;
    }
    if (mLoop && mFrame >= mFrameCount)
        mFrame = 0;
    ++mTick;
}
