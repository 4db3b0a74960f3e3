// A new customer: where it stands and walks to, which wishes its type keeps, its look and its
// target-bar targets.
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/NPC.h"
#include "platform/win32/CrtRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
class CustomerRecordTest : public ::testing::Test
{
protected:
    // The arguments are 9 rows of 10 cells, each 80 by 66 pixels, so cell 21 (row 2, column 1)
    // spans x 80..159 and y 132..197.
    FloorGrid mGrid{9, 10, 80, 66};

    // A spawned customer entering at the door, heading for the chair on cell 21.
    NPC MakeCustomer(int theType, int theMissionNumber = 0)
    {
        // From the door at (-40, 185) to chair cell 21. The supply 3, pet kind 2 and breed 4
        // passed here are what the wish cases below expect the types that keep them to hold.
        return NPC(-40, 185, 130, 182, 3, theType, 3, 2, 4, 21, mGrid, theMissionNumber);
    }
};

TEST_F(CustomerRecordTest, WalksFromTheDoorToTheChairCentre)
{
    NPC aCustomer = MakeCustomer(0);
    EXPECT_EQ(aCustomer.mState, 1);
    EXPECT_EQ(aCustomer.mPointIndex, 0);
    EXPECT_EQ(aCustomer.mChairCell, 21);
    EXPECT_EQ(aCustomer.mWalkFromX, -40);
    EXPECT_EQ(aCustomer.mWalkFromY, 185);
    // The walk ends on the chair cell's centre: 80 + 80/2 = 120 and 132 + 66/2 = 165.
    EXPECT_EQ(aCustomer.mWalkToX, 120);
    EXPECT_EQ(aCustomer.mWalkToY, 165);
    // 160 points match the 160-pixel horizontal run from -40 to 120, which is longer than the
    // 20-pixel vertical one. The list starts one step past the door at -39 and ends exactly on the
    // centre.
    ASSERT_EQ(aCustomer.mPoints.size(), 160u);
    EXPECT_EQ(aCustomer.mPoints.front().first, -39);
    EXPECT_EQ(aCustomer.mPoints.back(), std::make_pair(120, 165));
    // Building the path does not move the customer, so it still stands at the door.
    EXPECT_EQ(aCustomer.mX, -40);
    EXPECT_EQ(aCustomer.mY, 185);
    EXPECT_EQ(aCustomer.mSpeed, 3);
}

TEST_F(CustomerRecordTest, RectanglesSitAroundTheFeet)
{
    NPC aCustomer = MakeCustomer(3);
    // -40 - 130/2 = -105, and 185 - 182/2 - 40 = 54.
    EXPECT_EQ(aCustomer.mLeft, -105);
    EXPECT_EQ(aCustomer.mTop, 54); // half the height and 40 more above the feet
    EXPECT_EQ(aCustomer.mBubbleX, -50);
    EXPECT_EQ(aCustomer.mBubbleY, 3);
    EXPECT_EQ(aCustomer.mIconX, -29);
    EXPECT_EQ(aCustomer.mIconY, 13);
    EXPECT_EQ(aCustomer.mBarX, -40);
    EXPECT_EQ(aCustomer.mBarY, 185);
    // The bar is centred on the feet, 60 pixels either side and 10 above: -40 - 60 = -100 and 185
    // - 10 = 175. The needle starts on the feet 5 pixels wide each side, giving -45.
    EXPECT_EQ(aCustomer.mBarLeft, -100);
    EXPECT_EQ(aCustomer.mBarTop, 175);
    EXPECT_EQ(aCustomer.mNeedleX, -40);
    EXPECT_EQ(aCustomer.mNeedleLeft, -45);
    EXPECT_EQ(aCustomer.mNeedleTop, 175);
    EXPECT_EQ(aCustomer.mPatience, 25000);
    EXPECT_EQ(aCustomer.mMaxPatience, 25000);
    // -1 marks times and choices not made yet.
    EXPECT_EQ(aCustomer.mPayTime, -1);
    EXPECT_EQ(aCustomer.mActTime, -1);
    EXPECT_EQ(aCustomer.mChosenPetCell, -1);
    EXPECT_EQ(aCustomer.mChosenPetCageSpot, -1);
    EXPECT_TRUE(aCustomer.mNeedleRight);
}

