/*
 * Keeps a process-wide table from lowercased names to OvraModule records, each holding a name, its
 * entry points and a load count; a handle is a pointer to such a record. RegisterModule and
 * UnregisterModule move a replaced or removed record into a retired list instead of freeing it, so
 * pointers already given out stay valid. LoadLibraryA finds a record by name and counts the load,
 * FreeLibrary uncounts it, and GetProcAddress looks an entry up by its exact name. One mutex
 * guards the table, the counts and the lookups.
 */
#include "platform/win32/Modules.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

struct OvraModule
{
    std::string mName;
    platform::ModuleEntries mEntries;
    // LoadLibraryA raises it and FreeLibrary lowers it, never below 0. A re-registration starts a
    // new record at 0.
    int mRefCount = 0;
};

namespace
{
std::mutex gModuleMutex;
// Modules live until the process ends so handles stay valid after an unregister.
std::map<std::string, std::unique_ptr<OvraModule>>& Modules()
{
    static std::map<std::string, std::unique_ptr<OvraModule>> sModules;
    return sModules;
}
std::vector<std::unique_ptr<OvraModule>>& Retired()
{
    static std::vector<std::unique_ptr<OvraModule>> sRetired;
    return sRetired;
}

// Lowers ASCII letters only and keeps every other byte as it is, so "Foo.DLL" and "foo.dll" share
// a key.
std::string Key(const std::string& theName)
{
    std::string aKey = theName;
    std::transform(aKey.begin(), aKey.end(), aKey.begin(),
                   [](unsigned char c) { return static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c); });
    return aKey;
}
} // namespace

namespace platform
{
void RegisterModule(const std::string& theName, const ModuleEntries& theEntries)
{
    std::lock_guard<std::mutex> aLock(gModuleMutex);
    // operator[] makes an empty slot for a new name. An existing record moves to the retired list,
    // so handles already given out keep their old entries while later loads get the new ones.
    auto& aModule = Modules()[Key(theName)];
    if (aModule)
        Retired().push_back(std::move(aModule));
    aModule = std::make_unique<OvraModule>();
    aModule->mName = theName;
    aModule->mEntries = theEntries;
}

void UnregisterModule(const std::string& theName)
{
    std::lock_guard<std::mutex> aLock(gModuleMutex);
    auto anItr = Modules().find(Key(theName));
    if (anItr == Modules().end())
        return;
    Retired().push_back(std::move(anItr->second));
    Modules().erase(anItr);
}

std::string GetProgramPath()
{
    // readlink neither terminates the text nor reports truncation, so a result that fills the
    // buffer is retried with double the room. A 300-byte path fills all 256 bytes, then reads as
    // 300 of 512.
    std::string aPath(256, '\0');
    for (;;)
    {
        ssize_t aLength = readlink("/proc/self/exe", aPath.data(), aPath.size());
        if (aLength < 0)
            return std::string();
        if (static_cast<size_t>(aLength) < aPath.size())
        {
            aPath.resize(static_cast<size_t>(aLength));
            return aPath;
        }
        // The link may have been cut; try again with room to spare.
        aPath.resize(aPath.size() * 2);
    }
}
int GetModuleLoadCount(const std::string& theName)
{
    std::lock_guard<std::mutex> aLock(gModuleMutex);
    auto anItr = Modules().find(Key(theName));
    return anItr == Modules().end() ? -1 : anItr->second->mRefCount;
}
} // namespace platform

HMODULE LoadLibraryA(LPCSTR theName)
{
    if (!theName)
        return nullptr;
    std::lock_guard<std::mutex> aLock(gModuleMutex);
    auto anItr = Modules().find(Key(theName));
    if (anItr == Modules().end())
        return nullptr;
    ++anItr->second->mRefCount;
    return anItr->second.get();
}

FARPROC GetProcAddress(HMODULE theModule, LPCSTR theProcName)
{
    if (!theModule || !theProcName)
        return nullptr;
    std::lock_guard<std::mutex> aLock(gModuleMutex);
    auto anItr = theModule->mEntries.find(theProcName);
    return anItr == theModule->mEntries.end() ? nullptr : anItr->second;
}

BOOL FreeLibrary(HMODULE theModule)
{
    if (!theModule)
        return FALSE;
    std::lock_guard<std::mutex> aLock(gModuleMutex);
    // Returns TRUE for any non-null handle; the record itself is never released.
    if (theModule->mRefCount > 0)
        --theModule->mRefCount;
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR theName)
{
    // An empty record: GetProcAddress finds nothing in it, and GetModuleFileNameA maps its empty
    // name to the program path.
    static OvraModule sProgram;
    if (!theName)
        return &sProgram;
    std::lock_guard<std::mutex> aLock(gModuleMutex);
    auto anItr = Modules().find(Key(theName));
    return anItr == Modules().end() ? nullptr : anItr->second.get();
}

DWORD GetModuleFileNameA(HMODULE theModule, LPSTR theFileName, DWORD theSize)
{
    if (!theFileName || theSize == 0)
        return 0;
    // The program's own handle has no name; a registered module's file is its name.
    std::string aPath =
        theModule && !theModule->mName.empty() ? theModule->mName : platform::GetProgramPath();
    if (aPath.empty())
        return 0;
    // With room for the terminator, the whole path is copied and its length returned: 9 characters
    // into 10 bytes returns 9. Otherwise it is cut: 10 characters into 10 bytes copies 9 and
    // returns 10.
    if (aPath.size() < theSize)
    {
        memcpy(theFileName, aPath.c_str(), aPath.size() + 1);
        return static_cast<DWORD>(aPath.size());
    }
    memcpy(theFileName, aPath.data(), theSize - 1);
    theFileName[theSize - 1] = '\0';
    return theSize;
}
