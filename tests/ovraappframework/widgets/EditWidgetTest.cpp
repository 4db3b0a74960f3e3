/*
 * Checks the edit field by driving it directly and through the widget manager, then reading back
 * its fields, the text calls logged by the test font, the host's log and the pixels drawn into a
 * memory image. Each test builds its field with MakeField, which gives every field the same size,
 * font and colour table, so the expected numbers follow from 10-pixel characters in a 100 x 30
 * box. The cases cover drawing, the caret blink, scrolling, width limits, the default font, a
 * field without listener, the Tablet PC caret and a refused paste.
 */
#include "EditTestSupport.h"
#include "WidgetTestSupport.h"

#include "tests/ovraappframework/graphics/ImageTestUtil.h"

#include "ovraappframework/widgets/EditWidget.h"
#include "platform/sdl/SdlTextInput.h"
#include "platform/win32/Caret.h"
#include "platform/win32/VirtualKeys.h"

using namespace Ovra;
using namespace ovratest;

namespace
{
// An opaque colour not in the colour table, so any pixel still holding it was left untouched by
// the field.
const uint32_t BACKGROUND = 0xFF102030;
// Colour table entries told apart by their red channel.
const int EDIT_COLORS[5][3] = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}};
// Entry 0 of EDIT_COLORS (red 10) as an opaque pixel: the field's fill.
const uint32_t FILL = 0xFF0A0000;
// Entry 1 (red 20): the one-pixel outline.
const uint32_t OUTLINE = 0xFF140000;
// Entry 3 (red 40): the band drawn for the caret or the selection.
const uint32_t HILITE = 0xFF280000;

// Makes the protected DrawTextAndSelection callable from the tests and keeps every EditWidget
// constructor.
class ExposedEdit : public EditWidget
{
public:
    using EditWidget::DrawTextAndSelection;
    using EditWidget::EditWidget;
};

class EditWidgetTest : public WidgetTest
{
protected:
    // Passed to each field MakeField builds unless another listener is given, so every test can
    // read the field's calls from it.
    EditLog mListener;

    // A 100 x 30 field at (0, 0) with the 10-pixel test font and colours told apart.
    ExposedEdit* MakeField(const std::string& theText = "", EditListener* theListener = nullptr)
    {
        // A null theListener means mListener, so a field with no listener must have mListener
        // cleared after it is made.
        ExposedEdit* aField = Make<ExposedEdit>(5, theListener != nullptr ? theListener : &mListener);
        aField->SetColors(EDIT_COLORS, 5);
        TestFont aFont;
        aField->SetFont(&aFont);
        aField->Resize(0, 0, 100, 30);
        mManager.AddWidget(aField);
        // Sets the text directly rather than through SetText, so no listener is asked and the
        // cursor is put at the end by hand.
        aField->mText = theText;
        aField->mCursorPos = static_cast<int>(theText.size());
        return aField;
    }

    // Only valid for fields given a TestFont, as MakeField does.
    static TestFont& FontOf(EditWidget* theField) { return *static_cast<TestFont*>(theField->mFont); }

    // The columns of row theY that hold theColor, as "first-last" runs.
    static std::string Runs(MemoryImage& theImage, int theY, uint32_t theColor)
    {
        std::string aRuns;
        int aStart = -1;
        // Runs one column past the right edge so that a run reaching the last column is still
        // closed and written.
        for (int x = 0; x <= theImage.GetWidth(); x++)
        {
            const bool isIn = x < theImage.GetWidth() && PixelAt(theImage, x, theY) == theColor;
            if (isIn && aStart < 0)
                aStart = x;
            if (!isIn && aStart >= 0)
            {
                // For example colour in columns 24 and 25 of a 102-wide row gives "24-25"; two
                // runs are joined by a space.
                aRuns += (aRuns.empty() ? "" : " ") + std::to_string(aStart) + "-" + std::to_string(x - 1);
                aStart = -1;
            }
        }
        return aRuns;
    }

    static std::unique_ptr<MemoryImage> Drawn(EditWidget* theField)
    {
        // Two pixels wider and taller than the 100 x 30 field, so the tests can check that drawing
        // stays inside it.
        auto aScreen = MakeImage(102, 32, BACKGROUND);
        Graphics g(aScreen.get());
        theField->Draw(&g);
        return aScreen;
    }
};
} // namespace

