// The shop floor as a grid of equal cells, row by row (index = row * columns + column; -1 is no
// cell). It answers which cell holds a pixel, where the keeper may step and at what cost, and the
// path finder's estimate. The grid deletes the floor objects made through its cells, beds
// excepted (they belong to the stage's bed list).
#pragma once

#include "brisklet/stage/RectangleCell.h"

#include <vector>

class FloorGrid
{
public:
    int mCellWidth = 0;
    int mCellHeight = 0;
    int mRows = 0;
    int mCols = 0;
    std::vector<RectangleCell> mCells;
    std::vector<int> mLastPath; // the keeper's latest plan, goal first

    FloorGrid() {}
    FloorGrid(int theRows, int theCols, int theCellWidth, int theCellHeight);
    ~FloorGrid();
    FloorGrid(const FloorGrid&) = delete;
    FloorGrid& operator=(const FloorGrid&) = delete;

    int CellIndexAt(int x, int y) const;

    // Straight neighbours whether walkable or not; a diagonal one only when both straight cells
    // beside the step are walkable (no corner cutting). -1 where there is none.
    int North(int theCell) const;
    int NorthEast(int theCell) const;
    int East(int theCell) const;
    int SouthEast(int theCell) const;
    int South(int theCell) const;
    int SouthWest(int theCell) const;
    int West(int theCell) const;
    int NorthWest(int theCell) const;
    // Appends in the order N, NE, E, SE, S, SW, W, NW, which decides the path finder's ties.
    void CollectWalkableNeighbours(int theCell, std::vector<int>& theOut) const;

    // 10 within a row or column, else 14; adjacency is not checked.
    int StepCost(int theFrom, int theTo) const;
    // Octile distance between the cell centres; INT_MAX for a cell outside the grid.
    int Heuristic(int theFrom, int theTo) const;

    RectangleCell* SetBlockedAt(int x, int y);
    RectangleCell* SetWalkableAt(int x, int y);
    int IndexOf(int theCol, int theRow) const;

private:
    bool InGrid(int theCell) const { return theCell >= 0 && theCell < static_cast<int>(mCells.size()); }
    bool IsWalkable(int theCell) const { return mCells[theCell].mWalkable; }
};
