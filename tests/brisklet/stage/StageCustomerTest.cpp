// The stage's customer logic on the England stage: the decoration level, customers running out
// of patience (leaving, the click-count customer's scene, target-bar customers taking a pet),
// leaving after paying, and the wheel's prize with its animations in the shop view's top layer.
#include "tests/brisklet/stage/StageTestSupport.h"

#include "brisklet/stage/CountryStage.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/views/DCapAnim.h"
#include "brisklet/views/DCapAnimManager.h"
#include "brisklet/views/StageView.h"
#include "platform/win32/CrtRand.h"

#include <algorithm>
#include <set>

using namespace ovratest;
using namespace StageManagement;

namespace
{
class StageCustomerTest : public StageTest
{
protected:
    // Owned by the fixture and reset in TearDown before the base fixture's own teardown, the
    // reverse of SetUp's order.
    std::unique_ptr<EnglandStage> mStage;

    // The base SetUp runs first because Init is handed mApp and mBoard; seeding the generator with
    // 5 afterwards makes every random choice in a test repeat from run to run.
    void SetUp() override
    {
        StageTest::SetUp();
        mStage = std::make_unique<EnglandStage>();
        mStage->Init(mApp.get(), mBoard.get());
        mStage->StartMission(0);
        mStage->SetState(6);
        // The tests keep references to customers: no reallocation while they add some.
        Spawner().mCustomers.reserve(8);
        platform::CrtSRand(5);
    }
    void TearDown() override
    {
        mStage.reset();
        StageTest::TearDown();
    }
    User& Player() { return *mApp->mUser; }
    NPCSpawner& Spawner() { return mStage->mSpawner; }
    // Returns a reference into the spawner's customer vector, which stays valid only while that
    // vector is not reallocated; the reserve of 8 in SetUp covers every test here.
    NPC& Customer(int i) { return Spawner().GetCustomer(i); }

