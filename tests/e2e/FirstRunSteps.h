// A new player's first run through the game, as a new user plays it, one row a step: the title's
// link, the name entry, the story's new game, the comic's two pages, the tutorial selection's
// skip, the first mission's day's hits, supplies shop, travel blog, the shop day (untouched, or
// played: supplies bought, a pet placed, a supply buyer served), its banner and summary, the map's
// reveal. A step waits (answering false) until the screen it needs is up, acts and answers true
// once done; the runner then goes on with the next row. Steps act by input alone, so a recorded
// demo holds everything the run did: posted to the main window as window messages, or given by
// the run's own input (a window test sends it through the X server).
#pragma once

#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/BoardViewCache.h"
#include "brisklet/shell/InputNameDialog.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OpenComicView.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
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
// How the steps' input reaches the game, in picture coordinates: this one posts it to the main
// window as window messages, handled before the next update.
class FirstRunInput
{
public:
    virtual ~FirstRunInput() = default;
    // The methods are virtual, so a run's own input can replace the window-message path.
    virtual void MoveTo(StartedGame& theGame, int x, int y) { theGame.MoveTo(x, y); }
    virtual void Click(StartedGame& theGame, int x, int y) { theGame.Click(x, y); }
    virtual void Type(StartedGame& theGame, const std::string& theText) { theGame.Type(theText); }
};

// What the steps share.
struct FirstRun
{
    // Refreshed by the runner on every update.
    StartedGame* mGame = nullptr;
    // Null: input posted as window messages.
    FirstRunInput* mInput = nullptr;
    StageManagement::Stage* mStage = nullptr; // the stage being played
    // Counts the hint pages clicked on the day's hits view.
    int mHitsPages = 0;
    // Counts the hint pages clicked in the supplies shop.
    int mShopPages = 0;
    // Set: the shop day's length in the level file's units, to shorten a run; 0 keeps it.
    int mDayLength = 0;
    std::string mPlayerName = "abc";
    // Set: each open supply bought this many times and the shop day played; 0: the day untouched.
    int mSuppliesPerRow = 0;
    // A row's own progress; back to 0 when the row is done.
    int mSub = 0;
    // Bed 0, chosen by the bed row and read by the species, animal and pet rows.
    Bed* mBed = nullptr;
    // Found once by FindChoice. Both pointers point into mBed's button lists.
    const SelectSpeciesButton* mSpecies = nullptr;
    const SelectAnimalButton* mAnimal = nullptr;
    int mPetKindPlaced = 0;
    // Stays -1 until a waiting buyer has been picked.
    int mBuyerChairCell = -1;
    // 0 means no buyer has been picked yet. Wishes start at 1, and the matching shelf station is
    // wish - 1.
    int mBuyerWish = 0;
    // The stage's figures as the summary showed them.
    int mDayIncome = -1;
    int mDaySupplyCost = 0;
    int mDayCustomersServed = 0;
    int mStationStock[6] = {};

    FirstRunInput& Input()
    {
        // A single static instance, shared by every run that leaves mInput null.
        static FirstRunInput gPosted;
        return mInput != nullptr ? *mInput : gPosted;
    }
    void MoveTo(int x, int y) { Input().MoveTo(*mGame, x, y); }
    void Click(int x, int y) { Input().Click(*mGame, x, y); }
    void Type(const std::string& theText) { Input().Type(*mGame, theText); }
};

struct FirstRunStep
{
    // Used in the runner's failure messages and to look rows up by name in FirstRunStepsBefore.
    const char* mName;
    // Answers false while it waits and true once its work is done.
    std::function<bool(FirstRun&)> mRun;
};

