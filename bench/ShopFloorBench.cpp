// One whole Draw of England's shop floor on the sample data, a fixed busy scene set through the
// model (the keeper walking with queued targets and both hands full, pets on beds with needs
// and a mess, a caged pet, five customers of mixed types and states, every effect list, the
// panel mid-day), onto 800 x 600 R5G6B5 and X8R8G8B8 screen images (null presenter), with the
// context as the screen draw sets it in 2-D: fast stretch, the surface locked once per frame.
// Beside it in the same run: memcpy of the screen's bytes. Then each step of the frame alone
// (Step/<format>/<step>), where a frame's time goes. Rates are frames per second.
//
//   cd build/release/sample-data && ../bin/ShopFloorBench
//   ../bin/ShopFloorBench --benchmark_filter=R5G6B5   (one format per process when comparing steps)
// (the sample data's folder is the working directory; OVRA_SAMPLE_DATA names another one)
#include "bench/BenchDisplayHost.h"
#include "bench/BenchGame.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/graphics/Graphics.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/ddraw/NullPresenter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ovrabench::BenchBoard;
using ovrabench::BenchHost;
using ovrabench::BM_Memcpy;
using ovrabench::LoadImages;
using ovrabench::SetFrames;

NPC Customer(int theType, int theLook, int theState, int x, int y)
{
    NPC aCustomer;
    aCustomer.mType = theType;
    aCustomer.mLook = theLook;
    aCustomer.mState = theState;
    aCustomer.mFrame = 1;
    aCustomer.PlaceAround(x, y);
    return aCustomer;
}

