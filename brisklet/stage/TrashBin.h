// The trash bin: the keeper empties both hands there.
#pragma once

#include "brisklet/stage/FloorObject.h"

class TrashBin : public FloorObject
{
public:
    TrashBin() {}
    TrashBin(int theCell, int theAccessCell, int theX, int theY)
        : FloorObject(theCell, theAccessCell, theX, theY)
    {
    }
    ~TrashBin() {}
};
