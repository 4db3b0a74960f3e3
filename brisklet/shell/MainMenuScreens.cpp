// The main menu's options, help and award buttons, and the screens they leave behind.
#include "brisklet/shell/AwardView.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/HelpView.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OptionDialog.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace ViewManagement
{
namespace
{
// Called only while the menu, not theView, is current, or as the Board goes.
template <class T> void DeleteView(T** theView)
{
    delete *theView;
    *theView = nullptr;
}
} // namespace

void MainMenuView::OpenOptions()
{
    if (mOptionDialog != nullptr && mOptionDialog->mParent != nullptr)
        mOptionDialog->mParent->RemoveWidget(mOptionDialog);
    delete mOptionDialog;
    mOptionDialog = new Ovra::OptionDialog(mApp, this);
    mOptionDialog->Resize(0, 0, 800, 600);
    mApp->mWidgetManager->AddWidget(mOptionDialog);
    mApp->mWidgetManager->BringToFront(mOptionDialog);
}

void MainMenuView::ShowHelp()
{
    DeleteView(&mHelpView);
    mHelpView = new HelpView(mApp, mBoard);
    mBoard->SetCurrentView(mHelpView);
}

void MainMenuView::ShowAwards()
{
    DeleteView(&mAwardView);
    mAwardView = new AwardView(mApp, mBoard);
    mBoard->SetCurrentView(mAwardView);
}

void MainMenuView::ReleaseScreens()
{
    if (mOptionDialog != nullptr && mOptionDialog->mParent != nullptr)
        mOptionDialog->mParent->RemoveWidget(mOptionDialog);
    delete mOptionDialog;
    mOptionDialog = nullptr;
    DeleteView(&mHelpView);
    DeleteView(&mAwardView);
}
} // namespace ViewManagement
