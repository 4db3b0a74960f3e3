// The renderer's drawing operations and the per-piece walks of an image's textures.
#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/PolygonClip.h"
#include "ovraappframework/display/TextureData.h"
#include "ovraappframework/display/VertexList.h"
#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>

namespace Ovra
{
namespace
{
// Packs the color as one 32-bit ARGB value: alpha in the top byte, then red, green and blue. Each
// component is expected to fit in a byte, since nothing masks it before the shift.
DWORD PackColor(const Color& theColor)
{
    return (static_cast<DWORD>(theColor.mAlpha) << 24) | (static_cast<DWORD>(theColor.mRed) << 16) |
           (static_cast<DWORD>(theColor.mGreen) << 8) | static_cast<DWORD>(theColor.mBlue);
}

// A pre-transformed vertex: z is 0 and rhw is 1, so Direct3D does no transform or perspective, and
// specular is 0. Position is in screen pixels; u and v default to 0 for untextured shapes.
D3DTLVERTEX MakeVertex(float theX, float theY, DWORD theColor, float theU = 0.0f, float theV = 0.0f)
{
    return D3DTLVERTEX{theX, theY, 0.0f, 1.0f, theColor, 0, theU, theV};
}

// Maps a point through the matrix with the matrix on the left, the same convention every matrix
// product in this file relies on.
OvraVector2 Apply(const OvraMatrix3& theMatrix, float theX, float theY)
{
    return theMatrix * OvraVector2(theX, theY);
}

// The source rectangle cut to the image the textures were made for; false when empty.
bool CutToImage(const TextureData& theData, const TRectangle<int>& theSrcRect, int& theLeft, int& theTop,
                int& theRight, int& theBottom)
{
    // Clamps the rectangle to the range from 0 to the image size. For example, mX -3 with width 10
    // on a 5-wide image gives left 0 and right 5.
    theLeft = std::max(theSrcRect.mX, 0);
    theTop = std::max(theSrcRect.mY, 0);
    theRight = std::min(theSrcRect.mX + theSrcRect.mWidth, theData.mImageWidth);
    theBottom = std::min(theSrcRect.mY + theSrcRect.mHeight, theData.mImageHeight);
    return theLeft < theRight && theTop < theBottom;
}

bool IsFinite(const TexturedVertex& theVertex)
{
    return std::isfinite(theVertex.u) && std::isfinite(theVertex.v);
}
} // namespace

void TextureData::Blt(IDirect3DDevice7* theDevice, float x, float y, const TRectangle<int>& theSrcRect,
                      const Color& theColor)
{
    int aLeft, aTop, aRight, aBottom;
    if (!CutToImage(*this, theSrcRect, aLeft, aTop, aRight, aBottom))
        return;
    // The cut moves the picture with it: a column cut off the left shifts nothing else.
    x += static_cast<float>(aLeft - theSrcRect.mX);
    // For example, a source top of -2 cut to 0 moves the first drawn row down by 2 pixels.
    y += static_cast<float>(aTop - theSrcRect.mY);
    const DWORD aColor = PackColor(theColor);
    // Walks the cut area row by row and left to right. dx and dy follow the destination position
    // of the piece being drawn.
    float dy = y;
    for (int aSrcY = aTop; aSrcY < aBottom;)
    {
        float dx = x;
        int aRowHeight = 0;
        for (int aSrcX = aLeft; aSrcX < aRight;)
        {
            int w = aRight - aSrcX;
            int h = aBottom - aSrcY;
            float u1, v1, u2, v2;
            // GetTexture gets the rest of the row and column in w and h. The loops then advance by
            // whatever w and h hold afterwards, so it may shrink them to the part one texture
            // covers and return that part's u and v range.
            IDirectDrawSurface7* aTexture = GetTexture(aSrcX, aSrcY, w, h, u1, v1, u2, v2);
            // The half-pixel shift lines texel centers up with pixel centers under Direct3D 7's
            // rasterization rules.
            const float px = dx - 0.5f;
            const float py = dy - 0.5f;
            // Strip order is top-left, bottom-left, top-right, bottom-right, which makes two
            // triangles covering the quad.
            D3DTLVERTEX aVertices[4] = {
                MakeVertex(px, py, aColor, u1, v1), MakeVertex(px, py + h, aColor, u1, v2),
                MakeVertex(px + w, py, aColor, u2, v1), MakeVertex(px + w, py + h, aColor, u2, v2)};
            D3DInterface::CheckDXError(theDevice->SetTexture(0, aTexture), "SetTexture gTexture");
            D3DInterface::CheckDXError(
                theDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, aVertices, 4, 0),
                "DrawPrimitive (Tri) 1");
            aSrcX += w;
            dx += static_cast<float>(w);
            // The row advances by the height of the last piece drawn in it, so every piece in a
            // row is taken to share one height.
            aRowHeight = h;
        }
        aSrcY += aRowHeight;
        dy += static_cast<float>(aRowHeight);
    }
}

