/*
 * Watches and drives an X display through a separate Xlib connection. The constructor opens the
 * display, requires XTest, silences X errors and subscribes to structure changes of the root. That
 * subscription lets WaitUntil collect CreateNotify events into mMade; every other query reads
 * server state on demand. TopLevels underlies MappedWindows, FindViewable and IsCovered, and
 * IsCovered depends on its bottom-to-top stacking order. Each input method sends XTest events and
 * then syncs, so the server has handled them before the call returns.
 */
#include "tests/support/XScreen.h"

#include "ovraappframework/media/ImageLib.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace ovratest
{
namespace
{
// Windows come and go while a test looks at them.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Returning 0 replaces Xlib's default handler, which ends the process, so a request on a
    // window that just vanished merely fails.
    return 0;
}

// Between checks of a condition no window event may announce (a process ending).
constexpr int CHECK_MILLIS = 50;
} // namespace

bool XRect::Overlaps(const XRect& theOther) const
{
    // Edges are exclusive: {0,0,10,10} and {10,0,5,5} only touch, because 10 < 10 fails, so they
    // do not overlap. A zero-width rect never overlaps anything.
    return mX < theOther.mX + theOther.mWidth && theOther.mX < mX + mWidth &&
           mY < theOther.mY + theOther.mHeight && theOther.mY < mY + mHeight;
}

bool ScreenShot::SavePng(const std::string& thePath) const
{
    ImageLib::Image anImage;
    anImage.mWidth = mWidth;
    anImage.mHeight = mHeight;
    anImage.mBits = new uint32_t[mPixels.size()];
    for (size_t i = 0; i < mPixels.size(); ++i)
        anImage.mBits[i] = 0xFF000000 | mPixels[i];
    return ImageLib::WritePNGImage(thePath, &anImage);
}

XScreen::XScreen()
{
    Display* aDisplay = XOpenDisplay(nullptr);
    if (aDisplay == nullptr)
    {
        mError = "cannot open the X display";
        return;
    }
    int anEvent = 0, anError = 0, aMajor = 0, aMinor = 0;
    // The input methods need XTest, so without it the display is closed again. mDisplay then stays
    // null and IsOpen returns false.
    if (!XTestQueryExtension(aDisplay, &anEvent, &anError, &aMajor, &aMinor))
    {
        mError = "the X server has no XTest extension";
        XCloseDisplay(aDisplay);
        return;
    }
    mDisplay = aDisplay;
    // The error handler is process-wide and affects every Xlib connection in the process.
    XSetErrorHandler(&IgnoreErrors);
    // Watching substructure changes of the root lets WaitUntil see each new top-level window. The
    // XSync makes the selection take effect before a test starts any window.
    XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask | PropertyChangeMask);
    XSync(mDisplay, False);
}

XScreen::~XScreen()
{
    if (mDisplay != nullptr)
        XCloseDisplay(mDisplay);
}

int32_t XScreen::Width() const
{
    // Returns 0 when the display is closed, which makes GrabAll return an empty shot.
    return mDisplay != nullptr ? DisplayWidth(mDisplay, DefaultScreen(mDisplay)) : 0;
}

int32_t XScreen::Height() const
{
    return mDisplay != nullptr ? DisplayHeight(mDisplay, DefaultScreen(mDisplay)) : 0;
}

