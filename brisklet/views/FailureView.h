// The tutorial selection page: four stars start the tutorial's lessons (the last three locked
// until the lesson before them was played), a button skips the tutorial for the world map or,
// once it is done, goes there, and the menu button leaves for the main menu. The page keeps
// nothing between visits: its buttons come from the profile's flags on each Activate and the
// stars are laid out again on every Draw.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class FailureView : public StageView
{
public:
    static constexpr int START_BUTTON_ID = 500;
    static constexpr int FIRST_STAR_ID = 501;
    static constexpr int MENU_BUTTON_ID = 509;
    static constexpr int NUM_STARS = 4;

    Ovra::Image* mStartImage = nullptr; // these from the image cache, which owns them
    Ovra::Image* mStartOverImage = nullptr;
    Ovra::Image* mSkipImage = nullptr;
    Ovra::Image* mSkipOverImage = nullptr;
    Ovra::ButtonWidget* mStartButton = nullptr; // skip, or start once the tutorial is done
    Ovra::Image* mOpenStarImage = nullptr;
    Ovra::Image* mOpenStarOverImage = nullptr;
    Ovra::Image* mLockedStarImage = nullptr;
    Ovra::ButtonWidget* mStarButtons[NUM_STARS] = {};
    Ovra::Image* mNumberImages[NUM_STARS] = {};

    using StageView::StageView;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mBackgroundImage; }
    void ButtonClicked(int theId) override;

    // Star theStar (0..3) can be pressed: the first always, the others once the profile's
    // lesson flag is set.
    bool IsStarOpen(int theStar) const;
};
} // namespace ViewManagement
