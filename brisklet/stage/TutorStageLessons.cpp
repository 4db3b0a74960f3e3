// The lessons' steps: what each waits for, and its effects as it moves on.
#include "brisklet/stage/TutorStage.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/views/StageView.h"

namespace StageManagement
{
namespace
{
// Lessons two, three and four end by setting the balance to this amount outright, not by adding
// it.
constexpr int LESSON_MONEY = 50000;
// The number of day ticks STEP_TIME_PASSED waits after SecondCageFilled stamps mStepTick.
constexpr int CAGES_SHOWN_WAIT = 300;
// The patience HoldSecondCustomer writes onto the second customer on each call.
constexpr int PATIENCE_HELD = 24000;
// The patience drop rate while a step wants patience to drain. A rate of 0 stops the drain.
constexpr int DRAIN_ON = 6000;
// Lesson 4's cages: reward items for cages 0 and 1.
constexpr int CAGE_ITEM_ONE_PET = 3;
constexpr int CAGE_ITEM_TWO_PETS = 23;

// Passed to SetTutorialShown as each of lessons one to three ends. Lesson four sets no flag here.
constexpr int FLAG_LESSON_ONE = 5;
constexpr int FLAG_LESSON_TWO = 6;
constexpr int FLAG_LESSON_THREE = 7;
} // namespace

// Tells whether a wait holds now, reading only stage state and changing nothing.
bool Tutor_stage::StepReady(StepWait theWait) const
{
    switch (theWait)
    {
    case StepWait::NEVER:
        return false;
    case StepWait::ALWAYS:
        return true;
    case StepWait::THREE_BEDS:
        // Lesson 4 works on beds 0..2.
        return mBedList.Count() >= 3;
    case StepWait::CLICKED:
        // Several step effects clear mClicked, so this waits for a click made after they ran.
        return mClicked != 0;
    case StepWait::BED_MENU_OPEN:
        return BedAt(0) != nullptr && BedAt(0)->mMenuState != MENU_CLOSED;
    case StepWait::BED_PET:
        return BedPet(0) != nullptr;
    case StepWait::BED_PET_GROWN:
        // A grown pet is not enough: the shop view must also exist.
        return BedPet(0) != nullptr && BedPet(0)->mGrowth >= Pet::FULL_GROWTH && mShopView != nullptr;
    case StepWait::BED_MENU_CLOSED:
        return BedAt(0) != nullptr && BedAt(0)->mMenuState == MENU_CLOSED;
    case StepWait::NO_CUSTOMERS:
        return mSpawner.CustomerCount() == 0;
    case StepWait::CLICKED_WITH_TWO_PETS:
        return mClicked != 0 && BedPet(0) != nullptr && BedPet(1) != nullptr;
    case StepWait::TWO_FOODS:
        // Both of the keeper's hands must hold 1. WASTE_CLEARED later wants both back at 0.
        return mKeeper && mKeeper->mHand1 == 1 && mKeeper->mHand2 == 1;
    case StepWait::TWO_PETS_GROWN:
        return BedPet(0) != nullptr && BedPet(1) != nullptr && BedPet(0)->mGrowth >= Pet::FULL_GROWTH &&
               BedPet(1)->mGrowth >= Pet::FULL_GROWTH;
    case StepWait::WASTE_CLEARED:
        // Bed 0's pet must have no toilet pending, the flag BothFed sets, and both hands must be
        // empty.
        return BedPet(0) != nullptr && !BedPet(0)->mToiletPending && mKeeper && mKeeper->mHand1 == 0 &&
               mKeeper->mHand2 == 0;
    case StepWait::FIRST_CAGE_TAKEN:
        return !mHoldSlots[0].mPets.empty();
    case StepWait::SECOND_CAGE_FULL:
        return mHoldSlots[1].mPets.size() == 2;
    case StepWait::STEP_TIME_PASSED:
        // If mStepTick is 1000, this becomes true from day tick 1301.
        return mDayTick - mStepTick > CAGES_SHOWN_WAIT;
    case StepWait::BED_PET_PLACED:
    {
        bool aPlaced = false;
        // True if any of beds 0..2 exists with its menu in the pet state. Once one is found, the
        // rest are not read.
        for (int b : {0, 2, 1})
            aPlaced = aPlaced || (BedAt(b) && BedAt(b)->mMenuState == MENU_PET);
        return aPlaced;
    }
    case StepWait::BEDS_EMPTY:
    {
        bool anEmpty = true;
        // All three beds must exist and be closed. A missing bed makes this false.
        for (int b : {0, 2, 1})
            anEmpty = anEmpty && BedAt(b) && BedAt(b)->mMenuState == MENU_CLOSED;
        return anEmpty;
    }
    }
    // Any value outside the cases above waits forever.
    return false;
}

// ---- lesson 1: a pet placed, fed and sold ----

void Tutor_stage::BeginLessonOne()
{
    ShowPanels(STEP_LESSON_START, 1);
    MakePointer(mPointer, 440, 350);
}

void Tutor_stage::BedMenuOpened()
{
    ShowPanels(STEP_OPEN_BED_MENU, 0);
    PointerY(mPointer, 2500);
}

void Tutor_stage::PetPlaced()
{
    // Needs a pet on bed 0, which is dereferenced without a check.
    Pet* aPet = BedPet(0);
    ShowPanels(STEP_PLACE_PET, 0);
    PlacePointer(mPointer, 577, 483);
    // Exactly one food is stocked at station 0 for the one pet that is made hungry.
    mSupplyShelf.GetStation(0).mStock = 1;
    aPet->mState = PET_NEED_FOOD;
    // Clears the click so that the next CLICKED wait needs a fresh click.
    mClicked = 0;
}

void Tutor_stage::FeedingRead()
{
    ShowPanels(STEP_READ_FEEDING, 0);
}

void Tutor_stage::PetFed()
{
    // The position and the target are both moved, so the window stays where it is put.
    mShopView->mTutorialWindows[1].mX = -400;
    mShopView->mTutorialWindows[1].mTargetX = -400;
    ShowPanels(STEP_FEED_PET, 0);
    PointerY(mPointer, 2500);
    SpawnLessonCustomer(CUSTOMER_PET_BUYER, 3, 3);
}

void Tutor_stage::PetSold()
{
    ShowPanels(STEP_SELL_PET, 0);
    SetTutorialShown(FLAG_LESSON_ONE);
}

// ---- lesson 2: customers left alone, then served at the counter ----

void Tutor_stage::BeginLessonTwo()
{
    MakePointer(mPointer, 365, 2000);
    SpawnLessonCustomer(CUSTOMER_CLICK_COUNT);
    SpawnLessonCustomer(CUSTOMER_PET_BUYER, 3, 3);
    // Every bed gets a pet made with 3 and 4, already fully grown, so buyers can be served at
    // once.
    for (Bed* aBed : mBedList.mBeds)
        GiveBedPet(aBed, 3, 4)->mGrowth = Pet::FULL_GROWTH;
    ShowPanels(STEP_LESSON_START, 2);
    SetPatienceDropRate(DRAIN_ON);
}

void Tutor_stage::HoldSecondCustomer()
{
    // With fewer than two customers nothing changes. Each call resets the patience to the held
    // value.
    if (mSpawner.CustomerCount() >= 2)
        mSpawner.GetCustomer(1).mPatience = PATIENCE_HELD;
}

void Tutor_stage::CustomersLeft()
{
    PointerY(mPointer, 20);
    SetPatienceDropRate(0);
    ShowPanels(STEP_LEAVE_CUSTOMERS, 0);
    // A y of -1000 is the marker ShowCounterPanel checks, so the counter panel can show only after
    // this step has run.
    if (mShopView)
        mShopView->mTutorialWindows[1].mY = -1000;
    SpawnLessonCustomer(CUSTOMER_CLICK_COUNT);
}

// The counter's panel, once the keeper first reaches it.
void Tutor_stage::ShowCounterPanel()
{
    // Shows the counter panel only while the keeper is attending and CustomersLeft has moved
    // window 1.
    if (mKeeper && mKeeper->mState == Keeper::STATE_ATTENDING && mShopView &&
        mShopView->mTutorialWindows[1].mY == -1000)
        ShowPanels(STEP_SERVE_CLICKS, 1);
}

// A customer served without a drain: the next one drains, three targets after the click count
// and a target bar after the three targets.
void Tutor_stage::CalmCustomerServed()
{
    PointerY(mPointer, 2000);
    SetPatienceDropRate(DRAIN_ON);
    ShowPanels(mTutorialStep, 0);
    // After STEP_SERVE_CLICKS the next customer has three targets. After any other step it has a
    // target bar.
    SpawnLessonCustomer(mTutorialStep == STEP_SERVE_CLICKS ? CUSTOMER_THREE_TARGETS : CUSTOMER_TARGET_BAR);
}

// A customer served with a drain: the next one of its type comes without, its pets for sale.
void Tutor_stage::DrainingCustomerServed()
{
    PointerY(mPointer, 20);
    // Every bed is put in the pet menu state, which is the state BED_PET_PLACED looks for.
    SetMenuStateOfAllBeds(MENU_PET);
    SetPatienceDropRate(0);
    ShowPanels(mTutorialStep, 0);
    SpawnLessonCustomer(mTutorialStep == STEP_SERVE_TARGETS_DRAINING ? CUSTOMER_THREE_TARGETS
                                                                     : CUSTOMER_TARGET_BAR);
}

void Tutor_stage::LessonTwoDone()
{
    ShowPanels(STEP_SERVE_BAR, 0);
    mMoney = LESSON_MONEY;
    SetTutorialShown(FLAG_LESSON_TWO);
}

// ---- lesson 3: two pets fed with both hands, their waste cleared, both sold ----

void Tutor_stage::BeginLessonThree()
{
    MakePointer(mPointer, 135, 150);
    TurnPointer(mPointer, -2.3f);
    ShowPanels(STEP_LESSON_START, 3);
    mClicked = 0;
}

void Tutor_stage::HandsRead()
{
    ShowPanels(STEP_READ_HANDS, 0);
    PlacePointer(mPointer, 400, 100);
    TurnPointer(mPointer, 3.14f);
    mClicked = 0;
}

void Tutor_stage::BuyersRead()
{
    ShowPanels(STEP_READ_BUYERS, 0);
    PointerX(mPointer, 3805);
    mClicked = 0;
    // Bed i gets a pet of kind i + 1.
    for (int i = 0; i < mBedList.Count() && i < LAST_PET_KIND; ++i)
        GiveBedPet(mBedList.GetBed(i), i + 1, i + 1);
    SpawnLessonCustomer(CUSTOMER_PET_BUYER, 2, 2);
    SpawnLessonCustomer(CUSTOMER_PET_BUYER, 1, 1);
    // Customer 0 asks for breed 2 and customer 1 for breed 1, the breeds put on beds 1 and 0.
    if (mSpawner.CustomerCount() > 0)
        mSpawner.GetCustomer(0).mWantedBreed = 2;
    if (mSpawner.CustomerCount() > 1)
        mSpawner.GetCustomer(1).mWantedBreed = 1;
}

void Tutor_stage::TwoFeedingsRead()
{
    ShowPanels(STEP_READ_TWO_FEEDINGS, 0);
    mClicked = 0;
    // Needs pets on beds 0 and 1. Both are made hungry, and two foods are stocked to match.
    BedPet(0)->mState = PET_NEED_FOOD;
    BedPet(1)->mState = PET_NEED_FOOD;
    mSupplyShelf.GetStation(0).mStock = 2;
}

void Tutor_stage::TwoFoodsTaken()
{
    // The second pointer is created here, and the later steps of lesson three move it.
    MakePointer(mPointer2, 440, 300);
    ShowPanels(STEP_TAKE_TWO_FOODS, 0);
    TurnPointer(mPointer, 0.0f);
    PlacePointer(mPointer, 287, 300);
}

void Tutor_stage::BothFed()
{
    ShowPanels(STEP_FEED_BOTH, 0);
    PointerX(mPointer, 3000);
    PlacePointer(mPointer2, 450, 100);
    // Only bed 0's pet gets waste, and WASTE_CLEARED checks that pet alone.
    BedPet(0)->mToiletPending = true;
}

void Tutor_stage::WasteCleared()
{
    ShowPanels(STEP_CLEAN_UP, 0);
    PointerX(mPointer, 3000);
    PointerY(mPointer2, 3000);
}

void Tutor_stage::LessonThreeDone()
{
    SetTutorialShown(FLAG_LESSON_THREE);
    mMoney = LESSON_MONEY;
}

// ---- lesson 4: pets caged, beds refilled, sold from beds and cages ----

void Tutor_stage::BeginLessonFour()
{
    // Without an app or a user the cages are left unset, but the beds are still filled.
    User* aUser = mApp ? mApp->mUser : nullptr;
    MakePointer(mPointer, 4035, 370);
    ShowPanels(STEP_LESSON_START, 4);
    if (aUser)
    {
        aUser->mCageItems[0] = CAGE_ITEM_ONE_PET;
        aUser->mCageItems[1] = CAGE_ITEM_TWO_PETS;
        for (int i = 0; i < NUM_CAGE_SLOTS && i < User::NUM_CAGES; ++i)
        {
            const int anItem = aUser->mCageItems[i];
            // Items outside 1..NUM_REWARD_ITEMS-1 leave that hold slot as it was.
            if (anItem <= 0 || anItem >= User::NUM_REWARD_ITEMS)
                continue;
            mHoldSlots[i].mItemId = anItem;
            // The slot's capacity is the item's mParamB less CAPACITY_BASE.
            mHoldSlots[i].SetCapacity(aUser->mRewardItems[anItem].mParamB - PetHoldSlot::CAPACITY_BASE);
        }
        // The hold slot keeps its setup while the user's second cage item is cleared.
        // FirstCageTaken puts it back.
        aUser->mCageItems[1] = 0;
    }
    for (Bed* aBed : mBedList.mBeds)
        GiveBedPet(aBed, 3, 4)->mGrowth = Pet::FULL_GROWTH;
    // Needs pets on beds 0..2, which the THREE_BEDS wait allows for.
    BedPet(0)->mKind = 1;
    BedPet(0)->mBreed = 1;
    for (int b : {1, 2})
    {
        BedPet(b)->mKind = 3;
        BedPet(b)->mBreed = 2;
    }
    mClicked = 0;
}

void Tutor_stage::CagesRead()
{
    MakePointer(mPointer2, 600, 80);
    PlacePointer(mPointer, 445, 340);
    mClicked = 0;
    SpawnLessonCustomer(CUSTOMER_PET_BUYER, 2, 3);
    SpawnLessonCustomer(CUSTOMER_PET_BUYER, 4, 4);
    SpawnLessonCustomer(CUSTOMER_PET_BUYER, 2, 3);
    ShowPanels(STEP_READ_CAGES, 0);
}

void Tutor_stage::FirstCageTaken()
{
    PlacePointer(mPointer2, 750, 240);
    TurnPointer(mPointer2, -2.3f);
    PointerX(mPointer, 4445);
    if (mApp && mApp->mUser)
        mApp->mUser->mCageItems[1] = CAGE_ITEM_TWO_PETS;
    ShowPanels(STEP_CAGE_ONE_PET, 0);
}

void Tutor_stage::SecondCageFilled()
{
    PointerY(mPointer2, 4444);
    ShowPanels(STEP_CAGE_TWO_PETS, 0);
    // Stamps the start of the wait that STEP_TIME_PASSED measures.
    mStepTick = mDayTick;
}

void Tutor_stage::CagesShown()
{
    ShowPanels(STEP_CAGES_SHOWN, 0);
}

void Tutor_stage::AnyPetPlaced()
{
    ShowPanels(STEP_PLACE_ANY_PET, 0);
    // Only beds without a pet are refilled, but the next loop grows every bed's pet, including
    // those already there.
    for (Bed* aBed : mBedList.mBeds)
        if (!aBed->mOccupied || aBed->mPet == nullptr)
            GiveBedPet(aBed, 2, 3);
    for (Bed* aBed : mBedList.mBeds)
        aBed->mPet->mGrowth = Pet::FULL_GROWTH;
}

void Tutor_stage::BedsEmptied()
{
    ShowPanels(STEP_EMPTY_BEDS, 0);
    PlacePointer(mPointer2, 750, 240);
    TurnPointer(mPointer2, -2.3f);
    PlacePointer(mPointer, 600, 80);
    SpawnLessonCustomer(CUSTOMER_PET_BUYER, 1, 1);
    SpawnLessonCustomer(CUSTOMER_PET_BUYER, 3, 2);
    SpawnLessonCustomer(CUSTOMER_PET_BUYER, 3, 2);
}

// The pointers leave the cages emptied; the last panel once three pets are caged.
void Tutor_stage::PointAtEmptyCages()
{
    // Each cage that has been emptied sends its pointer to x 4445.
    if (mHoldSlots[0].mPets.empty())
        PointerX(mPointer, 4445);
    if (mHoldSlots[1].mPets.empty())
        PointerX(mPointer2, 4445);
    // One pet in cage 0 and two in cage 1 make three, which shows the last panel.
    if (mHoldSlots[0].mPets.size() + mHoldSlots[1].mPets.size() == 3)
        ShowPanels(STEP_SELL_FROM_CAGES, 0);
}

void Tutor_stage::LessonFourDone()
{
    // Unlike the earlier lessons, lesson four sets no shown flag here.
    mMoney = LESSON_MONEY;
}
} // namespace StageManagement
