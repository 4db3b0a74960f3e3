// The stage's customers: dropping one on a pet or station, sales and their price, patience, the prize wheel.
#include "brisklet/stage/Stage.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/StageSounds.h"
#include "brisklet/views/StageView.h"
#include "platform/win32/CrtRand.h"

#include <vector>

namespace StageManagement
{
namespace
{
// Frames a click-count customer acts in its scene.
constexpr int SCENE_TICKS = 300;
// Money paid when the wheel stops on a sector whose kind is 0.
constexpr int WHEEL_MONEY = 1000;
// A sale's price factor by the buyer's patience: low, plain between, high.
constexpr int LOW_PATIENCE = 3000;
constexpr int HIGH_PATIENCE = 24000;
constexpr float LOW_PATIENCE_FACTOR = 0.8f;
constexpr float PET_SALE_HIGH_PATIENCE_FACTOR = 4.0f;
// Added to a sale's price factor when the pet carries a mark.
constexpr double MARK_BONUS = 2.0;
} // namespace

// Finishes dragging a customer. A waiting pet buyer dropped on a grown pet of the wanted kind and
// breed buys it. Returns true when the drop is dealt with, which ends the button press. With no
// pets at all, the buyer is simply let go.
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
        // Each pet that does not match lets the buyer go and marks the drop as failed, so the
        // keeper is not sent on this press.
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

// Completes a sale. The customer and the pet both leave, the pet is taken out of its cage, the
// sale is counted, and the price is added to the day's income and to the money.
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
    // Pet kinds count from 1, so kind k is counted in slot k - 1.
    if (aUser && thePet->mKind >= 1 && thePet->mKind <= User::NUM_PET_KINDS)
        User::CountUp(&aUser->mPetsSold[thePet->mKind - 1]);
    CountAction(ACTION_PET_SALE, aUser);

    // The price is the mission's pet price times this factor. With patience over HIGH_PATIENCE and
    // a mark, the factor is 4.0 + 2.0 = 6.0, so a price of 50 earns 300. Both totals truncate the
    // sum to an int.
    float aFactor = PatienceFactor(theCustomer.mPatience, PET_SALE_HIGH_PATIENCE_FACTOR);
    ++mDayPetsSold;
    if (thePet->mMarkAnim)
        aFactor = static_cast<float>(static_cast<double>(aFactor) + MARK_BONUS);

    ShowCashBars();
    const double anEarned = static_cast<double>(mMission ? mMission->PetPrice : 0) * aFactor;
    mDayIncome = static_cast<int>(mDayIncome + anEarned);
    mMoney = static_cast<int>(mMoney + anEarned);
}

// Below 3000 patience the factor is 0.8, above 24000 it is the given high factor, and from 3000 to
// 24000 inclusive it is 1.0.
float Stage::PatienceFactor(int thePatience, float theHighFactor)
{
    if (thePatience < LOW_PATIENCE)
        return LOW_PATIENCE_FACTOR;
    if (thePatience > HIGH_PATIENCE)
        return theHighFactor;
    return 1.0f;
}

// Advances each customer and acts on its state. Waiting customers may run out of patience. Paid or
// delayed customers leave when their time comes. A slowing wheel pays once it reaches its set
// angle. Acting customers leave after their act time, taking their chosen pet if they target one.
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
            // The patience check only runs if the prize did not just change the state.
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

// Runs only once a customer's patience has run out. It counts one lost customer and sends the
// customer off according to its type.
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
        // A click-count customer alone on the stage just leaves.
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
            // Each other customer leaves once its own pay delay has passed; UpdateCustomers then
            // moves it to CUSTOMER_LEAVING.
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
        // A single candidate is taken directly; otherwise one is picked at random by CrtRand
        // modulo the count.
        const Pet* aChosen = aCandidates.size() == 1
                                 ? aCandidates[0]
                                 : aCandidates[platform::CrtRand() % static_cast<int>(aCandidates.size())];
        theCustomer.mChosenPetCell = aChosen->mCell;
        theCustomer.mChosenPetCageSpot = aChosen->mCageSpot;
        theCustomer.mState = CUSTOMER_ACTING;
        theCustomer.mFrame = 0;
        theCustomer.mPauseUntil = 0;
        // TakeChosenPet runs once mTick reaches this act time. Until then, MouseDown blocks drags
        // if the chosen cell is a bed's cell.
        theCustomer.mActTime = theCustomer.mTick + theCustomer.mActDelay;
        break;
    }
    }
}

// Sends away every pet at the customer's chosen cell and cage spot.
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

// Pays the wheel's prize by the sector under the spin angle. Kind 0 gives WHEEL_MONEY; any other
// kind marks every unmarked pet of that kind.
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
} // namespace StageManagement
