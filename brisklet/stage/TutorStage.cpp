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
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/TutorViewImages.def"
} // namespace panels

constexpr const char* POINTER_PATH =
#define SCREEN_LOADED_STRIP_HIGH(NAME, FILE, CEL_WIDTH, HEIGHT) FILE;
#include "brisklet/views/TutorViewImages.def"
    constexpr int POINTER_CEL_WIDTH =
#define SCREEN_LOADED_STRIP_HIGH(NAME, FILE, CEL_WIDTH, HEIGHT) CEL_WIDTH;
#include "brisklet/views/TutorViewImages.def"
        constexpr int POINTER_CYCLE_MS = 1000;

constexpr int LESSON_MONEY = 50000;
constexpr int STEP_23_WAIT = 300;
constexpr int PATIENCE_HELD = 24000;
constexpr int DRAIN_ON = 6000;
// Lesson 4's cages: reward items for cages 0 and 1.
constexpr int CAGE_ITEM_ONE_PET = 3;
constexpr int CAGE_ITEM_TWO_PETS = 23;
// A lesson's day warns of its end with this sound.
constexpr int SOUND_LESSON_TIME_WARNING = 15;

constexpr int FLAG_LESSON_ONE = 5;
constexpr int FLAG_LESSON_TWO = 6;
constexpr int FLAG_LESSON_THREE = 7;

// From the right: 900 -> 400; from the left: -400 -> 0.
constexpr int RIGHT_X = 900;
constexpr int RIGHT_TARGET = 400;
constexpr int LEFT_X = -400;
constexpr int LEFT_TARGET = 0;

// A panel a step shows when it moves on. Step 0 is each lesson's first: its cue is the lesson
// (1..4); lesson 2's step 8 shows cue 1 when the keeper first reaches the counter.
struct PanelCue
{
    int mStep;
    int mCue;
    const char* mImage;
    int mX;
    int mY;
    int mTargetX;
    int mSlot;
};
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

int Tutor_stage::LessonNumber() const
{
    return mMission ? mMission->GlobalMissionNumber - FIRST_TUTORIAL_MISSION + 1 : 0;
}

ViewManagement::Tutor_View* Tutor_stage::GetTutorView() const
{
    return static_cast<ViewManagement::Tutor_View*>(mShopView);
}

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

void Tutor_stage::Update()
{
    // A lesson left for the menus stands still: neither its steps nor its day go on.
    if (mBoard && mBoard->mCurrentView != mCurrentView)
        return;
    if (mMission)
        switch (mMission->GlobalMissionNumber)
        {
        case FIRST_TUTORIAL_MISSION:
            LessonOne();
            break;
        case FIRST_TUTORIAL_MISSION + 1:
            LessonTwo();
            break;
        case FIRST_TUTORIAL_MISSION + 2:
            LessonThree();
            break;
        case LAST_TUTORIAL_MISSION:
            LessonFour();
            break;
        default:
            break;
        }
    if (mDayOver == 0 && mPhase == PHASE_PLAYING)
        PlayUpdate();
}

// ---- helpers ----

void Tutor_stage::ShowPanel(const char* theImage, int x, int y, int theTargetX, int theSlot)
{
    if (mShopView == nullptr || mApp == nullptr)
        return;
    mShopView->SetSlidingWindow(mApp->mImageCache.GetImageByPath(theImage), x, y, theTargetX, theSlot);
}

void Tutor_stage::ShowPanels(int theStep, int theCue)
{
    for (const PanelCue& aCue : PANEL_CUES)
        if (aCue.mStep == theStep && aCue.mCue == theCue)
            ShowPanel(aCue.mImage, aCue.mX, aCue.mY, aCue.mTargetX, aCue.mSlot);
}

void Tutor_stage::MakePointer(DCapAnim*& theField, int x, int y)
{
    ViewManagement::Tutor_View* aView = GetTutorView();
    if (aView == nullptr || mApp == nullptr)
        return;
    if (theField)
        aView->mAnims.RemoveAnim(theField);
    Ovra::Image* anImage = mApp->mImageCache.GetImageByPath(POINTER_PATH);
    theField =
        new DCapAnim(anImage, POINTER_CEL_WIDTH, anImage ? anImage->mHeight : 0, POINTER_CYCLE_MS, -1, false);
    aView->mAnims.mAnims.push_back(theField);
    PlacePointer(theField, x, y);
}

