/*
 * Builds the options panel, a widget with OK, Cancel, two volume sliders and a windowed check box
 * as children. The volumes at opening are kept so Cancel can restore them; slider moves apply at
 * once through SliderValueChanged. Update makes the check box follow the app's screen mode when
 * that mode changes. Draw slides the panel up from 400 pixels below by 20 per draw, moving each
 * child's mY along with it. Close only unhooks the dialog; the opener deletes it.
 */
#include "brisklet/shell/OptionDialog.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/DialogButton.h"
#include "brisklet/shell/GameApp.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/Checkbox.h"
#include "ovraappframework/widgets/Slider.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
namespace
{
constexpr int MUSIC_Y = 244;
constexpr int SFX_Y = 314;
constexpr int SLIDER_X = 412;
constexpr int CHECKBOX_X = 401;
constexpr int CHECKBOX_Y = 169;
constexpr int BUTTON_Y = 380;
// 400 / 20 = 20 draws until the panel is in place.
constexpr float SLIDE_START = 400.0f;
constexpr float SLIDE_STEP = 20.0f;

// A missing picture gives a size of 0 instead of a call on null.
int WidthOf(Image* theImage)
{
    return theImage ? theImage->GetWidth() : 0;
}

int HeightOf(Image* theImage)
{
    return theImage ? theImage->GetHeight() : 0;
}
} // namespace

OptionDialog::OptionDialog(GameApp* theApp, ViewManagement::GameView* theOwner)
    : mApp(theApp), mOwner(theOwner)
{
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) FIELD = mApp->GetImage(PATH, true);
#include "brisklet/shell/OptionImages.def"
    mOkButton = AddDialogButton(this, this, BUTTON_OK, mOkImage, mOkOverImage, mOkOverImage, 291, BUTTON_Y);
    mCancelButton = AddDialogButton(this, this, BUTTON_CANCEL, mCancelImage, mCancelOverImage,
                                    mCancelOverImage, 410, BUTTON_Y);

    // Read before the sliders are made, so Cancel restores these values and not slider moves.
    mOpenMusicVolume = mApp->GetMusicVolume();
    mOpenSfxVolume = mApp->GetSfxVolume();
    mMusicSlider = new Slider(mSliderTrackImage, mSliderThumbImage, SLIDER_MUSIC, this);
    mMusicSlider->SetValue(mOpenMusicVolume);
    // A slider is as wide as its track picture and as tall as its thumb picture.
    mMusicSlider->Resize(SLIDER_X, MUSIC_Y, WidthOf(mSliderTrackImage), HeightOf(mSliderThumbImage));
    AddWidget(mMusicSlider);
    mSfxSlider = new Slider(mSliderTrackImage, mSliderThumbImage, SLIDER_SFX, this);
    mSfxSlider->SetValue(mOpenSfxVolume);
    mSfxSlider->Resize(SLIDER_X, SFX_Y, WidthOf(mSliderTrackImage), HeightOf(mSliderThumbImage));
    AddWidget(mSfxSlider);

    mScreenModeCheckbox = new Checkbox(mSliderThumbImage, mEmptyImage, CHECKBOX_WINDOWED, this);
    mScreenModeCheckbox->mChecked = mApp->mWindowed;
    // Starting from the current mode means FollowScreenMode reacts only to a later change.
    mShownWindowed = mApp->mWindowed;
    mScreenModeCheckbox->Resize(CHECKBOX_X, CHECKBOX_Y, WidthOf(mEmptyImage), HeightOf(mEmptyImage));
    AddWidget(mScreenModeCheckbox);

    mMusicSlider->SetValue(mApp->GetMusicVolume());
    mSfxSlider->SetValue(mApp->GetSfxVolume());
    // The slide starts 400 pixels below the panel's resting place.
    mSlideOffset = SLIDE_START;
}

OptionDialog::~OptionDialog()
{
    RemoveAllWidgets(true, true);
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) delete FIELD;
#include "brisklet/shell/OptionImages.def"
}

void OptionDialog::Update()
{
    FollowScreenMode();
}

void OptionDialog::FollowScreenMode()
{
    // Only a switch moves the box: the player's own toggle stands until OK or Cancel.
    if (mApp->mWindowed == mShownWindowed)
        return;
    mShownWindowed = mApp->mWindowed;
    mScreenModeCheckbox->SetChecked(mShownWindowed, false);
}

void OptionDialog::Draw(Graphics* g)
{
    // The translation is taken before the step. The first draw is shifted by 400 and the controls
    // move to 380; the twentieth is shifted by 20 and leaves them at 0. After that nothing moves.
    const int aTranslation = static_cast<int>(mSlideOffset);
    g->Translate(0, aTranslation);
    if (mSlideOffset > 0)
    {
        mSlideOffset -= SLIDE_STEP;
        const int anOffset = static_cast<int>(mSlideOffset);
        // The controls are moved through mY, not the translation, so their own positions follow
        // the panel.
        mSfxSlider->mY = SFX_Y + anOffset;
        mMusicSlider->mY = MUSIC_Y + anOffset;
        mOkButton->mY = BUTTON_Y + anOffset;
        mCancelButton->mY = BUTTON_Y + anOffset;
        mScreenModeCheckbox->mY = CHECKBOX_Y + anOffset;
    }
    // The panel is centred on an 800 by 600 screen.
    g->DrawImage(mPanelImage, (800 - WidthOf(mPanelImage)) / 2, (600 - HeightOf(mPanelImage)) / 2);
    // Only the two buttons are drawn here, inside the translation.
    mOkButton->DrawAtOwnPosition(g);
    mCancelButton->DrawAtOwnPosition(g);
    // Undoing the translation leaves later drawing unshifted.
    g->Translate(0, -aTranslation);
}

void OptionDialog::Close()
{
    // The dialog is only unhooked, not deleted, and the Board is raised only if it exists.
    if (mParent != nullptr)
        mApp->mWidgetManager->RemoveWidget(this);
    if (mApp->mBoard != nullptr)
        mApp->mWidgetManager->BringToFront(mApp->mBoard);
}

void OptionDialog::ButtonClicked(int theId)
{
    switch (theId)
    {
    case BUTTON_OK:
        // A switch since the last update counts too.
        FollowScreenMode();
        // The volumes are already live, so OK only has to apply the check box's mode.
        mApp->SwitchScreenMode(mScreenModeCheckbox->mChecked);
        Close();
        break;
    case BUTTON_CANCEL:
        // Cancel leaves the screen mode alone; the check box's state is simply dropped.
        mApp->SetMusicVolume(mOpenMusicVolume);
        mApp->SetSfxVolume(mOpenSfxVolume);
        Close();
        break;
    }
}

void OptionDialog::SliderValueChanged(int theId, double theValue)
{
    // The slider value goes straight to the app; other ids are ignored.
    if (theId == SLIDER_MUSIC)
        mApp->SetMusicVolume(theValue);
    else if (theId == SLIDER_SFX)
        mApp->SetSfxVolume(theValue);
}
} // namespace Ovra