void TextureData::BltTransformed(IDirect3DDevice7* theDevice, const OvraMatrix3& theTransform,
                                 const TRectangle<int>& theSrcRect, const Color& theColor,
                                 const TRectangle<int>* theClipRect, float x, float y, bool center)
{
    int aLeft, aTop, aRight, aBottom;
    if (!CutToImage(*this, theSrcRect, aLeft, aTop, aRight, aBottom))
        return;
    float aStartX = 0.0f;
    float aStartY = 0.0f;
    // Without centering, the same half-pixel shift as in Blt is applied after the transform.
    // Centering drops it.
    float anOffset = 0.5f;
    if (center)
    {
        // Centering puts the origin at the middle of the full source rectangle, so the transform
        // rotates or scales about that point. For example, width 10 starts at -5.
        aStartX = -theSrcRect.mWidth / 2.0f;
        aStartY = -theSrcRect.mHeight / 2.0f;
        anOffset = 0.0f;
    }
    // The cut shift is added after centering, so a clipped source keeps the picture where the
    // uncut one would have been.
    aStartX += static_cast<float>(aLeft - theSrcRect.mX);
    aStartY += static_cast<float>(aTop - theSrcRect.mY);
    const DWORD aColor = PackColor(theColor);
    float dy = aStartY;
    for (int aSrcY = aTop; aSrcY < aBottom;)
    {
        float dx = aStartX;
        int aRowHeight = 0;
        for (int aSrcX = aLeft; aSrcX < aRight;)
        {
            int w = aRight - aSrcX;
            int h = aBottom - aSrcY;
            float u1, v1, u2, v2;
            IDirectDrawSurface7* aTexture = GetTexture(aSrcX, aSrcY, w, h, u1, v1, u2, v2);
            // Corners are in the image's local space and only become screen points through the
            // transform.
            const float aCorners[4][2] = {{dx, dy}, {dx, dy + h}, {dx + w, dy}, {dx + w, dy + h}};
            const float aUV[4][2] = {{u1, v1}, {u1, v2}, {u2, v1}, {u2, v2}};
            D3DTLVERTEX aVertices[4];
            bool needsClip = false;
            for (int i = 0; i < 4; i++)
            {
                const OvraVector2 aPoint = Apply(theTransform, aCorners[i][0], aCorners[i][1]);
                // x and y move the result after the transform, so they are not scaled or rotated.
                const float sx = aPoint.x + x - anOffset;
                const float sy = aPoint.y + y - anOffset;
                aVertices[i] = MakeVertex(sx, sy, aColor, aUV[i][0], aUV[i][1]);
                // The clip rectangle's right and bottom edges are exclusive. If any one corner
                // falls outside, the whole quad goes through the clipper instead of the fast
                // strip.
                if (theClipRect != nullptr &&
                    (sx < theClipRect->mX || sx >= theClipRect->mX + theClipRect->mWidth ||
                     sy < theClipRect->mY || sy >= theClipRect->mY + theClipRect->mHeight))
                    needsClip = true;
            }
            D3DInterface::CheckDXError(theDevice->SetTexture(0, aTexture), "SetTexture gTexture");
            if (!needsClip)
                D3DInterface::CheckDXError(
                    theDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, aVertices, 4, 0),
                    "DrawPrimitive (Tri) 3");
            else
            {
                // Strip order zigzags across the quad, so it is reordered into the outline
                // top-left, bottom-left, bottom-right, top-right for the polygon clipper.
                VertexList aFan;
                aFan.push_back(aVertices[0]);
                aFan.push_back(aVertices[1]);
                aFan.push_back(aVertices[3]);
                aFan.push_back(aVertices[2]);
                DrawClippedPolygon(theDevice, *theClipRect, aFan);
            }
            aSrcX += w;
            dx += static_cast<float>(w);
            aRowHeight = h;
        }
        aSrcY += aRowHeight;
        dy += static_cast<float>(aRowHeight);
    }
}

