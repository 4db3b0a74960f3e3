// The tutorial's shop-floor view: England's pictures, the two instruction panels the lessons
// slide in, an animation manager of its own for the hand pointers, and a menu button that asks
// whether to return to the menu.
#pragma once

#include "brisklet/views/CountryView.h"

namespace Ovra
{
class GameApp;
}

namespace ViewManagement
{
class Tutor_View : public CountryView
{
public:
    DCapAnimManager mAnims; // the hand pointers

    Tutor_View(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard);

    // Any button asks "Do you want to return to menu ?", replacing a question still open.
    void ButtonClicked(int theId) override;
    void LoadBackground(Ovra::Image**) override {}
    // The pointers go with the view's activation; the stage forgets them too.
    void OnDeactivate() override;
    // Each panel steps 4 px toward its target, then is drawn; then the pointers.
    void DrawOverlay(Ovra::Graphics* g) override;

    // The question's answer: yes clears the placed items and effects and opens the main menu.
    static void ReturnToMenuAnswer(Ovra::GameApp* theApp, bool theYes);
};
} // namespace ViewManagement
