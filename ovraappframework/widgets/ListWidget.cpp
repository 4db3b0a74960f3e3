/*
 * Keeps each list's rows and per-row colours in two parallel vectors. Changes that concern the
 * whole group climb to the head through mParentList and then walk mChildList, so every list gets
 * the same edit at the same index. The scroll bar reports its value through ScrollPositionChanged,
 * which passes it down the chain. Mouse moves turn the pointer's y and the scroll position into a
 * row, hilite that row in every list and tell each listener. Drawing paints only the rows in the
 * visible range, clipped inside the margins.
 */
#include "ovraappframework/widgets/ListWidget.h"

#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/ScrollbarWidget.h"
#include "ovraappframework/widgets/WidgetHost.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <algorithm>
#include <climits>

namespace Ovra
{
namespace
{
// Indices into the widget's colour table, filled from DEFAULT_COLORS by the constructor.
enum ListColors
{
    COLOR_BKG = 0,
    COLOR_OUTLINE = 1,
    COLOR_TEXT = 2,
    COLOR_HILITE = 3,
    COLOR_SELECT = 4,
    COLOR_SELECT_TEXT = 5,
};

// Row i holds the default RGB for colour index i, and all six rows go to SetColors.
const int DEFAULT_COLORS[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                  {0, 192, 0},     {0, 0, 128},     {255, 255, 255}};

// MARGIN is the number of pixels between the frame and the rows on each side.
constexpr int MARGIN = 4;
constexpr int WHEEL_ROWS = 5;

// Truncated toward zero and held within int; not a number gives 0.
int Truncate(double theValue)
{
    // NaN is the only value that compares unequal to itself.
    if (!(theValue == theValue))
        return 0;
    // The value is clamped before the cast because converting an out-of-range double to int is
    // undefined.
    return static_cast<int>(std::clamp(theValue, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
} // namespace

// The constructor captures the font's height, or -1 when there is no font. A font assigned later
// therefore does not change the row height unless mItemHeight is set back to -1.
ListWidget::ListWidget(int theId, Font* theFont, ListListener* theListener)
    : mId(theId), mFont(theFont), mScrollbar(nullptr), mJustify(0), mScrollPos(0), mLinesPerPage(0),
      mHiliteIdx(-1), mSelectIdx(-1), mListener(theListener), mParentList(nullptr), mChildList(nullptr),
      mChildKeyFirst(false), mDrawOutline(true), mSortPadDigits(0),
      mItemHeight(theFont != nullptr ? theFont->GetHeight() : -1), mFillHilite(false), mHandOnHilite(true)
{
    SetColors(DEFAULT_COLORS, 6);
}

ListWidget::~ListWidget() = default;

// Group loops start at the head, so every list is reached whichever list of the group made the
// call.
ListWidget* ListWidget::GetFirstList()
{
    ListWidget* aList = this;
    while (aList->mParentList != nullptr)
        aList = aList->mParentList;
    return aList;
}

int ListWidget::GetRowHeight()
{
    if (mItemHeight != -1)
        return mItemHeight;
    return mFont != nullptr ? mFont->GetHeight() : 0;
}

bool ListWidget::HasFont()
{
    // The row-height check keeps MouseMove from dividing by zero.
    return mFont != nullptr && mFont->GetHeight() >= 1 && GetRowHeight() >= 1;
}

// Only forwards to Widget. Because this class declares another SetColor, this override keeps the
// index form callable on a ListWidget.
void ListWidget::SetColor(int theIdx, const Color& theColor)
{
    Widget::SetColor(theIdx, theColor);
}

// Only forwards to Widget. The four-argument MouseDown declared here would otherwise hide this
// overload.
void ListWidget::MouseDown(int x, int y, int theClickCount)
{
    Widget::MouseDown(x, y, theClickCount);
}

// Only forwards to Widget, so that the rectangle form is not hidden by the other Resize.
void ListWidget::Resize(const TRectangle<int>& theRect)
{
    Widget::Resize(theRect);
}

std::string ListWidget::GetSortKey(int theIdx)
{
    if (!IsRow(theIdx))
        return std::string();
    std::string aKey = mLines[theIdx];
    // Padding makes short numbers compare as numbers: with mSortPadDigits 3, "7" becomes "007" and
    // sorts before "012".
    if (static_cast<int>(aKey.size()) < mSortPadDigits)
        aKey.insert(0, mSortPadDigits - aKey.size(), '0');
    if (mChildList == nullptr)
        return aKey;
    // The key recurses down the chain. A list shorter than theIdx adds "" for its part.
    if (mChildKeyFirst)
        return mChildList->GetSortKey(theIdx) + aKey;
    return aKey + mChildList->GetSortKey(theIdx);
}

void ListWidget::Sort(bool ascending)
{
    const int aCount = static_cast<int>(mLines.size());
    std::vector<std::string> aKeys(aCount);
    std::vector<int> anOrder(aCount);
    for (int i = 0; i < aCount; i++)
    {
        // Keys come from this list and the lists after it, but the resulting permutation is
        // applied to the whole group.
        aKeys[i] = GetSortKey(i);
        anOrder[i] = i;
    }

    // A bubble sort: equal keys keep their order.
    for (int aPass = 1; aPass < aCount; aPass++)
        for (int j = 0; j < aCount - aPass; j++)
        {
            const int aCompare = aKeys[j].compare(aKeys[j + 1]);
            // For example, keys "b", "a", "c" sorted ascending leave anOrder as [1, 0, 2].
            if (ascending ? aCompare > 0 : aCompare < 0)
            {
                std::swap(aKeys[j], aKeys[j + 1]);
                std::swap(anOrder[j], anOrder[j + 1]);
            }
        }

    for (ListWidget* aList = GetFirstList(); aList != nullptr; aList = aList->mChildList)
    {
        // A list the owner left at another row count is not reordered.
        if (static_cast<int>(aList->mLines.size()) == aCount)
        {
            std::vector<std::string> aLines(aCount);
            std::vector<Color> aColors(aCount);
            for (int k = 0; k < aCount; k++)
            {
                // anOrder is a permutation, so each source row is moved from exactly once.
                aLines[k] = std::move(aList->mLines[anOrder[k]]);
                // AddLine and RemoveLine keep mLineColors parallel to mLines, so the same order
                // applies to both.
                aColors[k] = aList->mLineColors[anOrder[k]];
            }
            aList->mLines = std::move(aLines);
            aList->mLineColors = std::move(aColors);
        }
        aList->MarkDirty();
    }
}

std::string ListWidget::GetLine(int theIdx)
{
    return IsRow(theIdx) ? mLines[theIdx] : std::string();
}

int ListWidget::AddLine(const std::string& theLine, bool alphabetical)
{
    // Without alphabetical placement the row is appended. With it, the row goes before the first
    // greater row, so it lands after any equal rows. For example, adding "banana" to "apple",
    // "cherry" gives index 1.
    int anIdx = static_cast<int>(mLines.size());
    if (alphabetical)
    {
        // std::string compares bytes as unsigned values.
        for (int i = 0; i < static_cast<int>(mLines.size()); i++)
            if (theLine.compare(mLines[i]) < 0)
            {
                anIdx = i;
                break;
            }
    }

    const Color aColor = GetColor(COLOR_TEXT);
    for (ListWidget* aList = GetFirstList(); aList != nullptr; aList = aList->mChildList)
    {
        // The index is clamped so that a shorter list of the group appends the row instead of
        // inserting past its end.
        const size_t aWhere = std::min(static_cast<size_t>(anIdx), aList->mLines.size());
        // Every list gets this list's text colour for the new row, not its own.
        aList->mLines.insert(aList->mLines.begin() + aWhere, aList == this ? theLine : std::string("-"));
        aList->mLineColors.insert(aList->mLineColors.begin() + std::min(aWhere, aList->mLineColors.size()),
                                  aColor);
        aList->MarkDirty();
    }

    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(static_cast<double>(mLines.size()));
    return anIdx;
}

// Touches neither the row's colour nor the other lists.
void ListWidget::SetLine(int theIdx, const std::string& theLine)
{
    if (!IsRow(theIdx))
        return;
    mLines[theIdx] = theLine;
    MarkDirty();
}

int ListWidget::GetLineCount()
{
    return static_cast<int>(mLines.size());
}

int ListWidget::FindLine(const std::string& theLine)
{
    for (size_t i = 0; i < mLines.size(); i++)
        if (mLines[i] == theLine)
            return static_cast<int>(i);
    // The first exact match wins. A result of -1 makes SetColor by text do nothing, because
    // SetLineColor rejects it.
    return -1;
}

void ListWidget::SetColor(const std::string& theLine, const Color& theColor)
{
    SetLineColor(FindLine(theLine), theColor);
}

void ListWidget::SetLineColor(int theIdx, const Color& theColor)
{
    // theIdx is checked only against this list. Other lists of the group are updated only where
    // they have that row.
    if (!IsRow(theIdx))
        return;
    for (ListWidget* aList = GetFirstList(); aList != nullptr; aList = aList->mChildList)
    {
        if (theIdx < static_cast<int>(aList->mLineColors.size()))
            aList->mLineColors[theIdx] = theColor;
        aList->MarkDirty();
    }
}

// Hilite and selection indices are not shifted, so after the erase they may name a different row.
void ListWidget::RemoveLine(int theIdx)
{
    if (!IsRow(theIdx))
        return;
    for (ListWidget* aList = GetFirstList(); aList != nullptr; aList = aList->mChildList)
    {
        if (theIdx < static_cast<int>(aList->mLines.size()))
            aList->mLines.erase(aList->mLines.begin() + theIdx);
        if (theIdx < static_cast<int>(aList->mLineColors.size()))
            aList->mLineColors.erase(aList->mLineColors.begin() + theIdx);
        aList->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(static_cast<double>(mLines.size()));
}

void ListWidget::RemoveAll()
{
    for (ListWidget* aList = GetFirstList(); aList != nullptr; aList = aList->mChildList)
    {
        aList->mLines.clear();
        aList->mLineColors.clear();
        aList->mSelectIdx = -1;
        aList->mHiliteIdx = -1;
        aList->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(0);
}

int ListWidget::GetOptimalWidth()
{
    int aWidest = 0;
    if (HasFont())
        for (const std::string& aLine : mLines)
            aWidest = std::max(aWidest, mFont->StringWidth(aLine));
    // For example, the widest row at 100 pixels gives 116.
    return aWidest + 4 * MARGIN;
}

int ListWidget::GetOptimalHeight()
{
    const int aRowsHeight = HasFont() ? GetRowHeight() * static_cast<int>(mLines.size()) : 0;
    // For example, 10 rows of 16 pixels give 168.
    return aRowsHeight + 2 * MARGIN;
}

void ListWidget::SetSelect(int theIdx)
{
    for (ListWidget* aList = GetFirstList(); aList != nullptr; aList = aList->mChildList)
    {
        // The index is stored as given in every list and is not checked against any of them.
        aList->mSelectIdx = theIdx;
        aList->MarkDirty();
    }
}

void ListWidget::SetHilite(int theIdx, bool notifyListener)
{
    const int anOldIdx = mHiliteIdx;
    // Changes this list only. The listener is called just when the row really changes and
    // notifyListener is true.
    mHiliteIdx = theIdx;
    if (anOldIdx != theIdx && notifyListener && mListener != nullptr)
        mListener->ListHiliteChanged(mId, anOldIdx, theIdx);
}

void ListWidget::ScrollPositionChanged(int theId, double thePosition)
{
    // The child is updated first, so a bar whose listener is the head list scrolls every list
    // after it.
    if (mChildList != nullptr)
        mChildList->ScrollPositionChanged(theId, thePosition);
    mScrollPos = thePosition;
    MarkDirty();
}

void ListWidget::RemovedFromManager(WidgetManager* theWidgetManager)
{
    // Inside a container the tree tells a child twice, the second time already detached.
    const bool wasAttached = mWidgetManager != nullptr;
    Widget::RemovedFromManager(theWidgetManager);
    // wasAttached limits ListClosed to the first of the two removals.
    if (wasAttached && mListener != nullptr)
        mListener->ListClosed(mId);
}

void ListWidget::ZOrderChanged()
{
    Widget::ZOrderChanged();
    if (mWidgetManager == nullptr)
        return;
    // The lists and the bar are placed in front of this list.
    if (mChildList != nullptr)
        mWidgetManager->PutInFront(mChildList, this);
    if (mScrollbar != nullptr)
        mWidgetManager->PutInFront(mScrollbar, this);
}

void ListWidget::Resize(int x, int y, int theWidth, int theHeight)
{
    Widget::Resize(x, y, theWidth, theHeight);
    if (!HasFont())
        return;
    const int aRowHeight = GetRowHeight();
    double aPerPage = 1.0;
    // For example, height 100 and row height 16 give (100 - 8) / 16 = 5.75 rows. When one row plus
    // the margins does not fit, the page is 1 row.
    if (aRowHeight + 2 * MARGIN < mHeight)
        aPerPage = (mHeight - 2.0 * MARGIN) / aRowHeight;
    mLinesPerPage = aPerPage;
    if (mScrollbar != nullptr)
        mScrollbar->SetPageSize(aPerPage);
}

void ListWidget::Draw(Graphics* g)
{
    if (!HasFont())
        return;

    g->SetColor(GetColor(COLOR_BKG));
    g->FillRect(0, 0, mWidth, mHeight);

    Graphics aText(*g);
    // Text is clipped inside the margins on all four sides.
    aText.IntersectClipRect(MARGIN, MARGIN, mWidth - 2 * MARGIN, mHeight - 2 * MARGIN);
    aText.SetFont(mFont);
    Graphics aFill(*g);
    // The fill band spans the full width, so a selection bar reaches the frame on both sides.
    aFill.IntersectClipRect(0, MARGIN, mWidth, mHeight - 2 * MARGIN);

    const int aRowHeight = GetRowHeight();
    // With a fixed item height the text is centred in the row: item 20 and font 14 give an offset
    // of 3.
    const int aTextOffset = mItemHeight != -1 ? (mItemHeight - mFont->GetHeight()) / 2 : 0;
    const int anAscent = mFont->GetAscent();
    const int aCount = static_cast<int>(mLines.size());
    const int aTop = std::max(Truncate(mScrollPos), 0);
    // One extra row covers the partly shown rows at the bottom. For example, scroll 2.5, 5.75 rows
    // per page and 20 rows draw rows 2 to 8.
    const int aLast = std::min(aCount - 1, aTop + std::clamp(Truncate(mLinesPerPage), 0, aCount) + 1);
    for (int i = aTop; i <= aLast; i++)
    {
        // A fractional scroll shifts the rows: at scroll 2.5 with rows of 16, row 2 lands at y -4
        // and is clipped.
        const int y = Truncate((i - mScrollPos) * aRowHeight) + MARGIN;
        if (i == mSelectIdx || (i == mHiliteIdx && mFillHilite))
        {
            aFill.SetColor(GetColor(COLOR_SELECT));
            aFill.FillRect(0, y, mWidth, aRowHeight);
        }

        // The hilite colour beats the selection text colour. The selection text colour is used
        // only when the table has a sixth entry; otherwise the row's own colour applies.
        if (i == mHiliteIdx)
            aText.SetColor(GetColor(COLOR_HILITE));
        else if (i == mSelectIdx && mColors.size() > COLOR_SELECT_TEXT)
            aText.SetColor(GetColor(COLOR_SELECT_TEXT));
        else
            aText.SetColor(i < static_cast<int>(mLineColors.size()) ? mLineColors[i] : GetColor(COLOR_TEXT));

        const std::string& aLine = mLines[i];
        int x = MARGIN;
        // Centred rows ignore the margin, and right-aligned rows end MARGIN pixels from the right
        // edge.
        if (mJustify == 1)
            x = (mWidth - mFont->StringWidth(aLine)) / 2;
        else if (mJustify != 0)
            x = mWidth - mFont->StringWidth(aLine) - MARGIN;
        aText.DrawString(aLine, x, y + anAscent + aTextOffset);
    }

    // The outline is drawn last, over any fill that reaches the edges.
    if (mDrawOutline)
    {
        g->SetColor(GetColor(COLOR_OUTLINE));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
}

void ListWidget::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    if (!HasFont())
        return;

    // For example, y 40, row 16 and scroll 2.5 give 2.25 + 2.5 = 4.75, which is row 4. Truncation
    // goes toward zero, so y 2 at scroll 0 gives -0.125 and still row 0.
    int aRow = Truncate(static_cast<double>(y - MARGIN) / GetRowHeight() + mScrollPos);
    if (!IsRow(aRow))
        aRow = -1;
    // Returning early avoids repeated listener calls and repaints while the pointer stays on one
    // row.
    if (aRow == mHiliteIdx)
        return;

    for (ListWidget* aList = GetFirstList(); aList != nullptr; aList = aList->mChildList)
    {
        // Each list of the group tells its own listener, so the change may be reported once per
        // list.
        aList->SetHilite(aRow, true);
        aList->MarkDirty();
    }
    if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr)
        mWidgetManager->mApp->SetCursor(mHiliteIdx == -1 || !mHandOnHilite ? CURSOR_POINTER : CURSOR_HAND);
}

void ListWidget::MouseLeave()
{
    Widget::MouseLeave();
    for (ListWidget* aList = GetFirstList(); aList != nullptr; aList = aList->mChildList)
    {
        aList->SetHilite(-1, true);
        aList->MarkDirty();
    }
    if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr)
        mWidgetManager->mApp->SetCursor(CURSOR_POINTER);
}

void ListWidget::MouseDown(int x, int y, int theBtnNum, int theClickCount)
{
    Widget::MouseDown(x, y, theBtnNum, theClickCount);
    // A click with no row hilited reports nothing.
    if (mHiliteIdx != -1 && mListener != nullptr)
        mListener->ListClicked(mId, mHiliteIdx, theClickCount);
}

void ListWidget::MouseWheel(int theDelta)
{
    if (mScrollbar == nullptr || theDelta == 0)
        return;
    // Only the sign of the delta counts: positive scrolls up. SetValue clamps the value and
    // reports it, which reaches ScrollPositionChanged.
    mScrollbar->SetValue(mScrollbar->mValue + (theDelta > 0 ? -WHEEL_ROWS : WHEEL_ROWS));
}
} // namespace Ovra
