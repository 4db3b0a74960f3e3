/*
 * Exercises the text paths of Graphics through a TestFont with fixed metrics, which records every
 * string it is asked to draw along with its position, colour, clip, destination image and calling
 * context. The fixture gives each case a fresh font and a context on a 400x400 RecordingImage with
 * that font installed. Cases cover plain drawing, ^RRGGBB^ colour codes, justification and
 * substrings in DrawColorCodedString, and the wrapping, measuring, budget and clip rules of
 * DrawWrappedText and GetWrappedTextHeight. Every expected position is derived from the font
 * constants below, so they must match TestFont's metrics.
 */
#include "RecordingImage.h"
#include "TestFont.h"

#include "ovraappframework/graphics/Graphics.h"

#include <gtest/gtest.h>

using namespace Ovra;
using namespace ovratest;

namespace
{
typedef TRectangle<int> Rect;

// The test font: 10 pixels a character, first baseline 14 below the top, descent 4,
// line spacing 24.
const int FIRST_BASELINE = 14;
const int LINE_SPACING = 24;
const int DESCENT = 4;

// Height of a block of n lines: one line is first baseline plus descent, each further line adds
// the spacing. Two lines give 14 + 4 + 24 = 42.
int BlockHeight(int theLines)
{
    return FIRST_BASELINE + DESCENT + (theLines - 1) * LINE_SPACING;
}

// mDest is declared before g so it is built first; g takes its address at construction.
class GraphicsTextTest : public ::testing::Test
{
protected:
    TestFont mFont;
    RecordingImage mDest{400, 400};
    Graphics g{&mDest};

    // The font is installed on g only; a context built inside a case has none.
    void SetUp() override { g.SetFont(&mFont); }

    // (x, y, text) of every string drawn, empty ones included.
    std::vector<std::tuple<int, int, std::string>> Drawn() const
    {
        std::vector<std::tuple<int, int, std::string>> aDrawn;
        for (const TextCall& aCall : mFont.mCalls)
            aDrawn.emplace_back(aCall.mX, aCall.mY, aCall.mText);
        return aDrawn;
    }
};

typedef std::vector<std::tuple<int, int, std::string>> Lines;
} // namespace

// The font receives untranslated coordinates but the clip already translated: (0, 0, 50, 60) moved
// by (3, 4).
TEST_F(GraphicsTextTest, DrawStringHandsTheFontTheContextColourAndClip)
{
    g.Translate(3, 4);
    g.SetClipRect(0, 0, 50, 60);
    g.SetColor(Color(1, 2, 3, 4));
    g.DrawString("hi", 10, 20);
    ASSERT_EQ(mFont.mCalls.size(), 1u);
    const TextCall& aCall = mFont.mCalls[0];
    EXPECT_EQ(aCall.mGraphics, &g);
    // Untranslated: the font applies the translation.
    EXPECT_EQ(aCall.mX, 10);
    EXPECT_EQ(aCall.mY, 20);
    EXPECT_EQ(aCall.mText, "hi");
    EXPECT_EQ(aCall.mColor, Color(1, 2, 3, 4));
    EXPECT_EQ(aCall.mClipRect, Rect(3, 4, 50, 60));
    EXPECT_EQ(g.StringWidth("hi"), 20);

    // With no font set, DrawString draws nothing; the shared font's log stays at one call.
    Graphics aNoFont(&mDest);
    aNoFont.DrawString("hi", 0, 0);
    EXPECT_EQ(mFont.mCalls.size(), 1u);
}

// Each code splits the string: "ab" draws at x 5, "cd" at 5 + 20 = 25. The code sets RGB but keeps
// the current alpha 128. The returned width, 40, counts no code characters, and the context is
// left on the code's colour.
TEST_F(GraphicsTextTest, ColourCodesSplitTheStringAndSetTheColour)
{
    g.SetColor(Color(10, 20, 30, 128));
    EXPECT_EQ(g.DrawColorCodedString("ab^FF0000^cd", 5, 7), 40);
    ASSERT_EQ(mFont.mCalls.size(), 2u);
    EXPECT_EQ(Drawn(), (Lines{{5, 7, "ab"}, {25, 7, "cd"}}));
    EXPECT_EQ(mFont.mCalls[0].mColor, Color(10, 20, 30, 128));
    EXPECT_EQ(mFont.mCalls[1].mColor, Color(255, 0, 0, 128));
    EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 128));
}

