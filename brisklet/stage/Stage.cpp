// The stage's core: its views and phases, the level file and layouts, starting a mission, the
// species and supplies on offer, and the floor's cells.
#include "brisklet/stage/Stage.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/BedMenuLayout.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/FloorLayout.h"
#include "brisklet/stage/GameRandom.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/LevelFile.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/PetStorage.h"
#include "brisklet/views/ComicView.h"
#include "brisklet/views/FailureView.h"
#include "brisklet/views/ItemCombinationView.h"
#include "brisklet/views/ItemSetupView.h"
#include "brisklet/views/PetShopView.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/TodayHitsView.h"
#include "brisklet/views/TodaySummaryView.h"
#include "ovraappframework/foundation/Debug.h"
#include "ovraappframework/media/MusicInterface.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/Time.h"

#include <climits>
#include <vector>

namespace StageManagement
{
namespace
{
// The keeper's size and base speed go to the Keeper constructor in Load; SetState can raise the
// speed from a keeper item.
constexpr int KEEPER_WIDTH = 130;
constexpr int KEEPER_HEIGHT = 182;
constexpr int KEEPER_SPEED = 3;
// The keeper starts on cell 47's point (cell 57's column), or on cell 67 in a lesson.
constexpr int KEEPER_START_X_CELL = 57;
constexpr int KEEPER_START_Y_CELL = 47;
constexpr int KEEPER_LESSON_CELL = 67;
// Init makes cells 0..19 unwalkable before it places the bin and the chairs.
constexpr int BLOCKED_TOP_CELLS = 20;
// Keeper items that make the keeper faster.
struct KeeperSpeedItem
{
    int mItem;
    int mSpeed;
};
// SetState checks the user's keeper item against these; with no match the keeper keeps the speed
// Load gave it.
constexpr KeeperSpeedItem KEEPER_SPEED_ITEMS[] = {{8, 4}, {21, 6}};
// SetState plays these; four of the between-day phases share one track.
constexpr int TRACK_BLOG = 15;
constexpr int TRACK_BETWEEN_DAYS = 19;
constexpr int TRACK_SUMMARY = 10;

// Species numbers are (pet kind - 1) * 4 + breed, so kinds 1..4 and breeds 0..3 fill 0..15.
constexpr int NUM_SPECIES = 16;
// StartMission first puts all six stations off screen at these coordinates, then moves those that
// get an item table.
constexpr int STATION_SIZE = 32;
constexpr int STATION_OFF_SCREEN_X = -50;
constexpr int STATION_OFF_SCREEN_Y = 0;
constexpr int BED_FACING = 1;
constexpr int CAGE_TYPE = 0;
// Extra weight of the featured species, by choice.
constexpr int FEATURED_BONUS[3] = {37, 28, 18};
// The six supply weights sum to 100 and are copied unchanged into every CustomerWishWeights.
constexpr int SUPPLY_WEIGHTS[6] = {17, 17, 17, 17, 16, 16};

// Decoration items and the decoration level each gives; the bonus items add to it.
constexpr std::pair<int, int> DECORATION_LEVELS[] = {{17, 1}, {25, 2}, {30, 3}};
// The decoration item sets the level and a bonus item adds to it, so levels run 0..5.
constexpr std::pair<int, int> DECORATION_BONUS_LEVELS[] = {{5, 1}, {14, 2}};

// From which mission on a species is offered, and whether a lesson offers it.
enum class LessonOffer
{
    NONE,
    ALL_BUT_LAST, // every lesson except the last one
    LAST_ONLY,
};
struct SpeciesOffer
{
    int mSpecies;
    int mFromMission;
    LessonOffer mLessons;
};
// Every species 0..15 appears exactly once. In missions 100..102 only species 10 is offered, in
// 103 only species 15.
constexpr SpeciesOffer SPECIES_OFFERS[] = {
    {0, 0, LessonOffer::NONE},           {2, 0, LessonOffer::NONE},   {8, 3, LessonOffer::NONE},
    {4, 6, LessonOffer::NONE},           {6, 6, LessonOffer::NONE},   {14, 9, LessonOffer::NONE},
    {10, 11, LessonOffer::ALL_BUT_LAST}, {12, 14, LessonOffer::NONE}, {1, 17, LessonOffer::NONE},
    {15, 21, LessonOffer::LAST_ONLY},    {5, 24, LessonOffer::NONE},  {7, 26, LessonOffer::NONE},
    {3, 28, LessonOffer::NONE},          {11, 30, LessonOffer::NONE}, {9, 33, LessonOffer::NONE},
    {13, 35, LessonOffer::NONE},
};

// A click's mark stays for its own day: a later day or mission starts without one.
void ClearVisitMarks(FloorGrid* theGrid)
{
    // A null grid is accepted and does nothing.
    if (theGrid)
        for (RectangleCell& aCell : theGrid->mCells)
            aCell.mVisitMark = false;
}

// The species of animal button theBreedIndex under species button theButton.
int SpeciesOfButton(int theButton, int theBreedIndex)
{
    // For example, if BUTTON_KIND[theButton] is 2 and the breed is 3, the species is 1 * 4 + 3 =
    // 7.
    return (BUTTON_KIND[theButton] - 1) * 4 + theBreedIndex;
}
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

void Stage::Update()
{
    if (mLastTickTime == 0)
        mLastTickTime = GetTickCount();
    mLastTickTime = GetTickCount();
    // The tick time is refreshed before this return, so it stays current while nothing simulates.
    if (mDayOver != 0 || mResultState == RESULT_DAY_ENDED || mPhase != PHASE_PLAYING)
        return;

    UpdateCageTimers();
    PlayTick();
}

void Stage::Init(Ovra::GameApp* theApp, Ovra::Board* theBoard)
{
    mApp = theApp;
    mBoard = theBoard;
    // The views come first because GetFloorGrid reaches the grid through mShopView, and Load needs
    // that grid for the keeper's start.
    CreateViews(theApp, theBoard);
    mCurrentView = mShopView;
    Load();
    FloorGrid* aGrid = GetFloorGrid();
    for (int aCell = 0; aCell < BLOCKED_TOP_CELLS; ++aCell)
        aGrid->mCells[aCell].mWalkable = false;
    // The bin is placed on whatever mTrashSlot holds at this point. The returned TrashBin is
    // copied into mTrashCell.
    mTrashCell = aGrid->mCells[mTrashSlot.mCell].PlaceTrashBin(mTrashSlot.mCell, mTrashSlot.mAccessCell);
    for (const FloorSlot& aSlot : mChairSlots)
        mCustomerChairList.Add(
            aGrid->mCells[aSlot.mCell].PlaceCustomerChair(aSlot.mCell, aSlot.mAccessCell, 0));
}

void Stage::Load()
{
    // Each load replaces the keeper. The day counters below are reset, but mDay, mMoney and the
    // mission are not.
    delete mKeeper;
    FloorGrid* aGrid = GetFloorGrid();
    int aStartX = aGrid->mCells[KEEPER_START_X_CELL].mCenterX;
    int aStartY = aGrid->mCells[KEEPER_START_Y_CELL].mCenterY;
    // A lesson takes both coordinates from cell 67; otherwise x comes from cell 57 and y from cell
    // 47.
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
    mLastActionKind = ACTION_NONE;
    mDaySupplyBalance = 0;
    mDayIncome = 0;
    mDaySupplyCost = 0;
    mDayOver = 0;
    mTimeWarningGiven = 0;
    mLastTickTime = 0;
    mResultState = RESULT_NONE;
    mTutorialStep = 0;
}

void Stage::LoadMissions(const char* theLevelFile, int theDefaultBeds)
{
    // Read once: later loads would only repeat the same missions.
    if (mMissionsRead)
        return;
    // The flag is set before reading, so a failing read is not retried on a later load.
    mMissionsRead = true;
    ReadLevelFile(theLevelFile, this, mMissionList);
    // StartMission(0), and any section the file lacks, fall back to this default mission.
    mMissionList.SetDefault(new Mission(Mission::MakeDefault(this, theDefaultBeds)));
}

void Stage::SetLayout(int theLayoutIndex)
{
    const FloorLayout& aLayout = FLOOR_LAYOUTS[theLayoutIndex];
    FloorSlot* aSlots[FLOOR_SLOT_COUNT];
    int aCount = 0;
    // The gathering order must match the layout's slot rows: beds, then the four single slots,
    // stations, cages and chairs.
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
    // Each slot takes its cell and access cell from the layout; its last two fields are zeroed.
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
    // Groups of five missions choose the day's music: for example, mission 12 is group 2, which
    // plays track 3.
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
    // An out-of-range phase is still stored in mPhase, but the current view and the music stay as
    // they were.
    if (thePhase >= PHASE_NONE && thePhase <= PHASE_COMIC)
    {
        mCurrentView = aPhases[thePhase].mView;
        // A track of -1 starts nothing, so the music already playing continues.
        if (aPhases[thePhase].mTrack >= 0 && mApp)
        {
            mApp->PlayTrack(aPhases[thePhase].mTrack);
            // The day's track starts from its beginning every day.
            if (thePhase == PHASE_PLAYING && mApp->mMusicInterface)
                mApp->mMusicInterface->RestartPlayingSongs();
        }
    }
    if (mBoard)
        mBoard->SetCurrentView(mCurrentView);

    if (aUser)
    {
        // An item of 0 leaves the cage as it is. An item outside the reward list is logged and
        // skipped. Otherwise the cage takes the item and its capacity from the item's parameter B.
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
            mHoldSlots[i].SetCapacity(aUser->mRewardItems[anItem].mParamB - PetHoldSlot::CAPACITY_BASE);
        }
        for (const KeeperSpeedItem& anItem : KEEPER_SPEED_ITEMS)
            if (aUser->mKeeperItem == anItem.mItem && mKeeper)
                mKeeper->mSpeed = anItem.mSpeed;
    }

