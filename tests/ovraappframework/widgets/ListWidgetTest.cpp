/*
 * Checks the list widget through a recording font 12 pixels high, a shared log of listener and
 * host calls, and lists linked as a group through mChildList and mParentList. Lists stand side by
 * side, 80 pixels apart, and an optional scrollbar sits flush to a list's right edge. The tests
 * cover how rows are inserted, sorted and coloured across a group, how the scroll position moves
 * the drawn rows, and how the pointer and wheel drive the hilite, clicks, cursor and bar. They
 * also cover the size a list asks for and the closed report when it leaves the screen.
 */
#include "WidgetTestSupport.h"

#include "tests/ovraappframework/graphics/ImageTestUtil.h"

#include "ovraappframework/widgets/ListWidget.h"
#include "ovraappframework/widgets/ScrollbarWidget.h"

using namespace Ovra;
using namespace ovratest;

namespace
{
typedef std::vector<std::string> Lines;

// Each entry is prefixed with the listener's name, so two lists in one group can be told apart in
// the log.
class LoggingListListener : public ListListener
{
public:
    Log* mLog;
    std::string mName;
    LoggingListListener(Log* theLog, const std::string& theName) : mLog(theLog), mName(theName) {}

    void ListClicked(int theId, int theIdx, int theClickCount) override
    {
        mLog->push_back(Fmt(mName + ".ListClicked", {theId, theIdx, theClickCount}));
    }
    void ListClosed(int theId) override { mLog->push_back(Fmt(mName + ".ListClosed", {theId})); }
    void ListHiliteChanged(int theId, int theOldIdx, int theNewIdx) override
    {
        mLog->push_back(Fmt(mName + ".ListHiliteChanged", {theId, theOldIdx, theNewIdx}));
    }
};

// Rows 12 high (ascent 10), 10 pixels a byte. The first list stands at the manager's
// origin, 80 x 100.
class ListWidgetTest : public WidgetTest
{
protected:
    TestFont mFont;
    LoggingListListener mListenerA{&mLog, "a"};
    LoggingListListener mListenerB{&mLog, "b"};

    ListWidgetTest()
    {
        mFont.mHeight = 12;
        mFont.mAscent = 10;
    }

    // x places lists of one group side by side, at 0, 80 and 160 in these tests.
    ListWidget* MakeList(int theId = 1, ListListener* theListener = nullptr, int x = 0, int w = 80,
                         int h = 100)
    {
        ListWidget* aList = Make<ListWidget>(theId, &mFont, theListener);
        aList->Resize(x, 0, w, h);
        mManager.AddWidget(aList);
        return aList;
    }

    // The bar is 16 wide and as tall as the list. Growing the list by one pixel and shrinking it
    // back leaves its size unchanged but makes it lay out again with the bar attached, which sets
    // the bar's page size.
    ScrollbarWidget* AttachBar(ListWidget* theList)
    {
        ScrollbarWidget* aBar = Make<ScrollbarWidget>(9, theList);
        theList->mScrollbar = aBar;
        aBar->LayoutBar(theList->mX + theList->mWidth, 0, 16, theList->mHeight);
        mManager.AddWidget(aBar);
        theList->Resize(theList->mX, theList->mY, theList->mWidth, theList->mHeight + 1);
        theList->Resize(theList->mX, theList->mY, theList->mWidth, theList->mHeight - 1);
        return aBar;
    }

    // Both directions are set. Chaining Link(a, b) and Link(b, c) makes a group of three.
    static void Link(ListWidget* theFirst, ListWidget* theSecond)
    {
        theFirst->mChildList = theSecond;
        theSecond->mParentList = theFirst;
    }

    static void Fill(ListWidget* theList, const Lines& theLines)
    {
        for (const std::string& aLine : theLines)
            theList->AddLine(aLine, false);
    }

    // The calls are cleared first, so only this draw's text calls are returned. The image is sized
    // like the list.
    std::vector<TextCall> DrawCalls(ListWidget* theList)
    {
        mFont.mCalls.clear();
        auto anImage = MakeImage(theList->mWidth, theList->mHeight);
        Graphics g(anImage.get());
        theList->Draw(&g);
        return mFont.mCalls;
    }

