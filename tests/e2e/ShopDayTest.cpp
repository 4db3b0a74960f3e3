// A whole shop day played through the real game on the sample data: England's first mission in
// play, the keeper sent to a bed by a click, a pet placed through the bed's menus, the day run
// out on the clock exactly at the pass line, and the result acknowledged into the day summary.
#include "tests/e2e/FirstRunSteps.h"
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

#include <algorithm>

using namespace ovratest;

namespace
{
class ShopDayTest : public GameDriverTest
{
protected:
};

TEST_F(ShopDayTest, ADayOnEnglandsFirstMissionRunsOutIntoTheSummary)
{
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    enum Step
    {
        MENU,
        IN_PLAY,
        DRAWN,
        CLICK_BED,
        WALKING,
        SPECIES,
        SPECIES_CLICK,
        ANIMAL,
        ANIMAL_MOVE,
        ANIMAL_CLICK,
        DAY_RUNNING,
        BANNER,
        SUMMARY,
    };
    Step aStep = MENU;
    int aWait = 0;
    StageManagement::Stage* aStage = nullptr;
    Bed* aBed = nullptr;
    const SelectSpeciesButton* aSpecies = nullptr;
    const SelectAnimalButton* anAnimal = nullptr;
    int aKindPlaced = 0;
    int aDayEndTick = -1;
    int aDayEndMoney = -1;
    bool aSummaryReached = false;
    aGame->mScript = [&](StartedGame& g)
    {
        auto Centre = [&](int theCell, int* x, int* y)
        {
            const RectangleCell& aCell = aStage->GetFloorGrid()->mCells[theCell];
            *x = aCell.mCenterX;
            *y = aCell.mCenterY;
        };
        if (++aWait >= 4000)
        {
            ADD_FAILURE() << "stuck at step " << aStep;
            g.Quit();
            return;
        }
        switch (aStep)
        {
        case MENU:
        {
            g.ClickTitleLink();
            aStep = IN_PLAY;
            aWait = 0;
            break;
        }
        case IN_PLAY:
            if (g.mBoard == nullptr)
                return;
            // What the start pages will do: England's first mission, the player's money, phase 6.
            g.mUser->mMissionNumber = 0;
            aStage = g.PutStageInPlay(0, 1, 6);
            ASSERT_EQ(aStage->mMoney, aStage->GetPassLine()) << "the sample player starts at the pass line";
            aStage->mMission->TotalTimeInDay = 20;
            aStage->mSupplyShelf.GetStation(0).mStock = 7;
            aStage->GetCountryView()->mLastDrawTick = 0;
            aBed = aStage->mBedList.GetBed(0);
            ASSERT_TRUE(firstrun::FindChoice(*aBed, &aSpecies, &anAnimal));
            aStep = DRAWN;
            aWait = 0;
            break;
        case DRAWN:
            if (aStage->GetCountryView()->mLastDrawTick == 0)
                return;
            {
                int x = 0;
                int y = 0;
                Centre(aBed->mCell, &x, &y);
                // Hovers read the position before the last move: two moves, a pixel apart.
                g.MoveTo(x - 1, y);
            }
            aStep = CLICK_BED;
            break;
        case CLICK_BED:
        {
            int x = 0;
            int y = 0;
            Centre(aBed->mCell, &x, &y);
            g.Click(x, y);
            aStep = WALKING;
            aWait = 0;
            break;
        }
        case WALKING:
        {
            ::Keeper* k = aStage->mKeeper;
            if (k->mState != Keeper::STATE_BED_MENU)
                return;
            // The arrival at the marked bed opens its species menu and consumes the mark.
            EXPECT_EQ(k->CurrentCell(), aBed->mAccessCell);
            EXPECT_EQ(aStage->mTargetBed, aBed);
            EXPECT_EQ(aBed->mMenuState, 1);
            EXPECT_FALSE(aStage->GetFloorGrid()->mCells[aBed->mCell].mVisitMark);
            g.MoveTo(aSpecies->mX - 1, aSpecies->mY);
            aStep = SPECIES;
            aWait = 0;
            break;
        }
        case SPECIES:
            g.MoveTo(aSpecies->mX, aSpecies->mY);
            aStep = SPECIES_CLICK;
            break;
        case SPECIES_CLICK:
            if (aSpecies->mHover != 1)
                return;
            g.Click(aSpecies->mX, aSpecies->mY);
            aStep = ANIMAL;
            aWait = 0;
            break;
        case ANIMAL:
            if (aBed->mMenuState != 2 + aSpecies->mIndex)
                return;
            g.MoveTo(anAnimal->mX - 1, anAnimal->mY);
            aStep = ANIMAL_MOVE;
            aWait = 0;
            break;
        case ANIMAL_MOVE:
            g.MoveTo(anAnimal->mX, anAnimal->mY);
            aStep = ANIMAL_CLICK;
            break;
        case ANIMAL_CLICK:
            if (anAnimal->mHover != 1)
                return;
            g.Click(anAnimal->mX, anAnimal->mY);
            aStep = DAY_RUNNING;
            aWait = 0;
            break;
        case DAY_RUNNING:
            if (aKindPlaced == 0 && aBed->mPet)
                aKindPlaced = aBed->mPet->mKind;
            aWait = 0; // the day takes its 2000 updates
            if (aStage->mResultState != 1)
                return;
            aDayEndTick = aStage->mDayTick;
            aDayEndMoney = aStage->mMoney;
            aStep = BANNER;
            break;
        case BANNER:
            if (aStage->GetCountryView()->mDayEndElapsed < 1500)
                return;
            g.Click(400, 20);
            aStep = SUMMARY;
            aWait = 0;
            break;
        case SUMMARY:
            if (aStage->mPhase != 7)
                return;
            aSummaryReached = true;
            EXPECT_EQ(aStage->mResultState, 0);
            EXPECT_EQ(g.mUser->mSupplyStock1, 7);
            g.Quit();
            break;
        }
    };
    aGame->Init();
    aGame->Start();
    EXPECT_TRUE(aSummaryReached);
    constexpr int KIND_OF_BUTTON[4] = {1, 4, 2, 3};
    ASSERT_NE(aSpecies, nullptr);
    EXPECT_EQ(aKindPlaced, KIND_OF_BUTTON[aSpecies->mIndex]);
    EXPECT_EQ(aDayEndTick, 2001);
    // Exactly at the pass line the day is passed (the stock went back to the profile), and the
    // day's end sounds so.
    ASSERT_NE(aStage, nullptr);
    EXPECT_EQ(aDayEndMoney, aStage->GetPassLine());
    EXPECT_EQ(std::count(aGame->mSamples.begin(), aGame->mSamples.end(), 15), 1);
    EXPECT_EQ(std::count(aGame->mSamples.begin(), aGame->mSamples.end(), 33), 0);
    EXPECT_EQ(std::count(aGame->mSamples.begin(), aGame->mSamples.end(), 54), 2);
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
}
} // namespace
