// The main menu's options panel: music and sound-effect volume sliders that take effect while
// they move, a check box for windowed display that OK applies, and Cancel, which puts the
// volumes back as they were at opening. It slides up into place over its first twenty draws. A
// mode switch made while it is open (Alt+Enter) sets the check box to the new mode.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/CheckboxListener.h"
#include "ovraappframework/widgets/EditListener.h"
#include "ovraappframework/widgets/SliderListener.h"
#include "ovraappframework/widgets/Widget.h"

namespace ViewManagement
{
class GameView;
}

namespace Ovra
{
class ButtonWidget;
class Checkbox;
class GameApp;
class Image;
class Slider;

class OptionDialog : public Widget,
                     public ButtonListener,
                     public SliderListener,
                     public CheckboxListener,
                     public EditListener
{
public:
    enum
    {
        BUTTON_OK = 101,
        BUTTON_CANCEL = 102,
        SLIDER_MUSIC = 103,
        SLIDER_SFX = 104,
        CHECKBOX_WINDOWED = 105
    };

    GameApp* mApp;
    ViewManagement::GameView* mOwner; // stored only
    Checkbox* mScreenModeCheckbox;    // checked: windowed
    Slider* mMusicSlider;
    Slider* mSfxSlider;
    double mOpenMusicVolume; // as at opening, for Cancel
    double mOpenSfxVolume;
    ButtonWidget* mOkButton;
    ButtonWidget* mCancelButton;
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) Image* FIELD = nullptr; // owned
#include "brisklet/shell/OptionImages.def"
    float mSlideOffset;
    bool mShownWindowed; // the mode the check box last followed

    OptionDialog(GameApp* theApp, ViewManagement::GameView* theOwner);
    // Deletes the five controls, then the pictures.
    ~OptionDialog() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void ButtonClicked(int theId) override;
    void SliderValueChanged(int theId, double theValue) override;

private:
    void Close();
    void FollowScreenMode();
};
} // namespace Ovra
