// Where each drawing operation of the surface image goes: the renderer for the 3-D target,
// the software routines on the surface, or the software image's base operation.
#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/foundation/Assert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ovra
{
namespace
{
// Debug-only check that each of the four channels of theColor lies in 0..255; the blits that take
// a colour run it before any routing.
void AssertColor(const Color& theColor)
{
    OVRA_ASSERT(theColor.mRed >= 0 && theColor.mRed <= 255);
    OVRA_ASSERT(theColor.mGreen >= 0 && theColor.mGreen <= 255);
    OVRA_ASSERT(theColor.mBlue >= 0 && theColor.mBlue <= 255);
    OVRA_ASSERT(theColor.mAlpha >= 0 && theColor.mAlpha <= 255);
}

// True only for opaque white, all four channels 255. The blits treat it as "no colourising", which
// lets them use a plain surface copy.
bool IsWhite(const Color& theColor)
{
    return theColor.mRed == 255 && theColor.mGreen == 255 && theColor.mBlue == 255 && theColor.mAlpha == 255;
}
} // namespace

// Software surface routines may draw directly only when all of these hold: the image has a
// display, it holds no alpha or transparent pixels, and the display is not in 3-D mode. Otherwise
// drawing goes through the software image's bits.
bool DDImage::SurfaceDrawingAllowed() const
{
    return mDDInterface != nullptr && !mHasAlpha && !mHasTrans && !mDDInterface->mIs3D;
}

// Returns whether the polygon was drawn; false tells the caller to fill it another way. The
// trailing flag is not used.
bool DDImage::FillPolygon3D(const TPoint<int>* thePoints, int theNumPoints,
                            const TRectangle<int>* theClipRect, const Color& theColor, int theDrawMode,
                            int theTransX, int theTransY, bool)
{
    // Only the renderer fills polygons here; otherwise the drawing context fills them.
    if (!Is3DTarget(this))
        return false;
    mDDInterface->mD3DInterface->FillPolygon(thePoints, theNumPoints, theClipRect, theColor, theDrawMode,
                                             theTransX, theTransY);
    return true;
}

void DDImage::FillRect(const TRectangle<int>& theRect, const Color& theColor, int theDrawMode)
{
    // Routing: the renderer draws on the 3-D target; otherwise the surface routines draw if
    // SurfaceDrawingAllowed; otherwise the software image's fill runs through DrawThroughBits.
    if (Is3DTarget(this))
    {
        mDDInterface->mD3DInterface->FillRect(theRect, theColor, theDrawMode);
        return;
    }
    // Scanned before the test below, since SurfaceDrawingAllowed reads mHasAlpha and mHasTrans.
    ScanTransparency();
    if (SurfaceDrawingAllowed())
    {
        // A draw mode that is neither normal nor additive draws nothing here, but the non-surface
        // data is still dropped.
        if (theDrawMode == DrawMode_Normal)
            NormalFillRect(theRect, theColor);
        else if (theDrawMode == DrawMode_Additive)
            AdditiveFillRect(theRect, theColor);
        // The surface pixels have changed, so the separate software data for this image no longer
        // matches them and is discarded.
        DeleteNonSurfaceData();
        return;
    }
    DrawThroughBits([&] { MemoryImage::FillRect(theRect, theColor, theDrawMode); });
}

void DDImage::DrawLine(double theStartX, double theStartY, double theEndX, double theEndY,
                       const Color& theColor, int theDrawMode)
{
    if (Is3DTarget(this))
    {
        mDDInterface->mD3DInterface->DrawLine(theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode);
        return;
    }
    if (SurfaceDrawingAllowed())
    {
        // Horizontal and vertical lines become one-pixel-thick fills through FillRect, with both
        // end pixels included. Example: (2.7, 5) to (9.2, 5) gives aLeft 2 and aRight 9, so the
        // fill is at x 2 with width 8 and height 1.
        if (theStartY == theEndY)
        {
            // std::trunc rounds toward zero, so -0.5 becomes 0, not -1.
            const int aLeft = static_cast<int>(std::trunc(std::min(theStartX, theEndX)));
            const int aRight = static_cast<int>(std::trunc(std::max(theStartX, theEndX)));
            FillRect(TRectangle<int>(aLeft, static_cast<int>(std::trunc(theStartY)), aRight - aLeft + 1, 1),
                     theColor, theDrawMode);
        }
        else if (theStartX == theEndX)
        {
            const int aTop = static_cast<int>(std::trunc(std::min(theStartY, theEndY)));
            const int aBottom = static_cast<int>(std::trunc(std::max(theStartY, theEndY)));
            FillRect(TRectangle<int>(static_cast<int>(std::trunc(theStartX)), aTop, 1, aBottom - aTop + 1),
                     theColor, theDrawMode);
        }
        else
        {
            // Only diagonal lines scan transparency here; the straight cases get their scan inside
            // FillRect.
            ScanTransparency();
            if (theDrawMode == DrawMode_Normal)
                NormalDrawLine(theStartX, theStartY, theEndX, theEndY, theColor);
            else if (theDrawMode == DrawMode_Additive)
                AdditiveDrawLine(theStartX, theStartY, theEndX, theEndY, theColor);
            DeleteNonSurfaceData();
        }
        return;
    }
    DrawThroughBits(
        [&] { MemoryImage::DrawLine(theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode); });
}

void DDImage::DrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY,
                         const Color& theColor, int theDrawMode)
{
    // On the 3-D target the renderer's ordinary DrawLine also serves antialiased lines.
    if (Is3DTarget(this))
    {
        mDDInterface->mD3DInterface->DrawLine(theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode);
        return;
    }
    if (SurfaceDrawingAllowed())
    {
        // A straight line needs no antialiasing, so it goes to DrawLine, which fills it as a
        // rectangle.
        if (theStartY == theEndY || theStartX == theEndX)
            DrawLine(theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode);
        else
        {
            ScanTransparency();
            if (theDrawMode == DrawMode_Normal)
                NormalDrawLineAA(theStartX, theStartY, theEndX, theEndY, theColor);
            else if (theDrawMode == DrawMode_Additive)
                AdditiveDrawLineAA(theStartX, theStartY, theEndX, theEndY, theColor);
            DeleteNonSurfaceData();
        }
        return;
    }
    DrawThroughBits(
        [&] { MemoryImage::DrawLineAA(theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode); });
}

