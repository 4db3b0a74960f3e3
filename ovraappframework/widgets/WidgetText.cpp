/*
 * Draws text for widgets on a Graphics context: centred lines with or without a drop shadow,
 * colour-coded and word-wrapped text, and numbers cut from a ten-digit image strip. The centred
 * writers measure with the context's current font and return the rectangle they covered. The
 * colour-coded writers use a ColorCodesOn guard to turn on the context's colour-code switch for
 * one call, and the guard puts the old value back afterwards.
 */
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/Widget.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Ovra
{
namespace
{
// Restores the context's colour-code switch when it goes.
class ColorCodesOn
{
public:
    // Records the switch's value before forcing it on, so nested guards each put back what they
    // found.
    explicit ColorCodesOn(Graphics* g) : mGraphics(g), mWasEnabled(g->mColorCodesEnabled)
    {
        g->mColorCodesEnabled = true;
    }
    ~ColorCodesOn() { mGraphics->mColorCodesEnabled = mWasEnabled; }
    // Copying is removed so that only one guard restores a given saved value.
    ColorCodesOn(const ColorCodesOn&) = delete;
    ColorCodesOn& operator=(const ColorCodesOn&) = delete;

private:
    Graphics* mGraphics;
    bool mWasEnabled;
};
} // namespace

// theOffset is the baseline, and the line is centred in mWidth; x goes negative when the text is
// wider than the widget. The shadow is drawn first in theColor2 so that the main text in theColor1
// covers it. The returned box spans both: with shadow (2, -1) its left edge is x, its top is one
// pixel above theOffset minus the ascent, and it is 2 wider and 1 taller than the text.
TRectangle<int> Widget::WriteCenteredLine(Graphics* g, int theOffset, const std::string& theLine,
                                          const Color& theColor1, const Color& theColor2,
                                          const TPoint<int>& theShadowOffset)
{
    Font* aFont = g->GetFont();
    const int aWidth = aFont->StringWidth(theLine);
    const int x = (mWidth - aWidth) / 2;

    g->SetColor(theColor2);
    g->DrawString(theLine, x + theShadowOffset.mX, theOffset + theShadowOffset.mY);
    g->SetColor(theColor1);
    g->DrawString(theLine, x, theOffset);

    return TRectangle<int>(
        x + std::min(theShadowOffset.mX, 0), theOffset - aFont->GetAscent() + std::min(theShadowOffset.mY, 0),
        aWidth + std::abs(theShadowOffset.mX), aFont->GetHeight() + std::abs(theShadowOffset.mY));
}

TRectangle<int> Widget::WriteCenteredLine(Graphics* g, int theOffset, const std::string& theLine)
{
    Font* aFont = g->GetFont();
    const int aWidth = aFont->StringWidth(theLine);
    const int x = (mWidth - aWidth) / 2;
    g->DrawString(theLine, x, theOffset);
    return TRectangle<int>(x, theOffset - aFont->GetAscent(), aWidth, aFont->GetHeight());
}

int Widget::WriteString(Graphics* g, const std::string& theString, int theX, int theY, int theWidth,
                        int theJustification, bool drawString, int theOffset, int theLength)
{
    ColorCodesOn aColorCodes(g);
    return g->DrawColorCodedString(theString, theX, theY, theWidth, theJustification, drawString, theOffset,
                                   theLength, -1);
}

int Widget::WriteWordWrapped(Graphics* g, const TRectangle<int>& theRect, const std::string& theLine,
                             int theLineSpacing, int theJustification)
{
    ColorCodesOn aColorCodes(g);
    return g->DrawWrappedText(theRect, theLine, theLineSpacing, theJustification, nullptr, -1, nullptr);
}

int Widget::GetWordWrappedHeight(Graphics* g, int theWidth, const std::string& theLine, int theLineSpacing)
{
    return g->GetWrappedTextHeight(theWidth, theLine, theLineSpacing, nullptr);
}

// Counts decimal digits by raising a 64-bit limit, which cannot overflow for any int; 0 and every
// negative number give 1.
int Widget::GetNumDigits(int theNumber)
{
    int aDigits = 1;
    for (int64_t aLimit = 10; theNumber >= aLimit; aLimit *= 10)
        aDigits++;
    return aDigits;
}

// The strip holds ten equal cells, with digit 0 at the left. Each digit is drawn through a copy of
// g clipped to one cell, with the strip shifted so the wanted cell lands there. For 305 with
// 8-pixel cells and spacing 1, the 3 goes at theX with the strip at theX-24, the 0 at theX+9 and
// the 5 at theX+18.
void Widget::WriteNumberFromStrip(Graphics* g, int theNumber, int theX, int theY, Image* theNumberStrip,
                                  int theSpacing)
{
    // The strip has no minus sign.
    if (theNumber < 0)
        return;

    const int aDigitWidth = theNumberStrip->GetWidth() / 10;
    const int aDigits = GetNumDigits(theNumber);
    int aDivisor = 1;
    for (int i = 1; i < aDigits; i++)
        aDivisor *= 10;

    for (int i = 0; i < aDigits; i++, aDivisor /= 10)
    {
        const int aDigit = theNumber / aDivisor % 10;
        const int aDigitX = theX + i * (aDigitWidth + theSpacing);
        // A fresh copy for each digit keeps the clips from narrowing one another and leaves g's
        // own clip untouched.
        Graphics aClipG(*g);
        aClipG.IntersectClipRect(aDigitX, theY, aDigitWidth, theNumberStrip->GetHeight());
        aClipG.DrawImage(theNumberStrip, aDigitX - aDigit * aDigitWidth, theY);
    }
}
} // namespace Ovra
