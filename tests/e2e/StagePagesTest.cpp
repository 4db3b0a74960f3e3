// The pages around a shop day played through the real game on the sample data: the travel blog
// of England's first mission, the day's hits with their hint pages, the day itself untouched,
// and the summary whose next button leads on.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/BoardViewCache.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/TodayHitsView.h"
#include "brisklet/views/TodaySummaryView.h"
#include "brisklet/views/WorldMapView.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

using namespace ovratest;

namespace
{
// Helpers that find and click the view's buttons by id, and pass the title screen.
class StagePagesTest : public GameDriverTest
{
protected:
    // The centre of the Board's button with theId; false when it is not on the Board.
    static bool ButtonCentre(ViewManagement::GameView* theView, int theId, int* x, int* y)
    {
        // Buttons without a parent are skipped as not placed. The first placed match wins, and its
        // centre is half the size past its corner: at x 100 and width 50, x is 125.
        for (Ovra::ButtonWidget* aButton : theView->GetMadeButtons())
            if (aButton->mId == theId && aButton->mParent != nullptr)
            {
                *x = aButton->mX + aButton->mWidth / 2;
                *y = aButton->mY + aButton->mHeight / 2;
                return true;
            }
        return false;
    }

    static void ClickButton(StartedGame& g, ViewManagement::GameView* theView, int theId)
    {
        int x = 0;
        int y = 0;
        // A failed assertion here only ends this helper, and the script goes on to its next step
        // without the click.
        ASSERT_TRUE(ButtonCentre(theView, theId, &x, &y)) << theId;
        g.Click(x, y);
    }

