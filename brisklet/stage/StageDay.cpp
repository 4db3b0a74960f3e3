// The stage's playing day: the tick, cage timers, arrivals, hovers, the day's end and the next day.
#include "brisklet/stage/Stage.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/BedMenuLayout.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/PetStorage.h"
#include "brisklet/stage/StageSounds.h"
#include "brisklet/views/StageView.h"
#include "platform/win32/Time.h"

namespace StageManagement
{
namespace
{
constexpr int SOUND_DAY_PASSED = 15;
constexpr int SOUND_DAY_ENDED = 33;
constexpr int SOUND_TIME_WARNING = 34;

// Where the goal animation shows when a day ends above the pass line.
constexpr int GOAL_X = 530;
constexpr int GOAL_Y = 50;
// Size, in pixels, and length, in frames, of the bed menu's opening effect.
constexpr int MENU_FX_SIZE = 95;
constexpr int MENU_FX_TICKS = 40;
constexpr int SPECIES_MENU_FRAMES = 8;
constexpr int ANIMAL_MENU_FRAMES = 15;
} // namespace

// Runs one frame of play. Hovers and effects always update. While the keeper is in a bed menu or
// attending, pets, customers, spawns, the keeper and the day's tick stand still. The keeper's
// state then picks the extra work for the frame.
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
        // Pets that have finished leaving are deleted before the others update, so no later step
        // this frame sees them.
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
        // Runs after the tick, so it sees this frame's money and day tick.
        CheckDayEnd();
    }

    switch (mKeeper->mState)
    {
    case Keeper::STATE_ATTENDING:
        UpdateAttendedCustomers();
        break;
    case Keeper::STATE_BED_MENU:
        // The bed menu waits until its opening effect has played.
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

// Each non-empty cage runs a timer from its first check. Once the timer passes the mission's limit
// in milliseconds, the oldest pet leaves and is counted as lost, and the timer restarts for the
// rest.
void Stage::UpdateCageTimers()
{
    const int aLimit = mMission ? mMission->PetPatientDropRateInCage : 0;
    for (PetHoldSlot& aSlot : mHoldSlots)
    {
        if (aSlot.mPets.empty())
            continue;
        if (aSlot.mStartTime == 0)
            aSlot.mStartTime = GetTickCount();
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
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

// Gives the time warning once, then ends the day when the money passes both lines or the day's
// tick passes its length. The first pass announces the end; the summary follows only when the
// result state is RESULT_SCREEN_DUE.
void Stage::CheckDayEnd()
{
    const int aLength = GetDayLength();
    // A day without length gives no warning.
    if (aLength > 0 && mTimeWarningGiven == 0)
    {
        // The share of the day left: at tick 900 of 1000 it is 0.1.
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
        // Reaching the pass line keeps the stations' stock for the user and clears the view's
        // effects and top layer.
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
    // The goal animation needs money strictly above the pass line.
    if (mMoney > GetPassLine() && mCurrentView)
        mCurrentView->mMiddleAnims.AddAnim(&mCurrentView->mAnimTemplates[ViewManagement::GOAL_TEMPLATE], GOAL_X,
                                           GOAL_Y);
}

// Copies the first six stations' stock into the user's six supply stock fields.
void Stage::KeepStationStock(User* theUser)
{
    if (theUser == nullptr)
        return;
    int32_t* aStocks[6] = {&theUser->mSupplyStock1, &theUser->mSupplyStock2, &theUser->mSupplyStock3,
                           &theUser->mSupplyStock4, &theUser->mSupplyStock5, &theUser->mSupplyStock6};
    for (int i = 0; i < 6; ++i)
        *aStocks[i] = mSupplyShelf.GetStation(i).mStock;
}

// Runs while the keeper is idle. It serves whatever the keeper stands at: chairs, item tables, pet
// storages and the trash bin, then the marked bed. It plans the next walk last, so the plan sees
// the state these steps left.
void Stage::UpdateArrivals()
{
    for (int i = 0; i < mCustomerChairList.Count(); ++i)
        if (mKeeper->IsIdleAt(mCustomerChairList.GetChair(i)))
            ServeCustomer(i);
    for (int t = 0; t < mItemTableList.Count(); ++t)
        if (mKeeper->IsIdleAt(mItemTableList.GetTable(t)))
            TakeSupply(t);

    FloorGrid* aGrid = GetFloorGrid();
    // The marked bed is found here but served only after the storage and trash steps.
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
        // The bin's animation and sound play only when a hand held something; the hands are
        // emptied either way.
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

// Deletes each pet whose leaving time has come. The index only moves on when a pet stays, since
// erasing shifts the next pet into place.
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
        // The pet's bed, if it has one, and its animations and effects are cleared first, so
        // nothing keeps a pointer to the deleted pet.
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

// While the keeper is attending, only attended customers update. Customer i takes the decor level
// of chair i, or 0 past the last chair.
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

// Shows the open bed menu and updates its buttons' hovers.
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
        // The species menu's effect plays once per opening and holds back the button hovers for
        // MENU_FX_TICKS frames.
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
            // The animal menu's effect frame is the species index plus one.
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

// Before the mission's last day, this starts the next day with the time warning reset. On the last
// day, or with no mission, it clears the user's equipment and opens the bankrupt start dialog.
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
} // namespace StageManagement
