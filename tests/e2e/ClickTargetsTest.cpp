// Every kind of thing a player clicks answers where its picture is drawn: the real game on the
// full-size sample data draws a scene on England's first mission, the thing's picture is found
// on the screen by its own pixels, and the mouse is moved onto the middle of that picture and
// clicked there as a player does. The game must answer as for that thing: the bed menus choose,
// the keeper is sent, a pet or a customer is picked up, an item is placed or shown. (Buttons
// are checked screen by screen in ButtonTargetsTest.)
#include "tests/e2e/FramedGame.h"
#include "tests/e2e/FullDataGame.h"
#include "tests/e2e/ScreenPictures.h"

#include "brisklet/shell/LoadingList.h"
#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/BedMenuLayout.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/ItemCombinationView.h"
#include "brisklet/views/ItemSetupView.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/StageViewTables.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>

using namespace ovratest;
using Rect = Ovra::TRectangle<int>;

namespace
{
constexpr int FRAMES_BEFORE_LOOKING = 3;
constexpr int MAX_UPDATES = 6000;
// The store set-up's list draws its items this size.
constexpr int SETUP_ROW_SIZE = 60;

// What a row works on while the game runs.
struct Scene
{
    FramedGame* mGame = nullptr;
    StageManagement::Stage* mStage = nullptr;
    int mSub = 0; // a set-up's own progress
    int mIndex = -1; // the object a row has chosen, by its list index
    int mOpenedAt = 0; // frame tick a menu opened
    bool mParked = false;

