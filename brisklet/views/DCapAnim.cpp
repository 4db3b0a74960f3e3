/*
 * Holds one sprite strip's playback state and its validity checks. Init also sets up the shared
 * image's cel grid, which later cel drawing uses. The manager advances mElapsed and mCycles, and
 * IsFinished reads them against mLoops.
 */
#include "brisklet/views/DCapAnim.h"

#include "ovraappframework/graphics/Image.h"

DCapAnim::DCapAnim(Ovra::Image* theImage, int theCelWidth, int theCelHeight, int theDuration, int theLoops,
                   bool theRemoveWhenDone)
{
    Init(theImage, theCelWidth, theCelHeight, theDuration, theLoops, theRemoveWhenDone);
}

void DCapAnim::Init(Ovra::Image* theImage, int theCelWidth, int theCelHeight, int theDuration, int theLoops,
                    bool theRemoveWhenDone)
{
    mImage = theImage;
    if (theImage != nullptr && theCelWidth >= 1)
    {
        theImage->mNumRows = 1;
        // An image 600 wide with cels 100 wide gets one row of 6 columns.
        theImage->mNumCols = theImage->GetWidth() / theCelWidth;
    }
    mCelWidth = theCelWidth;
    mCelHeight = theCelHeight;
    mDuration = theDuration;
    mLoops = theLoops;
    mRemoveWhenDone = theRemoveWhenDone;
    mFrame = 0;
    mCycles = 0;
    mElapsed = 0;
    mUseTransform = false;
}

void DCapAnim::SetTransform(const float* theMatrix)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            mTransform.m[i][j] = theMatrix[i * 3 + j];
    mUseTransform = true;
}

void DCapAnim::Replay(int theLoops)
{
    mCycles = 0;
    // Only the cycle count restarts, so mElapsed and mFrame carry on from where the strip stood.
    mLoops = theLoops;
}

bool DCapAnim::CanPlay() const
{
    return mImage != nullptr && mCelWidth >= 1 && mDuration >= 1;
}

bool DCapAnim::IsFinished() const
{
    if (!CanPlay())
        return true;
    // With -1 loops the strip never finishes. With 0 loops it counts as finished before it plays.
    return mLoops != -1 && mCycles >= mLoops;
}
