// A plain SDL window for tests and tools until the window code supplies the real one: it
// starts SDL's video subsystem, opens a hidden window and reads back the window's surface.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace platform
{
// A pixel of theWindow's surface, what was last shown in it, as 0xRRGGBB; 0 outside the
// surface or without one.
uint32_t ReadWindowPixel(SDL_Window* theWindow, int32_t theX, int32_t theY);
// The size of theWindow's surface; false without one.
bool GetWindowSurfaceSize(SDL_Window* theWindow, int32_t* theWidth, int32_t* theHeight);

class SdlTestWindow
{
public:
    SdlTestWindow(int32_t theWidth, int32_t theHeight);
    ~SdlTestWindow();
    SdlTestWindow(const SdlTestWindow&) = delete;
    SdlTestWindow& operator=(const SdlTestWindow&) = delete;

    // Null, with the reason in GetError, when SDL could not open it.
    SDL_Window* GetWindow() const { return mWindow; }
    const std::string& GetError() const { return mError; }
    // A pixel of the window's surface as 0xRRGGBB; 0 outside it or without a surface.
    uint32_t ReadPixel(int32_t theX, int32_t theY) const { return ReadWindowPixel(mWindow, theX, theY); }

private:
    SDL_Window* mWindow = nullptr;
    bool mVideoStarted = false;
    std::string mError;
};
} // namespace platform
