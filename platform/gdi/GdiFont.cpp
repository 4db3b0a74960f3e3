/*
 * Maps LOGFONT-like requests onto FreeType faces found through fontconfig or through files
 * registered with AddFontResourceA, and draws Windows-1252 text into 16- or 32-bit memory bitmaps.
 * GdiFont::Create tries candidate faces in order, opens the first that loads at a usable pixel
 * size, then caches the cell metrics and the advance of each of the 256 byte values. TextOut
 * renders glyphs lazily into a per-byte coverage cache and merges them and an optional underline
 * into one coverage map. It then blends the text colour into the pixels channel by channel.
 * FreeType and fontconfig state is shared by the process and touched under gFontLock.
 */
#include "platform/gdi/GdiFont.h"

#include "platform/win32/CodePage1252.h"
#include "platform/win32/Files.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

// Rounds halves away from zero: MulDiv(7, 1, 2) = 4 and MulDiv(-7, 1, 2) = -4. A zero denominator
// or a result outside int32 gives -1.
int32_t MulDiv(int32_t theNumber, int32_t theNumerator, int32_t theDenominator)
{
    if (theDenominator == 0)
        return -1;
    const int64_t aProduct = static_cast<int64_t>(theNumber) * theNumerator;
    // Works on magnitudes in 64 bits and restores the sign afterwards, so rounding is symmetric
    // around zero.
    const int64_t aDivisor = theDenominator < 0 ? -static_cast<int64_t>(theDenominator) : theDenominator;
    const int64_t aMagnitude = ((aProduct < 0 ? -aProduct : aProduct) + aDivisor / 2) / aDivisor;
    const int64_t aResult = (aProduct < 0) != (theDenominator < 0) ? -aMagnitude : aMagnitude;
    if (aResult > INT32_MAX || aResult < INT32_MIN)
        return -1;
    return static_cast<int32_t>(aResult);
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few bytes while it parses the system's configuration; that is its own
// and happens once per process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

namespace platform
{
namespace
{
// FreeType faces and the library are not safe to share between threads; every call into
// FreeType or fontconfig here runs under this lock.
std::mutex gFontLock;
// Created on first need and kept for the process; it is reset to null when initialisation fails,
// so a later call tries again.
FT_Library gLibrary = nullptr;
FcConfig* gOwnConfig = nullptr; // set while the fonts are restricted
// Stays false after a failed FcInit, so Config retries it on the next call.
bool gFcInitialised = false;
// Lower-cased face names already reported as unopenable, so each one is reported only once.
std::set<std::string> gReportedFaces;
// Read and written without gFontLock; 96 until SetScreenLogPixelsY changes it.
std::atomic<int32_t> gLogPixelsY{96};

// Shear of a synthesised italic, about 12 degrees.
const FT_Matrix ITALIC_SHEAR = {0x10000, 0x0366A, 0, 0x10000};

struct FaceSubstitute
{
    const char* mFace;
    const char* mSubstitute;
    int32_t mSizePercent; // of the size asked: a substitute wider than its face is set smaller
};
// Tried in this order; a face may have several.
const FaceSubstitute FACE_SUBSTITUTES[] = {
    {"Arial Unicode MS", "DejaVu Sans", 100},
    {"Tahoma", "DejaVu Sans", 100},
    {"Arial", "DejaVu Sans", 100},
    {"Courier New", "DejaVu Sans Mono", 100},
    // The game's script face, when its font file is not there. It sets text in about half the
    // width of these faces at the same size, and the game's boxes are made for that width.
    {"Brush Script Std", "DejaVu Serif Condensed", 62},
    {"Brush Script Std", "DejaVu Serif", 54},
};

// One candidate face: the file and face index to open, the family name to report, the style the
// face itself has, and the size scale from its substitute entry.
struct FaceChoice
{
    std::string mFile;
    int32_t mIndex = 0;
    std::string mFamily;
    bool mBold = false;
    bool mItalic = false;
    int32_t mSizePercent = 100;
};

// ASCII-only lower-casing, used for every face-name comparison here; other bytes pass through
// unchanged.
std::string Lower(std::string_view theText)
{
    std::string aResult(theText);
    for (char& c : aResult)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return aResult;
}

FcConfig* Config()
{
    // A restricted configuration wins over the default one; callers hold gFontLock.
    if (gOwnConfig != nullptr)
        return gOwnConfig;
    if (!gFcInitialised)
        gFcInitialised = FcInit() == FcTrue;
    return FcConfigGetCurrent();
}

// fontconfig's best match for theFamily; with mustBeFamily, only when one of the match's
// family names is theFamily.
std::optional<FaceChoice> MatchFamily(const std::string& theFamily, bool bold, bool italic, bool mustBeFamily)
{
    FcConfig* aConfig = Config();
    FcPattern* aPattern = FcPatternCreate();
    if (aPattern == nullptr)
        return std::nullopt;
    // An empty family adds no family, leaving fontconfig to pick its default.
    if (!theFamily.empty())
        FcPatternAddString(aPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(theFamily.c_str()));
    FcPatternAddInteger(aPattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(aPattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(aPattern, FC_SCALABLE, FcTrue);
    // Config substitution and then default substitution fill in the pattern before FcFontMatch, in
    // the order fontconfig expects.
    FcConfigSubstitute(aConfig, aPattern, FcMatchPattern);
    FcDefaultSubstitute(aPattern);
    FcResult aResult = FcResultNoMatch;
    FcPattern* aMatch = FcFontMatch(aConfig, aPattern, &aResult);
    FcPatternDestroy(aPattern);
    if (aMatch == nullptr)
        return std::nullopt;

    std::optional<FaceChoice> aChoice;
    FcChar8* aFile = nullptr;
    // A match without a file name yields no choice at all.
    if (FcPatternGetString(aMatch, FC_FILE, 0, &aFile) == FcResultMatch)
    {
        FaceChoice aFace;
        aFace.mFile = reinterpret_cast<const char*>(aFile);
        int anIndex = 0;
        if (FcPatternGetInteger(aMatch, FC_INDEX, 0, &anIndex) == FcResultMatch)
            aFace.mIndex = anIndex;
        // Without mustBeFamily, any match is accepted.
        bool aFamilyFound = !mustBeFamily;
        FcChar8* aName = nullptr;
        for (int i = 0; FcPatternGetString(aMatch, FC_FAMILY, i, &aName) == FcResultMatch; i++)
        {
            const char* aText = reinterpret_cast<const char*>(aName);
            // The first family name is kept unless a later one equals theFamily
            // case-insensitively; that spelling is then reported instead.
            if (i == 0)
                aFace.mFamily = aText;
            if (Lower(aText) == Lower(theFamily))
            {
                aFamilyFound = true;
                aFace.mFamily = aText;
            }
        }
        int aWeight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(aMatch, FC_WEIGHT, 0, &aWeight);
        int aSlant = FC_SLANT_ROMAN;
        FcPatternGetInteger(aMatch, FC_SLANT, 0, &aSlant);
        // Demibold and heavier counts as bold, and oblique as well as italic counts as italic, so
        // Open synthesises neither over such a face.
        aFace.mBold = aWeight >= FC_WEIGHT_DEMIBOLD;
        aFace.mItalic = aSlant != FC_SLANT_ROMAN;
        if (aFamilyFound)
            aChoice = aFace;
    }
    FcPatternDestroy(aMatch);
    return aChoice;
}

// Font files registered for the process, with the family of their first face.
struct ProcessFont
{
    std::string mFile;
    std::string mFamily;
    bool mBold = false;
    bool mItalic = false;
    // The number of AddFontResourceA calls for this file not yet matched by RemoveFontResourceA.
    int32_t mCount = 0;
};
std::vector<ProcessFont> gProcessFonts;

std::optional<FaceChoice> MatchProcessFont(const std::string& theFace)
{
    // The first registered file whose family matches wins. It always gets face index 0 and a size
    // percent of 100.
    for (const ProcessFont& aFont : gProcessFonts)
        if (Lower(aFont.mFamily) == Lower(theFace))
            return FaceChoice{aFont.mFile, 0, aFont.mFamily, aFont.mBold, aFont.mItalic};
    return std::nullopt;
}

std::vector<const FaceSubstitute*> SubstitutesFor(const std::string& theFace)
{
    std::vector<const FaceSubstitute*> aSubstitutes;
    // Every matching entry is kept, in table order, so a face with two entries yields two
    // candidates.
    for (const FaceSubstitute& anEntry : FACE_SUBSTITUTES)
        if (Lower(anEntry.mFace) == Lower(theFace))
            aSubstitutes.push_back(&anEntry);
    return aSubstitutes;
}

int32_t Round26(FT_Pos theValue)
{
    // Converts 26.6 fixed point to whole pixels, rounding halves up: 95 (about 1.48) gives 1 and
    // 96 (1.5) gives 2.
    return static_cast<int32_t>((theValue + 32) >> 6);
}

// A channel of theBits bits widened to 8 by repeating its bits, and back.
uint32_t Widen(uint32_t theValue, uint32_t theBits)
{
    // Channels of 8 bits or more keep only their top 8 bits.
    if (theBits >= 8)
        return theValue >> (theBits - 8);
    uint32_t aResult = 0;
    // Shifts start at 8 - theBits and step down by theBits while above -theBits. For 5 bits, the
    // value 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132.
    for (int32_t aShift = 8 - static_cast<int32_t>(theBits); aShift > -static_cast<int32_t>(theBits);
         aShift -= static_cast<int32_t>(theBits))
        aResult |= aShift >= 0 ? theValue << aShift : theValue >> -aShift;
    return aResult & 0xFF;
}

uint32_t Narrow(uint32_t theValue, uint32_t theBits)
{
    // Keeps the top theBits of an 8-bit value, so 255 becomes 31 for 5 bits. For channels of up to
    // 8 bits, Widen followed by Narrow returns the original value.
    return theBits >= 8 ? theValue << (theBits - 8) : theValue >> (8 - theBits);
}

// One channel's blend of a text colour into pixels: colour * coverage + old * (255 - coverage),
// over 255 and rounded, with the channel widened to 8 bits and narrowed back. The widening is
// looked up rather than worked out per pixel.
class ChannelBlend
{
public:
    ChannelBlend(uint32_t theMask, uint32_t theColor8) : mMask(theMask), mColor8(theColor8)
    {
        if (theMask == 0)
            return;
        mShift = static_cast<uint32_t>(std::countr_zero(theMask));
        mBits = static_cast<uint32_t>(std::popcount(theMask));
        // Every value the mask can hold, gaps in it included.
        if ((theMask >> mShift) < 256)
        {
            mWidened.resize((theMask >> mShift) + 1);
            for (uint32_t v = 0; v < mWidened.size(); v++)
                mWidened[v] = static_cast<uint8_t>(Widen(v, mBits));
        }
    }

    uint32_t Apply(uint32_t thePixel, uint32_t theCoverage) const
    {
        if (mMask == 0)
            return thePixel;
        const uint32_t aValue = (thePixel & mMask) >> mShift;
        // Values past the table can occur only when the shifted mask reaches 256 or more; they are
        // widened on the spot.
        const uint32_t aOld = aValue < mWidened.size() ? mWidened[aValue] : Widen(aValue, mBits);
        // Coverage 255 gives the colour and coverage 0 keeps the old value. Colour 255 over old 0
        // at coverage 128 gives (32640 + 127) / 255 = 128.
        const uint32_t aNew = (mColor8 * theCoverage + aOld * (255 - theCoverage) + 127) / 255;
        // Bits outside this channel's mask are kept, so the three blends can be chained on one
        // pixel.
        return (thePixel & ~mMask) | ((Narrow(aNew, mBits) << mShift) & mMask);
    }

private:
    uint32_t mMask;
    uint32_t mColor8;
    uint32_t mShift = 0;
    uint32_t mBits = 0;
    std::vector<uint8_t> mWidened;
};

struct PlacedGlyph
{
    int32_t mX;
    int32_t mY;
    int32_t mWidth;
    int32_t mHeight;
    // Points into the font's cached coverage for the glyph; the glyph's top-left corner lands at
    // mX, mY in the bitmap.
    const uint8_t* mCoverage;
};
} // namespace

int32_t GetScreenLogPixelsY()
{
    return gLogPixelsY;
}

void SetScreenLogPixelsY(int32_t theDotsPerInch)
{
    gLogPixelsY = theDotsPerInch;
}

void RestrictFontsToDirectories(const std::vector<std::string>& theDirs)
{
    std::lock_guard<std::mutex> aLock(gFontLock);
    // A freshly created configuration starts empty, so from now on only fonts in theDirs are
    // found. The previous restricted configuration is destroyed.
    FcConfig* aConfig = FcConfigCreate();
    for (const std::string& aDir : theDirs)
        FcConfigAppFontAddDir(aConfig, reinterpret_cast<const FcChar8*>(aDir.c_str()));
    if (gOwnConfig != nullptr)
        FcConfigDestroy(gOwnConfig);
    gOwnConfig = aConfig;
}

void UseSystemFonts()
{
    std::lock_guard<std::mutex> aLock(gFontLock);
    if (gOwnConfig != nullptr)
        FcConfigDestroy(gOwnConfig);
    // The next Config call returns to fontconfig's current configuration.
    gOwnConfig = nullptr;
}

GdiFont::GdiFont(const LogFont& theLogFont) : mLogFont(theLogFont) {}

} // namespace platform

int32_t AddFontResourceA(const char* theFileName)
{
    using namespace platform;
    if (theFileName == nullptr)
        return 0;
    // Registrations are keyed on the resolved path, so two spellings of one file share a count.
    const std::string aFile = ResolvePath(theFileName);
    std::lock_guard<std::mutex> aLock(gFontLock);
    for (ProcessFont& aFont : gProcessFonts)
    {
        // A repeat registration only raises the count; the file is not opened again.
        if (aFont.mFile == aFile)
        {
            ++aFont.mCount;
            return 1;
        }
    }
    if (gLibrary == nullptr && FT_Init_FreeType(&gLibrary) != 0)
    {
        gLibrary = nullptr;
        return 0;
    }
    FT_Face aFace = nullptr;
    // Face 0 is opened only to read its family and style, then closed straight after. The file is
    // reopened by name when a font chooses it.
    if (FT_New_Face(gLibrary, aFile.c_str(), 0, &aFace) != 0)
        return 0;
    ProcessFont aFont;
    aFont.mFile = aFile;
    aFont.mFamily = aFace->family_name != nullptr ? aFace->family_name : "";
    aFont.mBold = (aFace->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    aFont.mItalic = (aFace->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    aFont.mCount = 1;
    // Bitmap-only files and files without a family name are not registered, and the call returns
    // 0.
    const bool aUsable = FT_IS_SCALABLE(aFace) && !aFont.mFamily.empty();
    FT_Done_Face(aFace);
    if (!aUsable)
        return 0;
    gProcessFonts.push_back(aFont);
    return 1;
}

int32_t RemoveFontResourceA(const char* theFileName)
{
    using namespace platform;
    if (theFileName == nullptr)
        return 0;
    const std::string aFile = ResolvePath(theFileName);
    std::lock_guard<std::mutex> aLock(gFontLock);
    for (auto anItr = gProcessFonts.begin(); anItr != gProcessFonts.end(); ++anItr)
    {
        if (anItr->mFile == aFile)
        {
            // The entry stays until every registration of the file has been removed.
            if (--anItr->mCount == 0)
                gProcessFonts.erase(anItr);
            return 1;
        }
    }
    return 0;
}

namespace platform
{

GdiFont::~GdiFont()
{
    if (mFace == nullptr)
        return;
    std::lock_guard<std::mutex> aLock(gFontLock);
    // Faces are released under the same lock as every other FreeType call.
    FT_Done_Face(mFace);
}

GdiFont* GdiFont::Create(const LogFont& theLogFont)
{
    // A font is always returned, even one that opened no face.
    GdiFont* aFont = new GdiFont(theLogFont);
    std::lock_guard<std::mutex> aLock(gFontLock);
    if (gLibrary == nullptr && FT_Init_FreeType(&gLibrary) != 0)
        gLibrary = nullptr;

    const std::string& aFace = theLogFont.mFaceName;
    // Weights of 600 and above count as bold, the same test Open uses for synthesis.
    const bool aBold = theLogFont.mWeight >= 600;
    const bool anItalic = theLogFont.mItalic;
    // The face itself, its substitute, then whatever fontconfig offers in its place.
    std::vector<std::optional<FaceChoice>> aCandidates;
    if (gLibrary != nullptr)
    {
        // An empty face name skips the exact-name candidates; the last candidate is then
        // fontconfig's default face.
        if (!aFace.empty())
        {
            aCandidates.push_back(MatchProcessFont(aFace));
            aCandidates.push_back(MatchFamily(aFace, aBold, anItalic, true));
        }
        for (const FaceSubstitute* aSubstitute : SubstitutesFor(aFace))
        {
            std::optional<FaceChoice> aChoice = MatchFamily(aSubstitute->mSubstitute, aBold, anItalic, true);
            if (aChoice)
                aChoice->mSizePercent = aSubstitute->mSizePercent;
            aCandidates.push_back(aChoice);
        }
        // The last resort takes any match with the style asked for, without checking its family.
        aCandidates.push_back(MatchFamily(aFace, aBold, anItalic, false));
    }
    for (const std::optional<FaceChoice>& aChoice : aCandidates)
    {
        // Empty candidates are skipped. Open closes any face it rejects, so the next candidate
        // starts clean.
        if (aChoice && aFont->Open(aChoice->mFile, aChoice->mIndex, aChoice->mBold, aChoice->mItalic,
                                   aChoice->mSizePercent))
        {
            aFont->mFamilyName = aChoice->mFamily;
            aFont->ReadMetrics();
            return aFont;
        }
    }

    // Each face name is reported once per process, compared case-insensitively.
    if (gReportedFaces.insert(Lower(aFace)).second)
        std::fprintf(stderr,
                     "GdiFont: no font can be opened for the face \"%s\"; its text measures 0 and draws "
                     "nothing\n",
                     aFace.c_str());
    return aFont;
}

// Called by Create with gFontLock held.
bool GdiFont::Open(const std::string& theFile, int32_t theIndex, bool faceIsBold, bool faceIsItalic,
                   int32_t theSizePercent)
{
    FT_Face aFace = nullptr;
    if (FT_New_Face(gLibrary, theFile.c_str(), theIndex, &aFace) != 0)
        return false;
    if (!FT_IS_SCALABLE(aFace) || aFace->units_per_EM == 0)
    {
        FT_Done_Face(aFace);
        return false;
    }

    int32_t aPixels = 16;
    // A negative height is the em size in pixels. INT32_MIN maps to INT32_MAX so the negation
    // cannot overflow; that size is then refused below.
    if (mLogFont.mHeight < 0)
        aPixels = mLogFont.mHeight == INT32_MIN ? INT32_MAX : -mLogFont.mHeight;
    else if (mLogFont.mHeight > 0)
    {
        // A cell height: the em that makes ascent + descent that tall.
        const TT_OS2* anOS2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(aFace, FT_SFNT_OS2));
        int32_t aCell = aFace->ascender - aFace->descender;
        // The OS/2 win ascent and descent are preferred when present and nonzero; otherwise the
        // face's ascender and descender are used.
        if (anOS2 != nullptr && anOS2->version != 0xFFFF && anOS2->usWinAscent + anOS2->usWinDescent > 0)
            aCell = anOS2->usWinAscent + anOS2->usWinDescent;
        // For example, height 20 with units_per_EM 2048 and a win ascent plus descent of 2288
        // gives 20 * 2048 / 2288 = 17.9, rounded to 18 pixels.
        aPixels = aCell > 0 ? MulDiv(mLogFont.mHeight, aFace->units_per_EM, aCell) : mLogFont.mHeight;
    }
    // A substitute's percentage scales the pixel size, so 18 at 62 percent gives 11.
    if (theSizePercent != 100 && aPixels > 0)
        aPixels = MulDiv(aPixels, theSizePercent, 100);
    // Sizes beyond what a screen could show are refused rather than rendered.
    if (aPixels < 1)
        aPixels = 1;
    // Sizes above 4096 pixels are refused, so the next candidate is tried.
    if (aPixels > 4096 || FT_Set_Pixel_Sizes(aFace, 0, static_cast<FT_UInt>(aPixels)) != 0)
    {
        FT_Done_Face(aFace);
        return false;
    }
    mFace = aFace;
    // Bold and italic are synthesised only when asked for and missing from the face.
    mSynthBold = mLogFont.mWeight >= 600 && !faceIsBold;
    mSynthItalic = mLogFont.mItalic && !faceIsItalic;
    return true;
}

void GdiFont::ReadMetrics()
{
    // y_scale turns font units into 26.6 pixels; each metric is scaled and then rounded to whole
    // pixels.
    const FT_Fixed aScale = mFace->size->metrics.y_scale;
    const TT_OS2* anOS2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(mFace, FT_SFNT_OS2));
    FT_Long anAscender = mFace->ascender;
    FT_Long aDescender = -mFace->descender;
    // Uses the same cell as Open's height conversion, so ascent plus descent matches a positive
    // requested height up to rounding.
    if (anOS2 != nullptr && anOS2->version != 0xFFFF && anOS2->usWinAscent + anOS2->usWinDescent > 0)
    {
        anAscender = anOS2->usWinAscent;
        aDescender = anOS2->usWinDescent;
    }
    mAscent = Round26(FT_MulFix(anAscender, aScale));
    mDescent = Round26(FT_MulFix(aDescender, aScale));

    // The face gives the centre of the underline stem.
    const FT_Pos aThickness = std::max<FT_Pos>(FT_MulFix(mFace->underline_thickness, aScale), 0);
    mUnderlineThickness = std::max(1, Round26(aThickness));
    // underline_position is negative below the baseline, so the negation gives a downward offset
    // in 26.6 units.
    const FT_Pos aCentre = -FT_MulFix(mFace->underline_position, aScale);
    // Thickness * 32 is half the stem in 26.6 units, so this gives the stem's top, kept at or
    // below the baseline. A centre of 160 (2.5 px) with thickness 1 gives 128, a top 2 pixels
    // down.
    mUnderlineTop = std::max(0, Round26(aCentre - mUnderlineThickness * 32));

    for (int32_t c = 0; c < 256; c++)
    {
        // Each byte is read as Windows-1252 and mapped to Unicode; a character the face lacks gets
        // glyph 0's advance.
        const FT_UInt aGlyph = FT_Get_Char_Index(mFace, CodePage1252ToUnicode(static_cast<uint8_t>(c)));
        int32_t anAdvance = 0;
        if (FT_Load_Glyph(mFace, aGlyph, FT_LOAD_DEFAULT) == 0)
            anAdvance = Round26(mFace->glyph->advance.x);
        // Synthetic bold widens each advance by one pixel, matching the 64 units of emboldening in
        // Rendered. A glyph that fails to load advances only by that pixel.
        mAdvances[c] = anAdvance + (mSynthBold ? 1 : 0);
    }
}

int32_t GdiFont::GetTextExtent(std::string_view theText) const
{
    // A plain sum of the cached advances: there is no kerning, and every byte counts, control
    // bytes included.
    int32_t anExtent = 0;
    for (char c : theText)
        anExtent += mAdvances[static_cast<uint8_t>(c)];
    return anExtent;
}

const GdiFont::RenderedGlyph& GdiFont::Rendered(uint8_t theByte) const
{
    // The caller holds gFontLock; each cache entry is filled on first use and kept for the font's
    // life.
    RenderedGlyph& aGlyph = mGlyphs[theByte];
    if (aGlyph.mMade)
        return aGlyph;
    // Marked as made before any work, so a glyph that fails to load or render is not retried and
    // draws nothing.
    aGlyph.mMade = true;
    const FT_UInt anIndex = FT_Get_Char_Index(mFace, CodePage1252ToUnicode(theByte));
    FT_GlyphSlot aSlot = mFace->glyph;
    if (FT_Load_Glyph(mFace, anIndex, FT_LOAD_DEFAULT) != 0)
        return aGlyph;
    if (aSlot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        // The shear comes before emboldening, and both apply only to outlines; bitmap glyphs are
        // drawn unsynthesised.
        if (mSynthItalic)
            FT_Outline_Transform(&aSlot->outline, &ITALIC_SHEAR);
        if (mSynthBold)
            FT_Outline_EmboldenXY(&aSlot->outline, 64, 0);
    }
    // Only 8-bit grey bitmaps stored top-down (positive pitch) are kept.
    if (FT_Render_Glyph(aSlot, FT_RENDER_MODE_NORMAL) != 0 ||
        aSlot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || aSlot->bitmap.pitch <= 0)
        return aGlyph;
    const FT_Bitmap& aBitmap = aSlot->bitmap;
    aGlyph.mHasBitmap = true;
    aGlyph.mLeft = aSlot->bitmap_left;
    aGlyph.mTop = aSlot->bitmap_top;
    aGlyph.mWidth = static_cast<int32_t>(aBitmap.width);
    aGlyph.mHeight = static_cast<int32_t>(aBitmap.rows);
    aGlyph.mCoverage.resize(static_cast<size_t>(aGlyph.mWidth) * aGlyph.mHeight);
    // Copies row by row to drop FreeType's pitch padding, leaving mWidth bytes per row.
    for (int32_t y = 0; y < aGlyph.mHeight; y++)
        std::copy_n(aBitmap.buffer + static_cast<ptrdiff_t>(y) * aBitmap.pitch, aGlyph.mWidth,
                    aGlyph.mCoverage.begin() + static_cast<ptrdiff_t>(y) * aGlyph.mWidth);
    return aGlyph;
}

void GdiFont::TextOut(const GdiBitmap& theBitmap, int32_t theX, int32_t theY, std::string_view theText,
                      uint32_t theColor, const GdiClip& theClip) const
{
    // Only 16- and 32-bit pixels are drawn, and a font without a face draws nothing.
    if (mFace == nullptr || theText.empty() || theBitmap.mPixels == nullptr ||
        (theBitmap.mBitCount != 16 && theBitmap.mBitCount != 32))
        return;
    // The clip is first cut down to the bitmap.
    const int32_t aClipLeft = std::max(theClip.mLeft, 0);
    const int32_t aClipTop = std::max(theClip.mTop, 0);
    const int32_t aClipRight = std::min(theClip.mRight, theBitmap.mWidth);
    const int32_t aClipBottom = std::min(theClip.mBottom, theBitmap.mHeight);
    if (aClipLeft >= aClipRight || aClipTop >= aClipBottom)
        return;

    // theY is the top of the cell; glyphs hang from a baseline one ascent below it.
    const int32_t aBaseline = theY + mAscent;
    std::vector<PlacedGlyph> aGlyphs;
    {
        // Glyph rendering and the cache need the font lock; the blending below runs without it.
        std::lock_guard<std::mutex> aLock(gFontLock);
        int32_t aPen = theX;
        for (char c : theText)
        {
            const uint8_t aByte = static_cast<uint8_t>(c);
            const RenderedGlyph& aGlyph = Rendered(aByte);
            if (aGlyph.mHasBitmap)
                aGlyphs.push_back(PlacedGlyph{aPen + aGlyph.mLeft, aBaseline - aGlyph.mTop, aGlyph.mWidth,
                                              aGlyph.mHeight, aGlyph.mCoverage.data()});
            // The pen moves by the cached advance even for glyphs with no bitmap, such as spaces.
            aPen += mAdvances[aByte];
        }
    }

    // Nothing outside the glyphs' and the underline's boxes is touched: the map covers only
    // their bounds within the clip, not the whole clip.
    const int32_t anEnd = mLogFont.mUnderline ? theX + GetTextExtent(theText) : theX;
    // The underline runs from theX across the whole text extent. The box starts inverted, so with
    // no glyph and no underline the intersection below is empty and nothing is drawn.
    int32_t aBoxLeft = INT32_MAX, aBoxTop = INT32_MAX, aBoxRight = INT32_MIN, aBoxBottom = INT32_MIN;
    auto anInclude = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // Empty boxes, such as an underline under an empty extent, add nothing.
        if (x0 >= x1 || y0 >= y1)
            return;
        aBoxLeft = std::min(aBoxLeft, x0);
        aBoxTop = std::min(aBoxTop, y0);
        aBoxRight = std::max(aBoxRight, x1);
        aBoxBottom = std::max(aBoxBottom, y1);
    };
    for (const PlacedGlyph& aGlyph : aGlyphs)
        anInclude(aGlyph.mX, aGlyph.mY, aGlyph.mX + aGlyph.mWidth, aGlyph.mY + aGlyph.mHeight);
    if (mLogFont.mUnderline)
        anInclude(theX, aBaseline + mUnderlineTop, anEnd, aBaseline + mUnderlineTop + mUnderlineThickness);
    const int32_t aLeft = std::max(aClipLeft, aBoxLeft);
    const int32_t aTop = std::max(aClipTop, aBoxTop);
    const int32_t aRight = std::min(aClipRight, aBoxRight);
    const int32_t aBottom = std::min(aClipBottom, aBoxBottom);
    if (aLeft >= aRight || aTop >= aBottom)
        return;

    // One coverage map over that area; overlapping glyphs keep the larger coverage.
    const int32_t aMapWidth = aRight - aLeft;
    std::vector<uint8_t> aMap(static_cast<size_t>(aMapWidth) * (aBottom - aTop), 0);
    auto aCover = [&](int32_t x, int32_t y, uint8_t theCoverage)
    {
        if (x < aLeft || x >= aRight || y < aTop || y >= aBottom)
            return;
        uint8_t& aCell = aMap[static_cast<size_t>(y - aTop) * aMapWidth + (x - aLeft)];
        // Taking the maximum rather than the sum keeps overlapping glyphs and the underline from
        // darkening where they meet.
        aCell = std::max(aCell, theCoverage);
    };
    for (const PlacedGlyph& aGlyph : aGlyphs)
    {
        // Each glyph is visited only over its part inside the drawing area.
        const int32_t aX0 = std::max(aGlyph.mX, aLeft);
        const int32_t aX1 = std::min(aGlyph.mX + aGlyph.mWidth, aRight);
        const int32_t aY0 = std::max(aGlyph.mY, aTop);
        const int32_t aY1 = std::min(aGlyph.mY + aGlyph.mHeight, aBottom);
        for (int32_t y = aY0; y < aY1; y++)
            for (int32_t x = aX0; x < aX1; x++)
                aCover(
                    x, y,
                    aGlyph.mCoverage[static_cast<size_t>(y - aGlyph.mY) * aGlyph.mWidth + (x - aGlyph.mX)]);
    }
    if (mLogFont.mUnderline)
    {
        const int32_t aY0 = std::max(aBaseline + mUnderlineTop, aTop);
        const int32_t aY1 = std::min(aBaseline + mUnderlineTop + mUnderlineThickness, aBottom);
        // The underline is drawn at full coverage.
        for (int32_t y = aY0; y < aY1; y++)
            for (int32_t x = std::max(theX, aLeft); x < std::min(anEnd, aRight); x++)
                aCover(x, y, 255);
    }

    // theColor is read as 0x00RRGGBB, with red in bits 16-23, unlike a COLORREF.
    const ChannelBlend aRed(theBitmap.mRedMask, (theColor >> 16) & 0xFF);
    const ChannelBlend aGreen(theBitmap.mGreenMask, (theColor >> 8) & 0xFF);
    const ChannelBlend aBlue(theBitmap.mBlueMask, theColor & 0xFF);
    for (int32_t y = aTop; y < aBottom; y++)
    {
        uint8_t* aRow = theBitmap.mPixels + static_cast<ptrdiff_t>(y) * theBitmap.mPitch;
        for (int32_t x = aLeft; x < aRight; x++)
        {
            const uint32_t aCoverage = aMap[static_cast<size_t>(y - aTop) * aMapWidth + (x - aLeft)];
            // Pixels with no coverage are neither read nor written.
            if (aCoverage == 0)
                continue;
            uint32_t aPixel;
            if (theBitmap.mBitCount == 32)
                aPixel = reinterpret_cast<uint32_t*>(aRow)[x];
            else
                aPixel = reinterpret_cast<uint16_t*>(aRow)[x];
            // The channels are blended in turn, and each leaves the other channels' bits alone.
            aPixel = aBlue.Apply(aGreen.Apply(aRed.Apply(aPixel, aCoverage), aCoverage), aCoverage);
            if (theBitmap.mBitCount == 32)
                reinterpret_cast<uint32_t*>(aRow)[x] = aPixel;
            else
                reinterpret_cast<uint16_t*>(aRow)[x] = static_cast<uint16_t>(aPixel);
        }
    }
}
} // namespace platform
