#include "brisklet/views/GameView.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"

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

Ovra::ButtonWidget* GameView::AddButton(int theId, Ovra::Image* theImage, Ovra::Image* theOverImage,
                                        Ovra::Image* theDownImage, int x, int y, int theWidth, int theHeight)
{
    auto* aButton = new Ovra::ButtonWidget(theId, mBoard);
    aButton->mButtonImage = theImage;
    aButton->mOverImage = theOverImage;
    aButton->mDownImage = theDownImage;
    aButton->ShowHandCursor(true);
    aButton->Resize(x, y, theWidth, theHeight);
    mBoard->AddWidget(aButton);
    return aButton;
}

Ovra::ButtonWidget* GameView::AddImageButton(int theId, Ovra::Image* theImage, Ovra::Image* theOverImage,
                                             Ovra::Image* theDownImage, int x, int y)
{
    int aWidth = theImage ? theImage->GetWidth() : 0;
    int aHeight = theImage ? theImage->GetHeight() : 0;
    return AddButton(theId, theImage, theOverImage, theDownImage, x, y, aWidth, aHeight);
}
} // namespace ViewManagement