ScreenShot XScreen::Grab(int32_t theX, int32_t theY, int32_t theWidth, int32_t theHeight)
{
    ScreenShot aShot;
    aShot.mX = theX;
    aShot.mY = theY;
    // The shot always has the requested size, with negative sizes clamped to 0, and is
    // zero-filled, so callers can index it even when nothing is read.
    aShot.mWidth = std::max(theWidth, 0);
    aShot.mHeight = std::max(theHeight, 0);
    aShot.mPixels.assign(static_cast<size_t>(aShot.mWidth) * aShot.mHeight, 0);
    if (mDisplay == nullptr)
        return aShot;
    // The sync puts drawing already sent to the server into the image.
    XSync(mDisplay, False);
    // Only the part on the screen can be read.
    const int32_t aLeft = std::max(theX, 0);
    const int32_t aTop = std::max(theY, 0);
    // Example: x = -5 and width 20 on a screen 10 wide read columns 0..9, which land at shot
    // columns 5..14; the rest stay 0.
    const int32_t aRight = std::min(theX + aShot.mWidth, Width());
    const int32_t aBottom = std::min(theY + aShot.mHeight, Height());
    if (aRight <= aLeft || aBottom <= aTop)
        return aShot;
    Window aRoot = DefaultRootWindow(mDisplay);
    XImage* anImage = XGetImage(mDisplay, aRoot, aLeft, aTop, static_cast<unsigned>(aRight - aLeft),
                                static_cast<unsigned>(aBottom - aTop), AllPlanes, ZPixmap);
    // A failed read leaves the zero-filled shot.
    if (anImage == nullptr)
        return aShot;
    for (int32_t y = aTop; y < aBottom; ++y)
        for (int32_t x = aLeft; x < aRight; ++x)
        {
            unsigned long aPixel = XGetPixel(anImage, x - aLeft, y - aTop);
            auto aChannel = [aPixel](unsigned long theMask) -> uint32_t
            {
                if (theMask == 0)
                    return 0;
                // Each channel is shifted down to its mask's lowest set bit and scaled to 0..255.
                // A red mask 0xF800 gives shift 11 and maximum 31, so 31 maps to 255 and 16 to
                // 131.
                int aShift = __builtin_ctzl(theMask);
                unsigned long aMax = theMask >> aShift;
                return static_cast<uint32_t>(((aPixel & theMask) >> aShift) * 255 / aMax);
            };
            // Indices are relative to the requested origin, not the clipped one, so parts off the
            // screen keep their zeros.
            aShot.mPixels[static_cast<size_t>(y - theY) * aShot.mWidth + (x - theX)] =
                (aChannel(anImage->red_mask) << 16) | (aChannel(anImage->green_mask) << 8) |
                aChannel(anImage->blue_mask);
        }
    XDestroyImage(anImage);
    return aShot;
}

std::vector<MappedWindow> XScreen::MappedWindows()
{
    std::vector<MappedWindow> aWindows;
    if (mDisplay == nullptr)
        return aWindows;
    XSync(mDisplay, False);
    for (Window aWindow : TopLevels())
    {
        XWindowAttributes anAttributes;
        // A window that has vanished, is not viewable, or is InputOnly (it has no pixels) is
        // skipped.
        if (!XGetWindowAttributes(mDisplay, aWindow, &anAttributes) || anAttributes.map_state != IsViewable ||
            anAttributes.c_class == InputOnly)
            continue;
        aWindows.push_back(
            {aWindow, anAttributes.x, anAttributes.y, anAttributes.width, anAttributes.height});
    }
    return aWindows;
}

std::vector<XScreen::Window> XScreen::TopLevels() const
{
    std::vector<Window> aWindows;
    if (mDisplay == nullptr)
        return aWindows;
    ::Window aRoot = 0;
    ::Window aParent = 0;
    ::Window* aChildren = nullptr;
    unsigned aCount = 0;
    // XQueryTree lists the children bottom to top; Xlib allocates the list, and it is freed here.
    if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &aRoot, &aParent, &aChildren, &aCount))
    {
        aWindows.assign(aChildren, aChildren + aCount);
        if (aChildren != nullptr)
            XFree(aChildren);
    }
    return aWindows;
}

