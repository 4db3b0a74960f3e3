// The shop floor's frame, in z-order, and the drawing of its fixed objects.
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/ParticleSystem.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/SysFont.h"
#include "platform/win32/Time.h"

#include <cstdio>
#include <cstdlib>

namespace ViewManagement
{
namespace
{
// Milliseconds each layer advances per frame.
constexpr int LAYER_STEP = 5;
constexpr int MAX_TARGET_BADGES = 8;
constexpr int BANNER_FIRE_UNTIL = 250;
constexpr int BANNER_PHASE = 500;
constexpr int BANNER_DONE = 1500;
constexpr float SCREEN_CENTER_X = 400.0f;
constexpr float SCREEN_CENTER_Y = 300.0f;
constexpr int NUM_SUPPLY_KINDS = 6;
// The waiting area's chair items; any other set-up item draws no chair.
constexpr int CHAIR_ITEMS[] = {17, 25, 30};

// Formats one integer into a 32-byte buffer, which snprintf cuts short if the text is longer, and
// draws it at x, y with the current font and colour.
void DrawText(Ovra::Graphics* g, int x, int y, const char* theFormat, int theValue)
{
    char aText[32];
    std::snprintf(aText, sizeof(aText), theFormat, theValue);
    g->DrawString(aText, x, y);
}
} // namespace

void StageView::Draw(Ovra::Graphics* g)
{
    // Seeds the tick on the first frame, so the first elapsed time the day-end banner measures
    // against it is near zero rather than the whole time since system start.
    if (mLastDrawTick == 0)
        mLastDrawTick = GetTickCount();
    if (mBackgroundImage)
        g->DrawImage(mBackgroundImage, 0, 0);
    // Layers are painted back to front and each later call covers the earlier ones, so moving a
    // call changes what hides what.
    DrawBedEquipment(g, 0, 0, 800, 600);
    mFloorAnims.UpdateAndDraw(g, LAYER_STEP);
    DrawCages(g, false, false);
    DrawPets(g);
    DrawFloorSpotB(g, false, false);
    DrawFloorSpotA(g, false, false);
    DrawWaitingArea(g, false);
    DrawCustomers(g);
    DrawHud(g);
    mMiddleAnims.UpdateAndDraw(g, LAYER_STEP);
    DrawCarFX(g);

    // The keeper behind the counter when his feet are above its bottom edge.
    const Keeper* aKeeper = mStage ? mStage->mKeeper : nullptr;
    if (mTableImage && aKeeper && mTablePos.mY + mTableImage->mHeight > aKeeper->mTop + aKeeper->mHeight)
    {
        DrawKeeper(g);
        DrawSupplyShelf(g, true);
    }
    else
    {
        // Otherwise the keeper stands in front of the counter and is drawn over it.
        DrawSupplyShelf(g, true);
        DrawKeeper(g);
    }
    // Over the customers, the keeper and the counter, which stand beside the beds and would
    // hide the supply a pet asks for; under the beds' menus.
    DrawPetNeedBubbles(g);
    DrawBedMenus(g);
    DrawCustomerEvents(g);
    DrawFloatingWindows(g);
    DrawWaitBars(g);
    DrawPetFX(g);
    DrawCustomerEvents(g);
    DrawFX(g);
    // Result state 0 shows the queued target badges. States 1 and 2 show the day-end banner
    // instead, and any other state shows neither.
    const int aResultState = mStage ? mStage->mResultState : 0;
    if (aResultState == 0)
        DrawTargetBadges(g);
    DrawCustomerRequests(g);
    if (aResultState == 1 || aResultState == 2)
        DrawDayEndBanner(g);
    // Stored after the banner has read it, so the banner's next frame adds exactly the time
    // between two draws.
    mLastDrawTick = GetTickCount();
    // The top layer pauses while the day is over. DrawDayEndBanner clears that flag once the
    // banner has finished, which lets this layer run again.
    if (mStage == nullptr || !mStage->mDayOver)
        mTopAnims.UpdateAndDraw(g, LAYER_STEP);
    DrawOverlay(g);
}

// Draws the keeper's queued cells as numbered badges and his current target cell as "1". It also
// clears that target once he stands in it, so it changes keeper state every frame it runs.
void StageView::DrawTargetBadges(Ovra::Graphics* g)
{
    Keeper* aKeeper = mStage ? mStage->mKeeper : nullptr;
    if (aKeeper == nullptr)
        return;
    // The text keeps the font the shelf left current.
    g->SetColor(Ovra::Color(172, 65, 62, 255));
    const std::vector<int>& aQueue = aKeeper->mTargets;
    // At most eight queued targets get a badge, and later entries show none.
    const int aCount = std::min(static_cast<int>(aQueue.size()), MAX_TARGET_BADGES);
    // Later entries first, so earlier ones cover them; repeats of a cell fan out by 10.
    for (int i = aCount - 1; i >= 0; --i)
    {
        int x = 0;
        int y = 0;
        mStage->GetCellPosition(aQueue[i], &x, &y);
        int aRepeats = 0;
        // Counts matches of aQueue[i] among the entries from aCount-1-i to the end. For the queue
        // {4, 4}, entry 1 counts both and sits 20 px right, and entry 0 counts only entry 1 and
        // sits 10 px right.
        for (int j = aCount - 1; j >= aCount - 1 - i; --j)
            if (aQueue[j] == aQueue[i])
                ++aRepeats;
        if (mSequenceBgImage)
            g->DrawImage(mSequenceBgImage, x + 10 * aRepeats, y);
        // Queued badges are numbered from 2 because "1" marks the current target drawn below.
        DrawText(g, x + 10 * aRepeats + 20, y + 30, "%d", i + 2);
    }

    // Clearing before drawing makes the "1" badge disappear on the very frame the keeper's point
    // enters the cell.
    if (mStage->IsPointInCell(aKeeper->mTargetCell, aKeeper->mX, aKeeper->mY))
        aKeeper->mTargetCell = -1;
    if (aKeeper->mTargetCell >= 0)
    {
        int x = 0;
        int y = 0;
        mStage->GetCellPosition(aKeeper->mTargetCell, &x, &y);
        if (mSequenceBgImage)
            g->DrawImage(mSequenceBgImage, x, y);
        g->DrawString("1", x + 20, y + 30);
    }
}

void StageView::DrawDayEndBanner(Ovra::Graphics* g)
{
    // Adds the time since the previous Draw, so the banner's clock advances only on frames where
    // it is drawn.
    mDayEndElapsed += static_cast<int>(GetTickCount() - mLastDrawTick);
    const int e = mDayEndElapsed;
    // Particles are fired from the screen centre on every frame of the first quarter second.
    if (e <= BANNER_FIRE_UNTIL && mParticleSystem)
        mParticleSystem->FireAt(SCREEN_CENTER_X, SCREEN_CENTER_Y);

    // A quarter to three quarters, back to a quarter, then full size: half a second each.
    float aScale = 1.0f;
    // Growing phase: at e = 250 the scale is 250 / 500 * 0.5 + 0.25 = 0.5.
    if (e <= BANNER_PHASE)
        aScale = static_cast<float>(e) / BANNER_PHASE * 0.5f + 0.25f;
    else if (e <= 2 * BANNER_PHASE)
    {
        if (mParticleSystem)
            mParticleSystem->Stop(false);
        // Shrinking phase: e = 750 gives (500 - 750) / 500 * 0.5 + 0.75 = 0.5, reaching 0.25 at e
        // = 1000.
        aScale = static_cast<float>(BANNER_PHASE - e) / BANNER_PHASE * 0.5f + 0.75f;
    }
    else if (e <= BANNER_DONE)
        aScale = static_cast<float>(e - 2 * BANNER_PHASE) / BANNER_PHASE * 0.75f + 0.25f;

    Ovra::Transform2D aTransform;
    aTransform.Scale(aScale, aScale);
    // The scale is set before the move to the centre, so the image is scaled about its own origin
    // and then shifted by 400, 300.
    aTransform.Translate(SCREEN_CENTER_X, SCREEN_CENTER_Y);
    if (mParticleSystem)
    {
        // The particles are drawn under the banner.
        mParticleSystem->Update(PARTICLE_STEP);
        mParticleSystem->Render(g);
    }
    // Money must exceed the pass line strictly, so money equal to it shows the time-up banner.
    Ovra::Image* aBanner = mStage->mMoney > mStage->GetPassLine() ? mGoalImage : mTimeUpImage;
    if (aBanner)
        g->DrawImageMatrix(aBanner, aTransform, 0.0f, 0.0f);

    // Only once the state is RESULT_ACKNOWLEDGED and the animation has run 1.5 s does the state
    // advance, the particles stop and the day-over flag clear. Until then the banner keeps drawing
    // at full size.
    if (mStage->mResultState == RESULT_ACKNOWLEDGED && e >= BANNER_DONE)
    {
        mStage->mResultState = RESULT_SCREEN_DUE;
        if (mParticleSystem)
            mParticleSystem->Stop(true);
        mStage->mDayOver = 0;
    }
}

// Draws the counter and, for each station, a table top, the stock count when asked and the supply
// icon. It leaves the script font current at the end.
void StageView::DrawSupplyShelf(Ovra::Graphics* g, bool theShowStock)
{
    if (mTableImage)
        g->DrawImage(mTableImage, mTablePos.mX, mTablePos.mY);
    g->SetColor(Ovra::Color(0, 0, 0, 255));
    g->SetFont(mFont);
    if (mStage)
    {
        for (int i = 0; i < NUM_SUPPLY_KINDS; ++i)
        {
            const SupplyStation& aStation = mStage->mSupplyShelf.GetStation(i);
            // Only the table top is shifted by the draw offset, while the count and icon use the
            // station's own position.
            if (mTable1Image)
                g->DrawImage(mTable1Image, aStation.mLeft + mDrawOffsetX - 8,
                             aStation.mTop + mDrawOffsetY - 20);
            if (theShowStock)
            {
                // Never a sign: a shortage shows in red.
                if (aStation.mStock < 0)
                    g->SetColor(Ovra::Color(255, 0, 0));
                else
                    g->SetColor(Ovra::Color(0, 0, 0));
                const int aShown = std::abs(aStation.mStock);
                // Counts show at least two digits: a stock of -3 shows as a red "03", and 12 shows
                // as "12".
                DrawText(g, aStation.mLeft - 8, aStation.mTop - 2, aShown < 10 ? "0%d" : "%d", aShown);
                // After a red count the colour is set to white. The next station sets its own
                // colour before drawing its count.
                if (aStation.mStock < 0)
                    g->SetColor(Ovra::Color(255, 255, 255));
            }
            // Kinds 1 to 6 index consecutive item images starting at IMG_ITEM_0033, and any other
            // kind draws no icon.
            if (aStation.mKind >= 1 && aStation.mKind <= NUM_SUPPLY_KINDS)
            {
                Ovra::Image* anIcon = mApp->mImages[Ovra::IMG_ITEM_0033 + aStation.mKind - 1];
                if (anIcon)
                    g->DrawImage(anIcon, aStation.mLeft, aStation.mTop);
            }
        }
    }
    // Switches back to the script font after the shelf's own font, for text drawn later in the
    // frame.
    g->SetFont(mApp->mScriptFont);
}

// Skips cage slots whose cell CellAt does not find. Filled slots show the user's item, and empty
// ones show a tinted carpet only when placeholders are asked for.
void StageView::DrawCages(Ovra::Graphics* g, bool theShowPlaceholder, bool theHighlight)
{
    if (mStage == nullptr || mApp->mUser == nullptr)
        return;
    for (int i = 0; i < StageManagement::NUM_CAGE_SLOTS; ++i)
    {
        const RectangleCell* aCell = CellAt(mStage->mCageSlots[i].mCell);
        if (aCell == nullptr)
            continue;
        // Item 0 means an empty slot.
        const int anItem = mApp->mUser->mCageItems[i];
        // With a cell height of 60 and an 80 px item, the image starts 20 px above the cell's top,
        // so its bottom meets the cell's bottom.
        if (anItem != 0)
        {
            // Standing on the cell's bottom edge.
            if (Ovra::Image* anImage = RewardItemImage(anItem))
                g->DrawImage(anImage, aCell->mX, aCell->mY + mFloorGrid->mCellHeight - anImage->mHeight);
        }
        else if (theShowPlaceholder)
        {
            g->SetColor(Ovra::Color(140, 200, 205));
            // Tinting with the colour just set turns the shared carpet image into the placeholder.
            // Tinting is switched off again so later images draw untinted.
            g->SetTintImages(true);
            if (mApp->mImages[Ovra::IMG_CARPET1])
                g->DrawImage(mApp->mImages[Ovra::IMG_CARPET1], aCell->mX, aCell->mY);
            g->SetTintImages(false);
            if (theHighlight && mCarpetOverImage)
                g->DrawImage(mCarpetOverImage, aCell->mX + 15, aCell->mY + 25);
        }
    }
}

// Shared by the two single-item floor spots. Unlike a cage item, the item here is drawn at the
// cell's top-left corner, not on its bottom edge.
void StageView::DrawFloorSpot(Ovra::Graphics* g, int theItem, int theCell, int theRed, int theGreen,
                              int theBlue, bool theShowPlaceholder, bool theHighlight)
{
    const RectangleCell* aCell = CellAt(theCell);
    if (aCell == nullptr)
        return;
    if (theItem != 0)
    {
        if (Ovra::Image* anImage = RewardItemImage(theItem))
            g->DrawImage(anImage, aCell->mX, aCell->mY);
    }
    else if (theShowPlaceholder)
    {
        // The caller's colour tells the spots apart: red for the decoration-bonus spot and green
        // for the pet-care spot.
        g->SetColor(Ovra::Color(theRed, theGreen, theBlue));
        g->SetTintImages(true);
        if (mApp->mImages[Ovra::IMG_CARPET1])
            g->DrawImage(mApp->mImages[Ovra::IMG_CARPET1], aCell->mX, aCell->mY);
        g->SetTintImages(false);
        if (theHighlight && mCarpetOverImage)
            g->DrawImage(mCarpetOverImage, aCell->mX + 15, aCell->mY + 25);
    }
}

void StageView::DrawFloorSpotA(Ovra::Graphics* g, bool theShowPlaceholder, bool theHighlight)
{
    if (mStage == nullptr || mApp->mUser == nullptr)
        return;
    DrawFloorSpot(g, mApp->mUser->mDecorationBonusItem, mStage->mDecorationBonusSlot.mCell, 255, 10, 10,
                  theShowPlaceholder, theHighlight);
}

void StageView::DrawFloorSpotB(Ovra::Graphics* g, bool theShowPlaceholder, bool theHighlight)
{
    if (mStage == nullptr || mApp->mUser == nullptr)
        return;
    DrawFloorSpot(g, mApp->mUser->mPetCareItem, mStage->mPetCareSlot.mCell, 10, 255, 10, theShowPlaceholder,
                  theHighlight);
}

void StageView::DrawWaitingArea(Ovra::Graphics* g, bool theHighlight)
{
    if (mStage == nullptr)
        return;
    // No user counts as item 0, which matches no chair.
    const int anItem = mApp->mUser ? mApp->mUser->mDecorationItem : 0;
    bool aChairItem = false;
    // aChairItem is true only when the item equals one of the listed chair ids.
    for (int aChair : CHAIR_ITEMS)
        aChairItem = aChairItem || anItem == aChair;
    Ovra::Image* aCarpet = mApp->mImages[Ovra::IMG_CARPET2];
    for (const CustomerChair& aChair : mStage->mCustomerChairList.mChairs)
    {
        const RectangleCell* aCell = CellAt(aChair.mCell);
        if (aCell == nullptr)
            continue;
        // The carpet goes on every chair cell whatever the item, and the chair image is added on
        // top only for a chair item.
        if (aCarpet)
            g->DrawImage(aCarpet, aCell->mX, aCell->mY);
        if (theHighlight && mCarpetOverImage)
            g->DrawImage(mCarpetOverImage, aCell->mX + 15, aCell->mY + 25);
        if (aChairItem)
            if (Ovra::Image* anImage = RewardItemImage(anItem))
                g->DrawImage(anImage, aCell->mX, aCell->mY);
    }
}

// Shows customer patience and pet growth and happiness as labelled numbers above each sprite.
void StageView::DrawDebugValues(Ovra::Graphics* g)
{
    if (mStage == nullptr)
        return;
    g->SetColor(Ovra::Color(255, 128, 128));
    for (const NPC& aCustomer : mStage->mSpawner.mCustomers)
    {
        g->DrawString("Happiness", aCustomer.mLeft + 40, aCustomer.mTop - 30);
        DrawText(g, aCustomer.mLeft + 40, aCustomer.mTop - 10, "%d", aCustomer.mPatience);
    }
    for (int i = 0; i < mStage->mPetList.Count(); ++i)
    {
        const Pet* aPet = mStage->mPetList.GetPet(i);
        g->DrawString("Growth", aPet->mLeft + 40, aPet->mTop - 70);
        DrawText(g, aPet->mLeft + 40, aPet->mTop - 50, "%d", aPet->mGrowth);
        g->DrawString("Happiness", aPet->mLeft + 40, aPet->mTop - 30);
        DrawText(g, aPet->mLeft + 40, aPet->mTop - 10, "%d", aPet->mHappiness);
    }
}

int StageView::CellUnderMouse() const
{
    // Returns minus one when there is no floor grid, otherwise whatever the grid reports for the
    // mouse position.
    return mFloorGrid ? mFloorGrid->CellIndexAt(mMouseX, mMouseY) : -1;
}
} // namespace ViewManagement
