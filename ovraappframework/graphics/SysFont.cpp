/*
 * Draws text with the system font renderer, either straight into the locked memory of a display
 * surface or, for any other image, into two scratch buffers (one on white, one on black) that are
 * merged into a white-free, alpha-carrying image and drawn through Graphics. Init creates the font
 * handle and caches its height and ascent, which both drawing paths and the glyph strip use for
 * placement. DrawPasses is the single place where shadow and simulated bold are applied, so both
 * paths and their two renderings get the same passes. CreateGlyphStrip renders all 256 characters
 * into one image, and CreateImageFont lays an ImageFont over it.
 */
#include "ovraappframework/graphics/SysFont.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/graphics/FontData.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/ImageFont.h"
#include "ovraappframework/graphics/ImageHost.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "platform/gdi/GdiFont.h"

#include <algorithm>
#include <vector>

namespace Ovra
{
namespace
{
// Both the background of the "on white" rendering and the mask that strips alpha, so its top byte
// is 0.
const uint32_t WHITE_RGB = 0x00FFFFFF;

// The shadow passes, then the text passes, with the text's left top at (theLeft, theTop).
void DrawPasses(const platform::GdiFont& theFont, const platform::GdiBitmap& theBitmap, int theLeft,
                int theTop, const std::string& theString, const Color& theColor,
                const platform::GdiClip& theClip, bool drawShadow, bool simulateBold)
{
    // The shadow goes first and in colour 0 (black), so the text passes cover it where they
    // overlap; with bold it is doubled at +2, +1.
    if (drawShadow)
    {
        theFont.TextOut(theBitmap, theLeft + 1, theTop + 1, theString, 0, theClip);
        if (simulateBold)
            theFont.TextOut(theBitmap, theLeft + 2, theTop + 1, theString, 0, theClip);
    }
    // TextOut gets only 0x00RRGGBB: the colour's alpha never reaches the renderer.
    const uint32_t aRGB = static_cast<uint32_t>(theColor.ToInt()) & WHITE_RGB;
    theFont.TextOut(theBitmap, theLeft, theTop, theString, aRGB, theClip);
    if (simulateBold)
        theFont.TextOut(theBitmap, theLeft + 1, theTop, theString, aRGB, theClip);
}

// Wraps the vector's storage without copying: the bitmap is valid only while thePixels lives and
// is not resized. Rows are packed, 4 bytes a pixel.
platform::GdiBitmap BitmapOf(std::vector<uint32_t>& thePixels, int theWidth, int theHeight)
{
    platform::GdiBitmap aBitmap;
    aBitmap.mPixels = reinterpret_cast<uint8_t*>(thePixels.data());
    aBitmap.mWidth = theWidth;
    aBitmap.mHeight = theHeight;
    aBitmap.mPitch = theWidth * 4;
    return aBitmap;
}

// The host of the font's scratch images: its application, else the process-wide host.
ImageHost* HostOf(OvraAppBase* theApp)
{
    return theApp != nullptr ? static_cast<ImageHost*>(theApp) : GetImageHost();
}
} // namespace

SysFont::SysFont(const std::string& theFace, int thePointSize, bool bold, bool italics, bool underline)
    : mHFont(nullptr), mApp(nullptr), mDrawShadow(false), mSimulateBold(false)
{
    Init(gOvraAppBase, theFace, thePointSize, ANSI_CHARSET, bold, italics, underline, false);
}

SysFont::SysFont(OvraAppBase* theApp, const std::string& theFace, int thePointSize, int theCharSet, bool bold,
                 bool italics, bool underline)
    : mHFont(nullptr), mApp(nullptr), mDrawShadow(false), mSimulateBold(false)
{
    Init(theApp, theFace, thePointSize, theCharSet, bold, italics, underline, true);
}

// A new font handle from the source's LogFont rather than a shared pointer, since each SysFont
// deletes its own mHFont.
SysFont::SysFont(const SysFont& theFont)
    : Font(theFont), mHFont(platform::GdiFont::Create(theFont.mHFont->GetLogFont())), mApp(theFont.mApp),
      mDrawShadow(false), mSimulateBold(false)
{
}

SysFont::~SysFont()
{
    delete mHFont;
}

void SysFont::Init(OvraAppBase* theApp, const std::string& theFace, int thePointSize, int theCharSet,
                   bool bold, bool italics, bool underline, bool useScreenResolution)
{
    mApp = theApp;
    // For example, 12 points at 96 dpi gives MulDiv(12, 96, 72) = 16, so mHeight of the LogFont is
    // -16.
    const int aResolution = useScreenResolution ? platform::GetScreenLogPixelsY() : 96;
    platform::LogFont aLogFont;
    // Negative: the character height rather than the cell height.
    aLogFont.mHeight = -MulDiv(thePointSize, aResolution, 72);
    aLogFont.mWeight = bold ? FW_BOLD : FW_NORMAL;
    aLogFont.mItalic = italics;
    aLogFont.mUnderline = underline;
    aLogFont.mCharSet = theCharSet;
    aLogFont.mFaceName = theFace;
    mHFont = platform::GdiFont::Create(aLogFont);
    // Height and ascent are read back from the created font, not from the point size, and place
    // every later draw.
    mHeight = mHFont->GetHeight();
    mAscent = mHFont->GetAscent();
    mDrawShadow = false;
    mSimulateBold = false;
}

Font* SysFont::Duplicate()
{
    return new SysFont(*this);
}

int SysFont::StringWidth(const std::string& theString)
{
    return mHFont->GetTextExtent(theString);
}

void SysFont::DrawString(Graphics* g, int theX, int theY, const std::string& theString, const Color& theColor,
                         const TRectangle<int>& theClipRect)
{
    // An empty string or the empty image draws nothing; the check comes before the destination's
    // type is looked at.
    if (theString.empty() || g->mDestImage == &gEmptyImage)
        return;
    if (DDImage* aSurfaceImage = dynamic_cast<DDImage*>(g->mDestImage))
    {
        // Text goes straight onto the surface: what the renderer queued must land first.
        if (DDImage::Is3DTarget(aSurfaceImage))
            aSurfaceImage->mDDInterface->mD3DInterface->Flush();
        // Only this path uses theClipRect; the software path draws through g->DrawImage and does
        // not pass it.
        DrawToSurface(g, aSurfaceImage, theX, theY, theString, theColor, theClipRect);
    }
    else
        DrawToSoftware(g, theX, theY, theString, theColor);
}

void SysFont::DrawToSurface(Graphics* g, DDImage* theImage, int theX, int theY, const std::string& theString,
                            const Color& theColor, const TRectangle<int>& theClipRect)
{
    IDirectDrawSurface* aSurface = theImage->GetSurface();
    if (aSurface == nullptr)
        return;
    // An image its owner already holds locked is unlocked so the lock below succeeds, then
    // relocked into mLockedSurfaceDesc afterwards so the owner's lock stays usable.
    const bool aWasLocked = theImage->mLockCount > 0;
    if (aWasLocked)
        aSurface->Unlock(nullptr);

    // The stand-in's device context on a surface is the surface's memory, held locked.
    DDSURFACEDESC aDesc = {};
    aDesc.dwSize = sizeof(aDesc);
    if (aSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr) == DD_OK)
    {
        const DDPIXELFORMAT& aFormat = aDesc.ddpfPixelFormat;
        // Only 16- and 32-bit RGB surfaces are drawn on; any other format skips the text but is
        // still unlocked.
        if ((aFormat.dwFlags & DDPF_RGB) != 0 && (aFormat.dwRGBBitCount == 16 || aFormat.dwRGBBitCount == 32))
        {
            platform::GdiBitmap aBitmap;
            aBitmap.mPixels = static_cast<uint8_t*>(aDesc.lpSurface);
            aBitmap.mWidth = static_cast<int32_t>(aDesc.dwWidth);
            aBitmap.mHeight = static_cast<int32_t>(aDesc.dwHeight);
            aBitmap.mPitch = aDesc.lPitch;
            aBitmap.mBitCount = aFormat.dwRGBBitCount;
            aBitmap.mRedMask = aFormat.dwRBitMask;
            aBitmap.mGreenMask = aFormat.dwGBitMask;
            aBitmap.mBlueMask = aFormat.dwBBitMask;
            // x, y, width, height becomes left, top, right, bottom: (10, 20, 100, 50) gives (10,
            // 20, 110, 70).
            const platform::GdiClip aClip{theClipRect.mX, theClipRect.mY, theClipRect.mX + theClipRect.mWidth,
                                          theClipRect.mY + theClipRect.mHeight};
            // Translation is added as doubles and truncated toward zero: theX 5 with mTransX 2.7
            // gives 7.
            const int aLeft = static_cast<int>(static_cast<double>(theX) + g->mTransX);
            // The top row is baseline - ascent + 1: theY 100 with ascent 12 gives 89 before
            // translation.
            const int aTop = static_cast<int>(static_cast<double>(theY - mAscent + 1) + g->mTransY);
            DrawPasses(*mHFont, aBitmap, aLeft, aTop, theString, theColor, aClip, mDrawShadow, mSimulateBold);
        }
        aSurface->Unlock(nullptr);
        // Runs whenever the lock succeeded, even when the format was skipped.
        theImage->DeleteNonSurfaceData();
    }

