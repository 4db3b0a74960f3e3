// The shop floor of one country for the mission being played: the mission, the keeper, beds,
// pets, cages, chairs, tables, customers, supply shelf, money and day counters, and the views of
// its ten phases (phase 6 is the playing day). The stage set owns the nine stages for the run.
#pragma once

#include "brisklet/stage/BedList.h"
#include "brisklet/stage/CustomerChairList.h"
#include "brisklet/stage/ItemTableList.h"
#include "brisklet/stage/MissionList.h"
#include "brisklet/stage/NPCSpawner.h"
#include "brisklet/stage/PetList.h"
#include "brisklet/stage/PetStorageList.h"
#include "brisklet/stage/ShopVocabulary.h"
#include "brisklet/stage/StageRecords.h"
#include "brisklet/stage/TrashBin.h"

#include <cstdint>

class Bed;
class Keeper;
class User;
class NPC;
class Pet;

namespace Ovra
{
class Board;
class GameApp;
} // namespace Ovra

namespace ViewManagement
{
class StageView;
class StageBlogView;
class TodayHitsView;
class PetShopView;
class ItemCombinationView;
class ItemSetupView;
class TodaySummaryView;
class FailureView;
class ComicView;
} // namespace ViewManagement

namespace StageManagement
{
class Mission;

constexpr int NUM_BED_SLOTS = 10;
constexpr int NUM_STATION_SLOTS = 6;
constexpr int NUM_CAGE_SLOTS = 3;
constexpr int NUM_CHAIR_SLOTS = 5;
constexpr int TUTORIAL_COUNTRY = 8;
// Mission numbers from here on are the tutorial's lessons.
constexpr int FIRST_TUTORIAL_MISSION = 100;
constexpr int LAST_TUTORIAL_MISSION = 103;

class Stage
{
public:
    int mCountryIndex;
    Mission* mMission = nullptr;
    int mDayPetsSold = 0;
    int mDayCustomersServed = 0; // supply sales since the mission started
    int mDayIncome = 0;
    int mDaySupplyBalance = 0; // supplies bought on the spot, as a negative sum
    int mDay = 1;
    ViewManagement::StageView* mCurrentView = nullptr;
    ViewManagement::StageView* mShopView = nullptr; // owns the floor grid
    SupplyShelf mSupplyShelf;
    Keeper* mKeeper = nullptr;
    Ovra::GameApp* mApp = nullptr;
    Ovra::Board* mBoard = nullptr;
    ViewManagement::StageView* mPhase0View = nullptr; // no operation fills it
    ViewManagement::StageBlogView* mBlogView = nullptr;
    ViewManagement::TodayHitsView* mTodayHitsView = nullptr;
    ViewManagement::PetShopView* mPetShopView = nullptr;
    ViewManagement::ItemCombinationView* mItemCombinationView = nullptr;
    ViewManagement::ItemSetupView* mItemSetupView = nullptr;
    ViewManagement::TodaySummaryView* mTodaySummaryView = nullptr;
    ViewManagement::FailureView* mFailureView = nullptr;
    ViewManagement::ComicView* mComicView = nullptr;
    MissionList mMissionList;
    int mPhase = PHASE_NONE;
    SpeciesChoice mSpeciesChoices[3];
    BedList mBedList;
    PetList mPetList;
    PetStorageList mPetStorageList;
    CustomerChairList mCustomerChairList;
    ItemTableList mItemTableList;
    NPCSpawner mSpawner;
    TrashBin mTrashCell;
    Bed* mTargetBed = nullptr;
    int mDayTick = 0;
    int mSpawnTick = 0;
    int mFrameTick = 0;
    int mBedMenuDueTick = -1;
    bool mCustomerDragged = false;
    bool mPetDragged = false;
    bool mSpeciesMenuShown = false;
    bool mAnimalMenuShown = false;
    FloorSlot mBedSlots[NUM_BED_SLOTS];
    FloorSlot mDecorationBonusSlot; // where the player's placed items are drawn (spots A, B, C)
    FloorSlot mPetCareSlot;
    FloorSlot mKeeperItemSlot;
    FloorSlot mTrashSlot;
    FloorSlot mStationSlots[NUM_STATION_SLOTS];
    FloorSlot mCageSlots[NUM_CAGE_SLOTS];
    FloorSlot mChairSlots[NUM_CHAIR_SLOTS];
    StationOffset mStationOffsets[NUM_STATION_SLOTS];
    int mMoney = 0;
    int mDaySupplyCost = 0;
    PetHoldSlot mHoldSlots[NUM_CAGE_SLOTS];
    int mStreakCount = 0;
    int mLastActionKind = ACTION_NONE;
    int mDayOver = 0;
    int mTimeWarningGiven = 0;
    uint32_t mLastTickTime = 0;
    int mResultState = RESULT_NONE;
    int mTutorialStep = 0;

    explicit Stage(int theCountryIndex);
    virtual ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    virtual void Update();
    virtual void MouseDown(int x, int y, int theClickCount);
    virtual void ButtonPress(int theButton);
    // A new keeper and a cleared day; the stages add their level file and layout.
    virtual void Load();
    virtual void CreateViews(Ovra::GameApp* theApp, Ovra::Board* theBoard) = 0;
    virtual void MissionStartHook() {}

    void Init(Ovra::GameApp* theApp, Ovra::Board* theBoard);
    void SetState(int thePhase);
    void RestartDay();
    void PlayNextMission();
    void StartMission(int theMission);
    // The next day of the mission, or after its last day the bankrupt dialog over a frozen stage.
    void NextDay();

