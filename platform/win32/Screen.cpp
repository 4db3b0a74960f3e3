/*
 * Answers Windows screen queries from the presenter's desktop. GetSystemMetrics and GetDeviceCaps
 * read the current desktop size on each call. A single static desktop context is what GetDC
 * returns for a null window. The reported depth comes from a forced format when one is set, else
 * from the presenter's format.
 */
#include "platform/win32/Screen.h"

#include "platform/ddraw/DDPresenter.h"
#include "platform/ddraw/DDrawShared.h"

int GetSystemMetrics(int theIndex)
{
    int32_t aWidth = 0;
    int32_t aHeight = 0;
    platform::GetDesktopSize(&aWidth, &aHeight);
    switch (theIndex)
    {
    case SM_CXSCREEN:
        return aWidth;
    case SM_CYSCREEN:
        return aHeight;
    default:
        return 0;
    }
}

namespace
{
// The only context GetDC hands out; ReleaseDC and GetDeviceCaps recognize it by address.
OvraDC gDesktopDC{true};

int BitsOf(platform::DesktopFormat theFormat)
{
    switch (theFormat)
    {
    case platform::DesktopFormat::R5G6B5:
    case platform::DesktopFormat::X1R5G5B5:
    case platform::DesktopFormat::B5G6R5:
        return 16;
    case platform::DesktopFormat::R8G8B8:
        return 24;
    case platform::DesktopFormat::P8:
        return 8;
    // Every other format, X8R8G8B8 included, counts as 32 bits.
    default:
        return 32;
    }
}
} // namespace

HDC GetDC(HWND theWindow)
{
    return theWindow == nullptr ? &gDesktopDC : nullptr;
}

int ReleaseDC(HWND, HDC theDC)
{
    return theDC == &gDesktopDC ? 1 : 0;
}

int GetDeviceCaps(HDC theDC, int theIndex)
{
    if (theDC != &gDesktopDC)
        return 0;
    switch (theIndex)
    {
    case HORZRES:
        return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
        return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
    {
        // With no forced format and no presenter, this default gives 32.
        platform::DesktopFormat aFormat = platform::DesktopFormat::X8R8G8B8;
        if (!platform::GetForcedDesktopFormat(&aFormat))
        {
            platform::DDPresenter* aPresenter = platform::DisplayPresenter(nullptr);
            if (aPresenter != nullptr)
                aFormat = aPresenter->GetDesktopFormat();
        }
        return BitsOf(aFormat);
    }
    default:
        return 0;
    }
}
