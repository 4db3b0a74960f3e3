// A new player's first mission, started by clicks through the opening comic on the sample data:
// England's floor as its first mission lays it out, with the player's stock and the first
// mission's two species featured; and England's first mission started after its fifth, whose
// bed menus offer only what the first mission does.
#include "tests/e2e/FirstRunSteps.h"
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/BoardViewCache.h"
#include "brisklet/shell/OpenComicView.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

#include <set>

using namespace ovratest;

namespace
{
// The species button of kind 3, whose first breed mission 4 adds.
constexpr int KIND_3_BUTTON = 3;

// Adds nothing to GameDriverTest.
class MissionStartTest : public GameDriverTest
{
protected:
};

TEST_F(MissionStartTest, TheOpeningComicStartsEnglandsFirstMissionOnItsLayout)
{
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    // Counts script calls, one step per call. The third call checks the stage and quits, so aStep
    // ends at 3.
    int aStep = 0;
    aGame->mScript = [&](StartedGame& theGame)
    {
        // The board is read through the title screen on every call.
        Ovra::Board* aBoard = theGame.mTitleScreen->mBoard;
        if (aStep == 0)
        {
            theGame.ClickTitleLink();
            // After the title link is clicked, the board is put straight into the comic state. Its
            // current view must then be the cache's opening comic view, and a click at (400, 300)
            // turns its page.
            aBoard->SetState(Ovra::Board::STATE_COMIC);
            EXPECT_EQ(aBoard->mCurrentView, aBoard->mViewCache->GetOpenComicView());
            theGame.Click(400, 300);
        }
        else if (aStep == 1)
            theGame.Click(10, 590);
        else if (aStep == 2)
        {
            // By the third call the clicks must have started England's stage, country index 0, on
            // section 1 of global mission 0.
            StageManagement::Stage* aStage = aBoard->mStageSet->GetCurrentStage();
            ASSERT_NE(aStage, nullptr);
            EXPECT_EQ(aStage->mCountryIndex, 0);
            ASSERT_NE(aStage->mMission, nullptr);
            EXPECT_EQ(aStage->mMission->mSection, 1);
            EXPECT_EQ(aStage->mMission->GlobalMissionNumber, 0);

            FloorGrid* aGrid = aStage->GetFloorGrid();
            // Each of the four beds sits on its slot's cell, and the floor grid's cell points back
            // to that same bed.
            ASSERT_EQ(aStage->mBedList.Count(), 4);
            for (int i = 0; i < 4; ++i)
            {
                const FloorSlot& aSlot = aStage->mBedSlots[i];
                Bed* aBed = aStage->mBedList.GetBed(i);
                EXPECT_EQ(aBed->mCell, aSlot.mCell) << i;
                EXPECT_EQ(aGrid->mCells[aSlot.mCell].mBed, aBed) << i;
            }
            // There are three pet storages, and each hold slot shares its cell with the cage slot
            // of the same index.
            ASSERT_EQ(aStage->mPetStorageList.Count(), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(aStage->mHoldSlots[i].mCell, aStage->mCageSlots[i].mCell);

            ASSERT_EQ(aStage->mItemTableList.Count(), 3);
            User* aUser = theGame.mUser;
            // The six supply stations hold the user's six stocks in order. Stations 0 to 2 are
            // centred on their cell's position plus their offset, while stations 3 to 5 have
            // centre x -50.
            const int aStocks[6] = {aUser->mSupplyStock1, aUser->mSupplyStock2, aUser->mSupplyStock3,
                                    aUser->mSupplyStock4, aUser->mSupplyStock5, aUser->mSupplyStock6};
            for (int i = 0; i < 6; ++i)
            {
                const SupplyStation& aStation = aStage->mSupplyShelf.GetStation(i);
                EXPECT_EQ(aStation.mStock, aStocks[i]) << i;
                int x = 0;
                int y = 0;
                aStage->GetCellPosition(aStage->mStationSlots[i].mCell, &x, &y);
                if (i < 3)
                {
                    EXPECT_EQ(aStation.mCenterX, x + aStage->mStationOffsets[i].mOffsetX) << i;
                    EXPECT_EQ(aStation.mCenterY, y + aStage->mStationOffsets[i].mOffsetY) << i;
                }
                else
                    EXPECT_EQ(aStation.mCenterX, -50) << i;
            }

            // The first two species choices must be species 0 and 2 in either order, the third
            // choice holds -1, and no pets exist yet.
            std::set<int> aFeatured = {aStage->mSpeciesChoices[0].mSpecies,
                                       aStage->mSpeciesChoices[1].mSpecies};
            EXPECT_EQ(aFeatured, std::set<int>({0, 2}));
            EXPECT_EQ(aStage->mSpeciesChoices[2].mSpecies, -1);
            EXPECT_EQ(aStage->mPetList.Count(), 0);
            theGame.Quit();
        }
        ++aStep;
    };
    aGame->Init();
    aGame->Start();
    EXPECT_EQ(aStep, 3);
    EXPECT_TRUE(aGame->mImageMisses.empty());
}

TEST_F(MissionStartTest, AnEarlierMissionStartedAfterALaterOneLocksWhatItDoesNotOffer)
{
    // A player whose mission number is already 4.
    MakePlayer("abc", [](::User& u) { u.mMissionNumber = 4; });
    auto aGame = std::make_unique<StartedGame>();
    FirstRun aRun;
    // This pointer is taken in the third step and is hovered and clicked in the sixth.
    const SelectSpeciesButton* aLocked = nullptr;
    std::vector<FirstRunStep> aSteps = {
        {"title link",
         [](FirstRun& r)
         {
             r.mGame->ClickTitleLink();
             return true;
         }},
        {"England's fifth mission, from its marker",
         [](FirstRun& r)
         {
             if (r.mGame->mBoard == nullptr)
                 return false;
             // Country 0 with 5 selects global mission 4. There all three choices are featured and
             // bed 0's kind-3 button is enabled.
             r.mGame->mBoard->SelectCountry(0, 5);
             r.mStage = r.mGame->mBoard->mStageSet->GetCurrentStage();
             EXPECT_EQ(r.mStage->mMission->GlobalMissionNumber, 4);
             std::set<int> aFeatured;
             for (const SpeciesChoice& aChoice : r.mStage->mSpeciesChoices)
                 aFeatured.insert(aChoice.mSpecies);
             EXPECT_EQ(aFeatured, std::set<int>({0, 2, 8})) << "all three offered species are featured";
             EXPECT_FALSE(r.mStage->mBedList.GetBed(0)->mSpeciesButtons[KIND_3_BUTTON].mDisabled);
             return true;
         }},
        {"England's first mission started by its number, and played",
         [&](FirstRun& r)
         {
             StartedGame& g = *r.mGame;
             // Starting mission 0 must keep the same stage object and switch it to global mission
             // 0, which disables the kind-3 button on every bed.
             g.mBoard->StartMission(0);
             EXPECT_EQ(g.mBoard->mStageSet->GetCurrentStage(), r.mStage);
             EXPECT_EQ(r.mStage->mMission->GlobalMissionNumber, 0);
             for (int i = 0; i < r.mStage->mBedList.Count(); ++i)
                 EXPECT_TRUE(r.mStage->mBedList.GetBed(i)->mSpeciesButtons[KIND_3_BUTTON].mDisabled) << i;
             aLocked = &r.mStage->mBedList.GetBed(0)->mSpeciesButtons[KIND_3_BUTTON];
             // The stage's money is copied from the user's before SetState(6) is called.
             r.mStage->mMoney = g.mUser->mMoney;
             r.mStage->SetState(6);
             return true;
         }},
        {"bed 0 clicked",
         [](FirstRun& r)
         {
             int x = 0;
             int y = 0;
             // Clicks the centre of bed 0's cell, with no hover condition to wait for.
             firstrun::CellCentre(r, r.mStage->mBedList.GetBed(0)->mCell, &x, &y);
             return firstrun::HoverAndClick(r, x, y, [] { return true; });
         }},
        {"its species menu open",
         [](FirstRun& r) { return r.mStage->mKeeper->mState == Keeper::STATE_BED_MENU; }},
        {"the kind no customer of this mission asks for, clicked",
         [&](FirstRun& r) {
             // The click on the locked button must wait until the button reports a hover of 1.
             return firstrun::HoverAndClick(r, aLocked->mX, aLocked->mY,
                                            [&] { return aLocked->mHover == 1; });
         }},
        {"no animal menu opens",
         [](FirstRun& r)
         {
             Bed* aBed = r.mStage->mBedList.GetBed(0);
             // A menu state of 1 makes this step return false. Any other state must not be 2 +
             // KIND_3_BUTTON, which is 5, the value that would stand for kind 3's animal menu.
             if (aBed->mMenuState == 1)
                 return false;
             EXPECT_NE(aBed->mMenuState, 2 + KIND_3_BUTTON);
             return true;
         }},
    };
    FirstRunner aRunner(aRun, aSteps);
    // Advances the runner once per script call and quits as soon as every step is done.
    aGame->mScript = [&](StartedGame& g)
    {
        aRunner.Update(g);
        if (aRunner.Done())
            g.Quit();
    };
    // The steps reach the game through aRun, so its game pointer is set before Init and Start run
    // the script.
    aRun.mGame = aGame.get();
    aGame->Init();
    aGame->Start();
    // On failure, reports the name of the step the runner stopped at.
    EXPECT_TRUE(aRunner.Done()) << "stopped at: " << aRunner.NextName();
}
} // namespace
