/*
 * Builds each of the Board's menu-level views on its first request and returns that same object to
 * every later call. The cache owns the views and deletes them in its destructor, so a view must
 * not be deleted elsewhere.
 */
#include "brisklet/shell/BoardViewCache.h"

#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/OpenComicView.h"
#include "brisklet/views/WorldMapView.h"

BoardViewCache::~BoardViewCache()
{
    delete mMainMenuView;
    delete mWorldMapView;
    delete mOpenComicView;
}

ViewManagement::MainMenuView* BoardViewCache::GetMainMenuView()
{
    if (mMainMenuView == nullptr)
        mMainMenuView = new ViewManagement::MainMenuView(mApp, mBoard);
    return mMainMenuView;
}

// The Board's release check also calls this, so that check can be the call that builds the view.
ViewManagement::WorldMapView* BoardViewCache::GetWorldMapView(bool theFlag)
{
    if (mWorldMapView == nullptr)
        mWorldMapView = new ViewManagement::WorldMapView(mApp, mBoard, theFlag);
    return mWorldMapView;
}

ViewManagement::OpenComicView* BoardViewCache::GetOpenComicView()
{
    if (mOpenComicView == nullptr)
        mOpenComicView = new ViewManagement::OpenComicView(mApp, mBoard);
    return mOpenComicView;
}
