// Demo-aware file access: while recording each outcome is appended to the demo stream,
// while playing the recorded outcome is returned and the disk is left alone.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/app/FileWriteObserver.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/PakInterface.h"
#include "platform/win32/Files.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace Ovra
{
namespace
{
// Writes the bytes to a file beside the target and renames it over the target only when
// every write and the close succeeded.
bool WriteFileReplacing(const std::string& theFileName, const void* theData, uint32_t theDataLen)
{
    CreateDirectories(GetFileDir(theFileName));
    std::string aTempName = theFileName + ".tmp";
    FILE* aFile = platform::OpenFile(aTempName, "wb");
    if (aFile == nullptr)
        return false;
    // Empty data skips fwrite, so theData may be null when theDataLen is 0.
    bool aWritten = theDataLen == 0 || fwrite(theData, 1, theDataLen, aFile) == theDataLen;
    // fflush and fclose stand before the &&, so both always run and the file is closed even after
    // a failed write. Any failing step fails the whole write.
    aWritten = fflush(aFile) == 0 && aWritten;
    aWritten = fclose(aFile) == 0 && aWritten;
    // The rename may replace an existing target. On any failure the temp file is removed and the
    // target keeps its old contents.
    if (aWritten && MoveFileExA(aTempName.c_str(), theFileName.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileA(aTempName.c_str());
    return false;
}

// The whole file through the pak layer; false on any open, size or read failure.
bool ReadWholeFile(const std::string& theFileName, std::vector<uint8_t>& theBytes)
{
    PakFile* aFile = PakFOpen(theFileName.c_str(), "rb");
    if (aFile == nullptr)
        return false;
    bool aRead = false;
    if (PakFSeek(aFile, 0, SEEK_END) == 0)
    {
        long aSize = PakFTell(aFile);
        // The size must fit an int because PakFRead counts in ints, and a negative PakFTell result
        // counts as failure. An empty file reads as success with no bytes.
        if (aSize >= 0 && aSize <= INT32_MAX && PakFSeek(aFile, 0, SEEK_SET) == 0)
        {
            theBytes.resize(static_cast<size_t>(aSize));
            aRead = aSize == 0 || PakFRead(theBytes.data(), 1, static_cast<int>(aSize), aFile) == aSize;
        }
    }
    PakFClose(aFile);
    return aRead;
}
// Called for every write, in playback too, before the write or its replay.
FileWriteObserver gFileWriteObserver;
} // namespace

FileWriteObserver SetFileWriteObserver(FileWriteObserver theObserver)
{
    // The previous observer is returned so a caller can put it back later.
    FileWriteObserver aPrevious = std::move(gFileWriteObserver);
    gFileWriteObserver = std::move(theObserver);
    return aPrevious;
}

bool OvraAppBase::WriteBytesToFile(const std::string& theFileName, const void* theData, uint32_t theDataLen)
{
    if (gFileWriteObserver)
        gFileWriteObserver(theFileName, theData, theDataLen);
    // Playback writes nothing and returns the recorded result. The read command's own return is
    // ignored, and aResult stays true unless the command sets it.
    if (mDemoPlaying)
    {
        bool aResult = true;
        ReadDemoResultCommand(DEMO_FILE_WRITE, "mDemoCmdNum == DEMO_FILE_WRITE", &aResult);
        return aResult;
    }

    bool aResult = WriteFileReplacing(theFileName, theData, theDataLen);
    // A write made while recording is logged as a result command.
    if (mDemoRecording)
        WriteDemoResultCommand(DEMO_FILE_WRITE, aResult);
    return aResult;
}

bool OvraAppBase::WriteBufferToFile(const std::string& theFileName, const Buffer* theBuffer)
{
    // theBuffer must not be null; its length is passed as 32 bits.
    return WriteBytesToFile(theFileName, theBuffer->GetDataPtr(), static_cast<uint32_t>(theBuffer->GetDataLen()));
}

bool OvraAppBase::ReadBufferFromFile(const std::string& theFileName, Buffer* theBuffer, bool theNoDemo)
{
    if (mDemoPlaying && !theNoDemo)
    {
        bool aResult = false;
        // Playback reads in the order recording wrote: the result, then a 32-bit length and the
        // bytes, the last two only when the result was true.
        if (!ReadDemoResultCommand(DEMO_FILE_READ, "mDemoCmdNum == DEMO_FILE_READ", &aResult) || !aResult)
            return false;
        if (!DemoHasBits(32, "file length"))
            return false;
        uint32_t aLength = static_cast<uint32_t>(mDemoBuffer.ReadLong());
        // The bit count is formed in 64 bits so a large length cannot overflow it, and a demo with
        // too few bits left fails instead of being read past its end.
        if (!DemoHasBits(static_cast<int64_t>(aLength) * 8, "file length <= bits left"))
            return false;
        std::vector<uint8_t> aBytes(aLength);
        mDemoBuffer.ReadBytes(aBytes.data(), static_cast<int>(aLength));
        // theBuffer is only changed on success; on any failure it keeps its old data.
        theBuffer->Clear();
        theBuffer->SetData(aBytes);
        return true;
    }

    std::vector<uint8_t> aBytes;
    bool aResult = ReadWholeFile(theFileName, aBytes);
    if (aResult)
    {
        theBuffer->Clear();
        theBuffer->SetData(aBytes);
    }
    // theNoDemo keeps this read out of the demo stream in both recording and playback.
    if (mDemoRecording && !theNoDemo)
    {
        WriteDemoResultCommand(DEMO_FILE_READ, aResult);
        if (aResult)
        {
            mDemoBuffer.WriteLong(static_cast<int32_t>(aBytes.size()));
            mDemoBuffer.WriteBytes(aBytes.data(), static_cast<int>(aBytes.size()));
        }
    }
    return aResult;
}

bool OvraAppBase::FileExists(const std::string& theFileName)
{
    if (mDemoPlaying)
    {
        bool aResult = true;
        ReadDemoResultCommand(DEMO_FILE_EXISTS, "mDemoCmdNum == DEMO_FILE_EXISTS", &aResult);
        return aResult;
    }

    // A file counts as existing when the pak layer can open it for reading.
    PakFile* aFile = PakFOpen(theFileName.c_str(), "rb");
    bool aResult = aFile != nullptr;
    if (aFile != nullptr)
        PakFClose(aFile);
    if (mDemoRecording)
        WriteDemoResultCommand(DEMO_FILE_EXISTS, aResult);
    return aResult;
}

bool OvraAppBase::EraseFile(const std::string& theFileName)
{
    // In playback nothing is deleted and true is returned; erasing is never recorded.
    if (mDemoPlaying)
        return true;
    return DeleteFileA(theFileName.c_str()) != FALSE;
}
} // namespace Ovra
