// A font drawn by the system's font renderer: a named face at a point size, bold, italic or
// underlined. It measures with the renderer, draws straight onto a display surface, and onto
// a software image by rendering the text on white and on black and deriving each pixel's
// alpha from the difference. The colour's alpha is not applied.
#pragma once

#include "ovraappframework/graphics/Font.h"

#include <cstdint>
#include <string>

namespace platform
{
class GdiFont;
}

namespace Ovra
{
class DDImage;
class ImageFont;
class MemoryImage;
class OvraAppBase;

class SysFont : public Font
{
public:
    platform::GdiFont* mHFont; // owned
    OvraAppBase* mApp;         // not owned; may be null
    bool mDrawShadow;          // a black copy one pixel right and down, under the text
    bool mSimulateBold;        // every pass drawn again one pixel to the right

    // On gOvraAppBase, ANSI characters, at 96 dots per inch whatever the screen.
    SysFont(const std::string& theFace, int thePointSize, bool bold = false, bool italics = false,
            bool underline = false);
    // At the screen's resolution.
    SysFont(OvraAppBase* theApp, const std::string& theFace, int thePointSize, int theCharSet,
            bool bold = false, bool italics = false, bool underline = false);
    // The same face and size; neither shadow nor simulated bold.
    SysFont(const SysFont& theFont);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int StringWidth(const std::string& theString) override;
    // theY is the baseline. On a surface image the top row lands at theY - ascent + 1, on a
    // software image at theY - ascent; nothing is drawn into a context on a null image.
    void DrawString(Graphics* g, int theX, int theY, const std::string& theString, const Color& theColor,
                    const TRectangle<int>& theClipRect) override;
    Font* Duplicate() override;

    // A one-layer image font over this font's glyph strip, which its layer owns; advances
    // from CharWidth. The caller owns the result.
    ImageFont* CreateImageFont();
    // The glyph strip behind CreateImageFont: the 256 characters in cells of twice the width
    // of 'W', each drawn at (cell width / 4, height / 2) inside its cell, in white with the
    // coverage as alpha; 257 cells by twice the height. The caller owns it.
    MemoryImage* CreateGlyphStrip();

    // One pixel of the software path from its renderings on white and on black (0x00RRGGBB
    // each): opaque where they agree, transparent where only the backgrounds show, else
    // the colour with the least of the three channels' alphas.
    static uint32_t CombineRenderings(uint32_t theOnWhite, uint32_t theOnBlack);

private:
    void Init(OvraAppBase* theApp, const std::string& theFace, int thePointSize, int theCharSet, bool bold,
              bool italics, bool underline, bool useScreenResolution);
    void DrawToSurface(Graphics* g, DDImage* theImage, int theX, int theY, const std::string& theString,
                       const Color& theColor, const TRectangle<int>& theClipRect);
    void DrawToSoftware(Graphics* g, int theX, int theY, const std::string& theString, const Color& theColor);
};
} // namespace Ovra
