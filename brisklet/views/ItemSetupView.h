// The store set-up between days: the owned reward items by category on the right, a reduced
// picture of the shop floor on the left with everything placed for the mission. Items earned
// since the last visit are presented first, one after another; a first visit runs six hint
// pages. Placement and removal are in ItemSetupViewPlacement.cpp.
#pragma once

#include "brisklet/shell/User.h"
#include "brisklet/views/DCapAnimManager.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/display/KeptDrawing.h"

#include <cstdint>
#include <vector>

class RewardItem;

namespace Ovra
{
class FXObjectList;
}

namespace ViewManagement
{
class ParticleSystem;

class ItemSetupView : public StageView
{
public:
    static constexpr int NUM_TABS = 4;
    static constexpr int NUM_ROWS = 6;
    // The item rows' top-left corner and spacing, as drawn and as clicked.
    static constexpr int ROW_X = 560;
    static constexpr int ROW_Y = 130;
    static constexpr int ROW_PITCH = 70;
    static constexpr int MAX_SLOTS_IN_USE = 5;
    static constexpr int BACK_BUTTON_ID = 11;
    static constexpr int CHAIRS_TAB = 32;
    static constexpr int BEDS_TAB = 33;
    static constexpr int FLOOR_TAB = 34;
    static constexpr int CAGES_TAB = 35;
    static constexpr int SCROLL_UP_ID = 36;
    static constexpr int SCROLL_DOWN_ID = 37;
    static constexpr int GO_BUTTON_ID = 38;
    // Slot codes of the profile's placed equipment.
    static constexpr int WAITING_AREA_SLOT = 10001;
    static constexpr int FIRST_BED_SLOT = 20000;
    static constexpr int FIRST_CAGE_SLOT = 30000;
    static constexpr int SPOT_A_SLOT = 40001;
    static constexpr int SPOT_B_SLOT = 50001;
    static constexpr int SPOT_C_SLOT = 60001;

    // The shop floor's 800 x 600 reduced into this rectangle.
    static constexpr int PREVIEW_X = 45;
    static constexpr int PREVIEW_Y = 150;
    static constexpr int PREVIEW_WIDTH = 480;
    static constexpr int PREVIEW_HEIGHT = 360;
    static constexpr float PREVIEW_SCALE = 0.6f;
    static constexpr float PREVIEW_ORIGIN_X = 125.0f;
    static constexpr float PREVIEW_ORIGIN_Y = 366.0f;

    enum SetupStep
    {
        STEP_IDLE = 0,
        STEP_PRESENTING = 1,
        STEP_FIRST_PAGE = 2, // 2..7: hint page 1..6
        STEP_LAST_PAGE = 7
    };

    Ovra::Image* mSparkleImage = nullptr; // owned; every other picture is the image cache's
    ParticleSystem* mSetupParticles = nullptr;
    Ovra::Image* mItemLabels[::User::NUM_REWARD_ITEMS] = {};
    Ovra::Image* mStoreImage = nullptr;
    Ovra::Image* mTabImages[NUM_TABS][2] = {}; // normal, over/down; tabs 32, 33, 34, 35
    Ovra::Image* mTabSelectedImages[NUM_TABS] = {};
    Ovra::Image* mScrollUpImage = nullptr;
    Ovra::Image* mScrollDownImage = nullptr;
    Ovra::Image* mUsedImage = nullptr;
    Ovra::ButtonWidget* mUpButton = nullptr;
    Ovra::ButtonWidget* mDownButton = nullptr;
    Ovra::ButtonWidget* mBackButton = nullptr;
    Ovra::ButtonWidget* mTabButtons[NUM_TABS] = {}; // tabs 32, 33, 34, 35
    Ovra::Image* mGoImage = nullptr;
    Ovra::Image* mGoOverImage = nullptr;
    Ovra::ButtonWidget* mGoButton = nullptr;
    Ovra::Image* mBackButtonImage = nullptr;
    Ovra::Image* mBackButtonOverImage = nullptr;
    Ovra::FXObjectList* mFXObjects = nullptr;
    int mFXFrameCount = 0;
    Ovra::Image* mSetupFXImage = nullptr;
    int mListCount = 0;
    int mListScroll = 0;
    int mSelectedRow = -1;
    int mTutorialAdvance = 0;
    std::vector<int> mNewRewards;
    std::vector<RewardItem*> mChairList; // the profile's items
    std::vector<RewardItem*> mBedList;
    std::vector<RewardItem*> mCageList;
    std::vector<RewardItem*> mFloorList;
    int mCategory = 0; // a tab id, -1 none
    int mSetupStep = STEP_IDLE;
    uint32_t mPresentStartTick = 0; // 0 not started
    DCapAnimManager mSetupAnims;
    DCapAnim* mTutorialArrow = nullptr; // in mSetupAnims
    // The page under the list (backdrop, store, tabs, scroll buttons and the reduced floor with
    // its items), copied while it shows the same.
    Ovra::KeptDrawing mStill;

    ItemSetupView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~ItemSetupView() override;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mBackgroundImage; }
    void ButtonClicked(int theId) override;
    void MouseDown(int x, int y, int theClickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int theBtnNum, int x, int y) override;

    // The list and row holding the item of that id; -1 and -1 when none does.
    void FindItemCategory(int theItem, int* theCategory, int* theRow) const;
    void UpdateTutorial(Ovra::Graphics* g);
    // At most MAX_SLOTS_IN_USE slots, counting an item's size for a new slot.
    bool TryPlace(int theItem, int theSlotCode);
    bool Unplace(int theItem, int theSlotCode);

    // The list of a tab id; null for any other.
    std::vector<RewardItem*>* ListOf(int theCategory);
    // A floor cell's top-left corner in the reduced floor picture.
    Ovra::TPoint<int> PreviewPosition(int theCell) const;
    bool PreviewHit(int theCell, int x, int y) const;
    // The beds the mission has, no more than the profile holds.
    int BedCount() const;

private:
    bool HasCell(int theCell) const;
    void PresentNewReward(uint32_t theNow);
    void DrawStill(Ovra::Graphics* g);
    void DrawPreview(Ovra::Graphics* g);
    void DrawList(Ovra::Graphics* g);
    void AddPlacementEffect(int theCell, int theOffsetX);
    bool PlaceSelected(RewardItem* theItem);
    void RemoveAt(int x, int y);
};
} // namespace ViewManagement
