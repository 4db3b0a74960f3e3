// Worked pixel values of the vertex-colour, point-sampled and texture-alpha fillers.
#include "SWTriPixelFixture.h"

using namespace swtritest;

namespace
{
// Also used as an alpha interpolant: 255.0 is above 240, so every case whose alpha is WHITE takes
// the opaque store rather than a blend.
constexpr int32_t WHITE = 0xFF0000; // a colour interpolant of 255.0
// The global colour has alpha first, then red, green and blue. It is not an identity for entries
// that apply it: entry 26 turns a texel channel of 128 into 127.
const std::array<int32_t, 4> NO_GLOBAL = {255, 255, 255, 255};
} // namespace

// Each case runs on entries 4 and 36, the same flags 32 entries apart. The cases pin the alpha
// bands: above 240 stores opaque, 8.0 and below writes nothing, and anything between blends. For
// alpha 240 over black, red 200 becomes 200 x 240 / 256 = 187.5, stored as 187. For 8.0 plus one
// unit it becomes 200 x 8 / 256 = 6.25, stored as 6. The two entries part over white (227 against
// 226) and over transparent destinations, where only entry 4 stores the blended alpha.
TEST_F(PixelTest, VertexColourFillers)
{
    // clang-format off
    const PixelCase aCases[] = {
        {"above 240 stores opaque", 4, 0, {0xF00001, 200 << 16, 100 << 16, 50 << 16}, ARGB(0, 1, 2, 3), ARGB(255, 200, 100, 50)},
        {"above 240 stores opaque", 36, 0, {0xF00001, 200 << 16, 100 << 16, 50 << 16}, ARGB(0, 1, 2, 3), ARGB(255, 200, 100, 50)},
        {"240 blends with 240", 4, 0, {0xF00000, 200 << 16, 100 << 16, 50 << 16}, ARGB(255, 0, 0, 0), ARGB(255, 187, 93, 46)},
        {"240 blends with 240", 36, 0, {0xF00000, 200 << 16, 100 << 16, 50 << 16}, ARGB(255, 0, 0, 0), ARGB(255, 187, 93, 46)},
        {"8.0 writes nothing", 4, 0, {0x80000, WHITE, WHITE, WHITE}, 0x12345678, 0x12345678},
        {"8.0 writes nothing", 36, 0, {0x80000, WHITE, WHITE, WHITE}, 0x12345678, 0x12345678},
        {"just above 8 blends with 8", 4, 0, {0x80001, 200 << 16, 100 << 16, 50 << 16}, ARGB(255, 0, 0, 0), ARGB(255, 6, 3, 1)},
        {"just above 8 blends with 8", 36, 0, {0x80001, 200 << 16, 100 << 16, 50 << 16}, ARGB(255, 0, 0, 0), ARGB(255, 6, 3, 1)},
        {"opaque store drops fractions", 4, 0, {WHITE, 0xC8FFFF, 0x400000, 0x20FFFF}, 0, ARGB(255, 200, 64, 32)},
        {"opaque store drops fractions", 36, 0, {WHITE, 0xC8FFFF, 0x400000, 0x20FFFF}, 0, ARGB(255, 200, 64, 32)},
        {"128 over transparent", 4, 0, {128 << 16, 200 << 16, 100 << 16, 50 << 16}, 0, ARGB(127, 200, 100, 50)},
        {"128 over black", 4, 0, {128 << 16, 200 << 16, 100 << 16, 50 << 16}, ARGB(255, 0, 0, 0), ARGB(255, 100, 50, 25)},
        {"128 over white", 4, 0, {128 << 16, 200 << 16, 100 << 16, 50 << 16}, 0xFFFFFFFF, ARGB(255, 227, 177, 152)},
        {"128 over black", 36, 0, {128 << 16, 200 << 16, 100 << 16, 50 << 16}, ARGB(255, 0, 0, 0), ARGB(255, 100, 50, 25)},
        {"128 over white", 36, 0, {128 << 16, 200 << 16, 100 << 16, 50 << 16}, 0xFFFFFFFF, ARGB(255, 226, 176, 151)},
        {"destination alpha ignored", 36, 0, {128 << 16, 200 << 16, 100 << 16, 50 << 16}, 0x00FFFFFF, ARGB(255, 226, 176, 151)},
        {"red fraction takes part", 4, 0, {200 << 16, 0x1FFFF, 0, 0}, 0, ARGB(199, 1, 0, 0)},
        {"red without fraction", 4, 0, {200 << 16, 0x10000, 0, 0}, 0, ARGB(199, 0, 0, 0)},
        {"red fraction dropped", 36, 0, {200 << 16, 0x1FFFF, 0, 0}, 0, ARGB(255, 0, 0, 0)},
        {"red without fraction", 36, 0, {200 << 16, 0x10000, 0, 0}, 0, ARGB(255, 0, 0, 0)},
        // Interpolants carried out of range by rounding are held to 0 .. 255.99.
        {"alpha -1 writes nothing", 4, 0, {-1, WHITE, WHITE, WHITE}, 0x12345678, 0x12345678},
        {"alpha -1 writes nothing", 36, 0, {-1, WHITE, WHITE, WHITE}, 0x12345678, 0x12345678},
        {"blue 256 stores 255", 4, 0, {WHITE, 0, 0x400000, 0x1000000}, 0, ARGB(255, 0, 64, 255)},
        {"blue 256 stores 255", 36, 0, {WHITE, 0, 0x400000, 0x1000000}, 0, ARGB(255, 0, 64, 255)},
        {"blue 256 blends as 255", 4, 0, {128 << 16, 0, 0, 0x1000000}, ARGB(255, 0, 0, 0), ARGB(255, 0, 0, 127)},
        {"blue 256 blends as 255", 36, 0, {128 << 16, 0, 0, 0x1000000}, ARGB(255, 0, 0, 0), ARGB(255, 0, 0, 127)},
    };
    // clang-format on
    Run(aCases, NO_GLOBAL);

    // The global colour scales the vertex colours once: 255 x 254 / 256 is above 240.
    // clang-format off
    const PixelCase aGlobalCases[] = {
        {"global alpha 254", 6, 0, {WHITE, WHITE, WHITE, WHITE}, 0, ARGB(255, 254, 254, 254)},
        {"global alpha 254", 38, 0, {WHITE, WHITE, WHITE, WHITE}, 0x00123456, ARGB(255, 254, 254, 254)},
        {"global tint keeps only whole parts", 6, 0, {WHITE, 200 << 16, 100 << 16, 50 << 16}, 0, ARGB(255, 199, 99, 49)},
    };
    // clang-format on
    Run(aGlobalCases, {254, 255, 255, 255});
}

