// The customer pool: a mission's set-up, counting counter customers, the spawn interval and its
// schedule, the wishes and types drawn for a new customer, and chairs freed by leavers.
#include "brisklet/stage/NPCSpawner.h"
#include "brisklet/stage/FloorGrid.h"
#include "platform/win32/CrtRand.h"
#include "tests/ovraappframework/app/TestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace
{
// Builds a default NPC that differs only in mType, so a test can choose which customers count as
// counter customers without going through a spawn.
NPC CustomerOfType(int theType)
{
    NPC aCustomer;
    aCustomer.mType = theType;
    return aCustomer;
}

// A spawner made with no arguments has no grid, a zero interval and schedule, a cap of five
// customers and three counter customers, and has counted no one.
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
    // Dirties the spawner first: the type 3 customer raises both counts and the due tick and
    // customer cap are moved, so each expectation below shows Setup overwrites that field rather
    // than keeping it.
    aSpawner.AddCustomer(CustomerOfType(3));
    aSpawner.mNextSpawnTick = 1234;
    aSpawner.mMaxCustomers = 2;
    // Arguments run min seconds, max seconds, client patience, patience drop rate,
    // counter-customer cap and grid; the interval ends are multiplied by 100, so 8 and 14 become
    // 800 and 1400.
    aSpawner.Setup(8, 14, 2500, 150, 2, &aGrid);
    EXPECT_EQ(aSpawner.mInterval.mMin, 800); // seconds to ticks
    EXPECT_EQ(aSpawner.mInterval.mMax, 1400);
    EXPECT_EQ(aSpawner.mNextSpawnTick, 0);
    EXPECT_EQ(aSpawner.mSpawnedCount, 0);
    EXPECT_EQ(aSpawner.mSpecialCount, 0);
    // mMaxCustomers comes back to 5 although it was set to 2, so Setup restores the cap rather
    // than keeping it.
    EXPECT_EQ(aSpawner.mMaxCustomers, 5);
    EXPECT_EQ(aSpawner.mMaxSpecial, 2);
    EXPECT_EQ(aSpawner.mClientPatient, 2500);
    EXPECT_EQ(aSpawner.mPatientDropRate, 150);
    EXPECT_EQ(aSpawner.mGrid, &aGrid);

    // The constructor taking the same six arguments gives the same interval, cap and grid as
    // calling Setup.
    NPCSpawner aBuilt(8, 14, 2500, 150, 2, &aGrid);
    EXPECT_EQ(aBuilt.mInterval.mMin, 800);
    EXPECT_EQ(aBuilt.mInterval.mMax, 1400);
    EXPECT_EQ(aBuilt.mMaxSpecial, 2);
    EXPECT_EQ(aBuilt.mGrid, &aGrid);
}

// Seconds times 100 is clamped to the int range: 21474836 gives 2147483600, which still fits,
// while 21474837 would be 2147483700 and is held at INT_MAX; the negative side clamps at INT_MIN
// the same way.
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
        // Both ends get the same seconds and the grid is null, so only the conversion of each end
        // is checked.
        aSpawner.Setup(c.mSeconds, c.mSeconds, 0, 0, 1, nullptr);
        EXPECT_EQ(aSpawner.mInterval.mMin, c.mTicks) << c.mSeconds;
        EXPECT_EQ(aSpawner.mInterval.mMax, c.mTicks) << c.mSeconds;
    }
}

// Types 2 to 5 raise mSpecialCount and types 0, 1 and 6 do not, while mSpawnedCount counts all
// seven.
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
        // Checked after every add, so a type counted twice or skipped shows up at the step where
        // it happens.
        EXPECT_EQ(aSpawner.mSpecialCount, aCounter) << "after type " << c.mType;
    }
    EXPECT_EQ(aSpawner.mSpawnedCount, 7);
    ASSERT_EQ(aSpawner.CustomerCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(aSpawner.GetCustomer(i).mType, aCases[i].mType); // customer i on chair i

    // ClearCustomers empties the list only; ResetCounts is the separate call that zeroes both
    // mission counters.
    aSpawner.ClearCustomers();
    EXPECT_EQ(aSpawner.CustomerCount(), 0);
    EXPECT_EQ(aSpawner.mSpawnedCount, 7); // leaving customers still count for the mission
    aSpawner.ResetCounts();
    EXPECT_EQ(aSpawner.mSpawnedCount, 0);
    EXPECT_EQ(aSpawner.mSpecialCount, 0);
}

