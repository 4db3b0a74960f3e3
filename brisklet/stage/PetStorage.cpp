/*
 * Builds a cage centred on (theX, theY), taller for type 2, then calls the inherited
 * CreateSpeciesButtons.
 */
#include "brisklet/stage/PetStorage.h"

PetStorage::PetStorage(int theCell, int theAccessCell, int theX, int theY, int theType, int theValue)
    : mType(theType), mValue(theValue)
{
    mCell = theCell;
    mAccessCell = theAccessCell;
    mX = theX;
    mY = theY;
    mWidth = 80;
    mHeight = theType == 2 ? 112 : 75;
    mLeft = theX - mWidth / 2;
    mTop = theY - mHeight / 2;
    CreateSpeciesButtons();
}
