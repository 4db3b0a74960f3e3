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

    void Update()
    {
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