// Entries differing by 1, by 8 or by both from the first of each group carry no texture bit. A
// drawn pixel must therefore match the group's first entry exactly, with the destination at
// 0x80808080 and global alpha 128.
TEST_F(PixelTest, VertexColourBlendEqualsLinearFilterAndTextureAlphaTwins)
{
    // Without a texture the linear-filter and texture-alpha bits change nothing.
    const int32_t aTwins[][4] = {{4, 5, 12, 13}, {6, 7, 14, 15}, {36, 37, 44, 45}, {38, 39, 46, 47}};
    // The first entry of each group is compared with itself too, which only checks that two
    // identical draws agree.
    for (const auto& aGroup : aTwins)
        for (int32_t anEntry : aGroup)
        {
            // mExpected is left at 0 because the first entry's draw is the reference. Only mEntry
            // varies within a group.
            const PixelCase aCase = {"twin",     anEntry, 0, {100 << 16, 10 << 16, 20 << 16, 30 << 16},
                                     0x80808080, 0};
            // The global alpha of 128 reaches the global-colour entries (6, 38 and their twins),
            // so the twins must agree on the global blend as well.
            EXPECT_EQ(DrawPixel(aCase, {128, 255, 255, 255}),
                      DrawPixel({"first", aGroup[0], 0, aCase.mColor, 0x80808080, 0}, {128, 255, 255, 255}))
                << anEntry;
        }
}

