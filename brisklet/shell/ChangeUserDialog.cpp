/*
 * A profile chooser that grows from half size to full size over successive draws, writing the five
 * slot names only once it is full size. Its images come from ChangeUserImages.def with ids from
 * the image cache. A row press, a button click or the delete callback acts directly on GameApp's
 * player state: mCurPlayer, mPlayerNames, mUser and the profile files. Mouse positions are stored
 * by move and drag and read by the next Draw to highlight the hovered row.
 */
#include "brisklet/shell/ChangeUserDialog.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/DialogButton.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
namespace
{
using ViewManagement::CENTRED;
const Color TEXT_COLOR(172, 65, 62, 255);
const char* const DELETE_QUESTION = "Are you sure you want to delete this player ?";
} // namespace

ChangeUserDialog::ChangeUserDialog(GameApp* theApp, ViewManagement::GameView* theOwner)
    : mApp(theApp), mOwner(theOwner), mMouseX(-1), mMouseY(-1), mScale(0.5f)
{
    // Ids run 41000 for the first image, then 41003, 41004, and so on; the ids in between are
    // never used.
    int anId = FIRST_IMAGE_ID;
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT)                                                             \
    FIELD = mApp->mImageCache.GetImage(anId, PATH);                                                          \
    anId = anId == FIRST_IMAGE_ID ? SECOND_IMAGE_ID : anId + 1;
#include "brisklet/shell/ChangeUserImages.def"
    // Positions are in unscaled dialog coordinates on the 800 x 600 screen.
    mOkButton = AddDialogButton(this, this, BUTTON_OK, mOkImage, mOkOverImage, mOkOverImage, 370, 430);
    mDeleteButton = AddDialogButton(this, this, BUTTON_DELETE, mDeleteImage, mDeleteOverImage,
                                    mDeleteOverImage, 430, 380);
    mRenameButton = AddDialogButton(this, this, BUTTON_RENAME, mRenameImage, mRenameOverImage,
                                    mRenameOverImage, 240, 380);
}

ChangeUserDialog::~ChangeUserDialog()
{
    RemoveAllWidgets(true, true);
}

// Each row is 22 pixels tall, every 40 pixels; row 0 covers y 175..196 and row 1 covers 215..236.
// So y = 215 gives 1, and y = 200 falls in the gap and gives -1. x must lie within 289..517.
int ChangeUserDialog::RowAt(int x, int y)
{
    if (x < ROW_X || x >= ROW_X + ROW_WIDTH)
        return -1;
    for (int i = 0; i < NUM_ROWS; ++i)
        if (y >= ROW_Y + ROW_PITCH * i && y < ROW_Y + ROW_PITCH * i + ROW_HEIGHT)
            return i;
    return -1;
}

std::string ChangeUserDialog::RowText(const std::string& theName, bool isHovered)
{
    // The hovered row gets a different colour code from the others.
    std::string aText = isHovered ? "^FF0000^" : "^AC4062^";
    // An empty slot shows a placeholder that a row press turns into name entry.
    if (theName.empty())
        return aText + "<Add Player>";
    for (char c : theName)
    {
        aText += c;
        // Doubling each caret keeps a name from being read as a colour code; "a^b" becomes "a^^b".
        if (c == '^')
            aText += '^';
    }
    return aText;
}

