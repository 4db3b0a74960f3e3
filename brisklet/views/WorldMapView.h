// The world map. For now a screen that shows and answers nothing; the map comes later.
#pragma once

#include "brisklet/views/GameView.h"

namespace ViewManagement
{
class WorldMapView : public GameView
{
public:
    bool mFlag;

    WorldMapView(Ovra::GameApp* theApp, Ovra::Board* theBoard, bool theFlag)
        : GameView(theApp, theBoard), mFlag(theFlag)
    {
    }
};
} // namespace ViewManagement
