/*
 * Keeps bytes in mData, with mDataBitSize as the logical length and separate read and write bit
 * positions. Writers OR bits in at the write position and extend the length. When the stored bytes
 * run out, the bit and byte readers return 0 without moving. Fixed-size values are built on
 * WriteByte and ReadByte; strings and byte vectors add a length prefix. ToWebString and
 * FromWebString turn the written bits into printable text and back, and a CRC-32 can be taken over
 * the stored bytes.
 */
#include "ovraappframework/foundation/Buffer.h"

#include "ovraappframework/foundation/Assert.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace Ovra
{
namespace
{
// Sixty-four printable characters, one for each 6-bit group in ToWebString; a character's index is
// the group's value.
const char WEB_ALPHABET[] = ".-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const uint32_t CRC32_POLYNOMIAL = 0x04C11DB7;
const uint16_t REPLACEMENT_CHAR = 0xFFFD;

// Built once, on first use: each alphabet character maps to its index and every other byte maps to
// -1, except '+', which also decodes to 0.
const std::array<int, 256>& WebDecodeTable()
{
    static const std::array<int, 256> aTable = []
    {
        std::array<int, 256> aResult;
        aResult.fill(-1);
        for (int i = 0; i < 64; ++i)
            aResult[static_cast<unsigned char>(WEB_ALPHABET[i])] = i;
        aResult['+'] = 0;
        return aResult;
    }();
    return aTable;
}

// Entry i is byte i placed in the top byte and run through eight most-significant-first division
// steps, so UpdateCRC32 handles a whole byte with one lookup.
const std::array<uint32_t, 256>& CRC32Table()
{
    static const std::array<uint32_t, 256> aTable = []
    {
        std::array<uint32_t, 256> aResult;
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t aValue = i << 24;
            for (int aBit = 0; aBit < 8; ++aBit)
                aValue = (aValue & 0x80000000u) ? (aValue << 1) ^ CRC32_POLYNOMIAL : aValue << 1;
            aResult[i] = aValue;
        }
        return aResult;
    }();
    return aTable;
}

// Writers place their bits at the write position; the storage grows to hold them (in
// normal use, where the write position is the end of the data, this is a plain append).
void GrowTo(std::vector<uint8_t>& theData, size_t theSize)
{
    // New bytes are 0, which the OR-based writers rely on.
    if (theData.size() < theSize)
        theData.resize(theSize, 0);
}

// A unit the reader would reject (surrogate, U+FFFE, U+FFFF, or anything wider than 16
// bits) would stop ReadUTF8String mid-string and misalign every later field.
uint32_t WritableUnit(wchar_t theChar)
{
    uint32_t aChar = static_cast<uint32_t>(theChar);
    if (aChar > 0xFFFF || (aChar >= 0xD800 && aChar <= 0xDFFF) || aChar >= 0xFFFE)
        return REPLACEMENT_CHAR;
    return aChar;
}
} // namespace

Buffer::Buffer() : mDataBitSize(0), mReadBitPos(0), mWriteBitPos(0) {}

Buffer::~Buffer() {}

void Buffer::Clear()
{
    // Empties the contents and resets the length and both positions to 0.
    mData.clear();
    mDataBitSize = 0;
    mReadBitPos = 0;
    mWriteBitPos = 0;
}

void Buffer::SeekFront()
{
    mReadBitPos = 0;
}

void Buffer::SetData(const std::vector<uint8_t>& theData)
{
    // Replaces the bytes and sets the length to whole bytes, but keeps the read and write
    // positions, so reading from the start needs SeekFront.
    mData = theData;
    mDataBitSize = static_cast<int32_t>(mData.size() * 8);
}

void Buffer::SetData(const uint8_t* theData, int theCount)
{
    if (theData != nullptr && theCount > 0)
        mData.assign(theData, theData + theCount);
    else
        mData.clear();
    mDataBitSize = static_cast<int32_t>(mData.size() * 8);
}

const uint8_t* Buffer::GetDataPtr() const
{
    // Returns null for an empty buffer rather than a pointer to no data.
    return mData.empty() ? nullptr : mData.data();
}

int Buffer::GetDataLen() const
{
    // Rounds up, so 9 bits count as 2 bytes.
    return (mDataBitSize + 7) / 8;
}

int Buffer::GetDataLenBits() const
{
    return mDataBitSize;
}

bool Buffer::AtEnd() const
{
    return mReadBitPos >= mDataBitSize;
}

bool Buffer::PastEnd() const
{
    // AtEnd is also true exactly at the end; PastEnd is true only once the position has gone
    // beyond it.
    return mReadBitPos > mDataBitSize;
}

