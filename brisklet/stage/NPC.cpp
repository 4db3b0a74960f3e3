/*
 * Runs a customer one tick at a time from the CUSTOMER_STEPS entry for its type and state. The
 * entry's flags choose the action sound, when the tick counter moves, the patience drain and
 * leaving after the walk. Its frame rule moves the animation, and its action walks, hovers, sweeps
 * the needle or turns the wheel. The constructor aims the walk at the chair and draws the look and
 * the bar targets. Patience drops at most once per wall-clock second by the mission's drop rate,
 * scaled down by decoration level.
 */
#include "brisklet/stage/NPC.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/stage/CustomerSteps.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/Time.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr uint32_t PATIENCE_STEP_MS = 1000;
constexpr int HIT_INSET = 30;
constexpr int SOUND_ACT = 45;
constexpr double FREE_SPIN_STEP = 0.05;

// Frames by row (look - 20 for looks 20..31, the last row for any other look) and column
// (0 waiting, 1 walking, 2, 3 angry and leaving).
constexpr int OTHER_LOOKS_ROW = 12;
// Example: look 23 uses row 3, with 25 waiting frames; looks 1 and 9 fall to row 12.
constexpr int FRAME_COUNTS[13][4] = {
    {23, 15, 30, 30}, {40, 15, 30, 30}, {33, 15, 10, 19}, {25, 15, 15, 25}, {20, 15, 20, 16},
    {33, 15, 18, 33}, {40, 15, 15, 15}, {38, 15, 25, 18}, {35, 15, 10, 23}, {35, 15, 10, 20},
    {33, 15, 10, 33}, {30, 15, 25, 30}, {40, 15, 25, 30},
};
constexpr int WAITING_COLUMN = 0;
constexpr int ANGRY_COLUMN = 3;

// The drain's factor in tenths by decoration level 0..5: the wheel customer, and everyone else.
// Tenths keep 25000 - 15 x 0.8 at 24988, where a binary 0.8 would truncate it to 24987.
constexpr int WHEEL_DRAIN_TENTHS[6] = {10, 8, 7, 6, 5, 4};
constexpr int DRAIN_TENTHS[6] = {10, 9, 8, 7, 6, 5};

// Looks with a row of their own in the frame table, and the wheel customer's look.
bool HasFrameRow(int theLook)
{
    return theLook == 1 || (theLook >= NPC::FIRST_LOOK_SET && theLook <= NPC::LAST_LOOK_SET);
}
} // namespace

NPC::NPC(int theX, int theY, int theWidth, int theHeight, int theSpeed, int theType, int theWantedSupply,
         int theWantedPetKind, int theWantedBreed, int theChairCell, const FloorGrid& theGrid,
         int theMissionNumber)
    : mType(theType), mWantedSupply(theWantedSupply), mWantedPetKind(theWantedPetKind),
      mWantedBreed(theWantedBreed), mX(theX), mY(theY), mWidth(theWidth), mHeight(theHeight),
      mSpeed(theSpeed), mChairCell(theChairCell)
{
    // The needle starts at the bar's centre, which is the customer's feet.
    PlaceAround(mX, mY);
    PlaceBar();
    mNeedleX = mBarX;
    mNeedleY = mBarY;
    PlaceNeedle();

    mWalkFromX = mWalkToX = theX;
    mWalkFromY = mWalkToY = theY;
    // A chair off the grid leaves the customer where it came in.
    if (theChairCell >= 0 && theChairCell < static_cast<int>(theGrid.mCells.size()))
    {
        mWalkToX = theGrid.mCells[theChairCell].mCenterX;
        mWalkToY = theGrid.mCells[theChairCell].mCenterY;
    }

    const CustomerKind& aKind =
        mType >= 0 && mType < NUM_CUSTOMER_TYPES ? CUSTOMER_KINDS[mType] : UNKNOWN_CUSTOMER_KIND;
    if (!aKind.mKeepsSupply)
        mWantedSupply = 0;
    if (!aKind.mKeepsPetWish)
        mWantedPetKind = mWantedBreed = 0;
    // A kind's delay of 0 or below keeps the default.
    if (aKind.mActDelay > 0)
        mActDelay = aKind.mActDelay;
    if (aKind.mLook == LookRule::RANDOM)
    {
        // A negative mission number from a damaged profile must not divide by zero.
        int aLooks = theMissionNumber / 5 + 5 > 0 ? theMissionNumber / 5 + 5 : 1;
        // Draw 1 gives look 1 and any other draw n gives look n + 19. Example: mission 10 allows 7
        // draws, so looks 1 and 21 to 26.
        int aDraw = platform::CrtRand() % aLooks + 1;
        mLook = aDraw == 1 ? 1 : aDraw + 19;
    }
    else if (aKind.mLook == LookRule::WHEEL)
        mLook = WHEEL_LOOK;
    if (aKind.mTargets == TargetRule::DRAWN)
    {
        // Distinct quarters of the bar, in the order drawn.
        int aCount = platform::CrtRand() % 4 + 1;
        bool aTaken[5] = {};
        while (static_cast<int>(mTargets.size()) < aCount)
        {
            int aZone = platform::CrtRand() % 4 + 1;
            if (aTaken[aZone])
                continue;
            aTaken[aZone] = true;
            // Centres 15, 45, 75 and 105 are the middles of the 30-pixel quarters of the 120-pixel
            // bar; at most four draws of four zones let the loop end.
            mTargets.push_back(aZone * 30 - 15);
        }
    }
    else if (aKind.mTargets == TargetRule::THREE)
        mTargets = {20, 60, 100};

    mNeedleRight = true;
    SetPath();
}

