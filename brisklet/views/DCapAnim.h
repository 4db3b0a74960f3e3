// One playing sprite strip: frames side by side in one row of an image, one cycle in a fixed
// number of milliseconds, played a number of times (-1 endless). The views also keep filled
// instances as templates that DCapAnimManager copies whenever the effect is wanted.
//
// An instance whose cel width or duration is below 1, or whose image is null, cannot play: it
// counts as finished at once and is never drawn.
#pragma once

#include "ovraappframework/foundation/Transform2D.h"

namespace Ovra
{
class Image;
}

class DCapAnim
{
public:
    Ovra::Transform2D mTransform;
    bool mUseTransform = false;
    Ovra::Image* mImage = nullptr; // not owned
    int mCelWidth = 0;
    int mCelHeight = 0; // of the source rectangle, and for centring
    int mFrame = 0;
    int mCycles = 0; // completed
    int mLoops = 0;  // cycles to play; -1 endless
    int mX = 0;      // centre on the screen
    int mY = 0;
    int mElapsed = 0; // milliseconds into the current cycle
    int mDuration = 0;
    bool mRemoveWhenDone = false;

    DCapAnim() = default;
    DCapAnim(Ovra::Image* theImage, int theCelWidth, int theCelHeight, int theDuration, int theLoops,
             bool theRemoveWhenDone);
    virtual ~DCapAnim() = default;

    // Also sets the image's own cel grid to one row of (width / cel width) columns, which every
    // user of the shared image sees; a cel width below 1 leaves the grid alone.
    void Init(Ovra::Image* theImage, int theCelWidth, int theCelHeight, int theDuration, int theLoops,
              bool theRemoveWhenDone);
    // Nine values, row by row; the instance is drawn through them from now on.
    void SetTransform(const float* theMatrix);
    // Plays theLoops more cycles from a fresh count.
    void Replay(int theLoops);

    bool CanPlay() const;
    bool IsFinished() const;
};