void TextureData::BltTriangles(IDirect3DDevice7* theDevice, const TexturedVertex theVertices[][3],
                               int theNumTriangles, DWORD theColor, float tx, float ty)
{
    // A vertex color of 0 means "use the draw color". u and v are scaled by mMaxU and mMaxV: when
    // there are several pieces, the whole part of the result selects the piece column or row, as
    // the second path below shows.
    auto aConvert = [&](const TexturedVertex& theVertex)
    {
        return MakeVertex(theVertex.x + tx, theVertex.y + ty,
                          theVertex.color != 0 ? theVertex.color : theColor, theVertex.u * mMaxU,
                          theVertex.v * mMaxV);
    };
    // With no pieces there is nothing to bind, and nothing is drawn.
    if (mPieces.empty())
        return;
    // When the scaled coordinates stay within the first texture, all triangles share it and are
    // batched into one list.
    if (mMaxU <= 1.0f && mMaxV <= 1.0f)
    {
        D3DInterface::CheckDXError(theDevice->SetTexture(0, mPieces[0].mTexture), "SetTexture gTexture");
        // 300 vertices hold 100 triangles. Each triangle adds 3, so the count reaches exactly 300
        // before the buffer would overflow.
        D3DTLVERTEX aBuffer[300];
        int aCount = 0;
        auto aSend = [&]
        {
            if (aCount > 0)
                D3DInterface::CheckDXError(theDevice->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX,
                                                                    aBuffer, static_cast<DWORD>(aCount), 0),
                                           "DrawPrimitive (TriList)");
            // Resetting here lets the same lambda serve the mid-loop flush and the final flush.
            aCount = 0;
        };
        for (int t = 0; t < theNumTriangles; t++)
        {
            // Only u and v are checked. A triangle with any non-finite texture coordinate is
            // skipped, not drawn.
            if (!IsFinite(theVertices[t][0]) || !IsFinite(theVertices[t][1]) || !IsFinite(theVertices[t][2]))
                continue;
            for (int k = 0; k < 3; k++)
                aBuffer[aCount++] = aConvert(theVertices[t][k]);
            if (aCount == 300)
                aSend();
        }
        // Sends whatever is left after the last full batch; it does nothing when the count is 0.
        aSend();
        return;
    }

    // The first piece's size is the unit the scaled coordinates are measured in. Only the last row
    // and column are rescaled below for a different size.
    const float aFirstWidth = static_cast<float>(mPieces[0].mWidth);
    const float aFirstHeight = static_cast<float>(mPieces[0].mHeight);
    for (int t = 0; t < theNumTriangles; t++)
    {
        // A NaN coordinate would give no sensible piece range.
        if (!IsFinite(theVertices[t][0]) || !IsFinite(theVertices[t][1]) || !IsFinite(theVertices[t][2]))
            continue;
        D3DTLVERTEX aTriangle[3];
        // The bounds start inverted, at mMax for the minimum and 0 for the maximum, so the first
        // vertex sets them.
        float aMinU = mMaxU, aMinV = mMaxV, aMaxU = 0.0f, aMaxV = 0.0f;
        for (int k = 0; k < 3; k++)
        {
            aTriangle[k] = aConvert(theVertices[t][k]);
            aMinU = std::min(aMinU, aTriangle[k].tu);
            aMinV = std::min(aMinV, aTriangle[k].tv);
            aMaxU = std::max(aMaxU, aTriangle[k].tu);
            aMaxV = std::max(aMaxV, aTriangle[k].tv);
        }
        // The triangle touches every piece its u and v range spans, clamped to the grid. For
        // example, u from 1.2 to 2.7 gives columns 1 and 2 (floor 1, ceil 3 as the end).
        const int aFirstColumn = std::max(0, static_cast<int>(std::floor(aMinU)));
        const int aFirstRow = std::max(0, static_cast<int>(std::floor(aMinV)));
        const int anEndColumn = std::min(mColumns, static_cast<int>(std::ceil(aMaxU)));
        const int anEndRow = std::min(mRows, static_cast<int>(std::ceil(aMaxV)));
        for (int aRow = aFirstRow; aRow < anEndRow; aRow++)
            for (int aColumn = aFirstColumn; aColumn < anEndColumn; aColumn++)
            {
                // Pieces are stored row by row, mColumns to a row.
                const TextureDataPiece& aPiece = mPieces[static_cast<size_t>(aRow) * mColumns + aColumn];
                VertexList aList;
                for (int k = 0; k < 3; k++)
                {
                    D3DTLVERTEX aVertex = aTriangle[k];
                    // Shifts the coordinates so this piece spans 0 to 1.
                    aVertex.tu -= static_cast<float>(aColumn);
                    aVertex.tv -= static_cast<float>(aRow);
                    // The last row's pieces may be shorter than the first, so v is converted into
                    // this piece's own units. For example, with a first height of 256 and a last
                    // height of 64, v 0.25 becomes 1.0.
                    if (aRow == mRows - 1)
                        aVertex.tv *= aFirstHeight / static_cast<float>(aPiece.mHeight);
                    if (aColumn == mColumns - 1)
                        aVertex.tu *= aFirstWidth / static_cast<float>(aPiece.mWidth);
                    aList.push_back(aVertex);
                }
                // Cuts the triangle to the part lying on this piece. Fewer than 3 vertices left
                // means it does not overlap the piece.
                ClipToUnitTexCoords(aList);
                if (aList.size() < 3)
                    continue;
                D3DInterface::CheckDXError(theDevice->SetTexture(0, aPiece.mTexture), "SetTexture gTexture");
                D3DInterface::CheckDXError(theDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX,
                                                                    aList.data(),
                                                                    static_cast<DWORD>(aList.size()), 0),
                                           "DrawPrimitive (Tri) 4");
            }
    }
}