void Buffer::WriteNumBits(int theNum, int theBits)
{
    uint32_t aNum = static_cast<uint32_t>(theNum);
    // Bit i of theNum lands at the write position plus i, and bits beyond 32 are written as 0.
    // Bits are only ever ORed in, so the target bits must still be 0, as they are when appending.
    // For example, WriteNumBits(5, 3) at position 0 sets bits 0 and 2, giving byte 0x05.
    for (int i = 0; i < theBits; ++i)
    {
        size_t anIndex = static_cast<size_t>(mWriteBitPos) / 8;
        GrowTo(mData, anIndex + 1);
        if (i < 32 && ((aNum >> i) & 1u))
            mData[anIndex] |= static_cast<uint8_t>(1u << (mWriteBitPos % 8));
        ++mWriteBitPos;
    }
    // Writing inside existing data keeps the larger length.
    mDataBitSize = std::max(mDataBitSize, mWriteBitPos);
}

void Buffer::WriteByte(uint8_t theByte)
{
    size_t anIndex = static_cast<size_t>(mWriteBitPos) / 8;
    int aShift = mWriteBitPos % 8;
    // An unaligned byte spans two stored bytes. At shift 3, for example, the low 5 bits of theByte
    // go to bits 3 to 7 of byte anIndex and the top 3 bits go to bits 0 to 2 of the next byte.
    GrowTo(mData, anIndex + (aShift == 0 ? 1 : 2));
    mData[anIndex] |= static_cast<uint8_t>(theByte << aShift);
    if (aShift != 0)
        mData[anIndex + 1] |= static_cast<uint8_t>(theByte >> (8 - aShift));
    mWriteBitPos += 8;
    mDataBitSize = std::max(mDataBitSize, mWriteBitPos);
}

void Buffer::WriteBoolean(bool theBool)
{
    // Written as byte 1 or 0; ReadBoolean reads any nonzero byte as true.
    WriteByte(theBool ? 1 : 0);
}

void Buffer::WriteShort(int16_t theShort)
{
    uint16_t aValue = static_cast<uint16_t>(theShort);
    // The low byte goes first, as in every multi-byte value here.
    WriteByte(static_cast<uint8_t>(aValue));
    WriteByte(static_cast<uint8_t>(aValue >> 8));
}

void Buffer::WriteLong(int32_t theLong)
{
    uint32_t aValue = static_cast<uint32_t>(theLong);
    for (int i = 0; i < 4; ++i)
        WriteByte(static_cast<uint8_t>(aValue >> (8 * i)));
}

void Buffer::WriteString(const std::string& theString)
{
    // The length field is a signed short: a longer text is cut so later fields stay readable.
    OVRA_ASSERT(theString.size() <= static_cast<size_t>(MAX_STRING_LENGTH));
    size_t aLength = std::min(theString.size(), static_cast<size_t>(MAX_STRING_LENGTH));
    WriteShort(static_cast<int16_t>(aLength));
    for (size_t i = 0; i < aLength; ++i)
        WriteByte(static_cast<uint8_t>(theString[i]));
}

void Buffer::WriteUTF8String(const std::wstring& theString)
{
    // Skips to the next byte boundary and leaves the skipped bits as they are; ReadUTF8String
    // skips the same way.
    if (mWriteBitPos % 8 != 0)
        mWriteBitPos += 8 - mWriteBitPos % 8;

    OVRA_ASSERT(theString.size() <= static_cast<size_t>(MAX_STRING_LENGTH));
    size_t aLength = std::min(theString.size(), static_cast<size_t>(MAX_STRING_LENGTH));
    WriteShort(static_cast<int16_t>(aLength));
    for (size_t i = 0; i < aLength; ++i)
    {
        uint32_t aChar = WritableUnit(theString[i]);
        // A unit takes 1 byte below 0x80, 2 bytes below 0x800 and 3 bytes otherwise; U+00E9, for
        // example, becomes 0xC3 0xA9. WritableUnit keeps every unit at or below 0xFFFD, so 3 bytes
        // always suffice.
        if (aChar < 0x80)
        {
            WriteByte(static_cast<uint8_t>(aChar));
        }
        else if (aChar < 0x800)
        {
            WriteByte(static_cast<uint8_t>(0xC0 | (aChar >> 6)));
            WriteByte(static_cast<uint8_t>(0x80 | (aChar & 0x3F)));
        }
        else
        {
            WriteByte(static_cast<uint8_t>(0xE0 | (aChar >> 12)));
            WriteByte(static_cast<uint8_t>(0x80 | ((aChar >> 6) & 0x3F)));
            WriteByte(static_cast<uint8_t>(0x80 | (aChar & 0x3F)));
        }
    }
}

