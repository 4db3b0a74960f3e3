/*
 * Mounts pak archives by mapping each file and reading its directory into records keyed by
 * upper-cased names, then serves stdio-style calls from them, unscrambling each byte with
 * PAK_SCRAMBLE as it is read. A PakFile with a record reads the mapped bytes at its own position;
 * one without wraps a platform FILE. The first PakInterface constructed is published and the free
 * Pak functions dispatch to it, using stdio directly while none is. Searches list matching archive
 * records before handing over to the file system.
 */
#include "ovraappframework/foundation/PakInterface.h"

#include "ovraappframework/foundation/PakFormat.h"
#include "platform/win32/DebugOutput.h"

#include <cstring>
#include <vector>

namespace
{
// Constant-initialised, so it is null before any static initialiser runs.
PakInterfaceBase* gPublishedPakInterface = nullptr;

// ASCII only: names must not change with the locale.
char PakToUpper(char theChar)
{
    unsigned char aChar = static_cast<unsigned char>(theChar);
    return static_cast<char>((aChar >= 'a' && aChar <= 'z') ? aChar - 32 : aChar);
}

std::string PakUpperName(const std::string& theName)
{
    std::string anUpper = theName;
    for (char& aChar : anUpper)
        aChar = PakToUpper(aChar);
    return anUpper;
}

bool StartsWithNoCase(const char* theText, const std::string& thePrefix)
{
    for (size_t i = 0; i < thePrefix.size(); ++i)
    {
        if (theText[i] == '\0' || PakToUpper(theText[i]) != PakToUpper(thePrefix[i]))
            return false;
    }
    return true;
}

bool IsSeparator(char theChar)
{
    return theChar == '\\' || theChar == '/';
}

// Only plain read modes, in any case, may be served from an archive; "r+", writes and appends
// always go to the file system.
bool IsReadMode(const char* theAccess)
{
    std::string aMode = PakUpperName(theAccess);
    return aMode == "R" || aMode == "RB" || aMode == "RT";
}

// The first call returns the size with the terminator, the second the length without it: for a
// 7-character folder, 8 then 7. If the folder grows between the calls the second result is not
// smaller and the name comes back empty.
std::string CurrentDirectory()
{
    DWORD aNeeded = GetCurrentDirectoryA(0, nullptr);
    if (aNeeded == 0)
        return std::string();
    std::string aDir(aNeeded, '\0');
    DWORD aLength = GetCurrentDirectoryA(aNeeded, aDir.data());
    aDir.resize(aLength < aNeeded ? aLength : 0);
    return aDir;
}

uint32_t LittleEndian32(const uint8_t* theBytes)
{
    return static_cast<uint32_t>(theBytes[0]) | static_cast<uint32_t>(theBytes[1]) << 8 |
           static_cast<uint32_t>(theBytes[2]) << 16 | static_cast<uint32_t>(theBytes[3]) << 24;
}

// A directory entry as read, before its data offset is known.
struct PakDirectoryEntry
{
    std::string mName;
    uint32_t mSize;
    FILETIME mTime;
    // Offset from the start of the data area: the sum of the sizes of the entries before it.
    uint64_t mOffset;
};
} // namespace

// Wide-character names are never opened here; the result is always null.
PakFile* PakInterfaceBase::FOpen(const wchar_t*, const wchar_t*)
{
    return nullptr;
}

// Returns the buffer untouched, reading nothing.
wchar_t* PakInterfaceBase::FGetS(wchar_t* thePtr, int, PakFile*)
{
    return thePtr;
}

// Dynamically initialised, so code in other units that runs before this sees no published
// interface and the free functions fall back to stdio.
PakInterface* gPakInterface = new PakInterface();

PakInterfaceBase* GetPakInterface()
{
    return gPublishedPakInterface;
}

// Only the first instance is published; a later one is reached only through its own pointer.
PakInterface::PakInterface()
{
    if (GetPakInterface() == nullptr)
        gPublishedPakInterface = this;
}

PakInterface::~PakInterface() = default;

