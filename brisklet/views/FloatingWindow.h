// A panel that slides in to its target, stays (closing itself after a while when asked), and
// slides back to where it started. Times count the window's own updates.
#pragma once

class FloatingWindow
{
public:
    int mKind = 0;  // picks the picture
    int mState = 0; // 0 sliding in, 1 shown, 2 sliding out
    int mHover = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mX = 0;
    int mY = 0;
    int mCenterX = 0;
    int mCenterY = 0;
    int mTargetX = 0;
    int mTargetY = 0;
    int mStartX = 0;
    int mStartY = 0;
    int mSpeed = 0; // pixels per update
    bool mAutoClose = false;
    int mTick = 0;
    int mDuration = 0;
    int mCloseTick = 0;

    FloatingWindow() = default;
    FloatingWindow(int x, int y, int theTargetX, int theTargetY, int theWidth, int theHeight, int theSpeed,
                   bool theAutoClose, int theDuration, int theKind);

    // Only x moves. A window that starts on its target never leaves state 0.
    void Update(int theMouseX, int theMouseY);
    // Strictly inside, on every side.
    bool Contains(int x, int y) const;
};