void NPC::SetPath()
{
    mPoints.clear();
    AppendPixelLine(mWalkFromX, mWalkFromY, mWalkToX, mWalkToY, mPoints);
    mState = CUSTOMER_WALKING;
    mPointIndex = 0;
}

void NPC::PlaceAround(int theX, int theY)
{
    mLeft = theX - mWidth / 2;
    mTop = theY - mHeight / 2 - 40;
    // The bubble sits 10 pixels left of the feet and 182 above, the default sprite height, and the
    // icon 21 right and 10 down inside it.
    mBubbleX = theX - 10;
    mBubbleY = theY - 182;
    mIconX = mBubbleX + 21;
    mIconY = mBubbleY + 10;
}

void NPC::PlaceBar()
{
    mBarX = mX;
    mBarY = mY;
    mBarLeft = mBarX - mBarWidth / 2;
    mBarTop = mBarY - mBarHeight / 2;
}

void NPC::PlaceNeedle()
{
    mNeedleLeft = mNeedleX - mNeedleWidth / 2;
    mNeedleTop = mNeedleY - mNeedleHeight / 2;
}

bool NPC::HitTest(int x, int y) const
{
    return mLeft + HIT_INSET <= x && x < mLeft + mWidth - HIT_INSET && mTop <= y && y < mTop + mHeight;
}

int NPC::FrameCount(int theLook, int theColumn)
{
    // Any look outside 20..31, looks 1 and 9 included, reads the last row.
    int aRow =
        theLook >= FIRST_LOOK_SET && theLook <= LAST_LOOK_SET ? theLook - FIRST_LOOK_SET : OTHER_LOOKS_ROW;
    return FRAME_COUNTS[aRow][theColumn];
}

bool NPC::WheelSectorKind(float theAngle, int* theBreed, int* theKind)
{
    struct Sector
    {
        double mFrom;
        int mKind; // 0 wins nothing
    };
    // From the top down: the first sector the angle reaches.
    constexpr Sector SECTORS[] = {{5.495, 4}, {4.71, 0}, {3.925, 3}, {3.14, 0},
                                  {2.355, 2}, {1.57, 0}, {0.785, 1}};
    // Sectors are a quarter pi (0.785) wide. Example: 2.5 falls in the sector from 2.355 and wins
    // kind 2; 1.0 wins kind 1; an angle below 0.785 matches none and wins nothing.
    for (const Sector& aSector : SECTORS)
    {
        if (theAngle < aSector.mFrom)
            continue;
        if (aSector.mKind == 0)
            return false;
        *theBreed = 1;
        *theKind = aSector.mKind;
        return true;
    }
    return false;
}

void NPC::Rest(int theLast)
{
    // Example: when the last frame passes at tick 1000 with a pause of 300, frame 0 holds until
    // tick 1300.
    if (mTick % FRAME_TICKS == 0 && mTick >= mPauseUntil)
        ++mFrame;
    if (mFrame > theLast)
    {
        mFrame = 0;
        mPauseUntil = mTick + mPauseLength;
    }
}

void NPC::Cycle(int theLast)
{
    if (mTick % FRAME_TICKS == 0)
        ++mFrame;
    if (mFrame > theLast)
        mFrame = 0;
}

void NPC::Loop(int theLast)
{
    if (mTick % FRAME_TICKS == 0 && mTick >= mPauseUntil)
        ++mFrame;
    if (mFrame > theLast)
        mFrame = 0;
}

