/*
 * Serves several title-screen panels (options, player list, name entry, messages and
 * confirmations), chosen by the mode. The constructor makes every control but adds only those
 * MODE_LAYOUTS places for the mode; the destructor takes them out of the children and deletes all
 * of them itself. Update slides the panel down from HIDDEN_Y to mTargetY, holds it while shown,
 * slides it back and then hides it. Buttons act only while shown, and most then start the slide
 * out. A child panel opened from the player list replaces any earlier one and is taken down once
 * it has hidden itself.
 */
#include "brisklet/shell/TitleDialog.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/ChangeUserDialog.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/InputNameDialog.h"
#include "brisklet/shell/ProfileStore.h"
#include "brisklet/shell/ScreenLayout.h"
#include "ovraappframework/foundation/Buffer.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/Checkbox.h"
#include "ovraappframework/widgets/Slider.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/UserFolders.h"

namespace Ovra
{
namespace
{
using ViewManagement::CENTRED;
// The name of a player-list row with no player; clicking such a row opens name entry instead of
// selecting it.
const char* const ADD_PLAYER = "<Add Player>";
const Color WHITE(255, 255, 255, 255);
const TRectangle<int> MESSAGE_RECT(280, 263, 274, 83);
constexpr int MESSAGE_LINE_SPACING = 0;
constexpr int LEFT_JUSTIFIED = -1;

struct Place
{
    int mId, x, y;
};

// The controls each mode places, by id (0..3 buttons, 5 the name field, 6 and 7 the sliders,
// 8 the check box); a mode not listed places none.
struct ModeLayout
{
    int mMode;
    std::vector<Place> mPlaces;
};

// Example: mode 2 places the name field with OK and Cancel below it; mode 9 puts the delete button
// where the others put Cancel.
const ModeLayout MODE_LAYOUTS[] = {
    {0, {{6, 409, 261}, {7, 409, 331}, {8, 401, 189}, {0, 271, 403}, {1, 408, 402}}},
    {1, {{0, 271, 432}, {2, 246, 382}, {3, 417, 382}}},
    {2, {{5, 255, 289}, {0, 271, 360}, {1, 408, 359}}},
    {3, {{0, 355, 357}}},
    {4, {{0, 355, 357}}},
    {5, {{0, 316, 357}, {1, 431, 356}}},
    {6, {{0, 316, 357}, {1, 431, 356}}},
    {7, {{0, 316, 357}, {1, 431, 356}}},
    {8, {{0, 316, 357}, {1, 431, 356}}},
    {9, {{0, 316, 357}, {3, 431, 356}}},
    {13, {{0, 271, 432}}},
    {14, {{0, 355, 357}}},
    {15, {{0, 316, 357}, {1, 431, 356}}},
    {16, {{0, 316, 357}, {1, 431, 356}}},
};

// Indexed by mode; a null entry means the mode draws no message.
const char* const MESSAGES[TitleDialog::LAST_MODE + 1] = {
    nullptr,
    nullptr,
    nullptr,
    "^AC4062^You havn't input your name or you input a space at the begin or end of the name.",
    "^AC4062^The name has been use.",
    "^AC4062^Would you like to delete?",
    nullptr,
    nullptr,
    "^AC4062^Are you sure you want to leave?",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "^AC4062^Return to main menu?",
    nullptr,
};

// The box behind each mode's content; the veil-only modes have none.
MemoryImage* BoxImage(int theMode)
{
    // Modes 10 to 12 draw only the veil.
    switch (theMode)
    {
    case 0:
        return IMAGE_DLG_OPTION_BG;
    case 1:
    case 13:
        return IMAGE_DLG_CHANGEUSER_BG;
    case 2:
        return IMAGE_DLG_ADDUSER_BG;
    case 10:
    case 11:
    case 12:
        return nullptr;
    default:
        return IMAGE_DLG_SMALL_BG;
    }
}

// The pressed picture is the hover picture.
ButtonWidget* MakeButton(int theId, ButtonListener* theListener, Image* theImage, Image* theOverImage)
{
    ButtonWidget* aButton = new ButtonWidget(theId, theListener);
    aButton->mButtonImage = theImage;
    aButton->mOverImage = theOverImage;
    aButton->mDownImage = theOverImage;
    aButton->mWantsHandCursor = true;
    return aButton;
}

int WidthOf(Image* theImage)
{
    return theImage != nullptr ? theImage->GetWidth() : 0;
}

int HeightOf(Image* theImage)
{
    return theImage != nullptr ? theImage->GetHeight() : 0;
}

// Refuses the ASCII punctuation ranges !../, :;<, >?@, [\]^, ` and {|}~, so letters, digits,
// space, '=', '_' and bytes above 126 pass.
bool IsRefusedPunctuation(unsigned char c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 60) || (c >= 62 && c <= 64) || (c >= 91 && c <= 94) ||
           c == 96 || (c >= 123 && c <= 126);
}
} // namespace

