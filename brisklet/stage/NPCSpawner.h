// The customers in the shop, at most five, customer i on chair i, and the bookkeeping of how
// many came since the mission began (counter customers, types 2..5, are limited).
#pragma once

#include "brisklet/stage/CustomerChairList.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/RandomRange.h"
#include "brisklet/stage/StageRecords.h"

#include <vector>

class FloorGrid;

class NPCSpawner
{
public:
    // Customers come in at the door, left of the floor.
    static constexpr int DOOR_X = -40;
    static constexpr int DOOR_Y = 185;

    FloorGrid* mGrid = nullptr; // for the centres of the chair cells
    int mNextSpawnTick = 0;     // 0: not scheduled yet
    RandomRange mInterval;      // spawn ticks between customers
    int mClientPatient = 0;     // kept as the mission gives it
    int mPatientDropRate = 0;   // kept as the mission gives it; customers read the mission's own
    int mMaxCustomers = 5;
    int mMaxSpecial = 3;
    int mSpawnedCount = 0;
    int mSpecialCount = 0;
    std::vector<NPC> mCustomers;

    NPCSpawner() {}
    NPCSpawner(int theMinInterval, int theMaxInterval, int theClientPatient, int theDropRate,
               int theMaxSpecial, FloorGrid* theGrid);

    // A new mission's pool: counters 0, nothing scheduled. The intervals are in seconds.
    void Setup(int theMinInterval, int theMaxInterval, int theClientPatient, int theDropRate,
               int theMaxSpecial, FloorGrid* theGrid);
    int CustomerCount() const { return static_cast<int>(mCustomers.size()); }
    NPC& GetCustomer(int theIndex) { return mCustomers[theIndex]; }
    const NPC& GetCustomer(int theIndex) const { return mCustomers[theIndex]; }
    void ClearCustomers() { mCustomers.clear(); }
    // Counts the customer, and its kind if it is a counter customer, then appends a copy.
    void AddCustomer(const NPC& theCustomer);
    // At most one new customer, on the next free chair; true when one came. The first call only
    // schedules; nobody comes into a full shop or while a customer pays or acts.
    bool TrySpawn(int theTick, CustomerChairList& theChairs, CustomerWishWeights theWeights,
                  int theStationCount, int theMissionNumber);
    // Draws the supply wish, the type and the pet wish (species-button order) and adds the customer.
    void SpawnCustomer(int theX, int theY, int theChairCell, const int theTypePercents[6],
                       const int theSupplyPercents[6], const int theSpeciesPercents[16],
                       int theMissionNumber);
    // Removes the customers who have left; those behind each move one chair up. Nothing while a
    // customer pays or acts.
    void UpdateCustomers(int theTick);
    void ResetCounts()
    {
        mSpawnedCount = 0;
        mSpecialCount = 0;
    }
};
