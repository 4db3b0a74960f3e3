// The box between the player and a mission: from the main menu (mode 0) continue, new game
// or back; in a stage (mode 1) the pause menu: resume, restart the level, leave to the menu;
// after a lost mission (mode 2) the bankrupt notice with restart and menu. Confirmations go
// through the yes/no dialog and its three callbacks here.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/Widget.h"

namespace ViewManagement
{
class GameView;
}

namespace Ovra
{
class ButtonWidget;
class GameApp;
class Image;

class StartGameDialog : public Widget, public ButtonListener
{
public:
    enum
    {
        BUTTON_CONTINUE = 8,
        BUTTON_RESTART = 9,
        BUTTON_MENU = 10,
        MODE_MAIN_MENU = 0,
        MODE_STAGE = 1,
        MODE_BANKRUPT = 2,
        FIRST_IMAGE_ID = 42000
    };

    GameApp* mApp;
    ViewManagement::GameView* mOwner;                                    // stored only
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) Image* FIELD = nullptr; // the image cache's
#include "brisklet/shell/StartGameImages.def"
    ButtonWidget* mContinueButton; // null when not made; out of the children in mode 2
    ButtonWidget* mRestartButton;
    ButtonWidget* mMenuButton;
    float mScale;
    int mMode;

    StartGameDialog(GameApp* theApp, ViewManagement::GameView* theOwner, int theMode);
    ~StartGameDialog() override;

    void SetMode(int theMode);
    void Draw(Graphics* g) override;
    void ButtonClicked(int theId) override;

    static void RestartUserCallback(GameApp* theApp, bool theYes);
    static void RestartLevelCallback(GameApp* theApp, bool theYes);
    static void ReturnToMenuCallback(GameApp* theApp, bool theYes);

private:
    void Close();
    void OpenNameEntry();
    void ContinueByMission();
};
} // namespace Ovra
