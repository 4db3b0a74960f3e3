// The keeper's walks (timing, facing, the line it follows), its target queue, and its idle poses
// drawn from the game's generator.
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/ItemTable.h"
#include "platform/win32/CrtRand.h"
#include "tests/brisklet/shell/GameAppTestApp.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace ovratest;

namespace
{
// The sample id that SoundGameApp records from the keeper each time QueueTarget takes a cell.
constexpr int FOOTSTEP = 24;

// A keeper of the stage's size standing on the centre of a cell of a bare floor.
class KeeperTest : public ::testing::Test
{
protected:
    FloorGrid mGrid{9, 10, 80, 66};

    // Stands a 130 by 182 keeper on theCell's centre. theApp may be null where no sound is
    // checked.
    std::unique_ptr<Keeper> MakeKeeper(int theCell, int theSpeed = 3, Ovra::GameApp* theApp = nullptr)
    {
        const RectangleCell& aCell = mGrid.mCells[theCell];
        return std::make_unique<Keeper>(theApp, aCell.mCenterX, aCell.mCenterY, 130, 182, theSpeed, &mGrid);
    }

    // Updates until the keeper stands on the cell's centre; the number of updates it took.
    static int UpdatesToReach(Keeper& theKeeper, const RectangleCell& theCell)
    {
        // Capped at 200 updates, so a keeper that never lands exactly on the centre fails with -1
        // instead of looping.
        for (int anUpdate = 1; anUpdate <= 200; ++anUpdate)
        {
            // Passes the grid the keeper was built with.
            theKeeper.Update(theKeeper.mGrid);
            if (theKeeper.mX == theCell.mCenterX && theKeeper.mY == theCell.mCenterY)
                return anUpdate;
        }
        return -1;
    }
};

TEST_F(KeeperTest, OneCellStepTakesUpdatesBySpeedAndDirection)
{
    // All walks start from cell 44 at (360, 297). Facing 1 is right, 2 up-right, 3 up, 4 up-left,
    // 5 left, 7 down and 8 down-right. Each count equals the points of the pixel line divided by
    // the speed, rounded up. A horizontal or diagonal step has 80 points: 27 updates at speed 3
    // and 14 at speed 6. A vertical step has 66 points: 22 and 11.
    struct Case
    {
        int mTo, mSpeed, mUpdates, mFacing;
    } aCases[] = {{55, 3, 27, 8}, {54, 3, 22, 7}, {45, 3, 27, 1}, {33, 3, 27, 4},
                  {55, 6, 14, 8}, {34, 6, 11, 3}, {43, 6, 14, 5}, {35, 3, 27, 2}};
    for (const Case& c : aCases)
    {
        auto aKeeper = MakeKeeper(44, c.mSpeed);
        aKeeper->QueueTarget(c.mTo);
        EXPECT_EQ(aKeeper->mState, Keeper::STATE_WALKING);
        EXPECT_EQ(aKeeper->mFacing, c.mFacing) << c.mTo;
        EXPECT_EQ(UpdatesToReach(*aKeeper, mGrid.mCells[c.mTo]), c.mUpdates) << c.mTo << " at " << c.mSpeed;
        EXPECT_EQ(aKeeper->mState, Keeper::STATE_WALKING);
        // Landing on the centre still counts as walking. The next update ends the walk and clears
        // the frame, the start cell, the path goal and the path.
        aKeeper->Update(&mGrid); // arrives
        EXPECT_EQ(aKeeper->mState, Keeper::STATE_IDLE);
        EXPECT_EQ(aKeeper->mFrame, 0);
        EXPECT_EQ(aKeeper->mFromCell, -1);
        EXPECT_EQ(aKeeper->mPathGoal, -1);
        EXPECT_TRUE(aKeeper->mPathCells.empty());
        EXPECT_EQ(aKeeper->CurrentCell(), c.mTo);
        // The drawing box starts half the width (65) left of the centre and half the height (91)
        // plus another 40 above it.
        EXPECT_EQ(aKeeper->mLeft, mGrid.mCells[c.mTo].mCenterX - 65);
        EXPECT_EQ(aKeeper->mTop, mGrid.mCells[c.mTo].mCenterY - 91 - 40);
        aKeeper->Update(&mGrid);
        // The first idle update after arriving resets the facing to 0.
        EXPECT_EQ(aKeeper->mFacing, 0);
    }
}

TEST_F(KeeperTest, FacingFollowsEachSegmentAndStraightSegmentsKeepTheOtherAxis)
{
    auto aKeeper = MakeKeeper(44);
    aKeeper->QueueTarget(57);
    // The path is stored goal first and ends with the start cell. The walk goes right from 44 to
    // 45, down to 55, then right twice.
    ASSERT_EQ(aKeeper->mPathCells, (std::vector<int>{57, 56, 55, 45, 44}));
    int aStartX = aKeeper->mX;
    std::vector<int> aFacings;
    while (aKeeper->mState == Keeper::STATE_WALKING)
    {
        // Point 0 of any segment after the first is the update on which that segment has just
        // begun, so one facing is taken per segment.
        if (aKeeper->mPointIndex == 0 && aKeeper->mSegment > 0)
            aFacings.push_back(aKeeper->mFacing); // a new segment
        aKeeper->Update(&mGrid);
    }
    EXPECT_EQ(aFacings, (std::vector<int>{1, 7, 1, 1}));
    EXPECT_NE(aKeeper->mX, aStartX);

    // A vertical walk keeps x, a horizontal one keeps y, on every update.
    auto aDown = MakeKeeper(14);
    // Cell 14 to 84 runs straight down the column at x 360 with facing 7; cell 40 to 49 runs along
    // the row at y 297.
    aDown->QueueTarget(84);
    EXPECT_EQ(aDown->mFacing, 7);
    while (aDown->mState == Keeper::STATE_WALKING)
    {
        aDown->Update(&mGrid);
        ASSERT_EQ(aDown->mX, 360);
    }
    EXPECT_EQ(aDown->CurrentCell(), 84);
    auto anAcross = MakeKeeper(40);
    anAcross->QueueTarget(49);
    while (anAcross->mState == Keeper::STATE_WALKING)
    {
        anAcross->Update(&mGrid);
        ASSERT_EQ(anAcross->mY, 297);
    }
    EXPECT_EQ(anAcross->CurrentCell(), 49);
}

TEST(PixelLineTest, StartExcludedEndIncludedSlopeTruncated)
{
    std::vector<std::pair<int, int>> aLine;
    // Down-right by 80 and 66, with one point per x step, gives 80 points. Point 39 is x 400, y
    // 297 + 40 × 66 / 80 = 330.
    AppendPixelLine(360, 297, 440, 363, aLine);
    ASSERT_EQ(aLine.size(), 80u);
    EXPECT_EQ(aLine.front(), std::make_pair(361, 297)); // 0.825 truncated
    EXPECT_EQ(aLine[39], std::make_pair(400, 330));
    EXPECT_EQ(aLine.back(), std::make_pair(440, 363));
    aLine.clear();
    AppendPixelLine(360, 297, 280, 231, aLine); // up and left: y below the start truncates up
    ASSERT_EQ(aLine.size(), 80u);
    // Going up, the first step of -0.825 becomes -1, so the first point is row 296, one above the
    // start, not 297.
    EXPECT_EQ(aLine.front(), std::make_pair(359, 296));
    EXPECT_EQ(aLine.back(), std::make_pair(280, 231));
    aLine.clear();
    AppendPixelLine(360, 297, 360, 231, aLine);
    // Straight up, y is the longer axis: 66 points with x fixed at 360.
    ASSERT_EQ(aLine.size(), 66u);
    EXPECT_EQ(aLine.front(), std::make_pair(360, 296));
    aLine.clear();
    AppendPixelLine(5, 5, 5, 5, aLine);
    // A line from a point to itself adds nothing.
    EXPECT_TRUE(aLine.empty());
}

class SoundGameApp : public TestGameApp
{
public:
    std::vector<int> mSamples;
    // Records each sample id instead of playing it.
    void PlaySample(int theSoundId) override { mSamples.push_back(theSoundId); }
};

class KeeperQueueTest : public AppTest
{
protected:
    FloorGrid mGrid{9, 10, 80, 66};
    std::unique_ptr<SoundGameApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        // Made after the base set-up and released before the base tear-down, so the app lives only
        // inside the base fixture's span.
        mApp = std::make_unique<SoundGameApp>();
    }
    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<Keeper> MakeKeeper(int theCell)
    {
        const RectangleCell& aCell = mGrid.mCells[theCell];
        return std::make_unique<Keeper>(mApp.get(), aCell.mCenterX, aCell.mCenterY, 130, 182, 3, &mGrid);
    }
};