    // A customer of theType already waiting on the next free chair.
    NPC& AddWaiting(int theType, int thePatience = 25000)
    {
        // The chair index is the current customer count, so the first customer added sits on chair
        // 0, the second on chair 1, and so on.
        int aChair = mStage->mCustomerChairList.GetChair(Spawner().CustomerCount()).mCell;
        NPC aCustomer(-40, 185, 130, 182, 3, theType, 1, 1, 1, aChair, *mStage->GetFloorGrid(), 0);
        // Placing the customer at its walk-to point with state 0 skips the walk, so it starts
        // already seated.
        aCustomer.mX = aCustomer.mWalkToX;
        aCustomer.mY = aCustomer.mWalkToY;
        aCustomer.mState = 0;
        aCustomer.mPatience = thePatience;
        Spawner().AddCustomer(aCustomer);
        // The reference returned is to the spawner's last element, not to the local aCustomer.
        return Customer(Spawner().CustomerCount() - 1);
    }
    // A pet on bed 0's cell, or in cage 0 at theCageSpot.
    Pet* AddPet(int theKind, bool theCaged = false, int theCageSpot = 0)
    {
        // An uncaged pet takes the bed slot indexed by the pet count, so caged pets also move
        // later pets along: a pet added after one caged pet goes on bed slot 1.
        int aCell =
            theCaged ? mStage->mHoldSlots[0].mCell : mStage->mBedSlots[mStage->mPetList.Count()].mCell;
        // Each pet sits 10 lower than the one before: the third pet added is at 270.
        Pet* aPet = mStage->mPetList.AddPet(aCell, 0, theKind, 0, 300, 250 + 10 * mStage->mPetList.Count(),
                                            80, 75, 0, 34);
        // A caged pet is taken off its bed, given its spot and listed in hold slot 0, which is
        // where the stage's customer logic looks for caged candidates.
        if (theCaged)
        {
            aPet->mOnBed = false;
            aPet->mCageSpot = theCageSpot;
            mStage->mHoldSlots[0].mPets.push_back(aPet);
        }
        return aPet;
    }
    // One play tick of the customers: departures, then the customer logic.
    void Tick(int theCount = 1)
    {
        for (int i = 0; i < theCount; ++i)
        {
            Spawner().UpdateCustomers(0);
            mStage->UpdateCustomers();
        }
    }
};

TEST_F(StageCustomerTest, DecorationItemsSetTheLevel)
{
    struct Case
    {
        int mItem, mBonus, mLevel;
    };
    // The item and the bonus add their levels: item 25 gives 2 and bonus 5 gives 1, so 25+5 is 3,
    // while 30+14 is 3+2; item 18 and bonus 6 give nothing.
    const Case aCases[] = {{0, 0, 0}, {17, 0, 1}, {25, 0, 2}, {30, 0, 3}, {18, 0, 0},
                           {0, 5, 1}, {0, 14, 2}, {0, 6, 0},  {25, 5, 3}, {30, 14, 5}};
    for (const Case& c : aCases)
    {
        Player().mDecorationItem = c.mItem;
        Player().mDecorationBonusItem = c.mBonus;
        EXPECT_EQ(mStage->DecorationLevel(), c.mLevel) << c.mItem << "+" << c.mBonus;
    }

    // The level slows every customer's drain: 15 x 0.5 at level 5.
    mStage->mMission->ClientPatientDropRate = 15;
    NPC& aCustomer = AddWaiting(0);
    // The first tick starts the patience clock and the second drains one second's worth: 25000
    // less 7.5 lands as 24992 in the integer patience.
    Tick();
    mClock.Advance(1000);
    Tick();
    EXPECT_EQ(aCustomer.mPatience, 24992);
}

TEST_F(StageCustomerTest, WaitingPetBuyerHoversUnderTheViewsMouse)
{
    NPC& aCustomer = AddWaiting(1);
    // A mouse 100 above the customer's position counts as over it; the same height 40 to the right
    // does not.
    mStage->mCurrentView->mMouseX = aCustomer.mX;
    mStage->mCurrentView->mMouseY = aCustomer.mY - 100;
    Tick();
    EXPECT_EQ(aCustomer.mHover, 1);
    mStage->mCurrentView->mMouseX = aCustomer.mX + 40;
    Tick();
    EXPECT_EQ(aCustomer.mHover, 0);
}

TEST_F(StageCustomerTest, SupplyPetAndWheelCustomersOutOfPatienceLeave)
{
    // Each pass clears the spawner and the lost count starts at 3, so the passes do not affect
    // each other.
    for (int aType : {0, 1, 5})
    {
        Spawner().ClearCustomers();
        Player().mCustomersLost = 3;
        AddWaiting(aType, 1);
        AddWaiting(0); // a patient one stays
        Tick();
        EXPECT_EQ(Customer(0).mState, 0) << aType; // patience 1 is not run out
        // Only patience 0 counts as run out: the customer turns to leaving (state 4), the lost
        // count goes from 3 to 4, and the patient one behind is untouched.
        Customer(0).mPatience = 0;
        Tick();
        EXPECT_EQ(Customer(0).mState, 4) << aType;
        EXPECT_EQ(Customer(1).mState, 0) << aType;
        EXPECT_EQ(Player().mCustomersLost, 4) << aType;
        // The next tick removes the leaver, and the remaining customer starts moving up to the
        // freed chair (state 1).
        Tick();
        ASSERT_EQ(Spawner().CustomerCount(), 1) << aType;
        EXPECT_EQ(Customer(0).mState, 1) << aType; // moves up a chair
    }
}

TEST_F(StageCustomerTest, CustomersLostStopsAtFiveHundred)
{
    // Two customers run out in the same tick, yet the count stops at 500 instead of reaching 501.
    Player().mCustomersLost = 499;
    AddWaiting(0, 0);
    AddWaiting(1, 0);
    Tick();
    EXPECT_EQ(Player().mCustomersLost, 500);
}

TEST_F(StageCustomerTest, ClickCountCustomerMakesASceneThatSendsTheOthersOff)
{
    AddWaiting(0);
    NPC& aScene = AddWaiting(4);
    AddWaiting(1);
    AddWaiting(3);
    // Customer 0's own clock starts at 40 and it is updated before the scene in this tick, so its
    // pay time is 40 + 1 + 300 = 341; customer 2's clock is at 0, giving 300.
    Customer(0).mTick = 40;
    aScene.mPatience = 0;
    Tick();

    EXPECT_EQ(aScene.mState, 8);
    EXPECT_EQ(aScene.mActTime, aScene.mTick + 300);
    // Only the customer making the scene counts as lost; the ones it drives off are not.
    EXPECT_EQ(Player().mCustomersLost, 1);
    const std::vector<FX>& anFX = mStage->mCurrentView->mFXList;
    ASSERT_EQ(anFX.size(), 3u);
    int aFX = 0;
    for (int i : {0, 2, 3})
    {
        const NPC& anOther = Customer(i);
        EXPECT_EQ(anOther.mState, 3) << i;
        // Every customer the scene drives off gets its own 17-frame effect, centred 40 above it
        // and repeated 3 times over 300 ticks.
        EXPECT_EQ(anFX[aFX].mCenterX, anOther.mX) << i;
        EXPECT_EQ(anFX[aFX].mCenterY, anOther.mY - 40) << i;
        EXPECT_EQ(anFX[aFX].mWidth, 100);
        EXPECT_EQ(anFX[aFX].mHeight, 240);
        EXPECT_EQ(anFX[aFX].mDuration, 300);
        EXPECT_EQ(anFX[aFX].mFrameCount, 17);
        EXPECT_EQ(anFX[aFX].mKind, 8);
        EXPECT_EQ(anFX[aFX].mRepeats, 3);
        ++aFX;
    }
    // Each leaves 300 of its own ticks later; the first had already been updated this tick.
    EXPECT_EQ(Customer(0).mPayTime, 341);
    EXPECT_EQ(Customer(0).mFrame, 0);
    EXPECT_EQ(Customer(0).mPauseUntil, 0);
    EXPECT_EQ(Customer(2).mPayTime, 300);

    // Those behind turn to leaving first, but nobody goes before the scene has ended.
    Tick(299);
    EXPECT_EQ(Customer(2).mState, 4);
    EXPECT_EQ(Customer(3).mState, 4);
    EXPECT_EQ(Customer(0).mState, 3);
    EXPECT_EQ(aScene.mState, 8);
    Tick();
    EXPECT_EQ(Customer(0).mState, 4);
    EXPECT_EQ(aScene.mState, 4);
    ASSERT_EQ(Spawner().CustomerCount(), 4);
    // The first goes; the others move a chair up, still meaning to leave, and go one by one.
    Tick();
    ASSERT_EQ(Spawner().CustomerCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Customer(i).mState, 1) << i;
        EXPECT_EQ(Customer(i).mNextState, 4) << i;
    }
    // After 300 more ticks all three have left, and the lost count is still the scene's single
    // customer.
    Tick(300);
    EXPECT_EQ(Spawner().CustomerCount(), 0);
    EXPECT_EQ(Player().mCustomersLost, 1);
}