// The archive's own key is checked first because the archive is registered under that name too.
bool PakInterface::AddPakFile(const std::string& theFileName)
{
    char anArchiveKey[FIX_NAME_SIZE];
    if (!FixFileName(theFileName.c_str(), anArchiveKey))
    {
        OutputDebugStringA(("Pak archive name too long, not mounted: " + theFileName + "\n").c_str());
        return false;
    }

    // The collection is added before the checks and popped on each failure, so a failed mount
    // leaves the list as it was.
    mPakCollectionList.emplace_back();
    PakCollection& aCollection = mPakCollectionList.back();
    if (!aCollection.mMappedFile.Open(theFileName))
    {
        mPakCollectionList.pop_back();
        return false;
    }
    uint64_t anArchiveSize = aCollection.mMappedFile.Size();
    if (anArchiveSize > PAK_MAX_ARCHIVE_SIZE)
    {
        OutputDebugStringA(("Pak archive of 2 GiB or more, not mounted: " + theFileName + "\n").c_str());
        mPakCollectionList.pop_back();
        return false;
    }
    aCollection.mDataPtr = aCollection.mMappedFile.Data();

    // The directory is read through an entry spanning the whole archive; nothing is
    // registered until it has been read in full.
    PakRecord anArchiveRecord;
    anArchiveRecord.mCollection = &aCollection;
    anArchiveRecord.mFileName = theFileName;
    anArchiveRecord.mStartPos = 0;
    anArchiveRecord.mSize = static_cast<int32_t>(anArchiveSize);
    PakFile aFile;
    aFile.mRecord = &anArchiveRecord;

    // Read through FRead so the header and directory are unscrambled like entry data.
    uint8_t aHeader[8];
    if (FRead(aHeader, 8, 1, &aFile) != 1 || LittleEndian32(aHeader) != PAK_MAGIC ||
        LittleEndian32(aHeader + 4) != PAK_VERSION)
    {
        mPakCollectionList.pop_back();
        return false;
    }

    std::vector<PakDirectoryEntry> anEntries;
    uint64_t anOffset = 0;
    // Each entry's offset is the running total of the sizes before it: entries of 10 and 20 bytes
    // with a directory ending at byte 60 start at 60 and 70.
    for (;;)
    {
        uint8_t aFlags;
        // An end-flag byte, or no byte at all, ends the directory; the flag byte is consumed, so
        // the data begins right after it.
        if (FRead(&aFlags, 1, 1, &aFile) != 1 || (aFlags & PAK_FLAG_END) != 0)
            break;
        uint8_t aNameLength;
        // A one-byte length cannot exceed PAK_MAX_NAME, so the name fits; a length of 0 passes,
        // since FRead then returns 0.
        char aName[PAK_MAX_NAME];
        uint8_t aSizeAndTime[12];
        // An entry cut short by the end of the file ends the directory.
        if (FRead(&aNameLength, 1, 1, &aFile) != 1 || FRead(aName, 1, aNameLength, &aFile) != aNameLength ||
            FRead(aSizeAndTime, 12, 1, &aFile) != 1)
            break;
        PakDirectoryEntry anEntry;
        anEntry.mName.assign(aName, aNameLength);
        anEntry.mSize = LittleEndian32(aSizeAndTime);
        anEntry.mTime.dwLowDateTime = LittleEndian32(aSizeAndTime + 4);
        anEntry.mTime.dwHighDateTime = LittleEndian32(aSizeAndTime + 8);
        anEntry.mOffset = anOffset;
        anOffset += anEntry.mSize;
        anEntries.push_back(anEntry);
    }
    uint64_t aDataStart = static_cast<uint64_t>(FTell(&aFile));

    // The archive itself becomes openable under its fixed name, as a record spanning the whole
    // file.
    mPakRecordMap[anArchiveKey] = anArchiveRecord;
    for (const PakDirectoryEntry& anEntry : anEntries)
    {
        uint64_t aStart = aDataStart + anEntry.mOffset;
        // An entry whose data would pass the end of the mapping is dropped alone; the others still
        // register.
        if (aStart + anEntry.mSize > anArchiveSize)
        {
            OutputDebugStringA(("Pak entry reaches past the end of " + theFileName +
                                ", not registered: " + anEntry.mName + "\n")
                                   .c_str());
            continue;
        }
        // Keyed by the upper-cased stored name only, so FOpen finds an entry only when that name
        // already has the shape FixFileName produces. A record already under the key, from an
        // earlier archive or entry, is overwritten.
        PakRecord& aRecord = mPakRecordMap[PakUpperName(anEntry.mName)];
        aRecord.mCollection = &aCollection;
        aRecord.mFileName = anEntry.mName;
        aRecord.mFileTime = anEntry.mTime;
        // Both fit: the entry ends inside an archive below 2 GiB.
        aRecord.mStartPos = static_cast<int32_t>(aStart);
        aRecord.mSize = static_cast<int32_t>(anEntry.mSize);
    }
    return true;
}

