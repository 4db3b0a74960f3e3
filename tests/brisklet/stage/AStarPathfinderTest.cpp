// The path finder's exact choices on the shop floor's grid (its totals accumulate the parents'
// estimates, so these are not shortest paths), its ends, and the heap's tie rules.
#include "brisklet/stage/AStarPathfinder.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/PathListener.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
typedef std::vector<int> Path;

// One row of the table: cells to block, the start and goal cells, whether open cells get
// re-evaluated, and the expected path listed from the goal back to the start (empty when there is
// none).
struct PathCase
{
    const char* mName;
    std::vector<int> mBlocked;
    int mStart;
    int mGoal;
    bool mReevaluate;
    Path mPath;
};

// Cells 0..19, the grid's first two rows of ten; blocking them leaves rows 2..8 as the floor.
std::vector<int> Rows01()
{
    std::vector<int> aCells;
    for (int i = 0; i < 20; ++i)
        aCells.push_back(i);
    return aCells;
}

// The expected path along row 2 from 20 to 29, goal first: 29, 28, down to 20.
Path Row2()
{
    Path aPath;
    for (int i = 29; i >= 20; --i)
        aPath.push_back(i);
    return aPath;
}

class AStarPathfinderTest : public ::testing::Test
{
protected:
    // Cells are numbered row by row, ten to a row, so 89 is the last of the 90 cells and 90 lies
    // past the grid.
    FloorGrid mGrid{9, 10, 80, 66};
    AStarPathfinder mFinder;

    void SetUp() override { mFinder.SetGrid(&mGrid); }

    void Block(const std::vector<int>& theCells)
    {
        for (int aCell : theCells)
            mGrid.mCells[aCell].mWalkable = false;
    }
};

TEST_F(AStarPathfinderTest, PathsOnTheFloor)
{
    // With re-evaluation off, the corner-to-corner path keeps the first parents it found and comes
    // out 10 cells long instead of 14.
    const PathCase aCases[] = {
        {"straight diagonal", {}, 0, 22, true, {22, 11, 0}},
        {"along a row", {}, 0, 5, true, {5, 4, 3, 2, 1, 0}},
        {"corner to corner", {}, 0, 89, true, {89, 88, 78, 77, 66, 55, 45, 44, 33, 23, 22, 11, 1, 0}},
        {"corner to corner, first parents kept", {}, 0, 89, false, {89, 78, 77, 66, 55, 44, 33, 22, 11, 0}},
        {"no corner cutting", {11}, 0, 22, true, {22, 12, 2, 1, 0}},
        {"shop floor, down", Rows01(), 47, 88, true, {88, 78, 68, 58, 47}},
        {"shop floor, up", Rows01(), 88, 47, true, {47, 57, 67, 77, 78, 88}},
        {"shop floor, along row 2", Rows01(), 20, 29, true, Row2()},
        {"start is the goal", {}, 33, 33, true, {33}},
        {"goal -1", {}, 0, -1, true, {}},
        {"goal past the grid", {}, 0, 90, true, {}},
        {"start past the grid", {}, 90, 0, true, {}},
        {"start -1", {}, -1, 0, true, {}},
    };
    for (const PathCase& c : aCases)
    {
        // Each case gets its own grid and finder, so one case's blocked cells and settings do not
        // carry into the next.
        FloorGrid aGrid(9, 10, 80, 66);
        for (int aCell : c.mBlocked)
            aGrid.mCells[aCell].mWalkable = false;
        AStarPathfinder aFinder;
        aFinder.SetGrid(&aGrid);
        aFinder.SetReevaluateOpen(c.mReevaluate);
        EXPECT_EQ(aFinder.FindPath(&aGrid, c.mStart, c.mGoal), c.mPath) << c.mName;
    }
}

TEST_F(AStarPathfinderTest, AnEnclosedGoalIsUnreachableAfterEveryReachableCellClosed)
{
    Block({34, 35, 36, 44, 46, 54, 55, 56}); // a ring around 45
    EXPECT_TRUE(mFinder.FindPath(&mGrid, 0, 45).empty());
    // Of the 90 cells, 8 are blocked and 45 is walled in, so 81 are reachable from 0; all of them
    // end up closed, and none are left open.
    EXPECT_EQ(mFinder.mClosedCount, 81);
    EXPECT_EQ(mFinder.mOpenCount, 0);
}

TEST_F(AStarPathfinderTest, EverySearchEndsWithinEighteenStepsAndStaysEnded)
{
    // With rows 0 and 1 blocked, every goal below 20 is unwalkable and must give an empty path.
    Block(Rows01());
    for (int aStart : {20, 47, 89})
    {
        for (int aGoal = 0; aGoal < 90; ++aGoal)
        {
            // Begin gets no grid here and still searches the grid that SetUp handed over through
            // SetGrid.
            mFinder.Begin(nullptr, aStart, aGoal);
            int aSteps = 1;
            while (!mFinder.Step())
                ++aSteps;
            // At five expansions a step, 18 steps are enough to expand all 90 cells.
            EXPECT_LE(aSteps, 18) << aStart << " -> " << aGoal;
            Path aPath = mFinder.GetPath();
            EXPECT_EQ(aPath.empty(), aGoal < 20) << aStart << " -> " << aGoal;
            // Once a search has ended, Step keeps returning true and the path stays as it was.
            EXPECT_TRUE(mFinder.Step());
            EXPECT_EQ(mFinder.GetPath(), aPath);
            if (!aPath.empty())
            {
                EXPECT_EQ(aPath.front(), aGoal);
                EXPECT_EQ(aPath.back(), aStart);
            }
        }
    }
}

