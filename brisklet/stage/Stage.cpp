#include "brisklet/stage/Stage.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/BedMenuLayout.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/FloorLayout.h"
#include "brisklet/stage/GameRandom.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/LevelFile.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/PetStorage.h"
#include "brisklet/stage/StageSounds.h"
#include "brisklet/views/ComicView.h"
#include "brisklet/views/DCapAnim.h"
#include "brisklet/views/FailureView.h"
#include "brisklet/views/ItemCombinationView.h"
#include "brisklet/views/ItemSetupView.h"
#include "brisklet/views/PetShopView.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/TodayHitsView.h"
#include "brisklet/views/TodaySummaryView.h"
#include "ovraappframework/foundation/Debug.h"
#include "ovraappframework/media/MusicInterface.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/Time.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace StageManagement
{
namespace
{
constexpr int KEEPER_WIDTH = 130;
constexpr int KEEPER_HEIGHT = 182;
constexpr int KEEPER_SPEED = 3;
// The keeper starts on cell 47's point (cell 57's column), or on cell 67 in a lesson.
constexpr int KEEPER_START_X_CELL = 57;
constexpr int KEEPER_START_Y_CELL = 47;
constexpr int KEEPER_LESSON_CELL = 67;
constexpr int BLOCKED_TOP_CELLS = 20;
// Keeper items that make the keeper faster.
struct KeeperSpeedItem
{
    int mItem;
    int mSpeed;
};
constexpr KeeperSpeedItem KEEPER_SPEED_ITEMS[] = {{8, 4}, {21, 6}};
constexpr int TRACK_BLOG = 15;
constexpr int TRACK_BETWEEN_DAYS = 19;
constexpr int TRACK_SUMMARY = 10;

constexpr int NUM_SPECIES = 16;
constexpr int STATION_SIZE = 32;
constexpr int STATION_OFF_SCREEN_X = -50;
constexpr int STATION_OFF_SCREEN_Y = 0;
constexpr int BED_FACING = 1;
constexpr int CAGE_TYPE = 0;
// Extra weight of the featured species, by choice.
constexpr int FEATURED_BONUS[3] = {37, 28, 18};
constexpr int SUPPLY_WEIGHTS[6] = {17, 17, 17, 17, 16, 16};

// Decoration items and the decoration level each gives; the bonus items add to it.
constexpr std::pair<int, int> DECORATION_LEVELS[] = {{17, 1}, {25, 2}, {30, 3}};
constexpr std::pair<int, int> DECORATION_BONUS_LEVELS[] = {{5, 1}, {14, 2}};

constexpr int SCENE_TICKS = 300;
constexpr int WHEEL_MONEY = 1000;

constexpr int SOUND_DAY_PASSED = 15;
constexpr int SOUND_DAY_ENDED = 33;
constexpr int SOUND_TIME_WARNING = 34;
constexpr int SOUND_MENU_CHOICE = 54;

constexpr int GOAL_X = 530;
constexpr int GOAL_Y = 50;
constexpr int MENU_FX_SIZE = 95;
constexpr int MENU_FX_TICKS = 40;
constexpr int SPECIES_MENU_FRAMES = 8;
constexpr int ANIMAL_MENU_FRAMES = 15;
constexpr int CAGE_SPOT_SPACING = 40;

// From this many actions of one kind in a row, each further one earns the player a combo.
constexpr int COMBO_STREAK = 10;
// A sale's price factor by the buyer's patience: low, plain between, high.
constexpr int LOW_PATIENCE = 3000;
constexpr int HIGH_PATIENCE = 24000;
constexpr float LOW_PATIENCE_FACTOR = 0.8f;
constexpr float PET_SALE_HIGH_PATIENCE_FACTOR = 4.0f;
constexpr double MARK_BONUS = 2.0;
// The money effect's spots over the cash counter.
constexpr int CASH_BAR_X[3] = {700, 600, 800};
constexpr int CASH_BAR_Y = 35;

constexpr int PET_CARE_ITEM = 34;
constexpr int SMALL_PET_CARE_ITEM = 19;

// From which mission on a species is offered, and whether a lesson offers it.
enum class LessonOffer
{
    NONE,
    ALL_BUT_LAST, // every lesson except the last one
    LAST_ONLY,
};
struct SpeciesOffer
{
    int mSpecies;
    int mFromMission;
    LessonOffer mLessons;
};
constexpr SpeciesOffer SPECIES_OFFERS[] = {
    {0, 0, LessonOffer::NONE},           {2, 0, LessonOffer::NONE},   {8, 3, LessonOffer::NONE},
    {4, 6, LessonOffer::NONE},           {6, 6, LessonOffer::NONE},   {14, 9, LessonOffer::NONE},
    {10, 11, LessonOffer::ALL_BUT_LAST}, {12, 14, LessonOffer::NONE}, {1, 17, LessonOffer::NONE},
    {15, 21, LessonOffer::LAST_ONLY},    {5, 24, LessonOffer::NONE},  {7, 26, LessonOffer::NONE},
    {3, 28, LessonOffer::NONE},          {11, 30, LessonOffer::NONE}, {9, 33, LessonOffer::NONE},
    {13, 35, LessonOffer::NONE},
};

// A click's mark stays for its own day: a later day or mission starts without one.
void ClearVisitMarks(FloorGrid* theGrid)
{
    if (theGrid)
        for (RectangleCell& aCell : theGrid->mCells)
            aCell.mVisitMark = false;
}

// The species of animal button theBreedIndex under species button theButton.
int SpeciesOfButton(int theButton, int theBreedIndex)
{
    return (BUTTON_KIND[theButton] - 1) * 4 + theBreedIndex;
}
} // namespace

Stage::Stage(int theCountryIndex) : mCountryIndex(theCountryIndex) {}

Stage::~Stage()
{
    delete mKeeper;
    mKeeper = nullptr;
    delete mBlogView;
    delete mTodayHitsView;
    delete mPetShopView;
    delete mItemCombinationView;
    delete mItemSetupView;
    delete mTodaySummaryView;
    delete mFailureView;
    delete mComicView;
    // The beds and pets go with their lists; the shop view's grid goes last, with the view.
    mBedList.DeleteAll();
    mPetList.DeleteAll();
    delete mShopView;
}

void Stage::Update()
{
    if (mLastTickTime == 0)
        mLastTickTime = GetTickCount();
    mLastTickTime = GetTickCount();
    if (mDayOver != 0 || mResultState == RESULT_DAY_ENDED || mPhase != PHASE_PLAYING)
        return;

    UpdateCageTimers();
    PlayTick();
}

void Stage::PlayTick()
{
    UpdateStationHovers();
    UpdateHovers();
    if (mCurrentView)
    {
        mCurrentView->RemoveFinishedFX();
        mCurrentView->RemoveFinishedPetFX();
        mCurrentView->UpdateFX();
        mCurrentView->UpdatePetFX();
    }

    if (mKeeper->mState != Keeper::STATE_BED_MENU && mKeeper->mState != Keeper::STATE_ATTENDING)
    {
        if (mCurrentView)
        {
            mCurrentView->RemoveFinishedCarFX();
            mCurrentView->UpdateCarFX();
        }
        RemoveLeavingPets();
        UpdatePets();
        mSpawner.UpdateCustomers(mSpawnTick);
        UpdateCustomers();
        const int aMissionNumber = mApp && mApp->mUser ? mApp->mUser->mMissionNumber : 0;
        if (mSpawner.TrySpawn(mSpawnTick, mCustomerChairList, ComputeSpeciesWeights(),
                              StationCountForLevel(aMissionNumber), aMissionNumber) &&
            mApp)
            mApp->PlaySample(SOUND_CUSTOMER_IN);
        mKeeper->Update(GetFloorGrid());
        ++mDayTick;
        ++mSpawnTick;
        mLastTickTime = GetTickCount();
        CheckDayEnd();
    }

    switch (mKeeper->mState)
    {
    case Keeper::STATE_ATTENDING:
        UpdateAttendedCustomers();
        break;
    case Keeper::STATE_BED_MENU:
        if (mBedMenuDueTick <= mFrameTick)
            UpdateBedMenu();
        break;
    case Keeper::STATE_IDLE:
        UpdateArrivals();
        break;
    default:
        break;
    }
    ++mFrameTick;
}

void Stage::UpdateCageTimers()
{
    const int aLimit = mMission ? mMission->PetPatientDropRateInCage : 0;
    for (PetHoldSlot& aSlot : mHoldSlots)
    {
        if (aSlot.mPets.empty())
            continue;
        if (aSlot.mStartTime == 0)
            aSlot.mStartTime = GetTickCount();
        const uint32_t anElapsed = GetTickCount() - aSlot.mStartTime;
        if (static_cast<int64_t>(anElapsed) > aLimit)
        {
            aSlot.mStartTime = 0;
            aSlot.mPets.front()->mState = PET_LEAVING;
            aSlot.mPets.erase(aSlot.mPets.begin());
            if (mApp && mApp->mUser)
                User::CountUp(&mApp->mUser->mPetsLost);
        }
        else if (aLimit > 0)
            aSlot.mPercentLeft = static_cast<float>(100.0 - static_cast<double>(anElapsed) / aLimit * 100.0);
        else
            aSlot.mPercentLeft = 100.0f; // no time limit to share: the pet leaves at the next check
    }
}

void Stage::CheckDayEnd()
{
    const int aLength = GetDayLength();
    // A day without length gives no warning.
    if (aLength > 0 && mTimeWarningGiven == 0)
    {
        const double aLeft = static_cast<double>(aLength - mDayTick) / aLength;
        if (aLeft < WARNING_SHARE)
        {
            mTimeWarningGiven = 1;
            if (mApp)
                mApp->PlaySample(TimeWarningSound());
        }
    }

    const bool anOver = (mMoney > GetBonusLine() && mMoney > GetPassLine()) || mDayTick > aLength;
    if (!anOver)
        return;
    if (mResultState == RESULT_NONE)
    {
        AnnounceDayEnd();
        mDayOver = 1;
        mResultState = RESULT_DAY_ENDED;
    }
    else if (mResultState == RESULT_SCREEN_DUE)
    {
        User* aUser = mApp ? mApp->mUser : nullptr;
        if (mMoney >= GetPassLine())
        {
            KeepStationStock(aUser);
            if (mCurrentView)
            {
                mCurrentView->ClearFX();
                mCurrentView->ClearCarFX();
                mCurrentView->ClearPetFX();
                mCurrentView->ClearTopLayer();
            }
        }
        if (mMoney > GetBonusLine() && aUser)
            User::CountUp(&aUser->mBonusDays);
        SetState(PHASE_DAY_SUMMARY);
        mResultState = RESULT_NONE;
    }
}

int Stage::TimeWarningSound() const
{
    return SOUND_TIME_WARNING;
}

void Stage::AnnounceDayEnd()
{
    // The sound tells the day's result as the summary counts it: the pass line passes.
    if (mApp)
        mApp->PlaySample(mMoney >= GetPassLine() ? SOUND_DAY_PASSED : SOUND_DAY_ENDED);
    if (mMoney > GetPassLine() && mCurrentView)
        mCurrentView->mMiddleAnims.AddAnim(&mCurrentView->mAnimTemplates[ViewManagement::GOAL_TEMPLATE], GOAL_X,
                                           GOAL_Y);
}

void Stage::KeepStationStock(User* theUser)
{
    if (theUser == nullptr)
        return;
    int32_t* aStocks[6] = {&theUser->mSupplyStock1, &theUser->mSupplyStock2, &theUser->mSupplyStock3,
                           &theUser->mSupplyStock4, &theUser->mSupplyStock5, &theUser->mSupplyStock6};
    for (int i = 0; i < 6; ++i)
        *aStocks[i] = mSupplyShelf.GetStation(i).mStock;
}

void Stage::UpdateArrivals()
{
    for (int i = 0; i < mCustomerChairList.Count(); ++i)
        if (mKeeper->IsIdleAt(mCustomerChairList.GetChair(i)))
            ServeCustomer(i);
    for (int t = 0; t < mItemTableList.Count(); ++t)
        if (mKeeper->IsIdleAt(mItemTableList.GetTable(t)))
            TakeSupply(t);

    FloorGrid* aGrid = GetFloorGrid();
    const int aHere = mKeeper->CurrentCell();
    Bed* aMarkedBed = nullptr;
    for (Bed* aBed : mBedList.mBeds)
        if (aBed->mAccessCell == aHere && aGrid && aBed->mCell >= 0 &&
            aBed->mCell < static_cast<int>(aGrid->mCells.size()) && aGrid->mCells[aBed->mCell].mVisitMark)
        {
            aMarkedBed = aBed;
            break;
        }

    for (int s = 0; s < mPetStorageList.Count(); ++s)
        if (mKeeper->IsIdleAt(mPetStorageList.GetStorage(s)))
            ServeStorage(s);

    if (TrashBinOpen() && mKeeper->IsIdleAt(mTrashCell))
    {
        if (mKeeper->mHand1 != 0 || mKeeper->mHand2 != 0)
        {
            if (mShopView && !mShopView->mFixedAnims.empty() && mShopView->mFixedAnims[0])
                mShopView->mFixedAnims[0]->Replay(1);
            if (mApp)
                mApp->PlaySample(SOUND_TRASH);
        }
        mKeeper->EmptyHands();
    }

    if (aMarkedBed)
        ServePet(aMarkedBed);
    mKeeper->PlanToNextTarget();
}

void Stage::RemoveLeavingPets()
{
    for (size_t i = 0; i < mPetList.mPets.size();)
    {
        Pet* aPet = mPetList.mPets[i];
        if (aPet->mState != PET_LEAVING || aPet->mTick < aPet->mLeaveTick)
        {
            ++i;
            continue;
        }
        if (aPet->mOnBed)
            for (Bed* aBed : mBedList.mBeds)
                if (aBed->mCell == aPet->mCell)
                    aBed->Clear();
        if (mShopView)
        {
            if (aPet->mGrownAnim)
                mShopView->mTopAnims.RemoveAnim(aPet->mGrownAnim);
            if (aPet->mMarkAnim)
                mShopView->mTopAnims.RemoveAnim(aPet->mMarkAnim);
            std::erase_if(mShopView->mPetFXList, [aPet](const PetFX& anFX) { return anFX.mOwner == aPet; });
        }
        mPetList.mPets.erase(mPetList.mPets.begin() + static_cast<std::ptrdiff_t>(i));
        delete aPet;
    }
}

void Stage::UpdateAttendedCustomers()
{
    const int aMouseX = mCurrentView ? mCurrentView->mPrevMouseX : 0;
    const int aMouseY = mCurrentView ? mCurrentView->mPrevMouseY : 0;
    for (int i = 0; i < mSpawner.CustomerCount(); ++i)
    {
        NPC& aCustomer = mSpawner.GetCustomer(i);
        if (aCustomer.mState != CUSTOMER_ATTENDED)
            continue;
        const int aChairValue =
            i < mCustomerChairList.Count() ? mCustomerChairList.GetChair(i).mDecorLevel : 0;
        aCustomer.Update(aChairValue, aMouseX, aMouseY, mMission, mApp);
    }
}

void Stage::UpdateBedMenu()
{
    Bed* aBed = mTargetBed;
    if (aBed == nullptr)
        return;
    // A fixed kind opens the animal menu of its species button at once.
    for (int b = 0; b < 4; ++b)
        if (aBed->mFixedKind != 0 && aBed->mFixedKind == BUTTON_KIND[b])
            aBed->mMenuState = MENU_ANIMAL + b;

    const int aMouseX = mCurrentView ? mCurrentView->mPrevMouseX : 0;
    const int aMouseY = mCurrentView ? mCurrentView->mPrevMouseY : 0;
    if (aBed->mMenuState == MENU_SPECIES)
    {
        if (!mSpeciesMenuShown)
        {
            if (mCurrentView)
                mCurrentView->AddFX(MENU_FX_SIZE, MENU_FX_SIZE, aBed->mX, aBed->mY, MENU_FX_TICKS,
                                    SPECIES_MENU_FRAMES, 0, false, false, 0, 1);
            mBedMenuDueTick = mFrameTick + MENU_FX_TICKS;
            mSpeciesMenuShown = true;
        }
        for (SelectSpeciesButton& aButton : aBed->mSpeciesButtons)
            aButton.UpdateHover(aMouseX, aMouseY);
    }
    else if (aBed->mMenuState >= MENU_ANIMAL && aBed->mMenuState <= MENU_LAST_ANIMAL)
    {
        const int aSpecies = aBed->mMenuState - MENU_ANIMAL;
        if (!mAnimalMenuShown)
        {
            if (mCurrentView)
                mCurrentView->AddFX(MENU_FX_SIZE, MENU_FX_SIZE, aBed->mX, aBed->mY, MENU_FX_TICKS,
                                    ANIMAL_MENU_FRAMES, aSpecies + 1, false, false, 0, 1);
            mAnimalMenuShown = true;
        }
        for (SelectSpeciesButton& aButton : aBed->mSpeciesButtons)
            if (aButton.mIndex == aSpecies)
                for (SelectAnimalButton& anAnimal : aButton.mAnimalButtons)
                    anAnimal.UpdateHover(aMouseX, aMouseY);
    }
}

void Stage::UpdateHovers()
{
    const int aMouseX = mCurrentView ? mCurrentView->mPrevMouseX : 0;
    const int aMouseY = mCurrentView ? mCurrentView->mPrevMouseY : 0;
    for (Bed* aBed : mBedList.mBeds)
        aBed->UpdateHover(aMouseX, aMouseY);
    for (PetStorage& aCage : mPetStorageList.mStorages)
        aCage.UpdateHover(aMouseX, aMouseY);
}

void Stage::UpdateStationHovers()
{
    const int aMouseX = mCurrentView ? mCurrentView->mPrevMouseX : 0;
    const int aMouseY = mCurrentView ? mCurrentView->mPrevMouseY : 0;
    for (int i = 0; i < mSupplyShelf.StationCount(); ++i)
        mSupplyShelf.GetStation(i).UpdateHover(aMouseX, aMouseY);
}

void Stage::NextDay()
{
    if (mMission && mDay != mMission->NumberOfDay)
    {
        ++mDay;
        mTimeWarningGiven = 0;
        RestartDay();
        return;
    }
    if (mApp && mApp->mUser)
    {
        User* aUser = mApp->mUser;
        aUser->ClearEquipment();
    }
    // The opener takes out a dialog it still holds before making the bankrupt one.
    if (mApp)
        mApp->OpenStartGameDialog(nullptr, Ovra::StartGameDialog::MODE_BANKRUPT);
    mDayOver = 1;
}

void Stage::MouseDown(int x, int y, int theClickCount)
{
    if (mPhase == PHASE_NONE || (mPhase >= PHASE_PET_SHOP && mPhase <= PHASE_ITEM_SETUP))
    {
        if (mCurrentView)
            mCurrentView->DispatchMouseDown(x, y, theClickCount);
        return;
    }
    PickCustomer();

    bool aPetChosen = false;
    for (const NPC& aCustomer : mSpawner.mCustomers)
        for (const Bed* aBed : mBedList.mBeds)
            aPetChosen = aPetChosen || aCustomer.mChosenPetCell == aBed->mCell;
    if (aPetChosen || mCustomerDragged || mPetDragged)
        return;
    for (Pet* aPet : mPetList.mPets)
        if (aPet->mGrowth >= Pet::FULL_GROWTH && aPet->mHover == HOVER_OVER && !aPet->mToiletPending)
        {
            aPet->mHover = HOVER_DRAGGED;
            mPetDragged = true;
        }
}

void Stage::PickCustomer()
{
    if (mCustomerDragged || mPetDragged)
        return;
    for (NPC& aCustomer : mSpawner.mCustomers)
        if (aCustomer.mType == CUSTOMER_PET_BUYER && aCustomer.mState == CUSTOMER_WAITING &&
            aCustomer.mHover == HOVER_OVER)
        {
            aCustomer.mHover = HOVER_DRAGGED;
            if (mApp)
                mApp->PlaySample(SOUND_PICK);
            mCustomerDragged = true;
            return;
        }
}

void Stage::ButtonPress(int theButton)
{
    if (mCurrentView == nullptr || mKeeper == nullptr)
        return;
    if (mCurrentView == mItemSetupView || mCurrentView == mPetShopView || mCurrentView == mTodayHitsView)
        return;

    FloorGrid* aGrid = GetFloorGrid();
    if (mMission && aGrid)
        for (int i = 0; i < mMission->NumberOfBed && i < mBedList.Count() && i < NUM_BED_SLOTS; ++i)
            aGrid->mCells[mBedSlots[i].mCell].mPlacedObject = mBedList.GetBed(i);

    if (mResultState == RESULT_DAY_ENDED && mCurrentView->mDayEndElapsed >= RESULT_SHOWN_MS)
        mResultState = RESULT_ACKNOWLEDGED;

    bool aDropSuccess = true;
    if (mCustomerDragged && DropCustomer(&aDropSuccess))
        return;
    if (mPetDragged)
        DropPet();
    if (!aDropSuccess || theButton != 0)
        return;

    PressBeds();
    switch (mKeeper->mState)
    {
    case Keeper::STATE_IDLE:
    case Keeper::STATE_WALKING:
        if (!FetchOrder())
            SendKeeper();
        break;
    case Keeper::STATE_BED_MENU:
        PressBedMenu();
        break;
    case Keeper::STATE_ATTENDING:
        CounterAction();
        break;
    default:
        break;
    }
}

bool Stage::DropCustomer(bool* theDropSuccess)
{
    mCustomerDragged = false;
    const int aMouseX = mCurrentView->mMouseX;
    const int aMouseY = mCurrentView->mMouseY;
    for (NPC& aCustomer : mSpawner.mCustomers)
    {
        if (aCustomer.mType != CUSTOMER_PET_BUYER || aCustomer.mState != CUSTOMER_WAITING || aCustomer.mHover != HOVER_DRAGGED)
            continue;
        if (mPetList.Count() == 0)
        {
            if (mApp)
                mApp->PlaySample(SOUND_NO_PET);
            aCustomer.mHover = HOVER_NONE;
            return true;
        }
        for (Pet* aPet : mPetList.mPets)
        {
            if (aPet->mKind == aCustomer.mWantedPetKind && aPet->mBreed == aCustomer.mWantedBreed &&
                aPet->mGrowth >= Pet::FULL_GROWTH && IsPointInCell(aPet->mCell, aMouseX, aMouseY))
            {
                SellPet(aCustomer, aPet);
                return true;
            }
            aCustomer.mHover = HOVER_NONE;
            *theDropSuccess = false;
        }
        if (mApp)
            mApp->PlaySample(SOUND_NO_PET);
    }
    return false;
}

void Stage::SellPet(NPC& theCustomer, Pet* thePet, int theSound)
{
    theCustomer.mState = CUSTOMER_LEAVING;
    theCustomer.mHover = HOVER_NONE;
    thePet->mState = PET_LEAVING;
    if (!thePet->mOnBed)
        for (PetHoldSlot& aSlot : mHoldSlots)
            std::erase(aSlot.mPets, thePet);
    if (mApp)
        mApp->PlaySample(theSound);
    mCurrentView->AddFX(128, 160, thePet->mCenterX, thePet->mCenterY, 80, 40, 6, false, false, 0, 1);

    User* aUser = mApp ? mApp->mUser : nullptr;
    if (aUser && thePet->mKind >= 1 && thePet->mKind <= User::NUM_PET_KINDS)
        User::CountUp(&aUser->mPetsSold[thePet->mKind - 1]);
    CountAction(ACTION_PET_SALE, aUser);

    float aFactor = PatienceFactor(theCustomer.mPatience, PET_SALE_HIGH_PATIENCE_FACTOR);
    ++mDayPetsSold;
    if (thePet->mMarkAnim)
        aFactor = static_cast<float>(static_cast<double>(aFactor) + MARK_BONUS);

    ShowCashBars();
    const double anEarned = static_cast<double>(mMission ? mMission->PetPrice : 0) * aFactor;
    mDayIncome = static_cast<int>(mDayIncome + anEarned);
    mMoney = static_cast<int>(mMoney + anEarned);
}

float Stage::PatienceFactor(int thePatience, float theHighFactor)
{
    if (thePatience < LOW_PATIENCE)
        return LOW_PATIENCE_FACTOR;
    if (thePatience > HIGH_PATIENCE)
        return theHighFactor;
    return 1.0f;
}

void Stage::CountAction(int theKind, User* theUser)
{
    if (mLastActionKind == theKind)
    {
        ++mStreakCount;
        if (mStreakCount >= COMBO_STREAK && theUser)
            ++theUser->mComboCount;
    }
    else
        mStreakCount = 0;
    mLastActionKind = theKind;
}

void Stage::ShowCashBars()
{
    if (mShopView)
        for (int aBarX : CASH_BAR_X)
            mShopView->mTopAnims.AddAnim(&mShopView->mAnimTemplates[ViewManagement::CASH_BAR_TEMPLATE], aBarX,
                                         CASH_BAR_Y);
}

void Stage::DropPet()
{
    mPetDragged = false;
    FloorGrid* aGrid = GetFloorGrid();
    if (aGrid == nullptr || mShopView == nullptr)
        return;
    const int aDropX = mShopView->mPrevMouseX;
    const int aDropY = mShopView->mPrevMouseY;
    const int w = aGrid->mCellWidth;
    const int h = aGrid->mCellHeight;
    const User* aUser = mApp ? mApp->mUser : nullptr;
    // The list may not change while it is walked: moving only re-links.
    for (Pet* aPet : mPetList.mPets)
    {
        if (aPet->mHover != HOVER_DRAGGED)
            continue;
        for (PetHoldSlot& aSlot : mHoldSlots)
        {
            if (aSlot.mItemId == 0 || aSlot.mCell < 0 ||
                aSlot.mCell >= static_cast<int>(aGrid->mCells.size()))
                continue;
            const RectangleCell& aCell = aGrid->mCells[aSlot.mCell];
            if (aDropX < aCell.mX || aDropX > aCell.mX + w || aDropY < aCell.mY - h || aDropY > aCell.mY + h)
                continue;
            const bool aKindFits = aUser && aSlot.mItemId > 0 && aSlot.mItemId < User::NUM_REWARD_ITEMS &&
                                   aUser->mRewardItems[aSlot.mItemId].mParamA == aPet->mKind;
            for (Bed* aBed : mBedList.mBeds)
                if (aBed->mPet == aPet && aKindFits &&
                    static_cast<int>(aSlot.mPets.size()) <= aSlot.mCapacity)
                    MoveIntoCage(aPet, aSlot, aBed);
        }
        aPet->mHover = HOVER_NONE;
    }
}

void Stage::MoveIntoCage(Pet* thePet, PetHoldSlot& theSlot, Bed* theBed)
{
    const RectangleCell& aCell = GetFloorGrid()->mCells[theSlot.mCell];
    const int w = GetFloorGrid()->mCellWidth;
    const int h = GetFloorGrid()->mCellHeight;
    theSlot.mPets.push_back(thePet);
    theSlot.mPercentLeft = 100.0f;
    theSlot.mStartTime = 0;
    thePet->mCell = theSlot.mCell;
    thePet->mOnBed = false;
    thePet->mCenterX = static_cast<int>(aCell.mX + w * 0.5);
    // The pet's own spot still counts, so a first pet takes spot 1.
    int aSpot = 0;
    while (aSpot < 3 && std::any_of(theSlot.mPets.begin(), theSlot.mPets.end(),
                                    [aSpot](const Pet* aPet) { return aPet->mCageSpot == aSpot; }))
        ++aSpot;
    thePet->mCageSpot = aSpot;
    thePet->mCenterY = static_cast<int>(aCell.mY + h * 0.5 - (aSpot - 1) * CAGE_SPOT_SPACING);
    thePet->mState = PET_IDLE;
    for (DCapAnim* anAnim : {thePet->mGrownAnim, thePet->mMarkAnim})
        if (anAnim)
        {
            anAnim->mX = thePet->mCenterX;
            anAnim->mY = thePet->mCenterY;
        }
    theBed->Clear();
}

void Stage::PressBeds()
{
    for (Bed* aBed : mBedList.mBeds)
    {
        if (aBed->mHover != HOVER_OVER)
            continue;
        const bool aGrownPet = std::any_of(mPetList.mPets.begin(), mPetList.mPets.end(),
                                           [aBed](const Pet* aPet)
                                           { return aPet->mCell == aBed->mCell && aPet->mGrowth >= Pet::FULL_GROWTH; });
        aBed->mHover = aGrownPet ? HOVER_DRAGGED : HOVER_NONE;
    }
}

bool Stage::FetchOrder()
{
    for (int i = 0; i < mSupplyShelf.StationCount(); ++i)
    {
        const SupplyStation& aStation = mSupplyShelf.GetStation(i);
        if (aStation.mHover != HOVER_OVER)
            continue;
        if (mApp)
            mApp->PlaySample(SOUND_PICK);
        Keeper& k = *mKeeper;
        const bool aHand1 = k.mHand1 != 0;
        const bool aHand2 = k.mHand2 != 0;
        if (!aHand1 && !aHand2)
        {
            if (k.mOrder1 == 0)
                k.mOrder1 = aStation.mKind;
            else if (k.mOrder2 == 0)
                k.mOrder2 = aStation.mKind;
        }
        else if (aHand1 && !aHand2)
            k.mOrder2 = aStation.mKind;
        else if (!aHand1 && aHand2)
            k.mOrder1 = aStation.mKind;
        if (aStation.mIndex >= 0 && aStation.mIndex < mItemTableList.Count())
            k.QueueTarget(mItemTableList.GetTable(aStation.mIndex).mAccessCell);
        return true;
    }
    return false;
}

void Stage::SendKeeper()
{
    FloorGrid* aGrid = GetFloorGrid();
    if (aGrid == nullptr)
        return;
    const int aCell = aGrid->CellIndexAt(mCurrentView->mPrevMouseX, mCurrentView->mPrevMouseY);
    if (aCell < 0)
        return;
    // Pet buyers are served by dragging only.
    for (int i = 0; i < mSpawner.CustomerCount() && i < mCustomerChairList.Count(); ++i)
        if (mSpawner.GetCustomer(i).mType == CUSTOMER_PET_BUYER && mCustomerChairList.GetChair(i).mCell == aCell)
            return;
    for (const ItemTable& aTable : mItemTableList.mTables)
        if (aTable.mCell == aCell)
            return;
    RectangleCell& aTarget = aGrid->mCells[aCell];
    if (aTarget.mPlacedObject == nullptr)
        return;
    mKeeper->QueueTarget(aTarget.mPlacedObject->mAccessCell);
    aTarget.mVisitMark = true;
}

void Stage::PressBedMenu()
{
    Bed* aBed = mTargetBed;
    if (aBed == nullptr)
        return;
    auto aCloseFlags = [this]
    {
        mSpeciesMenuShown = false;
        mAnimalMenuShown = false;
    };
    // Outside: no enabled button under the mouse, and not every button under it.
    auto anOutside = [](const auto& theButtons)
    {
        bool aNotUnder = false;
        for (const auto& aButton : theButtons)
            aNotUnder = aNotUnder || aButton.mHover != HOVER_OVER;
        return aNotUnder;
    };

    if (aBed->mMenuState == MENU_SPECIES)
    {
        for (const SelectSpeciesButton& aButton : aBed->mSpeciesButtons)
            if (aButton.mHover == HOVER_OVER && !aButton.mDisabled)
            {
                if (mApp)
                    mApp->PlaySample(SOUND_MENU_CHOICE);
                aBed->mMenuState = MENU_ANIMAL + aButton.mIndex;
                return;
            }
        if (anOutside(aBed->mSpeciesButtons))
        {
            mKeeper->mState = Keeper::STATE_IDLE;
            aBed->mMenuState = MENU_CLOSED;
            aCloseFlags();
        }
        return;
    }
    if (aBed->mMenuState < MENU_ANIMAL || aBed->mMenuState > MENU_LAST_ANIMAL)
        return;

    const int aSpecies = aBed->mMenuState - MENU_ANIMAL;
    const SelectSpeciesButton* aSpeciesButton = nullptr;
    for (const SelectSpeciesButton& aButton : aBed->mSpeciesButtons)
        if (aButton.mIndex == aSpecies)
            aSpeciesButton = &aButton;
    if (aSpeciesButton == nullptr)
        return;
    for (const SelectAnimalButton& anAnimal : aSpeciesButton->mAnimalButtons)
    {
        if (anAnimal.mHover != HOVER_OVER || anAnimal.mDisabled)
            continue;
        if (mApp)
            mApp->PlaySample(SOUND_MENU_CHOICE);
        User* aUser = mApp ? mApp->mUser : nullptr;
        const int aLevel = aUser ? aUser->mMissionNumber : 0;
        Pet* aPet =
            mPetList.AddPet(aBed->mCell, aBed->mFacing, BUTTON_KIND[aSpecies], anAnimal.mBreedIndex, aBed->mX,
                            aBed->mY, Pet::WIDTH, Pet::HEIGHT, aLevel, mMission ? mMission->GrowRate : 0);
        aBed->mOccupied = true;
        aBed->mPet = aPet;
        if (aUser && aUser->mPetCareItem == PET_CARE_ITEM)
            aPet->mPatienceDrop -= aSpecies == 3 ? aLevel / 5 + 1 : 2 * (aLevel / 5) + 2;
        else if (aUser && aUser->mPetCareItem == SMALL_PET_CARE_ITEM)
            aPet->mPatienceDrop -= aLevel / 5 + 1;
        mKeeper->mState = Keeper::STATE_IDLE;
        aBed->mMenuState = MENU_PET;
        aCloseFlags();
        return;
    }
    if (anOutside(aSpeciesButton->mAnimalButtons))
    {
        if (aBed->mFixedKind != 0)
        {
            mKeeper->mState = Keeper::STATE_IDLE;
            aBed->mMenuState = MENU_CLOSED;
        }
        else
            aBed->mMenuState = MENU_SPECIES;
        aCloseFlags();
    }
}

void Stage::Init(Ovra::GameApp* theApp, Ovra::Board* theBoard)
{
    mApp = theApp;
    mBoard = theBoard;
    CreateViews(theApp, theBoard);
    mCurrentView = mShopView;
    Load();
    FloorGrid* aGrid = GetFloorGrid();
    for (int aCell = 0; aCell < BLOCKED_TOP_CELLS; ++aCell)
        aGrid->mCells[aCell].mWalkable = false;
    mTrashCell = aGrid->mCells[mTrashSlot.mCell].PlaceTrashBin(mTrashSlot.mCell, mTrashSlot.mAccessCell);
    for (const FloorSlot& aSlot : mChairSlots)
        mCustomerChairList.Add(
            aGrid->mCells[aSlot.mCell].PlaceCustomerChair(aSlot.mCell, aSlot.mAccessCell, 0));
}

void Stage::Load()
{
    delete mKeeper;
    FloorGrid* aGrid = GetFloorGrid();
    int aStartX = aGrid->mCells[KEEPER_START_X_CELL].mCenterX;
    int aStartY = aGrid->mCells[KEEPER_START_Y_CELL].mCenterY;
    if (mMission && mMission->GlobalMissionNumber >= FIRST_TUTORIAL_MISSION)
    {
        aStartX = aGrid->mCells[KEEPER_LESSON_CELL].mCenterX;
        aStartY = aGrid->mCells[KEEPER_LESSON_CELL].mCenterY;
    }
    mKeeper = new Keeper(mApp, aStartX, aStartY, KEEPER_WIDTH, KEEPER_HEIGHT, KEEPER_SPEED, aGrid);
    mCustomerDragged = false;
    mPetDragged = false;
    mSpeciesMenuShown = false;
    mAnimalMenuShown = false;
    mSpawnTick = 0;
    mFrameTick = 0;
    mBedMenuDueTick = -1;
    mDayTick = 0;
    mStreakCount = 0;
    mLastActionKind = ACTION_NONE;
    mDaySupplyBalance = 0;
    mDayIncome = 0;
    mDaySupplyCost = 0;
    mDayOver = 0;
    mTimeWarningGiven = 0;
    mLastTickTime = 0;
    mResultState = RESULT_NONE;
    mTutorialStep = 0;
}

void Stage::LoadMissions(const char* theLevelFile, int theDefaultBeds)
{
    // Read once: later loads would only repeat the same missions.
    if (mMissionsRead)
        return;
    mMissionsRead = true;
    ReadLevelFile(theLevelFile, this, mMissionList);
    mMissionList.SetDefault(new Mission(Mission::MakeDefault(this, theDefaultBeds)));
}

void Stage::SetLayout(int theLayoutIndex)
{
    const FloorLayout& aLayout = FLOOR_LAYOUTS[theLayoutIndex];
    FloorSlot* aSlots[FLOOR_SLOT_COUNT];
    int aCount = 0;
    for (FloorSlot& aSlot : mBedSlots)
        aSlots[aCount++] = &aSlot;
    for (FloorSlot* aSlot : {&mDecorationBonusSlot, &mPetCareSlot, &mKeeperItemSlot, &mTrashSlot})
        aSlots[aCount++] = aSlot;
    for (FloorSlot& aSlot : mStationSlots)
        aSlots[aCount++] = &aSlot;
    for (FloorSlot& aSlot : mCageSlots)
        aSlots[aCount++] = &aSlot;
    for (FloorSlot& aSlot : mChairSlots)
        aSlots[aCount++] = &aSlot;
    for (int i = 0; i < FLOOR_SLOT_COUNT; ++i)
        *aSlots[i] = FloorSlot{aLayout.mSlots[i].mCell, aLayout.mSlots[i].mAccessCell, 0, 0};
    for (int i = 0; i < NUM_STATION_SLOTS; ++i)
    {
        mStationOffsets[i].mOffsetX = aLayout.mStationOffsets[i].mX;
        mStationOffsets[i].mOffsetY = aLayout.mStationOffsets[i].mY;
    }
}

void Stage::SetState(int thePhase)
{
    User* aUser = mApp ? mApp->mUser : nullptr;
    int aGroup = aUser ? aUser->mMissionNumber / 5 : 0;
    mPhase = thePhase;
    struct PhaseView
    {
        ViewManagement::StageView* mView;
        int mTrack; // -1: none
    };
    const PhaseView aPhases[] = {
        {mPhase0View, -1},
        {mBlogView, TRACK_BLOG},
        {mTodayHitsView, TRACK_BETWEEN_DAYS},
        {mPetShopView, TRACK_BETWEEN_DAYS},
        {mItemCombinationView, TRACK_BETWEEN_DAYS},
        {mItemSetupView, TRACK_BETWEEN_DAYS},
        {mShopView, MusicForLevelGroup(aGroup)},
        {mTodaySummaryView, TRACK_SUMMARY},
        {mFailureView, -1},
        {mComicView, -1},
    };
    if (thePhase >= PHASE_NONE && thePhase <= PHASE_COMIC)
    {
        mCurrentView = aPhases[thePhase].mView;
        if (aPhases[thePhase].mTrack >= 0 && mApp)
        {
            mApp->PlayTrack(aPhases[thePhase].mTrack);
            // The day's track starts from its beginning every day.
            if (thePhase == PHASE_PLAYING && mApp->mMusicInterface)
                mApp->mMusicInterface->RestartPlayingSongs();
        }
    }
    if (mBoard)
        mBoard->SetCurrentView(mCurrentView);

    if (aUser)
    {
        for (int i = 0; i < NUM_CAGE_SLOTS; ++i)
        {
            int anItem = aUser->mCageItems[i];
            if (anItem == 0)
                continue;
            if (anItem < 0 || anItem >= User::NUM_REWARD_ITEMS)
            {
                Ovra::OutputDebug("Cage %d: no reward item %d; the cage keeps its set-up\n", i, anItem);
                continue;
            }
            mHoldSlots[i].mItemId = anItem;
            mHoldSlots[i].SetCapacity(aUser->mRewardItems[anItem].mParamB - PetHoldSlot::CAPACITY_BASE);
        }
        for (const KeeperSpeedItem& anItem : KEEPER_SPEED_ITEMS)
            if (aUser->mKeeperItem == anItem.mItem && mKeeper)
                mKeeper->mSpeed = anItem.mSpeed;
    }

    if (mMission)
    {
        FloorGrid* aGrid = GetFloorGrid();
        // Beds exist once a mission has placed them.
        for (int i = 0; i < mMission->NumberOfBed && i < mBedList.Count() && i < NUM_BED_SLOTS; ++i)
            aGrid->mCells[mBedSlots[i].mCell].mPlacedObject = mBedList.GetBed(i);
    }
}

void Stage::RestartDay()
{
    mDayTick = 0;
    ClearVisitMarks(GetFloorGrid());
    SetState(PHASE_BLOG);
}

void Stage::PlayNextMission()
{
    if (mBoard && mMission)
        mBoard->StartMission(mMission->GlobalMissionNumber + 1);
}

void Stage::StartMission(int theMission)
{
    if (mCurrentView)
    {
        mCurrentView->ClearFX();
        mCurrentView->ClearCarFX();
        mCurrentView->ClearPetFX();
    }
    mMission = theMission == 0 ? mMissionList.GetDefault() : mMissionList.FindBySection(theMission);
    if (mMission == nullptr)
    {
        // A section the level file did not give: play the default mission rather than none.
        Ovra::OutputDebug("Stage %d has no mission %d; playing its default mission\n", mCountryIndex,
                          theMission);
        mMission = mMissionList.GetDefault();
    }
    mDay = 1;
    mDayCustomersServed = 0;
    mDayPetsSold = 0;
    mDaySupplyBalance = 0;

    for (PetHoldSlot& aSlot : mHoldSlots)
        aSlot.mPets.clear();
    mSpawner.ClearCustomers();
    FloorGrid* aGrid = GetFloorGrid();
    ClearVisitMarks(aGrid);
    mSpawner.Setup(mMission->MinClientInterval, mMission->MaxClientInterval, mMission->ClientPatient,
                   mMission->ClientPatientDropRate, mMission->MaxSpecialClientCount, aGrid);

    // A cell a next mission leaves bedless must not keep pointing at its old bed.
    for (Bed* aBed : mBedList.mBeds)
    {
        if (aGrid == nullptr || aBed->mCell < 0 || aBed->mCell >= static_cast<int>(aGrid->mCells.size()))
            continue;
        RectangleCell& aCell = aGrid->mCells[aBed->mCell];
        if (aCell.mBed == aBed)
            aCell.mBed = nullptr;
        if (aCell.mPlacedObject == aBed)
            aCell.mPlacedObject = nullptr;
    }
    mTargetBed = nullptr;
    mBedList.DeleteAll();
    mPetList.DeleteAll();

    for (int i = 0; i < mMission->NumberOfBed && i < NUM_BED_SLOTS; ++i)
    {
        const FloorSlot& aSlot = mBedSlots[i];
        mBedList.AddBed(aGrid->mCells[aSlot.mCell].PlaceBed(aSlot.mCell, aSlot.mAccessCell, BED_FACING, 0));
    }

    mPetStorageList.Clear();
    for (int i = 0; i < NUM_CAGE_SLOTS; ++i)
    {
        const FloorSlot& aSlot = mCageSlots[i];
        mPetStorageList.Add(
            aGrid->mCells[aSlot.mCell].PlacePetStorage(aSlot.mCell, aSlot.mAccessCell, CAGE_TYPE, 0));
        mHoldSlots[i].mCell = aSlot.mCell;
        mHoldSlots[i].mAccessCell = aSlot.mAccessCell;
    }

    if (mShopView)
        mShopView->ClearTopLayer();
    mItemTableList.Clear();

    User* aUser = mApp ? mApp->mUser : nullptr;
    const int aStocks[6] = {
        aUser ? aUser->mSupplyStock1 : 0, aUser ? aUser->mSupplyStock2 : 0, aUser ? aUser->mSupplyStock3 : 0,
        aUser ? aUser->mSupplyStock4 : 0, aUser ? aUser->mSupplyStock5 : 0, aUser ? aUser->mSupplyStock6 : 0,
    };
    for (int k = 1; k <= 6; ++k)
        mSupplyShelf.InitStation(STATION_SIZE, STATION_SIZE, STATION_OFF_SCREEN_X, STATION_OFF_SCREEN_Y, k,
                                 aStocks[k - 1], k - 1);
    int aStations = StationCountForLevel(aUser ? aUser->mMissionNumber : 0);
    for (int i = 0; i < aStations && i < NUM_STATION_SLOTS; ++i)
    {
        const FloorSlot& aSlot = mStationSlots[i];
        mItemTableList.Add(aGrid->mCells[aSlot.mCell].PlaceItemTable(aSlot.mCell, aSlot.mAccessCell));
        int x = 0;
        int y = 0;
        GetCellPosition(aSlot.mCell, &x, &y);
        mSupplyShelf.InitStation(STATION_SIZE, STATION_SIZE, x + mStationOffsets[i].mOffsetX,
                                 y + mStationOffsets[i].mOffsetY, i + 1, aStocks[i], i);
    }

    // The locks follow this mission's offer alone, not the featured species of the one before.
    for (SpeciesChoice& aChoice : mSpeciesChoices)
        aChoice.mSpecies = -1;
    CustomerWishWeights aWeights = ComputeSpeciesWeights();
    for (Bed* aBed : mBedList.mBeds)
        for (SelectSpeciesButton& aButton : aBed->mSpeciesButtons)
        {
            bool anyOffered = false;
            for (int a = 0; a < 4; ++a)
                anyOffered = anyOffered || aWeights.mSpeciesPercent[aButton.mIndex * 4 + a] != 0;
            if (!anyOffered)
            {
                aButton.mDisabled = true;
                continue;
            }
            for (SelectAnimalButton& anAnimal : aButton.mAnimalButtons)
                if (aWeights.mSpeciesPercent[aButton.mIndex * 4 + anAnimal.mBreedIndex] == 0)
                    anAnimal.mDisabled = true;
        }

    MissionStartHook();
    PickSpeciesChoices();

    if (aUser)
    {
        aUser->ClearEquipment();
        aUser->mPlacedEquipment.clear();
    }
}

int Stage::StationCountForLevel(int theMissionNumber)
{
    if (theMissionNumber < 5)
        return 3;
    if (theMissionNumber < 13)
        return 4;
    if (theMissionNumber < 20)
        return 5;
    return 6;
}

void Stage::GetUnlockedSpecies(int theFlags[16]) const
{
    for (int s = 0; s < NUM_SPECIES; ++s)
        theFlags[s] = 0;
    if (mMission == nullptr)
        return;
    int n = mMission->GlobalMissionNumber;
    for (const SpeciesOffer& anOffer : SPECIES_OFFERS)
    {
        bool anOffered = false;
        if (n < FIRST_TUTORIAL_MISSION)
            anOffered = n >= anOffer.mFromMission;
        else if (anOffer.mLessons == LessonOffer::ALL_BUT_LAST)
            anOffered = n != LAST_TUTORIAL_MISSION;
        else if (anOffer.mLessons == LessonOffer::LAST_ONLY)
            anOffered = n == LAST_TUTORIAL_MISSION;
        if (anOffered)
            theFlags[anOffer.mSpecies] = 1;
    }
}

void Stage::PickSpeciesChoices()
{
    int aFlags[NUM_SPECIES];
    GetUnlockedSpecies(aFlags);
    std::vector<int> anOffered;
    for (int s = 0; s < NUM_SPECIES; ++s)
        if (aFlags[s])
            anOffered.push_back(s);
    for (SpeciesChoice& aChoice : mSpeciesChoices)
    {
        if (anOffered.empty())
            break;
        ReseedFromCalendar();
        int r = platform::CrtRand() % static_cast<int>(anOffered.size());
        aChoice.mSpecies = anOffered[r];
        anOffered.erase(anOffered.begin() + r);
    }
}

CustomerWishWeights Stage::ComputeSpeciesWeights() const
{
    int aWeights[NUM_SPECIES];
    GetUnlockedSpecies(aWeights);
    int aTotal = 0;
    for (int aWeight : aWeights)
        aTotal += aWeight;
    for (int i = 0; i < 3; ++i)
    {
        int aSpecies = mSpeciesChoices[i].mSpecies;
        if (aSpecies < 0 || aSpecies >= NUM_SPECIES)
            continue;
        aWeights[aSpecies] += FEATURED_BONUS[i];
        aTotal += FEATURED_BONUS[i];
    }
    CustomerWishWeights aResult;
    for (int i = 0; i < 6; ++i)
        aResult.mSupplyWeights[i] = SUPPLY_WEIGHTS[i];
    for (int b = 0; b < 4; ++b)
        for (int a = 0; a < 4; ++a)
            aResult.mSpeciesPercent[b * 4 + a] =
                aTotal > 0 ? aWeights[SpeciesOfButton(b, a)] * 100 / aTotal : 0;
    return aResult;
}

int Stage::DecorationLevel() const
{
    const User* aUser = mApp ? mApp->mUser : nullptr;
    if (aUser == nullptr)
        return 0;
    int aLevel = 0;
    for (auto [anItem, aLevelOfItem] : DECORATION_LEVELS)
        if (aUser->mDecorationItem == anItem)
            aLevel = aLevelOfItem;
    for (auto [anItem, aBonus] : DECORATION_BONUS_LEVELS)
        if (aUser->mDecorationBonusItem == anItem)
            aLevel += aBonus;
    return aLevel;
}

void Stage::UpdateCustomers()
{
    int aLevel = DecorationLevel();
    int aMouseX = mCurrentView ? mCurrentView->mMouseX : 0;
    int aMouseY = mCurrentView ? mCurrentView->mMouseY : 0;
    for (int i = 0; i < mSpawner.CustomerCount(); ++i)
    {
        NPC& aCustomer = mSpawner.GetCustomer(i);
        aCustomer.Update(aLevel, aMouseX, aMouseY, mMission, mApp);
        switch (aCustomer.mState)
        {
        case CUSTOMER_WAITING:
            CheckPatience(aCustomer);
            break;
        case CUSTOMER_LEAVING_LATER:
        case CUSTOMER_PAID:
            if (aCustomer.mTick >= aCustomer.mPayTime)
                aCustomer.mState = aCustomer.mNextState = CUSTOMER_LEAVING;
            break;
        case CUSTOMER_WHEEL_SLOWING:
            if (aCustomer.mType == CUSTOMER_WHEEL && aCustomer.mSpinAngle <= aCustomer.mWheelAngle)
                PayWheelPrize(aCustomer);
            if (aCustomer.mState == CUSTOMER_WHEEL_SLOWING)
                CheckPatience(aCustomer);
            break;
        case CUSTOMER_ACTING:
            if (aCustomer.mTick < aCustomer.mActTime)
                break;
            if (aCustomer.mType == CUSTOMER_TARGET_BAR || aCustomer.mType == CUSTOMER_THREE_TARGETS)
                TakeChosenPet(aCustomer);
            aCustomer.mState = aCustomer.mNextState = CUSTOMER_LEAVING;
            break;
        }
    }
}

void Stage::CheckPatience(NPC& theCustomer)
{
    if (theCustomer.mPatience > 0)
        return;
    if (mApp && mApp->mUser)
        User::CountUp(&mApp->mUser->mCustomersLost);
    auto aLeave = [&theCustomer] { theCustomer.mState = theCustomer.mNextState = CUSTOMER_LEAVING; };
    switch (theCustomer.mType)
    {
    case CUSTOMER_SUPPLY_BUYER:
    case CUSTOMER_PET_BUYER:
    case CUSTOMER_WHEEL:
        theCustomer.mState = CUSTOMER_LEAVING;
        break;
    case CUSTOMER_CLICK_COUNT:
        theCustomer.mFrame = 0;
        theCustomer.mPauseUntil = 0;
        if (mSpawner.CustomerCount() == 1)
        {
            aLeave();
            break;
        }
        // A scene: everybody else walks out after their own delay.
        theCustomer.mState = CUSTOMER_ACTING;
        theCustomer.mActDelay = SCENE_TICKS;
        theCustomer.mActTime = theCustomer.mTick + SCENE_TICKS;
        for (NPC& anOther : mSpawner.mCustomers)
        {
            if (&anOther == &theCustomer)
                continue;
            anOther.mPayTime = anOther.mTick + anOther.mPayDelay;
            anOther.mState = CUSTOMER_LEAVING_LATER;
            anOther.mFrame = 0;
            anOther.mPauseUntil = 0;
            if (mCurrentView)
                mCurrentView->AddFX(100, 240, anOther.mX, anOther.mY - 40, 300, 17, 8, false, false, 0, 3);
        }
        break;
    case CUSTOMER_TARGET_BAR:
    case CUSTOMER_THREE_TARGETS:
    {
        // A pet nobody has chosen yet and that is not leaving anyway.
        std::vector<const Pet*> aCandidates;
        for (const Pet* aPet : mPetList.mPets)
        {
            bool aTaken = aPet->mState == PET_LEAVING;
            for (const NPC& aCustomer : mSpawner.mCustomers)
                aTaken = aTaken || (aCustomer.mChosenPetCell == aPet->mCell &&
                                    aCustomer.mChosenPetCageSpot == aPet->mCageSpot);
            if (!aTaken)
                aCandidates.push_back(aPet);
        }
        if (aCandidates.empty())
        {
            aLeave();
            break;
        }
        const Pet* aChosen = aCandidates.size() == 1
                                 ? aCandidates[0]
                                 : aCandidates[platform::CrtRand() % static_cast<int>(aCandidates.size())];
        theCustomer.mChosenPetCell = aChosen->mCell;
        theCustomer.mChosenPetCageSpot = aChosen->mCageSpot;
        theCustomer.mState = CUSTOMER_ACTING;
        theCustomer.mFrame = 0;
        theCustomer.mPauseUntil = 0;
        theCustomer.mActTime = theCustomer.mTick + theCustomer.mActDelay;
        break;
    }
    }
}

void Stage::TakeChosenPet(const NPC& theCustomer)
{
    for (Pet* aPet : mPetList.mPets)
    {
        if (aPet->mCell != theCustomer.mChosenPetCell || aPet->mCageSpot != theCustomer.mChosenPetCageSpot)
            continue;
        aPet->mState = PET_LEAVING;
        // A caged pet must not stay listed in its cage once the stage destroys it.
        if (!aPet->mOnBed)
            for (PetHoldSlot& aSlot : mHoldSlots)
                std::erase(aSlot.mPets, aPet);
    }
}

void Stage::PayWheelPrize(NPC& theCustomer)
{
    theCustomer.mState = CUSTOMER_PAID;
    int aBreed = 0;
    int aKind = 0;
    NPC::WheelSectorKind(static_cast<float>(theCustomer.mSpinAngle), &aBreed, &aKind);
    if (aKind == 0)
    {
        mMoney += WHEEL_MONEY;
        if (mShopView)
            mShopView->mTopAnims.AddAnim(&mShopView->mAnimTemplates[ViewManagement::WHEEL_REWARD_TEMPLATE],
                                         theCustomer.mX, theCustomer.mY - 10);
        return;
    }
    if (mShopView == nullptr)
        return;
    // A marked pet sells for more; the view's top layer owns the mark.
    for (Pet* aPet : mPetList.mPets)
        if (aPet->mKind == aKind && aPet->mMarkAnim == nullptr)
            aPet->mMarkAnim = mShopView->mTopAnims.AddAnim(&mShopView->mBlessAnimTemplate, aPet->mCenterX,
                                                           aPet->mCenterY - 20);
}

int Stage::GetDayLength() const
{
    if (mMission == nullptr)
        return 0;
    long long aTicks = static_cast<long long>(mMission->TotalTimeInDay) * 100;
    if (aTicks > INT_MAX)
        return INT_MAX;
    if (aTicks < INT_MIN)
        return INT_MIN;
    return static_cast<int>(aTicks);
}

int Stage::GetPassLine() const
{
    return mMission ? mMission->PassLine : 0;
}

int Stage::GetBonusLine() const
{
    return mMission ? mMission->BonusLine : 0;
}

FloorGrid* Stage::GetFloorGrid() const
{
    return mShopView ? mShopView->GetFloorGrid() : nullptr;
}

void Stage::GetCellPosition(int theCell, int* x, int* y) const
{
    const RectangleCell& aCell = GetFloorGrid()->mCells[theCell];
    *x = aCell.mX;
    *y = aCell.mY;
}

bool Stage::IsPointInCell(int theCell, int px, int py) const
{
    const FloorGrid* aGrid = GetFloorGrid();
    if (aGrid == nullptr || theCell < 0 || theCell >= static_cast<int>(aGrid->mCells.size()))
        return false;
    const RectangleCell& aCell = aGrid->mCells[theCell];
    return aCell.mX <= px && px <= aCell.mX + aGrid->mCellWidth && aCell.mY - aGrid->mCellHeight <= py &&
           py <= aCell.mY + aGrid->mCellHeight;
}

int Stage::MusicForLevelGroup(int theGroup)
{
    if (theGroup >= 0 && theGroup <= 7)
        return theGroup + 1;
    return theGroup == 8 ? 12 : 14;
}
} // namespace StageManagement
