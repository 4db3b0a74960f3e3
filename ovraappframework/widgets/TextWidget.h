// A read-only multi-line text view: lines of byte text in one font on white, wrapped at
// spaces to the box, scrolled through a scroll bar the owner makes with this widget as
// its listener, trimmed to the newest lines past a maximum, following the end while the
// view is at the end, with mouse selection handed out as text.
//
// Added lines are logical lines; their wrapped pieces, one per row, are physical lines,
// each remembering its logical line. Scrolling, drawing and selection work on physical
// lines. A line may hold colour codes: the byte 0xFF and the red, green and blue bytes,
// which switch the colour of what follows, have no width and are never copied out.
//
// Until the owner has set both the font (of height 1 or more) and the scroll bar the
// widget only stores added lines: nothing is wrapped, drawn, measured or hit.
#pragma once

#include "ovraappframework/widgets/ScrollListener.h"
#include "ovraappframework/widgets/Widget.h"

#include <string>
#include <vector>

namespace Ovra
{
class Font;
class ScrollbarWidget;

class TextWidget : public Widget, public ScrollListener
{
public:
    Font* mFont;                 // not owned
    ScrollbarWidget* mScrollbar; // not owned; the owner places it
    std::vector<std::string> mLines;
    std::vector<std::string> mPhysLines;
    std::vector<int> mPhysLineOwner; // index in mLines of each physical line
    double mScrollPos;               // the physical line at the top, as the bar reported it
    double mLinesPerPage;
    bool mFollowEnd; // a resize that finds the view at the end keeps it there
    // [0] the anchor set by a press, [1] the end moved by dragging; x a byte index in the
    // physical line y.
    TPoint<int> mSelPoints[2];
    int mMaxLines;

    TextWidget();
    ~TextWidget() override;

    void Draw(Graphics* g) override;
    void Resize(const TRectangle<int>& theRect) override;
    // Wraps every line again; the logical line at the top of the view stays at the top,
    // unless the view was at the end and mFollowEnd is set.
    void Resize(int x, int y, int theWidth, int theHeight) override;
    // Keeps the focus on Tab.
    void KeyDown(int theKey) override;
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseDown(int x, int y, int theClickCount) override;
    void MouseDrag(int x, int y) override;
    void ScrollPositionChanged(int theId, double thePosition) override;

    virtual std::vector<std::string> GetLines();
    // Shown from the next Resize on.
    virtual void SetLines(std::vector<std::string> theLines);
    // Keeps the selection points.
    virtual void Clear();
    virtual void DrawCodedString(Graphics* g, const std::string& theString, int x, int y, bool useColors);
    // The bytes [theSelStart, theSelEnd) white on navy; leaves g's colour navy.
    virtual void DrawCodedStringSelected(Graphics* g, const std::string& theString, int x, int y,
                                         int theSelStart, int theSelEnd);
    virtual int GetCharIndexAtX(const std::string& theString, int x);
    virtual int GetCodedStringWidth(const std::string& theString);
    // Black when the line holds no code.
    virtual Color GetLastCodeColor(const std::string& theString);
    virtual void WrapLine(int theLineIdx, const std::string& theString);
    // An empty line is stored as one space. Follows the end when the view was there,
    // whatever mFollowEnd says.
    virtual void AddLine(const std::string& theString);
    virtual bool IsSelectionReversed();
    // The selected bytes of a physical line, start first.
    virtual void GetSelectedRange(int thePhysLine, int* theRange);
    // (x, y) in text-area coordinates; leaves thePos alone when there is nothing to hit.
    virtual void GetTextPosAt(int x, int y, TPoint<int>* thePos);
    // Physical lines joined with CR LF, colour codes left out.
    virtual std::string GetSelectedText();

private:
    bool CanShow();
    // The point moved onto the existing physical lines.
    TPoint<int> ClampToLines(const TPoint<int>& thePoint);
};
} // namespace Ovra