// mSelectedRow starts on the current player, and the panel starts hidden at HIDDEN_Y, sliding in.
TitleDialog::TitleDialog(GameApp* theApp, Widget* theHandOn, int theMode)
    : mApp(theApp), mHandOn(theHandOn), mMusicVolume(theApp->GetMusicVolume()),
      mSfxVolume(theApp->GetSfxVolume()), mSelectedRow(theApp->mCurPlayer), mMouseX(-1), mMouseY(-1),
      mChildDialog(nullptr), mSlideState(SLIDING_IN), mMode(theMode), mTargetY(0), mSlideY(HIDDEN_Y)
{
    mMusicSlider = new Slider(IMAGE_SLIDER_TRACK, IMAGE_SLIDER_THUMB, MUSIC_SLIDER, this);
    mMusicSlider->SetValue(mMusicVolume);
    mSoundSlider = new Slider(IMAGE_SLIDER_TRACK, IMAGE_SLIDER_THUMB, SOUND_SLIDER, this);
    mSoundSlider->SetValue(mSfxVolume);
    mButtons[0] = MakeButton(0, this, IMAGE_DLG_BUN_OK_N, IMAGE_DLG_BUN_OK_H);
    mButtons[1] = MakeButton(1, this, IMAGE_DLG_BUN_CANCEL_N, IMAGE_DLG_BUN_CANCEL_H);
    mButtons[2] = MakeButton(2, this, IMAGE_DLG_BUN_RENAME_N, IMAGE_DLG_BUN_RENAME_H);
    mButtons[3] = MakeButton(3, this, IMAGE_DLG_BUN_DELETE_N, IMAGE_DLG_BUN_DELETE_H);
    // The question modes show yes and no pictures on the OK and Cancel buttons.
    if (mMode == 5 || mMode == 8 || mMode == 15)
    {
        mButtons[0]->mButtonImage = IMAGE_DLG_BUN_YES_N;
        mButtons[0]->mOverImage = mButtons[0]->mDownImage = IMAGE_DLG_BUN_YES_H;
        mButtons[1]->mButtonImage = IMAGE_DLG_BUN_NO_N;
        mButtons[1]->mOverImage = mButtons[1]->mDownImage = IMAGE_DLG_BUN_NO_H;
    }
    mWindowedCheckbox = new Checkbox(IMAGE_CHECKBOX, IMAGE_CHECKBOX_H, WINDOWED_CHECKBOX, this);
    mWindowedCheckbox->mChecked = mApp->mWindowed;
    mNameEdit = new NoBGEditWidget(NAME_EDIT, this);
    mNameEdit->SetFont(FONT_DEFAULT, nullptr);
    mNameEdit->mMaxChars = MAX_NAME_CHARS;

    for (const ModeLayout& aLayout : MODE_LAYOUTS)
    {
        if (aLayout.mMode != mMode)
            continue;
        for (const Place& aPlace : aLayout.mPlaces)
        {
            Widget* aControl = nullptr;
            int aWidth = 0, aHeight = 0;
            // Ids below NUM_BUTTONS are buttons, sized by their normal picture.
            if (aPlace.mId < NUM_BUTTONS)
            {
                aControl = mButtons[aPlace.mId];
                aWidth = WidthOf(mButtons[aPlace.mId]->mButtonImage);
                aHeight = HeightOf(mButtons[aPlace.mId]->mButtonImage);
            }
            else if (aPlace.mId == NAME_EDIT)
            {
                aControl = mNameEdit;
                aWidth = 274;
                aHeight = 26;
            }
            else if (aPlace.mId == WINDOWED_CHECKBOX)
            {
                aControl = mWindowedCheckbox;
                aWidth = WidthOf(IMAGE_CHECKBOX);
                aHeight = HeightOf(IMAGE_CHECKBOX);
            }
            else
            {
                // Any other id is a slider: as wide as the track, as tall as the thumb.
                aControl = aPlace.mId == MUSIC_SLIDER ? mMusicSlider : mSoundSlider;
                aWidth = WidthOf(IMAGE_SLIDER_TRACK);
                aHeight = HeightOf(IMAGE_SLIDER_THUMB);
            }
            aControl->Resize(aPlace.x, aPlace.y, aWidth, aHeight);
            AddWidget(aControl);
        }
    }
}

TitleDialog::~TitleDialog()
{
    // The child goes first so it leaves the widget manager before it is deleted.
    DropChild();
    // Removing the children first lets every control be deleted below, whether this mode placed it
    // or not.
    RemoveAllWidgets(false, false);
    delete mMusicSlider;
    delete mSoundSlider;
    for (ButtonWidget* aButton : mButtons)
        delete aButton;
    delete mWindowedCheckbox;
    delete mNameEdit;
}

