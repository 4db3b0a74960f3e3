/*
 * Runs the comic screen. Activate goes back to the first page and, when the player's mission
 * number has reached LAST_MISSION, switches to the ending page and starts the ending track. Draw
 * shows the page that mPage and mEnding pick. Each mouse release moves the screen on. From the
 * ending it goes to the main menu, and from page 0 it goes to page 1. From page 1 it goes either
 * into England's first stage or to the world map, depending on the tutorial flag.
 */
#include "brisklet/shell/OpenComicView.h"

#include "brisklet/shell/AwardView.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSet.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"

namespace ViewManagement
{
namespace
{
constexpr int TRACK_ENDING = 20;
constexpr int ENGLAND = 0;
} // namespace

OpenComicView::OpenComicView(Ovra::GameApp* theApp, Ovra::Board* theBoard) : GameView(theApp, theBoard)
{
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) FIELD = mApp->GetImage(PATH, true);
#include "brisklet/shell/ComicImages.def"
}

OpenComicView::~OpenComicView()
{
    delete mAwardView;
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) delete FIELD;
#include "brisklet/shell/ComicImages.def"
}

void OpenComicView::Activate()
{
    mPage = 0;
    User* aUser = mApp->mUser;
    // mEnding is set only here and cleared only by the ending click in MouseUp.
    if (aUser && aUser->mMissionNumber >= User::LAST_MISSION)
    {
        mEnding = true;
        mApp->PlayTrack(TRACK_ENDING);
    }
}

void OpenComicView::Draw(Ovra::Graphics* g)
{
    if (mEnding)
        g->DrawImage(mComicsEndImage, 0, 0);
    else
        g->DrawImage(mPage == 0 ? mComics1Image : mComics2Image, 0, 0);
}

void OpenComicView::MouseUp(int, int, int)
{
    User* aUser = mApp->mUser;
    // Without a player the clicks do nothing.
    if (aUser == nullptr)
        return;
    if (mEnding)
    {
        mBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
        aUser->mMissionNumber = 0;
        mEnding = false;
        mApp->SaveUser(mApp->mCurPlayer);
        // An award state of 0 means the photo was never won; it becomes 1 the first time.
        if (aUser->mAwardStates[ENDING_PHOTO] == 0)
        {
            aUser->mAwardStates[ENDING_PHOTO] = 1;
            // Saved again at once: quitting now must not lose the photo.
            mApp->SaveUser(mApp->mCurPlayer);
            ShowNewAward(ENDING_PHOTO);
        }
        return;
    }
    if (mPage == 0)
    {
        mPage = 1;
        return;
    }
    // A zero tutorial flag sends the player into England's first stage. If the stage set or its
    // current stage is missing, only the country is selected.
    if (aUser->mTutorialShown[User::TUTORIAL_DONE_FLAG] == 0)
    {
        mBoard->SelectCountry(ENGLAND, 1);
        StageManagement::Stage* aStage = mBoard->mStageSet ? mBoard->mStageSet->GetCurrentStage() : nullptr;
        if (aStage)
        {
            // The profile's money is copied into the stage before it starts.
            aStage->mMoney = aUser->mMoney;
            aStage->SetState(PHASE_START_OF_LEVEL);
        }
    }
    else
    {
        mBoard->SetState(Ovra::Board::STATE_WORLD_MAP);
    }
}

void OpenComicView::ShowNewAward(int thePhoto)
{
    // The previous album is deleted before the new one replaces it.
    delete mAwardView;
    mAwardView = new AwardView(mApp, mBoard);
    mAwardView->mUnlockedPhoto = thePhoto;
    mBoard->SetCurrentView(mAwardView);
}
} // namespace ViewManagement
