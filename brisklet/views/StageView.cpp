#include "brisklet/views/StageView.h"

#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/Stage.h"

namespace ViewManagement
{
namespace
{
constexpr int FLOOR_ROWS = 9;
constexpr int FLOOR_COLUMNS = 10;
constexpr int CELL_WIDTH = 80;
constexpr int CELL_HEIGHT = 66;
} // namespace

StageView::StageView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard)
    : GameView(theApp, theBoard),
      mFloorGrid(new FloorGrid(FLOOR_ROWS, FLOOR_COLUMNS, CELL_WIDTH, CELL_HEIGHT)), mStage(theStage)
{
    // The base's own hook, not a subclass's: subclasses set their background themselves.
    StageView::LoadBackground(&mBackgroundImage);
}

StageView::~StageView()
{
    delete mFloorGrid;
}

void StageView::LoadBackground(Ovra::Image**) {}

void StageView::ClearTopLayer()
{
    if (mStage)
    {
        PetList* aPets = mStage->GetPetList();
        for (int i = 0; i < aPets->Count(); ++i)
        {
            aPets->GetPet(i)->mGrownAnim = nullptr;
            aPets->GetPet(i)->mMarkAnim = nullptr;
        }
    }
}
} // namespace ViewManagement
