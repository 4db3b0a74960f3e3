// The drawing context handed to every draw: a destination image and the current state,
// with a stack of saved states. Callers draw in their own coordinates; the context adds
// its translation, clips to its clip rectangle and calls the destination's operations.
// Shapes are in Graphics.cpp, images in GraphicsImage.cpp, text in GraphicsText.cpp.
#pragma once

#include "ovraappframework/graphics/GraphicsState.h"
#include "ovraappframework/graphics/Point.h"
#include "ovraappframework/graphics/Span.h"
#include "ovraappframework/graphics/TexturedVertex.h"

#include <list>
#include <string>

namespace Ovra
{
class LazyTransform2D;
class OvraMatrix3;

// A 0 x 0 image that draws nothing; contexts made on a null image draw into it.
extern Image gEmptyImage;

// Whether an image is drawn through the 3-D device. The display installs the test; until
// then no image is, which holds: there is no 3-D target without a display.
typedef bool (*Is3DTargetFunc)(Image* theImage);
void SetIs3DTargetHook(Is3DTargetFunc theFunc);
bool IsImage3DTarget(Image* theImage);

class Graphics : public GraphicsState
{
public:
    // Scratch of one FillPolygon: the active edges at the current scan line.
    struct PolyFillEdge
    {
        double mX;  // crossing at the current scan line
        double mDX; // change of x per scan line
        int mIndex; // vertex the edge starts at
    };

    PolyFillEdge* mPolyFillEdges;
    int mPolyFillEdgeCount;
    int mPolyFillVertexCount;
    std::list<GraphicsState> mStateStack; // the last pushed at the back

    // A null destination draws into gEmptyImage with the clip rectangle (0, 0, 0, 0).
    explicit Graphics(Image* theDestImage);
    // Copies the state, mIs3D included; the stack starts empty.
    Graphics(const Graphics& theGraphics);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // A copy of this context; the caller owns it.
    Graphics* Duplicate();
    void PushState();
    void PopState();

