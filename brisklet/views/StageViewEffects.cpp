/*
 * Keeps the view's effect lists: plain effects, moving car effects, pet effects and floating
 * windows. The stage appends records with the Add methods, advances them with the Update methods,
 * drops finished ones with the Remove methods and empties a list with its Clear method. The Draw
 * methods choose each record's picture by its kind from the tables in StageViewTables.h, through
 * AppImage, and skip kinds outside a table.
 */
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/StageViewTables.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"

#include <algorithm>
#include <numbers>

namespace ViewManagement
{
namespace
{
// The erase–remove idiom keeps the survivors in order and shrinks the vector in one pass.
template <class T, class Pred> void EraseIf(std::vector<T>& theList, Pred thePred)
{
    theList.erase(std::remove_if(theList.begin(), theList.end(), thePred), theList.end());
}
} // namespace

void StageView::AddFX(int theWidth, int theHeight, int theCenterX, int theCenterY, int theDuration,
                      int theFrameCount, int theKind, bool theLoop, bool theFlag, int theValue,
                      int theRepeats)
{
    mFXList.emplace_back(theWidth, theHeight, theCenterX, theCenterY, theDuration, theFrameCount, theKind,
                         theLoop, theFlag, theValue, theRepeats);
}

void StageView::UpdateFX()
{
    for (FX& anFX : mFXList)
        anFX.Update();
}

void StageView::RemoveFinishedFX()
{
    EraseIf(mFXList, [](const FX& anFX) { return anFX.IsFinished(); });
}

void StageView::AddCarFX(int theWidth, int theHeight, int theX, int theY, int theTargetX, int theValue,
                         int theKind, int theSteps)
{
    // CarFX takes the step count before the target x, unlike the order of AddCarFX's parameters.
    mCarFXList.emplace_back(theWidth, theHeight, theX, theY, theSteps, theTargetX, theValue, theKind);
}

void StageView::UpdateCarFX()
{
    for (CarFX& aCar : mCarFXList)
    {
        aCar.Update();
        // The done flag set here is acted on by RemoveFinishedCarFX; with a null mApp cars are
        // never marked done here.
        if (mApp && aCar.mLeft > mApp->mWidth)
            aCar.mDone = 1;
    }
}

void StageView::RemoveFinishedCarFX()
{
    EraseIf(mCarFXList, [](const CarFX& aCar) { return aCar.mDone == 1; });
}

void StageView::AddPetFX(void* theOwner, int theWidth, int theHeight, int theCenterX, int theCenterY,
                         int theLifetime, int theFrameCount, int theKind, int theValue, bool theLoop)
{
    // Counted once per call, before the record is added; without an application the count gets a
    // null user.
    if (mStage)
        mStage->CountAction(ACTION_PET_SERVICE, mApp ? mApp->mUser : nullptr);
    mPetFXList.emplace_back(theWidth, theHeight, theCenterX, theCenterY, theLifetime, theFrameCount, theKind,
                            theValue, theLoop);
    // The owner is not a constructor argument, so it is set on the record just appended.
    mPetFXList.back().mOwner = theOwner;
}

void StageView::UpdatePetFX()
{
    for (PetFX& aPetFX : mPetFXList)
        aPetFX.Update();
}

void StageView::RemoveFinishedPetFX()
{
    EraseIf(mPetFXList, [](const PetFX& aPetFX) { return aPetFX.IsFinished(); });
}

void StageView::AddFloatingWindow(const FloatingWindow& theWindow)
{
    mFloatingWindowList.push_back(theWindow);
}

void StageView::RemoveClosedFloatingWindows()
{
    // Only windows in state 2 that have slid all the way back to their start x are erased.
    EraseIf(mFloatingWindowList, [](const FloatingWindow& aWindow)
            { return aWindow.mState == 2 && aWindow.mX == aWindow.mStartX; });
}

void StageView::DrawFloatingWindows(Ovra::Graphics* g)
{
    for (const FloatingWindow& aWindow : mFloatingWindowList)
    {
        // A kind with no picture, or a null one, is passed over and the next window is tried.
        auto anItr = mFloatingWindowImages.find(aWindow.mKind);
        if (anItr == mFloatingWindowImages.end() || anItr->second == nullptr)
            continue;
        g->DrawImage(anItr->second, aWindow.mX, aWindow.mY);
        return;
    }
}

void StageView::ClearFX()
{
    mFXList.clear();
}

void StageView::ClearCarFX()
{
    mCarFXList.clear();
}

void StageView::ClearPetFX()
{
    mPetFXList.clear();
}

void StageView::DrawFX(Ovra::Graphics* g)
{
    for (const FX& anFX : mFXList)
    {
        if (anFX.mKind < 0 || anFX.mKind >= static_cast<int>(std::size(FX_IMAGES)))
            continue;
        Ovra::Image* anImage = AppImage(FX_IMAGES[anFX.mKind]);
        if (anImage == nullptr)
            continue;
        // Unflagged effects draw the current cel without turning.
        if (!anFX.mFlag)
        {
            g->DrawImageCel(anImage, anFX.mLeft, anFX.mTop, anFX.mFrame);
            continue;
        }
        // Turned by whole degrees about the cel's centre.
        const Ovra::TRectangle<int> aCel = anImage->GetCelRect(anFX.mFrame);
        // mValue is in degrees: 90 becomes 90 / 360 × 2π = π/2 radians.
        g->DrawImageRotated(anImage, anFX.mLeft, anFX.mTop, anFX.mValue / 360.0 * 2.0 * std::numbers::pi,
                            aCel.mWidth / 2, aCel.mHeight / 2, &aCel);
    }
}

void StageView::DrawCarFX(Ovra::Graphics* g)
{
    for (const CarFX& aCar : mCarFXList)
        if (aCar.mKind >= 0 && aCar.mKind < static_cast<int>(std::size(CARFX_IMAGES)))
            g->DrawImageCel(AppImage(CARFX_IMAGES[aCar.mKind]), aCar.mLeft, aCar.mTop, aCar.mFrame);
}

void StageView::DrawPetFX(Ovra::Graphics* g)
{
    for (const PetFX& aPetFX : mPetFXList)
    {
        if (aPetFX.mKind < 0 || aPetFX.mKind >= static_cast<int>(std::size(PETFX_IMAGES)))
            continue;
        const PetFXImage& anEntry = PETFX_IMAGES[aPetFX.mKind];
        Ovra::Image* anImage = AppImage(anEntry.mImage);
        if (anImage == nullptr)
            continue;
        // A value of 0 draws plainly; any other value draws mirrored for entries that mirror and
        // draws nothing for the rest.
        if (aPetFX.mValue == 0)
            g->DrawImageCel(anImage, aPetFX.mLeft, aPetFX.mTop, aPetFX.mFrame);
        else if (anEntry.mMirrors)
            g->DrawImageMirrored(anImage, aPetFX.mLeft, aPetFX.mTop, anImage->GetCelRect(aPetFX.mFrame),
                                 true);
    }
}
} // namespace ViewManagement
