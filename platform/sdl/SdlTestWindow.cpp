/*
 * Gives tests a hidden SDL window of their own and reads back what was last drawn into its
 * surface. The constructor sets the same framebuffer hint as the presenter, starts video and opens
 * the window, recording SDL's reason on failure. The destructor undoes only the steps that
 * succeeded.
 */
#include "platform/sdl/SdlTestWindow.h"

#include <SDL.h>

#include <cstring>

namespace platform
{
SdlTestWindow::SdlTestWindow(int32_t theWidth, int32_t theHeight)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL counts video initialisations, so mVideoStarted makes the destructor quit only after its
    // own successful start.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        mError = SDL_GetError();
        return;
    }
    mVideoStarted = true;
    mWindow = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, theWidth, theHeight,
                               SDL_WINDOW_HIDDEN);
    if (mWindow == nullptr)
        mError = SDL_GetError();
}

// The window goes before the video subsystem is quit.
SdlTestWindow::~SdlTestWindow()
{
    if (mWindow != nullptr)
        SDL_DestroyWindow(mWindow);
    if (mVideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GetWindowSurfaceSize(SDL_Window* theWindow, int32_t* theWidth, int32_t* theHeight)
{
    SDL_Surface* aSurface = theWindow != nullptr ? SDL_GetWindowSurface(theWindow) : nullptr;
    if (aSurface == nullptr)
        return false;
    *theWidth = aSurface->w;
    *theHeight = aSurface->h;
    return true;
}

// Coordinates outside the surface give 0, the same as black.
uint32_t ReadWindowPixel(SDL_Window* theWindow, int32_t theX, int32_t theY)
{
    SDL_Surface* aSurface = theWindow != nullptr ? SDL_GetWindowSurface(theWindow) : nullptr;
    if (aSurface == nullptr || theX < 0 || theY < 0 || theX >= aSurface->w || theY >= aSurface->h)
        return 0;
    const int aBytes = aSurface->format->BytesPerPixel;
    const uint8_t* aPixel =
        static_cast<const uint8_t*>(aSurface->pixels) + theY * aSurface->pitch + theX * aBytes;
    uint32_t aValue = 0;
    // Only BytesPerPixel bytes are copied, which also covers 2- and 3-byte formats and needs no
    // aligned access.
    std::memcpy(&aValue, aPixel, static_cast<size_t>(aBytes));
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    // SDL_GetRGB scales each channel to 8 bits, so pure red on any surface reads back as 0xFF0000.
    SDL_GetRGB(aValue, aSurface->format, &r, &g, &b);
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}
} // namespace platform
