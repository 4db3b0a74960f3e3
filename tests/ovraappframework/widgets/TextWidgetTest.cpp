/*
 * Drives a TextWidget and its ScrollbarWidget through the fixture's manager and checks the
 * widget's fields, the bar and the calls a TestFont records. MakeText sets the font, bar and size,
 * then adds both widgets to the manager. Lines then go in by AddLine or SetLines. DrawCalls
 * renders into a fresh image and returns only that draw's font calls, and Select drives a press
 * and drag in widget coordinates. The cases cover word wrapping, in-line colour codes, trimming to
 * a maximum line count, following the end, selection and copying, resize reflow, and widgets
 * lacking a font or bar.
 */
#include "WidgetTestSupport.h"

#include "tests/ovraappframework/graphics/ImageTestUtil.h"

#include "ovraappframework/widgets/ScrollbarWidget.h"
#include "ovraappframework/widgets/TextWidget.h"
#include "platform/win32/VirtualKeys.h"

using namespace Ovra;
using namespace ovratest;

namespace
{
typedef std::vector<std::string> Lines;

// A colour code: the escape byte and three channels.
std::string Code(int r, int g, int b)
{
    // The four bytes go in as given, so a channel can itself be 0xFF or a space byte; several
    // cases below rely on that.
    return std::string{'\xFF', static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
}
const std::string RED = Code(255, 0, 0);

// Turns a point into a pair so EXPECT_EQ can compare and print it directly.
std::pair<int, int> XY(const TPoint<int>& thePoint)
{
    return {thePoint.mX, thePoint.mY};
}

// Texts are 10 pixels a byte, 20 high with an ascent of 16. The widget stands at the
// manager's origin, its bar beside it.
class TextWidgetTest : public WidgetTest
{
protected:
    // Every width, row and baseline worked out below comes from this font's fixed metrics.
    TestFont mFont;
    TextWidget* mText = nullptr;
    ScrollbarWidget* mBar = nullptr;

    // 100 x 108 holds 5 lines of 9 bytes.
    TextWidget* MakeText(int w = 100, int h = 108)
    {
        mText = Make<TextWidget>();
        mText->mFont = &mFont;
        // The bar is attached before Resize; the page-size checks below read mPageSize straight
        // after MakeText.
        mBar = Make<ScrollbarWidget>(3, mText);
        mText->mScrollbar = mBar;
        // With 4-pixel margins the text area is w - 8 by h - 8. The default gives 92 x 100, so 9
        // bytes a row and 5 rows of 20.
        mText->Resize(0, 0, w, h);
        // The bar sits just right of the text, 16 wide and as tall.
        mBar->LayoutBar(w, 0, 16, h);
        mManager.AddWidget(mText);
        mManager.AddWidget(mBar);
        return mText;
    }

    void AddLines(int theCount, int theFirst = 0)
    {
        for (int i = theFirst; i < theFirst + theCount; i++)
            mText->AddLine("L" + std::to_string(i));
    }

    // The calls of one draw of the widget.
    std::vector<TextCall> DrawCalls()
    {
        // Clearing first leaves only this draw's calls in the returned list.
        mFont.mCalls.clear();
        auto anImage = MakeImage(mText->mWidth, mText->mHeight);
        Graphics g(anImage.get());
        mText->Draw(&g);
        return mFont.mCalls;
    }

    std::vector<std::string> DrawnTexts()
    {
        // The returned calls are dropped; Texts reads the same calls back from the font.
        DrawCalls();
        return mFont.Texts();
    }

    // A press at one point and a drag to another, in the widget's coordinates.
    void Select(int x1, int y1, int x2, int y2)
    {
        // The manager routes press, drag and release; its coordinates equal the widget's because
        // the widget stands at the origin.
        mManager.MouseMove(x1, y1);
        mManager.MouseDown(x1, y1, 1);
        mManager.MouseDrag(x2, y2);
        mManager.MouseUp(x2, y2, 1);
    }
};
} // namespace

TEST_F(TextWidgetTest, LinesWrapAtSpacesToTheBox)
{
    struct Case
    {
        std::string mLine;
        Lines mPhys;
    };
    const Case aCases[] = {
        {"", {" "}},
        {"  abc def", {"  abc def"}}, // fits: blanks kept
        {"aaa bbb ccc ddd", {"aaa bbb", "ccc ddd"}},
        {"aaa    bbbbbbb", {"aaa", "bbbbbbb"}},                   // blanks before the break dropped
        {"abcdefghijkl xy", {"", "abcdefghijkl", "xy"}},          // a first word wider than the box
        {"aaaaa bbbb  ", {"aaaaa", "bbbb  "}},                    // trailing blanks stay
        {"ab cd ef gh ij", {"ab cd ef", "gh ij"}},                // fills up to the width
        {"a" + RED + " bcdefghi", {"a" + RED, RED + "bcdefghi"}}, // the colour carries over
    };
    MakeText();
    // Each case starts from Clear, so earlier lines do not change the wrap or the bar. For
    // example, "aaa bbb ccc ddd" breaks after "aaa bbb" (7 bytes), since adding " ccc" would need
    // 11 of the 9.
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mLine);
        mText->Clear();
        mText->AddLine(aCase.mLine);
        // An empty line is stored as a single space, so it still takes a row.
        EXPECT_EQ(mText->mLines, Lines{aCase.mLine.empty() ? " " : aCase.mLine});
        EXPECT_EQ(mText->mPhysLines, aCase.mPhys);
        // Every piece of the one logical line is owned by logical index 0.
        EXPECT_EQ(mText->mPhysLineOwner, std::vector<int>(aCase.mPhys.size(), 0));
        // The bar's maximum is the count of physical lines.
        EXPECT_EQ(mBar->mMaxValue, aCase.mPhys.size());
    }
    // Only the last case is drawn. The code ending the first piece leaves "a" black, and its copy
    // opening the second makes "bcdefghi" red.
    EXPECT_EQ(DrawnTexts(), Lines({"a", "bcdefghi"}));
    EXPECT_EQ(mFont.mCalls.back().mColor, Color(255, 0, 0));
}

