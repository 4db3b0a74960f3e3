// The award album: sixteen photos over a background, each a button that shows the photo once
// earned (User::mAwardStates) and a grey one before. An earned photo opens large with its
// caption until OK; Next leaves for the main menu or the world map. An opener may name a photo
// just earned, over which the first draw starts a one-shot sparkle.
//
// The nineteen buttons are made once and kept for the view's life: Deactivate only takes them
// off the Board, the destructor deletes them. Delete the view only while it is not current.
#pragma once

#include "brisklet/shell/User.h"
#include "brisklet/views/DCapAnim.h"
#include "brisklet/views/DCapAnimManager.h"
#include "brisklet/views/GameView.h"

namespace ViewManagement
{
class AwardView : public GameView
{
public:
    enum
    {
        BUTTON_NEXT = 201,
        BUTTON_OK = 202,
        BUTTON_BLANK = 203,
        BUTTON_FIRST_PHOTO = 210
    };
    static constexpr int TRACK_ALBUM = 10;

    Ovra::Image* mNextImage = nullptr; // all pictures are the image cache's
    Ovra::Image* mNextOverImage = nullptr;
    Ovra::Image* mOkImage = nullptr;
    Ovra::Image* mOkOverImage = nullptr;
    Ovra::Image* mBlankImage = nullptr;
    Ovra::Image* mPhotoImages[::User::NUM_AWARDS] = {};
    Ovra::Image* mPhotoOverImages[::User::NUM_AWARDS] = {};
    Ovra::Image* mPhotoDisabledImages[::User::NUM_AWARDS] = {};
    Ovra::Image* mBigPhotoImages[::User::NUM_AWARDS] = {};
    Ovra::Image* mCaptionImages[::User::NUM_AWARDS] = {};
    Ovra::Image* mBackgroundImage = nullptr;
    Ovra::Image* mFrameImage = nullptr;
    Ovra::ButtonWidget* mOkButton = nullptr;
    Ovra::ButtonWidget* mNextButton = nullptr;
    Ovra::ButtonWidget* mBlankButton = nullptr;
    Ovra::ButtonWidget* mPhotoButtons[::User::NUM_AWARDS] = {};
    int mSelectedPhoto = -1;
    DCapAnim mUnlockAnimTemplate;
    DCapAnimManager mAnims;
    int mReturnToWorldMap = 0;
    int mUnlockedPhoto = -1; // its sparkle starts with the next draw

    AwardView(Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~AwardView() override;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mBackgroundImage; }
    void ButtonClicked(int theId) override;

    // Where photo theIndex sits in the album.
    static int PhotoX(int theIndex);
    static int PhotoY(int theIndex);
};
} // namespace ViewManagement
