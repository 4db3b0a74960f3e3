/*
 * Moves a car sprite from a start x toward a target x in equal steps, one step per Update, and
 * turns its picture over five frames as it goes. Both the constructor and Update recompute the
 * top-left corner from the centre, so mX and mY stay the values that move.
 */
#include "brisklet/views/CarFX.h"

namespace
{
constexpr int CAR_FRAMES = 5;
}

CarFX::CarFX(int theWidth, int theHeight, int theX, int theY, int theSteps, int theTargetX, int theValue,
             int theKind)
    : mKind(theKind), mDone(0), mWidth(theWidth), mHeight(theHeight), mFrame(0), mX(theX), mY(theY), mTick(0),
      mTargetX(theTargetX), mValue(theValue), mSteps(theSteps)
{
    // The corner is derived from the centre: a width of 80 centred at x 200 gives mLeft 160.
    mLeft = static_cast<int>(mX - mWidth / 2.0);
    mTop = mY - mHeight / 2;
    if (theSteps < 1)
    {
        // No steps to divide the way into: it has nowhere to go.
        mDone = 1;
        mStepX = 0;
        return;
    }
    // mX is a double, so the step is fractional: start 100, target 700 and 60 steps give 10 per
    // update, while 7 steps give about 85.7.
    mStepX = (theTargetX - mX) / theSteps;
}

void CarFX::Update()
{
    if (mDone)
        return;
    ++mTick;
    mX += mStepX;
    // The frame advances only on even ticks, so each of the five frames shows for two updates and
    // a full cycle takes ten.
    if (mTick % 2 == 0 && ++mFrame >= CAR_FRAMES)
        mFrame = 0;
    mLeft = static_cast<int>(mX - mWidth / 2);
    mTop = mY - mHeight / 2;
}
