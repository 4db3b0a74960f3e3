/*
 * Checks behaviour shared by widgets through Probe widgets that record their calls in mLog,
 * standing alone or under the fixture's manager. The cases cover how a signed click count splits
 * into button and count, and which widgets hiding, showing and resizing mark dirty. They also
 * cover tab and shift-tab links, the colour table, digit counting, text helpers that draw centred,
 * coded and wrapped lines, and numbers drawn from a digit strip. The last cases cover how the
 * manager clears its pre-modal records as widgets leave, and calls made with no manager or no
 * host. CleanAll runs before each step so that each check sees only that step's marks.
 */
#include "WidgetTestSupport.h"

#include "tests/ovraappframework/graphics/RecordingImage.h"

#include "platform/win32/VirtualKeys.h"

#include <algorithm>
#include <climits>
#include <iterator>

using namespace Ovra;
using namespace ovratest;

namespace
{
class WidgetBaseTest : public WidgetTest
{
};
} // namespace

TEST_F(WidgetBaseTest, SignedClickCountsMapToButtonAndCount)
{
    Probe* w = MakeProbe("w", nullptr, 0, 0, 10, 10);
    const struct
    {
        int mSigned;
        int mButton;
        int mCount;
    } aCases[] = {{1, 0, 1}, {2, 0, 2}, {-1, 1, 1}, {-2, 1, 2}, {3, 2, 1}};
    for (const auto& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mSigned);
        mLog.clear();
        w->MouseDown(4, 5, aCase.mSigned);
        w->MouseUp(6, 7, aCase.mSigned);
        // A release is logged twice: first by position only, then with button and count.
        EXPECT_EQ(mLog, (Log{Fmt("w.MouseDown", {4, 5, aCase.mButton, aCase.mCount}), "w.MouseUp(6,7)",
                             Fmt("w.MouseUp", {6, 7, aCase.mButton, aCase.mCount})}));
    }
}

TEST_F(WidgetBaseTest, HidingRedrawsWhatLayBelowShowingOnlyTheWidget)
{
    Probe* below = MakeProbe("below", &mManager, 0, 0, 100, 100);
    Probe* w = MakeProbe("w", &mManager, 10, 10, 20, 20);

    CleanAll();
    w->SetVisible(false);
    // Hiding marks the widget and the one beneath it, whose area is uncovered.
    EXPECT_TRUE(w->mDirty);
    EXPECT_TRUE(below->mDirty);

    CleanAll();
    w->SetVisible(true);
    EXPECT_TRUE(w->mDirty);
    // Showing marks only the widget, which covers what lies below.
    EXPECT_FALSE(below->mDirty);

    CleanAll();
    w->SetVisible(true);
    // Showing a widget that is already visible marks nothing.
    EXPECT_FALSE(w->mDirty);
}

TEST_F(WidgetBaseTest, ResizeMarksOldAndNewAreasButNothingForTheSameRectangle)
{
    Probe* below = MakeProbe("below", &mManager, 0, 0, 100, 100);
    Probe* w = MakeProbe("w", &mManager, 10, 10, 20, 20);

    CleanAll();
    // The same rectangle and the same position mark no widget and not the manager.
    w->Resize(10, 10, 20, 20);
    w->Move(10, 10);
    EXPECT_FALSE(w->mDirty);
    EXPECT_FALSE(below->mDirty);
    EXPECT_FALSE(mManager.mDirty);

    // A move of 5 to the right marks both the widget and the one beneath.
    w->Resize(Rect(15, 10, 20, 20));
    EXPECT_EQ(w->GetRect(), Rect(15, 10, 20, 20));
    EXPECT_TRUE(w->mDirty);
    EXPECT_TRUE(below->mDirty);
}

