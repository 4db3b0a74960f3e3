// The image that can keep its pixels in a DirectDraw surface of the display's format as
// well as (or instead of) the software image's bits. The surface is made from the bits
// on demand with a colour key for transparent pixels; drawing onto the image goes to the
// renderer (3-D target), to DirectDraw, to the software routines on the locked surface or
// to the software image's base operations, whichever the image's state allows.
//
// Storage rule: a surface route leaves the surface as the only copy; a change of the bits
// releases the surface. Images that adopted a surface (SetSurface) keep it for life.
#pragma once

#include "ovraappframework/graphics/MemoryImage.h"
#include "platform/ddraw/DDraw.h"

namespace Ovra
{
class DDInterface;

class DDImage : public MemoryImage
{
public:
    DDInterface* mDDInterface; // not owned; null: no surface, base routes
    IDirectDrawSurface* mSurface;
    bool mSurfaceSet;  // adopted through SetSurface
    bool mNoLock;      // the surface may not be locked
    bool mVideoMemory; // surfaces made from the bits go to video memory
    bool mWantDDSurface;
    int mLockCount; // nesting depth of LockSurface, 0 to 7
    DDSURFACEDESC mLockedSurfaceDesc;

    explicit DDImage(DDInterface* theDisplay);
    // On the display registered as current.
    DDImage();
    DDImage(const DDImage&) = delete;
    DDImage& operator=(const DDImage&) = delete;
    ~DDImage() override;

    static bool Is3DTarget(Image* theImage);
    static bool Is3DTarget(DDImage* theImage);

    bool FillPolygon3D(const TPoint<int>* thePoints, int theNumPoints, const TRectangle<int>* theClipRect,
                       const Color& theColor, int theDrawMode, int theTransX, int theTransY,
                       bool convex) override;
    void FillRect(const TRectangle<int>& theRect, const Color& theColor, int theDrawMode) override;
    void DrawLine(double theStartX, double theStartY, double theEndX, double theEndY, const Color& theColor,
                  int theDrawMode) override;
    void DrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY, const Color& theColor,
                    int theDrawMode) override;
    void FillScanLinesWithCoverage(Span* theSpans, int theSpanCount, const Color& theColor, int theDrawMode,
                                   const uint8_t* theCoverage, int theCoverX, int theCoverY,
                                   int theCoverWidth, int theCoverHeight) override;
    void Blt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect, const Color& theColor,
             int theDrawMode) override;
    void BltF(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
              const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode) override;
    void BltRotated(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                    const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode, double theRot,
                    float theRotCenterX, float theRotCenterY) override;
    void StretchBlt(Image* theImage, const TRectangle<int>& theDestRect, const TRectangle<int>& theSrcRect,
                    const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                    bool fastStretch) override;
    void BltMatrix(Image* theImage, float theX, float theY, const OvraMatrix3& theMatrix,
                   const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                   const TRectangle<int>& theSrcRect, bool linearFilter) override;
    void BltTexturedTriangles(Image* theImage, const TexturedVertex theTriangles[][3], int theNumTriangles,
                              const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                              float theTransX, float theTransY, bool linearFilter) override;
    void BltMirror(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                   const Color& theColor, int theDrawMode) override;
    void StretchBltMirror(Image* theImage, const TRectangle<int>& theDestRect,
                          const TRectangle<int>& theSrcRect, const TRectangle<int>& theClipRect,
                          const Color& theColor, int theDrawMode, bool fastStretch) override;

    void DiscardBits() override;
    void DeleteDerivedBuffers() override;
    void Reinitialize() override;
    void MarkBitsChanged() override;
    void ScanTransparency() override;
    void DeleteNativeBuffers() override;
    void Create(int theWidth, int theHeight) override;
    // Reads a surface-only image back: opaque, except pixels equal to the colour key, which
    // come back 0. Null when the surface cannot be locked.
    uint32_t* GetBits() override;
    bool ConvertToPalette() override;

    virtual void SetVideoMemory(bool wantVideoMemory);
    virtual void SetColorKeyFromFirstPixel();
    // The software routines on the locked surface; none clips.
    virtual void NormalFillRect(const TRectangle<int>& theRect, const Color& theColor);
    virtual void AdditiveFillRect(const TRectangle<int>& theRect, const Color& theColor);
    virtual void NormalBlt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                           const Color& theColor);
    virtual void AdditiveBlt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                             const Color& theColor);
    virtual void NormalDrawLine(double theStartX, double theStartY, double theEndX, double theEndY,
                                const Color& theColor);
    virtual void AdditiveDrawLine(double theStartX, double theStartY, double theEndX, double theEndY,
                                  const Color& theColor);
    virtual void NormalDrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY,
                                  const Color& theColor);
    virtual void AdditiveDrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY,
                                    const Color& theColor);
    virtual void NormalBltMirror(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                                 const Color& theColor);
    virtual void AdditiveBltMirror(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                                   const Color& theColor);
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    virtual void SetSurface(IDirectDrawSurface* theSurface);

    IDirectDrawSurface* GetSurface();
    bool CreateSurfaceFromBits();
    void ReleaseSurface();
    // Frees every copy of the pixels but the surface's.
    void DeleteNonSurfaceData();

