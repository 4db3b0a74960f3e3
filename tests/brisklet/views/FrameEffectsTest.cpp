// The stage view's effect lists run in the stage's order of a step: frame effects, pet effects
// with the service streak, sliding sprites and floating windows.
#include "tests/brisklet/views/ViewTestSupport.h"

#include "brisklet/views/StageView.h"

using namespace ovratest;
using ViewManagement::StageView;

namespace
{
class FrameEffectsTest : public ViewTest
{
protected:
    std::unique_ptr<StageManagement::EnglandStage> mStage;
    std::unique_ptr<StageView> mView;

    void SetUp() override
    {
        ViewTest::SetUp();
        // The sliding-sprite test relies on this width: a sprite 40 wide at x 820 has its left
        // edge at 820 - 20 = 800, the right edge of the screen.
        mApp->mWidth = 800;
        mStage = std::make_unique<StageManagement::EnglandStage>();
        mView = std::make_unique<StageView>(mStage.get(), mApp.get(), mBoard.get());
    }
    // Undoes SetUp in reverse order: the view built on the stage goes first, then the stage, then
    // the base fixture.
    void TearDown() override
    {
        mView.reset();
        mStage.reset();
        ViewTest::TearDown();
    }

    // One update step of the stage, in its order.
    void Step()
    {
        // Both removal passes run before the updates, as in a stage step. An effect that finishes
        // during one step's update is erased only by the next step's removal, so the tests count
        // one extra step.
        mView->RemoveFinishedFX();
        mView->RemoveFinishedPetFX();
        mView->UpdateFX();
        mView->UpdatePetFX();
        // Sliding sprites are removed and updated after the frame and pet effects, each list in
        // its own remove-then-update order.
        mView->RemoveFinishedCarFX();
        mView->UpdateCarFX();
    }
};

TEST_F(FrameEffectsTest, AFrameEffectPlaysItsRepeatsWithinItsDurationAndIsErasedAfterIt)
{
    // Each case gives an effect's timing and the frame changes it must show. Ticks are read before
    // each step, so a change is logged with the tick at which that step began.
    struct Case
    {
        const char* mName;
        int mDuration, mFrames, mRepeats;
        bool mLoop;
        int mFirstChange, mInterval, mLastChange; // ticks of the update that changed the frame
        int mRestarts;                            // changes back to frame 0
        int mErasedAfter;                         // updates; -1 never within the run
    };
    // In "two repeats", ten frames played twice share 100 ticks. Frame 0 lasts 10 ticks, then each
    // change comes 5 ticks later, at 10, 15, ..., 95, for 18 changes. The effect is erased on the
    // 100th step.
    const Case aCases[] = {
        // The first frame lasts 100 / 10 ticks, each later one 10 / 2; frame 10 restarts once.
        {"two repeats", 100, 10, 2, false, 10, 5, 95, 1, 100},
        {"looping", 100, 10, 2, true, 10, 5, 295, 5, -1},
        {"one play", 100, 10, 1, false, 10, 10, 90, 0, 100},
        // Repeats and frame counts below 1 count as 1.
        {"repeats 0", 100, 10, 0, false, 10, 10, 90, 0, 100},
        {"repeats -3", 100, 10, -3, false, 10, 10, 90, 0, 100},
        {"no frames", 100, 0, 1, false, -1, 0, -1, 0, 100},
    };
    constexpr int STEPS = 300;
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        mView->ClearFX();
        // The effect is centred on (400, 300) with integer halves: 400 - 95 / 2 = 400 - 47 = 353,
        // and 300 - 47 = 253.
        mView->AddFX(95, 95, 400, 300, c.mDuration, c.mFrames, 1, c.mLoop, false, 0, c.mRepeats);
        ASSERT_EQ(mView->mFXList[0].mLeft, 353);
        ASSERT_EQ(mView->mFXList[0].mTop, 253);
        std::vector<int> aChanges;
        int aRestarts = 0;
        int anErasedAfter = -1;
        for (int anUpdates = 0; anUpdates < STEPS; ++anUpdates)
        {
            // Frame and tick are sampled before the step, so a change is recorded against the tick
            // of the update that made it.
            const int aBefore = mView->mFXList[0].mFrame;
            const int aTick = mView->mFXList[0].mTick;
            Step();
            // Erased by this step's removal pass, before its update.
            if (mView->mFXList.empty())
            {
                anErasedAfter = anUpdates;
                break;
            }
            const int anAfter = mView->mFXList[0].mFrame;
            if (anAfter != aBefore)
                aChanges.push_back(aTick);
            if (anAfter == 0 && aBefore != 0)
                ++aRestarts;
            // A non-looping effect may rest on frame mFrames, one past its last frame, until it is
            // erased. A looping one always wraps back before reaching it.
            EXPECT_LT(anAfter, c.mLoop ? c.mFrames : c.mFrames + 1);
        }
        std::vector<int> anExpected;
        // Builds the expected ticks from first, interval and last. A first change of -1 yields an
        // empty list, which is the "no frames" case where the frame never changes.
        for (int t = c.mFirstChange; c.mFirstChange >= 0 && t <= c.mLastChange; t += c.mInterval)
            anExpected.push_back(t);
        EXPECT_EQ(aChanges, anExpected);
        EXPECT_EQ(aRestarts, c.mRestarts);
        EXPECT_EQ(anErasedAfter, c.mErasedAfter);
    }
}

