/*
 * Maps Win32 file calls onto POSIX, with case-insensitive path resolution at the center.
 * ResolvePath turns backslashes into slashes. When the path does not exist as given, it swaps in
 * existing entries that differ only in ASCII case. Lookups use directory listings cached by path
 * and checked against device, inode and modification time; each call here that creates, renames or
 * removes entries drops the whole cache. Find handles hold a sorted snapshot of a directory. File
 * handles live in a set so that CloseHandle can tell them from mutex and event handles.
 */
#include "platform/win32/Files.h"

#include "platform/win32/Events.h"
#include "platform/win32/Mutex.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <time.h>
#include <unordered_map>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace
{
// Only ASCII letters fold; bytes above 127, such as accented Windows-1252 letters, must match
// exactly.
unsigned char LowerAscii(unsigned char theChar)
{
    return (theChar >= 'A' && theChar <= 'Z') ? static_cast<unsigned char>(theChar + 32) : theChar;
}

bool EqualNoCase(const std::string& theA, const std::string& theB)
{
    if (theA.size() != theB.size())
        return false;
    for (size_t i = 0; i < theA.size(); ++i)
        if (LowerAscii(static_cast<unsigned char>(theA[i])) !=
            LowerAscii(static_cast<unsigned char>(theB[i])))
            return false;
    return true;
}

// lstat, so a symbolic link whose target is gone still counts as existing.
bool Exists(const std::string& thePath)
{
    struct stat aStat;
    return lstat(thePath.c_str(), &aStat) == 0;
}

// Directory listings kept for case-insensitive lookups: a miss lists its directory, and the
// data asks for many names in few directories. A listing stays good while the directory's
// device, inode and modification time are unchanged; one whose time is within the last
// second is not kept, since a change in that same tick would leave the time as it was.
struct Listing
{
    // Device, inode and time together identify the directory as it was listed; any change forces a
    // new read.
    dev_t mDev = 0;
    ino_t mIno = 0;
    timespec mModified = {};
    std::vector<std::string> mNames;
};

// One second in nanoseconds: the window after a directory's modification in which its listing is
// used once but not kept.
constexpr int64_t RACY_NANOS = 1000000000;

std::mutex gListingMutex;
std::unordered_map<std::string, Listing> gListings;
// Counts successful directory reads, so a caller can see whether lookups were served from the
// cache.
std::atomic<uint64_t> gListingsRead{0};

int64_t Nanos(const timespec& theTime)
{
    // 2 seconds and 5 nanoseconds give 2000000005.
    return static_cast<int64_t>(theTime.tv_sec) * 1000000000 + theTime.tv_nsec;
}

// When several names match, the smallest in byte order wins, so "README" beats "Readme" ('E' is
// 0x45, 'e' 0x65) whatever order readdir returned.
bool Pick(const std::vector<std::string>& theNames, const std::string& theName, std::string& theFound)
{
    const std::string* aBest = nullptr;
    for (const std::string& aName : theNames)
        if (EqualNoCase(aName, theName) && (aBest == nullptr || aName < *aBest))
            aBest = &aName;
    if (aBest == nullptr)
        return false;
    theFound = *aBest;
    return true;
}

bool ReadListing(const std::string& theDir, std::vector<std::string>& theNames)
{
    DIR* aDir = opendir(theDir.c_str());
    if (!aDir)
        return false;
    ++gListingsRead;
    // "." and ".." are listed too, but they match only themselves.
    while (dirent* anEntry = readdir(aDir))
        theNames.emplace_back(anEntry->d_name);
    closedir(aDir);
    return true;
}

// The entry of theDir whose name matches theName without case, first in byte order.
bool FindCaseVariant(const std::string& theDir, const std::string& theName, std::string& theFound)
{
    // An empty directory means the current one; the cache is keyed by this spelling, so "a" and
    // "a/" are separate entries.
    const std::string aDir = theDir.empty() ? "." : theDir;
    struct stat aStat;
    // stat follows links, so a link to a directory is listed through its target and keyed by the
    // target's identity.
    if (stat(aDir.c_str(), &aStat) != 0 || !S_ISDIR(aStat.st_mode))
        return false;

    // Held through read and pick, so two threads never list the same directory at once.
    std::lock_guard<std::mutex> aLock(gListingMutex);
    auto anIt = gListings.find(aDir);
    if (anIt == gListings.end() || anIt->second.mDev != aStat.st_dev || anIt->second.mIno != aStat.st_ino ||
        Nanos(anIt->second.mModified) != Nanos(aStat.st_mtim))
    {
        // The stale entry goes first, so if the new read fails no entry is left for the directory.
        if (anIt != gListings.end())
            gListings.erase(anIt);
        Listing aListing;
        if (!ReadListing(aDir, aListing.mNames))
            return false;
        aListing.mDev = aStat.st_dev;
        aListing.mIno = aStat.st_ino;
        aListing.mModified = aStat.st_mtim;
        timespec aNow = {};
        clock_gettime(CLOCK_REALTIME, &aNow);
        // A directory modified 0.4 s ago is answered from this listing but not cached, so the next
        // lookup reads it again; a clock behind the modification time also lands here.
        if (Nanos(aNow) - Nanos(aStat.st_mtim) < RACY_NANOS)
            return Pick(aListing.mNames, theName, theFound);
        anIt = gListings.emplace(aDir, std::move(aListing)).first;
    }
    return Pick(anIt->second.mNames, theName, theFound);
}
} // namespace