    static void ContinueToBoard(StartedGame& g) { g.ClickTitleLink(); }
};

TEST_F(StagePagesTest, BlogHitsDayAndSummaryOfEnglandsFirstMission)
{
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    // Steps run in this order; each script call handles the current step and advances only when
    // its condition holds.
    enum Step
    {
        MENU,
        IN_PLAY,
        BLOG,
        HITS,
        HINTS,
        HITS_GO,
        BLOG_AGAIN,
        DAY_RUNNING,
        BANNER,
        SUMMARY,
        NEXT,
        DONE,
    };
    Step aStep = MENU;
    int aWait = 0;
    int aPagesTurned = 0;
    StageManagement::Stage* aStage = nullptr;
    aGame->mScript = [&](StartedGame& g)
    {
        // Watchdog: 4000 script calls without the step moving on fails the test and quits; each
        // advancing step resets aWait.
        if (++aWait >= 4000)
        {
            ADD_FAILURE() << "stuck at step " << aStep;
            g.Quit();
            return;
        }
        switch (aStep)
        {
        case MENU:
            ContinueToBoard(g);
            aStep = IN_PLAY;
            aWait = 0;
            break;
        case IN_PLAY:
            if (g.mBoard == nullptr)
                return;
            // The mission state and both tutorial flags are cleared, so the hits show their hint
            // pages and the map's unlock happens; the last step expects all of them set again.
            g.mUser->mMissionNumber = 0;
            g.mUser->mMissionStates[1] = 0;
            g.mUser->mTutorialShown[1] = 0;
            g.mUser->mTutorialShown[2] = 0;
            // Selected directly, to start at the blog (the map opens the hits; see FirstRunTest).
            g.mBoard->SelectCountry(0, 1);
            aStage = g.mBoard->mStageSet->GetCurrentStage();
            // A ten-unit day keeps the running part short.
            aStage->mMission->TotalTimeInDay = 10;
            EXPECT_EQ(aStage->mPhase, 1);
            EXPECT_EQ(g.mBoard->mCurrentView, aStage->mBlogView);
            aStep = BLOG;
            aWait = 0;
            break;
        case BLOG:
            // The blog's buttons are only clicked once at least two characters have been typed.
            if (ViewManagement::gBlogTypedChars < 2)
                return;
            ClickButton(g, aStage->mBlogView, ViewManagement::StageBlogView::HITS_BUTTON_ID);
            aStep = HITS;
            aWait = 0;
            break;
        case HITS:
            // Phase 2 is the hits page; phase 1, checked on entry and again on the way back, is
            // the blog.
            if (aStage->mPhase != 2)
                return;
            EXPECT_EQ(aStage->mTodayHitsView->mOpenedFromBlog, 1);
            aStep = HINTS;
            aWait = 0;
            break;
        case HINTS:
        {
            ViewManagement::TodayHitsView* aHits = aStage->mTodayHitsView;
            // Tutorial step 4 means the hint pages are done. A click is only sent while the hint
            // is fully opaque and not already advancing, so each click turns exactly one page;
            // three are expected at the end.
            if (aHits->mTutorialStep == 4)
            {
                aStep = HITS_GO;
                aWait = 0;
                return;
            }
            if (aHits->mTutorialAlpha != 255 || aHits->mTutorialAdvance)
                return;
            g.Click(400, 300);
            ++aPagesTurned;
            break;
        }
        case HITS_GO:
            ClickButton(g, aStage->mTodayHitsView, ViewManagement::TodayHitsView::GO_BUTTON_ID);
            aStep = BLOG_AGAIN;
            aWait = 0;
            break;
        case BLOG_AGAIN:
            if (aStage->mPhase != 1 || ViewManagement::gBlogTypedChars < 2)
                return;
            ClickButton(g, aStage->mBlogView, ViewManagement::StageBlogView::GO_BUTTON_ID);
            aStep = DAY_RUNNING;
            aWait = 0;
            break;
        case DAY_RUNNING:
            aWait = 0; // the day takes its 2000 updates
            if (aStage->mResultState != 1)
                return;
            aStep = BANNER;
            break;
        case BANNER:
            // The banner is clicked only after its 1500 ms have elapsed.
            if (aStage->GetCountryView()->mDayEndElapsed < 1500)
                return;
            g.Click(400, 20);
            aStep = SUMMARY;
            aWait = 0;
            break;
        case SUMMARY:
            // Phase 7 is the summary; the next button is clicked only when the reveal has reached
            // step 14.
            if (aStage->mPhase != 7 || aStage->mTodaySummaryView->mRevealStep < 14.0f)
                return;
            aStep = NEXT;
            break;
        case NEXT:
            ClickButton(g, aStage->mTodaySummaryView, ViewManagement::TodaySummaryView::NEXT_BUTTON_ID);
            aStep = DONE;
            aWait = 0;
            break;
        case DONE:
            // Waits until the Board has moved to the world map before checking the unlock.
            if (g.mBoard->mState != Ovra::Board::STATE_WORLD_MAP)
                return;
            // The sample player ends the day at the pass line: passed.
            EXPECT_EQ(g.mUser->mMissionNumber, 1);
            // The map took the opened mission over to reveal it.
            EXPECT_EQ(g.mUser->mNewlyUnlockedMission, -1);
            EXPECT_EQ(g.mUser->mMissionStates[1], 1);
            EXPECT_EQ(g.mBoard->mViewCache->GetWorldMapView(false)->mUnlockState, 1);
            EXPECT_EQ(ViewManagement::gMapUnlockMission, 1);
            EXPECT_EQ(g.mUser->mTutorialShown[1], 1);
            EXPECT_EQ(g.mUser->mTutorialShown[2], 1);
            g.Quit();
            break;
        }
    };
    aGame->Init();
    aGame->Start();
    EXPECT_EQ(aStep, DONE);
    // The hits of England's first mission show three hint pages.
    EXPECT_EQ(aPagesTurned, 3);
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
}

// A day below the pass line leads to the blog of the next day; a tutorial lesson's summary leads
// to England's first mission and the tutorial selection.
TEST_F(StagePagesTest, SummaryNextLeadsToTheNextDayOrOutOfTheTutorial)
{
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    enum Step
    {
        MENU,
        IN_PLAY,
        NEXT_DAY,
        TUTORIAL,
        TUTORIAL_NEXT,
        DONE,
    };
    Step aStep = MENU;
    int aWait = 0;
    StageManagement::Stage* aStage = nullptr;
    aGame->mScript = [&](StartedGame& g)
    {
        // A tighter watchdog of 2000 calls per step.
        if (++aWait >= 2000)
        {
            ADD_FAILURE() << "stuck at step " << aStep;
            g.Quit();
            return;
        }
        switch (aStep)
        {
        case MENU:
            ContinueToBoard(g);
            aStep = IN_PLAY;
            aWait = 0;
            break;
        case IN_PLAY:
            if (g.mBoard == nullptr)
                return;
            g.mUser->mMissionNumber = 1;
            // England's second mission: its pass line is above the budget the stage keeps.
            aStage = g.PutStageInPlay(0, 2, 7);
            ASSERT_LT(aStage->mMoney, aStage->GetPassLine());
            aStage->mMoney -= 100;
            aStep = NEXT_DAY;
            aWait = 0;
            break;
        case NEXT_DAY:
            // A nonzero mLastTick means the summary view has been updated at least once, so its
            // next button is live.
            if (aStage->mTodaySummaryView->mLastTick == 0)
                return;
            ClickButton(g, aStage->mTodaySummaryView, ViewManagement::TodaySummaryView::NEXT_BUTTON_ID);
            aStep = TUTORIAL;
            aWait = 0;
            break;
        case TUTORIAL:
            // Back on the blog (phase 1) means the failed day led to day 2 of the same mission,
            // with the stage's money carried over to the user.
            if (aStage->mPhase != 1)
                return;
            EXPECT_EQ(aStage->mDay, 2);
            EXPECT_EQ(g.mBoard->mCurrentView, aStage->mBlogView);
            EXPECT_EQ(g.mUser->mMoney, aStage->mMoney);
            EXPECT_EQ(g.mUser->mMissionNumber, 1);
            aStage = g.PutStageInPlay(StageManagement::TUTORIAL_COUNTRY, 1, 7);
            ASSERT_GE(aStage->mMission->GlobalMissionNumber, StageManagement::FIRST_TUTORIAL_MISSION);
            aStep = TUTORIAL_NEXT;
            aWait = 0;
            break;
        case TUTORIAL_NEXT:
            if (aStage->mTodaySummaryView->mLastTick == 0)
                return;
            ClickButton(g, aStage->mTodaySummaryView, ViewManagement::TodaySummaryView::NEXT_BUTTON_ID);
            aStep = DONE;
            aWait = 0;
            break;
        case DONE:
        {
            StageManagement::Stage* aCurrent = g.mBoard->mStageSet->GetCurrentStage();
            // Waits until the current stage is no longer the tutorial's; the stage it leads to
            // must be country 0 in phase 8, holding the user's money.
            if (aCurrent == aStage)
                return;
            EXPECT_EQ(aCurrent->mCountryIndex, 0);
            EXPECT_EQ(aCurrent->mPhase, 8);
            EXPECT_EQ(aCurrent->mMoney, g.mUser->mMoney);
            g.Quit();
            break;
        }
        }
    };
    aGame->Init();
    aGame->Start();
    EXPECT_EQ(aStep, DONE);
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
}
} // namespace