TEST_F(WidgetBaseTest, TabMovesFocusAlongTheLinksShiftTabOnlyBackward)
{
    struct Case
    {
        bool mShift;
        bool mHasPrev;
        const char* mFocus;
    };
    const Case aCases[] = {
        {false, true, "next"}, {true, true, "prev"}, {true, false, "w"}, // no fall-back to mTabNext
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(std::to_string(aCase.mShift) + std::to_string(aCase.mHasPrev));
        mManager.RemoveAllWidgets();
        // Shift is pressed with no release, so the key table is cleared to keep it from staying
        // down into the next case.
        std::fill(std::begin(mManager.mKeyDown), std::end(mManager.mKeyDown), false);
        Probe* w = MakeProbe("w", &mManager, 0, 0, 10, 10);
        Probe* next = MakeProbe("next", &mManager, 20, 0, 10, 10);
        Probe* prev = MakeProbe("prev", &mManager, 40, 0, 10, 10);
        w->mTabNext = next;
        // Without mTabPrev, shift-tab leaves focus on w instead of taking mTabNext.
        w->mTabPrev = aCase.mHasPrev ? prev : nullptr;
        mManager.SetFocus(w);
        if (aCase.mShift)
            mManager.KeyDown(VK_SHIFT);
        mManager.KeyDown(VK_TAB);
        ASSERT_NE(mManager.mFocusWidget, nullptr);
        EXPECT_EQ(static_cast<Probe*>(mManager.mFocusWidget)->mName, aCase.mFocus);
    }
}

TEST_F(WidgetBaseTest, ColourTableGrowsWithBlackAndIgnoresNegativeIndices)
{
    Probe* w = MakeProbe("w", nullptr, 0, 0, 10, 10);
    // Setting index 5 grows the table to six entries and fills the new ones with opaque black.
    w->SetColor(5, Color(1, 2, 3, 4));
    ASSERT_EQ(w->mColors.size(), 6u);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(w->mColors[i], Color(0, 0, 0, 255)) << i;
    EXPECT_EQ(w->GetColor(5), Color(1, 2, 3, 4));

    // A negative index is ignored. Reads out of range give black, or the default passed in.
    w->SetColor(-1, Color(9, 9, 9));
    EXPECT_EQ(w->mColors.size(), 6u);
    EXPECT_EQ(w->GetColor(-1), Color::Black);
    EXPECT_EQ(w->GetColor(6), Color::Black);
    EXPECT_EQ(w->GetColor(6, Color(7, 7, 7)), Color(7, 7, 7));

    const int aRows[2][4] = {{10, 20, 30, 40}, {50, 60, 70, 80}};
    // Rows of four give red, green, blue and alpha, and they replace the whole table.
    w->SetColors(aRows, 2);
    EXPECT_EQ(w->mColors, (std::vector<Color>{Color(10, 20, 30, 40), Color(50, 60, 70, 80)}));
    const int anOpaqueRows[1][3] = {{1, 2, 3}};
    // Rows of three leave alpha at 255.
    w->SetColors(anOpaqueRows, 1);
    EXPECT_EQ(w->mColors, (std::vector<Color>{Color(1, 2, 3, 255)}));
}

TEST_F(WidgetBaseTest, NumberOfDecimalDigits)
{
    Probe* w = MakeProbe("w", nullptr, 0, 0, 10, 10);
    // A negative number counts its digits without the sign, so -5 gives 1; INT_MAX has 10.
    const std::pair<int, int> aCases[] = {{-5, 1},   {0, 1},         {9, 1},           {10, 2},      {999, 3},
                                          {1000, 4}, {999999999, 9}, {1000000000, 10}, {INT_MAX, 10}};
    for (const auto& [aNumber, aDigits] : aCases)
        EXPECT_EQ(w->GetNumDigits(aNumber), aDigits) << aNumber;
}

