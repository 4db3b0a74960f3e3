// The edit field fed with real SDL input: keys and text go through the event translator and
// the window procedure, as a player's typing does.
#include "tests/ovraappframework/app/WindowFixture.h"
#include "tests/ovraappframework/graphics/TestFont.h"
#include "tests/ovraappframework/widgets/EditTestSupport.h"

#include "ovraappframework/widgets/EditWidget.h"
#include "platform/sdl/SdlEventSamples.h"

#include <cctype>

using namespace Ovra;
using namespace ovratest;

namespace
{
// The real clipboard arrives with a later part of the application; this one keeps a string.
class ClipboardApp : public WindowApp
{
public:
    // Holds whatever was last copied or cut; tests seed it before a Ctrl+V step and compare it
    // after Ctrl+C or Ctrl+X.
    std::string mClipboard;
    void CopyToClipboard(const std::string& theText) override { mClipboard = theText; }
    std::string GetClipboard() override { return mClipboard; }
};

// Each test gets an 800 x 600 windowed ClipboardApp holding one focused edit field, and every
// pushed SDL event is aimed at its window.
class EditInputTest : public WindowTest
{
protected:
    // Records the field's listener calls as strings such as "AllowChar(5,113)"; tests switch its
    // refusals on and clear its calls.
    EditLog mListener;
    std::unique_ptr<EditWidget> mField;
    TestFont mFont; // 10 pixels a character

    void SetUp() override
    {
        WindowTest::SetUp();
        // The app is replaced before StartApp, so the application that starts is a ClipboardApp,
        // which is what Clipboard() casts on.
        mApp = std::make_unique<ClipboardApp>();
        mApp->mKeepWorkingDir = true;
        mApp->mTitle = "Edit Test";
        mApp->mWidth = 800;
        mApp->mHeight = 600;
        mApp->mWindowed = true;
        StartApp();
        // The 5 is the number the listener records carry first, as in "EditTextEntered(5,hello)".
        mField = std::make_unique<EditWidget>(5, &mListener);
        mField->SetFont(&mFont);
        // The field's left edge sits at window x 100, so a click at window x 115 lands at field x
        // 15.
        mField->Resize(100, 100, 200, 30);
        mApp->mWidgetManager->AddWidget(mField.get());
        // Focused so that the keys and text pushed by the steps are delivered to this field.
        mApp->mWidgetManager->SetFocus(mField.get());
    }

    void TearDown() override
    {
        // The field is taken out of the manager only while it is still in one, and before the base
        // tear-down, while the manager is still reachable through mApp.
        if (mField && mField->mWidgetManager != nullptr)
            mApp->mWidgetManager->RemoveWidget(mField.get());
        WindowTest::TearDown();
    }

    std::string& Clipboard() { return static_cast<ClipboardApp*>(mApp.get())->mClipboard; }
    // Pushed events are aimed at the SDL window behind the app's HWND.
    SDL_Window* Window() { return platform::GetSdlWindow(mApp->mHWnd); }

    // An ASSERT inside these helpers ends only the helper, not the test, so a failed push is
    // reported and the step goes on.
    void Hold(const char* theKey) { ASSERT_TRUE(platform::PushSdlKey(Window(), theKey, true)); }
    void Release(const char* theKey) { ASSERT_TRUE(platform::PushSdlKey(Window(), theKey, false)); }
    void Press(const std::string& theKey)
    {
        Hold(theKey.c_str());
        Release(theKey.c_str());
    }

    // Letters are typed as a key and its text, as a keyboard gives them; other text, and text
    // beyond ASCII, as text alone.
    void Type(const std::string& theText)
    {
        // Any byte above 127 sends the whole string as one text event, so a multi-byte UTF-8
        // sequence is never split across events.
        if (std::any_of(theText.begin(), theText.end(),
                        [](char c) { return static_cast<unsigned char>(c) > 127; }))
        {
            ASSERT_TRUE(platform::PushSdlText(Window(), theText.c_str()));
            return;
        }
        for (char aChar : theText)
        {
            const bool isLetter = std::isalpha(static_cast<unsigned char>(aChar)) != 0;
            // Letters are held under their upper-case key name: 'a' holds "A" while the text "a"
            // is pushed; '!' or a blank is pushed as text with no key.
            const std::string aKey(1, static_cast<char>(std::toupper(static_cast<unsigned char>(aChar))));
            if (isLetter)
                Hold(aKey.c_str());
            ASSERT_TRUE(platform::PushSdlText(Window(), std::string(1, aChar).c_str()));
            if (isLetter)
                Release(aKey.c_str());
        }
    }

