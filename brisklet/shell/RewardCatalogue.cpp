/*
 * Maps a reward id onto the record array and searches the combination rules; the rules and their
 * count are static, shared by every catalogue.
 */
#include "brisklet/shell/RewardCatalogue.h"

CombinationRule RewardCatalogue::mCombinationRules[RewardCatalogue::MAX_COMBINATION_RULES];
int32_t RewardCatalogue::mNumCombinationRules = 0;

RewardItem* RewardCatalogue::GetItemById(int theId)
{
    // Single ids map straight to the first 38 records, so id 1 is mRecords[0] and id 38 is
    // mRecords[37].
    if (theId >= 1 && theId <= NUM_SINGLE_RECORDS)
        return &mRecords[theId - 1];
    // Grouped ids come after them: id 203 gives group 2, member 3, index 38 + 1 * 4 + 2 = 44. Ids
    // such as 39, 100 or 605 fall outside both ranges and give null.
    int aGroup = theId / 100;
    int aMember = theId % 100;
    if (aGroup >= 1 && aGroup <= NUM_GROUPS && aMember >= 1 && aMember <= GROUP_SIZE)
        return &mRecords[NUM_SINGLE_RECORDS + (aGroup - 1) * GROUP_SIZE + aMember - 1];
    return nullptr;
}

void RewardCatalogue::InitCombinationRules()
{
    mNumCombinationRules = MAX_COMBINATION_RULES;
}

int RewardCatalogue::FindCombination(int a, int b)
{
    // Bounded by the array size as well, so a count above MAX_COMBINATION_RULES cannot read past
    // the table.
    for (int i = 0; i < mNumCombinationRules && i < MAX_COMBINATION_RULES; ++i)
    {
        const CombinationRule& aRule = mCombinationRules[i];
        if ((aRule.mFirst == a && aRule.mSecond == b) || (aRule.mFirst == b && aRule.mSecond == a))
            return aRule.mResult;
    }
    return -1;
}
