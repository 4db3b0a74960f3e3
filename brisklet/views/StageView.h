// The screen of one stage: the shop floor during a day and, through its subclasses, every screen
// a stage shows between days. It owns the floor grid the keeper walks on and the effect lists
// the stage feeds (StageViewEffects.cpp). Drawing and the animation layers join it later.
#pragma once

#include "brisklet/views/CarFX.h"
#include "brisklet/views/FX.h"
#include "brisklet/views/FloatingWindow.h"
#include "brisklet/views/GameView.h"
#include "brisklet/views/PetFX.h"
#include "ovraappframework/graphics/Point.h"

#include <map>
#include <vector>

class FloorGrid;

namespace Ovra
{
class Image;
}

namespace StageManagement
{
class Stage;
}

namespace ViewManagement
{
class StageView : public GameView
{
public:
    std::vector<FX> mFXList;
    std::vector<FloatingWindow> mFloatingWindowList;
    std::vector<CarFX> mCarFXList;
    Ovra::TPoint<int> mTablePos{526, 421};             // where the counter picture is drawn
    std::map<int, Ovra::Image*> mFloatingWindowImages; // by window kind; not owned
    Ovra::Image* mBackgroundImage = nullptr;
    Ovra::Image* mBlogBackgroundImage = nullptr;
    Ovra::Image* mTableImage = nullptr;
    Ovra::Image* mTable1Image = nullptr; // the supply stations' stand
    std::vector<PetFX> mPetFXList;
    int mDayEndElapsed = 0; // milliseconds the day's result has been shown
    FloorGrid* mFloorGrid;
    StageManagement::Stage* mStage;

    StageView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~StageView() override;

    virtual void LoadBackground(Ovra::Image** theBackground);
    virtual void OnDeactivate() {}
    virtual void DrawOverlay(Ovra::Graphics*) {}

    FloorGrid* GetFloorGrid() const { return mFloorGrid; }

    // The stage's update runs, once per step: RemoveFinishedFX, RemoveFinishedPetFX, UpdateFX,
    // UpdatePetFX, RemoveFinishedCarFX, UpdateCarFX; so a record is erased by the removal pass of
    // the step after the update that finished it.
    void AddFX(int theWidth, int theHeight, int theCenterX, int theCenterY, int theDuration,
               int theFrameCount, int theKind, bool theLoop, bool theFlag, int theValue, int theRepeats);
    void UpdateFX();
    void RemoveFinishedFX();
    void AddCarFX(int theWidth, int theHeight, int theX, int theY, int theTargetX, int theValue, int theKind,
                  int theSteps);
    // A record whose left edge is past the application's width is done.
    void UpdateCarFX();
    void RemoveFinishedCarFX();
    // Counts as a pet service for the stage's service streak, then adds the effect. theOwner is
    // a pet or a supply station.
    void AddPetFX(void* theOwner, int theWidth, int theHeight, int theCenterX, int theCenterY,
                  int theLifetime, int theFrameCount, int theKind, int theValue, bool theLoop);
    void UpdatePetFX();
    void RemoveFinishedPetFX();
    void AddFloatingWindow(const FloatingWindow& theWindow);
    // Erases the windows back at their start after sliding out.
    void RemoveClosedFloatingWindows();
    // Only the first window whose kind has a picture, unscaled at its position.
    void DrawFloatingWindows(Ovra::Graphics* g);
    // Each empties one list.
    void ClearFX();
    void ClearCarFX();
    void ClearPetFX();
    // Empties the animations drawn over everything. The stage's pets point at some of them
    // (grown and mark animations), so their pointers are cleared first.
    void ClearTopLayer();
};
} // namespace ViewManagement