TEST_F(WidgetBaseTest, CenteredLineTruncatesTowardZeroAndCoversItsShadow)
{
    TestFont aFont; // 10 pixels a character, ascent 16, height 20
    RecordingImage aScreen(300, 100);
    Graphics g(&aScreen);
    g.SetFont(&aFont);
    Probe* w = MakeProbe("w", nullptr, 0, 0, 101, 30);

    // The left edge is (101 - 30) / 2, truncated to 35. The rectangle's top is the baseline 40
    // less the ascent 16.
    EXPECT_EQ(w->WriteCenteredLine(&g, 40, "abc"), Rect(35, 24, 30, 20));
    // 110 wide in 101: (101 - 110) / 2 is -4, not -5.
    EXPECT_EQ(w->WriteCenteredLine(&g, 40, "abcdefghijk"), Rect(-4, 24, 110, 20));
    ASSERT_EQ(aFont.mCalls.size(), 2u);
    EXPECT_EQ(aFont.mCalls[1].mX, -4);
    EXPECT_EQ(aFont.mCalls[1].mY, 40);

    aFont.mCalls.clear();
    // An offset of (2, 3) draws the shadow first, at 37, 43 in the second colour, then the text at
    // 35, 40. The rectangle covers both, 32 by 23.
    const Rect aRect = w->WriteCenteredLine(&g, 40, "abc", Color(1, 1, 1), Color(2, 2, 2), TPoint<int>(2, 3));
    EXPECT_EQ(aRect, Rect(35, 24, 32, 23));
    ASSERT_EQ(aFont.mCalls.size(), 2u);
    EXPECT_EQ(aFont.mCalls[0].mX, 37);
    EXPECT_EQ(aFont.mCalls[0].mY, 43);
    EXPECT_EQ(aFont.mCalls[0].mColor, Color(2, 2, 2));
    EXPECT_EQ(aFont.mCalls[1].mX, 35);
    EXPECT_EQ(aFont.mCalls[1].mColor, Color(1, 1, 1));
    // The graphics colour is left at the text colour.
    EXPECT_EQ(g.GetColor(), Color(1, 1, 1));

    // A negative offset moves the shadow up and left, so the rectangle starts at 35 - 2, 24 - 3.
    EXPECT_EQ(w->WriteCenteredLine(&g, 40, "abc", Color(1, 1, 1), Color(2, 2, 2), TPoint<int>(-2, -3)),
              Rect(33, 21, 32, 23));
}

