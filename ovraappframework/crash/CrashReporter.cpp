#include "ovraappframework/crash/CrashReporter.h"

namespace Ovra
{
OvraAppBase* gCrashReportApp = nullptr;
} // namespace Ovra