TEST_F(TextWidgetTest, ColourCodesSwitchColourHaveNoWidthAndAreNotCopied)
{
    MakeText();
    const std::string aLine = "abc" + RED + "def";
    mText->AddLine(aLine);
    // The four code bytes add no width: six visible bytes at 10 pixels give 60.
    EXPECT_EQ(mText->GetCodedStringWidth(aLine), 60);

    const std::vector<TextCall> aCalls = DrawCalls();
    ASSERT_EQ(aCalls.size(), 2u);
    EXPECT_EQ(aCalls[0].mText, "abc");
    EXPECT_EQ(aCalls[0].mColor, Color(0, 0, 0));
    // Text starts at the 4-pixel margin, the baseline is that margin plus the ascent of 16, and
    // the clip is the area inside the margins.
    EXPECT_EQ(aCalls[0].mX, 4);
    EXPECT_EQ(aCalls[0].mY, 20);
    EXPECT_EQ(aCalls[0].mClipRect, Rect(4, 4, 92, 100));
    EXPECT_EQ(aCalls[1].mText, "def");
    EXPECT_EQ(aCalls[1].mColor, Color(255, 0, 0));
    // The red piece starts after "abc": 4 + 30 = 34.
    EXPECT_EQ(aCalls[1].mX, 34);

    Select(1, 1, 90, 90); // from the top margin to below the last line
    // Copying drops the code bytes and keeps only the visible text.
    EXPECT_EQ(mText->GetSelectedText(), "abcdef");
}

TEST_F(TextWidgetTest, WrappedColourCodeStartsTheNextPiece)
{
    MakeText(58); // 5 bytes a line
    mText->AddLine("abc" + RED + " def");
    // The break falls at the space after the code. The code ends the first piece and is repeated
    // at the start of the second, so the colour survives the wrap.
    EXPECT_EQ(mText->mPhysLines, Lines({"abc" + RED, RED + "def"}));
    const std::vector<TextCall> aCalls = DrawCalls();
    ASSERT_EQ(aCalls.size(), 2u);
    EXPECT_EQ(aCalls[1].mText, "def");
    EXPECT_EQ(aCalls[1].mColor, Color(255, 0, 0));
    // Second row: the first baseline of 20 plus one row of 20.
    EXPECT_EQ(aCalls[1].mY, 40);
}

