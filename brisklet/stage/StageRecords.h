// The small records a stage embeds: its floor layout, the featured species, the cages' timers,
// the supply shelf, and the weights by which customers choose their wishes.
#pragma once

#include <cstdint>
#include <vector>

class Pet;

// Where a floor object stands and the cell it is used from.
struct FloorSlot
{
    int mCell = -1;
    int mAccessCell = -1;
    int mReserved1 = 0;
    int mReserved2 = 0;
};

// A supply station's icon, relative to the top-left corner of its table cell.
struct StationOffset
{
    int mOffsetX = -100;
    int mOffsetY = -100;
    int mReserved1 = 0; // the level file fills these; nothing reads them
    int mReserved2 = 0;
};

// One featured species of the mission. None before the first mission, so the first weights
// computed never read a species that was not picked.
struct SpeciesChoice
{
    int mSpecies = -1; // 0..15: kind mSpecies / 4 + 1, breed mSpecies % 4 + 1; -1 for none
    int mReserved1 = 0;
    int mReserved2 = 0;
    int mReserved3 = 0;
};

// A cage's set-up item, its timer, and the pets moved into it (owned by the stage's pet list).
struct PetHoldSlot
{
    int mItemId = 0;         // reward item set up in the cage; 0 none
    uint32_t mStartTime = 0; // millisecond tick the timer started; 0 not running
    float mPercentLeft = 0;  // share of the cage time left, 100 down to 0
    int mCapacity = 0;
    int mCell = -1;
    int mAccessCell = -1;
    std::vector<Pet*> mPets; // oldest first

    // A cage item's second parameter less this is the capacity it gives.
    static constexpr int CAPACITY_BASE = 8;

    void SetCapacity(int theCapacity) { mCapacity = theCapacity; }
};

// One supply kind on the shelf: its icon's rectangle and the units in stock.
struct SupplyStation
{
    int mKind = 0;  // 1..6
    int mHover = 0; // 1 while the mouse is over it
    int mWidth = 0;
    int mHeight = 0;
    int mLeft = 0;
    int mTop = 0;
    int mCenterX = 0;
    int mCenterY = 0;
    int mStock = 0; // may go negative
    int mIndex = 0; // 0..5

    // No edge lies inside.
    bool Contains(int x, int y) const
    {
        return mLeft < x && x < mLeft + mWidth && mTop < y && y < mTop + mHeight;
    }
    void UpdateHover(int x, int y) { mHover = Contains(x, y) ? 1 : 0; }
};

// The six supply stations, one per supply kind, whatever the level uses.
struct SupplyShelf
{
    SupplyStation mStations[6];

    SupplyStation& GetStation(int theIndex) { return mStations[theIndex]; }
    const SupplyStation& GetStation(int theIndex) const { return mStations[theIndex]; }
    int StationCount() const { return 6; }
    void InitStation(int theWidth, int theHeight, int theCenterX, int theCenterY, int theKind, int theStock,
                     int theIndex)
    {
        SupplyStation& aStation = mStations[theIndex];
        aStation.mWidth = theWidth;
        aStation.mHeight = theHeight;
        aStation.mCenterX = theCenterX;
        aStation.mCenterY = theCenterY;
        aStation.mLeft = theCenterX - theWidth / 2;
        aStation.mTop = theCenterY - theHeight / 2;
        aStation.mKind = theKind;
        aStation.mHover = 0;
        aStation.mStock = theStock;
        aStation.mIndex = theIndex;
    }
};

// Percent weights of the customers' wishes: supply kinds 1..6, and the sixteen species in the
// bed menu's order (kinds 1, 4, 2, 3, four breeds each).
struct CustomerWishWeights
{
    int mSupplyWeights[6] = {};
    int mSpeciesPercent[16] = {};
};
