// The push button: a label over up to four state images or a bevelled colour face,
// following the press and hover flags the manager keeps, with an optional fade of the
// over image, reporting to one ButtonListener under its id. Owners set the public
// fields after construction, size it with Resize and add it to a container.
//
// Colour table: 0 label, 1 label while hovered (and of a pressed image button), 2 dark
// bevel edge, 3 light bevel edge, 4 inner bevel edge, 5 body fill.
#pragma once

#include "ovraappframework/widgets/Widget.h"

#include <string>

namespace Ovra
{
class ButtonListener;
class Font;

class ButtonWidget : public Widget
{
public:
    int mId;
    std::string mLabel;
    int mLabelAlign;     // 0 centred, 1 flush right, anything else flush left
    Font* mFont;         // owned; made on the first draw when missing
    Image* mButtonImage; // the state images are not owned
    Image* mOverImage;   // also the blend image of the fade
    Image* mDownImage;
    Image* mDisabledImage;
    // A width other than 0 stretches the state's image to the rectangle's size; x and y
    // are not used.
    TRectangle<int> mButtonRect;
    TRectangle<int> mOverRect;
    TRectangle<int> mDownRect;
    TRectangle<int> mDisabledRect;
    bool mInvertDown;                // swaps the pressed and the up look
    bool mNoAutoDraw;                // the owner draws it through DrawAtOwnPosition
    bool mNoFrame;                   // a colour face draws only its label
    ButtonListener* mButtonListener; // not owned; may be null
    double mOverFade;                // strength of the over image, 0 to 1
    double mFadeOutStep;             // 0: no fade-out
    double mFadeInStep;              // 0: no fade-in

    ButtonWidget(int theId, ButtonListener* theButtonListener);
    ~ButtonWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool isDisabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int theX, int theY) override;
    void MouseDown(int theX, int theY, int theBtnNum, int theClickCount) override;
    void MouseDown(int theX, int theY, int theClickCount) override;
    void MouseUp(int theX, int theY, int theBtnNum, int theClickCount) override;
    void MouseUp(int theX, int theY, int theClickCount) override;
    void MouseUp(int theX, int theY) override;

    // A null image draws nothing.
    virtual void DrawButtonImage(Graphics* g, Image* theImage, const TRectangle<int>& theRect, int x, int y);
    // Keeps a copy of theFont (which may be the button's own); null drops the font.
    virtual void SetFont(Font* theFont);
    virtual bool IsButtonDown();

    bool HaveButtonImage(Image* theImage, const TRectangle<int>& theRect);
    void DrawButton(Graphics* g, bool dontDraw);
    // Draws at (mX, mY) in g's space, mNoAutoDraw or not.
    void DrawAtOwnPosition(Graphics* g);
    // The up, over and down rectangles; not the disabled one.
    void SetStateRects(int theX, int theY, int theWidth, int theHeight);

protected:
    // The system font a control without one is given; null without a host.
    Font* CreateDefaultFont();
};
} // namespace Ovra
