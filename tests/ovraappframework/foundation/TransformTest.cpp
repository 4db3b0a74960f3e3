/*
 * Checks OvraMatrix3 arithmetic, the order in which Transform2D composes its calls, and that
 * LazyTransform2D yields the same matrix as a Transform2D given the same calls. The helpers build
 * matrices from nine row-major values and compare them element by element. Table-driven cases
 * replay each call sequence on both objects side by side, sometimes reading the lazy matrix
 * midway. Each case also fixes the value the lazy object's mComplex flag must hold once its calls
 * are done.
 */
#include "ovraappframework/foundation/OvraMatrix.h"
#include "ovraappframework/foundation/Transform2D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ovra;

namespace
{
// Compares all nine elements with EXPECT_NEAR and names the failing index; a tolerance of 0
// demands exact equality, which the integer-valued product tests use.
void ExpectMatrixNear(const OvraMatrix3& theActual, const OvraMatrix3& theExpected,
                      float theTolerance = 1e-4f)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(theActual.m[i][j], theExpected.m[i][j], theTolerance)
                << "element [" << i << "][" << j << "]";
}

// Fills the matrix row by row, so the list {1, 2, 3, ...} puts 1, 2, 3 in row 0; the loop reads
// exactly nine values, so the list must hold nine.
OvraMatrix3 MakeMatrix(std::initializer_list<float> theElements)
{
    OvraMatrix3 aMat;
    auto anIt = theElements.begin();
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            aMat.m[i][j] = *anIt++;
    return aMat;
}
} // namespace

TEST(OvraMatrixTest, ProductsFollowRowByColumnOrder)
{
    OvraMatrix3 aLeft = MakeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9});
    OvraMatrix3 aRight = MakeMatrix({9, 8, 7, 6, 5, 4, 3, 2, 1});
    // Row-by-column: element [0][0] of aLeft * aRight is 1*9 + 2*6 + 3*3 = 30. Swapping the
    // operands gives a different matrix, so these two checks fix the operand order.
    ExpectMatrixNear(aLeft * aRight, MakeMatrix({30, 24, 18, 84, 69, 54, 138, 114, 90}), 0);
    ExpectMatrixNear(aRight * aLeft, MakeMatrix({90, 114, 138, 54, 69, 84, 18, 24, 30}), 0);

    // *= must equal the left-to-right product aLeft * aRight, not aRight * aLeft.
    OvraMatrix3 aProduct = aLeft;
    aProduct *= aRight;
    ExpectMatrixNear(aProduct, aLeft * aRight, 0);

    OvraMatrix3 anIdentity;
    anIdentity.LoadIdentity();
    ExpectMatrixNear(anIdentity * aLeft, aLeft, 0);
    // aZero starts as a copy of aLeft, so ZeroMatrix is shown to overwrite existing values rather
    // than only leaving a fresh matrix as it is.
    OvraMatrix3 aZero = aLeft;
    aZero.ZeroMatrix();
    ExpectMatrixNear(aZero, MakeMatrix({0, 0, 0, 0, 0, 0, 0, 0, 0}), 0);
}

TEST(OvraMatrixTest, VectorProducts)
{
    // The third row must not take part in the 2-D product: no division by it.
    OvraMatrix3 aMat = MakeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The point is treated as (x, y, 1) with only rows 0 and 1 used: x = 1*10 + 2*100 + 3 = 213.
    OvraVector2 aPoint = aMat * OvraVector2(10, 100);
    EXPECT_FLOAT_EQ(aPoint.x, 10 + 200 + 3);
    EXPECT_FLOAT_EQ(aPoint.y, 40 + 500 + 6);

    // Full 3-vector product with one dot product per row, e.g. z = 7*1 + 8*10 + 9*100 = 987.
    OvraVector3 aVec = aMat * OvraVector3(1, 10, 100);
    EXPECT_FLOAT_EQ(aVec.x, 1 + 20 + 300);
    EXPECT_FLOAT_EQ(aVec.y, 4 + 50 + 600);
    EXPECT_FLOAT_EQ(aVec.z, 7 + 80 + 900);
}