TEST_F(EditWidgetTest, BackgroundAndOutline)
{
    ExposedEdit* aField = MakeField("hello");
    auto aScreen = Drawn(aField);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 102; x++)
        {
            // Column 100 onward and row 30 onward lie outside the field and must keep BACKGROUND;
            // the outer ring of the field is outline, the rest fill.
            const bool isOutside = x >= 100 || y >= 30;
            const bool isBorder = x == 0 || y == 0 || x == 99 || y == 29;
            ASSERT_EQ(PixelAt(*aScreen, x, y), isOutside  ? BACKGROUND
                                               : isBorder ? OUTLINE
                                                          : FILL)
                << x << "," << y;
        }
}

TEST_F(EditWidgetTest, TextPlacementColourAndClip)
{
    ExposedEdit* aField = MakeField("hello world");
    // Scrolled past "hello ", so the first call draws "world" from the left margin at x = 4; the
    // clip is 100 minus a 4-pixel margin each side, 92 wide.
    aField->mScrollPos = 6;
    Drawn(aField);
    // Without the focus the second pass draws the text again in the text colour.
    const std::vector<TextCall>& aCalls = FontOf(aField).mCalls;
    ASSERT_EQ(aCalls.size(), 2u);
    const TextCall& aText = aCalls[0];
    EXPECT_EQ(aText.mText, "world");
    EXPECT_EQ(aText.mX, 4);
    EXPECT_EQ(aText.mY, (30 - 20) / 2 + 16);
    EXPECT_EQ(aText.mColor, Color(30, 0, 0));
    EXPECT_EQ(aText.mClipRect, Rect(4, 0, 92, 30));
    EXPECT_EQ(aCalls[1].mColor, Color(30, 0, 0));
}

TEST_F(EditWidgetTest, CaretAndSelectionBands)
{
    struct Case
    {
        const char* mName;
        int mCursor, mAnchor;
        bool mFocus, mHiliteWithoutFocus, mCaretVisible;
        std::string mBand; // columns of colour 3 on a row inside the text line
        Rect mSecondClip;
    };
    // The caret sits at 4 + 2 * 10 = 24 and is 2 pixels wide; a selection from 2 to 5 covers 30
    // pixels from 24. With the caret hidden the band runs two pixels further, and a zero-width
    // second clip means nothing was drawn in the highlight colour.
    const Case aCases[] = {
        {"caret", 2, -1, true, false, true, "24-25", Rect(24, 5, 2, 20)},
        {"caret off", 2, -1, true, false, false, "", Rect(0, 0, 0, 0)},
        {"selection", 5, 2, true, false, true, "24-53", Rect(24, 5, 30, 20)},
        {"selection off", 5, 2, true, false, false, "24-55", Rect(24, 5, 32, 20)},
        {"selection from the right", 2, 5, true, false, false, "26-53", Rect(26, 5, 28, 20)},
        {"no focus", 5, 2, false, false, true, "", Rect(24, 5, 30, 20)},
        {"no focus, hilited", 5, 2, false, true, true, "24-53", Rect(24, 5, 30, 20)},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        ExposedEdit* aField = MakeField("hello world");
        aField->mScrollPos = 0;
        aField->mCursorPos = aCase.mCursor;
        aField->mSelectAnchor = aCase.mAnchor;
        aField->mHasFocus = aCase.mFocus;
        aField->mHiliteWithoutFocus = aCase.mHiliteWithoutFocus;
        aField->mCaretVisible = aCase.mCaretVisible;

        auto aScreen = Drawn(aField);
        EXPECT_EQ(Runs(*aScreen, 15, HILITE), aCase.mBand);
        // Row 4 lies above the text line, so the band must not reach it.
        EXPECT_EQ(Runs(*aScreen, 4, HILITE), "") << "the band keeps to the text line";
        ASSERT_EQ(FontOf(aField).mCalls.size(), 2u);
        const TextCall& aSecond = FontOf(aField).mCalls[1];
        if (aCase.mSecondClip.mWidth > 0)
            EXPECT_EQ(aSecond.mClipRect, aCase.mSecondClip);
        else
            EXPECT_EQ(aSecond.mClipRect.mWidth, 0);
        // The second pass uses colour 4 (red 50) when the field has the focus or highlights
        // without it, else colour 2, the text colour.
        const bool isHilited = aCase.mFocus || aCase.mHiliteWithoutFocus;
        EXPECT_EQ(aSecond.mColor, isHilited ? Color(50, 0, 0) : Color(30, 0, 0));
        // Each case makes a new field, so the old one is taken off the manager first.
        mManager.RemoveWidget(aField);
    }
}

