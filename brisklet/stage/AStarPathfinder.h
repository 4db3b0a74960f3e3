// Best-first path search over the floor grid, in steps of at most five expansions. A node's
// total is its estimate + its step + the parent's total, so this is not a textbook A*: which path
// the keeper takes depends on these exact rules, the heap's tie rules and the neighbour order.
// Start and goal outside the grid end the search with an empty path.
#pragma once

#include "brisklet/stage/BinaryHeap.h"
#include "brisklet/stage/PathNode.h"

#include <map>
#include <vector>

class FloorGrid;
class PathListener;

class AStarPathfinder
{
public:
    FloorGrid* mGrid = nullptr;
    BinaryHeap<_minHeap_Comp> mOpenHeap;
    PathListener* mListener = nullptr;
    std::vector<int> mClosed;
    int mClosedCount = 0;
    std::vector<int> mOpen;
    int mOpenCount = 0;
    std::map<int, PathNode> mNodes;
    int mCurrent = -1;
    bool mReevaluateOpen = true;
    int mStart = -1;
    int mGoal = -1;
    std::vector<int> mPath; // goal first, start last; empty when none was found

    explicit AStarPathfinder(PathListener* theListener = nullptr);
    virtual ~AStarPathfinder() {}

    virtual void SetGrid(FloorGrid* theGrid);
    virtual void SetListener(PathListener* theListener) { mListener = theListener; }
    virtual bool GetReevaluateOpen() { return mReevaluateOpen; }
    virtual void SetReevaluateOpen(bool theValue) { mReevaluateOpen = theValue; }
    // theGrid is not used: the search runs on mGrid.
    virtual void Begin(FloorGrid* theGrid, int theStart, int theGoal);
    // True once the search has ended.
    virtual bool Step();
    virtual std::vector<int> GetPath() { return mPath; }
    virtual void AddToOpen(int theCell);
    virtual bool IsClosed(int theCell);
    virtual bool IsOpen(int theCell);
    virtual void Reset();
    virtual int PopBest();
    virtual void RebuildOpenHeap();

    // A whole search at once, the listener muted.
    std::vector<int> FindPath(FloorGrid* theGrid, int theStart, int theGoal);
};
