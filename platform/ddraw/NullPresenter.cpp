/*
 * Hands back the sizes, format and frequency that tests set, and records each presented frame by
 * pointer only. When the surface warns that the memory under the last frame is about to change,
 * the frame's rows are copied into the presenter's own buffer, and the frame is pointed there.
 * GetLastPixel then reads whichever of the two the frame points at, with the same arithmetic.
 */
#include "platform/ddraw/NullPresenter.h"

#include <cstring>

namespace platform
{
void NullPresenter::GetClientSize(int32_t* theWidth, int32_t* theHeight)
{
    *theWidth = mClientWidth;
    *theHeight = mClientHeight;
}

bool NullPresenter::GetDesktopSize(int32_t* theWidth, int32_t* theHeight)
{
    *theWidth = mDesktopWidth;
    *theHeight = mDesktopHeight;
    // Success needs both sides positive, so the default 0 x 0 desktop reports failure while still
    // writing the zeros out.
    return mDesktopWidth > 0 && mDesktopHeight > 0;
}

void NullPresenter::SetClientSize(int32_t theWidth, int32_t theHeight)
{
    mClientWidth = theWidth;
    mClientHeight = theHeight;
}

void NullPresenter::SetDesktopSize(int32_t theWidth, int32_t theHeight)
{
    mDesktopWidth = theWidth;
    mDesktopHeight = theHeight;
}

void NullPresenter::Present(const DDFrame& theFrame)
{
    // Nothing is copied until the memory changes under the frame (see PixelsChanging).
    mLastFrame = theFrame;
    ++mPresentCount;
}

void NullPresenter::PixelsChanging(const uint8_t* thePixels)
{
    // The copy happens at most once per shown frame: other memory, a null pointer, or a frame
    // already pointing at mLastPixels leaves everything as is.
    if (thePixels == nullptr || mLastFrame.mPixels != thePixels || OwnsLastFrame())
        return;
    // Rows are packed without the surface's padding, for example 640 pixels at 16 bits make 1280
    // bytes, whatever the source pitch.
    const size_t aRowBytes = static_cast<size_t>(mLastFrame.mWidth) * (mLastFrame.mBitCount / 8);
    mLastPixels.resize(aRowBytes * static_cast<size_t>(mLastFrame.mHeight));
    for (int32_t y = 0; y < mLastFrame.mHeight; ++y)
        std::memcpy(mLastPixels.data() + y * aRowBytes,
                    mLastFrame.mPixels + static_cast<ptrdiff_t>(y) * mLastFrame.mPitch, aRowBytes);
    mLastFrame.mPixels = mLastPixels.data();
    // The pitch becomes the packed row size so GetLastPixel's offset arithmetic reads the copy as
    // it read the surface.
    mLastFrame.mPitch = static_cast<int32_t>(aRowBytes);
}

uint32_t NullPresenter::GetLastPixel(int32_t theX, int32_t theY) const
{
    if (mLastFrame.mPixels == nullptr || theX < 0 || theY < 0 || theX >= mLastFrame.mWidth ||
        theY >= mLastFrame.mHeight)
        return 0;
    const uint32_t aBytes = mLastFrame.mBitCount / 8;
    const uint8_t* aPixel =
        mLastFrame.mPixels + static_cast<ptrdiff_t>(theY) * mLastFrame.mPitch + theX * aBytes;
    uint32_t aValue = 0;
    // Byte i fills bits 8i upward, so the bytes 0x11, 0x22, 0x33 of a 24-bit pixel read as
    // 0x332211.
    for (uint32_t i = 0; i < aBytes; ++i)
        aValue |= static_cast<uint32_t>(aPixel[i]) << (8 * i);
    return aValue;
}
} // namespace platform