    // Keeps listener entries, which all contain ".List", and host entries, so cursor changes can
    // be checked alongside hilite events.
    Log Heard() const
    {
        Log anEntries;
        for (const std::string& anEntry : mLog)
            if (anEntry.find(".List") != std::string::npos || anEntry.starts_with("host."))
                anEntries.push_back(anEntry);
        return anEntries;
    }
};
} // namespace

TEST_F(ListWidgetTest, AlphabeticalInsertionIsInByteOrder)
{
    struct Case
    {
        Lines mAdded;
        Lines mRows;
        std::vector<int> mResults;
    };
    // Each result is the index where the row was placed. In the last case the second "b" goes
    // after the first, at 1, and "a" then goes to 0. The bar's maximum always equals the row
    // count.
    const Case aCases[] = {
        {{"pear", "apple", "fig"}, {"apple", "fig", "pear"}, {0, 0, 1}},
        {{"apple", "Zebra"}, {"Zebra", "apple"}, {0, 0}},              // case counts
        {{"z", "\xE9t\xE9", "a"}, {"a", "z", "\xE9t\xE9"}, {0, 1, 0}}, // bytes are unsigned
        {{"b", "b", "a"}, {"a", "b", "b"}, {0, 1, 0}},                 // equal goes after
    };
    for (const Case& aCase : aCases)
    {
        ListWidget* aList = MakeList();
        ScrollbarWidget* aBar = AttachBar(aList);
        std::vector<int> aResults;
        for (const std::string& aLine : aCase.mAdded)
            aResults.push_back(aList->AddLine(aLine, true));
        EXPECT_EQ(aList->mLines, aCase.mRows);
        EXPECT_EQ(aResults, aCase.mResults);
        EXPECT_EQ(aBar->mMaxValue, aCase.mRows.size());
        mManager.RemoveAllWidgets();
    }
}

TEST_F(ListWidgetTest, NewRowsTakeTheTextColourAndAppendWhenNotAlphabetical)
{
    ListWidget* aList = MakeList();
    // Colour 2 is the colour a new row takes. A non-alphabetical add appends, and FindLine matches
    // exactly and is case sensitive.
    aList->SetColor(2, Color(1, 2, 3));
    EXPECT_EQ(aList->AddLine("b", false), 0);
    aList->SetColor(2, Color(4, 5, 6));
    EXPECT_EQ(aList->AddLine("a", false), 1);
    EXPECT_EQ(aList->mLines, Lines({"b", "a"}));
    EXPECT_EQ(aList->mLineColors, (std::vector<Color>{Color(1, 2, 3), Color(4, 5, 6)}));
    EXPECT_EQ(aList->FindLine("a"), 1);
    EXPECT_EQ(aList->FindLine("A"), -1);
}

