/*
 * Supplies the IMAGEHLP.DLL entry points a crash reporter calls, built on dladdr, libunwind and
 * the C++ demangler, together with helpers for module-relative addresses, checked memory reads and
 * the system version. RegisterImageHelpModule records the program path and hands the name table to
 * RegisterModule. StackWalk keeps its libunwind cursor inside the caller's STACKFRAME, so each
 * call moves one frame on from where the last call stopped.
 */
#include "platform/crash/ImageHelp.h"

#include "platform/win32/Modules.h"
#include "platform/win32/Mutex.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform
{
namespace
{
// Path of the running program, filled by NoteProgramPath; dl_iterate_phdr lists the main program
// with an empty name, so this path is used in its place.
char gProgramPath[4096];

// Stored in STACKFRAME::Reserved. A caller must zero the frame before the first StackWalk so that
// mStarted starts false.
struct WalkState
{
    unw_cursor_t mCursor;
    bool mStarted;
};
static_assert(sizeof(WalkState) <= sizeof(STACKFRAME::Reserved), "the walk state fits the frame record");

// SymInitialize, SymSetOptions and SymCleanup have nothing to set up: they succeed, and
// SymSetOptions returns the options it was given.
BOOL SymInitialize(HANDLE, const char*, BOOL)
{
    return TRUE;
}

DWORD SymSetOptions(DWORD theOptions)
{
    return theOptions;
}

BOOL SymCleanup(HANDLE)
{
    return TRUE;
}

DWORD UnDecorateSymbolName(const char* theName, char* theOut, DWORD theOutSize, DWORD)
{
    if (!theName || !theOut || theOutSize == 0)
        return 0;
    int aStatus = 0;
    // __cxa_demangle allocates its result with malloc, hence the free. A name that is not a
    // mangled C++ name gives a non-zero status and a result of 0; otherwise the name is cut to
    // theOutSize-1 characters and its length is returned.
    char* aName = abi::__cxa_demangle(theName, nullptr, nullptr, &aStatus);
    if (!aName || aStatus != 0)
    {
        std::free(aName);
        return 0;
    }
    size_t aLength = std::min<size_t>(std::strlen(aName), theOutSize - 1);
    std::memcpy(theOut, aName, aLength);
    theOut[aLength] = '\0';
    std::free(aName);
    return static_cast<DWORD>(aLength);
}

void* SymFunctionTableAccess(HANDLE, uint64_t theAddress)
{
    Dl_info anInfo{};
    // The base address of the loaded file that contains theAddress, or null when dladdr finds
    // none.
    return dladdr(reinterpret_cast<void*>(theAddress), &anInfo) ? anInfo.dli_fbase : nullptr;
}

uint64_t SymGetModuleBase(HANDLE, uint64_t theAddress)
{
    Dl_info anInfo{};
    return dladdr(reinterpret_cast<void*>(theAddress), &anInfo) ? reinterpret_cast<uint64_t>(anInfo.dli_fbase)
                                                                : 0;
}

void FillFrame(STACKFRAME* theFrame, unw_cursor_t* theCursor)
{
    unw_word_t aPC = 0;
    unw_word_t aSP = 0;
    unw_word_t aFP = 0;
    unw_get_reg(theCursor, UNW_REG_IP, &aPC);
    unw_get_reg(theCursor, UNW_REG_SP, &aSP);
    // Assumes the usual frame layout, where [rbp+8] holds the return address (aWords[1]) and
    // parameters start at rbp+16. An unreadable rbp gives a return address of 0 and zeroed Params
    // instead of a fault.
    unw_get_reg(theCursor, UNW_X86_64_RBP, &aFP);
    theFrame->AddrPC = aPC;
    theFrame->AddrStack = aSP;
    theFrame->AddrFrame = aFP;
    uint64_t aWords[2] = {0, 0};
    theFrame->AddrReturn = ReadMemorySafely(aFP, aWords, sizeof(aWords)) ? aWords[1] : 0;
    if (!ReadMemorySafely(aFP + 16, theFrame->Params, sizeof(theFrame->Params)))
        std::memset(theFrame->Params, 0, sizeof(theFrame->Params));
}

BOOL StackWalk(DWORD theMachine, HANDLE, HANDLE, STACKFRAME* theFrame, void* theContext, void*,
               SymFunctionTableAccessFunc, SymGetModuleBaseFunc, void*)
{
    // Only x86-64 walks are handled.
    if (theMachine != IMAGE_FILE_MACHINE_AMD64 || !theFrame)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WalkState* aState = reinterpret_cast<WalkState*>(theFrame->Reserved);
    if (!aState->mStarted)
    {
        if (!theContext)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // UNW_INIT_SIGNAL_FRAME tells libunwind that the context comes from a signal, so the first
        // frame's address is the faulting instruction itself rather than a return address.
        int anError =
            unw_init_local2(&aState->mCursor, static_cast<unw_context_t*>(theContext), UNW_INIT_SIGNAL_FRAME);
        if (anError < 0)
        {
            // libunwind errors are negative, and their magnitude becomes the last error.
            SetLastError(static_cast<DWORD>(-anError));
            return FALSE;
        }
        aState->mStarted = true;
        FillFrame(theFrame, &aState->mCursor);
        return TRUE;
    }
    int aStep = unw_step(&aState->mCursor);
    if (aStep < 0)
    {
        SetLastError(static_cast<DWORD>(-aStep));
        return FALSE;
    }
    // unw_step returns 0 past the outermost frame. The walk then reports success with AddrPC and
    // AddrFrame set to 0, which the caller must take as the end.
    if (aStep == 0)
    {
        // The outermost frame was the last.
        theFrame->AddrPC = 0;
        theFrame->AddrFrame = 0;
        return TRUE;
    }
    FillFrame(theFrame, &aState->mCursor);
    return TRUE;
}

BOOL SymGetSymFromAddr(HANDLE, uint64_t theAddress, uint64_t* theDisplacement, IMAGEHLP_SYMBOL* theSymbol)
{
    if (!theSymbol || theSymbol->MaxNameLength == 0)
        return FALSE;
    Dl_info anInfo{};
    // Fails when dladdr finds no symbol covering the address. The name is cut to MaxNameLength-1
    // characters, and the displacement is the offset from the symbol's start.
    if (!dladdr(reinterpret_cast<void*>(theAddress), &anInfo) || !anInfo.dli_sname || !anInfo.dli_saddr)
        return FALSE;
    uint64_t aStart = reinterpret_cast<uint64_t>(anInfo.dli_saddr);
    size_t aLength = std::min<size_t>(std::strlen(anInfo.dli_sname), theSymbol->MaxNameLength - 1);
    std::memcpy(theSymbol->Name, anInfo.dli_sname, aLength);
    theSymbol->Name[aLength] = '\0';
    theSymbol->Address = aStart;
    if (theDisplacement)
        *theDisplacement = theAddress - aStart;
    return TRUE;
}

template <typename F> FARPROC Entry(F theFunction)
{
    return reinterpret_cast<FARPROC>(theFunction);
}

// mSection counts only PT_LOAD headers, starting at 1 within the matching file.
struct LogicalAddressSearch
{
    uint64_t mAddress;
    bool mFound;
    const char* mFile;
    uint32_t mSection;
    uint64_t mOffset;
};

int FindSegment(dl_phdr_info* theInfo, size_t, void* theData)
{
    LogicalAddressSearch* aSearch = static_cast<LogicalAddressSearch*>(theData);
    uint32_t aLoadIndex = 0;
    for (int i = 0; i < theInfo->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& aHeader = theInfo->dlpi_phdr[i];
        if (aHeader.p_type != PT_LOAD)
            continue;
        ++aLoadIndex;
        uint64_t aStart = theInfo->dlpi_addr + aHeader.p_vaddr;
        // For example, a second PT_LOAD with p_vaddr 0x1000 in a file loaded at 0x400000 starts at
        // 0x401000, so 0x401234 gives section 2 and offset 0x234. Returning 1 stops
        // dl_iterate_phdr at the first match.
        if (aSearch->mAddress >= aStart && aSearch->mAddress < aStart + aHeader.p_memsz)
        {
            aSearch->mFound = true;
            aSearch->mFile = theInfo->dlpi_name;
            aSearch->mSection = aLoadIndex;
            aSearch->mOffset = aSearch->mAddress - aStart;
            return 1;
        }
    }
    return 0;
}
} // namespace

void RegisterImageHelpModule()
{
    NoteProgramPath();
    RegisterModule("IMAGEHLP.DLL", {{"SymInitialize", Entry(&SymInitialize)},
                                    {"SymSetOptions", Entry(&SymSetOptions)},
                                    {"SymCleanup", Entry(&SymCleanup)},
                                    {"UnDecorateSymbolName", Entry(&UnDecorateSymbolName)},
                                    {"StackWalk", Entry(&StackWalk)},
                                    {"SymFunctionTableAccess", Entry(&SymFunctionTableAccess)},
                                    {"SymGetModuleBase", Entry(&SymGetModuleBase)},
                                    {"SymGetSymFromAddr", Entry(&SymGetSymFromAddr)}});
}

void NoteProgramPath()
{
    ssize_t aLength = readlink("/proc/self/exe", gProgramPath, sizeof(gProgramPath) - 1);
    // readlink writes no terminator and returns -1 on failure, so the terminator goes after the
    // bytes read, or at index 0.
    gProgramPath[aLength > 0 ? aLength : 0] = '\0';
}

bool GetLogicalAddress(uint64_t theAddress, char* theModule, size_t theModuleSize, uint32_t* theSection,
                       uint64_t* theOffset)
{
    LogicalAddressSearch aSearch{theAddress, false, nullptr, 0, 0};
    dl_iterate_phdr(&FindSegment, &aSearch);
    if (!aSearch.mFound || !theModule || theModuleSize == 0)
        return false;
    // The program itself has no name in the list.
    if (gProgramPath[0] == '\0')
        NoteProgramPath();
    // An empty dlpi_name means the main program, whose path is taken from gProgramPath.
    const char* aFile = (aSearch.mFile && *aSearch.mFile) ? aSearch.mFile : gProgramPath;
    if (!*aFile)
        return false;
    // strncpy leaves no terminator when the name fills the buffer, so the last byte is set
    // explicitly.
    std::strncpy(theModule, aFile, theModuleSize - 1);
    theModule[theModuleSize - 1] = '\0';
    *theSection = aSearch.mSection;
    *theOffset = aSearch.mOffset;
    return true;
}

bool ReadMemorySafely(uint64_t theAddress, void* theOut, size_t theSize)
{
    iovec aLocal{theOut, theSize};
    iovec aRemote{reinterpret_cast<void*>(theAddress), theSize};
    // process_vm_readv on the own process returns an error for an unmapped source instead of
    // raising SIGSEGV; only a full read counts as success.
    return process_vm_readv(getpid(), &aLocal, 1, &aRemote, 1, 0) == static_cast<ssize_t>(theSize);
}

void GetSystemVersion(char* theOut, size_t theSize)
{
    if (!theOut || theSize == 0)
        return;
    utsname aName{};
    if (uname(&aName) != 0)
    {
        theOut[0] = '\0';
        return;
    }
    // The system name, release, version and machine are joined by spaces, and snprintf cuts the
    // text to theSize.
    snprintf(theOut, theSize, "%s %s %s %s", aName.sysname, aName.release, aName.version, aName.machine);
}
} // namespace platform