void Tutor_stage::PlacePointer(DCapAnim* thePointer, int x, int y)
{
    PointerX(thePointer, x);
    PointerY(thePointer, y);
}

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
    const int aPresent = mSpawner.CustomerCount();
    if (aPresent >= mCustomerChairList.Count())
        return;
    int aTypes[6] = {};
    int aSupplies[6] = {};
    int aSpecies[16] = {};
    if (theType >= 0 && theType < 6)
        aTypes[theType] = 100;
    for (int p = 0; p < 16; ++p)
        if (BUTTON_KIND[p / 4] == theKind && p % 4 + 1 == theBreed)
            aSpecies[p] = 100;
    mSpawner.SpawnCustomer(NPCSpawner::DOOR_X, NPCSpawner::DOOR_Y, mCustomerChairList.GetChair(aPresent).mCell, aTypes, aSupplies,
                           aSpecies, 0);
}

Bed* Tutor_stage::BedAt(int theBed) const
{
    if (theBed < 0 || theBed >= mBedList.Count())
        return nullptr;
    return mBedList.GetBed(theBed);
}

Pet* Tutor_stage::BedPet(int theBed) const
{
    const Bed* aBed = BedAt(theBed);
    return aBed && aBed->mOccupied ? aBed->mPet : nullptr;
}

Pet* Tutor_stage::GiveBedPet(Bed* theBed, int theKind, int theBreed)
{
    const User* aUser = mApp ? mApp->mUser : nullptr;
    Pet* aPet = mPetList.AddPet(theBed->mCell, theBed->mFacing, theKind, theBreed - 1, theBed->mX, theBed->mY,
                                Pet::WIDTH, Pet::HEIGHT, aUser ? aUser->mMissionNumber : 0,
                                mMission ? mMission->GrowRate : 0);
    theBed->mOccupied = true;
    theBed->mPet = aPet;
    theBed->mMenuState = MENU_PET;
    return aPet;
}

void Tutor_stage::SetPatienceDropRate(int theRate)
{
    if (mMission)
        mMission->ClientPatientDropRate = theRate;
}

void Tutor_stage::SetMenuStateOfAllBeds(int theState)
{
    for (Bed* aBed : mBedList.mBeds)
        aBed->mMenuState = theState;
}

void Tutor_stage::SetTutorialShown(int theFlag)
{
    if (mApp && mApp->mUser)
        mApp->mUser->mTutorialShown[theFlag] = 1;
}

// ---- lessons ----

void Tutor_stage::LessonOne()
{
    Bed* aBed = BedAt(0);
    switch (mTutorialStep)
    {
    case 0:
        ShowPanels(0, 1);
        MakePointer(mPointer, 440, 350);
        mTutorialStep = 1;
        break;
    case 1:
        if (aBed == nullptr || aBed->mMenuState == MENU_CLOSED)
            break;
        ShowPanels(1, 0);
        PointerY(mPointer, 2500);
        mTutorialStep = 2;
        break;
    case 2:
    {
        Pet* aPet = BedPet(0);
        if (aPet == nullptr)
            break;
        ShowPanels(2, 0);
        PlacePointer(mPointer, 577, 483);
        mSupplyShelf.GetStation(0).mStock = 1;
        aPet->mState = PET_NEED_FOOD;
        mTutorialStep = 3;
        mClicked = 0;
        break;
    }
    case 3:
        if (!mClicked)
            break;
        ShowPanels(3, 0);
        mTutorialStep = 4;
        break;
    case 4:
    {
        const Pet* aPet = BedPet(0);
        if (aPet == nullptr || aPet->mGrowth < Pet::FULL_GROWTH || mShopView == nullptr)
            break;
        mShopView->mTutorialWindows[1].mX = -400;
        mShopView->mTutorialWindows[1].mTargetX = -400;
        ShowPanels(4, 0);
        PointerY(mPointer, 2500);
        SpawnLessonCustomer(CUSTOMER_PET_BUYER, 3, 3);
        mTutorialStep = 5;
        break;
    }
    case 5:
        if (aBed == nullptr || aBed->mMenuState != MENU_CLOSED)
            break;
        ShowPanels(5, 0);
        SetTutorialShown(FLAG_LESSON_ONE);
        mTutorialStep = 6;
        break;
    default:
        break;
    }
}

