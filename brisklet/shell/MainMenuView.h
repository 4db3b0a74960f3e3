// The main menu (the Board's state 0): background, title, a greeting for the current player and
// seven image buttons (story, options, help, awards, scores, change player, quit). The buttons
// are the Board's children and report to it; it passes their events here.
#pragma once

#include "brisklet/views/GameView.h"

#include <memory>
#include <string>
#include <vector>

namespace Ovra
{
class ButtonWidget;
class ChangeUserDialog;
class Image;
class OptionDialog;
} // namespace Ovra

namespace ViewManagement
{
class AwardView;
class HelpView;
class ScoreView;

class MainMenuView : public GameView
{
public:
    enum
    {
        BUTTON_STORY = 0,
        BUTTON_OPTIONS = 2,
        BUTTON_HELP = 3,
        BUTTON_AWARDS = 4,
        BUTTON_SCORES = 5,
        BUTTON_CHANGE_PLAYER = 6,
        BUTTON_QUIT = 7
    };

#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) Ovra::Image* FIELD = nullptr;
#include "brisklet/shell/MainMenuImages.def"
    Ovra::ButtonWidget* mStoryButton = nullptr;
    Ovra::ButtonWidget* mOptionButton = nullptr;
    Ovra::ButtonWidget* mHelpButton = nullptr;
    Ovra::ButtonWidget* mAwardButton = nullptr;
    Ovra::ButtonWidget* mScoreButton = nullptr;
    Ovra::ButtonWidget* mQuitButton = nullptr;
    Ovra::ButtonWidget* mChangePlayerButton = nullptr;
    Ovra::ChangeUserDialog* mChangeUserDialog = nullptr; // the last one opened
    // Every change-player dialog opened since the last Deactivate; owned.
    std::vector<Ovra::ChangeUserDialog*> mChangeUserDialogs;
    // The score view shown last; each press makes a new one.
    std::unique_ptr<ScoreView> mScoreView;
    // The last options dialog, help and album this menu opened (MainMenuScreens.cpp); each is
    // deleted when the next one opens and with the menu.
    Ovra::OptionDialog* mOptionDialog = nullptr;
    HelpView* mHelpView = nullptr;
    AwardView* mAwardView = nullptr;

    // Loads the sixteen pictures.
    MainMenuView(Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~MainMenuView() override;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mBackgroundImage; }
    void ButtonClicked(int theId) override;
    void ButtonMouseEnter(int theId) override;

    // "Hello <name>!" as drawn with colour codes on: each caret of the name doubled, so it
    // shows as typed.
    static std::string Greeting(const std::string& theName);

protected:
    // Options, help and the album (MainMenuScreens.cpp).
    virtual void OpenOptions();
    virtual void ShowHelp();
    virtual void ShowAwards();
    virtual void ShowScores();
    virtual void OpenChangePlayer();
    // While the player has no name, the name entry stays above the menu.
    void KeepNameEntryOnTop();

private:
    void ReleaseScreens();
    // The seven buttons in the order they are made.
    Ovra::ButtonWidget** ButtonSlots(int theIndex);
    void ForgetButtons();
    void DeleteChangeUserDialogs();
};
} // namespace ViewManagement
