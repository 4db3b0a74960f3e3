// The customers in the shop, at most five, customer i on chair i, and the bookkeeping of how
// many came since the mission began (counter customers, types 2..5, are limited).
#pragma once

#include "brisklet/stage/NPC.h"
#include "brisklet/stage/RandomRange.h"

#include <vector>

class FloorGrid;

class NPCSpawner
{
public:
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
    void ResetCounts()
    {
        mSpawnedCount = 0;
        mSpecialCount = 0;
    }
};
