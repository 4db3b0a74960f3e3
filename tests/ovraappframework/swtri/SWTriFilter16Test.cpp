// The 16-bit fillers sample as the 32-bit ones do: one bilinear sample on the true
// 16.16 floor, one point sample, for both halves of the table.
#include "SWTriPixel16Fixture.h"

#include <random>

using namespace swtritest;

namespace
{
// The fields of a colour word's channels, each first scaled by theKeep / 256.
uint16_t Packed(int32_t theBase, uint32_t theColor, uint32_t theKeep = 256)
{
    const uint32_t aRed = (((theColor >> 16) & 0xFF) * theKeep) >> 8;
    const uint32_t aGreen = (((theColor >> 8) & 0xFF) * theKeep) >> 8;
    const uint32_t aBlue = ((theColor & 0xFF) * theKeep) >> 8;
    return theBase == 64 ? R5G6B5(aRed >> 3, aGreen >> 2, aBlue >> 3)
                         : X1R5G5B5(aRed >> 3, aGreen >> 3, aBlue >> 3);
}
} // namespace

TEST_F(PixelTest16, TexelCentresOfColumnZeroSampleThatTexelAlone)
{
    // Every texel its own opaque colour; column 0's centre line has u' = 0, whose floor
    // is column 0 itself, so nothing of the row above (or before the array) mixes in.
    // The one tap's weight 0xFFFE keeps 254/256 of its channels, stored at a = 254.
    TestTexture aTexture(4, 4);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            aTexture.Texel(c, r) = ARGB(255, 40 + 60 * c, 40 + 60 * r, 250 - 50 * c);
    const SWTriTextureInfo anInfo = MakeTextureInfo(aTexture);
    for (int32_t aBase : {64, 96})
        for (int32_t aFlags : {17, 25})
            for (int32_t r = 0; r < 4; ++r)
            {
                const Case16 aCase = {"column 0", aFlags,       0,       0.5, r + 0.5,
                                      NO_COLOR,   WHITE_GLOBAL, WHITE16, 0,   0};
                EXPECT_EQ(DrawPixel(aBase + aFlags, aCase, &anInfo), Packed(aBase, aTexture.Texel(0, r), 254))
                    << "entry " << aBase + aFlags << " row " << r;
            }
}

TEST_F(PixelTest16, TopLeftCornerTakesTexelZeroAloneWithWeight63)
{
    // At u = v = 0 the four taps are rows -1 and 0 by columns -1 and 0: only texel 0 is
    // inside the array, with a quarter of the weight: 63 of an opaque texel's 255.
    TestTexture aTexture(4, 4, ARGB(255, 255, 0, 0));
    aTexture.Texel(0, 0) = 0xFFFFFFFF;
    const SWTriTextureInfo anInfo = MakeTextureInfo(aTexture);
    // Channels 255 x 63 >> 8 = 62; entry 89 blends them over black with d = 24.
    // clang-format off
    const Case16 aCases[] = {
        {"stored", 17, 0, 0.0, 0.0, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(7, 15, 7), X1R5G5B5(7, 7, 7)},
        {"blended over black", 25, 0, 0.0, 0.0, NO_COLOR, WHITE_GLOBAL, BLACK16, R5G6B5(7, 15, 7), X1R5G5B5(7, 7, 7)},
        {"blended over white", 25, 0, 0.0, 0.0, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(7 + 23, 15 + 47, 7 + 23), X1R5G5B5(7 + 23, 7 + 23, 7 + 23)},
    };
    // clang-format on
    for (const Case16& aCase : aCases)
    {
        EXPECT_EQ(DrawPixel(64 + aCase.mFlags, aCase, &anInfo), aCase.mR5G6B5) << aCase.mName;
        EXPECT_EQ(DrawPixel(96 + aCase.mFlags, aCase, &anInfo), aCase.mX1R5G5B5) << aCase.mName;
    }
}

TEST_F(PixelTest16, EveryTexturedEntryMatchesItsThirtyTwoBitTwinOverBlack)
{
    // Over black the X8R8G8B8 blend stores its weighted source alone, and so does the
    // 16-bit one: packed, the two agree wherever the sample point lies, the texture's
    // edges and the first row and column included.
    TestTexture aTexture(5, 3);
    std::mt19937 aRandom(1655);
    for (uint32_t& aTexel : aTexture.mBits)
        aTexel = aRandom();
    aTexture.mBits.back() = GUARD_WORD;
    aTexture.Texel(0, 0) = ARGB(255, 250, 130, 10);
    aTexture.Texel(4, 2) = ARGB(4, 255, 255, 255);
    aTexture.Texel(1, 1) = ARGB(128, 255, 255, 255);
    const SWTriTextureInfo anInfo = MakeTextureInfo(aTexture);
    const double aPositions[] = {-0.5, 0.0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0, 4.5, 5.0, 5.5};
    const std::array<int32_t, 4> aColors[] = {WHITE_VERTICES, {200 << 16, 180 << 16, FULL, 90 << 16}};
    const std::array<int32_t, 4> aGlobals[] = {WHITE_GLOBAL, {230, 255, 128, 64}, {100, 255, 255, 255}};
    int aCompared = 0;
    for (int32_t aFlags = 16; aFlags < 32; ++aFlags)
        for (double aU : aPositions)
            for (double aV : aPositions)
                for (const auto& aColor : aColors)
                    for (const auto& aGlobal : aGlobals)
                    {
                        const Case16 aCase = {"twin", aFlags, 0, aU, aV, aColor, aGlobal, BLACK16, 0, 0};
                        TestTarget aTarget(2, 2, 0xFF000000);
                        SWTriScanVertex aVertices[3];
                        const int32_t aCorners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
                        for (int i = 0; i < 3; ++i)
                            aVertices[i] = {aCorners[i][0] << 16,
                                            aCorners[i][1] << 16,
                                            aColor[0],
                                            aColor[1],
                                            aColor[2],
                                            aColor[3],
                                            Fixed(aU),
                                            Fixed(aV)};
                        std::array<int32_t, 4> aGlobalCopy = aGlobal;
                        DrawEntry(32 + aFlags, aVertices, aTarget, &anInfo, aGlobalCopy.data());
                        const uint32_t aWide = aTarget.At(0, 0);
                        for (int32_t aBase : {64, 96})
                        {
                            ASSERT_EQ(DrawPixel(aBase + aFlags, aCase, &anInfo), Packed(aBase, aWide))
                                << "entry " << aBase + aFlags << " at " << aU << ", " << aV
                                << " over black, 0x" << std::hex << aWide << " on 32 bits";
                            ++aCompared;
                        }
                    }
    EXPECT_EQ(aCompared, 16 * 13 * 13 * 2 * 3 * 2);
}
