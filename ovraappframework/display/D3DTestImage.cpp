/*
 * Holds a zero-filled 32-bit pixel buffer sized width times height; Fill overwrites every pixel
 * with one colour.
 */
#include "ovraappframework/display/D3DTestImage.h"

#include <algorithm>

namespace Ovra
{
D3DTestImage::D3DTestImage(int theWidth, int theHeight)
    : mBits(static_cast<size_t>(theWidth) * theHeight, 0), mWidth(theWidth), mHeight(theHeight)
{
}

D3DTestImage::~D3DTestImage() = default;

void D3DTestImage::Fill(uint32_t theColor)
{
    std::fill(mBits.begin(), mBits.end(), theColor);
}
} // namespace Ovra
