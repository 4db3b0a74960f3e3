/*
 * Runs the base-modal stack, the per-step update walk and the screen draw with its deferred
 * overlays. AddBaseModal records the current modal state before SetBaseModal installs the new one,
 * and RemoveBaseModal plays those records back. InitModalFlags turns that state into the pair of
 * flag words each walk starts from. DrawScreen draws the dirty top-level widgets with
 * mCurrentGraphics set, and FlushDeferredOverlays draws the overlays they queued at the end of the
 * same frame.
 */
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetHost.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <climits>

namespace Ovra
{
void WidgetManager::SetBaseModal(Widget* theWidget, const FlagsMod& theBelowFlagsMod)
{
    // Hover, capture and focus below the new widget are then each let go, but only if the modifier
    // takes away the matching permission. Each pointer is cleared before its callback.
    mBaseModalWidget = theWidget;
    mBelowModalFlagsMod = theBelowFlagsMod;

    // With a null base-modal widget every widget counts as below it.
    if (mOverWidget != nullptr && (theBelowFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE) &&
        IsBelow(mOverWidget, mBaseModalWidget))
    {
        Widget* aWidget = mOverWidget;
        mOverWidget = nullptr;
        MouseLeave(aWidget);
    }

    if (mLastDownWidget != nullptr && (theBelowFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE) &&
        IsBelow(mLastDownWidget, mBaseModalWidget))
    {
        Widget* aWidget = mLastDownWidget;
        const int aDownButtons = mDownButtons;
        mDownButtons = 0;
        mLastDownWidget = nullptr;
        // Every button the capture held gets a release.
        SendMouseUps(aWidget, aDownButtons);
    }

    if (mFocusWidget != nullptr && (theBelowFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_FOCUS) &&
        IsBelow(mFocusWidget, mBaseModalWidget))
    {
        Widget* aWidget = mFocusWidget;
        mFocusWidget = nullptr;
        aWidget->LostFocus();
    }
}

void WidgetManager::AddBaseModal(Widget* theWidget, const FlagsMod& theBelowFlagsMod)
{
    PreModalInfo anInfo;
    // The new widget is stored too, so RemoveBaseModal can check that it is the newest.
    anInfo.mBaseModalWidget = theWidget;
    anInfo.mPrevBaseModalWidget = mBaseModalWidget;
    anInfo.mPrevFocusWidget = mFocusWidget;
    anInfo.mPrevBelowModalFlagsMod = mBelowModalFlagsMod;
    mPreModalInfoList.push_back(anInfo);

    SetBaseModal(theWidget, theBelowFlagsMod);
}

void WidgetManager::AddBaseModal(Widget* theWidget)
{
    AddBaseModal(theWidget, mDefaultBelowModalFlagsMod);
}

void WidgetManager::RemoveBaseModal(Widget* theWidget)
{
    // If execution goes on past the assertion, an empty list makes the call do nothing.
    OVRA_ASSERT_TEXT(!mPreModalInfoList.empty(), "mPreModalInfoList.size() > 0");

    bool isFirst = true;
    while (!mPreModalInfoList.empty())
    {
        PreModalInfo anInfo = mPreModalInfoList.back();
        // A widget that is not the newest base-modal widget is ignored.
        if (isFirst && anInfo.mBaseModalWidget != theWidget)
            return;

        // A record whose previous base-modal widget has left the tree unwinds the next one too.
        const bool isDone = anInfo.mPrevBaseModalWidget != nullptr || mPreModalInfoList.size() == 1;

        // Trace: records A then B, where B's previous widget is null because A had left the tree.
        // Removing B restores null, pops B and goes on to A. A's record is the last one, so the
        // loop ends there.
        SetBaseModal(anInfo.mPrevBaseModalWidget, anInfo.mPrevBelowModalFlagsMod);
        // Focus returns to the widget that had it before the modal only when SetBaseModal left
        // none. That widget gets GotFocus whether or not the window has the input focus.
        if (mFocusWidget == nullptr)
        {
            mFocusWidget = anInfo.mPrevFocusWidget;
            if (mFocusWidget != nullptr)
                mFocusWidget->GotFocus();
        }

        mPreModalInfoList.pop_back();
        if (isDone)
            return;
        isFirst = false;
    }
}

void WidgetManager::InitModalFlags(ModalFlags* theModalFlags)
{
    // With no base-modal widget the walk starts on the over word, so every widget gets it.
    theModalFlags->mIsOver = mBaseModalWidget == nullptr;
    theModalFlags->mOverFlags = GetWidgetFlags();
    // Example: the starting word 61 under the default below-modal modifier, which removes 16 and
    // 32, gives an under word of 13.
    theModalFlags->mUnderFlags = GetModFlags(theModalFlags->mOverFlags, mBelowModalFlagsMod);
}

bool WidgetManager::UpdateFrame()
{
    ModalFlags aFlags;
    InitModalFlags(&aFlags);

    // The manager's own Update does not run in the walk.
    mUpdateCnt++;
    mLastManagerUpdateCount = mUpdateCnt;
    UpdateAll(&aFlags);
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float theFrac)
{
    ModalFlags aFlags;
    InitModalFlags(&aFlags);
    // Unlike UpdateFrame, this does not advance the update counter.
    UpdateAllF(&aFlags, theFrac);
    return mDirty;
}

bool WidgetManager::DrawScreen()
{
    ModalFlags aFlags;
    InitModalFlags(&aFlags);

    // Only top-level widgets are counted. When none is dirty nothing is drawn, and with the queue
    // just cleared the flush has nothing to do.
    int aDirtyCount = 0;
    for (Widget* aWidget : mWidgets)
        if (aWidget->mDirty)
            aDirtyCount++;

    // Overlays are queued per frame; anything left from an earlier frame is dropped.
    mMinDeferredOverlayPriority = INT_MAX;
    mDeferredOverlayWidgets.clear();

    Graphics aScrG(mImage);
    // FlushDeferredOverlays draws through this pointer, so it must be set before any widget draws.
    mCurrentGraphics = &aScrG;

    // One lock of a surface screen image over the whole frame; nested locks of the
    // drawing routines then cost nothing.
    DDImage* aSurfaceImage = dynamic_cast<DDImage*>(mImage);
    // Unlocked at the end only if the lock succeeded.
    const bool isLocked = aSurfaceImage != nullptr && aSurfaceImage->LockSurface();

    bool drewStuff = false;
    if (aDirtyCount > 0)
    {
        Graphics g(aScrG);
        // Moves the destination rectangle's origin to the image's top-left, so manager point
        // (mMouseDestRect.mX, mMouseDestRect.mY) lands at image pixel 0, 0.
        g.Translate(-mMouseDestRect.mX, -mMouseDestRect.mY);
        const bool is3D = mApp != nullptr && mApp->Is3DAccelerated();

        for (Widget* aWidget : mWidgets)
        {
            // The switch to the over word happens before the dirty and visible test, so a clean or
            // hidden base-modal widget still gives every later widget the over word.
            if (aWidget == mBaseModalWidget)
                aFlags.mIsOver = true;
            if (!aWidget->mDirty || !aWidget->mVisible)
                continue;

            Graphics aClipG(g);
            // Accelerated displays get linear filtering; others get fast stretching.
            aClipG.SetFastStretch(!is3D);
            aClipG.SetLinearFilter(is3D);
            aClipG.Translate(aWidget->mX, aWidget->mY);
            aWidget->DrawAll(&aFlags, &aClipG);
            drewStuff = true;
            // Cleared only after DrawAll and only for widgets drawn, so a dirty hidden widget
            // stays dirty.
            aWidget->mDirty = false;
        }
    }

    // Drawn before the unlock, while the surface is still locked.
    FlushDeferredOverlays(INT_MAX);

    if (isLocked)
        aSurfaceImage->UnlockSurface();

    mCurrentGraphics = nullptr;
    return drewStuff;
}

void WidgetManager::DrawWidgetsTo(Graphics* g)
{
    mCurrentGraphics = g;

    ModalFlags aFlags;
    InitModalFlags(&aFlags);
    for (Widget* aWidget : mWidgets)
    {
        if (!aWidget->mVisible)
            continue;
        Graphics aClipG(*g);
        // Fast stretching is always on here, and no offset for mMouseDestRect is applied.
        aClipG.SetFastStretch(true);
        aClipG.Translate(aWidget->mX, aWidget->mY);
        aWidget->DrawAll(&aFlags, &aClipG);
    }

    mCurrentGraphics = nullptr;
}

void WidgetManager::DeferOverlay(Widget* theWidget, int thePriority)
{
    // Duplicates are kept, so a widget queued twice draws twice.
    mDeferredOverlayWidgets.push_back(std::make_pair(theWidget, thePriority));
    if (thePriority < mMinDeferredOverlayPriority)
        mMinDeferredOverlayPriority = thePriority;
}

void WidgetManager::FlushDeferredOverlays(int theMaxPriority)
{
    for (;;)
    {
        // Each pass draws every entry at the current minimum priority and collects the lowest
        // priority among the rest.
        int aNextMinPriority = INT_MAX;
        // By index: an overlay may queue further overlays while it draws.
        for (size_t i = 0; i < mDeferredOverlayWidgets.size(); i++)
        {
            Widget* aWidget = mDeferredOverlayWidgets[i].first;
            const int aPriority = mDeferredOverlayWidgets[i].second;
            if (aWidget == nullptr)
                continue;

            if (aPriority == mMinDeferredOverlayPriority)
            {
                Graphics g(*mCurrentGraphics);
                g.Translate(-mMouseDestRect.mX, -mMouseDestRect.mY);
                // The widget's own position, not its absolute one.
                g.Translate(aWidget->mX, aWidget->mY);
                g.SetFastStretch(!g.Is3D());
                g.SetLinearFilter(g.Is3D());
                aWidget->DrawOverlay(&g, aPriority);
                // Drawn entries are nulled rather than erased, so indices stay valid while
                // overlays append new entries.
                mDeferredOverlayWidgets[i].first = nullptr;
            }
            else if (aPriority < aNextMinPriority)
                aNextMinPriority = aPriority;
        }

        // Example: priorities 5, 3, 5 flushed with a maximum of 4. The first pass draws the 3,
        // finds 5 as the next minimum and returns with both 5s queued. A later flush at INT_MAX
        // draws them and empties the vector.
        mMinDeferredOverlayPriority = aNextMinPriority;
        if (aNextMinPriority == INT_MAX)
        {
            // The vector is emptied only when nothing is left; an early return leaves the nulled
            // entries in it.
            mDeferredOverlayWidgets.clear();
            return;
        }
        if (aNextMinPriority >= theMaxPriority)
            return;
    }
}
} // namespace Ovra