// Entries 16 and 48 store the texel alone. Entries 20 and 52 multiply it by the vertex colour,
// entries 18 and 50 by the global colour, and entries 22 and 54 by both. The texel's alpha byte
// never affects these stores. For example, texel red 128 under white vertex colour gives 128 x 255
// / 256 = 127.5, stored as 127.
TEST_F(PixelTest, PointSampledTexturedFillers)
{
    // clang-format off
    const PixelCase aCases[] = {
        {"texel stored opaque", 16, ARGB(0, 18, 52, 86), {}, 0x11111111, ARGB(255, 18, 52, 86)},
        {"texel stored opaque", 48, ARGB(0, 18, 52, 86), {}, 0x11111111, ARGB(255, 18, 52, 86)},
        {"texel alpha plays no part", 16, ARGB(0, 255, 255, 255), {}, 0, 0xFFFFFFFF},
        {"texel alpha plays no part", 20, ARGB(0, 128, 255, 0), {WHITE, WHITE, WHITE, WHITE}, 0, ARGB(255, 127, 254, 0)},
        {"vertex colours white", 20, ARGB(255, 128, 255, 0), {WHITE, WHITE, WHITE, WHITE}, 0, ARGB(255, 127, 254, 0)},
        {"vertex colours white", 52, ARGB(255, 128, 255, 0), {WHITE, WHITE, WHITE, WHITE}, 0, ARGB(255, 127, 254, 0)},
        {"vertex alpha 128", 20, 0xFFFFFFFF, {128 << 16, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"vertex alpha 128", 52, 0xFFFFFFFF, {128 << 16, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"vertex blue 256 acts as 255", 20, 0xFFFFFFFF, {WHITE, WHITE, WHITE, 0x1000000}, 0, ARGB(255, 254, 254, 254)},
        // Vertex alpha 0 blends with alpha 0; over a transparent pixel it keeps the pixel.
        {"vertex alpha 0 over transparent", 20, 0xFFFFFFFF, {0, WHITE, WHITE, WHITE}, 0x00ABCDEF, 0x00ABCDEF},
    };
    // clang-format on
    Run(aCases, NO_GLOBAL);

    // clang-format off
    const PixelCase aGlobal[] = {
        {"global colour modulates", 18, ARGB(255, 128, 255, 64), {}, 0, ARGB(255, 64, 254, 0)},
        {"global colour modulates", 50, ARGB(255, 128, 255, 64), {}, 0, ARGB(255, 64, 254, 0)},
    };
    // clang-format on
    Run(aGlobal, {255, 128, 255, 0});

    // clang-format off
    const PixelCase aBoth[] = {
        {"global onto vertex colours", 22, 0xFFFFFFFF, {WHITE, WHITE, WHITE, WHITE}, 0, ARGB(255, 253, 253, 126)},
        {"global onto vertex colours", 54, 0xFFFFFFFF, {WHITE, WHITE, WHITE, WHITE}, 0, ARGB(255, 253, 253, 126)},
    };
    // clang-format on
    Run(aBoth, {255, 255, 255, 128});
}

// Global alpha bands on the textured global-colour entries: 241 stores opaque and 240 blends. At
// alpha 0 or 1 the result is a blend, except over a transparent destination. There, entries 18 and
// 26 keep the word, while entry 58 rewrites it opaque with each channel scaled by 255/256. For
// example, 0x12 = 18 becomes 18 x 255 / 256 = 17.9, stored as 0x11.
TEST_F(PixelTest, GlobalAlphaThresholds)
{
    // A case of its own, because the global alpha changes per case and no vertex colour is needed.
    struct Case
    {
        // The filler entry; 18/50 and 26/58 are pairs 32 apart.
        int32_t mEntry;
        // Goes into the global colour's first element; the other three stay 255.
        int32_t mGlobalAlpha;
        // The single texel of the 1 x 1 texture that DrawPixel builds.
        uint32_t mTexel;
        // The word placed in pixel (0, 0) before the draw.
        uint32_t mDest;
        // The word pixel (0, 0) must hold after the draw.
        uint32_t mExpected;
    };
    // clang-format off
    const Case aCases[] = {
        {18, 241, 0xFFFFFFFF, ARGB(255, 0, 0, 0), ARGB(255, 254, 254, 254)},
        {50, 241, 0xFFFFFFFF, ARGB(255, 0, 0, 0), ARGB(255, 254, 254, 254)},
        {18, 240, 0xFFFFFFFF, ARGB(255, 0, 0, 0), ARGB(255, 237, 237, 237)},
        {50, 240, 0xFFFFFFFF, ARGB(255, 0, 0, 0), ARGB(255, 237, 237, 237)},
        {26, 241, 0xFFFFFFFF, ARGB(255, 0, 0, 0), ARGB(255, 254, 254, 254)},
        {26, 240, 0xFFFFFFFF, ARGB(255, 0, 0, 0), ARGB(255, 237, 237, 237)},
        // Alpha 0 still blends: the destination is weighted by 256 or 255 less nothing.
        {18, 0, 0xFFFFFFFF, 0xFFFFFFFF, ARGB(254, 254, 254, 254)},
        {50, 0, 0xFFFFFFFF, 0xFFFFFFFF, ARGB(255, 254, 254, 254)},
        {50, 0, 0xFFFFFFFF, ARGB(255, 128, 128, 128), ARGB(255, 127, 127, 127)},
        {50, 1, 0xFFFFFFFF, ARGB(255, 128, 128, 128), ARGB(255, 127, 127, 127)},
        {26, 0, 0xFFFFFFFF, 0xFFFFFFFF, ARGB(254, 254, 254, 254)},
        {58, 0, 0xFFFFFFFF, 0xFFFFFFFF, ARGB(255, 254, 254, 254)},
        // ...except over a transparent pixel, whose word is kept (the combined alpha is 0).
        {18, 0, 0xFFFFFFFF, 0x00123456, 0x00123456},
        {18, 1, 0xFFFFFFFF, 0x00123456, 0x00123456},
        {26, 0, 0xFFFFFFFF, 0x00123456, 0x00123456},
        {58, 0, 0xFFFFFFFF, 0x00123456, ARGB(255, 0x11, 0x33, 0x55)},
    };
    // clang-format on
    for (const Case& aCase : aCases)
    {
        // The colour interpolants are all zero, so only the texel and the global colour feed the
        // pixel.
        const PixelCase aPixel = {"global alpha", aCase.mEntry,   aCase.mTexel, {},
                                  aCase.mDest,    aCase.mExpected};
        // mExpected is also in aPixel but unused here; the comparison is made directly.
        EXPECT_EQ(DrawPixel(aPixel, {aCase.mGlobalAlpha, 255, 255, 255}), aCase.mExpected)
            << "entry " << aCase.mEntry << " global alpha " << aCase.mGlobalAlpha;
    }
}

// Entries 24 and 56 gate on the texel's alpha. Alpha 8 writes nothing, 9 through 239 blend, and
// 240 stores opaque, whereas vertex alpha 240 still blends. White at alpha 239 over black gives
// 255 x 239 / 256 = 238.07, stored as 238. Entries 28 and 60 add vertex colours, but the texel
// alpha test comes before that scaling.
TEST_F(PixelTest, TextureAlphaPointFillers)
{
    // clang-format off
    const PixelCase aCases[] = {
        {"alpha 8 writes nothing", 24, ARGB(8, 255, 255, 255), {}, 0x12345678, 0x12345678},
        {"alpha 8 writes nothing", 56, ARGB(8, 255, 255, 255), {}, 0x12345678, 0x12345678},
        {"alpha 9 blends", 24, ARGB(9, 0, 0, 0), {}, 0xFFFFFFFF, ARGB(255, 245, 245, 245)},
        {"alpha 239 blends", 24, ARGB(239, 255, 255, 255), {}, ARGB(255, 0, 0, 0), ARGB(255, 238, 238, 238)},
        {"alpha 239 blends", 56, ARGB(239, 255, 255, 255), {}, ARGB(255, 0, 0, 0), ARGB(255, 238, 238, 238)},
        {"alpha 240 stores opaque", 24, ARGB(240, 16, 32, 48), {}, 0, ARGB(255, 16, 32, 48)},
        {"alpha 240 stores opaque", 56, ARGB(240, 16, 32, 48), {}, 0, ARGB(255, 16, 32, 48)},
        {"half red over blue", 24, ARGB(128, 255, 0, 0), {}, ARGB(255, 0, 0, 255), ARGB(255, 127, 0, 127)},
        {"half red over blue", 56, ARGB(128, 255, 0, 0), {}, ARGB(255, 0, 0, 255), ARGB(255, 127, 0, 126)},
        {"destination top byte ignored", 56, ARGB(128, 255, 0, 0), {}, ARGB(0, 0, 0, 255), ARGB(255, 127, 0, 126)},
        {"stored alpha is one less", 24, ARGB(128, 255, 0, 0), {}, 0, ARGB(127, 254, 0, 0)},
        {"vertex alpha scales", 28, 0xFFFFFFFF, {128 << 16, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"vertex alpha scales", 60, 0xFFFFFFFF, {128 << 16, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 126, 126, 126)},
        {"texel alpha gates before scaling", 28, ARGB(8, 255, 255, 255), {WHITE, WHITE, WHITE, WHITE}, 0x12345678, 0x12345678},
    };
    // clang-format on
    Run(aCases, NO_GLOBAL);

    // clang-format off
    const PixelCase aGlobal[] = {
        {"global white scales to 254", 26, ARGB(255, 128, 128, 128), {}, 0, ARGB(255, 127, 127, 127)},
        {"global white scales to 254", 58, ARGB(255, 128, 128, 128), {}, 0, ARGB(255, 127, 127, 127)},
    };
    // clang-format on
    Run(aGlobal, NO_GLOBAL);

    // Entry 30: the copies carry alpha 127.5 and channels 254 1/256.
    // clang-format off
    const PixelCase aBoth[] = {
        {"global onto vertex colours", 30, 0xFFFFFFFF, {WHITE, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 124, 124, 124)},
        {"global onto vertex colours", 62, 0xFFFFFFFF, {WHITE, WHITE, WHITE, WHITE}, ARGB(255, 0, 0, 0), ARGB(255, 124, 124, 124)},
    };
    // clang-format on
    Run(aBoth, {128, 255, 255, 255});
}

// The texels are read back through entry 16, so each drawn pixel shows which column and row were
// sampled.
TEST_F(PixelTest, PointSampleAddressesTexelsByRowAndColumn)
{
    // Texel (c, r) of a 4 x 4 texture holds (0, c, r, 7); the triangle (0,0), (4,0),
    // (0,4) carries u = x + du and v = y + dv.
    TestTexture aTexture(4, 4);
    // Red holds the column and green the row; alpha 0 checks that the stored word still comes out
    // with alpha 255.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            aTexture.Texel(c, r) = ARGB(0, c, r, 7);
    // The same info backs every aDraw call below.
    const SWTriTextureInfo anInfo = MakeTextureInfo(aTexture);

    // Draws the 4 x 4 triangle with its texture coordinates shifted by (theDU, theDV) and returns
    // pixel (theX, theY).
    auto aDraw = [&](double theDU, double theDV, int32_t theX, int32_t theY)
    {
        // Zeroed so that the colour interpolants, unused by entry 16, are defined.
        SWTriScanVertex aVertices[3] = {};
        const double aCorners[3][2] = {{0, 0}, {4, 0}, {0, 4}};
        for (int i = 0; i < 3; ++i)
        {
            // The vertices sit on whole pixels, so pixel centres fall at .5.
            aVertices[i].x = Fixed(aCorners[i][0]);
            aVertices[i].y = Fixed(aCorners[i][1]);
            // u and v follow x and y, so the centre (c + 0.5, r + 0.5) samples column c + du and
            // row r + dv.
            aVertices[i].u = Fixed(aCorners[i][0] + theDU);
            aVertices[i].v = Fixed(aCorners[i][1] + theDV);
        }
        // Uncovered pixels keep 0x5A5A5A5A.
        TestTarget aTarget(4, 4, 0x5A5A5A5A);
        // Entry 16 uses point sampling with no vertex or global colour.
        DrawEntry(16, aVertices, aTarget, &anInfo, NO_GLOBAL.data());
        return aTarget.At(theX, theY);
    };
    // Visits pixels with c + r < 4. Those with c + r = 3 have centres on the diagonal, and the
    // test expects them drawn.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c + r < 4; ++c)
            EXPECT_EQ(aDraw(0, 0, c, r), ARGB(255, c, r, 7)) << c << "," << r;
    // u = 4.0 reads on into the next row; v = 4.0 is at the texel count: black.
    EXPECT_EQ(aDraw(1, 0, 3, 0), ARGB(255, 0, 1, 7));
    // Pixel (0, 3) samples v = 3.5 + 1 = 4.5, which is row 4 of 4. The read gives black with alpha
    // 255, and the pixel is still written.
    EXPECT_EQ(aDraw(0, 1, 0, 3), 0xFF000000u);
    // u = -1.0 is column 65535, beyond the texture.
    EXPECT_EQ(aDraw(-1, 0, 0, 2), 0xFF000000u);

    // In a 512 x 256 texture the same u in row 0 reads texel (511, 127).
    TestTexture aWide(512, 256, 0);
    // The index is row x width + column, and 127 x 512 + 511 = 65535, the column that u = -1 maps
    // to.
    aWide.Texel(511, 127) = ARGB(0, 1, 2, 3);
    // A separate info for the wide texture; anInfo still describes the 4 x 4 one.
    const SWTriTextureInfo aWideInfo = MakeTextureInfo(aWide);
    // mTexel is unused here because DrawPixelWith receives aWideInfo directly.
    const PixelCase aCase = {"u = -1", 16, 0, {}, 0, ARGB(255, 1, 2, 3)};
    // Every vertex carries u = -1 and v = 0.5, so the one pixel reads row 0 at column 65535.
    EXPECT_EQ(DrawPixelWith(aCase, NO_GLOBAL, &aWideInfo, Fixed(-1), Fixed(0.5)), ARGB(255, 1, 2, 3));
    // Texture-alpha fillers leave the pixel where the index falls outside.
    const PixelCase anOutside = {"outside", 24, 0, {}, 0x12345678, 0x12345678};
    // Column 4 of row 3 gives index 3 x 4 + 4 = 16, equal to the texel count. Entry 24 leaves the
    // destination word untouched, whereas entry 16 above writes black.
    EXPECT_EQ(DrawPixelWith(anOutside, NO_GLOBAL, &anInfo, Fixed(4.5), Fixed(3.5)), 0x12345678u);
}
