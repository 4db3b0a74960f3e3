/*
 * Moves the shop keeper over the floor grid and animates it. QueueTarget appends cells;
 * PlanToNextTarget takes the oldest, gets a path and stores it in the grid's mLastPath, from which
 * SetPathFromGrid starts the walk. Update walks one pixel segment between neighbouring path cells
 * at a time and turns idle at the goal. Outside walking it plays an idle animation while both
 * hands are empty.
 */
#include "brisklet/stage/Keeper.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/stage/FloorGrid.h"
#include "platform/win32/CrtRand.h"

namespace
{
constexpr int SOUND_FOOTSTEP = 24;
constexpr int KEEPER_WALK_FRAMES = 15;
constexpr int IDLE_CHANGE_TICKS = 600;

struct FacingEntry
{
    int mDifference; // from cell - to cell
    int mFacing;
};

// Example: a step from cell 34 to 35 gives 34 - 35 = -1, facing 1; from 34 to 24 gives 10, facing
// 3.
constexpr FacingEntry FACINGS[8] = {{-1, 1}, {9, 2}, {10, 3}, {11, 4}, {1, 5}, {-9, 6}, {-10, 7}, {-11, 8}};

// Last frame of each idle animation (1 and 2); it is held until the next change.
constexpr int IDLE_LAST_FRAME[3] = {0, 19, 24};
} // namespace

int FacingForStep(int theFromCell, int theToCell)
{
    for (const FacingEntry& anEntry : FACINGS)
        if (theFromCell - theToCell == anEntry.mDifference)
            return anEntry.mFacing;
    return 0;
}

void AppendPixelLine(int x1, int y1, int x2, int y2, std::vector<std::pair<int, int>>& theOut)
{
    if (y1 == y2)
    {
        int aStep = x2 > x1 ? 1 : -1;
        for (int x = x1; x != x2;)
        {
            x += aStep;
            theOut.emplace_back(x, y1);
        }
        return;
    }
    if (x1 == x2)
    {
        int aStep = y2 > y1 ? 1 : -1;
        for (int y = y1; y != y2;)
        {
            y += aStep;
            theOut.emplace_back(x1, y);
        }
        return;
    }
    // Example: (0, 0) to (2, 1) has slope 0.5 and gives (1, 0) and (2, 1); toward (2, -1) the y of
    // -0.5 truncates to 0.
    float aSlope = static_cast<float>(static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1));
    int aStep = x2 > x1 ? 1 : -1;
    for (int x = x1; x != x2;)
    {
        x += aStep;
        float y = aSlope * static_cast<float>(x) - aSlope * static_cast<float>(x1) + static_cast<float>(y1);
        theOut.emplace_back(x, static_cast<int>(y));
    }
}

Keeper::Keeper(Ovra::GameApp* theApp, int theX, int theY, int theWidth, int theHeight, int theSpeed,
               FloorGrid* theGrid)
    : mGrid(theGrid), mApp(theApp), mX(theX), mY(theY), mWidth(theWidth), mHeight(theHeight), mSpeed(theSpeed)
{
    mPathFinder.SetGrid(theGrid);
    mLeft = mX - mWidth / 2;
    mTop = mY - mHeight / 2 - 40;
}

void Keeper::OrderSupply(int theKind)
{
    const bool aHand1 = mHand1 != 0;
    const bool aHand2 = mHand2 != 0;
    // With both hands empty the first free order takes the kind, and with both orders taken it is
    // dropped. With one hand full the other hand's order is overwritten; with both full nothing
    // changes.
    if (!aHand1 && !aHand2)
    {
        if (mOrder1 == 0)
            mOrder1 = theKind;
        else if (mOrder2 == 0)
            mOrder2 = theKind;
    }
    else if (aHand1 && !aHand2)
        mOrder2 = theKind;
    else if (!aHand1 && aHand2)
        mOrder1 = theKind;
}

void Keeper::QueueTarget(int theCell)
{
    // Only a repeat of the last queued cell is dropped. The footstep plays for each accepted
    // click, also while walking.
    if (!mTargets.empty() && mTargets.back() == theCell)
        return;
    mTargets.push_back(theCell);
    if (mState == STATE_IDLE)
        PlanToNextTarget();
    if (mApp)
        mApp->PlaySample(SOUND_FOOTSTEP);
}

void Keeper::PlanToNextTarget()
{
    if (mTargets.empty() || mState == STATE_BED_MENU || mState == STATE_ATTENDING)
        return;
    int aHere = CurrentCell();
    mTargetCell = mTargets.front();
    // A target already reached is just dropped; the next one waits for the next call.
    if (aHere == mTargetCell)
    {
        mTargets.erase(mTargets.begin());
        return;
    }
    std::vector<int> aPath = mPathFinder.FindPath(mGrid, aHere, mTargetCell);
    // An unreachable target is dropped as well; the empty path stored below makes SetPathFromGrid
    // return, so no walk starts.
    if (aPath.empty())
        mTargetCell = -1;
    mTargets.erase(mTargets.begin());
    mGrid->mLastPath = aPath;
    SetPathFromGrid(mGrid);
}

