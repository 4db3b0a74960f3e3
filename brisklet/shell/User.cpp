/*
 * Builds one player's record. The constructor gives each reward item its kind, parameters and
 * picture. Reset then clears all progress, unlocks only the first mission, marks every reward
 * available and restores the catalogue's starting counts. PickNextReward walks the mission rules
 * and then the counter rules, returning the first earned item that is still available, so table
 * order is priority. CountUp caps a counter at MAX_COUNTER.
 */
#include "brisklet/shell/User.h"

#include "brisklet/shell/ItemImageSource.h"
#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/foundation/Common.h"

#include <algorithm>
#include <iterator>

namespace
{
// These are passed to RewardItem::Set as the kind and its two parameters.
struct ItemSpec
{
    int32_t mKind;
    int32_t mParamA;
    int32_t mParamB;
};

// Kind and parameters of reward items 0..37; items 38..61 are bed equipment (kind 1) with
// the first parameter running 1, 2, 3, 4 in each group of four.
constexpr ItemSpec SINGLE_ITEMS[] = {
    {2, 0, 0}, {2, 0, 0}, {2, 0, 0},  {4, 1, 8},  {2, 0, 0},  {5, 5, 0},  {2, 0, 0}, {4, 2, 8}, // 0..7
    {5, 7, 0}, {2, 0, 0}, {2, 0, 0},  {2, 0, 0},  {4, 3, 8},  {2, 3, 0},  {5, 5, 0}, {4, 4, 8}, // 8..15
    {2, 0, 0}, {3, 0, 0}, {4, 1, 9},  {5, 6, 0},  {4, 2, 9},  {5, 7, 0},  {4, 4, 9}, {4, 3, 9}, // 16..23
    {5, 5, 0}, {3, 0, 0}, {4, 1, 10}, {4, 2, 10}, {4, 3, 10}, {4, 4, 10}, {3, 0, 0},            // 24..30
    {5, 6, 0}, {5, 5, 0}, {5, 5, 0},  {5, 6, 0},  {5, 5, 0},  {5, 6, 0},  {0, 0, 0},            // 31..37
};
constexpr int NUM_SINGLE_ITEMS = sizeof(SINGLE_ITEMS) / sizeof(SINGLE_ITEMS[0]);
// This ties the table to 38 entries, so the generated items start right after its last one.
static_assert(NUM_SINGLE_ITEMS == 38);

// Counts the catalogue's records with ids 1..32 start with.
constexpr int32_t CATALOGUE_COUNTS[] = {2,  4,  5, 5,  7, 7,  8,  8,  10, 10, 12, 13, 13, 15, 16, 18,
                                        19, 20, 5, 23, 8, 25, 18, 13, 29, 20, 31, 32, 34, 35, 26, 36};

// An unlocked mission (by index into the mission states) earns an item.
struct MissionReward
{
    int mMission;
    int mItem;
};
// Order decides priority: mission 8 earns item 39 first, and item 7 only once 39 is no longer
// available.
constexpr MissionReward MISSION_REWARDS[] = {{1, 38},  {8, 39},  {4, 40},  {11, 41}, {20, 46}, {24, 47},
                                             {33, 48}, {21, 49}, {26, 58}, {10, 59}, {30, 60}, {14, 61},
                                             {5, 3},   {8, 7},   {10, 8},  {13, 12}, {18, 15}};

// Adds the sales of all four pet kinds, for the rules on total sales.
int PetsSoldTotal(const User& theUser)
{
    int aSum = 0;
    for (int32_t aSold : theUser.mPetsSold)
        aSum += aSold;
    return aSum;
}

// A counter strictly above a threshold earns an item.
struct CounterReward
{
    // The capture-less lambdas below convert to this plain function pointer.
    int (*mCounter)(const User&);
    int mThreshold;
    int mItem;
};
// The test is strict: a mSupplyStock4 of 20 earns nothing, while 21 earns item 42, and item 43
// once 42 is taken.
const CounterReward COUNTER_REWARDS[] = {
    {[](const User& u) { return int(u.mSupplyStock4); }, 20, 42},
    {[](const User& u) { return int(u.mSupplyStock4); }, 20, 43},
    {[](const User& u) { return int(u.mSupplyStock4); }, 30, 44},
    {[](const User& u) { return int(u.mSupplyStock4); }, 30, 45},
    {[](const User& u) { return int(u.mSupplyStock5); }, 20, 50},
    {[](const User& u) { return int(u.mSupplyStock5); }, 20, 51},
    {[](const User& u) { return int(u.mSupplyStock5); }, 30, 52},
    {[](const User& u) { return int(u.mSupplyStock5); }, 30, 53},
    {[](const User& u) { return int(u.mPetsSold[0]); }, 20, 54},
    {[](const User& u) { return int(u.mPetsSold[1]); }, 20, 55},
    {[](const User& u) { return int(u.mPetsSold[2]); }, 30, 56},
    {[](const User& u) { return int(u.mPetsSold[3]); }, 30, 57},
    {[](const User& u) { return int(u.mPetsSold[0]); }, 70, 18},
    {[](const User& u) { return int(u.mPetsSold[1]); }, 70, 20},
    {[](const User& u) { return int(u.mPetsSold[2]); }, 70, 23},
    {[](const User& u) { return int(u.mPetsSold[3]); }, 70, 22},
    {&PetsSoldTotal, 30, 17},
    {&PetsSoldTotal, 100, 25},
    {&PetsSoldTotal, 200, 30},
    {[](const User& u) { return int(u.mPetsLost); }, 10, 19},
    {[](const User& u) { return int(u.mCustomersLost); }, 10, 5},
    {[](const User& u) { return int(u.mCustomersLost); }, 20, 14},
    {[](const User& u) { return int(u.mBonusDays); }, 30, 21},
};
} // namespace

