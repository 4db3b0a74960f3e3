// A customer's ticks on the test clock: the walk to the chair, the patience clock and its drain
// by decoration level, the calm and angry animations, the dragged pet buyer, the target bar's
// needle, the prize wheel and the acting customers' sound.
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "platform/win32/CrtRand.h"
#include "tests/brisklet/shell/GameAppTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ovratest;

namespace
{
class SoundApp : public TestGameApp
{
public:
    std::vector<int> mPlayed;
    using TestGameApp::PlaySample;
    void PlaySample(int theSoundId) override { mPlayed.push_back(theSoundId); }
};

class CustomerUpdateTest : public AppTest
{
protected:
    std::unique_ptr<SoundApp> mApp;
    StageManagement::Mission mMission{nullptr};
    FloorGrid mGrid{9, 10, 80, 66};

    void SetUp() override
    {
        AppTest::SetUp();
        mApp = std::make_unique<SoundApp>();
        mMission.ClientPatientDropRate = 15;
        platform::CrtSRand(11);
    }
    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }
    // A customer entering at the door for the chair on cell 21 (centre 120, 165).
    NPC Walking(int theType) { return NPC(-40, 185, 130, 182, 3, theType, 2, 1, 1, 21, mGrid, 0); }
    // The same customer already waiting on its chair.
    NPC Waiting(int theType, int theLook = 1)
    {
        NPC aCustomer = Walking(theType);
        aCustomer.mX = 120;
        aCustomer.mY = 165;
        aCustomer.mState = 0;
        aCustomer.mLook = theLook;
        return aCustomer;
    }
    // Mouse far away.
    void Tick(NPC& theCustomer, int theCount = 1, int theDecorLevel = 0)
    {
        for (int i = 0; i < theCount; ++i)
            theCustomer.Update(theDecorLevel, -1000, -1000, &mMission, mApp.get());
    }
};

TEST_F(CustomerUpdateTest, WalksTheLineToTheChairThenWaits)
{
    NPC aCustomer = Walking(3);
    ASSERT_EQ(aCustomer.mPoints.size(), 160u);
    Tick(aCustomer, 52);
    EXPECT_EQ(aCustomer.mState, 1);
    EXPECT_EQ(aCustomer.mX, aCustomer.mPoints[153].first);
    // The needle rides with the bar while walking.
    EXPECT_EQ(aCustomer.mNeedleX, aCustomer.mX);
    EXPECT_EQ(aCustomer.mNeedleY, aCustomer.mY);
    EXPECT_EQ(aCustomer.mFrame, 52 / 5 % 15);

    Tick(aCustomer);
    EXPECT_EQ(aCustomer.mState, 0);
    EXPECT_EQ(aCustomer.mFrame, 0);
    EXPECT_EQ(aCustomer.mX, 120);
    EXPECT_EQ(aCustomer.mY, 165);
    EXPECT_EQ(aCustomer.mLeft, 55);
    EXPECT_EQ(aCustomer.mTop, 34);
    EXPECT_EQ(aCustomer.mBubbleX, 110);
    EXPECT_EQ(aCustomer.mBubbleY, -17);
    EXPECT_EQ(aCustomer.mBarLeft, 60);
    EXPECT_EQ(aCustomer.mBarTop, 155);
    EXPECT_EQ(aCustomer.mNeedleLeft, 115);
    EXPECT_EQ(aCustomer.mNeedleTop, 155);
    EXPECT_EQ(aCustomer.mTick, 53);
}

TEST_F(CustomerUpdateTest, AWalkMeantToLeaveEndsLeaving)
{
    NPC aCustomer = Walking(0);
    aCustomer.mNextState = 4;
    aCustomer.mFrame = 7;
    Tick(aCustomer, 53);
    EXPECT_EQ(aCustomer.mState, 4);
    EXPECT_EQ(aCustomer.mX, 120);

    // A chair off the grid gave no points: the walk ends where the customer stands.
    NPC aLost(-40, 185, 130, 182, 3, 0, 1, 0, 0, 90, mGrid, 0);
    Tick(aLost);
    EXPECT_EQ(aLost.mState, 0);
    EXPECT_EQ(aLost.mX, -40);
}

