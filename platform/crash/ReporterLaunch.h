// Runs the reporter program from a crashed process: the hand-over file's folder and the
// program's path are prepared beforehand, so the launch itself uses only async-signal-safe
// calls.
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

// The hand-over file (named by process id) goes to the per-user data folder, every missing
// level of it made now (mode 0700); when that folder cannot be made or written, to a private
// folder of this user under $XDG_RUNTIME_DIR, else under $TMPDIR or /tmp. The reporter is the
// program beside this one.
void PrepareReporterLaunch();
// Tests run their own reporter.
void SetReporterPath(const std::string& thePath);
// The hand-over file's path; empty when no folder could be had.
const char* GetHandOverPath();
// The private folder of this user under the runtime or temporary folder, as the fallback
// would use it (not made here).
std::string GetFallbackHandOverFolder();

// Writes the hand-over (mode 0600), starts the reporter with its path and waits for it; the
// crash watchdog rests meanwhile. When the prepared folder has gone, the fallback is tried.
ReporterOutcome RunReporter(const char* theHandOver, size_t theLength);
// Maps the reporter's wait status.
ReporterOutcome ReporterOutcomeOf(int theWaitStatus);
} // namespace platform
