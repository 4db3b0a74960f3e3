// An axis-aligned rectangle: the int instance for pixels (right and bottom edges
// exclusive, width or height of 0 or less empty), the double one for sub-pixel blits.
#pragma once

#include "platform/win32/WinDefs.h"

#include <algorithm>

namespace Ovra
{
template <class T> class TRectangle
{
public:
    T mX;
    T mY;
    T mWidth;
    T mHeight;

    TRectangle() : mX(0), mY(0), mWidth(0), mHeight(0) {}
    TRectangle(T theX, T theY, T theWidth, T theHeight)
        : mX(theX), mY(theY), mWidth(theWidth), mHeight(theHeight)
    {
    }
    TRectangle(const TRectangle& theOther) = default;
    TRectangle& operator=(const TRectangle& theOther) = default;

    bool operator==(const TRectangle& theOther) const = default;

    bool Contains(T theX, T theY) const
    {
        return theX >= mX && theX < mX + mWidth && theY >= mY && theY < mY + mHeight;
    }

    // Rectangles that only share an edge do not intersect.
    bool Intersects(const TRectangle& theOther) const
    {
        return theOther.mX + theOther.mWidth > mX && theOther.mY + theOther.mHeight > mY &&
               theOther.mX < mX + mWidth && theOther.mY < mY + mHeight;
    }

    // Rectangles sharing an edge meet in a zero-wide (or zero-high) rectangle on that
    // edge; rectangles further apart give (0, 0, 0, 0).
    TRectangle Intersection(const TRectangle& theOther) const
    {
        T aLeft = std::max(mX, theOther.mX);
        T aRight = std::min(mX + mWidth, theOther.mX + theOther.mWidth);
        T aTop = std::max(mY, theOther.mY);
        T aBottom = std::min(mY + mHeight, theOther.mY + theOther.mHeight);
        if (aRight - aLeft < 0 || aBottom - aTop < 0)
            return TRectangle();
        return TRectangle(aLeft, aTop, aRight - aLeft, aBottom - aTop);
    }

    // Empty operands count like any other: (0, 0, 0, 0) with (5, 5, 2, 2) gives (0, 0, 7, 7).
    TRectangle Union(const TRectangle& theOther) const
    {
        T aLeft = std::min(mX, theOther.mX);
        T aTop = std::min(mY, theOther.mY);
        T aRight = std::max(mX + mWidth, theOther.mX + theOther.mWidth);
        T aBottom = std::max(mY + mHeight, theOther.mY + theOther.mHeight);
        return TRectangle(aLeft, aTop, aRight - aLeft, aBottom - aTop);
    }

    void Offset(T theDX, T theDY)
    {
        mX += theDX;
        mY += theDY;
    }

    RECT ToRECT() const
    {
        RECT aRect;
        aRect.left = mX;
        aRect.top = mY;
        aRect.right = mX + mWidth;
        aRect.bottom = mY + mHeight;
        return aRect;
    }
};
} // namespace Ovra
