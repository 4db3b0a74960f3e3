// GIF 87a/89a: the first image only, through our own LZW decoder. Its transparent colour
// gives transparent black pixels; so does an index past the colour table. Pixels the data
// does not reach stay transparent black.
//
// Layout: "GIF87a" or "GIF89a"; the screen descriptor (width, height, packed byte,
// background, aspect) and, with bit 0x80 of the packed byte, a global colour table of
// 2^((packed & 7) + 1) RGB entries. Then blocks: '!' and a label start an extension of
// data sub-blocks; ',' an image descriptor (left, top, width, height, packed byte) with an
// optional local table, the LZW minimum code size and the data sub-blocks; ';' ends the
// file. A sub-block is a count byte and that many bytes; a count of 0 ends a chain.
#include "ovraappframework/media/ImageLibPrivate.h"

#include <cstring>
#include <memory>

namespace ImageLib
{
namespace
{
constexpr int LZW_TABLE_SIZE = 4096;
// A minimum code size above this would make the clear code overrun the tables.
constexpr int MAX_MIN_CODE_SIZE = 11;
constexpr int COLOR_TABLE_SIZE = 256;
constexpr uint8_t GIF_EXTENSION = '!';
constexpr uint8_t GIF_IMAGE = ',';
constexpr uint8_t GIF_TRAILER = ';';
constexpr uint8_t GIF_GRAPHIC_CONTROL = 0xF9;

// Reads one data sub-block into theBuffer (256 bytes); the bytes read, 0 at a terminator
// or the end of the file.
int ReadGIFSubBlock(PakFile* theFile, uint8_t* theBuffer)
{
    uint8_t aCount;
    if (PakFRead(&aCount, 1, 1, theFile) != 1 || aCount == 0)
        return 0;
    return PakFRead(theBuffer, 1, aCount, theFile);
}

class LZWDecoder
{
public:
    LZWDecoder(PakFile* theFile, int theMinCodeSize) : mFile(theFile), mMinCodeSize(theMinCodeSize)
    {
        mClear = 1 << theMinCodeSize;
        mEnd = mClear + 1;
        Reset();
        for (int aCode = 0; aCode < mClear; ++aCode)
            mSuffix[aCode] = static_cast<uint8_t>(aCode);
    }

    // The next colour index; false once the data has ended.
    bool NextIndex(uint8_t& theIndex)
    {
        if (mStackSize == 0 && !FillStack())
            return false;
        theIndex = mStack[--mStackSize];
        return true;
    }

private:
    void Reset()
    {
        mCodeSize = mMinCodeSize + 1;
        mCodeMask = (1 << mCodeSize) - 1;
        mNextFree = mClear + 2;
        mOldCode = -1;
    }

    bool Push(uint8_t theByte)
    {
        if (mStackSize >= static_cast<int>(sizeof(mStack)))
            return false;
        mStack[mStackSize++] = theByte;
        return true;
    }

    bool ReadCode(int& theCode)
    {
        while (mBitCount < mCodeSize)
        {
            if (mBlockPos >= mBlockSize)
            {
                mBlockSize = ReadGIFSubBlock(mFile, mBlock);
                mBlockPos = 0;
                if (mBlockSize < 1)
                    return false;
            }
            mAccumulator |= static_cast<uint32_t>(mBlock[mBlockPos++]) << mBitCount;
            mBitCount += 8;
        }
        theCode = static_cast<int>(mAccumulator & static_cast<uint32_t>(mCodeMask));
        mAccumulator >>= mCodeSize;
        mBitCount -= mCodeSize;
        return true;
    }

