// A cage: a bed-like floor object into which grown pets are moved; the stage lists the pets it
// holds in the cage's hold slot.
#pragma once

#include "brisklet/stage/Bed.h"

class PetStorage : public Bed
{
public:
    int mType = 0;  // 0 and 1: 80 x 75, 2: the tall 80 x 112 cage
    int mValue = 0; // kept as given

    PetStorage() {}
    PetStorage(int theCell, int theAccessCell, int theX, int theY, int theType, int theValue);
    ~PetStorage() {}
};
