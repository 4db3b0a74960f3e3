/*
 * Runs one pet tick by tick. Update drains happiness once a wall-clock second at the mission's
 * rate and tracks hover and dragging. It then drives the cycle idle, need (ChooseNeed), service
 * (started by FinishService from outside), back to idle, with a toilet service leading later to a
 * clean-up. All timers count mTick, which grows by one at the end of each Update. Animate decides
 * per state and kind how frames advance and wrap, and Pause holds the frame until mAnimPauseTick.
 */
#include "brisklet/stage/Pet.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/ShopVocabulary.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/Time.h"

namespace
{
// Percent chances of needs 3, 4, 5, 6, 7, 8 by kind and breed; each row sums to 100.
constexpr int NEED_CHANCES[4][4][6] = {
    {{60, 30, 10, 0, 0, 0}, {30, 40, 5, 5, 0, 20}, {50, 40, 10, 0, 0, 0}, {30, 5, 5, 20, 25, 15}},
    {{20, 30, 40, 0, 0, 10}, {5, 30, 15, 5, 25, 20}, {20, 10, 40, 0, 0, 30}, {5, 30, 5, 15, 20, 25}},
    {{60, 30, 10, 0, 0, 0}, {5, 5, 30, 20, 15, 25}, {10, 40, 20, 0, 0, 30}, {15, 5, 30, 25, 20, 5}},
    {{10, 15, 15, 35, 0, 25}, {15, 5, 5, 25, 20, 30}, {30, 10, 40, 0, 0, 20}, {20, 15, 5, 5, 25, 30}},
};

constexpr int FULL_HAPPINESS = 1000;
constexpr uint32_t DRAIN_INTERVAL_MS = 999; // a drain once more than this has passed

// The last frame of the eating and toy strips by kind; 0 means the idle wrap.
constexpr int EATING_LAST_FRAME[4] = {27, 9, 7, 17};
constexpr int TOY_LAST_FRAME[4] = {12, 19, 9, 0};
} // namespace

// At level 10 the pet loses (10/5+1)*3 = 9 per hungry patience step, asks after 950 ticks and
// waits 480 ticks per patience step. The breed index is 0-based and mBreed 1-based.
Pet::Pet(int theCell, int theKind, int theBreedIndex, int theSide, int theCenterX, int theCenterY,
         int theWidth, int theHeight, int theLevel, int theGrowthStep)
    : mKind(theKind), mBreed(theBreedIndex + 1), mCell(theCell), mPatienceDrop((theLevel / 5 + 1) * 3),
      mGrowthStep(theGrowthStep), mIdleTime(1000 - 5 * theLevel), mPatienceStep(500 - 2 * theLevel),
      mCenterX(theCenterX), mCenterY(theCenterY), mWidth(theWidth), mHeight(theHeight), mSide(theSide)
{
    // mTick is still 0 here, so the first need comes after mIdleTime ticks.
    mNextNeedTick = mTick + mIdleTime;
    PlaceAround(mCenterX, mCenterY);
    SetNeedChances(mKind, mBreed);
}

void Pet::SetNeedChances(int theKind, int theBreed)
{
    if (theKind < 1 || theKind > 4 || theBreed < 1 || theBreed > 4)
        return;
    // Rows are indexed by kind - 1 and breed - 1.
    const int(&aRow)[6] = NEED_CHANCES[theKind - 1][theBreed - 1];
    for (int i = 0; i < 6; ++i)
        mNeedChances[i] = aRow[i];
}

void Pet::PlaceAround(int theX, int theY)
{
    mLeft = theX - mWidth / 2;
    mTop = theY - mHeight / 2;
    // Side 1 puts the bubble 10 right of the centre; any other side puts it 84 left. Both sit 84
    // above.
    mBubbleX = mSide == 1 ? theX + 10 : theX - 84;
    mBubbleY = theY - 84;
    mBubbleIconX = mBubbleX + 21;
    mBubbleIconY = mBubbleY + 10;
}

void Pet::ChooseNeed()
{
    // With a row summing to 100 every roll 1..100 finds a need. The all-zero chances of a default
    // pet find none, yet the patience timer still restarts.
    int aRoll = platform::CrtRand() % 100 + 1;
    int aSum = 0;
    for (int i = 0; i < 6; ++i)
    {
        aSum += mNeedChances[i];
        if (aRoll <= aSum)
        {
            mState = FIRST_PET_NEED + i;
            break;
        }
    }
    mPatienceTick = mTick + mPatienceStep;
}

