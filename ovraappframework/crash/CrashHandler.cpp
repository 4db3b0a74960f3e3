/*
 * Holds the application pointer the crash code reads, null until assigned.
 */
#include "ovraappframework/crash/CrashHandler.h"

namespace Ovra
{
OvraAppBase* gCrashReportApp = nullptr;
} // namespace Ovra