TitleDialog* TitleDialog::Open(GameApp* theApp, Widget* theHandOn, int theMode)
{
    TitleDialog* aDialog = new TitleDialog(theApp, theHandOn, theMode);
    // Starts at HIDDEN_Y, covering the whole application area.
    aDialog->Resize(0, HIDDEN_Y, theApp->mWidth, theApp->mHeight);
    theApp->mWidgetManager->AddWidget(aDialog);
    theApp->mWidgetManager->BringToFront(aDialog);
    // The manager takes the focus only for a widget in its tree.
    if (theMode == MODE_NAME_ENTRY)
        theApp->mWidgetManager->SetFocus(aDialog->mNameEdit);
    return aDialog;
}

std::string TitleDialog::GetPlayerListPath()
{
    // The player list read and written from this panel.
    return platform::GetUserDataFolder() + "/Fendrel/playerList.dat";
}

bool TitleDialog::IsChild(Widget* theControl) const
{
    return theControl->mParent == this;
}

void TitleDialog::DropChild()
{
    if (mChildDialog == nullptr)
        return;
    // Taken out of the manager only while still attached.
    if (mChildDialog->mParent != nullptr && mApp->mWidgetManager != nullptr)
        mApp->mWidgetManager->RemoveWidget(mChildDialog);
    delete mChildDialog;
    mChildDialog = nullptr;
}

void TitleDialog::OpenChild(int theMode)
{
    DropChild();
    // The child hands on to the same widget as this panel.
    mChildDialog = Open(mApp, mHandOn, theMode);
}

void TitleDialog::Update()
{
    switch (mSlideState)
    {
    case SLIDING_IN:
        // Steps by SLIDE_STEP and stops as soon as it reaches or passes mTargetY.
        if (mSlideY < mTargetY)
            mSlideY += SLIDE_STEP;
        if (mSlideY >= mTargetY)
            mSlideState = SHOWN;
        Resize(mX, mSlideY, mWidth, mHeight);
        break;
    case SHOWN:
        // Inside the update walk: taken out now, deleted once the walk is over.
        if (mChildDialog != nullptr && !mChildDialog->mVisible)
        {
            if (mChildDialog->mParent != nullptr)
                mApp->mWidgetManager->RemoveWidget(mChildDialog);
            mApp->SafeDeleteWidget(mChildDialog);
            mChildDialog = nullptr;
        }
        break;
    case SLIDING_OUT:
        mSlideY -= SLIDE_STEP;
        // Snaps to exactly HIDDEN_Y before the panel is hidden.
        if (mSlideY < HIDDEN_Y + 1)
        {
            mSlideY = HIDDEN_Y;
            mSlideState = GONE;
        }
        Resize(mX, mSlideY, mWidth, mHeight);
        break;
    case GONE:
        // A hidden child is noticed by its parent's SHOWN state and taken down there.
        SetVisible(false);
        break;
    }
    // Marked dirty on every update so the sliding panel and its veil are redrawn.
    MarkDirty();
}

const char* TitleDialog::Message() const
{
    // Guards the MESSAGES index; a mode outside the table shows no message.
    return mMode >= 0 && mMode <= LAST_MODE ? MESSAGES[mMode] : nullptr;
}

void TitleDialog::Draw(Graphics* g)
{
    g->SetColor(Color(0, 0, 0, VEIL_ALPHA));
    // Twice the application's height, so the veil still reaches the screen's bottom while the
    // panel is raised above its resting place.
    g->FillRect(0, 0, mApp->mWidth, mApp->mHeight * 2);
    g->SetColor(WHITE);
    g->SetFont(FONT_DEFAULT);
    if (MemoryImage* aBox = BoxImage(mMode))
        g->DrawImage(aBox, (mApp->mWidth - aBox->GetWidth()) / 2, (mApp->mHeight - aBox->GetHeight()) / 2);
    // The selection mark sits on the selected row, one ROW_PITCH per row.
    if (mMode == MODE_PLAYER_LIST && IMAGE_DLG_CHANGEUSER_SEL != nullptr)
        g->DrawImage(IMAGE_DLG_CHANGEUSER_SEL, ChangeUserDialog::MARK_X,
                     ChangeUserDialog::MARK_Y + ChangeUserDialog::ROW_PITCH * mSelectedRow);
    if (mMode == MODE_TOP_SCORES)
    {
        const std::string HEADINGS[] = {"^AC4062^Name", "^AC4062^Top Score"};
        const int HEADING_X[] = {200, 500};
        for (int i = 0; i < 2; ++i)
            WriteString(g, HEADINGS[i], HEADING_X[i], 180, 0, LEFT_JUSTIFIED, true, 0,
                        static_cast<int>(HEADINGS[i].size()));
    }
    if (const char* aMessage = Message())
        WriteWordWrapped(g, MESSAGE_RECT, aMessage, MESSAGE_LINE_SPACING, CENTRED);
}