// Builds the key form: case folded, each run of separators made one '\', ".." after a separator
// applied. Example: "data/sub//../img.png" becomes DATA\IMG.PNG.
bool PakInterface::FixFileName(const char* theFileName, char* theUpperName)
{
    const char* aSource = theFileName;
    bool aPrevSeparator = false;
    // A leading '/' or a drive letter marks an absolute name; only then is the current folder
    // stripped, compared without regard to case.
    if (aSource[0] == '/' || (aSource[0] != '\0' && aSource[1] == ':'))
    {
        // Names below the current folder become relative.
        std::string aPrefix = CurrentDirectory();
        if (!aPrefix.empty())
        {
            if (aPrefix.back() != '/')
                aPrefix += '/';
            if (StartsWithNoCase(aSource, aPrefix))
            {
                aSource += aPrefix.size();
                // The prefix ends in a separator, so the name continues as if after one and a
                // following separator is not doubled.
                aPrevSeparator = true;
            }
        }
    }

    std::string aName;
    for (; *aSource != '\0'; ++aSource)
    {
        char aChar = *aSource;
        if (IsSeparator(aChar))
        {
            if (!aPrevSeparator)
                aName += '\\';
            aPrevSeparator = true;
        }
        else if (aChar == '.' && aPrevSeparator && aSource[1] == '.')
        {
            // Drop the last component and the separator after it; a leading '\' stays.
            if (!aName.empty() && aName.back() == '\\' && aName.size() > 1)
                aName.pop_back();
            // A lone root '\' is kept rather than climbed out of.
            if (aName != "\\")
            {
                size_t aSlash = aName.rfind('\\');
                aName.resize(aSlash == std::string::npos ? 0 : aSlash + 1);
            }
            ++aSource;
            aPrevSeparator = true;
        }
        else
        {
            aName += PakToUpper(aChar);
            aPrevSeparator = false;
        }
    }

    // A name too long is cut to FIX_NAME_SIZE - 1 characters, still terminated, and reported
    // false, which callers treat as not in any archive.
    bool aFits = aName.size() < static_cast<size_t>(FIX_NAME_SIZE);
    size_t aLength = aFits ? aName.size() : FIX_NAME_SIZE - 1;
    memcpy(theUpperName, aName.data(), aLength);
    theUpperName[aLength] = '\0';
    return aFits;
}

// Read modes look in the records first; any other mode, a miss or a name too long for a key opens
// on disk. The handle is heap-allocated and released by FClose.
PakFile* PakInterface::FOpen(const char* theFileName, const char* theAccess)
{
    if (theFileName == nullptr || theAccess == nullptr)
        return nullptr;
    if (IsReadMode(theAccess))
    {
        char aName[FIX_NAME_SIZE];
        if (FixFileName(theFileName, aName))
        {
            auto anIt = mPakRecordMap.find(aName);
            if (anIt != mPakRecordMap.end())
                return new PakFile{&anIt->second, 0, nullptr};
        }
    }
    FILE* aFP = platform::OpenFile(theFileName, theAccess);
    if (aFP == nullptr)
        return nullptr;
    return new PakFile{nullptr, 0, aFP};
}

// Archive handles own no FILE; either way the result is 0, not fclose's.
int PakInterface::FClose(PakFile* theFile)
{
    if (theFile->mRecord == nullptr)
        fclose(theFile->mFP);
    delete theFile;
    return 0;
}

