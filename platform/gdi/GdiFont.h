// System fonts as GDI gives them, over FreeType and fontconfig: a font made from a logical
// description, its text metrics in whole pixels, the extent of a byte string (the sum of
// hinted advances, no kerning, no prefix characters) and text in one colour with grey
// anti-aliasing onto a 16- or 32-bit bitmap. Bytes are Windows-1252 characters.
//
// A face fontconfig does not have takes a substitute ("Arial Unicode MS" and "Tahoma" are
// DejaVu Sans; the script face "Brush Script Std" is DejaVu Serif Condensed at 62 % of the
// size asked, as narrow as the script), else fontconfig's own choice. A font whose face cannot
// be opened even so has no glyphs: it measures 0 and draws nothing; stderr hears of each such
// face once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1

// theNumber * theNumerator / theDenominator through 64 bits, rounded half away from zero;
// -1 when theDenominator is 0.
int32_t MulDiv(int32_t theNumber, int32_t theNumerator, int32_t theDenominator);

struct FT_FaceRec_;

// A font file made known to this process alone: its faces are found by their family name
// before the system's fonts. The path goes through the case-insensitive file lookup.
// Returns the number of faces added (0 when the file holds no usable face); registering a
// file again counts it once more.
int32_t AddFontResourceA(const char* theFileName);
// Undoes one registration; false when the file was not registered.
int32_t RemoveFontResourceA(const char* theFileName);

namespace platform
{
// The screen's vertical resolution (LOGPIXELSY): 96 unless set.
int32_t GetScreenLogPixelsY();
void SetScreenLogPixelsY(int32_t theDotsPerInch);

// Only the fonts below these folders are found from now on (none for an empty list), until
// UseSystemFonts. For tests that need a face to be missing.
void RestrictFontsToDirectories(const std::vector<std::string>& theDirs);
void UseSystemFonts();

struct LogFont
{
    // Negative: the character (em) height in pixels; positive: the cell height
    // (ascent + descent); 0: a default size.
    int32_t mHeight = 0;
    int32_t mWeight = FW_NORMAL; // 600 and up is bold
    bool mItalic = false;
    bool mUnderline = false;
    int32_t mCharSet = ANSI_CHARSET; // kept; every byte maps through Windows-1252
    std::string mFaceName;
};

// A 16- or 32-bit RGB bitmap; pixel bits outside the three masks are left as they are.
struct GdiBitmap
{
    uint8_t* mPixels = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mPitch = 0; // bytes from one row to the next
    uint32_t mBitCount = 32;
    uint32_t mRedMask = 0x00FF0000;
    uint32_t mGreenMask = 0x0000FF00;
    uint32_t mBlueMask = 0x000000FF;
};

// A clip rectangle in bitmap pixels, right and bottom exclusive.
struct GdiClip
{
    int32_t mLeft = 0;
    int32_t mTop = 0;
    int32_t mRight = 0;
    int32_t mBottom = 0;
};

class GdiFont
{
public:
    // Never null; see IsOpen.
    static GdiFont* Create(const LogFont& theLogFont);
    ~GdiFont();
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;

    // The description the font was made from, as asked.
    const LogFont& GetLogFont() const { return mLogFont; }
    // False when no face could be opened: no glyphs, metrics 0.
    bool IsOpen() const { return mFace != nullptr; }
    // The family of the face in use; empty when none.
    const std::string& GetFamilyName() const { return mFamilyName; }
    int32_t GetHeight() const { return mAscent + mDescent; }
    int32_t GetAscent() const { return mAscent; }
    int32_t GetDescent() const { return mDescent; }
    int32_t GetCharAdvance(uint8_t theChar) const { return mAdvances[theChar]; }
    int32_t GetTextExtent(std::string_view theText) const;

    // Draws theText with the top of its cell at (theX, theY) in theColor (0x00RRGGBB): each
    // pixel's channels become colour * coverage + pixel * (255 - coverage), over 255 and
    // rounded. Only pixels inside theClip and the bitmap change.
    void TextOut(const GdiBitmap& theBitmap, int32_t theX, int32_t theY, std::string_view theText,
                 uint32_t theColor, const GdiClip& theClip) const;

private:
    explicit GdiFont(const LogFont& theLogFont);
    bool Open(const std::string& theFile, int32_t theIndex, bool faceIsBold, bool faceIsItalic,
              int32_t theSizePercent);
    void ReadMetrics();

    LogFont mLogFont;
    FT_FaceRec_* mFace = nullptr;
    std::string mFamilyName;
    bool mSynthBold = false;
    bool mSynthItalic = false;
    int32_t mAscent = 0;
    int32_t mDescent = 0;
    int32_t mUnderlineTop = 0; // below the baseline
    int32_t mUnderlineThickness = 0;
    int32_t mAdvances[256] = {};

    // A byte's glyph as rendered for this font: its coverage and its offset from the pen and
    // baseline. Made on the byte's first use, under the font lock, and never changed after.
    struct RenderedGlyph
    {
        bool mMade = false;
        bool mHasBitmap = false;
        int32_t mLeft = 0;
        int32_t mTop = 0;
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        std::vector<uint8_t> mCoverage;
    };
    const RenderedGlyph& Rendered(uint8_t theByte) const;
    mutable std::array<RenderedGlyph, 256> mGlyphs;
};
} // namespace platform