    // "<Key>" presses a key by its SDL name, "^" holds Ctrl and "+" Shift for the rest of
    // the step ("^Z", "+<Right>", "^<Left>"); anything else is typed.
    void Step(const std::string& theStep)
    {
        // At least two characters are needed, so a lone "^" or "+" is typed as text.
        if (theStep.size() > 1 && (theStep[0] == '^' || theStep[0] == '+'))
        {
            const char* aModifier = theStep[0] == '^' ? "Left Ctrl" : "Left Shift";
            Hold(aModifier);
            const std::string aRest = theStep.substr(1);
            // After the modifier, "<Right>" presses the key named Right, while "Z" presses the key
            // named Z with no text event, so "^Z" is a bare Ctrl+Z.
            if (aRest[0] == '<')
                Press(aRest.substr(1, aRest.size() - 2));
            else
                Press(aRest);
            Release(aModifier);
        }
        else if (theStep.size() > 2 && theStep[0] == '<')
            Press(theStep.substr(1, theStep.size() - 2));
        else
            Type(theStep);
        // Each step's events are drained before the next step pushes more, so the steps are
        // handled one at a time and in order.
        Drain();
    }

    void Steps(const std::vector<std::string>& theSteps)
    {
        for (const std::string& aStep : theSteps)
            Step(aStep);
    }

    void Start(const std::string& theText, int theCursor, int theAnchor)
    {
        // Fields are written directly, without SetText, so no select-all or undo record follows;
        // an anchor of -1 is how the cases write no selection.
        mField->mText = theText;
        mField->mCursorPos = theCursor;
        mField->mSelectAnchor = theAnchor;
    }

    std::string State() const
    {
        // Gives "'text' cursor anchor", for example "'abc' 3 -1" after typing abc into an empty
        // field.
        return "'" + mField->mText + "' " + std::to_string(mField->mCursorPos) + " " +
               std::to_string(mField->mSelectAnchor);
    }
};
} // namespace

