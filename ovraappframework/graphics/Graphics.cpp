/*
 * Draws onto a destination image through the state held in GraphicsState: translation, scale, clip
 * rectangle, colour and draw mode, with PushState and PopState saving and restoring it on a stack.
 * Drawing calls translate their coordinates, clip them to mClipRect and pass the result to the
 * image's own fill and line methods. A process-wide hook decides whether an image counts as a 3D
 * target. FillPolygon offers convex shapes to the image first and otherwise scan-converts them
 * itself, sharing an active edge table with InsertPolyFillEdge and RemovePolyFillEdge for the
 * length of one call.
 */
#include "ovraappframework/graphics/Graphics.h"

#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/graphics/Image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace Ovra
{
// clang 14 cannot constant-initialise the image's strings from libstdc++ 12, so there it is
// initialised like any other global.
#if defined(__clang__)
Image gEmptyImage;
#else
constinit Image gEmptyImage;
#endif

namespace
{
// Atomic so one thread may set the hook while another queries an image; null means no image is a
// 3D target.
std::atomic<Is3DTargetFunc> gIs3DTargetHook{nullptr};

// The span store of one polygon fill; when full it is handed on and reused.
constexpr int POLYFILL_MAX_SPANS = 8192;
} // namespace

void SetIs3DTargetHook(Is3DTargetFunc theFunc)
{
    gIs3DTargetHook.store(theFunc);
}

bool IsImage3DTarget(Image* theImage)
{
    Is3DTargetFunc aFunc = gIs3DTargetHook.load();
    return aFunc != nullptr && aFunc(theImage);
}

Graphics::Graphics(Image* theDestImage)
    : mPolyFillEdges(nullptr), mPolyFillEdgeCount(0), mPolyFillVertexCount(0)
{
    if (theDestImage == nullptr)
    {
        mDestImage = &gEmptyImage;
        mIs3D = false;
    }
    else
    {
        mDestImage = theDestImage;
        // Decided once per object; a hook set later does not change mIs3D here.
        mIs3D = IsImage3DTarget(theDestImage);
    }
    mClipRect = DestBounds();
}

// Copies the drawing state but not the edge table, which belongs to a FillPolygon call in
// progress.
Graphics::Graphics(const Graphics& theGraphics)
    : GraphicsState(theGraphics), mPolyFillEdges(nullptr), mPolyFillEdgeCount(0), mPolyFillVertexCount(0)
{
}

Graphics::~Graphics() = default;

Graphics* Graphics::Duplicate()
{
    return new Graphics(*this);
}

void Graphics::PushState()
{
    mStateStack.push_back(*this);
}

void Graphics::PopState()
{
    OVRA_ASSERT_TEXT(!mStateStack.empty(), "mStateStack.size() > 0");
    if (mStateStack.empty())
        return;
    // Assigning through the GraphicsState part restores the state alone, leaving the stack and
    // edge table untouched.
    static_cast<GraphicsState&>(*this) = mStateStack.back();
    mStateStack.pop_back();
}

void Graphics::Translate(int theTransX, int theTransY)
{
    mTransX += theTransX;
    mTransY += theTransY;
}

void Graphics::TranslateF(float theTransX, float theTransY)
{
    mTransX += theTransX;
    mTransY += theTransY;
}

void Graphics::SetScale(float theScaleX, float theScaleY, float theOrigX, float theOrigY)
{
    mScaleX = theScaleX;
    mScaleY = theScaleY;
    // The origin takes in the current translation, so a later Translate does not move it:
    // translation (10, 5) and origin (2, 3) give (12, 8).
    mScaleOrigX = theOrigX + mTransX;
    mScaleOrigY = theOrigY + mTransY;
}

namespace
{
// Held to the int range, where the conversion is defined; a position that far out lies on
// no image anyway.
int TranslatedPos(int thePos, float theTrans)
{
    // Summed in double so large ints keep their precision; a NaN translation leaves the position
    // unmoved, and 2147483000 plus 1000 clamps to 2147483647.
    const double aPos = static_cast<double>(thePos) + static_cast<double>(theTrans);
    if (std::isnan(aPos))
        return thePos;
    return static_cast<int>(std::clamp(aPos, -2147483648.0, 2147483647.0));
}
} // namespace

int Graphics::TransX(int theX) const
{
    return TranslatedPos(theX, mTransX);
}

int Graphics::TransY(int theY) const
{
    return TranslatedPos(theY, mTransY);
}

TRectangle<int> Graphics::DestBounds() const
{
    return TRectangle<int>(0, 0, mDestImage->mWidth, mDestImage->mHeight);
}

void Graphics::ClearClipRect()
{
    mClipRect = DestBounds();
}

void Graphics::SetClipRect(int theX, int theY, int theWidth, int theHeight)
{
    // Only the position is translated; the new clip replaces the old one rather than narrowing it,
    // but never reaches past the image.
    mClipRect = DestBounds().Intersection(TRectangle<int>(TransX(theX), TransY(theY), theWidth, theHeight));
}

void Graphics::SetClipRect(const TRectangle<int>& theRect)
{
    SetClipRect(theRect.mX, theRect.mY, theRect.mWidth, theRect.mHeight);
}

void Graphics::IntersectClipRect(int theX, int theY, int theWidth, int theHeight)
{
    // Narrows the current clip, so repeated calls can only shrink it until ClearClipRect,
    // SetClipRect or PopState.
    mClipRect = mClipRect.Intersection(TRectangle<int>(TransX(theX), TransY(theY), theWidth, theHeight));
}

void Graphics::IntersectClipRect(const TRectangle<int>& theRect)
{
    IntersectClipRect(theRect.mX, theRect.mY, theRect.mWidth, theRect.mHeight);
}

void Graphics::ClearRect(int theX, int theY, int theWidth, int theHeight)
{
    TRectangle<int> aRect(TransX(theX), TransY(theY), theWidth, theHeight);
    mDestImage->ClearRect(aRect.Intersection(mClipRect));
}

void Graphics::ClearRect(const TRectangle<int>& theRect)
{
    ClearRect(theRect.mX, theRect.mY, theRect.mWidth, theRect.mHeight);
}

void Graphics::FillRect(int theX, int theY, int theWidth, int theHeight)
{
    if (mColor.mAlpha == 0)
        return;
    TRectangle<int> aRect(TransX(theX), TransY(theY), theWidth, theHeight);
    mDestImage->FillRect(aRect.Intersection(mClipRect), mColor, mDrawMode);
}

void Graphics::FillRect(const TRectangle<int>& theRect)
{
    FillRect(theRect.mX, theRect.mY, theRect.mWidth, theRect.mHeight);
}

void Graphics::DrawRect(int theX, int theY, int theWidth, int theHeight)
{
    if (mColor.mAlpha == 0)
        return;

    // The outline covers width+1 by height+1 pixels: DrawRect(0, 0, 10, 5) touches columns 0 to 10
    // and rows 0 to 5.
    TRectangle<int> anOutline(TransX(theX), TransY(theY), theWidth + 1, theHeight + 1);
    if (anOutline.Intersection(mClipRect) == anOutline)
    {
        mDestImage->DrawRect(TRectangle<int>(anOutline.mX, anOutline.mY, theWidth, theHeight), mColor,
                             mDrawMode);
        return;
    }

    // Top and bottom rows span the full width while the sides skip the corner rows, so no pixel is
    // filled twice under a blending draw mode.
    FillRect(theX, theY, theWidth + 1, 1);
    FillRect(theX, theY + theHeight, theWidth + 1, 1);
    FillRect(theX, theY + 1, 1, theHeight - 1);
    FillRect(theX + theWidth, theY + 1, 1, theHeight - 1);
}

void Graphics::DrawRect(const TRectangle<int>& theRect)
{
    DrawRect(theRect.mX, theRect.mY, theRect.mWidth, theRect.mHeight);
}

void Graphics::InsertPolyFillEdge(const TPoint<int>* thePoints, int theVertex, int theScanLine)
{
    const int aNext = theVertex < mPolyFillVertexCount - 1 ? theVertex + 1 : 0;
    const TPoint<int>* p;
    const TPoint<int>* q;
    if (thePoints[theVertex].mY < thePoints[aNext].mY)
    {
        p = &thePoints[theVertex];
        q = &thePoints[aNext];
    }
    else
    {
        p = &thePoints[aNext];
        q = &thePoints[theVertex];
    }

    PolyFillEdge& anEdge = mPolyFillEdges[mPolyFillEdgeCount++];
    // Callers insert only an edge whose ends straddle a row centre, so the two y values differ and
    // this never divides by zero; mDX is the change in x per row.
    anEdge.mDX = static_cast<double>(q->mX - p->mX) / static_cast<double>(q->mY - p->mY);
    // x at the centre of row theScanLine in image coordinates: edge (0,0)-(10,10), no translation,
    // row 0 gives 0.5.
    anEdge.mX = anEdge.mDX * (theScanLine + 0.5 - p->mY - static_cast<double>(mTransY)) + p->mX +
                static_cast<double>(mTransX);
    anEdge.mIndex = theVertex;
}

void Graphics::RemovePolyFillEdge(int theVertex)
{
    // An index not in the table is ignored, which happens for edges above a clipped top that were
    // never inserted.
    for (int i = 0; i < mPolyFillEdgeCount; i++)
    {
        if (mPolyFillEdges[i].mIndex == theVertex)
        {
            std::copy(mPolyFillEdges + i + 1, mPolyFillEdges + mPolyFillEdgeCount, mPolyFillEdges + i);
            mPolyFillEdgeCount--;
            return;
        }
    }
}

void Graphics::FillPolygon(const TPoint<int>* thePoints, int theNumPoints, bool convex)
{
    if (convex && mDestImage->FillPolygon3D(thePoints, theNumPoints, &mClipRect, mColor, mDrawMode,
                                            static_cast<int>(mTransX), static_cast<int>(mTransY), convex))
        return;

    const int aLeft = mClipRect.mX;
    const int aRight = aLeft + mClipRect.mWidth - 1;
    const int aTop = mClipRect.mY;
    const int aBottom = aTop + mClipRect.mHeight - 1;

    // Set before the early return so InsertPolyFillEdge can wrap the last vertex to the first.
    mPolyFillVertexCount = theNumPoints;
    if (theNumPoints <= 0)
        return;

    std::vector<int> anIndices(theNumPoints);
    for (int i = 0; i < theNumPoints; i++)
        anIndices[i] = i;
    // Each edge is inserted at most once, from its upper vertex, so theNumPoints entries suffice.
    std::unique_ptr<PolyFillEdge[]> anEdges(new PolyFillEdge[theNumPoints]);
    mPolyFillEdges = anEdges.get();
    mPolyFillEdgeCount = 0;

    // Strict orderings: vertices of equal y, and edges of equal x, may come in any order
    // without changing a pixel.
    std::sort(anIndices.begin(), anIndices.end(),
              [thePoints](int a, int b) { return thePoints[a].mY < thePoints[b].mY; });

    const double aTransY = mTransY;
    // Rows whose centres lie within the translated y extent: y from 2 to 5 gives ceil(1.5) = 2 and
    // floor(4.5) = 4, so rows 2 to 4.
    const int aFirstY = static_cast<int>(std::ceil(thePoints[anIndices.front()].mY - 0.5 + aTransY));
    const int aLastY = static_cast<int>(std::floor(thePoints[anIndices.back()].mY - 0.5 + aTransY));
    const int y0 = std::max(aTop, aFirstY);
    const int y1 = std::min(aBottom, aLastY);

    Span aSpans[POLYFILL_MAX_SPANS];
    int aSpanCount = 0;
    int k = 0;
    for (int y = y0; y <= y1; y++)
    {
        // Takes vertices in y order once they reach the current row centre; on the first row this
        // also takes every vertex above a clipped top.
        while (k < theNumPoints && thePoints[anIndices[k]].mY + aTransY <= y + 0.5)
        {
            const int i = anIndices[k];
            int j = i > 0 ? i - 1 : theNumPoints - 1;
            // Per neighbour, an edge ending at or above the previous row centre is dropped, one
            // reaching below this centre is added, and one within a single row band crosses no
            // centre and is skipped.
            if (thePoints[j].mY + aTransY <= y - 0.5)
                RemovePolyFillEdge(j);
            else if (thePoints[j].mY + aTransY > y + 0.5)
                InsertPolyFillEdge(thePoints, j, y);

            j = i < theNumPoints - 1 ? i + 1 : 0;
            if (thePoints[j].mY + aTransY <= y - 0.5)
                RemovePolyFillEdge(i);
            else if (thePoints[j].mY + aTransY > y + 0.5)
                InsertPolyFillEdge(thePoints, i, y);
            k++;
        }

        std::sort(mPolyFillEdges, mPolyFillEdges + mPolyFillEdgeCount,
                  [](const PolyFillEdge& a, const PolyFillEdge& b) { return a.mX < b.mX; });

        // Edges pair up left to right under the even-odd rule; crossings at 0.5 and 3.5 fill
        // pixels 0 to 3.
        for (int e = 0; e + 1 < mPolyFillEdgeCount; e += 2)
        {
            // Bounded in double first, so far-away crossings never overflow an int.
            const double aSpanLeft = std::max<double>(aLeft, std::ceil(mPolyFillEdges[e].mX - 0.5));
            const double aSpanRight = std::min<double>(aRight, std::floor(mPolyFillEdges[e + 1].mX - 0.5));
            if (!(aSpanLeft <= aSpanRight))
                continue;
            const int xl = static_cast<int>(aSpanLeft);
            const int xr = static_cast<int>(aSpanRight);
            if (aSpanCount == POLYFILL_MAX_SPANS)
            {
                mDestImage->FillScanLines(aSpans, aSpanCount, mColor, mDrawMode);
                aSpanCount = 0;
            }
            aSpans[aSpanCount++] = Span{y, xl, xr - xl + 1};
        }
        for (int e = 0; e < mPolyFillEdgeCount; e++)
            mPolyFillEdges[e].mX += mPolyFillEdges[e].mDX;
    }

    mDestImage->FillScanLines(aSpans, aSpanCount, mColor, mDrawMode);
    mPolyFillEdges = nullptr;
    mPolyFillEdgeCount = 0;
}

bool Graphics::ClipLine(double& theStartX, double& theStartY, double& theEndX, double& theEndY) const
{
    double x1 = theStartX, y1 = theStartY, x2 = theEndX, y2 = theEndY;
    const int aLeft = mClipRect.mX;
    const int aRight = aLeft + mClipRect.mWidth - 1;
    const int aTop = mClipRect.mY;
    const int aBottom = aTop + mClipRect.mHeight - 1;

    if (x2 < x1)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (aLeft > x1)
    {
        if (aLeft > x2)
            return false;
        y1 += (aLeft - x1) * (y2 - y1) / (x2 - x1);
        x1 = aLeft;
    }
    // The test uses the exclusive right edge but moves the end to the last column: with columns 0
    // to 99, a segment from (50, 0) to (150, 100) ends at (99, 49).
    if (aLeft + mClipRect.mWidth <= x2)
    {
        if (aLeft + mClipRect.mWidth <= x1)
            return false;
        y2 += (aRight - x2) * (y2 - y1) / (x2 - x1);
        x2 = aRight;
    }

    if (y2 < y1)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (aTop > y1)
    {
        if (aTop > y2)
            return false;
        x1 += (aTop - y1) * (x2 - x1) / (y2 - y1);
        y1 = aTop;
    }
    if (aTop + mClipRect.mHeight <= y2)
    {
        if (aTop + mClipRect.mHeight <= y1)
            return false;
        x2 += (aBottom - y2) * (x2 - x1) / (y2 - y1);
        y2 = aBottom;
    }

    // Written back only on success; a rejected segment leaves the arguments unchanged.
    theStartX = x1;
    theStartY = y1;
    theEndX = x2;
    theEndY = y2;
    return true;
}

void Graphics::DrawLine(int theStartX, int theStartY, int theEndX, int theEndY)
{
    double x1 = theStartX + static_cast<double>(mTransX);
    double y1 = theStartY + static_cast<double>(mTransY);
    double x2 = theEndX + static_cast<double>(mTransX);
    double y2 = theEndY + static_cast<double>(mTransY);
    if (ClipLine(x1, y1, x2, y2))
        mDestImage->DrawLine(x1, y1, x2, y2, mColor, mDrawMode);
}

void Graphics::DrawLineAA(int theStartX, int theStartY, int theEndX, int theEndY)
{
    double x1 = theStartX + static_cast<double>(mTransX);
    double y1 = theStartY + static_cast<double>(mTransY);
    double x2 = theEndX + static_cast<double>(mTransX);
    double y2 = theEndY + static_cast<double>(mTransY);
    if (ClipLine(x1, y1, x2, y2))
        mDestImage->DrawLineAA(x1, y1, x2, y2, mColor, mDrawMode);
}
} // namespace Ovra