void ForgetDirectoryListings()
{
    std::lock_guard<std::mutex> aLock(gListingMutex);
    gListings.clear();
}

uint64_t DirectoryListingsRead()
{
    return gListingsRead.load();
}

// Returns the path with slashes; components that are missing as spelled are replaced by their
// first case variant in byte order, or kept as given when none exists.
std::string ResolvePath(const std::string& thePath)
{
    std::string aPath = thePath;
    std::replace(aPath.begin(), aPath.end(), '\\', '/');
    // An empty path stays empty, and a path that exists as given needs no listing.
    if (aPath.empty() || Exists(aPath))
        return aPath;

    // Most misses are a name in a folder that exists as given: only the name needs its case.
    const size_t aSlash = aPath.rfind('/');
    // Needs a parent other than the root and a non-empty last name; "/x" and "dir/" go to the walk
    // below.
    if (aSlash != std::string::npos && aSlash > 0 && aSlash + 1 < aPath.size())
    {
        const std::string aName = aPath.substr(aSlash + 1);
        const std::string aParent = aPath.substr(0, aSlash);
        // Dot names and a missing parent go to the walk, which can fix the parent's case as well.
        if (aName != "." && aName != ".." && Exists(aParent))
        {
            std::string aVariant;
            // The parent is passed with a trailing slash, the same form the walk builds, so both
            // paths share cache entries.
            return aParent + '/' + (FindCaseVariant(aParent + '/', aName, aVariant) ? aVariant : aName);
        }
    }

    // Walk the components; the prefix always names something that exists.
    std::string aResult;
    // A leading slash is kept, so absolute paths stay absolute.
    size_t aPos = 0;
    if (aPath[0] == '/')
    {
        aResult.assign(1, '/'); // not = "/": g++ 12 reports a false -Wrestrict
        aPos = 1;
    }
    bool aFound = true;
    // The <= lets a trailing slash yield a last empty component: "a/" walks "a" then "", and ends
    // as "a/".
    while (aPos <= aPath.size())
    {
        size_t anEnd = aPath.find('/', aPos);
        if (anEnd == std::string::npos)
            anEnd = aPath.size();
        std::string aComponent = aPath.substr(aPos, anEnd - aPos);
        bool aLast = anEnd >= aPath.size();
        // Once a component is missing, nothing below it can exist, so the rest is appended
        // unchanged and no more directories are listed.
        if (!aFound)
        {
            aResult += aComponent;
        }
        else if (aComponent.empty() || aComponent == "." || aComponent == "..")
        {
            aResult += aComponent;
        }
        else
        {
            std::string aCandidate = aResult + aComponent;
            std::string aVariant;
            // The exact spelling is tried first, and a listing is read only on a miss. With
            // "data/Images/X.png" on disk, "Data/images/x.png" lists ".", then "data/", then
            // "data/Images/" and returns the disk spelling.
            if (Exists(aCandidate))
                aResult = aCandidate;
            else if (FindCaseVariant(aResult, aComponent, aVariant))
                aResult += aVariant;
            else
            {
                // With no variant, the given spelling stays, so the caller's open fails on the
                // name it asked for.
                aResult = aCandidate;
                aFound = false;
            }
        }
        if (aLast)
            break;
        aResult += '/';
        aPos = anEnd + 1;
    }
    return aResult;
}

