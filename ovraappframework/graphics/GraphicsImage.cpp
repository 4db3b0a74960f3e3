/*
 * Draws images for Graphics by turning each request into one of the destination image's blit
 * operations, passing the tint from ImageColor, the draw mode and usually the clip rectangle. The
 * shorter forms fill in the whole image as the source and hand off to fuller forms: integer
 * rotation goes to the float rotation, cels become source rectangles, and transforms pass through
 * DrawImageTransformed to the plain, rotated, mirrored, stretched or matrix path. Unscaled
 * DrawImage and DrawImageMirrored clip to mClipRect themselves to work out the visible source
 * part. The other forms pass the clip rectangle to the image. DrawImageTiledBox draws through
 * copies of the context with narrowed clip rectangles, so tiles are cut at the frame's inner edges
 * while this context's own clip stays unchanged.
 */
#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"

#include <cmath>
#include <cstdint>

namespace Ovra
{
namespace
{
// Reports every edge of theSrcRect that leaves the image; true when none does. The sums
// are formed wide so that huge rectangles cannot overflow.
bool SrcRectInImage(const Image* theImage, const TRectangle<int>& theSrcRect)
{
    // All six checks are evaluated before any assert runs, so each bad edge gets its own report
    // instead of only the first.
    const bool aLeftOk = theSrcRect.mX >= 0;
    const bool aTopOk = theSrcRect.mY >= 0;
    const bool aWidthOk = theSrcRect.mWidth >= 0;
    const bool aHeightOk = theSrcRect.mHeight >= 0;
    // Example: mX 2147483000 with mWidth 1000 would wrap as int, but as int64_t the sum 2147484000
    // exceeds any image width and is reported.
    const bool aRightOk = int64_t{theSrcRect.mX} + theSrcRect.mWidth <= theImage->GetWidth();
    const bool aBottomOk = int64_t{theSrcRect.mY} + theSrcRect.mHeight <= theImage->GetHeight();
    OVRA_ASSERT_TEXT(aLeftOk, "theSrcRect.mX >= 0");
    OVRA_ASSERT_TEXT(aTopOk, "theSrcRect.mY >= 0");
    OVRA_ASSERT_TEXT(aWidthOk, "theSrcRect.mWidth >= 0");
    OVRA_ASSERT_TEXT(aHeightOk, "theSrcRect.mHeight >= 0");
    OVRA_ASSERT_TEXT(aRightOk, "theSrcRect.mX + theSrcRect.mWidth <= theImage->GetWidth()");
    OVRA_ASSERT_TEXT(aBottomOk, "theSrcRect.mY + theSrcRect.mHeight <= theImage->GetHeight()");
    return aLeftOk && aTopOk && aWidthOk && aHeightOk && aRightOk && aBottomOk;
}

TRectangle<int> WholeImage(const Image* theImage)
{
    return TRectangle<int>(0, 0, theImage->GetWidth(), theImage->GetHeight());
}

// A cel grid below 1 counts as 1, as the image itself counts it.
int CelCols(const Image* theImage)
{
    // A grid of 0 or less columns is treated as one column, so the divisions and modulos that use
    // it never divide by zero.
    return theImage->mNumCols < 1 ? 1 : theImage->mNumCols;
}

int CelRows(const Image* theImage)
{
    return theImage->mNumRows < 1 ? 1 : theImage->mNumRows;
}

// The cel's rectangle, or false when the cel lies outside the grid.
bool CelRect(const Image* theImage, int theCelCol, int theCelRow, TRectangle<int>& theRect)
{
    const int aCols = CelCols(theImage);
    const int aRows = CelRows(theImage);
    // Cel indices are zero-based and must be below the column and row counts; negative indices are
    // rejected as well.
    if (theCelCol < 0 || theCelCol >= aCols || theCelRow < 0 || theCelRow >= aRows)
        return false;
    // Cel size is the image size divided by the grid, rounded down. Example: a 100-pixel-wide
    // image with 3 columns gives 33-pixel cels starting at 0, 33 and 66, so the last pixel column
    // belongs to no cel.
    const int aCelWidth = theImage->mWidth / aCols;
    const int aCelHeight = theImage->mHeight / aRows;
    theRect = TRectangle<int>(theCelCol * aCelWidth, theCelRow * aCelHeight, aCelWidth, aCelHeight);
    return true;
}
} // namespace

void Graphics::DrawImage(Image* theImage, int theX, int theY)
{
    if (theImage == nullptr)
        return;
    // Any scale other than exactly 1 goes through the source-rectangle form, which stretches.
    if (mScaleX != 1 || mScaleY != 1)
    {
        DrawImage(theImage, theX, theY, WholeImage(theImage));
        return;
    }

    const int tx = TransX(theX);
    const int ty = TransY(theY);
    // Example: a 50x40 image at tx = -10 with clip (0, 0, 800, 600) gives aDest (0, ty, 40, 40).
    // The next line then sets aSrc.mX = 0 - (-10) = 10, so the 10 leftmost source columns are
    // skipped.
    const TRectangle<int> aDest =
        TRectangle<int>(tx, ty, theImage->GetWidth(), theImage->GetHeight()).Intersection(mClipRect);
    // Nothing is drawn when the image lies wholly outside the clip or has no pixels.
    if (aDest.mWidth < 1 || aDest.mHeight < 1)
        return;
    const TRectangle<int> aSrc(aDest.mX - tx, aDest.mY - ty, aDest.mWidth, aDest.mHeight);
    mDestImage->Blt(theImage, aDest.mX, aDest.mY, aSrc, ImageColor(), mDrawMode);
}

void Graphics::DrawImage(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect)
{
    if (theImage == nullptr)
        return;
    // A source rectangle that reaches outside the image draws nothing at all, not even the part
    // that lies inside.
    if (!SrcRectInImage(theImage, theSrcRect))
        return;

    const int tx = TransX(theX);
    const int ty = TransY(theY);
    if (mScaleX == 1 && mScaleY == 1)
    {
        const TRectangle<int> aDest =
            TRectangle<int>(tx, ty, theSrcRect.mWidth, theSrcRect.mHeight).Intersection(mClipRect);
        // The source corner moves by as much as clipping moved the destination corner, so the
        // pixels that remain keep their screen positions.
        const TRectangle<int> aSrc(theSrcRect.mX + aDest.mX - tx, theSrcRect.mY + aDest.mY - ty, aDest.mWidth,
                                   aDest.mHeight);
        if (aSrc.mWidth <= 0 || aSrc.mHeight <= 0)
            return;
        mDestImage->Blt(theImage, aDest.mX, aDest.mY, aSrc, ImageColor(), mDrawMode);
        return;
    }

    // The scale grows the image away from its origin; the image clips.
    const float aWidth = std::ceil(theSrcRect.mWidth * mScaleX);
    const float aHeight = std::ceil(theSrcRect.mHeight * mScaleY);
    const float aLeft = std::floor((tx - mScaleOrigX) * mScaleX) + mScaleOrigX;
    const float aTop = std::floor((ty - mScaleOrigY) * mScaleY) + mScaleOrigY;
    const TRectangle<int> aDest(static_cast<int>(aLeft), static_cast<int>(aTop), static_cast<int>(aWidth),
                                static_cast<int>(aHeight));
    // Clipping is left to StretchBlt, which receives mClipRect.
    mDestImage->StretchBlt(theImage, aDest, theSrcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageF(Image* theImage, float theX, float theY)
{
    if (theImage == nullptr)
        return;
    // The translation is added in float rather than through TransX, so the fractional part of the
    // position reaches BltF.
    mDestImage->BltF(theImage, theX + mTransX, theY + mTransY, WholeImage(theImage), mClipRect, ImageColor(),
                     mDrawMode);
}

void Graphics::DrawImageF(Image* theImage, float theX, float theY, const TRectangle<int>& theSrcRect)
{
    if (theImage == nullptr)
        return;
    TRectangle<int> aSrc = theSrcRect;
    if (!SrcRectInImage(theImage, theSrcRect))
    {
        // Example: source (-5, 0, 20, 10) on a 10x10 image gives aSrc (0, 0, 10, 10), and theX
        // moves right by 5.
        aSrc = theSrcRect.Intersection(WholeImage(theImage));
        if (aSrc.mWidth < 1 || aSrc.mHeight < 1)
            return;
        // The part inside lands where it would have landed with the whole rectangle.
        theX += static_cast<float>(aSrc.mX - theSrcRect.mX);
        theY += static_cast<float>(aSrc.mY - theSrcRect.mY);
    }
    mDestImage->BltF(theImage, theX + mTransX, theY + mTransY, aSrc, mClipRect, ImageColor(), mDrawMode);
}

void Graphics::DrawImageMirrored(Image* theImage, int theX, int theY, bool mirror)
{
    if (theImage == nullptr)
        return;
    // The whole image becomes the source; the call is then checked and clipped like any source
    // rectangle.
    DrawImageMirrored(theImage, theX, theY, WholeImage(theImage), mirror);
}

void Graphics::DrawImageMirrored(Image* theImage, int theX, int theY, const TRectangle<int>& theSrcRect,
                                 bool mirror)
{
    if (theImage == nullptr)
        return;
    if (!mirror)
    {
        // Without mirroring, the plain source-rectangle blit handles the call.
        DrawImage(theImage, theX, theY, theSrcRect);
        return;
    }
    if (!SrcRectInImage(theImage, theSrcRect))
        return;

    const int tx = TransX(theX);
    const int ty = TransY(theY);
    const TRectangle<int> aDest =
        TRectangle<int>(tx, ty, theSrcRect.mWidth, theSrcRect.mHeight).Intersection(mClipRect);
    // Columns clipped on the left of the screen come off the right of the source.
    const TRectangle<int> aSrc(theSrcRect.mX + (theSrcRect.mWidth - aDest.mWidth) - (aDest.mX - tx),
                               theSrcRect.mY + aDest.mY - ty, aDest.mWidth, aDest.mHeight);
    if (aSrc.mWidth < 1 || aSrc.mHeight < 1)
        return;
    mDestImage->BltMirror(theImage, aDest.mX, aDest.mY, aSrc, ImageColor(), mDrawMode);
}

void Graphics::DrawImageMirrored(Image* theImage, const TRectangle<int>& theDestRect,
                                 const TRectangle<int>& theSrcRect, bool mirror)
{
    if (theImage == nullptr)
        return;
    if (!mirror)
    {
        DrawImageStretched(theImage, theDestRect, theSrcRect);
        return;
    }
    // Only the corner is translated; the size is used as given, and clipping is left to
    // StretchBltMirror.
    const TRectangle<int> aDest(TransX(theDestRect.mX), TransY(theDestRect.mY), theDestRect.mWidth,
                                theDestRect.mHeight);
    mDestImage->StretchBltMirror(theImage, aDest, theSrcRect, mClipRect, ImageColor(), mDrawMode,
                                 mFastStretch);
}

void Graphics::DrawImageStretched(Image* theImage, int theX, int theY, int theWidth, int theHeight)
{
    if (theImage == nullptr)
        return;
    // The whole image is stretched to fill the given rectangle.
    DrawImageStretched(theImage, TRectangle<int>(theX, theY, theWidth, theHeight), WholeImage(theImage));
}

void Graphics::DrawImageStretched(Image* theImage, const TRectangle<int>& theDestRect,
                                  const TRectangle<int>& theSrcRect)
{
    if (theImage == nullptr)
        return;
    // As in the mirrored form, the translation moves only the corner of the destination.
    const TRectangle<int> aDest(TransX(theDestRect.mX), TransY(theDestRect.mY), theDestRect.mWidth,
                                theDestRect.mHeight);
    mDestImage->StretchBlt(theImage, aDest, theSrcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageRotated(Image* theImage, int theX, int theY, double theRot,
                                const TRectangle<int>* theSrcRect)
{
    if (theImage == nullptr)
        return;
    const TRectangle<int> aSrc = theSrcRect != nullptr ? *theSrcRect : WholeImage(theImage);
    // The default centre uses integer halves. Example: a 7-wide source turns about x 3 here but
    // about x 3.5 in the float form.
    DrawImageRotatedF(theImage, static_cast<float>(theX), static_cast<float>(theY), theRot,
                      static_cast<float>(aSrc.mWidth / 2), static_cast<float>(aSrc.mHeight / 2), &aSrc);
}

void Graphics::DrawImageRotatedF(Image* theImage, float theX, float theY, double theRot,
                                 const TRectangle<int>* theSrcRect)
{
    if (theImage == nullptr)
        return;
    const TRectangle<int> aSrc = theSrcRect != nullptr ? *theSrcRect : WholeImage(theImage);
    // The centre is half the source size in float, measured from the source rectangle's corner.
    DrawImageRotatedF(theImage, theX, theY, theRot, aSrc.mWidth / 2.0f, aSrc.mHeight / 2.0f, &aSrc);
}

void Graphics::DrawImageRotated(Image* theImage, int theX, int theY, double theRot, int theRotCenterX,
                                int theRotCenterY, const TRectangle<int>* theSrcRect)
{
    if (theImage == nullptr)
        return;
    DrawImageRotatedF(theImage, static_cast<float>(theX), static_cast<float>(theY), theRot,
                      static_cast<float>(theRotCenterX), static_cast<float>(theRotCenterY), theSrcRect);
}

void Graphics::DrawImageRotatedF(Image* theImage, float theX, float theY, double theRot, float theRotCenterX,
                                 float theRotCenterY, const TRectangle<int>* theSrcRect)
{
    if (theImage == nullptr)
        return;
    const TRectangle<int> aSrc = theSrcRect != nullptr ? *theSrcRect : WholeImage(theImage);
    // The position, plus the float translation, is the corner of the source when drawn; rotation
    // happens about the centre relative to that corner.
    mDestImage->BltRotated(theImage, theX + mTransX, theY + mTransY, aSrc, mClipRect, ImageColor(), mDrawMode,
                           theRot, theRotCenterX, theRotCenterY);
}

void Graphics::DrawImageMatrix(Image* theImage, const OvraMatrix3& theMatrix, float theX, float theY)
{
    if (theImage == nullptr)
        return;
    DrawImageMatrix(theImage, theMatrix, WholeImage(theImage), theX, theY);
}

void Graphics::DrawImageMatrix(Image* theImage, const OvraMatrix3& theMatrix,
                               const TRectangle<int>& theSrcRect, float theX, float theY)
{
    if (theImage == nullptr)
        return;
    // Only the position is translated; the matrix is passed as given, along with the source
    // rectangle and mLinearFilter.
    mDestImage->BltMatrix(theImage, theX + mTransX, theY + mTransY, theMatrix, mClipRect, ImageColor(),
                          mDrawMode, theSrcRect, mLinearFilter);
}

void Graphics::DrawImageTransform(Image* theImage, const LazyTransform2D& theTransform, float theX,
                                  float theY)
{
    if (theImage == nullptr)
        return;
    DrawImageTransformed(theImage, theTransform, WholeImage(theImage), theX, theY, false);
}

void Graphics::DrawImageTransformF(Image* theImage, const LazyTransform2D& theTransform, float theX,
                                   float theY)
{
    if (theImage == nullptr)
        return;
    DrawImageTransformed(theImage, theTransform, WholeImage(theImage), theX, theY, true);
}

void Graphics::DrawImageTransform(Image* theImage, const LazyTransform2D& theTransform,
                                  const TRectangle<int>& theSrcRect, float theX, float theY)
{
    if (theImage == nullptr)
        return;
    DrawImageTransformed(theImage, theTransform, theSrcRect, theX, theY, false);
}

void Graphics::DrawImageTransformF(Image* theImage, const LazyTransform2D& theTransform,
                                   const TRectangle<int>& theSrcRect, float theX, float theY)
{
    if (theImage == nullptr)
        return;
    DrawImageTransformed(theImage, theTransform, theSrcRect, theX, theY, true);
}

void Graphics::DrawImageTransformed(Image* theImage, const LazyTransform2D& theTransform,
                                    const TRectangle<int>& theSrcRect, float theX, float theY, bool subPixel)
{
    if (theImage == nullptr)
        return;
    const LazyTransform2D& t = theTransform;
    const float hw = theSrcRect.mWidth / 2.0f;
    const float hh = theSrcRect.mHeight / 2.0f;

    // A complex transform, or a sub-pixel draw to a 3-D target, always goes through the matrix
    // blit. The remaining branches handle rotation only, scale only, or translation only.
    if (t.mComplex || (subPixel && IsImage3DTarget(mDestImage)))
    {
        // The matrix is formed on a copy: forming it is caching, not a change of the transform.
        LazyTransform2D aTransform(t);
        DrawImageMatrix(theImage, aTransform.GetMatrix(), theSrcRect, theX, theY);
        return;
    }

    if (t.mHaveRot)
    {
        // The rotation centre relative to the source corner is the half size less the first
        // translation. The position places that centre at (theX + mTransX2, theY + mTransY2).
        // Adding 0.5 before the integer cast rounds non-negative values to the nearest pixel, for
        // example 12.7 becomes 13.
        const float cx = hw - t.mTransX1;
        const float cy = hh - t.mTransY1;
        const float px = theX + t.mTransX2 - cx + 0.5f;
        const float py = theY + t.mTransY2 - cy + 0.5f;
        if (subPixel)
            DrawImageRotatedF(theImage, px, py, t.mRot, cx, cy, &theSrcRect);
        else
            DrawImageRotated(theImage, static_cast<int>(px), static_cast<int>(py), t.mRot,
                             static_cast<int>(cx), static_cast<int>(cy), &theSrcRect);
        return;
    }

    if (t.mHaveScale)
    {
        // A plain horizontal flip at unit size takes the unscaled mirrored blit. Example: with hw
        // 20, theX 100 and zero translations, the left edge lands at int(80.5) = 80.
        if (t.mScaleX == -1 && t.mScaleY == 1)
        {
            DrawImageMirrored(theImage, static_cast<int>(theX + t.mTransX1 + t.mTransX2 - hw + 0.5f),
                              static_cast<int>(theY + t.mTransY1 + t.mTransY2 - hh + 0.5f), theSrcRect, true);
            return;
        }
        // The mirror carries the sign of an x scale of -1, so its destination keeps a
        // positive width.
        const bool aMirror = t.mScaleX == -1;
        // Example: scale (2, 3) on a 40x20 source gives sw 40 and sh 30, so the destination is
        // 80x60, centred on (theX + mTransX2, theY + mTransY2).
        const float sw = hw * (aMirror ? 1.0f : t.mScaleX);
        const float sh = hh * t.mScaleY;
        const TRectangle<int> aDest(static_cast<int>(theX + t.mTransX2 - sw),
                                    static_cast<int>(theY + t.mTransY2 - sh), static_cast<int>(2 * sw),
                                    static_cast<int>(2 * sh));
        // When aMirror is false, this ends in the plain stretched blit.
        DrawImageMirrored(theImage, aDest, theSrcRect, aMirror);
        return;
    }

    // With translation only, the source is centred on (x, y) shifted by both translations, and
    // rounded as in the rotated branch.
    const float px = theX + t.mTransX1 + t.mTransX2 - hw + 0.5f;
    const float py = theY + t.mTransY1 + t.mTransY2 - hh + 0.5f;
    if (subPixel)
        DrawImageF(theImage, px, py, theSrcRect);
    else
        DrawImage(theImage, static_cast<int>(px), static_cast<int>(py), theSrcRect);
}

void Graphics::DrawTexturedTriangle(Image* theImage, const TexturedVertex& theVertex1,
                                    const TexturedVertex& theVertex2, const TexturedVertex& theVertex3)
{
    if (theImage == nullptr)
        return;
    // A single triangle is wrapped as a one-element array so that one path draws every batch.
    const TexturedVertex aTriangle[1][3] = {{theVertex1, theVertex2, theVertex3}};
    DrawTexturedTriangles(theImage, aTriangle, 1);
}

void Graphics::DrawTexturedTriangles(Image* theImage, const TexturedVertex theTriangles[][3],
                                     int theNumTriangles)
{
    if (theImage == nullptr)
        return;
    // Clip, tint, mode and filtering come from the context, and the translation is passed
    // separately.
    mDestImage->BltTexturedTriangles(theImage, theTriangles, theNumTriangles, mClipRect, ImageColor(),
                                     mDrawMode, mTransX, mTransY, mLinearFilter);
}

void Graphics::DrawImageTiledBox(const TRectangle<int>& theDestRect, Image* theImage)
{
    if (theImage == nullptr)
        return;
    // The whole image is used as the nine-part frame.
    DrawImageTiledBox(WholeImage(theImage), theDestRect, theImage);
}

void Graphics::DrawImageTiledBox(const TRectangle<int>& theSrcRect, const TRectangle<int>& theDestRect,
                                 Image* theImage)
{
    if (theImage == nullptr)
        return;
    // Rejecting empty sources keeps mw and mh at 1 or more. Example: width 1 gives cw 0 and mw 1,
    // so the tile-count divisions below never divide by zero.
    if (theSrcRect.mWidth < 1 || theSrcRect.mHeight < 1)
        return;

    // Corners take a third of the source each, and the middle takes the rest. Example: a 40-wide
    // source gives cw 13 and mw 14.
    const int cw = theSrcRect.mWidth / 3;
    const int ch = theSrcRect.mHeight / 3;
    const int mw = theSrcRect.mWidth - 2 * cw;
    const int mh = theSrcRect.mHeight - 2 * ch;
    const int sx = theSrcRect.mX, sy = theSrcRect.mY;
    const int dx = theDestRect.mX, dy = theDestRect.mY, dw = theDestRect.mWidth, dh = theDestRect.mHeight;

    // The four corners are drawn once each at the destination's corners, through the context's own
    // clip.
    DrawImage(theImage, dx, dy, TRectangle<int>(sx, sy, cw, ch));
    DrawImage(theImage, dx + dw - cw, dy, TRectangle<int>(sx + cw + mw, sy, cw, ch));
    DrawImage(theImage, dx, dy + dh - ch, TRectangle<int>(sx, sy + ch + mh, cw, ch));
    DrawImage(theImage, dx + dw - cw, dy + dh - ch, TRectangle<int>(sx + cw + mw, sy + ch + mh, cw, ch));

    // The tiles start at the inner corners; a clipped copy cuts the last of each row.
    const int aCols = (dw - 2 * cw + mw - 1) / mw;
    const int aRows = (dh - 2 * ch + mh - 1) / mh;

    // Copies carry this context's state, clip included, so narrowing their clip leaves this
    // context unchanged. This strip holds the top and bottom edges, limited to the inner width.
    Graphics anEdges(*this);
    anEdges.IntersectClipRect(dx + cw, dy, dw - 2 * cw, dh);
    for (int i = 0; i < aCols; i++)
    {
        anEdges.DrawImage(theImage, dx + cw + i * mw, dy, TRectangle<int>(sx + cw, sy, mw, ch));
        anEdges.DrawImage(theImage, dx + cw + i * mw, dy + dh - ch,
                          TRectangle<int>(sx + cw, sy + ch + mh, mw, ch));
    }

    // The left and right sides are tiled down the inner height, clipped so they stop where the
    // bottom corners begin.
    Graphics aSides(*this);
    aSides.IntersectClipRect(dx, dy + ch, dw, dh - 2 * ch);
    for (int j = 0; j < aRows; j++)
    {
        aSides.DrawImage(theImage, dx, dy + ch + j * mh, TRectangle<int>(sx, sy + ch, cw, mh));
        aSides.DrawImage(theImage, dx + dw - cw, dy + ch + j * mh,
                         TRectangle<int>(sx + cw + mw, sy + ch, cw, mh));
    }

    // The centre tile repeats across and down the inner area, which is the intersection of the two
    // edge strips.
    Graphics aCentre(*this);
    aCentre.IntersectClipRect(dx + cw, dy + ch, dw - 2 * cw, dh - 2 * ch);
    for (int i = 0; i < aCols; i++)
        for (int j = 0; j < aRows; j++)
            aCentre.DrawImage(theImage, dx + cw + i * mw, dy + ch + j * mh,
                              TRectangle<int>(sx + cw, sy + ch, mw, mh));
}

void Graphics::DrawImageCel(Image* theImage, int theX, int theY, int theCel)
{
    if (theImage == nullptr)
        return;
    const int aCols = CelCols(theImage);
    // Cels are numbered row by row. Example: 4 columns and cel 9 give column 1, row 2. A negative
    // cel gives a negative column or row, which CelRect rejects.
    DrawImageCel(theImage, theX, theY, theCel % aCols, theCel / aCols);
}

void Graphics::DrawImageCel(Image* theImage, int theX, int theY, int theCelCol, int theCelRow)
{
    if (theImage == nullptr)
        return;
    TRectangle<int> aCel;
    if (CelRect(theImage, theCelCol, theCelRow, aCel))
        DrawImage(theImage, theX, theY, aCel);
}

void Graphics::DrawImageCel(Image* theImage, const TRectangle<int>& theDestRect, int theCel)
{
    if (theImage == nullptr)
        return;
    const int aCols = CelCols(theImage);
    DrawImageCel(theImage, theDestRect, theCel % aCols, theCel / aCols);
}

void Graphics::DrawImageCel(Image* theImage, const TRectangle<int>& theDestRect, int theCelCol, int theCelRow)
{
    if (theImage == nullptr)
        return;
    TRectangle<int> aCel;
    if (CelRect(theImage, theCelCol, theCelRow, aCel))
        DrawImageStretched(theImage, theDestRect, aCel);
}

void Graphics::DrawImageAnimated(Image* theImage, int theX, int theY, int theTime)
{
    if (theImage == nullptr)
        return;
    // The image maps the time to a cel index, which goes through the same grid check, so an index
    // outside the grid draws nothing.
    DrawImageCel(theImage, theX, theY, theImage->GetAnimCel(theTime));
}
} // namespace Ovra