TEST_F(StageCustomerTest, ClickCountCustomerAloneJustLeaves)
{
    // Without anyone else waiting there is no scene: the click-count customer leaves at once with
    // its frame and pause reset, and no effect is added.
    NPC& aCustomer = AddWaiting(4, 0);
    aCustomer.mFrame = 12;
    Tick();
    EXPECT_EQ(aCustomer.mState, 4);
    EXPECT_EQ(aCustomer.mNextState, 4);
    EXPECT_EQ(aCustomer.mFrame, 0);
    EXPECT_EQ(aCustomer.mPauseUntil, 0);
    EXPECT_TRUE(mStage->mCurrentView->mFXList.empty());
}

TEST_F(StageCustomerTest, TargetBarCustomersChooseDifferentPetsAndTakeThem)
{
    Pet* aFirst = AddPet(1);
    Pet* aSecond = AddPet(2);
    Pet* aLeaving = AddPet(3);
    // State 16 marks a pet that is leaving, so it is not a candidate, which leaves two pets for
    // three customers.
    aLeaving->mState = 16;
    NPC& aTypeThree = AddWaiting(3, 0);
    NPC& aTypeTwo = AddWaiting(2, 0);
    NPC& aThird = AddWaiting(3, 0);
    Tick();

    // The pairs go into sets, so the test does not depend on which customer took which pet.
    std::set<std::pair<int, int>> aChosen{{aTypeThree.mChosenPetCell, aTypeThree.mChosenPetCageSpot},
                                          {aTypeTwo.mChosenPetCell, aTypeTwo.mChosenPetCageSpot}};
    EXPECT_EQ(aChosen, (std::set<std::pair<int, int>>{{aFirst->mCell, 0}, {aSecond->mCell, 0}}));
    EXPECT_EQ(aTypeThree.mState, 8);
    // A type 3 customer takes its pet after 200 ticks and a type 2 customer after 300, both
    // counted from their own tick.
    EXPECT_EQ(aTypeThree.mActTime, aTypeThree.mTick + 200);
    EXPECT_EQ(aTypeTwo.mState, 8);
    EXPECT_EQ(aTypeTwo.mActTime, aTypeTwo.mTick + 300);
    // Nothing left to choose: the third just leaves.
    EXPECT_EQ(aThird.mState, 4);
    EXPECT_EQ(aThird.mNextState, 4);
    EXPECT_EQ(aThird.mChosenPetCell, -1);
    // All three ran out of patience, so all three count as lost, including the two that take a
    // pet.
    EXPECT_EQ(Player().mCustomersLost, 3);

    Tick(199);
    EXPECT_EQ(aTypeThree.mState, 8);
    Tick();
    EXPECT_EQ(aTypeThree.mState, 4);
    // Which pet type 3 chose depends on the random draw, so the pets are matched up from its
    // chosen cell.
    Pet* aTakenByThree = aTypeThree.mChosenPetCell == aFirst->mCell ? aFirst : aSecond;
    Pet* aTakenByTwo = aTakenByThree == aFirst ? aSecond : aFirst;
    EXPECT_EQ(aTakenByThree->mState, 16);
    EXPECT_NE(aTakenByTwo->mState, 16);
    EXPECT_EQ(aTypeTwo.mState, 8);
    Tick(100);
    EXPECT_EQ(aTakenByTwo->mState, 16);
}