    if (mMission)
    {
        // The bed cells get their mPlacedObject links back, counting at most the mission's beds,
        // the beds that exist, and the 10 slots.
        FloorGrid* aGrid = GetFloorGrid();
        // Beds exist once a mission has placed them.
        for (int i = 0; i < mMission->NumberOfBed && i < mBedList.Count() && i < NUM_BED_SLOTS; ++i)
            aGrid->mCells[mBedSlots[i].mCell].mPlacedObject = mBedList.GetBed(i);
    }
}

void Stage::RestartDay()
{
    // Only the tick and the visit marks are reset here; mDay and the money carry into the blog
    // phase.
    mDayTick = 0;
    ClearVisitMarks(GetFloorGrid());
    SetState(PHASE_BLOG);
}

void Stage::PlayNextMission()
{
    // The board is asked to start the mission numbered one above the current one.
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
    // Mission 0 means the default mission; any other number is looked up by section.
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

    // The pets held in the cages, the customers and the visit marks all go before the new
    // mission's floor is built.
    for (PetHoldSlot& aSlot : mHoldSlots)
        aSlot.mPets.clear();
    mSpawner.ClearCustomers();
    FloorGrid* aGrid = GetFloorGrid();
    ClearVisitMarks(aGrid);
    mSpawner.Setup(mMission->MinClientInterval, mMission->MaxClientInterval, mMission->ClientPatient,
                   mMission->ClientPatientDropRate, mMission->MaxSpecialClientCount, aGrid);

    // A cell a next mission leaves bedless must not keep pointing at its old bed.
    for (Bed* aBed : mBedList.mBeds)
    {
        if (aGrid == nullptr || aBed->mCell < 0 || aBed->mCell >= static_cast<int>(aGrid->mCells.size()))
            continue;
        RectangleCell& aCell = aGrid->mCells[aBed->mCell];
        if (aCell.mBed == aBed)
            aCell.mBed = nullptr;
        if (aCell.mPlacedObject == aBed)
            aCell.mPlacedObject = nullptr;
    }
    // mTargetBed is cleared before its bed is deleted, so nothing keeps pointing at a freed bed.
    mTargetBed = nullptr;
    mBedList.DeleteAll();
    mPetList.DeleteAll();

    for (int i = 0; i < mMission->NumberOfBed && i < NUM_BED_SLOTS; ++i)
    {
        const FloorSlot& aSlot = mBedSlots[i];
        mBedList.AddBed(aGrid->mCells[aSlot.mCell].PlaceBed(aSlot.mCell, aSlot.mAccessCell, BED_FACING, 0));
    }

    // All three cages are placed afresh, and each hold slot records its cage's cell and access
    // cell.
    mPetStorageList.Clear();
    for (int i = 0; i < NUM_CAGE_SLOTS; ++i)
    {
        const FloorSlot& aSlot = mCageSlots[i];
        mPetStorageList.Add(
            aGrid->mCells[aSlot.mCell].PlacePetStorage(aSlot.mCell, aSlot.mAccessCell, CAGE_TYPE, 0));
        mHoldSlots[i].mCell = aSlot.mCell;
        mHoldSlots[i].mAccessCell = aSlot.mAccessCell;
    }

    if (mShopView)
        mShopView->ClearTopLayer();
    mItemTableList.Clear();

    User* aUser = mApp ? mApp->mUser : nullptr;
    const int aStocks[6] = {
        aUser ? aUser->mSupplyStock1 : 0, aUser ? aUser->mSupplyStock2 : 0, aUser ? aUser->mSupplyStock3 : 0,
        aUser ? aUser->mSupplyStock4 : 0, aUser ? aUser->mSupplyStock5 : 0, aUser ? aUser->mSupplyStock6 : 0,
    };
    // All six stations are first initialised off screen. The first StationCountForLevel ones are
    // then placed again at their table's corner plus the layout offset. For example, at mission 7
    // stations 0..3 are placed and 4 and 5 stay at (-50, 0).
    for (int k = 1; k <= 6; ++k)
        mSupplyShelf.InitStation(STATION_SIZE, STATION_SIZE, STATION_OFF_SCREEN_X, STATION_OFF_SCREEN_Y, k,
                                 aStocks[k - 1], k - 1);
    int aStations = StationCountForLevel(aUser ? aUser->mMissionNumber : 0);
    for (int i = 0; i < aStations && i < NUM_STATION_SLOTS; ++i)
    {
        const FloorSlot& aSlot = mStationSlots[i];
        mItemTableList.Add(aGrid->mCells[aSlot.mCell].PlaceItemTable(aSlot.mCell, aSlot.mAccessCell));
        int x = 0;
        int y = 0;
        GetCellPosition(aSlot.mCell, &x, &y);
        mSupplyShelf.InitStation(STATION_SIZE, STATION_SIZE, x + mStationOffsets[i].mOffsetX,
                                 y + mStationOffsets[i].mOffsetY, i + 1, aStocks[i], i);
    }

    // The locks follow this mission's offer alone, not the featured species of the one before.
    for (SpeciesChoice& aChoice : mSpeciesChoices)
        aChoice.mSpecies = -1;
    // With the choices reset, the total weight is just the number of offered species, at most 16.
    // An offered species therefore gets at least 100 / 16 = 6 percent, and a zero percent means
    // the species is not offered.
    CustomerWishWeights aWeights = ComputeSpeciesWeights();
    for (Bed* aBed : mBedList.mBeds)
        for (SelectSpeciesButton& aButton : aBed->mSpeciesButtons)
        {
            bool anyOffered = false;
            // A species button with none of its four species offered is disabled as a whole;
            // otherwise only its unoffered animal buttons are disabled.
            for (int a = 0; a < 4; ++a)
                anyOffered = anyOffered || aWeights.mSpeciesPercent[aButton.mIndex * 4 + a] != 0;
            if (!anyOffered)
            {
                aButton.mDisabled = true;
                continue;
            }
            for (SelectAnimalButton& anAnimal : aButton.mAnimalButtons)
                if (aWeights.mSpeciesPercent[aButton.mIndex * 4 + anAnimal.mBreedIndex] == 0)
                    anAnimal.mDisabled = true;
        }

    // The hook runs before the picks, and the picks come after the locks, so the featured species
    // never affect which buttons are disabled.
    MissionStartHook();
    PickSpeciesChoices();

    if (aUser)
    {
        // The user's equipment and placed equipment start empty for each mission.
        aUser->ClearEquipment();
        aUser->mPlacedEquipment.clear();
    }
}

int Stage::StationCountForLevel(int theMissionNumber)
{
    // For example, mission 4 gets 3 stations, 5..12 get 4, 13..19 get 5 and 20 or more get 6; a
    // negative number gets 3.
    if (theMissionNumber < 5)
        return 3;
    if (theMissionNumber < 13)
        return 4;
    if (theMissionNumber < 20)
        return 5;
    return 6;
}

void Stage::GetUnlockedSpecies(int theFlags[16]) const
{
    for (int s = 0; s < NUM_SPECIES; ++s)
        theFlags[s] = 0;
    if (mMission == nullptr)
        return;
    int n = mMission->GlobalMissionNumber;
    // A regular mission offers each species whose starting mission is at or below its number;
    // mission 6, for example, offers species 0, 2, 8, 4 and 6.
    for (const SpeciesOffer& anOffer : SPECIES_OFFERS)
    {
        bool anOffered = false;
        if (n < FIRST_TUTORIAL_MISSION)
            anOffered = n >= anOffer.mFromMission;
        else if (anOffer.mLessons == LessonOffer::ALL_BUT_LAST)
            anOffered = n != LAST_TUTORIAL_MISSION;
        else if (anOffer.mLessons == LessonOffer::LAST_ONLY)
            anOffered = n == LAST_TUTORIAL_MISSION;
        if (anOffered)
            theFlags[anOffer.mSpecies] = 1;
    }
}

void Stage::PickSpeciesChoices()
{
    int aFlags[NUM_SPECIES];
    GetUnlockedSpecies(aFlags);
    std::vector<int> anOffered;
    for (int s = 0; s < NUM_SPECIES; ++s)
        if (aFlags[s])
            anOffered.push_back(s);
    // Picks are drawn without replacement. With fewer than three offered species, the remaining
    // choices keep their earlier value; in StartMission that value is -1. For example, mission 0
    // offers only species 0 and 2.
    for (SpeciesChoice& aChoice : mSpeciesChoices)
    {
        if (anOffered.empty())
            break;
        // ReseedFromCalendar is called before every draw, not once for all three.
        ReseedFromCalendar();
        int r = platform::CrtRand() % static_cast<int>(anOffered.size());
        aChoice.mSpecies = anOffered[r];
        anOffered.erase(anOffered.begin() + r);
    }
}

CustomerWishWeights Stage::ComputeSpeciesWeights() const
{
    int aWeights[NUM_SPECIES];
    GetUnlockedSpecies(aWeights);
    int aTotal = 0;
    for (int aWeight : aWeights)
        aTotal += aWeight;
    // A choice outside 0..15, such as -1, adds no bonus.
    for (int i = 0; i < 3; ++i)
    {
        int aSpecies = mSpeciesChoices[i].mSpecies;
        if (aSpecies < 0 || aSpecies >= NUM_SPECIES)
            continue;
        aWeights[aSpecies] += FEATURED_BONUS[i];
        aTotal += FEATURED_BONUS[i];
    }
    CustomerWishWeights aResult;
    for (int i = 0; i < 6; ++i)
        aResult.mSupplyWeights[i] = SUPPLY_WEIGHTS[i];
    // Integer division truncates, so the sum can fall short of 100. For example, mission 6 with
    // three featured species gives a total of 5 + 83 = 88. The first featured species then gets 38
    // * 100 / 88 = 43, and an unfeatured one gets 1.
    for (int b = 0; b < 4; ++b)
        for (int a = 0; a < 4; ++a)
            aResult.mSpeciesPercent[b * 4 + a] =
                aTotal > 0 ? aWeights[SpeciesOfButton(b, a)] * 100 / aTotal : 0;
    return aResult;
}

int Stage::DecorationLevel() const
{
    const User* aUser = mApp ? mApp->mUser : nullptr;
    if (aUser == nullptr)
        return 0;
    int aLevel = 0;
    // For example, decoration item 25 and bonus item 14 give 2 + 2 = 4; no user gives 0.
    for (auto [anItem, aLevelOfItem] : DECORATION_LEVELS)
        if (aUser->mDecorationItem == anItem)
            aLevel = aLevelOfItem;
    for (auto [anItem, aBonus] : DECORATION_BONUS_LEVELS)
        if (aUser->mDecorationBonusItem == anItem)
            aLevel += aBonus;
    return aLevel;
}

int Stage::GetDayLength() const
{
    if (mMission == nullptr)
        return 0;
    // The day lasts TotalTimeInDay * 100 ticks, worked out in 64 bits and clamped to the int
    // range; for example, 90 gives 9000.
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
    // This needs the shop view's grid and a cell index inside it.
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
    // The band uses the grid's cell size. For example, a cell at (100, 200) with 50 x 40 cells
    // accepts x 100..150 and y 160..240.
    return aCell.mX <= px && px <= aCell.mX + aGrid->mCellWidth && aCell.mY - aGrid->mCellHeight <= py &&
           py <= aCell.mY + aGrid->mCellHeight;
}

int Stage::MusicForLevelGroup(int theGroup)
{
    // Groups 0..7 play tracks 1..8, group 8 plays track 12, and any other group plays track 14.
    if (theGroup >= 0 && theGroup <= 7)
        return theGroup + 1;
    return theGroup == 8 ? 12 : 14;
}
} // namespace StageManagement
