// 2-D transforms built from translations, rotations and scalings. Each operation
// multiplies its matrix on the left, so the operations apply to points in call order.
// LazyTransform2D keeps a simple transform as separate values and forms the matrix only
// when it is read.
#pragma once

#include "ovraappframework/foundation/OvraMatrix.h"

namespace Ovra
{
class Transform2D : public OvraMatrix3
{
public:
    Transform2D();
    // Loads the identity only when asked; otherwise the elements stay undefined.
    explicit Transform2D(bool theLoadIdentity);

    void Translate(float theX, float theY);
    // Clockwise on screen (y down): (1, 0) turned by 90 degrees goes to (0, -1).
    void RotateRad(float theRot);
    void RotateDeg(float theRot);
    void Scale(float theScaleX, float theScaleY);
};

// While lazy it stands for T2 x (R or S) x T1: T1 the translation gathered before any
// rotation or scaling, T2 the one gathered after. Anything that form cannot hold turns it
// complex: from then on every operation goes straight to the matrix.
class LazyTransform2D : public Transform2D
{
public:
    bool mNeedCalcMatrix;
    bool mComplex;
    bool mHaveRot;
    bool mHaveScale;
    float mTransX1, mTransY1;
    float mTransX2, mTransY2;
    float mScaleX, mScaleY;
    float mRot;

    LazyTransform2D();

    void Reset();
    void Translate(float theX, float theY);
    void RotateRad(float theRot);
    void RotateDeg(float theRot);
    void Scale(float theScaleX, float theScaleY);
    void MakeComplex();
    void CalcMatrix();
    const OvraMatrix3& GetMatrix();
};
} // namespace Ovra