TEST_F(EditWidgetTest, TextAndSelectionAloneDrawNoFillOrOutline)
{
    ExposedEdit* aField = MakeField("hello");
    aField->mHasFocus = true;
    aField->mCaretVisible = true;
    aField->mCursorPos = 1;
    auto aScreen = MakeImage(102, 32, BACKGROUND);
    Graphics g(aScreen.get());
    aField->DrawTextAndSelection(&g);
    // Only the caret at 4 + 1 * 10 = 14 is drawn; the rest of the row and the whole top row keep
    // BACKGROUND, as neither fill nor outline is drawn.
    EXPECT_EQ(Runs(*aScreen, 15, HILITE), "14-15");
    EXPECT_EQ(Runs(*aScreen, 15, BACKGROUND), "0-13 16-101");
    EXPECT_EQ(Runs(*aScreen, 0, BACKGROUND), "0-101");
    EXPECT_EQ(FontOf(aField).Texts(), (std::vector<std::string>{"hello", "hello"}));
}

TEST_F(EditWidgetTest, CaretBlinkFollowsUpdatesAndCursorMoves)
{
    ExposedEdit* aField = MakeField("abc");
    mManager.SetFocus(aField);
    EXPECT_TRUE(aField->mCaretVisible);

    auto anUpdates = [&](int theCount)
    {
        for (int i = 0; i < theCount; i++)
        {
            // Each update starts from a clean state, so mDirty shows whether that single update
            // asked for a redraw.
            CleanAll();
            aField->Update();
        }
    };
    anUpdates(40);
    EXPECT_TRUE(aField->mCaretVisible);
    EXPECT_FALSE(aField->mDirty);
    // The caret stays for 40 updates and flips on the 41st, which also marks the field dirty.
    anUpdates(1);
    EXPECT_FALSE(aField->mCaretVisible) << "the 41st update";
    EXPECT_TRUE(aField->mDirty);
    anUpdates(41);
    EXPECT_TRUE(aField->mCaretVisible);

    // 41 updates hide the caret again; the 10 extra leave the count part way through the next
    // period.
    anUpdates(41 + 10);
    ASSERT_FALSE(aField->mCaretVisible);
    aField->KeyDown(VK_HOME);
    EXPECT_TRUE(aField->mCaretVisible) << "a cursor move shows the caret";
    anUpdates(40);
    EXPECT_TRUE(aField->mCaretVisible) << "and restarts the count";
    anUpdates(1);
    EXPECT_FALSE(aField->mCaretVisible);

    // A key that leaves the cursor does not touch the blink.
    anUpdates(5);
    aField->KeyDown(VK_HOME);
    EXPECT_FALSE(aField->mCaretVisible);

    mManager.SetFocus(nullptr);
    EXPECT_FALSE(aField->mCaretVisible);
    anUpdates(100);
    EXPECT_FALSE(aField->mCaretVisible) << "no blinking without the focus";
}

TEST_F(EditWidgetTest, TextCursorOverTheField)
{
    ExposedEdit* aField = MakeField("abc");
    aField->Resize(20, 20, 100, 30);
    // Starts outside the field, so the log only holds what entering and leaving the field at (20,
    // 20) cause.
    mManager.MouseMove(5, 5);
    mLog.clear();
    mManager.MouseMove(30, 30);
    mManager.MouseMove(5, 5);
    EXPECT_EQ(mLog, (Log{"host.SetCursor(3)", "host.SetCursor(0)"}));
    EXPECT_TRUE(aField->WantsFocus());
}

TEST_F(EditWidgetTest, WordCharacters)
{
    ExposedEdit* aField = MakeField();
    for (char c : std::string("AZaz09_"))
        EXPECT_TRUE(aField->IsWordChar(c)) << c;
    // Bytes above 127 count as non-word characters, as do punctuation and space.
    for (char c : std::string(" ?[]^`{}~@-.\xE9\x80"))
        EXPECT_FALSE(aField->IsWordChar(c)) << c;
}