TEST_F(StageCustomerTest, TargetBarCustomerPicksAtRandomAmongSeveral)
{
    AddPet(1);
    AddPet(2);
    AddPet(3);
    std::set<int> aCells;
    // A fresh seed for each of 30 single-customer runs; across them, the draw has to reach each of
    // the three pets at least once.
    for (uint32_t aSeed = 1; aSeed <= 30; ++aSeed)
    {
        Spawner().ClearCustomers();
        NPC& aCustomer = AddWaiting(3, 0);
        platform::CrtSRand(aSeed);
        Tick();
        ASSERT_EQ(aCustomer.mState, 8);
        aCells.insert(aCustomer.mChosenPetCell);
    }
    EXPECT_EQ(aCells.size(), 3u);

    // With no pets at all they leave.
    mStage->mPetList.DeleteAll();
    Spawner().ClearCustomers();
    NPC& aCustomer = AddWaiting(2, 0);
    Tick();
    EXPECT_EQ(aCustomer.mState, 4);
    EXPECT_EQ(aCustomer.mNextState, 4);
}

TEST_F(StageCustomerTest, ACagedPetTakenAwayLeavesItsCage)
{
    Pet* aCaged = AddPet(2, true, 1);
    Pet* aNeighbour = AddPet(4, true, 2);
    // A pet already leaving is skipped, so the only candidate is the one at cage spot 1.
    aNeighbour->mState = 16; // not a candidate
    NPC& aCustomer = AddWaiting(3, 0);
    Tick();
    ASSERT_EQ(aCustomer.mChosenPetCell, mStage->mHoldSlots[0].mCell);
    ASSERT_EQ(aCustomer.mChosenPetCageSpot, 1);
    Tick(200);
    EXPECT_EQ(aCaged->mState, 16);
    // After the 200 ticks the taken pet is out of the cage's list, and only the neighbour remains
    // there.
    EXPECT_EQ(mStage->mHoldSlots[0].mPets, std::vector<Pet*>{aNeighbour});

    // Destroy the leaving pets as the stage does: nothing may still point at them.
    std::vector<Pet*>& aPets = mStage->mPetList.mPets;
    // Leaving pets are collected first and erased afterwards, so the vector is not changed while
    // the range loop walks it.
    std::vector<Pet*> aGone;
    for (Pet* aPet : aPets)
        if (aPet->mState == 16 && aPet != aNeighbour)
            aGone.push_back(aPet);
    for (Pet* aPet : aGone)
    {
        std::erase(aPets, aPet);
        delete aPet;
    }
    // Any pointer left in a hold slot must be the neighbour (kind 4), since every other pet has
    // been deleted.
    for (const PetHoldSlot& aSlot : mStage->mHoldSlots)
        for (const Pet* aPet : aSlot.mPets)
            EXPECT_EQ(aPet->mKind, 4);
}

TEST_F(StageCustomerTest, PaidAndSentOffCustomersLeaveAtTheirPayTime)
{
    // States 3 and 7 both wait for the pay time: with pay time 5, four ticks keep the customer and
    // the fifth sends it off.
    for (int aState : {3, 7})
    {
        Spawner().ClearCustomers();
        NPC& aCustomer = AddWaiting(0);
        aCustomer.mState = aState;
        aCustomer.mPayTime = 5;
        Tick(4);
        EXPECT_EQ(aCustomer.mState, aState);
        Tick();
        EXPECT_EQ(aCustomer.mState, 4);
        EXPECT_EQ(aCustomer.mNextState, 4);
    }
}

