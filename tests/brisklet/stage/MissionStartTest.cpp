// Mission start on the England stage: beds, cages, tables and stations from the layout and the
// player's stock, what a new mission clears, the species offered by mission number, the featured
// species and the weights and bed-menu locks they give.
#include "tests/brisklet/stage/StageTestSupport.h"

#include "brisklet/stage/Bed.h"
#include "brisklet/stage/CountryStage.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/Pet.h"
#include "platform/win32/Threads.h"

#include <algorithm>
#include <set>

using namespace ovratest;
using namespace StageManagement;

namespace
{
class MissionStartTest : public StageTest
{
protected:
    // Destroyed in TearDown before the base fixture tears down the app and board the stage was
    // given.
    std::unique_ptr<EnglandStage> mStage;

    void SetUp() override
    {
        StageTest::SetUp();
        mStage = std::make_unique<EnglandStage>();
        // Init hands the stage the app and board before any mission starts.
        mStage->Init(mApp.get(), mBoard.get());
        mStage->StartMission(0); // no level file here: the default mission
    }
    void TearDown() override
    {
        mStage.reset();
        StageTest::TearDown();
    }
    Mission* AddMission(int theSection, int theNumber, int theBeds)
    {
        // The mission keeps the stage pointer and joins the stage's mission list, which
        // StartMission searches by section.
        Mission* aMission = new Mission(mStage.get());
        aMission->mSection = theSection;
        aMission->GlobalMissionNumber = theNumber;
        aMission->NumberOfBed = theBeds;
        mStage->mMissionList.Add(aMission);
        return aMission;
    }
    FloorGrid& Grid() { return *mStage->GetFloorGrid(); }
    std::set<int> Offered()
    {
        int aFlags[16];
        // GetUnlockedSpecies fills one flag per species, 16 in all.
        mStage->GetUnlockedSpecies(aFlags);
        std::set<int> aSpecies;
        for (int s = 0; s < 16; ++s)
        {
            EXPECT_TRUE(aFlags[s] == 0 || aFlags[s] == 1);
            if (aFlags[s])
                aSpecies.insert(s);
        }
        return aSpecies;
    }
};

TEST(StationCountTest, MoreSupplyKindsAsTheMissionsGoOn)
{
    // Each count is checked at its first and last mission number: 3 up to 4, 4 from 5 to 12, 5
    // from 13 to 19, and 6 from 20 on, 103 included.
    const std::pair<int, int> aCases[] = {{0, 3},  {4, 3},  {5, 4},  {12, 4}, {13, 5},
                                          {19, 5}, {20, 6}, {39, 6}, {103, 6}};
    for (auto [aMission, aCount] : aCases)
        EXPECT_EQ(Stage::StationCountForLevel(aMission), aCount) << aMission;
}

TEST_F(MissionStartTest, EachMissionNumberOffersItsSpecies)
{
    struct Case
    {
        int mNumber;
        std::set<int> mSpecies;
    };
    // Up to 35, each listed number keeps the species before it and adds more, from {0, 2} to all
    // sixteen. Numbers 100 and 102 offer only 10, and 103 offers only 15.
    const Case aCases[] = {
        {0, {0, 2}},
        {2, {0, 2}},
        {3, {0, 2, 8}},
        {6, {0, 2, 4, 6, 8}},
        {9, {0, 2, 4, 6, 8, 14}},
        {11, {0, 2, 4, 6, 8, 10, 14}},
        {14, {0, 2, 4, 6, 8, 10, 12, 14}},
        {17, {0, 1, 2, 4, 6, 8, 10, 12, 14}},
        {21, {0, 1, 2, 4, 6, 8, 10, 12, 14, 15}},
        {24, {0, 1, 2, 4, 5, 6, 8, 10, 12, 14, 15}},
        {26, {0, 1, 2, 4, 5, 6, 7, 8, 10, 12, 14, 15}},
        {28, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 15}},
        {30, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14, 15}},
        {33, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15}},
        {35, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {100, {10}},
        {102, {10}},
        {103, {15}},
    };
    for (const Case& c : aCases)
    {
        // Only the number changes; no mission is restarted between cases.
        mStage->mMission->GlobalMissionNumber = c.mNumber;
        EXPECT_EQ(Offered(), c.mSpecies) << c.mNumber;
    }
}

