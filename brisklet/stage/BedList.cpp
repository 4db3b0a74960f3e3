/*
 * Owns a list of heap-allocated beds, deletes them on destruction, and finds the bed an idle
 * keeper is standing at.
 */
#include "brisklet/stage/BedList.h"

#include "brisklet/stage/Bed.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"

BedList::~BedList()
{
    DeleteAll();
}

void BedList::DeleteAll()
{
    for (Bed* aBed : mBeds)
        delete aBed;
    mBeds.clear();
}

Bed* BedList::BedAtKeeper(const Keeper& theKeeper, const FloorGrid& theGrid) const
{
    if (theKeeper.mState != Keeper::STATE_IDLE)
        return nullptr;
    int aHere = theKeeper.CurrentCell();
    for (Bed* aBed : mBeds)
    {
        // Beds whose cell lies off the grid are skipped, so mCells is never indexed out of range.
        if (aBed->mCell < 0 || aBed->mCell >= static_cast<int>(theGrid.mCells.size()))
            continue;
        // The first match in list order wins.
        if (aHere == aBed->mAccessCell && theGrid.mCells[aBed->mCell].mVisitMark)
            return aBed;
    }
    return nullptr;
}
