/*
 * Implements a layered bitmap font whose glyph tables live in FontData, shared between copies by
 * reference counting. Each font keeps a list of active layers, those whose point-size range and
 * tags match its settings. Setting the point size, scale or tags only marks that list stale, and
 * Prepare rebuilds it before the next measurement or draw. A layer used at another size gets its
 * own strip image of all 256 glyphs stretched to the new size. Drawing queues one command per
 * glyph per layer in a global pool under a lock, files them into buckets by draw order and draws
 * the buckets lowest first.
 */
#include "ovraappframework/graphics/ImageFont.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Ovra
{
// Shared by all fonts and refilled by each DrawStringEx call, which holds gFontDrawCritSect
// throughout.
FontDrawCommand gFontDrawCommandPool[MAX_FONT_DRAW_COMMANDS];
FontDrawCommand* gFontDrawBucketHead[FONT_DRAW_BUCKETS];
FontDrawCommand* gFontDrawBucketTail[FONT_DRAW_BUCKETS];
CritSect gFontDrawCritSect;

namespace
{
// Truncated toward zero and held to the int range, where the conversion is defined.
int Trunc(double theValue)
{
    // NaN gives 0, and values outside the int range are held at its ends, so 3e9 gives 2147483647.
    if (std::isnan(theValue))
        return 0;
    return static_cast<int>(std::clamp(theValue, -2147483648.0, 2147483647.0));
}

int ClampToInt(int64_t theValue)
{
    return static_cast<int>(std::clamp<int64_t>(theValue, INT32_MIN, INT32_MAX));
}

uint8_t MapChar(const FontData* theFontData, char theChar)
{
    // The byte is read unsigned, so characters above 127 index 128 to 255 rather than negative
    // positions.
    return theFontData->mCharMap[static_cast<uint8_t>(theChar)];
}

// A font built from an image has no application of its own; it borrows the process's.
OvraAppBase* AppFor(const FontData* theFontData)
{
    return theFontData->mApp != nullptr ? theFontData->mApp : gOvraAppBase;
}

// The glyph colour: the draw colour through the layer's multiply and add, each channel
// held to 0..255 so that no blitter sees a negative or oversized channel.
Color GlyphColor(const Color& theColor, const FontLayer& theLayer)
{
    // Channel 200 with multiply 128 and add 10 gives 200 * 128 / 255 = 100, plus 10 = 110; the
    // product is taken in 64 bits before the division.
    auto aChannel = [](int theValue, int theMult, int theAdd)
    { return ClampToInt(std::clamp<int64_t>(int64_t{theValue} * theMult / 255 + theAdd, 0, 255)); };
    return Color(aChannel(theColor.mRed, theLayer.mColorMult.mRed, theLayer.mColorAdd.mRed),
                 aChannel(theColor.mGreen, theLayer.mColorMult.mGreen, theLayer.mColorAdd.mGreen),
                 aChannel(theColor.mBlue, theLayer.mColorMult.mBlue, theLayer.mColorAdd.mBlue),
                 aChannel(theColor.mAlpha, theLayer.mColorMult.mAlpha, theLayer.mColorAdd.mAlpha));
}
} // namespace

ActiveFontLayer::ActiveFontLayer()
    : mBaseFontLayer(nullptr), mScaledImage(nullptr), mOwnsImage(false), mScale(1.0)
{
}

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& theActiveFontLayer)
    : mBaseFontLayer(theActiveFontLayer.mBaseFontLayer), mScaledImage(theActiveFontLayer.mScaledImage),
      mOwnsImage(theActiveFontLayer.mOwnsImage), mScale(theActiveFontLayer.mScale)
{
    std::copy(std::begin(theActiveFontLayer.mScaledCharImageRects),
              std::end(theActiveFontLayer.mScaledCharImageRects), std::begin(mScaledCharImageRects));
    // An owned strip is duplicated so that each layer's destructor deletes its own; a borrowed
    // image stays shared.
    if (mOwnsImage && mScaledImage != nullptr)
    {
        OvraAppBase* anApp = AppFor(mBaseFontLayer->mFontData);
        // Without an application the owned image is copied as a MemoryImage directly.
        MemoryImage* aCopy = anApp != nullptr ? anApp->CopyImage(mScaledImage)
                                              : new MemoryImage(*static_cast<MemoryImage*>(mScaledImage));
        aCopy->ConvertToPalette();
        mScaledImage = aCopy;
    }
}

