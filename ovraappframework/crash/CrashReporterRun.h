// The reporter program's work: the report windows for a hand-over, driven by the dialog
// machine, with the upload on a thread of its own and the report text on the clipboard
// while the windows are open.
#pragma once

#include "ovraappframework/crash/CrashDialogMachine.h"
#include "ovraappframework/crash/CrashHandOver.h"
#include "ovraappframework/crash/CrashReportUpload.h"

#include <functional>
#include <vector>

namespace platform
{
class ReportWindows;
struct ReportWindowSpec;
} // namespace platform

namespace Ovra
{
constexpr int CRASH_REPORTER_CLOSED = 0;
constexpr int CRASH_REPORTER_DEBUG = 2;
constexpr int CRASH_REPORTER_REFUSED = 3;

// The "Connection Failed" box: its window and buttons, beside the machine's own ids.
constexpr int CRASH_BOX_WINDOW = 100;
constexpr int CRASH_BOX_RETRY = 100;
constexpr int CRASH_BOX_CANCEL = 101;

// Called once every pass of the message loop, before its messages are taken.
typedef std::function<void(platform::ReportWindows& theWindows, const CrashDialogMachine& theMachine)>
    CrashReporterHook;

// True when the system is not of the NT family: every control keeps the system font. Set
// when the windows open.
extern bool gCrashNoDialogFonts;

// The windows to show for the machine's state, the "Connection Failed" box among them while
// it is open.
std::vector<platform::ReportWindowSpec> CrashReportWindowSpecs(const CrashDialogMachine& theMachine,
                                                               bool noDialogFonts);

// The upload form for a hand-over and the user's text; the attachment is read now.
CrashReportForm CrashReportFormOf(const CrashHandOver& theHandOver, const std::string& theUserText);

// Shows the windows until the user is done: CRASH_REPORTER_DEBUG when the debugger was asked
// for, else CRASH_REPORTER_CLOSED. Without windows to show the report goes to stderr and
// the answer is "Close Now".
int RunCrashReporter(const CrashHandOver& theHandOver, const CrashReporterHook& theHook = {});

// The program's main: reads, checks and deletes the hand-over file named by its argument,
// then withdraws the crashed program's windows and shows the report.
int CrashReporterMain(int argc, char** argv);
} // namespace Ovra
