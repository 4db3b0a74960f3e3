/*
 * Lays out pak archives as an 8-byte header of magic and version, one directory record per entry,
 * an end-flag byte, then every entry's data in the same order, with each byte XORed with
 * PAK_SCRAMBLE and each 32-bit number stored little-endian. Entries come from Add, or from
 * AddFolder, which lists, names, sorts and size-checks a folder's files before it reads them.
 * Build and WriteFile both run Check first, so an over-long name or an oversized archive fails
 * before any byte is produced.
 */
#include "tools/PakWriter.h"

#include "platform/win32/Files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Write puts 1 + 1 + 4 + 4 + 4 = 14 bytes around each name: flag, length, size and the two time
// halves.
uint64_t EntryDirectorySize(size_t theNameLength)
{
    return PAK_ENTRY_FIXED_SIZE + theNameLength;
}

class ScrambledWriter
{
public:
    explicit ScrambledWriter(std::ostream& theStream) : mStream(theStream) {}

    void Bytes(const char* theData, size_t theLength)
    {
        char aBuffer[4096];
        while (theLength > 0)
        {
            size_t aChunk = std::min(theLength, sizeof(aBuffer));
            for (size_t i = 0; i < aChunk; ++i)
                aBuffer[i] = static_cast<char>(static_cast<uint8_t>(theData[i]) ^ PAK_SCRAMBLE);
            mStream.write(aBuffer, static_cast<std::streamsize>(aChunk));
            theData += aChunk;
            theLength -= aChunk;
        }
    }

    void Byte(uint8_t theValue) { Bytes(reinterpret_cast<const char*>(&theValue), 1); }

    void U32(uint32_t theValue)
    {
        char aBytes[4];
        for (int i = 0; i < 4; ++i)
            aBytes[i] = static_cast<char>((theValue >> (8 * i)) & 0xFF);
        Bytes(aBytes, 4);
    }

private:
    std::ostream& mStream;
};

FILETIME ModificationTime(const fs::path& thePath, std::error_code& theError)
{
    fs::file_time_type aTime = fs::last_write_time(thePath, theError);
    // Whole seconds, as the loose-file search reports them.
    auto aSeconds = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(aTime));
    // For example, 1600000000.7 s becomes 1600000000 before the conversion to FILETIME.
    return platform::UnixTimeToFileTime(aSeconds.time_since_epoch().count());
}
} // namespace

void PakWriter::Add(const std::string& theName, const std::string& theBytes, FILETIME theTime)
{
    mEntries.push_back(Entry{theName, theBytes, theTime, std::nullopt});
}

void PakWriter::Add(const Entry& theEntry)
{
    mEntries.push_back(theEntry);
}

uint64_t PakWriter::ArchiveSize() const
{
    uint64_t aSize = PAK_HEADER_SIZE + (mFaults.mNoEndFlag ? 0 : 1);
    for (const Entry& anEntry : mEntries)
        aSize += EntryDirectorySize(anEntry.mName.size()) + anEntry.mBytes.size();
    return aSize;
}

