#include "ovraappframework/display/SurfaceRotateSpans.h"
#include "tests/ovraappframework/graphics/SpanIsaTestUtil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Ovra;
using namespace ovratest;

namespace
{
// One bilinear sample worked out channel by channel: the colour sums >> 8 (red, green,
// blue) and 256 less the alpha weights.
struct Expected
{
    uint32_t mColour[3];
    uint32_t mInv;
};

Expected SampleByChannel(const std::vector<uint32_t>& theSource, int theWidth, int64_t u, int64_t v)
{
    const int64_t x = u >> 16, y = v >> 16;
    const uint32_t aTaps[4] = {theSource[y * theWidth + x], theSource[y * theWidth + x + 1],
                               theSource[(y + 1) * theWidth + x], theSource[(y + 1) * theWidth + x + 1]};
    const uint64_t fx = (u & 0xFFFE) + 1, fy = (v & 0xFFFE) + 1;
    const uint64_t aWeights[4] = {(65536 - fx) * (65536 - fy) / 65536, fx * (65536 - fy) / 65536,
                                  (65536 - fx) * fy / 65536, fx * fy / 65536};
    Expected e{{0, 0, 0}, 256};
    for (int k = 0; k < 4; k++)
    {
        const uint64_t a = (aTaps[k] >> 24) * aWeights[k] / 65536;
        e.mInv -= static_cast<uint32_t>(a);
        for (int ch = 0; ch < 3; ch++)
            e.mColour[ch] += static_cast<uint32_t>(((aTaps[k] >> (16 - 8 * ch)) & 0xFF) * a);
    }
    for (uint32_t& c : e.mColour)
        c >>= 8;
    return e;
}

// Each 32-bit channel: (d * inv + (sum & 0xFF00)) >> 8, the top byte 0.
uint32_t Expected32(uint32_t theDest, const Expected& e)
{
    uint32_t r = 0;
    for (int ch = 0; ch < 3; ch++)
    {
        const uint32_t d = (theDest >> (16 - 8 * ch)) & 0xFF;
        r |= ((d * e.mInv + (e.mColour[ch] << 8)) >> 8 & 0xFF) << (16 - 8 * ch);
    }
    return r;
}

// Each 16-bit channel: (d * (inv >> 3)) >> 5 plus the sum cut to the channel's bits.
uint16_t Expected16(uint16_t theDest, const Expected& e, int theGreenBits)
{
    const int aBits[3] = {5, theGreenBits, 5};
    const int aShifts[3] = {5 + theGreenBits, 5, 0};
    uint32_t r = 0;
    for (int ch = 0; ch < 3; ch++)
    {
        const uint32_t aMax = (1u << aBits[ch]) - 1;
        const uint32_t d = (theDest >> aShifts[ch]) & aMax;
        const uint32_t c = ((d * (e.mInv >> 3)) >> 5) + (e.mColour[ch] >> (8 - aBits[ch]));
        EXPECT_LE(c, aMax);
        r |= c << aShifts[ch];
    }
    return static_cast<uint16_t>(r);
}

uint32_t RandomPixel(std::mt19937& theRandom)
{
    const uint32_t aColour = static_cast<uint32_t>(theRandom()) & 0x00FFFFFF;
    switch (Random(theRandom, 0, 3))
    {
    case 0:
        return aColour;
    case 1:
        return 0xFF000000 | aColour;
    default:
        return static_cast<uint32_t>(Random(theRandom, 0, 255)) << 24 | aColour;
    }
}

// A random source and a span whose taps all lie inside it: steps of either sign and 0,
// start and step fractions of every kind, counts from 0 up past two vector widths.
struct Case
{
    int mWidth, mHeight;
    std::vector<uint32_t> mSource;
    SurfaceRotateSpan mSpan;
    int mCount;
};

Case RandomCase(std::mt19937& theRandom)
{
    Case c;
    c.mWidth = Random(theRandom, 2, 40);
    c.mHeight = Random(theRandom, 2, 40);
    c.mSource.resize(static_cast<size_t>(c.mWidth) * c.mHeight);
    for (uint32_t& p : c.mSource)
        p = RandomPixel(theRandom);
    auto aStep = [&] { return Random(theRandom, 0, 5) == 0 ? 0 : Random(theRandom, -0x18000, 0x18000); };
    const int64_t u = Random(theRandom, 0, ((c.mWidth - 1) << 16) - 1);
    const int64_t v = Random(theRandom, 0, ((c.mHeight - 1) << 16) - 1);
    c.mSpan = {c.mSource.data(), c.mWidth, u, v, aStep(), aStep()};
    const int aWanted = Random(theRandom, 0, 37);
    c.mCount = 0;
    for (int64_t x = u, y = v;
         c.mCount < aWanted && x >= 0 && (x >> 16) < c.mWidth - 1 && y >= 0 && (y >> 16) < c.mHeight - 1;
         x += c.mSpan.cu, y += c.mSpan.sv)
        c.mCount++;
    return c;
}
} // namespace