TEST_F(FrameEffectsTest, APetEffectPlaysForwardHoldsAndReversesFromUpdate400)
{
    struct Sample
    {
        int mTick;
        int mFrame;
    };
    struct Case
    {
        const char* mName;
        int mLifetime, mFrames;
        bool mLoop;
        std::vector<Sample> mSamples;
        int mErasedAfter;
        bool mEverReversed;
    };
    const Case aCases[] = {
        {"lifetime 300: gone before reversing",
         300,
         10,
         false,
         {{4, 0}, {5, 1}, {45, 9}, {300, 9}},
         300,
         false},
        {"lifetime 1000",
         1000,
         10,
         false,
         {{5, 1}, {44, 8}, {45, 9}, {399, 9}, {400, 8}, {405, 7}, {440, 0}, {1000, 0}},
         1000,
         true},
        {"looping", 1000, 10, true, {{5, 1}, {45, 9}, {50, 0}, {55, 1}, {500, 0}}, 1000, false},
        {"no frames counts as one", 600, 0, false, {{5, 0}, {400, 0}, {600, 0}}, 600, true},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        mView->ClearPetFX();
        int anOwner = 0;
        // The pet effect is centred on (100, 100) with a 60 x 40 size: 100 - 30 = 70 and 100 - 20
        // = 80. The owner pointer is stored as given.
        mView->AddPetFX(&anOwner, 60, 40, 100, 100, c.mLifetime, c.mFrames, 2, 0, c.mLoop);
        ASSERT_EQ(mView->mPetFXList[0].mOwner, &anOwner);
        EXPECT_EQ(mView->mPetFXList[0].mLeft, 70);
        EXPECT_EQ(mView->mPetFXList[0].mTop, 80);
        size_t aSample = 0;
        bool aReversed = false;
        int anUpdates = 0;
        // The 2000-update cap ends the loop even if an effect is never erased.
        while (!mView->mPetFXList.empty() && anUpdates < 2000)
        {
            Step();
            if (mView->mPetFXList.empty())
                break;
            // Counted only while the effect survives the step, so an effect with lifetime L is
            // expected to survive exactly L updates.
            ++anUpdates;
            const PetFX& anFX = mView->mPetFXList[0];
            // Records whether the reverse flag was ever set. It is set even for the one-frame
            // effect, which has nothing to play backwards.
            aReversed = aReversed || anFX.mReverse != 0;
            // Samples are matched in order against the effect's own tick. A sample tick that is
            // never reached leaves aSample short, which the size check below catches.
            if (aSample < c.mSamples.size() && anFX.mTick == c.mSamples[aSample].mTick)
            {
                EXPECT_EQ(anFX.mFrame, c.mSamples[aSample].mFrame) << "tick " << anFX.mTick;
                ++aSample;
            }
        }
        EXPECT_EQ(aSample, c.mSamples.size());
        EXPECT_EQ(anUpdates, c.mErasedAfter);
        EXPECT_EQ(aReversed, c.mEverReversed);
    }
}

