/*
 * A User built over FakeItemImages loads one picture per reward item and starts from a fixed item
 * table. The tests check that starting state, the order in which PickNextReward hands out items
 * once mission and counter fields are set, the cap that CountUp keeps, and how RewardCatalogue
 * maps ids onto its record block. PickAll drives PickNextReward the way the game marks items
 * earned, so each case sees its whole sequence of items.
 */
#include "brisklet/shell/User.h"
#include "brisklet/shell/RewardCatalogue.h"
#include "tests/brisklet/shell/FakeItemImages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace ovratest;

namespace
{
// Calls PickNextReward until -1, marking each item earned as the item set-up does.
std::vector<int> PickAll(User& theUser)
{
    std::vector<int> anIds;
    // The cap of 70 ends the loop even if an id keeps coming back; with 62 items, a run that hands
    // each out once stops at -1 long before it.
    for (int anId = theUser.PickNextReward(); anId != -1 && anIds.size() < 70;
         anId = theUser.PickNextReward())
    {
        anIds.push_back(anId);
        // Clearing mAvailable is what lets the next call move on, since an unavailable item is
        // passed over, as the last reward case shows.
        theUser.mRewardItems[anId].mAvailable = false;
    }
    return anIds;
}

class UserTest : public ::testing::Test
{
protected:
    FakeItemImages mImages;
    // Each test gets a fresh User wired to its own fake images, so recorded requests start empty.
    User mUser{nullptr, &mImages};
};

TEST_F(UserTest, ANewUserStartsAtTheFirstMissionWithEveryItemToEarn)
{
    EXPECT_EQ(mUser.mMissionStates[0], 1);
    for (int i = 1; i < User::NUM_MISSIONS; ++i)
        EXPECT_EQ(mUser.mMissionStates[i], 0) << "mission " << i;
    EXPECT_EQ(mUser.mMissionNumber, 0);
    EXPECT_EQ(mUser.mNewlyUnlockedMission, -1);
    EXPECT_EQ(mUser.mIsNewUser, 1);
    EXPECT_TRUE(mUser.mName.empty());
    EXPECT_TRUE(mUser.mPlacedEquipment.empty());
    for (int32_t aValue :
         {mUser.mPetsLost, mUser.mCustomersLost, mUser.mBonusDays, mUser.mComboCount, mUser.mScore,
          mUser.mMoney, mUser.mSupplyStock1, mUser.mSupplyStock4, mUser.mSupplyStock6, mUser.mSupplyStock5,
          mUser.mSupplyStock2, mUser.mSupplyStock3, mUser.mSuppliesBought})
        EXPECT_EQ(aValue, 0);
    for (int i = 0; i < User::NUM_REWARD_ITEMS; ++i)
        EXPECT_TRUE(mUser.mRewardItems[i].mAvailable) << "item " << i;
    // Mission 0 open and every counter at zero earn nothing yet.
    EXPECT_EQ(mUser.PickNextReward(), -1);
}

TEST_F(UserTest, ItemsCarryTheirKindsParametersAndCachedPictures)
{
    struct Case
    {
        int mId, mKind, mA, mB;
    };
    // One item of every row of the item table, the first and last of the longer rows.
    const Case CASES[] = {{0, 2, 0, 0},  {2, 2, 0, 0},  {3, 4, 1, 8},   {5, 5, 5, 0},   {7, 4, 2, 8},
                          {8, 5, 7, 0},  {11, 2, 0, 0}, {12, 4, 3, 8},  {13, 2, 3, 0},  {15, 4, 4, 8},
                          {17, 3, 0, 0}, {18, 4, 1, 9}, {19, 5, 6, 0},  {21, 5, 7, 0},  {22, 4, 4, 9},
                          {23, 4, 3, 9}, {25, 3, 0, 0}, {26, 4, 1, 10}, {29, 4, 4, 10}, {30, 3, 0, 0},
                          {33, 5, 5, 0}, {34, 5, 6, 0}, {36, 5, 6, 0},  {37, 0, 0, 0},  {38, 1, 1, 0},
                          {41, 1, 4, 0}, {42, 1, 1, 0}, {59, 1, 2, 0},  {61, 1, 4, 0}};
    for (const Case& aCase : CASES)
    {
        const RewardItem& anItem = mUser.mRewardItems[aCase.mId];
        EXPECT_EQ(anItem.mId, aCase.mId);
        EXPECT_EQ(anItem.mKind, aCase.mKind) << "item " << aCase.mId;
        EXPECT_EQ(anItem.mParamA, aCase.mA) << "item " << aCase.mId;
        EXPECT_EQ(anItem.mParamB, aCase.mB) << "item " << aCase.mId;
    }

    // There is one request per item, in item order, with id 5000 + i and a path counted from 1.
    // For example, item 6 asks for id 5006 and "item7.png".
    ASSERT_EQ(mImages.mRequests.size(), 62u);
    std::set<Ovra::Image*> aPictures;
    for (int i = 0; i < User::NUM_REWARD_ITEMS; ++i)
    {
        EXPECT_EQ(mImages.mRequests[i].first, 5000 + i);
        EXPECT_EQ(mImages.mRequests[i].second, "Image/Item/item" + std::to_string(i + 1) + ".png");
        aPictures.insert(mUser.mRewardItems[i].mImage);
    }
    EXPECT_EQ(aPictures.size(), 62u);
    EXPECT_EQ(aPictures.count(nullptr), 0u);
}

TEST(UserPictureTest, AMissingPictureIsReportedAndLeavesOnlyThatItemWithout)
{
    AssertCatcher anAsserts;
    FakeItemImages anImages;
    // Paths count from 1, so this is the picture of item index 6.
    anImages.mMissing.insert("Image/Item/item7.png");
    User aUser(nullptr, &anImages);
    EXPECT_TRUE(anAsserts.Saw("img"));
    // Exactly one assert means the other 61 loads still went through.
    EXPECT_EQ(anAsserts.Records().size(), 1u);
    EXPECT_EQ(aUser.mRewardItems[6].mImage, nullptr);
    EXPECT_NE(aUser.mRewardItems[5].mImage, nullptr);
    EXPECT_NE(aUser.mRewardItems[7].mImage, nullptr);

    RewardItem anItem;
    // SetImage given null raises its own assert, tagged "img_".
    anItem.SetImage(nullptr);
    EXPECT_TRUE(anAsserts.Saw("img_"));
}

TEST(UserRewardTest, RewardsComeInRuleOrderAndEachOnlyOnce)
{
    struct Case
    {
        const char* mName;
        std::function<void(User&)> mSetUp;
        std::vector<int> mExpected;
    };
    const Case CASES[] = {
        {"mission pairs before counter rules, in table order",
         [](User& u)
         {
             u.mMissionStates[8] = 1;
             // 21 is above 20 but not above 30, so only 42 and 43 come from this counter; the
             // mission items come first.
             u.mSupplyStock4 = 21;
         },
         {39, 7, 42, 43}},
        {"one mission earns two items", [](User& u) { u.mMissionStates[10] = 1; }, {59, 8}},
        {"thresholds are strictly greater",
         [](User& u)
         {
             // 30 is not above 30 and 10 is not above 10, so neither adds items; 11 lost pets does
             // add 19.
             u.mSupplyStock4 = 30;
             u.mCustomersLost = 10;
             u.mPetsLost = 11;
         },
         {42, 43, 19}},
        {"the sum counts all four kinds",
         [](User& u)
         {
             // Only the total is tested here: four kinds at 11 each make 44, which earns item 17.
             for (int32_t& aSold : u.mPetsSold)
                 aSold = 11;
         },
         {17}},
        {"every counter rule at once",
         [](User& u)
         {
             u.mSupplyStock4 = 31;
             u.mSupplyStock5 = 31;
             for (int32_t& aSold : u.mPetsSold)
                 aSold = 71;
             u.mPetsLost = 11;
             u.mCustomersLost = 21;
             u.mBonusDays = 31;
         },
         {42, 43, 44, 45, 50, 51, 52, 53, 54, 55, 56, 57, 18, 20, 23, 22, 17, 25, 30, 19, 5, 14, 21}},
        {"an earned item is passed over",
         [](User& u)
         {
             u.mMissionStates[1] = 1;
             u.mMissionStates[4] = 1;
             // With 38 already earned, only 40 is left of what missions 1 and 4 give.
             u.mRewardItems[38].mAvailable = false;
         },
         {40}},
    };
    for (const Case& aCase : CASES)
    {
        FakeItemImages anImages;
        User aUser(nullptr, &anImages);
        aCase.mSetUp(aUser);
        EXPECT_EQ(PickAll(aUser), aCase.mExpected) << aCase.mName;
    }
}

TEST(UserCounterTest, CountersStopAt500)
{
    int32_t aCounter = 498;
    // CountUp stops at 500: 498 goes to 499, then 500, and then stays at 500.
    User::CountUp(&aCounter);
    EXPECT_EQ(aCounter, 499);
    User::CountUp(&aCounter);
    EXPECT_EQ(aCounter, 500);
    User::CountUp(&aCounter);
    EXPECT_EQ(aCounter, 500);
}

TEST(RewardCatalogueTest, IdsAddressTheRecordBlock)
{
    RewardCatalogue aCatalogue;
    struct Case
    {
        int mId;
        int mRecord; // -1: no record
    };
    // Ids 1 to 38 map to records 0 to 37, ids 101 to 104 to 38 to 41, id 201 to 42, and id 604 to
    // 61. Ids in the gaps, 0, negatives and 700 and up give null.
    const Case CASES[] = {{1, 0},    {38, 37},  {101, 38}, {104, 41}, {201, 42},
                          {604, 61}, {0, -1},   {-1, -1},  {39, -1},  {100, -1},
                          {105, -1}, {199, -1}, {700, -1}, {701, -1}, {601 + 100, -1}};
    for (const Case& aCase : CASES)
    {
        RewardItem* anExpected = aCase.mRecord < 0 ? nullptr : &aCatalogue.mRecords[aCase.mRecord];
        EXPECT_EQ(aCatalogue.GetItemById(aCase.mId), anExpected) << "id " << aCase.mId;
    }
}

TEST_F(UserTest, TheCatalogueStartsWithItsCountsAndNoCombinations)
{
    // Starting counts differ per record, and id 33 and the first 101 record start at zero.
    EXPECT_EQ(mUser.mCatalogue.GetItemById(1)->mCount, 2);
    EXPECT_EQ(mUser.mCatalogue.GetItemById(19)->mCount, 5);
    EXPECT_EQ(mUser.mCatalogue.GetItemById(32)->mCount, 36);
    EXPECT_EQ(mUser.mCatalogue.GetItemById(33)->mCount, 0);
    EXPECT_EQ(mUser.mCatalogue.GetItemById(101)->mCount, 0);

    // Even with 33 rules, none of these pairs, the zero pair included, combines.
    EXPECT_EQ(RewardCatalogue::mNumCombinationRules, 33);
    for (auto [a, b] : {std::pair{1, 2}, std::pair{38, 101}, std::pair{0, 0}})
        EXPECT_EQ(RewardCatalogue::FindCombination(a, b), -1);
}
} // namespace
