// The registry below HKEY_CURRENT_USER, kept in one text file "ovra-registry.txt" in the
// per-user config folder. Lines: "K<TAB>path" per key and
// "V<TAB>path<TAB>name<TAB>type<TAB>hex bytes" per value, paths '\'-separated, tab, CR,
// LF and '%' in names written as %09 %0D %0A %25. Names match case-insensitively. Every
// change is on disk (temp file, fsync, rename) before the call returns; a file that does not
// parse is left alone, every call then fails with ERROR_BADDB and stderr names file and line.
// Other roots have no keys.
#pragma once

#include "platform/win32/WinDefs.h"

#include <string>

typedef struct OvraRegKey* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

LSTATUS RegOpenKeyExA(HKEY theKey, LPCSTR theSubKey, DWORD theOptions, REGSAM theAccess, PHKEY theResult);
LSTATUS RegCreateKeyExA(HKEY theKey, LPCSTR theSubKey, DWORD theReserved, LPSTR theClass, DWORD theOptions,
                        REGSAM theAccess, const void* theSecurity, PHKEY theResult, DWORD* theDisposition);
// Without a data pointer only the type and size are given; a buffer too small gives
// ERROR_MORE_DATA and the needed size.
LSTATUS RegQueryValueExA(HKEY theKey, LPCSTR theValueName, DWORD* theReserved, DWORD* theType, BYTE* theData,
                         DWORD* theDataSize);
LSTATUS RegSetValueExA(HKEY theKey, LPCSTR theValueName, DWORD theReserved, DWORD theType, const BYTE* theData,
                       DWORD theDataSize);
LSTATUS RegDeleteValueA(HKEY theKey, LPCSTR theValueName);
// Deletes a key without subkeys, with its values (ERROR_ACCESS_DENIED when it has subkeys).
LSTATUS RegDeleteKeyA(HKEY theKey, LPCSTR theSubKey);
// Subkeys in case-insensitive name order; theNameSize holds the capacity with the
// terminator on entry and the length without it on return.
LSTATUS RegEnumKeyExA(HKEY theKey, DWORD theIndex, LPSTR theName, DWORD* theNameSize, DWORD* theReserved,
                      LPSTR theClass, DWORD* theClassSize, FILETIME* theLastWriteTime);
LSTATUS RegEnumKeyA(HKEY theKey, DWORD theIndex, LPSTR theName, DWORD theNameSize);
LSTATUS RegCloseKey(HKEY theKey);

namespace platform
{
// The store's file: GetUserConfigFolder() + "/ovra-registry.txt". Changes are written to
// this path + ".tmp" first.
std::string GetRegistryFilePath();
} // namespace platform