TEST_F(MissionStartTest, TheFirstMissionFeaturesItsTwoSpeciesWithTheirBonuses)
{
    AddMission(1, 0, 4);
    // Mission number 0 offers only species 0 and 2, so both are featured in some order and the
    // third choice stays -1.
    mStage->StartMission(1);
    int aFirst = mStage->mSpeciesChoices[0].mSpecies;
    int aSecond = mStage->mSpeciesChoices[1].mSpecies;
    EXPECT_EQ(std::set<int>({aFirst, aSecond}), std::set<int>({0, 2}));
    EXPECT_EQ(mStage->mSpeciesChoices[2].mSpecies, -1);

    // Each offered species weighs 1, and the first, second and third choices add 37, 28 and 18. A
    // percent is weight × 100 / total, truncated. Here weights of 38 and 29 out of 67 give 56 and
    // 43.
    CustomerWishWeights aWeights = mStage->ComputeSpeciesWeights();
    // Species 0 and 2 sit at places 0 and 2 of the button order.
    for (int i = 0; i < 16; ++i)
    {
        int anExpected = i == aFirst ? 56 : i == aSecond ? 43 : 0;
        EXPECT_EQ(aWeights.mSpeciesPercent[i], anExpected) << i;
    }
    // The six supply kinds split 100: 16 each, with the remaining 4 going to the first four kinds.
    const int aSupply[6] = {17, 17, 17, 17, 16, 16};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(aWeights.mSupplyWeights[k], aSupply[k]);
}

TEST_F(MissionStartTest, WeightsFollowTheButtonOrderOfTheKinds)
{
    mStage->mMission->GlobalMissionNumber = 35; // all sixteen, 16 in all
    mStage->mSpeciesChoices[0].mSpecies = 12;   // kind 4 breed 1: button 1, place 4
    mStage->mSpeciesChoices[1].mSpecies = 4;    // kind 2 breed 1: button 2, place 8
    mStage->mSpeciesChoices[2].mSpecies = 9;    // kind 3 breed 2: button 3, place 13
    CustomerWishWeights aWeights = mStage->ComputeSpeciesWeights();
    // Out of 16 + 37 + 28 + 18 = 99.
    for (int i = 0; i < 16; ++i)
    {
        // Every weight is a share of 99: 38 × 100 / 99 = 38, 29 gives 29, 19 gives 19, and each
        // other species gives 1. The index is the place in button order, not the species number.
        int anExpected = i == 4 ? 3800 / 99 : i == 8 ? 2900 / 99 : i == 13 ? 1900 / 99 : 100 / 99;
        EXPECT_EQ(aWeights.mSpeciesPercent[i], anExpected) << i;
    }
}

TEST_F(MissionStartTest, PicksWithinOneSecondStillGiveDistinctSpecies)
{
    // Number 3 offers exactly three species, so its picks must be 0, 2 and 8. Numbers 35 and 20
    // leave room for choice.
    for (int aNumber : {3, 35, 20})
    {
        mStage->mMission->GlobalMissionNumber = aNumber;
        mStage->PickSpeciesChoices();
        std::set<int> aPicked;
        for (const SpeciesChoice& aChoice : mStage->mSpeciesChoices)
            aPicked.insert(aChoice.mSpecies);
        EXPECT_EQ(aPicked.size(), 3u) << aNumber;
        std::set<int> anOffered = Offered();
        // Every pick must be among the species offered.
        for (int aSpecies : aPicked)
            EXPECT_TRUE(anOffered.count(aSpecies)) << aNumber << " " << aSpecies;
    }
}

TEST_F(MissionStartTest, PicksRepeatForTheSameSecondAndFollowTheDate)
{
    mStage->mMission->GlobalMissionNumber = 35;
    auto Picks = [&]
    {
        mStage->PickSpeciesChoices();
        return std::vector<int>{mStage->mSpeciesChoices[0].mSpecies, mStage->mSpeciesChoices[1].mSpecies,
                                mStage->mSpeciesChoices[2].mSpecies};
    };
    // The picks are derived from the clock's calendar second.
    mClock.SetCalendarSeconds(1800000000);
    std::vector<int> aFirst = Picks();
    // Advancing by 999 keeps the clock inside the second it started in.
    mClock.Advance(999); // the same second
    EXPECT_EQ(Picks(), aFirst);
    bool aChanged = false;
    // At least one of the next five seconds must give other picks.
    for (int i = 0; i < 5 && !aChanged; ++i)
    {
        mClock.Advance(1000);
        aChanged = Picks() != aFirst;
    }
    EXPECT_TRUE(aChanged);
}

