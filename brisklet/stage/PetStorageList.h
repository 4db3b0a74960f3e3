// The stage's cages, held by value (copies of the ones the grid cells made).
#pragma once

#include "brisklet/stage/PetStorage.h"

#include <vector>

class PetStorageList
{
public:
    std::vector<PetStorage> mStorages;

    int Count() const { return static_cast<int>(mStorages.size()); }
    PetStorage& GetStorage(int theIndex) { return mStorages[theIndex]; }
    const PetStorage& GetStorage(int theIndex) const { return mStorages[theIndex]; }
    void Add(const PetStorage& theStorage) { mStorages.push_back(theStorage); }
    void Clear() { mStorages.clear(); }
};
