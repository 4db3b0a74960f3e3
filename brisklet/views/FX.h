// A frame effect centred on a point, played over a duration counted in update steps. The
// strip can play several times within the duration, or loop for as long as it is kept.
// Repeats and frame counts below 1 count as 1.
#pragma once

class FX
{
public:
    int mKind = 0; // selects the picture
    int mWidth = 0;
    int mHeight = 0;
    int mFrame = 0;
    int mFrameCount = 1;
    int mLeft = 0;
    int mTop = 0;
    int mCenterX = 0;
    int mCenterY = 0;
    int mTick = 0;
    double mTicksPerFrame = 0;
    int mNextFrameTick = 0;
    double mDuration = 0; // ticks
    bool mLoop = false;
    bool mFlag = false; // turned by mValue degrees when drawn
    int mValue = 0;
    int mRepeatIndex = 0;
    int mRepeats = 1; // plays of the strip within the duration

    FX() = default;
    FX(int theWidth, int theHeight, int theCenterX, int theCenterY, int theDuration, int theFrameCount,
       int theKind, bool theLoop, bool theFlag, int theValue, int theRepeats);

    // One step. The first frame lasts duration / frames, every later one that divided by the
    // repeats. A finished strip stays one past its last frame.
    void Update();
    bool IsFinished() const { return !mLoop && mTick >= mDuration; }
};
