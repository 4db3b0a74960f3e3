// Read-only file access over mapped pak archives, with stdio-like operations and a
// Windows-style search. Names in no archive, and every open that is not for reading,
// go to the loose files of the file system.
#pragma once

#include "platform/win32/Files.h"
#include "platform/win32/WinDefs.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <string>

// One mounted archive; the mapping lives as long as the collection.
class PakCollection
{
public:
    platform::MappedFile mMappedFile;
    const uint8_t* mDataPtr = nullptr;
};

// One file inside an archive.
class PakRecord
{
public:
    PakCollection* mCollection = nullptr;
    std::string mFileName;
    FILETIME mFileTime = {0, 0};
    int32_t mStartPos = 0;
    int32_t mSize = 0;
};

// An open file: an archive entry (mRecord) or a loose file (mFP).
class PakFile
{
public:
    PakRecord* mRecord = nullptr;
    int32_t mPos = 0;
    FILE* mFP = nullptr;
};

// The state of one search; archive records first, then the file system.
class PakFindData
{
public:
    HANDLE mWHandle = INVALID_HANDLE_VALUE;
    std::string mLastFind;
    std::string mFindCriteria;
};

class PakInterfaceBase
{
public:
    virtual PakFile* FOpen(const wchar_t* theFileName, const wchar_t* theAccess);
    virtual PakFile* FOpen(const char* theFileName, const char* theAccess) = 0;
    virtual int FClose(PakFile* theFile) = 0;
    virtual int FSeek(PakFile* theFile, long theOffset, int theOrigin) = 0;
    virtual long FTell(PakFile* theFile) = 0;
    virtual int FRead(void* thePtr, int theElemSize, int theCount, PakFile* theFile) = 0;
    virtual int FGetC(PakFile* theFile) = 0;
    virtual int UnGetC(int theChar, PakFile* theFile) = 0;
    virtual wchar_t* FGetS(wchar_t* thePtr, int theSize, PakFile* theFile);
    virtual char* FGetS(char* thePtr, int theSize, PakFile* theFile) = 0;
    virtual int FEof(PakFile* theFile) = 0;
    virtual HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) = 0;
    virtual BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) = 0;
    virtual BOOL FindClose(HANDLE hFindFile) = 0;

protected:
    // Never deleted through the interface.
    ~PakInterfaceBase() = default;
};

class PakInterface : public PakInterfaceBase
{
public:
    // Size of a FixFileName buffer: 255 characters and the terminator.
    static constexpr int FIX_NAME_SIZE = 256;

    std::list<PakCollection> mPakCollectionList;
    std::map<std::string, PakRecord> mPakRecordMap;

    // Publishes itself as the process-wide instance unless one exists already.
    PakInterface();
    ~PakInterface();
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    bool AddPakFile(const std::string& theFileName);

    // Writes the normalised name (separators collapsed to '\', ".." resolved, upper case,
    // the current folder stripped) into a buffer of FIX_NAME_SIZE. Returns false when it
    // does not fit; the buffer then holds a cut-off name that must not be looked up.
    static bool FixFileName(const char* theFileName, char* theUpperName);

    using PakInterfaceBase::FGetS;
    using PakInterfaceBase::FOpen;
    PakFile* FOpen(const char* theFileName, const char* theAccess) override;
    int FClose(PakFile* theFile) override;
    int FSeek(PakFile* theFile, long theOffset, int theOrigin) override;
    long FTell(PakFile* theFile) override;
    int FRead(void* thePtr, int theElemSize, int theCount, PakFile* theFile) override;
    int FGetC(PakFile* theFile) override;
    int UnGetC(int theChar, PakFile* theFile) override;
    char* FGetS(char* thePtr, int theSize, PakFile* theFile) override;
    int FEof(PakFile* theFile) override;
    HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) override;
    BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) override;
    BOOL FindClose(HANDLE hFindFile) override;

private:
    bool StartPakSearch(PakFindData* theFindData, LPWIN32_FIND_DATAA lpFindFileData);
};

// The process's instance, made before the program entry and never deleted.
extern PakInterface* gPakInterface;

// The first PakInterface made in the process, or null before any.
PakInterfaceBase* GetPakInterface();

PakFile* PakFOpen(const char* theFileName, const char* theAccess);
int PakFClose(PakFile* theFile);
int PakFSeek(PakFile* theFile, long theOffset, int theOrigin);
long PakFTell(PakFile* theFile);
int PakFRead(void* thePtr, int theElemSize, int theCount, PakFile* theFile);
int PakFGetC(PakFile* theFile);
int PakUnGetC(int theChar, PakFile* theFile);
int PakFEof(PakFile* theFile);
