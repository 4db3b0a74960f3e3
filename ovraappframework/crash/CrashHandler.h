// The crash reporter's own pointer to the application, set at the very end of the
// application's constructor so that a fault during construction reports without it.
#pragma once

namespace Ovra
{
class OvraAppBase;

extern OvraAppBase* gCrashReportApp;
} // namespace Ovra
