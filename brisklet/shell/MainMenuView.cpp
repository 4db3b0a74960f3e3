/*
 * Builds the main menu, which is a view the Board shows. The constructor loads the pictures listed
 * in MainMenuImages.def and the destructor deletes them. Activate makes the seven image buttons
 * from the MENU_BUTTONS table. Each button pointer goes into the field that ButtonSlots gives for
 * the same index, so the table and the slot list must stay in the same order. Deactivate takes the
 * buttons away and deletes any change-player dialogs. Draw paints the greeting each frame, and
 * ButtonClicked sends each button id to the screen or app call it opens.
 */
#include "brisklet/shell/MainMenuView.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/ChangeUserDialog.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/InputNameDialog.h"
#include "brisklet/shell/ScoreView.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace ViewManagement
{
namespace
{
constexpr int TRACK_SCORES = 13;
const Ovra::Color GREETING_COLOR(255, 151, 151, 255);
constexpr int GREETING_X = 200;
constexpr int GREETING_BASELINE = 38;
constexpr int GREETING_WIDTH = 580;
constexpr int GREETING_LINE_SPACING = 30;
constexpr int RIGHT_JUSTIFIED = 1;

struct MenuButton
{
    int mId;
    // Pointers to members let one table row name which of this view's image fields to use;
    // Activate resolves them with this->*.
    Ovra::Image* MainMenuView::*mImage;
    Ovra::Image* MainMenuView::*mOverImage;
    int x, y;
};

// In the order they are made: quit before change player.
const MenuButton MENU_BUTTONS[] = {
    {MainMenuView::BUTTON_STORY, &MainMenuView::mStoryImage, &MainMenuView::mStoryOverImage, 547, 180},
    {MainMenuView::BUTTON_OPTIONS, &MainMenuView::mOptionImage, &MainMenuView::mOptionOverImage, 632, 240},
    {MainMenuView::BUTTON_HELP, &MainMenuView::mHelpImage, &MainMenuView::mHelpOverImage, 667, 300},
    {MainMenuView::BUTTON_AWARDS, &MainMenuView::mAwardImage, &MainMenuView::mAwardOverImage, 636, 360},
    {MainMenuView::BUTTON_SCORES, &MainMenuView::mScoreImage, &MainMenuView::mScoreOverImage, 636, 420},
    {MainMenuView::BUTTON_QUIT, &MainMenuView::mQuitImage, &MainMenuView::mQuitOverImage, 662, 480},
    {MainMenuView::BUTTON_CHANGE_PLAYER, &MainMenuView::mChangePlayerImage,
     &MainMenuView::mChangePlayerOverImage, 618, 550},
};
// Seven entries, so the button indices run from 0 to 6.
constexpr int NUM_MENU_BUTTONS = sizeof(MENU_BUTTONS) / sizeof(MENU_BUTTONS[0]);
} // namespace

MainMenuView::MainMenuView(Ovra::GameApp* theApp, Ovra::Board* theBoard) : GameView(theApp, theBoard)
{
// Each SCREEN_IMAGE line in the .def expands to one assignment, so the fields and the loads cannot
// drift apart.
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) FIELD = mApp->GetImage(PATH, true);
#include "brisklet/shell/MainMenuImages.def"
}

MainMenuView::~MainMenuView()
{
    // The dialogs and the help, award and options screens are released before the pictures are
    // deleted.
    DeleteChangeUserDialogs();
    ReleaseScreens();
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) delete FIELD;
#include "brisklet/shell/MainMenuImages.def"
}

Ovra::ButtonWidget** MainMenuView::ButtonSlots(int theIndex)
{
    // Entry i must be the field for MENU_BUTTONS[i]: both lists put quit before change player.
    // theIndex must be 0..6, because the array is not bounds-checked.
    Ovra::ButtonWidget** const SLOTS[NUM_MENU_BUTTONS] = {&mStoryButton,       &mOptionButton, &mHelpButton,
                                                          &mAwardButton,       &mScoreButton,  &mQuitButton,
                                                          &mChangePlayerButton};
    return SLOTS[theIndex];
}

void MainMenuView::ForgetButtons()
{
    for (int i = 0; i < NUM_MENU_BUTTONS; ++i)
        *ButtonSlots(i) = nullptr;
}

