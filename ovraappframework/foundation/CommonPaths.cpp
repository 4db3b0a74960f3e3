/*
 * Provides path-string helpers and Win32 file-system wrappers that accept '\' and '/' alike. The
 * string functions such as ResolveRelativePath, GetFileName and GetFileDir never touch the disk;
 * ResolveRelativePath walks leading "." and ".." components through ApplyParent, and GetFullPath
 * feeds it the current folder. The per-user folder is the one piece of shared state, a global
 * string guarded by a mutex. The remaining functions call the ANSI Win32 file APIs directly, and
 * GrantEveryoneFullAccess loads its security functions from advapi32 at run time.
 */
#include "ovraappframework/foundation/Common.h"

#include "platform/win32/Files.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Security.h"

#include <mutex>
#include <vector>

namespace Ovra
{
namespace
{
// Both GetAppDataFolder and SetAppDataFolder lock this; the getter returns a copy, so the string
// is never read while being replaced.
std::mutex gAppDataFolderMutex;
std::string gAppDataFolder;

bool IsSeparator(char theChar)
{
    return theChar == '\\' || theChar == '/';
}

// Index of the last '\' or '/', or npos when the path holds neither.
size_t LastSeparator(const std::string& thePath)
{
    return thePath.find_last_of("\\/");
}

// Applies one ".." to a working path that is empty or ends in a separator.
void ApplyParent(std::string& theWorkingPath, char theSeparator)
{
    // An empty working path has no folder to leave, so the ".." stays.
    if (theWorkingPath.empty())
    {
        theWorkingPath = std::string("..") + theSeparator;
        return;
    }
    // The folder to leave sits between the previous separator and the trailing one: "a/b/" has
    // trailing index 3 and previous separator 1, so the folder is "b" and erasing from 2 leaves
    // "a/". For "a/" no earlier separator exists, the folder is "a" and the result is empty.
    size_t aTrailing = theWorkingPath.size() - 1;
    size_t aFolderStart = 0;
    if (aTrailing > 0)
    {
        size_t anEarlier = theWorkingPath.find_last_of("\\/", aTrailing - 1);
        if (anEarlier != std::string::npos)
            aFolderStart = anEarlier + 1;
    }
    std::string aFolder = theWorkingPath.substr(aFolderStart, aTrailing - aFolderStart);
    // A working path ending in "../" cannot be shortened, so another one is appended: "../"
    // becomes "../../".
    if (aFolder == "..")
        theWorkingPath += std::string("..") + theSeparator;
    else if (!aFolder.empty())
        theWorkingPath.erase(aFolderStart);
    // An empty folder is the root: ".." above the root stays there.
}
} // namespace

std::string GetAppDataFolder()
{
    std::lock_guard<std::mutex> aLock(gAppDataFolderMutex);
    return gAppDataFolder;
}

void SetAppDataFolder(const std::string& theFolder)
{
    // Before Vista the call does nothing, so GetAppDataFolder keeps its previous value, empty by
    // default. An empty theFolder is stored as empty.
    if (!IsWindowsVistaOrLater())
        return;
    std::string aFolder = theFolder;
    if (!aFolder.empty() && !IsSeparator(aFolder.back()))
        aFolder += '\\';
    std::lock_guard<std::mutex> aLock(gAppDataFolderMutex);
    gAppDataFolder = aFolder;
}

std::string GetCurrentDir()
{
    // The first call asks for the size; the loop covers a folder change in between.
    DWORD aSize = GetCurrentDirectoryA(0, nullptr);
    while (aSize > 0)
    {
        std::vector<char> aBuffer(aSize);
        DWORD aLength = GetCurrentDirectoryA(aSize, aBuffer.data());
        if (aLength == 0)
            break;
        // Success returns the length without the terminator, so it is below aSize; a larger return
        // is the size now needed, and the loop retries with it.
        if (aLength < aSize)
            return std::string(aBuffer.data(), aLength);
        aSize = aLength;
    }
    return std::string();
}

std::string GetFullPath(const std::string& thePath)
{
    return ResolveRelativePath(thePath, GetCurrentDir());
}

std::string ResolveRelativePath(const std::string& theRelPath, const std::string& theBaseDir)
{
    // Any text with ':' at index 1 counts as drive-qualified and is returned untouched, separators
    // included.
    if (theRelPath.size() >= 2 && theRelPath[1] == ':')
        return theRelPath;

    char aSeparator = '/';
    // A single '\' in either input makes every separator in the result a '\'.
    if (theRelPath.find('\\') != std::string::npos || theBaseDir.find('\\') != std::string::npos)
        aSeparator = '\\';

    std::string aDrive;
    std::string aWorkingPath = theBaseDir;
    // The drive is set aside so ".." works on the folder part only, and it is put back in front at
    // the end.
    if (aWorkingPath.size() >= 2 && aWorkingPath[1] == ':')
    {
        aDrive = aWorkingPath.substr(0, 2);
        aWorkingPath.erase(0, 2);
    }
    // ApplyParent and the appends below expect a working path that is empty or ends in a
    // separator.
    if (!aWorkingPath.empty() && !IsSeparator(aWorkingPath.back()))
        aWorkingPath += aSeparator;

    // Only the leading "." and ".." are resolved; the first ordinary name ends the walk.
    std::string aRemaining = theRelPath;
    while (!aRemaining.empty())
    {
        // Only components followed by a separator are handled; the last name stays in aRemaining
        // and is appended unchanged. Base "C:\work" with "..\data\f.txt" gives working "\work\",
        // then "\" after "..", then "\data\", and the result "C:\data\f.txt".
        size_t aSeparatorPos = aRemaining.find_first_of("\\/");
        if (aSeparatorPos == std::string::npos)
            break;
        std::string aComponent = aRemaining.substr(0, aSeparatorPos);
        aRemaining.erase(0, aSeparatorPos + 1);

        if (aComponent == "..")
            ApplyParent(aWorkingPath, aSeparator);
        else if (aComponent.empty())
        {
            // A leading separator gives an empty first component, meaning the root: the base
            // folders are dropped but the drive kept.
            aWorkingPath = std::string(1, aSeparator);
            break;
        }
        else if (aComponent != ".")
        {
            aWorkingPath += aComponent + aSeparator;
            break;
        }
    }

    std::string aResult = aDrive + aWorkingPath + aRemaining;
    // Separators are unified only after joining, so the unresolved rest of theRelPath is converted
    // too.
    char anOther = aSeparator == '/' ? '\\' : '/';
    for (char& aChar : aResult)
        if (aChar == anOther)
            aChar = aSeparator;
    return aResult;
}

std::string GetFileName(const std::string& thePath, bool noExtension)
{
    size_t aSeparator = LastSeparator(thePath);
    size_t aStart = aSeparator == std::string::npos ? 0 : aSeparator + 1;
    if (noExtension)
    {
        // The extension is cut at the last '.', but only if that dot lies in the name itself:
        // "a/b.tar.gz" gives "b.tar", while "v1.2/file" gives "file".
        size_t aDot = thePath.rfind('.');
        if (aDot != std::string::npos && aDot >= aStart)
            return thePath.substr(aStart, aDot - aStart);
    }
    return thePath.substr(aStart);
}

std::string GetFileDir(const std::string& thePath, bool withSlash)
{
    // "a/b/c.txt" gives "a/b", or "a/b/" with withSlash; a bare name gives an empty string.
    size_t aSeparator = LastSeparator(thePath);
    if (aSeparator == std::string::npos)
        return std::string();
    return thePath.substr(0, withSlash ? aSeparator + 1 : aSeparator);
}

std::string RemoveTrailingSlash(const std::string& thePath)
{
    if (!thePath.empty() && IsSeparator(thePath.back()))
        return thePath.substr(0, thePath.size() - 1);
    return thePath;
}

std::string AddTrailingSlash(const std::string& thePath, bool backSlash)
{
    // An empty path stays empty rather than becoming a bare separator.
    if (thePath.empty() || IsSeparator(thePath.back()))
        return thePath;
    return thePath + (backSlash ? '\\' : '/');
}

void CreateDirectories(const std::string& thePath)
{
    // Creates each prefix that ends just before a separator, outermost first, then the whole path:
    // "C:\a\b" gives "C:", "C:\a" and "C:\a\b". Each call's result is ignored.
    for (size_t i = 0; i < thePath.size(); ++i)
        if (IsSeparator(thePath[i]))
            CreateDirectoryA(thePath.substr(0, i).c_str(), nullptr);
    CreateDirectoryA(thePath.c_str(), nullptr);
}

bool DeleteTree(const std::string& thePath)
{
    if (thePath.size() < 2)
        return false;

    std::string aFolder = thePath;
    if (!IsSeparator(aFolder.back()))
        aFolder += '\\';

    WIN32_FIND_DATAA aData;
    // Entries are listed with "*.*" inside the folder; if the listing cannot be opened, false is
    // returned and nothing is removed.
    HANDLE aFind = FindFirstFileA((aFolder + "*.*").c_str(), &aData);
    if (aFind == INVALID_HANDLE_VALUE)
        return false;

    // The finder reports a symbolic link as a file, so a link is removed and never entered.
    bool aSuccess = true;
    do
    {
        std::string aName = aData.cFileName;
        // A failed deletion marks aSuccess false, but the walk continues with the remaining
        // entries.
        if ((aData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        {
            if (!DeleteFileA((aFolder + aName).c_str()))
                aSuccess = false;
        }
        else if (aName != "." && aName != "..")
        {
            if (!DeleteTree(aFolder + aName))
                aSuccess = false;
        }
    } while (FindNextFileA(aFind, &aData));
    // The search handle is closed before the folder itself is removed.
    FindClose(aFind);

    if (!RemoveDirectoryA(thePath.c_str()))
        aSuccess = false;
    return aSuccess;
}

bool FileExists(const std::string& thePath)
{
    WIN32_FIND_DATAA aData;
    // FindFirstFileA treats '*' and '?' as wildcards, so "*.txt" is true when any such file
    // exists.
    HANDLE aFind = FindFirstFileA(thePath.c_str(), &aData);
    if (aFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(aFind);
    return true;
}

int64_t GetFileDate(const std::string& theFileName)
{
    WIN32_FIND_DATAA aData;
    HANDLE aFind = FindFirstFileA(theFileName.c_str(), &aData);
    if (aFind == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(aFind);
    // FILETIME holds 100-nanosecond ticks in two 32-bit halves; subtracting the tick count at the
    // start of 1970 and dividing by 10,000,000 gives seconds since 1970.
    int64_t aTime = static_cast<int64_t>((static_cast<uint64_t>(aData.ftLastWriteTime.dwHighDateTime) << 32) |
                                         aData.ftLastWriteTime.dwLowDateTime);
    return (aTime - 116444736000000000LL) / 10000000LL;
}

bool GrantEveryoneFullAccess(const std::string& thePath)
{
    HMODULE aLibrary = LoadLibraryA("advapi32.dll");
    if (!aLibrary)
        return false;

    auto aSetFileSecurity = reinterpret_cast<SetFileSecurityAFunc>(GetProcAddress(aLibrary, "SetFileSecurityA"));
    auto aSetDacl =
        reinterpret_cast<SetSecurityDescriptorDaclFunc>(GetProcAddress(aLibrary, "SetSecurityDescriptorDacl"));
    auto anInitDescriptor =
        reinterpret_cast<InitializeSecurityDescriptorFunc>(GetProcAddress(aLibrary, "InitializeSecurityDescriptor"));
    auto anAllocateSid =
        reinterpret_cast<AllocateAndInitializeSidFunc>(GetProcAddress(aLibrary, "AllocateAndInitializeSid"));
    auto aSetEntries = reinterpret_cast<SetEntriesInAclAFunc>(GetProcAddress(aLibrary, "SetEntriesInAclA"));
    auto aFreeSid = reinterpret_cast<FreeSidFunc>(GetProcAddress(aLibrary, "FreeSid"));
    // All six functions must resolve; otherwise the library is released and nothing changes.
    if (!aSetFileSecurity || !aSetDacl || !anInitDescriptor || !anAllocateSid || !aSetEntries || !aFreeSid)
    {
        FreeLibrary(aLibrary);
        return false;
    }

    bool aSuccess = false;
    SID_IDENTIFIER_AUTHORITY aWorldAuthority = SECURITY_WORLD_SID_AUTHORITY;
    PSID anEveryone = nullptr;
    // Builds the Everyone SID from the world authority with its single subauthority.
    if (anAllocateSid(&aWorldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &anEveryone))
    {
        EXPLICIT_ACCESS_A anAccess = {};
        anAccess.grfAccessPermissions = STANDARD_RIGHTS_ALL | SPECIFIC_RIGHTS_ALL;
        // With no old ACL passed, SET_ACCESS yields a list holding just this entry, inherited by
        // subfolders and files.
        anAccess.grfAccessMode = SET_ACCESS;
        anAccess.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
        anAccess.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        anAccess.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        anAccess.Trustee.ptstrName = static_cast<LPSTR>(anEveryone);

        PACL anAcl = nullptr;
        SECURITY_DESCRIPTOR aDescriptor = {};
        // Each step runs only if the previous one succeeded; the descriptor, holding the new list
        // as its DACL, is then written to thePath.
        if (aSetEntries(1, &anAccess, nullptr, &anAcl) == ERROR_SUCCESS &&
            anInitDescriptor(&aDescriptor, SECURITY_DESCRIPTOR_REVISION) &&
            aSetDacl(&aDescriptor, TRUE, anAcl, FALSE) &&
            aSetFileSecurity(thePath.c_str(), DACL_SECURITY_INFORMATION, &aDescriptor))
            aSuccess = true;
        // The SID is freed whether or not the descriptor was applied.
        aFreeSid(anEveryone);
    }
    FreeLibrary(aLibrary);
    return aSuccess;
}
} // namespace Ovra
