// A pet's ticks on the test clock with a seeded game generator: need rolls, services and growth,
// the per-second drain, hover and dragging, and the animation frames by kind and state.
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/Pet.h"
#include "platform/win32/CrtRand.h"
#include "tests/brisklet/shell/GameAppTestApp.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ovratest;

namespace
{
// The game generator's seed that makes the next CrtRand() % 100 + 1 equal theRoll.
uint32_t SeedForRoll(int theRoll)
{
    // Never returns if no seed gives theRoll; the generator is left one draw past the seed, so
    // callers reseed with the result.
    for (uint32_t aSeed = 1;; ++aSeed)
    {
        platform::CrtSRand(aSeed);
        if (platform::CrtRand() % 100 + 1 == theRoll)
            return aSeed;
    }
}

class SoundApp : public TestGameApp
{
public:
    std::vector<int> mPlayed;
    using TestGameApp::PlaySample;
    // Records each sample id in mPlayed instead of playing it, so a test can check which sounds a
    // tick caused; the using-declaration keeps the base class's other PlaySample overloads
    // visible.
    void PlaySample(int theSoundId) override { mPlayed.push_back(theSoundId); }
};

class PetUpdateTest : public AppTest
{
protected:
    std::unique_ptr<SoundApp> mApp;
    StageManagement::Mission mMission{nullptr};

    void SetUp() override
    {
        AppTest::SetUp();
        mApp = std::make_unique<SoundApp>();
        // A fixed seed keeps any roll made inside Update the same on every run.
        platform::CrtSRand(7);
    }
    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }
    // Mouse far away.
    void Tick(Pet& thePet, int theCount = 1)
    {
        // The mouse at -1000, -1000 is outside any pet, so hover stays off.
        for (int i = 0; i < theCount; ++i)
            thePet.Update(-1000, -1000, mMission, mApp.get());
    }
};

TEST(PetNeedTest, TheRollPicksTheFirstNeedWhoseRunningSumReachesIt)
{
    struct Case
    {
        int mRoll, mState;
    };
    // Kind 1 breed 1: 60, 30, 10.
    const Case aCases[] = {{1, 3}, {60, 3}, {61, 4}, {90, 4}, {91, 5}, {100, 5}};
    for (const Case& c : aCases)
    {
        Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 0, 34);
        aPet.mTick = 40;
        platform::CrtSRand(SeedForRoll(c.mRoll));
        aPet.ChooseNeed();
        EXPECT_EQ(aPet.mState, c.mState) << "roll " << c.mRoll;
        EXPECT_EQ(aPet.mPatienceTick, 540);
    }
}

// Every roll from 1 to 100 on every row picks a need from 3 to 8 whose chance is above zero.
TEST(PetNeedTest, NoRollEverPicksANeedOfChanceZero)
{
    for (int aKind = 1; aKind <= 4; ++aKind)
        for (int aBreed = 1; aBreed <= 4; ++aBreed)
            for (int aRoll = 1; aRoll <= 100; ++aRoll)
            {
                Pet aPet(47, aKind, aBreed - 1, 1, 600, 297, 80, 75, 0, 34);
                platform::CrtSRand(SeedForRoll(aRoll));
                aPet.ChooseNeed();
                ASSERT_GE(aPet.mState, 3) << aKind << "/" << aBreed << " roll " << aRoll;
                ASSERT_LE(aPet.mState, 8);
                EXPECT_GT(aPet.mNeedChances[aPet.mState - 3], 0)
                    << aKind << "/" << aBreed << " roll " << aRoll << " state " << aPet.mState;
            }
}

TEST(PetNeedTest, ARollPastTheChancesKeepsTheState)
{
    Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 0, 34);
    aPet.mNeedChances[2] = 0; // now 90 in all
    platform::CrtSRand(SeedForRoll(95));
    // Roll 95 passes the sum of 90, so no need is picked and the state stays 0, yet the patience
    // timer still starts, at 0 + 500.
    aPet.ChooseNeed();
    EXPECT_EQ(aPet.mState, 0);
    EXPECT_EQ(aPet.mPatienceTick, 500);
}