void ChangeUserDialog::Draw(Graphics* g)
{
    // The scale starts at 0.5 and grows by 0.05 per draw, so about ten draws reach full size.
    if (mScale < 1.0)
        mScale = static_cast<float>(mScale + 0.05);
    // Scaling about the screen centre (400, 300) makes the dialog grow from the middle.
    g->SetScale(mScale, mScale, 400, 300);
    g->SetColor(TEXT_COLOR);
    g->SetFont(mApp->mScriptFont);
    if (mBackImage != nullptr)
        g->DrawImage(mBackImage, (800 - mBackImage->GetWidth()) / 2,
                     (600 - mBackImage->GetHeight()) / 2 + 25);
    // The mark follows mCurPlayer down the list, 40 pixels per slot.
    if (mRowMarkImage != nullptr)
        g->DrawImage(mRowMarkImage, MARK_X, MARK_Y + ROW_PITCH * mApp->mCurPlayer);
    if (mScale >= 1.0)
    {
        // Half the font height moves the text down within its row; with no font the offset is 0.
        const int aFontHeight = g->GetFont() != nullptr ? g->GetFont()->GetHeight() : 0;
        const int aHovered = RowAt(mMouseX, mMouseY);
        for (int i = 0; i < NUM_ROWS; ++i)
        {
            const std::string aText = RowText(mApp->mPlayerNames[i], i == aHovered);
            WriteString(g, aText, ROW_X, ROW_Y + ROW_PITCH * i + aFontHeight / 2, ROW_WIDTH, CENTRED, true, 0,
                        static_cast<int>(aText.size()));
        }
    }
    // The buttons are set not to draw themselves, so they are drawn here under the same scale as
    // the box.
    mOkButton->DrawAtOwnPosition(g);
    mDeleteButton->DrawAtOwnPosition(g);
    mRenameButton->DrawAtOwnPosition(g);
    // Resetting the scale keeps it from applying to anything drawn afterwards.
    g->SetScale(1, 1, 0, 0);
}

void ChangeUserDialog::MouseMove(int x, int y)
{
    mMouseX = x;
    mMouseY = y;
}

void ChangeUserDialog::MouseDrag(int x, int y)
{
    mMouseX = x;
    mMouseY = y;
}

// A press outside every row is ignored. The player list is saved before either outcome: an empty
// slot opens new-player name entry for that slot, and a named slot only becomes mCurPlayer, with
// its user not loaded until OK.
void ChangeUserDialog::MouseDown(int x, int y, int, int)
{
    const int aRow = RowAt(x, y);
    if (aRow < 0)
        return;
    mApp->SavePlayerList();
    if (mApp->mPlayerNames[aRow].empty())
        mApp->OpenInputNameDialog(this, true, aRow, "", false);
    else
        mApp->mCurPlayer = aRow;
}

void ChangeUserDialog::ButtonClicked(int theId)
{
    switch (theId)
    {
    // OK loads the chosen slot's user, saves the list, takes the dialog off its parent and brings
    // the Board to the front.
    case BUTTON_OK:
        mApp->LoadUser(mApp->mCurPlayer);
        mApp->SavePlayerList();
        if (mParent != nullptr)
            mApp->mWidgetManager->RemoveWidget(this);
        if (mApp->mBoard != nullptr)
            mApp->mWidgetManager->BringToFront(mApp->mBoard);
        break;
    case BUTTON_DELETE:
        // The deletion happens later, in DeletePlayerCallback, once the question is answered.
        mApp->OpenYesNoDlg(DELETE_QUESTION, &DeletePlayerCallback, true);
        break;
    case BUTTON_RENAME:
        // Rename passes no slot (-1), and the current name as the starting text.
        mApp->OpenInputNameDialog(this, false, -1, mApp->mPlayerNames[mApp->mCurPlayer], false);
        break;
    }
}

// A no answer changes nothing. A yes clears the slot's name, replaces mUser with a new player and
// saves that player into the same slot, so the slot's file now holds a new profile.
void ChangeUserDialog::DeletePlayerCallback(GameApp* theApp, bool theYes)
{
    if (!theYes)
        return;
    const int aSlot = theApp->mCurPlayer;
    theApp->mPlayerNames[aSlot].clear();
    theApp->SavePlayerList();
    delete theApp->mUser;
    theApp->mUser = new User(theApp, &theApp->mImageCache);
    theApp->SaveUser(aSlot);
    theApp->mUserSlot = aSlot;
}
} // namespace Ovra