int PakInterface::FSeek(PakFile* theFile, long theOffset, int theOrigin)
{
    if (theFile->mRecord == nullptr)
        return fseek(theFile->mFP, theOffset, theOrigin);

    // Seeks within an entry never fail; the position is clamped to 0 to size. Example: size 100,
    // position 40, SEEK_CUR by -60 gives 0; SEEK_END by +5 gives 100. An unknown origin leaves the
    // position and returns 0.
    int64_t aSize = theFile->mRecord->mSize;
    int64_t aBase;
    if (theOrigin == SEEK_SET)
        aBase = 0;
    else if (theOrigin == SEEK_CUR)
        aBase = theFile->mPos;
    else if (theOrigin == SEEK_END)
        aBase = aSize;
    else
        return 0;
    // Clamp before adding so no offset can overflow.
    int64_t anOffset = theOffset;
    if (anOffset < -aBase)
        theFile->mPos = 0;
    else if (anOffset > aSize - aBase)
        theFile->mPos = static_cast<int32_t>(aSize);
    else
        theFile->mPos = static_cast<int32_t>(aBase + anOffset);
    return 0;
}

long PakInterface::FTell(PakFile* theFile)
{
    if (theFile->mRecord == nullptr)
        return ftell(theFile->mFP);
    return theFile->mPos;
}

// Copies what is left of the entry, up to the request, and returns whole elements. Example: size
// 10, position 4, two 4-byte elements: 6 bytes are copied, the position reaches 10 and the result
// is 1.
int PakInterface::FRead(void* thePtr, int theElemSize, int theCount, PakFile* theFile)
{
    if (theElemSize <= 0 || theCount <= 0)
        return 0;
    if (theFile->mRecord == nullptr)
        return static_cast<int>(
            fread(thePtr, static_cast<size_t>(theElemSize), static_cast<size_t>(theCount), theFile->mFP));

    const PakRecord* aRecord = theFile->mRecord;
    int64_t aWanted = static_cast<int64_t>(theElemSize) * theCount;
    int64_t aLeft = aRecord->mSize - theFile->mPos;
    int64_t aCount = aWanted < aLeft ? aWanted : aLeft;
    if (aCount <= 0)
        return 0;
    const uint8_t* aSource = aRecord->mCollection->mDataPtr + aRecord->mStartPos + theFile->mPos;
    uint8_t* aDest = static_cast<uint8_t*>(thePtr);
    for (int64_t i = 0; i < aCount; ++i)
        aDest[i] = aSource[i] ^ PAK_SCRAMBLE;
    theFile->mPos += static_cast<int32_t>(aCount);
    return static_cast<int>(aCount / theElemSize);
}

int PakInterface::FGetC(PakFile* theFile)
{
    if (theFile->mRecord == nullptr)
        return fgetc(theFile->mFP);

    const PakRecord* aRecord = theFile->mRecord;
    // Every '\r' byte is skipped, as in text mode; the byte comes back as 0 to 255, so it never
    // equals EOF.
    while (theFile->mPos < aRecord->mSize)
    {
        uint8_t aByte = aRecord->mCollection->mDataPtr[aRecord->mStartPos + theFile->mPos] ^ PAK_SCRAMBLE;
        ++theFile->mPos;
        if (aByte != '\r')
            return aByte;
    }
    return EOF;
}

int PakInterface::UnGetC(int theChar, PakFile* theFile)
{
    if (theFile->mRecord == nullptr)
        return ungetc(theChar, theFile->mFP);
    // Steps back one byte without storing theChar, so the next read gives the byte that was there;
    // at position 0 nothing moves, and theChar is returned either way.
    if (theFile->mPos > 0)
        --theFile->mPos;
    return theChar;
}