void MainMenuView::Activate()
{
    // An earlier Activate's buttons that no Deactivate took away go first.
    ReleaseButtons();
    // The loop below fills every slot again, so only the buttons made here stay referenced.
    ForgetButtons();
    for (int i = 0; i < NUM_MENU_BUTTONS; ++i)
    {
        // The over picture is passed for both the second and the third picture argument.
        const MenuButton& aButton = MENU_BUTTONS[i];
        *ButtonSlots(i) = AddImageButton(aButton.mId, this->*aButton.mImage, this->*aButton.mOverImage,
                                         this->*aButton.mOverImage, aButton.x, aButton.y);
    }
}

void MainMenuView::Deactivate()
{
    // The buttons are the Board's children, so RemoveBoardWidgets takes them away; ForgetButtons
    // then nulls the seven pointers so none is left dangling.
    RemoveBoardWidgets();
    ForgetButtons();
    DeleteChangeUserDialogs();
}

void MainMenuView::OpenChangePlayer()
{
    // Each press makes a new dialog. Earlier ones stay in mChangeUserDialogs until Deactivate or
    // the destructor deletes them; mChangeUserDialog tracks only the newest.
    mChangeUserDialog = new Ovra::ChangeUserDialog(mApp, this);
    mChangeUserDialog->Resize(0, 0, 800, 600);
    mApp->mWidgetManager->AddWidget(mChangeUserDialog);
    mApp->mWidgetManager->BringToFront(mChangeUserDialog);
    mChangeUserDialogs.push_back(mChangeUserDialog);
}

// The menu is current here, so the previous score view is not.
void MainMenuView::ShowScores()
{
    // Assigning to the unique_ptr deletes the previous score view.
    mScoreView = std::make_unique<ScoreView>(mApp, mBoard);
    mBoard->SetCurrentView(mScoreView.get());
}

// A dialog still on screen leaves the widget manager before it goes.
void MainMenuView::DeleteChangeUserDialogs()
{
    for (Ovra::ChangeUserDialog* aDialog : mChangeUserDialogs)
    {
        // A dialog is unhooked only if it still has a parent and the widget manager exists; it is
        // deleted either way.
        if (aDialog->mParent != nullptr && mApp->mWidgetManager != nullptr)
            mApp->mWidgetManager->RemoveWidget(aDialog);
        delete aDialog;
    }
    // Clearing the list and the pointer means a later call, such as the destructor after
    // Deactivate, deletes nothing twice.
    mChangeUserDialogs.clear();
    mChangeUserDialog = nullptr;
}

std::string MainMenuView::Greeting(const std::string& theName)
{
    // Example: the name A^B gives "Hello A^^B!"; an empty name gives "Hello !".
    std::string aText = "Hello ";
    for (char c : theName)
    {
        aText += c;
        if (c == '^')
            aText += '^';
    }
    return aText + "!";
}

void MainMenuView::Draw(Ovra::Graphics* g)
{
    g->DrawImage(mBackgroundImage, 0, 0);
    g->DrawImage(mTitleImage, 240, 43);
    g->SetFont(Ovra::FONT_SHOW28);
    g->SetColor(GREETING_COLOR);
    // With no current user the greeting is drawn for an empty name.
    const std::string aName = mApp->mUser ? mApp->mUser->mName : std::string();
    g->DrawWrappedTextAt(Greeting(aName), GREETING_X, GREETING_BASELINE, GREETING_WIDTH,
                         GREETING_LINE_SPACING, RIGHT_JUSTIFIED);
    // This is checked on every draw, so nothing the menu adds can stay above the name entry while
    // the name is empty.
    if (aName.empty())
        KeepNameEntryOnTop();
}

void MainMenuView::KeepNameEntryOnTop()
{
    if (mApp->mInputNameDialog != nullptr)
        mApp->mWidgetManager->BringToFront(mApp->mInputNameDialog);
}

void MainMenuView::ButtonClicked(int theId)
{
    // No button uses id 1, and any id not listed is ignored.
    switch (theId)
    {
    case BUTTON_STORY:
        mApp->OpenStartGameDialog(this, 0);
        break;
    case BUTTON_OPTIONS:
        OpenOptions();
        break;
    case BUTTON_HELP:
        ShowHelp();
        break;
    case BUTTON_AWARDS:
        ShowAwards();
        break;
    case BUTTON_SCORES:
        // The track starts before the score view becomes current.
        mApp->PlayTrack(TRACK_SCORES);
        ShowScores();
        break;
    case BUTTON_CHANGE_PLAYER:
        OpenChangePlayer();
        break;
    case BUTTON_QUIT:
        mApp->Shutdown();
        break;
    }
}

void MainMenuView::ButtonMouseEnter(int)
{
    // The same sample plays whichever button the mouse enters.
    mApp->PlaySample(SOUND_BUTTON_ENTER);
}
} // namespace ViewManagement