ActiveFontLayer::~ActiveFontLayer()
{
    if (mOwnsImage)
        delete mScaledImage;
}

FontDrawCommand::FontDrawCommand()
    : mImage(nullptr), mDestX(0), mDestY(0), mDrawMode(0), mColor(Color::Black), mNext(nullptr)
{
}

ImageFont::ImageFont(OvraAppBase* theApp, const std::string& theFontDescFileName)
    : mFontData(new FontData()), mPointSize(0), mActiveListValid(false), mScale(1.0)
{
    // This reference is held until the destructor releases it.
    mFontData->AddRef();
    mFontData->Load(theApp, theFontDescFileName);
    mPointSize = mFontData->mDefaultPointSize;
    // Fonts loaded from a description build their layers at once.
    BuildActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(MemoryImage* theFontImage, const std::string& theFontDescFileName)
    : mFontData(new FontData()), mPointSize(0), mActiveListValid(false), mScale(1.0)
{
    mFontData->AddRef();
    mFontData->LoadLegacy(theFontImage, theFontDescFileName);
    mPointSize = mFontData->mDefaultPointSize;
    BuildActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(MemoryImage* theFontImage)
    : mFontData(new FontData()), mPointSize(0), mActiveListValid(false), mScale(1.0)
{
    mFontData->AddRef();
    // A font from a bare image has one layer that uses the image for its glyphs and the image
    // height as ascent and default height; its list stays stale until the first Prepare builds it.
    mFontData->mInitialized = true;
    FontLayer* aLayer = mFontData->AddLayer("", nullptr);
    aLayer->mImage = theFontImage;
    int anImageHeight = theFontImage != nullptr ? theFontImage->mHeight : 0;
    aLayer->mDefaultHeight = anImageHeight;
    aLayer->mAscent = anImageHeight;
    mPointSize = mFontData->mDefaultPointSize;
}

ImageFont::ImageFont(const ImageFont& theImageFont)
    : Font(theImageFont), mFontData(theImageFont.mFontData), mPointSize(theImageFont.mPointSize),
      mTagVector(theImageFont.mTagVector), mActiveListValid(theImageFont.mActiveListValid),
      mActiveLayerList(theImageFont.mActiveListValid ? theImageFont.mActiveLayerList
                                                     : std::list<ActiveFontLayer>()),
      mScale(theImageFont.mScale)
{
    // Copies share the font data under another reference. A valid list is copied layer by layer,
    // each owned strip duplicated; a stale one is left empty and rebuilt on first use.
    mFontData->AddRef();
}

ImageFont::~ImageFont()
{
    // The active layers point into the font data, so they go first.
    mActiveLayerList.clear();
    mFontData->Release();
}

void ImageFont::BuildActiveLayers()
{
    // Before the data is initialized, the previous layers and metrics stay as they were.
    if (!mFontData->mInitialized)
        return;

    mActiveLayerList.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;
    bool isFirstLayer = true;

    auto aHasTag = [this](const std::string& theTag)
    { return std::find(mTagVector.begin(), mTagVector.end(), theTag) != mTagVector.end(); };

    for (FontLayer& aLayer : mFontData->mFontLayerList)
    {
        // A layer is kept only when the point size is in its range (a maximum of -1 has no upper
        // bound), every required tag is set and no excluded tag is.
        if (mPointSize < aLayer.mMinPointSize)
            continue;
        if (mPointSize > aLayer.mMaxPointSize && aLayer.mMaxPointSize != -1)
            continue;
        if (!std::all_of(aLayer.mRequiredTags.begin(), aLayer.mRequiredTags.end(), aHasTag) ||
            std::any_of(aLayer.mExcludedTags.begin(), aLayer.mExcludedTags.end(), aHasTag))
            continue;

        mActiveLayerList.emplace_back();
        ActiveFontLayer& anActive = mActiveLayerList.back();
        anActive.mBaseFontLayer = &aLayer;

        double aPointSize = 1.0;
        double aLayerPointSize = 1.0;
        OvraAppBase* anApp = AppFor(mFontData);
        // A layer with point size 0 fits every size, so only the font scale can resize it.
        bool isUnscaled = mScale == 1.0 && (aLayer.mPointSize == 0 || aLayer.mPointSize == mPointSize);
        if (isUnscaled || anApp == nullptr)
        {
            // Without an application no strip can be made: the glyphs are used as they are.
            anActive.mScaledImage = aLayer.mImage.GetImage();
            for (int i = 0; i < 256; ++i)
                anActive.mScaledCharImageRects[i] = aLayer.mCharData[i].mImageRect;
            anActive.mScale = 1.0;
        }
        else
        {
            // Point size 12, layer size 16 and scale 1 give 0.75, so a 20 by 32 glyph becomes 15
            // by 24; at layer size 0 the factor is just mScale.
            aPointSize = mScale;
            if (aLayer.mPointSize != 0)
            {
                aPointSize = mPointSize * mScale;
                aLayerPointSize = aLayer.mPointSize;
            }
            anActive.mScale = aLayer.mPointSize == 0 ? mScale : mPointSize * mScale / aLayer.mPointSize;

            // Scaled glyphs are laid left to right in one strip as tall as the tallest; the
            // running x is summed in 64 bits and clamped when used.
            int64_t aStripX = 0;
            int aStripHeight = 0;
            for (int i = 0; i < 256; ++i)
            {
                const TRectangle<int>& aRect = aLayer.mCharData[i].mImageRect;
                int aWidth = Trunc(aRect.mWidth * aPointSize / aLayerPointSize);
                int aHeight = Trunc(aRect.mHeight * aPointSize / aLayerPointSize);
                anActive.mScaledCharImageRects[i] = TRectangle<int>(ClampToInt(aStripX), 0, aWidth, aHeight);
                aStripHeight = std::max(aStripHeight, aHeight);
                aStripX += aWidth;
            }

            MemoryImage* aStrip = new MemoryImage(anApp);
            aStrip->Create(ClampToInt(aStripX), aStripHeight);
            MemoryImage* aLayerImage = aLayer.mImage.GetImage();
            if (aLayerImage != nullptr && aStrip->mWidth > 0)
            {
                Graphics aGraphics(aStrip);
                for (int i = 0; i < 256; ++i)
                {
                    const TRectangle<int>& aDest = anActive.mScaledCharImageRects[i];
                    const TRectangle<int>& aSrc = aLayer.mCharData[i].mImageRect;
                    // Empty glyphs are not drawn but keep their zero-width slot.
                    if (aDest.mWidth > 0 && aDest.mHeight > 0 && aSrc.mWidth > 0 && aSrc.mHeight > 0)
                        aGraphics.DrawImageStretched(aLayerImage, aDest, aSrc);
                }
            }
            aStrip->ConvertToPalette();
            anActive.mScaledImage = aStrip;
            anActive.mOwnsImage = true;
        }

        // Metrics scale by the same ratio as the glyphs and stay unscaled where both factors are
        // 1. Ascent and height take the largest value over layers, ascent padding the smallest and
        // line spacing offset the largest, with the first layer seeding each.
        auto aScaled = [&](int theValue) { return Trunc(theValue * aPointSize / aLayerPointSize); };
        mAscent = std::max(mAscent, aScaled(aLayer.mAscent));
        mHeight = std::max(mHeight, aScaled(aLayer.mHeight != 0 ? aLayer.mHeight : aLayer.mDefaultHeight));
        int anAscentPadding = aScaled(aLayer.mAscentPadding);
        int aLineSpacingOffset = aScaled(aLayer.mLineSpacingOffset);
        mAscentPadding = isFirstLayer ? anAscentPadding : std::min(mAscentPadding, anAscentPadding);
        mLineSpacingOffset =
            isFirstLayer ? aLineSpacingOffset : std::max(mLineSpacingOffset, aLineSpacingOffset);
        isFirstLayer = false;
    }
}

void ImageFont::Prepare()
{
    // Runs at the start of every measurement and draw, so both follow the latest point size, scale
    // and tags.
    if (!mActiveListValid)
    {
        BuildActiveLayers();
        mActiveListValid = true;
    }
}

int ImageFont::CharWidthKern(char theChar, char thePrevChar)
{
    Prepare();
    uint8_t aChar = MapChar(mFontData, theChar);
    // A previous character of 0 marks the start of a string, where no spacing or kerning is added.
    uint8_t aPrevChar = thePrevChar != 0 ? MapChar(mFontData, thePrevChar) : 0;

    // Each layer gives its scaled glyph width plus its spacing and the kerning from the previous
    // character to this one; the widest layer decides.
    int aMaxWidth = 0;
    for (const ActiveFontLayer& anActive : mActiveLayerList)
    {
        const FontLayer& aLayer = *anActive.mBaseFontLayer;
        int aWidth = Trunc(aLayer.mCharData[aChar].mWidth * anActive.mScale);
        int aSpacing = 0;
        if (aPrevChar != 0)
            aSpacing = Trunc(
                (static_cast<double>(aLayer.mSpacing) + aLayer.mCharData[aPrevChar].mKerningOffsets[aChar]) *
                anActive.mScale);
        aMaxWidth = std::max(aMaxWidth, ClampToInt(int64_t{aWidth} + aSpacing));
    }
    return aMaxWidth;
}

int ImageFont::CharWidth(char theChar)
{
    return CharWidthKern(theChar, 0);
}

int ImageFont::StringWidth(const std::string& theString)
{
    // Summing in 64 bits and clamping keeps long strings from overflowing; an empty string
    // measures 0.
    int64_t aWidth = 0;
    char aPrevChar = 0;
    for (char aChar : theString)
    {
        aWidth += CharWidthKern(aChar, aPrevChar);
        aPrevChar = aChar;
    }
    return ClampToInt(aWidth);
}

void ImageFont::DrawString(Graphics* g, int theX, int theY, const std::string& theString,
                           const Color& theColor, const TRectangle<int>& theClipRect)
{
    DrawStringEx(g, theX, theY, theString, theColor, theClipRect, nullptr, nullptr);
}

void ImageFont::DrawStringEx(Graphics* g, int theX, int theY, const std::string& theString,
                             const Color& theColor, const TRectangle<int>&,
                             std::list<TRectangle<int>>* theDrawnAreas, int* theWidth)
{
    // Held until return, because the pool and the bucket lists are global and rebuilt on every
    // call.
    AutoCrit aLock(gFontDrawCritSect);

    std::fill(std::begin(gFontDrawBucketHead), std::end(gFontDrawBucketHead), nullptr);
    std::fill(std::begin(gFontDrawBucketTail), std::end(gFontDrawBucketTail), nullptr);
    if (theDrawnAreas != nullptr)
        theDrawnAreas->clear();

    // Nothing is drawn, and the buckets were already emptied, so none are left stale.
    if (!mFontData->mInitialized)
    {
        if (theWidth != nullptr)
            *theWidth = 0;
        return;
    }

    Prepare();
    // Tinting lets each glyph take its layer colour; the caller's setting is put back at the end.
    bool wasTinting = g->GetTintImages();
    g->SetTintImages(true);

    int64_t aPenX = theX;
    int aPoolIndex = 0;
    for (size_t i = 0; i < theString.size(); ++i)
    {
        uint8_t aChar = MapChar(mFontData, theString[i]);
        // Kerning pairs each character with the next one here, as CharWidthKern pairs it with the
        // previous one, so drawn and measured widths agree; the last character adds no spacing.
        uint8_t aNextChar = i + 1 < theString.size() ? MapChar(mFontData, theString[i + 1]) : 0;
        int64_t aCharEndX = aPenX;

        for (const ActiveFontLayer& anActive : mActiveLayerList)
        {
            // Once the pool is full, later glyphs add no command and the pen stops advancing.
            if (aPoolIndex >= MAX_FONT_DRAW_COMMANDS)
                break;

            const FontLayer& aLayer = *anActive.mBaseFontLayer;
            const FontCharData& aGlyph = aLayer.mCharData[aChar];
            const double aScale = anActive.mScale;
            const int64_t aLayerX = aPenX;
            const int aKerning = aNextChar != 0 ? aGlyph.mKerningOffsets[aNextChar] : 0;
            const double anOffsetX = static_cast<double>(aLayer.mOffset.mX) + aGlyph.mOffset.mX;
            // The glyph's top rises above the baseline theY by the layer's ascent less the layer
            // and glyph vertical offsets.
            const double aRise = static_cast<double>(aLayer.mAscent) - aLayer.mOffset.mY - aGlyph.mOffset.mY;
            const double aSpacingSum = aNextChar != 0 ? static_cast<double>(aLayer.mSpacing) + aKerning : 0.0;

            int aDestX, aDestY, aWidth, aSpacing;
            // At scale 1 the offsets are cut straight to integers and the glyph width is used as
            // it is.
            if (aScale == 1.0)
            {
                aDestX = ClampToInt(aLayerX + static_cast<int64_t>(anOffsetX));
                aDestY = ClampToInt(theY - static_cast<int64_t>(aRise));
                aWidth = aGlyph.mWidth;
                aSpacing = ClampToInt(static_cast<int64_t>(aSpacingSum));
            }
            else
            {
                aDestX = ClampToInt(aLayerX + Trunc(anOffsetX * aScale));
                aDestY = ClampToInt(int64_t{theY} - Trunc(aRise * aScale));
                aWidth = Trunc(aGlyph.mWidth * aScale);
                aSpacing = Trunc(aSpacingSum * aScale);
            }

            int64_t anOrder = int64_t{aLayer.mBaseOrder} + aGlyph.mOrder;
            // Orders are shifted by 128 and held within the bucket range: base order 0 with glyph
            // order -3 goes to bucket 125. Lower buckets are drawn first and so end up underneath.
            int aBucket = static_cast<int>(std::clamp<int64_t>(anOrder + 128, 0, FONT_DRAW_BUCKETS - 1));

            FontDrawCommand& aCommand = gFontDrawCommandPool[aPoolIndex++];
            aCommand.mImage = anActive.mScaledImage;
            aCommand.mDestX = aDestX;
            aCommand.mDestY = aDestY;
            aCommand.mSrcRect = anActive.mScaledCharImageRects[aChar];
            aCommand.mDrawMode = aLayer.mDrawMode;
            aCommand.mColor = GlyphColor(theColor, aLayer);
            aCommand.mNext = nullptr;
            // Appending at the tail keeps a bucket's commands in string order.
            if (gFontDrawBucketTail[aBucket] == nullptr)
                gFontDrawBucketHead[aBucket] = &aCommand;
            else
                gFontDrawBucketTail[aBucket]->mNext = &aCommand;
            gFontDrawBucketTail[aBucket] = &aCommand;

            if (theDrawnAreas != nullptr)
                theDrawnAreas->emplace_back(aDestX, aDestY, aCommand.mSrcRect.mWidth,
                                            aCommand.mSrcRect.mHeight);

            // The pen moves to the farthest end over all layers.
            aCharEndX = std::max(aCharEndX, aLayerX + aWidth + aSpacing);
        }
        aPenX = aCharEndX;
    }

    if (theWidth != nullptr)
        *theWidth = ClampToInt(aPenX - theX);

    Color anOldColor = g->GetColor();
    for (FontDrawCommand* aHead : gFontDrawBucketHead)
    {
        for (FontDrawCommand* aCommand = aHead; aCommand != nullptr; aCommand = aCommand->mNext)
        {
            // A draw mode of -1 keeps the context's mode, and the mode is restored after each
            // command so that it does not carry over to the next layer.
            int anOldDrawMode = g->GetDrawMode();
            if (aCommand->mDrawMode != -1)
                g->SetDrawMode(aCommand->mDrawMode);
            g->SetColor(aCommand->mColor);
            if (aCommand->mImage != nullptr)
                g->DrawImage(aCommand->mImage, aCommand->mDestX, aCommand->mDestY, aCommand->mSrcRect);
            g->SetDrawMode(anOldDrawMode);
        }
    }
    g->SetColor(anOldColor);
    g->SetTintImages(wasTinting);
}

Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

void ImageFont::SetPointSize(int thePointSize)
{
    mPointSize = thePointSize;
    // Marks the list stale even when the size is unchanged.
    mActiveListValid = false;
}

int ImageFont::GetPointSize()
{
    return mPointSize;
}

void ImageFont::SetScale(double theScale)
{
    // The same scale again keeps the layers built for it: views set it before each draw.
    if (theScale == mScale)
        return;
    mScale = theScale;
    mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize()
{
    return mFontData->mDefaultPointSize;
}

bool ImageFont::AddTag(const std::string& theTag)
{
    // Tags are stored upper-cased, so a tag differing from an existing one only in case is
    // refused.
    if (HasTag(theTag))
        return false;
    mTagVector.push_back(StringToUpper(theTag));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& theTag)
{
    // Matching ignores case here too.
    auto anIt = std::find(mTagVector.begin(), mTagVector.end(), StringToUpper(theTag));
    if (anIt == mTagVector.end())
        return false;
    mTagVector.erase(anIt);
    mActiveListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& theTag)
{
    return std::find(mTagVector.begin(), mTagVector.end(), StringToUpper(theTag)) != mTagVector.end();
}

std::string ImageFont::GetDefine(const std::string& theName)
{
    DataElement* aDefine = mFontData->FindDefine(theName);
    // An unknown name gives an empty string.
    return aDefine != nullptr ? DescParser::DataElementToString(aDefine) : std::string();
}
} // namespace Ovra