TEST_F(KeeperQueueTest, ACellQueuedTwiceWhileWalkingIsQueuedOnceWithOneFootstep)
{
    auto aKeeper = MakeKeeper(44);
    aKeeper->QueueTarget(47);
    // An idle keeper plans at once: one footstep plays, mTargetCell is set, and the path it takes
    // is the grid's last computed path.
    EXPECT_EQ(mApp->mSamples, (std::vector<int>{FOOTSTEP}));
    EXPECT_EQ(aKeeper->mTargetCell, 47);
    EXPECT_EQ(mGrid.mLastPath, aKeeper->mPathCells);
    aKeeper->QueueTarget(80);
    aKeeper->QueueTarget(80);
    // While the keeper walks, a target is only queued. The repeat of 80 is dropped and plays no
    // second sound.
    EXPECT_EQ(aKeeper->mTargets, (std::vector<int>{80}));
    EXPECT_EQ(mApp->mSamples, (std::vector<int>{FOOTSTEP, FOOTSTEP}));

    // The stage plans only while the keeper is idle: each target in turn.
    while (aKeeper->mState == Keeper::STATE_WALKING)
    {
        aKeeper->Update(&mGrid);
    }
    EXPECT_EQ(aKeeper->CurrentCell(), 47);
    EXPECT_EQ(aKeeper->mTargets, (std::vector<int>{80}));
    // Arriving left 80 waiting in the queue; this call pops it and starts the walk there.
    aKeeper->PlanToNextTarget();
    EXPECT_TRUE(aKeeper->mTargets.empty());
    EXPECT_EQ(aKeeper->mState, Keeper::STATE_WALKING);
    EXPECT_EQ(aKeeper->mPathGoal, 80);
}

