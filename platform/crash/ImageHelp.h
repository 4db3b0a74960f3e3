// The symbol-help library ("IMAGEHLP.DLL") as an in-process module: a stack walk from a
// signal's context (libunwind), symbols of exported functions (dladdr) and C++ name
// undecoration. Also the module, section and offset of an address, read from the loaded
// objects' program headers, and a memory read that cannot fault.
#pragma once

#include "platform/win32/WinDefs.h"

#include <cstddef>
#include <cstdint>

namespace platform
{
constexpr DWORD IMAGE_FILE_MACHINE_AMD64 = 0x8664;
constexpr DWORD SYMOPT_DEFERRED_LOADS = 4;

struct STACKFRAME
{
    uint64_t AddrPC;
    uint64_t AddrReturn;
    uint64_t AddrFrame;
    uint64_t AddrStack;
    uint64_t Params[4];
    // The walker's own state between calls.
    alignas(16) unsigned char Reserved[1536];
};

struct IMAGEHLP_SYMBOL
{
    DWORD SizeOfStruct;
    uint64_t Address;
    DWORD Size;
    DWORD Flags;
    DWORD MaxNameLength;
    char Name[1];
};

typedef BOOL (*SymInitializeFunc)(HANDLE theProcess, const char* theSearchPath, BOOL invadeProcess);
typedef DWORD (*SymSetOptionsFunc)(DWORD theOptions);
typedef BOOL (*SymCleanupFunc)(HANDLE theProcess);
// The flags ask for parts of a name to be left out; the demangler here always gives the
// whole name. Answers the length written, 0 when the name is no C++ name.
typedef DWORD (*UnDecorateSymbolNameFunc)(const char* theName, char* theOut, DWORD theOutSize,
                                          DWORD theFlags);
typedef void* (*SymFunctionTableAccessFunc)(HANDLE theProcess, uint64_t theAddress);
typedef uint64_t (*SymGetModuleBaseFunc)(HANDLE theProcess, uint64_t theAddress);
// The first call starts at theContext (a signal's ucontext_t); each call moves one frame up.
// At the end of the stack the frame's counter becomes 0.
typedef BOOL (*StackWalkFunc)(DWORD theMachine, HANDLE theProcess, HANDLE theThread, STACKFRAME* theFrame,
                              void* theContext, void* theReadMemory,
                              SymFunctionTableAccessFunc theTableAccess, SymGetModuleBaseFunc theModuleBase,
                              void* theTranslateAddress);
typedef BOOL (*SymGetSymFromAddrFunc)(HANDLE theProcess, uint64_t theAddress, uint64_t* theDisplacement,
                                      IMAGEHLP_SYMBOL* theSymbol);

// Registers "IMAGEHLP.DLL" with its eight entries.
void RegisterImageHelpModule();

// The loaded object holding theAddress: its file (the program's own path for the program),
// the 1-based index of its loadable segment holding the address and the offset into it.
bool GetLogicalAddress(uint64_t theAddress, char* theModule, size_t theModuleSize, uint32_t* theSection,
                       uint64_t* theOffset);
// Copies memory when all of it is readable; false, without a fault, when it is not.
bool ReadMemorySafely(uint64_t theAddress, void* theOut, size_t theSize);
// "sysname release version machine" of the running system.
void GetSystemVersion(char* theOut, size_t theSize);
// Notes the program's path for the crash-time lookups (no allocation then).
void NoteProgramPath();
} // namespace platform
