// Version resources, the "version.dll" way. No file here carries one: a table of our own,
// keyed on the paths GetModuleFileNameA answers, holds each file's version strings by their
// query path ("\StringFileInfo\040904B0\ProductVersion" ...). Other files have none (size 0).
#pragma once

#include "platform/win32/WinDefs.h"

#include <map>
#include <string>

DWORD GetFileVersionInfoSizeA(LPCSTR theFile, DWORD* theHandle);
BOOL GetFileVersionInfoA(LPCSTR theFile, DWORD theHandle, DWORD theLength, LPVOID theData);
// theBuffer points into theBlock; theLength counts the terminating zero.
BOOL VerQueryValueA(const void* theBlock, LPCSTR theSubBlock, LPVOID* theBuffer, UINT* theLength);

namespace platform
{
typedef std::map<std::string, std::string> VersionStrings;

// Gives theFile these strings; an empty table takes its resource away.
void SetVersionResource(const std::string& theFile, const VersionStrings& theStrings);
// Registers "version.dll" with its three entries, the program's own path with
// theProductVersion and the stand-in system modules with versions of their own.
void RegisterVersionModule(const std::string& theProductVersion);
} // namespace platform
