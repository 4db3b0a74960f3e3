// The game application's steps for the title screen, the profiles, the Board and the dialogs.
#include "brisklet/shell/GameApp.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/InputNameDialog.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
// Creates a title screen that fills the window. The loading thread then reads it through
// TitleScreenLogoPhase and MarkTitleScreenDirty.
void GameApp::CreateTitleScreen()
{
    mTitleScreen = new TitleScreen(this);
    mTitleScreen->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mTitleScreen);
}

// 2 and 1 while the logos show, 0 on the loading screen.
int GameApp::TitleScreenLogoPhase()
{
    // mLogoPhase is read atomically because the loading thread polls it. With no title screen this
    // returns 0, which also ends the loading thread's wait for the logos.
    return mTitleScreen != nullptr ? mTitleScreen->mLogoPhase.load() : 0;
}

void GameApp::MarkTitleScreenDirty()
{
    // Called from the loading thread after every image; with no title screen it does nothing.
    if (mTitleScreen != nullptr)
        mTitleScreen->MarkDirty();
}

void GameApp::TitleScreenLoadingComplete()
{
    if (mTitleScreen == nullptr)
        return;
    // The title screen is marked dirty after LoadingComplete so that the change shows on the next
    // draw.
    mTitleScreen->LoadingComplete();
    mTitleScreen->MarkDirty();
}

// The profile list, then the current slot's profile.
void GameApp::ReadProfiles()
{
    // The order matters: LoadPlayerList sets mCurPlayer, which LoadUser then reads. Swapped, the
    // previous slot would be loaded.
    LoadPlayerList();
    LoadUser(mCurPlayer);
}

bool GameApp::LoadPlayerList()
{
    // Fills both mCurPlayer and mPlayerNames from the profile store.
    return mProfiles.LoadPlayerList(&mCurPlayer, mPlayerNames);
}

bool GameApp::SavePlayerList()
{
    return mProfiles.SavePlayerList(mCurPlayer, mPlayerNames);
}

bool GameApp::LoadUser(int theSlot)
{
    // mUserSlot records which slot the held profile belongs to. A rename in InputNameDialog saves
    // only when it equals mCurPlayer.
    const bool aLoaded = mProfiles.LoadUser(theSlot, mPlayerNames, &mUser);
    // A refused slot leaves mUser as it was.
    if (ProfileStore::IsValidSlot(theSlot))
        mUserSlot = theSlot;
    return aLoaded;
}

bool GameApp::SaveUser(int theSlot)
{
    // With no profile held, this returns false and the store is not called.
    return mUser != nullptr && mProfiles.SaveUser(theSlot, *mUser);
}

namespace
{
// A dialog may still be on screen (the window closed over it): out of the widget manager first.
template <class T> void DestroyDialog(WidgetManager* theManager, T** theDialog)
{
    if (*theDialog == nullptr)
        return;
    // Only a dialog that is still in the widget tree, with a non-null parent, is removed from the
    // manager. Nulling the pointer afterwards means a later open or release won't delete it again.
    if (theManager != nullptr && (*theDialog)->mParent != nullptr)
        theManager->RemoveWidget(*theDialog);
    delete *theDialog;
    *theDialog = nullptr;
}
} // namespace

void GameApp::ReleaseScreensAndProfile()
{
    // Teardown runs in this order: dialogs, then the title screen, then the Board, then the
    // profile. Each pointer is nulled, so a second call does nothing.
    DestroyDialog(mWidgetManager, &mYesNoDlg);
    DestroyDialog(mWidgetManager, &mStartGameDialog);
    DestroyDialog(mWidgetManager, &mInputNameDialog);
    if (mTitleScreen != nullptr)
    {
        if (mWidgetManager != nullptr && mTitleScreen->mParent != nullptr)
            mWidgetManager->RemoveWidget(mTitleScreen);
        delete mTitleScreen;
        mTitleScreen = nullptr;
    }
    if (mBoard != nullptr)
    {
        // The Board leaves the widget manager before it is deleted, so the manager holds no
        // pointer to freed memory.
        RemoveBoard();
        delete mBoard;
        mBoard = nullptr;
    }
    delete mUser;
    mUser = nullptr;
}

