// The crash handler: a fault anywhere in the program writes a plain-text report ("crash.txt"),
// finishes the demo being recorded and hands the report to the report windows. Every
// program with an application links it: gCrashReportApp lives beside the static instance
// that installs it.
#pragma once

#include "platform/crash/CrashSignals.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Ovra
{
class OvraAppBase;

// The crash handler's own pointer to the application, set at the very end of the
// application's constructor so that a fault during construction reports without it.
extern OvraAppBase* gCrashReportApp;
extern std::string gCrashErrorTitle;
extern std::string gCrashErrorText;
extern std::string gCrashUserText;
extern std::string gCrashSubmitHost;
extern std::string gCrashAttachmentFile;
extern bool gCrashHasAttachment;
extern bool gCrashShowDialog;
extern bool gCrashAllowSubmit;
extern bool gCrashDebugRequested;
extern bool gCrashDialogDone;
// The report as it stood before the map-file rewrite: a dying process's clipboard dies
// with it, so the report windows offer this text for copying.
extern std::string gCrashClipboardText;

class CrashReporter
{
public:
    CrashReporter();
    ~CrashReporter();

    static void Install();
    static void Uninstall();
    static void UnhandledExceptionFilter(const platform::CrashInfo& theInfo);
    static void HandleException(const platform::CrashInfo& theInfo);
    static bool LoadImageHelp();
    static void FreeImageHelp();
    static bool GetLogicalAddress(uint64_t theAddress, char* theModule, size_t theModuleSize,
                                  uint32_t* theSection, uint64_t* theOffset);
    static std::string GetFileName(const std::string& thePath);
    static std::string ImageHelpStackWalk(void* theContext);
    static std::string IntelStackWalk(void* theContext);
    static std::string GetSysInfo();
    static void WriteCrashFile(const std::string& theReport);
    // Replaces the section:offset pairs of the program's own frames (and of the logical
    // address, when the fault lies in the program) by function names and source lines from
    // the first "*.map" in the current folder.
    static void GetMapFileLineNumbers(std::string& theReport);
    // The same, theProgram being the program's file name as the report's module column has it.
    static void GetMapFileLineNumbers(std::string& theReport, const std::string& theProgram);
    static bool HexStringToInt(const std::string& theText, uint32_t* theValue);
    // The report windows.
    static void ShowErrorDialog(const std::string& theTitle, const std::string& theText);
};
} // namespace Ovra
