// The tutorial stage on a lesson's mission (3 beds, pets grown by one feeding, a pass line far
// below the lessons' 50000 and no regular customers), played through the stage's own input with
// the view drawn after every update.
#pragma once

#include "tests/brisklet/stage/StageDayTestSupport.h"

#include "brisklet/stage/Bed.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/TutorStage.h"
#include "brisklet/views/TutorView.h"
#include "ovraappframework/swtri/SWTri.h"

#include <cmath>
#include <functional>
#include <string>

namespace ovratest
{
class TutorFixture : public ViewTest
{
protected:
    std::unique_ptr<StageManagement::Tutor_stage> mStage;

    std::unique_ptr<TestGameApp> MakeApp() override { return std::make_unique<DayApp>(); }

    void SetUp() override
    {
        ViewTest::SetUp();
        // The pointers draw through the matrix route.
        SWTri_AddAllDrawTriFuncs();
        mStage = std::make_unique<StageManagement::Tutor_stage>();
        mStage->Init(mApp.get(), mBoard.get());
        platform::CrtSRand(5);
    }
    void TearDown() override
    {
        mStage.reset();
        ViewTest::TearDown();
    }

    // Lesson 1..4 on a mission of theBeds beds, in the play phase as the selection leaves it.
    void StartLesson(int theLesson, int theBeds = 3)
    {
        StageManagement::Mission& m = *mStage->mMissionList.GetDefault();
        m.GlobalMissionNumber = 99 + theLesson;
        m.NumberOfBed = theBeds;
        m.NumberOfDay = 1;
        m.TotalTimeInDay = 600;
        m.PassLine = 30000;
        m.BonusLine = 40000;
        m.GrowRate = 100;
        m.PetPrice = 500;
        m.PetPatientDropRate = 0;
        m.ClientPatientDropRate = 0;
        mStage->StartMission(0);
        mStage->Load();
        mStage->mSpawner.mMaxCustomers = 0; // only the lesson's own customers
        mStage->mSpawner.mCustomers.reserve(8);
        mStage->SetState(6);
    }

    DayApp& App() { return static_cast<DayApp&>(*mApp); }
    std::vector<int>& Sounds() { return App().mPlayed; }
    int Count(int theSound)
    {
        return static_cast<int>(std::count(Sounds().begin(), Sounds().end(), theSound));
    }
    User& Player() { return *mApp->mUser; }
    ViewManagement::Tutor_View& View()
    {
        return *static_cast<ViewManagement::Tutor_View*>(mStage->mShopView);
    }
    ::Keeper& TheKeeper() { return *mStage->mKeeper; }
    FloorGrid& Grid() { return *mStage->GetFloorGrid(); }
    RectangleCell& Cell(int theCell) { return Grid().mCells[theCell]; }
    Bed& BedOf(int theBed) { return *mStage->mBedList.GetBed(theBed); }
    int Step() const { return mStage->mTutorialStep; }

