#include "brisklet/stage/NPC.h"

#include "brisklet/stage/FloorGrid.h"
#include "brisklet/stage/Keeper.h"
#include "platform/win32/CrtRand.h"

NPC::NPC(int theX, int theY, int theWidth, int theHeight, int theSpeed, int theType, int theWantedSupply,
         int theWantedPetKind, int theWantedBreed, int theChairCell, const FloorGrid& theGrid,
         int theMissionNumber)
    : mType(theType), mWantedSupply(theWantedSupply), mWantedPetKind(theWantedPetKind),
      mWantedBreed(theWantedBreed), mX(theX), mY(theY), mWidth(theWidth), mHeight(theHeight),
      mSpeed(theSpeed), mChairCell(theChairCell)
{
    PlaceAround(mX, mY);
    mBarX = mNeedleX = mX;
    mBarY = mNeedleY = mY;
    mBarLeft = mBarX - mBarWidth / 2;
    mBarTop = mBarY - mBarHeight / 2;
    mNeedleLeft = mNeedleX - mNeedleWidth / 2;
    mNeedleTop = mNeedleY - mNeedleHeight / 2;

    mWalkFromX = mWalkToX = theX;
    mWalkFromY = mWalkToY = theY;
    // A chair off the grid leaves the customer where it came in.
    if (theChairCell >= 0 && theChairCell < static_cast<int>(theGrid.mCells.size()))
    {
        mWalkToX = theGrid.mCells[theChairCell].mCenterX;
        mWalkToY = theGrid.mCells[theChairCell].mCenterY;
    }

    // A negative mission number from a damaged profile must not divide by zero.
    int aLooks = theMissionNumber / 5 + 5 > 0 ? theMissionNumber / 5 + 5 : 1;
    auto aRandomLook = [aLooks]
    {
        int aDraw = platform::CrtRand() % aLooks + 1;
        return aDraw == 1 ? 1 : aDraw + 19;
    };
    switch (mType)
    {
    case 0:
        mWantedPetKind = mWantedBreed = 0;
        mLook = aRandomLook();
        break;
    case 1:
        mWantedSupply = 0;
        mLook = aRandomLook();
        break;
    case 2:
    {
        mWantedSupply = mWantedPetKind = mWantedBreed = 0;
        mActDelay = 300;
        // Distinct quarters of the bar, in the order drawn.
        int aCount = platform::CrtRand() % 4 + 1;
        bool aTaken[5] = {};
        while (static_cast<int>(mTargets.size()) < aCount)
        {
            int aZone = platform::CrtRand() % 4 + 1;
            if (aTaken[aZone])
                continue;
            aTaken[aZone] = true;
            mTargets.push_back(aZone * 30 - 15);
        }
        break;
    }
    case 3:
        mWantedSupply = mWantedPetKind = mWantedBreed = 0;
        mTargets = {20, 60, 100};
        break;
    case 5:
        mLook = 9;
        mWantedSupply = 0;
        break;
    default:
        mWantedSupply = mWantedPetKind = mWantedBreed = 0;
        break;
    }

    mNeedleRight = true;
    SetPath();
}

void NPC::SetPath()
{
    mPoints.clear();
    AppendPixelLine(mWalkFromX, mWalkFromY, mWalkToX, mWalkToY, mPoints);
    mState = 1;
    mPointIndex = 0;
}

void NPC::PlaceAround(int theX, int theY)
{
    mLeft = theX - mWidth / 2;
    mTop = theY - mHeight / 2 - 40;
    mBubbleX = theX - 10;
    mBubbleY = theY - 182;
    mIconX = mBubbleX + 21;
    mIconY = mBubbleY + 10;
}