char* PakInterface::FGetS(char* thePtr, int theSize, PakFile* theFile)
{
    if (theSize < 1)
        return nullptr;
    if (theFile->mRecord == nullptr)
        return fgets(thePtr, theSize, theFile->mFP);

    const PakRecord* aRecord = theFile->mRecord;
    // Null only when already at the end; otherwise '\r' is dropped and reading stops after a kept
    // '\n' or at theSize - 1 characters. With theSize 1 only the terminator is written.
    if (theFile->mPos >= aRecord->mSize)
        return nullptr;
    int aStored = 0;
    while (aStored < theSize - 1 && theFile->mPos < aRecord->mSize)
    {
        char aChar = static_cast<char>(aRecord->mCollection->mDataPtr[aRecord->mStartPos + theFile->mPos] ^
                                       PAK_SCRAMBLE);
        ++theFile->mPos;
        if (aChar == '\r')
            continue;
        thePtr[aStored++] = aChar;
        if (aChar == '\n')
            break;
    }
    thePtr[aStored] = '\0';
    return thePtr;
}

int PakInterface::FEof(PakFile* theFile)
{
    if (theFile->mRecord == nullptr)
        return feof(theFile->mFP);
    // End is reported as soon as the position reaches the size, without the read past it that
    // stdio needs.
    return theFile->mPos >= theFile->mRecord->mSize ? 1 : 0;
}

// Criteria come from FixFileName, so they are upper case with '\' separators like the keys; the
// prefix and suffix tests let '*' span separators too.
bool PakInterface::StartPakSearch(PakFindData* theFindData, LPWIN32_FIND_DATAA lpFindFileData)
{
    // Only the first '*' counts; a pattern without one matches no archive record.
    const std::string& aCriteria = theFindData->mFindCriteria;
    size_t aStar = aCriteria.find('*');
    if (aStar == std::string::npos)
        return false;
    std::string aPrefix = aCriteria.substr(0, aStar);
    std::string aSuffix = aCriteria.substr(aStar + 1);
    bool anyEnding = aSuffix.empty() || aSuffix == ".*";

    // Resumes after the key of the previous match, so each call yields the next match in key
    // order.
    auto anIt = theFindData->mLastFind.empty() ? mPakRecordMap.begin()
                                               : mPakRecordMap.upper_bound(theFindData->mLastFind);
    for (; anIt != mPakRecordMap.end(); ++anIt)
    {
        const std::string& aKey = anIt->first;
        if (aKey.compare(0, aPrefix.size(), aPrefix) != 0)
            continue;
        if (aKey.size() < aSuffix.size())
            continue;
        std::string anEnding = aKey.substr(aKey.size() - aSuffix.size());
        if (!anyEnding && anEnding != aSuffix)
            continue;

        const PakRecord& aRecord = anIt->second;
        // Zeroed first, so a cut strncpy copy is still terminated and unset fields are 0.
        memset(lpFindFileData, 0, sizeof(*lpFindFileData));
        // Only the part after the last '\' is reported, as a directory search gives it.
        size_t aSlash = aRecord.mFileName.rfind('\\');
        std::string aFileName =
            aSlash == std::string::npos ? aRecord.mFileName : aRecord.mFileName.substr(aSlash + 1);
        strncpy(lpFindFileData->cFileName, aFileName.c_str(), MAX_PATH - 1);
        lpFindFileData->nFileSizeLow = static_cast<DWORD>(aRecord.mSize);
        lpFindFileData->ftCreationTime = aRecord.mFileTime;
        lpFindFileData->ftLastAccessTime = aRecord.mFileTime;
        lpFindFileData->ftLastWriteTime = aRecord.mFileTime;
        if (anEnding.find('\\') != std::string::npos)
            lpFindFileData->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        theFindData->mLastFind = aKey;
        return true;
    }
    return false;
}

HANDLE PakInterface::FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData)
{
    if (lpFileName == nullptr || lpFindFileData == nullptr)
        return INVALID_HANDLE_VALUE;
    // The PakFindData is the handle given to the caller and is freed by FindClose.
    PakFindData* aFindData = new PakFindData;
    char aCriteria[FIX_NAME_SIZE];
    if (FixFileName(lpFileName, aCriteria))
    {
        aFindData->mFindCriteria = aCriteria;
        if (StartPakSearch(aFindData, lpFindFileData))
            return aFindData;
    }
    else
    {
        // Too long to be in an archive: only the file system can have it.
        aFindData->mFindCriteria = lpFileName;
    }
    // With no archive match the file system is searched with the same criteria.
    aFindData->mWHandle = FindFirstFileA(aFindData->mFindCriteria.c_str(), lpFindFileData);
    if (aFindData->mWHandle == INVALID_HANDLE_VALUE)
    {
        delete aFindData;
        return INVALID_HANDLE_VALUE;
    }
    return aFindData;
}

