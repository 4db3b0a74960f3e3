/*
 * Tests Buffer, a byte vector that is read and written as a bit stream, least significant bit
 * first, with separate read and write bit positions. Bit fields, bytes, shorts, longs, counted
 * strings, lines, UTF-8 strings and byte vectors all share that stream. A UTF-8 string write first
 * moves to the next whole byte, and reads that run past the data return zeros or stop early. The
 * tests pin down exact byte layouts, round trips at odd bit offsets, the printable web-string
 * form, CRC32, UTF-8 decoding and bit counting. They also cover negative, overlong and cut-off
 * counts.
 */
#include "ovraappframework/foundation/Buffer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using Ovra::Buffer;

namespace
{
typedef std::vector<uint8_t> Bytes;

Bytes DataOf(const Buffer& theBuffer)
{
    // Copies the whole storage, including the zero padding of a partly written last byte.
    return Bytes(theBuffer.mData.begin(), theBuffer.mData.end());
}

Buffer BufferOf(const Bytes& theBytes)
{
    Buffer aBuffer;
    aBuffer.SetData(theBytes);
    return aBuffer;
}
} // namespace

TEST(BufferTest, BitsAndBytesShareTheStreamLeastSignificantFirst)
{
    Buffer aBuffer;
    aBuffer.WriteNumBits(5, 3);
    aBuffer.WriteByte(0xFF);
    // Worked example: 5 fills bits 0 to 2 and 0xFF fills bits 3 to 10, so byte 0 is 0x05 | 0xF8 =
    // 0xFD and byte 1 holds the top three bits, 0x07.
    EXPECT_EQ(DataOf(aBuffer), (Bytes{0xFD, 0x07}));
    EXPECT_EQ(aBuffer.GetDataLenBits(), 11);
    EXPECT_EQ(aBuffer.GetDataLen(), 2);
    EXPECT_EQ(aBuffer.mWriteBitPos, 11);

    EXPECT_EQ(aBuffer.ReadNumBits(3, false), 5);
    EXPECT_EQ(aBuffer.ReadByte(), 0xFF);
    EXPECT_TRUE(aBuffer.AtEnd());
    EXPECT_FALSE(aBuffer.PastEnd());
    // The last byte holds 5 padding bits; bit reads go by bytes, so they run past the size.
    EXPECT_EQ(aBuffer.ReadNumBits(8, false), 0);
    // Position 16 lies past the 11 written bits, which PastEnd reports.
    EXPECT_EQ(aBuffer.mReadBitPos, 16);
    EXPECT_TRUE(aBuffer.PastEnd());
}

TEST(BufferTest, SignedFieldsExtendTheirLastBit)
{
    Buffer aBuffer = BufferOf({0x05}); // bits 1, 0, 1
    // 0x05 is 101 in three bits; the top bit is set, so the result is 5 - 8 = -3. 0x03 has the top
    // bit clear and stays 3.
    EXPECT_EQ(aBuffer.ReadNumBits(3, true), -3);
    aBuffer = BufferOf({0x03}); // bits 1, 1, 0
    EXPECT_EQ(aBuffer.ReadNumBits(3, true), 3);
    aBuffer = BufferOf({0x05});
    EXPECT_EQ(aBuffer.ReadNumBits(3, false), 5);

    // A read cut short by the end of the data keeps the bits it got.
    aBuffer = BufferOf({0xFF});
    aBuffer.ReadNumBits(3, false);
    // After 3 bits of 0xFF only five remain, so the read returns 0x1F and stops at bit 8.
    EXPECT_EQ(aBuffer.ReadNumBits(8, false), 0x1F);
    EXPECT_EQ(aBuffer.mReadBitPos, 8);
    // At the end nothing is read, so even a signed read gives 0.
    EXPECT_EQ(aBuffer.ReadNumBits(4, true), 0);
}

