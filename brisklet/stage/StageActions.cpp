// The stage's counter actions: clicks, buttons, carrying pets to cages and beds, the bed menus, combos.
#include "brisklet/stage/Stage.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/BedMenuLayout.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/StageSounds.h"
#include "brisklet/views/DCapAnim.h"
#include "brisklet/views/ItemSetupView.h"
#include "brisklet/views/PetShopView.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/TodayHitsView.h"

#include <algorithm>

namespace StageManagement
{
namespace
{
constexpr int SOUND_MENU_CHOICE = 54;
constexpr int CAGE_SPOT_SPACING = 40;

// From this many actions of one kind in a row, each further one earns the player a combo.
constexpr int COMBO_STREAK = 10;
// The money effect's spots over the cash counter.
constexpr int CASH_BAR_X[3] = {700, 600, 800};
constexpr int CASH_BAR_Y = 35;

constexpr int PET_CARE_ITEM = 34;
constexpr int SMALL_PET_CARE_ITEM = 19;
} // namespace

// Outside play (no phase, or any phase from the pet shop to item setup) the click goes to the
// current view instead. In play, a waiting pet buyer is picked up first. A pet can be picked only
// while nothing is being dragged and no customer has chosen a pet whose cell is a bed's cell.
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
    // Each grown pet under the mouse with no toilet pending becomes dragged. DropPet later finds
    // these pets by their HOVER_DRAGGED state.
    for (Pet* aPet : mPetList.mPets)
        if (aPet->mGrowth >= Pet::FULL_GROWTH && aPet->mHover == HOVER_OVER && !aPet->mToiletPending)
        {
            aPet->mHover = HOVER_DRAGGED;
            mPetDragged = true;
        }
}

// Picks up at most one customer: the first waiting pet buyer under the mouse. Does nothing while a
// customer or a pet is already being dragged.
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

// Handles a button press. It first finishes any drag, then, for button 0 only, acts by the
// keeper's state. The item setup, pet shop and hits views take no stage action.
void Stage::ButtonPress(int theButton)
{
    if (mCurrentView == nullptr || mKeeper == nullptr)
        return;
    if (mCurrentView == mItemSetupView || mCurrentView == mPetShopView || mCurrentView == mTodayHitsView)
        return;

    // Links each of the mission's beds into its slot's floor cell, so SendKeeper can reach a bed
    // through the cell's placed object.
    FloorGrid* aGrid = GetFloorGrid();
    if (mMission && aGrid)
        for (int i = 0; i < mMission->NumberOfBed && i < mBedList.Count() && i < NUM_BED_SLOTS; ++i)
            aGrid->mCells[mBedSlots[i].mCell].mPlacedObject = mBedList.GetBed(i);

    // A press only acknowledges the day-end result after it has been shown for RESULT_SHOWN_MS.
    if (mResultState == RESULT_DAY_ENDED && mCurrentView->mDayEndElapsed >= RESULT_SHOWN_MS)
        mResultState = RESULT_ACKNOWLEDGED;

    bool aDropSuccess = true;
    // A customer drop that is dealt with ends the press. A failed drop also stops the keeper from
    // being sent this time.
    if (mCustomerDragged && DropCustomer(&aDropSuccess))
        return;
    if (mPetDragged)
        DropPet();
    if (!aDropSuccess || theButton != 0)
        return;

    PressBeds();
    // An idle or walking keeper fetches from a hovered supply station if there is one, and
    // otherwise walks to the clicked object.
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

// Counts runs of one action kind. A change of kind resets the streak to 0. So after a change, the
// 11th action in a row of the same kind brings the count to 10 and earns a combo, and so does each
// further one.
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

// Plays the cash effect once at each of the three spots over the counter.
void Stage::ShowCashBars()
{
    if (mShopView)
        for (int aBarX : CASH_BAR_X)
            mShopView->mTopAnims.AddAnim(&mShopView->mAnimTemplates[ViewManagement::CASH_BAR_TEMPLATE], aBarX,
                                         CASH_BAR_Y);
}

// Cages each dragged pet that is dropped on a hold slot with an item, as long as the slot item's
// reward parameter matches the pet's kind and the pet is still on a bed. Every dragged pet stops
// being dragged, whether it was caged or not.
void Stage::DropPet()
{
    mPetDragged = false;
    FloorGrid* aGrid = GetFloorGrid();
    if (aGrid == nullptr || mShopView == nullptr)
        return;
    // The drop point is the view's last mouse position.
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
            // The drop area spans one cell width to the right of the cell's x, and one cell height
            // above and below its y. For a cell at (100, 200) with size 50 by 40 it is x 100 to
            // 150, y 160 to 240.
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

// Moves a pet from its bed into a slot. The pet takes the slot's cell, a free spot and the cell's
// centre, and its bed is cleared.
void Stage::MoveIntoCage(Pet* thePet, PetHoldSlot& theSlot, Bed* theBed)
{
    const RectangleCell& aCell = GetFloorGrid()->mCells[theSlot.mCell];
    const int w = GetFloorGrid()->mCellWidth;
    const int h = GetFloorGrid()->mCellHeight;
    theSlot.mPets.push_back(thePet);
    // A start time of 0 makes UpdateCageTimers start the timer anew at its next check, so adding a
    // pet restarts the time for the whole cage.
    theSlot.mPercentLeft = 100.0f;
    theSlot.mStartTime = 0;
    thePet->mCell = theSlot.mCell;
    thePet->mOnBed = false;
    thePet->mCenterX = static_cast<int>(aCell.mX + w * 0.5);
    // The pet's own spot still counts, so a first pet takes spot 1.
    int aSpot = 0;
    // Finds the first spot from 0 to 2 that no pet in the cage holds. If all three are held, the
    // loop stops at 3.
    while (aSpot < 3 && std::any_of(theSlot.mPets.begin(), theSlot.mPets.end(),
                                    [aSpot](const Pet* aPet) { return aPet->mCageSpot == aSpot; }))
        ++aSpot;
    thePet->mCageSpot = aSpot;
    // Spot 1 sits at the cell's centre, spot 0 is 40 pixels lower and spot 2 is 40 pixels higher.
    thePet->mCenterY = static_cast<int>(aCell.mY + h * 0.5 - (aSpot - 1) * CAGE_SPOT_SPACING);
    thePet->mState = PET_IDLE;
    // The grown and mark animations follow the pet to its new place.
    for (DCapAnim* anAnim : {thePet->mGrownAnim, thePet->mMarkAnim})
        if (anAnim)
        {
            anAnim->mX = thePet->mCenterX;
            anAnim->mY = thePet->mCenterY;
        }
    theBed->Clear();
}

// A hovered bed becomes dragged when a grown pet stands in its cell; otherwise it loses its hover.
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

// Orders from the first hovered supply station. If the station's index names an item table, the
// keeper is sent to that table's access cell. Returns false when no station is hovered, so the
// caller sends the keeper instead.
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
        k.OrderSupply(aStation.mKind);
        if (aStation.mIndex >= 0 && aStation.mIndex < mItemTableList.Count())
            k.QueueTarget(mItemTableList.GetTable(aStation.mIndex).mAccessCell);
        return true;
    }
    return false;
}

