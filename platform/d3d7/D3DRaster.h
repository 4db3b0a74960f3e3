// The software device's rasterizer: triangles through span loops, the same triangles
// through a plain per-pixel evaluator (kept to check the loops against), lines and clears.
// The rules are the device's (D3DSoftwareDevice.h).
#pragma once

#include "platform/d3d7/D3D7.h"
#include "platform/d3d7/D3DPixels.h"

namespace platform::d3d
{
// Positions beyond this many pixels from the origin, and texture coordinates beyond this
// many texels, are more than the 64-bit edge and attribute arithmetic holds: such a
// primitive is skipped.
inline constexpr double MAX_POSITION = 8192.0;
inline constexpr double MAX_TEXEL_COORDINATE = 32768.0;

struct TargetView
{
    uint8_t* mPixels = nullptr;
    int32_t mPitch = 0;
    SurfaceFormat mFormat;
    RECT mClip = {0, 0, 0, 0}; // viewport within the target; nothing is written outside
};

enum class Cull
{
    NONE,
    CLOCKWISE,        // D3DCULL_CW: triangles wound clockwise on the screen go
    COUNTERCLOCKWISE, // D3DCULL_CCW
};

struct DrawState
{
    TextureView mTexture;
    StageOp mColorOp = StageOp::MODULATE;
    StageOp mAlphaOp = StageOp::TEXTURE;
    BlendMode mBlend = BlendMode::REPLACE;
    Cull mCull = Cull::NONE;
};

void DrawTriangle(const TargetView& theTarget, const DrawState& theState, const D3DTLVERTEX& theFirst,
                  const D3DTLVERTEX& theSecond, const D3DTLVERTEX& theThird);
// Two triangles that make an axis-aligned rectangle (sharing its diagonal, with one affine
// value for every interpolant) drawn as one, a span a row, through the span kernels; the
// pixels are those DrawTriangle gives the two. False, having drawn nothing, for any other
// pair or where no kernel draws them.
bool DrawRectangle(const TargetView& theTarget, const DrawState& theState,
                   const D3DTLVERTEX* const theFirst[3], const D3DTLVERTEX* const theSecond[3]);
void DrawTriangleReference(const TargetView& theTarget, const DrawState& theState,
                           const D3DTLVERTEX& theFirst, const D3DTLVERTEX& theSecond,
                           const D3DTLVERTEX& theThird);
void DrawLine(const TargetView& theTarget, const DrawState& theState, const D3DTLVERTEX& theStart,
              const D3DTLVERTEX& theEnd);
// theRect already lies within theTarget's clip.
void FillRect(const TargetView& theTarget, const RECT& theRect, uint32_t theColor);
} // namespace platform::d3d
