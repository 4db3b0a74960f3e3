// The catalogue of reward items: 62 records, addressed by ids 1..38 and by the six groups
// of four 101..104 to 601..604, and the table of item combinations.
#pragma once

#include "brisklet/shell/RewardItem.h"

#include <cstdint>

struct CombinationRule
{
    int32_t mFirst = -1;
    int32_t mSecond = -1;
    int32_t mResult = -1;
};

class RewardCatalogue
{
public:
    static constexpr int NUM_RECORDS = 62;
    static constexpr int NUM_SINGLE_RECORDS = 38;
    static constexpr int NUM_GROUPS = 6;
    static constexpr int GROUP_SIZE = 4;
    static constexpr int MAX_COMBINATION_RULES = 33;

    RewardItem mRecords[NUM_RECORDS];

    // Nothing fills the rules yet; every one stays (-1, -1, -1).
    static CombinationRule mCombinationRules[MAX_COMBINATION_RULES];
    static int32_t mNumCombinationRules;

public:
    // Null for an id outside the ranges above.
    RewardItem* GetItemById(int theId);

    static void InitCombinationRules();
    // The result of the first rule in use for the pair in either order; -1 when none.
    static int FindCombination(int a, int b);
};