void Pet::FinishService(int theReward)
{
    // The reward is added before the state changes. Happiness may pass FULL_HAPPINESS until Update
    // clamps it when the service ends.
    mHappiness += theReward;
    if (mState >= FIRST_PET_NEED && mState <= LAST_PET_NEED)
    {
        if (mState == PET_NEED_FOOD)
        {
            // Eating starts its strip at frame 0 with no pause pending.
            mFrame = 0;
            mAnimPauseTick = -1;
        }
        // Each need state maps to its service state by the fixed offset SERVICE_OF_NEED.
        mState += SERVICE_OF_NEED;
    }
    else if (mState == PET_CLEAN_UP)
    {
        // The clean-up has no service phase: the pet is idle at once and may ask again after
        // mIdleTime.
        mState = PET_IDLE;
        mToiletPending = false;
        mNextNeedTick = mTick + mIdleTime;
    }
    mServiceEndTick = mTick + mServiceTime;
}

bool Pet::HitTest(int x, int y) const
{
    return mLeft <= x && x < mLeft + mWidth && mTop <= y && y < mTop + mHeight;
}

int Pet::NeedSound() const
{
    switch (mKind)
    {
    case 1:
        // Kind 1 uses one sample for breeds 1 and 2 and another for breeds 3 and 4.
        return mBreed <= 2 ? 26 : 25;
    case 2:
        return 47;
    case 3:
        return 27;
    case 4:
        return 28;
    default:
        // -1 means no sound; Update plays only values of 0 and up.
        return -1;
    }
}

void Pet::AdvanceIdleFrame()
{
    // Frames move only once every FRAME_TICKS ticks.
    if (mTick % FRAME_TICKS != 0)
        return;
    // Kind 1 in mode 2 cycles frames 0..6 even during a pause.
    if (mKind == 1 && mAnimMode == 2)
    {
        if (++mFrame > 6)
            mFrame = 0;
    }
    else if (mTick >= mAnimPauseTick)
        ++mFrame;
}

void Pet::AdvancePlainFrame()
{
    if (mTick % FRAME_TICKS == 0 && mTick >= mAnimPauseTick)
        ++mFrame;
}

void Pet::WrapIdleFrame(bool theKindTwoPauses, bool theHoldsModeTwo)
{
    switch (mKind)
    {
    case 1:
        if (mAnimMode == 1 && mFrame > 17)
        {
            mFrame = 0;
            Pause();
            mAnimMode = 2;
        }
        else if (mAnimMode == 2)
        {
            // When holding mode 2, the mode ends after frame 6 with a pause; otherwise it ends
            // once the pause has run out.
            if (theHoldsModeTwo ? mFrame > 6 : mTick >= mAnimPauseTick)
            {
                mFrame = 0;
                if (theHoldsModeTwo)
                    Pause();
                // The next idle mode is 1, 2 or 3.
                mAnimMode = platform::CrtRand() % 3 + 1;
            }
        }
        else if (mAnimMode == 3 && mFrame > 6)
        {
            mFrame = 0;
            Pause();
            mAnimMode = 2;
        }
        break;
    case 2:
        if (mFrame > 9)
        {
            mFrame = 0;
            if (theKindTwoPauses)
                Pause();
        }
        break;
    case 3:
        if (mFrame > (mAnimMode == 1 ? 24 : 9))
        {
            mFrame = 0;
            Pause();
            // Kind 3 alternates between modes 1 and 2 at random.
            mAnimMode = platform::CrtRand() % 2 + 1;
        }
        break;
    case 4:
        if (mFrame > (mBreed == 4 ? 14 : 24))
        {
            mFrame = 0;
            Pause();
        }
        break;
    default:
        break;
    }
}