TEST_F(ListWidgetTest, GroupActsAsTheColumnsOfOneTable)
{
    ListWidget* a = MakeList(1);
    ListWidget* b = MakeList(2, nullptr, 80);
    Link(a, b);
    b->SetColor(2, Color(9, 9, 9));

    a->AddLine("x", false);
    EXPECT_EQ(a->mLines, Lines({"x"}));
    // Adding to the first list pads the second with "-". SetLine changes only the list it is
    // called on.
    EXPECT_EQ(b->mLines, Lines({"-"}));
    b->SetLine(0, "y");
    EXPECT_EQ(a->mLines, Lines({"x"}));
    EXPECT_EQ(b->mLines, Lines({"y"}));

    // From the second list: its own rows decide, its colour goes to both.
    EXPECT_EQ(b->AddLine("w", true), 0);
    EXPECT_EQ(a->mLines, Lines({"-", "x"}));
    EXPECT_EQ(b->mLines, Lines({"w", "y"}));
    EXPECT_EQ(a->mLineColors[0], Color(9, 9, 9));

    b->SetColor("y", Color(7, 7, 7));
    EXPECT_EQ(a->mLineColors[1], Color(7, 7, 7));
    EXPECT_EQ(b->mLineColors[1], Color(7, 7, 7));
    a->SetSelect(1);
    EXPECT_EQ(b->mSelectIdx, 1);
    b->RemoveLine(0);
    EXPECT_EQ(a->mLines, Lines({"x"}));
    EXPECT_EQ(b->mLines, Lines({"y"}));
    // Removing row 0 from both leaves the selection at 1 although only one row remains.
    EXPECT_EQ(a->mSelectIdx, 1); // indices stay as numbers

    a->SetHilite(0);
    b->RemoveAll();
    for (ListWidget* aList : {a, b})
    {
        EXPECT_TRUE(aList->mLines.empty());
        EXPECT_TRUE(aList->mLineColors.empty());
        EXPECT_EQ(aList->mSelectIdx, -1);
        EXPECT_EQ(aList->mHiliteIdx, -1);
    }
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ListWidgetTest, SortPadsKeysAndSortsTheWholeGroup)
{
    struct Case
    {
        Lines mRows;
        int mPad;
        bool mAscending;
        Lines mSorted;
    };
    // Padding to 3 digits makes "7" sort before "12" and "100", while without padding byte order
    // gives "100", "12", "7". "B" comes before the lower-case letters. The second list's rows
    // carry a "!" suffix to show they move with the first list's rows.
    const Case aCases[] = {
        {{"100", "7", "12"}, 3, true, {"7", "12", "100"}},
        {{"100", "7", "12"}, 0, true, {"100", "12", "7"}},
        {{"100", "7", "12"}, 3, false, {"100", "12", "7"}},
        {{"b", "B", "a"}, 0, true, {"B", "a", "b"}},
        {{}, 2, true, {}},
    };
    for (const Case& aCase : aCases)
    {
        ListWidget* a = MakeList(1);
        ListWidget* b = MakeList(2, nullptr, 80);
        Link(a, b);
        a->mSortPadDigits = aCase.mPad;
        Fill(a, aCase.mRows);
        for (int i = 0; i < a->GetLineCount(); i++)
            b->SetLine(i, a->GetLine(i) + "!");

        a->Sort(aCase.mAscending);
        EXPECT_EQ(a->mLines, aCase.mSorted);
        for (int i = 0; i < a->GetLineCount(); i++)
            EXPECT_EQ(b->GetLine(i), a->GetLine(i) + "!");
        mManager.RemoveAllWidgets();
    }
}

TEST_F(ListWidgetTest, SortKeyIncludesTheLaterListsAndIsStable)
{
    ListWidget* a = MakeList(1);
    ListWidget* b = MakeList(2, nullptr, 80);
    Link(a, b);
    Fill(a, {"x", "y", "z"});
    for (auto [i, aKey] : {std::pair{0, "2"}, {1, "1"}, {2, "1"}})
        b->SetLine(i, aKey);

    // The key joins a row with the rows of the lists after it. Keys "x2", "y1" and "z1" are
    // already ascending, but with mChildKeyFirst they become "2x", "1y" and "1z", which sort to y,
    // z, x.
    EXPECT_EQ(a->GetSortKey(0), "x2");
    a->Sort(true);
    EXPECT_EQ(a->mLines, Lines({"x", "y", "z"}));
    a->mChildKeyFirst = true;
    EXPECT_EQ(a->GetSortKey(0), "2x");
    a->Sort(true);
    EXPECT_EQ(a->mLines, Lines({"y", "z", "x"}));
    EXPECT_EQ(b->mLines, Lines({"1", "1", "2"}));

    // Sorting from the second list reorders the first too; equal keys keep their order.
    a->SetSelect(0);
    // The second list has no later list, so its keys are just "2", "1", "1". Sorting them
    // descending keeps the two "1" rows in their order and returns the first list to x, y, z. The
    // selection stays at index 0, although the row there changes from y to x.
    b->Sort(false);
    EXPECT_EQ(b->mLines, Lines({"2", "1", "1"}));
    EXPECT_EQ(a->mLines, Lines({"x", "y", "z"}));
    EXPECT_EQ(a->mSelectIdx, 0);

    // Colours travel with their rows.
    ListWidget* c = MakeList(3, nullptr, 160);
    Fill(c, {"a", "b", "a", "b"});
    for (int i = 0; i < 4; i++)
        c->SetLineColor(i, Color(i, 0, 0));
    // Sorted descending and stably, the "b" rows with colours 1 and 3 come first, then the "a"
    // rows with colours 0 and 2.
    c->Sort(false);
    EXPECT_EQ(c->mLines, Lines({"b", "b", "a", "a"}));
    EXPECT_EQ(c->mLineColors,
              (std::vector<Color>{Color(1, 0, 0), Color(3, 0, 0), Color(0, 0, 0), Color(2, 0, 0)}));
}