TEST_F(KeeperQueueTest, TheKeepersOwnCellIsTakenWithoutAWalk)
{
    auto aKeeper = MakeKeeper(44);
    // Queuing the keeper's own cell takes it at once: nothing is queued and there is no walk, yet
    // the footstep still plays.
    aKeeper->QueueTarget(44);
    EXPECT_TRUE(aKeeper->mTargets.empty());
    EXPECT_EQ(aKeeper->mState, Keeper::STATE_IDLE);
    EXPECT_EQ(aKeeper->mTargetCell, 44);
    EXPECT_EQ(mApp->mSamples, (std::vector<int>{FOOTSTEP}));
    // IsIdleAt holds for a table built with 44, the keeper's cell, as its second cell.
    ItemTable aTable(43, 44, 0, 0);
    EXPECT_TRUE(aKeeper->IsIdleAt(aTable));
}

TEST_F(KeeperQueueTest, AnUnreachableTargetIsDroppedAndTheKeeperStaysIdle)
{
    // These eight cells are all of 45's neighbours, so no path reaches it.
    for (int aCell : {34, 35, 36, 44, 46, 54, 55, 56})
        mGrid.mCells[aCell].mWalkable = false;
    auto aKeeper = MakeKeeper(0);
    aKeeper->QueueTarget(45);
    // A failed plan sets mTargetCell to -1 and queues nothing.
    EXPECT_EQ(aKeeper->mTargetCell, -1);
    EXPECT_TRUE(aKeeper->mTargets.empty());
    EXPECT_EQ(aKeeper->mState, Keeper::STATE_IDLE);
    aKeeper->Update(&mGrid);
    EXPECT_EQ(aKeeper->CurrentCell(), 0);

    // At a bed menu or the counter nothing is planned.
    aKeeper->mState = Keeper::STATE_BED_MENU;
    // In the bed-menu state QueueTarget only queues.
    aKeeper->QueueTarget(5);
    EXPECT_EQ(aKeeper->mTargets, (std::vector<int>{5}));
    aKeeper->mState = Keeper::STATE_ATTENDING;
    // The attending state does not plan either: 5 stays queued.
    aKeeper->PlanToNextTarget();
    EXPECT_EQ(aKeeper->mTargets, (std::vector<int>{5}));
    aKeeper->ClearTargets();
    EXPECT_TRUE(aKeeper->mTargets.empty());
}