TEST_F(WidgetBaseTest, TextHelpersSwitchColourCodesOnForTheCallOnly)
{
    TestFont aFont;
    RecordingImage aScreen(300, 100);
    Graphics g(&aScreen);
    g.SetFont(&aFont);
    // Codes start off, and each helper below draws with them on, then leaves them off again, as
    // checked after each call.
    g.mColorCodesEnabled = false;
    Probe* w = MakeProbe("w", nullptr, 0, 0, 100, 30);

    // The code splits the text into two pieces and adds no width: four visible characters give 40.
    EXPECT_EQ(w->WriteString(&g, "ab^FF0000^cd", 0, 20, -1, -1, true, 0, -1), 40);
    EXPECT_EQ(aFont.Texts(), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_FALSE(g.mColorCodesEnabled);

    const int aHeight = w->GetWordWrappedHeight(&g, 50, "^00FF00^aaa bbb", -1);
    EXPECT_EQ(aHeight, 42); // two lines
    aFont.mCalls.clear();
    // Drawing the same text wrapped returns the height that measuring gave, and the code colours
    // the second line too.
    EXPECT_EQ(w->WriteWordWrapped(&g, Rect(0, 0, 50, 100), "^00FF00^aaa bbb", -1, -1), aHeight);
    EXPECT_EQ(aFont.Texts(), (std::vector<std::string>{"aaa", "bbb"}));
    EXPECT_EQ(aFont.mCalls.back().mColor, Color(0, 255, 0));
    EXPECT_FALSE(g.mColorCodesEnabled);
}

// The blits of a software screen are not relied on here: the recording screen shows
// which part of the strip each digit takes and where it lands.
TEST_F(WidgetBaseTest, NumberStripDrawsEachDigitClippedFromTheStrip)
{
    RecordingImage aStrip(100, 12); // ten digits of 10 x 12
    RecordingImage aScreen(300, 100);
    Graphics g(&aScreen);
    // The translation offsets every blit by (5, 6), so y 20 lands at 26.
    g.Translate(5, 6);
    Probe* w = MakeProbe("w", nullptr, 0, 0, 100, 30);

    struct Blit
    {
        int mSrcX;
        int mX;
        bool operator==(const Blit&) const = default;
    };
    auto Blits = [&]
    {
        std::vector<Blit> aBlits;
        for (const ImageCall& aCall : aScreen.CallsOf("Blt"))
        {
            EXPECT_EQ(aCall.mSrcImage, &aStrip);
            EXPECT_EQ(aCall.mSrcRect.mY, 0);
            EXPECT_EQ(aCall.mSrcRect.mWidth, 10);
            EXPECT_EQ(aCall.mSrcRect.mHeight, 12);
            EXPECT_EQ(aCall.mY, 26);
            // Only the source x and the destination x vary between digits.
            aBlits.push_back({aCall.mSrcRect.mX, static_cast<int>(aCall.mX)});
        }
        aScreen.mCalls.clear();
        return aBlits;
    };

    // Zero draws one digit, at 10 + 5 = 15.
    w->WriteNumberFromStrip(&g, 0, 10, 20, &aStrip, 2);
    EXPECT_EQ(Blits(), (std::vector<Blit>{{0, 15}}));
    // Digits 1, 2, 0, 5 take source x 10, 20, 0, 50, each placed 12 right of the last: 10 wide
    // plus the spacing of 2.
    w->WriteNumberFromStrip(&g, 1205, 10, 20, &aStrip, 2);
    EXPECT_EQ(Blits(), (std::vector<Blit>{{10, 15}, {20, 27}, {0, 39}, {50, 51}}));
    w->WriteNumberFromStrip(&g, -7, 10, 20, &aStrip, 2);
    // A negative number draws nothing.
    EXPECT_EQ(Blits(), (std::vector<Blit>{}));
}

TEST_F(WidgetBaseTest, DetachingClearsThePreModalBackPointers)
{
    Probe* screen = MakeProbe("screen", &mManager, 0, 0, 100, 100);
    Probe* focused = MakeProbe("focused", screen, 0, 0, 10, 10);
    Probe* a = MakeProbe("a", &mManager, 0, 0, 50, 50);
    Probe* b = MakeProbe("b", &mManager, 0, 0, 40, 40);
    // a becomes the base modal while focused has focus, so its record keeps focused. b then
    // records a as both the previous modal and the previous focus.
    mManager.SetFocus(focused);
    mManager.AddBaseModal(a);
    mManager.SetFocus(a);
    mManager.AddBaseModal(b);
    ASSERT_EQ(mManager.mPreModalInfoList.size(), 2u);
    EXPECT_EQ(mManager.mPreModalInfoList.front().mPrevFocusWidget, focused);
    EXPECT_EQ(mManager.mPreModalInfoList.back().mPrevBaseModalWidget, a);
    EXPECT_EQ(mManager.mPreModalInfoList.back().mPrevFocusWidget, a);

    // Removing the screen takes its child out of the tree with it.
    mManager.RemoveWidget(screen);
    // Removing a widget clears it from every pre-modal record, while b, still in the manager,
    // stays.
    mManager.RemoveWidget(a);
    EXPECT_EQ(mManager.mPreModalInfoList.front().mPrevFocusWidget, nullptr);
    EXPECT_EQ(mManager.mPreModalInfoList.back().mPrevBaseModalWidget, nullptr);
    EXPECT_EQ(mManager.mPreModalInfoList.back().mPrevFocusWidget, nullptr);
    EXPECT_EQ(mManager.mPreModalInfoList.back().mBaseModalWidget, b);
}

TEST_F(WidgetBaseTest, HandCursorAndDisablingNeedAManager)
{
    Probe* w = MakeProbe("w", nullptr, 0, 0, 10, 10);
    w->ShowHandCursor(true);
    w->SetDisabled(true);
    w->SetDisabled(false);
    w->SetVisible(false);
    // With no manager, none of these calls reaches the host.
    EXPECT_EQ(mLog, Log{});

    mManager.AddWidget(w);
    mLog.clear();
    w->ShowHandCursor(true);
    w->ShowHandCursor(false);
    // Under the manager the hand cursor becomes host SetCursor 1, and the normal cursor 0.
    EXPECT_EQ(mLog, (Log{"host.SetCursor(1)", "host.SetCursor(0)"}));

    // A manager with no host also takes the call.
    WidgetManager aHostless(nullptr);
    Probe* v = MakeProbe("v", &aHostless, 0, 0, 10, 10);
    v->ShowHandCursor(true);
    aHostless.RemoveWidget(v);
}
