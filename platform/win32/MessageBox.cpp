#include "platform/win32/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex gResponderMutex;
platform::MessageBoxResponder gResponder;

int DefaultResponder(const char* theCaption, const char* theText, UINT theType)
{
    fprintf(stderr, "[%s] %s\n", theCaption, theText);
    return platform::MessageBoxDefaultAnswer(theType);
}
} // namespace

namespace platform
{
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder theResponder)
{
    std::lock_guard<std::mutex> aLock(gResponderMutex);
    MessageBoxResponder aPrevious = gResponder;
    gResponder = std::move(theResponder);
    return aPrevious;
}

std::vector<int> MessageBoxButtons(UINT theType)
{
    switch (theType & MB_TYPEMASK)
    {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {};
    }
}

int MessageBoxDefaultAnswer(UINT theType)
{
    std::vector<int> aButtons = MessageBoxButtons(theType);
    if (aButtons.empty())
        return 0;
    size_t anIndex = (theType & MB_DEFMASK) >> 8;
    return anIndex < aButtons.size() ? aButtons[anIndex] : aButtons[0];
}
} // namespace platform

int MessageBoxA(HWND, LPCSTR theText, LPCSTR theCaption, UINT theType)
{
    if (platform::MessageBoxButtons(theType).empty())
        return 0;
    const char* aCaption = theCaption ? theCaption : "Error";
    const char* aText = theText ? theText : "";

    platform::MessageBoxResponder aResponder;
    {
        std::lock_guard<std::mutex> aLock(gResponderMutex);
        aResponder = gResponder;
    }
    return aResponder ? aResponder(aCaption, aText, theType) : DefaultResponder(aCaption, aText, theType);
}
