// The text clipboard in Windows-1252, as the framework keeps its text. It is the desktop's
// clipboard in UTF-8 underneath: characters the code page lacks read as '?'. It needs no
// window, so a process without one (the crash reporter) can use it too.
#pragma once

#include <optional>
#include <string>

namespace platform
{
bool SetClipboardText(const std::string& theText);
// Nothing when the clipboard cannot be opened; empty when it holds no text.
std::optional<std::string> GetClipboardText();
} // namespace platform
