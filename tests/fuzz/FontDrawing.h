// Draws a few strings with a loaded font into a small image, unscaled, scaled and clipped,
// as text on a screen would be.
#pragma once

#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/ImageFont.h"
#include "ovraappframework/graphics/MemoryImage.h"

namespace ovrafuzz
{
inline void DrawWithFont(Ovra::ImageFont& theFont)
{
    Ovra::MemoryImage aDest;
    aDest.Create(64, 32);
    Ovra::Graphics aGraphics(&aDest);
    const char* const TEXTS[] = {"Ab 09", "\xE9\xFF\x01 wW", ""};
    for (const char* aText : TEXTS)
    {
        theFont.StringWidth(aText);
        theFont.DrawString(&aGraphics, 2, 20, aText, Ovra::Color::White, Ovra::TRectangle<int>(0, 0, 64, 32));
    }
    theFont.SetScale(1.5);
    theFont.AddTag("BOLD");
    aGraphics.SetClipRect(4, 4, 40, 20);
    aGraphics.Translate(-3, 5);
    theFont.DrawString(&aGraphics, 0, 16, TEXTS[0], Ovra::Color(200, 100, 50, 128), Ovra::TRectangle<int>());
}
} // namespace ovrafuzz
