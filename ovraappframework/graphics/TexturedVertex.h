// The vertex of textured triangles: destination position, texture coordinates as
// fractions of the texture, and a packed 0xAARRGGBB colour.
#pragma once

#include <cstdint>

namespace Ovra
{
struct TexturedVertex
{
    float x, y, u, v;
    uint32_t color;
};
} // namespace Ovra
