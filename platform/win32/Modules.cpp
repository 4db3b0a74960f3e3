#include "platform/win32/Modules.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

struct OvraModule
{
    std::string mName;
    platform::ModuleEntries mEntries;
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

std::string Key(const std::string& theName)
{
    std::string aKey = theName;
    std::transform(aKey.begin(), aKey.end(), aKey.begin(), [](unsigned char c) {
        return static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    });
    return aKey;
}
} // namespace

namespace platform
{
void RegisterModule(const std::string& theName, const ModuleEntries& theEntries)
{
    std::lock_guard<std::mutex> aLock(gModuleMutex);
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
    if (theModule->mRefCount > 0)
        --theModule->mRefCount;
    return TRUE;
}