void NPC::RunOnce(int thePeriod, int theLast)
{
    if (mTick % thePeriod == 0 && mTick >= mPauseUntil)
        ++mFrame;
    if (mFrame > theLast)
        mFrame = theLast;
}

void NPC::Walk()
{
    bool anArrived = true;
    if (!mPoints.empty())
    {
        const std::pair<int, int>& aLast = mPoints.back();
        if (mX != aLast.first)
            mX = mPoints[mPointIndex].first;
        if (mY != aLast.second)
            mY = mPoints[mPointIndex].second;
        mPointIndex += mSpeed;
        // Example: 7 points at speed 3 show points 0 and 3, and the second update, with the index
        // at 6, arrives.
        anArrived = mPointIndex >= static_cast<int>(mPoints.size()) - 1;
        if (anArrived)
        {
            mX = aLast.first;
            mY = aLast.second;
        }
    }
    // A walk without points (a chair off the grid) ends where it stands.
    if (anArrived)
    {
        if (mNextState == CUSTOMER_LEAVING)
            mState = CUSTOMER_LEAVING;
        else
        {
            mState = CUSTOMER_WAITING;
            mFrame = 0;
        }
    }
    PlaceAround(mX, mY);
    PlaceBar();
}

void NPC::SweepNeedle()
{
    if (!mNeedleRight)
    {
        mNeedleX -= mNeedleSpeed;
        PlaceNeedle();
        // The needle turns only once past an edge, so it can go beyond the bar by up to
        // mNeedleSpeed pixels.
        if (mNeedleLeft < mBarLeft)
            mNeedleRight = true;
    }
    else
    {
        mNeedleX += mNeedleSpeed;
        PlaceNeedle();
        if (mNeedleLeft + mNeedleWidth > mBarLeft + mBarWidth)
            mNeedleRight = false;
    }
}

void NPC::SlowWheel()
{
    double aLeft = mSpinAngle - mWheelAngle;
    // The wheel slows in three steps as the remaining angle shrinks, and can pass the stop by up
    // to one step.
    if (aLeft > 3)
        mWheelAngle += 0.035;
    else if (aLeft > 1)
        mWheelAngle += 0.025;
    else
        mWheelAngle += 0.012;
    if (mSpinAngle <= mWheelAngle)
    {
        // The stop is brought back within one turn so the sector table applies; on later ticks the
        // same angle gives the same result.
        if (mSpinAngle > TWO_PI)
            mSpinAngle -= TWO_PI;
        // A losing sector leaves the wanted pet kind and breed as they were.
        WheelSectorKind(static_cast<float>(mSpinAngle), &mWantedBreed, &mWantedPetKind);
    }
}

void NPC::Drain(int theDrop, int theDecorLevel)
{
    int aLevel = std::clamp(theDecorLevel, 0, 5);
    // Example: the wheel customer at level 5 (4 tenths) with patience 25000 and a drop of 15 keeps
    // (250000 - 60) / 10 = 24994.
    int aTenths = mType == CUSTOMER_WHEEL ? WHEEL_DRAIN_TENTHS[aLevel] : DRAIN_TENTHS[aLevel];
    // Truncated toward zero, and never below empty.
    int64_t aLeft = (static_cast<int64_t>(mPatience) * 10 - static_cast<int64_t>(theDrop) * aTenths) / 10;
    // Example: patience 1 and a drop of 15 at level 0 gives (10 - 150) / 10 = -14, clamped to 0.
    mPatience = static_cast<int>(std::clamp<int64_t>(aLeft, 0, INT32_MAX));
}

void NPC::Animate(const FrameStep& theStep)
{
    int aLast = theStep.mLast;
    // The two markers stand for the look's own last waiting or angry frame from FRAME_COUNTS.
    if (aLast == LOOK_WAITING_LAST)
        aLast = FrameCount(mLook, WAITING_COLUMN) - 1;
    else if (aLast == LOOK_ANGRY_LAST)
        aLast = FrameCount(mLook, ANGRY_COLUMN) - 1;
    switch (theStep.mRule)
    {
    case FrameRule::NONE:
        break;
    case FrameRule::REST:
        Rest(aLast);
        break;
    case FrameRule::CYCLE:
        Cycle(aLast);
        break;
    case FrameRule::LOOP:
        Loop(aLast);
        break;
    case FrameRule::RUN_ONCE:
        RunOnce(theStep.mPeriod, aLast);
        break;
    }
}

