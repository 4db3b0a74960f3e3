/*
 * Finds and withdraws the top-level X windows that belong to one process. HideWindowsOfProcess
 * opens its own connection to the display and installs an error handler that ignores errors for
 * the whole search. It then walks each screen's window tree through CollectWindows, which asks
 * WindowPid for each child's _NET_WM_PID. Mapped matches are withdrawn, and the previous handler
 * is restored only after a final sync.
 */
#include "platform/crash/ProgramWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <vector>

namespace platform
{
namespace
{
// A window manager puts a frame or two around each window it manages.
constexpr int MAX_DEPTH = 3;

// A window may go while it is looked at: the errors that follow are no failure.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Reads one 32-bit CARDINAL from the property and returns -1 in these cases: the request fails,
// the property is absent, it has another type or format, or it holds other than one item. Xlib
// hands format-32 data back as an array of long, which is why it is read as long here.
long WindowPid(Display* theDisplay, Window theWindow, Atom thePidAtom)
{
    Atom aType = None;
    int aFormat = 0;
    unsigned long aCount = 0;
    unsigned long aRest = 0;
    unsigned char* aData = nullptr;
    if (XGetWindowProperty(theDisplay, theWindow, thePidAtom, 0, 1, False, XA_CARDINAL, &aType, &aFormat,
                           &aCount, &aRest, &aData) != Success)
        return -1;
    long aPid = -1;
    if (aData != nullptr && aType == XA_CARDINAL && aFormat == 32 && aCount == 1)
        aPid = *reinterpret_cast<long*>(aData);
    if (aData != nullptr)
        XFree(aData);
    return aPid;
}

// Walks depth-first. A child whose pid matches is collected and its own children are not searched.
// Other children are searched while theDepth is below MAX_DEPTH. Because root children start at
// depth 1, windows up to three levels below a root are checked.
void CollectWindows(Display* theDisplay, Window theParent, Atom thePidAtom, long thePid, int theDepth,
                    std::vector<Window>& theWindows)
{
    Window aRoot = None;
    Window aParent = None;
    Window* aChildren = nullptr;
    unsigned aCount = 0;
    if (!XQueryTree(theDisplay, theParent, &aRoot, &aParent, &aChildren, &aCount))
        return;
    for (unsigned i = 0; i < aCount; ++i)
    {
        if (WindowPid(theDisplay, aChildren[i], thePidAtom) == thePid)
            theWindows.push_back(aChildren[i]);
        else if (theDepth < MAX_DEPTH)
            CollectWindows(theDisplay, aChildren[i], thePidAtom, thePid, theDepth + 1, theWindows);
    }
    // The child list is freed only when one was returned.
    if (aChildren != nullptr)
        XFree(aChildren);
}
} // namespace

int HideWindowsOfProcess(long thePid)
{
    // Pids of 1 and below never name the crashed program here. That range includes init, pid 1.
    if (thePid <= 1)
        return 0;
    Display* aDisplay = XOpenDisplay(nullptr);
    if (aDisplay == nullptr)
        return 0;
    // The handler is installed before any query and restored only after XSync. Errors about
    // windows that vanished mid-walk may arrive late, and this order lets them still reach the
    // ignoring handler.
    XErrorHandler aPrevious = XSetErrorHandler(&IgnoreErrors);
    int aHidden = 0;
    // With only_if_exists set to True the atom is not created. None means no client ever set
    // _NET_WM_PID, so no window can match.
    Atom aPidAtom = XInternAtom(aDisplay, "_NET_WM_PID", True);
    if (aPidAtom != None)
    {
        std::vector<Window> aWindows;
        for (int aScreen = 0; aScreen < ScreenCount(aDisplay); ++aScreen)
            CollectWindows(aDisplay, RootWindow(aDisplay, aScreen), aPidAtom, thePid, 1, aWindows);
        for (Window aWindow : aWindows)
        {
            XWindowAttributes anAttributes;
            // Windows that have already gone, or are unmapped, are skipped and not counted.
            if (!XGetWindowAttributes(aDisplay, aWindow, &anAttributes) ||
                anAttributes.map_state == IsUnmapped)
                continue;
            // XWithdrawWindow needs the screen number, which is taken from the window's own
            // attributes.
            if (XWithdrawWindow(aDisplay, aWindow, XScreenNumberOfScreen(anAttributes.screen)))
                ++aHidden;
        }
    }
    XSync(aDisplay, False);
    XSetErrorHandler(aPrevious);
    XCloseDisplay(aDisplay);
    return aHidden;
}

int HideWindowsOfParent()
{
    return HideWindowsOfProcess(static_cast<long>(getppid()));
}
} // namespace platform