// The game generator's sequence, written out: state * 214013 + 2531011, bits 16..30.
class Lcg
{
public:
    explicit Lcg(uint32_t theSeed) : mState(theSeed) {}
    int Next()
    {
        mState = mState * 214013u + 2531011u;
        // Keeps bits 16 to 30, a value from 0 to 32767.
        return static_cast<int>((mState >> 16) & 0x7FFF);
    }

private:
    uint32_t mState;
};

TEST_F(KeeperTest, IdlePosesChangeEveryTicksSixHundredFromTheGamesGenerator)
{
    // A seed whose first three poses are 2, 1, 2, so every draw shows.
    uint32_t aSeed = 0;
    // Looks among seeds 1 to 999 for draws that come odd, even, odd. A draw's parity picks the
    // pose: odd gives 2 and even gives 1.
    for (uint32_t s = 1; s < 1000 && aSeed == 0; ++s)
    {
        Lcg aLcg(s);
        if (aLcg.Next() % 2 == 1 && aLcg.Next() % 2 == 0 && aLcg.Next() % 2 == 1)
            aSeed = s;
    }
    ASSERT_NE(aSeed, 0u);
    // Seeded before the keeper exists, so each of its draws comes from this seed.
    platform::CrtSRand(aSeed);
    auto aKeeper = MakeKeeper(44);
    // The first pose is 1 before any draw.
    EXPECT_EQ(aKeeper->mIdleAnim, 1);
    // Poses change at ticks 300, 900 and 1500, 600 apart. Each new pose restarts at frame 1, and
    // pose 1's frames stop at 19 and stay there until the change.
    struct Expect
    {
        int mTick, mAnim, mFrameAfter;
    } anExpected[] = {{0, 1, 1},    {95, 1, 19}, {299, 1, 19}, {300, 2, 1},
                      {899, 2, 24}, {900, 1, 1}, {1500, 2, 1}};
    int aTick = 0;
    for (const Expect& e : anExpected)
    {
        // aTick carries across entries, so at the check for e.mTick the keeper has had e.mTick + 1
        // updates.
        for (; aTick <= e.mTick; ++aTick)
            aKeeper->Update(&mGrid);
        EXPECT_EQ(aKeeper->mIdleAnim, e.mAnim) << "tick " << e.mTick;
        EXPECT_EQ(aKeeper->mFrame, e.mFrameAfter) << "tick " << e.mTick;
    }
    // The last change came at 1500, so the next is due at 1500 + 600.
    EXPECT_EQ(aKeeper->mNextIdleChange, 2100);
}

TEST_F(KeeperTest, CarryingSomethingHoldsFrameZero)
{
    auto aKeeper = MakeKeeper(44);
    // A nonzero hand counts as carrying.
    aKeeper->mHand1 = 3;
    for (int i = 0; i < 400; ++i)
    {
        aKeeper->Update(&mGrid);
        ASSERT_EQ(aKeeper->mFrame, 0);
    }
    // The change due at tick 300 is skipped, not drawn.
    EXPECT_EQ(aKeeper->mIdleAnim, 1); // no draw while carrying
    aKeeper->EmptyHands();
    EXPECT_EQ(aKeeper->mHand1, 0);
    aKeeper->Update(&mGrid); // past the change tick: a new pose at once
    // The overdue change happens on update 401, at tick 400, and the next one is set 600 later, at
    // 1000.
    EXPECT_EQ(aKeeper->mNextIdleChange, 1000);
}
} // namespace