TEST_F(TextWidgetTest, ChannelByteOfASpaceIsNoWordBoundary)
{
    MakeText(58);
    const std::string aGrey = Code(32, 32, 32);
    // With 5 bytes a row, channel bytes equal to a space inside the code are not taken as break
    // points. Only the real space after "cd" splits the line.
    mText->AddLine("ab" + aGrey + "cd efgh");
    EXPECT_EQ(mText->mPhysLines, Lines({"ab" + aGrey + "cd", aGrey + "efgh"}));
    // The code splits the first row into two draw calls.
    EXPECT_EQ(DrawnTexts(), Lines({"ab", "cd", "efgh"}));
    for (const TextCall& aCall : mFont.mCalls)
        EXPECT_EQ(aCall.mColor, aCall.mText == "ab" ? Color(0, 0, 0) : Color(32, 32, 32)) << aCall.mText;
}

TEST_F(TextWidgetTest, CodeCutShortEndsTheLine)
{
    MakeText();
    for (const std::string& aLine :
         {std::string("abc\xFF\x10", 5), std::string("abc\xFF"), std::string("abc\xFF\x10\x20", 6)})
    {
        // Each line ends in an escape with fewer than three channel bytes. The stub ends the text,
        // so width, colour, drawing, copying and hit-testing all see only "abc".
        SCOPED_TRACE(aLine.size());
        mText->Clear();
        // Resetting the points keeps the previous case's selection from reaching into this line.
        mText->mSelPoints[0] = mText->mSelPoints[1] = TPoint<int>(0, 0);
        mText->AddLine(aLine);
        EXPECT_EQ(mText->GetCodedStringWidth(aLine), 30);
        EXPECT_EQ(mText->GetLastCodeColor(aLine), Color(0, 0, 0));
        EXPECT_EQ(DrawnTexts(), Lines({"abc"}));
        mText->mSelPoints[0] = TPoint<int>(0, 0);
        // The end point is placed past the stub, at the line's full byte length.
        mText->mSelPoints[1] = TPoint<int>(static_cast<int>(aLine.size()), 0);
        EXPECT_EQ(mText->GetSelectedText(), "abc");
        // A point far right of the text maps to the byte count, past the stub.
        EXPECT_EQ(mText->GetCharIndexAtX(aLine, 1000), static_cast<int>(aLine.size()));
    }
}

TEST_F(TextWidgetTest, LastCodeColourIsReadFrontToBack)
{
    MakeText();
    struct Case
    {
        std::string mLine;
        Color mColor;
    };
    const Case aCases[] = {
        {"plain", Color(0, 0, 0)},
        {"x" + RED + "y", Color(255, 0, 0)},                     // a channel of 255 is no escape
        {RED + "x" + Code(1, 2, 3), Color(1, 2, 3)},             // the last one
        {RED + "x" + std::string("\xFF\x01"), Color(255, 0, 0)}, // a cut one does not count
        {Code(255, 255, 255) + "z", Color(255, 255, 255)},
    };
    // Reading from the front makes each 0xFF either an escape or a channel byte of the code before
    // it, never both.
    for (const Case& aCase : aCases)
        EXPECT_EQ(mText->GetLastCodeColor(aCase.mLine), aCase.mColor) << aCase.mLine;
}

TEST_F(TextWidgetTest, TrimmingKeepsViewAndSelectionOnTheirText)
{
    MakeText();
    mText->mMaxLines = 100;
    AddLines(100);
    // The view is moved away from the end so that the trim has to shift it.
    mBar->SetValue(50);
    EXPECT_EQ(mText->mScrollPos, 50);
    Select(4, 9, 19, 49); // from the start of L50 into L52
    const std::string aSelected = mText->GetSelectedText();
    EXPECT_EQ(aSelected, "L50\r\nL51\r\nL5");

    // The 101st line overflows the maximum of 100 and drops 11 lines at once, leaving 90 that
    // start at L11.
    mText->AddLine("L100");
    ASSERT_EQ(mText->mLines.size(), 90u);
    EXPECT_EQ(mText->mLines.front(), "L11");
    EXPECT_EQ(mText->mPhysLineOwner.front(), 0);
    EXPECT_EQ(mText->mPhysLineOwner.back(), 89);
    EXPECT_EQ(mBar->mMaxValue, 90);
    // The view moves up by the 11 dropped lines, 50 - 11 = 39, so it still shows L50.
    EXPECT_EQ(mText->mScrollPos, 39);
    EXPECT_EQ(mText->mPhysLines[39], "L50");
    // The selection points shift by the same 11, so they still cover the same text.
    EXPECT_EQ(mText->GetSelectedText(), aSelected);

    // A point on a dropped line goes to the start.
    mText->mSelPoints[0] = TPoint<int>(2, 5);
    mText->mSelPoints[1] = TPoint<int>(1, 20);
    AddLines(11, 101);
    EXPECT_EQ(mText->mLines.size(), 90u);
    EXPECT_EQ(XY(mText->mSelPoints[0]), std::pair(0, 0));
    EXPECT_EQ(XY(mText->mSelPoints[1]), std::pair(1, 9));
}

