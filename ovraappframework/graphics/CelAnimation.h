// The timing of an animated cel strip: which cel shows at a given time. The resource
// manifest fills the fields and calls Compute; time is in whatever unit the delays use.
#pragma once

#include <vector>

namespace Ovra
{
enum CelAnimKind
{
    CelAnimNone = 0,
    CelAnimOnce = 1,     // plays once and stays on the last frame
    CelAnimPingPong = 2, // forward, then backward
    CelAnimLoop = 3,
};

class CelAnimation
{
public:
    int mKind;
    int mFrameDelay;
    int mCelCount;
    std::vector<int> mFrameDelays; // empty: every frame shows mFrameDelay
    std::vector<int> mFrameOrder;  // empty: frame n shows cel n
    // Sum of the frame delays. A record never computed answers as one frame of delay 1.
    int mTotalDuration;

    CelAnimation();
    CelAnimation(const CelAnimation&) = default;
    CelAnimation& operator=(const CelAnimation&) = default;
    ~CelAnimation();

    // Grows the delay list to theFrame + 1 entries (new ones 0) when shorter.
    void SetFrameDelay(int theFrame, int theDelay);
    void Compute(int theNumCels, int theBeginDelay, int theEndDelay);
    // The frame at theTime within one pass of the per-frame delays.
    int GetPerFrameCel(int theTime) const;
    // A negative time counts as 0; a record with no positive total shows its first cel.
    int GetCel(int theTime) const;
};
} // namespace Ovra
