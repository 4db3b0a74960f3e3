// The software image: pixels in ordinary memory as 32-bit 0xAARRGGBB words (not
// premultiplied, rows back to back, one guard word after the last), or palettised as a
// 256-entry colour table and one index byte per pixel, or bitless (the pixels live only
// in the premultiplied native data or the 3-D textures). Derived buffers cache the
// pixels for the display's blitters and are dropped by every change.
//
// Every operation that needs the pixels goes through GetBits and every change ends with
// MarkBitsChanged, both virtual, so that the surface image can stand behind them.
// Drawing does no clipping of its own: the drawing context clips first.
//
// Depends on ImageHost for registration, texture data and the display's pixel format.
#pragma once

#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/graphics/NativeDisplay.h"

#include <cstdint>

namespace Ovra
{
class ImageHost;
class TextureData;

constexpr uint32_t MEMORYCHECK_ID = 0x4BEEFADE;

class MemoryImage : public Image
{
public:
    uint32_t* mBits;            // mWidth * mHeight words and the guard word, or null
    int mBitsChangedCount;      // raised by every MarkBitsChanged
    uint64_t mSerial;           // this image's own, never given to another in the process
    TextureData* mTextureData;  // the 3-D code's; only tested for null here
    int mTextureFlags;          // hints for the 3-D texture code
    uint32_t* mColorTable;      // 256 entries of a palettised image, or null
    uint8_t* mColorIndices;     // one table index per pixel, or null
    bool mForcedMode;           // the transparency flags were fixed; the scan leaves them
    bool mHasTrans;             // some pixel has alpha 0
    bool mHasAlpha;             // some pixel has an alpha strictly between 0 and 255
    bool mIsVolatile;           // the pixels change often; read by the display's blits
    bool mWantsNoBits;          // keep no 32-bit pixels once something can stand in for them
    bool mWantsPalette;         // stay palettised
    uint32_t* mNativeAlphaData; // premultiplied, in a display's format: a word per pixel or per table entry
    uint8_t* mRLAlphaData;      // alpha run lengths
    uint8_t* mRLAdditiveData;   // additive run lengths
    bool mBitsChanged;          // changed since the last transparency scan
    ImageHost* mApp;            // not owned; may be null
    bool mNativeAlphaIsTable;   // mNativeAlphaData holds 256 words, one per colour-table entry
    NativeDisplay mNativeAlphaFormat; // the pixel format mNativeAlphaData was built for
    // The per-pixel native buffer of pixels since changed, kept to be filled again; its size
    // in words. An image drawn into each frame then allocates it once.
    uint32_t* mSpareNativeAlpha = nullptr;
    int mSpareNativeAlphaCount = 0;
    int mNativeAlphaCount = 0; // words in mNativeAlphaData

