/*
 * Maps a time to the cel an animated strip shows. Compute turns the fields into a usable timing:
 * it clamps the cel count and delay to at least 1, builds the ping-pong order, fills every frame's
 * delay and sums the total. GetCel then wraps the time by that total, finds the frame either by
 * one shared delay or by walking the per-frame delays, and maps the frame through the order. A
 * record never computed answers cel 0.
 */
#include "ovraappframework/graphics/CelAnimation.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Ovra
{
CelAnimation::CelAnimation() : mKind(CelAnimNone), mFrameDelay(1), mCelCount(1), mTotalDuration(1) {}

CelAnimation::~CelAnimation() = default;

void CelAnimation::SetFrameDelay(int theFrame, int theDelay)
{
    if (theFrame < 0)
        return;
    if (static_cast<int>(mFrameDelays.size()) <= theFrame)
        mFrameDelays.resize(theFrame + 1, 0);
    mFrameDelays[theFrame] = theDelay;
}

void CelAnimation::Compute(int theNumCels, int theBeginDelay, int theEndDelay)
{
    mCelCount = std::max(theNumCels, 1);
    mFrameDelay = std::max(mFrameDelay, 1);

    if (mKind == CelAnimPingPong && mCelCount >= 2)
    {
        // Both ends appear once per cycle: 4 cels give the order 0 1 2 3 2 1, which is 2 * 4 - 2 =
        // 6 frames.
        mFrameOrder.resize(2 * theNumCels - 2);
        int anIndex = 0;
        for (int i = 0; i < theNumCels; i++)
            mFrameOrder[anIndex++] = i;
        for (int i = theNumCels - 2; i >= 1; i--)
            mFrameOrder[anIndex++] = i;
    }

    // From here on mCelCount counts frames of the order, not cels, so the delays and the wrap
    // below run over the order's length.
    if (!mFrameOrder.empty())
        mCelCount = static_cast<int>(mFrameOrder.size());

    if (theBeginDelay > 0)
        SetFrameDelay(0, theBeginDelay);
    // The end delay lands on the last frame of the order; in ping-pong that is the final backward
    // step, e.g. index 5 (cel 1) of 0 1 2 3 2 1.
    if (theEndDelay > 0)
        SetFrameDelay(mCelCount - 1, theEndDelay);

    // Summed in 64 bits and held to INT_MAX: GetCel then never sees a total that wrapped.
    int64_t aTotal = 0;
    if (!mFrameDelays.empty())
    {
        // The list is trimmed or padded to one entry per frame, and any entry below 1 takes the
        // shared delay: delays {0, 5} with 3 frames and delay 2 become {2, 5, 2}, total 9.
        mFrameDelays.resize(mCelCount, 0);
        for (int& aDelay : mFrameDelays)
        {
            if (aDelay < 1)
                aDelay = mFrameDelay;
            aTotal += aDelay;
        }
    }
    else
        aTotal = static_cast<int64_t>(mFrameDelay) * mCelCount;
    mTotalDuration = static_cast<int>(std::min<int64_t>(aTotal, INT_MAX));
}

int CelAnimation::GetPerFrameCel(int theTime) const
{
    int aRest = theTime;
    for (int aFrame = 0; aFrame < static_cast<int>(mFrameDelays.size()); aFrame++)
    {
        aRest -= mFrameDelays[aFrame];
        // With delays {2, 5, 2} and time 6: 6 - 2 = 4, then 4 - 5 = -1, so frame 1.
        if (aRest < 0)
            return aFrame;
    }
    return mCelCount - 1;
}

int CelAnimation::GetCel(int theTime) const
{
    if (theTime < 0)
        theTime = 0;
    // A record whose timing cannot be divided (filled by hand, never computed) shows its first cel.
    if (mTotalDuration < 1 || mFrameDelay < 1 || mCelCount < 1)
        return mFrameOrder.empty() ? 0 : mFrameOrder.front();

    int aFrame;
    // A one-shot animation holds its last frame once the whole duration has passed instead of
    // wrapping.
    if (mKind == CelAnimOnce && theTime >= mTotalDuration)
    {
        if (!mFrameOrder.empty())
            return mFrameOrder.back();
        return mCelCount - 1;
    }

    // Shared delay 3 over 4 frames gives a total of 12; time 14 wraps to 2, and 2 / 3 is frame 0.
    int aTime = theTime % mTotalDuration;
    if (mFrameDelays.empty())
        aFrame = (aTime / mFrameDelay) % mCelCount;
    else
        aFrame = GetPerFrameCel(aTime);

    if (!mFrameOrder.empty())
        return mFrameOrder[aFrame];
    return aFrame;
}
} // namespace Ovra