// mCodes sets mColorCodesEnabled; mOldColor is the packed RGB that ^oldclr^ restores, and -1 makes
// it restore the starting colour. With codes on, "^^" draws one caret ("a^b", 30 wide); with them
// off every character is measured ("a^^b", 40). Packed 0x112233 gives 17, 34, 51.
TEST_F(GraphicsTextTest, ColourCodeForms)
{
    struct Case
    {
        const char* mText;
        bool mCodes;
        int mOldColor;
        std::vector<std::string> mTexts;
        std::vector<Color> mColors;
        int mWidth;
    };
    const Color aStart(1, 2, 3, 200);
    const Case aCases[] = {
        {"a^^b", true, -1, {"a^b"}, {aStart}, 30},
        {"a^^b", false, -1, {"a^^b"}, {aStart}, 40},
        {"a^FF0000^b", false, -1, {"a^FF0000^b"}, {aStart}, 100},
        // A code that does not fit in eight characters ends the text.
        {"abc^12", true, -1, {"abc"}, {aStart}, 30},
        {"a^00ff00^b^oldclr^c", true, -1, {"a", "b", "c"}, {aStart, Color(0, 255, 0, 200), aStart}, 30},
        {"a^00FF00^b^oldclr^c",
         true,
         0x112233,
         {"a", "b", "c"},
         {aStart, Color(0, 255, 0, 200), Color(17, 34, 51, 200)},
         30},
        // Any other character in a digit place counts as 0; an "o" code that is not
        // "oldclr" gives black.
        {"a^F0zZ0F^b", true, -1, {"a", "b"}, {aStart, Color(0xF0, 0, 0x0F, 200)}, 20},
        {"a^oops!!^b", true, -1, {"a", "b"}, {aStart, Color(0, 0, 0, 200)}, 20},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mText);
        mFont.mCalls.clear();
        g.SetColor(aStart);
        g.mColorCodesEnabled = c.mCodes;
        EXPECT_EQ(g.DrawColorCodedString(c.mText, 0, 0, c.mOldColor), c.mWidth);
        ASSERT_EQ(mFont.mCalls.size(), c.mTexts.size());
        for (size_t i = 0; i < c.mTexts.size(); i++)
        {
            EXPECT_EQ(mFont.mCalls[i].mText, c.mTexts[i]);
            EXPECT_EQ(mFont.mCalls[i].mColor, c.mColors[i]);
            // Every piece here is one character wide, so piece i starts at 10 * i.
            EXPECT_EQ(mFont.mCalls[i].mX, static_cast<int>(10 * i));
        }
    }
}

// Justification 0 centres: (101 - 50) / 2 = 25. 1 right-aligns: 101 - 50 = 51. -1, and any other
// value such as 7, leaves the text at the left.
TEST_F(GraphicsTextTest, JustificationPlacesTheMeasuredText)
{
    struct Case
    {
        int mJustification;
        int mX;
    };
    // 'aaaaa' is 50 wide in a width of 101.
    const Case aCases[] = {{0, 25}, {1, 51}, {-1, 0}, {7, 0}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mJustification);
        mFont.mCalls.clear();
        EXPECT_EQ(g.DrawColorCodedString("aa^FF0000^aaa", 100, 3, 101, c.mJustification, true, 0, -1, -1),
                  50);
        EXPECT_EQ(Drawn(), (Lines{{100 + c.mX, 3, "aa"}, {100 + c.mX + 20, 3, "aaa"}}));
    }

    mFont.mCalls.clear();
    // The seventh and eighth arguments pick a start index and a character count: from index 6 of
    // "hello world", 3 characters give "wor". A count past the end stops at the end, "world", 50
    // wide.
    EXPECT_EQ(g.DrawColorCodedString("hello world", 0, 0, -1, -1, true, 6, 3, -1), 30);
    EXPECT_EQ(mFont.Texts(), std::vector<std::string>{"wor"});
    mFont.mCalls.clear();
    EXPECT_EQ(g.DrawColorCodedString("hello world", 0, 0, -1, -1, true, 6, 50, -1), 50);
    EXPECT_EQ(mFont.Texts(), std::vector<std::string>{"world"});
    mFont.mCalls.clear();
    g.SetColor(Color(1, 1, 1));
    // With drawing off the call only measures: the width is returned, no text reaches the font,
    // and the code does not change the context colour.
    EXPECT_EQ(g.DrawColorCodedString("ab^FF0000^cd", 0, 0, 100, 0, false, 0, -1, -1), 40);
    EXPECT_TRUE(mFont.mCalls.empty());
    EXPECT_EQ(g.GetColor(), Color(1, 1, 1)) << "measuring sets no colour";
}

