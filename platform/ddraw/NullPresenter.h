// The "null" presenter driver: shows nothing, keeps the last frame and counts the presents,
// and reports a window, desktop and monitor that tests set. The last frame is read where the
// surface holds it; the presenter copies it only when that memory is about to change or go
// away before another frame is shown.
#pragma once

#include "platform/ddraw/DDPresenter.h"

#include <vector>

namespace platform
{
class NullPresenter final : public DDPresenter
{
public:
    const char* GetDriverName() const override { return "null"; }
    void GetClientSize(int32_t* theWidth, int32_t* theHeight) override;
    bool GetDesktopSize(int32_t* theWidth, int32_t* theHeight) override;
    DesktopFormat GetDesktopFormat() override { return mDesktopFormat; }
    uint32_t GetMonitorFrequency() override { return mFrequency; }
    void Present(const DDFrame& theFrame) override;
    void PixelsChanging(const uint8_t* thePixels) override;

    // 800 x 600 until set.
    void SetClientSize(int32_t theWidth, int32_t theHeight);
    // None (0 x 0) until set.
    void SetDesktopSize(int32_t theWidth, int32_t theHeight);
    // X8R8G8B8 until set.
    void SetDesktopFormat(DesktopFormat theFormat) { mDesktopFormat = theFormat; }
    // 60 until set; 0 makes GetMonitorFrequency fail.
    void SetMonitorFrequency(uint32_t theFrequency) { mFrequency = theFrequency; }

    int GetPresentCount() const { return mPresentCount; }
    // The last frame as it was shown; no pixels before the first.
    const DDFrame& GetLastFrame() const { return mLastFrame; }
    // Whether the last frame's pixels are the presenter's own copy (else still the surface's).
    bool OwnsLastFrame() const { return mLastFrame.mPixels != nullptr && mLastFrame.mPixels == mLastPixels.data(); }
    // A pixel of the last frame as stored; 0 outside it.
    uint32_t GetLastPixel(int32_t theX, int32_t theY) const;

private:
    int32_t mClientWidth = 800;
    int32_t mClientHeight = 600;
    int32_t mDesktopWidth = 0;
    int32_t mDesktopHeight = 0;
    DesktopFormat mDesktopFormat = DesktopFormat::X8R8G8B8;
    uint32_t mFrequency = 60;
    int mPresentCount = 0;
    std::vector<uint8_t> mLastPixels;
    DDFrame mLastFrame;
};
} // namespace platform
