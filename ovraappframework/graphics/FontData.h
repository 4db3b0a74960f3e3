// The description of an image font, shared by every copy of the font through a reference
// count: named layers, each a glyph image with per-character rectangles, offsets, advances,
// kerning and draw orders, plus layer-wide colours, metrics, point range and tag conditions.
// Read from a font descriptor (the commands are in FontDataCommands.cpp) or from a legacy
// metrics file beside a single glyph strip. Errors go to the application's fatal-error box.
#pragma once

#include "ovraappframework/foundation/DescParser.h"
#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Point.h"
#include "ovraappframework/graphics/Rect.h"
#include "ovraappframework/graphics/SharedImageHandle.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Ovra
{
// No glyph image is this wide or tall, so no width, offset, spacing or ascent read from a
// font file needs to reach further; larger values are held to it, which keeps every pen
// position a string can reach far from the ends of the int range.
constexpr int MAX_FONT_EXTENT = 1 << 24;

class FontData;
class MemoryImage;
class OvraAppBase;

// One character code within one layer.
class FontCharData
{
public:
    TRectangle<int> mImageRect;
    TPoint<int> mOffset; // added to the layer's offset
    // Advance correction, indexed by the code of the character that follows.
    int8_t mKerningOffsets[256];
    int mWidth; // advance at the layer's design size
    int mOrder; // added to the layer's base order

    FontCharData();
};

class FontLayer
{
public:
    FontData* mFontData;
    std::vector<std::string> mRequiredTags; // upper case; all must be set on the font
    std::vector<std::string> mExcludedTags; // upper case; none may be set
    FontCharData mCharData[256];            // indexed by the mapped character code
    Color mColorMult;
    Color mColorAdd;
    SharedImageHandle mImage;
    int mDrawMode; // -1 keeps the drawing context's
    TPoint<int> mOffset;
    int mSpacing;
    int mMinPointSize;
    int mMaxPointSize; // -1: no upper bound
    int mPointSize;    // 0: the font's point size does not scale the layer
    int mAscent;
    int mAscentPadding;
    int mHeight; // 0: mDefaultHeight is used
    int mDefaultHeight;
    int mLineSpacingOffset;
    int mBaseOrder;

    explicit FontLayer(FontData* theFontData);
    // Every field; the copy's image handle shares the image.
    FontLayer(const FontLayer& theFontLayer) = default;
    FontLayer& operator=(const FontLayer&) = delete;
    ~FontLayer() = default;
};

class FontData : public DescParser
{
public:
    bool mInitialized; // read completely; read by the resource manager
    int mRefCount;
    OvraAppBase* mApp; // loads layer images and shows errors; null outside descriptors
    int mDefaultPointSize;
    uint8_t mCharMap[256];               // every character code is replaced by its entry before any lookup
    std::list<FontLayer> mFontLayerList; // a list, so pointers to layers stay valid
    std::map<std::string, FontLayer*> mFontLayerMap; // upper-case names
    std::string mSourceFile;
    std::string mFontErrorHeader;

public:
    FontData();
    ~FontData() override;
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    // Shows theError with the file name and, while a command runs, its line and text.
    bool Error(const std::string& theError) override;
    bool HandleCommand(ListDataElement& theParams) override;

    void AddRef();
    // Deletes this object when the last reference goes.
    void Release();

    // Fails silently on a list; reports "Undefined Layer" for a name no layer has.
    bool GetLayer(DataElement* theName, FontLayer** theLayer);
    // An integer 0xAARRGGBB, or a list of four reals 0 to 1; theColor changes only on success.
    bool DataToColor(DataElement* theSource, Color* theColor);

    // False when already initialised; whether the file loaded is mInitialized.
    bool Load(OvraAppBase* theApp, const std::string& theFontDescFileName);
    // One unnamed layer over theFontImage; true when the metrics file was read.
    bool LoadLegacy(MemoryImage* theFontImage, const std::string& theFontDescFileName);

    // Appends a layer (default values, or a copy of theSource) and registers it under
    // theUpperName, which must be free.
    FontLayer* AddLayer(const std::string& theUpperName, const FontLayer* theSource);

private:
    void RemoveDefine(const std::string& theUpperName);
    bool HandleDefine(DataElement* theName, DataElement* theValue, bool* theTypeError);
    bool HandleCreateHorzSpanRectList(ListDataElement& theParams, bool* theTypeError);
    bool HandleLayerSetImage(FontLayer* theLayer, DataElement* theFile, bool* theTypeError);
    bool HandleLayerSetImageMap(FontLayer* theLayer, DataElement* theChars, DataElement* theRects,
                                bool* theTypeError, bool* theSizeError);
};
} // namespace Ovra