bool D3DInterface::BeginTexturedDraw(Image* theImage, const Color& theColor, int theDrawMode)
{
    // Only a MemoryImage can own texture data; any other image draws nothing. The scene is begun
    // before the textures are made, and the draw mode is set only once both have succeeded.
    MemoryImage* anImage = dynamic_cast<MemoryImage*>(theImage);
    if (anImage == nullptr || !BeginDraw() || !CreateImageTexture(anImage))
        return false;
    SetDrawMode(theDrawMode, theColor, theImage);
    return true;
}

void D3DInterface::Blt(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                       const Color& theColor, int theDrawMode, bool linearFilter)
{
    // With a transform pushed, the draw goes through BltTransformed so the stack top is applied.
    // That path always filters linearly, so linearFilter is not used then.
    if (!mTransformStack.empty())
    {
        BltF(theImage, theX, theY, theSrcRect, nullptr, theColor, theDrawMode);
        return;
    }
    if (!BeginTexturedDraw(theImage, theColor, theDrawMode))
        return;
    SetLinearFilter(mD3DDevice, linearFilter);
    // The cast holds because BeginTexturedDraw has already confirmed a MemoryImage with textures.
    static_cast<MemoryImage*>(theImage)->mTextureData->Blt(mD3DDevice, theX, theY, theSrcRect, theColor);
}

void D3DInterface::BltF(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                        const TRectangle<int>* theClipRect, const Color& theColor, int theDrawMode)
{
    // BltF carries the position as a float translation and always asks for linear filtering.
    Transform2D aTransform;
    aTransform.Translate(theX, theY);
    BltTransformed(theImage, theClipRect, theColor, theDrawMode, theSrcRect, aTransform, true, 0.0f, 0.0f,
                   false);
}