TEST_F(CustomerRecordTest, EachTypeKeepsOnlyTheWishesItUses)
{
    // A sentinel meaning the look is drawn at random and is not checked.
    constexpr int RANDOM = -1;
    struct Case
    {
        int mType, mSupply, mKind, mBreed, mActDelay, mLook;
        std::vector<int> mTargets; // type 2 draws its own, checked below
    };
    // Every customer is asked for supply 3 and pet kind 2, breed 4.
    const Case aCases[] = {{0, 3, 0, 0, 200, RANDOM, {}}, {1, 0, 2, 4, 200, RANDOM, {}},
                           {2, 0, 0, 0, 300, 1, {}},      {3, 0, 0, 0, 200, 1, {20, 60, 100}},
                           {4, 0, 0, 0, 200, 1, {}},      {5, 0, 2, 4, 200, 9, {}},
                           {7, 0, 0, 0, 200, 1, {}}};
    for (const Case& c : aCases)
    {
        NPC aCustomer = MakeCustomer(c.mType);
        EXPECT_EQ(aCustomer.mType, c.mType);
        EXPECT_EQ(aCustomer.mWantedSupply, c.mSupply) << c.mType;
        EXPECT_EQ(aCustomer.mWantedPetKind, c.mKind) << c.mType;
        EXPECT_EQ(aCustomer.mWantedBreed, c.mBreed) << c.mType;
        EXPECT_EQ(aCustomer.mActDelay, c.mActDelay) << c.mType;
        if (c.mLook != RANDOM)
        {
            EXPECT_EQ(aCustomer.mLook, c.mLook) << c.mType;
        }
        // Type 2 draws random targets, so its list is checked by seed in the next test.
        if (c.mType != 2)
        {
            EXPECT_EQ(aCustomer.mTargets, c.mTargets) << c.mType;
        }
    }
}

TEST_F(CustomerRecordTest, TargetBarCustomerDrawsDistinctQuarters)
{
    std::set<size_t> aCounts;
    // Reseeding before each customer makes every draw repeatable, and 300 seeds cover the possible
    // target counts.
    for (uint32_t aSeed = 1; aSeed <= 300; ++aSeed)
    {
        platform::CrtSRand(aSeed);
        NPC aCustomer = MakeCustomer(2);
        const std::vector<int>& aTargets = aCustomer.mTargets;
        ASSERT_GE(aTargets.size(), 1u);
        ASSERT_LE(aTargets.size(), 4u);
        aCounts.insert(aTargets.size());
        std::set<int> aSeen;
        for (int aTarget : aTargets)
        {
            // The only allowed targets are the four points 30 apart.
            EXPECT_TRUE(aTarget == 15 || aTarget == 45 || aTarget == 75 || aTarget == 105) << aTarget;
            // insert returns false on a repeat, so any target drawn twice in one list fails here.
            EXPECT_TRUE(aSeen.insert(aTarget).second) << "seed " << aSeed << " repeats " << aTarget;
        }
    }
    // Over the seeds every count from one to four must occur at least once.
    EXPECT_EQ(aCounts, (std::set<size_t>{1, 2, 3, 4}));
}

TEST_F(CustomerRecordTest, LaterMissionsWidenTheLooks)
{
    struct Case
    {
        int mMission;
        std::set<int> mLooks;
    };
    const Case aCases[] = {{0, {1, 21, 22, 23, 24}},
                           {4, {1, 21, 22, 23, 24}},
                           {5, {1, 21, 22, 23, 24, 25}},
                           {30, {1, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
                           {39, {1, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
                           {-25, {1}}}; // a damaged profile's number still gives a look
    for (const Case& c : aCases)
        for (int aType : {0, 1})
        {
            std::set<int> aLooks;
            // 400 seeded draws per case are enough to see every look the mission allows and to
            // show that no other look appears.
            for (uint32_t aSeed = 1; aSeed <= 400; ++aSeed)
            {
                platform::CrtSRand(aSeed);
                aLooks.insert(MakeCustomer(aType, c.mMission).mLook);
            }
            EXPECT_EQ(aLooks, c.mLooks) << "mission " << c.mMission << " type " << aType;
        }
}

TEST_F(CustomerRecordTest, SetPathReplacesTheWalk)
{
    NPC aCustomer = MakeCustomer(1);
    // Stale walk state left on purpose, so the test shows SetPath resets the state and the index.
    aCustomer.mState = 0;
    aCustomer.mPointIndex = 159;
    aCustomer.mWalkFromX = 120;
    aCustomer.mWalkFromY = 165;
    aCustomer.mWalkToX = 200;
    aCustomer.mWalkToY = 165;
    aCustomer.SetPath();
    EXPECT_EQ(aCustomer.mState, 1);
    EXPECT_EQ(aCustomer.mPointIndex, 0);
    // 80 points for the 80-pixel run from 120 to 200, again starting one step past the start.
    ASSERT_EQ(aCustomer.mPoints.size(), 80u);
    EXPECT_EQ(aCustomer.mPoints.front(), std::make_pair(121, 165));
    EXPECT_EQ(aCustomer.mPoints.back(), std::make_pair(200, 165));
}

TEST_F(CustomerRecordTest, ChairOffTheGridLeavesTheCustomerAtTheDoor)
{
    // Cell 90 lies past the last cell, 89, so the walk target stays at the door and no points are
    // built.
    NPC aCustomer(-40, 185, 130, 182, 3, 0, 1, 0, 0, 90, mGrid, 0);
    EXPECT_EQ(aCustomer.mWalkToX, -40);
    EXPECT_EQ(aCustomer.mWalkToY, 185);
    EXPECT_TRUE(aCustomer.mPoints.empty());
}
} // namespace
