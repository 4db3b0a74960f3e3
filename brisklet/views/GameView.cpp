#include "brisklet/views/GameView.h"

#include "brisklet/shell/GameApp.h"

namespace ViewManagement
{
void GameView::MouseUp(int, int, int) {}
void GameView::Draw(Ovra::Graphics*) {}
void GameView::ButtonClicked(int) {}
void GameView::ButtonMouseEnter(int) {}
void GameView::MouseDown(int, int, int) {}
void GameView::MouseDrag(int, int) {}

void GameView::DispatchMouseDrag(int x, int y)
{
    TrackMouse(x, y);
    MouseDrag(x, y);
}

void GameView::TrackMouse(int x, int y)
{
    mPrevMouseX = mMouseX;
    mPrevMouseY = mMouseY;
    if (mApp && x >= 0 && x < mApp->mWidth && y >= 0 && y < mApp->mHeight)
    {
        mMouseX = x;
        mMouseY = y;
    }
}
} // namespace ViewManagement
