// The change-player dialog: the five profile slots as rows. A row press makes a named slot
// current (the held player stays until OK loads it) or asks a name for an empty one; delete
// empties the current slot after a question, rename renames it. It closes only through OK.
// The main menu opens and owns them.
#pragma once

#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/CheckboxListener.h"
#include "ovraappframework/widgets/EditListener.h"
#include "ovraappframework/widgets/SliderListener.h"
#include "ovraappframework/widgets/Widget.h"

#include <string>

namespace ViewManagement
{
class GameView;
}

namespace Ovra
{
class ButtonWidget;
class GameApp;
class Image;

class ChangeUserDialog : public Widget,
                         public ButtonListener,
                         public SliderListener,
                         public CheckboxListener,
                         public EditListener
{
public:
    enum
    {
        BUTTON_OK = 101,
        BUTTON_DELETE = 102,
        BUTTON_RENAME = 103,
        FIRST_IMAGE_ID = 41000,
        // The images after the first one take ids from here on.
        SECOND_IMAGE_ID = 41003,
        NUM_ROWS = 5,
        ROW_X = 289,
        ROW_Y = 175,
        ROW_PITCH = 40,
        ROW_WIDTH = 229,
        ROW_HEIGHT = 22,
        MARK_X = 238,
        MARK_Y = 155
    };

    GameApp* mApp;
    ViewManagement::GameView* mOwner;
    int mMouseX, mMouseY; // outside every row until the pointer first moves over the dialog
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) Image* FIELD = nullptr; // the image cache's
#include "brisklet/shell/ChangeUserImages.def"
    float mScale;
    ButtonWidget* mOkButton;
    ButtonWidget* mDeleteButton;
    ButtonWidget* mRenameButton;

    ChangeUserDialog(GameApp* theApp, ViewManagement::GameView* theOwner);
    ~ChangeUserDialog() override;

    void Update() override {}
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    using Widget::MouseDown;
    void ButtonClicked(int theId) override;

    // The row 0..4 holding the point in dialog coordinates, or -1.
    static int RowAt(int x, int y);
    // A row's text as drawn with colour codes on: the name's carets doubled, so it shows whole.
    static std::string RowText(const std::string& theName, bool isHovered);
    static void DeletePlayerCallback(GameApp* theApp, bool theYes);
};
} // namespace Ovra