TEST_F(FrameEffectsTest, ASlidingSpriteCyclesFiveFramesAndIsDoneOncePastTheScreen)
{
    // Starts at x 0 and heads for x 100 in 10 steps, so each step is (100 - 0) / 10 = 10. Its
    // centre sits at y 100, so top = 100 - 20 / 2 = 90 and left = 0 - 40 / 2 = -20.
    mView->AddCarFX(40, 20, 0, 100, 100, 7, 1, 10);
    const CarFX& aCar = mView->mCarFXList[0];
    EXPECT_EQ(aCar.mLeft, -20);
    EXPECT_EQ(aCar.mTop, 90);
    EXPECT_EQ(aCar.mStepX, 10.0);
    // After the first update the frame advances every second update through frames 0 to 4, then
    // wraps to 0.
    const int aFrames[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 1};
    for (int i = 0; i < 12; ++i)
    {
        Step();
        EXPECT_EQ(mView->mCarFXList[0].mFrame, aFrames[i]) << "update " << i + 1;
    }
    // It keeps going past its target; at x 820 its left edge is on the screen's edge.
    while (mView->mCarFXList[0].mX < 820)
        Step();
    EXPECT_EQ(mView->mCarFXList[0].mLeft, 800);
    EXPECT_EQ(mView->mCarFXList[0].mDone, 0);
    // The sprite is marked done on the step after its left edge reaches 800. Because removal runs
    // before the update, it is erased one step later.
    Step();
    EXPECT_EQ(mView->mCarFXList[0].mDone, 1);
    Step();
    EXPECT_TRUE(mView->mCarFXList.empty());
}

TEST_F(FrameEffectsTest, ASlidingSpriteWithoutStepsIsDoneAtOnce)
{
    for (int aSteps : {0, -4})
    {
        SCOPED_TRACE(aSteps);
        // With zero or negative steps, the sprite is done as soon as it is added. An update leaves
        // it at its start x of 300, and the next removal erases it.
        mView->AddCarFX(40, 20, 300, 100, 500, 0, 0, aSteps);
        EXPECT_EQ(mView->mCarFXList[0].mDone, 1);
        mView->UpdateCarFX();
        EXPECT_EQ(mView->mCarFXList[0].mX, 300.0);
        mView->RemoveFinishedCarFX();
        EXPECT_TRUE(mView->mCarFXList.empty());
    }
}

TEST_F(FrameEffectsTest, PetEffectsInARowEarnCombosFromTheEleventhAndAnyOtherActionBreaksTheRun)
{
    User* aUser = mApp->mUser;
    aUser->mComboCount = 0;
    mStage->mLastActionKind = 0;
    // Each call adds a pet effect with no owner. Only the streak and combo bookkeeping of AddPetFX
    // matters here.
    auto Add = [&] { mView->AddPetFX(nullptr, 10, 10, 0, 0, 100, 1, 0, 0, false); };
    for (int i = 0; i < 10; ++i)
        Add();
    // The first of the ten adds starts the run at 0, so ten adds leave the streak at 9 and the
    // last action kind at 3.
    EXPECT_EQ(mStage->mStreakCount, 9);
    EXPECT_EQ(mStage->mLastActionKind, 3);
    EXPECT_EQ(aUser->mComboCount, 0);
    // The eleventh add in a row is the first to earn a combo; each add after it earns one more.
    Add();
    EXPECT_EQ(aUser->mComboCount, 1);
    Add();
    EXPECT_EQ(aUser->mComboCount, 2);

    // A sale (kind 1) in between: the next service starts a new run.
    mStage->mLastActionKind = 1;
    Add();
    // Another action kind before the add resets the streak to 0 without earning a combo. Every
    // added effect stays in the list whatever the streak does.
    EXPECT_EQ(mStage->mStreakCount, 0);
    EXPECT_EQ(aUser->mComboCount, 2);
    EXPECT_EQ(mView->mPetFXList.size(), 13u);
}

