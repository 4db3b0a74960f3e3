// The keeper's services on the England stage: pets served from the hands and by bed equipment, a
// pet leaving unhappy, supplies taken from the shelf, supply sales with their streak, and the
// releases at the counter.
#include "tests/brisklet/stage/StageDayTestSupport.h"

#include "brisklet/stage/Bed.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/NPC.h"

using namespace ovratest;
using namespace StageManagement;

namespace
{
// Set as the mission's PetPatientIncreaseFactor; every pet served in these tests gains exactly
// this much happiness, so 500 becomes 537.
constexpr int SERVICE_REWARD = 37;

// Cel width and duration tell the view's animation templates apart.
struct AnimKind
{
    int mCelWidth;
    int mDuration;
};
// The four templates are told apart by cel width and duration alone: loss after buying a unit on
// the spot, cash bar after a supply sale, pet-left for a pet out of happiness, and counter-done
// for a finished counter service.
constexpr AnimKind LOSS_ANIM{140, 500};
constexpr AnimKind CASH_BAR_ANIM{130, 400};
constexpr AnimKind PET_LEFT_ANIM{100, 1000};
constexpr AnimKind COUNTER_DONE_ANIM{123, 500};

// ASSERT_NE only returns from this helper, so after a null anim the calling test goes on and
// reports its other checks.
void ExpectAnim(const DCapAnim* theAnim, AnimKind theKind, int x, int y)
{
    ASSERT_NE(theAnim, nullptr);
    EXPECT_EQ(theAnim->mCelWidth, theKind.mCelWidth);
    EXPECT_EQ(theAnim->mDuration, theKind.mDuration);
    EXPECT_EQ(theAnim->mX, x);
    EXPECT_EQ(theAnim->mY, y);
}

// Each test starts a day of 1000 ticks with the reward above and pass and bonus lines of 100000
// and 200000.
class StageServiceTest : public StageDayFixture
{
protected:
    void SetUp() override
    {
        StageDayFixture::SetUp();
        TheMission().PetPatientIncreaseFactor = SERVICE_REWARD;
        TheMission().PassLine = 100000;
        TheMission().BonusLine = 200000;
        TheMission().TotalTimeInDay = 1000;
        StartDay(1000);
        // AddCustomer returns references into mCustomers; reserving 16 slots keeps emplace_back
        // from reallocating, so an earlier reference stays valid while a test adds up to 16
        // customers.
        mStage->mSpawner.mCustomers.reserve(16);
    }

