// A pop-up announcing a newly received reward item (kind 1) or showing an award photo in a
// frame (kind 2), closed by its OK button; mClosed tells the opener it was dismissed. The
// opener sets mKind and mIndex, places it and adds it to the widget manager.
#pragma once

#include "brisklet/shell/User.h"
#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/CheckboxListener.h"
#include "ovraappframework/widgets/EditListener.h"
#include "ovraappframework/widgets/SliderListener.h"
#include "ovraappframework/widgets/Widget.h"

namespace Ovra
{
class ButtonWidget;
class GameApp;
class Image;

class PopUpRewardDlg : public Widget,
                       public ButtonListener,
                       public SliderListener,
                       public CheckboxListener,
                       public EditListener
{
public:
    enum
    {
        BUTTON_OK = 101,
        BUTTON_CLOSE = 102
    };
    enum
    {
        KIND_ITEM = 1,
        KIND_PHOTO = 2
    };

    GameApp* mApp;
    Image* mNewItemImage = nullptr; // all pictures are the image cache's
    Image* mOkImage = nullptr;
    Image* mOkOverImage = nullptr;
    Image* mFrameImage = nullptr;
    Image* mPhotoImages[User::NUM_AWARDS] = {};
    ButtonWidget* mOkButton;
    Image* mBackgroundImage = nullptr;
    int mIndex = 0; // reward item (kind 1) or photo (kind 2)
    int mKind = 0;
    int mClosed = 0;

    explicit PopUpRewardDlg(GameApp* theApp);
    ~PopUpRewardDlg() override;

    void Update() override {}
    void Draw(Graphics* g) override;
    void ButtonClicked(int theId) override;
};
} // namespace Ovra