void GameApp::TitleScreenDone(Board* theBoard)
{
    // The title screen is only taken out of the tree here; ReleaseScreensAndProfile deletes it.
    // The Board passed in becomes the application's and may be null.
    if (mTitleScreen != nullptr && mTitleScreen->mParent != nullptr)
        mWidgetManager->RemoveWidget(mTitleScreen);
    mBoard = theBoard;
    if (mBoard != nullptr)
        mWidgetManager->AddWidget(mBoard);
    // With no profile or no name, a new-player dialog opens on the current slot with Cancel taken
    // away, so a name must be given.
    if (mUser == nullptr || mUser->mName.empty())
        OpenInputNameDialog(nullptr, true, mCurPlayer, "", true);
}

void GameApp::StartCurrentLevel()
{
    // The mission comes from the profile; without a Board or a profile, nothing starts.
    if (mBoard != nullptr && mUser != nullptr)
        mBoard->StartMission(mUser->mMissionNumber);
}

void GameApp::RemoveBoard()
{
    if (mBoard != nullptr && mBoard->mParent != nullptr && mWidgetManager != nullptr)
        mWidgetManager->RemoveWidget(mBoard);
}

void GameApp::OpenYesNoDlg(const std::string& theMessage, YesNoCallback theCallback, bool theToFront)
{
    // Any earlier yes/no dialog is destroyed first, so only one exists at a time.
    DestroyDialog(mWidgetManager, &mYesNoDlg);
    mYesNoDlg = new YesNoDlg(this);
    mYesNoDlg->Resize(40, 89, 800, 600);
    mYesNoDlg->mMessage = theMessage;
    mYesNoDlg->mCallback = theCallback;
    mWidgetManager->AddWidget(mYesNoDlg);
    if (theToFront)
        mWidgetManager->BringToFront(mYesNoDlg);
}

void GameApp::OpenStartGameDialog(ViewManagement::GameView* theOwner, int theMode)
{
    DestroyDialog(mWidgetManager, &mStartGameDialog);
    // A bankrupt opening builds the dialog in stage mode and switches it to bankrupt with SetMode
    // only after it is in the manager. Other modes just set mMode.
    const bool aBankrupt = theMode == StartGameDialog::MODE_BANKRUPT;
    mStartGameDialog = new StartGameDialog(this, theOwner, aBankrupt ? StartGameDialog::MODE_STAGE : theMode);
    mStartGameDialog->Resize(0, 0, 800, 600);
    mWidgetManager->AddWidget(mStartGameDialog);
    mWidgetManager->BringToFront(mStartGameDialog);
    if (aBankrupt)
        mStartGameDialog->SetMode(StartGameDialog::MODE_BANKRUPT);
    else
        mStartGameDialog->mMode = theMode;
}

void GameApp::OpenInputNameDialog(Widget* theOwner, bool theNewPlayer, int theSlot,
                                  const std::string& theText, bool theCancelLeaves)
{
    // The earlier name dialog is destroyed, so mInputNameDialog always refers to the one on
    // screen.
    DestroyDialog(mWidgetManager, &mInputNameDialog);
    mInputNameDialog = new InputNameDialog(this, theOwner);
    mInputNameDialog->mNameEdit->SetText(theText);
    mInputNameDialog->Resize(40, 89, 800, 600);
    if (theNewPlayer)
    {
        mInputNameDialog->mNewPlayer = 1;
        mInputNameDialog->mSlot = theSlot;
        // When Cancel is taken out of the children, the dialog's destructor deletes it separately.
        if (theCancelLeaves)
            mInputNameDialog->RemoveWidget(mInputNameDialog->mCancelButton);
        mInputNameDialog->mCancelButton->mY += 800;
        mInputNameDialog->mOkButton->mX += 80;
    }
    else
        mInputNameDialog->mNewPlayer = 0;
    mWidgetManager->AddWidget(mInputNameDialog);
    // The dialog is brought to the front only when it has an owner.
    if (theOwner != nullptr)
        mWidgetManager->BringToFront(mInputNameDialog);
    // A name typed at once goes into the field; the manager takes the focus only for a widget
    // in its tree.
    mWidgetManager->SetFocus(mInputNameDialog->mNameEdit);
}
} // namespace Ovra
