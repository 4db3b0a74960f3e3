// The registry store's file: every key below the program's own walked, its values queried.
#include "platform/win32/Registry.h"
#include "tests/fuzz/FuzzInput.h"

#include <string>
#include <vector>

namespace
{
// Queries four value names in each key, first into a 256-byte buffer and then with no buffer,
// asking only for the size. It then descends into at most 64 subkeys per key. Keys at depth 9 are
// queried but not opened further.
void Walk(HKEY theKey, int theDepth)
{
    BYTE aData[256];
    const char* const NAMES[] = {"", "Value", "ScreenMode", "LastPlayer"};
    for (const char* aName : NAMES)
    {
        DWORD aType = 0, aSize = sizeof(aData);
        RegQueryValueExA(theKey, aName, nullptr, &aType, aData, &aSize);
        // The first query overwrote aSize, so it is reset to zero for the size-only query.
        aSize = 0;
        RegQueryValueExA(theKey, aName, nullptr, &aType, nullptr, &aSize);
    }
    if (theDepth > 8)
        return;
    for (DWORD i = 0; i < 64; ++i)
    {
        char aSubName[256];
        DWORD aSubSize = sizeof(aSubName);
        // Enumeration stops at the first failure, and that includes running out of subkeys.
        if (RegEnumKeyExA(theKey, i, aSubName, &aSubSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        HKEY aSub;
        if (RegOpenKeyExA(theKey, aSubName, 0, KEY_READ, &aSub) == ERROR_SUCCESS)
        {
            Walk(aSub, theDepth + 1);
            RegCloseKey(aSub);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
    // Worked out once for the process: the registry file's path relative to Folder. This assumes
    // the path starts with Folder followed by one separator.
    static const std::string RELATIVE = []
    {
        ovrafuzz::Folder();
        std::string aPath = platform::GetRegistryFilePath();
        return aPath.substr(ovrafuzz::Folder().size() + 1);
    }();
    // Each input overwrites the registry file before the walk reads it.
    ovrafuzz::WriteInput(RELATIVE, theData, theSize);
    Walk(HKEY_CURRENT_USER, 0);
    HKEY aKey;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Ovra", 0, KEY_READ, &aKey) == ERROR_SUCCESS)
        RegCloseKey(aKey);
    return 0;
}
