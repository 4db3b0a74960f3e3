// The table in front of a supply station, served from its access cell.
#pragma once

#include "brisklet/stage/FloorObject.h"

class ItemTable : public FloorObject
{
public:
    ItemTable() {}
    ItemTable(int theCell, int theAccessCell, int theX, int theY)
        : FloorObject(theCell, theAccessCell, theX, theY)
    {
    }
    ~ItemTable() {}
};
