/*
 * Activate takes the page's pictures from the image cache and adds the start or skip button, the
 * menu button and four star buttons that the Board does not draw itself. Draw then decides on each
 * frame, from the profile's flags, which stars are parked out of reach under the locked picture
 * and which are moved back and drawn, and puts each star's number on top. ButtonClicked plays a
 * chime for every click, then leaves for the world map or the main menu, or starts one of the
 * tutorial's lesson stages.
 */
#include "brisklet/views/FailureView.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSet.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/ButtonWidget.h"

namespace ViewManagement
{
namespace
{
constexpr int SOUND_CHIME = 29;
constexpr int SKIP_X = 640;
constexpr int START_X = 570;
constexpr int START_Y = 520;
constexpr int MENU_Y = 540;
// Out of sight and out of the mouse's reach.
constexpr int STARS_HIDDEN_Y = 4000;
// How far a star's number picture moves right and down while its star is held.
constexpr int NUMBER_PRESSED_SHIFT = 2;

struct Star
{
    int mX, mY;             // the button's place
    int mNumberX, mNumberY; // its number picture's
    int mOpenFlag;          // the profile's flag that opens it; -1 always open
};
// Star 0 has no flag, so it is always open; stars 1 to 3 wait for flags 5, 6 and 7 of the
// profile's mTutorialShown.
constexpr Star STARS[FailureView::NUM_STARS] = {
    {140, 390, 169, 410, -1},
    {240, 410, 270, 430, 5},
    {340, 420, 370, 445, 6},
    {440, 420, 470, 445, 7},
};
} // namespace

bool FailureView::IsStarOpen(int theStar) const
{
    const int aFlag = STARS[theStar].mOpenFlag;
    // theStar is not range-checked; with no profile every flagged star reads as locked.
    return aFlag < 0 || (mApp->mUser != nullptr && mApp->mUser->mTutorialShown[aFlag] != 0);
}

void FailureView::Activate()
{
    ImageCache& aCache = mApp->mImageCache;
// Each SCREEN_IMAGE entry of the list becomes one field assignment from the cache; the size
// arguments are dropped here.
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) FIELD = aCache.GetImageByPath(FILE);
#include "brisklet/views/FailureViewImages.def"

    const bool aDone = mApp->mUser != nullptr && mApp->mUser->mTutorialShown[User::TUTORIAL_DONE_FLAG] != 0;
    // Both pictures use START_BUTTON_ID, so ButtonClicked treats start and skip alike; only the
    // picture and x differ.
    if (aDone)
        mStartButton =
            AddImageButton(START_BUTTON_ID, mStartImage, mStartOverImage, mStartOverImage, START_X, START_Y);
    else
        mStartButton =
            AddImageButton(START_BUTTON_ID, mSkipImage, mSkipOverImage, mSkipOverImage, SKIP_X, START_Y);
    AddImageButton(MENU_BUTTON_ID, mMenuButtonImage, mMenuButtonOverImage, mMenuButtonOverImage, MENU_BUTTON_X,
                   MENU_Y);
    for (int i = 0; i < NUM_STARS; ++i)
    {
        mStarButtons[i] = AddImageButton(FIRST_STAR_ID + i, mOpenStarImage, mOpenStarOverImage,
                                         mOpenStarOverImage, STARS[i].mX, STARS[i].mY);
        // Draw places and draws the stars itself, so that a locked one can be hidden.
        mStarButtons[i]->mNoAutoDraw = true;
    }
}

void FailureView::Deactivate()
{
    RemoveBoardWidgets();
    // Nulled so that a Draw between visits skips the released stars.
    mStartButton = nullptr;
    for (Ovra::ButtonWidget*& aStar : mStarButtons)
        aStar = nullptr;
}

void FailureView::Draw(Ovra::Graphics* g)
{
    g->DrawImage(mBackgroundImage, 0, 0);
    g->DrawImage(mBlogBackgroundImage, 0, 0);
    // Starts at 1 because star 0 is always open. Placement is redone every frame, so a flag set
    // during a visit takes effect without a new Activate.
    for (int i = 1; i < NUM_STARS; ++i)
    {
        if (mStarButtons[i] == nullptr || IsStarOpen(i))
            continue;
        mStarButtons[i]->Move(STARS[i].mX, STARS_HIDDEN_Y);
        g->DrawImage(mLockedStarImage, STARS[i].mX, STARS[i].mY);
    }
    for (int i = 0; i < NUM_STARS; ++i)
    {
        if (mStarButtons[i] == nullptr || !IsStarOpen(i))
            continue;
        // Brings back a star that an earlier frame parked at STARS_HIDDEN_Y.
        mStarButtons[i]->Move(STARS[i].mX, STARS[i].mY);
        mStarButtons[i]->DrawAtOwnPosition(g);
    }
    // Numbers are drawn for locked stars too, over the locked picture.
    for (int i = 0; i < NUM_STARS; ++i)
    {
        const int aShift = mStarButtons[i] && mStarButtons[i]->IsButtonDown() ? NUMBER_PRESSED_SHIFT : 0;
        g->DrawImage(mNumberImages[i], STARS[i].mNumberX + aShift, STARS[i].mNumberY + aShift);
    }
}

void FailureView::ButtonClicked(int theId)
{
    mApp->PlaySample(SOUND_CHIME);
    User* aUser = mApp->mUser;
    if (theId == START_BUTTON_ID)
    {
        if (aUser)
            aUser->mTutorialShown[User::TUTORIAL_DONE_FLAG] = 1;
        mBoard->SetState(Ovra::Board::STATE_WORLD_MAP);
    }
    else if (theId >= FIRST_STAR_ID && theId < FIRST_STAR_ID + NUM_STARS)
    {
        // Ids 501 to 504 map to lessons 1 to 4; for example, 503 gives lesson 3.
        const int aLesson = theId - FIRST_STAR_ID + 1;
        mBoard->SelectCountry(StageManagement::TUTORIAL_COUNTRY, aLesson);
        StageManagement::Stage* aStage = mBoard->mStageSet ? mBoard->mStageSet->GetCurrentStage() : nullptr;
        if (aStage)
        {
            // The lesson's stage starts with the profile's money and goes straight to playing.
            if (aUser)
                aStage->mMoney = aUser->mMoney;
            aStage->SetState(PHASE_PLAYING);
        }
        // Choosing the last lesson counts as finishing the tutorial, so the next Activate shows
        // the start button instead of skip.
        if (aLesson == NUM_STARS && aUser)
            aUser->mTutorialShown[User::TUTORIAL_DONE_FLAG] = 1;
    }
    else if (theId == MENU_BUTTON_ID)
    {
        mBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
    }
}
} // namespace ViewManagement
