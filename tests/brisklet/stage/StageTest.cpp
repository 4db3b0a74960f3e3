// A stage's life cycle without level files: initialisation, loading, phases with their views
// and tracks, the player's set-up items, cell geometry and the country views.
#include "tests/brisklet/stage/StageTestSupport.h"

#include "brisklet/views/ComicView.h"
#include "brisklet/views/CountryView.h"
#include "brisklet/views/FailureView.h"
#include "brisklet/views/ItemCombinationView.h"
#include "brisklet/views/ItemSetupView.h"
#include "brisklet/views/PetShopView.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/TodayHitsView.h"
#include "brisklet/views/TodaySummaryView.h"
#include "brisklet/views/TutorView.h"
#include "platform/win32/DebugOutput.h"

using namespace ovratest;
using namespace StageManagement;

namespace
{
// Exercises an England stage built without level files: Init, Load, StartMission and SetState,
// then the tutorial and country views built on the same application. The fixture initialises the
// stage on the test app and recording board, starts mission 1 and then clears both logs, so each
// test sees only the music calls and shown views it causes. Tests that need another set-up, such
// as an extra mission or captured debug output, build their own stage or view on the base fixture.
class EnglandStageTest : public StageTest
{
protected:
    std::unique_ptr<EnglandStage> mStage;