TEST_F(EditWidgetTest, ScrollingEndsInAFieldNarrowerThanItsLastCharacter)
{
    ExposedEdit* aField = MakeField();
    // Only 'W' is widened to 30 pixels, three times the 10-pixel field width set next.
    FontOf(aField).mWidths['W'] = 30;
    aField->Resize(0, 0, 10, 30);
    aField->SetText("W", false);
    EXPECT_EQ(aField->mScrollPos, 0);
    aField->SetText("abW", false);
    // The scroll position lands on the last character, so the oversized 'W' starts at the left
    // edge.
    EXPECT_EQ(aField->mScrollPos, 2);
    aField->KeyDown(VK_END);
    aField->KeyChar('W');
    EXPECT_EQ(aField->mText, "abWW");
    EXPECT_EQ(aField->mScrollPos, 3);
    // Drawing must cope with a character wider than the field.
    Drawn(aField);
}

TEST_F(EditWidgetTest, SetFontWithTheFieldsOwnFonts)
{
    ExposedEdit* aField = MakeField("abc");
    FontOf(aField).mCharWidth = 7;
    // Handing the field its own font back keeps the 7-pixel width set on it: 3 * 7 = 21.
    aField->SetFont(aField->mFont);
    EXPECT_EQ(aField->mFont->StringWidth("abc"), 21);

    TestFont aCheckFont;
    aCheckFont.mCharWidth = 20;
    aField->SetFont(aField->mFont, &aCheckFont);
    ASSERT_EQ(aField->mWidthChecks.size(), 1u);
    // A check font given through SetFont has no limit of its own (-1).
    EXPECT_EQ(aField->mWidthChecks[0].mWidthLimit, -1);
    aField->SetFont(aField->mFont, aField->mWidthChecks[0].mFont);
    ASSERT_EQ(aField->mWidthChecks.size(), 1u);
    EXPECT_EQ(aField->mWidthChecks[0].mFont->StringWidth("ab"), 40);

    // The check font measures against mMaxPixels.
    aField->mMaxPixels = 50;
    aField->KeyChar('d');
    // At 20 pixels a character only two fit in 50, so "abc" is cut to "ab" and 'd' is not added.
    EXPECT_EQ(aField->mText, "ab");
    Drawn(aField);
}

TEST_F(EditWidgetTest, WidthChecksTrimTheText)
{
    ExposedEdit* aField = MakeField("");
    TestFont aWide;
    aWide.mCharWidth = 25;
    // With 25-pixel characters, "ab" takes 50 of the 60 pixels and "abc" would take 75.
    aField->AddWidthCheckFont(&aWide, 60);
    aField->AddWidthCheckFont(nullptr, 10);
    aField->mMaxPixels = 35; // applies to no font: a width check is set
    for (char c : std::string("abcd"))
        aField->KeyChar(c);
    // The entry without a font does not cut the text to 10 pixels, or "ab" (20 pixels with the
    // field's font) would not remain.
    EXPECT_EQ(aField->mText, "ab");
    aField->ClearWidthCheckFonts();
    aField->KeyChar('c');
    EXPECT_EQ(aField->mText, "abc") << "now the field's own font: 30 pixels";
    // "abcd" at 10 pixels a character is 40, over the 35-pixel limit, so 'd' is refused.
    aField->KeyChar('d');
    EXPECT_EQ(aField->mText, "abc");
}

TEST_F(EditWidgetTest, TheDefaultFontIsMadeAtTheFirstNeed)
{
    // Typed before any draw: the host's font measures it.
    EditWidget* aField = Make<EditWidget>(5, &mListener);
    aField->Resize(0, 0, 100, 30);
    mManager.AddWidget(aField);
    EXPECT_EQ(mHost.mFontRequests, 0);
    aField->mMaxPixels = 40;
    for (char c : std::string("abcdef"))
        aField->KeyChar(c);
    // The host font makes "abcd" exactly 40 pixels, so only 'e' and 'f' are refused.
    EXPECT_EQ(aField->mText, "abcd");
    EXPECT_EQ(mHost.mFontRequests, 1);
    EXPECT_EQ(mHost.mFace, "Arial Unicode MS");
    EXPECT_EQ(mHost.mPointSize, 10);
    Drawn(aField);
    // Drawing after typing does not ask the host for a second font.
    EXPECT_EQ(mHost.mFontRequests, 1);

    // Without a host there is no font: characters are refused, pasting and scrolling pass.
    EditWidget aLoose(6, &mListener);
    aLoose.Resize(0, 0, 10, 10);
    aLoose.mMaxPixels = 40;
    aLoose.KeyChar('a');
    aLoose.KeyChar(22);
    aLoose.SetText("abcdefghijklmnopqrstuvwxyz", false);
    aLoose.KeyChar('a');
    EXPECT_EQ(aLoose.mText, "abcdefghijklmnopqrstuvwxyz");
    // With no font every position maps to index 0.
    EXPECT_EQ(aLoose.GetCharIndexAt(50, 0), 0);
    auto aScreen = MakeImage(10, 10, BACKGROUND);
    Graphics g(aScreen.get());
    aLoose.Draw(&g);
}