TEST_F(AStarPathfinderTest, ASearchRunsInStepsOfFiveExpansions)
{
    mFinder.Begin(nullptr, 0, 89);
    // The first step closes five cells without reaching 89, so there is no path yet.
    EXPECT_FALSE(mFinder.Step());
    EXPECT_EQ(mFinder.mClosedCount, 5);
    EXPECT_TRUE(mFinder.GetPath().empty());
}

TEST_F(AStarPathfinderTest, WithoutAGridEveryStepEnds)
{
    AStarPathfinder aFinder;
    aFinder.Begin(nullptr, 0, 5);
    // With no grid set, the very first step ends the search, with an empty path.
    EXPECT_TRUE(aFinder.Step());
    EXPECT_TRUE(aFinder.GetPath().empty());
}

class RecordingListener : public PathListener
{
public:
    std::vector<Path> mPaths;
    // Each finished path is copied, so a later search cannot change what was recorded.
    void OnSearchDone(std::vector<int>* thePath) override { mPaths.push_back(*thePath); }
};

TEST_F(AStarPathfinderTest, TheListenerHearsStepwiseSearchesButNotFindPath)
{
    RecordingListener aListener;
    AStarPathfinder aFinder(&aListener);
    aFinder.SetGrid(&mGrid);
    aFinder.Begin(nullptr, 0, 22);
    while (!aFinder.Step())
    {
    }
    aFinder.Step(); // already ended: not told again
    Block({34, 35, 36, 44, 46, 54, 55, 56});
    aFinder.Begin(nullptr, 0, 45);
    while (!aFinder.Step())
    {
    }
    // The second search's goal is walled in, so the listener hears an empty path.
    EXPECT_EQ(aListener.mPaths, (std::vector<Path>{{22, 11, 0}, {}}));
    aFinder.FindPath(&mGrid, 0, 5);
    // FindPath adds nothing to what the listener heard.
    EXPECT_EQ(aListener.mPaths.size(), 2u);
    EXPECT_EQ(aFinder.mListener, &aListener);
}

TEST(BinaryHeapTest, EqualKeysFollowTheTieRules)
{
    // A pair never rises above an equal parent: pushed in order, equal keys pop root first.
    BinaryHeap<_minHeap_Comp> aHeap;
    aHeap.Push(5, 1);
    aHeap.Push(5, 2);
    aHeap.Push(5, 3);
    // mItems[1] holds the root.
    EXPECT_EQ(aHeap.mItems[1].second, 1);
    // Popping moves the last pair (3) to the root, where it stays above its equal child.
    EXPECT_EQ(aHeap.Pop(), 1);
    EXPECT_EQ(aHeap.Pop(), 3);
    EXPECT_EQ(aHeap.Pop(), 2);
    // An empty heap pops -1.
    EXPECT_EQ(aHeap.Pop(), -1);

    // Children with equal keys below a larger root: the right child rises.
    BinaryHeap<_minHeap_Comp> aTie;
    aTie.Push(1, 10);
    aTie.Push(4, 20);
    aTie.Push(4, 30);
    aTie.Push(9, 40);
    EXPECT_EQ(aTie.Pop(), 10); // 40 moves to the root, children 20 and 30 tie: 30 rises
    EXPECT_EQ(aTie.mItems[1].second, 30);
    EXPECT_EQ(aTie.Pop(), 30);
    EXPECT_EQ(aTie.Pop(), 20);
    EXPECT_EQ(aTie.Pop(), 40);
}

TEST(BinaryHeapTest, GrowsByDoublingAndKeepsItsStorageWhenCleared)
{
    BinaryHeap<_minHeap_Comp> aHeap;
    // The storage starts at 64 slots and doubles once, to 128, to take 100 pairs.
    EXPECT_EQ(aHeap.mItems.size(), 64u);
    for (int i = 100; i > 0; --i)
        aHeap.Push(i, i);
    EXPECT_EQ(aHeap.mItems.size(), 128u);
    // Keys pushed from 100 down pop in ascending order.
    for (int i = 1; i <= 100; ++i)
        ASSERT_EQ(aHeap.Pop(), i);
    aHeap.Push(3, 3);
    aHeap.Clear();
    EXPECT_EQ(aHeap.Pop(), -1);
    // Clear empties the heap but keeps its 128 slots.
    EXPECT_EQ(aHeap.mItems.size(), 128u);
}
} // namespace
