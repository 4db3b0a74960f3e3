// Customers by look, type, state and patience; their counter events and their wish bubbles.
#include "brisklet/shell/GameApp.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/StageViewTables.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"

namespace ViewManagement
{
namespace
{
// Pixels that a customer standing beside a pet is raised above the neighbouring cell's centre.
constexpr int BESIDE_PET_RISE = 40;
// The wheel picture's top-left corner sits this far up and to the left of the customer's mX, mY.
constexpr int SPIN_OFFSET = 64;
// Bubbles whose top is above this y are drawn faded; every bubble and icon is drawn BUBBLE_DROP
// pixels lower.
constexpr int BUBBLE_FADE_Y = 40;
constexpr int BUBBLE_DROP = 10;
// The cell count of the 9 × 10 floor grid; a beside-pet neighbour index must lie in 0..89.
constexpr int NUM_CELLS = 90;
// Strip indices within a look set's pictures, used for waiting customers.
constexpr int LOOK_SET_STAND = 0;
constexpr int LOOK_SET_ANGRY = 3;

// The sprites of a type 0 or 1 customer's look in a state; null when the look is not drawn.
const CustomerSprites* BuiltInLook(int theType, int theLook, int theState)
{
    if (theLook == 0)
        return &LOOK0_SPRITES;
    if (theLook == 1)
        return &LOOK1_SPRITES;
    // Looks 0 and 1 are drawn in any state; look 9 only for a pet buyer or a waiting customer;
    // every other look gives null.
    if (theLook == 9 && (theType == CUSTOMER_PET_BUYER || theState == CUSTOMER_WAITING))
        return &LOOK9_SPRITES;
    return nullptr;
}

int StripOf(const CustomerSprites& theSprites, CustomerRole theRole, int thePatience)
{
    switch (theRole)
    {
    case ROLE_WAITING:
        // A patience equal to ANGRY_PATIENCE already counts as angry here, unlike the look sets'
        // strict comparison.
        return thePatience <= NPC::ANGRY_PATIENCE ? theSprites.mAngry : theSprites.mStand;
    case ROLE_STAND:
        return theSprites.mStand;
    case ROLE_WALK:
        return theSprites.mWalk;
    case ROLE_HAPPY:
        return theSprites.mHappy;
    case ROLE_ANGRY:
        return theSprites.mAngry;
    case ROLE_ACTING:
    case ROLE_BESIDE_PET:
        return theSprites.mActing;
    case ROLE_STILL:
    case ROLE_LOOK0_STILL:
        return theSprites.mStill;
    default:
        // Roles without a strip give NO_IMAGE, which AppImage turns into null.
        return NO_IMAGE;
    }
}
} // namespace

void StageView::DrawCustomers(Ovra::Graphics* g)
{
    if (mStage == nullptr)
        return;
    NPCSpawner* aSpawner = mStage->GetNPCSpawner();
    for (int i = 0; i < aSpawner->CustomerCount(); ++i)
        DrawCustomer(g, aSpawner->GetCustomer(i));
}

void StageView::DrawCustomer(Ovra::Graphics* g, const NPC& c)
{
    // Look-set customers use their own pictures and never reach the role table.
    if (c.mLook >= NPC::FIRST_LOOK_SET && c.mLook <= NPC::LAST_LOOK_SET)
    {
        // Strips stand, walk, happy, angry; states 1..3 show walk, happy, angry. The look
        // sets' waiting rule turns angry only below 3000.
        int aStrip = -1;
        if (c.mState == CUSTOMER_WAITING)
            aStrip = c.mPatience < NPC::ANGRY_PATIENCE ? LOOK_SET_ANGRY : LOOK_SET_STAND;
        else if (c.mState >= CUSTOMER_WALKING && c.mState <= CUSTOMER_LEAVING_LATER)
            aStrip = c.mState;
        if (aStrip >= 0)
            g->DrawImageCel(mApp->mCustomerImages[c.mLook - NPC::FIRST_LOOK_SET][aStrip], c.mLeft, c.mTop,
                            c.mFrame);
        return;
    }
    // Types outside the table are not drawn.
    if (c.mType < CUSTOMER_SUPPLY_BUYER || c.mType >= NUM_CUSTOMER_TYPES)
        return;

    CustomerRole aRole = ROLE_NONE;
    // A pet buyer being dragged is shown as waiting, whatever its state.
    if (c.mType == CUSTOMER_PET_BUYER && c.mHover == HOVER_DRAGGED)
        aRole = ROLE_WAITING;
    else if (c.mState == CUSTOMER_WALKING && c.mNextState == CUSTOMER_LEAVING)
        return;
    else if (c.mState >= CUSTOMER_WAITING && c.mState < NUM_CUSTOMER_STATES)
        aRole = CUSTOMER_ROLES[c.mType][c.mState];
    if (aRole == ROLE_NONE)
        return;

    const CustomerSprites* aSprites = nullptr;
    if (c.mType == CUSTOMER_SUPPLY_BUYER || c.mType == CUSTOMER_PET_BUYER)
    {
        aSprites = BuiltInLook(c.mType, c.mLook, c.mState);
        // The LOOK0_STILL role is drawn only for look 0.
        if (aRole == ROLE_LOOK0_STILL && aSprites != &LOOK0_SPRITES)
            return;
    }
    else
        aSprites = &SPECIAL_SPRITES[c.mType - CUSTOMER_TARGET_BAR];
    if (aSprites == nullptr)
        return;
    Ovra::Image* anImage = AppImage(StripOf(*aSprites, aRole, c.mPatience));

    if (aRole == ROLE_BESIDE_PET)
    {
        const Pet* aPet = nullptr;
        PetList* aPets = mStage->GetPetList();
        // The first pet found in the customer's chosen cell is used.
        for (int i = 0; i < aPets->Count() && aPet == nullptr; ++i)
            if (aPets->GetPet(i) && aPets->GetPet(i)->mCell == c.mChosenPetCell)
                aPet = aPets->GetPet(i);
        if (aPet == nullptr)
            return;
        // In the cell on the side the pet faces; a neighbour off the grid shows nothing.
        const bool aMirrored = aPet->mSide == 1;
        // Facing side 1 means the cell to the right and a mirrored picture; any other side means
        // the cell to the left. Example: chosen cell 23 gives cell 24 for side 1 and cell 22
        // otherwise.
        const int aCellIndex = c.mChosenPetCell + (aMirrored ? 1 : -1);
        const RectangleCell* aCell = aCellIndex >= 0 && aCellIndex < NUM_CELLS ? CellAt(aCellIndex) : nullptr;
        if (aCell == nullptr || anImage == nullptr)
            return;
        // The picture is centred on that cell using the customer's size, then raised
        // BESIDE_PET_RISE.
        const int x = aCell->mCenterX - c.mWidth / 2;
        const int y = aCell->mCenterY - c.mHeight / 2 - BESIDE_PET_RISE;
        g->DrawImageMirrored(anImage, x, y, anImage->GetCelRect(c.mFrame), aMirrored);
        return;
    }
    // Still sprites are drawn whole; animated ones draw the current frame's cel.
    if (aSprites->mAllStill || aRole == ROLE_STILL || aRole == ROLE_LOOK0_STILL)
        g->DrawImage(anImage, c.mLeft, c.mTop);
    else
        g->DrawImageCel(anImage, c.mLeft, c.mTop, c.mFrame);
}

void StageView::DrawCustomerEvents(Ovra::Graphics* g)
{
    if (mStage == nullptr)
        return;
    NPCSpawner* aSpawner = mStage->GetNPCSpawner();
    for (int i = 0; i < aSpawner->CustomerCount(); ++i)
    {
        const NPC& c = aSpawner->GetCustomer(i);
        // Timing-bar customers show the bar, then one marker centred on each target's offset, then
        // the needle. Example: a target at 100 with a target width of 20 puts its marker at
        // mBarLeft + 90.
        if ((c.mType == CUSTOMER_TARGET_BAR || c.mType == CUSTOMER_THREE_TARGETS) && c.mState == CUSTOMER_ATTENDED)
        {
            g->DrawImage(AppImage(Ovra::IMG_EVENTBAR), c.mBarLeft, c.mBarTop);
            for (int aTarget : c.mTargets)
                g->DrawImage(AppImage(Ovra::IMG_EVENTCLICK), c.mBarLeft + aTarget - c.mTargetWidth / 2,
                             c.mBarTop);
            g->DrawImage(AppImage(Ovra::IMG_EVENTSLIDER), c.mNeedleLeft, c.mNeedleTop);
        }
        else if (c.mType == CUSTOMER_CLICK_COUNT && c.mState == CUSTOMER_ATTENDED)
        {
            g->DrawImage(AppImage(Ovra::IMG_EVENTBAR), c.mBarLeft, c.mBarTop);
            Ovra::Image* aFill = AppImage(Ovra::IMG_EVENTBARFILL);
            // A goal of 0 or less has no share to show.
            if (aFill == nullptr || c.mClicksNeeded <= 0)
                continue;
            // The fill's width is the share of clicks done: 3 of 6 clicks with a 200-wide fill
            // draws its left 100 pixels.
            const int aWidth =
                static_cast<int>(static_cast<double>(c.mClicks) / c.mClicksNeeded * aFill->mWidth);
            // Nothing is filled before the first click.
            if (aWidth > 0)
                g->DrawImage(aFill, c.mBarLeft, c.mBarTop,
                             Ovra::TRectangle<int>(0, 0, aWidth, aFill->mHeight));
        }
        else if (c.mType == CUSTOMER_WHEEL && (c.mState == CUSTOMER_ATTENDED || c.mState == CUSTOMER_WHEEL_SLOWING))
            g->DrawImageRotated(AppImage(Ovra::IMG_SPIN), c.mX - SPIN_OFFSET, c.mY - SPIN_OFFSET,
                                c.mWheelAngle);
    }
}

void StageView::DrawCustomerRequests(Ovra::Graphics* g)
{
    if (mStage == nullptr)
        return;
    NPCSpawner* aSpawner = mStage->GetNPCSpawner();
    for (int i = 0; i < aSpawner->CustomerCount(); ++i)
    {
        const NPC& c = aSpawner->GetCustomer(i);
        // A bubble reaching into the top panel is faded.
        if (c.mBubbleY < BUBBLE_FADE_Y)
        {
            // Tinting with white at alpha 175 draws the bubble partly transparent.
            g->SetTintImages(true);
            g->SetColor(Ovra::Color(255, 255, 255, 175));
        }
        if (c.mType == CUSTOMER_SUPPLY_BUYER && c.mState == CUSTOMER_WAITING)
        {
            g->DrawImage(AppImage(Ovra::IMG_THINK_CUSTOM1), c.mBubbleX, c.mBubbleY + BUBBLE_DROP);
            // Wanted supplies 1..6 map onto SUPPLY_ICONS; any other value shows the bubble alone.
            if (c.mWantedSupply >= 1 && c.mWantedSupply <= 6)
                g->DrawImage(AppImage(SUPPLY_ICONS[c.mWantedSupply - 1]), c.mIconX, c.mIconY + BUBBLE_DROP);
        }
        else if (c.mType == CUSTOMER_PET_BUYER && c.mState == CUSTOMER_WAITING)
        {
            g->DrawImage(AppImage(Ovra::IMG_THINK_CUSTOM2), c.mBubbleX, c.mBubbleY + BUBBLE_DROP);
            // The wanted breed counts from 1, while GetSpeciesImage counts from 0.
            g->DrawImage(GetSpeciesImage(c.mWantedPetKind, c.mWantedBreed - 1), c.mIconX,
                         c.mIconY + BUBBLE_DROP);
        }
        // The tint is reset after every customer, so a faded bubble never passes its tint to the
        // next one.
        g->SetTintImages(false);
        g->SetColor(Ovra::Color(255, 255, 255, 255));
    }
}
} // namespace ViewManagement
