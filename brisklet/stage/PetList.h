// The stage's pets, owned: beds and cage hold slots only point to them.
#pragma once

#include <vector>

class Pet;

class PetList
{
public:
    std::vector<Pet*> mPets;

    PetList() {}
    ~PetList();
    PetList(const PetList&) = delete;
    PetList& operator=(const PetList&) = delete;

    int Count() const { return static_cast<int>(mPets.size()); }
    Pet* GetPet(int theIndex) const { return mPets[theIndex]; }
    // Unlike the pet's constructor, the side comes second.
    Pet* AddPet(int theCell, int theSide, int theKind, int theBreedIndex, int theCenterX, int theCenterY,
                int theWidth, int theHeight, int theLevel, int theGrowthStep);
    // Destroys every pet and empties the list.
    void DeleteAll();
};
