// The day summary: the day score, the clock-paced reveal with its bursts and sounds, the figures
// and the next button's routes.
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/User.h"
#include "brisklet/views/TodaySummaryView.h"
#include "brisklet/views/WorldMapView.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace ovratest
{
namespace
{
using ViewManagement::TodaySummaryView;

class TodaySummaryViewTest : public StageScreenTest
{
protected:
    TodaySummaryView* mView = nullptr;

    // With these numbers the day's base score is 1000 - 300 + 500 = 1200. Money at or above 2000
    // passes, and money above 3000 earns the larger bonus.
    void SetUp() override
    {
        StageScreenTest::SetUp();
        mView = mStage->mTodaySummaryView;
        mStage->mDayIncome = 1000;
        mStage->mDaySupplyCost = 300;
        mStage->mMission->PassLine = 2000;
        mStage->mMission->BonusLine = 3000;
    }

    void Show()
    {
        mView->Activate();
        for (ViewManagement::ParticleSystem*& aSystem : mView->mParticles)
            MakeEndless(aSystem);
        // Sounds played by Activate are dropped, so later checks see only what Draws play.
        App().mPlayed.clear();
    }

    void DrawAfter(uint32_t theMs)
    {
        mClock.Advance(theMs);
        for (ViewManagement::ParticleSystem* aSystem : mView->mParticles)
            Mark(aSystem);
        // Only the texts of this Draw stay recorded for Figures.
        mSummaryFont->mDrawn.clear();
        mView->Draw(mGraphics.get());
    }

    // The figures drawn by the last Draw, by their (x, y) in the table.
    std::map<std::pair<int, int>, std::string> Figures() const
    {
        std::map<std::pair<int, int>, std::string> aFigures;
        for (const RecordingImageFont::Text& aText : mSummaryFont->mDrawn)
        {
            // Right-aligned in a 100-wide box: the right edge gives the table's x.
            const int x = aText.mX + 10 * static_cast<int>(aText.mText.size()) - 100;
            // The box starts 25 above; this font has no ascent.
            aFigures[{x, aText.mY + 25}] = aText.mText;
        }
        return aFigures;
    }
};

TEST_F(TodaySummaryViewTest, DayScoreIsIncomeLessSupplyCostWithTheBonusAboveTheBonusLineOnly)
{
    struct Case
    {
        int mMoney;
        int mScore;
    };
    // Money 3001 is above the bonus line: 700 + 2000 = 2700. Money 3000 and money 100 both give
    // 700 + 500 = 1200, so being below the pass line does not lower the score.
    for (const Case& aCase : {Case{3001, 2700}, Case{3000, 1200}, Case{100, 1200}})
    {
        SCOPED_TRACE(aCase.mMoney);
        mStage->mMoney = aCase.mMoney;
        // The user's score is reset each case, so the sum shows what each Activate adds.
        TheUser().mScore = 50;
        Show();
        EXPECT_EQ(mView->mDayScore, aCase.mScore);
        EXPECT_EQ(TheUser().mScore, 50 + aCase.mScore);
        // Every showing adds it again.
        mView->Deactivate();
        Show();
        EXPECT_EQ(TheUser().mScore, 50 + 2 * aCase.mScore);
        mView->Deactivate();
    }
}

TEST_F(TodaySummaryViewTest, RevealTakesEachRuleOnceAtItsThresholdWithItsBurstAndSound)
{
    struct Rule
    {
        int mAfterMs;
        float mStep;
        // Each entry is what Seen reports for particle system 0, 1 or 2 on the Draw that takes the
        // rule.
        std::vector<Burst> mBursts; // systems 0..2
        bool mSound;
    };
    const Burst none{'-', 0, 0};
    const Burst stop{'s', 0, 0};
    const std::vector<Burst> stopAll{stop, stop, stop};
    // Whole steps fire system 0 at a figure's place, except step 1, which fires all three along
    // the header. Half steps stop every system. Sound 13 plays except at 4.5, 8.5 and 14.
    const std::vector<Rule> aRules = {
        {500, 1.0f, {{'f', 277, 152}, {'f', 427, 152}, {'f', 642, 152}}, true},
        {900, 1.5f, stopAll, true},
        {1000, 2.0f, {{'f', 350, 230}, none, none}, true},
        {1250, 3.0f, {{'f', 350, 265}, none, none}, true},
        {1500, 4.0f, {{'f', 350, 320}, none, none}, true},
        {2000, 4.5f, stopAll, false},
        {2250, 5.0f, {{'f', 650, 230}, none, none}, true},
        {2500, 6.0f, {{'f', 650, 265}, none, none}, true},
        {2750, 7.0f, {{'f', 650, 290}, none, none}, true},
        {3000, 8.0f, {{'f', 650, 320}, none, none}, true},
        {3500, 8.5f, stopAll, false},
        {3750, 9.0f, {{'f', 540, 380}, none, none}, true},
        {4000, 10.0f, {{'f', 570, 415}, none, none}, true},
        {4250, 11.0f, {{'f', 550, 455}, none, none}, true},
        {4500, 12.0f, {{'f', 520, 500}, none, none}, true},
        {5000, 12.5f, stopAll, true},
        {5500, 13.0f, {{'f', 490, 545}, none, none}, true},
        {6000, 14.0f, stopAll, false},
    };
    Show();
    DrawAfter(0);
    EXPECT_EQ(mView->mElapsed, 0) << "the first Draw counts no time";
    size_t aNext = 0;
    // Time advances 10 ms per Draw, so each threshold is crossed by exactly one Draw.
    for (int anElapsed = 10; anElapsed <= 7000; anElapsed += 10)
    {
        const float aBefore = mView->mRevealStep;
        App().mPlayed.clear();
        DrawAfter(10);
        // A rule is due once the elapsed time strictly exceeds its threshold. For example, the 500
        // ms rule is taken at 510.
        const bool aDue = aNext < aRules.size() && anElapsed > aRules[aNext].mAfterMs;
        std::vector<Burst> aSeen;
        for (ViewManagement::ParticleSystem* aSystem : mView->mParticles)
            aSeen.push_back(Seen(aSystem));
        if (!aDue)
        {
            // Between thresholds, a Draw changes neither the step, the systems nor the sounds.
            ASSERT_EQ(mView->mRevealStep, aBefore) << anElapsed;
            ASSERT_EQ(aSeen, (std::vector<Burst>{none, none, none})) << anElapsed;
            ASSERT_TRUE(App().mPlayed.empty()) << anElapsed;
            continue;
        }
        const Rule& aRule = aRules[aNext++];
        SCOPED_TRACE(aRule.mAfterMs);
        EXPECT_EQ(anElapsed, aRule.mAfterMs + 10) << "taken in the first Draw past its threshold";
        EXPECT_EQ(mView->mRevealStep, aRule.mStep);
        EXPECT_EQ(aSeen, aRule.mBursts);
        EXPECT_EQ(App().mPlayed, aRule.mSound ? std::vector<int>{13} : std::vector<int>{});
    }
    // All 18 rules must have been taken, in order.
    EXPECT_EQ(aNext, aRules.size());
}

TEST_F(TodaySummaryViewTest, AfterAPauseTheRevealGoesOnOneStepPerDrawAndStopsAfterThirtySeconds)
{
    Show();
    DrawAfter(0);
    std::vector<float> aSteps;
    // The pause puts 5000 ms on the clock before the next Draw. Rules due by then are taken one
    // per Draw, not all at once.
    mClock.Advance(5000);
    for (int i = 0; i < 20; ++i)
    {
        DrawAfter(0);
        aSteps.push_back(mView->mRevealStep);
    }
    // The 15 rules with thresholds under 5000 are taken in turn. Step 12 then holds, because 5000
    // does not strictly exceed the next threshold of 5000.
    const std::vector<float> anExpected = {1.0f,  1.5f,  2.0f,  3.0f,  4.0f,  4.5f,  5.0f,
                                           6.0f,  7.0f,  8.0f,  8.5f,  9.0f,  10.0f, 11.0f,
                                           12.0f, 12.0f, 12.0f, 12.0f, 12.0f, 12.0f};
    EXPECT_EQ(aSteps, anExpected);

    mView->Deactivate();
    Show();
    DrawAfter(0);
    // A single jump of 30000 ms takes no rule at all.
    DrawAfter(30000);
    EXPECT_EQ(mView->mRevealStep, 0.0f) << "no rule after 30000 ms";
    EXPECT_TRUE(App().mPlayed.empty());
}

TEST_F(TodaySummaryViewTest, FiguresAppearTheDrawAfterTheirStepRightAlignedAtScaleOnePointTwo)
{
    TheUser().mMissionNumber = 7;
    TheUser().mMoney = 2150;
    TheUser().mSuppliesBought = 4;
    mStage->mDay = 2;
    // The stage is on day 2 of a three-day mission.
    mStage->mMission->NumberOfDay = 3;
    mStage->mDayPetsSold = 5;
    mStage->mDayCustomersServed = 6;
    mStage->mDaySupplyBalance = -300;
    struct Case
    {
        int mMoney;
        const char* mPage;
        std::map<std::pair<int, int>, std::string> mHeader;
    };
    const Case aCases[] = {
        // Exactly at the pass line counts as passed: country 2, mission 3, day 2.
        {2000, "Artwork/summary/LevelSum.png", {{{187, 150}, "2"}, {{327, 150}, "3"}, {{572, 150}, "2"}}},
        // Mission 3, day 2 of 3.
        {1999, "Artwork/summary/TodaySum.png", {{{187, 150}, "3"}, {{327, 150}, "2"}, {{542, 150}, "3"}}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mMoney);
        mStage->mMoney = aCase.mMoney;
        Show();
        ASSERT_NE(mView->mBackgroundImage, nullptr);
        EXPECT_EQ(mView->mBackgroundImage->mFilePath, aCase.mPage);
        DrawAfter(0);
        DrawAfter(510);
        // The Draw that takes step 1 draws no figures. The header appears on the next Draw.
        EXPECT_TRUE(Figures().empty()) << "the Draw that takes step 1 shows nothing yet";
        DrawAfter(10);
        EXPECT_EQ(Figures(), aCase.mHeader);
        // The long pause and 20 Draws take every rule one per Draw, so all figures are drawn.
        mClock.Advance(10000);
        for (int i = 0; i < 20; ++i)
            DrawAfter(0);
        auto aAll = aCase.mHeader;
        // This is the base score from SetUp, since neither case is above the bonus line.
        const int aScore = 1000 - 300 + 500;
        // Left column: pets sold, customers served and income. Right column: pets sold, supplies
        // bought, supply balance and supply cost. Then the user's money, the gain over it, the
        // stage money, the pass line and the score.
        aAll.insert({{{250, 230}, "5"},
                     {{250, 265}, "6"},
                     {{250, 320}, "1000"},
                     {{550, 230}, "5"},
                     {{550, 265}, "4"},
                     {{550, 290}, "-300"},
                     {{550, 320}, "300"},
                     {{475, 380}, "2150"},
                     {{470, 415}, std::to_string(aCase.mMoney - 2150)},
                     {{480, 455}, std::to_string(aCase.mMoney)},
                     {{450, 500}, "2000"},
                     {{440, 545}, std::to_string(aScore)}});
        EXPECT_EQ(Figures(), aAll);
        for (const RecordingImageFont::Text& aText : mSummaryFont->mDrawn)
            EXPECT_DOUBLE_EQ(aText.mScale, 1.2f);
        mView->Deactivate();
    }
}

TEST_F(TodaySummaryViewTest, NextButtonRoutesByMissionAndResult)
{
    struct Case
    {
        const char* mName;
        int mMission;
        int mMoney;
        // The state written for mission + 1 decides whether passing reveals it. State 0 leads to a
        // reveal and state 1 does not.
        int mNextState; // of mission + 1; -1 none
        int mBoardState;
        int mMissionAfter;
        int mNewMission; // the map reveals it; -1 none
    };
    const Case aCases[] = {
        {"last mission passed", 39, 2000, -1, Ovra::Board::STATE_COMIC, 39, -1},
        {"passed, next locked", 3, 2000, 0, Ovra::Board::STATE_WORLD_MAP, 4, 4},
        {"passed, next open", 3, 2500, 1, Ovra::Board::STATE_WORLD_MAP, 4, -1},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        User& aUser = TheUser();
        aUser.mMissionNumber = aCase.mMission;
        // Reset so the test can see the value handed to the map and cleared again.
        aUser.mNewlyUnlockedMission = -1;
        if (aCase.mNextState >= 0)
            aUser.mMissionStates[aCase.mMission + 1] = aCase.mNextState;
        // Non-zero items show which routes clear them. The supplies count is cleared on every
        // route.
        aUser.mSuppliesBought = 9;
        aUser.mCageItems[2] = 5;
        aUser.mBedItems[9] = 6;
        aUser.mKeeperItem = 7;
        aUser.mDecorationItem = 8;
        mBoard->mState = -1;
        mStage->mMoney = aCase.mMoney;
        Show();
        mView->ButtonClicked(TodaySummaryView::NEXT_BUTTON_ID);
        EXPECT_EQ(aUser.mSuppliesBought, 0);
        EXPECT_EQ(mBoard->mState, aCase.mBoardState);
        EXPECT_EQ(aUser.mMissionNumber, aCase.mMissionAfter);
        // The map shown next takes the new mission over to reveal it.
        const ViewManagement::WorldMapView* aMap = mBoard->mViewCache->GetWorldMapView(false);
        // The map holds the mission to reveal only while its unlock state is 1.
        EXPECT_EQ(aMap->mUnlockState == 1 ? ViewManagement::gMapUnlockMission : -1, aCase.mNewMission);
        EXPECT_EQ(aUser.mNewlyUnlockedMission, -1);
        const bool aCleared = aCase.mBoardState == Ovra::Board::STATE_WORLD_MAP;
        // Items are cleared only on the route to the world map. Passing the last mission to the
        // comic keeps them.
        EXPECT_EQ(aUser.mCageItems[2] == 0 && aUser.mBedItems[9] == 0 && aUser.mKeeperItem == 0 &&
                      aUser.mDecorationItem == 0,
                  aCleared);
        mView->Deactivate();
    }
}

TEST_F(TodaySummaryViewTest, NotPassedKeepsTheStageMoneyAndGoesToTheNextDay)
{
    mStage->mMission->NumberOfDay = 3;
    // 1500 is below the pass line of 2000, so the mission is not passed.
    mStage->mMoney = 1500;
    TheUser().mMoney = 2150;
    Show();
    // An id other than the next button leaves the user's money untouched.
    mView->ButtonClicked(7);
    EXPECT_EQ(TheUser().mMoney, 2150) << "other ids are ignored";
    mView->ButtonClicked(TodaySummaryView::NEXT_BUTTON_ID);
    // The user's money is replaced by the stage money, and the stage moves on to day 2.
    EXPECT_EQ(TheUser().mMoney, 1500);
    EXPECT_EQ(mStage->mDay, 2);
}

TEST_F(TodaySummaryViewTest, EveryStageSummaryDrawsWithTheOneApplicationFont)
{
    // A separately initialised stage must draw its summary with the same font object as the
    // fixture's view.
    StageManagement::FranceStage aFrance;
    aFrance.Init(mApp.get(), mBoard.get());
    EXPECT_EQ(aFrance.mTodaySummaryView->GetFont(), mSummaryFont);
    EXPECT_EQ(mView->GetFont(), mSummaryFont);
}
} // namespace
} // namespace ovratest
