/*
 * Builds the start, pause or bankrupt box with buttons chosen by the user's state and the mode,
 * draws it growing from half to full scale, and turns clicks into board state changes or yes/no
 * confirmations. Most clicks close the box first (taking it out of the widget manager and raising
 * the board) and then act. The three static callbacks receive the yes/no answer and either go on
 * or resume the halted stage. SetMode to the bankrupt mode takes the continue button out of the
 * children, so the destructor has to delete it itself.
 */
#include "brisklet/shell/StartGameDialog.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/DialogButton.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSet.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
namespace
{
// The halted stage in play, if any.
StageManagement::Stage* CurrentStage(GameApp* theApp)
{
    if (theApp->mBoard == nullptr || theApp->mBoard->mStageSet == nullptr)
        return nullptr;
    return theApp->mBoard->mStageSet->GetCurrentStage();
}

// A day that has ended stays over while its result is still being shown.
void ResumeStage(GameApp* theApp)
{
    StageManagement::Stage* aStage = CurrentStage(theApp);
    // Clearing mDayOver lets the halted stage run again; the two result states keep a finished day
    // stopped.
    if (aStage && aStage->mResultState != RESULT_DAY_ENDED && aStage->mResultState != RESULT_ACKNOWLEDGED)
        aStage->mDayOver = 0;
}

void SetBoardState(GameApp* theApp, int theState)
{
    if (theApp->mBoard != nullptr)
        theApp->mBoard->SetState(theState);
}
} // namespace

StartGameDialog::StartGameDialog(GameApp* theApp, ViewManagement::GameView* theOwner, int theMode)
    : mApp(theApp), mOwner(theOwner), mContinueButton(nullptr), mScale(0.5f), mMode(theMode)
{
    // The images take consecutive cache ids from 42000 in the order StartGameImages.def lists
    // them.
    int anId = FIRST_IMAGE_ID;
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) FIELD = mApp->mImageCache.GetImage(anId++, PATH);
#include "brisklet/shell/StartGameImages.def"
    // A user whose new-player flag is set gets only new game and menu, placed higher;
    // mContinueButton then stays null.
    const bool aNewUser = mApp->mUser != nullptr && mApp->mUser->mIsNewUser != 0;
    if (aNewUser)
    {
        mRestartButton = AddDialogButton(this, this, BUTTON_RESTART, mNewGameImage, mNewGameOverImage,
                                         mNewGameOverImage, 340, 260);
        mMenuButton =
            AddDialogButton(this, this, BUTTON_MENU, mMenuImage, mMenuOverImage, mMenuOverImage, 322, 317);
        return;
    }
    mContinueButton = AddDialogButton(this, this, BUTTON_CONTINUE, mContinueImage, mContinueOverImage,
                                      mContinueOverImage, 315, 224);
    // The main menu shows the new-game picture for the restart button, the other modes the restart
    // picture at another place.
    if (theMode == MODE_MAIN_MENU)
        mRestartButton = AddDialogButton(this, this, BUTTON_RESTART, mNewGameImage, mNewGameOverImage,
                                         mNewGameOverImage, 340, 290);
    else
        mRestartButton = AddDialogButton(this, this, BUTTON_RESTART, mRestartImage, mRestartOverImage,
                                         mRestartOverImage, 285, 280);
    mMenuButton =
        AddDialogButton(this, this, BUTTON_MENU, mMenuImage, mMenuOverImage, mMenuOverImage, 322, 347);
}

StartGameDialog::~StartGameDialog()
{
    // Mode 2 took the continue button out of the children.
    ButtonWidget* aLoose =
        mContinueButton != nullptr && mContinueButton->mParent != this ? mContinueButton : nullptr;
    RemoveAllWidgets(true, true);
    delete aLoose;
}

void StartGameDialog::SetMode(int theMode)
{
    mMode = theMode;
    if (theMode != MODE_BANKRUPT)
        return;
    // The bankrupt layout moves restart 10 pixels right.
    mRestartButton->mX += 10;
    // The parent check keeps a repeated switch to the bankrupt mode from removing the button
    // twice.
    if (mContinueButton != nullptr && mContinueButton->mParent == this)
        RemoveWidget(mContinueButton);
}

