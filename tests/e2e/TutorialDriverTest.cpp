// The tutorial's first lesson played through the real game's window procedure on the sample
// data: a new player reaches it by the tutorial selection's first star; a pet placed on bed 0,
// fed from station 0 and sold to the lesson's buyer, then the menu button's question answered
// yes into the main menu, where the lesson left stands still; and lesson 2 left the same way
// with its customers draining.
#include "tests/e2e/FirstRunSteps.h"

#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/shell/YesNoDlg.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/TutorStage.h"
#include "brisklet/views/TutorView.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

#include <algorithm>
#include <functional>

using namespace ovratest;

namespace
{
class TutorialDriverTest : public GameDriverTest
{
protected:
};

// A script of stages, each run once per update until it answers true.
using ScriptStep = std::function<bool(StartedGame&)>;

TEST_F(TutorialDriverTest, LessonOnePlayedThroughTheWindowThenYesReturnsToTheMenu)
{
    // The pointers draw through the matrix route, whose fillers the travel blog registers.
    SWTri_AddAllDrawTriFuncs();
    auto aGame = std::make_unique<StartedGame>();
    StageManagement::Tutor_stage* aStage = nullptr;
    ViewManagement::Tutor_View* aView = nullptr;
    Bed* aBed = nullptr;
    const SelectSpeciesButton* aSpecies = nullptr;
    const SelectAnimalButton* anAnimal = nullptr;
    // Counts updates inside a step: first while the yes/no question grows, then while the halted
    // lesson is watched.
    int aShown = 0;
    int aHaltedTick = -1;
    // Works only after the first lesson step has set aStage and aBed.
    auto BedCentre = [&](int* x, int* y)
    {
        const RectangleCell& aCell = aStage->GetFloorGrid()->mCells[aBed->mCell];
        *x = aCell.mCenterX;
        *y = aCell.mCenterY;
    };
    // Hovers read the position before the last move: two moves, a pixel apart, then the click.
    auto HoverThenClick = [](StartedGame& g, int x, int y, const int* theHover, int* thePhase)
    {
        // One phase per update. Phase 0 moves a pixel left of the target, phase 1 moves onto it,
        // and from then on the click waits for the hover flag to read 1, or happens at once when
        // no flag is given. Phase goes back to 0 on the click, so the next step starts with fresh
        // moves.
        if (*thePhase == 0)
            g.MoveTo(x - 1, y);
        else if (*thePhase == 1)
            g.MoveTo(x, y);
        else if (theHover == nullptr || *theHover == 1)
        {
            g.Click(x, y);
            *thePhase = 0;
            return true;
        }
        ++*thePhase;
        return false;
    };
    // Shared by every hover-then-click step and by the drag step; each of them sets it back to 0
    // when it succeeds.
    int aPhase = 0;
    // A new player through the name entry, the story and the comic to the tutorial selection,
    // whose first star starts the lesson.
    FirstRun aRun;
    aRun.mGame = aGame.get();
    std::vector<ScriptStep> aScript;
    // The first-run steps up to, but not including, the tutorial selection's skip, followed by the
    // step that presses the first star.
    std::vector<FirstRunStep> aFirstRun = FirstRunStepsBefore("tutorial selection: skip");
    aFirstRun.push_back(FirstStarStep());
    for (const FirstRunStep& aStep : aFirstRun)
        aScript.push_back([&aRun, aStep](StartedGame&) { return aStep.mRun(aRun); });
    const std::vector<ScriptStep> aLesson = {
        [&](StartedGame& g)
        {
            // Waits until the tutor stage has become current.
            if (g.mBoard->mStageSet->GetCurrentStage() != g.mBoard->mStageSet->mTutorStage.get())
                return false;
            aStage = static_cast<StageManagement::Tutor_stage*>(g.mBoard->mStageSet->GetCurrentStage());
            EXPECT_EQ(aStage->mPhase, 6);
            EXPECT_EQ(aStage->mMission->GlobalMissionNumber, 100);
            EXPECT_EQ(aStage->mMission->GrowRate, 100);
            EXPECT_EQ(aStage->mMoney, g.mUser->mMoney);
            aView = aStage->GetTutorView();
            EXPECT_EQ(g.mBoard->mCurrentView, aView);
            // Cleared so that the next step can tell when the view has drawn again.
            aView->mLastDrawTick = 0;
            aBed = aStage->mBedList.GetBed(0);
            // The lessons offer kind 3, breed 3 only.
            aSpecies = &aBed->mSpeciesButtons[3];
            anAnimal = &aSpecies->mAnimalButtons[2];
            EXPECT_FALSE(aSpecies->mDisabled);
            EXPECT_FALSE(anAnimal->mDisabled);
            return true;
        },
        [&](StartedGame&)
        {
            // Waits for the view's first draw after that, when the lesson's first step and its
            // pointer are in place.
            if (aView->mLastDrawTick == 0)
                return false;
            EXPECT_EQ(aStage->mTutorialStep, 1);
            EXPECT_NE(aStage->mPointer, nullptr);
            EXPECT_EQ(aStage->mPointer->mCelHeight, 73);
            return true;
        },
        [&](StartedGame& g)
        {
            int x = 0, y = 0;
            BedCentre(&x, &y);
            // The bed has no hover flag to wait for, so the click follows right after the two
            // moves.
            return HoverThenClick(g, x, y, nullptr, &aPhase);
        },
        [&](StartedGame&) { return aStage->mKeeper->mState == Keeper::STATE_BED_MENU; },
        [&](StartedGame& g)
        { return HoverThenClick(g, aSpecies->mX, aSpecies->mY, &aSpecies->mHover, &aPhase); },
        [&](StartedGame&) { return aBed->mMenuState == 2 + aSpecies->mIndex; },
        [&](StartedGame& g)
        { return HoverThenClick(g, anAnimal->mX, anAnimal->mY, &anAnimal->mHover, &aPhase); },
        [&](StartedGame&) { return aStage->mTutorialStep == 3; },
        // Step 3 goes on with any click.
        [&](StartedGame& g) { return HoverThenClick(g, 400, 300, nullptr, &aPhase); },
        [&](StartedGame&) { return aStage->mTutorialStep == 4; },
        [&](StartedGame& g)
        {
            const SupplyStation& aStation = aStage->mSupplyShelf.GetStation(0);
            return HoverThenClick(g, aStation.mCenterX, aStation.mCenterY, &aStation.mHover, &aPhase);
        },
        [&](StartedGame&)
        { return aStage->mKeeper->mHand1 == 1 && aStage->mKeeper->mState == Keeper::STATE_IDLE; },
        [&](StartedGame& g)
        {
            int x = 0, y = 0;
            BedCentre(&x, &y);
            return HoverThenClick(g, x, y, nullptr, &aPhase);
        },
        [&](StartedGame&) { return aStage->mTutorialStep == 5; },
        [&](StartedGame&)
        { return aStage->mSpawner.CustomerCount() == 1 && aStage->mSpawner.GetCustomer(0).mState == 0; },
        // The buyer picked up, dragged onto the grown pet and released there.
        [&](StartedGame& g)
        {
            const NPC& aBuyer = aStage->mSpawner.GetCustomer(0);
            const int x = aBuyer.mX;
            const int y = aBuyer.mY - 60;
            // Two moves a pixel apart, 60 pixels above the buyer's position, then wait for the
            // buyer's hover. A bare button-down is posted rather than a click, so the button stays
            // down for the drag.
            if (aPhase < 2)
            {
                g.MoveTo(x - 1 + aPhase, y);
                ++aPhase;
                return false;
            }
            if (aBuyer.mHover != 1)
                return false;
            g.Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            aPhase = 0;
            return true;
        },
        [&](StartedGame& g)
        {
            // Once the stage has the buyer in hand, the pointer moves 5 pixels inside the bed
            // cell's corner and is released there.
            if (!aStage->mCustomerDragged)
                return false;
            const RectangleCell& aCell = aStage->GetFloorGrid()->mCells[aBed->mCell];
            g.MoveTo(aCell.mX + 5, aCell.mY + 5);
            g.Post(WM_LBUTTONUP, 0, MAKELPARAM(aCell.mX + 5, aCell.mY + 5));
            return true;
        },
        [&](StartedGame& g)
        {
            if (aStage->mTutorialStep != 6)
                return false;
            EXPECT_EQ(g.mUser->mTutorialShown[5], 1);
            EXPECT_EQ(aStage->mSpawner.GetCustomer(0).mState, 4);
            // Puts an item in cage slot 0 so the main menu step can check that leaving the lesson
            // empties it.
            g.mUser->mCageItems[0] = 3;
            Ovra::ButtonWidget* aMenu = aView->mMenuButton;
            return HoverThenClick(g, aMenu->mX + aMenu->mWidth / 2, aMenu->mY + aMenu->mHeight / 2, nullptr,
                                  &aPhase);
        },
        // The question grows in; then yes.
        [&](StartedGame& g)
        {
            if (g.mYesNoDlg == nullptr || g.mYesNoDlg->mParent == nullptr)
                return false;
            EXPECT_EQ(g.mYesNoDlg->mMessage, "Do you want to return to menu ?");
            // Waits 20 updates for the question to grow before clicking yes.
            if (++aShown < 20)
                return false;
            g.Click(301, 322);
            return true;
        },
        [&](StartedGame& g)
        {
            // Waits for the Board to reach the main menu with a view other than the lesson's.
            if (g.mBoard->mState != Ovra::Board::STATE_MAIN_MENU || g.mBoard->mCurrentView == aView)
                return false;
            EXPECT_EQ(g.mUser->mCageItems[0], 0);
            EXPECT_TRUE(aView->mFXList.empty());
            EXPECT_TRUE(aView->mPetFXList.empty());
            EXPECT_TRUE(aView->mTopAnims.mAnims.empty());
            EXPECT_TRUE(aView->mAnims.mAnims.empty());
            EXPECT_EQ(aStage->mPointer, nullptr);
            // Reset so the next step can use aShown as its own update counter.
            aShown = 0;
            return true;
        },
        // The lesson halts behind the menu, its stage still current: its day stands and the
        // menu's clicks do not reach it.
        [&](StartedGame& g)
        {
            // The first update records the day tick and clears mClicked; a click lands on the 5th
            // update, and after 30 updates both values must still be as recorded.
            if (aShown == 0)
            {
                aHaltedTick = aStage->mDayTick;
                aStage->mClicked = 0;
            }
            if (++aShown == 5)
                g.Click(400, 300);
            if (aShown < 30)
                return false;
            EXPECT_EQ(g.mBoard->mStageSet->GetCurrentStage(), aStage);
            EXPECT_EQ(aStage->mDayTick, aHaltedTick);
            EXPECT_EQ(aStage->mClicked, 0);
            return true;
        },
    };
    // The lesson's steps come after the first-run steps in a single script.
    aScript.insert(aScript.end(), aLesson.begin(), aLesson.end());
    size_t aNext = 0;
    int aWait = 0;
    // Each update runs the current step and moves on when it returns true; 4000 updates without
    // progress fail the test and quit.
    aGame->mScript = [&](StartedGame& g)
    {
        if (aNext == aScript.size())
        {
            g.Quit();
            return;
        }
        if (aScript[aNext](g))
        {
            ++aNext;
            aWait = 0;
        }
        else if (++aWait >= 4000)
        {
            ADD_FAILURE() << "stuck at script step " << aNext;
            g.Quit();
        }
    };
    aGame->Init();
    aGame->Start();
    EXPECT_EQ(aNext, aScript.size());
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
    int aTutorImages = 0;
    // rfind with position 0 only matches at the start, so this counts the requests whose path
    // begins with the tutor artwork folder.
    for (const std::string& aPath : aGame->mImageRequests)
        aTutorImages += aPath.rfind("Artwork/tutor/", 0) == 0;
    EXPECT_GE(aTutorImages, 6); // the lesson's five panels and its pointer
}

TEST_F(TutorialDriverTest, LessonTwoLeftForTheMenuStandsStillAndLosesNoCustomers)
{
    SWTri_AddAllDrawTriFuncs();
    // A player on mission 1 who is no longer new, so the title link leads to the Board without the
    // first-run steps.
    MakePlayer("abc",
               [](::User& u)
               {
                   u.mMissionNumber = 1;
                   u.mIsNewUser = 0;
               });
    auto aGame = std::make_unique<StartedGame>();
    StageManagement::Tutor_stage* aStage = nullptr;
    // What the lesson's day holds: counters, money, customers, pets, keeper, the player's losses.
    auto aState = [&]
    {
        std::vector<int> aValues = {aStage->mDayTick,
                                    aStage->mFrameTick,
                                    aStage->mSpawnTick,
                                    aStage->mTutorialStep,
                                    aStage->mMoney,
                                    aStage->mClicked,
                                    aStage->mKeeper->mX,
                                    aStage->mKeeper->mY,
                                    aStage->mKeeper->mState,
                                    aStage->mPetList.Count(),
                                    aGame->mUser->mCustomersLost};
        // Four values per customer, so a customer leaving also changes the length of the vector.
        for (const NPC& c : aStage->mSpawner.mCustomers)
            aValues.insert(aValues.end(), {c.mState, c.mPatience, c.mX, c.mY});
        return aValues;
    };
    std::vector<int> aLeft;
    size_t aSamplesLeft = 0;
    int aWait = 0;
    FirstRun aRun;
    std::vector<FirstRunStep> aSteps = {
        {"title link",
         [](FirstRun& r)
         {
             r.mGame->ClickTitleLink();
             return true;
         }},
        {"lesson 2 in play, as its button puts it",
         [&](FirstRun& r)
         {
             if (r.mGame->mBoard == nullptr)
                 return false;
             r.mStage = r.mGame->PutStageInPlay(StageManagement::TUTORIAL_COUNTRY, 2, 6);
             aStage = static_cast<StageManagement::Tutor_stage*>(r.mStage);
             EXPECT_EQ(aStage->mMission->GlobalMissionNumber, 101);
             return true;
         }},
        {"its customers come in, drained",
         [&](FirstRun&)
         {
             // Waits for step 7, two customers and a patience drain above 0, so a lesson that kept
             // running behind the menu would change the snapshot.
             return aStage->mTutorialStep == 7 && aStage->mSpawner.CustomerCount() == 2 &&
                    aStage->mMission->ClientPatientDropRate > 0 &&
                    aStage->GetTutorView()->mMenuButton != nullptr;
         }},
        {"the menu button",
         [&](FirstRun& r)
         {
             firstrun::ClickCentre(r, aStage->GetTutorView()->mMenuButton);
             return true;
         }},
        {"the question: yes, once grown",
         [](FirstRun& r)
         {
             Ovra::YesNoDlg* d = r.mGame->mYesNoDlg;
             // Waits until the question has grown to full scale.
             if (d == nullptr || d->mParent == nullptr || d->mScale < 1.0f)
                 return false;
             firstrun::ClickCentre(r, d->mOkButton, d->mX, d->mY);
             return true;
         }},
        {"main menu",
         [&](FirstRun& r)
         {
             if (r.mGame->mBoard->mState != Ovra::Board::STATE_MAIN_MENU ||
                 r.mGame->mBoard->mCurrentView == aStage->GetTutorView())
                 return false;
             // Snapshot and sample count taken on the first update in the main menu.
             aLeft = aState();
             aSamplesLeft = r.mGame->mSamples.size();
             return true;
         }},
        // Ten seconds on the menu, a click on its empty left half now and then.
        {"ten seconds on the menu",
         [&](FirstRun& r)
         {
             // A click every 97 updates, placed by aWait: at 97 it lands on (197, 297), at 194 on
             // (294, 394). x stays between 100 and 399.
             if (++aWait % 97 == 0)
                 r.mGame->Click(100 + aWait % 300, 200 + aWait % 250);
             // 1000 updates make up the ten seconds.
             if (aWait < 1000)
                 return false;
             EXPECT_EQ(r.mGame->mBoard->mStageSet->GetCurrentStage(), aStage);
             EXPECT_EQ(aState(), aLeft) << "the lesson's day changed behind the menu";
             EXPECT_EQ(std::vector<int>(r.mGame->mSamples.begin() + static_cast<std::ptrdiff_t>(aSamplesLeft),
                                        r.mGame->mSamples.end()),
                       std::vector<int>{})
                 << "a sound of the lesson over the menu";
             return true;
         }},
        {"story",
         [](FirstRun& r)
         {
             auto* aMenu = dynamic_cast<ViewManagement::MainMenuView*>(r.mGame->mBoard->mCurrentView);
             return aMenu != nullptr &&
                    firstrun::ClickBoardButton(r, aMenu, ViewManagement::MainMenuView::BUTTON_STORY);
         }},
        {"story: continue, once grown",
         [](FirstRun& r)
         {
             Ovra::StartGameDialog* d = r.mGame->mStartGameDialog;
             if (d == nullptr || d->mParent == nullptr || d->mScale < 1.0f || d->mContinueButton == nullptr)
                 return false;
             firstrun::ClickCentre(r, d->mContinueButton, d->mX, d->mY);
             return true;
         }},
        {"world map, which saves the profile", [](FirstRun& r) { return firstrun::OnTheMap(*r.mGame); }},
    };
    // The runner runs the next step on each Update and moves on when that step returns true.
    FirstRunner aRunner(aRun, aSteps);
    aGame->mScript = [&](StartedGame& g)
    {
        aRunner.Update(g);
        if (aRunner.Done())
            g.Quit();
    };
    // Set before Start, which is what runs the script, so every step finds the game.
    aRun.mGame = aGame.get();
    aGame->Init();
    aGame->Start();
    ASSERT_TRUE(aRunner.Done()) << "stopped at: " << aRunner.NextName();

    // The profile is read back from disk, as saved on the world map, to show that leaving the
    // lesson recorded no lost customers.
    int aCur = -1;
    std::string aNames[5];
    ASSERT_TRUE(aGame->mProfiles.LoadPlayerList(&aCur, aNames));
    User* aLoaded = nullptr;
    ASSERT_TRUE(aGame->mProfiles.LoadUser(0, aNames, &aLoaded));
    // Takes ownership of the user that LoadUser returned.
    std::unique_ptr<User> aSaved(aLoaded);
    EXPECT_EQ(aSaved->mCustomersLost, 0);
}
} // namespace
