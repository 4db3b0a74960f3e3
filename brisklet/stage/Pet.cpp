#include "brisklet/stage/Pet.h"

namespace
{
// Percent chances of needs 3, 4, 5, 6, 7, 8 by kind and breed; each row sums to 100.
constexpr int NEED_CHANCES[4][4][6] = {
    {{60, 30, 10, 0, 0, 0}, {30, 40, 5, 5, 0, 20}, {50, 40, 10, 0, 0, 0}, {30, 5, 5, 20, 25, 15}},
    {{20, 30, 40, 0, 0, 10}, {5, 30, 15, 5, 25, 20}, {20, 10, 40, 0, 0, 30}, {5, 30, 5, 15, 20, 25}},
    {{60, 30, 10, 0, 0, 0}, {5, 5, 30, 20, 15, 25}, {10, 40, 20, 0, 0, 30}, {15, 5, 30, 25, 20, 5}},
    {{10, 15, 15, 35, 0, 25}, {15, 5, 5, 25, 20, 30}, {30, 10, 40, 0, 0, 20}, {20, 15, 5, 5, 25, 30}},
};
} // namespace

Pet::Pet(int theCell, int theKind, int theBreedIndex, int theSide, int theCenterX, int theCenterY,
         int theWidth, int theHeight, int theLevel, int theGrowthStep)
    : mKind(theKind), mBreed(theBreedIndex + 1), mCell(theCell), mPatienceDrop((theLevel / 5 + 1) * 3),
      mGrowthStep(theGrowthStep), mIdleTime(1000 - 5 * theLevel), mPatienceStep(500 - 2 * theLevel),
      mCenterX(theCenterX), mCenterY(theCenterY), mWidth(theWidth), mHeight(theHeight), mSide(theSide)
{
    mNextNeedTick = mTick + mIdleTime;
    PlaceAround(mCenterX, mCenterY);
    SetNeedChances(mKind, mBreed);
}

void Pet::SetNeedChances(int theKind, int theBreed)
{
    if (theKind < 1 || theKind > 4 || theBreed < 1 || theBreed > 4)
        return;
    const int(&aRow)[6] = NEED_CHANCES[theKind - 1][theBreed - 1];
    for (int i = 0; i < 6; ++i)
        mNeedChances[i] = aRow[i];
}

void Pet::PlaceAround(int theX, int theY)
{
    mLeft = theX - mWidth / 2;
    mTop = theY - mHeight / 2;
    mBubbleX = mSide == 1 ? theX + 10 : theX - 84;
    mBubbleY = theY - 84;
    mBubbleIconX = mBubbleX + 21;
    mBubbleIconY = mBubbleY + 10;
}
