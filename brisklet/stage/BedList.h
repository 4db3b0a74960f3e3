// The mission's beds, owned. The pets on them belong to the stage's pet list.
#pragma once

#include <vector>

class Bed;
class FloorGrid;
class Keeper;

class BedList
{
public:
    std::vector<Bed*> mBeds;

    BedList() {}
    ~BedList();
    BedList(const BedList&) = delete;
    BedList& operator=(const BedList&) = delete;

    int Count() const { return static_cast<int>(mBeds.size()); }
    Bed* GetBed(int theIndex) const { return mBeds[theIndex]; }
    void AddBed(Bed* theBed) { mBeds.push_back(theBed); }
    // Destroys the beds (not their pets) and empties the list.
    void DeleteAll();
    // The first bed the player sent the idle keeper to, standing on its access cell; null if none.
    Bed* BedAtKeeper(const Keeper& theKeeper, const FloorGrid& theGrid) const;
};