TEST_F(MissionStartTest, ADemoReplaysItsRecordedPicksOnAnotherDate)
{
    // The app treats this test thread as its primary one.
    mApp->mPrimaryThreadId = GetCurrentThreadId();
    mStage->mMission->GlobalMissionNumber = 35;
    auto Picks = [&]
    {
        mStage->PickSpeciesChoices();
        return std::vector<int>{mStage->mSpeciesChoices[0].mSpecies, mStage->mSpeciesChoices[1].mSpecies,
                                mStage->mSpeciesChoices[2].mSpecies};
    };
    mClock.SetCalendarSeconds(1800000000);
    // While recording, the picks are written into the demo buffer.
    mApp->mDemoRecording = true;
    std::vector<int> aRecorded = Picks();
    mApp->mDemoRecording = false;

    // A date whose own picks differ.
    int64_t aReplayDate = 1800000000;
    std::vector<int> aLive;
    do
    {
        // Moves a day at a time until the live picks differ from the recorded ones.
        aReplayDate += 86400;
        mClock.SetCalendarSeconds(aReplayDate);
        aLive = Picks();
    } while (aLive == aRecorded);

    mApp->mDemoPlaying = true;
    // Replay reads from the start of the buffer, as a fresh demo whose header is still to be read.
    mApp->mDemoBuffer.mReadBitPos = 0;
    mApp->mLastDemoUpdateCnt = 0;
    mApp->mDemoNeedsHeader = true;
    // The recorded picks come back despite the different date.
    EXPECT_EQ(Picks(), aRecorded);
    mApp->mDemoPlaying = false;
    EXPECT_EQ(Picks(), aLive); // live again: the date decides
}

// Which species and animal buttons of theBed are enabled, as "button:animals" (animal 0..3).
std::vector<std::string> Enabled(const Bed& theBed)
{
    std::vector<std::string> aResult;
    for (const SelectSpeciesButton& aButton : theBed.mSpeciesButtons)
    {
        // A locked species button leaves out its whole entry.
        if (aButton.mDisabled)
            continue;
        std::string anEntry = std::to_string(aButton.mIndex) + ":";
        // The entry lists enabled breed indices in order, so "0:02" is button 0 with breeds 0 and
        // 2.
        for (const SelectAnimalButton& anAnimal : aButton.mAnimalButtons)
            if (!anAnimal.mDisabled)
                anEntry += std::to_string(anAnimal.mBreedIndex);
        aResult.push_back(anEntry);
    }
    return aResult;
}

TEST_F(MissionStartTest, BedMenusLockWhatTheMissionDoesNotOffer)
{
    struct Case
    {
        int mNumber;
        int mPreviousFeatured; // the mission before's, -1: none
        std::vector<std::string> mEnabled;
    };
    const Case aCases[] = {
        {0, -1, {"0:02"}},
        {103, -1, {"1:3"}},               // kind 4 breed 4 only
        {100, -1, {"3:2"}},               // kind 3 breed 3 only
        {6, -1, {"0:02", "2:02", "3:0"}}, // kinds 1, 2, 3
        {0, 14, {"0:02"}},                // last mission's featured kind 4 breed 3 is locked too
        {103, 0, {"1:3"}},
    };
    int aSection = 0;
    for (const Case& c : aCases)
    {
        // Each case gets its own section, so StartMission(aSection) sets up that case's mission
        // with four beds.
        AddMission(++aSection, c.mNumber, 4);
        // The choices are cleared and the first is set to the previous mission's featured species,
        // which StartMission then locks along with what the number does not offer.
        for (SpeciesChoice& aChoice : mStage->mSpeciesChoices)
            aChoice.mSpecies = -1;
        mStage->mSpeciesChoices[0].mSpecies = c.mPreviousFeatured;
        mStage->StartMission(aSection);
        ASSERT_EQ(mStage->mBedList.Count(), 4);
        // All four beds lock alike.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Enabled(*mStage->mBedList.GetBed(i)), c.mEnabled) << c.mNumber << " bed " << i;
    }
}