void SetScene(StageManagement::Stage& theStage, StageManagement::Mission& theMission)
{
    ViewManagement::StageView* aView = theStage.GetCountryView();
    const FloorGrid* aGrid = theStage.GetFloorGrid();
    theMission.TotalTimeInDay = 120;
    theMission.PassLine = 1000;
    theMission.BonusLine = 2000;
    theMission.NumberOfDay = 3;
    theStage.mMission = &theMission;

    Keeper* k = theStage.mKeeper;
    k->mState = Keeper::STATE_WALKING;
    k->mFacing = 3;
    k->mHand1 = 2;
    k->mHand2 = 7;
    k->mFrame = 2;
    k->mX = 300;
    k->mY = 420;
    k->mLeft = k->mX - k->mWidth / 2;
    k->mTop = k->mY - k->mHeight / 2 - 40;
    // Far from the keeper, so the target stays.
    k->mTargetCell = 9;
    k->mTargets = {12, 12, 35, 47};

    const int aPets[][6] = {{1, 1, 40, 4, 0, 2},  {2, 2, 70, 0, 1, 1}, {3, 3, 100, 9, 0, 0},
                            {4, 4, 20, 10, 1, 3}, {1, 3, 60, 6, 1, 4}, {2, 4, 50, 12, 0, 5}};
    for (int i = 0; i < 6 && i < theStage.mBedList.Count(); ++i)
    {
        const int anIndex = theStage.mBedList.GetBed(i)->mCell;
        const RectangleCell& aCell = aGrid->mCells[anIndex];
        Pet* aPet = theStage.mPetList.AddPet(anIndex, aPets[i][4], aPets[i][0], aPets[i][1] - 1,
                                             aCell.mCenterX, aCell.mCenterY, 80, 75, 0, 34);
        aPet->mGrowth = aPets[i][2];
        // Each at the stage its growth has shown: no new effects while the bench runs.
        aPet->mGrowthStage = aPet->mGrowth >= 100 ? 3 : aPet->mGrowth >= 66 ? 2 : aPet->mGrowth >= 34 ? 1 : 0;
        aPet->mState = aPets[i][3];
        aPet->mFrame = aPets[i][5];
        aPet->mHappiness = 150 * (i + 1);
    }
    for (int i = 0; i < theStage.mPetStorageList.Count(); ++i)
    {
        const int anIndex = theStage.mPetStorageList.GetStorage(i).mCell;
        const RectangleCell& aCell = aGrid->mCells[anIndex];
        Pet* aCaged = theStage.mPetList.AddPet(anIndex, 0, 1 + i % 4, i % 4, aCell.mCenterX, aCell.mCenterY,
                                               80, 75, 0, 34);
        aCaged->mOnBed = false;
        theStage.mHoldSlots[i % StageManagement::NUM_CAGE_SLOTS].mPets.push_back(aCaged);
        theStage.mHoldSlots[i % StageManagement::NUM_CAGE_SLOTS].mCell = anIndex;
        theStage.mHoldSlots[i % StageManagement::NUM_CAGE_SLOTS].mPercentLeft = 40;
    }

    std::vector<NPC>& aCustomers = theStage.mSpawner.mCustomers;
    aCustomers.push_back(Customer(0, 1, 0, 120, 300));
    aCustomers.back().mWantedSupply = 3;
    aCustomers.back().mPatience = 12000;
    aCustomers.push_back(Customer(1, 21, 0, 220, 330));
    aCustomers.back().mWantedPetKind = 2;
    aCustomers.back().mWantedBreed = 2;
    aCustomers.push_back(Customer(2, 1, 5, 400, 300));
    aCustomers.back().mBarLeft = 330;
    aCustomers.back().mBarTop = 200;
    aCustomers.back().mTargets = {20, 70};
    aCustomers.back().mNeedleLeft = 370;
    aCustomers.back().mNeedleTop = 200;
    aCustomers.push_back(Customer(4, 1, 5, 100, 480));
    aCustomers.back().mBarLeft = 40;
    aCustomers.back().mBarTop = 380;
    aCustomers.back().mClicks = 7;
    aCustomers.back().mClicksNeeded = 20;
    aCustomers.push_back(Customer(5, 9, 6, 420, 520));
    aCustomers.back().mWheelAngle = 0.7;

    aView->AddFX(60, 60, 200, 160, 100, 8, 6, true, true, 30, 1);
    aView->AddFX(60, 60, 500, 200, 100, 8, 1, true, false, 0, 1);
    aView->AddCarFX(100, 100, 50, 560, 900, 0, 0, 200);
    aView->AddPetFX(nullptr, 60, 60, 260, 250, 100, 6, 4, 1, true);
    aView->AddPetFX(nullptr, 60, 60, 460, 250, 100, 6, 9, 0, true);

    theStage.mSpeciesChoices[0].mSpecies = 6;
    theStage.mSpeciesChoices[1].mSpecies = 9;
    theStage.mSpeciesChoices[2].mSpecies = 13;
    theStage.mDayTick = theStage.GetDayLength() / 2 + 60;
    theStage.mTimeWarningGiven = 1;
    theStage.mMoney = 1400;
}

// The display, the application with its images, England's stage and the scene. Kept for the
// process's life: the application's teardown expects the whole program around it.
struct Scene
{
    BenchHost mHost;
    Ovra::DDInterface* mDisplay = nullptr;
    Ovra::GameApp* mApp = nullptr;
    BenchBoard* mBoard = nullptr;
    StageManagement::EnglandStage* mStage = nullptr;
    StageManagement::Mission mMission{nullptr};

    explicit Scene(platform::DesktopFormat theFormat)
    {
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule();
        platform::SetPresenterDriver("null");
        platform::OpenPresenter(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300)), nullptr);
        platform::ForceDesktopFormat(theFormat);
        mDisplay = new Ovra::DDInterface(&mHost);
        mHost.mDisplay = mDisplay;
        mDisplay->Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300)), true);
        mApp = new Ovra::GameApp();
        mApp->mDDInterface = mDisplay;
        LoadImages(*mApp);
        mBoard = new BenchBoard(mApp);
        mStage = new StageManagement::EnglandStage();
        mStage->Init(mApp, mBoard);
        // England's first mission with its floor loaded, as choosing it does.
        mApp->mUser = new User(mApp, &mApp->mImageCache);
        mStage->StartMission(1);
        mStage->Load();
        SetScene(*mStage, mMission);
    }
};

