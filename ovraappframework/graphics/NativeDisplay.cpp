/*
 * Zeroes every mask, bit count and shift of the display pixel format on construction; the virtual
 * destructor does nothing more.
 */
#include "ovraappframework/graphics/NativeDisplay.h"

namespace Ovra
{
NativeDisplay::NativeDisplay()
    : mBitCount(0), mRedMask(0), mGreenMask(0), mBlueMask(0), mRedBits(0), mGreenBits(0), mBlueBits(0),
      mRedShift(0), mGreenShift(0), mBlueShift(0)
{
}

NativeDisplay::~NativeDisplay() = default;
} // namespace Ovra