// Seeded random spans onto each destination format, every kernel forced in turn, against
// the sample worked out channel by channel; the destination holds exactly the span, so a
// write past it (or a read past the source) shows in the sanitizer build.
TEST(SurfaceRotateSpansTest, EveryKernelMatchesTheChannelFormulaOnEveryFormat)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        SCOPED_TRACE(IsaName(anIsa));
        const SurfaceRotateSpanFuncs& f = GetSurfaceRotateSpanFuncs(anIsa);
        std::mt19937 aRandom(53);
        int aLongSpans = 0;
        for (int aTrial = 0; aTrial < 3000; aTrial++)
        {
            const Case c = RandomCase(aRandom);
            aLongSpans += c.mCount >= 17;
            std::vector<uint32_t> aDest32(static_cast<size_t>(c.mCount));
            std::vector<uint16_t> aDest565(aDest32.size()), aDest555(aDest32.size());
            for (size_t i = 0; i < aDest32.size(); i++)
            {
                aDest32[i] = static_cast<uint32_t>(aRandom());
                aDest565[i] = static_cast<uint16_t>(aRandom());
                aDest555[i] = static_cast<uint16_t>(aRandom() & 0x7FFF);
            }
            const std::vector<uint32_t> aBefore32 = aDest32;
            const std::vector<uint16_t> aBefore565 = aDest565, aBefore555 = aDest555;
            f.mSpan32(aDest32.data(), c.mCount, c.mSpan);
            f.mSpan565(aDest565.data(), c.mCount, c.mSpan);
            f.mSpan555(aDest555.data(), c.mCount, c.mSpan);
            for (int i = 0; i < c.mCount; i++)
            {
                const Expected e = SampleByChannel(c.mSource, c.mWidth, c.mSpan.u + i * c.mSpan.cu,
                                                   c.mSpan.v + i * c.mSpan.sv);
                ASSERT_EQ(aDest32[i], Expected32(aBefore32[i], e)) << "trial " << aTrial << " pixel " << i;
                ASSERT_EQ(aDest565[i], Expected16(aBefore565[i], e, 6))
                    << "trial " << aTrial << " pixel " << i;
                ASSERT_EQ(aDest555[i], Expected16(aBefore555[i], e, 5))
                    << "trial " << aTrial << " pixel " << i;
            }
        }
        EXPECT_GT(aLongSpans, 100);
    }
}

// Worked samples: an opaque source at a whole position takes the tap under it (weight 254 of
// 255, the destination keeping 2/256), and a transparent one leaves every colour bit.
TEST(SurfaceRotateSpansTest, OpaqueWholePositionsCopyAndTransparentOnesLeave)
{
    const std::vector<uint32_t> aSource = {0xFF204080, 0xFF204080, 0x00FFFFFF, 0x00FFFFFF,
                                           0xFF204080, 0xFF204080, 0x00FFFFFF, 0x00FFFFFF};
    for (BlitIsa anIsa : SupportedIsas())
    {
        SCOPED_TRACE(IsaName(anIsa));
        const SurfaceRotateSpanFuncs& f = GetSurfaceRotateSpanFuncs(anIsa);
        // Nine samples, all at (0, 0): eight for the vector step, one for the tail.
        std::vector<uint32_t> aDest(9, 0xAB000000);
        f.mSpan32(aDest.data(), 9, {aSource.data(), 4, 0, 0, 0, 0});
        for (uint32_t p : aDest)
            EXPECT_EQ(p, 0x001F3F7Fu);
        std::vector<uint32_t> aKept(9, 0xAB123456);
        f.mSpan32(aKept.data(), 9, {aSource.data(), 4, 2 << 16, 0, 0, 0});
        for (uint32_t p : aKept)
            EXPECT_EQ(p, 0x00123456u);
        std::vector<uint16_t> aKept565(9, 0xFFFF);
        f.mSpan565(aKept565.data(), 9, {aSource.data(), 4, 2 << 16, 0, 0, 0});
        for (uint16_t p : aKept565)
            EXPECT_EQ(p, 0xFFFF);
    }
}

