// Shop-floor objects: what stands on a floor cell and the cell it is used from. Every object
// type starts with these fields, so a holder of any of them can read the cells without knowing
// its kind. Plain records, copied member-wise; no virtual operations.
#pragma once

class FloorObject
{
public:
    int mCell = -1;       // the cell the object stands on
    int mAccessCell = -1; // where the keeper stands to use it; -1 for none
    int mX = 0;           // centre of mCell
    int mY = 0;

    FloorObject() {}
    FloorObject(int theCell, int theX, int theY) : mCell(theCell), mAccessCell(-1), mX(theX), mY(theY) {}
    FloorObject(int theCell, int theAccessCell, int theX, int theY)
        : mCell(theCell), mAccessCell(theAccessCell), mX(theX), mY(theY)
    {
    }
    ~FloorObject() {}
};