void Buffer::WriteLine(const std::string& theString)
{
    for (char aChar : theString)
        WriteByte(static_cast<uint8_t>(aChar));
    // Ends the line with CR LF; ReadLine drops the CR.
    WriteByte('\r');
    WriteByte('\n');
}

void Buffer::WriteBuffer(const std::vector<uint8_t>& theBuffer)
{
    // The 4-byte count comes before the bytes.
    WriteLong(static_cast<int32_t>(theBuffer.size()));
    for (uint8_t aByte : theBuffer)
        WriteByte(aByte);
}

void Buffer::WriteBytes(const uint8_t* theByte, int theCount)
{
    for (int i = 0; i < theCount; ++i)
        WriteByte(theByte[i]);
}

int Buffer::ReadNumBitsAt(int32_t* thePos, int theBits, bool isSigned) const
{
    // Bits go least significant first into bit i. Reading stops at a negative position or past the
    // stored bytes, and the bits not read stay 0. For a signed read, the last bit read is copied
    // into every higher bit, so the 3 bits 1, 0, 1 (value 5) read as -3.
    uint32_t aValue = 0;
    bool aLastBit = false;
    for (int i = 0; i < theBits; ++i)
    {
        if (*thePos < 0)
            break;
        size_t anIndex = static_cast<size_t>(*thePos) / 8;
        if (anIndex >= mData.size())
            break;
        aLastBit = ((mData[anIndex] >> (*thePos % 8)) & 1) != 0;
        if (aLastBit && i < 32)
            aValue |= 1u << i;
        ++*thePos;
    }
    if (isSigned && aLastBit)
    {
        for (int i = std::max(theBits, 0); i < 32; ++i)
            aValue |= 1u << i;
    }
    return static_cast<int>(aValue);
}

int Buffer::ReadNumBits(int theBits, bool isSigned)
{
    return ReadNumBitsAt(&mReadBitPos, theBits, isSigned);
}

uint8_t Buffer::ReadByte()
{
    // At a negative position or past the data, it returns 0 and leaves the position unchanged, so
    // further reads keep returning 0.
    if (mReadBitPos < 0)
        return 0;
    size_t anIndex = static_cast<size_t>(mReadBitPos) / 8;
    int aShift = mReadBitPos % 8;
    // The byte holding the last of the 8 bits must exist.
    if (anIndex + (aShift == 0 ? 0 : 1) >= mData.size())
        return 0;
    uint8_t aValue = mData[anIndex];
    if (aShift != 0)
        aValue = static_cast<uint8_t>((aValue >> aShift) | (mData[anIndex + 1] << (8 - aShift)));
    mReadBitPos += 8;
    return aValue;
}

bool Buffer::ReadBoolean()
{
    return ReadByte() != 0;
}

int16_t Buffer::ReadShort()
{
    uint16_t aLow = ReadByte();
    uint16_t aHigh = ReadByte();
    return static_cast<int16_t>(aLow | (aHigh << 8));
}

int32_t Buffer::ReadLong()
{
    uint32_t aValue = 0;
    for (int i = 0; i < 4; ++i)
        aValue |= static_cast<uint32_t>(ReadByte()) << (8 * i);
    return static_cast<int32_t>(aValue);
}

std::string Buffer::ReadString()
{
    std::string aString;
    int aLength = ReadShort();
    // A zero or negative length gives an empty string and consumes nothing more; each byte past
    // the data reads as 0.
    if (aLength <= 0)
        return aString;
    aString.reserve(aLength);
    for (int i = 0; i < aLength; ++i)
        aString += static_cast<char>(ReadByte());
    return aString;
}

std::wstring Buffer::ReadUTF8String()
{
    // Matches the alignment step in WriteUTF8String.
    if (mReadBitPos % 8 != 0)
        mReadBitPos += 8 - mReadBitPos % 8;

    std::wstring aString;
    int aCount = ReadShort();
    if (aCount <= 0 || mReadBitPos < 0)
        return aString;

    size_t aStart = static_cast<size_t>(mReadBitPos) / 8;
    // Decoding is bounded by both the logical length and the stored bytes.
    size_t anEnd = std::min(static_cast<size_t>(GetDataLen()), mData.size());
    if (aStart >= anEnd)
        return aString;

    const uint8_t* aFirst = mData.data() + aStart;
    const uint8_t* aPtr = aFirst;
    int aLeft = static_cast<int>(anEnd - aStart);
    // Stops after aCount characters, at the end of the data, or at the first sequence that
    // DecodeUTF8Char rejects.
    for (int i = 0; i < aCount && aLeft > 0; ++i)
    {
        uint16_t aChar;
        int aLen = DecodeUTF8Char(&aPtr, aLeft, &aChar);
        if (aLen == 0)
            break;
        aLeft -= aLen;
        aString += static_cast<wchar_t>(aChar);
    }
    // Only the bytes actually decoded are consumed, so after an early stop the next read starts at
    // the rejected byte.
    mReadBitPos += static_cast<int32_t>(aPtr - aFirst) * 8;
    return aString;
}

