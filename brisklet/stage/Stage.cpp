#include "brisklet/stage/Stage.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/FloorLayout.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/LevelFile.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/views/ComicView.h"
#include "brisklet/views/FailureView.h"
#include "brisklet/views/ItemCombinationView.h"
#include "brisklet/views/ItemSetupView.h"
#include "brisklet/views/PetShopView.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/TodayHitsView.h"
#include "brisklet/views/TodaySummaryView.h"
#include "ovraappframework/foundation/Debug.h"
#include "ovraappframework/media/MusicInterface.h"

#include <climits>

namespace StageManagement
{
namespace
{
constexpr int KEEPER_WIDTH = 130;
constexpr int KEEPER_HEIGHT = 182;
constexpr int KEEPER_SPEED = 3;
// The keeper starts on cell 47's point (cell 57's column), or on cell 67 in a lesson.
constexpr int KEEPER_START_X_CELL = 57;
constexpr int KEEPER_START_Y_CELL = 47;
constexpr int KEEPER_LESSON_CELL = 67;
constexpr int BLOCKED_TOP_CELLS = 20;
// Keeper items that make the keeper faster.
struct KeeperSpeedItem
{
    int mItem;
    int mSpeed;
};
constexpr KeeperSpeedItem KEEPER_SPEED_ITEMS[] = {{8, 4}, {21, 6}};
constexpr int TRACK_BLOG = 15;
constexpr int TRACK_BETWEEN_DAYS = 19;
constexpr int TRACK_SUMMARY = 10;
} // namespace

Stage::Stage(int theCountryIndex) : mCountryIndex(theCountryIndex) {}

Stage::~Stage()
{
    delete mKeeper;
    mKeeper = nullptr;
    delete mBlogView;
    delete mTodayHitsView;
    delete mPetShopView;
    delete mItemCombinationView;
    delete mItemSetupView;
    delete mTodaySummaryView;
    delete mFailureView;
    delete mComicView;
    // The beds and pets go with their lists; the shop view's grid goes last, with the view.
    mBedList.DeleteAll();
    mPetList.DeleteAll();
    delete mShopView;
}

// The day, the input and the services come with the shop day.
void Stage::Update() {}
void Stage::MouseDown(int, int, int) {}
void Stage::ButtonPress(int) {}
void Stage::NextDay() {}

void Stage::Init(Ovra::GameApp* theApp, Ovra::Board* theBoard)
{
    mApp = theApp;
    mBoard = theBoard;
    CreateViews(theApp, theBoard);
    mCurrentView = mShopView;
    Load();
    FloorGrid* aGrid = GetFloorGrid();
    for (int aCell = 0; aCell < BLOCKED_TOP_CELLS; ++aCell)
        aGrid->mCells[aCell].mWalkable = false;
    mTrashCell = aGrid->mCells[mTrashSlot.mCell].PlaceTrashBin(mTrashSlot.mCell, mTrashSlot.mAccessCell);
    for (const FloorSlot& aSlot : mChairSlots)
        mCustomerChairList.Add(
            aGrid->mCells[aSlot.mCell].PlaceCustomerChair(aSlot.mCell, aSlot.mAccessCell, 0));
}

void Stage::Load()
{
    delete mKeeper;
    FloorGrid* aGrid = GetFloorGrid();
    int aStartX = aGrid->mCells[KEEPER_START_X_CELL].mCenterX;
    int aStartY = aGrid->mCells[KEEPER_START_Y_CELL].mCenterY;
    if (mMission && mMission->GlobalMissionNumber >= FIRST_TUTORIAL_MISSION)
    {
        aStartX = aGrid->mCells[KEEPER_LESSON_CELL].mCenterX;
        aStartY = aGrid->mCells[KEEPER_LESSON_CELL].mCenterY;
    }
    mKeeper = new Keeper(mApp, aStartX, aStartY, KEEPER_WIDTH, KEEPER_HEIGHT, KEEPER_SPEED, aGrid);
    mCustomerDragged = false;
    mPetDragged = false;
    mSpeciesMenuShown = false;
    mAnimalMenuShown = false;
    mSpawnTick = 0;
    mFrameTick = 0;
    mBedMenuDueTick = -1;
    mDayTick = 0;
    mStreakCount = 0;
    mLastActionKind = 0;
    mDaySupplyBalance = 0;
    mDayIncome = 0;
    mDaySupplyCost = 0;
    mDayOver = 0;
    mTimeWarningGiven = 0;
    mLastTickTime = 0;
    mResultState = 0;
    mTutorialStep = 0;
}

void Stage::LoadMissions(const char* theLevelFile, int theDefaultBeds)
{
    // Read once: later loads would only repeat the same missions.
    if (mMissionsRead)
        return;
    mMissionsRead = true;
    ReadLevelFile(theLevelFile, this, mMissionList);
    mMissionList.SetDefault(new Mission(Mission::MakeDefault(this, theDefaultBeds)));
}

void Stage::SetLayout(int theLayoutIndex)
{
    const FloorLayout& aLayout = FLOOR_LAYOUTS[theLayoutIndex];
    FloorSlot* aSlots[FLOOR_SLOT_COUNT];
    int aCount = 0;
    for (FloorSlot& aSlot : mBedSlots)
        aSlots[aCount++] = &aSlot;
    for (FloorSlot* aSlot : {&mDecorationBonusSlot, &mPetCareSlot, &mKeeperItemSlot, &mTrashSlot})
        aSlots[aCount++] = aSlot;
    for (FloorSlot& aSlot : mStationSlots)
        aSlots[aCount++] = &aSlot;
    for (FloorSlot& aSlot : mCageSlots)
        aSlots[aCount++] = &aSlot;
    for (FloorSlot& aSlot : mChairSlots)
        aSlots[aCount++] = &aSlot;
    for (int i = 0; i < FLOOR_SLOT_COUNT; ++i)
        *aSlots[i] = FloorSlot{aLayout.mSlots[i].mCell, aLayout.mSlots[i].mAccessCell, 0, 0};
    for (int i = 0; i < NUM_STATION_SLOTS; ++i)
    {
        mStationOffsets[i].mOffsetX = aLayout.mStationOffsets[i].mX;
        mStationOffsets[i].mOffsetY = aLayout.mStationOffsets[i].mY;
    }
}

void Stage::SetState(int thePhase)
{
    User* aUser = mApp ? mApp->mUser : nullptr;
    int aGroup = aUser ? aUser->mMissionNumber / 5 : 0;
    mPhase = thePhase;
    struct PhaseView
    {
        ViewManagement::StageView* mView;
        int mTrack; // -1: none
    };
    const PhaseView aPhases[] = {
        {mPhase0View, -1},
        {mBlogView, TRACK_BLOG},
        {mTodayHitsView, TRACK_BETWEEN_DAYS},
        {mPetShopView, TRACK_BETWEEN_DAYS},
        {mItemCombinationView, TRACK_BETWEEN_DAYS},
        {mItemSetupView, TRACK_BETWEEN_DAYS},
        {mShopView, MusicForLevelGroup(aGroup)},
        {mTodaySummaryView, TRACK_SUMMARY},
        {mFailureView, -1},
        {mComicView, -1},
    };
    if (thePhase >= 0 && thePhase <= 9)
    {
        mCurrentView = aPhases[thePhase].mView;
        if (aPhases[thePhase].mTrack >= 0 && mApp)
        {
            mApp->PlayTrack(aPhases[thePhase].mTrack);
            // The day's track starts from its beginning every day.
            if (thePhase == 6 && mApp->mMusicInterface)
                mApp->mMusicInterface->RestartPlayingSongs();
        }
    }
    if (mBoard)
        mBoard->SetCurrentView(mCurrentView);

    if (aUser)
    {
        for (int i = 0; i < NUM_CAGE_SLOTS; ++i)
        {
            int anItem = aUser->mCageItems[i];
            if (anItem == 0)
                continue;
            if (anItem < 0 || anItem >= User::NUM_REWARD_ITEMS)
            {
                Ovra::OutputDebug("Cage %d: no reward item %d; the cage keeps its set-up\n", i, anItem);
                continue;
            }
            mHoldSlots[i].mItemId = anItem;
            mHoldSlots[i].SetCapacity(aUser->mRewardItems[anItem].mParamB - 8);
        }
        for (const KeeperSpeedItem& anItem : KEEPER_SPEED_ITEMS)
            if (aUser->mKeeperItem == anItem.mItem && mKeeper)
                mKeeper->mSpeed = anItem.mSpeed;
    }

    if (mMission)
    {
        FloorGrid* aGrid = GetFloorGrid();
        // Beds exist once a mission has placed them.
        for (int i = 0; i < mMission->NumberOfBed && i < mBedList.Count() && i < NUM_BED_SLOTS; ++i)
            aGrid->mCells[mBedSlots[i].mCell].mPlacedObject = mBedList.GetBed(i);
    }
}

void Stage::RestartDay()
{
    mDayTick = 0;
    SetState(1);
}

void Stage::PlayNextMission()
{
    if (mBoard && mMission)
        mBoard->StartMission(mMission->GlobalMissionNumber + 1);
}

void Stage::StartMission(int theMission)
{
    if (mCurrentView)
    {
        mCurrentView->ClearFX();
        mCurrentView->ClearCarFX();
        mCurrentView->ClearPetFX();
    }
    mMission = theMission == 0 ? mMissionList.GetDefault() : mMissionList.FindBySection(theMission);
    if (mMission == nullptr)
    {
        // A section the level file did not give: play the default mission rather than none.
        Ovra::OutputDebug("Stage %d has no mission %d; playing its default mission\n", mCountryIndex,
                          theMission);
        mMission = mMissionList.GetDefault();
    }
    mDay = 1;
    mDayCustomersServed = 0;
    mDayPetsSold = 0;
    mDaySupplyBalance = 0;
    // The rest of the mission start (beds, cages, stations, species) comes with the pets.
}

int Stage::GetDayLength() const
{
    if (mMission == nullptr)
        return 0;
    long long aTicks = static_cast<long long>(mMission->TotalTimeInDay) * 100;
    if (aTicks > INT_MAX)
        return INT_MAX;
    if (aTicks < INT_MIN)
        return INT_MIN;
    return static_cast<int>(aTicks);
}

int Stage::GetPassLine() const
{
    return mMission ? mMission->PassLine : 0;
}

int Stage::GetBonusLine() const
{
    return mMission ? mMission->BonusLine : 0;
}

FloorGrid* Stage::GetFloorGrid() const
{
    return mShopView ? mShopView->GetFloorGrid() : nullptr;
}

void Stage::GetCellPosition(int theCell, int* x, int* y) const
{
    const RectangleCell& aCell = GetFloorGrid()->mCells[theCell];
    *x = aCell.mX;
    *y = aCell.mY;
}

bool Stage::IsPointInCell(int theCell, int px, int py) const
{
    const FloorGrid* aGrid = GetFloorGrid();
    if (aGrid == nullptr || theCell < 0 || theCell >= static_cast<int>(aGrid->mCells.size()))
        return false;
    const RectangleCell& aCell = aGrid->mCells[theCell];
    return aCell.mX <= px && px <= aCell.mX + aGrid->mCellWidth && aCell.mY - aGrid->mCellHeight <= py &&
           py <= aCell.mY + aGrid->mCellHeight;
}

int Stage::MusicForLevelGroup(int theGroup)
{
    if (theGroup >= 0 && theGroup <= 7)
        return theGroup + 1;
    return theGroup == 8 ? 12 : 14;
}
} // namespace StageManagement