TEST(BufferTest, FixedLayouts)
{
    struct Case
    {
        const char* mName;
        std::function<void(Buffer&)> mWrite;
        Bytes mBytes;
    };
    // Counted strings carry a two-byte little-endian length and byte vectors a four-byte one,
    // while lines end in CR LF. The UTF-8 count is of characters: three here, for six bytes of
    // text.
    const Case aCases[] = {
        {"string", [](Buffer& b) { b.WriteString("abc"); }, {0x03, 0x00, 'a', 'b', 'c'}},
        {"short", [](Buffer& b) { b.WriteShort(-2); }, {0xFE, 0xFF}},
        {"long", [](Buffer& b) { b.WriteLong(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
        {"boolean", [](Buffer& b) { b.WriteBoolean(true); }, {0x01}},
        {"line", [](Buffer& b) { b.WriteLine("hi"); }, {'h', 'i', '\r', '\n'}},
        {"buffer",
         [](Buffer& b) {
             b.WriteBuffer({7, 8});
         },
         {0x02, 0x00, 0x00, 0x00, 7, 8}},
        {"utf8",
         [](Buffer& b) { b.WriteUTF8String(L"A\u00E9\u20AC"); },
         {0x03, 0x00, 'A', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {"utf8 aligns",
         [](Buffer& b)
         {
             // Three bits, after which the UTF-8 string starts at byte 1, leaving bits 3 to 7 of
             // byte 0 as zero padding.
             b.WriteNumBits(1, 3);
             b.WriteUTF8String(L"A");
         },
         {0x01, 0x01, 0x00, 'A'}},
        {"byte split over two",
         [](Buffer& b)
         {
             // Four zero bits shift 0xAB up by four, so byte 0 gets 0xB0 and byte 1 the high
             // nibble 0x0A.
             b.WriteNumBits(0, 4);
             b.WriteByte(0xAB);
         },
         {0xB0, 0x0A}},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        Buffer aBuffer;
        aCase.mWrite(aBuffer);
        EXPECT_EQ(DataOf(aBuffer), aCase.mBytes);
        EXPECT_EQ(aBuffer.GetDataLen(), static_cast<int>(aCase.mBytes.size()));
    }
}

// Every kind written after a few stray bits, between two markers, must read back whole.
TEST(BufferTest, EveryKindRoundTripsAtOddBitOffsets)
{
    struct Case
    {
        const char* mName;
        std::function<void(Buffer&)> mWrite;
        std::function<void(Buffer&)> mCheck;
    };
    // Eight bytes with an embedded zero and high bytes, so the length must come from the count and
    // not from a terminator.
    const std::string aBinary("he\0llo\xE9\xFF", 8);
    const Case aCases[] = {
        {"1 bit", [](Buffer& b) { b.WriteNumBits(1, 1); },
         [](Buffer& b) { EXPECT_EQ(b.ReadNumBits(1, false), 1); }},
        {"11 bits signed", [](Buffer& b) { b.WriteNumBits(-1000, Buffer::GetBitsRequired(-1000, true)); },
         [](Buffer& b) { EXPECT_EQ(b.ReadNumBits(11, true), -1000); }},
        {"32 bits", [](Buffer& b) { b.WriteNumBits(INT_MIN + 1, 32); },
         [](Buffer& b) { EXPECT_EQ(b.ReadNumBits(32, false), INT_MIN + 1); }},
        {"0 bits", [](Buffer& b) { b.WriteNumBits(-1, 0); },
         [](Buffer& b) { EXPECT_EQ(b.ReadNumBits(0, true), 0); }},
        {"bytes 00 A5 FF",
         [](Buffer& b)
         {
             b.WriteByte(0x00);
             b.WriteByte(0xA5);
             b.WriteByte(0xFF);
         },
         [](Buffer& b)
         {
             EXPECT_EQ(b.ReadByte(), 0x00);
             EXPECT_EQ(b.ReadByte(), 0xA5);
             EXPECT_EQ(b.ReadByte(), 0xFF);
         }},
        {"booleans",
         [](Buffer& b)
         {
             b.WriteBoolean(true);
             b.WriteBoolean(false);
         },
         [](Buffer& b)
         {
             EXPECT_TRUE(b.ReadBoolean());
             EXPECT_FALSE(b.ReadBoolean());
         }},
        {"shorts",
         [](Buffer& b)
         {
             b.WriteShort(SHRT_MIN);
             b.WriteShort(0x7FFF);
             b.WriteShort(-2);
         },
         [](Buffer& b)
         {
             EXPECT_EQ(b.ReadShort(), SHRT_MIN);
             EXPECT_EQ(b.ReadShort(), 0x7FFF);
             EXPECT_EQ(b.ReadShort(), -2);
         }},
        {"longs",
         [](Buffer& b)
         {
             b.WriteLong(INT32_MIN);
             b.WriteLong(0x12345678);
             b.WriteLong(-7);
         },
         [](Buffer& b)
         {
             EXPECT_EQ(b.ReadLong(), INT32_MIN);
             EXPECT_EQ(b.ReadLong(), 0x12345678);
             EXPECT_EQ(b.ReadLong(), -7);
         }},
        {"strings",
         [&](Buffer& b)
         {
             b.WriteString("");
             b.WriteString(aBinary);
         },
         [&](Buffer& b)
         {
             EXPECT_EQ(b.ReadString(), "");
             EXPECT_EQ(b.ReadString(), aBinary);
         }},
        {"utf8 strings",
         [](Buffer& b)
         {
             b.WriteUTF8String(L"A\u00E9\u07FF\u0800\u20AC\uFFFD");
             b.WriteUTF8String(L"");
         },
         [](Buffer& b)
         {
             EXPECT_EQ(b.ReadUTF8String(), L"A\u00E9\u07FF\u0800\u20AC\uFFFD");
             EXPECT_EQ(b.ReadUTF8String(), L"");
         }},
        {"lines",
         [](Buffer& b)
         {
             b.WriteLine("tab\tand space");
             b.WriteLine("");
         },
         [](Buffer& b)
         {
             EXPECT_EQ(b.ReadLine(), "tab\tand space");
             EXPECT_EQ(b.ReadLine(), "");
         }},
        {"byte vectors",
         [](Buffer& b)
         {
             b.WriteBuffer({0, 1, 0xFE, 0xFF});
             b.WriteBuffer({});
         },
         [](Buffer& b)
         {
             Bytes aRead{9};
             b.ReadBuffer(&aRead);
             EXPECT_EQ(aRead, (Bytes{0, 1, 0xFE, 0xFF}));
             b.ReadBuffer(&aRead);
             EXPECT_TRUE(aRead.empty());
         }},
        {"raw bytes", [](Buffer& b) { b.WriteBytes(reinterpret_cast<const uint8_t*>("\x01\x80\xFF"), 3); },
         [](Buffer& b)
         {
             uint8_t aRead[3] = {};
             b.ReadBytes(aRead, 3);
             EXPECT_EQ(Bytes(aRead, aRead + 3), (Bytes{0x01, 0x80, 0xFF}));
         }},
    };
    // Offsets 1, 3, 5 and 7 start every case off the byte grid.
    for (int anOffset : {1, 3, 5, 7})
    {
        for (const Case& aCase : aCases)
        {
            SCOPED_TRACE(std::string(aCase.mName) + " at bit " + std::to_string(anOffset));
            // 0x55 cut to the offset's width gives alternating bits; offset 3 gives 0x05.
            const int aPrefix = 0x55 & ((1 << anOffset) - 1);
            Buffer aBuffer;
            aBuffer.WriteNumBits(aPrefix, anOffset);
            aCase.mWrite(aBuffer);
            // The six-bit marker after each case shows up any read that takes too many or too few
            // bits.
            aBuffer.WriteNumBits(0x2D, 6);

            // Through the bytes, as a file would carry them.
            Buffer aReader;
            // The reader gets only the bytes, so none of the writer's positions carry over.
            aReader.SetData(aBuffer.GetDataPtr(), aBuffer.GetDataLen());
            EXPECT_EQ(aReader.ReadNumBits(anOffset, false), aPrefix);
            aCase.mCheck(aReader);
            EXPECT_EQ(aReader.ReadNumBits(6, false), 0x2D);
            // The reader must end exactly at the written bit length, not at the padded byte
            // length.
            EXPECT_EQ(aReader.mReadBitPos, aBuffer.GetDataLenBits());

            // And the printable form carries the same bits.
            Buffer aWeb;
            // The bit length and the bytes must both survive the trip through the printable form.
            aWeb.FromWebString(aBuffer.ToWebString());
            EXPECT_EQ(aWeb.GetDataLenBits(), aBuffer.GetDataLenBits());
            EXPECT_EQ(DataOf(aWeb), DataOf(aBuffer));
        }
    }
}

TEST(BufferTest, ReadByteNeedsAllEightBits)
{
    Buffer aBuffer = BufferOf({0xFF});
    aBuffer.ReadNumBits(3, false);
    // Only five bits remain, so ReadByte returns 0 without moving the position; shorts and longs
    // are refused the same way.
    EXPECT_EQ(aBuffer.ReadByte(), 0);
    EXPECT_EQ(aBuffer.mReadBitPos, 3);
    EXPECT_EQ(aBuffer.ReadShort(), 0);
    EXPECT_EQ(aBuffer.ReadLong(), 0);
    EXPECT_EQ(aBuffer.mReadBitPos, 3);
}

TEST(BufferTest, ReadStringLengths)
{
    struct Case
    {
        Bytes mBytes;
        std::string mText;
        int mEndBit;
    };
    // The length is a signed 16-bit count. 0xFFFF is -1 and reads nothing, while 3 with one byte
    // left gives 'a' and two zeros, with the position stopping at the end of the data, bit 24.
    const Case aCases[] = {
        {{0x03, 0x00, 'a', 'b', 'c'}, "abc", 40},
        {{0x00, 0x00, 'a'}, "", 16},
        {{0xFF, 0xFF, 'a'}, "", 16},                      // negative length reads nothing
        {{0x03, 0x00, 'a'}, std::string("a\0\0", 3), 24}, // bytes past the end read as 0
    };
    for (const Case& aCase : aCases)
    {
        Buffer aBuffer = BufferOf(aCase.mBytes);
        EXPECT_EQ(aBuffer.ReadString(), aCase.mText);
        EXPECT_EQ(aBuffer.mReadBitPos, aCase.mEndBit);
    }
}

TEST(BufferTest, ReadLineStopsAtLineFeedOrZeroAndDropsCarriageReturns)
{
    // Traced: "ab" ends at the line feed with its carriage return dropped, "cd" ends at the zero
    // byte, and "e\rf" loses its carriage return to give "ef".
    const char aText[] = "ab\r\ncd\0e\rf";
    Buffer aBuffer = BufferOf(Bytes(aText, aText + sizeof(aText) - 1));
    EXPECT_EQ(aBuffer.ReadLine(), "ab");
    EXPECT_EQ(aBuffer.ReadLine(), "cd");
    EXPECT_EQ(aBuffer.ReadLine(), "ef");
    EXPECT_TRUE(aBuffer.AtEnd());
    EXPECT_EQ(aBuffer.ReadLine(), "");
}

TEST(BufferTest, ReadBooleanIsTrueForAnyNonZeroByte)
{
    // 0x02 and 0x80 are both non-zero, so both read as true.
    Buffer aBuffer = BufferOf({0x02, 0x00, 0x80});
    EXPECT_TRUE(aBuffer.ReadBoolean());
    EXPECT_FALSE(aBuffer.ReadBoolean());
    EXPECT_TRUE(aBuffer.ReadBoolean());
}

TEST(BufferTest, ReadUTF8StringIsBoundedByCountDataAndValidity)
{
    struct Case
    {
        const char* mName;
        Bytes mBytes;
        std::wstring mText;
        int mEndBit;
    };
    // The four-byte sequence counts as one character and becomes U+FFFD, so the read ends at bit
    // 56 after all seven bytes. An invalid or cut-off sequence stops the read after the last good
    // character, at bit 24.
    const Case aCases[] = {
        {"count", {0x01, 0x00, 'A', 'B'}, L"A", 24},
        {"invalid sequence", {0x03, 0x00, 'A', 0xC0, 0x80, 'B'}, L"A", 24},
        {"four bytes", {0x02, 0x00, 0xF0, 0x9F, 0x98, 0x80, 'A'}, L"\uFFFDA", 56},
        {"count beyond data", {0x05, 0x00, 'A'}, L"A", 24},
        {"cut-off character", {0x02, 0x00, 'A', 0xE2, 0x82}, L"A", 24},
        {"negative count", {0xFF, 0xFF, 'A'}, L"", 16},
        {"no data", {}, L"", 0},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        Buffer aBuffer = BufferOf(aCase.mBytes);
        EXPECT_EQ(aBuffer.ReadUTF8String(), aCase.mText);
        EXPECT_EQ(aBuffer.mReadBitPos, aCase.mEndBit);
    }
}

TEST(BufferTest, WebStrings)
{
    // Even an empty buffer gets the eight-character head.
    EXPECT_EQ(Buffer().ToWebString(), "00000000");

    Buffer aOneBit;
    aOneBit.WriteNumBits(1, 1);
    // A read first, to show that ToWebString leaves the read position alone.
    aOneBit.ReadNumBits(1, false);
    EXPECT_EQ(aOneBit.ToWebString(), "00000001-");
    EXPECT_EQ(aOneBit.mReadBitPos, 1); // left where it was

    struct Case
    {
        const char* mText;
        Bytes mBytes;
        int mBits;
    };
    // Traced from the cases: the first eight characters give the bit count in hex, in either case,
    // and each later character gives six bits. In "0000000c+!" the 12 bits are six zeros from '+'
    // followed by six ones from '!', so byte 0 is 0xC0 and byte 1 is 0x0F.
    const Case aCases[] = {
        {"00000001-", {0x01}, 1},
        {"0000000", {}, 0},               // too short
        {"0000000c+!", {0xC0, 0x0F}, 12}, // '+' is 0, an unknown character all ones
        {"0000000C+!", {0xC0, 0x0F}, 12},
        {"00000004z", {0x0F}, 4}, // only the bits still missing
        {"00000010-", {0x01}, 6}, // stops when the characters run out
        {"0000000Z-", {}, 0},     // a non-hex digit counts as 0
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mText);
        Buffer aBuffer;
        // FromWebString must drop these four bytes and reset the positions.
        aBuffer.WriteLong(99); // replaced
        aBuffer.FromWebString(aCase.mText);
        EXPECT_EQ(DataOf(aBuffer), aCase.mBytes);
        EXPECT_EQ(aBuffer.GetDataLenBits(), aCase.mBits);
        EXPECT_EQ(aBuffer.mReadBitPos, 0);
    }

    Buffer aBuffer;
    aBuffer.FromWebString("00000001-");
    EXPECT_EQ(aBuffer.ReadNumBits(1, false), 1);
    EXPECT_TRUE(aBuffer.AtEnd());
}

TEST(BufferTest, CRC32)
{
    const char aDigits[] = "123456789";
    Buffer aBuffer = BufferOf(Bytes(aDigits, aDigits + 9));
    EXPECT_EQ(aBuffer.GetCRC32(0xFFFFFFFF), 0x0376E6E7u);
    EXPECT_EQ(aBuffer.GetCRC32(0), 0x89A1897Fu); // the check value of the zero-start form, uninverted

    // Continuing over the rest gives the CRC of the whole.
    const uint8_t* aBytes = reinterpret_cast<const uint8_t*>(aDigits);
    // The CRC of the first four bytes, continued over the last five, equals the CRC of all nine,
    // so the value can be built up piece by piece.
    EXPECT_EQ(Ovra::UpdateCRC32(Ovra::UpdateCRC32(0xFFFFFFFF, aBytes, 4), aBytes + 4, 5), 0x0376E6E7u);
    // Zero bytes leave the running value unchanged, and an empty buffer returns its start value.
    EXPECT_EQ(Ovra::UpdateCRC32(0x12345678, aBytes, 0), 0x12345678u);
    EXPECT_EQ(Buffer().GetCRC32(0xFFFFFFFF), 0xFFFFFFFFu);
}

TEST(BufferTest, UTF8ToWideString)
{
    struct Case
    {
        const char* mName;
        Bytes mBytes;
        std::wstring mText;
    };
    // The byte order mark is dropped only at the start. Decoding stops at the first invalid or
    // cut-off sequence, and characters above U+FFFF become U+FFFD.
    const Case aCases[] = {
        {"byte order mark dropped", {0xEF, 0xBB, 0xBF, 'A'}, L"A"},
        {"stops at an overlong form", {'A', 0xC0, 0x80, 'B'}, L"A"},
        {"mark kept when not first", {'A', 0xEF, 0xBB, 0xBF}, L"A\uFEFF"},
        {"two and three bytes", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}, L"\u00E9\u20AC"},
        {"beyond 16 bits", {0xF0, 0x9F, 0x98, 0x80, 'A'}, L"\uFFFDA"},
        {"cut off", {'A', 0xE2, 0x82}, L"A"},
        {"empty", {}, L""},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        EXPECT_EQ(BufferOf(aCase.mBytes).UTF8ToWideString(), aCase.mText);
    }
}

TEST(BufferTest, DecodeUTF8Char)
{
    struct Case
    {
        Bytes mBytes;
        int mLen;
        int mResult;
        uint16_t mChar;
    };
    // The result is the number of bytes consumed, or 0 on rejection, and aPtr moves on by that
    // much. Rejected: overlong forms, surrogates, U+FFFE, U+FFFF, sequences longer than theLen,
    // bad continuation bytes, the six-byte form and 0xFF. Valid four- and five-byte forms are
    // consumed and give U+FFFD.
    const Case aCases[] = {
        {{0x41}, 1, 1, 0x41},
        {{0x41}, 0, 0, 0},
        {{0xC2, 0x80}, 2, 2, 0x80},
        {{0xDF, 0xBF}, 2, 2, 0x7FF},
        {{0xC1, 0xBF}, 2, 0, 0}, // overlong
        {{0xE0, 0xA0, 0x80}, 3, 3, 0x800},
        {{0xE0, 0x9F, 0xBF}, 3, 0, 0}, // overlong
        {{0xED, 0x9F, 0xBF}, 3, 3, 0xD7FF},
        {{0xED, 0xA0, 0x80}, 3, 0, 0}, // surrogate
        {{0xEF, 0xBF, 0xBD}, 3, 3, 0xFFFD},
        {{0xEF, 0xBF, 0xBE}, 3, 0, 0},            // U+FFFE
        {{0xEF, 0xBF, 0xBF}, 3, 0, 0},            // U+FFFF
        {{0xE2, 0x82, 0xAC}, 2, 0, 0},            // runs past theLen
        {{0xC3, 0x41}, 2, 0, 0},                  // not a continuation byte
        {{0x80, 0x80}, 2, 0, 0},                  // continuation as lead
        {{0xF0, 0x90, 0x80, 0x80}, 4, 4, 0xFFFD}, // U+10000 does not fit
        {{0xF0, 0x8F, 0xBF, 0xBF}, 4, 0, 0},      // overlong
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, 5, 5, 0xFFFD},
        {{0xF8, 0x87, 0xBF, 0xBF, 0xBF}, 5, 0, 0}, // overlong
        {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 6, 0, 0},
        {{0xFF}, 1, 0, 0},
    };
    for (size_t i = 0; i < std::size(aCases); ++i)
    {
        SCOPED_TRACE(i);
        const Case& aCase = aCases[i];
        const uint8_t* aPtr = aCase.mBytes.data();
        uint16_t aChar = 0;
        EXPECT_EQ(Buffer::DecodeUTF8Char(&aPtr, aCase.mLen, &aChar), aCase.mResult);
        // On rejection aPtr stays where it was.
        EXPECT_EQ(aPtr, aCase.mBytes.data() + aCase.mResult);
        if (aCase.mResult != 0)
        {
            EXPECT_EQ(aChar, aCase.mChar);
        }
    }
}

TEST(BufferTest, GetBitsRequired)
{
    struct Case
    {
        int mNum;
        bool mSigned;
        int mBits;
    };
    // The cases fit a count of the value's bits, or of its complement when negative, plus one sign
    // bit when signed. For example, -1000 has the complement 999, which needs 10 bits, and one
    // more gives 11.
    const Case aCases[] = {
        {0, false, 0},  {-1, false, 0},   {1, false, 1},        {2, false, 2},
        {7, false, 3},  {8, false, 4},    {255, false, 8},      {256, false, 9},
        {-2, false, 1}, {-129, false, 8}, {INT_MAX, false, 31}, {INT_MIN, false, 31},
        {0, true, 1},   {-1, true, 1},    {5, true, 4},         {-1000, true, 11},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(Buffer::GetBitsRequired(aCase.mNum, aCase.mSigned), aCase.mBits)
            << aCase.mNum << (aCase.mSigned ? " signed" : " unsigned");
}

TEST(BufferTest, ReadBufferRejectsCountsBeyondTheData)
{
    struct Case
    {
        int32_t mCount;
        Bytes mRead;
        bool mAtEnd;
    };
    // Three bytes follow the count. Counts above three, including 0x7FFFFFFF, are refused with an
    // empty result, and so are negative ones. Even then the read position ends at the end of the
    // data without passing it.
    const Case aCases[] = {
        {0x7FFFFFFF, {}, true}, {-1, {}, true}, {4, {}, true}, {3, {1, 2, 3}, true}, {2, {1, 2}, false},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mCount);
        Buffer aBuffer;
        aBuffer.WriteLong(aCase.mCount);
        aBuffer.WriteBytes(reinterpret_cast<const uint8_t*>("\x01\x02\x03"), 3);
        Bytes aRead;
        aBuffer.ReadBuffer(&aRead);
        EXPECT_EQ(aRead, aCase.mRead);
        EXPECT_EQ(aBuffer.AtEnd(), aCase.mAtEnd);
        EXPECT_FALSE(aBuffer.PastEnd());
        if (aCase.mRead.empty())
        {
            // A refused read allocates nothing.
            EXPECT_EQ(aRead.capacity(), 0u);
        }
    }

    // Off the byte grid, the padding bits of the last byte do not make a whole byte.
    for (int32_t aCount : {3, 4})
    {
        SCOPED_TRACE(aCount);
        Buffer aBuffer;
        aBuffer.WriteNumBits(5, 3);
        aBuffer.WriteLong(aCount);
        aBuffer.WriteBytes(reinterpret_cast<const uint8_t*>("\x01\x02\x03"), 3);
        ASSERT_EQ(aBuffer.GetDataLen(), 8);
        aBuffer.ReadNumBits(3, false);
        Bytes aRead;
        aBuffer.ReadBuffer(&aRead);
        EXPECT_EQ(aRead, aCount == 3 ? (Bytes{1, 2, 3}) : Bytes{});
        EXPECT_TRUE(aBuffer.AtEnd());
    }

    // A vector handed in with old contents is emptied on refusal too.
    Buffer aBuffer;
    aBuffer.WriteLong(0x7FFFFFFF);
    Bytes aRead{5, 6};
    aBuffer.ReadBuffer(&aRead);
    EXPECT_TRUE(aRead.empty());
}

TEST(BufferTest, OverlongStringsAreCutSoLaterFieldsStayReadable)
{
    // Collects the asserts raised by overlong writes instead of stopping the test.
    ovratest::AssertCatcher aCatcher;
    Buffer aBuffer;
    aBuffer.WriteString(std::string(40000, 'x'));
    aBuffer.WriteUTF8String(std::wstring(40000, L'\u00E9'));
    aBuffer.WriteLong(7);
    // One assert for each overlong string. Each is cut to 32767 units, the largest count a signed
    // 16-bit length holds, so the long after them still reads back as 7.
    EXPECT_EQ(aCatcher.Records().size(), 2u);

    EXPECT_EQ(aBuffer.ReadString(), std::string(32767, 'x'));
    EXPECT_EQ(aBuffer.ReadUTF8String(), std::wstring(32767, L'\u00E9'));
    EXPECT_EQ(aBuffer.ReadLong(), 7);
    EXPECT_TRUE(aBuffer.AtEnd());

    aCatcher.Clear();
    Buffer aLimit;
    aLimit.WriteString(std::string(32767, 'y'));
    // Exactly 32767 units stays within the limit and raises no assert.
    EXPECT_TRUE(aCatcher.Records().empty());
    EXPECT_EQ(aLimit.ReadString().size(), 32767u);
}

TEST(BufferTest, UnitsTheReaderRejectsAreWrittenAsReplacementCharacters)
{
    std::wstring aText = L"a";
    // A lone surrogate, U+FFFF and a value above U+FFFF, none of which the reader returns as
    // itself; each is written as U+FFFD, so the long after them still lines up.
    aText += static_cast<wchar_t>(0xD800);
    aText += static_cast<wchar_t>(0xFFFF);
    aText += static_cast<wchar_t>(0x1F600);
    aText += L"z";
    Buffer aBuffer;
    aBuffer.WriteUTF8String(aText);
    aBuffer.WriteLong(7);
    EXPECT_EQ(aBuffer.ReadUTF8String(), L"a\uFFFD\uFFFD\uFFFDz");
    EXPECT_EQ(aBuffer.ReadLong(), 7);
}

TEST(BufferTest, DataAccessAndReset)
{
    Buffer aBuffer;
    EXPECT_EQ(aBuffer.GetDataPtr(), nullptr);
    EXPECT_EQ(aBuffer.GetDataLen(), 0);
    EXPECT_TRUE(aBuffer.AtEnd());

    const uint8_t aBytes[] = {1, 2, 3};
    aBuffer.ReadNumBits(2, false); // nothing there: the position stays
    EXPECT_EQ(aBuffer.mReadBitPos, 0);
    // Set before SetData to show that SetData keeps the read position, so the next byte read is
    // the second one.
    aBuffer.mReadBitPos = 8;
    aBuffer.SetData(aBytes, 3);
    EXPECT_EQ(aBuffer.GetDataLenBits(), 24);
    EXPECT_EQ(aBuffer.mReadBitPos, 8); // positions are kept
    EXPECT_EQ(aBuffer.ReadByte(), 2);
    ASSERT_NE(aBuffer.GetDataPtr(), nullptr);
    EXPECT_EQ(aBuffer.GetDataPtr()[2], 3);
    // SeekFront moves the read position back to bit 0.
    aBuffer.SeekFront();
    EXPECT_EQ(aBuffer.ReadByte(), 1);

    // Clear drops the storage and both positions.
    aBuffer.Clear();
    EXPECT_EQ(aBuffer.GetDataPtr(), nullptr);
    EXPECT_EQ(aBuffer.GetDataLenBits(), 0);
    EXPECT_EQ(aBuffer.mReadBitPos, 0);
    EXPECT_EQ(aBuffer.mWriteBitPos, 0);
}

TEST(BufferTest, WritingAfterSetDataShrankTheStorageStaysInside)
{
    Buffer aBuffer;
    aBuffer.WriteLong(1);
    aBuffer.WriteLong(2);
    // SetData shrinks the storage to one byte but keeps the write position at bit 64.
    aBuffer.SetData(Bytes{0xAA});
    aBuffer.WriteNumBits(1, 1);
    aBuffer.WriteByte(0xFF);
    // Writing at bit 64 zero-fills bytes 1 to 7. Bit 64 takes the 1 and bits 65 to 72 take 0xFF,
    // so byte 8 is 0xFF and byte 9 holds the last bit, 0x01, giving 73 bits in all.
    EXPECT_EQ(DataOf(aBuffer), (Bytes{0xAA, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x01}));
    EXPECT_EQ(aBuffer.GetDataLenBits(), 73);
}
