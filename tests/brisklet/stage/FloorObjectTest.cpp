// Beds, their menu buttons, cages, and which bed the idle keeper serves.
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/BedList.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/PetStorage.h"

#include <gtest/gtest.h>

namespace
{
// One probe point for a Contains check and whether it should count as inside; the bed and button
// checks share it.
struct HitCase
{
    int x, y;
    bool mInside;
};

TEST(BedTest, RectangleIncludesItsLeftAndTopEdges)
{
    Bed aBed(47, 57, 600, 297, 1, 0);
    EXPECT_EQ(aBed.mLeft, 560);
    EXPECT_EQ(aBed.mTop, 260);
    // The bed is an 80 by 75 rectangle around its centre: left is 600 - 40 = 560 and top is 297 -
    // 37 = 260, so x runs 560..639 and y runs 260..334. The points 640 and 335 lie just past the
    // far edges, and 559 and 259 lie just before the near ones.
    const HitCase aCases[] = {{560, 260, true},  {639, 334, true},  {640, 297, false},
                              {600, 335, false}, {559, 297, false}, {600, 259, false}};
    for (const HitCase& c : aCases)
        EXPECT_EQ(aBed.Contains(c.x, c.y), c.mInside) << c.x << ", " << c.y;
    // A new bed starts with its menu closed, unoccupied and with no pet.
    EXPECT_EQ(aBed.mMenuState, 0);
    EXPECT_FALSE(aBed.mOccupied);
    EXPECT_EQ(aBed.mPet, nullptr);
}

TEST(BedTest, MenuButtonsSitAroundTheBedAndExcludeTheirEdges)
{
    Bed aBed(47, 57, 600, 297, 1, 0);
    ASSERT_EQ(aBed.mSpeciesButtons.size(), 4u);
    struct Centre
    {
        int x, y;
    };
    // Species buttons sit 20 to either side of the bed centre and 19 below or above it (580 = 600
    // - 20, 316 = 297 + 19). They go bottom-left, bottom-right, top-right, top-left. Every
    // species's animal buttons use the same four spots in the order top-left, top-right,
    // bottom-left, bottom-right.
    const Centre aSpecies[] = {{580, 316}, {620, 316}, {620, 278}, {580, 278}};
    const Centre anAnimals[] = {{580, 278}, {620, 278}, {580, 316}, {620, 316}};
    for (int s = 0; s < 4; ++s)
    {
        const SelectSpeciesButton& aButton = aBed.mSpeciesButtons[s];
        EXPECT_EQ(aButton.mIndex, s);
        EXPECT_EQ(aButton.mX, aSpecies[s].x);
        EXPECT_EQ(aButton.mY, aSpecies[s].y);
        // A left edge 16 short of the centre makes each button 32 wide.
        EXPECT_EQ(aButton.mLeft, aSpecies[s].x - 16);
        EXPECT_EQ(aButton.mBedX, 600);
        EXPECT_TRUE(aButton.mShown);
        EXPECT_FALSE(aButton.mDisabled);
        ASSERT_EQ(aButton.mAnimalButtons.size(), 4u);
        for (int b = 0; b < 4; ++b)
        {
            const SelectAnimalButton& anAnimal = aButton.mAnimalButtons[b];
            EXPECT_EQ(anAnimal.mBreedIndex, b);
            EXPECT_EQ(anAnimal.mSpeciesIndex, s);
            EXPECT_EQ(anAnimal.mX, anAnimals[b].x);
            EXPECT_EQ(anAnimal.mY, anAnimals[b].y);
        }
    }
    // Species button 0 covers 564 < x < 596 and 300 < y < 332.
    const HitCase aCases[] = {{580, 316, true},  {565, 301, true},  {595, 331, true}, {564, 316, false},
                              {596, 316, false}, {580, 300, false}, {580, 332, false}};
    // These are copies, so UpdateHover changes the test's button and not the bed's.
    SelectSpeciesButton aButton = aBed.mSpeciesButtons[0];
    SelectAnimalButton anAnimal = aButton.mAnimalButtons[2]; // on the same spot
    for (const HitCase& c : aCases)
    {
        EXPECT_EQ(aButton.Contains(c.x, c.y), c.mInside) << c.x << ", " << c.y;
        EXPECT_EQ(anAnimal.Contains(c.x, c.y), c.mInside) << c.x << ", " << c.y;
        // UpdateHover recomputes mHover from the point on every call: 1 inside and 0 outside, with
        // the same edges as Contains.
        aButton.UpdateHover(c.x, c.y);
        EXPECT_EQ(aButton.mHover, c.mInside ? 1 : 0);
    }
}

TEST(BedTest, HoverFollowsTheMouseButAPressedBedStaysPressed)
{
    Bed aBed(47, 57, 600, 297, 1, 0);
    aBed.UpdateHover(600, 297);
    EXPECT_EQ(aBed.mHover, 1);
    aBed.UpdateHover(10, 10);
    EXPECT_EQ(aBed.mHover, 0);
    // A hover of 2 marks a pressed bed, and moving the mouse away leaves it at 2.
    aBed.mHover = 2;
    aBed.UpdateHover(10, 10);
    EXPECT_EQ(aBed.mHover, 2);
    aBed.mMenuState = 7;
    aBed.mOccupied = true;
    // Clear resets hover, menu state and the occupied flag in one call.
    aBed.Clear();
    EXPECT_EQ(aBed.mHover, 0);
    EXPECT_EQ(aBed.mMenuState, 0);
    EXPECT_FALSE(aBed.mOccupied);
}

TEST(PetStorageTest, SizeByTypeCentredWithTheBedsButtons)
{
    struct Case
    {
        int mType, mHeight, mTop;
    } aCases[] = {{0, 75, 297 - 37}, {1, 75, 297 - 37}, {2, 112, 297 - 56}};
    for (const Case& c : aCases)
    {
        // Only the type changes the cage. Types 0 and 1 give height 75 and type 2 gives 112. The
        // top is the centre minus half the height, truncated (297 - 37, 297 - 56). The width stays
        // 80, so the left is 560 as for a bed. The last argument lands in mValue.
        PetStorage aCage(47, 57, 600, 297, c.mType, 9);
        EXPECT_EQ(aCage.mWidth, 80);
        EXPECT_EQ(aCage.mHeight, c.mHeight);
        EXPECT_EQ(aCage.mLeft, 560);
        EXPECT_EQ(aCage.mTop, c.mTop);
        EXPECT_EQ(aCage.mValue, 9);
        EXPECT_EQ(aCage.mCell, 47);
        EXPECT_EQ(aCage.mAccessCell, 57);
        EXPECT_EQ(aCage.mHover, 0);
        EXPECT_EQ(aCage.mPet, nullptr);
        ASSERT_EQ(aCage.mSpeciesButtons.size(), 4u);
        // The first species button is at x 580, the same as on a bed with this centre.
        EXPECT_EQ(aCage.mSpeciesButtons[0].mX, 580);
    }
}

class BedAtKeeperTest : public ::testing::Test
{
protected:
    // Nine rows of ten cells, each 80 wide and 66 tall. Cell 47's centre is (600, 297), the spot
    // the bed tests use, and cell 46 sits 80 to its left.
    FloorGrid mGrid{9, 10, 80, 66};
    BedList mBeds;

