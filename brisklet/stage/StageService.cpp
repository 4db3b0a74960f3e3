// The stage's services: the pets' tick with their bed equipment, the keeper's arrival at beds,
// cages, item tables and chairs, and the releases while the keeper attends a counter customer.
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/BedMenuLayout.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSounds.h"
#include "brisklet/views/DCapAnim.h"
#include "brisklet/views/StageView.h"
#include "platform/win32/CrtRand.h"

#include <cstddef>

namespace StageManagement
{
namespace
{
// Item put into the first free hand when a pet's clean-up is served.
constexpr int WASTE = 7;
// Pixels above the pet's centre where the pet-left mark appears.
constexpr int LEAVE_MARK_RISE = 150;

constexpr int SOUND_PET_LEFT = 31;
constexpr int SOUND_CLEAN_UP = 37;
constexpr int SOUND_FROM_STOCK = 10;
constexpr int SOUND_BOUGHT_ON_SPOT = 41;
constexpr int SOUND_COUNTER_DONE = 53;

// Templates of the shop view's animations.
constexpr int LOSS_TEMPLATE = 2;
constexpr int PET_LEFT_TEMPLATE = 6;
constexpr int COUNTER_DONE_TEMPLATE = 9;

// A unit bought on the spot costs this much more; single precision, widened where it is used.
constexpr float ON_SPOT_FACTOR = 1.8f;
// Pixels above the station's centre where the loss mark appears.
constexpr int LOSS_MARK_RISE = 50;

// What a supply buyer pays when the wanted supply is in one hand only.
constexpr int SUPPLY_PRICE = 350;
// A patient buyer pays this much more for a supply in each hand.
constexpr float SUPPLY_SALE_HIGH_PATIENCE_FACTOR = 1.3f;

constexpr int COUNTER_DONE_RISE = 100;
// Ticks from a finished counter game to the customer's pay time.
constexpr int COUNTER_PAY_TICKS = 100;
// Eight wheel sectors, each close to an eighth of FULL_TURN; the half-sector angle puts the stop
// in a sector's middle.
constexpr int WHEEL_SECTORS = 8;
constexpr double SECTOR_ANGLE = 0.785;
constexpr double HALF_SECTOR_ANGLE = 0.3925;
constexpr double FULL_TURN = 6.283185307179586;

// How a need is served and the effect shown over the pet, by pet kind 1..4.
struct NeedService
{
    // Matched against the pet's state, which holds its current need.
    int mNeed;
    // Hand item the keeper gives up to serve this need.
    int mItem;
    int mSound;
    int mWidth;
    int mHeight;
    bool mLoop;
    bool mSideValue; // the effect is mirrored for a pet whose bubble is on the right
    // mFrames and mEffect are indexed by pet kind less one.
    int mFrames[4];
    int mEffect[4];
};
// One row for each of the needs 3..8; a need without a row gets no effect and is not served by
// ServeNeed.
constexpr NeedService NEED_SERVICES[] = {
    {3, 1, 22, 80, 75, true, true, {6, 10, 5, 10}, {0, 2, 3, 1}},
    {4, 2, 37, 150, 150, false, false, {15, 15, 15, 15}, {10, 11, 12, 12}}, // kind 4: + breed
    {5, 3, 36, 80, 75, true, true, {10, 8, 20, 15}, {4, 6, 7, 5}},
    {6, 5, 39, 80, 75, true, false, {8, 8, 8, 8}, {8, 8, 8, 8}},
    {7, 6, 30, 80, 75, true, true, {20, 20, 20, 15}, {17, 19, 20, 18}},
    {8, 4, 39, 150, 150, false, false, {15, 15, 15, 15}, {9, 9, 9, 9}},
};

// Linear search by need; null for a need with no row, which callers take as nothing to serve.
const NeedService* ServiceOf(int theNeed)
{
    for (const NeedService& aService : NEED_SERVICES)
        if (aService.mNeed == theNeed)
            return &aService;
    return nullptr;
}

// Bed equipment: item id (id - 38) / 4 names the group, each group serves one need; the groups
// are tried in this order.
constexpr int FIRST_EQUIPMENT_ITEM = 38;
// Example: item 46 gives (46 - 38) / 4 = 2, so GROUP_NEED[2] = 7 and the bed serves need 7.
constexpr int GROUP_NEED[6] = {3, 8, 7, 6, 4, 5};
// Each group appears once, so one bed serves at most one need per pass.
constexpr int GROUP_ORDER[6] = {3, 2, 5, 1, 4, 0};

// Money plus an amount scaled in double precision, truncated toward zero.
int AddScaled(int theValue, double theAmount)
{
    // The sum is formed in double before truncating: 1000 + (-152.99999) gives 847.00000 and so
    // 847.
    return static_cast<int>(theValue + theAmount);
}
} // namespace

// Supply kinds 1..3 cost 85 a unit and kinds 4..6 cost 90.
int Stage::GetSupplyPrice(int theKind)
{
    switch (theKind)
    {
    case 1:
    case 2:
    case 3:
        return 85;
    case 4:
    case 5:
    case 6:
        return 90;
    default:
        return theKind;
    }
}

void Stage::AddNeedFX(Pet& thePet, int theNeed, int theValue)
{
    const NeedService* aService = ServiceOf(theNeed);
    // Kinds outside FIRST_PET_KIND..LAST_PET_KIND would index past the per-kind arrays, so they
    // show nothing.
    if (aService == nullptr || mCurrentView == nullptr || thePet.mKind < FIRST_PET_KIND || thePet.mKind > LAST_PET_KIND)
        return;
    const int k = thePet.mKind - 1;
    int anEffect = aService->mEffect[k];
    // The toilet effect for kind 4 is offset by the breed, so each breed gets its own effect.
    if (aService->mNeed == PET_NEED_TOILET && thePet.mKind == 4)
        anEffect += thePet.mBreed;
    mCurrentView->AddPetFX(&thePet, aService->mWidth, aService->mHeight, thePet.mCenterX, thePet.mCenterY,
                           thePet.mServiceTime, aService->mFrames[k], anEffect, theValue, aService->mLoop);
}

void Stage::UpdatePets()
{
    if (mMission == nullptr)
        return;
    // Without a view the pets see the mouse at 0, 0.
    const int aMouseX = mCurrentView ? mCurrentView->mPrevMouseX : 0;
    const int aMouseY = mCurrentView ? mCurrentView->mPrevMouseY : 0;
    for (Pet* aPet : mPetList.mPets)
    {
        // Only pets on a bed are ticked.
        if (!aPet->mOnBed)
            continue;
        aPet->Update(aMouseX, aMouseY, *mMission, mApp);
        // The state check makes a pet count as lost once, not on every tick while it stays
        // unhappy.
        if (aPet->mHappiness <= 0 && aPet->mState != PET_LEAVING)
        {
            if (mApp && mApp->mUser)
                User::CountUp(&mApp->mUser->mPetsLost);
            aPet->mState = PET_LEAVING;
            // The delay grows with x: a pet centred at 400 waits 100 ticks, so pets further right
            // leave later.
            aPet->mLeaveDelay = aPet->mCenterX / 4;
            if (mCurrentView)
                mCurrentView->mTopAnims.AddAnim(&mCurrentView->mAnimTemplates[PET_LEFT_TEMPLATE],
                                                aPet->mCenterX, aPet->mCenterY - LEAVE_MARK_RISE);
            if (mApp)
                mApp->PlaySample(SOUND_PET_LEFT);
            aPet->mLeaveTick = aPet->mTick + aPet->mLeaveDelay;
        }
        // Runs after each pet on a bed is ticked; with no pet on a bed the equipment is not
        // served.
        ServeBedEquipment();
    }
}

// Bed b uses the user's equipment item for slot b; beds past User::NUM_BEDS get none.
void Stage::ServeBedEquipment()
{
    const User* aUser = mApp ? mApp->mUser : nullptr;
    if (aUser == nullptr)
        return;
    for (int b = 0; b < mBedList.Count() && b < User::NUM_BEDS; ++b)
    {
        Bed* aBed = mBedList.GetBed(b);
        const int anItem = aUser->mBedItems[b];
        if (!aBed->mOccupied || aBed->mPet == nullptr || anItem <= 0 || anItem >= User::NUM_REWARD_ITEMS)
            continue;
        Pet& aPet = *aBed->mPet;
        // Equipment works only for the pet kind named by the reward item's mParamA.
        if (aPet.mKind != aUser->mRewardItems[anItem].mParamA)
            continue;
        const int aGroup = (anItem - FIRST_EQUIPMENT_ITEM) / 4;
        for (int aTried : GROUP_ORDER)
        {
            if (aGroup != aTried || aPet.mState != GROUP_NEED[aTried])
                continue;
            aPet.FinishService(mMission->PetPatientIncreaseFactor);
            // Unlike ServeNeed, the mirror value follows the pet's side for every need.
            AddNeedFX(aPet, GROUP_NEED[aTried], aPet.mSide != 0 ? 1 : 0);
        }
    }
}

// Arrival at a bed counts only while its cell carries a visit mark; without one, or with a bad bed
// or cell, the target bed is dropped.
void Stage::ServePet(Bed* theBed)
{
    FloorGrid* aGrid = GetFloorGrid();
    if (theBed == nullptr || aGrid == nullptr || theBed->mCell < 0 ||
        theBed->mCell >= static_cast<int>(aGrid->mCells.size()) || !aGrid->mCells[theBed->mCell].mVisitMark)
    {
        mTargetBed = nullptr;
        return;
    }
    // Clearing the mark makes one arrival serve once.
    aGrid->mCells[theBed->mCell].mVisitMark = false;

    if (theBed->mMenuState == MENU_CLOSED)
    {
        mKeeper->mState = Keeper::STATE_BED_MENU;
        mTargetBed = theBed;
        // A bed with a fixed kind stays closed; only a free bed opens the species menu.
        if (theBed->mFixedKind == 0)
            theBed->mMenuState = MENU_SPECIES;
        return;
    }
    // Each pet on the bed's cell is served; with the menu in any other state the visit does
    // nothing but clear the target.
    if (theBed->mMenuState == MENU_PET)
        for (Pet* aPet : mPetList.mPets)
            if (aPet->mCell == theBed->mCell)
                ServeNeed(*aPet);
    mTargetBed = nullptr;
}

void Stage::ServeNeed(Pet& thePet)
{
    Keeper& k = *mKeeper;
    const int aNeed = thePet.mState;
    if (aNeed == PET_CLEAN_UP)
    {
        // Clean-up needs a free hand, hand 1 first; with both hands full the pet keeps its need.
        int* aHand = k.mHand1 == 0 ? &k.mHand1 : (k.mHand2 == 0 ? &k.mHand2 : nullptr);
        if (aHand == nullptr || mMission == nullptr)
            return;
        *aHand = WASTE;
        thePet.FinishService(mMission->PetPatientIncreaseFactor);
        if (mApp)
            mApp->PlaySample(SOUND_CLEAN_UP);
        return;
    }
    const NeedService* aService = ServiceOf(aNeed);
    if (aService == nullptr || mMission == nullptr)
        return;
    auto aPlay = [this](int theSound)
    {
        if (mApp)
            mApp->PlaySample(theSound);
    };
    // Every need but food sounds on arrival, even if the keeper lacks the item; food sounds only
    // once served.
    if (aNeed != PET_NEED_FOOD)
        aPlay(aService->mSound);

    const bool anInHand1 = k.mHand1 == aService->mItem;
    const bool anInHand2 = k.mHand2 == aService->mItem;
    if (!anInHand1 && !anInHand2)
        return;
    // When both hands hold the item, hand 1 gives it up.
    const bool aFromHand2 = !anInHand1;
    if (aFromHand2)
        k.mHand2 = 0;
    else
        k.mHand1 = 0;
    thePet.FinishService(mMission->PetPatientIncreaseFactor);
    // Only services flagged mSideValue mirror the effect for a pet on the right.
    const bool aMirrored = aService->mSideValue && thePet.mSide != 0;
    AddNeedFX(thePet, aNeed, aMirrored ? 1 : 0);

    if (aNeed == PET_NEED_FOOD)
        aPlay(aService->mSound);
    // Some needs sound a second time: e.g. a toy taken from hand 2 sounds on arrival and again
    // here.
    const bool aTwiceFromHand2 = aNeed == PET_NEED_TOILET || aNeed == PET_NEED_TOY || aNeed == PET_NEED_WASH;
    const bool aTwiceFromHand1 = aNeed == PET_NEED_TOY || aNeed == PET_NEED_WASH;
    if ((aFromHand2 && aTwiceFromHand2) || (!aFromHand2 && !anInHand2 && aTwiceFromHand1))
        aPlay(aService->mSound);
}

// Only clears the visit mark of the storage's cell; the storage index and cell are range-checked
// first.
void Stage::ServeStorage(int theStorage)
{
    FloorGrid* aGrid = GetFloorGrid();
    if (aGrid == nullptr || theStorage < 0 || theStorage >= mPetStorageList.Count())
        return;
    const int aCell = mPetStorageList.GetStorage(theStorage).mCell;
    if (aCell >= 0 && aCell < static_cast<int>(aGrid->mCells.size()))
        aGrid->mCells[aCell].mVisitMark = false;
}

// Fills free hands from the two orders in turn; each order is cleared once handled.
void Stage::TakeSupply(int theTable)
{
    if (theTable < 0 || theTable >= mItemTableList.Count())
        return;
    const int anAccessCell = mItemTableList.GetTable(theTable).mAccessCell;
    Keeper& k = *mKeeper;
    for (int* anOrder : {&k.mOrder1, &k.mOrder2})
    {
        // An empty order is skipped and keeps no hand.
        if (*anOrder == 0)
            continue;
        int* aHand = k.mHand1 == 0 ? &k.mHand1 : (k.mHand2 == 0 ? &k.mHand2 : nullptr);
        // With no free hand the order is dropped without taking anything.
        if (aHand == nullptr)
        {
            *anOrder = 0;
            continue;
        }
        SupplyStation* aStation = nullptr;
        // Any table sharing this table's access cell can supply the order; a station belongs to
        // table u when its mIndex equals u.
        for (int u = 0; u < mItemTableList.Count() && aStation == nullptr; ++u)
        {
            if (mItemTableList.GetTable(u).mAccessCell != anAccessCell)
                continue;
            for (int s = 0; s < mSupplyShelf.StationCount(); ++s)
            {
                SupplyStation& aCandidate = mSupplyShelf.GetStation(s);
                if (aCandidate.mKind == *anOrder && aCandidate.mIndex == u)
                {
                    aStation = &aCandidate;
                    break;
                }
            }
        }
        // With no matching station the order stays, to be tried on a later visit.
        if (aStation == nullptr)
            continue;

        *aHand = *anOrder;
        // Stock of 0 or less means the unit is bought on the spot, marked by the loss animation on
        // the shop view.
        if (aStation->mStock <= 0)
        {
            if (mShopView)
                mShopView->mTopAnims.AddAnim(&mShopView->mAnimTemplates[LOSS_TEMPLATE], aStation->mCenterX,
                                             aStation->mCenterY - LOSS_MARK_RISE);
            if (mApp)
                mApp->PlaySample(SOUND_BOUGHT_ON_SPOT);
        }
        else if (mApp)
            mApp->PlaySample(SOUND_FROM_STOCK);
        // Stock may go negative, counting units bought on the spot.
        --aStation->mStock;
        // Example: kind 1 costs 85 * 1.8f = 152.99999 as a double.
        const double aCost = GetSupplyPrice(*anOrder) * static_cast<double>(ON_SPOT_FACTOR);
        // Money and the supply balance are charged only for a unit bought on the spot: from 1000
        // the money falls to 847.
        if (aStation->mStock < 0)
        {
            mMoney = AddScaled(mMoney, -aCost);
            mDaySupplyBalance = AddScaled(mDaySupplyBalance, -aCost);
        }
        // The day's supply cost grows for every unit, taken from stock or not; from 0 the example
        // gives 152.
        mDaySupplyCost = AddScaled(mDaySupplyCost, aCost);
        *anOrder = 0;
    }
}

// The chair index is also the customer's index in the spawner.
void Stage::ServeCustomer(int theChair)
{
    FloorGrid* aGrid = GetFloorGrid();
    if (theChair < 0 || theChair >= mSpawner.CustomerCount() || theChair >= mCustomerChairList.Count() ||
        aGrid == nullptr)
        return;
    const int aCell = mCustomerChairList.GetChair(theChair).mCell;
    if (aCell < 0 || aCell >= static_cast<int>(aGrid->mCells.size()) || !aGrid->mCells[aCell].mVisitMark)
        return;
    // The mark is cleared before the customer's state is checked, so an arrival at a customer who
    // is not waiting is spent.
    aGrid->mCells[aCell].mVisitMark = false;
    NPC& aCustomer = mSpawner.GetCustomer(theChair);
    if (aCustomer.mState != CUSTOMER_WAITING)
        return;

    // Counter-game customers only start their game here; winning it and paying are handled by
    // CounterAction.
    if (aCustomer.mType >= CUSTOMER_TARGET_BAR && aCustomer.mType <= CUSTOMER_WHEEL)
    {
        aCustomer.mState = CUSTOMER_ATTENDED;
        mKeeper->mState = Keeper::STATE_ATTENDING;
        return;
    }
    if (aCustomer.mType != CUSTOMER_SUPPLY_BUYER)
        return;

    Keeper& k = *mKeeper;
    const bool anInHand1 = k.mHand1 == aCustomer.mWantedSupply;
    const bool anInHand2 = k.mHand2 == aCustomer.mWantedSupply;
    if (!anInHand1 && !anInHand2)
        return;
    // If PatienceFactor yields 1.3f, the scaled price is 454.99998 and 1000 money becomes 1454.
    const float aFactor = PatienceFactor(aCustomer.mPatience, SUPPLY_SALE_HIGH_PATIENCE_FACTOR);
    const double aScaled = SUPPLY_PRICE * static_cast<double>(aFactor);
    // Both hands pay the scaled price, one hand the plain price; the day's income books what
    // was paid.
    if (anInHand1 && anInHand2)
    {
        // With the supply in both hands only hand 1 is emptied; hand 2 keeps its unit.
        k.mHand1 = 0;
        mMoney = AddScaled(mMoney, aScaled);
        mDayIncome = AddScaled(mDayIncome, aScaled);
    }
    else
    {
        (anInHand1 ? k.mHand1 : k.mHand2) = 0;
        mMoney += SUPPLY_PRICE;
        mDayIncome += SUPPLY_PRICE;
    }

    aCustomer.mState = CUSTOMER_LEAVING;
    aCustomer.mNextState = CUSTOMER_LEAVING;
    // The customer is removed mRemoveDelay ticks after this tick.
    aCustomer.mRemoveTime = aCustomer.mTick + aCustomer.mRemoveDelay;
    ++mDayCustomersServed;
    User* aUser = mApp ? mApp->mUser : nullptr;
    CountAction(ACTION_CUSTOMER_SERVED, aUser);
    ShowCashBars();
    if (mApp)
        mApp->PlaySample(SOUND_EARN_MONEY);
    if (mCurrentView)
        mCurrentView->AddFX(128, 160, aCustomer.mX, aCustomer.mY, 80, 40, 6, false, false, 0, 1);
}

// Acts on the customer whose chair's access cell is the keeper's cell; the first such chair wins.
void Stage::CounterAction()
{
    FloorGrid* aGrid = GetFloorGrid();
    if (aGrid == nullptr)
        return;
    const int aCell = aGrid->CellIndexAt(mKeeper->mX, mKeeper->mY);
    int aChair = -1;
    for (int i = 0; i < mCustomerChairList.Count(); ++i)
        if (mCustomerChairList.GetChair(i).mAccessCell == aCell)
        {
            aChair = i;
            break;
        }
    // No chair there, or no customer for that chair, means no action.
    if (aChair < 0 || aChair >= mSpawner.CustomerCount())
        return;
    NPC& aCustomer = mSpawner.GetCustomer(aChair);
    switch (aCustomer.mType)
    {
    case CUSTOMER_TARGET_BAR:
    case CUSTOMER_THREE_TARGETS:
        CatchTargets(aCustomer);
        break;
    case CUSTOMER_CLICK_COUNT:
        // The click that reaches mClicksNeeded finishes the game; later clicks take the other
        // branch.
        if (aCustomer.mClicks < aCustomer.mClicksNeeded)
        {
            if (++aCustomer.mClicks == aCustomer.mClicksNeeded)
                FinishCounter(aCustomer);
        }
        else
        {
            // Already counted out: served again quietly, paid after its own delay.
            aCustomer.mState = CUSTOMER_PAID;
            // Example: a customer at x 320 is paid 80 ticks from now, with no sound and the mark
            // at the customer's own height.
            aCustomer.mPayDelay = aCustomer.mX / 4;
            if (mCurrentView)
                mCurrentView->mMiddleAnims.AddAnim(&mCurrentView->mAnimTemplates[COUNTER_DONE_TEMPLATE],
                                                   aCustomer.mX, aCustomer.mY);
            aCustomer.mPayTime = aCustomer.mTick + aCustomer.mPayDelay;
            mKeeper->mState = Keeper::STATE_IDLE;
        }
        break;
    case CUSTOMER_WHEEL:
        SpinWheel(aCustomer);
        break;
    default:
        break;
    }
}

// One press checks the needle against every remaining target.
void Stage::CatchTargets(NPC& theCustomer)
{
    // Example: bar left 100, target 50 and width 21 give x 150, hit by a needle from 140 to 160
    // inclusive.
    const int aHalf = theCustomer.mTargetWidth / 2;
    for (size_t j = 0; j < theCustomer.mTargets.size();)
    {
        const int x = theCustomer.mBarLeft + theCustomer.mTargets[j];
        // A miss moves on; a hit erases without advancing j.
        if (theCustomer.mNeedleX < x - aHalf || theCustomer.mNeedleX > x + aHalf)
        {
            ++j;
            continue;
        }
        if (mCurrentView)
            mCurrentView->AddFX(60, 60, x, theCustomer.mNeedleY, 30, 4, 7, false, false, 0, 1);
        // The next target moves into this index, so overlapping ranges fall to one release.
        theCustomer.mTargets.erase(theCustomer.mTargets.begin() + static_cast<std::ptrdiff_t>(j));
        // The last target caught finishes the game at once.
        if (theCustomer.mTargets.empty())
        {
            FinishCounter(theCustomer);
            return;
        }
    }
}

// Marks the customer paid and frees the keeper.
void Stage::FinishCounter(NPC& theCustomer)
{
    theCustomer.mState = CUSTOMER_PAID;
    theCustomer.mPayDelay = theCustomer.mX / 4;
    if (mCurrentView)
        mCurrentView->mMiddleAnims.AddAnim(&mCurrentView->mAnimTemplates[COUNTER_DONE_TEMPLATE],
                                           theCustomer.mX, theCustomer.mY - COUNTER_DONE_RISE);
    if (mApp)
        mApp->PlaySample(SOUND_COUNTER_DONE);
    // Pay falls COUNTER_PAY_TICKS after this tick; mPayDelay is set from x as in the click-count
    // branch but not used for this time.
    theCustomer.mPayTime = theCustomer.mTick + COUNTER_PAY_TICKS;
    mKeeper->mState = Keeper::STATE_IDLE;
}

void Stage::SpinWheel(NPC& theCustomer)
{
    // Sector 0..7, taking CrtRand as non-negative.
    int r = platform::CrtRand() % WHEEL_SECTORS;
    const CustomerWishWeights aWeights = ComputeSpeciesWeights();
    // Odd sectors win pet kinds 1..4; one no customer can wish for hands over to the next sector.
    if (r % 2 == 1)
    {
        // Odd sectors 1, 3, 5 and 7 give kinds 1, 2, 3 and 4.
        const int aKind = r / 2 + 1;
        int aSum = 0;
        for (int b = 0; b < 4; ++b)
            if (BUTTON_KIND[b] == aKind)
                for (int a = 0; a < 4; ++a)
                    aSum += aWeights.mSpeciesPercent[b * 4 + a];
        // The next sector is even; from sector 7 it wraps to 0.
        if (aSum == 0)
            r = (r + 1) % WHEEL_SECTORS;
    }
    // The stop angle is the sector's middle, e.g. sector 3 gives 3 * 0.785 + 0.3925 = 2.7475,
    // rounded through float.
    const float anAngle = static_cast<float>(r * SECTOR_ANGLE + HALF_SECTOR_ANGLE);
    // One full turn is added on top of the stop angle.
    theCustomer.mSpinAngle = static_cast<double>(anAngle) + FULL_TURN;
    theCustomer.mState = CUSTOMER_WHEEL_SLOWING;
    mKeeper->mState = Keeper::STATE_IDLE;
}
} // namespace StageManagement