TEST_F(MissionStartTest, StartMissionSetsUpTheFloorFromTheLayoutAndThePlayersStock)
{
    User* aUser = mApp->mUser;
    // Mission number 5 gives four stations, matching StationCountForLevel(5). Every stock and item
    // value is distinct, so each can be traced.
    aUser->mMissionNumber = 5;
    aUser->mSupplyStock1 = 11;
    aUser->mSupplyStock2 = 12;
    aUser->mSupplyStock3 = 13;
    aUser->mSupplyStock4 = 14;
    aUser->mSupplyStock5 = 15;
    aUser->mSupplyStock6 = 16;
    aUser->mCageItems[1] = 4;
    aUser->mBedItems[7] = 5;
    aUser->mDecorationItem = 6;
    aUser->mDecorationBonusItem = 7;
    aUser->mPetCareItem = 8;
    aUser->mKeeperItem = 21;
    aUser->mPlacedEquipment.push_back({8, 40001});
    AddMission(1, 5, 6);
    // Money survives the start, while the day and the day's sales reset.
    mStage->mMoney = 777;
    mStage->mDay = 4;
    mStage->mDayPetsSold = 2;

    mStage->StartMission(1);

    EXPECT_EQ(mStage->mMoney, 777);
    EXPECT_EQ(mStage->mDay, 1);
    EXPECT_EQ(mStage->mDayPetsSold, 0);
    ASSERT_EQ(mStage->mBedList.Count(), 6);
    for (int i = 0; i < 6; ++i)
    {
        Bed* aBed = mStage->mBedList.GetBed(i);
        const FloorSlot& aSlot = mStage->mBedSlots[i];
        EXPECT_EQ(aBed->mCell, aSlot.mCell);
        EXPECT_EQ(aBed->mAccessCell, aSlot.mAccessCell);
        // Every bed faces 1 with fixed kind 0, and both mBed and mPlacedObject of its cell point
        // at it.
        EXPECT_EQ(aBed->mFacing, 1);
        EXPECT_EQ(aBed->mFixedKind, 0);
        EXPECT_EQ(Grid().mCells[aSlot.mCell].mBed, aBed);
        EXPECT_EQ(Grid().mCells[aSlot.mCell].mPlacedObject, aBed);
    }
    // There are three cages, each on its cage slot with type 0, and each hold slot copies its cage
    // slot's cells.
    ASSERT_EQ(mStage->mPetStorageList.Count(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mStage->mPetStorageList.GetStorage(i).mCell, mStage->mCageSlots[i].mCell);
        EXPECT_EQ(mStage->mPetStorageList.GetStorage(i).mType, 0);
        EXPECT_EQ(mStage->mHoldSlots[i].mCell, mStage->mCageSlots[i].mCell);
        EXPECT_EQ(mStage->mHoldSlots[i].mAccessCell, mStage->mCageSlots[i].mAccessCell);
    }
    // Four tables, matching StationCountForLevel(5).
    ASSERT_EQ(mStage->mItemTableList.Count(), 4);
    const int aStocks[6] = {11, 12, 13, 14, 15, 16};
    for (int i = 0; i < 6; ++i)
    {
        const SupplyStation& aStation = mStage->mSupplyShelf.GetStation(i);
        EXPECT_EQ(aStation.mKind, i + 1);
        EXPECT_EQ(aStation.mStock, aStocks[i]) << i;
        EXPECT_EQ(aStation.mIndex, i);
        EXPECT_EQ(aStation.mWidth, 32);
        // The first four stations stand at their table cell plus that slot's offset; the other two
        // wait off the floor at (-50, 0).
        if (i < 4)
        {
            const RectangleCell& aCell = Grid().mCells[mStage->mStationSlots[i].mCell];
            EXPECT_EQ(mStage->mItemTableList.GetTable(i).mCell, mStage->mStationSlots[i].mCell);
            EXPECT_EQ(aStation.mCenterX, aCell.mX + mStage->mStationOffsets[i].mOffsetX) << i;
            EXPECT_EQ(aStation.mCenterY, aCell.mY + mStage->mStationOffsets[i].mOffsetY) << i;
        }
        else
        {
            EXPECT_EQ(aStation.mCenterX, -50) << i;
            EXPECT_EQ(aStation.mCenterY, 0) << i;
        }
    }
    // The start consumes the player's placed items: their counts go to 0 and the equipment list
    // empties.
    EXPECT_EQ(mStage->mPetList.Count(), 0);
    EXPECT_EQ(aUser->mCageItems[1], 0);
    EXPECT_EQ(aUser->mBedItems[7], 0);
    EXPECT_EQ(aUser->mDecorationItem, 0);
    EXPECT_EQ(aUser->mDecorationBonusItem, 0);
    EXPECT_EQ(aUser->mPetCareItem, 0);
    EXPECT_EQ(aUser->mKeeperItem, 0);
    EXPECT_TRUE(aUser->mPlacedEquipment.empty());
}

