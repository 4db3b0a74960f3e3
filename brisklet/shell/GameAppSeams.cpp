// The game application's steps for the title screen and the profiles. The Board and the
// dialogs are not built yet: their steps stay empty until they arrive.
#include "brisklet/shell/GameApp.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
void GameApp::CreateTitleScreen()
{
    mTitleScreen = new TitleScreen(this);
    mTitleScreen->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mTitleScreen);
}

// 2 and 1 while the logos show, 0 on the loading screen.
int GameApp::TitleScreenLogoPhase()
{
    return mTitleScreen != nullptr ? mTitleScreen->mLogoPhase.load() : 0;
}

void GameApp::MarkTitleScreenDirty()
{
    if (mTitleScreen != nullptr)
        mTitleScreen->MarkDirty();
}

void GameApp::TitleScreenLoadingComplete()
{
    if (mTitleScreen == nullptr)
        return;
    mTitleScreen->LoadingComplete();
    mTitleScreen->MarkDirty();
}

// The profile list, then the current slot's profile.
void GameApp::ReadProfiles()
{
    LoadPlayerList();
    LoadUser(mCurPlayer);
}

bool GameApp::LoadPlayerList()
{
    return mProfiles.LoadPlayerList(&mCurPlayer, mPlayerNames);
}

bool GameApp::SavePlayerList()
{
    return mProfiles.SavePlayerList(mCurPlayer, mPlayerNames);
}

bool GameApp::LoadUser(int theSlot)
{
    return mProfiles.LoadUser(theSlot, mPlayerNames, &mUser);
}

bool GameApp::SaveUser(int theSlot)
{
    return mUser != nullptr && mProfiles.SaveUser(theSlot, *mUser);
}

// The Board and the dialogs join here once they exist.
void GameApp::ReleaseScreensAndProfile()
{
    if (mTitleScreen != nullptr)
    {
        if (mWidgetManager != nullptr && mTitleScreen->mParent != nullptr)
            mWidgetManager->RemoveWidget(mTitleScreen);
        delete mTitleScreen;
        mTitleScreen = nullptr;
    }
    if (mBoard != nullptr)
    {
        RemoveBoard();
        delete mBoard;
        mBoard = nullptr;
    }
    delete mUser;
    mUser = nullptr;
}

void GameApp::TitleScreenDone(Board* theBoard)
{
    if (mTitleScreen != nullptr && mTitleScreen->mParent != nullptr)
        mWidgetManager->RemoveWidget(mTitleScreen);
    mBoard = theBoard;
    if (mBoard != nullptr)
        mWidgetManager->AddWidget(mBoard);
    if (mUser == nullptr || mUser->mName.empty())
        OpenInputNameDialog(nullptr, true, mCurPlayer, "", true);
}

void GameApp::StartCurrentLevel()
{
    if (mBoard != nullptr && mUser != nullptr)
        mBoard->StartMission(mUser->mMissionNumber);
}

void GameApp::RemoveBoard()
{
    if (mBoard != nullptr && mBoard->mParent != nullptr && mWidgetManager != nullptr)
        mWidgetManager->RemoveWidget(mBoard);
}

// The dialogs join here.
void GameApp::OpenYesNoDlg(const std::string&, YesNoCallback, bool) {}
void GameApp::OpenStartGameDialog(ViewManagement::GameView*, int) {}
void GameApp::OpenInputNameDialog(Widget*, bool, int, const std::string&, bool) {}
} // namespace Ovra
