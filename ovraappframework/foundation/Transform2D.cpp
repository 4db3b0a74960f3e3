/*
 * Builds 2-D matrices by multiplying each new translation, rotation or scaling on the left of the
 * current matrix. LazyTransform2D defers that work while the operations fit the form T2 x (R or S)
 * x T1, keeping them as numbers that CalcMatrix turns into a matrix when GetMatrix reads it. Once
 * an operation falls outside that form, MakeComplex writes the matrix out and every later
 * operation is applied to it directly.
 */
#include "ovraappframework/foundation/Transform2D.h"

#include <cmath>

namespace Ovra
{
namespace
{
const float PI_FLOAT = 3.1415927f;

float DegreesToRadians(float theDegrees)
{
    // Computed in double, then narrowed: 90 degrees gives about 1.5708.
    return static_cast<float>(static_cast<double>(theDegrees) * PI_FLOAT / 180.0);
}
} // namespace

Transform2D::Transform2D()
{
    LoadIdentity();
}

Transform2D::Transform2D(bool theLoadIdentity)
{
    if (theLoadIdentity)
        LoadIdentity();
}

void Transform2D::Translate(float theX, float theY)
{
    OvraMatrix3 aMat;
    aMat.LoadIdentity();
    aMat.m[0][2] = theX;
    aMat.m[1][2] = theY;
    // aMat x this, so the new step acts on a point after every earlier step.
    OvraMatrix3::operator=(aMat** this);
}

void Transform2D::RotateRad(float theRot)
{
    OvraMatrix3 aMat;
    aMat.LoadIdentity();
    float aSin = std::sin(theRot);
    float aCos = std::cos(theRot);
    aMat.m[0][0] = aCos;
    aMat.m[0][1] = aSin;
    aMat.m[1][0] = -aSin;
    aMat.m[1][1] = aCos;
    OvraMatrix3::operator=(aMat** this);
}

void Transform2D::RotateDeg(float theRot)
{
    Transform2D::RotateRad(DegreesToRadians(theRot));
}

void Transform2D::Scale(float theScaleX, float theScaleY)
{
    OvraMatrix3 aMat;
    aMat.LoadIdentity();
    aMat.m[0][0] = theScaleX;
    aMat.m[1][1] = theScaleY;
    OvraMatrix3::operator=(aMat** this);
}

// Transform2D(false) skips the identity load, because CalcMatrix fills the matrix from the fields
// Reset sets.
LazyTransform2D::LazyTransform2D() : Transform2D(false)
{
    Reset();
}

void LazyTransform2D::Reset()
{
    mNeedCalcMatrix = true;
    mComplex = false;
    mHaveRot = false;
    mHaveScale = false;
    mTransX1 = mTransY1 = 0;
    mTransX2 = mTransY2 = 0;
    mScaleX = mScaleY = 1;
    mRot = 0;
}

void LazyTransform2D::Translate(float theX, float theY)
{
    if (mComplex)
    {
        Transform2D::Translate(theX, theY);
        return;
    }
    mNeedCalcMatrix = true;
    // Offsets before any rotation or scaling add into T1, and later ones into T2; consecutive
    // translations commute, so summing them is exact.
    if (!mHaveRot && !mHaveScale)
    {
        mTransX1 += theX;
        mTransY1 += theY;
    }
    else
    {
        mTransX2 += theX;
        mTransY2 += theY;
    }
}

void LazyTransform2D::RotateRad(float theRot)
{
    // A rotation folded into mRot would land before the second translation, not after it.
    if (!mComplex && (mHaveScale || mTransX2 != 0 || mTransY2 != 0))
        MakeComplex();
    if (mComplex)
    {
        Transform2D::RotateRad(theRot);
        return;
    }
    mNeedCalcMatrix = true;
    mHaveRot = true;
    mRot += theRot;
}

void LazyTransform2D::RotateDeg(float theRot)
{
    LazyTransform2D::RotateRad(DegreesToRadians(theRot));
}

void LazyTransform2D::Scale(float theScaleX, float theScaleY)
{
    if (!mComplex)
    {
        // Gathered only while the lazy form still equals the product: the factors go straight
        // on the diagonal (so no first translation), and a second translation must not precede.
        bool aCanGather = !mHaveRot && mTransX1 == 0 && mTransY1 == 0 && mTransX2 == 0 && mTransY2 == 0 &&
                          (theScaleX >= 0 || mScaleX * theScaleX == -1) && theScaleY >= 0;
        // Scale(2, 3) then Translate(5, 0) stores S and T2 and builds [2 0 5; 0 3 0], mapping (1,
        // 1) to (7, 3). A negative y factor, or a negative x factor that does not make the product
        // exactly -1, turns the transform complex.
        if (aCanGather)
        {
            mNeedCalcMatrix = true;
            mHaveScale = true;
            mScaleX *= theScaleX;
            mScaleY *= theScaleY;
            return;
        }
        // The pending lazy state is written into the matrix first, then the scaling is multiplied
        // onto it.
        MakeComplex();
    }
    Transform2D::Scale(theScaleX, theScaleY);
}

void LazyTransform2D::MakeComplex()
{
    if (mComplex)
        return;
    // Complex operations never set mNeedCalcMatrix again, so after this CalcMatrix never rebuilds
    // over the directly updated matrix.
    mComplex = true;
    CalcMatrix();
}

void LazyTransform2D::CalcMatrix()
{
    if (!mNeedCalcMatrix)
        return;
    mNeedCalcMatrix = false;

    // mHaveRot and mHaveScale are never both set, because RotateRad and Scale each turn the
    // transform complex when the other is present.
    LoadIdentity();
    m[0][2] = mTransX1;
    m[1][2] = mTransY1;
    m[2][2] = 1;
    if (mHaveScale)
    {
        // Writing the diagonal directly leaves T1 in the last column; that is right only because
        // Scale gathers solely while T1 is zero.
        m[0][0] = mScaleX;
        m[1][1] = mScaleY;
    }
    else if (mHaveRot)
        Transform2D::RotateRad(mRot);
    if (mTransX2 != 0 || mTransY2 != 0)
        Transform2D::Translate(mTransX2, mTransY2);
}

const OvraMatrix3& LazyTransform2D::GetMatrix()
{
    CalcMatrix();
    return *this;
}
} // namespace Ovra
