// Windows-1252 <-> Unicode. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same number, as Windows converts them,
// so every byte survives a round trip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{
uint32_t CodePage1252ToUnicode(uint8_t theByte);
// The byte of a code point; nothing when the code page has no such character.
std::optional<uint8_t> UnicodeToCodePage1252(uint32_t theCodePoint);

// UTF-8 text to Windows-1252; characters the code page lacks, and malformed sequences,
// become theReplacement (or are dropped when it is 0).
std::string Utf8ToCodePage1252(std::string_view theUtf8, char theReplacement = '?');
std::string CodePage1252ToUtf8(std::string_view theText);

// Decodes one UTF-8 character at thePos and moves past it; nothing (and one byte on) for a
// malformed sequence, an overlong form or a surrogate.
std::optional<uint32_t> DecodeUtf8(std::string_view theUtf8, size_t& thePos);
} // namespace platform