// One scene per format; a run that mixes formats builds the second after the first is done
// (its display stand-in is reset), so run one format per process when steps are compared.
template <platform::DesktopFormat Format> Scene* SceneOf()
{
    static Scene* aScene = new Scene(Format);
    return aScene;
}

template <platform::DesktopFormat Format> void BM_ShopFloor(benchmark::State& theState)
{
    Scene* aScene = SceneOf<Format>();
    ViewManagement::StageView* aView = aScene->mStage->GetCountryView();
    Ovra::DDImage* aScreen = aScene->mDisplay->GetScreenImage();
    for (auto _ : theState)
    {
        const bool isLocked = aScreen->LockSurface();
        Ovra::Graphics g(aScreen);
        g.SetFastStretch(true);
        g.SetLinearFilter(false);
        aView->Draw(&g);
        if (isLocked)
            aScreen->UnlockSurface();
        benchmark::ClobberMemory();
    }
    SetFrames(theState);
    theState.counters["pets"] = aScene->mStage->mPetList.Count();
    theState.counters["customers"] = aScene->mStage->mSpawner.CustomerCount();
}

// One step of the floor alone, to find where a frame's time goes.
using Step = void (*)(ViewManagement::StageView*, Ovra::Graphics*);
struct NamedStep
{
    const char* mName;
    Step mStep;
};
const NamedStep STEPS[] = {
    {"Background",
     [](ViewManagement::StageView* v, Ovra::Graphics* g) { g->DrawImage(v->mBackgroundImage, 0, 0); }},
    {"BedEquipment",
     [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawBedEquipment(g, 0, 0, 800, 600); }},
    {"Pets", [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawPets(g); }},
    {"PetNeedBubbles", [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawPetNeedBubbles(g); }},
    {"Customers", [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawCustomers(g); }},
    {"Hud", [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawHud(g); }},
    {"Keeper", [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawKeeper(g); }},
    {"SupplyShelf", [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawSupplyShelf(g, true); }},
    {"CustomerEvents", [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawCustomerEvents(g); }},
    {"WaitBars", [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawWaitBars(g); }},
    {"EffectLists",
     [](ViewManagement::StageView* v, Ovra::Graphics* g)
     {
         v->DrawCarFX(g);
         v->DrawPetFX(g);
         v->DrawFX(g);
     }},
    {"TargetBadges", [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawTargetBadges(g); }},
    {"CustomerRequests", [](ViewManagement::StageView* v, Ovra::Graphics* g) { v->DrawCustomerRequests(g); }},
};

template <platform::DesktopFormat Format> void BM_Step(benchmark::State& theState, Step theStep)
{
    Scene* aScene = SceneOf<Format>();
    ViewManagement::StageView* aView = aScene->mStage->GetCountryView();
    Ovra::DDImage* aScreen = aScene->mDisplay->GetScreenImage();
    for (auto _ : theState)
    {
        const bool isLocked = aScreen->LockSurface();
        Ovra::Graphics g(aScreen);
        g.SetFastStretch(true);
        g.SetLinearFilter(false);
        theStep(aView, &g);
        if (isLocked)
            aScreen->UnlockSurface();
        benchmark::ClobberMemory();
    }
    SetFrames(theState);
}

} // namespace

using platform::DesktopFormat;
BENCHMARK(BM_ShopFloor<DesktopFormat::R5G6B5>);
BENCHMARK(BM_Memcpy<2>);
BENCHMARK(BM_ShopFloor<DesktopFormat::X8R8G8B8>);
BENCHMARK(BM_Memcpy<4>);

int main(int argc, char** argv)
{
    for (const NamedStep& aStep : STEPS)
    {
        benchmark::RegisterBenchmark((std::string("Step/R5G6B5/") + aStep.mName).c_str(),
                                     BM_Step<DesktopFormat::R5G6B5>, aStep.mStep);
        benchmark::RegisterBenchmark((std::string("Step/X8R8G8B8/") + aStep.mName).c_str(),
                                     BM_Step<DesktopFormat::X8R8G8B8>, aStep.mStep);
    }
    return ovrabench::RunBenchmarks(argc, argv);
}
