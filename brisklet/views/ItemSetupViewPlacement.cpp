// The store set-up's placement: a press picks a row of the list, the release puts its item into
// its category's slot (or the first free bed or cage); a release on the reduced floor picture
// with nothing placed takes a slot's item out again.
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/views/FXObject.h"
#include "brisklet/views/ItemSetupView.h"
#include "ovraappframework/graphics/Image.h"

#include <algorithm>

namespace ViewManagement
{
namespace
{
// The press area's right and bottom edges. With ROW_Y 130 and ROW_PITCH 70, the six rows end at
// 549: y 549 gives (549 - 130) / 70 = 5, the last row.
constexpr int ROW_RIGHT = 620;
constexpr int ROW_BOTTOM = 549;
// Sample ids handed to PlaySample for a placement and for a removal.
constexpr int SOUND_PLACED = 35;
constexpr int SOUND_REMOVED = 11;
// The placement effect's sheet is cut into 25 cels across its width, shown 0.04 each, with a life
// of 1.0, drawn 35 pixels above the cell's preview corner.
constexpr int FX_CELS = 25;
constexpr float FX_TIME_PER_CEL = 0.04f;
constexpr float FX_LIFE = 1.0f;
constexpr int FX_RISE = 35;
// Horizontal offsets added to a cell's preview corner for the effect, one for each kind of slot.
constexpr int CHAIR_FX_X = -23;
constexpr int BED_FX_X = -27;
constexpr int CAGE_FX_X = -20;
constexpr int SPOT_FX_X = -25;
// The full shop floor size that the preview rectangle scales down.
constexpr int FLOOR_W = 800;
constexpr int FLOOR_H = 600;

// Joins a floor item's mParamA to its slot code, to the User field that records the placed item
// and to the Stage slot whose cell shows the effect.
struct SpotRule
{
    int mParamA; // of the floor item
    int mSlotCode;
    int32_t User::*mItem;
    FloorSlot StageManagement::Stage::*mCell;
};

// PlaceSelected takes the first entry whose mParamA matches. A floor item with any other mParamA
// matches none and cannot be placed.
constexpr SpotRule SPOTS[] = {
    {7, ItemSetupView::SPOT_C_SLOT, &User::mKeeperItem, &StageManagement::Stage::mKeeperItemSlot},
    {5, ItemSetupView::SPOT_A_SLOT, &User::mDecorationBonusItem,
     &StageManagement::Stage::mDecorationBonusSlot},
    {6, ItemSetupView::SPOT_B_SLOT, &User::mPetCareItem, &StageManagement::Stage::mPetCareSlot},
};
} // namespace

// Guards every index into mFloorGrid->mCells. With no grid, every cell counts as absent.
bool ItemSetupView::HasCell(int theCell) const
{
    return mFloorGrid != nullptr && theCell >= 0 && theCell < static_cast<int>(mFloorGrid->mCells.size());
}

// Without a mission this returns 0, so the bed loops in PlaceSelected and RemoveAt test no bed. A
// negative mission count also clamps to 0.
int ItemSetupView::BedCount() const
{
    if (mStage->mMission == nullptr)
        return 0;
    // The profile holds ten beds, whatever the mission asks.
    return std::clamp(mStage->mMission->NumberOfBed, 0,
                      std::min<int>(User::NUM_BEDS, StageManagement::NUM_BED_SLOTS));
}

// Integer scaling: multiply first, then divide, so no precision is lost. A cell at (400, 300) maps
// to (400 * 480 / 800 + 45, 300 * 360 / 600 + 150) = (285, 330). An absent cell gives (-1, -1).
Ovra::TPoint<int> ItemSetupView::PreviewPosition(int theCell) const
{
    if (!HasCell(theCell))
        return Ovra::TPoint<int>(-1, -1);
    const RectangleCell& aCell = mFloorGrid->mCells[theCell];
    return Ovra::TPoint<int>(aCell.mX * PREVIEW_WIDTH / FLOOR_W + PREVIEW_X,
                             aCell.mY * PREVIEW_HEIGHT / FLOOR_H + PREVIEW_Y);
}

bool ItemSetupView::PreviewHit(int theCell, int x, int y) const
{
    if (!HasCell(theCell))
        return false;
    const Ovra::TPoint<int> p = PreviewPosition(theCell);
    // The cell size is scaled like the position. Both edges count as inside, so the hit box is one
    // pixel wider and taller than the scaled size.
    const int w = mFloorGrid->mCellWidth * PREVIEW_WIDTH / FLOOR_W;
    const int h = mFloorGrid->mCellHeight * PREVIEW_HEIGHT / FLOOR_H;
    return x >= p.mX && x <= p.mX + w && y >= p.mY && y <= p.mY + h;
}

// When the slot already has an entry, its item is swapped and the item's size is not counted
// again. Only a list that is already over the limit refuses the swap. A new entry needs the entry
// count plus the item's mSize to stay within 5. Example: with 3 entries, an item of size 2 fits
// (5) and one of size 3 does not (6).
bool ItemSetupView::TryPlace(int theItem, int theSlotCode)
{
    if (theItem < 0 || theItem >= ::User::NUM_REWARD_ITEMS)
        return false;
    std::vector<SetupEquip>& aPlaced = mApp->mUser->mPlacedEquipment;
    for (SetupEquip& anEntry : aPlaced)
        if (anEntry.mSlot == theSlotCode)
        {
            if (aPlaced.size() > static_cast<size_t>(MAX_SLOTS_IN_USE))
                return false;
            anEntry.mItemId = theItem;
            return true;
        }
    if (static_cast<int>(aPlaced.size()) + mApp->mUser->mRewardItems[theItem].mSize > MAX_SLOTS_IN_USE)
        return false;
    aPlaced.push_back({theItem, theSlotCode});
    return true;
}

// The entry is found by slot code alone. theItem only rejects negative values. An empty slot (item
// 0) usually has no entry, and then this returns false.
bool ItemSetupView::Unplace(int theItem, int theSlotCode)
{
    if (theItem < 0)
        return false;
    std::vector<SetupEquip>& aPlaced = mApp->mUser->mPlacedEquipment;
    auto it = std::find_if(aPlaced.begin(), aPlaced.end(),
                           [theSlotCode](const SetupEquip& anEntry) { return anEntry.mSlot == theSlotCode; });
    if (it == aPlaced.end())
        return false;
    aPlaced.erase(it);
    return true;
}

// Stores the visible row, not the list index, so MouseUp adds mListScroll again. Example: y 270
// gives row (270 - 130) / 70 = 2. With a scroll of 3, that is entry 5, which is picked only if
// mListCount exceeds 5.
void ItemSetupView::MouseDown(int x, int y, int)
{
    if (mSetupStep == STEP_PRESENTING)
        return;
    if (x < ROW_X || x > ROW_RIGHT || y < ROW_Y || y > ROW_BOTTOM)
        return;
    const int aRow = (y - ROW_Y) / ROW_PITCH;
    const int n = mListScroll + aRow;
    // Without a shown list (a reward that has none) nothing can be picked.
    mSelectedRow = ListOf(mCategory) != nullptr && n >= 0 && n < mListCount ? aRow : -1;
}

// Dragging does nothing. Placement and removal happen only on release.
void ItemSetupView::MouseDrag(int, int) {}

// Without an effect list nothing is added. Without an effect image the cel size is 0 by 0.
void ItemSetupView::AddPlacementEffect(int theCell, int theOffsetX)
{
    if (mFXObjects == nullptr)
        return;
    const Ovra::TPoint<int> p = PreviewPosition(theCell);
    const int aCelWidth = mSetupFXImage ? mSetupFXImage->mWidth / FX_CELS : 0;
    const int aCelHeight = mSetupFXImage ? mSetupFXImage->mHeight : 0;
    mFXObjects->Add(new Ovra::FXObject(p.mX + theOffsetX, p.mY - FX_RISE, aCelWidth, aCelHeight,
                                       mSetupFXImage, FX_CELS, FX_TIME_PER_CEL, false, 1, FX_LIFE, 0.0, 0, 0,
                                       0, -1.0f));
}

// True when the release is done with; false sends it on to the removal test.
bool ItemSetupView::PlaceSelected(RewardItem* theItem)
{
    User* aUser = mApp->mUser;
    // An item counts as owned when its mAvailable is false.
    const bool anOwned = !theItem->mAvailable;
    const int anId = theItem->mId;
    switch (mCategory)
    {
    // One slot code covers the whole waiting area, so the effect plays on every chair slot. The
    // release is consumed whether or not the placement worked.
    case CHAIRS_TAB:
        if (anOwned && TryPlace(anId, WAITING_AREA_SLOT))
        {
            aUser->mDecorationItem = anId;
            for (const FloorSlot& aChair : mStage->mChairSlots)
                AddPlacementEffect(aChair.mCell, CHAIR_FX_X);
            mApp->PlaySample(SOUND_PLACED);
        }
        mSelectedRow = -1;
        return true;
    // Also consumed when no rule matches or the placement fails, so a floor pick never reaches the
    // removal test.
    case FLOOR_TAB:
        for (const SpotRule& aSpot : SPOTS)
            if (theItem->mParamA == aSpot.mParamA)
            {
                if (anOwned && TryPlace(anId, aSpot.mSlotCode))
                {
                    aUser->*aSpot.mItem = anId;
                    AddPlacementEffect((mStage->*aSpot.mCell).mCell, SPOT_FX_X);
                    mApp->PlaySample(SOUND_PLACED);
                }
                break;
            }
        mSelectedRow = -1;
        return true;
    // An unowned bed returns false, so the release goes on to RemoveAt with mSelectedRow still
    // set.
    case BEDS_TAB:
        if (!anOwned)
            return false;
        // Takes the first empty bed (item 0) that TryPlace accepts. When every bed is full or the
        // slot budget is spent, this falls through to false.
        for (int b = 0; b < BedCount(); ++b)
            if (aUser->mBedItems[b] == 0 && TryPlace(anId, FIRST_BED_SLOT + b))
            {
                aUser->mBedItems[b] = anId;
                mSelectedRow = -1;
                AddPlacementEffect(mStage->mBedSlots[b].mCell, BED_FX_X);
                mApp->PlaySample(SOUND_PLACED);
                return true;
            }
        return false;
    case CAGES_TAB:
        if (!anOwned)
            return false;
        // Same search as the beds, over every cage slot.
        for (int s = 0; s < User::NUM_CAGES; ++s)
            if (aUser->mCageItems[s] == 0 && TryPlace(anId, FIRST_CAGE_SLOT + s))
            {
                aUser->mCageItems[s] = anId;
                mSelectedRow = -1;
                AddPlacementEffect(mStage->mCageSlots[s].mCell, CAGE_FX_X);
                mApp->PlaySample(SOUND_PLACED);
                return true;
            }
        return false;
    default:
        return false;
    }
}

void ItemSetupView::MouseUp(int, int x, int y)
{
    // While a reward is presented or a hint page shows, a release only asks to advance, and only
    // when the first tutorial window's mX is 0.
    if (mSetupStep != STEP_IDLE)
    {
        if (mTutorialWindows[0].mX == 0)
            mTutorialAdvance = 1;
        return;
    }
    if (mSelectedRow != -1)
    {
        std::vector<RewardItem*>* aList = ListOf(mCategory);
        const int n = mListScroll + mSelectedRow;
        // Checked against the list's real size, because the list may have changed since the press.
        if (aList != nullptr && n >= 0 && n < static_cast<int>(aList->size()) && PlaceSelected((*aList)[n]))
            return;
    }
    // Reached with mSelectedRow still set after a failed bed or cage pick. It is cleared only
    // after the removal test.
    RemoveAt(x, y);
    mSelectedRow = -1;
}

void ItemSetupView::RemoveAt(int x, int y)
{
    User* aUser = mApp->mUser;
    // A slot value of 0 means empty. The sound plays only when something was there, and the slot
    // always ends up 0.
    auto aTake = [&](int32_t& theSlot, int theSlotCode)
    {
        if (theSlot != 0)
            mApp->PlaySample(SOUND_REMOVED);
        Unplace(theSlot, theSlotCode);
        theSlot = 0;
    };
    // Tested in order: chairs, beds, cages, then the three spots. Only the first slot hit is
    // emptied.
    for (const FloorSlot& aChair : mStage->mChairSlots)
        if (PreviewHit(aChair.mCell, x, y))
        {
            aTake(aUser->mDecorationItem, WAITING_AREA_SLOT);
            return;
        }
    for (int b = 0; b < BedCount(); ++b)
        if (PreviewHit(mStage->mBedSlots[b].mCell, x, y))
        {
            aTake(aUser->mBedItems[b], FIRST_BED_SLOT + b);
            return;
        }
    for (int s = 0; s < User::NUM_CAGES; ++s)
        if (PreviewHit(mStage->mCageSlots[s].mCell, x, y))
        {
            aTake(aUser->mCageItems[s], FIRST_CAGE_SLOT + s);
            return;
        }
    if (PreviewHit(mStage->mKeeperItemSlot.mCell, x, y))
    {
        // Not while an item was being placed.
        if (mSelectedRow == -1)
            aTake(aUser->mKeeperItem, SPOT_C_SLOT);
        return;
    }
    if (PreviewHit(mStage->mDecorationBonusSlot.mCell, x, y))
    {
        aTake(aUser->mDecorationBonusItem, SPOT_A_SLOT);
        return;
    }
    if (PreviewHit(mStage->mPetCareSlot.mCell, x, y))
        aTake(aUser->mPetCareItem, SPOT_B_SLOT);
}
} // namespace ViewManagement
