// 3 x 3 float matrices acting on 2-D points in homogeneous form, and the two float
// vectors they multiply. Plain values; no dependencies.
#pragma once

namespace Ovra
{
class OvraVector2
{
public:
    float x;
    float y;

    OvraVector2() : x(0), y(0) {}
    OvraVector2(float theX, float theY) : x(theX), y(theY) {}
};

class OvraVector3
{
public:
    float x;
    float y;
    float z;

    OvraVector3(float theX, float theY, float theZ) : x(theX), y(theY), z(theZ) {}
};

// m[row][column]; points are column vectors, (x, y) standing for (x, y, 1).
class OvraMatrix3
{
public:
    float m[3][3];

    // Leaves the elements undefined, as a plain array would; callers load what they need.
    OvraMatrix3() = default;

    void ZeroMatrix();
    void LoadIdentity();

    OvraMatrix3 operator*(const OvraMatrix3& theMat) const;
    const OvraMatrix3& operator*=(const OvraMatrix3& theMat);
    // Uses the first two rows only: no division by the third coordinate.
    OvraVector2 operator*(const OvraVector2& theVec) const;
    OvraVector3 operator*(const OvraVector3& theVec) const;
};
} // namespace Ovra
