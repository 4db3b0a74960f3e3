// The supply tables in use this mission, held by value.
#pragma once

#include "brisklet/stage/ItemTable.h"

#include <vector>

class ItemTableList
{
public:
    std::vector<ItemTable> mTables;

    int Count() const { return static_cast<int>(mTables.size()); }
    ItemTable& GetTable(int theIndex) { return mTables[theIndex]; }
    const ItemTable& GetTable(int theIndex) const { return mTables[theIndex]; }
    void Add(const ItemTable& theTable) { mTables.push_back(theTable); }
    void Clear() { mTables.clear(); }
};
