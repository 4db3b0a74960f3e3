/*
 * Runs the tutorial's four lessons as a table of step rules and a table of instruction panels.
 * Update finds the current lesson's rule for mTutorialStep, runs its while-waiting effect, and
 * once StepReady says the wait is over runs its move-on effect and jumps to mNext; only then does
 * the shared day tick run, and only while the day is being played. The step effects use the
 * helpers at the bottom to slide panels in through the shop view, to place hand pointers held as
 * animations of the tutorial view, and to spawn customers and pets on given chairs and beds. The
 * input file uses the same rules to decide which clicks and presses get through.
 */
#include "brisklet/stage/TutorStage.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/BedMenuLayout.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/NPC.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/StageSounds.h"
#include "brisklet/views/ComicView.h"
#include "brisklet/views/DCapAnim.h"
#include "brisklet/views/FailureView.h"
#include "brisklet/views/ItemCombinationView.h"
#include "brisklet/views/ItemSetupView.h"
#include "brisklet/views/PetShopView.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/TodayHitsView.h"
#include "brisklet/views/TodaySummaryView.h"
#include "brisklet/views/TutorView.h"
#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/Image.h"
#include "platform/win32/Time.h"

#include <cstddef>

namespace StageManagement
{
namespace
{
namespace panels
{
// One pointer constant per SCREEN_IMAGE entry of the tutorial view's image list, named by the
// entry's field and holding its file path.
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/TutorViewImages.def"
} // namespace panels

// The pointer strip's path and cel width are taken from that list's SCREEN_LOADED_STRIP_HIGH
// entry.
constexpr const char* POINTER_PATH =
#define SCREEN_LOADED_STRIP_HIGH(NAME, FILE, CEL_WIDTH, HEIGHT) FILE;
#include "brisklet/views/TutorViewImages.def"
    constexpr int POINTER_CEL_WIDTH =
#define SCREEN_LOADED_STRIP_HIGH(NAME, FILE, CEL_WIDTH, HEIGHT) CEL_WIDTH;
#include "brisklet/views/TutorViewImages.def"
        constexpr int POINTER_CYCLE_MS = 1000;

// A lesson's day warns of its end with this sound.
constexpr int SOUND_LESSON_TIME_WARNING = 15;

// From the right: 900 -> 400; from the left: -400 -> 0.
constexpr int RIGHT_X = 900;
constexpr int RIGHT_TARGET = 400;
constexpr int LEFT_X = -400;
constexpr int LEFT_TARGET = 0;

// A panel a step shows when it moves on. Step 0 is each lesson's first: its cue is the lesson
// (1..4); lesson 2's step 8 shows cue 1 when the keeper first reaches the counter.
struct PanelCue
{
    // Matched against the step being left, or 0 when a lesson starts.
    int mStep;
    // 0 for the panels a step shows as it moves on; otherwise the lesson number at step 0, or the
    // extra cue a step asks for.
    int mCue;
    const char* mImage;
    // Where the panel starts; it slides horizontally towards mTargetX.
    int mX;
    int mY;
    int mTargetX;
    // Passed on to the shop view's sliding window; step 8 uses slots 0 and 1 so two panels show at
    // once.
    int mSlot;
};
// ShowPanels shows every row whose step and cue both match, in table order, so one step can bring
// up several panels; step 8 with cue 0, for example, fills slot 0 from 900 and slot 1 at 1500.
const PanelCue PANEL_CUES[] = {
    {0, 1, panels::WINDOW_1_1_1, RIGHT_X, 120, RIGHT_TARGET, 0},
    {1, 0, panels::WINDOW_1_1_2, RIGHT_X, 120, RIGHT_TARGET, 0},
    {2, 0, panels::WINDOW_1_2, RIGHT_X, 16, RIGHT_TARGET, 0},
    {3, 0, panels::WINDOW_1_3, RIGHT_X, 16, RIGHT_TARGET, 0},
    {4, 0, panels::WINDOW_1_6, RIGHT_X, 120, RIGHT_TARGET, 0},
    {5, 0, panels::WINDOW_1_8, RIGHT_X, 120, RIGHT_TARGET, 0},
    {0, 2, panels::WINDOW_2_1, RIGHT_X, 10, RIGHT_TARGET, 0},
    {7, 0, panels::WINDOW_2_2, RIGHT_X, 10, RIGHT_TARGET, 0},
    {8, 1, panels::WINDOW_2_3, 1500, -1800, 400, 1},
    {8, 1, panels::WINDOW_2_3, 400, 10, 400, 0},
    {8, 0, panels::WINDOW_2_4, RIGHT_X, 10, RIGHT_TARGET, 0},
    {8, 0, panels::WINDOW_2_4, 1500, 180, 1500, 1},
    {9, 0, panels::WINDOW_2_5, RIGHT_X, 10, RIGHT_TARGET, 0},
    {10, 0, panels::WINDOW_2_5_2, RIGHT_X, 30, RIGHT_TARGET, 0},
    {11, 0, panels::WINDOW_2_6, RIGHT_X, 10, RIGHT_TARGET, 0},
    {12, 0, panels::WINDOW_2_6, 900, -1000, 400, 0},
    {0, 3, panels::WINDOW_3_1, RIGHT_X, 300, RIGHT_TARGET, 0},
    {13, 0, panels::WINDOW_3_2, RIGHT_X, 300, RIGHT_TARGET, 0},
    {14, 0, panels::WINDOW_3_3_1, RIGHT_X, 30, RIGHT_TARGET, 0},
    {15, 0, panels::WINDOW_3_4_1, RIGHT_X, 30, RIGHT_TARGET, 0},
    {16, 0, panels::WINDOW_3_4_1, 9000, 30, 4000, 0},
    {17, 0, panels::WINDOW_5_1_1, LEFT_X, 170, LEFT_TARGET, 0},
    {18, 0, panels::WINDOW_5_1_2, RIGHT_X, 30, RIGHT_TARGET, 0},
    {0, 4, panels::WINDOW_4_2_1, LEFT_X, 170, LEFT_TARGET, 0},
    {20, 0, panels::WINDOW_4_3_1, LEFT_X, 170, LEFT_TARGET, 0},
    {21, 0, panels::WINDOW_4_6_1, LEFT_X, 170, LEFT_TARGET, 0},
    {22, 0, panels::WINDOW_4_11_1, LEFT_X, 170, LEFT_TARGET, 0},
    {23, 0, panels::WINDOW_4_11_2, LEFT_X, 170, LEFT_TARGET, 0},
    {24, 0, panels::WINDOW_4_11_5, LEFT_X, 170, LEFT_TARGET, 0},
    {25, 0, panels::WINDOW_4_11_8, LEFT_X, 170, LEFT_TARGET, 0},
    {26, 0, panels::WINDOW_4_11_9, RIGHT_X, 400, RIGHT_TARGET, 0},
};
} // namespace

// The first tutorial mission gives lesson 1 and the next gives 2; without a mission the result is
// 0, which Update and ButtonPress treat as no lesson at all.
int Tutor_stage::LessonNumber() const
{
    return mMission ? mMission->GlobalMissionNumber - FIRST_TUTORIAL_MISSION + 1 : 0;
}

// An unchecked cast: it relies on CreateViews having made mShopView a Tutor_View, and gives null
// while there is no shop view.
ViewManagement::Tutor_View* Tutor_stage::GetTutorView() const
{
    return static_cast<ViewManagement::Tutor_View*>(mShopView);
}

// The tutorial view is built from the arguments and the other views from the stage's own mApp and
// mBoard, so those must already be set; the click flags start open and untaken for the new views.
void Tutor_stage::CreateViews(Ovra::GameApp* theApp, Ovra::Board* theBoard)
{
    mShopView = new ViewManagement::Tutor_View(this, theApp, theBoard);
    mBlogView = new ViewManagement::StageBlogView(this, mApp, mBoard);
    mTodayHitsView = new ViewManagement::TodayHitsView(this, mApp, mBoard);
    mPetShopView = new ViewManagement::PetShopView(this, mApp, mBoard);
    mItemCombinationView = new ViewManagement::ItemCombinationView(this, mApp, mBoard);
    mItemSetupView = new ViewManagement::ItemSetupView(this, mApp, mBoard);
    mTodaySummaryView = new ViewManagement::TodaySummaryView(this, mApp, mBoard);
    mFailureView = new ViewManagement::FailureView(this, mApp, mBoard);
    mComicView = new ViewManagement::ComicView(this, mApp, mBoard);
    mClickAllowed = true;
    mStationTaken = false;
}

// A null board skips this check, so the steps then run whichever view is showing.
void Tutor_stage::Update()
{
    // A lesson left for the menus stands still: neither its steps nor its day go on.
    if (mBoard && mBoard->mCurrentView != mCurrentView)
        return;
    // Without a lesson no step runs, but the day below can still run.
    const int aLesson = LessonNumber();
    if (aLesson > 0)
        if (const StepRule* aRule = FindStep(aLesson, mTutorialStep))
        {
            // Runs on every update until the wait is over, for example to hold or point at
            // something while the player acts.
            if (aRule->mWhileWaiting)
                (this->*aRule->mWhileWaiting)();
            // A rule whose mNext is its own step stays ready once its wait is met, so its move-on
            // effect repeats on every update; the lesson-end rows rely on this.
            if (StepReady(aRule->mWait))
            {
                if (aRule->mMoveOn)
                    (this->*aRule->mMoveOn)();
                mTutorialStep = aRule->mNext;
            }
        }
    // The steps above run in every phase, while the day ticks only during play and before the day
    // is marked over.
    if (mDayOver == 0 && mPhase == PHASE_PLAYING)
        PlayUpdate();
}

// ---- the steps ----

const Tutor_stage::StepRule* Tutor_stage::FindStep(int theLesson, int theStep)
{
    using W = StepWait;
    using C = StepClick;
    using P = StepPress;
    using T = Tutor_stage;
    // lesson, step, what it waits for, while waiting, as it moves on, next step, click, press
    static constexpr StepRule STEPS[] = {
        {1, STEP_LESSON_START, W::ALWAYS, nullptr, &T::BeginLessonOne, STEP_OPEN_BED_MENU, C::NONE, P::NONE},
        {1, STEP_OPEN_BED_MENU, W::BED_MENU_OPEN, nullptr, &T::BedMenuOpened, STEP_PLACE_PET,
         C::FLOOR_OR_BED_MENU, P::NONE},
        {1, STEP_PLACE_PET, W::BED_PET, nullptr, &T::PetPlaced, STEP_READ_FEEDING, C::BED_MENU, P::NONE},
        {1, STEP_READ_FEEDING, W::CLICKED, nullptr, &T::FeedingRead, STEP_FEED_PET, C::BED_MENU, P::NONE},
        {1, STEP_FEED_PET, W::BED_PET_GROWN, nullptr, &T::PetFed, STEP_SELL_PET, C::FEED, P::NONE},
        {1, STEP_SELL_PET, W::BED_MENU_CLOSED, nullptr, &T::PetSold, STEP_LESSON_ONE_DONE, C::DROP_CUSTOMER,
         P::CUSTOMER},
        {1, STEP_LESSON_ONE_DONE, W::NEVER, nullptr, nullptr, STEP_LESSON_ONE_DONE, C::NONE, P::NONE},

        {2, STEP_LESSON_START, W::ALWAYS, nullptr, &T::BeginLessonTwo, STEP_LEAVE_CUSTOMERS, C::NONE,
         P::NONE},
        {2, STEP_LEAVE_CUSTOMERS, W::NO_CUSTOMERS, &T::HoldSecondCustomer, &T::CustomersLeft,
         STEP_SERVE_CLICKS, C::NONE, P::NONE},
        {2, STEP_SERVE_CLICKS, W::NO_CUSTOMERS, &T::ShowCounterPanel, &T::CalmCustomerServed,
         STEP_SERVE_TARGETS_DRAINING, C::COUNTER, P::NONE},
        {2, STEP_SERVE_TARGETS_DRAINING, W::NO_CUSTOMERS, nullptr, &T::DrainingCustomerServed,
         STEP_SERVE_TARGETS, C::NONE, P::NONE},
        {2, STEP_SERVE_TARGETS, W::NO_CUSTOMERS, nullptr, &T::CalmCustomerServed, STEP_SERVE_BAR_DRAINING,
         C::COUNTER, P::NONE},
        {2, STEP_SERVE_BAR_DRAINING, W::NO_CUSTOMERS, nullptr, &T::DrainingCustomerServed, STEP_SERVE_BAR,
         C::NONE, P::NONE},
        {2, STEP_SERVE_BAR, W::NO_CUSTOMERS, nullptr, &T::LessonTwoDone, STEP_SERVE_BAR, C::COUNTER, P::NONE},

        {3, STEP_LESSON_START, W::ALWAYS, nullptr, &T::BeginLessonThree, STEP_READ_HANDS, C::NONE, P::NONE},
        {3, STEP_READ_HANDS, W::CLICKED, nullptr, &T::HandsRead, STEP_READ_BUYERS, C::NONE, P::NONE},
        {3, STEP_READ_BUYERS, W::CLICKED, nullptr, &T::BuyersRead, STEP_READ_TWO_FEEDINGS, C::NONE, P::NONE},
        {3, STEP_READ_TWO_FEEDINGS, W::CLICKED_WITH_TWO_PETS, nullptr, &T::TwoFeedingsRead,
         STEP_TAKE_TWO_FOODS, C::NONE, P::NONE},
        {3, STEP_TAKE_TWO_FOODS, W::TWO_FOODS, nullptr, &T::TwoFoodsTaken, STEP_FEED_BOTH, C::TAKE_FOOD,
         P::NONE},
        {3, STEP_FEED_BOTH, W::TWO_PETS_GROWN, nullptr, &T::BothFed, STEP_CLEAN_UP, C::FLOOR, P::NONE},
        {3, STEP_CLEAN_UP, W::WASTE_CLEARED, nullptr, &T::WasteCleared, STEP_SELL_BOTH, C::WASTE, P::NONE},
        {3, STEP_SELL_BOTH, W::NO_CUSTOMERS, nullptr, &T::LessonThreeDone, STEP_SELL_BOTH, C::DROP_CUSTOMER,
         P::CUSTOMER},

        {4, STEP_LESSON_START, W::THREE_BEDS, nullptr, &T::BeginLessonFour, STEP_READ_CAGES, C::NONE,
         P::NONE},
        {4, STEP_READ_CAGES, W::CLICKED, nullptr, &T::CagesRead, STEP_CAGE_ONE_PET, C::NONE, P::NONE},
        {4, STEP_CAGE_ONE_PET, W::FIRST_CAGE_TAKEN, nullptr, &T::FirstCageTaken, STEP_CAGE_TWO_PETS,
         C::DROP_PET, P::PET},
        {4, STEP_CAGE_TWO_PETS, W::SECOND_CAGE_FULL, nullptr, &T::SecondCageFilled, STEP_CAGES_SHOWN,
         C::DROP_PET, P::PET},
        {4, STEP_CAGES_SHOWN, W::STEP_TIME_PASSED, nullptr, &T::CagesShown, STEP_PLACE_ANY_PET, C::NONE,
         P::NONE},
        {4, STEP_PLACE_ANY_PET, W::BED_PET_PLACED, nullptr, &T::AnyPetPlaced, STEP_EMPTY_BEDS,
         C::FLOOR_OR_BED_MENU, P::NONE},
        {4, STEP_EMPTY_BEDS, W::BEDS_EMPTY, nullptr, &T::BedsEmptied, STEP_SELL_FROM_CAGES, C::DROP_CUSTOMER,
         P::CUSTOMER},
        {4, STEP_SELL_FROM_CAGES, W::NO_CUSTOMERS, &T::PointAtEmptyCages, &T::LessonFourDone,
         STEP_LESSON_FOUR_DONE, C::DROP_CUSTOMER, P::CUSTOMER},
        {4, STEP_LESSON_FOUR_DONE, W::NEVER, nullptr, nullptr, STEP_LESSON_FOUR_DONE, C::NONE, P::NONE},
    };
    // Returns the first match in table order. With a lesson of 0, step 0 finds lesson 1's row,
    // since every lesson shares STEP_LESSON_START; each other step number occurs in one lesson
    // only, so it still finds the right row.
    for (const StepRule& aRule : STEPS)
        if (aRule.mStep == theStep && (theLesson == 0 || aRule.mLesson == theLesson))
            return &aRule;
    // A step missing from the table gives null, and Update and the input then do nothing for it.
    return nullptr;
}

// ---- the day ----

void Tutor_stage::PlayUpdate()
{
    // The tick time is stamped with the Win32 millisecond count just before the shared tick runs,
    // so that tick sees the current time.
    mLastTickTime = GetTickCount();
    PlayTick();
}

int Tutor_stage::TimeWarningSound() const
{
    // Overrides the country stages' time warning with the lesson sound; the moment it plays is set
    // by WARNING_SHARE.
    return SOUND_LESSON_TIME_WARNING;
}

// Only the waste lesson's step lets the bin take what the keeper carries.
bool Tutor_stage::TrashBinOpen() const
{
    return mTutorialStep == STEP_CLEAN_UP;
}

// ---- helpers ----

void Tutor_stage::ShowPanel(const char* theImage, int x, int y, int theTargetX, int theSlot)
{
    // Without a shop view or an app the panel is quietly skipped.
    if (mShopView == nullptr || mApp == nullptr)
        return;
    // The image is looked up in the app's cache by path on each call, and a missing image is
    // passed on as it comes.
    mShopView->SetSlidingWindow(mApp->mImageCache.GetImageByPath(theImage), x, y, theTargetX, theSlot);
}

// A step and cue that no row matches show nothing.
void Tutor_stage::ShowPanels(int theStep, int theCue)
{
    for (const PanelCue& aCue : PANEL_CUES)
        if (aCue.mStep == theStep && aCue.mCue == theCue)
            ShowPanel(aCue.mImage, aCue.mX, aCue.mY, aCue.mTargetX, aCue.mSlot);
}

// theField is a reference so the caller's mPointer or mPointer2 is replaced in place; the old
// animation is first removed from the view's list.
void Tutor_stage::MakePointer(DCapAnim*& theField, int x, int y)
{
    ViewManagement::Tutor_View* aView = GetTutorView();
    if (aView == nullptr || mApp == nullptr)
        return;
    if (theField)
        aView->mAnims.RemoveAnim(theField);
    // The pointer is one strip image cut into cels of POINTER_CEL_WIDTH; a missing image gives a
    // height of 0.
    Ovra::Image* anImage = mApp->mImageCache.GetImageByPath(POINTER_PATH);
    theField =
        new DCapAnim(anImage, POINTER_CEL_WIDTH, anImage ? anImage->mHeight : 0, POINTER_CYCLE_MS, -1, false);
    // The new pointer goes straight into the view's animation list, which holds it from then on,
    // so ForgetPointers must clear both fields when the view deletes them.
    aView->mAnims.mAnims.push_back(theField);
    PlacePointer(theField, x, y);
}

void Tutor_stage::PlacePointer(DCapAnim* thePointer, int x, int y)
{
    PointerX(thePointer, x);
    PointerY(thePointer, y);
}

// Both setters ignore a null pointer, so steps can move a pointer the view has already dropped.
void Tutor_stage::PointerX(DCapAnim* thePointer, int x)
{
    if (thePointer)
        thePointer->mX = x;
}

void Tutor_stage::PointerY(DCapAnim* thePointer, int y)
{
    if (thePointer)
        thePointer->mY = y;
}

// Builds a pure rotation and copies its 3x3 matrix row by row into a flat array, so row r and
// column c land at index r*3+c, and m[1][0] goes to index 3.
void Tutor_stage::TurnPointer(DCapAnim* thePointer, float theRadians)
{
    if (thePointer == nullptr)
        return;
    Ovra::Transform2D aTurn;
    aTurn.RotateRad(theRadians);
    float aValues[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            aValues[r * 3 + c] = aTurn.m[r][c];
    thePointer->SetTransform(aValues);
}

void Tutor_stage::SpawnLessonCustomer(int theType, int theKind, int theBreed)
{
    // The customers already present pick the chair: with one present the new customer goes to
    // chair 1, and once every chair is taken no customer is spawned.
    const int aPresent = mSpawner.CustomerCount();
    if (aPresent >= mCustomerChairList.Count())
        return;
    // Weights out of 100. Only the chosen customer type gets 100, and a type outside 0..5 leaves
    // every weight at 0. Supplies stay at 0.
    int aTypes[6] = {};
    int aSupplies[6] = {};
    int aSpecies[16] = {};
    if (theType >= 0 && theType < 6)
        aTypes[theType] = 100;
    // The 16 species are four kinds of four breeds: p/4 picks the kind's button and p%4+1 the
    // breed 1..4. A kind in button 2 with breed 3 gives p = 10.
    for (int p = 0; p < 16; ++p)
        if (BUTTON_KIND[p / 4] == theKind && p % 4 + 1 == theBreed)
            aSpecies[p] = 100;
    // Every lesson customer walks in from the door to the chair picked above.
    mSpawner.SpawnCustomer(NPCSpawner::DOOR_X, NPCSpawner::DOOR_Y,
                           mCustomerChairList.GetChair(aPresent).mCell, aTypes, aSupplies, aSpecies, 0);
}

// Out-of-range numbers give null, so lessons may ask for beds the mission did not place.
Bed* Tutor_stage::BedAt(int theBed) const
{
    if (theBed < 0 || theBed >= mBedList.Count())
        return nullptr;
    return mBedList.GetBed(theBed);
}

Pet* Tutor_stage::BedPet(int theBed) const
{
    const Bed* aBed = BedAt(theBed);
    // A bed counts as having a pet only while it is marked occupied, whatever mPet still holds.
    return aBed && aBed->mOccupied ? aBed->mPet : nullptr;
}

// theBed must not be null. theBreed is 1-based here and is stored 0-based, so breed 1 is added as
// 0.
Pet* Tutor_stage::GiveBedPet(Bed* theBed, int theKind, int theBreed)
{
    const User* aUser = mApp ? mApp->mUser : nullptr;
    // The pet grows at the mission's grow rate, or at 0 without a mission, and carries the user's
    // mission number, or 0 without a user.
    Pet* aPet = mPetList.AddPet(theBed->mCell, theBed->mFacing, theKind, theBreed - 1, theBed->mX, theBed->mY,
                                Pet::WIDTH, Pet::HEIGHT, aUser ? aUser->mMissionNumber : 0,
                                mMission ? mMission->GrowRate : 0);
    // Marks the bed occupied, links it to the pet and switches its menu to the pet state, so it
    // behaves like a bed the player filled.
    theBed->mOccupied = true;
    theBed->mPet = aPet;
    theBed->mMenuState = MENU_PET;
    return aPet;
}

// Writes into the mission itself, so the new rate applies to every customer from then on; without
// a mission nothing changes.
void Tutor_stage::SetPatienceDropRate(int theRate)
{
    if (mMission)
        mMission->ClientPatientDropRate = theRate;
}

void Tutor_stage::SetMenuStateOfAllBeds(int theState)
{
    // Every bed in the list changes, including beds that are empty.
    for (Bed* aBed : mBedList.mBeds)
        aBed->mMenuState = theState;
}

// Marks entry theFlag of the user's shown tutorials as 1; without an app or a user nothing is
// recorded.
void Tutor_stage::SetTutorialShown(int theFlag)
{
    if (mApp && mApp->mUser)
        mApp->mUser->mTutorialShown[theFlag] = 1;
}

} // namespace StageManagement