// Sends the keeper to the placed object under the mouse. A click on a pet buyer's chair, on an
// item table or on a cell with nothing placed does nothing.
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
    // UpdateArrivals serves the bed whose cell carries this mark once the keeper stands at its
    // access cell.
    aTarget.mVisitMark = true;
}

// Handles a click while a bed menu is open. In the species menu, an enabled hovered button opens
// that species' animal menu. In an animal menu, an enabled hovered button places a new pet on the
// bed. A click outside either menu closes it or steps back.
void Stage::PressBedMenu()
{
    Bed* aBed = mTargetBed;
    if (aBed == nullptr)
        return;
    // Clearing the shown flags lets UpdateBedMenu play the opening effect again next time.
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
                // Animal menus are numbered from MENU_ANIMAL by species index.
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
    // Only the species menu and the animal menus take clicks.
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
        // The new pet takes the bed's cell, facing and position, the species button's kind and the
        // chosen breed. Its level is the user's mission number and it uses the mission's grow
        // rate.
        Pet* aPet =
            mPetList.AddPet(aBed->mCell, aBed->mFacing, BUTTON_KIND[aSpecies], anAnimal.mBreedIndex, aBed->mX,
                            aBed->mY, Pet::WIDTH, Pet::HEIGHT, aLevel, mMission ? mMission->GrowRate : 0);
        aBed->mOccupied = true;
        aBed->mPet = aPet;
        // Care items lower the pet's patience drop in steps of five levels. At level 12, aLevel /
        // 5 is 2: the PET_CARE_ITEM takes 6 off, or 3 for species 3, and the SMALL_PET_CARE_ITEM
        // takes 3 off.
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
        // A bed with a fixed kind has no species menu to step back to, since UpdateBedMenu would
        // reopen its animal menu at once. So the menu closes and the keeper goes idle.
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
} // namespace StageManagement