TEST_F(TextWidgetTest, DefaultMaximumTrimsElevenAtTheFirstOverflow)
{
    MakeText();
    // 2048 lines fit under the default maximum; the 2049th trims 11, leaving 2038.
    AddLines(2048);
    EXPECT_EQ(mText->mLines.size(), 2048u);
    mText->AddLine("last");
    EXPECT_EQ(mText->mLines.size(), 2038u);
    EXPECT_EQ(mText->mLines.front(), "L11");
    EXPECT_EQ(mText->mPhysLines.size(), 2038u);
    EXPECT_EQ(mText->mScrollPos, 2038 - 5); // it was at the end
}

TEST_F(TextWidgetTest, SmallMaximumNeverTrimsTheNewLine)
{
    // For a maximum of 5 or less, including zero and negatives, each overflow trims but keeps the
    // line just added, so only L5 remains after six lines.
    for (int aMax : {5, 1, 0, -3})
    {
        SCOPED_TRACE(aMax);
        MakeText();
        mText->mMaxLines = aMax;
        AddLines(6);
        EXPECT_EQ(mText->mLines, Lines({"L5"}));
        EXPECT_EQ(mText->mPhysLines, Lines({"L5"}));
        EXPECT_EQ(mText->mPhysLineOwner, std::vector<int>{0});
        EXPECT_EQ(DrawnTexts(), Lines({"L5"}));
        // Removing both widgets lets the next MakeText start from an empty manager.
        mManager.RemoveAllWidgets();
    }
}

TEST_F(TextWidgetTest, AddedLinesFollowTheEndOnlyWhileTheViewIsThere)
{
    MakeText();
    for (int i = 0; i < 8; i++)
    {
        mText->AddLine("L" + std::to_string(i));
        // While at the end the view follows. With 5 rows, i + 1 lines put the top at i + 1 - 5,
        // for example 3 after L7.
        EXPECT_EQ(mText->mScrollPos, std::max(0, i + 1 - 5)) << i;
    }
    EXPECT_EQ(DrawnTexts(), Lines({"L3", "L4", "L5", "L6", "L7"}));

    // Moving away from the end stops the following, so the three lines added next leave the top at
    // 1.
    mBar->SetValue(1);
    AddLines(3, 8);
    EXPECT_EQ(mText->mScrollPos, 1);
    EXPECT_EQ(DrawnTexts().front(), "L1");

    // Back at the end, adding follows whatever mFollowEnd says.
    mText->mFollowEnd = false;
    mBar->ScrollToEnd();
    mText->AddLine("L11");
    // 12 lines less a 5-row page: the view moved to the new end even with mFollowEnd false.
    EXPECT_EQ(mText->mScrollPos, 7);
    EXPECT_EQ(DrawnTexts().back(), "L11");
}

TEST_F(TextWidgetTest, DrawingShowsAPageFromTheScrollPosition)
{
    MakeText();
    AddLines(20);
    mBar->SetValue(2.7); // whole lines only
    const std::vector<TextCall> aCalls = DrawCalls();
    // Seven rows are drawn from the top line down, though only five fit the page.
    ASSERT_EQ(mFont.Texts(), Lines({"L2", "L3", "L4", "L5", "L6", "L7", "L8"}));
    for (size_t i = 0; i < aCalls.size(); i++)
        EXPECT_EQ(aCalls[i].mY, 20 + 20 * static_cast<int>(i));

    // After drawing over a dark fill no pixel is anything but white, so the background covers the
    // whole widget.
    auto anImage = MakeImage(100, 108, 0xFF102030);
    Graphics g(anImage.get());
    mText->Draw(&g);
    EXPECT_EQ(PixelsNot(*anImage, 0xFFFFFFFF), (std::set<std::pair<int, int>>{}));
}