void Keeper::SetPathFromGrid(FloorGrid* theGrid)
{
    if (theGrid->mLastPath.empty())
        return;
    mPathCells = theGrid->mLastPath;
    mState = STATE_WALKING;
    // Paths run goal first, so the walk starts at the last index. Example: {7, 17, 27} starts at
    // segment 2, from 27 to 17.
    mSegment = static_cast<int>(mPathCells.size()) - 1;
    mPathStart = mPathCells[mSegment];
    mFromCell = mPathStart;
    // A one-cell path is never planned; it would walk an empty segment and arrive.
    mToCell = mSegment > 0 ? mPathCells[mSegment - 1] : mPathStart;
    mPathGoal = mPathCells[0];
    BuildSegment(mFromCell, mToCell, theGrid);
}

void Keeper::BuildSegment(int theFrom, int theTo, FloorGrid* theGrid)
{
    if (int aFacing = FacingForStep(theFrom, theTo))
        mFacing = aFacing;
    mPointIndex = 0;
    mPoints.clear();
    const RectangleCell& aFrom = theGrid->mCells[theFrom];
    const RectangleCell& aTo = theGrid->mCells[theTo];
    AppendPixelLine(aFrom.mCenterX, aFrom.mCenterY, aTo.mCenterX, aTo.mCenterY, mPoints);
}

void Keeper::Update(FloorGrid* theGrid)
{
    if (mState == STATE_WALKING)
    {
        if (mTick % 4 == 0 && ++mFrame >= KEEPER_WALK_FRAMES)
            mFrame = 0;
        // Example with {7, 17, 27}: when the segment 17 to 7 ends, mSegment drops to 0 and the
        // rebuilt segment is 7 to itself; the next update lands here and resets the walk.
        if (mSegment < 1)
        {
            mState = STATE_IDLE;
            mSegment = 0;
            mFromCell = mToCell = mPathStart = mPathGoal = -1;
            mPathCells.clear();
            mPointIndex = 0;
            mFrame = 0;
            mPoints.clear();
        }
        else if (!mPoints.empty())
        {
            const std::pair<int, int> aLast = mPoints.back();
            int anIndex = mPointIndex < static_cast<int>(mPoints.size())
                              ? mPointIndex
                              : static_cast<int>(mPoints.size()) - 1;
            if (mX != aLast.first)
                mX = mPoints[anIndex].first;
            if (mY != aLast.second)
                mY = mPoints[anIndex].second;
            mPointIndex += mSpeed;
            // Example: 10 points at speed 3 show points 0, 3 and 6, and the third update, with the
            // index at 9, snaps to the end and builds the next segment.
            if (mPointIndex >= static_cast<int>(mPoints.size()) - 1)
            {
                mX = aLast.first;
                mY = aLast.second;
                mFromCell = mToCell;
                --mSegment;
                if (mSegment > 0)
                    mToCell = mPathCells[mSegment - 1];
                BuildSegment(mFromCell, mToCell, theGrid);
            }
        }
        else
        {
            // An empty segment (from a cell to itself): move on to the next one.
            mFromCell = mToCell;
            --mSegment;
            if (mSegment > 0)
                mToCell = mPathCells[mSegment - 1];
            BuildSegment(mFromCell, mToCell, theGrid);
        }
        mLeft = mX - mWidth / 2;
        mTop = mY - mHeight / 2 - 40;
    }
    else
    {
        mFacing = 0;
        if (mHand1 == 0 && mHand2 == 0)
        {
            // The first change comes no earlier than tick 300 and each next one 600 ticks after
            // the last, picking animation 1 or 2 at random and restarting it.
            if (mTick >= mNextIdleChange)
            {
                mFrame = 0;
                mIdleAnim = platform::CrtRand() % 2 + 1;
                mNextIdleChange = mTick + IDLE_CHANGE_TICKS;
            }
            // Frames advance every 5 ticks and hold on the last one, 19 or 24, until the next
            // change.
            if (mTick % 5 == 0 && mFrame < IDLE_LAST_FRAME[mIdleAnim])
                ++mFrame;
        }
        else
        {
            mFrame = 0;
        }
    }
    ++mTick;
}

int Keeper::CurrentCell() const
{
    return mGrid ? mGrid->CellIndexAt(mX, mY) : -1;
}

bool Keeper::IsIdleAt(const FloorObject& theObject) const
{
    // Compares cells only; an object without an access cell (-1) matches only when CurrentCell is
    // -1 too.
    return mState == STATE_IDLE && CurrentCell() == theObject.mAccessCell;
}

void Keeper::EmptyHands()
{
    mHand1 = 0;
    mHand2 = 0;
}

void Keeper::ClearTargets()
{
    // The walk under way goes on; only the cells still queued are dropped.
    mTargets.clear();
}