    // A game update: 10 ms of the fake clock, the stage, then the view's drawing.
    void Update()
    {
        mClock.Advance(10);
        mStage->Update();
        View().Draw(mGraphics.get());
    }
    void Ticks(int theCount)
    {
        for (int i = 0; i < theCount; ++i)
            Update();
    }
    // Updates until theDone holds; false after theLimit updates.
    bool UpdateUntil(const std::function<bool()>& theDone, int theLimit = 3000)
    {
        for (int i = 0; i < theLimit && !theDone(); ++i)
            Update();
        return theDone();
    }
    // Hovers read the position before the last move: moved twice, both are (x, y).
    void MoveMouse(int x, int y)
    {
        View().TrackMouse(x, y);
        View().TrackMouse(x, y);
    }
    // Moved there, the hovers taken by an update, then pressed.
    void ClickAt(int x, int y)
    {
        MoveMouse(x, y);
        Update();
        mStage->ButtonPress(0);
    }
    void PutKeeperAtTrash()
    {
        const RectangleCell& aCell = Cell(mStage->mTrashCell.mAccessCell);
        TheKeeper().mX = aCell.mCenterX;
        TheKeeper().mY = aCell.mCenterY;
        TheKeeper().mState = ::Keeper::STATE_IDLE;
        TheKeeper().mTargets.clear();
    }
    void ClickCell(int theCell) { ClickAt(Cell(theCell).mCenterX, Cell(theCell).mCenterY); }
    // Hovers a bed menu button until its hover shows (the menu opens after its effect), then presses.
    template <typename Button> bool ClickButton(const Button& theButton)
    {
        MoveMouse(theButton.mX, theButton.mY);
        if (!UpdateUntil([&] { return theButton.mHover == 1; }, 200))
            return false;
        mStage->ButtonPress(0);
        return true;
    }
    // Places a pet of kind theKind, breed index theBreedIndex through the open menu of bed theBed.
    bool PlacePetByMenu(int theBed, int theKind, int theBreedIndex)
    {
        const int KINDS[4] = {1, 4, 2, 3};
        int aButton = 0;
        while (KINDS[aButton] != theKind)
            ++aButton;
        Bed& aBed = BedOf(theBed);
        if (!ClickButton(aBed.mSpeciesButtons[aButton]))
            return false;
        return ClickButton(aBed.mSpeciesButtons[aButton].mAnimalButtons[theBreedIndex]);
    }
    // The keeper sent to a bed by a floor click, its menu open on arrival.
    bool WalkToBedMenu(int theBed)
    {
        ClickCell(BedOf(theBed).mCell);
        return UpdateUntil([&] { return TheKeeper().mState == ::Keeper::STATE_BED_MENU; });
    }
    // Station 0 clicked and its item fetched.
    bool FetchFood(int theHands = 1)
    {
        const SupplyStation& aStation = mStage->mSupplyShelf.GetStation(0);
        for (int i = 0; i < theHands; ++i)
            ClickAt(aStation.mCenterX, aStation.mCenterY);
        return UpdateUntil(
            [&]
            {
                ::Keeper& k = TheKeeper();
                return (k.mHand1 == 1) + (k.mHand2 == 1) == theHands && k.mState == ::Keeper::STATE_IDLE &&
                       k.mTargets.empty();
            });
    }
    // Waits for customer theIndex to sit, then drags it onto the pet of theCell.
    bool SellTo(int theIndex, int theCell)
    {
        if (!UpdateUntil(
                [&]
                {
                    return mStage->mSpawner.CustomerCount() > theIndex &&
                           mStage->mSpawner.GetCustomer(theIndex).mState == 0;
                }))
            return false;
        NPC& aBuyer = mStage->mSpawner.GetCustomer(theIndex);
        MoveMouse(aBuyer.mX, aBuyer.mY - 60);
        if (!UpdateUntil([&] { return aBuyer.mHover == 1; }, 50))
            return false;
        mStage->MouseDown(aBuyer.mX, aBuyer.mY - 60, 1);
        MoveMouse(Cell(theCell).mX + 5, Cell(theCell).mY + 5);
        mStage->ButtonPress(0);
        return true;
    }
    // Waits for a waiting pet buyer who wants the pet at theCell, then drags it onto that pet.
    bool SellPetAt(int theCell)
    {
        auto aBuyerFor = [&]() -> NPC*
        {
            for (NPC& aCustomer : mStage->mSpawner.mCustomers)
                for (const Pet* aPet : mStage->mPetList.mPets)
                    if (aCustomer.mType == 1 && aCustomer.mState == 0 && aPet->mCell == theCell &&
                        aPet->mState != 16 && aPet->mKind == aCustomer.mWantedPetKind &&
                        aPet->mBreed == aCustomer.mWantedBreed)
                        return &aCustomer;
            return nullptr;
        };
        // Nobody still leaving: the list would move under the buyer held here.
        auto aSettled = [&]
        {
            for (const NPC& aCustomer : mStage->mSpawner.mCustomers)
                if (aCustomer.mState != 0)
                    return false;
            return aBuyerFor() != nullptr;
        };
        if (!UpdateUntil(aSettled))
            return false;
        NPC& aBuyer = *aBuyerFor();
        MoveMouse(aBuyer.mX, aBuyer.mY - 60);
        if (!UpdateUntil([&] { return aBuyer.mHover == 1; }, 50))
            return false;
        mStage->MouseDown(aBuyer.mX, aBuyer.mY - 60, 1);
        MoveMouse(Cell(theCell).mX + 5, Cell(theCell).mY + 5);
        mStage->ButtonPress(0);
        return aBuyer.mState != 0;
    }
    // A grown pet dragged from its bed and released over cage theCage.
    bool CagePet(Pet* thePet, int theCage)
    {
        MoveMouse(thePet->mCenterX, thePet->mCenterY);
        if (!UpdateUntil([&] { return thePet->mHover == 1; }, 50))
            return false;
        mStage->MouseDown(thePet->mCenterX, thePet->mCenterY, 1);
        const RectangleCell& aCage = Cell(mStage->mHoldSlots[theCage].mCell);
        MoveMouse(aCage.mX + 40, aCage.mY + 60);
        mStage->ButtonPress(0);
        return !thePet->mOnBed;
    }
    // The customer at chair theIndex served at the counter: sent there by a floor click, then
    // pressed for until the action completes (on the target bar: while the needle is on a target).
    bool ServeAtCounter(int theIndex)
    {
        if (!UpdateUntil(
                [&]
                {
                    return mStage->mSpawner.CustomerCount() > theIndex &&
                           mStage->mSpawner.GetCustomer(theIndex).mState == 0;
                }))
            return false;
        ClickCell(mStage->mCustomerChairList.GetChair(theIndex).mCell);
        if (!UpdateUntil([&] { return TheKeeper().mState == ::Keeper::STATE_ATTENDING; }))
            return false;
        NPC& aCustomer = mStage->mSpawner.GetCustomer(theIndex);
        for (int i = 0; i < 5000 && aCustomer.mState == 5; ++i)
        {
            bool aPress = aCustomer.mType == 4;
            for (int aTarget : aCustomer.mTargets)
                aPress = aPress || std::abs(aCustomer.mNeedleX - (aCustomer.mBarLeft + aTarget)) <=
                                       aCustomer.mTargetWidth / 2;
            if (aPress)
                mStage->ButtonPress(0);
            if (aCustomer.mState == 5)
                Update();
        }
        return aCustomer.mState == 7;
    }
    // The day's end as a lesson has it: result 1 with no sound and no goal animation.
    void ExpectQuietDayEnd()
    {
        Sounds().clear();
        Update();
        EXPECT_EQ(mStage->mDayOver, 1);
        EXPECT_EQ(mStage->mResultState, 1);
        EXPECT_EQ(Count(15) + Count(33), 0);
        const Ovra::Image* aGoal = View().mAnimTemplates[ViewManagement::GOAL_TEMPLATE].mImage;
        for (const DCapAnim* anAnim : View().mMiddleAnims.mAnims)
            EXPECT_NE(anAnim->mImage, aGoal);
    }
    // The panel in slot theSlot, compared with the picture of thePath.
    void ExpectPanel(int theSlot, const char* thePath, int x, int y, int theTargetX)
    {
        const ViewManagement::TutorialWindow& w = View().mTutorialWindows[theSlot];
        Ovra::Image* anImage = mApp->mImageCache.GetImageByPath(thePath);
        ASSERT_NE(anImage, nullptr) << thePath;
        EXPECT_EQ(w.mImage, anImage) << thePath;
        EXPECT_EQ(w.mY, y) << thePath;
        EXPECT_EQ(w.mTargetX, theTargetX) << thePath;
        // The view has stepped it since, 4 px a drawing toward its target.
        EXPECT_TRUE(w.mX == x || std::abs(w.mX - x) % 4 == 0) << thePath << " at " << w.mX;
        EXPECT_LE(std::abs(w.mX - theTargetX), std::abs(x - theTargetX)) << thePath;
    }
    void ExpectPointer(DCapAnim* thePointer, int x, int y)
    {
        ASSERT_NE(thePointer, nullptr);
        EXPECT_EQ(std::make_pair(thePointer->mX, thePointer->mY), std::make_pair(x, y));
    }
    // The pointer's turn from its transform: (1, 0) goes to (cos, -sin) on screen.
    static float TurnOf(const DCapAnim* thePointer)
    {
        if (!thePointer->mUseTransform)
            return 1000.0f;
        return std::atan2(-thePointer->mTransform.m[1][0], thePointer->mTransform.m[0][0]);
    }
};
} // namespace ovratest