BOOL PakInterface::FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData)
{
    if (hFindFile == nullptr || hFindFile == INVALID_HANDLE_VALUE || lpFindFileData == nullptr)
        return FALSE;
    PakFindData* aFindData = static_cast<PakFindData*>(hFindFile);
    // No system handle yet means the archive phase is still running; once it runs out, the system
    // search starts and its first result is this call's result.
    if (aFindData->mWHandle == INVALID_HANDLE_VALUE)
    {
        if (StartPakSearch(aFindData, lpFindFileData))
            return TRUE;
        aFindData->mWHandle = FindFirstFileA(aFindData->mFindCriteria.c_str(), lpFindFileData);
        return aFindData->mWHandle != INVALID_HANDLE_VALUE ? TRUE : FALSE;
    }
    return FindNextFileA(aFindData->mWHandle, lpFindFileData);
}

BOOL PakInterface::FindClose(HANDLE hFindFile)
{
    if (hFindFile == nullptr || hFindFile == INVALID_HANDLE_VALUE)
        return FALSE;
    PakFindData* aFindData = static_cast<PakFindData*>(hFindFile);
    // Closes the system search only if one was started.
    if (aFindData->mWHandle != INVALID_HANDLE_VALUE)
        ::FindClose(aFindData->mWHandle);
    delete aFindData;
    return TRUE;
}

// Without a published interface the free functions use stdio directly; their handles carry no
// record, so an interface published later treats them as disk files.
PakFile* PakFOpen(const char* theFileName, const char* theAccess)
{
    if (PakInterfaceBase* anInterface = GetPakInterface())
        return anInterface->FOpen(theFileName, theAccess);
    if (theFileName == nullptr || theAccess == nullptr)
        return nullptr;
    FILE* aFP = platform::OpenFile(theFileName, theAccess);
    if (aFP == nullptr)
        return nullptr;
    return new PakFile{nullptr, 0, aFP};
}

int PakFClose(PakFile* theFile)
{
    if (PakInterfaceBase* anInterface = GetPakInterface())
        return anInterface->FClose(theFile);
    // Here the result is fclose's own, unlike the interface's constant 0.
    int aResult = fclose(theFile->mFP);
    delete theFile;
    return aResult;
}

int PakFSeek(PakFile* theFile, long theOffset, int theOrigin)
{
    if (PakInterfaceBase* anInterface = GetPakInterface())
        return anInterface->FSeek(theFile, theOffset, theOrigin);
    return fseek(theFile->mFP, theOffset, theOrigin);
}

long PakFTell(PakFile* theFile)
{
    if (PakInterfaceBase* anInterface = GetPakInterface())
        return anInterface->FTell(theFile);
    return ftell(theFile->mFP);
}

int PakFRead(void* thePtr, int theElemSize, int theCount, PakFile* theFile)
{
    if (PakInterfaceBase* anInterface = GetPakInterface())
        return anInterface->FRead(thePtr, theElemSize, theCount, theFile);
    // The same guard as the interface's FRead, so both paths return 0 for empty requests.
    if (theElemSize <= 0 || theCount <= 0)
        return 0;
    return static_cast<int>(
        fread(thePtr, static_cast<size_t>(theElemSize), static_cast<size_t>(theCount), theFile->mFP));
}

int PakFGetC(PakFile* theFile)
{
    if (PakInterfaceBase* anInterface = GetPakInterface())
        return anInterface->FGetC(theFile);
    return fgetc(theFile->mFP);
}

int PakUnGetC(int theChar, PakFile* theFile)
{
    if (PakInterfaceBase* anInterface = GetPakInterface())
        return anInterface->UnGetC(theChar, theFile);
    return ungetc(theChar, theFile->mFP);
}

int PakFEof(PakFile* theFile)
{
    if (PakInterfaceBase* anInterface = GetPakInterface())
        return anInterface->FEof(theFile);
    return feof(theFile->mFP);
}