TEST(PetNeedTest, FinishServiceMovesEachNeedToItsService)
{
    struct Case
    {
        int mFrom, mTo;
    };
    // Needs 3 to 8 go to their service state 7 higher, clean-up 9 goes back to 0, and any other
    // state is kept.
    const Case aCases[] = {{3, 10}, {4, 11}, {5, 12}, {6, 13},  {7, 14},
                           {8, 15}, {9, 0},  {0, 0},  {16, 16}, {10, 10}};
    for (const Case& c : aCases)
    {
        Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 0, 34);
        aPet.mTick = 200;
        aPet.mState = c.mFrom;
        aPet.mHappiness = 990;
        aPet.mFrame = 5;
        aPet.mAnimPauseTick = 400;
        aPet.mToiletPending = c.mFrom == 9;
        // Adds 19 happiness, 990 to 1009, and sets the service end to 200 + 500 for every state;
        // only the clean-up moves the next need, to 200 + 1000, while the rest keep the
        // constructor's 1000.
        aPet.FinishService(19);
        EXPECT_EQ(aPet.mState, c.mTo) << c.mFrom;
        EXPECT_EQ(aPet.mHappiness, 1009) << c.mFrom; // no cap yet
        EXPECT_EQ(aPet.mServiceEndTick, 700) << c.mFrom;
        // Only food restarts the strip.
        EXPECT_EQ(aPet.mFrame, c.mFrom == 3 ? 0 : 5) << c.mFrom;
        EXPECT_EQ(aPet.mAnimPauseTick, c.mFrom == 3 ? -1 : 400) << c.mFrom;
        EXPECT_FALSE(aPet.mToiletPending) << c.mFrom;
        EXPECT_EQ(aPet.mNextNeedTick, c.mFrom == 9 ? 1200 : 1000) << c.mFrom;
    }
}

TEST(PetNeedTest, HitTestHoldsTheLeftAndTopEdgesOnly)
{
    // Left edge 560 + width 80 reaches 639 and top 260 + height 75 reaches 334, so 640 and 335
    // fall outside.
    Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 0, 34); // 560..639 x 260..334
    EXPECT_TRUE(aPet.HitTest(560, 260));
    EXPECT_TRUE(aPet.HitTest(639, 334));
    EXPECT_FALSE(aPet.HitTest(640, 300));
    EXPECT_FALSE(aPet.HitTest(600, 335));
    EXPECT_FALSE(aPet.HitTest(559, 300));
    EXPECT_FALSE(aPet.HitTest(600, 259));
}

TEST_F(PetUpdateTest, AServiceCycleGrowsThePetAndTheToiletLeavesACleanUp)
{
    struct Case
    {
        int mKind, mBreedIndex, mSound;
    };
    const Case aCases[] = {{1, 0, 26}, {1, 1, 26}, {1, 2, 25}, {1, 3, 25},
                           {2, 0, 47}, {3, 0, 27}, {4, 0, 28}};
    for (const Case& c : aCases)
    {
        mApp->mPlayed.clear();
        Pet aPet(47, c.mKind, c.mBreedIndex, 1, 600, 297, 80, 75, 0, 34);
        // The first 1000 ticks stay idle and silent; the next one rolls a need and plays exactly
        // one sound, its id set by kind and, for kind 1, by breed.
        Tick(aPet, 1000);
        EXPECT_EQ(aPet.mState, 0);
        EXPECT_TRUE(mApp->mPlayed.empty());
        Tick(aPet);
        ASSERT_GE(aPet.mState, 3) << c.mKind;
        EXPECT_EQ(mApp->mPlayed, std::vector<int>{c.mSound}) << c.mKind << "/" << c.mBreedIndex;

        int aNeed = aPet.mState;
        aPet.FinishService(19);
        EXPECT_EQ(aPet.mState, aNeed + 7);
        Tick(aPet, 500);
        EXPECT_EQ(aPet.mState, aNeed + 7) << "still being served";
        EXPECT_EQ(aPet.mGrowth, 0);
        // The tick after 500 served ticks ends the service: state 0, growth up by the step of 34,
        // the next need one idle time after the end tick, and only the toilet need, 4, leaves a
        // clean-up pending.
        Tick(aPet);
        EXPECT_EQ(aPet.mState, 0);
        EXPECT_EQ(aPet.mGrowth, 34);
        EXPECT_EQ(aPet.mNextNeedTick, 1501 + 1000);
        EXPECT_EQ(aPet.mToiletPending, aNeed == 4);
    }
}

