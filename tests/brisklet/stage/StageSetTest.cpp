// The stage set: building the nine stages, selecting a country and starting a stage, and the
// mission-number arithmetic.
// The views' one header of the stage model comes first: it stands alone.
#include "brisklet/stage/StageModel.h"
#include "tests/brisklet/stage/StageTestSupport.h"

#include "brisklet/views/StageBlogView.h"

using namespace ovratest;
using namespace StageManagement;

namespace
{
// Tests the set of nine stages: how they are built and looked up, how selecting a country or
// starting a stage sets the current stage, music, shown view and money, and how a global mission
// number splits into a country and a mission within it. The fixture builds the set on the base
// fixture's test application and recording board, then clears the music log so each test sees only
// the calls it triggers. One test hands the set to the board so that the board's own StartMission
// drives it.
TEST(StageSetNumbersTest, GlobalMissionToCountryAndMission)
{
    // Each case is a global mission number counted from 0, with its country counted from 1 and its
    // mission within that country. Five missions make a country, so 27 gives 27 / 5 + 1 = 6 and 27
    // % 5 + 1 = 3, and -1 truncates to country 1, mission 0.
    struct Case
    {
        int mLevel, mCountry, mMission;
    } aCases[] = {{-1, 1, 0}, {0, 1, 1},  {4, 1, 5},  {5, 2, 1},  {24, 5, 5},
                  {25, 6, 1}, {27, 6, 3}, {30, 7, 1}, {39, 8, 5}, {100, 21, 1}};
    for (const Case& c : aCases)
    {
        // Streaming the level names the failing case.
        EXPECT_EQ(StageSet::CountryOfLevel(c.mLevel), c.mCountry) << c.mLevel;
        EXPECT_EQ(StageSet::LevelInCountry(c.mLevel), c.mMission) << c.mLevel;
    }
}

class StageSetTest : public StageTest
{
protected:
    // Built after the base SetUp so it sees the test app and recording board.
    std::unique_ptr<StageSet> mSet;