TEST_F(CustomerUpdateTest, PatienceDrainsByTypeAndDecorationLevel)
{
    struct Case
    {
        int mType, mLevel, mAfter;
    };
    // Drop 15 a second.
    const Case aCases[] = {
        {0, 0, 24985}, {0, 1, 24986}, {0, 2, 24988}, {0, 3, 24989}, {0, 4, 24991}, {0, 5, 24992},
        {1, 3, 24989}, {1, 4, 24991}, {2, 4, 24991}, {3, 5, 24992}, {4, 5, 24992}, {5, 0, 24985},
        {5, 1, 24988}, {5, 2, 24989}, {5, 3, 24991}, {5, 4, 24992}, {5, 5, 24994},
    };
    for (const Case& c : aCases)
    {
        NPC aCustomer = Waiting(c.mType);
        Tick(aCustomer, 1, c.mLevel); // starts the clock
        mClock.Advance(999);
        Tick(aCustomer, 1, c.mLevel);
        EXPECT_EQ(aCustomer.mPatience, 25000) << c.mType << "/" << c.mLevel;
        mClock.Advance(1);
        Tick(aCustomer, 1, c.mLevel);
        EXPECT_EQ(aCustomer.mPatience, c.mAfter) << c.mType << "/" << c.mLevel;
    }
}

TEST_F(CustomerUpdateTest, PatienceFollowsTheClockNotTheUpdateRate)
{
    for (int aUpdatesPerSecond : {100, 10, 1})
    {
        NPC aCustomer = Waiting(0);
        Tick(aCustomer);
        for (int i = 0; i < 3 * aUpdatesPerSecond; ++i)
        {
            mClock.Advance(1000 / aUpdatesPerSecond);
            Tick(aCustomer);
        }
        EXPECT_EQ(aCustomer.mPatience, 25000 - 45) << aUpdatesPerSecond;
    }

    // A long stall drops one step, and the next second counts from the update that dropped.
    NPC aCustomer = Waiting(0);
    Tick(aCustomer);
    mClock.Advance(60000);
    Tick(aCustomer);
    EXPECT_EQ(aCustomer.mPatience, 24985);
    mClock.Advance(999);
    Tick(aCustomer);
    EXPECT_EQ(aCustomer.mPatience, 24985);

    // Only waiting drains: the clock still runs while walking.
    NPC aWalker = Walking(0);
    Tick(aWalker);
    mClock.Advance(1000);
    Tick(aWalker);
    EXPECT_EQ(aWalker.mPatience, 25000);
}

TEST_F(CustomerUpdateTest, PatienceNeverGoesBelowEmpty)
{
    NPC aCustomer = Waiting(0);
    aCustomer.mPatience = 10;
    Tick(aCustomer);
    mClock.Advance(1000);
    Tick(aCustomer);
    EXPECT_EQ(aCustomer.mPatience, 0);
    aCustomer.mPatience = -7; // as a damaged value would be
    Tick(aCustomer);
    EXPECT_EQ(aCustomer.mPatience, 0);
}

