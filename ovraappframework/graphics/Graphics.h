// The drawing context handed to every draw: a destination image and the current state,
// with a stack of saved states. Callers draw in their own coordinates; the context adds
// its translation, clips to its clip rectangle and calls the destination's operations.
// Images and text go through the same context (separate sources follow).
#pragma once

#include "ovraappframework/graphics/GraphicsState.h"
#include "ovraappframework/graphics/Point.h"
#include "ovraappframework/graphics/Span.h"

#include <list>

namespace Ovra
{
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

private:
    // A caller's coordinate in destination pixels: the double sum, truncated toward zero.
    int TransX(int theX) const;
    int TransY(int theY) const;
    TRectangle<int> DestBounds() const;
    void InsertPolyFillEdge(const TPoint<int>* thePoints, int theVertex, int theScanLine);
    void RemovePolyFillEdge(int theVertex);
};
} // namespace Ovra
