// The X server a window test runs on, seen from outside the program: the screen's pixels as
// the server holds them (XGetImage on the root window), the top-level windows in stacking
// order with their titles, owners and map states, and real input through the XTest
// extension. Opens $DISPLAY on its own connection. Waits end on X events (or on a condition
// the caller checks between them), with a guard against hanging for ever.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace ovratest
{
struct ScreenShot
{
    int32_t mX = 0; // where the shot was taken on the screen
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<uint32_t> mPixels; // 0xRRGGBB, rows packed

    // 0 outside the shot.
    uint32_t At(int32_t theX, int32_t theY) const
    {
        if (theX < 0 || theY < 0 || theX >= mWidth || theY >= mHeight)
            return 0;
        return mPixels[static_cast<size_t>(theY) * mWidth + theX];
    }
    // Writes a PNG of the shot; false when it cannot.
    bool SavePng(const std::string& thePath) const;
};

// A place on the screen.
struct XRect
{
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool Overlaps(const XRect& theOther) const;
};

// A mapped top-level window: its place on the screen.
struct MappedWindow
{
    unsigned long mId = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

class XScreen
{
public:
    typedef unsigned long Window;

    XScreen();
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // False, with the reason in GetError, when $DISPLAY cannot be opened or has no XTest.
    bool IsOpen() const { return mDisplay != nullptr; }
    const std::string& GetError() const { return mError; }
    int32_t Width() const;
    int32_t Height() const;

    // The screen's pixels in the rectangle, as the server holds them after everything sent to
    // it so far; parts off the screen stay 0.
    ScreenShot Grab(int32_t theX, int32_t theY, int32_t theWidth, int32_t theHeight);
    ScreenShot GrabAll() { return Grab(0, 0, Width(), Height()); }

    // Children of the root window whose map state is viewable, bottom to top.
    std::vector<MappedWindow> MappedWindows();
    // The root's children, bottom first.
    std::vector<Window> TopLevels() const;
    std::string Title(Window theWindow) const;
    // The owner's process id as the window says (_NET_WM_PID); -1 when it does not.
    long Pid(Window theWindow) const;
    bool IsShown(Window theWindow) const;
    // Where the window lies on the screen.
    XRect Rect(Window theWindow) const;
    // The first viewable top-level window that theMatch accepts; 0 when there is none.
    Window FindViewable(const std::function<bool(Window)>& theMatch) const;
    // Whether a viewable top-level window above theWindow overlaps it.
    bool IsCovered(Window theWindow) const;
    // The top-level windows made since this connection opened, as they were made (seen by
    // WaitUntil).
    const std::vector<XRect>& Made() const { return mMade; }

    // Waits until theCondition holds, checking it again after every change of the windows;
    // false when it did not within theGuardSeconds.
    bool WaitUntil(const std::function<bool()>& theCondition, int theGuardSeconds);

    // Real input: the server moves the pointer, presses and releases, as a user's would.
    void MovePointer(int32_t theX, int32_t theY);
    void PointerPosition(int32_t* theX, int32_t* theY);
    void Button(int theButton, bool isDown);
    void Click(int32_t theX, int32_t theY);
    // Clicks at a point of theWindow again and again until theCondition holds (a program may
    // still be starting its loop); false when it did not within theGuardSeconds.
    bool ClickUntil(Window theWindow, int theX, int theY, const std::function<bool()>& theCondition,
                    int theGuardSeconds);
    // theKey is an X key symbol name ("Return", "Alt_L", "a").
    void Key(const char* theKey, bool isDown);
    void TypeKey(const char* theKey);
    // Everything sent so far has been handled by the server.
    void Sync();

private:
    ::_XDisplay* mDisplay = nullptr;
    std::string mError;
    std::vector<XRect> mMade;
};
} // namespace ovratest