std::string Buffer::ReadLine()
{
    std::string aLine;
    for (;;)
    {
        uint8_t aByte = ReadByte();
        // A 0 byte, which ReadByte also returns at the end of the data, ends the line just as '\n'
        // does; a CR anywhere in the line is dropped.
        if (aByte == 0 || aByte == '\n')
            break;
        if (aByte != '\r')
            aLine += static_cast<char>(aByte);
    }
    return aLine;
}

void Buffer::ReadBuffer(std::vector<uint8_t>* theByteVector)
{
    theByteVector->clear();
    int32_t aCount = ReadLong();
    // The count comes from the data: never size the vector beyond what is there.
    int32_t aBytesLeft = std::max(mDataBitSize - mReadBitPos, 0) / 8;
    if (aCount < 0 || aCount > aBytesLeft)
    {
        // A count that the data cannot hold moves reading to the end, so AtEnd becomes true and
        // the vector stays empty; a count of 100 with 10 bytes left takes this path, for example.
        mReadBitPos = mDataBitSize;
        return;
    }
    theByteVector->resize(aCount);
    ReadBytes(theByteVector->data(), aCount);
}

void Buffer::ReadBytes(uint8_t* theData, int theLen)
{
    for (int i = 0; i < theLen; ++i)
        theData[i] = ReadByte();
}

std::string Buffer::ToWebString() const
{
    char aHeader[16];
    // The header is the write position as 8 upper-case hex digits, followed by one character per 6
    // bits, rounded up: 20 bits give 4 characters, 12 in all. The last group takes whatever stored
    // bits follow the write position, and 0 past the stored bytes.
    snprintf(aHeader, sizeof(aHeader), "%08X", static_cast<uint32_t>(mWriteBitPos));
    std::string aString = aHeader;
    int32_t aPos = 0;
    int aGroups = (std::max(mWriteBitPos, 0) + 5) / 6;
    for (int i = 0; i < aGroups; ++i)
        aString += WEB_ALPHABET[ReadNumBitsAt(&aPos, 6, false)];
    return aString;
}

void Buffer::FromWebString(const std::string& theString)
{
    Clear();
    if (theString.size() < 8)
        return;

    // The hex header is read case-insensitively, and any other character counts as the digit 0.
    uint32_t aBitCount = 0;
    for (int i = 0; i < 8; ++i)
    {
        char aChar = theString[i];
        uint32_t aDigit = 0;
        if (aChar >= '0' && aChar <= '9')
            aDigit = aChar - '0';
        else if (aChar >= 'A' && aChar <= 'F')
            aDigit = aChar - 'A' + 10;
        else if (aChar >= 'a' && aChar <= 'f')
            aDigit = aChar - 'a' + 10;
        aBitCount = (aBitCount << 4) | aDigit;
    }

    const std::array<int, 256>& aTable = WebDecodeTable();
    int32_t aRemaining = static_cast<int32_t>(aBitCount);
    // Each character after the header supplies up to 6 bits until the bit count is reached: 20
    // bits take 6, 6, 6 and then 2. Extra characters are ignored, and a short string gives fewer
    // bits.
    for (size_t i = 8; i < theString.size() && aRemaining > 0; ++i)
    {
        int aBits = std::min(aRemaining, 6);
        WriteNumBits(aTable[static_cast<unsigned char>(theString[i])], aBits);
        aRemaining -= aBits;
    }
    // Writing has left the write position at the bit count; this makes reading start at the front.
    SeekFront();
}

uint32_t UpdateCRC32(uint32_t theCRC, const uint8_t* theData, int theLen)
{
    const std::array<uint32_t, 256>& aTable = CRC32Table();
    for (int i = 0; i < theLen; ++i)
        theCRC = (theCRC << 8) ^ aTable[((theCRC >> 24) ^ theData[i]) & 0xFF];
    return theCRC;
}

