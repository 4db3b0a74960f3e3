// Runs the reporter program from a crashed process: the hand-over file and the program's
// path are prepared beforehand, so the launch itself uses only async-signal-safe calls.
#pragma once

#include <cstddef>
#include <string>

namespace platform
{
enum ReporterOutcome
{
    REPORTER_CLOSED,
    REPORTER_DEBUG,
    // The reporter could not start (127), refused the file (3) or died by a signal.
    REPORTER_FAILED,
};

// The hand-over file (per-user data folder, named by process id) and the reporter beside
// the program.
void PrepareReporterLaunch();
// Tests run their own reporter.
void SetReporterPath(const std::string& thePath);
const char* GetHandOverPath();

// Writes the hand-over (mode 0600; the data folder's last level is made if missing), starts the reporter with
// its path and waits for it; the crash watchdog rests meanwhile.
ReporterOutcome RunReporter(const char* theHandOver, size_t theLength);
// Maps the reporter's wait status.
ReporterOutcome ReporterOutcomeOf(int theWaitStatus);
} // namespace platform
