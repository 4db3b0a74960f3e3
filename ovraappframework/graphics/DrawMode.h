// The draw mode passed with every drawing call.
#pragma once

namespace Ovra
{
enum DrawMode
{
    DrawMode_Normal = 0,   // alpha blend
    DrawMode_Additive = 1, // add the source weighted by its alpha, each channel saturating
};
} // namespace Ovra