std::string XScreen::Title(Window theWindow) const
{
    // Title, Pid, IsShown, Rect, IsCovered and WaitUntil use mDisplay without checking it, so they
    // need an open screen.
    std::string aTitle;
    Atom aType = None;
    int aFormat = 0;
    unsigned long aCount = 0;
    unsigned long aRest = 0;
    unsigned char* aData = nullptr;
    Atom aName = XInternAtom(mDisplay, "_NET_WM_NAME", False);
    Atom anUtf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    // _NET_WM_NAME is read as UTF-8, up to 1024 32-bit units. A window without it falls back to
    // WM_NAME through XFetchName.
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

long XScreen::Pid(Window theWindow) const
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

bool XScreen::IsShown(Window theWindow) const
{
    XWindowAttributes anAttributes;
    // A window that no longer exists counts as not shown.
    return XGetWindowAttributes(mDisplay, theWindow, &anAttributes) && anAttributes.map_state == IsViewable;
}

XRect XScreen::Rect(Window theWindow) const
{
    XRect aRect;
    XWindowAttributes anAttributes;
    if (!XGetWindowAttributes(mDisplay, theWindow, &anAttributes))
        return aRect;
    ::Window aChild = 0;
    // Translating the window's origin into root coordinates gives its place on the screen; a
    // vanished window gives the all-zero rect.
    XTranslateCoordinates(mDisplay, theWindow, DefaultRootWindow(mDisplay), 0, 0, &aRect.mX, &aRect.mY,
                          &aChild);
    aRect.mWidth = anAttributes.width;
    aRect.mHeight = anAttributes.height;
    return aRect;
}

XScreen::Window XScreen::FindViewable(const std::function<bool(Window)>& theMatch) const
{
    // The walk goes bottom first, so among several matches the lowest in the stack wins.
    for (Window aWindow : TopLevels())
        if (IsShown(aWindow) && theMatch(aWindow))
            return aWindow;
    return 0;
}

bool XScreen::IsCovered(Window theWindow) const
{
    std::vector<Window> aWindows = TopLevels();
    const XRect aRect = Rect(theWindow);
    bool isAbove = false;
    // Walking bottom to top, only windows after theWindow lie above it. If theWindow is not a
    // child of the root, nothing counts as above and the result is false.
    for (Window aWindow : aWindows)
    {
        if (isAbove && IsShown(aWindow) && Rect(aWindow).Overlaps(aRect))
            return true;
        if (aWindow == theWindow)
            isAbove = true;
    }
    return false;
}

bool XScreen::WaitUntil(const std::function<bool()>& theCondition, int theGuardSeconds)
{
    const auto anEnd = std::chrono::steady_clock::now() + std::chrono::seconds(theGuardSeconds);
    // The condition is checked before any waiting, so a guard of 0 seconds means a single check.
    while (!theCondition())
    {
        if (std::chrono::steady_clock::now() >= anEnd)
            return false;
        pollfd aPoll{ConnectionNumber(mDisplay), POLLIN, 0};
        // poll wakes on data from the server or after CHECK_MILLIS, so the condition is checked at
        // least every 50 ms even when no event arrives.
        poll(&aPoll, 1, CHECK_MILLIS);
        // Drains every queued event. Events queued since the connection opened are handled on the
        // first call, which is how mMade covers windows made before it.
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

void XScreen::MovePointer(int32_t theX, int32_t theY)
{
    if (mDisplay == nullptr)
        return;
    // The pointer moves to absolute screen coordinates; Sync makes the move complete before
    // returning.
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), theX, theY, CurrentTime);
    Sync();
}

void XScreen::PointerPosition(int32_t* theX, int32_t* theY)
{
    *theX = *theY = 0;
    if (mDisplay == nullptr)
        return;
    Window aRoot = 0, aChild = 0;
    int aRootX = 0, aRootY = 0, aWinX = 0, aWinY = 0;
    unsigned int aMask = 0;
    // The position is reported in root coordinates, whichever window lies under the pointer.
    XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &aRoot, &aChild, &aRootX, &aRootY, &aWinX, &aWinY,
                  &aMask);
    *theX = aRootX;
    *theY = aRootY;
}

void XScreen::Button(int theButton, bool isDown)
{
    if (mDisplay == nullptr)
        return;
    XTestFakeButtonEvent(mDisplay, static_cast<unsigned>(theButton), isDown ? True : False, CurrentTime);
    Sync();
}

void XScreen::Click(int32_t theX, int32_t theY)
{
    MovePointer(theX, theY);
    // Presses and releases button 1, the primary button.
    Button(1, true);
    Button(1, false);
}

bool XScreen::ClickUntil(Window theWindow, int theX, int theY, const std::function<bool()>& theCondition,
                         int theGuardSeconds)
{
    // The window's place is read once, so a window that moves during the wait is still clicked at
    // its first place.
    const XRect aRect = Rect(theWindow);
    return WaitUntil(
        [&]
        {
            if (theCondition())
                return true;
            // A click is sent only while the condition still fails, once for each wake-up of
            // WaitUntil.
            Click(aRect.mX + theX, aRect.mY + theY);
            return false;
        },
        theGuardSeconds);
}
void XScreen::Key(const char* theKey, bool isDown)
{
    if (mDisplay == nullptr)
        return;
    // An unknown key name, or a symbol with no key on this keyboard, gives code 0, and then
    // nothing is sent.
    KeyCode aCode = XKeysymToKeycode(mDisplay, XStringToKeysym(theKey));
    if (aCode == 0)
        return;
    XTestFakeKeyEvent(mDisplay, aCode, isDown ? True : False, CurrentTime);
    Sync();
}

void XScreen::TypeKey(const char* theKey)
{
    Key(theKey, true);
    Key(theKey, false);
}

void XScreen::Sync()
{
    if (mDisplay != nullptr)
        XSync(mDisplay, False);
}
} // namespace ovratest
