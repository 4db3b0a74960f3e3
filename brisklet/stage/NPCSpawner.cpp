/*
 * Brings shop customers in and takes them out again. TrySpawn checks the count limit, the
 * schedule, any customer who pays or acts and the free chairs. It then builds the supply weights
 * and picks a type table, and SpawnCustomer rolls the three wishes; AddCustomer counts the new
 * customer and stores a copy. mNextSpawnTick, drawn from mInterval in ticks, is the schedule that
 * TrySpawn shares between calls. UpdateCustomers erases leaving customers whose removal time has
 * come and walks those behind onto the chair before them.
 */
#include "brisklet/stage/NPCSpawner.h"

#include "brisklet/stage/BedMenuLayout.h"
#include "brisklet/stage/FloorGrid.h"
#include "platform/win32/CrtRand.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
constexpr int CUSTOMER_WIDTH = 130;
constexpr int CUSTOMER_HEIGHT = 182;
constexpr int CUSTOMER_SPEED = 3;
// Type weights for types 0..5, summing to 100; types 2..4 get 2 each and type 5 never comes.
constexpr int TYPE_PERCENTS[6] = {25, 69, 2, 2, 2, 0};
// Used once mSpecialCount reaches mMaxSpecial: only types 0 and 1 can be drawn.
constexpr int TYPE_PERCENTS_NO_SPECIAL[6] = {30, 70, 0, 0, 0, 0};

// The first index whose running sum of theWeights reaches theRoll; -1 past their sum.
int PickByWeight(int theRoll, const int* theWeights, int theCount)
{
    int aSum = 0;
    for (int i = 0; i < theCount; ++i)
    {
        aSum += theWeights[i];
        // Rolls run 1..100. With weights {25, 69, 2} and a roll of 95, the sums are 25, 94, 96, so
        // index 2 is chosen. A zero weight after a matched sum is never picked.
        if (theRoll <= aSum)
            return i;
    }
    return -1;
}

// Seconds to ticks; a level file's huge interval saturates instead of overflowing.
int SecondsToTicks(int theSeconds)
{
    // 3 seconds give 300 ticks; the 64-bit product cannot overflow before the clamp.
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
    // The range is stored in ticks, so each mInterval.Next() adds ticks to a tick count.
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
    if (theCustomer.mType >= CUSTOMER_TARGET_BAR && theCustomer.mType <= CUSTOMER_WHEEL)
        ++mSpecialCount;
    mCustomers.push_back(theCustomer);
}

bool NPCSpawner::TrySpawn(int theTick, CustomerChairList& theChairs, CustomerWishWeights theWeights,
                          int theStationCount, int theMissionNumber)
{
    int aCount = CustomerCount();
    if (aCount >= mMaxCustomers)
        return false;
    // 0 means unscheduled: the first call that passes the count check only schedules and never
    // spawns.
    if (mNextSpawnTick == 0)
    {
        mNextSpawnTick = theTick + mInterval.Next();
        return false;
    }
    if (theTick < mNextSpawnTick)
        return false;
    bool aBusy = false;
    for (const NPC& aCustomer : mCustomers)
        aBusy = aBusy || aCustomer.mState == CUSTOMER_PAID || aCustomer.mState == CUSTOMER_ACTING;
    // A busy shop or a lack of chairs pushes the next try back by a whole new interval, not by one
    // tick.
    if (aBusy || aCount >= theChairs.Count())
    {
        mNextSpawnTick = theTick + mInterval.Next();
        return false;
    }

    // The stations in use share the supply wishes evenly, the first taking the remainder's 1.
    int aSupplyWeights[6] = {};
    // With 3 stations each gets 33 and the first gets 34, so the sum is 100. With 6 stations the
    // sum is 97, so rolls 98..100 fall back to supply 1. With no station, only index 0 holds its
    // 1.
    for (int i = 0; i < 6 && i < theStationCount; ++i)
        aSupplyWeights[i] = 100 / theStationCount;
    aSupplyWeights[0] += 1;
    const int* aTypes = mSpecialCount < mMaxSpecial ? TYPE_PERCENTS : TYPE_PERCENTS_NO_SPECIAL;
    // The new customer takes chair aCount, keeping customer i on chair i.
    SpawnCustomer(DOOR_X, DOOR_Y, theChairs.GetChair(aCount).mCell, aTypes, aSupplyWeights,
                  theWeights.mSpeciesPercent, theMissionNumber);
    mNextSpawnTick = theTick + mInterval.Next();
    return true;
}

