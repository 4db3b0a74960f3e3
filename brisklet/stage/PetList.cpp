/*
 * Owns pets created with new: AddPet stores each pointer, and DeleteAll, also run by the
 * destructor, deletes them.
 */
#include "brisklet/stage/PetList.h"

#include "brisklet/stage/Pet.h"

PetList::~PetList()
{
    DeleteAll();
}

Pet* PetList::AddPet(int theCell, int theSide, int theKind, int theBreedIndex, int theCenterX, int theCenterY,
                     int theWidth, int theHeight, int theLevel, int theGrowthStep)
{
    mPets.reserve(mPets.size() + 1); // a failed growth must not leak the new pet
    Pet* aPet = new Pet(theCell, theKind, theBreedIndex, theSide, theCenterX, theCenterY, theWidth, theHeight,
                        theLevel, theGrowthStep);
    mPets.push_back(aPet);
    return aPet;
}

void PetList::DeleteAll()
{
    for (Pet* aPet : mPets)
        delete aPet;
    // Clearing after the deletes leaves no dangling pointers in the list.
    mPets.clear();
}
