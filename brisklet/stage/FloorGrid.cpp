/*
 * Lays out a row-major grid of rectangular cells and answers neighbour, cost and estimate queries
 * for path search. The cells are made once, in the constructor. Blocking or freeing a cell only
 * flips its walkable flag, which the diagonal neighbour functions and CollectWalkableNeighbours
 * read. Row and column come from index / mCols and index % mCols.
 */
#include "brisklet/stage/FloorGrid.h"

#include <climits>
#include <cstdlib>

FloorGrid::FloorGrid(int theRows, int theCols, int theCellWidth, int theCellHeight)
    : mCellWidth(theCellWidth), mCellHeight(theCellHeight), mRows(theRows), mCols(theCols)
{
    // Non-positive sizes reserve nothing, and the loops below then make no cells.
    mCells.reserve(theRows > 0 && theCols > 0 ? theRows * theCols : 0);
    for (int aRow = 0; aRow < theRows; ++aRow)
        for (int aCol = 0; aCol < theCols; ++aCol)
            mCells.emplace_back(theCellWidth, theCellHeight, theCellWidth * aCol, theCellHeight * aRow);
}

FloorGrid::~FloorGrid()
{
    // Each cell deletes the objects made through it.
    for (RectangleCell& aCell : mCells)
        aCell.DeleteObjects();
}

int FloorGrid::CellIndexAt(int x, int y) const
{
    // The scan is linear: the first cell that contains the pixel wins, and -1 means the pixel is
    // off the grid.
    for (size_t i = 0; i < mCells.size(); ++i)
        if (mCells[i].Contains(x, y))
            return static_cast<int>(i);
    return -1;
}

int FloorGrid::North(int theCell) const
{
    if (!InGrid(theCell))
        return -1;
    // With 4 columns, cell 6 gives row 1 and column 2, so its north neighbour is 2.
    int aRow = theCell / mCols, aCol = theCell % mCols;
    return aRow == 0 ? -1 : (aRow - 1) * mCols + aCol;
}

int FloorGrid::NorthEast(int theCell) const
{
    if (!InGrid(theCell))
        return -1;
    int aRow = theCell / mCols, aCol = theCell % mCols;
    // With 4 columns, north-east of cell 6 is 3 only when cells 2 (north) and 7 (east) are both
    // walkable.
    if (aCol == mCols - 1 || aRow == 0 || !IsWalkable(theCell - mCols) || !IsWalkable(theCell + 1))
        return -1;
    return (aRow - 1) * mCols + aCol + 1;
}

int FloorGrid::East(int theCell) const
{
    if (!InGrid(theCell))
        return -1;
    int aRow = theCell / mCols, aCol = theCell % mCols;
    return aCol == mCols - 1 ? -1 : aRow * mCols + aCol + 1;
}

int FloorGrid::SouthEast(int theCell) const
{
    if (!InGrid(theCell))
        return -1;
    int aRow = theCell / mCols, aCol = theCell % mCols;
    if (aCol == mCols - 1 || aRow == mRows - 1 || !IsWalkable(theCell + mCols) || !IsWalkable(theCell + 1))
        return -1;
    return (aRow + 1) * mCols + aCol + 1;
}

int FloorGrid::South(int theCell) const
{
    if (!InGrid(theCell))
        return -1;
    int aRow = theCell / mCols, aCol = theCell % mCols;
    return aRow == mRows - 1 ? -1 : (aRow + 1) * mCols + aCol;
}

int FloorGrid::SouthWest(int theCell) const
{
    if (!InGrid(theCell))
        return -1;
    int aRow = theCell / mCols, aCol = theCell % mCols;
    if (aCol == 0 || aRow == mRows - 1 || !IsWalkable(theCell + mCols) || !IsWalkable(theCell - 1))
        return -1;
    return (aRow + 1) * mCols + aCol - 1;
}

int FloorGrid::West(int theCell) const
{
    if (!InGrid(theCell))
        return -1;
    int aRow = theCell / mCols, aCol = theCell % mCols;
    return aCol == 0 ? -1 : aRow * mCols + aCol - 1;
}

int FloorGrid::NorthWest(int theCell) const
{
    if (!InGrid(theCell))
        return -1;
    int aRow = theCell / mCols, aCol = theCell % mCols;
    if (aCol == 0 || aRow == 0 || !IsWalkable(theCell - mCols) || !IsWalkable(theCell - 1))
        return -1;
    return (aRow - 1) * mCols + aCol - 1;
}

void FloorGrid::CollectWalkableNeighbours(int theCell, std::vector<int>& theOut) const
{
    if (!InGrid(theCell))
        return;
    typedef int (FloorGrid::*Neighbour)(int) const;
    static const Neighbour ORDER[8] = {&FloorGrid::North,     &FloorGrid::NorthEast, &FloorGrid::East,
                                       &FloorGrid::SouthEast, &FloorGrid::South,     &FloorGrid::SouthWest,
                                       &FloorGrid::West,      &FloorGrid::NorthWest};
    for (Neighbour aNeighbour : ORDER)
    {
        int aCell = (this->*aNeighbour)(theCell);
        // The straight neighbour functions return blocked cells too, so this walkability test is
        // what keeps them out.
        if (aCell != -1 && IsWalkable(aCell))
            theOut.push_back(aCell);
    }
}

int FloorGrid::StepCost(int theFrom, int theTo) const
{
    // A move within the same column or row costs 10: cell 6 to 7 costs 10, cell 6 to 3 costs 14.
    if (theFrom % mCols == theTo % mCols || theFrom / mCols == theTo / mCols)
        return 10;
    return 14;
}

int FloorGrid::Heuristic(int theFrom, int theTo) const
{
    int aCount = static_cast<int>(mCells.size());
    if (theFrom < 0 || theFrom >= aCount || theTo < 0 || theTo >= aCount)
        return INT_MAX;
    const RectangleCell& aFrom = mCells[theFrom];
    const RectangleCell& aTo = mCells[theTo];
    // Dividing each centre by its cell size turns pixels into grid steps.
    int dx = std::abs(aFrom.mCenterX / aFrom.mWidth - aTo.mCenterX / aTo.mWidth);
    int dy = std::abs(aFrom.mCenterY / aFrom.mHeight - aTo.mCenterY / aTo.mHeight);
    // Diagonal steps cover the smaller gap and straight steps the rest: dx 3 and dy 1 give 1 * 14
    // + 2 * 10 = 34.
    if (dx <= dy)
        return dx * 14 + (dy - dx) * 10;
    return dy * 14 + (dx - dy) * 10;
}

RectangleCell* FloorGrid::SetBlockedAt(int x, int y)
{
    int aCell = CellIndexAt(x, y);
    // A pixel off the grid returns null and changes nothing.
    if (aCell < 0)
        return nullptr;
    mCells[aCell].mWalkable = false;
    return &mCells[aCell];
}

RectangleCell* FloorGrid::SetWalkableAt(int x, int y)
{
    int aCell = CellIndexAt(x, y);
    if (aCell < 0)
        return nullptr;
    mCells[aCell].mWalkable = true;
    return &mCells[aCell];
}

int FloorGrid::IndexOf(int theCol, int theRow) const
{
    // A row below 1 gives the column alone, so row 0 matches the formula and a negative row is
    // treated as row 0.
    return theRow < 1 ? theCol : theRow * mCols + theCol;
}
