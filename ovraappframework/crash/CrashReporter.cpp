/*
 * Turns an unhandled fault into a text report and passes it to a separate reporter program. The
 * static gCrashReporter installs the handler when it is constructed. On a fault, HandleException
 * names the exception, locates the address as module, section and offset, walks the stack, and
 * lists the registers and system versions. It writes crash.txt, adds the application's info and
 * attachment, and rewrites the program's section:offset pairs with names and lines from a map
 * file. It then writes crash.txt again and runs the reporter. UnhandledExceptionFilter allows or
 * forbids a core dump according to the reporter's answer, and the g-prefixed globals carry this
 * state to the hand-over, the upload and the debug path.
 */
#include "ovraappframework/crash/CrashReporter.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/crash/CrashHandOver.h"
#include "ovraappframework/foundation/Common.h"
#include "platform/crash/CrashFiles.h"
#include "platform/crash/ImageHelp.h"
#include "platform/crash/ReporterLaunch.h"
#include "platform/crash/UnwindCursor.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Mutex.h"
#include "platform/win32/Threads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace Ovra
{
OvraAppBase* gCrashReportApp = nullptr;
// Title and text of the report, set by HandleException and ShowErrorDialog and read by the upload
// and the debug path.
std::string gCrashErrorTitle;
std::string gCrashErrorText;
std::string gCrashUserText;
std::string gCrashSubmitHost;
std::string gCrashAttachmentFile;
bool gCrashHasAttachment = false;
// When false, HandleException builds and writes the report but does not run the reporter.
bool gCrashShowDialog = true;
bool gCrashAllowSubmit = true;
// Set only when the reporter answers Debug; UnhandledExceptionFilter reads it to allow a core
// dump.
bool gCrashDebugRequested = false;
bool gCrashDialogDone = false;
std::string gCrashClipboardText;

namespace
{
void WriteToStderr(const std::string& theText)
{
    platform::WriteToStderr(theText.data(), theText.size());
}

// Entry points of the symbol library, filled by LoadImageHelp at fault time and cleared back to
// null by FreeImageHelp.
struct ImageHelp
{
    HMODULE mModule = nullptr;
    platform::SymInitializeFunc mSymInitialize = nullptr;
    platform::SymSetOptionsFunc mSymSetOptions = nullptr;
    platform::SymCleanupFunc mSymCleanup = nullptr;
    platform::UnDecorateSymbolNameFunc mUnDecorateSymbolName = nullptr;
    platform::StackWalkFunc mStackWalk = nullptr;
    platform::SymFunctionTableAccessFunc mSymFunctionTableAccess = nullptr;
    platform::SymGetModuleBaseFunc mSymGetModuleBase = nullptr;
    platform::SymGetSymFromAddrFunc mSymGetSymFromAddr = nullptr;
};
ImageHelp gCrashImageHelp;

// Its constructor installs the handler when static objects are built, and its destructor removes
// it at exit.
CrashReporter gCrashReporter;

// The process and thread pseudo handles the symbol calls take.
HANDLE const CURRENT_PROCESS = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// An upper bound on frames for both stack walks, so that a corrupt chain still ends.
constexpr int MAX_FRAMES = 256;

struct ExceptionName
{
    uint32_t mCode;
    const char* mName;
};

// Codes with printed names; a code not listed is reported as unknown, with its number.
const ExceptionName EXCEPTION_NAMES[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

const char* ExceptionNameOf(uint32_t theCode)
{
    for (const ExceptionName& anEntry : EXCEPTION_NAMES)
        if (anEntry.mCode == theCode)
            return anEntry.mName;
    return nullptr;
}

typedef unsigned long long ULL;

// theFormat receives the first value, the second value, the section, the offset and the module's
// file name, in that order. A failed lookup prints section 0, offset 0 and an empty name.
std::string LogicalLine(const char* theFormat, uint64_t theFirst, uint64_t theSecond, uint64_t thePC)
{
    char aModule[260];
    uint32_t aSection = 0;
    uint64_t anOffset = 0;
    if (!CrashReporter::GetLogicalAddress(thePC, aModule, sizeof(aModule), &aSection, &anOffset))
    {
        aModule[0] = '\0';
        aSection = 0;
        anOffset = 0;
    }
    return StrFormat(theFormat, static_cast<ULL>(theFirst), static_cast<ULL>(theSecond), aSection,
                     static_cast<ULL>(anOffset), CrashReporter::GetFileName(aModule).c_str());
}

// Map-file tables: (section, offset) keys in order.
typedef std::pair<uint32_t, uint32_t> MapKey;
struct LineEntry
{
    std::string mFile;
    int mLine;
};

// The greatest key not above the one sought, when it lies in the same section.
template <typename Table>
typename Table::const_iterator FindEntry(const Table& theTable, const MapKey& theKey)
{
    // With keys (1,100), (1,200) and (2,0): seeking (1,250) gives (1,200), and (2,0) gives itself.
    // Seeking (1,50) finds nothing before it, and (3,5) stops at (2,0) but is rejected because the
    // section differs.
    auto anItr = theTable.upper_bound(theKey);
    if (anItr == theTable.begin())
        return theTable.end();
    --anItr;
    return anItr->first.first == theKey.first ? anItr : theTable.end();
}

// The text of the report's line that holds thePosition, without its line end.
std::string LineAround(const std::string& theReport, size_t thePosition, size_t* theStart)
{
    // In "ab\r\ncd", position 5 gives start 4 and "cd"; position 1 gives start 0 and "ab", with
    // the carriage return dropped.
    size_t aStart = theReport.rfind('\n', thePosition);
    aStart = aStart == std::string::npos ? 0 : aStart + 1;
    size_t anEnd = theReport.find('\n', thePosition);
    if (anEnd == std::string::npos)
        anEnd = theReport.size();
    if (anEnd > aStart && theReport[anEnd - 1] == '\r')
        --anEnd;
    *theStart = aStart;
    return theReport.substr(aStart, anEnd - aStart);
}

// Whether the section:offset pair at thePair names a place in the program itself: a frame
// line whose module, after the pair, is the program, or the "Logical Address: " line under a
// "Module: " line that names it.
bool IsProgramPair(const std::string& theReport, size_t thePair, const std::string& theProgram)
{
    size_t aStart = 0;
    const std::string aLine = LineAround(theReport, thePair, &aStart);
    const size_t aColumn = thePair - aStart;
    // A pair is 13 characters: four section digits, a colon and eight offset digits. The rest of
    // the line must be exactly a space and the program's name, as LogicalLine writes frame lines.
    if (aColumn + 13 <= aLine.size() && aLine.compare(aColumn + 13, std::string::npos, " " + theProgram) == 0)
        return true;
    static const std::string LOGICAL = "Logical Address: ";
    // The second form: the pair starts right after the label and ends the line, as HandleException
    // writes it, and there must be a line before it.
    if (aColumn != LOGICAL.size() || aLine.compare(0, LOGICAL.size(), LOGICAL) != 0 ||
        aLine.size() != LOGICAL.size() + 13 || aStart == 0)
        return false;
    // The line before, without its line end.
    size_t aModuleEnd = aStart - 1;
    // aModuleEnd is the line feed that ends the previous line; a carriage return before it is left
    // out too.
    if (aModuleEnd > 0 && theReport[aModuleEnd - 1] == '\r')
        --aModuleEnd;
    // Finds the line feed before the previous line, or takes 0 when that line is the report's
    // first.
    size_t aModuleStart = aModuleEnd == 0 ? std::string::npos : theReport.rfind('\n', aModuleEnd - 1);
    aModuleStart = aModuleStart == std::string::npos ? 0 : aModuleStart + 1;
    return theReport.compare(aModuleStart, aModuleEnd - aModuleStart, "Module: " + theProgram) == 0;
}

bool IsMapFileName(const std::string& theName)
{
    // A case-insensitive ".map" ending, after at least one other character.
    return theName.size() > 4 && Lower(theName.substr(theName.size() - 4)) == ".map";
}

// Looks in the current folder; when several map files exist, it takes the first by sorted name, so
// the choice does not depend on the listing order.
std::string FirstMapFile()
{
    std::vector<std::string> aNames;
    for (const std::string& aName : platform::FolderEntryNames("."))
        if (IsMapFileName(aName))
            aNames.push_back(aName);
    if (aNames.empty())
        return std::string();
    std::sort(aNames.begin(), aNames.end());
    return aNames.front();
}
} // namespace

CrashReporter::CrashReporter()
{
    Install();
}

CrashReporter::~CrashReporter()
{
    Uninstall();
}

void CrashReporter::Install()
{
    // A sanitizer's report of a fault (and a fuzzer's saved input, which follows it) tells a
    // developer more than ours: under a sanitizer that catches faults the handler stands
    // aside, unless OVRA_CRASH_HANDLER=1 asks for it.
    const char* aWanted = std::getenv("OVRA_CRASH_HANDLER");
    // Stands aside only when the variable is unset or not exactly "1" and a sanitizer catches
    // faults.
    if (!(aWanted && std::strcmp(aWanted, "1") == 0) && platform::SanitizerCatchesFaults())
        return;
    platform::NoteProgramPath();
    platform::PrepareReporterLaunch();
    platform::InstallCrashHandler(&CrashReporter::UnhandledExceptionFilter);
}

void CrashReporter::Uninstall()
{
    platform::UninstallCrashHandler();
}

// Runs after the report is built. Without a Debug answer no core dump is made; with one, the dump
// is allowed for the signal and a line about it goes to the file and to stderr.
void CrashReporter::UnhandledExceptionFilter(const platform::CrashInfo& theInfo)
{
    HandleException(theInfo);
    if (!gCrashDebugRequested)
    {
        platform::ForbidCoreDump();
        return;
    }
    // "Debug": the process ends with a core dump for the debugger, and the report says where
    // it goes or why there is none.
    char aLine[4608];
    platform::AllowCoreDump(theInfo.mSignal, aLine, sizeof(aLine));
    // Rewrites crash.txt with the full report, which HandleException kept in gCrashErrorText, plus
    // the core dump line.
    WriteCrashFile(gCrashErrorText + aLine + "\r\n");
    WriteToStderr(std::string(aLine) + "\n");
}

void CrashReporter::HandleException(const platform::CrashInfo& theInfo)
{
    // Loaded first; if loading fails, the ImageHelp walk and the map-file pass are skipped and
    // only the fallback walk runs.
    bool hasImageHelp = LoadImageHelp();
    std::string aTitle;
    std::string aReport;

    const char* aName = ExceptionNameOf(theInfo.mCode);
    if (aName)
        aReport +=
            StrFormat("Exception: %s (code 0x%x) at address %08llX in thread %X\r\n", aName, theInfo.mCode,
                      static_cast<ULL>(theInfo.mAddress), static_cast<unsigned>(GetCurrentThreadId()));
    else
        aReport +=
            StrFormat("Unknown exception: (code 0x%x) at address %08llX in thread %X\r\n", theInfo.mCode,
                      static_cast<ULL>(theInfo.mAddress), static_cast<unsigned>(GetCurrentThreadId()));

    char aModule[2048];
    uint32_t aSection = 0;
    uint64_t anOffset = 0;
    // A failed lookup reports an empty module and 0000:00000000.
    if (!GetLogicalAddress(theInfo.mAddress, aModule, sizeof(aModule), &aSection, &anOffset))
    {
        aModule[0] = '\0';
        aSection = 0;
        anOffset = 0;
    }
    aReport += "Module: " + GetFileName(aModule) + "\r\n";
    // IsProgramPair matches this line under the "Module: " line, so the map pass can name the
    // fault address too.
    aReport += StrFormat("Logical Address: %04X:%08llX\r\n", aSection, static_cast<ULL>(anOffset));
    aReport += "\r\n";
    aTitle = StrFormat("Exception at %04X:%08llX", aSection, static_cast<ULL>(anOffset));

    // An empty ImageHelp result, from no context or no library, falls back to IntelStackWalk. A
    // walk that fails at once still returns its failure line, and that line is kept.
    std::string aStack = hasImageHelp ? ImageHelpStackWalk(theInfo.mContext) : std::string();
    if (aStack.empty())
        aStack = IntelStackWalk(theInfo.mContext);
    aReport += aStack + "\r\n";

    const platform::CrashRegisters& r = theInfo.mRegisters;
    aReport += StrFormat("RAX:%016llX RBX:%016llX RCX:%016llX RDX:%016llX RSI:%016llX RDI:%016llX\r\n",
                         static_cast<ULL>(r.mRax), static_cast<ULL>(r.mRbx), static_cast<ULL>(r.mRcx),
                         static_cast<ULL>(r.mRdx), static_cast<ULL>(r.mRsi), static_cast<ULL>(r.mRdi));
    aReport += StrFormat("R8:%016llX R9:%016llX R10:%016llX R11:%016llX R12:%016llX R13:%016llX R14:%016llX "
                         "R15:%016llX\r\n",
                         static_cast<ULL>(r.mR8), static_cast<ULL>(r.mR9), static_cast<ULL>(r.mR10),
                         static_cast<ULL>(r.mR11), static_cast<ULL>(r.mR12), static_cast<ULL>(r.mR13),
                         static_cast<ULL>(r.mR14), static_cast<ULL>(r.mR15));
    aReport += StrFormat("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", static_cast<ULL>(r.mRip),
                         static_cast<ULL>(r.mRsp), static_cast<ULL>(r.mRbp));
    aReport += StrFormat("CS:%04X GS:%04X FS:%04X\r\n", r.mCs, r.mGs, r.mFs);
    aReport += StrFormat("Flags:%016llX\r\n", static_cast<ULL>(r.mFlags));
    aReport += "\r\n";

    aReport += GetSysInfo();
    // What the faulting code may have left locked comes next: the report so far is safe.
    WriteCrashFile(aReport);

    // The clipboard text is taken here, before the map pass replaces section:offset pairs, so it
    // keeps the raw addresses.
    OvraAppBase* anApp = gCrashReportApp;
    if (anApp)
    {
        anApp->HideAndMute();
        std::string anInfo = anApp->GetCrashReportInfo();
        if (!anInfo.empty())
            aReport += "\r\n" + anInfo;
        gCrashClipboardText = aReport;
    }

    if (hasImageHelp)
        GetMapFileLineNumbers(aReport);
    // The second write, now with the application's info and the map names.
    WriteCrashFile(aReport);

    if (anApp)
    {
        // A demo being recorded is finished and written, and its file becomes the attachment. An
        // attachment named by the application then takes over both the path and the flag, and both
        // demo flags are cleared.
        if (anApp->mDemoRecording)
        {
            anApp->WriteDemoLongHeader(DEMO_NOOP);
            anApp->WriteDemoFile();
            gCrashAttachmentFile = anApp->mDemoFilePath;
        }
        gCrashHasAttachment = anApp->mDemoRecording;
        std::string anAttachment = anApp->GetCrashReportAttachment();
        if (!anAttachment.empty())
        {
            gCrashAttachmentFile = anAttachment;
            gCrashHasAttachment = true;
        }
        anApp->mDemoRecording = false;
        anApp->mDemoPlaying = false;
    }

    // Set before the reporter runs; ShowErrorDialog sets them again itself.
    gCrashErrorTitle = aTitle;
    gCrashErrorText = aReport;
    if (gCrashShowDialog)
        ShowErrorDialog(aTitle, aReport);
    // Freed only after the reporter returns, so the map pass above could still undecorate names.
    FreeImageHelp();
}

// All eight entry points must be found; if one is missing, this returns false with the library
// still loaded until FreeImageHelp.
bool CrashReporter::LoadImageHelp()
{
    ImageHelp& h = gCrashImageHelp;
    h.mModule = LoadLibraryA("IMAGEHLP.DLL");
    if (!h.mModule)
        return false;
    h.mSymInitialize =
        reinterpret_cast<platform::SymInitializeFunc>(GetProcAddress(h.mModule, "SymInitialize"));
    h.mSymSetOptions =
        reinterpret_cast<platform::SymSetOptionsFunc>(GetProcAddress(h.mModule, "SymSetOptions"));
    h.mSymCleanup = reinterpret_cast<platform::SymCleanupFunc>(GetProcAddress(h.mModule, "SymCleanup"));
    h.mUnDecorateSymbolName = reinterpret_cast<platform::UnDecorateSymbolNameFunc>(
        GetProcAddress(h.mModule, "UnDecorateSymbolName"));
    h.mStackWalk = reinterpret_cast<platform::StackWalkFunc>(GetProcAddress(h.mModule, "StackWalk"));
    h.mSymFunctionTableAccess = reinterpret_cast<platform::SymFunctionTableAccessFunc>(
        GetProcAddress(h.mModule, "SymFunctionTableAccess"));
    h.mSymGetModuleBase =
        reinterpret_cast<platform::SymGetModuleBaseFunc>(GetProcAddress(h.mModule, "SymGetModuleBase"));
    h.mSymGetSymFromAddr =
        reinterpret_cast<platform::SymGetSymFromAddrFunc>(GetProcAddress(h.mModule, "SymGetSymFromAddr"));
    if (!h.mSymInitialize || !h.mSymSetOptions || !h.mSymCleanup || !h.mUnDecorateSymbolName ||
        !h.mStackWalk || !h.mSymFunctionTableAccess || !h.mSymGetModuleBase || !h.mSymGetSymFromAddr)
        return false;
    h.mSymSetOptions(platform::SYMOPT_DEFERRED_LOADS);

    char aPath[4096];
    DWORD aLength = GetModuleFileNameA(nullptr, aPath, sizeof(aPath));
    // A length equal to the buffer means the name was cut off; such a name, like a failed call
    // returning 0, yields an empty path.
    std::string aSearchPath(aPath, aLength < sizeof(aPath) ? aLength : 0);
    // The program's folder is the symbol search path: C:\app\prog.exe gives C:\app. A forward
    // slash is looked for first; with no slash at all the path is empty and null is passed.
    size_t aSlash = aSearchPath.rfind('/');
    if (aSlash == std::string::npos)
        aSlash = aSearchPath.rfind('\\');
    aSearchPath.resize(aSlash == std::string::npos ? 0 : aSlash);
    return h.mSymInitialize(CURRENT_PROCESS, aSearchPath.empty() ? nullptr : aSearchPath.c_str(), TRUE) !=
           FALSE;
}

void CrashReporter::FreeImageHelp()
{
    // Clearing every pointer lets later calls see the library as absent, which
    // GetMapFileLineNumbers checks for.
    if (gCrashImageHelp.mModule)
        FreeLibrary(gCrashImageHelp.mModule);
    gCrashImageHelp = ImageHelp();
}

bool CrashReporter::GetLogicalAddress(uint64_t theAddress, char* theModule, size_t theModuleSize,
                                      uint32_t* theSection, uint64_t* theOffset)
{
    return platform::GetLogicalAddress(theAddress, theModule, theModuleSize, theSection, theOffset);
}

std::string CrashReporter::GetFileName(const std::string& thePath)
{
    // Takes the last slash of either kind: C:\app\b.exe gives b.exe, and a name with no slash is
    // returned whole.
    size_t aSlash = thePath.find_last_of("\\/");
    return aSlash == std::string::npos ? thePath : thePath.substr(aSlash + 1);
}

std::string CrashReporter::ImageHelpStackWalk(void* theContext)
{
    std::string aStack;
    if (!theContext)
        return aStack;
    platform::CrashRegisters aRegs = platform::RegistersOf(theContext);
    // The walk starts from the fault's own PC, stack and frame registers; each StackWalk call then
    // moves aFrame one caller up.
    platform::STACKFRAME aFrame{};
    aFrame.AddrPC = aRegs.mRip;
    aFrame.AddrStack = aRegs.mRsp;
    aFrame.AddrFrame = aRegs.mRbp;

    // Room for the symbol record plus 512 name bytes, reused for every frame.
    std::vector<char> aSymbolBytes(sizeof(platform::IMAGEHLP_SYMBOL) + 512);
    uint64_t aLastPC = 0;
    uint64_t aLastSP = 0;
    for (int aFrameNum = 0; aFrameNum < MAX_FRAMES; ++aFrameNum)
    {
        if (!gCrashImageHelp.mStackWalk(
                platform::IMAGE_FILE_MACHINE_AMD64, CURRENT_PROCESS, GetCurrentThread(), &aFrame, theContext,
                nullptr, gCrashImageHelp.mSymFunctionTableAccess, gCrashImageHelp.mSymGetModuleBase, nullptr))
        {
            aStack += StrFormat("StackWalk failed (error %d)\r\n", static_cast<int>(GetLastError()));
            break;
        }
        // A frame without a frame pointer (RBP 0 inside the C library) is no end: the
        // unwinder's steps go on.
        if (aFrame.AddrPC == 0)
            break;
        // A frame that did not move would repeat for ever.
        if (aFrameNum > 0 && aFrame.AddrPC == aLastPC && aFrame.AddrStack == aLastSP)
            break;
        aLastPC = aFrame.AddrPC;
        aLastSP = aFrame.AddrStack;

        platform::IMAGEHLP_SYMBOL* aSymbol =
            reinterpret_cast<platform::IMAGEHLP_SYMBOL*>(aSymbolBytes.data());
        aSymbol->SizeOfStruct = static_cast<DWORD>(aSymbolBytes.size());
        aSymbol->MaxNameLength = 512;
        // A caller's counter is a return address, which may lie just past a call that never
        // returns: its call instruction names the function.
        uint64_t aLookup = aFrameNum > 0 ? aFrame.AddrPC - 1 : aFrame.AddrPC;
        uint64_t aDisplacement = 0;
        if (gCrashImageHelp.mSymGetSymFromAddr(CURRENT_PROCESS, aLookup, &aDisplacement, aSymbol))
        {
            // Adds back the step taken for the lookup: with a symbol at 0x1000 and PC 0x1040, the
            // lookup at 0x103F gives a displacement of 0x3F, printed as +0x40 from the real PC.
            aDisplacement += aFrame.AddrPC - aLookup;
            char aName[256];
            // Without an undecorated name, the raw symbol name is printed.
            if (!gCrashImageHelp.mUnDecorateSymbolName(aSymbol->Name, aName, sizeof(aName), 0x47F8))
                snprintf(aName, sizeof(aName), "%s", aSymbol->Name);
            aStack += StrFormat("%08llX %08llX %s+%llX\r\n", static_cast<ULL>(aFrame.AddrFrame),
                                static_cast<ULL>(aFrame.AddrPC), aName, static_cast<ULL>(aDisplacement));
        }
        else
        {
            // With no symbol, the logical form puts the module name after the pair, so the map
            // pass can still name the frame.
            aStack += LogicalLine("%08llX %08llX %04X:%08llX %s\r\n", aFrame.AddrFrame, aFrame.AddrPC,
                                  aFrame.AddrPC);
        }
        aStack += StrFormat("Params: %016llX %016llX %016llX %016llX\r\n", static_cast<ULL>(aFrame.Params[0]),
                            static_cast<ULL>(aFrame.Params[1]), static_cast<ULL>(aFrame.Params[2]),
                            static_cast<ULL>(aFrame.Params[3]));
        aStack += "\r\n";
    }
    return aStack;
}

std::string CrashReporter::IntelStackWalk(void* theContext)
{
    std::string aStack;
    if (!theContext)
        return aStack;
    platform::CrashRegisters aRegs = platform::RegistersOf(theContext);
    uint64_t aPC = aRegs.mRip;
    uint64_t aFrame = aRegs.mRbp;
    uint64_t aStackPointer = aRegs.mRsp;
    // The unwinder's steps go on through code without frame pointers (a fault inside the C
    // library still lists its callers); where it finds no caller, the frame-pointer chain
    // takes over.
    platform::UnwindCursor aCursor;
    bool isUnwinding = aCursor.Start(theContext);
    for (int aFrameNum = 0; aFrameNum < MAX_FRAMES; ++aFrameNum)
    {
        // Each frame, the faulting one included, is printed before the next one is sought.
        aStack += LogicalLine("%08llX  %08llX  %04X:%08llX %s\r\n", aPC, aFrame, aPC);
        if (isUnwinding)
        {
            // Step gives 0 at the end of the stack, more than 0 for a new frame, and less than 0
            // when it cannot go on. In that last case the frame-pointer chain takes over for the
            // rest of the walk.
            int aStep = aCursor.Step();
            if (aStep == 0)
                break;
            if (aStep > 0)
            {
                // A caller's frame lies above its callee's; anything else would loop.
                if (aCursor.GetPC() == 0 || aCursor.GetStack() <= aStackPointer)
                    break;
                aPC = aCursor.GetPC();
                aFrame = aCursor.GetFrame();
                aStackPointer = aCursor.GetStack();
                continue;
            }
            isUnwinding = false;
        }
        // The frame-pointer chain reads the saved frame pointer and the return address from
        // aFrame. aFrame must be 8-aligned and readable, and the saved frame pointer must lie
        // higher, or the walk stops.
        uint64_t aWords[2];
        if (aFrame % 8 != 0 || !platform::ReadMemorySafely(aFrame, aWords, sizeof(aWords)))
            break;
        if (aWords[0] <= aFrame)
            break;
        aPC = aWords[1];
        aFrame = aWords[0];
    }
    return aStack;
}

// The OS version always appears; library versions need the application, whose GetProductVersion
// reads them. A library that does not load is left out, and a failed or cut-off path passes an
// empty file name.
std::string CrashReporter::GetSysInfo()
{
    char aVersion[512];
    platform::GetSystemVersion(aVersion, sizeof(aVersion));
    std::string anInfo = std::string("OS Ver: ") + aVersion + "\r\n";
    OvraAppBase* anApp = gCrashReportApp;
    if (!anApp)
        return anInfo;
    // Each library file and the label its version line gets.
    const char* const LIBRARIES[][2] = {{"ddraw.dll", "DDraw Ver: "}, {"dsound.dll", "DSound Ver: "}};
    for (const auto& aLibrary : LIBRARIES)
    {
        HMODULE aModule = LoadLibraryA(aLibrary[0]);
        if (!aModule)
            continue;
        char aPath[256];
        DWORD aLength = GetModuleFileNameA(aModule, aPath, sizeof(aPath));
        std::string aFile(aPath, aLength > 0 && aLength < sizeof(aPath) ? aLength : 0);
        anInfo += aLibrary[1] + anApp->GetProductVersion(aFile) + "\r\n";
        FreeLibrary(aModule);
    }
    return anInfo;
}

// Each call hands the full report so far, plus a line end, to crash.txt, so a later write holds
// everything an earlier one did.
void CrashReporter::WriteCrashFile(const std::string& theReport)
{
    std::string aText = theReport + "\r\n";
    platform::WriteWholeFile("crash.txt", aText.data(), aText.size());
}

// Starts from 0 and accepts hex digits of either case: "1A" gives 26, an empty text gives 0 and
// true, and any other character gives false.
bool CrashReporter::HexStringToInt(const std::string& theText, uint32_t* theValue)
{
    *theValue = 0;
    for (char c : theText)
    {
        uint32_t aDigit;
        if (c >= '0' && c <= '9')
            aDigit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            aDigit = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            aDigit = static_cast<uint32_t>(c - 'a' + 10);
        else
            return false;
        *theValue = *theValue * 16 + aDigit;
    }
    return true;
}

// Uses the running program's file name; a failed or cut-off path gives an empty name, which the
// overload treats as nothing to do.
void CrashReporter::GetMapFileLineNumbers(std::string& theReport)
{
    char aPath[4096];
    DWORD aLength = GetModuleFileNameA(nullptr, aPath, sizeof(aPath));
    GetMapFileLineNumbers(theReport, GetFileName(std::string(aPath, aLength < sizeof(aPath) ? aLength : 0)));
}

void CrashReporter::GetMapFileLineNumbers(std::string& theReport, const std::string& theProgram)
{
    if (theProgram.empty())
        return;
    std::string aMapName = FirstMapFile();
    if (aMapName.empty())
        return;
    FILE* aFile = fopen(aMapName.c_str(), "r");
    if (!aFile)
        return;

    std::map<MapKey, std::string> aSymbols;
    std::map<MapKey, LineEntry> aLines;
    std::string aSourceFile;
    char aBuffer[4096];
    // The first pass builds the symbol and line tables from the map file, keyed by section and
    // offset.
    while (fgets(aBuffer, sizeof(aBuffer), aFile))
    {
        std::string aLine(aBuffer);
        bool isWhole = !aLine.empty() && aLine.back() == '\n';
        // A last line without a line feed ends at end of file and is still used.
        if (!isWhole && !feof(aFile))
        {
            // Longer than the buffer: the rest of it goes unread, the line unused.
            int c;
            while ((c = fgetc(aFile)) != EOF && c != '\n')
            {
            }
            continue;
        }
        while (!aLine.empty() && (aLine.back() == '\n' || aLine.back() == '\r'))
            aLine.pop_back();

        uint32_t aSection = 0;
        uint32_t anOffset = 0;
        // A symbol line has the section in columns 1-4, a colon at 5, the offset in 6-13, a space
        // at 20 and the name from 21 up to the next space. For example, " 0001:00000120" is padded
        // out to column 20, then the name follows.
        if (aLine.size() > 22 && aLine[5] == ':')
        {
            if (HexStringToInt(aLine.substr(1, 4), &aSection) &&
                HexStringToInt(aLine.substr(6, 8), &anOffset) && aLine[20] == ' ')
            {
                size_t anEnd = aLine.find(' ', 21);
                if (anEnd != std::string::npos)
                    aSymbols[MapKey(aSection, anOffset)] = aLine.substr(21, anEnd - 21);
            }
        }
        else if (aLine.compare(0, 12, "Line numbers") == 0)
        {
            size_t anOpen = aLine.find('(');
            size_t aStart = anOpen == std::string::npos ? 0 : anOpen + 1;
            size_t aClose = aLine.rfind(')');
            size_t anEnd = (aClose == std::string::npos || aClose < aStart) ? aLine.size() : aClose;
            aSourceFile = aLine.substr(aStart, anEnd - aStart);
        }
        else if (!aSourceFile.empty() && aLine.size() == 80)
        {
            for (size_t k = 0; k < 4; ++k)
            {
                size_t aColumn = 20 * k;
                int aLineNum = std::atoi(aLine.substr(aColumn, 6).c_str());
                if (HexStringToInt(aLine.substr(aColumn + 7, 4), &aSection) &&
                    HexStringToInt(aLine.substr(aColumn + 12, 8), &anOffset))
                    aLines[MapKey(aSection, anOffset)] = LineEntry{aSourceFile, aLineNum};
            }
        }
    }
    fclose(aFile);

    // The second pass treats each colon with four hex digits before it and eight after as a
    // candidate pair.
    size_t i = 0;
    while (i < theReport.size())
    {
        uint32_t aSection = 0;
        uint32_t anOffset = 0;
        if (theReport[i] != ':' || i < 4 || !HexStringToInt(theReport.substr(i - 4, 4), &aSection) ||
            !HexStringToInt(theReport.substr(i + 1, 8), &anOffset))
        {
            ++i;
            continue;
        }
        // The map file knows the program's own sections only: a pair of another module (the
        // C library, SDL) keeps its numbers.
        if (!IsProgramPair(theReport, i - 4, theProgram))
        {
            ++i;
            continue;
        }
        MapKey aKey(aSection, anOffset);
        auto aSymbol = FindEntry(aSymbols, aKey);
        if (aSymbol == aSymbols.end())
        {
            ++i;
            continue;
        }
        char aName[4096];
        // When the undecorating function is absent or fails, the map's raw name is used.
        if (!gCrashImageHelp.mUnDecorateSymbolName ||
            !gCrashImageHelp.mUnDecorateSymbolName(aSymbol->second.c_str(), aName, sizeof(aName), 0x388))
            snprintf(aName, sizeof(aName), "%s", aSymbol->second.c_str());
        std::string aText = aName;
        uint32_t aDisplacement = anOffset - aSymbol->first.second;
        if (aDisplacement != 0)
            aText += StrFormat("+0x%X", aDisplacement);
        auto aLine = FindEntry(aLines, aKey);
        if (aLine != aLines.end())
            aText += StrFormat("\r\n    %s line %d +0x%X", aLine->second.mFile.c_str(), aLine->second.mLine,
                               anOffset - aLine->first.second);
        // The 13-character pair is replaced by the name text.
        theReport.replace(i - 4, 13, aText);
        // On after the inserted text: a name holding a pair of its own is not read again.
        i = i - 4 + aText.size();
    }
}

// Fills the hand-over from the globals and the application, runs the reporter program with its
// bytes and records the answer; gCrashDialogDone is set whatever the answer.
void CrashReporter::ShowErrorDialog(const std::string& theTitle, const std::string& theText)
{
    gCrashErrorTitle = theTitle;
    gCrashErrorText = theText;
    CrashHandOver aHandOver;
    aHandOver.mTitle = theTitle;
    aHandOver.mReport = theText;
    aHandOver.mClipboardText = gCrashClipboardText;
    aHandOver.mSubmitHost = gCrashSubmitHost;
    aHandOver.mAllowSubmit = gCrashAllowSubmit;
    aHandOver.mHasAttachment = gCrashHasAttachment;
    aHandOver.mAttachmentPath = gCrashAttachmentFile;
    if (OvraAppBase* anApp = gCrashReportApp)
    {
        aHandOver.mHasApp = true;
        aHandOver.mProductName = anApp->mProductName;
        aHandOver.mProductVersion = anApp->mProductVersion;
        // The fields pass through a map, so the hand-over lists them sorted by name.
        std::map<std::string, std::string> aFields;
        anApp->GetCrashReportFields(aFields);
        aHandOver.mFields.assign(aFields.begin(), aFields.end());
    }
    const std::string aBytes = WriteCrashHandOver(aHandOver);
    // Only REPORTER_DEBUG sets the flag that UnhandledExceptionFilter checks.
    switch (platform::RunReporter(aBytes.data(), aBytes.size()))
    {
    case platform::REPORTER_DEBUG:
        gCrashDebugRequested = true;
        break;
    case platform::REPORTER_CLOSED:
        break;
    case platform::REPORTER_FAILED:
        // Nobody showed the report: the terminal gets it.
        WriteToStderr(theTitle + "\n" + theText + "\n");
        break;
    }
    gCrashDialogDone = true;
}
} // namespace Ovra
