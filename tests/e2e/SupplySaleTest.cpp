// A supply sale played through the real game on the sample data: a supply buyer comes in on
// England's first mission, a click on the shelf sends the keeper for the item, a click on the
// buyer's chair sends it to sell from one hand.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/CustomerChair.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

using namespace ovratest;

namespace
{
class SupplySaleTest : public GameDriverTest
{
protected:
};

TEST_F(SupplySaleTest, ABuyerServedFromOneHandPaysThePlainPriceAndTheIncomeBooksIt)
{
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    enum Step
    {
        MENU,
        IN_PLAY,
        SEATED,
        STATION_HOVER,
        STATION_CLICK,
        FETCHING,
        CHAIR_HOVER,
        CHAIR_CLICK,
        SELLING,
        DONE,
    };
    Step aStep = MENU;
    int aWait = 0;
    StageManagement::Stage* aStage = nullptr;
    int aStock = 0;
    size_t aFirstSample = 0;
    int aMoneyAfterFetch = 0;
    int anIncomeBefore = 0;
    int aPatience = 0;
    aGame->mScript = [&](StartedGame& g)
    {
        if (++aWait >= 4000)
        {
            ADD_FAILURE() << "stuck at step " << aStep;
            g.Quit();
            return;
        }
        const SupplyStation* aStation = aStage ? &aStage->mSupplyShelf.GetStation(0) : nullptr;
        NPC* aBuyer =
            aStage && aStage->mSpawner.CustomerCount() > 0 ? &aStage->mSpawner.GetCustomer(0) : nullptr;
        auto aChairCentre = [&]
        {
            const CustomerChair& aChair = aStage->mCustomerChairList.GetChair(0);
            const RectangleCell& aCell = aStage->GetFloorGrid()->mCells[aChair.mCell];
            return std::make_pair(aCell.mCenterX, aCell.mCenterY);
        };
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
        {
            if (g.mBoard == nullptr)
                return;
            g.mUser->mMissionNumber = 0;
            aStage = g.PutStageInPlay(0, 1, 6);
            aStage->mMission->TotalTimeInDay = 600;
            aStage->mMission->BonusLine = 1000000;
            // A patient buyer: one hand pays the plain 350 though its patience is worth more.
            aStage->mMission->ClientPatientDropRate = 0;
            aStage->mSpawner.mMaxCustomers = 0; // only the buyer below comes
            aStock = aStage->mSupplyShelf.GetStation(0).mStock;
            const int aTypes[6] = {100, 0, 0, 0, 0, 0};
            const int aSupplies[6] = {100, 0, 0, 0, 0, 0};
            const CustomerWishWeights aWeights = aStage->ComputeSpeciesWeights();
            aStage->mSpawner.SpawnCustomer(-40, 185, aStage->mCustomerChairList.GetChair(0).mCell, aTypes,
                                           aSupplies, aWeights.mSpeciesPercent, 0);
            ASSERT_EQ(aStage->mSpawner.CustomerCount(), 1);
            ASSERT_EQ(aStage->mSpawner.GetCustomer(0).mType, 0);
            ASSERT_EQ(aStage->mSpawner.GetCustomer(0).mWantedSupply, 1);
            aStep = SEATED;
            aWait = 0;
            break;
        }
        case SEATED:
            if (aBuyer == nullptr || aBuyer->mState != 0)
                return;
            // Hovers read the position before the last move: two moves, a pixel apart.
            g.MoveTo(aStation->mCenterX - 1, aStation->mCenterY);
            aStep = STATION_HOVER;
            break;
        case STATION_HOVER:
            g.MoveTo(aStation->mCenterX, aStation->mCenterY);
            aStep = STATION_CLICK;
            break;
        case STATION_CLICK:
            if (aStation->mHover != 1)
                return;
            aFirstSample = g.mSamples.size();
            g.Click(aStation->mCenterX, aStation->mCenterY);
            aStep = FETCHING;
            aWait = 0;
            break;
        case FETCHING:
        {
            if (aStage->mKeeper->mHand1 != 1)
                return;
            aMoneyAfterFetch = aStage->mMoney;
            anIncomeBefore = aStage->mDayIncome;
            const auto [x, y] = aChairCentre();
            g.MoveTo(x - 1, y);
            aStep = CHAIR_HOVER;
            aWait = 0;
            break;
        }
        case CHAIR_HOVER:
        {
            const auto [x, y] = aChairCentre();
            g.MoveTo(x, y);
            aStep = CHAIR_CLICK;
            break;
        }
        case CHAIR_CLICK:
        {
            const auto [x, y] = aChairCentre();
            g.Click(x, y);
            aStep = SELLING;
            aWait = 0;
            break;
        }
        case SELLING:
            ASSERT_NE(aBuyer, nullptr);
            if (aBuyer->mState != 4)
                return;
            // As the sale read it: its drain comes earlier in the same update.
            aPatience = aBuyer->mPatience;
            aStep = DONE;
            g.Quit();
            break;
        case DONE:
            break;
        }
    };
    aGame->Init();
    aGame->Start();
    ASSERT_EQ(aStep, DONE);
    // The keeper's footsteps come with each walk; apart from them, the click, the take, the sale.
    constexpr int FOOTSTEP = 24;
    std::vector<int> aSounds(aGame->mSamples.begin() + static_cast<std::ptrdiff_t>(aFirstSample),
                             aGame->mSamples.end());
    EXPECT_EQ(std::erase(aSounds, FOOTSTEP), 2u);
    EXPECT_EQ(aSounds, (std::vector<int>{2, aStock > 0 ? 10 : 41, 46}));
    EXPECT_EQ(aStage->mDayCustomersServed, 1);
    EXPECT_GT(aPatience, 24000);
    // The day's income books what the buyer paid.
    EXPECT_EQ(aStage->mMoney, aMoneyAfterFetch + 350);
    EXPECT_EQ(aStage->mDayIncome - anIncomeBefore, 350);
    EXPECT_EQ(aStage->mKeeper->mHand1, 0);
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
}
} // namespace
