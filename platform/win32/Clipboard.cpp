/*
 * Converts at the edge of SDL's clipboard: text goes out as UTF-8, and text read back comes in as
 * Windows-1252 with unmappable characters as '?'.
 */
#include "platform/win32/Clipboard.h"

#include "platform/sdl/SdlClipboard.h"
#include "platform/win32/CodePage1252.h"

namespace platform
{
bool SetClipboardText(const std::string& theText)
{
    return SdlSetClipboardUtf8(CodePage1252ToUtf8(theText));
}

std::optional<std::string> GetClipboardText()
{
    std::optional<std::string> aText = SdlGetClipboardUtf8();
    if (!aText)
        return std::nullopt;
    return Utf8ToCodePage1252(*aText, '?');
}
} // namespace platform
