// The profile name entry: a box with one text field and OK (and Cancel). New-player mode makes
// a fresh profile under the typed name in a slot and makes that slot current; rename mode
// renames the current slot. The application keeps the last one (GameApp::mInputNameDialog) and
// opens them (GameApp::OpenInputNameDialog).
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/CheckboxListener.h"
#include "ovraappframework/widgets/EditListener.h"
#include "ovraappframework/widgets/EditWidget.h"
#include "ovraappframework/widgets/SliderListener.h"
#include "ovraappframework/widgets/Widget.h"

namespace Ovra
{
class ButtonWidget;
class GameApp;
class Image;

// An edit field that draws its text and selection only, so the artwork below shows through.
class NoBGEditWidget : public EditWidget
{
public:
    NoBGEditWidget(int theId, EditListener* theListener) : EditWidget(theId, theListener) {}
    ~NoBGEditWidget() override = default;

    void Draw(Graphics* g) override;
    void ProcessKey(int theKey, char theChar) override;
};

class InputNameDialog : public Widget,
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
        NAME_EDIT = 103,
        MAX_NAME_CHARS = 11
    };

    GameApp* mApp;
    Widget* mOwner; // brought to the front on closing; null at start-up
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) Image* FIELD = nullptr; // the image cache's
#include "brisklet/shell/NameEntryImages.def"
    float mScale;
    int mNewPlayer; // 1 new player, 0 rename
    int mSlot;      // the new player's slot
    NoBGEditWidget* mNameEdit;
    ButtonWidget* mCancelButton; // may be out of the children (new-player openings)
    ButtonWidget* mOkButton;

    InputNameDialog(GameApp* theApp, Widget* theOwner);
    ~InputNameDialog() override;

    void Update() override {}
    void Draw(Graphics* g) override;
    void ButtonClicked(int theId) override;

private:
    void Close();
};
} // namespace Ovra
