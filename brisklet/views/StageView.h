// The screen of one stage: the shop floor during a day and, through its subclasses, every screen
// a stage shows between days. It owns the floor grid the keeper walks on. Drawing, the effect
// lists and the animation layers join it later; until then their calls do nothing.
#pragma once

#include "brisklet/views/GameView.h"
#include "ovraappframework/graphics/Point.h"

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
    Ovra::TPoint<int> mTablePos{526, 421}; // where the counter picture is drawn
    Ovra::Image* mBackgroundImage = nullptr;
    Ovra::Image* mBlogBackgroundImage = nullptr;
    Ovra::Image* mTableImage = nullptr;
    Ovra::Image* mTable1Image = nullptr; // the supply stations' stand
    int mDayEndElapsed = 0;              // milliseconds the day's result has been shown
    FloorGrid* mFloorGrid;
    StageManagement::Stage* mStage;

    StageView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~StageView() override;

    virtual void LoadBackground(Ovra::Image** theBackground);
    virtual void OnDeactivate() {}
    virtual void DrawOverlay(Ovra::Graphics*) {}

    FloorGrid* GetFloorGrid() const { return mFloorGrid; }

    // The effect lists come with the effects.
    void ClearFX() {}
    void ClearCarFX() {}
    void ClearPetFX() {}
    // Empties the animations drawn over everything. The stage's pets point at some of them
    // (grown and mark animations), so their pointers are cleared first.
    void ClearTopLayer();
};
} // namespace ViewManagement
