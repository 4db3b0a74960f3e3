// A 2-D point; the int instance is the vertex of polygon filling.
#pragma once

namespace Ovra
{
template <class T> class TPoint
{
public:
    T mX;
    T mY;

    TPoint() : mX(0), mY(0) {}
    TPoint(T theX, T theY) : mX(theX), mY(theY) {}
    TPoint(const TPoint& theOther) = default;
    TPoint& operator=(const TPoint& theOther) = default;
};
} // namespace Ovra