void D3DInterface::BltMirror(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect,
                             const Color& theColor, int theDrawMode, bool linearFilter)
{
    // Read in call order, the steps map source x to theX + width - x, so the image's left column
    // lands at the right edge of the same destination span.
    Transform2D aTransform;
    aTransform.Translate(static_cast<float>(-theSrcRect.mWidth), 0.0f);
    aTransform.Scale(-1.0f, 1.0f);
    aTransform.Translate(theX, theY);
    BltTransformed(theImage, nullptr, theColor, theDrawMode, theSrcRect, aTransform, linearFilter, 0.0f, 0.0f,
                   false);
}

void D3DInterface::StretchBlt(Image* theImage, const TRectangle<int>& theDestRect,
                              const TRectangle<int>& theSrcRect, const TRectangle<int>* theClipRect,
                              const Color& theColor, int theDrawMode, bool fastStretch, bool mirror)
{
    // For example, a 200-wide destination from a 100-wide source gives sx 2.
    const float sx = static_cast<float>(theDestRect.mWidth) / static_cast<float>(theSrcRect.mWidth);
    const float sy = static_cast<float>(theDestRect.mHeight) / static_cast<float>(theSrcRect.mHeight);
    Transform2D aTransform;
    if (mirror)
    {
        aTransform.Translate(static_cast<float>(-theSrcRect.mWidth), 0.0f);
        // The mirrored stretch maps x to sx times (width - x), so source 0 lands at the
        // destination's right edge.
        aTransform.Scale(-sx, sy);
    }
    else
        aTransform.Scale(sx, sy);
    aTransform.Translate(static_cast<float>(theDestRect.mX), static_cast<float>(theDestRect.mY));
    // fastStretch selects point filtering, and linear filtering otherwise.
    BltTransformed(theImage, theClipRect, theColor, theDrawMode, theSrcRect, aTransform, !fastStretch, 0.0f,
                   0.0f, false);
}

void D3DInterface::BltRotated(Image* theImage, float theX, float theY, const TRectangle<int>* theClipRect,
                              const Color& theColor, int theDrawMode, double theRot, float theRotCenterX,
                              float theRotCenterY, const TRectangle<int>& theSrcRect)
{
    Transform2D aTransform;
    // Rotates about (theRotCenterX, theRotCenterY) in source-local coordinates, then moves that
    // center to (theX + theRotCenterX, theY + theRotCenterY).
    aTransform.Translate(-theRotCenterX, -theRotCenterY);
    aTransform.RotateRad(static_cast<float>(theRot));
    aTransform.Translate(theX + theRotCenterX, theY + theRotCenterY);
    BltTransformed(theImage, theClipRect, theColor, theDrawMode, theSrcRect, aTransform, true, 0.0f, 0.0f,
                   false);
}

void D3DInterface::BltTransformed(Image* theImage, const TRectangle<int>* theClipRect, const Color& theColor,
                                  int theDrawMode, const TRectangle<int>& theSrcRect,
                                  const OvraMatrix3& theTransform, bool linearFilter, float theX, float theY,
                                  bool center)
{
    if (!BeginTexturedDraw(theImage, theColor, theDrawMode))
        return;
    TextureData* aData = static_cast<MemoryImage*>(theImage)->mTextureData;
    // With no stack, the caller's filter, offset and centering go straight to the texture walk.
    if (mTransformStack.empty())
    {
        SetLinearFilter(mD3DDevice, linearFilter);
        aData->BltTransformed(mD3DDevice, theTransform, theSrcRect, theColor, theClipRect, theX, theY,
                              center);
        return;
    }
    // With a transform pushed, linear filtering is forced whatever the caller asked for.
    SetLinearFilter(mD3DDevice, true);
    const OvraMatrix3& aTop = mTransformStack.back();
    // A non-zero offset must be applied before the stack top, so it is folded into the matrix with
    // any centering. The walk then gets no offset and center false.
    if (theX != 0.0f || theY != 0.0f)
    {
        Transform2D aMatrix;
        if (center)
            aMatrix.Translate(-theSrcRect.mWidth / 2.0f, -theSrcRect.mHeight / 2.0f);
        // With the matrix on the left of the point, each product applies its right factor first:
        // centering, then theTransform, then the offset, then the stack top.
        OvraMatrix3 aResult = theTransform * aMatrix;
        Transform2D aTranslate;
        aTranslate.Translate(theX, theY);
        aResult = aTop * (aTranslate * aResult);
        aData->BltTransformed(mD3DDevice, aResult, theSrcRect, theColor, theClipRect, 0.0f, 0.0f, false);
    }
    else
        aData->BltTransformed(mD3DDevice, aTop * theTransform, theSrcRect, theColor, theClipRect, 0.0f, 0.0f,
                              center);
}