TEST_F(PetUpdateTest, AfterTheToiletServiceACleanUpIsDueOneIdleTimeLater)
{
    Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 0, 34);
    aPet.mState = 4;
    aPet.FinishService(19);
    Tick(aPet, 501); // ends on tick 500
    ASSERT_EQ(aPet.mState, 0);
    EXPECT_TRUE(aPet.mToiletPending);
    // The clean-up falls due one idle time after the service ended, 500 + 1000.
    EXPECT_EQ(aPet.mToiletTick, 1500);
    Tick(aPet, 1000); // ticks 501..1500: the need tick passes, but the clean-up comes first
    // At tick 1500 the clean-up wins over the need due then: state 9, patience until 1500 + 500,
    // and no sound.
    EXPECT_EQ(aPet.mState, 9);
    EXPECT_EQ(aPet.mPatienceTick, 2000);
    EXPECT_TRUE(mApp->mPlayed.empty());
    aPet.FinishService(0);
    EXPECT_EQ(aPet.mState, 0);
    EXPECT_FALSE(aPet.mToiletPending);
    EXPECT_EQ(aPet.mNextNeedTick, 2501);
}

TEST_F(PetUpdateTest, GrowthPassesAHundredOnceThenSettlesThere)
{
    Pet aPet(47, 2, 0, 1, 600, 297, 80, 75, 0, 25);
    aPet.mGrowth = 90;
    aPet.mHappiness = 995;
    // With a step of 25, growth 90 goes to 115 and the next service brings it back to 100;
    // happiness 995 + 19 is capped at 1000 each time.
    for (int anExpected : {115, 100})
    {
        aPet.mState = 5;
        aPet.FinishService(19);
        Tick(aPet, 501);
        EXPECT_EQ(aPet.mState, 0);
        EXPECT_EQ(aPet.mGrowth, anExpected);
        EXPECT_EQ(aPet.mHappiness, 1000); // capped when the service ends
    }
}

TEST_F(PetUpdateTest, OnlyHungerCostsHappinessPerPatienceStep)
{
    struct Case
    {
        int mState, mHappiness, mAfter;
    };
    // At level 5 the drop is 6 and the step 490; the patience tick of 3 falls inside the four
    // ticks, and only hunger, state 3, loses the drop, 500 to 494, with 5 floored at 0.
    const Case aCases[] = {{3, 500, 494}, {3, 5, 0}, {4, 500, 500}, {9, 500, 500}, {4, -7, 0}};
    for (const Case& c : aCases)
    {
        Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 5, 34); // drop 6, step 490
        aPet.mState = c.mState;
        aPet.mHappiness = c.mHappiness;
        aPet.mPatienceTick = 3;
        Tick(aPet, 4);
        EXPECT_EQ(aPet.mHappiness, c.mAfter) << c.mState << " " << c.mHappiness;
        // The patience timer moves on by one step whatever the state.
        EXPECT_EQ(aPet.mPatienceTick, 3 + 490);
    }
}

TEST_F(PetUpdateTest, TheClockDrainsAtMostOncePerTickAndZeroClampsNextTick)
{
    mMission.PetPatientDropRate = 12;
    Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 0, 34);
    // Twelve is taken off once each time a full second of clock time has passed since the last
    // drain: a 5000 ms jump still costs only 12, and a second tick at the same time costs nothing.
    Tick(aPet); // the first tick only starts the clock
    EXPECT_EQ(aPet.mHappiness, 1000);
    mClock.Advance(999);
    Tick(aPet);
    EXPECT_EQ(aPet.mHappiness, 1000);
    mClock.Advance(1);
    Tick(aPet);
    EXPECT_EQ(aPet.mHappiness, 988);
    mClock.Advance(5000);
    Tick(aPet);
    EXPECT_EQ(aPet.mHappiness, 976);
    Tick(aPet);
    EXPECT_EQ(aPet.mHappiness, 976);

    aPet.mHappiness = 5;
    mClock.Advance(1000);
    Tick(aPet);
    EXPECT_EQ(aPet.mHappiness, -7); // below 0 until the next tick
    Tick(aPet);
    EXPECT_EQ(aPet.mHappiness, 0);
}