TEST_F(EditWidgetTest, AFieldWithoutListenerAllowsEverythingAndReportsNothing)
{
    ExposedEdit* aField = MakeField("", nullptr);
    // MakeField turned a null listener into mListener, so the field's listener is cleared here.
    aField->mListener = nullptr;
    mHost.mClipboard = "xy";
    for (char c : std::string("abc"))
        aField->KeyChar(c);
    aField->KeyDown(VK_LEFT);
    aField->KeyChar(22);
    aField->KeyDown(VK_BACK);
    aField->KeyDown(VK_RETURN);
    aField->KeyChar(26);
    // Typing, moving, pasting and editing all went through without any listener refusing them.
    EXPECT_EQ(aField->mText, "abxyc");
    EXPECT_TRUE(mListener.mCalls.empty());
}

TEST_F(EditWidgetTest, TabletCaret)
{
    platform::CaretState aCaret = platform::GetCaretState();
    // The caret state is global to the platform, so the test first checks no caret is left from an
    // earlier test.
    ASSERT_FALSE(aCaret.mExists);
    HWND aWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
    mHost.mMainWindow = aWindow;

    // Off a Tablet PC the caret is never made.
    ExposedEdit* aField = MakeField("abc");
    mManager.SetFocus(aField);
    EXPECT_FALSE(platform::GetCaretState().mExists);
    mManager.SetFocus(nullptr);

    mHost.mTabletPC = true;
    mManager.SetFocus(aField);
    aCaret = platform::GetCaretState();
    EXPECT_TRUE(aCaret.mExists);
    EXPECT_TRUE(aCaret.mVisible);
    EXPECT_EQ(aCaret.mWindow, aWindow);
    // A zero-width caret at (10, 10) for a field at (0, 0): the lower limit of the range below.
    EXPECT_EQ(aCaret.mWidth, 0);
    EXPECT_EQ(aCaret.mX, 10);
    EXPECT_EQ(aCaret.mY, 10);

    // The caret keeps 10 pixels inside the application; each update places it again.
    const std::pair<TPoint<int>, TPoint<int>> aPlaces[] = {
        {{50, 60}, {50, 60}}, {{5, 700}, {10, 590}}, {{900, 3}, {790, 10}}, {{790, 590}, {790, 590}}};
    // Each place is clamped to 10..790 across and 10..590 down, and the text input area follows
    // the caret.
    for (const auto& [aPos, anExpected] : aPlaces)
    {
        aField->Move(aPos.mX, aPos.mY);
        aField->Update();
        aCaret = platform::GetCaretState();
        EXPECT_EQ(aCaret.mX, anExpected.mX) << aPos.mX;
        EXPECT_EQ(aCaret.mY, anExpected.mY) << aPos.mY;
        const RECT anArea = platform::GetTextInputArea();
        EXPECT_EQ(anArea.left, anExpected.mX);
        EXPECT_EQ(anArea.top, anExpected.mY);
    }

    mManager.SetFocus(nullptr);
    EXPECT_FALSE(platform::GetCaretState().mExists);
    // Losing the focus removes the platform caret and hides the field's own caret.
    EXPECT_FALSE(aField->mCaretVisible);
}

TEST_F(EditWidgetTest, ARefusedPasteThatScrolledFarStillDraws)
{
    ExposedEdit* aField = MakeField("ab");
    aField->Resize(0, 0, 60, 30);
    mHost.mClipboard = std::string(30, 'x');
    mListener.mRefuseTexts = true;
    // Pasting 30 characters would scroll the 60-pixel field, and the listener then refuses the
    // text.
    aField->KeyChar(22);
    EXPECT_EQ(aField->mText, "ab");
    // The scroll position was worked out for the refused text, past the end of this one.
    EXPECT_GT(aField->mScrollPos, 2);
    auto aScreen = Drawn(aField);
    // The scroll position lies past the end of "ab", so the draw calls the font with no text at
    // all.
    EXPECT_EQ(FontOf(aField).Texts(), std::vector<std::string>{});
    aField->KeyDown(VK_HOME);
    EXPECT_EQ(aField->mScrollPos, 0);
}