// The highest frame a waiting customer shows before it wraps, and whether the wrap starts the
// 300-tick rest.
TEST_F(CustomerUpdateTest, CalmAndAngryWaitingAnimations)
{
    constexpr bool RESTS = true;
    constexpr bool CYCLES = false;
    struct Case
    {
        int mType, mLook, mPatience, mLastFrame;
        bool mRests;
    };
    const Case aCases[] = {
        {0, 1, 3001, 39, RESTS},  {0, 1, 3000, 29, RESTS},  {0, 22, 3001, 32, RESTS},
        {0, 22, 3000, 18, RESTS}, {1, 31, 3001, 29, RESTS}, {1, 31, 3000, 29, RESTS},
        {1, 9, 3001, 34, RESTS},  {1, 9, 3000, 29, CYCLES}, {2, 1, 3001, 34, RESTS},
        {2, 1, 3000, 14, CYCLES}, {3, 1, 3001, 39, RESTS},  {3, 1, 3000, 29, RESTS},
        {4, 1, 3000, 14, CYCLES}, {5, 9, 3001, 34, RESTS},  {5, 9, 3000, 29, CYCLES},
    };
    for (const Case& c : aCases)
    {
        NPC aCustomer = Waiting(c.mType, c.mLook);
        aCustomer.mPatience = c.mPatience;
        int aHighest = 0;
        int aWrapTick = -1;
        for (int i = 0; i < 5 * (c.mLastFrame + 1) + 10 && aWrapTick < 0; ++i)
        {
            int aBefore = aCustomer.mFrame;
            Tick(aCustomer);
            aHighest = std::max(aHighest, aCustomer.mFrame);
            if (aBefore > 0 && aCustomer.mFrame == 0)
                aWrapTick = aCustomer.mTick;
        }
        EXPECT_EQ(aHighest, c.mLastFrame) << c.mType << "/" << c.mLook << "/" << c.mPatience;
        ASSERT_GE(aWrapTick, 0) << c.mType << "/" << c.mLook << "/" << c.mPatience;
        Tick(aCustomer, 10);
        EXPECT_EQ(aCustomer.mFrame == 0, c.mRests) << c.mType << "/" << c.mLook << "/" << c.mPatience;
    }

    // A look beyond the table keeps its frame.
    NPC aCustomer = Waiting(1, 33);
    aCustomer.mFrame = 4;
    Tick(aCustomer, 50);
    EXPECT_EQ(aCustomer.mFrame, 4);
}

TEST_F(CustomerUpdateTest, ARestHoldsTheFirstFrameForThreeHundredTicks)
{
    NPC aCustomer = Waiting(3);
    // The frame steps before the tick counts: ticks 0, 5, .. 190 show frames 1..39, tick 195 wraps.
    Tick(aCustomer, 195);
    ASSERT_EQ(aCustomer.mFrame, 39);
    Tick(aCustomer);
    ASSERT_EQ(aCustomer.mFrame, 0);
    ASSERT_EQ(aCustomer.mPauseUntil, 495);
    Tick(aCustomer, 299);
    EXPECT_EQ(aCustomer.mFrame, 0);
    Tick(aCustomer);
    EXPECT_EQ(aCustomer.mFrame, 1);
}

TEST_F(CustomerUpdateTest, LeavingPetBuyerCyclesItsRowsAngryFrames)
{
    // Column 3 of the frame table, looks 20..31 and any other.
    const std::pair<int, int> aCases[] = {{21, 30}, {22, 19}, {24, 16}, {26, 15}, {27, 18},
                                          {29, 20}, {30, 33}, {31, 30}, {1, 30},  {9, 30}};
    for (auto [aLook, aCount] : aCases)
    {
        NPC aCustomer = Waiting(1, aLook);
        aCustomer.mState = 3;
        int aHighest = 0;
        for (int i = 0; i < 400; ++i)
        {
            Tick(aCustomer);
            aHighest = std::max(aHighest, aCustomer.mFrame);
        }
        EXPECT_EQ(aHighest, aCount - 1) << aLook;
        EXPECT_EQ(aCustomer.mNextState, 4);
    }
}

TEST_F(CustomerUpdateTest, DepartingStatesCountTicksAndMarkTheLeave)
{
    struct Case
    {
        int mType, mState;
        bool mMarksLeave;
    };
    const Case aCases[] = {{0, 3, true}, {0, 4, true}, {0, 7, false}, {1, 3, true}, {1, 4, true},
                           {1, 7, true}, {2, 3, true}, {2, 4, true},  {2, 7, true}, {3, 3, true},
                           {3, 7, true}, {4, 3, true}, {4, 4, true},  {4, 7, true}, {5, 3, true},
                           {5, 4, true}, {5, 7, true}, {5, 8, false}};
    for (const Case& c : aCases)
    {
        NPC aCustomer = Waiting(c.mType);
        aCustomer.mState = c.mState;
        Tick(aCustomer);
        EXPECT_EQ(aCustomer.mTick, 1) << c.mType << "/" << c.mState;
        EXPECT_EQ(aCustomer.mNextState, c.mMarksLeave ? 4 : 0) << c.mType << "/" << c.mState;
        EXPECT_EQ(aCustomer.mState, c.mState) << c.mType << "/" << c.mState;
    }
}

