// The shop floor's grid: cell lookup, neighbours without corner cutting, costs, and the objects
// placed through its cells.
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/CustomerChair.h"
#include "brisklet/stage/ItemTable.h"
#include "brisklet/stage/PetStorage.h"
#include "brisklet/stage/TrashBin.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// The grid the shop view builds: 9 rows of 10 cells of 80 x 66 pixels.
class FloorGridTest : public ::testing::Test
{
protected:
    FloorGrid mGrid{9, 10, 80, 66};

    // Returns a fresh list, because CollectWalkableNeighbours appends to whatever it is given.
    std::vector<int> Walkable(int theCell)
    {
        std::vector<int> aCells;
        mGrid.CollectWalkableNeighbours(theCell, aCells);
        return aCells;
    }
};

TEST_F(FloorGridTest, BuildsCellsRowByRowWithTheirCentres)
{
    // 9 rows times 10 cells.
    ASSERT_EQ(mGrid.mCells.size(), 90u);
    // Cell 47 is row 4, column 7: x = 7 × 80 = 560, y = 4 × 66 = 264, and the centres are 560 + 40
    // and 264 + 33.
    const RectangleCell& aCell = mGrid.mCells[47];
    EXPECT_EQ(aCell.mX, 560);
    EXPECT_EQ(aCell.mY, 264);
    EXPECT_EQ(aCell.mCenterX, 600);
    EXPECT_EQ(aCell.mCenterY, 297);
    // Row 6: 6 × 66 + 33 = 429.
    EXPECT_EQ(mGrid.mCells[67].mCenterY, 429);
    EXPECT_TRUE(aCell.mWalkable);
    EXPECT_FALSE(aCell.mVisitMark);
    EXPECT_EQ(aCell.mPlacedObject, nullptr);
}

TEST_F(FloorGridTest, CellIndexAtIncludesLeftAndTopEdgesOnly)
{
    struct Case
    {
        int x, y, cell;
    } aCases[] = {{0, 0, 0},     {79, 65, 0},  {80, 65, 1},   {80, 66, 11}, {799, 593, 89},
                  {800, 10, -1}, {-1, 10, -1}, {10, 594, -1}, {10, -1, -1}};
    for (const Case& c : aCases)
        EXPECT_EQ(mGrid.CellIndexAt(c.x, c.y), c.cell) << c.x << ", " << c.y;
}

TEST_F(FloorGridTest, NeighboursAtTheEdgesOfTheGrid)
{
    EXPECT_EQ(mGrid.North(0), -1);
    EXPECT_EQ(mGrid.NorthWest(0), -1);
    EXPECT_EQ(mGrid.West(0), -1);
    EXPECT_EQ(mGrid.SouthWest(0), -1);
    EXPECT_EQ(mGrid.South(89), -1);
    EXPECT_EQ(mGrid.East(89), -1);
    // Cell 9 ends row 0; plain index arithmetic would give 10.
    EXPECT_EQ(mGrid.East(9), -1); // no wrap into the next row
    EXPECT_EQ(mGrid.West(10), -1);
    // Neighbours come clockwise from north: N, NE, E, SE, S, SW, W, NW. For corner cell 0 only E,
    // SE and S exist.
    EXPECT_EQ(Walkable(0), (std::vector<int>{1, 11, 10}));
    EXPECT_EQ(Walkable(44), (std::vector<int>{34, 35, 45, 55, 54, 53, 43, 33}));
    // Outside the grid there are no neighbours.
    EXPECT_EQ(mGrid.North(-1), -1);
    EXPECT_EQ(mGrid.SouthEast(90), -1);
    EXPECT_TRUE(Walkable(-1).empty());
}

TEST_F(FloorGridTest, BlockedCellsStopDiagonalStepsAndLeaveTheCollections)
{
    mGrid.mCells[35].mWalkable = false;
    EXPECT_EQ(mGrid.NorthEast(44), 35); // looks at 34 and 45 only
    EXPECT_EQ(mGrid.East(34), 35);
    // From 44 only the blocked cell itself drops out. From 34, NE (25) and SE (45) are lost as
    // well, because each diagonal passes beside the blocked east cell 35.
    EXPECT_EQ(Walkable(44), (std::vector<int>{34, 45, 55, 54, 53, 43, 33}));
    EXPECT_EQ(Walkable(34), (std::vector<int>{24, 44, 43, 33, 23}));

    mGrid.mCells[35].mWalkable = true;
    mGrid.mCells[45].mWalkable = false;
    // Both diagonals on the east side pass beside 45, while the straight step into it is still
    // reported.
    EXPECT_EQ(mGrid.NorthEast(44), -1);
    EXPECT_EQ(mGrid.SouthEast(44), -1);
    EXPECT_EQ(mGrid.East(44), 45);

    // Collecting appends to what the list holds.
    std::vector<int> aCells{7};
    mGrid.CollectWalkableNeighbours(0, aCells);
    EXPECT_EQ(aCells, (std::vector<int>{7, 1, 11, 10}));
}