void TitleDialog::MouseMove(int x, int y)
{
    mMouseX = x;
    mMouseY = y;
}

void TitleDialog::MouseDrag(int x, int y)
{
    mMouseX = x;
    mMouseY = y;
}

void TitleDialog::MouseDown(int x, int y, int theBtnNum, int theClickCount)
{
    if (mMode != MODE_PLAYER_LIST || theBtnNum != 0 || theClickCount != 1)
        return;
    // A negative row means the click missed every row.
    const int aRow = ChangeUserDialog::RowAt(x, y);
    if (aRow < 0)
        return;
    if (mApp->mPlayerNames[aRow] == ADD_PLAYER)
    {
        OpenChild(MODE_NAME_ENTRY);
        return;
    }
    // Selecting a row saves the player list at once with it as the current slot.
    mSelectedRow = aRow;
    Buffer aBuffer;
    ProfileStore::WritePlayerList(&aBuffer, mSelectedRow, mApp->mPlayerNames);
    mApp->WriteBufferToFile(GetPlayerListPath(), &aBuffer);
}

void TitleDialog::ButtonClicked(int theId)
{
    // Clicks are ignored while the panel slides.
    if (mSlideState != SHOWN)
        return;
    mApp->PlaySample(SOUND_MENU_BUTTON_D);
    switch (mMode)
    {
    case MODE_OPTIONS:
        // OK applies the windowed choice; Cancel restores the volumes taken when the panel opened,
        // since the sliders change them live.
        if (theId == 0)
            mApp->SwitchScreenMode(mWindowedCheckbox->mChecked);
        else if (theId == 1)
        {
            mApp->SetMusicVolume(mMusicVolume);
            mApp->SetSfxVolume(mSfxVolume);
        }
        break;
    case MODE_PLAYER_LIST:
        // Rename and delete open a child panel and leave this one up.
        if (theId == 2)
        {
            OpenChild(MODE_NAME_ENTRY);
            return;
        }
        if (theId == 3)
        {
            OpenChild(MODE_DELETE);
            return;
        }
        break;
    case MODE_LEAVE_AT_ONCE:
        if (theId == 0 || theId == 1)
        {
            // Hidden at once, without sliding out.
            SetVisible(false);
            return;
        }
        break;
    case MODE_RETURN_TO_MENU:
        // The first OK turns the panel into its confirmation, with main-menu and cancel pictures,
        // and keeps it open; OK there removes the board.
        if (theId == 0)
        {
            mButtons[0]->mButtonImage = IMAGE_DLG_BUN_MAINMENU_N;
            mButtons[0]->mOverImage = mButtons[0]->mDownImage = IMAGE_DLG_BUN_MAINMENU_H;
            mButtons[1]->mButtonImage = IMAGE_DLG_BUN_CANCEL_N;
            mButtons[1]->mOverImage = mButtons[1]->mDownImage = IMAGE_DLG_BUN_CANCEL_H;
            mMode = MODE_RETURN_CONFIRMED;
            return;
        }
        break;
    case MODE_TOP_SCORES:
    case 14:
    case MODE_RETURN_CONFIRMED:
        if (theId == 0)
            mApp->RemoveBoard();
        break;
    // In mode 6 Cancel removes the board, in mode 9 the delete button does; every other click just
    // slides out.
    case 6:
        if (theId == 1)
            mApp->RemoveBoard();
        break;
    case 9:
        if (theId == 3)
            mApp->RemoveBoard();
        break;
    }
    SlideOut();
}

void TitleDialog::ButtonMouseEnter(int)
{
    mApp->PlaySample(SOUND_MENU_BUTTON_H);
}

void TitleDialog::SliderValueChanged(int theId, double theValue)
{
    // The sliders set the volumes as they move.
    if (theId == MUSIC_SLIDER)
        mApp->SetMusicVolume(theValue);
    else if (theId == SOUND_SLIDER)
    {
        mApp->SetSfxVolume(theValue);
        // The test sample plays on a click but not on every step of a drag.
        if (!mSoundSlider->mDragging)
            mApp->PlaySample(SOUND_MENU_BUTTON_D);
    }
}

bool TitleDialog::AllowChar(int theId, char theChar)
{
    // Only the name field is filtered; characters for any other id are refused.
    return theId == NAME_EDIT && !IsRefusedPunctuation(static_cast<unsigned char>(theChar));
}
} // namespace Ovra
