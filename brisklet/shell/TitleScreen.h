// The first screen: two logos fading in and out (the logo sound between them), then the
// loading background with a progress bar over the application's loading counters, and,
// once loading has completed, a "CLICK TO CONTINUE" link. It draws only the "TitleScreen"
// group's images and the "Init" group's default font, so the loading thread never writes
// anything it reads.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/Widget.h"

#include <atomic>

namespace Ovra
{
class Board;
class Graphics;
class HyperlinkWidget;
class GameApp;

class TitleScreen : public Widget, public ButtonListener
{
public:
    static constexpr int CONTINUE_LINK_ID = 1;
    // The total loading counts against once it has completed: the bar then shows full.
    static constexpr int COMPLETED_LOADING_TASKS = 380;
    static constexpr int LOADING_BAR_X = 216;
    static constexpr int LOADING_BAR_Y = 407;

    GameApp* mApp;
    HyperlinkWidget* mContinueLink; // owned
    int mAlpha;                     // opacity of the logo shown, 0 to 255
    bool mFadingIn;
    // 2 first logo, 1 second logo, 0 loading screen; the loading thread reads it.
    std::atomic<int> mLogoPhase;
    // Built when loading completes; the title screen deletes it unless it was handed over.
    Board* mBoard;
    bool mBoardHandedOver = false;

    explicit TitleScreen(GameApp* theApp);
    ~TitleScreen() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void ButtonClicked(int theId) override;

    // Main thread, once, after the loading thread has ended successfully.
    void LoadingComplete();

    // The width of the loading bar's part shown for the application's progress.
    int LoadingBarWidth();

private:
    void BuildBoard();
    void HandOverToBoard();
};
} // namespace Ovra
