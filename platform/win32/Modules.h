// In-process modules in place of loadable libraries: each a named table of entry points.
#pragma once

#include "platform/win32/WinDefs.h"

#include <map>
#include <string>

namespace platform
{
typedef std::map<std::string, FARPROC> ModuleEntries;

// Registers (or replaces) a module; names compare without case.
void RegisterModule(const std::string& theName, const ModuleEntries& theEntries);
void UnregisterModule(const std::string& theName);
} // namespace platform

HMODULE LoadLibraryA(LPCSTR theName);
FARPROC GetProcAddress(HMODULE theModule, LPCSTR theProcName);
BOOL FreeLibrary(HMODULE theModule);
