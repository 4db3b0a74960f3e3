// The "sdl" presenter driver: each frame becomes an SDL surface over the primary's memory and
// masks and is blitted into the window's surface; a scaled frame is stretched with linear
// filtering (on 32-bit window surfaces; nearest pixel otherwise). 16-bit frames
// are first widened to X8R8G8B8 by our own table (SDL's scaled and unscaled blits widen
// green differently). Main thread only, as SDL's video functions are.
#pragma once

#include "platform/ddraw/DDPresenter.h"
#include "platform/ddraw/FrameConverter.h"

#include <vector>

struct SDL_Surface;

namespace platform
{
class SdlPresenter final : public DDPresenter
{
public:
    explicit SdlPresenter(SDL_Window* theWindow);

    const char* GetDriverName() const override { return "sdl"; }
    void GetClientSize(int32_t* theWidth, int32_t* theHeight) override;
    bool GetDesktopSize(int32_t* theWidth, int32_t* theHeight) override;
    DesktopFormat GetDesktopFormat() override;
    uint32_t GetMonitorFrequency() override;
    void Present(const DDFrame& theFrame) override;

    // Draws theFrame into theTarget as Present does, black around the frame's target
    // rectangle. False, with SDL's reason, when SDL refuses or the frame has 8 bits.
    bool BlitFrame(const DDFrame& theFrame, SDL_Surface* theTarget, std::string* theError);

private:
    SDL_Window* mWindow;
    FrameConverter mConverter;
    std::vector<uint8_t> mWidened;
    // Only the first failed present is reported.
    bool mReported = false;
};

// The driver's entry in the presenter table: needs a window and SDL's video subsystem.
std::unique_ptr<DDPresenter> OpenSdlPresenter(SDL_Window* theWindow, std::string* theError);
} // namespace platform
