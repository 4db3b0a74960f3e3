// Presenters put a primary surface's pixels into a window. Each window has at most one,
// opened by the window code with the driver chosen by setting or environment: "sdl" (the
// default; an SDL surface over the primary's memory blitted into the window) or "null"
// (keeps the last frame, for tests; used only when asked for by name).
#pragma once

#include "platform/win32/WinDefs.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace platform
{
// A frame to show: the primary's pixels (rows mPitch bytes apart) and where they go in the
// client area, which is black around it.
struct DDFrame
{
    const uint8_t* mPixels = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mPitch = 0;
    uint32_t mBitCount = 0;
    uint32_t mRedMask = 0;
    uint32_t mGreenMask = 0;
    uint32_t mBlueMask = 0;
    RECT mTarget = {0, 0, 0, 0};
};

// The desktop pixel formats the stand-in knows. The last two are refused by the display.
enum class DesktopFormat
{
    R5G6B5,
    X1R5G5B5,
    B5G6R5,
    X8R8G8B8,
    X8B8G8R8,
    R8G8B8,
    P8,
};

class DDPresenter
{
public:
    virtual ~DDPresenter() = default;

    virtual const char* GetDriverName() const = 0;
    // The window's client area, which a windowed primary covers.
    virtual void GetClientSize(int32_t* theWidth, int32_t* theHeight) = 0;
    // False when the driver knows no desktop.
    virtual bool GetDesktopSize(int32_t* theWidth, int32_t* theHeight) = 0;
    virtual DesktopFormat GetDesktopFormat() = 0;
    // Hz; 0 when unknown.
    virtual uint32_t GetMonitorFrequency() = 0;
    // Main thread only. A presenter may go on reading theFrame's pixels afterwards, until
    // PixelsChanging names them.
    virtual void Present(const DDFrame& theFrame) = 0;
    // The memory at thePixels (a surface's, a frame shown from it) is about to change or go
    // away: a presenter that still reads it must keep its own copy now.
    virtual void PixelsChanging(const uint8_t* thePixels) { (void)thePixels; }

    // A picture of theWidth x theHeight (a virtual mode's) scaled into the client area; 0 x 0
    // for none: the client area is then shown one to one.
    void SetPictureSize(int32_t theWidth, int32_t theHeight);
    bool HasPicture() const { return mPictureWidth > 0 && mPictureHeight > 0; }
    int32_t GetPictureWidth() const { return mPictureWidth; }
    int32_t GetPictureHeight() const { return mPictureHeight; }
    // Where the picture is shown in the client area: the largest rectangle of its shape,
    // centred. The whole client area without a picture.
    RECT PictureRect();
    // A client-area position turned into the picture's; a point on a bar goes to the nearest
    // edge. Unchanged without a picture.
    void ClientToPicture(int32_t* theX, int32_t* theY);

private:
    int32_t mPictureWidth = 0;
    int32_t mPictureHeight = 0;
};

// The largest rectangle of theWidth x theHeight's shape that fits the client area, centred.
RECT Letterbox(int32_t theWidth, int32_t theHeight, int32_t theClientWidth, int32_t theClientHeight);

// Chooses the driver of presenters opened from now on. False, keeping the choice, for a
// name that is not in the table. Without a choice the environment variable
// OVRA_PRESENTER names the driver, else "sdl".
bool SetPresenterDriver(const std::string& theName);
void ClearPresenterDriver();
std::string GetPresenterDriver();

// Opens the chosen driver's presenter for theWindow, replacing any it had; theSdlWindow is
// the window the "sdl" driver draws into. Null, with the reason in theError (naming the
// driver), when the driver is missing or cannot present.
DDPresenter* OpenPresenter(HWND theWindow, SDL_Window* theSdlWindow, std::string* theError = nullptr);
void ClosePresenter(HWND theWindow);
void CloseAllPresenters();
// Null when the window has none.
DDPresenter* FindPresenter(HWND theWindow);
// Tells every presenter but theExcept (may be null) that the memory at thePixels is about to
// change or go away.
void PixelsChanging(const uint8_t* thePixels, DDPresenter* theExcept = nullptr);

// The desktop of the most recently opened presenter; 1024 x 768, answering false, when there
// is none or it knows none.
bool GetDesktopSize(int32_t* theWidth, int32_t* theHeight);
} // namespace platform
