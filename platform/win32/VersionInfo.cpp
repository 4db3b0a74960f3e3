/*
 * Keeps version resources in an in-memory table keyed by file path, each stored as one serialised
 * block, and answers the three version.dll calls from it. SetVersionResource turns a string table
 * into a block. The size and copy calls hand out the block whole. VerQueryValueA walks a block
 * that the caller holds. gVersionMutex guards the table; VerQueryValueA takes no lock, as it reads
 * only the caller's buffer.
 */
#include "platform/win32/VersionInfo.h"

#include "platform/win32/Modules.h"

#include <cstring>
#include <mutex>

namespace
{
std::mutex gVersionMutex;
// As a function-local static, the table is constructed on first use, however early the first call
// comes.
std::map<std::string, std::string>& Resources()
{
    static std::map<std::string, std::string> sResources;
    return sResources;
}

// A block is "OVRV", then for each string its query path and its text, each ended by a
// zero, then one more zero.
const char kMagic[4] = {'O', 'V', 'R', 'V'};

std::string Serialise(const platform::VersionStrings& theStrings)
{
    // Entries come in the map's sorted key order. For example, {"\\A": "1"} gives "OVRV", "\\A\0",
    // "1\0", "\0", 10 bytes in all.
    std::string aBlock(kMagic, sizeof(kMagic));
    for (const auto& [aKey, aValue] : theStrings)
    {
        aBlock += aKey;
        aBlock.push_back('\0');
        aBlock += aValue;
        aBlock.push_back('\0');
    }
    aBlock.push_back('\0');
    return aBlock;
}

const char* kProductVersionKey = "\\StringFileInfo\\040904B0\\ProductVersion";
} // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR theFile, DWORD* theHandle)
{
    if (theHandle)
        *theHandle = 0;
    if (!theFile)
        return 0;
    std::lock_guard<std::mutex> aLock(gVersionMutex);
    auto anItr = Resources().find(theFile);
    // The size covers the whole block, final zero included, which is the theLength that
    // GetFileVersionInfoA requires.
    return anItr == Resources().end() ? 0 : static_cast<DWORD>(anItr->second.size());
}

BOOL GetFileVersionInfoA(LPCSTR theFile, DWORD, DWORD theLength, LPVOID theData)
{
    if (!theFile || !theData)
        return FALSE;
    std::lock_guard<std::mutex> aLock(gVersionMutex);
    auto anItr = Resources().find(theFile);
    // A buffer shorter than the block fails and copies nothing. The handle argument is not used.
    if (anItr == Resources().end() || theLength < anItr->second.size())
        return FALSE;
    std::memcpy(theData, anItr->second.data(), anItr->second.size());
    return TRUE;
}

BOOL VerQueryValueA(const void* theBlock, LPCSTR theSubBlock, LPVOID* theBuffer, UINT* theLength)
{
    if (!theBlock || !theSubBlock || !theBuffer || !theLength)
        return FALSE;
    const char* aPos = static_cast<const char*>(theBlock);
    if (std::memcmp(aPos, kMagic, sizeof(kMagic)) != 0)
        return FALSE;
    aPos += sizeof(kMagic);
    // An empty key, a zero where a key would start, ends the table. Keys are compared exactly,
    // case included, and the first match wins.
    while (*aPos)
    {
        const char* aValue = aPos + std::strlen(aPos) + 1;
        if (std::strcmp(aPos, theSubBlock) == 0)
        {
            *theBuffer = const_cast<char*>(aValue);
            *theLength = static_cast<UINT>(std::strlen(aValue) + 1);
            return TRUE;
        }
        aPos = aValue + std::strlen(aValue) + 1;
    }
    return FALSE;
}

namespace platform
{
void SetVersionResource(const std::string& theFile, const VersionStrings& theStrings)
{
    std::lock_guard<std::mutex> aLock(gVersionMutex);
    // An empty table erases the entry rather than storing a block with no strings, so the size
    // call then reports 0.
    if (theStrings.empty())
        Resources().erase(theFile);
    else
        Resources()[theFile] = Serialise(theStrings);
}

void RegisterVersionModule(const std::string& theProductVersion)
{
    RegisterModule("version.dll",
                   {{"GetFileVersionInfoSizeA", reinterpret_cast<FARPROC>(&GetFileVersionInfoSizeA)},
                    {"GetFileVersionInfoA", reinterpret_cast<FARPROC>(&GetFileVersionInfoA)},
                    {"VerQueryValueA", reinterpret_cast<FARPROC>(&VerQueryValueA)}});
    char aPath[MAX_PATH] = {};
    // The key is what the application itself reads back, cut as its buffer cuts it.
    if (GetModuleFileNameA(nullptr, aPath, 256) > 0)
        SetVersionResource(aPath, {{kProductVersionKey, theProductVersion}});
    // Both system modules answer 7.0.0 under the same key.
    SetVersionResource("ddraw.dll", {{kProductVersionKey, "7.0.0"}});
    SetVersionResource("dsound.dll", {{kProductVersionKey, "7.0.0"}});
}
} // namespace platform