User::User(Ovra::GameApp* theApp, ItemImageSource* theItemImages)
{
    mApp = theApp;
    mMissionNumber = 0;
    // The items are set once here; Reset is what marks them available.
    SetupRewardItems(theItemImages);
    Reset();
}

void User::ClearEquipment()
{
    std::fill(std::begin(mCageItems), std::end(mCageItems), 0);
    std::fill(std::begin(mBedItems), std::end(mBedItems), 0);
    mDecorationItem = 0;
    mDecorationBonusItem = 0;
    mPetCareItem = 0;
    mKeeperItem = 0;
}

void User::Reset()
{
    mSuppliesBought = 0;
    ClearEquipment();
    std::fill(std::begin(mMissionStates), std::end(mMissionStates), 0);
    // Only the first mission starts unlocked.
    mMissionStates[0] = 1;
    mMissionNumber = 0;
    std::fill(std::begin(mPetsSold), std::end(mPetsSold), 0);
    mPetsLost = 0;
    mCustomersLost = 0;
    mBonusDays = 0;
    mComboCount = 0;
    std::fill(std::begin(mAwardStates), std::end(mAwardStates), 0);
    std::fill(std::begin(mTutorialShown), std::end(mTutorialShown), 0);
    mSupplyStock1 = 0;
    mSupplyStock4 = 0;
    mSupplyStock6 = 0;
    mSupplyStock5 = 0;
    mSupplyStock2 = 0;
    mSupplyStock3 = 0;
    mScore = 0;
    mMoney = 0;
    mIsNewUser = 1;
    mNewlyUnlockedMission = -1;
    mPlacedEquipment.clear();
    for (RewardItem& anItem : mRewardItems)
        anItem.mAvailable = true;
    // Index i fills record id i + 1, so id 1 gets 2 and id 32 gets 36; records above id 32 keep
    // their counts.
    for (int i = 0; i < static_cast<int>(std::size(CATALOGUE_COUNTS)); ++i)
        mCatalogue.GetItemById(i + 1)->mCount = CATALOGUE_COUNTS[i];
}

void User::SetupRewardItems(ItemImageSource* theItemImages)
{
    RewardCatalogue::InitCombinationRules();
    for (int anId = 0; anId < NUM_REWARD_ITEMS; ++anId)
    {
        if (anId < NUM_SINGLE_ITEMS)
            mRewardItems[anId].Set(anId, SINGLE_ITEMS[anId].mKind, SINGLE_ITEMS[anId].mParamA,
                                   SINGLE_ITEMS[anId].mParamB);
        else
            mRewardItems[anId].Set(anId, 1, (anId - NUM_SINGLE_ITEMS) % 4 + 1, 0);
    }
    for (int anId = 0; anId < NUM_REWARD_ITEMS; ++anId)
    {
        // File numbers are 1-based: item 0 loads item1.png under cache id 5000.
        std::string aPath = Ovra::StrFormat("Image/Item/item%d.png", anId + 1);
        Ovra::Image* anImage =
            theItemImages != nullptr ? theItemImages->GetImage(ITEM_IMAGE_CACHE_ID + anId, aPath) : nullptr;
        // A missing picture is a fault of the data; the item stays without one.
        OVRA_ASSERT_TEXT(anImage != nullptr, "img");
        if (anImage != nullptr)
            mRewardItems[anId].SetImage(anImage);
    }
    std::fill(std::begin(mAwardStates), std::end(mAwardStates), 0);
}

int User::PickNextReward() const
{
    for (const MissionReward& aRule : MISSION_REWARDS)
    {
        // A nonzero state means the mission is unlocked.
        if (mMissionStates[aRule.mMission] != 0 && mRewardItems[aRule.mItem].mAvailable)
            return aRule.mItem;
    }
    for (const CounterReward& aRule : COUNTER_REWARDS)
    {
        if (aRule.mCounter(*this) > aRule.mThreshold && mRewardItems[aRule.mItem].mAvailable)
            return aRule.mItem;
    }
    return -1;
}

void User::CountUp(int32_t* theCounter)
{
    // At 500 the counter stays put; 499 becomes 500.
    if (*theCounter < MAX_COUNTER)
        ++*theCounter;
}
