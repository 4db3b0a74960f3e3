// The tutorial's input: each step lets through only the clicks and presses its lesson expects.
#include "brisklet/stage/TutorStage.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/StageSounds.h"
#include "brisklet/views/StageView.h"

namespace StageManagement
{
// The press position is ignored. The rule is looked up for any lesson, so only the step number
// decides whether a customer or a pet can be picked up.
void Tutor_stage::MouseDown(int, int, int)
{
    const StepRule* aRule = FindStep(0, mTutorialStep);
    if (aRule == nullptr)
        return;
    if (aRule->mPress == StepPress::CUSTOMER)
        PickCustomer();
    else if (aRule->mPress == StepPress::PET)
        PickPet();
}

// Only one thing is dragged at a time, and a press while a customer or a pet is held picks
// nothing.
void Tutor_stage::PickPet()
{
    if (mCustomerDragged || mPetDragged)
        return;
    for (Pet* aPet : mPetList.mPets)
    {
        // Only a fully grown pet under the mouse with no toilet trip pending can be picked up.
        if (aPet->mGrowth < Pet::FULL_GROWTH || aPet->mHover != HOVER_OVER || aPet->mToiletPending)
            continue;
        // A pet that any customer has already chosen by its cell stays where it is.
        bool aChosen = false;
        for (const NPC& aCustomer : mSpawner.mCustomers)
            aChosen = aChosen || aCustomer.mChosenPetCell == aPet->mCell;
        if (aChosen)
            continue;
        // The first pet that qualifies is taken and the search stops there.
        aPet->mHover = HOVER_DRAGGED;
        mPetDragged = true;
        return;
    }
}

void Tutor_stage::ButtonPress(int)
{
    // Every click is recorded, even one the step below then ignores.
    mClicked = 1;
    FloorGrid* aGrid = GetFloorGrid();
    // Each bed is put back in its slot's grid cell, for as many beds as the mission names, the
    // list holds and the slots allow, whichever number is smallest.
    if (mMission && aGrid)
        for (int i = 0; i < mMission->NumberOfBed && i < mBedList.Count() && i < NUM_BED_SLOTS; ++i)
            aGrid->mCells[mBedSlots[i].mCell].mPlacedObject = mBedList.GetBed(i);
    // The day's result is acknowledged only once it has been on screen for RESULT_SHOWN_MS.
    if (mResultState == RESULT_DAY_ENDED && mCurrentView && mCurrentView->mDayEndElapsed >= RESULT_SHOWN_MS)
        mResultState = RESULT_ACKNOWLEDGED;
    // Clicks are let through again until a drop that fails blocks them.
    mClickAllowed = true;
    // The step's click handling below needs the keeper and the view, and a running lesson.
    if (mKeeper == nullptr || mCurrentView == nullptr)
        return;
    const int aLesson = LessonNumber();
    if (aLesson <= 0)
        return;
    if (const StepRule* aRule = FindStep(aLesson, mTutorialStep))
        StepClicked(aRule->mClick);
}

void Tutor_stage::StepClicked(StepClick theClick)
{
    // mKeeper is not null here, since ButtonPress checks it before calling.
    const int aState = mKeeper->mState;
    // Reads station 0 directly, so these checks assume the shelf has at least one station.
    auto aFoodInStation = [this] { return mSupplyShelf.GetStation(0).mStock > 0; };
    switch (theClick)
    {
    case StepClick::NONE:
        break;
    case StepClick::FLOOR_OR_BED_MENU:
        if (aState == Keeper::STATE_IDLE)
            StationElseFloorClick();
        else if (aState == Keeper::STATE_BED_MENU)
            BedMenuClick();
        break;
    case StepClick::BED_MENU:
        if (aState == Keeper::STATE_BED_MENU)
            BedMenuClick();
        break;
    // Unless the keeper is idle with food in station 0, a click sends the keeper across the floor,
    // whatever the keeper is doing.
    case StepClick::FEED:
        if (aState == Keeper::STATE_IDLE && aFoodInStation())
            StationElseFloorClick();
        else
            SendKeeper();
        break;
    case StepClick::COUNTER:
        if (aState == Keeper::STATE_IDLE)
            StationElseFloorClick();
        else if (aState == Keeper::STATE_ATTENDING)
            CounterClick();
        break;
    case StepClick::TAKE_FOOD:
        if (aState == Keeper::STATE_IDLE && aFoodInStation())
            StationClick();
        break;
    case StepClick::FLOOR:
        if (aState == Keeper::STATE_IDLE)
            StationElseFloorClick();
        break;
    case StepClick::WASTE:
        if (aState == Keeper::STATE_IDLE)
            StationElseFloorClick();
        else if (aState == Keeper::STATE_WALKING)
            WalkingClick();
        break;
    // Runs whatever the keeper's state, because the drop depends only on what is being dragged.
    case StepClick::DROP_CUSTOMER:
        DropLessonCustomer();
        break;
    case StepClick::DROP_PET:
        if (mPetDragged)
            DropPet();
        break;
    }
}

bool Tutor_stage::StationClick()
{
    // Cleared first so that StationElseFloorClick can tell whether this click took from the
    // station.
    mStationTaken = false;
    if (mSupplyShelf.StationCount() == 0)
        return false;
    const SupplyStation& aStation = mSupplyShelf.GetStation(0);
    // Only station 0 is used, and only when it has stock and is under the mouse.
    if (aStation.mStock <= 0 || aStation.mHover != HOVER_OVER)
        return false;
    if (mApp)
        mApp->PlaySample(SOUND_PICK);
    Keeper& k = *mKeeper;
    k.OrderSupply(aStation.mKind);
    mStationTaken = true;
    // The keeper walks to the station's item table; that table's access cell is not queued twice
    // in a row, and an index outside the table list queues no walk at all.
    if (aStation.mIndex >= 0 && aStation.mIndex < mItemTableList.Count())
    {
        const int anAccess = mItemTableList.GetTable(aStation.mIndex).mAccessCell;
        if (k.mTargets.empty() || k.mTargets.back() != anAccess)
            k.QueueTarget(anAccess);
    }
    return true;
}

void Tutor_stage::StationElseFloorClick()
{
    // A click that takes nothing from the station sends the keeper across the floor instead.
    StationClick();
    if (!mStationTaken)
        SendKeeper();
}

void Tutor_stage::WalkingClick()
{
    // The keeper fetches an order when there is one to fetch, and walks across the floor
    // otherwise.
    if (!FetchOrder())
        SendKeeper();
}

void Tutor_stage::BedMenuClick()
{
    const Bed* aBed = mTargetBed;
    if (aBed == nullptr)
        return;
    // A click on no enabled button leaves the menu as it is.
    bool anEnabledHit = false;
    // In the species menu any enabled species button under the mouse counts. In animal menu
    // MENU_ANIMAL+2 only the animal buttons of the species button with index 2 count.
    for (const SelectSpeciesButton& aButton : aBed->mSpeciesButtons)
    {
        if (aBed->mMenuState == MENU_SPECIES)
            anEnabledHit = anEnabledHit || (aButton.mHover == HOVER_OVER && !aButton.mDisabled);
        else if (aBed->mMenuState == MENU_ANIMAL + aButton.mIndex)
            for (const SelectAnimalButton& anAnimal : aButton.mAnimalButtons)
                anEnabledHit = anEnabledHit || (anAnimal.mHover == HOVER_OVER && !anAnimal.mDisabled);
    }
    if (anEnabledHit)
        PressBedMenu();
}

void Tutor_stage::CounterClick()
{
    FloorGrid* aGrid = GetFloorGrid();
    NPC* anAttended = nullptr;
    if (aGrid)
    {
        // The attended customer is the one whose chair's access cell is the keeper's cell;
        // customer i is taken to sit on chair i, as SpawnLessonCustomer places them.
        const int aCell = aGrid->CellIndexAt(mKeeper->mX, mKeeper->mY);
        for (int i = 0; i < mCustomerChairList.Count() && i < mSpawner.CustomerCount(); ++i)
            if (mCustomerChairList.GetChair(i).mAccessCell == aCell)
            {
                anAttended = &mSpawner.GetCustomer(i);
                break;
            }
    }
    // The state is noted before CounterAction so that the change from attended to paid can be seen
    // afterwards.
    const int aBefore = anAttended ? anAttended->mState : -1;
    CounterAction();
    // A completed action pays after the customer's own delay, never the fixed one.
    if (anAttended && aBefore == CUSTOMER_ATTENDED && anAttended->mState == CUSTOMER_PAID)
    {
        // A customer at x 400 gets a delay of 100, so payment comes at its tick plus 100.
        anAttended->mPayDelay = anAttended->mX / 4;
        anAttended->mPayTime = anAttended->mTick + anAttended->mPayDelay;
    }
}

void Tutor_stage::DropLessonCustomer()
{
    // A pet still being dragged is dropped before the customer is handled.
    if (mPetDragged)
        DropPet();
    if (!mCustomerDragged)
        return;
    mCustomerDragged = false;
    // The no-pet sound plays as the drop starts, before any pet is checked.
    if (mApp)
        mApp->PlaySample(SOUND_NO_PET);
    const int aMouseX = mCurrentView->mMouseX;
    const int aMouseY = mCurrentView->mMouseY;
    // Only the first waiting pet buyer being dragged is handled, and the loop returns after it.
    for (NPC& aCustomer : mSpawner.mCustomers)
    {
        if (aCustomer.mType != CUSTOMER_PET_BUYER || aCustomer.mState != CUSTOMER_WAITING ||
            aCustomer.mHover != HOVER_DRAGGED)
            continue;
        for (Pet* aPet : mPetList.mPets)
        {
            // The sale needs a fully grown pet of the customer's wanted kind and breed whose cell
            // contains the mouse.
            if (aPet->mKind == aCustomer.mWantedPetKind && aPet->mBreed == aCustomer.mWantedBreed &&
                aPet->mGrowth >= Pet::FULL_GROWTH && IsPointInCell(aPet->mCell, aMouseX, aMouseY))
            {
                // A sale ends the drop at once.
                SellPet(aCustomer, aPet, SOUND_EARN_MONEY);
                return;
            }
            // Every pet passed over while searching releases the customer and blocks clicks until
            // the next ButtonPress.
            aCustomer.mHover = HOVER_NONE;
            mClickAllowed = false;
        }
        // With no pet sold, the customer is released wherever it was dropped.
        aCustomer.mHover = HOVER_NONE;
        return;
    }
}
} // namespace StageManagement
