// Loose files over POSIX: one resolver for every path, Windows-style search, folders.
#pragma once

#include "platform/win32/WinDefs.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform
{
// Turns '\' into '/' and, when the exact path is missing, matches each component
// without case (an exact match wins, then the first case variant in byte order).
// When a component cannot be found the rest is kept as given, so the result names
// the file a create would make.
std::string ResolvePath(const std::string& thePath);

// Drops the directory listings the resolver keeps. Files created, renamed or deleted through
// this file's functions do it themselves; other writers are seen by the directory's time.
void ForgetDirectoryListings();
// Directories listed so far by the resolver (for tests).
uint64_t DirectoryListingsRead();

// fopen over the resolver. For writing, the last component is created as given.
FILE* OpenFile(const std::string& thePath, const char* theMode);

// FILETIME counts 100 ns steps since 1601; Unix seconds since 1970.
FILETIME UnixTimeToFileTime(int64_t theSeconds);
int64_t FileTimeToUnixTime(const FILETIME& theTime);

// Windows wildcard match: '*', '?', no case; "*.*" also matches names without a dot.
bool WildcardMatch(const std::string& thePattern, const std::string& theName);

// A read-only mapping of a whole file. Empty files map to a null pointer and size 0.
class MappedFile
{
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Open(const std::string& thePath);
    void Close();
    bool IsOpen() const { return mOpen; }
    const uint8_t* Data() const { return mData; }
    uint64_t Size() const { return mSize; }

private:
    bool mOpen = false;
    const uint8_t* mData = nullptr;
    uint64_t mSize = 0;
};
} // namespace platform

HANDLE FindFirstFileA(LPCSTR theFileName, LPWIN32_FIND_DATAA theFindData);
BOOL FindNextFileA(HANDLE theFindHandle, LPWIN32_FIND_DATAA theFindData);
BOOL FindClose(HANDLE theFindHandle);
BOOL DeleteFileA(LPCSTR theFileName);
BOOL CreateDirectoryA(LPCSTR thePathName, void* theSecurity);
BOOL RemoveDirectoryA(LPCSTR thePathName);
DWORD GetCurrentDirectoryA(DWORD theBufferLength, LPSTR theBuffer);
BOOL SetCurrentDirectoryA(LPCSTR thePathName);
DWORD GetFileAttributesA(LPCSTR theFileName);
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define GENERIC_READ 0x80000000u
#define OPEN_EXISTING 3
#define FILE_SHARE_READ 0x00000001
#define MOVEFILE_REPLACE_EXISTING 0x00000001

// Only opening an existing file (not a folder) for reading is supported; other requests
// fail with INVALID_HANDLE_VALUE. Sharing modes have no effect here.
HANDLE CreateFileA(LPCSTR theFileName, DWORD theAccess, DWORD theShareMode, void* theSecurity,
                   DWORD theCreation, DWORD theFlags, HANDLE theTemplate);
// Times to 100 ns; the creation time is the last-write time. Null pointers are skipped.
BOOL GetFileTime(HANDLE theFile, FILETIME* theCreation, FILETIME* theLastAccess, FILETIME* theLastWrite);

struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
// A file time as a UTC calendar time; FALSE for null pointers or a time before 1601.
BOOL FileTimeToSystemTime(const FILETIME* theFileTime, SYSTEMTIME* theSystemTime);
// The folder of the system's shared libraries, without a trailing separator; the length
// written, or the size needed when theSize is too small.
UINT GetSystemDirectoryA(LPSTR theBuffer, UINT theSize);
// Closes a handle of CreateFileA or CreateMutexA; FALSE for any other value.
BOOL CloseHandle(HANDLE theObject);
// Renames a file; an existing target is replaced (atomically) only with MOVEFILE_REPLACE_EXISTING.
BOOL MoveFileExA(LPCSTR theExisting, LPCSTR theNew, DWORD theFlags);