void Tutor_stage::LessonTwo()
{
    const int aPresent = mSpawner.CustomerCount();
    switch (mTutorialStep)
    {
    case 0:
        MakePointer(mPointer, 365, 2000);
        SpawnLessonCustomer(4);
        SpawnLessonCustomer(CUSTOMER_PET_BUYER, 3, 3);
        for (Bed* aBed : mBedList.mBeds)
            GiveBedPet(aBed, 3, 4)->mGrowth = Pet::FULL_GROWTH;
        mTutorialStep = 7;
        ShowPanels(0, 2);
        SetPatienceDropRate(DRAIN_ON);
        break;
    case 7:
        if (aPresent >= 2)
            mSpawner.GetCustomer(1).mPatience = PATIENCE_HELD;
        if (aPresent != 0)
            break;
        PointerY(mPointer, 20);
        SetPatienceDropRate(0);
        ShowPanels(7, 0);
        if (mShopView)
            mShopView->mTutorialWindows[1].mY = -1000;
        SpawnLessonCustomer(4);
        mTutorialStep = 8;
        break;
    case 8:
        if (mKeeper && mKeeper->mState == Keeper::STATE_ATTENDING && mShopView &&
            mShopView->mTutorialWindows[1].mY == -1000)
            ShowPanels(8, 1);
        if (aPresent != 0)
            break;
        PointerY(mPointer, 2000);
        SetPatienceDropRate(DRAIN_ON);
        ShowPanels(8, 0);
        SpawnLessonCustomer(3);
        mTutorialStep = 9;
        break;
    case 9:
    case 11:
        if (aPresent != 0)
            break;
        PointerY(mPointer, 20);
        SetMenuStateOfAllBeds(MENU_PET);
        SetPatienceDropRate(0);
        ShowPanels(mTutorialStep, 0);
        SpawnLessonCustomer(mTutorialStep == 9 ? 3 : 2);
        ++mTutorialStep;
        break;
    case 10:
        if (aPresent != 0)
            break;
        PointerY(mPointer, 2000);
        SetPatienceDropRate(DRAIN_ON);
        ShowPanels(10, 0);
        SpawnLessonCustomer(2);
        mTutorialStep = 11;
        break;
    case 12:
        if (aPresent != 0)
            break;
        ShowPanels(12, 0);
        mMoney = LESSON_MONEY;
        SetTutorialShown(FLAG_LESSON_TWO);
        break;
    default:
        break;
    }
}