TEST_F(CustomerUpdateTest, DraggedPetBuyerFollowsTheMouseAndSnapsBack)
{
    NPC aCustomer = Waiting(1);
    aCustomer.mHover = 2;
    Tick(aCustomer); // starts the clock
    mClock.Advance(1000);
    aCustomer.Update(4, 400, 300, &mMission, mApp.get());
    EXPECT_EQ(aCustomer.mLeft, 335);
    EXPECT_EQ(aCustomer.mTop, 169);
    EXPECT_EQ(aCustomer.mBubbleX, 390);
    EXPECT_EQ(aCustomer.mBubbleY, 118);
    EXPECT_EQ(aCustomer.mIconX, 411);
    EXPECT_EQ(aCustomer.mIconY, 128);
    EXPECT_EQ(aCustomer.mX, 120);
    EXPECT_EQ(aCustomer.mY, 165);
    EXPECT_EQ(aCustomer.mPatience, 24991); // 15 x 0.6 at level 4
    EXPECT_EQ(aCustomer.mTick, 2);
    EXPECT_EQ(aCustomer.mHover, 2);

    aCustomer.mHover = 0; // released
    Tick(aCustomer);
    EXPECT_EQ(aCustomer.mLeft, 55);
    EXPECT_EQ(aCustomer.mTop, 34);

    // Nobody else is dragged: such an update changes nothing.
    NPC aSupplyBuyer = Waiting(0);
    aSupplyBuyer.mHover = 2;
    aSupplyBuyer.mLeft = 7;
    aSupplyBuyer.Update(0, 400, 300, &mMission, mApp.get());
    Tick(aSupplyBuyer, 20);
    EXPECT_EQ(aSupplyBuyer.mTick, 0);
    EXPECT_EQ(aSupplyBuyer.mLeft, 7);
    EXPECT_EQ(aSupplyBuyer.mFrame, 0);
}

