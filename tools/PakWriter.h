// Builds pak archives: from entries given in code, or from every file below a folder.
// It can also write faulty archives on purpose, for tests of the reader.
#pragma once

#include "ovraappframework/foundation/PakFormat.h"
#include "platform/win32/WinDefs.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class PakWriter
{
public:
    struct Entry
    {
        std::string mName; // '\'-separated, in its own case
        std::string mBytes;
        FILETIME mTime;
        // A size to write instead of the data's, to make an entry reach past the data.
        std::optional<uint32_t> mDeclaredSize;
    };

    struct Faults
    {
        bool mNoEndFlag = false;
        uint32_t mMagic = PAK_MAGIC;
        uint32_t mVersion = PAK_VERSION;
    };

    void Add(const std::string& theName, const std::string& theBytes, FILETIME theTime = {0, 0});
    void Add(const Entry& theEntry);
    void SetFaults(const Faults& theFaults) { mFaults = theFaults; }
    const std::vector<Entry>& Entries() const { return mEntries; }

    // Adds every regular file below theFolder, named by its path relative to the folder
    // with '\' separators and ordered by those names byte by byte, timed by its
    // modification time. Names and the archive size are checked before any file is read.
    // theSkipPath (when not empty) is left out: the archive being replaced.
    bool AddFolder(const std::string& theFolder, const std::string& theSkipPath, std::string& theError);

    // Size of the archive the current entries make.
    uint64_t ArchiveSize() const;

    // Fail with a message for names over 255 bytes and archives of 2 GiB or more.
    bool Build(std::string& theArchive, std::string& theError) const;
    // Writes a temporary file beside thePath and renames it over thePath.
    bool WriteFile(const std::string& thePath, std::string& theError) const;

private:
    bool Check(std::string& theError) const;
    void Write(std::ostream& theStream) const;

    std::vector<Entry> mEntries;
    Faults mFaults;
};
