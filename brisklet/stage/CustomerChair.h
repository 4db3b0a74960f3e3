// A customer's chair; the customer sits on the chair's own cell, the keeper serves from the
// access cell.
#pragma once

#include "brisklet/stage/FloorObject.h"

class CustomerChair : public FloorObject
{
public:
    int mDecorLevel = 0;

    CustomerChair() {}
    CustomerChair(int theCell, int theAccessCell, int theX, int theY, int theDecorLevel)
        : FloorObject(theCell, theAccessCell, theX, theY), mDecorLevel(theDecorLevel)
    {
    }
    ~CustomerChair() {}
};