TEST_F(EditInputTest, EditingSteps)
{
    struct Case
    {
        const char* mName;
        std::string mText;
        int mCursor, mAnchor;
        std::vector<std::string> mSteps;
        std::string mExpected; // "'text' cursor anchor"
    };
    // Cut traced: "hello world" with cursor 7 and anchor 3 selects characters 3 to 6, "lo w";
    // removing them leaves "helorld" with the cursor at 3 and no selection. The second ^Z in
    // "redo" brings back what the first undid.
    const Case aCases[] = {
        {"typing", "", 0, -1, {"abc"}, "'abc' 3 -1"},
        {"undo", "", 0, -1, {"abc", "^Z"}, "'' 0 -1"},
        {"redo", "", 0, -1, {"abc", "^Z", "^Z"}, "'abc' 3 -1"},
        {"a run of Backspaces is one undo step",
         "abcdef",
         6,
         -1,
         {"<Backspace>", "<Backspace>", "^Z"},
         "'abcdef' 6 -1"},
        {"a run of Deletes is one undo step",
         "abcdef",
         2,
         -1,
         {"<Delete>", "<Delete>", "^Z"},
         "'abcdef' 2 -1"},
        {"word jump right", "hello world", 0, -1, {"^<Right>"}, "'hello world' 6 -1"},
        {"two word jumps right", "hello world", 0, -1, {"^<Right>", "^<Right>"}, "'hello world' 11 -1"},
        {"word jump left", "hello world", 11, -1, {"^<Left>"}, "'hello world' 6 -1"},
        {"two word jumps left", "hello world", 11, -1, {"^<Left>", "^<Left>"}, "'hello world' 0 -1"},
        {"shift selects", "hello world", 2, -1, {"+<Right>", "+<Right>", "+<Right>"}, "'hello world' 5 2"},
        {"left collapses a selection",
         "hello world",
         2,
         -1,
         {"+<Right>", "+<Right>", "+<Right>", "<Left>"},
         "'hello world' 2 -1"},
        {"right collapses to the far end", "hello world", 5, 2, {"<Right>"}, "'hello world' 5 -1"},
        {"home and end", "hello", 2, -1, {"<Home>"}, "'hello' 0 -1"},
        {"end", "hello", 2, -1, {"<End>"}, "'hello' 5 -1"},
        {"cut", "hello world", 7, 3, {"^X"}, "'helorld' 3 -1"},
        {"copy keeps the selection", "hello world", 7, 3, {"^C"}, "'hello world' 7 3"},
        {"typing replaces a selection", "hello world", 7, 3, {"X"}, "'helXorld' 4 -1"},
        {"backspace removes a selection", "hello world", 3, 7, {"<Backspace>"}, "'helorld' 3 -1"},
        {"control characters keep the selection",
         "hello world",
         7,
         3,
         {"<Escape>", "<Tab>", "^A"},
         "'hello world' 7 3"},
        {"keys without a case keep the selection",
         "hello world",
         7,
         3,
         {"<Up>", "<Down>", "<F2>"},
         "'hello world' 7 3"},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        Clipboard().clear();
        // The field is emptied and its undo state zeroed so that no case can undo into text left
        // by the previous one; Start comes after, since SetText would overwrite its values.
        mField->SetText("", true);
        mField->mUndoText.clear();
        mField->mUndoCursorPos = 0;
        mField->mUndoSelectAnchor = 0;
        mField->mLastEditPos = 0;
        Start(aCase.mText, aCase.mCursor, aCase.mAnchor);
        Steps(aCase.mSteps);
        EXPECT_EQ(State(), aCase.mExpected);
    }
}

TEST_F(EditInputTest, ClipboardAndLimits)
{
    struct Case
    {
        const char* mName;
        std::string mText;
        int mCursor, mAnchor;
        std::string mClipboard;
        int mMaxChars, mMaxPixels;
        char mPasswordChar;
        std::vector<std::string> mSteps;
        std::string mExpected;
        std::string mExpectedClipboard;
    };
    // Limits traced: with 11 characters at most, '!' at 5 makes "hello! world", twelve, and the
    // text is cut back to "hello! worl"; at the end the '!' is refused. A 50-pixel limit with the
    // 10-pixel font keeps "abcde" of seven typed letters.
    const Case aCases[] = {
        {"cut", "hello world", 7, 3, "", -1, -1, 0, {"^X"}, "'helorld' 3 -1", "lo w"},
        {"copy", "hello world", 3, 7, "", -1, -1, 0, {"^C"}, "'hello world' 3 7", "lo w"},
        {"password copy", "hello world", 7, 3, "", -1, -1, '*', {"^C"}, "'hello world' 7 3", "****"},
        {"paste to the line break", "", 0, -1, "one\ntwo", -1, -1, 0, {"^V"}, "'one' 3 -1", "one\ntwo"},
        {"paste to the carriage return", "ab", 1, -1, "xy\r\nz", -1, -1, 0, {"^V"}, "'axyb' 3 -1", "xy\r\nz"},
        {"paste over a selection", "hello world", 5, 0, "bye", -1, -1, 0, {"^V"}, "'bye world' 3 -1", "bye"},
        {"nothing to paste", "hello", 5, 0, "", -1, -1, 0, {"^V"}, "'hello' 5 0", ""},
        {"twelfth character at the end",
         "hello world",
         11,
         -1,
         "",
         11,
         -1,
         0,
         {"!"},
         "'hello world' 11 -1",
         ""},
        {"twelfth character in the middle",
         "hello world",
         5,
         -1,
         "",
         11,
         -1,
         0,
         {"!"},
         "'hello! worl' 6 -1",
         ""},
        {"pasting past the limit", "hello", 5, -1, " world!", 8, -1, 0, {"^V"}, "'hello wo' 8 -1", " world!"},
        {"pixel limit", "", 0, -1, "", -1, 50, 0, {"abcdefg"}, "'abcde' 5 -1", ""},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        Clipboard() = aCase.mClipboard;
        // Every limit is set in every case because the one field is reused; -1 is what the cases
        // pass where no limit is wanted.
        mField->mMaxChars = aCase.mMaxChars;
        mField->mMaxPixels = aCase.mMaxPixels;
        mField->mPasswordChar = aCase.mPasswordChar;
        Start(aCase.mText, aCase.mCursor, aCase.mAnchor);
        Steps(aCase.mSteps);
        EXPECT_EQ(State(), aCase.mExpected);
        EXPECT_EQ(Clipboard(), aCase.mExpectedClipboard);
    }
}