void Tutor_stage::LessonThree()
{
    switch (mTutorialStep)
    {
    case 0:
        MakePointer(mPointer, 135, 150);
        TurnPointer(mPointer, -2.3f);
        ShowPanels(0, 3);
        mTutorialStep = 13;
        mClicked = 0;
        break;
    case 13:
        if (!mClicked)
            break;
        ShowPanels(13, 0);
        PlacePointer(mPointer, 400, 100);
        TurnPointer(mPointer, 3.14f);
        mClicked = 0;
        mTutorialStep = 14;
        break;
    case 14:
        if (!mClicked)
            break;
        ShowPanels(14, 0);
        PointerX(mPointer, 3805);
        mClicked = 0;
        // Bed i gets a pet of kind i + 1.
        for (int i = 0; i < mBedList.Count() && i < LAST_PET_KIND; ++i)
            GiveBedPet(mBedList.GetBed(i), i + 1, i + 1);
        SpawnLessonCustomer(CUSTOMER_PET_BUYER, 2, 2);
        SpawnLessonCustomer(CUSTOMER_PET_BUYER, 1, 1);
        if (mSpawner.CustomerCount() > 0)
            mSpawner.GetCustomer(0).mWantedBreed = 2;
        if (mSpawner.CustomerCount() > 1)
            mSpawner.GetCustomer(1).mWantedBreed = 1;
        mTutorialStep = 15;
        break;
    case 15:
    {
        Pet* aFirst = BedPet(0);
        Pet* aSecond = BedPet(1);
        if (!mClicked || aFirst == nullptr || aSecond == nullptr)
            break;
        ShowPanels(15, 0);
        mClicked = 0;
        aFirst->mState = PET_NEED_FOOD;
        aSecond->mState = PET_NEED_FOOD;
        mSupplyShelf.GetStation(0).mStock = 2;
        mTutorialStep = 16;
        break;
    }
    case 16:
        if (!mKeeper || mKeeper->mHand1 != 1 || mKeeper->mHand2 != 1)
            break;
        MakePointer(mPointer2, 440, 300);
        ShowPanels(16, 0);
        TurnPointer(mPointer, 0.0f);
        PlacePointer(mPointer, 287, 300);
        mTutorialStep = 17;
        break;
    case 17:
    {
        Pet* aFirst = BedPet(0);
        const Pet* aSecond = BedPet(1);
        if (aFirst == nullptr || aSecond == nullptr || aFirst->mGrowth < Pet::FULL_GROWTH || aSecond->mGrowth < Pet::FULL_GROWTH)
            break;
        ShowPanels(17, 0);
        PointerX(mPointer, 3000);
        PlacePointer(mPointer2, 450, 100);
        aFirst->mToiletPending = true;
        mTutorialStep = 18;
        break;
    }
    case 18:
    {
        const Pet* aFirst = BedPet(0);
        if (aFirst == nullptr || aFirst->mToiletPending || !mKeeper || mKeeper->mHand1 != 0 ||
            mKeeper->mHand2 != 0)
            break;
        ShowPanels(18, 0);
        PointerX(mPointer, 3000);
        PointerY(mPointer2, 3000);
        mTutorialStep = 19;
        break;
    }
    case 19:
        if (mSpawner.CustomerCount() != 0)
            break;
        SetTutorialShown(FLAG_LESSON_THREE);
        mMoney = LESSON_MONEY;
        break;
    default:
        break;
    }
}

