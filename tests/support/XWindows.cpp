/*
 * Provides the window queries and repeated clicking of XScreen, without pixel grabs or key input.
 * The constructor opens $DISPLAY, silences X errors process-wide and subscribes to root structure
 * changes. That subscription lets WaitUntil record CreateNotify events of top-level windows in
 * mMade. Only the constructor and destructor test mDisplay, so every other method expects the
 * display to have opened. TopLevels supplies the bottom-to-top order that FindViewable and
 * IsCovered walk.
 */
#include "tests/support/XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <chrono>

namespace ovratest
{
namespace
{
// Windows come and go while a test looks at them.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Returning 0 keeps Xlib from ending the process when a request on a window that just vanished
    // fails.
    return 0;
}

// Between checks of a condition no window event may announce (a process ending).
constexpr int CHECK_MILLIS = 50;
} // namespace

bool XRect::Overlaps(const XRect& theOther) const
{
    // Exclusive edges: rects that only share a border, such as x 0..10 and x 10..15, do not
    // overlap.
    return mX < theOther.mX + theOther.mWidth && theOther.mX < mX + mWidth &&
           mY < theOther.mY + theOther.mHeight && theOther.mY < mY + mHeight;
}

XWindows::XWindows()
{
    mDisplay = XOpenDisplay(nullptr);
    // XTest is not checked here, so Click relies on the server having it.
    if (mDisplay == nullptr)
        return;
    XSetErrorHandler(&IgnoreErrors);
    // The root subscription feeds WaitUntil's CreateNotify records, and the XSync makes it take
    // effect before any test window appears.
    XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask | PropertyChangeMask);
    XSync(mDisplay, False);
}

XWindows::~XWindows()
{
    if (mDisplay != nullptr)
        XCloseDisplay(mDisplay);
}

int XWindows::Width() const
{
    return DisplayWidth(mDisplay, DefaultScreen(mDisplay));
}

int XWindows::Height() const
{
    return DisplayHeight(mDisplay, DefaultScreen(mDisplay));
}

std::vector<XWindows::Window> XWindows::TopLevels() const
{
    std::vector<Window> aWindows;
    ::Window aRoot = 0;
    ::Window aParent = 0;
    ::Window* aChildren = nullptr;
    unsigned aCount = 0;
    // The children come back bottom to top in an Xlib-allocated list, which is freed after
    // copying.
    if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &aRoot, &aParent, &aChildren, &aCount))
    {
        aWindows.assign(aChildren, aChildren + aCount);
        if (aChildren != nullptr)
            XFree(aChildren);
    }
    return aWindows;
}

std::string XWindows::Title(Window theWindow) const
{
    std::string aTitle;
    Atom aType = None;
    int aFormat = 0;
    unsigned long aCount = 0;
    unsigned long aRest = 0;
    unsigned char* aData = nullptr;
    Atom aName = XInternAtom(mDisplay, "_NET_WM_NAME", False);
    Atom anUtf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    // UTF-8 _NET_WM_NAME comes first, up to 1024 32-bit units; an empty result falls back to
    // WM_NAME.
    if (XGetWindowProperty(mDisplay, theWindow, aName, 0, 1024, False, anUtf8, &aType, &aFormat, &aCount,
                           &aRest, &aData) == Success &&
        aData != nullptr)
        aTitle.assign(reinterpret_cast<char*>(aData), aCount);
    if (aData != nullptr)
        XFree(aData);
    if (aTitle.empty())
    {
        char* aFetched = nullptr;
        if (XFetchName(mDisplay, theWindow, &aFetched) && aFetched != nullptr)
        {
            aTitle = aFetched;
            XFree(aFetched);
        }
    }
    return aTitle;
}