TEST_F(EditInputTest, ARefusedTextUndoesEveryKindOfStep)
{
    // Each step asks AllowText, even a move that leaves the text as it is, and a refusal leaves
    // text, cursor and anchor as they were.
    const std::vector<std::string> aSteps = {"x",       "<Backspace>", "<Delete>", "^V",     "^X",
                                             "^Z",      "<Left>",      "<Right>",  "<Home>", "<End>",
                                             "+<Left>", "^<Left>",     "^<Right>"};
    for (const std::string& aStep : aSteps)
    {
        SCOPED_TRACE(aStep);
        // The clipboard and an older undo text give ^V and ^Z something to change, so an unchanged
        // state shows the refusal took effect.
        Clipboard() = "pasted";
        mField->mUndoText = "older";
        Start("hello world", 7, 3);
        mListener.mRefuseTexts = true;
        // Calls are cleared so that the AllowText found must come from this step alone.
        mListener.mCalls.clear();
        Step(aStep);
        EXPECT_EQ(State(), "'hello world' 7 3");
        EXPECT_FALSE(mListener.Of("AllowText").empty());
        mListener.mRefuseTexts = false;
    }
}

TEST_F(EditInputTest, RefusedKeysAndCharacters)
{
    Start("hello", 5, -1);
    // One key code is refused; the assertion below shows Left doing nothing while Home still moves
    // the cursor from 5 to 0.
    mListener.mRefusedKey = 37;
    Steps({"<Left>", "<Home>"});
    EXPECT_EQ(State(), "'hello' 0 -1") << "Left refused, Home allowed";

    mListener.mRefuseChars = true;
    Clipboard() = "abc";
    // With characters refused, 'q' and each pasted letter are asked for as characters (113, 97, 98
    // and 99 are their ASCII codes) and none is inserted.
    Steps({"q", "^V"});
    EXPECT_EQ(mField->mText, "hello");
    // Letters reach the listener only as characters.
    EXPECT_TRUE(mListener.Of("AllowKey(5,81)").empty());
    // 81 and 86 are the ASCII codes of Q and V, so neither the typed letter nor the V of Ctrl+V
    // was asked for as a key.
    EXPECT_TRUE(mListener.Of("AllowKey(5,86)").empty());
    EXPECT_EQ(mListener.Of("AllowChar"), (std::vector<std::string>{"AllowChar(5,113)", "AllowChar(5,97)",
                                                                   "AllowChar(5,98)", "AllowChar(5,99)"}));
}

TEST_F(EditInputTest, EnterReportsTheText)
{
    Start("hello", 5, -1);
    Step("<Return>");
    EXPECT_EQ(mListener.Of("EditTextEntered"), std::vector<std::string>{"EditTextEntered(5,hello)"});
}