    void SetUp() override
    {
        StageTest::SetUp();
        mStage = std::make_unique<EnglandStage>();
        mStage->Init(mApp.get(), mBoard.get());
        // Init comes first, since StartMission picks from the mission list of the initialised
        // stage; with no level file it falls back to the default mission.
        mStage->StartMission(1);
        mMusic->mCalls.clear();
        mBoard->mShown.clear();
    }
    void TearDown() override
    {
        // The stage goes before the base TearDown frees the board and application it refers to.
        mStage.reset();
        StageTest::TearDown();
    }
    FloorGrid& Grid() { return *mStage->GetFloorGrid(); }
};

TEST_F(EnglandStageTest, InitBlocksTheTopRowsAndPlacesTheTrashBinAndChairs)
{
    // Cells 0 to 19 form the blocked top rows.
    for (int aCell = 0; aCell < 20; ++aCell)
        EXPECT_FALSE(Grid().mCells[aCell].mWalkable) << aCell;
    EXPECT_TRUE(Grid().mCells[47].mWalkable);
    // England: trash bin on 25 used from 36, chairs on 24..20 used from 34..30.
    EXPECT_EQ(mStage->mTrashCell.mCell, 25);
    EXPECT_EQ(mStage->mTrashCell.mAccessCell, 36);
    // The grid cell holds the bin itself, and the bin's access cell agrees with the stage's
    // record.
    EXPECT_EQ(Grid().mCells[25].mTrashBin->mAccessCell, 36);
    ASSERT_EQ(mStage->mCustomerChairList.Count(), 5);
    for (int i = 0; i < 5; ++i)
    {
        const CustomerChair& aChair = mStage->mCustomerChairList.GetChair(i);
        // Chair i sits on cell 24 - i and is reached from 34 - i, ten cells on, which with the ten
        // 80-pixel columns seen for cell 47 below is the cell beneath. Each chair is also its
        // cell's placed object.
        EXPECT_EQ(aChair.mCell, 24 - i);
        EXPECT_EQ(aChair.mAccessCell, 34 - i);
        EXPECT_EQ(aChair.mDecorLevel, 0);
        EXPECT_EQ(Grid().mCells[aChair.mCell].mPlacedObject, Grid().mCells[aChair.mCell].mChair);
    }
    // Init leaves the shop view current.
    EXPECT_EQ(mStage->mCurrentView, mStage->mShopView);
}

TEST_F(EnglandStageTest, LoadPutsANewKeeperOnItsStartCellAndClearsTheDay)
{
    // Each field set here is one that Load must either reset or leave alone.
    mStage->mDayTick = 500;
    mStage->mResultState = 2;
    mStage->mMoney = 77;
    mStage->mDay = 2;
    mStage->mKeeper->mX = 5;
    mStage->mKeeper->mSpeed = 6;
    mStage->Load();
    // 600, 297 is the centre of cell 47 (left 560 + 40, top 264 + 33). Speed and width return to 3
    // and 130 whatever they were.
    EXPECT_EQ(mStage->mKeeper->mX, 600);
    EXPECT_EQ(mStage->mKeeper->mY, 297);
    EXPECT_EQ(mStage->mKeeper->mSpeed, 3);
    EXPECT_EQ(mStage->mKeeper->mWidth, 130);
    EXPECT_EQ(mStage->mKeeper->mGrid, mStage->GetFloorGrid());
    EXPECT_EQ(mStage->mDayTick, 0);
    EXPECT_EQ(mStage->mResultState, 0);
    // -1 means no bed menu is due.
    EXPECT_EQ(mStage->mBedMenuDueTick, -1);
    EXPECT_EQ(mStage->mMoney, 77); // money and day are the mission's
    EXPECT_EQ(mStage->mDay, 2);

    Mission aLesson(mStage.get());
    // A mission numbered 100 starts the keeper at y 429, that is 132 lower, two 66-pixel rows.
    // With no mission at all, the normal start at y 297 returns.
    aLesson.GlobalMissionNumber = 100;
    mStage->mMission = &aLesson;
    mStage->Load();
    EXPECT_EQ(mStage->mKeeper->mX, 600);
    EXPECT_EQ(mStage->mKeeper->mY, 429);
    mStage->mMission = nullptr;
    mStage->Load();
    EXPECT_EQ(mStage->mKeeper->mY, 297);
}

TEST_F(EnglandStageTest, EachPhaseShowsItsViewWithItsTrack)
{
    mApp->mUser->mMissionNumber = 12; // country group 2: the day's track is 3
    // Phases 2 to 5 switch to track 19, play in phase 6 to the day's track 3, and phases 7 to 9 to
    // track 10; phase 12 shows the comic view like phase 9.
    struct Case
    {
        int mPhase;
        ViewManagement::StageView* mView;
        int mTrack; // the current track afterwards
    } aCases[] = {{1, mStage->mBlogView, 15},         {2, mStage->mTodayHitsView, 19},
                  {3, mStage->mPetShopView, 19},      {4, mStage->mItemCombinationView, 19},
                  {5, mStage->mItemSetupView, 19},    {6, mStage->mShopView, 3},
                  {7, mStage->mTodaySummaryView, 10}, {8, mStage->mFailureView, 10},
                  {9, mStage->mComicView, 10},        {12, mStage->mComicView, 10}};
    for (const Case& c : aCases)
    {
        // SetState changes the phase, makes its view current and gives it to the board, which
        // records it.
        mStage->SetState(c.mPhase);
        EXPECT_EQ(mStage->mPhase, c.mPhase);
        EXPECT_EQ(mStage->GetCurrentView(), c.mView) << c.mPhase;
        ASSERT_FALSE(mBoard->mShown.empty());
        EXPECT_EQ(mBoard->mShown.back(), c.mView) << c.mPhase;
        EXPECT_EQ(mApp->mCurTrack, c.mTrack) << c.mPhase;
    }
    // The day's track restarts from its beginning each time play starts.
    mMusic->mCalls.clear();
    // The first call unloads everything, loads and fades in the day's track, then restarts it. The
    // second call, with track 3 already loaded, only restarts.
    mStage->SetState(6);
    mStage->SetState(6);
    EXPECT_EQ(mMusic->mCalls, (std::vector<std::string>{"unload all", Loaded(3), "fade in 0 0 0.002 0",
                                                        "restart", "restart"}));
}

TEST(StageMusicTest, TrackOfEachCountryGroup)
{
    // Pairs of country group and track: groups 0, 3 and 7 take group + 1, group 8 takes 12, and
    // both 9 and -1 give 14.
    const int aGroups[][2] = {{0, 1}, {3, 4}, {7, 8}, {8, 12}, {9, 14}, {-1, 14}};
    for (const auto& c : aGroups)
        EXPECT_EQ(Stage::MusicForLevelGroup(c[0]), c[1]) << c[0];
}

TEST_F(EnglandStageTest, KeeperItemsSpeedTheKeeperUpAtEachPhase)
{
    // Pairs of the player's keeper item and the speed it gives; items 7 and 0 leave the base speed
    // of 3.
    const int aCases[][2] = {{8, 4}, {21, 6}, {7, 3}, {0, 3}};
    for (const auto& c : aCases)
    {
        // Load resets the speed to 3 each round. Setting the item changes nothing until phase 1
        // applies it.
        mStage->Load();
        mApp->mUser->mKeeperItem = c[0];
        EXPECT_EQ(mStage->mKeeper->mSpeed, 3);
        mStage->SetState(1);
        EXPECT_EQ(mStage->mKeeper->mSpeed, c[1]) << "item " << c[0];
    }
}

TEST_F(EnglandStageTest, CageItemsSetTheCapacityAndAnEmptySlotKeepsTheLast)
{
    // The capacity is the item's mParamB less 8, so 11 - 8 = 3.
    mApp->mUser->mRewardItems[40].mParamB = 11;
    mApp->mUser->mCageItems[1] = 40;
    mStage->SetState(1);
    EXPECT_EQ(mStage->mHoldSlots[1].mItemId, 40);
    EXPECT_EQ(mStage->mHoldSlots[1].mCapacity, 3);
    // Slot 0 has no cage item and stays empty.
    EXPECT_EQ(mStage->mHoldSlots[0].mItemId, 0);
    // A zero in the player's cage slot keeps the slot's last item and capacity.
    mApp->mUser->mCageItems[1] = 0;
    mStage->SetState(1);
    EXPECT_EQ(mStage->mHoldSlots[1].mItemId, 40);
    EXPECT_EQ(mStage->mHoldSlots[1].mCapacity, 3);
    mApp->mUser->mCageItems[1] = 99; // no such item: the cage keeps its set-up
    mStage->SetState(1);
    EXPECT_EQ(mStage->mHoldSlots[1].mItemId, 40);
}

TEST_F(EnglandStageTest, IsPointInCellIncludesItsEdgesAndABandAbove)
{
    // Cell 47: left 560, top 264, 80 x 66.
    struct Case
    {
        int mCell, x, y;
        bool mInside;
    } aCases[] = {{47, 560, 264, true},  {47, 640, 330, true}, {47, 641, 300, false},
                  {47, 559, 300, false}, {47, 600, 198, true}, {47, 600, 197, false},
                  {47, 600, 331, false}, {-1, 0, 0, false},    {90, 0, 0, false}};
    // A point is inside from x 560 to 640 and from y 198 to 330, all inclusive. The band above is
    // one cell height, 264 - 66 = 198. Cells -1 and 90 lie outside the 90-cell grid and are never
    // hit.
    for (const Case& c : aCases)
        EXPECT_EQ(mStage->IsPointInCell(c.mCell, c.x, c.y), c.mInside)
            << c.mCell << " " << c.x << ", " << c.y;
    int x = 0, y = 0;
    // GetCellPosition writes the cell's top-left corner through its two pointers.
    mStage->GetCellPosition(47, &x, &y);
    EXPECT_EQ(x, 560);
    EXPECT_EQ(y, 264);
}

TEST_F(EnglandStageTest, AMissingLevelFileLeavesTheDefaultMissionAndTheLayout)
{
    // No level file was found, so the list holds no missions and StartMission(1) fell back to the
    // default.
    EXPECT_TRUE(mStage->mMissionList.mMissions.empty());
    EXPECT_EQ(mStage->mMission, mStage->mMissionList.GetDefault()); // mission 1 falls back
    EXPECT_EQ(mStage->mMission->NumberOfBed, 4);
    // Without a file the stage keeps its default layout: bed 0 on cell 44, reached from 45, and
    // the first station drawn at offset 20, 23.
    EXPECT_EQ(mStage->mBedSlots[0].mCell, 44);
    EXPECT_EQ(mStage->mBedSlots[0].mAccessCell, 45);
    EXPECT_EQ(mStage->mStationOffsets[0].mOffsetX, 20);
    EXPECT_EQ(mStage->mStationOffsets[0].mOffsetY, 23);
    // The default mission gives a 24000-tick day and a pass line of 0.
    EXPECT_EQ(mStage->GetDayLength(), 24000);
    EXPECT_EQ(mStage->GetPassLine(), 0);
    // A day length too large for an int comes back clamped at 2147483647, INT_MAX.
    mStage->mMission->TotalTimeInDay = 30000000;
    EXPECT_EQ(mStage->GetDayLength(), 2147483647);
}

TEST_F(StageTest, StartMissionPicksTheMissionAndClearsTheMissionCounters)
{
    EnglandStage aStage;
    aStage.Init(mApp.get(), mBoard.get());
    // StartMission(2) finds this mission by its mSection of 2.
    Mission* aSecond = new Mission(&aStage);
    aSecond->mSection = 2;
    aStage.mMissionList.Add(aSecond);
    aStage.mDay = 3;
    // The counters get non-zero values so that their reset is visible.
    aStage.mDayPetsSold = 4;
    aStage.mDayCustomersServed = 5;
    aStage.mDaySupplyBalance = -6;
    std::string aLog;
    // The sink appends debug output to aLog by reference; finding a mission must write nothing.
    platform::DebugSink aPrevious = platform::SetDebugOutputSink([&](const char* t) { aLog += t; });
    aStage.StartMission(2);
    EXPECT_TRUE(aLog.empty()) << aLog;
    EXPECT_EQ(aStage.mMission, aSecond);
    EXPECT_EQ(aStage.mDay, 1);
    EXPECT_EQ(aStage.mDayPetsSold, 0);
    EXPECT_EQ(aStage.mDayCustomersServed, 0);
    EXPECT_EQ(aStage.mDaySupplyBalance, 0);
    // Mission 0 falls back to the default.
    aStage.StartMission(0);
    EXPECT_EQ(aStage.mMission, aStage.mMissionList.GetDefault());
    aStage.StartMission(4);
    // The previous sink is restored before the checks, so the lambda holding a reference to the
    // local log is no longer installed when the test returns.
    platform::SetDebugOutputSink(aPrevious);
    EXPECT_EQ(aStage.mMission, aStage.mMissionList.GetDefault());
    // An absent mission also falls back, and its number appears in the log.
    EXPECT_NE(aLog.find("no mission 4"), std::string::npos) << aLog;
}

TEST_F(StageTest, CountryViewsFetchTheirPicturesInOrderAndTakeTheirPositions)
{
    struct Case
    {
        int mIndex;
        std::vector<std::string> mPaths;
        int mTableX, mTableY, mOffsetX, mOffsetY;
    } aCases[] = {
        {0,
         {"Artwork/gamming/bg_uk.png", "Artwork/gamming/bg_uk_table.png", "Artwork/gamming/bg_uk_table1.png",
          "Artwork/Travel Blog UI/England/blog-bg(England)"},
         526,
         421,
         -7,
         6},
        {3,
         {"Artwork/gamming/bg_it.png", "Artwork/gamming/bg_it_table.png", "Artwork/gamming/bg_it_table1.png",
          "Artwork/Travel Blog UI/Italy/blog-bg(Italy)"},
         526,
         421,
         -9,
         0},
        {6,
         {"Artwork/gamming/bg_rs.png", "Artwork/gamming/bg_sp_table", "Artwork/gamming/bg_rs_table1.png",
          "Artwork/Travel Blog UI/Russia/blog-bg(Russia)"},
         900,
         900,
         -5,
         -3},
        {5,
         {"Artwork/gamming/ui_Fl.png", "Artwork/gamming/bg_fin_table.png",
          "Artwork/gamming/bg_fin_table1.png", "Artwork/Travel Blog UI/Finland/blog-bg(Finland)"},
         546,
         381,
         -7,
         -2},
    };
    for (const Case& c : aCases)
    {
        mApp->mLoads.clear();
        ViewManagement::CountryView aView(nullptr, mApp.get(), mBoard.get(), c.mIndex);
        // Last, after the stage view's own pictures.
        std::vector<std::string> aLoads = mApp->mLoads;
        // Keeps only the last mPaths.size() loads, or all of them if fewer were made. The view's
        // four country pictures come after its stage-view base's own pictures: background, table,
        // second table and blog background.
        aLoads.erase(aLoads.begin(), aLoads.end() - std::min(aLoads.size(), c.mPaths.size()));
        EXPECT_EQ(aLoads, c.mPaths) << c.mIndex;
        EXPECT_EQ(aView.mTablePos.mX, c.mTableX);
        EXPECT_EQ(aView.mTablePos.mY, c.mTableY);
        EXPECT_EQ(aView.mDrawOffsetX, c.mOffsetX);
        EXPECT_EQ(aView.mDrawOffsetY, c.mOffsetY);
        // Every country view has a 90-cell floor grid.
        EXPECT_EQ(aView.GetFloorGrid()->mCells.size(), 90u);
    }
    // The cache ids run by country: the tutorial's view shares England's pictures.
    ViewManagement::Tutor_View aTutor(nullptr, mApp.get(), mBoard.get());
    ViewManagement::EnglandView anEngland(nullptr, mApp.get(), mBoard.get());
    EXPECT_EQ(aTutor.mBackgroundImage, anEngland.mBackgroundImage);
    // Ids 49, 65 and 73 of the cache map hold England's background, blog background and second
    // table picture.
    EXPECT_EQ(anEngland.mBackgroundImage, mApp->mImageCache.mIdMap[49]);
    EXPECT_EQ(anEngland.mBlogBackgroundImage, mApp->mImageCache.mIdMap[65]);
    EXPECT_EQ(anEngland.mTable1Image, mApp->mImageCache.mIdMap[73]);
}

TEST_F(StageTest, ClearTopLayerLeavesNoPetPointingAtAnAnimation)
{
    EnglandStage aStage;
    aStage.Init(mApp.get(), mBoard.get());
    Pet* aPet = aStage.mPetList.AddPet(44, 1, 1, 0, 600, 297, 80, 75, 0, 34);
    int aMark = 0;
    // Both animation fields get the same non-null address so that their clearing can be checked.
    aPet->mGrownAnim = reinterpret_cast<DCapAnim*>(&aMark);
    aPet->mMarkAnim = reinterpret_cast<DCapAnim*>(&aMark);
    // Clearing the shop view's top layer must also null each pet's grown and mark animation
    // fields.
    aStage.mShopView->ClearTopLayer();
    EXPECT_EQ(aPet->mGrownAnim, nullptr);
    EXPECT_EQ(aPet->mMarkAnim, nullptr);
}
} // namespace
