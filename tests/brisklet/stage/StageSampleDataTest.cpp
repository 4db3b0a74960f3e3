// The real game on the generated sample data, from its loose files or from main.pak alone:
// once loading completes, the stage set is built as the Board builds it and every country is
// selected with its first mission.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"

#include <cstdlib>
#include <filesystem>

using namespace ovratest;
using namespace StageManagement;

namespace
{
class StageSampleDataTest : public GameStartTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GameStartTest::SetUp();
        if (GetParam())
            for (const auto& anEntry : std::filesystem::directory_iterator(mData.Path()))
                if (anEntry.path().filename() != "main.pak")
                    std::filesystem::remove_all(anEntry.path());
    }
};

TEST_P(StageSampleDataTest, EveryCountryStartsItsGeneratedFirstMission)
{
    auto aGame = std::make_unique<StartedGame>();
    bool aChecked = false;
    aGame->mOnShownAfterLoading = [&](StartedGame& theGame)
    {
        // The title screen has built the Board when loading completed.
        ASSERT_NE(theGame.mTitleScreen->mBoard, nullptr);
        theGame.TitleScreenDone(theGame.mTitleScreen->mBoard);
        theGame.mTitleScreen->mBoardHandedOver = true;
        StageSet* aSet = theGame.mBoard->mStageSet;
        for (int aCountry = 0; aCountry <= 8; ++aCountry)
        {
            SCOPED_TRACE(aCountry);
            theGame.mBoard->SelectCountry(aCountry, 1);
            Stage* aStage = aSet->GetCurrentStage();
            ASSERT_NE(aStage, nullptr);
            ASSERT_EQ(aStage->mCountryIndex, aCountry);
            const Mission* aMission = aStage->mMission;
            ASSERT_NE(aMission, nullptr);
            EXPECT_EQ(aMission->mSection, 1);
            EXPECT_EQ(theGame.mUser->mMoney, aMission->Budget);
            if (aCountry < 8)
            {
                EXPECT_EQ(aMission->GlobalMissionNumber, aCountry * 5);
                EXPECT_EQ(aMission->Budget, 2150);
                EXPECT_EQ(aMission->PassLine, 2150);
                EXPECT_EQ(aMission->NumberOfBed, aStage->mMissionList.GetDefault()->NumberOfBed);
                EXPECT_EQ(aStage->mMissionList.FindBySection(5)->GlobalMissionNumber, aCountry * 5 + 4);
            }
            else
            {
                for (int aLesson = 1; aLesson <= 4; ++aLesson)
                    EXPECT_EQ(aStage->mMissionList.FindBySection(aLesson)->GlobalMissionNumber, 99 + aLesson);
                // A lesson puts the keeper on its own start cell.
                EXPECT_EQ(aStage->mKeeper->mY, 429);
            }
            const ViewManagement::StageView* aView = aStage->mShopView;
            EXPECT_NE(aView->mBackgroundImage, nullptr);
            EXPECT_NE(aView->mTableImage, nullptr);
            EXPECT_NE(aView->mTable1Image, nullptr);
            EXPECT_NE(aView->mBlogBackgroundImage, nullptr);
            EXPECT_EQ(aStage->mPhase, 1);
        }
        aChecked = true;
    };
    aGame->Init();
    ASSERT_FALSE(aGame->mShuttingDown);
    aGame->Start();
    EXPECT_TRUE(aChecked);
}

INSTANTIATE_TEST_SUITE_P(LooseAndPacked, StageSampleDataTest, ::testing::Values(false, true));
} // namespace