TEST_F(EditInputTest, ExtendedCharactersFollowTheApplicationsFlag)
{
    const std::pair<bool, std::string> aCases[] = {{true, "\xE9\x80"}, {false, ""}};
    // The two typed strings are two- and three-byte UTF-8 sequences; with extended characters
    // allowed each becomes one byte in the field, otherwise none is kept.
    for (const auto& [isAllowed, anExpected] : aCases)
    {
        SCOPED_TRACE(isAllowed);
        mApp->mAllowExtendedChars = isAllowed;
        Start("", 0, -1);
        Steps({"\xC3\xA9", "\xE2\x82\xAC"});
        EXPECT_EQ(mField->mText, anExpected);
    }
}

TEST_F(EditInputTest, AltGrTextReachesTheFieldButLeftAltTextDoesNot)
{
    Start("", 0, -1);
    // Text under Right Alt is accepted, and so is text under Left Ctrl plus Left Alt, giving "@",
    // one byte for the three-byte sequence, and "{".
    Hold("Right Alt");
    Step("@");
    Step("\xE2\x82\xAC");
    Release("Right Alt");
    // Ctrl and Alt together are AltGr as Windows reports it.
    Hold("Left Ctrl");
    Hold("Left Alt");
    Step("{");
    Release("Left Alt");
    Release("Left Ctrl");
    // Left Alt alone: the "r" typed under it must not reach the field.
    Hold("Left Alt");
    Step("r");
    Release("Left Alt");
    Drain();
    EXPECT_EQ(mField->mText, "@\x80{");
}

TEST_F(EditInputTest, SetTextSelectsAllSoTheNextCharacterReplacesIt)
{
    // Passing false selects everything, cursor 3 and anchor 0, so a typed J replaces the whole of
    // Bob.
    mField->SetText("Bob", false);
    EXPECT_EQ(State(), "'Bob' 3 0");
    Step("J");
    EXPECT_EQ(State(), "'J' 1 -1");
}

TEST_F(EditInputTest, DoubleClickSelectsAWordAndTheReleaseSelectsAgain)
{
    Start("hello world", 0, -1);
    SDL_Window* aWindow = Window();
    // 'e' of hello lies at field x 14 to 23, 'r' of world at 74 to 83.
    ASSERT_TRUE(platform::PushSdlMotion(aWindow, 115, 110));
    ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, true, 115, 110, 1));
    ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, false, 115, 110, 1));
    // The second press carries a click count of 2: the word under it, hello, is selected as cursor
    // 5 and anchor 0, and a word selection stays pending for the release.
    ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, true, 115, 110, 2));
    Drain();
    EXPECT_EQ(State(), "'hello world' 5 0");
    EXPECT_TRUE(mField->mWordSelectPending);

    // The release, with a count of 1 and over world, settles the pending selection on that word
    // instead: cursor 11, anchor 6.
    ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, false, 175, 110, 1));
    Drain();
    EXPECT_EQ(State(), "'hello world' 11 6");
    EXPECT_FALSE(mField->mWordSelectPending);

    // A single click only places the cursor.
    ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, true, 125, 110, 1));
    ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, false, 125, 110, 1));
    Drain();
    EXPECT_EQ(State(), "'hello world' 2 -1");
}

TEST_F(EditInputTest, AClickInTheFirstPixelsOfAScrolledFieldLandsBeforeTheFirstVisibleCharacter)
{
    // A 60-pixel field is too narrow for twelve 10-pixel characters, so SetText leaves it
    // scrolled, as the assertion requires.
    mField->Resize(100, 100, 60, 30);
    mField->SetText("abcdefghijkl", false);
    ASSERT_GT(mField->mScrollPos, 0);
    const int aFirstVisible = mField->mScrollPos;
    SDL_Window* aWindow = Window();
    // Window x 102 is field x 2, in the first pixels of the field; the click must put the cursor
    // at the first visible character without scrolling back.
    ASSERT_TRUE(platform::PushSdlMotion(aWindow, 102, 110));
    ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, true, 102, 110, 1));
    ASSERT_TRUE(platform::PushSdlButton(aWindow, 1, false, 102, 110, 1));
    Drain();
    EXPECT_EQ(mField->mCursorPos, aFirstVisible);
    EXPECT_EQ(mField->mScrollPos, aFirstVisible);
}
