// The bilinear sample, the 16.16 floor and the worked values of the filtered fillers.
#include "ovraappframework/swtri/SWTriSample.inl"

#include "SWTriPixelFixture.h"

using namespace swtritest;

namespace
{
// Global colour for cases that should get no tint or fade from it: all four values are 255, with
// alpha first as in the other global arrays here.
const std::array<int32_t, 4> NO_GLOBAL = {255, 255, 255, 255};
// A full colour channel in 16.16 fixed point (255 << 16), the form vertex colour fields take.
constexpr int32_t WHITE = 0xFF0000;

// u and v of a sample point whose fractions after the half-texel step are theWu - 1
// and theWv - 1 (the odd fractions of the sample).
uint32_t Sample(const SWTriTextureInfo& theInfo, int32_t theU, int32_t theV)
{
    // Reads the texels through swtri::Texels of the info and passes the signed 16.16 coordinates
    // to the sampler as unsigned words; every caller here passes a nonnegative position.
    return swtri::BilinearSample(swtri::Texels(&theInfo), static_cast<uint32_t>(theU),
                                 static_cast<uint32_t>(theV));
}

// For example WithFraction(1, 21845) = 0x10000 + 0x8000 + 21844 = 0x1D554; with 0x8000 taken off,
// the whole part is 1 and the fraction is 21844.
constexpr int32_t WithFraction(int32_t theWhole, int32_t theW)
{
    return (theWhole << 16) + 0x8000 + (theW - 1);
}
} // namespace

TEST(SWTriFilterTest, FixedFloorClearsTheFraction)
{
    // The floor rounds toward negative infinity, not toward zero: -0x4000 (-0.25) and -1 both give
    // -0x10000, while -0x10000 is already whole and stays. At the extremes, clearing the low bits
    // must not overflow: 0x7FFFFFFF keeps its integer part 0x7FFF, and INT32_MIN is unchanged.
    const int32_t aCases[][2] = {{0x18000, 0x10000},
                                 {0, 0},
                                 {-0x4000, -0x10000},
                                 {-0x10000, -0x10000},
                                 {0x7FFFFFFF, 0x7FFF0000},
                                 {INT32_MIN, INT32_MIN},
                                 {-1, -0x10000}};
    for (const auto& aCase : aCases)
        EXPECT_EQ(SWTri_FixedFloor(aCase[0]), aCase[1]) << aCase[0];
}

// The expected words follow one pattern. Filtered alpha is 254 for a whole tap, 252 for four
// quarters, 127 for a half and 63 for a quarter. Each channel is 255 × alpha >> 8: 254 → 253, 252
// → 251, 127 → 126, 63 → 62. A tap past a row's end reads the next row, so only the rows before or
// after the array lose weight.
TEST(SWTriFilterTest, BilinearSampleOfAWhiteTexture)
{
    TestTexture aTexture(4, 4);
    const SWTriTextureInfo anInfo = MakeTextureInfo(aTexture);
    struct Case
    {
        const char* mName;
        double mU, mV;
        uint32_t mFiltered;
    };
    // clang-format off
    const Case aCases[] = {
        {"centre of texel (0, 0)", 0.5, 0.5, 0xFEFDFDFD},
        {"centre of texel (2, 1)", 2.5, 1.5, 0xFEFDFDFD},
        {"corner shared by four texels", 2.0, 2.0, 0xFCFBFBFB},
        {"top edge, upper taps before the array", 0.5, 0.0, 0x7F7E7E7E},
        {"top-left corner, only texel 0", 0.0, 0.0, 0x3F3E3E3E},
        {"bottom edge, lower taps past the count", 1.5, 4.0, 0x7F7E7E7E},
        {"right edge reads the next row", 4.0, 1.5, 0xFEFDFDFD},
        {"right edge of the last row", 4.0, 3.5, 0x7F7E7E7E},
    };
    // clang-format on
    for (const Case& aCase : aCases)
        EXPECT_EQ(Sample(anInfo, Fixed(aCase.mU), Fixed(aCase.mV)), aCase.mFiltered) << aCase.mName;

    // Between the centres the filtered white lies between 251 and 254.
    EXPECT_EQ(Sample(anInfo, WithFraction(1, 21845), WithFraction(1, 12337)), 0xFBFAFAFAu);
    // Sweeps u over [1, 2) in steps of 97 while v rises from 1.5 at a third of that rate. This
    // crosses many fractions around the texel centres, and on all-white texels the alpha must stay
    // between 251 and 254 and blue at most 253.
    for (int32_t aStep = 0; aStep < 0x10000; aStep += 97)
    {
        const uint32_t aFiltered = Sample(anInfo, 0x10000 + aStep, 0x18000 + aStep / 3);
        ASSERT_GE(aFiltered >> 24, 251u);
        ASSERT_LE(aFiltered >> 24, 254u);
        ASSERT_LE(aFiltered & 0xFF, 253u);
    }
}

