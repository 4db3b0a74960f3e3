#include "platform/win32/Screen.h"

#include "platform/ddraw/DDPresenter.h"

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