FILE* OpenFile(const std::string& thePath, const char* theMode)
{
    FILE* aFile = fopen(ResolvePath(thePath).c_str(), theMode);
    // Any writing or appending mode may create a file, so cached listings are dropped; "r+" drops
    // them too.
    if (aFile != nullptr && std::strpbrk(theMode, "wa+") != nullptr)
        ForgetDirectoryListings();
    return aFile;
}

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01, which is 11644473600 seconds.
static const int64_t FILETIME_UNIX_EPOCH = 116444736000000000LL;

FILETIME UnixTimeToFileTime(int64_t theSeconds)
{
    // Second 0 gives 116444736000000000 and second 1 adds 10000000; the value is then split into
    // 32-bit halves.
    uint64_t aValue = static_cast<uint64_t>(theSeconds * 10000000LL + FILETIME_UNIX_EPOCH);
    FILETIME aTime;
    aTime.dwLowDateTime = static_cast<DWORD>(aValue & 0xFFFFFFFFu);
    aTime.dwHighDateTime = static_cast<DWORD>(aValue >> 32);
    return aTime;
}

int64_t FileTimeToUnixTime(const FILETIME& theTime)
{
    int64_t aValue =
        static_cast<int64_t>((static_cast<uint64_t>(theTime.dwHighDateTime) << 32) | theTime.dwLowDateTime);
    // Whole seconds only; the 100-nanosecond remainder is dropped by the division.
    return (aValue - FILETIME_UNIX_EPOCH) / 10000000LL;
}

// Case-insensitive for ASCII: '*' matches any run of characters, '?' exactly one.
bool WildcardMatch(const std::string& thePattern, const std::string& theName)
{
    // "*.*" (and any pattern ending in ".*") also matches a name without a dot.
    if (thePattern.size() >= 2 && thePattern.compare(thePattern.size() - 2, 2, ".*") == 0 &&
        theName.find('.') == std::string::npos &&
        WildcardMatch(thePattern.substr(0, thePattern.size() - 2), theName))
        return true;

    // aStar is the last '*' seen and aMark the name position it has covered up to; on a mismatch,
    // the star takes one more character and matching restarts after it.
    size_t p = 0, n = 0, aStar = std::string::npos, aMark = 0;
    while (n < theName.size())
    {
        if (p < thePattern.size() && thePattern[p] == '*')
        {
            aStar = p++;
            aMark = n;
        }
        else if (p < thePattern.size() &&
                 (thePattern[p] == '?' || LowerAscii(static_cast<unsigned char>(thePattern[p])) ==
                                              LowerAscii(static_cast<unsigned char>(theName[n]))))
        {
            ++p;
            ++n;
        }
        else if (aStar != std::string::npos)
        {
            // For "*.txt" against "a.b.txt", the '.' first matches at 1 and fails on "b"; the star
            // then grows until ".txt" lines up at 3.
            p = aStar + 1;
            n = ++aMark;
        }
        else
            return false;
    }
    // Trailing stars match the empty rest, so "abc*" matches "abc".
    while (p < thePattern.size() && thePattern[p] == '*')
        ++p;
    return p == thePattern.size();
}

MappedFile::~MappedFile()
{
    Close();
}

// Reopening releases any earlier mapping first.
bool MappedFile::Open(const std::string& thePath)
{
    Close();
    int aFd = open(ResolvePath(thePath).c_str(), O_RDONLY | O_CLOEXEC);
    if (aFd < 0)
        return false;
    struct stat aStat;
    // Only regular files are mapped; directories and devices fail.
    if (fstat(aFd, &aStat) != 0 || !S_ISREG(aStat.st_mode))
    {
        close(aFd);
        return false;
    }
    mSize = static_cast<uint64_t>(aStat.st_size);
    // An empty file stays unmapped with mData null, since mmap rejects a length of 0; Open still
    // succeeds with size 0.
    if (mSize > 0)
    {
        void* aView = mmap(nullptr, mSize, PROT_READ, MAP_PRIVATE, aFd, 0);
        if (aView == MAP_FAILED)
        {
            close(aFd);
            mSize = 0;
            return false;
        }
        mData = static_cast<const uint8_t*>(aView);
    }
    close(aFd); // the mapping keeps the file
    mOpen = true;
    return true;
}

void MappedFile::Close()
{
    // Unmaps only when something was mapped, so Close can run any number of times.
    if (mData)
        munmap(const_cast<uint8_t*>(mData), mSize);
    mData = nullptr;
    mSize = 0;
    mOpen = false;
}
} // namespace platform

