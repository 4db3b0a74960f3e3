// A box with a yes and a no button; either one closes it and starts the current player's level.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/Widget.h"

namespace Ovra
{
class ButtonWidget;
class GameApp;
class Image;

class ConfirmationDialog : public Widget, public ButtonListener
{
public:
    enum
    {
        BUTTON_YES = 57,
        BUTTON_NO = 58,
        FIRST_IMAGE_ID = 43
    };

    GameApp* mApp;
    void* mOwner;     // stored only
    Image* mBoxImage; // owned
    ButtonWidget* mYesButton;
    ButtonWidget* mNoButton;

    ConfirmationDialog(GameApp* theApp, void* theOwner);
    // Deletes both buttons and the box.
    ~ConfirmationDialog() override;

    void Draw(Graphics* g) override;
    void ButtonClicked(int theId) override;
};
} // namespace Ovra
