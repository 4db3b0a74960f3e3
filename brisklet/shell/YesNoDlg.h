// The game's confirmation box: a question with OK and Cancel that grows into view and tells a
// plain callback the answer, then leaves the widget manager. The application keeps the last
// one (GameApp::mYesNoDlg) and opens them (GameApp::OpenYesNoDlg).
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
class GameApp;
class Image;

// Told the answer of a yes/no question: true for OK.
typedef void (*YesNoCallback)(GameApp* theApp, bool theYes);

class YesNoDlg : public Widget,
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
        FIRST_IMAGE_ID = 40000
    };

    GameApp* mApp;
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) Image* FIELD = nullptr; // the image cache's
#include "brisklet/shell/YesNoImages.def"
    std::string mMessage;
    float mScale;
    ButtonWidget* mCancelButton;
    ButtonWidget* mOkButton;
    YesNoCallback mCallback; // null: an answer only closes

    explicit YesNoDlg(GameApp* theApp);
    ~YesNoDlg() override;

    void Update() override {}
    void Draw(Graphics* g) override;
    void ButtonClicked(int theId) override;
};
} // namespace Ovra
