/*
 * Steps one effect per call: the tick counter paces the frames, and the reverse flag, once set, is
 * never cleared, so forward play ends for good.
 */
#include "brisklet/views/PetFX.h"

namespace
{
constexpr int TICKS_PER_FRAME = 5;
constexpr int REVERSE_FROM_TICK = 400;
} // namespace

PetFX::PetFX(int theWidth, int theHeight, int theCenterX, int theCenterY, int theLifetime, int theFrameCount,
             int theKind, int theValue, bool theLoop)
    : mKind(theKind), mValue(theValue), mWidth(theWidth), mHeight(theHeight), mFrame(0),
      mFrameCount(theFrameCount < 1 ? 1 : theFrameCount), mLoop(theLoop), mLeft(theCenterX - theWidth / 2),
      mTop(theCenterY - theHeight / 2), mCenterX(theCenterX), mCenterY(theCenterY), mTick(0), mReverse(0),
      mLifetime(theLifetime), mOwner(nullptr)
{
}

void PetFX::Update()
{
    ++mTick;
    const bool aFrameTick = mTick % TICKS_PER_FRAME == 0;
    const int aLast = mFrameCount - 1;
    if (mLoop)
    {
        if (aFrameTick && ++mFrame > aLast)
            mFrame = 0;
        return;
    }
    if (!mReverse && mFrame < aLast && aFrameTick)
        ++mFrame;
    // Reversal needs both conditions: a 3-frame effect reaches frame 2 at tick 10 but waits until
    // tick 400, then steps back to frame 1 at tick 400 and frame 0 at tick 405.
    if (mTick >= REVERSE_FROM_TICK && mFrame >= aLast)
        mReverse = 1;
    if (mReverse && mFrame > 0 && aFrameTick)
        --mFrame;
}
