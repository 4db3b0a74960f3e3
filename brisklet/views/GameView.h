// The base of every game screen. A view is not a widget: the Board holds the current view and
// forwards its input, button events and drawing to it; a view puts its buttons on the Board,
// which listens to them and hands their events back by id.
//
// Buttons made by AddButton and AddImageButton belong to the view until RemoveBoardWidgets
// hands them to the application's safe-delete queue: a view may be deactivated from inside
// its own button's click, so they are never deleted on the spot. A button the view keeps for
// its whole life is taken out of that set with KeepButton.
#pragma once

#include <vector>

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
    // Deletes the buttons it still holds, taking them off the Board first.
    virtual ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    virtual void MouseUp(int theBtnNum, int x, int y);
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void Draw(Ovra::Graphics* g);
    // The picture Draw puts down first, whole at (0, 0) in the context's state as it comes,
    // before anything else is drawn; null when Draw starts otherwise or the picture is not
    // there yet. A view that overrides Draw says again what its own Draw starts with.
    virtual Ovra::Image* GetBackdrop() const { return nullptr; }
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
    // The current position becomes the previous one; (x, y) becomes current only inside the
    // application's screen.
    void TrackMouse(int x, int y);

    // A button listening to the Board, with the three pictures and the hand cursor, placed
    // on the Board.
    Ovra::ButtonWidget* AddButton(int theId, Ovra::Image* theImage, Ovra::Image* theOverImage,
                                  Ovra::Image* theDownImage, int x, int y, int theWidth, int theHeight);
    // Sized to theImage; a null image gives an empty button.
    Ovra::ButtonWidget* AddImageButton(int theId, Ovra::Image* theImage, Ovra::Image* theOverImage,
                                       Ovra::Image* theDownImage, int x, int y);

    // Takes every child off the Board (none deleted there) and releases the buttons this view
    // made; a second call in a row finds nothing left.
    void RemoveBoardWidgets();
    // Hands the buttons this view made to the safe-delete queue and forgets them.
    void ReleaseButtons();
    // The caller takes theButton over: it is no longer released with the others.
    void KeepButton(Ovra::ButtonWidget* theButton);
    const std::vector<Ovra::ButtonWidget*>& GetMadeButtons() const { return mMadeButtons; }

    // The absolute value in the Board's digit pictures, 27 pixels apart at scale 1; a single
    // digit is drawn 14 pixels in. A digit without a picture is skipped.
    void DrawNumber(Ovra::Graphics* g, int theValue, int x, int y, float theScale);
    // In the application's script font and the price colour: "%d" and "$%d".
    void DrawPriceNumber(Ovra::Graphics* g, int theValue, int x, int y);
    void DrawPriceMoney(Ovra::Graphics* g, int theValue, int x, int y);

protected:
    // Every button of the factories comes from here.
    virtual Ovra::ButtonWidget* CreateButton(int theId);

private:
    std::vector<Ovra::ButtonWidget*> mMadeButtons;

    void DrawPriceText(Ovra::Graphics* g, const char* theText, int x, int y);
};
} // namespace ViewManagement