uint32_t Buffer::GetCRC32(uint32_t theSeed) const
{
    // Covers every stored byte from the start, whatever the read position.
    return UpdateCRC32(theSeed, mData.data(), static_cast<int>(mData.size()));
}

std::wstring Buffer::UTF8ToWideString() const
{
    std::wstring aString;
    // Decodes from the first byte, not from the read position, and stops at the first rejected
    // sequence. A U+FEFF is dropped only when it is the very first character.
    int aLeft = std::min(GetDataLen(), static_cast<int>(mData.size()));
    const uint8_t* aPtr = mData.data();
    bool aFirst = true;
    while (aLeft > 0)
    {
        uint16_t aChar;
        int aLen = DecodeUTF8Char(&aPtr, aLeft, &aChar);
        if (aLen == 0)
            break;
        aLeft -= aLen;
        if (!(aFirst && aChar == 0xFEFF))
            aString += static_cast<wchar_t>(aChar);
        aFirst = false;
    }
    return aString;
}

int Buffer::DecodeUTF8Char(const uint8_t** theBuffer, int theLen, uint16_t* theChar)
{
    if (theLen <= 0)
        return 0;
    const uint8_t* aBytes = *theBuffer;
    uint8_t aLead = aBytes[0];
    if (aLead < 0x80)
    {
        *theChar = aLead;
        *theBuffer += 1;
        return 1;
    }

    int aLen;
    uint32_t aValue;
    // The lead byte sets the length (110xxxxx gives 2, 1110xxxx 3, 11110xxx 4, 111110xx 5), and
    // its low bits start the value.
    if ((aLead & 0xE0) == 0xC0)
    {
        aLen = 2;
        aValue = aLead & 0x1F;
    }
    else if ((aLead & 0xF0) == 0xE0)
    {
        aLen = 3;
        aValue = aLead & 0x0F;
    }
    else if ((aLead & 0xF8) == 0xF0)
    {
        aLen = 4;
        aValue = aLead & 0x07;
    }
    else if ((aLead & 0xFC) == 0xF8)
    {
        aLen = 5;
        aValue = aLead & 0x03;
    }
    else
    {
        return 0; // a continuation byte or 0xFC..0xFF in lead position
    }
    // A sequence longer than the bytes left is rejected before any continuation byte is looked at.
    if (aLen > theLen)
        return 0;
    for (int i = 1; i < aLen; ++i)
    {
        if ((aBytes[i] & 0xC0) != 0x80)
            return 0;
        aValue = (aValue << 6) | (aBytes[i] & 0x3F);
    }

    // A sequence is overlong when its value would fit a shorter form, which the lead and second
    // byte reveal. Examples are a 2-byte lead of 0xC0 or 0xC1, a 3-byte lead of 0xE0 with a second
    // byte below 0xA0, and a 4-byte lead of 0xF0 with a second byte below 0x90.
    bool anOverlong = false;
    switch (aLen)
    {
    case 2:
        anOverlong = (aLead & 0x1E) == 0;
        break;
    case 3:
        anOverlong = (aLead & 0x0F) == 0 && (aBytes[1] & 0x20) == 0;
        break;
    case 4:
        anOverlong = (aLead & 0x07) == 0 && (aBytes[1] & 0x30) == 0;
        break;
    default:
        anOverlong = (aLead & 0x03) == 0 && (aBytes[1] & 0x38) == 0;
        break;
    }
    if (anOverlong)
        return 0;
    // Surrogates, U+FFFE and U+FFFF are rejected, the same units that WritableUnit refuses to
    // write.
    if ((aValue >= 0xD800 && aValue <= 0xDFFF) || aValue == 0xFFFE || aValue == 0xFFFF)
        return 0;

    *theChar = aValue > 0xFFFF ? REPLACEMENT_CHAR : static_cast<uint16_t>(aValue);
    *theBuffer += aLen;
    return aLen;
}

int Buffer::GetBitsRequired(int theNum, bool isSigned)
{
    // -1 - theNum cannot overflow for any negative int.
    uint32_t aMagnitude = static_cast<uint32_t>(theNum < 0 ? -1 - theNum : theNum);
    // Counts the bits up to the highest set bit of the magnitude, and a signed count adds one for
    // the sign. So 5 needs 3 bits (4 signed), -8 has magnitude 7 and needs 4 signed bits, and 0
    // needs none, while -1 needs 1 signed bit.
    int aBits = 0;
    while (aBits < 32 && (aMagnitude >> aBits) != 0)
        ++aBits;
    return aBits + (isSigned ? 1 : 0);
}
} // namespace Ovra
