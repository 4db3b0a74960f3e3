// An axis-aligned rectangle: the int instance for pixels (right and bottom edges
// exclusive, width or height of 0 or less empty), the double one for sub-pixel blits.
#pragma once

#include "platform/win32/WinDefs.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Ovra
{
namespace RectDetail
{
// Edges of int rectangles are summed in 64 bits, so no rectangle can wrap around.
template <class T> using Wide = std::conditional_t<std::is_integral_v<T>, int64_t, T>;

// Held to T's range: a huge rectangle saturates instead of wrapping.
template <class T> T Narrow(Wide<T> theValue)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(
            std::clamp<int64_t>(theValue, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    else
        return theValue;
}
} // namespace RectDetail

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
        return theX >= mX && theX < Right() && theY >= mY && theY < Bottom();
    }

    // Rectangles that only share an edge do not intersect.
    bool Intersects(const TRectangle& theOther) const
    {
        return theOther.Right() > mX && theOther.Bottom() > mY && theOther.mX < Right() &&
               theOther.mY < Bottom();
    }

    // Rectangles sharing an edge meet in a zero-wide (or zero-high) rectangle on that
    // edge; rectangles further apart give (0, 0, 0, 0).
    TRectangle Intersection(const TRectangle& theOther) const
    {
        const Wide aLeft = std::max<Wide>(mX, theOther.mX);
        const Wide aRight = std::min(Right(), theOther.Right());
        const Wide aTop = std::max<Wide>(mY, theOther.mY);
        const Wide aBottom = std::min(Bottom(), theOther.Bottom());
        if (aRight - aLeft < 0 || aBottom - aTop < 0)
            return TRectangle();
        return TRectangle(static_cast<T>(aLeft), static_cast<T>(aTop), RectDetail::Narrow<T>(aRight - aLeft),
                          RectDetail::Narrow<T>(aBottom - aTop));
    }

    // Empty operands count like any other: (0, 0, 0, 0) with (5, 5, 2, 2) gives (0, 0, 7, 7).
    TRectangle Union(const TRectangle& theOther) const
    {
        const Wide aLeft = std::min<Wide>(mX, theOther.mX);
        const Wide aTop = std::min<Wide>(mY, theOther.mY);
        const Wide aRight = std::max(Right(), theOther.Right());
        const Wide aBottom = std::max(Bottom(), theOther.Bottom());
        return TRectangle(static_cast<T>(aLeft), static_cast<T>(aTop), RectDetail::Narrow<T>(aRight - aLeft),
                          RectDetail::Narrow<T>(aBottom - aTop));
    }

    void Offset(T theDX, T theDY)
    {
        mX = RectDetail::Narrow<T>(Wide(mX) + theDX);
        mY = RectDetail::Narrow<T>(Wide(mY) + theDY);
    }

    RECT ToRECT() const
    {
        RECT aRect;
        aRect.left = mX;
        aRect.top = mY;
        aRect.right = RectDetail::Narrow<T>(Right());
        aRect.bottom = RectDetail::Narrow<T>(Bottom());
        return aRect;
    }

private:
    using Wide = RectDetail::Wide<T>;

    Wide Right() const { return Wide(mX) + mWidth; }
    Wide Bottom() const { return Wide(mY) + mHeight; }
};
} // namespace Ovra
