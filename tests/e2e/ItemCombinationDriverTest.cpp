// The item combination page in the real game on the sample data, clicked as a player does: the
// hint pages while the second mission is closed, then two items combined into a new one.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/TitleScreen.h"
#include "brisklet/views/ItemCombinationView.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

using namespace ovratest;

namespace
{
// Adds nothing to GameDriverTest; it only gives these cases their own test name.
class ItemCombinationDriverTest : public GameDriverTest
{
};

TEST_F(ItemCombinationDriverTest, HintPagesThenTwoItemsCombinedByClicks)
{
    MakePlayer("abc");
    auto aGame = std::make_unique<StartedGame>();
    // The script runs as a state machine, and each call of mScript does the work of one step. MENU
    // and BOARD act straight away, while every later step first waits for drawn frames.
    enum Step
    {
        MENU,
        BOARD,
        HINT_PAGES,
        OPENED,
        FIRST_ITEM,
        SECOND_ITEM,
        RESULT,
        GO,
        DONE,
    };
    Step aStep = MENU;
    int aWait = 0;
    int aShownAt = 0; // presents when the last action was taken
    int aGoClicks = 0;
    StageManagement::Stage* aStage = nullptr;
    ViewManagement::ItemCombinationView* aView = nullptr;
    std::vector<int> aTutorialPages;
    aGame->mScript = [&](StartedGame& g)
    {
        // A guard of 3000 script calls: a step that never advances fails the test, names the step
        // it stopped at and quits, so that Start returns.
        if (++aWait >= 3000)
        {
            ADD_FAILURE() << "stuck at step " << aStep;
            g.Quit();
            return;
        }
        // Each action after a frame drawn since the last one.
        if (aStep >= HINT_PAGES && g.mPresents < aShownAt + 2)
            return;
        // Each click records the present count, so the next step waits until two more frames have
        // been presented after it.
        auto aClick = [&](int x, int y, Step theNext)
        {
            g.Click(x, y);
            aShownAt = g.mPresents;
            aStep = theNext;
        };
        // Clicks the centre of the view's go button, computed from the button's own position and
        // size. If the button is null, ASSERT_NE returns from this lambda only, without clicking.
        auto aClickGo = [&](Step theNext)
        {
            Ovra::ButtonWidget* aGo = aView->mGoButton;
            ASSERT_NE(aGo, nullptr);
            aClick(aGo->mX + aGo->mWidth / 2, aGo->mY + aGo->mHeight / 2, theNext);
        };
        switch (aStep)
        {
        case MENU:
        {
            g.ClickTitleLink();
            aStep = BOARD;
            break;
        }
        case BOARD:
            // Returns without advancing until the board and its stage set exist.
            if (g.mBoard == nullptr || g.mBoard->mStageSet == nullptr)
                return;
            aStage = g.PutStageInPlay(0, 1, 4);
            aView = aStage->mItemCombinationView;
            // Putting the stage in play must make the item combination view the stage's current
            // view.
            ASSERT_EQ(aStage->GetCurrentView(), aView);
            aShownAt = g.mPresents;
            aStep = HINT_PAGES;
            break;
        case HINT_PAGES:
            // While the stage stays in phase 4, each go click first records the hint page on show.
            // The final check expects pages 0, 1, 2 and 3, which is four clicks before the phase
            // leaves 4.
            if (aStage->mPhase == 4)
            {
                aTutorialPages.push_back(aView->mTutorialPage);
                aClickGo(HINT_PAGES);
                ++aGoClicks;
                break;
            }
            // Once the hint pages are done, the stage must be back in phase 1.
            EXPECT_EQ(aStage->mPhase, 1);
            // The second mission open, two items owned whose pair makes item 55.
            g.mUser->mMissionStates[1] = 1;
            g.mUser->mRewardItems[4].mAvailable = false;
            g.mUser->mRewardItems[11].mAvailable = false;
            // Sets phase 4 again, now with the mission state changed. Recording the present count
            // makes OPENED wait for the page to be drawn.
            aStage->SetState(4);
            aShownAt = g.mPresents;
            aStep = OPENED;
            break;
        case OPENED:
            // The grid lists exactly the two items whose availability was turned off above.
            ASSERT_EQ(aView->mGrid.size(), 2u);
            aClick(50, 120, FIRST_ITEM); // grid entry 0, item 4
            break;
        case FIRST_ITEM:
            EXPECT_EQ(aView->mFirstBox, 0);
            aClick(140, 120, SECOND_ITEM); // entry 1, item 11
            break;
        case SECOND_ITEM:
            // After both picks the result box must read 155. After the click at (630, 520) it must
            // read 2, and item 55's mAvailable must be false.
            EXPECT_EQ(aView->mResultBox, 155);
            aClick(630, 520, RESULT);
            break;
        case RESULT:
            EXPECT_FALSE(g.mUser->mRewardItems[55].mAvailable);
            EXPECT_EQ(aView->mResultBox, 2);
            aClickGo(GO);
            break;
        case GO:
            // Go takes the stage back to phase 1, and the run quits.
            EXPECT_EQ(aStage->mPhase, 1);
            aStep = DONE;
            g.Quit();
            break;
        case DONE:
            break;
        }
    };
    aGame->Init();
    aGame->Start();
    // Beyond reaching DONE, the run must miss no image and must have requested each of the four
    // listed artwork paths.
    EXPECT_EQ(aStep, DONE);
    EXPECT_EQ(aTutorialPages, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
    for (const char* aPath : {"Artwork/comb/bg", "Artwork/tutorial/howtouse2.png",
                              "Artwork/fx/FX_ItemSetupStore_combine", "Artwork/tutorial/ItemCombination04"})
        EXPECT_NE(std::find(aGame->mImageRequests.begin(), aGame->mImageRequests.end(), aPath),
                  aGame->mImageRequests.end())
            << aPath;
}
} // namespace
