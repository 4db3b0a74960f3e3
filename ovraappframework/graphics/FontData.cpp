/*
 * Loads font data into named layers, either from a descriptor through the DescParser base or, in
 * the legacy form, from a width list laid over one strip image. Layers sit in a list and are found
 * through a map keyed by the upper-cased name. Errors go to DescParser and, when an app is set, to
 * a popup that names the file and line. The object is reference counted and deletes itself on the
 * last Release; both loaders refuse to run once it is initialised.
 */
#include "ovraappframework/graphics/FontData.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "platform/win32/Files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Ovra
{
FontCharData::FontCharData() : mWidth(0), mOrder(0)
{
    std::memset(mKerningOffsets, 0, sizeof(mKerningOffsets));
}

FontLayer::FontLayer(FontData* theFontData)
    : mFontData(theFontData), mColorMult(Color::White), mColorAdd(0, 0, 0, 0), mDrawMode(-1), mSpacing(0),
      mMinPointSize(-1), mMaxPointSize(-1), mPointSize(0), mAscent(0), mAscentPadding(0), mHeight(0),
      mDefaultHeight(0), mLineSpacingOffset(0), mBaseOrder(0)
{
}

FontData::FontData() : mInitialized(false), mRefCount(0), mApp(nullptr), mDefaultPointSize(0)
{
    // Every byte starts mapped to itself; LoadLegacy later points letters that have no glyph at
    // the other case.
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = static_cast<uint8_t>(i);
}

FontData::~FontData()
{
    // The define map owns its values, so each is deleted here.
    for (auto& aDefine : mDefineMap)
        delete aDefine.second;
    mDefineMap.clear();
}

void FontData::AddRef()
{
    ++mRefCount;
}

void FontData::Release()
{
    // The object deletes itself, so it must be heap-allocated and must not be used after the
    // Release that drops the count to zero.
    if (--mRefCount == 0)
        delete this;
}

bool FontData::Error(const std::string& theError)
{
    DescParser::Error(theError);
    // Returns false in every case, so a parse step can write return Error(...) and fail.
    if (mApp == nullptr)
        return false;

    std::string aText = mFontErrorHeader + theError;
    // The line number and text are added only while a line is being parsed.
    if (!mCurrentLine.empty())
        aText += " on Line " + StrFormat("%d:\r\n\r\n", mCurrentLineNum) + mCurrentLine;
    mApp->Popup(aText);
    return false;
}

bool FontData::GetLayer(DataElement* theName, FontLayer** theLayer)
{
    *theLayer = nullptr;
    if (theName->mIsList)
        return false;

    // Names match case-insensitively by upper-casing; a list given as a name fails without a
    // message.
    auto anIt = mFontLayerMap.find(StringToUpper(static_cast<SingleDataElement*>(theName)->mString));
    if (anIt == mFontLayerMap.end())
        return Error("Undefined Layer");
    *theLayer = anIt->second;
    return true;
}

bool FontData::DataToColor(DataElement* theSource, Color* theColor)
{
    if (!theSource->mIsList)
    {
        int aValue;
        // A single value goes through Color(int), so a zero alpha byte reads as opaque: 0xFF0000
        // is opaque red.
        if (!StringToInt(static_cast<SingleDataElement*>(theSource)->mString, &aValue))
            return false;
        *theColor = Color(aValue);
        return true;
    }

    std::vector<double> aValues;
    if (!DataToDoubleVector(theSource, &aValues) || aValues.size() != 4)
        return false;
    // Truncated toward zero and not clamped to a channel; only held to the int range, where
    // the conversion is defined.
    auto aChannel = [&](int theIndex)
    { return static_cast<int>(std::clamp(aValues[theIndex] * 255.0, -2147483648.0, 2147483647.0)); };
    *theColor = Color(aChannel(0), aChannel(1), aChannel(2), aChannel(3));
    return true;
}

FontLayer* FontData::AddLayer(const std::string& theUpperName, const FontLayer* theSource)
{
    // A copied layer inherits every setting of its source; a fresh one gets defaults tied to this
    // object.
    if (theSource != nullptr)
        mFontLayerList.push_back(*theSource);
    else
        mFontLayerList.emplace_back(this);
    // The map keeps pointers into the layer list, so that list must keep its elements in place as
    // it grows; a repeated name repoints the map entry and leaves the older layer in the list.
    FontLayer* aLayer = &mFontLayerList.back();
    mFontLayerMap[theUpperName] = aLayer;
    return aLayer;
}

bool FontData::Load(OvraAppBase* theApp, const std::string& theFontDescFileName)
{
    // Returns true whenever loading was attempted; whether the descriptor loaded is recorded only
    // in mInitialized.
    if (mInitialized)
        return false;

    mApp = theApp;
    mCurrentLine.clear();
    mFontErrorHeader = "Font Descriptor Error in " + theFontDescFileName + "\r\n";
    mSourceFile = theFontDescFileName;
    mInitialized = LoadDescriptor(theFontDescFileName);
    return true;
}

namespace
{
bool IsBlank(int theChar)
{
    // The same six characters that isspace accepts in the C locale.
    return theChar == ' ' || theChar == '\t' || theChar == '\n' || theChar == '\v' || theChar == '\f' ||
           theChar == '\r';
}

int SkipBlanks(FILE* theFile)
{
    int aChar = std::getc(theFile);
    while (aChar != EOF && IsBlank(aChar))
        aChar = std::getc(theFile);
    return aChar;
}

// A decimal integer after blanks, optionally signed; a value beyond the int range is cut
// at its end. Without digits the byte that stopped the read is left for the next read.
bool ReadInt(FILE* theFile, int* theValue)
{
    int aChar = SkipBlanks(theFile);
    bool aNegative = false;
    if (aChar == '-' || aChar == '+')
    {
        aNegative = aChar == '-';
        aChar = std::getc(theFile);
    }
    if (aChar < '0' || aChar > '9')
    {
        if (aChar != EOF)
            std::ungetc(aChar, theFile);
        return false;
    }

    int64_t aValue = 0;
    while (aChar >= '0' && aChar <= '9')
    {
        // Capping at 2^32 keeps the accumulator from overflowing on long digit strings; the clamp
        // below then turns "99999999999" into INT32_MAX and "-99999999999" into INT32_MIN.
        aValue = std::min<int64_t>(aValue * 10 + (aChar - '0'), int64_t(1) << 32);
        aChar = std::getc(theFile);
    }
    if (aChar != EOF)
        std::ungetc(aChar, theFile);
    if (aNegative)
        aValue = -aValue;
    *theValue = static_cast<int>(std::clamp<int64_t>(aValue, INT32_MIN, INT32_MAX));
    return true;
}
} // namespace

bool FontData::LoadLegacy(MemoryImage* theFontImage, const std::string& theFontDescFileName)
{
    if (mInitialized)
        return false;

    // The layer has the empty name; with no image, its height is 0 and every glyph rectangle is 0
    // wide.
    FontLayer* aLayer = AddLayer("", nullptr);
    aLayer->mImage = theFontImage;
    int anImageWidth = theFontImage != nullptr ? theFontImage->mWidth : 0;
    int anImageHeight = theFontImage != nullptr ? theFontImage->mHeight : 0;
    aLayer->mDefaultHeight = anImageHeight;
    aLayer->mAscent = anImageHeight;

    FILE* aFile = platform::OpenFile(theFontDescFileName, "r");
    // When the file cannot be opened, the layer stays added and the data stays uninitialised.
    if (aFile == nullptr)
        return false;
    mSourceFile = theFontDescFileName;

    // The file starts with the space width and the ascent; a failed read leaves the default, width
    // 0 or the image height.
    ReadInt(aFile, &aLayer->mCharData[' '].mWidth);
    ReadInt(aFile, &aLayer->mAscent);
    aLayer->mCharData[' '].mWidth =
        std::clamp(aLayer->mCharData[' '].mWidth, -MAX_FONT_EXTENT, MAX_FONT_EXTENT);
    aLayer->mAscent = std::clamp(aLayer->mAscent, -MAX_FONT_EXTENT, MAX_FONT_EXTENT);

    // Glyphs lie side by side from x = 0; the running x is kept wide so that no sum of
    // widths can overflow, and each rectangle is cut at the image's right edge.
    int64_t aPointX = 0;
    for (;;)
    {
        // Each entry is one non-blank byte followed by its width; a missing width counts as 0.
        int aChar = SkipBlanks(aFile);
        if (aChar == EOF)
            break;
        int aWidth = 0;
        ReadInt(aFile, &aWidth);
        aWidth = std::clamp(aWidth, 0, MAX_FONT_EXTENT);

        FontCharData& aCharData = aLayer->mCharData[static_cast<uint8_t>(aChar)];
        // With an image 100 wide: x 90 and width 20 give a rectangle at 90 that is 10 wide; x 120
        // gives one at 100 that is 0 wide.
        int64_t aRectX = std::min<int64_t>(aPointX, anImageWidth);
        int64_t aRectWidth = std::min<int64_t>(aWidth, anImageWidth - aRectX);
        aCharData.mImageRect =
            TRectangle<int>(static_cast<int>(aRectX), 0, static_cast<int>(aRectWidth), anImageHeight);
        // The advance keeps the full width even when the rectangle was cut, and the next glyph
        // starts after it.
        aCharData.mWidth = aWidth;
        aPointX += aWidth;
    }

    // The test reads the layer's widths, not the map, so this loop and the next cannot redirect a
    // letter to a letter that itself has no glyph.
    for (int aChar = 'A'; aChar <= 'Z'; ++aChar)
    {
        int aLower = aChar - 'A' + 'a';
        if (aLayer->mCharData[aChar].mWidth == 0 && aLayer->mCharData[aLower].mWidth != 0)
            mCharMap[aChar] = static_cast<uint8_t>(aLower);
    }
    for (int aChar = 'a'; aChar <= 'z'; ++aChar)
    {
        int anUpper = aChar - 'a' + 'A';
        if (aLayer->mCharData[aChar].mWidth == 0 && aLayer->mCharData[anUpper].mWidth != 0)
            mCharMap[aChar] = static_cast<uint8_t>(anUpper);
    }

    // The file is closed only on this path.
    mInitialized = true;
    std::fclose(aFile);
    return true;
}
} // namespace Ovra