TEST_F(CustomerUpdateTest, WaitingPetBuyerHoversInsideTheNarrowedSprite)
{
    NPC aCustomer = Waiting(1);
    Tick(aCustomer); // sprite at (55, 34), 130 x 182
    struct Case
    {
        int x, y;
        bool mInside;
    };
    const Case aCases[] = {{85, 34, true},    {84, 100, false}, {154, 215, true},
                           {155, 100, false}, {100, 33, false}, {100, 216, false}};
    for (const Case& c : aCases)
    {
        EXPECT_EQ(aCustomer.HitTest(c.x, c.y), c.mInside) << c.x << "," << c.y;
        aCustomer.Update(0, c.x, c.y, &mMission, mApp.get());
        EXPECT_EQ(aCustomer.mHover, c.mInside ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST_F(CustomerUpdateTest, NeedleSweepsTheBarTwoPixelsPerUpdate)
{
    for (int aType : {2, 3})
    {
        NPC aCustomer = Walking(aType);
        Tick(aCustomer, 53);
        ASSERT_EQ(aCustomer.mState, 0);
        EXPECT_EQ(aCustomer.mNeedleX, 120); // the bar centre
        aCustomer.mState = 5;
        std::vector<int> aPositions;
        for (int i = 0; i < 120; ++i)
        {
            Tick(aCustomer);
            aPositions.push_back(aCustomer.mNeedleX);
        }
        EXPECT_EQ(aPositions[0], 122) << aType;
        EXPECT_EQ(aPositions[1], 124) << aType;
        // Right end: the needle's right edge passes the bar's at 176 + 5, then it turns.
        EXPECT_EQ(*std::max_element(aPositions.begin(), aPositions.end()), 176) << aType;
        EXPECT_EQ(aPositions[27], 176) << aType;
        EXPECT_EQ(aPositions[28], 174) << aType;
        // Left end: its left edge passes the bar's at 64 - 5.
        EXPECT_EQ(*std::min_element(aPositions.begin(), aPositions.end()), 64) << aType;
        EXPECT_EQ(aPositions[83], 64) << aType;
        EXPECT_EQ(aPositions[84], 66) << aType;
        EXPECT_EQ(aCustomer.mNeedleLeft, aCustomer.mNeedleX - 5);
        EXPECT_EQ(aCustomer.mNeedleTop, 155);
    }

    // The click-count customer has no needle to sweep.
    NPC aCounter = Waiting(4);
    aCounter.mNeedleX = 120;
    aCounter.mState = 5;
    Tick(aCounter, 10);
    EXPECT_EQ(aCounter.mNeedleX, 120);
}

TEST_F(CustomerUpdateTest, WheelSectors)
{
    struct Case
    {
        float mAngle;
        bool mWins;
        int mKind;
    };
    const Case aCases[] = {{0.5f, false, 0},    {1.1775f, true, 1}, {1.9625f, false, 0}, {2.7475f, true, 2},
                           {3.5325f, false, 0}, {4.3175f, true, 3}, {5.1025f, false, 0}, {5.8875f, true, 4}};
    for (const Case& c : aCases)
    {
        int aBreed = -5;
        int aKind = -5;
        EXPECT_EQ(NPC::WheelSectorKind(c.mAngle, &aBreed, &aKind), c.mWins) << c.mAngle;
        EXPECT_EQ(aKind, c.mWins ? c.mKind : -5) << c.mAngle;
        EXPECT_EQ(aBreed, c.mWins ? 1 : -5) << c.mAngle;
    }
}

TEST_F(CustomerUpdateTest, WheelSpinsFreelyThenSlowsToItsStop)
{
    NPC aCustomer = Waiting(5, 9);
    aCustomer.mState = 5;
    aCustomer.mWheelAngle = 6.25;
    Tick(aCustomer);
    EXPECT_DOUBLE_EQ(aCustomer.mWheelAngle, 0.0); // 6.30 passed a full turn
    Tick(aCustomer);
    EXPECT_DOUBLE_EQ(aCustomer.mWheelAngle, 0.05);

    // Slowing: larger steps while far from the stop.
    struct Case
    {
        double mFrom, mStep;
    };
    const Case aCases[] = {{0.0, 0.035}, {2.0, 0.025}, {4.2, 0.012}};
    for (const Case& c : aCases)
    {
        NPC aWheel = Waiting(5, 9);
        aWheel.mState = 6;
        aWheel.mSpinAngle = 5.0;
        aWheel.mWheelAngle = c.mFrom;
        Tick(aWheel);
        EXPECT_NEAR(aWheel.mWheelAngle - c.mFrom, c.mStep, 1e-12) << c.mFrom;
    }

    // A stop beyond a full turn is brought back below it and decides the prize.
    NPC aWheel = Waiting(5, 9);
    aWheel.mState = 6;
    aWheel.mSpinAngle = 2 * M_PI + 2.7475;
    aWheel.mWheelAngle = 2 * M_PI + 2.7475 - 0.03;
    Tick(aWheel);
    Tick(aWheel);
    Tick(aWheel);
    EXPECT_NEAR(aWheel.mSpinAngle, 2.7475, 1e-9);
    EXPECT_EQ(aWheel.mWantedPetKind, 2);
    EXPECT_EQ(aWheel.mWantedBreed, 1);
    EXPECT_EQ(aWheel.mState, 6); // the stage decides what comes next
}

TEST_F(CustomerUpdateTest, ActingCustomersSoundWhileOnTheirFirstFrame)
{
    struct Case
    {
        int mType, mSounds, mHeldFrame;
    };
    // Over 300 ticks: type 2 steps its one run every 7 ticks up to 37, type 4 every 5 up to 19;
    // type 3 loops 0..19 and sounds again at each return to frame 0.
    const Case aCases[] = {{2, 7, 37}, {3, 15, -1}, {4, 5, 19}, {5, 0, 0}};
    for (const Case& c : aCases)
    {
        NPC aCustomer = Waiting(c.mType);
        aCustomer.mState = 8;
        aCustomer.mPauseUntil = 0;
        mApp->mPlayed.clear();
        Tick(aCustomer, 300);
        EXPECT_EQ(mApp->mPlayed, std::vector<int>(c.mSounds, 45)) << c.mType;
        if (c.mHeldFrame >= 0)
        {
            EXPECT_EQ(aCustomer.mFrame, c.mHeldFrame) << c.mType;
        }
        EXPECT_EQ(aCustomer.mNextState, c.mType == 5 ? 0 : 4) << c.mType;
        EXPECT_EQ(aCustomer.mTick, 300);
    }
}
} // namespace