// Each case lays out in a rectangle at (5, 100); expected lines are given relative to its left
// edge and first baseline.
TEST_F(GraphicsTextTest, WrappedTextBreaksAtBlanksAndNewlines)
{
    struct Case
    {
        const char* mText;
        int mWidth;
        Lines mLines; // relative to the first baseline
    };
    const int L = LINE_SPACING;
    const Case aCases[] = {
        {"aaa bbb", 65, {{0, 0, "aaa"}, {0, L, "bbb"}}},
        {"aaa bbb", 70, {{0, 0, "aaa bbb"}}},
        // A word wider than the line is cut where it overflows.
        {"abcdefgh", 35, {{0, 0, "abc"}, {0, L, "def"}, {0, 2 * L, "gh"}}},
        {"one\n\ntwo", 100, {{0, 0, "one"}, {0, L, ""}, {0, 2 * L, "two"}}},
        // Blanks after a newline stay; after a wrap they go.
        {"ab\n  cd", 100, {{0, 0, "ab"}, {0, L, "  cd"}}},
        {"aaa   bbb", 45, {{0, 0, "aaa "}, {0, L, "bbb"}}},
        // A code is not measured; an escaped caret is one character.
        {"aa^FF0000^a bb", 35, {{0, 0, "aa"}, {20, 0, "a"}, {0, L, "bb"}}},
        {"a^^b^^c^^d", 35, {{0, 0, "a^b"}, {0, L, "^c^"}, {0, 2 * L, "d"}}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mText);
        mFont.mCalls.clear();
        // A zero-height rectangle: the returned height comes from the line count, not the
        // rectangle.
        const int aHeight = g.DrawWrappedText(Rect(5, 100, c.mWidth, 0), c.mText);
        Lines anExpected;
        for (const auto& [x, y, aText] : c.mLines)
            anExpected.emplace_back(5 + x, 100 + FIRST_BASELINE + y, aText);
        EXPECT_EQ(Drawn(), anExpected);
        // Line count recovered from the last line's offset: offset 2L gives 3 lines.
        const int aLines = std::get<1>(c.mLines.back()) / L + 1;
        EXPECT_EQ(aHeight, BlockHeight(aLines));
    }
}

// A character wider than the line still gets a line of its own, so layout always moves forward:
// "aWb" in 35 takes three lines.
TEST_F(GraphicsTextTest, OneOverWideCharacterStillMakesALine)
{
    mFont.mWidths['W'] = 50;
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 35, 0), "aWb"), BlockHeight(3));
    EXPECT_EQ(mFont.Texts(), (std::vector<std::string>{"a", "W", "b"}));

    // A colour code is no character: the line it opens still takes the wide one.
    mFont.mCalls.clear();
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 35, 0), "^FF0000^Wb"), BlockHeight(2));
    EXPECT_EQ(mFont.Texts(), (std::vector<std::string>{"W", "b"}));
    EXPECT_EQ(mFont.mCalls.back().mY, FIRST_BASELINE + LINE_SPACING);

    // Kerning counts against the previous character of the same line.
    mFont.mCalls.clear();
    mFont.mKerns[{'b', 'a'}] = -5;
    // Four 10-pixel characters would need 40; the negative kerning brings "abab" within 30, so it
    // stays on one line.
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 30, 0), "abab"), BlockHeight(1));
    EXPECT_EQ(mFont.Texts(), std::vector<std::string>{"abab"});
}

