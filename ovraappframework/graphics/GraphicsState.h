// The drawing state of a context: destination, translation, scale, clip rectangle,
// colour, font, draw mode and switches. Plain and copyable; contexts stack copies of it.
#pragma once

#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/DrawMode.h"
#include "ovraappframework/graphics/Rect.h"

namespace Ovra
{
class Font;
class Image;

class GraphicsState
{
public:
    Image* mDestImage = nullptr; // not owned
    float mTransX = 0;
    float mTransY = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    // The fixed point of the scale in destination coordinates, translation included.
    float mScaleOrigX = 0;
    float mScaleOrigY = 0;
    TRectangle<int> mClipRect;
    Color mColor;
    Font* mFont = nullptr; // not owned
    int mDrawMode = DrawMode_Normal;
    bool mTintImages = false;
    bool mFastStretch = false;
    bool mColorCodesEnabled = true;
    bool mLinearFilter = false;
    bool mIs3D = false;

    GraphicsState() = default;
    GraphicsState(const GraphicsState&) = default;
    GraphicsState& operator=(const GraphicsState&) = default;
};
} // namespace Ovra