void Tutor_stage::LessonFour()
{
    User* aUser = mApp ? mApp->mUser : nullptr;
    switch (mTutorialStep)
    {
    case 0:
    {
        // The lesson works on beds 0..2; with fewer it waits here.
        if (mBedList.Count() < 3)
            break;
        MakePointer(mPointer, 4035, 370);
        ShowPanels(0, 4);
        if (aUser)
        {
            aUser->mCageItems[0] = CAGE_ITEM_ONE_PET;
            aUser->mCageItems[1] = CAGE_ITEM_TWO_PETS;
            for (int i = 0; i < NUM_CAGE_SLOTS && i < User::NUM_CAGES; ++i)
            {
                const int anItem = aUser->mCageItems[i];
                if (anItem <= 0 || anItem >= User::NUM_REWARD_ITEMS)
                    continue;
                mHoldSlots[i].mItemId = anItem;
                mHoldSlots[i].SetCapacity(aUser->mRewardItems[anItem].mParamB - PetHoldSlot::CAPACITY_BASE);
            }
            aUser->mCageItems[1] = 0;
        }
        for (Bed* aBed : mBedList.mBeds)
            GiveBedPet(aBed, 3, 4)->mGrowth = Pet::FULL_GROWTH;
        BedPet(0)->mKind = 1;
        BedPet(0)->mBreed = 1;
        for (int b : {1, 2})
        {
            BedPet(b)->mKind = 3;
            BedPet(b)->mBreed = 2;
        }
        mClicked = 0;
        mTutorialStep = 20;
        break;
    }
    case 20:
        if (!mClicked)
            break;
        MakePointer(mPointer2, 600, 80);
        PlacePointer(mPointer, 445, 340);
        mClicked = 0;
        SpawnLessonCustomer(CUSTOMER_PET_BUYER, 2, 3);
        SpawnLessonCustomer(CUSTOMER_PET_BUYER, 4, 4);
        SpawnLessonCustomer(CUSTOMER_PET_BUYER, 2, 3);
        ShowPanels(20, 0);
        mTutorialStep = 21;
        break;
    case 21:
        if (mHoldSlots[0].mPets.empty())
            break;
        PlacePointer(mPointer2, 750, 240);
        TurnPointer(mPointer2, -2.3f);
        PointerX(mPointer, 4445);
        if (aUser)
            aUser->mCageItems[1] = CAGE_ITEM_TWO_PETS;
        ShowPanels(21, 0);
        mTutorialStep = 22;
        break;
    case 22:
        if (mHoldSlots[1].mPets.size() != 2)
            break;
        PointerY(mPointer2, 4444);
        ShowPanels(22, 0);
        mStepTick = mDayTick;
        mTutorialStep = 23;
        break;
    case 23:
        if (mDayTick - mStepTick <= STEP_23_WAIT)
            break;
        ShowPanels(23, 0);
        mTutorialStep = 24;
        break;
    case 24:
    {
        bool aPlaced = false;
        for (int b : {0, 2, 1})
            aPlaced = aPlaced || (BedAt(b) && BedAt(b)->mMenuState == MENU_PET);
        if (!aPlaced)
            break;
        ShowPanels(24, 0);
        for (Bed* aBed : mBedList.mBeds)
            if (!aBed->mOccupied || aBed->mPet == nullptr)
                GiveBedPet(aBed, 2, 3);
        for (Bed* aBed : mBedList.mBeds)
            aBed->mPet->mGrowth = Pet::FULL_GROWTH;
        mTutorialStep = 25;
        break;
    }
    case 25:
    {
        bool anEmpty = true;
        for (int b : {0, 2, 1})
            anEmpty = anEmpty && BedAt(b) && BedAt(b)->mMenuState == MENU_CLOSED;
        if (!anEmpty)
            break;
        ShowPanels(25, 0);
        PlacePointer(mPointer2, 750, 240);
        TurnPointer(mPointer2, -2.3f);
        PlacePointer(mPointer, 600, 80);
        SpawnLessonCustomer(CUSTOMER_PET_BUYER, 1, 1);
        SpawnLessonCustomer(CUSTOMER_PET_BUYER, 3, 2);
        SpawnLessonCustomer(CUSTOMER_PET_BUYER, 3, 2);
        mTutorialStep = 26;
        break;
    }
    case 26:
        if (mHoldSlots[0].mPets.empty())
            PointerX(mPointer, 4445);
        if (mHoldSlots[1].mPets.empty())
            PointerX(mPointer2, 4445);
        if (mHoldSlots[0].mPets.size() + mHoldSlots[1].mPets.size() == 3)
            ShowPanels(26, 0);
        if (mSpawner.CustomerCount() != 0)
            break;
        mMoney = LESSON_MONEY;
        mTutorialStep = 27;
        break;
    default:
        break;
    }
}

// ---- the day ----

void Tutor_stage::PlayUpdate()
{
    mLastTickTime = GetTickCount();
    PlayTick();
}

int Tutor_stage::TimeWarningSound() const
{
    return SOUND_LESSON_TIME_WARNING;
}

// Only the waste lesson's step lets the bin take what the keeper carries.
bool Tutor_stage::TrashBinOpen() const
{
    return mTutorialStep == 18;
}

// ---- input ----

void Tutor_stage::MouseDown(int, int, int)
{
    switch (mTutorialStep)
    {
    case 5:
    case 19:
    case 25:
    case 26:
        PickCustomer();
        break;
    case 21:
    case 22:
        PickPet();
        break;
    default:
        break;
    }
}

void Tutor_stage::PickPet()
{
    if (mCustomerDragged || mPetDragged)
        return;
    for (Pet* aPet : mPetList.mPets)
    {
        if (aPet->mGrowth < Pet::FULL_GROWTH || aPet->mHover != HOVER_OVER || aPet->mToiletPending)
            continue;
        bool aChosen = false;
        for (const NPC& aCustomer : mSpawner.mCustomers)
            aChosen = aChosen || aCustomer.mChosenPetCell == aPet->mCell;
        if (aChosen)
            continue;
        aPet->mHover = HOVER_DRAGGED;
        mPetDragged = true;
        return;
    }
}

