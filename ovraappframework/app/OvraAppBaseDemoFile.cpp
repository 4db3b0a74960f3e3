// The demo file: id, version, random seed, product version, markers, length and the
// command stream.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/MTRand.h"
#include "platform/win32/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Ovra
{
namespace
{
const char* const INVALID_DEMO_FILE = "Invalid demo file.";

// Reads little-endian fields off a byte vector; every read says whether the bytes were there.
class ByteReader
{
public:
    // Keeps a reference, so the vector must outlive the reader. mPos never passes the end, because
    // every read checks Left first.
    explicit ByteReader(const std::vector<uint8_t>& theBytes) : mBytes(theBytes) {}

    size_t Left() const { return mBytes.size() - mPos; }

    bool ReadU32(uint32_t* theValue)
    {
        if (Left() < 4)
            return false;
        *theValue = static_cast<uint32_t>(mBytes[mPos]) | static_cast<uint32_t>(mBytes[mPos + 1]) << 8 |
                    static_cast<uint32_t>(mBytes[mPos + 2]) << 16 | static_cast<uint32_t>(mBytes[mPos + 3]) << 24;
        mPos += 4;
        return true;
    }

    bool ReadU16(uint32_t* theValue)
    {
        if (Left() < 2)
            return false;
        *theValue = static_cast<uint32_t>(mBytes[mPos]) | static_cast<uint32_t>(mBytes[mPos + 1]) << 8;
        mPos += 2;
        return true;
    }

    // On failure neither theBytes nor the position changes.
    bool ReadBytes(size_t theCount, std::vector<uint8_t>* theBytes)
    {
        if (Left() < theCount)
            return false;
        theBytes->assign(mBytes.begin() + static_cast<ptrdiff_t>(mPos),
                         mBytes.begin() + static_cast<ptrdiff_t>(mPos + theCount));
        mPos += theCount;
        return true;
    }

private:
    const std::vector<uint8_t>& mBytes;
    size_t mPos = 0;
};

// Reads 64 KiB chunks until a short read; it then returns true unless the stream reports an error,
// so end of file counts as success.
bool ReadWholeFile(FILE* theFile, std::vector<uint8_t>* theBytes)
{
    uint8_t aChunk[65536];
    for (;;)
    {
        size_t aCount = fread(aChunk, 1, sizeof(aChunk), theFile);
        theBytes->insert(theBytes->end(), aChunk, aChunk + aCount);
        if (aCount < sizeof(aChunk))
            return ferror(theFile) == 0;
    }
}

// The marker block: a count, then per marker a Buffer string and an update count. False
// when it holds fewer markers than its count says.
bool ReadMarkers(const std::vector<uint8_t>& theBlock, std::list<std::pair<std::string, int>>* theMarkers)
{
    Buffer aBuffer;
    aBuffer.SetData(theBlock);
    auto aBitsLeft = [&aBuffer] { return static_cast<int64_t>(aBuffer.GetDataLenBits()) - aBuffer.mReadBitPos; };
    if (aBitsLeft() < 32)
        return false;
    uint32_t aCount = static_cast<uint32_t>(aBuffer.ReadLong());
    uint32_t aRead = 0;
    while (aRead < aCount)
    {
        if (aBitsLeft() < 16)
            break;
        int aLength = aBuffer.ReadShort();
        // Each marker must have its name bytes and a 32-bit update count left; a negative length
        // stops reading.
        if (aLength < 0 || aBitsLeft() < static_cast<int64_t>(aLength) * 8 + 32)
            break;
        std::string aName(static_cast<size_t>(aLength), '\0');
        aBuffer.ReadBytes(reinterpret_cast<uint8_t*>(aName.data()), aLength);
        int anUpdate = aBuffer.ReadLong();
        theMarkers->emplace_back(aName, anUpdate);
        ++aRead;
    }
    // Bytes after the counted markers are ignored.
    return aRead == aCount;
}
} // namespace

// Layout: id, version, seed, product version text, a marker block from version 2 on, end update,
// then the command stream to the end of the file. On false, theError holds the reason.
bool OvraAppBase::ReadDemoFile(std::string& theError)
{
    FILE* aFile = platform::OpenFile(mDemoFilePath, "rb");
    if (aFile == nullptr)
    {
        theError = "Demo file not found: " + mDemoFilePath;
        return false;
    }
    std::vector<uint8_t> aBytes;
    bool aRead = ReadWholeFile(aFile, &aBytes);
    fclose(aFile);
    if (!aRead)
    {
        theError = INVALID_DEMO_FILE;
        return false;
    }

    ByteReader aReader(aBytes);
    uint32_t anId = 0;
    uint32_t aVersion = 0;
    uint32_t aSeed = 0;
    if (!aReader.ReadU32(&anId) || anId != DEMO_FILE_ID || !aReader.ReadU32(&aVersion) || !aReader.ReadU32(&aSeed))
    {
        theError = INVALID_DEMO_FILE;
        return false;
    }
    mRandomSeed = aSeed;
    // The seed is applied as soon as it is read, even when a later check rejects the file.
    SRand(mRandomSeed);

    uint32_t aTextLength = 0;
    std::vector<uint8_t> aText;
    // The version text is a 16-bit little-endian length followed by that many bytes.
    if (!aReader.ReadU16(&aTextLength) || !aReader.ReadBytes(aTextLength, &aText))
    {
        theError = INVALID_DEMO_FILE;
        return false;
    }
    std::string aVersionText(aText.begin(), aText.end());
    if (aVersionText != mProductVersion)
    {
        theError = "This demo file appears to be for '" + aVersionText + "'";
        return false;
    }

    mDemoMarkers.clear();
    // Version 1 files have no marker block.
    if (aVersion >= 2)
    {
        uint32_t aBlockSize = 0;
        // The block must leave at least one byte after it; the end-update check below covers the
        // rest.
        if (!aReader.ReadU32(&aBlockSize) || aBlockSize >= aReader.Left())
        {
            theError = INVALID_DEMO_FILE;
            return false;
        }
        std::vector<uint8_t> aBlock;
        // This read cannot fail, because the size was checked against Left.
        aReader.ReadBytes(aBlockSize, &aBlock);
        if (!ReadMarkers(aBlock, &mDemoMarkers))
        {
            theError = INVALID_DEMO_FILE;
            return false;
        }
    }

    uint32_t anEndUpdate = 0;
    // An empty command stream is rejected.
    if (!aReader.ReadU32(&anEndUpdate) || aReader.Left() == 0)
    {
        theError = INVALID_DEMO_FILE;
        return false;
    }
    mDemoEndUpdate = static_cast<int>(anEndUpdate);

    std::vector<uint8_t> aStream;
    aReader.ReadBytes(aReader.Left(), &aStream);
    mDemoBuffer.Clear();
    mDemoBuffer.SetData(aStream);
    // Rewinds the read cursor to the first command.
    mDemoBuffer.SeekFront();
    return true;
}

// Writes the fields in the order ReadDemoFile expects; the end update is mUpdateCount at the time
// of writing.
void OvraAppBase::WriteDemoFile()
{
    if (!mDemoRecording)
        return;

    Buffer aMarkers;
    // The marker block is built separately so its byte length can be written before it, letting a
    // reader take exactly that many bytes.
    aMarkers.WriteLong(static_cast<int32_t>(mDemoMarkers.size()));
    for (const auto& aMarker : mDemoMarkers)
    {
        aMarkers.WriteString(aMarker.first);
        aMarkers.WriteLong(aMarker.second);
    }

    Buffer aFileBuffer;
    aFileBuffer.WriteLong(static_cast<int32_t>(DEMO_FILE_ID));
    aFileBuffer.WriteLong(static_cast<int32_t>(DEMO_FILE_VERSION));
    aFileBuffer.WriteLong(static_cast<int32_t>(mRandomSeed));
    aFileBuffer.WriteString(mProductVersion);
    aFileBuffer.WriteLong(aMarkers.GetDataLen());
    aFileBuffer.WriteBytes(aMarkers.GetDataPtr(), aMarkers.GetDataLen());
    aFileBuffer.WriteLong(mUpdateCount);
    aFileBuffer.WriteBytes(mDemoBuffer.GetDataPtr(), mDemoBuffer.GetDataLen());

    // Written beside the target and renamed over it, so a failed write keeps the old demo.
    CreateDirectories(GetFileDir(mDemoFilePath));
    std::string aTempPath = mDemoFilePath + ".tmp";
    FILE* aFile = platform::OpenFile(aTempPath, "wb");
    bool aWritten = false;
    if (aFile != nullptr)
    {
        size_t aLength = static_cast<size_t>(aFileBuffer.GetDataLen());
        aWritten = fwrite(aFileBuffer.GetDataPtr(), 1, aLength, aFile) == aLength;
        // fflush and fclose are called before aWritten is tested, so the file is always closed
        // even after a failed write.
        aWritten = fflush(aFile) == 0 && aWritten;
        aWritten = fclose(aFile) == 0 && aWritten;
        if (aWritten)
            aWritten = MoveFileExA(aTempPath.c_str(), mDemoFilePath.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
        if (!aWritten)
            DeleteFileA(aTempPath.c_str());
    }
    // errno is reported only when the open failed.
    if (!aWritten)
        fprintf(stderr, "Could not write the demo file %s: %s\n", mDemoFilePath.c_str(),
                aFile == nullptr ? strerror(errno) : "write failed");
}
} // namespace Ovra
