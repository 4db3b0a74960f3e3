// One cell of the shop floor's grid: its rectangle, whether the keeper may enter it, the player's
// visit mark and the floor object standing on it. Objects are made through the cell; the grid
// deletes the ones it made (beds belong to the stage's bed list).
#pragma once

#include "brisklet/stage/FloorObject.h"

class Bed;
class CustomerChair;
class ItemTable;
class PetStorage;
class TrashBin;

class RectangleCell
{
public:
    int mWidth = 0;
    int mHeight = 0;
    int mX = 0; // left edge
    int mY = 0; // top edge
    int mCenterX = 0;
    int mCenterY = 0;
    bool mWalkable = true;
    bool mVisitMark = false; // set by a click, consumed by the service on arrival
    FloorObject* mFloorObject = nullptr;
    Bed* mBed = nullptr;
    ItemTable* mItemTable = nullptr;
    TrashBin* mTrashBin = nullptr;
    CustomerChair* mChair = nullptr;
    PetStorage* mPetStorage = nullptr;
    FloorObject* mPlacedObject = nullptr; // whatever stands here, of any kind

    RectangleCell() {}
    RectangleCell(int theWidth, int theHeight, int theX, int theY);

    // The left and top edges lie inside, the right and bottom ones outside.
    bool Contains(int x, int y) const;

    // Each makes a new object at the cell's centre; all but the plain floor object block the cell.
    // A second object of a kind replaces (and deletes) the first, except beds, which are not ours.
    FloorObject PlaceFloorObject(int theCell);
    Bed* PlaceBed(int theCell, int theAccessCell, int theFacing, int theFixedKind);
    PetStorage PlacePetStorage(int theCell, int theAccessCell, int theSizeKind, int theValue);
    ItemTable PlaceItemTable(int theCell, int theAccessCell);
    TrashBin PlaceTrashBin(int theCell, int theAccessCell);
    CustomerChair PlaceCustomerChair(int theCell, int theAccessCell, int theValue);

    // Deletes the objects the place operations made, beds excepted. Cells are plain values, so
    // their owner (the grid) calls this once.
    void DeleteObjects();
};