    // Decodes codes until one string sits on the stack, its first pixel on top.
    bool FillStack()
    {
        for (;;)
        {
            int aCode;
            if (!ReadCode(aCode) || aCode > mNextFree || aCode == mEnd)
                return false;
            if (aCode == mClear)
            {
                Reset();
                continue;
            }
            if (mOldCode == -1)
            {
                // The first code after a clear must be a literal; a table code would make
                // an entry that points to itself.
                if (aCode >= mClear)
                    return false;
                mOldCode = mFirstByte = aCode;
                return Push(mSuffix[aCode]);
            }

            int anIncoming = aCode;
            if (aCode >= mNextFree)
            {
                if (!Push(static_cast<uint8_t>(mFirstByte)))
                    return false;
                aCode = mOldCode;
            }
            while (aCode >= mClear)
            {
                if (!Push(mSuffix[aCode]))
                    return false;
                aCode = mPrefix[aCode];
            }
            mFirstByte = mSuffix[aCode];
            if (!Push(static_cast<uint8_t>(mFirstByte)))
                return false;
            // A full table stays as it is until the next clear code.
            if (mNextFree < LZW_TABLE_SIZE)
            {
                mPrefix[mNextFree] = static_cast<uint16_t>(mOldCode);
                mSuffix[mNextFree] = static_cast<uint8_t>(mFirstByte);
                ++mNextFree;
                if ((mNextFree & mCodeMask) == 0 && mNextFree < LZW_TABLE_SIZE)
                {
                    ++mCodeSize;
                    mCodeMask += mNextFree;
                }
            }
            mOldCode = anIncoming;
            return true;
        }
    }