    if (aWasLocked)
        aSurface->Lock(nullptr, &theImage->mLockedSurfaceDesc, DDLOCK_WAIT, nullptr);
}

void SysFont::DrawToSoftware(Graphics* g, int theX, int theY, const std::string& theString,
                             const Color& theColor)
{
    // The scratch is the string's width by the font's height; a zero or invalid size draws
    // nothing.
    const int aWidth = StringWidth(theString);
    const int aHeight = mHeight;
    if (aWidth <= 0 || aHeight <= 0 || !MemoryImage::IsValidSize(aWidth, aHeight))
        return;

    const size_t aCount = static_cast<size_t>(aWidth) * aHeight;
    const platform::GdiClip aClip{0, 0, aWidth, aHeight};
    // The same passes on white and on black: fully covered pixels match in both, untouched ones
    // keep their backgrounds, and partly covered ones differ by the coverage.
    std::vector<uint32_t> aOnWhite(aCount, WHITE_RGB);
    DrawPasses(*mHFont, BitmapOf(aOnWhite, aWidth, aHeight), 0, 0, theString, theColor, aClip, mDrawShadow,
               mSimulateBold);
    std::vector<uint32_t> aOnBlack(aCount, 0);
    DrawPasses(*mHFont, BitmapOf(aOnBlack, aWidth, aHeight), 0, 0, theString, theColor, aClip, mDrawShadow,
               mSimulateBold);

    std::vector<uint32_t> aPixels(aCount);
    for (size_t i = 0; i < aCount; i++)
        aPixels[i] = CombineRenderings(aOnWhite[i], aOnBlack[i]);
    // The scratch image lives on the stack, so DrawImage must be done with it before this returns.
    MemoryImage aScratch(HostOf(mApp));
    aScratch.SetBits(aPixels.data(), aWidth, aHeight, true);
    g->DrawImage(&aScratch, theX, theY - mAscent);
}