    void SetUp() override
    {
        // Two beds on cells 46 and 48, both used from cell 47.
        mBeds.AddBed(mGrid.mCells[46].PlaceBed(46, 47, 1, 0));
        // The beds are added in this order, so GetBed(0) is the bed on 46 and GetBed(1) the bed on
        // 48.
        mBeds.AddBed(mGrid.mCells[48].PlaceBed(48, 47, 1, 0));
    }
};

TEST_F(BedAtKeeperTest, TheFirstMarkedBedOfTheKeepersCellWhileIdle)
{
    const RectangleCell& aCell = mGrid.mCells[47];
    Keeper aKeeper(nullptr, aCell.mCenterX, aCell.mCenterY, 130, 182, 3, &mGrid);
    // A bed is found only when its own cell carries mVisitMark.
    EXPECT_EQ(mBeds.BedAtKeeper(aKeeper, mGrid), nullptr); // no mark: passing by does nothing
    mGrid.mCells[48].mVisitMark = true;
    EXPECT_EQ(mBeds.BedAtKeeper(aKeeper, mGrid), mBeds.GetBed(1));
    mGrid.mCells[46].mVisitMark = true;
    // With both cells marked, list order decides, and bed 0 on cell 46 comes first.
    EXPECT_EQ(mBeds.BedAtKeeper(aKeeper, mGrid), mBeds.GetBed(0));
    aKeeper.mState = Keeper::STATE_WALKING;
    // A walking keeper gets no bed, even on the access cell.
    EXPECT_EQ(mBeds.BedAtKeeper(aKeeper, mGrid), nullptr);
    aKeeper.mState = Keeper::STATE_IDLE;
    aKeeper.mX -= 80; // cell 46
    // Cell 46 is a bed's own cell, not its access cell, so a keeper standing there gets nothing.
    EXPECT_EQ(mBeds.BedAtKeeper(aKeeper, mGrid), nullptr);
}

TEST_F(BedAtKeeperTest, DeleteAllEmptiesTheList)
{
    EXPECT_EQ(mBeds.Count(), 2);
    // DeleteAll takes the count from 2 to 0.
    mBeds.DeleteAll();
    EXPECT_EQ(mBeds.Count(), 0);
}
} // namespace
