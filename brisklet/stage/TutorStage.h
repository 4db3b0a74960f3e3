// The tutorial's shop: four scripted lessons (missions 100..103 of its level file) that place
// pets and customers themselves, slide instruction panels into the tutorial view, point at things
// with hand pointers and let through only the clicks the current step expects. The step counter
// is the stage's mTutorialStep; lessons 2..4 end by raising the money over the pass line.
#pragma once

#include "brisklet/stage/CountryStage.h"

class DCapAnim;

namespace ViewManagement
{
class Tutor_View;
}

namespace StageManagement
{
// Tutor_stage::mTutorialStep. Every lesson starts at step 0; the others belong to one lesson and
// are named for what they wait for.
enum LessonStep : int
{
    STEP_LESSON_START = 0,
    // lesson 1
    STEP_OPEN_BED_MENU = 1,
    STEP_PLACE_PET = 2,
    STEP_READ_FEEDING = 3, // any click
    STEP_FEED_PET = 4,
    STEP_SELL_PET = 5,
    STEP_LESSON_ONE_DONE = 6,
    // lesson 2: the customers left alone, then each served at the counter
    STEP_LEAVE_CUSTOMERS = 7,
    STEP_SERVE_CLICKS = 8,
    STEP_SERVE_TARGETS_DRAINING = 9,
    STEP_SERVE_TARGETS = 10,
    STEP_SERVE_BAR_DRAINING = 11,
    STEP_SERVE_BAR = 12, // then the lesson's end, every update
    // lesson 3
    STEP_READ_HANDS = 13,        // any click
    STEP_READ_BUYERS = 14,       // any click
    STEP_READ_TWO_FEEDINGS = 15, // any click, with both pets on their beds
    STEP_TAKE_TWO_FOODS = 16,
    STEP_FEED_BOTH = 17,
    STEP_CLEAN_UP = 18,  // the only step whose bin is open
    STEP_SELL_BOTH = 19, // then the lesson's end, every update
    // lesson 4
    STEP_READ_CAGES = 20, // any click
    STEP_CAGE_ONE_PET = 21,
    STEP_CAGE_TWO_PETS = 22,
    STEP_CAGES_SHOWN = 23, // a while of the day
    STEP_PLACE_ANY_PET = 24,
    STEP_EMPTY_BEDS = 25,
    STEP_SELL_FROM_CAGES = 26,
    STEP_LESSON_FOUR_DONE = 27,
};

class Tutor_stage : public CountryStage
{
public:
    bool mStationTaken = false;
    int mClicked = 0;
    bool mClickAllowed = true;
    DCapAnim* mPointer = nullptr; // owned by the tutorial view's own animations
    DCapAnim* mPointer2 = nullptr;
    int mStepTick = 0;

    Tutor_stage() : CountryStage(TUTORIAL_COUNTRY) {}

    // The lesson's step logic in every phase, then the play update while the day runs.
    void Update() override;
    void MouseDown(int x, int y, int theClickCount) override;
    void ButtonPress(int theButton) override;
    // The tutorial view first, then the eight phase views.
    void CreateViews(Ovra::GameApp* theApp, Ovra::Board* theBoard) override;
    void MissionStartHook() override {}

