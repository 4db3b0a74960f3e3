// The world map as a returning player reaches it in the real game on the sample data: story,
// continue, the map with the reached missions' markers, and a marker click through the window
// that opens the first English mission's day's hits.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/views/TodayHitsView.h"
#include "brisklet/views/WorldMapView.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

using namespace ovratest;

namespace
{
class WorldMapDriverTest : public GameDriverTest
{
};

TEST_F(WorldMapDriverTest, MarkerClickedOnTheMapOpensItsMissionsHits)
{
    // The player has missions 0 to 2 set to state 1, is on mission 2 and is not new, so the story
    // button leads to the continue dialog rather than a first start.
    MakePlayer("abc",
               [](::User& theUser)
               {
                   for (int i = 0; i <= 2; ++i)
                       theUser.mMissionStates[i] = 1;
                   theUser.mMissionNumber = 2;
                   theUser.mIsNewUser = 0;
               });
    auto aGame = std::make_unique<StartedGame>();
    enum
    {
        TITLE,
        MENU,
        DIALOG,
        MAP,
        HITS
    };
    // The script runs once per update. Each case returns early until its screen is ready, and
    // aStep moves on only after that step has clicked.
    int aStep = TITLE;
    int aWaits = 0;
    std::vector<int> anOpen;
    aGame->mScript = [&](StartedGame& g)
    {
        // aWaits counts calls across all steps, so the whole walk must finish within 500 updates.
        ASSERT_LT(++aWaits, 500) << "stuck at step " << aStep;
        switch (aStep)
        {
        case TITLE:
        {
            g.ClickTitleLink();
            aStep = MENU;
            break;
        }
        case MENU:
            if (g.mBoard == nullptr || g.mBoard->mState != Ovra::Board::STATE_MAIN_MENU)
                return;
            g.Click(547 + 5, 180 + 5); // story
            aStep = DIALOG;
            break;
        case DIALOG:
        {
            Ovra::StartGameDialog* aDialog = g.mStartGameDialog;
            if (aDialog == nullptr || aDialog->mContinueButton == nullptr)
                return;
            // The button's position is relative to the dialog, so both origins are added before
            // stepping 5 pixels inside.
            g.Click(aDialog->mX + aDialog->mContinueButton->mX + 5,
                    aDialog->mY + aDialog->mContinueButton->mY + 5);
            aStep = MAP;
            break;
        }
        case MAP:
        {
            // The map view and its markers appear some updates after the click, so both are
            // polled.
            auto* aMap = dynamic_cast<ViewManagement::WorldMapView*>(g.mBoard->mCurrentView);
            if (aMap == nullptr || aMap->mMarkers[0] == nullptr)
                return;
            // Enabled marker indexes are kept for the check after the run, which expects exactly
            // the three missions set above.
            for (int i = 0; i < ::User::NUM_MISSIONS; ++i)
                if (!aMap->mMarkers[i]->mDisabled)
                    anOpen.push_back(i);
            g.Click(193 + 14, 181 + 14); // marker 211
            aStep = HITS;
            break;
        }
        case HITS:
        {
            StageManagement::Stage* aStage = g.mBoard->mStageSet->GetCurrentStage();
            if (aStage == nullptr || aStage->mPhase != 2)
                return;
            // Clicking the first mission's marker makes mission 0 current, both in the stage and
            // in the user's mMissionNumber (set to 2 above).
            EXPECT_EQ(aStage->mCountryIndex, 0);
            ASSERT_NE(aStage->mMission, nullptr);
            EXPECT_EQ(aStage->mMission->GlobalMissionNumber, 0);
            EXPECT_EQ(g.mUser->mMissionNumber, 0);
            EXPECT_EQ(g.mBoard->mCurrentView, aStage->mTodayHitsView);
            EXPECT_EQ(aStage->mTodayHitsView->mOpenedFromBlog, 0);
            // Quit ends the loop that Start runs, so the checks after it see the final step.
            g.Quit();
            break;
        }
        }
    };
    aGame->Init();
    aGame->Start();
    EXPECT_EQ(aStep, HITS);
    EXPECT_EQ(anOpen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
    // Each particle image must have been requested at least once during the walk.
    for (const char* aPath : {"particle/star.png", "particle/stageunlock.png", "particle/ball.png"})
        EXPECT_NE(std::find(aGame->mImageRequests.begin(), aGame->mImageRequests.end(), aPath),
                  aGame->mImageRequests.end())
            << aPath;
}
} // namespace