TEST_F(TextWidgetTest, SelectionDrawsWhiteOnNavy)
{
    MakeText();
    mText->AddLine("abc" + RED + "def");
    Select(10, 10, 40, 10); // bytes 1 to 8: bc, the code and d
    // x 10 and x 40 each lie 6 pixels into a byte (a and d, past the margin), and both points land
    // after that byte.
    int aRange[2];
    mText->GetSelectedRange(0, aRange);
    EXPECT_EQ(aRange[0], 1);
    EXPECT_EQ(aRange[1], 8);
    EXPECT_EQ(mText->GetSelectedText(), "bcd");

    mFont.mCalls.clear();
    auto anImage = MakeImage(100, 108);
    Graphics g(anImage.get());
    mText->Draw(&g);
    const uint32_t NAVY = 0xFF000080;
    // The navy box spans b, c and d: x 4 + 10 = 14, width 30, one row of 20 from the top margin.
    EXPECT_EQ(PixelsNot(*anImage, 0xFFFFFFFF), RectPixels(14, 4, 30, 20));
    EXPECT_EQ(PixelAt(*anImage, 14, 4), NAVY);

    ASSERT_EQ(mFont.mCalls.size(), 4u);
    // After the two normal pieces, both pieces are drawn again in white, clipped to the navy box,
    // so only the selected part turns white.
    for (int i : {2, 3})
    {
        EXPECT_EQ(mFont.mCalls[i].mColor, Color(255, 255, 255));
        EXPECT_EQ(mFont.mCalls[i].mClipRect, Rect(14, 4, 30, 20));
    }
    EXPECT_EQ(mFont.mCalls[2].mX, 4);
    EXPECT_EQ(mFont.mCalls[3].mX, 34);
}

TEST_F(TextWidgetTest, PressWithoutDragSelectsNothing)
{
    MakeText();
    AddLines(3);
    // x 15 and y 25 give byte 1 on row 1, and with no drag both points stay there.
    Select(15, 25, 15, 25);
    EXPECT_EQ(XY(mText->mSelPoints[0]), std::pair(1, 1));
    EXPECT_EQ(XY(mText->mSelPoints[1]), std::pair(1, 1));
    EXPECT_EQ(mText->GetSelectedText(), "");
    auto anImage = MakeImage(100, 108);
    Graphics g(anImage.get());
    mText->Draw(&g);
    // An empty selection paints no navy.
    EXPECT_EQ(PixelsNot(*anImage, 0xFFFFFFFF), (std::set<std::pair<int, int>>{}));
}

TEST_F(TextWidgetTest, SelectionReadsTheSameInBothDirections)
{
    MakeText();
    for (const char* aLine : {"zero", "one", "two two", "three", "four"})
        mText->AddLine(aLine);
    // From the middle of line 3 up to the middle of line 1 (rows 20 high from y 4).
    Select(24, 70, 24, 30);
    // y 70 is row 3 and y 30 is row 1. x 24 is 20 pixels in, byte 2 on both, so the end lies
    // before the start.
    EXPECT_TRUE(mText->IsSelectionReversed());
    const std::string anUp = mText->GetSelectedText();
    Select(24, 30, 24, 70);
    EXPECT_FALSE(mText->IsSelectionReversed());
    // Copying orders the points first, so both directions give the same text.
    EXPECT_EQ(mText->GetSelectedText(), anUp);
    EXPECT_EQ(anUp, "e\r\ntwo two\r\nth");

    int aRange[2];
    for (auto [aLine, aStart, anEnd] : {std::tuple{0, 4, 4}, {1, 2, 3}, {2, 0, 7}, {3, 0, 2}, {4, 0, 0}})
    {
        mText->GetSelectedRange(aLine, aRange);
        EXPECT_EQ(aRange[0], aStart) << aLine;
        EXPECT_EQ(aRange[1], anEnd) << aLine;
    }
}

TEST_F(TextWidgetTest, PiecesOfOneWrappedLineJoinWithCrLf)
{
    MakeText();
    mText->AddLine("aaa bbb ccc ddd");
    Select(1, 1, 99, 99);
    // The break between two pieces of one logical line is copied as CRLF, the same as between
    // logical lines.
    EXPECT_EQ(mText->GetSelectedText(), "aaa bbb\r\nccc ddd");
}

