/*
 * Puts frames of the DirectDraw layer into an SDL window's surface and answers desktop questions
 * from the SDL display mode of the window's display. Present takes the window surface and
 * BlitFrame wraps the frame's pixels in a temporary SDL surface. A 16-bit frame is first widened
 * into mWidened through mConverter. BlitFrame then paints black bars outside the frame's target
 * rectangle and copies or stretches the picture into it, after which Present updates the window. A
 * failed present is written to debug output once per presenter, as mReported records.
 */
#include "platform/sdl/SdlPresenter.h"

#include "platform/win32/DebugOutput.h"

#include <SDL.h>

namespace platform
{
namespace
{
// Exact SDL formats are matched first, then the bit depth decides. For example, an unlisted 16-bit
// format becomes R5G6B5 and any depth not listed becomes X8R8G8B8. ARGB8888 and ABGR8888 count as
// X8 formats, so their alpha bits are not reported.
DesktopFormat FromSdlFormat(uint32_t theFormat)
{
    switch (theFormat)
    {
    case SDL_PIXELFORMAT_RGB565:
        return DesktopFormat::R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
        return DesktopFormat::X1R5G5B5;
    case SDL_PIXELFORMAT_BGR565:
        return DesktopFormat::B5G6R5;
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
        return DesktopFormat::X8R8G8B8;
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888:
        return DesktopFormat::X8B8G8R8;
    default:
        break;
    }
    switch (SDL_BITSPERPIXEL(theFormat))
    {
    case 8:
        return DesktopFormat::P8;
    case 15:
    case 16:
        return DesktopFormat::R5G6B5;
    case 24:
        return DesktopFormat::R8G8B8;
    default:
        return DesktopFormat::X8R8G8B8;
    }
}

// A negative display index is SDL's failure, for example for a window it cannot place, and then
// display 0 is asked instead. True only when SDL filled theMode.
bool DesktopMode(SDL_Window* theWindow, SDL_DisplayMode* theMode)
{
    int aDisplay = SDL_GetWindowDisplayIndex(theWindow);
    return SDL_GetDesktopDisplayMode(aDisplay < 0 ? 0 : aDisplay, theMode) == 0;
}
} // namespace

// SDL hints are process-wide, so this setting also holds for every other SDL window's surface in
// the program.
SdlPresenter::SdlPresenter(SDL_Window* theWindow) : mWindow(theWindow)
{
    // Frames are drawn in memory and go straight to the window. Through a GL texture instead,
    // SDL would also replace the window's X window on the first present: a shown window would
    // vanish and come back, and a window manager would place it anew.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// This is the size of the SDL window in SDL's window units, not the Win32 outer size. Both values
// start at 0 so that something defined is stored even if SDL writes nothing.
void SdlPresenter::GetClientSize(int32_t* theWidth, int32_t* theHeight)
{
    int aWidth = 0;
    int aHeight = 0;
    SDL_GetWindowSize(mWindow, &aWidth, &aHeight);
    *theWidth = aWidth;
    *theHeight = aHeight;
}

// A mode of zero or negative size counts as unknown; the outputs are left untouched whenever this
// returns false.
bool SdlPresenter::GetDesktopSize(int32_t* theWidth, int32_t* theHeight)
{
    SDL_DisplayMode aMode;
    if (!DesktopMode(mWindow, &aMode) || aMode.w <= 0 || aMode.h <= 0)
        return false;
    *theWidth = aMode.w;
    *theHeight = aMode.h;
    return true;
}

// When the display mode cannot be read, the answer is X8R8G8B8.
DesktopFormat SdlPresenter::GetDesktopFormat()
{
    SDL_DisplayMode aMode;
    if (!DesktopMode(mWindow, &aMode))
        return DesktopFormat::X8R8G8B8;
    return FromSdlFormat(aMode.format);
}

// SDL reports 0 for an unspecified refresh rate; here 0, or a negative rate, means unknown.
uint32_t SdlPresenter::GetMonitorFrequency()
{
    SDL_DisplayMode aMode;
    if (!DesktopMode(mWindow, &aMode) || aMode.refresh_rate <= 0)
        return 0;
    return static_cast<uint32_t>(aMode.refresh_rate);
}

// Nothing is returned, so a failure shows only in the one-time debug message.
void SdlPresenter::Present(const DDFrame& theFrame)
{
    std::string anError;
    SDL_Surface* aTarget = SDL_GetWindowSurface(mWindow);
    // The steps short-circuit in order: without a surface nothing is blitted, and the window is
    // updated only after a successful blit.
    bool aShown =
        aTarget != nullptr && BlitFrame(theFrame, aTarget, &anError) && SDL_UpdateWindowSurface(mWindow) == 0;
    if (!aShown && !mReported)
    {
        // BlitFrame fills anError on its own failures; it stays empty when the surface or the
        // update failed, and then SDL's last error explains it.
        if (anError.empty())
            anError = SDL_GetError();
        OutputDebugStringA(("SdlPresenter: cannot present: " + anError + "\n").c_str());
        mReported = true;
    }
}

bool SdlPresenter::BlitFrame(const DDFrame& theFrame, SDL_Surface* theTarget, std::string* theError)
{
    // Only 16, 24 and 32 bits are accepted; an 8-bit paletted frame is refused with its own
    // message before SDL is asked.
    if (theFrame.mBitCount != 16 && theFrame.mBitCount != 24 && theFrame.mBitCount != 32)
    {
        *theError = "frames of " + std::to_string(theFrame.mBitCount) + " bits cannot be shown";
        return false;
    }
    SDL_Surface* aSource = nullptr;
    if (theFrame.mBitCount == 16)
    {
        // The widened rows are 4 bytes per pixel and tightly packed: a 640x480 frame gives a pitch
        // of 2560 and a buffer of 2560*480 bytes.
        const int32_t aPitch = theFrame.mWidth * 4;
        // mWidened is reused from frame to frame. It must stay unchanged while aSource lives,
        // because that surface points into it rather than holding a copy.
        mWidened.resize(static_cast<size_t>(aPitch) * theFrame.mHeight);
        mConverter.Convert16(theFrame.mPixels, theFrame.mPitch, mWidened.data(), aPitch, theFrame.mWidth,
                             theFrame.mHeight, theFrame.mRedMask, theFrame.mGreenMask, theFrame.mBlueMask);
        aSource = SDL_CreateRGBSurfaceWithFormatFrom(mWidened.data(), theFrame.mWidth, theFrame.mHeight, 32,
                                                     aPitch, SDL_PIXELFORMAT_RGB888);
    }
    else
        aSource =
            SDL_CreateRGBSurfaceFrom(const_cast<uint8_t*>(theFrame.mPixels), theFrame.mWidth,
                                     theFrame.mHeight, static_cast<int>(theFrame.mBitCount), theFrame.mPitch,
                                     theFrame.mRedMask, theFrame.mGreenMask, theFrame.mBlueMask, 0);
    if (aSource == nullptr)
    {
        *theError = SDL_GetError();
        return false;
    }
    // With no blending the source pixels replace the target's, whatever their unused bits hold.
    SDL_SetSurfaceBlendMode(aSource, SDL_BLENDMODE_NONE);
    const RECT& aTarget = theFrame.mTarget;
    const int aWidth = theTarget->w;
    const int aHeight = theTarget->h;
    // The top and bottom bars span the full width, and the side bars span only the target's
    // height. For an 800x600 surface with target {80,0,720,600}, the top and bottom bars have
    // height 0, and the side bars are 80 wide at x 0 and x 720.
    const SDL_Rect aBars[4] = {
        {0, 0, aWidth, aTarget.top},
        {0, aTarget.bottom, aWidth, aHeight - aTarget.bottom},
        {0, aTarget.top, aTarget.left, aTarget.bottom - aTarget.top},
        {aTarget.right, aTarget.top, aWidth - aTarget.right, aTarget.bottom - aTarget.top},
    };
    const uint32_t aBlack = SDL_MapRGB(theTarget->format, 0, 0, 0);
    // Bars of zero or negative size, as when the target touches or passes an edge, are skipped.
    for (const SDL_Rect& aBar : aBars)
        if (aBar.w > 0 && aBar.h > 0)
            SDL_FillRect(theTarget, &aBar, aBlack);
    SDL_Rect aDest = {aTarget.left, aTarget.top, aTarget.right - aTarget.left, aTarget.bottom - aTarget.top};
    const bool isScaled = aDest.w != theFrame.mWidth || aDest.h != theFrame.mHeight;
    bool aBlitted = false;
    // Other targets, and every unscaled frame, go through SDL_BlitScaled, which copies or scales
    // to the nearest pixel.
    if (isScaled && theTarget->format->BytesPerPixel == 4)
    {
        // A scaled picture is filtered: the linear stretch needs the target's own format.
        SDL_Surface* aSame = aSource->format->format == theTarget->format->format
                                 ? aSource
                                 : SDL_ConvertSurface(aSource, theTarget->format, 0);
        // A converted copy exists only for this stretch and is freed right after, whatever the
        // result.
        aBlitted = aSame != nullptr && SDL_SoftStretchLinear(aSame, nullptr, theTarget, &aDest) == 0;
        if (aSame != nullptr && aSame != aSource)
            SDL_FreeSurface(aSame);
    }
    else
        aBlitted = SDL_BlitScaled(aSource, nullptr, theTarget, &aDest) == 0;
    if (!aBlitted)
        *theError = SDL_GetError();
    // Freeing the wrapper leaves the pixels themselves with the frame or with mWidened.
    SDL_FreeSurface(aSource);
    return aBlitted;
}

// The two checks come before the presenter is made, so a failure returns null with a message in
// theError.
std::unique_ptr<DDPresenter> OpenSdlPresenter(SDL_Window* theWindow, std::string* theError)
{
    if (theWindow == nullptr)
    {
        *theError = "sdl: no SDL window given";
        return nullptr;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        *theError = "sdl: SDL's video subsystem is not running";
        return nullptr;
    }
    return std::make_unique<SdlPresenter>(theWindow);
}
} // namespace platform