    PakFile* mFile;
    int mMinCodeSize;
    int mClear;
    int mEnd;
    int mCodeSize = 0;
    int mCodeMask = 0;
    int mNextFree = 0;
    int mOldCode = -1;
    int mFirstByte = 0;
    uint32_t mAccumulator = 0;
    int mBitCount = 0;
    uint8_t mBlock[256] = {};
    int mBlockSize = 0;
    int mBlockPos = 0;
    uint16_t mPrefix[LZW_TABLE_SIZE] = {};
    uint8_t mSuffix[LZW_TABLE_SIZE] = {};
    uint8_t mStack[LZW_TABLE_SIZE + 1] = {};
    int mStackSize = 0;
};

// Rows of an interlaced image come in four passes: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1. Passes that start past the bottom are skipped.
uint32_t NextRow(uint32_t theRow, int& thePass, uint32_t theHeight, bool theInterlaced)
{
    static const uint32_t PASS_START[4] = {0, 4, 2, 1};
    static const uint32_t PASS_STEP[4] = {8, 8, 4, 2};
    if (!theInterlaced)
        return theRow + 1;
    theRow += PASS_STEP[thePass];
    while (theRow >= theHeight && thePass < 3)
        theRow = PASS_START[++thePass];
    return theRow;
}

// Fills theBits (zeroed) with what the data gives; false for an unusable code size.
bool DecodeImage(PakFile* theFile, const uint32_t* theColors, int theTransparent, uint32_t* theBits,
                 uint32_t theWidth, uint32_t theHeight, bool theInterlaced)
{
    uint8_t aMinCodeSize;
    if (PakFRead(&aMinCodeSize, 1, 1, theFile) != 1)
        return true;
    if (aMinCodeSize > MAX_MIN_CODE_SIZE)
        return false;

    std::unique_ptr<LZWDecoder> aDecoder = std::make_unique<LZWDecoder>(theFile, aMinCodeSize);
    uint32_t aRow = 0;
    int aPass = 0;
    for (uint32_t y = 0; y < theHeight; ++y)
    {
        uint32_t* aDest = aRow < theHeight ? theBits + static_cast<size_t>(aRow) * theWidth : nullptr;
        for (uint32_t x = 0; x < theWidth; ++x)
        {
            uint8_t anIndex;
            if (!aDecoder->NextIndex(anIndex))
                return true;
            if (aDest)
                aDest[x] = anIndex == theTransparent ? 0 : theColors[anIndex];
        }
        aRow = NextRow(aRow, aPass, theHeight, theInterlaced);
    }
    return true;
}

// Reads a colour table of theCount entries into opaque colours; false when cut short.
bool ReadColorTable(PakFile* theFile, int theCount, uint32_t* theColors)
{
    uint8_t aRaw[COLOR_TABLE_SIZE * 3];
    if (PakFRead(aRaw, 3, theCount, theFile) != theCount)
        return false;
    for (int i = 0; i < theCount; ++i)
        theColors[i] = 0xFF000000 | (aRaw[i * 3] << 16) | (aRaw[i * 3 + 1] << 8) | aRaw[i * 3 + 2];
    return true;
}
} // namespace

Image* GetGIFImage(const std::string& theFileName)
{
    PakFile* aFile = PakFOpen(theFileName.c_str(), "rb");
    if (!aFile)
        return nullptr;
    PakFileCloser aCloser(aFile);

    uint8_t aSignature[6];
    if (PakFRead(aSignature, 1, 6, aFile) != 6 ||
        (memcmp(aSignature, "GIF87", 5) != 0 && memcmp(aSignature, "GIF89", 5) != 0))
        return nullptr;

    uint8_t aScreen[7];
    if (PakFRead(aScreen, 1, 7, aFile) != 7)
        return nullptr;
    // Entries past a table's end stay transparent black.
    uint32_t aGlobalColors[COLOR_TABLE_SIZE] = {};
    bool aHasGlobalTable = (aScreen[4] & 0x80) != 0;
    if (aHasGlobalTable && !ReadColorTable(aFile, 1 << ((aScreen[4] & 7) + 1), aGlobalColors))
        return nullptr;

    int aTransparent = -1;
    uint8_t aBlock[256];
    for (;;)
    {
        uint8_t anIntroducer;
        if (PakFRead(&anIntroducer, 1, 1, aFile) != 1 || anIntroducer == GIF_TRAILER)
            return nullptr;
        if (anIntroducer == GIF_IMAGE)
            break;
        if (anIntroducer != GIF_EXTENSION)
            continue;
        uint8_t aLabel;
        if (PakFRead(&aLabel, 1, 1, aFile) != 1)
            return nullptr;
        // Of the graphic control block (packed, delay, transparent index) only the
        // transparency is used; other extensions are skipped.
        int aLastCount = 0;
        uint8_t aControl[4] = {};
        while (int aCount = ReadGIFSubBlock(aFile, aBlock))
        {
            aLastCount = aCount;
            if (aCount >= 4)
                memcpy(aControl, aBlock, 4);
        }
        if (aLabel == GIF_GRAPHIC_CONTROL && aLastCount >= 4 && (aControl[0] & 0x01) != 0)
            aTransparent = aControl[3];
    }

    uint8_t aDescriptor[9];
    if (PakFRead(aDescriptor, 1, 9, aFile) != 9)
        return nullptr;
    uint32_t aWidth = aDescriptor[4] | (aDescriptor[5] << 8);
    uint32_t aHeight = aDescriptor[6] | (aDescriptor[7] << 8);
    uint8_t aPacked = aDescriptor[8];
    if (aWidth == 0 || aHeight == 0)
        return nullptr;

    uint32_t aLocalColors[COLOR_TABLE_SIZE] = {};
    const uint32_t* aColors = aGlobalColors;
    if (aPacked & 0x80)
    {
        if (!ReadColorTable(aFile, 1 << ((aPacked & 7) + 1), aLocalColors))
            return nullptr;
        aColors = aLocalColors;
    }
    else if (!aHasGlobalTable)
        return nullptr;

    uint32_t* aBits = AllocateImageBits(aWidth, aHeight);
    if (!aBits)
        return nullptr;
    if (!DecodeImage(aFile, aColors, aTransparent, aBits, aWidth, aHeight, (aPacked & 0x40) != 0))
    {
        delete[] aBits;
        return nullptr;
    }
    return MakeImage(static_cast<int>(aWidth), static_cast<int>(aHeight), aBits);
}
} // namespace ImageLib