// AddCustomer keeps its own copy, so changing the local NPC afterwards leaves the held state at 1,
// while GetCustomer returns a reference whose writes stick.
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

namespace
{
using ovratest::AppTest;

// The game generator's first seed whose next three rolls (each rand % 100 + 1) pass theWanted.
template <typename Wanted> uint32_t SeedForRolls(Wanted theWanted)
{
    // Tries seeds from 1 upward and never returns if no seed satisfies theWanted; each try reseeds
    // the global generator, so on return it has already spent three draws and callers must reseed
    // with the result.
    for (uint32_t aSeed = 1;; ++aSeed)
    {
        platform::CrtSRand(aSeed);
        int r1 = platform::CrtRand() % 100 + 1;
        int r2 = platform::CrtRand() % 100 + 1;
        int r3 = platform::CrtRand() % 100 + 1;
        if (theWanted(r1, r2, r3))
            return aSeed;
    }
}

// A spawner over a grid with five chairs on cells 21..25, on the test clock.
class SpawningTest : public AppTest
{
protected:
    FloorGrid mGrid{9, 10, 80, 66};
    NPCSpawner mSpawner;
    CustomerChairList mChairs;
    CustomerWishWeights mWeights;

    void SetUp() override
    {
        AppTest::SetUp();
        // Gives an interval of 1000 to 1500 ticks and a cap of three counter customers, the
        // numbers the schedule and type tests below expect.
        mSpawner.Setup(10, 15, 280, 15, 3, &mGrid);
        // Five chairs on cells 21 to 25, each placed at its cell's centre, which is why the walk
        // targets below are compared with mGrid.mCells.
        for (int aCell = 21; aCell <= 25; ++aCell)
            mChairs.Add(CustomerChair(aCell, aCell + 10, mGrid.mCells[aCell].mCenterX,
                                      mGrid.mCells[aCell].mCenterY, 0));
        // Puts the whole species weight on entry 0.
        mWeights.mSpeciesPercent[0] = 100;
    }
    // Spawns at once with the generator seeded to theSeed; true when a customer came.
    bool SpawnNow(uint32_t theSeed, int theStations = 3)
    {
        // Makes the due tick equal to the tick passed below so the call spawns instead of only
        // scheduling, and reseeds just before it so the spawn draws exactly the rolls SeedForRolls
        // found.
        mSpawner.mNextSpawnTick = 500;
        platform::CrtSRand(theSeed);
        return mSpawner.TrySpawn(500, mChairs, mWeights, theStations, 0);
    }
    // The most recently added customer; call it only after a spawn has succeeded.
    const NPC& Last() { return mSpawner.GetCustomer(mSpawner.CustomerCount() - 1); }
};

// Two draws 999 ms apart inside one second must match, and each round moves the clock a further
// 1010 seconds before the next sample.
TEST_F(SpawningTest, RangeDrawsRepeatWithinOneSecondAndStayInRange)
{
    RandomRange aRange(1000, 1500);
    int aLowest = 1500;
    int aHighest = 1000;
    // The first draw after a reseed moves little from one second to the next: sample far apart.
    for (int aSecond = 0; aSecond < 200; ++aSecond)
    {
        mClock.Advance(1009 * 1000);
        int aFirst = aRange.Next(); // at the start of a second
        mClock.Advance(999);
        EXPECT_EQ(aRange.Next(), aFirst);
        mClock.Advance(1);
        ASSERT_GE(aFirst, 1000);
        ASSERT_LE(aFirst, 1500);
        aLowest = std::min(aLowest, aFirst);
        aHighest = std::max(aHighest, aFirst);
    }
    // Over 200 far-apart seconds the draws must come within 100 of both ends, so a draw stuck near
    // one end fails.
    EXPECT_LT(aLowest, 1100);
    EXPECT_GT(aHighest, 1400);
}

TEST_F(SpawningTest, WideRangesDoNotOverflow)
{
    // A calendar second whose first draw is high: rand x n would pass 32 bits here.
    int64_t aSecond = 1767225600;
    // Looks for the first second whose reseeded first draw is at least 32000, close to the top of
    // the generator's range, so each range below gets a draw near its top.
    for (;; ++aSecond)
    {
        platform::CrtSRand(static_cast<uint32_t>(aSecond));
        if (platform::CrtRand() >= 32000)
            break;
    }
    mClock.SetCalendarSeconds(aSecond);
    struct Case
    {
        int mMin, mMax, mAtLeast;
    };
    // Each lower bound sits a little under the top of its span, so a product that wrapped past 32
    // bits, landing far lower or negative, fails.
    const Case aCases[] = {{0, 200000, 195000}, {-100000, 100000, 95000}, {INT_MIN, INT_MAX, 2000000000}};
    for (const Case& c : aCases)
    {
        int aValue = RandomRange(c.mMin, c.mMax).Next();
        EXPECT_GE(aValue, c.mAtLeast) << c.mMin << ".." << c.mMax;
        EXPECT_LE(aValue, c.mMax) << c.mMin << ".." << c.mMax;
    }
}

// With the due tick at 0 a call never spawns: it returns false and sets the next spawn to the
// current tick plus a draw from 1000 to 1500.
TEST_F(SpawningTest, FirstCallOnlySchedulesWithinTheInterval)
{
    int aLowest = 1500;
    int aHighest = 1000;
    for (int aSecond = 0; aSecond < 100; ++aSecond)
    {
        mClock.Advance(1009 * 1000);
        // Reset every round so each call is a first call again.
        mSpawner.mNextSpawnTick = 0;
        EXPECT_FALSE(mSpawner.TrySpawn(40, mChairs, mWeights, 3, 0));
        int anInterval = mSpawner.mNextSpawnTick - 40;
        ASSERT_GE(anInterval, 1000);
        ASSERT_LE(anInterval, 1500);
        aLowest = std::min(aLowest, anInterval);
        aHighest = std::max(aHighest, anInterval);
    }
    EXPECT_EQ(mSpawner.CustomerCount(), 0);
    EXPECT_LT(aLowest, 1100);
    EXPECT_GT(aHighest, 1400);
}

TEST_F(SpawningTest, SpawnsWhenDueOnTheNextFreeChairAndReschedules)
{
    EXPECT_FALSE(mSpawner.TrySpawn(0, mChairs, mWeights, 3, 0));
    int aDue = mSpawner.mNextSpawnTick;
    // One tick early neither spawns nor moves the schedule; a call on the due tick itself spawns.
    EXPECT_FALSE(mSpawner.TrySpawn(aDue - 1, mChairs, mWeights, 3, 0));
    EXPECT_EQ(mSpawner.CustomerCount(), 0);
    EXPECT_EQ(mSpawner.mNextSpawnTick, aDue);

    for (int k = 0; k < 4; ++k)
    {
        int aTick = mSpawner.mNextSpawnTick;
        // Each spawn takes the next free chair, 21, 22, 23 and 24 in order, starts at the same
        // entry point with speed 3 in state 1, walks toward its chair's cell centre, and moves the
        // due tick on by 1000 to 1500.
        ASSERT_TRUE(mSpawner.TrySpawn(aTick, mChairs, mWeights, 3, 0));
        ASSERT_EQ(mSpawner.CustomerCount(), k + 1);
        EXPECT_EQ(Last().mChairCell, 21 + k);
        EXPECT_EQ(Last().mX, -40);
        EXPECT_EQ(Last().mY, 185);
        EXPECT_EQ(Last().mSpeed, 3);
        EXPECT_EQ(Last().mWalkToX, mGrid.mCells[21 + k].mCenterX);
        EXPECT_EQ(Last().mState, 1);
        EXPECT_GE(mSpawner.mNextSpawnTick - aTick, 1000);
        EXPECT_LE(mSpawner.mNextSpawnTick - aTick, 1500);
        mClock.Advance(1000);
    }
    EXPECT_EQ(mSpawner.mSpawnedCount, 4);
}

TEST_F(SpawningTest, FullShopBusyCounterOrNoFreeChairSpawnsNobody)
{
    struct Case
    {
        const char* mWhat;
        int mCustomers, mChairs, mBusyState;
        bool mReschedules;
    };
    // A full shop of five blocks without touching the schedule; a first customer in state 7 or 8,
    // or as many customers as chairs, blocks but reschedules from the current tick, so 400 plus
    // 1000 to 1500 gives 1400 to 1900.
    const Case aCases[] = {{"five in the shop", 5, 5, 0, false},
                           {"one paying", 1, 5, 7, true},
                           {"one acting", 2, 5, 8, true},
                           {"chairs all taken", 2, 2, 0, true}};
    for (const Case& c : aCases)
    {
        // Setup and ClearCustomers give every case a fresh spawner.
        mSpawner.Setup(10, 15, 280, 15, 3, &mGrid);
        mSpawner.ClearCustomers();
        CustomerChairList aChairs = mChairs;
        // Trims the copy of the fixture's chairs so that two chairs with two customers leave none
        // free.
        aChairs.mChairs.resize(c.mChairs);
        for (int i = 0; i < c.mCustomers; ++i)
        {
            NPC aCustomer;
            // Only the first customer takes the busy state; a zero busy state leaves every
            // customer in state 0.
            aCustomer.mState = i == 0 && c.mBusyState ? c.mBusyState : 0;
            // Pushed straight into the list rather than through AddCustomer, so the counts stay at
            // zero.
            mSpawner.mCustomers.push_back(aCustomer);
        }
        // Due at 300 and called at 400, so only the blocking condition can stop the spawn.
        mSpawner.mNextSpawnTick = 300;
        mClock.Advance(1000);
        EXPECT_FALSE(mSpawner.TrySpawn(400, aChairs, mWeights, 3, 0)) << c.mWhat;
        EXPECT_EQ(mSpawner.CustomerCount(), c.mCustomers) << c.mWhat;
        if (c.mReschedules)
        {
            EXPECT_GE(mSpawner.mNextSpawnTick, 1400) << c.mWhat;
            EXPECT_LE(mSpawner.mNextSpawnTick, 1900) << c.mWhat;
        }
        else
        {
            EXPECT_EQ(mSpawner.mNextSpawnTick, 300) << c.mWhat;
        }
    }
}

TEST_F(SpawningTest, SupplyWishesShareTheStationsInUse)
{
    struct Case
    {
        int mStations, mRoll, mKind;
    };
    // Weights 34, 33, 33 / 26, 25, 25, 25 / 17, 16 x 5 (a roll past 97 falls back to kind 1).
    const Case aCases[] = {{3, 1, 1},  {3, 34, 1}, {3, 35, 2}, {3, 67, 2}, {3, 68, 3}, {3, 100, 3},
                           {4, 26, 1}, {4, 27, 2}, {4, 51, 2}, {4, 52, 3}, {4, 77, 4}, {4, 100, 4},
                           {6, 17, 1}, {6, 18, 2}, {6, 81, 5}, {6, 82, 6}, {6, 97, 6}, {6, 98, 1}};
    for (const Case& c : aCases)
    {
        mSpawner.ClearCustomers();
        // The first roll picks the supply, the second makes a supply buyer.
        uint32_t aSeed = SeedForRolls([&c](int r1, int r2, int) { return r1 == c.mRoll && r2 <= 25; });
        ASSERT_TRUE(SpawnNow(aSeed, c.mStations));
        // Type 0 is the supply buyer, made by any second roll up to 25.
        EXPECT_EQ(Last().mType, 0);
        EXPECT_EQ(Last().mWantedSupply, c.mKind) << c.mStations << " stations, roll " << c.mRoll;
    }
}

TEST_F(SpawningTest, TypesByTheSecondRollUntilTheCounterCustomersAreSpent)
{
    struct Case
    {
        int mRoll, mType, mTypeAfterCap;
    };
    // 25, 69, 2, 2, 2, 0 while counter customers may come; 30, 70 after.
    const Case aCases[] = {{1, 0, 0},  {25, 0, 0}, {26, 1, 0}, {30, 1, 0}, {31, 1, 1}, {94, 1, 1},
                           {95, 2, 1}, {96, 2, 1}, {97, 3, 1}, {98, 3, 1}, {99, 4, 1}, {100, 4, 1}};
    for (const Case& c : aCases)
        for (bool aCapped : {false, true})
        {
            mSpawner.ClearCustomers();
            // Two is one below the cap of three, so one more counter customer may still come;
            // three means the cap is spent.
            mSpawner.mSpecialCount = aCapped ? 3 : 2;
            uint32_t aSeed = SeedForRolls([&c](int, int r2, int) { return r2 == c.mRoll; });
            ASSERT_TRUE(SpawnNow(aSeed));
            EXPECT_EQ(Last().mType, aCapped ? c.mTypeAfterCap : c.mType)
                << "roll " << c.mRoll << " " << aCapped;
        }

    // Roll 99 each time: three click-count customers, then pet buyers only.
    mSpawner.Setup(10, 15, 280, 15, 3, &mGrid);
    // Every spawn reseeds with the same seed, so all five draw a second roll of 99; the fourth and
    // fifth become type 1 once three type 4 customers have spent the cap.
    uint32_t aSeed = SeedForRolls([](int, int r2, int) { return r2 == 99; });
    std::vector<int> aTypes;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(SpawnNow(aSeed));
        aTypes.push_back(Last().mType);
        // Clearing between spawns frees the chair and keeps the shop under five while the counts
        // carry on.
        mSpawner.ClearCustomers();
    }
    EXPECT_EQ(aTypes, (std::vector<int>{4, 4, 4, 1, 1}));
    EXPECT_EQ(mSpawner.mSpecialCount, 3);
}