    void SetUp() override
    {
        StageTest::SetUp();
        mSet = std::make_unique<StageSet>(mApp.get(), mBoard.get());
        // Cleared after construction so the log holds only what each test triggers.
        mMusic->mCalls.clear();
    }
    void TearDown() override
    {
        // The set goes before the base TearDown frees the board and application it was built on.
        mSet.reset();
        StageTest::TearDown();
    }
    std::vector<std::string> TracksLoaded() const
    {
        std::vector<std::string> aLoads;
        // rfind at position 0 matches only at the start, so this keeps the "load " calls and drops
        // unloads, fades and restarts.
        for (const std::string& aCall : mMusic->mCalls)
            if (aCall.rfind("load ", 0) == 0)
                aLoads.push_back(aCall);
        return aLoads;
    }
};

TEST_F(StageSetTest, BuildsTheNineStagesByCountryNumber)
{
    // No stage is current until one is selected or started.
    EXPECT_EQ(mSet->GetCurrentStage(), nullptr);
    for (int aNumber = 1; aNumber <= 9; ++aNumber)
    {
        Stage* aStage = mSet->GetStageByNumber(aNumber);
        ASSERT_NE(aStage, nullptr);
        // Stage number n holds country index n - 1, so numbers 1 to 9 cover indexes 0 to 8, and 0
        // and 10 give no stage.
        EXPECT_EQ(aStage->mCountryIndex, aNumber - 1);
        EXPECT_EQ(aStage->mApp, mApp.get());
        EXPECT_NE(aStage->mShopView, nullptr);
        EXPECT_NE(aStage->mKeeper, nullptr);
    }
    EXPECT_EQ(mSet->GetStageByNumber(0), nullptr);
    EXPECT_EQ(mSet->GetStageByNumber(10), nullptr);
    // A level reaches its stage through its country. 24 is country 5, index 4, Germany; 25 and 30
    // open Finland and Russia; 100 maps to country 21, which has no stage.
    EXPECT_EQ(mSet->GetStageForLevel(24), mSet->mGermanyStage.get());
    EXPECT_EQ(mSet->GetStageForLevel(25), mSet->mFinlandStage.get());
    EXPECT_EQ(mSet->GetStageForLevel(30), mSet->mRussiaStage.get());
    EXPECT_EQ(mSet->GetStageForLevel(100), nullptr);
    // The tutorial's floor differs in its beds only.
    EXPECT_EQ(mSet->mTutorStage->mBedSlots[0].mCell, 65);
    EXPECT_EQ(mSet->mTutorStage->mTrashSlot.mCell, 25);
    EXPECT_EQ(mSet->mFinlandStage->mChairSlots[0].mCell, 54);
    EXPECT_EQ(mSet->mFinlandStage->mChairSlots[0].mAccessCell, 64);
    // Default beds: five in France, Germany and Italy.
    const int aBeds[] = {4, 4, 5, 5, 5, 4, 4, 4, 4};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(mSet->GetStageByNumber(i + 1)->mMissionList.GetDefault()->NumberOfBed, aBeds[i]) << i;
}

TEST_F(StageSetTest, SelectCountryPlaysItsTrackEntersTheBlogAndGivesTheBudget)
{
    // Each country's own track is followed by track 15, the blog's, because selection enters phase
    // 1 and its blog view.
    struct Case
    {
        int mCountry;
        Stage* mStage;
        int mTrack;
    } aCases[] = {{5, mSet->mFinlandStage.get(), 6},
                  {8, mSet->mTutorStage.get(), 12},
                  {0, mSet->mEnglandStage.get(), 1}};
    for (const Case& c : aCases)
    {
        mMusic->mCalls.clear();
        mBoard->mShown.clear();
        // Any value other than the budget would do, since selection overwrites it with the
        // mission's Budget.
        mApp->mUser->mMoney = 5;
        mSet->SelectCountry(c.mCountry, 1);
        EXPECT_EQ(mSet->GetCurrentStage(), c.mStage);
        EXPECT_EQ(TracksLoaded(), (std::vector<std::string>{Loaded(c.mTrack), Loaded(15)})) << c.mCountry;
        EXPECT_EQ(c.mStage->mPhase, 1);
        EXPECT_EQ(mBoard->mShown, (std::vector<ViewManagement::GameView*>{c.mStage->mBlogView}));
        EXPECT_EQ(mApp->mUser->mMoney, c.mStage->mMission->Budget);
        EXPECT_EQ(c.mStage->mDay, 1);
    }
    // A country outside 0..8 keeps the current stage and runs the rest on it.
    mMusic->mCalls.clear();
    // Day 3 makes the reset to day 1 on the kept stage visible.
    mSet->mEnglandStage->mDay = 3;
    mSet->SelectCountry(9, 1);
    EXPECT_EQ(mSet->GetCurrentStage(), mSet->mEnglandStage.get());
    EXPECT_EQ(mSet->mEnglandStage->mDay, 1);
    EXPECT_TRUE(TracksLoaded().empty()); // the blog's track is already playing
}

TEST_F(StageSetTest, StartStageKeepsTheCashAndAsksForNoTrackOfItsOwn)
{
    mApp->mUser->mMoney = 1234;
    Stage* aSpain = mSet->mSpainStage.get();
    // Starting a stage directly enters phase 1 but, unlike SelectCountry, loads no country track
    // and leaves the money as it was.
    mSet->StartStage(aSpain, 2);
    EXPECT_EQ(mSet->GetCurrentStage(), aSpain);
    EXPECT_EQ(aSpain->mPhase, 1);
    EXPECT_EQ(mApp->mUser->mMoney, 1234);
    EXPECT_EQ(TracksLoaded(), (std::vector<std::string>{Loaded(15)}));
}

TEST_F(StageSetTest, BeforeAnySelectionNothingHappens)
{
    // With no current stage, Update and an out-of-range country neither pick a stage nor touch the
    // music.
    mSet->Update();
    mSet->SelectCountry(-1, 1);
    EXPECT_EQ(mSet->GetCurrentStage(), nullptr);
    EXPECT_TRUE(mMusic->mCalls.empty());
    mSet->SetCurrentStage(mSet->mItalyStage.get());
    EXPECT_EQ(mSet->GetCurrentStage(), mSet->mItalyStage.get());
}

TEST_F(StageSetTest, TheBoardStartsAMissionByItsGlobalNumber)
{
    // release hands the set to the board, so the fixture's TearDown finds mStageSet and clears the
    // board's current view first; mSet is then null and its reset does nothing.
    mBoard->mStageSet = mSet.release();
    // Global number 27 is country 6, mission 3, the Finland stage; 100 names country 21, so the
    // current stage is kept.
    mBoard->StartMission(27);
    StageSet* aSet = mBoard->mStageSet;
    EXPECT_EQ(aSet->GetCurrentStage(), aSet->mFinlandStage.get());
    mBoard->StartMission(100); // names no stage
    EXPECT_EQ(aSet->GetCurrentStage(), aSet->mFinlandStage.get());
}
} // namespace