    ViewManagement::StageView* View() const { return mStage->GetCountryView(); }
    Keeper& TheKeeper() const { return *mStage->mKeeper; }
    Bed& BedAt(int i) const { return *mStage->mBedList.GetBed(i); }
    const RectangleCell& Cell(int theCell) const { return mStage->GetFloorGrid()->mCells[theCell]; }
    Rect CellRect(int theCell) const
    {
        const RectangleCell& c = Cell(theCell);
        return Rect(c.mX, c.mY, c.mWidth, c.mHeight);
    }
    Ovra::Image* AppImage(int theId) const { return mGame->mImages[theId]; }
    // The keeper was sent to theCell's object: the cell marked for his visit, and its access cell
    // queued or already his walk's goal.
    bool KeeperSentTo(int theCell) const
    {
        const RectangleCell& c = Cell(theCell);
        const Keeper& k = TheKeeper();
        const int anAccess = c.mPlacedObject ? c.mPlacedObject->mAccessCell : -2;
        return c.mVisitMark &&
               (std::find(k.mTargets.begin(), k.mTargets.end(), anAccess) != k.mTargets.end() ||
                k.mTargetCell == anAccess || k.mState == Keeper::STATE_WALKING);
    }
};

// The picture a row looks for, and about where (the search stays in this area).
struct Sought
{
    Ovra::Image* mImage = nullptr;
    Rect mArea;
    int mCel = -1;
    bool mMirroredToo = false;
    int mDrawnWidth = 0; // a stretched picture's drawn size
    int mDrawnHeight = 0;
};

enum class Press
{
    CLICK,     // press and release
    HOLD,      // press; the answer is read before the release
    DROP,      // the release of a press made in the set-up
};

struct ClickRow
{
    const char* mName;
    int mPhase; // the stage's phase the row starts in
    // Brings the scene up; called once an update until it says it is ready.
    std::function<bool(Scene&)> mSetUp;
    std::function<Sought(Scene&)> mPicture;
    // The area the game's rule answers, for the message.
    std::function<Rect(Scene&)> mClickArea;
    Press mPress;
    std::function<bool(Scene&)> mAnswered;
};

std::string Text(const Rect& r)
{
    return "(" + std::to_string(r.mX) + ", " + std::to_string(r.mY) + ", " + std::to_string(r.mWidth) + " x " +
           std::to_string(r.mHeight) + ")";
}

Rect Around(int x, int y, int theReach)
{
    return Rect(x - theReach, y - theReach, 2 * theReach, 2 * theReach);
}

Rect Around(const Rect& r, int theReach)
{
    return Rect(r.mX - theReach, r.mY - theReach, r.mWidth + 2 * theReach, r.mHeight + 2 * theReach);
}

// The shop floor in play, calm: no customers come, the keeper idle where he stands.
bool FloorReady(Scene& s)
{
    return s.mStage->mPhase == PHASE_PLAYING && s.View()->mLastDrawTick != 0 &&
           s.TheKeeper().mState == Keeper::STATE_IDLE;
}

// The floor ready, the keeper standing idle where bed 0 is used from: off the other objects'
// cells, so a click on one of them sends him walking.
bool FloorReadyParked(Scene& s)
{
    if (!FloorReady(s))
        return false;
    if (!s.mParked)
    {
        Keeper& k = s.TheKeeper();
        const RectangleCell& c = s.Cell(s.BedAt(0).mAccessCell);
        k.mX = c.mCenterX;
        k.mY = c.mCenterY;
        k.mLeft = k.mX - k.mWidth / 2;
        k.mTop = k.mY - k.mHeight / 2 - 40;
        s.mParked = true;
    }
    return true;
}

// Sends the keeper to bed 0 by a click on its cell and waits for its species menu to take
// clicks; the menu's opening effect is over by then.
bool SpeciesMenuOpen(Scene& s)
{
    Bed& aBed = s.BedAt(0);
    if (s.mSub == 0)
    {
        if (!FloorReady(s))
            return false;
        // Hovers read the position before the last move: one a pixel short, then the click.
        const RectangleCell& c = s.Cell(aBed.mCell);
        s.mGame->MoveTo(c.mCenterX - 1, c.mCenterY);
        s.mGame->Click(c.mCenterX, c.mCenterY);
        s.mSub = 1;
        return false;
    }
    return s.TheKeeper().mState == Keeper::STATE_BED_MENU && s.mStage->mTargetBed == &aBed &&
           aBed.mMenuState == MENU_SPECIES && s.mStage->mSpeciesMenuShown &&
           s.mStage->mFrameTick > s.mStage->mBedMenuDueTick + 5;
}

int FirstEnabledSpecies(const Bed& theBed)
{
    for (const SelectSpeciesButton& aButton : theBed.mSpeciesButtons)
        if (!aButton.mDisabled && std::any_of(aButton.mAnimalButtons.begin(), aButton.mAnimalButtons.end(),
                                              [](const SelectAnimalButton& a) { return !a.mDisabled; }))
            return aButton.mIndex;
    return -1;
}

int FirstEnabledAnimal(const SelectSpeciesButton& theButton)
{
    for (const SelectAnimalButton& anAnimal : theButton.mAnimalButtons)
        if (!anAnimal.mDisabled)
            return anAnimal.mBreedIndex;
    return -1;
}

// A set-up step's click on the middle of a widget.
void ClickCentre(Scene& s, const Ovra::Widget* theWidget)
{
    const Ovra::TPoint<int> aPos = const_cast<Ovra::Widget*>(theWidget)->GetAbsPos();
    s.mGame->MoveTo(aPos.mX + theWidget->mWidth / 2 - 1, aPos.mY + theWidget->mHeight / 2);
    s.mGame->Click(aPos.mX + theWidget->mWidth / 2, aPos.mY + theWidget->mHeight / 2);
}

// A floor cell in the store set-up's reduced floor, where a click there answers.
Rect PreviewRect(const Rect& theCell)
{
    using ViewManagement::ItemSetupView;
    return Rect(theCell.mX * ItemSetupView::PREVIEW_WIDTH / 800 + ItemSetupView::PREVIEW_X,
                theCell.mY * ItemSetupView::PREVIEW_HEIGHT / 600 + ItemSetupView::PREVIEW_Y,
                theCell.mWidth * ItemSetupView::PREVIEW_WIDTH / 800 + 1,
                theCell.mHeight * ItemSetupView::PREVIEW_HEIGHT / 600 + 1);
}

// A grown pet on bed 1, as the bed menu puts one there.
Pet* PlaceGrownPet(Scene& s)
{
    Bed& aBed = s.BedAt(1);
    const RectangleCell& c = s.Cell(aBed.mCell);
    Pet* aPet = s.mStage->mPetList.AddPet(aBed.mCell, aBed.mFacing, 1, 0, c.mCenterX, c.mCenterY, Pet::WIDTH,
                                          Pet::HEIGHT, 0, 34);
    aPet->mGrowth = Pet::FULL_GROWTH;
    aPet->mGrowthStage = 3;
    aBed.mOccupied = true;
    aBed.mPet = aPet;
    aBed.mMenuState = MENU_PET;
    return aPet;
}

// A pet buyer seated on chair 0, calm.
void SeatPetBuyer(Scene& s)
{
    const CustomerChair& aChair = s.mStage->mCustomerChairList.GetChair(0);
    const RectangleCell& c = s.Cell(aChair.mCell);
    NPC aBuyer(c.mCenterX, c.mCenterY, 130, 182, 0, CUSTOMER_PET_BUYER, 0, 2, 2, aChair.mCell,
               *s.mStage->GetFloorGrid(), 0);
    aBuyer.mState = CUSTOMER_WAITING;
    aBuyer.mLook = NPC::FIRST_LOOK_SET + 1;
    aBuyer.mPatience = 20000;
    s.mStage->mSpawner.mCustomers.push_back(aBuyer);
}

const ClickRow ROWS[] = {
    {"SpeciesButton",
     PHASE_PLAYING,
     SpeciesMenuOpen,
     [](Scene& s)
     {
         s.mIndex = FirstEnabledSpecies(s.BedAt(0));
         if (s.mIndex < 0)
             return Sought{};
         const SelectSpeciesButton& b = s.BedAt(0).mSpeciesButtons[s.mIndex];
         return Sought{s.AppImage(ViewManagement::SPECIES_MENU_IMAGES[s.mIndex]), Around(b.mX, b.mY, 60)};
     },
     [](Scene& s)
     {
         const SelectSpeciesButton& b = s.BedAt(0).mSpeciesButtons[s.mIndex];
         return Rect(b.mLeft + 1, b.mTop + 1, b.mWidth - 1, b.mHeight - 1);
     },
     Press::CLICK, [](Scene& s) { return s.BedAt(0).mMenuState == MENU_ANIMAL + s.mIndex; }},

    {"AnimalButton",
     PHASE_PLAYING,
     [](Scene& s)
     {
         if (s.mSub < 2)
         {
             if (SpeciesMenuOpen(s))
                 s.mSub = 2;
             return false;
         }
         Bed& aBed = s.BedAt(0);
         const int aSpecies = FirstEnabledSpecies(aBed);
         if (aSpecies < 0)
             return false;
         const SelectSpeciesButton& b = aBed.mSpeciesButtons[aSpecies];
         // The species is chosen on the rule's own square: the animal menu is this row's matter.
         if (s.mSub == 2)
             s.mGame->MoveTo(b.mX - 1, b.mY);
         else if (s.mSub == 3)
             s.mGame->MoveTo(b.mX, b.mY);
         else if (s.mSub == 7)
             s.mGame->Click(b.mX, b.mY);
         else if (s.mSub > 7)
         {
             if (aBed.mMenuState != MENU_ANIMAL + b.mIndex)
                 return false;
             // The menu's opening effect covers it for a while.
             if (s.mOpenedAt == 0)
                 s.mOpenedAt = s.mStage->mFrameTick;
             return s.mStage->mFrameTick > s.mOpenedAt + 50;
         }
         ++s.mSub;
         return false;
     },
     [](Scene& s)
     {
         Bed& aBed = s.BedAt(0);
         const SelectSpeciesButton& b = aBed.mSpeciesButtons[aBed.mMenuState - MENU_ANIMAL];
         s.mIndex = FirstEnabledAnimal(b);
         if (s.mIndex < 0)
             return Sought{};
         const SelectAnimalButton& a = b.mAnimalButtons[s.mIndex];
         return Sought{s.View()->GetSpeciesImage(BUTTON_KIND[b.mIndex], s.mIndex), Around(a.mX, a.mY, 60)};
     },
     [](Scene& s)
     {
         Bed& aBed = s.BedAt(0);
         const SelectAnimalButton& a = aBed.mSpeciesButtons[aBed.mMenuState - MENU_ANIMAL].mAnimalButtons[s.mIndex];
         return Rect(a.mLeft + 1, a.mTop + 1, a.mWidth - 1, a.mHeight - 1);
     },
     Press::CLICK,
     [](Scene& s)
     {
         const Bed& aBed = s.BedAt(0);
         return aBed.mPet != nullptr && aBed.mPet->mBreed == s.mIndex + 1;
     }},

    {"Bed",
     PHASE_PLAYING,
     FloorReadyParked,
     [](Scene& s)
     {
         return Sought{s.AppImage(Ovra::IMG_CARPET1), Around(s.CellRect(s.BedAt(2).mCell), 40)};
     },
     [](Scene& s) { return s.CellRect(s.BedAt(2).mCell); }, Press::CLICK,
     [](Scene& s) { return s.KeeperSentTo(s.BedAt(2).mCell); }},

    {"PetOnBed",
     PHASE_PLAYING,
     [](Scene& s)
     {
         if (!FloorReadyParked(s))
             return false;
         if (s.mSub++ == 0)
             PlaceGrownPet(s);
         return s.mSub > 10;
     },
     [](Scene& s)
     {
         const Pet& p = *s.BedAt(1).mPet;
         char aName[100];
         Ovra::GameApp::BuildPetImageName(aName, p.mKind, p.mBreed, p.mState == PET_IDLE ? p.mAnimMode - 1 : 0, 2);
         Ovra::Image* anImage = s.mGame->mImageCache.FindByPath(aName);
         if (anImage == nullptr)
         {
             Ovra::GameApp::BuildPetImageName(aName, p.mKind, p.mBreed, 0, 2);
             anImage = s.mGame->mImageCache.FindByPath(aName);
         }
         return Sought{anImage, Around(Rect(p.mLeft, p.mTop, p.mWidth, p.mHeight), 60), -1, true};
     },
     [](Scene& s)
     {
         const Pet& p = *s.BedAt(1).mPet;
         return Rect(p.mLeft, p.mTop, p.mWidth, p.mHeight);
     },
     Press::HOLD,
     [](Scene& s) { return s.mStage->mPetDragged && s.BedAt(1).mPet->mHover == HOVER_DRAGGED; }},

    {"PetBuyer",
     PHASE_PLAYING,
     [](Scene& s)
     {
         if (!FloorReadyParked(s))
             return false;
         if (s.mSub++ == 0)
             SeatPetBuyer(s);
         return s.mSub > 10;
     },
     [](Scene& s)
     {
         const NPC& c = s.mStage->mSpawner.GetCustomer(0);
         return Sought{s.mGame->mCustomerImages[c.mLook - NPC::FIRST_LOOK_SET][0],
                       Around(Rect(c.mLeft, c.mTop, c.mWidth, c.mHeight), 60)};
     },
     [](Scene& s)
     {
         const NPC& c = s.mStage->mSpawner.GetCustomer(0);
         return Rect(c.mLeft + 30, c.mTop, c.mWidth - 60, c.mHeight);
     },
     Press::HOLD,
     [](Scene& s)
     { return s.mStage->mCustomerDragged && s.mStage->mSpawner.GetCustomer(0).mHover == HOVER_DRAGGED; }},

    {"CustomerChair",
     PHASE_PLAYING,
     FloorReadyParked,
     [](Scene& s)
     {
         return Sought{s.AppImage(Ovra::IMG_CARPET2),
                       Around(s.CellRect(s.mStage->mCustomerChairList.GetChair(0).mCell), 40)};
     },
     [](Scene& s) { return s.CellRect(s.mStage->mCustomerChairList.GetChair(0).mCell); }, Press::CLICK,
     [](Scene& s) { return s.KeeperSentTo(s.mStage->mCustomerChairList.GetChair(0).mCell); }},

    {"SupplyStation",
     PHASE_PLAYING,
     FloorReadyParked,
     [](Scene& s)
     {
         const SupplyStation& t = s.mStage->mSupplyShelf.GetStation(0);
         return Sought{s.AppImage(Ovra::IMG_ITEM_0033 + t.mKind - 1), Around(t.mCenterX, t.mCenterY, 60)};
     },
     [](Scene& s)
     {
         const SupplyStation& t = s.mStage->mSupplyShelf.GetStation(0);
         return Rect(t.mLeft + 1, t.mTop + 1, t.mWidth - 1, t.mHeight - 1);
     },
     Press::CLICK,
     [](Scene& s) { return s.TheKeeper().mOrder1 == s.mStage->mSupplyShelf.GetStation(0).mKind; }},

    {"TrashBin",
     PHASE_PLAYING,
     FloorReadyParked,
     [](Scene& s)
     {
         const DCapAnim* aBin = s.View()->mFixedAnims.empty() ? nullptr : s.View()->mFixedAnims[0];
         return Sought{aBin ? aBin->mImage : nullptr, Around(s.CellRect(s.mStage->mTrashSlot.mCell), 60)};
     },
     [](Scene& s) { return s.CellRect(s.mStage->mTrashSlot.mCell); }, Press::CLICK,
     [](Scene& s) { return s.KeeperSentTo(s.mStage->mTrashSlot.mCell); }},

    // A cage answers the drop of a grown pet dragged from its bed (its keeper spot is its own cell).
    {"Cage",
     PHASE_PLAYING,
     [](Scene& s)
     {
         if (s.mSub == 0)
         {
             if (!FloorReadyParked(s))
                 return false;
             // A one-pet cage for the first kind set up in the first cage, as the set-up leaves it.
             s.mGame->mUser->mCageItems[0] = DOG_CAGE_ITEM;
             s.mStage->mHoldSlots[0].mItemId = DOG_CAGE_ITEM;
             s.mStage->mHoldSlots[0].SetCapacity(0);
             PlaceGrownPet(s);
         }
         // The pet picked up on the rule's own rectangle: the cage is this row's matter.
         const Pet& p = *s.BedAt(1).mPet;
         if (s.mSub == 5)
             s.mGame->MoveTo(p.mCenterX - 1, p.mCenterY);
         else if (s.mSub == 6)
             s.mGame->MoveTo(p.mCenterX, p.mCenterY);
         else if (s.mSub == 10)
             s.mGame->Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.mCenterX, p.mCenterY));
         ++s.mSub;
         if (s.mSub > 14)
             return s.mStage->mPetDragged;
         return false;
     },
     [](Scene& s)
     {
         return Sought{s.mGame->mUser->mRewardItems[DOG_CAGE_ITEM].mImage,
                       Around(s.CellRect(s.mStage->mCageSlots[0].mCell), 60)};
     },
     [](Scene& s)
     {
         // The drop counts a cell's height above the cell's top too.
         const Rect c = s.CellRect(s.mStage->mCageSlots[0].mCell);
         return Rect(c.mX, c.mY - c.mHeight, c.mWidth + 1, 2 * c.mHeight + 1);
     },
     Press::DROP,
     [](Scene& s)
     {
         const Pet* p = s.mStage->mPetList.GetPet(0);
         return p != nullptr && !p->mOnBed && p->mCell == s.mStage->mCageSlots[0].mCell;
     }},

    // The store set-up: a press on an item of the list and its release put it into its place.
    {"SetupListItem",
     PHASE_ITEM_SETUP,
     [](Scene& s)
     {
         ViewManagement::ItemSetupView* v = s.mStage->mItemSetupView;
         if (s.mStage->mPhase != PHASE_ITEM_SETUP || v->mSetupStep != ViewManagement::ItemSetupView::STEP_IDLE)
             return false;
         // The cages' tab, chosen as a player does.
         if (s.mSub == 0)
             ClickCentre(s, v->mTabButtons[3]);
         return ++s.mSub > 10 && v->mCategory == ViewManagement::ItemSetupView::CAGES_TAB;
     },
     [](Scene& s)
     {
         using ViewManagement::ItemSetupView;
         return Sought{s.mGame->mUser->mRewardItems[DOG_CAGE_ITEM].mImage,
                       Around(Rect(ItemSetupView::ROW_X, ItemSetupView::ROW_Y, 60, 60), 40), -1, false,
                       SETUP_ROW_SIZE, SETUP_ROW_SIZE};
     },
     [](Scene&)
     {
         using ViewManagement::ItemSetupView;
         return Rect(ItemSetupView::ROW_X, ItemSetupView::ROW_Y, 620 - ItemSetupView::ROW_X + 1,
                     ItemSetupView::ROW_PITCH);
     },
     Press::CLICK, [](Scene& s) { return s.mGame->mUser->mCageItems[0] == DOG_CAGE_ITEM; }},

    // The store set-up's reduced floor: a click on a placed item takes it out again.
    {"SetupPreviewCage",
     PHASE_ITEM_SETUP,
     [](Scene& s)
     {
         ViewManagement::ItemSetupView* v = s.mStage->mItemSetupView;
         if (s.mStage->mPhase != PHASE_ITEM_SETUP || v->mSetupStep != ViewManagement::ItemSetupView::STEP_IDLE)
             return false;
         if (s.mSub == 0)
         {
             s.mGame->mUser->mCageItems[0] = DOG_CAGE_ITEM;
             s.mGame->mUser->mPlacedEquipment.push_back({DOG_CAGE_ITEM, ViewManagement::ItemSetupView::FIRST_CAGE_SLOT});
         }
         return ++s.mSub > 40;
     },
     [](Scene& s)
     {
         using ViewManagement::ItemSetupView;
         Ovra::Image* anImage = s.mGame->mUser->mRewardItems[DOG_CAGE_ITEM].mImage;
         const Rect c = s.CellRect(s.mStage->mCageSlots[0].mCell);
         const int aWidth = static_cast<int>(std::ceil(anImage->mWidth * ItemSetupView::PREVIEW_SCALE));
         const int aHeight = static_cast<int>(std::ceil(anImage->mHeight * ItemSetupView::PREVIEW_SCALE));
         return Sought{anImage, Around(PreviewRect(c), 30), -1, false, aWidth, aHeight};
     },
     [](Scene& s) { return PreviewRect(s.CellRect(s.mStage->mCageSlots[0].mCell)); }, Press::CLICK,
     [](Scene& s) { return s.mGame->mUser->mCageItems[0] == 0; }},

    // The item combination's grid: a click on an item shows its label.
    {"CombinationGridItem",
     PHASE_ITEM_COMBINATION,
     [](Scene& s)
     {
         ViewManagement::ItemCombinationView* v = s.mStage->mItemCombinationView;
         return s.mStage->mPhase == PHASE_ITEM_COMBINATION && !v->mGrid.empty() && ++s.mSub > 10;
     },
     [](Scene& s)
     {
         const ViewManagement::Shop_Item& anEntry = *s.mStage->mItemCombinationView->mGrid[0];
         Ovra::Image* anImage = anEntry.mItem->mImage;
         return Sought{anImage, Rect(0, 60, 480, 400), -1, false, static_cast<int>(anEntry.mScale * anImage->mWidth),
                       static_cast<int>(anEntry.mScale * anImage->mHeight)};
     },
     [](Scene&) { return Rect(20, 90, 86, 81); }, Press::CLICK,
     [](Scene& s)
     {
         const ViewManagement::ItemCombinationView* v = s.mStage->mItemCombinationView;
         return v->mShownLabel == v->mGrid[0]->mItem->mId;
     }},
};

