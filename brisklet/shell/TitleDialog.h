// A multi-purpose dialog that slides in from above: a player list, a name entry, an options
// page and message boxes, chosen by a mode when it is made. Nothing in the game opens one; it
// opens a second one over itself for the name entry and the delete question. Its pictures and
// sounds are resource variables no resource group fills, so they may be null: nothing is drawn
// for them and controls sized by them are 0 x 0.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/CheckboxListener.h"
#include "ovraappframework/widgets/EditListener.h"
#include "ovraappframework/widgets/SliderListener.h"
#include "ovraappframework/widgets/Widget.h"

#include <string>

namespace Ovra
{
class ButtonWidget;
class Checkbox;
class GameApp;
class NoBGEditWidget;
class Slider;

class TitleDialog : public Widget,
                    public ButtonListener,
                    public SliderListener,
                    public CheckboxListener,
                    public EditListener
{
public:
    enum
    {
        NUM_BUTTONS = 4,
        NAME_EDIT = 5,
        MUSIC_SLIDER = 6,
        SOUND_SLIDER = 7,
        WINDOWED_CHECKBOX = 8,
        MAX_NAME_CHARS = 16,
        SLIDE_STEP = 20,
        HIDDEN_Y = -600,
        VEIL_ALPHA = 80
    };
    enum SlideState
    {
        SLIDING_IN = 0,
        SHOWN = 1,
        SLIDING_OUT = 2,
        GONE = 3
    };
    enum
    {
        MODE_OPTIONS = 0,
        MODE_PLAYER_LIST = 1,
        MODE_NAME_ENTRY = 2,
        MODE_DELETE = 5,
        MODE_LEAVE_AT_ONCE = 7,
        MODE_TOP_SCORES = 13,
        MODE_RETURN_TO_MENU = 15,
        MODE_RETURN_CONFIRMED = 16,
        LAST_MODE = 16
    };

    GameApp* mApp;
    Widget* mHandOn; // only handed on to the dialogs it opens
    Slider* mMusicSlider;
    Slider* mSoundSlider;
    ButtonWidget* mButtons[NUM_BUTTONS];
    double mMusicVolume; // at construction, for Cancel
    double mSfxVolume;
    int mSelectedRow;
    int mMouseX, mMouseY;
    TitleDialog* mChildDialog;
    Checkbox* mWindowedCheckbox;
    NoBGEditWidget* mNameEdit;
    int mSlideState;
    int mMode;
    int mTargetY;
    int mSlideY;

    // Makes every control; only the mode's are placed and become children.
    TitleDialog(GameApp* theApp, Widget* theHandOn, int theMode);
    ~TitleDialog() override;

    // A new dialog over the screen, in front; a name entry gets the focus in its field.
    static TitleDialog* Open(GameApp* theApp, Widget* theHandOn, int theMode);

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    using Widget::MouseDown;
    void ButtonClicked(int theId) override;
    void ButtonMouseEnter(int theId) override;
    void SliderValueChanged(int theId, double theValue) override;
    bool AllowChar(int theId, char theChar) override;

    // Where the player list is written: "Fendrel/playerList.dat" in the user's data folder.
    static std::string GetPlayerListPath();

private:
    bool IsChild(Widget* theControl) const;
    void SlideOut() { mSlideState = SLIDING_OUT; }
    void OpenChild(int theMode);
    void DropChild();
    const char* Message() const;
};
} // namespace Ovra