// Copies theSrcRect of another surface image to (theX, theY) at the same size with DirectDraw Blt.
// It returns without drawing when either surface is missing. A source with transparent pixels is
// drawn with its source colour key.
void DDImage::SurfaceBlt(DDImage* theSource, int theX, int theY, const TRectangle<int>& theSrcRect)
{
    IDirectDrawSurface* aDest = GetSurface();
    if (aDest == nullptr || theSource->mSurface == nullptr)
        return;
    // While this image holds a lock, the surface is unlocked around the Blt and relocked
    // afterwards, so mLockCount stays unchanged.
    if (mLockCount > 0)
        aDest->Unlock(nullptr);
    DDBLTFX aFX;
    std::memset(&aFX, 0, sizeof(aFX));
    aFX.dwSize = sizeof(DDBLTFX);
    // RECT is left, top, right, bottom, with right and bottom exclusive. For example, theX 10 and
    // width 32 give left 10 and right 42.
    RECT aDestRect = {theX, theY, theX + theSrcRect.mWidth, theY + theSrcRect.mHeight};
    RECT aSrcRect = {theSrcRect.mX, theSrcRect.mY, theSrcRect.mX + theSrcRect.mWidth,
                     theSrcRect.mY + theSrcRect.mHeight};
    aDest->Blt(&aDestRect, theSource->mSurface, &aSrcRect,
               DDBLT_WAIT | (theSource->mHasTrans ? DDBLT_KEYSRC : 0), &aFX);
    if (mLockCount > 0)
    {
        // The enclosing lock must not keep an address the surface no longer lends.
        if (aDest->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr) != DD_OK)
            mLockedSurfaceDesc.lpSurface = nullptr;
    }
}