void NPCSpawner::SpawnCustomer(int theX, int theY, int theChairCell, const int theTypePercents[6],
                               const int theSupplyPercents[6], const int theSpeciesPercents[16],
                               int theMissionNumber)
{
    // Each roll is 1..100, matching weight tables that sum to 100.
    int aSupplyRoll = platform::CrtRand() % 100 + 1;
    int aTypeRoll = platform::CrtRand() % 100 + 1;
    int aPetRoll = platform::CrtRand() % 100 + 1;

    // Rolls past the weights' sum fall back to supply 1, pet (1, 1) and type 0.
    int aSupplyIndex = PickByWeight(aSupplyRoll, theSupplyPercents, 6);
    int aSupply = aSupplyIndex >= 0 ? aSupplyIndex + 1 : 1;
    int aKind = 1;
    int aBreed = 1;
    int anEntry = PickByWeight(aPetRoll, theSpeciesPercents, 16);
    if (anEntry >= 0)
    {
        // The 16 entries come in groups of four per kind in button order. Entry 6 gives
        // BUTTON_KIND[1] with breed 3.
        aKind = BUTTON_KIND[anEntry / 4];
        aBreed = anEntry % 4 + 1;
    }
    int aType = PickByWeight(aTypeRoll, theTypePercents, 6);
    if (aType < 0)
        aType = 0;
    // mGrid is dereferenced, so Setup or the constructor must have given a grid first.
    AddCustomer(NPC(theX, theY, CUSTOMER_WIDTH, CUSTOMER_HEIGHT, CUSTOMER_SPEED, aType, aSupply, aKind,
                    aBreed, theChairCell, *mGrid, theMissionNumber));
}

void NPCSpawner::UpdateCustomers(int)
{
    // The same busy test as TrySpawn: while anyone pays or acts, nobody is removed.
    for (const NPC& aCustomer : mCustomers)
        if (aCustomer.mState == CUSTOMER_PAID || aCustomer.mState == CUSTOMER_ACTING)
            return;
    for (size_t i = 0; i < mCustomers.size();)
    {
        NPC& aLeaving = mCustomers[i];
        // i does not advance after an erase, so the customer that slides into slot i is examined
        // next.
        if (aLeaving.mState != CUSTOMER_LEAVING || aLeaving.mTick < aLeaving.mRemoveTime)
        {
            ++i;
            continue;
        }
        if (mCustomers.size() > 1)
        {
            std::vector<int> aChairs;
            // The chairs are copied before any change, so each customer j gets the old chair of
            // j-1. Removing customer 1 of 3 moves customer 2 onto chair 1.
            for (const NPC& aCustomer : mCustomers)
                aChairs.push_back(aCustomer.mChairCell);
            for (size_t j = i + 1; j < mCustomers.size(); ++j)
            {
                NPC& aMoving = mCustomers[j];
                aMoving.mHover = HOVER_NONE;
                aMoving.mWalkFromX = aMoving.mX;
                aMoving.mWalkFromY = aMoving.mY;
                aMoving.mChairCell = aChairs[j - 1];
                // A chair cell outside the grid leaves the walk target at the customer's own
                // position.
                aMoving.mWalkToX = aMoving.mX;
                aMoving.mWalkToY = aMoving.mY;
                if (aMoving.mChairCell >= 0 && aMoving.mChairCell < static_cast<int>(mGrid->mCells.size()))
                {
                    aMoving.mWalkToX = mGrid->mCells[aMoving.mChairCell].mCenterX;
                    aMoving.mWalkToY = mGrid->mCells[aMoving.mChairCell].mCenterY;
                }
                aMoving.SetPath();
            }
        }
        // The erase comes after the shift, so the indices j used above still matched the old
        // order.
        mCustomers.erase(mCustomers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
