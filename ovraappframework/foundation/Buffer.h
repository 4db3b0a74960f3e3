// A growable byte buffer written and read at bit granularity: the storage of demos, save
// files, whole-file reads and the properties text. Depends on nothing but the assertions.
//
// Format (shared by files of every build, so keep it stable): bit n of the stream is bit
// n % 8 (from the least significant) of byte n / 8; values go least significant first.
// Shorts are 2 bytes, longs 4, booleans a whole byte; a string is a signed 16-bit length and
// its bytes; a UTF-8 string starts on a byte boundary with a 16-bit character count, each
// character in 1 to 3 bytes; a byte vector is a long count and its bytes.
// Limits: strings hold at most 32767 bytes or characters; wide strings hold 16-bit units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ovra
{
class Buffer
{
public:
    std::vector<uint8_t> mData;
    int32_t mDataBitSize;
    int32_t mReadBitPos;
    int32_t mWriteBitPos;

public:
    static constexpr int32_t MAX_STRING_LENGTH = 32767;

    Buffer();
    virtual ~Buffer();

    void Clear();
    void SeekFront();
    void SetData(const std::vector<uint8_t>& theData);
    void SetData(const uint8_t* theData, int theCount);

    const uint8_t* GetDataPtr() const;
    int GetDataLen() const;
    int GetDataLenBits() const;
    bool AtEnd() const;
    bool PastEnd() const;

    void WriteNumBits(int theNum, int theBits);
    void WriteByte(uint8_t theByte);
    void WriteBoolean(bool theBool);
    void WriteShort(int16_t theShort);
    void WriteLong(int32_t theLong);
    void WriteString(const std::string& theString);
    void WriteUTF8String(const std::wstring& theString);
    void WriteLine(const std::string& theString);
    void WriteBuffer(const std::vector<uint8_t>& theBuffer);
    void WriteBytes(const uint8_t* theByte, int theCount);

    int ReadNumBits(int theBits, bool isSigned);
    uint8_t ReadByte();
    bool ReadBoolean();
    int16_t ReadShort();
    int32_t ReadLong();
    std::string ReadString();
    std::wstring ReadUTF8String();
    std::string ReadLine();
    void ReadBuffer(std::vector<uint8_t>* theByteVector);
    void ReadBytes(uint8_t* theData, int theLen);

    std::string ToWebString() const;
    void FromWebString(const std::string& theString);

    uint32_t GetCRC32(uint32_t theSeed) const;
    std::wstring UTF8ToWideString() const;

    // Decodes one character and moves *theBuffer past it; returns its length in bytes, or 0
    // (pointer unmoved) for an invalid, overlong or cut-off sequence. A character above
    // U+FFFF does not fit the 16-bit unit and is stored as U+FFFD.
    static int DecodeUTF8Char(const uint8_t** theBuffer, int theLen, uint16_t* theChar);
    static int GetBitsRequired(int theNum, bool isSigned);

private:
    // ReadNumBits from a given position, which it advances; shared with ToWebString.
    int ReadNumBitsAt(int32_t* thePos, int theBits, bool isSigned) const;
};

// Non-reflected CRC-32, polynomial 0x04C11DB7, no final inversion.
uint32_t UpdateCRC32(uint32_t theCRC, const uint8_t* theData, int theLen);
} // namespace Ovra
