/*
 * The base font's metric accessors and placeholder measuring and drawing: a font that overrides
 * nothing measures every string as 0 wide and draws nothing.
 */
#include "ovraappframework/graphics/Font.h"

namespace Ovra
{
Font::Font() : mAscent(0), mAscentPadding(0), mHeight(0), mLineSpacingOffset(0) {}

Font::Font(const Font& theFont)
    : mAscent(theFont.mAscent), mAscentPadding(theFont.mAscentPadding), mHeight(theFont.mHeight),
      mLineSpacingOffset(theFont.mLineSpacingOffset)
{
}

Font::~Font() = default;

int Font::GetAscent()
{
    return mAscent;
}

int Font::GetAscentPadding()
{
    return mAscentPadding;
}

int Font::GetDescent()
{
    // Height 20 with ascent 16 gives a descent of 4.
    return mHeight - mAscent;
}

int Font::GetHeight()
{
    return mHeight;
}

int Font::GetLineSpacingOffset()
{
    return mLineSpacingOffset;
}

int Font::GetLineSpacing()
{
    return mHeight + mLineSpacingOffset;
}

int Font::StringWidth(const std::string&)
{
    return 0;
}

int Font::CharWidth(char theChar)
{
    // Goes through the virtual StringWidth, so a font that overrides only StringWidth gets correct
    // character widths, and CharWidthKern ignores the previous character.
    return StringWidth(std::string(1, theChar));
}

int Font::CharWidthKern(char theChar, char)
{
    return CharWidth(theChar);
}

void Font::DrawString(Graphics*, int, int, const std::string&, const Color&, const TRectangle<int>&) {}
} // namespace Ovra
