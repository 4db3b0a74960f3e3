// The vertex conversion of the strip entry against SWTri_ToFixed, the plain form of each
// value's conversion: positions, texel positions, the saturation at both ends and NaN.
#include "ovraappframework/swtri/SWTri.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
TEST(SWTriConvertTest, EachValueConvertsAsItsPlainConversion)
{
    const float INF = std::numeric_limits<float>::infinity();
    const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
    // Both ends of 16.16, just inside and past them, whole and half texels, and values
    // that only overflow once scaled by the texture's size.
    std::vector<float> aValues = {0.0f,         -0.0f,     0.5f,     -0.5f,     1.0f / 65536.0f,
                                  32767.0f,     32767.99f, 32768.0f, -32768.0f, -32768.5f,
                                  -32769.0f,    1.0e9f,    -1.0e9f,  INF,       -INF,
                                  NOT_A_NUMBER, 3.4e38f,   -3.4e38f, 123.456f,  -0.999f};
    std::mt19937 aRandom(66);
    std::uniform_real_distribution<float> aSpread(-40000.0f, 40000.0f);
    for (int i = 0; i < 200; ++i)
        aValues.push_back(aSpread(aRandom));
    const int32_t SIZES[][2] = {{1, 1}, {256, 64}, {1 << 20, 3}};
    for (const auto& aSize : SIZES)
        for (size_t i = 0; i < aValues.size(); ++i)
        {
            const float aFirst = aValues[i], aSecond = aValues[(i * 7 + 3) % aValues.size()];
            SCOPED_TRACE(testing::Message()
                         << aFirst << ", " << aSecond << " on " << aSize[0] << " x " << aSize[1]);
            Ovra::TexturedVertex aVertex{aFirst, aSecond, aSecond, aFirst, 0x80FF4020};
            SWTriScanVertex aScan{};
            SWTri_ConvertVertex(aVertex, &aScan, true, aSize[0], aSize[1], true);
            EXPECT_EQ(aScan.x, SWTri_ToFixed(aFirst));
            EXPECT_EQ(aScan.y, SWTri_ToFixed(aSecond));
            EXPECT_EQ(aScan.u, SWTri_ToFixed(static_cast<double>(aSize[0]) * static_cast<double>(aSecond)));
            EXPECT_EQ(aScan.v, SWTri_ToFixed(static_cast<double>(aSize[1]) * static_cast<double>(aFirst)));
            EXPECT_EQ(aScan.a, 0x80 << 16);
            EXPECT_EQ(aScan.b, 0x20 << 16);
        }
}
} // namespace
