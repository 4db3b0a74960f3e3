// Worked pixel values of the 16-bit fillers, one table per family; every row is drawn
// on R5G6B5 and on X1R5G5B5.
#include "SWTriPixel16Fixture.h"

using namespace swtritest;

namespace
{
// Every channel at 255, alpha included, so a uniform texture of it gives a known filtered texel.
constexpr uint32_t WHITE_TEXEL = 0xFFFFFFFF;

// A white global colour with only its alpha varied, in a, r, g, b order.
std::array<int32_t, 4> Global(int32_t theAlpha)
{
    return {theAlpha, 255, 255, 255};
}
} // namespace

// The cases fix the vertex-colour thresholds: alpha at or below 8.0 leaves the destination, above
// 240.0 stores the colour, and anything between blends, so even white blended over white lands at
// 29 in five bits. Only integer parts count and channels keep their top bits: red 128 gives 128 >>
// 3 = 16, green 64 gives 16 in six bits and 8 in five, blue 32 gives 4, hence 0x8204 and 0x4104.
// With alpha 128, red 200 over black lands at 12, the top five bits of 200 × 128 / 256 = 100.
// Flags 13 give the same pixels as flags 4.
TEST_F(PixelTest16, VertexColourFillers)
{
    // clang-format off
    const Case16 aCases[] = {
        {"opaque red 128, green 64, blue 32", 4, 0, 0, 0, {FULL, 128 << 16, 64 << 16, 32 << 16}, WHITE_GLOBAL, WHITE16, 0x8204, 0x4104},
        {"white at alpha 240.0 over white", 4, 0, 0, 0, {0xF00000, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, 0xEF9D, 0x77BD},
        {"one step above 240.0 stores", 4, 0, 0, 0, {0xF00001, FULL, FULL, FULL}, WHITE_GLOBAL, BLACK16, 0xFFFF, 0x7FFF},
        {"alpha 8.0 leaves the pixel", 4, 0, 0, 0, {0x80000, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, WHITE16, WHITE16},
        {"one step above 8.0 blends with k = 30", 4, 0, 0, 0, {0x80001, 0, 0, 0}, WHITE_GLOBAL, WHITE16, R5G6B5(29, 59, 29), X1R5G5B5(29, 29, 29)},
        {"alpha 0 leaves the pixel", 4, 0, 0, 0, {0, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, WHITE16, WHITE16},
        {"half alpha over black", 4, 0, 0, 0, {128 << 16, 200 << 16, 100 << 16, 50 << 16}, WHITE_GLOBAL, BLACK16, R5G6B5(12, 12, 3), X1R5G5B5(12, 6, 3)},
        {"fractions play no part", 4, 0, 0, 0, {FULL, 0x07FFFF, 0x03FFFF, 0x07FFFF}, WHITE_GLOBAL, WHITE16, 0x0000, 0x0000},
        // Interpolants carried out of range by rounding are held to 0 .. 255.99.
        {"alpha one step below 0 reads 0", 4, 0, 0, 0, {-1, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, WHITE16, WHITE16},
        {"red one step below 0 reads 0", 4, 0, 0, 0, {FULL, -1, 0, 0}, WHITE_GLOBAL, WHITE16, 0x0000, 0x0000},
        {"blue 256.0 reads 255", 4, 0, 0, 0, {FULL, 0, 0, 0x1000000}, WHITE_GLOBAL, BLACK16, 0x001F, 0x001F},
        {"texture alpha and linear bits change nothing", 13, 0, 0, 0, {128 << 16, 200 << 16, 100 << 16, 50 << 16}, WHITE_GLOBAL, BLACK16, R5G6B5(12, 12, 3), X1R5G5B5(12, 6, 3)},
    };
    // clang-format on
    Run(aCases);
}

// Global (255, 128, 64, 32) under white vertices gives red 255 × 128 / 256 = 127.5, whose integer
// 127 is 15 in five bits; green 255 × 64 / 256 = 63.75, so 63, which is 15 in six bits and 7 in
// five; blue 31.875, so 3. At global 255 each channel is 254.004, still 31 and 63. Global alpha 0
// leaves the pixel, as vertex alpha 0 does. The stored or blended X1R5G5B5 results here have bit
// 15 clear even over WHITE16.
TEST_F(PixelTest16, VertexColourFillersWithGlobalColour)
{
    // White vertices under the global colour: 255 x m / 256 with the fraction kept.
    // clang-format off
    const Case16 aCases[] = {
        {"global 255, 128, 64, 32 stores", 6, 0, 0, 0, WHITE_VERTICES, {255, 128, 64, 32}, WHITE16, R5G6B5(15, 15, 3), X1R5G5B5(15, 7, 3)},
        {"global alpha 128 over black", 6, 0, 0, 0, WHITE_VERTICES, Global(128), BLACK16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"global alpha 128 over white", 6, 0, 0, 0, WHITE_VERTICES, Global(128), WHITE16, R5G6B5(30, 62, 30), X1R5G5B5(30, 30, 30)},
        {"global alpha 0 leaves the pixel", 6, 0, 0, 0, WHITE_VERTICES, Global(0), WHITE16, WHITE16, WHITE16},
        {"254 1/256 still fills the field", 6, 0, 0, 0, WHITE_VERTICES, WHITE_GLOBAL, BLACK16, 0xFFFF, 0x7FFF},
        {"texture alpha and linear bits change nothing", 15, 0, 0, 0, WHITE_VERTICES, Global(128), WHITE16, R5G6B5(30, 62, 30), X1R5G5B5(30, 30, 30)},
    };
    // clang-format on
    Run(aCases);
}

// Flags 16 copy the texel and ignore its alpha: a white texel of alpha 0 stores white. Under a
// global alpha 241 stores and 240 blends, but global alpha 0 no longer leaves the pixel: white
// turns 31 and 63 into 30 and 61, the destination scaled by 31/32 (31 × 31 / 32 = 30.03, 63 × 31 /
// 32 = 61.03). A texel channel of 8 under global 255 becomes 8 × 255 / 256 = 7.97, so 7, which is
// 0 in five bits and 1 in six. At flags 22, 241 × 255 >> 8 = 240 blends and 242 gives 241, which
// stores.
TEST_F(PixelTest16, NearestTexelFillers)
{
    // clang-format off
    const Case16 aCases[] = {
        {"white texel stored", 16, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, 0xFFFF, 0x7FFF},
        {"white texel of alpha 0 stored alike", 16, 0x00FFFFFF, 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, BLACK16, 0xFFFF, 0x7FFF},
        {"red 128, green 64, blue 32", 16, ARGB(255, 128, 64, 32), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, BLACK16, 0x8204, 0x4104},
        {"global alpha 241 stores", 18, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(241), BLACK16, 0xFFFF, 0x7FFF},
        {"global alpha 240 blends with k = 2", 18, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(240), BLACK16, R5G6B5(29, 59, 29), X1R5G5B5(29, 29, 29)},
        {"global alpha 240 over white", 18, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(240), WHITE16, R5G6B5(30, 62, 30), X1R5G5B5(30, 30, 30)},
        {"global alpha 128, white over black", 18, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(128), BLACK16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"global alpha 128, black over white", 18, ARGB(255, 0, 0, 0), 1.5, 1.5, NO_COLOR, Global(128), WHITE16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"global alpha 128, white over white", 18, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(128), WHITE16, R5G6B5(30, 62, 30), X1R5G5B5(30, 30, 30)},
        {"opacity 0 still scales by 31/32", 18, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(0), WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"global channel 255 makes 8 into 7", 18, ARGB(255, 8, 8, 8), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(0, 1, 0), X1R5G5B5(0, 0, 0)},
        {"vertex alpha 255 stores", 20, WHITE_TEXEL, 1.5, 1.5, WHITE_VERTICES, WHITE_GLOBAL, WHITE16, 0xFFFF, 0x7FFF},
        {"vertex alpha 0 still scales by 31/32", 20, WHITE_TEXEL, 1.5, 1.5, {0, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"vertex alpha one step below 0 reads 0", 20, WHITE_TEXEL, 1.5, 1.5, {-1, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"vertex red one step below 0 reads 0", 20, WHITE_TEXEL, 1.5, 1.5, {FULL, -1, FULL, FULL}, WHITE_GLOBAL, WHITE16, R5G6B5(0, 63, 31), X1R5G5B5(0, 31, 31)},
        // Entry 86 forms its alpha factor per pixel, 128 x 255 >> 8: one less than entry 82.
        {"both colours, global alpha 128", 22, WHITE_TEXEL, 1.5, 1.5, WHITE_VERTICES, Global(128), BLACK16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"both colours, global alpha 241 blends", 22, WHITE_TEXEL, 1.5, 1.5, WHITE_VERTICES, Global(241), BLACK16, R5G6B5(29, 59, 29), X1R5G5B5(29, 29, 29)},
        {"both colours, global alpha 242 stores", 22, WHITE_TEXEL, 1.5, 1.5, WHITE_VERTICES, Global(242), BLACK16, 0xFFFF, 0x7FFF},
        // The interpolant is held to 0 before the product: no factor of 255 from it.
        {"both colours, vertex alpha one step below 0", 22, WHITE_TEXEL, 1.5, 1.5, {-1, FULL, FULL, FULL}, Global(128), WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"both colours, vertex alpha 256.0 reads 255", 22, WHITE_TEXEL, 1.5, 1.5, {0x1000000, FULL, FULL, FULL}, Global(241), BLACK16, R5G6B5(29, 59, 29), X1R5G5B5(29, 29, 29)},
    };
    // clang-format on
    Run(aCases);
}

// At a texel centre the filtered white is 253, whose top bits still fill both fields; at the
// corner of four texels it is 251, so green drops to 251 >> 2 = 62 while red and blue stay 31; on
// the bottom edge it is 126, giving 15 and 31. Unlike flags 16, a white texel of alpha 0 stores
// black here. Global alphas 240 and 128 over white both come out 30, 62, 30, and a global alpha of
// 1 scales a white destination by 31/32 as alpha 0 does in the nearest fillers.
TEST_F(PixelTest16, BilinearFillers)
{
    // A 4 x 4 texture: (1.5, 1.5) is an interior texel centre, (2, 2) the corner of four.
    // clang-format off
    const Case16 aCases[] = {
        {"texel centre: 253 fills the fields", 17, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, 0xFFFF, 0x7FFF},
        {"midway between four texels: 251", 17, WHITE_TEXEL, 2.0, 2.0, NO_COLOR, WHITE_GLOBAL, BLACK16, R5G6B5(31, 62, 31), X1R5G5B5(31, 31, 31)},
        {"bottom edge: 126", 17, WHITE_TEXEL, 1.5, 4.0, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"transparent texture stores black", 17, 0x00FFFFFF, 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, 0x0000, 0x0000},
        {"texel colour 8 comes out 7", 17, ARGB(255, 8, 8, 8), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(0, 1, 0), X1R5G5B5(0, 0, 0)},
        {"global alpha 255 stores 251", 19, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, BLACK16, R5G6B5(31, 62, 31), X1R5G5B5(31, 31, 31)},
        {"global alpha 241 stores", 19, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(241), WHITE16, R5G6B5(29, 59, 29), X1R5G5B5(29, 29, 29)},
        {"global alpha 240 blends with d = 2", 19, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(240), WHITE16, R5G6B5(30, 62, 30), X1R5G5B5(30, 30, 30)},
        {"global alpha 128 blends with d = 16", 19, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(128), WHITE16, R5G6B5(30, 62, 30), X1R5G5B5(30, 30, 30)},
        {"coverage 0 still scales by 31/32", 19, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(1), WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"vertex alpha 128 over black", 21, WHITE_TEXEL, 1.5, 1.5, {128 << 16, FULL, FULL, FULL}, WHITE_GLOBAL, BLACK16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"vertex alpha one step below 0 reads 0", 21, WHITE_TEXEL, 1.5, 1.5, {-1, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"both colours, global alpha 128", 23, WHITE_TEXEL, 1.5, 1.5, WHITE_VERTICES, Global(128), BLACK16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"both colours, vertex alpha one step below 0", 23, WHITE_TEXEL, 1.5, 1.5, {-1, FULL, FULL, FULL}, Global(128), WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
    };
    // clang-format on
    Run(aCases);
}

// Texel alpha drives the blend: 8 leaves the pixel, 9 to 239 blend and 240 stores, one lower than
// the global-alpha thresholds of flags 18, where 240 blends and 241 stores. Alpha 9 over black
// gives 0x0841, that is 1, 2, 1 in R5G6B5 and 1, 1, 1 in X1R5G5B5, and alpha 128 over white gives
// 0xEF9D, the same pixel as vertex alpha 240.0 over white. A texel alpha of 8 leaves the pixel
// even under a global alpha of 0, which would otherwise scale it by 31/32.
TEST_F(PixelTest16, TextureAlphaNearestFillers)
{
    // clang-format off
    const Case16 aCases[] = {
        {"alpha 8 leaves the pixel", 24, ARGB(8, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, WHITE16, WHITE16},
        {"alpha 9 over black", 24, ARGB(9, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, BLACK16, 0x0841, 0x0421},
        {"alpha 128 over white never reaches white", 24, ARGB(128, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, 0xEF9D, 0x77BD},
        {"alpha 239 over black", 24, ARGB(239, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, BLACK16, R5G6B5(29, 59, 29), X1R5G5B5(29, 29, 29)},
        {"alpha 239 over white", 24, ARGB(239, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(30, 62, 30), X1R5G5B5(30, 30, 30)},
        {"alpha 240 stores", 24, ARGB(240, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, BLACK16, 0xFFFF, 0x7FFF},
        {"opaque red 128, green 64, blue 32", 24, ARGB(255, 128, 64, 32), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, 0x8204, 0x4104},
        {"global alpha 255 stores 254", 26, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, BLACK16, 0xFFFF, 0x7FFF},
        {"global alpha 241 stores", 26, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(241), BLACK16, 0xFFFF, 0x7FFF},
        {"global alpha 240 blends", 26, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(240), BLACK16, R5G6B5(29, 59, 29), X1R5G5B5(29, 29, 29)},
        {"global alpha 0 still scales by 31/32", 26, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(0), WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"texel alpha 8 leaves the pixel under any colour", 26, ARGB(8, 255, 255, 255), 1.5, 1.5, NO_COLOR, Global(0), WHITE16, WHITE16, WHITE16},
        {"vertex alpha 0 still scales by 31/32", 28, WHITE_TEXEL, 1.5, 1.5, {0, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"vertex alpha one step below 0 reads 0", 28, WHITE_TEXEL, 1.5, 1.5, {-1, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"both colours at 255: factor 254, alpha 253 stores", 30, WHITE_TEXEL, 1.5, 1.5, WHITE_VERTICES, WHITE_GLOBAL, BLACK16, 0xFFFF, 0x7FFF},
        {"both colours, global alpha 128", 30, WHITE_TEXEL, 1.5, 1.5, WHITE_VERTICES, Global(128), BLACK16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"both colours, vertex alpha one step below 0", 30, WHITE_TEXEL, 1.5, 1.5, {-1, FULL, FULL, FULL}, Global(128), WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
    };
    // clang-format on
    Run(aCases);
}

// Against the nearest fillers of flags 24, each threshold sits one alpha higher: alpha 9 leaves
// the pixel here but blends there, and 240 blends here but stores there, while 241 stores, as the
// case names put it, filtering turns 9 into 8 and 240 into 239. On the bottom edge white over
// black gives 15 and 31, over white 30 and 62. Vertex green 256.0 is held to 255 and, with the
// filtered white, gives green 62 in six bits and 31 in five. A texel alpha of 9 leaves the pixel
// whatever the vertex and global colours.
TEST_F(PixelTest16, TextureAlphaBilinearFillers)
{
    // clang-format off
    const Case16 aCases[] = {
        {"interior texel centre: a = 254 stores", 25, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, 0xFFFF, 0x7FFF},
        {"alpha 9 filters to 8 and is skipped", 25, ARGB(9, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, WHITE16, WHITE16},
        {"alpha 10 blends with d = 30", 25, ARGB(10, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"alpha 128 over white", 25, ARGB(128, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(30, 62, 30), X1R5G5B5(30, 30, 30)},
        {"alpha 240 filters to 239 and blends", 25, ARGB(240, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(30, 62, 30), X1R5G5B5(30, 30, 30)},
        {"alpha 241 stores", 25, ARGB(241, 255, 255, 255), 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(29, 59, 29), X1R5G5B5(29, 29, 29)},
        {"midway between four white texels", 25, WHITE_TEXEL, 2.0, 2.0, NO_COLOR, WHITE_GLOBAL, BLACK16, R5G6B5(31, 62, 31), X1R5G5B5(31, 31, 31)},
        {"bottom edge: 126 at summed weight 127", 25, WHITE_TEXEL, 1.5, 4.0, NO_COLOR, WHITE_GLOBAL, BLACK16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"bottom edge over white", 25, WHITE_TEXEL, 1.5, 4.0, NO_COLOR, WHITE_GLOBAL, WHITE16, R5G6B5(30, 62, 30), X1R5G5B5(30, 30, 30)},
        {"global alpha 255 stores 251", 27, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, WHITE_GLOBAL, BLACK16, R5G6B5(31, 62, 31), X1R5G5B5(31, 31, 31)},
        {"global alpha 0 still scales by 31/32", 27, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(0), WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"global alpha 128 over black", 27, WHITE_TEXEL, 1.5, 1.5, NO_COLOR, Global(128), BLACK16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"vertex alpha 0 still scales by 31/32", 29, WHITE_TEXEL, 1.5, 1.5, {0, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"vertex alpha one step below 0 reads 0", 29, WHITE_TEXEL, 1.5, 1.5, {-1, FULL, FULL, FULL}, WHITE_GLOBAL, WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"vertex green 256.0 reads 255", 29, WHITE_TEXEL, 1.5, 1.5, {FULL, 0, 0x1000000, 0}, WHITE_GLOBAL, BLACK16, R5G6B5(0, 62, 0), X1R5G5B5(0, 31, 0)},
        {"both colours, global alpha 128", 31, WHITE_TEXEL, 1.5, 1.5, WHITE_VERTICES, Global(128), BLACK16, R5G6B5(15, 31, 15), X1R5G5B5(15, 15, 15)},
        {"both colours, vertex alpha one step below 0", 31, WHITE_TEXEL, 1.5, 1.5, {-1, FULL, FULL, FULL}, Global(128), WHITE16, R5G6B5(30, 61, 30), X1R5G5B5(30, 30, 30)},
        {"texel alpha 9 skipped under any colour", 31, ARGB(9, 255, 255, 255), 1.5, 1.5, WHITE_VERTICES, Global(0), WHITE16, WHITE16, WHITE16},
    };
    // clang-format on
    Run(aCases);
}
