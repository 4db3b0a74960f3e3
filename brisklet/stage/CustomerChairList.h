// The customer chairs, held by value; customer i of the spawner sits on chair i.
#pragma once

#include "brisklet/stage/CustomerChair.h"

#include <vector>

class CustomerChairList
{
public:
    std::vector<CustomerChair> mChairs;

    int Count() const { return static_cast<int>(mChairs.size()); }
    CustomerChair& GetChair(int theIndex) { return mChairs[theIndex]; }
    const CustomerChair& GetChair(int theIndex) const { return mChairs[theIndex]; }
    void Add(const CustomerChair& theChair) { mChairs.push_back(theChair); }
    void Clear() { mChairs.clear(); }
};
