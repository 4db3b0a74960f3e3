// One player's progress and the equipment placed for the mission in play. The game keeps
// one at a time; the stage, the views and the dialogs read and write its fields directly.
// Which fields reach the save file, and in which widths, is ProfileStore's.
#pragma once

#include "brisklet/shell/RewardCatalogue.h"
#include "brisklet/shell/RewardItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ovra
{
class GameApp;
}
class ItemImageSource;

// One place filled in the item set-up: slot 10001 decoration, 20000 + bed, 30000 + cage,
// 40001 decoration bonus, 50001 pet care, 60001 keeper.
struct SetupEquip
{
    int32_t mItemId = 0;
    int32_t mSlot = 0;
};

class User
{
public:
    static constexpr int NUM_REWARD_ITEMS = RewardCatalogue::NUM_RECORDS;
    // The tour: eight countries of five missions each; a global mission number is 0-based.
    static constexpr int NUM_COUNTRIES = 8;
    static constexpr int MISSIONS_PER_COUNTRY = 5;
    static constexpr int NUM_MISSIONS = NUM_COUNTRIES * MISSIONS_PER_COUNTRY;
    static constexpr int LAST_MISSION = NUM_MISSIONS - 1;
    static constexpr int NUM_AWARDS = 16;
    static constexpr int NUM_TUTORIAL_FLAGS = 8;
    // mTutorialShown's flags that the views read by name.
    static constexpr int DAY_RESULTS_HINT_FLAG = 1;
    static constexpr int BLOG_HINT_FLAG = 2;
    static constexpr int TUTORIAL_DONE_FLAG = 4;
    static constexpr int NUM_PET_KINDS = 4;
    static constexpr int NUM_CAGES = 3;
    static constexpr int NUM_BEDS = 10;
    static constexpr int MAX_COUNTER = 500;
    static constexpr int ITEM_IMAGE_CACHE_ID = 5000;

    Ovra::GameApp* mApp;
    RewardCatalogue mCatalogue;
    RewardItem mRewardItems[NUM_REWARD_ITEMS];
    int32_t mSuppliesBought;
    int32_t mCageItems[NUM_CAGES];
    int32_t mBedItems[NUM_BEDS];
    int32_t mDecorationItem;
    int32_t mDecorationBonusItem;
    int32_t mPetCareItem;
    int32_t mKeeperItem;
    int32_t mMissionStates[NUM_MISSIONS]; // 0 locked, 1 unlocked
    int32_t mMissionNumber;               // 0-based global mission number
    int32_t mPetsSold[NUM_PET_KINDS];     // index = pet kind - 1
    int32_t mPetsLost;
    int32_t mCustomersLost;
    int32_t mBonusDays;
    int32_t mComboCount;
    int32_t mAwardStates[NUM_AWARDS];
    // 0 shop hint, 1 day results hint, 2 travel-blog hint, 3 item set-up hint, 4 tutorial
    // left, 5..7 tutorial chapters 1..3 completed.
    int32_t mTutorialShown[NUM_TUTORIAL_FLAGS];
    std::string mName;
    // Declared (and saved) in the order of supply kinds 1, 4, 6, 5, 2, 3.
    int32_t mSupplyStock1;
    int32_t mSupplyStock4;
    int32_t mSupplyStock6;
    int32_t mSupplyStock5;
    int32_t mSupplyStock2;
    int32_t mSupplyStock3;
    int32_t mScore;
    int32_t mMoney;
    int32_t mIsNewUser;
    int32_t mNewlyUnlockedMission; // -1 = none
    std::vector<SetupEquip> mPlacedEquipment;

public:
    // The item pictures come from theItemImages under ids 5000..5061; every one must load.
    User(Ovra::GameApp* theApp, ItemImageSource* theItemImages);

    void Reset();
    // The items placed for the mission (cages, beds, decoration, pet care, keeper) taken back.
    void ClearEquipment();
    void SetupRewardItems(ItemImageSource* theItemImages);
    // The next reward item earned and still available, or -1.
    int PickNextReward() const;

    // Counts one more event on a counter that stops at MAX_COUNTER.
    static void CountUp(int32_t* theCounter);
};
