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
// Loads not yet freed of a registered module; -1 when none has that name.
int GetModuleLoadCount(const std::string& theName);

// The running program's path as the kernel gives it (/proc/self/exe), of any length;
// empty when it cannot be read.
std::string GetProgramPath();
} // namespace platform

HMODULE LoadLibraryA(LPCSTR theName);
FARPROC GetProcAddress(HMODULE theModule, LPCSTR theProcName);
BOOL FreeLibrary(HMODULE theModule);
// Null names the program itself (a handle of its own, never a loaded module); a name gives
// the registered module without taking a reference, or null.
HMODULE GetModuleHandleA(LPCSTR theName);
// The program itself (a null module or its own handle) has its path as its file, a
// registered module its name. A path that does not fit is cut to theSize - 1 characters
// and terminated, and theSize returned.
DWORD GetModuleFileNameA(HMODULE theModule, LPSTR theFileName, DWORD theSize);
