#include "tests/support/XScreen.h"

#include "ovraappframework/media/ImageLib.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

namespace ovratest
{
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
    if (!XTestQueryExtension(aDisplay, &anEvent, &anError, &aMajor, &aMinor))
    {
        mError = "the X server has no XTest extension";
        XCloseDisplay(aDisplay);
        return;
    }
    mDisplay = aDisplay;
}

XScreen::~XScreen()
{
    if (mDisplay != nullptr)
        XCloseDisplay(mDisplay);
}

int32_t XScreen::Width() const
{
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
    aShot.mWidth = std::max(theWidth, 0);
    aShot.mHeight = std::max(theHeight, 0);
    aShot.mPixels.assign(static_cast<size_t>(aShot.mWidth) * aShot.mHeight, 0);
    if (mDisplay == nullptr)
        return aShot;
    XSync(mDisplay, False);
    // Only the part on the screen can be read.
    const int32_t aLeft = std::max(theX, 0);
    const int32_t aTop = std::max(theY, 0);
    const int32_t aRight = std::min(theX + aShot.mWidth, Width());
    const int32_t aBottom = std::min(theY + aShot.mHeight, Height());
    if (aRight <= aLeft || aBottom <= aTop)
        return aShot;
    Window aRoot = DefaultRootWindow(mDisplay);
    XImage* anImage = XGetImage(mDisplay, aRoot, aLeft, aTop, static_cast<unsigned>(aRight - aLeft),
                                static_cast<unsigned>(aBottom - aTop), AllPlanes, ZPixmap);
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
                int aShift = __builtin_ctzl(theMask);
                unsigned long aMax = theMask >> aShift;
                return static_cast<uint32_t>(((aPixel & theMask) >> aShift) * 255 / aMax);
            };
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
    Window aRoot = 0, aParent = 0;
    Window* aChildren = nullptr;
    unsigned int aCount = 0;
    if (!XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &aRoot, &aParent, &aChildren, &aCount))
        return aWindows;
    for (unsigned int i = 0; i < aCount; ++i)
    {
        XWindowAttributes anAttributes;
        if (!XGetWindowAttributes(mDisplay, aChildren[i], &anAttributes) ||
            anAttributes.map_state != IsViewable || anAttributes.c_class == InputOnly)
            continue;
        aWindows.push_back(
            {aChildren[i], anAttributes.x, anAttributes.y, anAttributes.width, anAttributes.height});
    }
    if (aChildren != nullptr)
        XFree(aChildren);
    return aWindows;
}

void XScreen::MovePointer(int32_t theX, int32_t theY)
{
    if (mDisplay == nullptr)
        return;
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
    Button(1, true);
    Button(1, false);
}

void XScreen::Key(const char* theKey, bool isDown)
{
    if (mDisplay == nullptr)
        return;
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
