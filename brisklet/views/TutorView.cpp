/*
 * Tutorial shop-floor view built on CountryView for the tutorial country. It slides the lesson
 * panels in, draws its own hand-pointer animations over them, and clears those pointers when
 * deactivated. Every button leads to a yes/no question whose yes sends play back to the main menu.
 */
#include "brisklet/views/TutorView.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/StageSet.h"
#include "brisklet/stage/TutorStage.h"
#include "ovraappframework/graphics/Graphics.h"

namespace ViewManagement
{
namespace
{
constexpr int PANEL_STEP = 4;
constexpr int POINTER_ELAPSED_MS = 5;
constexpr const char* RETURN_QUESTION = "Do you want to return to menu ?";
} // namespace

Tutor_View::Tutor_View(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard)
    : CountryView(theStage, theApp, theBoard, StageManagement::TUTORIAL_COUNTRY)
{
}

void Tutor_View::OnDeactivate()
{
    // The pointers live only while the view is shown, so the next activation starts with none.
    mAnims.Clear();
    // The cast holds only for the tutorial country's stage, so any other stage is left alone.
    if (mStage && mStage->mCountryIndex == StageManagement::TUTORIAL_COUNTRY)
        static_cast<StageManagement::Tutor_stage*>(mStage)->ForgetPointers();
}

void Tutor_View::DrawOverlay(Ovra::Graphics* g)
{
    DrawSlidingWindows(g, mTutorialWindows, PANEL_STEP, false);
    // The pointers advance a fixed 5 ms per drawn frame, not by wall-clock time, so their speed
    // follows the frame rate.
    mAnims.UpdateAndDraw(g, POINTER_ELAPSED_MS);
}

void Tutor_View::ButtonClicked(int)
{
    // The opener takes out a question still held; the day goes on while it is asked.
    mApp->OpenYesNoDlg(RETURN_QUESTION, &Tutor_View::ReturnToMenuAnswer, false);
}

void Tutor_View::ReturnToMenuAnswer(Ovra::GameApp* theApp, bool theYes)
{
    // A no leaves everything as it was.
    if (!theYes)
        return;
    if (User* aUser = theApp->mUser)
    {
        aUser->ClearEquipment();
    }
    Ovra::Board* aBoard = theApp->mBoard;
    if (aBoard == nullptr)
        return;
    // The state changes first; the effects cleared afterwards belong to whatever view the current
    // stage then reports.
    aBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
    StageManagement::Stage* aStage = aBoard->mStageSet ? aBoard->mStageSet->GetCurrentStage() : nullptr;
    StageView* aView = aStage ? aStage->GetCurrentView() : nullptr;
    if (aView == nullptr)
        return;
    aView->ClearFX();
    aView->ClearCarFX();
    aView->ClearPetFX();
    aView->ClearTopLayer();
}
} // namespace ViewManagement
