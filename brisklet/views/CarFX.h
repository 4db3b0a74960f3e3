// A sprite that slides horizontally by a fixed step per update, cycling five frames, until
// its owner sees it past the right edge of the screen. Steps below 1 leave it done at once.
#pragma once

class CarFX
{
public:
    int mKind = 0; // which of two pictures
    int mDone = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mFrame = 0; // 0..4
    int mLeft = 0;
    int mTop = 0;
    double mX = 0; // centre
    int mY = 0;
    int mTick = 0;
    double mStepX = 0;
    int mTargetX = 0;
    int mValue = 0;
    int mSteps = 0;

    CarFX() = default;
    CarFX(int theWidth, int theHeight, int theX, int theY, int theSteps, int theTargetX, int theValue,
          int theKind);

    // Keeps moving past the target.
    void Update();
};
