// The tutorial's first lesson played through the real game's window procedure on the sample
// data: a pet placed on bed 0, fed from station 0 and sold to the lesson's buyer, then the menu
// button's question answered yes into the main menu.
#include "tests/e2e/GameDriver.h"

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
    void MakePlayer(const std::string& theName)
    {
        auto aGame = std::make_unique<StartedGame>();
        aGame->mScript = [&](StartedGame& theGame)
        {
            theGame.mUser->mName = theName;
            theGame.mPlayerNames[0] = theName;
            theGame.mCurPlayer = 0;
            EXPECT_TRUE(theGame.SaveUser(0));
            EXPECT_TRUE(theGame.SavePlayerList());
            theGame.Quit();
        };
        aGame->Init();
        aGame->Start();
    }
};

// A script of stages, each run once per update until it answers true.
using ScriptStep = std::function<bool(StartedGame&)>;

TEST_F(TutorialDriverTest, LessonOnePlayedThroughTheWindowThenYesReturnsToTheMenu)
{
    // The pointers draw through the matrix route, whose fillers the travel blog registers.
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    StageManagement::Tutor_stage* aStage = nullptr;
    ViewManagement::Tutor_View* aView = nullptr;
    Bed* aBed = nullptr;
    const SelectSpeciesButton* aSpecies = nullptr;
    const SelectAnimalButton* anAnimal = nullptr;
    int aShown = 0;
    auto BedCentre = [&](int* x, int* y)
    {
        const RectangleCell& aCell = aStage->GetFloorGrid()->mCells[aBed->mCell];
        *x = aCell.mCenterX;
        *y = aCell.mCenterY;
    };
    // Hovers read the position before the last move: two moves, a pixel apart, then the click.
    auto HoverThenClick = [](StartedGame& g, int x, int y, const int* theHover, int* thePhase)
    {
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
    int aPhase = 0;
    const std::vector<ScriptStep> aScript = {
        [&](StartedGame& g)
        {
            Ovra::HyperlinkWidget* aLink = g.mTitleScreen->mContinueLink;
            g.Click(aLink->mX + aLink->mWidth / 2, aLink->mY + aLink->mHeight / 2);
            return true;
        },
        [&](StartedGame& g)
        {
            if (g.mBoard == nullptr)
                return false;
            // What the start page's lesson star does: the tutorial's lesson 1 in play.
            aStage = static_cast<StageManagement::Tutor_stage*>(g.PutStageInPlay(8, 1, 6));
            EXPECT_EQ(aStage, g.mBoard->mStageSet->mTutorStage.get());
            EXPECT_EQ(aStage->mMission->GlobalMissionNumber, 100);
            EXPECT_EQ(aStage->mMission->GrowRate, 100);
            EXPECT_EQ(aStage->mMoney, g.mUser->mMoney);
            aView = aStage->GetTutorView();
            EXPECT_EQ(g.mBoard->mCurrentView, aView);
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
            if (++aShown < 20)
                return false;
            g.Click(301, 322);
            return true;
        },
        [&](StartedGame& g)
        {
            if (g.mBoard->mState != Ovra::Board::STATE_MAIN_MENU || g.mBoard->mCurrentView == aView)
                return false;
            EXPECT_EQ(g.mUser->mCageItems[0], 0);
            EXPECT_TRUE(aView->mFXList.empty());
            EXPECT_TRUE(aView->mPetFXList.empty());
            EXPECT_TRUE(aView->mTopAnims.mAnims.empty());
            EXPECT_TRUE(aView->mAnims.mAnims.empty());
            EXPECT_EQ(aStage->mPointer, nullptr);
            aShown = 0;
            return true;
        },
        // The menu runs on, the lesson's stage still current.
        [&](StartedGame& g)
        {
            if (++aShown == 5)
                g.Click(400, 300);
            return aShown >= 30;
        },
    };
    size_t aNext = 0;
    int aWait = 0;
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
    for (const std::string& aPath : aGame->mImageRequests)
        aTutorImages += aPath.rfind("Artwork/tutor/", 0) == 0;
    EXPECT_GE(aTutorImages, 6); // the lesson's five panels and its pointer
}
} // namespace
