/*
 * Products of 3 x 3 float matrices with each other and with the two vector types, each element
 * summed over a row of the left operand.
 */
#include "ovraappframework/foundation/OvraMatrix.h"

namespace Ovra
{
void OvraMatrix3::ZeroMatrix()
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m[i][j] = 0;
}

void OvraMatrix3::LoadIdentity()
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m[i][j] = (i == j) ? 1.0f : 0.0f;
}

// Row i of this times column j of theMat, so A * B applied to a point applies B first.
OvraMatrix3 OvraMatrix3::operator*(const OvraMatrix3& theMat) const
{
    OvraMatrix3 aResult;
    for (int i = 0; i < 3; i++)
    {
        for (int j = 0; j < 3; j++)
        {
            float aSum = 0;
            for (int k = 0; k < 3; k++)
                aSum += m[i][k] * theMat.m[k][j];
            aResult.m[i][j] = aSum;
        }
    }
    return aResult;
}

const OvraMatrix3& OvraMatrix3::operator*=(const OvraMatrix3& theMat)
{
    *this = *this * theMat;
    return *this;
}

OvraVector2 OvraMatrix3::operator*(const OvraVector2& theVec) const
{
    // m[0][2] and m[1][2] are added unscaled because the point's implied third coordinate is 1;
    // they carry the translation.
    return OvraVector2(m[0][0] * theVec.x + m[0][1] * theVec.y + m[0][2],
                       m[1][0] * theVec.x + m[1][1] * theVec.y + m[1][2]);
}

OvraVector3 OvraMatrix3::operator*(const OvraVector3& theVec) const
{
    return OvraVector3(m[0][0] * theVec.x + m[0][1] * theVec.y + m[0][2] * theVec.z,
                       m[1][0] * theVec.x + m[1][1] * theVec.y + m[1][2] * theVec.z,
                       m[2][0] * theVec.x + m[2][1] * theVec.y + m[2][2] * theVec.z);
}
} // namespace Ovra