TEST_F(FloorGridTest, CostsEstimatesAndIndices)
{
    struct Case
    {
        int a, b, heuristic, step;
    } aCases[] = {{0, 89, 122, 14}, {5, 5, 0, 10},    {0, 10, 10, 10}, {0, 11, 14, 14},
                  {0, 9, 90, 10},   {89, 0, 122, 14}, {0, 22, 28, 14}};
    for (const Case& c : aCases)
    {
        // The estimate charges 14 per diagonal and 10 per straight step: 0 → 89 is 8 rows and 9
        // columns, so 8 × 14 + 1 × 10 = 122. StepCost gives 14 whenever both row and column differ
        // and 10 otherwise, even for the same cell or cells far apart.
        EXPECT_EQ(mGrid.Heuristic(c.a, c.b), c.heuristic) << c.a << " -> " << c.b;
        EXPECT_EQ(mGrid.StepCost(c.a, c.b), c.step) << c.a << " -> " << c.b;
    }
    // An index outside 0..89 on either side gives INT_MAX.
    EXPECT_EQ(mGrid.Heuristic(-1, 5), INT_MAX);
    EXPECT_EQ(mGrid.Heuristic(5, 90), INT_MAX);
    // The second argument is the row, so row 2, column 3 is 23; row -2 gives the same index as row
    // 0.
    EXPECT_EQ(mGrid.IndexOf(3, 0), 3);
    EXPECT_EQ(mGrid.IndexOf(3, -2), 3);
    EXPECT_EQ(mGrid.IndexOf(3, 2), 23);
}

TEST_F(FloorGridTest, SetBlockedAndWalkableByPixel)
{
    // Pixel (85, 70) falls in column 1, row 1, which is cell 11. The cell's pointer is returned.
    RectangleCell* aCell = mGrid.SetBlockedAt(85, 70);
    ASSERT_EQ(aCell, &mGrid.mCells[11]);
    EXPECT_FALSE(aCell->mWalkable);
    EXPECT_EQ(mGrid.SetWalkableAt(85, 70), aCell);
    EXPECT_TRUE(aCell->mWalkable);
    EXPECT_EQ(mGrid.SetBlockedAt(-5, 0), nullptr);
}

TEST_F(FloorGridTest, PlacedObjectsStandAtTheCentreAndBlockTheirCell)
{
    RectangleCell& aCell = mGrid.mCells[47];
    // The bed is allocated here and freed by the caller at the end. It stands on the cell centre
    // (600, 297), with cell 57 below it as its access cell.
    Bed* aBed = aCell.PlaceBed(47, 57, 1, 0);
    EXPECT_EQ(aCell.mBed, aBed);
    EXPECT_EQ(aCell.mPlacedObject, aBed);
    EXPECT_FALSE(aCell.mWalkable);
    EXPECT_EQ(aBed->mX, 600);
    EXPECT_EQ(aBed->mY, 297);
    EXPECT_EQ(aBed->mAccessCell, 57);
    // Neighbours leave the bed out and cannot step diagonally past it.
    EXPECT_EQ(Walkable(46), (std::vector<int>{36, 56, 55, 45, 35}));
    EXPECT_EQ(mGrid.SouthEast(46), -1);
    EXPECT_EQ(mGrid.SouthWest(37), -1);
    EXPECT_EQ(mGrid.NorthWest(48), -1);
    EXPECT_EQ(mGrid.NorthEast(57), -1);

    // A plain floor object has no access cell and leaves its cell walkable.
    FloorObject aPlain = mGrid.mCells[0].PlaceFloorObject(0);
    EXPECT_EQ(aPlain.mAccessCell, -1);
    EXPECT_EQ(aPlain.mX, 40);
    EXPECT_TRUE(mGrid.mCells[0].mWalkable);

    CustomerChair aChair = mGrid.mCells[60].PlaceCustomerChair(60, 61, 0);
    EXPECT_EQ(aChair.mAccessCell, 61);
    EXPECT_EQ(aChair.mDecorLevel, 0);
    EXPECT_EQ(mGrid.mCells[60].mPlacedObject, mGrid.mCells[60].mChair);
    ItemTable aTable = mGrid.mCells[2].PlaceItemTable(2, 12);
    TrashBin aBin = mGrid.mCells[3].PlaceTrashBin(3, 13);
    // Both stand at row-0 and column-3 centres: y = 33, and x = 3 × 80 + 40 = 280.
    EXPECT_EQ(aTable.mY, 33);
    EXPECT_EQ(aBin.mX, 280);
    EXPECT_FALSE(mGrid.mCells[3].mWalkable);
    delete aBed; // beds belong to the stage's bed list
}

TEST_F(FloorGridTest, ASecondObjectOfAKindReplacesTheFirst)
{
    RectangleCell& aCell = mGrid.mCells[80];
    PetStorage aFirst = aCell.PlacePetStorage(80, 70, 0, 0);
    PetStorage aSecond = aCell.PlacePetStorage(80, 71, 2, 5);
    // The returned value is a separate copy, so the first placement keeps 70 while the cell now
    // holds the storage with access cell 71.
    EXPECT_EQ(aFirst.mAccessCell, 70);
    EXPECT_EQ(aCell.mPetStorage->mAccessCell, 71);
    EXPECT_EQ(aCell.mPlacedObject, aCell.mPetStorage);
    EXPECT_EQ(aSecond.mType, 2);
    EXPECT_EQ(aSecond.mValue, 5);
    // Each kind is placed twice on the same cell to exercise replacement.
    aCell.PlaceItemTable(80, 70);
    aCell.PlaceItemTable(80, 72);
    aCell.PlaceTrashBin(80, 70);
    aCell.PlaceTrashBin(80, 70);
    aCell.PlaceCustomerChair(80, 70, 0);
    aCell.PlaceCustomerChair(80, 70, 0);
    aCell.PlaceFloorObject(80);
    aCell.PlaceFloorObject(80);
    // The grid's destruction frees every object it made once (the sanitizer build checks leaks).
}
} // namespace
