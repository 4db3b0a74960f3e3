// The crash handler: a fault anywhere in the program writes a plain-text report ("crash.txt"),
// finishes the demo being recorded and hands the report to the report windows.
#pragma once

namespace Ovra
{
class OvraAppBase;

// The crash handler's own pointer to the application, set at the very end of the
// application's constructor so that a fault during construction reports without it.
extern OvraAppBase* gCrashReportApp;
} // namespace Ovra