void Tutor_stage::ButtonPress(int)
{
    mClicked = 1;
    FloorGrid* aGrid = GetFloorGrid();
    if (mMission && aGrid)
        for (int i = 0; i < mMission->NumberOfBed && i < mBedList.Count() && i < NUM_BED_SLOTS; ++i)
            aGrid->mCells[mBedSlots[i].mCell].mPlacedObject = mBedList.GetBed(i);
    if (mResultState == RESULT_DAY_ENDED && mCurrentView && mCurrentView->mDayEndElapsed >= RESULT_SHOWN_MS)
        mResultState = RESULT_ACKNOWLEDGED;
    mClickAllowed = true;
    if (mKeeper == nullptr || mCurrentView == nullptr)
        return;
    switch (LessonNumber())
    {
    case 1:
        LessonOneClick();
        break;
    case 2:
        LessonTwoClick();
        break;
    case 3:
        LessonThreeClick();
        break;
    case 4:
        LessonFourClick();
        break;
    default:
        break;
    }
}

void Tutor_stage::LessonOneClick()
{
    const int aState = mKeeper->mState;
    switch (mTutorialStep)
    {
    case 1:
        if (aState == Keeper::STATE_IDLE)
            StationElseFloorClick();
        else if (aState == Keeper::STATE_BED_MENU)
            BedMenuClick();
        break;
    case 2:
    case 3:
        if (aState == Keeper::STATE_BED_MENU)
            BedMenuClick();
        break;
    case 4:
        if (aState == Keeper::STATE_IDLE && mSupplyShelf.GetStation(0).mStock > 0)
            StationElseFloorClick();
        else
            SendKeeper();
        break;
    case 5:
        DropLessonCustomer();
        break;
    default:
        break;
    }
}

void Tutor_stage::LessonTwoClick()
{
    if (mTutorialStep != 8 && mTutorialStep != 10 && mTutorialStep != 12)
        return;
    if (mKeeper->mState == Keeper::STATE_IDLE)
        StationElseFloorClick();
    else if (mKeeper->mState == Keeper::STATE_ATTENDING)
        CounterClick();
}

void Tutor_stage::LessonThreeClick()
{
    const int aState = mKeeper->mState;
    switch (mTutorialStep)
    {
    case 16:
        if (aState == Keeper::STATE_IDLE && mSupplyShelf.GetStation(0).mStock > 0)
            StationClick();
        break;
    case 17:
        if (aState == Keeper::STATE_IDLE)
            StationElseFloorClick();
        break;
    case 18:
        if (aState == Keeper::STATE_IDLE)
            StationElseFloorClick();
        else if (aState == Keeper::STATE_WALKING)
            WalkingClick();
        break;
    case 19:
        DropLessonCustomer();
        break;
    default:
        break;
    }
}

void Tutor_stage::LessonFourClick()
{
    const int aState = mKeeper->mState;
    switch (mTutorialStep)
    {
    case 21:
    case 22:
        if (mPetDragged)
            DropPet();
        break;
    case 24:
        if (aState == Keeper::STATE_IDLE)
            StationElseFloorClick();
        else if (aState == Keeper::STATE_BED_MENU)
            BedMenuClick();
        break;
    case 25:
    case 26:
        DropLessonCustomer();
        break;
    default:
        break;
    }
}

