// The real game on the generated sample data, from its loose files or from main.pak alone:
// once loading completes, the stage set is built as the Board builds it and every country is
// selected with its first mission; the keeper's and customers' pictures fit their boxes.
#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/StageViewTables.h"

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

// The shop floor draws the keeper's and the customers' cels at the top left of the boxes the
// stage gives them: every strip it draws them with has cels of that box, and every still
// picture is that box, so a figure stands where the stage puts it and is hit where it shows.
TEST_P(StageSampleDataTest, KeeperAndCustomerPicturesHaveTheirBoxesSize)
{
    using namespace ViewManagement;
    auto aGame = std::make_unique<StartedGame>();
    int aChecked = 0;
    aGame->mOnShownAfterLoading = [&](StartedGame& theGame)
    {
        theGame.TitleScreenDone(theGame.mTitleScreen->mBoard);
        theGame.mTitleScreen->mBoardHandedOver = true;
        theGame.mBoard->SelectCountry(0, 1);
        Stage* aStage = theGame.mBoard->mStageSet->GetCurrentStage();
        ASSERT_NE(aStage, nullptr);
        ASSERT_NE(aStage->mKeeper, nullptr);
        ASSERT_GT(aStage->mCustomerChairList.Count(), 0);
        // A supply buyer, as the spawner makes customers.
        const int aTypes[6] = {100, 0, 0, 0, 0, 0};
        const int aSupplies[6] = {100, 0, 0, 0, 0, 0};
        const int aSpecies[16] = {100};
        aStage->mSpawner.SpawnCustomer(100, 300, aStage->mCustomerChairList.mChairs[0].mCell, aTypes, aSupplies,
                                       aSpecies, 0);
        ASSERT_GT(aStage->mSpawner.CustomerCount(), 0);
        const NPC& aCustomer = aStage->mSpawner.GetCustomer(aStage->mSpawner.CustomerCount() - 1);

        auto aCheck = [&](Ovra::Image* theImage, int theWidth, int theHeight, bool theStrip, const char* theWhat)
        {
            SCOPED_TRACE(theWhat);
            ASSERT_NE(theImage, nullptr);
            EXPECT_EQ(theStrip ? theImage->GetCelWidth() : theImage->mWidth, theWidth);
            EXPECT_EQ(theStrip ? theImage->GetCelHeight() : theImage->mHeight, theHeight);
            ++aChecked;
        };
        const Keeper& k = *aStage->mKeeper;
        for (int anId : {static_cast<int>(Ovra::IMG_CHAR_0001_WAIT), static_cast<int>(Ovra::IMG_CHAR_0001_WAIT2)})
            aCheck(theGame.mImages[anId], k.mWidth, k.mHeight, true, "keeper waiting");
        for (const KeeperDirection& aDirection : KEEPER_DIRECTIONS)
            for (int anId : aDirection.mWalk)
                aCheck(theGame.mImages[anId], k.mWidth, k.mHeight, true, "keeper walking");

        const int w = aCustomer.mWidth;
        const int h = aCustomer.mHeight;
        for (const CustomerSprites* aSprites :
             {&LOOK0_SPRITES, &LOOK1_SPRITES, &LOOK9_SPRITES, &SPECIAL_SPRITES[0], &SPECIAL_SPRITES[1],
              &SPECIAL_SPRITES[2], &SPECIAL_SPRITES[3]})
        {
            for (int anId : {aSprites->mStand, aSprites->mWalk, aSprites->mHappy, aSprites->mAngry, aSprites->mActing})
                if (anId != NO_IMAGE)
                    aCheck(theGame.mImages[anId], w, h, !aSprites->mAllStill, "customer strip");
            if (aSprites->mStill != NO_IMAGE)
                aCheck(theGame.mImages[aSprites->mStill], w, h, false, "customer still");
        }
        for (auto& aRow : theGame.mCustomerImages)
            for (Ovra::Image* anImage : aRow)
                aCheck(anImage, w, h, true, "customer look set");
    };
    aGame->Init();
    aGame->Start();
    EXPECT_GE(aChecked, 2 + 32 + 48);
}

INSTANTIATE_TEST_SUITE_P(LooseAndPacked, StageSampleDataTest, ::testing::Values(false, true));
} // namespace
