/*
 * Tests the two-way mapping between Windows-1252 bytes and Unicode code points, and the conversion
 * of whole strings between UTF-8 and Windows-1252.
 */
#include "platform/win32/CodePage1252.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CodePage1252, MapsBytesBothWays)
{
    struct Case
    {
        uint8_t mByte;
        uint32_t mCode;
    };
    // Each row is checked in both directions: byte to code point, then code point back to the same
    // byte.
    const Case CASES[] = {
        {0x41, 0x41},     {0x80, 0x20AC}, {0x82, 0x201A}, {0x8A, 0x0160}, {0x91, 0x2018},
        {0x99, 0x2122},   {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
        // The undefined bytes stay their own C1 control.
        {0x81, 0x0081},   {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const Case& aCase : CASES)
    {
        EXPECT_EQ(CodePage1252ToUnicode(aCase.mByte), aCase.mCode) << std::hex << int(aCase.mByte);
        EXPECT_EQ(UnicodeToCodePage1252(aCase.mCode), std::optional<uint8_t>(aCase.mByte));
    }
}

TEST(CodePage1252, EveryByteRoundTripsAndOnlyThey)
{
    int aMapped = 0;
    for (int aByte = 0; aByte < 256; ++aByte)
    {
        uint32_t aCode = CodePage1252ToUnicode(static_cast<uint8_t>(aByte));
        EXPECT_EQ(UnicodeToCodePage1252(aCode), std::optional<uint8_t>(aByte));
    }
    // Counting every code point below 0x10000 that has a byte must give exactly 256, one per byte,
    // so no two code points share a byte.
    for (uint32_t aCode = 0; aCode < 0x10000; ++aCode)
        aMapped += UnicodeToCodePage1252(aCode).has_value();
    EXPECT_EQ(aMapped, 256);
    // The C1 controls the code page redefines have no byte.
    EXPECT_FALSE(UnicodeToCodePage1252(0x80).has_value());
    EXPECT_FALSE(UnicodeToCodePage1252(0x9F).has_value());
    EXPECT_FALSE(UnicodeToCodePage1252(0x6F22).has_value());
}

TEST(CodePage1252, ConvertsUtf8Text)
{
    EXPECT_EQ(Utf8ToCodePage1252("caf\xC3\xA9 \xE2\x82\xAC" "5"), "caf\xE9 \x80" "5");
    // An unmappable character becomes "?" by default; with 0 as the second argument it is dropped
    // instead, as the expected "ab" shows.
    EXPECT_EQ(Utf8ToCodePage1252("a\xE6\xBC\xA2" "b"), "a?b");
    EXPECT_EQ(Utf8ToCodePage1252("a\xE6\xBC\xA2" "b", 0), "ab");
    EXPECT_EQ(Utf8ToCodePage1252("\xF0\x9F\x98\x80"), "?");
    // Malformed: a stray continuation byte, an overlong '/', a truncated sequence, a surrogate.
    EXPECT_EQ(Utf8ToCodePage1252("\x80x"), "?x");
    EXPECT_EQ(Utf8ToCodePage1252("\xC0\xAFx"), "??x");
    EXPECT_EQ(Utf8ToCodePage1252("x\xE2\x82"), "x??");
    EXPECT_EQ(Utf8ToCodePage1252("\xED\xA0\x80"), "???");

    EXPECT_EQ(CodePage1252ToUtf8("caf\xE9 \x80\x99"), "caf\xC3\xA9 \xE2\x82\xAC\xE2\x84\xA2");
    std::string anAll;
    for (int aByte = 1; aByte < 256; ++aByte)
        anAll += static_cast<char>(aByte);
    // Converting all non-zero bytes to UTF-8 and back must return the same string.
    EXPECT_EQ(Utf8ToCodePage1252(CodePage1252ToUtf8(anAll)), anAll);
}
