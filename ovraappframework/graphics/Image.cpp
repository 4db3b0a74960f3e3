/*
 * Supplies the base image's bookkeeping and its empty drawing. Copying keeps the cel grid and
 * takes a private copy of the animation, because each image deletes its own animation when
 * destroyed. The cel helpers divide the image into equal cells and map a cel number or an
 * animation time to a rectangle. Outlines and scan lines are built from FillRect calls, so a
 * derived image that overrides only FillRect draws them too.
 */
#include "ovraappframework/graphics/Image.h"

#include "ovraappframework/graphics/CelAnimation.h"
#include "ovraappframework/graphics/Graphics.h"

namespace Ovra
{
Image::Image(const Image& theImage)
    : mDrawn(false), mWidth(theImage.mWidth), mHeight(theImage.mHeight), mNumRows(theImage.mNumRows),
      mNumCols(theImage.mNumCols),
      mCelAnimation(theImage.mCelAnimation != nullptr ? new CelAnimation(*theImage.mCelAnimation) : nullptr)
{
}

Image::~Image()
{
    delete mCelAnimation;
}

bool Image::FillPolygon3D(const TPoint<int>*, int, const TRectangle<int>*, const Color&, int, int, int, bool)
{
    // The base fills no polygon and returns false.
    return false;
}

void Image::FillRect(const TRectangle<int>&, const Color&, int) {}

void Image::DrawRect(const TRectangle<int>& theRect, const Color& theColor, int theDrawMode)
{
    const int x = theRect.mX, y = theRect.mY, w = theRect.mWidth, h = theRect.mHeight;
    // For rectangle (10,20,5,3) the fills are (10,20,6,1), (10,23,6,1), (10,21,1,2) and
    // (15,21,1,2); the sides skip the corner rows, so no pixel is filled twice, which matters in
    // blending draw modes.
    FillRect(TRectangle<int>(x, y, w + 1, 1), theColor, theDrawMode);
    FillRect(TRectangle<int>(x, y + h, w + 1, 1), theColor, theDrawMode);
    FillRect(TRectangle<int>(x, y + 1, 1, h - 1), theColor, theDrawMode);
    FillRect(TRectangle<int>(x + w, y + 1, 1, h - 1), theColor, theDrawMode);
}

void Image::ClearRect(const TRectangle<int>&) {}

void Image::DrawLine(double, double, double, double, const Color&, int) {}

void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

void Image::FillScanLines(Span* theSpans, int theSpanCount, const Color& theColor, int theDrawMode)
{
    // Each span becomes a one-pixel-high fill on its row.
    for (int i = 0; i < theSpanCount; i++)
        FillRect(TRectangle<int>(theSpans[i].x, theSpans[i].y, theSpans[i].width, 1), theColor, theDrawMode);
}

void Image::FillScanLinesWithCoverage(Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}

void Image::Blt(Image*, int, int, const TRectangle<int>&, const Color&, int) {}

void Image::BltF(Image*, float, float, const TRectangle<int>&, const TRectangle<int>&, const Color&, int) {}

void Image::BltRotated(Image*, float, float, const TRectangle<int>&, const TRectangle<int>&, const Color&, int, double,
                       float, float)
{
}

void Image::StretchBlt(Image*, const TRectangle<int>&, const TRectangle<int>&, const TRectangle<int>&, const Color&,
                       int, bool)
{
}

void Image::BltMatrix(Image*, float, float, const OvraMatrix3&, const TRectangle<int>&, const Color&, int,
                      const TRectangle<int>&, bool)
{
}

void Image::BltTexturedTriangles(Image*, const TexturedVertex[][3], int, const TRectangle<int>&, const Color&, int,
                                 float, float, bool)
{
}

void Image::BltMirror(Image*, int, int, const TRectangle<int>&, const Color&, int) {}

void Image::StretchBltMirror(Image*, const TRectangle<int>&, const TRectangle<int>&, const TRectangle<int>&,
                             const Color&, int, bool)
{
}

int Image::GetCelWidth() const
{
    // Integer division drops the remainder: width 100 in 3 columns gives cels 33 wide.
    return mWidth / NumCols();
}

int Image::GetCelHeight() const
{
    return mHeight / NumRows();
}

TRectangle<int> Image::GetCelRect(int theCel) const
{
    // Row by row: cel 7 with 3 columns is column 1, row 2.
    return GetCelRect(theCel % NumCols(), theCel / NumCols());
}

TRectangle<int> Image::GetCelRect(int theCol, int theRow) const
{
    const int aCelWidth = GetCelWidth();
    const int aCelHeight = GetCelHeight();
    return TRectangle<int>(theCol * aCelWidth, theRow * aCelHeight, aCelWidth, aCelHeight);
}

int Image::GetAnimCel(int theTime) const
{
    if (mCelAnimation == nullptr)
        return 0;
    return mCelAnimation->GetCel(theTime);
}

TRectangle<int> Image::GetAnimCelRect(int theTime) const
{
    const int aCel = GetAnimCel(theTime);
    // Tests the raw column count, so zero or negative columns also give a vertical strip; the cel
    // spans the full width, or the full height in a horizontal strip.
    if (mNumCols < 2)
        return TRectangle<int>(0, aCel * GetCelHeight(), mWidth, GetCelHeight());
    return TRectangle<int>(aCel * GetCelWidth(), 0, GetCelWidth(), mHeight);
}

void Image::CopyAttributes(const Image* theImage)
{
    mNumRows = theImage->mNumRows;
    mNumCols = theImage->mNumCols;
    // The copy is made before the old animation is deleted, so passing this image itself keeps its
    // animation intact. Size and file path are left unchanged.
    CelAnimation* aCopy = theImage->mCelAnimation != nullptr ? new CelAnimation(*theImage->mCelAnimation) : nullptr;
    delete mCelAnimation;
    mCelAnimation = aCopy;
}

Graphics* Image::CreateGraphics()
{
    return new Graphics(this);
}
} // namespace Ovra