TEST_F(StageCustomerTest, WheelStoppingOnAnEmptySectorPaysMoney)
{
    mStage->mMoney = 250;
    NPC& aWheel = AddWaiting(5);
    // State 6 is the spinning wheel: with the wheel 0.02 behind the spin angle, the first tick
    // keeps it spinning and the second stops it.
    aWheel.mState = 6;
    aWheel.mSpinAngle = 1.9625;
    aWheel.mWheelAngle = 1.9625 - 0.02;
    Tick();
    EXPECT_EQ(aWheel.mState, 6);
    EXPECT_EQ(mStage->mMoney, 250);
    Tick();
    EXPECT_EQ(aWheel.mState, 7);
    // The stop pays 1000 on top of the 250 and shows the reward animation, 140 wide, 10 above the
    // wheel customer.
    EXPECT_EQ(mStage->mMoney, 1250);
    const DCapAnimManager& aTop = mStage->mShopView->mTopAnims;
    ASSERT_EQ(aTop.mAnims.size(), 1u);
    const DCapAnim& aTemplate = mStage->mShopView->mAnimTemplates[ViewManagement::WHEEL_REWARD_TEMPLATE];
    EXPECT_EQ(aTop.mAnims[0]->mImage, aTemplate.mImage);
    EXPECT_EQ(aTop.mAnims[0]->mCelWidth, 140);
    EXPECT_EQ(aTop.mAnims[0]->mX, aWheel.mX);
    EXPECT_EQ(aTop.mAnims[0]->mY, aWheel.mY - 10);
    Tick(); // no pay time was set: off at once
    EXPECT_EQ(aWheel.mState, 4);
    // Leaving neither pays again nor adds a second animation.
    EXPECT_EQ(mStage->mMoney, 1250);
    EXPECT_EQ(aTop.mAnims.size(), 1u);
}

TEST_F(StageCustomerTest, WheelStoppingOnAKindMarksItsUnmarkedPets)
{
    Pet* aFirst = AddPet(2);
    Pet* aOtherKind = AddPet(3);
    Pet* aMarked = AddPet(2);
    Pet* aCaged = AddPet(2, true, 0);
    ViewManagement::StageView& aView = *mStage->mShopView;
    // This pet already carries a mark, so the prize must leave it alone instead of adding another.
    DCapAnim* anOldMark = aView.mTopAnims.AddAnim(&aView.mBlessAnimTemplate, 0, 0);
    aMarked->mMarkAnim = anOldMark;
    mStage->mMoney = 250;

    // Clears the spawner and stops a fresh wheel in one tick, since its spin and wheel angles are
    // equal.
    auto aStopAt = [this](double theAngle)
    {
        Spawner().ClearCustomers();
        NPC& aWheel = AddWaiting(5);
        aWheel.mState = 6;
        aWheel.mSpinAngle = theAngle;
        aWheel.mWheelAngle = theAngle;
        Tick();
        EXPECT_EQ(aWheel.mState, 7);
    };
    aStopAt(2.7475);
    EXPECT_EQ(mStage->mMoney, 250);
    EXPECT_EQ(aOtherKind->mMarkAnim, nullptr);
    EXPECT_EQ(aMarked->mMarkAnim, anOldMark);
    // Three animations: the old mark plus new ones for the bed pet of kind 2 and the caged one;
    // the kind 3 pet gets none.
    ASSERT_EQ(aView.mTopAnims.mAnims.size(), 3u);
    for (const Pet* aPet : {aFirst, aCaged})
    {
        ASSERT_NE(aPet->mMarkAnim, nullptr);
        EXPECT_NE(std::find(aView.mTopAnims.mAnims.begin(), aView.mTopAnims.mAnims.end(), aPet->mMarkAnim),
                  aView.mTopAnims.mAnims.end());
        EXPECT_EQ(aPet->mMarkAnim->mX, aPet->mCenterX);
        EXPECT_EQ(aPet->mMarkAnim->mY, aPet->mCenterY - 20);
        EXPECT_EQ(aPet->mMarkAnim->mLoops, -1); // the mark stays
        EXPECT_EQ(aPet->mMarkAnim->mImage, aView.mBlessAnimTemplate.mImage);
    }

    // Clearing the top layer takes the marks with it; the next prize marks afresh.
    aView.ClearTopLayer();
    // ClearTopLayer also resets each pet's pointer, so no pet keeps a pointer to a freed
    // animation.
    for (const Pet* aPet : mStage->mPetList.mPets)
        EXPECT_EQ(aPet->mMarkAnim, nullptr);
    aStopAt(2.7475);
    // Now the pet that was marked before is marked again, so the layer holds three new marks.
    EXPECT_EQ(aView.mTopAnims.mAnims.size(), 3u);
    for (const Pet* aPet : {aFirst, aMarked, aCaged})
    {
        ASSERT_NE(aPet->mMarkAnim, nullptr);
        EXPECT_EQ(aPet->mMarkAnim->mY, aPet->mCenterY - 20); // a live animation, not a freed one
    }
}
} // namespace
