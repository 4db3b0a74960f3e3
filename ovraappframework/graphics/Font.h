// The abstract font through which all text is measured and drawn. It carries four line
// metrics; concrete fonts set them when built and supply StringWidth, DrawString and
// Duplicate. Measuring one character goes through StringWidth unless a font overrides it.
// A font belongs to whoever made it; it has no reference count.
#pragma once

#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Rect.h"

#include <string>

namespace Ovra
{
class Graphics;

class Font
{
public:
    int mAscent;        // from the top of a line to its baseline
    int mAscentPadding; // the top part of the ascent that glyphs leave empty
    int mHeight;
    int mLineSpacingOffset; // extra pixels between lines, may be negative

    Font();
    Font(const Font& theFont);
    Font& operator=(const Font& theFont) = default;
    virtual ~Font();

    virtual int GetAscent();
    virtual int GetAscentPadding();
    virtual int GetDescent();
    virtual int GetHeight();
    virtual int GetLineSpacingOffset();
    // The distance from one baseline to the next.
    virtual int GetLineSpacing();

    // The advance of theString drawn in one piece; colour codes are plain characters here.
    virtual int StringWidth(const std::string& theString);
    virtual int CharWidth(char theChar);
    // No kerning unless a font adds it.
    virtual int CharWidthKern(char theChar, char thePrevChar);
    // Baseline at theY, left end at theX, both in g's caller coordinates: the font adds g's
    // translation itself and keeps to theClipRect (destination pixels).
    virtual void DrawString(Graphics* g, int theX, int theY, const std::string& theString,
                            const Color& theColor, const TRectangle<int>& theClipRect);
    // A new font of the same class and settings; the caller owns it.
    virtual Font* Duplicate() = 0;
};
} // namespace Ovra