void DDImage::Blt(Image* theImage, int theX, int theY, const TRectangle<int>& theRect, const Color& theColor,
                  int theDrawMode)
{
    AssertColor(theColor);
    // Marked drawn even when clipping leaves nothing visible.
    theImage->mDrawn = true;
    TRectangle<int> aSrcRect = theRect;
    // ClipBltToImages narrows theX, theY and aSrcRect to the part that fits both images; false
    // means nothing is visible.
    if (!ClipBltToImages(*theImage, *this, theX, theY, aSrcRect))
        return;
    if (Is3DTarget(this))
    {
        // An opaque surface image drawn plainly is a DirectDraw copy; a transform needs the renderer.
        DDImage* aSource = dynamic_cast<DDImage*>(theImage);
        D3DInterface* aRenderer = mDDInterface->mD3DInterface;
        // The DirectDraw copy needs all of these: a source surface, an empty renderer transform
        // stack, normal mode, opaque white, and no source alpha. Any other case uses the
        // renderer's Blt with the clipped rectangle.
        if (aSource != nullptr && aSource->mSurface != nullptr && aRenderer->mTransformStack.empty() &&
            theDrawMode == DrawMode_Normal && IsWhite(theColor) && !aSource->mHasAlpha)
            SurfaceBlt(aSource, theX, theY, aSrcRect);
        else
            aRenderer->Blt(theImage, static_cast<float>(theX), static_cast<float>(theY), aSrcRect, theColor,
                           theDrawMode, false);
        return;
    }
    ScanTransparency();
    // Cursor-area images of a 3-D display are still drawn by the surface routines, which
    // SurfaceDrawingAllowed alone would refuse.
    const bool isCursorArea = mDDInterface != nullptr && (this == mDDInterface->mOldCursorAreaImage ||
                                                          this == mDDInterface->mNewCursorAreaImage);
    if (mDDInterface != nullptr && !mHasAlpha && !mHasTrans && (!mDDInterface->mIs3D || isCursorArea))
    {
        // Here every mode other than normal is drawn as additive, unlike FillRect, which ignores
        // other modes.
        if (theDrawMode == DrawMode_Normal)
            NormalBlt(theImage, theX, theY, aSrcRect, theColor);
        else
            AdditiveBlt(theImage, theX, theY, aSrcRect, theColor);
        DeleteNonSurfaceData();
        return;
    }
    DrawThroughBits([&] { MemoryImage::Blt(theImage, theX, theY, aSrcRect, theColor, theDrawMode); });
}

void DDImage::BltF(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                   const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode)
{
    theImage->mDrawn = true;
    if (Is3DTarget(this))
    {
        // Wholly inside the clip: a plain filtered blit; partly: clipped by the renderer.
        const double aLeft = std::max<double>(theX, theClipRect.mX);
        const double aTop = std::max<double>(theY, theClipRect.mY);
        const double aRight = std::min<double>(static_cast<double>(theX) + theSrcRect.mWidth,
                                               theClipRect.mX + theClipRect.mWidth);
        const double aBottom = std::min<double>(static_cast<double>(theY) + theSrcRect.mHeight,
                                                theClipRect.mY + theClipRect.mHeight);
        const double aWidth = aRight - aLeft;
        const double aHeight = aBottom - aTop;
        D3DInterface* aRenderer = mDDInterface->mD3DInterface;
        if (aWidth == theSrcRect.mWidth && aHeight == theSrcRect.mHeight)
            aRenderer->Blt(theImage, theX, theY, theSrcRect, theColor, theDrawMode, true);
        else if (aWidth > 0 && aHeight > 0)
            aRenderer->BltF(theImage, theX, theY, theSrcRect, &theClipRect, theColor, theDrawMode);
        return;
    }
    // Off the 3-D target, a float blit is a rotated blit with angle 0 and rotation centre (0, 0).
    BltRotated(theImage, theX, theY, theSrcRect, theClipRect, theColor, theDrawMode, 0.0, 0.0f, 0.0f);
}