bool PakWriter::AddFolder(const std::string& theFolder, const std::string& theSkipPath, std::string& theError)
{
    struct Found
    {
        std::string mName;
        fs::path mPath;
        uint64_t mSize;
        FILETIME mTime;
    };

    std::error_code anError;
    fs::path aRoot(theFolder);
    if (!fs::is_directory(aRoot, anError))
    {
        theError = "not a folder: " + theFolder;
        return false;
    }
    // Made canonical once so that it compares equal to the listed file however each path is
    // spelled.
    fs::path aSkip = theSkipPath.empty() ? fs::path() : fs::weakly_canonical(theSkipPath, anError);

    std::vector<Found> aFiles;
    fs::recursive_directory_iterator anIt(aRoot, anError);
    for (; !anError && anIt != fs::recursive_directory_iterator(); anIt.increment(anError))
    {
        if (!anIt->is_regular_file(anError))
            continue;
        if (!aSkip.empty() && fs::weakly_canonical(anIt->path(), anError) == aSkip)
            continue;
        Found aFile;
        aFile.mPath = anIt->path();
        // Under the root "src", the file "src/images/Foo.PNG" becomes "images/Foo.PNG" and then
        // "images\Foo.PNG".
        aFile.mName = aFile.mPath.lexically_relative(aRoot).generic_string();
        std::replace(aFile.mName.begin(), aFile.mName.end(), '/', '\\');
        aFile.mSize = anIt->file_size(anError);
        if (!anError)
            aFile.mTime = ModificationTime(aFile.mPath, anError);
        if (anError)
            break;
        aFiles.push_back(aFile);
    }
    if (anError)
    {
        theError = "cannot list " + theFolder + ": " + anError.message();
        return false;
    }
    // std::string compares bytes, so the order does not depend on the order of the walk.
    std::sort(aFiles.begin(), aFiles.end(),
              [](const Found& theA, const Found& theB) { return theA.mName < theB.mName; });

    // Starts from the entries already added, header and end flag included, so the limit covers the
    // whole archive.
    uint64_t anArchiveSize = ArchiveSize();
    for (const Found& aFile : aFiles)
    {
        if (aFile.mName.size() > PAK_MAX_NAME)
        {
            theError = "name longer than 255 bytes: " + aFile.mName;
            return false;
        }
        anArchiveSize += EntryDirectorySize(aFile.mName.size()) + aFile.mSize;
    }
    if (anArchiveSize > PAK_MAX_ARCHIVE_SIZE)
    {
        theError = "archive would be " + std::to_string(anArchiveSize) + " bytes; it must stay below 2 GiB";
        return false;
    }

    for (const Found& aFile : aFiles)
    {
        std::ifstream aStream(aFile.mPath, std::ios::binary);
        std::ostringstream aBytes;
        aBytes << aStream.rdbuf();
        // Tests the input stream: an empty file leaves the output stream failed, because nothing
        // was inserted, yet it still reads as "".
        if (!aStream)
        {
            theError = "cannot read " + aFile.mPath.string();
            return false;
        }
        Add(aFile.mName, aBytes.str(), aFile.mTime);
    }
    return true;
}

bool PakWriter::Check(std::string& theError) const
{
    // Write stores each name length in a single byte, so names are held to PAK_MAX_NAME.
    for (const Entry& anEntry : mEntries)
    {
        if (anEntry.mName.size() > PAK_MAX_NAME)
        {
            theError = "name longer than 255 bytes: " + anEntry.mName;
            return false;
        }
    }
    uint64_t aSize = ArchiveSize();
    if (aSize > PAK_MAX_ARCHIVE_SIZE)
    {
        theError = "archive would be " + std::to_string(aSize) + " bytes; it must stay below 2 GiB";
        return false;
    }
    return true;
}

void PakWriter::Write(std::ostream& theStream) const
{
    ScrambledWriter aWriter(theStream);
    aWriter.U32(mFaults.mMagic);
    aWriter.U32(mFaults.mVersion);
    for (const Entry& anEntry : mEntries)
    {
        aWriter.Byte(0);
        aWriter.Byte(static_cast<uint8_t>(anEntry.mName.size()));
        aWriter.Bytes(anEntry.mName.data(), anEntry.mName.size());
        // mDeclaredSize, when it is set, replaces the real data size.
        aWriter.U32(anEntry.mDeclaredSize.value_or(static_cast<uint32_t>(anEntry.mBytes.size())));
        aWriter.U32(anEntry.mTime.dwLowDateTime);
        aWriter.U32(anEntry.mTime.dwHighDateTime);
    }
    if (!mFaults.mNoEndFlag)
        aWriter.Byte(PAK_FLAG_END);
    // The data follow the directory in the same order, back to back.
    for (const Entry& anEntry : mEntries)
        aWriter.Bytes(anEntry.mBytes.data(), anEntry.mBytes.size());
}

bool PakWriter::Build(std::string& theArchive, std::string& theError) const
{
    if (!Check(theError))
        return false;
    std::ostringstream aStream;
    Write(aStream);
    theArchive = aStream.str();
    return true;
}

bool PakWriter::WriteFile(const std::string& thePath, std::string& theError) const
{
    if (!Check(theError))
        return false;
    // Writing beside the target and then renaming keeps any existing archive at thePath whole
    // until the new one is complete.
    std::string aTempPath = thePath + ".tmp";
    {
        std::ofstream aStream(aTempPath, std::ios::binary | std::ios::trunc);
        if (aStream)
        {
            Write(aStream);
            aStream.close();
        }
        // Covers a failed open as well as a failed write or close; the partial temporary file is
        // removed.
        if (!aStream)
        {
            std::error_code anError;
            fs::remove(aTempPath, anError);
            theError = "cannot write " + aTempPath;
            return false;
        }
    }
    std::error_code anError;
    fs::rename(aTempPath, thePath, anError);
    if (anError)
    {
        fs::remove(aTempPath, anError);
        theError = "cannot replace " + thePath + ": " + anError.message();
        return false;
    }
    return true;
}