bool Tutor_stage::StationClick()
{
    mStationTaken = false;
    if (mSupplyShelf.StationCount() == 0)
        return false;
    const SupplyStation& aStation = mSupplyShelf.GetStation(0);
    if (aStation.mStock <= 0 || aStation.mHover != HOVER_OVER)
        return false;
    if (mApp)
        mApp->PlaySample(SOUND_PICK);
    Keeper& k = *mKeeper;
    const bool aHand1 = k.mHand1 != 0;
    const bool aHand2 = k.mHand2 != 0;
    if (!aHand1 && !aHand2)
    {
        if (k.mOrder1 == 0)
            k.mOrder1 = aStation.mKind;
        else if (k.mOrder2 == 0)
            k.mOrder2 = aStation.mKind;
    }
    else if (aHand1 && !aHand2)
        k.mOrder2 = aStation.mKind;
    else if (!aHand1 && aHand2)
        k.mOrder1 = aStation.mKind;
    mStationTaken = true;
    if (aStation.mIndex >= 0 && aStation.mIndex < mItemTableList.Count())
    {
        const int anAccess = mItemTableList.GetTable(aStation.mIndex).mAccessCell;
        if (k.mTargets.empty() || k.mTargets.back() != anAccess)
            k.QueueTarget(anAccess);
    }
    return true;
}

void Tutor_stage::StationElseFloorClick()
{
    StationClick();
    if (!mStationTaken)
        SendKeeper();
}

void Tutor_stage::WalkingClick()
{
    if (!FetchOrder())
        SendKeeper();
}

void Tutor_stage::BedMenuClick()
{
    const Bed* aBed = mTargetBed;
    if (aBed == nullptr)
        return;
    // A click on no enabled button leaves the menu as it is.
    bool anEnabledHit = false;
    for (const SelectSpeciesButton& aButton : aBed->mSpeciesButtons)
    {
        if (aBed->mMenuState == MENU_SPECIES)
            anEnabledHit = anEnabledHit || (aButton.mHover == HOVER_OVER && !aButton.mDisabled);
        else if (aBed->mMenuState == MENU_ANIMAL + aButton.mIndex)
            for (const SelectAnimalButton& anAnimal : aButton.mAnimalButtons)
                anEnabledHit = anEnabledHit || (anAnimal.mHover == HOVER_OVER && !anAnimal.mDisabled);
    }
    if (anEnabledHit)
        PressBedMenu();
}

void Tutor_stage::CounterClick()
{
    FloorGrid* aGrid = GetFloorGrid();
    NPC* anAttended = nullptr;
    if (aGrid)
    {
        const int aCell = aGrid->CellIndexAt(mKeeper->mX, mKeeper->mY);
        for (int i = 0; i < mCustomerChairList.Count() && i < mSpawner.CustomerCount(); ++i)
            if (mCustomerChairList.GetChair(i).mAccessCell == aCell)
            {
                anAttended = &mSpawner.GetCustomer(i);
                break;
            }
    }
    const int aBefore = anAttended ? anAttended->mState : -1;
    CounterAction();
    // A completed action pays after the customer's own delay, never the fixed one.
    if (anAttended && aBefore == CUSTOMER_ATTENDED && anAttended->mState == CUSTOMER_PAID)
    {
        anAttended->mPayDelay = anAttended->mX / 4;
        anAttended->mPayTime = anAttended->mTick + anAttended->mPayDelay;
    }
}

void Tutor_stage::DropLessonCustomer()
{
    if (mPetDragged)
        DropPet();
    if (!mCustomerDragged)
        return;
    mCustomerDragged = false;
    if (mApp)
        mApp->PlaySample(SOUND_NO_PET);
    const int aMouseX = mCurrentView->mMouseX;
    const int aMouseY = mCurrentView->mMouseY;
    for (NPC& aCustomer : mSpawner.mCustomers)
    {
        if (aCustomer.mType != CUSTOMER_PET_BUYER || aCustomer.mState != CUSTOMER_WAITING || aCustomer.mHover != HOVER_DRAGGED)
            continue;
        for (Pet* aPet : mPetList.mPets)
        {
            if (aPet->mKind == aCustomer.mWantedPetKind && aPet->mBreed == aCustomer.mWantedBreed &&
                aPet->mGrowth >= Pet::FULL_GROWTH && IsPointInCell(aPet->mCell, aMouseX, aMouseY))
            {
                SellPet(aCustomer, aPet, SOUND_EARN_MONEY);
                return;
            }
            aCustomer.mHover = HOVER_NONE;
            mClickAllowed = false;
        }
        aCustomer.mHover = HOVER_NONE;
        return;
    }
}
} // namespace StageManagement
