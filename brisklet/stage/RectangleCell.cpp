/*
 * A floor grid cell: a rectangle with its centre, and typed slots for the objects placed on it.
 * Each Place call builds its object at the centre, stores it in its slot and records it as
 * mPlacedObject. Every placement except the plain floor object makes the cell unwalkable. The cell
 * keeps ownership; callers get a copy, except the bed, which is returned as a pointer.
 * DeleteObjects frees every slot but the bed.
 */
#include "brisklet/stage/RectangleCell.h"

#include "brisklet/stage/Bed.h"
#include "brisklet/stage/CustomerChair.h"
#include "brisklet/stage/ItemTable.h"
#include "brisklet/stage/PetStorage.h"
#include "brisklet/stage/TrashBin.h"

// Halving truncates: a cell 75 wide at x 0 has its centre at 37.
RectangleCell::RectangleCell(int theWidth, int theHeight, int theX, int theY)
    : mWidth(theWidth), mHeight(theHeight), mX(theX), mY(theY), mCenterX(theX + theWidth / 2),
      mCenterY(theY + theHeight / 2)
{
}

bool RectangleCell::Contains(int x, int y) const
{
    // The left and top edges lie inside, the right and bottom ones outside.
    return mX <= x && x < mX + mWidth && mY <= y && y < mY + mHeight;
}

namespace
{
// Stores a new object in its slot, deleting the one it replaces.
template <class T> T* Replace(T*& theSlot, T* theObject)
{
    // Deleting a null slot does nothing, so a first placement needs no check.
    delete theSlot;
    theSlot = theObject;
    return theObject;
}
} // namespace

FloorObject RectangleCell::PlaceFloorObject(int theCell)
{
    mPlacedObject = Replace(mFloorObject, new FloorObject(theCell, mCenterX, mCenterY));
    // The caller gets a copy; the cell keeps the heap object.
    return *mFloorObject;
}

Bed* RectangleCell::PlaceBed(int theCell, int theAccessCell, int theFacing, int theFixedKind)
{
    // The bed does not go through Replace, and DeleteObjects leaves it alone.
    mBed = new Bed(theCell, theAccessCell, mCenterX, mCenterY, theFacing, theFixedKind);
    mPlacedObject = mBed;
    mWalkable = false;
    return mBed;
}

PetStorage RectangleCell::PlacePetStorage(int theCell, int theAccessCell, int theSizeKind, int theValue)
{
    mPlacedObject = Replace(
        mPetStorage, new PetStorage(theCell, theAccessCell, mCenterX, mCenterY, theSizeKind, theValue));
    mWalkable = false;
    return *mPetStorage;
}

ItemTable RectangleCell::PlaceItemTable(int theCell, int theAccessCell)
{
    mPlacedObject = Replace(mItemTable, new ItemTable(theCell, theAccessCell, mCenterX, mCenterY));
    mWalkable = false;
    return *mItemTable;
}

TrashBin RectangleCell::PlaceTrashBin(int theCell, int theAccessCell)
{
    mPlacedObject = Replace(mTrashBin, new TrashBin(theCell, theAccessCell, mCenterX, mCenterY));
    mWalkable = false;
    return *mTrashBin;
}

CustomerChair RectangleCell::PlaceCustomerChair(int theCell, int theAccessCell, int theValue)
{
    mPlacedObject = Replace(mChair, new CustomerChair(theCell, theAccessCell, mCenterX, mCenterY, theValue));
    mWalkable = false;
    return *mChair;
}

void RectangleCell::DeleteObjects()
{
    // mPlacedObject is kept only when it is the bed, the one object not deleted here.
    if (mPlacedObject != mBed)
        mPlacedObject = nullptr;
    delete mFloorObject;
    delete mItemTable;
    delete mTrashBin;
    delete mChair;
    delete mPetStorage;
    // Nulling the slots keeps a later Replace or DeleteObjects from deleting them twice.
    mFloorObject = nullptr;
    mItemTable = nullptr;
    mTrashBin = nullptr;
    mChair = nullptr;
    mPetStorage = nullptr;
}