TEST(SWTriFilterTest, BilinearSampleWeightsEachTapByItsAlpha)
{
    TestTexture aTexture(4, 4, 0xFFFFFFFF);
    aTexture.Texel(3, 0) = ARGB(255, 255, 0, 0);
    aTexture.Texel(0, 1) = ARGB(255, 0, 0, 255);
    aTexture.Texel(1, 2) = ARGB(0, 255, 0, 0);
    aTexture.Texel(2, 3) = ARGB(255, 128, 64, 32);
    const SWTriTextureInfo anInfo = MakeTextureInfo(aTexture);
    // Left edge of row 1: half to the last texel of row 0, half to the first of row 1.
    EXPECT_EQ(Sample(anInfo, 0, Fixed(1.5)), ARGB(254, 126, 0, 126));
    // On row 0 the left half lies before the array.
    EXPECT_EQ(Sample(anInfo, 0, Fixed(0.5)), ARGB(127, 126, 126, 126));
    // Halfway between opaque white and a red texel of alpha 0: the red adds nothing.
    EXPECT_EQ(Sample(anInfo, Fixed(1.0), Fixed(2.5)), ARGB(127, 126, 126, 126));
    // At the centre of texel (2, 3) only its own tap counts, scaled as white is: 128 → 127, 64 →
    // 63, 32 → 31.
    EXPECT_EQ(Sample(anInfo, Fixed(2.5), Fixed(3.5)), ARGB(254, 127, 63, 31));

    // Taps of alpha 0 give the zero word even though their colour is white, so the colour channels
    // are weighted by alpha.
    TestTexture aClear(2, 2, 0x00FFFFFF);
    const SWTriTextureInfo aClearInfo = MakeTextureInfo(aClear);
    EXPECT_EQ(Sample(aClearInfo, Fixed(1.0), Fixed(1.0)), 0u);
    // At a texel centre, alpha 9 becomes 9 × 254 >> 8 = 8 and alpha 10 becomes 9; the filler test
    // uses this pair, where filtered 8 draws nothing and filtered 9 blends.
    TestTexture aNine(2, 2, ARGB(9, 255, 255, 255)), aTen(2, 2, ARGB(10, 255, 255, 255));
    const SWTriTextureInfo aNineInfo = MakeTextureInfo(aNine), aTenInfo = MakeTextureInfo(aTen);
    EXPECT_EQ(Sample(aNineInfo, Fixed(0.5), Fixed(0.5)) >> 24, 8u);
    EXPECT_EQ(Sample(aTenInfo, Fixed(0.5), Fixed(0.5)) >> 24, 9u);
}

