/*
 * Builds the name-entry dialog. The constructor fetches its pictures, makes OK and Cancel, and
 * adds the edit field out of sight. Draw grows the box from half size until it reaches full size,
 * then moves the field into place. OK stores the typed name in the application's player names,
 * then either makes and saves a new profile or saves the renamed one. It then saves the player
 * list and closes.
 */
#include "brisklet/shell/InputNameDialog.h"

#include "brisklet/shell/DialogButton.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
namespace
{
// Colour of the rectangle drawn around the name field.
const Color OUTLINE_COLOR(172, 65, 62, 255);
constexpr int FIELD_X = 260;
constexpr int FIELD_Y = 200;
constexpr int FIELD_WIDTH = 200;
constexpr int FIELD_HEIGHT = 26;
} // namespace

void NoBGEditWidget::Draw(Graphics* g)
{
    // Only text and selection are drawn, with no background fill.
    DrawTextAndSelection(g);
}

void NoBGEditWidget::ProcessKey(int theKey, char theChar)
{
    EditWidget::ProcessKey(theKey, theChar);
}

InputNameDialog::InputNameDialog(GameApp* theApp, Widget* theOwner)
    : mApp(theApp), mOwner(theOwner), mScale(0.5f), mNewPlayer(0), mSlot(0)
{
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) FIELD = mApp->mImageCache.GetImageByPath(PATH);
#include "brisklet/shell/NameEntryImages.def"
    mOkButton = AddDialogButton(this, this, BUTTON_OK, mOkImage, mOkOverImage, mOkOverImage, 261, 253);
    mCancelButton = AddDialogButton(this, this, BUTTON_CANCEL, mCancelImage, mCancelOverImage,
                                    mCancelOverImage, 380, 253);
    // The dialog itself is the field's listener.
    mNameEdit = new NoBGEditWidget(NAME_EDIT, this);
    mNameEdit->SetFont(mApp->mScriptFont, nullptr);
    mNameEdit->mMaxChars = MAX_NAME_CHARS;
    // Out of sight until the dialog has grown.
    mNameEdit->Resize(-FIELD_X, -FIELD_Y, FIELD_WIDTH, FIELD_HEIGHT);
    AddWidget(mNameEdit);
}

InputNameDialog::~InputNameDialog()
{
    // A new-player opening took Cancel out of the children.
    ButtonWidget* aLoose = mCancelButton->mParent != this ? mCancelButton : nullptr;
    RemoveAllWidgets(true, true);
    delete aLoose;
}

void InputNameDialog::Draw(Graphics* g)
{
    // The scale grows by 0.05 on each draw, so it takes about ten draws to get from 0.5 to full
    // size.
    if (mScale < 1.0)
        mScale = static_cast<float>(mScale + 0.05);
    if (mScale >= 1.0)
    {
        mNameEdit->mX = FIELD_X;
        mNameEdit->mY = FIELD_Y;
    }
    // The scale is centred on (400, 300), the middle of the 800 by 600 screen.
    g->SetScale(mScale, mScale, 400, 300);
    g->SetColor(OUTLINE_COLOR);
    g->SetFont(mApp->mScriptFont);
    if (mBoxImage != nullptr)
        g->DrawImage(mBoxImage, (800 - mBoxImage->GetWidth()) / 2 - 30,
                     (600 - mBoxImage->GetHeight()) / 2 - 60);
    if (mScale >= 1.0)
        g->DrawRect(FIELD_X, FIELD_Y, FIELD_WIDTH, FIELD_HEIGHT);
    mOkButton->DrawAtOwnPosition(g);
    // Cancel is drawn only when renaming.
    if (!mNewPlayer)
        mCancelButton->DrawAtOwnPosition(g);
    g->SetScale(1, 1, 0, 0);
}

void InputNameDialog::Close()
{
    if (mParent != nullptr)
        mApp->mWidgetManager->RemoveWidget(this);
    // On closing, the owner is brought back to the front if there is one; at start-up there is
    // none.
    if (mOwner != nullptr)
        mApp->mWidgetManager->BringToFront(mOwner);
}

void InputNameDialog::ButtonClicked(int theId)
{
    if (theId == BUTTON_CANCEL)
    {
        Close();
        return;
    }
    // An empty name makes OK do nothing.
    if (theId != BUTTON_OK || mNameEdit->mText.empty())
        return;
    if (mNewPlayer)
    {
        // A new player gets a fresh User, which becomes the current slot's profile.
        mApp->mPlayerNames[mSlot] = mNameEdit->mText;
        delete mApp->mUser;
        mApp->mUser = new User(mApp, &mApp->mImageCache);
        mApp->SaveUser(mSlot);
        mApp->mCurPlayer = mSlot;
        mApp->mUserSlot = mSlot;
        mApp->mUser->mName = mApp->mPlayerNames[mSlot];
    }
    else
    {
        mApp->mPlayerNames[mApp->mCurPlayer] = mNameEdit->mText;
        // The held player may be another slot's (the change player dialog made this one current
        // without loading it): its progress must not go over this slot's file.
        if (mApp->mUserSlot == mApp->mCurPlayer)
            mApp->SaveUser(mApp->mCurPlayer);
    }
    // The player list is saved in both modes.
    mApp->SavePlayerList();
    Close();
}
} // namespace Ovra