// Passing a pointer as the last argument reports the width of the last line. A trailing newline
// opens an empty line, adding one spacing to the height and resetting that width to 0. The third
// argument replaces the line spacing: 30 in place of 24.
TEST_F(GraphicsTextTest, ATrailingNewlineAddsALineAndEndsTheLastWidth)
{
    int aLastWidth = 0;
    const int aPlain = g.DrawWrappedText(Rect(0, 0, 100, 0), "two", -1, -1, nullptr, -1, &aLastWidth);
    EXPECT_EQ(aLastWidth, 30);
    aLastWidth = 0;
    const int aTrailing = g.DrawWrappedText(Rect(0, 0, 100, 0), "two\n", -1, -1, nullptr, -1, &aLastWidth);
    EXPECT_EQ(aTrailing, aPlain + LINE_SPACING);
    EXPECT_EQ(aLastWidth, 0);
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 100, 0), "two", 30), aPlain)
        << "one line: no spacing in the height";
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 100, 0), "two\n", 30), aPlain + 30);
}

// The incoming last width shifts the first line right by 20, to x 25. The line is full once 20 +
// "aaa " reaches 60, since another character would pass 65. The outgoing last width includes that
// offset, so "aa" after 20 reports 40.
TEST_F(GraphicsTextTest, TheLastWidthContinuesALineAndTheMaxWidthIsTheWidest)
{
    int aLastWidth = 20;
    int aMaxWidth = -1;
    g.DrawWrappedText(Rect(5, 0, 65, 0), "aaa bbbbb", -1, -1, &aMaxWidth, -1, &aLastWidth);
    // The first line starts after the 20 pixels already drawn and is full at 'aaa '.
    EXPECT_EQ(Drawn(), (Lines{{25, FIRST_BASELINE, "aaa"}, {5, FIRST_BASELINE + LINE_SPACING, "bbbbb"}}));
    EXPECT_EQ(aLastWidth, 50);
    EXPECT_EQ(aMaxWidth, 50);

    mFont.mCalls.clear();
    aLastWidth = 20;
    g.DrawWrappedText(Rect(5, 0, 65, 0), "aa", -1, -1, &aMaxWidth, -1, &aLastWidth);
    EXPECT_EQ(Drawn(), (Lines{{25, FIRST_BASELINE, "aa"}}));
    EXPECT_EQ(aLastWidth, 40) << "the line's right end, so that a third call continues after it";
}

// Justification applies per line inside the rectangle width. Centred: (65 - 30) / 2 = 17 and (65 -
// 50) / 2 = 7. Right: 65 - 30 = 35 and 65 - 50 = 15.
TEST_F(GraphicsTextTest, WrappedLinesAreJustifiedInTheRectangle)
{
    g.DrawWrappedText(Rect(0, 0, 65, 0), "aaa bbbbb", -1, 0);
    EXPECT_EQ(Drawn(), (Lines{{17, FIRST_BASELINE, "aaa"}, {7, FIRST_BASELINE + LINE_SPACING, "bbbbb"}}));
    mFont.mCalls.clear();
    g.DrawWrappedText(Rect(0, 0, 65, 0), "aaa bbbbb", -1, 1);
    EXPECT_EQ(Drawn(), (Lines{{35, FIRST_BASELINE, "aaa"}, {15, FIRST_BASELINE + LINE_SPACING, "bbbbb"}}));
}

// The budget caps how many characters are revealed without changing the layout: with 5, the fifth
// character "b" appears where the full "bbb" would start, on the second line.
TEST_F(GraphicsTextTest, TheCharacterBudgetRevealsTextWhereTheFullLayoutPutsIt)
{
    struct Case
    {
        const char* mText;
        int mWidth;
        int mMaxChars;
        Lines mLines;
    };
    const int B = FIRST_BASELINE, L = LINE_SPACING;
    const Case aCases[] = {
        {"aaa bbb", 65, 5, {{0, B, "aaa"}, {0, B + L, "b"}}},
        {"aaa bbb", 65, 3, {{0, B, "aaa"}}},
        {"abcdefgh", 35, 4, {{0, B, "abc"}, {0, B + L, "d"}}},
        // A code cut by the budget is not drawn, nor anything after it.
        {"aa^FF0000^bb", 100, 6, {{0, B, "aa"}}},
        {"aa bb", 100, 0, {}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.mText << " budget " << c.mMaxChars);
        mFont.mCalls.clear();
        g.DrawWrappedText(Rect(0, 0, c.mWidth, 0), c.mText, -1, -1, nullptr, c.mMaxChars);
        // A budget can leave empty draw calls, so they are removed before comparing.
        Lines aDrawn;
        for (const auto& aLine : Drawn())
            if (!std::get<2>(aLine).empty())
                aDrawn.push_back(aLine);
        EXPECT_EQ(aDrawn, c.mLines);
    }
}