    // Registers with the process-wide host.
    MemoryImage();
    explicit MemoryImage(ImageHost* theApp);
    // Deep copy of the pixels and buffers; not forced, no texture data; registers.
    MemoryImage(const MemoryImage& theImage);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    void FillRect(const TRectangle<int>& theRect, const Color& theColor, int theDrawMode) override;
    void ClearRect(const TRectangle<int>& theRect) override;
    void DrawLine(double theStartX, double theStartY, double theEndX, double theEndY, const Color& theColor,
                  int theDrawMode) override;
    void DrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY, const Color& theColor,
                    int theDrawMode) override;
    // A span pixel whose coverage byte lies outside the map is left unchanged.
    void FillScanLinesWithCoverage(Span* theSpans, int theSpanCount, const Color& theColor, int theDrawMode,
                                   const uint8_t* theCoverage, int theCoverX, int theCoverY,
                                   int theCoverWidth, int theCoverHeight) override;
    // Draws theSrcRect of theImage with its top-left pixel at (theX, theY), tinted by
    // theColor; mode 0 blends, 1 adds, any other draws nothing. The caller clips both
    // rectangles to their images. Sources other than software images draw nothing.
    void Blt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect, const Color& theColor,
             int theDrawMode) override;
    // BltRotated at angle 0 about the rectangle's corner.
    void BltF(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
              const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode) override;
    // Bilinear 16.16 rotation by theRot radians about (theRotCenterX, theRotCenterY),
    // relative to the corner drawn at (theX, theY). Every mode but 0 adds. A source
    // rectangle is cut to its image on the right and bottom; one with a negative origin
    // draws nothing.
    void BltRotated(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                    const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode, double theRot,
                    float theRotCenterX, float theRotCenterY) override;
    void StretchBlt(Image* theImage, const TRectangle<int>& theDestRect, const TRectangle<int>& theSrcRect,
                    const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                    bool fastStretch) override;
    // The source rectangle centred on (theX, theY), transformed by theMatrix and drawn by
    // the triangle rasterizer (always in normal mode). The rectangle is cut as for
    // BltRotated.
    void BltMatrix(Image* theImage, float theX, float theY, const OvraMatrix3& theMatrix,
                   const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                   const TRectangle<int>& theSrcRect, bool linearFilter) override;
    // Each triangle moved by (theTX, theTY); untextured when theImage is no software image.
    void BltTexturedTriangles(Image* theImage, const TexturedVertex theVertices[][3], int theNumTriangles,
                              const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                              float theTX, float theTY, bool linearFilter) override;

    // The derived buffers, built on first use. Null when there is no display to build for.
    virtual uint32_t* GetPremultipliedAlphaData(NativeDisplay* theDisplay);
    virtual uint8_t* GetAlphaRunLengths();
    virtual uint8_t* GetAdditiveRunLengths(NativeDisplay* theDisplay);
    // Keeps only the form the display draws from; without a display the bits stay.
    virtual void DiscardBits();
    virtual void DeleteSoftwareBuffers();
    virtual void DeleteTextureBuffers();
    virtual void DeleteDerivedBuffers();
    // Re-applies the wishes to be palettised and to hold no bits.
    virtual void Reinitialize();
    virtual void MarkBitsChanged();
    virtual void ScanTransparency();
    virtual void DeleteNativeBuffers();
    virtual void ClearPixels();
    // Copies the pixels. A size that cannot be held leaves the image 0 x 0 without bits.
    virtual void SetBits(uint32_t* theBits, int theWidth, int theHeight, bool commit);
    // As SetBits, but takes theBits (new[]-allocated for theWidth × theHeight + 1 words) as
    // the image's own instead of copying them; they are freed when the size cannot be held.
    void TakeBits(uint32_t* theBits, int theWidth, int theHeight, bool commit);
    // Sets the size and drops every form of the old pixels; the next GetBits makes them,
    // transparent black. A size that cannot be held gives 0 x 0.
    virtual void Create(int theWidth, int theHeight);
    // Turns any storage state into 32-bit pixels; never null.
    virtual uint32_t* GetBits();
    virtual void ForceTransparencyMode(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    // Lossless: false (and still 32-bit) when the image has more than 256 distinct pixels.
    virtual bool ConvertToPalette();

    // The two workers of Blt; each cuts the blit to both images and ends with MarkBitsChanged
    // unless the source is no software image or nothing is left to draw. A palettised source is read through
    // its table, never expanded.
    void NormalBlt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                   const Color& theColor);
    void AdditiveBlt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                     const Color& theColor);

    // Cuts an unscaled blit of theSrcRect from theSrc, drawn at (theX, theY) onto theDest, to
    // what lies inside both images, whatever the rectangle and position; false when nothing
    // does. With theMirror the columns land right to left.
    static bool ClipBltToImages(const Image& theSrc, const Image& theDest, int& theX, int& theY,
                                TRectangle<int>& theSrcRect, bool theMirror = false);
    // A source rectangle cut to its image on the right and bottom; false for a negative
    // origin or when nothing remains.
    static bool CutSourceToImage(const Image& theImage, TRectangle<int>& theRect);
    // The bounding box of the turned rectangle within theClipRect; false when empty.
    static bool CalcRotatedDestRect(float theX, float theY, const TRectangle<int>& theSrcRect,
                                    const TRectangle<int>& theClipRect, double theRot,
                                    TRectangle<double>& theDestRect, float theRotCenterX,
                                    float theRotCenterY);
    // The destination cut to the clip and the exact sub-pixel source area it shows; false
    // when that area is empty. The mirrored form takes the source from the right.
    static bool ClipStretchRects(const TRectangle<int>& theSrcRect, const TRectangle<int>& theClipRect,
                                 const TRectangle<int>& theDestRect, TRectangle<double>& theSrcRectOut,
                                 TRectangle<int>& theDestRectOut);
    static bool ClipStretchMirrorRects(const TRectangle<int>& theSrcRect, const TRectangle<int>& theClipRect,
                                       const TRectangle<int>& theDestRect, TRectangle<double>& theSrcRectOut,
                                       TRectangle<int>& theDestRectOut);
    // Nearest sample, white only (any other colour draws nothing), always blending
    // normally; each sample's row and column are held inside the source image.
    void FastStretchBlt(Image* theImage, const TRectangle<int>& theDestRect,
                        const TRectangle<double>& theSrcRect, const Color& theColor, int theDrawMode);
    // Separable box filter when shrinking, linear when enlarging; colour and mode unused.
    void SlowStretchBlt(Image* theImage, const TRectangle<int>& theDestRect,
                        const TRectangle<double>& theSrcRect, const Color& theColor, int theDrawMode);
    void RasterizeMatrixBlt(Image* theImage, float theX, float theY, const OvraMatrix3& theMatrix,
                            const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                            const TRectangle<int>& theSrcRect, bool linearFilter, uint32_t* theDestBits,
                            int thePitch, int thePixelFormat);
    void RasterizeTexturedTriangles(Image* theImage, const TexturedVertex theVertices[][3],
                                    int theNumTriangles, const TRectangle<int>& theClipRect,
                                    const Color& theColor, int theDrawMode, float theTX, float theTY,
                                    bool linearFilter, uint32_t* theDestBits, int thePitch,
                                    int thePixelFormat);
    // The rasterizer's format for this image: 0x888 when forced fully opaque, else 0x8888.
    int GetRasterizerFormat() const;

    void NormalDrawLine(double theStartX, double theStartY, double theEndX, double theEndY,
                        const Color& theColor);
    void AdditiveDrawLine(double theStartX, double theStartY, double theEndX, double theEndY,
                          const Color& theColor);
    void NormalDrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY,
                          const Color& theColor);
    // Anti-aliased additive lines are not drawn.
    void AdditiveDrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY,
                            const Color& theColor);

    // A pixel premultiplied by its alpha into theFormat's channels, the alpha unchanged in
    // bits 24-31; and back, keeping only what the format's channel widths hold.
    static uint32_t PixelToNative(uint32_t thePixel, const NativeDisplay& theFormat);
    // PixelToNative over a row of pixels.
    static void PixelsToNative(const uint32_t* thePixels, uint32_t* theNative, int theCount,
                               const NativeDisplay& theFormat);
    static uint32_t NativeToPixel(uint32_t theNative, const NativeDisplay& theFormat);
    // One row of the alpha run lengths GetAlphaRunLengths builds: per pixel, how many from it
    // on share its class (alpha 0, 255, between), at most 255.
    static void AlphaRunLengthsOfRow(const uint32_t* theWords, uint8_t* theRuns, int theCount);
    // Whether a size can be held: not negative, and width * height + 1 words within int32.
    static bool IsValidSize(int theWidth, int theHeight);

private:
    void Init();
    // mWidth * mHeight + 1 words with the guard word in the last.
    uint32_t* AllocBits() const;
    void FreeBits();
    void FreePalette();
    // Drops the native data but keeps a per-pixel buffer as the spare.
    void RetireNativeAlphaData();

protected:
    // The native data and the spare, freed.
    void FreeNativeAlphaData();

private:
    void FreeRunLengths();
    // 0 x 0 without any form of pixels.
    void SetEmpty();
};

// Maps theWidth x theHeight pixels onto at most 256 colours in order of first appearance,
// whole words compared (alpha included). False at the 257th distinct value; entries of
// theColorTable past the last used colour are not written.
bool QuantizeToPalette(const uint32_t* theBits, int theWidth, int theHeight, uint8_t* theIndices,
                       uint32_t* theColorTable);
} // namespace Ovra
