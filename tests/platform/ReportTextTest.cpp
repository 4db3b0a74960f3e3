/*
 * Checks the report text helpers. WrapReportText splits text into {start, end} byte ranges using a
 * width measure the caller supplies. ReportEditText is an edit field over bytes, driven one key at
 * a time, with a caret and a byte limit. ReportDisplayAvailable decides from environment variables
 * whether a display can be used. Each test runs a table of cases and traces the inputs, so a
 * failing row can be told apart.
 */
#include "platform/crash/ReportWindows.h"

#include <gtest/gtest.h>

using platform::ReportEditText;
using platform::ReportTextLine;
using platform::WrapReportText;

TEST(ReportTextTest, WrapsAtLineEndsThenAtTheLastSpaceThatFits)
{
    // Six pixels a byte.
    auto aMeasure = [](std::string_view theText) { return static_cast<int>(theText.size()) * 6; };
    struct Case
    {
        const char* mText;
        int mWidth;
        // The end of each range stops before the line break. In "abc\r\ndef" the second line
        // starts at 5, past both bytes of CRLF. Empty text still gives one empty line.
        std::vector<ReportTextLine> mLines;
    } CASES[] = {
        {"", 100, {{0, 0}}},
        {"abc\r\ndef", 100, {{0, 3}, {5, 8}}},
        {"abc\ndef", 100, {{0, 3}, {4, 7}}},
        // A line end at the end leaves an empty last line, where the caret goes after Enter.
        {"ab\r\n", 100, {{0, 2}, {4, 4}}},
        {"one two three", 48, {{0, 8}, {8, 13}}},
        {"one two three", 47, {{0, 4}, {4, 8}, {8, 13}}},
        // A word wider than the line is cut where it must be.
        {"abcdefghij", 24, {{0, 4}, {4, 8}, {8, 10}}},
        {"ab abcdefghij", 24, {{0, 3}, {3, 7}, {7, 11}, {11, 13}}},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(testing::Message() << '"' << aCase.mText << "\" in " << aCase.mWidth);
        // For "one two three" at 48, the first line keeps its trailing space, since "one two " is
        // 8 bytes, 48 pixels. At 47 that no longer fits and the break falls after "one ", even
        // though "one two" alone is 42, so the space has to fit too. A word that fits nowhere is
        // cut at 4 bytes (24 pixels), leaving "ij" as its last piece.
        EXPECT_EQ(WrapReportText(aCase.mText, aCase.mWidth, aMeasure), aCase.mLines);
    }
}

TEST(ReportTextTest, EditFieldTypesDeletesAndMovesTheCaret)
{
    // Keys: '<' left, '>' right, '^' home, '$' end, '#' Backspace, '~' Delete, '\r' Enter;
    // every other byte is typed.
    struct Case
    {
        const char* mKeys;
        // Byte limit for the whole text, where CRLF counts as two. In "abcd\re", Enter at 4 bytes
        // would make 6, so it is dropped and e is typed. In "abc\r", Enter reaches exactly 5 and
        // is kept.
        size_t mMax;
        const char* mText;
        // The caret is a byte offset. In "ab\r<<x" the caret is 4 after Enter, one Left jumps both
        // bytes to 2, the next goes to 1, and x leaves the caret at 2. Home and End stop at the
        // current line's start and at its end before the break.
        size_t mCaret;
    } CASES[] = {
        {"ab\rc", 100, "ab\r\nc", 5},
        // Backspace takes a line break whole.
        {"ab\rc##", 100, "ab", 2},
        {"ab\r<<x", 100, "axb\r\n", 2},
        {"ab\rcd^", 100, "ab\r\ncd", 4},
        {"ab\rcd^<^", 100, "ab\r\ncd", 0},
        {"ab\rcd^<<$", 100, "ab\r\ncd", 2},
        {"ab\rcd^<~", 100, "abcd", 2},
        {"ab^~~~", 100, "", 0},
        {"#~<>", 100, "", 0},
        // Control characters and DEL are not typed; Windows-1252 letters are.
        {"a\x01\x7F\xE9", 100, "a\xE9", 2},
        // At most theMax bytes; a line break needs two.
        {"abcd\re", 5, "abcde", 5},
        {"abcdef", 5, "abcde", 5},
        {"abc\r", 5, "abc\r\n", 5},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mKeys);
        ReportEditText anEdit(aCase.mMax);
        for (const char* aKey = aCase.mKeys; *aKey != '\0'; ++aKey)
        {
            switch (*aKey)
            {
            case '<':
                anEdit.Left();
                break;
            case '>':
                anEdit.Right();
                break;
            case '^':
                anEdit.Home();
                break;
            case '$':
                anEdit.End();
                break;
            case '#':
                anEdit.Backspace();
                break;
            case '~':
                anEdit.Delete();
                break;
            default:
                // The cast keeps bytes above 0x7F, such as 0xE9, as their byte value when typed.
                anEdit.Type(static_cast<uint8_t>(*aKey));
                break;
            }
        }
        EXPECT_EQ(anEdit.GetText(), aCase.mText);
        EXPECT_EQ(anEdit.GetCaret(), aCase.mCaret);
    }
}

TEST(ReportTextTest, DisplayNeedsAServerAndADrawingDriver)
{
    struct Case
    {
        const char* mDisplay;
        const char* mWayland;
        const char* mDriver;
        // True only when a display server is named and SDL_VIDEODRIVER isn't dummy or offscreen.
        // An empty DISPLAY or WAYLAND_DISPLAY counts as not set.
        bool mAvailable;
    } CASES[] = {
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {":0", nullptr, "x11", true},
        {nullptr, nullptr, nullptr, false},
        {"", "", nullptr, false},
        {":0", nullptr, "dummy", false},
        {":0", nullptr, "offscreen", false},
    };
    auto Set = [](const char* theName, const char* theValue)
    {
        // A null value unsets the variable, so each row sees only what it names and nothing left
        // from the row before.
        if (theValue == nullptr)
            unsetenv(theName);
        else
            setenv(theName, theValue, 1);
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(testing::Message() << (aCase.mDisplay ? aCase.mDisplay : "-") << " "
                                        << (aCase.mWayland ? aCase.mWayland : "-") << " "
                                        << (aCase.mDriver ? aCase.mDriver : "-"));
        Set("DISPLAY", aCase.mDisplay);
        Set("WAYLAND_DISPLAY", aCase.mWayland);
        Set("SDL_VIDEODRIVER", aCase.mDriver);
        EXPECT_EQ(platform::ReportDisplayAvailable(), aCase.mAvailable);
    }
}
