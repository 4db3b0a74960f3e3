// The game's root screen: owns the stage set and shows one game view at a time. For now it
// only owns the stages and switches the current view; its screens, drawing and input routing
// come with the main menu.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/Widget.h"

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
class Image;

constexpr int NUM_DIGIT_IMAGES = 10;

class Board : public Widget, public ButtonListener
{
public:
    GameApp* mApp;
    ViewManagement::GameView* mCurrentView = nullptr;
    StageManagement::StageSet* mStageSet = nullptr;
    int mState = 0;
    Image* mDigitImages[NUM_DIGIT_IMAGES] = {}; // the digits 0..9 that views draw numbers with

    // Without building the stage set: a test or the real constructor makes it.
    explicit Board(GameApp* theApp) : mApp(theApp) {}
    ~Board() override;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Builds the nine stages (done once, when loading completes).
    void CreateStageSet();
    // Deactivates the current view, then activates theView.
    virtual void SetCurrentView(ViewManagement::GameView* theView);
    virtual void SetState(int theState);
    void SelectCountry(int theCountry, int theMission);
    void StartMission(int theGlobalMission);
    void StartStage(StageManagement::Stage* theStage, int theMission);
};
} // namespace Ovra