void PrintTo(const ClickRow& theRow, std::ostream* theStream)
{
    *theStream << theRow.mName;
}

class ClickTargetsTest : public FullDataDriverTest, public ::testing::WithParamInterface<ClickRow>
{
};

TEST_P(ClickTargetsTest, TheMiddleOfThePictureAnswersTheClick)
{
    const ClickRow& aRow = GetParam();
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc", SeasonedPlayer);
    auto aGame = std::make_unique<FramedGame>();
    enum Step
    {
        TITLE,
        IN_PLAY,
        SET_UP,
        LOOK,
        MOVE_ONTO,
        CLICK,
        ANSWER,
        RELEASE,
        DONE,
    };
    Step aStep = TITLE;
    Scene aScene;
    aScene.mGame = aGame.get();
    int aWait = 0;
    int aFramesSeen = -1;
    ScreenCapture aScreen;
    FoundPicture aPicture;
    Rect aClickArea;
    int x = 0;
    int y = 0;
    bool anAnswered = false;
    std::string aProblem;
    aGame->mOnFrame = [&](FramedGame& g)
    {
        if (aFramesSeen >= 0 && ++aFramesSeen == FRAMES_BEFORE_LOOKING)
            aScreen.Take(g.mDDInterface->GetScreenImage());
    };
    aGame->mScript = [&](StartedGame& g)
    {
        if (++aWait > MAX_UPDATES)
        {
            aProblem = "stuck at step " + std::to_string(aStep);
            g.Quit();
            return;
        }
        switch (aStep)
        {
        case TITLE:
            g.ClickTitleLink();
            aStep = IN_PLAY;
            break;
        case IN_PLAY:
            if (g.mBoard == nullptr)
                return;
            g.mUser->mMissionNumber = 0;
            aScene.mStage = g.PutStageInPlay(0, 1, aRow.mPhase);
            aScene.mStage->mMission->TotalTimeInDay = 100000;
            aScene.mStage->mSpawner.mMaxCustomers = 0;
            aScene.mStage->mSpawner.ClearCustomers();
            aScene.View()->mLastDrawTick = 0;
            aStep = SET_UP;
            break;
        case SET_UP:
            if (!aRow.mSetUp(aScene))
                return;
            aFramesSeen = 0;
            aStep = LOOK;
            break;
        case LOOK:
        {
            if (aScreen.Empty())
                return;
            const Sought aSought = aRow.mPicture(aScene);
            if (aSought.mImage == nullptr)
            {
                aProblem = "nothing to look for: no picture, or nothing of the kind offered";
                g.Quit();
                return;
            }
            std::vector<FoundPicture> aFound =
                FindPicture(aScreen, aSought.mImage, aSought.mArea, aSought.mCel, aSought.mMirroredToo,
                            aSought.mDrawnWidth, aSought.mDrawnHeight);
            if (aFound.empty())
            {
                aProblem = "its picture " + aSought.mImage->mFilePath + " is not on the screen";
                g.Quit();
                return;
            }
            aPicture = aFound[0];
            aClickArea = aRow.mClickArea(aScene);
            x = aPicture.mRect.mX + aPicture.mRect.mWidth / 2;
            y = aPicture.mRect.mY + aPicture.mRect.mHeight / 2;
            // Hovers read the position before the last move, as a player's last move but one:
            // a pixel short, then onto the middle.
            g.MoveTo(x - 1, y);
            aWait = 0;
            aStep = MOVE_ONTO;
            break;
        }
        case MOVE_ONTO:
            g.MoveTo(x, y);
            aStep = CLICK;
            aWait = 0;
            break;
        case CLICK:
            if (aWait < 4)
                return;
            if (aRow.mPress == Press::CLICK)
                g.Click(x, y);
            else if (aRow.mPress == Press::HOLD)
                g.Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            else if (aRow.mPress == Press::DROP)
                g.Post(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            aStep = ANSWER;
            aWait = 0;
            break;
        case ANSWER:
            if (aRow.mAnswered(aScene))
                anAnswered = true;
            else if (aWait < 60)
                return;
            if (aRow.mPress == Press::HOLD)
                g.Post(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            aStep = RELEASE;
            aWait = 0;
            break;
        case RELEASE:
            if (aWait < 3)
                return;
            aStep = DONE;
            g.Quit();
            break;
        case DONE:
            break;
        }
    };
    aGame->Init();
    aGame->Start();
    ASSERT_EQ(aProblem, "");
    ASSERT_EQ(aStep, DONE);
    EXPECT_TRUE(anAnswered) << aRow.mName << ": drawn at " << Text(aPicture.mRect) << ", answers clicks in "
                            << Text(aClickArea) << "; a click at (" << x << ", " << y << ") got no answer";
    EXPECT_TRUE(aClickArea.Contains(x, y)) << aRow.mName << ": the middle of its picture (" << x << ", " << y
                                           << ") is outside " << Text(aClickArea);
    std::cout << "[ click target ] " << aRow.mName << ": drawn " << Text(aPicture.mRect) << " ("
              << aPicture.mShare * 100 << "% of its pixels), answers " << Text(aClickArea) << std::endl;
    EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EachKind, ClickTargetsTest, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<ClickRow>& theInfo) { return theInfo.param.mName; });
} // namespace
