// The base of every game screen. A view is not a widget: the Board holds the current view and
// forwards its input, button events and drawing to it; a view puts its buttons on the Board.
#pragma once

namespace Ovra
{
class Board;
class ButtonWidget;
class GameApp;
class Graphics;
class Image;
} // namespace Ovra

namespace ViewManagement
{
class GameView
{
public:
    int mDrawOffsetX = 0; // where a stage view draws the supply stands
    int mDrawOffsetY = 0;
    int mMouseX = 0;
    int mMouseY = 0;
    int mPrevMouseX = 0;
    int mPrevMouseY = 0;
    Ovra::GameApp* mApp;
    Ovra::Board* mBoard;

    GameView(Ovra::GameApp* theApp, Ovra::Board* theBoard) : mApp(theApp), mBoard(theBoard) {}
    virtual ~GameView() {}
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    virtual void MouseUp(int theBtnNum, int x, int y);
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void Draw(Ovra::Graphics* g);
    virtual void ButtonClicked(int theId);
    virtual void ButtonMouseEnter(int theId);
    virtual void MouseDown(int x, int y, int theClickCount);
    virtual void MouseDrag(int x, int y);

    void DispatchActivate() { Activate(); }
    void DispatchDeactivate() { Deactivate(); }
    void DispatchDraw(Ovra::Graphics* g) { Draw(g); }
    void DispatchButtonClicked(int theId) { ButtonClicked(theId); }
    void DispatchButtonMouseEnter(int theId) { ButtonMouseEnter(theId); }
    void DispatchMouseDown(int x, int y, int theClickCount) { MouseDown(x, y, theClickCount); }
    void DispatchMouseDrag(int x, int y);
    void DispatchMouseUpAtLastPosition(int theBtnNum) { MouseUp(theBtnNum, mPrevMouseX, mPrevMouseY); }
    // A new button reporting to the Board, with the hand cursor, on the Board at the rectangle
    // (or sized to theImage).
    Ovra::ButtonWidget* AddButton(int theId, Ovra::Image* theImage, Ovra::Image* theOverImage,
                                  Ovra::Image* theDownImage, int x, int y, int theWidth, int theHeight);
    Ovra::ButtonWidget* AddImageButton(int theId, Ovra::Image* theImage, Ovra::Image* theOverImage,
                                       Ovra::Image* theDownImage, int x, int y);
    // The current position becomes the previous one; (x, y) becomes current only inside the
    // application's screen.
    void TrackMouse(int x, int y);
};
} // namespace ViewManagement