TEST_F(FrameEffectsTest, AFloatingWindowSlidesInWaitsAndSlidesBackToItsStart)
{
    // The window slides from x 800 towards x 600 at 30 per update, with a wait parameter of 20.
    // The centre x is 800 + 100 / 2 = 850.
    mView->AddFloatingWindow(FloatingWindow(800, 100, 600, 100, 100, 50, 30, true, 20, 4));
    FloatingWindow& aWindow = mView->mFloatingWindowList[0];
    EXPECT_EQ(aWindow.mCenterX, 850);
    int anUpdates = 0;
    while (aWindow.mState == 0 && anUpdates < 100)
    {
        aWindow.Update(0, 0);
        ++anUpdates;
    }
    // 800 - 7 x 30 passes 600 and stops on it.
    EXPECT_EQ(anUpdates, 7);
    EXPECT_EQ(aWindow.mX, 600);

    // The window now spans x 600 to 700 and y 100 to 150, so (650, 125) lies inside it. The left
    // edge at x 600 counts as outside.
    aWindow.Update(650, 125);
    EXPECT_EQ(aWindow.mHover, 1);
    aWindow.Update(600, 125); // on the edge: outside
    EXPECT_EQ(aWindow.mHover, 0);

    // The window keeps updating until it reaches state 2. By then its tick has reached at least
    // the wait of 20.
    while (aWindow.mState != 2 && anUpdates < 100)
    {
        aWindow.Update(0, 0);
        ++anUpdates;
    }
    EXPECT_GE(aWindow.mTick, 20);
    // While the window slides back, each removal pass must keep it. Once it is back at x 800, the
    // next pass erases it.
    while (aWindow.mX != aWindow.mStartX && anUpdates < 200)
    {
        mView->RemoveClosedFloatingWindows();
        ASSERT_EQ(mView->mFloatingWindowList.size(), 1u);
        aWindow.Update(0, 0);
        ++anUpdates;
    }
    EXPECT_EQ(aWindow.mX, 800);
    mView->RemoveClosedFloatingWindows();
    EXPECT_TRUE(mView->mFloatingWindowList.empty());

    // Starting on its target, a window never arrives.
    FloatingWindow aStill(600, 100, 600, 100, 100, 50, 30, true, 1, 4);
    for (int i = 0; i < 10; ++i)
        aStill.Update(0, 0);
    EXPECT_EQ(aStill.mState, 0);
}

TEST_F(FrameEffectsTest, OnlyTheFirstWindowWithAPictureIsDrawn)
{
    SizedImage aPanel(100, 50);
    // Only picture index 2 is set, and index 3 is explicitly null. The windows ask for pictures 1,
    // 3, 2 and 2 in turn.
    mView->mFloatingWindowImages[2] = &aPanel;
    mView->mFloatingWindowImages[3] = nullptr;
    mView->AddFloatingWindow(FloatingWindow(10, 20, 0, 0, 100, 50, 1, false, 0, 1));
    mView->AddFloatingWindow(FloatingWindow(30, 40, 0, 0, 100, 50, 1, false, 0, 3));
    mView->AddFloatingWindow(FloatingWindow(50, 60, 0, 0, 100, 50, 1, false, 0, 2));
    mView->AddFloatingWindow(FloatingWindow(70, 80, 0, 0, 100, 50, 1, false, 0, 2));
    // A single blit is expected, at the third window's (50, 60). The fourth window uses the same
    // picture but is not drawn.
    mView->DrawFloatingWindows(mGraphics.get());
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    EXPECT_EQ(mScreen.mCalls[0].mSrcImage, &aPanel);
    EXPECT_EQ(mScreen.mCalls[0].mX, 50);
    EXPECT_EQ(mScreen.mCalls[0].mY, 60);
}

// Each list's size is weighted by 1, 10 or 100, so one sum shows which lists are still filled. For
// example, 110 means the frame effects were emptied while the car and pet effects remain.
TEST_F(FrameEffectsTest, EachClearEmptiesItsOwnList)
{
    auto Fill = [&]
    {
        mView->ClearFX();
        mView->ClearCarFX();
        mView->ClearPetFX();
        mView->AddFX(1, 1, 0, 0, 10, 1, 0, false, false, 0, 1);
        mView->AddCarFX(1, 1, 0, 0, 10, 0, 0, 5);
        mView->AddPetFX(nullptr, 1, 1, 0, 0, 10, 1, 0, 0, false);
    };
    Fill();
    mView->ClearFX();
    EXPECT_EQ(mView->mFXList.size() + 10 * mView->mCarFXList.size() + 100 * mView->mPetFXList.size(), 110u);
    Fill();
    mView->ClearCarFX();
    EXPECT_EQ(mView->mFXList.size() + 10 * mView->mCarFXList.size() + 100 * mView->mPetFXList.size(), 101u);
    Fill();
    mView->ClearPetFX();
    EXPECT_EQ(mView->mFXList.size() + 10 * mView->mCarFXList.size() + 100 * mView->mPetFXList.size(), 11u);
}
} // namespace