namespace firstrun
{
// The offsets are for widgets placed inside a dialog. A 80×20 button at (100, 50) in a dialog at
// (200, 150) is clicked at (340, 210).
inline void ClickCentre(FirstRun& r, const Ovra::Widget* theWidget, int theOffsetX = 0, int theOffsetY = 0)
{
    r.Click(theOffsetX + theWidget->mX + theWidget->mWidth / 2,
            theOffsetY + theWidget->mY + theWidget->mHeight / 2);
}

// theView's button with theId while it is on the Board; null otherwise.
inline Ovra::ButtonWidget* BoardButton(ViewManagement::GameView* theView, int theId)
{
    // A button that has been made but is detached (mParent null) counts as absent.
    for (Ovra::ButtonWidget* aButton : theView->GetMadeButtons())
        if (aButton->mId == theId && aButton->mParent != nullptr)
            return aButton;
    return nullptr;
}

inline bool ClickBoardButton(FirstRun& r, ViewManagement::GameView* theView, int theId)
{
    Ovra::ButtonWidget* aButton = BoardButton(theView, theId);
    if (aButton == nullptr)
        return false;
    ClickCentre(r, aButton);
    return true;
}

inline bool OnTheMap(StartedGame& g)
{
    // Both must hold: the board is in its world-map state and shows the cached world map view.
    return g.mBoard->mState == Ovra::Board::STATE_WORLD_MAP &&
           g.mBoard->mCurrentView == g.mBoard->mViewCache->GetWorldMapView(false);
}

inline void CellCentre(const FirstRun& r, int theCell, int* x, int* y)
{
    const RectangleCell& aCell = r.mStage->GetFloorGrid()->mCells[theCell];
    *x = aCell.mCenterX;
    *y = aCell.mCenterY;
}

// Hovers read the position before the last move: a move a pixel short, the move onto (x, y),
// then, once theHovered says so, the click. True once clicked.
inline bool HoverAndClick(FirstRun& r, int x, int y, const std::function<bool()>& theHovered)
{
    // Trace: with mSub at 0, the cursor moves to x-1 and mSub becomes 1. With mSub at 1, it moves
    // to x and mSub becomes 2. With mSub at 2, the click happens only once theHovered answers
    // true, and mSub goes back to 0. Because mSub is shared, one row at a time may use it.
    if (r.mSub == 0)
        r.MoveTo(x - 1, y);
    else if (r.mSub == 1)
        r.MoveTo(x, y);
    else if (theHovered())
    {
        r.Click(x, y);
        r.mSub = 0;
        return true;
    }
    else
        return false;
    ++r.mSub;
    return false;
}

// The first enabled animal of the first enabled species on theBed's menus.
inline bool FindChoice(const Bed& theBed, const SelectSpeciesButton** theSpecies,
                       const SelectAnimalButton** theAnimal)
{
    // Disabled species are skipped, and so is any species with no enabled animal. The search goes
    // on to the next species.
    for (const SelectSpeciesButton& aButton : theBed.mSpeciesButtons)
    {
        if (aButton.mDisabled)
            continue;
        for (const SelectAnimalButton& anAnimal : aButton.mAnimalButtons)
            if (!anAnimal.mDisabled)
            {
                *theSpecies = &aButton;
                *theAnimal = &anAnimal;
                return true;
            }
    }
    return false;
}

// A seated supply buyer whose wish is on the shelf; null when none is.
inline const NPC* WaitingSupplyBuyer(FirstRun& r)
{
    // Looks for a customer of type 0 in state 0 with a wish of at least 1 whose shelf station has
    // stock. The pointer it returns is the address of the spawner's entry.
    for (int i = 0; i < r.mStage->mSpawner.CustomerCount(); ++i)
    {
        const NPC& aCustomer = r.mStage->mSpawner.GetCustomer(i);
        if (aCustomer.mType == 0 && aCustomer.mState == 0 && aCustomer.mWantedSupply >= 1 &&
            r.mStage->mSupplyShelf.GetStation(aCustomer.mWantedSupply - 1).mStock > 0)
            return &aCustomer;
    }
    return nullptr;
}

inline bool InPhase(const FirstRun& r, int thePhase)
{
    // The stage must exist, be in thePhase, and its current view must be the board's current view.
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
             // The link is taken as null when there is no title screen yet.
             Ovra::HyperlinkWidget* aLink = g.mTitleScreen ? g.mTitleScreen->mContinueLink : nullptr;
             if (aLink == nullptr || !aLink->mVisible || aLink->mDisabled)
                 return false;
             ClickCentre(r, aLink);
             return true;
         }},
        {"name entry, once the dialog has grown: a name typed, OK",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             Ovra::InputNameDialog* d = g.mInputNameDialog;
             // The name field is out of reach until then.
             if (d == nullptr || d->mParent == nullptr || d->mScale < 1.0f)
                 return false;
             // The field is clicked to focus it, then the name is typed and OK is clicked, all
             // within one update.
             ClickCentre(r, d->mNameEdit, d->mX, d->mY);
             r.Type(r.mPlayerName);
             ClickCentre(r, d->mOkButton, d->mX, d->mY);
             return true;
         }},
        {"main menu: story",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             auto* aMenu = dynamic_cast<ViewManagement::MainMenuView*>(g.mBoard->mCurrentView);
             // Waits until the name dialog has left the board, so the menu underneath is the one
             // clicked.
             if (aMenu == nullptr || g.mInputNameDialog->mParent != nullptr)
                 return false;
             EXPECT_EQ(g.mUser->mName, r.mPlayerName);
             return ClickBoardButton(r, aMenu, ViewManagement::MainMenuView::BUTTON_STORY);
         }},
        {"story: new game, once the dialog has grown",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             Ovra::StartGameDialog* d = g.mStartGameDialog;
             if (d == nullptr || d->mParent == nullptr || d->mScale < 1.0f)
                 return false;
             // With no continue button, the restart button is the new game.
             EXPECT_EQ(d->mContinueButton, nullptr) << "a new player has only new game and menu";
             ClickCentre(r, d->mRestartButton, d->mX, d->mY);
             return true;
         }},
        {"comic: first page",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             auto* aComic = dynamic_cast<ViewManagement::OpenComicView*>(g.mBoard->mCurrentView);
             // Each comic row waits for its own page number, so one click turns exactly one page.
             if (aComic == nullptr || aComic->mPage != 0)
                 return false;
             r.Click(400, 300);
             return true;
         }},
        {"comic: second page",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             auto* aComic = dynamic_cast<ViewManagement::OpenComicView*>(g.mBoard->mCurrentView);
             if (aComic == nullptr || aComic->mPage != 1)
                 return false;
             r.Click(400, 300);
             return true;
         }},
        {"tutorial selection: skip",
         [](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             auto* aPage = dynamic_cast<ViewManagement::FailureView*>(g.mBoard->mCurrentView);
             if (aPage == nullptr)
                 return false;
             // The stage is picked up from the tutorial page; later rows rely on r.mStage.
             r.mStage = aPage->mStage;
             EXPECT_EQ(r.mStage->mPhase, 8);
             Ovra::ButtonWidget* aSkip = aPage->mStartButton;
             // Fixed layout checks: the skip button's position, star 1's height, and 4000 as the
             // height of stars 2 to 4.
             EXPECT_EQ(aSkip->mX, 640);
             EXPECT_EQ(aSkip->mY, 520);
             EXPECT_EQ(aPage->mStarButtons[0]->mY, 390);
             for (int i = 1; i < 4; ++i)
                 EXPECT_EQ(aPage->mStarButtons[i]->mY, 4000)
                     << "a new player's lesson " << i + 1 << " is locked";
             ClickCentre(r, aSkip);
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
             // Every marker except the first must be disabled.
             for (int i = 1; i < ::User::NUM_MISSIONS; ++i)
                 EXPECT_TRUE(aMap->mMarkers[i]->mDisabled) << "a new player's marker " << i << " is closed";
             ClickCentre(r, aMap->mMarkers[0]);
             return true;
         }},
        {"day's hits: the hint pages turned",
         [](FirstRun& r)
         {
             // The current stage is re-read on every update before InPhase is checked, since
             // InPhase needs it.
             r.mStage = r.mGame->mBoard->mStageSet->GetCurrentStage();
             if (!InPhase(r, 2))
                 return false;
             ViewManagement::TodayHitsView* aHits = r.mStage->mTodayHitsView;
             if (aHits->mTutorialStep == 4)
                 return true;
             // Clicks only while the hint is fully opaque and not already advancing, so each page
             // gets one click. The row ends at mTutorialStep 4.
             if (aHits->mTutorialAlpha == 255 && !aHits->mTutorialAdvance)
             {
                 r.Click(400, 300);
                 ++r.mHitsPages;
             }
             return false;
         }},
        {"day's hits: go",
         [](FirstRun& r)
         {
             return ClickBoardButton(r, r.mStage->mTodayHitsView,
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
             // Clicks only from mTutorialStep 1 on, with the first hint window at x 0 and no
             // advance in progress.
             if (aShop->mTutorialStep >= 1 && aShop->mShopTutorialWindows[0].mX == 0 &&
                 !aShop->mTutorialAdvance)
             {
                 r.Click(400, 200);
                 ++r.mShopPages;
             }
             return false;
         }},
        {"supplies shop: a few bought, one click an update",
         [](FirstRun& r)
         {
             ViewManagement::PetShopView* aShop = r.mStage->mPetShopView;
             // One up-click per update goes to the first open row still short of mSuppliesPerRow.
             // With 2 per row and two open rows, four updates click and the fifth answers true.
             // With 0, the row is done at once.
             for (int i = 0; i < ViewManagement::PetShopView::NUM_ROWS; ++i)
                 if (aShop->IsRowOpen(i) && aShop->mQuantities[i] < r.mSuppliesPerRow)
                 {
                     EXPECT_TRUE(ClickBoardButton(r, aShop,
                                                  ViewManagement::PetShopView::FIRST_UP_BUTTON_ID + i));
                     return false;
                 }
             return true;
         }},
        {"supplies shop: go",
         [](FirstRun& r)
         {
             // Purchases are committed only by go, so the user's count must still be 0.
             EXPECT_EQ(r.mGame->mUser->mSuppliesBought, 0) << "nothing is bought before go";
             return ClickBoardButton(r, r.mStage->mPetShopView,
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
             // The day-length override is applied just before go, when the shop day is about to
             // start.
             if (r.mDayLength > 0)
                 r.mStage->mMission->TotalTimeInDay = r.mDayLength;
             return ClickBoardButton(r, aBlog, ViewManagement::StageBlogView::GO_BUTTON_ID);
         }},
        {"shop floor: the keeper sent to bed 0",
         [](FirstRun& r)
         {
             // With mSuppliesPerRow at 0, the shop-floor rows all answer true at once, leaving the
             // day untouched.
             if (r.mSuppliesPerRow == 0)
                 return true;
             if (!InPhase(r, 6))
                 return false;
             r.mBed = r.mStage->mBedList.GetBed(0);
             int x = 0;
             int y = 0;
             CellCentre(r, r.mBed->mCell, &x, &y);
             // One move one pixel short, then the click on the next update, with no hover check.
             if (r.mSub == 0)
             {
                 r.MoveTo(x - 1, y);
                 ++r.mSub;
                 return false;
             }
             r.Click(x, y);
             r.mSub = 0;
             return true;
         }},
        {"shop floor: a species chosen",
         [](FirstRun& r)
         {
             if (r.mSuppliesPerRow == 0)
                 return true;
             // Waits until the keeper has opened the bed's menu.
             if (r.mStage->mKeeper->mState != Keeper::STATE_BED_MENU)
                 return false;
             // If bed 0 offers nothing, the failure is reported and the row keeps waiting until
             // the runner gives up.
             if (r.mSpecies == nullptr && !FindChoice(*r.mBed, &r.mSpecies, &r.mAnimal))
             {
                 ADD_FAILURE() << "bed 0 offers no animal";
                 return false;
             }
             return HoverAndClick(r, r.mSpecies->mX, r.mSpecies->mY,
                                  [&r] { return r.mSpecies->mHover == 1; });
         }},
        {"shop floor: an animal chosen",
         [](FirstRun& r)
         {
             if (r.mSuppliesPerRow == 0)
                 return true;
             // Waits until the bed's mMenuState equals 2 plus the chosen species' mIndex, for
             // example 3 for index 1.
             if (r.mBed->mMenuState != 2 + r.mSpecies->mIndex)
                 return false;
             return HoverAndClick(r, r.mAnimal->mX, r.mAnimal->mY, [&r] { return r.mAnimal->mHover == 1; });
         }},
        {"shop floor: the pet placed",
         [](FirstRun& r)
         {
             if (r.mSuppliesPerRow == 0)
                 return true;
             if (!r.mBed->mPet)
                 return false;
             // Records the placed pet's kind for later checks.
             r.mPetKindPlaced = r.mBed->mPet->mKind;
             return true;
         }},
        {"shop floor: a supply buyer's wish fetched from the shelf",
         [](FirstRun& r)
         {
             if (r.mSuppliesPerRow == 0)
                 return true;
             // A buyer is picked only while the keeper is idle. The wish and the chair cell are
             // copied so later updates do not depend on the buyer's entry.
             if (r.mBuyerWish == 0)
             {
                 const NPC* aBuyer = WaitingSupplyBuyer(r);
                 if (aBuyer == nullptr || r.mStage->mKeeper->mState != Keeper::STATE_IDLE)
                     return false;
                 r.mBuyerWish = aBuyer->mWantedSupply;
                 r.mBuyerChairCell = aBuyer->mChairCell;
             }
             // mSub values 0 to 2 belong to HoverAndClick. Setting it to 3 marks the station as
             // clicked, after which the row waits until mHand1 holds the wish.
             if (r.mSub < 3)
             {
                 const SupplyStation& aStation = r.mStage->mSupplyShelf.GetStation(r.mBuyerWish - 1);
                 if (HoverAndClick(r, aStation.mCenterX, aStation.mCenterY,
                                   [&aStation] { return aStation.mHover == 1; }))
                     r.mSub = 3;
                 return false;
             }
             if (r.mStage->mKeeper->mHand1 != r.mBuyerWish)
                 return false;
             r.mSub = 0;
             return true;
         }},
        {"shop floor: the wish served",
         [](FirstRun& r)
         {
             if (r.mSuppliesPerRow == 0)
                 return true;
             // The same scheme is used for the chair click. Afterwards the row waits until at
             // least one customer has been served.
             if (r.mSub < 3)
             {
                 int x = 0;
                 int y = 0;
                 CellCentre(r, r.mBuyerChairCell, &x, &y);
                 if (HoverAndClick(r, x, y, [] { return true; }))
                     r.mSub = 3;
                 return false;
             }
             if (r.mStage->mDayCustomersServed < 1)
                 return false;
             r.mSub = 0;
             return true;
         }},
        {"shop day: the clock runs out",
         [](FirstRun& r)
         {
             // Waits on the shop day's view before reading mResultState.
             if (!InPhase(r, 6))
                 return false;
             return r.mStage->mResultState == 1;
         }},
        {"day's end banner: a click once shown",
         [](FirstRun& r)
         {
             // Waits until the banner has shown for 1500 before clicking.
             if (r.mStage->GetCountryView()->mDayEndElapsed < 1500)
                 return false;
             r.Click(400, 20);
             return true;
         }},
        {"summary: next",
         [](FirstRun& r)
         {
             if (!InPhase(r, 7))
                 return false;
             StageManagement::Stage& s = *r.mStage;
             // The figures are copied on the update that clicks next, before the game moves on.
             r.mDayIncome = s.mDayIncome;
             r.mDaySupplyCost = s.mDaySupplyCost;
             r.mDayCustomersServed = s.mDayCustomersServed;
             for (int i = 0; i < 6; ++i)
                 r.mStationStock[i] = s.mSupplyShelf.GetStation(i).mStock;
             return ClickBoardButton(r, r.mStage->mTodaySummaryView,
                                     ViewManagement::TodaySummaryView::NEXT_BUTTON_ID);
         }},
        {"world map: mission 1 passed and revealed",
         [](FirstRun& r)
         {
             const User& u = *r.mGame->mUser;
             // The row is done once the map is up with mission number 1 and no mission marked as
             // newly unlocked.
             return OnTheMap(*r.mGame) && u.mMissionNumber == 1 && u.mNewlyUnlockedMission == -1;
         }},
    };
}