    // GetBed is dereferenced without a check, so theBed must be a bed the stage has.
    Bed& BedAt(int theBed) { return *mStage->mBedList.GetBed(theBed); }
    // Every Serve call reads this mark and, where the tests check, clears it.
    void Mark(int theCell) { Cell(theCell).mVisitMark = true; }
    void Hands(int theHand1, int theHand2)
    {
        TheKeeper().mHand1 = theHand1;
        TheKeeper().mHand2 = theHand2;
    }
    // A customer waiting on chair theChair.
    NPC& AddCustomer(int theChair, int theType, int theWantedSupply = 1, int thePatience = 25000)
    {
        NPCSpawner& aSpawner = mStage->mSpawner;
        // Customers are indexed by chair, so the list is padded with customers built with 1 in the
        // type position, one per chair from the current count, until index theChair exists; that
        // slot is then rebuilt with the requested type.
        while (aSpawner.CustomerCount() <= theChair)
        {
            const int aCell = mStage->mCustomerChairList.GetChair(aSpawner.CustomerCount()).mCell;
            aSpawner.mCustomers.emplace_back(-40, 185, 130, 182, 3, 1, 1, 1, 1, aCell, Grid(), 0);
        }
        NPC& aCustomer = aSpawner.mCustomers[theChair];
        aCustomer = NPC(-40, 185, 130, 182, 3, theType, theWantedSupply, 1, 1,
                        mStage->mCustomerChairList.GetChair(theChair).mCell, Grid(), 0);
        // State 0 is the one ServeCustomer serves, as the customer-type cases show; state 1 is
        // left alone.
        aCustomer.mState = 0;
        aCustomer.mPatience = thePatience;
        return aCustomer;
    }
    int ChairCell(int theChair) { return mStage->mCustomerChairList.GetChair(theChair).mCell; }
    int ChairAccess(int theChair) { return mStage->mCustomerChairList.GetChair(theChair).mAccessCell; }
    // The keeper fetching theKind at the table in front of its station.
    void Fetch(int theKind, int theStock)
    {
        // Station theKind − 1 holds kind theKind on this shelf; TakeSupply is given the table
        // index stored in the station, not the station slot.
        SupplyStation& aStation = mStage->mSupplyShelf.GetStation(theKind - 1);
        aStation.mStock = theStock;
        TheKeeper().mOrder1 = theKind;
        mStage->TakeSupply(aStation.mIndex);
    }
};

// Need codes in mState, as the case names give them: 3 food, 4 toilet, 5 toy, 6 medicine, 7 wash,
// 8 strong medicine, 9 clean-up.
TEST_F(StageServiceTest, PetsAreServedByNeedAndTheHandsHeld)
{
    struct Case
    {
        const char* mName;
        int mNeed;
        int mKind;
        int mBreed;
        int mSide;
        int mHand1;
        int mHand2;
        int mHand1After;
        int mHand2After;
        int mSound;
        int mSounds;
        int mFxWidth; // 0: no effect, the pet not served
        int mFrames;
        int mEffect;
        int mValue;
        bool mLoop;
    };
    const Case aCases[] = {
        {"food from the first hand", 3, 1, 1, 0, 1, 0, 0, 0, 22, 1, 80, 6, 0, 0, true},
        {"food from the second hand, mirrored", 3, 2, 1, 1, 0, 1, 0, 0, 22, 1, 80, 10, 2, 1, true},
        {"food without the item", 3, 3, 1, 0, 2, 0, 2, 0, 22, 0, 0, 0, 0, 0, false},
        {"toilet from the second hand only", 4, 1, 1, 1, 0, 2, 0, 0, 37, 2, 150, 15, 10, 0, false},
        {"toilet from both hands", 4, 4, 3, 0, 2, 2, 0, 2, 37, 1, 150, 15, 15, 0, false},
        {"toilet from the first hand", 4, 3, 1, 0, 2, 0, 0, 0, 37, 1, 150, 15, 12, 0, false},
        {"toilet without the item", 4, 2, 1, 0, 1, 1, 1, 1, 37, 1, 0, 0, 0, 0, false},
        {"toy from the first hand alone", 5, 3, 1, 1, 3, 0, 0, 0, 36, 2, 80, 20, 7, 1, true},
        {"toy from both hands", 5, 4, 1, 0, 3, 3, 0, 3, 36, 1, 80, 15, 5, 0, true},
        {"toy from the second hand", 5, 1, 1, 0, 0, 3, 0, 0, 36, 2, 80, 10, 4, 0, true},
        {"medicine never mirrored", 6, 2, 1, 1, 0, 5, 0, 0, 39, 1, 80, 8, 8, 0, true},
        {"medicine without the item", 6, 1, 1, 0, 1, 2, 1, 2, 39, 1, 0, 0, 0, 0, false},
        {"wash from the first hand alone", 7, 4, 1, 1, 6, 0, 0, 0, 30, 2, 80, 15, 18, 1, true},
        {"wash from both hands", 7, 2, 1, 0, 6, 6, 0, 6, 30, 1, 80, 20, 19, 0, true},
        {"strong medicine", 8, 1, 1, 1, 4, 0, 0, 0, 39, 1, 150, 15, 9, 0, false},
        {"clean-up into free hands", 9, 1, 1, 0, 0, 0, 7, 0, 37, 1, 0, 0, 0, 0, false},
        {"clean-up into the free first hand", 9, 1, 1, 0, 0, 2, 7, 2, 37, 1, 0, 0, 0, 0, false},
        {"clean-up into the free second hand", 9, 1, 1, 0, 1, 0, 1, 7, 37, 1, 0, 0, 0, 0, false},
        {"clean-up with both hands full", 9, 1, 1, 0, 1, 2, 1, 2, 37, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        // Each case starts with no pets and no effects, so the single effect checked belongs to
        // this case.
        mStage->mPetList.DeleteAll();
        View().mPetFXList.clear();
        Pet* aPet = AddBedPet(0, c.mKind, c.mBreed, 0);
        aPet->mState = c.mNeed;
        aPet->mSide = c.mSide;
        aPet->mHappiness = 500;
        Hands(c.mHand1, c.mHand2);
        // Without its visit mark a bed is not served, as the next test shows, so every case marks
        // it first.
        Mark(BedAt(0).mCell);
        Sounds().clear();

        mStage->ServePet(&BedAt(0));

        EXPECT_EQ(TheKeeper().mHand1, c.mHand1After);
        EXPECT_EQ(TheKeeper().mHand2, c.mHand2After);
        EXPECT_EQ(Sounds(), std::vector<int>(static_cast<size_t>(c.mSounds), c.mSound));
        EXPECT_FALSE(Cell(BedAt(0).mCell).mVisitMark);
        EXPECT_EQ(mStage->mTargetBed, nullptr);
        // Clean-up moves item 7 into a free hand and makes no effect; it counts as done when its
        // sound plays once, and with both hands full no sound plays.
        const bool aCleaned = c.mNeed == 9 && c.mSounds == 1;
        const bool aServed = c.mFxWidth != 0 || aCleaned;
        EXPECT_EQ(aPet->mHappiness, aServed ? 500 + SERVICE_REWARD : 500);
        // A served need moves to need + 7, so food 3 becomes 10 and strong medicine 8 becomes 15;
        // a clean-up drops to 0, and an unserved pet keeps its need.
        EXPECT_EQ(aPet->mState, !aServed ? c.mNeed : (aCleaned ? 0 : c.mNeed + 7));
        if (c.mFxWidth == 0)
        {
            EXPECT_TRUE(View().mPetFXList.empty());
            continue;
        }
        ASSERT_EQ(View().mPetFXList.size(), 1u);
        const PetFX& anFX = View().mPetFXList[0];
        EXPECT_EQ(anFX.mOwner, aPet);
        EXPECT_EQ(anFX.mWidth, c.mFxWidth);
        // An 80-wide effect is 75 high; the 150-wide one is square.
        EXPECT_EQ(anFX.mHeight, c.mFxWidth == 80 ? 75 : 150);
        EXPECT_EQ(anFX.mCenterX, aPet->mCenterX);
        EXPECT_EQ(anFX.mCenterY, aPet->mCenterY);
        // The effect lasts exactly as long as the pet's service time.
        EXPECT_EQ(anFX.mLifetime, aPet->mServiceTime);
        EXPECT_EQ(anFX.mFrameCount, c.mFrames);
        EXPECT_EQ(anFX.mKind, c.mEffect);
        EXPECT_EQ(anFX.mValue, c.mValue);
        EXPECT_EQ(anFX.mLoop, c.mLoop);
    }
}

TEST_F(StageServiceTest, TheVisitMarkGatesABedAndAnEmptyBedOpensItsMenu)
{
    struct Case
    {
        const char* mName;
        bool mMarked;
        bool mWithPet;
        int mFixedKind;
        int mMenuAfter;
        int mKeeperAfter;
        bool mTargetKept;
    };
    // An unmarked bed is left alone apart from clearing the target. A marked empty bed opens its
    // menu, 1 or 0 for a fixed kind, and becomes the target. A bed holding a pet reads menu state
    // 7 either way.
    const Case aCases[] = {
        {"unmarked bed with a hungry pet", false, true, 0, 7, Keeper::STATE_IDLE, false},
        {"unmarked empty bed", false, false, 0, 0, Keeper::STATE_IDLE, false},
        {"marked empty bed", true, false, 0, 1, Keeper::STATE_BED_MENU, true},
        {"marked empty bed of a fixed kind", true, false, 2, 0, Keeper::STATE_BED_MENU, true},
        {"marked bed with a hungry pet", true, true, 0, 7, Keeper::STATE_IDLE, false},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        mStage->mPetList.DeleteAll();
        BedAt(0).Clear();
        BedAt(0).mFixedKind = c.mFixedKind;
        Pet* aPet = c.mWithPet ? AddBedPet(0, 1, 1, 0) : nullptr;
        if (aPet)
            aPet->mState = 3;
        Cell(BedAt(0).mCell).mVisitMark = c.mMarked;
        Hands(1, 0);
        TheKeeper().mState = Keeper::STATE_IDLE;
        // The target starts on another bed so each case shows whether ServePet replaces it or
        // clears it.
        mStage->mTargetBed = &BedAt(1);

        mStage->ServePet(&BedAt(0));

        EXPECT_EQ(BedAt(0).mMenuState, c.mMenuAfter);
        EXPECT_EQ(TheKeeper().mState, c.mKeeperAfter);
        EXPECT_EQ(mStage->mTargetBed, c.mTargetKept ? &BedAt(0) : nullptr);
        EXPECT_FALSE(Cell(BedAt(0).mCell).mVisitMark);
        if (aPet)
        {
            // A marked hungry pet with item 1 in hand is fed: 3 + 7 = 10.
            EXPECT_EQ(aPet->mState, c.mMarked ? 10 : 3);
        }
    }
}

TEST_F(StageServiceTest, ACageVisitOnlyConsumesItsMark)
{
    ASSERT_GT(mStage->mPetStorageList.Count(), 0);
    const int aCell = mStage->mPetStorageList.GetStorage(0).mCell;
    Mark(aCell);
    Hands(1, 0);
    // A cage visit only consumes the mark: the hand still holds item 1 and no sound plays.
    mStage->ServeStorage(0);
    EXPECT_FALSE(Cell(aCell).mVisitMark);
    EXPECT_EQ(TheKeeper().mHand1, 1);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(StageServiceTest, BedEquipmentServesItsKindOnTheTickItAsks)
{
    constexpr int FOOD_ITEM = 38;
    // Bed slot 0 carries item 38, a food item whose mParamA is 1; of the two kinds below, only
    // kind 1 is served by it.
    Player().mBedItems[0] = FOOD_ITEM;
    Player().mRewardItems[FOOD_ITEM].mParamA = 1;
    for (int aKind : {1, 2})
    {
        SCOPED_TRACE(aKind);
        mStage->mPetList.DeleteAll();
        View().mPetFXList.clear();
        Pet* aPet = AddBedPet(0, aKind, 1, 0);
        // Every need chance but food's is zero and the next need tick is due now, so this Update
        // raises food, state 3.
        std::fill(std::begin(aPet->mNeedChances), std::end(aPet->mNeedChances), 0);
        aPet->mNeedChances[0] = 100; // food
        aPet->mNextNeedTick = aPet->mTick;
        aPet->mSide = 1;
        Hands(0, 0);
        Sounds().clear();

        mStage->Update();

        // Equipment serves without the hand sound 22 and never touches the keeper's hands.
        EXPECT_EQ(Count(22), 0);
        EXPECT_EQ(std::tie(TheKeeper().mHand1, TheKeeper().mHand2), std::make_tuple(0, 0));
        if (aKind != 1)
        {
            EXPECT_EQ(aPet->mState, 3);
            EXPECT_TRUE(View().mPetFXList.empty());
            continue;
        }
        EXPECT_EQ(aPet->mState, 10);
        ASSERT_EQ(View().mPetFXList.size(), 1u);
        const PetFX& anFX = View().mPetFXList[0];
        EXPECT_EQ(std::tie(anFX.mWidth, anFX.mHeight), std::make_tuple(80, 75));
        EXPECT_EQ(std::tie(anFX.mFrameCount, anFX.mKind, anFX.mValue), std::make_tuple(6, 0, 1));
        // Action kind 3 marks a pet service, the same value ServePet leaves in the streak test.
        EXPECT_EQ(mStage->mLastActionKind, 3);
    }
}

TEST_F(StageServiceTest, EachEquipmentGroupServesItsOwnNeed)
{
    struct Case
    {
        int mItem;
        int mNeed; // the need the item serves
    };
    // A few ids from each group: 38..41 food, 42.. strong medicine, 46.. wash, 50.. medicine,
    // 54.. toilet, 58..61 toy.
    const Case aCases[] = {{41, 3}, {42, 8}, {49, 7}, {50, 6}, {57, 4}, {58, 5}, {61, 5}};
    for (const Case& c : aCases)
        for (int aNeed = 3; aNeed <= 9; ++aNeed)
        {
            SCOPED_TRACE(testing::Message() << "item " << c.mItem << " need " << aNeed);
            Player().mBedItems[0] = c.mItem;
            // mParamA is set to the pet's kind, 2, as the previous test pairs 1 with kind 1, so
            // only the item's group decides which need is met.
            Player().mRewardItems[c.mItem].mParamA = 2;
            mStage->mPetList.DeleteAll();
            View().mPetFXList.clear();
            Pet* aPet = AddBedPet(0, 2, 1, 0);
            aPet->mState = aNeed;
            // Both ticks lie far past this Update, so no new need or loss of patience changes the
            // state under test.
            aPet->mNextNeedTick = 100000;
            aPet->mPatienceTick = 100000;

            mStage->Update();

            const bool aServed = aNeed == c.mNeed;
            // Only the item's own need is served: item 41 turns food 3 into 10 and leaves needs 4
            // to 9 as they are.
            EXPECT_EQ(aPet->mState, aServed ? aNeed + 7 : aNeed);
            EXPECT_EQ(View().mPetFXList.size(), aServed ? 1u : 0u);
        }
}

TEST_F(StageServiceTest, APetOutOfHappinessLeavesOnceAfterItsDelay)
{
    // The lost-pets count rises from 0 to 1, but a count already at 500 stays at 500.
    for (int aLostBefore : {0, 500})
    {
        SCOPED_TRACE(aLostBefore);
        mStage->mPetList.DeleteAll();
        View().mTopAnims.Clear();
        Player().mPetsLost = aLostBefore;
        Pet* aPet = AddBedPet(0, 1, 1, 0);
        aPet->mCenterX = 400;
        aPet->mHappiness = 0;
        Sounds().clear();

        mStage->Update();

        // Happiness 0 sends the pet to state 16 with a leave delay of 100 ticks; sound 31 and the
        // pet-left anim, 150 above the pet, come once.
        EXPECT_EQ(aPet->mState, 16);
        EXPECT_EQ(aPet->mLeaveDelay, 100);
        EXPECT_EQ(aPet->mLeaveTick - aPet->mTick, 100);
        EXPECT_EQ(Player().mPetsLost, aLostBefore == 0 ? 1 : 500);
        EXPECT_EQ(Count(31), 1);
        ASSERT_EQ(View().mTopAnims.mAnims.size(), 1u);
        ExpectAnim(View().mTopAnims.mAnims[0], PET_LEFT_ANIM, 400, aPet->mCenterY - 150);

        // It stays for its delay, counted and announced once, and goes when its tick comes.
        Ticks(100);
        ASSERT_EQ(mStage->mPetList.Count(), 1);
        EXPECT_EQ(Player().mPetsLost, aLostBefore == 0 ? 1 : 500);
        EXPECT_EQ(Count(31), 1);
        mStage->Update();
        EXPECT_EQ(mStage->mPetList.Count(), 0);
        // Removing the pet also clears its bed's occupied flag.
        EXPECT_FALSE(BedAt(0).mOccupied);
    }
}

TEST_F(StageServiceTest, SupplyPricesByKind)
{
    // Kinds 1 to 3 cost 85 and kinds 4 to 6 cost 90; any other value, such as 0, 7 or −2, comes
    // back as its own price.
    const std::pair<int, int> aCases[] = {{1, 85}, {2, 85}, {3, 85}, {4, 90}, {5, 90},
                                          {6, 90}, {0, 0},  {7, 7},  {-2, -2}};
    for (auto [aKind, aPrice] : aCases)
        EXPECT_EQ(Stage::GetSupplyPrice(aKind), aPrice) << aKind;
}

TEST_F(StageServiceTest, TakingFromStockThenFromAnEmptyStation)
{
    SupplyStation& aStation = mStage->mSupplyShelf.GetStation(0);
    // A unit from stock: stock 1 → 0, sound 10, money stays at 1000, yet the day's supply cost
    // books 152 while the balance stays 0.
    Fetch(1, 1);
    EXPECT_EQ(TheKeeper().mHand1, 1);
    EXPECT_EQ(TheKeeper().mOrder1, 0);
    EXPECT_EQ(Sounds(), std::vector<int>{10});
    EXPECT_EQ(mStage->mMoney, 1000);
    EXPECT_EQ(aStation.mStock, 0);
    EXPECT_EQ(mStage->mDaySupplyCost, 152);
    EXPECT_EQ(mStage->mDaySupplyBalance, 0);
    EXPECT_TRUE(View().mTopAnims.mAnims.empty());

    Hands(0, 0);
    Sounds().clear();
    TheKeeper().mOrder1 = 1;
    // The station is empty now, so the unit is bought on the spot: sound 41, stock −1, money 847,
    // cost 304, balance −152, and a loss anim 50 above the station.
    mStage->TakeSupply(0);
    EXPECT_EQ(TheKeeper().mHand1, 1);
    EXPECT_EQ(Sounds(), std::vector<int>{41});
    EXPECT_EQ(aStation.mStock, -1);
    EXPECT_EQ(mStage->mMoney, 847);
    EXPECT_EQ(mStage->mDaySupplyCost, 304);
    EXPECT_EQ(mStage->mDaySupplyBalance, -152);
    ASSERT_EQ(View().mTopAnims.mAnims.size(), 1u);
    ExpectAnim(View().mTopAnims.mAnims[0], LOSS_ANIM, aStation.mCenterX, aStation.mCenterY - 50);
}

TEST_F(StageServiceTest, AUnitBoughtOnTheSpotCostsThePriceTimesOnePointEightTruncated)
{
    // Six tables, so every kind has its station.
    Player().mMissionNumber = 20;
    // Mission 20 gives six tables, one per kind; with mMaxCustomers at 0 no customer spawns during
    // the cases.
    mStage->StartMission(0);
    mStage->mSpawner.mMaxCustomers = 0;
    ASSERT_EQ(mStage->mItemTableList.Count(), 6);
    struct Case
    {
        int mKind;
        int mMoney;
        int mMoneyAfter;
        int mCost;
    };
    // Cost is price × 1.8 truncated, 152 for 85 and 161 for 90. Money falls by a value just under
    // 153 or 162 and is truncated toward zero: 1000 → 847, 0 → −152, 100 → −52, 153 → 0; for kind
    // 4, 1000 → 838 and 162 → 0.
    const Case aCases[] = {
        {1, 1000, 847, 152}, {1, 0, -152, 152}, {1, 100, -52, 152}, {3, 153, 0, 152},
        {4, 1000, 838, 161}, {4, 0, -161, 161}, {6, 162, 0, 161},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.mKind << " money " << c.mMoney);
        mStage->mMoney = c.mMoney;
        mStage->mDaySupplyCost = 0;
        mStage->mDaySupplyBalance = 0;
        Hands(0, 0);
        // Stock 0 forces a purchase, and with both hands empty the unit lands in the first hand.
        Fetch(c.mKind, 0);
        EXPECT_EQ(TheKeeper().mHand1, c.mKind);
        EXPECT_EQ(mStage->mMoney, c.mMoneyAfter);
        EXPECT_EQ(mStage->mDaySupplyCost, c.mCost);
        EXPECT_EQ(mStage->mDaySupplyBalance, -c.mCost);
    }
}

TEST_F(StageServiceTest, OrdersAreTakenOnlyAtTheirTableAndDroppedWithFullHands)
{
    // The shelf's tables share one access cell; the second is moved away to stand apart.
    ItemTableList& aTables = mStage->mItemTableList;
    // Tables 0 and 2 start on one access cell; table 1 is moved to the next cell so that
    // TakeSupply(1) is a stop of its own.
    ASSERT_EQ(aTables.Count(), 3);
    ASSERT_EQ(aTables.GetTable(2).mAccessCell, aTables.GetTable(0).mAccessCell);
    aTables.mTables[1].mAccessCell = aTables.GetTable(0).mAccessCell + 1;
    for (int s = 0; s < 3; ++s)
        mStage->mSupplyShelf.GetStation(s).mStock = 5;

    // Order 2 wants kind 1, which table 0 serves, and order 1 wants kind 2 from table 1, so the
    // first stop fills hand 1 and clears order 2 only.
    TheKeeper().mOrder1 = 2;
    TheKeeper().mOrder2 = 1;
    mStage->TakeSupply(0);
    EXPECT_EQ(std::tie(TheKeeper().mHand1, TheKeeper().mHand2), std::make_tuple(1, 0));
    EXPECT_EQ(std::tie(TheKeeper().mOrder1, TheKeeper().mOrder2), std::make_tuple(2, 0));
    mStage->TakeSupply(1);
    EXPECT_EQ(std::tie(TheKeeper().mHand1, TheKeeper().mHand2), std::make_tuple(1, 2));
    EXPECT_EQ(TheKeeper().mOrder1, 0);
    // Two units from stock at 152 each: 2 × 152 = 304.
    EXPECT_EQ(mStage->mDaySupplyCost, 304);

    // A table sharing the access cell serves its kind there too.
    Hands(0, 0);
    TheKeeper().mOrder1 = 3;
    mStage->TakeSupply(0);
    EXPECT_EQ(TheKeeper().mHand1, 3);
    // Kind 3 comes from station 2, stock 5 → 4, although TakeSupply was given table 0.
    EXPECT_EQ(mStage->mSupplyShelf.GetStation(2).mStock, 4);

    // Hands full: the order goes, nothing is taken.
    Hands(3, 4);
    Sounds().clear();
    const int aCost = mStage->mDaySupplyCost;
    TheKeeper().mOrder1 = 1;
    mStage->TakeSupply(0);
    EXPECT_EQ(TheKeeper().mOrder1, 0);
    EXPECT_EQ(std::tie(TheKeeper().mHand1, TheKeeper().mHand2), std::make_tuple(3, 4));
    // Station 0 keeps the 4 left after its first unit.
    EXPECT_EQ(mStage->mSupplyShelf.GetStation(0).mStock, 4);
    EXPECT_EQ(mStage->mDaySupplyCost, aCost);
    EXPECT_TRUE(Sounds().empty());

    // One hand full: the order fills the other.
    Hands(3, 0);
    TheKeeper().mOrder1 = 1;
    mStage->TakeSupply(0);
    EXPECT_EQ(std::tie(TheKeeper().mHand1, TheKeeper().mHand2), std::make_tuple(3, 1));
}

TEST_F(StageServiceTest, ASupplySaleIsBookedByHandsAndPatience)
{
    struct Case
    {
        const char* mName;
        int mHand1;
        int mHand2;
        int mPatience;
        int mMoney;
        int mIncome;
        int mHand1After;
        int mHand2After;
    };
    // With kind 1 in both hands, patience 25000 pays 454, 24000 and 3000 pay 350, and 2999 pays
    // 280; a single unit pays 350 even at 2999. The first hand holding the kind gives it up; other
    // kinds sell nothing.
    const Case aCases[] = {
        {"both hands, patient", 1, 1, 25000, 454, 454, 0, 1},
        {"second hand, patient", 0, 1, 25000, 350, 350, 0, 0},
        {"first hand, patient", 1, 2, 25000, 350, 350, 0, 2},
        {"both hands at 24000", 1, 1, 24000, 350, 350, 0, 1},
        {"both hands at 3000", 1, 1, 3000, 350, 350, 0, 1},
        {"both hands at 2999", 1, 1, 2999, 280, 280, 0, 1},
        {"first hand at 2999", 1, 0, 2999, 350, 350, 0, 0},
        {"not in the hands", 2, 3, 25000, 0, 0, 2, 3},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        mStage->mMoney = 1000;
        mStage->mDayIncome = 0;
        mStage->mDayCustomersServed = 0;
        View().mTopAnims.Clear();
        View().mFXList.clear();
        NPC& aBuyer = AddCustomer(0, 0, 1, c.mPatience);
        // Tick 40 puts the removal time at 40 + 100 = 140.
        aBuyer.mTick = 40;
        Hands(c.mHand1, c.mHand2);
        Mark(ChairCell(0));
        Sounds().clear();

        mStage->ServeCustomer(0);

        const bool aSold = c.mMoney != 0;
        EXPECT_FALSE(Cell(ChairCell(0)).mVisitMark);
        EXPECT_EQ(mStage->mMoney, 1000 + c.mMoney);
        EXPECT_EQ(mStage->mDayIncome, c.mIncome);
        EXPECT_EQ(std::tie(TheKeeper().mHand1, TheKeeper().mHand2), std::tie(c.mHand1After, c.mHand2After));
        EXPECT_EQ(mStage->mDayCustomersServed, aSold ? 1 : 0);
        EXPECT_EQ(aBuyer.mState, aSold ? 4 : 0);
        if (!aSold)
        {
            EXPECT_TRUE(Sounds().empty());
            EXPECT_TRUE(View().mTopAnims.mAnims.empty());
            continue;
        }
        EXPECT_EQ(aBuyer.mNextState, 4);
        EXPECT_EQ(aBuyer.mRemoveTime, 140);
        EXPECT_EQ(Sounds(), std::vector<int>{46});
        // A sale shows three cash-bar anims at y 35, at x 700, 600 and 800 in that order, and one
        // 128 × 160 effect of 40 frames, kind 6, on the buyer.
        ASSERT_EQ(View().mTopAnims.mAnims.size(), 3u);
        ExpectAnim(View().mTopAnims.mAnims[0], CASH_BAR_ANIM, 700, 35);
        ExpectAnim(View().mTopAnims.mAnims[1], CASH_BAR_ANIM, 600, 35);
        ExpectAnim(View().mTopAnims.mAnims[2], CASH_BAR_ANIM, 800, 35);
        ASSERT_EQ(View().mFXList.size(), 1u);
        const FX& anFX = View().mFXList[0];
        EXPECT_EQ(std::make_tuple(anFX.mWidth, anFX.mHeight, anFX.mCenterX, anFX.mCenterY),
                  std::make_tuple(128, 160, aBuyer.mX, aBuyer.mY));
        EXPECT_EQ(std::tie(anFX.mFrameCount, anFX.mKind), std::make_tuple(40, 6));
    }
}

TEST_F(StageServiceTest, ACustomerIsServedOnlyWhenMarkedAndWaitingAndByType)
{
    struct Case
    {
        const char* mName;
        int mType;
        int mState;
        bool mMarked;
        int mStateAfter;
        int mKeeperAfter;
    };
    // Only a marked waiting customer of types 2 to 5 is taken up, moving to state 5 with the
    // keeper attending; no case touches the hands, and every case clears the mark.
    const Case aCases[] = {
        {"unmarked buyer", 0, 0, false, 0, Keeper::STATE_IDLE},
        {"buyer still walking", 0, 1, true, 1, Keeper::STATE_IDLE},
        {"pet buyer", 1, 0, true, 0, Keeper::STATE_IDLE},
        {"target bar", 2, 0, true, 5, Keeper::STATE_ATTENDING},
        {"target bar, three targets", 3, 0, true, 5, Keeper::STATE_ATTENDING},
        {"click count", 4, 0, true, 5, Keeper::STATE_ATTENDING},
        {"wheel", 5, 0, true, 5, Keeper::STATE_ATTENDING},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        NPC& aCustomer = AddCustomer(1, c.mType);
        aCustomer.mState = c.mState;
        Cell(ChairCell(1)).mVisitMark = c.mMarked;
        Hands(1, 1);
        TheKeeper().mState = Keeper::STATE_IDLE;

        mStage->ServeCustomer(1);

        EXPECT_EQ(aCustomer.mState, c.mStateAfter);
        EXPECT_EQ(TheKeeper().mState, c.mKeeperAfter);
        EXPECT_EQ(std::tie(TheKeeper().mHand1, TheKeeper().mHand2), std::make_tuple(1, 1));
        EXPECT_FALSE(Cell(ChairCell(1)).mVisitMark);
    }
    // No customer on the chair: nothing, the mark stays.
    Mark(ChairCell(3));
    mStage->ServeCustomer(3);
    EXPECT_TRUE(Cell(ChairCell(3)).mVisitMark);
}

TEST_F(StageServiceTest, TheEleventhSaleInARowRaisesTheComboAndAPetServiceResetsTheStreak)
{
    auto aSell = [this]
    {
        AddCustomer(0, 0, 1);
        Hands(1, 0);
        Mark(ChairCell(0));
        mStage->ServeCustomer(0);
    };
    auto aServePet = [this]
    {
        mStage->mPetList.DeleteAll();
        AddBedPet(0, 1, 1, 0)->mState = 3;
        Hands(1, 0);
        Mark(BedAt(0).mCell);
        mStage->ServePet(&BedAt(0));
    };
    Player().mComboCount = 0;
    // A pet service first makes the last action a pet one before the run of sales.
    aServePet();
    for (int aSale = 1; aSale <= 10; ++aSale)
        aSell();
    // Ten sales leave the streak at 9, since the first sale after a pet service does not add to
    // it.
    EXPECT_EQ(mStage->mStreakCount, 9);
    EXPECT_EQ(Player().mComboCount, 0);
    // The eleventh sale raises the combo to 1 and the twelfth to 2.
    aSell();
    EXPECT_EQ(Player().mComboCount, 1);
    aSell();
    EXPECT_EQ(Player().mComboCount, 2);

    // A pet service sets the streak to 0 and the last action to 3; the sale after it only switches
    // the last action to 2.
    aServePet();
    EXPECT_EQ(mStage->mStreakCount, 0);
    EXPECT_EQ(mStage->mLastActionKind, 3);
    aSell();
    EXPECT_EQ(mStage->mStreakCount, 0);
    EXPECT_EQ(mStage->mLastActionKind, 2);
    EXPECT_EQ(Player().mComboCount, 2);
}

TEST_F(StageServiceTest, FromAnEmptyStationToASaleThroughTheDay)
{
    mStage->mMoney = 2150;
    mStage->mSupplyShelf.GetStation(0).mStock = 0;
    NPC& aBuyer = AddCustomer(0, 0, 1, 25000);
    const int aTable = mStage->mSupplyShelf.GetStation(0).mIndex;
    // On the table's access cell with an order for kind 1, Update takes the supply; the empty
    // station makes it a purchase, 2150 → 1997.
    PutKeeperAt(mStage->mItemTableList.GetTable(aTable).mAccessCell);
    TheKeeper().mOrder1 = 1;
    mStage->Update();
    EXPECT_EQ(mStage->mMoney, 1997);
    EXPECT_EQ(TheKeeper().mHand1, 1);

    // On the chair's access cell with the chair marked, the next Update sells the unit: 1997 + 350
    // = 2347, with one customer served and both hands empty.
    PutKeeperAt(ChairAccess(0));
    Mark(ChairCell(0));
    mStage->Update();
    EXPECT_EQ(aBuyer.mState, 4);
    EXPECT_EQ(mStage->mMoney, 2347);
    EXPECT_EQ(mStage->mDayIncome, 350);
    EXPECT_EQ(mStage->mDaySupplyCost, 152);
    EXPECT_EQ(mStage->mDaySupplyBalance, -152);
    EXPECT_EQ(mStage->mDayCustomersServed, 1);
    EXPECT_EQ(std::tie(TheKeeper().mHand1, TheKeeper().mHand2), std::make_tuple(0, 0));
}

class CounterTest : public StageServiceTest
{
protected:
    // A customer of theType at the counter on chair 0, the keeper attending it.
    NPC& Attend(int theType)
    {
        NPC& aCustomer = AddCustomer(0, theType);
        aCustomer.mState = 5;
        aCustomer.mX = 300;
        aCustomer.mY = 250;
        aCustomer.mTick = 70;
        aCustomer.mBarLeft = aCustomer.mX - 60;
        aCustomer.mNeedleY = 180;
        PutKeeperAt(ChairAccess(0));
        TheKeeper().mState = Keeper::STATE_ATTENDING;
        Sounds().clear();
        View().mMiddleAnims.Clear();
        View().mFXList.clear();
        return aCustomer;
    }
    // ButtonPress(0) is the release the attended customer reacts to.
    void Release() { mStage->ButtonPress(0); }
    // A finished service sets state 7, paying at tick 170 with delay 75, plays sound 53 once,
    // frees the keeper, and shows the counter-done anim 100 above the customer at (300, 150).
    void ExpectDone(const NPC& theCustomer)
    {
        EXPECT_EQ(theCustomer.mState, 7);
        EXPECT_EQ(theCustomer.mPayDelay, 75);
        EXPECT_EQ(theCustomer.mPayTime, 170);
        EXPECT_EQ(Count(53), 1);
        EXPECT_EQ(TheKeeper().mState, Keeper::STATE_IDLE);
        ASSERT_EQ(View().mMiddleAnims.mAnims.size(), 1u);
        ExpectAnim(View().mMiddleAnims.mAnims[0], COUNTER_DONE_ANIM, 300, 150);
    }
};

TEST_F(CounterTest, ANeedleCatchesTheTargetsWhoseRangeHoldsIt)
{
    struct Case
    {
        const char* mName;
        int mType;
        std::vector<int> mTargets;
        int mNeedle; // from the bar's left end
        std::vector<int> mLeft;
        std::vector<int> mCaught;
    };
    // The cases fit a catch range from target − 15 to target + 15, edges included: 85 catches 100
    // but 84 catches nothing, 5 catches 20, and 30 catches both 15 and 45. Caught targets leave
    // the list.
    const Case aCases[] = {
        {"inside the middle target", 3, {20, 60, 100}, 75, {20, 100}, {60}},
        {"just outside the last", 3, {20, 60, 100}, 84, {20, 60, 100}, {}},
        {"on the last one's left edge", 3, {20, 60, 100}, 85, {20, 60}, {100}},
        {"on the first one's left edge", 3, {20, 60, 100}, 5, {60, 100}, {20}},
        {"on a shared edge", 2, {15, 45, 105}, 30, {105}, {15, 45}},
        {"on the shared edge, listed in reverse", 2, {45, 15, 105}, 30, {105}, {45, 15}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        NPC& aCustomer = Attend(c.mType);
        aCustomer.mTargets = c.mTargets;
        aCustomer.mNeedleX = aCustomer.mBarLeft + c.mNeedle;

        Release();

        EXPECT_EQ(aCustomer.mTargets, c.mLeft);
        // While targets remain the customer stays at the counter, the keeper keeps attending and
        // no sound plays.
        EXPECT_EQ(aCustomer.mState, 5);
        EXPECT_EQ(TheKeeper().mState, Keeper::STATE_ATTENDING);
        EXPECT_TRUE(Sounds().empty());
        // Each caught target gets one 60 × 60 effect of 4 frames, kind 7, at its spot on the bar,
        // in the list's own order, as the reversed case shows.
        ASSERT_EQ(View().mFXList.size(), c.mCaught.size());
        for (size_t i = 0; i < c.mCaught.size(); ++i)
        {
            const FX& anFX = View().mFXList[i];
            EXPECT_EQ(anFX.mCenterX, aCustomer.mBarLeft + c.mCaught[i]);
            EXPECT_EQ(anFX.mCenterY, 180);
            EXPECT_EQ(std::tie(anFX.mWidth, anFX.mHeight, anFX.mFrameCount, anFX.mKind),
                      std::make_tuple(60, 60, 4, 7));
        }
    }
}

TEST_F(CounterTest, CatchingTheLastTargetsServesTheCustomer)
{
    NPC& aCustomer = Attend(2);
    // A needle at 30 catches both remaining targets, so this release empties the list and
    // completes the service.
    aCustomer.mTargets = {15, 45};
    aCustomer.mNeedleX = aCustomer.mBarLeft + 30;
    Release();
    EXPECT_TRUE(aCustomer.mTargets.empty());
    EXPECT_EQ(View().mFXList.size(), 2u);
    ExpectDone(aCustomer);
}

TEST_F(CounterTest, AClickCountCustomerIsDoneOnTheTwentiethRelease)
{
    NPC& aCustomer = Attend(4);
    // Nineteen releases only count clicks; the twentieth completes the service.
    for (int i = 1; i < 20; ++i)
        Release();
    EXPECT_EQ(aCustomer.mClicks, 19);
    EXPECT_EQ(aCustomer.mState, 5);
    EXPECT_EQ(TheKeeper().mState, Keeper::STATE_ATTENDING);
    EXPECT_TRUE(Sounds().empty());
    Release();
    EXPECT_EQ(aCustomer.mClicks, 20);
    ExpectDone(aCustomer);

    // Attended again with its count already full: served quietly, paid after its own delay.
    aCustomer.mState = 5;
    TheKeeper().mState = Keeper::STATE_ATTENDING;
    View().mMiddleAnims.Clear();
    Sounds().clear();
    Release();
    EXPECT_EQ(aCustomer.mState, 7);
    EXPECT_EQ(aCustomer.mPayTime, 70 + 75);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(TheKeeper().mState, Keeper::STATE_IDLE);
    ASSERT_EQ(View().mMiddleAnims.mAnims.size(), 1u);
    ExpectAnim(View().mMiddleAnims.mAnims[0], COUNTER_DONE_ANIM, 300, 250);
}

TEST_F(CounterTest, AReleaseAwayFromACounterCustomerChangesNothing)
{
    struct Case
    {
        const char* mName;
        int mType;
        bool mAtChair;
    };
    // Types 0 and 1 are not counter customers, and the trash cell's access cell belongs to no
    // chair, so in all three cases the release leaves targets, clicks and states alone.
    for (const Case& c :
         {Case{"supply buyer", 0, true}, Case{"pet buyer", 1, true}, Case{"no chair", 4, false}})
    {
        SCOPED_TRACE(c.mName);
        NPC& aCustomer = Attend(c.mType);
        aCustomer.mTargets = {60};
        aCustomer.mNeedleX = aCustomer.mBarLeft + 60;
        if (!c.mAtChair)
        {
            PutKeeperAt(mStage->mTrashCell.mAccessCell);
            TheKeeper().mState = Keeper::STATE_ATTENDING;
        }
        Release();
        EXPECT_EQ(aCustomer.mState, 5);
        EXPECT_EQ(aCustomer.mClicks, 0);
        EXPECT_EQ(aCustomer.mTargets.size(), 1u);
        EXPECT_EQ(TheKeeper().mState, Keeper::STATE_ATTENDING);
    }
}

// A generator seed whose first draw modulo 8 is theSector.
uint32_t SeedDrawing(int theSector)
{
    // Seeds are tried from 1 upward, each reseeding and drawing once, so the generator is left
    // advanced and the caller has to seed again with the returned value.
    for (uint32_t aSeed = 1;; ++aSeed)
    {
        platform::CrtSRand(aSeed);
        if (platform::CrtRand() % 8 == theSector)
            return aSeed;
    }
}

TEST_F(CounterTest, TheWheelAvoidsKindsNoCustomerCanWish)
{
    struct Case
    {
        int mMission; // 0 offers kind 1 only; 7 kinds 1 to 3
        int mDraw;
        int mSector;
    };
    // Some draws are moved to another sector: with kind 1 only, draws 3, 7 and 5 land in 4, 0 and
    // 6 while 1 and 4 keep theirs; with kinds 1 to 3, draw 7 lands in 0 while 3, 5 and 6 keep
    // theirs.
    const Case aCases[] = {{0, 3, 4}, {0, 7, 0}, {0, 5, 6}, {0, 1, 1}, {0, 4, 4},
                           {7, 3, 3}, {7, 5, 5}, {7, 7, 0}, {7, 6, 6}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "mission " << c.mMission << " draw " << c.mDraw);
        TheMission().GlobalMissionNumber = c.mMission;
        NPC& aCustomer = Attend(5);
        // Seeding with the found value makes the release's first draw the case's draw.
        platform::CrtSRand(SeedDrawing(c.mDraw));
        Release();
        // Sectors lie 0.785 apart from 0.3925, plus one full turn, so sector 4 gives 3.5325 +
        // 6.2832 ≈ 9.8157; the expected value is rounded through float, so equality holds only if
        // the stored angle was rounded the same way.
        const float anAngle = static_cast<float>(c.mSector * 0.785 + 0.3925);
        EXPECT_EQ(aCustomer.mSpinAngle, static_cast<double>(anAngle) + 6.283185307179586);
        // A spin puts the customer in state 6 and frees the keeper.
        EXPECT_EQ(aCustomer.mState, 6);
        EXPECT_EQ(TheKeeper().mState, Keeper::STATE_IDLE);
    }
}
} // namespace