namespace
{
// State behind a find handle: the resolved directory, the pattern, a sorted snapshot of the names,
// and the cursor into it.
struct FindState
{
    std::string mDir;
    std::string mPattern;
    std::vector<std::string> mNames;
    size_t mNext = 0;
};

void FillFindData(const std::string& theDir, const std::string& theName, LPWIN32_FIND_DATAA theData)
{
    memset(theData, 0, sizeof(*theData));
    // Names found in the current directory are stat'ed relative to ".".
    std::string aFull = (theDir.empty() ? std::string(".") : theDir) + "/" + theName;
    struct stat aStat;
    // lstat: a link is reported as a file, so a tree walk removes it and never enters it.
    if (lstat(aFull.c_str(), &aStat) == 0)
    {
        if (S_ISDIR(aStat.st_mode))
            theData->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        else
        {
            theData->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
            // The size is split into the two 32-bit halves that Win32 uses; directories report 0.
            uint64_t aSize = static_cast<uint64_t>(aStat.st_size);
            theData->nFileSizeLow = static_cast<DWORD>(aSize & 0xFFFFFFFFu);
            theData->nFileSizeHigh = static_cast<DWORD>(aSize >> 32);
        }
        theData->ftLastWriteTime = platform::UnixTimeToFileTime(aStat.st_mtime);
        // stat carries no creation time here, so the write time stands in for it.
        theData->ftCreationTime = theData->ftLastWriteTime;
        theData->ftLastAccessTime = platform::UnixTimeToFileTime(aStat.st_atime);
    }
    // The memset left zeros behind, so the name stays terminated; longer names are cut at MAX_PATH
    // - 1 bytes.
    strncpy(theData->cFileName, theName.c_str(), MAX_PATH - 1);
}

bool NextMatch(FindState* theState, LPWIN32_FIND_DATAA theData)
{
    while (theState->mNext < theState->mNames.size())
    {
        // The cursor moves before the test, so each name is tried once across all calls on the
        // handle.
        const std::string& aName = theState->mNames[theState->mNext++];
        if (platform::WildcardMatch(theState->mPattern, aName))
        {
            FillFindData(theState->mDir, aName, theData);
            return true;
        }
    }
    return false;
}
} // namespace

HANDLE FindFirstFileA(LPCSTR theFileName, LPWIN32_FIND_DATAA theFindData)
{
    if (!theFileName || !theFindData)
        return INVALID_HANDLE_VALUE;
    std::string aPath = theFileName;
    std::replace(aPath.begin(), aPath.end(), '\\', '/');
    size_t aSlash = aPath.rfind('/');
    FindState* aState = new FindState;
    // Without a slash, the whole text is the pattern and the current directory is searched.
    if (aSlash == std::string::npos)
        aState->mPattern = aPath;
    else
    {
        // Only the directory part is resolved; the pattern itself already matches regardless of
        // case.
        aState->mDir = platform::ResolvePath(aSlash == 0 ? "/" : aPath.substr(0, aSlash));
        aState->mPattern = aPath.substr(aSlash + 1);
    }
    DIR* aDir = opendir(aState->mDir.empty() ? "." : aState->mDir.c_str());
    if (aDir)
    {
        while (dirent* anEntry = readdir(aDir))
            aState->mNames.push_back(anEntry->d_name);
        closedir(aDir);
        // Byte order gives a stable listing order whatever order readdir used.
        std::sort(aState->mNames.begin(), aState->mNames.end());
    }
    // The first match is delivered now; with none, or an unreadable directory, no handle is
    // returned.
    if (!NextMatch(aState, theFindData))
    {
        delete aState;
        return INVALID_HANDLE_VALUE;
    }
    return aState;
}

