// The base of every screen element: visibility, enabling, focus and hover state kept by
// the manager, a colour table, mouse insets, tab links, the input callbacks the manager
// calls, the mapping of its signed click counts onto button numbers, text helpers and
// layout against another widget. Coordinates given to callbacks are the widget's own,
// except MouseUp's (see WidgetManager).
#pragma once

#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/widgets/Insets.h"
#include "ovraappframework/widgets/WidgetContainer.h"

#include <string>
#include <vector>

namespace Ovra
{
class Image;

enum LayoutFlags
{
    LAYOUT_MATCH_WIDTH = 0x1,
    LAYOUT_MATCH_HEIGHT = 0x2,
    LAYOUT_SET_X = 0x10,
    LAYOUT_SET_Y = 0x20,
    LAYOUT_SET_WIDTH = 0x40,
    LAYOUT_SET_HEIGHT = 0x80,
    LAYOUT_ABOVE = 0x100,
    LAYOUT_BELOW = 0x200,
    LAYOUT_RIGHT_OF = 0x400,
    LAYOUT_LEFT_OF = 0x800,
    LAYOUT_ALIGN_LEFT = 0x1000,
    LAYOUT_ALIGN_RIGHT = 0x2000,
    LAYOUT_ALIGN_TOP = 0x4000,
    LAYOUT_ALIGN_BOTTOM = 0x8000,
    LAYOUT_GROW_TO_REF_RIGHT = 0x10000,
    LAYOUT_GROW_TO_REF_LEFT = 0x20000,
    LAYOUT_GROW_TO_REF_TOP = 0x40000,
    LAYOUT_GROW_TO_REF_BOTTOM = 0x80000,
    LAYOUT_CENTER_X = 0x100000,
    LAYOUT_CENTER_Y = 0x200000,
};

class Widget : public WidgetContainer
{
public:
    bool mVisible;
    bool mMouseVisible; // the widget itself can be hit; its children regardless
    bool mDisabled;
    bool mHasFocus;
    bool mIsDown;            // set and cleared by the manager
    bool mIsOver;            // set and cleared by the manager
    bool mHasTransparencies; // never hides what lies below it
    std::vector<Color> mColors;
    Insets mMouseInsets;
    bool mWantsHandCursor;
    bool mWantsFocus;
    Widget* mTabPrev;
    Widget* mTabNext;

    Widget();
    ~Widget() override;

    void Update() override;
    void UpdateF(float theFrac) override;
    void Draw(Graphics* g) override;

    virtual void ZOrderChanged();
    virtual void SetVisible(bool isVisible);
    virtual void SetColors(const int theColors[][4], int theNumColors);
    virtual void SetColors(const int theColors[][3], int theNumColors);
    // A negative index is ignored.
    virtual void SetColor(int theIdx, const Color& theColor);
    virtual Color GetColor(int theIdx, const Color& theDefaultColor);
    // Outside the table: opaque black.
    virtual const Color& GetColor(int theIdx);
    virtual void SetDisabled(bool isDisabled);
    virtual void ShowHandCursor(bool show);
    virtual void Resize(const TRectangle<int>& theRect);
    virtual void Resize(int theX, int theY, int theWidth, int theHeight);
    virtual void Move(int theNewX, int theNewY);
    virtual bool WantsFocus();
    virtual void DrawOverlay(Graphics* g, int thePriority);
    virtual void DrawOverlay(Graphics* g);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(char theChar);
    virtual void KeyDown(int theKey);
    virtual void KeyUp(int theKey);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    // theBtnNum 0 left, 1 right, 2 middle.
    virtual void MouseDown(int x, int y, int theBtnNum, int theClickCount);
    // The manager's signed click count: negative right, 3 middle, else left.
    virtual void MouseDown(int x, int y, int theClickCount);
    virtual void MouseUp(int x, int y, int theBtnNum, int theClickCount);
    // Calls the two-argument form, then the mapped one.
    virtual void MouseUp(int x, int y, int theClickCount);
    virtual void MouseUp(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseWheel(int theDelta);
    // Refines the hit test inside the inset rectangle; widget coordinates.
    virtual bool IsPointVisible(int x, int y);
    // The line centred in the widget with its baseline at theOffset, over its shadow.
    // The text operations need a font in g.
    virtual TRectangle<int> WriteCenteredLine(Graphics* g, int theOffset, const std::string& theLine,
                                              const Color& theColor1, const Color& theColor2,
                                              const TPoint<int>& theShadowOffset);
    virtual TRectangle<int> WriteCenteredLine(Graphics* g, int theOffset, const std::string& theLine);
    // With colour codes on for the call; returns the width.
    virtual int WriteString(Graphics* g, const std::string& theString, int theX, int theY, int theWidth,
                            int theJustification, bool drawString, int theOffset, int theLength);
    // With colour codes on for the call; returns the height.
    virtual int WriteWordWrapped(Graphics* g, const TRectangle<int>& theRect, const std::string& theLine,
                                 int theLineSpacing, int theJustification);
    virtual int GetWordWrappedHeight(Graphics* g, int theWidth, const std::string& theLine,
                                     int theLineSpacing);
    // 1 for everything below 10, negatives included.
    virtual int GetNumDigits(int theNumber);
    // theNumberStrip holds the digits 0 to 9 side by side. A negative number draws nothing.
    virtual void WriteNumberFromStrip(Graphics* g, int theNumber, int theX, int theY, Image* theNumberStrip,
                                      int theSpacing);
    // Parent coordinates.
    virtual bool Contains(int theX, int theY);
    virtual TRectangle<int> GetInsetRect();

    // Called by the parent's RemoveWidget while this is still its child.
    void DetachFromManager();
    // Needs an attached widget.
    void DeferOverlay(int thePriority = 0);

    // Places and sizes the widget from theRefWidget's rectangle (see LayoutFlags) through
    // one call of Resize. A null reference does nothing.
    void Layout(int theFlags, Widget* theRefWidget, int theLeftAdjust = 0, int theTopAdjust = 0,
                int theWidthAdjust = 0, int theHeightAdjust = 0);
    int Left() const { return mX; }
    int Top() const { return mY; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
};
} // namespace Ovra
