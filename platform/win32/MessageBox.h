// Message boxes: MessageBoxA and MessageBoxW with the Windows flag and result values,
// answered by a replaceable responder. By default SDL shows the box (SdlMessageBox.h), or,
// without video, the stderr responder writes it and answers its default button; tests
// install a scripted one.
#pragma once

#include "platform/win32/WinDefs.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Buttons
#define MB_OK 0x00000000
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
#define MB_CANCELTRYCONTINUE 0x00000006
// Icons
#define MB_ICONHAND 0x00000010
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONASTERISK 0x00000040
#define MB_USERICON 0x00000080
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
// Default button
#define MB_DEFBUTTON1 0x00000000
#define MB_DEFBUTTON2 0x00000100
#define MB_DEFBUTTON3 0x00000200
#define MB_DEFBUTTON4 0x00000300
// Modality and the rest
#define MB_APPLMODAL 0x00000000
#define MB_SYSTEMMODAL 0x00001000
#define MB_TASKMODAL 0x00002000
#define MB_HELP 0x00004000
#define MB_NOFOCUS 0x00008000
#define MB_SETFOREGROUND 0x00010000
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000
#define MB_TOPMOST 0x00040000
#define MB_RIGHT 0x00080000
#define MB_RTLREADING 0x00100000
#define MB_SERVICE_NOTIFICATION 0x00200000
#define MB_TYPEMASK 0x0000000F
#define MB_ICONMASK 0x000000F0
#define MB_DEFMASK 0x00000F00
#define MB_MODEMASK 0x00003000
#define MB_MISCMASK 0x0000C000

// Results
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

namespace platform
{
// One box as the responder sees it. Byte boxes carry Windows-1252 texts; wide boxes carry
// their UTF-16 texts and, for convenience, the same texts in Windows-1252 ('?' for what the
// code page lacks) in mCaption and mText.
struct MessageBoxRequest
{
    HWND mOwner = nullptr;
    UINT mType = 0;
    bool mWide = false;
    std::string mCaption;
    std::string mText;
    std::u16string mWideCaption;
    std::u16string mWideText;

    std::string CaptionUtf8() const;
    std::string TextUtf8() const;
};

// Gets the box; returns the ID* of the chosen button.
typedef std::function<int(const MessageBoxRequest& theRequest)> MessageBoxResponder;

// Replaces the responder; an empty function restores the default (SDL boxes while SDL
// video runs on a real driver, else the stderr responder). Returns the previous one.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder theResponder);
// Writes the box to stderr and answers its default button.
int StderrMessageBoxResponder(const MessageBoxRequest& theRequest);

// The buttons that close a box of this type, left to right; empty for an unknown type.
// The Help button (MB_HELP) never closes a box and is not listed.
std::vector<int> MessageBoxButtons(UINT theType);
// The answer of the default button (MB_DEFBUTTONn, the first button when n is out of
// range or names the Help button); 0 for an unknown type.
int MessageBoxDefaultAnswer(UINT theType);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view theText);
} // namespace platform

// A null caption reads "Error", a null text "". Returns the responder's answer, or 0 for an
// unknown button type.
int MessageBoxA(HWND theOwner, LPCSTR theText, LPCSTR theCaption, UINT theType);
int MessageBoxW(HWND theOwner, LPCWSTR theText, LPCWSTR theCaption, UINT theType);
