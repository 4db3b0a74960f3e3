#include "brisklet/stage/NPCSpawner.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
// Seconds to ticks; a level file's huge interval saturates instead of overflowing.
int SecondsToTicks(int theSeconds)
{
    int64_t aTicks = static_cast<int64_t>(theSeconds) * 100;
    return static_cast<int>(std::clamp<int64_t>(aTicks, INT_MIN, INT_MAX));
}
} // namespace

NPCSpawner::NPCSpawner(int theMinInterval, int theMaxInterval, int theClientPatient, int theDropRate,
                       int theMaxSpecial, FloorGrid* theGrid)
{
    Setup(theMinInterval, theMaxInterval, theClientPatient, theDropRate, theMaxSpecial, theGrid);
}

void NPCSpawner::Setup(int theMinInterval, int theMaxInterval, int theClientPatient, int theDropRate,
                       int theMaxSpecial, FloorGrid* theGrid)
{
    mSpawnedCount = 0;
    mSpecialCount = 0;
    mMaxCustomers = 5;
    mInterval.SetRange(SecondsToTicks(theMinInterval), SecondsToTicks(theMaxInterval));
    mNextSpawnTick = 0;
    mClientPatient = theClientPatient;
    mPatientDropRate = theDropRate;
    mMaxSpecial = theMaxSpecial;
    mGrid = theGrid;
}

void NPCSpawner::AddCustomer(const NPC& theCustomer)
{
    ++mSpawnedCount;
    if (theCustomer.mType >= 2 && theCustomer.mType <= 5)
        ++mSpecialCount;
    mCustomers.push_back(theCustomer);
}
