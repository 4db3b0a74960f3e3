// One corner of a textured triangle: position in destination pixels, texture
// coordinates as fractions (0 to 1) of the texture's width and height, and a packed
// 0xAARRGGBB colour. Five 32-bit fields in this order.
#pragma once

#include <cstdint>

namespace Ovra
{
struct TexturedVertex
{
    float x;
    float y;
    float u;
    float v;
    uint32_t color;
};

static_assert(sizeof(TexturedVertex) == 20, "five 32-bit fields");
} // namespace Ovra