TEST_F(TextWidgetTest, PressesOutsideTheTextKeepToItsStartAndEnd)
{
    MakeText();
    AddLines(12); // scrolled to the end: L7 at the top
    // 12 lines less a 5-row page.
    ASSERT_EQ(mText->mScrollPos, 7);
    mManager.MouseDown(50, 2, 1);
    mManager.MouseUp(50, 2, 1);
    EXPECT_EQ(XY(mText->mSelPoints[0]), std::pair(0, 0)); // the very start, however scrolled

    mBar->SetValue(0);
    mManager.MouseDown(50, 104, 1); // below the last line shown: row 5 is L5
    mManager.MouseUp(50, 104, 1);
    // Row 5 starts at y 104, and x 50 is past the end of "L5", so the point takes its byte count
    // of 2.
    EXPECT_EQ(XY(mText->mSelPoints[0]), std::pair(2, 5));

    mText->Clear();
    mText->AddLine("x");
    mManager.MouseDown(50, 80, 1); // below the only line
    mManager.MouseUp(50, 80, 1);
    // Below the last line the point goes to the end of that line.
    EXPECT_EQ(XY(mText->mSelPoints[0]), std::pair(1, 0));
}

TEST_F(TextWidgetTest, ClearKeepsPointsThatThenReadNothingOutOfRange)
{
    MakeText();
    AddLines(20);
    mBar->SetValue(0);
    Select(14, 50, 24, 90); // L2 to L4
    // Start x 14 is byte 1 of L2, and end x 24 is byte 2, the end of L4.
    ASSERT_EQ(mText->GetSelectedText(), "2\r\nL3\r\nL4");

    mText->Clear();
    // Clear leaves the points as they were.
    EXPECT_EQ(XY(mText->mSelPoints[1]), std::pair(2, 4));
    EXPECT_EQ(mBar->mMaxValue, 0);
    EXPECT_EQ(mText->GetSelectedText(), "");

    mText->AddLine("new");
    EXPECT_EQ(mBar->mMaxValue, 1);
    EXPECT_EQ(mText->mScrollPos, 0);
    EXPECT_EQ(mText->GetSelectedText(), "");
    int aRange[2] = {-1, -1};
    mText->GetSelectedRange(0, aRange);
    EXPECT_EQ(aRange[0], aRange[1]);
    const std::vector<TextCall> aCalls = DrawCalls();
    ASSERT_EQ(aCalls.size(), 1u);
    EXPECT_EQ(aCalls[0].mText, "new");
    EXPECT_EQ(aCalls[0].mY, 20);
}

TEST_F(TextWidgetTest, SetLinesShowsOnlyAfterAResize)
{
    MakeText();
    mText->AddLine("old");
    mText->SetLines({"a", "b", "c"});
    // SetLines does not rewrap, so the pieces and the drawing still show the old line.
    EXPECT_EQ(mText->mPhysLines, Lines({"old"}));
    EXPECT_EQ(DrawnTexts(), Lines({"old"}));

    // A resize rebuilds the pieces from the stored lines.
    mText->Resize(0, 0, 100, 108);
    EXPECT_EQ(DrawnTexts(), Lines({"a", "b", "c"}));
    EXPECT_EQ(mBar->mMaxValue, 3);
    EXPECT_EQ(mText->GetLines(), Lines({"a", "b", "c"}));
}

TEST_F(TextWidgetTest, ResizeKeepsTheTopLogicalLineUnlessFollowingTheEnd)
{
    struct Case
    {
        double mValue;
        bool mFollowEnd;
        double mNewValue;
    };
    const Case aCases[] = {
        {3, true, 6},   // the first piece of logical line 3
        {5, true, 15},  // at the end: stays at the end
        {5, false, 10}, // not following: logical line 5 at the top
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mValue);
        // 200 wide holds 19 bytes a row, so each 12-byte line is one piece. At 100 wide "aaaa
        // bbbb" fills the 9 bytes and the number wraps, which doubles the count to 20.
        MakeText(200);
        mText->mFollowEnd = aCase.mFollowEnd;
        for (int i = 0; i < 10; i++)
            mText->AddLine("aaaa bbbb c" + std::to_string(i));
        ASSERT_EQ(mText->mPhysLines.size(), 10u);
        mBar->SetValue(aCase.mValue);

        mText->Resize(0, 0, 100, 108);
        EXPECT_EQ(mText->mPhysLines.size(), 20u);
        EXPECT_EQ(mBar->mValue, aCase.mNewValue);
        EXPECT_EQ(mText->mScrollPos, aCase.mNewValue);
        EXPECT_EQ(mText->mLinesPerPage, 5);
        EXPECT_EQ(mBar->mPageSize, 5);
        mManager.RemoveAllWidgets();
    }
}