const FrameStep* NPC::FramesFor(const CustomerStep& theStep, int theState, bool theCalm) const
{
    const CustomerStep* aStep = &theStep;
    // Steps marked BY_LOOK depend on the look: the wheel look takes the wheel customer's step for
    // this state, and looks other than 1 and 20..31 get no frames.
    if (theStep.mFlags & BY_LOOK)
    {
        if (mLook == WHEEL_LOOK)
            aStep = &CUSTOMER_STEPS[CUSTOMER_WHEEL][theState];
        else if (!HasFrameRow(mLook))
            return nullptr;
    }
    return theCalm ? &aStep->mCalm : &aStep->mAngry;
}

void NPC::FreeSpin()
{
    mWheelAngle += FREE_SPIN_STEP;
    // About 126 steps of 0.05 make a turn; the angle restarts at exactly 0 rather than keeping the
    // remainder.
    if (mWheelAngle >= TWO_PI)
        mWheelAngle = 0;
}

void NPC::FollowBar()
{
    mNeedleX = mBarX;
    mNeedleY = mBarY;
    PlaceNeedle();
}

void NPC::Update(int theDecorLevel, int theMouseX, int theMouseY, StageManagement::Mission* theMission,
                 Ovra::GameApp* theApp)
{
    if (mPatience <= 0)
        mPatience = 0;
    // At most one step per update, however long the update took.
    uint32_t aNow = GetTickCount();
    // The first update only starts the clock, so no drop comes before a second has passed.
    if (mLastSecond == 0)
        mLastSecond = aNow;
    int aDrop = 0;
    // Unsigned subtraction keeps this right across the wrap of the millisecond counter.
    if (aNow - mLastSecond >= PATIENCE_STEP_MS)
    {
        aDrop = theMission ? theMission->ClientPatientDropRate : 0;
        mLastSecond = aNow;
    }
    // Calm is judged before this tick's drain.
    const bool aCalm = mPatience > ANGRY_PATIENCE;

    // The look check below keeps the dereferenced FramesFor result non-null, since looks 1 and 9
    // always get frames; the bar and the walk point stay where they were.
    if (mHover == HOVER_DRAGGED)
    {
        // Only pet buyers are dragged; the sprite follows the mouse, the point stays on the chair.
        if (mType != CUSTOMER_PET_BUYER)
            return;
        // Of the looks, only the first and the wheel customer's move while dragged.
        if (mLook == 1 || mLook == WHEEL_LOOK)
            Animate(
                *FramesFor(CUSTOMER_STEPS[CUSTOMER_PET_BUYER][CUSTOMER_WAITING], CUSTOMER_WAITING, aCalm));
        ++mTick;
        Drain(aDrop, theDecorLevel);
        PlaceAround(theMouseX, theMouseY);
        return;
    }

    PlaceAround(mX, mY);
    PlaceBar();

    // An out-of-range type or state stops here, after the sprite is placed.
    if (mType < 0 || mType >= NUM_CUSTOMER_TYPES || mState < 0 || mState >= NUM_CUSTOMER_STATES)
        return;
    const CustomerStep& aStep = CUSTOMER_STEPS[mType][mState];
    // The sound plays on each update whose frame is 0 in such a state.
    if (aStep.mFlags & ACT_SOUND && mFrame == 0 && theApp)
        theApp->PlaySample(SOUND_ACT);
    // Ticking before or after the animation decides which tick the frame rules' modulo checks see.
    if (aStep.mFlags & TICK_BEFORE)
        ++mTick;
    if (const FrameStep* aFrames = FramesFor(aStep, mState, aCalm))
        Animate(*aFrames);
    if (aStep.mFlags & TICK_AFTER)
        ++mTick;
    if (aStep.mFlags & DRAINS)
        Drain(aDrop, theDecorLevel);
    // The next arrival in Walk then goes to leaving instead of waiting.
    if (aStep.mFlags & LEAVE_NEXT)
        mNextState = CUSTOMER_LEAVING;

    switch (aStep.mAction)
    {
    case CustomerAction::NONE:
        break;
    case CustomerAction::WALK:
        Walk();
        break;
    case CustomerAction::WALK_WITH_BAR:
        Walk();
        FollowBar();
        break;
    case CustomerAction::HOVER:
        // Hover is recomputed each update, so it clears once the mouse leaves.
        mHover = HitTest(theMouseX, theMouseY) ? HOVER_OVER : HOVER_NONE;
        break;
    case CustomerAction::SWEEP_NEEDLE:
        SweepNeedle();
        break;
    case CustomerAction::FREE_SPIN:
        FreeSpin();
        break;
    case CustomerAction::SLOW_WHEEL:
        SlowWheel();
        break;
    }
}