TEST_F(SpawningTest, PetWishesFollowTheSpeciesButtonOrder)
{
    // Entry 4b + a is species button b (kinds 1, 4, 2, 3) and animal button a.
    int aSpecies[16] = {};
    aSpecies[5] = 50;  // button 1, animal 1: kind 4, breed 2
    aSpecies[10] = 30; // button 2, animal 2: kind 2, breed 3
    aSpecies[15] = 10; // button 3, animal 3: kind 3, breed 4
    // All the type weight sits on type 1, so every roll up to 100 makes a pet buyer.
    const int aPetBuyers[6] = {0, 100, 0, 0, 0, 0};
    const int aSupplies[6] = {100, 0, 0, 0, 0, 0};
    struct Case
    {
        int mRoll, mKind, mBreed;
    };
    // The third roll walks the species table by running sum, 50, 80 then 90, in button order; a
    // roll of 91 or more reaches no entry and leaves kind 1, breed 1.
    const Case aCases[] = {{1, 4, 2}, {50, 4, 2}, {51, 2, 3}, {80, 2, 3}, {81, 3, 4}, {90, 3, 4}, {91, 1, 1}};
    for (const Case& c : aCases)
    {
        // Reseeds with the returned seed, since the search left the generator three draws on.
        platform::CrtSRand(SeedForRolls([&c](int, int, int r3) { return r3 == c.mRoll; }));
        mSpawner.SpawnCustomer(-40, 185, 23, aPetBuyers, aSupplies, aSpecies, 0);
        EXPECT_EQ(Last().mType, 1);
        EXPECT_EQ(Last().mChairCell, 23);
        EXPECT_EQ(Last().mWantedPetKind, c.mKind) << "roll " << c.mRoll;
        EXPECT_EQ(Last().mWantedBreed, c.mBreed) << "roll " << c.mRoll;
        EXPECT_EQ(Last().mWantedSupply, 0); // a pet buyer keeps no supply wish
    }

    // Type percentages short of the roll fall back to a supply buyer.
    const int aHalf[6] = {0, 50, 0, 0, 0, 0};
    platform::CrtSRand(SeedForRolls([](int, int r2, int) { return r2 == 51; }));
    // Only half the type weight is given, so second roll 51 reaches no type and the customer
    // becomes a supply buyer whose wish comes from the supply weights, all on kind 1.
    mSpawner.SpawnCustomer(-40, 185, 23, aHalf, aSupplies, aSpecies, 0);
    EXPECT_EQ(Last().mType, 0);
    EXPECT_EQ(Last().mWantedSupply, 1);
}

