// The X screen as a test reads it back: the top-level windows in stacking order, their
// titles, owners and map states, and real pointer input through XTest. Waits end on X events
// (or on a condition the caller checks between them), with a guard against hanging for ever.
#pragma once

#include <functional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace ovratest
{
struct XRect
{
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool Overlaps(const XRect& theOther) const;
};

class XWindows
{
public:
    typedef unsigned long Window;

    // Opens $DISPLAY; IsOpen() tells whether that worked.
    XWindows();
    ~XWindows();
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }
    int Width() const;
    int Height() const;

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

    // Waits until theCondition holds, checking it again after every change of the windows;
    // false when it did not within theGuardSeconds.
    bool WaitUntil(const std::function<bool()>& theCondition, int theGuardSeconds);

    // A left click at a point of the screen, as the X server's own input.
    void Click(int theX, int theY);
    // Clicks at a point of theWindow again and again until theCondition holds (a program may
    // still be starting its loop); false when it did not within theGuardSeconds.
    bool ClickUntil(Window theWindow, int theX, int theY, const std::function<bool()>& theCondition,
                    int theGuardSeconds);

    // The top-level windows made since this connection opened, as they were made.
    const std::vector<XRect>& Made() const { return mMade; }

private:
    Display* mDisplay = nullptr;
    std::vector<XRect> mMade;
};
} // namespace ovratest