TEST(Transform2DTest, OperationsApplyInCallOrder)
{
    struct Case
    {
        const char* mName;
        void (*mBuild)(Transform2D&);
        OvraVector2 mIn;
        OvraVector2 mOut;
    };
    // Each new call acts on points after the earlier ones. Translate then rotate moves (0,0) to
    // (10,0), and the 90-degree turn carries it to (0,-10). Rotate then translate leaves the
    // origin where it is for the turn and then ends at (10,0).
    const Case aCases[] = {
        {"identity", [](Transform2D&) {}, {3, 4}, {3, 4}},
        {"translate then rotate",
         [](Transform2D& t)
         {
             t.Translate(10, 0);
             t.RotateDeg(90);
         },
         {0, 0},
         {0, -10}},
        {"rotate then translate",
         [](Transform2D& t)
         {
             t.RotateDeg(90);
             t.Translate(10, 0);
         },
         {0, 0},
         {10, 0}},
        {"rotation turns x toward -y", [](Transform2D& t) { t.RotateRad(1.5707964f); }, {1, 0}, {0, -1}},
        {"scale", [](Transform2D& t) { t.Scale(2, 3); }, {1, 1}, {2, 3}},
        {"scale then translate",
         [](Transform2D& t)
         {
             // Scale first: (1,1) becomes (2,3), and the translation then gives (3,3).
             t.Scale(2, 3);
             t.Translate(1, 0);
         },
         {1, 1},
         {3, 3}},
        {"translate then scale",
         [](Transform2D& t)
         {
             // Translate first: (1,1) becomes (2,1), and the scale then gives (4,3).
             t.Translate(1, 0);
             t.Scale(2, 3);
         },
         {1, 1},
         {4, 3}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        Transform2D aTransform;
        aCase.mBuild(aTransform);
        OvraVector2 aPoint = aTransform * aCase.mIn;
        EXPECT_NEAR(aPoint.x, aCase.mOut.x, 1e-5f);
        EXPECT_NEAR(aPoint.y, aCase.mOut.y, 1e-5f);
    }
}

namespace
{
// Kinds of call replayed on both transforms; mA and mB hold the call's arguments, and rotations
// use only mA.
enum OpKind
{
    TRANSLATE,
    ROTATE_RAD,
    ROTATE_DEG,
    SCALE,
    READ // reads the lazy matrix midway, so later calls must bring it up to date again
};

struct Op
{
    OpKind mKind;
    float mA;
    float mB;
};

// mComplex is the value the lazy object's mComplex must hold after all of mOps has run.
struct LazyCase
{
    const char* mName;
    std::vector<Op> mOps;
    bool mComplex;
};
} // namespace

// Whatever form the lazy transform keeps, it must read as the product of the calls.
TEST(LazyTransform2DTest, AlwaysReadsAsTheProductOfTheCalls)
{
    // The flag column fixes, case by case, when the lazy object must report mComplex. For example,
    // a scale after a rotation or after a translation sets it, while scales that fold on a fresh
    // transform do not, even when their x factors total -1.
    const LazyCase aCases[] = {
        {"fresh", {}, false},
        {"two rotations fold", {{ROTATE_RAD, 0.3f, 0}, {ROTATE_RAD, 0.9f, 0}}, false},
        {"degrees", {{ROTATE_DEG, 30, 0}, {ROTATE_DEG, 60, 0}}, false},
        {"translations around a rotation",
         {{TRANSLATE, 5, 5}, {ROTATE_RAD, 0.7f, 0}, {TRANSLATE, 1, 2}, {TRANSLATE, -3, 4}},
         false},
        {"read between calls",
         {{ROTATE_RAD, 0.4f, 0}, {READ, 0, 0}, {TRANSLATE, 7, -2}, {READ, 0, 0}},
         false},
        {"scalings fold", {{SCALE, 2, 3}, {SCALE, 0.5f, 2}, {TRANSLATE, 4, 5}}, false},
        {"mirror on a fresh transform", {{SCALE, -1, 1}}, false},
        {"mirror that makes the total -1", {{SCALE, 2, 1}, {SCALE, -0.5f, 1}}, false},
        {"scale after a rotation", {{ROTATE_RAD, 0.5f, 0}, {SCALE, 2, 3}}, true},
        {"scale after a translation", {{TRANSLATE, 3, 4}, {SCALE, 2, 3}, {TRANSLATE, 1, 1}}, true},
        {"rotation after a scale", {{SCALE, 2, 3}, {ROTATE_RAD, 0.5f, 0}, {SCALE, 2, 2}}, true},
        {"negative y scale", {{SCALE, 1, -1}}, true},
        {"two mirrors", {{SCALE, -1, 1}, {SCALE, -1, 1}}, true},
        {"rotation after the second translation",
         {{TRANSLATE, 3, 4}, {ROTATE_RAD, 0.5f, 0}, {TRANSLATE, 10, -2}, {ROTATE_RAD, 0.7f, 0}},
         true},
        {"scale after the second translation", {{SCALE, 2, 2}, {TRANSLATE, 10, 0}, {SCALE, 3, 1}}, true},
        {"complex then more calls",
         {{ROTATE_RAD, 0.5f, 0}, {SCALE, 2, 3}, {READ, 0, 0}, {TRANSLATE, 1, 2}, {ROTATE_DEG, 45, 0}},
         true},
    };
    for (const LazyCase& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        LazyTransform2D aLazy;
        Transform2D aDirect;
        for (const Op& anOp : aCase.mOps)
        {
            switch (anOp.mKind)
            {
            case TRANSLATE:
                aLazy.Translate(anOp.mA, anOp.mB);
                aDirect.Translate(anOp.mA, anOp.mB);
                break;
            case ROTATE_RAD:
                aLazy.RotateRad(anOp.mA);
                aDirect.RotateRad(anOp.mA);
                break;
            case ROTATE_DEG:
                aLazy.RotateDeg(anOp.mA);
                aDirect.RotateDeg(anOp.mA);
                break;
            case SCALE:
                aLazy.Scale(anOp.mA, anOp.mB);
                aDirect.Scale(anOp.mA, anOp.mB);
                break;
            case READ:
                // aDirect is passed where an OvraMatrix3 is expected. A midway read must match,
                // and the calls after it must still compose correctly onto the matrix that was
                // produced.
                ExpectMatrixNear(aLazy.GetMatrix(), aDirect);
                break;
            }
        }
        ExpectMatrixNear(aLazy.GetMatrix(), aDirect);
        // Checked after all calls, so the READ cases also show that a read leaves the flag as it
        // was.
        EXPECT_EQ(aLazy.mComplex, aCase.mComplex);
    }
}

TEST(LazyTransform2DTest, ResetReturnsToALazyIdentity)
{
    LazyTransform2D aLazy;
    aLazy.RotateRad(0.5f);
    aLazy.Scale(2, 3);
    ASSERT_TRUE(aLazy.mComplex);
    // Forces a matrix to be built before Reset, so the reset is checked against a state that holds
    // both the flag and a computed matrix.
    aLazy.GetMatrix();

    aLazy.Reset();
    EXPECT_FALSE(aLazy.mComplex);
    ExpectMatrixNear(aLazy.GetMatrix(), Transform2D(), 0);

    aLazy.Translate(2, 1);
    // (1,1) translated by (2,1) gives (3,2), which shows that calls after Reset start from the
    // identity.
    OvraVector2 aPoint = aLazy.GetMatrix() * OvraVector2(1, 1);
    EXPECT_FLOAT_EQ(aPoint.x, 3);
    EXPECT_FLOAT_EQ(aPoint.y, 2);
}
