// SDL's text clipboard in UTF-8. Starts SDL video when nothing has, so that it also serves a
// process without windows.
#pragma once

#include <optional>
#include <string>

namespace platform
{
bool SdlSetClipboardUtf8(const std::string& theText);
// Nothing when the clipboard cannot be read; empty when it holds no text.
std::optional<std::string> SdlGetClipboardUtf8();
} // namespace platform
