/*
 * Draws and measures text through the context's font, with inline colour codes and word wrapping.
 * DrawWrappedText walks the string summing kerned character widths and ends each line at a blank,
 * a newline or an overflowing character. It passes each line's slice through DrawWrappedLine,
 * which trims the slice to the character budget, to DrawColorCodedString, which splits it at
 * colour codes, draws the pieces in turn and changes the colour between them. Measuring runs the
 * same paths with drawing switched off, so reported widths and heights match what would be drawn.
 */
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"

#include <algorithm>
#include <climits>

namespace Ovra
{
namespace
{
const char COLOR_CODE_ESCAPE = '^';
// A code is the caret, six characters and a closing character.
const int COLOR_CODE_LENGTH = 8;

// Any character that is not a hex digit counts as 0, so a malformed code still yields a colour.
int HexDigit(char theChar)
{
    if (theChar >= '0' && theChar <= '9')
        return theChar - '0';
    if (theChar >= 'a' && theChar <= 'f')
        return theChar - 'a' + 10;
    if (theChar >= 'A' && theChar <= 'F')
        return theChar - 'A' + 10;
    return 0;
}

// The colour value of the code whose caret is at thePos (a whole code must follow). An "o"
// that does not begin "oldclr" gives black.
int ColorCodeValue(const std::string& theString, size_t thePos, int theOldColor)
{
    if (theString[thePos + 1] == 'o')
        return theString.compare(thePos + 1, 6, "oldclr") == 0 ? theOldColor : 0;
    int aValue = 0;
    // Reads the six characters after the caret as a hex number, most significant first: "00ff00"
    // gives 0x00FF00, which the caller splits into red 0, green 255, blue 0.
    for (size_t i = thePos + 1; i < thePos + 7; i++)
        aValue = aValue * 16 + HexDigit(theString[i]);
    return aValue;
}
} // namespace

// Without a font nothing is drawn; otherwise the font draws in the current colour, given the
// context's clip rectangle.
void Graphics::DrawString(const std::string& theString, int theX, int theY)
{
    if (mFont != nullptr)
        mFont->DrawString(this, theX, theY, theString, mColor, mClipRect);
}

// Calls the font directly, so carets and code characters are measured as ordinary glyphs.
int Graphics::StringWidth(const std::string& theString)
{
    return mFont->StringWidth(theString);
}

int Graphics::DrawColorCodedString(const std::string& theString, int theX, int theY, int theOldColor)
{
    // Width and justification -1 leave the text left-aligned at theX, and length -1 covers the
    // whole string; the drawn width is returned.
    return DrawColorCodedString(theString, theX, theY, -1, -1, true, 0, -1, theOldColor);
}

int Graphics::DrawColorCodedString(const std::string& theString, int theX, int theY, int theWidth,
                                   int theJustification, bool draw, int theOffset, int theLength,
                                   int theOldColor)
{
    // -1 stands for the current colour, which an "oldclr" code then brings back.
    if (theOldColor == -1)
        theOldColor = mColor.ToInt();

    // 0 centres and 1 right-aligns within theWidth, using a first pass with drawing off to
    // measure: width 100 and text 60 shift theX by 20 when centred or by 40 when right-aligned.
    if (draw && (theJustification == 0 || theJustification == 1))
    {
        const int aWidth = DrawColorCodedString(theString, theX, theY, theWidth, -1, false, theOffset,
                                                theLength, theOldColor);
        theX += theJustification == 0 ? (theWidth - aWidth) / 2 : theWidth - aWidth;
    }

    const int aLength = static_cast<int>(theString.length());
    int anEnd = aLength;
    // A negative length, or one running past the end, means the rest of the string; offset 5 and
    // length 3 stop before index 8.
    if (theLength >= 0 && theLength <= aLength - theOffset)
        anEnd = theOffset + theLength;

    std::string aSegment;
    int aTotal = 0;
    int i = theOffset;
    while (i < anEnd)
    {
        const char c = theString[i];
        // With codes disabled, every caret, doubled or not, is plain text.
        if (c != COLOR_CODE_ESCAPE || !mColorCodesEnabled)
        {
            aSegment += c;
            i++;
            continue;
        }
        if (i + 1 < anEnd && theString[i + 1] == COLOR_CODE_ESCAPE)
        {
            aSegment += COLOR_CODE_ESCAPE;
            i += 2;
            continue;
        }
        // A code that does not fit ends the text.
        if (i > anEnd - COLOR_CODE_LENGTH)
            break;

        const int aValue = ColorCodeValue(theString, i, theOldColor);
        // The text before the code is drawn in the colour then in effect, and the new colour keeps
        // the current alpha; a measuring pass leaves the colour alone.
        if (draw)
        {
            DrawString(aSegment, theX + aTotal, theY);
            SetColor(Color((aValue >> 16) & 0xFF, (aValue >> 8) & 0xFF, aValue & 0xFF, mColor.mAlpha));
        }
        // Each segment is measured on its own, so the kerning across a code is not counted.
        aTotal += mFont->StringWidth(aSegment);
        aSegment.clear();
        i += COLOR_CODE_LENGTH;
    }

    if (draw)
        DrawString(aSegment, theX + aTotal, theY);
    aTotal += mFont->StringWidth(aSegment);
    return aTotal;
}

int Graphics::DrawWrappedLine(const std::string& theString, int theX, int theY, int theWidth,
                              int theJustification, bool draw, int theOffset, int theLength, int theOldColor,
                              int theMaxChars)
{
    // Holds the slice to the first theMaxChars characters: offset 40 and length 15 with a budget
    // of 50 become length 10, while offset 55 leaves nothing and returns -1 without drawing.
    if (theOffset + theLength > theMaxChars)
    {
        theLength = theMaxChars - theOffset;
        if (theLength <= 0)
            return -1;
    }
    return DrawColorCodedString(theString, theX, theY, theWidth, theJustification, draw, theOffset, theLength,
                                theOldColor);
}

int Graphics::DrawWrappedText(const TRectangle<int>& theRect, const std::string& theString,
                              int theLineSpacing, int theJustification, int* theMaxWidth, int theMaxChars,
                              int* theLastWidth)
{
    const Color anOrigColor = mColor;
    // With the alpha byte cleared for opaque colours the value can never be -1, which would
    // stand for the current colour rather than this one.
    int anOldColorValue = anOrigColor.ToInt();
    if (anOrigColor.mAlpha == 255)
        anOldColorValue &= 0x00FFFFFF;

    // A negative budget means no limit.
    if (theMaxChars < 0)
        theMaxChars = INT_MAX;
    // The first baseline sits ascent minus padding below the rectangle's top; a spacing of -1
    // takes the font's.
    int aYOffset = mFont->GetAscent() - mFont->GetAscentPadding();
    if (theLineSpacing == -1)
        theLineSpacing = mFont->GetLineSpacing();

    const int aLength = static_cast<int>(theString.length());
    int aPos = 0;
    int aLineStart = 0;
    int aWidth = 0;
    char aPrevChar = 0;
    char aLastChar = 0;
    int aBreakPos = -1;
    int aLineChars = 0; // characters measured on the current line
    int aMaxWidth = 0;
    int anIndent = 0;
    // theLastWidth brings in the width already used on the first line, which indents it. It is
    // overwritten with the extent of a line cut inside a word, of the final line, or with 0 after
    // a closing newline.
    if (theLastWidth != nullptr)
        anIndent = aWidth = *theLastWidth;

    // Draws (or, off the clip rectangle, only measures) one line; its extent from the
    // rectangle's left edge, or -1 when the character budget left none of it.
    auto aLine = [&](int theOffset, int theCount, bool draw)
    {
        // Only the rectangle's left edge, top and width are used; its height plays no part.
        const int aDrawn =
            DrawWrappedLine(theString, theRect.mX + anIndent, theRect.mY + aYOffset, theRect.mWidth,
                            theJustification, draw, theOffset, theCount, anOldColorValue, theMaxChars);
        return aDrawn < 0 ? -1 : aDrawn + anIndent;
    };
    auto aNextLine = [&]()
    {
        aBreakPos = -1;
        aLineChars = 0;
        aWidth = 0;
        aPrevChar = 0;
        anIndent = 0;
        aYOffset += theLineSpacing;
    };

    while (aPos < aLength)
    {
        // Where the character starts: an escaped caret spans two places.
        const int aCharStart = aPos;
        char c = theString[aPos];
        bool aNewline = false;
        if (c == COLOR_CODE_ESCAPE && mColorCodesEnabled && aPos + 1 < aLength)
        {
            if (theString[aPos + 1] != COLOR_CODE_ESCAPE)
            {
                // A colour code adds no width here; DrawColorCodedString applies it when the line
                // is drawn.
                aPos += COLOR_CODE_LENGTH;
                continue;
            }
            // Steps onto the second caret so the pair is measured as one caret; aCharStart still
            // points at the first, so a cut never separates them.
            aPos++;
        }
        else if (c == ' ')
            aBreakPos = aPos;
        else if (c == '\n')
        {
            aBreakPos = aPos;
            aNewline = true;
        }
        aLastChar = c;

        if (!aNewline)
        {
            aWidth += mFont->CharWidthKern(c, aPrevChar);
            aPrevChar = c;
        }

        // A fitting character joins the line; a newline always ends it, however short.
        if (!aNewline && aWidth <= theRect.mWidth)
        {
            aLineChars++;
            aPos++;
            continue;
        }

        if (aBreakPos != -1)
        {
            // A line whose translated baseline lies outside the clip rectangle's vertical span,
            // widened by one line spacing below, is only measured, yet still counts toward the
            // widest line.
            const int aBaseline = static_cast<int>(theRect.mY + aYOffset + mTransY);
            const bool aVisible =
                aBaseline >= mClipRect.mY && aBaseline < mClipRect.mY + mClipRect.mHeight + theLineSpacing;
            aMaxWidth = std::max(aMaxWidth, aLine(aLineStart, aBreakPos - aLineStart, aVisible));
            // After a blank break, every following blank is skipped so the next line does not
            // start with one; after a newline only the newline is consumed, so blank lines and
            // leading spaces remain.
            const bool aAfterBlank = theString[aBreakPos] == ' ';
            aPos = aBreakPos + 1;
            if (aAfterBlank)
                while (aPos < aLength && theString[aPos] == ' ')
                    aPos++;
        }
        else
        {
            // A word longer than the line: cut before the character that overflowed, but
            // never make a line without a character.
            aPos = aLineChars > 0 ? aCharStart : aPos + 1;
            // -1 means the character budget is spent, which stops the loop.
            const int aDrawn = aLine(aLineStart, aPos - aLineStart, true);
            if (aDrawn < 0)
                break;
            aMaxWidth = std::max(aMaxWidth, aDrawn);
            if (theLastWidth != nullptr)
                *theLastWidth = aDrawn;
        }
        aLineStart = aPos;
        aNextLine();
    }

    // The text that never overflowed forms the last line, and it advances the offset once more so
    // the returned height covers it.
    if (aLineStart < aLength)
    {
        const int aDrawn = aLine(aLineStart, aLength - aLineStart, true);
        if (aDrawn >= 0)
        {
            aMaxWidth = std::max(aMaxWidth, aDrawn);
            if (theLastWidth != nullptr)
                *theLastWidth = aDrawn;
            aYOffset += theLineSpacing;
        }
    }
    else if (aLastChar == '\n')
    {
        // A closing newline counts as one more, empty line.
        aYOffset += theLineSpacing;
        if (theLastWidth != nullptr)
            *theLastWidth = 0;
    }

    SetColor(anOrigColor);
    if (theMaxWidth != nullptr)
        *theMaxWidth = aMaxWidth;
    // The distance from the rectangle's top to the last line's descent: ascent 20, padding 2,
    // spacing 24, descent 5 and two lines give offsets 18, 42 and then 66, returning 5 + 66 - 24 =
    // 47.
    return mFont->GetDescent() + aYOffset - theLineSpacing;
}

int Graphics::DrawWrappedTextAt(const std::string& theString, int theX, int theY, int theWrapWidth,
                                int theLineSpacing, int theJustification, int* theMaxWidth)
{
    // theY is the first baseline; subtracting ascent minus padding gives the top from which
    // DrawWrappedText puts that baseline back on theY.
    const int aTop = theY - (mFont->GetAscent() - mFont->GetAscentPadding());
    return DrawWrappedText(TRectangle<int>(theX, aTop, theWrapWidth, 0), theString, theLineSpacing,
                           theJustification, theMaxWidth, -1, nullptr);
}

int Graphics::GetWrappedTextHeight(int theWidth, const std::string& theString, int theLineSpacing,
                                   int* theMaxWidth)
{
    // A scratch context sharing only the font runs the wrapping loop, so this context's colour is
    // not changed; justification -1 skips the alignment pass.
    Graphics aScratch(nullptr);
    aScratch.mFont = mFont;
    return aScratch.DrawWrappedText(TRectangle<int>(0, 0, theWidth, 0), theString, theLineSpacing, -1,
                                    theMaxWidth, -1, nullptr);
}
} // namespace Ovra