uint32_t SysFont::CombineRenderings(uint32_t theOnWhite, uint32_t theOnBlack)
{
    // Any alpha byte from the renderer is dropped before comparing.
    theOnWhite &= WHITE_RGB;
    theOnBlack &= WHITE_RGB;
    if (theOnWhite == theOnBlack)
        return 0xFF000000 | theOnWhite;
    if (theOnWhite == WHITE_RGB && theOnBlack == 0)
        return 0;

    // Starts at the maximum so the first channel sets it; the least of the three becomes the
    // pixel's alpha.
    uint32_t anAlpha = 0xFFFFFFFF;
    uint32_t aColor = 0;
    for (int aShift = 16; aShift >= 0; aShift -= 8)
    {
        const uint32_t aBlack = (theOnBlack >> aShift) & 0xFF;
        // For text channel C at coverage k, on black is C·k and on white is C·k + 255(1 - k), so
        // this is 255·k. For example, C 200 at half coverage: black 100, white 227, alpha 128,
        // channel 100·255/128 = 199.
        const uint32_t aChannelAlpha = aBlack + 255 - ((theOnWhite >> aShift) & 0xFF);
        // A channel both renderings left at their backgrounds while another changed has no
        // colour of its own.
        const uint32_t aChannel = aChannelAlpha == 0 ? 0 : aBlack * 255 / aChannelAlpha;
        aColor |= (aChannel & 0xFF) << aShift;
        anAlpha = std::min(anAlpha, aChannelAlpha);
    }
    return (anAlpha << 24) | aColor;
}