void DDImage::BltMatrix(Image* theImage, float theX, float theY, const OvraMatrix3& theMatrix,
                        const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                        const TRectangle<int>& theSrcRect, bool linearFilter)
{
    theImage->mDrawn = true;
    if (Is3DTarget(this))
    {
        // The final argument passed to the renderer is true here, whereas the integer blits pass
        // false.
        mDDInterface->mD3DInterface->BltTransformed(theImage, &theClipRect, theColor, theDrawMode, theSrcRect,
                                                    theMatrix, linearFilter, theX, theY, true);
        return;
    }
    // RasterizeOnSurface receives two routines. The first rasterises into given bits, pitch and
    // pixel format. The second is the software image's own BltMatrix.
    RasterizeOnSurface(
        [&](void* theBits, int thePitch, int theFormat)
        {
            RasterizeMatrixBlt(theImage, theX, theY, theMatrix, theClipRect, theColor, theDrawMode,
                               theSrcRect, linearFilter, static_cast<uint32_t*>(theBits), thePitch,
                               theFormat);
        },
        [&]
        {
            MemoryImage::BltMatrix(theImage, theX, theY, theMatrix, theClipRect, theColor, theDrawMode,
                                   theSrcRect, linearFilter);
        });
}

void DDImage::BltTexturedTriangles(Image* theImage, const TexturedVertex theTriangles[][3],
                                   int theNumTriangles, const TRectangle<int>& theClipRect,
                                   const Color& theColor, int theDrawMode, float theTransX, float theTransY,
                                   bool linearFilter)
{
    theImage->mDrawn = true;
    if (Is3DTarget(this))
    {
        mDDInterface->mD3DInterface->DrawTexturedTriangles(theTriangles, theNumTriangles, theColor,
                                                           theDrawMode, theImage, theTransX, theTransY,
                                                           linearFilter);
        return;
    }
    // Same pairing as BltMatrix: a rasteriser into surface bits, and the software image's own
    // triangle blit.
    RasterizeOnSurface(
        [&](void* theBits, int thePitch, int theFormat)
        {
            RasterizeTexturedTriangles(theImage, theTriangles, theNumTriangles, theClipRect, theColor,
                                       theDrawMode, theTransX, theTransY, linearFilter,
                                       static_cast<uint32_t*>(theBits), thePitch, theFormat);
        },
        [&]
        {
            MemoryImage::BltTexturedTriangles(theImage, theTriangles, theNumTriangles, theClipRect, theColor,
                                              theDrawMode, theTransX, theTransY, linearFilter);
        });
}

void DDImage::BltMirror(Image* theImage, int theX, int theY, const TRectangle<int>& theRect,
                        const Color& theColor, int theDrawMode)
{
    AssertColor(theColor);
    TRectangle<int> aSrcRect = theRect;
    if (Is3DTarget(this))
    {
        // The renderer receives theRect as given, before any clipping.
        mDDInterface->mD3DInterface->BltMirror(theImage, static_cast<float>(theX), static_cast<float>(theY),
                                               theRect, theColor, theDrawMode, false);
        return;
    }
    // The extra true asks ClipBltToImages to clip for mirrored placement.
    if (!ClipBltToImages(*theImage, *this, theX, theY, aSrcRect, true))
    {
        theImage->mDrawn = true;
        return;
    }
    ScanTransparency();
    // Every mode other than normal is drawn as additive.
    if (theDrawMode == DrawMode_Normal)
        NormalBltMirror(theImage, theX, theY, aSrcRect, theColor);
    else
        AdditiveBltMirror(theImage, theX, theY, aSrcRect, theColor);
    DeleteNonSurfaceData();
}

} // namespace Ovra
