// The screen of one stage: the shop floor during a day and, through its subclasses, every screen
// a stage shows between days. It owns the floor grid the keeper walks on, the effect lists the
// stage feeds (StageViewEffects.cpp), three animation layers with their templates and a particle
// system for the day's banner. The floor is drawn in StageViewFloor.cpp.
#pragma once

#include "brisklet/views/CarFX.h"
#include "brisklet/views/DCapAnim.h"
#include "brisklet/views/DCapAnimManager.h"
#include "brisklet/views/FX.h"
#include "brisklet/views/FloatingWindow.h"
#include "brisklet/views/GameView.h"
#include "brisklet/views/PetFX.h"
#include "ovraappframework/graphics/Point.h"

#include <map>
#include <span>
#include <vector>

class FloorGrid;
class NPC;
class Pet;
class RectangleCell;

namespace Ovra
{
class ButtonWidget;
class Image;
class SysFont;
} // namespace Ovra

namespace StageManagement
{
class Stage;
}

namespace ViewManagement
{
class ParticleSystem;

// A picture the tutorial-style screens slide in: drawn at (mX, mY), mX moving to mTargetX.
struct TutorialWindow
{
    Ovra::Image* mImage = nullptr;
    int mX = 0;
    int mY = 0;
    int mTargetX = 0;
};

// Moves each window that has a picture theStep pixels toward its target and draws it. With
// theStopAtTarget the last step is cut short; without it a window whose distance is not a
// multiple of the step swings about its target.
void DrawSlidingWindows(Ovra::Graphics* g, std::span<TutorialWindow> theWindows, int theStep,
                        bool theStopAtTarget);

// The menu button's id, the view's only button.
constexpr int MENU_BUTTON_ID = 59;
constexpr int NUM_ANIM_TEMPLATES = 10;
// The template the country's item picture fills on each Activate (the trash cell's animation).
constexpr int COUNTRY_ITEM_TEMPLATE = 5;
// The template the stage copies into the middle layer at (530, 50) when a day ends above the
// pass line.
constexpr int GOAL_TEMPLATE = 8;
// The wheel's money reward.
constexpr int WHEEL_REWARD_TEMPLATE = 4;
// The money bar a pet sale puts into the top layer.
constexpr int CASH_BAR_TEMPLATE = 3;

class StageView : public GameView
{
public:
    Ovra::SysFont* mFont = nullptr; // owned
    int mOpenedFromBlog = 0;
    std::vector<FX> mFXList;
    std::vector<FloatingWindow> mFloatingWindowList;
    std::vector<CarFX> mCarFXList;
    Ovra::ButtonWidget* mMenuButton = nullptr;
    Ovra::TPoint<int> mTablePos{526, 421};             // where the counter picture is drawn
    std::map<int, Ovra::Image*> mFloatingWindowImages; // by window kind; not owned
    Ovra::Image* mBackdropImage = nullptr;
    Ovra::Image* mBackgroundImage = nullptr;
    Ovra::Image* mBlogBackgroundImage = nullptr;
    Ovra::Image* mTableImage = nullptr;
    Ovra::Image* mTable1Image = nullptr; // the supply stations' stand
    Ovra::Image* mDefaultItemImages[4] = {};
    Ovra::Image* mSequenceBgImage = nullptr;
    Ovra::Image* mCarpetOverImage = nullptr;
    Ovra::Image* mTimeUpImage = nullptr;
    Ovra::Image* mGoalImage = nullptr;
    Ovra::Image* mMenuButtonImage = nullptr;
    Ovra::Image* mMenuButtonOverImage = nullptr;
    unsigned mLastDrawTick = 0; // tick of the previous Draw; 0 none yet
    Ovra::Image* mPanelImage = nullptr;
    Ovra::Image* mClockImage = nullptr;
    Ovra::Image* mPanelImage2 = nullptr;
    Ovra::Image* mPanelImage3 = nullptr;
    std::vector<PetFX> mPetFXList;
    TutorialWindow mTutorialWindows[2];
    int mDayEndElapsed = 0; // milliseconds the day's result has been shown
    FloorGrid* mFloorGrid;
    StageManagement::Stage* mStage;
    DCapAnimManager mTopAnims;    // drawn last; frozen and hidden while the day is over
    DCapAnimManager mFloorAnims;  // drawn over the floor and the beds' equipment
    DCapAnimManager mMiddleAnims; // drawn over the keeper, pets and customers
    DCapAnim mBlessAnimTemplate;  // the looping pet mark
    DCapAnim mAnimTemplates[NUM_ANIM_TEMPLATES];
    int mBarStarShown = 0;
    Ovra::Image* mStarImage = nullptr;         // owned
    ParticleSystem* mParticleSystem = nullptr; // owned
    // Animations the stage restarts by position; entry 0 is the trash cell's, owned by
    // mFloorAnims and forgotten with it.
    std::vector<DCapAnim*> mFixedAnims;

    StageView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~StageView() override;

    // Puts the menu button on the Board and the country's item animation on the trash cell.
    // Views live as long as their stage, so everything per activation starts again here.
    void Activate() override;
    // Takes the widgets off the Board and empties the floor layer; the other layers, the effect
    // lists and the particles stay.
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mBackgroundImage; }
    // The in-mission menu: the day stops until the dialog resumes it.
    void ButtonClicked(int theId) override;

    virtual void LoadBackground(Ovra::Image** theBackground);
    virtual void OnDeactivate() {}
    virtual void OnIntNotify(int) {} // never called
    virtual void DrawOverlay(Ovra::Graphics*) {}

