// The customer pool's bookkeeping: a mission's set-up, counting counter customers, and access to
// the customers by chair.
#include "brisklet/stage/NPCSpawner.h"
#include "brisklet/stage/FloorGrid.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
NPC CustomerOfType(int theType)
{
    NPC aCustomer;
    aCustomer.mType = theType;
    return aCustomer;
}

TEST(NPCSpawnerTest, StartsEmptyWithFiveSeatsAndThreeCounterCustomers)
{
    NPCSpawner aSpawner;
    EXPECT_EQ(aSpawner.mGrid, nullptr);
    EXPECT_EQ(aSpawner.mNextSpawnTick, 0);
    EXPECT_EQ(aSpawner.mInterval.mMin, 0);
    EXPECT_EQ(aSpawner.mInterval.mMax, 0);
    EXPECT_EQ(aSpawner.mMaxCustomers, 5);
    EXPECT_EQ(aSpawner.mMaxSpecial, 3);
    EXPECT_EQ(aSpawner.mSpawnedCount, 0);
    EXPECT_EQ(aSpawner.mSpecialCount, 0);
    EXPECT_EQ(aSpawner.CustomerCount(), 0);
}

TEST(NPCSpawnerTest, SetupStartsTheMissionAfresh)
{
    FloorGrid aGrid(9, 10, 80, 66);
    NPCSpawner aSpawner;
    aSpawner.AddCustomer(CustomerOfType(3));
    aSpawner.mNextSpawnTick = 1234;
    aSpawner.mMaxCustomers = 2;
    aSpawner.Setup(8, 14, 2500, 150, 2, &aGrid);
    EXPECT_EQ(aSpawner.mInterval.mMin, 800); // seconds to ticks
    EXPECT_EQ(aSpawner.mInterval.mMax, 1400);
    EXPECT_EQ(aSpawner.mNextSpawnTick, 0);
    EXPECT_EQ(aSpawner.mSpawnedCount, 0);
    EXPECT_EQ(aSpawner.mSpecialCount, 0);
    EXPECT_EQ(aSpawner.mMaxCustomers, 5);
    EXPECT_EQ(aSpawner.mMaxSpecial, 2);
    EXPECT_EQ(aSpawner.mClientPatient, 2500);
    EXPECT_EQ(aSpawner.mPatientDropRate, 150);
    EXPECT_EQ(aSpawner.mGrid, &aGrid);

    NPCSpawner aBuilt(8, 14, 2500, 150, 2, &aGrid);
    EXPECT_EQ(aBuilt.mInterval.mMin, 800);
    EXPECT_EQ(aBuilt.mInterval.mMax, 1400);
    EXPECT_EQ(aBuilt.mMaxSpecial, 2);
    EXPECT_EQ(aBuilt.mGrid, &aGrid);
}

TEST(NPCSpawnerTest, HugeIntervalsSaturateInsteadOfOverflowing)
{
    struct Case
    {
        int mSeconds, mTicks;
    };
    const Case aCases[] = {{21474836, 2147483600},
                           {21474837, INT_MAX},
                           {INT_MAX, INT_MAX},
                           {-21474836, -2147483600},
                           {INT_MIN, INT_MIN}};
    for (const Case& c : aCases)
    {
        NPCSpawner aSpawner;
        aSpawner.Setup(c.mSeconds, c.mSeconds, 0, 0, 1, nullptr);
        EXPECT_EQ(aSpawner.mInterval.mMin, c.mTicks) << c.mSeconds;
        EXPECT_EQ(aSpawner.mInterval.mMax, c.mTicks) << c.mSeconds;
    }
}

TEST(NPCSpawnerTest, CountsEveryCustomerAndTheCounterOnesApart)
{
    struct Case
    {
        int mType;
        bool mCounter;
    };
    const Case aCases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, true}, {6, false}};
    NPCSpawner aSpawner;
    int aCounter = 0;
    for (const Case& c : aCases)
    {
        aSpawner.AddCustomer(CustomerOfType(c.mType));
        aCounter += c.mCounter ? 1 : 0;
        EXPECT_EQ(aSpawner.mSpecialCount, aCounter) << "after type " << c.mType;
    }
    EXPECT_EQ(aSpawner.mSpawnedCount, 7);
    ASSERT_EQ(aSpawner.CustomerCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(aSpawner.GetCustomer(i).mType, aCases[i].mType); // customer i on chair i

    aSpawner.ClearCustomers();
    EXPECT_EQ(aSpawner.CustomerCount(), 0);
    EXPECT_EQ(aSpawner.mSpawnedCount, 7); // leaving customers still count for the mission
    aSpawner.ResetCounts();
    EXPECT_EQ(aSpawner.mSpawnedCount, 0);
    EXPECT_EQ(aSpawner.mSpecialCount, 0);
}

TEST(NPCSpawnerTest, HoldsCopiesAndHandsOutTheHeldCustomer)
{
    NPCSpawner aSpawner;
    NPC aCustomer = CustomerOfType(1);
    aSpawner.AddCustomer(aCustomer);
    aCustomer.mState = 4;
    EXPECT_EQ(aSpawner.GetCustomer(0).mState, 1);
    aSpawner.GetCustomer(0).mState = 5;
    EXPECT_EQ(aSpawner.GetCustomer(0).mState, 5);
}
} // namespace
