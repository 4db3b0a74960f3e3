// The list box: a framed box of one-line rows in one font, each with its own colour, one
// row hilited under the pointer and one selected by the owner, scrolled by a scroll bar
// (this list as its listener) and the wheel. Lists linked through mParentList and
// mChildList form a group acting as the columns of one table: adding, removing,
// recolouring, sorting, hiliting, selecting and scrolling reach every list of the group,
// which the owner keeps at equal row counts.
//
// Colour table: 0 background, 1 frame, 2 text of new rows, 3 text of the hilited row,
// 4 fill behind the selected row, 5 text of the selected row (only while the table has
// more than five entries).
//
// A list without a font (or with a font or row height below 1) draws, measures and hits
// nothing.
#pragma once

#include "ovraappframework/widgets/ScrollListener.h"
#include "ovraappframework/widgets/Widget.h"

#include <string>
#include <vector>

namespace Ovra
{
class Font;
class ScrollbarWidget;

// What a list tells its owner, by the list's id; -1 is no row.
class ListListener
{
public:
    // A button went down while theIdx was hilited.
    virtual void ListClicked(int, int, int) {}
    // The list left the manager's tree.
    virtual void ListClosed(int) {}
    virtual void ListHiliteChanged(int, int, int) {}

protected:
    ~ListListener() = default;
};

class ListWidget : public Widget, public ScrollListener
{
public:
    int mId;
    Font* mFont;                 // not owned
    ScrollbarWidget* mScrollbar; // not owned; may be null
    int mJustify;                // 0 left, 1 centred, anything else right
    std::vector<std::string> mLines;
    std::vector<Color> mLineColors;
    double mScrollPos; // the row at the top, as the bar reported it
    double mLinesPerPage;
    int mHiliteIdx; // kept as numbers: after removals or sorts they may name no row
    int mSelectIdx;
    ListListener* mListener; // not owned; may be null
    ListWidget* mParentList;
    ListWidget* mChildList;
    bool mChildKeyFirst; // the next list's sort key goes before this one's
    bool mDrawOutline;
    int mSortPadDigits; // keys shorter than this get leading zeros
    int mItemHeight;    // -1: the font's height
    bool mFillHilite;   // the hilited row gets the selection fill too
    bool mHandOnHilite;

    ListWidget(int theId, Font* theFont, ListListener* theListener);
    ~ListWidget() override;

    void RemovedFromManager(WidgetManager* theWidgetManager) override;
    void Draw(Graphics* g) override;
    // Keeps the next list of the group and the bar just in front of this one.
    void ZOrderChanged() override;
    void SetColor(int theIdx, const Color& theColor) override;
    void Resize(const TRectangle<int>& theRect) override;
    void Resize(int x, int y, int theWidth, int theHeight) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    // Reports the hilited row; selecting it is the owner's call.
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseDown(int x, int y, int theClickCount) override;
    // Five rows a call, whatever the delta.
    void MouseWheel(int theDelta) override;
    void ScrollPositionChanged(int theId, double thePosition) override;

    // "" for a row that does not exist.
    virtual std::string GetSortKey(int theIdx);
    // A stable sort of the group by the keys of this list and those after it.
    virtual void Sort(bool ascending);
    virtual std::string GetLine(int theIdx);
    // Alphabetical: before the first row it compares below, byte by byte. The other lists
    // of the group get "-". Returns the new row's index.
    virtual int AddLine(const std::string& theLine, bool alphabetical);
    // This list only.
    virtual void SetLine(int theIdx, const std::string& theLine);
    virtual int GetLineCount();
    virtual int FindLine(const std::string& theLine);
    virtual void SetColor(const std::string& theLine, const Color& theColor);
    virtual void SetLineColor(int theIdx, const Color& theColor);
    virtual void RemoveLine(int theIdx);
    // Clears hilite and selection without telling anyone.
    virtual void RemoveAll();
    virtual int GetOptimalWidth();
    virtual int GetOptimalHeight();
    // Not checked against the rows; -1 clears.
    virtual void SetSelect(int theIdx);

    void SetHilite(int theIdx, bool notifyListener = false);

private:
    ListWidget* GetFirstList();
    bool HasFont();
    int GetRowHeight();
    bool IsRow(int theIdx) const { return theIdx >= 0 && theIdx < static_cast<int>(mLines.size()); }
};
} // namespace Ovra