    void SetFont(Font* theFont) { mFont = theFont; }
    Font* GetFont() const { return mFont; }
    void SetColor(const Color& theColor) { mColor = theColor; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int theDrawMode) { mDrawMode = theDrawMode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetTintImages(bool tintImages) { mTintImages = tintImages; }
    bool GetTintImages() const { return mTintImages; }
    void SetFastStretch(bool fastStretch) { mFastStretch = fastStretch; }
    bool GetFastStretch() const { return mFastStretch; }
    void SetLinearFilter(bool linearFilter) { mLinearFilter = linearFilter; }
    bool GetLinearFilter() const { return mLinearFilter; }
    bool Is3D() const { return mIs3D; }

    void Translate(int theTransX, int theTransY);
    void TranslateF(float theTransX, float theTransY);
    // The origin is fixed in destination coordinates now; later translations leave it.
    void SetScale(float theScaleX, float theScaleY, float theOrigX, float theOrigY);

    void ClearClipRect();
    // The translated rectangle within the destination.
    void SetClipRect(int theX, int theY, int theWidth, int theHeight);
    void SetClipRect(const TRectangle<int>& theRect);
    void IntersectClipRect(int theX, int theY, int theWidth, int theHeight);
    void IntersectClipRect(const TRectangle<int>& theRect);

    void ClearRect(int theX, int theY, int theWidth, int theHeight);
    void ClearRect(const TRectangle<int>& theRect);
    // Nothing with a fully transparent colour.
    void FillRect(int theX, int theY, int theWidth, int theHeight);
    void FillRect(const TRectangle<int>& theRect);
    // The outline of (width + 1) x (height + 1) pixels.
    void DrawRect(int theX, int theY, int theWidth, int theHeight);
    void DrawRect(const TRectangle<int>& theRect);
    // Even-odd fill of the polygon, the last vertex joined to the first. A pixel is
    // filled when its centre lies between two crossings of its scan line.
    void FillPolygon(const TPoint<int>* thePoints, int theNumPoints, bool convex);
    void DrawLine(int theStartX, int theStartY, int theEndX, int theEndY);
    void DrawLineAA(int theStartX, int theStartY, int theEndX, int theEndY);

    // Cuts the line to the clip rectangle (inclusive pixel bounds); false when nothing
    // remains. The end points may come back swapped.
    bool ClipLine(double& theStartX, double& theStartY, double& theEndX, double& theEndY) const;

    // Images. Every form draws with mColor as the tint when mTintImages is set, else with
    // white, and in mDrawMode. DrawImage and DrawImageMirrored report a source rectangle
    // reaching outside the image and draw nothing; the other forms leave it to the image.
    // At scale 1 the clipped part is blitted; any other scale stretches about the origin.
    // Every form draws nothing for a null image (a picture that failed to load).
    void DrawImage(Image* theImage, int theX, int theY);
    void DrawImage(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect);
    // At a sub-pixel position, unscaled, clipped by the image. A source reaching outside
    // the image is reported and the part inside is drawn where it would have landed.
    void DrawImageF(Image* theImage, float theX, float theY);
    void DrawImageF(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect);
    // Mirrored left to right; unscaled.
    void DrawImageMirrored(Image* theImage, int theX, int theY, bool mirror = true);
    void DrawImageMirrored(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                           bool mirror = true);
    void DrawImageMirrored(Image* theImage, const TRectangle<int>& theDestRect,
                           const TRectangle<int>& theSrcRect, bool mirror = true);
    void DrawImageStretched(Image* theImage, int theX, int theY, int theWidth, int theHeight);
    void DrawImageStretched(Image* theImage, const TRectangle<int>& theDestRect,
                            const TRectangle<int>& theSrcRect);
    // Radians, about a centre relative to the source's corner (the whole image when
    // theSrcRect is null); without a centre the source's middle, in integers for the
    // integer form. Unscaled.
    void DrawImageRotated(Image* theImage, int theX, int theY, double theRot,
                          const TRectangle<int>* theSrcRect = nullptr);
    void DrawImageRotatedF(Image* theImage, float theX, float theY, double theRot,
                           const TRectangle<int>* theSrcRect = nullptr);
    void DrawImageRotated(Image* theImage, int theX, int theY, double theRot, int theRotCenterX,
                          int theRotCenterY, const TRectangle<int>* theSrcRect = nullptr);
    void DrawImageRotatedF(Image* theImage, float theX, float theY, double theRot, float theRotCenterX,
                           float theRotCenterY, const TRectangle<int>* theSrcRect = nullptr);
    // The source, centred on the origin, transformed by theMatrix and moved to (x, y).
    void DrawImageMatrix(Image* theImage, const OvraMatrix3& theMatrix, float theX, float theY);
    void DrawImageMatrix(Image* theImage, const OvraMatrix3& theMatrix, const TRectangle<int>& theSrcRect,
                         float theX, float theY);
    // The transform acts about the source's centre, which is placed at (x, y); simple
    // transforms take the plain, rotated, mirrored or stretched blit.
    void DrawImageTransform(Image* theImage, const LazyTransform2D& theTransform, float theX, float theY);
    void DrawImageTransformF(Image* theImage, const LazyTransform2D& theTransform, float theX, float theY);
    void DrawImageTransform(Image* theImage, const LazyTransform2D& theTransform,
                            const TRectangle<int>& theSrcRect, float theX, float theY);
    void DrawImageTransformF(Image* theImage, const LazyTransform2D& theTransform,
                             const TRectangle<int>& theSrcRect, float theX, float theY);
    // The image adds the translation to the vertices.
    void DrawTexturedTriangle(Image* theImage, const TexturedVertex& theVertex1,
                              const TexturedVertex& theVertex2, const TexturedVertex& theVertex3);
    void DrawTexturedTriangles(Image* theImage, const TexturedVertex theTriangles[][3], int theNumTriangles);
    // A frame image cut in nine: corners drawn once, edges and centre tiled to fill.
    void DrawImageTiledBox(const TRectangle<int>& theDestRect, Image* theImage);
    void DrawImageTiledBox(const TRectangle<int>& theSrcRect, const TRectangle<int>& theDestRect,
                           Image* theImage);
    // Cels outside the grid draw nothing.
    void DrawImageCel(Image* theImage, int theX, int theY, int theCel);
    void DrawImageCel(Image* theImage, int theX, int theY, int theCelCol, int theCelRow);
    void DrawImageCel(Image* theImage, const TRectangle<int>& theDestRect, int theCel);
    void DrawImageCel(Image* theImage, const TRectangle<int>& theDestRect, int theCelCol, int theCelRow);
    void DrawImageAnimated(Image* theImage, int theX, int theY, int theTime);

    // Text. Nothing without a font; the other text operations need one.
    void DrawString(const std::string& theString, int theX, int theY);
    int StringWidth(const std::string& theString);
    // Text with colour codes (^RRGGBB^, ^oldclr^, ^^ for a caret); returns its width.
    // Justification 0 centres in theWidth, 1 right-aligns, anything else left-aligns.
    // A negative theLength means to the end; theOldColor -1 means the colour at the call.
    // The colour of the last code stays set.
    int DrawColorCodedString(const std::string& theString, int theX, int theY, int theWidth,
                             int theJustification, bool draw, int theOffset, int theLength, int theOldColor);
    int DrawColorCodedString(const std::string& theString, int theX, int theY, int theOldColor = -1);
    // Word-wrapped text in theRect's width; returns the height of the block. theLineSpacing
    // -1 is the font's. Only the first theMaxChars characters show (all when negative),
    // where the full layout puts them. theLastWidth, when given, indents the first line and
    // receives the width of the last one.
    int DrawWrappedText(const TRectangle<int>& theRect, const std::string& theString, int theLineSpacing = -1,
                        int theJustification = -1, int* theMaxWidth = nullptr, int theMaxChars = -1,
                        int* theLastWidth = nullptr);
    // theY is the baseline of the first line.
    int DrawWrappedTextAt(const std::string& theString, int theX, int theY, int theWrapWidth,
                          int theLineSpacing = -1, int theJustification = -1, int* theMaxWidth = nullptr);
    // The height DrawWrappedText would give, with colour codes on; draws nothing.
    int GetWrappedTextHeight(int theWidth, const std::string& theString, int theLineSpacing = -1,
                             int* theMaxWidth = nullptr);

private:
    // A caller's coordinate in destination pixels: the double sum, truncated toward zero.
    int TransX(int theX) const;
    int TransY(int theY) const;
    TRectangle<int> DestBounds() const;
    const Color& ImageColor() const { return mTintImages ? mColor : Color::White; }
    void DrawImageTransformed(Image* theImage, const LazyTransform2D& theTransform,
                              const TRectangle<int>& theSrcRect, float theX, float theY, bool subPixel);
    // One line of wrapped text, cut to the character budget; -1 when none of it is left.
    int DrawWrappedLine(const std::string& theString, int theX, int theY, int theWidth, int theJustification,
                        bool draw, int theOffset, int theLength, int theOldColor, int theMaxChars);
    void InsertPolyFillEdge(const TPoint<int>* thePoints, int theVertex, int theScanLine);
    void RemovePolyFillEdge(int theVertex);
};
} // namespace Ovra
