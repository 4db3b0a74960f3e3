/*
 * Emulates the Win32 registry calls for HKEY_CURRENT_USER on top of one text file. Each entry
 * point takes the global mutex (RegEnumKeyA does so through RegEnumKeyExA). Prepare then resolves
 * the handle through gOpenKeys, checks its rights and loads the whole file into a fresh Store.
 * Reads answer from that copy; writes edit it and pass it to Save, which rewrites the file through
 * a temp file and rename. Nothing is cached between calls, so each call that goes through Prepare
 * reads the file afresh. Handles are heap OvraRegKey objects holding a normalized path and the
 * rights they were opened with, and they live until RegCloseKey.
 */
#include "platform/win32/Registry.h"

#include "platform/win32/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A handle's target. mPath is the normalized key path, empty for the HKEY_CURRENT_USER root, and
// mAccess holds the rights asked for at opening. Resolve dereferences only pointers listed in
// gOpenKeys.
struct OvraRegKey
{
    std::string mPath;
    REGSAM mAccess;
};

namespace platform
{
namespace
{
const char* const FILE_NAME = "ovra-registry.txt";

// One named value. mData holds the bytes exactly as given to RegSetValueExA, and mType is stored
// and returned without being interpreted.
struct RegValue
{
    std::string mName;
    DWORD mType = REG_NONE;
    std::vector<uint8_t> mData;
};

// A key with its values. mPath keeps the spelling used when the key was first made, and an entry
// with an empty mPath holds only values of the root.
struct RegKeyData
{
    std::string mPath;
    std::vector<RegValue> mValues;
};

// Keys in the order they were made; the root (empty path) is implicit.
struct Store
{
    // Pointers from FindKey point into mKeys and go stale when it grows.
    std::vector<RegKeyData> mKeys;
};

// Serializes all entry points, so one call's load, change and save are not interleaved with
// another's in this process; gOpenKeys and gLastReport are touched only under it.
std::mutex gRegistryMutex;
// Every live handle made by NewHandle; RegCloseKey removes it and deletes it.
std::set<OvraRegKey*> gOpenKeys;
// Last message printed by Report. A successful Load or Save clears it, so the same fault is
// printed again if it comes back.
std::string gLastReport;

// Lowercases ASCII letters only; other bytes, including UTF-8 sequences, must match exactly.
std::string Folded(const std::string& theText)
{
    std::string aFolded = theText;
    for (char& aChar : aFolded)
    {
        if (aChar >= 'A' && aChar <= 'Z')
            aChar = static_cast<char>(aChar - 'A' + 'a');
    }
    return aFolded;
}

// Folding keeps lengths, so the size test only skips work for names that cannot match.
bool SameName(const std::string& theA, const std::string& theB)
{
    return theA.size() == theB.size() && Folded(theA) == Folded(theB);
}

std::vector<std::string> SplitPath(const std::string& thePath)
{
    std::vector<std::string> aParts;
    size_t aStart = 0;
    while (aStart <= thePath.size())
    {
        size_t anEnd = thePath.find('\\', aStart);
        if (anEnd == std::string::npos)
            anEnd = thePath.size();
        if (anEnd > aStart)
            aParts.push_back(thePath.substr(aStart, anEnd - aStart));
        aStart = anEnd + 1;
    }
    return aParts;
}

// Joins only the first theCount parts, so EnsureKey can build each ancestor path from one split.
std::string JoinPath(const std::vector<std::string>& theParts, size_t theCount)
{
    std::string aPath;
    for (size_t i = 0; i < theCount; ++i)
    {
        if (i > 0)
            aPath += '\\';
        aPath += theParts[i];
    }
    return aPath;
}

std::string Child(const std::string& theBase, const char* theSubKey)
{
    std::vector<std::string> aParts = SplitPath(theBase);
    if (theSubKey)
    {
        for (std::string& aPart : SplitPath(theSubKey))
            aParts.push_back(std::move(aPart));
    }
    return JoinPath(aParts, aParts.size());
}

// Linear, case-insensitive search. An empty path finds only an explicit root entry.
RegKeyData* FindKey(Store& theStore, const std::string& thePath)
{
    for (RegKeyData& aKey : theStore.mKeys)
    {
        if (SameName(aKey.mPath, thePath))
            return &aKey;
    }
    return nullptr;
}

bool KeyExists(Store& theStore, const std::string& thePath)
{
    // The root counts as present whether or not it has an entry.
    return thePath.empty() || FindKey(theStore, thePath) != nullptr;
}

// Linear, case-insensitive search; the empty name is the default value.
RegValue* FindValue(RegKeyData& theKey, const std::string& theName)
{
    for (RegValue& aValue : theKey.mValues)
    {
        if (SameName(aValue.mName, theName))
            return &aValue;
    }
    return nullptr;
}

// The key of a path known to exist; values of the root itself live under the empty path.
RegKeyData& KeyForValues(Store& theStore, const std::string& thePath)
{
    if (RegKeyData* aKey = FindKey(theStore, thePath))
        return *aKey;
    // Reached only for the root, because callers first make sure any other path exists. The entry
    // goes to the front, so Serialize writes the root's values before any K line.
    theStore.mKeys.insert(theStore.mKeys.begin(), RegKeyData{"", {}});
    return theStore.mKeys.front();
}

// Makes the key and every missing parent; true when anything was made.
bool EnsureKey(Store& theStore, const std::string& thePath)
{
    // With only A present, A\B\C pushes A\B and then A\B\C, so parents always precede children in
    // mKeys. An empty path makes nothing and returns false.
    std::vector<std::string> aParts = SplitPath(thePath);
    bool aMade = false;
    for (size_t aCount = 1; aCount <= aParts.size(); ++aCount)
    {
        std::string aPath = JoinPath(aParts, aCount);
        if (!FindKey(theStore, aPath))
        {
            theStore.mKeys.push_back(RegKeyData{aPath, {}});
            aMade = true;
        }
    }
    return aMade;
}

// True for any descendant, not only direct children: a\b\c is under both a and a\b, while ab is
// not under a because the byte after the prefix must be a separator. Every non-empty path is under
// the root.
bool IsChildOf(const std::string& thePath, const std::string& theParent)
{
    if (theParent.empty())
        return !thePath.empty();
    return thePath.size() > theParent.size() && thePath[theParent.size()] == '\\' &&
           SameName(thePath.substr(0, theParent.size()), theParent);
}

// Only the four bytes that would break the tab and line layout are escaped; backslashes stay,
// since they separate path parts.
std::string Escaped(const std::string& theName)
{
    std::string anOut;
    for (char aChar : theName)
    {
        switch (aChar)
        {
        case '\t': anOut += "%09"; break;
        case '\r': anOut += "%0D"; break;
        case '\n': anOut += "%0A"; break;
        case '%': anOut += "%25"; break;
        default: anOut += aChar;
        }
    }
    return anOut;
}

// -1 marks a non-hex byte so the caller rejects the line.
int HexDigit(char theChar)
{
    if (theChar >= '0' && theChar <= '9')
        return theChar - '0';
    if (theChar >= 'a' && theChar <= 'f')
        return theChar - 'a' + 10;
    if (theChar >= 'A' && theChar <= 'F')
        return theChar - 'A' + 10;
    return -1;
}

// Decodes any %XX, not only the four that Escaped writes. A '%' without two hex digits after it
// fails, as in 50% or %4G.
bool Unescape(const std::string& theText, std::string& theOut)
{
    theOut.clear();
    for (size_t i = 0; i < theText.size(); ++i)
    {
        if (theText[i] != '%')
        {
            theOut += theText[i];
            continue;
        }
        // For %4 the value i + 2 equals the size, so the second digit would lie past the end.
        if (i + 2 >= theText.size())
            return false;
        int aHigh = HexDigit(theText[i + 1]);
        int aLow = HexDigit(theText[i + 2]);
        if (aHigh < 0 || aLow < 0)
            return false;
        theOut += static_cast<char>(aHigh * 16 + aLow);
        i += 2;
    }
    return true;
}

// Keeps empty fields and always yields at least one, so ParseLine may read aFields[0]. For
// example, V, tab, tab, x gives {V, "", x}.
std::vector<std::string> SplitTabs(const std::string& theLine)
{
    std::vector<std::string> aFields;
    size_t aStart = 0;
    for (;;)
    {
        size_t anEnd = theLine.find('\t', aStart);
        if (anEnd == std::string::npos)
        {
            aFields.push_back(theLine.substr(aStart));
            return aFields;
        }
        aFields.push_back(theLine.substr(aStart, anEnd - aStart));
        aStart = anEnd + 1;
    }
}

// The reason a line does not parse, or empty when it does.
std::string ParseLine(const std::string& theLine, Store& theStore)
{
    std::vector<std::string> aFields = SplitTabs(theLine);
    std::string aPath;
    if (aFields[0] == "K")
    {
        if (aFields.size() != 2)
            return "a key line has 2 fields";
        // A path of only separators normalizes to empty and is refused, because the root needs no
        // K line.
        if (!Unescape(aFields[1], aPath) || Child("", aPath.c_str()).empty())
            return "bad key path";
        // Repeated K lines are harmless, because EnsureKey skips keys already present.
        EnsureKey(theStore, Child("", aPath.c_str()));
        return "";
    }
    if (aFields[0] != "V")
        return "unknown record \"" + aFields[0] + "\"";
    // Exactly five fields are needed even when the name or data is empty, because SplitTabs keeps
    // empty fields.
    if (aFields.size() != 5)
        return "a value line has 5 fields";
    RegValue aValue;
    if (!Unescape(aFields[1], aPath) || !Unescape(aFields[2], aValue.mName))
        return "bad escape";
    const std::string& aType = aFields[3];
    // Capping the type at ten digits keeps std::stoull from throwing, and 4294967295 is the
    // largest value a DWORD holds.
    if (aType.empty() || aType.size() > 10 || aType.find_first_not_of("0123456789") != std::string::npos ||
        std::stoull(aType) > 0xFFFFFFFFull)
        return "bad type";
    aValue.mType = static_cast<DWORD>(std::stoull(aType));
    const std::string& aHex = aFields[4];
    // Two digits per byte: 0a1 is refused, and an empty field is an empty value.
    if (aHex.size() % 2 != 0)
        return "odd number of hex digits";
    for (size_t i = 0; i < aHex.size(); i += 2)
    {
        int aHigh = HexDigit(aHex[i]);
        int aLow = HexDigit(aHex[i + 1]);
        if (aHigh < 0 || aLow < 0)
            return "bad hex digit";
        aValue.mData.push_back(static_cast<uint8_t>(aHigh * 16 + aLow));
    }
    // An empty path here stores a value of the root; an undeclared path gets its key and parents
    // made.
    aPath = Child("", aPath.c_str());
    EnsureKey(theStore, aPath);
    RegKeyData& aKey = KeyForValues(theStore, aPath);
    // A later line for the same name, in any case, replaces the earlier one entirely, spelling
    // included.
    if (RegValue* anOld = FindValue(aKey, aValue.mName))
        *anOld = std::move(aValue);
    else
        aKey.mValues.push_back(std::move(aValue));
    return "";
}

void Report(const std::string& theText)
{
    // Once per distinct fault, not on every call.
    if (theText == gLastReport)
        return;
    gLastReport = theText;
    std::fprintf(stderr, "%s\n", theText.c_str());
}

// Reads the store; a missing file is an empty store.
LSTATUS Load(Store& theStore)
{
    theStore.mKeys.clear();
    std::string aPath = GetRegistryFilePath();
    FILE* aFile = std::fopen(aPath.c_str(), "rb");
    if (!aFile)
    {
        // Both codes mean no registry yet; ENOTDIR arises when a component of the folder path is a
        // file.
        if (errno == ENOENT || errno == ENOTDIR)
            return ERROR_SUCCESS;
        Report(aPath + ": cannot be read: " + std::strerror(errno));
        return ERROR_REGISTRY_IO_FAILED;
    }
    std::string aText;
    char aChunk[4096];
    size_t aRead;
    // The whole file is read before parsing, so a fault on any line rejects all of it.
    while ((aRead = std::fread(aChunk, 1, sizeof(aChunk), aFile)) > 0)
        aText.append(aChunk, aRead);
    bool aFailed = std::ferror(aFile) != 0;
    std::fclose(aFile);
    if (aFailed)
    {
        Report(aPath + ": cannot be read");
        return ERROR_REGISTRY_IO_FAILED;
    }
    size_t aStart = 0;
    int aLineNumber = 0;
    // A last line without a newline is still parsed. Blank lines still count in aLineNumber, so
    // the report matches the file's line numbers.
    while (aStart < aText.size())
    {
        size_t anEnd = aText.find('\n', aStart);
        if (anEnd == std::string::npos)
            anEnd = aText.size();
        std::string aLine = aText.substr(aStart, anEnd - aStart);
        aStart = anEnd + 1;
        ++aLineNumber;
        // Accepts CRLF line endings.
        if (!aLine.empty() && aLine.back() == '\r')
            aLine.pop_back();
        if (aLine.empty())
            continue;
        std::string aFault = ParseLine(aLine, theStore);
        if (!aFault.empty())
        {
            Report(aPath + ":" + std::to_string(aLineNumber) + ": " + aFault + "; the registry is not used");
            // The partial store is dropped, so the caller gets ERROR_BADDB and never saves over
            // the bad file.
            theStore.mKeys.clear();
            return ERROR_BADDB;
        }
    }
    gLastReport.clear();
    return ERROR_SUCCESS;
}

// Writes keys in mKeys order. The root entry gets no K line, only V lines with an empty path
// field. The type is written in decimal and the data in lowercase hex, so bytes 0x01 0x00 0x00
// 0x00 become 01000000.
std::string Serialize(const Store& theStore)
{
    static const char HEX[] = "0123456789abcdef";
    std::string anOut;
    for (const RegKeyData& aKey : theStore.mKeys)
    {
        if (!aKey.mPath.empty())
            anOut += "K\t" + Escaped(aKey.mPath) + "\n";
        for (const RegValue& aValue : aKey.mValues)
        {
            anOut += "V\t" + Escaped(aKey.mPath) + "\t" + Escaped(aValue.mName) + "\t" +
                     std::to_string(aValue.mType) + "\t";
            for (uint8_t aByte : aValue.mData)
            {
                anOut += HEX[aByte >> 4];
                anOut += HEX[aByte & 15];
            }
            anOut += "\n";
        }
    }
    return anOut;
}

// Creates every '/'-delimited prefix and then the whole path, mode 0700, accepting ones that
// exist. For /home/u/.config/x it tries /home, /home/u, /home/u/.config and then the full path.
// Starting at 1 skips the empty prefix before a leading '/'.
bool MakeFolders(const std::string& thePath)
{
    for (size_t aPos = 1; aPos <= thePath.size(); ++aPos)
    {
        if (aPos < thePath.size() && thePath[aPos] != '/')
            continue;
        std::string aPrefix = thePath.substr(0, aPos);
        if (mkdir(aPrefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Loops over partial writes and retries on EINTR; a write of zero bytes counts as failure so the
// loop cannot spin.
bool WriteAll(int theFile, const std::string& theText)
{
    size_t aDone = 0;
    while (aDone < theText.size())
    {
        ssize_t aWritten = write(theFile, theText.data() + aDone, theText.size() - aDone);
        if (aWritten < 0 && errno == EINTR)
            continue;
        if (aWritten <= 0)
            return false;
        aDone += static_cast<size_t>(aWritten);
    }
    return true;
}

// Replaces the file with the store; the old file stays when anything fails.
LSTATUS Save(const Store& theStore)
{
    std::string aFolder = GetUserConfigFolder();
    std::string aPath = GetRegistryFilePath();
    // The temp file sits beside the target, so rename stays within one folder and replaces the
    // file in one step.
    std::string aTemp = aPath + ".tmp";
    if (!MakeFolders(aFolder))
    {
        Report(aFolder + ": cannot be made: " + std::strerror(errno));
        return ERROR_REGISTRY_IO_FAILED;
    }
    // Mode 0600 keeps the file to its user, and O_TRUNC discards a temp file left by an earlier
    // failure.
    int aFile = open(aTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (aFile < 0)
    {
        Report(aTemp + ": cannot be written: " + std::strerror(errno));
        return ERROR_REGISTRY_IO_FAILED;
    }
    // fsync comes before rename so the final name never refers to unflushed data.
    bool anOk = WriteAll(aFile, Serialize(theStore)) && fsync(aFile) == 0;
    // close runs even after a failed write, so the descriptor is always released.
    anOk = (close(aFile) == 0) && anOk;
    if (!anOk || rename(aTemp.c_str(), aPath.c_str()) != 0)
    {
        Report(aPath + ": cannot be written: " + std::strerror(errno));
        // Only the temp file is removed; the previous registry file stays as it was.
        unlink(aTemp.c_str());
        return ERROR_REGISTRY_IO_FAILED;
    }
    // Syncing the folder makes the rename itself durable. A failure here is ignored, because the
    // new file is already in place.
    int aDir = open(aFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (aDir >= 0)
    {
        fsync(aDir);
        close(aDir);
    }
    gLastReport.clear();
    return ERROR_SUCCESS;
}

// The path and rights of a handle; false for an unknown handle or another root.
bool Resolve(HKEY theKey, std::string& thePath, REGSAM& theAccess, LSTATUS& theError)
{
    // HKEY_CURRENT_USER is the root and carries every right.
    if (theKey == HKEY_CURRENT_USER)
    {
        thePath.clear();
        theAccess = KEY_ALL_ACCESS;
        return true;
    }
    // The other predefined roots have no keys, so they report not found.
    if (theKey == HKEY_CLASSES_ROOT || theKey == HKEY_LOCAL_MACHINE || theKey == HKEY_USERS)
    {
        theError = ERROR_FILE_NOT_FOUND;
        return false;
    }
    // Pointers not in gOpenKeys, such as closed handles, are rejected before being dereferenced.
    if (!gOpenKeys.count(theKey))
    {
        theError = ERROR_INVALID_HANDLE;
        return false;
    }
    thePath = theKey->mPath;
    theAccess = theKey->mAccess;
    return true;
}

// The handle records the path, not the key's data. Later changes to the file are therefore seen,
// and a deleted key is reported by Prepare.
HKEY NewHandle(const std::string& thePath, REGSAM theAccess)
{
    auto aKey = new OvraRegKey{thePath, theAccess};
    gOpenKeys.insert(aKey);
    return aKey;
}

// Common start of the operations on an open key: resolves it, checks the rights and
// loads the store with the key present.
LSTATUS Prepare(HKEY theKey, REGSAM theNeeded, Store& theStore, std::string& thePath)
{
    // A theNeeded of 0 checks no rights.
    REGSAM anAccess = 0;
    LSTATUS anError = ERROR_SUCCESS;
    if (!Resolve(theKey, thePath, anAccess, anError))
        return anError;
    if ((anAccess & theNeeded) != theNeeded)
        return ERROR_ACCESS_DENIED;
    if (LSTATUS aLoad = Load(theStore); aLoad != ERROR_SUCCESS)
        return aLoad;
    // A handle whose key was deleted after opening gets ERROR_KEY_DELETED.
    return KeyExists(theStore, thePath) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

} // namespace

std::string GetRegistryFilePath()
{
    return GetUserConfigFolder() + "/" + FILE_NAME;
}
} // namespace platform

using namespace platform;

LSTATUS RegOpenKeyExA(HKEY theKey, LPCSTR theSubKey, DWORD, REGSAM theAccess, PHKEY theResult)
{
    std::lock_guard<std::mutex> aLock(gRegistryMutex);
    if (!theResult)
        return ERROR_INVALID_PARAMETER;
    Store aStore;
    std::string aBase;
    // Opening needs no rights on the parent. The new handle gets theAccess as asked, not limited
    // to the parent's rights.
    if (LSTATUS anError = Prepare(theKey, 0, aStore, aBase); anError != ERROR_SUCCESS)
        return anError;
    std::string aPath = Child(aBase, theSubKey);
    RegKeyData* aKey = FindKey(aStore, aPath);
    // An empty result path is the root, which always opens.
    if (!aPath.empty() && !aKey)
        return ERROR_FILE_NOT_FOUND;
    *theResult = NewHandle(aKey ? aKey->mPath : aPath, theAccess);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY theKey, LPCSTR theSubKey, DWORD, LPSTR, DWORD, REGSAM theAccess, const void*,
                        PHKEY theResult, DWORD* theDisposition)
{
    std::lock_guard<std::mutex> aLock(gRegistryMutex);
    if (!theResult)
        return ERROR_INVALID_PARAMETER;
    Store aStore;
    std::string aBase;
    if (LSTATUS anError = Prepare(theKey, KEY_CREATE_SUB_KEY, aStore, aBase); anError != ERROR_SUCCESS)
    {
        // Another root has nothing to create keys in.
        return anError == ERROR_FILE_NOT_FOUND ? ERROR_ACCESS_DENIED : anError;
    }
    std::string aPath = Child(aBase, theSubKey);
    // Missing parents are made too: A\B in an empty store creates both A and A\B.
    bool aMade = EnsureKey(aStore, aPath);
    // Only an actual change is saved, so opening an existing key leaves the file untouched.
    if (aMade)
    {
        if (LSTATUS anError = Save(aStore); anError != ERROR_SUCCESS)
            return anError;
    }
    if (theDisposition)
        *theDisposition = aMade ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    // aKey is null only for the root; otherwise the handle takes the stored spelling of the path.
    RegKeyData* aKey = FindKey(aStore, aPath);
    *theResult = NewHandle(aKey ? aKey->mPath : aPath, theAccess);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY theKey, LPCSTR theValueName, DWORD*, DWORD* theType, BYTE* theData,
                         DWORD* theDataSize)
{
    std::lock_guard<std::mutex> aLock(gRegistryMutex);
    // A buffer without a size cannot be bounds-checked.
    if (theData && !theDataSize)
        return ERROR_INVALID_PARAMETER;
    Store aStore;
    std::string aPath;
    if (LSTATUS anError = Prepare(theKey, KEY_QUERY_VALUE, aStore, aPath); anError != ERROR_SUCCESS)
        return anError;
    RegKeyData* aKey = FindKey(aStore, aPath);
    // A null name means the default value, stored under the empty name.
    RegValue* aValue = aKey ? FindValue(*aKey, theValueName ? theValueName : "") : nullptr;
    if (!aValue)
        return ERROR_FILE_NOT_FOUND;
    // The type is written even when the buffer then proves too small.
    if (theType)
        *theType = aValue->mType;
    auto aSize = static_cast<DWORD>(aValue->mData.size());
    if (theData)
    {
        // A 4-byte value with *theDataSize of 2 sets it to 4 and returns ERROR_MORE_DATA without
        // copying anything.
        if (*theDataSize < aSize)
        {
            *theDataSize = aSize;
            return ERROR_MORE_DATA;
        }
        std::copy(aValue->mData.begin(), aValue->mData.end(), theData);
    }
    if (theDataSize)
        *theDataSize = aSize;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY theKey, LPCSTR theValueName, DWORD, DWORD theType, const BYTE* theData,
                       DWORD theDataSize)
{
    std::lock_guard<std::mutex> aLock(gRegistryMutex);
    // Null data with a size of 0 stores an empty value.
    if (!theData && theDataSize > 0)
        return ERROR_INVALID_PARAMETER;
    Store aStore;
    std::string aPath;
    if (LSTATUS anError = Prepare(theKey, KEY_SET_VALUE, aStore, aPath); anError != ERROR_SUCCESS)
        return anError;
    // Prepare has confirmed that a non-empty path exists, so KeyForValues can only add the root's
    // entry.
    RegKeyData& aKey = KeyForValues(aStore, aPath);
    std::string aName = theValueName ? theValueName : "";
    // An existing name in any case is overwritten in place and keeps its stored spelling.
    RegValue* aValue = FindValue(aKey, aName);
    if (!aValue)
    {
        aKey.mValues.push_back(RegValue{aName, REG_NONE, {}});
        aValue = &aKey.mValues.back();
    }
    aValue->mType = theType;
    aValue->mData.assign(theData, theData + theDataSize);
    // On a failed Save the file keeps the old value.
    return Save(aStore);
}

LSTATUS RegDeleteValueA(HKEY theKey, LPCSTR theValueName)
{
    std::lock_guard<std::mutex> aLock(gRegistryMutex);
    Store aStore;
    std::string aPath;
    if (LSTATUS anError = Prepare(theKey, KEY_SET_VALUE, aStore, aPath); anError != ERROR_SUCCESS)
        return anError;
    RegKeyData* aKey = FindKey(aStore, aPath);
    std::string aName = theValueName ? theValueName : "";
    // A null aKey means the root has no entry, because no root value was ever stored.
    if (!aKey || !FindValue(*aKey, aName))
        return ERROR_FILE_NOT_FOUND;
    // Removes every case-insensitive match of the name.
    std::erase_if(aKey->mValues, [&](const RegValue& theValue) { return SameName(theValue.mName, aName); });
    return Save(aStore);
}

LSTATUS RegDeleteKeyA(HKEY theKey, LPCSTR theSubKey)
{
    std::lock_guard<std::mutex> aLock(gRegistryMutex);
    // A null subkey is refused, but an empty one names the handle's own key.
    if (!theSubKey)
        return ERROR_INVALID_PARAMETER;
    Store aStore;
    std::string aBase;
    // Deleting checks no rights on the handle.
    if (LSTATUS anError = Prepare(theKey, 0, aStore, aBase); anError != ERROR_SUCCESS)
        return anError;
    std::string aPath = Child(aBase, theSubKey);
    // The root cannot go.
    if (aPath.empty())
        return ERROR_ACCESS_DENIED;
    if (!FindKey(aStore, aPath))
        return ERROR_FILE_NOT_FOUND;
    // Any descendant blocks the delete, not only a direct child.
    for (const RegKeyData& anOther : aStore.mKeys)
    {
        if (IsChildOf(anOther.mPath, aPath))
            return ERROR_ACCESS_DENIED;
    }
    // The key's values go with its entry; handles still open on it then get ERROR_KEY_DELETED.
    std::erase_if(aStore.mKeys, [&](const RegKeyData& theData) { return SameName(theData.mPath, aPath); });
    return Save(aStore);
}

LSTATUS RegEnumKeyExA(HKEY theKey, DWORD theIndex, LPSTR theName, DWORD* theNameSize, DWORD*, LPSTR theClass,
                      DWORD* theClassSize, FILETIME* theLastWriteTime)
{
    std::lock_guard<std::mutex> aLock(gRegistryMutex);
    if (!theName || !theNameSize)
        return ERROR_INVALID_PARAMETER;
    Store aStore;
    std::string aPath;
    if (LSTATUS anError = Prepare(theKey, KEY_ENUMERATE_SUB_KEYS, aStore, aPath); anError != ERROR_SUCCESS)
        return anError;
    std::vector<std::string> aNames;
    // Direct children only: under aPath, with no separator after the parent's prefix. For the root
    // these are the top-level keys.
    for (const RegKeyData& aKey : aStore.mKeys)
    {
        if (IsChildOf(aKey.mPath, aPath) && aKey.mPath.find('\\', aPath.empty() ? 0 : aPath.size() + 1) ==
                                                std::string::npos)
            aNames.push_back(aKey.mPath.substr(aPath.empty() ? 0 : aPath.size() + 1));
    }
    // The list is rebuilt and sorted on each call from a fresh load, so an index refers to the
    // same name only while the file is unchanged.
    std::sort(aNames.begin(), aNames.end(),
              [](const std::string& theA, const std::string& theB) { return Folded(theA) < Folded(theB); });
    if (theIndex >= aNames.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string& aName = aNames[theIndex];
    // The buffer needs room for the terminator, so a name like Ovra needs at least 5. On
    // ERROR_MORE_DATA, *theNameSize is left unchanged.
    if (*theNameSize <= aName.size())
        return ERROR_MORE_DATA;
    std::memcpy(theName, aName.c_str(), aName.size() + 1);
    *theNameSize = static_cast<DWORD>(aName.size());
    // No classes or times are stored, so an empty class and a zero time are returned.
    if (theClass && theClassSize && *theClassSize > 0)
        theClass[0] = 0;
    if (theClassSize)
        *theClassSize = 0;
    if (theLastWriteTime)
        *theLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyA(HKEY theKey, DWORD theIndex, LPSTR theName, DWORD theNameSize)
{
    // The size passed is the address of the local copy, so the caller never sees the returned
    // length.
    return RegEnumKeyExA(theKey, theIndex, theName, &theNameSize, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegCloseKey(HKEY theKey)
{
    std::lock_guard<std::mutex> aLock(gRegistryMutex);
    // Predefined roots are never allocated, so closing them always succeeds.
    if (theKey == HKEY_CURRENT_USER || theKey == HKEY_CLASSES_ROOT || theKey == HKEY_LOCAL_MACHINE ||
        theKey == HKEY_USERS)
        return ERROR_SUCCESS;
    // A handle closed twice gets ERROR_INVALID_HANDLE the second time; it is deleted only after
    // removal from the set.
    if (!gOpenKeys.erase(theKey))
        return ERROR_INVALID_HANDLE;
    delete theKey;
    return ERROR_SUCCESS;
}
