// The Board's menu-level views, each built on first use and kept until the Board goes.
#pragma once

namespace Ovra
{
class Board;
class GameApp;
} // namespace Ovra

namespace ViewManagement
{
class MainMenuView;
class OpenComicView;
class WorldMapView;
} // namespace ViewManagement

class BoardViewCache
{
public:
    Ovra::GameApp* mApp;
    Ovra::Board* mBoard;
    ViewManagement::MainMenuView* mMainMenuView = nullptr;
    ViewManagement::WorldMapView* mWorldMapView = nullptr;
    ViewManagement::OpenComicView* mOpenComicView = nullptr;

    BoardViewCache(Ovra::GameApp* theApp, Ovra::Board* theBoard) : mApp(theApp), mBoard(theBoard) {}
    ~BoardViewCache();
    BoardViewCache(const BoardViewCache&) = delete;
    BoardViewCache& operator=(const BoardViewCache&) = delete;

    ViewManagement::MainMenuView* GetMainMenuView();
    // The flag counts only for the first call.
    ViewManagement::WorldMapView* GetWorldMapView(bool theFlag);
    ViewManagement::OpenComicView* GetOpenComicView();
};
