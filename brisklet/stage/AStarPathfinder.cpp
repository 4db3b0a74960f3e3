/*
 * Runs an incremental best-first search over a FloorGrid and reports the finished path to a
 * PathListener. Each open cell is held twice: in mOpen, an unordered array scanned for membership,
 * and in mOpenHeap, keyed by total, which picks the next cell. Closed cells sit in the mClosed
 * array, and per-cell data in the mNodes map. Begin must come before Step; SetGrid only resets.
 * Step expands a few cells per call until it returns true, and FindPath runs that loop with the
 * listener muted.
 */
#include "brisklet/stage/AStarPathfinder.h"

#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/PathListener.h"

AStarPathfinder::AStarPathfinder(PathListener* theListener) : mListener(theListener)
{
    // These sizes are only the starting capacity; mOpenCount and mClosedCount mark how much is in
    // use.
    mClosed.resize(64);
    mOpen.resize(64);
}

void AStarPathfinder::SetGrid(FloorGrid* theGrid)
{
    mGrid = theGrid;
    Reset();
}

void AStarPathfinder::Reset()
{
    mOpenCount = 0;
    mClosedCount = 0;
    mNodes.clear();
    mCurrent = -1;
    mOpenHeap.Clear();
    mPath.clear();
}

void AStarPathfinder::Begin(FloorGrid*, int theStart, int theGoal)
{
    Reset();
    mStart = theStart;
    mGoal = theGoal;
    // A cell outside the grid would make an estimate of INT_MAX, whose sums overflow: no search.
    if (mGrid == nullptr)
        return;
    int aCount = static_cast<int>(mGrid->mCells.size());
    if (theStart < 0 || theGoal < 0 || theStart >= aCount || theGoal >= aCount)
        return;
    // The start's total is its estimate alone: step 0, no parent (-1) and a parent total of 0.
    mNodes[theStart] = PathNode(mGrid->Heuristic(theStart, theGoal), 0, -1, 0);
    AddToOpen(theStart);
}

void AStarPathfinder::AddToOpen(int theCell)
{
    auto anIt = mNodes.find(theCell);
    if (anIt == mNodes.end())
        return;
    // The array doubles when full, so the write below stays in bounds.
    if (mOpenCount == static_cast<int>(mOpen.size()))
        mOpen.resize(mOpen.size() * 2);
    mOpen[mOpenCount++] = theCell;
    mOpenHeap.Push(anIt->second.mF, theCell);
}

int AStarPathfinder::PopBest()
{
    int aCell = mOpenHeap.Pop();
    // The popped cell leaves mOpen when the last entry moves into its slot; this reorders mOpen,
    // and with it the push order that RebuildOpenHeap later uses to break ties.
    for (int k = 0; k < mOpenCount; ++k)
    {
        if (mOpen[k] == aCell)
        {
            mOpen[k] = mOpen[mOpenCount - 1];
            --mOpenCount;
            break;
        }
    }
    if (mClosedCount >= static_cast<int>(mClosed.size()))
        mClosed.resize(mClosed.size() * 2);
    mClosed[mClosedCount++] = aCell;
    return aCell;
}

bool AStarPathfinder::IsClosed(int theCell)
{
    for (int k = 0; k < mClosedCount; ++k)
        if (mClosed[k] == theCell)
            return true;
    return false;
}

bool AStarPathfinder::IsOpen(int theCell)
{
    for (int k = 0; k < mOpenCount; ++k)
        if (mOpen[k] == theCell)
            return true;
    return false;
}

// The heap cannot lower a key in place, so after a cell's total changes every open cell is pushed
// again with its current total.
void AStarPathfinder::RebuildOpenHeap()
{
    mOpenHeap.Clear();
    for (int k = 0; k < mOpenCount; ++k)
        mOpenHeap.Push(mNodes[mOpen[k]].mF, mOpen[k]);
}

bool AStarPathfinder::Step()
{
    if (mGrid == nullptr || mOpenCount == 0)
        return true;
    bool aFound = false;
    std::vector<int> aNeighbours;
    // At most five cells are expanded per call, which spreads a long search over several calls.
    for (int aBudget = 5; !aFound && mOpenCount > 0 && aBudget > 0; --aBudget)
    {
        mCurrent = PopBest();
        if (mCurrent == mGoal)
        {
            aFound = true;
            break;
        }
        aNeighbours.clear();
        mGrid->CollectWalkableNeighbours(mCurrent, aNeighbours);
        for (int aCell : aNeighbours)
        {
            if (aCell == mCurrent || IsClosed(aCell))
                continue;
            if (IsOpen(aCell))
            {
                // With mReevaluateOpen off, an open cell keeps the parent it was first given.
                if (!mReevaluateOpen)
                    continue;
                int aStep = mGrid->StepCost(mCurrent, aCell);
                PathNode& aNode = mNodes[aCell];
                // Only the single step from the current cell is compared with the stored step.
                if (aStep < aNode.mStep)
                {
                    aNode.mStep = aStep;
                    aNode.mParent = mCurrent;
                    aNode.UpdateF();
                    RebuildOpenHeap();
                }
                continue;
            }
            // The new cell's total follows the header's rule: a parent total of 40, a step of 10
            // and an estimate of 30 give 80.
            int aParentF = mNodes[mCurrent].mF;
            mNodes[aCell] = PathNode(mGrid->Heuristic(aCell, mGoal), mGrid->StepCost(aCell, mCurrent),
                                     mCurrent, aParentF);
            AddToOpen(aCell);
        }
    }
    if (aFound)
    {
        for (int aCell = mCurrent; aCell != mNodes[aCell].mParent; aCell = mNodes[aCell].mParent)
            mPath.push_back(aCell);
        if (mListener)
            mListener->OnSearchDone(&mPath);
        // A zero open count makes any later Step return true at once, without a second report.
        mOpenCount = 0;
        return true;
    }
    // The open set ran out before the goal was reached, so the listener gets the empty path that
    // Reset left.
    if (mOpenCount == 0)
    {
        if (mListener)
            mListener->OnSearchDone(&mPath);
        return true;
    }
    return false;
}

std::vector<int> AStarPathfinder::FindPath(FloorGrid* theGrid, int theStart, int theGoal)
{
    Begin(theGrid, theStart, theGoal);
    // The listener is muted so a synchronous search does not also notify it, and restored before
    // mPath is returned by value.
    PathListener* aListener = mListener;
    mListener = nullptr;
    while (!Step())
    {
    }
    mListener = aListener;
    return mPath;
}