TEST_F(SpawningTest, LeaversGoAndThoseBehindMoveOneChairUp)
{
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(SpawnNow(static_cast<uint32_t>(k + 1)));
    // Two hundred updates with the mouse far away; customer 3 is then checked to have settled on
    // chair 24 in state 0.
    for (NPC& aCustomer : mSpawner.mCustomers)
        for (int i = 0; i < 200; ++i)
            aCustomer.Update(0, -1000, -1000, nullptr, nullptr);
    ASSERT_EQ(mSpawner.GetCustomer(3).mChairCell, 24);
    ASSERT_EQ(mSpawner.GetCustomer(3).mState, 0);
    // Kept to recognise that customer after the others shift.
    const int aThirdTick = mSpawner.GetCustomer(3).mTick;

    NPC& aLeaving = mSpawner.GetCustomer(1);
    aLeaving.mState = 4;
    aLeaving.mRemoveTime = aLeaving.mTick + 1; // just bought: waits for its remove time
    // Set to check that moving up a chair clears the hover.
    mSpawner.GetCustomer(3).mHover = 1;
    mSpawner.UpdateCustomers(0);
    ASSERT_EQ(mSpawner.CustomerCount(), 4);

    // The leaver now reaches its remove time, so only the busy checks below can keep it.
    aLeaving.mTick += 1;
    mSpawner.GetCustomer(0).mState = 7; // nobody leaves while a customer pays
    mSpawner.UpdateCustomers(0);
    ASSERT_EQ(mSpawner.CustomerCount(), 4);
    mSpawner.GetCustomer(0).mState = 8; // or acts
    mSpawner.UpdateCustomers(0);
    ASSERT_EQ(mSpawner.CustomerCount(), 4);

    // With nobody busy the leaver at index 1 goes, customer 0 ahead of it stays put, and each one
    // behind walks from its old chair centre to the chair in front, in state 1 with hover cleared
    // and its path ending at the new centre.
    mSpawner.GetCustomer(0).mState = 0;
    mSpawner.UpdateCustomers(0);
    ASSERT_EQ(mSpawner.CustomerCount(), 3);
    EXPECT_EQ(mSpawner.GetCustomer(0).mChairCell, 21);
    EXPECT_EQ(mSpawner.GetCustomer(0).mState, 0);
    for (int i = 1; i <= 2; ++i)
    {
        const NPC& aMoved = mSpawner.GetCustomer(i);
        EXPECT_EQ(aMoved.mChairCell, 21 + i) << i;
        EXPECT_EQ(aMoved.mState, 1) << i;
        EXPECT_EQ(aMoved.mHover, 0) << i;
        EXPECT_EQ(aMoved.mWalkFromX, mGrid.mCells[22 + i].mCenterX) << i;
        EXPECT_EQ(aMoved.mWalkToX, mGrid.mCells[21 + i].mCenterX) << i;
        EXPECT_EQ(aMoved.mPoints.back().first, mGrid.mCells[21 + i].mCenterX) << i;
    }
    EXPECT_EQ(mSpawner.GetCustomer(2).mTick, aThirdTick); // the same customer, moved

    // The last customer leaving moves nobody.
    mSpawner.GetCustomer(2).mState = 4;
    mSpawner.UpdateCustomers(0);
    ASSERT_EQ(mSpawner.CustomerCount(), 2);
    // Customer 1 is still walking from the earlier move up, untouched by this leaver.
    EXPECT_EQ(mSpawner.GetCustomer(1).mState, 1);
}
} // namespace