void StartGameDialog::Draw(Graphics* g)
{
    // Grows by 0.05 per Draw from 0.5, so full size is reached after about ten Draws; the bankrupt
    // notice waits for it.
    if (mScale < 1.0)
        mScale = static_cast<float>(mScale + 0.05);
    // Scaled about the screen's centre, so the box grows in place.
    g->SetScale(mScale, mScale, 400, 300);
    g->SetFont(mApp->mScriptFont);
    if (mBoxImage != nullptr)
        g->DrawImage(mBoxImage, (800 - mBoxImage->GetWidth()) / 2, (600 - mBoxImage->GetHeight()) / 2);
    if (mMode == MODE_BANKRUPT && mScale >= 1.0)
        g->DrawString("Sorry, the store is bankrupt!", 255, 264);
    // In the bankrupt mode the continue button is out of the children and is not drawn either.
    if (mContinueButton != nullptr && mMode != MODE_BANKRUPT)
        mContinueButton->DrawAtOwnPosition(g);
    mRestartButton->DrawAtOwnPosition(g);
    mMenuButton->DrawAtOwnPosition(g);
    // Reset so that later drawing is not scaled.
    g->SetScale(1, 1, 0, 0);
}

void StartGameDialog::Close()
{
    // Removed only while still attached, so a second Close does not remove it again.
    if (mParent != nullptr)
        mApp->mWidgetManager->RemoveWidget(this);
    if (mApp->mBoard != nullptr)
        mApp->mWidgetManager->BringToFront(mApp->mBoard);
}

void StartGameDialog::OpenNameEntry()
{
    mApp->OpenInputNameDialog(this, true, mApp->mCurPlayer, "", true);
}

void StartGameDialog::ContinueByMission()
{
    // Mission 0 starts with the comic, any other mission with the world map.
    SetBoardState(mApp, mApp->mUser->mMissionNumber == 0 ? Board::STATE_COMIC : Board::STATE_WORLD_MAP);
}

void StartGameDialog::ButtonClicked(int theId)
{
    User* aUser = mApp->mUser;
    if (mMode == MODE_MAIN_MENU)
    {
        // In the main menu these three buttons always close the box; with no user there is nothing
        // more to do.
        if (theId == BUTTON_CONTINUE || theId == BUTTON_RESTART || theId == BUTTON_MENU)
            Close();
        if (aUser == nullptr || theId == BUTTON_MENU)
            return;
        // Restarting a player with progress asks first; a player with no name is sent to name
        // entry; otherwise play goes on from the mission number.
        if (theId == BUTTON_RESTART && aUser->mIsNewUser == 0)
            mApp->OpenYesNoDlg("Do u want to restart this user ?", &RestartUserCallback, true);
        else if ((theId == BUTTON_CONTINUE || theId == BUTTON_RESTART) && aUser->mName.empty())
            OpenNameEntry();
        else if (theId == BUTTON_CONTINUE || theId == BUTTON_RESTART)
            ContinueByMission();
        return;
    }
    // Continue acts only in the stage mode; restart and menu close the box and ask for
    // confirmation in either other mode.
    if (theId == BUTTON_CONTINUE && mMode == MODE_STAGE)
    {
        Close();
        ResumeStage(mApp);
    }
    else if (theId == BUTTON_RESTART)
    {
        Close();
        mApp->OpenYesNoDlg("Restart level?", &RestartLevelCallback, true);
    }
    else if (theId == BUTTON_MENU)
    {
        Close();
        mApp->OpenYesNoDlg("Return to main menu?", &ReturnToMenuCallback, true);
    }
}

void StartGameDialog::RestartUserCallback(GameApp* theApp, bool theYes)
{
    if (!theYes)
        return;
    // Only the name is kept: the old user is deleted and a fresh one is saved into the current
    // slot, which becomes the user's slot.
    const std::string aName = theApp->mUser != nullptr ? theApp->mUser->mName : std::string();
    delete theApp->mUser;
    theApp->mUser = new User(theApp, &theApp->mImageCache);
    theApp->mUser->mName = aName;
    theApp->SaveUser(theApp->mCurPlayer);
    theApp->mUserSlot = theApp->mCurPlayer;
    SetBoardState(theApp, theApp->mUser->mMissionNumber != 0 ? Board::STATE_WORLD_MAP : Board::STATE_COMIC);
}

void StartGameDialog::RestartLevelCallback(GameApp* theApp, bool theYes)
{
    if (!theYes)
    {
        // No resumes the halted stage instead.
        ResumeStage(theApp);
        return;
    }
    User* aUser = theApp->mUser;
    if (aUser == nullptr || theApp->mBoard == nullptr)
        return;
    // Equipment is cleared and mission n is replayed as country n / 5, stage n % 5 + 1; mission 7
    // gives country 1, stage 3.
    aUser->ClearEquipment();
    const int n = aUser->mMissionNumber;
    theApp->mBoard->SelectCountry(n / 5, n % 5 + 1);
}

void StartGameDialog::ReturnToMenuCallback(GameApp* theApp, bool theYes)
{
    // Yes leaves for the main menu; No resumes the halted stage.
    if (theYes)
        SetBoardState(theApp, Board::STATE_MAIN_MENU);
    else
        ResumeStage(theApp);
}
} // namespace Ovra
