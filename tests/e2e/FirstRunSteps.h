// A new player's first run through the game, as a new user plays it, one row a step: the title's
// link, the name entry, the story's new game, the comic's two pages, the tutorial selection's
// skip, the first mission's day's hits, supplies shop, travel blog, an untouched shop day, its
// banner and summary. A step waits (answering false) until the screen it needs is up, acts once
// and answers true; the runner then goes on with the next row.
#pragma once

#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/BoardViewCache.h"
#include "brisklet/shell/InputNameDialog.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OpenComicView.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/views/FailureView.h"
#include "brisklet/views/PetShopView.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/TodayHitsView.h"
#include "brisklet/views/TodaySummaryView.h"
#include "brisklet/views/WorldMapView.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovratest
{
// What the steps share.
struct FirstRun
{
    StartedGame* mGame = nullptr;
    StageManagement::Stage* mStage = nullptr; // the stage being played
    int mHitsPages = 0;
    int mShopPages = 0;
    // Set: the shop day's length in the level file's units, to shorten a run; 0 keeps it.
    int mDayLength = 0;
};

struct FirstRunStep
{
    const char* mName;
    std::function<bool(FirstRun&)> mRun;
};

namespace firstrun
{
inline void ClickCentre(StartedGame& g, const Ovra::Widget* theWidget, int theOffsetX = 0, int theOffsetY = 0)
{
    g.Click(theOffsetX + theWidget->mX + theWidget->mWidth / 2,
            theOffsetY + theWidget->mY + theWidget->mHeight / 2);
}

// theView's button with theId while it is on the Board; null otherwise.
inline Ovra::ButtonWidget* BoardButton(ViewManagement::GameView* theView, int theId)
{
    for (Ovra::ButtonWidget* aButton : theView->GetMadeButtons())
        if (aButton->mId == theId && aButton->mParent != nullptr)
            return aButton;
    return nullptr;
}

inline bool ClickBoardButton(StartedGame& g, ViewManagement::GameView* theView, int theId)
{
    Ovra::ButtonWidget* aButton = BoardButton(theView, theId);
    if (aButton == nullptr)
        return false;
    ClickCentre(g, aButton);
    return true;
}

inline bool OnTheMap(StartedGame& g)
{
    return g.mBoard->mState == Ovra::Board::STATE_WORLD_MAP &&
           g.mBoard->mCurrentView == g.mBoard->mViewCache->GetWorldMapView(false);
}

inline bool InPhase(const FirstRun& r, int thePhase)
{
    return r.mStage != nullptr && r.mStage->mPhase == thePhase &&
           r.mGame->mBoard->mCurrentView ==
               static_cast<ViewManagement::GameView*>(r.mStage->GetCurrentView());
}
} // namespace firstrun

// The rows, in order.
inline std::vector<FirstRunStep> FirstRunSteps()
{
    using namespace firstrun;
    return {
        {"title link: no player yet, so the name entry opens",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             Ovra::HyperlinkWidget* aLink = g.mTitleScreen->mContinueLink;
             ClickCentre(g, aLink);
             return true;
         }},
        {"name entry: a name typed, OK",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             Ovra::InputNameDialog* d = g.mInputNameDialog;
             if (d == nullptr || d->mParent == nullptr)
                 return false;
             ClickCentre(g, d->mNameEdit, d->mX, d->mY);
             g.Type("abc");
             ClickCentre(g, d->mOkButton, d->mX, d->mY);
             return true;
         }},
        {"main menu: story",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             auto* aMenu = dynamic_cast<ViewManagement::MainMenuView*>(g.mBoard->mCurrentView);
             if (aMenu == nullptr || g.mInputNameDialog->mParent != nullptr)
                 return false;
             EXPECT_EQ(g.mUser->mName, "abc");
             return ClickBoardButton(g, aMenu, ViewManagement::MainMenuView::BUTTON_STORY);
         }},
        {"story: new game, once the dialog has grown",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             Ovra::StartGameDialog* d = g.mStartGameDialog;
             if (d == nullptr || d->mParent == nullptr || d->mScale < 1.0f)
                 return false;
             EXPECT_EQ(d->mContinueButton, nullptr) << "a new player has only new game and menu";
             ClickCentre(g, d->mRestartButton, d->mX, d->mY);
             return true;
         }},
        {"comic: first page",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             auto* aComic = dynamic_cast<ViewManagement::OpenComicView*>(g.mBoard->mCurrentView);
             if (aComic == nullptr || aComic->mPage != 0)
                 return false;
             g.Click(400, 300);
             return true;
         }},
        {"comic: second page",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             auto* aComic = dynamic_cast<ViewManagement::OpenComicView*>(g.mBoard->mCurrentView);
             if (aComic == nullptr || aComic->mPage != 1)
                 return false;
             g.Click(400, 300);
             return true;
         }},
        {"tutorial selection: skip",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             auto* aPage = dynamic_cast<ViewManagement::FailureView*>(g.mBoard->mCurrentView);
             if (aPage == nullptr)
                 return false;
             r.mStage = aPage->mStage;
             EXPECT_EQ(r.mStage->mPhase, 8);
             Ovra::ButtonWidget* aSkip = aPage->mStartButton;
             EXPECT_EQ(aSkip->mX, 640);
             EXPECT_EQ(aSkip->mY, 520);
             EXPECT_EQ(aPage->mStarButtons[0]->mY, 390);
             for (int i = 1; i < 4; ++i)
                 EXPECT_EQ(aPage->mStarButtons[i]->mY, 4000)
                     << "a new player's lesson " << i + 1 << " is locked";
             ClickCentre(g, aSkip);
             return true;
         }},
        {"world map: the tutorial is done",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             if (!OnTheMap(g))
                 return false;
             EXPECT_EQ(g.mUser->mTutorialShown[4], 1);
             EXPECT_EQ(g.mUser->mMissionNumber, 0);
             return true;
         }},
        {"world map: marker 211, England's first mission",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             auto* aMap = dynamic_cast<ViewManagement::WorldMapView*>(g.mBoard->mCurrentView);
             if (aMap == nullptr || aMap->mMarkers[0] == nullptr || aMap->mMarkers[0]->mDisabled)
                 return false;
             for (int i = 1; i < ViewManagement::WorldMapView::NUM_MISSIONS; ++i)
                 EXPECT_TRUE(aMap->mMarkers[i]->mDisabled) << "a new player's marker " << i << " is closed";
             ClickCentre(g, aMap->mMarkers[0]);
             return true;
         }},
        {"day's hits: the hint pages turned",
         [](FirstRun& r)
         {
             r.mStage = r.mGame->mBoard->mStageSet->GetCurrentStage();
             if (!InPhase(r, 2))
                 return false;
             ViewManagement::TodayHitsView* aHits = r.mStage->mTodayHitsView;
             if (aHits->mTutorialStep == 4)
                 return true;
             if (aHits->mTutorialAlpha == 255 && !aHits->mTutorialAdvance)
             {
                 r.mGame->Click(400, 300);
                 ++r.mHitsPages;
             }
             return false;
         }},
        {"day's hits: go",
         [](FirstRun& r)
         {
             return ClickBoardButton(*r.mGame, r.mStage->mTodayHitsView,
                                     ViewManagement::TodayHitsView::GO_BUTTON_ID);
         }},
        {"supplies shop: the hint pages turned",
         [](FirstRun& r)
         {
             if (!InPhase(r, 3))
                 return false;
             ViewManagement::PetShopView* aShop = r.mStage->mPetShopView;
             if (aShop->mTutorialStep == 4)
                 return true;
             if (aShop->mTutorialStep >= 1 && aShop->mShopTutorialWindows[0].mX == 0 &&
                 !aShop->mTutorialAdvance)
             {
                 r.mGame->Click(400, 200);
                 ++r.mShopPages;
             }
             return false;
         }},
        {"supplies shop: go with nothing bought",
         [](FirstRun& r)
         {
             EXPECT_EQ(r.mGame->mUser->mSuppliesBought, 0);
             return ClickBoardButton(*r.mGame, r.mStage->mPetShopView,
                                     ViewManagement::PetShopView::GO_BUTTON_ID);
         }},
        {"travel blog: interior closed, go",
         [](FirstRun& r)
         {
             if (!InPhase(r, 1) || ViewManagement::gBlogTypedChars < 2)
                 return false;
             ViewManagement::StageBlogView* aBlog = r.mStage->mBlogView;
             EXPECT_EQ(BoardButton(aBlog, ViewManagement::StageBlogView::INTERIOR_BUTTON_ID), nullptr)
                 << "the interior button stays grey until mission 2";
             if (r.mDayLength > 0)
                 r.mStage->mMission->TotalTimeInDay = r.mDayLength;
             return ClickBoardButton(*r.mGame, aBlog, ViewManagement::StageBlogView::GO_BUTTON_ID);
         }},
        {"shop day: runs out untouched",
         [](FirstRun& r)
         {
             if (!InPhase(r, 6))
                 return false;
             return r.mStage->mResultState == 1;
         }},
        {"day's end banner: a click once shown",
         [](FirstRun& r)
         {
             if (r.mStage->GetCountryView()->mDayEndElapsed < 1500)
                 return false;
             r.mGame->Click(400, 20);
             return true;
         }},
        {"summary: next",
         [](FirstRun& r)
         {
             if (!InPhase(r, 7))
                 return false;
             return ClickBoardButton(*r.mGame, r.mStage->mTodaySummaryView,
                                     ViewManagement::TodaySummaryView::NEXT_BUTTON_ID);
         }},
        {"world map: mission 1 passed and revealed",
         [](FirstRun& r)
         {
             const User& u = *r.mGame->mUser;
             return OnTheMap(*r.mGame) && u.mMissionNumber == 1 && u.mNewlyUnlockedMission == -1;
         }},
    };
}

// The rows before theName's.
inline std::vector<FirstRunStep> FirstRunStepsBefore(const std::string& theName)
{
    std::vector<FirstRunStep> aSteps = FirstRunSteps();
    size_t anEnd = 0;
    while (anEnd < aSteps.size() && aSteps[anEnd].mName != theName)
        ++anEnd;
    aSteps.resize(anEnd);
    return aSteps;
}

// In place of the skip: the first lesson's star.
inline FirstRunStep FirstStarStep()
{
    return {"tutorial selection: star 1", [](FirstRun& r)
            {
                auto* aPage = dynamic_cast<ViewManagement::FailureView*>(r.mGame->mBoard->mCurrentView);
                if (aPage == nullptr)
                    return false;
                firstrun::ClickCentre(*r.mGame, aPage->mStarButtons[0]);
                return true;
            }};
}
} // namespace ovratest
