// The stage's small records: supply stations and their shelf, the layout defaults, featured
// species, cage timers, and the lists of cages, tables and chairs.
#include "brisklet/stage/StageRecords.h"
#include "brisklet/stage/CustomerChairList.h"
#include "brisklet/stage/ItemTableList.h"
#include "brisklet/stage/PetStorageList.h"

#include <gtest/gtest.h>

namespace
{
TEST(SupplyStationTest, NoEdgeLiesInside)
{
    SupplyShelf aShelf;
    // The last three arguments land in kind, stock and slot, as the next test reads back as 5, −3
    // and 4.
    aShelf.InitStation(32, 32, 100, 50, 2, 7, 1); // 84 < x < 116, 34 < y < 66
    SupplyStation& aStation = aShelf.GetStation(1);
    struct Case
    {
        int x, y;
        bool mInside;
    };
    // One point in from each edge is inside, and every point on an edge or a corner is outside, so
    // Contains is strict on all four sides.
    const Case aCases[] = {{100, 50, true},  {85, 35, true},   {115, 65, true},  {84, 50, false},
                           {116, 50, false}, {100, 34, false}, {100, 66, false}, {84, 34, false}};
    for (const Case& c : aCases)
    {
        EXPECT_EQ(aStation.Contains(c.x, c.y), c.mInside) << c.x << ", " << c.y;
        // UpdateHover agrees with Contains at the same point: 1 for inside, 0 for outside.
        aStation.UpdateHover(c.x, c.y);
        EXPECT_EQ(aStation.mHover, c.mInside ? 1 : 0) << c.x << ", " << c.y;
    }
}

TEST(SupplyStationTest, InitStationCentresTheRectangle)
{
    struct Case
    {
        int mWidth, mHeight, mCenterX, mCenterY, mLeft, mTop;
    };
    // Left and top are the centre minus half the size, halved as integers: width 33 at 100 gives
    // 100 − 16 = 84, height 31 at 50 gives 50 − 15 = 35, and a negative centre of −50 gives −66.
    const Case aCases[] = {{32, 32, -50, 0, -66, -16}, {33, 31, 100, 50, 84, 35}, {32, 32, 107, 90, 91, 74}};
    for (const Case& c : aCases)
    {
        SupplyShelf aShelf;
        // Hover is set first so the case shows that InitStation puts it back to 0.
        aShelf.GetStation(4).mHover = 1;
        // The last argument picks both the slot that is written and the mIndex stored in it.
        aShelf.InitStation(c.mWidth, c.mHeight, c.mCenterX, c.mCenterY, 5, -3, 4);
        const SupplyStation& aStation = aShelf.GetStation(4);
        EXPECT_EQ(aStation.mLeft, c.mLeft) << c.mWidth << " at " << c.mCenterX;
        EXPECT_EQ(aStation.mTop, c.mTop) << c.mHeight << " at " << c.mCenterY;
        EXPECT_EQ(aStation.mCenterX, c.mCenterX);
        EXPECT_EQ(aStation.mWidth, c.mWidth);
        EXPECT_EQ(aStation.mKind, 5);
        EXPECT_EQ(aStation.mStock, -3); // a debt of units stays
        EXPECT_EQ(aStation.mIndex, 4);
        EXPECT_EQ(aStation.mHover, 0);
        EXPECT_EQ(aShelf.GetStation(3).mKind, 0); // its neighbours are untouched
        EXPECT_EQ(aShelf.GetStation(5).mKind, 0);
    }
    // A new shelf holds six stations, slots 0 to 5, so slots 3, 4 and 5 above are all in range.
    EXPECT_EQ(SupplyShelf().StationCount(), 6);
}

TEST(StageRecordsTest, NothingIsChosenOrPlacedBeforeTheFirstMission)
{
    SpeciesChoice aChoices[3];
    for (const SpeciesChoice& aChoice : aChoices)
        EXPECT_EQ(aChoice.mSpecies, -1);
    StationOffset anOffset;
    EXPECT_EQ(anOffset.mOffsetX, -100);
    EXPECT_EQ(anOffset.mOffsetY, -100);
    PetHoldSlot aHold;
    EXPECT_EQ(aHold.mItemId, 0);
    EXPECT_EQ(aHold.mStartTime, 0u);
    EXPECT_EQ(aHold.mPercentLeft, 0.0f);
    EXPECT_EQ(aHold.mCapacity, 0);
    EXPECT_TRUE(aHold.mPets.empty());
    aHold.SetCapacity(4);
    EXPECT_EQ(aHold.mCapacity, 4);
}

TEST(StageRecordsTest, ListsHoldCopiesAndHandOutTheHeldOnes)
{
    PetStorageList aCages;
    // Add keeps a copy: setting hover on aCage afterwards leaves the stored cage at 0, while a
    // write through GetStorage sticks.
    PetStorage aCage(62, 52, 200, 400, 2, 0);
    aCages.Add(aCage);
    aCage.mHover = 1;
    aCages.GetStorage(0).mOccupied = true;
    ASSERT_EQ(aCages.Count(), 1);
    EXPECT_EQ(aCages.GetStorage(0).mHover, 0);
    EXPECT_TRUE(aCages.GetStorage(0).mOccupied);
    EXPECT_EQ(aCages.GetStorage(0).mHeight, 112);
    aCages.Clear();
    EXPECT_EQ(aCages.Count(), 0);

    ItemTableList aTables;
    aTables.Add(ItemTable(87, 67, 560, 462));
    aTables.Add(ItemTable(77, 67, 600, 462));
    // GetTable hands out a reference, so the access cell set here is the one the list holds.
    aTables.GetTable(1).mAccessCell = 68;
    ASSERT_EQ(aTables.Count(), 2);
    EXPECT_EQ(aTables.GetTable(0).mCell, 87);
    EXPECT_EQ(aTables.GetTable(1).mAccessCell, 68);
    aTables.Clear();
    EXPECT_EQ(aTables.Count(), 0);

    CustomerChairList aChairs;
    for (int aCell : {21, 31, 41, 51, 61})
        aChairs.Add(CustomerChair(aCell, aCell + 1, 0, 0, 0));
    ASSERT_EQ(aChairs.Count(), 5);
    EXPECT_EQ(aChairs.GetChair(3).mCell, 51);
    aChairs.GetChair(3).mDecorLevel = 2;
    EXPECT_EQ(aChairs.GetChair(3).mDecorLevel, 2);
    aChairs.Clear();
    EXPECT_EQ(aChairs.Count(), 0);
}
} // namespace