TEST_F(PetUpdateTest, ADraggedPetKeepsItsCentreWhileItsRectangleAndBubbleFollowTheMouse)
{
    struct Case
    {
        int mSide, mBubbleX;
    };
    for (const Case& c : {Case{1, 210}, Case{0, 116}})
    {
        Pet aPet(47, 1, 0, c.mSide, 600, 297, 80, 75, 0, 34);
        // Hover 2 is the dragged state: the centre stays at 600, 297 while the rectangle centres
        // on the mouse, 200 - 40 and 150 - 37, and the bubble follows at 200 + 10 or 200 - 84,
        // with its top at 150 - 84.
        aPet.mHover = 2;
        aPet.Update(200, 150, mMission, mApp.get());
        EXPECT_EQ(aPet.mHover, 2);
        EXPECT_EQ(aPet.mCenterX, 600);
        EXPECT_EQ(aPet.mCenterY, 297);
        EXPECT_EQ(aPet.mLeft, 160);
        EXPECT_EQ(aPet.mTop, 113);
        EXPECT_EQ(aPet.mBubbleX, c.mBubbleX);
        EXPECT_EQ(aPet.mBubbleY, 66);
        EXPECT_EQ(aPet.mBubbleIconX, c.mBubbleX + 21);
        EXPECT_EQ(aPet.mBubbleIconY, 76);

        // Let go: the rectangle comes back to the centre.
        aPet.mHover = 0;
        // One update after letting go puts the rectangle and bubble back around the centre.
        aPet.Update(-1000, -1000, mMission, mApp.get());
        EXPECT_EQ(aPet.mLeft, 560);
        EXPECT_EQ(aPet.mBubbleY, 213);
    }
}

TEST_F(PetUpdateTest, HoverFollowsTheMouseOverThePet)
{
    Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 0, 34);
    aPet.Update(600, 300, mMission, mApp.get());
    EXPECT_EQ(aPet.mHover, 1);
    aPet.Update(620, 330, mMission, mApp.get());
    EXPECT_EQ(aPet.mHover, 1);
    // The pointer at 640 is one past the right edge, outside as in HitTest, so hover drops back to
    // 0.
    aPet.Update(640, 300, mMission, mApp.get());
    EXPECT_EQ(aPet.mHover, 0);
}

// The frames a pet shows, tick by tick.
std::vector<int> Frames(Pet& thePet, int theTicks, StageManagement::Mission& theMission,
                        Ovra::GameApp* theApp)
{
    // Records the frame after each update, so index i holds what tick i shows.
    std::vector<int> aFrames;
    for (int i = 0; i < theTicks; ++i)
    {
        thePet.Update(-1000, -1000, theMission, theApp);
        aFrames.push_back(thePet.mFrame);
    }
    return aFrames;
}

int HighestFrame(const std::vector<int>& theFrames)
{
    int aHighest = 0;
    for (int aFrame : theFrames)
        aHighest = std::max(aHighest, aFrame);
    return aHighest;
}

TEST_F(PetUpdateTest, StripsWrapAfterTheirLastFrameByKindAndState)
{
    struct Case
    {
        int mKind, mBreedIndex, mState, mLastFrame;
    };
    // Kind 2 idle ends on frame 9, so 46 ticks end with the step on tick 45 wrapping to 0; the
    // far-off service end and next need keep the state fixed throughout.
    const Case aCases[] = {
        {2, 0, 0, 9},   {4, 3, 0, 14},  {4, 0, 0, 24}, {3, 0, 0, 24},  // idle
        {1, 0, 10, 27}, {2, 0, 10, 9},  {3, 0, 10, 7}, {4, 0, 10, 17}, // eating
        {1, 0, 12, 12}, {2, 0, 12, 19}, {3, 0, 12, 9}, {4, 3, 12, 14}, // toy
        {1, 0, 0, 17},                                                 // kind 1 starts in mode 1
    };
    for (const Case& c : aCases)
    {
        Pet aPet(47, c.mKind, c.mBreedIndex, 1, 600, 297, 80, 75, 0, 34);
        aPet.mState = c.mState;
        aPet.mServiceEndTick = 100000;
        aPet.mNextNeedTick = 100000;
        // A step every five ticks from tick 0: the step past the last frame falls on tick 5 x last.
        std::vector<int> aFrames = Frames(aPet, c.mLastFrame * 5 + 1, mMission, mApp.get());
        EXPECT_EQ(HighestFrame(aFrames), c.mLastFrame)
            << c.mKind << "/" << c.mBreedIndex << " state " << c.mState;
        EXPECT_EQ(aFrames.back(), 0) << c.mKind << "/" << c.mBreedIndex << " state " << c.mState;
    }
}

