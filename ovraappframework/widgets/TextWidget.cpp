/*
 * A read-only text view. Each stored line is wrapped to the widget's width into physical lines,
 * and a parallel list records which stored line each piece came from. Text may hold inline colour
 * codes that change the drawing colour and take no width. An attached scroll bar sets the first
 * line drawn. Adding lines trims the oldest past the limit and shifts the pieces, the selection
 * and the bar to match; a resize rewraps everything and keeps the same stored line on top. Mouse
 * presses and drags set two selection points, counted as a physical line and a byte in it, which
 * drawing and copying read.
 */
#include "ovraappframework/widgets/TextWidget.h"

#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/ScrollbarWidget.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ovra
{
namespace
{
// A byte of 255 starts a code: it and the three bytes after it give red, green and blue, print
// nothing and measure nothing.
constexpr unsigned char COLOR_CODE = 0xFF;
constexpr int CODE_LENGTH = 4; // the escape byte and three channels
constexpr int MARGIN = 4;
constexpr int TRIM_EXTRA = 10;
const Color SELECTION_FILL(0, 0, 128);

bool IsCode(const std::string& theString, size_t theIdx)
{
    return static_cast<unsigned char>(theString[theIdx]) == COLOR_CODE;
}

// A code cut off by the end of the string ends the text there.
bool IsCutCode(const std::string& theString, size_t theIdx)
{
    return theIdx + CODE_LENGTH > theString.size();
}

Color CodeColor(const std::string& theString, size_t theIdx)
{
    return Color(static_cast<unsigned char>(theString[theIdx + 1]),
                 static_cast<unsigned char>(theString[theIdx + 2]),
                 static_cast<unsigned char>(theString[theIdx + 3]));
}

// The start of the last whole code; npos when there is none. Read front to back, so a
// channel byte of 255 is never taken for an escape.
size_t FindLastCode(const std::string& theString)
{
    size_t aFound = std::string::npos;
    for (size_t i = 0; i < theString.size(); i++)
    {
        if (!IsCode(theString, i))
            continue;
        if (IsCutCode(theString, i))
            break;
        aFound = i;
        i += CODE_LENGTH - 1;
    }
    return aFound;
}

// Truncated toward zero and held within [0, theLimit]; not a number gives 0.
int ToIndex(double theValue, int theLimit)
{
    // The negated test catches negatives and not a number at once.
    if (!(theValue >= 0))
        return 0;
    return theValue >= theLimit ? theLimit : static_cast<int>(theValue);
}
} // namespace

TextWidget::TextWidget()
    : mFont(nullptr), mScrollbar(nullptr), mScrollPos(0), mLinesPerPage(0), mFollowEnd(true), mMaxLines(2048)
{
}

TextWidget::~TextWidget() = default;

bool TextWidget::CanShow()
{
    // A height of at least one keeps the divisions by the font height in Resize and GetTextPosAt
    // valid.
    return mFont != nullptr && mFont->GetHeight() >= 1 && mScrollbar != nullptr;
}

std::vector<std::string> TextWidget::GetLines()
{
    return mLines;
}

void TextWidget::SetLines(std::vector<std::string> theLines)
{
    // Replaces the stored lines only; the physical lines and the bar stay as they were until the
    // next Resize rewraps.
    mLines = std::move(theLines);
}

void TextWidget::Clear()
{
    mLines.clear();
    mPhysLines.clear();
    mPhysLineOwner.clear();
    mScrollPos = 0;
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(0);
    MarkDirty();
}

// Measures the plain runs between codes and adds them, so "ab", a code, then "cd" measures as "ab"
// plus "cd". A code cut off at the end stops the sum there.
int TextWidget::GetCodedStringWidth(const std::string& theString)
{
    if (mFont == nullptr)
        return 0;
    int aWidth = 0;
    size_t aRunStart = 0;
    size_t i = 0;
    for (; i < theString.size(); i++)
    {
        if (!IsCode(theString, i))
            continue;
        aWidth += mFont->StringWidth(theString.substr(aRunStart, i - aRunStart));
        if (IsCutCode(theString, i))
            return aWidth;
        i += CODE_LENGTH - 1;
        aRunStart = i + 1;
    }
    return aWidth + mFont->StringWidth(theString.substr(std::min(aRunStart, theString.size())));
}

Color TextWidget::GetLastCodeColor(const std::string& theString)
{
    const size_t aCode = FindLastCode(theString);
    // Black when the string holds no whole code.
    return aCode == std::string::npos ? Color(0, 0, 0) : CodeColor(theString, aCode);
}

// Returns the byte boundary nearest x: it counts bytes whose midpoint lies at or left of x. With
// two 6-wide letters, x 4 passes the first midpoint (3) but not the second (9), giving 1. Two
// prefixes are measured for each byte.
int TextWidget::GetCharIndexAtX(const std::string& theString, int x)
{
    int aResult = 0;
    for (size_t i = 0; i < theString.size(); i++)
    {
        const int aLow = GetCodedStringWidth(theString.substr(0, i));
        const int aHigh = GetCodedStringWidth(theString.substr(0, i + 1));
        if (x >= (aLow + aHigh) / 2)
            aResult = static_cast<int>(i) + 1;
    }
    return aResult;
}

void TextWidget::WrapLine(int theLineIdx, const std::string& theString)
{
    // The text may use the width less the margin on each side.
    const int aLimit = mWidth - 2 * MARGIN;
    std::string aCur;
    if (GetCodedStringWidth(theString) <= aLimit)
        aCur = theString;
    else
    {
        const size_t aLength = theString.size();
        size_t aPos = 0;
        while (aPos < aLength)
        {
            size_t aStart = aPos;
            while (aStart < aLength && theString[aStart] == ' ')
                aStart++;
            // A code's channel bytes are never a boundary, a space among them included.
            size_t anEnd = aStart;
            while (anEnd < aLength && theString[anEnd] != ' ')
                anEnd = IsCode(theString, anEnd) ? std::min(anEnd + CODE_LENGTH, aLength) : anEnd + 1;

            // The candidate is taken from aPos, so the spaces before the word stay inside a piece.
            std::string aCandidate = aCur + theString.substr(aPos, anEnd - aPos);
            if (GetCodedStringWidth(aCandidate) > aLimit)
            {
                // A single word wider than the limit is never split; it gets a piece of its own.
                mPhysLines.push_back(aCur);
                mPhysLineOwner.push_back(theLineIdx);
                // The colour in force carries over to the next piece.
                const size_t aCode = FindLastCode(aCur);
                // A new piece starts at the word itself, leading spaces dropped, behind a copy of
                // the last code, so the colour in force carries over.
                aCur = aCode == std::string::npos ? std::string() : aCur.substr(aCode, CODE_LENGTH);
                aCur += theString.substr(aStart, anEnd - aStart);
            }
            else
                aCur = std::move(aCandidate);
            aPos = anEnd;
        }
    }
    // An empty stored line still gets one empty piece, so it keeps its place on screen.
    if (!aCur.empty() || theString.empty())
    {
        mPhysLines.push_back(aCur);
        mPhysLineOwner.push_back(theLineIdx);
    }
}

void TextWidget::AddLine(const std::string& theString)
{
    // An empty line is stored as one space.
    const std::string aLine = theString.empty() ? std::string(" ") : theString;
    // Read before anything changes, so following the end depends on where the view was before this
    // line.
    const bool wasAtEnd = mScrollbar != nullptr && mScrollbar->IsAtEnd();
    mLines.push_back(aLine);

    const int aCount = static_cast<int>(mLines.size());
    if (aCount > mMaxLines)
    {
        // Ten more than needed, so the shift runs once every ten lines; never the new line.
        const int aDrop = std::min(aCount - mMaxLines + TRIM_EXTRA, aCount - 1);
        // With mMaxLines 2048 and 2049 lines, aDrop is 11 and 2038 lines remain.
        mLines.erase(mLines.begin(), mLines.begin() + aDrop);
        int aPhysDrop = 0;
        // Owners rise along the list, so the pieces to drop are a prefix: those whose owner falls
        // below aDrop.
        while (aPhysDrop < static_cast<int>(mPhysLineOwner.size()) && mPhysLineOwner[aPhysDrop] < aDrop)
            aPhysDrop++;
        mPhysLines.erase(mPhysLines.begin(), mPhysLines.begin() + aPhysDrop);
        mPhysLineOwner.erase(mPhysLineOwner.begin(), mPhysLineOwner.begin() + aPhysDrop);
        for (int& anOwner : mPhysLineOwner)
            anOwner -= aDrop;
        // Selection points move up by the dropped pieces, and a point whose line was dropped goes
        // to the start.
        for (TPoint<int>& aPoint : mSelPoints)
        {
            aPoint.mY -= aPhysDrop;
            if (aPoint.mY < 0)
                aPoint = TPoint<int>(0, 0);
        }
        if (mScrollbar != nullptr)
            mScrollbar->SetValue(mScrollbar->mValue - aPhysDrop);
    }

    // Without a font or a bar the new line is only stored, and the next Resize wraps it.
    if (CanShow())
    {
        WrapLine(static_cast<int>(mLines.size()) - 1, aLine);
        mScrollbar->SetMaxValue(static_cast<double>(mPhysLines.size()));
        if (wasAtEnd)
            mScrollbar->ScrollToEnd();
    }
    MarkDirty();
}

void TextWidget::Resize(const TRectangle<int>& theRect)
{
    Widget::Resize(theRect);
}

void TextWidget::Resize(int x, int y, int theWidth, int theHeight)
{
    Widget::Resize(x, y, theWidth, theHeight);
    if (!CanShow())
        return;

    // Whole lines fitting inside the margins, or 1 when the height is at most the font height plus
    // 16: height 208 with a 20-pixel font gives 10.
    const int aFontHeight = mFont->GetHeight();
    double aPerPage = 1.0;
    if (mHeight > aFontHeight + 16)
        aPerPage = (mHeight - 2.0 * MARGIN) / aFontHeight;

    // The bar's value can name one past the last physical line before the first resize.
    int aKeep = 0;
    if (!mPhysLineOwner.empty())
    {
        const int aLast = static_cast<int>(mPhysLineOwner.size()) - 1;
        // The stored line that owns the piece now at the top; after the rewrap the view starts at
        // that line's first piece.
        aKeep = mPhysLineOwner[ToIndex(mScrollbar->mValue, aLast)];
    }

    mPhysLines.clear();
    mPhysLineOwner.clear();
    int aNewTop = 0;
    for (size_t i = 0; i < mLines.size(); i++)
    {
        if (static_cast<int>(i) == aKeep)
            aNewTop = static_cast<int>(mPhysLines.size());
        WrapLine(static_cast<int>(i), mLines[i]);
    }

    // Read before the new maximum is set, so it reflects the position in the old layout.
    const bool wasAtEnd = mScrollbar->IsAtEnd();
    mLinesPerPage = aPerPage;
    mScrollbar->SetMaxValue(static_cast<double>(mPhysLines.size()));
    // The bar gets whole lines, while mLinesPerPage keeps the fraction for Draw.
    mScrollbar->SetPageSize(static_cast<int>(aPerPage));
    mScrollbar->SetValue(aNewTop);
    // Staying at the end wins over keeping the top line.
    if (mFollowEnd && wasAtEnd)
        mScrollbar->ScrollToEnd();
}

// Clears to white and clips to the inset area. It draws from the line at mScrollPos through one
// past the page count, so a part line shows at the bottom: position 5 and 10.4 lines per page draw
// pieces 5 to 16, capped at the last.
void TextWidget::Draw(Graphics* g)
{
    if (!CanShow())
        return;

    g->SetColor(Color(255, 255, 255));
    g->FillRect(0, 0, mWidth, mHeight);

    Graphics aText(*g);
    aText.IntersectClipRect(MARGIN, MARGIN, mWidth - 2 * MARGIN, mHeight - 2 * MARGIN);
    aText.SetColor(Color(0, 0, 0));
    aText.SetFont(mFont);

    const int aCount = static_cast<int>(mPhysLines.size());
    const int aTop = ToIndex(mScrollPos, aCount);
    const int aLast = std::min(aCount - 1, aTop + ToIndex(mLinesPerPage, aCount) + 1);
    const int aFontHeight = mFont->GetHeight();
    const int anAscent = mFont->GetAscent();
    for (int i = aTop; i <= aLast; i++)
    {
        // Each line's baseline lies one font height below the one before, starting at the ascent
        // plus the margin.
        const int y = (i - aTop) * aFontHeight + anAscent + MARGIN;
        int aRange[2];
        GetSelectedRange(i, aRange);
        DrawCodedStringSelected(&aText, mPhysLines[i], MARGIN, y, aRange[0], aRange[1]);
    }
}

// Draws plain runs one after another, moving right by each run's measured width. With colours it
// starts in black and each code changes the colour; without them codes are skipped and the
// caller's colour stays. A code cut off at the end stops the drawing.
void TextWidget::DrawCodedString(Graphics* g, const std::string& theString, int x, int y, bool useColors)
{
    if (useColors)
        g->SetColor(Color(0, 0, 0));

    int aDX = 0;
    std::string aRun;
    auto Flush = [&]
    {
        if (aRun.empty())
            return;
        g->DrawString(aRun, x + aDX, y);
        if (g->GetFont() != nullptr)
            aDX += g->GetFont()->StringWidth(aRun);
        aRun.clear();
    };

    for (size_t i = 0; i < theString.size(); i++)
    {
        if (!IsCode(theString, i))
        {
            aRun += theString[i];
            continue;
        }
        Flush();
        if (IsCutCode(theString, i))
            return;
        if (useColors)
            g->SetColor(CodeColor(theString, i));
        i += CODE_LENGTH - 1;
    }
    Flush();
}

// Draws the line normally, then fills a box from the measured widths of the two prefixes. Inside
// that box it draws the line again in white without its codes, so selected text reads white on the
// fill. The range counts bytes of the physical line.
void TextWidget::DrawCodedStringSelected(Graphics* g, const std::string& theString, int x, int y,
                                         int theSelStart, int theSelEnd)
{
    DrawCodedString(g, theString, x, y, true);
    if (theSelEnd <= theSelStart || g->GetFont() == nullptr)
        return;

    const int aStartX = GetCodedStringWidth(theString.substr(0, std::max(theSelStart, 0)));
    const int aWidth = GetCodedStringWidth(theString.substr(0, std::max(theSelEnd, 0))) - aStartX;
    const int aTop = y - g->GetFont()->GetAscent();
    const int aHeight = g->GetFont()->GetHeight();

    Graphics aSelected(*g);
    aSelected.IntersectClipRect(x + aStartX, aTop, aWidth, aHeight);
    g->SetColor(SELECTION_FILL);
    g->FillRect(x + aStartX, aTop, aWidth, aHeight);
    aSelected.SetColor(Color(255, 255, 255));
    DrawCodedString(&aSelected, theString, x, y, false);
}

// Keys are ignored.
void TextWidget::KeyDown(int) {}

void TextWidget::MouseDown(int x, int y, int theBtnNum, int theClickCount)
{
    Widget::MouseDown(x, y, theBtnNum, theClickCount);
}

void TextWidget::MouseDown(int x, int y, int theClickCount)
{
    Widget::MouseDown(x, y, theClickCount);
    // Positions are taken relative to the inset text area. The press collapses the selection to
    // one point, which stays the anchor.
    GetTextPosAt(x - MARGIN, y - MARGIN, &mSelPoints[0]);
    mSelPoints[1] = mSelPoints[0];
    MarkDirty();
}

void TextWidget::MouseDrag(int x, int y)
{
    Widget::MouseDrag(x, y);
    // A drag moves only the second point.
    GetTextPosAt(x - MARGIN, y - MARGIN, &mSelPoints[1]);
    MarkDirty();
}

void TextWidget::ScrollPositionChanged(int, double thePosition)
{
    // Draw starts from this value.
    mScrollPos = thePosition;
    MarkDirty();
}

// Turns a point into a physical line and byte. Above the text it gives the start; past the last
// line it gives the end of the last line; with no lines the point is left as it was.
void TextWidget::GetTextPosAt(int x, int y, TPoint<int>* thePos)
{
    if (!CanShow())
        return;
    if (y < 0)
    {
        *thePos = TPoint<int>(0, 0);
        return;
    }
    const int aCount = static_cast<int>(mPhysLines.size());
    const int aLine = ToIndex(static_cast<double>(y) / mFont->GetHeight() + mScrollbar->mValue, aCount);
    if (aLine < aCount)
        *thePos = TPoint<int>(GetCharIndexAtX(mPhysLines[aLine], x), aLine);
    else if (aCount > 0)
        *thePos = TPoint<int>(static_cast<int>(mPhysLines.back().size()), aCount - 1);
}

bool TextWidget::IsSelectionReversed()
{
    const TPoint<int>& anAnchor = mSelPoints[0];
    const TPoint<int>& anEnd = mSelPoints[1];
    // The end comes before the anchor when its line is earlier, or its column is earlier on the
    // same line.
    return anEnd.mY < anAnchor.mY || (anEnd.mY == anAnchor.mY && anEnd.mX < anAnchor.mX);
}

// Callers check that at least one physical line exists. A point past the last line moves to that
// line's end, a negative line becomes 0, and the column is held within the line's byte length.
TPoint<int> TextWidget::ClampToLines(const TPoint<int>& thePoint)
{
    const int aLast = static_cast<int>(mPhysLines.size()) - 1;
    if (thePoint.mY > aLast)
        return TPoint<int>(static_cast<int>(mPhysLines[aLast].size()), aLast);
    const int aY = std::max(thePoint.mY, 0);
    const int aLength = static_cast<int>(mPhysLines[aY].size());
    return TPoint<int>(std::clamp(thePoint.mX, 0, aLength), aY);
}

void TextWidget::GetSelectedRange(int thePhysLine, int* theRange)
{
    theRange[0] = 0;
    theRange[1] = 0;
    if (thePhysLine < 0 || thePhysLine >= static_cast<int>(mPhysLines.size()))
        return;

    const int aLength = static_cast<int>(mPhysLines[thePhysLine].size());
    for (int i = 0; i < 2; i++)
    {
        const TPoint<int> aPoint = ClampToLines(mSelPoints[i]);
        if (aPoint.mY < thePhysLine)
            theRange[i] = 0;
        else if (aPoint.mY == thePhysLine)
            theRange[i] = aPoint.mX;
        else
            theRange[i] = aLength;
    }
    if (IsSelectionReversed())
        std::swap(theRange[0], theRange[1]);
}

std::string TextWidget::GetSelectedText()
{
    if (mPhysLines.empty())
        return std::string();

    int aFirst = ClampToLines(mSelPoints[0]).mY;
    int aLast = ClampToLines(mSelPoints[1]).mY;
    if (aFirst > aLast)
        std::swap(aFirst, aLast);

    std::string aText;
    // Lines join with a carriage return and line feed. Code bytes are left out, and a cut-off code
    // ends that line's copy.
    for (int aLine = aFirst; aLine <= aLast; aLine++)
    {
        if (aLine != aFirst)
            aText += "\r\n";
        int aRange[2];
        GetSelectedRange(aLine, aRange);
        const std::string& aString = mPhysLines[aLine];
        for (int i = aRange[0]; i < aRange[1]; i++)
        {
            if (!IsCode(aString, i))
                aText += aString[i];
            else if (IsCutCode(aString, i))
                break;
            else
                i += CODE_LENGTH - 1;
        }
    }
    return aText;
}
} // namespace Ovra