long XWindows::Pid(Window theWindow) const
{
    Atom aType = None;
    int aFormat = 0;
    unsigned long aCount = 0;
    unsigned long aRest = 0;
    unsigned char* aData = nullptr;
    long aPid = -1;
    if (XGetWindowProperty(mDisplay, theWindow, XInternAtom(mDisplay, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &aType, &aFormat, &aCount, &aRest, &aData) == Success &&
        aData != nullptr && aFormat == 32 && aCount == 1)
        aPid = *reinterpret_cast<long*>(aData);
    if (aData != nullptr)
        XFree(aData);
    return aPid;
}

bool XWindows::IsShown(Window theWindow) const
{
    XWindowAttributes anAttributes;
    // A window that has already gone counts as not shown.
    return XGetWindowAttributes(mDisplay, theWindow, &anAttributes) && anAttributes.map_state == IsViewable;
}

XRect XWindows::Rect(Window theWindow) const
{
    XRect aRect;
    XWindowAttributes anAttributes;
    if (!XGetWindowAttributes(mDisplay, theWindow, &anAttributes))
        return aRect;
    ::Window aChild = 0;
    // Gives the window's origin in root coordinates; when the attributes cannot be read, the rect
    // stays all zero.
    XTranslateCoordinates(mDisplay, theWindow, DefaultRootWindow(mDisplay), 0, 0, &aRect.mX, &aRect.mY,
                          &aChild);
    aRect.mWidth = anAttributes.width;
    aRect.mHeight = anAttributes.height;
    return aRect;
}

XWindows::Window XWindows::FindViewable(const std::function<bool(Window)>& theMatch) const
{
    // Bottom first, so the lowest matching viewable window is returned.
    for (Window aWindow : TopLevels())
        if (IsShown(aWindow) && theMatch(aWindow))
            return aWindow;
    return 0;
}

bool XWindows::IsCovered(Window theWindow) const
{
    std::vector<Window> aWindows = TopLevels();
    const XRect aRect = Rect(theWindow);
    bool isAbove = false;
    // Set once theWindow is passed, so only windows stacked above it can cover it.
    for (Window aWindow : aWindows)
    {
        if (isAbove && IsShown(aWindow) && Rect(aWindow).Overlaps(aRect))
            return true;
        if (aWindow == theWindow)
            isAbove = true;
    }
    return false;
}

bool XWindows::WaitUntil(const std::function<bool()>& theCondition, int theGuardSeconds)
{
    const auto anEnd = std::chrono::steady_clock::now() + std::chrono::seconds(theGuardSeconds);
    while (!theCondition())
    {
        if (std::chrono::steady_clock::now() >= anEnd)
            return false;
        pollfd aPoll{ConnectionNumber(mDisplay), POLLIN, 0};
        // Waits at most CHECK_MILLIS for server data, so the condition is rechecked about every 50
        // ms without events.
        poll(&aPoll, 1, CHECK_MILLIS);
        // Every queued event is consumed, and only new children of the root are kept as made
        // windows.
        while (XPending(mDisplay) > 0)
        {
            XEvent anEvent;
            XNextEvent(mDisplay, &anEvent);
            if (anEvent.type == CreateNotify && anEvent.xcreatewindow.parent == DefaultRootWindow(mDisplay))
                mMade.push_back({anEvent.xcreatewindow.x, anEvent.xcreatewindow.y,
                                 anEvent.xcreatewindow.width, anEvent.xcreatewindow.height});
        }
    }
    return true;
}

void XWindows::Click(int theX, int theY)
{
    // Motion, press and release are sent together, and one XSync at the end has all three handled
    // before returning.
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), theX, theY, CurrentTime);
    XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    XSync(mDisplay, False);
}

bool XWindows::ClickUntil(Window theWindow, int theX, int theY, const std::function<bool()>& theCondition,
                          int theGuardSeconds)
{
    // The window's place is read once; the click point is relative to the top-left corner found at
    // the start.
    const XRect aRect = Rect(theWindow);
    return WaitUntil(
        [&]
        {
            if (theCondition())
                return true;
            Click(aRect.mX + theX, aRect.mY + theY);
            return false;
        },
        theGuardSeconds);
}
} // namespace ovratest