    FloorGrid* GetFloorGrid() const { return mFloorGrid; }
    void SetSlidingWindow(Ovra::Image* theImage, int x, int y, int theTargetX, int theSlot);

    // Every bed's equipment, scaled from the 800 x 600 floor into the rectangle.
    void DrawBedEquipment(Ovra::Graphics* g, int x, int y, int theWidth, int theHeight);
    // The store set-up's preview: the placed item or the carpet of each bed.
    void DrawBedEquipmentPreview(Ovra::Graphics* g, int x, int y, int theWidth, int theHeight,
                                 bool theWithCarpet);

    // The floor's fixed objects (StageViewFloor.cpp).
    void DrawSupplyShelf(Ovra::Graphics* g, bool theShowStock);
    void DrawCages(Ovra::Graphics* g, bool theShowPlaceholder, bool theHighlight);
    void DrawFloorSpotA(Ovra::Graphics* g, bool theShowPlaceholder, bool theHighlight);
    void DrawFloorSpotB(Ovra::Graphics* g, bool theShowPlaceholder, bool theHighlight);
    void DrawWaitingArea(Ovra::Graphics* g, bool theHighlight);
    // Numbered badges on the keeper's current and queued targets; clears the current target
    // once the keeper stands in it.
    void DrawTargetBadges(Ovra::Graphics* g);
    // The day's result, growing in; ends it once acknowledged and shown long enough.
    void DrawDayEndBanner(Ovra::Graphics* g);
    // A developer overlay of patience, growth and happiness; nothing calls it.
    void DrawDebugValues(Ovra::Graphics* g);
    // The floor cell under the last mouse position, -1 outside; nothing calls it.
    int CellUnderMouse() const;

    // The keeper and what he carries (StageViewKeeper.cpp).
    void DrawKeeper(Ovra::Graphics* g);
    // Pets, caged pets and messes; starts each pet's growth effects once (StageViewPets.cpp).
    void DrawPets(Ovra::Graphics* g);
    // The pet's strip at the size of theGrowth; rewinds a frame past the strip's end.
    void DrawPetSprite(Ovra::Graphics* g, Pet* thePet, int theGrowth);
    void DrawPetNeedBubbles(Ovra::Graphics* g);
    void DrawBedMenus(Ovra::Graphics* g);
    // Kind 1..4, breed index 0..3; null otherwise.
    Ovra::Image* GetSpeciesImage(int theKind, int theBreedIndex) const;
    // Customers, their counter events and their wishes (StageViewCustomers.cpp).
    void DrawCustomers(Ovra::Graphics* g);
    void DrawCustomerEvents(Ovra::Graphics* g);
    void DrawCustomerRequests(Ovra::Graphics* g);
    // The top panel; starts the pass-line star once a day (StageViewHud.cpp).
    void DrawHud(Ovra::Graphics* g);
    void DrawWaitBars(Ovra::Graphics* g);
    // The effect lists, each in its order (StageViewEffects.cpp).
    void DrawFX(Ovra::Graphics* g);
    void DrawCarFX(Ovra::Graphics* g);
    void DrawPetFX(Ovra::Graphics* g);

    // The stage's update runs, once per step: RemoveFinishedFX, RemoveFinishedPetFX, UpdateFX,
    // UpdatePetFX, RemoveFinishedCarFX, UpdateCarFX; so a record is erased by the removal pass of
    // the step after the update that finished it.
    void AddFX(int theWidth, int theHeight, int theCenterX, int theCenterY, int theDuration,
               int theFrameCount, int theKind, bool theLoop, bool theFlag, int theValue, int theRepeats);
    void UpdateFX();
    void RemoveFinishedFX();
    void AddCarFX(int theWidth, int theHeight, int theX, int theY, int theTargetX, int theValue, int theKind,
                  int theSteps);
    // A record whose left edge is past the application's width is done.
    void UpdateCarFX();
    void RemoveFinishedCarFX();
    // Counts as a pet service for the stage's service streak, then adds the effect. theOwner is
    // a pet or a supply station.
    void AddPetFX(void* theOwner, int theWidth, int theHeight, int theCenterX, int theCenterY,
                  int theLifetime, int theFrameCount, int theKind, int theValue, bool theLoop);
    void UpdatePetFX();
    void RemoveFinishedPetFX();
    void AddFloatingWindow(const FloatingWindow& theWindow);
    // Erases the windows back at their start after sliding out.
    void RemoveClosedFloatingWindows();
    // Only the first window whose kind has a picture, unscaled at its position.
    void DrawFloatingWindows(Ovra::Graphics* g);
    // Each empties one list.
    void ClearFX();
    void ClearCarFX();
    void ClearPetFX();
    // Empties the animations drawn over everything. The stage's pets point at some of them
    // (grown and mark animations), so their pointers are cleared first.
    void ClearTopLayer();

protected:
    // The floor-grid cell of an index; null outside the grid.
    const RectangleCell* CellAt(int theCell) const;
    // A reward item's picture; null for 0 or an index past the catalogue.
    Ovra::Image* RewardItemImage(int theItem) const;
    // An image of the application's loading list; null for NO_IMAGE.
    Ovra::Image* AppImage(int theId) const;
    void DrawCustomer(Ovra::Graphics* g, const NPC& theCustomer);
    // The placed item on a single floor spot.
    void DrawFloorSpot(Ovra::Graphics* g, int theItem, int theCell, int theRed, int theGreen, int theBlue,
                       bool theShowPlaceholder, bool theHighlight);
};
} // namespace ViewManagement
