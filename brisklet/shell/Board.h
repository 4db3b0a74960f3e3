// The game's root screen: one full-screen widget that owns the stage set and shows one game view
// at a time. It routes each update to the stage set, draws the current view over black, hands
// presses to the current stage and releases to the stage and the view, and passes its child
// buttons' events to the view; the black goes down only where the view's opaque backdrop would
// not cover it. The menu-level screens (main menu, comic, world map) are its
// states; a stage puts its own screens in place through SetCurrentView.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/Widget.h"

class BoardViewCache;

namespace StageManagement
{
class Stage;
class StageSet;
} // namespace StageManagement

namespace ViewManagement
{
class GameView;
}

namespace Ovra
{
class GameApp;
class Graphics;
class Image;

constexpr int NUM_DIGIT_IMAGES = 10;

class Board : public Widget, public ButtonListener
{
public:
    enum
    {
        STATE_MAIN_MENU = 0,
        STATE_COMIC = 1,
        STATE_WORLD_MAP = 2
    };

    GameApp* mApp;
    ViewManagement::GameView* mCurrentView = nullptr; // not owned
    BoardViewCache* mViewCache = nullptr;
    StageManagement::StageSet* mStageSet = nullptr;
    int mState = STATE_MAIN_MENU;
    Image* mDigitImages[NUM_DIGIT_IMAGES] = {}; // the digits 0..9 that views draw numbers with

    // Builds the stage set, enters the main menu and loads the digits.
    explicit Board(GameApp* theApp);
    // Deactivates the current view and deletes what the Board owns (the children left on it,
    // the view cache with its views, the stage set, the digits).
    ~Board() override;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    void Init();
    virtual void SetState(int theState);
    // Deactivates the current view, then activates theView.
    virtual void SetCurrentView(ViewManagement::GameView* theView);
    void SelectCountry(int theCountry, int theMission);
    void StartMission(int theGlobalMission);
    void StartStage(StageManagement::Stage* theStage, int theMission);

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    using Widget::MouseDown;
    void MouseUp(int x, int y, int theBtnNum, int theClickCount) override;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;
    void ButtonClicked(int theId) override;
    void ButtonMouseEnter(int theId) override;

    // The current view's backdrop covers the whole Board and copies over whatever lies below
    // with g as it stands: the black clear would change no pixel of the frame.
    bool IsClearCovered(Graphics* g) const;

protected:
    // For tests: a Board with no stage set and no screens yet.
    struct Bare
    {
    };
    Board(GameApp* theApp, Bare) : mApp(theApp) {}
};
} // namespace Ovra