void D3DInterface::DrawLine(double theStartX, double theStartY, double theEndX, double theEndY,
                            const Color& theColor, int theDrawMode)
{
    if (!BeginDraw())
        return;
    // Untextured shapes unbind stage 0 so the draw color alone is drawn.
    SetDrawMode(theDrawMode, theColor, nullptr);
    OvraVector2 aStart(static_cast<float>(theStartX), static_cast<float>(theStartY));
    OvraVector2 anEnd(static_cast<float>(theEndX), static_cast<float>(theEndY));
    if (!mTransformStack.empty())
    {
        aStart = mTransformStack.back() * aStart;
        anEnd = mTransformStack.back() * anEnd;
    }
    const DWORD aColor = PackColor(theColor);
    // A third point half a pixel past the end adds a short segment, so the end point itself gets
    // covered by the line strip.
    D3DTLVERTEX aVertices[3] = {MakeVertex(aStart.x, aStart.y, aColor), MakeVertex(anEnd.x, anEnd.y, aColor),
                                MakeVertex(anEnd.x + 0.5f, anEnd.y + 0.5f, aColor)};
    CheckDXError(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    CheckDXError(mD3DDevice->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, aVertices, 3, 0),
                 "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const TRectangle<int>& theRect, const Color& theColor, int theDrawMode)
{
    if (!BeginDraw())
        return;
    SetDrawMode(theDrawMode, theColor, nullptr);
    // Same half-pixel alignment as the textured quads. With a transform pushed, the shifted
    // corners are transformed and then shifted by another half pixel.
    const float px = static_cast<float>(theRect.mX) - 0.5f;
    const float py = static_cast<float>(theRect.mY) - 0.5f;
    const float w = static_cast<float>(theRect.mWidth);
    const float h = static_cast<float>(theRect.mHeight);
    OvraVector2 aCorners[4] = {{px, py}, {px, py + h}, {px + w, py}, {px + w, py + h}};
    if (!mTransformStack.empty())
        for (OvraVector2& aCorner : aCorners)
        {
            aCorner = mTransformStack.back() * aCorner;
            aCorner.x -= 0.5f;
            aCorner.y -= 0.5f;
        }
    const DWORD aColor = PackColor(theColor);
    D3DTLVERTEX aVertices[4];
    for (int i = 0; i < 4; i++)
        aVertices[i] = MakeVertex(aCorners[i].x, aCorners[i].y, aColor);
    CheckDXError(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    CheckDXError(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, aVertices, 4, 0),
                 "DrawPrimitive (Rect)");
}

void D3DInterface::DrawTriangle(const TexturedVertex& p1, const TexturedVertex& p2, const TexturedVertex& p3,
                                const Color& theColor, int theDrawMode)
{
    if (!BeginDraw())
        return;
    SetDrawMode(theDrawMode, theColor, nullptr);
    const DWORD aColor = PackColor(theColor);
    D3DTLVERTEX aVertices[3];
    // A non-zero vertex color overrides the draw color per corner. The vertices' u and v are not
    // used.
    const TexturedVertex* aPoints[3] = {&p1, &p2, &p3};
    for (int i = 0; i < 3; i++)
        aVertices[i] =
            MakeVertex(aPoints[i]->x, aPoints[i]->y, aPoints[i]->color != 0 ? aPoints[i]->color : aColor);
    CheckDXError(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    // A strip of three vertices is exactly one triangle.
    CheckDXError(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, aVertices, 3, 0),
                 "DrawPrimitive (Tri) 5");
}

void D3DInterface::FillPolygon(const TPoint<int>* theVertices, int theNumVertices,
                               const TRectangle<int>* theClipRect, const Color& theColor, int theDrawMode,
                               int theTransX, int theTransY)
{
    // Fewer than three vertices cannot form an area, so nothing is drawn, and the scene is not
    // begun.
    if (theNumVertices < 3 || !BeginDraw())
        return;
    SetDrawMode(theDrawMode, theColor, nullptr);
    CheckDXError(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    const DWORD aColor = PackColor(theColor);
    VertexList aList;
    for (int i = 0; i < theNumVertices; i++)
    {
        // The integer offset is added before the stack top, so it is transformed with the polygon.
        OvraVector2 aPoint(static_cast<float>(theVertices[i].mX + theTransX),
                           static_cast<float>(theVertices[i].mY + theTransY));
        if (!mTransformStack.empty())
            aPoint = mTransformStack.back() * aPoint;
        aList.push_back(MakeVertex(aPoint.x, aPoint.y, aColor));
    }
    if (theClipRect != nullptr)
        DrawClippedPolygon(mD3DDevice, *theClipRect, aList);
    else
        CheckDXError(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, aList.data(),
                                               static_cast<DWORD>(aList.size()), 0),
                     "DrawPrimitive (FillPoly)");
}

void D3DInterface::DrawTexturedTriangles(const TexturedVertex theVertices[][3], int theNumTriangles,
                                         const Color& theColor, int theDrawMode, Image* theImage,
                                         float theTransX, float theTransY, bool linearFilter)
{
    if (!BeginTexturedDraw(theImage, theColor, theDrawMode))
        return;
    SetLinearFilter(mD3DDevice, linearFilter);
    static_cast<MemoryImage*>(theImage)->mTextureData->BltTriangles(
        mD3DDevice, theVertices, theNumTriangles, PackColor(theColor), theTransX, theTransY);
}

void D3DInterface::DrawTexturedTriangle(const TexturedVertex& theVertex1, const TexturedVertex& theVertex2,
                                        const TexturedVertex& theVertex3, const Color& theColor,
                                        int theDrawMode, Image* theImage, bool linearFilter)
{
    // One triangle is wrapped as a batch of one, so it takes the same piece-splitting path as
    // lists.
    const TexturedVertex aTriangle[1][3] = {{theVertex1, theVertex2, theVertex3}};
    DrawTexturedTriangles(aTriangle, 1, theColor, theDrawMode, theImage, 0.0f, 0.0f, linearFilter);
}

void D3DInterface::DrawTexturedTriangleStrip(const TexturedVertex* theVertices, int theNumTriangles,
                                             const Color& theColor, int theDrawMode, Image* theImage,
                                             float theTransX, float theTransY, bool linearFilter)
{
    // Triangle k uses vertices k, k+1 and k+2, so theVertices must hold theNumTriangles + 2
    // entries. Batches of 100 triangles match the 300-vertex buffer in BltTriangles.
    TexturedVertex aGroup[100][3];
    int aCount = 0;
    for (int k = 0; k < theNumTriangles; k++)
    {
        aGroup[aCount][0] = theVertices[k];
        aGroup[aCount][1] = theVertices[k + 1];
        aGroup[aCount][2] = theVertices[k + 2];
        if (++aCount == 100)
        {
            // Each batch repeats the scene, texture and draw-mode setup in DrawTexturedTriangles
            // before drawing.
            DrawTexturedTriangles(aGroup, aCount, theColor, theDrawMode, theImage, theTransX, theTransY,
                                  linearFilter);
            aCount = 0;
        }
    }
    // Sends the last partial batch; a strip with no triangles draws nothing.
    if (aCount > 0)
        DrawTexturedTriangles(aGroup, aCount, theColor, theDrawMode, theImage, theTransX, theTransY,
                              linearFilter);
}
} // namespace Ovra
