/*
 * A yes/no box whose buttons both close it and start the current level. The box picture is loaded
 * directly and deleted with the dialog. The four button images come from ConfirmationImages.def
 * with consecutive cache ids from 43, read in order: yes, yes-over, no, no-over.
 */
#include "brisklet/shell/ConfirmationDialog.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/DialogButton.h"
#include "brisklet/shell/GameApp.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
namespace
{
const char* const BOX_PATH = "Artwork/ui/box.png";
} // namespace

ConfirmationDialog::ConfirmationDialog(GameApp* theApp, void* theOwner) : mApp(theApp), mOwner(theOwner)
{
    mBoxImage = mApp->GetImage(BOX_PATH, true);
    ImageCache& aCache = GameApp::GetApp()->mImageCache;
    int anId = FIRST_IMAGE_ID;
    // The array has room for four images; the indexes below expect the .def to list yes, yes-over,
    // no, no-over.
    Image* anImages[4] = {};
    int aCount = 0;
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) anImages[aCount++] = aCache.GetImage(anId++, PATH);
#include "brisklet/shell/ConfirmationImages.def"
    mYesButton = AddDialogButton(this, this, BUTTON_YES, anImages[0], anImages[1], anImages[1], 274, 372);
    // Clearing the no-draw flag set by AddDialogButton lets the framework draw these buttons,
    // since Draw here draws only the box.
    mYesButton->mNoAutoDraw = false;
    mNoButton = AddDialogButton(this, this, BUTTON_NO, anImages[2], anImages[3], anImages[3], 414, 372);
    mNoButton->mNoAutoDraw = false;
}

ConfirmationDialog::~ConfirmationDialog()
{
    RemoveAllWidgets(true, true);
    delete mBoxImage;
}

void ConfirmationDialog::Draw(Graphics* g)
{
    if (mBoxImage != nullptr)
        g->DrawImage(mBoxImage, (800 - mBoxImage->GetWidth()) / 2, (600 - mBoxImage->GetHeight()) / 2);
}

void ConfirmationDialog::ButtonClicked(int theId)
{
    // Ids other than yes and no do nothing.
    if (theId != BUTTON_YES && theId != BUTTON_NO)
        return;
    if (mParent != nullptr)
        mApp->mWidgetManager->RemoveWidget(this);
    if (mApp->mBoard != nullptr)
        mApp->mWidgetManager->BringToFront(mApp->mBoard);
    // Either answer starts the current player's level.
    mApp->StartCurrentLevel();
}
} // namespace Ovra