namespace
{
// The tinted sample by the mask formula of a format: the alpha weights times the tint's
// alpha >> 8, then per channel the destination's bits times 256 less the weights, >> 8, plus
// ((colour sum >> 8) * (channel + 1)) >> h, put at the channel's shift.
struct MaskLayout
{
    uint32_t M[3];
    int S[3];
    int h[3];
};
const MaskLayout LAYOUT_32 = {{0xFF0000, 0xFF00, 0xFF}, {16, 8, 0}, {24, 16, 8}};
const MaskLayout LAYOUT_565 = {{0xF800, 0x07E0, 0x1F}, {11, 5, 0}, {27, 18, 11}};
const MaskLayout LAYOUT_555 = {{0x7C00, 0x03E0, 0x1F}, {10, 5, 0}, {27, 19, 11}};

uint32_t ExpectedTinted(const std::vector<uint32_t>& theSource, int theWidth, int64_t u, int64_t v,
                        uint32_t theDest, const SurfaceRotateTint& theTint, const MaskLayout& L)
{
    const int64_t x = u >> 16, y = v >> 16;
    const uint32_t aTaps[4] = {theSource[y * theWidth + x], theSource[y * theWidth + x + 1],
                               theSource[(y + 1) * theWidth + x], theSource[(y + 1) * theWidth + x + 1]};
    const uint64_t fx = (u & 0xFFFE) + 1, fy = (v & 0xFFFE) + 1;
    const uint64_t aWeights[4] = {(65536 - fx) * (65536 - fy) / 65536, fx * (65536 - fy) / 65536,
                                  (65536 - fx) * fy / 65536, fx * fy / 65536};
    uint64_t a[4], inv = 256;
    for (int k = 0; k < 4; k++)
    {
        a[k] = (aTaps[k] >> 24) * aWeights[k] / 65536 * theTint.mAlpha / 256;
        inv -= a[k];
    }
    const uint32_t SUMS[3] = {0xFF0000, 0xFF00, 0xFF};
    uint64_t r = 0;
    for (int ch = 0; ch < 3; ch++)
    {
        uint64_t aSum = 0;
        for (int k = 0; k < 4; k++)
            aSum += (aTaps[k] & SUMS[ch]) * a[k];
        r |= (((theDest & L.M[ch]) * inv / 256) & L.M[ch]) +
             ((aSum / 256 * theTint.mPlus1[ch]) >> L.h[ch] << L.S[ch]);
    }
    return static_cast<uint32_t>(r);
}
} // namespace

// The tinted kernels, every one forced in turn, against the mask formula on each format, over
// seeded random spans and tints (alpha and channels 0 and 255 among them).
TEST(SurfaceRotateSpansTest, TintedKernelsMatchTheMaskFormulaOnEveryFormat)
{
    for (BlitIsa anIsa : SupportedIsas())
    {
        SCOPED_TRACE(IsaName(anIsa));
        const SurfaceRotateSpanFuncs& f = GetSurfaceRotateSpanFuncs(anIsa);
        std::mt19937 aRandom(530);
        for (int aTrial = 0; aTrial < 3000; aTrial++)
        {
            const Case c = RandomCase(aRandom);
            auto aChannel = [&]
            {
                return static_cast<uint32_t>(Random(aRandom, 0, 3) == 0 ? 255 * Random(aRandom, 0, 1)
                                                                        : Random(aRandom, 0, 255));
            };
            const SurfaceRotateTint aTint = {aChannel(), {aChannel() + 1, aChannel() + 1, aChannel() + 1}};
            std::vector<uint32_t> aDest32(static_cast<size_t>(c.mCount));
            std::vector<uint16_t> aDest565(aDest32.size()), aDest555(aDest32.size());
            for (size_t i = 0; i < aDest32.size(); i++)
            {
                aDest32[i] = static_cast<uint32_t>(aRandom());
                aDest565[i] = static_cast<uint16_t>(aRandom());
                aDest555[i] = static_cast<uint16_t>(aRandom());
            }
            const std::vector<uint32_t> aBefore32 = aDest32;
            const std::vector<uint16_t> aBefore565 = aDest565, aBefore555 = aDest555;
            f.mTint32(aDest32.data(), c.mCount, c.mSpan, aTint);
            f.mTint565(aDest565.data(), c.mCount, c.mSpan, aTint);
            f.mTint555(aDest555.data(), c.mCount, c.mSpan, aTint);
            for (int i = 0; i < c.mCount; i++)
            {
                const int64_t u = c.mSpan.u + i * c.mSpan.cu, v = c.mSpan.v + i * c.mSpan.sv;
                ASSERT_EQ(aDest32[i],
                          ExpectedTinted(c.mSource, c.mWidth, u, v, aBefore32[i], aTint, LAYOUT_32))
                    << "trial " << aTrial << " pixel " << i;
                ASSERT_EQ(aDest565[i], static_cast<uint16_t>(ExpectedTinted(
                                           c.mSource, c.mWidth, u, v, aBefore565[i], aTint, LAYOUT_565)))
                    << "trial " << aTrial << " pixel " << i;
                ASSERT_EQ(aDest555[i], static_cast<uint16_t>(ExpectedTinted(
                                           c.mSource, c.mWidth, u, v, aBefore555[i], aTint, LAYOUT_555)))
                    << "trial " << aTrial << " pixel " << i;
            }
        }
    }
}
