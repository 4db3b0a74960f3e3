// A frame effect over a pet or a supply station, tied to that owner so that the stage can find
// it again. Frames change every fifth update: a looping effect cycles, any other plays forward,
// holds its last frame until update 400, plays back to the first and holds it until its
// lifetime ends. Frame counts below 1 count as 1.
#pragma once

class PetFX
{
public:
    int mKind = 0;
    int mValue = 0; // non-zero: drawn mirrored
    int mWidth = 0;
    int mHeight = 0;
    int mFrame = 0;
    int mFrameCount = 1;
    bool mLoop = false;
    int mLeft = 0;
    int mTop = 0;
    int mCenterX = 0;
    int mCenterY = 0;
    int mTick = 0;
    int mReverse = 0;
    int mLifetime = 0;      // ticks
    void* mOwner = nullptr; // a pet or a station; not owned

    PetFX() = default;
    PetFX(int theWidth, int theHeight, int theCenterX, int theCenterY, int theLifetime, int theFrameCount,
          int theKind, int theValue, bool theLoop);

    void Update();
    bool IsFinished() const { return mTick >= mLifetime; }
};
