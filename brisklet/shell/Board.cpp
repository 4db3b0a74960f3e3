#include "brisklet/shell/Board.h"

#include "brisklet/stage/StageSet.h"
#include "brisklet/views/GameView.h"

namespace Ovra
{
Board::~Board()
{
    delete mStageSet;
}

void Board::CreateStageSet()
{
    if (mStageSet == nullptr)
        mStageSet = new StageManagement::StageSet(mApp, this);
}

void Board::SetCurrentView(ViewManagement::GameView* theView)
{
    if (mCurrentView)
        mCurrentView->DispatchDeactivate();
    mCurrentView = theView;
    if (mCurrentView)
        mCurrentView->DispatchActivate();
}

// The screens of the states come with the main menu.
void Board::SetState(int theState)
{
    mState = theState;
}

void Board::SelectCountry(int theCountry, int theMission)
{
    if (mStageSet)
        mStageSet->SelectCountry(theCountry, theMission);
}

void Board::StartMission(int theGlobalMission)
{
    if (mStageSet == nullptr)
        return;
    if (StageManagement::Stage* aStage = mStageSet->GetStageForLevel(theGlobalMission))
        mStageSet->StartStage(aStage, StageManagement::StageSet::LevelInCountry(theGlobalMission));
}

void Board::StartStage(StageManagement::Stage* theStage, int theMission)
{
    if (mStageSet)
        mStageSet->StartStage(theStage, theMission);
}
} // namespace Ovra