MemoryImage* SysFont::CreateGlyphStrip()
{
    // Example: 'W' 10 wide and height 16 gives cells of 20, a strip 5140 by 32, and each glyph
    // drawn at (5, 8) inside its cell; the last of the 257 cells stays empty.
    const int aCellWidth = 2 * CharWidth('W');
    const int aStripWidth = 257 * aCellWidth;
    const int aStripHeight = 2 * mHeight;
    if (aCellWidth <= 0 || aStripHeight <= 0 || !MemoryImage::IsValidSize(aStripWidth, aStripHeight))
        return nullptr;
    const int anOffsetX = aCellWidth / 4;
    const int anOffsetY = mHeight / 2;

    // A black background under white text leaves every channel equal to the coverage, which is why
    // the blue channel alone can be read.
    std::vector<uint32_t> aPixels(static_cast<size_t>(aStripWidth) * aStripHeight, 0);
    const platform::GdiBitmap aBitmap = BitmapOf(aPixels, aStripWidth, aStripHeight);
    const platform::GdiClip aClip{0, 0, aStripWidth, aStripHeight};
    // static_cast<char> of 128..255 keeps the same byte in the one-character string.
    for (int c = 0; c < 256; c++)
        mHFont->TextOut(aBitmap, anOffsetX + c * aCellWidth, anOffsetY, std::string(1, static_cast<char>(c)),
                        WHITE_RGB, aClip);
    // White glyphs whose coverage, read from the blue channel, becomes the alpha.
    for (uint32_t& aPixel : aPixels)
        aPixel = ((aPixel & 0xFF) << 24) | WHITE_RGB;

    MemoryImage* aStrip = new MemoryImage(HostOf(mApp));
    aStrip->SetBits(aPixels.data(), aStripWidth, aStripHeight, true);
    aStrip->MarkBitsChanged();
    return aStrip;
}

ImageFont* SysFont::CreateImageFont()
{
    // These must match CreateGlyphStrip's cell width and offsets, which it computes on its own;
    // changing one without the other misplaces every glyph.
    const int aCellWidth = 2 * CharWidth('W');
    const int anOffsetX = aCellWidth / 4;
    const int anOffsetY = mHeight / 2;
    // Without a face there is no strip: the font measures 0 and draws nothing.
    MemoryImage* aStrip = CreateGlyphStrip();
    const int aStripHeight = aStrip != nullptr ? aStrip->mHeight : 0;

    ImageFont* aFont = new ImageFont(aStrip);
    // The layer the ImageFont constructor made, taken as the last in its list.
    FontLayer& aLayer = aFont->mFontData->mFontLayerList.back();
    // Nothing else keeps the strip, so the layer's handle owns it.
    aLayer.mImage.mOwnsUnshared = aStrip != nullptr;
    aLayer.mAscent = mAscent;
    aLayer.mHeight = mHeight;
    for (int c = 0; c < 256; c++)
    {
        FontCharData& aChar = aLayer.mCharData[c];
        if (aStrip != nullptr)
            aChar.mImageRect = TRectangle<int>(c * aCellWidth, 0, aCellWidth, aStripHeight);
        aChar.mWidth = CharWidth(static_cast<char>(c));
        // The negative offset undoes the drawing offset inside the cell, so the glyph lands where
        // drawing with this font would put it.
        aChar.mOffset = TPoint<int>(-anOffsetX, -anOffsetY);
    }
    aFont->BuildActiveLayers();
    aFont->mActiveListValid = true;
    return aFont;
}
} // namespace Ovra
