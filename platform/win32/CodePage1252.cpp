/*
 * Converts between Windows-1252 bytes and Unicode. Bytes map to themselves except 0x80..0x9F,
 * which go through a 32-entry table, and the reverse mapping searches that table. A checked UTF-8
 * decoder and a small encoder join these two mappings into whole-string conversions.
 */
#include "platform/win32/CodePage1252.h"

namespace platform
{
namespace
{
// 0x80..0x9F; the undefined bytes keep their own number.
constexpr uint16_t HIGH_CONTROLS[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one code point as one to three bytes. For example, U+00E9 gives C3 A9.
void AppendUtf8(std::string& theOut, uint32_t theCodePoint)
{
    if (theCodePoint < 0x80)
        theOut += static_cast<char>(theCodePoint);
    else if (theCodePoint < 0x800)
    {
        theOut += static_cast<char>(0xC0 | (theCodePoint >> 6));
        theOut += static_cast<char>(0x80 | (theCodePoint & 0x3F));
    }
    else
    {
        // Every character of the code page lies in the basic plane.
        theOut += static_cast<char>(0xE0 | (theCodePoint >> 12));
        theOut += static_cast<char>(0x80 | ((theCodePoint >> 6) & 0x3F));
        theOut += static_cast<char>(0x80 | (theCodePoint & 0x3F));
    }
}
} // namespace

uint32_t CodePage1252ToUnicode(uint8_t theByte)
{
    if (theByte >= 0x80 && theByte < 0xA0)
        return HIGH_CONTROLS[theByte - 0x80];
    return theByte;
}

std::optional<uint8_t> UnicodeToCodePage1252(uint32_t theCodePoint)
{
    // ASCII and 0xA0..0xFF map to themselves, so U+00E9 gives 0xE9. Anything else maps only if it
    // appears in the table; otherwise there is no byte.
    if (theCodePoint < 0x80 || (theCodePoint >= 0xA0 && theCodePoint <= 0xFF))
        return static_cast<uint8_t>(theCodePoint);
    for (int i = 0; i < 32; ++i)
    {
        if (HIGH_CONTROLS[i] == theCodePoint)
            return static_cast<uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

// thePos must be below the size. On success it advances by the length of the sequence; on any
// failure it advances by one byte, so the caller resumes at the next byte.
std::optional<uint32_t> DecodeUtf8(std::string_view theUtf8, size_t& thePos)
{
    const auto aLead = static_cast<uint8_t>(theUtf8[thePos]);
    size_t aLength = 0;
    uint32_t aCode = 0;
    uint32_t aMinimum = 0;
    if (aLead < 0x80)
    {
        ++thePos;
        return aLead;
    }
    if ((aLead & 0xE0) == 0xC0)
        aLength = 2, aCode = aLead & 0x1F, aMinimum = 0x80;
    else if ((aLead & 0xF0) == 0xE0)
        aLength = 3, aCode = aLead & 0x0F, aMinimum = 0x800;
    else if ((aLead & 0xF8) == 0xF0)
        aLength = 4, aCode = aLead & 0x07, aMinimum = 0x10000;
    else
    {
        ++thePos;
        return std::nullopt;
    }
    // A sequence cut off by the end of the text fails.
    if (thePos + aLength > theUtf8.size())
    {
        ++thePos;
        return std::nullopt;
    }
    for (size_t i = 1; i < aLength; ++i)
    {
        const auto aNext = static_cast<uint8_t>(theUtf8[thePos + i]);
        if ((aNext & 0xC0) != 0x80)
        {
            ++thePos;
            return std::nullopt;
        }
        aCode = (aCode << 6) | (aNext & 0x3F);
    }
    // Rejects overlong forms, values above U+10FFFF and surrogates. For example, C0 80 decodes to
    // 0, which is below 0x80, so it fails.
    if (aCode < aMinimum || aCode > 0x10FFFF || (aCode >= 0xD800 && aCode <= 0xDFFF))
    {
        ++thePos;
        return std::nullopt;
    }
    thePos += aLength;
    return aCode;
}

std::string Utf8ToCodePage1252(std::string_view theUtf8, char theReplacement)
{
    std::string anOut;
    size_t aPos = 0;
    while (aPos < theUtf8.size())
    {
        std::optional<uint32_t> aCode = DecodeUtf8(theUtf8, aPos);
        // An invalid sequence and a code point the code page lacks are treated alike: each becomes
        // theReplacement, or is dropped when theReplacement is 0.
        std::optional<uint8_t> aByte = aCode ? UnicodeToCodePage1252(*aCode) : std::nullopt;
        if (aByte)
            anOut += static_cast<char>(*aByte);
        else if (theReplacement != 0)
            anOut += theReplacement;
    }
    return anOut;
}

std::string CodePage1252ToUtf8(std::string_view theText)
{
    std::string anOut;
    for (char aChar : theText)
        AppendUtf8(anOut, CodePage1252ToUnicode(static_cast<uint8_t>(aChar)));
    return anOut;
}
} // namespace platform