TEST_F(GraphicsTextTest, WrappedLinesBelowTheClipAreLaidOutButNotDrawn)
{
    // A width of 25 holds two characters, so each word takes its own line. The third line,
    // baseline 62, is laid out but not drawn.
    g.SetClipRect(0, 0, 100, 30);
    // Baselines 14, 38, 62, 86; a line shows while its baseline is above 30 + 24.
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 25, 0), "aa bb cc dd"), BlockHeight(4));
    EXPECT_EQ(mFont.Texts(), (std::vector<std::string>{"aa", "bb", "dd"})) << "the last line always draws";
}

// A code colour carries across wrapped lines until ^oldclr^. When the call returns, the context
// colour is back to the starting colour.
TEST_F(GraphicsTextTest, WrappedTextKeepsCodeColoursAcrossLinesAndRestoresTheColour)
{
    const Color aStart(1, 2, 3);
    g.SetColor(aStart);
    g.DrawWrappedText(Rect(0, 0, 75, 0), "aaa ^FF0000^bbb ccc ^oldclr^ddd");
    ASSERT_EQ(mFont.Texts(), (std::vector<std::string>{"aaa ", "bbb", "ccc ", "ddd"}));
    std::vector<Color> aColors;
    for (const TextCall& aCall : mFont.mCalls)
        if (!aCall.mText.empty())
            aColors.push_back(aCall.mColor);
    EXPECT_EQ(aColors, (std::vector<Color>{aStart, Color(255, 0, 0), Color(255, 0, 0), aStart}));
    EXPECT_EQ(g.GetColor(), aStart);
}

// The y given is the first baseline itself, not the block's top.
TEST_F(GraphicsTextTest, DrawWrappedTextAtTakesTheFirstBaseline)
{
    EXPECT_EQ(g.DrawWrappedTextAt("aaa bbb", 5, 50, 65), BlockHeight(2));
    EXPECT_EQ(Drawn(), (Lines{{5, 50, "aaa"}, {5, 50 + LINE_SPACING, "bbb"}}));
}

TEST_F(GraphicsTextTest, WrappedTextHeightMeasuresWithCodesAndDrawsNothing)
{
    const std::string aText = "aaa ^FF0000^bbb ccc dd";
    // A third argument of 30 gives 30 between lines. Without codes, "^FF0000^" is measured as
    // eight characters and the wrap changes, so the two heights must differ.
    const int aDrawnHeight = g.DrawWrappedText(Rect(0, 0, 75, 0), aText, 30);
    mFont.mCalls.clear();

    g.mColorCodesEnabled = false;
    EXPECT_NE(g.DrawWrappedText(Rect(0, 0, 75, 0), aText, 30), aDrawnHeight)
        << "the case must tell codes apart";
    mFont.mCalls.clear();
    int aMaxWidth = -1;
    // Though g now has codes turned off, the measured height matches the coded layout. The widest
    // line is "aaa " plus "bbb", 40 + 30 = 70.
    EXPECT_EQ(g.GetWrappedTextHeight(75, aText, 30, &aMaxWidth), aDrawnHeight);
    EXPECT_EQ(aMaxWidth, 70) << "'aaa ' and 'bbb' around the code";
    // Measuring still calls the font, but with gEmptyImage as destination and an empty clip, and
    // nothing reaches mDest.
    for (const TextCall& aCall : mFont.mCalls)
    {
        EXPECT_EQ(aCall.mDestImage, &gEmptyImage);
        EXPECT_EQ(aCall.mClipRect, Rect(0, 0, 0, 0));
    }
    EXPECT_TRUE(mDest.mCalls.empty());
    EXPECT_EQ(g.GetWrappedTextHeight(75, "aaa"), BlockHeight(1));
}
