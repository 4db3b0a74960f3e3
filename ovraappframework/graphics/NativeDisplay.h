// The pixel format of the display, as the software image packs its premultiplied data
// for it. The display back end derives from it and fills the fields.
#pragma once

namespace Ovra
{
class NativeDisplay
{
public:
    int mBitCount;
    int mRedMask;
    int mGreenMask;
    int mBlueMask;
    int mRedBits;
    int mGreenBits;
    int mBlueBits;
    int mRedShift;
    int mGreenShift;
    int mBlueShift;

    NativeDisplay();
    NativeDisplay(const NativeDisplay&) = default;
    NativeDisplay& operator=(const NativeDisplay&) = default;
    virtual ~NativeDisplay();
};
} // namespace Ovra