private:
    // Destination may draw on its surface: no transparency and no 3-D display.
    bool SurfaceDrawingAllowed() const;
    // Runs a base operation on the bits; an adopted surface gets the result written back.
    template <class Draw> void DrawThroughBits(Draw theDraw);
    // theRasterize(pixels, pitch, format 0x888, 0x565 or 0x555) on the locked surface, then
    // the surface is the only copy; nothing on a failed lock or another 16-bit layout. An
    // image without a surface draws through its bits with theFallback instead.
    template <class Rasterize, class Fallback>
    void RasterizeOnSurface(Rasterize theRasterize, Fallback theFallback);
    void WriteBitsToSurface();
    // The nearest-sample stretch onto the locked surface; false when the lock failed.
    bool NearestStretch(MemoryImage* theSource, const TRectangle<int>& theDestRect,
                        const TRectangle<double>& theSrcRect, const Color& theColor, int theDrawMode, bool mirror);
    // Blt of the filtered stretch's scratch image, white and normal, premultiplied row by row;
    // false (nothing drawn) on a surface layout it leaves to Blt.
    bool ScratchBlt(MemoryImage* theScratch, int theX, int theY, TRectangle<int> theRect);
    // The copy of NormalBlt's DirectDraw path and of Blt onto the 3-D target.
    void SurfaceBlt(DDImage* theSource, int theX, int theY, const TRectangle<int>& theSrcRect);
};

template <class Draw> inline void DDImage::DrawThroughBits(Draw theDraw)
{
    // A read-back that cannot lock gives no bits to draw into.
    if (mSurface != nullptr && mBits == nullptr && GetBits() == nullptr)
        return;
    theDraw();
    if (mSurfaceSet && mSurface != nullptr)
    {
        WriteBitsToSurface();
        DeleteNonSurfaceData();
    }
}
template <class Rasterize, class Fallback>
inline void DDImage::RasterizeOnSurface(Rasterize theRasterize, Fallback theFallback)
{
    if (mDDInterface == nullptr || GetSurface() == nullptr)
    {
        DrawThroughBits(theFallback);
        return;
    }
    if (!LockSurface())
        return;
    const DDPIXELFORMAT& aFormat = mLockedSurfaceDesc.ddpfPixelFormat;
    int aRasterFormat = 0;
    if (aFormat.dwRGBBitCount == 32)
        aRasterFormat = 0x888;
    else if (aFormat.dwRGBBitCount == 16 && aFormat.dwRBitMask == 0xF800 && aFormat.dwGBitMask == 0x07E0 &&
             aFormat.dwBBitMask == 0x001F)
        aRasterFormat = 0x565;
    else if (aFormat.dwRGBBitCount == 16 && aFormat.dwRBitMask == 0x7C00 && aFormat.dwGBitMask == 0x03E0 &&
             aFormat.dwBBitMask == 0x001F)
        aRasterFormat = 0x555;
    const bool isDrawn = aRasterFormat != 0 && mLockedSurfaceDesc.lpSurface != nullptr;
    if (isDrawn)
        theRasterize(mLockedSurfaceDesc.lpSurface, static_cast<int>(mLockedSurfaceDesc.lPitch),
                     aRasterFormat);
    UnlockSurface();
    if (isDrawn)
        DeleteNonSurfaceData();
}
} // namespace Ovra