// Entries 17, 19, 25 and 27 are paired with entries 32 higher on the same flags. Over white with
// global alpha 0, entry 27 stores alpha 254 and entry 59 stores 255. Global alpha 0 still moves
// white channels to 254, yet over a pixel of alpha 0 the word stays as it was.
TEST_F(PixelTest, BilinearFillers)
{
    TestTexture aWhite(4, 4);
    const SWTriTextureInfo aWhiteInfo = MakeTextureInfo(aWhite);
    struct Case
    {
        const char* mName;
        int32_t mEntry;
        double mU, mV;
        std::array<int32_t, 4> mGlobal;
        uint32_t mDest;
        uint32_t mExpected;
    };
    // clang-format off
    const Case aCases[] = {
        {"texel centre, opaque", 17, 1.5, 1.5, NO_GLOBAL, 0, ARGB(255, 253, 253, 253)},
        {"texel centre, opaque", 49, 1.5, 1.5, NO_GLOBAL, 0, ARGB(255, 253, 253, 253)},
        {"shared corner", 17, 2.0, 2.0, NO_GLOBAL, 0, ARGB(255, 251, 251, 251)},
        {"top edge: opaque dark grey", 17, 0.5, 0.0, NO_GLOBAL, 0, ARGB(255, 126, 126, 126)},
        {"top-left corner", 49, 0.0, 0.0, NO_GLOBAL, 0, ARGB(255, 62, 62, 62)},
        {"global alpha 128 over black", 51, 1.5, 1.5, {128, 255, 255, 255}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"global alpha 128 over white", 51, 1.5, 1.5, {128, 255, 255, 255}, 0xFFFFFFFF, ARGB(255, 253, 253, 253)},
        {"global alpha 128 over white", 19, 1.5, 1.5, {128, 255, 255, 255}, 0xFFFFFFFF, ARGB(255, 253, 253, 253)},
        {"global alpha 128 over transparent", 19, 1.5, 1.5, {128, 255, 255, 255}, 0, ARGB(126, 253, 253, 253)},
        // Premultiplied 63 over a transparent pixel: the quotient 256 is held to 255.
        {"premultiplied channel equal to alpha", 19, 1.5, 1.5, {64, 255, 255, 255}, 0, ARGB(62, 255, 255, 255)},
        {"texture alpha, texel centre", 25, 1.5, 1.5, NO_GLOBAL, 0, ARGB(255, 253, 253, 253)},
        {"texture alpha, texel centre", 57, 1.5, 1.5, NO_GLOBAL, 0, ARGB(255, 253, 253, 253)},
        {"global 128 over black", 27, 1.5, 1.5, {128, 255, 255, 255}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"global 128 over black", 59, 1.5, 1.5, {128, 255, 255, 255}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"global 241 blends", 27, 1.5, 1.5, {241, 255, 255, 255}, ARGB(255, 0, 0, 0), ARGB(255, 237, 237, 237)},
        {"global 242 stores opaque", 27, 1.5, 1.5, {242, 255, 255, 255}, 0, ARGB(255, 238, 238, 238)},
        {"global 0 still blends", 27, 1.5, 1.5, {0, 255, 255, 255}, 0xFFFFFFFF, ARGB(254, 254, 254, 254)},
        {"global 0 still blends", 59, 1.5, 1.5, {0, 255, 255, 255}, 0xFFFFFFFF, ARGB(255, 254, 254, 254)},
        {"global 0 over transparent keeps the pixel", 27, 1.5, 1.5, {0, 255, 255, 255}, 0x00ABCDEF, 0x00ABCDEF},
        {"global 0 over transparent keeps the pixel", 19, 1.5, 1.5, {0, 255, 255, 255}, 0x00ABCDEF, 0x00ABCDEF},
    };
    // clang-format on
    for (const Case& aCase : aCases)
    {
        const PixelCase aPixel = {aCase.mName, aCase.mEntry, 0, {}, aCase.mDest, aCase.mExpected};
        EXPECT_EQ(DrawPixelWith(aPixel, aCase.mGlobal, &aWhiteInfo, Fixed(aCase.mU), Fixed(aCase.mV)),
                  aCase.mExpected)
            << aCase.mName << ", entry " << aCase.mEntry;
    }
    // The sampler gives alpha 251 and channels 250 at this point, and entry 25 writes those
    // channels at alpha 255 over a transparent pixel, as it does with a texel centre's 254.
    const PixelCase aBetween = {"between centres", 25, 0, {}, 0, ARGB(255, 250, 250, 250)};
    EXPECT_EQ(DrawPixelWith(aBetween, NO_GLOBAL, &aWhiteInfo, WithFraction(1, 21845), WithFraction(1, 12337)),
              ARGB(255, 250, 250, 250));
}