TEST_F(MissionStartTest, ANextMissionWithFewerBedsLeavesNothingPointingAtTheOldBedsOrPets)
{
    AddMission(1, 5, 6);
    AddMission(2, 6, 3);
    mStage->StartMission(1);
    // Pets on every bed; the last one grown and moved into the first cage.
    for (int i = 0; i < 6; ++i)
    {
        Bed* aBed = mStage->mBedList.GetBed(i);
        // Each pet is added on its bed's cell and centre, and the bed keeps the returned pointer.
        aBed->mPet = mStage->mPetList.AddPet(aBed->mCell, 1, 1, 0, aBed->mX, aBed->mY, 80, 75, 5, 34);
        aBed->mOccupied = true;
    }
    Pet* aCaged = mStage->mBedList.GetBed(5)->mPet;
    // Bed 5's pet leaves the bed for the first hold slot. The stage then holds pets both on beds
    // and in a slot, plus a target bed and a waiting customer.
    mStage->mBedList.GetBed(5)->Clear();
    aCaged->mOnBed = false;
    mStage->mHoldSlots[0].mPets.push_back(aCaged);
    mStage->mTargetBed = mStage->mBedList.GetBed(4);
    mStage->mSpawner.AddCustomer(NPC());

    mStage->StartMission(2);

    // The new start drops every pet, the target bed, the customers and the hold-slot contents,
    // wherever they were.
    EXPECT_EQ(mStage->mPetList.Count(), 0);
    EXPECT_EQ(mStage->mTargetBed, nullptr);
    EXPECT_EQ(mStage->mSpawner.CustomerCount(), 0);
    for (const PetHoldSlot& aSlot : mStage->mHoldSlots)
        EXPECT_TRUE(aSlot.mPets.empty());
    ASSERT_EQ(mStage->mBedList.Count(), 3);
    // All slots are checked. The first three hold the new beds, and the rest must no longer point
    // at any bed.
    for (int i = 0; i < NUM_BED_SLOTS; ++i)
    {
        const RectangleCell& aCell = Grid().mCells[mStage->mBedSlots[i].mCell];
        Bed* anExpected = i < 3 ? mStage->mBedList.GetBed(i) : nullptr;
        EXPECT_EQ(aCell.mBed, anExpected) << i;
        if (i < 3)
            EXPECT_EQ(aCell.mPlacedObject, anExpected) << i;
        else
        {
            // Another slot may share the cell: only a live object of the cell may stand there.
            const void* aPlaced = aCell.mPlacedObject;
            EXPECT_TRUE(aPlaced == nullptr || aPlaced == static_cast<const void*>(aCell.mItemTable) ||
                        aPlaced == static_cast<const void*>(aCell.mPetStorage) ||
                        aPlaced == static_cast<const void*>(aCell.mChair) ||
                        aPlaced == static_cast<const void*>(aCell.mTrashBin) ||
                        aPlaced == static_cast<const void*>(aCell.mFloorObject))
                << i;
        }
    }
    // The new beds start without pets.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mStage->mBedList.GetBed(i)->mPet, nullptr);
}
} // namespace
