// The tutorial's lessons played through the stage's own input: each step reached in order with
// its panels and pointers, the lessons' rewards and ends, and the steps that must wait when the
// shop is not as the script expects.
#include "tests/brisklet/stage/TutorStageTestSupport.h"

#include <cmath>

using namespace ovratest;
using namespace StageManagement;

namespace
{
constexpr float TURN_EPSILON = 1e-4f;

class TutorStageTest : public TutorFixture
{
};

TEST_F(TutorStageTest, LessonOnePlacesFeedsAndSellsItsPet)
{
    StartLesson(1);
    Update();
    ASSERT_EQ(Step(), 1);
    ExpectPanel(0, "Artwork/tutor/Window1_1_1.png", 900, 120, 400);
    ExpectPointer(mStage->mPointer, 440, 350);
    EXPECT_FALSE(mStage->mPointer->mUseTransform);
    ASSERT_EQ(View().mAnims.mAnims.size(), 1u);
    EXPECT_EQ(mStage->mPointer->mCelWidth, 73);
    EXPECT_EQ(mStage->mPointer->mDuration, 1000);
    EXPECT_EQ(mStage->mPointer->mLoops, -1);
    EXPECT_FALSE(mStage->mPointer->mRemoveWhenDone);

    // The keeper walks to bed 0 and its menu opens.
    ASSERT_TRUE(WalkToBedMenu(0));
    Update();
    ASSERT_EQ(Step(), 2);
    ExpectPanel(0, "Artwork/tutor/Window1_1_2.png", 900, 120, 400);
    EXPECT_EQ(mStage->mPointer->mY, 2500);

    // A click beside the menu's buttons leaves it open.
    ClickAt(20, 580);
    EXPECT_EQ(BedOf(0).mMenuState, 1);
    // The lessons offer kind 3, breed 3.
    ASSERT_TRUE(PlacePetByMenu(0, 3, 2));
    Update();
    ASSERT_EQ(Step(), 3);
    Pet* aPet = BedOf(0).mPet;
    ASSERT_NE(aPet, nullptr);
    ExpectPanel(0, "Artwork/tutor/Window1_2.png", 900, 16, 400);
    ExpectPointer(mStage->mPointer, 577, 483);
    EXPECT_EQ(mStage->mSupplyShelf.GetStation(0).mStock, 1);
    EXPECT_EQ(aPet->mState, 3);
    EXPECT_EQ(mStage->mClicked, 0);

    // Any press moves step 3 on.
    Ticks(3);
    EXPECT_EQ(Step(), 3);
    ClickAt(700, 20);
    Update();
    ASSERT_EQ(Step(), 4);
    ExpectPanel(0, "Artwork/tutor/Window1_3.png", 900, 16, 400);

    // Food from station 0, then one feeding grows the pet.
    ASSERT_TRUE(FetchFood());
    EXPECT_TRUE(mStage->mStationTaken);
    EXPECT_EQ(mStage->mSupplyShelf.GetStation(0).mStock, 0);
    ClickCell(BedOf(0).mCell);
    ASSERT_TRUE(UpdateUntil([&] { return Step() == 5; }));
    EXPECT_GE(aPet->mGrowth, 100);
    ExpectPanel(0, "Artwork/tutor/Window1_6.png", 900, 120, 400);
    EXPECT_EQ(View().mTutorialWindows[1].mTargetX, -400);
    EXPECT_EQ(mStage->mPointer->mY, 2500);
    ASSERT_EQ(mStage->mSpawner.CustomerCount(), 1);
    const NPC& aBuyer = mStage->mSpawner.GetCustomer(0);
    EXPECT_EQ(std::make_tuple(aBuyer.mType, aBuyer.mWantedPetKind, aBuyer.mWantedBreed),
              std::make_tuple(1, 3, 3));
    EXPECT_EQ(aBuyer.mChairCell, mStage->mCustomerChairList.GetChair(0).mCell);

    // The buyer dropped on the grown pet takes it: sound 8 on the release, 46 for the sale.
    Sounds().clear();
    ASSERT_TRUE(SellTo(0, BedOf(0).mCell));
    EXPECT_EQ(Sounds(), (std::vector<int>{2, 8, 46}));
    EXPECT_EQ(mStage->mMoney, 500 * 4); // the price times a fresh buyer's patience factor
    EXPECT_EQ(Player().mTutorialShown[5], 0);
    ASSERT_TRUE(UpdateUntil([&] { return Step() == 6; }));
    ExpectPanel(0, "Artwork/tutor/Window1_8.png", 900, 120, 400);
    EXPECT_EQ(Player().mTutorialShown[5], 1);
}
} // namespace