TEST_F(ListWidgetTest, GroupOfUnequalCountsReadsNoMissingRow)
{
    ListWidget* a = MakeList(1);
    ListWidget* b = MakeList(2, nullptr, 80);
    Fill(a, {"c", "a", "b"});
    b->AddLine("only", false);
    Link(a, b);

    // The second list, linked after filling, has only one row, so row 2's key has nothing
    // appended. Sorting, recolouring and removing row 2 leave that list alone. An insert at 2 then
    // appends a "-" row and a colour to it.
    EXPECT_EQ(a->GetSortKey(2), "b");
    a->Sort(true);
    EXPECT_EQ(a->mLines, Lines({"a", "b", "c"}));
    EXPECT_EQ(b->mLines, Lines({"only"}));
    a->SetLineColor(2, Color(5, 5, 5));
    EXPECT_EQ(b->mLineColors.size(), 1u);
    a->RemoveLine(2);
    EXPECT_EQ(b->mLines, Lines({"only"}));
    EXPECT_EQ(a->AddLine("d", true), 2);
    EXPECT_EQ(b->mLines, Lines({"only", "-"}));
    EXPECT_EQ(b->mLineColors.size(), 2u);
}

TEST_F(ListWidgetTest, OutOfRangeIndicesChangeNothing)
{
    ListWidget* aList = MakeList(1, &mListenerA);
    ScrollbarWidget* aBar = AttachBar(aList);
    Fill(aList, {"a", "b"});
    const std::vector<Color> aColors = aList->mLineColors;
    // Negative indices and indices at or past the row count are all ignored, and the getters
    // return "". SetColor with text that matches no row changes nothing either.
    for (int anIdx : {-1, 2, 100, -7})
    {
        SCOPED_TRACE(anIdx);
        aList->SetLine(anIdx, "x");
        aList->RemoveLine(anIdx);
        aList->SetLineColor(anIdx, Color(1, 1, 1));
        EXPECT_EQ(aList->GetLine(anIdx), "");
        EXPECT_EQ(aList->GetSortKey(anIdx), "");
    }
    aList->SetColor("missing", Color(1, 1, 1));
    EXPECT_EQ(aList->mLines, Lines({"a", "b"}));
    EXPECT_EQ(aList->mLineColors, aColors);
    EXPECT_EQ(aBar->mMaxValue, 2);

    // Hilite and selection past the rows draw nothing for them.
    aList->SetSelect(5);
    aList->SetHilite(7);
    EXPECT_EQ(DrawCalls(aList).size(), 2u);
    aList->RemoveLine(1);
    EXPECT_EQ(aBar->mMaxValue, 1);
}

