// The shop keeper: walks to the queued target cells one after the other along planned paths,
// animates, and carries two orders and two hands. Clicks queue targets; the stage plans the
// next walk while the keeper is idle and runs the services where it stands.
#pragma once

#include "brisklet/stage/AStarPathfinder.h"

#include <utility>
#include <vector>

namespace Ovra
{
class GameApp;
}
class FloorGrid;
class FloorObject;

class Keeper
{
public:
    enum
    {
        STATE_IDLE = 0,
        STATE_WALKING = 1,
        STATE_BED_MENU = 2,
        STATE_ATTENDING = 3
    };

    FloorGrid* mGrid = nullptr;
    AStarPathfinder mPathFinder{nullptr};
    Ovra::GameApp* mApp = nullptr;
    int mTargetCell = -1;
    std::vector<int> mTargets; // oldest first
    int mX = 0;                // feet on the floor
    int mY = 0;
    int mLeft = 0; // sprite corner
    int mTop = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mIdleAnim = 1;
    int mFrame = 0;
    int mState = STATE_IDLE;
    int mFacing = 0;                          // 1..8 while walking, 0 otherwise
    std::vector<int> mPathCells;              // goal first
    std::vector<std::pair<int, int>> mPoints; // the pixel points of the current segment
    int mSegment = 0;                         // index in mPathCells of the cell the segment starts from
    int mFromCell = -1;
    int mToCell = -1;
    int mPathStart = -1;
    int mPathGoal = -1;
    int mSpeed = 0;
    int mPointIndex = 0;
    int mTick = 0;
    int mNextIdleChange = 300;
    int mOrder1 = 0; // supply kinds to fetch, 0 none
    int mOrder2 = 0;
    int mHand2 = 0; // 0 empty, 1..6 supply kind, 7 waste; the first hand fills first
    int mHand1 = 0;

    Keeper() {}
    Keeper(Ovra::GameApp* theApp, int theX, int theY, int theWidth, int theHeight, int theSpeed,
           FloorGrid* theGrid);
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;

    void QueueTarget(int theCell);
    // A supply of theKind ordered at a station: the order of the free hand, the first when both are.
    void OrderSupply(int theKind);
    void PlanToNextTarget();
    void SetPathFromGrid(FloorGrid* theGrid);
    void BuildSegment(int theFrom, int theTo, FloorGrid* theGrid);
    void Update(FloorGrid* theGrid);
    int CurrentCell() const;
    bool IsIdleAt(const FloorObject& theObject) const;
    void EmptyHands();
    void ClearTargets();
};

// The facing (1..8) of a step from one cell to its neighbour on a grid 10 cells wide; 0 for any
// other pair.
int FacingForStep(int theFromCell, int theToCell);

// The pixel line from (x1, y1) to (x2, y2), the start excluded and the end included, appended to
// theOut. A sloped line steps along x, with y from a single-precision slope truncated toward
// zero. Customers walk the same lines.
void AppendPixelLine(int x1, int y1, int x2, int y2, std::vector<std::pair<int, int>>& theOut);
