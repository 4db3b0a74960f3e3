/*
 * Shows the reward pop-up. The constructor walks PICTURES, built from PopUpImages.def with each
 * entry's role as the stringised first macro argument. PHOTO entries fill mPhotoImages in file
 * order, and any other role is matched by name to a field. All pictures come from the app's image
 * cache, so the destructor does not delete them. Draw paints by mKind, and an OK or close click
 * unhooks the dialog and sets mClosed for the opener to poll.
 */
#include "brisklet/shell/PopUpRewardDlg.h"

#include "brisklet/shell/DialogButton.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <cstring>

namespace Ovra
{
namespace
{
using ViewManagement::CENTRED;
struct PictureEntry
{
    const char* mRole;
    const char* mPath;
};
// #ROLE turns the first macro argument into the string the constructor matches against.
const PictureEntry PICTURES[] = {
#define SCREEN_IMAGE(ROLE, PATH, WIDTH, HEIGHT) {#ROLE, PATH},
#include "brisklet/shell/PopUpImages.def"
};

const char* const TAKEN_TEXT = "^AC4062^You have take this item.";
constexpr int TEXT_X = 250;
constexpr int TEXT_Y = 355;
constexpr int TEXT_WIDTH = 229;
constexpr double FRAME_SCALE = 0.9;
} // namespace

PopUpRewardDlg::PopUpRewardDlg(GameApp* theApp) : mApp(theApp)
{
    struct Named
    {
        const char* mRole;
        Image** mField;
    };
    const Named NAMED[] = {{"mNewItemImage", &mNewItemImage},
                           {"mOkImage", &mOkImage},
                           {"mOkOverImage", &mOkOverImage},
                           {"mFrameImage", &mFrameImage},
                           {"mBackgroundImage", &mBackgroundImage}};
    // Counts PHOTO entries; any beyond NUM_AWARDS are fetched but not kept.
    int aPhoto = 0;
    for (const PictureEntry& anEntry : PICTURES)
    {
        Image* anImage = mApp->mImageCache.GetImageByPath(anEntry.mPath);
        if (std::strcmp(anEntry.mRole, "PHOTO") == 0 && aPhoto < User::NUM_AWARDS)
            mPhotoImages[aPhoto++] = anImage;
        // A role matching neither PHOTO nor a NAMED entry is fetched and left unused.
        for (const Named& aNamed : NAMED)
            if (std::strcmp(anEntry.mRole, aNamed.mRole) == 0)
                *aNamed.mField = anImage;
    }
    mOkButton = AddDialogButton(this, this, BUTTON_OK, mOkImage, mOkOverImage, mOkOverImage, 321, 403);
    mOkButton->mNoAutoDraw = false;
    mClosed = 0;
}

PopUpRewardDlg::~PopUpRewardDlg()
{
    RemoveAllWidgets(true, true);
}

void PopUpRewardDlg::Draw(Graphics* g)
{
    g->DrawImage(mBackgroundImage, 0, 0);
    g->SetFont(mApp->mScriptFont);
    // A kind other than 1 or 2 draws only the background.
    if (mKind == KIND_ITEM)
    {
        g->DrawImage(mNewItemImage, 144, 82);
        // The item picture is drawn only for an index inside the reward items and with a current
        // user, stretched to 80 by 75.
        if (mIndex >= 0 && mIndex < User::NUM_REWARD_ITEMS && mApp->mUser != nullptr)
            g->DrawImageStretched(mApp->mUser->mRewardItems[mIndex].mImage, 310, 197, 80, 75);
        const std::string aText = TAKEN_TEXT;
        // The whole text is written centred in a 229-wide box, with its leading colour code
        // included.
        WriteString(g, aText, TEXT_X, TEXT_Y, TEXT_WIDTH, CENTRED, true, 0, static_cast<int>(aText.size()));
    }
    else if (mKind == KIND_PHOTO)
    {
        if (mIndex >= 0 && mIndex < User::NUM_AWARDS)
            g->DrawImage(mPhotoImages[mIndex], 100, 0);
        // The frame is drawn at 0.9 of its cel size; for example, a 500 by 400 cel becomes 450 by
        // 360.
        if (mFrameImage != nullptr)
            g->DrawImageStretched(mFrameImage, 0, 0,
                                  static_cast<int>(mFrameImage->GetCelWidth() * FRAME_SCALE),
                                  static_cast<int>(mFrameImage->GetCelHeight() * FRAME_SCALE));
    }
}

void PopUpRewardDlg::ButtonClicked(int theId)
{
    // Other ids are ignored. The dialog is not deleted here; the opener sees mClosed set to 1.
    if (theId != BUTTON_OK && theId != BUTTON_CLOSE)
        return;
    if (mParent != nullptr)
        mApp->mWidgetManager->RemoveWidget(this);
    mClosed = 1;
}
} // namespace Ovra
