// The England stage with its shop view in the play phase, on an application that records the
// samples played and the start-game dialogs asked for, and a screen the view draws on.
#pragma once

#include "tests/brisklet/views/ViewTestSupport.h"

#include "brisklet/stage/CountryStage.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/views/DCapAnim.h"
#include "brisklet/views/StageView.h"
#include "platform/win32/CrtRand.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace ovratest
{
class DayApp : public TestGameApp
{
public:
    std::vector<int> mPlayed;
    std::vector<std::pair<void*, int>> mDialogs;
    bool mOpenDialogs = false; // the real opener too

    using TestGameApp::PlaySample;
    void PlaySample(int theSoundId) override { mPlayed.push_back(theSoundId); }
    void OpenStartGameDialog(ViewManagement::GameView* theOwner, int theMode) override
    {
        mDialogs.emplace_back(theOwner, theMode);
        if (mOpenDialogs)
            TestGameApp::OpenStartGameDialog(theOwner, theMode);
    }
};

class StageDayFixture : public ViewTest
{
protected:
    std::unique_ptr<StageManagement::EnglandStage> mStage;

    std::unique_ptr<TestGameApp> MakeApp() override { return std::make_unique<DayApp>(); }

    void SetUp() override
    {
        ViewTest::SetUp();
        mStage = std::make_unique<StageManagement::EnglandStage>();
        mStage->Init(mApp.get(), mBoard.get());
        mStage->StartMission(0);
        mStage->mSpawner.mMaxCustomers = 0; // no customers unless a test wants them
        mStage->SetState(6);
        platform::CrtSRand(5);
    }
    void TearDown() override
    {
        mStage.reset();
        ViewTest::TearDown();
    }

    DayApp& App() { return static_cast<DayApp&>(*mApp); }
    std::vector<int>& Sounds() { return App().mPlayed; }
    int Count(int theSound)
    {
        return static_cast<int>(std::count(Sounds().begin(), Sounds().end(), theSound));
    }
    User& Player() { return *mApp->mUser; }
    StageManagement::Mission& TheMission() { return *mStage->mMission; }
    ViewManagement::StageView& View() { return *mStage->mShopView; }
    ::Keeper& TheKeeper() { return *mStage->mKeeper; }
    FloorGrid& Grid() { return *mStage->GetFloorGrid(); }
    RectangleCell& Cell(int theCell) { return Grid().mCells[theCell]; }

    // A fresh day in the play phase with theMoney.
    void StartDay(int theMoney)
    {
        mStage->mMoney = theMoney;
        mStage->mDayTick = 0;
        mStage->mSpawnTick = 0;
        mStage->mDayOver = 0;
        mStage->mResultState = 0;
        mStage->SetState(6);
        Draw(); // the banner's time counts from the previous drawing
    }
    void Ticks(int theCount)
    {
        for (int i = 0; i < theCount; ++i)
            mStage->Update();
    }
    void Draw() { View().Draw(mGraphics.get()); }
    // Hovers read the position before the last move: moved twice, both are (x, y).
    void MoveMouse(int x, int y)
    {
        View().TrackMouse(x, y);
        View().TrackMouse(x, y);
    }
    void PutKeeperAt(int theCell)
    {
        TheKeeper().mX = Cell(theCell).mCenterX;
        TheKeeper().mY = Cell(theCell).mCenterY;
        TheKeeper().mState = ::Keeper::STATE_IDLE;
        TheKeeper().mTargets.clear();
    }
    // A pet standing on bed theBed.
    Pet* AddBedPet(int theBed, int theKind, int theBreed, int theGrowth)
    {
        Bed* aBed = mStage->mBedList.GetBed(theBed);
        Pet* aPet = mStage->mPetList.AddPet(aBed->mCell, aBed->mFacing, theKind, theBreed - 1, aBed->mX,
                                            aBed->mY, 80, 75, 0, 34);
        aPet->mGrowth = theGrowth;
        aBed->mPet = aPet;
        aBed->mOccupied = true;
        aBed->mMenuState = 7;
        return aPet;
    }
    // A pet held in cage theCage at theSpot.
    Pet* AddCagedPet(int theSpot, int theCage = 0, int theKind = 1)
    {
        StageManagement::Stage& s = *mStage;
        Pet* aPet = s.mPetList.AddPet(s.mHoldSlots[theCage].mCell, 0, theKind, 0, 0, 0, 80, 75, 0, 34);
        aPet->mOnBed = false;
        aPet->mCageSpot = theSpot;
        aPet->mGrowth = 100;
        s.mHoldSlots[theCage].mPets.push_back(aPet);
        return aPet;
    }
};
} // namespace ovratest