    // Steps of the play tick.
    void RemoveLeavingPets();
    // The customer at the counter is the only one who moves while the keeper attends.
    void UpdateAttendedCustomers();
    void UpdateBedMenu();
    void UpdateHovers();
    void UpdateStationHovers();

    // The pets' tick and the services on the keeper's arrival (StageService.cpp).
    // Each pet on a bed: its update, leaving once unhappy, and its bed's equipment.
    void UpdatePets();
    // A supply buyer takes its item from the hands and pays; counter customers go to the counter.
    void ServeCustomer(int theChair);
    // The keeper's orders filled from the stations at this table, bought on the spot when out.
    void TakeSupply(int theTable);
    // An empty bed opens its menu; a bed with a pet serves each of its pets' needs from the hands.
    void ServePet(Bed* theBed);
    void ServeStorage(int theStorage);
    // A release while the keeper attends the customer at its chair.
    void CounterAction();
    static int GetSupplyPrice(int theKind);

    ViewManagement::StageView* GetCurrentView() const { return mCurrentView; }
    ViewManagement::StageView* GetCountryView() const { return mShopView; }
    int GetMoney() const { return mMoney; }
    int GetDayTick() const { return mDayTick; }
    int GetDayLength() const;
    int GetPassLine() const;
    int GetBonusLine() const;
    Keeper* GetKeeper() const { return mKeeper; }
    TrashBin* GetTrashCell() { return &mTrashCell; }
    SupplyShelf* GetSupplyShelf() { return &mSupplyShelf; }
    BedList* GetBedList() { return &mBedList; }
    PetList* GetPetList() { return &mPetList; }
    PetStorageList* GetPetStorageList() { return &mPetStorageList; }
    CustomerChairList* GetCustomerChairList() { return &mCustomerChairList; }
    NPCSpawner* GetNPCSpawner() { return &mSpawner; }
    SpeciesChoice* GetSpeciesChoice(int theIndex) { return &mSpeciesChoices[theIndex]; }
    FloorGrid* GetFloorGrid() const;

    // The cell's top-left corner.
    void GetCellPosition(int theCell, int* x, int* y) const;
    // Inclusive: the cell's columns, and a band from one cell height above its top to its bottom.
    bool IsPointInCell(int theCell, int px, int py) const;

    static int MusicForLevelGroup(int theGroup);
    // Supply kinds, and so item tables, in use at a global mission number.
    static int StationCountForLevel(int theMissionNumber);
    // 1 for each species the current mission offers, else 0.
    void GetUnlockedSpecies(int theFlags[16]) const;
    // Up to three distinct offered species, each pick on a freshly reseeded generator.
    void PickSpeciesChoices();
    // The offered species weigh 1, the featured ones more; percentages in species-button order.
    CustomerWishWeights ComputeSpeciesWeights() const;

    // Each customer's tick, then the stage's decisions on it: patience run out, leaving after
    // paying, the wheel's prize, a chosen pet taken away.
    void UpdateCustomers();
    // 0..5 from the player's placed decoration and decoration bonus items.
    int DecorationLevel() const;
    // Counts an action of theKind into the streak; a long streak of one kind is a combo.
    void CountAction(int theKind, User* theUser);

protected:
    // Fills the layout records from the stage's row of the floor layouts.
    void SetLayout(int theLayoutIndex);
    // The stage's level file, read on its first load (later loads keep those missions), and the
    // default mission with theDefaultBeds beds.
    void LoadMissions(const char* theLevelFile, int theDefaultBeds);

private:
    bool mMissionsRead = false;

protected:
    // A customer out of patience leaves, makes a scene, or picks a pet to take away.
    void CheckPatience(NPC& theCustomer);
    void PayWheelPrize(NPC& theCustomer);
    void TakeChosenPet(const NPC& theCustomer);

    void UpdateCageTimers();
    // One tick of play: hovers, effects, pets, customers and the keeper, then the day's end and
    // the keeper's arrivals, which a stage with other rules replaces.
    void PlayTick();
    // The time warning, and the day's end on money or on the clock up to the summary.
    void CheckDayEnd();
    // The keeper's arrivals at chairs, tables, cages, the bin and a marked bed.
    void UpdateArrivals();
    // Where a stage with other rules differs in them: the warning's sound, how the day's end is
    // told, whether a passed day keeps the stations' stock, whether the bin takes the hands.
    virtual int TimeWarningSound() const;
    virtual void AnnounceDayEnd();
    virtual void KeepStationStock(User* theUser);
    virtual bool TrashBinOpen() const { return true; }
    // A waiting pet buyer under the mouse picked up, unless something is dragged already.
    void PickCustomer();
    // Each ends the release when it returns true.
    bool DropCustomer(bool* theDropSuccess);
    void SellPet(NPC& theCustomer, Pet* thePet, int theSound = 32);
    // The money effect over the cash counter.
    void ShowCashBars();
    // A sale's price factor by the buyer's patience; theHighFactor for a patient buyer.
    static float PatienceFactor(int thePatience, float theHighFactor);
    void DropPet();
    void MoveIntoCage(Pet* thePet, PetHoldSlot& theSlot, Bed* theBed);
    void PressBeds();
    bool FetchOrder();
    void SendKeeper();
    void PressBedMenu();

    void ServeNeed(Pet& thePet);
    void ServeBedEquipment();
    // The effect of serving theNeed over the pet, counted as a pet service.
    void AddNeedFX(Pet& thePet, int theNeed, int theValue);
    void CatchTargets(NPC& theCustomer);
    void FinishCounter(NPC& theCustomer);
    void SpinWheel(NPC& theCustomer);
};
} // namespace StageManagement
