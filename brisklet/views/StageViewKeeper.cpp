// The keeper's body strip by walk, direction and full hands, and the carried items' icons.
#include "brisklet/shell/GameApp.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/StageViewTables.h"
#include "ovraappframework/graphics/Graphics.h"

namespace ViewManagement
{
namespace
{
// Hand values 1 to 6 are supplies with icons from SUPPLY_ICONS, and MESS_ITEM shows the mess
// picture.
int IconOf(int theHandValue)
{
    if (theHandValue >= 1 && theHandValue <= 6)
        return SUPPLY_ICONS[theHandValue - 1];
    if (theHandValue == MESS_ITEM)
        return Ovra::IMG_ITEM_0081;
    return NO_IMAGE; // full for the body strip, but no icon
}

KeeperHands HandsOf(const Keeper& theKeeper)
{
    // mHand1 counts as the right hand and mHand2 as the left. Any non-zero value makes a hand
    // full.
    const bool aRight = theKeeper.mHand1 != 0;
    const bool aLeft = theKeeper.mHand2 != 0;
    if (aRight && aLeft)
        return HANDS_BOTH;
    if (aRight)
        return HANDS_RIGHT;
    return aLeft ? HANDS_LEFT : HANDS_EMPTY;
}
} // namespace

void StageView::DrawKeeper(Ovra::Graphics* g)
{
    Keeper* aKeeper = mStage ? mStage->GetKeeper() : nullptr;
    if (aKeeper == nullptr)
        return;
    const Keeper& k = *aKeeper;
    const KeeperHands aHands = HandsOf(k);
    Ovra::Image* aRightIcon = AppImage(IconOf(k.mHand1));
    Ovra::Image* aLeftIcon = AppImage(IconOf(k.mHand2));

    // The body strip is placed at the keeper's top-left, while the carried icons are offset from
    // his point mX, mY.
    auto aBody = [&](int theImage, int theCel)
    { g->DrawImageCel(AppImage(theImage), k.mLeft, k.mTop, theCel); };
    auto aRight = [&](int dx, int dy) { g->DrawImage(aRightIcon, k.mX + dx, k.mY + dy); };
    auto aLeft = [&](int dx, int dy) { g->DrawImage(aLeftIcon, k.mX + dx, k.mY + dy); };
    const KeeperDirection& aStill = KEEPER_DIRECTIONS[KEEPER_STILL_DIRECTION - 1];

    const bool aWalking = k.mState == Keeper::STATE_WALKING;
    // Facing values 1 to 8 index KEEPER_DIRECTIONS. Outside that range a walking keeper falls
    // through to the still pose.
    if (aWalking && k.mFacing >= 1 && k.mFacing <= 8)
    {
        const KeeperDirection& d = KEEPER_DIRECTIONS[k.mFacing - 1];
        // Each direction has one walk strip per hands state, indexed by aHands.
        const int aStrip = d.mWalk[aHands];
        switch (aHands)
        {
        case HANDS_RIGHT:
            // mRightAfter decides, per direction, whether the item is drawn over the body or
            // behind it.
            if (!d.mRightAfter)
                aRight(d.mRightX, d.mRightY);
            aBody(aStrip, k.mFrame);
            if (d.mRightAfter)
                aRight(d.mRightX, d.mRightY);
            break;
        case HANDS_LEFT:
            if (!d.mLeftAfter)
                aLeft(d.mLeftX, d.mLeftY);
            aBody(aStrip, k.mFrame);
            if (d.mLeftAfter)
                aLeft(d.mLeftX, d.mLeftY);
            break;
        case HANDS_BOTH:
            // With both hands full, the direction lists the drawing order of the body and both
            // items.
            for (KeeperLayer aLayer : d.mBothOrder)
            {
                if (aLayer == LAYER_BODY)
                    aBody(aStrip, k.mFrame);
                else if (aLayer == LAYER_RIGHT)
                    aRight(d.mRightX, d.mRightY);
                else
                    aLeft(d.mLeftX, d.mLeftY);
            }
            break;
        default:
            aBody(aStrip, k.mFrame);
            break;
        }
        return;
    }

    // Standing, or walking before the first step: the 270-degree strips, the holding ones at
    // cel 0.
    if (aHands == HANDS_EMPTY)
    {
        // An empty-handed walking keeper keeps animating with the still direction's walk strip.
        // When idle, mode 2 chooses the second waiting strip.
        if (aWalking)
            aBody(aStill.mWalk[HANDS_EMPTY], k.mFrame);
        else
            aBody(k.mIdleAnim == 2 ? Ovra::IMG_CHAR_0001_WAIT2 : Ovra::IMG_CHAR_0001_WAIT, k.mFrame);
        return;
    }
    // Holding poses always show cel 0, whatever the frame counter is.
    aBody(aStill.mWalk[aHands], 0);
    if (aHands == HANDS_RIGHT || aHands == HANDS_BOTH)
        aRight(aStill.mRightX, aStill.mRightY);
    // A walking keeper with only the left hand full uses its own left offsets. Standing, he uses
    // the still direction's offsets.
    if (aHands == HANDS_LEFT && aWalking)
        aLeft(KEEPER_NO_DIRECTION_LEFT_X, KEEPER_NO_DIRECTION_LEFT_Y);
    else if (aHands == HANDS_LEFT || aHands == HANDS_BOTH)
        aLeft(aStill.mLeftX, aStill.mLeftY);
}
} // namespace ViewManagement