// The later blocks tie the filter to the fillers' thresholds: a texel of alpha 9 filters to 8 and
// leaves the pixel alone, alpha 10 filters to 9 and blends, and vertex alpha -1 acts as 0.
TEST_F(PixelTest, BilinearTextureAlphaFillers)
{
    // Row 0: opaque white, then alpha 0; sampled halfway between them.
    TestTexture aHalf(2, 1, 0xFFFFFFFF);
    // None of 12, 34 or 56 appears in the expected words, so a tap of alpha 0 adds no colour.
    aHalf.Texel(1, 0) = ARGB(0, 12, 34, 56);
    const SWTriTextureInfo aHalfInfo = MakeTextureInfo(aHalf);
    struct Case
    {
        int32_t mEntry;
        uint32_t mDest;
        uint32_t mExpected;
    };
    // clang-format off
    const Case aCases[] = {
        {25, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {25, 0xFFFFFFFF, ARGB(255, 253, 253, 253)},
        {25, 0, ARGB(126, 253, 253, 253)},
        {57, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {57, 0xFFFFFFFF, ARGB(255, 253, 253, 253)},
        {57, 0x00FFFFFF, ARGB(255, 253, 253, 253)},
    };
    // clang-format on
    for (const Case& aCase : aCases)
    {
        const PixelCase aPixel = {"halfway to alpha 0", aCase.mEntry, 0, {}, aCase.mDest, aCase.mExpected};
        // u = 1.0 lies halfway between the two texel centres, giving alpha 127. Over a transparent
        // pixel entry 25 keeps a partial alpha of 126, while entry 57 gives over 0x00FFFFFF the
        // same word as over opaque white.
        EXPECT_EQ(DrawPixelWith(aPixel, NO_GLOBAL, &aHalfInfo, Fixed(1.0), Fixed(0.5)), aCase.mExpected)
            << "entry " << aCase.mEntry << " over " << std::hex << aCase.mDest;
    }

    // clang-format off
    const PixelCase aColoured[] = {
        {"texel colour at its centre", 25, ARGB(255, 128, 64, 32), {}, 0, ARGB(255, 127, 63, 31)},
        {"filtered alpha 8 draws nothing", 25, ARGB(9, 255, 255, 255), {}, 0x12345678, 0x12345678},
        {"filtered alpha 8 draws nothing", 57, ARGB(9, 255, 255, 255), {}, 0x12345678, 0x12345678},
        {"filtered alpha 9 blends", 25, ARGB(10, 255, 255, 255), {}, 0xFFFFFFFF, ARGB(255, 253, 253, 253)},
        {"vertex alpha 128", 29, 0xFFFFFFFF, {128 << 16, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"vertex alpha 128", 61, 0xFFFFFFFF, {128 << 16, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"vertex alpha 128", 21, 0xFFFFFFFF, {128 << 16, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"vertex alpha 128", 53, 0xFFFFFFFF, {128 << 16, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"vertex alpha -1 acts as 0", 29, 0xFFFFFFFF, {-1, WHITE, WHITE, WHITE}, 0x00ABCDEF, 0x00ABCDEF},
    };
    // clang-format on
    Run(aColoured, NO_GLOBAL);

    // The global colour onto white vertices: alpha 127.5, channels 254 1/256.
    // clang-format off
    const PixelCase aBoth[] = {
        {"global onto vertex colours", 31, 0xFFFFFFFF, {WHITE, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 124, 124, 124)},
        {"global onto vertex colours", 63, 0xFFFFFFFF, {WHITE, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 124, 124, 124)},
        {"global onto vertex colours", 23, 0xFFFFFFFF, {WHITE, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 124, 124, 124)},
    };
    // clang-format on
    Run(aBoth, {128, 255, 255, 255});

    // A white texture of alpha 240 under global alpha 121 over a transparent pixel:
    // premultiplied 112 at alpha 112 makes the quotient 256, stored as 255.
    // clang-format off
    const PixelCase aSpill[] = {
        {"quotient 256 held to 255", 27, ARGB(240, 255, 255, 255), {}, 0, ARGB(111, 255, 255, 255)},
    };
    // clang-format on
    Run(aSpill, {121, 255, 255, 255});
}
