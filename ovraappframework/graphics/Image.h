// The base of every drawable bitmap: size, a cel grid cutting it into equal cells, an
// optional cel animation, the file it came from, and the 17 drawing operations through
// which a drawing context draws into it. The base operations draw nothing (DrawRect and
// FillScanLines reduce to FillRect); derived images do the pixel work. Callers clip
// before these operations unless an operation takes a clip rectangle.
#pragma once

#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/DrawMode.h"
#include "ovraappframework/graphics/Point.h"
#include "ovraappframework/graphics/Rect.h"
#include "ovraappframework/graphics/Span.h"
#include "ovraappframework/graphics/TexturedVertex.h"

#include <string>

namespace Ovra
{
class CelAnimation;
class Graphics;
class OvraMatrix3;

class Image
{
public:
    bool mDrawn;           // set on the source image by every blit
    std::string mFilePath; // the file the image was loaded from
    int mWidth;
    int mHeight;
    int mNumRows; // rows and columns below 1 count as 1
    int mNumCols;
    CelAnimation* mCelAnimation; // owned, may be null

    constexpr Image() : mDrawn(false), mWidth(0), mHeight(0), mNumRows(1), mNumCols(1), mCelAnimation(nullptr) {}
    // Keeps the size, cel grid and a copy of the animation; neither mDrawn nor mFilePath.
    Image(const Image& theImage);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    virtual bool FillPolygon3D(const TPoint<int>* thePoints, int theNumPoints, const TRectangle<int>* theClipRect,
                               const Color& theColor, int theDrawMode, int theTransX, int theTransY, bool convex);
    virtual void FillRect(const TRectangle<int>& theRect, const Color& theColor, int theDrawMode);
    // The outline of (width + 1) x (height + 1) pixels.
    virtual void DrawRect(const TRectangle<int>& theRect, const Color& theColor, int theDrawMode);
    virtual void ClearRect(const TRectangle<int>& theRect);
    virtual void DrawLine(double theStartX, double theStartY, double theEndX, double theEndY, const Color& theColor,
                          int theDrawMode);
    virtual void DrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY,
                            const Color& theColor, int theDrawMode);
    virtual void FillScanLines(Span* theSpans, int theSpanCount, const Color& theColor, int theDrawMode);
    virtual void FillScanLinesWithCoverage(Span* theSpans, int theSpanCount, const Color& theColor, int theDrawMode,
                                           const uint8_t* theCoverage, int theCoverX, int theCoverY,
                                           int theCoverWidth, int theCoverHeight);
    virtual void Blt(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect, const Color& theColor,
                     int theDrawMode);
    virtual void BltF(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                      const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode);
    virtual void BltRotated(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                            const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode, double theRot,
                            float theRotCenterX, float theRotCenterY);
    virtual void StretchBlt(Image* theImage, const TRectangle<int>& theDestRect, const TRectangle<int>& theSrcRect,
                            const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                            bool fastStretch);
    virtual void BltMatrix(Image* theImage, float theX, float theY, const OvraMatrix3& theMatrix,
                           const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                           const TRectangle<int>& theSrcRect, bool linearFilter);
    virtual void BltTexturedTriangles(Image* theImage, const TexturedVertex theTriangles[][3], int theNumTriangles,
                                      const TRectangle<int>& theClipRect, const Color& theColor, int theDrawMode,
                                      float theTransX, float theTransY, bool linearFilter);
    virtual void BltMirror(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                           const Color& theColor, int theDrawMode);
    virtual void StretchBltMirror(Image* theImage, const TRectangle<int>& theDestRect,
                                  const TRectangle<int>& theSrcRect, const TRectangle<int>& theClipRect,
                                  const Color& theColor, int theDrawMode, bool fastStretch);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetCelWidth() const;
    int GetCelHeight() const;
    // Cels are numbered row by row. Neither form tests the range.
    TRectangle<int> GetCelRect(int theCel) const;
    TRectangle<int> GetCelRect(int theCol, int theRow) const;
    // 0 without an animation.
    int GetAnimCel(int theTime) const;
    // The cel's rectangle in a strip: vertical for fewer than two columns, else horizontal.
    TRectangle<int> GetAnimCelRect(int theTime) const;
    // Takes the cel grid and a copy of the animation of theImage.
    void CopyAttributes(const Image* theImage);
    // A new context on this image; the caller owns it.
    Graphics* CreateGraphics();

private:
    int NumRows() const { return mNumRows < 1 ? 1 : mNumRows; }
    int NumCols() const { return mNumCols < 1 ? 1 : mNumCols; }
};
} // namespace Ovra
