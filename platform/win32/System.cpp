/*
 * Fills a version record with fixed answers: an NT-family system, version 6.1, build 7601,
 * "Service Pack 1". The caller's size field selects the basic or the extended form.
 */
#include "platform/win32/System.h"

#include <cstring>

BOOL GetVersionExA(LPOSVERSIONINFOA theVersionInfo)
{
    if (!theVersionInfo)
        return FALSE;
    DWORD aSize = theVersionInfo->dwOSVersionInfoSize;
    if (aSize != sizeof(OSVERSIONINFOA) && aSize != sizeof(OSVERSIONINFOEXA))
        return FALSE;

    // Zeroing first leaves every field not set below at 0, such as wServicePackMinor and
    // wSuiteMask. The size field is then written back.
    memset(theVersionInfo, 0, aSize);
    theVersionInfo->dwOSVersionInfoSize = aSize;
    theVersionInfo->dwMajorVersion = 6;
    theVersionInfo->dwMinorVersion = 1;
    theVersionInfo->dwBuildNumber = 7601;
    theVersionInfo->dwPlatformId = VER_PLATFORM_WIN32_NT;
    strcpy(theVersionInfo->szCSDVersion, "Service Pack 1");
    if (aSize == sizeof(OSVERSIONINFOEXA))
    {
        OSVERSIONINFOEXA* anExtended = reinterpret_cast<OSVERSIONINFOEXA*>(theVersionInfo);
        anExtended->wServicePackMajor = 1;
        anExtended->wProductType = VER_NT_WORKSTATION;
    }
    return TRUE;
}
