// The font that draws text from glyph images, over shared FontData. Point size, scale and
// tags select the layers that apply; each is prepared as an ActiveFontLayer, its glyphs
// scaled into a strip when the size asks for it. Drawing queues one command per character
// and layer into a static pool sorted into 256 order buckets, then draws the buckets in
// order, so a layer can lie under or over the glyphs of other layers and characters.
#pragma once

#include "ovraappframework/foundation/CritSect.h"
#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Rect.h"

#include <list>
#include <string>
#include <vector>

namespace Ovra
{
class FontData;
class FontLayer;
class Image;
class MemoryImage;
class OvraAppBase;

// One selected layer prepared for the font's current size.
class ActiveFontLayer
{
public:
    FontLayer* mBaseFontLayer;
    Image* mScaledImage; // the layer's own image, or a scaled strip
    bool mOwnsImage;     // mScaledImage was made for this layer and goes with it
    TRectangle<int> mScaledCharImageRects[256];
    double mScale; // the factor glyph metrics are taken at; 1 where no strip could be made

    ActiveFontLayer();
    // An owned image is copied, through the application of the layer's font data.
    ActiveFontLayer(const ActiveFontLayer& theActiveFontLayer);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();
};

// One queued glyph draw.
class FontDrawCommand
{
public:
    Image* mImage; // null draws nothing
    int mDestX;
    int mDestY;
    TRectangle<int> mSrcRect;
    int mDrawMode; // -1 keeps the context's
    Color mColor;
    FontDrawCommand* mNext; // next command in the same bucket

    FontDrawCommand();
};

constexpr int MAX_FONT_DRAW_COMMANDS = 4096;
constexpr int FONT_DRAW_BUCKETS = 256;

// Shared by every image font; DrawStringEx holds gFontDrawCritSect while it uses them.
extern FontDrawCommand gFontDrawCommandPool[MAX_FONT_DRAW_COMMANDS];
extern FontDrawCommand* gFontDrawBucketHead[FONT_DRAW_BUCKETS];
extern FontDrawCommand* gFontDrawBucketTail[FONT_DRAW_BUCKETS];
extern CritSect gFontDrawCritSect;

class ImageFont : public Font
{
public:
    FontData* mFontData; // read by the resource manager to tell a failed load
    int mPointSize;
    std::vector<std::string> mTagVector; // upper case
    bool mActiveListValid;               // the active layers match the size, scale and tags
    std::list<ActiveFontLayer> mActiveLayerList;
    double mScale;

public:
    // From a font descriptor; a descriptor that failed gives a font that measures 0.
    ImageFont(OvraAppBase* theApp, const std::string& theFontDescFileName);
    // From a glyph strip and its legacy metrics file.
    ImageFont(MemoryImage* theFontImage, const std::string& theFontDescFileName);
    // One unnamed layer on theFontImage, not owned; its creator fills in the glyphs.
    explicit ImageFont(MemoryImage* theFontImage);
    // Shares the font data.
    ImageFont(const ImageFont& theImageFont);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int StringWidth(const std::string& theString) override;
    int CharWidth(char theChar) override;
    int CharWidthKern(char theChar, char thePrevChar) override;
    void DrawString(Graphics* g, int theX, int theY, const std::string& theString, const Color& theColor,
                    const TRectangle<int>& theClipRect) override;
    Font* Duplicate() override;

    virtual void BuildActiveLayers();
    // Glyphs are clipped by g's clip rectangle, not theClipRect. theDrawnAreas gets each
    // queued glyph's destination rectangle; theWidth the advance of the queued part.
    virtual void DrawStringEx(Graphics* g, int theX, int theY, const std::string& theString,
                              const Color& theColor, const TRectangle<int>& theClipRect,
                              std::list<TRectangle<int>>* theDrawnAreas, int* theWidth);

    virtual void SetPointSize(int thePointSize);
    virtual int GetPointSize();
    virtual void SetScale(double theScale);
    virtual int GetDefaultPointSize();
    virtual bool AddTag(const std::string& theTag);
    virtual bool RemoveTag(const std::string& theTag);
    virtual bool HasTag(const std::string& theTag);
    // The define as text; empty when there is none.
    virtual std::string GetDefine(const std::string& theName);
    // Rebuilds the active layers after a change of size, scale or tags.
    virtual void Prepare();
};
} // namespace Ovra