// Runs rows one call an update; a row that waits too long fails the run with its name and
// closes the game.
class FirstRunner
{
public:
    // Counts consecutive false answers from one row; the count resets to 0 each time a row
    // finishes.
    static constexpr int MAX_WAIT_UPDATES = 8000;

    FirstRunner(FirstRun& theRun, std::vector<FirstRunStep> theSteps)
        : mRun(theRun), mSteps(std::move(theSteps))
    {
    }

    bool Done() const { return mNext == mSteps.size(); }
    // The first row not done.
    size_t Next() const { return mNext; }
    const char* NextName() const { return Done() ? "(done)" : mSteps[mNext].mName; }

    void Update(StartedGame& theGame)
    {
        // Refreshed on every update, so the rows always see the running game.
        mRun.mGame = &theGame;
        // Once the rows are done or the runner is stuck, further updates do nothing.
        if (Done() || mStuck)
            return;
        if (mSteps[mNext].mRun(mRun))
        {
            ++mNext;
            mWait = 0;
        }
        else if (++mWait >= MAX_WAIT_UPDATES)
        {
            ADD_FAILURE() << "stuck at: " << mSteps[mNext].mName;
            mStuck = true;
            // Quitting makes the game's Start return, so the test can report its failure.
            theGame.Quit();
        }
    }

private:
    FirstRun& mRun;
    std::vector<FirstRunStep> mSteps;
    size_t mNext = 0;
    int mWait = 0;
    bool mStuck = false;
};

// The rows before theName's.
inline std::vector<FirstRunStep> FirstRunStepsBefore(const std::string& theName)
{
    std::vector<FirstRunStep> aSteps = FirstRunSteps();
    size_t anEnd = 0;
    // A linear search by name. If theName matches no row, every row is kept.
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
                // Clicks star 1 without waiting for the page's layout.
                firstrun::ClickCentre(r, aPage->mStarButtons[0]);
                return true;
            }};
}
} // namespace ovratest
