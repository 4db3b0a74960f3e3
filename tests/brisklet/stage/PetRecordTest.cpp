// A new pet's timings by level, its rectangle and need bubble, its need chances by kind and
// breed, and the pet list that owns the pets.
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/PetList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace
{
// Constructor arguments run cell, kind, breed index, side, centre x, centre y, width, height,
// level and growth step.
TEST(PetTest, TimingsShortenWithTheLevel)
{
    struct Case
    {
        int mLevel, mIdle, mPatienceStep, mDrop;
    };
    // Idle time is 1000 less 5 per level, the patience step 500 less 2 per level, and the drop 3
    // times (level / 5 + 1): level 39 gives 805, 422 and 3 x 8 = 24, and level 4 still drops 3.
    const Case aCases[] = {
        {0, 1000, 500, 3}, {4, 980, 492, 3}, {5, 975, 490, 6}, {20, 900, 460, 15}, {39, 805, 422, 24}};
    for (const Case& c : aCases)
    {
        Pet aPet(47, 2, 1, 1, 600, 297, 80, 75, c.mLevel, 34);
        EXPECT_EQ(aPet.mIdleTime, c.mIdle) << c.mLevel;
        // The first need is due one idle time after tick 0.
        EXPECT_EQ(aPet.mNextNeedTick, c.mIdle) << c.mLevel;
        EXPECT_EQ(aPet.mPatienceStep, c.mPatienceStep) << c.mLevel;
        EXPECT_EQ(aPet.mPatienceDrop, c.mDrop) << c.mLevel;
    }
}

TEST(PetTest, StartsIdleAndHappyWithNoTimerRunning)
{
    Pet aPet(47, 3, 2, 1, 600, 297, 80, 75, 12, 25);
    EXPECT_EQ(aPet.mCell, 47);
    EXPECT_EQ(aPet.mKind, 3);
    EXPECT_EQ(aPet.mBreed, 3); // the breed index counts from 0
    EXPECT_EQ(aPet.mGrowthStep, 25);
    EXPECT_EQ(aPet.mGrowth, 0);
    EXPECT_EQ(aPet.mHappiness, 1000);
    EXPECT_EQ(aPet.mState, 0);
    EXPECT_TRUE(aPet.mOnBed);
    EXPECT_FALSE(aPet.mToiletPending);
    // A value of -1 marks a timer that is not running.
    for (int aTimer :
         {aPet.mPatienceTick, aPet.mServiceEndTick, aPet.mToiletTick, aPet.mLeaveTick, aPet.mAnimPauseTick})
        EXPECT_EQ(aTimer, -1);
    EXPECT_EQ(aPet.mServiceTime, 500);
    EXPECT_EQ(aPet.mToiletDelay, 1000);
    EXPECT_EQ(aPet.mLeaveDelay, 300);
    EXPECT_EQ(aPet.mAnimPauseLength, 300);
    EXPECT_EQ(aPet.mAnimMode, 1);
    EXPECT_EQ(aPet.mGrownAnim, nullptr);
    EXPECT_EQ(aPet.mMarkAnim, nullptr);
}

TEST(PetTest, BubbleSitsRightOnlyForSideOne)
{
    struct Case
    {
        int mSide, mBubbleX;
    };
    // Side 1 puts the bubble at centre x + 10, 610; any other side, including 2 and -1, puts it at
    // centre x - 84, 516. The bubble top is centre y - 84, 213, and the icon sits 21 right and 10
    // down.
    const Case aCases[] = {{1, 610}, {0, 516}, {2, 516}, {-1, 516}};
    for (const Case& c : aCases)
    {
        Pet aPet(47, 1, 0, c.mSide, 600, 297, 81, 75, 0, 34);
        EXPECT_EQ(aPet.mBubbleX, c.mBubbleX) << c.mSide;
        EXPECT_EQ(aPet.mBubbleY, 213);
        EXPECT_EQ(aPet.mBubbleIconX, c.mBubbleX + 21);
        EXPECT_EQ(aPet.mBubbleIconY, 223);
        EXPECT_EQ(aPet.mLeft, 560); // 81 / 2 is 40
        // The top is centre y less half the height by integer division, 297 - 37.
        EXPECT_EQ(aPet.mTop, 260);
        EXPECT_EQ(aPet.mCenterX, 600);
    }
}

// Need 3 is chance 0, need 8 chance 5.
bool MayAsk(const Pet& thePet, int theNeed)
{
    // Only valid for needs 3 to 8.
    return thePet.mNeedChances[theNeed - 3] > 0;
}

// All sixteen kind and breed rows sum to 100 with no negative share.
TEST(PetTest, EveryKindAndBreedHasNeedChancesSummingToAHundred)
{
    for (int aKind = 1; aKind <= 4; ++aKind)
        for (int aBreed = 1; aBreed <= 4; ++aBreed)
        {
            Pet aPet(47, aKind, aBreed - 1, 1, 600, 297, 80, 75, 0, 34);
            EXPECT_EQ(std::accumulate(std::begin(aPet.mNeedChances), std::end(aPet.mNeedChances), 0), 100)
                << aKind << "/" << aBreed;
            for (int aChance : aPet.mNeedChances)
                EXPECT_GE(aChance, 0);
        }
}

TEST(PetTest, SomeKindsNeverAskForSomeNeeds)
{
    struct Case
    {
        int mKind, mBreed;
        std::vector<int> mNever;
    };
    const Case aCases[] = {
        {1, 1, {6, 7, 8}}, {1, 2, {7}}, {1, 3, {6, 7, 8}}, {1, 4, {}}, {2, 1, {6, 7}}, {2, 2, {}},
        {2, 3, {6, 7}},    {2, 4, {}},  {3, 1, {6, 7, 8}}, {3, 2, {}}, {3, 3, {6, 7}}, {3, 4, {}},
        {4, 1, {7}},       {4, 2, {}},  {4, 3, {6, 7}},    {4, 4, {}},
    };
    for (const Case& c : aCases)
    {
        Pet aPet(47, c.mKind, c.mBreed - 1, 1, 600, 297, 80, 75, 0, 34);
        for (int aNeed = 3; aNeed <= 8; ++aNeed)
        {
            bool aNever = std::find(c.mNever.begin(), c.mNever.end(), aNeed) != c.mNever.end();
            EXPECT_EQ(MayAsk(aPet, aNeed), !aNever) << c.mKind << "/" << c.mBreed << " need " << aNeed;
        }
    }
}

TEST(PetTest, NeedChancesFollowKindAndBreedNotTheirOrder)
{
    // Rows that a swapped index would mix up.
    Pet aPet(47, 2, 1, 1, 600, 297, 80, 75, 0, 34);
    // The constructor's breed index 1 selects row 2/2, while SetNeedChances takes kind then breed,
    // both counted from 1.
    const int aTwoTwo[6] = {5, 30, 15, 5, 25, 20};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(aPet.mNeedChances[i], aTwoTwo[i]);
    aPet.SetNeedChances(4, 1);
    const int aFourOne[6] = {10, 15, 15, 35, 0, 25};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(aPet.mNeedChances[i], aFourOne[i]);
    aPet.SetNeedChances(1, 4);
    const int aOneFour[6] = {30, 5, 5, 20, 25, 15};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(aPet.mNeedChances[i], aOneFour[i]);
}

TEST(PetTest, UnknownKindOrBreedLeavesTheChances)
{
    // The kind 1 breed 1 row that the pet starts with; a kind or breed outside 1 to 4 must leave
    // it as it is.
    const int aKept[6] = {60, 30, 10, 0, 0, 0};
    const std::pair<int, int> aCases[] = {{0, 1}, {5, 1}, {-1, 2}, {2, 0}, {2, 5}};
    for (auto [aKind, aBreed] : aCases)
    {
        Pet aPet(47, 1, 0, 1, 600, 297, 80, 75, 0, 34);
        aPet.SetNeedChances(aKind, aBreed);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(aPet.mNeedChances[i], aKept[i]) << aKind << "/" << aBreed;
    }
    // A pet whose own kind and breed match no row keeps all six chances at 0.
    Pet aStray(47, 7, 9, 1, 600, 297, 80, 75, 0, 34);
    for (int aChance : aStray.mNeedChances)
        EXPECT_EQ(aChance, 0);
}

TEST(PetListTest, AddPetTakesTheSideSecondAndOwnsThePets)
{
    PetList aList;
    // AddPet takes the side second and the kind third, the reverse of the constructor, and still
    // turns breed index 2 into breed 3.
    Pet* aFirst = aList.AddPet(47, 1, 4, 2, 600, 297, 80, 75, 10, 34);
    Pet* aSecond = aList.AddPet(65, 0, 2, 0, 440, 363, 80, 75, 10, 34);
    ASSERT_EQ(aList.Count(), 2);
    EXPECT_EQ(aList.GetPet(0), aFirst);
    EXPECT_EQ(aList.GetPet(1), aSecond);
    EXPECT_EQ(aFirst->mCell, 47);
    EXPECT_EQ(aFirst->mSide, 1);
    EXPECT_EQ(aFirst->mKind, 4);
    EXPECT_EQ(aFirst->mBreed, 3);
    EXPECT_EQ(aFirst->mBubbleX, 610);
    EXPECT_EQ(aSecond->mSide, 0);
    EXPECT_EQ(aSecond->mKind, 2);
    // Side 0 puts the bubble at 440 - 84.
    EXPECT_EQ(aSecond->mBubbleX, 356);

    // DeleteAll frees the pets and empties the list, which stays usable for further adds.
    aList.DeleteAll();
    EXPECT_EQ(aList.Count(), 0);
    aList.AddPet(47, 1, 1, 0, 600, 297, 80, 75, 0, 34); // left for the destructor; the leak check sees it
    EXPECT_EQ(aList.Count(), 1);
}
} // namespace