TEST_F(PetUpdateTest, KindFourPausesOnItsWrapWhileKindTwoDoesNot)
{
    Pet aFour(47, 4, 3, 1, 600, 297, 80, 75, 0, 34);
    aFour.mNextNeedTick = 100000;
    // Kind 4 breed index 3 idles through frames 0 to 14, so the step on tick 70 wraps and starts a
    // 300-tick pause.
    Tick(aFour, 71); // the step to frame 15 on tick 70 wraps
    EXPECT_EQ(aFour.mFrame, 0);
    EXPECT_EQ(aFour.mAnimPauseTick, 70 + 300);
    Tick(aFour, 299);
    EXPECT_EQ(aFour.mFrame, 0); // held through the pause
    Tick(aFour);
    EXPECT_EQ(aFour.mFrame, 1);

    Pet aTwo(47, 2, 0, 1, 600, 297, 80, 75, 0, 34);
    aTwo.mNextNeedTick = 100000;
    Tick(aTwo, 46); // wraps on tick 45
    EXPECT_EQ(aTwo.mFrame, 0);
    EXPECT_EQ(aTwo.mAnimPauseTick, -1);
    // With no pause, the step five ticks after the wrap reaches frame 1.
    Tick(aTwo, 5);
    EXPECT_EQ(aTwo.mFrame, 1);

    // In the wash service kind 2 pauses too.
    Pet aWashed(47, 2, 0, 1, 600, 297, 80, 75, 0, 34);
    aWashed.mState = 14;
    aWashed.mServiceEndTick = 100000;
    Tick(aWashed, 46);
    EXPECT_EQ(aWashed.mFrame, 0);
    EXPECT_EQ(aWashed.mAnimPauseTick, 45 + 300);
}

TEST_F(PetUpdateTest, AKindOnePetInModeTwoLoopsItsShortStripThroughTheMedicineService)
{
    Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 0, 34);
    aPet.mState = 15;
    aPet.mAnimMode = 2;
    aPet.mServiceEndTick = 100000;
    // A 7-frame loop, 0 to 6, steps 40 times in 200 ticks and wraps at steps 7, 14, 21, 28 and 35,
    // five times in all, without leaving mode 2.
    std::vector<int> aFrames = Frames(aPet, 200, mMission, mApp.get());
    EXPECT_EQ(HighestFrame(aFrames), 6);
    EXPECT_EQ(aPet.mAnimMode, 2);
    int aWraps = 0;
    for (size_t i = 1; i < aFrames.size(); ++i)
        if (aFrames[i] < aFrames[i - 1])
            ++aWraps;
    EXPECT_EQ(aWraps, 5); // 40 steps of a 7-frame loop

    // Idle, the same pet leaves mode 2 as soon as its pause is over, for the rolled mode.
    Pet anIdle(47, 1, 0, 1, 600, 297, 80, 75, 0, 34);
    anIdle.mAnimMode = 2;
    anIdle.mNextNeedTick = 100000;
    uint32_t aSeed = 1;
    // Finds a seed whose first draw gives mode 3, then reseeds because the search spent that draw.
    for (;; ++aSeed)
    {
        platform::CrtSRand(aSeed);
        if (platform::CrtRand() % 3 + 1 == 3)
            break;
    }
    platform::CrtSRand(aSeed);
    Tick(anIdle);
    EXPECT_EQ(anIdle.mAnimMode, 3);
    EXPECT_EQ(anIdle.mFrame, 0);
}

TEST_F(PetUpdateTest, ALeavingPetOnlyCountsItsTicks)
{
    Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 0, 34);
    // State 16 skips everything but the tick count: the overdue need, the frame steps and the
    // sounds all stay untouched for 50 ticks.
    aPet.mState = 16;
    aPet.mNextNeedTick = 0;
    Tick(aPet, 50);
    EXPECT_EQ(aPet.mState, 16);
    EXPECT_EQ(aPet.mFrame, 0);
    EXPECT_EQ(aPet.mTick, 50);
    EXPECT_TRUE(mApp->mPlayed.empty());
}
} // namespace