    // The view deleted the pointers: the steps skip them until a lesson makes new ones.
    void ForgetPointers()
    {
        mPointer = nullptr;
        mPointer2 = nullptr;
    }
    ViewManagement::Tutor_View* GetTutorView() const;
    int LessonNumber() const;

private:
    // What a step waits for before it moves on.
    enum class StepWait
    {
        NEVER,
        ALWAYS,
        THREE_BEDS,
        CLICKED,
        BED_MENU_OPEN, // bed 0's
        BED_PET,
        BED_PET_GROWN,
        BED_MENU_CLOSED,
        NO_CUSTOMERS,
        CLICKED_WITH_TWO_PETS, // beds 0 and 1
        TWO_FOODS,
        TWO_PETS_GROWN,
        WASTE_CLEARED,
        FIRST_CAGE_TAKEN,
        SECOND_CAGE_FULL,
        STEP_TIME_PASSED,
        BED_PET_PLACED, // on bed 0, 1 or 2
        BEDS_EMPTY,
    };
    // What a click does at a step, by the keeper's state.
    enum class StepClick
    {
        NONE,
        FLOOR_OR_BED_MENU, // idle: a station, else the floor; at a bed: its menu
        BED_MENU,
        FEED,      // idle with food in station 0: a station, else the floor; otherwise the floor
        COUNTER,   // idle: a station, else the floor; attending: the counter
        TAKE_FOOD, // idle with food in station 0: the station
        FLOOR,     // idle: a station, else the floor
        WASTE,     // as FLOOR, and walking: fetch, else the floor
        DROP_CUSTOMER,
        DROP_PET,
    };
    // What a mouse press picks up at a step.
    enum class StepPress
    {
        NONE,
        CUSTOMER,
        PET,
    };
    struct StepRule
    {
        int mLesson; // 1..4
        int mStep;
        StepWait mWait;
        void (Tutor_stage::*mWhileWaiting)(); // every update before the wait is checked; may be null
        void (Tutor_stage::*mMoveOn)();       // once the wait is over; may be null
        int mNext;                            // the step itself: the effects repeat every update
        StepClick mClick;
        StepPress mPress;
    };
    // Lesson theLesson's rule for theStep; null for a step it does not have. A lesson of 0 finds
    // any lesson's.
    static const StepRule* FindStep(int theLesson, int theStep);
    bool StepReady(StepWait theWait) const;
    void StepClicked(StepClick theClick);

    // Each step's effects as it moves on, in the order the lesson shows them.
    void BeginLessonOne();
    void BedMenuOpened();
    void PetPlaced();
    void FeedingRead();
    void PetFed();
    void PetSold();
    void BeginLessonTwo();
    void HoldSecondCustomer();
    void CustomersLeft();
    void ShowCounterPanel();
    void CalmCustomerServed();
    void DrainingCustomerServed();
    void LessonTwoDone();
    void BeginLessonThree();
    void HandsRead();
    void BuyersRead();
    void TwoFeedingsRead();
    void TwoFoodsTaken();
    void BothFed();
    void WasteCleared();
    void LessonThreeDone();
    void BeginLessonFour();
    void CagesRead();
    void FirstCageTaken();
    void SecondCageFilled();
    void CagesShown();
    void AnyPetPlaced();
    void BedsEmptied();
    void PointAtEmptyCages();
    void LessonFourDone();

    // A day of play with the lesson's differences from the country stages' day.
    void PlayUpdate();
    // A lesson's day ends quietly and keeps no stock; its bin opens for the waste lesson only.
    int TimeWarningSound() const override;
    void AnnounceDayEnd() override {}
    void KeepStationStock(User*) override {}
    bool TrashBinOpen() const override;

    // The tutorial's input operations.
    bool StationClick();
    void StationElseFloorClick();
    void BedMenuClick();
    void WalkingClick();
    void CounterClick();
    void DropLessonCustomer();
    void PickPet();

    // Shows the panels a step's table row names.
    void ShowPanels(int theStep, int theCue);
    void ShowPanel(const char* theImage, int x, int y, int theTargetX, int theSlot);
    // A new pointer in theField, replacing the one it held.
    void MakePointer(DCapAnim*& theField, int x, int y);
    static void PlacePointer(DCapAnim* thePointer, int x, int y);
    static void PointerX(DCapAnim* thePointer, int x);
    static void PointerY(DCapAnim* thePointer, int y);
    static void TurnPointer(DCapAnim* thePointer, float theRadians);

    // A scripted customer on the chair numbered by the customers present; none with all chairs
    // taken. A kind of 0 wishes for no pet.
    void SpawnLessonCustomer(int theType, int theKind = 0, int theBreed = 0);
    // The pet on bed theBed; null when the bed has none or the mission placed no such bed.
    Pet* BedPet(int theBed) const;
    Bed* BedAt(int theBed) const;
    Pet* GiveBedPet(Bed* theBed, int theKind, int theBreed);
    void SetPatienceDropRate(int theRate);
    void SetMenuStateOfAllBeds(int theState);
    void SetTutorialShown(int theFlag);
};
} // namespace StageManagement