BOOL FindNextFileA(HANDLE theFindHandle, LPWIN32_FIND_DATAA theFindData)
{
    // Null, the invalid handle and a null output all fail without touching state.
    if (!theFindHandle || theFindHandle == INVALID_HANDLE_VALUE || !theFindData)
        return FALSE;
    return NextMatch(static_cast<FindState*>(theFindHandle), theFindData) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE theFindHandle)
{
    if (!theFindHandle || theFindHandle == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<FindState*>(theFindHandle);
    return TRUE;
}

BOOL DeleteFileA(LPCSTR theFileName)
{
    if (!theFileName)
        return FALSE;
    std::string aPath = platform::ResolvePath(theFileName);
    struct stat aStat;
    // lstat, so a link to a directory is unlinked as a file; real directories are refused.
    if (lstat(aPath.c_str(), &aStat) != 0 || S_ISDIR(aStat.st_mode))
        return FALSE;
    const bool aDone = unlink(aPath.c_str()) == 0;
    // Listings are dropped even when the unlink failed.
    platform::ForgetDirectoryListings();
    return aDone ? TRUE : FALSE;
}

BOOL CreateDirectoryA(LPCSTR thePathName, void*)
{
    if (!thePathName)
        return FALSE;
    const bool aDone = mkdir(platform::ResolvePath(thePathName).c_str(), 0777) == 0;
    platform::ForgetDirectoryListings();
    return aDone ? TRUE : FALSE;
}

BOOL RemoveDirectoryA(LPCSTR thePathName)
{
    if (!thePathName)
        return FALSE;
    const bool aDone = rmdir(platform::ResolvePath(thePathName).c_str()) == 0;
    platform::ForgetDirectoryListings();
    return aDone ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryA(DWORD theBufferLength, LPSTR theBuffer)
{
    std::vector<char> aBuffer(4096);
    // The buffer doubles until the path fits; any error other than ERANGE returns 0.
    while (!getcwd(aBuffer.data(), aBuffer.size()))
    {
        if (errno != ERANGE)
            return 0;
        aBuffer.resize(aBuffer.size() * 2);
    }
    size_t aLength = strlen(aBuffer.data());
    // With "/home" (5 characters), a buffer of 5 gets 6 back and nothing copied; a buffer of 6
    // gets the path and 5.
    if (!theBuffer || theBufferLength <= aLength)
        return static_cast<DWORD>(aLength + 1); // the size needed, terminator included
    memcpy(theBuffer, aBuffer.data(), aLength + 1);
    return static_cast<DWORD>(aLength);
}

BOOL SetCurrentDirectoryA(LPCSTR thePathName)
{
    if (!thePathName)
        return FALSE;
    return chdir(platform::ResolvePath(thePathName).c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR theFileName)
{
    if (!theFileName)
        return INVALID_FILE_ATTRIBUTES;
    struct stat aStat;
    // stat follows links, so a link reports its target's kind.
    if (stat(platform::ResolvePath(theFileName).c_str(), &aStat) != 0)
        return INVALID_FILE_ATTRIBUTES;
    // Only the directory and normal attributes are ever reported.
    return S_ISDIR(aStat.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

namespace
{
struct OpenFileHandle
{
    // A read-only descriptor owned by the handle; CloseHandle closes it.
    int mFd;
};

// Tracks live file handles, so CloseHandle can tell them apart from mutex and event handles.
std::mutex gFileHandleMutex;
std::set<OpenFileHandle*> gFileHandles;

FILETIME TimespecToFileTime(const timespec& theTime)
{
    FILETIME aTime = platform::UnixTimeToFileTime(theTime.tv_sec);
    uint64_t aValue = (static_cast<uint64_t>(aTime.dwHighDateTime) << 32) | aTime.dwLowDateTime;
    // Nanoseconds are added in 100-ns ticks: 250 ns adds 2.
    aValue += static_cast<uint64_t>(theTime.tv_nsec) / 100;
    aTime.dwLowDateTime = static_cast<DWORD>(aValue & 0xFFFFFFFFu);
    aTime.dwHighDateTime = static_cast<DWORD>(aValue >> 32);
    return aTime;
}
} // namespace

HANDLE CreateFileA(LPCSTR theFileName, DWORD theAccess, DWORD, void*, DWORD theCreation, DWORD, HANDLE)
{
    // Only reading an existing file is supported; every other access or creation mode fails.
    if (!theFileName || theAccess != GENERIC_READ || theCreation != OPEN_EXISTING)
        return INVALID_HANDLE_VALUE;
    int aFd = open(platform::ResolvePath(theFileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (aFd < 0)
        return INVALID_HANDLE_VALUE;
    struct stat aStat;
    // Directories are refused; other kinds of file are allowed.
    if (fstat(aFd, &aStat) != 0 || S_ISDIR(aStat.st_mode))
    {
        close(aFd);
        return INVALID_HANDLE_VALUE;
    }
    OpenFileHandle* aHandle = new OpenFileHandle{aFd};
    std::lock_guard<std::mutex> aLock(gFileHandleMutex);
    gFileHandles.insert(aHandle);
    return aHandle;
}

BOOL GetFileTime(HANDLE theFile, FILETIME* theCreation, FILETIME* theLastAccess, FILETIME* theLastWrite)
{
    int aFd;
    {
        std::lock_guard<std::mutex> aLock(gFileHandleMutex);
        auto anIt = gFileHandles.find(static_cast<OpenFileHandle*>(theFile));
        if (anIt == gFileHandles.end())
            return FALSE;
        aFd = (*anIt)->mFd;
    }
    struct stat aStat;
    if (fstat(aFd, &aStat) != 0)
        return FALSE;
    if (theCreation)
        *theCreation = TimespecToFileTime(aStat.st_mtim);
    if (theLastAccess)
        *theLastAccess = TimespecToFileTime(aStat.st_atim);
    if (theLastWrite)
        *theLastWrite = TimespecToFileTime(aStat.st_mtim);
    return TRUE;
}

BOOL CloseHandle(HANDLE theObject)
{
    OpenFileHandle* aHandle = static_cast<OpenFileHandle*>(theObject);
    {
        std::lock_guard<std::mutex> aLock(gFileHandleMutex);
        if (gFileHandles.erase(aHandle) == 0)
            return platform::CloseMutexHandle(theObject) || platform::CloseEventHandle(theObject) ? TRUE : FALSE;
    }
    close(aHandle->mFd);
    delete aHandle;
    return TRUE;
}

BOOL MoveFileExA(LPCSTR theExisting, LPCSTR theNew, DWORD theFlags)
{
    if (!theExisting || !theNew)
        return FALSE;
    std::string aFrom = platform::ResolvePath(theExisting);
    std::string aTo = platform::ResolvePath(theNew);
    struct stat aStat;
    // Without MOVEFILE_REPLACE_EXISTING, any existing target, even a dangling link, fails the
    // move; with it, rename replaces the target.
    if (!(theFlags & MOVEFILE_REPLACE_EXISTING) && lstat(aTo.c_str(), &aStat) == 0)
        return FALSE;
    const bool aDone = rename(aFrom.c_str(), aTo.c_str()) == 0;
    platform::ForgetDirectoryListings();
    return aDone ? TRUE : FALSE;
}

BOOL FileTimeToSystemTime(const FILETIME* theFileTime, SYSTEMTIME* theSystemTime)
{
    if (theFileTime == nullptr || theSystemTime == nullptr)
        return FALSE;
    const uint64_t aTicks = (static_cast<uint64_t>(theFileTime->dwHighDateTime) << 32) | theFileTime->dwLowDateTime;
    // Values past the int64 range are refused, so the signed cast below keeps the value.
    if (aTicks > 0x7FFFFFFFFFFFFFFFull)
        return FALSE;
    // Days since 1601-01-01, a Monday.
    const int64_t aMilliseconds = static_cast<int64_t>(aTicks / 10000);
    const int64_t aDays = aMilliseconds / 86400000;
    const int64_t aDayMilliseconds = aMilliseconds % 86400000;
    const std::chrono::sys_days aDate =
        std::chrono::sys_days(std::chrono::year(1601) / 1 / 1) + std::chrono::days(aDays);
    const std::chrono::year_month_day aCalendar(aDate);
    theSystemTime->wYear = static_cast<WORD>(static_cast<int>(aCalendar.year()));
    theSystemTime->wMonth = static_cast<WORD>(static_cast<unsigned>(aCalendar.month()));
    theSystemTime->wDay = static_cast<WORD>(static_cast<unsigned>(aCalendar.day()));
    theSystemTime->wDayOfWeek = static_cast<WORD>(std::chrono::weekday(aDate).c_encoding());
    theSystemTime->wHour = static_cast<WORD>(aDayMilliseconds / 3600000);
    theSystemTime->wMinute = static_cast<WORD>(aDayMilliseconds / 60000 % 60);
    theSystemTime->wSecond = static_cast<WORD>(aDayMilliseconds / 1000 % 60);
    theSystemTime->wMilliseconds = static_cast<WORD>(aDayMilliseconds % 1000);
    return TRUE;
}

UINT GetSystemDirectoryA(LPSTR theBuffer, UINT theSize)
{
    // A fixed 8-character text: a buffer of 8 or less gets 9, the size needed, and one of 9 or
    // more gets the text and 8.
    static const char SYSTEM_DIRECTORY[] = "/usr/lib";
    const UINT aLength = sizeof(SYSTEM_DIRECTORY) - 1;
    if (theBuffer == nullptr || theSize <= aLength)
        return aLength + 1;
    std::memcpy(theBuffer, SYSTEM_DIRECTORY, aLength + 1);
    return aLength;
}