TEST_F(ListWidgetTest, PageAndDrawnRowsFollowTheScrollPosition)
{
    ListWidget* aList = MakeList();
    ScrollbarWidget* aBar = AttachBar(aList);
    for (int i = 0; i < 20; i++)
        aList->AddLine("r" + std::to_string(i), false);
    // There are 4-pixel margins on every side. The page is (100 - 8) / 12, about 7.67 rows. The
    // first baseline is 4 + 10 = 14, and texts are clipped to the 72 x 92 inner area.
    EXPECT_DOUBLE_EQ(aList->mLinesPerPage, 92.0 / 12);
    EXPECT_DOUBLE_EQ(aBar->mPageSize, 92.0 / 12);

    const std::vector<TextCall> aCalls = DrawCalls(aList);
    ASSERT_EQ(mFont.Texts(), Lines({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"}));
    for (size_t i = 0; i < aCalls.size(); i++)
    {
        EXPECT_EQ(aCalls[i].mY, 14 + 12 * static_cast<int>(i));
        EXPECT_EQ(aCalls[i].mX, 4);
        EXPECT_EQ(aCalls[i].mClipRect, Rect(4, 4, 72, 92));
    }

    // Half a row of scroll moves the text up 0.5 x 12 = 6 pixels.
    aBar->SetValue(0.5);
    EXPECT_EQ(aList->mScrollPos, 0.5);
    const std::vector<TextCall> aShifted = DrawCalls(aList);
    ASSERT_EQ(aShifted.size(), aCalls.size());
    for (size_t i = 0; i < aCalls.size(); i++)
        EXPECT_EQ(aShifted[i].mY, aCalls[i].mY - 6);

    // At 11.2 the drawn rows run from r11 to the last row, r19.
    aBar->SetValue(11.2);
    EXPECT_EQ(mFont.Texts().size(), 9u);
    DrawCalls(aList);
    EXPECT_EQ(mFont.Texts().front(), "r11");
    EXPECT_EQ(mFont.Texts().back(), "r19");
}

TEST_F(ListWidgetTest, SelectedAndHilitedRowsHaveTheirColours)
{
    struct Case
    {
        bool mFillHilite;
        size_t mColorCount;
        Color mSelectedText;
    };
    // Index 5 is the selected-text colour. With only five colours the selected row keeps its own
    // black text.
    const Case aCases[] = {
        {false, 6, Color(255, 255, 255)},
        {true, 6, Color(255, 255, 255)},
        {false, 5, Color(0, 0, 0)}, // no selected-text colour: the row's own
    };
    const uint32_t NAVY = 0xFF000080;
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mFillHilite);
        ListWidget* aList = MakeList(1, nullptr, 0, 60, 60);
        aList->SetColor(1, Color(255, 0, 0));
        Fill(aList, {"a", "b", "c", "d"});
        aList->mColors.resize(aCase.mColorCount);
        aList->mFillHilite = aCase.mFillHilite;
        aList->SetSelect(1);
        aList->SetHilite(2);

        mFont.mCalls.clear();
        auto anImage = MakeImage(60, 60);
        Graphics g(anImage.get());
        aList->Draw(&g);
        ASSERT_EQ(mFont.mCalls.size(), 4u);
        EXPECT_EQ(mFont.mCalls[0].mColor, Color(0, 0, 0));
        EXPECT_EQ(mFont.mCalls[1].mColor, aCase.mSelectedText);
        // Hilited text is drawn in (0, 192, 0). Rows start at y 4 and are 12 high, so row 1 spans
        // y 16..27 and takes the navy selection fill. Row 2, from y 28, is filled navy only when
        // mFillHilite is set. Colour 1 is used for the frame.
        EXPECT_EQ(mFont.mCalls[2].mColor, Color(0, 192, 0));
        EXPECT_EQ(PixelAt(*anImage, 30, 10), 0xFFFFFFFF);
        EXPECT_EQ(PixelAt(*anImage, 30, 16), NAVY);
        EXPECT_EQ(PixelAt(*anImage, 30, 27), NAVY);
        EXPECT_EQ(PixelAt(*anImage, 30, 30), aCase.mFillHilite ? NAVY : 0xFFFFFFFF);
        EXPECT_EQ(PixelAt(*anImage, 0, 0), 0xFFFF0000); // the frame
        EXPECT_EQ(PixelAt(*anImage, 59, 59), 0xFFFF0000);
        mManager.RemoveAllWidgets();
    }
}

TEST_F(ListWidgetTest, JustificationAndRowHeightPlaceTheText)
{
    struct Case
    {
        int mJustify, mItemHeight;
        int mX, mY1;
    };
    // "def" is 30 wide in a 72-wide inner area. Centred it starts at 4 + 21 = 25, and at the right
    // it starts at 4 + 42 = 46, which justification 7 also gives. Row 1's baseline is 4 + 12 + 10
    // = 26. On rows 16 high it is 4 + 16 + 2 + 10 = 32.
    const Case aCases[] = {
        {0, -1, 4, 26},  {1, -1, 25, 26}, {2, -1, 46, 26},
        {7, -1, 46, 26}, {0, 16, 4, 32}, // offset (16 - 12) / 2 on rows 16 high
        {0, 11, 4, 25},                  // (11 - 12) / 2 truncates to 0
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(std::to_string(aCase.mJustify) + " " + std::to_string(aCase.mItemHeight));
        ListWidget* aList = MakeList(1, nullptr, 0, 80, 100);
        aList->mJustify = aCase.mJustify;
        aList->mItemHeight = aCase.mItemHeight;
        Fill(aList, {"abc", "def"});
        const std::vector<TextCall> aCalls = DrawCalls(aList);
        ASSERT_EQ(aCalls.size(), 2u);
        EXPECT_EQ(aCalls[1].mX, aCase.mX);
        EXPECT_EQ(aCalls[1].mY, aCase.mY1);
        mManager.RemoveAllWidgets();
    }
}

TEST_F(ListWidgetTest, HiliteFollowsThePointerAcrossTheGroup)
{
    ListWidget* a = MakeList(1, &mListenerA);
    ListWidget* b = MakeList(2, &mListenerB, 80);
    ListWidget* c = MakeList(3, nullptr, 160);
    Link(a, b);
    Link(b, c);
    Fill(a, {"r0", "r1", "r2", "r3", "r4"});

    // Rows are found as (y - 4) / 12, so y 31 and y 33 both fall in row 2, and a move within the
    // same row reports nothing.
    mManager.MouseMove(10, 2); // the top margin is row 0
    EXPECT_EQ(a->mHiliteIdx, 0);
    mManager.MouseMove(10, 31);
    mLog.clear();
    mManager.MouseMove(12, 33); // the same row
    EXPECT_TRUE(Heard().empty());

    // Row 3 is reported to each listener in the group in order. The third list has no listener but
    // still hilites the row. The host shows the hand cursor.
    mManager.MouseMove(10, 43);
    EXPECT_EQ(Heard(),
              Log({"a.ListHiliteChanged(1,2,3)", "b.ListHiliteChanged(2,2,3)", "host.SetCursor(1)"}));
    EXPECT_EQ(c->mHiliteIdx, 3);

    mLog.clear();
    // (90 - 4) / 12 = 7 is past the five rows, so the hilite clears and the cursor goes back.
    mManager.MouseMove(10, 90); // past the last row
    EXPECT_EQ(Heard(),
              Log({"a.ListHiliteChanged(1,3,-1)", "b.ListHiliteChanged(2,3,-1)", "host.SetCursor(0)"}));

    mManager.MouseMove(10, 43);
    // With mHandOnHilite off, hiliting row 4 at y 55 still sets the cursor to 0.
    a->mHandOnHilite = false;
    mLog.clear();
    mManager.MouseMove(10, 55);
    EXPECT_EQ(Heard().back(), "host.SetCursor(0)");

    mLog.clear();
    mManager.MouseMove(190, 190); // off the list
    EXPECT_EQ(Heard(),
              Log({"a.ListHiliteChanged(1,4,-1)", "b.ListHiliteChanged(2,4,-1)", "host.SetCursor(0)"}));
}

TEST_F(ListWidgetTest, PressOnAHilitedRowReportsItWithoutSelecting)
{
    ListWidget* aList = MakeList(4, &mListenerA);
    Fill(aList, {"r0", "r1", "r2"});
    // y 95 gives row 7, past the last of three, so pressing and releasing there reports nothing.
    mManager.MouseMove(10, 100 - 5); // no row: past the last
    mLog.clear();
    mManager.MouseDown(10, 95, 1);
    mManager.MouseUp(10, 95, 1);
    EXPECT_TRUE(Heard().empty());

    // y 20 is row 1. A negative click count is reported as its magnitude, and 3 is reported as 1.
    // Clicks never change the selection.
    for (auto [aClickCount, aReported] : {std::pair{1, 1}, {-1, 1}, {2, 2}, {-2, 2}, {3, 1}})
    {
        mManager.MouseMove(10, 20);
        mLog.clear();
        mManager.MouseDown(10, 20, aClickCount);
        mManager.MouseUp(10, 20, aClickCount);
        EXPECT_EQ(Heard(), Log({Fmt("a.ListClicked", {4, 1, aReported})})) << aClickCount;
    }
    EXPECT_EQ(aList->mSelectIdx, -1);
}

TEST_F(ListWidgetTest, WheelScrollsFiveRowsAndTheGroupFollowsTheBar)
{
    ListWidget* a = MakeList(1);
    ListWidget* b = MakeList(2, nullptr, 80);
    Link(a, b);
    ScrollbarWidget* aBar = AttachBar(a);
    for (int i = 0; i < 20; i++)
        a->AddLine("r" + std::to_string(i), false);
    aBar->SetValue(8);
    EXPECT_EQ(b->mScrollPos, 8);

    mManager.SetFocus(a);
    // Only the sign of the delta counts. Each step moves five rows and stops at 0: from 8, 120
    // gives 3 and 1 gives 0, then -3 gives 5, 0 leaves it, and -120 gives 10. The second list
    // follows the bar.
    for (auto [aDelta, aValue] : {std::pair{120, 3.0}, {1, 0.0}, {-3, 5.0}, {0, 5.0}, {-120, 10.0}})
    {
        mManager.MouseWheel(aDelta);
        EXPECT_EQ(aBar->mValue, aValue) << aDelta;
        EXPECT_EQ(a->mScrollPos, aValue);
        EXPECT_EQ(b->mScrollPos, aValue);
    }
}

TEST_F(ListWidgetTest, OptimalSize)
{
    ListWidget* aList = MakeList();
    // An empty list asks for only its margins, 16 wide and 8 high. The widest row, 8 bytes, makes
    // 80 + 16 = 96. Ten rows make 10 x 12 + 8 = 128, or 10 x 20 + 8 = 208 with mItemHeight 20.
    EXPECT_EQ(aList->GetOptimalWidth(), 16);
    EXPECT_EQ(aList->GetOptimalHeight(), 8);
    Fill(aList, {"aaaaa", "aaaaaaaa"});
    EXPECT_EQ(aList->GetOptimalWidth(), 96);
    Fill(aList, Lines(8, "a"));
    EXPECT_EQ(aList->GetOptimalHeight(), 128);
    aList->mItemHeight = 20;
    EXPECT_EQ(aList->GetOptimalHeight(), 208);
}

TEST_F(ListWidgetTest, LeavingTheScreenReportsClosed)
{
    ListWidget* aList = MakeList(5, &mListenerA);
    Probe* aPanel = MakeProbe("panel", &mManager, 0, 0, 100, 100);
    // Removing the list reports it closed. Removing a container that holds it does the same.
    mManager.RemoveWidget(aList);
    EXPECT_EQ(Heard(), Log({"a.ListClosed(5)"}));

    // Inside a container, when the container leaves.
    mLog.clear();
    aPanel->AddWidget(aList);
    mManager.RemoveWidget(aPanel);
    EXPECT_EQ(Heard(), Log({"a.ListClosed(5)"}));
    aPanel->RemoveWidget(aList);
}

TEST_F(ListWidgetTest, ZOrderKeepsTheGroupAndBarTogether)
{
    Probe* aProbe = MakeProbe("p", &mManager, 0, 0, 10, 10);
    ListWidget* a = MakeList(1);
    ListWidget* b = MakeList(2, nullptr, 80);
    Link(a, b);
    ScrollbarWidget* aBar = AttachBar(a);
    // Bringing the first list forward moves its bar and the rest of its group with it, ahead of
    // the probe and in that order.
    mManager.BringToFront(a);
    EXPECT_EQ(mManager.mWidgets, (WidgetList{aProbe, a, aBar, b}));
}

TEST_F(ListWidgetTest, ListWithoutFontDrawsMeasuresAndHitsNothing)
{
    // The cases are no font, which leaves mItemHeight at -1, a font 0 high, and a real font with
    // mItemHeight forced to 0. In each case there are no rows per page and no hilite, the list
    // asks for the minimum size, draws no pixel (not even its frame) and makes no text call. Only
    // closed reports and cursor resets are heard.
    for (int aCase : {0, 1, 2})
    {
        SCOPED_TRACE(aCase);
        TestFont aFlat;
        aFlat.mHeight = 0;
        ListWidget* aList = Make<ListWidget>(1,
                                             aCase == 1   ? &aFlat
                                             : aCase == 2 ? &mFont
                                                          : nullptr,
                                             &mListenerA);
        if (aCase == 2)
            aList->mItemHeight = 0;
        EXPECT_EQ(aList->mItemHeight, aCase == 0 ? -1 : 0);
        aList->Resize(0, 0, 80, 100);
        mManager.AddWidget(aList);
        Fill(aList, {"a", "b"});
        EXPECT_EQ(aList->mLinesPerPage, 0);

        mManager.MouseMove(10, 10);
        mManager.MouseDown(10, 10, 1);
        mManager.MouseUp(10, 10, 1);
        EXPECT_EQ(aList->mHiliteIdx, -1);
        EXPECT_EQ(aList->GetOptimalWidth(), 16);
        EXPECT_EQ(aList->GetOptimalHeight(), 8);

        auto anImage = MakeImage(80, 100, 0xFF102030);
        Graphics g(anImage.get());
        aList->Draw(&g);
        EXPECT_EQ(PixelsNot(*anImage, 0xFF102030), (std::set<std::pair<int, int>>{}));
        mManager.RemoveWidget(aList);
        mManager.MouseMove(190, 190);
    }
    EXPECT_TRUE(mFont.mCalls.empty());
    for (const std::string& anEntry : Heard())
        EXPECT_TRUE(anEntry == "a.ListClosed(1)" || anEntry == "host.SetCursor(0)") << anEntry;
}