void Pet::Animate()
{
    switch (mState)
    {
    case PET_NEED_CARE:
        AdvancePlainFrame();
        WrapIdleFrame(false, false);
        break;
    case PET_CLEAN_UP:
    case PET_BEING_WASHED:
        AdvanceIdleFrame();
        WrapIdleFrame(true, false);
        break;
    case PET_CARED_FOR:
        AdvanceIdleFrame();
        WrapIdleFrame(false, true);
        break;
    case PET_EATING:
        AdvancePlainFrame();
        // The eating strip wraps after the kind's last frame, for example after frame 27 for kind
        // 1.
        if (mKind >= FIRST_PET_KIND && mKind <= LAST_PET_KIND && mFrame > EATING_LAST_FRAME[mKind - 1])
            mFrame = 0;
        break;
    case PET_PLAYING:
        AdvancePlainFrame();
        // Kinds 1..3 loop the toy strip; kind 4 takes the idle wrap, so TOY_LAST_FRAME[3] is not
        // read.
        if (mKind >= 1 && mKind <= 3)
        {
            if (mFrame > TOY_LAST_FRAME[mKind - 1])
                mFrame = 0;
        }
        else
            WrapIdleFrame(false, false);
        break;
    default:
        AdvanceIdleFrame();
        WrapIdleFrame(false, false);
        break;
    }
}

void Pet::Update(int theMouseX, int theMouseY, const StageManagement::Mission& theMission,
                 Ovra::GameApp* theApp)
{
    // Negative happiness is clamped before the drain, so the drain below may take it under zero
    // again until the next tick.
    if (mHappiness < 1)
        mHappiness = 0;
    uint32_t aNow = GetTickCount();
    // The first update only sets the baseline; no drain happens on it.
    if (mLastDrainTime == 0)
        mLastDrainTime = aNow;
    // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond counter.
    if (aNow - mLastDrainTime > DRAIN_INTERVAL_MS)
    {
        mHappiness -= theMission.PetPatientDropRate;
        mLastDrainTime = aNow;
    }

    // While dragged the rectangle follows the mouse; once hover is none again it is placed back
    // around the centre.
    if (mHover == HOVER_NONE)
    {
        // Tested before the rectangle comes back from a drag.
        if (HitTest(theMouseX, theMouseY))
            mHover = HOVER_OVER;
        PlaceAround(mCenterX, mCenterY);
    }
    else if (mHover == HOVER_OVER)
    {
        PlaceAround(mCenterX, mCenterY);
        if (!HitTest(theMouseX, theMouseY))
            mHover = HOVER_NONE;
    }
    else if (mHover == HOVER_DRAGGED)
        PlaceAround(theMouseX, theMouseY);

    if (mState == PET_IDLE)
    {
        Animate();
        // A pending toilet blocks new needs until its clean-up comes and is served.
        if (!mToiletPending && mTick >= mNextNeedTick)
        {
            int aSound = NeedSound();
            if (theApp && aSound >= 0)
                theApp->PlaySample(aSound);
            ChooseNeed();
        }
        else if (mToiletPending && mTick >= mToiletTick)
        {
            mState = PET_CLEAN_UP;
            mPatienceTick = mTick + mPatienceStep;
        }
    }
    else if (mState >= FIRST_PET_NEED && mState <= PET_CLEAN_UP)
    {
        Animate();
        if (mTick >= mPatienceTick)
        {
            // Only the food need costs happiness when patience runs out; other needs just restart
            // the timer.
            if (mState == PET_NEED_FOOD)
                mHappiness -= mPatienceDrop;
            mPatienceTick = mTick + mPatienceStep;
            if (mHappiness < 1)
                mHappiness = 0;
        }
    }
    else if (mState >= FIRST_PET_SERVICE && mState <= LAST_PET_SERVICE)
    {
        Animate();
        if (mTick >= mServiceEndTick)
        {
            int aServed = mState;
            mState = PET_IDLE;
            mNextNeedTick = mTick + mIdleTime;
            // Growth may overshoot by one step, e.g. 95 + 10 = 105. The next finished service sets
            // it to 100.
            if (mGrowth < FULL_GROWTH)
                mGrowth += mGrowthStep;
            else
                mGrowth = FULL_GROWTH;
            if (mHappiness > FULL_HAPPINESS - 1)
                mHappiness = FULL_HAPPINESS;
            // The eating strip, and the toy strip of breeds other than 4, restart at frame 0 for
            // the idle animation.
            if (aServed == PET_EATING)
                mFrame = 0;
            else if (aServed == PET_PLAYING && mBreed != 4)
                mFrame = 0;
            else if (aServed == PET_ON_TOILET)
            {
                // A toilet service schedules the clean-up mToiletDelay ticks later.
                mToiletPending = true;
                mToiletTick = mTick + mToiletDelay;
            }
        }
    }
    // The tick advances last, so timers set during this call are first compared on the next one.
    ++mTick;
}