TEST_F(TextWidgetTest, ResizeBeforeAnyPageKeepsTheLastLine)
{
    mText = Make<TextWidget>();
    mText->mFont = &mFont;
    mBar = Make<ScrollbarWidget>(3, mText);
    mText->mScrollbar = mBar;
    mText->mFollowEnd = false;
    AddLines(4); // unsized: every line wraps after an empty piece
    EXPECT_EQ(mText->mPhysLines.size(), 8u);
    // With no page yet, the end is the piece count itself.
    EXPECT_EQ(mBar->mValue, 8); // the page is still 0

    mText->Resize(0, 0, 100, 20); // one line a page
    EXPECT_EQ(mText->mLinesPerPage, 1);
    // After rewrapping each line is one piece, and the value goes to the last of them, 4 - 1 = 3,
    // even with mFollowEnd false.
    EXPECT_EQ(mBar->mValue, 3);
    EXPECT_EQ(DrawnTexts().front(), "L3");
}

TEST_F(TextWidgetTest, FractionalPageAndAShortBox)
{
    struct Case
    {
        int mHeight;
        double mPerPage;
    };
    // For 108 and 98 the page is (h - 8) / 20, which gives 5 and 4.5. A height of 36 reads 1 and
    // 37 reads 1.45. The bar's page size is the whole part.
    for (const Case& aCase : {Case{108, 5}, Case{98, 4.5}, Case{36, 1}, Case{37, 1.45}})
    {
        MakeText(100, aCase.mHeight);
        EXPECT_DOUBLE_EQ(mText->mLinesPerPage, aCase.mPerPage) << aCase.mHeight;
        EXPECT_EQ(mBar->mPageSize, static_cast<int>(aCase.mPerPage));
        mManager.RemoveAllWidgets();
    }
}

TEST_F(TextWidgetTest, TabDoesNotLeaveTheWidget)
{
    MakeText();
    Probe* aNext = MakeProbe("next", &mManager, 0, 150, 10, 10);
    mText->mTabNext = aNext;
    mManager.SetFocus(mText);
    // The text widget keeps the tab, so focus does not move to mTabNext.
    mManager.KeyDown(VK_TAB);
    EXPECT_EQ(mManager.mFocusWidget, mText);
}

TEST_F(TextWidgetTest, WithoutFontOrBarLinesAreOnlyStored)
{
    // Case 0 has no font, case 1 no bar, and case 2 a font of height 0.
    for (int aMissing : {0, 1, 2})
    {
        SCOPED_TRACE(aMissing);
        TextWidget* aText = Make<TextWidget>();
        TestFont aFlat;
        aFlat.mHeight = 0;
        aText->mFont = aMissing == 0 ? nullptr : aMissing == 1 ? &mFont : &aFlat;
        ScrollbarWidget* aBar = Make<ScrollbarWidget>(3, aText);
        aText->mScrollbar = aMissing == 1 ? nullptr : aBar;
        aText->Resize(0, 0, 100, 108);
        mManager.AddWidget(aText);

        aText->AddLine("a b");
        aText->AddLine("");
        EXPECT_EQ(aText->mLines, Lines({"a b", " "}));
        // The lines are stored, the empty one as a space, but no pieces are built.
        EXPECT_TRUE(aText->mPhysLines.empty());
        mManager.MouseDown(20, 20, 1);
        mManager.MouseDrag(50, 50);
        mManager.MouseUp(50, 50, 1);
        // With no pieces, the drag leaves the end point at (0, 0).
        EXPECT_EQ(XY(aText->mSelPoints[1]), std::pair(0, 0));
        EXPECT_EQ(aText->GetSelectedText(), "");

        auto anImage = MakeImage(100, 108, 0xFF102030);
        Graphics g(anImage.get());
        aText->Draw(&g);
        // The draw leaves the fill untouched.
        EXPECT_EQ(PixelsNot(*anImage, 0xFF102030), (std::set<std::pair<int, int>>{}));
        // In case 1 the widget's font is mFont, so this also checks that no text was drawn.
        EXPECT_TRUE(mFont.mCalls.empty());
        mManager.RemoveWidget(aText);
    }
}
