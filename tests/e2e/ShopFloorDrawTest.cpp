// The shop floor's moving parts drawn by the real game on the sample data through a day:
// England's first mission in play, the keeper sent to a bed and then to a station by clicks,
// the day run out on the fake clock with every frame drawn, the banner acknowledged after its
// 1500 ms, and the day closed into the summary.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

using namespace ovratest;

namespace
{
class ShopFloorDrawTest : public GameDriverTest
{
protected:
};

TEST_F(ShopFloorDrawTest, TheKeeperPanelAndBarsAreDrawnThroughADay)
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
        CLICK_STATION,
        DAY_RUNNING,
        BANNER,
        CLOSING,
        DONE,
    };
    Step aStep = MENU;
    int aWait = 0;
    StageManagement::Stage* aStage = nullptr;
    ViewManagement::StageView* aView = nullptr;
    int aWalkingFrames = 0;
    int aFramesAfterStart = 0;
    int aPresentsAtStart = 0;
    unsigned aLastDraw = 0;
    int aDrawsSeen = 0;
    int aUpdatesSeen = 0;
    bool aHeldUntilClicked = true;
    bool aWalkDrawn = false;
    int aMenusClosed = 0;
    std::vector<std::string> aUndrawn;
    aGame->mScript = [&](StartedGame& g)
    {
        if (++aWait >= 4000)
        {
            ADD_FAILURE() << "stuck at step " << aStep;
            g.Quit();
            return;
        }
        if (aView && aStep >= CLICK_BED && aStep <= DAY_RUNNING)
        {
            // The floor is drawn between updates: a new draw stamp, every step or nearly.
            ++aUpdatesSeen;
            if (aView->mLastDrawTick != aLastDraw)
                ++aDrawsSeen;
            aLastDraw = aView->mLastDrawTick;
            if (aStage->mKeeper->mState == Keeper::STATE_WALKING)
                ++aWalkingFrames;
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
            g.mUser->mMissionNumber = 0;
            aStage = g.PutStageInPlay(0, 1, 6);
            aStage->mMission->TotalTimeInDay = 20;
            aView = aStage->GetCountryView();
            aView->mLastDrawTick = 0;
            aStep = DRAWN;
            aWait = 0;
            break;
        case DRAWN:
            if (aView->mLastDrawTick == 0)
                return;
            aPresentsAtStart = g.mPresents;
            aLastDraw = aView->mLastDrawTick;
            aStep = CLICK_BED;
            break;
        case CLICK_BED:
        {
            const RectangleCell& aCell = aStage->GetFloorGrid()->mCells[aStage->mBedList.GetBed(0)->mCell];
            g.Click(aCell.mCenterX, aCell.mCenterY);
            aStep = CLICK_STATION;
            aWait = 0;
            break;
        }
        case CLICK_STATION:
        {
            if (aStage->mKeeper->mState != Keeper::STATE_WALKING)
                return;
            const SupplyStation& aStation = aStage->mSupplyShelf.GetStation(0);
            g.Click(aStation.mCenterX, aStation.mCenterY);
            aStep = DAY_RUNNING;
            aWait = 0;
            break;
        }
        case DAY_RUNNING:
            // The keeper's arrival at the bed opens its species menu, which holds the day: a
            // click beside the menu closes it.
            if (aStage->mKeeper->mState == Keeper::STATE_BED_MENU)
            {
                g.Click(5, 595);
                ++aMenusClosed;
                return;
            }
            if (aStage->mResultState != 1)
                return;
            aFramesAfterStart = g.mPresents - aPresentsAtStart;
            aStep = BANNER;
            break;
        case BANNER:
            // The full-size banner stays until the player clicks.
            if (aStage->mResultState != 1)
                aHeldUntilClicked = false;
            if (aView->mDayEndElapsed < 2000)
                return;
            g.Click(400, 20);
            aStep = CLOSING;
            aWait = 0;
            break;
        case CLOSING:
            // The click, the banner's end and the day's close come between two updates.
            if (aStage->mPhase != 7)
                return;
            EXPECT_EQ(aStage->mResultState, 0);
            EXPECT_EQ(aStage->mDayOver, 0);
            {
                // The pictures came from the sample data and reached the screen.
                Ovra::Image** anImages = g.mImages;
                for (int i = Ovra::IMG_CHAR_0001_WALK_90; i <= Ovra::IMG_CHAR_0001_WALK_LR_45; ++i)
                    aWalkDrawn = aWalkDrawn || (anImages[i] && anImages[i]->mDrawn);
                for (Ovra::Image* anImage :
                     {anImages[Ovra::IMG_BG_UI], anImages[Ovra::IMG_BG_S1], anImages[Ovra::IMG_BG_S3],
                      aView->mClockImage, aView->mPanelImage2})
                    if (anImage == nullptr || !anImage->mDrawn)
                        aUndrawn.push_back(anImage ? anImage->mFilePath : "null");
            }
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
    EXPECT_TRUE(aHeldUntilClicked);
    EXPECT_GT(aWalkingFrames, 0);
    EXPECT_EQ(aMenusClosed, 1);
    EXPECT_GT(aFramesAfterStart, 0);
    // Drawn between (nearly) every two updates of the day.
    EXPECT_GE(aDrawsSeen * 10, aUpdatesSeen * 9) << aDrawsSeen << " of " << aUpdatesSeen;
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});

    EXPECT_TRUE(aWalkDrawn);
    EXPECT_EQ(aUndrawn, std::vector<std::string>{});
}
} // namespace
