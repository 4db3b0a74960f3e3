/*
 * Builds the award album screen. The constructor looks up every picture in AwardImages.def by path
 * and hands each to a field or photo slot by its role string. It then creates the photo, Next,
 * blank and OK buttons, keeps them for the view's life and takes them off the board. Activate puts
 * the buttons back on the board and disables the photos of awards not yet won. A photo click
 * selects it, Draw shows it enlarged until OK is clicked, and Next leaves for the world map or the
 * main menu. Setting mUnlockedPhoto before a Draw starts one sparkle over that photo.
 */
#include "brisklet/shell/AwardView.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <cstring>

namespace ViewManagement
{
namespace
{
// One picture from AwardImages.def: the role it fills and the path it is loaded from; the list's
// width and height are not used here.
struct PictureEntry
{
    const char* mRole;
    const char* mPath;
};
const PictureEntry PICTURES[] = {
#define SCREEN_IMAGE(ROLE, PATH, WIDTH, HEIGHT) {#ROLE, PATH},
#include "brisklet/shell/AwardImages.def"
};

struct Place
{
    int x, y;
};
// Top-left corner of each photo button on the screen, by award index.
const Place PHOTO_PLACES[User::NUM_AWARDS] = {
    {338, 135}, {187, 95},  {489, 91}, {635, 50},  {346, 276}, {211, 328}, {451, 445}, {282, 439},
    {646, 180}, {495, 207}, {16, 229}, {167, 215}, {498, 332}, {649, 302}, {11, 111},  {44, 0},
};

// Offset of the sparkle from the photo's corner: photo 0 at (338, 135) sparkles at (418, 185).
constexpr int SPARKLE_DX = 80;
constexpr int SPARKLE_DY = 50;
// Width of one cel of the unlock picture; the cel height is the whole picture's height.
constexpr int SPARKLE_CEL_WIDTH = 100;
constexpr int SPARKLE_DURATION = 300;
// The amount passed to UpdateAndDraw on each Draw.
constexpr int SPARKLE_STEP = 5;

// A missing picture gives 0, so its button gets zero width instead of crashing the constructor.
int WidthOf(Ovra::Image* theImage)
{
    return theImage ? theImage->GetWidth() : 0;
}

int HeightOf(Ovra::Image* theImage)
{
    return theImage ? theImage->GetHeight() : 0;
}
} // namespace

int AwardView::PhotoX(int theIndex)
{
    return PHOTO_PLACES[theIndex].x;
}

int AwardView::PhotoY(int theIndex)
{
    return PHOTO_PLACES[theIndex].y;
}

AwardView::AwardView(Ovra::GameApp* theApp, Ovra::Board* theBoard) : GameView(theApp, theBoard)
{
    struct Named
    {
        const char* mRole;
        Ovra::Image** mField;
    };
    const Named NAMED[] = {
        {"mNextImage", &mNextImage},
        {"mNextOverImage", &mNextOverImage},
        {"mOkImage", &mOkImage},
        {"mOkOverImage", &mOkOverImage},
        {"mBackgroundImage", &mBackgroundImage},
        {"mFrameImage", &mFrameImage},
        {"mBlankImage", &mBlankImage},
    };
    struct Row
    {
        const char* mRole;
        Ovra::Image** mArray;
        int mCount;
    };
    Row aRows[] = {{"PHOTO", mPhotoImages, 0},
                   {"PHOTO_DISABLED", mPhotoDisabledImages, 0},
                   {"BIG_PHOTO", mBigPhotoImages, 0},
                   {"CAPTION", mCaptionImages, 0}};
    Ovra::Image* anUnlockImage = nullptr;
    ImageCache& aCache = mApp->mImageCache;
    // Every role is compared with every name and row, so one picture can fill a field, a photo
    // slot or the unlock image. A role that matches nothing is loaded and then ignored.
    for (const PictureEntry& anEntry : PICTURES)
    {
        Ovra::Image* anImage = aCache.GetImageByPath(anEntry.mPath);
        if (std::strcmp(anEntry.mRole, "UNLOCK_FX") == 0)
            anUnlockImage = anImage;
        for (const Named& aNamed : NAMED)
            if (std::strcmp(anEntry.mRole, aNamed.mRole) == 0)
                *aNamed.mField = anImage;
        // Row slots fill in the order entries appear, so the nth PHOTO entry becomes photo n;
        // entries past NUM_AWARDS are dropped.
        for (Row& aRow : aRows)
            if (std::strcmp(anEntry.mRole, aRow.mRole) == 0 && aRow.mCount < User::NUM_AWARDS)
                aRow.mArray[aRow.mCount++] = anImage;
    }
    // The hover image is the same picture, so a photo does not change under the pointer.
    for (int i = 0; i < User::NUM_AWARDS; ++i)
        mPhotoOverImages[i] = mPhotoImages[i];

    for (int i = 0; i < User::NUM_AWARDS; ++i)
    {
        Ovra::Image* aPhoto = mPhotoImages[i];
        mPhotoButtons[i] = AddButton(BUTTON_FIRST_PHOTO + i, aPhoto, mPhotoOverImages[i], mPhotoOverImages[i],
                                     PhotoX(i), PhotoY(i), WidthOf(aPhoto), HeightOf(aPhoto));
        mPhotoButtons[i]->mDisabledImage = mPhotoDisabledImages[i];
        // Drawn by Draw itself, over the background and in index order.
        mPhotoButtons[i]->mNoAutoDraw = true;
    }
    mNextButton = AddButton(BUTTON_NEXT, mNextImage, mNextOverImage, mNextOverImage, 647, 527,
                            WidthOf(mNextOverImage), HeightOf(mNextOverImage));
    mNextButton->mNoAutoDraw = true;
    // Covers the whole screen and stays hidden until a photo is selected.
    mBlankButton =
        AddButton(BUTTON_BLANK, mBlankImage, mBlankImage, mBlankImage, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    mOkButton = AddButton(BUTTON_OK, mOkImage, mOkOverImage, mOkOverImage, 600, 494, WidthOf(mOkOverImage),
                          HeightOf(mOkOverImage));
    // Kept for the view's life, not released on deactivation.
    for (Ovra::ButtonWidget* aButton : std::vector<Ovra::ButtonWidget*>(GetMadeButtons()))
        KeepButton(aButton);
    // None of the view's buttons stay on the board until Activate adds them again.
    if (mBoard != nullptr)
        mBoard->RemoveAllWidgets(false, false);
    mReturnToWorldMap = 0;
    mUnlockAnimTemplate.Init(anUnlockImage, SPARKLE_CEL_WIDTH, HeightOf(anUnlockImage), SPARKLE_DURATION, 1,
                             true);
    // A value of -1 means no sparkle is pending.
    mUnlockedPhoto = -1;
}

AwardView::~AwardView()
{
    // Each button is taken off its parent before deletion, so no parent keeps a dangling pointer.
    Ovra::ButtonWidget* aButtons[] = {mOkButton, mNextButton, mBlankButton};
    for (Ovra::ButtonWidget* aButton : aButtons)
    {
        if (aButton->mParent != nullptr)
            aButton->mParent->RemoveWidget(aButton);
        delete aButton;
    }
    for (Ovra::ButtonWidget* aButton : mPhotoButtons)
    {
        if (aButton->mParent != nullptr)
            aButton->mParent->RemoveWidget(aButton);
        delete aButton;
    }
}

void AwardView::Activate()
{
    // Each visit opens with no photo enlarged.
    mSelectedPhoto = -1;
    User* aUser = mApp->mUser;
    for (int i = 0; i < User::NUM_AWARDS; ++i)
    {
        mBoard->AddWidget(mPhotoButtons[i]);
        // With no user, every photo is disabled.
        mPhotoButtons[i]->SetDisabled(aUser == nullptr || aUser->mAwardStates[i] == 0);
    }
    mOkButton->SetVisible(false);
    mBoard->AddWidget(mNextButton);
    mBoard->AddWidget(mBlankButton);
    mBlankButton->SetVisible(false);
    mBoard->AddWidget(mOkButton);
    mApp->PlayTrack(TRACK_ALBUM);
}

void AwardView::Deactivate()
{
    mBoard->RemoveAllWidgets(false, false);
}

void AwardView::Draw(Ovra::Graphics* g)
{
    // Consumed once per Draw: a valid index starts one sparkle, and any other value is dropped
    // without effect.
    if (mUnlockedPhoto >= 0 && mUnlockedPhoto < User::NUM_AWARDS)
        mAnims.AddAnim(&mUnlockAnimTemplate, PhotoX(mUnlockedPhoto) + SPARKLE_DX,
                       PhotoY(mUnlockedPhoto) + SPARKLE_DY);
    mUnlockedPhoto = -1;
    g->DrawImage(mBackgroundImage, 0, 0);
    for (Ovra::ButtonWidget* aButton : mPhotoButtons)
        aButton->DrawAtOwnPosition(g);
    mNextButton->DrawAtOwnPosition(g);
    // While a photo is selected, the frame, enlarged photo and caption are drawn over the album,
    // and the blank and OK buttons are shown again on every frame.
    if (mSelectedPhoto >= 0 && mSelectedPhoto < User::NUM_AWARDS)
    {
        g->DrawImage(mFrameImage, 0, 15);
        g->DrawImage(mBigPhotoImages[mSelectedPhoto], 155, 69);
        g->DrawImage(mCaptionImages[mSelectedPhoto], 211, 410);
        mBlankButton->SetVisible(true);
        mOkButton->SetVisible(true);
    }
    // The sparkles are drawn last, above the enlarged photo.
    mAnims.UpdateAndDraw(g, SPARKLE_STEP);
}

void AwardView::ButtonClicked(int theId)
{
    if (theId == BUTTON_NEXT)
        mBoard->SetState(mReturnToWorldMap != 0 ? Ovra::Board::STATE_WORLD_MAP
                                                : Ovra::Board::STATE_MAIN_MENU);
    else if (theId == BUTTON_OK)
    {
        // Closing the enlarged photo hides the two buttons that came with it.
        mSelectedPhoto = -1;
        mBlankButton->SetVisible(false);
        mOkButton->SetVisible(false);
    }
    else if (theId >= BUTTON_FIRST_PHOTO && theId < BUTTON_FIRST_PHOTO + User::NUM_AWARDS)
        mSelectedPhoto = theId - BUTTON_FIRST_PHOTO;
}
} // namespace ViewManagement
