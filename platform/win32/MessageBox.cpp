/*
 * MessageBoxA and MessageBoxW fill a MessageBoxRequest and hand it to Respond. Respond answers 0
 * for an unknown button type, and otherwise calls the installed responder or, when none is set,
 * SdlMessageBoxResponder. The responder is a global guarded by a mutex. Respond copies it under
 * the lock and calls the copy after the lock is released, so a responder may itself call
 * SetMessageBoxResponder without deadlocking on the non-recursive mutex. Wide boxes keep their
 * UTF-16 texts and also get a Windows-1252 copy, converted through UTF-8.
 */
#include "platform/win32/MessageBox.h"

#include "platform/sdl/SdlMessageBox.h"
#include "platform/win32/CodePage1252.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex gResponderMutex;
// Empty until SetMessageBoxResponder stores a function; an empty value makes Respond fall back to
// the SDL responder.
platform::MessageBoxResponder gResponder;

// Encodes one code point as one to four bytes chosen by its range. U+00E9 is below 0x800, so it
// becomes 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9. Utf16ToUtf8 never passes more than
// 0x10FFFF, which the four-byte form holds.
void AppendUtf8(std::string& theOut, uint32_t theCode)
{
    if (theCode < 0x80)
        theOut += static_cast<char>(theCode);
    else if (theCode < 0x800)
    {
        theOut += static_cast<char>(0xC0 | (theCode >> 6));
        theOut += static_cast<char>(0x80 | (theCode & 0x3F));
    }
    else if (theCode < 0x10000)
    {
        theOut += static_cast<char>(0xE0 | (theCode >> 12));
        theOut += static_cast<char>(0x80 | ((theCode >> 6) & 0x3F));
        theOut += static_cast<char>(0x80 | (theCode & 0x3F));
    }
    else
    {
        theOut += static_cast<char>(0xF0 | (theCode >> 18));
        theOut += static_cast<char>(0x80 | ((theCode >> 12) & 0x3F));
        theOut += static_cast<char>(0x80 | ((theCode >> 6) & 0x3F));
        theOut += static_cast<char>(0x80 | (theCode & 0x3F));
    }
}

int Respond(const platform::MessageBoxRequest& theRequest)
{
    // Unknown types stop here, so a responder only ever sees boxes with at least one button.
    if (platform::MessageBoxButtons(theRequest.mType).empty())
        return 0;
    platform::MessageBoxResponder aResponder;
    {
        std::lock_guard<std::mutex> aLock(gResponderMutex);
        // A concurrent SetMessageBoxResponder replaces the global, not this copy, so the function
        // cannot be destroyed mid-call.
        aResponder = gResponder;
    }
    return aResponder ? aResponder(theRequest) : platform::SdlMessageBoxResponder(theRequest);
}
} // namespace

namespace platform
{
std::string MessageBoxRequest::CaptionUtf8() const
{
    // Wide boxes read from the UTF-16 original, since the Windows-1252 copy may already hold '?'
    // for lost characters.
    return mWide ? Utf16ToUtf8(mWideCaption) : CodePage1252ToUtf8(mCaption);
}

std::string MessageBoxRequest::TextUtf8() const
{
    return mWide ? Utf16ToUtf8(mWideText) : CodePage1252ToUtf8(mText);
}

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder theResponder)
{
    std::lock_guard<std::mutex> aLock(gResponderMutex);
    MessageBoxResponder aPrevious = gResponder;
    gResponder = std::move(theResponder);
    return aPrevious;
}

int StderrMessageBoxResponder(const MessageBoxRequest& theRequest)
{
    fprintf(stderr, "[%s] %s\n", theRequest.CaptionUtf8().c_str(), theRequest.TextUtf8().c_str());
    return MessageBoxDefaultAnswer(theRequest.mType);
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

// The default-button bits index the button list. MB_YESNOCANCEL|MB_DEFBUTTON2 (0x103) gives index
// 1, IDNO. MB_YESNO|MB_DEFBUTTON3 (0x204) gives index 2, which is past the two buttons, so the
// answer is IDYES.
int MessageBoxDefaultAnswer(UINT theType)
{
    std::vector<int> aButtons = MessageBoxButtons(theType);
    if (aButtons.empty())
        return 0;
    size_t anIndex = (theType & MB_DEFMASK) >> 8;
    return anIndex < aButtons.size() ? aButtons[anIndex] : aButtons[0];
}

std::string Utf16ToUtf8(std::u16string_view theText)
{
    std::string aResult;
    aResult.reserve(theText.size());
    for (size_t i = 0; i < theText.size(); ++i)
    {
        uint32_t aCode = theText[i];
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate at the end or before any
        // other unit, or a low surrogate on its own, becomes U+FFFD.
        if (aCode >= 0xD800 && aCode < 0xDC00 && i + 1 < theText.size() && theText[i + 1] >= 0xDC00 &&
            theText[i + 1] < 0xE000)
        {
            aCode = 0x10000 + ((aCode - 0xD800) << 10) + (theText[i + 1] - 0xDC00);
            ++i;
        }
        else if (aCode >= 0xD800 && aCode < 0xE000)
            aCode = 0xFFFD;
        AppendUtf8(aResult, aCode);
    }
    return aResult;
}
} // namespace platform

int MessageBoxA(HWND theOwner, LPCSTR theText, LPCSTR theCaption, UINT theType)
{
    platform::MessageBoxRequest aRequest;
    aRequest.mOwner = theOwner;
    aRequest.mType = theType;
    aRequest.mCaption = theCaption ? theCaption : "Error";
    aRequest.mText = theText ? theText : "";
    return Respond(aRequest);
}

int MessageBoxW(HWND theOwner, LPCWSTR theText, LPCWSTR theCaption, UINT theType)
{
    platform::MessageBoxRequest aRequest;
    aRequest.mOwner = theOwner;
    aRequest.mType = theType;
    aRequest.mWide = true;
    aRequest.mWideCaption = theCaption ? theCaption : u"Error";
    aRequest.mWideText = theText ? theText : u"";
    // Both copies go UTF-16 to UTF-8 to Windows-1252, so responders that read only mCaption and
    // mText still get the text.
    aRequest.mCaption = platform::Utf8ToCodePage1252(platform::Utf16ToUtf8(aRequest.mWideCaption));
    aRequest.mText = platform::Utf8ToCodePage1252(platform::Utf16ToUtf8(aRequest.mWideText));
    return Respond(aRequest);
}
